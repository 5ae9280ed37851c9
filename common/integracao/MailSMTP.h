#pragma once
#include "common/base/FiscException.h"

// The e-mail component: composes a plain-text or HTML message and sends it synchronously
// over SMTP through the shared libcurl handle (common/rede/CurlHandle.h). The server certificate
// is always verified (system trust store, plus CaminhoCA when set); no proxy is used; the
// connection is implicit TLS (SetSSL), STARTTLS (SetTLS) or, with neither, STARTTLS whenever the
// server offers it.
#include <QString>
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <stdexcept>

class EMailSMTP : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The phases of one send, in the order they are reported (each at most once per send; a phase
// the conversation skips, such as the login of a server without authentication, is still reported
// before the next one).
enum class TFaseEmail {
    Inicio = 1,        // the send starts
    Cabecalho,         // the message and its headers are composed
    Login,             // authentication with the server
    InicioEnvios,      // the sender is given (MAIL FROM)
    Destinatarios,     // the To recipients
    CC,                // the copies
    BCC,               // the blind copies
    ReplyTo,           // the reply-to list (headers only)
    Dados,             // the message body (DATA)
    Logout,            // the end of the conversation (QUIT)
    Concluido          // the server accepted the message
};

class TMailSMTP
{
public:
    QString Host;
    QString Port;
    QString Username;
    QString Password;
    QString From;
    QString FromName;
    QString Subject;
    QStringList Body;    // lines
    bool SetSSL = false; // TLS from the first byte
    bool SetTLS = false; // plain connection upgraded with STARTTLS (required)
    bool IsHTML = false;
    bool UseThread = false; // accepted; sending is always synchronous here
    bool ReadingConfirmation = false;
    int Attempts = 1;
    int TimeOut = 30000; // milliseconds
    QString CaminhoCA;   // extra trusted roots (PEM/DER file or folder) beside the system store
    // Told of each phase of Send, on the sending thread (optional).
    std::function<void(TFaseEmail)> AoProgredir;

    // A file carried with the message (multipart/mixed, Base64). Tipo empty: taken from the
    // extension of Nome (xml, pdf, else application/octet-stream).
    struct Anexo
    {
        QString Nome;
        QByteArray Conteudo;
        QString Tipo;
    };

    void AddAddress(const QString& email, const QString& nome = {});
    void AddCC(const QString& email, const QString& nome = {});
    void AddBCC(const QString& email); // receives the mail; never named in the headers
    void AddReplyTo(const QString& email, const QString& nome = {});
    void AddAttachment(const QByteArray& conteudo, const QString& nome, const QString& tipo = {});
    void ClearAttachments() { FAnexos.clear(); }
    void Clear();
    QStringList Destinatarios() const { return FDestinos; }
    // Every address the server is asked to deliver to (To, Cc and Bcc).
    QStringList TodosDestinatarios() const { return FDestinos + FCC + FBCC; }
    const QList<Anexo>& Anexos() const { return FAnexos; }

    // The whole message as sent (RFC 5322, UTF-8, base64 body; multipart/mixed with attachments).
    QByteArray MontarMensagem() const;

    // Sends; raises EMailSMTP with libcurl's and the server's texts on failure.
    void Send();

    // The URL used for the connection ("smtp://host:port" or "smtps://host:port").
    QString Url() const;

private:
    QStringList FDestinos;
    QStringList FNomes;
    QStringList FCC, FNomesCC;
    QStringList FBCC;
    QStringList FReplyTo, FNomesReplyTo;
    QList<Anexo> FAnexos;
};

// Version texts of the TLS library linked into the program.
QString VersaoOpenSSL();
