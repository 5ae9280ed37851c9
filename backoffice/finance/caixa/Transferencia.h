#pragma once
// A transfer between two financial accounts without its window: the account lists, the checks in
// their order with their messages, the origin's balance up to the emission date and the pair of
// cash-book rows ("TS" out of the origin, "TE" into the destination) written in one transaction.
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <vector>

class TDados;

class TTransferencia
{
public:
    enum class Resultado {
        Fechar,   // the question was answered No: the dialog closes
        Recusada, // a check refused (message shown); `foco` names the field to focus
        Feita,    // both rows written ("Transferência realizada com sucesso!"): the dialog closes
        Falhou    // nothing written ("Transferência não foi realizada! "): the dialog stays
    };
    enum class Campo { Nenhum, Origem, Destino, Data, Valor };

    explicit TTransferencia(TDados& dados);

    // Rights on "MnTransfConta": transferring needs the right to insert.
    TDireitosTela direitos;
    void AplicarPermissoes();

    // Origin: accounts with code >= 0 that are not sub-cash; destination: the others but the
    // origin. Both by name.
    std::vector<TItemLookup> ContasOrigem() const;
    std::vector<TItemLookup> ContasDestino(int origem) const;

    // The origin's balance (ENTRADA - SAIDA) of the working company up to `ate`, inclusive.
    Currency SaldoOrigem(int origem, const QDate& ate) const;

    // "Transferir": asks, checks, writes. `data` and `valor` as typed ("dd/MM/yyyy", "12,50").
    Resultado Transferir(int origem, int destino, const QString& data, const QString& valor);
    Campo foco = Campo::Nenhum;
    int codigoSaida = 0; // the pair's TRANSFERENCIA after a transfer

private:
    QString NomeConta(int codigo) const;
    TDados& m_dados;
};
