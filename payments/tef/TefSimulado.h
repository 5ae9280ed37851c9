#pragma once
// Providers whose dialogue and answer come as data: the training card-terminal simulator (its
// answers from the training sandbox, TefSimulador.h) and the tests' scripted provider
// (simulacao/TefDriverRoteiro.h). The steps of a dialogue run on the component's events as a
// provider's own prompts do; the answer is written in the response lines the core reads back.
#include "common/base/Currency.h"
#include "payments/tef/TefComponente.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One step of the dialogue before the provider answers.
struct TPassoDialogoTef
{
    enum Tipo { Mensagem, Menu, Campo, Esperar, QRCode } tipo = Mensagem;
    QString texto;                       // message, menu or field title, QR data
    QStringList opcoes;                  // menu
    TFiscTEFAPITela tela = telaOperador; // message
    int milissegundos = -1;              // message: -1 a panel, else a window shown that long
    int esperas = 3;                     // Esperar: calls of QuandoEsperarOperacao
    TFiscTEFAPIOperacaoAPI operacao = opapiAguardaUsuario;
    int intervaloMs = 0; // Esperar: the time between two calls (the provider at work)
};

// Runs the steps; each menu index and field text the operator gave is appended to `respostas`.
// False when the operator cancelled (a menu, a field or a wait), with the provider's text in
// `recusa`.
bool ExecutarDialogoTef(TFiscTEFAPI& componente, const QList<TPassoDialogoTef>& passos, QStringList& respostas,
                        QString& recusa);

// An approved answer.
struct TAprovacaoTef
{
    bool confirmar = true; // waits for the confirmation (else concluded as it is)
    QString rede, nsu, autorizacao, textoOperador;
    QString pan;            // the card number as the provider sent it (masked)
    QString bandeira;       // card brand's name
    QString tipoCartao;     // "credito", "debito", "voucher" or empty
    QStringList via1, via2; // customer's and shop's copies
};

// Response lines of the simulated providers: 009-000 status ("0" approved), 012-000 NSU,
// 013-000 authorisation, 015-000 local time stamp, 027-000 finalisation, 030-000 operator text,
// 040-000 brand, 050-000 receipt number, 710-nnn customer copy, 712-nnn shop copy, and the
// internal lines of the value, the network, the confirmation and the raw answer (a JSON text
// that may carry "pan" and "cartao").
void GravarAprovacaoTef(TFiscTEFArquivo& resposta, const TAprovacaoTef& aprovacao, Currency valor,
                        const QDateTime& quando);
void GravarRecusaTef(TFiscTEFArquivo& resposta, const QString& texto);

// The response class of those lines.
class TFiscTEFRespSimulada : public TFiscTEFResp
{
public:
    void ConteudoToProperty() override;
};

// A driver whose provider answers in those lines: the answer of the operation that ran is kept
// until the core reads it (InterpretarRespostaAPI).
class TFiscTEFAPIClassSimulada : public TFiscTEFAPIClass
{
public:
    explicit TFiscTEFAPIClassSimulada(TFiscTEFAPI* componente);
    void InterpretarRespostaAPI() override;

protected:
    // The operation's answer; both answer what the operation returns.
    bool Aprovar(const TAprovacaoTef& aprovacao, Currency valor);
    bool Recusar(const QString& texto);
    void LimparResposta();

private:
    bool FTemResposta = false;
    TFiscTEFArquivo FResposta;
};
