/*
 * Draws the SAT receipts as graphic reports and sends them to the preview, the printer, a stream
 * or a PDF or HTML file. Each print call first lets the base class bind the documents, layout and
 * stream, then imprimir() builds a temporary form holding a sale report and a cancellation report
 * and prepares the one the layout asks for. The form's bands are callbacks: each clears its band,
 * draws it from the top down with a running y, sets its height and returns false to be left out.
 * The documents must therefore be bound before the form is built, and the form must live until its
 * report has been prepared.
 */
#include "fiscal/print/FiscSATExtratoFortes.h"

#include "common/base/FiscMascaras.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "fiscal/print/RLMontagem.h"
#include "fiscal/print/relatorio/RLFiltroHTML.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace FiscTextoRelatorio;
using namespace RLMontagem;
using SATTexto::Chave;
using SATTexto::Documento;

namespace {

// Both texts take the whole width w at the same y, one to the left and one to the right, so the
// amounts line up on the right edge whatever the length of their labels. The caller moves y on to
// the next row.
void valorNaLinha(TRLBanda& b, double y, double w, const QString& rotulo, const QString& valor, const TRLFonte& f)
{
    Rotulo(b, rotulo, 0, y, w, f);
    Rotulo(b, valor, 0, y, w, f, Qt::AlignRight);
}

// The enum's own spelling, used in the message for a filter that imprimir() refuses.
QString filtroNome(TFiscSATExtratoFiltro f)
{
    switch (f) {
    case TFiscSATExtratoFiltro::fiNenhum:
        return QStringLiteral("fiNenhum");
    case TFiscSATExtratoFiltro::fiPDF:
        return QStringLiteral("fiPDF");
    case TFiscSATExtratoFiltro::fiHTML:
        return QStringLiteral("fiHTML");
    case TFiscSATExtratoFiltro::fiSVG:
        return QStringLiteral("fiSVG");
    case TFiscSATExtratoFiltro::fiPNG:
        return QStringLiteral("fiPNG");
    }
    // Reached only by a value outside the enum.
    return QString();
}

} // namespace

TFiscSATExtratoReportClass::TFiscSATExtratoReportClass()
{
    MargemInferior = 4;
    MargemSuperior = 2;
    MargemEsquerda = 2;
    MargemDireita = 2;
}

// ---------------------------------------------------------------------------------- the form

TFiscSATExtratoFortesFr::TFiscSATExtratoFortesFr(TFiscSATExtratoFortes& owner, bool resumido)
    : o(owner), c(*owner.CFe()), m_resumido(resumido)
{
    // Both reports are set up whatever the layout. That costs a sale nothing, because the code
    // that reads the cancellation document sits in callbacks that run only when rlCancelamento is
    // prepared.
    for (TRLRelatorio* r : {&rlVenda, &rlCancelamento}) {
        TDFeReportFortes::AjustarMargem(*r, o);
        // The roll width is in pixels at 96 per inch and the paper in millimetres: 302 / (96 /
        // 25.4) = 79.9, rounded to 80. The 297 is the height of a page, with the continuous form
        // setting deciding whether the height is unlimited.
        r->PapelMm = QSizeF(std::round(o.LarguraBobina / (96.0 / 25.4)), 297);
        r->AlturaIlimitada = o.FormularioContinuo;
    }
    // Added ahead of the document's own notes, so for a Simples Nacional issuer this is the first
    // line of the tax observations.
    if (c.Emit.cRegTrib == TRegTrib::RTSimplesNacional)
        ObservacoesFisco << QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
    for (int i = 0; i < c.obsFisco.Count(); ++i) ObservacoesFisco << c.obsFisco[i].xCampo + u'-' + c.obsFisco[i].xTexto;
    // The logo: the file named, else the picture kept from before.
    if (o.LogoVisible) {
        QImage img;
        if (!o.Logo.trimmed().isEmpty() && QFileInfo(o.Logo.trimmed()).isFile()) img = QImage(o.Logo.trimmed());
        // A missing or unreadable file leaves img null and PictureLogo as it was. A picture that
        // loads is stored in the owner, so it serves later prints even if the file is gone by
        // then.
        if (!img.isNull()) o.PictureLogo = img;
        // An empty picture measures 0 x 0, which leaves m_logo null, and cabecalho() tests for
        // that before it reserves any room.
        if (o.PictureLogo.width() + o.PictureLogo.height() > 0) m_logo = o.PictureLogo;
    }
    montarVenda();
    montarCancelamento();
}

TFiscSATExtratoFortesFr::~TFiscSATExtratoFortesFr() = default;

// Heads both receipts. y is the next free position, while x and w bound the column of the issuer's
// texts, which is narrower than W only when the logo stands beside them. With cancelamento true
// the cancellation document must be bound, as its number is read here.
void TFiscSATExtratoFortesFr::cabecalho(TRLBanda& b, double W, bool cancelamento)
{
    // The same band object can be drawn more than once, so what an earlier run put in it has to go
    // first or the texts would pile up.
    b.Limpar();
    double x = 0, y = 0, w = W, baseLogo = 0;
    Qt::Alignment a = Qt::AlignHCenter;
    if (!m_logo.isNull()) {
        TRLImagem& img = b.Adicionar<TRLImagem>(QStringLiteral("imgLogo"));
        img.Definir(m_logo);
        img.Esticar = o.LogoStretch || !o.LogoAutoSize;
        img.Dimensionar = !o.LogoStretch;
        img.Centralizar = o.LogoCenter;
        // Beside the logo the texts start 4 units after it: with W = 280 and a logo 77 wide, x =
        // 81 and w = 199. Otherwise the logo is centred, the texts keep the full width and y
        // starts 2 units below it.
        if (o.ImprimeLogoLateral) {
            img.DefinirGeometria(0, 0, o.LogoWidth, o.LogoHeigth);
            x = o.LogoWidth + 4;
            w = W - x;
            a = Qt::AlignLeft;
        } else {
            img.DefinirGeometria((W - o.LogoWidth) / 2, 0, o.LogoWidth, o.LogoHeigth);
            y = o.LogoHeigth + 2;
        }
        baseLogo = img.Base();
    }
    const CFeSAT::TEmit& e = c.Emit;
    const CFeSAT::TenderEmit& en = e.EnderEmit;
    y = Memo(b, e.xFant, x, y, w, Fonte(12, true), a).Base();
    y = Memo(b, e.xNome, x, y, w, Fonte(9), a).Base();
    QString endereco = en.xLgr;
    // Each optional part brings its own separator, so an absent one leaves no stray comma or dash.
    // A CEP of 0 counts as absent.
    if (!en.nro.isEmpty()) endereco += QStringLiteral(", ") + en.nro;
    if (!en.xCpl.isEmpty()) endereco += QStringLiteral(" - ") + en.xCpl;
    endereco += u'\n' + en.xBairro;
    if (!en.xMun.isEmpty()) endereco += QStringLiteral(" - ") + en.xMun;
    if (en.CEP != 0) endereco += QStringLiteral(" - ") + FiscMascaras::FormatarCEP(en.CEP);
    y = Memo(b, endereco, x, y, w, Fonte(8), a).Base();
    // The registration line spans the full width, so it has to start below the taller of the two
    // columns. With texts ending at 50 and a side logo ending at 77, it starts at 78; taking y
    // alone would run it through the logo.
    y = std::max(y, baseLogo) + 1;
    QString registro = QStringLiteral("CNPJ:") + e.CNPJ;
    if (!e.IE.isEmpty()) registro += QStringLiteral(" IE:") + e.IE;
    if (!e.IM.isEmpty()) registro += QStringLiteral(" IM:") + e.IM;
    TRLRotulo& r = Rotulo(b, registro, 0, y, W, Fonte(9), Qt::AlignHCenter);
    // This is a single-line label, so a long CNPJ, IE and IM together are fitted by reducing the
    // font. The base is read after this call, to take the label as it finally stands.
    TDFeReportFortes::DiminuirFonteSeNecessario(r, 6);
    y = r.Base();
    Linha(b, 0, y + 2, W);
    const bool teste = c.ide.tpAmb == TFiscTipoAmbiente::taHomologacao;
    const int numero = cancelamento ? o.CFeCanc()->ide.nCFe : c.ide.nCFe;
    QString extrato = QStringLiteral("EXTRATO N° <NUMERO> do CUPOM FISCAL ELETRÔNICO - SAT");
    // A test receipt shows 000000 in place of its number. In production a sale's number is padded
    // to six digits, 123 giving 000123, while a cancellation's is printed unpadded, as 123.
    extrato.replace(QLatin1String("<NUMERO>"), teste
                                                   ? QStringLiteral("000000")
                                                   : (cancelamento ? QString::number(numero) : Poem_Zeros(numero, 6)));
    TRLRotulo& n = Rotulo(b, extrato, 0, y + 4, W, Fonte(9, true), Qt::AlignHCenter);
    TDFeReportFortes::DiminuirFonteSeNecessario(n, 6);
    y = n.Base();
    if (cancelamento)
        y = Rotulo(b, QStringLiteral("CANCELAMENTO"), 0, y + 1, W, Fonte(10, true), Qt::AlignHCenter).Base();
    b.Altura = y + 3;
}

// The text beside the QR code. Document and name give "document - name", and either one alone
// stands by itself. With neither, the result is the unidentified consumer text or, when
// ImprimeCPFNaoInformado is off, an empty string, on which blocoSAT() drops the "Consumidor"
// heading too.
QString TFiscSATExtratoFortesFr::consumidor() const
{
    const QString doc = c.Dest.CNPJCPF.trimmed();
    QString nome = c.Dest.xNome.trimmed();
    if (nome.isEmpty() && doc.isEmpty() && o.ImprimeCPFNaoInformado)
        nome = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    if (doc.isEmpty()) return nome;
    return Documento(doc) + (nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome);
}

// The SAT number and time, the key in groups of four, the two half-key barcodes and the QR code
// (beside its texts in lateral mode). The bottom of the block.
double TFiscSATExtratoFortesFr::blocoSAT(TRLBanda& b, double y, double W, int serie, const TDataHoraCFe& hora,
                                         const QString& id, const QString& conteudo, const QString& consumidorTexto,
                                         bool tributos)
{
    const bool lateral = o.ImprimeQRCodeLateral;
    const QString numero = SATTexto::NumeroSerie(serie);
    // In lateral mode the SAT number and the time go beside the QR code further down, so here they
    // are printed only for the other arrangement.
    if (!lateral) {
        Rotulo(b, QStringLiteral("SAT N°: ") + numero, 0, y, W / 2 - 16 + W / 2, Fonte(9, true), Qt::AlignHCenter);
        y = Rotulo(b, SATTexto::DataHora(hora), 0, y + 13, W, Fonte(8), Qt::AlignHCenter).Base();
    }
    const QString chave = Chave(id);
    y = Rotulo(b, FiscMascaras::FormatarChaveAcesso(chave), 0, y + 2, W, Fonte(8), Qt::AlignHCenter).Base();
    // Code 128 subset C packs two digits into each symbol, so each half needs an even number of
    // digits. The 44 of the key split into 22 and 22, or 11 data symbols per barcode, which keeps
    // the bars wider than one barcode of the whole key would on a narrow roll.
    for (const QString& metade : {chave.left(22), chave.mid(22, 22)}) {
        TRLCodigoBarras& cb = b.Adicionar<TRLCodigoBarras>();
        cb.Dados = metade;
        cb.Subconjunto = RLCodigo128::Subconjunto::C;
        cb.Margem = 12;
        cb.DefinirGeometria(0, y + 2, W, 26);
        // These 2 units and the 2 added before the next barcode leave 4 between the two.
        y = cb.Base() + 2;
    }
    y += 4;
    // The key and its barcodes are already in the band, so turning the QR code off does not remove
    // them.
    if (!o.ImprimeQRCode) return y;
    if (lateral) {
        // The code takes the left half and the texts the rest: for W = 281, wq is 140 and the
        // texts get 141.
        const double wq = std::trunc(W / 2);
        TRLQRCode& q = b.Adicionar<TRLQRCode>(QStringLiteral("imgQRCode"));
        q.Dados = conteudo;
        q.DefinirGeometria(0, y, wq, 135);
        // The texts have their own position, since they run down beside the code and not below it.
        double yt = y;
        const TRLFonte f = Fonte(8), fn = Fonte(8, true);
        if (!consumidorTexto.isEmpty()) {
            yt = Rotulo(b, QStringLiteral("Consumidor"), wq, yt, W - wq, fn).Base();
            yt = Memo(b, consumidorTexto, wq, yt, W - wq, f).Base();
        }
        yt = Memo(b, QStringLiteral("N° Série SAT ") + numero, wq, yt + 2, W - wq, fn).Base();
        yt = Memo(b, SATTexto::DataHora(hora), wq, yt, W - wq, f).Base();
        if (!o.MsgAppQRCode.isEmpty()) yt = Memo(b, o.MsgAppQRCode, wq, yt + 2, W - wq, f).Base();
        if (tributos)
            yt = Memo(b, QStringLiteral("* Valor Aproximado dos Tributos dos Itens"), wq, yt + 2, W - wq, f).Base();
        // Either column may be the longer one. A code from 80 to 215 next to texts ending at 230
        // gives 232, so what the caller draws next clears both.
        return std::max(q.Base(), yt) + 2;
    }
    TRLQRCode& q = b.Adicionar<TRLQRCode>(QStringLiteral("imgQRCode"));
    q.Dados = conteudo;
    q.DefinirGeometria(0, y, W, 135);
    return q.Base() + 2;
}

// The text of the item's middle column, for a band that draws it in this same font and width.
// Changing the font in one place only would make the character count below wrong for the other.
QString TFiscSATExtratoFortesFr::TextoItem(int item, double largura) const
{
    const CFeSAT::TDetCollectionItem& d = c.Det[item];
    const CFeSAT::TProd& p = d.Prod;
    const TRLFonte f = Fonte(8, false, QStringLiteral("Lucida Console"));
    // Counts how many characters fit in the width, measured with asterisks because the font is
    // monospaced. The limit of 500 ends the search even if the measured width does not grow.
    int capacidade = 0;
    while (RLFontes::Largura(f, QString(capacidade + 1, u'*')) < largura && capacidade < 500) ++capacidade;
    // One character fewer than the count found, as a margin. With 6 units per character and a
    // width of 200, 33 fit (198) and the capacity becomes 32.
    capacidade = std::max(0, capacidade + 1 - 2);
    // The EAN replaces the product code only when the setting asks for it and the item has one, so
    // the column is not left blank for goods without a barcode.
    const QString codigo = o.ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
    const QString preco =
        FormatFloatBr(p.vUnCom, p.EhCombustivel ? QStringLiteral(",0.000") : o.CasasDecimais.MaskvUnCom);
    // Empty when the item has no approximate tax, so no "(0,00)" is printed. A tax of 1.35 gives "
    // (1,35) ".
    const QString trib = d.Imposto.vItem12741 > Currency()
                             ? QStringLiteral(" (") + FormatFloatBr(d.Imposto.vItem12741) + QStringLiteral(") ")
                             : QString();
    const QString qtd = SATTexto::Quantidade(p.qCom, o.CasasDecimais);
    if (o.ImprimeEmUmaLinha) {
        QString linha = codigo + QStringLiteral(" [DesProd] ") + qtd + u' ' + p.uCom.trimmed() + QStringLiteral(" X ") +
                        preco + trib;
        // The description gets what the other parts leave, with the marker itself not counted. For
        // code 123, quantity 2, unit UN, price 5,00 and no tax, those parts and their spaces take
        // 16 of a capacity of 32, so 16 remain. The maximum with 0 covers parts that already
        // exceed the capacity.
        const int resto = capacidade - int(linha.size() - QStringLiteral("[DesProd]").size());
        linha.replace(QLatin1String("[DesProd]"), PadRight(p.xProd.trimmed(), std::max(0, resto)));
        return linha;
    }
    QString primeira = codigo + u' ' + p.xProd.trimmed();
    // Semicolons in the item's additional information stand for line breaks, so the first part may
    // run over several lines. It appears only in this arrangement, not in the single-line one.
    if (!d.infAdProd.trimmed().isEmpty()) primeira += u'-' + QString(d.infAdProd).replace(u';', u'\n');
    QString segunda = qtd + u'|' + p.uCom.trimmed() + QStringLiteral(" X ") + preco + u'|' + trib + u'|' + u'|';
    // Cut before it is padded, so an oversized quantity or price cannot push the text beyond the
    // capacity. The quantity line has to stay last, because the item band prints the item's total
    // level with the bottom line of this text.
    segunda = PadSpace(segunda.left(capacidade), capacidade);
    return primeira + u'\n' + segunda;
}

// The test banner, in homologation only.
void TFiscSATExtratoFortesFr::bandaTeste(TRLRelatorio& r)
{
    // The environment is tested when the band is drawn, and false leaves the banner out. The
    // captured report is a member of the form, so the reference holds for as long as the form
    // does.
    Banda(r, TRLTipoBanda::Detalhe, QStringLiteral("rlbTeste"), [this, &r](TRLBanda& b) {
        b.Limpar();
        if (c.ide.tpAmb != TFiscTipoAmbiente::taHomologacao) return false;
        const QString setas(60, u'>');
        TRLMemo& m = Memo(b, QStringList{QStringLiteral("= T E S T E ="), setas, setas, setas}.join(u'\n'), 0, 2,
                          r.LarguraDisponivel(), Fonte(9, true), Qt::AlignHCenter);
        // The rows of 60 arrows can be wider than the paper. Without wrapping each stays on one
        // line, so the height taken from the base below is that of four lines.
        m.QuebraAutomatica = false;
        b.Altura = m.Base() + 2;
        return true;
    });
}

// The end of both layouts from the rule at y: the app message (outside lateral mode), the
// software house, the final gap and the dotted cutting line; the band's height.
void TFiscSATExtratoFortesFr::fim(TRLBanda& b, double y, double W)
{
    Linha(b, 0, y, W);
    y += 2;
    // In lateral mode blocoSAT() has already printed this message beside the QR code, so it is not
    // repeated here.
    if (!o.ImprimeQRCodeLateral && !o.MsgAppQRCode.isEmpty())
        y = Memo(b, o.MsgAppQRCode, 0, y, W, Fonte(8), Qt::AlignHCenter).Base();
    if (!o.Sistema.isEmpty()) y = Rotulo(b, o.Sistema, 0, y + 2, W, Fonte(7), Qt::AlignHCenter).Base();
    if (!o.Site.isEmpty()) y = Rotulo(b, o.Site, 0, y, W, Fonte(7), Qt::AlignHCenter).Base();
    // A negative final space counts as none, which keeps the cutting line from climbing over the
    // texts.
    y += std::max(0, o.EspacoFinal);
    Linha(b, 0, y + 2, W, Qt::DotLine);
    b.Altura = y + 4;
}

// Bands print in the order they are added here, so moving a block moves that part of the receipt.
// Nothing is drawn yet: the callbacks run while the report is prepared, after this method has
// returned, which is why they hold copies of its local variables and not references.
void TFiscSATExtratoFortesFr::montarVenda()
{
    TRLRelatorio& r = rlVenda;
    const bool lateral = o.ImprimeQRCodeLateral;
    auto banda = [&r](const QString& nome, std::function<bool(TRLBanda&)> antes) -> TRLBanda& {
        return Banda(r, TRLTipoBanda::Detalhe, nome, std::move(antes));
    };
    // The width is asked for at each drawing and not stored, because imprimir() still calls
    // AjustarReport after the form has been built.
    auto W = [this] { return rlVenda.LarguraDisponivel(); };
    const TRLFonte f8 = Fonte(8), f8n = Fonte(8, true), f9 = Fonte(9), f9n = Fonte(9, true);

    banda(QStringLiteral("rlbsCabecalho"), [this, W](TRLBanda& b) {
        cabecalho(b, W(), false);
        return true;
    });
    bandaTeste(r);
    banda(QStringLiteral("rlbConsumidor"), [this, W, lateral, f8](TRLBanda& b) {
        b.Limpar();
        const QString doc = c.Dest.CNPJCPF.trimmed();
        // Lateral mode shows the consumer beside the QR code. Otherwise, with no document number
        // and ImprimeCPFNaoInformado off, the band is dropped even if a name is present.
        if (lateral || (doc.isEmpty() && !o.ImprimeCPFNaoInformado)) return false;
        Linha(b, 0, 1, W(), Qt::DotLine);
        QString t = QStringLiteral("CPF/CNPJ Consumidor: <CPF_CNPJ>");
        t.replace(QLatin1String("<CPF_CNPJ>"),
                  doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : Documento(doc));
        double y = Memo(b, t, 0, 3, W(), f8).Base();
        if (!c.Dest.xNome.trimmed().isEmpty()) {
            QString n = QStringLiteral("Razão Social/Nome: <xNome>");
            n.replace(QLatin1String("<xNome>"), c.Dest.xNome);
            y = Memo(b, n, 0, y, W(), f8).Base();
        }
        Linha(b, 0, y + 2, W(), Qt::DotLine);
        b.Altura = y + 4;
        return true;
    });
    banda(QStringLiteral("rlbLegenda"), [this, W, f8n](TRLBanda& b) {
        b.Limpar();
        // The summary receipt has no items, so their heading goes too. The two item bands below
        // make the same test, though the records are still walked.
        if (m_resumido) return false;
        Rotulo(b,
               TDFeReportFortes::EspacejarTextoGrafico(
                   QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$"), W() - 4, f8n),
               0, 1, W(), f8n);
        Linha(b, 0, 14, W(), Qt::DotLine);
        b.Altura = 16;
        return true;
    });

    TRLSubRelatorio& itens = r.AdicionarSubRelatorio(QStringLiteral("rlsbDetItem"));
    // k counts from 1 and the index from 0. The index is set here before the record's bands run,
    // and they rely on it. For two items k = 1 and 2 return true and k = 3 ends the loop; with no
    // items the first call already does, so the bands never see an index out of range.
    itens.DataRecord = [this](int k) {
        FNumItem = k - 1;
        return k <= c.Det.Count();
    };
    Banda(itens, QStringLiteral("rlbDetItem"), [this, W](TRLBanda& b) {
        b.Limpar();
        if (m_resumido) return false;
        const TRLFonte f = Fonte(8, false, QStringLiteral("Lucida Console"));
        const CFeSAT::TDetCollectionItem& d = c.Det[FNumItem];
        // Three columns: the item number takes 24 units, the total 52 and the text what is left,
        // 204 of a width of 280.
        const double wn = 24, wt = 52, w = W() - wn - wt;
        Rotulo(b, Poem_Zeros(d.nItem, 3), 0, 0, wn, f);
        const double y = Memo(b, TextoItem(FNumItem, w), wn, 0, w, f).Base();
        // Placed one line above the bottom of the text, so the total stands level with the last
        // line however many lines the description took.
        Rotulo(b, FormatFloatBr(d.Prod.vProd), W() - wt, y - RLFontes::AlturaLinha(f), wt, f, Qt::AlignRight);
        b.Altura = y + 1;
        return true;
    });

    Banda(itens, QStringLiteral("rlbAjustesItem"), [this, W, f8](TRLBanda& b) {
        b.Limpar();
        if (m_resumido) return false;
        const CFeSAT::TDetCollectionItem& d = c.Det[FNumItem];
        const CFeSAT::TProd& p = d.Prod;
        // The rows are collected before anything is drawn, so an item without adjustments returns
        // false and leaves no empty band. The amounts are stored positive, and the mask supplies
        // the sign: a discount of 1.50 comes out as -1,50.
        QList<QPair<QString, QString>> linhas;
        if (o.ImprimeDescAcrescItem) {
            if (p.vDesc > Currency())
                linhas << qMakePair(QStringLiteral("desconto sobre item"),
                                    FormatFloatBr(p.vDesc, QStringLiteral("-,0.00")));
            if (p.vOutro > Currency())
                linhas << qMakePair(QStringLiteral("acréscimo sobre item"),
                                    FormatFloatBr(p.vOutro, QStringLiteral("+,0.00")));
            if (p.vRatDesc > Currency())
                linhas << qMakePair(QStringLiteral("rateio de desconto sobre subtotal"),
                                    FormatFloatBr(p.vRatDesc, QStringLiteral("-,0.00")));
            if (p.vRatAcr > Currency())
                linhas << qMakePair(QStringLiteral("rateio de acréscimo sobre subtotal"),
                                    FormatFloatBr(p.vRatAcr, QStringLiteral("+,0.00")));
        }
        // Outside the setting tested above: the ISSQN deduction and its base are shown even when
        // ImprimeDescAcrescItem is off.
        if (d.Imposto.ISSQN.vDeducISSQN > Currency()) {
            linhas << qMakePair(QStringLiteral("Dedução para ISSQN"),
                                FormatFloatBr(d.Imposto.ISSQN.vDeducISSQN, QStringLiteral("-,0.00")));
            linhas << qMakePair(QStringLiteral("Base de cálculo ISSQN"), FormatFloatBr(d.Imposto.ISSQN.vBC));
        }
        if (linhas.isEmpty()) return false;
        double y = 0;
        // Each row takes 12 units, so three rows give 36, or 42 with the gap before a following
        // item.
        for (const auto& l : linhas) {
            valorNaLinha(b, y, W(), l.first, l.second, f8);
            y += 12;
        }
        // a gap when another item follows
        b.Altura = y + (FNumItem < c.Det.Count() - 1 ? 6 : 0);
        return true;
    });

    banda(QStringLiteral("rlbTotais"), [this, W, f8](TRLBanda& b) {
        b.Limpar();
        const CFeSAT::TTotal& t = c.Total;
        double y = m_resumido ? 0 : 7;
        // Item surcharges and discounts are shown as one net figure: surcharges of 1.00 and
        // discounts of 3.00 give -2.00, printed as "-2,00". The sign is written apart from the
        // absolute value because either one is possible here.
        const Currency d = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
        // The gross total is worth a row only when something stands between it and the final
        // total. Without adjustments the band holds just TOTAL R$.
        if (!d.isZero() || !t.DescAcrEntr.vDescSubtot.isZero() || !t.DescAcrEntr.vAcresSubtot.isZero()) {
            valorNaLinha(b, y, W(), QStringLiteral("Total Bruto de Itens"), FormatFloatBr(t.ICMSTot.vProd), f8);
            y += 12;
        }
        if (!d.isZero()) {
            valorNaLinha(b, y, W(), QStringLiteral("Total de descontos / acréscimos sobre item"),
                         (d < Currency() ? QStringLiteral("-") : QStringLiteral("+")) + FormatFloatBr(d.abs()), f8);
            y += 12;
        }
        if (t.DescAcrEntr.vDescSubtot > Currency()) {
            valorNaLinha(b, y, W(), QStringLiteral("Desconto sobre subtotal"),
                         FormatFloatBr(t.DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00")), f8);
            y += 12;
        }
        if (t.DescAcrEntr.vAcresSubtot > Currency()) {
            valorNaLinha(b, y, W(), QStringLiteral("Acréscimo sobre subtotal"),
                         FormatFloatBr(t.DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00")), f8);
            y += 12;
        }
        valorNaLinha(b, y, W(), QStringLiteral("TOTAL R$"), FormatFloatBr(t.vCFe), Fonte(11, true));
        b.Altura = y + 17;
        return true;
    });
    TRLSubRelatorio& pagamentos = r.AdicionarSubRelatorio(QStringLiteral("rlsbPagamentos"));
    // Works like the item loop, with an index of its own. Payments do not depend on m_resumido, so
    // the summary lists them as well.
    pagamentos.DataRecord = [this](int k) {
        FNumPagto = k - 1;
        return k <= c.Pagto.Count();
    };
    Banda(pagamentos, QStringLiteral("rlbPagamento"), [this, W, f9](TRLBanda& b) {
        b.Limpar();
        // Only the first payment gets the gap that separates the list from the total.
        const double y = FNumPagto == 0 ? 6 : 0;
        valorNaLinha(b, y, W(), pcnConversao::CodigoMPToDescricao(c.Pagto[FNumPagto].cMP),
                     FormatFloatBr(c.Pagto[FNumPagto].vMP), f9);
        b.Altura = y + 13;
        return true;
    });

    banda(QStringLiteral("rlbTroco"), [this, W](TRLBanda& b) {
        b.Limpar();
        // No change given, no band.
        if (!(c.Pagto.vTroco > Currency())) return false;
        valorNaLinha(b, 0, W(), QStringLiteral("Troco R$"), FormatFloatBr(c.Pagto.vTroco), Fonte(10, true));
        b.Altura = 15;
        return true;
    });
    TRLSubRelatorio& obs = r.AdicionarSubRelatorio(QStringLiteral("rlsbObsFisco"));
    // Walks the list put together in the constructor, so an empty list prints nothing. The band's
    // height follows the memo, which lets a long note wrap.
    obs.DataRecord = [this](int k) {
        FNumObs = k - 1;
        return k <= ObservacoesFisco.size();
    };
    Banda(obs, QStringLiteral("rlbObsFisco"), [this, W, f8](TRLBanda& b) {
        b.Limpar();
        b.Altura = Memo(b, ObservacoesFisco[FNumObs], 0, FNumObs == 0 ? 3 : 0, W(), f8).Base();
        return true;
    });

    banda(QStringLiteral("rlbEntrega"), [this, W, f8](TRLBanda& b) {
        b.Limpar();
        const CFeSAT::TEntrega& e = c.Entrega;
        // The address parts are joined just to see whether there is any text at all. The state is
        // not among them, so a state alone does not bring up the band, and below it is printed
        // only after a municipality.
        if ((e.xLgr + e.nro + e.xCpl + e.xBairro + e.xMun).trimmed().isEmpty()) return false;
        QString t = QStringLiteral("ENDEREÇO DE ENTREGA: ") + e.xLgr;
        if (!e.nro.isEmpty()) t += QStringLiteral(", ") + e.nro;
        if (!e.xCpl.isEmpty()) t += u' ' + e.xCpl;
        if (!e.xBairro.isEmpty()) t += u' ' + e.xBairro;
        if (!e.xMun.isEmpty()) t += u' ' + e.xMun + u'-' + e.UF;
        b.Altura = Memo(b, t, 0, 3, W(), f8).Base() + 2;
        return true;
    });
    banda(QStringLiteral("rlbContribuinte"), [this, W, lateral, f8, f8n](TRLBanda& b) {
        b.Limpar();
        const Currency lei = c.Total.vCFeLei12741;
        if (c.InfAdic.infCpl.isEmpty() && !(o.ImprimeMsgOlhoNoImposto && lei > Currency())) return false;
        Linha(b, 0, 1, W(), Qt::DotLine);
        double y = Rotulo(b, QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"), 0, 3, W(), f8n).Base();
        if (!c.InfAdic.infCpl.isEmpty())
            y = Memo(b, QString(c.InfAdic.infCpl).replace(u';', u'\n'), 0, y, W(), f8).Base();
        if (lei > Currency()) {
            // The text has its own line break, hence the two line heights added to y below. It is
            // kept 60 units short of the full width to leave room for the amount on the right.
            Memo(b, QStringLiteral("Valor aproximado dos Tributos deste Cupom\n(Conforme Lei Fed. 12.741/2012)"), 0, y,
                 W() - 60, f8);
            Rotulo(b, FormatFloatBr(lei), 0, y, W(), f8n, Qt::AlignRight);
            y += 2 * RLFontes::AlturaLinha(f8);
        }
        // This explains the values in brackets on the item lines, so the summary does without it.
        // In lateral mode the note goes beside the QR code, through the last argument of
        // blocoSAT().
        if (!m_resumido && !lateral)
            y = Rotulo(b, QStringLiteral("* Valor Aproximado dos Tributos dos Itens"), 0, y, W(), f8).Base();
        b.Altura = y + 2;
        return true;
    });
    banda(QStringLiteral("rlbRodape"), [this, W, lateral, f8](TRLBanda& b) {
        b.Limpar();
        Linha(b, 0, 1, W(), Qt::DotLine);
        const QString conteudo = SATTexto::ConteudoQRCode(c);
        double y = blocoSAT(b, 4, W(), c.ide.nserieSAT, c.ide.Emissao, c.infCFe.ID, conteudo, consumidor(),
                            !m_resumido && o.ImprimeMsgOlhoNoImposto);
        // blocoSAT() returns where it ended and fim() goes on from there. fim() also sets the
        // band's height, so it has to come last.
        fim(b, y, W());
        return true;
    });
}

// The cancellation receipt shows the cancelled sale first and then the cancellation itself. Its
// callbacks read both documents, so this report may be prepared only with a cancellation bound.
void TFiscSATExtratoFortesFr::montarCancelamento()
{
    TRLRelatorio& r = rlCancelamento;
    auto banda = [&r](const QString& nome, std::function<bool(TRLBanda&)> antes) -> TRLBanda& {
        return Banda(r, TRLTipoBanda::Detalhe, nome, std::move(antes));
    };
    auto W = [this] { return rlCancelamento.LarguraDisponivel(); };
    const bool lateral = o.ImprimeQRCodeLateral;
    banda(QStringLiteral("rlbsCabecalho"), [this, W](TRLBanda& b) {
        cabecalho(b, W(), true);
        return true;
    });
    bandaTeste(r);
    banda(QStringLiteral("rlbCancelado"), [this, W, lateral](TRLBanda& b) {
        b.Limpar();
        Linha(b, 0, 1, W(), Qt::DotLine);
        double y = Rotulo(b, QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), 0, 3, W(), Fonte(8, true),
                          Qt::AlignHCenter)
                       .Base();
        const QString doc = c.Dest.CNPJCPF.trimmed();
        // As in the sale, the consumer is printed here only outside lateral mode. Here the name is
        // left out and only the document number, or the text standing in for it, is shown.
        if (!lateral && (!doc.isEmpty() || o.ImprimeCPFNaoInformado)) {
            QString t = QStringLiteral("CPF/CNPJ Consumidor: <CPF_CNPJ>");
            t.replace(QLatin1String("<CPF_CNPJ>"),
                      doc.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : Documento(doc));
            y = Memo(b, t, 0, y, W(), Fonte(8)).Base();
        }
        y = Rotulo(b, QStringLiteral("TOTAL R$   ") + FormatFloatBr(c.Total.vCFe), 0, y + 2, W(), Fonte(10, true))
                .Base();
        b.Altura = y + 3;
        return true;
    });
    banda(QStringLiteral("rlbRodapeCanc"), [this, W, lateral](TRLBanda& b) {
        b.Limpar();
        const TCFeCanc& k = *o.CFeCanc();
        const QString venda = SATTexto::ConteudoQRCode(c);
        double y = blocoSAT(b, 4, W(), c.ide.nserieSAT, c.ide.Emissao, c.infCFe.ID, venda, consumidor(), false);
        Linha(b, 0, y, W(), Qt::DotLine);
        y = Rotulo(b, QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), 0, y + 3, W(), Fonte(8, true),
                   Qt::AlignHCenter)
                .Base();
        const QString canc = SATTexto::ConteudoQRCode(k);
        // The same block again with the cancellation's own number, time, key and QR code. The
        // consumer is passed empty because the sale's block above already carries it.
        y = blocoSAT(b, y + 2, W(), k.ide.nserieSAT, k.ide.Emissao, k.infCFe.ID, canc, QString(), false);
        fim(b, y, W());
        return true;
    });
}

// --------------------------------------------------------------------------------- the printer

QString TFiscSATExtratoFortes::TituloTrabalho() const
{
    // The title doubles as the default file name, so the spaces between the key's groups of four
    // become underscores, as in "CFe-3523_0101_..." or "CFeCan-3523_0101_...". The document of the
    // current layout must be bound.
    const bool canc = LayOut() == TFiscSATExtratoLayOut::lCancelamento;
    const QString chave = Chave(canc ? CFeCanc()->infCFe.ID : CFe()->infCFe.ID);
    return (canc ? QStringLiteral("CFeCan") : QStringLiteral("CFe")) + u'-' +
           FiscMascaras::FormatarChaveAcesso(chave).replace(u' ', u'_');
}

// Gives the laid-out receipt without sending it anywhere, from the documents already bound. The
// form has to outlive r.Preparar(), whose callbacks use it, and is gone once this returns.
TRLDocumento TFiscSATExtratoFortes::Preparar()
{
    TFiscSATExtratoFortesFr f(*this, LayOut() == TFiscSATExtratoLayOut::lResumido);
    TRLRelatorio& r = LayOut() == TFiscSATExtratoLayOut::lCancelamento ? f.rlCancelamento : f.rlVenda;
    r.Titulo = TituloTrabalho();
    return r.Preparar();
}

void TFiscSATExtratoFortes::imprimir()
{
    // Lets go of the stream on every way out, exceptions included. It belongs to the caller, and a
    // pointer left behind would draw the next file export into a device that may no longer exist.
    // It stands before the filter test so that the throw there is covered too.
    struct Volta
    {
        TFiscSATExtratoFortes& o;
        ~Volta() { o.soltarStream(); }
    } volta{*this};
    if (Filtro == TFiscSATExtratoFiltro::fiSVG || Filtro == TFiscSATExtratoFiltro::fiPNG)
        throw EFiscSATErro(QStringLiteral("Filtro de exportação não suportado: ") + filtroNome(Filtro));
    TFiscSATExtratoFortesFr f(*this, LayOut() == TFiscSATExtratoLayOut::lResumido);
    TRLRelatorio& r = LayOut() == TFiscSATExtratoLayOut::lCancelamento ? f.rlCancelamento : f.rlVenda;
    const QString titulo = TituloTrabalho();
    r.Titulo = titulo;
    // Has to come before Preparar(), since the bands read the available width as they are drawn.
    TDFeReportFortes::AjustarReport(r, *this);
    const TRLDocumento documento = r.Preparar();
    if (Filtro == TFiscSATExtratoFiltro::fiNenhum) {
        // A copy, so the title and dialog choice for this print leave the report's own options
        // alone.
        TRLOpcoesImpressao opcoes = r.Opcoes;
        opcoes.TituloVisualizacao = titulo;
        opcoes.MostrarDialogo = MostraSetup;
        if (MostraPreview)
            TRLDestino::Atual().Visualizar(documento, opcoes, nullptr);
        else
            TRLDestino::Atual().Imprimir(documento, opcoes);
        return;
    }
    // The stream overloads switch Filtro to PDF before coming here, so a stream receives PDF
    // whatever filter the user had set. No file name is worked out and m_arquivoPDF keeps its
    // value.
    if (Stream()) {
        TRLFiltroPDF pdf;
        pdf.Info.Titulo = titulo;
        pdf.Exportar(documento, *Stream());
        return;
    }
    QString nome = NomeDocumento().trimmed();
    if (nome.isEmpty()) nome = titulo;
    // With one kind of separator, the test for "/" also recognises a Windows path. A bare name
    // goes to the PDF folder, while a name with a folder is used as given.
    nome.replace(u'\\', u'/');
    if (!nome.contains(u'/')) nome = PathPDF() + nome;
    const QFileInfo fi(nome);
    const QString extensao = Filtro == TFiscSATExtratoFiltro::fiHTML ? QStringLiteral(".html") : QStringLiteral(".pdf");
    // The extension follows the filter and replaces the one given: "loja.01.html" exported as PDF
    // becomes "loja.01.pdf". Whatever follows the last dot counts as the extension, so "venda.01"
    // becomes "venda.pdf".
    const QString arquivo =
        fi.path() + u'/' + (fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName()) + extensao;
    // mkpath creates the missing parent folders as well and succeeds when the folder already
    // exists, so this throws only when there is nowhere to write.
    if (!QDir().mkpath(fi.path()))
        throw EFiscSATErro(QStringLiteral("Erro ao gerar PDF. Diretório: ") + fi.path() +
                           QStringLiteral(" não pode ser criado"));
    if (Filtro == TFiscSATExtratoFiltro::fiHTML) {
        TRLFiltroHTML html;
        html.Titulo = titulo;
        html.FileName = arquivo;
        html.Exportar(documento);
    } else {
        TRLFiltroPDF pdf;
        pdf.Info.Titulo = titulo;
        pdf.ShowProgress = MostraStatus;
        pdf.Exportar(documento, arquivo);
    }
    // Recorded after the export, so a failure that throws leaves the path of the last file
    // written.
    m_arquivoPDF = arquivo;
}

void TFiscSATExtratoFortes::ImprimirExtrato(const TCFe* cfe)
{
    // The base call binds the document and layout that imprimir() reads, so it must come first. If
    // it throws for want of a document, nothing is printed.
    TFiscSATExtratoClass::ImprimirExtrato(cfe);
    imprimir();
}

void TFiscSATExtratoFortes::ImprimirExtratoResumido(const TCFe* cfe)
{
    // Binds the summary layout, from which imprimir() sets the form's m_resumido; that flag is
    // what leaves the items out.
    TFiscSATExtratoClass::ImprimirExtratoResumido(cfe);
    imprimir();
}

void TFiscSATExtratoFortes::ImprimirExtratoCancelamento(const TCFe* cfe, const TCFeCanc* cfeCanc)
{
    TFiscSATExtratoClass::ImprimirExtratoCancelamento(cfe, cfeCanc);
    imprimir();
}

namespace {
// Filtro is PDF for a print into a stream, and back afterwards.
template <class F>
void emPDF(TFiscSATExtratoFiltro& filtro, F&& f)
{
    // The first member refers to the live setting and the second copies its value, so the
    // destructor puts the user's filter back even when the print throws. It must be built before
    // the assignment below, or it would save fiPDF.
    struct Volta
    {
        TFiscSATExtratoFiltro& f;
        TFiscSATExtratoFiltro antes;
        ~Volta() { f = antes; }
    } volta{filtro, filtro};
    filtro = TFiscSATExtratoFiltro::fiPDF;
    f();
}
} // namespace

void TFiscSATExtratoFortes::ImprimirExtrato(QIODevice& stream, const TCFe* cfe)
{
    // The lambda runs before emPDF returns, so capturing the stream and document by reference
    // holds. Binding and printing both happen while the filter is PDF.
    emPDF(Filtro, [&] {
        TFiscSATExtratoClass::ImprimirExtrato(stream, cfe);
        imprimir();
    });
}

void TFiscSATExtratoFortes::ImprimirExtratoResumido(QIODevice& stream, const TCFe* cfe)
{
    emPDF(Filtro, [&] {
        TFiscSATExtratoClass::ImprimirExtratoResumido(stream, cfe);
        imprimir();
    });
}

void TFiscSATExtratoFortes::ImprimirExtratoCancelamento(QIODevice& stream, const TCFe* cfe, const TCFeCanc* cfeCanc)
{
    // Even with the filter set to SVG or PNG this print goes through, as imprimir() sees only
    // fiPDF.
    emPDF(Filtro, [&] {
        TFiscSATExtratoClass::ImprimirExtratoCancelamento(stream, cfe, cfeCanc);
        imprimir();
    });
}
