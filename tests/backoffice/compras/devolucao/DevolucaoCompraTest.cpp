// Returns of goods to the supplier: the checks before anything is written, the goods out of stock
// (kits, sizes, batches), the abatement of the purchase's payables with the excess receivable, the
// return NF-e to the supplier (CFOP and ICMS by regime, proportional values, references, the XML
// against the official schema), an interrupted finalisation, and the reversal with its blocks.
#include "backoffice/nfe/MontagemNFe.h"
#include "backoffice/vendas/DevolucaoController.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/support/compras/DevolucaoCompraTeste.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace devcompra;

namespace {

// Failures raised once the finalisation is under way carry this prefix, while refusals by the
// initial checks come bare. The tests use the difference to tell at which stage an error arose.
const QString kPrefixo = QString::fromLatin1(TDevolucaoController::PrefixoFinalizacao);
const QString kPrefixoEstorno = QString::fromLatin1(TDevolucaoController::PrefixoEstorno);

// Turns the controller's exceptions into texts, so that a test can compare a refusal as a plain
// value: an empty string means success. The purchases, returns, payables and stock readings come
// from the base fixture.
class DevolucaoCompra : public DevolucaoCompraTeste
{
public:
    // On failure r is left untouched. Only EDevolucao is turned into text; an exception of another
    // type escapes and fails the test.
    QString finalizar(int codigo, bool abater, bool nfe, TResultadoDevolucao* r = nullptr)
    {
        TDevolucaoController c(*dados);
        try {
            const TResultadoDevolucao res = c.FinalizarDevolucaoCompra(codigo, abater, nfe);
            if (r) *r = res;
            return {};
        } catch (const EDevolucao& e) {
            return e.Message();
        }
    }
    QString cancelar(int codigo, QString* resumo = nullptr)
    {
        TDevolucaoController c(*dados);
        try {
            const QString s = c.CancelarDevolucaoCompra(codigo);
            if (resumo) *resumo = s;
            return {};
        } catch (const EDevolucao& e) {
            return e.Message();
        }
    }
    // Reads one column of an NF-e line, counted from 1. The column name is put into the SQL text
    // because a parameter can hold only values, not identifiers.
    QVariant item(int nfe, const char* coluna, int linha = 1)
    {
        return valor(QStringLiteral("SELECT %1 FROM NFE_DETALHE WHERE FKNFE = ? AND ITEM = ?").arg(QLatin1String(coluna)),
                     {nfe, linha});
    }
    QVariant cabecalho(int nfe, const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM NFE_MASTER WHERE CODIGO = ?").arg(QLatin1String(coluna)), {nfe});
    }
};

} // namespace

// The ICMS situation of an item back to the supplier by the company's regime.
TEST(CFOPDevolucao, SituacaoIcmsPorRegime)
{
    // Regime 3 answers with a CST and an empty CSOSN; regimes 1, 2 and 4 do the reverse. When st
    // is set the purchase's CST is ignored: 000 still gives 60, or 500 as CSOSN. Without it the
    // last two digits are kept, so 020 gives 20, an empty CST falls to 90, and " 0 " is trimmed
    // but not padded.
    const struct
    {
        int crt;
        const char* cstCompra;
        bool st;
        const char *cst, *csosn;
    } casos[] = {
        {3, "000", false, "00", ""}, {3, "020", false, "20", ""}, {3, "10", false, "10", ""}, {3, "060", true, "60", ""},
        {3, "000", true, "60", ""},  {3, "", false, "90", ""},    {3, " 0 ", false, "0", ""}, {1, "000", false, "", "900"},
        {1, "060", true, "", "500"}, {2, "", true, "", "500"},    {4, "000", false, "", "900"},
    };
    for (const auto& c : casos) {
        const TSituacaoIcmsDevolucao s =
            TDevolucaoController::SituacaoIcmsDevolucaoCompra(c.crt, QString::fromLatin1(c.cstCompra), c.st);
        EXPECT_EQ(s.cst, QString::fromLatin1(c.cst)) << c.crt << " " << c.cstCompra;
        EXPECT_EQ(s.csosn, QString::fromLatin1(c.csosn)) << c.crt << " " << c.cstCompra;
    }
}

// Every refusal comes before anything is written.
TEST_F(DevolucaoCompra, RecusasNaoGravamNada)
{
    compra(10, {{1, "10"}, {5, "4"}});
    compra(11, {{1, "3"}}, {}, "A");
    compra(12, {{1, "3"}});
    struct Caso
    {
        const char* nome;
        // Sets up the state that must be refused. It may be empty, as in the first case, where
        // return 99 simply does not exist.
        std::function<void(DevolucaoCompra&)> preparar;
        int devolucao;
        bool abater, nfe;
        QString erro;
    };
    const Caso casos[] = {
        {"inexistente", {}, 99, false, false, "Devolucao de compra 99 nao encontrada."},
        {"finalizada", [](DevolucaoCompra& t) { t.devolucao(100, 10, {{1, "1"}}, 50, "F"); }, 100, false, false,
         "Somente devolucao ABERTA pode ser finalizada."},
        {"sem compra", [](DevolucaoCompra& t) {
             t.devolucao(100, 10, {{1, "1"}});
             t.exec("UPDATE DEVOLUCA_COMPRA_M SET NUMERO_COMPRA = NULL");
         }, 100, false, false, "Devolucao sem compra de origem vinculada. Use o botao Importar Compra."},
        {"compra aberta", [](DevolucaoCompra& t) { t.devolucao(100, 11, {{1, "1"}}); }, 100, false, false,
         "Compra de origem nao esta FINALIZADA."},
        {"sem quantidade", [](DevolucaoCompra& t) { t.devolucao(100, 10, {{1, "0"}, {2, "0"}}); }, 100, false, false,
         "Informe a quantidade a devolver em ao menos um item."},
        {"item de outra compra", [](DevolucaoCompra& t) {
             t.devolucao(100, 10, {{1, "1"}});
             t.exec("UPDATE DEVOLUCAO_COMPRA_D SET FK_COMPRA_ITEM = 121");
         }, 100, false, false,
         "Ha item digitado sem vinculo com a compra de origem (ID_ITEM_ORIGEM). Remova-o e use o Importar Compra."},
        {"nfe sem fornecedor", [](DevolucaoCompra& t) { t.devolucao(100, 10, {{1, "1"}}, 0); }, 100, false, true,
         "NFe de devolucao exige fornecedor identificado."},
        {"abatimento sem fornecedor", [](DevolucaoCompra& t) { t.devolucao(100, 10, {{1, "1"}}, 0); }, 100, true,
         false, "NFe de devolucao exige fornecedor identificado."},
        {"segunda nfe", [](DevolucaoCompra& t) {
             t.devolucao(100, 10, {{1, "1"}});
             t.exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, MODELO) VALUES (700, 9, '1', '1', '55')");
             t.exec("UPDATE DEVOLUCA_COMPRA_M SET FK_NFE = 700");
         }, 100, false, true, "Esta devolucao ja possui NF-e vinculada. Use a opcao \"Abrir NF-e\"."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases reuse return 100, so the previous one is cleared first. Lines go before their
        // header, and the header before the NF-e that its FK_NFE may point to.
        exec("DELETE FROM DEVOLUCAO_COMPRA_D");
        exec("DELETE FROM DEVOLUCA_COMPRA_M");
        exec("DELETE FROM NFE_MASTER");
        dados->Commit();
        // Calling an empty std::function would throw, so the case without a preparation is skipped
        // here.
        if (c.preparar) c.preparar(*this);
        dados->Commit();
        // Taken after the commit, so the case's own setup is part of the snapshot and only what
        // finalizar writes could change it.
        const QString antes = fotografia();
        EXPECT_EQ(finalizar(c.devolucao, c.abater, c.nfe), c.erro);
        EXPECT_EQ(fotografia(), antes);
    }
    // Someone else's open transaction on the connection.
    exec("DELETE FROM DEVOLUCAO_COMPRA_D");
    exec("DELETE FROM DEVOLUCA_COMPRA_M");
    dados->Commit();
    devolucao(100, 10, {{1, "1"}});
    ASSERT_TRUE(dados->Conexao().transaction());
    EXPECT_EQ(finalizar(100, false, false),
              "Ja existe transacao ativa na conexao; feche a operacao pendente antes de finalizar a devolucao.");
    // Ends the transaction opened by the test itself; otherwise the next finalisation would be
    // refused for the same reason.
    dados->Rollback();
    // A purchase reopened by another terminal after the checks is found under the lock.
    const QString antes = fotografia();
    {
        // Replaces the fault-point service until the end of this block. Instead of failing, the
        // point runs the function given, which changes the purchase between the first checks and
        // the locked ones. The prefix in the expected message shows that it was the second check
        // that refused.
        TServico<TPontosDeFalha>::Troca outro(std::make_unique<FalhaNoPonto>("devolucao_compra.verificado", [this] {
            // A separate connection is needed so that this commit is independent of the
            // finalisation's own transaction.
            auto outra = OutraConexao();
            outra->Executa("UPDATE COMPRA SET STATUS = 'A' WHERE ID = 10");
            outra->Commit();
        }));
        EXPECT_EQ(finalizar(100, false, false), kPrefixo + "Compra de origem nao esta FINALIZADA.");
    }
    EXPECT_EQ(fotografia(), antes);
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCA_COMPRA_M WHERE CODIGO = 100"), "A");
}

// The database keeps each purchase line's returned quantity: the rows of open and finished returns
// count, a cancelled return's rows do not, and a quantity past the purchased one is refused.
TEST_F(DevolucaoCompra, QuantidadeDevolvidaDaLinha)
{
    compra(10, {{1, "10"}});
    devolucao(100, 10, {{1, "4"}});
    EXPECT_EQ(devolvido(101), C("4"));
    devolucao(101, 10, {{1, "3"}});
    EXPECT_EQ(devolvido(101), C("7"));
    exec("UPDATE DEVOLUCAO_COMPRA_D SET QTD_DEVOLVIDA = 2 WHERE CODIGO = 1011");
    dados->Commit();
    EXPECT_EQ(devolvido(101), C("6"));
    exec("UPDATE DEVOLUCA_COMPRA_M SET SITUACAO = 'C' WHERE CODIGO = 101");
    dados->Commit();
    EXPECT_EQ(devolvido(101), C("4"));
    exec("DELETE FROM DEVOLUCAO_COMPRA_D WHERE CODIGO = 1001");
    dados->Commit();
    EXPECT_EQ(devolvido(101), C("0"));
    // Takes the whole 10 purchased, so that even 0.001 more has to be refused by the insert below.
    devolucao(102, 10, {{1, "10"}});
    try {
        exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, FK_COMPRA_ITEM, QTD_DEVOLVIDA) "
             "VALUES (1029, 102, 1, 101, 0.001)");
        // Without this the test would pass silently if the database accepted the extra quantity.
        ADD_FAILURE() << "over-return accepted";
    } catch (const std::exception& e) {
        // TextoDaFalha has to reduce the database error to the bare message, which is compared
        // here in full.
        EXPECT_EQ(TDevolucaoController::TextoDaFalha(e),
                  "Quantidade devolvida maior que a quantidade de origem (venda/compra)!");
    }
    dados->Rollback();
    EXPECT_EQ(devolvido(101), C("10"));
}

// Stock out: a plain product, a kit by its components, the purchase line's size, a batch of the
// supplier; one stock log row each; the lines left at 0 go; the header closes with its audit.
TEST_F(DevolucaoCompra, EstoqueSai)
{
    compra(10, {{1, "10", "5.00"}, {3, "4", "30.00"}, {2, "6", "20.00", "1102", "000", "0", "0", "0", "0", "0", "0", "0", 21},
                {6, "10", "4.00"}, {5, "2", "8.00"}});
    devolucao(100, 10, {{1, "3"}, {2, "1"}, {3, "2"}, {4, "5"}, {5, "0"}});
    TResultadoDevolucao r;
    ASSERT_EQ(finalizar(100, false, false, &r), "");
    EXPECT_EQ(estoque(1), C("15"));  // 20 - 3 - 2 x 1 (the kit's rice)
    EXPECT_EQ(estoque(5), C("19"));  // 20 - 1 x 1 (the kit's beans)
    EXPECT_EQ(estoque(3), C("0"));   // the kit keeps no stock of its own
    EXPECT_EQ(estoque(2), C("6"));
    // The size drops with its product: 2 of the 8 are returned, leaving 6.
    EXPECT_EQ(grade(21), C("6"));
    EXPECT_EQ(estoque(6), C("25"));
    // The 5 units leave batch 61, which held 12, and batch 62 is not touched. The chosen batch is
    // also written on the return's row, which the reversal needs in order to put the goods back
    // where they came from.
    EXPECT_EQ(lote(61), C("7")); // the supplier's batch
    EXPECT_EQ(lote(62), C("18"));
    EXPECT_EQ(texto("SELECT FK_LOTE FROM DEVOLUCAO_COMPRA_D WHERE CODIGO = 1004"), "61");
    // One row for each of the four lines returned. The kit moves two components but is logged
    // once; counting per component would give 5.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE E_S = 'S' AND TRANSACAO = 'DEV.COMPRA 100' AND "
                     "MOTIVO = 'DEVOLUCAO DE COMPRA'"),
              4);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_COMPRA_D WHERE FK_DEVOLUCAO_COMPRA_M = 100"), 4);
    // The total is 3 x 5.00 + 1 x 30.00 + 2 x 20.00 + 5 x 4.00 = 105.00. The two zeros at the end
    // stand for no NF-e and no receivable.
    EXPECT_EQ(texto("SELECT SITUACAO || '|' || TOTAL || '|' || DATA_FINALIZACAO || '|' || FK_USUARIO_FINALIZACAO || "
                    "'|' || COALESCE(FK_NFE, 0) || '|' || COALESCE(FK_CRECEBER, 0) FROM DEVOLUCA_COMPRA_M"),
              "F|105.00|2026-12-20|1|0|0");
    EXPECT_EQ(devolvido(101), C("3"));
    EXPECT_EQ(devolvido(105), C("0"));
    EXPECT_EQ(r.ValorDevolucao, C("105"));
    EXPECT_EQ(r.Resumo, "\r\nValor devolvido: R$105,00");
    // Not abating: no payable changed.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_ABATIMENTO"), 0);
}

// Abating 300.00 over payables of 200.00 open (a third already paid): both open ones reach 0 and
// "T", each abatement traced, and the supplier owes the 100.00 left.
TEST_F(DevolucaoCompra, AbatimentoComExcedente)
{
    compra(10, {{1, "10", "30.00"}});
    parcela(901, 10, "120.00", QDate(2027, 1, 10));
    parcela(902, 10, "80.00", QDate(2027, 2, 10));
    // The last argument is the amount already paid, so nothing is left open here. The payable must
    // come out unchanged, without even the *DEV.C.100 mark in its history.
    parcela(903, 10, "50.00", QDate(2026, 12, 10), "50.00");
    devolucao(100, 10, {{1, "10"}});
    TResultadoDevolucao r;
    ASSERT_EQ(finalizar(100, true, false, &r), "");
    EXPECT_EQ(texto("SELECT LIST(CODIGO || ':' || DESCONTO || ':' || VL_RESTANTE || ':' || TRIM(SITUACAO) || ':' || "
                    "HISTORICO, ' ') FROM (SELECT * FROM CPAGAR ORDER BY CODIGO)"),
              "901:120.00:0.00:T:PARCELA 901 *DEV.C.100 902:80.00:0.00:T:PARCELA 902 *DEV.C.100 "
              "903:0.00:0.00:A:PARCELA 903");
    // The order of the traces shows that the payable due last is abated first: 80.00 on 902
    // (February), then 120.00 on 901 (January). That leaves 300 - 200 = 100 for the receivable.
    EXPECT_EQ(texto("SELECT LIST(FK_TITULO || ':' || VALOR, ' ') FROM (SELECT * FROM DEVOLUCAO_ABATIMENTO WHERE "
                    "ORIGEM = 'C' AND FK_DEVOLUCAO = 100 ORDER BY CODIGO)"),
              "902:80.00 901:120.00");
    const int receber = valor("SELECT FK_CRECEBER FROM DEVOLUCA_COMPRA_M WHERE CODIGO = 100").toInt();
    // The supplier appears as the customer of this title (FKCLIENTE 50), since here it is the
    // supplier who owes. The due date is the day of the finalisation.
    EXPECT_EQ(texto("SELECT FKCLIENTE || '|' || DOC || '|' || VALOR || '|' || VL_RESTANTE || '|' || VRECEBIDO || '|' || "
                    "SITUACAO || '|' || HISTORICO || '|' || DTVENCIMENTO FROM CRECEBER WHERE CODIGO = ?",
                    {receber}),
              "50|DEV.C.100|100.00|100.00|0.00|A|RESSARCIMENTO DEVOLUCAO COMPRA No.100|2026-12-20");
    EXPECT_EQ(r.ValorAbatidoParcelas, C("200"));
    EXPECT_EQ(r.ValorReembolso, C("100"));
    EXPECT_EQ(r.Resumo, "\r\nValor devolvido: R$300,00\r\nAbatido nas parcelas em aberto do Contas a Pagar: R$200,00"
                        "\r\nTitulo a receber do fornecedor: R$100,00");
}

// Returning 5 of 10 with IPI 20.00, expenses 4.00 and freight 6.00: OUTROS 12.00, FRETE 3.00; by
// regime the CFOP and the ICMS situation; the purchase's key on the header, a reference row and
// each item; no key, no reference at all.
TEST_F(DevolucaoCompra, NFeDaDevolucao)
{
    struct Caso
    {
        const char* nome;
        int crt;
        const char* cfop;
        const char* cst;
        QString chave;
        int fornecedor;
        const char *cfopEsperado, *cstEsperado, *csosnEsperado;
        const char *baseIcms, *valorIcms, *bcStRet, *icmsStRet;
    };
    // Half of the purchase line is returned, so its ICMS base of 100.00 and value of 18.00 become
    // 50.00 and 9.00. In the ST cases both are 0 and the retained pair is filled instead: 80.00
    // and 14.40 become 40.00 and 7.20. The last case was bought with CST 010 but leaves with 60,
    // as its CFOP 2403 makes it an ST purchase.
    const Caso casos[] = {
        {"normal 1102", 3, "1102", "000", kChaveCompra, 50, "5202", "00", "", "50.00", "9.00", "0.00", "0.00"},
        {"simples 1403", 1, "1403", "060", kChaveCompra, 50, "5411", "", "500", "0.00", "0.00", "40.00", "7.20"},
        {"simples 1102 sem chave", 1, "1102", "000", {}, 50, "5202", "", "900", "50.00", "9.00", "0.00", "0.00"},
        {"normal de outro estado", 3, "2403", "010", {}, 51, "6411", "60", "", "0.00", "0.00", "40.00", "7.20"},
    };
    // Also the expected NF-e number: each case draws exactly one, so the numbers run from 1
    // without gaps.
    int k = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Nothing is cleared between cases, so each gets its own purchase (11, 12 and so on) and a
        // return numbered ten times that.
        const int id = 10 + (++k);
        exec("UPDATE EMPRESA SET CRT = ?", {c.crt});
        dados->Commit();
        // After the CFOP and CST come IPI, expenses, freight, the ICMS base and value, and the ST
        // base and value, each for the full quantity of 10.
        compra(id, {{1, "10", "10.00", c.cfop, c.cst, "20.00", "4.00", "6.00", "100.00", "18.00", "80.00", "14.40"}},
               c.chave, "F", c.fornecedor);
        devolucao(id * 10, id, {{1, "5"}}, c.fornecedor);
        TResultadoDevolucao r;
        ASSERT_EQ(finalizar(id * 10, false, true, &r), "");
        const int n = r.CodigoNFe;
        ASSERT_GT(n, 0);
        EXPECT_EQ(valor("SELECT FK_NFE FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?", {id * 10}).toInt(), n);
        EXPECT_EQ(r.NumeroNFe, k);
        // The first group reads as purpose 3, movement S, situation 1 and model 55. The purpose
        // stored as 3 leaves as finNFe 4 in the XML, as the next test shows.
        EXPECT_EQ(texto("SELECT FINALIDADE || MOVIMENTO || SITUACAO || MODELO || '|' || ID_CLIENTE || '|' || "
                        "FK_VENDEDOR || '|' || CFOP || '|' || SERIE FROM NFE_MASTER WHERE CODIGO = ?",
                        {n}),
                  QStringLiteral("3S155|%1|1|%2|1").arg(c.fornecedor).arg(QLatin1String(c.cfopEsperado)));
        EXPECT_EQ(item(n, "CFOP").toString(), c.cfopEsperado);
        EXPECT_EQ(item(n, "CST").toString().trimmed(), c.cstEsperado);
        EXPECT_EQ(item(n, "CSOSN").toString().trimmed(), c.csosnEsperado);
        EXPECT_EQ(Currency::fromVariant(item(n, "QTD")), C("5"));
        EXPECT_EQ(Currency::fromVariant(item(n, "PRECO")), C("10"));
        EXPECT_EQ(Currency::fromVariant(item(n, "TOTAL")), C("50"));
        // The returned IPI travels here with the expenses: (20.00 + 4.00) x 5 / 10 = 12.00. For
        // that reason VALOR_IPI must be 0 below, or the IPI would count twice; its share of 10.00
        // is only mentioned in the item's text.
        EXPECT_EQ(Currency::fromVariant(item(n, "OUTROS")), C("12"));
        EXPECT_EQ(Currency::fromVariant(item(n, "FRETE")), C("3"));
        EXPECT_EQ(Currency::fromVariant(item(n, "BASE_ICMS")), C(c.baseIcms));
        EXPECT_EQ(Currency::fromVariant(item(n, "VALOR_ICMS")), C(c.valorIcms));
        EXPECT_EQ(Currency::fromVariant(item(n, "VBCSTRET")), C(c.bcStRet));
        EXPECT_EQ(Currency::fromVariant(item(n, "VICMSSTRET")), C(c.icmsStRet));
        EXPECT_EQ(Currency::fromVariant(item(n, "VALOR_IPI")), C("0"));
        EXPECT_EQ(item(n, "CST_PIS").toString(), "49");
        EXPECT_EQ(Currency::fromVariant(item(n, "VALOR_PIS_ICMS")), C("0.83"));
        EXPECT_EQ(item(n, "INFO_ADICIONAIS").toString(),
                  QStringLiteral("DEV.COMPRA %1 - IPI DEVOLVIDO R$10.00").arg(id));
        const bool comChave = !c.chave.isEmpty();
        EXPECT_EQ(item(n, "CHAVE_REF").toString().trimmed(), comChave ? c.chave : QString());
        // A purchase without a key leaves the item reference empty, which reads as 0.
        EXPECT_EQ(item(n, "ITEM_REF").toInt(), comChave ? 1 : 0);
        EXPECT_EQ(cabecalho(n, "CHAVE_NFE_REFERENCIADA").toString().trimmed(), comChave ? c.chave : QString());
        EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_REFERENCIA WHERE FK_NFE = ?", {n}), comChave ? 1 : 0);
        EXPECT_EQ(cabecalho(n, "OBSCONTRIBUINTE").toString(),
                  QStringLiteral("DEVOLUCAO DE COMPRA No.%1 - COMPRA No.%2 - NF FORNECEDOR 456").arg(id * 10).arg(id) +
                      (comChave ? QStringLiteral(" CHAVE ") + c.chave : QString()));
        // Goods 50.00, other costs 12.00 and freight 3.00 give 65.00. The return itself is still
        // valued at 50.00, as the summary says.
        EXPECT_EQ(Currency::fromVariant(cabecalho(n, "TOTAL")), C("65"));
        EXPECT_EQ(Currency::fromVariant(cabecalho(n, "OUTROS")), C("12"));
        EXPECT_EQ(Currency::fromVariant(cabecalho(n, "TOTALICMS")), C(c.valorIcms));
        EXPECT_EQ(r.Resumo, QStringLiteral("\r\nValor devolvido: R$50,00\r\nNF-e de devolucao gerada: No.%1 serie 1 "
                                           "(ABERTA - transmita pela tela de NFe).")
                                .arg(k));
    }
}

// The rows of a return NF-e to the supplier built by the NF-e builder, signed and checked against
// the official schema: an exit (tpNF 1) of purpose return (finNFe 4), each item referring to its
// line of the purchase.
TEST_F(DevolucaoCompra, XmlDaNFePassaNoSchema)
{
    compra(10, {{1, "10", "10.00", "1102", "000", "20.00", "4.00", "6.00", "100.00", "18.00"}}, kChaveCompra);
    devolucao(100, 10, {{1, "5"}});
    TResultadoDevolucao r;
    ASSERT_EQ(finalizar(100, false, true, &r), "");
    auto motor = std::make_unique<TFiscNFe>();
    testsupport::OpcoesMotorDeTeste o;
    o.modelo = TpcnModeloDF::moNFe;
    // The CSC belongs to the QR code of the NFC-e, model 65, and is not needed for model 55.
    o.comCSC = false;
    testsupport::ConfigurarMotorDeTeste(motor->Configuracoes(), pasta.path(), o);
    TMontagemNFe m(*dados);
    NotaFiscal& nota = m.MontaNFe(*motor, r.CodigoNFe, QString::number(r.NumeroNFe));
    // Signing comes first because the schema requires the signature element; an unsigned note
    // would fail validation.
    nota.Assinar();
    try {
        nota.Validar();
    } catch (const std::exception& e) {
        // Reported without ending the test, so that the fragments and xmllint below still show
        // what is wrong in the XML.
        ADD_FAILURE() << e.what() << "\n" << nota.ErroValidacaoCompleto().toStdString();
    }
    const QString xml = nota.XMLAssinado();
    for (const QString& trecho : {QStringLiteral("<finNFe>4</finNFe>"), QStringLiteral("<tpNF>1</tpNF>"),
                                  QStringLiteral("<CFOP>5202</CFOP>"), QStringLiteral("<chaveAcesso>") + kChaveCompra,
                                  QStringLiteral("<CNPJ>50111222000133</CNPJ>")})
        EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString() << "\n" << xml.toStdString();
    // xmllint checks the same XML independently of the engine's own validation. A machine without
    // it fails the test rather than skipping this step.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty());
    const QString arq = pasta.path() + QStringLiteral("/devolucao-compra.xml");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
    // Closing flushes the content to disk, which must happen before another process reads the
    // file.
    f.close();
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                      QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd"), arq});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// A fault at any step of the finalisation leaves every row as it was; one after the NF-e number
// was drawn names that number for voiding.
TEST_F(DevolucaoCompra, FalhaNaFinalizacaoDesfazTudo)
{
    // The return is worth 10 x 30.00 + 2 x 2.00 = 304.00 against a payable of 200.00. Stock,
    // abatement, receivable and NF-e all have something to write, so each fault has earlier work
    // to undo.
    compra(10, {{1, "10", "30.00"}, {6, "5", "2.00"}}, kChaveCompra);
    parcela(901, 10, "200.00", QDate(2027, 1, 10));
    devolucao(100, 10, {{1, "10"}, {2, "2"}});
    // The first two points come before the NF-e number is drawn and must not raise the alert. The
    // last two come after it, when the rows are rolled back but the number stays used.
    const struct
    {
        const char* ponto;
        bool alerta;
    } casos[] = {{"devolucao_compra.estoque", false},
                 {"devolucao_compra.financeiro", false},
                 {"devolucao_compra.nfe", true},
                 {"devolucao_compra.antes_commit", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ponto);
        const QString antes = fotografia();
        QString erro;
        {
            // The fault is active only inside this block; the snapshot afterwards and the final
            // finalisation run without it.
            TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNoPonto>(c.ponto));
            erro = finalizar(100, true, true);
        }
        EXPECT_TRUE(erro.startsWith(kPrefixo + "falha injetada")) << erro.toStdString();
        EXPECT_EQ(erro.contains("ALERTA: o numero"), c.alerta);
        EXPECT_EQ(fotografia(), antes);
    }
    TResultadoDevolucao r;
    ASSERT_EQ(finalizar(100, true, true, &r), "");
    EXPECT_EQ(r.NumeroNFe, 3); // two numbers burnt by the faults after the draw
}

// Reverting restores stock (kit, size, batch), the payables' discounts and situation, deletes the
// supplier's receivable and the unsent NF-e; the return's lines leave the purchase's balance.
TEST_F(DevolucaoCompra, EstornoDesfazOsEfeitos)
{
    // The return below takes 10 of product 1 directly and 2 more through one kit, so stock 1 falls
    // from 20 to 8. It is worth 335.00 against a payable of 200.00, so there is also a receivable
    // for the reversal to delete.
    compra(10, {{1, "10", "30.00"}, {3, "2", "10.00"},
                {2, "4", "5.00", "1102", "000", "0", "0", "0", "0", "0", "0", "0", 21}, {6, "3", "5.00"}},
           kChaveCompra);
    parcela(901, 10, "200.00", QDate(2027, 1, 10));
    devolucao(100, 10, {{1, "10"}, {2, "1"}, {3, "2"}, {4, "3"}});
    ASSERT_EQ(finalizar(100, true, true), "");
    ASSERT_EQ(estoque(1), C("8"));
    QString resumo;
    ASSERT_EQ(cancelar(100, &resumo), "");
    EXPECT_EQ(resumo, "\r\nEstoque revertido (mercadoria voltou ao vendavel).\r\nAbatimento revertido no Contas a "
                      "Pagar: R$200,00\r\nTitulo a receber do fornecedor excluido.\r\nRascunho da NF-e excluido.");
    EXPECT_EQ(estoque(1), C("20"));
    EXPECT_EQ(estoque(5), C("20"));
    EXPECT_EQ(grade(21), C("8"));
    EXPECT_EQ(lote(61), C("12"));
    // The reversal adds its own mark after the finalisation's instead of removing it, so the
    // history keeps both movements.
    EXPECT_EQ(texto("SELECT DESCONTO || '|' || VL_RESTANTE || '|' || SITUACAO || '|' || HISTORICO FROM CPAGAR"),
              "0.00|200.00|A|PARCELA 901 *DEV.C.100 *CANC.C.100");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER"), 0);
    // Counts cannot be negative, so a sum of 0 proves that all four tables are empty.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER") + contar("SELECT COUNT(*) FROM NFE_DETALHE") +
                  contar("SELECT COUNT(*) FROM NFE_REFERENCIA") + contar("SELECT COUNT(*) FROM DEVOLUCAO_ABATIMENTO"),
              0);
    EXPECT_EQ(texto("SELECT SITUACAO || '|' || COALESCE(FK_NFE, 0) || '|' || COALESCE(FK_CRECEBER, 0) || '|' || "
                    "DATA_CANCELAMENTO || '|' || FK_USUARIO_CANCELAMENTO FROM DEVOLUCA_COMPRA_M"),
              "C|0|0|2026-12-20|1");
    // The purchase line is free to be returned again: its balance is back to 0 although the
    // reversal keeps the return's header, now with situation C.
    EXPECT_EQ(devolvido(101), C("0"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE E_S = 'E' AND TRANSACAO = 'CANC.DEV.COMPRA 100'"), 4);
    // A second reversal must be refused, or the goods would enter stock twice.
    EXPECT_EQ(cancelar(100), "Devolucao ja esta CANCELADA.");
}

// What blocks a reversal, each refused before writing; a fault inside it undoes it whole.
TEST_F(DevolucaoCompra, BloqueiosDoEstorno)
{
    // The return of 300.00 exceeds the payable of 200.00, so finalising leaves an NF-e, an
    // abatement and a receivable, one for each block tested below.
    compra(10, {{1, "10", "30.00"}}, kChaveCompra);
    parcela(901, 10, "200.00", QDate(2027, 1, 10));
    devolucao(100, 10, {{1, "10"}});
    ASSERT_EQ(finalizar(100, true, true), "");
    const int nfe = valor("SELECT FK_NFE FROM DEVOLUCA_COMPRA_M WHERE CODIGO = 100").toInt();
    const int receber = valor("SELECT FK_CRECEBER FROM DEVOLUCA_COMPRA_M WHERE CODIGO = 100").toInt();
    struct Caso
    {
        const char* nome;
        QString sql;
        QString erro;
    };
    // The case that deletes the trace must stay last: the updates at the end of the loop restore
    // the NF-e and the receivable, but not the deleted row.
    const Caso casos[] = {
        {"nfe autorizada", QStringLiteral("UPDATE NFE_MASTER SET SITUACAO = '2' WHERE CODIGO = %1").arg(nfe),
         "A NF-e de devolucao No.1 esta AUTORIZADA. Cancele a NF-e primeiro (tela de Consulta NFe) e estorne a "
         "devolucao em seguida."},
        {"titulo recebido", QStringLiteral("UPDATE CRECEBER SET VRECEBIDO = 10 WHERE CODIGO = %1").arg(receber),
         "O titulo a receber do fornecedor desta devolucao ja foi RECEBIDO. Estorno bloqueado."},
        {"abatimento sem rastro", QStringLiteral("DELETE FROM DEVOLUCAO_ABATIMENTO"),
         "Devolucao finalizada antes do controle de rastro de abatimento: reverta manualmente o desconto nas parcelas "
         "marcadas com *DEV.C.100 no Contas a Pagar e tente novamente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(c.sql);
        dados->Commit();
        const QString antes = fotografia();
        EXPECT_EQ(cancelar(100), c.erro);
        EXPECT_EQ(fotografia(), antes);
        // Undo the case's change by hand for the next one.
        exec("UPDATE NFE_MASTER SET SITUACAO = '1'");
        exec("UPDATE CRECEBER SET VRECEBIDO = 0");
        dados->Commit();
    }
    // The trace is gone for good now; put it back for the fault cases.
    exec("INSERT INTO DEVOLUCAO_ABATIMENTO (CODIGO, ORIGEM, FK_DEVOLUCAO, FK_TITULO, VALOR) VALUES (5000, 'C', 100, 901, "
         "200)");
    dados->Commit();
    // One fault early and one just before the commit. The message is compared whole: no number is
    // drawn in a reversal, so no alert may follow.
    for (const char* ponto : {"estorno_compra.estoque", "estorno_compra.antes_commit"}) {
        SCOPED_TRACE(ponto);
        const QString antes = fotografia();
        QString erro;
        {
            TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNoPonto>(ponto));
            erro = cancelar(100);
        }
        EXPECT_EQ(erro, kPrefixoEstorno + "falha injetada");
        EXPECT_EQ(fotografia(), antes);
    }
    // A kept NF-e (cancelled at the authority) stays for audit.
    exec("UPDATE NFE_MASTER SET SITUACAO = '3'");
    dados->Commit();
    QString resumo;
    ASSERT_EQ(cancelar(100, &resumo), "");
    EXPECT_TRUE(resumo.endsWith("\r\nNF-e cancelada mantida para auditoria (No.1).")) << resumo.toStdString();
    // The header keeps its link to the cancelled NF-e, whereas reverting with an unsent one clears
    // it to 0.
    EXPECT_EQ(valor("SELECT FK_NFE FROM DEVOLUCA_COMPRA_M WHERE CODIGO = 100").toInt(), nfe);
}

// An open return is only closed: nothing had been applied, and its quantities leave the balance.
TEST_F(DevolucaoCompra, CancelarDevolucaoAberta)
{
    compra(10, {{1, "10"}});
    // Opening the return already reserves 4 units of the purchase line, though no stock has moved.
    // Cancelling therefore has to release the balance and leave stock at 20.
    devolucao(100, 10, {{1, "4"}});
    ASSERT_EQ(devolvido(101), C("4"));
    QString resumo;
    ASSERT_EQ(cancelar(100, &resumo), "");
    EXPECT_EQ(resumo, "Devolucao ABERTA cancelada (nenhum efeito havia sido aplicado).");
    EXPECT_EQ(devolvido(101), C("0"));
    EXPECT_EQ(estoque(1), C("20"));
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCA_COMPRA_M"), "C");
    // Cancelling is final: the return cannot be finalised afterwards.
    EXPECT_EQ(finalizar(100, false, false), "Somente devolucao ABERTA pode ser finalizada.");
}

TEST_F(DevolucaoCompra, CompraTemChave)
{
    // One purchase with a full key, one with a text too short to be a key, and one with none.
    compra(10, {{1, "1"}}, kChaveCompra);
    compra(11, {{1, "1"}}, QStringLiteral("3526"));
    compra(12, {{1, "1"}});
    const struct
    {
        int compra;
        bool tem;
        QString chave;
    } casos[] = {{10, true, kChaveCompra}, {11, false, QStringLiteral("3526")}, {12, false, {}}, {99, false, {}}};
    for (const auto& c : casos) {
        // Starts with a filler so that the comparison below proves chave is overwritten in each
        // case, even when the answer is false. The short text 3526 is still handed back, and
        // purchase 99, which does not exist, gives an empty one.
        QString chave = QStringLiteral("x");
        EXPECT_EQ(TDevolucaoController::CompraTemChave(*dados, c.compra, chave), c.tem) << c.compra;
        EXPECT_EQ(chave, c.chave) << c.compra;
    }
}
