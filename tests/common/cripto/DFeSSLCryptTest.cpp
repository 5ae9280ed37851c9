/*
 * Tests the rules around certificate loading that do not depend on a crypto library. The first
 * part checks how the holder's name, tax number and issuing authority are derived from certificate
 * names. The second gives the facade a download address and a cache file, with a fake strategy
 * that parses plain text, and checks when a download happens, what reaches the cache and what is
 * restored after a failure. The test facade answers requests from fields the tests fill and
 * records the calls it gets.
 */
#include "common/cripto/DFeSSLCrypt.h"
#include "tests/common/cripto/FachadaTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testes::FachadaTeste;
using testes::mensagemDe;

namespace {

// A crypto strategy over a made-up "PFX" text: "PFX;cnpj=...;venc=yyyy-MM-dd". Enough to drive the
// loading rules without real certificates.
class FakeCrypt : public TDFeSSLCryptClass
{
public:
    using TDFeSSLCryptClass::TDFeSSLCryptClass;
    QString ClassName() const override { return QStringLiteral("FakeCrypt"); }

    void CarregarCertificadoDeDadosPFX() override
    {
        const QByteArray d = FpDFeSSL->DadosPFX();
        // The check comes before Clear, so refused data leaves the values of an earlier load
        // untouched.
        if (!d.startsWith("PFX;")) throw EFiscDFeException(QStringLiteral("dados inválidos"));
        // Without this, a field missing from the new text would keep the value of the previous
        // certificate.
        FpDadosCertificado->Clear();
        // "PFX;cnpj=11222333000181;venc=2099-01-01" splits into three pieces. Both keys with their
        // "=" take five characters, hence mid(5); other pieces are ignored.
        for (const QByteArray& campo : d.split(';')) {
            if (campo.startsWith("cnpj=")) FpDadosCertificado->SetCNPJ(QString::fromLatin1(campo.mid(5)));
            if (campo.startsWith("venc="))
                FpDadosCertificado->SetDataVenc(
                    QDateTime(QDate::fromString(QString::fromLatin1(campo.mid(5)), Qt::ISODate), QTime(12, 0)));
        }
        FpDadosCertificado->SetNumeroSerie(QStringLiteral("0A1B"));
    }
};

} // namespace

TEST(DadosCertificado, CertificateNameDerivations)
{
    struct Caso
    {
        QString subject, razao, cnpj;
    } casos[] = {
        {QStringLiteral("C=BR, O=ICP-Brasil, CN=EMPRESA TESTE LTDA:11222333000181"),
         QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("11222333000181")},
        {QStringLiteral("OU=RFB e-CPF A1, CN=FULANO DE TAL:52998224725"), QStringLiteral("FULANO DE TAL"),
         QStringLiteral("52998224725")},
        // Only the 14 characters after ":" count: a CPF followed by more attributes is not read.
        {QStringLiteral("CN=FULANO DE TAL:52998224725, OU=RFB e-CPF A1"), QStringLiteral("FULANO DE TAL"), QString()},
        {QStringLiteral("CN=SEM NUMERO, O=X"), QStringLiteral("SEM NUMERO"), QString()},
        {QStringLiteral("CN=EMPRESA:11222333000199"), QStringLiteral("EMPRESA"), QString()}, // bad check digits
        {QStringLiteral("O=X"), QString(), QString()},
    };
    // The CNPJ is set only when the number passes its check digits, while the company name is
    // taken regardless. For "52998224725, OU=..." the 14 characters after the colon are
    // "52998224725, O", which is no valid number.
    for (const Caso& c : casos) {
        TDadosCertificado d;
        d.SetSubjectName(c.subject);
        EXPECT_EQ(d.RazaoSocial(), c.razao) << c.subject.toStdString();
        EXPECT_EQ(d.CNPJ(), c.cnpj) << c.subject.toStdString();
    }
    TDadosCertificado d;
    // The authority is the CN, cut before " RFB" here and at the comma in the next case.
    d.SetIssuerName(QStringLiteral("C=BR, O=ICP-Brasil, CN=AC SOLUTI Multipla v5 RFB, OU=x"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC SOLUTI Multipla v5"));
    d.SetIssuerName(QStringLiteral("CN=AC Teste, O=y"));
    EXPECT_EQ(d.Certificadora(), QStringLiteral("AC Teste"));
    // Clear must also reset the derived type and the expiry date, not just the texts.
    d.Clear();
    EXPECT_TRUE(d.SubjectName().isEmpty());
    EXPECT_FALSE(d.DataVenc().isValid());
    EXPECT_EQ(d.Tipo(), tpcDesconhecido);
}

// --- certificate download with a file cache ---------------------------------------------------

class DownloadPFX : public ::testing::Test
{
protected:
    // Tests call this again to start a new scenario. The temporary folder stays the same, so the
    // cache file left by the previous scenario has to be removed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Replacing the facade destroys the old one, so `crypt` must be fetched again right after.
        s = std::make_unique<FachadaTeste>();
        crypt = &s->Usar<FakeCrypt>();
        s->SetUseCertificateHTTP(true);
        // These subfolders do not exist at first, so writing the cache has to create them.
        cache = dir.path() + QStringLiteral("/sub/pasta/cert.pfx");
        QFile::remove(cache);
    }
    // `modificado` sets the apparent age of the cache, which takes part in deciding whether to
    // download.
    void gravarCache(const QByteArray& d, const QDateTime& modificado = QDateTime::currentDateTime())
    {
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d);
        // Pending data must reach the file before its time is set, otherwise the write on close
        // would move the modification time to now.
        f.flush();
        f.setFileTime(modificado, QFileDevice::FileModificationTime);
        f.close();
    }
    QByteArray lerCache()
    {
        QFile f(cache);
        // A missing file reads as empty, so a comparison with the expected content fails instead
        // of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void configurar()
    {
        // With an address set as well, the file stops being the plain source and serves as the
        // cache of the download.
        s->SetURLPFX(QStringLiteral("https://certs.exemplo/c.pfx"));
        s->SetArquivoPFX(cache);
    }

    QTemporaryDir dir;
    std::unique_ptr<FachadaTeste> s;
    // Owned through `s` and valid until the next SetUp.
    FakeCrypt* crypt = nullptr;
    QString cache;
};

TEST_F(DownloadPFX, DownloadsAndWritesAnOwnerOnlyCache)
{
    s->resposta = "PFX;cnpj=11222333000181;venc=2099-01-01";
    configurar();
    crypt->CarregarCertificado();
    EXPECT_EQ(s->chamadas, 1);
    EXPECT_EQ(s->url, QStringLiteral("https://certs.exemplo/c.pfx"));
    EXPECT_FALSE(s->comCertificado);      // the download goes without a client certificate
    EXPECT_TRUE(s->UseCertificateHTTP()); // restored after the download
    EXPECT_EQ(crypt->GetCertCNPJ(), QStringLiteral("11222333000181"));
    EXPECT_EQ(lerCache(), s->resposta);
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(cache).constData(), &st), 0);
    // The mask removes the file type bits. 0600 leaves reading and writing to the owner, as the
    // file holds a private key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DownloadPFX, FreshCacheIsUsedWithoutDownloading)
{
    // Age matters only when expiry is near: with 30 days left a 10-day-old file is used, with 10
    // days left a file from today is used, but one 3 days old triggers a download.
    struct Caso
    {
        const char* nome;
        QDate venc;
        int idadeDias;
        bool baixa;
    } casos[] = {
        {"expires in 30 days, old file", QDate::currentDate().addDays(30), 10, false},
        {"expires in 10 days, written today", QDate::currentDate().addDays(10), 0, false},
        {"expires in 10 days, old file", QDate::currentDate().addDays(10), 3, true},
    };
    for (const Caso& c : casos) {
        // Starts from an empty cache and a call count of zero for each row; the count below relies
        // on it.
        SetUp();
        const QByteArray antigo = "PFX;cnpj=11222333000181;venc=" + c.venc.toString(Qt::ISODate).toLatin1();
        gravarCache(antigo, QDateTime::currentDateTime().addDays(-c.idadeDias));
        s->resposta = "PFX;cnpj=11222333000181;venc=2099-01-01";
        configurar();
        crypt->CarregarCertificado();
        EXPECT_EQ(s->chamadas, c.baixa ? 1 : 0) << c.nome;
        // A download must replace the file, and using the cache must leave its bytes as they were.
        EXPECT_EQ(lerCache(), c.baixa ? s->resposta : antigo) << c.nome;
    }
}

TEST_F(DownloadPFX, Failures)
{
    const QString url = QStringLiteral("https://certs.exemplo/c.pfx");
    // Another company's certificate does not replace the cache.
    const QByteArray antigo =
        "PFX;cnpj=11222333000181;venc=" + QDate::currentDate().addDays(3).toString(Qt::ISODate).toLatin1();
    // Expiring in 3 days and written 2 days ago, the cache is due for renewal, so the download
    // with the other CNPJ really takes place.
    gravarCache(antigo, QDateTime::currentDateTime().addDays(-2));
    s->resposta = "PFX;cnpj=11444777000161;venc=2099-01-01";
    configurar();
    const QString outroCNPJ = QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url);
    EXPECT_EQ(mensagemDe([&] { crypt->CarregarCertificado(); }), outroCNPJ);
    EXPECT_EQ(lerCache(), antigo);
    // The refused certificate is neither loaded nor the source of the next load: the address and
    // the cache are back, and the next load checks again.
    EXPECT_FALSE(crypt->CertificadoLido());
    EXPECT_TRUE(s->DadosPFX().isEmpty());
    EXPECT_EQ(s->URLPFX(), url);
    EXPECT_EQ(s->ArquivoPFX(), cache);
    // Reading the CNPJ loads on demand, which tries the address again: the second call counted
    // below.
    EXPECT_EQ(mensagemDe([&] { crypt->GetCertCNPJ(); }), outroCNPJ);
    EXPECT_EQ(s->chamadas, 2);
    EXPECT_EQ(lerCache(), antigo);

    SetUp();
    // The HTTP status is checked and reported with the address.
    s->status = 404;
    configurar();
    EXPECT_EQ(mensagemDe([&] { crypt->CarregarCertificado(); }),
              QStringLiteral("Http erro 404, baixando Certificado de %1").arg(url));

    SetUp();
    s->resposta.clear();
    configurar();
    EXPECT_EQ(mensagemDe([&] { crypt->CarregarCertificado(); }),
              QStringLiteral("Certificado obtido de %1 é inválido").arg(url));

    SetUp();
    // The strategy itself would say "dados inválidos"; for downloaded data the message names the
    // address instead, and the bytes never reach the cache.
    s->resposta = "lixo";
    configurar();
    EXPECT_EQ(mensagemDe([&] { crypt->CarregarCertificado(); }),
              QStringLiteral("Certificado obtido de %1 é inválido").arg(url));
    EXPECT_FALSE(QFileInfo::exists(cache));
    // The next load downloads again once the address serves a good file.
    s->resposta = "PFX;cnpj=11222333000181;venc=2099-01-01";
    // No new configuration is needed, because the failed load put address and cache path back. The
    // count of 2 includes the failed download.
    crypt->CarregarCertificado();
    EXPECT_EQ(s->chamadas, 2);
    EXPECT_EQ(lerCache(), s->resposta);

    // An unreadable cache fails without downloading, and keeps failing on it until it is replaced.
    SetUp();
    // Written with the current time. The failure comes from reading the cache, so the strategy's
    // own message appears and the address is not tried.
    gravarCache("corrompido");
    configurar();
    EXPECT_EQ(mensagemDe([&] { crypt->CarregarCertificado(); }), QStringLiteral("dados inválidos"));
    EXPECT_EQ(s->chamadas, 0);
    EXPECT_EQ(s->URLPFX(), QStringLiteral("https://certs.exemplo/c.pfx"));
    EXPECT_EQ(mensagemDe([&] { crypt->CarregarCertificado(); }), QStringLiteral("dados inválidos"));
    // Once the file is gone the same configuration downloads again, the single call of this
    // scenario.
    QFile::remove(cache);
    s->resposta = "PFX;cnpj=11222333000181;venc=2099-01-01";
    crypt->CarregarCertificado();
    EXPECT_EQ(s->chamadas, 1);

    // Plain HTTP is refused: the file carries the private key.
    SetUp();
    s->SetURLPFX(QStringLiteral("http://certs.exemplo/c.pfx"));
    EXPECT_TRUE(mensagemDe([&] { crypt->CarregarCertificado(); }).contains(QStringLiteral("HTTPS")));
    // The refusal comes before any request is sent, not after an answer arrives.
    EXPECT_EQ(s->chamadas, 0);
}
