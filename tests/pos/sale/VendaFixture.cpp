/*
 * Seeds a throwaway database with one shop and builds the sale objects on top of it, so that tests
 * can ring up products and read the outcome back through SQL. SetUp inserts and commits the rows,
 * fills the session fields of dados, and then lets recarregar build entry, items and sale from one
 * shared parameter set. The setting helpers write a column, commit and rebuild in the same way, so
 * a test may change settings halfway through a sale. TearDown destroys the objects before the
 * database goes.
 */
#include "common/base/Ambiente.h"
#include "tests/pos/sale/VendaFixture.h"

#include <QSqlQuery>

void VendaFixture::SetUp()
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
    dados->idCaixa = 1;
    dados->Lote = 7;
    dados->TerminalCaixa = true;
    dados->tela = "Tarnelo";
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0))));
    estoque = std::make_unique<TDMEstoque>(dados.get());
    recarregar();
}

void VendaFixture::TearDown()
{
    // Released from the outermost object inwards: the sale was built from the items, and the items
    // from the stock module. All of them received dados, so they must be gone before the base
    // class tears down.
    venda.reset();
    itens.reset();
    entrada.reset();
    estoque.reset();
    ambiente.reset();
    BancoTeste::TearDown();
}

void VendaFixture::recarregar()
{
    dados->AbreEmpresa();
    par = TParametrosVenda::Ler(*dados, 1);
    // The tab and the current sale number are carried from the old objects into the new ones. On
    // the first call, from SetUp, both pointers are null, so the tab starts as Balcao and the sale
    // number as 0.
    const TAbaVenda aba = entrada ? entrada->aba : TAbaVenda::Balcao;
    entrada = std::make_unique<TEntradaProduto>(*dados, par);
    entrada->aba = aba;
    entrada->pastaLog = pasta.filePath("Temp");
    itens = std::make_unique<TItensVenda>(*dados, par, *estoque);
    const int atual = venda ? venda->vendaAtual : 0;
    venda = std::make_unique<TVendaBalcao>(*dados, par, *itens);
    venda->vendaAtual = atual;
    venda->aba = aba;
}

void VendaFixture::produto(const Produto& p)
{
    // A null pointer becomes a null QVariant and is stored as SQL NULL, so a product declared
    // without codbarra has no barcode rather than an empty one.
    auto t = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
    dados->Executa(
        "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, CODBARRA, UNIDADE, "
        "PREFIXO_BALANCA, GRADE, SERIAL, COMPOSICAO, FABRICADO, QTD_ATACADO, PRECO_ATACADO, DESCONTO, SERVICO, "
        "PRECO_VARIAVEL, PR_CUSTO, E_MEDIO) VALUES (?, ?, 1, 'S', ?, ?, 0, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, 1, 1)",
        {p.codigo, t(p.descricao), t(p.preco), t(p.estoque), t(p.codbarra), t(p.unidade), t(p.prefixoBalanca),
         t(p.grade), t(p.serial), t(p.composicao), t(p.qtdAtacado), t(p.precoAtacado), t(p.desconto), t(p.servico),
         t(p.precoVariavel)});
    dados->Commit();
}

// The product must already exist, since an UPDATE on an unknown code changes no row.
void VendaFixture::promocao(int codigo, const QDate& inicio, const QDate& fim, const char* varejo, const char* atacado)
{
    dados->Executa(
        "UPDATE PRODUTO SET INICIO_PROMOCAO = ?, FIM_PROMOCAO = ?, PRECO_PROMO_VAREJO = ?, PRECO_PROMO_ATACADO = ? "
        "WHERE CODIGO = ?",
        {inicio, fim, QString::fromLatin1(varejo), QString::fromLatin1(atacado), codigo});
    dados->Commit();
}

void VendaFixture::empresa(const char* coluna, const QVariant& v)
{
    // A placeholder can only stand for a value, so the column name is spliced into the SQL text
    // and must be a real EMPRESA column.
    dados->Executa(QString("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(coluna), {v});
    dados->Commit();
    recarregar();
}

void VendaFixture::parametro(const char* coluna, const QVariant& v)
{
    dados->Executa(QString("UPDATE VENDAS_PARAMETROS SET %1 = ? WHERE EMPRESA = 1").arg(coluna), {v});
    dados->Commit();
    recarregar();
}

Currency VendaFixture::saldo(int produto)
{
    return valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {produto});
}

Currency VendaFixture::valor(const QString& sql, const QVariantList& p)
{
    return Currency::fromVariant(dados->Valor(sql, p));
}

int VendaFixture::contar(const QString& sql, const QVariantList& p)
{
    return dados->Valor(sql, p).toInt();
}

TResultadoItem VendaFixture::ringUp(const QString& texto, bool confirmar)
{
    entrada->LimparCampos();
    const TResultadoEntrada r = entrada->EdtProdutoPKeyPressEnter(texto);
    // Inserir always goes on to the insert, Preencher only when confirmar is set. Any other action
    // returns a default result and leaves the sale untouched.
    if (r.acao != TAcaoEntrada::Inserir && !(confirmar && r.acao == TAcaoEntrada::Preencher)) return {};
    TItemDigitado d{r.textoProduto, entrada->observacao, entrada->total, entrada->quantidade, entrada->preco};
    return itens->InsereItem(*entrada, venda->vendaAtual, d);
}
