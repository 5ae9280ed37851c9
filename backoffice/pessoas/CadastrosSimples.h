#pragma once
// The small registries of the back office without their windows: salespeople (VENDEDORES of the
// working company, cash and instalment commissions) and delivery couriers (ENTREGADOR). Both
// search by code (equal) or name (from the start; couriers anywhere when the company searches by
// part), keep a new row's code from the greatest code + 1 under the insert's own transaction, refuse
// a blank name ("Digite o Nome!") and delete only after the question and the supervisor, never a row
// a sale, a quote, a return or a delivery still names.
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TDados;

namespace pessoas {

enum class TTipoCadastro { Vendedores, Entregadores };

struct TLinhaCadastro
{
    int codigo = 0;
    QStringList colunas; // texts of the grid's columns
};

// One salesperson or courier as edited on the "Cadastro" page.
struct TRegistroCadastro
{
    int codigo = 0;
    bool novo = false;
    QString nome;
    bool ativo = true;  // salespeople
    Currency cma, cmp;  // salespeople: commissions on cash and on instalment sales
};

class TCadastroSimples
{
public:
    TCadastroSimples(TDados& dados, TTipoCadastro tipo);

    TTipoCadastro Tipo() const { return m_tipo; }
    static QStringList Titulos(TTipoCadastro tipo);
    QString Tabela() const;
    QString Menu() const; // "MnVendedores" / "MnEntregador"

    // TDados::aMenu = the screen's menu entry and the user's rights there.
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    // The statement of a search of the chosen column for `texto`.
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    void Localizar(const QString& texto);
    const std::vector<TLinhaCadastro>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;

    // A new row with its defaults (the code is the greatest + 1 at this moment; it is taken again
    // when the row is written).
    TRegistroCadastro Novo();
    std::optional<TRegistroCadastro> Ler(int codigo);
    // Writes the row and commits; a blank name shows "Digite o Nome!" and writes nothing. The
    // code of a new row goes back in `r.codigo`.
    bool Salvar(TRegistroCadastro& r);

    // The tables whose rows name a salesperson / courier ("TABELA.COLUNA").
    QStringList Referencias() const;
    // The first table that names the row ("" when none).
    QString Referenciada(int codigo);
    // The question, then `autorizar` (the supervisor), then the row when nothing names it.
    bool Excluir(int codigo, const std::function<bool()>& autorizar);

private:
    TDados& m_dados;
    TTipoCadastro m_tipo;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaCadastro> m_linhas;
};

} // namespace pessoas
