#pragma once
// HTML table reports: a title, a subtitle, information lines and typed columns over the rows of
// one or more queries (rows and totals accumulate), with a total row for the columns that ask for
// one and an optional signature line. The page is one self-contained UTF-8 file (byte-order mark,
// CR LF lines) in the "Relatorio/html" folder beside the program (or in the user's data folder
// when that one cannot be written); it carries the styles and the small script of its 80 mm
// layout and of the viewer's print and WhatsApp buttons. Every text that reaches the page is
// escaped; numbers are written the Brazilian way whatever the machine's locale; "Emitido em" comes
// from the injected clock (TAmbiente). Abrir shows the file in the installed IVisualizadorHtml,
// else with the system's viewer (TProgramas::AbrirArquivo).
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include "common/base/Currency.h"

class QSqlQuery;
class TDados;

// The window a written report is shown in (the programs install theirs: the HTML viewer with its
// print, PDF and WhatsApp buttons); without one the system's viewer opens the file.
class IVisualizadorHtml
{
public:
    virtual ~IVisualizadorHtml() = default;
    virtual void Mostrar(TDados& dados, const QString& arquivo, const QString& titulo) = 0;
};

enum class TAlinRel { raEsquerda, raDireita, raCentro };

// One column: header and cell label, the field it shows, its alignment, its format (lower case:
// "moeda", "qtd", "inteiro", "data", "perc", anything else text) and whether it is totalled.
struct TColRel
{
    QString Titulo;
    QString Campo;
    TAlinRel Alin = TAlinRel::raEsquerda;
    QString Formato;
    bool Totalizar = false;
    Currency Total;
};

class TRelatorioHtml
{
public:
    using Alinhamento = TAlinRel;

    TRelatorioHtml(TDados& dados, const QString& titulo, const QString& subtitulo = {});

    // Title and subtitle set after creation (a caller that builds the report in parts).
    void DefinirTitulo(const QString& titulo, const QString& subtitulo = {});
    const QString& Titulo() const { return m_titulo; }

    // Columns come first: each row is written with the columns known when it is loaded.
    void AddColuna(const QString& aTitulo, const QString& aCampo, TAlinRel aAlin = TAlinRel::raEsquerda,
                   const QString& aFormato = {}, bool aTotalizar = false);
    // One information line under the header.
    void AddInfo(const QString& aTexto);
    // A signature line at the foot with this caption under it (none when empty).
    QString RotuloAssinatura;

    // Adds every row of the open query, from its first (rows already loaded stay); answers how many.
    int CarregarDataset(QSqlQuery& q);
    // Runs the query on the main connection, its values bound by position, and loads its rows;
    // errors of the query reach the caller. Answers how many rows it added.
    int ExecutarSQL(const QString& aSQL, const QVariantList& aParams = {});
    int QtdLinhas() const { return m_qtdLinhas; }
    // The shown text of cell (`linha`, `coluna`) as loaded (not escaped).
    QString Celula(int linha, int coluna) const;
    // The footer text of a totalled column ("#.##0,00").
    QString Total(int coluna) const;

    // The whole page.
    QString MontaHtml() const;
    // The file name: the title's ASCII letters and digits, every run of other characters one "_"
    // (none at the start), then the time as "yyyyMMdd_HHmmss" and ".html".
    QString NomeArquivo() const;
    // Writes the page; answers the file's full path (empty when no folder can be written). A file
    // of the same name already there (a report of the same title in the same second) is kept: the
    // new one gets "_2", "_3"... before ".html".
    QString GerarArquivo();
    // Writes and shows the page; answers the file's path (empty when it could not be written).
    QString Abrir();

    // The folder HTML reports are written to: "Relatorio/html" beside the program, or in the
    // user's data folder when that one cannot be written; empty when neither can (made when missing).
    static QString PastaGravavel(TDados& dados);

    // A value as a column of the format shows it, not escaped ("moeda": 1.234,56; "qtd": 1.234,5;
    // "inteiro": 1235; "data": 31/12/2026; "perc": 12,50%; anything else: the trimmed text).
    // Null values give an empty text.
    static QString Formatar(const QVariant& valor, const QString& formato);
    // A number with thousands grouped by "." and `minCasas` to `maxCasas` decimals after ",".
    static QString NumeroBr(Currency v, int minCasas, int maxCasas);

    static QString EscapaHtml(const QString& s);
    static QString EscapaAttr(const QString& s);
    static QString AlinClasse(TAlinRel a);
    // The cell as the page writes it (text formats escaped).
    static QString FormataCampo(const QVariant& valor, const QString& formato);

private:
    TDados& m_dados;
    QString m_titulo, m_subtitulo;
    QStringList m_infos;
    QVector<TColRel> m_cols;
    QString m_linhasHtml;
    int m_qtdLinhas = 0;
    QVector<QStringList> m_celulas;
};
