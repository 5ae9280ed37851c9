#pragma once
// The automatic updater of the back office and the point of sale. It reads the signed manifest
// "versao.json" (its Ed25519 signature "versao.json.sig" checked against the keys built into the
// program before anything is parsed), compares its version with the running executable's, downloads
// the package over verified HTTPS on a background task, checks its size and SHA-256, unpacks it into
// "atualizacao/pronta" (every entry checked to stay inside it) and leaves a marker. Installing
// replaces each file beside the executable, a running one moved aside to ".old" first, and undoes
// everything on a failure. A package can also be dropped by hand into "atualizacao/entrada".
//
// It knows nothing of the database: the update address and the terminal's version record come
// through the hooks ObterUrlAtualizacao and GravarVersaoTerminal. The install folder, the clock, the
// trusted roots, the keys and the restart are settings of the instance, so tests run it in a folder
// of their own against a local server.
#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

struct TVersao
{
    quint16 Maior = 0, Menor = 0, Correcao = 0, Build = 0;

    static TVersao DoTexto(const QString& aTexto);
    // The version of an executable of this system (its version note, GetExeVersao); zero when the
    // file does not exist.
    static TVersao DoArquivo(const QString& aArquivo);
    QString Texto() const;
    QString Completa() const;
    bool Vazia() const { return Maior == 0 && Menor == 0 && Correcao == 0; }
    // Negative, 0 or positive; Build never takes part.
    int Compare(const TVersao& aOutra) const;
};

struct TManifesto
{
    bool Lido = false;
    TVersao Versao;
    QString UrlPacote; // absolute https address, or for a local entry the file name as written
    qint64 Tamanho = 0;
    QString Sha256; // lower case
    QString Produto;
    bool Obrigatoria = false;
    TVersao Minima;
    QString Notas;
};

// Reads a manifest already verified: false with the message when it is refused. `urlManifesto`
// empty: a local entry (the package is a file name beside it).
bool LerManifesto(const QByteArray& texto, const QString& urlManifesto, TManifesto& m, QString& erro);
// The manifest address made of the configured one (empty when none can be made).
QString MontarUrlManifesto(const QString& configurado);
// An address without its user name and password, for the log.
QString UrlParaLog(const QString& url);

enum class TEstadoAtualizacao {
    eaOciosa,
    eaVerificando,
    eaSemNovidade,
    eaDisponivel,
    eaBaixando,
    eaConferindo,
    eaPronta,
    eaErro
};

// The two hooks the program installs at start and clears at its end.
namespace atualizacao {
void DefinirObterUrl(std::function<QString()> f);
void DefinirGravarVersao(std::function<void(const QString&)> f);
bool GravarVersaoInstalado();
} // namespace atualizacao

class TAtualizador : public QObject
{
    Q_OBJECT
public:
    struct TConfig
    {
        QString pastaExe;         // folder of the executable (the install folder)
        QString executavel;       // full path of the running executable
        QString produto;          // the "produto" a manifest must name (the executable's name)
        QList<QByteArray> chaves; // Ed25519 public keys (32 bytes each); none: no update at all
        QStringList raizes;       // trusted roots beyond the system bundle
        std::function<QDateTime()> agora;
        // Starts the program again; true when it started. Default: the executable, detached, with
        // "--aguardar-instancia".
        std::function<bool(const QString& executavel, const QStringList& argumentos)> reiniciar;
    };
    // The settings of the running program: its folder and executable, the keys built in.
    static TConfig ConfigPadrao();

    explicit TAtualizador(TConfig config, QObject* parent = nullptr);
    ~TAtualizador() override;

    TEstadoAtualizacao Estado() const;
    QString Erro() const;
    TManifesto Manifesto() const;
    qint64 BytesBaixados() const { return FBaixado.load(); }
    qint64 BytesTotal() const { return FTotal.load(); }
    TVersao VersaoLocal() const;
    bool Ocupado() const;
    std::function<void()> AoMudar;

    bool Configurado() const;
    QString UrlManifesto() const;
    QString DescricaoEstado() const;
    int Percentual() const;
    bool TemPacotePronto() const;
    TVersao VersaoPronta() const;

    void Verificar();
    void VerificarEBaixar();
    void Baixar();
    void Cancelar() { FCancelar = true; }
    bool Aplicar(QString& aErro);
    bool Reiniciar();
    void LimparRestos();
    void RegistrarVersaoDoTerminal();

    // Waits for the background task (tests, the end of the program).
    void AguardarTarefa();

    QString PastaTrabalho() const;
    QString PastaPronta() const;
    QString PastaEntrada() const;

private:
    void Iniciar(bool verificar, bool baixar);
    bool ExecutarVerificacao();
    bool ConsumirEntradaLocal();
    bool ExecutarDownload();
    bool ConferirPacote(const QString& arquivo);
    bool ConferirEExtrair(const QString& arquivo);
    bool Extrair(const QString& arquivo, QString& erro);
    bool VerificarAssinatura(const QByteArray& texto, const QByteArray& assinatura) const;
    void DescartarEntrada(const QString& motivo, const QString& pacote);
    void DefinirEstado(TEstadoAtualizacao e, const QString& erro = {});
    void Avisar();
    QByteArray Baixar(const QString& url, int tempoMs, const QString& arquivo, QString& erro, int* status);

    TConfig FConfig;
    mutable QMutex FTrava;
    TEstadoAtualizacao FEstado = TEstadoAtualizacao::eaOciosa;
    QString FErro;
    TManifesto FManifesto;
    TVersao FVersaoLocal;
    bool FOcupado = false;
    std::atomic<qint64> FBaixado{0}, FTotal{0};
    std::atomic<int> FUltimoPct{-1};
    std::atomic<bool> FCancelar{false};
    std::unique_ptr<QThreadPool> FTarefas;
};

// The process-wide updater of the running program, made on first use.
TAtualizador& Atualizador();
// Frees it (waiting for its task) at the end of the program.
void EncerrarAtualizador();
