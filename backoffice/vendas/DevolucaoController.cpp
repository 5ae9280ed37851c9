#include "backoffice/vendas/DevolucaoController.h"

#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// 0.005: a balance kept to the cent is never refused for a fraction of it.
const Currency kTolerancia = Currency::fromRaw(50);
} // namespace

Currency TDevolucaoController::SaldoCreditoCliente(TDados& dados, int aCliente)
{
    return Currency::fromVariant(dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'G' THEN VALOR ELSE -VALOR END), 0) FROM CLIENTE_CREDITO "
                       "WHERE FK_CLIENTE = ?"),
        {aCliente}));
}

int TDevolucaoController::UtilizarCreditoCliente(TDados& dados, int aCliente, int aVenda, Currency aValor, int aEmpresa)
{
    if (aValor <= Currency()) throw EDevolucao(QString::fromLatin1(TextoValorInvalido));
    TransacaoDados t(dados.Conexao());
    // The customer's row is the lock of its credit: a second spender waits here.
    QSqlQuery trava = dados.Executa(QStringLiteral("SELECT CODIGO FROM PESSOA WHERE CODIGO = ? WITH LOCK"), {aCliente});
    if (!trava.next() && trava.lastError().isValid())
        throw ErroBanco(trava.lastError(), QStringLiteral("crédito do cliente"));
    trava.finish();
    if (aValor > SaldoCreditoCliente(dados, aCliente) + kTolerancia)
        throw EDevolucao(QString::fromLatin1(TextoSaldoInsuficiente));
    const QDateTime agora = TAmbiente::Atual().Agora();
    const int codigo = ChaveNova(dados, QStringLiteral("CLIENTE_CREDITO"));
    dados.Executa(QStringLiteral("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, HORA, TIPO, VALOR, "
                                 "FK_VENDA, FK_USUARIO, HISTORICO) VALUES (?, ?, ?, ?, ?, 'U', ?, ?, ?, ?)"),
                  {codigo, aCliente, aEmpresa, agora.date(), agora.time(), aValor.roundCents().toVariant(), aVenda,
                   dados.idUsuario, QStringLiteral("CREDITO UTILIZADO NA VENDA No.") + QString::number(aVenda)});
    t.Confirma();
    return codigo;
}
