#pragma once
// A printed listing made of named datasets and variables, drawn with QPainter (through the
// listings' drawing, common/ui/RelatorioListagem.h) into a print preview or an A4 PDF written by
// QPdfWriter. A screen fills the datasets and variables its report reads (for instance "RelPessoas":
// the dataset "frxDBClientes" of the shown list, "frxDBEmpresa" of the company, the variable
// "PARAMETRO") and a layout of columns over the main dataset; the company header, the title, the
// parameter lines, the rows, the number of rows and the page numbers follow.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;
class TDados;
struct TRelatorioListagem;

// One dataset: its field names and its rows (one text per field).
struct TConjuntoRelatorio
{
    QStringList campos;
    QVector<QStringList> linhas;
    // The text of field `campo` in row `linha` (empty when absent).
    QString Valor(int linha, const QString& campo) const;
};

// One column of the layout: a field of the main dataset, its title, its x (pixels of a 96-dpi page).
struct TColunaRelatorio
{
    QString campo;
    QString titulo;
    int x = 0;
    bool direita = false;
};

class TRelatorioPintado
{
public:
    TRelatorioPintado(TDados& dados, const QString& nome);
    ~TRelatorioPintado();

    const QString& Nome() const { return m_nome; }
    void DefinirConjunto(const QString& nome, TConjuntoRelatorio conjunto);
    void DefinirVariavel(const QString& nome, const QString& valor);
    // Null when the report has no dataset of that name.
    const TConjuntoRelatorio* Conjunto(const QString& nome) const;
    QString Variavel(const QString& nome) const;
    // "frxDBEmpresa": the working company's RAZAO, FANTASIA, CNPJ, CIDADE and UF.
    void DefinirEmpresa();

    // --- Layout -------------------------------------------------------------------------------
    QString titulo;
    QString conjuntoPrincipal;
    QVector<TColunaRelatorio> colunas;
    // Variables shown under the title, each on its own line, in order.
    QStringList variaveisNoCabecalho;
    // Lines after the rows (totals), before the number of rows.
    QStringList linhasFinais;
    // Landscape A4.
    bool paisagem = false;

    // A main dataset given in parts (a long listing): each call appends the rows of the next
    // part to the dataset (with `resto`, of every part left at once, the cheaper way to read them
    // all) and answers true while parts remain. The listing, the PDF and the spreadsheet read every
    // part first; the paged preview reads the parts its pages need.
    std::function<bool(TConjuntoRelatorio& principal, bool resto)> continuacao;
    // Reads one more part (`resto`: all of them); false once everything has been read (at once
    // without a continuation).
    bool LerParte(bool resto = false) const;
    bool Completo() const { return !continuacao || m_completo; }
    void LerTudo() const;

    // The listing as drawn: the main dataset's rows in the layout's columns (every part read).
    TRelatorioListagem Montar() const;
    // The listing of what has been read so far: the closing lines only once everything is read.
    TRelatorioListagem MontarLido() const;
    // The rows of the main dataset from `de` on, in the layout's columns, appended to `listagem`.
    void AcrescentarLinhas(TRelatorioListagem& listagem, int de) const;
    // Rows of the main dataset read so far.
    int LinhasLidas() const;
    // The closing lines of the listing (the totals, then the number of rows).
    QStringList Fechamento() const;
    // Draws on a paged device; the number of pages (0 with no row).
    int Desenhar(QPagedPaintDevice& dispositivo) const;
    // Writes the PDF; false when there is no row or the file cannot be written.
    bool GerarPdf(const QString& arquivo) const;
    // Writes the listing as a spreadsheet file: UTF-8 with a byte-order mark, CR LF lines, ";"
    // between fields, the column titles first and the texts as drawn (Brazilian numbers); fields
    // with ";", quotes or line breaks are quoted. False with no row or when it cannot be written.
    bool GerarCsv(const QString& arquivo) const;
    // The print preview (through ServicoJanelas), modal over `pai`. Its tool bar also exports the
    // PDF ("acExportarPdf") and, with `exportaPlanilha`, the spreadsheet ("acExportarPlanilha"),
    // each to a file chosen through ServicoJanelas.
    void Visualizar(QWidget* pai);
    // The preview that draws one page at a time (TVisualizacaoPaginas): the first page is shown
    // as soon as its rows are read, the rest are read while it is shown.
    void VisualizarPaginas(QWidget* pai);
    bool exportaPlanilha = false;

private:
    TDados& m_dados;
    QString m_nome;
    // The main dataset grows as its parts are read.
    mutable QHash<QString, TConjuntoRelatorio> m_conjuntos;
    mutable bool m_completo = false;
    QHash<QString, QString> m_variaveis;
    std::unique_ptr<QPrinter> m_impressora;
};
