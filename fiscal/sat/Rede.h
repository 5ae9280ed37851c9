#pragma once
#include "fiscal/engine/pcnGerador.h"
#include "fiscal/engine/pcnLeitor.h"

#include <QByteArray>
#include <QString>

// The network settings of a SAT device (cable or wireless, DHCP, PPPoE or a fixed address,
// proxy), sent with the command that configures its interface.
enum class TTipoInterface : std::uint8_t { infETHE, infWIFI };
enum class TSegSemFio : std::uint8_t { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum class TTipoLan : std::uint8_t { lanDHCP, lanPPPoE, lanIPFIX };

namespace RedeConversao {
QString TipoInterfaceToStr(TTipoInterface t);
TTipoInterface StrToTipoInterface(const QString& s); // unknown: infETHE
QString SegSemFioToStr(TSegSemFio t);
TSegSemFio StrToSegSemFio(const QString& s); // unknown: segNONE
QString TipoLanToStr(TTipoLan t);
TTipoLan StrToTipoLan(const QString& s); // unknown: lanDHCP
} // namespace RedeConversao

class TRede
{
public:
    TRede();

    TTipoInterface tipoInter = TTipoInterface::infETHE;
    QString SSID;
    TSegSemFio seg = TSegSemFio::segNONE;
    QString codigo; // wireless passphrase or key
    TTipoLan tipoLan = TTipoLan::lanDHCP;
    QString lanIP, lanMask, lanGW, lanDNS1, lanDNS2;
    QString usuario, senha; // PPPoE
    int proxy = 0;          // 0 none, 1 with settings, 2 transparent
    QString proxy_ip;
    int proxy_porta = 0;
    QString proxy_user, proxy_senha;

    void Clear();
    // The document written now (indented, three spaces a level).
    QByteArray AsXMLString() const;
    void SetXMLString(const QByteArray& xml);
    bool SaveToFile(const QString& arquivo) const;
    bool LoadFromFile(const QString& arquivo);
};

// Writes the network document. Texts pass the generator's filter, except the passphrase and
// the passwords, which are only XML-escaped: the device must receive exactly what was typed.
class TRedeW
{
public:
    explicit TRedeW(const TRede& rede);
    TGerador Gerador;
    const TRede& Rede;
    TGeradorOpcoes& Opcoes() { return Gerador.Opcoes; }
    bool GerarXml();
};

class TRedeR
{
public:
    explicit TRedeR(TRede& rede);
    TLeitor Leitor;
    TRede& Rede;
    bool LerXml();
};
