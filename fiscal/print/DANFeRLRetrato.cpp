/*
 * Builds the printed DANFE of an NF-e, portrait or landscape, out of bands whose controls are
 * created afresh when the band is about to print. The constructor registers the bands with their
 * callbacks; when the report starts, the settings and the note are condensed into the header
 * state, the split additional text and the page flags, which the builders then read. A builder
 * returns false to leave its band out, otherwise it places frames, captions and values and sets
 * the height. Most builders end by passing the band to the font adjustment, which decides by a
 * control's tag and name. The note and the settings object must be set before the report runs,
 * since the callbacks reach them through pointers.
 */
#include "fiscal/print/DANFeRLRetrato.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscMascaras.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QFileInfo>

#include <cmath>

using namespace FiscTextoRelatorio;

namespace {

// Control groups told apart by the font adjustment.
constexpr int kTagLegenda = 10;
// No size rule in ajustarFontes matches this tag, so section titles keep the size their builder
// gives them and take over just the font family.
constexpr int kTagTitulo = 30;
// Gives the issuer's name its own configured size.
constexpr int kTagRazaoSocial = 4;
// The sentences of the stub. They are told apart from the number and series (tag 0) because on
// continuous forms the sentences are hidden and the number still prints.
constexpr int kTagSentenca = 1;
// Free text memos take the size for complementary information and keep their own family unless
// Courier New is chosen.
constexpr int kTagMemoLivre = 20;
// Portal lines lose one size step in portrait when the font is Courier New.
constexpr int kTagPortal = 704;
// The issuer's address; ajustarFontes sets its size last, so the address setting overrides
// whatever an earlier rule gave it.
constexpr int kTagEndereco = 3;

const QString kArial = QStringLiteral("Arial");
const QColor kCinza(229, 229, 229);

// Starting font of a control. On bands that go through ajustarFontes the family is replaced
// afterwards, and for tags with a size rule the size too, so px is final just for the remaining
// ones.
TRLFonte fonte(double px, bool negrito = false, const QString& nome = kArial)
{
    return TRLFonte::EmPixels(nome, px, negrito);
}

QString moeda(Currency v)
{
    return FormatFloatBr(v);
}

// Needed beside the Currency overload because some amounts are worked out as double, such as the
// discount that montarItem gets from ManterVDesc.
QString moeda(double v)
{
    return FormatFloatBr(v);
}

// A zero weight becomes an empty cell instead of a printed zero; other weights show three
// decimals.
QString peso(Currency v)
{
    return v.isZero() ? QString() : FormatFloatBr(v, QStringLiteral(",0.000"));
}

// Street and number ("0" is no number), as every address of the layout writes them.
QString ruaNumero(const QString& xLgr, const QString& nro)
{
    // "Rua A" with "12" gives "Rua A, 12", while "0" or a blank number gives "Rua A" alone. Text
    // such as "S/N" is kept as a number.
    QString r = xLgr.trimmed();
    if (nro.trimmed() != QLatin1String("0") && !nro.trimmed().isEmpty()) r += QStringLiteral(", ") + nro.trimmed();
    return r;
}

QString dataHora(const QDateTime& d)
{
    return FormatDateTimeBr(d);
}

QString data(const QDateTime& d)
{
    return FormatDateBr(d);
}

} // namespace

// One captioned box of a row drawn by linhaCelulas. The rows fill it by position in braces, so the
// order of the members matters; width, alignment and name come last and can be left out.
struct TfrlDANFeRLQuadros::Celula
{
    QString legenda;
    QString valor;
    double largura = 100; // the value's width in the design; the spare room is spread equally
    Qt::Alignment alinhamento = Qt::AlignLeft;
    // Goes to the value's control as its Nome; empty where nothing needs to find the control.
    QString nome;
};

// A column inside one slot of montarGrade. With portrait slots of 185.5 pixels (742 / 4), a column
// at x 0.38 starts about 70 pixels into its slot, plus 3 of padding.
struct TfrlDANFeRLQuadros::ColunaGrade
{
    QString legenda;
    double x, w; // within the slot, as shares of its width
    Qt::Alignment alinhamento;
};

// Left edge and width, in pixels of the band, of the columns of the item table. The header band
// and the item rows both get it from colunasItens for the same width, which is what keeps
// captions, values and grid lines in one line.
struct TfrlDANFeRLQuadros::Colunas
{
    struct C
    {
        double x = 0, w = 0;
    };
    // A column the orientation does not have stays at 0/0: ean, bcst and vst are never filled in
    // portrait and must not be drawn there.
    C cod, ean, desc, ncm, cst, cfop, un, qtd, vun, vtot, vdesc, bc, vicms, bcst, vst, vipi, picms, pipi;
    // When false the room of vdesc has been handed to its neighbours, though vdesc still holds its
    // old position, so test this flag before drawing that column.
    bool desconto = true;
    // Set in landscape alone; portrait has no separate EAN column and lets ManterCodigo choose
    // what the code column shows.
    bool eanVisivel = false;
    double larguraPainelEsquerdo = 0; // landscape
};

// The orientation is fixed for the life of the object: paper size and the set of bands are chosen
// from it here, and the builders consult it for their measures.
TfrlDANFeRLQuadros::TfrlDANFeRLQuadros(bool paisagem) : m_paisagem(paisagem)
{
    // The %s is replaced by the issuer's name when a stub is built; the replacement works on a
    // copy, so this text keeps its mark.
    FRecebemoDe = QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
    RLNFe.PapelMm = paisagem ? QSizeF(297, 210) : QSizeF(210, 297);
    RLNFe.Opcoes.TituloVisualizacao = QStringLiteral("DANFe");
    criarBandas();
}

TfrlDANFeRLQuadros::~TfrlDANFeRLQuadros() = default;

// ---------------------------------------------------------------------------------------- bands

void TfrlDANFeRLQuadros::criarBandas()
{
    // These callbacks run at print time and dereference fpNFe and fpDANFe, which therefore have to
    // be assigned between construction and printing.
    RLNFe.BeforePrint = [this](TRLRelatorio&) { RLNFeBeforePrint(); };
    RLNFe.AoIniciarPagina = [this](TRLRelatorio&) { iniciarPagina(); };
    // Registers a band whose content comes from a member function. The band is emptied first
    // because a builder only adds controls: a header repeated on a second page would otherwise
    // carry the first page's controls as well.
    const auto banda = [this](TRLTipoBanda tipo, const QString& nome, bool (TfrlDANFeRLQuadros::*f)(TRLBanda&)) {
        TRLBanda& b = RLNFe.AdicionarBanda(tipo, nome);
        b.BeforePrint = [this, f](TRLBanda& x) {
            x.Limpar();
            const bool imprime = (this->*f)(x);
            return imprime;
        };
        return &b;
    };
    using T = TRLTipoBanda;
    // Both stub forms are registered, and the builders pick the one that matches PosCanhotoLayout,
    // so at most one prints. Landscape has no stub band at all: montarPainelCanhoto draws it on
    // the page's panel.
    if (!m_paisagem) {
        banda(T::Cabecalho, QStringLiteral("rlbReciboHeader"), &TfrlDANFeRLQuadros::montarRecibo);
        banda(T::Cabecalho, QStringLiteral("rlbReciboHeaderBarra"), &TfrlDANFeRLQuadros::montarReciboBarra);
        banda(T::Cabecalho, QStringLiteral("rlbDivisaoRecibo"), &TfrlDANFeRLQuadros::montarDivisao);
    }
    // Unlike the stub bands its builder makes no page test, so the issuer block with key and page
    // number is built for later pages too.
    banda(T::Cabecalho, QStringLiteral("rlbEmitente"), &TfrlDANFeRLQuadros::montarEmitente);
    banda(T::Titulo, QStringLiteral("rlbDestinatario"), &TfrlDANFeRLQuadros::montarDestinatario);
    // Registered by hand because montarLocal needs a second argument, which the member pointer
    // taken by banda has no place for.
    RLNFe.AdicionarBanda(T::Titulo, m_paisagem ? QStringLiteral("rlbQuandoRetirada") : QStringLiteral("rlbRetirada"))
        .BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return montarLocal(b, true);
    };
    RLNFe.AdicionarBanda(T::Titulo, m_paisagem ? QStringLiteral("rlbQuandoEntrega") : QStringLiteral("rlbEntrega"))
        .BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return montarLocal(b, false);
    };
    banda(T::Titulo, m_paisagem ? QStringLiteral("RLBFaturaReal") : QStringLiteral("rlbFaturaReal"),
          &TfrlDANFeRLQuadros::montarFaturaReal);
    banda(T::Titulo, QStringLiteral("rlbFatura"), &TfrlDANFeRLQuadros::montarDuplicatas);
    banda(T::Titulo, QStringLiteral("rlbPagamentoReal"), &TfrlDANFeRLQuadros::montarPagamentos);
    banda(T::Titulo, QStringLiteral("rlbImposto"), &TfrlDANFeRLQuadros::montarImposto);
    banda(T::Titulo, QStringLiteral("rlbTransp"), &TfrlDANFeRLQuadros::montarTransporte);
    banda(T::CabecalhoColunas, QStringLiteral("rlbCanceladaDenegada"), &TfrlDANFeRLQuadros::montarCanceladaDenegada);
    banda(T::CabecalhoColunas, QStringLiteral("rlbAvisoContingencia"), &TfrlDANFeRLQuadros::montarAvisoContingencia);
    banda(T::CabecalhoColunas, QStringLiteral("rlbCabecalhoItens"), &TfrlDANFeRLQuadros::montarCabecalhoItens);

    TRLSubRelatorio& sub = RLNFe.AdicionarSubRelatorio(QStringLiteral("subItens"));
    // Records count from 1 and items from 0. With three items, record 4 gives FNumItem 3, the test
    // fails and the items end. The assignment matters as much as the result: both bands below read
    // FNumItem to know which item they print.
    sub.DataRecord = [this](int registro) {
        FNumItem = registro - 1;
        return fpNFe && FNumItem < fpNFe->Det.Count();
    };
    TRLBanda& itens = sub.AdicionarBanda(QStringLiteral("rlbItens"));
    itens.BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return montarItem(b);
    };
    itens.AfterPrint = [this](TRLBanda&) {
        // The shade alternates from row to row (the 2nd, 4th, ... are shaded).
        m_sombra = !m_sombra && fpDANFe->AlternaCoresProdutos;
    };
    // Prints after the item's row and for the same FNumItem, as a band of its own, so the extra
    // text uses the full width instead of the description column.
    TRLBanda& infAd = sub.AdicionarBanda(QStringLiteral("RLBandInfAd"));
    infAd.BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        return montarInfAdProduto(b);
    };

    banda(T::Resumo, QStringLiteral("rlbContinuacaoInformacoesComplementares"), &TfrlDANFeRLQuadros::montarContinuacao);
    banda(T::Rodape, QStringLiteral("rlbISSQN"), &TfrlDANFeRLQuadros::montarISSQN);
    TRLBanda* adicionais =
        banda(T::Rodape, QStringLiteral("rlbDadosAdicionais"), &TfrlDANFeRLQuadros::montarDadosAdicionais);
    // iniciarPagina reads this flag when the next page starts, which is why it is set as soon as
    // the page 1 band has printed and not by a later builder.
    adicionais->AfterPrint = [this](TRLBanda&) {
        // Page 1 is done: the stub panel stays behind (landscape).
        if (RLNFe.PaginaAtual() == 1) m_canhotoRemovido = true;
    };
    if (!m_paisagem) {
        // The stub at the foot of page 1 (PosCanhoto prRodape): cutting line first, stub below it.
        TRLBanda& div = RLNFe.AdicionarBanda(T::Rodape, QStringLiteral("rlbDivisaoReciboRodape"));
        div.BeforePrint = [this](TRLBanda& b) {
            b.Limpar();
            // The test stands before the builder so that nothing is built for a stub at the top.
            // The header copies need the opposite test, which the builders make themselves from
            // the band's type.
            return fpDANFe->PosCanhoto == TPosRecibo::prRodape && montarDivisao(b);
        };
        TRLBanda& rec = RLNFe.AdicionarBanda(T::Rodape, QStringLiteral("rlbReciboRodape"));
        rec.BeforePrint = [this](TRLBanda& b) {
            b.Limpar();
            return fpDANFe->PosCanhoto == TPosRecibo::prRodape && montarRecibo(b);
        };
        TRLBanda& recb = RLNFe.AdicionarBanda(T::Rodape, QStringLiteral("rlbReciboBarraRodape"));
        recb.BeforePrint = [this](TRLBanda& b) {
            b.Limpar();
            return fpDANFe->PosCanhoto == TPosRecibo::prRodape && montarReciboBarra(b);
        };
    }
}

// ------------------------------------------------------------------------------- initialisation

void TfrlDANFeRLQuadros::RLNFeBeforePrint()
{
    // Has to come before the bands are built, as it resets and fills the state they read.
    InicializarDados();
    RLNFe.Titulo = FiscDFeUtil::RemoverLiteralChave(fpNFe->infNFe.ID);
}

// Prepares one job: margins and settings, images, the status texts, the protocol cell and the
// additional data, in an order where later steps override earlier ones. The fields are reset here,
// so a second run does not inherit from the first.
void TfrlDANFeRLQuadros::InicializarDados()
{
    const TNFe& n = *fpNFe;
    TFiscNFeDANFeRL& d = *fpDANFe;
    TDFeReportFortes::AjustarMargem(RLNFe, d);
    // The percentage discount column leaves the net total out for the rest of the job (the job
    // puts the setting back when it ends).
    if (m_paisagem && d.ImprimeDescPorPercentual) d.ImprimeTotalLiquido = false;

    TRLImagem logo;
    // The local control serves just to load the picture. The image is kept in m_logo because the
    // issuer band is rebuilt for later pages and should not load it again.
    m_logoCarregado = TDFeReportFortes::CarregarLogo(logo, d.Logo);
    m_logo = m_logoCarregado ? *logo.Imagem : QImage();
    // A null image stands for no watermark. It stays null when the path is blank or no file, and
    // also when Qt cannot read the file as an image; montarCabecalhoItens tests for that.
    m_marcaDagua = QImage();
    if (!d.MarcadAgua.trimmed().isEmpty() && QFileInfo(d.MarcadAgua.trimmed()).isFile())
        m_marcaDagua = QImage(d.MarcadAgua.trimmed());

    // Starting from the defaults lets the branches below set only what differs, and an empty text
    // means that its notice is not shown.
    m_cab = Cabecalho();
    // Zero or less is treated as no answer from the authority yet.
    const int cStat = n.procNFe.cStat;
    const TFiscTipoEmissao tpEmis = n.Ide.tpEmis;
    // May be replaced just below: a test note that was not sent shows the text about the missing
    // protocol, not this one.
    if (n.Ide.tpAmb == TFiscTipoAmbiente::taHomologacao)
        m_cab.homologacao = QString::fromUtf8("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");
    bool denegada = false;
    // The setting wins over the stored status, so a note whose cStat is still 100 prints as
    // cancelled. The protocol cell remains visible.
    if (d.Cancelada) {
        m_cab.xMotivo = m_cab.canceladaDenegada = QStringLiteral("NF-e CANCELADA");
    } else if (cStat <= 0 && (tpEmis == TFiscTipoEmissao::teNormal || tpEmis == TFiscTipoEmissao::teSCAN)) {
        // The protocol cell loses its caption and value here, while its frame is still drawn by
        // montarEmitente.
        m_cab.xMotivo = QString::fromUtf8("NF-E NÃO ENVIADA PARA SEFAZ");
        m_cab.mostraProtocolo = false;
        m_cab.homologacao = QString::fromUtf8("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
    } else if (cStat <= 0) {
        // Not answered yet in a form of contingency: the DANFE that goes with the goods before
        // the authority answers; its protocol cell carries the contingency data.
    } else {
        // Four outcomes: nothing to announce, cancelled, denied, or another answer. Cancelled and
        // denied fill canceladaDenegada as well, which brings the large red line above the items.
        switch (cStat) {
        case 100:
        case 150:
            break;
        case 101:
        case 135:
        case 151:
        case 155:
            m_cab.xMotivo = m_cab.canceladaDenegada = QStringLiteral("NF-e CANCELADA");
            break;
        case 110:
        case 205:
        case 301:
        case 302:
            m_cab.xMotivo = m_cab.canceladaDenegada = QStringLiteral("NF-e DENEGADA");
            denegada = true;
            break;
        default:
            // Another answer shows the authority's own reason over the key and hides the protocol;
            // it does not get the large line, since canceladaDenegada stays empty.
            m_cab.xMotivo = n.procNFe.xMotivo;
            m_cab.mostraProtocolo = false;
            break;
        }
    }
    // Must precede the denial caption below, because the switch inside sets legendaProtocolo for
    // whatever form of issue and would overwrite it.
    DefinirCabecalho();
    // A denied note names its protocol for what it is; a cancelled one keeps the caption of its
    // form of issue (the value is the authorisation's protocol).
    if (denegada) m_cab.legendaProtocolo = QString::fromUtf8("PROTOCOLO DE DENEGAÇÃO DE USO");
    DefinirDadosAdicionais();
    fpQuantItens = n.Det.Count();
    // The first row starts unshaded and the landscape stub is back for page 1.
    m_sombra = false;
    m_canhotoRemovido = false;
}

// Fills the part of m_cab that depends on the form of issue: what the protocol cell says, whether
// the portal lines or a second barcode stand under the key, and the contingency notice over the
// items.
void TfrlDANFeRLQuadros::DefinirCabecalho()
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const QString autorizacao = QString::fromUtf8("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    // A protocol given in the settings replaces the note's own. Otherwise number and receipt time
    // are joined by a blank, and the trim leaves a clean text when one or both are missing.
    const QString protocoloRecebido = [&] {
        if (!d.Protocolo.trimmed().isEmpty()) return d.Protocolo.trimmed();
        QString p = n.procNFe.nProt;
        if (n.procNFe.dhRecbto.isValid()) p += u' ' + dataHora(n.procNFe.dhRecbto);
        return p.trimmed();
    }();
    switch (n.Ide.tpEmis) {
    // On these forms of issue the cell carries the contingency key in place of a protocol, and the
    // same key is printed as a second barcode.
    case TFiscTipoEmissao::teContingencia:
    case TFiscTipoEmissao::teFSDA: {
        m_cab.legendaProtocolo = QStringLiteral("DADOS DA NF-E");
        m_cab.chaveContingencia = d.FiscNFe() ? d.FiscNFe()->GerarChaveContingencia(n) : QString();
        m_cab.protocolo = FiscDFeUtil::FormatarChaveAcesso(m_cab.chaveContingencia);
        // The portal lines start at 82 and the second barcode at 81 in the same box, so one has to
        // be off when the other is on.
        m_cab.portal = false;
        m_cab.segundoCodigo = true;
        break;
    }
    case TFiscTipoEmissao::teDPEC:
        // Until the note has its own protocol the cell shows the EPEC registration taken from the
        // settings; once it has one, it reads like a normal authorisation.
        if (n.procNFe.nProt.isEmpty()) {
            m_cab.legendaProtocolo = QString::fromUtf8("NÚMERO DE REGISTRO DO EPEC");
            m_cab.protocolo = d.Protocolo.trimmed();
        } else {
            m_cab.legendaProtocolo = autorizacao;
            m_cab.protocolo = (n.procNFe.nProt + u' ' + dataHora(n.procNFe.dhRecbto)).trimmed();
        }
        // Leaves out the third portal line of the portrait form.
        m_cab.linhasPortal = 2;
        break;
    case TFiscTipoEmissao::teOffLine:
        m_cab.legendaProtocolo = autorizacao;
        // The caption is printed over an empty value, as the note goes out before it has a
        // protocol.
        m_cab.protocolo.clear();
        m_cab.portal = false;
        break;
    default:
        m_cab.legendaProtocolo = autorizacao;
        m_cab.protocolo = protocoloRecebido;
        // The portal is mentioned only once the authority has answered with a positive status.
        m_cab.portal = n.procNFe.cStat > 0;
        break;
    }
    if (m_paisagem) m_cab.linhasPortal = 2;

    // The notice of a form of issue other than the normal one.
    const TFiscTipoEmissao t = n.Ide.tpEmis;
    // Applies to each form of issue but the normal one, including those that the switch above
    // handles in its default branch.
    if (t != TFiscTipoEmissao::teNormal) {
        if (t == TFiscTipoEmissao::teDPEC) {
            // For this form the notice disappears as soon as the note has its own protocol; the
            // other forms keep it for good.
            m_cab.avisoContingencia = n.procNFe.nProt.isEmpty();
            m_cab.aviso1 = QString::fromUtf8(
                "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
        } else {
            m_cab.avisoContingencia = true;
            m_cab.aviso1 = QString::fromUtf8("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
        }
        // Time and reason go together: if either is missing, the line is printed with zeros and an
        // empty reason.
        if (n.Ide.dhCont.isValid() && !n.Ide.xJust.trimmed().isEmpty())
            m_cab.aviso2 = QString::fromUtf8("Data / Hora da entrada em contingência: ") + dataHora(n.Ide.dhCont) +
                           QString::fromUtf8(" Motivo contingência: ") + n.Ide.xJust.trimmed();
        else
            m_cab.aviso2 = QString::fromUtf8("Data / Hora da entrada em contingência: 00/00/0000 00:00:00  Motivo: ");
    }
}

// Splits the additional text into what fits the box of page 1 (m_infCompl) and the rest
// (m_continuacao), which montarContinuacao prints after the items. The split is done before
// printing because the continuation band comes earlier in the report than the box.
void TfrlDANFeRLQuadros::DefinirDadosAdicionais()
{
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const QString texto = d.ManterInformacoesDadosAdicionais(*fpNFe);
    m_infCompl = texto;
    m_continuacao.clear();
    // In expanding mode the box grows with its memo, so the text stays whole and no continuation
    // is made.
    if (d.ExpandirDadosAdicionaisAuto || texto.isEmpty()) return;
    // The box holds whole lines of a measuring memo of its width and font; what does not fit
    // goes to the continuation after the items, from the character after the last blank or
    // line break that still fits.
    TRLMemo medida;
    // The measure is right only while this memo has the width, height, family and size of
    // rlmDadosAdicionais in montarDadosAdicionais. Change one of them and the other has to follow,
    // or lines get cut off or room stays empty.
    medida.Tag = kTagMemoLivre;
    medida.Fonte = fonte(9, false, QStringLiteral("Times New Roman"));
    medida.Fonte.Tamanho = d.Fonte.TamanhoFonteInformacoesComplementares;
    if (d.Fonte.Nome == nfCourierNew) medida.Fonte.Nome = QStringLiteral("Courier New");
    // Landscape: the 998 of page 1 less 18 for the turned title is 980, two thirds rounded down is
    // 653, less 6 for the margins is 647. Portrait uses the same fixed 489 as the box.
    const double w = m_paisagem ? std::floor((998 - 18) * 2.0 / 3.0) - 6 : 489;
    medida.DefinirGeometria(0, 0, w, 120);
    const int cabem = medida.LinhasQueCabem();
    // Counts lines after wrapping, so long lines weigh more than one. It overwrites the memo's
    // text on each call.
    const auto cabe = [&](const QString& t) {
        medida.Texto = t;
        return medida.Linhas().size() <= cabem;
    };
    if (cabe(texto)) return;
    // Positions where the text may be divided, in rising order, which the search below relies on.
    QVector<qsizetype> cortes;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto.at(i) == u' ' || texto.at(i) == u'\n') cortes << i;
    // Binary search over the cuts; -1 means that not even the first one fits. It assumes that a
    // longer prefix never needs fewer lines. With five cuts it tries cut 2; if that fits, cut 3;
    // if that does not, lo and hi meet at 2.
    qsizetype lo = -1, hi = cortes.size() - 1; // the last cut whose prefix fits
    while (lo < hi) {
        // Rounds up on purpose: with lo 2 and hi 3 rounding down would try 2 again and never end.
        const qsizetype meio = (lo + hi + 1) / 2;
        if (cabe(texto.left(cortes[meio])))
            lo = meio;
        else
            hi = meio - 1;
    }
    // Also reached when the text has no blank or line break, as the search then does not run.
    if (lo < 0) {
        // Not one word fits: the whole text goes on.
        m_infCompl.clear();
        m_continuacao = texto;
        return;
    }
    m_infCompl = texto.left(cortes[lo]);
    // The blank or line break at the cut belongs to neither part: "AB CD" cut at 2 becomes "AB"
    // and "CD".
    m_continuacao = texto.mid(cortes[lo] + 1);
}

// Sets the area of the bands for the coming page. Builders ask for the width when they run, so a
// change made here reaches them without more.
void TfrlDANFeRLQuadros::iniciarPagina()
{
    // Emptied for each page, so that the stub drawn for one page is not repeated on the next.
    RLNFe.PainelPagina.Limpar();
    RLNFe.PainelPagina.Visivel = false;
    if (!m_paisagem) {
        // 742 is the design width; a narrower printable area reduces it.
        RLNFe.LarguraConteudo = std::min(742.0, RLNFe.LarguraUtil());
        return;
    }
    // Landscape: the stub and the cutting line beside page 1, the bands' area after (or before)
    // them; once page 1's additional data printed, the bands take the whole width.
    constexpr double kCanhoto = 57, kDivisao = 16;
    // Without the stub the bands get 998 + 57 + 16 = 1071 pixels from the left margin.
    if (m_canhotoRemovido) {
        RLNFe.DeslocamentoConteudo = 0;
        RLNFe.LarguraConteudo = 998 + kCanhoto + kDivisao;
        return;
    }
    RLNFe.LarguraConteudo = 998;
    // A stub at the left pushes the bands 73 pixels (57 + 16) to the right. With prRodape the stub
    // stands at the right and the bands start at 0. montarPainelCanhoto repeats these three
    // measures and must agree with them.
    RLNFe.DeslocamentoConteudo = fpDANFe->PosCanhoto == TPosRecibo::prRodape ? 0 : kCanhoto + kDivisao;
    montarPainelCanhoto();
}

// ------------------------------------------------------------------------------- shared helpers

double TfrlDANFeRLQuadros::largura() const
{
    // To be asked again in each builder and not kept: in landscape the content width differs
    // between page 1 and the pages after the stub is gone.
    return RLNFe.LarguraDisponivel();
}

bool TfrlDANFeRLQuadros::continuo() const
{
    // On continuous forms the frames and captions counted as preprinted are hidden while the data
    // still prints in the same places.
    return fpDANFe->FormularioContinuo;
}

QString TfrlDANFeRLQuadros::numeroDocumento() const
{
    const int nNF = fpNFe->Ide.nNF;
    return fpDANFe->FormatarNumeroDocumento ? FiscDFeUtil::FormatarNumeroDocumentoFiscal(QString::number(nNF))
                                            : QString::number(nNF);
}

QString TfrlDANFeRLQuadros::serie() const
{
    // Series 1 reads "SÉRIE 001" in portrait and "SÉRIE 1" in landscape.
    return QString::fromUtf8("SÉRIE ") +
           (m_paisagem ? QString::number(fpNFe->Ide.serie) : Poem_Zeros(fpNFe->Ide.serie, 3));
}

// Adds a small caption and returns it so the caller can restyle it. The height of 9 suits the 7
// pixel font; callers that set a larger font set Altura too. The reference is good until the band
// is cleared.
TRLRotulo& TfrlDANFeRLQuadros::legenda(TRLBanda& b, const QString& texto, double x, double y, double w, int tag)
{
    TRLRotulo& r = b.Adicionar<TRLRotulo>();
    r.Texto = texto;
    r.Fonte = fonte(7);
    r.DefinirGeometria(x, y, w, 9);
    r.Tag = tag;
    return r;
}

// Adds a data field. Its tag, 70 in landscape and 703 in portrait, is what ajustarFontes
// recognises as a field, so the font given here yields to the configured size and weight.
TRLRotulo& TfrlDANFeRLQuadros::valor(TRLBanda& b, const QString& texto, double x, double y, double w, double h,
                                     Qt::Alignment a)
{
    TRLRotulo& r = b.Adicionar<TRLRotulo>();
    r.Texto = texto;
    r.Fonte = fonte(11, true);
    r.Alinhamento = a | Qt::AlignBottom;
    r.DefinirGeometria(x, y, w, h);
    r.Tag = m_paisagem ? 70 : 703;
    return r;
}

TRLDesenho& TfrlDANFeRLQuadros::moldura(TRLBanda& b, double x, double y, double w, double h, bool preImpresso)
{
    TRLDesenho& m = b.Adicionar<TRLDesenho>();
    m.DefinirGeometria(x, y, w, h);
    m.Espessura = 0.75;
    // Frames passed as preprinted vanish on continuous forms; the others are drawn on such paper
    // too.
    if (preImpresso && continuo()) m.Visivel = false;
    return m;
}

// Places the section title and returns the rectangle left for the boxes, which the caller fills.
// Portrait puts the title above and gives the full width; landscape turns it and gives up 18
// pixels at the left. It also sets the band's height, which montarGrade corrects afterwards.
QRectF TfrlDANFeRLQuadros::secao(TRLBanda& b, const QString& retrato, const QStringList& paisagem, double alturaCaixas,
                                 bool esticarTitulo)
{
    const double w = largura();
    if (!m_paisagem) {
        TRLRotulo& t = legenda(b, retrato, 0, 1, w, kTagTitulo);
        t.Fonte = fonte(8, true);
        t.Altura = 11;
        b.Altura = m_alturaSecaoTitulo + alturaCaixas + 2;
        return QRectF(0, m_alturaSecaoTitulo, w, alturaCaixas);
    }
    // Landscape: the title turned at the box's left, as tall as the box less 3 pixels, centred
    // along it.
    const double h = alturaCaixas - 3;
    // Two title lines stand at 0 and 8; a single one starts at 4, midway in the same strip.
    double x = paisagem.size() > 1 ? 0 : 4;
    for (const QString& t : paisagem) {
        TRLRotuloGirado& g = b.Adicionar<TRLRotuloGirado>();
        g.Texto = t;
        g.Fonte = fonte(6.5, true);
        g.Tag = kTagTitulo;
        g.Alinhamento = Qt::AlignHCenter;
        g.DefinirGeometria(x, 1.5, 9, h);
        // For a band that grows, the turned title is stretched with it.
        g.EsticarAltura = esticarTitulo;
        x += 8;
    }
    b.Altura = alturaCaixas + 2;
    return QRectF(18, 0, w - 18, alturaCaixas);
}

// Draws a row of adjoining boxes exactly w wide. Spare room is shared equally: widths 234, 233 and
// 223 add up to 690, so in 742 each box gains 17.33. When the widths add up to more than w they
// are scaled down in proportion instead. The row needs at least one cell, as the slack is divided
// by their number.
void TfrlDANFeRLQuadros::linhaCelulas(TRLBanda& b, double x, double y, double w, double h,
                                      const std::vector<Celula>& celulas)
{
    double soma = 0;
    for (const Celula& c : celulas) soma += c.largura;
    const double folga = (w - soma) / double(celulas.size());
    const double escala = soma + folga * celulas.size() > 0 && folga < 0 ? w / soma : 1.0;
    double cx = x;
    for (size_t i = 0; i < celulas.size(); ++i) {
        const Celula& c = celulas[i];
        double cw = folga < 0 ? c.largura * escala : c.largura + folga;
        // The last box ends at the right edge whatever the fractions before it added up to, so the
        // edges of stacked rows meet.
        if (i + 1 == celulas.size()) cw = x + w - cx;
        moldura(b, cx, y, cw, h);
        legenda(b, c.legenda, cx + 2, y + 1, cw - 4);
        TRLRotulo& v = valor(b, c.valor, cx + 2, y + h - 15, cw - 4, 14, c.alinhamento);
        v.Nome = c.nome;
        cx += cw;
    }
}

// The complement and the CEP separator are the parts that vary: an empty complement adds nothing,
// and landscape writes " CEP:" where portrait writes " - CEP:".
QString TfrlDANFeRLQuadros::enderecoEmitenteLinha1() const
{
    const TenderEmit& e = fpNFe->Emit.EnderEmit;
    QString l = ruaNumero(e.xLgr, e.nro);
    if (!e.xCpl.trimmed().isEmpty()) l += u' ' + e.xCpl.trimmed();
    l += QStringLiteral(" - ") + e.xBairro.trimmed();
    l += m_paisagem ? QStringLiteral(" CEP:") : QStringLiteral(" - CEP:");
    l += FiscMascaras::FormatarCEP(e.CEP) + QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF;
    return l;
}

QString TfrlDANFeRLQuadros::enderecoEmitente() const
{
    const TFiscNFeDANFeRL& d = *fpDANFe;
    // Phone, site and e-mail take a line only when filled, so no blank lines appear between them.
    QStringList linhas{enderecoEmitenteLinha1()};
    const QString fone = fpNFe->Emit.EnderEmit.fone.trimmed();
    if (!fone.isEmpty()) linhas << QStringLiteral("TEL: ") + FiscMascaras::FormatarFone(fone);
    if (!d.Site.trimmed().isEmpty()) linhas << d.Site.trimmed();
    if (!d.Email.trimmed().isEmpty()) linhas << d.Email.trimmed();
    return linhas.join(u'\n');
}

// Applies the configured fonts to the labels of a finished band. Controls added afterwards are not
// touched, so it is called near the end. The rules run in a fixed order, later ones overriding or
// lowering earlier ones. Some subtract from a size or width, so a second call would shrink those
// fields again.
void TfrlDANFeRLQuadros::ajustarFontes(TRLBanda& b)
{
    const TFonte& f = fpDANFe->Fonte;
    const QString familia = f.Familia();
    const bool courier = f.Nome == nfCourierNew;
    // Landscape data fields print one size larger than the setting says.
    const int demais = f.TamanhoFonteDemaisCampos + (m_paisagem ? 1 : 0);
    const int dados = m_paisagem ? 70 : 703;
    b.ParaCada([&](TRLControle& c) {
        // Frames and pictures are skipped; memos pass, as they are labels too.
        auto* r = dynamic_cast<TRLRotulo*>(&c);
        if (!r) return;
        // Sizes.
        if (c.Tag == kTagRazaoSocial) r->Fonte.Tamanho = f.TamanhoFonteRazaoSocial;
        // In landscape the issuer's address counts as a field as well and so takes the weight
        // setting; its size is replaced by the last rule.
        const bool campo = c.Tag == dados || (m_paisagem && c.Tag == kTagEndereco);
        if (campo) {
            r->Fonte.Tamanho = demais;
            r->Fonte.Negrito = f.Negrito;
        }
        if (c.Tag == kTagMemoLivre) r->Fonte.Tamanho = f.TamanhoFonteInformacoesComplementares;
        // Family.
        if (courier) {
            r->Fonte.Nome = QStringLiteral("Courier New");
            // Courier New is wide, so untagged texts lose a step, and in portrait the data fields
            // and portal lines do too.
            const bool menos = m_paisagem ? c.Tag == 0 : (c.Tag == 0 || c.Tag == 703 || c.Tag == kTagPortal);
            if (menos) r->Fonte.Tamanho -= 1;
        } else if (c.Tag != kTagMemoLivre) {
            // The free text memos are left out and stay in the family their builder chose.
            r->Fonte.Nome = familia;
        }
        // Comes on top of the step already taken for tag 0: in Courier New the number ends 3 steps
        // smaller in landscape and 4 in portrait. Moving it down by a pixel goes with the smaller
        // type.
        if (courier && c.Nome == QLatin1String("rllNumNF")) {
            r->Fonte.Tamanho -= m_paisagem ? 2 : 3;
            r->Topo += 1;
        }
        if (courier && !m_paisagem && c.Nome == QLatin1String("rllChave")) r->Fonte.Tamanho -= 1;
        // Left-aligned data fields keep their left edge and give up the PDF's correction.
        if (campo && (r->Alinhamento & Qt::AlignLeft)) r->Largura -= fpAuxDiferencaPDF;
        // Last of the rules, so it wins over the field size above; a setting of zero or less means
        // 7.
        if (c.Tag == kTagEndereco) r->Fonte.Tamanho = f.TamanhoFonteEndereco > 0 ? f.TamanhoFonteEndereco : 7;
    });
}

// ----------------------------------------------------------------------------- receipt stub

bool TfrlDANFeRLQuadros::montarRecibo(TRLBanda& b)
{
    const TFiscNFeDANFeRL& d = *fpDANFe;
    // The stub belongs to page 1 and to one of the two layouts; montarReciboBarra answers for the
    // other.
    if (RLNFe.PaginaAtual() != 1 || d.PosCanhotoLayout != TPosReciboLayout::prlPadrao) return false;
    // The same builder serves a header band and a footer band. The header one steps aside when the
    // stub goes to the foot.
    if (b.Tipo == TRLTipoBanda::Cabecalho && d.PosCanhoto == TPosRecibo::prRodape) return false;
    const TNFe& n = *fpNFe;
    const double w = largura();
    const bool resumo = d.ExibeResumoCanhoto;
    const double h = resumo ? 57 : 47;
    const double direita = w - 140;
    moldura(b, 0, 0, w, h, true);
    moldura(b, direita, 0, w - direita, h, true);
    TRLRotulo& frase = b.Adicionar<TRLRotulo>(QStringLiteral("rllRecebemosDe"));
    // The replacement changes its string in place, hence the copy of the template.
    frase.Texto = QString(FRecebemoDe).replace(QLatin1String("%s"), n.Emit.xNome);
    frase.Fonte = fonte(7);
    frase.Tag = kTagSentenca;
    frase.DefinirGeometria(3, 3, direita - 6, 10);
    if (resumo) {
        TRLRotulo& r = b.Adicionar<TRLRotulo>(QStringLiteral("rllResumo"));
        // A text from the settings replaces the built summary completely.
        r.Texto = !d.TextoResumoCanhoto.isEmpty()
                      ? d.TextoResumoCanhoto
                      : QString::fromUtf8("EMISSÃO: ") + data(n.Ide.dEmi) + QStringLiteral("  -  ") +
                            QStringLiteral("DEST. / REM.: ") + n.Dest.xNome + QStringLiteral("  -  ") +
                            QStringLiteral("VALOR TOTAL: R$ ") + moeda(n.Total.ICMSTot.vNF);
        r.Fonte = fonte(7);
        r.Tag = kTagSentenca;
        r.DefinirGeometria(3, 14, direita - 6, 10);
    }
    // The signature row is 30 high and ends at the bottom of the frame: 27 + 30 = 57 with the
    // summary line, 17 + 30 = 47 without it.
    const double y = resumo ? 27 : 17;
    moldura(b, 0, y, 150, 30, true);
    moldura(b, 150, y, direita - 150, 30, true);
    legenda(b, QStringLiteral("DATA DE RECEBIMENTO"), 3, y + 2, 144);
    legenda(b, QString::fromUtf8("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 153, y + 2, direita - 156);
    TRLRotulo& nfe = legenda(b, QStringLiteral("NF-e"), direita, 4, w - direita, 0);
    nfe.Fonte = fonte(13, true);
    nfe.Alinhamento = Qt::AlignHCenter;
    nfe.Altura = 16;
    TRLRotulo& num = legenda(b, QString::fromUtf8("Nº ") + numeroDocumento(), direita, 22, w - direita, 0);
    num.Fonte = fonte(10, true);
    num.Alinhamento = Qt::AlignHCenter;
    num.Altura = 13;
    TRLRotulo& ser = legenda(b, serie(), direita, 36, w - direita, 0);
    ser.Fonte = fonte(10, true);
    ser.Alinhamento = Qt::AlignHCenter;
    ser.Altura = 13;
    if (continuo()) {
        for (TRLControle* c : {static_cast<TRLControle*>(&frase)}) c->Visivel = false;
        // Hidden by tag, so the number and the series, which carry tag 0, remain on the preprinted
        // stub.
        b.ParaCada([](TRLControle& c) {
            if (c.Tag == kTagLegenda || c.Tag == kTagSentenca) c.Visivel = false;
        });
    }
    b.Altura = h + 2;
    ajustarFontes(b);
    return true;
}

// The stub with a barcode: the layout of montarRecibo with a right box of 300 pixels in place of
// 140, and number and series on one line above the code. It has the same page, layout and position
// tests.
bool TfrlDANFeRLQuadros::montarReciboBarra(TRLBanda& b)
{
    const TFiscNFeDANFeRL& d = *fpDANFe;
    if (RLNFe.PaginaAtual() != 1 || d.PosCanhotoLayout != TPosReciboLayout::prlBarra) return false;
    if (b.Tipo == TRLTipoBanda::Cabecalho && d.PosCanhoto == TPosRecibo::prRodape) return false;
    const TNFe& n = *fpNFe;
    const double w = largura();
    const bool resumo = d.ExibeResumoCanhoto;
    const double h = resumo ? 85 : 65;
    const double direita = w - 300;
    moldura(b, 0, 0, w, h - 2, true);
    moldura(b, direita, 0, w - direita, h - 2, true);
    TRLMemo& frase = b.Adicionar<TRLMemo>(QStringLiteral("rlmRecebemosDe"));
    frase.Texto = QString(FRecebemoDe).replace(QLatin1String("%s"), n.Emit.xNome);
    frase.Fonte = fonte(7);
    frase.Tag = kTagSentenca;
    frase.DefinirGeometria(3, 3, direita - 6, 20);
    if (resumo) {
        TRLMemo& r = b.Adicionar<TRLMemo>(QStringLiteral("rlmResumo"));
        r.Texto = !d.TextoResumoCanhoto.isEmpty()
                      ? d.TextoResumoCanhoto
                      : QString::fromUtf8("EMISSÃO: ") + data(n.Ide.dEmi) + QStringLiteral("  -  ") +
                            QStringLiteral("DEST. / REM.: ") + n.Dest.xNome + QStringLiteral("  -  ") +
                            QStringLiteral("VALOR TOTAL: R$ ") + moeda(n.Total.ICMSTot.vNF);
        r.Fonte = fonte(7);
        r.Tag = kTagSentenca;
        r.DefinirGeometria(3, 25, direita - 6, 20);
    }
    // The signature row is measured from the bottom: it starts at 53 with the summary (85 high)
    // and at 33 without it (65 high).
    const double y = h - 2 - 30;
    moldura(b, 0, y, 150, 30, true);
    moldura(b, 150, y, direita - 150, 30, true);
    legenda(b, QStringLiteral("DATA DE RECEBIMENTO"), 3, y + 2, 144);
    legenda(b, QString::fromUtf8("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 153, y + 2, direita - 156);
    TRLRotulo& nfe = legenda(b, QStringLiteral("NF-e"), direita + 6, 3, 40, 0);
    nfe.Fonte = fonte(11, true);
    nfe.Altura = 14;
    TRLRotulo& num = legenda(b, QString::fromUtf8("Nº ") + numeroDocumento(), direita + 46, 3, 140, 0);
    num.Fonte = fonte(11, true);
    num.Altura = 14;
    TRLRotulo& ser = legenda(b, serie(), direita + 190, 3, 100, 0);
    ser.Fonte = fonte(11);
    ser.Altura = 14;
    TRLCodigoBarras& barras = b.Adicionar<TRLCodigoBarras>(QStringLiteral("rliBarCodeCanhoto"));
    // The access key without the literal prefix of the ID, the same value that the barcode in the
    // issuer block carries.
    barras.Dados = FiscDFeUtil::RemoverLiteralChave(n.infNFe.ID);
    barras.DefinirGeometria(direita + 18, 20, w - direita - 36, std::min(38.0, h - 26));
    if (continuo())
        b.ParaCada([](TRLControle& c) {
            if (c.Tag == kTagLegenda || c.Tag == kTagSentenca) c.Visivel = false;
        });
    b.Altura = h;
    ajustarFontes(b);
    return true;
}

bool TfrlDANFeRLQuadros::montarDivisao(TRLBanda& b)
{
    if (RLNFe.PaginaAtual() != 1) return false;
    if (b.Tipo == TRLTipoBanda::Cabecalho && fpDANFe->PosCanhoto == TPosRecibo::prRodape) return false;
    TRLDesenho& l = b.Adicionar<TRLDesenho>(QStringLiteral("rliDivisao"));
    l.Tipo = TRLDesenho::Forma::LinhaHorizontal;
    l.Estilo = Qt::DashLine;
    l.Espessura = 0.75;
    l.DefinirGeometria(0, 0, largura(), 12);
    // On continuous forms the line is hidden but the band keeps its 12 pixels, so what follows
    // stays in place on the preprinted paper.
    l.Visivel = !continuo();
    b.Altura = 12;
    return true;
}

// Draws the landscape stub on the page's panel, outside the flow of the bands. iniciarPagina calls
// it while m_canhotoRemovido is false and has already kept the bands clear of this strip.
void TfrlDANFeRLQuadros::montarPainelCanhoto()
{
    // Landscape: the stub turned upright beside page 1, the cutting line beside it.
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const TNFe& n = *fpNFe;
    TRLPainel& p = RLNFe.PainelPagina;
    const double altura = RLNFe.AlturaUtil();
    constexpr double kCanhoto = 57, kDivisao = 16;
    const bool direita = d.PosCanhoto == TPosRecibo::prRodape;
    // At the right the cutting line stands at 998 and the stub at 1014; at the left the stub takes
    // 0 to 57 and the line follows it.
    const double xCanhoto = direita ? 998 + kDivisao : 0;
    const double xDivisao = direita ? 998 : kCanhoto;
    p.Visivel = true;
    p.DefinirGeometria(0, 0, 998 + kCanhoto + kDivisao, altura);
    const bool pre = continuo();
    const auto quadro = [&](double x, double y, double w, double h) {
        TRLDesenho& m = p.Adicionar<TRLDesenho>();
        m.DefinirGeometria(x, y, w, h);
        m.Espessura = 0.75;
        m.Visivel = !pre;
    };
    // Adds a turned text. The tag decides what the font adjustment at the end does with it: 0 for
    // number and series, kTagSentenca for the captions.
    const auto girado = [&](const QString& t, double x, double y, double w, double h, const TRLFonte& f, int tag,
                            Qt::Alignment a = Qt::AlignHCenter, const QString& nome = {}) -> TRLRotuloGirado& {
        TRLRotuloGirado& g = p.Adicionar<TRLRotuloGirado>(nome);
        g.Texto = t;
        g.Fonte = f;
        g.Tag = tag;
        g.Alinhamento = a;
        g.DefinirGeometria(x, y, w, h);
        return g;
    };
    // The upper 150 pixels hold document number and series; below them come the sentence, the
    // optional summary and the two cells to fill in.
    const double topo = 150;
    quadro(xCanhoto, 0, kCanhoto, topo);
    girado(QStringLiteral("NF-e"), xCanhoto + 2, 2, 16, topo - 4, fonte(12, true), 0);
    girado(QString::fromUtf8("Nº ") + numeroDocumento(), xCanhoto + 20, 2, 16, topo - 4, fonte(10, true), 0,
           Qt::AlignHCenter, QStringLiteral("rllNumNFCanhoto"));
    girado(serie(), xCanhoto + 38, 2, 16, topo - 4, fonte(10), 0);
    quadro(xCanhoto, topo, kCanhoto, altura - topo);
    const bool resumo = d.ExibeResumoCanhoto;
    girado(QString(FRecebemoDe).replace(QLatin1String("%s"), n.Emit.xNome), xCanhoto + 1, topo + 2, 10,
           altura - topo - 4, fonte(7), kTagSentenca, Qt::AlignLeft)
        .Visivel = !pre;
    if (resumo)
        girado(!d.TextoResumoCanhoto.isEmpty()
                   ? d.TextoResumoCanhoto
                   : QString::fromUtf8("EMISSÃO: ") + data(n.Ide.dEmi) + QStringLiteral("  -  DEST. / REM.: ") +
                         n.Dest.xNome + QStringLiteral("  -  VALOR TOTAL: R$ ") + moeda(n.Total.ICMSTot.vNF),
               xCanhoto + 11, topo + 2, 10, altura - topo - 4, fonte(7), kTagSentenca, Qt::AlignLeft)
            .Visivel = !pre;
    // Without the summary the signature cells come 10 pixels towards the edge.
    const double xCelulas = xCanhoto + (resumo ? 23 : 13);
    const double wCelulas = kCanhoto - (resumo ? 23 : 13);
    // The date cell takes the lowest 150 pixels and the signature cell what lies between it and
    // the number box.
    const double base = altura - 150;
    quadro(xCelulas, base, wCelulas, 150);
    quadro(xCelulas, topo, wCelulas, base - topo);
    girado(QStringLiteral("DATA DE RECEBIMENTO"), xCelulas + 1, base + 2, 9, 146, fonte(6), kTagSentenca, Qt::AlignLeft)
        .Visivel = !pre;
    girado(QString::fromUtf8("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), xCelulas + 1, topo + 2, 9, base - topo - 4,
           fonte(6), kTagSentenca, Qt::AlignLeft)
        .Visivel = !pre;
    TRLDesenho& corte = p.Adicionar<TRLDesenho>(QStringLiteral("rliDivisao"));
    corte.Tipo = TRLDesenho::Forma::LinhaVertical;
    corte.Estilo = Qt::DashLine;
    corte.Espessura = 0.75;
    corte.DefinirGeometria(xDivisao, 0, kDivisao, altura);
    corte.Visivel = !pre;
    // The panel's texts take the family like the bands' do.
    TRLBanda tmp(TRLTipoBanda::Cabecalho, {});
    // ajustarFontes works on a band, so the panel's controls are lent to a temporary one. They are
    // moved and not copied: in between, the panel's list holds emptied entries, and it is valid
    // again only after the assignment back.
    for (auto& c : p.Controles) tmp.Controles.push_back(std::move(c));
    ajustarFontes(tmp);
    p.Controles = std::move(tmp.Controles);
}

// --------------------------------------------------------------------------------- issuer block

bool TfrlDANFeRLQuadros::montarEmitente(TRLBanda& b)
{
    // The order matters towards the end: fonts are adjusted once the boxes are filled, then the
    // key is shrunk to fit, and the barcode is added last.
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const double w = largura();
    const double extra = m_paisagem ? std::max(0.0, w - 998) : 0;
    const double xD = m_paisagem ? 460 : 278;        // the DANFE title box
    const double xK = m_paisagem ? 600 : 412;        // the key box
    // The first two boxes have fixed edges and the key box gets the rest: 742 - 412 = 330 in
    // portrait, 998 - 600 = 398 on a landscape page with the stub, 471 once the stub is gone.
    const double wE = xD, wD = xK - xD, wK = w - xK; // the key box takes any extra width
    constexpr double HB = 112;
    const bool pre = continuo();

    // Issuer box.
    moldura(b, 0, 0, wE, HB, true);
    legenda(b, QString::fromUtf8("IDENTIFICAÇAO DO EMITENTE"), 3, 1, wE - 6).Visivel = !pre;
    TRLImagem& logo = b.Adicionar<TRLImagem>(QStringLiteral("rliLogo"));
    if (m_logoCarregado) logo.Definir(m_logo);
    logo.Esticar = true;
    logo.Dimensionar = true;
    logo.Centralizar = true;
    TRLMemo& nome = b.Adicionar<TRLMemo>(QStringLiteral("rlmEmitente"));
    nome.Fonte = fonte(12, true);
    nome.Tag = kTagRazaoSocial;
    nome.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    TRLMemo& endereco = b.Adicionar<TRLMemo>(QStringLiteral("rlmEndereco"));
    endereco.Fonte = fonte(9);
    endereco.Tag = kTagEndereco;
    endereco.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    // One measure other than zero is enough to choose this path, and it exists in portrait only.
    // Name and address are then stacked from their real text heights instead of fixed boxes.
    const bool tamanhoExplicito = !m_paisagem && (d.TamanhoLogoHeight != 0 || d.TamanhoLogoWidth != 0);
    if (tamanhoExplicito) {
        const TenderEmit& e = n.Emit.EnderEmit;
        nome.Texto = n.Emit.xNome.trimmed();
        endereco.Texto = ruaNumero(e.xLgr, e.nro) + u' ' + e.xCpl + QStringLiteral(" - ") + e.xBairro +
                         QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF + QStringLiteral(" - ") +
                         FiscMascaras::FormatarCEP(e.CEP) + QStringLiteral(" - ") + FiscMascaras::FormatarFone(e.fone) +
                         u' ' + d.Site + u' ' + d.Email;
        // The height is computed below from the text, so automatic growth is switched off.
        endereco.CrescerAuto = false;
        logo.Esticar = true;
        logo.Dimensionar = false;
        const double lw = d.TamanhoLogoWidth, lh = d.TamanhoLogoHeight;
        // Fonts first: the sizes below follow the texts.
        ajustarFontes(b);
        // Gives a memo the height of its text, but at least one line. The next control is placed
        // from the result, so name, logo and address must be laid out in this order. The fonts
        // were adjusted first because wrapping depends on them, and the name and address just have
        // sizes assigned, so the adjustment at the end does not shrink them again.
        const auto alturaDe = [](TRLMemo& m) { m.Altura = std::max(RLFontes::AlturaLinha(m.Fonte), m.AlturaTexto()); };
        if (d.LogoemCima) {
            logo.DefinirGeometria((wE - lw) / 2, 11 + d.RecuoLogo, lw, lh);
            nome.DefinirGeometria(2, logo.Base() + 3, wE - 4, 0);
            alturaDe(nome);
            endereco.DefinirGeometria(2, nome.Base() + 5, wE - 4, 0);
            alturaDe(endereco);
        } else {
            // With the logo below the name, the address stands at the logo's right and its width
            // is what remains of the box.
            nome.Alinhamento = Qt::AlignLeft | Qt::AlignTop;
            nome.DefinirGeometria(3, 11 + d.RecuoEmpresa, wE - 6, 0);
            alturaDe(nome);
            logo.DefinirGeometria(3, nome.Base() + 5 + d.RecuoLogo, lw, lh);
            endereco.Alinhamento = Qt::AlignLeft | Qt::AlignTop;
            endereco.DefinirGeometria(logo.Direita() + 3, nome.Base() + 5, wE - 4 - (logo.Direita() + 3), 0);
            alturaDe(endereco);
        }
        nome.Topo += d.RecuoEmpresa;
        endereco.Topo += d.RecuoEndereco;
    } else {
        // In the standard arrangement the settings decide whether company or trade name is
        // printed, whereas the path with an explicit logo size prints the company name.
        nome.Texto = d.ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant);
        endereco.Texto = enderecoEmitente();
        if (!m_paisagem && d.LogoemCima) {
            logo.DefinirGeometria((wE - 252) / 2, 11, 252, 41);
            nome.DefinirGeometria((wE - 255) / 2, 53, 255, 22);
            endereco.DefinirGeometria((wE - 255) / 2, 75, 255, HB - 77);
        } else {
            nome.DefinirGeometria(3, 11, wE - 6, 24);
            const double lw = m_paisagem ? 130 : 88;
            logo.DefinirGeometria(3, 37, lw, HB - 40);
            endereco.DefinirGeometria(lw + 6, 37, wE - lw - 9, HB - 15 - 37);
        }
        // The logo takes the whole box and the texts give way, whichever arrangement was chosen
        // above.
        if (d.ExpandeLogoMarca) {
            nome.Visivel = endereco.Visivel = false;
            if (m_paisagem)
                logo.DefinirGeometria((wE - 450) / 2, 11, 450, HB - 13);
            else
                logo.DefinirGeometria((wE - 257) / 2, 12, 257, 96);
            TDFeReportFortes::AjustarLogo(logo, d.ExpandeLogoMarcaConfig);
        }
    }
    if (!m_logoCarregado) {
        // No logo: the address takes the name's left edge and width.
        endereco.Esquerda = nome.Esquerda;
        endereco.Largura = nome.Largura;
    }
    // Comes after the arrangements, so that on preprinted paper nothing they made visible remains.
    if (pre) nome.Visivel = endereco.Visivel = logo.Visivel = false;

    // DANFE title box.
    moldura(b, xD, 0, wD, HB, true);
    const auto titulo = [&](const QString& t, double y, double px, bool negrito) {
        TRLRotulo& r = legenda(b, t, xD, y, wD, 0);
        r.Fonte = fonte(px, negrito);
        r.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
        r.Altura = px + 3;
        r.Visivel = !pre;
        return &r;
    };
    titulo(QStringLiteral("DANFE"), 2, 15, true);
    if (m_paisagem) {
        titulo(QStringLiteral("DOCUMENTO AUXILIAR DA"), 20, 8, false);
        titulo(QString::fromUtf8("NOTA FISCAL ELETRÔNICA"), 29, 8, false);
    } else {
        titulo(QStringLiteral("DOCUMENTO AUXILIAR"), 20, 8, false);
        titulo(QStringLiteral("DA NOTA FISCAL"), 29, 8, false);
        titulo(QString::fromUtf8("ELETRÔNICA"), 38, 8, false);
    }
    const double yES = m_paisagem ? 41 : 49;
    TRLRotulo& ent = legenda(b, QStringLiteral("0 - ENTRADA"), xD + 12, yES, 70, 0);
    ent.Fonte = fonte(8);
    ent.Altura = 11;
    ent.Visivel = !pre;
    TRLRotulo& sai = legenda(b, QString::fromUtf8("1 - SAÍDA"), xD + 12, yES + 11, 70, 0);
    sai.Fonte = fonte(8);
    sai.Altura = 11;
    sai.Visivel = !pre;
    moldura(b, xD + wD - 34, yES + 2, 20, 18, true);
    // The digit prints on preprinted forms as well, while the two captions that explain it are
    // hidden there.
    TRLRotulo& tpNF = legenda(b, n.Ide.tpNF == TTipoNFe::tnEntrada ? QStringLiteral("0") : QStringLiteral("1"),
                              xD + wD - 34, yES + 3, 20, 0);
    tpNF.Nome = QStringLiteral("rllEntradaSaida");
    tpNF.Fonte = fonte(14, true);
    tpNF.Alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
    tpNF.Altura = 16;
    TRLRotulo& num = legenda(b, QString::fromUtf8("Nº ") + numeroDocumento(), xD, yES + 24, wD, 0);
    num.Nome = QStringLiteral("rllNumNF");
    num.Fonte = fonte(11, true);
    num.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    num.Altura = 14;
    TRLRotulo& ser = legenda(b, serie(), xD, yES + 36, wD, 0);
    ser.Nome = QStringLiteral("rllSerie");
    ser.Fonte = fonte(10, true);
    ser.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    ser.Altura = 13;
    // The marks in braces are filled in through Paginacao, since the number of the last page is
    // not known while the first one is being built.
    TRLRotulo& folha =
        legenda(b, (m_paisagem ? QStringLiteral("FL. ") : QStringLiteral("fl. ")) + QStringLiteral("{PAGINA}/{ULTIMA}"),
                xD, yES + 48, wD, 0);
    folha.Nome = QStringLiteral("rllPageNumber");
    folha.Paginacao = true;
    folha.Fonte = fonte(9, true);
    folha.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    folha.Altura = 12;

    // Key box: the barcode, the status, the key, the portal lines or the second barcode.
    moldura(b, xK, 0, wK, HB, true);
    const QString chave = FiscDFeUtil::RemoverLiteralChave(n.infNFe.ID);
    // Room on both sides for the quiet zones the readers need (ten modules and more).
    const double wBarra = std::min(330.0, wK - 34);
    const double xBarra = xK + (wK - wBarra) / 2;
    TRLRotulo& status = legenda(b, m_cab.xMotivo, xK + 2, 42, wK - 4, 0);
    status.Nome = QStringLiteral("rllXmotivo");
    status.Fonte = fonte(10, true);
    status.Fonte.Cor = QColor(160, 0, 0);
    status.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    status.Altura = 12;
    // An authorised note has no status text, and the line between barcode and key is then hidden.
    status.Visivel = !m_cab.xMotivo.isEmpty();
    moldura(b, xK, 53, wK, 26, true);
    legenda(b, QStringLiteral("CHAVE DE ACESSO"), xK + 3, 54, wK - 6).Visivel = !pre;
    TRLRotulo& rChave = legenda(b, FiscDFeUtil::FormatarChaveAcesso(chave), xK + 2, 63, wK - 4, 703);
    rChave.Nome = QStringLiteral("rllChave");
    rChave.Fonte = fonte(11, true);
    rChave.Fonte.Tamanho = m_paisagem ? 9 : 8;
    rChave.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    rChave.Altura = 14;
    // Tag 0 replaces the field tag given above, so that ajustarFontes does not put the general
    // field size over the key's own.
    rChave.Tag = 0;
    if (m_cab.portal) {
        QStringList linhas{QStringLiteral("Consulta de autenticidade no portal nacional da NF-e")};
        if (m_paisagem)
            linhas << QStringLiteral("www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora");
        else {
            linhas << QStringLiteral("www.nfe.fazenda.gov.br/portal");
            if (m_cab.linhasPortal > 2) linhas << QStringLiteral("ou no site da Sefaz Autorizadora");
        }
        double y = 82;
        for (const QString& l : linhas) {
            TRLRotulo& r = legenda(b, l, xK + 2, y, wK - 4, kTagPortal);
            r.Fonte = fonte(9);
            r.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
            r.Altura = 10;
            y += 10;
        }
    }
    // Takes the place of the portal lines under the key; DefinirCabecalho sees to it that both are
    // not on together.
    if (m_cab.segundoCodigo) {
        TRLCodigoBarras& fs = b.Adicionar<TRLCodigoBarras>(QStringLiteral("rlbCodigoBarrasFS"));
        fs.Dados = m_cab.chaveContingencia;
        fs.DefinirGeometria(xBarra, 81, wBarra, 29);
    }

    // Row 1: nature of operation and protocol.
    const double A = d.AltLinhaComun;
    moldura(b, 0, HB, xK, A);
    legenda(b, QString::fromUtf8("NATUREZA DE OPERAÇÃO"), 2, HB + 1, xK - 4);
    valor(b, n.Ide.natOp, 2, HB + A - 15, xK - 4, 14).Nome = QStringLiteral("rllNatOperacao");
    moldura(b, xK, HB, wK, A);
    // The frame is drawn in any case, so a note without a valid protocol shows an empty box and
    // the row keeps its shape.
    if (m_cab.mostraProtocolo) {
        legenda(b, m_cab.legendaProtocolo, xK + 2, HB + 1, wK - 4).Nome = QStringLiteral("rllTituloProtocolo");
        valor(b, m_cab.protocolo, xK + 2, HB + A - 15, wK - 4, 14, Qt::AlignHCenter).Nome =
            QStringLiteral("rllDadosVariaveis3");
    }
    // Row 2: registrations.
    linhaCelulas(b, 0, HB + A, w, A,
                 {{QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Emit.IE, 234},
                  {QString::fromUtf8("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), n.Emit.IEST, 233},
                  {m_paisagem ? QStringLiteral("CNPJ") : QStringLiteral("CNPJ / CPF"),
                   FiscMascaras::FormatarCNPJouCPF(n.Emit.CNPJCPF), 223}});
    b.Altura = HB + 2 * A + 2;
    ajustarFontes(b);
    // The key shrinks until it fits with 10 pixels to spare.
    rChave.Largura = wK - 14;
    TDFeReportFortes::DiminuirFonteSeNecessario(rChave, 4);
    rChave.Esquerda = xK + 7;
    // The barcode prints on top of everything in its area.
    TRLCodigoBarras& barras = b.Adicionar<TRLCodigoBarras>(QStringLiteral("rliBarCode"));
    barras.Dados = chave;
    barras.DefinirGeometria(xBarra, 3, wBarra, 38);
    Q_UNUSED(extra);
    return true;
}

// ------------------------------------------------------------------------------ title sections

bool TfrlDANFeRLQuadros::montarDestinatario(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const double A = fpDANFe->AltLinhaComun;
    const QRectF c = secao(b, QString::fromUtf8("DESTINATÁRIO / REMETENTE"),
                           {QString::fromUtf8("DESTINATÁRIO"), QStringLiteral("/ REMETENTE")}, 3 * A);
    const TDest& dest = n.Dest;
    const TEnderDest& e = dest.EnderDest;
    // The exit date and time also belong to this section, which is why the layout version is
    // looked at further down.
    QString endereco = ruaNumero(e.xLgr, e.nro);
    if (!e.xCpl.trimmed().isEmpty()) endereco += u' ' + e.xCpl.trimmed();
    // A foreign recipient's identification has precedence and prints as it is; CNPJ or CPF gets
    // its mask.
    const QString doc =
        !dest.idEstrangeiro.trimmed().isEmpty() ? dest.idEstrangeiro : FiscMascaras::FormatarCNPJouCPF(dest.CNPJCPF);
    QString hora;
    // Versions are doubles, so 2.00 is matched as a range. Notes of that version carry the exit
    // time in a field of its own; with the others, such as 3.10 or 4.00, it is the time part of
    // the exit date.
    if (n.infNFe.Versao > 1.99 && n.infNFe.Versao < 2.01) {
        // Midnight counts as no time given, so the cell stays empty instead of showing 00:00:00.
        if (n.Ide.hSaiEnt.isValid() && n.Ide.hSaiEnt.time() != QTime(0, 0))
            hora = n.Ide.hSaiEnt.time().toString(QStringLiteral("HH:mm:ss"));
    } else if (n.Ide.dSaiEnt.isValid() && n.Ide.dSaiEnt.time() != QTime(0, 0)) {
        hora = n.Ide.dSaiEnt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    linhaCelulas(b, c.x(), c.y(), c.width(), A,
                 {{QStringLiteral("NOME / RAZÃO SOCIAL"), dest.xNome, 510},
                  {QStringLiteral("CNPJ / CPF"), doc, 125, Qt::AlignHCenter},
                  {QString::fromUtf8("DATA DA EMISSÃO"), data(n.Ide.dEmi), 83, Qt::AlignHCenter}});
    linhaCelulas(b, c.x(), c.y() + A, c.width(), A,
                 {{QString::fromUtf8("ENDEREÇO"), endereco, 400},
                  {QStringLiteral("BAIRRO / DISTRITO"), e.xBairro, 152},
                  {QStringLiteral("CEP"), FiscMascaras::FormatarCEP(e.CEP), 73, Qt::AlignHCenter},
                  {QString::fromUtf8("DATA SAÍDA / ENTRADA"), data(n.Ide.dSaiEnt), 83, Qt::AlignHCenter}});
    linhaCelulas(b, c.x(), c.y() + 2 * A, c.width(), A,
                 {{QString::fromUtf8("MUNICÍPIO"), e.xMun, 298},
                  {QStringLiteral("FONE / FAX"), FiscMascaras::FormatarFone(e.fone), 146, Qt::AlignHCenter},
                  {QStringLiteral("UF"), e.UF, 40, Qt::AlignHCenter},
                  {QString::fromUtf8("INSCRIÇÃO ESTADUAL"), dest.IE, 116, Qt::AlignHCenter},
                  {QString::fromUtf8("HORA DA SAÍDA"), hora, 83, Qt::AlignHCenter}});
    ajustarFontes(b);
    return true;
}

// One builder for the place of collection and the place of delivery. They are separate types with
// like members, so the values are first copied into common variables.
bool TfrlDANFeRLQuadros::montarLocal(TRLBanda& b, bool retirada)
{
    const TNFe& n = *fpNFe;
    const double A = fpDANFe->AltLinhaComun;
    QString xNome, cnpj, ie, xLgr, nro, xCpl, xBairro, xMun, uf, fone;
    int cep = 0;
    if (retirada) {
        const TRetirada& r = n.Retirada;
        xNome = r.xNome, cnpj = r.CNPJCPF, ie = r.IE, xLgr = r.xLgr, nro = r.nro, xCpl = r.xCpl, xBairro = r.xBairro,
        xMun = r.xMun, uf = r.UF, fone = r.fone, cep = r.CEP;
    } else {
        const TEntrega& r = n.Entrega;
        xNome = r.xNome, cnpj = r.CNPJCPF, ie = r.IE, xLgr = r.xLgr, nro = r.nro, xCpl = r.xCpl, xBairro = r.xBairro,
        xMun = r.xMun, uf = r.UF, fone = r.fone, cep = r.CEP;
    }
    // The street decides: without it the whole section is left out, even if a name or a town is
    // present.
    if (xLgr.trimmed().isEmpty()) return false;
    const QRectF c = secao(
        b,
        retirada ? QString::fromUtf8("INFORMAÇÕES DO LOCAL DE RETIRADA")
                 : QString::fromUtf8("INFORMAÇÕES DO LOCAL DE ENTREGA"),
        {QString::fromUtf8("INFORMAÇÕES"), retirada ? QStringLiteral("DE RETIRADA") : QStringLiteral("DE ENTREGA")},
        3 * A);
    QString endereco = ruaNumero(xLgr, nro);
    if (!xCpl.trimmed().isEmpty()) endereco += QStringLiteral(" - ") + xCpl.trimmed();
    linhaCelulas(b, c.x(), c.y(), c.width(), A,
                 {{QStringLiteral("NOME / RAZÃO SOCIAL"), xNome, 513},
                  {QStringLiteral("CNPJ / CPF"), FiscMascaras::FormatarCNPJouCPF(cnpj), 118, Qt::AlignHCenter},
                  {QString::fromUtf8("INSCRIÇÃO ESTADUAL"), ie, 87, Qt::AlignHCenter}});
    linhaCelulas(b, c.x(), c.y() + A, c.width(), A,
                 {{QString::fromUtf8("ENDEREÇO"), endereco, 471},
                  {QStringLiteral("BAIRRO / DISTRITO"), xBairro, 155},
                  {QStringLiteral("CEP"), FiscMascaras::FormatarCEP(cep), 87, Qt::AlignHCenter}});
    linhaCelulas(b, c.x(), c.y() + 2 * A, c.width(), A,
                 {{QString::fromUtf8("MUNICÍPIO"), xMun, 603},
                  {QStringLiteral("UF"), uf, 31, Qt::AlignHCenter},
                  {QStringLiteral("TELEFONE / FAX"), FiscMascaras::FormatarFone(fone), 87, Qt::AlignHCenter}});
    ajustarFontes(b);
    return true;
}

// Shows how the note is paid and, when there is an invoice, its number and amounts. Without an
// invoice number it depends on the layout version whether the band appears.
bool TfrlDANFeRLQuadros::montarFaturaReal(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    if (!d.ExibeCampoFatura) return false;
    const TFat& f = n.Cobr.Fat;
    const bool temFatura = !f.nFat.trimmed().isEmpty();
    QString legenda1, valor1;
    // The small tolerance lets a version stored as 4.0 pass despite rounding. From this version on
    // the payment indicator is not consulted and the band needs an invoice number.
    if (n.infNFe.Versao >= 4.0 - 1e-9) {
        if (!temFatura) return false;
        valor1 = QStringLiteral("DADOS DA FATURA");
    } else {
        switch (n.Ide.indPag) {
        case TpcnIndicadorPagamento::ipVista:
            valor1 = m_paisagem ? QString::fromUtf8("PAGAMENTO À VISTA") : QStringLiteral("PAGAMENTO A VISTA");
            break;
        case TpcnIndicadorPagamento::ipPrazo:
            valor1 = QStringLiteral("PAGAMENTO A PRAZO");
            break;
        default:
            // In older versions cash or term payment is worth printing by itself; with another
            // indicator an invoice is required.
            if (!temFatura) return false;
            valor1 = QStringLiteral("OUTROS");
            break;
        }
    }
    const double A = d.AltLinhaComun;
    const QRectF c = secao(b, QStringLiteral("FATURA"), {QStringLiteral("FATURA")}, A);
    // Without an invoice, caption and value are blank but the box stays: an older note paid in
    // cash shows five boxes with just the first one filled.
    const auto cel = [&](const QString& l, const QString& v) -> Celula {
        return {temFatura ? l : QString(), temFatura ? v : QString(), 130, Qt::AlignRight};
    };
    linhaCelulas(b, c.x(), c.y(), c.width(), A,
                 {{legenda1, valor1, 160},
                  cel(QString::fromUtf8("NÚMERO"), f.nFat),
                  cel(QStringLiteral("VALOR ORIGINAL"), moeda(f.vOrig)),
                  cel(QStringLiteral("VALOR DESCONTO"), moeda(f.vDesc)),
                  cel(QString::fromUtf8("VALOR LÍQUIDO"), moeda(f.vLiq))});
    ajustarFontes(b);
    return true;
}

// Draws entries from left to right and then down, in slots of equal width inside one frame.
// Duplicates and payments share it and differ in columns and limits.
void TfrlDANFeRLQuadros::montarGrade(TRLBanda& b, const QString& titulo, const QString& tituloCurto,
                                     const QString& tituloLongo, const std::vector<ColunaGrade>& colunas,
                                     const std::vector<QStringList>& entradas, const QString& nome)
{
    const int porLinha = m_paisagem ? 5 : 4;
    const int qtd = int(entradas.size());
    // Rounds up: 60 entries in portrait give (60 + 3) / 4 = 15 rows, and the frame is 27 + 13 * 14
    // = 209 high. One row or none gives 27.
    const int linhas = (qtd + porLinha - 1) / porLinha;
    const double passo = m_paisagem ? 12 : 13;
    const double alturaQuadro = linhas <= 1 ? 27 : 27 + passo * (linhas - 1);
    QRectF c;
    if (m_paisagem) {
        // Turned title, short while one row holds everything.
        c = secao(b, {}, {qtd < 6 ? tituloCurto : tituloLongo}, alturaQuadro);
        // Replaces the height set by secao, which allows other margins; it has to stay after that
        // call.
        b.Altura = alturaQuadro + 1;
    } else {
        c = secao(b, titulo, {}, alturaQuadro);
        b.Altura = alturaQuadro + 17;
    }
    moldura(b, c.x(), c.y(), c.width(), alturaQuadro);
    const double slot = c.width() / porLinha;
    for (int s = 0; s < porLinha; ++s) {
        const double x = c.x() + s * slot;
        if (s > 0) {
            TRLDesenho& l = b.Adicionar<TRLDesenho>();
            l.Tipo = TRLDesenho::Forma::LinhaVertical;
            l.Espessura = 0.75;
            l.DefinirGeometria(x - 0.5, c.y(), 1, alturaQuadro);
        }
        // The captions stand once at the top of each slot, also over slots that no entry fills.
        for (const ColunaGrade& col : colunas)
            legenda(b, col.legenda, x + slot * col.x + 3, c.y() + 1, slot * col.w - 3).Alinhamento = col.alinhamento;
    }
    for (int i = 0; i < qtd; ++i) {
        // In portrait the sixth entry (i = 5) falls in column 5 % 4 = 1 and row 5 / 4 = 1, so it
        // is drawn 24 pixels below the frame's top.
        const double x = c.x() + (i % porLinha) * slot;
        const double y = c.y() + 11 + (i / porLinha) * passo;
        for (size_t k = 0; k < colunas.size(); ++k) {
            const ColunaGrade& col = colunas[k];
            // value() yields an empty text if an entry has fewer parts than there are columns,
            // where indexing would be out of range.
            TRLRotulo& r = valor(b, entradas[size_t(i)].value(int(k)), x + slot * col.x + 3, y, slot * col.w - 3, passo,
                                 col.alinhamento);
            r.Fonte = fonte(8);
            // valor aligns to the bottom of a tall box; in these low rows the text has to start at
            // the top.
            r.Alinhamento = col.alinhamento | Qt::AlignTop;
            r.Nome = nome + QString::number(i + 1);
        }
    }
    ajustarFontes(b);
}

bool TfrlDANFeRLQuadros::montarDuplicatas(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    if (!d.ExibeCampoDuplicata || n.Cobr.Dup.Count() == 0) return false;
    std::vector<QStringList> entradas;
    // Draws at most 15 entries in landscape (three rows) and 60 in portrait (fifteen rows); the
    // limit bounds the height of the band.
    for (int i = 0; i < std::min(n.Cobr.Dup.Count(), m_paisagem ? 15 : 60); ++i) {
        const TDupCollectionItem& dup = n.Cobr.Dup.Items(i);
        entradas.push_back({dup.nDup, data(dup.dVenc), moeda(dup.vDup)});
    }
    montarGrade(b, QStringLiteral("DUPLICATAS"), QStringLiteral("DUPL"), QStringLiteral("DUPLICATA"),
                {{QString::fromUtf8("Nº DUPLICATA"), 0, 0.38, Qt::AlignLeft},
                 {QStringLiteral("VENC."), 0.38, 0.3, Qt::AlignHCenter},
                 {QStringLiteral("VALOR"), 0.68, 0.3, Qt::AlignRight}},
                entradas, QStringLiteral("rllDup"));
    // Duplicate fields larger than the data fields' size come down to it (landscape).
    if (m_paisagem) {
        // Runs after montarGrade has adjusted the fonts, since a limit applied earlier would be
        // overwritten. It also reaches the captions and the title.
        const int limite = d.Fonte.TamanhoFonteDemaisCampos + 1;
        b.ParaCada([&](TRLControle& c) {
            if (auto* r = dynamic_cast<TRLRotulo*>(&c); r && r->Fonte.Tamanho > limite) r->Fonte.Tamanho = limite;
        });
    }
    return true;
}

bool TfrlDANFeRLQuadros::montarPagamentos(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    // The box exists for this one setting; for other values the band is left out, as it is when
    // the note has no payments.
    if (d.ExibeCampoDePagamento != TpcnInformacoesDePagamento::eipQuadro || n.pag.Count() == 0) return false;
    std::vector<QStringList> entradas;
    // The limits fill whole rows: three of five in landscape, four of four in portrait.
    for (int i = 0; i < std::min(n.pag.Count(), m_paisagem ? 15 : 16); ++i) {
        const TpagCollectionItem& p = n.pag.Items(i);
        entradas.push_back({pcnConversaoNFe::FormaPagamentoToDescricao(p.tPag, p.xPag), moeda(p.vPag)});
    }
    montarGrade(
        b, QStringLiteral("PAGAMENTO"), QStringLiteral("PAGT"), QStringLiteral("PAGAMENTO"),
        {{QString::fromUtf8("DESCRIÇÃO"), 0, 0.6, Qt::AlignLeft}, {QStringLiteral("VALOR"), 0.6, 0.38, Qt::AlignRight}},
        entradas, QStringLiteral("rllPag"));
    return true;
}

bool TfrlDANFeRLQuadros::montarImposto(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const TICMSTot& t = n.Total.ICMSTot;
    const double A = d.AltLinhaComun;
    const QRectF c = secao(b, QString::fromUtf8("CÁLCULO DO IMPOSTO"),
                           {QString::fromUtf8("CÁLCULO"), QStringLiteral("DO IMPOSTO")}, 2 * A);
    // Adds a sixth cell to the first row, which is why the step between the cells changes below.
    const bool tributos = t.vTotTrib > Currency() && d.ImprimeTributos == trbNormal;
    struct V
    {
        QString legenda;
        QString valor;
        QString nome;
    };
    std::vector<V> linha1{
        {QString::fromUtf8("BASE DE CÁLCULO DO ICMS"), moeda(t.vBC), QStringLiteral("rllBaseICMS")},
        {QStringLiteral("VALOR DO ICMS"), moeda(t.vICMS), QStringLiteral("rllValorICMS")},
        {m_paisagem ? QString::fromUtf8("BASE CÁLC. ICMS SUBSTITUIÇÃO") : QString::fromUtf8("BASE CÁLC. ICMS SUBST."),
         moeda(t.vBCST), QStringLiteral("rllBaseICMSST")},
        {m_paisagem ? QString::fromUtf8("VALOR DO ICMS SUBSTITUIÇÃO") : QStringLiteral("VALOR DO ICMS SUBST."),
         moeda(t.vST), QStringLiteral("rllValorICMSST")}};
    if (tributos)
        linha1.push_back(
            {m_paisagem ? QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS") : QStringLiteral("VALOR APROX. DOS TRIBUTOS"),
             moeda(t.vTotTrib), QStringLiteral("rllTotalTributos")});
    linha1.push_back({QStringLiteral("VALOR TOTAL DOS PRODUTOS"), moeda(t.vProd), QStringLiteral("rllTotalProdutos")});
    // Cells a fixed step apart, the products' total to the right edge.
    const double passo = m_paisagem ? (tributos ? 152 : 190) : (tributos ? 116 : 144);
    for (size_t i = 0; i < linha1.size(); ++i) {
        const double x = c.x() + i * passo;
        const double w = i + 1 == linha1.size() ? c.right() - x : passo;
        moldura(b, x, c.y(), w, A);
        legenda(b, linha1[i].legenda, x + 2, c.y() + 1, w - 4);
        valor(b, linha1[i].valor, x + 2, c.y() + A - 15, w - 4, 14, Qt::AlignRight).Nome = linha1[i].nome;
    }
    linhaCelulas(
        b, c.x(), c.y() + A, c.width(), A,
        {{QStringLiteral("VALOR DO FRETE"), moeda(t.vFrete), 101, Qt::AlignRight},
         {QStringLiteral("VALOR DO SEGURO"), moeda(t.vSeg), 106, Qt::AlignRight},
         {QStringLiteral("DESCONTO"), moeda(t.vDesc), 106, Qt::AlignRight},
         {m_paisagem ? QString::fromUtf8("OUTRAS DESPESAS ACESSÓRIAS") : QStringLiteral("OUTRAS DESP. ACESS."),
          moeda(t.vOutro), 106, Qt::AlignRight},
         {QStringLiteral("VALOR DO IPI"), moeda(t.vIPI), 103, Qt::AlignRight},
         {QStringLiteral("VALOR TOTAL DA NOTA"), moeda(t.vNF), 154, Qt::AlignRight, QStringLiteral("rllTotalNF")}});
    ajustarFontes(b);
    return true;
}

bool TfrlDANFeRLQuadros::montarTransporte(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const TTransp& tr = n.Transp;
    const double A = d.AltLinhaComun;
    // The three basic rows include one volume, so each further volume adds a row: three volumes
    // make 3 + 2 = 5 rows.
    const int extras = std::max(0, tr.Vol.Count() - 1);
    const double alturaCaixas = (3 + extras) * A;
    const QRectF c = secao(b, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"),
                           {QStringLiteral("TRANSPORTADOR"), QStringLiteral("VOL. TRANSP.")}, alturaCaixas);
    bool ok = false;
    const TpcnVersaoDF versao = pcnConversaoNFe::DblToVersaoDF(ok, n.infNFe.Versao);
    // An empty document skips the mask, so the cell stays blank.
    const QString cnpj = tr.Transporta.CNPJCPF.trimmed();
    linhaCelulas(b, c.x(), c.y(), c.width(), A,
                 {{QString::fromUtf8("RAZÃO SOCIAL"), tr.Transporta.xNome, 306},
                  {QStringLiteral("FRETE POR CONTA"), pcnConversaoNFe::modFreteToDesStr(tr.modFrete, versao), 98},
                  {QString::fromUtf8("CÓDIGO ANTT"), tr.veicTransp.RNTC, 66, Qt::AlignHCenter},
                  {QString::fromUtf8("PLACA DO VEÍCULO"), tr.veicTransp.placa, 70, Qt::AlignHCenter},
                  {QStringLiteral("UF"), tr.veicTransp.UF, 25, Qt::AlignHCenter},
                  {QStringLiteral("CNPJ / CPF"), cnpj.isEmpty() ? QString() : FiscMascaras::FormatarCNPJouCPF(cnpj),
                   124, Qt::AlignHCenter}});
    linhaCelulas(b, c.x(), c.y() + A, c.width(), A,
                 {{QString::fromUtf8("ENDEREÇO"), tr.Transporta.xEnder, 370},
                  {QString::fromUtf8("MUNICÍPIO"), tr.Transporta.xMun, 192},
                  {QStringLiteral("UF"), tr.Transporta.UF, 25, Qt::AlignHCenter},
                  {QString::fromUtf8("INSCRIÇÃO ESTADUAL"), tr.Transporta.IE, 116, Qt::AlignHCenter}});
    // One row a volume (the first under the captions, each further one a copy of it).
    const int volumes = std::max(1, tr.Vol.Count());
    for (int v = 0; v < volumes; ++v) {
        TVolCollectionItem vol;
        if (v < tr.Vol.Count()) vol = tr.Vol.Items(v);
        linhaCelulas(
            b, c.x(), c.y() + (2 + v) * A, c.width(), A,
            {{QStringLiteral("QUANTIDADE"), vol.qVol > 0 ? QString::number(vol.qVol) : QString(), 79, Qt::AlignHCenter},
             {QString::fromUtf8("ESPÉCIE"), vol.esp, 124},
             {QStringLiteral("MARCA"), vol.marca, 120},
             {QString::fromUtf8("NUMERAÇÃO"), vol.nVol, 118},
             {QStringLiteral("PESO BRUTO (Kg)"), peso(vol.pesoB), 114, Qt::AlignRight},
             {QString::fromUtf8("PESO LÍQUIDO (Kg)"), peso(vol.pesoL), 114, Qt::AlignRight}});
    }
    ajustarFontes(b);
    return true;
}

// ------------------------------------------------------------------------ column headers

bool TfrlDANFeRLQuadros::montarCanceladaDenegada(TRLBanda& b)
{
    // Filled for cancelled and denied notes alone; other status texts are shown in the key box and
    // do not bring this band.
    if (m_cab.canceladaDenegada.isEmpty()) return false;
    TRLRotulo& r = b.Adicionar<TRLRotulo>(QStringLiteral("rllCancelada"));
    r.Texto = m_cab.canceladaDenegada;
    r.Fonte = fonte(28, true);
    r.Fonte.Cor = QColor(190, 0, 0);
    r.Alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
    r.DefinirGeometria(0, 2, largura(), 36);
    b.Altura = 40;
    ajustarFontes(b);
    return true;
}

bool TfrlDANFeRLQuadros::montarAvisoContingencia(TRLBanda& b)
{
    // Both lines were composed in DefinirCabecalho; here they are just placed.
    if (!m_cab.avisoContingencia) return false;
    const double w = largura();
    TRLRotulo& a1 = b.Adicionar<TRLRotulo>(QStringLiteral("rllContingencia"));
    a1.Texto = m_cab.aviso1;
    a1.Fonte = fonte(11, true);
    a1.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    a1.DefinirGeometria(0, 2, w, 14);
    TRLRotulo& a2 = b.Adicionar<TRLRotulo>(QStringLiteral("rllDadosContingencia"));
    a2.Texto = m_cab.aviso2;
    a2.Fonte = fonte(9);
    a2.Alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    a2.DefinirGeometria(0, 17, w, 12);
    b.Altura = 31;
    ajustarFontes(b);
    return true;
}

// Lays out the item table for a given band width. Called anew for the header and for each row, so
// that both follow when the width changes between landscape pages.
TfrlDANFeRLQuadros::Colunas TfrlDANFeRLQuadros::colunasItens(double w) const
{
    const TFiscNFeDANFeRL& d = *fpDANFe;
    Colunas c;
    c.desconto = d.ManterColunaDesconto(fpNFe->Total.ICMSTot.vDesc);
    const double L = d.LarguraCodProd;
    if (!m_paisagem) {
        c.cod = {1, L};
        // The description gets what the code leaves before 242. With a code width of 60 it starts
        // at 63 and is 175 wide, so a wider code narrows the description and moves nothing else.
        c.desc = {c.cod.x + L + 2, 242 - (c.cod.x + L + 2) - 4};
        c.ncm = {242, 38};
        c.cst = {284, 22};
        c.cfop = {308, 21};
        c.un = {331, 27};
        c.qtd = {359, 45};
        c.vun = {405, 50};
        c.vtot = {455, 52};
        c.vdesc = {509, 44};
        c.bc = {556, 52};
        c.vicms = {611, 38};
        c.vipi = {652, 37};
        c.picms = {692, 22};
        c.pipi = {716, 22};
    } else {
        // Additional width goes to the left part: 363 on page 1, 363 + 73 = 436 once the stub is
        // gone. The columns to its right keep their widths and move along.
        const double esquerdo = 363 + std::max(0.0, w - 998);
        c.larguraPainelEsquerdo = esquerdo;
        c.eanVisivel = d.ExibeEAN();
        c.cod = {2, L};
        c.ean = {c.cod.x + L + 2, 70};
        // When the EAN is not shown, the description starts where that column would have been.
        const double xDesc = c.eanVisivel ? c.ean.x + 70 + 3 : c.cod.x + L + 2;
        c.desc = {xDesc, esquerdo - xDesc - 3};
        const double R = esquerdo + 1;
        c.ncm = {R + 0, 42};
        c.cst = {R + 48, 22};
        c.cfop = {R + 72, 22};
        c.un = {R + 97, 25};
        c.qtd = {R + 128, 51};
        c.vun = {R + 182, 62};
        c.vtot = {R + 247, 43};
        c.vdesc = {R + 295, 53};
        c.bc = {R + 351, 56};
        c.vicms = {R + 409, 38};
        c.bcst = {R + 449, 50};
        c.vst = {R + 501, 40};
        c.vipi = {R + 543, 38};
        c.picms = {R + 582, 24};
        c.pipi = {R + 608, 24};
    }
    if (!c.desconto) {
        // The discount's room goes to quantity, unit value and total.
        const double direita = c.vdesc.x + c.vdesc.w;
        // Portrait: the room runs from 359 to 553, so a share is (194 - 12) / 3, rounded to 61.
        // Quantity stays at 359, unit value moves to 422 - 1 = 421, and the total starts at 483
        // and takes the remaining 70.
        const double cada = std::round((direita - c.qtd.x - 12) / 3.0);
        c.qtd.w = cada;
        c.vun = {c.qtd.x + cada + 1, cada};
        c.vtot = {c.vun.x + cada + 1, direita - (c.vun.x + cada + 1)};
    }
    return c;
}

bool TfrlDANFeRLQuadros::montarCabecalhoItens(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    const int pagina = RLNFe.PaginaAtual();
    // A note without items keeps the empty table on page 1, but later pages do not repeat its
    // header.
    if (pagina > 1 && n.Det.Count() == 0) return false;
    const double w = largura();
    const Colunas c = colunasItens(w);
    const double yQ = 12, hQ = m_paisagem ? 21 : 22;
    TRLRotulo& t = legenda(b,
                           pagina > 1 ? QString::fromUtf8("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")
                                      : QString::fromUtf8("DADOS DO PRODUTO / SERVIÇOS"),
                           m_paisagem ? 2 : 0, 1, w, kTagTitulo);
    t.Nome = QStringLiteral("rllDadosProdutos");
    t.Fonte = fonte(8, true);
    t.Altura = 11;
    moldura(b, 0, yQ, w, hQ).Nome = QStringLiteral("rlsCabecalhoItens");
    // Adds a column caption and the line at its left. The memo is returned so that wrapping can be
    // set for each caption: those with their own line breaks switch it off.
    const auto coluna = [&](const Colunas::C& col, const QString& texto, double tamanho = 7) {
        TRLMemo& m = b.Adicionar<TRLMemo>();
        m.Texto = texto;
        m.Fonte = fonte(tamanho);
        m.Tag = kTagLegenda;
        m.Alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
        m.DefinirGeometria(col.x, yQ + 1, col.w, hQ - 2);
        if (col.x > 1) {
            TRLDesenho& l = b.Adicionar<TRLDesenho>();
            l.Tipo = TRLDesenho::Forma::LinhaVertical;
            l.Espessura = 0.75;
            // The same 1.5 pixels before the column as in montarItem, so the header's lines
            // continue in the rows.
            l.DefinirGeometria(col.x - 1.5, yQ, 1, hQ);
        }
        return &m;
    };
    const auto doisOuUm = [](double largura, double limite, const QString& curto, const QString& longo) {
        return largura < limite ? curto : longo;
    };
    // A narrow code column, which depends on the settings, gets the abbreviated caption, and
    // wrapping is allowed only when it is narrower still.
    coluna(c.cod, c.cod.w < 114 ? QString::fromUtf8("CÓDIGO DO PROD. / SERV.")
                                : QString::fromUtf8("CÓDIGO DO PRODUTO / SERVIÇO"))
        ->QuebraAutomatica = c.cod.w < 91;
    if (c.eanVisivel) coluna(c.ean, QStringLiteral("EAN"));
    coluna(c.desc,
           c.desc.w < 73 ? QStringLiteral("DESCR. PROD. / SERV.") : QString::fromUtf8("DESCRIÇÃO DO PRODUTO / SERVIÇO"))
        ->QuebraAutomatica = c.desc.w < 129;
    coluna(c.ncm, QStringLiteral("NCM / SH"));
    // Issuers under this regime use the CSOSN code, so the caption names both codes.
    const bool simples = n.Emit.CRT == TpcnCRT::crtSimplesNacional || n.Emit.CRT == TpcnCRT::crtMEI;
    if (m_paisagem) {
        TRLMemo* m = coluna(c.cst, simples ? QStringLiteral("CSOSN\n/ CST") : QStringLiteral("CST"));
        m->QuebraAutomatica = false;
        m->Fonte.Tamanho = simples ? 4 : 5;
        m->Tag = 0;
    } else {
        coluna(c.cst, simples ? QStringLiteral("CSOSN\n/ CST") : QStringLiteral("CST"))->QuebraAutomatica = false;
    }
    coluna(c.cfop, QStringLiteral("CFOP"));
    coluna(c.un, QStringLiteral("UNID."));
    coluna(c.qtd, doisOuUm(c.qtd.w, 48, QStringLiteral("QUANT."), QStringLiteral("QUANTIDADE")));
    coluna(c.vun, doisOuUm(c.vun.w, 62, QString::fromUtf8("VALOR\nUNITÁRIO"), QString::fromUtf8("VALOR UNITÁRIO")))
        ->QuebraAutomatica = false;
    QString total = doisOuUm(c.vtot.w, 53, QStringLiteral("VALOR\nTOTAL"), QStringLiteral("VALOR TOTAL"));
    QString desconto = QStringLiteral("DESCONTO");
    if (m_paisagem) {
        desconto =
            d.ImprimeDescPorPercentual ? QStringLiteral("PERC.(%)\nDESCONTO") : QStringLiteral("VALOR\nDESCONTO");
        // With the net total on, the total column shows the discount and the discount column the
        // net value. montarItem swaps the values in the same way, so the two places must be
        // changed together.
        if (d.ImprimeTotalLiquido) {
            total = QStringLiteral("VALOR\nDESCONTO");
            desconto = QString::fromUtf8("VALOR\nLÍQUIDO");
        }
    }
    coluna(c.vtot, total)->QuebraAutomatica = false;
    if (c.desconto) coluna(c.vdesc, desconto)->QuebraAutomatica = !m_paisagem;
    coluna(c.bc, QString::fromUtf8("BASE\nCÁLC. ICMS"))->QuebraAutomatica = false;
    coluna(c.vicms, QStringLiteral("VALOR\nI.C.M.S."))->QuebraAutomatica = false;
    if (m_paisagem) {
        coluna(c.bcst, QStringLiteral("BASE CALC\nICMS S.T."))->QuebraAutomatica = false;
        coluna(c.vst, QStringLiteral("VALOR\nICMS S.T."))->QuebraAutomatica = false;
    }
    coluna(c.vipi, QStringLiteral("VALOR\nI.P.I."))->QuebraAutomatica = false;
    // "ALÍQUOTAS" over both rates.
    const Colunas::C aliquotas{c.picms.x, c.pipi.x + c.pipi.w - c.picms.x};
    TRLRotulo& al = legenda(b, QString::fromUtf8("ALÍQUOTAS"), aliquotas.x, yQ + 1, aliquotas.w);
    al.Alinhamento = Qt::AlignHCenter;
    al.Fonte = fonte(6);
    TRLDesenho& la = b.Adicionar<TRLDesenho>();
    la.Tipo = TRLDesenho::Forma::LinhaVertical;
    la.Espessura = 0.75;
    la.DefinirGeometria(c.picms.x - 1.5, yQ, 1, hQ);
    TRLDesenho& lh = b.Adicionar<TRLDesenho>();
    lh.Tipo = TRLDesenho::Forma::LinhaHorizontal;
    lh.Espessura = 0.5;
    lh.DefinirGeometria(aliquotas.x - 1, yQ + 10, aliquotas.w + 1, 1);
    for (const auto& [col, texto] :
         {std::pair{c.picms, QStringLiteral("ICMS")}, std::pair{c.pipi, QStringLiteral("IPI")}}) {
        TRLRotulo& r = legenda(b, texto, col.x, yQ + 12, col.w);
        r.Alinhamento = Qt::AlignHCenter;
        // The line between the two rates is only half as high, so that it does not cut through the
        // shared caption above them.
        if (col.x != c.picms.x) {
            TRLDesenho& l = b.Adicionar<TRLDesenho>();
            l.Tipo = TRLDesenho::Forma::LinhaVertical;
            l.Espessura = 0.75;
            l.DefinirGeometria(col.x - 1.5, yQ + 10.5, 1, hQ - 10.5);
        }
    }
    b.Altura = m_paisagem ? 35 : yQ + hQ + 2;
    b.CrescerAuto = !(m_paisagem && pagina > 1);
    ajustarFontes(b);

    // The watermark behind the items: between this header and the additional data on page 1,
    // 300 pixels from this band's top on the later pages.
    if (!m_marcaDagua.isNull()) {
        TRLImagem& marca = b.Adicionar<TRLImagem>(QStringLiteral("rliMarcaDagua"));
        marca.Definir(m_marcaDagua);
        marca.Esticar = true;
        marca.Dimensionar = true;
        marca.Centralizar = true;
        const double mw = m_paisagem ? 336 : 327, mh = 234;
        // What remains of the page below this header. With 500 pixels free the picture of 234
        // starts 133 under the header; with less room than its height it starts directly below.
        const double livre = RLNFe.EspacoRestante() - b.Altura;
        const double topo = pagina == 1 ? b.Altura + std::max(0.0, (livre - mh) / 2) : 300;
        marca.DefinirGeometria((w - mw) / 2, topo, mw, mh);
    }
    return true;
}

// -------------------------------------------------------------------------------------- items

bool TfrlDANFeRLQuadros::montarItem(TRLBanda& b)
{
    // Builds the row of item FNumItem, which DataRecord has set. The row starts at its base height
    // and grows with the memos for code, description, unit, quantity and unit value; lines and
    // foot follow that growth.
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    if (FNumItem < 0 || FNumItem >= n.Det.Count()) return false;
    const TDetCollectionItem& det = n.Det.Items(FNumItem);
    const TProd& p = det.Prod;
    const TICMS& icms = det.Imposto.ICMS;
    const double w = largura();
    const Colunas c = colunasItens(w);
    double altura;
    if (m_paisagem) {
        // The configured spacing counts only from a certain size on: with the base of 11 a setting
        // of 13 still gives 11, and 14 gives 14. In portrait 13 is already used, and anything less
        // gives 12.
        const double base = d.Fonte.Nome == nfCourierNew ? 10 : 11;
        altura = d.EspacoEntreProdutos > base + 2 ? d.EspacoEntreProdutos : base;
    } else {
        altura = d.EspacoEntreProdutos >= 13 ? d.EspacoEntreProdutos : 12;
    }
    b.Altura = altura;
    // Portrait goes by the item's index (the second item has index 1 and is shaded); landscape
    // uses the flag that AfterPrint turns over once the row has printed.
    const bool sombra = m_paisagem ? m_sombra : (d.AlternaCoresProdutos && FNumItem % 2 == 1);
    // Set in both cases, so an unshaded row does not depend on what the band had before.
    b.Fundo = sombra ? fpCorDestaqueProdutos : QColor(Qt::transparent);
    const TRLFonte f = fonte(8);
    // Texts that may need more than one line are made as memos and make the row grow; the others
    // stay on one line.
    const auto campo = [&](const Colunas::C& col, const QString& texto, bool memo, Qt::Alignment a = Qt::AlignLeft) {
        TRLRotulo* r;
        if (memo) {
            TRLMemo& m = b.Adicionar<TRLMemo>();
            m.CrescerAuto = true;
            r = &m;
        } else {
            r = &b.Adicionar<TRLRotulo>();
        }
        r->Texto = texto;
        r->Fonte = f;
        // The rows are not passed to ajustarFontes, so they keep the font chosen here.
        r->Tag = 705;
        r->Alinhamento = a | Qt::AlignTop;
        r->DefinirGeometria(col.x, 1, col.w, altura - 1);
        return r;
    };
    const bool servico = !det.Imposto.ISSQN.cListServ.trimmed().isEmpty();
    // The digit of the goods' origin stands before the tax code; ManterCst chooses between CSOSN
    // and CST by the issuer's regime.
    const QString cst = pcnConversao::OrigToStr(icms.orig) + d.ManterCst(n.Emit.CRT, icms.CSOSN, icms.CST);
    QString un, qtd, vun;
    const auto comercial = [&] {
        un = p.uCom;
        qtd = d.FormatarQuantidade(p.qCom);
        vun = d.FormatarValorUnitario(p.vUnCom);
    };
    switch (d.ImprimeValor) {
    case TImprimirUnidQtdeValor::iuComercial:
        comercial();
        break;
    case TImprimirUnidQtdeValor::iuTributavel:
        un = p.uTrib;
        qtd = d.FormatarQuantidade(p.qTrib);
        vun = d.FormatarValorUnitario(p.vUnTrib);
        break;
    // Both units are printed only if they differ. When they are the same after trimming, the
    // commercial values alone are enough.
    case TImprimirUnidQtdeValor::iuComercialETributavel:
        if (p.uCom.trimmed() != p.uTrib.trimmed()) {
            un = d.ManterUnidades(p.uCom, p.uTrib);
            qtd = d.ManterQuantidades(p.qCom, p.qTrib);
            vun = d.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
        } else {
            comercial();
        }
        break;
    }
    QString total = moeda(p.vProd), desconto = moeda(p.vDesc);
    // Portrait prints total and discount as they are in the note. In landscape the discount goes
    // through ManterVDesc first, which has the unit value and quantity at hand.
    if (m_paisagem) {
        const double vDesc = d.ManterVDesc(p.vDesc, p.vUnCom, p.qCom);
        if (d.ImprimeTotalLiquido) {
            // With a total of 100 and a discount of 10, the total column prints 10 and the
            // discount column 90, matching the captions swapped in montarCabecalhoItens.
            total = moeda(vDesc);
            desconto = moeda(p.vProd.toDouble() - vDesc);
        } else {
            desconto = moeda(vDesc);
        }
    }
    // Landscape can show the EAN in a column of its own and prints the plain code here; portrait
    // lets the settings choose between the two.
    campo(c.cod, m_paisagem ? p.cProd : d.ManterCodigo(p.cEAN, p.cProd), true);
    if (c.eanVisivel) campo(c.ean, p.cEAN, false);
    campo(c.desc, d.ManterXProd(n, FNumItem), true);
    campo(c.ncm, p.NCM, false, Qt::AlignHCenter);
    // For a service item, recognised by its service list code, portrait leaves the tax code blank.
    campo(c.cst, !m_paisagem && servico ? QString() : cst, false, Qt::AlignHCenter);
    campo(c.cfop, p.CFOP, false, Qt::AlignHCenter);
    campo(c.un, un, true, Qt::AlignHCenter);
    campo(c.qtd, qtd, true, Qt::AlignRight);
    campo(c.vun, vun, true, Qt::AlignRight);
    campo(c.vtot, total, false, Qt::AlignRight);
    if (c.desconto) campo(c.vdesc, desconto, false, Qt::AlignRight);
    campo(c.bc, moeda(icms.vBC), false, Qt::AlignRight);
    campo(c.vicms, moeda(icms.vICMS), false, Qt::AlignRight);
    if (m_paisagem) {
        campo(c.bcst, moeda(icms.vBCST), false, Qt::AlignRight);
        campo(c.vst, moeda(icms.vICMSST), false, Qt::AlignRight);
    }
    campo(c.vipi, moeda(det.Imposto.IPI.vIPI), false, Qt::AlignRight);
    campo(c.picms, moeda(icms.pICMS), false, Qt::AlignRight);
    campo(c.pipi, moeda(det.Imposto.IPI.pIPI), false, Qt::AlignRight);
    // The grid: the columns' lines and the row's foot, as tall as the row grows.
    std::vector<double> xs{0};
    for (const Colunas::C* col : {&c.desc, &c.ncm, &c.cst, &c.cfop, &c.un, &c.qtd, &c.vun, &c.vtot, &c.bc, &c.vicms,
                                  &c.vipi, &c.picms, &c.pipi})
        xs.push_back(col->x - 1.5);
    if (c.eanVisivel) xs.push_back(c.ean.x - 1.5);
    if (c.desconto) xs.push_back(c.vdesc.x - 1.5);
    if (m_paisagem) {
        xs.push_back(c.bcst.x - 1.5);
        xs.push_back(c.vst.x - 1.5);
    }
    xs.push_back(w - 1);
    for (double x : xs) {
        TRLDesenho& l = b.Adicionar<TRLDesenho>();
        l.Tipo = TRLDesenho::Forma::LinhaVertical;
        l.Espessura = 0.5;
        l.DefinirGeometria(x, 0, 1, altura);
        // Without stretching, the lines would end at the base height while a long description
        // continues below.
        l.EsticarAltura = true;
    }
    TRLDesenho& pe = b.Adicionar<TRLDesenho>();
    pe.Tipo = TRLDesenho::Forma::LinhaHorizontal;
    pe.Espessura = 0.3;
    pe.Cor = QColor(140, 140, 140);
    pe.DefinirGeometria(0, altura - 1, w - 0.5, 1);
    // Keeps the line at the foot of the row when the row grows.
    pe.AncorarBase = true;
    return true;
}

bool TfrlDANFeRLQuadros::montarInfAdProduto(TRLBanda& b)
{
    const TFiscNFeDANFeRL& d = *fpDANFe;
    // The additional text of an item becomes a band of its own with just this setting.
    if (d.ExibeInforAdicProduto != infSeparadamente) return false;
    if (FNumItem < 0 || FNumItem >= fpNFe->Det.Count()) return false;
    QString t = fpNFe->Det.Items(FNumItem).infAdProd.trimmed();
    if (t.isEmpty()) return false;
    // The configured break mark is turned into a real line break, whatever its case; a mark left
    // in would be printed as text.
    t.replace(d.CaractereQuebraDeLinha(), QStringLiteral("\n"), Qt::CaseInsensitive);
    const double w = largura();
    TRLMemo& m = b.Adicionar<TRLMemo>(QStringLiteral("RLMemoInfAd"));
    m.Texto = t;
    m.Fonte = fonte(8);
    m.CrescerAuto = true;
    m.DefinirGeometria(4, 0, w - 8, 10);
    // Only the outer borders are drawn, since the text runs across all columns.
    for (double x : {0.0, w - 1}) {
        TRLDesenho& l = b.Adicionar<TRLDesenho>();
        l.Tipo = TRLDesenho::Forma::LinhaVertical;
        l.Espessura = 0.5;
        l.DefinirGeometria(x, 0, 1, 11);
        l.EsticarAltura = true;
    }
    TRLDesenho& pe = b.Adicionar<TRLDesenho>();
    pe.Tipo = TRLDesenho::Forma::LinhaHorizontal;
    pe.Espessura = 0.3;
    pe.Cor = QColor(140, 140, 140);
    pe.DefinirGeometria(0, 10, w - 0.5, 1);
    pe.AncorarBase = true;
    b.Altura = 11;
    // The shade of the item's row is not carried on to its additional text.
    b.Fundo = Qt::transparent;
    return true;
}

// --------------------------------------------------------------------------- summary and footers

bool TfrlDANFeRLQuadros::montarContinuacao(TRLBanda& b)
{
    // DefinirDadosAdicionais leaves this empty when the text fits or the box expands, and then no
    // band is printed.
    if (m_continuacao.isEmpty()) return false;
    const double w = largura();
    // Not on page 1 unless the settings allow it.
    b.QuebrarPaginaAntes = RLNFe.PaginaAtual() == 1 && !fpDANFe->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
    TRLRotulo& t = legenda(b, QString::fromUtf8("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), 0, 3, w, kTagTitulo);
    t.Fonte = fonte(8, true);
    t.Altura = 11;
    TRLMemo& m = b.Adicionar<TRLMemo>(QStringLiteral("rlmContinuacaoDadosAdicionais"));
    m.Texto = m_continuacao;
    m.Fonte = fonte(9, false, QStringLiteral("Times New Roman"));
    m.Tag = kTagMemoLivre;
    m.CrescerAuto = true;
    m.DefinirGeometria(3, 17, w - 6, 12);
    // The frame stretches with the memo, which grows to hold the whole remaining text.
    TRLDesenho& q = moldura(b, 0, 15, w, 16);
    q.EsticarAltura = true;
    b.Altura = 33;
    ajustarFontes(b);
    return true;
}

bool TfrlDANFeRLQuadros::montarISSQN(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    if (RLNFe.PaginaAtual() != 1) return false;
    const TISSQNtot& t = n.Total.ISSQNtot;
    // Shown when the settings demand it; otherwise it takes a positive sum of the service totals
    // and a municipal registration.
    const bool mostra =
        d.ExibeDadosISSQN || ((t.vServ + t.vBC + t.vISS) > Currency() && !n.Emit.IM.trimmed().isEmpty());
    if (!mostra) return false;
    const double A = d.AltLinhaComun;
    const QRectF c = secao(b, QString::fromUtf8("CÁLCULO DO ISSQN"), {QStringLiteral("ISSQN")}, A);
    linhaCelulas(b, c.x(), c.y(), c.width(), A,
                 {{QStringLiteral("INSCRIÇÃO MUNICIPAL"), n.Emit.IM, 170},
                  {QString::fromUtf8("VALOR TOTAL DOS SERVIÇOS"), moeda(t.vServ), 170, Qt::AlignRight},
                  {QString::fromUtf8("BASE DE CÁLCULO DO ISSQN"), moeda(t.vBC), 170, Qt::AlignRight},
                  {QStringLiteral("VALOR DO ISSQN"), moeda(t.vISS), 170, Qt::AlignRight}});
    ajustarFontes(b);
    return true;
}

bool TfrlDANFeRLQuadros::montarDadosAdicionais(TRLBanda& b)
{
    const TNFe& n = *fpNFe;
    const TFiscNFeDANFeRL& d = *fpDANFe;
    // The box belongs to page 1. Its AfterPrint callback depends on that to mark the landscape
    // stub as done.
    if (RLNFe.PaginaAtual() != 1) return false;
    const bool expande = d.ExpandirDadosAdicionaisAuto;
    const double alturaMemo = 120;
    const double alturaCaixa = alturaMemo + 14;
    const QRectF c = secao(b, QStringLiteral("DADOS ADICIONAIS"),
                           {QStringLiteral("DADOS"), expande ? QStringLiteral("ADIC.") : QStringLiteral("ADICIONAIS")},
                           alturaCaixa, expande);
    // Portrait: two thirds of 742, rounded down, is 494, and the memo uses 489 of it. Landscape on
    // page 1: 653 and 647. DefinirDadosAdicionais measures with these same widths.
    const double wEsq = std::floor(c.width() * 2.0 / 3.0);
    TRLDesenho& q1 = moldura(b, c.x(), c.y(), wEsq, alturaCaixa);
    TRLDesenho& q2 = moldura(b, c.x() + wEsq, c.y(), c.width() - wEsq, alturaCaixa);
    legenda(b, QString::fromUtf8("INFORMAÇÕES COMPLEMENTARES"), c.x() + 3, c.y() + 1, wEsq - 6);
    legenda(b, QStringLiteral("RESERVADO AO FISCO"), c.x() + wEsq + 3, c.y() + 1, c.width() - wEsq - 6);
    TRLMemo& inf = b.Adicionar<TRLMemo>(QStringLiteral("rlmDadosAdicionais"));
    inf.Texto = m_infCompl;
    inf.Fonte = fonte(9, false, QStringLiteral("Times New Roman"));
    inf.Tag = kTagMemoLivre;
    // Grows only in expanding mode. In the fixed mode the text has already been cut to what the
    // height holds.
    inf.CrescerAuto = expande;
    inf.DefinirGeometria(c.x() + 3, c.y() + 11, m_paisagem ? wEsq - 6 : 489, alturaMemo);
    TRLMemo& fisco = b.Adicionar<TRLMemo>(QStringLiteral("rlmReservadoFisco"));
    fisco.Texto = n.procNFe.xMsg;
    fisco.Fonte = fonte(9, false, QStringLiteral("Times New Roman"));
    fisco.Tag = kTagMemoLivre;
    fisco.DefinirGeometria(c.x() + wEsq + 3, c.y() + 11, c.width() - wEsq - 6, alturaMemo);
    if (expande) {
        // Both frames stretch, so the two boxes keep a common bottom edge when the left text
        // grows.
        q1.EsticarAltura = q2.EsticarAltura = true;
    }
    // Lies across the middle of both boxes and is added after their memos; it is grey so that the
    // texts remain readable.
    TRLRotulo& selo = legenda(b, m_cab.homologacao, c.x(), c.y() + alturaCaixa / 2 - 8, c.width(), 0);
    selo.Nome = QStringLiteral("rllHomologacao");
    selo.Fonte = fonte(14, true);
    selo.Fonte.Cor = QColor(150, 150, 150);
    selo.Alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
    selo.Altura = 18;
    selo.Visivel = !m_cab.homologacao.isEmpty();
    // The bottom line, under the frame.
    const double yRodape = c.y() + alturaCaixa + 1;
    QString impressao = QString::fromUtf8("DATA / HORA DA IMPRESSÃO: ") + dataHora(TAmbiente::Atual().Agora());
    if (!d.Usuario.trimmed().isEmpty()) impressao += QStringLiteral(" - ") + d.Usuario.trimmed();
    // From here to the end of the function this name hides the date helper of the same name.
    TRLRotulo& data = legenda(b, impressao, c.x(), yRodape, c.width() / 2, 0);
    data.Nome = QStringLiteral("rllDataHoraImpressao");
    data.Fonte = fonte(7);
    data.AncorarBase = true;
    TRLRotulo& sistema = legenda(b, d.Sistema, c.x() + c.width() / 2, yRodape, c.width() / 2, 0);
    sistema.Nome = QStringLiteral("rllSistema");
    sistema.Fonte = fonte(7);
    sistema.Alinhamento = Qt::AlignRight;
    sistema.AncorarBase = true;
    sistema.Visivel = !d.Sistema.trimmed().isEmpty();
    b.Altura = yRodape + 11;
    ajustarFontes(b);
    return true;
}
