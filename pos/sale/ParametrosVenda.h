#pragma once
// Settings the sale counter reads: the company's VENDAS_PARAMETROS row and the EMPRESA flags.
#include "common/base/Currency.h"

#include <QString>
#include <QVariant>

class TDados;

struct TParametrosVenda
{
    int Empresa = 0;
    // VENDAS_PARAMETROS
    QVariant CLIENTE_PADRAO; // null when not set
    int VENDEDOR_PADRAO = 0;
    int MODELO_BALANCA = 0;  // 3: labels carry the price; 1, 2, 4: the weight
    QString PREFIXO_BALANCA; // first character of every scale label; empty: no scale labels
    int BAL_POS_VALOR = 8;
    int BAL_TAM_VALOR = 5;
    // EMPRESA ("S"/"N")
    QString CAIXA_RAPIDO, CHECA_ESTOQUE_FISCAL, EXIBIR_FOTO_PRODUTO, BLOQUEAR_PRECO, BLOQUEAR_ESTOQUE_NEGATIVO,
        DESCONTO_PROD_PROMO, RESTAURANTE_AGRUPAR_ITENS, DESCONTO_ITEM_TARNELO, ALTERA_PRECO_ITEM_TARNELO,
        EXCLUI_TARNELO, TABELA_PRECO;
    Currency DESCONTO_MAXIMO;

    // The scale prefix as one character: the first of the setting, "2" when it is blank
    // (the classifier's layout).
    QChar PrefixoLayout() const;
    bool Sim(const QString& flag) const { return flag.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

    // Reads the row of `empresa` (the working company when 0) and the company flags.
    static TParametrosVenda Ler(TDados& dados, int empresa = 0);
};
