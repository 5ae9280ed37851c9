#include "simulacao/TestPki.h"
#include "common/base/FiscException.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace testsupport {
namespace {

[[noreturn]] void falha(const char* onde)
{
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    throw EFiscException(std::string("TestPki: ") + onde + ": " + buf);
}

template <typename T, void (*F)(T*)>
struct Del
{
    void operator()(T* p) const { F(p); }
};
using BioPtr = std::unique_ptr<BIO, Del<BIO, BIO_free_all>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Del<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Del<X509, X509_free>>;

QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
}

KeyPtr keyFromPem(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    KeyPtr k(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!k) falha("PEM_read_bio_PrivateKey");
    return k;
}

X509Ptr certFromPem(const QByteArray& pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    X509Ptr c(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!c) falha("PEM_read_bio_X509");
    return c;
}

QByteArray keyToPem(EVP_PKEY* k)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PrivateKey(bio.get(), k, nullptr, nullptr, 0, nullptr, nullptr))
        falha("PEM_write_bio_PrivateKey");
    return bioBytes(bio.get());
}

QByteArray certToPem(X509* c)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(bio.get(), c)) falha("PEM_write_bio_X509");
    return bioBytes(bio.get());
}

void setTime(ASN1_TIME* t, const QDateTime& when)
{
    if (!ASN1_TIME_set(t, time_t(when.toSecsSinceEpoch()))) falha("ASN1_TIME_set");
}

void addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) falha("X509V3_EXT_conf_nid");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

void addOtherName(GENERAL_NAMES* names, const char* oid, const QByteArray& value)
{
    ASN1_OCTET_STRING* os = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(os, reinterpret_cast<const unsigned char*>(value.constData()), int(value.size()));
    ASN1_TYPE* type = ASN1_TYPE_new();
    ASN1_TYPE_set(type, V_ASN1_OCTET_STRING, os);
    GENERAL_NAME* gen = GENERAL_NAME_new();
    if (!GENERAL_NAME_set0_othername(gen, OBJ_txt2obj(oid, 1), type)) falha("GENERAL_NAME_set0_othername");
    sk_GENERAL_NAME_push(names, gen);
}

void addSan(X509* cert, const PkiCertSpec& pedido)
{
    GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
    for (const QString& dns : pedido.dnsNames) {
        GENERAL_NAME* gen = GENERAL_NAME_new();
        ASN1_IA5STRING* s = ASN1_IA5STRING_new();
        const QByteArray b = dns.toLatin1();
        ASN1_STRING_set(s, b.constData(), int(b.size()));
        GENERAL_NAME_set0_value(gen, GEN_DNS, s);
        sk_GENERAL_NAME_push(names, gen);
    }
    for (const QString& ip : pedido.ipAddresses) {
        ASN1_OCTET_STRING* s = a2i_IPADDRESS(ip.toLatin1().constData());
        if (!s) falha("a2i_IPADDRESS");
        GENERAL_NAME* gen = GENERAL_NAME_new();
        GENERAL_NAME_set0_value(gen, GEN_IPADD, s);
        sk_GENERAL_NAME_push(names, gen);
    }
    if (!pedido.icpPessoaFisica.isEmpty()) addOtherName(names, "2.16.76.1.3.1", pedido.icpPessoaFisica);
    if (!pedido.icpCnpj.isEmpty()) addOtherName(names, "2.16.76.1.3.3", pedido.icpCnpj);
    if (sk_GENERAL_NAME_num(names) > 0 && !X509_add1_ext_i2d(cert, NID_subject_alt_name, names, 0, X509V3_ADD_DEFAULT))
        falha("X509_add1_ext_i2d");
    GENERAL_NAMES_free(names);
}

QString writeFile(const QString& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw EFiscException("TestPki: cannot write " + path.toStdString());
    return path;
}

} // namespace

QByteArray PkiPar::certDer() const
{
    X509Ptr c = certFromPem(certPem);
    unsigned char* der = nullptr;
    const int n = i2d_X509(c.get(), &der);
    if (n <= 0) falha("i2d_X509");
    QByteArray out(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return out;
}

QByteArray makeRsaKeyPem(int bits)
{
    KeyPtr k(EVP_RSA_gen(unsigned(bits)));
    if (!k) falha("EVP_RSA_gen");
    return keyToPem(k.get());
}

QByteArray makeEcKeyPem()
{
    KeyPtr k(EVP_EC_gen("P-256"));
    if (!k) falha("EVP_EC_gen");
    return keyToPem(k.get());
}

PkiPar makeCertificate(const PkiCertSpec& pedido, const PkiPar* issuer)
{
    const QByteArray keyPem =
        !pedido.keyPem.isEmpty() ? pedido.keyPem : (pedido.rsa ? makeRsaKeyPem() : makeEcKeyPem());
    KeyPtr key = keyFromPem(keyPem);
    X509Ptr cert(X509_new());
    X509_set_version(cert.get(), X509_VERSION_3);

    QByteArray serial = pedido.serial;
    if (serial.isEmpty()) {
        serial.resize(16);
        RAND_bytes(reinterpret_cast<unsigned char*>(serial.data()), int(serial.size()));
        serial[0] = char((serial[0] & 0x7F) | 0x40);
    }
    BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(serial.constData()), int(serial.size()), nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    setTime(X509_getm_notBefore(cert.get()), pedido.notBefore.isValid() ? pedido.notBefore : now.addSecs(-3600));
    setTime(X509_getm_notAfter(cert.get()), pedido.notAfter.isValid() ? pedido.notAfter : now.addDays(365));

    X509_NAME* name = X509_get_subject_name(cert.get());
    for (const auto& [k, v] : pedido.subject) {
        const QByteArray value = v.toUtf8();
        if (!X509_NAME_add_entry_by_txt(name, k.toLatin1().constData(), MBSTRING_UTF8,
                                        reinterpret_cast<const unsigned char*>(value.constData()), int(value.size()),
                                        -1, 0))
            falha("X509_NAME_add_entry_by_txt");
    }
    X509Ptr issuerCert;
    KeyPtr issuerKey;
    if (issuer) {
        issuerCert = certFromPem(issuer->certPem);
        issuerKey = keyFromPem(issuer->keyPem);
        X509_set_issuer_name(cert.get(), X509_get_subject_name(issuerCert.get()));
    } else {
        X509_set_issuer_name(cert.get(), name);
    }
    X509_set_pubkey(cert.get(), key.get());

    X509* issuerForExt = issuerCert ? issuerCert.get() : cert.get();
    addExt(cert.get(), issuerForExt, NID_subject_key_identifier, "hash");
    addExt(cert.get(), issuerForExt, NID_authority_key_identifier, "keyid:always");
    switch (pedido.kind) {
    case PkiCertSpec::Kind::Ca:
        addExt(cert.get(), issuerForExt, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert.get(), issuerForExt, NID_key_usage, "critical,keyCertSign,cRLSign");
        break;
    case PkiCertSpec::Kind::Servidor:
        addExt(cert.get(), issuerForExt, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert.get(), issuerForExt, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExt(cert.get(), issuerForExt, NID_ext_key_usage, "serverAuth");
        break;
    case PkiCertSpec::Kind::Cliente:
        addExt(cert.get(), issuerForExt, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert.get(), issuerForExt, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
        addExt(cert.get(), issuerForExt, NID_ext_key_usage, "clientAuth,emailProtection");
        break;
    }
    addSan(cert.get(), pedido);

    if (!X509_sign(cert.get(), issuerKey ? issuerKey.get() : key.get(), EVP_sha256())) falha("X509_sign");
    return PkiPar{certToPem(cert.get()), keyPem};
}

QByteArray makePfx(const PkiPar& leaf, const QByteArray& password, bool legacy, const QList<PkiPar>& chain)
{
    KeyPtr key = keyFromPem(leaf.keyPem);
    X509Ptr cert = certFromPem(leaf.certPem);
    STACK_OF(X509)* ca = sk_X509_new_null();
    for (const PkiPar& p : chain) sk_X509_push(ca, certFromPem(p.certPem).release());

    // The legacy ciphers live in their own library context so that this process's
    // default context stays without the legacy provider: the code under test must load it.
    OSSL_LIB_CTX* ctx = nullptr;
    OSSL_PROVIDER* provLegacy = nullptr;
    OSSL_PROVIDER* provDefault = nullptr;
    if (legacy) {
        ctx = OSSL_LIB_CTX_new();
        provLegacy = OSSL_PROVIDER_load(ctx, "legacy");
        provDefault = OSSL_PROVIDER_load(ctx, "default");
        if (!provLegacy || !provDefault) falha("OSSL_PROVIDER_load(legacy)");
    }
    const int nidCert = legacy ? NID_pbe_WithSHA1And40BitRC2_CBC : NID_aes_256_cbc;
    const int nidKey = legacy ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : NID_aes_256_cbc;
    PKCS12* p12 = PKCS12_create_ex(password.constData(), "Teste Fisc", key.get(), cert.get(), ca, nidKey, nidCert,
                                   legacy ? 2048 : PKCS12_DEFAULT_ITER, -1, 0, ctx, nullptr);
    if (!p12) falha("PKCS12_create_ex");
    if (!PKCS12_set_mac(p12, password.constData(), -1, nullptr, 0, legacy ? 1 : 2048,
                        legacy ? EVP_sha1() : EVP_sha256()))
        falha("PKCS12_set_mac");
    BioPtr bio(BIO_new(BIO_s_mem()));
    i2d_PKCS12_bio(bio.get(), p12);
    PKCS12_free(p12);
    sk_X509_pop_free(ca, X509_free);
    if (ctx) {
        OSSL_PROVIDER_unload(provLegacy);
        OSSL_PROVIDER_unload(provDefault);
        OSSL_LIB_CTX_free(ctx);
    }
    return bioBytes(bio.get());
}

QString TestPki::escrever(const QString& nome, const QByteArray& conteudo) const
{
    return writeFile(dir, nome, conteudo);
}

namespace {
QString& pastaPersistente()
{
    static QString pasta;
    return pasta;
}
} // namespace

void TestPki::usarPasta(const QString& pasta)
{
    pastaPersistente() = pasta;
}

const TestPki& TestPki::get()
{
    static std::unique_ptr<QTemporaryDir> tmp;
    static const TestPki pki = [] {
        TestPki p;
        const QString persistente = pastaPersistente();
        if (persistente.isEmpty()) {
            tmp = std::make_unique<QTemporaryDir>();
            if (!tmp->isValid()) throw EFiscException("TestPki: no temporary folder");
            p.dir = tmp->path();
        } else {
            if (!QDir().mkpath(persistente)) throw EFiscException("TestPki: folder not made");
            p.dir = persistente;
        }

        // EC keys where the tests only need TLS (fast to make); RSA where digests are signed.
        PkiCertSpec caSpec;
        caSpec.kind = PkiCertSpec::Kind::Ca;
        caSpec.rsa = false;
        caSpec.subject = {{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Teste"}, {"CN", "AC Teste Fisc RFB v5"}};
        caSpec.notBefore = QDateTime::currentDateTimeUtc().addDays(-3650);
        caSpec.notAfter = QDateTime::currentDateTimeUtc().addDays(3650);
        QFile caPem(p.dir + QStringLiteral("/ca.pem")), caKey(p.dir + QStringLiteral("/ca.key"));
        if (!persistente.isEmpty() && caPem.exists() && caKey.exists() && caPem.open(QIODevice::ReadOnly) &&
            caKey.open(QIODevice::ReadOnly)) {
            p.ca.certPem = caPem.readAll();
            p.ca.keyPem = caKey.readAll();
        } else {
            p.ca = makeCertificate(caSpec);
            if (!persistente.isEmpty()) {
                const QString arquivo = p.escrever("ca.key", p.ca.keyPem);
                QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        }
        caSpec.subject = {{"C", "BR"}, {"O", "Outra"}, {"CN", "AC Desconhecida"}};
        p.outraCa = makeCertificate(caSpec);

        PkiCertSpec srv;
        srv.kind = PkiCertSpec::Kind::Servidor;
        srv.rsa = false;
        srv.keyPem = makeEcKeyPem();
        srv.subject = {{"C", "BR"}, {"O", "Teste Fisc"}, {"CN", "localhost"}};
        srv.dnsNames = {"localhost"};
        srv.ipAddresses = {"127.0.0.1", "::1"};
        p.servidor = makeCertificate(srv, &p.ca);
        p.servidorNaoConfiavel = makeCertificate(srv, &p.outraCa);
        PkiCertSpec exp = srv;
        exp.notBefore = QDateTime::currentDateTimeUtc().addDays(-400);
        exp.notAfter = QDateTime::currentDateTimeUtc().addDays(-1);
        p.servidorExpirado = makeCertificate(exp, &p.ca);
        PkiCertSpec outro = srv;
        outro.subject = {{"C", "BR"}, {"CN", "outro.exemplo.test"}};
        outro.dnsNames = {"outro.exemplo.test"};
        outro.ipAddresses = {"10.255.255.1"};
        p.servidorOutroNome = makeCertificate(outro, &p.ca);

        PkiCertSpec cli;
        cli.kind = PkiCertSpec::Kind::Cliente;
        cli.keyPem = makeRsaKeyPem(2048);
        cli.subject = {{"C", "BR"},
                       {"O", "ICP-Brasil"},
                       {"ST", "SP"},
                       {"L", "SAO PAULO"},
                       {"OU", "Secretaria da Receita Federal do Brasil - RFB"},
                       {"OU", "RFB e-CNPJ A1"},
                       {"CN", p.razaoSocial + QLatin1Char(':') + p.cnpj}};
        cli.icpCnpj = p.cnpj.toLatin1();
        p.cliente = makeCertificate(cli, &p.ca);
        PkiCertSpec cliExp = cli;
        cliExp.notBefore = QDateTime::currentDateTimeUtc().addDays(-400);
        cliExp.notAfter = QDateTime::currentDateTimeUtc().addDays(-1);
        p.clienteExpirado = makeCertificate(cliExp, &p.ca);
        PkiCertSpec soSan = cli;
        soSan.subject = {{"C", "BR"}, {"O", "ICP-Brasil"}, {"CN", p.razaoSocial}};
        p.clienteSoSan = makeCertificate(soSan, &p.ca);
        PkiCertSpec cpf = cli;
        cpf.subject = {{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "RFB e-CPF A1"}, {"CN", "FULANO DE TAL"}};
        cpf.icpCnpj.clear();
        cpf.icpPessoaFisica = "01011980"
                              "12345678909"
                              "00000000000"
                              "000000000000000"
                              "SSPSP";
        p.clienteCpf = makeCertificate(cpf, &p.ca);
        p.clienteOutraCa = makeCertificate(cli, &p.outraCa);

        p.clientePfx = makePfx(p.cliente, p.senha, false, {p.ca});
        p.clientePfxLegado = makePfx(p.cliente, p.senha, true, {p.ca});
        p.clienteExpiradoPfx = makePfx(p.clienteExpirado, p.senha, false, {p.ca});
        p.clienteSoSanPfx = makePfx(p.clienteSoSan, p.senha, false, {p.ca});
        p.clienteCpfPfx = makePfx(p.clienteCpf, p.senha, false, {p.ca});
        p.clienteOutraCaPfx = makePfx(p.clienteOutraCa, p.senha, false, {p.outraCa});

        p.caFile = p.escrever("ca.pem", p.ca.certPem);
        p.outraCaFile = p.escrever("outra-ca.pem", p.outraCa.certPem);
        p.servidorCertFile = p.escrever("servidor.pem", p.servidor.certPem);
        p.servidorKeyFile = p.escrever("servidor.key", p.servidor.keyPem);
        p.servidorExpiradoCertFile = p.escrever("servidor-expirado.pem", p.servidorExpirado.certPem);
        p.servidorExpiradoKeyFile = p.escrever("servidor-expirado.key", p.servidorExpirado.keyPem);
        p.servidorOutroNomeCertFile = p.escrever("servidor-outro-nome.pem", p.servidorOutroNome.certPem);
        p.servidorOutroNomeKeyFile = p.escrever("servidor-outro-nome.key", p.servidorOutroNome.keyPem);
        p.servidorNaoConfiavelCertFile = p.escrever("servidor-nao-confiavel.pem", p.servidorNaoConfiavel.certPem);
        p.servidorNaoConfiavelKeyFile = p.escrever("servidor-nao-confiavel.key", p.servidorNaoConfiavel.keyPem);
        p.clientePfxFile = p.escrever("cliente.pfx", p.clientePfx);
        p.clientePfxLegadoFile = p.escrever("cliente-legado.pfx", p.clientePfxLegado);
        return p;
    }();
    return pki;
}

} // namespace testsupport
