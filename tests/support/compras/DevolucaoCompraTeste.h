/*
 * Builds the database state that purchase return tests start from and reads back what a return
 * changed. SetUp fixes the clock, points the global Dados at the test connection, writes the
 * catalogue and opens the company. A test then calls compra, next devolucao for the same purchase,
 * and parcela if payables matter; devolucao reads the purchase lines, so compra must come first.
 * These helpers insert rows directly and commit them, without running the purchase or return
 * logic. Row ids are derived from the parent's number, which lets tests address a line without
 * querying for it.
 */
#pragma once
// The shop of the purchase return tests: company 1 in SP (CRT 3 unless a test changes it), the
// suppliers 50 (SP, taxpayer) and 51 (RJ), products 1 ARROZ, 2 CAMISETA (size row 21), 3 CESTA (a
// kit of 2 x ARROZ + 1 x FEIJAO), 5 FEIJAO and 6 LEITE (batches 61 of supplier 50 and 62 of nobody),
// and helpers that write finished purchases, open returns as the entry screen leaves them and
// payables of a purchase.
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "tests/support/FalhaInjetada.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace devcompra {

// Quantities and amounts are passed as text, which keeps values such as "1.65" exact decimals
// instead of binary doubles.
inline Currency C(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

using FalhaNoPonto = testsupport::FalhaEm;

// One purchase line: product, quantity, unit value, entry CFOP and CST, and its tax columns.
struct LinhaCompra
{
    // The tax amounts belong to the whole line and are stored as given. Nothing derives them from
    // their bases, so a test that sets baseIcms must also set a matching valorIcms.
    int produto;
    const char* qtd;
    const char* unitario = "10.00";
    const char* cfop = "1102";
    const char* cst = "000";
    const char* ipi = "0";
    const char* despesa = "0";
    const char* frete = "0";
    const char* baseIcms = "0";
    const char* valorIcms = "0";
    const char* baseSt = "0";
    const char* valorSt = "0";
    int grade = 0;
};

// One returned line: the purchase line (its ITEM) and the quantity typed.
struct LinhaDevolvida
{
    // The line's number within the purchase, from 1, not its database id: devolucao turns item 2
    // of purchase 7 into COMPRA_ITENS 72.
    int item;
    const char* qtd;
};

// Passed to compra by tests that need a purchase with an access key; without it CHAVE is stored as
// NULL.
const QString kChaveCompra = QStringLiteral("35261250111222000133550010000004561000004565");

class DevolucaoCompraTeste : public testsupport::BancoTeste
{
public:
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // Code that reaches the database through the global Dados now uses the same connection as
        // the fixture. TearDown has to clear it, since it does not own the object.
        Dados = dados.get();
        // Freezes the current time at 20 December 2026, 09:30, so results don't depend on the day
        // of the run. The other dates are chosen around it: purchases are 19 days old and both
        // batches are still within their validity.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 20), QTime(9, 30))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, ID_UF, ID_CIDADE, CIDADE, ENDERECO, NUMERO, "
             "BAIRRO, CEP, FONE, CRT, NFE_SERIE, N_INICIAL_NFE, PUXA_CFOP_PRODUTO, ATIVAR_REFORMA, INFADPROD, "
             "INFORMAR_GTIN, ALIQ_IBS, ALIQ_CBS, PESQUISA_POR_PARTE) VALUES (1, 'LOJA DE TESTE LTDA', 'LOJA', "
             "'11.222.333/0001-81', '110.042.490.114', 'SP', 35, 3550308, 'SAO PAULO', 'RUA DAS FLORES', '100', "
             "'CENTRO', '01001000', '(11) 3333-4444', 3, '1', 1, 'S', FALSE, 'N', 'N', 0.1, 0.9, 'N')");
        // UPDATE OR INSERT copes with a row that may already be there, where a plain INSERT could
        // break the key.
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, FORMAEMISSAO, AMBIENTE, UF, GERA_FI_ES, "
             "TRANSPORTADOR_PADRAO) VALUES (1, 1, 0, 1, 'SP', 'N', 0) MATCHING (EMPRESA)");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'COMPRAS')");
        const struct
        {
            int codigo;
            const char *razao, *cnpj, *ie, *uf;
            int municipio;
            const char* cidade;
        } pessoas[] = {
            {50, "DISTRIBUIDORA PAULISTA LTDA", "50.111.222/0001-33", "111.222.333.444", "SP", 3550308, "SAO PAULO"},
            {51, "ATACADO CARIOCA LTDA", "51.333.444/0001-04", "", "RJ", 3304557, "RIO DE JANEIRO"},
        };
        // ISENTO follows from the state inscription: '0' when the text has a first character, '2'
        // when it is empty. Changing a supplier's ie therefore changes its taxpayer status as
        // well.
        for (const auto& p : pessoas)
            exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, ISENTO, UF, FORN, ATIVO, EMPRESA, ENDERECO, "
                 "NUMERO, BAIRRO, CODMUN, MUNICIPIO, CEP, FONE1) VALUES (?, ?, ?, ?, ?, ?, ?, 'S', 'S', 1, "
                 "'AV BRASIL', '200', 'JARDIM', ?, ?, '02002000', '11999990000')",
                 {p.codigo, p.razao, p.razao, p.cnpj, p.ie, *p.ie ? "0" : "2", p.uf, p.municipio, p.cidade});
        produto(1, "ARROZ", 20);
        produto(2, "CAMISETA", 8);
        produto(3, "CESTA", 0, "S");
        produto(5, "FEIJAO", 20);
        produto(6, "LEITE", 30);
        // The helper writes no GRADE, so the flag is set afterwards. The single size row holds 8,
        // equal to the product's own stock; keep the two in step when changing either.
        exec("UPDATE PRODUTO SET GRADE = 'S' WHERE CODIGO = 2");
        exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, QTD) VALUES (21, 2, 'M', 'M', 8)");
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (3, 1, 2)");
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (3, 5, 1)");
        // The batches add up to the product's stock, 12 + 18 = 30. Batch 62 has the higher code
        // but expires first, so choosing by expiry and choosing by code give different results.
        exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, QTD, FK_FORNECEDOR, DT_VALIDADE) "
             "VALUES (61, 6, 12, 50, '2027-03-01')");
        exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, QTD, DT_VALIDADE) VALUES (62, 6, 18, '2027-01-10')");
        // Codes starting with 5 are for operations within the state and those starting with 6 for
        // other states, so both the SP and the RJ supplier find theirs.
        for (int cfop : {5202, 6202, 5411, 6411, 5949})
            exec("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (?, 'S', ?) MATCHING (CODIGO)",
                 {cfop, QStringLiteral("OPERACAO %1").arg(cfop)});
        exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('SP', 18, 12) MATCHING (ORIGEM)");
        // Committed before the company is opened, so a rollback in a test undoes its own work and
        // not this catalogue.
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the clock replacement and the global pointer go before
        // the base class tears down, so neither outlives the fixture's database.
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    Currency dinheiro(const QString& sql, const QVariantList& p = {}) { return Currency::fromVariant(valor(sql, p)); }
    // A NULL result counts as 0, as toInt gives 0 for a null value.
    int contar(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toInt(); }
    // Trimmed because Firebird pads CHAR columns with blanks, which would break comparisons with
    // literals.
    QString texto(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toString().trimmed(); }

    void produto(int codigo, const char* descricao, int estoque, const char* composicao = "N")
    {
        // The same stock goes into QTD_ATUAL and QTD_FISCAL, so a test can tell which of the two a
        // step moved.
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, UNIDADE, NCM, CODBARRA, QTD_ATUAL, QTD_FISCAL, "
             "COMPOSICAO, FABRICADO, SERVICO, CSTICMS, ALIQ_ICM, CFOP, ORIGEM, PR_VENDA) "
             "VALUES (?, ?, 1, 'S', 'UN', '10063021', 'SEM GTIN', ?, ?, ?, 'N', 'N', '000', 18, '5102', '0', 10)",
             {codigo, descricao, estoque, estoque, composicao});
    }
    Currency estoque(int produto) { return dinheiro("SELECT COALESCE(QTD_ATUAL, 0) FROM PRODUTO WHERE CODIGO = ?", {produto}); }
    Currency grade(int codigo) { return dinheiro("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = ?", {codigo}); }
    Currency lote(int codigo) { return dinheiro("SELECT QTD FROM ESTOQUE_LOTE WHERE CODIGO = ?", {codigo}); }
    Currency devolvido(int itemCompra)
    {
        return dinheiro("SELECT COALESCE(QTD_DEVOLVIDA, 0) FROM COMPRA_ITENS WHERE ID = ?", {itemCompra});
    }

    // A purchase `id` of `fornecedor` in `status` (line n is COMPRA_ITENS id*10 + n, ITEM n).
    void compra(int id, const std::vector<LinhaCompra>& linhas, const QString& chave = {}, const char* status = "F",
                int fornecedor = 50)
    {
        // A supplier of 0 or less and an empty key are stored as NULL, which lets tests build
        // incomplete purchases. TOTAL stays 0 whatever the lines add up to, and no helper code
        // adds the quantities to stock, so products keep the amounts from SetUp.
        exec("INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, STATUS, NR_NOTA, CHAVE, DTENTRADA, DTEMISSAO, MODELO, SERIE, "
             "GERA_ES, GERA_CP, TOTAL) VALUES (?, ?, 1, ?, '456', ?, '2026-12-01', '2026-12-01', '55', '1', 'S', 'S', 0)",
             {id, fornecedor > 0 ? QVariant(fornecedor) : QVariant(), status,
              chave.isEmpty() ? QVariant() : QVariant(chave)});
        int n = 0;
        for (const LinhaCompra& l : linhas) {
            ++n;
            // Also serves as the PIS and COFINS base. For 20 units at 10.00 it is 200.00, giving
            // 200.00 * 1.65 / 100 = 3.30 of PIS and 15.20 of COFINS.
            const Currency total = (C(l.qtd) * C(l.unitario)).roundCents();
            // The placeholders are positional and mixed with literals for insurance, rates and the
            // last three columns, so a new column needs its value at the same place in the list
            // below.
            exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, FK_GRADE_PRODUTO, QTD, VL_UNITARIO, VL_ITEM, "
                 "CFOP, CST_ICM, VL_IPI, DESPESA, FRETE1, SEGURO, BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, VL_ST, BASE_PIS, "
                 "ALIQ_PIS, VL_PIS, BASE_COF, ALIQ_COF, VL_COF, QTD_DEVOLVIDA, EMPRESA, GERA_ES) VALUES (?, ?, ?, ?, ?, ?, "
                 "?, ?, ?, ?, ?, ?, ?, 0, ?, 18, ?, ?, ?, ?, 1.65, ?, ?, 7.6, ?, 0, 1, 'S')",
                 {id * 10 + n, id, n, l.produto, l.grade > 0 ? QVariant(l.grade) : QVariant(), C(l.qtd).toVariant(),
                  C(l.unitario).toVariant(), total.toVariant(), l.cfop, l.cst, C(l.ipi).toVariant(),
                  C(l.despesa).toVariant(), C(l.frete).toVariant(), C(l.baseIcms).toVariant(), C(l.valorIcms).toVariant(),
                  C(l.baseSt).toVariant(), C(l.valorSt).toVariant(), total.toVariant(),
                  ((total * C("1.65")) / Currency::fromInt(100)).roundCents().toVariant(), total.toVariant(),
                  ((total * C("7.6")) / Currency::fromInt(100)).roundCents().toVariant()});
        }
        dados->Commit();
    }
    // An open return `codigo` of purchase `compraId` as the entry screen leaves it: each row offers
    // the line's balance and has the quantity typed (row n is DEVOLUCAO_COMPRA_D codigo*10 + n).
    void devolucao(int codigo, int compraId, const std::vector<LinhaDevolvida>& linhas, int fornecedor = 50,
                   const char* situacao = "A")
    {
        // TOTAL starts at 0 and is filled in by the update at the end, once the rows exist.
        exec("INSERT INTO DEVOLUCA_COMPRA_M (CODIGO, DATA, FK_FORNECEDOR, TOTAL, NUMERO_COMPRA, FK_EMPRESA, FK_USUARIO, "
             "SITUACAO) VALUES (?, '2026-12-20', ?, 0, ?, 1, 1, ?)",
             {codigo, fornecedor > 0 ? QVariant(fornecedor) : QVariant(), compraId, situacao});
        int n = 0;
        for (const LinhaDevolvida& l : linhas) {
            const int item = compraId * 10 + l.item;
            // The second column is what can still be returned, and it goes into QTD_COMPRADA: with
            // 10 bought and 3 already returned, the row stores 7. The typed quantity isn't
            // compared with it, so a test can deliberately exceed the balance.
            QSqlQuery q = dados->Executa(
                "SELECT FK_PRODUTO, COALESCE(QTD, 0) - COALESCE(QTD_DEVOLVIDA, 0), VL_UNITARIO FROM COMPRA_ITENS "
                "WHERE ID = ?",
                {item});
            // Fails the test when the item number doesn't exist in that purchase, usually because
            // compra was not called first.
            EXPECT_TRUE(q.next());
            // Rounded before multiplying, so the total agrees with the price stored: 3 units at
            // 3.333 give 3 * 3.33 = 9.99, where the unrounded price would give 10.00.
            const Currency preco = Currency::fromVariant(q.value(2)).roundCents();
            exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, FK_COMPRA_ITEM, QTD_COMPRADA, "
                 "QTD_DEVOLVIDA, PRECO, TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {codigo * 10 + (++n), codigo, q.value(0), item, q.value(1), C(l.qtd).toVariant(), preco.toVariant(),
                  (C(l.qtd) * preco).roundCents().toVariant()});
        }
        // COALESCE keeps the total at 0 for a return without rows, where SUM alone yields NULL.
        // COMPRA_ITENS.QTD_DEVOLVIDA is left untouched, as this return is still to be processed.
        exec("UPDATE DEVOLUCA_COMPRA_M SET TOTAL = (SELECT COALESCE(SUM(TOTAL), 0) FROM DEVOLUCAO_COMPRA_D WHERE "
             "FK_DEVOLUCAO_COMPRA_M = ?) WHERE CODIGO = ?",
             {codigo, codigo});
        dados->Commit();
    }
    // A payable of purchase `compraId`, open for VALOR less what was paid.
    void parcela(int codigo, int compraId, const char* v, const QDate& vencimento, const char* pago = "0")
    {
        // A payable of 100 with 40 paid is left with 60. SITUACAO is 'A' and the supplier is 50 in
        // every case, so use it with purchases of that supplier.
        const Currency resto = C(v) - C(pago);
        exec("INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, VALOR, JUROS, DESCONTO, VLPAGO, VL_RESTANTE, DTVENCIMENTO, "
             "HISTORICO, SITUACAO, FKEMPRESA, FK_COMPRA) VALUES (?, '2026-12-01', 50, 'NF456', ?, 0, 0, ?, ?, ?, ?, 'A', 1, ?)",
             {codigo, C(v).toVariant(), C(pago).toVariant(), resto.toVariant(), vencimento,
              QStringLiteral("PARCELA %1").arg(codigo), compraId});
        dados->Commit();
    }

    // Every row a purchase return may touch, as text: equal before and after a refused or undone step.
    QString fotografia()
    {
        // Queries that list rows are ordered by key, so unchanged data yields the same text.
        // Tables read with COUNT(*) reveal added or removed rows but not an edit within one; to
        // watch a value there, list its column instead. A new table that returns write to should
        // be added here.
        QStringList partes;
        for (const char* sql :
             {"SELECT CODIGO, QTD_ATUAL FROM PRODUTO ORDER BY CODIGO", "SELECT CODIGO, QTD FROM PRODUTO_GRADE ORDER BY CODIGO",
              "SELECT CODIGO, QTD FROM ESTOQUE_LOTE ORDER BY CODIGO", "SELECT ID, QTD_DEVOLVIDA FROM COMPRA_ITENS ORDER BY ID",
              "SELECT CODIGO, SITUACAO, TOTAL, FK_NFE, FK_CRECEBER, DATA_FINALIZACAO, DATA_CANCELAMENTO FROM "
              "DEVOLUCA_COMPRA_M ORDER BY CODIGO",
              "SELECT CODIGO, QTD_DEVOLVIDA, FK_LOTE FROM DEVOLUCAO_COMPRA_D ORDER BY CODIGO",
              "SELECT CODIGO, DESCONTO, VL_RESTANTE, SITUACAO, HISTORICO FROM CPAGAR ORDER BY CODIGO",
              "SELECT CODIGO, VALOR FROM CRECEBER ORDER BY CODIGO", "SELECT COUNT(*) FROM ACERTA_ESTOQUE",
              "SELECT COUNT(*) FROM DEVOLUCAO_ABATIMENTO", "SELECT CODIGO, SITUACAO FROM NFE_MASTER ORDER BY CODIGO",
              "SELECT COUNT(*) FROM NFE_DETALHE", "SELECT COUNT(*) FROM NFE_REFERENCIA"}) {
            QSqlQuery q = dados->Executa(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList l;
                // NULL and an empty text both become an empty piece, so a change from one to the
                // other does not show in the comparison.
                for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString();
                partes << l.join(QLatin1Char('|'));
            }
        }
        return partes.join(QLatin1Char('\n'));
    }
};

} // namespace devcompra
