/*
 * Keeps the entry form's state in step with the database. An act that writes goes to m_linhas and
 * is followed by Reler(), so the header and items shown are those stored, including totals
 * computed there. The item being entered lives in m_emEdicao and reaches the database through
 * SalvarItem(), DescontoTotal(), Finalizar() or Cancelar().
 */
#include "pos/prevenda/EdicaoPreVenda.h"

#include "pos/prevenda/DescontoPreVenda.h"

TEdicaoPreVenda::TEdicaoPreVenda(TDados& dados) : m_dados(dados), m_linhas(dados) {}

void TEdicaoPreVenda::NovoPedido()
{
    m_emEdicao.reset();
    m_resultado.clear();
    m_pedido = m_linhas.CriarPedido();
    Reler();
}

void TEdicaoPreVenda::AbrirPedido(int codigo)
{
    m_emEdicao.reset();
    m_resultado.clear();
    m_pedido = codigo;
    Reler();
}

void TEdicaoPreVenda::Reler()
{
    // With no order chosen (0) the header and the items are emptied without a query.
    m_cabecalho = m_pedido > 0 ? m_linhas.Pedido(m_pedido) : std::nullopt;
    m_itens = m_pedido > 0 ? m_linhas.Itens(m_pedido) : std::vector<TItemPreVenda>{};
}

const std::vector<TProdutoPreVenda>& TEdicaoPreVenda::Localizar(const QString& texto)
{
    // Cleared first, so a search that raises leaves no rows of the previous one.
    m_resultado.clear();
    if (!texto.trimmed().isEmpty()) m_resultado = m_linhas.PesquisarProdutos(texto);
    return m_resultado;
}

void TEdicaoPreVenda::InsereItem(int produto, int grade)
{
    // An invalid product leaves the item being entered untouched.
    if (produto <= 0) return;
    // Dropped before the new item is built: if NovoItem() raises, no item is in entry.
    m_emEdicao.reset();
    m_emEdicao = m_linhas.NovoItem(m_pedido, produto, grade);
}

void TEdicaoPreVenda::SairPreco(const QString& texto)
{
    if (m_emEdicao) m_emEdicao->AlterarPreco(TDescontoPreVenda::LerNumero(texto));
}

void TEdicaoPreVenda::SairQuantidade(const QString& texto)
{
    if (m_emEdicao) m_emEdicao->AlterarQuantidade(TDescontoPreVenda::LerNumero(texto));
}

void TEdicaoPreVenda::SairPercentual(const QString& texto)
{
    if (m_emEdicao) m_emEdicao->AlterarPercentual(TDescontoPreVenda::LerNumero(texto));
}

void TEdicaoPreVenda::SairDesconto(const QString& texto)
{
    if (m_emEdicao) m_emEdicao->AlterarDesconto(TDescontoPreVenda::LerNumero(texto));
}

bool TEdicaoPreVenda::SalvarItem()
{
    if (!m_emEdicao) return false;
    // Works on a copy: when saving raises, m_emEdicao keeps what was typed and can be corrected.
    TItemPreVenda item = *m_emEdicao;
    m_linhas.SalvarItem(item);
    m_emEdicao.reset();
    Reler();
    return true;
}

void TEdicaoPreVenda::ExcluirItem(int codigoItem)
{
    m_linhas.ExcluirItem(m_pedido, codigoItem);
    Reler();
}

void TEdicaoPreVenda::DefinirCliente(int cliente)
{
    m_linhas.DefinirCliente(m_pedido, cliente);
    Reler();
}

void TEdicaoPreVenda::DefinirVendedor(int vendedor)
{
    m_linhas.DefinirVendedor(m_pedido, vendedor);
    Reler();
}

void TEdicaoPreVenda::DefinirObservacoes(const QString& texto)
{
    m_linhas.DefinirObservacoes(m_pedido, texto);
    Reler();
}

bool TEdicaoPreVenda::DescontoTotal(Currency valor)
{
    // Saved first so that its value counts in the subtotal the discount is spread over; with no
    // item in entry this does nothing.
    SalvarItem();
    const bool feito = m_linhas.AplicarDescontoTotal(m_pedido, valor);
    Reler();
    return feito;
}

void TEdicaoPreVenda::Finalizar()
{
    if (m_emEdicao) {
        TItemPreVenda item = *m_emEdicao;
        m_linhas.Finalizar(m_pedido, &item);
    } else {
        m_linhas.Finalizar(m_pedido);
    }
    // Reached only after the order was closed; a refusal raises above and keeps the item in entry.
    m_emEdicao.reset();
    Reler();
}

void TEdicaoPreVenda::Cancelar()
{
    if (m_emEdicao) {
        TItemPreVenda item = *m_emEdicao;
        m_linhas.Cancelar(m_pedido, &item);
    } else {
        m_linhas.Cancelar(m_pedido);
    }
    m_emEdicao.reset();
    Reler();
}

QString TEdicaoPreVenda::TextoValor(Currency v)
{
    return TDescontoPreVenda::Formatar(v);
}

QString TEdicaoPreVenda::TextoQuantidade(Currency v)
{
    // 1.5 becomes "1,500"; unlike TextoValor(), thousands get no separator.
    QString s = v.roundTo(3).toString(3);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}
