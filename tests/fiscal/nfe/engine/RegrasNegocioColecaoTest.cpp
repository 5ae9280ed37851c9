// The business rules run from the document collection: the engine's configuration and its
// clock reach the validator, each document keeps its own text, and the collection lists a
// repeated text once.
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <gtest/gtest.h>

namespace {

class RelogioFixo : public TFiscRelogio
{
public:
    QDateTime instante;
    QDateTime Agora() const override { return instante; }
};

// Issued at 10:30 São Paulo time.
const QDateTime kEmissaoUTC(nfefixtures::DataEmissao().date(), QTime(13, 30), Qt::UTC);

struct Colecao : ::testing::Test
{
    nfemotor::Motor m{TpcnModeloDF::moNFCe};
    std::shared_ptr<RelogioFixo> relogio = std::make_shared<RelogioFixo>();

    void SetUp() override
    {
        TTimeZoneConf& tz = m.nfe.Configuracoes().WebServices().TimeZoneConf();
        tz.SetModoDeteccao(tzManual);
        tz.SetTimeZone(QStringLiteral("-03:00"));
        relogio->instante = kEmissaoUTC.addSecs(60);
        m.nfe.SetRelogio(relogio);
    }

    // The NFC-e of the fixtures with the key written by the writer.
    NotaFiscal& nfce(int numero)
    {
        NotaFiscal& n = m.nfe.NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        n.NFe().Ide.nNF = numero;
        n.GerarXML();
        return n;
    }
};

} // namespace

TEST_F(Colecao, FixturePassaEmTodasAsRegras)
{
    NotaFiscal& n = nfce(21);
    ASSERT_EQ(n.NumID().size(), 44);
    EXPECT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios().toStdString();
    EXPECT_TRUE(n.ErroRegrasdeNegocios().isEmpty());
    QString erros = QStringLiteral("anterior");
    EXPECT_TRUE(m.nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Colecao, ConfiguracaoERelogioDoMotorChegamAsRegras)
{
    NotaFiscal& n = nfce(21);
    // The engine's clock six minutes before the issue: the document comes from the future.
    relogio->instante = kEmissaoUTC.addSecs(-6 * 60);
    EXPECT_FALSE(n.ValidarRegrasdeNegocios());
    EXPECT_EQ(n.ErroRegrasdeNegocios(), QStringLiteral("Erro(s) nas Regras de negócios da NF-e: 21\r\n"
                                                       "703-Rejeição: Data-Hora de Emissão posterior ao horário de "
                                                       "recebimento\r\n"));
    relogio->instante = kEmissaoUTC.addSecs(-4 * 60);
    EXPECT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios().toStdString();

    // The configured contingency form reaches the validator.
    m.nfe.Configuracoes().Geral().SetFormaEmissao(TFiscTipoEmissao::teSVCAN);
    EXPECT_FALSE(n.ValidarRegrasdeNegocios());
    EXPECT_TRUE(n.ErroRegrasdeNegocios().contains(QStringLiteral("\r\n713-Rejeição: ")))
        << n.ErroRegrasdeNegocios().toStdString();
}

TEST_F(Colecao, EstadosSemEntregaADomicilioVemDaConfiguracao)
{
    NotaFiscal& n = nfce(21);
    n.NFe().Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio;
    n.NFe().Entrega.xLgr = QStringLiteral("Rua das Flores");
    auto tem785 = [&] {
        (void)n.ValidarRegrasdeNegocios();
        return n.ErroRegrasdeNegocios().contains(QStringLiteral("\r\n785-Rejeição: "));
    };
    EXPECT_FALSE(tem785()) << n.ErroRegrasdeNegocios().toStdString();
    m.nfe.Configuracoes().Geral().SetUFsEntregaDomicilioProibida({QStringLiteral("RJ"), QStringLiteral("SP")});
    EXPECT_TRUE(tem785());

    // A setting of the INI, kept through a write and a read.
    TIniFile ini;
    m.nfe.Configuracoes().GravarIni(ini);
    nfemotor::Motor outro;
    outro.nfe.Configuracoes().LerIni(ini);
    EXPECT_EQ(outro.nfe.Configuracoes().Geral().UFsEntregaDomicilioProibida(),
              (QStringList{QStringLiteral("RJ"), QStringLiteral("SP")}));
}

TEST_F(Colecao, TextoRepetidoListadoUmaVez)
{
    nfce(21);
    nfce(21); // same number, same fault: the same text
    nfce(22);
    for (int i = 0; i < 3; ++i) m.nfe.NotasFiscais().Items(i).NFe().Ide.tpNF = TTipoNFe::tnEntrada;
    QString erros;
    EXPECT_FALSE(m.nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
    const QString a = m.nfe.NotasFiscais().Items(0).ErroRegrasdeNegocios();
    const QString c = m.nfe.NotasFiscais().Items(2).ErroRegrasdeNegocios();
    ASSERT_TRUE(a.contains(QStringLiteral("\r\n706-"))) << a.toStdString();
    EXPECT_EQ(a, m.nfe.NotasFiscais().Items(1).ErroRegrasdeNegocios());
    EXPECT_TRUE(c.startsWith(QStringLiteral("Erro(s) nas Regras de negócios da NF-e: 22\r\n")));
    EXPECT_EQ(erros, a + QStringLiteral("\n") + c + QStringLiteral("\n"));

    // A passing run afterwards empties the list.
    for (int i = 0; i < 3; ++i) m.nfe.NotasFiscais().Items(i).NFe().Ide.tpNF = TTipoNFe::tnSaida;
    EXPECT_TRUE(m.nfe.NotasFiscais().ValidarRegrasdeNegocios(erros)) << erros.toStdString();
    EXPECT_TRUE(erros.isEmpty());
}

// Every sample document of the tests passes the rules through the collection.
TEST(ColecaoFixtures, TodasPassamNasRegras)
{
    using namespace nfefixtures;
    for (const Fixture& c : Todas()) {
        SCOPED_TRACE(c.nome);
        TNFe modelo;
        c.preencher(modelo);
        nfemotor::Motor m(modelo.Ide.modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        TTimeZoneConf& tz = m.nfe.Configuracoes().WebServices().TimeZoneConf();
        tz.SetModoDeteccao(tzManual);
        tz.SetTimeZone(QStringLiteral("-03:00"));
        auto relogio = std::make_shared<RelogioFixo>();
        relogio->instante = kEmissaoUTC.addSecs(60);
        m.nfe.SetRelogio(relogio);
        NotaFiscal& n = m.nfe.NotasFiscais().Add();
        c.preencher(n.NFe());
        n.GerarXML();
        QString erros;
        EXPECT_TRUE(m.nfe.NotasFiscais().ValidarRegrasdeNegocios(erros)) << erros.toStdString();
    }
}
