#pragma once
// The binding of card payments taken on a stand-alone card machine (Ceará): the machines and
// brands offered, and the binding of a sale's card lines, apart from the checkout's headers so
// that the receipt's controller can install it.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;
class TDados;

// What the operator binds to one card line: machine (its acquirer and terminal), brand and the
// authorisation code printed on the machine's receipt.
struct TVinculoPagamento
{
    QString cnpjAdquirente, idTerminal, bandeira, codigoBandeira, autorizacao;
};

namespace uVinculaPagamento {
// The name of a card-brand code of the NFC-e payment group; an unknown code is itself.
QString NomeBandeira(const QString& codigo);
} // namespace uVinculaPagamento

// An active card machine (CARTAO_MAQUINA).
struct TMaquinaCartao
{
    int codigo = 0;
    QString nome;
};

// The machines and brands the binding offers.
class TMaquinasCartao
{
public:
    explicit TMaquinasCartao(TDados& dados) : m_dados(dados) {}
    // The active machines by name.
    std::vector<TMaquinaCartao> Ativas() const;
    // The brand codes of a machine, in code order.
    QStringList Bandeiras(int maquina) const;
    // The acquirer's CNPJ and the terminal id of a machine into `v` (left as they are for a
    // machine that is gone).
    void DadosDaMaquina(int maquina, TVinculoPagamento& v) const;

private:
    TDados& m_dados;
};

// The binding that Ceará requires for card lines taken on a stand-alone card machine: one dialog
// per line (TPerguntasTef::VinculoCartao unless `capturar` is given), the answers written on the
// line (authorisation, acquirer CNPJ, terminal id, the brand's name in BANDEIRA and its code in
// BANDEIRA_CODIGO, payment time, TP_INTEGRA "2"), committed line by line. Nothing unless
// TDados::VinculacaoPagObrigatoriaCE. A cancelled dialog raises "Vinculacao do pagamento (CE)
// cancelada. Finalizacao abortada." (lines already bound keep their data). Returns the lines bound.
using TCapturarVinculo = std::function<bool(const QString& descricao, TVinculoPagamento& vinculo)>;
int VincularPagamentosCartao(TDados& dados, int venda, const TCapturarVinculo& capturar = {},
                             QWidget* parent = nullptr);
