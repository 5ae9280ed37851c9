#include "tests/pos/sale/telas/TelaFixture.h"

#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "shell/Menu.h"
#include "pos/sale/registro/RegistroTarnelo.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A product form that records the product it was opened on instead of running.
class CadProdutoFalso : public QDialog
{
public:
    static inline int abertos = 0;
    static inline int produto = -1;
    int exec() override
    {
        ++abertos;
        produto = property("produto").toInt();
        return QDialog::Accepted;
    }
};

class RegistroTarneloTest : public TelaFixture
{
protected:
    void SetUp() override
    {
        TelaFixture::SetUp();
        Dados = dados.get();
        RegistrarTelaDeVenda();
        CadProdutoFalso::abertos = 0;
        CadProdutoFalso::produto = -1;
    }
    void TearDown() override
    {
        TelaFixture::TearDown();
        TRegistroTelas::Remover(QStringLiteral("TFrmTarnelo"));
        TRegistroTelas::Remover(QStringLiteral("TfrmCadProduto"));
        TRegistroTelas::Remover(QStringLiteral("TFrmCadProduto"));
    }
    void registrarCadProduto()
    {
        TRegistroTelas::Registrar(QStringLiteral("TfrmCadProduto"),
                                  [](QWidget*, const TItemMenu&) -> QWidget* { return new CadProdutoFalso; });
        janelas->Ao<CadProdutoFalso>([](CadProdutoFalso& c) { return c.exec(); });
    }
    int mensagens(const QString& parte) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) ++n;
        return n;
    }
};

} // namespace

// The back office's menu "MnTarnelo" finds the sale screen's maker in the registry, and it makes
// the real sale screen (no login inside the back office).
TEST_F(RegistroTarneloTest, RetaguardaCriaATelaDeVendaReal)
{
    dados->vZorovezida = true;
    const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TFrmTarnelo"));
    ASSERT_TRUE(fabrica);
    const TItemMenu* item = ItemMenu(QStringLiteral("MnTarnelo"));
    ASSERT_NE(item, nullptr);
    std::unique_ptr<QWidget> w(fabrica(nullptr, *item));
    auto* tela = qobject_cast<TFrmTarnelo*>(w.get());
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->objectName(), QStringLiteral("FrmTarnelo"));
}

// "Cad. Produto": after the supervisor, the product form registered under "TfrmCadProduto" opens
// on a new row; refused, nothing opens; not registered, the "not available" notice.
TEST_F(RegistroTarneloTest, CadProdutoAbrePeloRegistroDepoisDoSupervisor)
{
    abrirTela();
    tela->btnCadProduto->click();
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(mensagens(QStringLiteral("ainda não está disponível")), 1);

    registrarCadProduto();
    acesso->autorizar = false;
    tela->btnCadProduto->click();
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_EQ(CadProdutoFalso::abertos, 0);

    acesso->autorizar = true;
    tela->btnCadProduto->click();
    EXPECT_EQ(acesso->autorizacoes, 3);
    EXPECT_EQ(CadProdutoFalso::abertos, 1);
    EXPECT_EQ(CadProdutoFalso::produto, 0);
}

// A double click on the counter's items opens the product form on the line's product; an empty
// sale opens nothing.
TEST_F(RegistroTarneloTest, DuploCliqueNoItemAbreOProdutoDaLinha)
{
    registrarCadProduto();
    abrirTela();
    tela->DBGridPDblClick(tela->DBGridP);
    EXPECT_EQ(acesso->autorizacoes, 0);
    EXPECT_EQ(CadProdutoFalso::abertos, 0);

    registrar(QStringLiteral("7890000000017"));
    ASSERT_EQ(tela->DBGridP->rowCount(), 1);
    tela->DBGridP->setCurrentCell(0, 0);
    tela->DBGridPDblClick(tela->DBGridP);
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(CadProdutoFalso::abertos, 1);
    EXPECT_EQ(CadProdutoFalso::produto, 2);
}

// The real product registration: "Cad. Produto" opens it after the supervisor, on a new row.
TEST_F(RegistroTarneloTest, CadProdutoAbreOCadastroDeProdutos)
{
    TFrmCadProduto::Registrar();
    int abertos = 0;
    bool novo = false;
    QString titulo;
    janelas->Ao<TFrmCadProduto>([&](TFrmCadProduto& f) {
        ++abertos;
        f.show();
        novo = f.Cadastro().Linha().Inserindo();
        titulo = f.windowTitle();
        f.btnSair->click();
        return f.result();
    });
    abrirTela();
    acesso->autorizar = false;
    tela->btnCadProduto->click();
    EXPECT_EQ(abertos, 0);
    acesso->autorizar = true;
    tela->btnCadProduto->click();
    EXPECT_EQ(acesso->autorizacoes, 2);
    EXPECT_EQ(abertos, 1);
    EXPECT_TRUE(novo);
    EXPECT_EQ(titulo, "Cadastro de Produtos");
}

namespace {

// A dialog registered under a class name that records that it opened.
class TelaAberta : public QDialog
{
public:
    static inline QStringList abertas;
    explicit TelaAberta(QString classe) : m_classe(std::move(classe)) {}
    int exec() override
    {
        abertas << m_classe;
        return QDialog::Rejected;
    }

private:
    QString m_classe;
};

} // namespace

// Ctrl+C after the supervisor: the customer identification, or the full person form on a
// terminal set for it (VENDAS_TERMINAIS.CADASTRO_CLIENTE_COMPLETO "S").
TEST_F(RegistroTarneloTest, CtrlCAbreAIdentificacaoOuOCadastroCompletoPeloTerminal)
{
    for (const char* c : {"TfrmIdentificaCliente", "TfrmCadPessoa"}) {
        const QString classe = QString::fromLatin1(c);
        TRegistroTelas::Registrar(classe, [classe](QWidget*, const TItemMenu&) -> QWidget* { return new TelaAberta(classe); });
    }
    janelas->Ao<TelaAberta>([](TelaAberta& t) { return t.exec(); });
    // A supervisor at the counter: no approval is asked.
    dados->eSupervisor = true;
    struct Caso
    {
        const char* completo;
        const char* aberta;
    };
    const Caso casos[] = {{"N", "TfrmIdentificaCliente"}, {"S", "TfrmCadPessoa"}, {nullptr, "TfrmIdentificaCliente"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aberta);
        TelaAberta::abertas.clear();
        terminal("CADASTRO_CLIENTE_COMPLETO", c.completo);
        abrirTela();
        dados->eSupervisor = true;
        tela->CadClientesClick(); // Ctrl+C and "Cad. Clientes"
        EXPECT_EQ(TelaAberta::abertas, QStringList{QString::fromLatin1(c.aberta)});
        tela.reset();
    }
    for (const char* c : {"TfrmIdentificaCliente", "TfrmCadPessoa"}) TRegistroTelas::Remover(QString::fromLatin1(c));
}
