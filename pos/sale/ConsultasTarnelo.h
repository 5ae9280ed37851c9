#pragma once
// The rows the sale screen's small dialogs list: a product's variants (the variant picker), the
// price checker's product, the salespeople and the users who may unlock an idle screen. Values
// are bound; the dialogs only show what comes back.
#include "common/base/Currency.h"

#include <QList>
#include <QString>
#include <optional>

class TDados;

// One PRODUTO_GRADE row.
struct TLinhaGrade
{
    int CODIGO = 0;
    QString DESCRICAO, COR, TAMANHO;
    Currency QTD, PRECO;
};
// The variants of `produto`, by size and colour.
QList<TLinhaGrade> LerGradeProduto(TDados& dados, int produto);

// The price checker's answer for a typed text.
struct TPrecoConsultado
{
    int CODIGO = 0;
    QString DESCRICAO;
    Currency PR_VENDA;
};
// The first product of `empresa` whose barcode, description or reference starts with the text;
// a scale label (its first character the scale prefix's) is looked up by its first six
// characters, without the weight or price.
std::optional<TPrecoConsultado> ConsultarPreco(TDados& dados, int empresa, const QString& prefixoBalanca,
                                               const QString& texto);

struct TVendedorLista
{
    int CODIGO = 0;
    QString NOME;
};
// Salespeople whose name is LIKE `filtro` followed by anything (a bound value), by name.
QList<TVendedorLista> ListarVendedores(TDados& dados, const QString& filtro);

struct TUsuarioDesbloqueio
{
    int CODIGO = 0;
    QString LOGIN;
};
// Who may unlock an idle screen of register `caixa`: the active user holding it open and the
// active supervisors, by login.
QList<TUsuarioDesbloqueio> UsuariosDesbloqueio(TDados& dados, int caixa);
