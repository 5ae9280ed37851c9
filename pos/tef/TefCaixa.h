#pragma once
// What the point of sale's TEF steps need of the program's TEF form (TFrmTef of pos/tef/telas)
// and of the operator, without their windows.
#include "common/base/Currency.h"
#include "common/base/Servico.h"

#include <QString>
#include <memory>

class QWidget;
class TDados;
struct TVinculoPagamento;

// The program's TEF form as the checkout uses it: one card payment of a sale's line, the
// confirmation or undo of a sale's payments.
class TTefCaixa
{
public:
    virtual ~TTefCaixa() = default;
    // True when the TEF component exists and reports itself initialised.
    virtual bool Iniciado() const = 0;
    // One payment of a sale's line; true only when approved and stored on the line.
    virtual bool AdicionarPagamento(const QString& indice, int financiamento, int parcelas, Currency valor, int linha,
                                    int venda) = 0;
    // Confirms the sale's pending payments and prints their receipts; false when a confirmation failed.
    virtual bool FinalizarVenda(int venda) = 0;
    // Cancels or undoes the sale's payments only; clears their lines.
    virtual void CancelarVenda(int venda) = 0;
};

// The operator's side of the TEF steps at the counter: the financing and instalment menus of a
// card line and the binding dialog of a card taken on a stand-alone machine. The TEF screen library
// installs its windows (RegistrarTefPdv); without them every question is left unanswered (0,
// false), as if the operator had cancelled it.
class TPerguntasTef
{
public:
    virtual ~TPerguntasTef() = default;
    // " 1 - A VISTA", " 2 - Parcelado Emissor", " 3 - Parcelado Estabelecimento": 1 to 3; 0 when
    // cancelled or back.
    virtual int TipoFinanciamento(QWidget* parent);
    // "1 - (1x) Parcela" .. "n - (nx) Parcelas": the count; 0 when cancelled or back.
    virtual int Parcelas(int maximo, QWidget* parent);
    // The binding of one card line (its description); false when cancelled.
    virtual bool VinculoCartao(TDados& dados, const QString& descricao, TVinculoPagamento& vinculo, QWidget* parent);

    static TPerguntasTef& Atual() { return TServico<TPerguntasTef>::Atual(); }
    static std::unique_ptr<TPerguntasTef> Padrao() { return std::make_unique<TPerguntasTef>(); }
};
