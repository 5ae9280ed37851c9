#pragma once
// The tables tab of the sale screen without its window: the tables of the working company as a
// list read on demand (start-up, Ctrl+M), shown a page of 4 x 8 at a time; choosing a table shows
// its open sale (an occupied table without one gets a new sale); opening a table (double click,
// Ctrl+N by number) occupies it with one conditional UPDATE inside the sale's transaction, so two
// terminals opening one free table make exactly one sale: the loser is told the table is taken
// and nothing is written for it.
#include "common/base/Currency.h"

#include <QString>
#include <vector>

class TDados;
class TItensVenda;
class TVendaBalcao;

namespace mesas {

struct TMesa
{
    int codigo = 0;
    QString situacao; // "L" free, "O" occupied
    int fkVenda = 0;
    QString descricao;
    Currency total;
    int empresa = 0;
    QString VIRTUAL_MESA;      // "MESA 007" / "COMANDA 007" (or the code)
    QString VIRTUAL_SITUACAO;  // "LIVRE" / "OCUPADA"
    bool Livre() const { return situacao == QLatin1String("L"); }
};

enum class TAberturaMesa { Aberta, NaoExiste, Ocupada };

class TMesas
{
public:
    static constexpr int kColunas = 4;
    static constexpr int kLinhas = 8;
    static constexpr int kPorPagina = kColunas * kLinhas;

    // `venda` is the sale core of the tables tab (its aba is TAbaVenda::Mesas).
    TMesas(TDados& dados, TVendaBalcao& venda);
    // The sale core made anew by the screen: the current table becomes its table.
    void DefinirVenda(TVendaBalcao& venda);

    // Reads the tables again (ordered by code); the current table is kept when it still exists.
    void Atualizar();
    const std::vector<TMesa>& Lista() const { return m_lista; }
    int Paginas() const;
    std::vector<TMesa> Pagina(int pagina) const;
    // The current table (nullptr: the list is empty).
    const TMesa* Atual() const;
    bool Posicionar(int codigo);
    // The entry panel works only while the current table is occupied.
    bool EntradaHabilitada() const;

    // A click on a table: its newest open sale from any register; an occupied table without one
    // gets a new sale. Returns the sale shown (0: none).
    int Escolher(int codigo);
    // A double click: the table occupied (free in the list: one conditional UPDATE) and its sale
    // opened or started, FK_VENDA set, all in one transaction.
    TAberturaMesa Abrir(int codigo);
    // Ctrl+N: the number typed ("abc": 0); not in the list: NaoExiste; occupied in the list: Ocupada.
    TAberturaMesa AbrirPorNumero(const QString& texto);
    static QString Mensagem(TAberturaMesa r);

    // After a transfer: the sale's totals again and the kit rows of items that have none.
    void CalcTotalMesa(TItensVenda& itens, int venda);

private:
    TMesa* procurar(int codigo);
    void reler(int codigo);
    int abrirVendaDaMesa(int codigo);

    TDados& m_dados;
    TVendaBalcao* m_venda;
    std::vector<TMesa> m_lista;
    int m_atual = -1;
};

} // namespace mesas
