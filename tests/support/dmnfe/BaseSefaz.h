/*
 * Gives tests a data module whose engine sends to a local authority and does not pause between
 * tries. SetUp changes the global time zone, starts the authority and fills the settings row; a
 * test then takes the module from moduloSefaz and a document from nota. TearDown releases the
 * authority and the module before the zone and the base fixture are put back.
 */
#pragma once
// The data module's engine configured from the settings form's default row (the test client's
// certificate and its protected password filled in) against the local tax authority over
// mutual TLS, in strict mode.
#include "tests/support/dmnfe/BaseDmNFe.h"

#include "fiscal/engine/FiscRelogio.h"
#include "common/base/FiscTimeZone.h"
#include "simulacao/TestPki.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/nfe/NFeFixtures.h"

namespace testenfce {

struct RelogioSemEspera : TFiscRelogio
{
    void Aguardar(int) override {}
};

class BaseSefaz : public BaseDmNFe
{
protected:
    void SetUp() override
    {
        BaseDmNFe::SetUp();
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
        sefaz.setEstrito(true);
        sefaz.iniciar();
        // Kept in a member because prepararMotor hands the same path to each engine prepared
        // later.
        diretorio = pasta.filePath(QStringLiteral("FiscServicos.ini"));
        sefaz.gravarDiretorio(diretorio);
        const auto& pki = testsupport::TestPki::get();
        definir(QStringLiteral("CAMINHO_CERTIFICADO"), pki.clientePfxFile);
        definir(QStringLiteral("SENHACERTIFICADO"), TCrypt::Crypt(QStringLiteral("C"), QString::fromUtf8(pki.senha)));
        definir(QStringLiteral("IDTOKEN"), QStringLiteral("1"));
        definir(QStringLiteral("TOKEN"),
                TCrypt::Crypt(QStringLiteral("C"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")));
        definir(QStringLiteral("PATHSCHEMAS"), QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
    }
    void TearDown() override
    {
        sefaz.liberar();
        dm.reset();
        DefinirTimeZoneGlobal(fusoAntes);
        BaseDmNFe::TearDown();
    }
    // The module with its engine pointed at the local authority's directory.
    TdmNFe& moduloSefaz()
    {
        TdmNFe& m = modulo();
        prepararMotor(m.FiscNFe);
        return m;
    }
    // Separate from moduloSefaz so that a test can prepare an engine of its own in the same way.
    void prepararMotor(TFiscNFeServicos& motor)
    {
        motor.Configuracoes().Arquivos().SetIniServicos(diretorio);
        motor.Configuracoes().WebServices().SetTimeOut(20000);
        motor.SetRelogio(relogio);
    }
    NotaFiscal& nota(TFiscNFeServicos& motor, int numero)
    {
        // Clearing first leaves numero as the engine's sole document; references from an earlier
        // call must not be used afterwards.
        motor.NotasFiscais().Clear();
        NotaFiscal& n = motor.NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        n.NFe().Ide.nNF = numero;
        return n;
    }

    testsupport::RaizesDeTeste raizes;
    // Read at construction, before SetUp replaces the global zone.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    testsupport::SefazLocal sefaz;
    QString diretorio;
    std::shared_ptr<RelogioSemEspera> relogio = std::make_shared<RelogioSemEspera>();
};

} // namespace testenfce
