/*
 * Searches PRODUTO by code, barcode or description and turns one found row into the user's choice.
 * Pesquisar fills m_linhas, and Escolher takes an index into that same list, so each new search
 * changes what an index refers to. FFornecedor and FProduto have to be set before Escolher,
 * because its link check on XMLPRODUTO reads them. A choice goes out both as the return value and
 * through the fields of the shared TDados.
 */
#include "backoffice/produtos/PesquisaProduto.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

TPesquisaProduto::TPesquisaProduto(TDados& dados)
    : m_dados(dados), m_pesquisa({{Titulos()[0], QStringLiteral("CODIGO"), TTipoPesquisa::CodigoTexto, {}},
                                  {Titulos()[1], QStringLiteral("CODBARRA"), TTipoPesquisa::Inicio, {}},
                                  {Titulos()[2], QStringLiteral("DESCRICAO"), TTipoPesquisa::Contem, {}}})
{}

const QStringList& TPesquisaProduto::Titulos()
{
    static const QStringList t{QStringLiteral("Código"), QStringLiteral("Código Barras"), QStringLiteral("Descrição")};
    return t;
}

const std::vector<TLinhaPesquisaProduto>& TPesquisaProduto::Pesquisar(const QString& texto)
{
    m_linhas.clear();
    QList<TCondicaoPesquisa> c;
    if (const auto k = m_pesquisa.Condicao(texto)) c << *k;
    const TConsultaPesquisa q = TPesquisaLista::Montar(
        QStringLiteral("SELECT CODIGO, CODBARRA, DESCRICAO, GRUPO, PR_VENDA FROM PRODUTO /*where*/"), c, false,
        m_pesquisa.Ordem());
    try {
        QSqlQuery r = m_dados.Executa(q.sql, q.parametros);
        while (r.next())
            m_linhas.push_back({r.value(0).toInt(), r.value(1).toString().trimmed(), r.value(2).toString().trimmed(),
                                r.value(3).toInt(), Currency::fromVariant(r.value(4))});
    } catch (...) {
        IgnorarFalha(QStringLiteral("Produtos"), QStringLiteral("pesquisa de produtos"));
        // A failure halfway through reading also drops the rows already read, so the caller gets
        // an empty list and not part of one.
        m_linhas.clear();
    }
    return m_linhas;
}

std::optional<TProdutoEscolhido> TPesquisaProduto::Escolher(int linha)
{
    if (linha < 0 || linha >= int(m_linhas.size())) return std::nullopt; // an empty list chooses nothing
    const TLinhaPesquisaProduto& l = m_linhas[size_t(linha)];
    try {
        // COALESCE makes a link with a null code count as different: with FProduto "A12", a stored
        // "A12" raises no question, while "B7" or null does. The text is cut to 30 characters to
        // fit the CAST.
        QSqlQuery v = m_dados.Executa(
            QStringLiteral("SELECT FIRST 1 ID_PRODUTO_FORN FROM XMLPRODUTO WHERE ID_FORNECEDOR = ? AND "
                           "COALESCE(ID_PRODUTO_FORN, '') <> CAST(? AS VARCHAR(30)) AND ID_PRODUTO_LOCAL = ?"),
            {FFornecedor, FProduto.left(30), l.codigo});
        if (v.next()) {
            const QVariant antigo = v.value(0);
            if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                     QStringLiteral("Produto já está vinculado! Deseja Fazer Novo Vínculo?")))
                return std::nullopt;
            TransacaoDados t(m_dados.Conexao());
            // IS NOT DISTINCT FROM also matches when the old code is null, which a plain = would
            // not. ROWS 1 removes a single row even if several are alike.
            m_dados.Executa(QStringLiteral("DELETE FROM XMLPRODUTO WHERE ID_FORNECEDOR = ? AND ID_PRODUTO_LOCAL = ? "
                                           "AND ID_PRODUTO_FORN IS NOT DISTINCT FROM CAST(? AS VARCHAR(30)) ROWS 1"),
                            {FFornecedor, l.codigo, antigo});
            t.Confirma();
        }
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("vinculo do produto"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Pesquisa de Produtos"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    // Set only after the link step has passed, so a refusal or a failure above leaves the three
    // fields as they were.
    m_dados.vCodProduto = l.codigo;
    m_dados.vCodGrupo = l.grupo;
    m_dados.vPrecoProduto = l.preco.toDouble();
    return TProdutoEscolhido{l.codigo, l.grupo, l.preco};
}

void TPesquisaProduto::Sair()
{
    m_dados.vCodProduto = 0;
}
