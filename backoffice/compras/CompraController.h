#pragma once
// Undoing a purchase: cancelling it (stock back to the supplier, cost and sale price restored, unpaid
// payables and the purchase's cash rows removed, status "C") and reopening it for editing (status
// "A", stock entered again when it had been cancelled). Each runs in one transaction of its own and
// refuses to start inside another one; a failure leaves nothing changed. GravarKardex is the one
// writer of the purchases' stock log rows.
#include "common/base/Currency.h"

#include <QString>

class TDados;

struct TResultadoCompra
{
    int Itens = 0;          // lines whose stock moved
    Currency QtdEstornada;  // the quantities moved
    int TitulosApagados = 0;
    int MovimentosCaixa = 0;
    int ProdutosComPrecoRestaurado = 0;
    QString Resumo;
    void Clear() { *this = TResultadoCompra{}; }
};

class TCompraController
{
public:
    explicit TCompraController(TDados& dados) : m_dados(dados) {}

    // One ACERTA_ESTOQUE row (E_S "E"/"S", the absolute quantity as QTD_A) inside the open
    // transaction; nothing for a product below 1 or a zero quantity. A failure is logged and the
    // caller's work goes on without the row.
    static void GravarKardex(TDados& dados, int aProduto, Currency aQtd, const QString& aES, const QString& aTransacao,
                             const QString& aMotivo);

    // False with the reason: an invalid or missing purchase, one already cancelled, one with a settled
    // instalment, or one with goods returned to the supplier by a return still open or finished.
    bool PodeCancelar(int aCompra, QString& aMotivo);
    // Whether an instalment of the purchase is settled: paid in part or whole, not open ("A"), or
    // with a payment row. Such a purchase can neither be cancelled nor altered.
    bool TemParcelaBaixada(int aCompra);
    TResultadoCompra CancelarCompra(int aCompra, int aUsuario, const QString& aMotivo);
    TResultadoCompra ReabrirCompra(int aCompra, int aUsuario);

    // Whether a line moves stock: its own GERA_ES (the header's when null) and the header's are not "N".
    static bool MoveEstoque(const QVariant& geraEsLinha, const QVariant& geraEsCabecalho);

private:
    void MovimentarEstoqueDaCompra(int aCompra, int sinal, const QString& aTransacao, const QString& aMotivo,
                                   TResultadoCompra& r);
    TDados& m_dados;
};

// "1.234,5" — grouped thousands, at most three decimals.
QString QuantidadeBr(Currency valor);
