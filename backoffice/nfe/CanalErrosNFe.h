#pragma once
// The error channel of the NF-e events: a failure is posted in the background to the messaging
// bot's address, and the bot's answer kept in "logtelegram.json" in a writable folder.
//
// Settings (CONFIG): CANAL_ERROS_ENDERECO (the bot address), CANAL_ERROS_TOKEN (the bot token,
// stored protected by TCrypt), CANAL_ERROS_ID (the channel) and CANAL_ERROS_DADOS_LOJA ("S": the
// company's name and CNPJ and the signed-in user go in the message). Without a token (or a
// channel) nothing is sent. The token travels only in the request's path, as the bot's API asks,
// and never reaches a log; the text is stripped of accents and URL-encoded in the body.
//
// LogTelegramBot reads what it needs on the caller's thread and returns at once; the request runs
// on a pool thread and its outcome reaches only the operation log (module "NFe").
#include <QDateTime>
#include <QString>
#include <QStringList>

class TDados;

struct TConfigCanalErros
{
    QString endereco;
    QString token;
    QString canal;
    bool dadosDaLoja = false;
    QString rotulo = QStringLiteral("Fisc Retaguarda - ");
    QStringList raizes; // trusted roots beyond the system's (tests)
    int timeOutMs = 15000;
    bool Ativo() const { return !token.trimmed().isEmpty() && !canal.trimmed().isEmpty(); }
};

// One message, as the caller's thread composes it.
struct TMensagemCanalErros
{
    QDateTime quando;
    QString sistema, origem, mensagem;
    QString razao, cnpj, usuario, terminal;
};

class TCanalErros
{
public:
    explicit TCanalErros(TDados& dados);

    static TConfigCanalErros LerConfig(TDados& dados);
    // Tests and callers that hold the settings already.
    void DefinirConfig(const TConfigCanalErros& c)
    {
        m_config = c;
        m_configLida = true;
    }
    // Where "logtelegram.json" goes (the executable's folder when writable, else the user's
    // local data folder).
    void DefinirPastaResposta(const QString& pasta) { m_pasta = pasta; }
    QString PastaResposta() const;

    // Starts one background send and returns at once; nothing without a token.
    void LogTelegramBot(const QString& origem, const QString& mensagem, const QString& sistema);

    // "dd/MM/yyyy hh:mm:ss - <label><system> [- Empresa/CNPJ: ...] [- Usuario: ...] - Terminal: ...
    // - Origem: ... - <message>", accents stripped, CR LF as one blank.
    static QString Compor(const TMensagemCanalErros& m, const TConfigCanalErros& c);
    // The 32 accented letters replaced by their plain ones.
    static QString SemAcentos(const QString& texto);
    // The form body of the request: chat_id and text, URL-encoded.
    static QByteArray Corpo(const QString& canal, const QString& texto);
    // Waits for every pending send (tests); false when `ms` ran out.
    static bool AguardarEnvios(int ms);

private:
    TDados& m_dados;
    TConfigCanalErros m_config;
    bool m_configLida = false;
    QString m_pasta;
};
