#pragma once
#include <QString>

// The customer search screen as the data module sees it: shown modally; when it closes on a
// chosen row its fields hold that customer, otherwise iCodCliente stays 0.
class TfrmConsCliente
{
public:
    virtual ~TfrmConsCliente() = default;
    virtual void ShowModal() = 0;

    int iCodCliente = 0;
    QString sRazao;
    QString sFantasia;
};
