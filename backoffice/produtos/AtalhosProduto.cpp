/*
 * Turns product data into something used outside the program: a search address for the browser,
 * and a text file for a web shop. The search side is stateless and driven by one table, whose
 * index is the platform number in each call; Buscar builds the address through Endereco and hands
 * it to TProgramas. The export reads the marked products into memory, builds the whole text, and
 * then writes and commits it in one go, so an error on the way leaves no finished file behind.
 */
#include "backoffice/produtos/AtalhosProduto.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUrl>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// One platform: its search address around the text, and the character its blanks become.
struct TPlataforma
{
    const char* nome;
    const char* antes;
    const char* depois;
    char espaco;
};

// In the order of the window's list.
const TPlataforma kPlataformas[] = {
    {"Google Shopping", "https://www.google.com/search?q=", "&tbm=shop", '+'},
    {"Amazon Brasil", "https://www.amazon.com.br/s?k=", "", '+'},
    {"Mercado Livre", "https://lista.mercadolivre.com.br/", "", '-'},
    {"Buscapé", "https://www.buscape.com.br/search?q=", "", '+'},
    {"Zoom", "https://www.zoom.com.br/search?q=", "", '+'},
    {"Magazine Luiza", "https://www.magazineluiza.com.br/busca/", "", '-'},
    {"Americanas", "https://www.americanas.com.br/busca/", "", '-'},
    {"Casas Bahia", "https://www.casasbahia.com.br/", "", '-'},
    {"Ponto Frio", "https://www.pontofrio.com.br/", "/b", '-'},
    {"Extra", "https://www.extra.com.br/busca/", "/b", '-'},
    {"Kabum", "https://www.kabum.com.br/busca/", "", '-'},
    {"Shopee", "https://shopee.com.br/search?keyword=", "", '+'},
    {"Ali-Express", "https://pt.aliexpress.com/wholesale?catId=0&SearchText=", "", '+'},
    {"OLX", "https://www.olx.com.br/brasil?q=", "", '+'},
    {"Enjoei", "https://www.enjoei.com.br/busca/", "", '+'},
};
// Taken from the table itself, so the range check in Endereco follows when a platform is added or
// removed.
constexpr int kNumPlataformas = int(sizeof(kPlataformas) / sizeof(kPlataformas[0]));

} // namespace

// ------------------------------------------------------------------------------------------------
// Web price search

const QStringList& TBuscaWeb::Plataformas()
{
    // Built at the first call and kept, which is what lets the function return a reference.
    // Position i here is the platform number that Endereco expects.
    static const QStringList p = [] {
        QStringList l;
        for (const TPlataforma& x : kPlataformas) l << u(x.nome);
        return l;
    }();
    return p;
}

QString TBuscaWeb::Endereco(int plataforma, const QString& texto)
{
    if (plataforma < 0 || plataforma >= kNumPlataformas) return {};
    // simplified() trims the text and reduces runs of blanks to one. Platform 2 with "  Café
    // forte " gives the words "Café" and "forte", encoded and joined as "Caf%C3%A9-forte".
    const QStringList palavras = texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (palavras.isEmpty()) return {};
    const TPlataforma& p = kPlataformas[plataforma];
    QStringList codificadas;
    // Words are encoded one by one, before joining, so that the platform's own "+" between them is
    // not encoded as well.
    for (const QString& w : palavras) codificadas << QString::fromLatin1(QUrl::toPercentEncoding(w));
    return QString::fromLatin1(p.antes) + codificadas.join(QLatin1Char(p.espaco)) + QString::fromLatin1(p.depois);
}

bool TBuscaWeb::Buscar(int plataforma, const QString& texto)
{
    const QString endereco = Endereco(plataforma, texto);
    // Blank text or an unknown platform ends here without a log entry; the log records just the
    // addresses that could not be opened.
    if (endereco.isEmpty()) return false;
    if (TProgramas::AbrirUrl(endereco)) return true;
    TLog::Aviso(QStringLiteral("Produtos"), QStringLiteral("busca web nao aberta"), endereco);
    return false;
}

// ------------------------------------------------------------------------------------------------
// E-commerce file

TExportaEcommerce::TExportaEcommerce(TDados& dados) : m_dados(dados) {}

QString TExportaEcommerce::NomeArquivo(const QDateTime& agora)
{
    // 5 March at 14:07 gives "05031407.txt". The name has no seconds or year, so a second export
    // within the same minute replaces the first file.
    return agora.toString(QStringLiteral("ddMMhhmm")) + QStringLiteral(".txt");
}

QString TExportaEcommerce::Decimal(Currency v)
{
    return v.roundTo(2).toString(2);
}

TResultadoEcommerce TExportaEcommerce::Exportar(TOpcaoEcommerce opcao, const std::function<void(const QString&)>& status)
{
    TResultadoEcommerce r;
    const auto informar = [&status](const QString& t) {
        // The callback is optional, and calling an empty std::function would throw.
        if (status) status(t);
    };
    const int empresa = m_dados.idEmpresa;
    const QString pasta =
        m_dados.Valor(QStringLiteral("SELECT PASTA_MAGENTO FROM EMPRESA WHERE CODIGO = ?"), {empresa}).toString().trimmed();

    struct TProdutoSite
    {
        int codigo = 0;
        QString descricao, codbarra;
        Currency qtd, preco;
        bool grade = false;
    };
    QList<TProdutoSite> produtos;
    {
        // The products are read completely before the variants are queried, and the block ends
        // this query first.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, CODBARRA, QTD_ATUAL, PR_VENDA, GRADE "
                                                     "FROM PRODUTO WHERE INTERNET = 'S' AND EMPRESA = ? ORDER BY CODIGO"),
                                      {empresa});
        while (q.next()) {
            TProdutoSite p;
            p.codigo = q.value(0).toInt();
            p.descricao = q.value(1).toString().trimmed();
            p.codbarra = q.value(2).toString().trimmed();
            p.qtd = Currency::fromVariant(q.value(3));
            p.preco = Currency::fromVariant(q.value(4));
            p.grade = q.value(5).toString().trimmed() == QLatin1String("S");
            produtos << p;
        }
    }
    // Tested before the folder, so with both missing the user is told about the products.
    if (produtos.isEmpty()) {
        r.erro = u("Não Existem Produtos Marcados para integração Magento web");
        return r;
    }
    if (pasta.isEmpty()) {
        r.erro = u("Informe a pasta de integração e-commerce no cadastro da empresa (Pasta Integração Magento Web).");
        return r;
    }

    const QString arquivo = QDir(QDir::fromNativeSeparators(pasta)).filePath(NomeArquivo(TAmbiente::Atual().Agora()));
    // The importer sees the file only once it is complete (written aside, then renamed).
    QSaveFile f(arquivo);
    // From here on, a return without commit() discards the temporary file and leaves a file
    // already under the final name as it was.
    if (!f.open(QIODevice::WriteOnly)) {
        r.erro = u("Não foi possível criar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), f.errorString());
        return r;
    }
    QByteArray texto;
    const auto linha = [&texto](const QString& l) { texto += l.toLatin1() + "\r\n"; };
    switch (opcao) {
    case TOpcaoEcommerce::Saldo:
        linha(QStringLiteral("EstoqueSimples;sku;Estoquesimples"));
        break;
    case TOpcaoEcommerce::Precos:
        linha(QStringLiteral("Produto;Preco;Precosimples"));
        break;
    case TOpcaoEcommerce::Produtos:
        linha(QStringLiteral("sku;Produto;Preco;Precosimples"));
        break;
    }
    // A description never splits its line.
    const auto campo = [](QString t) { return t.replace(QLatin1Char(';'), QLatin1Char(',')).simplified(); };
    // Adds one data line and counts it; the heading is not counted. For barcode 789, quantity 3
    // and price 10.5, Saldo writes "1;789;3.00" and Precos writes "789;10.50".
    const auto escrever = [&](const QString& barras, const QString& descricao, Currency qtd, Currency preco) {
        switch (opcao) {
        case TOpcaoEcommerce::Saldo:
            linha(QStringLiteral("1;") + barras + QLatin1Char(';') + Decimal(qtd));
            break;
        case TOpcaoEcommerce::Precos:
            linha(barras + QLatin1Char(';') + Decimal(preco));
            break;
        case TOpcaoEcommerce::Produtos:
            linha(barras + QLatin1Char(';') + campo(descricao) + QLatin1Char(';') + Decimal(preco) + QLatin1Char(';') +
                  Decimal(preco));
            break;
        }
        ++r.atualizados;
    };
    for (const TProdutoSite& p : produtos) {
        informar(p.descricao);
        if (!p.grade) {
            escrever(p.codbarra, p.descricao, p.qtd, p.preco);
            continue;
        }
        // A product with variants has no line of its own: just its variants are written, so one
        // marked "S" without rows in PRODUTO_GRADE adds nothing to the file.
        QSqlQuery g = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, TAMANHO, CODBARRAS, QTD, PRECO FROM PRODUTO_GRADE "
                                                     "WHERE FK_PRODUTO = ? ORDER BY CODIGO"),
                                      {p.codigo});
        while (g.next()) {
            const QString descricao = g.value(0).toString().trimmed();
            informar(descricao + QStringLiteral(" No: ") + g.value(1).toString().trimmed());
            escrever(g.value(2).toString().trimmed(), descricao.isEmpty() ? p.descricao : descricao,
                     Currency::fromVariant(g.value(3)), Currency::fromVariant(g.value(4)));
        }
    }
    // The whole text is written at once and must go out in full before the commit renames the
    // file. On failure the count returns to 0, so the result does not report lines that were not
    // delivered.
    if (f.write(texto) != texto.size() || !f.commit()) {
        r.erro = u("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), f.errorString());
        r.atualizados = 0;
        return r;
    }
    informar(QStringLiteral("Atualizados: ") + QString::number(r.atualizados));
    r.gravado = true;
    r.arquivo = arquivo;
    TLog::Info(QStringLiteral("Produtos"), QStringLiteral("arquivo e-commerce"),
               QStringLiteral("%1 (%2 linhas)").arg(arquivo).arg(r.atualizados));
    return r;
}
