#pragma once
// The list of the working company's sale returns without its window: the period, the tabs
// ("Todas", "Aberta", "Fechada"), the column search and order (TPesquisaLista: typed values bound),
// the footer total, the rules of the actions on the selected return (alter, print, reversal under
// the supervisor, the return NF-e made later) and the four HTML reports on returns.
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TDados;
class TRelatorioHtml;

struct TLinhaDevolucao
{
    int codigo = 0;
    int venda = 0;
    QDate data;
    QString razao;
    QString vendedor;
    QString tipo;
    Currency total;
    QString situacao;
    int nfe = 0; // FK_NFE
    QString obs;
    // The texts of the grid's columns, in order.
    QStringList Colunas() const;
};

class TListaDevolucoes
{
public:
    explicit TListaDevolucoes(TDados& dados);

    static const QStringList& Titulos(); // "Código", "NºVenda", "Data", "Cliente", "Vendedor", "Tipo", "Total"
    static const QStringList& Abas();    // "Todas", "Aberta", "Fechada"
    static QVector<TColunaPesquisa> Colunas();

    // TDados::aMenu = "MnDevolucaodeVenda" and the user's rights on the list (form "frmDevolucao").
    void CarregarDireitos();
    const TDireitosTela& Direitos() const { return m_direitos; }
    void DefinirDireitos(const TDireitosTela& d) { m_direitos = d; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    QDate de, ate;
    int aba = 0;
    // Runs the list (raises EConvertError for a text the column cannot read).
    void Filtrar(const QString& texto);
    const QVector<TLinhaDevolucao>& Linhas() const { return m_linhas; }
    Currency Total() const;
    const TLinhaDevolucao* Linha(int codigo) const;

    // The items of return `codigo` for its printed form (fields of CamposItens, in order).
    QVector<QStringList> ItensParaImprimir(int codigo) const;
    static const QStringList& CamposItens();

    // Refusals of the actions (empty: allowed).
    QString RecusaAlterar(int codigo) const;
    QString RecusaImprimir(int codigo) const;
    QString RecusaGerarNFe(int codigo) const;

    // The reversal: the question, the supervisor (`autorizar`, skipped for a supervisor), the
    // controller and its message. True when the return was reversed.
    bool Estornar(int codigo, const std::function<bool()>& autorizar);
    // The return NF-e of a finished return made later: the question, the controller, its message;
    // the result (CodigoNFe 0 when none was made).
    TResultadoDevolucao GerarNFe(int codigo);

    static constexpr const char* TextoFinalizadaNaoAltera = "Devolução FINALIZADA não pode ser alterada!";
    static constexpr const char* TextoSoImprimeFechada = "Só é permitido a impressão de Devolução Fechada!";
    static constexpr const char* TextoSemNFe = "Esta devolução não possui NF-e vinculada.";
    static constexpr const char* TextoSoFinalizadaGeraNFe = "Somente devolucao FINALIZADA pode gerar a NF-e posteriormente.";
    static constexpr const char* TextoSemDireitoNFe = "Usuário sem permissão de alteração nesta tela para gerar a NF-e.";

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    QVector<TLinhaDevolucao> m_linhas;
};

// The reports of "Relatórios de Devolução". Each fills `r` and answers its rows; the period ones
// answer -1 (nothing built) for a period that ends before it starts. Returns and sales are those
// of the working company.
class TRelatoriosDevolucao
{
public:
    static int Periodo(TDados& dados, TRelatorioHtml& r, const QDate& de, const QDate& ate);
    static int TaxaPorProduto(TDados& dados, TRelatorioHtml& r, const QDate& de, const QDate& ate);
    static int CreditosEmAberto(TDados& dados, TRelatorioHtml& r);
    static int EstoqueAvariado(TDados& dados, TRelatorioHtml& r);
    // "Período: dd/mm/yyyy a dd/mm/yyyy".
    static QString TextoPeriodo(const QDate& de, const QDate& ate);

    static constexpr const char* TextoPeriodoInvalido = "Período inválido: a data final é menor que a inicial.";
    static constexpr const char* TextoSemPeriodo = "Nenhuma devolução de venda no período informado.";
    static constexpr const char* TextoSemTaxa = "Nenhuma devolução no período informado.";
    static constexpr const char* TextoSemCreditos = "Nenhum cliente com crédito em aberto.";
    static constexpr const char* TextoSemAvariado = "Nenhum produto com saldo no estoque avariado.";
};
