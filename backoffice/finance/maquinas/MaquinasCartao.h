#pragma once
// The register of the shop's stand-alone card machines (CARTAO_MAQUINA) and the card brands each
// one accepts (CARTAO_MAQUINA_BANDEIRA, tBand codes), without its window. The list searches the
// sort column ("Codigo" equal, "Nome" from the start or anywhere when the company searches by
// part; "Instituicao" and "Ativo" only order). A machine is saved with its brand rows in one
// transaction: the machine row, then its brand rows replaced by the checked ones in display order.
// A new machine whose code another terminal took meanwhile is saved again under the next code.
// Machines are never deleted here; an inactive one stays listed (the checkout offers active ones).
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TDados;

namespace maquinas {

// A brand the screen offers: its name and its tBand code.
struct TBandeiraMaquina
{
    QString nome;
    QString codigo;
};
// The brands in the screen's display order.
const std::vector<TBandeiraMaquina>& BandeirasOferecidas();

struct TLinhaMaquina
{
    int codigo = 0;
    QStringList colunas; // "Codigo", "Nome", "Instituicao", "Ativo"
};

// One machine as the "Cadastro" page edits it (texts as typed; saved upper case, cut to the
// columns' lengths).
struct TMaquina
{
    int codigo = 0;
    bool novo = false;
    QString nome, cnpjAdquirente, idTerminal, instituicao, modelo, nroSerie, obs;
    Currency taxa;
    bool ativo = true;
    QStringList bandeiras; // checked brand codes
};

class TCadastroMaquinas
{
public:
    static constexpr const char* kMenu = "MnMaquinaCartao";
    static constexpr const char* kSemNome = "Digite o Nome da maquina!";

    explicit TCadastroMaquinas(TDados& dados);

    static QStringList Titulos();
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    void Localizar(const QString& texto);
    const std::vector<TLinhaMaquina>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;

    // A new machine: the next code at this moment, active, no brand.
    TMaquina Novo();
    // The machine with its brands (codes trimmed, codes outside the offered list left out).
    std::optional<TMaquina> Ler(int codigo);
    // Writes the machine and its brand rows in one transaction and commits. A blank name shows
    // "Digite o Nome da maquina!" and writes nothing; a database failure is shown and nothing is
    // stored. The code of a new machine goes back in `m.codigo`.
    bool Salvar(TMaquina& m);

    // Runs inside the save's transaction once the code is taken, before the rows are written
    // (tests: another terminal taking the same code).
    std::function<void(const TMaquina&)> AntesDeGravar;

private:
    void gravar(const TMaquina& m);

    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaMaquina> m_linhas;
};

} // namespace maquinas
