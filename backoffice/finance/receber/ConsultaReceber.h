#pragma once
// The receivables browser's list without its window: the filter (customer, the sort column's search
// or period, status and kind tabs) turned into one statement with every value bound, the listed
// rows with this user's ticks and the totals ("TOTAL À RECEBER", "TOTAL RECEBIDO"), the sort by a
// column title, and the ticks themselves (FLAG 'S' with FK_USUARIO = the user who ticked).
#include "backoffice/finance/caixa/Direitos.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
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
    // Runs a composed statement on `db` (the list and its totals).
    static TListaReceber Executar(QSqlDatabase db, const TComandoReceber& c, int usuario);
    // Compose and run on the program's connection.
    TListaReceber Filtrar(const TFiltroReceber& f) const;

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
};
