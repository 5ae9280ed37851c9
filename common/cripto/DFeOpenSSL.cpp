/*
 * Carries out certificate loading, digests, signing and signature checks with OpenSSL. PFX bytes
 * come from the facade, LerPFXInfo keeps the certificate and key, and LerDadosCertificado fills
 * the readable data that the base class getters serve. Calcular and the two validation methods
 * share the digests cached by CarregarDigest; signing also reuses contexts bound to the current
 * key, so a key change must go through TrocarChave. ValidarHashCertificado uses a separate cached
 * certificate and leaves the loaded one alone.
 */
#include "common/cripto/DFeOpenSSL.h"

#include "common/base/Falhas.h"
#include "common/base/FiscException.h"

#include <QIODevice>
#include <QVersionNumber>

using namespace fisc;

namespace {
const QString kCRLF = QStringLiteral("\r\n");
}

TDFeOpenSSL::TDFeOpenSSL(TDFeSSLCryptFachada* ADFeSSL) : TDFeSSLCryptClass(ADFeSSL)
{
    Clear();
}

TDFeOpenSSL::~TDFeOpenSSL()
{
    // An exception leaving a destructor would end the program, so a failed unload is passed to
    // IgnorarFalha instead.
    try {
        DescarregarCertificado();
    } catch (...) {
        IgnorarFalha(QStringLiteral("Fiscal"), QStringLiteral("descarregar o certificado"));
    }
}

// Resets the readable data and the cached version, but not the key or certificate; those are
// released by DescarregarCertificado, which reaches this method through the base class.
void TDFeOpenSSL::Clear()
{
    TDFeSSLCryptClass::Clear();
    FVersion.clear();
    FOldVersion = false;
}

QString TDFeOpenSSL::Versao()
{
    if (!openssl::inicializar()) return QStringLiteral("Erro ao carregar bibliotecas do OpenSSL");
    return OpenSSLVersion();
}

QString TDFeOpenSSL::OpenSSLVersion()
{
    OpenSSLOldVersion();
    return openssl::versaoTexto();
}

bool TDFeOpenSSL::OpenSSLOldVersion()
{
    // An empty FVersion means not read yet, so FOldVersion is meaningful only after this block.
    if (FVersion.isEmpty()) {
        FVersion = openssl::versaoNumeros();
        // The comparison is by number, not by text: 1.0.2 counts as old, while 1.1.0 and 3.0.2 do
        // not.
        FOldVersion = QVersionNumber::fromString(FVersion) < QVersionNumber(1, 1, 0);
    }
    return FOldVersion;
}

QString TDFeOpenSSL::NomeDigest(TSSLDgst Digest)
{
    switch (Digest) {
    case dgstMD2:
        return QStringLiteral("md2");
    case dgstMD4:
        return QStringLiteral("md4");
    case dgstMD5:
        return QStringLiteral("md5");
    case dgstRMD160:
        return QStringLiteral("rmd160");
    case dgstSHA:
        return QStringLiteral("sha");
    case dgstSHA1:
        return QStringLiteral("sha1");
    case dgstSHA256:
        return QStringLiteral("sha256");
    case dgstSHA512:
        return QStringLiteral("sha512");
    }
    return {};
}

void TDFeOpenSSL::TrocarChave(openssl::PKeyPtr chave)
{
    // A context left here would make Calcular go on signing with the former key, because it uses a
    // prepared context without looking at FPrivKey again.
    for (auto& ctx : FAssinaturaPreparada) ctx.reset();
    FPrivKey = std::move(chave);
}

bool TDFeOpenSSL::LerPFXInfo(const QByteArray& pfxData)
{
    // The old key goes before the read, so a wrong password leaves no key to sign with.
    TrocarChave(nullptr);
    openssl::ConteudoPfx c;
    if (openssl::lerPfx(pfxData, FpDFeSSL->Senha(), c) != openssl::ResultadoPfx::Ok) return false;
    FCert = std::move(c.certificado);
    TrocarChave(std::move(c.chave));
    GetCertInfo(FCert.get());
    return true;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX()
{
    if (!openssl::inicializar()) throw EFiscDFeException(QStringLiteral("Erro ao carregar bibliotecas do OpenSSL"));
    // Starts with an empty error queue, so that the text added to the exception belongs to this
    // load.
    openssl::limparErros();
    if (!LerPFXInfo(FpDFeSSL->DadosPFX()))
        throw EFiscDFeException(QStringLiteral("Erro ao ler informações do Certificado.") + kCRLF +
                                QStringLiteral("Provavelmente a senha está errada") + kCRLF + openssl::ultimoErro());
}

void TDFeOpenSSL::GetCertInfo(X509* cert)
{
    LerDadosCertificado(cert, *FpDadosCertificado);
}

void TDFeOpenSSL::LerDadosCertificado(X509* cert, TDadosCertificado& d)
{
    const openssl::InfoCertificado i = openssl::lerInfo(cert);
    // The order matters: SetSubjectName derives the CNPJ from the subject and would overwrite one
    // set earlier. The value from the extensions is used only when the subject gave none.
    d.Clear();
    d.SetNumeroSerie(i.numeroSerie);
    d.SetThumbPrint(i.thumbPrint);
    d.SetSubjectName(i.subjectName);
    if (d.CNPJ().isEmpty()) d.SetCNPJ(i.taxIdExtensoes);
    d.SetDataVenc(i.fimValidade);
    d.SetDataInicioValidade(i.inicioValidade);
    d.SetIssuerName(i.issuerName);
    d.SetDERBase64(i.derBase64);
    d.SetTipo(tpcA1);
}

void TDFeOpenSSL::DescarregarCertificado()
{
    TrocarChave(nullptr);
    FCert.reset();
    TDFeSSLCryptClass::DescarregarCertificado();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const QString& DadosX509Base64)
{
    // Afterwards there is a certificate but no private key: enough to check signatures, not to
    // make them.
    DescarregarCertificado();
    const QByteArray der = QByteArray::fromBase64(DadosX509Base64.toLatin1());
    openssl::X509Ptr c = openssl::lerCertificadoDer(der);
    if (!c) {
        openssl::limparErros();
        return false;
    }
    FCert = std::move(c);
    GetCertInfo(FCert.get());
    return true;
}

bool TDFeOpenSSL::ValidarHashCertificado(QIODevice& AStream, TSSLDgst Digest, const QByteArray& Hash,
                                         const QString& DadosX509Base64, bool& CertificadoOk,
                                         TDadosCertificado* Signatario)
{
    // Lets the caller tell two failures apart: false here means the certificate could not be read,
    // while true with a false result means the signature did not match.
    CertificadoOk = false;
    if (!openssl::inicializar()) throw EFiscDFeException(QStringLiteral("Erro ao carregar bibliotecas do OpenSSL"));
    // Signatures come again and again from the same signer (the shop's own, the authority's): the
    // certificate read last is kept, by its exact bytes.
    const QByteArray der = QByteArray::fromBase64(DadosX509Base64.toLatin1());
    // The null test is needed besides the byte comparison, since empty input equals the empty
    // FVerificadoDer of a cache with nothing in it.
    if (!FVerificado || der != FVerificadoDer) {
        FVerificado.reset();
        FVerificadoDer.clear();
        openssl::X509Ptr lido = openssl::lerCertificadoDer(der);
        if (!lido) {
            openssl::limparErros();
            return false;
        }
        FVerificado = std::move(lido);
        FVerificadoDer = der;
    }
    X509* cert = FVerificado.get();
    CertificadoOk = true;
    // Filled before the check, so the signer is known even when the signature fails.
    if (Signatario) LerDadosCertificado(cert, *Signatario);
    const EVP_MD* md = CarregarDigest(Digest);
    const bool ok = openssl::verificarAssinatura(AStream, md, X509_get0_pubkey(cert), Hash);
    openssl::limparErros();
    return ok;
}

const EVP_MD* TDFeOpenSSL::CarregarDigest(TSSLDgst Digest)
{
    openssl::limparErros();
    // The cache arrays are indexed by the digest's value, so the range is tested before any
    // access.
    const bool guardavel = Digest >= 0 && size_t(Digest) < FDigests.size();
    if (guardavel && FDigests[size_t(Digest)]) return FDigests[size_t(Digest)].get();
    const QString nome = NomeDigest(Digest);
    openssl::MdPtr md = openssl::buscarDigest(nome);
    if (!md)
        throw EFiscDFeException(QStringLiteral("Erro ao carregar Digest: ") + nome + kCRLF + openssl::ultimoErro());
    if (!guardavel) throw EFiscDFeException(QStringLiteral("Erro ao carregar Digest: ") + nome);
    FDigests[size_t(Digest)] = std::move(md);
    return FDigests[size_t(Digest)].get();
}

template <typename Fonte>
QByteArray TDFeOpenSSL::Calcular(Fonte& dados, TSSLDgst Digest, bool Assina)
{
    // Must come before the context is chosen, because a slot is picked only when a key exists.
    if (Assina && !FPrivKey) CarregarCertificado();
    // A signature copies the context prepared for the key and digest (made on the first one).
    openssl::MdCtxPtr* preparada = Assina && FPrivKey && Digest >= 0 && size_t(Digest) < FAssinaturaPreparada.size()
                                       ? &FAssinaturaPreparada[size_t(Digest)]
                                       : nullptr;
    QByteArray r;
    if (preparada && *preparada) {
        // A prepared context already carries the digest and key, so neither is looked up again.
        r = openssl::assinar(dados, preparada->get());
    } else {
        const EVP_MD* md = CarregarDigest(Digest);
        // Loading may still leave no key. Going on would pass a null key to calcular, which is how
        // a plain digest is requested, and an unsigned hash would be returned as a signature.
        if (Assina && !FPrivKey) throw EFiscDFeException(QStringLiteral("Chave Privada do Certificado não carregada"));
        if (preparada) {
            *preparada = openssl::prepararAssinatura(md, FPrivKey.get());
            r = openssl::assinar(dados, preparada->get());
        } else {
            r = openssl::calcular(dados, md, Assina ? FPrivKey.get() : nullptr);
        }
    }
    if (r.isEmpty())
        throw EFiscDFeException(QStringLiteral("Erro ao calcular Hash ") + NomeDigest(Digest) + kCRLF +
                                openssl::ultimoErro());
    return r;
}

QByteArray TDFeOpenSSL::CalcHash(QIODevice& AStream, TSSLDgst Digest, bool Assina)
{
    return Calcular<QIODevice>(AStream, Digest, Assina);
}

QByteArray TDFeOpenSSL::CalcHashBytes(const QByteArray& Dados, TSSLDgst Digest, bool Assina)
{
    // Hands the bytes over directly, without the copy and buffer that the base class version
    // needs.
    return Calcular<const QByteArray>(Dados, Digest, Assina);
}

bool TDFeOpenSSL::ValidarHash(QIODevice& AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    // Only the certificate is required, so one loaded by CarregarCertificadoPublico will do.
    if (Assinado && !FCert) CarregarCertificado();
    const EVP_MD* md = CarregarDigest(Digest);
    if (Assinado) {
        EVP_PKEY* pub = FCert ? X509_get0_pubkey(FCert.get()) : nullptr;
        const bool ok = openssl::verificarAssinatura(AStream, md, pub, Hash);
        openssl::limparErros();
        return ok;
    }
    const QByteArray calculado = openssl::calcular(AStream, md);
    // An empty result means the calculation failed; without this test it would match an empty
    // Hash.
    return !calculado.isEmpty() && calculado == Hash;
}
