/*
 * Encrypts texts with AES-256-GCM under a key kept in a file, and still reads older values stored
 * by character substitution. Crypt is the way in for both: a prefix on the stored value tells
 * which of the two forms it has. The key and the substitution alphabets live in the folder that
 * TCofre resolves. The alphabets are loaded on first use and cached, so changing the folder has to
 * drop them.
 */
#include "common/Crypt.h"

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

// Loading the alphabets takes this lock while the other one is already held, so the order is
// gTrava first, then gTravaPasta. QMutex is not recursive: a single lock for both would block on
// itself.
QMutex gTravaPasta;
QMutex gTrava;   // alphabets
QString gPasta;                 // empty: default

// Loaded but not valid is a state of its own: the file was tried and found unusable, and is not
// read again on each call.
struct Alfabetos {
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

// A repeated character would give two positions for one letter, and the substitution could no
// longer be undone.
bool AlfabetoValido(const QString& a)
{
    if (a.size() != TCrypt::TamanhoAlfabetoLegado)
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.indexOf(a[i], i + 1) >= 0)
            return false;
    return true;
}

// The caller holds gTrava. The two alphabets are accepted or dropped together, since one alone
// cannot translate.
void DefinirAlfabetosSemTrava(const QString& claro, const QString& guardado)
{
    gAlfabetos.carregado = true;
    gAlfabetos.validos = AlfabetoValido(claro) && AlfabetoValido(guardado);
    gAlfabetos.claro = gAlfabetos.validos ? claro : QString();
    gAlfabetos.guardado = gAlfabetos.validos ? guardado : QString();
}

// The caller holds gTrava. The first line of the file is the plain alphabet and the second the
// stored one; a missing line reads as empty and makes the pair invalid.
void CarregarAlfabetos()
{
    if (gAlfabetos.carregado)
        return;
    const auto conteudo = TCofre::Ler(TCofre::ArquivoAlfabetosLegados());
    if (!conteudo) {
        DefinirAlfabetosSemTrava({}, {});
        return;
    }
    const QStringList linhas = QString::fromUtf8(*conteudo).split(QLatin1Char('\n'));
    auto linha = [&](int i) {
        QString l = i < linhas.size() ? linhas[i] : QString();
        // Only the carriage return goes: trimming could remove a space that belongs to the
        // alphabet and spoil its length.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        return l;
    };
    DefinirAlfabetosSemTrava(linha(0), linha(1));
}

// Swaps each character for the one at the same position in the other alphabet and keeps those not
// found. From "ABC" to "XYZ", "CAB-1" becomes "ZXY-1". Both alphabets must have the same length,
// which the validation ensures.
QString Substituir(const QString& texto, const QString& de, const QString& para)
{
    QString r = texto;
    for (int i = 0; i < r.size(); ++i) {
        const int p = de.indexOf(r[i]);
        if (p >= 0)
            r[i] = para[p];
    }
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
QString TCofre::Pasta()
{
    // A folder set by the program wins over the FISC_COFRE variable, which wins over the user's
    // configuration folder.
    QMutexLocker l(&gTravaPasta);
    if (!gPasta.isEmpty())
        return gPasta;
    const QByteArray env = qgetenv("FISC_COFRE");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Fisc");
}

void TCofre::DefinirPasta(const QString& pasta)
{
    {
        // The lock is released before the alphabets are reset: holding it while taking gTrava
        // would reverse the lock order and could deadlock.
        QMutexLocker l(&gTravaPasta);
        gPasta = pasta;
    }
    TCrypt::RecarregarAlfabetosLegados();
}

QString TCofre::ArquivoChaveCrypt() { return Pasta() + QStringLiteral("/crypt.key"); }
QString TCofre::ArquivoAlfabetosLegados() { return Pasta() + QStringLiteral("/crypt_legado.txt"); }
QString TCofre::ArquivoChaveSeloZap() { return Pasta() + QStringLiteral("/selo_zap.key"); }

std::optional<QByteArray> TCofre::Ler(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (f.size() > 64 * 1024)
        return std::nullopt;
    return f.readAll();
}

bool TCofre::Gravar(const QString& arquivo, const QByteArray& conteudo)
{
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier file whole.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Access is narrowed to the owner before the content is written, not after.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(conteudo) != conteudo.size())
        return false;
    if (!f.commit())
        return false;
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// ---------------------------------------------------------------------------
std::optional<QByteArray> TCrypt::Chave(bool criarSeFaltar)
{
    const QString arquivo = TCofre::ArquivoChaveCrypt();
    if (auto c = TCofre::Ler(arquivo)) {
        // The file holds 64 hexadecimal digits and a line break, which trimmed removes, and they
        // decode to the 32 bytes required.
        const QByteArray bruta = QByteArray::fromHex(c->trimmed());
        if (bruta.size() == kChave)
            return bruta;
        return std::nullopt;   // a damaged key file is never replaced silently
    }
    // Decryption asks without creation, since a new key could not open values written under
    // another.
    if (!criarSeFaltar)
        return std::nullopt;
    QByteArray nova(kChave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nova.data()), kChave) != 1)
        return std::nullopt;
    if (!TCofre::Gravar(arquivo, nova.toHex() + '\n'))
        return std::nullopt;
    return nova;
}

QByteArray TCrypt::CifrarGcm(const QByteArray& chave, const QByteArray& claro)
{
    if (chave.size() != kChave)
        throw ECrypt("chave de criptografia invalida");
    // A fresh nonce for each call is essential: repeating one under the same key breaks GCM. It
    // also makes equal texts encrypt differently.
    QByteArray nonce(kNonce, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonce) != 1)
        throw ECrypt("gerador aleatorio indisponivel");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        throw ECrypt("sem memoria para a cifra");
    QByteArray saida(claro.size() + 16, '\0');
    int n = 0;
    int total = 0;
    // The nonce length has to be set after the cipher is chosen and before the nonce is given. The
    // first failure skips the remaining calls, yet the context is still freed before the exception
    // is thrown.
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1
              && EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                                    reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
              && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(saida.data()), &n,
                                   reinterpret_cast<const unsigned char*>(claro.constData()), int(claro.size())) == 1;
    total = n;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(saida.data()) + total, &n) == 1;
    total += n;
    QByteArray tag(kTag, '\0');
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw ECrypt("falha ao cifrar");
    saida.truncate(total);
    // The package is nonce, ciphertext and tag. A 5-byte text gives 12 + 5 + 16 = 33 bytes, which
    // Crypt turns into 44 Base64 characters after the 5 of the prefix.
    return nonce + saida + tag;
}

std::optional<QByteArray> TCrypt::DecifrarGcm(const QByteArray& chave, const QByteArray& pacote)
{
    // 28 bytes is the package of an empty text; anything shorter would give the ciphertext a
    // negative length.
    if (chave.size() != kChave || pacote.size() < kNonce + kTag)
        return std::nullopt;
    const QByteArray nonce = pacote.left(kNonce);
    const QByteArray tag = pacote.right(kTag);
    const QByteArray cifra = pacote.mid(kNonce, pacote.size() - kNonce - kTag);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return std::nullopt;
    QByteArray saida(cifra.size() + 16, '\0');
    int n = 0;
    int total = 0;
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1
              && EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                                    reinterpret_cast<const unsigned char*>(nonce.constData())) == 1
              && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(saida.data()), &n,
                                   reinterpret_cast<const unsigned char*>(cifra.constData()), int(cifra.size())) == 1;
    total = n;
    QByteArray tagCopia = tag;
    // The tag must be set before the final call, which checks it. Text already decrypted is
    // returned only if that check passes, so a wrong key or altered package yields nothing.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTag, tagCopia.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(saida.data()) + total, &n) == 1;
    total += n;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    saida.truncate(total);
    return saida;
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

// Also discards alphabets set by hand; the next legacy call reads the file again.
void TCrypt::RecarregarAlfabetosLegados()
{
    QMutexLocker l(&gTrava);
    gAlfabetos = Alfabetos{};
}

// Without valid alphabets the result is empty, whereas DecifrarLegado gives its input back.
QString TCrypt::CifrarLegado(const QString& claro)
{
    QMutexLocker l(&gTrava);
    CarregarAlfabetos();
    if (!gAlfabetos.validos)
        return QString();
    return Substituir(claro, gAlfabetos.claro, gAlfabetos.guardado);
}

QString TCrypt::DecifrarLegado(const QString& guardado)
{
    QMutexLocker l(&gTrava);
    CarregarAlfabetos();
    if (!gAlfabetos.validos)
        return guardado;   // cannot be read: handed back as stored
    return Substituir(guardado, gAlfabetos.guardado, gAlfabetos.claro);
}

// For callers that must not mistake an unreadable stored value for plain text: without alphabets
// it gives empty.
QString TCrypt::DecifrarLegadoOuVazio(const QString& guardado)
{
    QMutexLocker l(&gTrava);
    CarregarAlfabetos();
    if (!gAlfabetos.validos || guardado.isEmpty())
        return QString();
    return Substituir(guardado, gAlfabetos.guardado, gAlfabetos.claro);
}

// The action ignores case and outer spaces: "C" encrypts, "D" decrypts, and anything else returns
// the text untouched. Encrypting without a usable key throws, while a failed decryption of the new
// form returns an empty text.
QString TCrypt::Crypt(const QString& Action, const QString& Src)
{
    const QString acao = Action.trimmed().toUpper();
    if (acao == QLatin1String("C")) {
        if (Src.isEmpty())
            return QString();
        // The first encryption creates the key file if there is none.
        const auto chave = Chave(true);
        if (!chave)
            throw ECrypt(QStringLiteral("Chave de criptografia indisponivel em %1").arg(TCofre::ArquivoChaveCrypt()).toStdString());
        return kPrefixo + QString::fromLatin1(CifrarGcm(*chave, Src.toUtf8()).toBase64());
    }
    if (acao == QLatin1String("D")) {
        if (Src.isEmpty())
            return QString();
        if (!EhFormaNova(Src))
            return DecifrarLegado(Src);
        const auto chave = Chave(false);
        if (!chave)
            return QString();
        // Invalid Base64 yields an empty package, which DecifrarGcm rejects by its size.
        const QByteArray pacote = QByteArray::fromBase64(Src.mid(kPrefixo.size()).toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
        const auto claro = DecifrarGcm(*chave, pacote);
        return claro ? QString::fromUtf8(*claro) : QString();
    }
    return Src;
}
