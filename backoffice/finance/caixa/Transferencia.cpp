/*
 * Moves money between two accounts of the working company by writing a pair of cash-book rows.
 * Transferir asks for confirmation, checks accounts, amount, date and balance in that order, then
 * writes the outgoing and the incoming row through TServicoCaixa in one transaction. A refusal
 * leaves the field to correct in foco, and codigoSaida holds the outgoing row's code only after a
 * successful commit.
 */
#include "backoffice/finance/caixa/Transferencia.h"

#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {
// The query must select the code first and the name second, since columns are read by position.
std::vector<TItemLookup> lookup(TDados& d, const QString& sql, const QVariantList& p)
{
    std::vector<TItemLookup> r;
    QSqlQuery q = d.Executa(sql, p);
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
void avisar(const QString& texto)
{
    TDialogo::Avisar(QStringLiteral("Atenção"), texto);
}
} // namespace

TTransferencia::TTransferencia(TDados& dados) : m_dados(dados) {}

void TTransferencia::AplicarPermissoes()
{
    direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnTransfConta"), QStringLiteral("frmTransferencia"));
}

// IS DISTINCT FROM keeps accounts whose TIPO is NULL, which a plain <> would drop; only kind "S"
// is left out.
std::vector<TItemLookup> TTransferencia::ContasOrigem() const
{
    return lookup(m_dados,
                  QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE CODIGO >= 0 AND TIPO IS DISTINCT FROM 'S' "
                                 "ORDER BY DESCRICAO"),
                  {});
}

std::vector<TItemLookup> TTransferencia::ContasDestino(int origem) const
{
    return lookup(m_dados,
                  QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE CODIGO <> ? AND TIPO IS DISTINCT FROM 'S' "
                                 "ORDER BY DESCRICAO"),
                  {origem});
}

// An empty answer covers an unknown code and an account of kind "S" alike, and Transferir relies
// on it to refuse both.
QString TTransferencia::NomeConta(int codigo) const
{
    return m_dados
        .Valor(QStringLiteral("SELECT DESCRICAO FROM CONTAS WHERE CODIGO = ? AND TIPO IS DISTINCT FROM 'S'"), {codigo})
        .toString()
        .trimmed();
}

// Rows dated after `ate` don't count, so a backdated transfer is measured against the balance of
// its own date.
Currency TTransferencia::SaldoOrigem(int origem, const QDate& ate) const
{
    return TServicoCaixa(m_dados).Saldo(m_dados.idEmpresa, origem, ate);
}

TTransferencia::Resultado TTransferencia::Transferir(int origem, int destino, const QString& data, const QString& valor)
{
    // Cleared first, so that a cancelled or refused call doesn't show the field or code of an
    // earlier one.
    foco = Campo::Nenhum;
    codigoSaida = 0;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja realmente fazer transferência?")))
        return Resultado::Fechar;
    const QString nomeOrigem = NomeConta(origem);
    const QString nomeDestino = NomeConta(destino);
    auto recusa = [this](const QString& msg, Campo campo) {
        avisar(msg);
        foco = campo;
        return Resultado::Recusada;
    };
    if (nomeOrigem.isEmpty()) return recusa(QStringLiteral("Selecione Conta de origem!"), Campo::Origem);
    if (nomeDestino.isEmpty()) return recusa(QStringLiteral("Selecione Conta de Destino!"), Campo::Destino);
    // Two different codes with the same trimmed name are refused as well.
    if (origem == destino || nomeOrigem == nomeDestino)
        return recusa(QStringLiteral("Transferência não pode ser feita pra mesma conta!"), Campo::Destino);
    if (valor.trimmed().isEmpty()) return recusa(QStringLiteral("Informe o valor!"), Campo::Valor);
    const std::optional<Currency> lido = LerMoedaBr(valor);
    // Unreadable and negative amounts share the "Informe o valor!" message; an exact zero gets its
    // own.
    if (!lido || *lido <= Currency()) {
        if (lido && *lido == Currency()) return recusa(QStringLiteral("Valor não pode ser zero!"), Campo::Valor);
        return recusa(QStringLiteral("Informe o valor!"), Campo::Valor);
    }
    // A positive amount can still round to nothing: 0,004 passes the test above and becomes 0,00
    // here, hence the second zero check. The balance check and both rows use this rounded value.
    const Currency v = lido->roundCents();
    if (v == Currency()) return recusa(QStringLiteral("Valor não pode ser zero!"), Campo::Valor);
    QDate emissao;
    try {
        emissao = TLivroCaixa::LerData(data);
    } catch (const EConvertError& e) {
        TDialogo::Erro(QStringLiteral("Erro"), e.Message());
        foco = Campo::Data;
        return Resultado::Recusada;
    }
    const Currency saldo = SaldoOrigem(origem, emissao);
    // An amount equal to the balance is accepted: with 100,00 available, 100,00 passes and 100,01
    // is refused.
    if (saldo < v)
        return recusa(QStringLiteral("Saldo da Conta ") + nomeOrigem + QStringLiteral(" Insuficiente!\r") +
                          QStringLiteral("Saldo Atual:") + MoedaBr(saldo),
                      Campo::Valor);

    try {
        const QTime agora = TAmbiente::Atual().Agora().time();
        TServicoCaixa servico(m_dados);
        // Lives inside the try block, so an exception from either insert destroys it unconfirmed
        // before the handler shows its message.
        TransacaoDados t(m_dados.Conexao());
        // Fields common to both rows, so the pair shares company, date, time and user. DOC gets
        // each row's own code.
        TLancamentoCaixa base;
        base.empresa = m_dados.idEmpresa;
        base.emissao = emissao;
        base.hora = agora;
        base.doc = QStringLiteral("TRF.");
        base.docComCodigo = true;
        base.usuario = m_dados.idUsuario;
        TLancamentoCaixa saida = base;
        saida.historico = QStringLiteral("TRANSFERÊNCIA P/ ") + nomeDestino;
        saida.saida = v;
        saida.tipoMovimento = QStringLiteral("TS");
        saida.plano = m_dados.Empresa(QStringLiteral("ID_PLANO_TRANSFERENCIA_D")).toInt();
        saida.conta = origem;
        saida.transferenciaPropria = true;
        // The outgoing row must go first, because its code links the pair. If it gets 812 and the
        // other 813, the documents are "TRF.812" and "TRF.813", while TRANSFERENCIA is 812 in
        // both.
        const int par = servico.Lancar(saida);
        TLancamentoCaixa entrada = base;
        entrada.historico = QStringLiteral("TRANSFERÊNCIA - ") + nomeOrigem;
        entrada.entrada = v;
        entrada.tipoMovimento = QStringLiteral("TE");
        entrada.plano = m_dados.Empresa(QStringLiteral("ID_PLANO_TRANSFERENCIA_C")).toInt();
        entrada.conta = destino;
        entrada.transferencia = par;
        servico.Lancar(entrada);
        t.Confirma();
        m_dados.Commit();
        // Set after the commit, so a failed write leaves it at 0.
        codigoSaida = par;
    } catch (const std::exception& e) {
        // Both rows or none: the unit of work is undone when it is left unconfirmed.
        TLog::Erro(QStringLiteral("Transferencia"), QStringLiteral("gravação do par"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Transferência não foi realizada! "));
        return Resultado::Falhou;
    }
    TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Transferência realizada com sucesso!"));
    return Resultado::Feita;
}
