/*
 * Inserts one ledger row under a freshly drawn key, with FKVENDA fixed at 0, the mark by which
 * SaldoCaixa counts its ENTRADA and SAIDA as money that belongs to no sale.
 */
#include "backoffice/finance/turno/MovimentoCaixa.h"

#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"

int LancarMovimentoCaixa(TDados& dados, const TMovimentoCaixa& m)
{
    const int codigo = ChaveNova(dados, QStringLiteral("CONTAS_MOVIMENTO"));
    // Both amounts are rounded to cents here, whatever the caller passed.
    dados.Executa(
        QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, "
                       "ENTRADA, SAIDA, FKVENDA, LOTE, FK_OS, TROCA, TROCO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
        {codigo, m.conta, m.usuario, m.historico.left(50), m.data, m.hora, m.entrada.roundCents().toVariant(),
         m.saida.roundCents().toVariant(), m.lote, m.fkOs > 0 ? QVariant(m.fkOs) : QVariant(QMetaType(QMetaType::Int)),
         m.trocoZero ? QVariant(0) : QVariant(QMetaType(QMetaType::Int)),
         m.trocoZero ? QVariant(0) : QVariant(QMetaType(QMetaType::Int))});
    return codigo;
}
