#pragma once
#include "common/base/Servico.h"

// The audit of a financial undo (TDados::EstornaFinanceiro): told of the sale and the operator
// before anything is removed; its failures never stop the undo. The point of sale installs its
// own (`TServico<TAuditoriaEstorno>`); without one nothing is audited.
class TAuditoriaEstorno
{
public:
    virtual ~TAuditoriaEstorno() = default;
    virtual void EstornoFinanceiro(int venda, int operador) = 0;
};
