// The exchange lookup by product without its window: which products a text finds, and the
// finished sales of one product in a period.
#include "LojaDevolucao.h"

#include "pos/devolucao/TrocaProduto.h"

#include <algorithm>

using namespace devolucaopdv;
using devolucao::TTrocaProduto;

namespace {

class TrocaProduto : public LojaDevolucao
{
protected:
    void SetUp() override
    {
        LojaDevolucao::SetUp();
        if (HasFatalFailure()) return;
        produto(123, "CAFE", "", "");
        produto(5, "ABCDEF", "", "");
        produto(124, "VELA 1234", "", "");
        produto(125, "LIXA", "7890000123000", "");
        produto(126, "PREGO", "", "X-123");
        produto(127, "SEM RELACAO", "", "");
        produto(128, "abcissa", "", "");
        dados->Commit();
    }
    QList<int> codigos(const QString& texto)
    {
        QList<int> r;
        for (const auto& p : TTrocaProduto(*dados).PesquisarProdutos(texto)) r << p.codigo;
        std::sort(r.begin(), r.end());
        return r;
    }
};

} // namespace

// A text of digits finds its code besides the products whose barcode, description or reference
// hold it; any other text never lists products by their code; a blank text lists nothing.
TEST_F(TrocaProduto, ProdutosDoTexto)
{
    const struct
    {
        const char* texto;
        QList<int> esperados;
    } casos[] = {
        {"123", {123, 124, 125, 126}},
        {"ABC", {5, 128}},
        {"abc", {5, 128}},
        {"x-12", {126}},
        {"5", {5}},
        {"  ", {}},
        {"ZZZ", {}},
        {"' OR 1=1 --", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(codigos(QString::fromLatin1(c.texto)), c.esperados);
    }
}

// The history holds the items of finished sales in the period only (not open, held or cancelled
// sales, nor cancelled items), newest first, with the customer's name, or the default customer's
// when the sale's customer has no row.
TEST_F(TrocaProduto, HistoricoDasVendasFinalizadas)
{
    venda(601, "F", 20, "0", "", {{127, "1", "3.00", "0", "0"}}, QDate(2026, 3, 2));
    venda(602, "X", 20, "0", "", {{127, "1", "3.00", "0", "0"}}, QDate(2026, 3, 3));
    venda(603, "G", 20, "0", "", {{127, "1", "3.00", "0", "0"}}, QDate(2026, 3, 3));
    venda(604, "C", 20, "0", "", {{127, "1", "3.00", "0", "0"}}, QDate(2026, 3, 3));
    venda(605, "F", 999, "0", "", {{127, "2", "3.00", "0.50", "0"}}, QDate(2026, 3, 5));
    venda(606, "F", 20, "0", "", {{127, "1", "3.00", "0", "0"}}, QDate(2026, 2, 28));
    venda(607, "F", 20, "0", "", {{127, "1", "3.00", "0", "0"}, {101, "1", "5.00", "0", "0"}}, QDate(2026, 3, 10));
    exec("UPDATE VENDAS_DETALHE SET SITUACAO = 'C' WHERE CODIGO = 6071");
    dados->Commit();
    const auto h = TTrocaProduto(*dados).Historico(127, TTrocaProduto::InicioPadrao(), TTrocaProduto::FimPadrao());
    QStringList linhas;
    for (const auto& l : h)
        linhas << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(l.venda)
                      .arg(l.data.toString(QStringLiteral("dd/MM")))
                      .arg(l.qtd.toString(3), l.preco.toString(2), l.total.toString(2))
                      .arg(l.cliente)
                      .arg(l.nomeCliente);
    EXPECT_EQ(linhas, (QStringList{"605|05/03|2.000|3.00|5.00|999|CONSUMIDOR FINAL", "601|02/03|1.000|3.00|3.00|20|MARIA DA SILVA"}));
    EXPECT_EQ(TTrocaProduto::InicioPadrao(), QDate(2026, 3, 1));
    EXPECT_TRUE(TTrocaProduto(*dados).Historico(101, QDate(2026, 3, 10), QDate(2026, 3, 10)).size() == 1);
}
