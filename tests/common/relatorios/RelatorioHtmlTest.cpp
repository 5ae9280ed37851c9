// HTML table reports: the file byte for byte (golden files), numbers the Brazilian way whatever
// the locale, escaping, rows and totals over several queries, the file name.
#include "common/base/Ambiente.h"
#include "common/relatorios/RelatorioHtml.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

using testsupport::BancoTeste;

namespace {

// A file that cannot be opened reads as an empty array, the same as a file with no content; no
// error is raised here.
QByteArray Ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xmllint's HTML parser reads the file; it knows no HTML5 sectioning tags, which it names and
// then parses as any other element.
void ConfereComXmllint(const QString& arquivo)
{
    // The check is optional: on a machine without xmllint in its PATH the helper returns and the
    // rest of the test still counts.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) return;
    QProcess p;
    p.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), arquivo});
    // A failed ASSERT leaves this helper, not the test that called it, so the checks after the
    // call still run.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    // The messages arrive on standard error, mixed with source excerpts and caret lines. Lines
    // without "parser error" are skipped; the others must be the complaint about the header tag.
    for (const QString& l : QString::fromUtf8(p.readAllStandardError()).split('\n')) {
        if (!l.contains(QLatin1String("parser error"))) continue;
        EXPECT_TRUE(l.contains(QLatin1String("Tag header invalid"))) << l.toStdString();
    }
}

// One row built entirely from six positional parameters. Firebird cannot infer the type of a bare
// ? in a select list, so each has its CAST, and RDB$DATABASE supplies exactly one row. Joining the
// text to itself with UNION ALL therefore needs twelve values and gives two rows.
const char* const kLinhas =
    "SELECT CAST(? AS VARCHAR(60)) AS DESCRICAO, CAST(? AS NUMERIC(15,3)) AS QTD, CAST(? AS NUMERIC(15,2)) AS VALOR, "
    "CAST(? AS DATE) AS DATA, CAST(? AS NUMERIC(15,2)) AS MARGEM, CAST(? AS NUMERIC(15,1)) AS ITENS FROM RDB$DATABASE";

} // namespace

TEST(RelatorioHtmlFormato, NumerosDatasETextos)
{
    // Whatever the machine's locale.
    const QLocale antes;
    // In this locale 1234567.891 would be written with commas for thousands and a point for
    // decimals, so a formatter that followed the default locale would fail the cases below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Format names ignore case. Halves round away from zero: 12.345 gives 12,35 and -2.5 gives -3.
    // "qtd" keeps up to three decimals and drops trailing zeros, "inteiro" has no thousands
    // separator, an unknown format yields the trimmed text, and a null gives an empty string
    // whether or not it has a type.
    const struct
    {
        QVariant valor;
        const char* formato;
        const char* texto;
    } casos[] = {
        {1234567.891, "moeda", "1.234.567,89"}, {-0.5, "moeda", "-0,50"},         {QString("12.345"), "MOEDA", "12,35"},
        {1234.5, "qtd", "1.234,5"},             {2.0, "qtd", "2"},                {0.1256, "qtd", "0,126"},
        {1234.5, "inteiro", "1235"},            {-2.5, "inteiro", "-3"},          {12.5, "perc", "12,50%"},
        {QDate(2026, 3, 5), "data", "05/03/2026"}, {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "data", "31/12/2026"},
        {QString("  <b>x</b> "), "", "<b>x</b>"}, {QString(" a "), "outro", "a"}, {QVariant(), "moeda", ""},
        {QVariant(QMetaType(QMetaType::Double)), "qtd", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TRelatorioHtml::Formatar(c.valor, c.formato), c.texto) << c.formato << " " << c.texto;
    // The default locale belongs to the whole process, so it is put back for later tests; the
    // EXPECT checks above never leave early.
    QLocale::setDefault(antes);

    // Quotes may stay in element text, but inside an attribute they would end the value, so only
    // EscapaAttr replaces them.
    EXPECT_EQ(TRelatorioHtml::EscapaHtml("<b>\"a\" & 'b'</b>"), "&lt;b&gt;\"a\" &amp; 'b'&lt;/b&gt;");
    EXPECT_EQ(TRelatorioHtml::EscapaAttr("Valor \"R$\" <x>"), "Valor &quot;R$&quot; &lt;x&gt;");
    // Formatar returned the same kind of tag raw; FormataCampo is the step that adds the escaping.
    EXPECT_EQ(TRelatorioHtml::FormataCampo(QString("<b>"), ""), "&lt;b&gt;");
    EXPECT_EQ(TRelatorioHtml::AlinClasse(TAlinRel::raEsquerda), "");
    EXPECT_EQ(TRelatorioHtml::AlinClasse(TAlinRel::raDireita), " class=\"dir\"");
    EXPECT_EQ(TRelatorioHtml::AlinClasse(TAlinRel::raCentro), " class=\"cen\"");
}

// Freezes the clock, because the date and time go into the file name and a moving clock would make
// the expected names impossible to state.
class RelatorioHtmlArquivo : public BancoTeste
{
protected:
    // Optional so that the fixed clock can start after the base SetUp and end before the base
    // TearDown.
    std::optional<TServico<TAmbiente>::Troca> relogio;
    void SetUp() override
    {
        BancoTeste::SetUp();
        relogio.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 28), QTime(9, 5, 7, 250))));
    }
    void TearDown() override
    {
        // Names that were listed but never written do no harm: remove just returns false for them.
        for (const QString& f : escritos) QFile::remove(f);
        relogio.reset();
        BancoTeste::TearDown();
    }
    // Full paths to delete in TearDown, noted before the report is written so that a failing test
    // cleans up too.
    QStringList escritos;
    // The report's file, left by no earlier run.
    QString Gerar(TRelatorioHtml& r)
    {
        const QString pasta = TRelatorioHtml::PastaGravavel(*dados);
        // A leftover first file would push the new report to the "_2" name and break the name
        // checks, so both candidates are cleared.
        for (const QString& sufixo : {QString(), QStringLiteral("_2")}) {
            // Five characters are the length of ".html"; the suffix has to go before the
            // extension, as in Vendas20261228_090507_2.html.
            const QString n = QDir(pasta).filePath(r.NomeArquivo().chopped(5) + sufixo + ".html");
            QFile::remove(n);
            escritos << n;
        }
        return r.GerarArquivo();
    }
};

TEST_F(RelatorioHtmlArquivo, NomesDosArquivos)
{
    // A run of characters other than unaccented letters and digits becomes one underscore, so ": "
    // gives a single one. Underscores at the start are dropped, one at the end stays, and the
    // timestamp follows with no separator: "2026" and "20261228" run together.
    const std::pair<const char*, const char*> casos[] = {
        {"Vendas", "Vendas20261228_090507.html"},
        {"Relatório de Vendas: Março/2026", "Relat_rio_de_Vendas_Mar_o_202620261228_090507.html"},
        {"  ¿Estoque (mínimo)", "Estoque_m_nimo_20261228_090507.html"},
        {"Curva ABC - 2026", "Curva_ABC_202620261228_090507.html"},
        {"", "20261228_090507.html"},
    };
    for (const auto& [titulo, nome] : casos)
        EXPECT_EQ(TRelatorioHtml(*dados, QString::fromUtf8(titulo)).NomeArquivo(), nome) << titulo;
}

TEST_F(RelatorioHtmlArquivo, DuasConsultasAcumulamLinhasETotais)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ) VALUES (1, ' Loja & Cia <Centro> ', '12.345.678/0001-90')");
    dados->AbreEmpresa();
    dados->vUsuario = "MARIA";

    TRelatorioHtml r(*dados, QStringLiteral("Relatório de Vendas: Março/2026"),
                     QStringLiteral("Período: 01/03/2026 a 31/03/2026"));
    r.AddColuna("Produto", "DESCRICAO", TAlinRel::raEsquerda, "", false);
    r.AddColuna("Qtd", "QTD", TAlinRel::raDireita, "qtd", true);
    r.AddColuna("Valor \"R$\"", "VALOR", TAlinRel::raDireita, "Moeda", true);
    r.AddColuna("Data", "DATA", TAlinRel::raCentro, "data", false);
    r.AddColuna("Margem", "MARGEM", TAlinRel::raDireita, "perc", false);
    r.AddColuna("Itens", "ITENS", TAlinRel::raDireita, "inteiro", false);
    // The query returns no such field; the report must still accept its rows.
    r.AddColuna("Falta", "NAO_EXISTE", TAlinRel::raEsquerda, "", false);
    r.AddInfo("Filtro: <b>todos</b>");
    r.AddInfo("Loja \"Centro\"");
    const QString duas = QString::fromLatin1(kLinhas) + " UNION ALL " + QString::fromLatin1(kLinhas);
    // The first six values fill row 0 and the next six row 1, whose date and margin are null. The
    // result counts the rows of this call, not of the whole report.
    EXPECT_EQ(r.ExecutarSQL(duas, {"  <b>Caneta</b>  ", "1234.5", "1234.56", QDate(2026, 3, 5), "12.5", "1234.5",
                                   QStringLiteral("Lápis & Borracha"), "0.126", "-10.5", QVariant(), QVariant(), "7"}),
              2);
    EXPECT_EQ(r.ExecutarSQL(kLinhas, {QStringLiteral("Régua"), "1000000", "999999.99", QDate(2026, 3, 31), "100", "0"}),
              1);
    r.RotuloAssinatura = "Assinatura do cliente <gerente>";
    EXPECT_EQ(r.QtdLinhas(), 3);
    EXPECT_EQ(r.Celula(1, 0), QStringLiteral("Lápis & Borracha"));
    // 1234.5 + 0.126 + 1000000 = 1001234.626, summed across both queries and then rounded.
    EXPECT_EQ(r.Total(1), "1.001.234,63"); // a totalled "qtd" column: two decimals in the footer

    const QString arquivo = Gerar(r);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_EQ(QFileInfo(arquivo).fileName(), "Relat_rio_de_Vendas_Mar_o_202620261228_090507.html");
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QDir(dados->PastaExe()).filePath("Relatorio/html"));
    EXPECT_EQ(Ler(arquivo), Ler(QStringLiteral(FISC_GOLDEN_DIR "/vendas.html")));
    ConfereComXmllint(arquivo);

    // The same title in the same second keeps the first file.
    const QString outro = r.GerarArquivo();
    // GerarArquivo is called directly because Gerar would first delete the file that has to be in
    // the way. The frozen clock makes both calls start from the same name.
    EXPECT_EQ(QFileInfo(outro).fileName(), "Relat_rio_de_Vendas_Mar_o_202620261228_090507_2.html");
    // Writing does not use up the rows, so a report can be generated twice with equal bytes.
    EXPECT_EQ(Ler(outro), Ler(arquivo));
}

TEST_F(RelatorioHtmlArquivo, RelatorioVazioSemEmpresa)
{
    TRelatorioHtml r(*dados, QStringLiteral("  Estoque (mínimo)"));
    r.AddColuna("Código", "CODIGO", TAlinRel::raEsquerda, "inteiro", false);
    r.AddColuna("Saldo", "SALDO", TAlinRel::raDireita, "qtd", true);
    // The bound 0 makes the condition false: the query is valid but has no rows, and a file is
    // still produced below.
    EXPECT_EQ(r.ExecutarSQL("SELECT 1 AS CODIGO, 2 AS SALDO FROM RDB$DATABASE WHERE 1 = ?", {0}), 0);
    const QString arquivo = Gerar(r);
    EXPECT_EQ(QFileInfo(arquivo).fileName(), "Estoque_m_nimo_20261228_090507.html");
    EXPECT_EQ(Ler(arquivo), Ler(QStringLiteral(FISC_GOLDEN_DIR "/vazio.html")));
    ConfereComXmllint(arquivo);
}

TEST_F(RelatorioHtmlArquivo, ErroDaConsultaNaoGravaNada)
{
    TRelatorioHtml r(*dados, QStringLiteral("Falha"));
    r.AddColuna("A", "A");
    EXPECT_ANY_THROW(r.ExecutarSQL("SELECT A FROM TABELA_QUE_NAO_EXISTE WHERE X = ?", {1}));
    // The failed query leaves no partial row, and the same report object accepts the next query.
    EXPECT_EQ(r.QtdLinhas(), 0);
    // A value that looks like SQL is only a value.
    EXPECT_EQ(r.ExecutarSQL("SELECT CAST(? AS VARCHAR(40)) AS A FROM RDB$DATABASE", {"'; DELETE FROM EMPRESA; --"}), 1);
    EXPECT_EQ(r.Celula(0, 0), "'; DELETE FROM EMPRESA; --");
}
