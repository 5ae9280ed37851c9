/*
 * Reads and changes the table of state-to-state ICMS rates and keeps the last search result in
 * memory. Localizar builds its query from the Estados() order, so position i in a row's rates
 * belongs to state i in that list. GravarAliquota depends on the same positions to update the
 * cached row after the database accepts the change. CarregarDireitos has to load the user's rights
 * first, since the write tests the edit right before anything else.
 */
#include "backoffice/fiscalfiles/taxtables/TabelaIcms.h"

#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace tabelas {

TTabelaIcms::TTabelaIcms(TDados& dados) : m_dados(dados) {}

const QStringList& TTabelaIcms::Estados()
{
    static const QStringList e = {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
                                  QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                                  QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
                                  QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
                                  QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                                  QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
                                  QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return e;
}

void TTabelaIcms::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QString::fromLatin1(kMenu), form);
}

void TTabelaIcms::Localizar(const QString& texto)
{
    std::vector<TLinhaIcms> linhas;
    QStringList cols;
    // The column names come from the fixed state list, so the search text never enters the SQL
    // itself; it is bound as a parameter. Typing "s" binds "S%", which matches SC, SE and SP, and
    // an empty text binds "%" and lists every origin.
    for (const QString& uf : Estados()) cols << TDados::ColunaIcmsDoEstado(uf);
    try {
        QSqlQuery s = m_dados.Executa(QStringLiteral("SELECT ORIGEM, %1 FROM TABELA_ICMS WHERE ORIGEM LIKE ? ESCAPE '\\' "
                                                     "ORDER BY ORIGEM")
                                          .arg(cols.join(QStringLiteral(", "))),
                                      {TDados::EscapaLike(texto.trimmed().toUpper()) + QLatin1Char('%')});
        while (s.next()) {
            TLinhaIcms l;
            l.origem = s.value(0).toString().trimmed();
            for (int i = 0; i < cols.size(); ++i) {
                // Column 0 is ORIGEM, so state i sits at i + 1: SP, at index 25, is read from
                // column 26. A NULL stays an empty optional, distinct from a rate of zero.
                const QVariant v = s.value(i + 1);
                l.aliquotas.push_back(v.isNull() ? std::nullopt : std::optional<Currency>(Currency::fromVariant(v)));
            }
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Tabela de ICMS"), QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        // A failure halfway through drops the rows already read, so the list is never partial.
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

bool TTabelaIcms::GravarAliquota(const QString& origem, const QString& destino, const QString& valor, QString* erro)
{
    auto falha = [erro](const QString& t) {
        if (erro) *erro = t;
        return false;
    };
    if (!m_direitos.alterar) return falha(QStringLiteral("Sem permissão para alterar a tabela de ICMS."));
    const QString coluna = TDados::ColunaIcmsDoEstado(destino);
    if (coluna.isEmpty()) return falha(QStringLiteral("Estado inválido: ") + destino);
    // An empty text leaves the variant null, which writes NULL. A typed "12,5" is stored as 12.50.
    QVariant v;
    if (!valor.trimmed().isEmpty()) {
        const auto c = LerMoedaDigitada(valor.trimmed());
        if (!c) return falha(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(valor.trimmed()));
        v = c->roundCents().toVariant();
    }
    try {
        TransacaoDados tr(m_dados.Conexao());
        QSqlQuery q = m_dados.Executa(QStringLiteral("UPDATE TABELA_ICMS SET %1 = ? WHERE ORIGEM = ?").arg(coluna),
                                      {v, origem.trimmed().toUpper()});
        if (q.numRowsAffected() <= 0) return falha(QStringLiteral("Estado de origem sem linha: ") + origem);
        tr.Confirma();
        m_dados.Commit();
        // The cached row changes after the commit, so the grid needs no new search and a failed
        // write leaves it as it was.
        const int i = int(Estados().indexOf(destino.trimmed().toUpper()));
        for (TLinhaIcms& l : m_linhas)
            if (l.origem == origem.trimmed().toUpper() && i >= 0 && i < int(l.aliquotas.size()))
                l.aliquotas[size_t(i)] = v.isNull() ? std::nullopt : std::optional<Currency>(Currency::fromVariant(v));
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        return falha(QString::fromUtf8(e.what()));
    }
}

} // namespace tabelas
