/*
 * Converts a SAT device's network settings between a TRede object, its XML document and a file.
 * Writing goes from SaveToFile through AsXMLString to TRedeW, which puts out just the fields that
 * the chosen interface, LAN type and proxy mode need. Reading goes from LoadFromFile through
 * SetXMLString to TRedeR, which clears the object and then looks for all the fields, whatever the
 * modes. Both helpers work on a reference to the TRede, so it must outlive them. The code lists
 * below tie the enums to the texts in the XML.
 */
#include "fiscal/sat/Rede.h"

#include "common/base/FiscException.h"
#include "fiscal/sat/CFe.h"

#include <QFile>

namespace {
using T = TFiscTipoCampo;

// The position in each of these lists is the numeric value of the enumerator, in both directions:
// "WPA2" is at index 3 and segWPA2 is 3. A new code must take the same place in the list and in
// the enum.
const QStringList& codigosInterface()
{
    static const QStringList c{QStringLiteral("ETHE"), QStringLiteral("WIFI")};
    return c;
}
const QStringList& codigosSeg()
{
    static const QStringList c{QString(),           QStringLiteral("WEP"),         QStringLiteral("WPA"),
                               QStringLiteral("WPA2"), QStringLiteral("WPAPERSONAL"), QStringLiteral("WPAENTERPRISE")};
    return c;
}
const QStringList& codigosLan()
{
    static const QStringList c{QStringLiteral("DHCP"), QStringLiteral("PPPoE"), QStringLiteral("IPFIX")};
    return c;
}

// The match is exact, so a code in other letter case counts as unknown: "wifi" gives index 0,
// which is infETHE.
int indice(const QStringList& codigos, const QString& s)
{
    const int i = int(codigos.indexOf(s));
    return i < 0 ? 0 : i;
}

// Only the XML escapes: no accent removal, no space reduction, no trimming.
QString escaparXml(const QString& s)
{
    QString r;
    r.reserve(s.size());
    // One pass over the source characters keeps the ampersands of the inserted escapes from being
    // escaped again, which chained replacements would do unless the ampersand went first.
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        case '\'': r += QLatin1String("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}
} // namespace

namespace RedeConversao {
QString TipoInterfaceToStr(TTipoInterface t) { return codigosInterface().value(int(t)); }
TTipoInterface StrToTipoInterface(const QString& s) { return TTipoInterface(indice(codigosInterface(), s)); }
QString SegSemFioToStr(TSegSemFio t) { return codigosSeg().value(int(t)); }
TSegSemFio StrToSegSemFio(const QString& s) { return TSegSemFio(indice(codigosSeg(), s)); }
QString TipoLanToStr(TTipoLan t) { return codigosLan().value(int(t)); }
TTipoLan StrToTipoLan(const QString& s) { return TTipoLan(indice(codigosLan(), s)); }
} // namespace RedeConversao

TRede::TRede()
{
    Clear();
}

void TRede::Clear()
{
    // LerXml relies on these values: they are what a document without a config group leaves in the
    // object.
    tipoInter = TTipoInterface::infETHE;
    SSID.clear();
    seg = TSegSemFio::segNONE;
    codigo.clear();
    tipoLan = TTipoLan::lanDHCP;
    lanIP.clear();
    lanMask.clear();
    lanGW.clear();
    lanDNS1.clear();
    lanDNS2.clear();
    usuario.clear();
    senha.clear();
    proxy = 0;
    proxy_ip.clear();
    proxy_porta = 0;
    proxy_user.clear();
    proxy_senha.clear();
}

QByteArray TRede::AsXMLString() const
{
    // The result of GerarXml is dropped, so the text is returned even when a field raised an
    // alert; a caller that needs the alerts must use TRedeW itself.
    TRedeW w(*this);
    w.Gerador.Opcoes.IdentarXML = true;
    w.Gerador.Opcoes.TamanhoIdentacao = 3;
    (void)w.GerarXml();
    return w.Gerador.ArquivoFormatoXML.toUtf8();
}

void TRede::SetXMLString(const QByteArray& xml)
{
    // LerXml clears the settings before reading, so nothing from before the call survives, even
    // when the text has no config group.
    TRedeR r(*this);
    r.Leitor.Arquivo = CFeTexto::Decodificar(xml);
    (void)r.LerXml();
}

bool TRede::SaveToFile(const QString& arquivo) const
{
    // The text is built before the file is opened, so an exception while building leaves an
    // existing file untouched. Opening truncates it, and a short write counts as a failure. The
    // method returns true or throws, never false.
    const QByteArray dados = AsXMLString();
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw EFiscException(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    return true;
}

bool TRede::LoadFromFile(const QString& arquivo)
{
    QFile f(arquivo);
    // The exception comes before SetXMLString, so a file that cannot be opened leaves the current
    // settings as they were.
    if (!f.open(QIODevice::ReadOnly)) throw EFiscException(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
    SetXMLString(f.readAll());
    return true;
}

TRedeW::TRedeW(const TRede& rede) : Rede(rede) {}

bool TRedeW::GerarXml()
{
    TGerador& g = Gerador;
    const TRede& r = Rede;
    g.ListaDeAlertas.clear();
    // The value is escaped here and the last argument turns the generator's own filter off; with
    // both active the escapes would be escaped again.
    auto segredo = [&](const QString& id, const QString& tag, const QString& valor) {
        g.wCampo(T::tcStr, id, tag, 1, 64, 0, escaparXml(valor), QString(), false);
    };
    g.wTexto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    if (g.Opcoes.IdentarXML) g.wTexto(QStringLiteral("\r\n"));
    g.wGrupo(QStringLiteral("config"));
    g.wCampo(T::tcStr, QStringLiteral("C01"), QStringLiteral("tipoInter"), 1, 4, 1,
             RedeConversao::TipoInterfaceToStr(r.tipoInter));
    // Wireless values left in the object are not written for a cable interface, so they do not
    // come back when the document is read.
    if (r.tipoInter == TTipoInterface::infWIFI) {
        g.wCampo(T::tcStr, QStringLiteral("C02"), QStringLiteral("SSID"), 1, 32, 0, r.SSID);
        g.wCampo(T::tcStr, QStringLiteral("C03"), QStringLiteral("seg"), 1, 25, 0, RedeConversao::SegSemFioToStr(r.seg));
        segredo(QStringLiteral("C04"), QStringLiteral("codigo"), r.codigo);
    }
    g.wCampo(T::tcStr, QStringLiteral("C05"), QStringLiteral("tipoLan"), 1, 8, 1, RedeConversao::TipoLanToStr(r.tipoLan));
    // DHCP writes neither group; PPPoE and the fixed address exclude each other.
    if (r.tipoLan == TTipoLan::lanPPPoE) {
        g.wCampo(T::tcStr, QStringLiteral("C11"), QStringLiteral("usuario"), 1, 64, 0, r.usuario);
        segredo(QStringLiteral("C12"), QStringLiteral("senha"), r.senha);
    } else if (r.tipoLan == TTipoLan::lanIPFIX) {
        g.wCampo(T::tcStr, QStringLiteral("C06"), QStringLiteral("lanIP"), 1, 15, 0, r.lanIP);
        g.wCampo(T::tcStr, QStringLiteral("C07"), QStringLiteral("lanMask"), 1, 15, 0, r.lanMask);
        g.wCampo(T::tcStr, QStringLiteral("C08"), QStringLiteral("lanGW"), 1, 15, 0, r.lanGW);
        g.wCampo(T::tcStr, QStringLiteral("C09"), QStringLiteral("lanDNS1"), 1, 15, 0, r.lanDNS1);
        g.wCampo(T::tcStr, QStringLiteral("C10"), QStringLiteral("lanDNS2"), 1, 15, 0, r.lanDNS2);
    }
    g.wCampo(T::tcInt, QStringLiteral("C13"), QStringLiteral("proxy"), 1, 1, 1, r.proxy,
             QStringLiteral("0= Não usa proxy, 1= Proxy com configuração, 2= Proxy transparente"));
    // Modes 1 and 2 both write the proxy fields; 0 leaves them out.
    if (r.proxy > 0) {
        g.wCampo(T::tcStr, QStringLiteral("C14"), QStringLiteral("proxy_ip"), 1, 15, 0, r.proxy_ip);
        g.wCampo(T::tcInt, QStringLiteral("C15"), QStringLiteral("proxy_porta"), 1, 5, 0, r.proxy_porta);
        g.wCampo(T::tcStr, QStringLiteral("C16"), QStringLiteral("proxy_user"), 1, 64, 0, r.proxy_user);
        segredo(QStringLiteral("C17"), QStringLiteral("proxy_senha"), r.proxy_senha);
    }
    g.wGrupo(QStringLiteral("/config"));
    return g.ListaDeAlertas.isEmpty();
}

TRedeR::TRedeR(TRede& rede) : Rede(rede) {}

bool TRedeR::LerXml()
{
    TRede& r = Rede;
    r.Clear();
    TLeitor& L = Leitor;
    // A text without the group is no error: the answer is true and the settings stay at the
    // defaults just set.
    if (L.rExtrai(1, QStringLiteral("config")).isEmpty()) return true;
    auto t = [&](const char* tag) { return L.rCampo(T::tcStr, QString::fromLatin1(tag)).toString(); };
    auto n = [&](const char* tag) { return L.rCampo(T::tcInt, QString::fromLatin1(tag)).toInt(); };
    r.tipoInter = RedeConversao::StrToTipoInterface(t("tipoInter"));
    r.SSID = t("SSID");
    r.seg = RedeConversao::StrToSegSemFio(t("seg"));
    r.codigo = t("codigo");
    r.tipoLan = RedeConversao::StrToTipoLan(t("tipoLan"));
    r.lanIP = t("lanIP");
    r.lanMask = t("lanMask");
    r.lanGW = t("lanGW");
    r.lanDNS1 = t("lanDNS1");
    r.lanDNS2 = t("lanDNS2");
    r.usuario = t("usuario");
    r.senha = t("senha");
    r.proxy = n("proxy");
    r.proxy_ip = t("proxy_ip");
    r.proxy_porta = n("proxy_porta");
    r.proxy_user = t("proxy_user");
    r.proxy_senha = t("proxy_senha");
    return true;
}
