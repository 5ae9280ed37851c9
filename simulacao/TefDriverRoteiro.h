#pragma once
// A scripted TEF provider for tests: the driver TefDriverRoteiro runs each operation from a
// script (the dialogue with the operator and the provider's answer) and keeps the provider's
// side in a ledger file (ProvedorTefFalso), so that a process started again meets the same
// provider with the same transactions.
#include "payments/tef/TefComponente.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The provider's ledger: one line per event, "NSU;state;status", in order. States:
// "aprovada" (waits for confirmation), "concluida" (needs none), "confirmada", "desfeita",
// "cancelada".
class ProvedorTefFalso
{
public:
    explicit ProvedorTefFalso(const QString& arquivo) : FArquivo(arquivo) {}
    QString Arquivo() const { return FArquivo; }
    // A new transaction number, six digits, above every one in the ledger.
    QString NovoNSU() const;
    void Registrar(const QString& nsu, const QString& estado, const QString& status = {});
    QStringList Eventos() const;
    // The last state of a transaction ("" when unknown).
    QString Estado(const QString& nsu) const;
    int Contar(const QString& estado) const;

private:
    QString FArquivo;
};

// One step of the dialogue before the provider answers.
struct PassoTefRoteiro
{
    enum Tipo { Mensagem, Menu, Campo, Esperar, QRCode } tipo = Mensagem;
    QString texto;                       // message, menu or field title, QR data
    QStringList opcoes;                  // menu
    TFiscTEFAPITela tela = telaOperador; // message
    int milissegundos = -1;              // message
    int esperas = 3;                     // Esperar: calls of QuandoEsperarOperacao
    TFiscTEFAPIOperacaoAPI operacao = opapiAguardaUsuario;
};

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

// Response class of the scripted provider. Lines: 009-000 status ("0" approved), 012-000 NSU,
// 013-000 authorisation, 015-000 local time stamp, 027-000 finalisation, 030-000 operator
// text, 050-000 receipt number, 710-nnn customer copy, 712-nnn shop copy, 899-200 raw answer
// (a JSON text that may carry "pan").
class TefRespRoteiro : public TFiscTEFResp
{
public:
    void ConteudoToProperty() override;
};

class TefDriverRoteiro : public TFiscTEFAPIClass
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

    void Inicializar() override;
    void InterpretarRespostaAPI() override;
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
    bool FTemResposta = false;
    TFiscTEFArquivo FResposta;
};

// Registers the scripted driver for a provider ordinal of TFiscTEFAPI (the component then
// makes one per Modelo change); `criado` sees each driver made.
void RegistrarTefRoteiro(int modelo, const QString& arquivoRazao, std::function<void(TefDriverRoteiro*)> criado = {});
