/*
 * Draws the DANFCe of one note on a full page as a band report and sends it to the printer, the
 * preview, a PDF or an HTML export. The form's constructor calls montar, which only registers
 * bands with callbacks; the callbacks fill the bands later, when Preparar lays out the pages,
 * reading the note and the printer object's settings at that moment. The printer object's public
 * operations lead to Imprimir, which builds a fresh form for one note, prepares it and chooses the
 * output by filter and stream. Cancellation is no separate layout: the event operations raise
 * Cancelada for the length of the call, and that changes both the fiscal area and the job title.
 */
#include "fiscal/print/FiscNFeDANFCeFortesA4.h"

#include "common/base/FiscMascaras.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "fiscal/print/RLMontagem.h"
#include "fiscal/print/relatorio/RLFiltroHTML.h"

#include <QFileInfo>

#include <cmath>

using namespace FiscTextoRelatorio;
using namespace RLMontagem;

namespace {

const QString kCreditoPadrao = QStringLiteral("Fisc - sistema de gestão");

QString reais(Currency v)
{
    return QStringLiteral("R$ ") + FormatFloatBr(v);
}

// Turns the note's line-break marker into real line breaks, working on its own copy of the text.
// The empty check matters because an empty search string matches at every position, which would
// put a break between all the characters.
QString quebras(QString t, const QString& marcador)
{
    if (!marcador.isEmpty()) t.replace(marcador, QStringLiteral("\n"));
    return t;
}

} // namespace

TfrmFiscDANFCeFortesFrA4::TfrmFiscDANFCeFortesFrA4(TFiscNFeDANFCeFortesA4& owner, const TNFe& nfe) : o(owner), n(nfe)
{
    // Margins and scale are set before montar registers the bands. NovaEscala is relative to 96,
    // so 96 gives a scale of 1.0 and 120 gives 1.25; zero or a negative value leaves the report's
    // own scale.
    TDFeReportFortes::AjustarMargem(RLNFCe, o);
    if (o.AlterarEscalaPadrao && o.NovaEscala > 0) RLNFCe.Escala = o.NovaEscala / 96.0;
    montar();
}

TfrmFiscDANFCeFortesFrA4::~TfrmFiscDANFCeFortesFrA4() = default;

QString TfrmFiscDANFCeFortesFrA4::numero() const
{
    return o.FormatarNumeroDocumento ? Poem_Zeros(n.Ide.nNF, 9) : QString::number(n.Ide.nNF);
}

// Builds the one-line tax sentence from the owner's three amounts, leaving out those not above
// zero. When the sum is zero the result is empty and the caller prints an empty memo.
QString TfrmFiscDANFCeFortesFrA4::ManterValorTributosLinha() const
{
    const Currency fed = o.vTribFed, est = o.vTribEst, mun = o.vTribMun;
    if ((fed + est + mun).isZero()) return QString();
    // Decides the joining words. With 1,00 federal, 2,00 state and 0,50 municipal, the federal
    // part ends in a comma and the state part in "e"; with municipal at zero, the federal part
    // ends in "e" and the state part closes the sentence.
    const bool tres = est > Currency() && mun > Currency();
    QString r = QStringLiteral("Tributos aproxidamente R$:");
    if (fed > Currency())
        r += u' ' + FormatFloatBr(fed) + (tres ? QStringLiteral(" Federal, ") : QStringLiteral(" Federal e "));
    if (est > Currency())
        r += u' ' + FormatFloatBr(est) + (tres ? QStringLiteral(" Estadual e ") : QStringLiteral(" Estadual"));
    if (mun > Currency()) r += u' ' + FormatFloatBr(mun) + QStringLiteral(" municipal");
    return r;
}

// Registers the bands in the order they appear on paper. The callbacks outlive this method's
// locals, so they capture fonts and helper lambdas by value and reach the note through this;
// capturing a local by reference here would leave it dangling when the pages are prepared.
void TfrmFiscDANFCeFortesFrA4::montar()
{
    TRLRelatorio& r = RLNFCe;
    // The names do not give the sizes: f6, f7 and f8 hold 8, 9 and 10. Go by the argument when
    // changing one.
    const TRLFonte f7 = Fonte(9), f7n = Fonte(9, true), f8 = Fonte(10), f8n = Fonte(10, true), f6 = Fonte(8),
                   f6n = Fonte(8, true);
    auto banda = [&r](TRLTipoBanda tipo, const QString& nome, std::function<bool(TRLBanda&)> antes) -> TRLBanda& {
        return Banda(r, tipo, nome, std::move(antes));
    };

    // 1. Receipt stub, for a consumer with a name.
    banda(TRLTipoBanda::Titulo, QStringLiteral("rlbCanhoto"), [this, f6, f7n, f8n](TRLBanda& b) {
        // A callback rebuilds its band from nothing, so clearing comes first; otherwise a second
        // run would add its drawings to those of the first. It must also set Altura before
        // returning true, while returning false leaves the band out.
        b.Limpar();
        if (n.Dest.xNome.trimmed().isEmpty() || RLNFCe.PaginaAtual() != 1) return false;
        // The stub is split into a text box and a 120-wide number box on the right, so a width of
        // 700 gives 580 and 120.
        const double W = largura(), wd = 120, we = W - wd;
        Quadro(b, 0, 0, we, 64);
        Quadro(b, we, 0, wd, 64);
        QString frase = FormatoCanhoto;
        // Plain replacement, not formatting: the issuer's name takes the place of the %s mark, and
        // a percent sign within the name is printed as it stands.
        frase.replace(QLatin1String("%s"), n.Emit.xNome);
        double y = Memo(b, frase, 4, 2, we - 8, f6).Base();
        y = Memo(b,
                 QStringLiteral("EMISSÃO: ") + FormatDateBr(n.Ide.dEmi) + QStringLiteral("  -  ") +
                     QStringLiteral("DEST. / REM.: ") + n.Dest.xNome + QStringLiteral("  -  ") +
                     QStringLiteral("VALOR TOTAL: R$ ") + FormatFloatBr(n.Total.ICMSTot.vNF),
                 4, y, we - 8, f6)
                .Base();
        Linha(b, 0, 34, we);
        Linha(b, 0, 34, we);
        TRLDesenho& v = b.Adicionar<TRLDesenho>();
        // Separates the date field from the signature field. It starts at the horizontal rule at
        // 34 and is 30 high, ending at 64 on the frame's lower edge, so these figures have to
        // change together.
        v.Tipo = TRLDesenho::Forma::LinhaVertical;
        v.Espessura = 0.75;
        v.DefinirGeometria(140, 34, 2, 30);
        Rotulo(b, QStringLiteral("DATA DE RECEBIMENTO"), 4, 36, 130, f6);
        Rotulo(b, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 146, 36, we - 150, f6);
        Rotulo(b, QStringLiteral("NFC-e"), we, 6, wd, f8n, Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("Nº ") + numero(), we, 24, wd, f7n, Qt::AlignHCenter);
        Rotulo(b, QStringLiteral(" Série ") + Poem_Zeros(n.Ide.serie, 3), we, 40, wd, f7n, Qt::AlignHCenter);
        // The dashed cut line sits at 72, below the frame that ends at 64, and the height of 78
        // keeps the next band clear of it.
        Linha(b, 0, 72, W, Qt::DashLine);
        b.Altura = 78;
        (void)y;
        return true;
    });

    // 2. Issuer.
    banda(TRLTipoBanda::Titulo, QStringLiteral("rlbEmitente"), [this, f7, f8n](TRLBanda& b) {
        b.Limpar();
        if (RLNFCe.PaginaAtual() != 1) return false;
        const double W = largura();
        // Without a logo, or when it fails to load, x and baseLogo keep these values and the text
        // uses nearly the full width.
        double x = 4;
        double baseLogo = 0;
        if (!o.Logo.trimmed().isEmpty()) {
            TRLImagem& img = b.Adicionar<TRLImagem>(QStringLiteral("imgLogo"));
            if (TDFeReportFortes::CarregarLogo(img, o.Logo)) {
                img.DefinirGeometria(4, 4, 110, 80);
                img.Esticar = true;
                img.Dimensionar = true;
                img.Centralizar = true;
                // The text starts after the image: 4 of margin, 110 of image and 4 of gap make
                // 118. The width left for the text is worked out only after this.
                x = 118;
                baseLogo = img.Base();
            }
        }
        const double w = W - x - 4;
        const TEmit& e = n.Emit;
        double y = 4;
        if (o.ImprimeNomeFantasia && !e.xFant.trimmed().isEmpty())
            y = Memo(b, e.xFant, x, y, w, Fonte(12, true), Qt::AlignHCenter).Base();
        y = Memo(b, e.xNome, x, y, w, f8n, Qt::AlignHCenter).Base();
        y = Rotulo(b, QStringLiteral("CNPJ: ") + FiscMascaras::FormatarCNPJouCPF(e.CNPJCPF), x, y, w, f7,
                   Qt::AlignHCenter)
                .Base();
        if (!e.IM.trimmed().isEmpty())
            y = Rotulo(b, QStringLiteral("Inscrição Municipal: ") + e.IM, x, y, w, f7, Qt::AlignHCenter).Base();
        if (!e.IE.isEmpty())
            y = Rotulo(b, QStringLiteral("Inscrição Estadual: ") + e.IE, x, y, w, f7, Qt::AlignHCenter).Base();
        const TenderEmit& en = e.EnderEmit;
        QString endereco = en.xLgr;
        // Adds a part together with its separator, so an empty field leaves no stray dash. With
        // street "Rua A", number "10", no complement and district "Centro", the text begins "Rua
        // A, 10 - Centro".
        auto parte = [&endereco](const QString& antes, const QString& v) {
            if (!v.isEmpty()) endereco += antes + v;
        };
        parte(QStringLiteral(", "), en.nro);
        parte(QStringLiteral(" - "), en.xCpl);
        parte(QStringLiteral(" - "), en.xBairro);
        parte(QStringLiteral(" - "), en.xMun);
        parte(QStringLiteral(" - "), en.UF);
        if (en.CEP != 0) endereco += QStringLiteral(" - ") + FiscMascaras::FormatarCEP(en.CEP);
        if (!en.fone.isEmpty()) endereco += QStringLiteral(" - TEL: ") + FiscMascaras::FormatarFone(en.fone);
        y = Memo(b, endereco, x, y, w, f7, Qt::AlignHCenter).Base();
        // The band must contain both columns, so its height follows the lower of the text's end
        // and the logo's end. With text ending at 70 and a logo ending at 84, it is 88. The frame
        // is drawn last because this height is not known earlier.
        const double h = std::max(y, baseLogo) + 4;
        Quadro(b, 0, 0, W, h);
        b.Altura = h;
        return true;
    });

    // 3. Title.
    banda(TRLTipoBanda::Titulo, QStringLiteral("rlbTitulo"), [this, f7, f7n](TRLBanda& b) {
        b.Limpar();
        if (RLNFCe.PaginaAtual() != 1) return false;
        const double W = largura();
        Rotulo(b, QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), 0, 3, W,
               f7, Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("Não permite aproveitamento de crédito de ICMS"), 0, 17, W, f7n, Qt::AlignHCenter);
        Quadro(b, 0, 0, W, 32);
        b.Altura = 32;
        return true;
    });

    // Columns: code, description, quantity, unit price, discount, surcharge, total.
    struct Colunas
    {
        double cod, desc, qtd, unit, descon, acresc, total, fim;
    };
    // Works the edges out from the right, leaving the description whatever remains. With a width
    // of 700 and the adjustment columns on, total starts at 620, acresc at 548, descon at 484,
    // unit at 404 and qtd at 324. With them off, acresc and descon both collapse onto 620, so unit
    // moves to 540, qtd to 460 and the description gains 136. Heading and items both call this,
    // which keeps them aligned.
    auto colunas = [this]() {
        const double W = largura();
        const bool ajustes = o.ImprimeDescAcrescItem;
        Colunas c;
        c.cod = 0;
        c.desc = 80;
        c.total = W - 80;
        c.acresc = ajustes ? c.total - 72 : c.total;
        c.descon = ajustes ? c.acresc - 64 : c.total;
        c.unit = c.descon - 80;
        c.qtd = c.unit - 80;
        c.fim = W;
        return c;
    };

    // 4. Item table heading, every page.
    banda(TRLTipoBanda::CabecalhoColunas, QStringLiteral("rlbCabItens"), [this, colunas, f6n](TRLBanda& b) {
        b.Limpar();
        const Colunas c = colunas();
        const double W = largura();
        // The filled frame goes in before the labels so that its grey background lies under them.
        Quadro(b, 0, 0, W, 16).Fundo = QColor(230, 230, 230);
        Rotulo(b, QStringLiteral("Produto"), c.cod + 3, 3, c.desc - c.cod - 6, f6n);
        Rotulo(b, QStringLiteral("Descrição do Produto"), c.desc + 3, 3, c.qtd - c.desc - 6, f6n);
        Rotulo(b, QStringLiteral("Quantidade"), c.qtd, 3, c.unit - c.qtd - 3, f6n, Qt::AlignRight);
        Rotulo(b, QStringLiteral("Vlr.Unitário"), c.unit, 3, c.descon - c.unit - 3, f6n, Qt::AlignRight);
        if (o.ImprimeDescAcrescItem) {
            Rotulo(b, QStringLiteral("Desconto"), c.descon, 3, c.acresc - c.descon - 3, f6n, Qt::AlignRight);
            Rotulo(b, QStringLiteral("Acrésc/Frete"), c.acresc, 3, c.total - c.acresc - 3, f6n, Qt::AlignRight);
        }
        Rotulo(b, QStringLiteral("Valor Total"), c.total, 3, c.fim - c.total - 3, f6n, Qt::AlignRight);
        b.Altura = 16;
        return true;
    });

    // 5. Items.
    TRLSubRelatorio& itens = r.AdicionarSubRelatorio(QStringLiteral("rlsbItens"));
    // The record number k counts from 1, while Det is indexed from 0. With three items, k from 1
    // to 3 selects indexes 0 to 2, and k = 4 returns false, which ends the list before the item
    // band can read past the end.
    itens.DataRecord = [this](int k) {
        FNumItem = k - 1;
        return k <= n.Det.Count();
    };
    Banda(itens, QStringLiteral("rlbItem"), [this, colunas, f6](TRLBanda& b) {
        b.Limpar();
        const Colunas c = colunas();
        // Relies on DataRecord having set FNumItem for the current record; this callback does not
        // check the index itself.
        const TProd& p = n.Det[FNumItem].Prod;
        QString desc = p.xProd;
        if (!n.Det[FNumItem].infAdProd.isEmpty())
            desc += QStringLiteral(" - ") + quebras(n.Det[FNumItem].infAdProd, o.CaractereQuebraDeLinha());
        Rotulo(b, p.cProd, c.cod + 3, 2, c.desc - c.cod - 6, f6);
        // The description is the one cell here that wraps, so its end sets the height of the row
        // and the position of the dotted line under it.
        const double y = Memo(b, desc, c.desc + 3, 2, c.qtd - c.desc - 6, f6).Base();
        Rotulo(b, o.FormatarQuantidade(p.qCom, true) + u' ' + p.uCom, c.qtd, 2, c.unit - c.qtd - 3, f6, Qt::AlignRight);
        Rotulo(b, QStringLiteral("R$ ") + o.FormatarValorUnitario(p.vUnCom), c.unit, 2, c.descon - c.unit - 3, f6,
               Qt::AlignRight);
        if (o.ImprimeDescAcrescItem) {
            Rotulo(b, FormatFloatBr(p.vDesc), c.descon, 2, c.acresc - c.descon - 3, f6, Qt::AlignRight);
            // This column gathers freight, insurance and other charges: 5,00, 1,00 and 2,00 print
            // as 8,00.
            Rotulo(b, FormatFloatBr(p.vFrete + p.vSeg + p.vOutro), c.acresc, 2, c.total - c.acresc - 3, f6,
                   Qt::AlignRight);
        }
        Rotulo(b, reais(p.vProd), c.total, 2, c.fim - c.total - 3, f6, Qt::AlignRight);
        b.Altura = y + 3;
        Linha(b, 0, b.Altura, largura(), Qt::DotLine, 0.5);
        return true;
    });

    // 6. Totals (right-aligned captions and values).
    auto linhaDireita = [this](TRLBanda& b, double y, const QString& rotulo, const QString& valor, const TRLFonte& f) {
        const double W = largura();
        Rotulo(b, rotulo, W - 360, y, 240, f, Qt::AlignRight);
        return Rotulo(b, valor, W - 116, y, 112, f, Qt::AlignRight).Base();
    };
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbTotais"), [this, linhaDireita, f7, f7n](TRLBanda& b) {
        b.Limpar();
        const TICMSTot& t = n.Total.ICMSTot;
        double y = 4;
        // Counts the item lines of the note, not the units sold: two lines of five units each
        // print as 2.
        y = linhaDireita(b, y, QStringLiteral("Quantidade Total de Itens:"),
                         FormatFloatBr(Currency::fromInt(n.Det.Count()), QStringLiteral(",0")), f7);
        y = linhaDireita(b, y, QStringLiteral("Subtotal :"), reais(t.vProd), f7);
        if (t.vDesc > Currency()) y = linhaDireita(b, y, QStringLiteral("Valor Desconto :"), reais(t.vDesc), f7);
        if ((t.vFrete + t.vSeg + t.vOutro) > Currency())
            y = linhaDireita(b, y, QStringLiteral("Valor Acréscimo :"), reais(t.vSeg + t.vOutro), f7);
        if (t.vFrete > Currency()) y = linhaDireita(b, y, QStringLiteral("Valor Frete :"), reais(t.vFrete), f7);
        y = linhaDireita(b, y, QStringLiteral("VALOR TOTAL :"), reais(t.vNF), Fonte(10, true));
        b.Altura = y + 4;
        return true;
    });

    // 7. Payments.
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbPagamentos"), [this, linhaDireita, f7, f7n](TRLBanda& b) {
        b.Limpar();
        double y = linhaDireita(b, 2, QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor Pago"), f7n);
        for (int i = 0; i < n.pag.Count(); ++i) {
            const TpagCollectionItem& p = n.pag[i];
            y = linhaDireita(b, y, pcnConversaoNFe::FormaPagamentoToDescricao(p.tPag, p.xPag), reais(p.vPag), f7);
        }
        // The change stored in the note wins; the owner's value stands in when the note's is zero.
        // If both are zero, the line is left out.
        const Currency troco = n.pag.vTroco.isZero() ? o.vTroco : n.pag.vTroco;
        if (troco > Currency()) y = linhaDireita(b, y, QStringLiteral("Troco :"), reais(troco), f7);
        b.Altura = y + 4;
        return true;
    });

    // 8. Tax information (Law 12.741/2012).
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbTributos"), [this, linhaDireita, f6, f7](TRLBanda& b) {
        b.Limpar();
        const double W = largura();
        // These three amounts come from the owner's settings, whereas vTotTrib further down
        // belongs to the note itself.
        const Currency fed = o.vTribFed, est = o.vTribEst, mun = o.vTribMun, soma = fed + est + mun;
        double y = 2;
        if (o.ImprimeTributos == trbNormal)
            y = Memo(b, ManterValorTributosLinha(), 0, y, W, f7, Qt::AlignHCenter).Base();
        else if (o.ImprimeTributos == trbSeparadamente)
            y = Rotulo(b, QStringLiteral("Você pagou aproximadamente : "), 0, y, W, f7, Qt::AlignHCenter).Base();
        if (o.ImprimeTributos == trbSeparadamente) {
            y = linhaDireita(b, y, QStringLiteral("Tributos Federais :"), reais(fed), f7);
            y = linhaDireita(b, y, QStringLiteral("Tributos Estaduais :"), reais(est), f7);
            y = linhaDireita(b, y, QStringLiteral("Tributos Municipais :"), reais(mun), f7);
            const TICMSTot& t = n.Total.ICMSTot;
            // The caption follows which taxes are present. Federal and municipal without state
            // means services, federal and state without municipal means products, and other
            // combinations keep the joint wording.
            QString rotulo = QStringLiteral("pelos produtos/serviços :");
            if (fed > Currency() && mun > Currency() && est.isZero())
                rotulo = QStringLiteral("pelos serviços :");
            else if (fed > Currency() && est > Currency() && mun.isZero())
                rotulo = QStringLiteral("pelos produtos :");
            // Shows what remains for the goods once the taxes are taken out: products 100,00,
            // discount 10,00, other charges 0,00, freight 5,00 and taxes 20,00 give 75,00.
            y = linhaDireita(b, y, rotulo, reais(t.vProd - t.vDesc + t.vOutro + t.vFrete - soma), f7);
        }
        QString fonte;
        // In separate mode the total shown is the sum of the three amounts printed above it. In
        // the other modes, or when that sum is zero, the note's vTotTrib is used if positive;
        // otherwise this sentence is omitted and only the source text, if set, remains.
        if (o.ImprimeTributos == trbSeparadamente && soma > Currency())
            fonte = QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ") + reais(soma);
        else if (n.Total.ICMSTot.vTotTrib > Currency())
            fonte = QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ") +
                    reais(n.Total.ICMSTot.vTotTrib);
        if (!o.FonteTributos.trimmed().isEmpty())
            fonte += QStringLiteral("Fonte : ") + o.FonteTributos + QStringLiteral("  ") + o.ChaveTributos + u' ';
        y = Memo(b, fonte, 0, y, W, f6, Qt::AlignHCenter).Base();
        b.Altura = y + 3;
        return true;
    });

    // 9. Contributor area, only with infCpl.
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbContribuinte"), [this, f6, f7n](TRLBanda& b) {
        b.Limpar();
        const QString marca = o.CaractereQuebraDeLinha();
        const QString infCpl = quebras(n.InfAdic.infCpl, marca).trimmed();
        // This test decides for the whole band: without infCpl, neither the obsCont entries nor
        // the delivery address is printed, even if the note has them.
        if (infCpl.isEmpty()) return false;
        const double W = largura();
        QStringList linhas;
        if (o.ImprimeInfContr)
            for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i)
                linhas << n.InfAdic.obsCont[i].xCampo + QStringLiteral(": ") + n.InfAdic.obsCont[i].xTexto;
        linhas << infCpl;
        const TEntrega& en = n.Entrega;
        if (!en.xLgr.isEmpty()) {
            linhas << QStringLiteral("INFORMAÇÕES SOBRE A ENTREGA");
            if (!en.xNome.isEmpty()) linhas << en.xNome;
            // The number is used only when there is a street left after trimming. Empty parts
            // still take part in the join, so "Rua B", "12", no complement and "Centro" give "Rua
            // B 12  Centro" with two spaces. The outer trim removes the spaces at the ends, which
            // makes the empty test below reliable.
            const QString e = QStringList{en.xLgr.trimmed(), en.xLgr.trimmed().isEmpty() ? QString() : en.nro.trimmed(),
                                          en.xCpl.trimmed(), en.xBairro.trimmed(),
                                          en.xMun.trimmed(), en.UF.trimmed()}
                                  .join(u' ')
                                  .trimmed();
            if (!e.isEmpty()) linhas << e;
        }
        double y =
            Rotulo(b, QStringLiteral("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), 0, 3, W, f7n, Qt::AlignHCenter)
                .Base();
        y = Memo(b, linhas.join(u'\n'), 4, y, W - 8, f6).Base();
        Quadro(b, 0, 0, W, y + 3);
        b.Altura = y + 3;
        return true;
    });

    // 10. Fiscal area.
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbFiscal"), [this, f6, f7, f7n](TRLBanda& b) {
        b.Limpar();
        const double W = largura();
        const bool homologacao = n.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao;
        // Any emission type other than teNormal counts as contingency here.
        const bool contingencia = n.Ide.tpEmis != TFiscTipoEmissao::teNormal;
        QString titulo = QStringLiteral("ÁREA DE MENSAGEM FISCAL");
        // The combined case has to be tested first; after either single test it could not be
        // reached and one of the two warnings would be lost.
        if (homologacao && contingencia)
            titulo = QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL");
        else if (homologacao)
            titulo = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
        else if (contingencia)
            titulo = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
        double y = Rotulo(b, titulo, 0, 3, W, f7n, Qt::AlignHCenter).Base();
        y = Rotulo(b,
                   QStringLiteral("Número ") + numero() + QStringLiteral(" Série ") + Poem_Zeros(n.Ide.serie, 3) +
                       QStringLiteral(" Emissão ") + FormatDateTimeBr(n.Ide.dEmi),
                   0, y, W, f7, Qt::AlignHCenter)
                .Base();
        // The address stored in the note is preferred, and the attached service is asked only when
        // it is empty. Without either, the sentence is still printed but ends after "em".
        QString url = n.infNFeSupl.urlChave;
        if (url.isEmpty() && o.FiscNFe())
            url = o.FiscNFe()->GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao);
        y = Memo(b, QStringLiteral("Consulte pela Chave de Acesso em ") + url, 0, y, W, f7, Qt::AlignHCenter).Base();
        y = Rotulo(b, QStringLiteral("CHAVE DE ACESSO"), 0, y, W, f7n, Qt::AlignHCenter).Base();
        // A status of zero under normal emission is taken as not sent, and a red notice then
        // replaces the access key. A contingency note is excluded because it is handed out before
        // it is authorised, so its key must still appear.
        const bool naoEnviada = !contingencia && n.procNFe.cStat == 0;
        TRLFonte fc = naoEnviada ? f7n : f7;
        if (naoEnviada) fc.Cor = Qt::red;
        y = Rotulo(b,
                   naoEnviada ? QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")
                              : FiscDFeUtil::FormatarChaveAcesso(FiscDFeUtil::RemoverLiteralChave(n.infNFe.ID)),
                   0, y, W, fc, Qt::AlignHCenter)
                .Base();
        // Read while the pages are being prepared, so the flag has to be set before Preparar runs
        // and stay set until it returns.
        if (o.Cancelada) {
            TRLFonte fr = Fonte(12, true);
            fr.Cor = Qt::red;
            y = Rotulo(b, QStringLiteral("NF-e CANCELADA"), 0, y + 2, W, fr, Qt::AlignHCenter).Base();
        }
        if (!n.procNFe.xMsg.isEmpty()) y = Memo(b, n.procNFe.xMsg, 0, y, W, f6, Qt::AlignHCenter).Base();
        Quadro(b, 0, 0, W, y + 3);
        b.Altura = y + 3;
        return true;
    });

    // 11. Consumer.
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbConsumidor"), [this, f7, f7n](TRLBanda& b) {
        b.Limpar();
        const double W = largura();
        const TDest& d = n.Dest;
        const QString doc = d.CNPJCPF.trimmed();
        QString id;
        // A foreign identification takes precedence over the CNPJ or CPF when both are filled, and
        // the unidentified text appears only when both are blank. A document shorter than 12
        // characters is formatted as a CPF, which has 11 digits, and a longer one as a CNPJ, which
        // has 14.
        if (d.idEstrangeiro.trimmed().isEmpty() && doc.isEmpty())
            id = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        else if (!d.idEstrangeiro.trimmed().isEmpty())
            id = QStringLiteral("CNPJ/CPF/ID Estrangeiro -") + d.idEstrangeiro.trimmed() + u' ' + d.xNome;
        else
            id = QStringLiteral("CNPJ/CPF/ID Estrangeiro -") +
                 (doc.size() < 12 ? FiscMascaras::FormatarCPF(doc) : FiscMascaras::FormatarCNPJ(doc)) +
                 QStringLiteral("\n ") + d.xNome;
        double y = Rotulo(b, QStringLiteral("CONSUMIDOR"), 0, 3, W, f7n, Qt::AlignHCenter).Base();
        y = Memo(b, id, 0, y, W, f7, Qt::AlignHCenter).Base();
        const TEnderDest& e = d.EnderDest;
        const QString endereco = e.xLgr.trimmed() + u' ' + e.nro.trimmed() + u' ' + e.xCpl.trimmed() + u' ' +
                                 e.xBairro.trimmed() + u' ' + e.xMun.trimmed();
        // The joined text holds separator spaces even when all its fields are empty, so it has to
        // be trimmed before the test.
        if (!endereco.trimmed().isEmpty()) y = Memo(b, endereco, 0, y, W, f7, Qt::AlignHCenter).Base();
        Quadro(b, 0, 0, W, y + 3);
        b.Altura = y + 3;
        return true;
    });

    // 12. QR code, protocol and system text.
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbRodape"), [this, f6, f7](TRLBanda& b) {
        b.Limpar();
        const double W = largura();
        double y = Rotulo(b, QStringLiteral("Consulta via leitor de QR Code"), 0, 3, W, f7, Qt::AlignHCenter).Base();
        QString qr = n.infNFeSupl.qrCode.trimmed();
        // The service builds the code only when the note carries none. If the text is still empty,
        // no image is added and the protocol line moves up directly under the heading.
        if (qr.isEmpty() && o.FiscNFe()) qr = o.FiscNFe()->GetURLQRCode(n);
        if (!qr.isEmpty()) {
            TRLQRCode& q = b.Adicionar<TRLQRCode>(QStringLiteral("imgQRCode"));
            q.Dados = qr;
            // The box spans the full width and is 133 high. From y = 17 it runs from 19 to 152,
            // and the protocol starts at 154.
            q.DefinirGeometria(0, y + 2, W, 133);
            y = q.Base() + 2;
        }
        QString protocolo = QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt + u' ';
        // An invalid date means there is no receipt time yet, so only the label and the number are
        // printed.
        if (n.procNFe.dhRecbto.isValid()) protocolo += FormatDateTimeBr(n.procNFe.dhRecbto);
        y = Rotulo(b, protocolo, 0, y, W, f7, Qt::AlignHCenter).Base();
        TRLFonte fs = f6;
        fs.Italico = true;
        y = Rotulo(b, o.Sistema.trimmed().isEmpty() ? kCreditoPadrao : o.Sistema, 0, y + 4, W, fs, Qt::AlignRight)
                .Base();
        b.Altura = y + 2;
        return true;
    });
}

// --------------------------------------------------------------------------------- the printer

TFiscNFeDANFCeFortesA4::TFiscNFeDANFCeFortesA4()
{
    TipoDANFE = TFiscTipoImpressao::tiNFCe;
}

// The title also supplies the base of the file name. A given NomeDocumento is used unchanged;
// otherwise the key is followed by "-cancelado" while Cancelada is set, which keeps that output
// apart from the sale's.
QString TFiscNFeDANFCeFortesA4::TituloTrabalho(const TNFe& nfe) const
{
    if (!NomeDocumento().isEmpty()) return NomeDocumento();
    return FiscDFeUtil::RemoverLiteralChave(nfe.infNFe.ID) + (Cancelada ? QStringLiteral("-cancelado") : QString()) +
           QStringLiteral("-nfe.xml");
}

QString TFiscNFeDANFCeFortesA4::ArquivoPDFNota(const TNFe& nfe) const
{
    // completeBaseName drops a folder and the last extension only, so "x/nota.1.xml" becomes
    // "nota.1.pdf" after PathPDF. No separator is added between the two here.
    return PathPDF() + QFileInfo(TituloTrabalho(nfe)).completeBaseName() + QStringLiteral(".pdf");
}

TRLDocumento TFiscNFeDANFCeFortesA4::Preparar(const TNFe& nfe)
{
    TfrmFiscDANFCeFortesFrA4 f(*this, nfe);
    TDFeReportFortes::AjustarReport(f.RLNFCe, *this);
    f.RLNFCe.Titulo = TituloTrabalho(nfe);
    // The form is destroyed on return, so the callbacks, which use it through this, must have
    // finished within this call. The caller keeps only the prepared document.
    return f.RLNFCe.Preparar();
}

void TFiscNFeDANFCeFortesA4::Imprimir(const TNFe& nfe, bool resumido, TFiscNFeDANFCeFortesA4Filtro filtro,
                                      QIODevice* stream)
{
    // The form has to stay alive until Preparar returns, because the band callbacks work on it.
    // From then on the outputs below use the finished document.
    TfrmFiscDANFCeFortesFrA4 f(*this, nfe);
    f.Filtro = filtro;
    f.Resumido = resumido;
    TDFeReportFortes::AjustarReport(f.RLNFCe, *this);
    const QString titulo = TituloTrabalho(nfe);
    f.RLNFCe.Titulo = titulo;
    const TRLDocumento documento = f.RLNFCe.Preparar();
    if (filtro == TFiscNFeDANFCeFortesA4Filtro::fiNenhum) {
        // Changes a copy of the report's options, leaving those of the form as they were.
        TRLOpcoesImpressao opcoes = f.RLNFCe.Opcoes;
        opcoes.TituloVisualizacao = titulo;
        if (MostraPreview) {
            // Gives the preview a PDF filter with name and title already filled in. It is a local
            // object, so the pointer is valid only while Visualizar is running.
            TRLFiltroPDF pdf;
            pdf.FileName = ArquivoPDFNota(nfe);
            pdf.Info.Titulo = titulo;
            TRLDestino::Atual().Visualizar(documento, opcoes, &pdf);
        } else {
            TRLDestino::Atual().Imprimir(documento, opcoes);
        }
        // Printing and preview end here: a stream passed with this filter is not used and
        // m_arquivoPDF keeps its value.
        return;
    }
    if (filtro == TFiscNFeDANFCeFortesA4Filtro::fiHTML) {
        TRLFiltroHTML html;
        html.Titulo = titulo;
        if (stream) {
            html.Exportar(documento, *stream);
            return;
        }
        // No PDF is written here. The filter only carries the HTML path through AjustarFiltroPDF,
        // so both formats get their file name by the same rules, and the resulting name is then
        // read back.
        TRLFiltroPDF verificacao;
        TDFeReportFortes::AjustarFiltroPDF(verificacao, *this,
                                           PathPDF() + QFileInfo(titulo).completeBaseName() + QStringLiteral(".html"));
        html.FileName = verificacao.FileName;
        html.Exportar(documento);
        m_arquivoPDF = html.FileName;
        return;
    }
    TRLFiltroPDF pdf;
    pdf.Info.Titulo = titulo;
    pdf.ShowProgress = MostraStatus;
    if (stream) {
        // Stream output does not touch m_arquivoPDF, since no file is created.
        pdf.Exportar(documento, *stream);
        return;
    }
    TDFeReportFortes::AjustarFiltroPDF(pdf, *this, ArquivoPDFNota(nfe));
    pdf.Exportar(documento);
    // Recorded only after the export, and from the filter rather than from ArquivoPDFNota, so it
    // is the name really used. If the export throws, the earlier value stays.
    m_arquivoPDF = pdf.FileName;
}

void TFiscNFeDANFCeFortesA4::ImprimirDANFE(const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), false, TFiscNFeDANFCeFortesA4Filtro::fiNenhum);
}

void TFiscNFeDANFCeFortesA4::ImprimirDANFEResumido(const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFortesA4Filtro::fiNenhum);
}

// Writes the given note alone, or one PDF for each available note of the attached service.
// m_arquivoPDF is cleared first, so it ends up naming the last file written, or stays empty if
// there was none.
void TFiscNFeDANFCeFortesA4::pdfDasNotas(const TNFe* nfe)
{
    m_arquivoPDF.clear();
    if (nfe) {
        Imprimir(*nfe, false, TFiscNFeDANFCeFortesA4Filtro::fiPDF);
        return;
    }
    const TFiscNFeServicoImpressao* m = FiscNFe();
    if (!m) throw EFiscDANFeException(QStringLiteral("Componente FiscNFe não atribuído"));
    // Puts the index back to 0 on leaving the method, including when an export throws and the
    // remaining notes are not written.
    struct Volta
    {
        int& indice;
        ~Volta() { indice = 0; }
    } volta{FIndexImpressaoIndividual};
    for (int i = 0; i < m->NotasFiscaisCount(); ++i) {
        const TNFe* n = m->NotaFiscalImpressao(i);
        if (!n) continue;
        // Set before Imprimir so that the index matches the note being printed. With three notes
        // of which the second is null, it takes the values 0 and 2, then returns to 0.
        FIndexImpressaoIndividual = i;
        Imprimir(*n, false, TFiscNFeDANFCeFortesA4Filtro::fiPDF);
    }
}

void TFiscNFeDANFCeFortesA4::ImprimirDANFEPDF(const TNFe* nfe)
{
    pdfDasNotas(nfe);
}

void TFiscNFeDANFCeFortesA4::ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), false, TFiscNFeDANFCeFortesA4Filtro::fiPDF, &stream);
}

void TFiscNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(const TNFe* nfe)
{
    m_arquivoPDF.clear();
    // Prints the one note chosen by NFCeAImprimir even when nfe is null; it does not go through
    // the loop in pdfDasNotas.
    Imprimir(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFortesA4Filtro::fiPDF);
}

void TFiscNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(QIODevice& stream, const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFortesA4Filtro::fiPDF, &stream);
}

// Runs f with Cancelada raised and restores the earlier value afterwards, also when f throws. If
// it was already true, it stays true.
template <class F>
void TFiscNFeDANFCeFortesA4::marcadaCancelada(F&& f)
{
    // The first member is bound to the flag itself and the second copies its value, so this object
    // must be created before the flag is set; the other way round, the old value would be lost.
    struct Volta
    {
        bool& c;
        bool antes;
        ~Volta() { c = antes; }
    } volta{Cancelada, Cancelada};
    Cancelada = true;
    f();
}

void TFiscNFeDANFCeFortesA4::ImprimirEVENTO(const TNFe* nfe)
{
    marcadaCancelada([&] { ImprimirDANFE(nfe); });
}

void TFiscNFeDANFCeFortesA4::ImprimirEVENTOPDF(const TNFe* nfe)
{
    // With a null nfe this covers all the notes that pdfDasNotas visits, and they are all written
    // as cancelled. If NomeDocumento is empty, their titles carry "-cancelado".
    marcadaCancelada([&] { ImprimirDANFEPDF(nfe); });
}

void TFiscNFeDANFCeFortesA4::ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe)
{
    marcadaCancelada([&] { ImprimirDANFEPDF(stream, nfe); });
}
