#pragma once
// The delivery tab of the sale screen without its window: the customer found by the mobile
// number (the typed digits bound into the search, never joined to the SQL), the customer's open
// order of this register or a new one, the customer and address shown for the open sale, the
// phone check before a quick registration and the order's observations.
#include <QString>
#include <vector>

class TDados;
class TVendaBalcao;

namespace mesas {

struct TClienteFone
{
    int codigo = 0;
    QString fantasia, endereco, numero, bairro, municipio, uf, cep, complemento, celular;
};

enum class TSaidaFone {
    Nada,                 // no digits typed
    VendaAberta,          // the customer's open order of this register is shown
    VendaNova,            // a new order was started for the customer
    PedidoDeOutroCaixa,   // the customer's open order belongs to another register: nothing shown
    ClienteNaoEncontrado, // nobody has the number: the quick registration of a new customer follows
};

struct TResultadoFone
{
    TSaidaFone saida = TSaidaFone::Nada;
    int cliente = 0;
    int venda = 0;
};

struct TExibicaoCliente
{
    QString cliente;  // edtCliente
    QString endereco; // the address panel
    bool limparFone = false;
};

class TDelivery
{
public:
    static constexpr int kTamanhoObservacoes = 580;

    // `venda` is the sale core of the delivery tab (its aba is TAbaVenda::Delivery).
    TDelivery(TDados& dados, TVendaBalcao& venda);

    // The digits of the phone field: its text without blanks and "(", ")", ",", "-", ".", "/", "_".
    static QString Digitos(const QString& fone);
    // The number holds exactly 9 digits (mobile without area code).
    static bool TelefoneValido(const QString& fone);
    // qryBuscaFone: persons whose CELULAR1 holds the digits typed, ordered by FANTASIA (none
    // without digits).
    std::vector<TClienteFone> BuscarFone(const QString& fone);
    // Leaving the phone field.
    TResultadoFone SairFone(const QString& fone);
    // The customer label and address of sale `venda` (0: none).
    TExibicaoCliente Exibicao(int venda);
    // The order's observations, cut to 580 characters; committed.
    void GravarObservacoes(int venda, const QString& texto);
    QString Observacoes(int venda);

private:
    TDados& m_dados;
    TVendaBalcao& m_venda;
};

} // namespace mesas
