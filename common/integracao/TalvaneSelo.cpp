/*
 * Computes and checks the seal of a message from a key, the build identity and four text fields.
 * SelarMensagemZap fetches the key with Chave and passes it to Calcular, which adds this build's
 * identity and leaves the HMAC to Selo; Verificar repeats Calcular and compares. The only shared
 * state is the key set in memory, guarded by a mutex.
 */
#include "common/integracao/TalvaneSelo.h"

#include "common/cripto/Crypt.h"

#include <QMutex>
#include <QMutexLocker>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {
QMutex gTrava;
QByteArray gChave;
} // namespace

void TTalvaneSelo::DefinirChave(const QByteArray& chave)
{
    QMutexLocker l(&gTrava);
    gChave = chave;
}

// A key set in memory wins over the file. The file is read on each call that finds none set, so a
// changed file takes effect without a restart.
std::optional<QByteArray> TTalvaneSelo::Chave()
{
    {
        QMutexLocker l(&gTrava);
        // A set key below the minimum gives no key at all; it does not fall back to the file. With
        // 10 bytes set, the answer is nullopt even if the file holds 64.
        if (!gChave.isEmpty())
            return gChave.size() >= TamanhoMinimoChave ? std::optional<QByteArray>(gChave) : std::nullopt;
    }
    const auto conteudo = TCofre::Ler(TCofre::ArquivoChaveSeloZap());
    if (!conteudo) return std::nullopt;
    // Trimming drops the line end an editor leaves in the file, which would otherwise change every
    // seal. A key given to DefinirChave is used untrimmed.
    const QByteArray chave = conteudo->trimmed();
    if (chave.size() < TamanhoMinimoChave) return std::nullopt;
    return chave;
}

QString TTalvaneSelo::EstadoDoModulo()
{
#ifdef FISC_TALVANE_BUILD
    const QByteArray identidade(FISC_TALVANE_BUILD);
#else
    const QByteArray identidade;
#endif
    // An identity above the limit counts as empty, not cut: 4097 bytes give the same seals as a
    // build without one.
    if (identidade.isEmpty() || identidade.size() > 4096) return {};
    return QString::fromUtf8(identidade);
}

QString TTalvaneSelo::MontarBase(const QString& aFone, const QString& aMensagem, const QString& aData,
                                 const QString& aHora)
{
    const QChar lf(10);
    return aFone.trimmed() + lf + aMensagem.trimmed() + lf + aData.trimmed() + lf + aHora.trimmed();
}

QString TTalvaneSelo::Selo(const QByteArray& chave, const QString& identidade, const QString& aFone,
                           const QString& aMensagem, const QString& aData, const QString& aHora)
{
    // Both sides must build these bytes identically: the identity goes in untrimmed, unlike the
    // four fields.
    const QByteArray dados = (identidade + QChar(10) + MontarBase(aFone, aMensagem, aData, aHora)).toUtf8();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!HMAC(EVP_sha256(), chave.constData(), int(chave.size()),
              reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()), md, &n))
        throw ESeloZap("falha ao calcular o selo da mensagem");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(n)).toHex());
}

QString TTalvaneSelo::Calcular(const QByteArray& chave, const QString& aFone, const QString& aMensagem,
                               const QString& aData, const QString& aHora)
{
    return Selo(chave, EstadoDoModulo(), aFone, aMensagem, aData, aHora);
}

bool TTalvaneSelo::Verificar(const QByteArray& chave, const QString& selo, const QString& aFone,
                             const QString& aMensagem, const QString& aData, const QString& aHora)
{
    // SHA-256 gives 32 bytes, so the expected text has 64 hex characters.
    const QByteArray esperado = Calcular(chave, aFone, aMensagem, aData, aHora).toLatin1();
    // A seal stored with upper-case hex or surrounding spaces still matches.
    const QByteArray dado = selo.trimmed().toLower().toLatin1();
    // The sizes must agree first, because CRYPTO_memcmp reads the same number of bytes from both;
    // its time does not depend on where they differ.
    return dado.size() == esperado.size() &&
           CRYPTO_memcmp(dado.constData(), esperado.constData(), size_t(dado.size())) == 0;
}

QString SelarMensagemZap(const QString& aFone, const QString& aMensagem, const QString& aData, const QString& aHora)
{
    const auto chave = TTalvaneSelo::Chave();
    if (!chave)
        throw ESeloZap(QStringLiteral("Chave do selo das mensagens do WhatsApp nao configurada (%1).")
                           .arg(TCofre::ArquivoChaveSeloZap())
                           .toStdString());
    return TTalvaneSelo::Calcular(*chave, aFone, aMensagem, aData, aHora);
}
