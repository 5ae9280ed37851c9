#pragma once
#include "common/base/FiscException.h"

// The e-mail component: composes a plain-text or HTML message and sends it synchronously
// over SMTP through the shared libcurl handle (common/base/CurlHandle.h). The server certificate
// is always verified (system trust store, plus CaminhoCA when set); no proxy is used; the
// connection is implicit TLS (SetSSL), STARTTLS (SetTLS) or, with neither, STARTTLS whenever the
// server offers it.
#include <QString>
#include <QStringList>

#include <stdexcept>

class EMailSMTP : public EFiscException {
public:
    using EFiscException::EFiscException;
};

class TMailSMTP {
public:
    QString Host;
    QString Port;
    QString Username;
    QString Password;
    QString From;
    QString FromName;
    QString Subject;
    QStringList Body;        // lines
    bool SetSSL = false;     // TLS from the first byte
    bool SetTLS = false;     // plain connection upgraded with STARTTLS (required)
    bool IsHTML = false;
    bool UseThread = false;  // accepted; sending is always synchronous here
    bool ReadingConfirmation = false;
    int Attempts = 1;
    int TimeOut = 30000;     // milliseconds
    QString CaminhoCA;       // extra trusted roots (PEM/DER file or folder) beside the system store

    void AddAddress(const QString& email, const QString& nome = {});
    void Clear();
    QStringList Destinatarios() const { return FDestinos; }

    // The whole message as sent (RFC 5322, UTF-8, base64 body).
    QByteArray MontarMensagem() const;

    // Sends; raises EMailSMTP with libcurl's and the server's texts on failure.
    void Send();

    // The URL used for the connection ("smtp://host:port" or "smtps://host:port").
    QString Url() const;

private:
    QStringList FDestinos;
    QStringList FNomes;
};

// Version texts of the TLS library linked into the program.
QString VersaoOpenSSL();
