// Programs sharing one database file while one of them is killed (SIGKILL) in the middle of its
// work, at 20 kill points, twice: the others should never wait on a row longer than the
// transactions' lock time-out, and a program opening the file afterwards should get in at once.
//
// Through a Firebird server (the server leg of the suite) a killed program only drops its
// connection: the server undoes its open unit and the others go on. The table runs there at every
// run of that leg.
//
// With the embedded engine (docs/banco.md, "Several programs on one file") it cannot hold: the
// engine tells a dead user of the file by its process id, so a killed program its parent has not
// collected yet holds every other program until it is collected (the parent here collects at
// once); and the lock table's mutex, shared by the programs, does not survive its holder: a kill
// that lands while the victim holds it (3 runs of this table in 5 froze) leaves every program on
// the file waiting for ever. No setting of the engine or of the transactions bounds that wait, so
// there the table runs by hand (FISC_TABELA_MORTES=1) and reports such a freeze as a failure; this
// process never opens the file while the table runs, so that it can always end the programs that
// froze.
//
// The lock time-out itself is checked at every run: a row kept by a living terminal is waited
// for up to the time-out, then refused as a lock.
#include "common/db/Firebird.h"
#include "common/db/TransacaoDados.h"
#include "common/dados/Dados.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

using testsupport::BancoTeste;

namespace {

constexpr int kEsperaTravaS = 4; // the lock time-out of every process here

std::unique_ptr<TDados> Conectar(const QString& arquivo)
{
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    // The leg's connection: through the test server when the suite runs beside one.
    ConfigBanco cfg = testsupport::ConfigDoTeste(arquivo);
    QString erro;
    if (!d->Conectar(cfg, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return nullptr;
    }
    return d;
}

// One unit of a terminal's work: the shared counter row, a row of its own, a read of the table.
void Trabalho(TDados& d, const QString& quem, int i, const std::function<void()>& noMeio = {})
{
    TransacaoDados t(d.Conexao());
    d.Executa(QStringLiteral("UPDATE TRAVA_TESTE SET V = V + 1 WHERE ID = 1"));
    d.Executa(QStringLiteral("INSERT INTO TRAVA_LINHAS (ID, QUEM) VALUES (?, ?)"), {i, quem});
    (void)d.Valor(QStringLiteral("SELECT COUNT(*) FROM TRAVA_LINHAS WHERE QUEM = ?"), {quem});
    if (noMeio) noMeio();
    t.Confirma();
}

// The victim: works without end, printing a mark while each unit is still open.
const bool g_vitima = testsupport::RegistrarFilho(QStringLiteral("trava-vitima"), [](const QStringList& a) {
    firebird::DefinirEsperaTrava(kEsperaTravaS);
    auto d = Conectar(a.value(0));
    if (!d) return 2;
    std::printf("pronto\n");
    std::fflush(stdout);
    int marcas = 0;
    for (int i = 1;; ++i) {
        try {
            Trabalho(*d, QStringLiteral("A"), i, [&marcas] {
                std::printf("marca %d\n", ++marcas);
                std::fflush(stdout);
                QThread::usleep(1500);
            });
        } catch (const ErroBanco& e) {
            if (e.tipo() != TipoErroBanco::Bloqueio) std::fprintf(stderr, "vitima %d: %s\n", i, e.what());
        }
        QThread::usleep(1000);
    }
});

// The survivor: works until its standard input closes, then prints how many units it did, how
// many ended in a conflict and the longest time one unit took.
const bool g_sobrevivente = testsupport::RegistrarFilho(QStringLiteral("trava-sobrevivente"), [](const QStringList& a) {
    firebird::DefinirEsperaTrava(kEsperaTravaS);
    auto d = Conectar(a.value(0));
    if (!d) return 2;
    std::atomic<bool> parar{false};
    std::thread leitor([&] {
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {}
        parar = true;
    });
    std::printf("pronto\n");
    std::fflush(stdout);
    int feitas = 0, conflitos = 0;
    qint64 maior = 0;
    for (int i = 1000000; !parar; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        try {
            Trabalho(*d, QStringLiteral("B"), i);
            ++feitas;
        } catch (const ErroBanco& e) {
            if (e.tipo() != TipoErroBanco::Bloqueio) std::fprintf(stderr, "sobrevivente: %s\n", e.what());
            ++conflitos;
        }
        maior = std::max(maior, relogio.elapsed());
        QThread::usleep(3000 + static_cast<unsigned long>(i % 7) * 500);
    }
    leitor.join();
    std::printf("feitas %d conflitos %d maior %lld\n", feitas, conflitos, static_cast<long long>(maior));
    std::fflush(stdout);
    return 0;
});

// A program that opens the file after a kill: one unit of work, then the milliseconds it took.
const bool g_novo = testsupport::RegistrarFilho(QStringLiteral("trava-novo"), [](const QStringList& a) {
    firebird::DefinirEsperaTrava(kEsperaTravaS);
    QElapsedTimer relogio;
    relogio.start();
    auto d = Conectar(a.value(0));
    if (!d) return 2;
    // A conflict with the survivor's unit of the same moment is tried again, as a terminal does.
    for (int tentativa = 1;; ++tentativa) {
        try {
            Trabalho(*d, QStringLiteral("C"), a.value(1).toInt());
            break;
        } catch (const ErroBanco& e) {
            if (e.tipo() != TipoErroBanco::Bloqueio || tentativa == 20) {
                std::fprintf(stderr, "novo: %s\n", e.what());
                return 3;
            }
        }
    }
    std::printf("ms %lld\n", static_cast<long long>(relogio.elapsed()));
    std::fflush(stdout);
    return 0;
});

// The counter row against the rows the units wrote: 0 when they agree.
const bool g_conta = testsupport::RegistrarFilho(QStringLiteral("trava-conta"), [](const QStringList& a) {
    auto d = Conectar(a.value(0));
    if (!d) return 2;
    const int v = d->Valor(QStringLiteral("SELECT V FROM TRAVA_TESTE WHERE ID = 1")).toInt();
    const int linhas = d->Valor(QStringLiteral("SELECT COUNT(*) FROM TRAVA_LINHAS")).toInt();
    std::printf("contador %d linhas %d\n", v, linhas);
    return v == linhas ? 0 : 1;
});

class TravaMorto : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa(QStringLiteral("CREATE TABLE TRAVA_TESTE (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
        dados->Executa(QStringLiteral("CREATE TABLE TRAVA_LINHAS (ID INTEGER, QUEM VARCHAR(2))"));
        dados->Commit();
        dados->Executa(QStringLiteral("INSERT INTO TRAVA_TESTE (ID, V) VALUES (1, 0)"));
        dados->Commit();
    }

    void Iniciar(QProcess& p, const QString& modo, const QStringList& args = {})
    {
        p.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(modo, QStringList{arquivo} + args));
        ASSERT_TRUE(p.waitForStarted(30000));
    }

    // Reads the process's output until it holds `texto` (at most `ms`); the output read so far.
    static QByteArray Aguardar(QProcess& p, QByteArray& saida, const QByteArray& texto, int ms = 60000)
    {
        QElapsedTimer relogio;
        relogio.start();
        while (!saida.contains(texto) && relogio.elapsed() < ms) {
            p.waitForReadyRead(200);
            saida += p.readAllStandardOutput();
        }
        return saida;
    }
};

} // namespace

// 20 kill points, each twice: the victim killed at its 1st to 4th unit, at a different moment
// of the unit (while its rows are held, in its commit, in the next unit's writes).
TEST_F(TravaMorto, MortoEmCadaPontoNaoPrendeOsOutros)
{
    if (!testsupport::ServidorTeste::Atual().Ativo() && qEnvironmentVariable("FISC_TABELA_MORTES") != QLatin1String("1"))
        GTEST_SKIP() << "motor embutido: tabela de mortes com FISC_TABELA_MORTES=1 (docs/banco.md); no servidor roda sempre";
    dados.reset(); // only the programs below use the file from here on
    QProcess sobrevivente;
    Iniciar(sobrevivente, QStringLiteral("trava-sobrevivente"));
    QByteArray saidaSobrevivente;
    ASSERT_TRUE(Aguardar(sobrevivente, saidaSobrevivente, "pronto").contains("pronto"))
        << sobrevivente.readAllStandardError().toStdString();

    const int limiteMs = (kEsperaTravaS + 3) * 1000;
    for (int repeticao = 0; repeticao < 2; ++repeticao) {
        for (int ponto = 0; ponto < 20; ++ponto) {
            SCOPED_TRACE(QStringLiteral("repeticao %1 ponto %2").arg(repeticao).arg(ponto).toStdString());
            QProcess vitima;
            Iniciar(vitima, QStringLiteral("trava-vitima"));
            QByteArray saida;
            const QByteArray marca = "marca " + QByteArray::number(ponto % 4 + 1) + "\n";
            ASSERT_TRUE(Aguardar(vitima, saida, marca).contains(marca)) << vitima.readAllStandardError().toStdString();
            QThread::usleep(static_cast<unsigned long>((ponto * 397) % 3000));
            vitima.kill();
            // Collected at once, as a shell or a desktop collects a program that died.
            ASSERT_TRUE(vitima.waitForFinished(30000));
            EXPECT_EQ(vitima.exitStatus(), QProcess::CrashExit);

            // A program opening the file now gets in and works well within the time-out.
            QProcess novo;
            Iniciar(novo, QStringLiteral("trava-novo"), {QString::number(100 * repeticao + ponto)});
            const bool terminou = novo.waitForFinished(limiteMs + 5000);
            if (!terminou) {
                novo.kill();
                novo.waitForFinished(30000);
            }
            ASSERT_TRUE(terminou) << "novo acesso preso";
            EXPECT_EQ(novo.exitCode(), 0) << novo.readAllStandardError().toStdString();
            const QByteArray ms = novo.readAllStandardOutput();
            EXPECT_LT(ms.mid(ms.indexOf("ms ") + 3).trimmed().toInt(), limiteMs) << ms.toStdString();
            EXPECT_EQ(sobrevivente.state(), QProcess::Running);
        }
    }

    sobrevivente.closeWriteChannel();
    const bool terminou = sobrevivente.waitForFinished(limiteMs + 10000);
    if (!terminou) {
        sobrevivente.kill();
        sobrevivente.waitForFinished(30000);
    }
    ASSERT_TRUE(terminou) << "sobrevivente preso";
    saidaSobrevivente += sobrevivente.readAllStandardOutput();
    const QString resumo = QString::fromLatin1(saidaSobrevivente.mid(saidaSobrevivente.indexOf("feitas")));
    const QStringList partes = resumo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(partes.size(), 6) << saidaSobrevivente.toStdString() << sobrevivente.readAllStandardError().toStdString();
    EXPECT_GT(partes[1].toInt(), 40) << resumo.toStdString();            // it kept working all along
    EXPECT_LT(partes[5].toLongLong(), limiteMs) << resumo.toStdString(); // never waited past its time-out
    // Every unit the killed programs left open was undone; those they finished stayed.
    QProcess conta;
    Iniciar(conta, QStringLiteral("trava-conta"));
    ASSERT_TRUE(conta.waitForFinished(limiteMs + 5000)) << "contagem presa";
    EXPECT_EQ(conta.exitCode(), 0) << conta.readAllStandardOutput().toStdString()
                                   << conta.readAllStandardError().toStdString();
}

// A row another terminal keeps locked (a transaction left open) is waited for up to the lock
// time-out; then the statement fails as a lock, saying so, and the terminal can go on.
TEST_F(TravaMorto, LinhaPresaPorOutroTerminalEsperaAteOLimite)
{
    const int anterior = firebird::EsperaTrava();
    firebird::DefinirEsperaTrava(3);
    auto outro = OutraConexao();
    TransacaoDados prende(dados->Conexao());
    dados->Executa(QStringLiteral("UPDATE TRAVA_TESTE SET V = 7 WHERE ID = 1"));
    QElapsedTimer relogio;
    relogio.start();
    try {
        outro->Executa(QStringLiteral("UPDATE TRAVA_TESTE SET V = 8 WHERE ID = 1"));
        ADD_FAILURE() << "sem espera";
    } catch (const ErroBanco& e) {
        EXPECT_EQ(e.tipo(), TipoErroBanco::Bloqueio);
        EXPECT_TRUE(e.Message().startsWith("Outro terminal está usando ou alterou estes dados (espera máxima de 3 s); "
                                           "tente novamente."))
            << e.Message().toStdString();
    }
    // The engine counts the time-out in whole seconds.
    EXPECT_GE(relogio.elapsed(), 1500);
    EXPECT_LT(relogio.elapsed(), 8000);
    prende.Desfaz();
    outro->Commit();
    outro->Executa(QStringLiteral("UPDATE TRAVA_TESTE SET V = 9 WHERE ID = 1"));
    outro->Commit();
    EXPECT_EQ(dados->Valor("SELECT V FROM TRAVA_TESTE WHERE ID = 1").toInt(), 9);
    firebird::DefinirEsperaTrava(anterior);
}
