#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using testsupport::mensagemDe;

namespace {

// What the fake transport saw and how it answers.
struct Roteiro
{
    std::mutex m;
    std::condition_variable cv;
    // answer
    int status = 200;
    QByteArray resposta = "<ok/>";
    bool falhar = false;   // Execute raises
    bool bloquear = false; // Execute waits until liberar (or, when respeitaAbortar, an abort)
    bool respeitaAbortar = true;
    int atrasoMs = 0; // Execute waits this long first
    bool liberar = false;
    // record
    QString metodo, url, mime, soap;
    QStringList headers;
    QByteArray corpo;
    int chamadas = 0;
    int abortos = 0;
    std::atomic<int> emCurso{0};
    std::atomic<int> maxEmCurso{0};

    void soltar()
    {
        {
            std::lock_guard lk(m);
            liberar = true;
        }
        cv.notify_all();
    }
};

class FakeHttp : public TDFeSSLHttpClass
{
public:
    FakeHttp(TDFeSSL* ssl, Roteiro* r) : TDFeSSLHttpClass(ssl), m_r(r) {}
    QString ClassName() const override { return QStringLiteral("FakeHttp"); }
    QString GetLastErrorDesc() override { return QStringLiteral("descrição do erro"); }

    void Execute() override
    {
        TDFeSSLHttpClass::Execute();
        const int agora = ++m_r->emCurso;
        int antes = m_r->maxEmCurso.load();
        while (agora > antes && !m_r->maxEmCurso.compare_exchange_weak(antes, agora)) {}
        struct Sai
        {
            Roteiro* r;
            ~Sai() { --r->emCurso; }
        } sai{m_r};
        {
            std::unique_lock lk(m_r->m);
            ++m_r->chamadas;
            m_r->metodo = FMethod;
            m_r->url = FURL;
            m_r->mime = FMimeType;
            m_r->soap = FSoapAction;
            m_r->headers = FHeaderReq;
            m_r->corpo = FDataReq;
            if (m_r->atrasoMs > 0)
                m_r->cv.wait_for(lk, std::chrono::milliseconds(m_r->atrasoMs), [&] { return m_abortado.load(); });
            if (m_r->bloquear)
                m_r->cv.wait(lk, [&] { return m_r->liberar || (m_r->respeitaAbortar && m_abortado.load()); });
        }
        if (m_abortado.load()) {
            FpInternalErrorCode = 10004;
            throw EFiscDFeException(QStringLiteral("abortado"));
        }
        FpHTTPResultCode = m_r->status;
        FDataResp = m_r->resposta;
        if (m_r->falhar) {
            FpInternalErrorCode = 10061;
            throw EFiscDFeException(QStringLiteral("falhou"));
        }
    }

    void Abortar() override
    {
        {
            std::lock_guard lk(m_r->m);
            ++m_r->abortos;
            m_abortado = true;
        }
        m_r->cv.notify_all();
    }

private:
    Roteiro* m_r;
    std::atomic<bool> m_abortado{false};
};

// A crypto strategy over a made-up "PFX" text: "PFX;cnpj=...;venc=yyyy-MM-dd". Enough to drive the
// facade's loading rules without real certificates.
class FakeCrypt : public TDFeSSLCryptClass
{
public:
    using TDFeSSLCryptClass::TDFeSSLCryptClass;
    QString ClassName() const override { return QStringLiteral("FakeCrypt"); }
    int cargas = 0;

    void CarregarCertificadoDeDadosPFX() override
    {
        const QByteArray d = FpDFeSSL->DadosPFX();
        if (!d.startsWith("PFX;")) throw EFiscDFeException(QStringLiteral("dados inválidos"));
        ++cargas;
        FpDadosCertificado->Clear();
        for (const QByteArray& campo : d.split(';')) {
            if (campo.startsWith("cnpj=")) FpDadosCertificado->SetCNPJ(QString::fromLatin1(campo.mid(5)));
            if (campo.startsWith("venc="))
                FpDadosCertificado->SetDataVenc(
                    QDateTime(QDate::fromString(QString::fromLatin1(campo.mid(5)), Qt::ISODate), QTime(12, 0)));
        }
        FpDadosCertificado->SetNumeroSerie(QStringLiteral("0A1B"));
    }
};

class FakeSSL : public TDFeSSL
{
public:
    ~FakeSSL() override { AguardarEnvios(); } // workers use roteiro
    Roteiro roteiro;
    FakeCrypt* crypt() { return static_cast<FakeCrypt*>(SSLCryptClass()); }

protected:
    std::unique_ptr<TDFeSSLHttpClass> CriarSSLHttpClass(TSSLHttpLib lib) override
    {
        if (lib == httpOpenSSL) return std::make_unique<FakeHttp>(this, &roteiro);
        return TDFeSSL::CriarSSLHttpClass(lib);
    }
    std::unique_ptr<TDFeSSLCryptClass> CriarSSLCryptClass(TSSLCryptLib lib) override
    {
        if (lib == cryOpenSSL) return std::make_unique<FakeCrypt>(this);
        return TDFeSSL::CriarSSLCryptClass(lib);
    }
};

std::unique_ptr<FakeSSL> novoFake()
{
    auto s = std::make_unique<FakeSSL>();
    s->SetSSLHttpLib(httpOpenSSL);
    s->SetSSLCryptLib(cryOpenSSL);
    s->SetUseCertificateHTTP(false);
    return s;
}

} // namespace

TEST(DFeSSL, DefaultsAfterConstructionAndClear)
{
    TDFeSSL s;
    auto confere = [](TDFeSSL& s) {
        EXPECT_EQ(s.SSLCryptLib(), cryNone);
        EXPECT_EQ(s.SSLHttpLib(), httpNone);
        EXPECT_EQ(s.SSLXmlSignLib(), xsNone);
        EXPECT_EQ(s.SSLType(), LT_TLSv1_2);
        EXPECT_EQ(s.SSLDgst(), dgstSHA1);
        EXPECT_EQ(s.SSLC14NMode(), cmC14N_1_0);
        EXPECT_EQ(s.StoreLocation(), slCurrentUser);
        EXPECT_EQ(s.StoreName(), QStringLiteral("My"));
        EXPECT_EQ(s.TimeOut(), 5000);
        EXPECT_FALSE(s.TimeOutPorThread());
        EXPECT_TRUE(s.UseCertificateHTTP());
        EXPECT_TRUE(s.Senha().isEmpty());
        EXPECT_TRUE(s.ArquivoPFX().isEmpty());
        EXPECT_FALSE(s.CertificadoLido());
    };
    confere(s);
    s.SetTimeOut(10);
    s.SetSSLDgst(dgstSHA256);
    s.SetSenha("x");
    s.SetArquivoPFX(QStringLiteral("/tmp/a.pfx"));
    s.Clear();
    confere(s);
}

TEST(DFeSSL, RefusedLibrariesKeepThePreviousChoice)
{
    TDFeSSL s;
    struct Caso
    {
        std::function<void()> f;
        QString msg;
    };
    const Caso casos[] = {
        {[&] { s.SetSSLCryptLib(cryCapicom); },
         QStringLiteral("Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}")},
        {[&] { s.SetSSLXmlSignLib(xsXmlSec); },
         QStringLiteral("Suporte a \"xsXmlSec\" foi desativado por compilação {$DEFINE DFE_SEM_OPENSSL} ou {$DEFINE "
                        "DFE_SEM_XMLSEC}")},
        {[&] { s.SetSSLXmlSignLib(xsMsXml); },
         QStringLiteral("Suporte a \"xsMsXml\" foi desativado por compilação {$DEFINE DFE_SEM_MSXML}")},
        {[&] { s.SetSSLXmlSignLib(xsMsXmlCapicom); },
         QStringLiteral("Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, e sem a diretiva de compilação "
                        "{$DEFINE DFE_SEM_MSXML}")},
    };
    for (const Caso& c : casos) EXPECT_EQ(mensagemDe(c.f), c.msg);
    for (TSSLCryptLib v : {cryWinCrypt, cryCNGCrypt})
        EXPECT_TRUE(mensagemDe([&] { s.SetSSLCryptLib(v); }).contains(SSLCryptLibNome(v)));
    EXPECT_EQ(s.SSLCryptLib(), cryNone);
    EXPECT_EQ(s.SSLXmlSignLib(), xsNone);
    ASSERT_NE(s.SSLCryptClass(), nullptr);
    EXPECT_EQ(s.SSLCryptClass()->ClassName(), QStringLiteral("TDFeSSLCryptClass"));
}

TEST(DFeSSL, BaseStrategiesFailWithTheirTexts)
{
    TDFeSSL s;
    QString msg;
    EXPECT_EQ(mensagemDe([&] { s.Assinar(QStringLiteral("<a/>"), {}, {}); }),
              QStringLiteral("TDFeSSLXmlSignClass.Assinar, não implementado"));
    EXPECT_EQ(mensagemDe([&] { (void)s.VerificarAssinatura(QStringLiteral("<a/>"), msg); }),
              QStringLiteral("\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass"));
    EXPECT_EQ(mensagemDe([&] { s.CalcHash(QByteArray("abc"), dgstSHA1); }),
              QStringLiteral("\"CalcHash\" não suportado em: TDFeSSLCryptClass"));
    EXPECT_EQ(mensagemDe([&] { s.LerCertificadosStore(); }),
              QStringLiteral("\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"));
    EXPECT_EQ(mensagemDe([&] { s.CarregarCertificado(); }),
              QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    s.SetDadosPFX("xx");
    EXPECT_EQ(mensagemDe([&] { s.CarregarCertificado(); }),
              QStringLiteral("\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass"));
    s.SetNumeroSerie(QStringLiteral("01"));
    EXPECT_EQ(mensagemDe([&] { s.CarregarCertificado(); }),
              QStringLiteral("\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeSSLCryptClass"));
    EXPECT_FALSE(s.CarregarCertificadoPublico(QString()));
}

TEST(DFeSSL, CertificateSourcesExcludeEachOther)
{
    TDFeSSL s;
    s.SetURLPFX(QStringLiteral("https://x/c.pfx"));
    s.SetArquivoPFX(QStringLiteral("/tmp/cache.pfx")); // the file becomes the download cache
    EXPECT_EQ(s.URLPFX(), QStringLiteral("https://x/c.pfx"));
    s.SetDadosPFX("bytes");
    EXPECT_TRUE(s.URLPFX().isEmpty());
    EXPECT_TRUE(s.ArquivoPFX().isEmpty());
    s.SetNumeroSerie(QStringLiteral(" 0a 1b "));
    EXPECT_EQ(s.NumeroSerie(), QStringLiteral("0A1B"));
    EXPECT_TRUE(s.DadosPFX().isEmpty());
    s.SetArquivoPFX(QStringLiteral("/tmp/x.pfx"));
    EXPECT_TRUE(s.NumeroSerie().isEmpty());
    // An empty value only clears its own source.
    s.SetURLPFX(QStringLiteral("https://y"));
    s.SetURLPFX(QString());
    EXPECT_EQ(s.ArquivoPFX(), QStringLiteral("/tmp/x.pfx"));
}

TEST(DFeSSL, PasswordIsHeldScrambledAndChangeUnloads)
{
    auto s = novoFake();
    s->SetSenha("segredo-123");
    EXPECT_EQ(s->Senha(), QByteArray("segredo-123"));
    s->SetDadosPFX("PFX;cnpj=11222333000181;venc=2099-01-01");
    s->CarregarCertificado();
    EXPECT_TRUE(s->CertificadoLido());
    s->SetSenha("segredo-123"); // same value: nothing happens
    EXPECT_TRUE(s->CertificadoLido());
    s->SetSenha("outra");
    EXPECT_FALSE(s->CertificadoLido());
    EXPECT_EQ(s->Senha(), QByteArray("outra"));
}

TEST(DFeSSL, ValidarCNPJCertificadoComparesTheCompanyRoot)
{
    auto s = novoFake();
    s->SetDadosPFX("PFX;cnpj=11222333000181;venc=2099-01-01");
    struct Caso
    {
        QString doc, msg;
    } casos[] = {
        {QStringLiteral("11.222.333/0001-81"), QString()},
        {QStringLiteral("11222333000262"), QString()}, // another branch of the same company
        {QStringLiteral("529.982.247-25"), QString()}, // a CPF is not checked
        {QStringLiteral("11444777000161"),
         QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital")},
        {QStringLiteral("11222333000182"), QStringLiteral("Erro CNPJ Documento: ")},
    };
    for (const Caso& c : casos) {
        const QString m = c.msg.isEmpty() ? QString() : c.msg;
        QString obtida;
        try {
            s->ValidarCNPJCertificado(c.doc);
        } catch (const EFiscDFeException& e) {
            obtida = e.Message();
        }
        if (m.isEmpty())
            EXPECT_TRUE(obtida.isEmpty()) << c.doc.toStdString() << ": " << obtida.toStdString();
        else
            EXPECT_TRUE(obtida.startsWith(m)) << c.doc.toStdString() << ": " << obtida.toStdString();
    }
}

TEST(DFeSSL, HmacMatchesRfc4231ForEveryDigestSize)
{
    TDFeSSL s;
    // RFC 4231 test case 6: a 131-byte key (longer than SHA-256's block, shorter than SHA-512's).
    const QByteArray chave(131, '\xaa');
    const QByteArray dados("Test Using Larger Than Block-Size Key - Hash Key First");
    EXPECT_EQ(s.CalcHMAC(dados, chave, dgstSHA256).toHex(),
              QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"));
    EXPECT_EQ(
        s.CalcHMAC(dados, chave, dgstSHA512).toHex(),
        QByteArray("80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e52"
                   "95e64f73f63f0aec8b915a985d786598"));
    // RFC 2202 test case 2 (HMAC-SHA-1).
    EXPECT_EQ(s.CalcHMAC("what do ya want for nothing?", "Jefe", dgstSHA1).toHex(),
              QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"));
}

TEST(DFeSSL, HashInputChecks)
{
    TDFeSSL s;
    EXPECT_EQ(mensagemDe([&] { s.CalcHash(static_cast<QIODevice*>(nullptr), dgstSHA1); }),
              QStringLiteral("Stream inválido"));
    EXPECT_EQ(mensagemDe([&] { s.CalcHash(QByteArray(), dgstSHA1); }), QStringLiteral("Stream vazio"));
    EXPECT_EQ(mensagemDe([&] { (void)s.ValidarHash(QByteArray("x"), dgstSHA1, QByteArray()); }),
              QStringLiteral("Hash vazio"));
}

TEST(DFeSSL, EnviarPreparesTheRequest)
{
    auto s = novoFake();
    Roteiro& r = s->roteiro;
    EXPECT_EQ(s->Enviar(QStringLiteral("<env/>"), QStringLiteral("https://h/ws"), QStringLiteral("urn:acao")),
              QStringLiteral("<ok/>"));
    EXPECT_EQ(r.metodo, QStringLiteral("POST"));
    EXPECT_EQ(r.mime, QStringLiteral("application/soap+xml; charset=utf-8"));
    EXPECT_EQ(r.soap, QStringLiteral("urn:acao"));
    EXPECT_EQ(r.corpo, QByteArray("<env/>"));
    EXPECT_TRUE(r.headers.isEmpty());

    s->Enviar(QString(), QStringLiteral("https://h/x"), QString(), QStringLiteral("text/xml"),
              QStringLiteral("Bearer t"));
    EXPECT_EQ(r.metodo, QStringLiteral("GET"));
    EXPECT_EQ(r.mime, QStringLiteral("text/xml"));
    EXPECT_EQ(r.headers, QStringList{QStringLiteral("Authorization: Bearer t")});
}

TEST(DFeSSL, EnviarFailureGivesTheCompositeText)
{
    auto s = novoFake();
    s->roteiro.status = 500;
    s->roteiro.resposta = "<falha/>";
    const QString esperado =
        QStringLiteral("Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://h/ws\r\ndescrição do erro\r\n<falha/>");
    EXPECT_EQ(mensagemDe([&] { s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString()); }),
              esperado);
    // Without status validation the body comes back.
    EXPECT_EQ(s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString(), QString(), QString(), false),
              QStringLiteral("<falha/>"));
    // A transport failure: its own message is not part of the text.
    s->roteiro.falhar = true;
    const QString m = mensagemDe([&] { s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString()); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Erro Interno: 10061\r\nErro HTTP: 500\r\n"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("falhou")));
    EXPECT_EQ(s->InternalErrorCode(), 10061);
}

// Both modes: two threads sending at once never have two requests in flight.
TEST(DFeSSL, SendLockSerialisesRequests)
{
    for (bool porThread : {false, true}) {
        auto s = novoFake();
        s->SetTimeOutPorThread(porThread);
        s->SetTimeOut(5000);
        s->roteiro.atrasoMs = 3;
        std::atomic<int> falhas{0};
        auto trabalho = [&] {
            for (int i = 0; i < 10; ++i) {
                try {
                    s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString());
                } catch (...) {
                    ++falhas;
                }
            }
        };
        std::thread a(trabalho), b(trabalho);
        a.join();
        b.join();
        EXPECT_EQ(falhas.load(), 0);
        EXPECT_EQ(s->roteiro.chamadas, 20);
        EXPECT_EQ(s->roteiro.maxEmCurso.load(), 1) << "thread mode " << porThread;
    }
}

TEST(DFeSSL, ThreadModeAnswersWithinASubSecondTimeOut)
{
    auto s = novoFake();
    s->SetTimeOutPorThread(true);
    s->SetTimeOut(800);
    s->roteiro.atrasoMs = 60; // not answered "at once"
    EXPECT_EQ(s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString()), QStringLiteral("<ok/>"));
    EXPECT_EQ(s->HTTPResultCode(), 200);
}

TEST(DFeSSL, ThreadModeTimeOutReleasesTheSendLock)
{
    auto s = novoFake();
    Roteiro& r = s->roteiro;
    s->SetTimeOutPorThread(true);
    s->SetTimeOut(150);
    r.bloquear = true;
    r.respeitaAbortar = false; // a transport that does not stop when told
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(mensagemDe([&] { s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString()); }),
              QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 140);
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(r.abortos, 1);
    EXPECT_EQ(s->InternalErrorCode(), 10060);

    // The next request does not wait for the abandoned one.
    {
        std::lock_guard lk(r.m);
        r.bloquear = false;
    }
    EXPECT_EQ(s->Enviar(QStringLiteral("<b/>"), QStringLiteral("https://h/ws"), QString()), QStringLiteral("<ok/>"));
    r.soltar(); // let the abandoned worker end; the facade's destructor waits for it
}

TEST(DFeSSL, ThreadModeErrorsAndEmptyAnswers)
{
    auto s = novoFake();
    s->SetTimeOutPorThread(true);
    s->SetTimeOut(2000);
    s->roteiro.resposta.clear();
    EXPECT_EQ(mensagemDe([&] { s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString()); }),
              QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    s->roteiro.status = 404;
    s->roteiro.resposta = "nao achei";
    const QString m = mensagemDe([&] { s->Enviar(QStringLiteral("<a/>"), QStringLiteral("https://h/ws"), QString()); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 404")))
        << m.toStdString();
    EXPECT_EQ(mensagemDe([&] { s->Enviar(QString(), QStringLiteral("https://h/ws"), QString()); }),
              QStringLiteral("TDFeSendThread, parâmetros inválidos"));
}

// The worker sends what the caller asked for: its authorization header, and no status check when
// the caller wants to read an error answer.
TEST(DFeSSL, ThreadModeSendsTheCallersRequest)
{
    for (bool porThread : {false, true}) {
        auto s = novoFake();
        Roteiro& r = s->roteiro;
        s->SetTimeOutPorThread(porThread);
        s->SetTimeOut(2000);
        r.status = 400;
        r.resposta = "{\"erro\":\"campo\"}";
        EXPECT_EQ(s->Enviar(QStringLiteral("{}"), QStringLiteral("https://h/api"), QString(),
                            QStringLiteral("application/json"), QStringLiteral("Bearer t0k3n"), false),
                  QStringLiteral("{\"erro\":\"campo\"}"))
            << "thread mode " << porThread;
        EXPECT_EQ(r.headers, QStringList{QStringLiteral("Authorization: Bearer t0k3n")}) << "thread mode " << porThread;
        EXPECT_EQ(r.mime, QStringLiteral("application/json"));
        EXPECT_EQ(s->HTTPResultCode(), 400);
        EXPECT_TRUE(mensagemDe([&] {
                        s->Enviar(QStringLiteral("{}"), QStringLiteral("https://h/api"), QString());
                    }).contains(QStringLiteral("Erro HTTP: 400")))
            << "thread mode " << porThread;
    }
}

TEST(DFeSSL, AssinarKeepsTheCallersDeclarationAndHonoursTheHandler)
{
    TDFeSSL s;
    s.AntesDeAssinar = [](QString& xml, const QString&, const QString& inf, const QString&, const QString&,
                          const QString&) {
        if (inf == QLatin1String("assinar")) xml = QStringLiteral("<assinado/>");
    };
    EXPECT_EQ(s.Assinar(QStringLiteral("<a/>"), QString(), QStringLiteral("assinar")), QStringLiteral("<assinado/>"));
    // A handler that leaves the text alone hands over to the signing strategy.
    EXPECT_EQ(mensagemDe([&] { s.Assinar(QStringLiteral("<a/>"), QString(), QStringLiteral("x")); }),
              QStringLiteral("TDFeSSLXmlSignClass.Assinar, não implementado"));
}

TEST(DFeSSL, ValidarChecksTheSchemaFile)
{
    TDFeSSL s;
    QString msg;
    EXPECT_EQ(mensagemDe([&] { (void)s.Validar(QStringLiteral("<a/>"), QString(), msg); }),
              QStringLiteral("Arquivo de Schema não especificado"));
    EXPECT_EQ(mensagemDe([&] { (void)s.Validar(QStringLiteral("<a/>"), QStringLiteral("/nao/existe.xsd"), msg); }),
              QStringLiteral("Arquivo \r\n/nao/existe.xsd\r\nNão encontrado"));
}
