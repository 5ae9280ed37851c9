/*
 * Lays out and outputs the consumer receipt (NFC-e) of a TNFe on roll paper, as a sale or as a
 * cancelled document. The form class builds both reports in its constructor by registering bands
 * whose callbacks read the note and the printer's options and place the text when the report is
 * prepared. The printer class creates a fresh form per note, picks one of the two reports,
 * prepares it into a document and sends that to the printer, a preview, HTML or PDF. Callbacks
 * hold pointers into the form, so it must stay alive until the report has been prepared.
 */
#include "fiscal/print/FiscNFeDANFCeFortes.h"

#include "common/base/FiscMascaras.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "fiscal/print/RLMontagem.h"
#include "fiscal/print/relatorio/RLFiltroHTML.h"

#include <QFileInfo>

#include <cmath>

using namespace FiscTextoRelatorio;
using namespace RLMontagem;

namespace {

// Credit line for the foot of both layouts, printed when the printer's Sistema text is empty.
const QString kCreditoPadrao = QStringLiteral("Fisc - sistema de gestão");

// Turns the configured line-break marker into real line breaks. With the marker "|", "a|b" becomes
// two lines. The empty test is needed because QString::replace with an empty search string matches
// at every position and would put a break between all the characters.
QString quebrasDe(QString t, const QString& marcador)
{
    if (!marcador.isEmpty()) t.replace(marcador, QStringLiteral("\n"));
    return t;
}

// The paper width in millimetres of a roll `pixels` wide at 96 pixels per inch.
double larguraPapelMm(int pixels)
{
    // 96 pixels per inch is about 3.78 pixels per millimetre, so a roll of 302 pixels gives 79.9
    // and is rounded to 80 mm.
    return std::round(pixels / (96.0 / 25.4));
}

// A caption at the left and its value at the right of one line.
void linhaValor(TRLBanda& b, double y, double w, const QString& rotulo, const QString& valor, const TRLFonte& f)
{
    // Both labels span the full width w on the same y; only the alignment keeps caption and value
    // apart.
    Rotulo(b, rotulo, 0, y, w, f);
    Rotulo(b, valor, 0, y, w, f, Qt::AlignRight);
}

// A centred line in a font that shrinks down to 5 points until it fits; what still does not fit
// wraps. The bottom of the text.
double linhaQueCabe(TRLBanda& b, const QString& texto, double y, double w)
{
    // The label is added to the band first because the shrinking step works on a placed label and
    // changes its font in place.
    TRLRotulo& r = Rotulo(b, texto, 0, y, w, TRLFonte{QStringLiteral("Arial"), 8}, Qt::AlignHCenter);
    TDFeReportFortes::DiminuirFonteSeNecessario(r, 5);
    if (r.LarguraTexto() <= w) return r.Base();
    // The label stays in the band but is hidden, since the memo takes the same position and both
    // would print over each other. The memo reuses the already reduced font.
    r.Visivel = false;
    return Memo(b, texto, 0, y, w, r.Fonte, Qt::AlignHCenter).Base();
}

} // namespace

// ---------------------------------------------------------------------------------- the form

TFiscNFeDANFCeFortesFr::TFiscNFeDANFCeFortesFr(TFiscNFeDANFCeFortes& owner, const TNFe& nfe, bool resumido)
    : o(owner), n(nfe), m_resumido(resumido || !owner.ImprimeItens)
{
    // Both reports get scale and paper before their bands are built, whichever of the two will be
    // printed. The item rows are also suppressed when ImprimeItens is off, because m_resumido then
    // becomes true even if the caller asked for the full receipt.
    for (TRLRelatorio* r : {&rlVenda, &rlCancelamento}) {
        // NovaEscala is expressed relative to 96, so 96 gives a factor of 1 and 120 gives 1.25.
        // Zero or a negative value leaves the report's own scale.
        if (o.AlterarEscalaPadrao && o.NovaEscala > 0) r->Escala = o.NovaEscala / 96.0;
        aplicarPapel(*r);
    }
    montarVenda();
    montarCancelamento();
}

TFiscNFeDANFCeFortesFr::~TFiscNFeDANFCeFortesFr() = default;

// The width comes from the roll in pixels, converted to millimetres, while the height is given as
// 297 mm. FormularioContinuo decides whether that height is a limit.
void TFiscNFeDANFCeFortesFr::aplicarPapel(TRLRelatorio& r)
{
    TDFeReportFortes::AjustarMargem(r, o);
    r.PapelMm = QSizeF(larguraPapelMm(o.LarguraBobina), 297);
    r.AlturaIlimitada = o.FormularioContinuo;
}

// The band callbacks call this when they run instead of keeping a width from construction time, so
// they follow the margins and paper the report has at that moment.
double TFiscNFeDANFCeFortesFr::largura(const TRLRelatorio& r) const
{
    return r.LarguraDisponivel();
}

// The text stored in the note wins, so a reprint shows the code the note was issued with. Only
// without it is the service asked to build one. With neither, the result is empty and the layouts
// leave the image out.
QString TFiscNFeDANFCeFortesFr::qrCode() const
{
    if (!n.infNFeSupl.qrCode.trimmed().isEmpty()) return n.infNFeSupl.qrCode.trimmed();
    return o.FiscNFe() ? o.FiscNFe()->GetURLQRCode(n) : QString();
}

// Same precedence as qrCode: the address in the note first, then the one the service gives for the
// state, environment and version. It can be empty when there is no service.
QString TFiscNFeDANFCeFortesFr::urlConsulta() const
{
    const QString url = n.infNFeSupl.urlChave.trimmed();
    if (!url.isEmpty() || !o.FiscNFe()) return url;
    return o.FiscNFe()->GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao);
}

QString TFiscNFeDANFCeFortesFr::numero() const
{
    return o.FormatarNumeroDocumento ? Poem_Zeros(n.Ide.nNF, 9) : QString::number(n.Ide.nNF);
}

// A foreign id takes precedence over CNPJCPF. The kind of document is decided by length alone: 11
// characters count as a CPF, 14 as a CNPJ. That relies on bare digits, because a CPF with its
// punctuation is 14 characters long and would land in the CNPJ branch.
QString TFiscNFeDANFCeFortesFr::identificacao() const
{
    const TDest& d = n.Dest;
    if (!d.idEstrangeiro.trimmed().isEmpty())
        return QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + d.idEstrangeiro.trimmed();
    const QString doc = d.CNPJCPF.trimmed();
    if (doc.isEmpty()) return QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    if (doc.size() < 12) return QStringLiteral("CONSUMIDOR CPF: ") + FiscMascaras::FormatarCPF(doc);
    return QStringLiteral("CONSUMIDOR CNPJ: ") + FiscMascaras::FormatarCNPJ(doc);
}

// Blank parts still leave their joining spaces, so "Rua A", "10", no complement and "Centro" give
// two spaces before "Centro". With all parts blank the text is four spaces; it is returned as an
// empty string so that callers can test isEmpty and skip the line.
QString TFiscNFeDANFCeFortesFr::enderecoConsumidor() const
{
    const TEnderDest& e = n.Dest.EnderDest;
    const QString t = e.xLgr.trimmed() + u' ' + e.nro.trimmed() + u' ' + e.xCpl.trimmed() + u' ' + e.xBairro.trimmed() +
                      u' ' + e.xMun.trimmed();
    return t.trimmed().isEmpty() ? QString() : t;
}

// Names the copy only while the note has no authorisation protocol; afterwards the text is empty.
// The leading space lets the caller append it directly after the issue date, and the side layout
// trims it off.
QString TFiscNFeDANFCeFortesFr::textoVia() const
{
    if (!n.procNFe.nProt.trimmed().isEmpty()) return QString();
    return QStringLiteral(" Via ") + (o.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"));
}

// Lines for the fiscal message area: the test-environment warning, then the message that came with
// the protocol. An empty list means that there is nothing to print.
QStringList TFiscNFeDANFCeFortesFr::mensagensFiscais() const
{
    QStringList r;
    if (n.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao)
        r << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    if (!n.procNFe.xMsg.trimmed().isEmpty()) r << n.procNFe.xMsg;
    return r;
}

// A note issued in contingency carries the warning only until it has a protocol number. Once
// authorised the list is empty, even though tpEmis still says contingency.
QStringList TFiscNFeDANFCeFortesFr::mensagensContingencia() const
{
    if (n.Ide.tpEmis != TFiscTipoEmissao::teNormal && n.procNFe.nProt.trimmed().isEmpty())
        return {QStringLiteral("EMITIDA EM CONTINGÊNCIA"), QStringLiteral("Pendente de Autorização")};
    return {};
}

bool TFiscNFeDANFCeFortesFr::carregarLogo(TRLImagem& imagem) const
{
    return TDFeReportFortes::CarregarLogo(imagem, o.Logo);
}

namespace {

// Builds the issuer's address on one line, adding each separator only together with a filled part.
// "Rua A", "10", "Centro", "Recife" and "PE" give "Rua A, 10 Centro - Recife - PE".
QString enderecoEmitente(const TNFe& n)
{
    const TenderEmit& e = n.Emit.EnderEmit;
    QString r = e.xLgr.trimmed();
    // Captures r by reference, so every call extends the same string and the order of the calls
    // below is the order of the address.
    auto parte = [&r](const QString& antes, const QString& v) {
        if (!v.trimmed().isEmpty()) r += antes + v.trimmed();
    };
    parte(QStringLiteral(", "), e.nro);
    parte(QStringLiteral(" "), e.xCpl);
    parte(QStringLiteral(" "), e.xBairro);
    parte(QStringLiteral(" - "), e.xMun);
    parte(QStringLiteral(" - "), e.UF);
    if (e.CEP > 0) r += u' ' + FiscMascaras::FormatarCEP(e.CEP);
    if (!e.fone.trimmed().isEmpty()) r += QStringLiteral(" Fone: ") + FiscMascaras::FormatarFone(e.fone);
    // The state is passed along because the layout of the state registration number differs from
    // state to state.
    if (!n.Emit.IE.trimmed().isEmpty()) r += QStringLiteral(" I.E.: ") + FiscMascaras::FormatarIE(n.Emit.IE, e.UF);
    return r;
}

} // namespace

// Fills the issuer block for either layout and sets the band height. It clears the band first, so
// a caller that wants more lines must add them after this call, starting at b.Altura, as the
// cancellation header does.
void TFiscNFeDANFCeFortesFr::cabecalhoEmitente(TRLBanda& b, bool cancelamento)
{
    b.Limpar();
    const double W = largura(cancelamento ? rlCancelamento : rlVenda);
    // The logo is loaded into a local object first; the band gets an image only when loading
    // succeeds, and the text then starts at the very top without one.
    TRLImagem logo;
    const bool temLogo = carregarLogo(logo);
    const bool lateral = temLogo && o.ImprimeLogoLateral;
    double x = 0, y = 0, w = W;
    Qt::Alignment a = Qt::AlignHCenter;
    double baseLogo = 0;
    if (temLogo) {
        TRLImagem& img = b.Adicionar<TRLImagem>(QStringLiteral("imgLogo"));
        img.Imagem = logo.Imagem;
        img.Esticar = !o.ExpandeLogoMarca;
        img.Dimensionar = true;
        img.Centralizar = true;
        // With the logo at the side, the text moves to a left-aligned column beside it: for W 280
        // and a logo 60 wide, x is 64 and w is 216. Otherwise the logo is centred, here at x 110,
        // and the text starts 2 pixels below it.
        if (lateral) {
            img.DefinirGeometria(0, 0, o.TamanhoLogoWidth, o.TamanhoLogoHeight);
            x = o.TamanhoLogoWidth + 4;
            w = W - x;
            a = Qt::AlignLeft;
        } else {
            img.DefinirGeometria((W - o.TamanhoLogoWidth) / 2, 0, o.TamanhoLogoWidth, o.TamanhoLogoHeight);
            y = o.TamanhoLogoHeight + 2;
        }
        baseLogo = img.Base();
    }
    const TEmit& e = n.Emit;
    // The cancellation layout prints the registration numbers as stored and the trade name
    // regardless of ImprimeNomeFantasia. The sale layout masks the CNPJ or CPF and prints the
    // trade name only if the option is on and the name is filled.
    if (cancelamento) {
        y = Memo(b, e.xFant, x, y, w, Fonte(12, true), a).Base();
        y = Memo(b, e.xNome, x, y, w, Fonte(9), a).Base();
        QString cliche = QStringLiteral("CNPJ:") + e.CNPJCPF;
        if (!e.IE.trimmed().isEmpty()) cliche += QStringLiteral(" IE:") + e.IE;
        if (!e.IM.trimmed().isEmpty()) cliche += QStringLiteral(" IM:") + e.IM;
        y = Memo(b, cliche, x, y, w, Fonte(9), a).Base();
    } else {
        if (o.ImprimeNomeFantasia && !e.xFant.trimmed().isEmpty())
            y = Memo(b, e.xFant, x, y, w, Fonte(12, true), a).Base();
        y = Memo(b, QStringLiteral("CNPJ: ") + FiscMascaras::FormatarCNPJouCPF(e.CNPJCPF) + u' ' + e.xNome, x, y, w,
                 Fonte(9), a)
                .Base();
    }
    y = Memo(b, enderecoEmitente(n), x, y, w, Fonte(9), a).Base();
    // A side logo can reach lower than the text, so the taller of the two sets the height. Without
    // a logo baseLogo is 0 and the text decides.
    b.Altura = std::max(y, baseLogo) + 3;
}

// Produces the texts of one item row, with item counted from zero. In the one-line format
// everything is in linha1, and linha2 and total stay empty. Otherwise linha1 holds number, code
// and description, linha2 quantity, unit and price, and total is kept apart so the band can align
// it to the right.
TFiscNFeDANFCeFortesFr::TextoItem TFiscNFeDANFCeFortesFr::MontarItem(int item, double larguraMemo) const
{
    TextoItem t;
    const TDetCollectionItem& d = n.Det[item];
    const TProd& p = d.Prod;
    const TRLFonte& f = o.FonteLinhaItem;
    const QString num = Poem_Zeros(p.nItem, 3);
    const QString codigo = o.ManterCodigo(p.cEAN, p.cProd);
    const QString qtd = o.FormatarQuantidade(p.qCom, false);
    const QString un = p.uCom.trimmed();
    const QString preco = o.FormatarValorUnitario(p.vUnCom);
    const QString total = FormatFloatBr(p.vProd);
    const bool umaLinha = o.ImprimeEmUmaLinha();
    const bool duasLinhas = o.ImprimeEmDuasLinhas();

    // The description cut or padded to the width that first fills the memo less 40 pixels.
    auto ajustar = [&](const std::function<QString(const QString&)>& montar) {
        // The 40 pixels held back absorb the overshoot of the search below, which stops at the
        // first line that reaches this width and not at the last one below it.
        const double disponivel = larguraMemo - 40;
        // A memo of 40 pixels or less leaves no room, and the row then gets an empty first line.
        if (disponivel <= 0) return QString();
        const QString desc = p.xProd.trimmed();
        QString linha;
        // Lengthens the description one character at a time until the whole line is wide enough.
        // At 5 pixels per character and 240 available, a prefix of 18 characters stops at k = 30,
        // since 48 characters make 240 pixels. At least 10 characters of description are kept,
        // even if the line is already too wide, and the upper bound ends the loop when the
        // measured width never gets there.
        for (int k = 10; k < 1000; ++k) {
            linha = montar(PadRight(desc, k));
            if (RLFontes::Largura(f, linha) >= disponivel) break;
        }
        return linha;
    };

    // Quantity, price and total follow the description inside the measured line, so padding a
    // short description pushes them towards the right edge and cutting a long one keeps them on
    // the line.
    if (umaLinha) {
        t.linha1 = ajustar([&](const QString& desc) {
            return num + u' ' + codigo + u' ' + desc + u' ' + qtd + u' ' + un + QStringLiteral(" X ") + preco + u' ' +
                   total;
        });
        return t;
    }
    if (duasLinhas)
        t.linha1 = ajustar([&](const QString& desc) { return num + u' ' + codigo + u' ' + desc; });
    else {
        // In the free format the description is not cut; the memo wraps it. The additional product
        // information is appended only here, with no separator of its own, so any break or space
        // has to come from ManterinfAdProd.
        t.linha1 = num + u' ' + codigo + u' ' + p.xProd.trimmed();
        const QString adicional = o.ManterinfAdProd(n, item);
        if (!adicional.trimmed().isEmpty()) t.linha1 += adicional;
    }
    t.total = total;
    // The 6 pixels of slack are the same as in the rlbDetItem band, which reserves this width for
    // the total. Change both together or linha2 will run into the amount.
    const double larguraTotal = RLFontes::Largura(f, total) + 6;
    // Spreads the pieces between the bars over the space left of the total. For a memo of 280 and
    // a total column of 40, the text is fitted to 230 while its label is 240 wide.
    t.linha2 = TDFeReportFortes::EspacejarTextoGrafico(QStringLiteral("| ") + qtd + u'|' + un + QStringLiteral(" X ") +
                                                           preco + u'|',
                                                       larguraMemo - larguraTotal - 10, f);
    return t;
}

// Registers the bands of the sale receipt in the order they appear on paper. Each callback fills
// its band and returns true, or returns false when the note or the options give it nothing to
// print.
void TFiscNFeDANFCeFortesFr::montarVenda()
{
    TRLRelatorio& r = rlVenda;
    auto banda = [&r](const QString& nome, std::function<bool(TRLBanda&)> antes) -> TRLBanda& {
        return Banda(r, TRLTipoBanda::Detalhe, nome, std::move(antes));
    };
    // These locals no longer exist when the callbacks run, so the lambdas copy what they need.
    // Capturing them by reference would leave dangling references.
    const TRLFonte f9 = Fonte(9), f9n = Fonte(9, true), f8 = Fonte(8), f8n = Fonte(8, true);
    // Exactly one of two arrangements prints: rlbConsumidor and rlbQRCode stacked, or rlbQRLateral
    // with the code beside the text. The bands of the arrangement not chosen return false.
    const bool lateral = o.ImprimeQRCodeLateral;
    // Resolved once here and copied into both QR bands, so the service is not asked again for each
    // band.
    const QString qr = qrCode();

    banda(QStringLiteral("rlbDadosCliche"), [this](TRLBanda& b) {
        cabecalhoEmitente(b, false);
        return true;
    });
    banda(QStringLiteral("rlbMsgDANFe"), [this, f8n](TRLBanda& b) {
        b.Limpar();
        b.Altura = Memo(b, QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), 0, 1,
                        largura(rlVenda), f8n, Qt::AlignHCenter)
                       .Base() +
                   3;
        return true;
    });
    banda(QStringLiteral("rlbMsgContingencia"), [this, f9n](TRLBanda& b) {
        b.Limpar();
        const bool homologacao = n.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao;
        // A normally issued note in the production environment has nothing to announce, and the
        // grey box is left out.
        if (n.Ide.tpEmis == TFiscTipoEmissao::teNormal && !homologacao) return false;
        QStringList l;
        // These two lines come back further down through mensagensFiscais, so a test receipt shows
        // the warning near its top and again near its end.
        if (homologacao)
            l << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
        l << mensagensContingencia();
        // Reached with an empty list by a contingency note in production that has since received
        // its protocol.
        if (l.isEmpty()) return false;
        b.Fundo = QColor(215, 215, 215);
        b.Altura = Memo(b, l.join(u'\n'), 0, 2, largura(rlVenda), f9n, Qt::AlignHCenter).Base() + 2;
        return true;
    });
    banda(QStringLiteral("rlbLegenda"), [this, f8n](TRLBanda& b) {
        b.Limpar();
        // The column titles make sense only above item rows, so they disappear together with them.
        if (m_resumido) return false;
        const double W = largura(rlVenda);
        Rotulo(b,
               TDFeReportFortes::EspacejarTextoGrafico(QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"),
                                                       W - 10, f8n),
               0, 1, W, f8n);
        Linha(b, 0, 14, W);
        b.Altura = 16;
        return true;
    });

    // Items.
    TRLSubRelatorio& itens = r.AdicionarSubRelatorio(QStringLiteral("rlsbDetItem"));
    // Records are counted from 1 while FNumItem counts from 0. With 3 items, k = 1 sets FNumItem
    // to 0 and k = 4 ends the list. The item bands below read FNumItem, so it must be set here
    // before they are filled. A summarised receipt ends at the first record.
    itens.DataRecord = [this](int k) {
        if (m_resumido || k > n.Det.Count()) return false;
        FNumItem = k - 1;
        return true;
    };
    Banda(itens, QStringLiteral("rlbDetItem"), [this](TRLBanda& b) {
        // The same band object serves every item, so the labels of the previous item must go
        // before the new ones are added.
        b.Limpar();
        const double W = largura(rlVenda);
        const TextoItem t = MontarItem(FNumItem, W);
        const TRLMemo& m1 = Memo(b, t.linha1, 0, 0, W, o.FonteLinhaItem);
        double y = m1.Base();
        // In the one-line format linha1 already contains the total. The other formats need a
        // second line, with linha2 at the left and the total in its own column at the right,
        // starting below however many lines the description took.
        if (!o.ImprimeEmUmaLinha()) {
            const double wt = RLFontes::Largura(o.FonteLinhaItem, t.total) + 6;
            Rotulo(b, t.linha2, 0, y, W - wt, o.FonteLinhaItem);
            y = Rotulo(b, t.total, W - wt, y, wt, o.FonteLinhaItem, Qt::AlignRight).Base();
        }
        b.Altura = y + 1;
        return true;
    });

    // The per-item adjustments; the net value prints once, on the item's last adjustment row.
    auto ajuste = [this](TRLBanda& b, const QString& rotulo, const QString& valor, bool liquido, int partes) {
        b.Limpar();
        const double W = largura(rlVenda);
        const TRLFonte& f = o.FonteLinhaItem;
        Rotulo(b, rotulo, W * 0.3, 0, W * 0.4, f);
        Rotulo(b, valor, 0, 0, W, f, Qt::AlignRight);
        b.Altura = 12;
        // The net value takes a second line of 12 pixels, which doubles the band. The partes flags
        // tell the calculation which adjustments to include.
        if (liquido) {
            Rotulo(b, QStringLiteral("Valor Líquido"), W * 0.3, 12, W * 0.4, f);
            Rotulo(b, FormatFloatBr(o.CalcularValorLiquidoItem(n, FNumItem, partes)), 0, 12, W, f, Qt::AlignRight);
            b.Altura = 24;
        }
        return true;
    };
    // Discount is the first of up to three adjustment rows. It carries the net value only if no
    // freight, insurance or other charge follows. With a discount of 5 and other charges of 3,
    // this row shows just the discount and the net value waits for rlbOutroItem.
    Banda(itens, QStringLiteral("rlbDescItem"), [this, ajuste](TRLBanda& b) {
        const Currency v = o.CalcularValorDescontoItem(n, FNumItem);
        if (!o.ImprimeDescAcrescItem || m_resumido || !(v > Currency())) return false;
        const TProd& p = n.Det[FNumItem].Prod;
        return ajuste(b, QStringLiteral("Desconto"), FormatFloatBr(v, QStringLiteral("-,0.00")),
                      !((p.vFrete + p.vSeg + p.vOutro) > Currency()), TFiscDFeDANFeReport::pvDesconto);
    });

    // Freight looks only at what may still follow it, insurance and other charges. The discount
    // row has already been printed, so the discount is included in the net value here.
    Banda(itens, QStringLiteral("rlbFreteItem"), [this, ajuste](TRLBanda& b) {
        const TProd& p = n.Det[FNumItem].Prod;
        if (!o.ImprimeDescAcrescItem || m_resumido || !(p.vFrete > Currency())) return false;
        return ajuste(b, QStringLiteral("Frete"), FormatFloatBr(p.vFrete, QStringLiteral("+,0.00")),
                      !((p.vSeg + p.vOutro) > Currency()),
                      TFiscDFeDANFeReport::pvFreteSeguro | TFiscDFeDANFeReport::pvDesconto);
    });

    // Insurance and other charges are added into one row. Nothing can follow it, so it closes with
    // the net value whenever it prints.
    Banda(itens, QStringLiteral("rlbOutroItem"), [this, ajuste](TRLBanda& b) {
        const TProd& p = n.Det[FNumItem].Prod;
        const Currency s = p.vSeg + p.vOutro;
        if (!o.ImprimeDescAcrescItem || m_resumido || !(s > Currency())) return false;
        return ajuste(b, QStringLiteral("Acréscimo"), FormatFloatBr(s, QStringLiteral("+,0.00")), true,
                      TFiscDFeDANFeReport::pvTodas);
    });

    // A small spacer that prints once, after the last item, to separate the list from the totals.
    Banda(itens, QStringLiteral("rlbGap"), [this](TRLBanda& b) {
        b.Altura = 2;
        return FNumItem == n.Det.Count() - 1;
    });

    // Totals and payments.
    const TICMSTot& t = n.Total.ICMSTot;
    banda(QStringLiteral("rlbTotal"), [this](TRLBanda& b) {
        b.Limpar();
        const double W = largura(rlVenda);
        const TRLFonte f = Fonte(10, true);
        // Counts the item rows of the note, not the sum of their quantities: one row with quantity
        // 5 shows as 1.
        linhaValor(b, 2, W, QStringLiteral("QTD. TOTAL DE ITENS"), Poem_Zeros(n.Det.Count(), 3), f);
        linhaValor(b, 16, W, QStringLiteral("VALOR TOTAL R$"),
                   FormatFloatBr(n.Total.ICMSTot.vProd + n.Total.ISSQNtot.vServ), f);
        b.Altura = 31;
        return true;
    });
    // Shared filler for single-line rows of totals and payments. It clears the band, writes
    // caption and value, and takes the height from the font, so a line height of 13.2 gives 14 + 1
    // = 15.
    auto linhaTotal = [this](TRLBanda& b, const QString& rotulo, const QString& valor, const TRLFonte& f) {
        b.Limpar();
        linhaValor(b, 0, largura(rlVenda), rotulo, valor, f);
        b.Altura = std::ceil(RLFontes::AlturaLinha(f)) + 1;
        return true;
    };
    banda(QStringLiteral("rlbTotalDesconto"), [this, linhaTotal, f9](TRLBanda& b) {
        const Currency v = o.CalcularValorDescontoTotal(n);
        if (!(v > Currency())) return false;
        return linhaTotal(b, QStringLiteral("Descontos R$"), u'-' + FormatFloatBr(v), f9);
    });
    banda(QStringLiteral("rlbTotalFrete"), [t, linhaTotal, f9](TRLBanda& b) {
        if (!(t.vFrete > Currency())) return false;
        return linhaTotal(b, QStringLiteral("Frete R$"), u'+' + FormatFloatBr(t.vFrete), f9);
    });
    banda(QStringLiteral("rlbTotalAcrescimo"), [t, linhaTotal, f9](TRLBanda& b) {
        if (!((t.vSeg + t.vOutro) > Currency())) return false;
        return linhaTotal(b, QStringLiteral("Acréscimos R$"), u'+' + FormatFloatBr(t.vSeg + t.vOutro), f9);
    });
    // Appears only when a charge or a discount makes the amount due differ from the total printed
    // above. The amount is vNF as stored in the note, not a sum of the printed rows.
    banda(QStringLiteral("rlbTotalAPagar"), [t, linhaTotal](TRLBanda& b) {
        if (!((t.vFrete + t.vSeg + t.vOutro) > Currency()) && !(t.vDesc > Currency())) return false;
        return linhaTotal(b, QStringLiteral("VALOR A PAGAR R$"), FormatFloatBr(t.vNF), Fonte(10, true));
    });
    banda(QStringLiteral("rlbPagamentoTitulo"), [this, f9n](TRLBanda& b) {
        b.Limpar();
        linhaValor(b, 3, largura(rlVenda), QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"), f9n);
        b.Altura = 16;
        return true;
    });
    TRLSubRelatorio& pagamentos = r.AdicionarSubRelatorio(QStringLiteral("rlsbPagamentos"));
    // As with the items, records count from 1 and the index from 0. The index is set before the
    // range test, so it points past the end only when false is returned and no payment band reads
    // it.
    pagamentos.DataRecord = [this](int k) {
        FNumPagto = k - 1;
        return k <= n.pag.Count();
    };
    Banda(pagamentos, QStringLiteral("rlbPagamento"), [this, linhaTotal, f9](TRLBanda& b) {
        const TpagCollectionItem& p = n.pag[FNumPagto];
        return linhaTotal(b, o.ManterDescricaoPagamentos(p).trimmed(), FormatFloatBr(p.vPag), f9);
    });

    banda(QStringLiteral("rlbTroco"), [this, linhaTotal, f9](TRLBanda& b) {
        // The change recorded in the note has priority; the value set on the printer fills in when
        // the note has zero.
        const Currency troco = n.pag.vTroco.isZero() ? o.vTroco : n.pag.vTroco;
        if (!(troco > Currency())) return false;
        return linhaTotal(b, QStringLiteral("Troco R$"), FormatFloatBr(troco), f9);
    });

    // Key, consumer and QR code.
    banda(QStringLiteral("rlbChaveDeAcesso"), [this, f9n, f8](TRLBanda& b) {
        b.Limpar();
        const double W = largura(rlVenda);
        Linha(b, 0, 2, W);
        double y = Rotulo(b, QStringLiteral("Consulte pela Chave de Acesso em"), 0, 5, W, f9n, Qt::AlignHCenter).Base();
        y = linhaQueCabe(b, urlConsulta(), y, W);
        // A normally issued note without a status code has had no answer yet, and a red warning
        // takes the place of the access key. A contingency note keeps its key, because its receipt
        // is handed over before the transmission.
        const bool naoEnviada = n.Ide.tpEmis == TFiscTipoEmissao::teNormal && n.procNFe.cStat == 0;
        TRLFonte fc = naoEnviada ? Fonte(9, true) : f8;
        if (naoEnviada) fc.Cor = Qt::red;
        y = Rotulo(b,
                   naoEnviada ? QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")
                              : FiscDFeUtil::FormatarChaveAcesso(FiscDFeUtil::RemoverLiteralChave(n.infNFe.ID)),
                   0, y + 1, W, fc, Qt::AlignHCenter)
                .Base();
        b.Altura = y + 3;
        return true;
    });
    const QString via = textoVia();
    banda(QStringLiteral("rlbConsumidor"), [this, lateral, via, f9n, f9, f8](TRLBanda& b) {
        b.Limpar();
        if (lateral) return false;
        const double W = largura(rlVenda);
        Linha(b, 0, 1, W);
        double y = Memo(b, identificacao(), 0, 3, W, f9n, Qt::AlignHCenter).Base();
        // The name is printed only next to an identification. Without one, identificacao has
        // already called the consumer unidentified and a name would contradict that.
        if (!n.Dest.idEstrangeiro.trimmed().isEmpty() || !n.Dest.CNPJCPF.trimmed().isEmpty())
            if (!n.Dest.xNome.trimmed().isEmpty())
                y = Memo(b, n.Dest.xNome.trimmed(), 0, y, W, f9, Qt::AlignHCenter).Base();
        const QString endereco = enderecoConsumidor();
        if (!endereco.isEmpty()) y = Memo(b, endereco, 0, y, W, f8, Qt::AlignHCenter).Base();
        y = Memo(b,
                 QStringLiteral("NFC-e nº ") + numero() + u' ' + QStringLiteral("Série ") + Poem_Zeros(n.Ide.serie, 3) +
                     u' ' + FormatDateTimeBr(n.Ide.dEmi) + via,
                 0, y + 2, W, f9n, Qt::AlignHCenter)
                .Base();
        if (!n.procNFe.nProt.trimmed().isEmpty()) {
            y = Memo(b, QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt.trimmed(), 0, y, W, f8,
                     Qt::AlignHCenter)
                    .Base();
            if (n.procNFe.dhRecbto.isValid())
                y = Memo(b, QStringLiteral("Data de Autorização ") + FormatDateTimeBr(n.procNFe.dhRecbto), 0, y, W, f8,
                         Qt::AlignHCenter)
                        .Base();
        }
        const QStringList cont = mensagensContingencia();
        // The contingency warning is repeated here beside the number and date, in addition to the
        // grey box near the top.
        if (!cont.isEmpty()) y = Memo(b, cont.join(u'\n'), 0, y, W, f9n, Qt::AlignHCenter).Base();
        b.Altura = y + 2;
        return true;
    });
    banda(QStringLiteral("rlbMensagemFiscal"), [this, lateral, f9n, f8](TRLBanda& b) {
        b.Limpar();
        const double W = largura(rlVenda);
        double y = 0;
        if (o.Cancelada) y = Rotulo(b, QStringLiteral("NFC-e CANCELADA"), 0, 1, W, f9n, Qt::AlignHCenter).Base();
        // In the side arrangement these messages belong to rlbQRLateral, so the list is left empty
        // to avoid printing them twice. The cancelled notice stays in this band in both
        // arrangements.
        const QStringList fiscais = lateral ? QStringList() : mensagensFiscais();
        if (!fiscais.isEmpty()) y = Memo(b, fiscais.join(u'\n'), 0, y + 1, W, f8, Qt::AlignHCenter).Base();
        // y is still 0 only when neither text was added, and the band is then dropped.
        if (y <= 0) return false;
        b.Altura = y + 2;
        return true;
    });
    banda(QStringLiteral("rlbQRCode"), [this, lateral, qr](TRLBanda& b) {
        b.Limpar();
        if (lateral || qr.isEmpty()) return false;
        TRLQRCode& q = b.Adicionar<TRLQRCode>(QStringLiteral("imgQRCode"));
        q.Dados = qr;
        q.DefinirGeometria(0, 2, largura(rlVenda), 137);
        // The code starts at 2 and is 137 high, so it ends at 139; 141 leaves the same 2 pixels
        // below it.
        b.Altura = 141;
        return true;
    });
    banda(QStringLiteral("rlbQRLateral"), [this, lateral, qr, via](TRLBanda& b) {
        b.Limpar();
        if (!lateral) return false;
        const double W = largura(rlVenda);
        const TRLFonte f = Fonte(8), fn = Fonte(8, true);
        if (!qr.isEmpty()) {
            TRLQRCode& q = b.Adicionar<TRLQRCode>(QStringLiteral("imgQRCodeLateral"));
            q.Dados = qr;
            q.DefinirGeometria(0, 2, 144, 120);
        }
        // The code occupies 144 pixels and the text column starts 2 pixels to its right. The
        // column keeps this position when there is no code to draw.
        const double x = 146, w = W - x;
        double y = 2;
        y = Memo(b, identificacao(), x, y, w, fn).Base();
        if ((!n.Dest.idEstrangeiro.trimmed().isEmpty() || !n.Dest.CNPJCPF.trimmed().isEmpty()) &&
            !n.Dest.xNome.trimmed().isEmpty())
            y = Memo(b, n.Dest.xNome.trimmed(), x, y, w, f).Base();
        const QString endereco = enderecoConsumidor();
        if (!endereco.isEmpty()) y = Memo(b, endereco, x, y, w, f).Base();
        QStringList numeroBloco{QStringLiteral("NFC-e nº ") + numero() + u' ',
                                QStringLiteral("Série ") + Poem_Zeros(n.Ide.serie, 3) + u' ',
                                FormatDateTimeBr(n.Ide.dEmi)};
        // Here the copy name gets its own line, so the leading space from textoVia is removed and
        // an empty text adds no blank line.
        if (!via.trimmed().isEmpty()) numeroBloco << via.trimmed();
        y = Memo(b, numeroBloco.join(u'\n'), x, y + 2, w, fn).Base();
        if (!n.procNFe.nProt.trimmed().isEmpty()) {
            y = Memo(b, QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt.trimmed(), x, y + 2, w, f)
                    .Base();
            if (n.procNFe.dhRecbto.isValid())
                y = Memo(b, QStringLiteral("Data de Autorização ") + FormatDateTimeBr(n.procNFe.dhRecbto), x, y, w, f)
                        .Base();
        }
        const QStringList cont = mensagensContingencia();
        if (!cont.isEmpty()) y = Memo(b, cont.join(u'\n'), x, y + 2, w, fn).Base();
        const QStringList fiscais = mensagensFiscais();
        if (!fiscais.isEmpty()) y = Memo(b, fiscais.join(u'\n'), x, y + 2, w, f).Base();
        // 124 is the 120 of the code plus 2 pixels above and below; short text must not make the
        // band lower than the image.
        b.Altura = std::max(124.0, y + 2);
        return true;
    });
    banda(QStringLiteral("rlbRodape"), [this](TRLBanda& b) {
        b.Limpar();
        const double W = largura(rlVenda);
        const TRLFonte f = Fonte(8);
        const QString marca = o.CaractereQuebraDeLinha();
        QStringList obs;
        // The option governs only the obsCont fields. The free text in infCpl is printed whenever
        // it is filled.
        if (o.ImprimeInfContr)
            for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i)
                obs << quebrasDe(n.InfAdic.obsCont[i].xCampo + QStringLiteral(": ") + n.InfAdic.obsCont[i].xTexto,
                                 marca);
        if (!n.InfAdic.infCpl.isEmpty()) obs << quebrasDe(n.InfAdic.infCpl, marca);
        const TEntrega& en = n.Entrega;
        // The street decides whether there is a delivery block at all; a delivery record without
        // one is not printed, even if it has a name.
        if (!en.xLgr.trimmed().isEmpty()) {
            obs << QStringLiteral("INFORMAÇÕES SOBRE A ENTREGA");
            if (!en.xNome.trimmed().isEmpty()) obs << en.xNome.trimmed();
            const QString e = QStringList{en.xLgr.trimmed(),    en.nro.trimmed(),  en.xCpl.trimmed(),
                                          en.xBairro.trimmed(), en.xMun.trimmed(), en.UF.trimmed()}
                                  .join(u' ')
                                  .trimmed();
            if (!e.isEmpty()) obs << e;
        }
        double y = 2;
        if (!obs.isEmpty()) y = Memo(b, obs.join(u'\n'), 0, y, W, f).Base() + 2;
        QString tributos;
        const Currency soma = o.vTribFed + o.vTribEst + o.vTribMun;
        if (o.ImprimeTributos != trbNenhum) {
            // The split by government level uses the three values set on the printer: 10 federal,
            // 5 state and 0 municipal print a total of 15. If they add up to nothing, the receipt
            // falls back to the total stored in the note, and with that at zero too no tax line
            // appears.
            if (o.ImprimeTributos == trbSeparadamente && soma > Currency())
                tributos = QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 "
                                          "Estadual R$ %3 Municipal R$ %4")
                               .arg(FormatFloatBr(soma), FormatFloatBr(o.vTribFed), FormatFloatBr(o.vTribEst),
                                    FormatFloatBr(o.vTribMun));
            else if (n.Total.ICMSTot.vTotTrib > Currency())
                tributos = QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1")
                               .arg(FormatFloatBr(n.Total.ICMSTot.vTotTrib));
        }
        if (!tributos.isEmpty()) y = Memo(b, tributos, 0, y, W, f, Qt::AlignHCenter).Base() + 2;
        TRLFonte fs = Fonte(7, true);
        fs.Italico = true;
        const QString sistema = o.Sistema.isEmpty() ? kCreditoPadrao : o.Sistema + QString(8, u' ');
        y = Rotulo(b, sistema, 0, y, W, fs, Qt::AlignRight).Base();
        // EspacoFinal adds blank paper after the last line. With y at 50, a value of 30 gives 80,
        // while a negative value counts as 0 so that the band can't cut into its own text.
        b.Altura = y + std::max(0, o.EspacoFinal);
        return true;
    });
}

// Registers the bands of the cancelled document, which has no items, totals or payments. Nothing
// here looks at m_resumido, so full and summarised requests give the same result.
void TFiscNFeDANFCeFortesFr::montarCancelamento()
{
    TRLRelatorio& r = rlCancelamento;
    auto banda = [&r](const QString& nome, std::function<bool(TRLBanda&)> antes) -> TRLBanda& {
        return Banda(r, TRLTipoBanda::Detalhe, nome, std::move(antes));
    };
    const TRLFonte f9 = Fonte(9), f9n = Fonte(9, true), f8 = Fonte(8);
    banda(QStringLiteral("rlbCabecalhoCanc"), [this, f9, f9n](TRLBanda& b) {
        cabecalhoEmitente(b, true);
        const double W = largura(rlCancelamento);
        // cabecalhoEmitente has cleared the band and set its height, so the title lines continue
        // from there. Clearing again at this point would lose the issuer block.
        double y = b.Altura;
        Linha(b, 0, y, W);
        y = Rotulo(b, QStringLiteral("DANFE NFC-e - Documento Auxiliar"), 0, y + 3, W, f9, Qt::AlignHCenter).Base();
        y = Rotulo(b, QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"), 0, y, W, f9, Qt::AlignHCenter)
                .Base();
        y = Rotulo(b, QStringLiteral("DOCUMENTO CANCELADO"), 0, y, W, f9n, Qt::AlignHCenter).Base();
        b.Altura = y + 3;
        return true;
    });
    banda(QStringLiteral("rlbMensagemContribuinteCanc"), [this, f8](TRLBanda& b) {
        b.Limpar();
        if (n.InfAdic.infCpl.isEmpty()) return false;
        const double W = largura(rlCancelamento);
        Linha(b, 0, 1, W);
        double y = Rotulo(b, QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), 0, 3, W, Fonte(8, true),
                          Qt::AlignHCenter)
                       .Base();
        y = Memo(b, quebrasDe(n.InfAdic.infCpl, o.CaractereQuebraDeLinha()), 0, y, W, f8).Base();
        b.Altura = y + 2;
        return true;
    });
    banda(QStringLiteral("rlbConsumidorCanc"), [this, f8, f9n](TRLBanda& b) {
        b.Limpar();
        const double W = largura(rlCancelamento);
        Linha(b, 0, 1, W);
        double y = Rotulo(b, QStringLiteral("CONSUMIDOR"), 0, 3, W, f9n, Qt::AlignHCenter).Base();
        const TDest& d = n.Dest;
        QString id;
        const QString doc = d.CNPJCPF.trimmed();
        // The text differs from identificacao in that the name is part of it: on the same line
        // after a foreign id, on a new line after a CPF or CNPJ.
        if (!d.idEstrangeiro.trimmed().isEmpty())
            id = QStringLiteral("CONSUMIDOR ID Estrangeiro: ") + d.idEstrangeiro.trimmed() + u' ' + d.xNome;
        else if (doc.isEmpty())
            id = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        else
            id = (doc.size() < 12 ? QStringLiteral("CONSUMIDOR CPF: ") + FiscMascaras::FormatarCPF(doc)
                                  : QStringLiteral("CONSUMIDOR CNPJ: ") + FiscMascaras::FormatarCNPJ(doc)) +
                 QStringLiteral("\n ") + d.xNome;
        y = Memo(b, id, 0, y, W, f8, Qt::AlignHCenter).Base();
        const QString endereco = enderecoConsumidor();
        if (!endereco.isEmpty()) y = Memo(b, endereco, 0, y, W, f8, Qt::AlignHCenter).Base();
        b.Altura = y + 2;
        return true;
    });
    banda(QStringLiteral("rlbMensagemFiscalCanc"), [this, f8, f9n](TRLBanda& b) {
        b.Limpar();
        const double W = largura(rlCancelamento);
        Linha(b, 0, 1, W);
        double y = 3;
        // One warning at most: the test environment takes precedence over contingency. Unlike
        // mensagensContingencia, this test ignores the protocol, so an authorised contingency note
        // still shows how it was issued.
        if (n.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao)
            y = Memo(b, QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), 0, y, W, f9n,
                     Qt::AlignHCenter)
                    .Base();
        else if (n.Ide.tpEmis != TFiscTipoEmissao::teNormal)
            y = Memo(b, QStringLiteral("EMITIDA EM CONTINGÊNCIA"), 0, y, W, f9n, Qt::AlignHCenter).Base();
        y = Rotulo(b,
                   QStringLiteral("Número ") + numero() + QStringLiteral(" - ") + QStringLiteral("Série ") +
                       Poem_Zeros(n.Ide.serie, 3),
                   0, y, W, f8, Qt::AlignHCenter)
                .Base();
        // The copy is named here whether or not there is a protocol, and the issuer's own copy is
        // called "Estabelecimento" where the sale layout says "Empresa".
        y = Rotulo(b,
                   QStringLiteral("Emissão ") + FormatDateTimeBr(n.Ide.dEmi) + QStringLiteral(" - ") +
                       QStringLiteral("Via ") +
                       (o.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Estabelecimento")),
                   0, y, W, f8, Qt::AlignHCenter)
                .Base();
        Linha(b, 0, y + 2, W);
        y = linhaQueCabe(b, QStringLiteral("Consulte pela Chave de Acesso em ") + urlConsulta(), y + 4, W);
        y = Rotulo(b, QStringLiteral("CHAVE DE ACESSO"), 0, y, W, Fonte(8, true), Qt::AlignHCenter).Base();
        // Only the status code counts here. A contingency note without an answer therefore shows
        // the red warning in this layout, while the sale layout prints its key.
        const bool naoEnviada = n.procNFe.cStat == 0;
        TRLFonte fc = naoEnviada ? Fonte(9, true) : f8;
        if (naoEnviada) fc.Cor = Qt::red;
        y = Rotulo(b,
                   naoEnviada ? QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")
                              : FiscDFeUtil::FormatarChaveAcesso(FiscDFeUtil::RemoverLiteralChave(n.infNFe.ID)),
                   0, y, W, fc, Qt::AlignHCenter)
                .Base();
        if (o.Cancelada) y = Rotulo(b, QStringLiteral("NFC-e CANCELADA"), 0, y + 1, W, f9n, Qt::AlignHCenter).Base();
        if (!n.procNFe.xMsg.trimmed().isEmpty()) y = Memo(b, n.procNFe.xMsg, 0, y, W, f8, Qt::AlignHCenter).Base();
        b.Altura = y + 2;
        return true;
    });
    const QString qr = qrCode();
    banda(QStringLiteral("rlbRodapeCanc"), [this, qr, f8](TRLBanda& b) {
        b.Limpar();
        const double W = largura(rlCancelamento);
        Linha(b, 0, 1, W);
        double y = Rotulo(b, QStringLiteral("Consulta via leitor de QR Code"), 0, 3, W, f8, Qt::AlignHCenter).Base();
        // Without a code the protocol line moves up directly below the heading.
        if (!qr.isEmpty()) {
            TRLQRCode& q = b.Adicionar<TRLQRCode>(QStringLiteral("imgQRCodeCanc"));
            q.Dados = qr;
            q.DefinirGeometria(0, y + 2, W, 137);
            y = q.Base() + 2;
        }
        QString protocolo = QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt + u' ';
        if (n.procNFe.dhRecbto.isValid()) protocolo += FormatDateTimeBr(n.procNFe.dhRecbto);
        y = Rotulo(b, protocolo, 0, y, W, f8, Qt::AlignHCenter).Base();
        TRLFonte fs = Fonte(7, true);
        fs.Italico = true;
        y = Rotulo(b, o.Sistema.isEmpty() ? kCreditoPadrao : o.Sistema, 0, y + 2, W, fs, Qt::AlignRight).Base();
        b.Altura = y + std::max(0, o.EspacoFinal);
        return true;
    });
}

// --------------------------------------------------------------------------------- the printer

TFiscNFeDANFCeFortes::TFiscNFeDANFCeFortes()
{
    // Marks this printer as the NFC-e variant for code that distinguishes layouts by TipoDANFE.
    TipoDANFE = TFiscTipoImpressao::tiNFCe;
}

// A document name set by the caller wins and is used unchanged, without the cancelled suffix.
// Otherwise the access key, stripped of its literal prefix, gives names such as KEY-nfe.xml and
// KEY-cancelado-nfe.xml.
QString TFiscNFeDANFCeFortes::TituloTrabalho(const TNFe& nfe, bool cancelado) const
{
    if (!NomeDocumento().isEmpty()) return NomeDocumento();
    return FiscDFeUtil::RemoverLiteralChave(nfe.infNFe.ID) + (cancelado ? QStringLiteral("-cancelado") : QString()) +
           QStringLiteral("-nfe.xml");
}

// Derives the PDF path from the job title: KEY-nfe.xml becomes KEY-nfe.pdf. Only what follows the
// last dot is dropped, so a caller's name "venda 1.5" ends up as "venda 1.pdf".
QString TFiscNFeDANFCeFortes::ArquivoPDFNota(const TNFe& nfe, bool cancelado) const
{
    QString nome = TituloTrabalho(nfe, cancelado);
    nome.replace(u'\\', u'/');
    // A name without a folder goes to PathPDF, which must end in a separator because none is added
    // here.
    if (!nome.contains(u'/')) nome = PathPDF() + nome;
    const QFileInfo fi(nome);
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".pdf");
}

// Lays out the note and returns the pages without sending them anywhere. The form is a local
// object, so the layout has to be completed before the return; the document is handed back by
// value.
TRLDocumento TFiscNFeDANFCeFortes::Preparar(const TNFe& nfe, bool cancelado, bool resumido)
{
    TFiscNFeDANFCeFortesFr f(*this, nfe, resumido);
    TRLRelatorio& r = cancelado ? f.rlCancelamento : f.rlVenda;
    TDFeReportFortes::AjustarReport(r, *this);
    r.Titulo = TituloTrabalho(nfe, cancelado);
    return r.Preparar();
}

// Common path of the print and export methods: layout first, then one destination chosen by
// filtro. A stream is used only for HTML and PDF; m_arquivoPDF is updated only when a file is
// written.
void TFiscNFeDANFCeFortes::imprimirInterno(const TNFe& nfe, bool cancelado, bool resumido, QIODevice* stream,
                                           TFiscNFeDANFCeFiltro filtro)
{
    TFiscNFeDANFCeFortesFr f(*this, nfe, resumido);
    f.Filtro = filtro;
    TRLRelatorio& r = cancelado ? f.rlCancelamento : f.rlVenda;
    TDFeReportFortes::AjustarReport(r, *this);
    // The cancelado argument alone selects the layout. A note printed as a sale with Cancelada set
    // keeps the sale layout but still gets the cancelled suffix in its title and file name.
    const bool marcada = cancelado || Cancelada;
    const QString titulo = TituloTrabalho(nfe, marcada);
    r.Titulo = titulo;
    const TRLDocumento documento = r.Preparar();
    if (filtro == TFiscNFeDANFCeFiltro::fiNenhum) {
        TRLOpcoesImpressao opcoes = r.Opcoes;
        opcoes.TituloVisualizacao = titulo;
        if (MostraPreview) {
            // The preview receives a PDF filter with file name and title already filled in;
            // nothing is exported at this point.
            TRLFiltroPDF pdf;
            pdf.FileName = ArquivoPDFNota(nfe, marcada);
            pdf.Info.Titulo = titulo;
            TRLDestino::Atual().Visualizar(documento, opcoes, &pdf);
        } else {
            TRLDestino::Atual().Imprimir(documento, opcoes);
        }
        return;
    }
    if (filtro == TFiscNFeDANFCeFiltro::fiHTML) {
        TRLFiltroHTML html;
        html.Titulo = titulo;
        html.ShowProgress = MostraStatus;
        if (stream) {
            html.Exportar(documento, *stream);
            return;
        }
        QString arquivo = ArquivoPDFNota(nfe, marcada);
        // ArquivoPDFNota ends in ".pdf", so dropping four characters leaves the bare name for the
        // new extension.
        arquivo.chop(4);
        arquivo += QStringLiteral(".html");
        // This filter exports nothing. It serves to pass the HTML name through the same adjustment
        // that PDF files get, and the resulting name is read back from it.
        TRLFiltroPDF verificacao;
        TDFeReportFortes::AjustarFiltroPDF(verificacao, *this, arquivo);
        html.FileName = verificacao.FileName;
        html.Exportar(documento);
        // Despite its name, the member also records the path of an HTML export.
        m_arquivoPDF = html.FileName;
        return;
    }
    // Anything that is neither fiNenhum nor fiHTML ends up here and is written as PDF.
    TRLFiltroPDF pdf;
    pdf.Info.Titulo = titulo;
    pdf.ShowProgress = MostraStatus;
    if (stream) {
        pdf.Exportar(documento, *stream);
        return;
    }
    TDFeReportFortes::AjustarFiltroPDF(pdf, *this, ArquivoPDFNota(nfe, marcada));
    pdf.Exportar(documento);
    // Taken from the filter after the export, since AjustarFiltroPDF may have changed the proposed
    // name.
    m_arquivoPDF = pdf.FileName;
}

void TFiscNFeDANFCeFortes::Imprimir(const TNFe& nfe, bool resumido, TFiscNFeDANFCeFiltro filtro, QIODevice* stream)
{
    imprimirInterno(nfe, false, resumido, stream, filtro);
}

void TFiscNFeDANFCeFortes::ImprimirCancelado(const TNFe& nfe, bool resumido, TFiscNFeDANFCeFiltro filtro,
                                             QIODevice* stream)
{
    imprimirInterno(nfe, true, resumido, stream, filtro);
}

void TFiscNFeDANFCeFortes::ImprimirDANFE(const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), false, TFiscNFeDANFCeFiltro::fiNenhum);
}

void TFiscNFeDANFCeFortes::ImprimirDANFEResumido(const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFiltro::fiNenhum);
}

// Exports the given note, or every note loaded in the service when nfe is null. The recorded path
// is cleared first, so a failure on the first note does not leave the file of an earlier run;
// after several notes it holds the last one written.
void TFiscNFeDANFCeFortes::pdfDasNotas(const TNFe* nfe, bool resumido, bool cancelado)
{
    m_arquivoPDF.clear();
    if (nfe) {
        imprimirInterno(*nfe, cancelado, resumido, nullptr, TFiscNFeDANFCeFiltro::fiPDF);
        return;
    }
    const TFiscNFeServicoImpressao* m = FiscNFe();
    if (!m) throw EFiscDANFeException(QStringLiteral("Componente FiscNFe não atribuído"));
    // Resets the running index to 0 when the function is left, also when an export throws halfway
    // through the loop.
    struct Volta
    {
        int& indice;
        ~Volta() { indice = 0; }
    } volta{FIndexImpressaoIndividual};
    for (int i = 0; i < m->NotasFiscaisCount(); ++i) {
        const TNFe* n = m->NotaFiscalImpressao(i);
        if (!n) continue;
        // Set before the export so that code reading the index during the export sees the position
        // of the current note. Empty slots are skipped, but the index still follows the position
        // in the service.
        FIndexImpressaoIndividual = i;
        imprimirInterno(*n, cancelado, resumido, nullptr, TFiscNFeDANFCeFiltro::fiPDF);
    }
}

// The one PDF method that handles a whole batch on a null pointer. The others obtain a single note
// from NFCeAImprimir.
void TFiscNFeDANFCeFortes::ImprimirDANFEPDF(const TNFe* nfe)
{
    pdfDasNotas(nfe, false, false);
}

void TFiscNFeDANFCeFortes::ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), false, TFiscNFeDANFCeFiltro::fiPDF, &stream);
}

void TFiscNFeDANFCeFortes::ImprimirDANFEResumidoPDF(const TNFe* nfe)
{
    // Cleared before the export, so an exception can't leave the path of an earlier file looking
    // like the result.
    m_arquivoPDF.clear();
    Imprimir(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFiltro::fiPDF);
}

void TFiscNFeDANFCeFortes::ImprimirDANFEResumidoPDF(QIODevice& stream, const TNFe* nfe)
{
    Imprimir(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFiltro::fiPDF, &stream);
}

void TFiscNFeDANFCeFortes::ImprimirDANFECancelado(const TNFe* nfe)
{
    ImprimirCancelado(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFiltro::fiNenhum);
}

// An event is printed with the cancellation layout, the same output as ImprimirDANFECancelado.
void TFiscNFeDANFCeFortes::ImprimirEVENTO(const TNFe* nfe)
{
    ImprimirDANFECancelado(nfe);
}

void TFiscNFeDANFCeFortes::ImprimirEVENTOPDF(const TNFe* nfe)
{
    m_arquivoPDF.clear();
    ImprimirCancelado(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFiltro::fiPDF);
}

// Writes to the caller's stream and leaves the recorded file path as it was, since no file is
// created.
void TFiscNFeDANFCeFortes::ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe)
{
    ImprimirCancelado(NFCeAImprimir(nfe), true, TFiscNFeDANFCeFiltro::fiPDF, &stream);
}
