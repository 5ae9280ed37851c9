#pragma once
// The CFOP register without its window. Rows are never created nor deleted here: the official
// codes come with the database, and the register keeps their description, scope (OPERACAO "I"
// inside the state, "E" to or from another state), direction (TIPO "E" entry, "S" exit), the
// stock mark (MOV_ES "S"/"N") and the active mark. The list shows codes above 0: the "Código"
// column searches the code typed, the "Descrição" column the text from its start (anywhere when
// the company searches by part); the tabs "Todos", "Ativos" and "Inativos" narrow by ATIVO.
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

namespace tabelas {

struct TCfop
{
    int codigo = 0;
    QString descricao;
    QString operacao; // "I" / "E"
    QString tipo;     // "E" / "S"
    bool movimentaEstoque = false;
    bool ativo = true;
};

struct TLinhaCfop
{
    int codigo = 0;
    QStringList colunas; // "Código", "Descrição"
};

enum class TSituacaoCfop { Todos, Ativos, Inativos };

class TTabelaCFOP
{
public:
    static constexpr const char* kMenu = "MnCFOP";
    static constexpr const char* kSemDescricao = "Digite o Descrição!";

    explicit TTabelaCFOP(TDados& dados);

    static QStringList Titulos();
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    TConsultaPesquisa MontarConsulta(const QString& texto, TSituacaoCfop situacao) const;
    void Localizar(const QString& texto, TSituacaoCfop situacao);
    const std::vector<TLinhaCfop>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;

    std::optional<TCfop> Ler(int codigo);
    // Rewrites the row's description (trimmed, upper case, at most 150), scope, direction, stock
    // and active marks, and commits. A blank description shows "Digite o Descrição!" and writes
    // nothing; without the edit right nothing is written; a database failure is shown.
    bool Salvar(const TCfop& c);

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaCfop> m_linhas;
};

} // namespace tabelas
