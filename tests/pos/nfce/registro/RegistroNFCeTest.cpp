/*
 * Issues receipts from stored sales through TRegistroNFCe and checks the rows left in NFCE_MASTER,
 * NFCE_DETALHE and LOG_NFCE. A typical test inserts and commits a sale, reads it back as a TVenda
 * and passes it to CriarNFCeMaster; later steps claim the row for sending, store the outcome or
 * give the receipt a new number. The clock and the random code are injected, which makes dates and
 * codes predictable. Receipt rows are mostly read on the connection of dados, while the log and
 * questions of visibility go through a second one.
 */
#include "common/base/Ambiente.h"
#include "pos/nfce/registro/RegistroNFCe.h"

#include "common/db/FbCliente.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>

using namespace uDespachoRetornoNFCe;

namespace {

Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Passed to the claim as it stands and expected back in CHAVE. It is not computed from the
// receipts the tests issue.
const QString kChave = QStringLiteral("35260312345678000195650010000000011123456784");

// A shop in SP (normal regime) with one cash terminal of series 1 and products of every kind the
// record treats apart: ICMS with and without base reduction, imported origin, no IBPT row, a kit.
class NFCeRegistro : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Must equal the NOME of the VENDAS_TERMINAIS row inserted below, which holds this
        // terminal's series and first number.
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        // The reform is off but its two rates are already filled in, so a test can turn it on by
        // changing ATIVAR_REFORMA alone.
        exec(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT, ATIVAR_REFORMA, ALIQ_IBS, ALIQ_CBS, EXIBE_ESTOQUE_FISCAL) "
            "VALUES (1, 'LOJA', 'LOJA', 'SP', 3, FALSE, 0.1, 0.9, 'N')");
        // With TIPO_APLICATIVO 'N' the receipts come out as model 65; one test switches it to 'S'
        // to get model 59.
        exec(
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, AMBIENTE, TIPO_APLICATIVO) VALUES (1, 1, 0, 'N')");
        exec(
            "INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, NUMERACAO_INICIAL, USAR_NUMERO_INICIAL) VALUES ('CAIXA01', '1', '1', 'N')");
        // code, description, NCM, CSTICMS, ICMS rate, base reduction
        produto(1, "ARROZ", "10063021", "000", "18", "0");
        produto(2, "FEIJAO", "07133319", "020", "18", "10");
        // Rate 0 together with a reduction of 10 is the case where a reduced base exists without
        // any tax.
        produto(3, "OLEO", "15079011", "040", "0", "10");
        produto(4, "VINHO", "22042100", "200", "18", "0"); // imported (origin 2)
        // Its NCM is left out of the IBPT rows below, so its lines get no approximate taxes and an
        // alert.
        produto(5, "SEM IBPT", "99999999", "000", "18", "0");
        produto(6, "CESTA", "19059090", "000", "18", "0");
        exec("UPDATE PRODUTO SET COMPOSICAO = 'S', EXPLODIR_NF = 'S' WHERE CODIGO = 6");
        // The product charged as service fee. It stays idle until a test names it in
        // PRODUTO_TAXA_SERVICO.
        produto(9, "TAXA DE SERVICO", "", "090", "0", "0");
        // The imported rate is written with a comma and the others with a point; the tests expect
        // 15.20, so both forms must be read.
        for (const char* ncm : {"10063021", "07133319", "15079011", "22042100", "19059090"})
            exec("INSERT INTO IBPT (CODIGO, EX, TIPO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
                 "VALUES (?, '', '0', '13.45', '15,20', '18.00', '0')",
                 {QString::fromLatin1(ncm)});
        // Committed because the log, the record and the tests' second connections do not work
        // inside this transaction.
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        log = std::make_unique<TLogNFCe>(*dados);
        // The record is given a bare pointer to the log, so the log has to outlive it; TearDown
        // resets the two in that order.
        registro = std::make_unique<TRegistroNFCe>(*dados, log.get());
        // Reads agora on every call, so a test changes the date just by assigning the field.
        registro->Relogio = [this] { return agora; };
        // The code follows from the receipt's number, for example 10000001 for number 1, which
        // shows that the generator was called and with what.
        registro->GeradorCNF = [](int n) { return 10000000 + n; };
    }
    void TearDown() override
    {
        registro.reset();
        log.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }

    // Does not commit: statements stay open on dados until the test commits. The text is read as
    // UTF-8 because one test stores accented words.
    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
    void empresa(const char* coluna, const QVariant& v)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the value is
        // bound.
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(QLatin1String(coluna)), {v});
        dados->Commit();
    }
    // Rates not given as arguments are the same for all products: PIS 1.65 and COFINS 7.6. The
    // caller commits.
    void produto(int codigo, const char* descricao, const char* ncm, const char* cst, const char* icms,
                 const char* reducao)
    {
        exec(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, NCM, CSTICMS, CSTS, CSOSN, CFOP, UNIDADE, ALIQ_ICM, REDUCAO_BASE, "
            "ALIQ_PIS, ALIQ_COF, PR_VENDA) VALUES (?, ?, ?, ?, '01', '102', '5102', 'UN', ?, ?, 1.65, 7.6, 10)",
            {codigo, QString::fromLatin1(descricao), QString::fromLatin1(ncm), QString::fromLatin1(cst),
             C(icms).toVariant(), C(reducao).toVariant()});
    }
    // A sale of the given (product, value) items, one unit each.
    int venda(int codigo, std::vector<std::pair<int, const char*>> itens, const char* acrescimo = "0")
    {
        // The header's subtotal is summed from the items, so header and lines agree unless a test
        // changes one of them afterwards.
        Currency sub;
        for (auto& [p, v] : itens) sub += C(v);
        // The surcharge goes into the header and its total, with no discount and the whole amount
        // paid in cash.
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, SUBTOTAL, DESCONTO, "
            "ACRESCIMO, TOTAL, DINHEIRO, TROCO, CPF_NOTA, SITUACAO) VALUES (?, 1, 1, 1, 3, 1, ?, 0, ?, ?, ?, 0, "
            "'52998224725', 'X')",
            {codigo, sub.toVariant(), C(acrescimo).toVariant(), (sub + C(acrescimo)).toVariant(),
             (sub + C(acrescimo)).toVariant()});
        int n = 0;
        for (auto& [p, v] : itens) {
            ++n;
            exec(
                "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, "
                "TOTAL) VALUES (?, ?, ?, ?, 1, ?, ?, 0, 0, ?)",
                {codigo * 100 + n, codigo, n, p, C(v).toVariant(), C(v).toVariant(), C(v).toVariant()});
        }
        dados->Commit();
        // Returned so that a sale can be created and read in one expression, as in
        // lerVenda(venda(40, itens)).
        return codigo;
    }

    TVenda lerVenda(int codigo) { return TRepositorioVenda::Padrao().Ler(*dados, codigo); }

    // Reads on the connection of dados, so it also shows lines that are not committed yet. What
    // other connections see needs OutraConexao.
    std::vector<QSqlRecord> linhas(int recibo)
    {
        QSqlQuery q(dados->Conexao());
        // Makes the driver hand numbers over as text, so that money does not pass through a double
        // before it becomes Currency.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT * FROM NFCE_DETALHE WHERE FKVENDA = ? ORDER BY ITEM")));
        q.addBindValue(recibo);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        std::vector<QSqlRecord> r;
        while (q.next()) r.push_back(q.record());
        return r;
    }
    QSqlRecord mestre(int recibo)
    {
        QSqlQuery q(dados->Conexao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(q.prepare(QStringLiteral("SELECT * FROM NFCE_MASTER WHERE CODIGO = ?")));
        q.addBindValue(recibo);
        EXPECT_TRUE(q.exec() && q.next());
        return q.record();
    }
    // Read on a second connection, so just committed log rows appear, in the order of their keys.
    QStringList eventosLog(int recibo)
    {
        QStringList r;
        auto outro = OutraConexao();
        QSqlQuery q(outro->Conexao());
        q.prepare(QStringLiteral("SELECT EVENTO, MENSAGEM FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? ORDER BY CODIGO"));
        q.addBindValue(recibo);
        q.exec();
        while (q.next()) r << q.value(0).toString() + QStringLiteral(": ") + q.value(1).toString();
        return r;
    }
    // Gives "null" for a null column and "0.00" for a stored zero, so the two cannot be confused
    // in a comparison.
    static QString dinheiro(const QSqlRecord& r, const char* coluna)
    {
        return r.isNull(coluna) ? QStringLiteral("null") : Currency::fromVariant(r.value(coluna)).toString(2);
    }

    QDateTime agora{QDate(2026, 3, 10), QTime(10, 0)};
    // Declared before registro, so even without TearDown the members would be destroyed in the
    // right order: first the record, then the log it points to.
    std::unique_ptr<TLogNFCe> log;
    std::unique_ptr<TRegistroNFCe> registro;
};

} // namespace

// Issues a sale, changes it and issues it again. The receipt row must be reused with its number,
// code and status, while the lines and totals follow the changed sale.
TEST_F(NFCeRegistro, PrimeiraEmissaoEReemissaoGuardamChaveNumeroECodigo)
{
    venda(10, {{1, "100.00"}, {2, "50.00"}});
    const TReciboNFCe r = registro->CriarNFCeMaster(lerVenda(10));
    EXPECT_TRUE(r.Novo);
    EXPECT_EQ(r.Modelo, QStringLiteral("65"));
    EXPECT_EQ(r.Numero, 1);
    EXPECT_EQ(r.CNF, QStringLiteral("10000001"));
    EXPECT_EQ(r.Situacao, QStringLiteral("O"));
    EXPECT_EQ(linhas(r.Codigo).size(), 2u);
    EXPECT_EQ(dinheiro(mestre(r.Codigo), "TOTAL"), QStringLiteral("150.00"));

    // The sale changes; a second issue keeps key, number, random code and status, rebuilds lines.
    exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO) "
         "VALUES (1003, 10, 3, 3, 1, 20, 20, 0, 0)");
    exec("UPDATE VENDAS_MASTER SET SUBTOTAL = 170, TOTAL = 170 WHERE CODIGO = 10");
    // Sets a status other than the initial "O", which shows that the second issue keeps what it
    // finds and does not start over.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'R' WHERE CODIGO = ?", {r.Codigo});
    dados->Commit();
    // Would show up as CNF 99999999 if the second issue asked for a new code.
    registro->GeradorCNF = [](int) { return 99999999; };
    const TReciboNFCe r2 = registro->CriarNFCeMaster(lerVenda(10));
    EXPECT_FALSE(r2.Novo);
    EXPECT_EQ(r2.Codigo, r.Codigo);
    EXPECT_EQ(r2.Numero, 1);
    EXPECT_EQ(r2.CNF, QStringLiteral("10000001"));
    EXPECT_EQ(r2.Situacao, QStringLiteral("R"));
    const auto l = linhas(r.Codigo);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[2].value("ITEM").toInt(), 3);
    // The header follows the added line: 100 + 50 + 20.
    EXPECT_EQ(dinheiro(mestre(r.Codigo), "TOTAL"), QStringLiteral("170.00"));
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE FK_VENDA = 10")).toInt(), 1);

    // A second sale takes the next number of the counter.
    venda(11, {{1, "5.00"}});
    EXPECT_EQ(registro->CriarNFCeMaster(lerVenda(11)).Numero, 2);
}

// The new row and its number are committed at once on the record's own connection: a caller that
// rolls its work back loses the lines, never the row of a reserved number.
TEST_F(NFCeRegistro, NumeroReservadoSempreTemSuaLinha)
{
    venda(10, {{1, "100.00"}});
    QSqlDatabase db = dados->Conexao();
    // Opened before the issue, so the lines fall into the caller's transaction while the numbered
    // row is committed elsewhere.
    ASSERT_TRUE(db.transaction());
    const TReciboNFCe r = registro->CriarNFCeMaster(lerVenda(10));
    ASSERT_TRUE(db.rollback());

    auto outro = OutraConexao();
    QSqlQuery q(outro->Conexao());
    // The subselect counts the receipt's lines in the same read: the row is there with its number,
    // and the rollback has left it 0 lines.
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT NUMERO, SITUACAO, (SELECT COUNT(*) FROM NFCE_DETALHE D WHERE D.FKVENDA = M.CODIGO) "
                       "FROM NFCE_MASTER M WHERE FK_VENDA = 10")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), r.Numero);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("O"));
    EXPECT_EQ(q.value(2).toInt(), 0);
    // Issued again, the row is reused with its number.
    EXPECT_EQ(registro->CriarNFCeMaster(lerVenda(10)).Numero, r.Numero);
    EXPECT_EQ(linhas(r.Codigo).size(), 1u);
}

// ICMS by rate and reduction, PIS/COFINS on the value net of the ICMS rate, IBPT by origin, TOTAL.
TEST_F(NFCeRegistro, ImpostosDasLinhas)
{
    // One line of 100.00 per tax case, so each expected amount can be read as a percentage.
    venda(10, {{1, "100.00"}, {2, "100.00"}, {3, "100.00"}, {4, "100.00"}, {5, "100.00"}});
    const TReciboNFCe r = registro->CriarNFCeMaster(lerVenda(10));
    const auto l = linhas(r.Codigo);
    ASSERT_EQ(l.size(), 5u);
    struct Esperado
    {
        const char* baseIcms;
        const char* icms;
        const char* pis;
        const char* cofins;
        const char* fed;
        const char* imp;
        const char* est;
    };
    // PIS and COFINS use the value less the full ICMS rate, not less the reduced tax. In the
    // second row the ICMS is 16.20, yet the base is still 100 - 18 = 82, which gives 1.353, so
    // 1.35. The fourth row moves the federal share to the imported column.
    const Esperado e[] = {
        {"100.00", "18.00", "1.35", "6.23", "13.45", "0.00", "18.00"}, // 18 / 0
        {"90.00", "16.20", "1.35", "6.23", "13.45", "0.00", "18.00"},  // 18 / 10
        {"90.00", "0.00", "1.65", "7.60", "13.45", "0.00", "18.00"},   // 0 / 10: net value is the whole base
        {"100.00", "18.00", "1.35", "6.23", "0.00", "15.20", "18.00"}, // imported origin
        {"100.00", "18.00", "1.35", "6.23", "0.00", "0.00", "0.00"},   // no IBPT row
    };
    for (size_t i = 0; i < l.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(dinheiro(l[i], "BASE_ICMS"), QString::fromLatin1(e[i].baseIcms));
        EXPECT_EQ(dinheiro(l[i], "VALOR_ICMS"), QString::fromLatin1(e[i].icms));
        EXPECT_EQ(dinheiro(l[i], "VALOR_PIS_ICMS"), QString::fromLatin1(e[i].pis));
        EXPECT_EQ(dinheiro(l[i], "VALOR_COFINS_ICMS"), QString::fromLatin1(e[i].cofins));
        EXPECT_EQ(dinheiro(l[i], "TRIB_FED"), QString::fromLatin1(e[i].fed));
        EXPECT_EQ(dinheiro(l[i], "TRIB_IMP"), QString::fromLatin1(e[i].imp));
        EXPECT_EQ(dinheiro(l[i], "TRIB_EST"), QString::fromLatin1(e[i].est));
        EXPECT_EQ(dinheiro(l[i], "TOTAL"), QStringLiteral("100.00"));
        EXPECT_EQ(l[i].value("ITEM").toInt(), int(i + 1));
    }
    const QSqlRecord m = mestre(r.Codigo);
    // 100 + 90 + 90 + 100 + 100. The tax below it is 18 + 16.20 + 0 + 18 + 18 = 70.20.
    EXPECT_EQ(dinheiro(m, "BASEICMS"), QStringLiteral("480.00"));
    EXPECT_EQ(dinheiro(m, "TOTALICMS"), QStringLiteral("70.20"));
    EXPECT_EQ(dinheiro(m, "TRIB_IMP"), QStringLiteral("15.20"));
    EXPECT_EQ(dinheiro(m, "TOTAL"), QStringLiteral("500.00"));

    // No NCM prediction at the counter: an alert, the product's NCM untouched.
    const QStringList ev = eventosLog(r.Codigo);
    // Five lines, one alert: only product 5 has an NCM without an IBPT row.
    ASSERT_EQ(ev.size(), 1);
    EXPECT_TRUE(ev[0].startsWith(QStringLiteral("ALERTA: NCM \"99999999\" do produto 5"))) << ev[0].toStdString();
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT NCM FROM PRODUTO WHERE CODIGO = 5")).toString(),
              QStringLiteral("99999999"));
}

// The lines' products are read together, in groups: a sale of more products than one group
// holds gets every line with its own product's taxes, and an NCM with several IBPT rows takes the
// first by EX (no EX first).
TEST_F(NFCeRegistro, LinhasDeMuitosProdutosLidosEmGrupos)
{
    // Inserted before the row without EX and with rates of 99, so taking the first row in order of
    // insertion would give clearly wrong taxes.
    exec("INSERT INTO IBPT (CODIGO, EX, TIPO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
         "VALUES ('55555555', '01', '0', '99.00', '0', '99.00', '0')");
    exec("INSERT INTO IBPT (CODIGO, EX, TIPO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
         "VALUES ('55555555', NULL, '0', '10.00', '0', '5.00', '0')");
    constexpr int kProdutos = 230;
    std::vector<std::pair<int, const char*>> itens;
    for (int i = 0; i < kProdutos; ++i) {
        const int codigo = 1000 + i;
        // Every third product without an IBPT row, the rest on the NCM with two rows.
        produto(codigo, "ITEM", i % 3 == 0 ? "11111111" : "55555555", "000", i % 2 ? "18" : "12", "0");
        // Each product appears once at 10.00, so 18 % and 12 % give 1.80 and 1.20, and IBPT rates
        // of 10 and 5 give 1.00 and 0.50.
        itens.emplace_back(codigo, "10.00");
    }
    dados->Commit();
    const TReciboNFCe r = registro->CriarNFCeMaster(lerVenda(venda(40, itens)));
    const auto l = linhas(r.Codigo);
    ASSERT_EQ(l.size(), size_t(kProdutos));
    // A set drops duplicates, so its final size equals the line count only if every line has a key
    // of its own.
    std::set<int> chaves;
    for (int i = 0; i < kProdutos; ++i) {
        SCOPED_TRACE(i + 1);
        // The rate alternates every two products and the NCM every three, so taxes attached to a
        // neighbour's line would show here.
        EXPECT_EQ(l[size_t(i)].value("ID_PRODUTO").toInt(), 1000 + i);
        EXPECT_EQ(dinheiro(l[size_t(i)], "VALOR_ICMS"), i % 2 ? QStringLiteral("1.80") : QStringLiteral("1.20"));
        EXPECT_EQ(dinheiro(l[size_t(i)], "TRIB_FED"), i % 3 == 0 ? QStringLiteral("0.00") : QStringLiteral("1.00"));
        EXPECT_EQ(dinheiro(l[size_t(i)], "TRIB_EST"), i % 3 == 0 ? QStringLiteral("0.00") : QStringLiteral("0.50"));
        chaves.insert(l[size_t(i)].value("CODIGO").toInt());
    }
    EXPECT_EQ(chaves.size(), size_t(kProdutos));
    // Items 0, 3, 6 up to 228 have no IBPT row: (230 + 2) / 3 = 77 alerts, one per product.
    EXPECT_EQ(eventosLog(r.Codigo).filter(QStringLiteral("sem linha na tabela IBPT")).size(), (kProdutos + 2) / 3);
}

TEST_F(NFCeRegistro, SimplesNacionalSemICMSMasComBaseLiquidaDePISCOFINS)
{
    // CRT 1 puts the company in the simple regime.
    empresa("CRT", 1);
    venda(10, {{2, "100.00"}});
    const TReciboNFCe r = registro->CriarNFCeMaster(lerVenda(10));
    const auto l = linhas(r.Codigo);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(dinheiro(l[0], "ALIQ_ICMS"), QStringLiteral("0.00"));
    EXPECT_EQ(dinheiro(l[0], "BASE_ICMS"), QStringLiteral("0.00"));
    EXPECT_EQ(dinheiro(l[0], "VALOR_ICMS"), QStringLiteral("0.00"));
    EXPECT_TRUE(l[0].isNull("P_REDUCAO_ICMS"));
    // The line carries no ICMS, yet the product's 18 % rate is still deducted here: 100 - 18 =
    // 82.00.
    EXPECT_EQ(dinheiro(l[0], "BASE_PIS_ICMS"), QStringLiteral("82.00"));
    EXPECT_EQ(dinheiro(mestre(r.Codigo), "TOTALICMS"), QStringLiteral("0.00"));
}

// IBS and CBS only with the reform switched on, and then from April 2026 in production or at any
// date in homologation.
TEST_F(NFCeRegistro, PortaDaReforma)
{
    struct Caso
    {
        const char* nome;
        bool ativar;
        int ambiente;
        QDate dia;
        bool aplica;
    };
    const Caso casos[] = {
        {"producao antes de abril", true, 0, QDate(2026, 3, 31), false},
        {"producao em abril", true, 0, QDate(2026, 4, 1), true},
        {"homologacao antes", true, 1, QDate(2026, 1, 5), true},
        {"reforma desligada", false, 1, QDate(2026, 5, 1), false},
    };
    // Each case gets a sale of its own; reissuing one sale would reuse the receipt row of the case
    // before.
    int codigo = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        empresa("ATIVAR_REFORMA", c.ativar);
        dados->Executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET AMBIENTE = ?"), {c.ambiente});
        dados->Commit();
        // The record's clock reads this field, so the date set here decides whether the reform
        // applies.
        agora = QDateTime(c.dia, QTime(9, 0));
        venda(codigo, {{1, "100.00"}});
        const auto l = linhas(registro->CriarNFCeMaster(lerVenda(codigo)).Codigo);
        ++codigo;
        ASSERT_EQ(l.size(), 1u);
        if (c.aplica) {
            // base = 100 - 18 (ICMS) - 1.35 (PIS) - 6.23 (COFINS)
            EXPECT_EQ(dinheiro(l[0], "BASE_IBS_CBS"), QStringLiteral("74.42"));
            EXPECT_EQ(l[0].value("CCLASS_TRIB").toString(), QStringLiteral("000001"));
            EXPECT_EQ(Currency::fromVariant(l[0].value("ALIQ_IBS_UF")).toString(4), QStringLiteral("0.1000"));
            // 0.1 % of 74.42 is 0.07442, so 0.07; CBS at 0.9 % is 0.66978, so 0.67.
            EXPECT_EQ(dinheiro(l[0], "VALOR_IBS_UF"), QStringLiteral("0.07"));
            EXPECT_EQ(dinheiro(l[0], "VALOR_CBS"), QStringLiteral("0.67"));
        } else {
            // With the reform off the base and the class are null, while the two values are stored
            // as 0 and not as null.
            EXPECT_TRUE(l[0].isNull("BASE_IBS_CBS"));
            EXPECT_TRUE(l[0].isNull("CCLASS_TRIB"));
            EXPECT_EQ(dinheiro(l[0], "VALOR_IBS_UF"), QStringLiteral("0.00"));
            EXPECT_EQ(dinheiro(l[0], "VALOR_CBS"), QStringLiteral("0.00"));
        }
    }
}

TEST_F(NFCeRegistro, KitViraUmaLinhaPorComponente)
{
    venda(10, {{6, "30.00"}, {1, "10.00"}});
    // 1001 is the key the helper gave to the kit's line: sale 10, item 1.
    exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (1, 1001, 1, 1)");
    exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (2, 1001, 2, 1)");
    exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (3, 1001, 3, 1)");
    dados->Commit();
    const auto l = linhas(registro->CriarNFCeMaster(lerVenda(10)).Codigo);
    ASSERT_EQ(l.size(), 4u);
    // The kit's three components come first, then the plain item. Numbering runs on across them,
    // so the item that was number 2 in the sale becomes 4.
    const int produtos[] = {1, 2, 3, 1};
    Currency soma;
    for (size_t i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].value("ITEM").toInt(), int(i + 1));
        EXPECT_EQ(l[i].value("ID_PRODUTO").toInt(), produtos[i]);
        soma += Currency::fromVariant(l[i].value("VALOR_ITEM"));
    }
    // The kit's 30.00 is spread over its components without losing a cent: 30 + 10 = 40.00.
    EXPECT_EQ(soma.toString(2), QStringLiteral("40.00"));
}

// The service fee as a line of its own (CFOP 5949 of the state's rule) only with the reform off;
// with it on the surcharge stays spread and a warning is logged.
TEST_F(NFCeRegistro, TaxaDeServicoEmLinhaPropria)
{
    empresa("ACRESCIMO_TAXA_SERVICO", QStringLiteral("S"));
    empresa("PRODUTO_TAXA_SERVICO", 9);
    venda(10, {{1, "50.00"}}, "5.00");
    // The helper puts the surcharge in the header alone; here the line gets its share, which the
    // record must then move to the fee's line.
    exec("UPDATE VENDAS_DETALHE SET ACRESCIMO = 5 WHERE FKVENDA = 10");
    dados->Commit();
    const TReciboNFCe r = registro->CriarNFCeMaster(lerVenda(10));
    auto l = linhas(r.Codigo);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(dinheiro(l[0], "OUTROS"), QStringLiteral("0.00"));
    EXPECT_EQ(l[1].value("CFOP").toString(), QStringLiteral("5949"));
    EXPECT_EQ(l[1].value("CST").toString(), QStringLiteral("40"));
    EXPECT_EQ(l[1].value("CSOSN").toString(), QStringLiteral("900"));
    EXPECT_EQ(l[1].value("NCM").toString(), QStringLiteral("00"));
    EXPECT_EQ(dinheiro(l[1], "VALOR_ITEM"), QStringLiteral("5.00"));
    QSqlRecord m = mestre(r.Codigo);
    EXPECT_EQ(dinheiro(m, "OUTROS"), QStringLiteral("0.00"));
    EXPECT_EQ(dinheiro(m, "TOTAL"), QStringLiteral("55.00"));

    empresa("ATIVAR_REFORMA", true);
    // The same sale issued again replaces the two lines with one, and the surcharge returns to
    // OUTROS with the total unchanged.
    l = linhas(registro->CriarNFCeMaster(lerVenda(10)).Codigo);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(dinheiro(l[0], "OUTROS"), QStringLiteral("5.00"));
    EXPECT_EQ(dinheiro(l[0], "TOTAL"), QStringLiteral("55.00"));
    m = mestre(r.Codigo);
    EXPECT_EQ(dinheiro(m, "OUTROS"), QStringLiteral("5.00"));
    EXPECT_EQ(dinheiro(m, "TOTAL"), QStringLiteral("55.00"));

    // The fee product gone: the operator's message, nothing half written for good.
    empresa("ATIVAR_REFORMA", false);
    exec("DELETE FROM PRODUTO WHERE CODIGO = 9");
    dados->Commit();
    try {
        // The fee is due again because the reform is off, but product 9 no longer exists, so the
        // issue must stop with a message that names it.
        registro->CriarNFCeMaster(lerVenda(10));
        FAIL() << "sem erro";
    } catch (const ERegistroNFCe& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O produto 9, configurado como Taxa de Servico")));
    }
    // The failed issue leaves the receipt with one line, the count of the issue before it.
    EXPECT_EQ(linhas(r.Codigo).size(), 1u);
}

TEST_F(NFCeRegistro, ProdutoQueNaoExisteMais)
{
    // An older database, whose sale kept a line of a product removed before the foreign key existed.
    testsupport::SemChaveEstrangeira(*dados, "VENDAS_DETALHE", "FK_VENDAS_DETALHE_PRODUTO");
    // Product 77 has no PRODUTO row; the insert works only because the foreign key was removed
    // just above.
    venda(10, {{1, "10.00"}, {77, "3.00"}});
    try {
        registro->CriarNFCeMaster(lerVenda(10));
        FAIL() << "sem erro";
    } catch (const ERegistroNFCe& e) {
        // The quotes are empty because the sale's line has no stored description to show.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Produto codigo 77 (\"\") nao esta mais cadastrado. Edite ou exclua o item antes "
                                 "de emitir a NFC-e."));
    }
}

// The one claim: a row tried within the minute, held by another program or no longer pending is
// not sent; the database's clock decides.
// Receipts issued one after another, each through a record of its own, share the record's own
// attachment: it stays with the program's connection. The document stored by a claim is committed
// at once, also when the caller has a transaction open on the program's connection.
TEST_F(NFCeRegistro, RecibosSeguidosNumSoAnexoProprio)
{
    auto outro = OutraConexao();
    // Lists the attachments other than this one. Firebird keeps its monitoring tables fixed within
    // a transaction, so the commits around the query are needed to get fresh contents each time.
    auto anexos = [&] {
        outro->Commit();
        std::set<qint64> r;
        QSqlQuery q = outro->Executa(QStringLiteral("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE "
                                                    "MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        while (q.next()) r.insert(q.value(0).toLongLong());
        outro->Commit();
        return r;
    };
    std::set<qint64> depoisDoPrimeiro;
    // The first receipt may open the record's own attachment, so the set is taken after it. The
    // three that follow must neither add nor replace one.
    for (int v = 60; v < 64; ++v) {
        SCOPED_TRACE(v);
        venda(v, {{1, "10.00"}});
        // Destroyed at the end of each round, which shows that the attachment does not end with
        // the record that used it.
        TRegistroNFCe r(*dados, log.get());
        r.Relogio = [this] { return agora; };
        const int codigo = r.CriarNFCeMaster(lerVenda(v)).Codigo;
        ASSERT_GT(codigo, 0);
        if (v == 60)
            depoisDoPrimeiro = anexos();
        else
            EXPECT_EQ(anexos(), depoisDoPrimeiro);
    }

    const int codigo = registro->CriarNFCeMaster(lerVenda(venda(64, {{1, "10.00"}}))).Codigo;
    // The claim runs inside an open transaction that is then rolled back, yet the document must
    // still be found by the other connection.
    dados->Conexao().transaction();
    EXPECT_TRUE(registro->ReivindicarEnvio(codigo, kChave, QStringLiteral("<NFe/>")));
    dados->Conexao().rollback();
    EXPECT_EQ(outro->Valor(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo}).toString(),
              QStringLiteral("<NFe/>"));
}

TEST_F(NFCeRegistro, ReivindicacaoDeUmMinuto)
{
    venda(10, {{1, "10.00"}});
    const int codigo = registro->CriarNFCeMaster(lerVenda(10)).Codigo;

    auto outro = OutraConexao();
    // Plays a second program, on its own connection and without a log.
    TRegistroNFCe outroRegistro(*outro);
    EXPECT_TRUE(registro->ReivindicarEnvio(codigo, kChave, QStringLiteral("<NFe/>")));
    // Refused because the claim just above stamped ULTIMA_TENTATIVA moments ago.
    EXPECT_FALSE(outroRegistro.ReivindicarEnvio(codigo, QString(), QString()));
    QSqlRecord m = mestre(codigo);
    EXPECT_EQ(m.value("CHAVE").toString(), kChave);
    EXPECT_EQ(m.value("XML").toString(), QStringLiteral("<NFe/>"));
    EXPECT_FALSE(m.isNull("ULTIMA_TENTATIVA"));

    // Tried more than a minute ago: claimable again.
    exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-2 MINUTE TO CURRENT_TIMESTAMP) WHERE CODIGO = ?",
         {codigo});
    dados->Commit();
    // Held by another program's open transaction: refused at once, not waited for.
    {
        FbConexao c;
        c.Abrir(FbParametros::De(outro->Conexao()));
        FbTransacao t(c, FbTransacao::Opcoes{false, false, 0});
        t.Iniciar();
        // The update is left uncommitted, so it holds the row's lock until the rollback below.
        t.Executar(QStringLiteral("UPDATE NFCE_MASTER SET ULTIMO_CSTAT = 0 WHERE CODIGO = ?"),
                   {QString::number(codigo)});
        // Everything runs in one thread, so a claim that waited for the lock would hang here. The
        // refusal must also leave the old attempt time alone, as the next claim has to succeed.
        EXPECT_FALSE(registro->ReivindicarEnvio(codigo, kChave, QString()));
        t.Rollback();
    }
    // The service's form: inside its own no-wait transaction.
    {
        FbConexao c;
        c.Abrir(FbParametros::De(outro->Conexao()));
        FbTransacao t(c, FbTransacao::Opcoes{false, false, 0});
        t.Iniciar();
        // This form is static and takes neither key nor document, so the stored ones must survive,
        // as the check of CHAVE after this block shows.
        EXPECT_TRUE(TRegistroNFCe::ReivindicarEnvio(c, t, codigo));
        t.Commit();
        // A second transaction is needed because the first one ended with its commit. It finds an
        // attempt made moments ago and is refused.
        FbTransacao t2(c, FbTransacao::Opcoes{false, false, 0});
        t2.Iniciar();
        EXPECT_FALSE(TRegistroNFCe::ReivindicarEnvio(c, t2, codigo));
        t2.Commit();
    }
    EXPECT_EQ(mestre(codigo).value("CHAVE").toString(), kChave);

    // A final row is never claimed.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'T', ULTIMA_TENTATIVA = NULL WHERE CODIGO = ?", {codigo});
    dados->Commit();
    // ULTIMA_TENTATIVA was cleared along with the status change, so the status alone is the reason
    // for this refusal.
    EXPECT_FALSE(registro->ReivindicarEnvio(codigo, kChave, QString()));
}

// The outcome is written inside the caller's transaction: nothing is visible before its commit.
TEST_F(NFCeRegistro, DesfechoGravadoComOFechamentoDoChamador)
{
    // Takes one receipt through three outcomes, resetting the status by hand in between. Fields
    // that are not reset, such as the attempt counter and the XML, carry over from one stage to
    // the next.
    venda(10, {{1, "10.00"}});
    const int codigo = registro->CriarNFCeMaster(lerVenda(10)).Codigo;
    ASSERT_TRUE(registro->ReivindicarEnvio(codigo, kChave, QStringLiteral("<NFe/>")));

    TRetornoEnvioNFCe envio;
    envio.Excecao = true;
    envio.cStatEnvio = 539;
    const QString outraChave = QStringLiteral("35260312345678000195650010000000011999999991");
    // The rejection names a key other than the receipt's own; the text is stored, but CHAVE must
    // keep kChave.
    envio.xMotivoEnvio =
        QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe:%1]").arg(outraChave);
    TGravacaoDesfechoNFCe g;
    g.Codigo = codigo;
    g.Venda = 10;
    g.Chave = kChave;
    // The send was refused as a duplicate under another key, and the consultation does not know
    // this receipt's key (217). Together they lead to status "D".
    g.Desfecho = DespacharConsultaDuplicidade(envio, {true, 217, QStringLiteral("NF-e nao consta"), QString()});

    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    // Neither commits nor starts a transaction; the caller must have one open and close it.
    TRegistroNFCe::GravarDesfecho(db, g, agora);
    {
        auto outro = OutraConexao();
        EXPECT_EQ(
            outro->Valor(QStringLiteral("SELECT SITUACAO FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo}).toString(),
            QStringLiteral("O"));
    }
    ASSERT_TRUE(db.commit());
    QSqlRecord m = mestre(codigo);
    EXPECT_EQ(m.value("SITUACAO").toString(), QStringLiteral("D"));
    EXPECT_EQ(m.value("FLAG").toString(), QStringLiteral("N"));
    EXPECT_EQ(m.value("ABERTO").toString(), QStringLiteral("N"));
    EXPECT_EQ(m.value("CHAVE").toString(), kChave);
    // The status of the send is kept, not the 217 of the consultation.
    EXPECT_EQ(m.value("ULTIMO_CSTAT").toInt(), 539);
    EXPECT_TRUE(m.value("ULTIMO_XMOTIVO").toString().contains(outraChave));
    EXPECT_EQ(m.value("TENTATIVAS_TRANSMISSAO").toInt(), 1);

    // An authorisation found by the consultation: key, protocol and the authorised XML.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'R', FLAG = NULL, ABERTO = NULL WHERE CODIGO = ?", {codigo});
    dados->Commit();
    envio.cStatEnvio = 204;
    // Here the consultation finds the receipt authorised, so its status 100 and its protocol are
    // stored in place of the 204 from the send.
    g.Desfecho = DespacharConsultaDuplicidade(
        envio, {true, 100, QStringLiteral("Autorizado"), QStringLiteral("135260000000042"), true});
    g.Xml = QStringLiteral("<nfeProc/>");
    TRegistroNFCe::GravarDesfecho(db, g, agora);
    dados->Commit();
    m = mestre(codigo);
    EXPECT_EQ(m.value("SITUACAO").toString(), QStringLiteral("T"));
    EXPECT_EQ(m.value("PROTOCOLO").toString(), QStringLiteral("135260000000042"));
    EXPECT_EQ(m.value("XML").toString(), QStringLiteral("<nfeProc/>"));
    EXPECT_EQ(m.value("ULTIMO_CSTAT").toInt(), 100);
    // Taken from the agora passed in, which the fixture sets to 10:00.
    EXPECT_EQ(m.value("HORA_EMISSAO").toTime(), QTime(10, 0));
    // The reset above did not touch the counter, so this second outcome makes it 2.
    EXPECT_EQ(m.value("TENTATIVAS_TRANSMISSAO").toInt(), 2);

    // A rejection: "R", left open for the queue, the reason in plain language.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'O', FLAG = NULL, ABERTO = NULL WHERE CODIGO = ?", {codigo});
    dados->Commit();
    TRetornoEnvioNFCe rejeicao;
    rejeicao.Excecao = true;
    rejeicao.cStatEnvio = 778;
    rejeicao.xMotivoEnvio = QStringLiteral("Rejeicao: Informado NCM inexistente");
    g.Desfecho = DespacharEnvio(rejeicao);
    // An empty document must not erase the stored one; the XML check at the end of this stage
    // relies on it.
    g.Xml.clear();
    TRegistroNFCe::GravarDesfecho(db, g, agora);
    dados->Commit();
    m = mestre(codigo);
    EXPECT_EQ(m.value("SITUACAO").toString(), QStringLiteral("R"));
    // ABERTO was set to null before and stays so; the final outcome "D" above had written "N" into
    // it.
    EXPECT_TRUE(m.isNull("ABERTO"));
    EXPECT_EQ(m.value("ULTIMO_CSTAT").toInt(), 778);
    // The stored text is the one MotivoPadrao builds from the outcome, so both must come from the
    // same rule.
    EXPECT_EQ(m.value("ULTIMO_XMOTIVO").toString(), TRegistroNFCe::MotivoPadrao(g.Desfecho));
    EXPECT_FALSE(m.value("ULTIMO_XMOTIVO").toString().isEmpty());
    EXPECT_EQ(m.value("XML").toString(), QStringLiteral("<nfeProc/>"));

    // The service's form never overwrites an outcome another program stored meanwhile.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'T' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    // With the last argument true the row is written only while it is still pending. On a row
    // already at "T" the call changes nothing and returns false.
    EXPECT_FALSE(TRegistroNFCe::GravarDesfecho(db, g, agora, true));
    dados->Commit();
    EXPECT_EQ(mestre(codigo).value("SITUACAO").toString(), QStringLiteral("T"));
    g.Codigo = 999;
    // A receipt that does not exist is an error, unlike one that is already settled, which just
    // gives false.
    EXPECT_THROW(TRegistroNFCe::GravarDesfecho(db, g, agora, true), ERegistroNFCe);
    dados->Rollback();
}

// After a send without answer the number is abandoned: a new one from the counter, the old named
// in an alert, never one number under two keys.
TEST_F(NFCeRegistro, NumeroAbandonadoAposEnvioSemResposta)
{
    venda(10, {{1, "10.00"}});
    const TReciboNFCe r = registro->CriarNFCeMaster(lerVenda(10));
    ASSERT_TRUE(registro->ReivindicarEnvio(r.Codigo, kChave, QStringLiteral("<NFe/>")));

    TRetornoEnvioNFCe envio;
    envio.Excecao = true;
    // No status code is set, only an error text; that is what makes DespacharEnvio report a
    // communication failure.
    envio.TextoErro = QStringLiteral("Connection Time Out");
    TGravacaoDesfechoNFCe g;
    g.Codigo = r.Codigo;
    g.Desfecho = DespacharEnvio(envio);
    // Fatal on purpose: the steps below only make sense after this outcome.
    ASSERT_EQ(g.Desfecho.Acao, TAcaoNFCe::FalhaComunicacao);
    TRegistroNFCe::GravarDesfecho(dados->Conexao(), g, agora);
    dados->Commit();

    registro->GeradorCNF = [](int) { return 55555555; };
    // Works on the same receipt row: its number goes from 1 to 2, it gets a new code, its key is
    // emptied and its status is "O", ready to be issued afresh.
    const TReciboNFCe novo = registro->RenumerarAposFalha(r.Codigo, g.Desfecho.xMotivo);
    EXPECT_EQ(novo.Codigo, r.Codigo);
    EXPECT_EQ(novo.Numero, r.Numero + 1);
    EXPECT_EQ(novo.CNF, QStringLiteral("55555555"));
    EXPECT_TRUE(novo.Chave.isEmpty());
    EXPECT_EQ(novo.Situacao, QStringLiteral("O"));
    const QStringList ev = eventosLog(r.Codigo);
    ASSERT_EQ(ev.size(), 1);
    // The alert is the place where the abandoned number and its key can still be found, since the
    // row now carries the new ones.
    EXPECT_TRUE(ev[0].contains(QStringLiteral("Numero %1 da serie 1 (chave %2) abandonado").arg(r.Numero).arg(kChave)))
        << ev[0].toStdString();

    const QString novaChave = QStringLiteral("35260312345678000195650010000000029555555550");
    // Stores the contingency document under the new key. The row stays at "O", because it still
    // has to be sent, and its last status becomes 0.
    TRegistroNFCe::GravarContingencia(dados->Conexao(), r.Codigo, novaChave, QStringLiteral("<NFe tpEmis=9/>"),
                                      QStringLiteral("Sem resposta da SEFAZ"),
                                      QStringLiteral("SEFAZ sem resposta no envio"));
    dados->Commit();
    const QSqlRecord m = mestre(r.Codigo);
    EXPECT_EQ(m.value("CHAVE").toString(), novaChave);
    EXPECT_EQ(m.value("FLAG_CONTINGENCIA").toString().trimmed(), QStringLiteral("S"));
    EXPECT_FALSE(m.isNull("DH_CONTINGENCIA"));
    EXPECT_EQ(m.value("SITUACAO").toString(), QStringLiteral("O"));
    EXPECT_EQ(m.value("ULTIMO_CSTAT").toInt(), 0);
    // The row was renumbered in place, so no receipt is left with the old number.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE NUMERO = ?"), {r.Numero}).toInt(), 0);
}

TEST_F(NFCeRegistro, NumeracaoInicialUmaVezEModelo59)
{
    // Starts the terminal at 120 instead of 1 through the one-time flag.
    exec("UPDATE VENDAS_TERMINAIS SET USAR_NUMERO_INICIAL = 'S', NUMERACAO_INICIAL = '120' WHERE NOME = 'CAIXA01'");
    dados->Commit();
    venda(10, {{1, "1.00"}});
    venda(11, {{1, "1.00"}});
    EXPECT_EQ(registro->CriarNFCeMaster(lerVenda(10)).Numero, 120);
    // The flag is cleared by the first issue; left at 'S' it would give 120 again to the next
    // sale.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT USAR_NUMERO_INICIAL FROM VENDAS_TERMINAIS")).toString().trimmed(),
              QStringLiteral("N"));
    EXPECT_EQ(registro->CriarNFCeMaster(lerVenda(11)).Numero, 121);

    // A CF-e takes the greatest number of the series plus one, never from the fiscal counter.
    exec("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'S'");
    dados->Commit();
    venda(12, {{1, "1.00"}});
    const TReciboNFCe cfe = registro->CriarNFCeMaster(lerVenda(12));
    EXPECT_EQ(cfe.Modelo, QStringLiteral("59"));
    // The greatest number in the series is 121, taken by a model 65 receipt, so models share the
    // sequence here: 121 + 1.
    EXPECT_EQ(cfe.Numero, 122);
}

// Two terminals issuing at the same time: every sale gets its own row, number and lines.
TEST_F(NFCeRegistro, DoisTerminaisAoMesmoTempo)
{
    constexpr int kVendas = 8;
    // Sales 100 to 115, created beforehand so that the threads compete only while issuing.
    for (int i = 0; i < 2 * kVendas; ++i) venda(100 + i, {{1, "10.00"}, {2, "5.00"}});
    std::atomic<int> erros{0};
    // Each thread opens its own connection and record, since Qt connections must not be shared
    // between threads. Steps of two give one thread the even sales and the other the odd ones.
    auto terminal = [&](int primeira) {
        try {
            auto d = OutraConexao();
            TRegistroNFCe r(*d);
            r.Relogio = [] { return QDateTime(QDate(2026, 3, 10), QTime(10, 0)); };
            for (int i = 0; i < kVendas; ++i) r.CriarNFCeMaster(TRepositorioVenda::Padrao().Ler(*d, primeira + 2 * i));
        } catch (const std::exception& e) {
            ++erros;
            ADD_FAILURE() << e.what();
        }
    };
    std::thread a(terminal, 100), b(terminal, 101);
    a.join();
    b.join();
    EXPECT_EQ(erros.load(), 0);
    QSqlQuery q(dados->Conexao());
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NUMERO), MIN(NUMERO), MAX(NUMERO), "
                              "(SELECT COUNT(*) FROM NFCE_DETALHE), (SELECT COUNT(DISTINCT FKVENDA) FROM NFCE_DETALHE) "
                              "FROM NFCE_MASTER")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2 * kVendas);
    // 16 receipts with 16 distinct numbers between 1 and 16 leave neither a duplicate nor a gap.
    // Two lines for each sale make 32.
    EXPECT_EQ(q.value(1).toInt(), 2 * kVendas);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 2 * kVendas);
    EXPECT_EQ(q.value(4).toInt(), 4 * kVendas);
    EXPECT_EQ(q.value(5).toInt(), 2 * kVendas);
}

// Every column of the receipt row and of its lines, and the log rows, for sales of every kind the
// record treats apart, compared with the text kept in goldens/ (FISC_GRAVAR_GOLDENS=1 writes it).
TEST_F(NFCeRegistro, LinhasEMestreIguaisAoGuardado)
{
    // Writes a receipt as text, one "column=value" per line: the header, then each line after a
    // "--", then the log. Column names and order come from the query, so a column added to the
    // table also changes the text.
    auto dump = [&](int recibo) {
        QStringList r;
        auto coluna = [](const QSqlRecord& rec, int i) {
            // Nulls are spelled out, because toString() would make them look like empty texts.
            return rec.fieldName(i) + QLatin1Char('=') +
                   (rec.isNull(i) ? QStringLiteral("null") : rec.value(i).toString());
        };
        const QSqlRecord m = mestre(recibo);
        for (int i = 0; i < m.count(); ++i) r << coluna(m, i);
        for (const QSqlRecord& l : linhas(recibo)) {
            r << QStringLiteral("--");
            for (int i = 0; i < l.count(); ++i) r << coluna(l, i);
        }
        r << eventosLog(recibo);
        return r.join(QLatin1Char('\n'));
    };
    QStringList saida;

    // Reform off: ICMS variants, imported origin, no IBPT row, a kit, a variant and a batch, discount,
    // surcharge, the sale's observations and document, a seller and a cash register.
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR) VALUES (31, 2, 'G', 'AZUL')");
    exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, NUMERO_LOTE, QTD) VALUES (41, 3, 'L1', 10)");
    exec("UPDATE PRODUTO SET COMPOSICAO = 'S', EXPLODIR_NF = 'S' WHERE CODIGO = 6");
    venda(10, {{1, "100.00"}, {2, "50.00"}, {3, "33.33"}, {4, "20.00"}, {5, "7.77"}, {6, "45.00"}});
    exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (1, 1006, 1, 2)");
    exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (2, 1006, 3, 1)");
    // 2.5 units at 20 still give the 50.00 the line already has, so a broken quantity is tested
    // without changing the value.
    exec(
        "UPDATE VENDAS_DETALHE SET FK_GRADE = 31, QTD = 2.5, PRECO = 20, VDESCONTO = 1.25, ACRESCIMO = 0.75 WHERE CODIGO = 1002");
    exec("UPDATE VENDAS_DETALHE SET FK_LOTE = 41, VDESCONTO = 0.33, ACRESCIMO = 0.10 WHERE CODIGO = 1003");
    exec("UPDATE VENDAS_DETALHE SET VDESCONTO = 4.50, ACRESCIMO = 0.90 WHERE CODIGO = 1006");
    // The header's discount and surcharge are the sums of the lines': 1.25 + 0.33 + 4.50 = 6.08
    // and 0.75 + 0.10 + 0.90 = 1.75.
    exec(
        "UPDATE VENDAS_MASTER SET DESCONTO = 6.08, ACRESCIMO = 1.75, TOTAL = 249.77, DINHEIRO = 260, TROCO = 10.23, "
        "OBSERVACOES = 'Entregar após as 18h', TIPO_DESCONTO = 'VALOR', FK_CAIXA = NULL, FK_VENDEDOR = 2 WHERE CODIGO = 10");
    dados->Commit();
    saida << QStringLiteral("== reforma desligada") << dump(registro->CriarNFCeMaster(lerVenda(10)).Codigo);

    // Reform on, a simple-regime company, no document and no observations.
    empresa("ATIVAR_REFORMA", true);
    empresa("CRT", 1);
    exec("UPDATE VENDAS_PARAMETROS SET AMBIENTE = 1");
    venda(11, {{1, "19.90"}, {2, "0.10"}, {4, "80.00"}});
    // Covers the ways a field can be missing: null document and customer, empty observations, and
    // user 0, which is no valid key.
    exec(
        "UPDATE VENDAS_MASTER SET CPF_NOTA = NULL, OBSERVACOES = '', ID_CLIENTE = NULL, FK_USUARIO = 0 WHERE CODIGO = 11");
    dados->Commit();
    saida << QStringLiteral("== reforma ligada, simples") << dump(registro->CriarNFCeMaster(lerVenda(11)).Codigo);

    // The service fee on a line of its own, the fiscal stock shown apart with a stand-in product.
    empresa("ATIVAR_REFORMA", false);
    empresa("CRT", 3);
    // Brings back the settings changed for the second part, so that the third starts again from
    // the normal regime with the reform off.
    exec("UPDATE VENDAS_PARAMETROS SET AMBIENTE = 0");
    empresa("ACRESCIMO_TAXA_SERVICO", QStringLiteral("S"));
    empresa("PRODUTO_TAXA_SERVICO", 9);
    empresa("EXIBE_ESTOQUE_FISCAL", QStringLiteral("S"));
    venda(12, {{1, "60.00"}, {2, "40.00"}}, "10.00");
    exec("UPDATE VENDAS_DETALHE SET ACRESCIMO = 6, ID_PRODUTO_SIMILAR = 3, QTD = 4, PRECO = 15 WHERE CODIGO = 1201");
    exec("UPDATE VENDAS_DETALHE SET ACRESCIMO = 4 WHERE CODIGO = 1202");
    dados->Commit();
    saida << QStringLiteral("== taxa de servico e produto fiscal")
          << dump(registro->CriarNFCeMaster(lerVenda(12)).Codigo);

    // The macro must expand to a string literal, since the file name is joined to it at compile
    // time.
    const QString arquivo = QStringLiteral(FISC_GOLDENS_REGISTRO "/recibos.txt");
    const QString obtido = saida.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // Writing mode replaces the kept text with the new one and returns without comparing, so such
    // a run passes whatever the receipts contain. Look through the changed file before keeping it.
    if (qEnvironmentVariableIntValue("FISC_GRAVAR_GOLDENS") == 1) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(obtido.toUtf8());
        return;
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "golden ausente: " << arquivo.toStdString();
    const QStringList e = QString::fromUtf8(f.readAll()).split(u'\n'), o = obtido.split(u'\n');
    // Runs to the longer of the two texts. value() gives an empty string past the end of a list,
    // so a missing or extra line is reported with its number instead of reading out of range.
    for (qsizetype i = 0; i < std::max(e.size(), o.size()); ++i)
        ASSERT_EQ(e.value(i), o.value(i)) << arquivo.toStdString() << ": linha " << i + 1;
}
