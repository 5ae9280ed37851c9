#pragma once
// HTML table reports: a title, a subtitle, information lines and typed columns over the rows of a
// query on the main connection (bound parameters), with a total row for the columns that ask for
// one. Every text that reaches the page is escaped. Abrir writes the page as a UTF-8 file in the
// "Relatorio/html" folder beside the program (or in the user's data folder when that one cannot be
// written) and shows it in the installed IVisualizadorHtml, else with the system's viewer
// (TProgramas::AbrirArquivo).
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class TDados;

// The window a written report is shown in (the programs install theirs: the HTML viewer with its
// print, PDF and WhatsApp buttons); without one the system's viewer opens the file.
class IVisualizadorHtml
{
public:
    virtual ~IVisualizadorHtml() = default;
    virtual void Mostrar(TDados& dados, const QString& arquivo, const QString& titulo) = 0;
};

class TRelatorioHtml
{
public:
    enum class Alinhamento { Esquerda, Direita, Centro };

    TRelatorioHtml(TDados& dados, const QString& titulo, const QString& subtitulo = {});

    // Title and subtitle set after creation (a caller that builds the report in parts).
    void DefinirTitulo(const QString& titulo, const QString& subtitulo = {});
    const QString& Titulo() const { return m_titulo; }
    void AddInfo(const QString& texto);
    // A signature line at the foot with this text under it (none when empty).
    QString RotuloAssinatura;
    // `formato`: "inteiro", "qtd", "moeda", "data", "perc" or empty (text).
    void AddColuna(const QString& titulo, const QString& campo, Alinhamento alinhamento = Alinhamento::Esquerda,
                   const QString& formato = {}, bool totalizar = false);
    // Runs the query and adds one table row per result row; answers how many.
    int ExecutarSQL(const QString& sql, const QVariantList& parametros = {});
    int Linhas() const { return m_linhas.size(); }
    int QtdLinhas() const { return m_linhas.size(); }
    // The shown text of cell (`linha`, `coluna`) as the page writes it (tests, totals).
    QString Celula(int linha, int coluna) const;
    // The footer total of a totalled column as the page writes it.
    QString Total(int coluna) const;

    // The whole page.
    QString Html() const;
    // The file the page is written to ("<name>.html" from the title and the time).
    QString Gravar();
    // Writes and opens the page; answers the file's path (empty when it could not be written).
    QString Abrir();

    // The folder HTML reports are written to: "Relatorio/html" beside the program, or in the
    // user's data folder when that one cannot be written; empty when neither can (made when missing).
    static QString PastaGravavel(TDados& dados);

    // A value as the column's format shows it ("qtd": 1.234,500; "moeda": 1.234,56; "data":
    // dd/MM/yyyy; "perc": 12,50%; "inteiro": 1234).
    static QString Formatar(const QVariant& valor, const QString& formato);

private:
    struct Coluna
    {
        QString titulo, campo, formato;
        Alinhamento alinhamento;
        bool totalizar;
    };
    TDados& m_dados;
    QString m_titulo, m_subtitulo;
    QStringList m_info;
    QVector<Coluna> m_colunas;
    QVector<QVariantList> m_linhas;
};
