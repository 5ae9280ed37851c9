#pragma once
#include "fiscal/sat/FiscIntegradorMFe.h"
#include "fiscal/sat/FiscSATClass.h"

#include <memory>

class TEnviarPagamento;
class TRespostaPagamento;
class TStatusPagamento;
class TRespostaStatusPagamento;
class TVerificarStatusValidador;
class TRespostaVerificarStatusValidador;
class TRespostaFiscal;
class TRetornoRespostaFiscal;

// The SAT commands as requests of the MF-e integrator (component "MF-e"): every request carries
// the session number of the SAT command frame, and the integrator's log lines go to the SAT log.
// The integrator's own number and log hooks are put back when the binding goes.
class TFiscSATMFe_integrador_XML : public TFiscSATClass
{
public:
    explicit TFiscSATMFe_integrador_XML(TFiscSAT& dono);
    ~TFiscSATMFe_integrador_XML() override;

    void LoadDLLFunctions() override {}
    void UnLoadDLLFunctions() override {}

    QByteArray AssociarAssinatura(const QByteArray& CNPJvalue, const QByteArray& assinaturaCNPJs) override;
    QByteArray AtivarSAT(int subComando, const QByteArray& CNPJ, int cUF) override;
    QByteArray AtualizarSoftwareSAT() override;
    QByteArray BloquearSAT() override;
    QByteArray CancelarUltimaVenda(const QByteArray& chave, const QByteArray& dadosCancelamento) override;
    QByteArray ComunicarCertificadoICPBRASIL(const QByteArray& certificado) override;
    QByteArray ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao) override;
    QByteArray ConsultarNumeroSessao(int cNumeroDeSessao) override;
    QByteArray ConsultarSAT() override;
    QByteArray ConsultarStatusOperacional() override;
    QByteArray DesbloquearSAT() override;
    QByteArray EnviarDadosVenda(const QByteArray& dadosVenda) override;
    QByteArray ExtrairLogs() override;
    QByteArray TesteFimAFim(const QByteArray& dadosVenda) override;
    QByteArray TrocarCodigoDeAtivacao(const QByteArray& codigoDeAtivacaoOuEmergencia, int opcao,
                                      const QByteArray& novoCodigo) override;
    QByteArray ConsultarUltimaSessaoFiscal() override;

    // The payment messages inside the SAT command frame; the caller owns the answer.
    std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento& pagamento);
    std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento& status);
    std::unique_ptr<TRespostaVerificarStatusValidador> VerificarStatusValidador(TVerificarStatusValidador& v);
    std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal& r);

    // The integrator went away: nothing to put back.
    void IntegradorLiberado() { FIntegrador = nullptr; }

    // Line breaks removed, runs of blanks reduced to one, "> <" joined, in a CDATA section.
    static QString CompactarXML(const QByteArray& xml, const QString& final = QString());

private:
    TFiscIntegradorMFe& integrador();
    QByteArray enviar(const QString& metodo, const QStringList& parametros);
    template <typename Resp, typename F>
    std::unique_ptr<Resp> mensagem(const QString& nome, F enviarMensagem);

    TFiscIntegradorMFe* FIntegrador = nullptr;
    TFiscIntegradorMFe::TGetNumeroSessao FOldOnGetNumeroSessao;
    TFiscIntegradorMFe::TGravarLog FOldOnGravarLog;
};
