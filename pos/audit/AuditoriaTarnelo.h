#pragma once
// Commercial audit trail of the point of sale: one AUDITORIA_TARNELO header per event, and the
// connection context that lets the item trigger (TRG_VENDAS_DET_AUD_DEL) tie each deleted sale
// item to its header. Every write is best-effort: nothing here raises; a failed write gives 0.
//
// A header joins the caller's unit of work: inside an open transaction of the connection it is
// written under a savepoint (and undone with the caller's work), otherwise it commits on its own.
#include "common/base/Currency.h"

#include <QSqlDatabase>
#include <QString>

class TDados;

class TAuditoriaTarnelo
{
public:
    explicit TAuditoriaTarnelo(QSqlDatabase conexao, TDados* dados = nullptr);

    // The header's CODIGO, or 0 when nothing was written. Codes below 1 are stored as null; the
    // texts are cut to their columns.
    int NovoEvento(const QString& evento, int venda, int operador, int supervisor, int lote, int qtdItens,
                   Currency subtotal, Currency desconto, Currency total, Currency valorCaixa, Currency valorGaveta,
                   const QString& motivo, const QString& formaPagto, const QString& obs);
    // Sets the context the item trigger reads (header, operator, supervisor, event, reason).
    void AtivarCapturaItens(int cabecalho, int operador, int supervisor, const QString& evento, const QString& motivo);
    // Clears the five context variables.
    void DesativarCapturaItens();
    // "ESTORNO_FINANC" with the sale's net cash-book and drawer values; 0 when both are nil.
    int RegistrarEstornoFinanceiro(int venda, int operador, const QString& formaPagto);
    // "SANGRIA": the withdrawn value as subtotal, total and drawer value.
    int RegistrarSangria(int operador, int supervisor, int lote, Currency valor, const QString& motivo);

    QSqlDatabase Conexao() const { return m_db; }

private:
    int ProximoCodigo(const char* sequencia);
    void definirContexto(const QVariantList& valores);
    QSqlDatabase m_db;
    TDados* m_dados;
};

// The program's instance, on the central connection of the data module (`::Dados`); made again
// when the data module changes.
TAuditoriaTarnelo& AuditoriaTarnelo();
// Frees the program's instance (before its data module goes).
void EncerrarAuditoriaTarnelo();
// Installs the financial-undo audit of the program's instance (TServico<TAuditoriaEstorno>).
void InstalarAuditoriaTarnelo();
