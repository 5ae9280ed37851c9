#pragma once
// The six management reports of the current company's service orders, each an HTML table report
// (TRelatorioHtml) over one bound query: the orders of a period, services per technician,
// performance per type, most executed services, technicians' commission and the open orders by
// days of waiting. Empty amounts count as 0; the two service reports leave cancelled orders out,
// the type report counts them.
#include "common/relatorios/RelatorioHtml.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class TDados;

enum class TRelOS { Periodo, Tecnico, Tipo, Servicos, Comissao, Aging };

struct TFiltroRelOS
{
    QDate Inicio, Fim;
    int Situacao = 0; // index of Situacoes(): 0 every situation
};

class TRelatoriosOS
{
public:
    explicit TRelatoriosOS(TDados& dados);

    // The report with its rows, or nullptr with oMsg: the period check (oPeriodoInvalido set) or
    // the report's empty message.
    std::unique_ptr<TRelatorioHtml> Montar(TRelOS rel, const TFiltroRelOS& f, QString& oMsg,
                                           bool* oPeriodoInvalido = nullptr);

    // "Todas", "Abertas", "Concluídas", "Faturadas", "Canceladas", "Orçamentos".
    static QStringList Situacoes();
    static QString MensagemPeriodoInvalido();

private:
    TDados& m_dados;
};
