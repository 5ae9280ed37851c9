#pragma once
// The typing-time description search of the sale counter: at most 50 active products of the
// sale's company whose description starts with the text (or holds it anywhere), by description.
#include "common/base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

class TDados;

struct TLinhaBusca
{
    int CODIGO = 0;
    QString CODBARRA, DESCRICAO, UNIDADE, LOCALIZACAO;
    Currency PRECO, QTD_ATUAL, QTD_FISCAL; // PRECO: the unit price in force today
    QDate INICIO_PROMOCAO, FIM_PROMOCAO;
    bool EmPromocao(const QDate& hoje) const;
};

// `porParte`: EMPRESA.PESQUISA_POR_PARTE is "S". The text is a bound value.
QList<TLinhaBusca> PesquisarPorDescricao(TDados& dados, int empresa, const QString& texto, bool porParte);

// The detailed search (F4): each filled box adds its condition; values are bound. Kept to the
// sale's company so that the product chosen can be rung up.
struct TFiltroPesquisa
{
    QString codigo, descricao, referencia, localizacao, marca, codigoBarras;
};
struct TLinhaPesquisa
{
    int CODIGO = 0;
    QString CODBARRA, DESCRICAO, REFERENCIA, MARCA;
    Currency PR_VENDA, QTD_ATUAL;
};
QList<TLinhaPesquisa> PesquisaDetalhada(TDados& dados, int empresa, const TFiltroPesquisa& f, bool checaEstoqueFiscal,
                                        bool porParte);
