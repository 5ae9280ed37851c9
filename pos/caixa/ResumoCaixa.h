#pragma once
// The register summary of one cash batch and operator, without its window: where the batch's money
// came from and went to (the RESUMO_CAIXA lines rebuilt from the batch's movements), the cash that
// should be in the drawer, the closing line with the counted cash, and the closing itself (closing
// line, cash-book postings and the register freed, in one transaction, posted once per batch).
#include "common/base/Currency.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class TDados;

namespace caixa {

// One summary line as the batch's sources give it.
struct TLinhaResumo
{
    QString historico;
    QString tipo; // FORMA_PAGAMENTO.TIPO; "D" is cash
    Currency entrada, saida;
};

// A stored RESUMO_CAIXA row of the batch.
struct TLinhaGravada
{
    int codigo = 0;
    int fpg = 0;
    QString flag; // "A" summary line, "B" closing line
    QString historico;
    QString tipo;
    Currency entrada, saida;
};

// The closing report's layout by this terminal's TIPOFECHAMENTO and MEIAFOLHA.
struct TLayoutFechamento
{
    QString sufixo;      // "Padrao", "_Meia", "A4_D", "80_D", "80mm"
    int copias = 1;
    bool comVendas = false; // with the batch's sales and products
    QString erro;        // "Tipo de fechamento inválido: %s" when the setting is not one of them
};

class TResumoCaixa
{
public:
    TResumoCaixa(TDados& dados, int lote, int usuario);

    int Lote() const { return m_lote; }
    int Usuario() const { return m_usuario; }

    // The batch's lines from its six sources (opening, supplies, service orders, withdrawals,
    // receipts of receivables, takings by method net of change); only lines with money in or out.
    QVector<TLinhaResumo> Fontes();
    // Replaces every stored row of the batch and operator (the closing line too) by the lines of
    // Fontes, in one transaction; keys from the table's sequence.
    void Reconstruir();
    // The stored rows ordered by FLAG, then HISTORICO.
    QVector<TLinhaGravada> Linhas();
    // The expected cash: ENTRADA - SAIDA over the summary lines ("A") of type "D".
    Currency Dinheiro();

    static QString MensagemCaixaZerado();    // "Atenção! Total em dinheiro no caixa à zero!!"
    static QString MensagemInformeDinheiro(); // "Atenção! Informe o total em dinheiro no caixa!!"
    // Empty when the counted cash may be recorded; `finalizando` also refuses 0 counted against a
    // non-zero expected cash.
    QString ValidarContagem(Currency contado, bool finalizando);

    // Writes the closing line (FLAG "B", "FECHAMENTO DE CAIXA", the counted cash in SAIDA rounded to
    // cents) in place of an earlier one, in one transaction. Raises the refusal of ValidarContagem.
    void GravarFechamento(Currency contado);

    struct TResultadoFechamento
    {
        int lancamentos = 0;  // cash-book rows written
        bool jaLancado = false; // the batch had been posted before: nothing posted again
    };
    // The closing: the closing line, the postings to the cash book (one CAIXA row per payment method
    // and destination account of the methods that move "Caixa"/"Depósito"), and the register
    // `registro` freed (CONTAS: no user, no opening date, "F", batch 0), all in one transaction.
    // A batch already posted posts nothing. Raises (nothing written) on a refused count or failure.
    TResultadoFechamento Finalizar(Currency contado, int registro);

    // Texts of the closing report: "CAIXA", "USUARIO", "VALOR", "ENTRADAD", "SAIDAD", "TOTALD",
    // "ENTRADAT", "SAIDAT", "TOTALT" and "PARAMETROS".
    QVector<QPair<QString, QString>> VariaveisRelatorio(Currency contado);
    // The layouts with sales and products: the batch's finished sales of the operator (CODIGO, DATA,
    // DESCONTO, ACRESCIMO, RAZAO, TOTAL, ITENS, TOTAL_GERAL, by date) and the products sold in them
    // (CODIGO, DESCRICAO, UNIDADE, QTD, TOTAL, by description). Produtos raises "Erro ao executar
    // fechamento de produtos: " with the cause, or "... Fechamento sem produtos, use o da bobina!!!".
    QVector<QStringList> Vendas();
    QVector<QStringList> Produtos();
    static TLayoutFechamento Layout(const QString& tipoFechamento, const QString& meiaFolha);
    // This terminal's layout (VENDAS_TERMINAIS of TDados::idCaixa's terminal row, by computer name).
    TLayoutFechamento LayoutDoTerminal();

    // Test hook: runs inside the closing's transaction after the postings.
    std::function<void()> AposLancamentos;

private:
    int gravarLinha(const TLinhaResumo& l, const QString& flag, int fpg);
    // The closing line in place of an earlier one, on the caller's transaction.
    void trocarFechamento(Currency contado);

    TDados& m_dados;
    int m_lote;
    int m_usuario;
};

} // namespace caixa
