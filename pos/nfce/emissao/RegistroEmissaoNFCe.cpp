/*
 * Installs in the checkout a handler that issues the receipt of one sale and answers whether it
 * was issued. On each call the handler takes the engine, lets completar fill the services, runs a
 * TEmissaoNFCe and passes the result to depois. The overload without arguments supplies the
 * engine, log and services, mostly from the global dmNFe, and hands them to the other.
 */
#include "pos/nfce/emissao/RegistroEmissaoNFCe.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "pos/nfce/emissao/PassosCheckout.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/tef/VinculoCartao.h"

#include <memory>

void RegistrarEmissaoNFCe(TAmbienteEmissaoNFCe ambiente)
{
    InstalarTransmissaoNoCheckout([ambiente](TDados& dados, int venda, QWidget* janela) {
        // An empty motor function and one that returns null end alike: the operator is warned, the
        // handler answers false and depois is not called.
        TFiscNFeServicos* motor = ambiente.motor ? ambiente.motor(dados) : nullptr;
        if (!motor) {
            TDialogo::Avisar(QStringLiteral("NFC-e"), QStringLiteral("Emissão de NFC-e não disponível nesta instalação."));
            return false;
        }
        TServicosEmissaoNFCe servicos;
        if (ambiente.completar) ambiente.completar(servicos, dados, janela);
        TEmissaoNFCe emissao(dados, *motor, ambiente.log ? ambiente.log(dados) : nullptr, servicos);
        // Declared outside the try so that depois and the return value also see the result of a
        // failed issue.
        TResultadoEmissaoNFCe r;
        try {
            r = emissao.cxTransmitirClick(venda);
        } catch (const std::exception&) {
            // Already shown to the operator; the checkout sees an unfinished sale.
            r = emissao.Resultado;
            r.falhou = true;
        }
        if (ambiente.depois) ambiente.depois(venda, r);
        return r.emitida;
    });
}

void RegistrarEmissaoNFCe()
{
    TAmbienteEmissaoNFCe a;
    // dmNFe is read at each call, so the registration may run before the data module exists.
    a.motor = [](TDados&) -> TFiscNFeServicos* { return dmNFe ? &dmNFe->FiscNFe : nullptr; };
    a.log = [](TDados& dados) -> TLogNFCe* {
        // One receipt log per program, on the data module it was made for.
        static std::unique_ptr<TLogNFCe> log;
        static TDados* dono = nullptr;
        // Owners are compared by address: a call with another TDados destroys the former log, so a
        // pointer returned earlier must not be kept.
        if (!log || dono != &dados) {
            log = std::make_unique<TLogNFCe>(dados);
            dono = &dados;
        }
        return log.get();
    };
    a.completar = [](TServicosEmissaoNFCe& s, TDados& dados, QWidget* janela) {
        // Ceará's binding of card lines taken on a stand-alone machine, before the document is built.
        s.VincularPagamentosCartao = [&dados, janela](int venda) { VincularPagamentosCartao(dados, venda, {}, janela); };
        s.ConfigurarNFCe = [](int tipoImpressora) {
            if (!dmNFe) return;
            // 1 and 3 have printers of their own; other values, 0 and 2 included, go to
            // ImpressoraBobina.
            switch (tipoImpressora) {
            case 1: dmNFe->ImpressoraA4NFCe(QStringLiteral("NFCe")); break;
            case 3: dmNFe->ImpressoraGraficoNFCe(QStringLiteral("NFCe")); break;
            default: dmNFe->ImpressoraBobina(QStringLiteral("NFCe")); break;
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
    RegistrarEmissaoNFCe(std::move(a));
}
