#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

enum class TNivelLog { nlPasso, nlInfo, nlAviso, nlErro };

// The operation log: one UTF-8 text file per module and day under "logs" beside the executable.
// Nothing here ever throws: a line that cannot be written is lost silently.
class TLog
{
public:
    static constexpr qint64 TAMANHO_MAX = 5242880;

    static void DefinirContexto(int aUsuario, int aEmpresa, const QString& aTerminal);
    static void Passo(const QString& modulo, const QString& texto, const QString& detalhe = {});
    static void Info(const QString& modulo, const QString& texto, const QString& detalhe = {});
    static void Aviso(const QString& modulo, const QString& texto, const QString& detalhe = {});
    static void Erro(const QString& modulo, const QString& texto, const QString& detalhe = {});
    static QDateTime Inicio(const QString& modulo, const QString& texto);
    static void Fim(const QString& modulo, const QString& texto, const QString& detalhe, const QDateTime& inicio);
    static void Sessao(const QString& aVersao);
    static void Arrumar(int aDiasParaGuardar);
    static QString PastaDoDia();
    static QString Caminho(const QString& aModulo);
    static void Escrever(TNivelLog nivel, const QString& modulo, const QString& texto, const QString& detalhe);

    // Root folder of the log ("logs" beside the executable unless set). Lines take their time from
    // the machine (TAmbiente).
    static void DefinirRaiz(const QString& raiz);
    static QString Raiz();
};

QString AchatarLinhas(const QString& texto);
// Short form of an error line: module `ATela`, text "erro", the given text as detail.
bool GravaLog(const QString& ATela, const QString& texto);
// Splits an older flat log name ("Compras_20240105_2") into prefix, date and suffix.
[[nodiscard]] bool SepararNomeLog(const QString& aNome, QString& prefixo, QDate& data, QString& aSufixo);
