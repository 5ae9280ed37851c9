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

} // namespace nfemotor
