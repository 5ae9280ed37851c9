#pragma once
// Shortcuts of the product list that leave the system: the price search on public shopping sites
// (TBuscaWeb, opened in the browser through TProgramas) and the stock and price file an
// e-commerce site imports (TExportaEcommerce).
#include "common/base/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TDados;

// --- Web price search -------------------------------------------------------------------------
class TBuscaWeb
{
public:
    // The fifteen platforms, in the order of the window's list ("Google Shopping" first).
    static const QStringList& Plataformas();
    // The search address of the platform for the typed text: the text alone, its words joined by
    // the platform's blank ("+" or "-"), every other character percent-encoded (UTF-8). Empty when
    // the trimmed text is empty or the platform is not one of the list.
    static QString Endereco(int plataforma, const QString& texto);
    // Opens that address in the browser; false when there was none or it could not be opened.
    static bool Buscar(int plataforma, const QString& texto);
};

// --- E-commerce file --------------------------------------------------------------------------
enum class TOpcaoEcommerce { Saldo = 0, Precos = 1, Produtos = 2 };

struct TResultadoEcommerce
{
    bool gravado = false;
    QString arquivo;     // the file written (empty when none)
    int atualizados = 0; // lines counted
    QString erro;        // why nothing was written (the message shown)
};

// "Atualizar Site (Exportar e-commerce)": the current company's products marked INTERNET = "S",
// one line each, or one line per variant for a product with variants (GRADE = "S"), into
// EMPRESA.PASTA_MAGENTO under "ddMMhhmm.txt" (day and month two digits each). Latin-1 text with
// CR LF line ends, written under a temporary name and renamed when complete, so an importer
// never reads half a file.
//   Saldo    "EstoqueSimples;sku;Estoquesimples", lines "1;" + barcode + ";" + quantity
//   Preços   "Produto;Preco;Precosimples",        lines barcode + ";" + price
//   Produtos "sku;Produto;Preco;Precosimples",    lines barcode + ";" + description + ";" + price + ";" + price
// Quantities and prices with two decimals and a decimal point. The product's own columns are
// QTD_ATUAL, PR_VENDA and CODBARRA; a variant's QTD, PRECO and CODBARRAS.
class TExportaEcommerce
{
public:
    explicit TExportaEcommerce(TDados& dados);
    static QString NomeArquivo(const QDateTime& agora);
    // "####0.00" with a point.
    static QString Decimal(Currency v);
    // Writes the file; `status` receives each product's (and variant's) text as it goes, then
    // "Atualizados: " + the count. Messages: none marked "Não Existem Produtos Marcados para
    // integração Magento web"; no folder set; the file system's error.
    TResultadoEcommerce Exportar(TOpcaoEcommerce opcao, const std::function<void(const QString&)>& status = {});

private:
    TDados& m_dados;
};
