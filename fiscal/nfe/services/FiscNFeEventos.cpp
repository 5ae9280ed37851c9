// The event, voiding, printing and mail operations of the engine component, and the voiding
// of the web-service set.
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeInutilizacao.h"
#include "fiscal/nfe/services/NFeWebServices.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/pcnConversao.h"

#include "common/base/LogOperacao.h"
#include "common/base/Validadores.h"

#include <QBuffer>
#include <QFileDevice>

namespace {

using T = TFiscTipoEvento;

// Keeps the ASCII digits in their order and drops the rest, so "12.3/4" becomes "1234". A text
// without digits gives an empty string, which Inutiliza rejects.
QString apenasDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// Tells whether the authority put the event on record. 155 is in the list because a late
// cancellation is still an accepted one. Any other code, 0 included, makes Cancelamento report a
// failure.
bool registrado(int cStat)
{
    return cStat == 135 || cStat == 136 || cStat == 155;
}

} // namespace

// ==================================================================== web-service set

void TWebServices::Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    // The document is reduced to digits before the check, so it may be given with or without
    // punctuation. A bad one stops here, before the service is touched.
    const QString digitos = apenasDigitos(ACNPJ);
    if (digitos.isEmpty() || !Validadores::ValidarCNPJouCPF(digitos))
        throw EFiscNFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));
    // The service object is kept between calls, so every value is set again before Executar; one
    // left out would keep what the previous call gave it.
    TNFeInutilizacao& s = *FInutilizacao;
    s.SetCNPJ(digitos);
    s.SetModelo(Modelo);
    s.SetSerie(Serie);
    s.SetAno(Ano);
    s.SetNumeroInicial(NumeroInicial);
    s.SetNumeroFinal(NumeroFinal);
    s.SetJustificativa(AJustificativa);
    if (!s.Executar()) FFiscNFe->GerarException(s.Msg());
}

// ==================================================================== component

bool TFiscNFeServicos::EnviarEvento(qint64 idLote)
{
    // Completes the events already in FEventoNFe and sends them as one batch. The caller fills the
    // list first; blank fields are taken from the loaded notes, and values already given are kept,
    // except tpAmb.
    TInfEventoCollection& eventos = FEventoNFe->Evento();
    const int n = eventos.Count();
    if (n <= 0) GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    if (n > TEventoNFe::kMaximoEventos)
        GerarException(
            QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ") +
            QString::number(n));
    TNFeEnvEvento& envio = FWebServices->EnvEvento();
    envio.SetidLote(idLote);
    for (int i = 0; i < n; ++i) {
        TInfEvento& e = eventos.Items(i).InfEvento;
        // 0 means that no sequence was given, and the first one is assumed. A later event of the
        // same type for the same note must bring its own number.
        if (e.nSeqEvento == 0) e.nSeqEvento = 1;
        // The configured environment always wins, even over a value copied by EnviarCartaCorrecao,
        // so a batch cannot mix environments.
        e.tpAmb = Configuracoes().WebServices().Ambiente();
        // With no notes loaded there is nothing to complete from. The caller must then have set
        // CNPJ, key and protocol itself.
        if (NotasFiscais().Count() == 0) continue;
        const QString chave = FiscDFeUtil::RemoverLiteralChave(e.chNFe);
        NotaFiscal* nota = nullptr;
        // An event without a key belongs to the first loaded note; one with a key must match a
        // loaded note exactly.
        if (chave.isEmpty()) {
            nota = &NotasFiscais().Items(0);
        } else {
            for (int k = 0; k < NotasFiscais().Count() && !nota; ++k)
                if (NotasFiscais().Items(k).NumID() == chave) nota = &NotasFiscais().Items(k);
            if (!nota) {
                GerarException(QStringLiteral("Não existe NFe com a chave [") + chave + QStringLiteral("] carregada"));
                // Skips the event if GerarException returns, because nota is null here and is
                // dereferenced below.
                continue;
            }
        }
        if (e.CNPJ.trimmed().isEmpty()) e.CNPJ = nota->NFe().Emit.CNPJCPF;
        // Must come before the protocol step, which may use this key for the query.
        if (e.chNFe.isEmpty()) e.chNFe = nota->NumID();
        // Only the two cancellation types get a protocol here. It is taken from the event, then
        // from the loaded note, and only then asked of the authority, which costs one more
        // request.
        if (e.detEvento.nProt.trimmed().isEmpty() &&
            (e.tpEvento == T::teCancelamento || e.tpEvento == T::teCancSubst)) {
            e.detEvento.nProt = nota->NFe().procNFe.nProt;
            if (e.detEvento.nProt.trimmed().isEmpty()) {
                TNFeConsulta& c = FWebServices->Consulta();
                c.SetNFeChave(e.chNFe);
                if (!c.Executar()) GerarException(c.Msg());
                e.detEvento.nProt = c.Protocolo();
            }
        }
    }
    const bool resultado = envio.Executar();
    if (!resultado) GerarException(envio.Msg());
    return resultado;
}

bool TFiscNFeServicos::Cancelamento(const QString& AJustificativa, qint64 ALote)
{
    // Cancels the loaded notes one at a time: query, build one event, send, check the answer. It
    // is not all or nothing: an exception at the third note leaves the first two already sent.
    if (NotasFiscais().Count() == 0) GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"));
    for (int i = 0; i < NotasFiscais().Count(); ++i) {
        NotaFiscal& nota = NotasFiscais().Items(i);
        TNFeConsulta& c = FWebServices->Consulta();
        // The query supplies the key and protocol used in the event below, so it has to succeed
        // first.
        c.SetNFeChave(nota.NumID());
        if (!c.Executar()) GerarException(c.Msg());

        // Emptied for each note, so the batch holds a single event and Items(0) further down is
        // the one of this note.
        FEventoNFe->Evento().Clear();
        TInfEvento& e = FEventoNFe->Evento().New().InfEvento;
        const QString chave = FiscDFeUtil::RemoverLiteralChave(c.NFeChave());
        bool ok = false;
        // The first two digits of the key are the state code: a key that starts with 35 gives 35.
        // A key that does not start with two digits gives 0.
        const int orgao = chave.left(2).toInt(&ok);
        e.CNPJ = nota.NFe().Emit.CNPJCPF;
        e.cOrgao = ok ? orgao : 0;
        e.dhEvento = Relogio().Agora();
        e.tpEvento = T::teCancelamento;
        e.chNFe = c.NFeChave();
        e.detEvento.nProt = c.Protocolo();
        e.detEvento.xJust = AJustificativa;
        try {
            EnviarEvento(ALote);
        } catch (const std::exception& ex) {
            // The authority's reason when it gave one; otherwise what went wrong here (a
            // schema, signing or transport failure), never an empty message.
            QString motivo = FWebServices->EnvEvento().EventoRetorno().xMotivo;
            if (motivo.trimmed().isEmpty()) motivo = MensagemDe(ex);
            GerarException(motivo);
            // If GerarException returns, the next note is taken and the answer of the failed event
            // is not examined.
            continue;
        }
        // A cancellation the authority refused is no cancellation.
        const TRetInfEvento& r = FEventoNFe->Evento().Items(0).RetInfEvento;
        // A batch sent without an exception says nothing about the single event; its own status
        // decides. A refusal is reported as code and reason, such as "501 - Cancelamento fora do
        // prazo", and a fixed sentence is used when the reason is blank.
        if (!registrado(r.cStat))
            GerarException(r.xMotivo.trimmed().isEmpty()
                               ? QStringLiteral("Cancelamento não registrado: sem resposta do evento")
                               : QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo);
    }
    return true;
}

bool TFiscNFeServicos::EnviarCartaCorrecao(qint64 idLote)
{
    // The correction letters travel through the common event list, so its former contents are
    // dropped. With no letter to copy, EnviarEvento reports the empty batch.
    TInfEventoCollection& destino = FEventoNFe->Evento();
    destino.Clear();
    const TInfEventoCollection& origem = FCartaCorrecao->CCe().Evento();
    for (int i = 0; i < origem.Count(); ++i) {
        const TInfEvento& o = origem.Items(i).InfEvento;
        TInfEvento& e = destino.New().InfEvento;
        // Copied field by field, so a new field of the correction event has to be added here or it
        // will not be sent.
        e.id = o.id;
        e.cOrgao = o.getcOrgao();
        e.tpAmb = o.tpAmb;
        e.CNPJ = o.CNPJ;
        e.chNFe = o.chNFe;
        e.dhEvento = o.dhEvento;
        e.nSeqEvento = o.nSeqEvento;
        e.versaoEvento = o.versaoEvento;
        e.detEvento.versao = o.detEvento.versao;
        e.detEvento.descEvento = o.detEvento.descEvento;
        e.detEvento.setxCondUso(o.detEvento.xCondUso());
        e.detEvento.xCorrecao = o.detEvento.xCorrecao;
        // Set rather than copied, so whatever type the source carries, the event goes out as a
        // correction letter.
        e.tpEvento = T::teCCe;
    }
    return EnviarEvento(idLote);
}

bool TFiscNFeServicos::Inutilizar(const QString& ACNPJ, const QString& AJustificativa, int AAno, int ASerie,
                                  int ANumInicial, int ANumFinal)
{
    // Every configured model other than NFC-e is voided as 55.
    const int modelo = Configuracoes().Geral().ModeloDF() == TpcnModeloDF::moNFCe ? 65 : 55;
    FWebServices->Inutiliza(ACNPJ, AJustificativa, AAno, modelo, ASerie, ANumInicial, ANumFinal);
    // The record just made is the one the printers print.
    const QString registro = FWebServices->Inutilizacao().XML_ProcInutNFe();
    // By now the voiding has gone through, so a record that cannot be read is only logged and does
    // not turn the result into a failure. The object is reset first, so no field of an earlier
    // voiding stays in it. With an empty record it keeps its former contents.
    if (!registro.isEmpty()) {
        *FInutNFe = TinutNFe();
        if (!FInutNFe->LerXMLFromString(registro))
            TLog::Aviso(QStringLiteral("Fiscal"), QStringLiteral("registro da inutilização ilegível para a impressão"),
                        registro);
    }
    return true;
}

const TFiscEventosImpressao* TFiscNFeServicos::EventoNFe() const
{
    // Rebuilds the print copy from the current events at each call; without this clear the events
    // would pile up. The pointer returned belongs to the component and its contents change with
    // the next call, so it must not be deleted or kept as a snapshot.
    FEventosImpressao.Evento.clear();
    const TInfEventoCollection& eventos = FEventoNFe->Evento();
    for (int i = 0; i < eventos.Count(); ++i) {
        const TInfEventoCollectionItem& item = eventos.Items(i);
        const TInfEvento& e = item.InfEvento;
        TFiscEventoImpressao p;
        p.tpEvento = e.getTipoEvento();
        p.DescEvento = e.getDescEvento();
        p.cOrgao = e.getcOrgao();
        p.tpAmb = e.tpAmb;
        p.dhEvento = e.dhEvento;
        p.nSeqEvento = e.nSeqEvento;
        p.versaoEvento = e.versaoEvento;
        p.xJust = e.detEvento.xJust;
        p.xCorrecao = e.detEvento.xCorrecao;
        p.Id = e.id;
        p.Tipo = e.tpEvento;
        p.chNFe = e.chNFe;
        p.xCondUso = e.detEvento.xCondUso();
        p.destCNPJCPF = e.detEvento.dest.CNPJCPF;
        p.vNF = e.detEvento.vNF;
        p.vICMS = e.detEvento.vICMS;
        p.vST = e.detEvento.vST;
        p.idPedidoCancelado = e.detEvento.idPedidoCancelado;
        p.chNFeRef = e.detEvento.chNFeRef;
        p.xNome = e.detEvento.xNome;
        p.dhEntrega = e.detEvento.dhEntrega;
        p.nDoc = e.detEvento.nDoc;
        for (int k = 0; k < e.detEvento.autXML.Count(); ++k) p.autXML << e.detEvento.autXML[k].CNPJCPF;
        p.xJustMotivo = e.detEvento.xJustMotivo;
        // The answer fields come from RetInfEvento, next to the request data, so they mean
        // something only after the batch has been answered.
        p.cStat = item.RetInfEvento.cStat;
        p.xMotivo = item.RetInfEvento.xMotivo;
        p.nProt = item.RetInfEvento.nProt;
        p.dhRegEvento = item.RetInfEvento.dhRegEvento;
        FEventosImpressao.Evento.append(p);
    }
    return &FEventosImpressao;
}

const TFiscInutilizacaoImpressao* TFiscNFeServicos::InutNFe() const
{
    const TinutNFe& i = *FInutNFe;
    // One record is reused, and each field below is overwritten, so no clear is needed. The data
    // is whatever Inutilizar last loaded, and the pointer stays owned by the component.
    TFiscInutilizacaoImpressao& p = FInutilizacaoImpressao;
    p.Id = i.ID;
    p.cUF = i.cUF;
    p.tpAmb = i.tpAmb;
    p.ano = i.ano;
    p.modelo = i.modelo;
    p.serie = i.serie;
    p.nNFIni = i.nNFIni;
    p.nNFFin = i.nNFFin;
    p.cStat = i.RetInutNFe().cStat;
    p.xMotivo = i.RetInutNFe().xMotivo;
    p.nProt = i.RetInutNFe().nProt;
    p.dhRecbto = i.RetInutNFe().dhRecbto;
    p.xJust = i.xJust;
    return &p;
}

void TFiscNFeServicos::ImprimirEvento()
{
    // The report component is optional, so its absence is reported instead of calling through a
    // null pointer.
    if (DANFE())
        DANFE()->ImprimirEVENTO(nullptr);
    else
        GerarException(QStringLiteral("Componente DANFE não associado."));
}

void TFiscNFeServicos::ImprimirEventoPDF()
{
    // EnviarEmailEvento depends on this call to have the PDF made before it asks for the file
    // name.
    if (DANFE())
        DANFE()->ImprimirEVENTOPDF(nullptr);
    else
        GerarException(QStringLiteral("Componente DANFE não associado."));
}

void TFiscNFeServicos::ImprimirInutilizacao()
{
    if (DANFE())
        DANFE()->ImprimirINUTILIZACAO(nullptr);
    else
        GerarException(QStringLiteral("Componente DANFE não associado."));
}

void TFiscNFeServicos::ImprimirInutilizacaoPDF()
{
    if (DANFE())
        DANFE()->ImprimirINUTILIZACAOPDF(nullptr);
    else
        GerarException(QStringLiteral("Componente DANFE não associado."));
}

bool TFiscNFeServicos::GravarStream(QIODevice& AStream)
{
    // The XML is generated only when there is none yet. Text already there is written as it
    // stands, even if the events were changed since.
    if (FEventoNFe->XmlEnvio().isEmpty()) FEventoNFe->GerarXml();
    // Memory buffers and files are emptied and rewound first; otherwise writing 300 bytes over 500
    // would leave 200 old ones at the end. Other devices are written from their current position.
    // The caller must have opened the device for writing.
    if (auto* b = qobject_cast<QBuffer*>(&AStream)) {
        b->buffer().clear();
        b->seek(0);
    } else if (auto* f = qobject_cast<QFileDevice*>(&AStream)) {
        f->resize(0);
        f->seek(0);
    }
    AStream.write(FEventoNFe->XmlEnvio().toUtf8());
    return true;
}

void TFiscNFeServicos::EnviarEmailEvento(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                                         const QStringList& sCC, const QStringList& Anexos, const QStringList& sReplyTo)
{
    QStringList anexos = Anexos;
    QByteArray dados;
    // The processed record of a registered event is what the recipient needs; the request
    // goes only when the batch was never registered.
    const TInfEventoCollection& eventos = FEventoNFe->Evento();
    // Only the first event of the batch decides what is attached, so send a mail per event when
    // each record matters.
    const QString registro = eventos.Count() > 0 ? eventos.Items(0).RetInfEvento.XML : QString();
    if (registro.contains(QLatin1String("<procEventoNFe"))) {
        dados = registro.toUtf8();
    } else {
        // The buffer writes straight into dados, and the block ends its life before dados is
        // handed to the mail.
        QBuffer b(&dados);
        b.open(QIODevice::WriteOnly);
        GravarStream(b);
    }
    // Has to come before ArquivoPDF is read, so that the attached file is the one of these events.
    ImprimirEventoPDF();
    if (DANFE()) anexos << DANFE()->ArquivoPDF();
    // Named after the event id without its literal prefix: an id reduced to 123 gives
    // "123-procEventoNFe.xml". With no events only the suffix is left.
    const QString nome =
        (eventos.Count() > 0 ? FiscDFeUtil::RemoverLiteralChave(eventos.Items(0).InfEvento.id) : QString()) +
        QStringLiteral("-procEventoNFe.xml");
    EnviarEmail(sPara, sAssunto, &sMensagem, &sCC, &anexos, &dados, nome, &sReplyTo, nullptr);
}
