/*
 * Answers small questions about a sale and fills choice lists, going to the database on each call
 * and caching nothing. Yes/no methods only ask whether a row came back, so an unknown sale gives
 * false. ZerarLinhasNaoPagas is the one method that writes, in its own transaction.
 */
#include "pos/checkout/ConsultasCheckout.h"

#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

bool TConsultasCheckout::VendaTemItens(int venda) const
{
    return m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {venda}).isValid();
}

// Keeps the rows and clears only their amounts. A null FEZ_TEF does not equal 'N', so such a line
// keeps its value.
void TConsultasCheckout::ZerarLinhasNaoPagas(int venda) const
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE VENDAS_FPG SET VALOR = 0 WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'N'"),
                    {venda});
    t.Confirma();
}

QString TConsultasCheckout::NomeDaVenda(int venda) const
{
    return m_dados.Valor(QStringLiteral("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda}).toString();
}

// Null and 0 both mean no origin: FK_OS null with FKORCAMENTO 12 gives true.
bool TConsultasCheckout::VendaDeOrigem(int venda) const
{
    return m_dados
        .Valor(
            QStringLiteral(
                "SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ? AND (COALESCE(FK_OS, 0) <> 0 OR COALESCE(FKORCAMENTO, 0) <> 0)"),
            {venda})
        .isValid();
}

std::vector<TOpcaoCheckout> TConsultasCheckout::TabelasPreco() const
{
    std::vector<TOpcaoCheckout> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM TABELA_PRECO ORDER BY DESCRICAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

std::vector<TOpcaoCheckout> TConsultasCheckout::ContasDeposito() const
{
    std::vector<TOpcaoCheckout> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE TIPO = 'B' ORDER BY DESCRICAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

int TConsultasCheckout::CodigoMunicipio(const QString& municipio, const QString& uf) const
{
    const QVariant ibge = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 COD_IBGE FROM CIDADE WHERE UPPER(DESCRICAO) = ? AND UF = ?"), {municipio, uf});
    const QString codigo = ibge.toString().trimmed();
    // Text that is not a number converts to 0 and a negative one is raised to 0, so callers test
    // one value.
    return codigo.isEmpty() ? 0 : std::max(0, codigo.toInt());
}
