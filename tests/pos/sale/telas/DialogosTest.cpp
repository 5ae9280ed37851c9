/*
 * Drives the dialogs around the sale screen: discount, new price, operator login, price lookup,
 * detailed search and salesperson, together with the inactivity lock. Some tests build a dialog
 * directly and call its handlers. Others open the screen and register a handler in janelas, which
 * plays the user when that dialog opens and returns its result. Such a handler must be registered
 * before the key or timer call that opens the dialog. Message boxes are recorded in dialogos,
 * where the tests read their text.
 */
#include "tests/pos/sale/telas/TelaFixture.h"

#include "common/base/Ambiente.h"
#include "pos/sale/telas/Dialogos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

TEST_F(TelaFixture, DescontoPercentualAteCem)
{
    struct Caso
    {
        const char* percentual;
        const char* valor; // edtPreco afterwards
        bool recusado;
    };
    // The discount is taken from 7.50: 33,33 percent is 2.499750 and shows as 2,50. Exactly 100 is
    // accepted and takes the whole price, while 100,01 is refused and leaves 0,00.
    for (const Caso& c : {Caso{"100", "7,50", false}, Caso{"100,01", "0,00", true}, Caso{"10", "0,75", false},
                          Caso{"33,33", "2,50", false}, Caso{"0", "0,00", false}}) {
        SCOPED_TRACE(c.percentual);
        dialogos->registros.clear();
        Tfrmdesconhecido d;
        d.preco_atual = C("7.5");
        d.edtpercen->setText(c.percentual);
        d.edtpercenExit();
        EXPECT_EQ(d.edtPreco->text(), c.valor);
        EXPECT_EQ(!dialogos->registros.isEmpty() && dialogos->registros.last().texto == "Verifique o percentual",
                  c.recusado);
    }
}

TEST_F(TelaFixture, NovoPrecoLidoComMilharERecusaDeZero)
{
    // The dot separates thousands and the comma decimals, so 1.234,50 is 1234.5. Text that is not
    // a number reads as zero, which the dialog then refuses as a price.
    EXPECT_EQ(TfrmAlteraPrecoItem::LerPreco("1.234,50"), C("1234.5"));
    EXPECT_EQ(TfrmAlteraPrecoItem::LerPreco("abc"), Currency{});
    TfrmAlteraPrecoItem d;
    d.preco_padrao = C("1234.5");
    d.Preparar();
    EXPECT_EQ(d.edtPreco->text(), "1.234,50");
    EXPECT_EQ(d.lblPrecoTabela->text(), "Preco de Tabela: R$ 1.234,50");
    d.edtPreco->setText("0");
    d.btnConcluirClick();
    EXPECT_EQ(d.novo_preco, Currency{});
    EXPECT_EQ(dialogos->registros.last().texto, "Informe um preco valido.");
    d.edtPreco->setText("1.234,50");
    d.btnConcluirClick();
    EXPECT_EQ(d.novo_preco, C("1234.5"));
}

TEST_F(TelaFixture, LoginDoOperadorListaODonoDoCaixaESupervisoresESoASenhaDoEscolhido)
{
    dados->Executa("UPDATE USUARIOS SET SENHA = ?, ECAIXA = 'C' WHERE CODIGO = 1", {TDados::ProtegeSenha("CAIXA1")});
    // OUTRO is an active operator but owns register 2, so he must be missing from the list for
    // register 1. His password is still valid for his own login, which the refusal below depends
    // on.
    dados->Executa(
        "INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR, SENHA, ECAIXA) VALUES (3, 'OUTRO', 'S', 'N', ?, 'C')",
        {TDados::ProtegeSenha("OUTRO3")});
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO, ID_USUARIO, LOTE) "
                   "VALUES (2, 'CAIXA 2', 1, 'A', 'S', 'C', 3, 8)");
    dados->Commit();
    TfrmLoginOperador d(*dados, 1);
    QStringList logins;
    for (int i = 0; i < d.cbUsuario->count(); ++i) logins << d.cbUsuario->itemText(i);
    EXPECT_EQ(logins, (QStringList{"CAIXA", "CHEFE"}));
    d.cbUsuario->setCurrentIndex(0);
    // Cleared first so that an authorisation left from earlier cannot make the check pass.
    dados->vAutorizar = false;
    // The password belongs to a real user, but not to the one selected, so it must be refused.
    d.Edit2->setText("OUTRO3");
    d.Liberar();
    EXPECT_FALSE(dados->vAutorizar);
    EXPECT_EQ(dialogos->registros.last().texto, "Senha inválida!");
    d.Edit2->setText("CAIXA1");
    d.Liberar();
    EXPECT_TRUE(dados->vAutorizar);
}

TEST_F(TelaFixture, BloqueioPorInatividadeNoLimiteEComZero)
{
    empresa("BLOQUEIO_INATIVIDADE", "S");
    empresa("MINUTOS_INATIVIDADE_TARNELO", "1");
    auto* relogio = new TAmbienteFixo(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), QStringLiteral("CAIXA01"));
    // The swap owns the clock, and relogio is only a borrowed pointer for moving the time. It is
    // valid as long as maquina lives.
    TServico<TAmbiente>::Troca maquina{std::unique_ptr<TAmbiente>(relogio)};
    int logins = 0;
    janelas->Ao<TfrmLoginOperador>([&](TfrmLoginOperador&) {
        ++logins;
        return int(QDialog::Rejected);
    });
    abrirTela();
    // The limit is one minute: at 59 seconds the screen stays open, and one more second reaches 60
    // and locks it.
    relogio->Avancar(59 * 1000);
    tela->TimerOciosoTimer();
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(tela->lblTempoOcioso->text(), "Tempo inativo :  59 segundos");
    relogio->Avancar(1000);
    tela->TimerOciosoTimer();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Tarnelo bloqueado por inatividade."));
    // The login was rejected, yet the timer must go on running, or the lock would never be tried
    // again.
    EXPECT_TRUE(tela->TimerOcioso->isActive());
    // A limit of 0 does not switch the lock off: each of the two ticks asks for a login, taking
    // the count from 1 to 3. Only the N setting stops it, and the open screen obeys it on its next
    // tick.
    empresa("MINUTOS_INATIVIDADE_TARNELO", "0");
    tela->TimerOciosoTimer();
    tela->TimerOciosoTimer();
    EXPECT_EQ(logins, 3);
    empresa("BLOQUEIO_INATIVIDADE", "N");
    tela->TimerOciosoTimer();
    EXPECT_EQ(logins, 3);
}

// The idle count starts with the screen: opened after a long pause, it does not lock at once;
// a key resets the count.
TEST_F(TelaFixture, TelaRecemAbertaNaoEstaOciosa)
{
    empresa("BLOQUEIO_INATIVIDADE", "S");
    empresa("MINUTOS_INATIVIDADE_TARNELO", "1");
    auto* relogio = new TAmbienteFixo(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), QStringLiteral("CAIXA01"));
    TServico<TAmbiente>::Troca maquina{std::unique_ptr<TAmbiente>(relogio)};
    int logins = 0;
    janelas->Ao<TfrmLoginOperador>([&](TfrmLoginOperador&) {
        ++logins;
        return int(QDialog::Rejected);
    });
    abrirTela();
    tela->TimerOciosoTimer();
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(tela->lblTempoOcioso->text(), "Tempo inativo :  0 segundos");
    relogio->Avancar(50 * 1000);
    // By the last tick 80 seconds have passed since opening, more than the limit. The key at 50
    // seconds restarts the count, so only 30 are idle.
    tecla(tela->EdtProdutoP, Qt::Key_A);
    relogio->Avancar(30 * 1000);
    tela->TimerOciosoTimer();
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(tela->lblTempoOcioso->text(), "Tempo inativo :  30 segundos");
}

TEST_F(TelaFixture, BuscaPrecoComEtiquetaDeBalancaEDescricao)
{
    produto({.codigo = 5, .descricao = "QUEIJO KG", .preco = "45.90", .codbarra = "2000050"});
    TFrmBuscaPreco d(*dados, 1, "2");
    // The label starts with the scale prefix 2, and its first seven digits, 2000050, are the
    // barcode of product 5. The price shown is the product's own 45,90, whatever the remaining
    // digits say.
    d.EdtProduto->setText("2000050012345");
    EXPECT_EQ(d.lblCodigo->text(), "5 - QUEIJO KG");
    EXPECT_EQ(d.LblPreco->text(), "R$ 45,90");
    d.EdtProduto->setText("feijao");
    EXPECT_EQ(d.EdtProduto->text(), "FEIJAO");
    EXPECT_EQ(d.lblCodigo->text(), "2 - FEIJAO 1KG");
    // A lone quote must be treated as text that finds nothing, and the labels of the previous
    // product must be cleared.
    d.EdtProduto->setText("'");
    EXPECT_TRUE(d.lblCodigo->text().isEmpty());
    d.EdtProduto->clear();
    EXPECT_TRUE(d.LblPreco->text().isEmpty());
}

TEST_F(TelaFixture, PesquisaDetalhadaPorParteEstoqueEAspas)
{
    produto({.codigo = 6, .descricao = "PARAFUSO 3/8", .preco = "0.50", .estoque = "0"});
    produto({.codigo = 7, .descricao = "KIT PARAFUSO", .preco = "9.90", .estoque = "5"});
    struct Caso
    {
        const char* porParte;
        const char* checaFiscal;
        const char* texto;
        QStringList descricoes;
    };
    // Product 6 has no stock and product 7 has 5. With the fiscal check on S the product without
    // stock is listed, and with N it is hidden. Searching by part also brings in KIT PARAFUSO,
    // which comes first because the rows are ordered by description.
    const QList<Caso> casos = {{"N", "S", "PARAFUSO", {"PARAFUSO 3/8"}},
                               {"S", "S", "PARAFUSO", {"KIT PARAFUSO", "PARAFUSO 3/8"}},
                               {"S", "N", "PARAFUSO", {"KIT PARAFUSO"}},
                               {"N", "S", "PARA'FUSO", {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porParte) + c.checaFiscal + c.texto);
        empresa("PESQUISA_POR_PARTE", c.porParte);
        empresa("CHECA_ESTOQUE_FISCAL", c.checaFiscal);
        // Built anew for each case, after both settings have been written, so that it works with
        // the current ones.
        TfrmPesquisa d(*dados, 1);
        d.edtDescricao->setText(c.texto);
        QStringList achadas;
        for (int i = 0; i < d.Grid->rowCount(); ++i) achadas << d.Grid->item(i, 1)->text();
        EXPECT_EQ(achadas, c.descricoes);
    }
}

TEST_F(TelaFixture, F4EntregaADescricaoAoCampoDoProduto)
{
    abrirTela();
    janelas->Ao<TfrmPesquisa>([](TfrmPesquisa& p) {
        p.edtBarra->setText("7890000000017");
        p.Grid->setCurrentCell(0, 0);
        p.GridDblClick();
        return p.result();
    });
    tecla(tela->EdtProdutoP, Qt::Key_F4);
    EXPECT_EQ(tela->EdtProdutoP->text(), "FEIJAO 1KG");
    // This handler takes the place of the first one. A cancelled search must leave the product
    // field empty.
    janelas->Ao<TfrmPesquisa>([](TfrmPesquisa&) { return int(QDialog::Rejected); });
    tela->EdtProdutoP->clear();
    tecla(tela->EdtProdutoP, Qt::Key_F4);
    EXPECT_TRUE(tela->EdtProdutoP->text().isEmpty());
}

TEST_F(TelaFixture, F3VendedorDaListaParaAVenda)
{
    dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) VALUES (1, 'BRUNO', 'S', 1)");
    // ANA has the higher code but the earlier name, so the expected 2 tells ordering by name from
    // ordering by code.
    dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) VALUES (2, 'ANA', 'S', 1)");
    dados->Commit();
    abrirTela();
    const int v = vendaAtual();
    // Closed with Esc on a sale without salesperson: the first of the list (by name).
    janelas->Ao<TFrmConsVendedor>([](TFrmConsVendedor& d) {
        d.reject();
        return d.result();
    });
    tecla(tela->EdtProdutoP, Qt::Key_F3);
    EXPECT_EQ(contar("SELECT FK_VENDEDOR FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), 2);
    EXPECT_EQ(tela->StatusBar1[2]->text(), "Vendedor:ANA");
    // Filtered to nothing: no salesperson.
    janelas->Ao<TFrmConsVendedor>([](TFrmConsVendedor& d) {
        // The filter leaves no row to pick, so accepting the dialog must remove ANA from the sale
        // and from the status bar. The check for 0 also holds for NULL, because contar converts
        // both to 0.
        d.edtLoc->setText("ZZZ");
        d.accept();
        return d.result();
    });
    tecla(tela->EdtProdutoP, Qt::Key_F3);
    EXPECT_EQ(contar("SELECT FK_VENDEDOR FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), 0);
    EXPECT_EQ(tela->StatusBar1[2]->text(), "Vendedor:");
}
