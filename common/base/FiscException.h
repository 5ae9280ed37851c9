#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// Root of the project's own exceptions. Each carries a Portuguese message text, kept exactly
// as given; what() returns it in UTF-8.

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

// Every failure of the fiscal engine core and of the secret custody (FiscSegredo).
class EFiscDFeException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

