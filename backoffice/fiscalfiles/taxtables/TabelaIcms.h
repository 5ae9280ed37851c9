#pragma once
// The ICMS rates between the states without their window (TABELA_ICMS: one row per origin state,
// one column per destination state, PI and TO in the columns P_I and T_O). Rows come with the
// database: none is added or removed here. The list holds the origins that start with the text
// searched, by origin. A rate is written only into a column named by one of the 27 states, and
// only with the edit right; each change is committed at once.
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

namespace tabelas {

struct TLinhaIcms
{
    QString origem;
    std::vector<std::optional<Currency>> aliquotas; // one per destination, in Estados() order
};

class TTabelaIcms
{
public:
    static constexpr const char* kMenu = "MnTabelaICMS";

    explicit TTabelaIcms(TDados& dados);

    // The destination states in the grid's order ("AC" ... "SP", "PI" and "TO" in their places).
    static const QStringList& Estados();

    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }
    bool PodeEditar() const { return m_direitos.alterar; }

    void Localizar(const QString& texto);
    const std::vector<TLinhaIcms>& Linhas() const { return m_linhas; }

    // Writes the rate from `origem` to `destino` (a state abbreviation) and commits. `valor` is
    // typed with the comma as decimal separator ("12,5"; empty clears the rate). Answers false
    // with `erro` set when the value is not a number, the state is unknown, the origin has no row
    // or the user may not edit; nothing is written then.
    bool GravarAliquota(const QString& origem, const QString& destino, const QString& valor, QString* erro = nullptr);

private:
    TDados& m_dados;
    TDireitosTela m_direitos;
    std::vector<TLinhaIcms> m_linhas;
};

} // namespace tabelas
