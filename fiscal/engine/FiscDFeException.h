#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// Exceptions of the fiscal document engine. Each carries a Portuguese message text,
// kept exactly as given; what() returns it in UTF-8.

// Base exception of the component pack: the raising code converters throw it directly.
class EFiscException : public std::exception
{
public:
    explicit EFiscException(const QString& msg) : m_msg(msg), m_utf8(msg.toUtf8()) {}
    // Same as the one-argument form; the integer is not used.
    EFiscException(const QString& msg, int /*dummy*/) : EFiscException(msg) {}

    const QString& Message() const noexcept { return m_msg; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_msg;
    QByteArray m_utf8;
};

// Every failure of the engine core.
class EFiscDFeException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// Export of a certificate with its key when the certificate has no private key.
class EFiscDFeExceptionNoPrivateKey : public EFiscDFeException
{
public:
    using EFiscDFeException::EFiscDFeException;
};

// A web-service call whose connection timed out.
class EFiscDFeExceptionTimeOut : public EFiscDFeException
{
public:
    using EFiscDFeException::EFiscDFeException;
};

// A text that does not convert to the number, date or time asked for (the runtime's
// conversion error of the typed XML readers).
class EConvertError : public EFiscException
{
public:
    using EFiscException::EFiscException;
};
