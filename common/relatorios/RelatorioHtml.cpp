/*
 * Builds a tabular report as one self-contained HTML page, with style and script inside it, and
 * shows it. Columns are declared first; loading a query then turns each row into finished HTML,
 * keeps its plain cell texts and adds to the column totals. MontaHtml later puts those rows
 * between the heading and the footer, GerarArquivo writes the page to a writable folder under an
 * unused name, and Abrir hands the file to a registered viewer or else to the system. Title, info
 * lines and signature label are read only when the page is built, so they may change after the
 * rows are loaded.
 */
#include "common/relatorios/RelatorioHtml.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Proves the folder writable by creating a small file in it and removing it again, after making
// any missing folders of the path. A folder that exists but refuses new files therefore answers
// false.
bool pastaGravavel(const QString& pasta)
{
    if (!QDir().mkpath(pasta)) return false;
    QFile teste(QDir(pasta).filePath(QStringLiteral(".gravavel")));
    if (!teste.open(QIODevice::WriteOnly)) return false;
    teste.close();
    teste.remove();
    return true;
}

// Compares ASCII ranges only, so an accented letter such as "ê" answers false and stays out of
// file names.
bool ehAsciiAlfanumerico(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The style rules of the page, one per line.
const char* const kEstilos[] = {
    "*{box-sizing:border-box;margin:0;padding:0}",
    "body{font-family:\"Segoe UI\",Arial,sans-serif;color:#1c2833;padding:18px;font-size:13px}",
    "header{border-bottom:3px solid #2c3e50;padding-bottom:10px;margin-bottom:14px}",
    ".empresa{font-size:12px;color:#5d6d7e}",
    "h1{font-size:19px;color:#2c3e50;margin:4px 0 2px 0}",
    ".sub{font-size:12px;color:#5d6d7e}",
    ".meta{font-size:11px;color:#85929e;margin-top:4px}",
    "table{width:100%;border-collapse:collapse;margin-top:8px}",
    "th{background:#2c3e50;color:#fff;padding:7px 8px;font-size:12px;text-align:left}",
    "th.dir{text-align:right}th.cen{text-align:center}",
    "td{padding:5px 8px;border-bottom:1px solid #e5e8ec;font-size:12px}",
    "tbody tr:nth-child(even){background:#f4f6f8}",
    ".dir{text-align:right}.cen{text-align:center}",
    "tfoot td{font-weight:bold;background:#eaeef2;border-top:2px solid #2c3e50}",
    ".infos{margin:10px 0 2px 0;padding:8px 12px;background:#f4f6f8;border-left:4px solid #2c3e50;font-size:12px;"
    "line-height:1.6}",
    ".assin{margin-top:46px;width:65%;font-size:11px}",
    ".assin .linha{border-top:1px solid #1c2833;margin-bottom:4px}",
    ".no-print{margin:0 0 12px 0}",
    ".no-print button{background:#2c3e50;color:#fff;border:0;padding:9px 22px;font-size:14px;border-radius:4px;"
    "cursor:pointer;margin-right:8px}",
    ".no-print .b80{background:#5d6d7e}",
    ".t80{padding:2mm;font-size:12px;color:#000;font-family:Verdana,Arial,sans-serif;-webkit-print-color-adjust:exact;"
    "print-color-adjust:exact}",
    ".t80 header{border-bottom:1px dashed #000;text-align:center;padding-bottom:4px;margin-bottom:6px}",
    ".t80 h1{font-size:16px;color:#000}",
    ".t80 .empresa,.t80 .sub{font-size:10px;color:#000;font-weight:600}",
    ".t80 .meta{font-size:9px;color:#000}",
    ".t80 table,.t80 tbody,.t80 tfoot,.t80 tr,.t80 td{display:block;width:100%}",
    ".t80 thead{display:none}",
    ".t80 tbody tr{border-bottom:1px dashed #000;padding:2px 0;background:none!important}",
    ".t80 td{border:0;padding:2px 0;font-size:12px;color:#000;font-weight:600;text-align:left!important;"
    "background:none!important}",
    ".t80 td[data-l]::before{content:attr(data-l)\": \";font-weight:700}",
    ".t80 td[data-l]:empty{display:none}",
    ".t80 td:not([data-l]){display:none}",
    ".t80 tfoot td{border-top:2px solid #000;font-size:14px;color:#000;font-weight:700;background:none!important}",
    ".t80 .infos{background:none;border:0;border-top:1px dashed #000;padding:4px 0;font-size:12px;color:#000;"
    "font-weight:700;line-height:1.45}",
    ".t80 .assin{width:100%;margin-top:28px;font-size:11px;color:#000;font-weight:600}",
    ".bzap{background:#128c7e;color:#fff;border-color:#0e6b60}",
    "@media print{.no-print{display:none}body{padding:0}}",
};

// The page's script, one statement per line: the 80 mm and A4 layouts, the print dialog, and the
// messages to the viewer that hosts the page.
const char* const kScript[] = {
    "<script>",
    "function modo(m){",
    "var pg=document.getElementById(\"pg\");",
    "if(m==\"80\"){pg.textContent=\"@page{size:80mm auto;margin:2mm}\";document.body.classList.add(\"t80\");}",
    "else{pg.textContent=\"@page{size:A4;margin:12mm}\";document.body.classList.remove(\"t80\");}",
    "}",
    "function dialogo(m){",
    "modo(m);",
    "window.print();",
    "modo(\"a4\");",
    "}",
    "function imprimir(m){",
    "if(m==\"80\"&&window.chrome&&window.chrome.webview){",
    "window.chrome.webview.postMessage(\"termica80\");",
    "return;}",
    "dialogo(m);",
    "}",
    "function enviarZap(){",
    "if(window.chrome&&window.chrome.webview)",
    "window.chrome.webview.postMessage(\"whatsapp\");",
    "}",
    "if(window.chrome&&window.chrome.webview)",
    "document.getElementById(\"bzap\").style.display=\"\";",
    "</script>",
};

} // namespace

TRelatorioHtml::TRelatorioHtml(TDados& dados, const QString& titulo, const QString& subtitulo)
    : m_dados(dados), m_titulo(titulo), m_subtitulo(subtitulo)
{}

void TRelatorioHtml::DefinirTitulo(const QString& titulo, const QString& subtitulo)
{
    m_titulo = titulo;
    m_subtitulo = subtitulo;
}

void TRelatorioHtml::AddColuna(const QString& aTitulo, const QString& aCampo, TAlinRel aAlin, const QString& aFormato,
                               bool aTotalizar)
{
    // Columns have to be added before the rows are loaded: the cells are rendered during loading,
    // so a column added later would have a heading but no cells in the rows already there.
    TColRel c;
    c.Titulo = aTitulo;
    c.Campo = aCampo;
    c.Alin = aAlin;
    c.Formato = aFormato.toLower();
    c.Totalizar = aTotalizar;
    m_cols.append(c);
}

void TRelatorioHtml::AddInfo(const QString& aTexto)
{
    m_infos << aTexto;
}

// ---------------------------------------------------------------------------------------------
// Texts

QString TRelatorioHtml::EscapaHtml(const QString& s)
{
    // The ampersand goes first. Replaced last, it would hit the entities just written and turn "<"
    // into "&amp;lt;".
    QString r = s;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return r;
}

QString TRelatorioHtml::EscapaAttr(const QString& s)
{
    // The double quote matters because the attribute values built here stand between double
    // quotes; a bare one in a column title would end data-l early.
    return EscapaHtml(s).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

QString TRelatorioHtml::AlinClasse(TAlinRel a)
{
    // The result starts with a space so that it can follow the tag name or another attribute
    // directly. Left alignment needs no class, being the default of the style sheet.
    switch (a) {
    case TAlinRel::raDireita:
        return QStringLiteral(" class=\"dir\"");
    case TAlinRel::raCentro:
        return QStringLiteral(" class=\"cen\"");
    case TAlinRel::raEsquerda:
        break;
    }
    return {};
}

QString TRelatorioHtml::NumeroBr(Currency v, int minCasas, int maxCasas)
{
    // Rounds first and works on the absolute value, so the grouping below counts digits only. With
    // 2 and 2 places, 1234.5 becomes "1.234,50"; with 0 and 3, 2.500 loses its trailing zeros and
    // becomes "2,5", and 2.000 becomes "2" without a comma.
    const Currency arredondado = v.roundTo(maxCasas);
    QString s = arredondado.abs().toString(maxCasas);
    QString inteiro = s.section(QLatin1Char('.'), 0, 0);
    QString decimais = s.section(QLatin1Char('.'), 1, 1);
    while (decimais.size() > minCasas && decimais.endsWith(QLatin1Char('0'))) decimais.chop(1);
    // Goes from right to left so that an inserted point doesn't shift the positions still to come:
    // "1234567" gets one at 4, then one at 1, giving "1.234.567".
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    // The sign comes from the rounded value: -0.004 at two places prints "0,00", not "-0,00".
    const bool negativo = arredondado < Currency();
    QString r = (negativo ? QStringLiteral("-") : QString()) + inteiro;
    if (!decimais.isEmpty()) r += QLatin1Char(',') + decimais;
    return r;
}

QString TRelatorioHtml::Formatar(const QVariant& valor, const QString& formato)
{
    // Null gives an empty text, not a zero; the 80 mm layout then hides the cell through its
    // td:empty rule.
    if (!valor.isValid() || valor.isNull()) return {};
    const QString f = formato.toLower();
    if (f == QLatin1String("moeda")) return NumeroBr(Currency::fromVariant(valor), 2, 2);
    if (f == QLatin1String("qtd")) return NumeroBr(Currency::fromVariant(valor), 0, 3);
    // The grouping points are taken out again, so 1234 stays "1234", as suits codes and document
    // numbers.
    if (f == QLatin1String("inteiro")) return NumeroBr(Currency::fromVariant(valor), 0, 0).remove(QLatin1Char('.'));
    // The value is taken as already being a percentage: 12.5 prints "12,50%", with no
    // multiplication by 100.
    if (f == QLatin1String("perc")) return NumeroBr(Currency::fromVariant(valor), 2, 2) + QLatin1Char('%');
    if (f == QLatin1String("data")) {
        const QDate d = valor.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    // An empty or unknown format name ends here, as the value's trimmed text.
    return valor.toString().trimmed();
}

QString TRelatorioHtml::FormataCampo(const QVariant& valor, const QString& formato)
{
    return EscapaHtml(Formatar(valor, formato));
}

// ---------------------------------------------------------------------------------------------
// Rows

int TRelatorioHtml::CarregarDataset(QSqlQuery& q)
{
    if (!q.isActive()) return 0;
    // A query the caller has already stepped through is rewound so that no row is missed. A
    // forward-only query can't go back, so its loading continues with the row after the current
    // one.
    if (!q.isForwardOnly() && q.at() != QSql::BeforeFirstRow) q.seek(QSql::BeforeFirstRow);
    const QSqlRecord r = q.record();
    QVector<int> indices;
    // Positions are looked up once per load, not per row. A field the query doesn't have gets -1:
    // its cells stay empty and it adds nothing to the total.
    for (const TColRel& c : m_cols) indices << r.indexOf(c.Campo);
    int n = 0;
    while (q.next()) {
        QString linha = QStringLiteral("<tr>");
        QStringList celulas;
        for (int i = 0; i < m_cols.size(); ++i) {
            TColRel& c = m_cols[i];
            const QVariant v = indices[i] >= 0 ? q.value(indices[i]) : QVariant();
            const QString texto = Formatar(v, c.Formato);
            // Kept unescaped for Celula, while the page's copy is escaped: "A&B" stays "A&B" here
            // and becomes "A&amp;B" in the HTML.
            celulas << texto;
            linha += QStringLiteral("<td data-l=\"") + EscapaAttr(c.Titulo) + QLatin1Char('"') + AlinClasse(c.Alin) +
                     QLatin1Char('>') + EscapaHtml(texto) + QStringLiteral("</td>");
            // Adds the field's value, not the formatted text, so rounding for display doesn't
            // build up in the total. Nulls are skipped.
            if (c.Totalizar && indices[i] >= 0 && v.isValid() && !v.isNull()) c.Total += Currency::fromVariant(v);
        }
        linha += QStringLiteral("</tr>") + kCrLf;
        // Rows, cells and totals are appended to what earlier loads left, so several queries can
        // feed one table. The result counts this load only, m_qtdLinhas all of them.
        m_linhasHtml += linha;
        m_celulas << celulas;
        ++m_qtdLinhas;
        ++n;
    }
    return n;
}

int TRelatorioHtml::ExecutarSQL(const QString& aSQL, const QVariantList& aParams)
{
    QSqlQuery q = m_dados.Executa(aSQL, aParams);
    return CarregarDataset(q);
}

QString TRelatorioHtml::Celula(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_celulas.size()) return {};
    // QStringList::value answers an empty string for a column out of range, so only the row needs
    // a check of its own.
    return m_celulas[linha].value(coluna);
}

QString TRelatorioHtml::Total(int coluna) const
{
    if (coluna < 0 || coluna >= m_cols.size()) return {};
    // Two places whatever the column's format, as in the page's footer. A column not marked for
    // totals never accumulates and keeps its initial total.
    return NumeroBr(m_cols[coluna].Total, 2, 2);
}

// ---------------------------------------------------------------------------------------------
// The page

QString TRelatorioHtml::MontaHtml() const
{
    const QString empresa = m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed();
    const QString cnpj = m_dados.Empresa(QStringLiteral("CNPJ")).toString().trimmed();
    QString h;
    const auto linha = [&h](const QString& t) { h += t + kCrLf; };

    linha(QStringLiteral("<!DOCTYPE html><html lang=\"pt-BR\"><head>"));
    linha(QStringLiteral("<meta charset=\"utf-8\">"));
    linha(QStringLiteral("<title>") + EscapaHtml(m_titulo) + QStringLiteral("</title>"));
    linha(QStringLiteral("<style>"));
    for (const char* e : kEstilos) linha(QString::fromUtf8(e));
    linha(QStringLiteral("</style>"));
    // Kept in a style element of its own because the script's modo function replaces its whole
    // text to switch between A4 and 80 mm paper. The id must match the one used there.
    linha(QStringLiteral("<style id=\"pg\">@page{size:A4;margin:12mm}</style>"));
    linha(QStringLiteral("</head><body>"));
    // The WhatsApp button starts hidden; the script reveals it only when the page runs inside a
    // viewer that offers window.chrome.webview, as its message has no receiver elsewhere.
    linha(QStringLiteral("<div class=\"no-print\"><button onclick=\"imprimir('a4')\">Imprimir A4</button>"
                         "<button class=\"b80\" onclick=\"imprimir('80')\">Imprimir 80mm (t&eacute;rmica)</button>"
                         "<button id=\"bzap\" class=\"bzap\" style=\"display:none\" onclick=\"enviarZap()\">"
                         "Enviar WhatsApp</button></div>"));
    linha(QStringLiteral("<header>"));
    linha(QStringLiteral("<div class=\"empresa\">") + EscapaHtml(empresa) + QStringLiteral(" &nbsp;|&nbsp; CNPJ: ") +
          EscapaHtml(cnpj) + QStringLiteral("</div>"));
    linha(QStringLiteral("<h1>") + EscapaHtml(m_titulo) + QStringLiteral("</h1>"));
    if (!m_subtitulo.isEmpty()) linha(QStringLiteral("<div class=\"sub\">") + EscapaHtml(m_subtitulo) + QStringLiteral("</div>"));
    linha(QStringLiteral("<div class=\"meta\">Emitido em ") +
          TAmbiente::Atual().Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" por ") +
          EscapaHtml(m_dados.vUsuario) + QStringLiteral(" &nbsp;|&nbsp; ") + QString::number(m_qtdLinhas) +
          QStringLiteral(" registro(s)</div>"));
    linha(QStringLiteral("</header>"));
    if (!m_infos.isEmpty()) {
        linha(QStringLiteral("<div class=\"infos\">"));
        for (const QString& i : m_infos) linha(QStringLiteral("<div>") + EscapaHtml(i) + QStringLiteral("</div>"));
        linha(QStringLiteral("</div>"));
    }
    linha(QStringLiteral("<table><thead><tr>"));
    for (const TColRel& c : m_cols)
        linha(QStringLiteral("<th") + AlinClasse(c.Alin) + QLatin1Char('>') + EscapaHtml(c.Titulo) +
              QStringLiteral("</th>"));
    linha(QStringLiteral("</tr></thead><tbody>"));
    // Added as it is: the cells were escaped at loading and each row already ends with its line
    // break. Escaping here would show the tags as text.
    h += m_linhasHtml;
    linha(QStringLiteral("</tbody>"));
    bool algumTotal = false;
    for (const TColRel& c : m_cols) algumTotal = algumTotal || c.Totalizar;
    if (algumTotal) {
        linha(QStringLiteral("<tfoot><tr>"));
        // One footer cell per column keeps the totals under their columns. The first cell holds
        // the word TOTAL unless that column is itself totalled. Totalled cells repeat "TOTAL" in
        // data-l because the 80 mm layout hides cells without that attribute and prints it as the
        // label.
        for (int i = 0; i < m_cols.size(); ++i) {
            const TColRel& c = m_cols[i];
            if (c.Totalizar)
                linha(QStringLiteral("<td class=\"dir\" data-l=\"TOTAL ") + EscapaAttr(c.Titulo) + QStringLiteral("\">") +
                      NumeroBr(c.Total, 2, 2) + QStringLiteral("</td>"));
            else
                linha(i == 0 ? QStringLiteral("<td>TOTAL</td>") : QStringLiteral("<td></td>"));
        }
        linha(QStringLiteral("</tr></tfoot>"));
    }
    linha(QStringLiteral("</table>"));
    if (!RotuloAssinatura.isEmpty())
        linha(QStringLiteral("<div class=\"assin\"><div class=\"linha\"></div>") + EscapaHtml(RotuloAssinatura) +
              QStringLiteral("</div>"));
    // The script has to come after the buttons: its last statement looks up "bzap" as soon as it
    // runs, and the element must exist by then.
    for (const char* s : kScript) linha(QString::fromUtf8(s));
    linha(QStringLiteral("</body></html>"));
    return h;
}

QString TRelatorioHtml::NomeArquivo() const
{
    QString nome;
    // Each run of other characters becomes one underscore, and none is put at the start: "Vendas -
    // Mês" gives "Vendas_M_s". The time follows directly, so a title without usable characters
    // still yields a name.
    for (const QChar c : m_titulo) {
        if (ehAsciiAlfanumerico(c))
            nome += c;
        else if (!nome.isEmpty() && !nome.endsWith(QLatin1Char('_')))
            nome += QLatin1Char('_');
    }
    return nome + TAmbiente::Atual().Agora().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".html");
}

QString TRelatorioHtml::PastaGravavel(TDados& dados)
{
    // The program's folder is preferred; where it refuses files, the user's local data folder
    // takes over. An empty answer means neither can be written.
    QString pasta = QDir(dados.PastaExe()).filePath(QStringLiteral("Relatorio/html"));
    if (!pastaGravavel(pasta))
        pasta = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                    .filePath(QStringLiteral("Relatorio/html"));
    return pastaGravavel(pasta) ? pasta : QString();
}

QString TRelatorioHtml::GerarArquivo()
{
    const QString pasta = PastaGravavel(m_dados);
    if (pasta.isEmpty()) return {};
    const QString nome = NomeArquivo();
    // Drops the 5 characters of ".html" so that a number can go before the extension.
    const QString base = nome.left(nome.size() - 5);
    QString caminho = QDir(pasta).filePath(nome);
    // Claimed by creating it: another report of the same name (same title, same second, maybe
    // another program on the same folder) is never overwritten.
    for (int n = 2;; ++n) {
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        // A failed open with no file at that path isn't a name clash, so another number wouldn't
        // help. For clashes, the names tried after the plain one run from "_2" to "_999".
        if (!QFileInfo::exists(caminho) || n > 999) return {};
        caminho = QDir(pasta).filePath(base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".html"));
    }
    // The claiming handle was closed on leaving the loop. QSaveFile writes to a temporary file and
    // puts it in place of the empty one at commit, so a half-written page never appears under the
    // final name.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // The UTF-8 byte order mark, ahead of the doctype, agrees with the charset declared in the
    // page.
    f.write("\xEF\xBB\xBF");
    f.write(MontaHtml().toUtf8());
    if (!f.commit()) return {};
    return caminho;
}

QString TRelatorioHtml::Abrir()
{
    const QString caminho = GerarArquivo();
    if (caminho.isEmpty()) {
        TLog::Erro(QStringLiteral("Relatorios"), QStringLiteral("relatorio html nao gravado"), m_titulo);
        return {};
    }
    // A registered viewer takes precedence over the system's own program for the file. The path is
    // returned even if opening fails, which is only logged: an empty result means that no file was
    // written.
    if (IVisualizadorHtml* v = TServico<IVisualizadorHtml>::Buscar()) {
        v->Mostrar(m_dados, caminho, m_titulo);
        return caminho;
    }
    if (!TProgramas::AbrirArquivo(caminho))
        TLog::Aviso(QStringLiteral("Relatorios"), QStringLiteral("relatorio html nao aberto"), caminho);
    return caminho;
}
