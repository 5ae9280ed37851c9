/*
 * Runs the updater from its stored address up to its window. The first fixture uses the database
 * to check how the address is read and how the program's version is recorded. The second builds a
 * small update channel: a key pair, a signed manifest and a zip served over local HTTPS, with a
 * temporary folder standing in for the installed program. The window is then driven by key presses
 * inside a script. Downloads and checks run as background tasks, so the script waits for the task
 * and runs the queued events before it looks at the window.
 */
#include "backoffice/atualizacao/AtualizadorConfig.h"
#include "backoffice/atualizacao/telas/FormAtualizacao.h"
#include "common/atualizacao/Atualizador.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <openssl/evp.h>
#include <thread>
#include <zip.h>

namespace {

using testsupport::TestPki;

// Fixes the clock at 09:00 on 2026-03-10 and the computer name at CAIXA-01, because the version
// test compares the stored date and picks the terminal's row by these two values.
class ConfigTeste : public testsupport::BancoTeste
{
protected:
    TServico<TAmbiente>::Troca maquina{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)),
                                                                       "CAIXA-01")};
};

TEST_F(ConfigTeste, EnderecoLidoNumaConexaoPropriaEVersaoDoTerminal)
{
    // With no row in CONFIG the answer is an empty string, not an error. Each change is committed
    // before it is read, since a reader on another connection sees only committed rows.
    dados->Executa("DELETE FROM CONFIG");
    dados->Commit();
    EXPECT_EQ(atualizacao::LerUrlAtualizacao(dados.get()), "");
    dados->Executa("INSERT INTO CONFIG (CODIGO, FTP_SERVIDOR) VALUES (1, '  https://atualiza.test/canal/  ')");
    dados->Commit();
    // The blanks around the stored text are trimmed, while the final slash of the address is kept.
    EXPECT_EQ(atualizacao::LerUrlAtualizacao(dados.get()), "https://atualiza.test/canal/");
    // The updater reads it from its worker thread, which may not touch the program's connection.
    QString lidaNoTrabalhador;
    // The lambda writes to a local variable by reference, so the join must come before the value
    // is compared.
    std::thread trabalhador([&] { lidaNoTrabalhador = atualizacao::LerUrlAtualizacao(dados.get()); });
    trabalhador.join();
    EXPECT_EQ(lidaNoTrabalhador, "https://atualiza.test/canal/");
    dados->Executa("UPDATE CONFIG SET FTP_SERVIDOR = '   '");
    dados->Commit();
    atualizacao::InstalarConfiguracao(dados.get());
    TAtualizador::TConfig c;
    c.pastaExe = pasta.path();
    c.executavel = pasta.filePath("zorovezida");
    TAtualizador a(c);
    EXPECT_FALSE(a.Configurado()); // blanks only
    // A null connection is accepted and gives an empty address.
    EXPECT_EQ(atualizacao::LerUrlAtualizacao(nullptr), "");
    // The version goes to this computer's row, whatever the letter case of its name.
    dados->Executa("DELETE FROM VENDAS_TERMINAIS");
    dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME) VALUES ('caixa-01')");
    dados->Commit();
    atualizacao::GravarVersaoExe(dados.get(), "zorovezida 1.2.3.4");
    EXPECT_EQ(dados->Valor("SELECT VERSAO_EXE FROM VENDAS_TERMINAIS").toString(), "zorovezida 1.2.3.4");
    EXPECT_EQ(dados->Valor("SELECT DATA_VERSAO_EXE FROM VENDAS_TERMINAIS").toDateTime(),
              QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // What InstalarConfiguracao sets up outlives this test unless it is removed here. The checks
    // above are all EXPECTs, so a failed one still lets this line run.
    atualizacao::RemoverConfiguracao();
}

TEST(TamanhoDoPacote, Textos)
{
    // The size text uses the decimal mark of the default locale, which is shared by the whole
    // process: 1572864 / 1048576 = 1.5 becomes "1,5 MB". The C locale is set at the end so that
    // later tests don't get the comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Zero is shown as a dash, not as "0 KB".
    EXPECT_EQ(TextoTamanho(0), "-");
    EXPECT_EQ(TextoTamanho(512000), "500 KB");
    EXPECT_EQ(TextoTamanho(1572864), "1,5 MB");
    QLocale::setDefault(QLocale::c());
}

// The window against a local update server with a key made here.
class JanelaTeste : public ::testing::Test
{
protected:
    // Prepares everything the updater reads before creating it: the files on disk, then the bodies
    // to serve, then the running server and the address hook, and last the configuration with the
    // public half of the key.
    void SetUp() override
    {
        k = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        exe = pasta.filePath("zorovezida");
        Escrever(exe, "programa antigo");
        Escrever(exe + ".versao", "1.2.3.0");
        Escrever(pasta.filePath("dados.cfg"), "cfg antigo");
        // The archive is built once and kept, because its size, its hash and the bytes served must
        // all come from the same copy. A second build could differ, for instance in the times
        // stored inside the zip.
        const QByteArray pacote = Pacote();
        const QByteArray manifesto =
            QStringLiteral(R"({"versao":"1.3.0","arquivo":"p.zip","tamanho":%1,"sha256":"%2","produto":"zorovezida",)"
                           R"("notas":"Linha 1\nLinha 2"})")
                .arg(pacote.size())
                .arg(QString::fromLatin1(QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex()))
                .toUtf8();
        arquivos["/u/versao.json"] = manifesto.toStdString();
        // The signature covers the exact bytes of the manifest, so the same array is signed and
        // served. Formatting the manifest again after signing could break the match.
        arquivos["/u/versao.json.sig"] = Assinar(manifesto).toStdString();
        arquivos["/u/p.zip"] = pacote.toStdString();
        // This handler runs on the server's own threads. It reads the map without a lock, which
        // works because the map is filled before the server starts and isn't changed afterwards.
        srv.srv().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            const auto it = arquivos.find(req.path);
            if (it == arquivos.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        srv.start();
        atualizacao::DefinirObterUrl([this] { return srv.url("/u/"); });
        TAtualizador::TConfig c;
        c.pastaExe = pasta.path();
        c.executavel = exe;
        c.produto = "zorovezida";
        // A raw Ed25519 public key has 32 bytes. The size variable goes in as the room available
        // and comes out as the length written.
        QByteArray pub(32, 0);
        size_t n = 32;
        EVP_PKEY_get_raw_public_key(k, reinterpret_cast<unsigned char*>(pub.data()), &n);
        c.chaves = {pub};
        // The local server's certificate comes from the test authority, so that authority has to
        // be given as a trusted root for the HTTPS connection.
        c.raizes = {TestPki::get().caFile};
        // Counts the restart and reports success without starting a program, so the test can go on
        // and check that it was asked for once.
        c.reiniciar = [this](const QString&, const QStringList&) {
            ++reinicios;
            return true;
        };
        a = std::make_unique<TAtualizador>(c);
    }
    // The updater goes first, while the members its callbacks capture still exist. The address
    // hook also captures this fixture and must not stay set after it. The key is freed last.
    void TearDown() override
    {
        a.reset();
        atualizacao::DefinirObterUrl({});
        EVP_PKEY_free(k);
    }
    static void Escrever(const QString& arquivo, const QByteArray& b)
    {
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
    }
    // Gives an empty array when the file can't be opened, so a missing file shows up as a failed
    // comparison of contents.
    static QByteArray Ler(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Signs with the private key made in SetUp. Ed25519 takes no separate digest, hence the null
    // digest argument, and signs the whole text in a single call; the signature is 64 bytes long.
    QByteArray Assinar(const QByteArray& texto)
    {
        QByteArray s(64, 0);
        size_t n = 64;
        EVP_MD_CTX* c = EVP_MD_CTX_new();
        EVP_DigestSignInit(c, nullptr, nullptr, nullptr, k);
        EVP_DigestSign(c, reinterpret_cast<unsigned char*>(s.data()), &n,
                       reinterpret_cast<const unsigned char*>(texto.constData()), size_t(texto.size()));
        EVP_MD_CTX_free(c);
        return s;
    }
    // Builds the archive in a temporary folder and returns its bytes, which are read before the
    // folder is deleted on return.
    QByteArray Pacote()
    {
        QTemporaryDir d;
        const QString arquivo = d.filePath("p.zip");
        int erro = 0;
        zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
        static const char novo[] = "programa novo";
        static const char cfg[] = "cfg novo";
        // The size less one leaves out the string's closing zero byte. The library doesn't copy
        // the buffer, which must stay valid until zip_close writes the archive.
        zip_file_add(z, "zorovezida", zip_source_buffer(z, novo, sizeof novo - 1, 0), 0);
        zip_file_add(z, "dados.cfg", zip_source_buffer(z, cfg, sizeof cfg - 1, 0), 0);
        zip_close(z);
        return Ler(arquivo);
    }
    // Waits for the background task and then runs the events it queued. Without the second step
    // the window could still show the state from before the task ended.
    void Esperar()
    {
        a->AguardarTarefa();
        QCoreApplication::processEvents();
    }
    // Delivers the key straight to the widget, without needing focus, and returns after it has
    // been handled.
    static void Tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    QTemporaryDir pasta;
    QString exe;
    EVP_PKEY* k = nullptr;
    std::map<std::string, std::string> arquivos;
    testsupport::TestHttpsServer srv{TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile};
    std::unique_ptr<TAtualizador> a;
    int reinicios = 0;
    // Points to the scripted dialog service without owning it. It must be declared before the next
    // member, whose initialiser assigns it; in the other order this null would overwrite the
    // pointer.
    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> anterior = [this] {
        auto d = std::make_unique<ServicoDialogoRoteiro>();
        dialogos = d.get();
        return ServicoDialogo::Instalar(std::move(d));
    }();
    // The same order rule applies here: the initialiser of the next member fills this pointer.
    testsupport::JanelasRoteiro* janelas = nullptr;
    TServico<ServicoJanelas>::Troca troca = testsupport::InstalarJanelas(janelas);
};

// Goes through the whole update with the keyboard: F5 checks again, F2 downloads and F8 installs.
// The script runs when AbrirAtualizacao shows the window, so the checks after that call see the
// finished result.
TEST_F(JanelaTeste, ProcurarBaixarInstalarEReiniciar)
{
    int terminou = 0;
    bool anteriorChamado = false;
    a->AoMudar = [&] { anteriorChamado = true; };
    dialogos->respostas = {1}; // "Instalar e reiniciar"
    janelas->Ao<TFormAtualizacao>([&](TFormAtualizacao& f) {
        // Replaces the closing of the program with a counter, which keeps the test process
        // running.
        f.Terminar = [&] { ++terminou; };
        Esperar(); // the check the opening started
        EXPECT_TRUE(f.FBtnBaixar->isEnabled());
        EXPECT_EQ(f.FNotas->toPlainText(), "Linha 1\nLinha 2");
        Tecla(&f, Qt::Key_F5);
        Esperar();
        EXPECT_EQ(f.FEstado->text(), QString::fromUtf8("Versão 1.3.0 disponível."));
        bool disponivel = false;
        for (const auto& [legenda, valor] : f.Situacao())
            if (legenda == QString::fromUtf8("Versão disponível") && valor == "1.3.0") disponivel = true;
        EXPECT_TRUE(disponivel);
        // Knowing that a version exists isn't enough to install it; the button stays disabled
        // until the package has been downloaded.
        EXPECT_FALSE(f.FBtnInstalar->isEnabled());
        Tecla(&f, Qt::Key_F2);
        Esperar();
        EXPECT_TRUE(a->TemPacotePronto()) << a->Erro().toStdString();
        EXPECT_TRUE(f.FBtnInstalar->isEnabled());
        // While installing nothing closes the window.
        f.FInstalando = true;
        Tecla(&f, Qt::Key_Escape);
        EXPECT_EQ(f.result(), 0);
        f.FInstalando = false;
        Tecla(&f, Qt::Key_F8);
        return f.result();
    });
    AbrirAtualizacao(*a, nullptr);
    ASSERT_EQ(janelas->exibidas, QStringList{"TFormAtualizacao"});
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().titulo, QString::fromUtf8("Instalar a versão 1.3.0?"));
    // Both files of the archive replace those in the folder, and the former program is kept under
    // the name with ".old" added.
    EXPECT_EQ(Ler(exe), "programa novo");
    EXPECT_EQ(Ler(pasta.filePath("dados.cfg")), "cfg novo");
    EXPECT_EQ(Ler(exe + ".old"), "programa antigo");
    EXPECT_EQ(reinicios, 1);
    EXPECT_EQ(terminou, 1);
    // The hook of before the window is back (and was not called while it was open).
    EXPECT_FALSE(anteriorChamado);
    ASSERT_TRUE(a->AoMudar);
}

TEST_F(JanelaTeste, SemEnderecoNaoProcuraEInstalarRecusadoDeixaAJanela)
{
    // Replaces the hook set in SetUp before the window opens, so its opening check finds no
    // address.
    atualizacao::DefinirObterUrl([] { return QString(); });
    janelas->Ao<TFormAtualizacao>([&](TFormAtualizacao& f) {
        Esperar();
        EXPECT_FALSE(f.FBtnVerificar->isEnabled());
        EXPECT_EQ(f.FEstado->text(), QString::fromUtf8("Informe o endereço de atualização em Configurações > Config. "
                                                       "Fiscais > Atualização."));
        bool naoConfigurado = false;
        for (const auto& [legenda, valor] : f.Situacao())
            if (legenda == "Servidor" && valor == QString::fromUtf8("não configurado")) naoConfigurado = true;
        EXPECT_TRUE(naoConfigurado);
        Tecla(&f, Qt::Key_Escape);
        return f.result();
    });
    AbrirAtualizacao(*a, nullptr);
    EXPECT_FALSE(a->Ocupado());
    // The server is running and would answer, so a count of zero shows that no request was sent.
    EXPECT_EQ(srv.requisicoes().size(), 0u);
}

} // namespace
