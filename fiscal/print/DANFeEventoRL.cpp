/*
 * Prints two A4 sheets, the event of an NF-e and the voiding of a number range, to printer,
 * preview, PDF or a prepared document. Each has a base class that owns the report and the output
 * routes, and a portrait class that draws the bands. Every route starts in criar, which takes a
 * form from the factory, links the caller's data and sets the report's BeforePrint; layout and
 * data are settled there, and each band then draws itself in its own callback. The data is held by
 * plain pointers, so it must stay alive until the report is prepared.
 */
#include "fiscal/print/DANFeEventoRL.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscMascaras.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/RLMontagem.h"

#include <QFileInfo>

using namespace FiscTextoRelatorio;
using namespace RLMontagem;

namespace {

// Every value other than production prints as homologation, so an unexpected value can't pass for
// a valid document.
QString ambiente(TFiscTipoAmbiente t)
{
    return t == TFiscTipoAmbiente::taProducao ? QStringLiteral("PRODUÇÃO")
                                              : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
}

// A boxed cell: the caption small at its top, the value below.
double campo(TRLBanda& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor,
             const TRLFonte& fr, const TRLFonte& fv, Qt::Alignment a = Qt::AlignLeft)
{
    Quadro(b, x, y, w, h);
    Rotulo(b, rotulo, x + 3, y + 1, w - 6, fr);
    // The value is anchored to the bottom edge by its own line height, so a larger font grows
    // upwards, towards the caption, and stays inside the frame.
    Rotulo(b, valor, x + 3, y + h - RLFontes::AlturaLinha(fv) - 2, w - 6, fv, a);
    return y + h;
}

// The event sheet passes the user's setting for formatar; the voiding sheet always passes true.
QString numeroNota(const TNFe& n, bool formatar)
{
    return formatar ? FiscDFeUtil::FormatarNumeroDocumentoFiscal(QString::number(n.Ide.nNF))
                    : QString::number(n.Ide.nNF);
}

// The scale is relative to 96, which gives 1.0; 120 gives 1.25. Zero or negative values leave the
// report's own scale.
void ajustarEscala(TRLRelatorio& r, const TFiscNFeDANFeRL& d)
{
    if (d.AlterarEscalaPadrao && d.NovaEscala > 0) r.Escala = d.NovaEscala / 96.0;
}

} // namespace

// ------------------------------------------------------------------------------ event base

TfrlDANFeEventoRL::TfrlDANFeEventoRL()
{
    // Defaults for a form on its own. AjustarLayout sets the margins again, and Imprimir replaces
    // the title when it has a note.
    RLEvento.PapelMm = QSizeF(210, 297);
    RLEvento.MargemSuperior = RLEvento.MargemInferior = RLEvento.MargemEsquerda = RLEvento.MargemDireita = 7;
    RLEvento.Titulo = QStringLiteral("Danfe Retrato ");
    RLEvento.Opcoes.TituloVisualizacao = QStringLiteral("DANFe");
    RLPDFFilter1.DisplayName = QStringLiteral("Documento PDF");
    RLPDFFilter1.Info.Autor = QStringLiteral("Fisc");
    RLPDFFilter1.Info.Criador = QStringLiteral("Fisc - Evento da NF-e");
}

TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

// Shared first step of all routes. The form comes back ready but not prepared; evento and danfe
// are kept by address, and nfe may be null.
std::unique_ptr<TfrlDANFeEventoRL> TfrlDANFeEventoRL::criar(TFabrica fabrica, TFiscNFeDANFeRL& danfe,
                                                            const TFiscEventoImpressao& evento, const TNFe* nfe)
{
    std::unique_ptr<TfrlDANFeEventoRL> f = fabrica();
    f->fpDANFe = &danfe;
    f->fpEventoNFe = &evento;
    f->fpNFe = nfe;
    ajustarEscala(f->RLEvento, danfe);
    TDFeReportFortes::AjustarReport(f->RLEvento, danfe);
    // The callback holds a raw pointer to the form. That works because the report is a member of
    // the form, and handing over the unique_ptr does not move the object itself.
    f->RLEvento.BeforePrint = [p = f.get()](TRLRelatorio&) {
        // The layout must come first: it resets all the parts, and would wipe the titles and texts
        // that InicializarDados fills in.
        p->AjustarLayout();
        p->InicializarDados();
    };
    return f;
}

// Without a note there is nothing to name, so the PDF keeps the author and creator set in the
// constructor and gets no title or keywords here.
void TfrlDANFeEventoRL::AdicionaInformacaoPDF()
{
    if (!fpNFe) return;
    const TNFe& n = *fpNFe;
    const QString numero = numeroNota(n, fpDANFe->FormatarNumeroDocumento);
    RLPDFFilter1.Info.Titulo = QStringLiteral("Evento - Nota fiscal nº ") + numero;
    RLPDFFilter1.Info.PalavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                                      FormatDateBr(n.Ide.dEmi) + QStringLiteral("; Destinatário: ") + n.Dest.xNome +
                                      QStringLiteral("; CNPJ: ") + n.Dest.CNPJCPF + QStringLiteral("; Valor total: ") +
                                      FormatFloatBr(n.Total.ICMSTot.vNF);
}

// Prepares once, then sends the same document to the preview or the printer.
void TfrlDANFeEventoRL::Imprimir(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento,
                                 const TNFe* nfe)
{
    std::unique_ptr<TfrlDANFeEventoRL> f = criar(fabrica, danfe, evento, nfe);
    // The access key replaces the general title, and must be set before Preparar.
    if (nfe) f->RLEvento.Titulo = FiscDFeUtil::RemoverLiteralChave(nfe->infNFe.ID);
    const TRLDocumento documento = f->RLEvento.Preparar();
    if (danfe.MostraPreview) {
        // Only the preview receives the PDF filter, so the PDF information is filled in only on
        // this branch.
        f->AdicionaInformacaoPDF();
        // Options and filter belong to f, which is destroyed on return, so they are valid only
        // during this call.
        TRLDestino::Atual().Visualizar(documento, f->RLEvento.Opcoes, &f->RLPDFFilter1);
    } else {
        TRLDestino::Atual().Imprimir(documento, f->RLEvento.Opcoes);
    }
}

void TfrlDANFeEventoRL::SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento,
                                  const TNFe* nfe, const QString& arquivo)
{
    std::unique_ptr<TfrlDANFeEventoRL> f = criar(fabrica, danfe, evento, nfe);
    TDFeReportFortes::AjustarFiltroPDF(f->RLPDFFilter1, danfe, arquivo);
    // Runs after the filter is adjusted, so the note's title and keywords are the ones that
    // remain.
    f->AdicionaInformacaoPDF();
    f->RLPDFFilter1.Exportar(f->RLEvento.Preparar());
}

// With no file name AjustarFiltroPDF is not called; of the settings it receives, only the progress
// flag is copied to the filter here.
void TfrlDANFeEventoRL::SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento,
                                  const TNFe* nfe, QIODevice& stream)
{
    std::unique_ptr<TfrlDANFeEventoRL> f = criar(fabrica, danfe, evento, nfe);
    f->RLPDFFilter1.ShowProgress = danfe.MostraStatus;
    f->AdicionaInformacaoPDF();
    f->RLPDFFilter1.Exportar(f->RLEvento.Preparar(), stream);
}

TRLDocumento TfrlDANFeEventoRL::Preparar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento,
                                         const TNFe* nfe)
{
    // The form lives only until the end of this statement; the document is returned by value and
    // must not rely on it.
    return criar(fabrica, danfe, evento, nfe)->RLEvento.Preparar();
}

// -------------------------------------------------------------------------- event layout

TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato()
{
    // Only registers callbacks. The data pointers are not linked until criar has the finished
    // object, so nothing in montar may read them outside a callback.
    montar();
}

// Tolerates a form without settings by falling back to Times New Roman. Courier New is set one
// size smaller, as its fixed width takes more room.
TRLFonte TfrlDANFeEventoRLRetrato::fonte(double px, bool negrito) const
{
    TRLFonte f = Fonte(px, negrito, fpDANFe ? fpDANFe->Fonte.Familia() : QStringLiteral("Times New Roman"));
    if (fpDANFe && fpDANFe->Fonte.Nome == nfCourierNew) f.Tamanho -= 1;
    return f;
}

// Font for values: bold follows the user's setting, while captions and headings call fonte and
// choose for themselves.
TRLFonte TfrlDANFeEventoRLRetrato::dado(double px) const
{
    return fonte(px, fpDANFe && fpDANFe->Fonte.Negrito);
}

// Decides which blocks the event type shows. The outcome is not final: InicializarDados may still
// hide conditions and correction.
void TfrlDANFeEventoRLRetrato::AjustarLayout()
{
    TDFeReportFortes::AjustarMargem(RLEvento, *fpDANFe);
    Partes& p = m_partes;
    // Starts from fresh parts, so no text or flag of an earlier preparation survives.
    p = Partes();
    // This pair of flags is what protects the two person bands from reading a null note.
    p.emitente = p.destinatario = fpNFe != nullptr;
    using T = TFiscTipoEvento;
    switch (fpEventoNFe->Tipo) {
    case T::teCCe:
        p.justificativa = false;
        p.condicoes = p.correcao = p.rotuloCorrecao = true;
        break;
    case T::teCancelamento:
    case T::teManifDestConfirmacao:
    case T::teManifDestCiencia:
    case T::teManifDestDesconhecimento:
    case T::teManifDestOperNaoRealizada:
    case T::teCancSubst:
        p.justificativa = true;
        p.condicoes = p.correcao = p.rotuloCorrecao = false;
        break;
    case T::teEPECNFe:
        p.justificativa = false;
        p.condicoes = true;
        p.correcao = p.rotuloCorrecao = false;
        break;
    // Types not listed start with all four flags on, and are narrowed later. A financial
    // settlement, for example, loses conditions and correction in InicializarDados but keeps the
    // justification.
    default:
        p.justificativa = p.condicoes = p.correcao = p.rotuloCorrecao = true;
        break;
    }
}

// Loads the images and fills in the texts that the bands read. It relies on the flags
// AjustarLayout has just set.
void TfrlDANFeEventoRLRetrato::InicializarDados()
{
    const TFiscEventoImpressao& e = *fpEventoNFe;
    Partes& p = m_partes;
    TRLImagem logo;
    // A logo that can't be loaded becomes a null image, which the header reads as "no logo" and
    // gives its room to the text.
    m_logo = TDFeReportFortes::CarregarLogo(logo, fpDANFe->Logo) ? *logo.Imagem : QImage();
    // An empty path or a folder gives a null image, and the page then has no watermark.
    m_marca = QFileInfo(fpDANFe->MarcadAgua).isFile() ? QImage(fpDANFe->MarcadAgua) : QImage();
    p.titulo = e.DescEvento;
    p.rotuloCondicoes = QStringLiteral("CONDIÇÕES DE USO");
    const QString marca = fpDANFe->CaractereQuebraDeLinha();
    auto quebras = [&marca](QString t) {
        // The empty marker must be skipped: replacing an empty string in a QString would insert a
        // line break around every character.
        if (!marca.isEmpty()) t.replace(marca, QStringLiteral("\n"));
        return t;
    };
    // What the event type shows; the parts AjustarLayout hides stay hidden.
    bool condicoes = true, correcao = true;
    using T = TFiscTipoEvento;
    switch (e.Tipo) {
    case T::teCCe:
        p.textoCondicoes = quebras(e.xCondUso).replace(QStringLiteral(": I"), QStringLiteral(":\nI"));
        p.textoCorrecao = quebras(e.xCorrecao);
        break;
    case T::teCancelamento:
    case T::teManifDestOperNaoRealizada:
        p.textoJustificativa = e.xJust;
        break;
    case T::teEPECNFe:
        // EPEC replaces the event's own description in the headings; the description cell of the
        // event block still prints the one received.
        p.titulo = QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
        p.rotuloCondicoes = QStringLiteral("DESCRIÇÃO");
        // The labels are padded to equal length, so the values line up in a fixed-width font.
        p.textoCondicoes =
            QStringList{
                QStringLiteral("Destinatário    : ") + e.destCNPJCPF,
                QStringLiteral("Valor da Nota   : ") + FormatFloatBr(e.vNF, QStringLiteral("#,###,###,###,##0.00")),
                QStringLiteral("Valor do ICMS   : ") + FormatFloatBr(e.vICMS, QStringLiteral("#,###,###,###,##0.00")),
                QStringLiteral("Valor do ICMS ST: ") + FormatFloatBr(e.vST, QStringLiteral("#,###,###,###,##0.00"))}
                .join(u'\n');
        break;
    case T::teCanPedProrrog1:
    case T::teCanPedProrrog2:
        p.rotuloCondicoes = QStringLiteral("Identificação do Pedido Cancelado");
        p.textoCondicoes = e.idPedidoCancelado;
        break;
    case T::teCancSubst:
        // The referenced key goes on a second line of the same box, as this event has no block of
        // its own for it.
        p.textoJustificativa = e.xJust + u'\n' + e.chNFeRef;
        break;
    case T::teComprEntregaNFe:
        p.rotuloCondicoes = QStringLiteral("DESCRIÇÃO");
        p.textoCondicoes =
            QStringList{
                QStringLiteral("Destinatário: ") + e.xNome,
                QStringLiteral("Data/Hora   : ") +
                    (e.dhEntrega.isValid() ? e.dhEntrega.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString()),
                QStringLiteral("Num. Doc.   : ") + e.nDoc}
                .join(u'\n');
        break;
    case T::teAtorInteressadoNFe: {
        p.rotuloCondicoes = QStringLiteral("ATOR");
        QStringList l;
        // One line per authorised document; an empty list leaves the box without text.
        for (const QString& a : e.autXML) l << QStringLiteral("CNPJ/CPF: ") + a;
        p.textoCondicoes = l.join(u'\n');
        break;
    }
    case T::teInsucessoEntregaNFe:
    case T::teCancInsucessoEntregaNFe:
        p.textoJustificativa = e.xJustMotivo;
        condicoes = correcao = false;
        break;
    case T::teConcFinanceira:
    case T::teCancConcFinanceira:
        condicoes = correcao = false;
        break;
    default:
        break;
    }
    // The flags are joined with AND, so this step can only hide. The correction heading follows
    // the same switch as its text, because it is drawn by another band and would otherwise be left
    // alone.
    p.condicoes = p.condicoes && condicoes;
    p.correcao = p.correcao && correcao;
    p.rotuloCorrecao = p.rotuloCorrecao && correcao;
}

// Registers the bands from top to bottom of the sheet. Each callback clears its band before
// drawing, or a second run would pile items on the old ones; it then sets the height and returns
// whether the band is printed. They capture this, so the form must stay at one address.
void TfrlDANFeEventoRLRetrato::montar()
{
    TRLRelatorio& r = RLEvento;
    auto banda = [&r](TRLTipoBanda tipo, const QString& nome, std::function<bool(TRLBanda&)> antes) -> TRLBanda& {
        return Banda(r, tipo, nome, std::move(antes));
    };

    banda(TRLTipoBanda::Cabecalho, QStringLiteral("rlbCabecalho"), [this](TRLBanda& b) {
        b.Limpar();
        const double W = RLEvento.LarguraDisponivel();
        Quadro(b, 0, 0, W, 80);
        const bool temLogo = !m_logo.isNull();
        if (temLogo) {
            TRLImagem& img = b.Adicionar<TRLImagem>(QStringLiteral("rliLogo"));
            img.Definir(m_logo);
            img.Esticar = img.Dimensionar = img.Centralizar = true;
            img.DefinirGeometria(4, 4, 78, 72);
        }
        // Both variants end at 738 (88 + 650 or 8 + 730). The min below keeps them inside a
        // narrower page: with a width of 740 and a logo, the text gets 648.
        const double x = temLogo ? 88 : 8, w = temLogo ? 650 : 730;
        Memo(b, m_partes.titulo, x, 8, std::min(w, W - x - 4), fonte(16, true), Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."), x, 40,
               std::min(w, W - x - 4), fonte(10), Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), x, 56,
               std::min(w, W - x - 4), fonte(10), Qt::AlignHCenter);
        b.Altura = 86;
        return true;
    });

    banda(TRLTipoBanda::Titulo, QStringLiteral("rlbNFe"), [this](TRLBanda& b) {
        b.Limpar();
        const double W = RLEvento.LarguraDisponivel();
        const TRLFonte fr = fonte(7), fv = dado(10), ft = fonte(9, true);
        // The literal prefix has to go first, since the cells below cut the key by fixed
        // positions.
        const QString chave = FiscDFeUtil::RemoverLiteralChave(fpEventoNFe->chNFe);
        Rotulo(b, QStringLiteral("NOTA FISCAL ELETRÔNICA"), 0, 0, W, ft);
        // Despite its name w4 is a tenth of the width here: cells of 1, 1, 1.5 and 1.5 tenths fill
        // the left half, and the barcode takes the right.
        const double y = 14, w4 = W / 10;
        // Model, series, number and date are read from the key itself, so this block prints in
        // full even without the note.
        campo(b, 0, y, w4, 28, QStringLiteral("MODELO"), chave.mid(20, 2), fr, fv);
        campo(b, w4, y, w4, 28, QStringLiteral("SÉRIE"), chave.mid(22, 3), fr, fv);
        // Nine digits from position 25 in groups of three: 000001234 prints as 000.001.234.
        campo(b, 2 * w4, y, w4 * 1.5, 28, QStringLiteral("NÚMERO"),
              chave.mid(25, 3) + u'.' + chave.mid(28, 3) + u'.' + chave.mid(31, 3), fr, fv);
        // The key holds year before month: 2612 at position 2 prints as 12/26.
        campo(b, 3.5 * w4, y, w4 * 1.5, 28, QStringLiteral("MÊS / ANO DA EMISSÃO"),
              chave.mid(4, 2) + u'/' + chave.mid(2, 2), fr, fv);
        const double xb = 5 * w4;
        Quadro(b, xb, y, W - xb, 28);
        TRLCodigoBarras& cb = b.Adicionar<TRLCodigoBarras>(QStringLiteral("rlBarraChave"));
        cb.Dados = chave;
        // Subset C packs two digits into each symbol, so the 44 digits take 22 symbols; it needs
        // an even count of digits.
        cb.Subconjunto = RLCodigo128::Subconjunto::C;
        cb.Margem = 16; // the quiet zone inside the box
        cb.DefinirGeometria(xb + 1, y + 2, W - xb - 2, 24);
        campo(b, 0, y + 28, W, 28, QStringLiteral("CHAVE DE ACESSO"), FiscDFeUtil::FormatarChaveAcesso(chave), fr, fv,
              Qt::AlignHCenter);
        b.Altura = y + 60;
        return true;
    });

    // Three rows of 28 below the heading, at 14, 42 and 70. The height of 104 leaves a gap of 6
    // before the next band.
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbEvento"), [this](TRLBanda& b) {
        b.Limpar();
        const TFiscEventoImpressao& e = *fpEventoNFe;
        const double W = RLEvento.LarguraDisponivel();
        const TRLFonte fr = fonte(7), fv = dado(10), ft = fonte(9, true);
        Rotulo(b, m_partes.titulo.toUpper(), 0, 0, W, ft);
        double y = 14;
        const double w4 = W / 4;
        campo(b, 0, y, w4, 28, QStringLiteral("ORGAO"), QString::number(e.cOrgao), fr, fv);
        campo(b, w4, y, w4, 28, QStringLiteral("AMBIENTE"), ambiente(e.tpAmb), fr, fv);
        campo(b, 2 * w4, y, w4, 28, QStringLiteral("DATA / HORA DO EVENTO"), FormatDateTimeBr(e.dhEvento), fr, fv);
        campo(b, 3 * w4, y, w4, 28, QStringLiteral("EVENTO"), e.tpEvento, fr, fv);
        y += 28;
        campo(b, 0, y, 2 * w4, 28, QStringLiteral("DESCRIÇÃO DO EVENTO"), e.DescEvento, fr, fv);
        campo(b, 2 * w4, y, w4, 28, QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(e.nSeqEvento), fr, fv);
        campo(b, 3 * w4, y, w4, 28, QStringLiteral("VERSÃO DO EVENTO"), e.versaoEvento, fr, fv);
        y += 28;
        // A date before 1900 counts as "not registered", like an invalid one: 1899-12-30, a common
        // zero date, leaves the cell blank.
        const bool registrado = e.dhRegEvento.isValid() && e.dhRegEvento.date() >= QDate(1900, 1, 1);
        // Status 0 means there is no answer to show, so the cell stays empty; otherwise code and
        // reason are joined, as in "135 - reason".
        campo(b, 0, y, 2 * w4, 28, QStringLiteral("STATUS"),
              e.cStat != 0 ? QString::number(e.cStat) + QStringLiteral(" - ") + e.xMotivo : QString(), fr, fv);
        campo(b, 2 * w4, y, w4, 28, QStringLiteral("PROTOCOLO"), e.nProt, fr, fv);
        campo(b, 3 * w4, y, w4, 28, QStringLiteral("DATA / HORA DO REGISTRO"),
              registrado ? FormatDateTimeBr(e.dhRegEvento) : QString(), fr, fv);
        b.Altura = y + 34;
        return true;
    });

    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbJustificativa"), [this](TRLBanda& b) {
        b.Limpar();
        if (!m_partes.justificativa) return false;
        const double W = RLEvento.LarguraDisponivel();
        Rotulo(b, QStringLiteral("JUSTIFICATIVA"), 0, 0, W, fonte(9, true));
        // The text is drawn before its frame, because the frame's height depends on where the text
        // ends.
        const double y = Memo(b, m_partes.textoJustificativa, 4, 16, W - 8, dado(10)).Base();
        // The frame starts at 14 and ends 2 below the text, but never above 44. Text ending at 100
        // gives a frame of 88, down to 102, and a band of 108; text ending at 30 gives the minimum
        // frame of 30 and a band of 50.
        Quadro(b, 0, 14, W, std::max(30.0, y - 12));
        b.Altura = std::max(44.0, y + 2) + 6;
        return true;
    });

    // Common drawing of issuer and recipient. The callbacks capture it by value, since this local
    // is gone by the time the bands print.
    auto pessoa = [this](TRLBanda& b, const QString& titulo, const QString& nome, const QString& doc,
                         const QString& endereco, const QString& bairro, int cep, const QString& municipio,
                         const QString& fone, const QString& uf, const QString& ie) {
        b.Limpar();
        const double W = RLEvento.LarguraDisponivel();
        const TRLFonte fr = fonte(7), fv = dado(10);
        Rotulo(b, titulo, 0, 0, W, fonte(9, true));
        double y = 14;
        const double w4 = W / 4;
        campo(b, 0, y, 3 * w4, 28, QStringLiteral("NOME / RAZÃO SOCIAL"), nome, fr, fv);
        campo(b, 3 * w4, y, w4, 28, QStringLiteral("CNPJ / CPF"), FiscMascaras::FormatarCNPJouCPF(doc), fr, fv);
        y += 28;
        campo(b, 0, y, 2 * w4, 28, QStringLiteral("ENDEREÇO"), endereco, fr, fv);
        campo(b, 2 * w4, y, w4, 28, QStringLiteral("BAIRRO / DISTRITO"), bairro, fr, fv);
        // The postal code is a number and has lost its leading zeros: 1310100 is padded to
        // 01310100 and printed as 01310-100. Zero prints as 00000-000.
        campo(b, 3 * w4, y, w4, 28, QStringLiteral("CEP"), QString::number(cep).rightJustified(8, u'0').insert(5, u'-'),
              fr, fv);
        y += 28;
        campo(b, 0, y, 2 * w4, 28, QStringLiteral("MUNICÍPIO"), municipio, fr, fv);
        // The last three cells take 0.8, 0.4 and 0.8 of a quarter, which together fill the
        // remaining half.
        campo(b, 2 * w4, y, w4 * 0.8, 28, QStringLiteral("FONE / FAX"), FiscMascaras::FormatarFone(fone), fr, fv);
        campo(b, 2.8 * w4, y, w4 * 0.4, 28, QStringLiteral("UF"), uf, fr, fv);
        campo(b, 3.2 * w4, y, w4 * 0.8, 28, QStringLiteral("INSCRIÇÃO ESTADUAL"), ie, fr, fv);
        b.Altura = y + 34;
        return true;
    };
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbEmitente"), [this, pessoa](TRLBanda& b) {
        // Must stay ahead of the next line: the flag is true only when there is a note to read.
        if (!m_partes.emitente) return false;
        const TEmit& e = fpNFe->Emit;
        const TenderEmit& en = e.EnderEmit;
        return pessoa(b, QStringLiteral("EMITENTE"), e.xNome, e.CNPJCPF,
                      en.xLgr + QStringLiteral(", ") + en.nro + (en.xCpl.isEmpty() ? QString() : u' ' + en.xCpl),
                      en.xBairro, en.CEP, en.xMun, en.fone, en.UF, e.IE);
    });
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbDestinatario"), [this, pessoa](TRLBanda& b) {
        // Same guard as for the issuer, before the note is read.
        if (!m_partes.destinatario) return false;
        const TDest& d = fpNFe->Dest;
        const TEnderDest& en = d.EnderDest;
        return pessoa(b, QStringLiteral("DESTINATÁRIO / REMETENTE"), d.xNome, d.CNPJCPF,
                      en.xLgr + QStringLiteral(", ") + en.nro + (en.xCpl.isEmpty() ? QString() : u' ' + en.xCpl),
                      en.xBairro, en.CEP, en.xMun, en.fone, en.UF, d.IE);
    });

    // Box of variable text under a heading that depends on the event: conditions of use,
    // description, cancelled request or actor.
    banda(TRLTipoBanda::Detalhe, QStringLiteral("rlbCondicoes"), [this](TRLBanda& b) {
        b.Limpar();
        if (!m_partes.condicoes) return false;
        const double W = RLEvento.LarguraDisponivel();
        Rotulo(b, m_partes.rotuloCondicoes, 0, 0, W, fonte(9, true));
        double y = Memo(b, m_partes.textoCondicoes, 4, 18, W - 8, dado(9)).Base();
        Quadro(b, 0, 14, W, std::max(30.0, y - 12));
        y = std::max(44.0, y + 2);
        // The correction's heading closes this band and its text opens the next one. That is why
        // both bands look at the heading's flag, and why this one must be printed for the heading
        // to appear.
        if (m_partes.rotuloCorrecao) y = Rotulo(b, QStringLiteral("CORREÇÃO"), 0, y + 6, W, fonte(9, true)).Base();
        b.Altura = y + 2;
        return true;
    });

    banda(TRLTipoBanda::Resumo, QStringLiteral("rlbCorrecao"), [this](TRLBanda& b) {
        b.Limpar();
        // Needs both flags, so the text is never printed without its heading.
        if (!m_partes.correcao || !m_partes.rotuloCorrecao) return false;
        const double W = RLEvento.LarguraDisponivel();
        const double y = Memo(b, m_partes.textoCorrecao, 4, 4, W - 8, dado(10)).Base();
        // The frame is at least 60 high and grows with the text; the band adds a gap of 4.
        Quadro(b, 0, 0, W, std::max(60.0, y + 4));
        b.Altura = std::max(60.0, y + 4) + 4;
        return true;
    });

    banda(TRLTipoBanda::Rodape, QStringLiteral("rlbRodape"), [this](TRLBanda& b) {
        b.Limpar();
        const double W = RLEvento.LarguraDisponivel();
        const TRLFonte f = fonte(7);
        Linha(b, 0, 1, W);
        // Print date and user go together: with no user name the date is left out too.
        if (!fpDANFe->Usuario.isEmpty())
            Rotulo(b,
                   QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatDateTimeBr(TAmbiente::Atual().Agora()) +
                       QStringLiteral(" - ") + fpDANFe->Usuario,
                   0, 4, W / 2, f);
        if (!fpDANFe->Sistema.isEmpty()) Rotulo(b, fpDANFe->Sistema, W / 2, 4, W / 2, f, Qt::AlignRight);
        b.Altura = 18;
        return true;
    });

    // The watermark, centred on the page.
    r.AoIniciarPagina = [this](TRLRelatorio& rel) {
        // Runs at the start of each page, so the panel is emptied before the image is added again.
        rel.PainelPagina.Limpar();
        rel.PainelPagina.Visivel = !m_marca.isNull();
        if (m_marca.isNull()) return;
        const double W = rel.LarguraDisponivel(), H = rel.AlturaUtil();
        rel.PainelPagina.DefinirGeometria(0, 0, W, H);
        TRLImagem& img = rel.PainelPagina.Adicionar<TRLImagem>(QStringLiteral("rliMarcaDagua"));
        img.Definir(m_marca);
        img.Centralizar = true;
        // A square of at most 400, centred across the width, with its middle at a fixed height of
        // 350. For a width of 740 it sits at 170, 150; for 300 it shrinks to 300 and sits at 0,
        // 200.
        const double lado = std::min(W, 400.0);
        img.DefinirGeometria((W - lado) / 2, 350 - lado / 2, lado, lado);
    };
}

// ------------------------------------------------------------------ voided-numbers base

TfrmNFeDAInutRL::TfrmNFeDAInutRL()
{
    // Same paper and starting margins as the event sheet. This title stays in place, as Imprimir
    // does not change it here.
    RLNFeInut.PapelMm = QSizeF(210, 297);
    RLNFeInut.MargemSuperior = RLNFeInut.MargemInferior = RLNFeInut.MargemEsquerda = RLNFeInut.MargemDireita = 7;
    RLNFeInut.Titulo = QStringLiteral("Inutilização");
    RLNFeInut.Opcoes.TituloVisualizacao = QStringLiteral("Inutilização");
    RLPDFFilter1.DisplayName = QStringLiteral("Documento PDF");
    RLPDFFilter1.Info.Autor = QStringLiteral("Fisc");
    RLPDFFilter1.Info.Criador = QStringLiteral("Fisc - Inutilização da NF-e");
}

TfrmNFeDAInutRL::~TfrmNFeDAInutRL() = default;

// Counterpart of the event's criar, with the same rules: inut and danfe are kept by address, nfe
// may be null, and the raw pointer in the callback follows the form.
std::unique_ptr<TfrmNFeDAInutRL> TfrmNFeDAInutRL::criar(TFabrica fabrica, TFiscNFeDANFeRL& danfe,
                                                        const TFiscInutilizacaoImpressao& inut, const TNFe* nfe)
{
    std::unique_ptr<TfrmNFeDAInutRL> f = fabrica();
    f->fpDANFe = &danfe;
    f->fpInutNFe = &inut;
    f->fpNFe = nfe;
    ajustarEscala(f->RLNFeInut, danfe);
    TDFeReportFortes::AjustarReport(f->RLNFeInut, danfe);
    f->RLNFeInut.BeforePrint = [p = f.get()](TRLRelatorio&) {
        p->AjustarLayout();
        p->InicializaDados();
    };
    return f;
}

// The note only adds the PDF's title and keywords; the portrait sheet draws nothing from it.
void TfrmNFeDAInutRL::AdicionaInformacaoPDF()
{
    if (!fpNFe) return;
    const TNFe& n = *fpNFe;
    const QString numero = numeroNota(n, true);
    RLPDFFilter1.Info.Titulo = QStringLiteral("Inutilização - Nota fiscal nº ") + numero;
    RLPDFFilter1.Info.PalavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                                      FormatDateBr(n.Ide.dEmi) + QStringLiteral("; Destinatário: ") + n.Dest.xNome +
                                      QStringLiteral("; CNPJ: ") + n.Dest.CNPJCPF;
}

// The document is prepared once for either route; the filter and its information matter only to
// the preview.
void TfrmNFeDAInutRL::Imprimir(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                               const TNFe* nfe)
{
    std::unique_ptr<TfrmNFeDAInutRL> f = criar(fabrica, danfe, inut, nfe);
    const TRLDocumento documento = f->RLNFeInut.Preparar();
    if (danfe.MostraPreview) {
        f->AdicionaInformacaoPDF();
        TRLDestino::Atual().Visualizar(documento, f->RLNFeInut.Opcoes, &f->RLPDFFilter1);
    } else {
        TRLDestino::Atual().Imprimir(documento, f->RLNFeInut.Opcoes);
    }
}

void TfrmNFeDAInutRL::SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                                const TNFe* nfe, const QString& arquivo)
{
    std::unique_ptr<TfrmNFeDAInutRL> f = criar(fabrica, danfe, inut, nfe);
    TDFeReportFortes::AjustarFiltroPDF(f->RLPDFFilter1, danfe, arquivo);
    // Comes after AjustarFiltroPDF, so the title and keywords taken from the note prevail.
    f->AdicionaInformacaoPDF();
    f->RLPDFFilter1.Exportar(f->RLNFeInut.Preparar());
}

// Stream variant: no file name to set, so only the progress flag is taken over before exporting.
void TfrmNFeDAInutRL::SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                                const TNFe* nfe, QIODevice& stream)
{
    std::unique_ptr<TfrmNFeDAInutRL> f = criar(fabrica, danfe, inut, nfe);
    f->RLPDFFilter1.ShowProgress = danfe.MostraStatus;
    f->AdicionaInformacaoPDF();
    f->RLPDFFilter1.Exportar(f->RLNFeInut.Preparar(), stream);
}

TRLDocumento TfrmNFeDAInutRL::Preparar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                                       const TNFe* nfe)
{
    // As with the event, the form is gone after this statement and only the returned document
    // remains.
    return criar(fabrica, danfe, inut, nfe)->RLNFeInut.Preparar();
}

// ---------------------------------------------------------------- voided-numbers layout

TfrmNFeDAInutRLRetrato::TfrmNFeDAInutRLRetrato()
{
    // The constructor only registers the three bands. Their callbacks read the data pointers,
    // which criar links after construction.
    TRLRelatorio& r = RLNFeInut;
    TRLBanda& titulo = r.AdicionarBanda(TRLTipoBanda::Titulo, QStringLiteral("rlbTitulo"));
    // Automatic growth is off, as in the other two bands, because each callback works out its own
    // height.
    titulo.CrescerAuto = false;
    titulo.BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        const double W = RLNFeInut.LarguraDisponivel();
        Quadro(b, 0, 0, W, 66);
        Rotulo(b, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), 0, 8, W, fonte(16, true), Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."), 0, 32, W,
               fonte(10), Qt::AlignHCenter);
        Rotulo(b, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 0, 47, W, fonte(10),
               Qt::AlignHCenter);
        b.Altura = 74;
        return true;
    };
    TRLBanda& dados = r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("rlbInutilizacao"));
    dados.CrescerAuto = false;
    // The whole block comes from the voiding record; the settings contribute only the fonts and
    // the line-break marker.
    dados.BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        const TFiscInutilizacaoImpressao& i = *fpInutNFe;
        const double W = RLNFeInut.LarguraDisponivel();
        const TRLFonte fr = fonte(7), fv = fonte(10);
        Rotulo(b, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), 0, 0, W, fonte(9, true));
        double y = 14;
        const double w4 = W / 4;
        campo(b, 0, y, w4, 28, QStringLiteral("ORGÃO"), QString::number(i.cUF), fr, fv);
        campo(b, w4, y, 3 * w4, 28, QStringLiteral("AMBIENTE"), ambiente(i.tpAmb), fr, fv);
        y += 28;
        campo(b, 0, y, w4, 28, QStringLiteral("MODELO"), QString::number(i.modelo), fr, fv);
        campo(b, w4, y, w4, 28, QStringLiteral("SÉRIE"), QString::number(i.serie), fr, fv);
        campo(b, 2 * w4, y, w4, 28, QStringLiteral("ANO"), QString::number(i.ano), fr, fv);
        // Both ends are always printed, so a single voided number shows as "10 a 10".
        campo(b, 3 * w4, y, w4, 28, QStringLiteral("NÚMERAÇÃO INUTILIZADA"),
              QString::number(i.nNFIni) + QStringLiteral(" a ") + QString::number(i.nNFFin), fr, fv);
        y += 28;
        // Protocol and receipt time share a cell; an invalid time leaves just the protocol.
        campo(b, 0, y, 2 * w4, 28, QStringLiteral("Nº PROTOCOLO"),
              i.nProt + u' ' + (i.dhRecbto.isValid() ? FormatDateTimeBr(i.dhRecbto) : QString()), fr, fv);
        campo(b, 2 * w4, y, 2 * w4, 28, QStringLiteral("STATUS"),
              QString::number(i.cStat) + QStringLiteral(" - ") + i.xMotivo, fr, fv);
        y += 28;
        QString just = i.xJust;
        const QString marca = fpDANFe->CaractereQuebraDeLinha();
        // Skips an empty marker, which would otherwise put a line break around every character.
        if (!marca.isEmpty()) just.replace(marca, QStringLiteral("\n"));
        Rotulo(b, QStringLiteral("JUSTIFICATIVA"), 3, y + 1, W - 6, fr);
        const double base = Memo(b, just, 4, y + 12, W - 8, fv).Base();
        // The caption sits inside this frame, so the text starts 12 below its top. With the top at
        // 98, text ending at 150 gives a frame of 56 and a band of 158; text ending at 120 gets
        // the minimum of 40 and a band of 142.
        Quadro(b, 0, y, W, std::max(40.0, base - y + 4));
        b.Altura = y + std::max(40.0, base - y + 4) + 4;
        return true;
    };
    TRLBanda& rodape = r.AdicionarBanda(TRLTipoBanda::Rodape, QStringLiteral("rlbRodape"));
    rodape.CrescerAuto = false;
    rodape.BeforePrint = [this](TRLBanda& b) {
        b.Limpar();
        const double W = RLNFeInut.LarguraDisponivel();
        const TRLFonte f = fonte(7);
        Linha(b, 0, 1, W);
        Rotulo(b, QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + FormatDateTimeBr(TAmbiente::Atual().Agora()), 0, 4,
               W / 2, f);
        // The system name is trimmed, so one made only of blanks counts as missing; the user name
        // is taken as it is.
        const QString sistema = fpDANFe->Sistema.trimmed(), usuario = fpDANFe->Usuario;
        QString direita;
        // Order of preference: system with user, system alone, user alone, then the fixed text, so
        // the right side is never empty.
        if (!sistema.isEmpty())
            direita = sistema + (usuario.isEmpty() ? QString() : QStringLiteral(" - ") + usuario);
        else if (!usuario.isEmpty())
            direita = usuario;
        else
            direita = QStringLiteral("Fisc - sistema de gestão");
        Rotulo(b, direita, W / 2, 4, W / 2, f, Qt::AlignRight);
        b.Altura = 18;
        return true;
    };
}

// Same rule as on the event sheet: a default family without settings, and one size less for
// Courier New.
TRLFonte TfrmNFeDAInutRLRetrato::fonte(double px, bool negrito) const
{
    TRLFonte f = Fonte(px, negrito, fpDANFe ? fpDANFe->Fonte.Familia() : QStringLiteral("Times New Roman"));
    if (fpDANFe && fpDANFe->Fonte.Nome == nfCourierNew) f.Tamanho -= 1;
    return f;
}

void TfrmNFeDAInutRLRetrato::AjustarLayout()
{
    TDFeReportFortes::AjustarMargem(RLNFeInut, *fpDANFe);
}

// Nothing to prepare, since the bands read the record directly; criar's callback still calls it
// before each print.
void TfrmNFeDAInutRLRetrato::InicializaDados() {}
