// The carrier windows offscreen on the demonstration shop: the menu's "Motorista / Transportador"
// as one tab, the NF-e form's carrier button handing the chosen carrier back, the registration
// form's masks and save, and the list's listing of an empty search.
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "backoffice/nfe/telas/FrmCadNFe.h"
#include "backoffice/transporte/telas/FrmTransportadora.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

using transporte::TfrmCadTransp;
using transporte::TfrmTransportadora;

// Decodes the literal as UTF-8, so accented words such as "JURÍDICA" reach the database and the
// comparisons intact.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Runs the real windows against a test database holding the demonstration shop. SetUp points the
// globals Dados and DMEstoque at objects this fixture owns, and TearDown clears them again, so a
// window created in a test must be gone before the test ends.
class TranspTelas : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    // Not owned here: InstalarJanelas() fills it in, and the tests use it to script what happens
    // when a modal window opens. It is usable only while trocaJanelas is engaged.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on to use a database that may not exist.
        if (HasFatalFailure()) return;
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        TOpcoesLojaDemonstracao o;
        o.pasta = pasta.path();
        o.senhaCaixa = QStringLiteral("caixa1");
        CompletarLojaDemonstracao(*dados, o);
        // The clock is read once, here, and handed over as a fixed instant.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime()));
        // Company, user and supervisor flag are set before AbreEmpresa(), so that the company is
        // opened with them in place.
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        // The demonstration carriers are removed so that the tests can count on exact data: two
        // rows in the list, 9 as the highest code and therefore 10 for the next registration.
        dados->Executa("DELETE FROM TRANSPORTADORA");
        for (const auto& [codigo, nome] : std::vector<std::pair<int, QString>>{{7, "TRANSPORTES SUL"}, {9, "RODOVIA NORTE"}})
            dados->Executa("INSERT INTO TRANSPORTADORA (CODIGO, EMPRESA, NOME, APELIDO, PESSOA, CNPJ, ATIVO, UF, PLACA, "
                           "UFPLACA, RNTC) VALUES (?, 1, ?, ?, ?, '00.000.000/0000-00', 'S', 'SP', 'ABC1D23', 'SP', '1234')",
                           {codigo, nome, nome, u("JURÍDICA")});
        dados->Commit();
        // Registration acts on a registry that outlives the fixture, which is why TearDown removes
        // the two carrier windows by name.
        transporte::RegistrarTelas();
        TfrmCadNFe::Registrar(TProgramaNFe::Retaguarda);
    }
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TfrmTransportadora"));
        TRegistroTelas::Remover(QStringLiteral("TfrmCadTransp"));
        // The global is cleared before its object is destroyed, so it never dangles. The base
        // TearDown comes last because estoque was built on the database held in dados.
        DMEstoque = nullptr;
        estoque.reset();
        trocaJanelas.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
};

// Triggers the same menu action twice and then counts the carrier pages among the open tabs: the
// second trigger must reuse the first tab.
TEST_F(TranspTelas, MenuAbreUmaSoAba)
{
    TfrmPrincipal janela;
    QAction* item = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnMotorista"));
    ASSERT_TRUE(item);
    item->trigger();
    item->trigger();
    int abas = 0;
    TfrmTransportadora* lista = nullptr;
    // TDI() is tested in the loop condition, so a main window without a tab area gives a count of
    // 0 and a failed expectation, not a null dereference.
    for (int p = 0; janela.TDI() && p < janela.TDI()->PageControl()->count(); ++p)
        if (auto* f = qobject_cast<TfrmTransportadora*>(janela.TDI()->Formulario(p))) {
            ++abas;
            lista = f;
        }
    EXPECT_EQ(abas, 1);
    ASSERT_TRUE(lista);
    // The search is run explicitly before the rows are counted; the two expected are carriers 7
    // and 9.
    lista->localiza();
    EXPECT_FALSE(lista->Escolha());
    EXPECT_EQ(lista->windowTitle(), "Transportadores");
    EXPECT_EQ(lista->Tela().Linhas(), 2);
}

// The list opened from the form must be in choosing mode, unlike the one opened from the menu, and
// its choice must reach both the note's data and the visible code field.
TEST_F(TranspTelas, TransportadoraEscolhidaNoFormularioDaNFeVaiParaOIdTransportador)
{
    TEdicaoNFe e(*dados, *estoque);
    ASSERT_TRUE(e.Abrir({}));
    e.DefinirMaster("ID_CLIENTE", 2);
    // The note is stored first because the form below opens it by its code.
    e.GravarMaster();
    const int codigo = e.Codigo();
    TfrmCadNFe f(*dados, *estoque, TProgramaNFe::Retaguarda);
    TAberturaNFe a;
    a.codigo = codigo;
    ASSERT_TRUE(f.Abrir(a));
    f.show();
    bool viu = false;
    // The handler is registered before the click because the modal dialog opens and closes inside
    // click().
    janelas->Ao<QDialog>([&](QDialog& d) {
        auto* t = d.findChild<TfrmTransportadora*>();
        if (!t) return int(QDialog::Rejected);
        viu = true;
        EXPECT_TRUE(t->Escolha());
        d.show();
        QApplication::processEvents();
        // The row is looked up by carrier code, so the test does not depend on how the list is
        // sorted.
        const int linha = t->Lista().Posicao(9);
        EXPECT_GE(linha, 0);
        t->Tela().DBGrid1->selectRow(linha);
        // Enter in the search box chooses the current row.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent() delivers the key synchronously, so the dialog's result is already set when
        // the next line reads it.
        QApplication::sendEvent(t->Tela().edtLocalizar, &enter);
        return d.result();
    });
    f.btnTransp->click();
    EXPECT_TRUE(viu);
    EXPECT_EQ(f.Edicao().Master().Inteiro("ID_TRANSPORTADOR"), 9);
    EXPECT_EQ(f.edtCodTransp->text(), "9");

    // Closed with "Fechar", the list leaves the carrier alone.
    janelas->Ao<QDialog>([&](QDialog& d) {
        auto* t = d.findChild<TfrmTransportadora*>();
        if (!t) return int(QDialog::Rejected);
        t->btnFechar->click();
        return d.result();
    });
    f.btnTransp->click();
    // The 9 chosen in the first round is still there, so closing did not clear it.
    EXPECT_EQ(f.Edicao().Master().Inteiro("ID_TRANSPORTADOR"), 9);
}

// Registers a new carrier from inside the NF-e form and checks the stored row, including the
// columns the user never fills in.
TEST_F(TranspTelas, NovaPeloFormularioDaNFeGravaNaCidadeDaEmpresa)
{
    TEdicaoNFe e(*dados, *estoque);
    ASSERT_TRUE(e.Abrir({}));
    e.DefinirMaster("ID_CLIENTE", 2);
    e.GravarMaster();
    TfrmCadNFe f(*dados, *estoque, TProgramaNFe::Retaguarda);
    TAberturaNFe a;
    a.codigo = e.Codigo();
    ASSERT_TRUE(f.Abrir(a));
    f.show();
    const QVariant cidade = dados->Valor("SELECT ID_CIDADE FROM EMPRESA WHERE CODIGO = 1");
    bool salvou = false;
    janelas->Ao<TfrmCadTransp>([&](TfrmCadTransp& c) {
        c.show();
        QApplication::processEvents();
        // The highest existing code is 9, so the form proposes 10.
        EXPECT_EQ(c.edtCodigo->text(), "10");
        EXPECT_EQ(c.cbCidade->currentData().toInt(), cidade.toInt());
        EXPECT_EQ(c.edtCodCidade->text(), cidade.toString());
        c.cbPessoa->setCurrentIndex(0); // FÍSICA
        // Changing the index from code moves no focus, so the exit handler that switches the mask
        // is called by hand.
        c.cbPessoaExit();
        EXPECT_EQ(c.edtCNPJ->inputMask(), "000.000.000-00");
        // Only the eleven digits are given; the input mask supplies the dots and the dash that the
        // stored value is expected to have.
        c.edtCNPJ->setText("00000000000");
        c.edtNome->setText("JOSE MOTORISTA");
        c.edtEndereco->setText("RUA B");
        c.edtBairro->setText("CENTRO");
        salvou = c.btnSalvarClick();
        return c.result();
    });
    f.cxTransp->click();
    EXPECT_TRUE(salvou);
    QSqlQuery q = dados->Executa("SELECT CNPJ, COD_CIDADE, EMPRESA, ATIVO, APELIDO FROM TRANSPORTADORA WHERE CODIGO = 10");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "000.000.000-00");
    EXPECT_EQ(q.value(1).toInt(), cidade.toInt());
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), "S");
    // No nickname was typed, so the stored one repeats the name.
    EXPECT_EQ(q.value(4).toString(), "JOSE MOTORISTA");
}

// Covers printing with no rows and then the report's content once the filter is cleared.
TEST_F(TranspTelas, ImprimirListaVaziaAvisa)
{
    TfrmTransportadora l(*dados, QStringLiteral("MnMotorista"), false);
    l.show();
    QApplication::processEvents();
    // "999" matches neither seeded carrier, so the listing is empty and printing must answer with
    // the message checked below.
    l.Tela().edtLocalizar->setText("999");
    l.btnImprimirClick();
    ASSERT_FALSE(dialogos->registros.empty());
    EXPECT_EQ(dialogos->registros.back().texto, u("Informações não encontradas!"));
    l.Tela().edtLocalizar->clear();
    auto r = l.Relatorio();
    // A fatal assertion, because the next line dereferences the data set.
    ASSERT_TRUE(r->Conjunto("frxDBClientes"));
    EXPECT_EQ(r->Conjunto("frxDBClientes")->linhas.size(), 2);
    EXPECT_TRUE(r->Variavel("PARAMETRO").startsWith(u(" | SITUAÇÃO:Todos")));
}

} // namespace
