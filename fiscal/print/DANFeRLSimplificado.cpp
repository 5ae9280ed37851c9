/*
 * Builds two compact prints of an NF-e, a narrow simplified DANFE and a label, as report bands
 * whose controls are created at print time. The constructors only register bands and callbacks;
 * RLNFeBeforePrint then sets title and margins and loads the shared data, and afterwards the band
 * builders read fpNFe and fpDANFe. A builder places its controls top down with a running y, sets
 * the band's height from where it ended, and returns whether the band has something to show. The
 * key, recipient and closing-line bands are shared through the base class, and m_modoEtiqueta lets
 * the simplified form switch to a shorter label variant. Both fpNFe and fpDANFe must be set before
 * printing starts.
 */
#include "fiscal/print/DANFeRLSimplificado.h"

#include "common/base/FiscMascaras.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/pcnConversao.h"

using namespace FiscTextoRelatorio;

namespace {

const QString kArial = QStringLiteral("Arial");

QString moeda(Currency v)
{
    return FormatFloatBr(v);
}

// Decides between one barcode and two. An empty text returns false up front, because the loop
// alone would let it pass as all digits. The comparison accepts ASCII 0 to 9 only, where QChar's
// own digit test would also take digits of other scripts.
bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

// ------------------------------------------------------------------------------ shared base

TfrlDANFeRLCompacto::TfrlDANFeRLCompacto(bool etiqueta) : m_modoEtiqueta(etiqueta)
{
    RLNFe.AlturaIlimitada = true;
    // The callback keeps a plain pointer to this object, so the object must stay at its address
    // for as long as RLNFe may print.
    RLNFe.BeforePrint = [this](TRLRelatorio&) { RLNFeBeforePrint(); };
}

TfrlDANFeRLCompacto::~TfrlDANFeRLCompacto() = default;

// Runs before the bands are built. The margins are adjusted here because the builders take their
// width from largura(), which asks the report for the width available at that moment.
void TfrlDANFeRLCompacto::RLNFeBeforePrint()
{
    RLNFe.Titulo = QStringLiteral("NF-e: ") + numero();
    TDFeReportFortes::AjustarMargem(RLNFe, *fpDANFe);
    InicializarDados();
}

// Loads the logo once per print into m_logo, so the issuer bands can reuse it without loading it
// again. The picture is dereferenced only after a successful load; on failure m_logo is reset to
// an empty image, so a logo from an earlier print does not linger.
void TfrlDANFeRLCompacto::InicializarDados()
{
    TRLImagem logo;
    m_logoCarregado = TDFeReportFortes::CarregarLogo(logo, fpDANFe->Logo);
    m_logo = m_logoCarregado ? *logo.Imagem : QImage();
    fpQuantItens = fpNFe->Det.Count();
}

double TfrlDANFeRLCompacto::largura() const
{
    return RLNFe.LarguraDisponivel();
}

QString TfrlDANFeRLCompacto::numero() const
{
    const int nNF = fpNFe->Ide.nNF;
    return fpDANFe->FormatarNumeroDocumento ? FiscDFeUtil::FormatarNumeroDocumentoFiscal(QString::number(nNF))
                                            : QString::number(nNF);
}

// Adds one line of text at a fixed place. The height follows the font, rounded up plus one pixel,
// and not the text, so callers advance y themselves. Top alignment is always merged in, so callers
// pass only the horizontal part. The returned reference lets them set the name or change the look.
TRLRotulo& TfrlDANFeRLCompacto::texto(TRLBanda& b, const QString& t, double x, double y, double w, double px,
                                      bool negrito, Qt::Alignment a)
{
    TRLRotulo& r = b.Adicionar<TRLRotulo>();
    r.Texto = t;
    r.Fonte = TRLFonte::EmPixels(kArial, px, negrito);
    r.Alinhamento = a | Qt::AlignTop;
    r.DefinirGeometria(x, y, w, std::ceil(RLFontes::Altura(r.Fonte)) + 1);
    return r;
}

// Adds a text block that is as high as its content. The geometry goes in with height 0 first, so
// the width is already known when the height is taken from AlturaTexto(). At least one line height
// is kept, so an empty text still has a usable Base() for whatever is placed below it.
TRLMemo& TfrlDANFeRLCompacto::memo(TRLBanda& b, const QString& t, double x, double y, double w, double px, bool negrito)
{
    TRLMemo& m = b.Adicionar<TRLMemo>();
    m.Texto = t;
    m.Fonte = TRLFonte::EmPixels(kArial, px, negrito);
    m.DefinirGeometria(x, y, w, 0);
    m.Altura = std::max(RLFontes::AlturaLinha(m.Fonte), m.AlturaTexto());
    return m;
}

// Draws a rule across the full width, centred on y: the control is 2 high and starts at y - 1.
// Builders therefore set the band height at least 1 beyond y to keep the rule inside the band.
TRLDesenho& TfrlDANFeRLCompacto::linha(TRLBanda& b, double y)
{
    TRLDesenho& l = b.Adicionar<TRLDesenho>();
    l.Tipo = TRLDesenho::Forma::LinhaHorizontal;
    l.Espessura = 0.75;
    l.DefinirGeometria(0, y - 1, largura(), 2);
    return l;
}

// Joins the address parts with commas, leaving out a blank complement or district and a number
// that is blank or "0". For example "Rua A", "0", "", "Centro", "Recife", "PE" gives "Rua A,
// Centro, Recife/ PE". Town and state are appended without a test.
QString TfrlDANFeRLCompacto::endereco(const QString& xLgr, const QString& nro, const QString& xCpl,
                                      const QString& xBairro, const QString& xMun, const QString& uf) const
{
    QString r = xLgr.trimmed();
    if (nro.trimmed() != QLatin1String("0") && !nro.trimmed().isEmpty()) r += QStringLiteral(", ") + nro.trimmed();
    if (!xCpl.trimmed().isEmpty()) r += QStringLiteral(", ") + xCpl.trimmed();
    if (!xBairro.trimmed().isEmpty()) r += QStringLiteral(", ") + xBairro.trimmed();
    return r + QStringLiteral(", ") + xMun + QStringLiteral("/ ") + uf;
}

QString TfrlDANFeRLCompacto::tipoEmissao() const
{
    const TFiscTipoEmissao t = fpNFe->Ide.tpEmis;
    return t == TFiscTipoEmissao::teContingencia || t == TFiscTipoEmissao::teFSDA ? QStringLiteral("CONTINGENCIA FS-DA")
                                                                                  : QString::fromUtf8("EMISSÃO NORMAL");
}

// Picks the one notice shown above the recipient; a later assignment replaces an earlier one.
// Contingency therefore wins over the authorisation status, and the status wins over the test
// environment notice. An empty result means that no notice line is printed.
QString TfrlDANFeRLCompacto::LinhaStatus() const
{
    const TNFe& n = *fpNFe;
    const int cStat = n.procNFe.cStat;
    QString s;
    if (n.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao) s = QString::fromUtf8("HOMOLOGAÇÂO - SEM VALOR FISCAL");
    // The Cancelada flag counts only once there is a status code. Code 100 matches no branch, so a
    // test environment note that was authorised keeps its notice, while a code outside the list
    // puts xMotivo in its place.
    if (cStat > 0) {
        if (fpDANFe->Cancelada || cStat == 101 || cStat == 151 || cStat == 155)
            s = QStringLiteral("NF-e CANCELADA");
        else if (cStat == 110)
            s = QStringLiteral("NF-e DENEGADA");
        else if (cStat != 100)
            s = n.procNFe.xMotivo;
    }
    if (n.Ide.tpEmis == TFiscTipoEmissao::teContingencia || n.Ide.tpEmis == TFiscTipoEmissao::teFSDA)
        s = QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");
    return s;
}

// Builds the title, key, barcode and protocol, on page 1 only. With an all-digit key the
// simplified form ends at height 112: 39 down to the barcode, 40 for it, 4 of gap, 13 and 12 for
// the two protocol lines, and 4 for the rule. Changing one step moves everything below it.
bool TfrlDANFeRLCompacto::rlb01_ChaveBeforePrint(TRLBanda& b)
{
    if (RLNFe.PaginaAtual() != 1) return false;
    const TNFe& n = *fpNFe;
    const double w = largura();
    // m_modoEtiqueta cannot tell the two classes apart, since the simplified form also sets it in
    // its label mode. The real type is asked for because TfrlDANFeRLEtiqueta prints its title in
    // its issuer band and needs only the key caption here.
    const bool etiquetaPropria = dynamic_cast<TfrlDANFeRLEtiqueta*>(this) != nullptr;
    double y = 0;
    if (!etiquetaPropria) {
        texto(b,
              m_modoEtiqueta ? QStringLiteral("DANFE Simplificado - Etiqueta")
                             : QStringLiteral("DANFE Simplificado da NF-e"),
              0, y, w, 11, true, Qt::AlignHCenter)
            .Nome = QStringLiteral("rllTituloDANFe");
        y += 15;
        texto(b, QStringLiteral("CHAVE DE ACESSO"), 0, y, w, 8, true, Qt::AlignHCenter);
    } else {
        texto(b, QStringLiteral("Chave de Acesso para Consulta"), 0, y, w, 8, true, Qt::AlignHCenter);
    }
    y += 11;
    // The key is stripped of its literal prefix once, and both the readable text and the barcode
    // data come from this same value.
    const QString chave = FiscDFeUtil::RemoverLiteralChave(n.infNFe.ID);
    texto(b, FiscDFeUtil::FormatarChaveAcesso(chave), 0, y, w, 8, false, Qt::AlignHCenter).Nome =
        QStringLiteral("rllChave");
    y += 13;
    // One barcode of an all-digit key; two of its halves otherwise.
    const double alturaBarra = 40;
    // The barcode is at most 300 wide and centred: a width of 400 leaves 50 on either side, while
    // a width of 280 is filled completely.
    const double wBarra = std::min(w, 300.0);
    TRLCodigoBarras& b1 = b.Adicionar<TRLCodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    b1.DefinirGeometria((w - wBarra) / 2, y, wBarra, alturaBarra);
    if (soDigitos(chave)) {
        b1.Dados = chave;
        y += alturaBarra;
    } else {
        // A key that is not all digits is split into characters 1 to 22 and 23 to 44, one barcode
        // under the other with a gap of 6. This makes the band 46 higher than with a single
        // barcode.
        b1.Dados = chave.left(22);
        y += alturaBarra + 6;
        TRLCodigoBarras& b2 = b.Adicionar<TRLCodigoBarras>(QStringLiteral("rlbCodigoBarras2"));
        b2.Dados = chave.mid(22, 22);
        b2.DefinirGeometria((w - wBarra) / 2, y, wBarra, alturaBarra);
        y += alturaBarra;
    }
    y += 4;
    // This caption stays for the other emission types and for status codes the switch does not
    // list; the switch replaces it only for normal and SCAN emission.
    QString legenda = QString::fromUtf8("Protocolo de Autorização:");
    if (n.Ide.tpEmis == TFiscTipoEmissao::teNormal || n.Ide.tpEmis == TFiscTipoEmissao::teSCAN) {
        switch (n.procNFe.cStat) {
        case 100:
            legenda = QString::fromUtf8("Protocolo de Autorização");
            break;
        case 101:
        case 151:
        case 155:
            legenda = QString::fromUtf8("Protocolo de Homologação de Cancelamento");
            break;
        case 110:
            legenda = QString::fromUtf8("Protocolo de Denegação de Uso");
            break;
        default:
            break;
        }
    }
    texto(b, legenda, 0, y, w, 8, true, Qt::AlignHCenter).Nome = QStringLiteral("rllTituloProtocolo");
    y += 11 + 2;
    // A protocol text given in fpDANFe takes precedence over the one in the note. Otherwise the
    // number and, if valid, the receipt time are joined with a space; the trim at printing removes
    // that space when the number is empty.
    QString protocolo = fpDANFe->Protocolo.trimmed();
    if (protocolo.isEmpty()) {
        protocolo = n.procNFe.nProt;
        if (n.procNFe.dhRecbto.isValid()) protocolo += u' ' + FormatDateTimeBr(n.procNFe.dhRecbto);
    }
    texto(b, protocolo.trimmed(), 0, y, w, 8, false, Qt::AlignHCenter).Nome = QStringLiteral("rllProtocolo");
    y += 12;
    linha(b, y + 2);
    b.Altura = y + 4;
    return true;
}

// The optional status line pushes the recipient's data down: the memo starts at 14 without a
// notice and at 27 with one. The band height then follows the memo, so a long name or address that
// wraps makes the band grow.
bool TfrlDANFeRLCompacto::RLb04_DestinatarioBeforePrint(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TDest& d = n.Dest;
    const double w = largura();
    double y = 2;
    texto(b,
          m_modoEtiqueta && dynamic_cast<TfrlDANFeRLEtiqueta*>(this) ? QString::fromUtf8("Destinatário")
                                                                     : QString::fromUtf8("DESTINATÁRIO"),
          0, y, w, 8, true, Qt::AlignHCenter);
    y += 12;
    const QString status = LinhaStatus();
    if (!status.isEmpty()) {
        TRLRotulo& s = texto(b, status, 0, y, w, 9, true, Qt::AlignHCenter);
        s.Nome = QStringLiteral("rllMsgTipoEmissao");
        y += 13;
    }
    const TEnderDest& e = d.EnderDest;
    QStringList linhas{d.xNome, endereco(e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF),
                       QStringLiteral("CPF/CNPJ: ") + FiscMascaras::FormatarCNPJouCPF(d.CNPJCPF) +
                           QStringLiteral(" IE: ") + d.IE};
    TRLMemo& m = memo(b, linhas.join(u'\n'), 2, y, w - 4, 8);
    m.Nome = QStringLiteral("rlmDestinatario");
    y = m.Base() + 2;
    linha(b, y + 2);
    b.Altura = y + 4;
    return true;
}

bool TfrlDANFeRLCompacto::RLb05c_Lin_ItensBeforePrint(TRLBanda& b)
{
    linha(b, 2);
    b.Altura = 4;
    return true;
}

// ------------------------------------------------------------------------------- simplified

TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado() : TfrlDANFeRLCompacto(false)
{
    RLNFe.PapelMm = QSizeF(90, 500);
    using T = TRLTipoBanda;
    // Ties a band to a builder method. The band is emptied before the builder runs, because
    // builders only add controls and a band printed more than once would otherwise pile up copies.
    const auto banda = [this](T tipo, const QString& nome, bool (TfrlDANFeRLSimplificado::*f)(TRLBanda&)) {
        TRLBanda& b = RLNFe.AdicionarBanda(tipo, nome);
        b.BeforePrint = [this, f](TRLBanda& x) {
            x.Limpar();
            return (this->*f)(x);
        };
    };
    RLNFe.AdicionarBanda(T::Titulo, QStringLiteral("rlb01_Chave")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return rlb01_ChaveBeforePrint(b);
    };
    banda(T::Titulo, QStringLiteral("RLb02_Emitente"), &TfrlDANFeRLSimplificado::RLb02_EmitenteBeforePrint);
    banda(T::CabecalhoColunas, QStringLiteral("RLb03_DadosGerais"),
          &TfrlDANFeRLSimplificado::RLb03_DadosGeraisBeforePrint);
    RLNFe.AdicionarBanda(T::CabecalhoColunas, QStringLiteral("RLb04_Destinatario")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return RLb04_DestinatarioBeforePrint(b);
    };
    banda(T::CabecalhoColunas, QStringLiteral("rlb05a_Cab_Itens"),
          &TfrlDANFeRLSimplificado::rlb05a_Cab_ItensBeforePrint);
    TRLSubRelatorio& sub = RLNFe.AdicionarSubRelatorio(QStringLiteral("subItens"));
    // Steps through the items: record 1 becomes index 0, and a note with 3 items stops at record
    // 4. FNumItem is set before the test because the item band reads it to find its row. In label
    // mode, or without a note, the first record already fails and no item is listed.
    sub.DataRecord = [this](int r) {
        FNumItem = r - 1;
        return !m_modoEtiqueta && fpNFe && FNumItem < fpNFe->Det.Count();
    };
    sub.AdicionarBanda(QStringLiteral("rlb05b_Desc_Itens")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return rlb05b_Desc_ItensBeforePrint(b);
    };
    // The summary bands are registered for both variants, since the mode is not yet known here;
    // their builders test m_modoEtiqueta and return false where they do not apply.
    banda(T::Resumo, QStringLiteral("rlb06a_Totais"), &TfrlDANFeRLSimplificado::RLb06a_TotaisBeforePrint);
    banda(T::Resumo, QStringLiteral("rlbFaturaReal"), &TfrlDANFeRLSimplificado::AdicionarFaturaReal);
    banda(T::Resumo, QStringLiteral("rlbFatura"), &TfrlDANFeRLSimplificado::AdicionarFatura);
    banda(T::Resumo, QStringLiteral("rlb06b_Tributos"), &TfrlDANFeRLSimplificado::RLb06b_TributosBeforePrint);
    banda(T::Resumo, QStringLiteral("rlb06a_Totais_Etiqueta"),
          &TfrlDANFeRLSimplificado::rlb06a_Totais_EtiquetaBeforePrint);
    banda(T::Resumo, QStringLiteral("RLBand1"), &TfrlDANFeRLSimplificado::RLBand1BeforePrint);
    RLNFe.AdicionarBanda(T::Rodape, QStringLiteral("RLb05c_Lin_Itens")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return !m_modoEtiqueta && RLb05c_Lin_ItensBeforePrint(b);
    };
}

void TfrlDANFeRLSimplificado::InicializarDados()
{
    // Replaces the value given in the constructor, so the same object can print the full form or
    // the label variant according to the current setting. The band builders depend on it being set
    // before they run.
    m_modoEtiqueta = fpDANFe->Etiqueta;
    TfrlDANFeRLCompacto::InicializarDados();
}

// Places the issuer's data beside or below the logo. The band starts from a minimum height, grows
// when the memo needs more, and has its rule drawn last, once the final height is known.
bool TfrlDANFeRLSimplificado::RLb02_EmitenteBeforePrint(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const double w = largura();
    TRLImagem& logo = b.Adicionar<TRLImagem>(QStringLiteral("rliLogo"));
    double xMemo = 0, yMemo = 0;
    b.Altura = 80;
    if (m_logoCarregado) {
        logo.Definir(m_logo);
        logo.Esticar = true;
        logo.Dimensionar = true;
        if (d.ExpandeLogoMarca) {
            // The enlarged logo is up to 284 wide, centred and 108 high. The text goes below it,
            // and its position is read from Base() only after AjustarLogo, which may have changed
            // the size.
            logo.DefinirGeometria((w - 284) / 2, 0, std::min(284.0, w), 108);
            TDFeReportFortes::AjustarLogo(logo, d.ExpandeLogoMarcaConfig);
            b.Altura = 188;
            yMemo = logo.Base() + 3;
        } else {
            // The small logo takes the left 90, so the text starts at 96 and is w - 98 wide.
            // Without a logo it starts at 2 and is w - 4 wide.
            logo.DefinirGeometria(0, 2, 90, 70);
            xMemo = 94;
            b.Altura = 80;
        }
    }
    const TenderEmit& e = n.Emit.EnderEmit;
    const QStringList linhas{d.ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant),
                             endereco(e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF),
                             QStringLiteral("CNPJ: ") + FiscMascaras::FormatarCNPJouCPF(n.Emit.CNPJCPF) +
                                 QStringLiteral(" IE: ") + n.Emit.IE};
    TRLMemo& m = memo(b, linhas.join(u'\n'), xMemo + 2, yMemo + 2, w - xMemo - 4, 8);
    m.Nome = QStringLiteral("rlmEmitente");
    b.Altura = std::max(b.Altura, m.Base() + 4);
    linha(b, b.Altura - 1);
    return true;
}

// Draws emission type, direction, number and date at fixed heights. The direction digit and its
// frame share the same x, y and width at the right edge, so they must move together; the caption
// stops at w - 30 to stay clear of them. The series is padded to three digits, 1 becoming 001.
bool TfrlDANFeRLSimplificado::RLb03_DadosGeraisBeforePrint(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const double w = largura();
    texto(b, tipoEmissao(), 0, 2, w, 9, true, Qt::AlignHCenter).Nome = QStringLiteral("rllTipoEmissao");
    texto(b, QString::fromUtf8("0 - ENTRADA / 1 - SAÍDA"), 2, 16, w - 30, 8);
    TRLRotulo& es = texto(b, n.Ide.tpNF == TTipoNFe::tnEntrada ? QStringLiteral("0") : QStringLiteral("1"), w - 26, 14,
                          20, 11, true, Qt::AlignHCenter);
    es.Nome = QStringLiteral("rllEntradaSaida");
    TRLDesenho& q = b.Adicionar<TRLDesenho>();
    q.DefinirGeometria(w - 26, 14, 20, 15);
    q.Espessura = 0.75;
    texto(b, QString::fromUtf8("Número: ") + numero() + QString::fromUtf8(" - Série: ") + Poem_Zeros(n.Ide.serie, 3), 2,
          31, w - 4, 8, true)
        .Nome = QStringLiteral("rllNumeroSerie");
    texto(b, QString::fromUtf8("Emissão: ") + FormatDateTimeBr(n.Ide.dEmi), 2, 43, w - 4, 8).Nome =
        QStringLiteral("rllEmissao");
    linha(b, 57);
    b.Altura = 58;
    return true;
}

// Draws the two caption rows of the item table. The x positions and widths are repeated in
// rlb05b_Desc_ItensBeforePrint and must be changed in both places, or values leave their captions.
bool TfrlDANFeRLSimplificado::rlb05a_Cab_ItensBeforePrint(TRLBanda& b)
{
    if (m_modoEtiqueta) return false;
    const double w = largura();
    const double L = fpDANFe->LarguraCodProd;
    const bool simples = fpNFe->Emit.CRT == TpcnCRT::crtSimplesNacional || fpNFe->Emit.CRT == TpcnCRT::crtMEI;
    texto(b, QStringLiteral("Item"), 0, 1, 22, 7, true);
    texto(b, QStringLiteral("Codigo"), 24, 1, L, 7, true);
    // The description takes what the code column leaves: with LarguraCodProd at 54 it starts at 80
    // and runs to the right edge.
    texto(b, QString::fromUtf8("Descrição do Produto"), 24 + L + 2, 1, w - (24 + L + 2), 7, true);
    const double y = 11;
    texto(b, QStringLiteral("Cfop"), 0, y, 30, 7, true);
    texto(b, simples ? QStringLiteral("Csosn/Cst") : QStringLiteral("Cst"), 32, y, 40, 7, true).Nome =
        QStringLiteral("rllCst");
    texto(b, QStringLiteral("Qtd"), 74, y, 50, 7, true, Qt::AlignRight);
    texto(b, QStringLiteral("Und"), 128, y, 28, 7, true, Qt::AlignHCenter);
    // The two price columns share the space right of 158. With a width of 340 each half is 91: the
    // unit price covers 158 to 247 and the item value 249 to 340.
    texto(b, QStringLiteral("V.Unit. (R$)"), 158, y, (w - 158) / 2 - 2, 7, true, Qt::AlignRight);
    texto(b, QStringLiteral("V.Item (R$)"), 158 + (w - 158) / 2, y, (w - 158) / 2, 7, true, Qt::AlignRight);
    linha(b, 22);
    b.Altura = 23;
    return true;
}

// Prints one item in two rows: order number, code and description above, the figures below. Code
// and description may both wrap, so the second row starts under whichever ends lower. The index is
// checked first because FNumItem comes from the record callback.
bool TfrlDANFeRLSimplificado::rlb05b_Desc_ItensBeforePrint(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    if (FNumItem < 0 || FNumItem >= n.Det.Count()) return false;
    const TDetCollectionItem& det = n.Det.Items(FNumItem);
    const TProd& p = det.Prod;
    const double w = largura();
    const double L = d.LarguraCodProd;
    // The printed order number counts from 1 while the index counts from 0, so the first item
    // shows 001.
    texto(b, Poem_Zeros(FNumItem + 1, 3), 0, 1, 22, 7);
    TRLMemo& cod = memo(b, d.ManterCodigo(p.cEAN, p.cProd), 24, 1, L, 7);
    QString descricao = p.xProd;
    const QString inf = d.ManterinfAdProd(n, FNumItem);
    if (!inf.isEmpty()) descricao += QStringLiteral("\n\n InfAd: ") + inf;
    TRLMemo& desc = memo(b, descricao, 24 + L + 2, 1, w - (24 + L + 2), 7);
    desc.Nome = QStringLiteral("rlmDescricao");
    const double y = std::max(cod.Base(), desc.Base()) + 1;
    const TICMS& icms = det.Imposto.ICMS;
    // The tax regime decides which code is valid in the note: CST under the normal regime or with
    // excess revenue, CSOSN otherwise. The origin code is put in front in both cases.
    const bool normal = n.Emit.CRT == TpcnCRT::crtSimplesExcessoReceita || n.Emit.CRT == TpcnCRT::crtRegimeNormal;
    const QString cst = pcnConversao::OrigToStr(icms.orig) +
                        (normal ? pcnConversao::CSTICMSToStr(icms.CST) : pcnConversao::CSOSNIcmsToStr(icms.CSOSN));
    texto(b, p.CFOP, 0, y, 30, 7);
    texto(b, cst, 32, y, 40, 7);
    texto(b, d.FormatarQuantidade(p.qCom), 74, y, 50, 7, false, Qt::AlignRight);
    texto(b, p.uCom, 128, y, 28, 7, false, Qt::AlignHCenter);
    texto(b, d.FormatarValorUnitario(p.vUnCom), 158, y, (w - 158) / 2 - 2, 7, false, Qt::AlignRight);
    texto(b, moeda(p.vProd), 158 + (w - 158) / 2, y, (w - 158) / 2, 7, false, Qt::AlignRight);
    TRLDesenho& l = linha(b, y + 12);
    l.Estilo = Qt::DotLine;
    l.Espessura = 0.5;
    b.Altura = y + 13;
    return true;
}

// Labels and values are two memos side by side with the same font, start and number of lines,
// which is what keeps them level. A new total needs a line at the same position in both.
bool TfrlDANFeRLSimplificado::RLb06a_TotaisBeforePrint(TRLBanda& b)
{
    if (m_modoEtiqueta) return false;
    const TNFe& n = *fpNFe;
    const double w = largura();
    memo(b, QStringLiteral("Qtde Total de Itens\nDesconto\nValor Total"), 2, 2, w / 2, 8, true).Nome =
        QStringLiteral("rlmDescricaoTotais");
    TRLMemo& v = memo(
        b, QString::number(n.Det.Count()) + u'\n' + moeda(n.Total.ICMSTot.vDesc) + u'\n' + moeda(n.Total.ICMSTot.vNF),
        w / 2, 2, w / 2 - 2, 8, true);
    v.Nome = QStringLiteral("rlmValorTotais");
    v.Alinhamento = Qt::AlignRight | Qt::AlignTop;
    linha(b, v.Base() + 3);
    b.Altura = v.Base() + 4;
    return true;
}

// Prints the invoice box. From layout 4.0 on it appears only when there is an invoice number; in
// older layouts the payment indicator supplies the heading, and cash or term payment shows the box
// even without a number.
bool TfrlDANFeRLSimplificado::AdicionarFaturaReal(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    if (!fpDANFe->ExibeCampoFatura || m_modoEtiqueta) return false;
    const TFat& f = n.Cobr.Fat;
    const bool temFatura = !f.nFat.trimmed().isEmpty();
    QString primeira;
    // The small tolerance lets a version that is stored as a fraction just below 4.0 still count
    // as 4.0, while 3.1 clearly takes the older branch.
    if (n.infNFe.Versao >= 4.0 - 1e-9) {
        if (!temFatura) return false;
        primeira = QStringLiteral("Fatura");
    } else {
        switch (n.Ide.indPag) {
        case TpcnIndicadorPagamento::ipVista:
            primeira = QStringLiteral("PAGAMENTO A VISTA");
            break;
        case TpcnIndicadorPagamento::ipPrazo:
            primeira = QStringLiteral("PAGAMENTO A PRAZO");
            break;
        default:
            if (!temFatura) return false;
            primeira = QStringLiteral("OUTROS");
            break;
        }
    }
    const double w = largura();
    texto(b, primeira, 2, 2, w - 4, 8, true).Nome = QStringLiteral("rllFatura");
    // Four equal columns inside a margin of 2: with a width of 324 they are 80 apart and start at
    // 2, 82, 162 and 242. The first is left aligned because it holds the number, the others right
    // aligned for amounts.
    const double q = (w - 4) / 4;
    const QStringList legendas{temFatura ? QString::fromUtf8("NÚMERO") : QString(),
                               temFatura ? QStringLiteral("Valor") : QString(), QStringLiteral("Desconto"),
                               temFatura ? QStringLiteral("Valor Liquido") : QString()};
    const QStringList valores{temFatura ? f.nFat : QString(), temFatura ? moeda(f.vOrig) : QString(),
                              temFatura ? moeda(f.vDesc) : QString(), temFatura ? moeda(f.vLiq) : QString()};
    for (int i = 0; i < 4; ++i) {
        texto(b, legendas[i], 2 + i * q, 14, q - 2, 7, true, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
        texto(b, valores[i], 2 + i * q, 24, q - 2, 7, false, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    linha(b, 37);
    b.Altura = 38;
    return true;
}

bool TfrlDANFeRLSimplificado::AdicionarFatura(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    if (n.Cobr.Dup.Count() == 0 || !fpDANFe->ExibeCampoDuplicata || m_modoEtiqueta) return false;
    const double w = largura();
    // At most 15 instalments are printed, at 28 of height for each. Three give a band of 84 with
    // the last one starting at 56, and 20 give the same 420 as 15.
    const int qtd = std::min(n.Cobr.Dup.Count(), 15);
    for (int i = 0; i < qtd; ++i) {
        const TDupCollectionItem& dup = n.Cobr.Dup.Items(i);
        const double y = i * 28.0;
        const double t = (w - 4) / 3;
        texto(b, QString::fromUtf8("Nº DUPLICATA"), 2, y + 2, t, 7, true);
        texto(b, QStringLiteral("VENC."), 2 + t, y + 2, t, 7, true, Qt::AlignHCenter);
        texto(b, QStringLiteral("VALOR"), 2 + 2 * t, y + 2, t, 7, true, Qt::AlignRight);
        texto(b, dup.nDup, 2, y + 13, t, 8).Nome = QStringLiteral("rllNumDup%1").arg(i + 1);
        texto(b, FormatDateBr(dup.dVenc), 2 + t, y + 13, t, 8, false, Qt::AlignHCenter);
        texto(b, moeda(dup.vDup), 2 + 2 * t, y + 13, t, 8, false, Qt::AlignRight);
    }
    b.Altura = 28.0 * qtd;
    return true;
}

bool TfrlDANFeRLSimplificado::RLb06b_TributosBeforePrint(TRLBanda& b)
{
    if (m_modoEtiqueta) return false;
    const TICMSTot& t = fpNFe->Total.ICMSTot;
    // A note with total zero shows 0 percent, which avoids dividing by zero. Otherwise taxes of 30
    // on a total of 200 give 15.
    const double perc = t.vNF.isZero() ? 0.0 : t.vTotTrib.toDouble() / t.vNF.toDouble() * 100.0;
    const double w = largura();
    TRLMemo& m = memo(b,
                      QStringLiteral("Valor aprox. dos tributos: ") + moeda(t.vTotTrib) + u'(' + FormatFloatBr(perc) +
                          QStringLiteral("%)(Fonte: IBPT)"),
                      2, 3, w - 4, 7);
    m.Nome = QStringLiteral("rlmTributos");
    linha(b, m.Base() + 3);
    b.Altura = m.Base() + 4;
    return true;
}

// Counterpart of RLb06a_TotaisBeforePrint: the two test the mode in opposite ways, so exactly one
// of them prints. The caption gets 65 percent of the width and the amount the rest.
bool TfrlDANFeRLSimplificado::rlb06a_Totais_EtiquetaBeforePrint(TRLBanda& b)
{
    if (!m_modoEtiqueta) return false;
    const double w = largura();
    texto(b, QStringLiteral("VALOR TOTAL DA NOTA FISCAL:"), 2, 3, w * 0.65, 9, true);
    texto(b, moeda(fpNFe->Total.ICMSTot.vNF), w * 0.65, 3, w * 0.35 - 2, 9, true, Qt::AlignRight).Nome =
        QStringLiteral("rllValorTotalEtiqueta");
    linha(b, 18);
    b.Altura = 19;
    return true;
}

bool TfrlDANFeRLSimplificado::RLBand1BeforePrint(TRLBanda& b)
{
    const double w = largura();
    QString inf = fpNFe->InfAdic.infCpl.trimmed();
    // The note's text marks line breaks with a configured token; it is turned into real line
    // breaks before the memo is built, since the memo's height is measured from the final text.
    inf.replace(fpDANFe->CaractereQuebraDeLinha(), QStringLiteral("\n"), Qt::CaseInsensitive);
    QString t = QString::fromUtf8("Informações Adicionais:");
    if (!inf.isEmpty()) t += u'\n' + inf;
    TRLMemo& m = memo(b, t, 2, 3, w - 4, 7);
    m.Nome = QStringLiteral("rlmDadosAdicionais");
    if (m_modoEtiqueta) {
        // The label keeps the memo's size, at the left.
        b.Altura = m.Base() + 3;
    } else {
        // The memo sized to its text at the band's bottom.
        b.Altura = m.Base() + 3;
        m.AncorarBase = true;
    }
    return true;
}

// ---------------------------------------------------------------------------------- label

TfrlDANFeRLEtiqueta::TfrlDANFeRLEtiqueta() : TfrlDANFeRLCompacto(true)
{
    RLNFe.PapelMm = QSizeF(110, 160);
    using T = TRLTipoBanda;
    RLNFe.AdicionarBanda(T::Titulo, QStringLiteral("RLb02_Emitente")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return RLb02_EmitenteBeforePrint(b);
    };
    RLNFe.AdicionarBanda(T::Titulo, QStringLiteral("rlb01_Chave")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return rlb01_ChaveBeforePrint(b);
    };
    RLNFe.AdicionarBanda(T::Detalhe, QStringLiteral("RLb04_Destinatario")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return RLb04_DestinatarioBeforePrint(b);
    };
    RLNFe.AdicionarBanda(T::Detalhe, QStringLiteral("RLBand1")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return RLBand1BeforePrint(b);
    };
    RLNFe.AdicionarBanda(T::Rodape, QStringLiteral("RLb05c_Lin_Itens")).BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return RLb05c_Lin_ItensBeforePrint(b);
    };
}

// Stacks title and general data to the right of the logo, centred in the width that remains, then
// puts the issuer's data across the full width below both.
bool TfrlDANFeRLEtiqueta::RLb02_EmitenteBeforePrint(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const double w = largura();
    // The logo at the top left at its set size (nothing visible at 0 x 0).
    TRLImagem& logo = b.Adicionar<TRLImagem>(QStringLiteral("rliLogo"));
    double xMemo = 0;
    if (m_logoCarregado) {
        logo.Definir(m_logo);
        logo.Esticar = true;
        logo.DefinirGeometria(0, 0, d.TamanhoLogoWidth, d.TamanhoLogoHeight);
        TDFeReportFortes::AjustarLogo(logo, d.ExpandeLogoMarcaConfig);
        // The headings move right only if the logo has a visible size after adjustment; at 0 x 0
        // they keep the full width.
        if (logo.Largura > 0 && logo.Altura > 0) xMemo = logo.Direita() + 4;
    }
    double y = 0;
    texto(b, QStringLiteral("DANFE Etiqueta"), xMemo, y, w - xMemo, 11, true, Qt::AlignHCenter).Nome =
        QStringLiteral("rllTituloDANFe");
    y += 15;
    texto(b, tipoEmissao(), xMemo, y, w - xMemo, 8, true, Qt::AlignHCenter).Nome = QStringLiteral("rllTipoEmissao");
    y += 11;
    texto(b,
          QString::fromUtf8("0 - ENTRADA / 1 - SAÍDA: ") +
              (n.Ide.tpNF == TTipoNFe::tnEntrada ? QStringLiteral("0") : QStringLiteral("1")),
          xMemo, y, w - xMemo, 8, false, Qt::AlignHCenter)
        .Nome = QStringLiteral("rllEntradaSaida");
    y += 11;
    texto(b, QString::fromUtf8("Número: ") + numero() + QString::fromUtf8(" - Série: ") + Poem_Zeros(n.Ide.serie, 3),
          xMemo, y, w - xMemo, 8, true, Qt::AlignHCenter)
        .Nome = QStringLiteral("rllNumeroSerie");
    y += 11;
    texto(b, QString::fromUtf8("Emissão: ") + FormatDateTimeBr(n.Ide.dEmi), xMemo, y, w - xMemo, 8, false,
          Qt::AlignHCenter)
        .Nome = QStringLiteral("rllEmissao");
    y += 13;
    const TenderEmit& e = n.Emit.EnderEmit;
    const QStringList linhas{d.ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant),
                             endereco(e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF),
                             QStringLiteral("CNPJ: ") + FiscMascaras::FormatarCNPJouCPF(n.Emit.CNPJCPF) +
                                 QStringLiteral(" IE: ") + n.Emit.IE};
    // The headings end at 61. A logo reaching down to 80 moves the issuer's data to 82, while one
    // ending at 50 leaves it at 61. The logo's base is consulted only if a logo was loaded.
    const double yMemo = m_logoCarregado ? std::max(y, logo.Base() + 2) : y;
    TRLMemo& m = memo(b, linhas.join(u'\n'), 2, yMemo, w - 4, 8);
    m.Nome = QStringLiteral("rlmEmitente");
    // Without a logo the band keeps a minimum height of 80; with one, the memo alone decides, as
    // it already starts below the logo.
    b.Altura = std::max(m_logoCarregado ? 0.0 : 80.0, m.Base() + 4);
    linha(b, b.Altura - 1);
    return true;
}

// The memo starts at 14 to clear the centred caption, and its inner heading is printed even if the
// note has no additional text, so the band never collapses.
bool TfrlDANFeRLEtiqueta::RLBand1BeforePrint(TRLBanda& b)
{
    const double w = largura();
    texto(b, QStringLiteral("Dados Adicionais"), 0, 2, w, 8, true, Qt::AlignHCenter);
    TRLMemo& m = memo(b, QString::fromUtf8("Informações Adicionais:") + u'\n' + fpNFe->InfAdic.infCpl, 2, 14, w - 4, 7);
    m.Nome = QStringLiteral("rlmDadosAdicionais");
    b.Altura = m.Base() + 3;
    return true;
}
