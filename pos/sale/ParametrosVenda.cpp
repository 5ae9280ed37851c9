/*
 * Builds the sale counter's settings from two sources: a query on VENDAS_PARAMETROS for the chosen
 * company, and the EMPRESA columns TDados hands out. The flags are normalised here once, while
 * PREFIXO_BALANCA may stay empty and gets its fallback only in PrefixoLayout.
 */
#include "pos/sale/ParametrosVenda.h"

#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <QSqlRecord>

// " 27" gives '2' and "9" gives '9'; the empty case is tested first because at(0) needs a
// character.
QChar TParametrosVenda::PrefixoLayout() const
{
    const QString p = PREFIXO_BALANCA.trimmed();
    return p.isEmpty() ? QLatin1Char('2') : p.at(0);
}

TParametrosVenda TParametrosVenda::Ler(TDados& dados, int empresa)
{
    TParametrosVenda p;
    p.Empresa = empresa > 0 ? empresa : dados.Empresa(QStringLiteral("CODIGO")).toInt();
    QSqlQuery q =
        dados.Executa(QStringLiteral("SELECT CLIENTE_PADRAO, VENDEDOR_PADRAO, MODELO_BALANCA, PREFIXO_BALANCA, "
                                     "BAL_POS_VALOR, BAL_TAM_VALOR FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                      {p.Empresa});
    // Without a row the struct's defaults stand, such as 8 and 5 for the value's position and
    // size.
    if (q.next()) {
        p.CLIENTE_PADRAO = q.value(0);
        p.VENDEDOR_PADRAO = q.value(1).toInt();
        p.MODELO_BALANCA = q.value(2).toInt();
        p.PREFIXO_BALANCA = q.value(3).toString().trimmed();
        // Position and size of the value: only a setting of at least 1 replaces the default.
        if (q.value(4).toInt() >= 1) p.BAL_POS_VALOR = q.value(4).toInt();
        if (q.value(5).toInt() >= 1) p.BAL_TAM_VALOR = q.value(5).toInt();
    }
    // Trimmed and upper-cased, so " s" is kept as "S"; null becomes empty text, which Sim reads as
    // no.
    auto flag = [&](const char* coluna) {
        return dados.Empresa(QString::fromLatin1(coluna)).toString().trimmed().toUpper();
    };
    p.CAIXA_RAPIDO = flag("CAIXA_RAPIDO");
    p.CHECA_ESTOQUE_FISCAL = flag("CHECA_ESTOQUE_FISCAL");
    p.EXIBIR_FOTO_PRODUTO = flag("EXIBIR_FOTO_PRODUTO");
    p.BLOQUEAR_PRECO = flag("BLOQUEAR_PRECO");
    p.BLOQUEAR_ESTOQUE_NEGATIVO = flag("BLOQUEAR_ESTOQUE_NEGATIVO");
    p.DESCONTO_PROD_PROMO = flag("DESCONTO_PROD_PROMO");
    p.RESTAURANTE_AGRUPAR_ITENS = flag("RESTAURANTE_AGRUPAR_ITENS");
    p.DESCONTO_ITEM_TARNELO = flag("DESCONTO_ITEM_TARNELO");
    p.ALTERA_PRECO_ITEM_TARNELO = flag("ALTERA_PRECO_ITEM_TARNELO");
    p.EXCLUI_TARNELO = flag("EXCLUI_TARNELO");
    p.TABELA_PRECO = flag("TABELA_PRECO");
    p.DESCONTO_MAXIMO = Currency::fromVariant(dados.Empresa(QStringLiteral("DESCONTO_MAXIMO")));
    return p;
}
