#pragma once
// The one decision of how an NFC-e is issued on this terminal: online (normal issue) or offline
// contingency (tpEmis 9), by the terminal's manual switch first and then by the tax authority's
// service status. Every NFC-e builder asks `Avaliar` before it writes the document, so the
// terminal's manual switch always counts. Database failures never reach the caller: they go to
// the receipt log when there is one.
#include <QSqlDatabase>
#include <QString>

#include <functional>

class TFiscNFeServicos;
class TLogNFCe;

enum class TStatusEmissao { seOnline, seOffline, seContingenciaManual };

// Writes one row of the receipt log: kind ("CONTINGENCIA", "EXCECAO", ...), receipt code and
// sale code (0: none), message. The receipt log module provides it; empty: no log.
using TGravarLogNFCe = std::function<void(const QString& tipo, int fkNfce, int fkVenda, const QString& mensagem)>;
// The rows written into the receipt log LOG_NFCE (not owned; it must outlive the writer).
TGravarLogNFCe GravarNoLogNFCe(TLogNFCe& log);

class TContingenciaNFCe
{
public:
    // `conexao` and `motor` are not owned; `log` may be empty.
    TContingenciaNFCe(const QSqlDatabase& conexao, TFiscNFeServicos* motor, TGravarLogNFCe log = {});

    // The form of issue now; sets the engine's form of issue (normal for seOnline, offline
    // contingency otherwise). Ask it after configuring the engine: the configuration resets the
    // form of issue to normal.
    TStatusEmissao Avaliar();
    // Marks the receipt as issued in contingency (reason and justification cut to 256).
    void MarcarContingencia(int AFkNfceMaster, const QString& AMotivo, const QString& AJustificativa);
    // Turns the terminal's manual contingency on or off.
    void DefinirContingenciaManual(bool AAtiva);

    static QString StatusParaTexto(TStatusEmissao AStatus);
    static QString StatusParaTipoEmissao(TStatusEmissao AStatus);

    // The manual switch of this computer's terminal row ("S", ignoring blanks and case).
    bool TerminalEmContingencia() const;

private:
    void log(const QString& tipo, int nfce, const QString& mensagem) const;

    QSqlDatabase FConexao;
    TFiscNFeServicos* FFiscNFe;
    TGravarLogNFCe FLog;
};
