/*
 * Checks the redelocal functions against Qt Network on the machine that runs the tests. Interfaces
 * and resolved names are read through both and must agree, so few expected values are fixed here
 * and the result does not depend on one network setup. Fixed values are used where agreement alone
 * would prove little, and for the loopback range.
 */
#include "common/base/RedeLocal.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the first appearance and drops repeats, since a resolver may report one
// address several times.
QStringList Ipv4DeQt(const QList<QHostAddress>& enderecos)
{
    QStringList r;
    for (const QHostAddress& a : enderecos)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !r.contains(a.toString())) r << a.toString();
    return r;
}

// The interfaces as this machine has them, against Qt Network's reading of the same system: names and
// order, flags, physical addresses and the IPv4 and IPv6 addresses of each.
TEST(RedeLocal, InterfacesComoQtNetworkAsLe)
{
    const std::vector<redelocal::Interface> nossas = redelocal::Interfaces();
    const QList<QNetworkInterface> qt = QNetworkInterface::allInterfaces();
    ASSERT_FALSE(nossas.empty());
    // Fatal on purpose: the loop indexes both lists with the same `i`, so a shorter Qt list would
    // be read past its end.
    ASSERT_EQ(int(nossas.size()), int(qt.size()));
    bool algumLoopback = false;
    for (size_t i = 0; i < nossas.size(); ++i) {
        const redelocal::Interface& n = nossas[i];
        const QNetworkInterface& q = qt[int(i)];
        SCOPED_TRACE(q.name().toStdString());
        EXPECT_EQ(n.nome, q.name());
        EXPECT_EQ(n.ativa, bool(q.flags() & QNetworkInterface::IsUp));
        // Being up is not enough: an interface that is up but not running must give false.
        EXPECT_EQ(n.operante, (q.flags() & QNetworkInterface::IsUp) && (q.flags() & QNetworkInterface::IsRunning));
        EXPECT_EQ(n.loopback, bool(q.flags() & QNetworkInterface::IsLoopBack));
        // Upper case is part of the contract, so Qt's text is normalised before comparing.
        EXPECT_EQ(n.enderecoFisico, q.hardwareAddress().toUpper());
        QStringList v4, v6;
        for (const QNetworkAddressEntry& e : q.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) v4 << e.ip().toString();
            if (e.ip().protocol() == QAbstractSocket::IPv6Protocol)
                v6 << QHostAddress(e.ip().toIPv6Address()).toString(); // without the scope Qt appends
        }
        EXPECT_EQ(n.ipv4, v4);
        EXPECT_EQ(n.ipv6, v6);
        algumLoopback = algumLoopback || n.loopback;
    }
    // Without this, a machine where neither reading reported a loopback would still pass the loop.
    EXPECT_TRUE(algumLoopback);

    QStringList ativas;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) ativas << a.toString();
    // Both lists are compared as they come, so order and repeated addresses count too.
    EXPECT_EQ(redelocal::EnderecosIPv4DasInterfaces(), ativas);
}

// Names resolved as Qt resolves them (only names the hosts file answers, and addresses given as
// text: no query leaves the machine).
TEST(RedeLocal, EnderecosDoNomeComoQtNetworkResolve)
{
    for (const QString& nome :
         {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("192.0.2.77")}) {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(redelocal::EnderecosIPv4(nome), Ipv4DeQt(QHostInfo::fromName(nome).addresses()));
    }
    // Pins a real value: the loop above would also pass if both sides returned empty lists.
    EXPECT_EQ(redelocal::EnderecosIPv4(QStringLiteral("127.0.0.1")), QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_TRUE(redelocal::EnderecosIPv4(QString()).isEmpty());
}

TEST(RedeLocal, Loopback)
{
    EXPECT_TRUE(redelocal::Loopback(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(redelocal::Loopback(QStringLiteral("127.255.3.4")));
    EXPECT_FALSE(redelocal::Loopback(QStringLiteral("128.0.0.1")));
    EXPECT_FALSE(redelocal::Loopback(QStringLiteral("10.0.0.1")));
    // Text that is no address answers false instead of failing.
    EXPECT_FALSE(redelocal::Loopback(QStringLiteral("não é endereço")));
}

} // namespace
