/*
 * Turns stored credentials into a protected text and back, and keeps the key and the older
 * alphabets as small files in one secrets folder. TCrypt::Crypt chooses the route: encrypting goes
 * through Chave and CifrarGcm and adds the prefix, while decrypting looks at that prefix to choose
 * between DecifrarGcm and the older substitution. The alphabets are process-wide state, loaded on
 * first use under gTrava; the folder override has its own lock, gTravaPasta. Loading the alphabets
 * asks for the folder while gTrava is held, so gTrava must come before gTravaPasta wherever both
 * are needed.
 */
#include "common/cripto/Crypt.h"

#include "common/cripto/FiscSegredo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

QMutex gTravaPasta;
QMutex gTrava;  // alphabets
QString gPasta; // empty: default

// carregado with validos false is a settled state: loading was tried and no usable pair was found,
// so the file is not read again on each call.
struct Alfabetos
{
    bool carregado = false;
    bool validos = false;
    QString claro;
    QString guardado;
};
Alfabetos gAlfabetos;

const QString kPrefixo = QStringLiteral("GCM1:");
constexpr int kNonce = 12;
constexpr int kTag = 16;
constexpr int kChave = 32;

// A repeated character would make the substitution ambiguous to reverse, so one duplicate rejects
// the whole alphabet.
bool AlfabetoValido(const QString& a)
{
    if (a.size() != TCrypt::TamanhoAlfabetoLegado) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.indexOf(a[i], i + 1) >= 0) return false;
    return true;
}

// The caller must hold gTrava. If either alphabet is bad both are dropped, so Substituir never
// sees a mismatched pair.
void DefinirAlfabetosSemTrava(const QString& claro, const QString& guardado)
{
    gAlfabetos.carregado = true;
    gAlfabetos.validos = AlfabetoValido(claro) && AlfabetoValido(guardado);
    gAlfabetos.claro = gAlfabetos.validos ? claro : QString();
    gAlfabetos.guardado = gAlfabetos.validos ? guardado : QString();
}

void CarregarAlfabetos()
{
    if (gAlfabetos.carregado) return;
    const auto conteudo = TCofre::Ler(TCofre::ArquivoAlfabetosLegados());
    if (!conteudo) {
        DefinirAlfabetosSemTrava({}, {});
        return;
    }
    const QStringList linhas = QString::fromUtf8(*conteudo).split(QLatin1Char('\n'));
    auto linha = [&](int i) {
        QString l = i < linhas.size() ? linhas[i] : QString();
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        return l;
    };
    DefinirAlfabetosSemTrava(linha(0), linha(1));
}

// Each position is replaced at most once, so swaps work: with de "AB" and para "BA", "AB" becomes
// "BA". Characters outside de stay as they are. para must be at least as long as de.
QString Substituir(const QString& texto, const QString& de, const QString& para)
{
    QString r = texto;
    for (int i = 0; i < r.size(); ++i) {
        const int p = de.indexOf(r[i]);
        if (p >= 0) r[i] = para[p];
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
QString TCofre::Pasta()
{
    QMutexLocker l(&gTravaPasta);
    if (!gPasta.isEmpty()) return gPasta;
    const QByteArray env = qgetenv("FISC_COFRE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Fisc");
}

void TCofre::DefinirPasta(const QString& pasta)
{
    {
        // This lock ends before the alphabets are reset. Taking gTrava while holding it would
        // reverse the order used by CarregarAlfabetos and could deadlock.
        QMutexLocker l(&gTravaPasta);
        gPasta = pasta;
    }
    TCrypt::RecarregarAlfabetosLegados();
}

QString TCofre::ArquivoChaveCrypt()
{
    return Pasta() + QStringLiteral("/crypt.key");
}
QString TCofre::ArquivoAlfabetosLegados()
{
    return Pasta() + QStringLiteral("/crypt_legado.txt");
}
QString TCofre::ArquivoChaveSeloZap()
{
    return Pasta() + QStringLiteral("/selo_zap.key");
}

std::optional<QByteArray> TCofre::Ler(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Exactly 65536 bytes is still accepted; one more is refused.
    if (f.size() > 64 * 1024) return std::nullopt;
    return f.readAll();
}

bool TCofre::Gravar(const QString& arquivo, const QByteArray& conteudo)
{
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath())) return false;
    // QSaveFile replaces the target only on commit, so an early return leaves the previous file
    // whole.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(conteudo) != conteudo.size()) return false;
    if (!f.commit()) return false;
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// ---------------------------------------------------------------------------
std::optional<QByteArray> TCrypt::Chave(bool criarSeFaltar)
{
    const QString arquivo = TCofre::ArquivoChaveCrypt();
    if (auto c = TCofre::Ler(arquivo)) {
        // 32 bytes are 64 hexadecimal digits; trimmed drops the newline that the creation below
        // appends.
        const QByteArray bruta = QByteArray::fromHex(c->trimmed());
        if (bruta.size() == kChave) return bruta;
        return std::nullopt; // a damaged key file is never replaced silently
    }
    if (!criarSeFaltar) return std::nullopt;
    QByteArray nova(kChave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nova.data()), kChave) != 1) return std::nullopt;
    // The new key is handed out only once it is on disk; otherwise values could be encrypted with
    // a key that nobody can load again.
    if (!TCofre::Gravar(arquivo, nova.toHex() + '\n')) return std::nullopt;
    return nova;
}

// The packet is nonce(12) | cipher text | tag(16), AES-256-GCM: the engine's secret custody.
QByteArray TCrypt::CifrarGcm(const QByteArray& chave, const QByteArray& claro)
{
    if (chave.size() != kChave) throw ECrypt("chave de criptografia invalida");
    try {
        return FiscSegredo::CifrarComChave(claro, chave);
    } catch (const std::exception&) {
        throw ECrypt("falha ao cifrar");
    }
}

std::optional<QByteArray> TCrypt::DecifrarGcm(const QByteArray& chave, const QByteArray& pacote)
{
    QByteArray claro;
    if (chave.size() != kChave || !FiscSegredo::DecifrarComChave(pacote, chave, claro)) return std::nullopt;
    return claro;
}

bool TCrypt::EhFormaNova(const QString& valor)
{
    return valor.startsWith(kPrefixo);
}

void TCrypt::DefinirAlfabetosLegados(const QString& claro, const QString& guardado)
{
    QMutexLocker l(&gTrava);
    DefinirAlfabetosSemTrava(claro, guardado);
}

void TCrypt::RecarregarAlfabetosLegados()
{
    QMutexLocker l(&gTrava);
    // Clearing carregado makes the next older-form call read the file again, also after alphabets
    // set by hand.
    gAlfabetos = Alfabetos{};
}

QString TCrypt::CifrarLegado(const QString& claro)
{
    QMutexLocker l(&gTrava);
    CarregarAlfabetos();
    if (!gAlfabetos.validos) return QString();
    return Substituir(claro, gAlfabetos.claro, gAlfabetos.guardado);
}

QString TCrypt::DecifrarLegado(const QString& guardado)
{
    QMutexLocker l(&gTrava);
    CarregarAlfabetos();
    if (!gAlfabetos.validos) return guardado; // cannot be read: handed back as stored
    return Substituir(guardado, gAlfabetos.guardado, gAlfabetos.claro);
}

QString TCrypt::DecifrarLegadoOuVazio(const QString& guardado)
{
    QMutexLocker l(&gTrava);
    CarregarAlfabetos();
    if (!gAlfabetos.validos || guardado.isEmpty()) return QString();
    return Substituir(guardado, gAlfabetos.guardado, gAlfabetos.claro);
}

QString TCrypt::Crypt(const QString& Action, const QString& Src)
{
    const QString acao = Action.trimmed().toUpper();
    if (acao == QLatin1String("C")) {
        if (Src.isEmpty()) return QString();
        // An empty value has already returned, so it never causes a key file to be created.
        const auto chave = Chave(true);
        if (!chave)
            throw ECrypt(QStringLiteral("Chave de criptografia indisponivel em %1")
                             .arg(TCofre::ArquivoChaveCrypt())
                             .toStdString());
        // Ten UTF-8 bytes give a packet of 12 + 10 + 16 = 38 bytes, 52 characters in Base64 and 57
        // with the prefix.
        return kPrefixo + QString::fromLatin1(CifrarGcm(*chave, Src.toUtf8()).toBase64());
    }
    if (acao == QLatin1String("D")) {
        if (Src.isEmpty()) return QString();
        if (!EhFormaNova(Src)) return DecifrarLegado(Src);
        // Reading never creates a key, since a fresh random one could not open an existing value.
        const auto chave = Chave(false);
        if (!chave) return QString();
        const QByteArray pacote =
            QByteArray::fromBase64(Src.mid(kPrefixo.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const auto claro = DecifrarGcm(*chave, pacote);
        return claro ? QString::fromUtf8(*claro) : QString();
    }
    // Any action other than C or D, after trimming and ignoring case, gives the text back
    // unchanged.
    return Src;
}
