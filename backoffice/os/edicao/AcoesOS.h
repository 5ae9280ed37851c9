#pragma once
// The actions of the service-order editor without its window: F3 approves a quote or concludes the
// order (TAcoesOS::Finalizar), F8 bills it (TFaturamentoOS::FaturarOS: the NF-e of the parts by
// the state of the order's NF-e, the NFS-e of the services, the money, and the closing as
// invoiced, with documents or, under a supervisor, without them), and the reversal of a payment.
// Every status change goes through TOSController::MudarStatusPorEspelho; questions and messages go
// through TDialogo; the windows the actions open come through TJanelasAcoesOS.
#include "backoffice/os/faturamento/OSFaturamento.h"

#include <QString>
#include <functional>

class TDados;
class TEdicaoOS;

class TJanelasAcoesOS
{
public:
    virtual ~TJanelasAcoesOS() = default;
    // The NF-e form on one row, save and exit on, transmit off.
    virtual void AbrirNFe(int aNFe) = 0;
    // The receipt form; true when something was recorded.
    virtual bool Receber(int aOS) = 0;
    // The WhatsApp form of the order on a moment.
    virtual void AbrirWhats(int aOS, const QString& aEvento) = 0;
    // The supervisor's dialog; true when a supervisor authorised.
    virtual bool AutorizarSupervisor() = 0;
};

// "0" "APAGADA", "3" "CANCELADA", "5" "INUTILIZADA", "6" "DENEGADA", else "SITUACAO " + code.
QString DescricaoSituacaoNFe(const QString& aCodigo);

class TFaturamentoOS
{
public:
    TFaturamentoOS(TDados& dados, TJanelasAcoesOS& janelas);
    // The interactive billing of one order.
    void FaturarOS(int aOS);
    // The NF-e form on an order's NF-e; true when the row came back authorised ("2" or "7").
    bool AbrirNFeDaOS(int aNFe);

    // The document steps (TOSFaturamento's by default; tests replace them).
    std::function<TResultadoFaturamentoOS(TDados&, int)> GerarNFe = &TOSFaturamento::FaturarPecasOS;
    std::function<TResultadoNFSeOS(TDados&, int)> EmitirNFSe = [](TDados& d, int os) {
        return TOSFaturamento::FaturarServicosOS(d, os);
    };

private:
    bool supervisor();
    TDados& m_dados;
    TJanelasAcoesOS& m_janelas;
};

class TAcoesOS
{
public:
    TAcoesOS(TEdicaoOS& edicao, TJanelasAcoesOS& janelas);

    enum class TFim {
        Nada,             // refused, stopped or answered No
        Aprovada,         // the quote is now open
        ConcluidaFechar,  // concluded: the editor closes
        ConcluidaFaturada // concluded and billed at once: the editor stays open
    };
    // F3.
    TFim Finalizar();
    // "Estornar pagamento selecionado"; true when reversed.
    bool EstornarPagamento(int aPagamento);
    TFaturamentoOS& Faturamento() { return m_faturamento; }

private:
    bool supervisor();
    TEdicaoOS& m_edicao;
    TJanelasAcoesOS& m_janelas;
    TFaturamentoOS m_faturamento;
};
