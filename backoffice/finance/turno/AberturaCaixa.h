#pragma once
// The opening of a point-of-sale cash register without its window ("Abertura do Caixa"). A
// register is a sub-cash account (CONTAS with TIPO "S"); opening it claims the account for the
// operator with one conditional update (SITUACAO NULL or "F" to "A"), so two terminals never open
// the same register, under a new shift number from GEN_LOTE_CAIXA (drawn before the claim: a number
// lost to a refused claim is harmless). The same transaction writes the ledger row
// "ABERTURA DE CAIXA " with the float and, for a float above 0, the cash-book row "ABRE" that funds it
// from the general cash (EMPRESA.ID_CAIXA_GERAL, plan EMPRESA.ID_PLANO_ABERTURA): the register is
// either open with its rows or not claimed at all, whoever opened it (the sale screen "Tarnelo", the
// service-order receipt "OS", the back-office sale "PVENDA", told by TDados::tela).
//
// Callers then find the open register as the CONTAS row with ID_USUARIO = the operator and SITUACAO
// "A" (CaixaDoOperador); TDados::idCaixa, Lote and vConta hold it after a successful opening.
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TDados;

struct TCaixaAberto
{
    int conta = 0;
    int lote = 0;
    QString nome;
    QDate abertura;
};

class TAberturaCaixa
{
public:
    explicit TAberturaCaixa(TDados& dados);

    // The registers that can be opened: active sub-cash accounts never opened or closed, by name.
    const std::vector<TItemLookup>& Caixas() const { return m_caixas; }
    // Reads the list again; answers the register to preselect (code 2 when listed, else the first),
    // 0 when none can be opened.
    int CarregarCaixas();
    bool Listado(int conta) const;

    // The float as typed, with the decimal comma; blank, negative or not a number gives 0.
    static Currency LerValor(const QString& texto);

    enum class TResultado {
        Aberto,       // the register is open: TDados::idCaixa, Lote and vConta hold it
        Recusado,     // no valid register chosen ("Selecione um caixa valido!")
        Indisponivel, // another terminal opened it first: the list was read again
        Falhou        // "Erro ao abrir caixa!" with the reason; nothing was written
    };
    // "Abrir": opens register `conta` (one of the list) with the float typed in `valor`. Every
    // message goes through TDialogo. A register row another terminal holds is waited for at most
    // the connection's lock time-out.
    TResultado Abrir(int conta, const QString& valor);

    // The operator's open register (TDados::idUsuario), nullopt when none.
    static std::optional<TCaixaAberto> CaixaDoOperador(TDados& dados);

    // Texts of the dialog.
    static QString MensagemSemCaixa();
    static QString MensagemIndisponivel();

private:
    bool TomadoPorOutro(int conta) const;
    TDados& m_dados;
    std::vector<TItemLookup> m_caixas;
};
