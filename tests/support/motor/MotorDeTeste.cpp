#include "tests/support/motor/MotorDeTeste.h"

#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"

namespace testsupport {

void ConfigurarMotorDeTeste(TConfiguracoesNFe& c, const QString& pasta, const OpcoesMotorDeTeste& o)
{
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Geral().SetModeloDF(o.modelo);
    if (o.comCSC) {
        c.Geral().SetIdCSC(QStringLiteral("000001"));
        c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    }
    // A given certificate (a child process gets its parent's) spares making the test set here.
    if (o.pfx.isEmpty()) {
        const TestPki& pki = TestPki::get();
        c.Certificados().SetDadosPFX(pki.clientePfx);
        c.Certificados().SetSenha(pki.senha);
    } else {
        c.Certificados().SetDadosPFX(o.pfx);
        c.Certificados().SetSenha(QByteArrayLiteral("1234")); // every PFX of the test set
    }
    c.WebServices().SetUF(QStringLiteral("SP"));
    // As the programs set it: date-times in the issuer's state's zone, whatever zone this computer keeps.
    c.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
    c.WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
    c.WebServices().SetTimeOut(20000);
    c.Arquivos().SetIniServicos(pasta + QStringLiteral("/FiscServicos.ini"));
    c.Arquivos().SetPathSalvar(pasta + QStringLiteral("/docs"));
    c.Arquivos().SetPathNFe(pasta + QStringLiteral("/nfe"));
    if (o.pastaEvento) c.Arquivos().SetPathEvento(pasta + QStringLiteral("/evento"));
    c.Arquivos().SetPathSchemas(QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
}

} // namespace testsupport
