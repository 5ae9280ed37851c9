#pragma once
// The card terminal of the training sandbox: the provider side of the driver tefSimulador
// (payments/tef/TefSimulador.h), over HTTPS on 127.0.0.1 (the server certificate of the test
// root the programs trust). It serves homologation only (a request that does not say so is
// refused), prompts as a provider does (card kind when not given, financing of a credit card,
// insert the card, the PIN, processing), approves or declines by the amount (MotivoRecusa),
// keeps its transactions in a ledger file (ProvedorTefFalso) and hands out the customer's and
// the shop's receipts, both marked "SIMULAÇÃO — SEM VALOR".
#include "common/base/Currency.h"
#include "simulacao/RazaoTef.h"

#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class TestHttpsServer;

class SimuladorTef
{
public:
    // `arquivoRazao`: the ledger (kept between runs). `porta` 0: a free one. `intervaloMs`: the
    // time the pin-pad steps take between two calls of the operator's wait (0 in tests).
    explicit SimuladorTef(const QString& arquivoRazao, int porta = 0, int intervaloMs = 0);
    ~SimuladorTef();
    SimuladorTef(const SimuladorTef&) = delete;
    SimuladorTef& operator=(const SimuladorTef&) = delete;

    int porta() const;
    QString endereco() const; // https://127.0.0.1:<porta>/tef
    // Writes SimuladorTef.ini in `pasta`: the address under [Homologacao] only.
    void EscreverArquivo(const QString& pasta) const;

    // Why a payment of `valor` is declined ("" approves it): cents ,51 "SALDO INSUFICIENTE",
    // cents ,52 "CARTÃO BLOQUEADO", above R$ 5.000,00 "VALOR ACIMA DO LIMITE DO CARTÃO".
    static QString MotivoRecusa(Currency valor);
    static const char* const kMarca; // "SIMULAÇÃO — SEM VALOR"

    ProvedorTefFalso& Razao() { return m_razao; }
    // Requests received ("POST /tef/operacoes", ...), refused ones included.
    std::vector<std::string> Pedidos() const;

private:
    struct Operacao
    {
        QString tipo; // CRT, ADM, ATV
        Currency valor;
        QString cartao, documento;
        int financiamento = 0, parcelas = 0;
        QJsonObject estabelecimento;
        QStringList perguntas; // what each operator answer answers, in order
    };

    QJsonObject Iniciar(const QJsonObject& pedido);
    QJsonObject Concluir(const QString& id, const QJsonObject& pedido);
    QJsonObject Cancelar(const QString& nsu, const QJsonObject& pedido);
    QStringList Comprovante(const Operacao& o, const QString& titulo, const QString& nsu, const QString& autorizacao,
                            const QString& via) const;

    ProvedorTefFalso m_razao;
    int m_intervaloMs;
    std::unique_ptr<TestHttpsServer> m_servidor;
    mutable std::mutex m_trava;
    std::map<QString, Operacao> m_operacoes;
    int m_sequencia = 0;
    std::vector<std::string> m_pedidos;
};

} // namespace testsupport
