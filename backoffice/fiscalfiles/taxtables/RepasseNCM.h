#pragma once
// The NCM reassignment of products by group without its window: the product list by group, brand,
// status, stock and texts (every typed text a bound value), the selection marks (PRODUTO.ETQ, shared
// with the label screens), and the bulk changes of the fiscal columns of the marked products.
//
// Every bulk change needs the user's edit right on the screen (its menu entry) and runs in one
// transaction: a failure on any product changes none. The ICMS change writes only products marked
// "S"; the PIS/COFINS change writes every listed product. The two NCM fills write only products
// without an NCM: from the IBPT table by the chosen group's name (the lowest NCM code whose
// description holds it), or from the NCM prediction service (an 8-digit answer that the IBPT table
// knows; anything else goes to the screen's log and leaves the product as it was). The list of
// active products whose NCM the IBPT table does not know runs on a connection of its own, so it can
// be read on a worker thread, and its HTML report escapes every product text.
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDados;

namespace integracao {
class TConsultaPredicaoNCM;
}

namespace tabelasfiscais {

struct TOpcaoLista
{
    int codigo = 0;
    QString descricao;
};

struct TClasseTrib
{
    QString codigo, nome, descricao;
};

enum class TEstoqueRepasse { Atual, Negativo, Zerado, Todos };

struct TFiltroRepasse
{
    int grupo = 0; // 0: every group
    int marca = 0; // 0: every brand
    TEstoqueRepasse estoque = TEstoqueRepasse::Atual;
    bool ativos = true;
    QString descricao, ncm, cfop;
};

struct TProdutoRepasse
{
    int codigo = 0;
    QString codbarra, descricao, unidade;
    QString qtd, prVenda; // as shown ("1.234,500", "12,90")
    Currency qtdAtual;
    int grupo = 0;
    QString ncm, cfop, cest, csticms, cste, csts, situacao, csosn, etq;
    int origem = 0;
    QString aliqPis, aliqCof;
    QString cclasstrib, nomeClasse, descricaoClasse;
};

// Tab "ICMS | Ajustes": empty fields are not written (the situation always is).
struct TOpcoesIcms
{
    QString situacao = QStringLiteral("T"); // T, F, I, N
    QString ncm, cfop, cest, cst, csosn;
};

// Tab "Pis|Cofins": the situations as typed (also empty), the origin 0-7, the rates with "," (empty: 0).
struct TOpcoesPisCofins
{
    QString cste, csts;
    int origem = 0;
    QString aliqPis, aliqCof;
};

class TRepasseNCM
{
public:
    static constexpr const char* kMenu = "MnRepasseNCM";
    // The rights are those of the menu item that opens the screen (the entry of the permissions tree).
    static constexpr const char* kDireitos = "RepasseNCmPorGrupo1";
    static constexpr const char* kTitulo = "Repasse NCM por Grupo";
    static constexpr const char* kInformeCest = "Informe o CEST";
    static constexpr const char* kSemDireito = "Usuário sem permissão para alterar os produtos nesta tela.";

    explicit TRepasseNCM(TDados& dados);

    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }
    // Tests: rights given without the database.
    void DefinirDireitos(const TDireitosTela& d) { m_direitos = d; }

    // The filter lists, with the first row "<todos os grupos>" / "<todas as marcas>" of code 0.
    std::vector<TOpcaoLista> Grupos();
    std::vector<TOpcaoLista> Marcas();
    // The distinct classifications with a code, ordered by code.
    std::vector<TClasseTrib> Classes();

    // "F5 | Pesquisar".
    void Pesquisar(const TFiltroRepasse& filtro);
    const TFiltroRepasse& Filtro() const { return m_filtro; }
    const std::vector<TProdutoRepasse>& Produtos() const { return m_produtos; }
    void DefinirProdutos(std::vector<TProdutoRepasse> p) { m_produtos = std::move(p); }

    // A click on a row: "S" <-> "N", saved at once; a row with any other mark is left as it is
    // (false).
    bool AlternarMarca(int linha);
    // The box above the grid: every listed product marked ("S") or unmarked ("N").
    void MarcarTodos(bool marcar);

    // Tax substitution: CFOP 5405, CST 500 or 060, or CSOSN 060 (then "Cest" is required).
    static bool SubstituicaoTributaria(const TOpcoesIcms& o);

    // "F8 |  Ajustar Opçoes": the number of products changed, or -1 when refused (`erro` says why:
    // no right, "Informe o CEST", the database's failure). An empty list changes nothing (0).
    int AplicarIcms(const TOpcoesIcms& o, QString* erro = nullptr);
    // "F9 |  Ajustar".
    int AplicarPisCofins(const TOpcoesPisCofins& o, QString* erro = nullptr);
    // "Auto NCM Grupo" with the group chosen in the filter: products without NCM changed, or -1.
    int AutoNcmGrupo(QString* erro = nullptr);
    // The NCM code the IBPT table gives a group's name (empty when none).
    QString NcmDoGrupo(int grupo);
    // "Atualizar Usando I.A." through `consulta` (one description at a time, lower-cased).
    int AtualizarPorPredicao(integracao::TConsultaPredicaoNCM& consulta, QString* erro = nullptr);
    // "ObterNCMProduto": one prediction for product `linha`, written when valid; the outcome in the log.
    bool ObterNCMProduto(integracao::TConsultaPredicaoNCM& consulta, int linha);
    // The hidden log of the predictions (emptied at the start of each request).
    const QStringList& Log() const { return m_log; }

    // The IBS/CBS class of product `linha`, saved at once.
    bool DefinirClasse(int linha, const QString& cclasstrib, QString* erro = nullptr);

    // The active products whose NCM has no IBPT row (those without NCM too), on a connection of its
    // own (any thread). Raises the database's failure.
    static std::vector<TProdutoRepasse> ListarInvalidos(TDados& dados);
    // The report page of `produtos`.
    static QString RelatorioHtml(const std::vector<TProdutoRepasse>& produtos, const QString& empresa,
                                 const QDateTime& quando, const QString& rodape);
    // Writes the page as UTF-8 with its mark into "Temp" beside the program ("ncm_invalido.html");
    // the path, or empty with `erro`.
    QString GravarRelatorio(const std::vector<TProdutoRepasse>& produtos, const QString& rodape, QString* erro = nullptr);
    void DefinirPastaBase(const QString& pasta) { m_pastaBase = pasta; }

    // Whether the main menu is enabled: false while the screen is open.
    static bool MenuHabilitado();
    static void HabilitarMenu(bool sim);

    // Runs inside the transaction of a bulk change before each product is written (tests: a fault
    // half-way).
    std::function<void(int codigo)> AntesDeGravar;

private:
    bool podeAlterar(QString* erro) const;
    // Runs `passo` for each listed product chosen by `escolher` in one transaction; the count or -1.
    int emLote(const std::function<bool(const TProdutoRepasse&)>& escolher,
               const std::function<void(TProdutoRepasse&)>& passo, QString* erro);
    void recarregar();

    TDados& m_dados;
    TDireitosTela m_direitos;
    TFiltroRepasse m_filtro;
    bool m_pesquisado = false;
    std::vector<TProdutoRepasse> m_produtos;
    QStringList m_log;
    QString m_pastaBase;
};

} // namespace tabelasfiscais
