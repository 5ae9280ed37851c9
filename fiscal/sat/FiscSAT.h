#pragma once
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/sat/CFe.h"
#include "fiscal/sat/CFeCanc.h"
#include "fiscal/sat/FiscSATConfig.h"
#include "fiscal/sat/Rede.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <random>

class TFiscSAT;
class TFiscSATClass;
class TFiscIntegradorMFe;

enum class TFiscSATModelo : std::uint8_t { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

// The receipt printer of a CF-e, as the SAT component calls it. The receipt layouts
// (TFiscSATExtratoClass of fiscal/print) implement it; the component and the printer are bound
// both ways without owning each other.
class TFiscSATExtrato
{
public:
    virtual ~TFiscSATExtrato();
    virtual void ImprimirExtrato(TCFe& CFe) = 0;
    virtual void ImprimirExtratoResumido(TCFe& CFe) = 0;
    virtual void ImprimirExtratoCancelamento(TCFe& CFe, TCFeCanc& CFeCanc) = 0;
    TFiscSAT* FiscSAT() const { return m_fiscSAT; }

private:
    friend class TFiscSAT;
    TFiscSAT* m_fiscSAT = nullptr;
};

// Hooks (in-out arguments by reference).
using TFiscSATGetChave = std::function<void(QByteArray& Chave)>;
using TFiscSATGetNumeroSessao = std::function<void(int& NumeroSessao)>;
using TFiscGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;
using TFiscSATEventoDados = std::function<void(const QString& ADados, QString& ARetorno)>;
using TFiscSATEvento = std::function<void(QString& ARetorno)>;
using TFiscSATMensagem = std::function<void(int ACod, const QString& AMensagem)>;
using TFiscSATCalcPathEvent = std::function<void(QString& APath, const QString& ACNPJ, const QDateTime& AData)>;

// The SAT component: issues the consumer receipt as a CF-e on a SAT device (through its vendor
// library) or on an MF-e (through the MF-e integrator). Every device exchange is numbered by a
// session number and framed: one command at a time, the answer parsed into Resposta, the signed
// CF-e it carries loaded into CFe. Engine failures raise EFiscSATErro; device refusals are answer
// codes.
class TFiscSAT
{
public:
    TFiscSAT();
    ~TFiscSAT();
    TFiscSAT(const TFiscSAT&) = delete;
    TFiscSAT& operator=(const TFiscSAT&) = delete;

    TCFe CFe;
    TCFeCanc CFeCanc;
    TFiscSATConfig Config;
    TFiscSATConfigArquivos ConfigArquivos;
    TRede Rede;
    TFiscSATStatus Status;
    TFiscSATResposta Resposta;
    QString RespostaComando; // answer text of the last command, decoded
    QString PrefixoCFe = QStringLiteral("CFe");
    QString ArqLOG;
    bool ValidarNumeroSessaoResposta = false;
    int NumeroTentativasValidarSessao = 1;
    // Ends the not-implemented message ("Acesse nosso Forum em: " + this).
    QString EnderecoSuporte;
    TLoteCFeCollection LoteCFe;
    TLoteCFeCancCollection LoteCFeCanc;

    std::function<void()> OnAguardandoRespostaChange;
    TFiscSATGetChave OnGetcodigoDeAtivacao;
    TFiscSATGetNumeroSessao OnGetNumeroSessao;
    TFiscSATGetChave OnGetsignAC;
    TFiscGravarLog OnGravarLog;
    TFiscSATEventoDados OnEnviarDadosVenda, OnCancelarUltimaVenda, OnConsultarNumeroSessao;
    TFiscSATEvento OnConsultaStatusOperacional, OnExtrairLogs, OnConsultarSAT, OnConsultarUltimaSessaoFiscal;
    TFiscSATMensagem OnMensagemSEFAZ;
    TFiscSATCalcPathEvent OnCalcPath;

    int numeroSessao() const { return m_numeroSessao; }
    bool AguardandoResposta() const { return m_aguardando; }

    QString NomeDLL() const { return m_nomeDLL; }
    void SetNomeDLL(const QString& v);
    TFiscSATModelo Modelo() const { return m_modelo; }
    void SetModelo(TFiscSATModelo m);
    QString ModeloStr() const;
    TFiscSATClass& SAT() { return *m_sat; }
    TFiscSATExtrato* Extrato() const { return m_extrato; }
    void SetExtrato(TFiscSATExtrato* e);
    TFiscIntegradorMFe* Integrador() const { return m_integrador; }
    void SetIntegrador(TFiscIntegradorMFe* i);
    TDFeSSL& SSL() { return *m_ssl; }

    // The clock of the file names and folders (tests install a fixed one).
    void SetRelogio(std::shared_ptr<TFiscRelogio> r)
    {
        m_relogio = r ? std::move(r) : std::make_shared<TFiscRelogio>();
    }
    QDateTime Agora() const { return m_relogio->Agora(); }

    bool Inicializado() const { return m_inicializado; }
    void SetInicializado(bool v) { v ? Inicializar() : DesInicializar(); }
    void Inicializar();
    void DesInicializar();

    // Each read raises the matching hook; empty without one.
    QByteArray codigoDeAtivacao();
    QByteArray signAC();

    void InicializaCFe(TCFe* cfe = nullptr);
    void CFe2CFeCanc();
    QString CalcCFeNomeArq(const QString& Pasta, const QString& NomeArquivo = QString(),
                           const QString& Sufixo = QString(), const QString& Extensao = QStringLiteral(".xml"));
    QString CalcCFeCancNomeArq(const QString& Pasta, const QString& NomeArquivo = QString(),
                               const QString& Sufixo = QString(), const QString& Extensao = QStringLiteral(".xml"));
    double VerificarVersaoSAT(double VersaoLayout = 0);
    QString GetNomeModeloCFe() const { return PrefixoCFe; }

    // Device commands: each returns the answer text.
    QString AssociarAssinatura(const QByteArray& CNPJvalue, const QByteArray& assinaturaCNPJs);
    QString AtivarSAT(int subComando, const QByteArray& CNPJ, int cUF);
    QString AtualizarSoftwareSAT();
    QString BloquearSAT();
    QString CancelarUltimaVenda();
    QString CancelarUltimaVenda(const QByteArray& chave, const QByteArray& dadosCancelamento);
    QString ComunicarCertificadoICPBRASIL(const QByteArray& certificado);
    QString ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao = QByteArray());
    QString ConsultarNumeroSessao(int cNumeroDeSessao);
    QString ConsultarSAT();
    QString ConsultarStatusOperacional();
    QString ConsultarUltimaSessaoFiscal();
    QString DesbloquearSAT();
    QString EnviarDadosVenda();
    QString EnviarDadosVenda(const QByteArray& dadosVenda);
    QString ExtrairLogs(const QString& NomeArquivo);
    QString ExtrairLogs(QStringList& Linhas);
    QString ExtrairLogs(QIODevice& Fluxo);
    QString TesteFimAFim(const QByteArray& dadosVenda);
    QString TrocarCodigoDeAtivacao(const QByteArray& codigoDeAtivacaoOuEmergencia, int opcao,
                                   const QByteArray& novoCodigo);

    void ImprimirExtrato();
    void ImprimirExtratoResumido();
    void ImprimirExtratoCancelamento();

    void DoLog(const QString& linha);

    // The command frame, for the bindings that carry other messages inside it (the MF-e
    // payment messages): starts, takes the answer from `obter`, ends also when it raised.
    QString ExecutarComando(const QString& descricao, const std::function<QByteArray()>& obter,
                            int sessaoAVerificar = 0);
    // The integrator tells the component it is going away.
    void IntegradorLiberado(TFiscIntegradorMFe* i);

private:
    void IniciaComando();
    QString FinalizaComando(const QByteArray& resposta);
    void VerificarSessao();
    void GerarnumeroSessao();
    QString Decodificar(const QByteArray& bytes) const;
    QByteArray ParaUTF8(const QByteArray& xml) const;
    void DecodificarDocumentos(bool venda, bool cancelamento);
    void CarregarVenda(int campo, const QString& sufixo, const QString& logTexto);
    void LerStatus();
    QByteArray NomeArquivoEnvio(const QString& sufixo);
    QString ExtrairLogsTexto(QString& log);

    TFiscSATModelo m_modelo = TFiscSATModelo::satNenhum;
    std::unique_ptr<TFiscSATClass> m_sat;
    std::unique_ptr<TDFeSSL> m_ssl;
    std::shared_ptr<TFiscRelogio> m_relogio;
    TFiscSATExtrato* m_extrato = nullptr;
    TFiscIntegradorMFe* m_integrador = nullptr;
    QString m_nomeDLL;
    bool m_inicializado = false;
    bool m_aguardando = false;
    int m_numeroSessao = 0;
    int m_sessaoAVerificar = 0;
    int m_errosSessao = 0;
    QString m_comandoLog;
    std::mt19937 m_aleatorio;
};
