#pragma once
// The datasets of the money reports, without windows: receivables and payables by situation and
// period type (receivables with the days late and the interest due), the cash book with its
// opening and closing balance, the financial summary by account at a date, the balance sheet of a
// period, the movements by chart-of-accounts item and the card receipts. Chosen codes and dates
// are bound values; "all companies" restricts no company.
#include "backoffice/relatorios/ConsultaRelatorio.h"
#include "common/base/Currency.h"

class TDados;

// "<Todos>", "Emissão", "Vencimento", "Recebimento" (payables "Pagamento").
enum class TTipoPeriodoConta { Todos, Emissao, Vencimento, Baixa };
// "<Todos>", "À Receber" / "À Pagar", "Recebidas" / "Pagas", "Atrasadas".
enum class TSituacaoConta { Todas, Abertas, Baixadas, Atrasadas };

struct TParametrosContas
{
    bool pagar = false;
    TEscolha pessoa = TEscolha::De(0);
    TEscolha empresa = TEscolha::De(0);
    TSituacaoConta situacao = TSituacaoConta::Todas;
    TTipoPeriodoConta tipoPeriodo = TTipoPeriodoConta::Todos;
    TPeriodoRelatorio periodo;
    QDate hoje;
};

struct TParametrosLivroCaixa
{
    TEscolha conta = TEscolha::De(0);
    TEscolha plano = TEscolha::De(0);
    TEscolha empresa = TEscolha::De(0);
    TPeriodoRelatorio periodo;
};

struct TParametrosPosicao
{
    TEscolha empresa = TEscolha::De(0);
    TPeriodoRelatorio periodo; // the financial summary uses `fim` only
    QDate hoje;
};

struct TParametrosPlanoConta
{
    TEscolha empresa = TEscolha::De(0);
    TEscolha plano = TEscolha::De(0);
    TPeriodoRelatorio periodo;
    bool detalhado = false;
};

struct TParametrosCartao
{
    TEscolha empresa = TEscolha::De(0);
    bool receber = false; // "CONTAS À RECEBER", else "CAIXA"
    TPeriodoRelatorio periodo;
};

namespace RelFinanceiro {

QStringList Situacoes(bool pagar);
QStringList TiposPeriodo(bool pagar);
// The days late past the grace and the interest of a daily rate (percent) on the open value.
int DiasAtraso(const QDate& vencimento, const QDate& hoje, int carencia);
Currency JurosAtraso(Currency jurosDia, int dias, Currency restante);

// "frxDBReceber" (with DIAS_ATRASO and JUROS_ATRASO) or "frxDBPagar"; the totals TTOTAL, TJUROS,
// TDESCONTO, TRECEBIDO (TPAGO), TSALDO in `totais`.
TConjuntosRelatorio Contas(TDados& dados, const TParametrosContas& p, QHash<QString, Currency>* totais = nullptr);

// "frxDBCaixa" and "frxDBSaldo" (SALDO: the opening balance); the closing balance and the sums
// TENTRADA, TSAIDA in `totais` ("SALDO" the closing one).
TConjuntosRelatorio LivroCaixa(TDados& dados, const TParametrosLivroCaixa& p, QHash<QString, Currency>* totais = nullptr);

// "frxDBDiario": CONTA, ENTRADA, SAIDA, SALDO at `periodo.fim`.
TConjuntosRelatorio Financeiro(TDados& dados, const TParametrosPosicao& p);
// "frxDBBalanco": CONTA, DATA, NOME, ENTRADA, SAIDA.
TConjuntosRelatorio Balanco(TDados& dados, const TParametrosPosicao& p);
// "frxPlanoR" or "frxPlanoD".
TConjuntosRelatorio PlanoConta(TDados& dados, const TParametrosPlanoConta& p);
// "frxCartao": CODIGO, DATA_CREDITO, HISTORICO, ENTRADA.
TConjuntosRelatorio Cartao(TDados& dados, const TParametrosCartao& p);

// 01/01/1900 to 01/12/9999, the wide range of the plan and card screens.
TPeriodoRelatorio PeriodoLargo();

} // namespace RelFinanceiro

namespace RelFinanceiro {
// The cash shifts of a user on a date (one per batch and register): LOTE and "hh:mm - hh:mm" (its
// first and last movement), by start.
QVector<QPair<int, QString>> Turnos(TDados& dados, const QDate& data, int usuario);
} // namespace RelFinanceiro
