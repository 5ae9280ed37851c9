#include "pos/checkout/EmissorDocumento.h"

#include "common/base/ServicoDialogo.h"
#include "pos/checkout/DocumentosVenda.h"
#include "pos/checkout/FechamentoVenda.h"

namespace {
class TEmissorIndisponivel : public TEmissorDocumento
{
public:
    bool Emitir(TDados&, int, QWidget*) override { return AvisarIndisponivel(); }
};
} // namespace

std::unique_ptr<TEmissorDocumento> TEmissorDocumento::Padrao()
{
    return std::make_unique<TEmissorIndisponivel>();
}

bool TEmissorDocumento::AvisarIndisponivel()
{
    TDialogo::Avisar(QStringLiteral("NFC-e"), QStringLiteral("Emissão de NFC-e não disponível nesta instalação."));
    return false;
}

void TEmissorDocumento::LigarAoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela)
{
    // Atual() is asked at the moment of the call, so an issuer installed later is used; `dados`
    // and `janela` must outlive this lambda.
    servicos.transmitir = [&dados, janela](int venda) { return Atual().Emitir(dados, venda, janela); };
}

void TEmissorDocumento::EscolherImpressoraNFCe(int) {}

void TEmissorDocumento::AbrirGaveta(TDados& dados)
{
    TDocumentosVenda::AbrirGaveta(dados);
}

QString TEmissorDocumento::GerarPDF(TDados&, int)
{
    return {};
}
