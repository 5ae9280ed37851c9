#pragma once
// The company's price tables (TABELA_PRECO): each a percentage added to (positive) or taken from
// (negative) the sale price, listed, searched and edited by "Tabela de Preço".
#include "common/base/Currency.h"

#include <QList>
#include <QString>

class TDados;

struct TTabelaPreco
{
    int codigo = 0; // 0: not stored yet
    QString descricao;
    bool ativo = true;
    Currency acrescimo;
    int empresa = 0;
};

class TTabelasPreco
{
public:
    enum class Coluna { Codigo = 0, Descricao = 1, Acrescimo = 2 };

    TTabelasPreco(TDados& dados, int empresa);

    // The company's tables restricted by `texto` on `coluna` (code: equal; description: from the
    // start; rate: at least the number typed, ',' or '.' as the decimal point), ordered by it.
    QList<TTabelaPreco> Lista(Coluna coluna, const QString& texto, bool descendente = false) const;
    // A new table of the company: active, rate 0.
    TTabelaPreco Nova() const;
    // Stores `t` (a new one gets its code) and commits. Throws "Digite o Descrição!" on a blank
    // description (nothing stored).
    void Gravar(TTabelaPreco& t);

private:
    TDados& m_dados;
    int m_empresa;
};
