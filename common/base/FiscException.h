#pragma once
#include <QString>
#include <stdexcept>
#include <string>

// Exceptions shared by every layer. Each carries a Portuguese message text, kept exactly as
// given; what() returns it in UTF-8.

// Root of the project's own exceptions (the fiscal engine's, the data layer's, the hand-offs'):
// a std::runtime_error whose what() is the message in UTF-8, with the message also kept as given.
// The raising code converters throw it directly.
class EFiscException : public std::runtime_error
{
public:
    explicit EFiscException(const QString& msg) : std::runtime_error(msg.toStdString()), m_msg(msg) {}
    // UTF-8 text.
    explicit EFiscException(const std::string& msg) : std::runtime_error(msg), m_msg(QString::fromStdString(msg)) {}
    explicit EFiscException(const char* msg) : EFiscException(std::string(msg)) {}
    // Same as the one-argument form; the integer is not used.
    EFiscException(const QString& msg, int /*dummy*/) : EFiscException(msg) {}

    const QString& Message() const noexcept { return m_msg; }

private:
    QString m_msg;
};

// Every failure of the fiscal engine core and of the secret custody (FiscSegredo).
class EFiscDFeException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// A text that does not convert to the number, date or time asked for (the runtime's
// conversion error of the typed XML readers).
class EConvertError : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// An index outside an owning list (TFiscObjectList): "List index out of bounds (<index>)".
class EListError : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// An argument the routine does not take (a malformed SQL name, an unknown table, data set or
// state, a wrong switch, a missing module): a fault of the calling code rather than of the data.
class EArgumentoInvalido : public EFiscException
{
public:
    using EFiscException::EFiscException;
};
