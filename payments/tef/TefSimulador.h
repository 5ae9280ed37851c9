#pragma once
// The training card terminal: a TEF driver (choice tefSimulador) whose provider is the card
// simulator of the training sandbox (programs/sandbox, simulacao/SimuladorTef.h) on 127.0.0.1.
// It prompts as a provider does (the sandbox sends the dialogue), approves or declines by the
// sandbox's amount rule and prints the sandbox's receipts, marked "SIMULAÇÃO — SEM VALOR".
//
// Reachable from homologation only: the driver refuses to start unless the terminal's TEF is
// configured in homologation (TFiscTEFAPIDadosTerminal::Ambiente, from the shop's NFC-e
// environment), and finds the simulator only in the file the sandbox writes for homologation,
// SimuladorTef.ini ([Homologacao] Endereco=...), in FISC_SERVICOS_PASTA when set, else beside
// the program.
#include "payments/tef/TefSimulado.h"

#include <QJsonArray>
#include <QJsonObject>

// What the simulator and the driver exchange as JSON.
QJsonObject PassoParaJson(const TPassoDialogoTef& passo);
TPassoDialogoTef PassoDeJson(const QJsonObject& o);
QJsonObject AprovacaoParaJson(const TAprovacaoTef& aprovacao);
TAprovacaoTef AprovacaoDeJson(const QJsonObject& o);

// The simulator's file: its name and the address it holds for homologation (empty: none).
inline const QString kArquivoSimuladorTef = QStringLiteral("SimuladorTef.ini");
QString EnderecoSimuladorTef(const QString& pasta);
// The folder the driver reads it from.
QString PastaSimuladorTef();

class TFiscTEFAPIClassSimulador : public TFiscTEFAPIClassSimulada
{
public:
    explicit TFiscTEFAPIClassSimulador(TFiscTEFAPI* componente);
    QString NomeClasse() const override { return QStringLiteral("TFiscTEFAPIClassSimulador"); }

    void Inicializar() override;
    bool EfetuarPagamento(Currency valor, TFiscTEFModalidadePagamento modalidade, const TFiscTEFTiposCartao& cartoes,
                          TFiscTEFModalidadeFinanciamento financiamento, quint8 parcelas,
                          const QDateTime& dataPreDatado, const QString& dadosAdicionais) override;
    bool EfetuarAdministrativa(TFiscTEFOperacao operacao) override;
    bool EfetuarAdministrativa(const QString& codigo) override;
    bool CancelarTransacao(const QString& nsu, const QString& codigoAutorizacao, const QDateTime& dataHora,
                           double valor, const QString& codigoFinalizacao, const QString& rede) override;
    void FinalizarTransacao(const QString& rede, const QString& nsu, const QString& codigoFinalizacao,
                            TFiscTEFStatusTransacao status) override;
    void ResolverTransacaoPendente(TFiscTEFStatusTransacao status) override;
    QString VersaoAPI() override;

    QString Endereco() const { return FEndereco; }

private:
    // One call; raises EFiscTEFErro when the simulator gives no usable answer.
    QJsonObject Chamar(const QString& metodo, const QString& caminho, const QJsonObject& corpo = {});
    // Starts an operation, runs its dialogue and concludes it.
    bool Operar(QJsonObject pedido, Currency valor);
    bool Responder(const QJsonObject& resposta, Currency valor);
    void Confirmar(const QString& nsu, TFiscTEFStatusTransacao status);
    QJsonObject Estabelecimento();

    QString FEndereco;
    QString FVersao;
};

// Registers the driver for tefSimulador (the programs' wiring).
void RegistrarTefSimulador();
