/*
 * Builds the small shop that the sale screen tests run in and gives them helpers to change
 * settings, press keys and read results. SetUp fills the database, fixes the clock and terminal
 * name, and replaces the access and window services with scripted ones. A test then adjusts the
 * settings, calls abrirTela() and works the screen through tecla(), digitar() or registrar().
 * TearDown takes this apart with the screen first and the database last.
 */
#include "common/base/Ambiente.h"
#include "tests/pos/sale/telas/TelaFixture.h"

#include "common/dados/AuditoriaEstorno.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/sale/telas/FechaVenda.h"
#include "pos/sale/telas/MotivoAuditoria.h"

#include <QComboBox>

// The order counts: the base class comes first because the inserts need dados, and the company row
// must be stored before AbreEmpresa() reads it.
void TelaFixture::SetUp()
{
    BancoTeste::SetUp();
    dados->Executa(
        "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CAIXA_RAPIDO, CHECA_ESTOQUE_FISCAL, BLOQUEAR_ESTOQUE_NEGATIVO, "
        "DESCONTO_PROD_PROMO, DESCONTO_ITEM_TARNELO, ALTERA_PRECO_ITEM_TARNELO, EXCLUI_TARNELO, DESCONTO_MAXIMO, "
        "RESTAURANTE_AGRUPAR_ITENS) VALUES (1, 'LOJA', 'LOJA', 'N', 'S', 'N', 'N', 'S', 'S', 'N', 0, 'S')");
    dados->Executa(
        "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO, MODELO_BALANCA, PREFIXO_BALANCA) "
        "VALUES (1, 1, 0, 3, '2')");
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR) VALUES (1, 'CAIXA', 'S', 'N')");
    dados->Commit();
    dados->idEmpresa = 1;
    dados->AbreEmpresa();
    dados->idUsuario = 1;
    // The terminal name must equal NOME in the VENDAS_TERMINAIS row below, and the date matches
    // the opening date of the register.
    ambiente.emplace(
        std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), QStringLiteral("CAIXA01")));
    dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, EMPRESA) VALUES ('CAIXA01', 'S', 1)");
    dados->Executa(
        "INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO, ID_USUARIO, LOTE, DATA_ABERTURA) "
        "VALUES (1, 'CAIXA 1', 1, 'A', 'S', 'C', 1, 7, '2026-03-10')");
    dados->Executa(
        "INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR, SENHA, ECAIXA) VALUES (2, 'CHEFE', 'S', 'S', ?, 'C')",
        {TDados::ProtegeSenha("1234")});
    dados->Commit();
    dados->vUsuario = "CAIXA";
    produto({.codigo = 1, .descricao = "ARROZ 5KG", .preco = "10.00", .estoque = "100", .codbarra = "7891234567895"});
    produto({.codigo = 2, .descricao = "FEIJAO 1KG", .preco = "7.50", .estoque = "100", .codbarra = "7890000000017"});
    // acesso and janelas are null until these calls, so a test may script them only after SetUp.
    // The optionals keep the replacements in force until TearDown.
    trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
    trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
    // Answers the reason picker for the tests. The title is noted before the answer is chosen, so
    // cancelled pickers are listed too. motivoResposta is read when the window opens: empty
    // cancels it, and a text missing from the list falls back to the first reason.
    janelas->Ao<TfrmMotivoAuditoria>([this](TfrmMotivoAuditoria& dlg) {
        motivosPedidos << dlg.windowTitle();
        if (!motivoResposta) return int(QDialog::Rejected);
        const int i = dlg.cbMotivo->findText(*motivoResposta);
        dlg.cbMotivo->setCurrentIndex(i < 0 ? 0 : i);
        return int(QDialog::Accepted);
    });
    InstalarAuditoriaTarnelo();
}

// The screen goes first, since it works on dados and on the services released after it. The base
// class closes last.
void TelaFixture::TearDown()
{
    tela.reset();
    trocaJanelas.reset();
    trocaAcesso.reset();
    TServico<TAuditoriaEstorno>::Instalar(nullptr);
    EncerrarAuditoriaTarnelo();
    TServico<TFabricaFechaVenda>::Instalar(nullptr); // the stand-in again
    ambiente.reset();
    BancoTeste::TearDown();
}

// Adds an active product of company 1 and commits it. Price and stock travel as text such as
// "10.00", and a null codbarra is stored as NULL, not as an empty string.
void TelaFixture::produto(const Produto& p)
{
    dados->Executa(
        "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, CODBARRA, UNIDADE, "
        "GRADE, SERIAL, COMPOSICAO, FABRICADO, QTD_ATACADO, PRECO_ATACADO, DESCONTO, SERVICO, PRECO_VARIAVEL, PR_CUSTO, "
        "E_MEDIO) VALUES (?, ?, 1, 'S', ?, ?, 0, ?, 'UN', 'N', 'N', 'N', 'N', 0, 0, 0, 'N', 'N', 1, 1)",
        {p.codigo, QString::fromLatin1(p.descricao), QString::fromLatin1(p.preco), QString::fromLatin1(p.estoque),
         p.codbarra ? QVariant(QString::fromLatin1(p.codbarra)) : QVariant()});
    dados->Commit();
}

// A column name can't be a bound parameter, so it is placed in the SQL text, while the value is
// bound. The company is opened again so that dados sees the new value.
void TelaFixture::empresa(const char* coluna, const QVariant& v)
{
    dados->Executa(QString("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(coluna), {v});
    dados->Commit();
    dados->AbreEmpresa();
}

Currency TelaFixture::saldo(int produto)
{
    return valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {produto});
}

Currency TelaFixture::valor(const QString& sql, const QVariantList& p)
{
    return Currency::fromVariant(dados->Valor(sql, p));
}

// Works for any query whose first value is a number, such as MIN or MAX. NULL or no row gives 0.
int TelaFixture::contar(const QString& sql, const QVariantList& p)
{
    return dados->Valor(sql, p).toInt();
}

// Unlike empresa(), this reloads nothing, so call it before abrirTela(). A null valor is passed on
// as a null string.
void TelaFixture::terminal(const char* coluna, const char* valor)
{
    dados->Executa(QString("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = 'CAIXA01'").arg(coluna),
                   {QString::fromLatin1(valor)});
    dados->Commit();
}

// Reverses the opening done in SetUp: no operator, and batch 0 instead of 7.
void TelaFixture::fecharCaixa()
{
    dados->Executa("UPDATE CONTAS SET SITUACAO = 'F', ID_USUARIO = NULL, LOTE = 0 WHERE CODIGO = 1");
    dados->Commit();
}

// When a screen already exists, the new one is built before the old one is destroyed; call
// tela.reset() first if they must not overlap. Activating the window and running the events lets
// its controls receive focus, which tecla() relies on.
TFrmTarnelo& TelaFixture::abrirTela()
{
    tela = std::make_unique<TFrmTarnelo>(*dados);
    tela->show();
    tela->activateWindow();
    QApplication::processEvents();
    return *tela;
}

void TelaFixture::tecla(QWidget* alvo, int key, Qt::KeyboardModifiers m)
{
    if (alvo) alvo->setFocus();
    QApplication::processEvents();
    // The control that really has the focus gets the key, even if it isn't alvo. With a null alvo
    // the key follows the focus wherever the screen moved it, and the screen itself is the last
    // resort.
    QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : (alvo ? alvo : tela.get());
    QKeyEvent press(QEvent::KeyPress, key, m);
    QApplication::sendEvent(destino, &press);
    // The release goes to the same control as the press, even if the press moved the focus.
    QKeyEvent release(QEvent::KeyRelease, key, m);
    QApplication::sendEvent(destino, &release);
    QApplication::processEvents();
}

void TelaFixture::digitar(QLineEdit* campo, const QString& texto)
{
    campo->setFocus();
    // setText() replaces the whole content at once and emits textChanged, but not textEdited.
    campo->setText(texto);
}

// The first Enter goes to the product field. The other two pass null and so land on the control
// the screen has moved to, quantity and then price. This fits CAIXA_RAPIDO "N", the value set in
// SetUp, where the line is written after the last Enter.
void TelaFixture::registrar(const QString& texto)
{
    digitar(tela->EdtProdutoP, texto);
    tecla(tela->EdtProdutoP, Qt::Key_Return);
    tecla(nullptr, Qt::Key_Return);
    tecla(nullptr, Qt::Key_Return);
}
