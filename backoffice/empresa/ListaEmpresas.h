#pragma once
// The company list of the back office ("Empresa") without its window: the companies with a code
// above 0, searched by code (equal), trade name, corporate name or city (from the start, anywhere
// when the company searches by part), CNPJ or state registration (from the start), always in the
// ascending order of the search column.
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QStringList>
#include <vector>

class TDados;

namespace empresa {

struct TLinhaEmpresa
{
    int codigo = 0;
    QStringList colunas; // "Código", "Fantasia", "Razão", "Cidade", "CNPJ", "IE"
};

class TListaEmpresas
{
public:
    explicit TListaEmpresas(TDados& dados);

    static const QStringList& Titulos();
    // The rights of the menu entry in use (TDados::aMenu, set by the menu), "MnEmpresa" when none.
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    void Localizar(const QString& texto);
    const std::vector<TLinhaEmpresa>& Linhas() const { return m_linhas; }
    // The code a new company gets (the greatest + 1).
    int ProximoCodigo();

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaEmpresa> m_linhas;
};

} // namespace empresa
