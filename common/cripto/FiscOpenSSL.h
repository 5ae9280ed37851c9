#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

class QIODevice;

// OpenSSL routines of the engine: providers, PKCS#12 files, certificate data in the
// forms the engine shows (Windows X.500 names, upper-case hex), digests and RSA signatures.
namespace fisc::openssl {

struct X509Free
{
    void operator()(X509* p) const { X509_free(p); }
};
struct PKeyFree
{
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyFree>;

// Loads OpenSSL's default and legacy providers into the default library context, once per
// process (thread-safe). Old PKCS#12 files (RC2-40, 3DES with SHA-1 MAC) and the MD4 digest
// need the legacy provider. Returns false when the default provider cannot be loaded.
bool inicializar();
// True when the legacy provider is loaded.
bool legadoDisponivel();

// Version as reported by the library ("OpenSSL 3.0.19 27 Jan 2026").
QString versaoTexto();
// Version number as dotted text ("3.0.19").
QString versaoNumeros();

// Text of the most recent OpenSSL error of this thread (empty when none); empties the error queue.
QString ultimoErro();
// Empties this thread's error queue.
void limparErros();

// A PKCS#12 structure parsed with its password.
struct ConteudoPfx
{
    PKeyPtr chave;
    X509Ptr certificado;
};

enum class ResultadoPfx { Ok, NaoEPfx, SenhaOuConteudoInvalido };
// Parses PKCS#12 bytes. NaoEPfx: the bytes are not a PKCS#12 structure; SenhaOuConteudoInvalido:
// the structure could not be opened (usually a wrong password) or holds no certificate.
ResultadoPfx lerPfx(const QByteArray& bytes, const QByteArray& senha, ConteudoPfx& out);

// A certificate and its private key (each PEM or DER; the key may be enciphered under the
// password) joined into PKCS#12 bytes under the password; empty with `erro` set when either does
// not read or the key is not the certificate's.
QByteArray pfxDeCertificadoEChave(const QByteArray& cert, const QByteArray& chave, const QByteArray& senha,
                                  QString& erro);
// Reads one DER certificate (null when the bytes are not one).
X509Ptr lerCertificadoDer(const QByteArray& der);
// Reads one PEM certificate (null when the bytes are not one).
X509Ptr lerCertificadoPem(const QByteArray& pem);

QByteArray derDoCertificado(X509* cert);

// Serial number as stored in the certificate (the DER content octets of the INTEGER), two
// upper-case hex digits per byte, most significant first.
QString numeroSerie(X509* cert);
// SHA-1 of the DER encoding, upper-case hex.
QString thumbPrint(X509* cert);
// Name in the X.500 string form of Windows: "C=BR, O=ICP-Brasil, CN=NOME:12345678000195",
// attributes in encoded order, values quoted when they hold special characters.
QString nomeX500(const X509_NAME* name);
QString subjectName(X509* cert);
QString issuerName(X509* cert);
// Start and end of validity in local time.
QDateTime inicioValidade(X509* cert);
QDateTime fimValidade(X509* cert);
// Tax number from the ICP-Brasil entries of the subject alternative name: the first 14
// characters of the legal entity's entry (2.16.76.1.3.3), or else the CPF at characters
// 9 to 19 of the person's entry (2.16.76.1.3.1). Empty when neither is present.
QString taxIdDasExtensoes(X509* cert);

// Everything above in one go.
struct InfoCertificado
{
    QString numeroSerie;
    QString thumbPrint;
    QString subjectName;
    QString issuerName;
    QString taxIdExtensoes;
    QDateTime inicioValidade;
    QDateTime fimValidade;
    QString derBase64;
};
InfoCertificado lerInfo(X509* cert);

// Digest by the engine's names ("md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256",
// "sha512"); null when this OpenSSL does not offer it. Free with EVP_MD_free.
struct MdFree
{
    void operator()(EVP_MD* p) const { EVP_MD_free(p); }
};
using MdPtr = std::unique_ptr<EVP_MD, MdFree>;
MdPtr buscarDigest(const QString& nome);

// Reads the device from its start (a QBuffer in place, else in blocks of 16384 bytes until its
// size is consumed or a read gives nothing); gives the digest, or with a private key the RSA
// PKCS#1 v1.5 signature of it (most significant byte first). Returns an empty array when OpenSSL fails.
QByteArray calcular(QIODevice& dados, const EVP_MD* md, EVP_PKEY* chavePrivada = nullptr);

// A signing context made once for a private key and a digest (EVP_DigestSignInit, PKCS#1 v1.5
// padding for RSA), for many signatures: each one works on a copy (EVP_MD_CTX_copy_ex), which
// takes one more reference to the key and holds no key material of its own. The holder drops it
// together with the key. Null when OpenSSL fails.
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
MdCtxPtr prepararAssinatura(const EVP_MD* md, EVP_PKEY* chavePrivada);
// The signature of the device's content (read as calcular reads it) with a prepared context,
// which stays as it was; the same bytes as calcular with the key. Empty when OpenSSL fails.
QByteArray assinar(QIODevice& dados, const EVP_MD_CTX* preparado);
// calcular and assinar of bytes in memory.
QByteArray calcular(const QByteArray& dados, const EVP_MD* md, EVP_PKEY* chavePrivada = nullptr);
QByteArray assinar(const QByteArray& dados, const EVP_MD_CTX* preparado);
// True when `assinatura` is a valid signature of the device's content under the public key.
bool verificarAssinatura(QIODevice& dados, const EVP_MD* md, EVP_PKEY* chavePublica, const QByteArray& assinatura);

} // namespace fisc::openssl
