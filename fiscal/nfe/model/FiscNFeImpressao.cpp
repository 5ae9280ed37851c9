#include "fiscal/nfe/model/FiscNFeImpressao.h"

// The two setters call each other; the same-value guards end the exchange, and each side
// clears its own pointer before it tells the other, so a destructor never reaches a half-gone
// partner.

TFiscNFeServicoImpressao::~TFiscNFeServicoImpressao()
{
    SetDANFE(nullptr);
}

void TFiscNFeServicoImpressao::SetDANFE(TFiscNFeDANFe* danfe)
{
    if (m_danfe == danfe) return;
    TFiscNFeDANFe* anterior = m_danfe;
    m_danfe = nullptr;
    if (anterior && anterior->m_fiscNFe == this) anterior->m_fiscNFe = nullptr;
    m_danfe = danfe;
    if (danfe && danfe->m_fiscNFe != this) danfe->SetFiscNFe(this);
}

TFiscNFeDANFe::~TFiscNFeDANFe()
{
    SetFiscNFe(nullptr);
}

void TFiscNFeDANFe::SetFiscNFe(TFiscNFeServicoImpressao* nfe)
{
    if (m_fiscNFe == nfe) return;
    TFiscNFeServicoImpressao* anterior = m_fiscNFe;
    m_fiscNFe = nullptr;
    if (anterior && anterior->m_danfe == this) anterior->m_danfe = nullptr;
    m_fiscNFe = nfe;
    if (nfe && nfe->m_danfe != this) nfe->SetDANFE(this);
}
