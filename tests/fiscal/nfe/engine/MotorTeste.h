#pragma once
// An NF-e engine set up as a shop's would be: OpenSSL, the test client certificate, the
// official schemas, a CSC, and every file under a temporary folder.
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"

#include <QTemporaryDir>

#include <memory>

namespace nfemotor {

inline const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

struct Motor
{
    QTemporaryDir pasta;
    TFiscNFe nfe;

    explicit Motor(TpcnModeloDF modelo = TpcnModeloDF::moNFCe)
    {
        TConfiguracoesNFe& c = nfe.Configuracoes();
        c.Geral().SetSSLLib(libOpenSSL);
        c.Geral().SetModeloDF(modelo);
        c.Geral().SetIdCSC(QStringLiteral("1"));
        c.Geral().SetCSC(kCSC);
        c.Certificados().SetDadosPFX(testsupport::TestPki::get().clientePfx);
        c.Certificados().SetSenha(testsupport::TestPki::get().senha);
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
        c.Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/nfe"));
        c.Arquivos().SetPathSalvar(pasta.path() + QStringLiteral("/docs"));
        c.Arquivos().SetPathNFe(pasta.path() + QStringLiteral("/nfe"));
        c.Arquivos().SetPathEvento(pasta.path() + QStringLiteral("/evento"));
        c.Arquivos().SetPathInu(pasta.path() + QStringLiteral("/inu"));
    }
};

// The authority's protocol of an authorised document put on it (cStat 100, of its own key), and
// the document generated again as nfeProc; returns its text without declaration.
inline QString Autorizar(NotaFiscal& n)
{
    TProcNFe& p = n.NFe().procNFe;
    p.tpAmb = TFiscTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
    p.chNFe = n.NumID();
    p.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 31, 0));
    p.nProt = QStringLiteral("135260000000123");
    p.digVal = n.NFe().signature.DigestValue;
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    const QString t = n.GerarXML();
    return t.mid(t.indexOf(QLatin1String("?>")) + 2);
}

} // namespace nfemotor
