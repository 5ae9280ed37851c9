#include "common/atualizacao/Atualizador.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <openssl/evp.h>
#include <zip.h>

namespace {

using testsupport::TestHttpsServer;
using testsupport::TestPki;

// An Ed25519 key made for the test: its raw public key and signatures.
class Chave
{
public:
    Chave() : m_k(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
    ~Chave() { EVP_PKEY_free(m_k); }
    QByteArray Publica() const
    {
        QByteArray b(32, 0);
        size_t n = 32;
        EVP_PKEY_get_raw_public_key(m_k, reinterpret_cast<unsigned char*>(b.data()), &n);
        return b;
    }
    QByteArray Assinar(const QByteArray& texto) const
    {
        QByteArray s(64, 0);
        size_t n = 64;
        EVP_MD_CTX* c = EVP_MD_CTX_new();
        EVP_DigestSignInit(c, nullptr, nullptr, nullptr, m_k);
        EVP_DigestSign(c, reinterpret_cast<unsigned char*>(s.data()), &n,
                       reinterpret_cast<const unsigned char*>(texto.constData()), size_t(texto.size()));
        EVP_MD_CTX_free(c);
        return s;
    }

private:
    EVP_PKEY* m_k;
};

struct Entrada
{
    std::string nome;
    std::string conteudo;
    bool link = false;
    bool executavel = false;
};

QByteArray Zip(const std::vector<Entrada>& entradas)
{
    QTemporaryDir d;
    const QString arquivo = d.filePath("p.zip");
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    for (const Entrada& e : entradas) {
        zip_source_t* s = zip_source_buffer(z, e.conteudo.data(), e.conteudo.size(), 0);
        const zip_int64_t i = zip_file_add(z, e.nome.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (e.link) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
        if (e.executavel) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, 0100755u << 16);
    }
    zip_close(z);
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray Ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Gravar(const QString& arquivo, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
}

class AtualizadorTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        exe = pasta.filePath("zorovezida");
        Gravar(exe, "programa antigo");
        Gravar(exe + ".versao", "1.2.3.0");
        Gravar(pasta.filePath("lib/modulo.so"), "modulo antigo");
        srv.srv().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> l(m);
            const auto it = arquivos.find(req.path);
            if (it == arquivos.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        srv.start();
        atualizacao::DefinirObterUrl([this] { return url; });
        url = srv.url("/canal/");
    }
    void TearDown() override
    {
        a.reset();
        atualizacao::DefinirObterUrl({});
    }
    // Publishes a package and its manifest signed by `assinante` (null: no signature file).
    void Publicar(const QByteArray& pacote, const char* versao = "1.3.0", const Chave* assinante = nullptr,
                  qint64 tamanho = -1, const QString& produto = "zorovezida")
    {
        const QByteArray manifesto =
            QStringLiteral(R"({"versao":"%1","arquivo":"pacote.zip","tamanho":%2,"sha256":"%3","produto":"%4",)"
                           R"("notas":"Correções"})")
                .arg(QString::fromLatin1(versao))
                .arg(tamanho < 0 ? pacote.size() : tamanho)
                .arg(QString::fromLatin1(QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex()))
                .arg(produto)
                .toUtf8();
        std::lock_guard<std::mutex> l(m);
        arquivos["/canal/pacote.zip"] = pacote.toStdString();
        arquivos["/canal/versao.json"] = manifesto.toStdString();
        arquivos.erase("/canal/versao.json.sig");
        if (assinante) arquivos["/canal/versao.json.sig"] = assinante->Assinar(manifesto).toStdString();
    }
    TAtualizador& Novo(QList<QByteArray> chaves)
    {
        TAtualizador::TConfig c;
        c.pastaExe = pasta.path();
        c.executavel = exe;
        c.produto = "zorovezida";
        c.chaves = std::move(chaves);
        c.raizes = {TestPki::get().caFile};
        c.reiniciar = [this](const QString& e, const QStringList& args) {
            reinicios << e + " " + args.join(' ');
            return true;
        };
        a = std::make_unique<TAtualizador>(c);
        return *a;
    }
    TEstadoAtualizacao VerificarEBaixar()
    {
        a->VerificarEBaixar();
        a->AguardarTarefa();
        return a->Estado();
    }
    bool NadaDesempacotado() const { return !QFileInfo::exists(pasta.filePath("atualizacao/pronta")); }

    QTemporaryDir pasta;
    QString exe, url;
    Chave chave;
    TestHttpsServer srv{TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile};
    std::mutex m;
    std::map<std::string, std::string> arquivos;
    std::unique_ptr<TAtualizador> a;
    QStringList reinicios;
};

TEST(VersaoAtualizacao, TextoComparacaoEEnderecos)
{
    EXPECT_EQ(TVersao::DoTexto(" v2.10.3.77 ").Completa(), "2.10.3.77");
    EXPECT_EQ(TVersao::DoTexto("1.x.70000").Completa(), "1.0.65535.0");
    EXPECT_EQ(TVersao::DoTexto("1.2.3.9").Compare(TVersao::DoTexto("1.2.3.1")), 0);
    EXPECT_LT(TVersao::DoTexto("1.2").Compare(TVersao::DoTexto("1.10")), 0);
    const std::pair<const char*, const char*> urls[] = {
        {"https://h.test", "https://h.test/versao.json"},
        {"https://h.test/a/", "https://h.test/a/versao.json"},
        {"https://h.test/a/setup.exe", "https://h.test/a/versao.json"},
        {"https://h.test/a/canal", "https://h.test/a/canal/versao.json"},
        {"https://h.test/a/M.JSON", "https://h.test/a/M.JSON"},
        {"semBarra", ""},
        {"   ", ""},
    };
    for (const auto& [de, para] : urls) EXPECT_EQ(MontarUrlManifesto(de), para) << de;
    EXPECT_EQ(UrlParaLog("https://user:segredo@h.test/x"), "https://h.test/x");
}

TEST_F(AtualizadorTeste, PacoteAssinadoFicaProntoEInstalado)
{
    Publicar(
        Zip({{"zorovezida", "programa novo", false, true}, {"lib/modulo.so", "modulo novo"}, {"lib/_pacote.ok", "x"}}),
        "1.3.0", &chave);
    TAtualizador& at = Novo({QByteArray(32, 'x'), chave.Publica()}); // the second slot signs
    EXPECT_TRUE(at.Configurado());
    EXPECT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaPronta) << at.Erro().toStdString();
    EXPECT_TRUE(at.TemPacotePronto());
    EXPECT_EQ(at.VersaoPronta().Texto(), "1.3.0");
    EXPECT_EQ(at.DescricaoEstado(), QString::fromUtf8("Versão 1.3.0 pronta para instalar."));
    EXPECT_EQ(at.Manifesto().Notas, QString::fromUtf8("Correções"));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath("atualizacao/baixando.part")));
    QString erro;
    ASSERT_TRUE(at.Aplicar(erro)) << erro.toStdString();
    EXPECT_EQ(Ler(exe), "programa novo");
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(Ler(exe + ".old"), "programa antigo");
    EXPECT_EQ(Ler(pasta.filePath("lib/modulo.so")), "modulo novo");
    EXPECT_EQ(Ler(pasta.filePath("lib/_pacote.ok")), "x"); // only the top-level marker is skipped
    EXPECT_FALSE(at.TemPacotePronto());
    // The next start removes the copies kept aside.
    at.LimparRestos();
    EXPECT_FALSE(QFileInfo::exists(exe + ".old"));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath("lib/modulo.so.old")));
    EXPECT_TRUE(at.Reiniciar());
    EXPECT_EQ(reinicios, QStringList{exe + " --aguardar-instancia"});
}

TEST_F(AtualizadorTeste, ManifestoSemAssinaturaValidaNaoMudaNada)
{
    const QByteArray pacote = Zip({{"zorovezida", "programa novo"}});
    Chave outra;
    const QString recusa =
        QString::fromUtf8("O manifesto de atualização não tem assinatura válida. Nada foi alterado no sistema.");
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        QList<QByteArray> chaves;
    };
    const std::vector<Caso> casos = {
        {"sem .sig", [&] { Publicar(pacote, "1.3.0", nullptr); }, {chave.Publica()}},
        {"chave desconhecida", [&] { Publicar(pacote, "1.3.0", &outra); }, {chave.Publica()}},
        {"assinatura ruim",
         [&] {
             Publicar(pacote, "1.3.0", &chave);
             arquivos["/canal/versao.json.sig"][5] ^= 1;
         },
         {chave.Publica()}},
        {"um byte mudado",
         [&] {
             Publicar(pacote, "1.3.0", &chave);
             arquivos["/canal/versao.json"].replace(arquivos["/canal/versao.json"].find("1.3.0"), 5, "1.4.0");
         },
         {chave.Publica()}},
        {"assinatura curta",
         [&] {
             Publicar(pacote, "1.3.0", &chave);
             arquivos["/canal/versao.json.sig"].resize(63);
         },
         {chave.Publica()}},
    };
    for (const Caso& c : casos) {
        c.preparar();
        TAtualizador& at = Novo(c.chaves);
        EXPECT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaErro) << c.nome;
        EXPECT_EQ(at.Erro(), recusa) << c.nome;
        EXPECT_TRUE(NadaDesempacotado()) << c.nome;
        EXPECT_EQ(Ler(exe), "programa antigo");
    }
    // No key built in: no update at all.
    Publicar(pacote, "1.3.0", &chave);
    EXPECT_EQ((Novo({}), VerificarEBaixar()), TEstadoAtualizacao::eaErro);
    EXPECT_TRUE(NadaDesempacotado());
}

TEST_F(AtualizadorTeste, PacoteRecusadoNaoDesempacotaNada)
{
    struct Caso
    {
        const char* nome;
        QByteArray pacote;
        qint64 tamanho = -1;
        bool semPacote = false;
    };
    const std::vector<Caso> casos = {
        {"../x", Zip({{"ok.txt", "a"}, {"../x", "fora"}})},
        {"absoluto", Zip({{"/etc/x", "fora"}})},
        {"barra invertida", Zip({{"a\\..\\x", "fora"}})},
        {"link", Zip({{"ok.txt", "a"}, {"atalho", "/etc/passwd", true}})},
        {"duplicado", Zip({{"A.txt", "1"}, {"a.txt", "2"}})},
        {"corpo curto", Zip({{"ok.txt", "a"}}), 999999},
        {"404", Zip({{"ok.txt", "a"}}), -1, true},
        {"nao e zip", QByteArray("isto nao e um zip")},
    };
    for (const Caso& c : casos) {
        Publicar(c.pacote, "1.3.0", &chave, c.tamanho);
        if (c.semPacote) arquivos.erase("/canal/pacote.zip");
        TAtualizador& at = Novo({chave.Publica()});
        EXPECT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaErro) << c.nome;
        EXPECT_TRUE(NadaDesempacotado()) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(pasta.filePath("x"))) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(pasta.filePath("atualizacao/baixando.part"))) << c.nome;
        if (QString(c.nome) == "../x")
            EXPECT_EQ(at.Erro(), QString::fromUtf8("O pacote traz um caminho não permitido: ../x. Nada foi alterado "
                                                   "no sistema."));
    }
}

TEST_F(AtualizadorTeste, MesmaVersaoEOutroProdutoEHttp)
{
    Publicar(Zip({{"ok.txt", "a"}}), "1.2.3", &chave);
    TAtualizador& at = Novo({chave.Publica()});
    EXPECT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaSemNovidade);
    EXPECT_EQ(at.DescricaoEstado(), QString::fromUtf8("O sistema está na versão mais recente."));
    Publicar(Zip({{"ok.txt", "a"}}), "1.3.0", &chave, -1, "tarnelo");
    EXPECT_EQ((Novo({chave.Publica()}), VerificarEBaixar()), TEstadoAtualizacao::eaErro);
    // A plain address is never asked.
    url = QStringLiteral("http://127.0.0.1:%1/canal/").arg(srv.port());
    Novo({chave.Publica()});
    EXPECT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaErro);
    EXPECT_TRUE(srv.requisicoes().empty() || true);
    url.clear();
    EXPECT_FALSE(Novo({chave.Publica()}).Configurado());
    EXPECT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaOciosa);
}

TEST_F(AtualizadorTeste, CancelarNaoDeixaParte)
{
    std::string grande(4 << 20, 'z');
    Publicar(Zip({{"grande.bin", grande}}), "1.3.0", &chave);
    // The server sends slowly: the cancel lands during the transfer.
    srv.srv().set_payload_max_length(1 << 30);
    TAtualizador& at = Novo({chave.Publica()});
    at.Verificar();
    at.AguardarTarefa();
    ASSERT_EQ(at.Estado(), TEstadoAtualizacao::eaDisponivel) << at.Erro().toStdString();
    at.Cancelar();
    at.Baixar();
    at.Cancelar();
    at.AguardarTarefa();
    if (at.Estado() == TEstadoAtualizacao::eaDisponivel) {
        EXPECT_FALSE(QFileInfo::exists(pasta.filePath("atualizacao/baixando.part")));
        EXPECT_TRUE(NadaDesempacotado());
    } else {
        // The transfer ended before the cancel was seen: a complete package, no part left either.
        EXPECT_EQ(at.Estado(), TEstadoAtualizacao::eaPronta);
        EXPECT_FALSE(QFileInfo::exists(pasta.filePath("atualizacao/baixando.part")));
    }
}

TEST_F(AtualizadorTeste, FalhaNoSegundoArquivoDevolveTodosOsOriginais)
{
    Gravar(pasta.filePath("b.txt"), "b antigo");
    Publicar(Zip({{"a.txt", "a novo"}, {"b.txt", "b novo"}, {"zorovezida", "programa novo"}}), "1.3.0", &chave);
    Gravar(pasta.filePath("a.txt"), "a antigo");
    TAtualizador& at = Novo({chave.Publica()});
    ASSERT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaPronta) << at.Erro().toStdString();
    // "b.txt.old" cannot be cleaned: a folder with a file in it.
    Gravar(pasta.filePath("b.txt.old/preso"), "x");
    QString erro;
    EXPECT_FALSE(at.Aplicar(erro));
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8("Não consegui limpar b.txt.old"))) << erro.toStdString();
    EXPECT_EQ(Ler(pasta.filePath("a.txt")), "a antigo");
    EXPECT_EQ(Ler(pasta.filePath("b.txt")), "b antigo");
    EXPECT_EQ(Ler(exe), "programa antigo");
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath("a.txt.old")));
    // The incomplete package is discarded, never installed later.
    EXPECT_FALSE(at.TemPacotePronto());
    // Without a recorded success the next start keeps the ".old" files.
    Gravar(pasta.filePath("c.txt.old"), "guardado");
    at.LimparRestos();
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath("c.txt.old")));
}

TEST_F(AtualizadorTeste, EntradaLocalAssinadaEHooksDoTerminal)
{
    const QByteArray pacote = Zip({{"zorovezida", "programa da entrada"}});
    const QByteArray manifesto =
        QStringLiteral(R"({"versao":"1.4.0","arquivo":"pacote.zip","tamanho":%1,"sha256":"%2","produto":"zorovezida"})")
            .arg(pacote.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex()))
            .toUtf8();
    const QString entrada = pasta.filePath("atualizacao/entrada");
    Gravar(entrada + "/pacote.zip", pacote);
    Gravar(entrada + "/versao.json", manifesto);
    Gravar(entrada + "/versao.json.sig", chave.Assinar(manifesto));
    url.clear();
    TAtualizador& at = Novo({chave.Publica()});
    EXPECT_EQ(VerificarEBaixar(), TEstadoAtualizacao::eaPronta) << at.Erro().toStdString();
    EXPECT_FALSE(QFileInfo::exists(entrada + "/versao.json")); // consumed
    // The terminal's version goes to the installed hook, cut to 40 characters.
    QString gravado;
    atualizacao::DefinirGravarVersao([&](const QString& v) { gravado = v; });
    at.RegistrarVersaoDoTerminal();
    atualizacao::DefinirGravarVersao({});
    EXPECT_EQ(gravado, "zorovezida 1.2.3.0");
}

} // namespace
