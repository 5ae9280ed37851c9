/*
 * Turns passwords into salted PBKDF2 text and checks typed passwords against it. ProtegeSenha
 * writes iteration count, salt and hash into one string, and VerificaSenha repeats the derivation
 * with the values found there, so changing kIteracoes does not invalidate stored passwords. Text
 * without the prefix is treated as the older reversible form.
 */
#include "common/dados/CifraCredenciais.h"
#include "common/dados/Dados.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

// Stored form: "PBKDF2-SHA256$<iterations>$<salt base64>$<hash base64>".
namespace {
constexpr int kIteracoes = 120000;
constexpr int kTamSal = 16;
constexpr int kTamHash = 32;
const QLatin1String kPrefixo("PBKDF2-SHA256$");

QByteArray derivar(const QString& clara, const QByteArray& sal, int iteracoes)
{
    const QByteArray senha = clara.toUtf8();
    QByteArray out(kTamHash, Qt::Uninitialized);
    // OpenSSL returns 1 on success; otherwise the empty result tells VerificaSenha to refuse.
    if (PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                          int(sal.size()), iteracoes, EVP_sha256(), kTamHash,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}
} // namespace

QString TDados::ProtegeSenha(const QString& clara)
{
    QByteArray sal(kTamSal, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kTamSal);
    const QByteArray hash = derivar(clara, sal, kIteracoes);
    return kPrefixo + QString::number(kIteracoes) + QLatin1Char('$') + QString::fromLatin1(sal.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool TDados::SenhaProtegida(const QString& armazenada)
{
    return armazenada.startsWith(kPrefixo);
}

bool TDados::VerificaSenha(const QString& digitada, const QString& armazenada)
{
    if (SenhaProtegida(armazenada)) {
        // The prefix ends in '$', so three parts remain, as in "120000$salt$hash". Base64 contains
        // no '$'.
        const QStringList partes = armazenada.mid(kPrefixo.size()).split(QLatin1Char('$'));
        if (partes.size() != 3) return false;
        bool ok = false;
        const int iter = partes[0].toInt(&ok);
        // The upper limit keeps a damaged count from making the derivation run extremely long.
        if (!ok || iter < 1 || iter > 10000000) return false;
        const QByteArray sal = QByteArray::fromBase64(partes[1].toLatin1());
        const QByteArray esperado = QByteArray::fromBase64(partes[2].toLatin1());
        const QByteArray calc = derivar(digitada, sal, iter);
        // Equal sizes are required first because CRYPTO_memcmp reads the same number of bytes from
        // both sides.
        return esperado.size() == calc.size() && !calc.isEmpty() &&
               CRYPTO_memcmp(esperado.constData(), calc.constData(), size_t(calc.size())) == 0;
    }
    // Older reversible form: read it back and compare.
    if (armazenada.isEmpty()) return false;
    const QString clara = TCifraCredenciais::Atual().DecifrarSenhaLegada(armazenada);
    return !clara.isEmpty() && clara == digitada;
}
