#pragma once
// The search of the NCM tax rules without its window: the rules of the company value narrowed
// by NCM, origin, destination, CFOP and the point-of-sale mark; the products of a rule's NCM; the
// advisory CFOP check of the filters; and the rows of the two reports (the rules with their IBPT
// description, the products of an NCM once per rule).
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

class TDados;

namespace tabelas {

struct TFiltroRegras
{
    QString ncm, origem, destino, cfop;
    bool vendaTarnelo = false;
};

// One rule as the list and the rules report show it (the report also fills `descricaoNcm`).
struct TLinhaRegra
{
    int empresa = 0;
    QString ncm, origem, destino, cfop, csosn, csticms, aliqIcms, aliqReduzida, cste, csts, aliqPis, aliqCof,
        cstipi, aliqIpi, vendaTarnelo, descricaoNcm;
};

struct TLinhaProdutoNcm
{
    int empresa = 0;
    int codigo = 0;
    QString codbarra, descricao, ncm;
};

// A products-report row: the rule's route and CFOP with one product of its NCM.
struct TLinhaProdutoRegra
{
    TLinhaRegra regra;
    TLinhaProdutoNcm produto;
};

// Where the CFOP check sends the focus.
enum class TDestinoCheckCfop { Pesquisar, Origem, Cfop };

struct TCheckCfop
{
    QString mensagem; // empty: nothing to say
    TDestinoCheckCfop destino = TDestinoCheckCfop::Pesquisar;
};

class TBuscaRegraNCM
{
public:
    explicit TBuscaRegraNCM(TDados& dados);

    int Empresa() const;
    std::vector<TLinhaRegra> Listar(const TFiltroRegras& f);
    std::vector<TLinhaProdutoNcm> ProdutosDoNcm(const QString& ncm);
    // The rules report: rules whose NCM is in IBPT, with its description, by NCM, origin,
    // destination and CFOP.
    std::vector<TLinhaRegra> RelatorioRegras(const TFiltroRegras& f);
    // The products report of an NCM: every product of that NCM once per rule of it (all
    // companies), by product code, CFOP and destination.
    std::vector<TLinhaProdutoRegra> RelatorioProdutos(const QString& ncm, bool vendaTarnelo);

    // The check on leaving the CFOP filter, from the rule's own origin and destination: a
    // same-state route needs an inside-the-state CFOP of the company's state; another route an
    // interstate CFOP whose direction follows the route (leaving the company's state an exit,
    // arriving in it an entry, neither: either). Sets the direction and scope handed to the CFOP
    // lookup.
    TCheckCfop ChecarCfop(const QString& origem, const QString& destino, const QString& cfop);
    const QString& CfopEouS() const { return m_cfopEouS; }
    const QString& CfopEstInt() const { return m_cfopEstInt; }

private:
    std::vector<TLinhaRegra> regras(const QString& sql, const QVariantList& parametros, bool comDescricao);

    TDados& m_dados;
    QString m_cfopEouS;
    QString m_cfopEstInt;
};

} // namespace tabelas
