#pragma once
// The service-order list without its window: the query of a search (a pure builder giving the SQL
// with placeholders and its bound values, columns from a fixed list), the rows, the counters per
// situation and the groups of the board (the statuses of the company's default type). The status
// letters with their texts and colours are shared by the list, its board and the print page.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

class QSqlDatabase;
class TDados;

struct TFiltroListaOS
{
    int Empresa = 0;
    QDate Inicio, Fim;
    int Coluna = 0;           // 0..7: the column that drives the search and the order
    bool Descendente = false; // order of that column
    QString Texto;            // the search box
    int Aba = 0;              // 0 all, 1 "A", 2 "F", 3 "C", 4 "I", 5 "O"
    bool PesquisaPorParte = false; // EMPRESA.PESQUISA_POR_PARTE "S": names and descriptions contain the text
};

struct TConsultaOS
{
    QString Sql;
    QVariantList Parametros;
    // The search text cannot find anything (a number column given letters): no query runs, and
    // Aviso says why.
    bool NadaAProcurar = false;
    QString Aviso;
};

struct TLinhaListaOS
{
    int Codigo = 0;
    QString Situacao; // letter, empty read as "A"
    QString NumeroSerie;
    QDate Inicio, Termino, Emissao;
    QString Nome;
    QString Descricao;
    Currency Total;
};

struct TContadoresOS
{
    int Orcamentos = 0, Abertas = 0, Concluidas = 0, Faturadas = 0, Canceladas = 0;
    bool OrcamentosVisivel = false; // some quote in the period, or the default type starts as quote
};

// What one search gives the list: its rows and the counters of the period.
struct TResultadoListaOS
{
    QVector<TLinhaListaOS> Linhas;
    TContadoresOS Contadores;
    QString Erro; // the database's failure, when the search could not run
};

struct TGrupoKanbanOS
{
    QString Titulo;
    QString Letra; // mirror letter, empty read as "A"
};

class TListaOS
{
public:
    explicit TListaOS(TDados& dados);

    static constexpr int kColunas = 8;
    static QString Campo(int coluna);  // CODIGO, SITUACAO, NUMERO_SERIE, ... TOTAL_GERAL
    static QString Titulo(int coluna); // "OS", "Situação", ... "Total"
    // The search label of a column.
    static QString RotuloPesquisa(int coluna);

    // The list's query of a search.
    static TConsultaOS MontarConsulta(const TFiltroListaOS& f);

    // Letters as the list shows them: the trimmed letter, empty read as "A".
    static QString Letra(const QString& situacao);
    static QString TextoSituacao(const QString& letra); // "ORÇAMENTO", "EM ABERTO", ...
    static QString Cor(const QString& letra);           // "#E67E22", "#2B86D7", ...
    static QString Tinta(const QString& letra);         // the board group's tint
    // The tab of a letter (1 "A" ... 5 "O").
    static int AbaDaLetra(const QString& letra);

    QVector<TLinhaListaOS> Carregar(const TConsultaOS& c);
    // The rows and the counters on connection `db` (one of the calling thread: a search runs on a
    // pooled task with a connection of its own). `orcamentoPeloTipo`: the default type starts as
    // quote (read on the window's thread).
    static TResultadoListaOS Consultar(QSqlDatabase db, const TConsultaOS& c, int empresa, const QDate& inicio,
                                       const QDate& fim, bool orcamentoPeloTipo);
    bool OrcamentoPeloTipo();
    TContadoresOS Contar(int empresa, const QDate& inicio, const QDate& fim);
    // The statuses of the company's default type, active, by ORDEM then CODIGO; quote statuses only
    // when the type starts as quote.
    QVector<TGrupoKanbanOS> GruposKanban();
    bool PesquisaPorParte();

private:
    TDados& m_dados;
};
