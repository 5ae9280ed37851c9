#pragma once
// Percentage promotions of the company in use: the promotion rows (PROMOCOES), their members
// (PROMOCAO_PRODUTOS) and the promotional prices and dates they write into PRODUTO, where the till,
// the labels and the scale load read them. Saving writes header, members and product prices in one
// transaction; deleting likewise.
#include "common/base/Currency.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class TDados;

struct TPromocao
{
    int codigo = 0;
    int empresa = 0;
    QString descricao;
    bool status = true;
    Currency percentual;                      // retail discount in percent
    QDate inicio, fim;                        // both days inclusive
    std::optional<Currency> percentualAtacado; // wholesale discount in percent (none: no wholesale price)
    int qtdAtacado = 1;                        // given to members that have no wholesale quantity
};

// One line of "Lista de Promoções".
struct TLinhaPromocao
{
    int codigo = 0;
    QString descricao;
    QDate inicio, fim;
    int qtdAtacado = 0;
    std::optional<Currency> percentualAtacado;
    Currency percentual;
};

// One product of the edit page's grid with its mark ("[x]": member of the promotion).
struct TProdutoPromocao
{
    bool marcado = false;
    int codigo = 0;
    QString codbarra, descricao, unidade;
    Currency estoque, venda, varejoPromo, atacadoPromo;
};

// What failed a validation: the message and the field to focus.
struct TFalhaPromocao
{
    enum class Campo { Descricao, Percentual, Inicio };
    Campo campo;
    QString mensagem;
};

class TPromocoes
{
public:
    using TItens = QList<QPair<int, QString>>; // code, caption

    // `empresa`: the company in use (TDados::idEmpresa when the screen shows).
    TPromocoes(TDados& dados, int empresa);

    int Empresa() const { return m_empresa; }

    // The company's promotions whose description contains `filtro` (any case), by description.
    QList<TLinhaPromocao> Lista(const QString& filtro) const;
    // Groups and brands by code, headed by code 0 "<todos os grupos>" / "<todas as marcas>".
    TItens Grupos() const;
    TItens Marcas() const;

    // A new promotion of the company: today to today, active, wholesale quantity 1 (no code yet).
    TPromocao Nova() const;
    std::optional<TPromocao> Ler(int codigo) const;

    // Every product with its mark for promotion `codigo`, by code ("Alterar").
    QList<TProdutoPromocao> ProdutosDe(int codigo) const;
    // The products of group `grupo` and brand `marca` (0: any) whose description contains `texto`,
    // by description, each marked when a member of promotion `codigo` ("Pesquisar").
    QList<TProdutoPromocao> Pesquisar(int codigo, int grupo, int marca, const QString& texto) const;

    // The first failed rule, or none.
    static std::optional<TFalhaPromocao> Validar(const TPromocao& p);

    // The promotional prices of one product at price `venda` (two decimals, half away from zero).
    // A wholesale percentage of 0 or none gives no wholesale price (0).
    static Currency PrecoVarejo(Currency venda, const TPromocao& p);
    static Currency PrecoAtacado(Currency venda, const TPromocao& p);

    struct TGravacao
    {
        int codigo = 0;               // the promotion's code (new ones get theirs here)
        int produtosAtualizados = 0;  // members whose prices were written (0: none linked)
    };
    // Stores the promotion, synchronises the members with `grade` (the rows of the last product
    // search; nullptr: no search was made, the membership stays) and applies the promotion to its
    // members, all in one transaction: a failure anywhere leaves nothing. A member unmarked in the
    // grid leaves the promotion and loses its promotional prices and dates. Throws on a failed rule
    // or a database error.
    TGravacao Gravar(TPromocao& p, const QList<TProdutoPromocao>* grade);

    // Deletes promotion `codigo`: its members' promotion dates are cleared, its members and the row
    // deleted, in one transaction. False (and nothing changed) when the row does not exist.
    bool Excluir(int codigo);

private:
    QList<TProdutoPromocao> produtos(const QString& sql, const QVariantList& params) const;
    int aplicar(const TPromocao& p);

    TDados& m_dados;
    int m_empresa;
};
