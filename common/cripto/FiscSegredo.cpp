/*
 * Enciphers and deciphers byte strings with AES-256-GCM at two levels. CifrarComChave and
 * DecifrarComChave work on a raw 32-byte key; CifrarTexto and DecifrarTexto wrap them, deriving
 * that key from a passphrase and from a salt carried in the text itself. Both directions must
 * agree on the field order and on the constants below. Enciphering raises on failure, while
 * deciphering answers false with an empty output; a failed key derivation raises in either
 * direction.
 */
#include "common/cripto/FiscSegredo.h"

#include "common/base/FiscException.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace FiscSegredo {

namespace {

constexpr int kNonce = 12;
constexpr int kTag = 16;
constexpr int kSalt = 16;
// The count is not written into the text, so changing it makes every value already stored
// undecipherable.
constexpr int kIteracoes = 60000;
const QByteArray kPrefixo = QByteArrayLiteral("AESGCM1:");

// Frees the OpenSSL context on every exit, the early returns and throws included.
struct CtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

QByteArray derivar(const QByteArray& senha, const QByteArray& sal)
{
    QByteArray chave(32, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                          int(sal.size()), kIteracoes, EVP_sha256(), int(chave.size()),
                          reinterpret_cast<unsigned char*>(chave.data())) != 1)
        throw EFiscDFeException(QStringLiteral("Falha ao derivar a chave de criptografia"));
    return chave;
}

} // namespace

QByteArray Aleatorio(int n)
{
    QByteArray r(n, '\0');
    if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(r.data()), n) != 1)
        throw EFiscDFeException(QStringLiteral("Falha no gerador de números aleatórios"));
    return r;
}

QByteArray CifrarComChave(const QByteArray& claro, const QByteArray& chave32)
{
    if (chave32.size() != 32) throw EFiscDFeException(QStringLiteral("Chave de criptografia inválida"));
    // Drawn anew for each call, because repeating a nonce under the same key breaks GCM; this is
    // what lets a caller reuse one raw key.
    const QByteArray nonce = Aleatorio(kNonce);
    Ctx ctx(EVP_CIPHER_CTX_new());
    QByteArray saida(claro.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    QByteArray tag(kTag, '\0');
    const auto* k = reinterpret_cast<const unsigned char*>(chave32.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()), &n1,
                          reinterpret_cast<const unsigned char*>(claro.constData()), int(claro.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()) + n1, &n2) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) != 1)
        throw EFiscDFeException(QStringLiteral("Falha ao cifrar"));
    // GCM gives as many bytes as it takes, so the spare block is cut off: 5 clear bytes return 12
    // + 5 + 16 = 33.
    saida.truncate(n1 + n2);
    return nonce + saida + tag;
}

bool DecifrarComChave(const QByteArray& cifrado, const QByteArray& chave32, QByteArray& claro)
{
    claro.clear();
    // An empty clear text still enciphers to 28 bytes, so a shorter input is refused before it is
    // sliced.
    if (chave32.size() != 32 || cifrado.size() < kNonce + kTag) return false;
    const QByteArray nonce = cifrado.left(kNonce);
    const QByteArray dados = cifrado.mid(kNonce, cifrado.size() - kNonce - kTag);
    QByteArray tag = cifrado.right(kTag);
    Ctx ctx(EVP_CIPHER_CTX_new());
    QByteArray saida(dados.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(chave32.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()), &n1,
                          reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()) + n1, &n2) != 1)
        return false;
    saida.truncate(n1 + n2);
    // Handed over only after EVP_DecryptFinal_ex has checked the tag, which must be set before
    // that call; until then the bytes in `saida` are unverified.
    claro = saida;
    return true;
}

QByteArray CifrarTexto(const QByteArray& claro, const QByteArray& senhaChave)
{
    const QByteArray sal = Aleatorio(kSalt);
    // For 5 clear bytes: 16 of salt + 33 = 49 bytes, 68 characters in Base64, 76 with the prefix.
    return kPrefixo + (sal + CifrarComChave(claro, derivar(senhaChave, sal))).toBase64();
}

bool EhTextoCifrado(const QByteArray& texto)
{
    return texto.startsWith(kPrefixo);
}

bool DecifrarTexto(const QByteArray& texto, const QByteArray& senhaChave, QByteArray& claro)
{
    claro.clear();
    if (!EhTextoCifrado(texto)) return false;
    const auto dec =
        QByteArray::fromBase64Encoding(texto.mid(kPrefixo.size()), QByteArray::AbortOnBase64DecodingErrors);
    // Salt, nonce and tag alone take 44 bytes; strict decoding also refuses stray characters
    // instead of skipping them.
    if (!dec || dec.decoded.size() < kSalt + kNonce + kTag) return false;
    const QByteArray sal = dec.decoded.left(kSalt);
    return DecifrarComChave(dec.decoded.mid(kSalt), derivar(senhaChave, sal), claro);
}

} // namespace FiscSegredo
