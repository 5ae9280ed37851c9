#include "common/atualizacao/Atualizador.h"

#include "common/base/LogOperacao.h"
#include "common/base/Versao.h"
#include "common/rede/CurlDinamica.h"
#include "common/rede/CurlHandle.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QUrl>

#include <cmath>
#include <openssl/evp.h>
#include <zip.h>

namespace {

const QString kModulo = QStringLiteral("Atualizacao");
constexpr int kMaxEntradas = 10000;
constexpr qint64 kMaxDescompactado = qint64(1) << 30;

QMutex& travaGanchos()
{
    static QMutex m;
    return m;
}
std::function<QString()>& ganchoUrl()
{
    static std::function<QString()> f;
    return f;
}
std::function<void(const QString&)>& ganchoVersao()
{
    static std::function<void(const QString&)> f;
    return f;
}

QString urlConfigurada()
{
    std::function<QString()> f;
    {
        QMutexLocker l(&travaGanchos());
        f = ganchoUrl();
    }
    if (!f) return {};
    try {
        return f().trimmed();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("url indisponivel"), QString::fromUtf8(e.what()));
        return {};
    }
}

bool RemoverPasta(const QString& pasta)
{
    QDir d(pasta);
    return !d.exists() || d.removeRecursively();
}

QByteArray Hex(const QByteArray& b)
{
    return b.toHex().toLower();
}

} // namespace

// --- Version --------------------------------------------------------------------------------

TVersao TVersao::DoTexto(const QString& aTexto)
{
    TVersao v;
    QString t = aTexto.trimmed();
    if (t.isEmpty()) return v;
    if (t.startsWith(QLatin1Char('v'), Qt::CaseInsensitive)) t.remove(0, 1);
    const QStringList partes = t.split(QLatin1Char('.'));
    quint16* campos[4] = {&v.Maior, &v.Menor, &v.Correcao, &v.Build};
    for (int i = 0; i < 4 && i < partes.size(); ++i) {
        bool ok = false;
        const qlonglong n = partes[i].trimmed().toLongLong(&ok);
        *campos[i] = ok ? quint16(std::clamp<qlonglong>(n, 0, 65535)) : 0;
    }
    return v;
}

TVersao TVersao::DoArquivo(const QString& aArquivo)
{
    if (aArquivo.isEmpty() || !QFileInfo::exists(aArquivo)) return {};
    return DoTexto(GetExeVersao(aArquivo, true, false));
}

QString TVersao::Texto() const
{
    return QStringLiteral("%1.%2.%3").arg(Maior).arg(Menor).arg(Correcao);
}

QString TVersao::Completa() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Maior).arg(Menor).arg(Correcao).arg(Build);
}

int TVersao::Compare(const TVersao& o) const
{
    if (Maior != o.Maior) return int(Maior) - int(o.Maior);
    if (Menor != o.Menor) return int(Menor) - int(o.Menor);
    return int(Correcao) - int(o.Correcao);
}

// --- Manifest -------------------------------------------------------------------------------

QString MontarUrlManifesto(const QString& configurado)
{
    const QString url = configurado.trimmed();
    if (url.isEmpty()) return {};
    if (url.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) return url;
    const int esquema = url.indexOf(QLatin1String("://"));
    const QString hostCaminho = esquema >= 0 ? url.mid(esquema + 3) : url;
    if (esquema < 0 && !url.contains(QLatin1Char('/'))) return {};
    if (!hostCaminho.contains(QLatin1Char('/'))) return url + QStringLiteral("/versao.json");
    const QString ultimo = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    if (ultimo.isEmpty()) return url + QStringLiteral("versao.json");
    if (!ultimo.contains(QLatin1Char('.'))) return url + QStringLiteral("/versao.json");
    return url.left(url.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("versao.json");
}

QString UrlParaLog(const QString& url)
{
    const QUrl u(url);
    if (!u.isValid()) return QStringLiteral("(endereço inválido)");
    return u.toString(QUrl::RemoveUserInfo);
}

bool LerManifesto(const QByteArray& texto, const QString& urlManifesto, TManifesto& m, QString& erro)
{
    m = TManifesto();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        erro = QString::fromUtf8("O servidor respondeu, mas o conteúdo não é um manifesto válido.");
        return false;
    }
    const QJsonObject o = doc.object();
    m.Versao = TVersao::DoTexto(o.value(QStringLiteral("versao")).toString());
    const QString arquivo = o.value(QStringLiteral("arquivo")).toString().trimmed();
    m.Produto = o.value(QStringLiteral("produto")).toString().trimmed();
    const QJsonValue tamanho = o.value(QStringLiteral("tamanho"));
    m.Tamanho = tamanho.isDouble() ? qint64(tamanho.toDouble()) : 0;
    m.Sha256 = o.value(QStringLiteral("sha256")).toString().trimmed().toLower();
    m.Obrigatoria = o.value(QStringLiteral("obrigatoria")).toBool(false);
    m.Minima = TVersao::DoTexto(o.value(QStringLiteral("minima")).toString());
    m.Notas = o.value(QStringLiteral("notas")).toString().trimmed();
    if (o.value(QStringLiteral("versao")).toString().trimmed().isEmpty()) {
        erro = QString::fromUtf8("O manifesto não traz o número da versão.");
        return false;
    }
    if (arquivo.isEmpty()) {
        erro = QString::fromUtf8("O manifesto não diz qual arquivo baixar.");
        return false;
    }
    // Size, digest and product are required: the package is never taken on size alone.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (m.Tamanho <= 0 || !hex.match(m.Sha256).hasMatch() || m.Produto.isEmpty()) {
        erro = QString::fromUtf8("O manifesto não traz o tamanho, o sha256 ou o produto do pacote.");
        return false;
    }
    if (arquivo.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        m.UrlPacote = arquivo;
    } else if (arquivo.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        erro = QString::fromUtf8("O manifesto aponta um pacote sem https.");
        return false;
    } else if (!urlManifesto.isEmpty()) {
        if (!urlManifesto.contains(QLatin1Char('/'))) {
            erro = QString::fromUtf8("Não consegui montar o endereço do pacote.");
            return false;
        }
        m.UrlPacote = urlManifesto.left(urlManifesto.lastIndexOf(QLatin1Char('/')) + 1) + arquivo;
    } else {
        m.UrlPacote = arquivo;
    }
    m.Lido = true;
    return true;
}

// --- Hooks ----------------------------------------------------------------------------------

namespace atualizacao {
void DefinirObterUrl(std::function<QString()> f)
{
    QMutexLocker l(&travaGanchos());
    ganchoUrl() = std::move(f);
}
void DefinirGravarVersao(std::function<void(const QString&)> f)
{
    QMutexLocker l(&travaGanchos());
    ganchoVersao() = std::move(f);
}
bool GravarVersaoInstalado()
{
    QMutexLocker l(&travaGanchos());
    return static_cast<bool>(ganchoVersao());
}
} // namespace atualizacao

// --- The updater -----------------------------------------------------------------------------

TAtualizador::TConfig TAtualizador::ConfigPadrao()
{
    TConfig c;
    c.executavel = QCoreApplication::applicationFilePath();
    c.pastaExe = QFileInfo(c.executavel).absolutePath();
    c.produto = QFileInfo(c.executavel).completeBaseName().toLower();
    for (const char* chave : {FISC_CHAVE_ATUALIZACAO_1, FISC_CHAVE_ATUALIZACAO_2}) {
        const QByteArray b = QByteArray::fromHex(QByteArray(chave));
        if (b.size() == 32) c.chaves << b;
    }
    return c;
}

TAtualizador::TAtualizador(TConfig config, QObject* parent)
    : QObject(parent), FConfig(std::move(config)), FTarefas(std::make_unique<QThreadPool>())
{
    FTarefas->setMaxThreadCount(1);
    if (!FConfig.agora) FConfig.agora = [] { return QDateTime::currentDateTime(); };
    if (!FConfig.reiniciar)
        FConfig.reiniciar = [](const QString& exe, const QStringList& args) {
            return QProcess::startDetached(exe, args, QFileInfo(exe).absolutePath());
        };
    FVersaoLocal = TVersao::DoArquivo(FConfig.executavel);
}

TAtualizador::~TAtualizador()
{
    FCancelar = true;
    AoMudar = nullptr;
    AguardarTarefa();
}

void TAtualizador::AguardarTarefa()
{
    FTarefas->waitForDone();
}

QString TAtualizador::PastaTrabalho() const
{
    return QDir(FConfig.pastaExe).filePath(QStringLiteral("atualizacao"));
}
QString TAtualizador::PastaPronta() const
{
    return QDir(PastaTrabalho()).filePath(QStringLiteral("pronta"));
}
QString TAtualizador::PastaEntrada() const
{
    return QDir(PastaTrabalho()).filePath(QStringLiteral("entrada"));
}

TEstadoAtualizacao TAtualizador::Estado() const
{
    QMutexLocker l(&FTrava);
    return FEstado;
}
QString TAtualizador::Erro() const
{
    QMutexLocker l(&FTrava);
    return FErro;
}
TManifesto TAtualizador::Manifesto() const
{
    QMutexLocker l(&FTrava);
    return FManifesto;
}
TVersao TAtualizador::VersaoLocal() const
{
    QMutexLocker l(&FTrava);
    return FVersaoLocal;
}
bool TAtualizador::Ocupado() const
{
    QMutexLocker l(&FTrava);
    return FOcupado;
}

bool TAtualizador::Configurado() const
{
    return !urlConfigurada().isEmpty();
}

QString TAtualizador::UrlManifesto() const
{
    return MontarUrlManifesto(urlConfigurada());
}

int TAtualizador::Percentual() const
{
    const qint64 total = FTotal.load();
    if (total <= 0) return 0;
    const double p = std::nearbyint(double(FBaixado.load()) * 100.0 / double(total));
    return int(std::min(100.0, std::max(0.0, p)));
}

QString TAtualizador::DescricaoEstado() const
{
    switch (Estado()) {
    case TEstadoAtualizacao::eaOciosa:
        return {};
    case TEstadoAtualizacao::eaVerificando:
        return QString::fromUtf8("Procurando atualização...");
    case TEstadoAtualizacao::eaSemNovidade:
        return QString::fromUtf8("O sistema está na versão mais recente.");
    case TEstadoAtualizacao::eaDisponivel:
        return QString::fromUtf8("Versão ") + Manifesto().Versao.Texto() + QString::fromUtf8(" disponível.");
    case TEstadoAtualizacao::eaBaixando:
        return QStringLiteral("Baixando a versão %1... %2%").arg(Manifesto().Versao.Texto()).arg(Percentual());
    case TEstadoAtualizacao::eaConferindo:
        return QStringLiteral("Conferindo o pacote...");
    case TEstadoAtualizacao::eaPronta:
        return QString::fromUtf8("Versão ") + VersaoPronta().Texto() + QStringLiteral(" pronta para instalar.");
    case TEstadoAtualizacao::eaErro:
        return Erro();
    }
    return {};
}

bool TAtualizador::TemPacotePronto() const
{
    QFile f(QDir(PastaPronta()).filePath(QStringLiteral("_pacote.ok")));
    if (!f.open(QIODevice::ReadOnly)) return false;
    return !QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).trimmed().isEmpty();
}

TVersao TAtualizador::VersaoPronta() const
{
    QFile f(QDir(PastaPronta()).filePath(QStringLiteral("_pacote.ok")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return TVersao::DoTexto(QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)));
}

void TAtualizador::DefinirEstado(TEstadoAtualizacao e, const QString& erro)
{
    {
        QMutexLocker l(&FTrava);
        FEstado = e;
        FErro = e == TEstadoAtualizacao::eaErro ? erro : QString();
    }
    if (e == TEstadoAtualizacao::eaErro && !erro.isEmpty()) TLog::Erro(kModulo, QStringLiteral("falhou"), erro);
    Avisar();
}

void TAtualizador::Avisar()
{
    QPointer<TAtualizador> eu(this);
    QMetaObject::invokeMethod(
        this,
        [eu] {
            if (!eu || !eu->AoMudar) return;
            try {
                eu->AoMudar();
            } catch (const std::exception& e) {
                TLog::Aviso(kModulo, QStringLiteral("aviso de mudanca"), QString::fromUtf8(e.what()));
            }
        },
        Qt::QueuedConnection);
}

void TAtualizador::Verificar()
{
    Iniciar(true, false);
}
void TAtualizador::VerificarEBaixar()
{
    Iniciar(true, true);
}
void TAtualizador::Baixar()
{
    Iniciar(false, true);
}

void TAtualizador::Iniciar(bool verificar, bool baixar)
{
    {
        QMutexLocker l(&FTrava);
        if (FOcupado) return;
        FOcupado = true;
    }
    FTarefas->start([this, verificar, baixar] {
        // One update at a time on this computer: checks, downloads and installs share one lock.
        QDir().mkpath(PastaTrabalho());
        QLockFile trava(QDir(PastaTrabalho()).filePath(QStringLiteral("atualizacao.lock")));
        trava.setStaleLockTime(0);
        try {
            if (!trava.tryLock(0)) {
                TLog::Aviso(kModulo, QStringLiteral("ocupado"),
                            QStringLiteral("outro programa deste micro esta atualizando"));
            } else {
                bool seguir = !verificar;
                if (verificar) seguir = ExecutarVerificacao() && baixar;
                if (seguir) ExecutarDownload();
            }
        } catch (const std::exception& e) {
            DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8(e.what()));
        }
        {
            QMutexLocker l(&FTrava);
            FOcupado = false;
        }
        Avisar();
    });
}

QByteArray TAtualizador::Baixar(const QString& url, int tempoMs, const QString& arquivo, QString& erro, int* status)
{
    erro.clear();
    *status = 0;
    const QUrl u(url);
    if (!u.isValid() || u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        erro = QString::fromUtf8("O endereço de atualização precisa ser https: ") + UrlParaLog(url);
        return {};
    }
    fisc::CurlHandle h;
    if (!h) {
        erro = h.descricaoErro(int(CURLE_FAILED_INIT));
        return {};
    }
    fisc::CurlPolitica p;
    p.raizes = FConfig.raizes;
    h.aplicar(p);
    struct TDestino
    {
        TAtualizador* eu;
        QFile* arquivo;
        QByteArray memoria;
        qint64 recebido = 0;
        qint64 limite;
        bool excedeu = false;
    };
    QFile saida(arquivo);
    if (!arquivo.isEmpty() && !saida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        erro = QString::fromUtf8("Não consegui gravar ") + arquivo;
        return {};
    }
    TManifesto m = Manifesto();
    TDestino destino{this, arquivo.isEmpty() ? nullptr : &saida, {}, 0, arquivo.isEmpty() ? (1 << 20) : m.Tamanho};
    CURL* c = h.get();
    const QByteArray endereco = url.toUtf8();
    const QByteArray agente = QStringLiteral("Corvelo/%1 (%2)")
                                  .arg(VersaoLocal().Completa(), QFileInfo(FConfig.executavel).fileName())
                                  .toUtf8();
    fisc::curl::easy_setopt(c, CURLOPT_URL, endereco.constData());
    fisc::curl::easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    fisc::curl::easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    fisc::curl::easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    fisc::curl::easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    fisc::curl::easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    fisc::curl::easy_setopt(c, CURLOPT_TIMEOUT_MS, long(tempoMs));
    fisc::curl::easy_setopt(c, CURLOPT_USERAGENT, agente.constData());
    fisc::curl::easy_setopt(c, CURLOPT_WRITEDATA, &destino);
    fisc::curl::easy_setopt(
        c, CURLOPT_WRITEFUNCTION, +[](char* dados, size_t tam, size_t n, void* u) -> size_t {
            auto* d = static_cast<TDestino*>(u);
            const size_t bytes = tam * n;
            // Past the published size (or 1 MiB for a manifest) the transfer stops.
            if (d->recebido + qint64(bytes) > d->limite) {
                d->excedeu = true;
                return 0;
            }
            d->recebido += qint64(bytes);
            if (d->arquivo) {
                if (d->arquivo->write(dados, qint64(bytes)) != qint64(bytes)) return 0;
                d->eu->FBaixado = d->recebido;
                const int pct = d->eu->Percentual();
                if (pct != d->eu->FUltimoPct.load()) {
                    d->eu->FUltimoPct = pct;
                    d->eu->Avisar();
                }
            } else {
                d->memoria.append(dados, qsizetype(bytes));
            }
            return d->eu->FCancelar.load() && d->arquivo ? 0 : bytes;
        });
    const int r = h.executar();
    long codigo = 0;
    fisc::curl::easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
    *status = int(codigo);
    if (saida.isOpen()) saida.close();
    if (FCancelar.load() && !arquivo.isEmpty()) return {};
    if (destino.excedeu) {
        erro = QString::fromUtf8("O servidor mandou mais do que o tamanho publicado.");
        return {};
    }
    if (r != CURLE_OK) {
        erro = h.descricaoErro(r);
        return {};
    }
    if (codigo != 200) {
        erro = QString::fromUtf8("O servidor respondeu %1.").arg(codigo);
        return {};
    }
    return destino.memoria;
}

bool TAtualizador::VerificarAssinatura(const QByteArray& texto, const QByteArray& assinatura) const
{
    if (assinatura.size() != 64) return false;
    for (const QByteArray& chave : FConfig.chaves) {
        if (chave.size() != 32) continue;
        EVP_PKEY* k = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                  reinterpret_cast<const unsigned char*>(chave.constData()), 32);
        if (!k) continue;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        bool ok =
            ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, k) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.constData()), 64,
                             reinterpret_cast<const unsigned char*>(texto.constData()), size_t(texto.size())) == 1;
        EVP_MD_CTX_free(ctx);
        EVP_PKEY_free(k);
        if (ok) return true;
    }
    return false;
}

bool TAtualizador::ExecutarVerificacao()
{
    {
        QMutexLocker l(&FTrava);
        FVersaoLocal = TVersao::DoArquivo(FConfig.executavel);
    }
    if (ConsumirEntradaLocal()) return false;
    const QString url = UrlManifesto();
    if (url.isEmpty()) {
        DefinirEstado(TEstadoAtualizacao::eaOciosa);
        TLog::Info(kModulo, QStringLiteral("verificar"), QStringLiteral("sem URL configurada - nada a fazer"));
        return false;
    }
    if (FConfig.chaves.isEmpty()) {
        DefinirEstado(TEstadoAtualizacao::eaErro,
                      QString::fromUtf8("Esta versão do sistema não traz chave de atualização: a atualização "
                                        "automática está desligada."));
        return false;
    }
    DefinirEstado(TEstadoAtualizacao::eaVerificando);
    TLog::Passo(kModulo, QStringLiteral("verificar"), UrlParaLog(url));
    QString erro;
    int status = 0;
    const QByteArray texto = Baixar(url, 20000, {}, erro, &status);
    if (!erro.isEmpty()) {
        DefinirEstado(TEstadoAtualizacao::eaErro,
                      QString::fromUtf8("Não consegui falar com o servidor de atualizações. ") + erro);
        return false;
    }
    const QByteArray assinatura = Baixar(url + QStringLiteral(".sig"), 20000, {}, erro, &status);
    // Checked before anything of the manifest is read.
    if (!erro.isEmpty() || !VerificarAssinatura(texto, assinatura)) {
        if (!erro.isEmpty()) TLog::Aviso(kModulo, QStringLiteral("assinatura"), erro);
        DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("O manifesto de atualização não tem assinatura "
                                                                    "válida. Nada foi alterado no sistema."));
        return false;
    }
    TManifesto m;
    if (!LerManifesto(texto, url, m, erro)) {
        DefinirEstado(TEstadoAtualizacao::eaErro, erro);
        return false;
    }
    if (m.Produto.compare(FConfig.produto, Qt::CaseInsensitive) != 0) {
        DefinirEstado(
            TEstadoAtualizacao::eaErro,
            QString::fromUtf8("O manifesto é de outro produto (%1). Nada foi alterado no sistema.").arg(m.Produto));
        return false;
    }
    {
        QMutexLocker l(&FTrava);
        FManifesto = m;
    }
    const TVersao local = VersaoLocal();
    TLog::Info(kModulo, QStringLiteral("manifesto"),
               QStringLiteral("servidor %1 | local %2 | minima %3 | obrigatoria %4")
                   .arg(m.Versao.Texto(), local.Texto(), m.Minima.Texto(),
                        m.Obrigatoria ? QStringLiteral("S") : QStringLiteral("N")));
    if (m.Versao.Compare(local) <= 0) {
        DefinirEstado(TEstadoAtualizacao::eaSemNovidade);
        return false;
    }
    if (!m.Minima.Vazia() && local.Compare(m.Minima) < 0) {
        DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("A versão ") + m.Versao.Texto() +
                                                      QString::fromUtf8(" exige que o sistema esteja pelo menos na ") +
                                                      m.Minima.Texto() + QString::fromUtf8(" (aqui está na ") +
                                                      local.Texto() +
                                                      QString::fromUtf8("). Atualize pelo instalador completo."));
        return false;
    }
    if (TemPacotePronto() && VersaoPronta().Compare(m.Versao) == 0) {
        DefinirEstado(TEstadoAtualizacao::eaPronta);
        return false;
    }
    DefinirEstado(TEstadoAtualizacao::eaDisponivel);
    return true;
}

void TAtualizador::DescartarEntrada(const QString& motivo, const QString& pacote)
{
    TLog::Aviso(kModulo, QStringLiteral("entrada descartada"), motivo);
    QFile::remove(QDir(PastaEntrada()).filePath(QStringLiteral("versao.json")));
    QFile::remove(QDir(PastaEntrada()).filePath(QStringLiteral("versao.json.sig")));
    if (!pacote.isEmpty()) QFile::remove(pacote);
}

bool TAtualizador::ConsumirEntradaLocal()
{
    const QString arquivo = QDir(PastaEntrada()).filePath(QStringLiteral("versao.json"));
    if (!QFileInfo::exists(arquivo)) return false;
    try {
        TLog::Passo(kModulo, QStringLiteral("entrada local"), arquivo);
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            DescartarEntrada(QStringLiteral("nao consegui ler o manifesto: ") + f.errorString(), {});
            return false;
        }
        const QByteArray texto = f.readAll();
        QFile s(arquivo + QStringLiteral(".sig"));
        const QByteArray assinatura = s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
        if (!VerificarAssinatura(texto, assinatura)) {
            DescartarEntrada(QStringLiteral("manifesto sem assinatura valida"), {});
            DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("O manifesto de atualização não tem "
                                                                        "assinatura válida. Nada foi alterado no "
                                                                        "sistema."));
            return true;
        }
        TManifesto m;
        QString erro;
        if (!LerManifesto(texto, {}, m, erro)) {
            DescartarEntrada(erro, {});
            return false;
        }
        const QString nome = QFileInfo(m.UrlPacote).fileName();
        const QString pacote = QDir(PastaEntrada()).filePath(nome);
        if (nome.isEmpty() || !QFileInfo::exists(pacote)) {
            TLog::Aviso(kModulo, QStringLiteral("entrada incompleta"), QStringLiteral("falta ") + nome);
            return false;
        }
        {
            QMutexLocker l(&FTrava);
            FVersaoLocal = TVersao::DoArquivo(FConfig.executavel);
        }
        const TVersao local = VersaoLocal();
        if (m.Produto.compare(FConfig.produto, Qt::CaseInsensitive) != 0 || m.Versao.Compare(local) <= 0) {
            DescartarEntrada(
                QStringLiteral("pacote %1 nao e mais novo que o instalado %2").arg(m.Versao.Texto(), local.Texto()),
                pacote);
            return false;
        }
        if (!m.Minima.Vazia() && local.Compare(m.Minima) < 0) {
            DefinirEstado(TEstadoAtualizacao::eaErro,
                          QString::fromUtf8("A versão ") + m.Versao.Texto() +
                              QString::fromUtf8(" exige que o sistema esteja pelo menos na ") + m.Minima.Texto() +
                              QString::fromUtf8(" (aqui está na ") + local.Texto() +
                              QString::fromUtf8("). Atualize pelo instalador completo."));
            return true;
        }
        {
            QMutexLocker l(&FTrava);
            FManifesto = m;
        }
        FBaixado = m.Tamanho;
        FTotal = m.Tamanho;
        RemoverPasta(PastaPronta());
        if (ConferirEExtrair(pacote)) {
            DescartarEntrada(
                QStringLiteral("consumida - versao ") + m.Versao.Texto() + QStringLiteral(" foi para a fila"), pacote);
            TLog::Info(kModulo, QStringLiteral("entrada local"),
                       QStringLiteral("versao ") + m.Versao.Texto() + QStringLiteral(" pronta para instalar"));
        } else {
            DescartarEntrada(QStringLiteral("pacote recusado na conferencia"), pacote);
        }
        return true;
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("entrada local"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool TAtualizador::ExecutarDownload()
{
    const TManifesto m = Manifesto();
    if (!m.Lido) return false;
    FCancelar = false;
    FBaixado = 0;
    FTotal = m.Tamanho;
    FUltimoPct = -1;
    const QString parte = QDir(PastaTrabalho()).filePath(QStringLiteral("baixando.part"));
    try {
        TLog::Passo(kModulo, QStringLiteral("baixar ") + m.Versao.Texto(), UrlParaLog(m.UrlPacote));
        QDir().mkpath(PastaTrabalho());
        RemoverPasta(PastaPronta());
        QFile::remove(parte);
        DefinirEstado(TEstadoAtualizacao::eaBaixando);
        QString erro;
        int status = 0;
        Baixar(m.UrlPacote, 600000, parte, erro, &status);
        if (FCancelar.load()) {
            QFile::remove(parte);
            DefinirEstado(TEstadoAtualizacao::eaDisponivel);
            TLog::Info(kModulo, QStringLiteral("baixar"), QStringLiteral("cancelado pelo operador"));
            return false;
        }
        if (!erro.isEmpty()) {
            QFile::remove(parte);
            DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("Falhou ao baixar a atualização: ") + erro);
            return false;
        }
        const bool ok = ConferirEExtrair(parte);
        QFile::remove(parte);
        if (ok)
            TLog::Passo(kModulo, QStringLiteral("baixar ") + m.Versao.Texto(),
                        QStringLiteral("pacote conferido e extraido"));
        return ok;
    } catch (const std::exception& e) {
        QFile::remove(parte);
        DefinirEstado(TEstadoAtualizacao::eaErro,
                      QString::fromUtf8("Falhou ao baixar a atualização: ") + QString::fromUtf8(e.what()));
        RemoverPasta(PastaPronta());
        return false;
    }
}

bool TAtualizador::ConferirPacote(const QString& arquivo)
{
    const TManifesto m = Manifesto();
    QFile f(arquivo);
    if (!f.exists()) {
        DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("O pacote baixado sumiu antes de ser conferido."));
        return false;
    }
    if (m.Tamanho > 0 && f.size() != m.Tamanho) {
        DefinirEstado(TEstadoAtualizacao::eaErro,
                      QString::fromUtf8("O pacote chegou incompleto (%1 de %2 bytes). Vou tentar de novo na próxima "
                                        "abertura.")
                          .arg(f.size())
                          .arg(m.Tamanho));
        return false;
    }
    DefinirEstado(TEstadoAtualizacao::eaConferindo);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) {
        DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("O pacote baixado sumiu antes de ser conferido."));
        return false;
    }
    const QString obtido = QString::fromLatin1(Hex(h.result()));
    if (obtido != m.Sha256) {
        TLog::Erro(kModulo, QStringLiteral("sha256 divergente"),
                   QStringLiteral("esperado ") + m.Sha256 + QStringLiteral(" | obtido ") + obtido);
        DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("O pacote baixado não confere com a assinatura "
                                                                    "publicada. Nada foi alterado no sistema."));
        return false;
    }
    return true;
}

bool TAtualizador::Extrair(const QString& arquivo, QString& erro)
{
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) {
        erro = QString::fromUtf8("O arquivo baixado não é um pacote válido.");
        return false;
    }
    struct Fechar
    {
        zip_t* z;
        ~Fechar() { zip_discard(z); }
    } fechar{z};
    const zip_int64_t n = zip_get_num_entries(z, 0);
    if (n <= 0 || n > kMaxEntradas) {
        erro = QString::fromUtf8("O arquivo baixado não é um pacote válido.");
        return false;
    }
    const QString raiz = QDir::cleanPath(QDir(PastaPronta()).absolutePath());
    auto recusar = [&](const QString& nome) {
        erro = QString::fromUtf8("O pacote traz um caminho não permitido: %1. Nada foi alterado no sistema.").arg(nome);
        return false;
    };
    // Every entry is checked before anything is written.
    struct TEntrada
    {
        zip_uint64_t indice;
        QString nome;
        bool pasta;
        bool executavel;
    };
    std::vector<TEntrada> entradas;
    QSet<QString> vistos;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            erro = QString::fromUtf8("O arquivo baixado não é um pacote válido.");
            return false;
        }
        const QString nome = QString::fromUtf8(st.name);
        const bool pasta = nome.endsWith(QLatin1Char('/'));
        const QString semBarra = pasta ? nome.chopped(1) : nome;
        if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
            nome.contains(QLatin1Char(':')) || nome.contains(QChar(0)) ||
            semBarra.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
            semBarra.split(QLatin1Char('/')).contains(QString()))
            return recusar(nome);
        zip_uint8_t so = 0;
        zip_uint32_t atributos = 0;
        zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &so, &atributos);
        const quint32 modo = so == ZIP_OPSYS_UNIX ? (atributos >> 16) : 0;
        if ((modo & 0170000) == 0120000) return recusar(nome); // a link
        const QString chave = semBarra.toLower();
        if (vistos.contains(chave)) return recusar(nome);
        vistos.insert(chave);
        const QString destino = QDir::cleanPath(raiz + QLatin1Char('/') + semBarra);
        if (!destino.startsWith(raiz + QLatin1Char('/'))) return recusar(nome);
        if (st.valid & ZIP_STAT_SIZE) total += qint64(st.size);
        if (total > kMaxDescompactado) {
            erro = QString::fromUtf8("O pacote passa de 1 GiB descompactado. Nada foi alterado no sistema.");
            return false;
        }
        entradas.push_back({zip_uint64_t(i), semBarra, pasta, (modo & 0111) != 0});
    }
    if (!QDir().mkpath(raiz)) {
        erro = QString::fromUtf8("Não consegui criar a pasta do pacote.");
        return false;
    }
    for (const TEntrada& e : entradas) {
        const QString destino = QDir(raiz).filePath(e.nome);
        if (e.pasta) {
            QDir().mkpath(destino);
            continue;
        }
        QDir().mkpath(QFileInfo(destino).absolutePath());
        zip_file_t* zf = zip_fopen_index(z, e.indice, 0);
        QFile out(destino);
        if (!zf || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (zf) zip_fclose(zf);
            erro = QString::fromUtf8("O arquivo baixado não é um pacote válido.");
            return false;
        }
        char buffer[65536];
        zip_int64_t lidos = 0;
        while ((lidos = zip_fread(zf, buffer, sizeof buffer)) > 0) out.write(buffer, lidos);
        zip_fclose(zf);
        out.close();
        if (lidos < 0) {
            erro = QString::fromUtf8("O arquivo baixado não é um pacote válido.");
            return false;
        }
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (e.executavel) p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(destino, p);
    }
    return true;
}

bool TAtualizador::ConferirEExtrair(const QString& arquivo)
{
    if (!ConferirPacote(arquivo)) return false;
    RemoverPasta(PastaPronta());
    QString erro;
    if (!Extrair(arquivo, erro)) {
        RemoverPasta(PastaPronta());
        DefinirEstado(TEstadoAtualizacao::eaErro, erro);
        return false;
    }
    QFile marca(QDir(PastaPronta()).filePath(QStringLiteral("_pacote.ok")));
    if (!marca.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        RemoverPasta(PastaPronta());
        DefinirEstado(TEstadoAtualizacao::eaErro, QString::fromUtf8("Não consegui gravar a marca do pacote."));
        return false;
    }
    marca.write(QByteArray("\xEF\xBB\xBF") + Manifesto().Versao.Completa().toUtf8());
    marca.close();
    DefinirEstado(TEstadoAtualizacao::eaPronta);
    return true;
}

bool TAtualizador::Aplicar(QString& aErro)
{
    aErro.clear();
    if (!TemPacotePronto()) {
        aErro = QString::fromUtf8("Não há pacote conferido para instalar.");
        return false;
    }
    const QString versao = VersaoPronta().Texto();
    TLog::Passo(kModulo, QStringLiteral("aplicar ") + versao);
    QLockFile trava(QDir(PastaTrabalho()).filePath(QStringLiteral("atualizacao.lock")));
    trava.setStaleLockTime(0);
    if (!trava.tryLock(0)) {
        aErro = QString::fromUtf8("Outro terminal deste micro está instalando a atualização agora.");
        TLog::Aviso(kModulo, QStringLiteral("aplicar"), aErro);
        return false;
    }
    QFile::remove(QDir(PastaTrabalho()).filePath(QStringLiteral("aplicada.ok")));
    const QString pronta = QDir(PastaPronta()).absolutePath();
    QStringList arquivos;
    QDirIterator it(pronta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) arquivos << it.next();
    std::sort(arquivos.begin(), arquivos.end());
    QStringList movidos, renomeados; // targets put in place; targets moved aside
    auto desfazer = [&] {
        for (int i = movidos.size() - 1; i >= 0; --i) QFile::remove(movidos[i]);
        for (int i = renomeados.size() - 1; i >= 0; --i)
            QFile::rename(renomeados[i] + QStringLiteral(".old"), renomeados[i]);
        TLog::Aviso(
            kModulo, QStringLiteral("aplicar desfeito"),
            QStringLiteral("%1 movido(s) e %2 renomeado(s) revertidos").arg(movidos.size()).arg(renomeados.size()));
        // What is left of the package is incomplete now: it is fetched again.
        RemoverPasta(PastaPronta());
    };
    for (const QString& origem : arquivos) {
        const QString relativo = QDir(pronta).relativeFilePath(origem);
        if (relativo.compare(QLatin1String("_pacote.ok"), Qt::CaseInsensitive) == 0) continue;
        const QString alvo = QDir(FConfig.pastaExe).filePath(relativo);
        const QString nome = QFileInfo(alvo).fileName();
        QDir().mkpath(QFileInfo(alvo).absolutePath());
        if (QFileInfo::exists(alvo)) {
            const QString velho = alvo + QStringLiteral(".old");
            if (QFileInfo::exists(velho) && !QFile::remove(velho)) {
                aErro = QString::fromUtf8("Não consegui limpar ") + nome + QStringLiteral(".old") +
                        QString::fromUtf8(". Feche o sistema em todos os terminais e tente de novo.");
                desfazer();
                return false;
            }
            if (!QFile::rename(alvo, velho)) {
                aErro = QString::fromUtf8("Não consegui liberar ") + nome +
                        QString::fromUtf8(". Verifique se ele está aberto em outro programa.");
                desfazer();
                return false;
            }
            renomeados << alvo;
        }
        if (!QFile::rename(origem, alvo)) {
            aErro = QStringLiteral("Falhou ao instalar ") + nome + QStringLiteral(": ") +
                    QStringLiteral("não consegui mover o arquivo");
            desfazer();
            return false;
        }
        movidos << alvo;
    }
    RemoverPasta(PastaPronta());
    // The ".old" copies go at the next start only once this success is recorded.
    QFile ok(QDir(PastaTrabalho()).filePath(QStringLiteral("aplicada.ok")));
    if (ok.open(QIODevice::WriteOnly)) ok.write(versao.toUtf8());
    ok.close();
    TLog::Passo(kModulo, QStringLiteral("aplicar ") + versao,
                QStringLiteral("%1 arquivo(s) trocado(s)").arg(movidos.size()));
    DefinirEstado(TEstadoAtualizacao::eaOciosa);
    return true;
}

bool TAtualizador::Reiniciar()
{
    try {
        TLog::Info(kModulo, QStringLiteral("reiniciar"), FConfig.executavel);
        if (FConfig.reiniciar(FConfig.executavel, {QStringLiteral("--aguardar-instancia")})) return true;
        TLog::Erro(kModulo, QStringLiteral("reiniciar"), QStringLiteral("o programa nao iniciou"));
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("reiniciar"), QString::fromUtf8(e.what()));
    }
    return false;
}

void TAtualizador::LimparRestos()
{
    try {
        QDir().mkpath(PastaEntrada());
        const QString registro = QDir(PastaTrabalho()).filePath(QStringLiteral("aplicada.ok"));
        if (QFileInfo::exists(registro)) {
            QDirIterator it(FConfig.pastaExe, {QStringLiteral("*.old")}, QDir::Files, QDirIterator::Subdirectories);
            bool todos = true;
            while (it.hasNext()) {
                const QString f = it.next();
                if (f.startsWith(PastaTrabalho())) continue;
                if (QFile::remove(f))
                    TLog::Info(kModulo, QStringLiteral("faxina"),
                               QStringLiteral("removido ") + QFileInfo(f).fileName());
                else
                    todos = false;
            }
            if (todos) QFile::remove(registro);
        }
        QFile::remove(QDir(PastaTrabalho()).filePath(QStringLiteral("baixando.part")));
        for (const QString& f : QDir(FConfig.pastaExe).entryList({QStringLiteral("*.exe(a)")}, QDir::Files))
            if (QFile::remove(QDir(FConfig.pastaExe).filePath(f)))
                TLog::Info(kModulo, QStringLiteral("faxina"), QStringLiteral("removido legado ") + f);
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("faxina"), QString::fromUtf8(e.what()));
    }
}

void TAtualizador::RegistrarVersaoDoTerminal()
{
    std::function<void(const QString&)> f;
    {
        QMutexLocker l(&travaGanchos());
        f = ganchoVersao();
    }
    if (!f) return;
    try {
        const QString texto = (QFileInfo(FConfig.executavel).fileName() + QLatin1Char(' ') +
                               TVersao::DoArquivo(FConfig.executavel).Completa())
                                  .left(40);
        f(texto);
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("registrar versao"), QString::fromUtf8(e.what()));
    }
}

namespace {
std::unique_ptr<TAtualizador>& instancia()
{
    static std::unique_ptr<TAtualizador> a;
    return a;
}
} // namespace

TAtualizador& Atualizador()
{
    if (!instancia()) instancia() = std::make_unique<TAtualizador>(TAtualizador::ConfigPadrao());
    return *instancia();
}

void EncerrarAtualizador()
{
    instancia().reset();
}
