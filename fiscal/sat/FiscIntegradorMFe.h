#pragma once
#include "common/base/FiscException.h"
#include "fiscal/engine/FiscIntegrador.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/engine/pcnGerador.h"
#include "fiscal/engine/pcnLeitor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TFiscSAT;
class TFiscIntegradorMFe;
class TEnviarPagamento;
class TRespostaPagamento;
class TStatusPagamento;
class TRespostaStatusPagamento;
class TVerificarStatusValidador;
class TRespostaVerificarStatusValidador;
class TRespostaFiscal;
class TRetornoRespostaFiscal;

class EIntegradorException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

class EComandoIntegradorException : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The integrator's frame of an answer: Integrador/Identificador/Valor and
// Integrador/IntegradorResposta/Codigo and Valor.
class TIntegradorResposta
{
public:
    int Identificador = 0;
    QString Codigo;
    QString Valor;
    void LerResposta(const QString& resposta);
    void Clear();
};

// One request/answer exchange on the integrator's folders: the request file appears whole in
// the input folder (written as ".tmp", then renamed), the answer is the ".xml" of the output
// folder whose Identificador/Valor is the request's number and that is not older than the
// request. Waits go through the clock and the sleeper, so tests run them in virtual time.
class TComandoIntegrador
{
public:
    explicit TComandoIntegrador(TFiscIntegradorMFe& dono);

    QString PastaInput() const { return m_input; }
    void SetPastaInput(const QString& v);
    QString PastaOutput() const { return m_output; }
    void SetPastaOutput(const QString& v);
    QString PastaBackup; // copies of every request and answer below it, when set
    int Timeout = 30;    // seconds
    QString Erro;
    bool ErroTimeout = false;
    QString Resposta;
    TIntegradorResposta IntegradorResposta;

    void Clear();
    QString EnviaComando(int numeroSessao, const QString& Nome, int TimeOutComando, const QString& Comando);

    // The values of "codigoDeAtivacao" and "chaveAcessoValidador" masked.
    static QString Mascarar(const QString& texto);

private:
    [[noreturn]] void falhar(const QString& msg);
    QString criarXml(const QString& base, const QString& comando);
    QString aguardaArqResposta(int numeroSessao, const QDateTime& desde);
    void backupArquivo(const QString& nome, const QString& texto);

    TFiscIntegradorMFe& m_dono;
    QString m_input, m_output;
};

// The client side of the MF-e integrator: builds a request from a component, a method and named
// parameters, drops it into the input folder, waits for the answer with the same number and
// splits it at "|".
class TFiscIntegradorMFe : public TFiscIntegrador
{
public:
    TFiscIntegradorMFe();
    ~TFiscIntegradorMFe() override;

    using TGetNumeroSessao = std::function<void(int& NumeroSessao)>;
    using TGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;

    QString ArqLOG;
    TGravarLog OnGravarLog;
    TGetNumeroSessao OnGetNumeroSessao;

    // The clock of the waits and the pause between looks (default: the clock's own wait).
    void SetRelogio(std::shared_ptr<TFiscRelogio> r);
    TFiscRelogio& Relogio() { return *m_relogio; }
    std::function<void(int ms)> Dormir;

    TComandoIntegrador& ComandoIntegrador() { return m_comando; }
    QString PastaInput() const { return m_comando.PastaInput(); }
    void SetPastaInput(const QString& v) { m_comando.SetPastaInput(v); }
    QString PastaOutput() const { return m_comando.PastaOutput(); }
    void SetPastaOutput(const QString& v) { m_comando.SetPastaOutput(v); }
    QString PastaBackup() const { return m_comando.PastaBackup; }
    void SetPastaBackup(const QString& v) { m_comando.PastaBackup = v; }
    int Timeout() const { return m_comando.Timeout; }
    void SetTimeout(int s) { m_comando.Timeout = s; }
    bool ErroTimeout() const { return m_comando.ErroTimeout; }
    QString ErroResposta() const { return m_comando.Erro; }
    QString UltimaResposta() const { return m_comando.Resposta; }
    int NumeroSessao() const { return m_numeroSessao; }

    // TFiscIntegrador
    void Clear() override;
    QStringList& Parametros() override { return m_parametros; }
    void Enviar(bool AdicionarNumeroSessao) override;
    const QStringList& Respostas() const override { return m_respostas; }

    // Enviar, returning the answer text.
    QString EnviarTexto(bool AdicionarNumeroSessao);
    int GerarNumeroSessao();
    QString ConsultarNumeroSessaoIntegrador(int ANumeroSessao);
    void SetNomeMetodo(const QString& ANomeMetodo, bool AHomologacao) override;
    void SetNomeMetodo(const QString& ANomeMetodo) { FNomeMetodo = ANomeMetodo; }

    // The payment validator's messages; the caller owns the answer.
    std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento& pagamento);
    std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento& status);
    std::unique_ptr<TRespostaVerificarStatusValidador> VerificarStatusValidador(TVerificarStatusValidador& v);
    std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal& r);

    void DoLog(const QString& linha);
    void Aguardar(int ms);

    // The SAT components bound to this integrator are told when it goes away.
    void AdicionarOuvinte(TFiscSAT* sat);
    void RemoverOuvinte(TFiscSAT* sat);

private:
    [[noreturn]] void falhar(const QString& msg);
    QString gerarArquivo();
    template <typename Resp, typename Req>
    std::unique_ptr<Resp> mensagem(const QString& nome, Req& pedido);

    TComandoIntegrador m_comando;
    std::shared_ptr<TFiscRelogio> m_relogio;
    int m_numeroSessao = 0;
    QStringList m_parametros;
    QStringList m_respostas;
    std::vector<TFiscSAT*> m_ouvintes;
};
