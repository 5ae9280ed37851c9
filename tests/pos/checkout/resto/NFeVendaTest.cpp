// "F7 | NFe Online": the NF-e rows made from a sale (a kit exploded into its components, a
// customer of another state), the NF-e screen opened on them, the link and finish of an issued
// NF-e, the number given back by one left open, and the refusals.
#include "RestoFixture.h"

#include "common/ui/RegistroTelas.h"
#include "common/ui/TelaCadNFe.h"
#include "pos/checkout/NFeVenda.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class NFeVenda : public RestoFixture
{
protected:
    void SetUp() override
    {
        RestoFixture::SetUp();
        // The kit CESTA (20) of three components, and products whose CFOP of another state is set or not.
        produto(20, "CESTA BASICA KIT", "5102", QVariant(6102));
        exec("UPDATE PRODUTO SET EXPLODIR_NF = 'S', COMPOSICAO = 'S' WHERE CODIGO = 20");
        produto(21, "ACUCAR 1KG", "5102", QVariant(6102));
        produto(22, "CAFE 500G", "5405", QVariant(QMetaType(QMetaType::Int)));
        produto(23, "LEITE 1L", "5102", QVariant(6108));
        exec(
            "UPDATE PRODUTO SET CSTIPI = ' 99 ', ALIQ_IPI = 2.5, VICMS_SUBSTITUTO = 1.5, TIPO = 'mercadoria' WHERE CODIGO = 21");
        int k = 0;
        for (int c : {21, 22, 23})
            exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO) VALUES (20, ?, 1, ?)",
                 {c, 10 * ++k});
        dados->Commit();
    }
    void produto(int codigo, const char* descricao, const char* cfop, const QVariant& externo)
    {
        testsupport::ProdutoDaLoja(*dados, codigo, descricao, "SEM GTIN", "10063021", cfop, "0", "000");
        exec("UPDATE PRODUTO SET CFOP_EXTERNO = ? WHERE CODIGO = ?", {externo, codigo});
    }
    // Sale `codigo` of customer 3 (Rio de Janeiro): product 1 for 40.00 and the kit for 60.00,
    // discount 10, surcharge 5, paid by the given method.
    int vendaComKit(int codigo, int forma = 5)
    {
        venda(codigo, {"40.00", "60.00"}, 3);
        exec("UPDATE VENDAS_DETALHE SET ID_PRODUTO = 20 WHERE CODIGO = ?", {codigo * 100 + 2});
        int k = codigo * 10;
        for (int c : {21, 22, 23})
            exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (?, ?, ?, 1)",
                 {++k, codigo * 100 + 2, c});
        exec("UPDATE VENDAS_MASTER SET DESCONTO = 10, ACRESCIMO = 5, TOTAL = 95, TROCO = 0 WHERE CODIGO = ?", {codigo});
        exec(
            "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, FEZ_TEF, TIPO) VALUES (?, ?, ?, 95, 0, "
            "'N', (SELECT TIPO FROM FORMA_PAGAMENTO WHERE CODIGO = ?))",
            {codigo * 10 + 9, codigo, forma, forma});
        dados->Commit();
        return codigo;
    }
    // The NF-e screen as the test plays it: the row it was opened on gets `situacao`.
    std::function<bool(int)> tela(const char* situacao, int* aberta = nullptr)
    {
        return [this, situacao, aberta](int codigo) {
            if (aberta) *aberta = codigo;
            exec("UPDATE NFE_MASTER SET SITUACAO = ? WHERE CODIGO = ?", {QString::fromLatin1(situacao), codigo});
            dados->Commit();
            return true;
        };
    }
};

} // namespace

// Customer of another state, a kit of three components: the master and item rows as made from
// the sale; transmitted, the sale is linked to the NF-e and finished.
TEST_F(NFeVenda, MestreEItensDeUmaVendaComKit)
{
    vendaComKit(80);
    TFechamentoVenda f(*dados, 80);
    int aberta = 0;
    const TFechamentoVenda::TResultadoNFe r = f.cxNFeClick([&](int codigo) {
        aberta = codigo;
        // The rows the NF-e screen finds.
        QSqlQuery m = dados->Executa(
            "SELECT NUMERO, SERIE, MODELO, CFOP, CONSUMIDOR_FINAL, TPPAG, TPINTEGRA, TPBANDEIRA, CNPJ_CARTAO, "
            "NUMERO_AUTORIZACAO, FKVENDA, ID_CLIENTE, SUBTOTAL, DESCONTO, OUTROS, TOTAL, SITUACAO, FLAG, TIPO_EMISSAO, "
            "TIPO_FRETE, FINALIDADE, MOVIMENTO, INDPAG, CNF, DATA_EMISSAO FROM NFE_MASTER WHERE CODIGO = ?",
            {codigo});
        EXPECT_TRUE(m.next());
        EXPECT_EQ(m.value(0).toInt(), 1);
        EXPECT_EQ(m.value(1).toString(), "1");
        EXPECT_EQ(m.value(2).toString(), "55");
        EXPECT_EQ(m.value(3).toInt(), 6102);
        EXPECT_EQ(m.value(4).toString(), "N"); // ISENTO "0": not a final consumer
        EXPECT_EQ(m.value(5).toInt(), 4);      // store credit, "05"
        EXPECT_EQ(m.value(6).toInt(), 0);
        EXPECT_EQ(m.value(7).toInt(), 0);
        EXPECT_TRUE(m.value(8).toString().isEmpty());
        EXPECT_TRUE(m.value(9).toString().isEmpty());
        EXPECT_EQ(m.value(10).toInt(), 80);
        EXPECT_EQ(m.value(11).toInt(), 3);
        EXPECT_EQ(Currency::fromVariant(m.value(12)), C("100.00"));
        EXPECT_EQ(Currency::fromVariant(m.value(13)), C("10.00"));
        EXPECT_EQ(Currency::fromVariant(m.value(14)), C("5.00"));
        EXPECT_EQ(Currency::fromVariant(m.value(15)), C("95.00"));
        EXPECT_EQ(m.value(16).toString(), "1");
        EXPECT_EQ(m.value(17).toString(), "S");
        EXPECT_EQ(m.value(18).toString().trimmed(), "0");
        EXPECT_EQ(m.value(19).toString(), "1");
        EXPECT_EQ(m.value(20).toString(), "0");
        EXPECT_EQ(m.value(21).toString(), "S");
        EXPECT_EQ(m.value(22).toInt(), 0);
        EXPECT_EQ(m.value(23).toString().size(), 8);
        EXPECT_EQ(m.value(24).toDate(), QDate(2026, 3, 10));
        QSqlQuery d = dados->Executa(
            "SELECT ITEM, ID_PRODUTO, CFOP, TIPO, CST_IPI, ALIQ_IPI, VICMS_SUBSTITUTO, QTD, TOTAL, FK_LOTE, SITUACAO, "
            "DESCRICAO FROM NFE_DETALHE WHERE FKNFE = ? ORDER BY ITEM",
            {codigo});
        struct Linha
        {
            int produto;
            const char* cfop;
        };
        const Linha esperadas[] = {{1, "5102"}, {21, "6102"}, {22, "5405"}, {23, "6108"}};
        Currency soma;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(d.next());
            EXPECT_EQ(d.value(0).toInt(), i + 1);
            EXPECT_EQ(d.value(1).toInt(), esperadas[i].produto);
            EXPECT_EQ(d.value(2).toString(), esperadas[i].cfop) << i;
            EXPECT_EQ(d.value(3).toString(), i == 1 ? "M" : "P");
            EXPECT_TRUE(d.value(9).isNull());
            EXPECT_EQ(d.value(10).toString().trimmed(), "1");
            soma += Currency::fromVariant(d.value(8));
        }
        EXPECT_FALSE(d.next());
        EXPECT_EQ(soma, C("100.00")); // the items' values; the sale's discount is its own column
        QSqlQuery acucar = dados->Executa(
            "SELECT CST_IPI, ALIQ_IPI, VICMS_SUBSTITUTO FROM NFE_DETALHE WHERE FKNFE = ? AND ID_PRODUTO = 21",
            {codigo});
        EXPECT_TRUE(acucar.next());
        EXPECT_EQ(acucar.value(0).toString(), "99");
        EXPECT_EQ(Currency::fromVariant(acucar.value(1)), C("2.5"));
        EXPECT_EQ(Currency::fromVariant(acucar.value(2)), C("1.5"));
        return tela("2")(codigo);
    });
    EXPECT_TRUE(r.emitida) << r.mensagem.toStdString();
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_GT(aberta, 0);
    EXPECT_EQ(texto("SELECT FLAG_NFE FROM VENDAS_MASTER WHERE CODIGO = 80"), "S");
    EXPECT_EQ(dados->Valor("SELECT FK_NFE FROM VENDAS_MASTER WHERE CODIGO = 80").toInt(), aberta);
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 80"), "F");
    EXPECT_EQ(texto("SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = 80"), "S");
    // The key of the row came from the sequence, raised past the table's rows by the migration.
    EXPECT_EQ(dados->Valor("SELECT GEN_ID(GEN_NFE_MASTER_ID, 0) FROM RDB$DATABASE").toInt(), aberta);
}

// The payment columns from the largest line, one table for NFC-e and NF-e.
TEST_F(NFeVenda, PagamentoDaMaiorLinha)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::tuple<int, const char*, QVariantMap>> linhas; // method, value, columns
        TPagamentoNFeVenda esperado;
    };
    const std::vector<Caso> casos{
        {"dinheiro maior que cartao", {{1, "60.00", {}}, {2, "40.00", {}}}, {0, 0, 0, {}, {}}},
        {"debito sem TEF nem autorizacao", {{3, "100.00", {}}}, {3, 2, 27, {}, "90"}},
        {"credito por TEF",
         {{2,
           "100.00",
           {{"FEZ_TEF", "S"},
            {"BANDEIRA", "MASTERCARD"},
            {"REDECNPJ", "01.425.787/0001-04"},
            {"CODIGOAUTORIZACAO", "998877"}}}},
         {2, 1, 1, "01425787000104", "998877"}},
        {"credito de loja", {{5, "100.00", {}}}, {4, 0, 0, {}, {}}},
        {"deposito", {{8, "100.00", {}}}, {11, 0, 0, {}, {}}},
        {"PIX", {{9, "100.00", {}}}, {12, 0, 0, {}, {}}},
        {"sem linha positiva", {}, {1, 0, 0, {}, {}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM VENDAS_FPG");
        exec("DELETE FROM VENDAS_DETALHE WHERE FKVENDA = 90");
        exec("DELETE FROM VENDAS_MASTER WHERE CODIGO = 90");
        dados->Commit();
        venda(90, {"100.00"}, 2);
        int n = 0;
        for (const auto& [forma, v, colunas] : c.linhas) {
            exec(
                "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, FEZ_TEF, TIPO) VALUES (?, 90, ?, ?, 0, "
                "'N', (SELECT TIPO FROM FORMA_PAGAMENTO WHERE CODIGO = ?))",
                {++n, forma, C(v).toVariant(), forma});
            for (auto it = colunas.begin(); it != colunas.end(); ++it)
                dados->Executa(QString("UPDATE VENDAS_FPG SET %1 = ? WHERE CODIGO = ?").arg(it.key()), {it.value(), n});
        }
        dados->Commit();
        const TPagamentoNFeVenda p = TNFeVenda(*dados, 90).Pagamento();
        EXPECT_EQ(p.tpPag, c.esperado.tpPag);
        EXPECT_EQ(p.tpIntegra, c.esperado.tpIntegra);
        EXPECT_EQ(p.tpBandeira, c.esperado.tpBandeira);
        EXPECT_EQ(p.cnpjCartao, c.esperado.cnpjCartao);
        EXPECT_EQ(p.autorizacao, c.esperado.autorizacao);
    }
}

// Left without transmitting: the number goes back and the next F7 takes it again. Without an NF-e
// screen the rows stay and the next F7 reopens that very row; a number no longer the last of its
// series is kept with its row, reopened the same way.
TEST_F(NFeVenda, NumeroDeNFeDeixadaAberta)
{
    vendaComKit(81);
    TFechamentoVenda f(*dados, 81);
    int primeira = 0;
    TFechamentoVenda::TResultadoNFe r = f.cxNFeClick(tela("1", &primeira));
    EXPECT_FALSE(r.emitida);
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_DETALHE"), 0);
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 81"), "X");

    int segunda = 0;
    r = f.cxNFeClick([&](int codigo) {
        segunda = codigo;
        EXPECT_EQ(dados->Valor("SELECT NUMERO FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toInt(), 1);
        return false; // no NF-e screen in this program
    });
    EXPECT_FALSE(r.emitida);
    EXPECT_EQ(r.mensagem, TFechamentoVenda::TextoNFeCriada());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE FKVENDA = 81 AND SITUACAO = '1'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_DETALHE"), 4);

    int terceira = 0;
    r = f.cxNFeClick(tela("1", &terceira));
    EXPECT_EQ(terceira, segunda);                            // the same row, refreshed
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER"), 0); // number 1 given back again

    // Another NF-e took the next number meanwhile: this one cannot go back and is kept.
    r = f.cxNFeClick([&](int codigo) {
        exec(
            "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, FKEMPRESA, SITUACAO) VALUES (9000, ?, '1', '55', 1, '2')",
            {dados->ProximoNumeroFiscal("55", 1, "1", 1, false)});
        dados->Commit();
        return tela("1")(codigo);
    });
    const int mantida = dados->Valor("SELECT CODIGO FROM NFE_MASTER WHERE FKVENDA = 81").toInt();
    EXPECT_GT(mantida, 0);
    int quarta = 0;
    r = f.cxNFeClick(tela("2", &quarta));
    EXPECT_EQ(quarta, mantida);
    EXPECT_TRUE(r.emitida);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE FKVENDA = 81"), 1);
    EXPECT_EQ(dados->Valor("SELECT NUMERO FROM NFE_MASTER WHERE CODIGO = ?", {mantida}).toInt(), 1);
}

// A sale whose NF-e is already transmitted (or in contingency) is linked to it, never given a
// second one; the master of a failure after its commit stays with its number and nothing else of
// the connection is undone.
TEST_F(NFeVenda, EmitidaVinculaEFalhaDepoisDoMestre)
{
    vendaComKit(82);
    // Written with an explicit key, as an older program may have: the sequence moves past it.
    exec(
        "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, FKEMPRESA, FKVENDA, SITUACAO) VALUES (1, 1, '1', '55', 1, 82, '7')");
    dados->Commit();
    TFechamentoVenda f(*dados, 82);
    bool abriu = false;
    TFechamentoVenda::TResultadoNFe r = f.cxNFeClick([&](int) { return abriu = true; });
    EXPECT_TRUE(r.emitida);
    EXPECT_FALSE(abriu);
    EXPECT_EQ(dados->Valor("SELECT FK_NFE FROM VENDAS_MASTER WHERE CODIGO = 82").toInt(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER"), 1);

    vendaComKit(83);
    exec("DELETE FROM PRODUTO_COMPOSICAO WHERE ID_PRODUTO = 22");
    exec("DELETE FROM PRODUTO WHERE CODIGO = 22");
    exec("UPDATE VENDAS_MASTER SET OBSERVACOES = 'ANTES' WHERE CODIGO = 83");
    dados->Commit();
    TFechamentoVenda g(*dados, 83);
    r = g.cxNFeClick(tela("2"));
    EXPECT_FALSE(r.emitida);
    EXPECT_EQ(r.mensagem, QStringLiteral("Erro ao preparar NFe: Produto codigo 22 (\"CESTA BASICA KIT\") nao esta mais "
                                         "cadastrado. Edite ou exclua o item antes de emitir a NFe."));
    const int mestre = dados->Valor("SELECT CODIGO FROM NFE_MASTER WHERE FKVENDA = 83").toInt();
    EXPECT_EQ(mestre, 2);
    EXPECT_EQ(dados->Valor("SELECT NUMERO FROM NFE_MASTER WHERE CODIGO = ?", {mestre}).toInt(), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {mestre}), 0);
    EXPECT_EQ(dados->Valor("SELECT CAST(OBSERVACOES AS VARCHAR(20)) FROM VENDAS_MASTER WHERE CODIGO = 83").toString(),
              "ANTES");
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 83"), "X");
}

// A restart of the numbering at EMPRESA.N_INICIAL_NFE: refused while the series holds that number
// or a higher one; taken once free, the flag going back to "N". No series: refused.
TEST_F(NFeVenda, ReinicioDaNumeracaoESerie)
{
    empresa("USAR_NUMERO_INICIAL", "S");
    empresa("N_INICIAL_NFE", 500);
    exec(
        "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, FKEMPRESA, SITUACAO) VALUES (701, 600, '1', '55', 1, '2')");
    dados->Commit();
    vendaComKit(84);
    TFechamentoVenda f(*dados, 84);
    TFechamentoVenda::TResultadoNFe r = f.cxNFeClick(tela("2"));
    EXPECT_EQ(r.mensagem, QStringLiteral("Erro ao preparar NFe: O Numero Inicial da NFe (500) ja existe na serie 1. "
                                         "Ajuste o Numero Inicial antes de reiniciar."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE FKVENDA = 84"), 0);

    exec("UPDATE NFE_MASTER SET NUMERO = 499 WHERE CODIGO = 701");
    dados->Commit();
    r = f.cxNFeClick(tela("2"));
    EXPECT_TRUE(r.emitida) << r.mensagem.toStdString();
    EXPECT_EQ(dados->Valor("SELECT NUMERO FROM NFE_MASTER WHERE FKVENDA = 84").toInt(), 500);
    EXPECT_EQ(texto("SELECT USAR_NUMERO_INICIAL FROM EMPRESA WHERE CODIGO = 1"), "N");

    vendaComKit(85);
    empresa("NFE_SERIE", 0);
    TFechamentoVenda g(*dados, 85);
    r = g.cxNFeClick(tela("2"));
    EXPECT_EQ(r.mensagem,
              QString::fromUtf8("Erro ao preparar NFe: Configure a Série da NFe em Cadastro da Empresa antes "
                                "de emitir NFe pelo TARNELO."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE FKVENDA = 85"), 0);
}

// The checkout window's F7 opens the NF-e screen registered as "TfrmCadNFe" on the sale's row;
// transmitted there, the checkout closes with the sale finished.
TEST_F(NFeVenda, TelaDoCheckoutAbreATelaDeNFe)
{
    struct TelaNFe : QDialog, ITelaCadNFe
    {
        int codigo = 0;
        explicit TelaNFe(QWidget* p) : QDialog(p) {}
        void AbrirNotaDaVenda(int c) override { codigo = c; }
    };
    TRegistroTelas::Registrar("TfrmCadNFe", [](QWidget* p, const TItemMenu&) { return new TelaNFe(p); });
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    int aberta = 0;
    janelas->Ao<TelaNFe>([&](TelaNFe& t) {
        aberta = t.codigo;
        exec("UPDATE NFE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {t.codigo});
        dados->Commit();
        return int(QDialog::Accepted);
    });
    terminal("EXIBE_F7", "S");
    venda(86, {"30.00"}, 3);
    TServicosCheckout s;
    s.transmitir = [](int) { return false; };
    TfrmFechaVenda f(*dados, nullptr, s);
    f.vCodigoVenda = 86;
    f.AbrirVenda();
    f.Controle()->InformarValor(linha(86, 1), C("30.00"));
    f.btnConcluirClick();
    ASSERT_TRUE(f.PaginaFinalizacao());
    ASSERT_FALSE(f.cxNFe->isHidden());
    QKeyEvent e(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(&f, &e);
    TRegistroTelas::Remover("TfrmCadNFe");
    EXPECT_GT(aberta, 0);
    EXPECT_TRUE(f.vFinalizou);
    EXPECT_EQ(dados->Valor("SELECT FK_NFE FROM VENDAS_MASTER WHERE CODIGO = 86").toInt(), aberta);
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 86"), "F");
}
