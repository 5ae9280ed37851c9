#pragma once
// The sales-force app's customers and open orders brought into the back office: each customer the
// app registered becomes a PESSOA (or is linked to the person that already has its document or
// its app code), each open order ("A") a quote "A" with its items, to be reviewed, finalised and
// sold like any other quote. Every customer and every order is its own local transaction: the
// order is committed here first and only then marked "B" in the app with the local code, so an
// order is never lost; a run after a failure finds the quote (by the app's code) and replaces its
// items instead of making a second one. A failing customer or order is listed and the run goes on.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TDados;
class TDadosWeb;

// One open order of the app, as the list shows it.
struct TPedidoWeb
{
    int codigo = 0, fkCliente = 0, fkVendedor = 0, codigoLocal = 0;
    int clienteCodigoLocal = 0; // the app customer's link to PESSOA.CODIGO (0: none)
    QDate data;
    QString cliente, cnpj, tipo, formaPagamento;
    Currency subtotal, desconto, total;
};

struct TResultadoBaixa
{
    int clientes = 0; // app customers brought in or linked
    int pedidos = 0;  // orders brought in as quotes and marked "B"
    QStringList falhas; // one line per customer or order that failed, with its reason
};

class TImportacaoPedidos
{
public:
    TImportacaoPedidos(TDados& dados, TDadosWeb& web);

    // Document text -> CPF "000.000.000-00" (11 digits once stripped of punctuation) or CNPJ
    // "00.000.000/0000-00" (anything else); "00000000000000" for an empty document.
    static QString FormataDocumento(const QString& documento);

    // The app's open orders ("A"), oldest first, with their customer's name and document.
    QVector<TPedidoWeb> PedidosAbertos() const;

    // BaixaClientes, then BaixaPedidos.
    TResultadoBaixa Baixar();
    // The app's customers not yet linked (codigolocal empty or 0), by name.
    void BaixaClientes(TResultadoBaixa& r);
    // The app's open orders, oldest first.
    void BaixaPedidos(TResultadoBaixa& r);

    // The local code written into the app's pessoa / orcamento (committed at once).
    void GravaCodigoLocalPessoa(int codigoApp, int codigoLocal);
    void GravaCodigoLocalPedido(int codigoApp, int codigoLocal);
    // The app's order leaves the open list ("B"); only an order still open is changed.
    void MarcaPedidoBaixado(int codigoApp);

    // Called before each order is brought in (progress; tests change the app's side here).
    std::function<void(const TPedidoWeb&)> AntesDoPedido;

private:
    struct TClienteLocal;
    struct TItemWeb;
    int baixaPedido(const TPedidoWeb& p);
    TClienteLocal clienteDoPedido(const TPedidoWeb& p) const;
    QVector<TItemWeb> itensDoPedido(int codigoApp) const;
    int orcamentoExistente(const TPedidoWeb& p) const;
    QString situacaoRemota(int codigoApp) const;

    TDados& m_dados;
    TDadosWeb& m_web;
};
