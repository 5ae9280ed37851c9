/*
 * Provides a database fixture in which a test writes a sale, opens a return of it, finalises or
 * cancels that return and compares the tables afterwards. The helpers are tied together by a
 * numbering rule: a detail row's code is its parent's code times ten plus a position, and
 * devolucao() uses it to find the rows venda() wrote, so the sale has to come first. finalizar()
 * and cancelar() run the controller and turn its refusals into text, which lets a test compare
 * messages directly. Everything goes through the one connection in dados, which the global Dados
 * also points to during a test.
 */
#pragma once
// The shop of the return tests: company 1 in SP (walk-in customer 1, identified customers 20 in SP
// and 22 in RJ), products 100 ARROZ and 101 FEIJAO with stock, the kit 200 CESTA (2 x 100 + 1 x 101),
// product 102 with a size row and a batch, and helpers that write finished sales and open returns
// the way the entry screens leave them.
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "tests/support/FalhaInjetada.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>
#include <vector>

namespace devolucaoteste {

using testsupport::BancoTeste;

// Amounts are written as decimal text, not as double, so values such as 0.1 enter the calculations
// without binary rounding.
inline Currency C(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

using testsupport::FalhaEm;

// One sold item: product, quantity, unit price.
struct ItemVenda
{
    // Product 102 is special: venda() also links its line to size row 5 and batch 8.
    int produto;
    const char* qtd;
    const char* preco;
};

// One returned item: the sale item (its ITEM in the sale), quantity, status.
struct ItemDevolucao
{
    // Counts from 1 in the order the items were passed to venda(), so 2 means the second item
    // sold.
    int item;
    const char* qtd;
    // Stored as given in STATUS_RETORNO; an item that leaves it out goes back as "REVENDA".
    const char* status = "REVENDA";
};

const QString kChaveNFe = QStringLiteral("35260311222333000181550010000001231000001230");
const QString kChaveNFCe1 = QStringLiteral("35260311222333000181650010000000451000000451");
const QString kChaveNFCe2 = QStringLiteral("35260311222333000181650010000000461000000462");

// Each test starts with the same seeded shop, committed before its body runs. The helpers are
// public and can also be reached through a reference to the fixture.
class DevolucaoTeste : public BancoTeste
{
public:
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        // The fixed date is the same one devolucao() writes in DATA, nine days after the date
        // venda() gives its sales. Change them together.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, ID_UF, ID_CIDADE, CIDADE, ENDERECO, NUMERO, "
             "BAIRRO, CEP, FONE, CRT, NFE_SERIE, N_INICIAL_NFE, ID_PLANO_CONTA_DEVOLUCAO, ID_CAIXA_GERAL, "
             "COD_FPG_DINHEIRO, PUXA_CFOP_PRODUTO, ATIVAR_REFORMA, INFADPROD, INFORMAR_GTIN, ALIQ_IBS, ALIQ_CBS) "
             "VALUES (1, 'LOJA DE TESTE LTDA', 'LOJA', '11.222.333/0001-81', '110.042.490.114', 'SP', 35, 3550308, "
             "'SAO PAULO', 'RUA DAS FLORES', '100', 'CENTRO', '01001000', '(11) 3333-4444', 3, '1', 1, 7, 2, 1, 'S', "
             "FALSE, 'N', 'N', 0.1, 0.9)");
        // MATCHING turns the statement into an update when company 1 already has a parameter row,
        // so it works whether or not the row exists.
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, FORMAEMISSAO, AMBIENTE, UF, GERA_FI_ES, "
             "TRANSPORTADOR_PADRAO) VALUES (1, 1, 0, 1, 'SP', 'N', 0) MATCHING (EMPRESA)");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'CAIXA')");
        const struct
        {
            int codigo;
            const char *razao, *cnpj, *ie, *uf;
        } pessoas[] = {
            {1, "CONSUMIDOR FINAL", "", "", "SP"},
            {20, "CLIENTE CONTRIBUINTE LTDA", "12.345.678/0001-95", "111.222.333.444", "SP"},
            {22, "CLIENTE RIO LTDA", "98.765.432/0001-98", "", "RJ"},
        };
        // The state registration decides ISENTO: customer 20 has one and gets "0", customers 1 and
        // 22 have an empty one and get "2". The state picks the city, so only customer 22 is
        // placed in Rio de Janeiro.
        for (const auto& p : pessoas)
            exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, ISENTO, UF, CLI, ATIVO, EMPRESA, ENDERECO, "
                 "NUMERO, BAIRRO, CODMUN, MUNICIPIO, CEP, FONE1) VALUES (?, ?, ?, ?, ?, ?, ?, 'S', 'S', 1, "
                 "'AV BRASIL', '200', 'JARDIM', ?, ?, '02002000', '11999990000')",
                 {p.codigo, p.razao, p.razao, p.cnpj, p.ie, *p.ie ? "0" : "2", p.uf,
                  QString::fromLatin1(p.uf) == QLatin1String("RJ") ? 3304557 : 3550308,
                  QString::fromLatin1(p.uf) == QLatin1String("RJ") ? "RIO DE JANEIRO" : "SAO PAULO"});
        // The last argument fills COMPOSICAO; only 200 is marked "S", and the two rows inserted
        // below give its components.
        produto(100, "ARROZ", "N");
        produto(101, "FEIJAO", "N");
        produto(102, "CAMISETA", "N");
        produto(200, "CESTA", "S");
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (200, 100, 2)");
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (200, 101, 1)");
        // Codes 5 and 8 are repeated as constants in venda(), so they must change there too. These
        // quantities, 4 and 6, are kept apart from the 10 in the product's own row.
        exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, TAMANHO, QTD) VALUES (5, 102, 'M', 'M', 4)");
        exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, QTD) VALUES (8, 102, 6)");
        for (int cfop : {1202, 2202, 1411, 2411, 5102, 5405, 6102})
            exec("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (?, 'S', ?) MATCHING (CODIGO)",
                 {cfop, QStringLiteral("OPERACAO %1").arg(cfop)});
        // For goods leaving SP the table gives 18 for SP and 12 for RJ, so sales to customers 20
        // and 22 fall under different rates.
        exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP, RJ) VALUES ('SP', 18, 12) MATCHING (ORIGEM)");
        // The register CAIXA 01 (account 3) open on lot 7.
        exec("INSERT INTO CONTAS (CODIGO, DESCRICAO, SITUACAO, LOTE, ID_USUARIO, TIPO, ATIVO) "
             "VALUES (3, 'CAIXA 01', 'A', 7, 1, 'S', 'S')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        // Register and lot repeat the CODIGO and LOTE of the CONTAS row inserted above; the
        // session has to point at that open register.
        dados->idCaixa = 3;
        dados->Lote = 7;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // The replaced clock is released and the global cleared while the database still exists;
        // the base class closes up last.
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    TDados& banco() { return *dados; }
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    Currency dinheiro(const QString& sql, const QVariantList& p = {}) { return Currency::fromVariant(valor(sql, p)); }
    // A NULL result converts to 0, so this cannot tell a missing value from a real zero.
    int contar(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toInt(); }
    // Trimmed because Firebird pads CHAR columns with spaces, which would break comparisons with
    // plain literals.
    QString texto(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toString().trimmed(); }

    // Every product starts with 10 in current and fiscal stock, none damaged, and a price of 10.
    // Unlike the sale and return helpers this one does not commit; SetUp does so after its last
    // insert.
    void produto(int codigo, const char* descricao, const char* composicao)
    {
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, UNIDADE, NCM, CODBARRA, QTD_ATUAL, QTD_FISCAL, "
             "ESTOQUE_AVARIADO, COMPOSICAO, FABRICADO, SERVICO, CSTICMS, ALIQ_ICM, CFOP, ORIGEM, PR_VENDA) "
             "VALUES (?, ?, 1, 'S', 'UN', '10063021', 'SEM GTIN', 10, 10, 0, ?, 'N', 'N', '000', 18, '5102', '0', 10)",
             {codigo, descricao, composicao});
    }
    // A column name cannot be bound as a parameter, so it is spliced into the SQL; pass a literal
    // such as "ESTOQUE_AVARIADO". A NULL quantity reads as 0.
    Currency estoque(int produto, const char* coluna = "QTD_ATUAL")
    {
        return dinheiro(QStringLiteral("SELECT COALESCE(%1, 0) FROM PRODUTO WHERE CODIGO = ?").arg(QLatin1String(coluna)),
                        {produto});
    }

    // A finished sale: item n is VENDAS_DETALHE codigo*10 + n; DINHEIRO and TROCO as given.
    void venda(int codigo, const std::vector<ItemVenda>& itens, const char* dinheiroPago = "0", const char* troco = "0",
               int cliente = 20)
    {
        Currency total;
        int n = 0;
        for (const ItemVenda& i : itens) {
            // Each line is rounded to cents before it is added, so the header always equals the
            // sum of its lines. Two lines of 0.333 x 3.98 give 1.33 each and a total of 2.66,
            // where adding first would give 2.65.
            const Currency t = (C(i.qtd) * C(i.preco)).roundCents();
            total += t;
            ++n;
            // Item 2 of sale 3 gets code 32. The codes stay distinct for up to ten items per sale:
            // an eleventh item of sale 3 would get 41, the first code of sale 4.
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL, "
                 "UNIDADE, FK_GRADE, FK_LOTE, QTD_DEVOLVIDA) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 'UN', ?, ?, 0)",
                 {codigo * 10 + n, codigo, n, i.produto, C(i.qtd).toVariant(), C(i.preco).toVariant(), t.toVariant(),
                  t.toVariant(), i.produto == 102 ? QVariant(5) : QVariant(), i.produto == 102 ? QVariant(8) : QVariant()});
        }
        // The header is written after the items because its total is only known once the loop has
        // ended.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, ID_CLIENTE, DATA_EMISSAO, SUBTOTAL, TOTAL, "
             "DINHEIRO, TROCO, FK_VENDEDOR) VALUES (?, 1, 'F', 'V', ?, '2026-03-01', ?, ?, ?, ?, 1)",
             {codigo, cliente, total.toVariant(), total.toVariant(), C(dinheiroPago).toVariant(), C(troco).toVariant()});
        dados->Commit();
    }
    // An open return of sale `venda` (its items in the sale's prices), TIPO_DEVOLUCAO as given.
    void devolucao(int codigo, int venda, int cliente, const std::vector<ItemDevolucao>& itens,
                   const QString& tipo = QStringLiteral("TROCA MERCADORIA"))
    {
        // A customer of 0 or less is stored as NULL, which gives a return without an identified
        // customer. TOTAL starts at 0; the amounts are in the item rows.
        exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, FK_CLIENTE, FKEMPRESA, FK_VENDEDOR, DATA, SITUACAO, "
             "TIPO_DEVOLUCAO, TOTAL) VALUES (?, ?, ?, 1, 1, '2026-03-10', 'A', ?, 0)",
             {codigo, venda, cliente > 0 ? QVariant(cliente) : QVariant(), tipo});
        int n = 0;
        for (const ItemDevolucao& i : itens) {
            // Product, price, sold quantity and size are copied from the sale line, so a return
            // cannot disagree with its sale by a typing slip in the test.
            QSqlQuery q = dados->Executa("SELECT ID_PRODUTO, PRECO, QTD, FK_GRADE FROM VENDAS_DETALHE WHERE CODIGO = ?",
                                         {venda * 10 + i.item});
            // This also moves the query to its row; without the call to next() the values read
            // below would be invalid.
            EXPECT_TRUE(q.next());
            const Currency preco = Currency::fromVariant(q.value(1));
            // Two numberings meet here. For return 4 giving back only item 2 of sale 3, the row's
            // code is 41, ITEM is 2 and FK_DEVOLUCAO_ITEM is 32, the code of the sale line.
            exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, ITEM, FK_PRODUTO, FK_DEVOLUCAO_ITEM, QTD, "
                 "QTD_VENDIDA, PRECO, TOTAL, STATUS_RETORNO, FK_GRADE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {codigo * 10 + (++n), codigo, i.item, q.value(0), venda * 10 + i.item, C(i.qtd).toVariant(), q.value(2),
                  preco.toVariant(), (C(i.qtd) * preco).toVariant(), i.status, q.value(3)});
        }
        dados->Commit();
    }
    // The instalment always belongs to customer 20, the default customer of venda(), and is
    // written as open even when part of it has been received.
    void parcela(int codigo, int venda, const char* v, const QDate& vencimento, const char* recebido = "0")
    {
        // The open balance is derived, not passed: 100 with 30 received leaves 70.
        const Currency resto = C(v) - C(recebido);
        exec("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, JUROS, DESCONTO, VRECEBIDO, VL_RESTANTE, "
             "DTVENCIMENTO, HISTORICO, SITUACAO, FKEMPRESA, FK_VENDA) VALUES (?, '2026-01-01', 20, 'X', ?, 0, 0, ?, ?, ?, "
             "?, 'A', 1, ?)",
             {codigo, C(v).toVariant(), C(recebido).toVariant(), resto.toVariant(), vencimento,
              QStringLiteral("PARCELA %1").arg(codigo), venda});
        dados->Commit();
    }
    // The caller picks the code, which must not repeat within a test, and tipo is stored exactly
    // as passed.
    void credito(int cliente, const char* tipo, const char* v, int codigo)
    {
        exec("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, TIPO, VALOR) VALUES (?, ?, 1, ?, ?, ?)",
             {codigo, cliente, QDate(2026, 1, 1), QString::fromLatin1(tipo), C(v).toVariant()});
        dados->Commit();
    }
    // Asks the controller's own balance function, so the tests see the credit the way the program
    // computes it.
    Currency saldo(int cliente) { return TDevolucaoController::SaldoCreditoCliente(*dados, cliente); }

    // Finalises with the controller; the refusal's text when it raised, empty when it passed.
    QString finalizar(int codigo, TDestinoFinanceiroDevolucao d, bool nfe = false, TResultadoDevolucao* r = nullptr,
                      TDevolucaoController::TAutorizador autorizar = {})
    {
        // A new controller is built for each call, so no state carries over from one finalisation
        // to the next; the authoriser is moved into it.
        TDevolucaoController c(*dados, std::move(autorizar));
        try {
            TResultadoDevolucao res = c.FinalizarDevolucaoVenda(codigo, d, nfe);
            // The result is copied out only on success; after a refusal the caller's variable
            // keeps its earlier value.
            if (r) *r = res;
            return {};
        } catch (const EDevolucao& e) {
            // Only EDevolucao becomes text. Any other exception goes on to the test, so an
            // unexpected error is not mistaken for a refusal.
            return e.Message();
        }
    }
    QString cancelar(int codigo, QString* resumo = nullptr)
    {
        // Follows the convention of finalizar(): empty text means it passed, and resumo is filled
        // only then. No authoriser is supplied here.
        TDevolucaoController c(*dados);
        try {
            const QString s = c.CancelarDevolucaoVenda(codigo);
            if (resumo) *resumo = s;
            return {};
        } catch (const EDevolucao& e) {
            return e.Message();
        }
    }

    // Every row the finalisation may touch, as text: equal before and after a refused finalisation.
    QString fotografia()
    {
        // Tables whose existing rows can change are listed by column in code order, since without
        // ORDER BY equal contents could come back in a different sequence. The others are only
        // counted, which shows rows added or removed. A table newly touched by the finalisation
        // needs a query here.
        QStringList partes;
        for (const char* sql :
             {"SELECT CODIGO, QTD_ATUAL, ESTOQUE_AVARIADO FROM PRODUTO ORDER BY CODIGO",
              "SELECT CODIGO, QTD FROM PRODUTO_GRADE ORDER BY CODIGO", "SELECT CODIGO, QTD FROM ESTOQUE_LOTE ORDER BY CODIGO",
              "SELECT CODIGO, QTD_DEVOLVIDA FROM VENDAS_DETALHE ORDER BY CODIGO",
              "SELECT CODIGO, SITUACAO, TOTAL, FK_NFE, FK_CREDITO, FK_CPAGAR FROM DEVOLUCAO_MASTER ORDER BY CODIGO",
              "SELECT CODIGO, QTD FROM DEVOLUCAO_DETALHE ORDER BY CODIGO",
              "SELECT CODIGO, DESCONTO, VL_RESTANTE, SITUACAO, HISTORICO FROM CRECEBER ORDER BY CODIGO",
              "SELECT COUNT(*) FROM ACERTA_ESTOQUE", "SELECT COUNT(*) FROM CAIXA", "SELECT COUNT(*) FROM CONTAS_MOVIMENTO",
              "SELECT COUNT(*) FROM CLIENTE_CREDITO", "SELECT COUNT(*) FROM CPAGAR",
              "SELECT COUNT(*) FROM DEVOLUCAO_ABATIMENTO", "SELECT COUNT(*) FROM NFE_MASTER",
              "SELECT COUNT(*) FROM NFE_DETALHE", "SELECT COUNT(*) FROM NFE_REFERENCIA"}) {
            QSqlQuery q = dados->Executa(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList l;
                // The column count comes from the record, so queries of different widths share
                // this loop. NULL becomes an empty text between the bars.
                for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString();
                partes << l.join(QLatin1Char('|'));
            }
        }
        return partes.join(QLatin1Char('\n'));
    }
};

} // namespace devolucaoteste
