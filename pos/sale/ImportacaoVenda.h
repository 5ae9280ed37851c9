#pragma once
// Filling the open sale of the counter from a document already in the database (F5 at the sale
// screen): a sale of this system reopened as the current sale, or the items of a quote, a service
// order, a web order or a pre-sale copied into it. One source per class behind TFonteImportacao;
// each import is one transaction: the source is claimed (its status changed only while it is
// still the listed one), the items are written through the sale core's item insertion (generator
// keys, stock, variant, batch, kit rows, totals) and everything commits together or not at all.
// No widgets: the screen shows the rows and the results.
#include "common/base/Currency.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/ParametrosVenda.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QSqlQuery;
class TDados;
class TVendaBalcao;

// The pages of the import screen, in its order.
enum class TPaginaImportacao { Pedido = 0, Orcamento = 1, OS = 2, PedidoWeb = 3, PreVenda = 4 };
constexpr int kPaginasImportacao = 5;

// The list's filter: code beginning with the digits typed (empty: all) and the period.
struct TFiltroImportacao
{
    QString numero;
    QDate inicio, fim;
};

// How a row of the sales list is drawn.
enum class TCorImportacao {
    Janela,      // window colour
    Cancelada,   // window colour, red text
    EmUso,       // 255, 232, 176
    Reservada,   // window colour, grey text
    NFCeEmitida, // 200, 232, 255
    Finalizada,  // 200, 255, 200
    EmEspera,    // 255, 240, 200
};

struct TLinhaImportacao
{
    int codigo = 0;
    QString cliente;     // name (the service orders: the customer's code)
    QString vendedor;    // web orders and pre-sales
    QString observacoes; // sales: the first 180 characters
    QDate data;
    Currency total;
    QString status; // sales only
    TCorImportacao cor = TCorImportacao::Janela;
};

// Status text and colour of a sale on the sales page: from its SITUACAO, its observations (the
// hold marker "ESPERA Tarnelo", in any case) and the number of its issued receipt (0: none).
struct TSituacaoListada
{
    QString texto;
    TCorImportacao cor = TCorImportacao::Janela;
};
TSituacaoListada SituacaoPedidoListado(const QString& situacao, const QString& observacoes, int numeroNFCe);

struct TResultadoImportacao
{
    bool importado = false; // the current sale changed: the screen closes and shows it
    bool fechar = false;    // the import screen closes (also after "nothing to import")
    bool erro = false;      // `mensagem` is an error (the error box)
    QString mensagem;       // "" : nothing to say
    QStringList avisos;     // said before `mensagem` (items left out of a quote)
};

// What an import needs of the sale screen: the sale core and the supervisor.
struct TContextoImportacao
{
    TDados& dados;
    const TParametrosVenda& par;
    TItensVenda& itens;
    TVendaBalcao& venda;
    // The supervisor's approval of reopening a finished sale (asked only when the operator is not one).
    TAutorizador autorizarSupervisor;
};

// One source: its list (a named query on any connection) and its import into the current sale.
class TFonteImportacao
{
public:
    virtual ~TFonteImportacao() = default;
    virtual TPaginaImportacao Pagina() const = 0;
    // The rows of the filter, read on `db` (the screen reads them off its thread).
    virtual QList<TLinhaImportacao> Listar(QSqlDatabase db, const TFiltroImportacao& filtro, int empresa) const = 0;
    virtual TResultadoImportacao Importar(TContextoImportacao& c, int codigo) const = 0;
};

class TImportacaoVenda
{
public:
    TImportacaoVenda(TDados& dados, const TParametrosVenda& par, TItensVenda& itens, TVendaBalcao& venda,
                     TAutorizador autorizarSupervisor = {});
    ~TImportacaoVenda();

    // The list of a page on the program's connection.
    QList<TLinhaImportacao> Listar(TPaginaImportacao pagina, const TFiltroImportacao& filtro);
    // The same list read by a background task on a connection of its own; `pronto` runs on the
    // thread of `contexto` (not at all when `contexto` is gone), with the rows or the error text.
    void ListarEmSegundoPlano(TPaginaImportacao pagina, const TFiltroImportacao& filtro, QObject* contexto,
                              std::function<void(QList<TLinhaImportacao>, QString erro)> pronto);
    // Imports the row `codigo` of `pagina` into the sale screen's current sale.
    TResultadoImportacao Importar(TPaginaImportacao pagina, int codigo);

    const TFonteImportacao& Fonte(TPaginaImportacao pagina) const { return *m_fontes[size_t(pagina)]; }

private:
    TContextoImportacao m_contexto;
    // Shared with the list tasks still running.
    std::array<std::shared_ptr<const TFonteImportacao>, kPaginasImportacao> m_fontes;
};

// The discount of one service-order category spread over its rows: each row gets its value x
// desconto / subtotal (cents, halves away from zero; the ratio kept between 0 and 1), the last
// row what is left of the category's discount, every share kept between 0 and the row's value.
QList<Currency> RatearDescontoCategoria(const QList<Currency>& valores, Currency desconto, Currency subtotal);
