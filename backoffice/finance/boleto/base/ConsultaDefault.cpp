/*
 * Runs the statement of a browse screen and keeps the rows in memory, so that Valor, Chave and
 * Localizar answer without the database. Column names and rows are parallel lists, filled and
 * emptied together: a column's position in one is its position in each row of the other.
 */
#include "backoffice/finance/boleto/base/ConsultaDefault.h"

#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"

#include <QSqlQuery>
#include <QSqlRecord>

void TConsultaDefault::ExecutaPesquisa()
{
    if (FSQLPadrao.trimmed().isEmpty()) return;
    Fechar();
    try {
        // The condition text and its bound values come from the same FParamSelecao and must agree
        // in number and order.
        QSqlQuery q = m_dados.Executa(FSQLPadrao + FParamSelecao.GetCondicaoSQL() + QLatin1Char(' ') + FSQLOrdem,
                                      FParamSelecao.Valores());
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) m_colunas << r.fieldName(i).toUpper();
        while (q.next()) {
            QVariantList l;
            for (int i = 0; i < r.count(); ++i) l << q.value(i);
            m_linhas << l;
        }
        m_aberta = true;
    } catch (const std::exception& e) {
        // A failure halfway through the rows leaves the list empty and closed, not partly filled.
        Fechar();
        throw EDados(QStringLiteral("Ocorreu o erro abaixo ao executar o processo escolhido.\r\n") + QString::fromUtf8(e.what()));
    }
}

void TConsultaDefault::Fechar()
{
    m_colunas.clear();
    m_linhas.clear();
    m_aberta = false;
}

QVariant TConsultaDefault::Valor(int linha, const QString& coluna) const
{
    const int c = int(m_colunas.indexOf(coluna.toUpper()));
    if (linha < 0 || linha >= m_linhas.size() || c < 0) return {};
    return m_linhas.at(linha).value(c);
}

int TConsultaDefault::Localizar(const QVariant& chave) const
{
    // Keys are compared as text, so the number 7 finds a key read as "7"; the first match wins.
    for (int i = 0; i < m_linhas.size(); ++i)
        if (Chave(i).toString() == chave.toString()) return i;
    return -1;
}
