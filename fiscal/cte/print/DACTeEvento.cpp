/*
 * Reads the XML of a CT-e event into a plain record and draws that record as a page. Ler walks the
 * stream once, using the element it is in to decide which field a repeated name belongs to.
 * Preparar then puts the whole page in one header band plus the shared footer, adding the blocks
 * for the CT-e's parties only when the caller passes the document. GerarPDF and Imprimir both
 * build on Preparar, and the record can also be filled without Ler.
 */
#include "fiscal/cte/print/DACTeEvento.h"

#include "fiscal/cte/print/MontagemDACTe.h"

#include "common/base/FiscException.h"
#include "common/base/FiscMascaras.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/FiscDFeReport.h"
#include "fiscal/print/RLMontagem.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "fiscal/print/relatorio/RLFonte.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace RLMontagem;
using MontagemDACTe::campo;
using MontagemDACTe::fonte;

namespace TDACTeEvento {

namespace {

// Decodes the literal as UTF-8, so that accented letters come out right.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Text that isn't ISO 8601 gives an invalid QDateTime rather than an error, so a bad date doesn't
// stop the reading.
QDateTime dataHora(const QString& t)
{
    return QDateTime::fromString(t.trimmed(), Qt::ISODate);
}

// An event type without a title of its own is shown with its code, so the heading still identifies
// it.
QString titulo(const TEventoCTeImpresso& e)
{
    if (e.tpEvento == QLatin1String("110110")) return u("CARTA DE CORREÇÃO ELETRÔNICA");
    if (e.tpEvento == QLatin1String("110111")) return u("CANCELAMENTO DE CT-e");
    return u("EVENTO DO CT-e ") + e.tpEvento;
}

// A shorter block than the one in the DACTE, without address or city; it returns nothing, and
// callers advance by its height of 40.
void parte(TRLBanda& b, double x, double y, double w, const QString& papel, const TParteCTe& p)
{
    Quadro(b, x, y, w, 40);
    Rotulo(b, papel, x + 3, y + 1, w - 6, fonte(7, true));
    Rotulo(b, p.xNome, x + 3, y + 12, w - 6, fonte(9, true));
    Rotulo(b, QStringLiteral("CNPJ/CPF: ") + FiscMascaras::FormatarCNPJouCPF(p.CNPJCPF) + QStringLiteral("   IE: ") + p.IE, x + 3,
           y + 25, w - 6, fonte(8));
}

} // namespace

TEventoCTeImpresso Ler(const QString& xml)
{
    TEventoCTeImpresso e;
    QXmlStreamReader r(xml);
    // noRetorno is true between the start and end of retEventoCTe, where names such as nProt and
    // chCTe have another meaning. achou records that an eventoCTe was seen at all.
    bool noRetorno = false, achou = false;
    // Points at the correction being filled, and is null outside infCorrecao. Adding to the vector
    // may move its elements, so the pointer is taken afresh after each insertion.
    TCorrecaoImpressaCTe* correcao = nullptr;
    while (!r.atEnd()) {
        r.readNext();
        // Only the ends of containers arrive here, because readElementText and skipCurrentElement
        // already consume the end tag of what they read.
        if (r.isEndElement()) {
            if (r.name() == QLatin1String("retEventoCTe")) noRetorno = false;
            if (r.name() == QLatin1String("infCorrecao")) correcao = nullptr;
            continue;
        }
        if (!r.isStartElement()) continue;
        const QString n = r.name().toString();
        if (n == QLatin1String("retEventoCTe")) {
            noRetorno = true;
            continue;
        }
        if (n == QLatin1String("eventoCTe")) {
            achou = true;
            continue;
        }
        // Passes over the whole signature, so that nothing inside it is taken for a field of the
        // event.
        if (n == QLatin1String("Signature")) {
            r.skipCurrentElement();
            continue;
        }
        if (n == QLatin1String("infCorrecao")) {
            e.correcoes.emplace_back();
            correcao = &e.correcoes.back();
            continue;
        }
        // These containers must be entered, not read: readElementText below would swallow all
        // their children as one text. A new container whose children matter has to be added to
        // this list.
        if (n == QLatin1String("detEvento") || n == QLatin1String("infEvento") || n == QLatin1String("evCCeCTe") ||
            n == QLatin1String("evCancCTe") || n == QLatin1String("procEventoCTe"))
            continue;
        // Consumes the element up to its end tag. Every name not handled above comes through here,
        // and one that matches no field is simply dropped.
        const QString t = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (correcao) {
            if (n == QLatin1String("grupoAlterado")) correcao->grupo = t;
            else if (n == QLatin1String("campoAlterado")) correcao->campo = t;
            else if (n == QLatin1String("valorAlterado")) correcao->valor = t;
            else if (n == QLatin1String("nroItemAlterado")) correcao->item = t.toInt();
            continue;
        }
        // Inside the answer nProt is the protocol of the event, while the nProt of the request
        // goes to nProtCTe. The answer's key is used only when none has been read yet.
        if (noRetorno) {
            if (n == QLatin1String("cStat")) e.cStat = t.toInt();
            else if (n == QLatin1String("xMotivo")) e.xMotivo = t;
            else if (n == QLatin1String("nProt")) e.nProt = t;
            else if (n == QLatin1String("dhRegEvento")) e.dhRegEvento = dataHora(t);
            else if (n == QLatin1String("chCTe") && e.chave.isEmpty()) e.chave = t;
            continue;
        }
        // The request's own key replaces one taken from the answer. In this chain CNPJ and CPF
        // share one field, and only tpAmb "1" counts as production; any other value falls to
        // homologation.
        if (n == QLatin1String("chCTe")) e.chave = t;
        else if (n == QLatin1String("tpEvento")) e.tpEvento = t;
        else if (n == QLatin1String("nSeqEvento")) e.nSeqEvento = t.toInt();
        else if (n == QLatin1String("dhEvento")) e.dhEvento = dataHora(t);
        else if (n == QLatin1String("CNPJ") || n == QLatin1String("CPF")) e.CNPJ = t;
        else if (n == QLatin1String("tpAmb")) e.tpAmb = t == QLatin1String("1") ? TFiscTipoAmbiente::taProducao : TFiscTipoAmbiente::taHomologacao;
        else if (n == QLatin1String("descEvento")) e.descEvento = t;
        else if (n == QLatin1String("xCondUso")) e.xCondUso = t;
        else if (n == QLatin1String("nProt")) e.nProtCTe = t;
        else if (n == QLatin1String("xJust")) e.xJust = t;
    }
    // Malformed XML, a text without eventoCTe and an event without a key all end in the same
    // exception. Other missing fields pass and keep their defaults.
    if (r.hasError() || !achou || e.chave.isEmpty())
        throw EFiscException(u("O texto não contém um evento de CT-e."));
    return e;
}

// `cte` may be null; the page then has only what the event itself holds. The handler keeps a
// reference to `e` and the pointer, so both must stay valid until r.Preparar() returns.
TRLDocumento Preparar(const TEventoCTeImpresso& e, const TCTe* cte, const QString& sistema)
{
    TRLRelatorio r;
    r.Titulo = e.chave + e.tpEvento;
    TRLBanda& cab = r.AdicionarBanda(TRLTipoBanda::Cabecalho, QStringLiteral("rlbEvento"));
    // The handler computes the height, so the band must not adjust it.
    cab.CrescerAuto = false;
    cab.BeforePrint = [&r, &e, cte](TRLBanda& b) {
        b.Limpar();
        const double W = r.LarguraDisponivel();
        double y = 0;
        Rotulo(b, titulo(e), 0, y, W, fonte(14, true), Qt::AlignHCenter);
        y += 22;
        Rotulo(b, u("Não possui valor fiscal. Simples representação do evento indicado abaixo."), 0, y, W, fonte(8),
               Qt::AlignHCenter);
        y += 14;
        if (e.tpAmb == TFiscTipoAmbiente::taHomologacao) {
            Rotulo(b, u("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), 0, y, W, fonte(10, true), Qt::AlignHCenter);
            y += 16;
        }
        y += 4;
        // The CT-e.
        Rotulo(b, QStringLiteral("CT-e"), 0, y, W, fonte(8, true));
        y += 13;
        // Declared outside the test below because the rows of the event use the same quarters,
        // with or without a CT-e.
        const double w4 = W / 4;
        if (cte) {
            campo(b, 0, y, w4, 28, QStringLiteral("MODELO"), QString::number(cte->ide.mod));
            campo(b, w4, y, w4, 28, QStringLiteral("SÉRIE"), QString::number(cte->ide.serie));
            campo(b, 2 * w4, y, w4, 28, QStringLiteral("NÚMERO"), QString::number(cte->ide.nCT));
            campo(b, 3 * w4, y, w4, 28, QStringLiteral("DATA DE EMISSÃO"), FiscTextoRelatorio::FormatDateTimeBr(cte->ide.dhEmi));
            y += 28;
        }
        y = MontagemDACTe::barraChave(b, W, y, e.chave);
        campo(b, 0, y, W, 28, QStringLiteral("CHAVE DE ACESSO"), FiscDFeUtil::FormatarChaveAcesso(e.chave), Qt::AlignHCenter);
        y += 32;
        if (cte) {
            // The issuer has a type of its own in the document, so the three fields that parte
            // prints are copied into a party.
            TParteCTe emitente;
            emitente.xNome = cte->Emit.xNome;
            emitente.CNPJCPF = cte->Emit.CNPJ;
            emitente.IE = cte->Emit.IE;
            parte(b, 0, y, W / 2, QStringLiteral("EMITENTE"), emitente);
            // The issuer shares its row with the taker in a CT-e OS, or with the remitter
            // otherwise. Only the latter case has a second row, for the recipient, which makes the
            // block 40 taller.
            if (cte->EhOS())
                parte(b, W / 2, y, W / 2, QStringLiteral("TOMADOR DO SERVIÇO"), cte->toma);
            else
                parte(b, W / 2, y, W / 2, QStringLiteral("REMETENTE"), cte->rem);
            y += 40;
            if (!cte->EhOS()) {
                parte(b, 0, y, W / 2, QStringLiteral("DESTINATÁRIO"), cte->dest);
                y += 40;
            }
            y += 4;
        }
        // The event.
        Rotulo(b, QStringLiteral("EVENTO"), 0, y, W, fonte(8, true));
        y += 13;
        campo(b, 0, y, w4, 28, QStringLiteral("TIPO DO EVENTO"), e.tpEvento);
        campo(b, w4, y, w4, 28, QStringLiteral("SEQUÊNCIA"), QString::number(e.nSeqEvento));
        campo(b, 2 * w4, y, w4 * 2, 28, QStringLiteral("DATA E HORA DO EVENTO"), FiscTextoRelatorio::FormatDateTimeBr(e.dhEvento));
        y += 28;
        campo(b, 0, y, w4 * 2, 28, QStringLiteral("DESCRIÇÃO"), e.descEvento);
        campo(b, 2 * w4, y, w4 * 2, 28, QStringLiteral("CNPJ/CPF DO AUTOR"), FiscMascaras::FormatarCNPJouCPF(e.CNPJ));
        y += 28;
        // Zero means no status was read, so the cell stays blank.
        campo(b, 0, y, w4, 28, QStringLiteral("STATUS"), e.cStat ? QString::number(e.cStat) : QString());
        campo(b, w4, y, w4 * 1.5, 28, QStringLiteral("PROTOCOLO DO EVENTO"), e.nProt);
        campo(b, 2.5 * w4, y, W - 2.5 * w4, 28, QStringLiteral("DATA E HORA DO REGISTRO"),
              FiscTextoRelatorio::FormatDateTimeBr(e.dhRegEvento));
        y += 28;
        if (!e.xMotivo.isEmpty()) {
            campo(b, 0, y, W, 28, QStringLiteral("MOTIVO"), e.xMotivo);
            y += 28;
        }
        y += 4;
        if (!e.correcoes.empty()) {
            Rotulo(b, QStringLiteral("CORREÇÕES"), 0, y, W, fonte(8, true));
            y += 13;
            // The value column gets what the others leave, 45% of the width, because its text is
            // the one that wraps. Taking it as a remainder keeps the columns adding up to W.
            const double c1 = W * 0.2, c2 = W * 0.25, c4 = W * 0.1, c3 = W - c1 - c2 - c4;
            Quadro(b, 0, y, W, 14);
            Rotulo(b, QStringLiteral("GRUPO"), 3, y + 2, c1 - 6, fonte(7, true));
            Rotulo(b, QStringLiteral("CAMPO"), c1 + 3, y + 2, c2 - 6, fonte(7, true));
            Rotulo(b, QStringLiteral("VALOR ALTERADO"), c1 + c2 + 3, y + 2, c3 - 6, fonte(7, true));
            Rotulo(b, QStringLiteral("ITEM"), c1 + c2 + c3 + 3, y + 2, c4 - 6, fonte(7, true), Qt::AlignRight);
            y += 14;
            for (const TCorrecaoImpressaCTe& c : e.correcoes) {
                Rotulo(b, c.grupo, 3, y + 2, c1 - 6, fonte(8));
                Rotulo(b, c.campo, c1 + 3, y + 2, c2 - 6, fonte(8));
                const double base = Memo(b, c.valor, c1 + c2 + 3, y + 2, c3 - 6, fonte(8)).Base();
                Rotulo(b, c.item ? QString::number(c.item) : QString(), c1 + c2 + c3 + 3, y + 2, c4 - 6, fonte(8), Qt::AlignRight);
                // The wrapped value sets the row height, with 14 as the minimum. From y = 300, a
                // text ending at 340 puts the dotted line at 342, and one ending at 311 puts it at
                // 314.
                y = std::max(y + 14, base + 2);
                Linha(b, 0, y, W, Qt::DotLine);
            }
            y += 6;
        }
        // The CT-e's protocol is printed only together with a justification; without one the whole
        // block is left out.
        if (!e.xJust.isEmpty()) {
            if (!e.nProtCTe.isEmpty()) {
                campo(b, 0, y, W, 28, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DO CT-e"), e.nProtCTe);
                y += 28;
            }
            Rotulo(b, QStringLiteral("JUSTIFICATIVA"), 0, y, W, fonte(8, true));
            y += 13;
            const double base = Memo(b, e.xJust, 4, y + 2, W - 8, fonte(9)).Base();
            // Framed after the text is set, since its end gives the height: from y = 400 to a base
            // of 450 the frame is 54 high and the next block starts at 458.
            Quadro(b, 0, y, W, std::max(24.0, base - y + 4));
            y += std::max(24.0, base - y + 4) + 4;
        }
        if (!e.xCondUso.isEmpty()) {
            Rotulo(b, QStringLiteral("CONDIÇÕES DE USO"), 0, y, W, fonte(8, true));
            y += 13;
            const double base = Memo(b, e.xCondUso, 4, y + 2, W - 8, fonte(7)).Base();
            Quadro(b, 0, y, W, std::max(24.0, base - y + 4));
            y += std::max(24.0, base - y + 4) + 4;
        }
        // Set last, when the optional blocks have all moved `y`.
        b.Altura = y;
        return true;
    };
    MontagemDACTe::rodape(r, sistema);
    return r.Preparar();
}

void GerarPDF(const TEventoCTeImpresso& e, const TCTe* cte, const QString& arquivo, const QString& sistema)
{
    // The folder is made before the pages, so a bad path fails early; a folder that already exists
    // counts as success.
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw EFiscException(u("Pasta do PDF do evento não pôde ser criada: ") + QFileInfo(arquivo).absolutePath());
    TRLFiltroPDF pdf;
    pdf.Info.Titulo = e.chave + e.tpEvento;
    pdf.Exportar(Preparar(e, cte, sistema), arquivo);
}

void Imprimir(const TEventoCTeImpresso& e, const TCTe* cte, const QString& sistema)
{
    TRLOpcoesImpressao o;
    o.MostrarDialogo = true;
    // The preview carries the event's title, the same heading as on the page.
    o.TituloVisualizacao = titulo(e);
    TRLDestino::Atual().Imprimir(Preparar(e, cte, sistema), o);
}

} // namespace TDACTeEvento
