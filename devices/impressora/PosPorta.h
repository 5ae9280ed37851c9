#pragma once
#include "common/base/FiscException.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Failures of the receipt printer (port, status, sizes). The message names the port when the
// port failed.
class EFiscPosPrinterException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// Where the bytes of the receipt printer go. The port name is used as written; its kind is
// told without regard to case:
// - "/dev/..." a device ("/Dev/" normalised; "/Dev/USBn" is /dev/usb/lpn); a tty is set raw
//   at the configured speed;
// - "TCP:host[:port]" or "host:port": a raw socket (port 9100 by default);
// - "RAW:...", "COMn", "LPTn" (with or without a colon, "Lpt1:"): Windows kinds, refused with a
//   message naming the port and the nearest device ("/dev/ttyS0", "/dev/usb/lp0");
// - anything else: a file the bytes are appended to.
// Every open, write and status read has a time-out; a failure raises EFiscPosPrinterException
// naming the port.
class TPosPorta
{
public:
    enum class Tipo { Dispositivo, Serial, Tcp, Arquivo };

    virtual ~TPosPorta() = default;

    // The port for a name: the kind, the normalised device path, host and port number.
    // Raises for an empty name and for the Windows kinds.
    static std::unique_ptr<TPosPorta> Criar(const QString& nome, int velocidade, int timeOutMs);
    // Normalised device path of a "/dev/..." name ("/Dev/USB0" -> "/dev/usb/lp0"); the name
    // unchanged otherwise.
    static QString NormalizarDispositivo(const QString& nome);

    // The name is a Windows kind ("COM1", "Lpt1:", "RAW:...").
    static bool EhNomeWindows(const QString& nome);
    // The device nearest to a Windows serial or parallel port: "com1:" -> "/dev/ttyS0", "LPT2" ->
    // "/dev/usb/lp1"; empty for anything else.
    static QString PortaEquivalente(const QString& nome);

    // Port names offered to the user: the serial devices found (up to `maximo` checked per
    // family), then "/Dev/ttyS0", "/Dev/ttyS1", "/Dev/USB0", "/Dev/USB1".
    static QStringList PortasOferecidas(int maximo = 64);

    virtual Tipo tipo() const = 0;
    virtual void Abrir() = 0;
    virtual void Fechar() = 0;
    virtual bool Aberta() const = 0;
    virtual void Escrever(const QByteArray& bytes) = 0;
    // Whether the port can answer a status question (sockets and ttys).
    virtual bool LeStatus() const { return false; }
    // One byte of answer within the time-out; nothing when none came.
    virtual std::optional<unsigned char> LerByte() { return std::nullopt; }
    // Drops what the peer sent unasked before a status question.
    virtual void DescartarEntrada() {}

    const QString& Nome() const { return m_nome; }
    int TimeOut() const { return m_timeOutMs; }

protected:
    TPosPorta(const QString& nome, int timeOutMs) : m_nome(nome), m_timeOutMs(timeOutMs) {}
    [[noreturn]] void falha(const QString& acao, const QString& motivo) const;

    QString m_nome;
    int m_timeOutMs;
};
