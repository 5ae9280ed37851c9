#pragma once
// Supply ("SUPRIMENTO") and withdrawal ("SANGRIA") of an open point-of-sale register without the
// window: the movement in the register ledger (CONTAS_MOVIMENTO) and its counterpart on the general
// cash in the cash book (CAIXA "SUP."/"RET." + the ledger row's code, TIPO_MOVIMENTO "VA") written
// together in one transaction; the withdrawal checked against the register's cash and audited
// ("SANGRIA", pos/audit); the slip "Suprimento.txt" printed on request, printing errors ignored.
//
// The register's cash for the withdrawal check, for the operator and shift (TDados::idUsuario and
// Lote): the ledger's ENTRADA minus SAIDA of the shift's rows without a sale (float, supplies,
// withdrawals, refunds), plus the receivables received there in cash and the cash payments of the
// shift's sales. Only payment methods of kind "D" (cash) count: card and PIX takings are not in the
// drawer.
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDados;

class TSuprimentoSangria
{
public:
    // `vTipo` as the sale screen passes it: "1" withdrawal, "2" supply.
    TSuprimentoSangria(TDados& dados, const QString& vTipo);

    bool Sangria() const { return m_sangria; }
    // "SANGRIA" or "SUPRIMENTO" (the dialog's caption and the slip's title).
    QString Titulo() const;
    // "Destino do Lançamento" of a withdrawal, in order: carried to the general cash, or taken out.
    enum class TDestino { CaixaGeral = 0, Retirada = 1 };
    static QStringList Destinos();
    // "Tipo de Contas": every chart entry by name.
    std::vector<TItemLookup> Planos() const;

    // The movement being typed, prepared when the dialog is shown (Preparar).
    QString historico;
    Currency valor;
    int plano = 0;
    TDestino destino = TDestino::CaixaGeral;
    QDateTime momento; // the ledger row's DATA and HORA
    // Date and time now; a supply's history starts as "SUPRIMENTO DE CAIXA".
    void Preparar();

    // The register's cash for the operator and shift (see above).
    Currency SaldoCaixa() const;

    // The supervisor's approval of a withdrawal by an operator who is not a supervisor; true when
    // approved (the approver in TDados::idSupervisorAutorizou). Unset: refused.
    std::function<bool()> AutorizarSupervisor;

    enum class TCampo { Nenhum, Historico, Plano, Valor };
    enum class TResultado {
        Gravado,  // written (and printed when asked): the dialog closes
        Recusado, // a check refused it or the supervisor did not approve: nothing written, stays open
        Falhou    // the write failed (said): nothing written, stays open
    };
    // "Gravar": the checks in order, the supervisor for a withdrawal, the rows, the audit, the slip.
    TResultado Gravar();
    TCampo foco = TCampo::Nenhum;             // where a refusal puts the focus
    int codigoMovimento = 0, codigoCaixa = 0; // the rows written

    // The slip in the printer's tag language, printed at `agora`.
    QString TextoComprovante(const QDateTime& agora) const;
    // Writes "Suprimento.txt" beside the program and prints it; failures are raised.
    void ImprimirComprovante();

private:
    bool GravarLinhas(int planoEscolhido);
    TDados& m_dados;
    bool m_sangria;
};
