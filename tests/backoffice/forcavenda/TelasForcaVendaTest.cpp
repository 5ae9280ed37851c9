/*
 * Runs the web order window and the synchronisation window against a local database and an app
 * server database. The fixture fills users, screens and server settings, then registers both
 * screens, since the menu test asks the registry for their factories. The tests put rows on the
 * app side, click the real buttons, and read the outcome from the recorded dialogs, the widgets
 * and both databases.
 */
#include "backoffice/forcavenda/telas/FrmPedidoWeb.h"
#include "backoffice/forcavenda/telas/FrmSincronizar.h"
#include "common/dados/TelasDireitos.h"
#include "shell/Menu.h"
#include "tests/backoffice/forcavenda/FixtureForcaVenda.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using testsupport::ForcaVendaTeste;

namespace {

class TelasForcaVenda : public ForcaVendaTeste
{
protected:
    void SetUp() override
    {
        ForcaVendaTeste::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before dados is used.
        if (HasFatalFailure()) return;
        Dados = dados.get();
        InsereTela(*dados, ItensDoModelo());
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, SUPERVISOR, ATIVO) VALUES (1, 'GERENTE', 'x', 'C', 'S', 'S')");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, SUPERVISOR, ATIVO) VALUES (2, 'VENDEDOR', 'x', 'C', 'N', 'S')");
        // Runs after the screens and users are inserted; the menu test later changes user 2's
        // rights with a plain UPDATE, which counts on the row being there.
        dados->AjustaPermissoes();
        dados->Commit();
        configura(testsupport::ServidorMariaDB::SenhaApp());
        TFrmPedidoWeb::Registrar();
        TFrmSincronizar::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover("TFrmPedidoWeb");
        TRegistroTelas::Remover("TFrmSincronizar");
        Dados = nullptr;
        ForcaVendaTeste::TearDown();
    }
    // MATCHING (CODIGO) makes a second call overwrite row 1, so a test can switch from a wrong
    // password to the right one.
    void configura(const QString& senha)
    {
        const TConfigApp c = app().Config();
        dados->Executa("UPDATE OR INSERT INTO CONFIG (CODIGO, SERVIDOR_APP, USUARIO_APP, SENHA_APP, DATABASE_APP) "
                       "VALUES (1, ?, ?, ?, ?) MATCHING (CODIGO)",
                       {QString("127.0.0.1:%1").arg(c.porta), TDados::Crypt("C", c.usuario), TDados::Crypt("C", senha),
                        TDados::Crypt("C", c.database)});
        dados->Commit();
    }
    QString ultimoTexto() const { return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto; }
};

// The two items carry their rights keys: a user without the right gets no screen.
TEST_F(TelasForcaVenda, MenuSoAbreComODireitoDoItem)
{
    for (const char* nome : {"MnPedidosWeb", "MnSincronizar"}) {
        const TItemMenu* item = ItemMenu(nome);
        ASSERT_NE(item, nullptr) << nome;
        EXPECT_EQ(item->AMenu(), QString(nome));
        dados->Executa("UPDATE PEMISSOES SET VISUALIZAR = 'N' WHERE FKUSUARIO = 2 AND FKTELA = "
                       "(SELECT CODIGO FROM TELAS WHERE TELA = ?)",
                       {nome});
        dados->Commit();
        const TFabricaTela fabrica = TRegistroTelas::Fabrica(item->Classe());
        ASSERT_TRUE(fabrica) << nome;
        // The same item is tried as user 2, whose VISUALIZAR was just set to 'N', and then as user
        // 1, the supervisor, who must get the window.
        dados->idUsuario = 2;
        EXPECT_EQ(fabrica(nullptr, *item), nullptr) << nome;
        dados->idUsuario = 1;
        // The window is created without a parent, so the unique_ptr has to delete it.
        std::unique_ptr<QWidget> tela(fabrica(nullptr, *item));
        ASSERT_NE(tela, nullptr) << nome;
        EXPECT_EQ(tela->metaObject()->className(), item->Classe());
    }
}

TEST_F(TelasForcaVenda, PedidosWebListaEBaixa)
{
    const int cli = insereApp("INSERT INTO pessoa (cnpj, razao) VALUES ('12345678901', 'ANA CPF')", {});
    testsupport::GarantirProduto(*dados, 10);
    dados->Commit();
    const int p = insereApp("INSERT INTO orcamento (data, fk_cliente, situacao, total, subtotal, desconto) "
                            "VALUES ('2026-12-20', ?, 'A', 1234.50, 1234.50, 0)",
                            {cli});
    insereApp("INSERT INTO orcamento_item (fk_orcamento, fk_produto, qtd, preco, total) VALUES (?, 10, 1, 1234.50, 1234.50)",
              {p});
    TFrmPedidoWeb f(*dados);
    f.show();
    ASSERT_EQ(f.grdPedidos->rowCount(), 1) << ultimoTexto().toStdString();
    EXPECT_EQ(f.grdPedidos->item(0, 0)->text(), "20/12/2026");
    EXPECT_EQ(f.grdPedidos->item(0, 1)->text(), "ANA CPF");
    EXPECT_EQ(f.grdPedidos->item(0, 2)->text(), "1.234,50");
    EXPECT_EQ(dados->vForm, &f);
    f.btnBaixar->click();
    EXPECT_EQ(ultimoTexto(), "Sincronização Conluida!");
    EXPECT_EQ(f.grdPedidos->rowCount(), 0);
    EXPECT_TRUE(f.btnBaixar->isEnabled());
    // The downloaded order is found again by its web number, which CODIGO_WEB keeps; exactly one
    // local row may carry it.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM ORCAMENTO WHERE CODIGO_WEB = ?", {p}).toInt(), 1);
}

TEST_F(TelasForcaVenda, SincronizarInformaErroDeConexaoEConclui)
{
    configura("senha-errada");
    {
        // The inner scope destroys this window before the password is corrected, so the second run
        // starts from a new one.
        TFrmSincronizar f(*dados);
        f.btnExecutar->click();
        EXPECT_TRUE(ultimoTexto().startsWith("Erro de conexão com o banco de dados do servidor Acesso negado"))
            << ultimoTexto().toStdString();
        EXPECT_TRUE(f.btnExecutar->isEnabled());
    }
    configura(testsupport::ServidorMariaDB::SenhaApp());
    TFrmSincronizar f(*dados);
    f.Sincronizacao().Pausa = {};
    // With this box cleared the run must still reach 100, and the city table on the app side must
    // stay empty.
    f.chkCidades->setChecked(false);
    f.btnExecutar->click();
    EXPECT_EQ(ultimoTexto(), "Sincronização Conluida!");
    EXPECT_EQ(f.ProgressBar->value(), 100);
    EXPECT_FALSE(f.chkVendedores->font().bold());
    EXPECT_EQ(valorApp("SELECT COUNT(*) FROM cidade").toInt(), 0);
}

} // namespace
