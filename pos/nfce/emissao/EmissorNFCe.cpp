#include "pos/nfce/emissao/EmissorNFCe.h"

#include "common/dados/Dados.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/tef/VinculoCartao.h"

bool TEmissorNFCe::Emitir(TDados& dados, int venda, QWidget* janela)
{
    TFiscNFeServicos* motor = m_ambiente.motor ? m_ambiente.motor(dados) : nullptr;
    if (!motor) return AvisarIndisponivel();
    TServicosEmissaoNFCe servicos;
    if (m_ambiente.completar) m_ambiente.completar(servicos, dados, janela);
    TEmissaoNFCe emissao(dados, *motor, m_ambiente.log ? m_ambiente.log(dados) : nullptr, servicos);
    TResultadoEmissaoNFCe r;
    try {
        r = emissao.cxTransmitirClick(venda);
    } catch (const std::exception&) {
        // Already shown to the operator; the checkout sees an unfinished sale.
        r = emissao.Resultado;
        r.falhou = true;
    }
    if (m_ambiente.depois) m_ambiente.depois(venda, r);
    return r.emitida;
}

std::unique_ptr<TEmissorNFCe> TEmissorNFCe::DoModuloNFe()
{
    TAmbienteEmissaoNFCe a;
    a.motor = [](TDados&) -> TFiscNFeServicos* { return dmNFe ? &dmNFe->FiscNFe : nullptr; };
    // One receipt log per issuer, on the data module it was made for.
    struct TLogDoPrograma
    {
        std::unique_ptr<TLogNFCe> log;
        TDados* dono = nullptr;
    };
    auto logPrograma = std::make_shared<TLogDoPrograma>();
    a.log = [logPrograma](TDados& dados) -> TLogNFCe* {
        if (!logPrograma->log || logPrograma->dono != &dados) {
            logPrograma->log = std::make_unique<TLogNFCe>(dados);
            logPrograma->dono = &dados;
        }
        return logPrograma->log.get();
    };
    a.completar = [](TServicosEmissaoNFCe& s, TDados& dados, QWidget* janela) {
        // Ceará's binding of card lines taken on a stand-alone machine, before the document is built.
        s.VincularPagamentosCartao = [&dados, janela](int venda) {
            VincularPagamentosCartao(dados, venda, {}, janela);
        };
        s.ConfigurarNFCe = [](int tipoImpressora) {
            if (!dmNFe) return;
            switch (tipoImpressora) {
            case 1:
                dmNFe->ImpressoraA4NFCe(QStringLiteral("NFCe"));
                break;
            case 3:
                dmNFe->ImpressoraGraficoNFCe(QStringLiteral("NFCe"));
                break;
            default:
                dmNFe->ImpressoraBobina(QStringLiteral("NFCe"));
                break;
            }
            dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
        };
        s.ImprimirDANFCe = [](int, TImpressaoNFCe) {
            if (dmNFe) dmNFe->FiscNFe.NotasFiscais().Imprimir();
        };
        s.AbrirGaveta = [] {
            if (dmNFe) dmNFe->FiscPosPrinter1.AbrirGaveta();
        };
    };
    return std::make_unique<TEmissorNFCe>(std::move(a));
}
