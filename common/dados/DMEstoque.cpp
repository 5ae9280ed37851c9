/*
 * Turns movements of goods into signed, relative updates of product, variant and batch balances.
 * AtualizaEstoque and AtualizaComposicao split the work on a product: the first moves the
 * product's own row, the second the components of a kit that is not manufactured, and for one
 * product at most one of them acts. The whole-document methods read their lines into memory, open
 * a TransacaoDados, pass each line down with aSemCommit true and end with Confirma, so an
 * exception on the way leaves the balances as they were. Methods reach the database through
 * dados(), except the static AtualizaEstoqueFiscal, which uses only the connection it is handed.
 */
#include "common/dados/DMEstoque.h"

#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>
#include <vector>

TDMEstoque* DMEstoque = nullptr;

namespace {
// Quantities are bound as doubles; the sum is taken back to the column's scale by the database.
const char* const kSomaReal = "UPDATE PRODUTO SET QTD_ATUAL = COALESCE(QTD_ATUAL, 0) + CAST(? AS DOUBLE PRECISION) "
                              "WHERE CODIGO = ? AND (SERVICO IS NULL OR SERVICO = 'N')";
// Both sums share the filter on SERVICO: a product marked as a service matches no row, so its
// movement changes nothing and raises no error. The placeholders take the signed amount first and
// the product code second.
const char* const kSomaFiscal = "UPDATE PRODUTO SET QTD_FISCAL = COALESCE(QTD_FISCAL, 0) + CAST(? AS DOUBLE PRECISION) "
                                "WHERE CODIGO = ? AND (SERVICO IS NULL OR SERVICO = 'N')";

double numero(const QVariant& v)
{
    // Going through text reads the value whether the driver delivers a number or a string. Null
    // counts as 0, and so does text that is not a number.
    return v.isNull() ? 0.0 : v.toString().toDouble();
}

struct LinhaItem
{
    int produto = 0;
    int grade = 0;
    double qtd = 0;
    double preco = 0;
};

// Columns are read by position: product, quantity, then optionally variant and price, so a SELECT
// that needs the price must also bring the variant before it. All rows are fetched before
// returning, so no cursor stays open while the caller updates balances.
std::vector<LinhaItem> linhas(TDados& d, const QString& sql, const QVariantList& params)
{
    std::vector<LinhaItem> r;
    QSqlQuery q = d.Executa(sql, params);
    while (q.next()) {
        LinhaItem l;
        l.produto = q.value(0).toInt();
        l.qtd = numero(q.value(1));
        if (q.record().count() > 2) l.grade = q.value(2).toInt();
        if (q.record().count() > 3) l.preco = numero(q.value(3));
        r.push_back(l);
    }
    return r;
}

bool ehKitNaoFabricado(const QString& composicao, const QString& fabricado)
{
    // Trimming makes blank padding harmless. A null COMPOSICAO reads as empty and means no kit; a
    // null FABRICADO on a kit means not manufactured.
    return composicao.trimmed() == QLatin1String("S") && fabricado.trimmed() != QLatin1String("S");
}
} // namespace

TDMEstoque::TDMEstoque(TDados* dados) : m_dados(dados)
{
    // The first instance becomes the global one and later instances do not replace it; the
    // destructor clears the pointer only when it refers to the object being destroyed.
    if (!DMEstoque) DMEstoque = this;
}

TDMEstoque::~TDMEstoque()
{
    if (DMEstoque == this) DMEstoque = nullptr;
}

TDados& TDMEstoque::dados() const
{
    // The global is looked up at each call, not in the constructor, so this module may be created
    // before Dados is set.
    TDados* d = m_dados ? m_dados : Dados;
    if (!d) throw EArgumentoInvalido("TDMEstoque sem módulo de dados");
    return *d;
}

void TDMEstoque::AtualizaEstoque(int aProduto, double aQuantidade, double aQuantidade_Anterior,
                                 const QString& aMovimento, const QString& aTipo, bool aSemCommit)
{
    TDados& d = dados();
    QSqlQuery p = d.Executa(QStringLiteral("SELECT COMPOSICAO, FABRICADO FROM PRODUTO WHERE CODIGO = ?"), {aProduto});
    // An unknown product is ignored without an error.
    if (!p.next()) return;
    // A kit that is not manufactured has no stock of its own: its components move instead.
    if (ehKitNaoFabricado(p.value(0).toString(), p.value(1).toString())) return;
    // Closes the SELECT before the UPDATE runs on the same connection.
    p.finish();
    AtualizaEstoqueProduto(aProduto, aQuantidade, aQuantidade_Anterior, aMovimento, aTipo, aSemCommit);
}

void TDMEstoque::AtualizaEstoqueProduto(int aProduto, double aQuantidade, double aQuantidade_Anterior,
                                        const QString& aMovimento, const QString& aTipo, bool aSemCommit)
{
    TDados& d = dados();
    QString movimento = aMovimento;
    // Only the change against the quantity already moved is applied, which lets an edited line be
    // corrected in one call. For example, an exit edited from 5 to 3 gives -2, which becomes an
    // entry of 2: the balance gets back what was taken in excess. Callers moving a line for the
    // first time pass 0 as the previous quantity.
    double diferenca = aQuantidade - aQuantidade_Anterior;
    if (diferenca < 0) {
        diferenca = -diferenca;
        movimento = movimento == QLatin1String("E") ? QStringLiteral("S") : QStringLiteral("E");
    }
    double sinal = 0;
    if (movimento == QLatin1String("E"))
        sinal = 1;
    else if (movimento == QLatin1String("S"))
        sinal = -1;
    // An unknown balance code leaves sql null, and the next line then returns. Nothing is executed
    // or committed in that case, nor for a zero difference.
    const char* sql = aTipo == QLatin1String("R") ? kSomaReal : aTipo == QLatin1String("F") ? kSomaFiscal : nullptr;
    if (sinal == 0 || !sql || diferenca == 0) return;
    d.Executa(QString::fromLatin1(sql), {sinal * diferenca, aProduto});
    if (!aSemCommit) d.Commit();
}

// Counterpart of AtualizaEstoque with the opposite condition: it acts only on a kit that is not
// manufactured. Both the new and the previous quantity are scaled by the component's share, so the
// difference stays right. With 2 units per kit and an exit edited from 5 kits to 3, the component
// gets 6 against 10, and 4 units go back in.
void TDMEstoque::AtualizaComposicao(int aProduto, double aQuantidade, double aQuantidade_Anterior,
                                    const QString& aMovimento, const QString& aTipo, bool aSemCommit)
{
    TDados& d = dados();
    QSqlQuery p = d.Executa(QStringLiteral("SELECT COMPOSICAO, FABRICADO FROM PRODUTO WHERE CODIGO = ?"), {aProduto});
    if (!p.next() || !ehKitNaoFabricado(p.value(0).toString(), p.value(1).toString())) return;
    p.finish();
    const auto componentes = linhas(
        d, QStringLiteral("SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ?"), {aProduto});
    for (const LinhaItem& c : componentes)
        AtualizaEstoque(c.produto, c.qtd * aQuantidade, c.qtd * aQuantidade_Anterior, aMovimento, aTipo, aSemCommit);
}

void TDMEstoque::AtualizaGrade(int /*aProduto*/, int aGrade, double aQuantidade, const QString& aMovimento,
                               double aPreco, bool aSemCommit)
{
    TDados& d = dados();
    // Here the quantity is applied as given, without a previous quantity to compare with. A
    // movement other than "E" or "S" gives 0 and skips the balance, but not the price below.
    double sinal = aMovimento == QLatin1String("E") ? 1 : aMovimento == QLatin1String("S") ? -1 : 0;
    if (sinal != 0) {
        d.Executa(QStringLiteral(
                      "UPDATE PRODUTO_GRADE SET QTD = COALESCE(QTD, 0) + CAST(? AS DOUBLE PRECISION) WHERE CODIGO = ?"),
                  {sinal * aQuantidade, aGrade});
        if (!aSemCommit) d.Commit();
    }
    // The price replaces the stored one instead of adding to it. Callers that must leave it alone
    // pass 0.
    if (aPreco > 0) {
        d.Executa(QStringLiteral("UPDATE PRODUTO_GRADE SET PRECO = CAST(? AS DOUBLE PRECISION) WHERE CODIGO = ?"),
                  {aPreco, aGrade});
        if (!aSemCommit) d.Commit();
    }
}

void TDMEstoque::AtualizaLote(int /*aProduto*/, int aLote, double aQuantidade, const QString& aMovimento,
                              bool aSemCommit)
{
    // A batch code of 0 or less stands for a line without a batch.
    if (aLote <= 0) return;
    const double sinal = aMovimento == QLatin1String("E") ? 1 : aMovimento == QLatin1String("S") ? -1 : 0;
    if (sinal == 0) return;
    TDados& d = dados();
    d.Executa(
        QStringLiteral("UPDATE ESTOQUE_LOTE SET QTD = COALESCE(QTD, 0) + CAST(? AS DOUBLE PRECISION) WHERE CODIGO = ?"),
        {sinal * aQuantidade, aLote});
    if (!aSemCommit) d.Commit();
}

int TDMEstoque::LoteFEFO(int aProduto, bool aSomenteValidos)
{
    TDados& d = dados();
    QString sql =
        QStringLiteral("SELECT FIRST 1 CODIGO FROM ESTOQUE_LOTE WHERE FK_PRODUTO = ? AND COALESCE(QTD, 0) > 0 "
                       "AND (ATIVO IS NULL OR ATIVO = 'S')");
    QVariantList params{aProduto};
    // A batch that expires today still counts as valid, and one without an expiry date is valid at
    // any time. The date comes from TAmbiente, the same source LotesFEFO uses, so both agree on
    // what today is.
    if (aSomenteValidos) {
        const QDate hoje = TAmbiente::Atual().Agora().date();
        sql += QStringLiteral(" AND (DT_VALIDADE IS NULL OR DT_VALIDADE >= ?)");
        params << hoje;
    }
    sql += QStringLiteral(" ORDER BY DT_VALIDADE ASC NULLS FIRST, CODIGO");
    const QVariant v = d.Valor(sql, params);
    // No matching row comes back from Valor as a null variant, which becomes 0.
    return v.isNull() ? 0 : v.toInt();
}

// One row answers both questions because the validity flag is the first sort key: if the top row
// is expired, no valid batch exists. With batch 7 expired yesterday and batch 9 expiring tomorrow,
// the row is 9 with flag 1, so valido is 9. With batch 7 alone, algum is true and valido stays 0.
// The date is bound before the product because its placeholder stands in the select list.
TDMEstoque::TLotesFEFO TDMEstoque::LotesFEFO(int aProduto)
{
    // The valid batches first, each group in the order of LoteFEFO.
    QSqlQuery q = dados().Executa(
        QStringLiteral("SELECT FIRST 1 CODIGO, IIF(DT_VALIDADE IS NULL OR DT_VALIDADE >= ?, 1, 0) FROM ESTOQUE_LOTE "
                       "WHERE FK_PRODUTO = ? AND COALESCE(QTD, 0) > 0 AND (ATIVO IS NULL OR ATIVO = 'S') "
                       "ORDER BY 2 DESC, DT_VALIDADE ASC NULLS FIRST, CODIGO"),
        {TAmbiente::Atual().Agora().date(), aProduto});
    TLotesFEFO r;
    if (!q.next()) return r;
    r.algum = true;
    if (q.value(1).toInt() == 1) r.valido = q.value(0).toInt();
    return r;
}

// ---------------------------------------------------------------------------------------------
// Whole documents

void TDMEstoque::AtualizaEstoqueFiscal(const QString& aTabela, int aCodigo, const QString& aMovimento,
                                       const QString& aFiscal)
{
    // Tested before dados() is called, so a document without fiscal effect needs no data module.
    if (aFiscal != QLatin1String("S")) return;
    AtualizaEstoqueFiscal(dados().Conexao(), aTabela, aCodigo, aMovimento, aFiscal);
}

// Static and free of m_dados and the global Dados, because a Qt SQL connection may be used only in
// the thread that owns it. For the same reason the statements run through the local lambda and not
// through Executa. The join brings the kit flags along with each line, which spares a query per
// product.
void TDMEstoque::AtualizaEstoqueFiscal(QSqlDatabase db, const QString& aTabela, int aCodigo, const QString& aMovimento,
                                       const QString& aFiscal)
{
    if (aFiscal != QLatin1String("S")) return;
    QString sql;
    if (aTabela == QLatin1String("NFCE"))
        sql = QStringLiteral("SELECT D.ID_PRODUTO, D.QTD, P.COMPOSICAO, P.FABRICADO FROM NFCE_DETALHE D "
                             "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? ORDER BY D.CODIGO");
    else if (aTabela == QLatin1String("NFE"))
        sql = QStringLiteral("SELECT D.ID_PRODUTO, D.QTD, P.COMPOSICAO, P.FABRICADO FROM NFE_DETALHE D "
                             "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKNFE = ? ORDER BY D.CODIGO");
    else
        throw EArgumentoInvalido(QStringLiteral("AtualizaEstoqueFiscal: tabela desconhecida ") + aTabela);
    const double sinal = aMovimento == QLatin1String("E") ? 1 : aMovimento == QLatin1String("S") ? -1 : 0;
    // An unknown movement returns before a transaction is opened; an unknown table has already
    // thrown above.
    if (sinal == 0) return;
    auto executar = [&db](const QString& texto, const QVariantList& p) {
        QSqlQuery q(db);
        if (!q.prepare(texto)) throw ErroBanco(q.lastError(), texto);
        for (const QVariant& v : p) q.addBindValue(v);
        if (!q.exec()) throw ErroBanco(q.lastError(), texto);
        return q;
    };
    TransacaoDados t(db);
    // Lines are collected first and the inner block destroys the query, so the updates start with
    // the cursor closed.
    std::vector<LinhaItem> itens;
    {
        QSqlQuery q = executar(sql, {aCodigo});
        while (q.next()) {
            // A kit that is not manufactured has no stock of its own.
            if (ehKitNaoFabricado(q.value(2).toString(), q.value(3).toString())) continue;
            LinhaItem l;
            l.produto = q.value(0).toInt();
            l.qtd = numero(q.value(1));
            if (l.qtd != 0) itens.push_back(l);
        }
    }
    // The fiscal sum is run directly, since kits were already left out while reading. An exit of 4
    // binds -4.
    for (const LinhaItem& i : itens) executar(QString::fromLatin1(kSomaFiscal), {sinal * i.qtd, i.produto});
    t.Confirma();
}

void TDMEstoque::AtualizaEstoqueReal(const QString& aTabela, int aCodigo, const QString& aMovimento, int Fk_venda)
{
    // A document generated from a sale moved its real stock when the items were rung up.
    if (Fk_venda >= 1) return;
    QString sql;
    if (aTabela == QLatin1String("NFCE"))
        sql = QStringLiteral(
            "SELECT ID_PRODUTO, QTD FROM NFCE_DETALHE WHERE FKVENDA = ? AND GERA_ES = 'S' ORDER BY CODIGO");
    else if (aTabela == QLatin1String("NFE"))
        sql =
            QStringLiteral("SELECT ID_PRODUTO, QTD FROM NFE_DETALHE WHERE FKNFE = ? AND GERA_ES = 'S' ORDER BY CODIGO");
    else
        throw EArgumentoInvalido(QStringLiteral("AtualizaEstoqueReal: tabela desconhecida ") + aTabela);
    TDados& d = dados();
    TransacaoDados t(d.Conexao());
    // Only lines with GERA_ES 'S' were selected. The previous quantity 0 makes the whole quantity
    // the difference, and true leaves the commit to the transaction opened here.
    for (const LinhaItem& i : linhas(d, sql, {aCodigo}))
        AtualizaEstoque(i.produto, i.qtd, 0, aMovimento, QStringLiteral("R"), true);
    t.Confirma();
}

void TDMEstoque::moveCompra(int aCompra, const QString& aFiscal, const QString& movimento)
{
    TDados& d = dados();
    // The fiscal balance moves only if the purchase asks for it and the company's setting allows
    // it. The setting is read before the transaction opens, since the first look at the company
    // row can itself run a query.
    const bool fiscal = aFiscal == QLatin1String("S") &&
                        d.Empresa(QStringLiteral("EXIBE_ESTOQUE_FISCAL")).toString().trimmed() == QLatin1String("S");
    TransacaoDados t(d.Conexao());
    for (const LinhaItem& i : linhas(
             d, QStringLiteral("SELECT FK_PRODUTO, QTD FROM COMPRA_ITENS WHERE FK_COMPRA = ? AND QTD > 0 ORDER BY ID"),
             {aCompra})) {
        // With both conditions met, an entry of 10 adds 10 to the fiscal and 10 to the real
        // balance; otherwise only the real one moves.
        if (fiscal) AtualizaEstoque(i.produto, i.qtd, 0, movimento, QStringLiteral("F"), true);
        AtualizaEstoque(i.produto, i.qtd, 0, movimento, QStringLiteral("R"), true);
    }
    t.Confirma();
}

void TDMEstoque::AddEstoqueCompra(int aCompra, const QString& aFiscal)
{
    moveCompra(aCompra, aFiscal, QStringLiteral("E"));
}
void TDMEstoque::RemoveEstoqueCompra(int aCompra, const QString& aFiscal)
{
    moveCompra(aCompra, aFiscal, QStringLiteral("S"));
}

// comPreco decides whether the purchase's price is also written to the variant; without it 0 is
// passed, which AtualizaGrade takes as no change of price.
void TDMEstoque::moveGradeCompra(int aCompra, const QString& movimento, bool comPreco)
{
    TDados& d = dados();
    TransacaoDados t(d.Conexao());
    for (const LinhaItem& i : linhas(d,
                                     QStringLiteral("SELECT FK_PRODUTO, QTD, FK_GRADE, PRECO FROM COMPRA_GRADE "
                                                    "WHERE FK_COMPRA = ? AND QTD > 0"),
                                     {aCompra}))
        AtualizaGrade(i.produto, i.grade, i.qtd, movimento, comPreco ? i.preco : 0, true);
    t.Confirma();
}

void TDMEstoque::AddEstoqueGRadeCompra(int aCompra)
{
    moveGradeCompra(aCompra, QStringLiteral("E"), true);
}
void TDMEstoque::RemoveEstoqueGRadeCompra(int aCompra)
{
    // Taking the purchase out reverses quantities only: the price written on entry stays.
    moveGradeCompra(aCompra, QStringLiteral("S"), false);
}

void TDMEstoque::ApagaCompra_GRade(int aCompra)
{
    TDados& d = dados();
    // Removes only rows whose quantity is exactly 0; a null quantity does not match and the row
    // stays.
    d.Executa(QStringLiteral("DELETE FROM COMPRA_GRADE WHERE FK_COMPRA = ? AND QTD = 0"), {aCompra});
    // Commits the connection's current transaction, with whatever else it holds, so this is not
    // for use in the middle of a larger one.
    d.Commit();
}

void TDMEstoque::ApagaDevolucao_GRade(int aDevolucao)
{
    TDados& d = dados();
    d.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_COMPRA_GRADE WHERE FK_DEVOLUCAO = ? AND QTD_DEVOLVIDA = 0"),
              {aDevolucao});
    // As in ApagaCompra_GRade, the commit covers the connection's whole open transaction.
    d.Commit();
}

// Despite its name, aCompra is matched against FK_DEVOLUCAO_COMPRA_M, so the caller passes the key
// of the return and not of the purchase.
void TDMEstoque::EstoqueDevCompra(int aCompra)
{
    TDados& d = dados();
    TransacaoDados t(d.Conexao());
    for (const LinhaItem& i :
         linhas(d,
                QStringLiteral("SELECT ID_PRODUTO, QTD_DEVOLVIDA FROM DEVOLUCAO_COMPRA_D "
                               "WHERE FK_DEVOLUCAO_COMPRA_M = ? AND QTD_DEVOLVIDA > 0 ORDER BY CODIGO"),
                {aCompra})) {
        // Both calls are made for each line without asking what the product is: an ordinary
        // product moves in the first, a kit that is not manufactured in the second.
        AtualizaEstoque(i.produto, i.qtd, 0, QStringLiteral("S"), QStringLiteral("R"), true);
        AtualizaComposicao(i.produto, i.qtd, 0, QStringLiteral("S"), QStringLiteral("R"), true);
    }
    t.Confirma();
}

void TDMEstoque::EstoqueGRadeDevCompra(int aDevolucao)
{
    TDados& d = dados();
    TransacaoDados t(d.Conexao());
    for (const LinhaItem& i :
         linhas(d,
                QStringLiteral("SELECT FK_PRODUTO, QTD_DEVOLVIDA, FK_GRADE FROM DEVOLUCAO_COMPRA_GRADE "
                               "WHERE FK_DEVOLUCAO = ? AND QTD_DEVOLVIDA > 0"),
                {aDevolucao}))
        AtualizaGrade(i.produto, i.grade, i.qtd, QStringLiteral("S"), 0, true);
    t.Confirma();
}

// aDevolucao is matched against FK_OS_MASTER. Operacao goes on as the movement code, so only "E"
// and "S" have an effect, and lines without a variant are filtered out by the query.
void TDMEstoque::EstoqueGradeOS(int aDevolucao, const QString& Operacao)
{
    TDados& d = dados();
    TransacaoDados t(d.Conexao());
    for (const LinhaItem& i : linhas(d,
                                     QStringLiteral("SELECT FK_PRODUTO, QTD, FK_GRADE FROM OS_DETALHE "
                                                    "WHERE FK_OS_MASTER = ? AND FK_GRADE > 0 ORDER BY CODIGO"),
                                     {aDevolucao}))
        AtualizaGrade(i.produto, i.grade, i.qtd, Operacao, 0, true);
    t.Confirma();
}

// Puts the lines under FK_OS_MASTER back into the real balance, directly or through a kit's
// components. Variant rows are not touched here; EstoqueGradeOS moves those.
void TDMEstoque::CancelaOS(int aDevolucao)
{
    TDados& d = dados();
    TransacaoDados t(d.Conexao());
    for (const LinhaItem& i :
         linhas(d, QStringLiteral("SELECT FK_PRODUTO, QTD FROM OS_DETALHE WHERE FK_OS_MASTER = ? ORDER BY CODIGO"),
                {aDevolucao})) {
        AtualizaEstoque(i.produto, i.qtd, 0, QStringLiteral("E"), QStringLiteral("R"), true);
        AtualizaComposicao(i.produto, i.qtd, 0, QStringLiteral("E"), QStringLiteral("R"), true);
    }
    t.Confirma();
}

int TDMEstoque::ImplantaSaldoInicial(int aProduto, double aQuantidade)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // quantities.
    if (!(aQuantidade > 0)) return 0;
    TDados& d = dados();
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const int codigo = ChaveNova(d, QStringLiteral("ACERTA_ESTOQUE"));
    d.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO) "
                             "VALUES (?, ?, ?, 'E', 0, CAST(? AS DOUBLE PRECISION), ?)"),
              {codigo, aProduto, hoje, aQuantidade, QString::fromUtf8("IMPLANTAÇÃO DE SALDO")});
    // Uses the same quantity as the entry just inserted, so record and balance agree only if the
    // caller commits or rolls back both together.
    AtualizaEstoque(aProduto, aQuantidade, 0, QStringLiteral("E"), QStringLiteral("R"), true);
    return codigo;
}

void TDMEstoque::InsereProdutoFabricado(int aProduto, const QString& aSituacao, double aQtd_A, double aQtd_F,
                                        const QString& aTransacao, int aFabrica, bool aSemCommit)
{
    TDados& d = dados();
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const int codigo = ChaveNova(d, QStringLiteral("ACERTA_ESTOQUE"));
    // QTD_F is bound before QTD_A, the reverse of the parameter order in the signature; keep
    // values and columns aligned when changing either.
    d.Executa(
        QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, FK_FABRICA) "
                       "VALUES (?, ?, ?, ?, CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), ?, ?)"),
        {codigo, aProduto, hoje, aSituacao, aQtd_F, aQtd_A, aTransacao, aFabrica});
    if (!aSemCommit) d.Commit();
}

void TDMEstoque::DevolveItensVenda(int aVenda)
{
    TDados& d = dados();
    // A local row type, since LinhaItem has no place for the serial and the batch.
    struct TLinha
    {
        int produto = 0, serial = 0, grade = 0, lote = 0;
        double qtd = 0;
    };
    // This name hides the helper function linhas for the rest of the method.
    std::vector<TLinha> linhas;
    {
        QSqlQuery q = d.Executa(QStringLiteral("SELECT ID_PRODUTO, QTD, ID_SERIAL, FK_GRADE, FK_LOTE FROM VENDAS_DETALHE "
                                               "WHERE FKVENDA = ? ORDER BY ITEM, CODIGO"),
                                {aVenda});
        // The braces fill TLinha in declaration order, not in column order: quantity is column 1
        // but the last member. A null serial, variant or batch becomes 0 and is skipped below.
        while (q.next())
            linhas.push_back({q.value(0).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                              Currency::fromVariant(q.value(1)).toDouble()});
    }
    for (const TLinha& l : linhas) {
        if (l.serial > 0)
            d.Executa(QStringLiteral("UPDATE PRODUTO_SERIAL SET DOC_SAIDA = NULL, SITUACAO = NULL, DATA_BAIXA = NULL "
                                     "WHERE CODIGO = ?"),
                      {l.serial});
        // A line's quantity can go back in several places, each with its own balance. For a kit
        // that is not manufactured, sold twice with 3 units of a component, the first call does
        // nothing and the second returns 6 units of that component.
        AtualizaEstoque(l.produto, l.qtd, 0, QStringLiteral("E"), QStringLiteral("R"), true);
        AtualizaComposicao(l.produto, l.qtd, 0, QStringLiteral("E"), QStringLiteral("R"), true);
        if (l.grade > 0) AtualizaGrade(l.produto, l.grade, l.qtd, QStringLiteral("E"), 0, true);
        if (l.lote > 0) AtualizaLote(l.produto, l.lote, l.qtd, QStringLiteral("E"), true);
    }
}
