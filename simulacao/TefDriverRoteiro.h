#pragma once
// A scripted TEF provider for tests: the driver TefDriverRoteiro runs each operation from a
// script (the dialogue with the operator and the provider's answer) and keeps the provider's
// side in a ledger file (ProvedorTefFalso), so that a process started again meets the same
// provider with the same transactions.
#include "payments/tef/TefSimulado.h"
#include "simulacao/RazaoTef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One step of the dialogue before the provider answers.
using PassoTefRoteiro = TPassoDialogoTef;

// The provider's answer to one operation.
struct RespostaTefRoteiro
{
    enum Resultado { Aprovada, Recusada, Excecao } resultado = Aprovada;
    bool confirmar = true;
    QString rede = QStringLiteral("REDE TESTE");
    QString nsu; // empty: a new one from the ledger
    QString autorizacao = QStringLiteral("AUT123");
    QString textoOperador;
    QString mensagemExcecao = QStringLiteral("Falha de comunicação com o provedor");
    QString pan;            // card number in the raw answer, as the provider sent it
    QStringList via1, via2; // customer's and shop's copies
    QList<PassoTefRoteiro> dialogo;
};

// Response class of the scripted provider (the simulated providers' lines, TefSimulado.h).
using TefRespRoteiro = TFiscTEFRespSimulada;

class TefDriverRoteiro : public TFiscTEFAPIClassSimulada
{
public:
    TefDriverRoteiro(TFiscTEFAPI* componente, const QString& arquivoRazao);
    QString NomeClasse() const override { return QStringLiteral("TefDriverRoteiro"); }

    ProvedorTefFalso provedor;
    QList<RespostaTefRoteiro> roteiro; // one per operation, in order; none left: approved
    RespostaTefRoteiro cancelamento;   // the answer to every cancellation (approved, no confirmation)
    QStringList respostasPinPad;       // ObterDadoPinPad answers, in order
    // Called at each confirmation or undo before the ledger records it; it may raise.
    std::function<void(const QString& nsu, TFiscTEFStatusTransacao status)> aoFinalizar;

    // What the pin-pad and the operator saw.
    QStringList mensagensPinPad;
    QString imagemNome;
    QByteArray imagemPng;
    QStringList imagensExibidas;
    QStringList respostasOperador; // menu indexes and field answers, as given
    int abortos = 0;
    int vendasFinalizadas = 0;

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
    void AbortarTransacaoEmAndamento() override { ++abortos; }
    void FinalizarVenda() override { ++vendasFinalizadas; }

    void ExibirMensagemPinPad(const QString& mensagem) override { mensagensPinPad << mensagem; }
    QString ObterDadoPinPad(TFiscTEFAPIDadoPinPad tipo, int timeOut, qint16 minLen, qint16 maxLen) override;
    bool VerificarPresencaPinPad() override { return true; }
    void ExibirImagemPinPad(const QString& nome) override { imagensExibidas << nome; }
    void CarregarImagemPinPad(const QString& nome, const QByteArray& imagem, TFiscTEFAPIImagemPinPad) override
    {
        imagemNome = nome;
        imagemPng = imagem;
    }
    QString VersaoAPI() override { return QStringLiteral("roteiro 1.0"); }

    // Lengths asked by the last ObterDadoPinPad.
    qint16 ultimoMin = 0, ultimoMax = 0;

private:
    bool Executar(const QString& header, Currency valor);
    void Confirmar(const QString& nsu, TFiscTEFStatusTransacao status);
};

// Registers the scripted driver for a provider ordinal of TFiscTEFAPI (the component then
// makes one per Modelo change); `criado` sees each driver made.
void RegistrarTefRoteiro(int modelo, const QString& arquivoRazao, std::function<void(TefDriverRoteiro*)> criado = {});
