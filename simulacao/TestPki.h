#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Certificates made at test time with OpenSSL: a test CA and the server and client
// certificates that the HTTPS, signature and certificate tests need. Nothing here is
// read from or written to the repository.
namespace testsupport {

// A certificate and its private key, both PEM.
struct PkiPar
{
    QByteArray certPem;
    QByteArray keyPem;

    QByteArray certDer() const;
    QByteArray certBase64() const { return certDer().toBase64(); }
    bool isNull() const { return certPem.isEmpty(); }
};

struct PkiCertSpec
{
    enum class Kind { Ca, Servidor, Cliente };
    Kind kind = Kind::Cliente;
    // Subject attributes in encoded order, by OpenSSL short name: {"C","BR"}, {"O","ICP-Brasil"}, {"CN","..."}.
    QList<QPair<QString, QString>> subject;
    QStringList dnsNames;    // subject alternative name dNSName entries
    QStringList ipAddresses; // subject alternative name iPAddress entries
    // ICP-Brasil otherName entries of the subject alternative name (value as an OCTET STRING).
    QByteArray icpCnpj;         // 2.16.76.1.3.3: CNPJ of the legal entity
    QByteArray icpPessoaFisica; // 2.16.76.1.3.1: birth date (8) + CPF (11) + ...
    QByteArray serial;          // big-endian magnitude; empty: 16 random bytes
    QDateTime notBefore;        // invalid: now - 1 hour
    QDateTime notAfter;         // invalid: now + 365 days
    QByteArray keyPem;          // empty: a fresh key (RSA 2048, or EC P-256 when rsa is false)
    bool rsa = true;
};

// Private keys in PEM (PKCS#8, unencrypted).
QByteArray makeRsaKeyPem(int bits = 2048);
QByteArray makeEcKeyPem();

// Issues a certificate; without issuer it is self-signed. Signature SHA-256.
PkiPar makeCertificate(const PkiCertSpec& pedido, const PkiPar* issuer = nullptr);

// PKCS#12 of a key and certificate (plus chain). Modern: AES-256-CBC/PBKDF2 with a
// SHA-256 MAC. Legacy: certificates under RC2-40 and key under 3DES with a SHA-1 MAC,
// as old A1 files are: reading it needs OpenSSL 3's legacy provider.
QByteArray makePfx(const PkiPar& leaf, const QByteArray& password, bool legacy, const QList<PkiPar>& chain = {});

// The standard set, made once per process. Files live in a temporary folder that is
// removed when the process ends.
struct TestPki
{
    static const TestPki& get();
    // Keeps the set in `pasta` instead of a temporary folder; called before the first get(). The
    // CA is read from ca.pem and ca.key there when both exist, else made and written there (the
    // key readable by its owner only); the other certificates are made anew under it. The
    // demonstration shop's certificate and the training sandbox share their root this way.
    static void usarPasta(const QString& pasta);

    QString dir;                     // folder of the files below
    QByteArray senha = "1234";       // password of every PFX
    QString cnpj = "11222333000181"; // CNPJ of the client certificate
    QString razaoSocial = "EMPRESA TESTE FISC LTDA";

    PkiPar ca;                   // CN=AC Teste Fisc RFB v5, trusted by the tests
    PkiPar outraCa;              // a CA nobody trusts
    PkiPar servidor;             // localhost / 127.0.0.1 / ::1, issued by ca (EC key)
    PkiPar servidorExpirado;     // same names, validity ended yesterday
    PkiPar servidorOutroNome;    // issued by ca for "outro.exemplo.test" only
    PkiPar servidorNaoConfiavel; // localhost / 127.0.0.1, issued by outraCa
    PkiPar cliente;              // ICP-Brasil style e-CNPJ: CNPJ in CN and in SAN 2.16.76.1.3.3 (RSA 2048)
    PkiPar clienteExpirado;      // same subject, validity ended yesterday
    PkiPar clienteSoSan;         // CN without ":CNPJ": CNPJ only in the SAN
    PkiPar clienteCpf;           // e-CPF: CPF only in SAN 2.16.76.1.3.1
    PkiPar clienteOutraCa;       // client certificate issued by outraCa

    QByteArray clientePfx;       // modern PKCS#12 of cliente (with ca in the chain)
    QByteArray clientePfxLegado; // legacy PKCS#12 of cliente
    QByteArray clienteExpiradoPfx;
    QByteArray clienteSoSanPfx;
    QByteArray clienteCpfPfx;
    QByteArray clienteOutraCaPfx;

    // PEM files in dir.
    QString caFile, outraCaFile;
    QString servidorCertFile, servidorKeyFile;
    QString servidorExpiradoCertFile, servidorExpiradoKeyFile;
    QString servidorOutroNomeCertFile, servidorOutroNomeKeyFile;
    QString servidorNaoConfiavelCertFile, servidorNaoConfiavelKeyFile;
    QString clientePfxFile, clientePfxLegadoFile;

    // Writes bytes to a new file in dir and returns its path.
    QString escrever(const QString& nome, const QByteArray& conteudo) const;
};

} // namespace testsupport
