// The operations of the NF-e data module that go through events and voiding: cancellation,
// correction letter, voiding of numbers and the deletion of an open NF-e.
#include "pos/nfce/dados/DmNFe.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/nfe/events/EventoNFe.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeInutilizacao.h"

namespace {

// Log module under which every TLog entry of these operations is written.
const QString kModulo = QStringLiteral("NFe");

// Prefers the original XML when it already holds the processed document, the note together with
// its authorisation protocol; otherwise the signed note is what gets stored. The searched text has
// no closing bracket, so a root element with attributes matches too.
QString xmlParaGravar(NotaFiscal& n)
{
    if (n.XMLOriginal().contains(QLatin1String("<nfeProc"))) return n.XMLOriginal();
    return n.XMLAssinado();
}

// The first event's answer, or the batch's when the event has none.
void respostaDoEvento(TFiscNFeServicos& motor, int& cStat, QString& xMotivo, QString& chave, QString& protocolo)
{
    // A zero cStat means the event itself got no answer. The event's code goes first because a
    // batch can be accepted while its event is refused: batch 128 with event 573 must yield 573.
    // On the fallback path chave and protocolo keep what the caller put in them, and cStat stays 0
    // when the batch has no code either.
    const TInfEventoCollection& eventos = motor.EventoNFe().Evento();
    if (eventos.Count() > 0 && eventos.Items(0).RetInfEvento.cStat != 0) {
        const TRetInfEvento& r = eventos.Items(0).RetInfEvento;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
        chave = r.chNFe;
        protocolo = r.nProt;
        return;
    }
    const TNFeEnvEvento& e = motor.WebServices().EnvEvento();
    cStat = e.cStat();
    xMotivo = e.xMotivo();
}

} // namespace

void TdmNFe::imprimirEvento(const char* passo)
{
    // Runs after the authority has registered the event. An exception let through here would land
    // in the callers' catch blocks and turn a registered cancellation or letter into a reported
    // failure.
    try {
        FiscNFe.ImprimirEvento();
    } catch (const std::exception& ex) {
        TLog::Aviso(kModulo, QString::fromUtf8(passo), QString::fromUtf8(ex.what()));
    }
}

// Expects the engine already configured for the cancellation and a justification already trimmed
// and measured, which both callers do first. It loads the note into the engine, builds a single
// event from it, sends it and reads the answer back from the engine.
TRespostaSefazNFe TdmNFe::enviarCancelamento(const QString& xml, const QString& justificativa)
{
    if (!carregar(xml)) throw EFiscException(QStringLiteral("Não foi possível carregar o XML para cancelamento."));
    NotaFiscal& n = FiscNFe.NotasFiscais().Items(0);
    TInfEventoCollection& eventos = FiscNFe.EventoNFe().Evento();
    // The collection belongs to the engine and outlives the call. An event left from an earlier
    // operation would stay at position 0, where respostaDoEvento looks for the answer.
    eventos.Clear();
    TInfEvento& e = eventos.New().InfEvento;
    e.chNFe = n.NumID();
    e.CNPJ = n.NFe().Emit.CNPJCPF;
    e.dhEvento = FiscNFe.Relogio().Agora();
    e.tpEvento = TFiscTipoEvento::teCancelamento;
    e.nSeqEvento = 1;
    // The authorisation protocol is taken from the loaded XML, so the stored document has to be
    // the one that carries it.
    e.detEvento.nProt = n.NFe().procNFe.nProt;
    e.detEvento.xJust = justificativa;
    bool enviado = false;
    // The exception is dropped on purpose: a refusal may raise after the authority has answered,
    // and the code read below says more than the exception does.
    try {
        enviado = FiscNFe.EnviarEvento(1);
    } catch (const std::exception&) {
        enviado = false;
    }
    TRespostaSefazNFe r;
    respostaDoEvento(FiscNFe, r.cStat, r.motivo, r.chave, r.protocolo);
    // Raises only when the send failed and no code came back. A failed send with a code, such as
    // 501, is returned as a normal answer for the caller to judge.
    if (!enviado && r.cStat == 0)
        throw EFiscException(QStringLiteral("Erro de Comunicação com a SEFAZ. Tente novamente."));
    // The row keeps the note itself (the month's export reads it as a note); the event's
    // procEventoNFe is in the events folder.
    r.xml = xmlParaGravar(n);
    // The batch answer carries no key, so the note's own key stands in for it.
    if (r.chave.isEmpty()) r.chave = n.NumID();
    return r;
}

TRespostaSefazNFe TdmNFe::EnviarCancelamento(const QString& xml, const QString& Justificativa, const QString& Tipo)
{
    const QString justificativa = Justificativa.trimmed();
    // Measured after trimming, so padding with blanks does not help: 15 characters pass, 14 do
    // not. The check comes before the configuration, so a short text leaves the engine untouched.
    if (justificativa.size() < 15)
        throw EFiscException(QStringLiteral("A justificativa de cancelamento deve ter no mínimo 15 caracteres."));
    ConfiguraNFe(Tipo, QStringLiteral("CANCELAMENTO"));
    return enviarCancelamento(xml, justificativa);
}

bool TdmNFe::CancelaNFe(const QString& xml, const QString& Justificativa, int Codigo, const QString& Tipo,
                        const QString& Situacao)
{
    const QString justificativa = Justificativa.trimmed();
    if (justificativa.size() < 15)
        throw EFiscException(QStringLiteral("A justificativa de cancelamento deve ter no mínimo 15 caracteres."));
    // This call and the length check stand outside the try, so their exceptions reach the caller
    // with their own type and without the "Falha técnica" prefix.
    ConfiguraNFe(Tipo, QStringLiteral("CANCELAMENTO"));
    try {
        const TRespostaSefazNFe r = enviarCancelamento(xml, justificativa);
        // 135 is an event registered and linked to the note; 155 is a cancellation accepted after
        // the deadline. Only these two touch the database row.
        if (r.cStat == 135 || r.cStat == 155) {
            if (Tipo == QLatin1String("NFe"))
                AtualizaNFe(r.chave, r.protocolo, r.xml, r.xml, Situacao, QStringLiteral("N"), Codigo);
            else if (Tipo == QLatin1String("NFCe"))
                AtualizaNFCe(r.chave, r.protocolo, r.xml, r.xml, Situacao, QStringLiteral("N"), Codigo);
            // The cancellation is registered and stored; its printed copy is best effort.
            imprimirEvento("impressao do cancelamento");
            return true;
        }
        if (r.cStat == 501)
            throw EFiscException(QStringLiteral("O prazo legal para cancelamento de NFCe (30 minutos) expirou.\n"
                                                "Para estornar essa venda, realize uma NFe de Devolução."));
        throw EFiscException(QStringLiteral("Rejeição SEFAZ: %1 - %2").arg(r.cStat).arg(r.motivo));
    } catch (const std::exception& e) {
        // The refusals thrown inside the try pass through here too, so the user reads for example
        // "Falha técnica no Cancelamento: Rejeição SEFAZ: 573 - " and the reason. Whatever the
        // type caught, the caller receives an EFiscException.
        throw EFiscException(QStringLiteral("Falha técnica no Cancelamento: ") + QString::fromUtf8(e.what()));
    }
}

bool TdmNFe::CartaCorrecao(const QString& Chave, const QString& CNPJ, int Sequencia, const QString& Texto,
                           const QString& Tipo)
{
    // Declared outside the try so that the outer catch can still show the service's reason. Unlike
    // in CancelaNFe, configuration errors are also caught there and get the "Erro:" prefix.
    QString motivo;
    try {
        ConfiguraNFe(Tipo, QStringLiteral("CCE"));
        QString documento = TDados::SoNumero(CNPJ);
        // Without a positive working company code, the code comes from the company record of the
        // data module.
        const int empresa =
            Dados().idEmpresa > 0 ? Dados().idEmpresa : Dados().Empresa(QStringLiteral("CODIGO")).toInt();
        // Only the first letter decides, after trimming and upper-casing. For a person, the CPF
        // 12345678901 becomes 00012345678901, 3 + 11 = 14 digits.
        const QString tipoEmpresa = Dados()
                                        .Valor(QStringLiteral("SELECT TIPO FROM EMPRESA WHERE CODIGO = ?"), {empresa})
                                        .toString()
                                        .trimmed()
                                        .toUpper();
        // A person's CPF goes in the 14 digits of the event's CNPJ.
        if (tipoEmpresa.startsWith(QLatin1Char('F'))) documento = QStringLiteral("000") + documento;
        // The letter is built in the collection of CartaCorrecao, not in that of EventoNFe, which
        // is the one respostaDoEvento reads the answer from.
        TInfEventoCollection& cartas = FiscNFe.CartaCorrecao().CCe().Evento();
        cartas.Clear();
        TInfEvento& e = cartas.New().InfEvento;
        e.chNFe = Chave;
        e.CNPJ = documento;
        e.dhEvento = FiscNFe.Relogio().Agora();
        // The caller supplies the sequence: a further letter for the same note needs a new number,
        // since the authority refuses a repeated one as a duplicate event.
        e.nSeqEvento = Sequencia;
        e.tpEvento = TFiscTipoEvento::teCCe;
        e.detEvento.xCorrecao = Texto;
        bool enviado = false;
        try {
            enviado = FiscNFe.EnviarCartaCorrecao(1);
        } catch (const std::exception& ex) {
            // The service's reason is preferred; the exception text serves only when that is
            // blank. The rethrow leads to the outer catch, which finds motivo filled and keeps it.
            motivo = FiscNFe.WebServices().EnvEvento().xMotivo();
            if (motivo.trimmed().isEmpty()) motivo = QString::fromUtf8(ex.what());
            throw;
        }
        int cStat = 0;
        QString chave, protocolo;
        // Replaces motivo with the event's reason, which becomes the error text if the letter is
        // refused. Accepted are 135 and also 136, an event registered but not linked to a note.
        respostaDoEvento(FiscNFe, cStat, motivo, chave, protocolo);
        // A letter the authority refused is no letter.
        if (!enviado || (cStat != 135 && cStat != 136)) throw EFiscException(motivo);
        imprimirEvento("impressao da carta de correcao");
        return true;
    } catch (const std::exception& ex) {
        // Covers failures before the send, such as the configuration or the company query, when no
        // reason has been collected yet.
        if (motivo.trimmed().isEmpty()) motivo = QString::fromUtf8(ex.what());
        throw EFiscException(QStringLiteral("Erro:\n") + motivo);
    }
}

bool TdmNFe::Inutilizar(const QString& Justificativa, const QString& CNPJ, const QString& Ano, const QString& Modelo,
                        const QString& Serie, int nInicial, int nFinal, const QString& Tipo)
{
    ConfiguraNFe(Tipo, QStringLiteral("INUTILIZACAO"));
    if (Justificativa.trimmed().size() < 15)
        throw EFiscException(QStringLiteral("Justificativa de Inutilização deve ter mais de 15 caracteres!"));
    // Held by reference so that the code and reason can still be read after Inutiliza raises.
    TNFeInutilizacao& s = FiscNFe.WebServices().Inutilizacao();
    try {
        // Texts that are not numbers become 0 in toInt; a series "001" becomes 1.
        FiscNFe.WebServices().Inutiliza(CNPJ, Justificativa.trimmed(), Ano.trimmed().toInt(), Modelo.trimmed().toInt(),
                                        Serie.trimmed().toInt(), nInicial, nFinal);
    } catch (const std::exception&) {
        // The number is already voided or requested, which is the result wanted, so repeating a
        // request counts as success. Other failures carry code and reason in one text, for example
        // "241|" followed by the reason.
        if (s.cStat() == 256 || s.cStat() == 563) return true;
        throw EFiscException(QString::number(s.cStat()) + QLatin1Char('|') + s.xMotivo());
    }
    // Without an exception only 102 is success; another code gives false, not an error, and
    // ExcluirNotaAberta has its own message for that.
    return s.cStat() == 102;
}

// Tries the cheapest way first: give the number back and delete the note. Only when that is
// refused does it ask the user and go to the authority. Every path that does not finish one of the
// two leaves the note open.
TExclusaoNotaAberta TdmNFe::ExcluirNotaAberta(int aCodigo, int aEmpresa, const QString& aSerie, int aNumero,
                                              const QDate& aDataEmissao)
{
    const QString numero = QString::number(aNumero);
    const QString situacao = Dados()
                                 .Valor(QStringLiteral("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?"), {aCodigo})
                                 .toString()
                                 .trimmed();
    // Read afresh from the database, so a note that is no longer open is left alone before the
    // counter or the authority is involved.
    if (situacao != QLatin1String("1")) return TExclusaoNotaAberta::enMantidaAberta;

    // The deletion of the note happens inside this call together with the return of the number;
    // nothing else in this method deletes the row. False means the number could not be given back.
    if (Dados().DevolverNumeroFiscal(QStringLiteral("55"), aEmpresa, aSerie, aNumero, aCodigo)) {
        TLog::Info(kModulo, QStringLiteral("nota aberta excluida"),
                   QStringLiteral("numero ") + numero + QStringLiteral(" serie ") + aSerie +
                       QStringLiteral(" devolvido ao contador (proxima nota o reutiliza)"));
        return TExclusaoNotaAberta::enExcluida;
    }

    const QString pergunta =
        QStringLiteral("O número ") + numero + QStringLiteral(" (série ") + aSerie +
        QStringLiteral(") já não é o último da série. Excluir a nota ") +
        QStringLiteral("deixaria essa numeração sem nenhum registro - é o buraco que o ") +
        QStringLiteral("contador cobra.") + QStringLiteral("\n\nDeseja INUTILIZAR o número na Sefaz agora?\n\n") +
        QStringLiteral("Sim - inutiliza e a nota fica registrada como INUTILIZADA.\n") +
        QStringLiteral("Não - a nota permanece ABERTA para ser aproveitada ou inutilizada depois.");
    const int resposta =
        ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, QStringLiteral("Numeração fiscal"), pergunta,
                                          {QStringLiteral("Sim"), QStringLiteral("Não")}, {}, {}, 1);
    // The answer is the position of the button: 0 is "Sim". Anything else counts as a refusal.
    if (resposta != 0) {
        TLog::Info(kModulo, QStringLiteral("exclusao de nota aberta recusada"),
                   QStringLiteral("numero ") + numero + QStringLiteral(" serie ") + aSerie +
                       QStringLiteral(" mantido em nota ABERTA (operador nao quis inutilizar)"));
        return TExclusaoNotaAberta::enMantidaAberta;
    }
    const std::optional<QString> digitada = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("Inutilizar número ") + numero, QStringLiteral("Justificativa (mínimo 15 caracteres):"),
        QStringLiteral("Numeracao de nota iniciada e abandonada sem emissao"), {}, {});
    // No value means the user gave up; an empty text is a value and falls to the length check
    // below.
    if (!digitada) return TExclusaoNotaAberta::enMantidaAberta;
    const QString justificativa = digitada->trimmed();
    // Checked here as well as in Inutilizar, so that a short text gets a plain warning instead of
    // being logged and shown as a failed voiding.
    if (justificativa.size() < 15) {
        TDialogo::Avisar(
            QStringLiteral("Numeração fiscal"),
            QStringLiteral("Justificativa de Inutilização deve ter mais de 15 caracteres! A nota permanecerá ABERTA."));
        return TExclusaoNotaAberta::enMantidaAberta;
    }
    // Voiding is requested per year of the numbering, so the note's issue year counts, not
    // today's; the current date only replaces an invalid one.
    const QDate data = aDataEmissao.isValid() ? aDataEmissao : QDate::currentDate();
    const QString ano = QString::number(data.year()).rightJustified(4, QLatin1Char('0'));
    // Taken from the note's company, aEmpresa, not from the working company of the data module.
    const QString cnpj =
        Dados().Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {aEmpresa}).toString().trimmed();
    try {
        // First and last number are the same, so the range covers just this note.
        if (Inutilizar(justificativa, cnpj, ano, QStringLiteral("55"), aSerie, aNumero, aNumero,
                       QStringLiteral("NFe"))) {
            // Marked only after the authority has accepted. The row is kept, so the voided number
            // still has a record in the numbering.
            Dados().Executa(QStringLiteral("UPDATE NFE_MASTER SET SITUACAO = '5' WHERE CODIGO = ?"), {aCodigo});
            Dados().Commit();
            TLog::Info(kModulo, QStringLiteral("numero inutilizado na exclusao de nota aberta"),
                       QStringLiteral("numero ") + numero + QStringLiteral(" serie ") + aSerie +
                           QStringLiteral(" ano ") + ano);
            TDialogo::Informar(QStringLiteral("Numeração fiscal"),
                               QStringLiteral("Número ") + numero + QStringLiteral(" inutilizado na Sefaz. ") +
                                   QStringLiteral("A nota ficará registrada como INUTILIZADA."));
            return TExclusaoNotaAberta::enInutilizada;
        }
        TDialogo::Avisar(QStringLiteral("Numeração fiscal"),
                         QStringLiteral("A Sefaz não homologou a inutilização do número ") + numero +
                             QStringLiteral(". A nota permanecerá ABERTA."));
    } catch (const std::exception& e) {
        // A refusal raised by Inutilizar arrives as "code|reason" and is shown to the user in that
        // form.
        const QString erro = QString::fromUtf8(e.what());
        TLog::Erro(kModulo, QStringLiteral("inutilizar numero de nota abandonada"), erro);
        TDialogo::Avisar(QStringLiteral("Numeração fiscal"),
                         QStringLiteral("Não foi possível inutilizar o número ") + numero + QStringLiteral(":\n") +
                             erro + QStringLiteral("\n\nA nota permanecerá ABERTA. Inutilize a numeração ") +
                             QStringLiteral("depois pela tela de NF-e Emitidas."));
    }
    return TExclusaoNotaAberta::enMantidaAberta;
}
