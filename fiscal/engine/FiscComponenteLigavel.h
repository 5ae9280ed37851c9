#pragma once
#include <vector>

class TFiscDFe;

// Base of the components an engine links without owning them (the mail sender, the
// fiscal integrator). When one goes away it tells every engine that still links it, and
// the engine drops its reference instead of keeping a dangling one.
class TFiscComponenteLigavel
{
public:
    TFiscComponenteLigavel() = default;
    TFiscComponenteLigavel(const TFiscComponenteLigavel&) = delete;
    TFiscComponenteLigavel& operator=(const TFiscComponenteLigavel&) = delete;
    virtual ~TFiscComponenteLigavel(); // defined with TFiscDFe

private:
    friend class TFiscDFe;
    std::vector<TFiscDFe*> m_motoresLigados;
};
