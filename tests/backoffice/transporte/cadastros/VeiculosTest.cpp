// The vehicle registry: plates in both forms, the list searched from the start by the chosen
// column, a tractor with its trailers, duplicates refused with nothing lost, the seeded look-up
// lists, and the window opened from its registry entry with the user's rights.
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/transporte/cadastros/Veiculos.h"
#include "backoffice/transporte/cadastros/telas/FrmVeiculos.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using transporte::TCadastroVeiculos;
using transporte::TReboque;
using transporte::TVeiculo;

namespace {

// Fixture for the registry tests: a test database with company 1 and user 1 already open, and the
// global Dados pointing at it while a test runs. Tests work either on TCadastroVeiculos directly
// or through the window; gravar puts in the starting vehicles, placas reads back what a search
// left in the list, and direitos must run before a window is created.
class Veiculos : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so without this
        // check the lines below would go on to use a database that may not exist.
        if (HasFatalFailure()) return;
        // The window made through the registry receives only a parent and a menu item, no data
        // module, unlike the one built later from *dados.
        Dados = dados.get();
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (1, 'LOJA', 'LOJA', 'SC')");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', 'x', 'C', 'S', 'N')");
        dados->Commit();
        // AbreEmpresa takes no argument, so the company and the user are set before the call.
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // Cleared before the base class takes the database down, so the global never points at a
        // destroyed object.
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    TVeiculo veiculo(const char* placa, const char* descricao)
    {
        TVeiculo v;
        v.placa = QString::fromLatin1(placa);
        v.descricao = QString::fromLatin1(descricao);
        return v;
    }
    // The empty second argument of Gravar means a new vehicle; a change passes the plate the row
    // had before. A failed ASSERT here leaves only this helper, and the test that called it
    // carries on.
    void gravar(const char* placa, const char* descricao)
    {
        TVeiculo v = veiculo(placa, descricao);
        ASSERT_TRUE(TCadastroVeiculos(*dados).Gravar(v, {})) << placa;
    }
    // Keeps the order of the list, so a comparison with the result checks the sorting as well as
    // the rows found.
    QStringList placas(TCadastroVeiculos& c)
    {
        QStringList r;
        for (const TVeiculo& v : c.Linhas()) r << v.placa;
        return r;
    }
    // Only the insert right varies, 'S' or 'N'; the other rights are granted. It can be called
    // again in the same test to change that right.
    void direitos(const char* incluir)
    {
        // The screen row is added once; a second call finds it and keeps its code.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnVeiculos'").isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                           "FROM TELAS), 'MnVeiculos', 'Veiculos', 1, 0, 'S')");
        // The old permissions go first, so the new row replaces them and user 1 never has two rows
        // for this screen.
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        // The screen's code is looked up by name, because it was assigned as the largest code plus
        // one.
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', 'S', ?, 'S', 'S' FROM TELAS WHERE TELA = 'MnVeiculos'",
                       {QString::fromLatin1(incluir)});
        dados->Commit();
    }
};

// A plain TEST without the fixture: both functions are static and need no database.
TEST(PlacaVeiculo, FormaAntigaEMercosul)
{
    const struct
    {
        const char* placa;
        bool valida;
    } casos[] = {{"ABC1234", true}, {"abc-1234", true}, {"ABC1D23", true}, {" brA2e19 ", true}, {"AB12345", false},
                 {"ABCD123", false}, {"ABC12345", false}, {"ABC1DD3", false}, {"", false}};
    // Case, a hyphen and outer spaces don't matter, so " brA2e19 " passes. The fifth character may
    // be a letter or a digit, the sixth only a digit: ABC1D23 is valid and ABC1DD3 is not.
    for (const auto& c : casos) EXPECT_EQ(TCadastroVeiculos::PlacaValida(QString::fromLatin1(c.placa)), c.valida) << c.placa;
    EXPECT_EQ(TCadastroVeiculos::NormalizarPlaca("abc-1234"), "ABC1234");
}

TEST_F(Veiculos, ListaPesquisaDoInicioPelaColunaEscolhida)
{
    // The three rows have the same order by plate and by description, so one expected order serves
    // searches on either column.
    gravar("ABC1234", "CAMINHAO TRUCK");
    gravar("ABD1E23", "CAMIONETE");
    gravar("XYZ9876", "CARRETA");
    TCadastroVeiculos c(*dados);
    c.Pesquisa().Clicar(0);
    const struct
    {
        int coluna;
        const char* texto;
        // "BC" and "RETA" occur inside ABC1234 and CARRETA but not at their start, so they find
        // nothing. The text with a quote must give an empty list, not an SQL error.
        QStringList esperadas;
    } casos[] = {{0, "ABC", {"ABC1234"}},
                 {0, "AB", {"ABC1234", "ABD1E23"}},
                 {0, "BC", {}},
                 {1, "cam", {"ABC1234", "ABD1E23"}},
                 {1, "RETA", {}},
                 {1, "O'B%", {}},
                 {1, "", {"ABC1234", "ABD1E23", "XYZ9876"}}};
    for (const auto& k : casos) {
        c.Pesquisa().Escolher(k.coluna);
        // The descriptions are stored in capitals and the caller supplies the capitals: "cam" is
        // searched as "CAM".
        c.Localizar(QString::fromLatin1(k.texto).toUpper());
        EXPECT_EQ(placas(c), k.esperadas) << k.coluna << " " << k.texto;
    }
    // The loop ended on column 1, so the first click returns to column 0 and the second one
    // reverses its order.
    c.Pesquisa().Clicar(0);
    c.Pesquisa().Clicar(0);
    c.Localizar({});
    EXPECT_EQ(placas(c), QStringList({"XYZ9876", "ABD1E23", "ABC1234"})) << "the same title again sorts descending";
}

TEST_F(Veiculos, CavaloComReboquesRecusasENadaPerdido)
{
    TCadastroVeiculos c(*dados);
    TVeiculo v = veiculo("abc-1234", "CAVALO VOLVO");
    v.tipo = 3;
    v.carroceria = 0;
    v.tara = Currency::fromInt(8500);
    // Gravar writes the normalised plate back into v, and the trailers below copy it from there as
    // their link to the tractor.
    ASSERT_TRUE(c.Gravar(v, {}));
    EXPECT_EQ(v.placa, "ABC1234");
    for (const char* placa : {"DEF5678", "GHI1J23"}) {
        TReboque r;
        r.placaCavalo = v.placa;
        r.placa = QString::fromLatin1(placa);
        r.carroceria = 2;
        ASSERT_TRUE(c.GravarReboque(r)) << placa;
        // GravarReboque fills in the code of the new trailer in the object it was given.
        EXPECT_GT(r.codigo, 0);
    }
    const auto lido = c.Ler("ABC1234");
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->descricao, "CAVALO VOLVO");
    EXPECT_EQ(lido->tipo, 3);
    EXPECT_EQ(lido->tara, Currency::fromInt(8500));
    QStringList reboques;
    for (const TReboque& r : c.Reboques("ABC1234")) reboques << r.placa + "/" + r.placaCavalo;
    EXPECT_EQ(reboques, QStringList({"DEF5678/ABC1234", "GHI1J23/ABC1234"}));

    // Refusals: each with its message, nothing written.
    const struct
    {
        const char* placa;
        const char* descricao;
        const char* mensagem;
    } recusas[] = {{"", "X", "Digite a Placa!"},
                   {"KLM1234", "  ", "Digite o Descrição!"},
                   {"KL1234", "X", "Placa inválida: informe 3 letras e 4 números (AAA9999) ou a placa Mercosul (AAA9A99)."},
                   {"ABC-1234", "OUTRO", "Já existe um veículo com a placa ABC1234!"}};
    for (const auto& r : recusas) {
        // Emptied for each case, so that the last message can only come from this refusal.
        dialogos->registros.clear();
        TVeiculo n = veiculo(r.placa, r.descricao);
        // "ABC-1234" is refused as a duplicate of ABC1234, so the plate is normalised before it is
        // compared. A description of two spaces counts as missing.
        EXPECT_FALSE(c.Gravar(n, {})) << r.placa;
        ASSERT_FALSE(dialogos->registros.isEmpty());
        EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8(r.mensagem));
    }
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VEICULOS_CAVALO").toInt(), 1);
    EXPECT_EQ(c.Ler("ABC1234")->descricao, "CAVALO VOLVO") << "the duplicate lost nothing";

    // A changed plate takes its trailers along.
    TVeiculo m = *c.Ler("ABC1234");
    m.placa = "ABC1B34";
    // The second argument is the plate the row is stored under. With it the save changes that row
    // and moves its two trailers to ABC1B34 instead of adding a second tractor.
    ASSERT_TRUE(c.Gravar(m, "ABC1234"));
    EXPECT_FALSE(c.Ler("ABC1234"));
    EXPECT_EQ(c.Reboques("ABC1B34").size(), 2u);
}

TEST_F(Veiculos, ListasDoManifestoSemGatilhoEPlacaUnica)
{
    TCadastroVeiculos c(*dados);
    QStringList tipos, carrocerias;
    for (const auto& [codigo, texto] : c.Tipos()) tipos << QString::number(codigo) + " " + texto;
    EXPECT_EQ(tipos, QStringList({"0 NÃO APLICÁVEL", "1 TRUCK", "2 TOCO", "3 CAVALO MECÂNICO", "4 VAN", "5 UTILITÁRIO", "6 OUTROS"}));
    for (const auto& [codigo, texto] : c.Carrocerias()) carrocerias << QString::number(codigo);
    EXPECT_EQ(carrocerias.size(), 6);
    // Firebird pads the names in its system tables with spaces, hence the TRIM before comparing.
    EXPECT_FALSE(dados->Valor("SELECT 1 FROM RDB$TRIGGERS WHERE TRIM(RDB$TRIGGER_NAME) = 'TRG_VEICULOS_CAVALO_CARGA'").isValid());
    gravar("ABC1234", "UM");
    // Plain SQL goes round the check in Gravar, so the refusal comes from the table itself.
    EXPECT_ANY_THROW(dados->Executa("INSERT INTO VEICULOS_CAVALO (PLACA, DESCRICAO) VALUES ('ABC1234', 'DOIS')"))
        << "the database keeps the plate unique as well";
    // Ends the transaction in which the insert failed, before the fixture is taken down.
    dados->Rollback();
}

TEST_F(Veiculos, TelaPeloRegistroComDireitosEImpressao)
{
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // The registration has to come before Fabrica is asked for the window by name.
    transporte::RegistrarTelasCadastros();
    gravar("ABC1234", "CAMINHAO TRUCK");
    gravar("XYZ9876", "CARRETA");

    direitos("N");
    {
        std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmVeiculos")(nullptr, TItemMenu{u"MnVeiculos", u"Veículos", nullptr,
                                                                                              nullptr, u"TfrmVeiculos",
                                                                                              TModoItem::Modal, nullptr}));
        auto* f = qobject_cast<transporte::TfrmVeiculos*>(w.get());
        ASSERT_TRUE(f);
        // In Qt a child of a hidden window is never visible, so without show() the check on
        // btnNovo would pass whatever the rights were.
        f->show();
        EXPECT_EQ(f->windowTitle(), "Cadastro de Veículos");
        EXPECT_EQ(f->Lista().Linhas(), 2);
        EXPECT_FALSE(f->Lista().btnNovo->isVisible());
        testsupport::Tecla(f->Lista().DBGrid1, Qt::Key_F2);
        EXPECT_FALSE(f->EmCadastro()) << "F2 does nothing without the insert right";
    }

    // The first window is already destroyed by the end of its block; the new right is tested on a
    // window created after the change.
    direitos("S");
    transporte::TfrmVeiculos f(*dados);
    f.show();
    EXPECT_TRUE(f.Lista().btnNovo->isVisible());
    testsupport::Tecla(f.Lista().DBGrid1, Qt::Key_F2);
    ASSERT_TRUE(f.EmCadastro());
    EXPECT_TRUE(f.chkAtivo->isChecked());
    f.edtDescricao->setText("BITREM");
    f.edtPlaca->setText("QWE1R23");
    testsupport::Tecla(f.edtDescricao, Qt::Key_F5);
    EXPECT_FALSE(f.EmCadastro());
    EXPECT_TRUE(f.Cadastro().Ler("QWE1R23"));
    // Two vehicles saved by gravar plus the one just entered with F2 and F5.
    EXPECT_EQ(f.Lista().Linhas(), 3);

    // A trailer added while the tractor is open carries its plate.
    f.Lista().DBGrid1->selectRow(1);
    testsupport::Tecla(f.Lista().DBGrid1, Qt::Key_F3);
    ASSERT_TRUE(f.EmCadastro());
    f.edtRebPlaca->setText("ZZZ9999");
    f.btnGravarReboqueClick();
    EXPECT_EQ(f.DBGridReboques->rowCount(), 1);
    // The answer is queued before the key is sent, since a question asked while Esc is handled is
    // answered from this list.
    dialogos->respostas = {1};
    testsupport::Tecla(f.edtDescricao, Qt::Key_Escape);
    EXPECT_FALSE(f.EmCadastro());
    EXPECT_TRUE(f.isVisible()) << "Esc on the registration page leaves it, not the window";

    const QString pdf = pasta.filePath("veiculos.pdf");
    ASSERT_TRUE(f.Relatorio()->GerarPdf(pdf));
    const QString texto = testpdf::texto(pdf);
    for (const char* nome : {"CAMINHAO TRUCK", "CARRETA", "BITREM"}) EXPECT_TRUE(texto.contains(nome)) << nome;

    f.Lista().edtLocalizar->setText("NADA");
    // Called directly after the text is set, so the list is already empty when printing is tried;
    // no vehicle starts with NADA.
    f.localiza();
    dialogos->registros.clear();
    f.btnImpClick();
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Informações não encontradas!");
    // The registry is shared by the whole process, so the entry is taken out again for the tests
    // that follow.
    TRegistroTelas::Remover("TfrmVeiculos");
}

} // namespace
