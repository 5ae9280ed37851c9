#pragma once
// Helpers shared by the sources of TOSController (not part of its interface).
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <exception>

namespace osinterno {

inline const QString kModulo = QStringLiteral("OS");
inline constexpr Currency kTolerancia = Currency::fromRaw(50); // 0.005

inline QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A stored situation letter: trimmed, upper case, empty read as "A".
inline QString situacao(const QVariant& v)
{
    const QString s = txt(v).toUpper();
    return s.isEmpty() ? QStringLiteral("A") : s;
}

inline int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

inline QVariant nuloSeZero(int v)
{
    return v > 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}

inline QString mensagemDe(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// n / d rounded to the nearest integer, a half away from zero (d > 0).
inline __int128 divideArredondando(__int128 n, __int128 d)
{
    const bool negativo = n < 0;
    const __int128 a = negativo ? -n : n;
    const __int128 q = (2 * a + d) / (2 * d);
    return negativo ? -q : q;
}

inline Currency deCentavos(__int128 centavos)
{
    return Currency::fromRaw(static_cast<int64_t>(centavos * 100));
}

inline __int128 centavosDe(Currency c)
{
    return divideArredondando(c.raw(), 100);
}

// The cash shift the money goes into: the operator's, else the terminal's; 0 when none is open.
inline int loteDoCaixa(const TDados& d)
{
    return d.vidLote > 0 ? d.vidLote : (d.Lote > 0 ? d.Lote : 0);
}

inline QString nomeDaForma(TDados& d, int forma)
{
    if (forma <= 0) return {};
    return txt(d.Valor(QStringLiteral("SELECT DESCRICAO FROM FORMA_PAGAMENTO WHERE CODIGO = ?"), {forma}));
}

inline QString parteDaForma(const QString& nome)
{
    return nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome;
}

// The order's row locked for this unit of work (a second terminal waits here, then finds what the
// first one left). Empty map: no such order.
// The next row of a query; a failed fetch (a row another terminal locked or changed: the engine
// reports the conflict of a SELECT ... WITH LOCK when the row is fetched) is raised, not taken for
// the end of the rows.
inline bool proximaLinha(QSqlQuery& q)
{
    if (q.next()) return true;
    if (q.lastError().isValid()) throw ErroBanco(q.lastError(), QStringLiteral("leitura"));
    return false;
}

struct TOrdemTravada
{
    bool existe = false;
    QString situacao;
    int empresa = 0;
    int cliente = 0;
    int atendente = 0;
    Currency total;
    Currency subtotalServicos;
    Currency totalServicos;
};

inline TOrdemTravada travarOrdem(TDados& d, int aOS)
{
    TOrdemTravada o;
    QSqlQuery q = d.Executa(QStringLiteral("SELECT SITUACAO, FK_EMPRESA, FK_CLIENTE, FK_ATENDENDE, TOTAL_GERAL, "
                                           "SUBTOTAL_SERVICOS, TOTAL_SERVICOS FROM OS_MASTER WHERE CODIGO = ? WITH LOCK"),
                            {aOS});
    if (proximaLinha(q)) {
        o.existe = true;
        o.situacao = situacao(q.value(0));
        o.empresa = inteiro(q.value(1));
        o.cliente = inteiro(q.value(2));
        o.atendente = inteiro(q.value(3));
        o.total = Currency::fromVariant(q.value(4));
        o.subtotalServicos = Currency::fromVariant(q.value(5));
        o.totalServicos = Currency::fromVariant(q.value(6));
    }
    q.finish();
    return o;
}

// Another terminal committed a change to the locked row after this unit's view was taken: a unit
// of its own may start again on a fresh view (a lock time-out is not retried: the other terminal
// still holds the row).
inline bool outroTerminalConfirmou(const ErroBanco& e)
{
    return e.tipo() == TipoErroBanco::Bloqueio && e.Message().contains(QLatin1String("concurrent update")) &&
           !e.Message().contains(QLatin1String("lock time-out"));
}

constexpr int kTentativasTrava = 3;

// Runs `passo` as one unit of work on the shared connection. `passo` answers false with oMsg set
// for a refusal (its writes are undone) and true to commit. A unit of its own whose locked row
// another terminal changed meanwhile starts again; any other failure is undone and reported as
// `prefixoFalha` + its text. `tentativaAtual` (when given) tells `passo` which attempt it runs.
template <typename Passo>
bool unidade(TDados& d, const QString& prefixoFalha, QString& oMsg, Passo passo, int* tentativaAtual = nullptr)
{
    for (int tentativa = 1;; ++tentativa) {
        oMsg.clear();
        if (tentativaAtual) *tentativaAtual = tentativa;
        try {
            TransacaoDados t(d.Conexao());
            try {
                if (!passo()) {
                    t.Desfaz();
                    return false;
                }
                t.Confirma();
                return true;
            } catch (const ErroBanco& e) {
                if (outroTerminalConfirmou(e) && t.Propria() && tentativa < kTentativasTrava) {
                    t.Desfaz();
                    continue;
                }
                throw;
            }
        } catch (const std::exception& e) {
            oMsg = prefixoFalha + mensagemDe(e);
            TLog::Erro(kModulo, prefixoFalha.trimmed(), oMsg);
            return false;
        }
    }
}

} // namespace osinterno
