#pragma once
#include "common/cripto/DFeSSLCrypt.h"
#include "common/cripto/FiscOpenSSL.h"

#include <array>

// Crypto strategy on OpenSSL (SSLCryptLib = cryOpenSSL): A1 certificates from PKCS#12 bytes
// (modern and legacy files), certificate data, digests and RSA signatures. Certificates of a
// Windows store, the picker and the store list are not offered.
class TDFeOpenSSL : public TDFeSSLCryptClass
{
public:
    explicit TDFeOpenSSL(TDFeSSLCryptFachada* ADFeSSL);
    ~TDFeOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeOpenSSL"); }

    void CarregarCertificadoDeDadosPFX() override;
    void Clear() override;
    QString Versao() override;
    QByteArray CalcHash(QIODevice& AStream, TSSLDgst Digest, bool Assina) override;
    QByteArray CalcHashBytes(const QByteArray& Dados, TSSLDgst Digest, bool Assina) override;
    // Signed: Hash must be a valid signature under the loaded certificate. Not signed: Hash must
    // equal the digest (a digest merely contained in Hash does not pass).
    [[nodiscard]] bool ValidarHash(QIODevice& AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado) override;
    void DescarregarCertificado() override;
    [[nodiscard]] bool CarregarCertificadoPublico(const QString& DadosX509Base64) override;
    // Checks with a certificate of its own: the loaded certificate and key are not touched.
    [[nodiscard]] bool ValidarHashCertificado(QIODevice& AStream, TSSLDgst Digest, const QByteArray& Hash,
                                              const QString& DadosX509Base64, bool& CertificadoOk,
                                              TDadosCertificado* Signatario) override;

    // The loaded certificate and key (null when not loaded), for the signing strategy.
    X509* Certificado() const { return FCert.get(); }
    EVP_PKEY* ChavePrivada() const { return FPrivKey.get(); }

    QString OpenSSLVersion();
    bool OpenSSLOldVersion();
    // OpenSSL's name of a digest of the engine ("sha256", ...).
    static QString NomeDigest(TSSLDgst Digest);

private:
    [[nodiscard]] bool LerPFXInfo(const QByteArray& pfxData);
    void GetCertInfo(X509* cert);
    static void LerDadosCertificado(X509* cert, TDadosCertificado& d);
    // The digest, fetched once per object (an EVP_MD holds nothing secret); raises when this
    // OpenSSL does not offer it.
    const EVP_MD* CarregarDigest(TSSLDgst Digest);
    // Every change of the private key goes here: the signing contexts made for the old key go
    // with it.
    void TrocarChave(fisc::openssl::PKeyPtr chave);
    // CalcHash of what the source gives (a device or bytes).
    template <typename Fonte>
    QByteArray Calcular(Fonte& dados, TSSLDgst Digest, bool Assina);

    fisc::openssl::PKeyPtr FPrivKey;
    // Per digest, the signing context prepared for FPrivKey (made on its first signature).
    std::array<fisc::openssl::MdCtxPtr, dgstSHA512 + 1> FAssinaturaPreparada;
    std::array<fisc::openssl::MdPtr, dgstSHA512 + 1> FDigests;
    fisc::openssl::X509Ptr FCert;
    // The certificate ValidarHashCertificado read last, with its DER bytes.
    fisc::openssl::X509Ptr FVerificado;
    QByteArray FVerificadoDer;
    QString FVersion;
    bool FOldVersion = false;
};
