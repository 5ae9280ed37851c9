#pragma once
// The fiscal side of the counter simulation (bench/BenchBalcao.cpp), kept in a translation unit of
// its own: the sale core and the fiscal model each name a different TAutorizacao.
#include <QString>

#include <functional>
#include <memory>

class TDados;

// The NFC-e issuer of a simulated terminal, installed as the program's TEmissorDocumento while it
// lives: the test shop's engine with the services directory and files under `pasta`, the receipt
// log on `dados`, no printer, drawer or card binding.
class TEmissorDoBalcao
{
public:
    TEmissorDoBalcao(TDados& dados, const QString& pasta);
    ~TEmissorDoBalcao();

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};

// The back office queue's callback: on the pass's connection, with an engine of the pass's own
// configured on `pasta`, retransmits the receipt and records the attempt.
std::function<bool(int venda, int nfce)> RetransmissaoDoBalcao(TDados* dados, const QString& pasta);
