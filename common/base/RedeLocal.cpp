/*
 * Turns the system's socket address structures into Qt text and answers from them which interfaces
 * exist, which IPv4 addresses a name or the active interfaces have, and whether an address is
 * loopback. Interfaces() folds the flat getifaddrs list into one record per name, and
 * EnderecosIPv4DasInterfaces() filters that result. No state is kept between calls, and failures
 * come back as empty results.
 */
#include "common/base/RedeLocal.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace redelocal {

namespace {

QString textoDoEndereco(const sockaddr* a)
{
    char texto[INET6_ADDRSTRLEN] = {};
    if (a->sa_family == AF_INET) {
        if (!inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, texto, sizeof texto)) return {};
    } else if (a->sa_family == AF_INET6) {
        if (!inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, texto, sizeof texto)) return {};
    } else {
        return {};
    }
    return QString::fromLatin1(texto);
}

// Joins the address bytes as two-digit upper-case hex: 0x0A 0x1B gives "0A:1B". The loop stops at
// the size of sll_addr even when sll_halen is larger.
QString enderecoFisico(const sockaddr_ll* ll)
{
    QString r;
    for (int i = 0; i < ll->sll_halen && i < int(sizeof ll->sll_addr); ++i) {
        if (i) r += QLatin1Char(':');
        r += QStringLiteral("%1").arg(uint(ll->sll_addr[i]), 2, 16, QLatin1Char('0')).toUpper();
    }
    return r;
}

} // namespace

std::vector<Interface> Interfaces()
{
    std::vector<Interface> r;
    ifaddrs* lista = nullptr;
    if (getifaddrs(&lista) != 0) return r;
    for (const ifaddrs* i = lista; i; i = i->ifa_next) {
        if (!i->ifa_name) continue;
        const QString nome = QString::fromLocal8Bit(i->ifa_name);
        // Each interface's link entry comes before its addresses; one entry per name.
        Interface* it = nullptr;
        // Searched again for every entry, because push_back may move the records and leave an
        // older pointer dangling.
        for (Interface& e : r)
            if (e.nome == nome) it = &e;
        if (!it) {
            r.push_back(Interface{});
            it = &r.back();
            it->nome = nome;
        }
        it->ativa = it->ativa || (i->ifa_flags & IFF_UP);
        it->operante = it->operante || ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING));
        it->loopback = it->loopback || (i->ifa_flags & IFF_LOOPBACK);
        // An entry without an address still leaves its record and flags in the result.
        if (!i->ifa_addr) continue;
        switch (i->ifa_addr->sa_family) {
        case AF_PACKET:
            it->enderecoFisico = enderecoFisico(reinterpret_cast<const sockaddr_ll*>(i->ifa_addr));
            break;
        case AF_INET:
            it->ipv4 << textoDoEndereco(i->ifa_addr);
            break;
        case AF_INET6:
            it->ipv6 << textoDoEndereco(i->ifa_addr);
            break;
        default:
            break;
        }
    }
    freeifaddrs(lista);
    return r;
}

QStringList EnderecosIPv4(const QString& nome)
{
    QStringList r;
    const QByteArray n = nome.trimmed().toLatin1();
    if (n.isEmpty()) return r;
    sockaddr_in literal{};
    literal.sin_family = AF_INET;
    if (inet_pton(AF_INET, n.constData(), &literal.sin_addr) == 1)
        return {textoDoEndereco(reinterpret_cast<const sockaddr*>(&literal))};
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_flags = AI_ADDRCONFIG;
    addrinfo* res = nullptr;
    int rc = getaddrinfo(n.constData(), nullptr, &dica, &res);
    // A resolver that rejects AI_ADDRCONFIG gets a second try without flags.
    if (rc == EAI_BADFLAGS) {
        dica.ai_flags = 0;
        rc = getaddrinfo(n.constData(), nullptr, &dica, &res);
    }
    if (rc != 0) return r;
    for (const addrinfo* a = res; a; a = a->ai_next) {
        // AF_UNSPEC brings IPv6 results too, and with no socket type in the hint an address can
        // come once per type, hence this filter and the duplicate check below.
        if (!a->ai_addr || a->ai_addr->sa_family != AF_INET) continue;
        const QString t = textoDoEndereco(a->ai_addr);
        if (!t.isEmpty() && !r.contains(t)) r << t;
    }
    freeaddrinfo(res);
    return r;
}

QStringList EnderecosIPv4DasInterfaces()
{
    QStringList r;
    for (const Interface& i : Interfaces())
        if (i.ativa) r << i.ipv4;
    return r;
}

bool Loopback(const QString& ipv4)
{
    in_addr a{};
    const QByteArray t = ipv4.trimmed().toLatin1();
    return inet_pton(AF_INET, t.constData(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

} // namespace redelocal
