/*
 * Opens a cash register for the operator: the list of free registers is loaded, one is chosen, and
 * Abrir claims it and writes its opening rows in one transaction. The loaded list only screens the
 * choice; the conditional UPDATE decides who gets the register when two terminals try at once. The
 * shared data module learns of the open register only after the commit. Failures inside Abrir are
 * turned into a dialog and a result value.
 */
#include "backoffice/finance/turno/AberturaCaixa.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/turno/MovimentoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {
const QString kModulo = QStringLiteral("AberturaCaixa");

// The opening refused before anything was written.
class EAberturaCaixa : public EFiscException
{
public:
    using EFiscException::EFiscException;
};
} // namespace

// Keeps a reference, so `dados` must outlive this object. The list starts empty, and Abrir refuses
// every register until CarregarCaixas has run.
TAberturaCaixa::TAberturaCaixa(TDados& dados) : m_dados(dados) {}

QString TAberturaCaixa::MensagemSemCaixa()
{
    return QStringLiteral("Nenhum caixa disponivel para abertura!\r\n"
                          "Todos os caixas (Contas tipo Subcaixa) estao abertos ou inativos.");
}

QString TAberturaCaixa::MensagemIndisponivel()
{
    return QStringLiteral("Este caixa NAO esta mais disponivel (acabou de ser aberto em outro terminal).\r\n"
                          "Escolha outro caixa.");
}

int TAberturaCaixa::CarregarCaixas()
{
    m_caixas.clear();
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE TIPO = 'S' AND "
                                                 "(SITUACAO IS NULL OR SITUACAO = 'F') AND ATIVO = 'S' "
                                                 "ORDER BY DESCRICAO, CODIGO"));
    while (q.next()) m_caixas.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    if (m_caixas.empty()) return 0;
    return Listado(2) ? 2 : m_caixas.front().codigo;
}

bool TAberturaCaixa::Listado(int conta) const
{
    for (const TItemLookup& c : m_caixas)
        if (c.codigo == conta) return true;
    return false;
}

Currency TAberturaCaixa::LerValor(const QString& texto)
{
    // Blank text is read as "0"; text that cannot be parsed and negative amounts also end as zero,
    // so a mistyped float opens the register without funds instead of stopping the opening.
    const std::optional<Currency> v = LerMoedaBr(texto.trimmed().isEmpty() ? QStringLiteral("0") : texto);
    if (!v || *v < Currency()) return Currency();
    return v->roundCents();
}

std::optional<TCaixaAberto> TAberturaCaixa::CaixaDoOperador(TDados& dados)
{
    // With several open registers for the same operator, the one with the lowest code is returned.
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, LOTE, DESCRICAO, DATA_ABERTURA FROM CONTAS "
                                               "WHERE ID_USUARIO = ? AND SITUACAO = 'A' ORDER BY CODIGO"),
                                {dados.idUsuario});
    if (!q.next()) return std::nullopt;
    return TCaixaAberto{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed(), q.value(3).toDate()};
}

bool TAberturaCaixa::TomadoPorOutro(int conta) const
{
    return m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM CONTAS WHERE CODIGO = ?"), {conta})
               .toString()
               .trimmed() == QLatin1String("A");
}

TAberturaCaixa::TResultado TAberturaCaixa::Abrir(int conta, const QString& valor)
{
    if (conta <= 0 || !Listado(conta)) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Selecione um caixa valido!"));
        return TResultado::Recusado;
    }
    QString nome;
    for (const TItemLookup& c : m_caixas)
        if (c.codigo == conta) nome = c.descricao;
    const Currency fundo = LerValor(valor);
    // The list is read again before the message, so when Abrir returns, Caixas() already reflects
    // the new state and the caller can refill its choices from it.
    auto indisponivel = [this] {
        CarregarCaixas();
        TDialogo::Avisar(QStringLiteral("Atenção"), MensagemIndisponivel());
        return TResultado::Indisponivel;
    };
    try {
        // The plan is needed only for the cash-book row, so a zero float opens without one.
        // Checking it here stops the opening before a shift number is drawn or a row is touched;
        // the exception ends in the handler below and gives Falhou, not Recusado.
        const int plano = m_dados.Empresa(QStringLiteral("ID_PLANO_ABERTURA")).toInt();
        if (fundo > Currency() && (plano <= 0 || !m_dados.BuscaPlanoConta(plano)))
            throw EAberturaCaixa(QStringLiteral("Plano de contas não foi encontrado!"));
        const int lote = m_dados.Valor(QStringLiteral("SELECT GEN_ID(GEN_LOTE_CAIXA, 1) FROM RDB$DATABASE")).toInt();
        // Read once, so the account, the ledger row and the cash-book row carry the same moment
        // even around midnight.
        const QDateTime agora = TAmbiente::Atual().Agora();
        TransacaoDados t(m_dados.Conexao());
        int afetadas = 0;
        try {
            // The WHERE clause repeats the free condition, which makes check and claim one step.
            // If two terminals pick register 3, the first changes one row; the second then finds
            // SITUACAO 'A', changes none and gets Indisponivel.
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("UPDATE CONTAS SET DATA_ABERTURA = ?, SITUACAO = 'A', LOTE = ?, ID_USUARIO = ? "
                               "WHERE CODIGO = ? AND (SITUACAO IS NULL OR SITUACAO = 'F')"),
                {agora.date(), lote, m_dados.idUsuario, conta});
            afetadas = q.numRowsAffected();
        } catch (const ErroBanco& e) {
            // Another terminal's claim of the same row: committed (the register is taken) or still
            // held past the lock time-out (the reason is told).
            if (e.tipo() != TipoErroBanco::Bloqueio) throw;
            // The failed transaction is ended first, so the state is read outside it. If the
            // register is not taken, the lock error goes on to the outer handler and its text
            // reaches the operator.
            t.Desfaz();
            if (TomadoPorOutro(conta)) return indisponivel();
            throw;
        }
        if (afetadas <= 0) {
            t.Desfaz();
            return indisponivel();
        }
        TMovimentoCaixa m;
        m.conta = conta;
        m.usuario = m_dados.idUsuario;
        m.lote = lote;
        m.data = agora.date();
        m.hora = agora.time();
        m.historico = QStringLiteral("ABERTURA DE CAIXA ");
        m.entrada = fundo;
        // Written for a zero float too, so every opened shift has its opening row.
        LancarMovimentoCaixa(m_dados, m);
        if (fundo > Currency()) {
            TLancamentoCaixa l;
            l.empresa = m_dados.idEmpresa;
            l.emissao = agora.date();
            l.hora = agora.time();
            l.doc = QStringLiteral("ABRE");
            // The prefix takes 19 of the 50 characters, leaving 31 for the register's name.
            l.historico = (QStringLiteral("ABERTURA DE CAIXA -") + nome).left(50);
            // The same money seen from the other side: a float of 50.00 is an entry in the
            // register's ledger and an exit from the general cash.
            l.saida = fundo;
            l.plano = plano;
            l.conta = m_dados.Empresa(QStringLiteral("ID_CAIXA_GERAL")).toInt();
            l.fpg = m_dados.buscafpg(QStringLiteral("D"));
            l.tipoMovimento = QStringLiteral("VA");
            l.usuario = m_dados.idUsuario;
            TServicoCaixa(m_dados).Lancar(l);
        }
        t.Confirma();
        // Set only after the commit, so a failed or refused opening leaves the previous register,
        // shift and name in place.
        m_dados.Lote = lote;
        m_dados.idCaixa = conta;
        m_dados.vConta = nome;
        TLog::Info(kModulo, QStringLiteral("caixa aberto"),
                   QStringLiteral("conta %1 lote %2 fundo %3").arg(conta).arg(lote).arg(fundo.toString(2)));
        return TResultado::Aberto;
    } catch (const std::exception&) {
        const QString motivo = TextoDaExcecaoAtual();
        TLog::Erro(kModulo, QStringLiteral("abertura"), motivo);
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Erro ao abrir caixa!\r") + motivo);
        return TResultado::Falhou;
    }
}
