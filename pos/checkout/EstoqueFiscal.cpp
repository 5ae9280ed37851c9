/*
 * Finds the items of one sale whose quantity exceeds the product's fiscal balance and points each
 * to a substitute product. The list is read from the database again at each call, and the
 * correction writes only the substitute's code, so the item keeps its own product. The dialog's
 * default version opens no list: it corrects at once and turns an exception into an error box and
 * false.
 */
#include "pos/checkout/EstoqueFiscal.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/checkout/FechamentoVenda.h"

#include <QSqlQuery>

TEstoqueFiscalInsuficiente::TEstoqueFiscalInsuficiente(TDados& dados, int venda) : m_dados(dados), m_venda(venda) {}

std::vector<TItemEstoqueFiscal> TEstoqueFiscalInsuficiente::Itens() const
{
    std::vector<TItemEstoqueFiscal> r;
    // A null balance counts as 0. With a balance of 5, an item of 5 is not listed and one of 6 is.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.ITEM, D.ID_PRODUTO, P.DESCRICAO, D.QTD, COALESCE(P.QTD_FISCAL, 0), D.PRECO, "
                       "D.TOTAL FROM VENDAS_DETALHE D JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? "
                       "AND COALESCE(P.QTD_FISCAL, 0) < D.QTD ORDER BY D.ITEM, D.CODIGO"),
        {m_venda});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString().trimmed(),
                     Currency::fromVariant(q.value(4)), Currency::fromVariant(q.value(5)),
                     Currency::fromVariant(q.value(6)), Currency::fromVariant(q.value(7))});
    return r;
}

void TEstoqueFiscalInsuficiente::Corrigir()
{
    // Cleared first, so a throw below leaves it false; it turns true only after the commit, and
    // only if there was an item to correct.
    m_dados.vMudouEstoque = false;
    const auto itens = Itens();
    TransacaoDados t(m_dados.Conexao());
    for (const TItemEstoqueFiscal& i : itens) {
        // The candidate's balance is not compared with the item's quantity. With products 10, 11
        // and 12 at balances 1, 5 and 9, an item of product 11 gets 12 and an item of product 12
        // gets 11.
        const QVariant similar =
            m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE QTD_FISCAL > 1 AND CODIGO <> ? "
                                         "ORDER BY CODIGO"),
                          {i.produto});
        if (!similar.isValid()) throw EFechaVenda(TextoSemCandidato());
        m_dados.Executa(QStringLiteral("UPDATE VENDAS_DETALHE SET ID_PRODUTO_SIMILAR = ? WHERE CODIGO = ?"),
                        {similar, i.codigo});
    }
    t.Confirma();
    m_dados.vMudouEstoque = !itens.empty();
}

bool TDialogoEstoqueFiscal::Mostrar(TDados& dados, int venda, QWidget*)
{
    TEstoqueFiscalInsuficiente e(dados, venda);
    if (e.Itens().empty()) return false;
    try {
        e.Corrigir();
        return true;
    } catch (const std::exception& x) {
        TDialogo::Erro(QStringLiteral("Estoque Fiscal"), QString::fromUtf8(x.what()));
        return false;
    }
}
