#pragma once
// The back office's retransmission of pending consumer receipts, behind the interfaces the main
// window uses (IServicoNFCe, IFilaNFCe): the queue runs its passes on a worker thread, and there the
// service works on the pass's own connection with an engine of its own, configured from the
// same settings the NF-e data module reads. Called from the user-interface thread, the service
// uses the program's connection and the data module's engine.
#include "pos/nfce/retransmissao/RetransmissaoNFCe.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"

#include <QSqlDatabase>

#include <memory>

class TDados;
class TServiceNFCe;
struct TContextoServicoNFCe;

class TServicoNFCeRetaguarda : public IServicoNFCe
{
public:
    explicit TServicoNFCeRetaguarda(TDados& dados);
    ~TServicoNFCeRetaguarda() override;

    // On a queue worker: reads the settings on the pass's connection and applies them to the
    // pass's engine (once per pass). On the user-interface thread: the data module's
    // ConfiguraNFe("NFCe").
    void ConfiguraNFCe() override;
    TResultadoRetransmissao RetransmitirContingencia(int codigoNFCe) override;
    // On a queue worker, the service's steps (TServiceNFCe::PrepararRetransmissao) on the service
    // of the receipt's place (TRodadaFila::Vaga): each place has its engine and service.
    std::unique_ptr<IRetransmissaoEmEtapas> PrepararRetransmissao(int codigoNFCe) override;
    void RegistrarTentativa(int codigoNFCe, int status, const QString& texto) override;
    void RegistrarExcecao(int codigoNFCe, int codigoVenda, const QString& texto) override;
    QString TraduzirCStat(int cStat, const QString& motivo) override;

    // The service of the calling thread (the pass's on a worker).
    TServiceNFCe& Servico();

private:
    TContextoServicoNFCe& Contexto();

    TDados& m_dados;
    std::unique_ptr<TContextoServicoNFCe> m_ui;
};

class TFilaNFCeRetaguarda : public IFilaNFCe
{
public:
    TFilaNFCeRetaguarda(const QSqlDatabase& conexao, IRetransmissaoNFCe::TRetransmitir retransmitir);
    void Iniciar(int minutos) override { FFila.Iniciar(minutos); }
    void IniciarRegistroDepois(int minutos) override { FFila.Iniciar(minutos, true); }
    void RegistrarInicio() override { FFila.RegistrarInicio(); }
    void Parar() override { FFila.Parar(); }
    void ProcessarAgora() override { FFila.ProcessarAgora(); }
    bool EmAndamento() const override { return FFila.Processando(); }
    TFilaTransmissaoNFCe& Fila() { return FFila; }

private:
    TFilaTransmissaoNFCe FFila;
};

// The maker of this program's service and queue (over the global data module's connection).
class TRetransmissaoNFCeRetaguarda : public IRetransmissaoNFCe
{
public:
    std::unique_ptr<IServicoNFCe> CriarServico() override;
    std::unique_ptr<IFilaNFCe> CriarFila(TRetransmitir retransmitir) override;
};

// Installs TRetransmissaoNFCeRetaguarda as the program's IRetransmissaoNFCe.
void RegistrarFilaNFCeRetaguarda();
