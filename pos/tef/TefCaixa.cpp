/*
 * Default answers, all meaning cancelled, for when no TEF windows are installed.
 */
#include "pos/tef/TefCaixa.h"

int TPerguntasTef::TipoFinanciamento(QWidget*)
{
    return 0;
}

int TPerguntasTef::Parcelas(int, QWidget*)
{
    return 0;
}

bool TPerguntasTef::VinculoCartao(TDados&, const QString&, TVinculoPagamento&, QWidget*)
{
    return false;
}
