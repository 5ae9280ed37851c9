#pragma once
// This computer's network interfaces and the addresses of a host name, read from the system
// (getifaddrs, getaddrinfo). The programs need only these few facts (is a network up, the terminal's
// physical and IP addresses), and Qt Network, with the Kerberos and proxy libraries it brings, weighed
// on every start of every program for them.
#include <QString>
#include <QStringList>

#include <vector>

namespace redelocal {

struct Interface
{
    QString nome;
    bool ativa = false;    // administratively up
    bool operante = false; // up and running (carrier)
    bool loopback = false;
    QString enderecoFisico; // "AA:BB:CC:DD:EE:FF"; empty when the interface has none
    QStringList ipv4;       // its addresses, as text
    QStringList ipv6;
};

// Every interface, in the system's order.
std::vector<Interface> Interfaces();

// The IPv4 addresses `nome` resolves to (an address given as text is itself), in the resolver's
// order, each once; empty when it does not resolve.
QStringList EnderecosIPv4(const QString& nome);

// The IPv4 addresses of the interfaces that are up, loopback ones included, in the system's order.
QStringList EnderecosIPv4DasInterfaces();

// Whether an IPv4 address in text is a loopback one (127.0.0.0/8).
bool Loopback(const QString& ipv4);

} // namespace redelocal
