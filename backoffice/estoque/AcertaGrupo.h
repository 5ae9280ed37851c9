#pragma once
// "Ajusta Estoque - Por Grupo" without its window: the products of a brand and group, by stock
// state and status, from which the stock adjustment is opened on one product.
#include "common/base/Currency.h"

#include <QString>
#include <vector>

class TDados;

struct TOpcaoGrupo
{
    int codigo = 0; // 0: every brand / group
    QString descricao;
};

enum class TEstadoEstoque { Atual, Negativo, Zerado, Todos };
enum class TStatusProduto { Ativo, Inativo, Todos };

struct TLinhaAcertaGrupo
{
    int codigo = 0;
    QString codbarra; // "Código"
    QString descricao;
    Currency qtdAtual;
};

class TAcertaGrupo
{
public:
    explicit TAcertaGrupo(TDados& dados);

    // "<todas as marcas>" then the brands by code.
    std::vector<TOpcaoGrupo> Marcas();
    // "<todos os grupos>" then the groups by code.
    std::vector<TOpcaoGrupo> Grupos();
    // "F5 | Pesquisar": by description.
    std::vector<TLinhaAcertaGrupo> Pesquisar(int marca, int grupo, TEstadoEstoque estado, TStatusProduto status);

private:
    TDados& m_dados;
};
