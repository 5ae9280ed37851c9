#pragma once
// The consumer receipt of the checkout tests: the programs' document issuer over a test engine and
// the local tax authority in strict mode, installed while the object lives. Kept apart from the
// checkout's headers (the checkout's sale core and the fiscal model each have a TAutorizacao).
#include <memory>

class TDados;

class EmissaoDeTeste
{
public:
    explicit EmissaoDeTeste(TDados& dados);
    ~EmissaoDeTeste();
    // Authorisation requests the tax authority received.
    int Autorizacoes() const;
    // The receipt request leaves the sale open.
    bool falhar = false;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
