/*
 * Finds the products whose real movement sums below zero and brings both movement and balance to
 * 0. Executar asks the user, then gets the approval, and only then calls Negativos for the list.
 * For each product it writes an "E" row in ACERTA_ESTOQUE and resets the balance through
 * TDMEstoque, all inside one transaction.
 */
#include "backoffice/estoque/ZeraNegativo.h"

#include "backoffice/estoque/LivroEstoque.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

TZeraNegativo::TZeraNegativo(TDados& dados, TDMEstoque& estoque) : m_dados(dados), m_estoque(estoque) {}

std::vector<TNegativo> TZeraNegativo::Negativos()
{
    std::vector<TNegativo> r;
    // Chosen by movement, not by balance: balance 2 with movement -3 is listed, balance -3 with
    // movement 0 is not. The false asks SqlSaldos for all products, since balance and movement may
    // agree on a negative value.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT S.PRODUTO, S.SALDO, S.MOVIMENTO FROM (%1) S "
                                                 "WHERE S.MOVIMENTO < 0 ORDER BY S.PRODUTO")
                                      .arg(TLivroEstoque::SqlSaldos(TSaldoEstoque::Real, false)));
    while (q.next()) r.push_back({q.value(0).toInt(), Currency::fromVariant(q.value(1)), Currency::fromVariant(q.value(2))});
    return r;
}

int TZeraNegativo::Executar(const std::function<bool()>& supervisor, const std::function<void(int, int)>& progresso)
{
    const QString titulo = QStringLiteral("Zera Estoque Negativo");
    if (!TDialogo::Confirmar(titulo, u("Lançar uma entrada que zere cada produto cuja movimentação de estoque está "
                                       "negativa, e deixar o seu estoque em 0?")))
        return -1;
    m_dados.vAutorizar = true;
    // The callback runs only when the user is not a supervisor; an empty one counts as a refusal.
    if (!m_dados.eSupervisor) m_dados.vAutorizar = supervisor && supervisor();
    if (!m_dados.vAutorizar) return -1;
    const auto negativos = Negativos();
    if (negativos.empty()) {
        TDialogo::Informar(titulo, u("Nenhum produto com movimentação negativa."));
        return 0;
    }
    const QDate hoje = TAmbiente::Atual().Agora().date();
    TransacaoDados t(m_dados.Conexao());
    int n = 0;
    for (const TNegativo& p : negativos) {
        const int codigo = ChaveNova(m_dados, QStringLiteral("ACERTA_ESTOQUE"));
        // The movement is negative, so its negation is the quantity to enter: -3 gives an entry of
        // 3 and a sum of 0. QTD_F is 0, which leaves the fiscal movement unchanged.
        m_dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) VALUES "
                                       "(?, ?, ?, 'E', CAST(? AS NUMERIC(18, 4)), 0)"),
                        {codigo, p.produto, hoje, (-p.movimento).toVariant()});
        TPontosDeFalha::Passar("zera_negativo.linha");
        // The balance goes from what it holds to 0.
        m_estoque.AtualizaEstoque(p.produto, 0, p.saldo.toDouble(), QStringLiteral("E"), QStringLiteral("R"), true);
        ++n;
        // Called before Confirma, so a full count does not yet mean that the rows are committed.
        if (progresso) progresso(n, int(negativos.size()));
    }
    t.Confirma();
    TLog::Info(QStringLiteral("Estoque"), titulo, QStringLiteral("%1 produtos zerados").arg(n));
    TDialogo::Informar(titulo, u("Atualização concluída com sucesso!"));
    return n;
}
