#pragma once
// The receivables browser's list without its window: the filter (customer, the sort column's search
// or period, status and kind tabs) turned into one statement with every value bound, the listed
// rows with this user's ticks and the totals ("TOTAL À RECEBER", "TOTAL RECEBIDO"), the sort by a
// column title, and the ticks themselves (FLAG 'S' with FK_USUARIO = the user who ticked).
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"
#include "common/db/PesquisaSegundoPlano.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class TDados;

struct TFiltroReceber
{
    enum Status { Todos = 0, AReceber, Atrasadas, Recebidas };
    enum Tipo { TodosTipos = 0, Carteira, Cheques, Cartao, Boleto };
    int empresa = 0;
    int usuario = 0;
    int cliente = 0; // 0: every customer
    int coluna = 1;  // TConsultaReceber::Coluna
    bool ascendente = true;
    QString pesquisa;
    QString inicio; // "dd/MM/yyyy" as typed
    QString fim;
    bool informarPeriodo = true;
    int status = Todos;
    int tipo = TodosTipos;
    bool porParte = false; // EMPRESA.PESQUISA_POR_PARTE
    QDate hoje;
};

struct TLinhaReceber
{
    int codigo = 0;
    bool marcada = false; // ticked by this user
    QDate data;
    QString historico;
    QString doc;
    int cliente = 0;
    QString razao;
    QDate vencimento;
    Currency valor;
    Currency desconto;
    Currency juros;
    Currency recebido;
    QDate dataRecebimento;
    Currency restante;
    QString situacao;
    QString tipo;
};

struct TListaReceber
{
    std::vector<TLinhaReceber> linhas;
    Currency totalReceber;  // sum of VALOR + JUROS - DESCONTO - VRECEBIDO
    Currency totalRecebido; // sum of VRECEBIDO
};

// The home card "Contas a Receber": what is left to receive ("TOTAL À RECEBER" of the browser) of
// the receivables due today, due this month and late.
struct TCardReceber
{
    Currency hoje;
    Currency noMes;
    Currency vencidos;
};

// One item of the sale that created a receivable ("Produtos da Venda").
struct TItemVendaReceber
{
    int produto = 0;
    QString descricao;
    QString quantidade; // three places, decimal comma
    Currency preco;
    Currency total;
};

// A composed statement and its bound values.
struct TComandoReceber
{
    QString sql;
    QVariantList parametros;
    bool vazio = false; // the search can match nothing (a number that is no number)
};

class TConsultaReceber
{
public:
    enum Coluna {
        Flag = 0, Numero, Emissao, Historico, Doc, Cliente, Vencimento, Valor, Desconto, Juros, VlRecebido,
        RecebidoEm, Saldo, QuantasColunas
    };

    explicit TConsultaReceber(TDados& dados);

    static QStringList TitulosSimples();
    static QStringList Status();
    static QStringList Tipos();
    static bool ColunaDeData(int coluna);
    // The search box takes digits for "Número", digits and the comma for the amounts, anything for
    // the texts.
    static bool AceitaCaractere(int coluna, QChar c);

    // The filter as the screen starts: the working company and user, "Número" ascending, the period
    // from the first of this month to today, "Informar Período" ticked.
    TFiltroReceber FiltroInicial() const;
    // A click on a title: the search is cleared; the same column flips the direction, another sorts
    // ascending.
    static void ClicarTitulo(TFiltroReceber& f, int coluna);
    static QStringList Titulos(const TFiltroReceber& f);
    static QString RotuloPesquisa(const TFiltroReceber& f); // "Localizar <<" + title + ">>"

    // The statement of a filter (no database needed: safe on a worker).
    static TComandoReceber Compor(const TFiltroReceber& f);
    // The statement of a filter's totals only (the same conditions, the sums in the database).
    static TComandoReceber ComporTotais(const TFiltroReceber& f);
    // Runs a composed statement on `db` (the list and its totals); stops reading, with what it has,
    // once `superada` says a newer filter has been started.
    static TListaReceber Executar(QSqlDatabase db, const TComandoReceber& c, int usuario,
                                  const TPesquisaSegundoPlano::TSuperada& superada = {});
    // Compose and run on the program's connection.
    TListaReceber Filtrar(const TFiltroReceber& f) const;
    // The totals of a filter without its rows.
    TListaReceber Totais(const TFiltroReceber& f) const;

    // The filter composed and run on a short-lived worker with a connection of its own; the list
    // comes back on the application's thread, only for the newest filter. One filter runs at a time:
    // one started meanwhile waits and replaces any still waiting, and the running one, overtaken,
    // stops reading. `erro` is the failure's text, the list then empty. `esperaMs`: the worker waits
    // that long first (the search typed letter by letter), so a filter overtaken meanwhile never runs.
    using TEntregaLista = std::function<void(TListaReceber lista, const QString& erro)>;
    void FiltrarEmSegundoPlano(const TFiltroReceber& f, TEntregaLista entregar, int esperaMs = 0);
    int FiltrosPendentes() const { return m_segundoPlano->Pendentes(); }
    bool AguardarFiltro(int ms) { return m_segundoPlano->Aguardar(ms); }
    quint64 FiltrosConcluidos() const { return m_segundoPlano->Concluidas(); }
    // Nothing more is delivered; waits for the worker to leave its connection.
    void EncerrarFiltros() { m_segundoPlano->Encerrar(); }

    // The browser's own filters behind the home card: "À Receber" by "Vencimento" over today and
    // over this month, and "Atrasadas", every customer, no search.
    enum Card { CardHoje = 0, CardMes, CardVencidos };
    static TFiltroReceber FiltroCard(int qual, int empresa, const QDate& hoje);
    TCardReceber ValoresCard(int empresa, const QDate& hoje) const;

    // "Produtos da Venda": the items of the sale that wrote receivable `receber` (none without one).
    std::vector<TItemVendaReceber> ProdutosDaVenda(int receber) const;

    // Customers of the filter: " <todos os clientes>" (0) first, then CLI, PARC or ADM people.
    std::vector<TItemLookup> Clientes() const;
    // The customer chosen in the filter: this user's ticks of that customer are cleared.
    void ClienteEscolhido(int cliente);
    // A click on a row flips its tick (refused on a row with nothing left: the message).
    QString AlternarMarca(int codigo);
    // The select-all box over the listed rows (rows with nothing left are skipped).
    void MarcarTodos(const TListaReceber& lista, bool marcado);

private:
    TDados& m_dados;
    std::shared_ptr<TPesquisaSegundoPlano> m_segundoPlano;
};
