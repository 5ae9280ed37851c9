/*
 * Decides whether a receipt is issued online or in contingency and records that state in the
 * database and the log. Avaliar reads the terminal's manual switch first and asks the service
 * status only when the switch is off; it then sets the engine to match and logs any result other
 * than online. The two methods that update tables turn standard exceptions into log rows, and a
 * failure of the log itself is swallowed, so issuing can go on.
 */
#include "pos/nfce/dados/ContingenciaNFCe.h"

#include "common/base/Falhas.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/log/LogNFCe.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Values are bound by position, so `params` must follow the order of the question marks in `sql`.
// A failed prepare or exec throws ErroBanco; handling it is left to the caller.
QSqlQuery executar(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (const QVariant& v : params) q.addBindValue(v);
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q;
}

} // namespace

TGravarLogNFCe GravarNoLogNFCe(TLogNFCe& log)
{
    return [&log](const QString& tipo, int fkNfce, int fkVenda, const QString& mensagem) {
        TLinhaLogNFCe l;
        l.FkNfceMaster = fkNfce;
        l.FkVenda = fkVenda;
        l.Evento = tipo;
        l.Mensagem = mensagem;
        log.Gravar(l);
    };
}

TContingenciaNFCe::TContingenciaNFCe(const QSqlDatabase& conexao, TFiscNFeServicos* motor, TGravarLogNFCe log)
    : FConexao(conexao), FFiscNFe(motor), FLog(std::move(log))
{}

void TContingenciaNFCe::log(const QString& tipo, int nfce, const QString& mensagem) const
{
    // An empty std::function would throw when called, so a missing log is checked first.
    if (!FLog) return;
    try {
        FLog(tipo, nfce, 0, mensagem);
    } catch (...) {
        // The step being logged goes on without its row.
        IgnorarFalha(QStringLiteral("NFCe"), QStringLiteral("log da contingência: ") + tipo);
    }
}

bool TContingenciaNFCe::TerminalEmContingencia() const
{
    try {
        QSqlQuery q = executar(FConexao, QStringLiteral("SELECT CONTINGENCIA FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                               {TDados::Getcomputer()});
        // A terminal without a row, or with a null column, counts as switched off.
        return q.next() && q.value(0).toString().trimmed().toUpper() == QLatin1String("S");
    } catch (...) {
        // A switch that cannot be read counts as off, so Avaliar goes on to ask for the service
        // status.
        return false;
    }
}

TStatusEmissao TContingenciaNFCe::Avaliar()
{
    // Offline is the starting point and stays when there is no engine or the service does not
    // report itself in operation.
    TStatusEmissao status = TStatusEmissao::seOffline;
    if (TerminalEmContingencia()) {
        status = TStatusEmissao::seContingenciaManual;
    } else if (FFiscNFe) {
        try {
            // The manual switch is read every time; a "107" of the last minute is the answer
            // (the engine remembers it).
            if (FFiscNFe->WebServices().StatusServico().EmOperacao()) status = TStatusEmissao::seOnline;
        } catch (...) {
            status = TStatusEmissao::seOffline;
        }
    }
    // The form of issue is set on each call, in both directions; otherwise an engine left in
    // contingency by one receipt would keep that mode for the next.
    if (FFiscNFe)
        FFiscNFe->Configuracoes().Geral().SetFormaEmissao(
            status == TStatusEmissao::seOnline ? TFiscTipoEmissao::teNormal : TFiscTipoEmissao::teOffLine);
    if (status != TStatusEmissao::seOnline) {
        // With the manual switch on, no status was requested in this call, so the number logged is
        // whatever the engine already held; without an engine it is 0.
        const int cStat = FFiscNFe ? FFiscNFe->WebServices().StatusServico().cStat() : 0;
        log(QStringLiteral("CONTINGENCIA"), 0,
            QStringLiteral("Modo: ") + StatusParaTexto(status) + QStringLiteral(" | StatusServico.cStat=") +
                QString::number(cStat));
    }
    return status;
}

void TContingenciaNFCe::MarcarContingencia(int AFkNfceMaster, const QString& AMotivo, const QString& AJustificativa)
{
    // Codes below 1 stand for no saved receipt and are ignored without a log row.
    if (AFkNfceMaster < 1) return;
    try {
        // Both texts are cut to 256 characters for the table, while the log row below receives the
        // whole reason.
        executar(FConexao,
                 QStringLiteral("UPDATE NFCE_MASTER SET FLAG_CONTINGENCIA = 'S', DH_CONTINGENCIA = CURRENT_TIMESTAMP, "
                                "MOTIVO_CONTINGENCIA = ?, X_JUST = ? WHERE CODIGO = ?"),
                 {AMotivo.left(256), AJustificativa.left(256), AFkNfceMaster});
        log(QStringLiteral("CONTINGENCIA"), AFkNfceMaster,
            QStringLiteral("NFCe marcada em contingencia. Motivo: ") + AMotivo);
    } catch (const std::exception& e) {
        // The caller gets no sign of the failure; the log row is its only trace here.
        log(QStringLiteral("EXCECAO"), AFkNfceMaster,
            QStringLiteral("Falha ao gravar contingencia: ") + QString::fromUtf8(e.what()));
    }
}

void TContingenciaNFCe::DefinirContingenciaManual(bool AAtiva)
{
    const QString nome = TDados::Getcomputer();
    try {
        executar(FConexao, QStringLiteral("UPDATE VENDAS_TERMINAIS SET CONTINGENCIA = ? WHERE NOME = ?"),
                 {AAtiva ? QStringLiteral("S") : QStringLiteral("N"), nome});
        log(QStringLiteral("CONTINGENCIA"), 0,
            QStringLiteral("Contingencia manual ") +
                (AAtiva ? QStringLiteral("ATIVADA") : QStringLiteral("DESATIVADA")) + QStringLiteral(" no terminal ") +
                nome);
    } catch (const std::exception& e) {
        // As with marking a receipt, a failed change is logged and not thrown.
        log(QStringLiteral("EXCECAO"), 0,
            QStringLiteral("Falha ao alternar contingencia manual: ") + QString::fromUtf8(e.what()));
    }
}

QString TContingenciaNFCe::StatusParaTexto(TStatusEmissao AStatus)
{
    switch (AStatus) {
    case TStatusEmissao::seOnline:
        return QStringLiteral("Online (SEFAZ respondendo)");
    case TStatusEmissao::seOffline:
        return QStringLiteral("Offline (SEFAZ indisponivel)");
    case TStatusEmissao::seContingenciaManual:
        return QStringLiteral("Contingencia manual");
    }
    // The switch names every enumerator and has no default, so a compiler can warn when one is
    // added; this line serves values outside the enum.
    return QStringLiteral("Desconhecido");
}

QString TContingenciaNFCe::StatusParaTipoEmissao(TStatusEmissao AStatus)
{
    switch (AStatus) {
    case TStatusEmissao::seOnline:
        return QStringLiteral("ON");
    // Both kinds of contingency give the same code, so the manual one cannot be told from the
    // automatic one by this text.
    case TStatusEmissao::seOffline:
    case TStatusEmissao::seContingenciaManual:
        return QStringLiteral("OF");
    }
    return QString();
}
