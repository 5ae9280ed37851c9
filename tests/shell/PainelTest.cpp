/*
 * Checks what the user sees while the program starts: the timed steps, the list of migration
 * failures and the early form that shows both. The step tests replace the clock and the wait by
 * functions of their own, so they run without real delays and with exact numbers. The migration
 * tests install a fake runner as a service; AtualizarBanco calls it, its reports reach the form
 * through the progress observer, and the test then takes the form over and inspects it. Log output
 * goes to temporary folders and is read back as text.
 */
#include "shell/Acesso.h"
#include "shell/PainelAbertura.h"
#include "common/ui/FrmExecute.h"
#include "common/ui/InstanciaUnica.h"
#include "common/base/LogOperacao.h"
#include "common/ui/ReproducaoTeclas.h"
#include "tests/shell/ShellTeste.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Joins the files of the folder and its subfolders, so a test need not know their names. The
// directory order is not fixed, so look for single lines in the result and not for a sequence
// across files.
QString LerLogs(const QString& raiz)
{
    QString tudo;
    QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        tudo += QString::fromUtf8(f.readAll());
    }
    return tudo;
}

class Painel : public ::testing::Test
{
protected:
    // The log root is shared by the process, so it is pointed at this test's own folder and let go
    // in TearDown before the folder is deleted.
    void SetUp() override { TLog::DefinirRaiz(pasta.filePath("logs")); }
    void TearDown() override { TLog::DefinirRaiz(QString()); }
    QTemporaryDir pasta;
    QString Ini() const { return pasta.filePath("Acesso.ini"); }
};

} // namespace

TEST_F(Painel, StepsAreTimedStoredPerComputerAndASlowStepHoldsThePanel)
{
    // The clock is this variable, in milliseconds, moved by hand. Waits are recorded in esperas
    // and not carried out.
    qint64 agora = 1000;
    QVector<int> esperas;
    TPainelAbertura p(Ini(), "CAIXA01");
    p.relogio = [&] { return agora; };
    p.espera = [&](int ms) { esperas << ms; };

    p.Etapa(3); // ignored before the start
    p.Detalhe("x");
    EXPECT_FALSE(p.Rodando());

    p.Iniciar();
    // Starting marks step 1 as done (2) and step 2 as running (1), so the first time measured
    // belongs to step 2.
    EXPECT_EQ(p.Estado(1), 2);
    EXPECT_EQ(p.Estado(2), 1);
    agora += 299;
    p.Etapa(3);
    p.Detalhe("registrando o terminal");
    EXPECT_EQ(p.DetalheAtual(), "registrando o terminal");
    agora += 5000;
    p.Etapa(4);
    EXPECT_EQ(p.TextoDuracao(2), ""); // 299 ms: no duration shown
    EXPECT_EQ(p.TextoDuracao(3), "5.0 s");
    // Moving to the next step clears the detail text of the previous one.
    EXPECT_TRUE(p.DetalheAtual().isEmpty());
    agora += 300;
    // True means the panel was held, here with one wait of 1200 ms because step 3 took 5000. The
    // total stored is 299 + 5000 + 300 = 5599.
    EXPECT_TRUE(p.Encerrar());
    EXPECT_EQ(esperas, QVector<int>{1200});
    EXPECT_EQ(TPainelAbertura::LerAberturaAnterior(Ini(), "CAIXA01"), 5599);
    // Times are stored under the computer's name, and a name with no entry reads as 0.
    EXPECT_EQ(TPainelAbertura::LerAberturaAnterior(Ini(), "OUTRO"), 0);

    const QString logs = LerLogs(pasta.filePath("logs"));
    EXPECT_TRUE(logs.contains("abertura lenta | Empresa, terminal e avisos | 5000 ms")) << logs.toStdString();
    EXPECT_TRUE(logs.contains("etapa 2 Permissões e menus do usuário | 299 ms"));
    EXPECT_TRUE(logs.contains("abertura completa | 5599 ms"));

    // The next start compares itself with this one; quick steps do not hold the panel.
    TPainelAbertura q(Ini(), "CAIXA01");
    q.relogio = [&] { return agora; };
    q.espera = [&](int ms) { esperas << ms; };
    q.Iniciar();
    // Read from the same ini under the same computer name, so this is the total the first panel
    // stored.
    EXPECT_EQ(q.AnteriorMs(), 5599);
    agora += 100;
    // A start of 100 ms is not held, so esperas keeps its single entry. The difference logged is
    // 100 - 5599 = -5499.
    EXPECT_FALSE(q.Encerrar());
    EXPECT_EQ(esperas.size(), 1);
    EXPECT_TRUE(LerLogs(pasta.filePath("logs")).contains("abertura anterior | 5599 ms | diferenca -5499 ms"));
}

TEST_F(Painel, UnreadableIniCountsAsNoPreviousStart)
{
    QFile f(Ini());
    f.open(QIODevice::WriteOnly);
    f.write("[ABERTURA]\nCAIXA01=abc\n");
    f.close();
    // Text that is not a number gives 0, the same answer as a computer with no entry.
    EXPECT_EQ(TPainelAbertura::LerAberturaAnterior(Ini(), "CAIXA01"), 0);
}

TEST(VistaMigracao, FailureListShowsSixLinesThenTheRest)
{
    struct Caso
    {
        int erros, avisos;
        const char* cabecalho;
        int linhas;
        const char* ultima;
    };
    // Seven errors give six lines and a closing line for the one left over, seven in all. Two
    // errors and four warnings make exactly six, so no closing line appears; the errors come
    // first, and the heading counts only them.
    const Caso casos[] = {
        {7, 0, "7 falha(s) nesta atualização:", 7, "e mais 1 - veja o relatório (F9)"},
        {0, 3, "3 aviso(s) - nada deixou de ser aplicado:", 3, "A|aviso 3"},
        {2, 4, "2 falha(s) nesta atualização:", 6, "A|aviso 4"},
    };
    for (const Caso& c : casos) {
        TVistaMigracao v;
        v.Iniciar();
        // The line break and the spaces after it must shrink to one space, so "erro\r\n  1" is
        // listed as "E|erro 1" and takes a single line.
        for (int i = 1; i <= c.erros; ++i) v.MigMensagem("ERRO", QStringLiteral("erro\r\n  %1").arg(i));
        for (int i = 1; i <= c.avisos; ++i) v.MigMensagem("AVISO", QStringLiteral("aviso %1").arg(i));
        // Other kinds of message are neither listed nor counted.
        v.MigMensagem("INFO", "ignorada");
        EXPECT_EQ(v.CabecalhoFalhas(), QString::fromUtf8(c.cabecalho));
        const QStringList l = v.LinhasFalhas();
        ASSERT_EQ(l.size(), c.linhas);
        EXPECT_EQ(l.last(), QString::fromUtf8(c.ultima));
        if (c.erros) {
            EXPECT_EQ(l.first(), "E|erro 1");
        }
        EXPECT_EQ(v.avisos, c.avisos);
    }
}

TEST(VistaMigracao, RepaintsAreLimitedExceptForTheLastStep)
{
    TVistaMigracao v;
    v.Iniciar();
    EXPECT_TRUE(v.MigPasso(1, 3, "a", 100));
    // Only 20 ms after the repaint at 100, so this one is refused. The step at 121 is even closer
    // to it in time but is the last of three, and is painted.
    EXPECT_FALSE(v.MigPasso(2, 3, "b", 120));
    // The state moves on even when the repaint is refused, so the next one shows the current step.
    EXPECT_EQ(v.nome, "b");
    EXPECT_TRUE(v.MigPasso(3, 3, "c", 121));
    EXPECT_TRUE(v.MigPasso(3, 3, "c", 160));
}

namespace {

// A runner that reports to the installed progress observer as the real one does.
class MigracaoFalsa : public shellteste::BancoShell
{
protected:
    void SetUp() override
    {
        BancoShell::SetUp();
        troca.emplace(std::make_unique<Runner>(this));
    }
    void TearDown() override
    {
        // The timer goes first so that it cannot tick during the clean-up, then a form no test has
        // taken, then the fake runner, and the database last. Deleting a null pointer does
        // nothing.
        delete vigia;
        delete TfrmAcesso::TomarAntecipada();
        troca.reset();
        BancoShell::TearDown();
    }
    struct Runner : IMigracaoAcesso
    {
        MigracaoFalsa* t;
        explicit Runner(MigracaoFalsa* teste) : t(teste) {}
        bool Pendentes(int& n) override
        {
            n = t->total;
            return t->total > 0;
        }
        QString Executar() override
        {
            // Thrown before any report, so the failure reaches AtualizarBanco with the observer
            // still unused.
            if (t->quebrar) throw std::runtime_error("motor quebrou");
            // The observer is looked up at run time, and without one the runner does its work
            // silently.
            if (TAcompanhamentoMigracao* a = TServico<TAcompanhamentoMigracao>::Buscar()) {
                a->Iniciar(t->total);
                for (int i = 1; i <= t->total; ++i) a->Passo(i, t->total, QStringLiteral("bloco %1").arg(i));
                for (const auto& [tipo, texto] : t->mensagens) a->Mensagem(tipo, texto);
                a->Concluir(t->erros, t->avisos);
            }
            return QString();
        }
        void Relatorio(QWidget*) override { ++t->relatorios; }
        void Compactar(const QString& texto) override { t->compactacoes << texto; }
    };
    std::optional<TServico<IMigracaoAcesso>::Troca> troca;
    bool quebrar = false;
    // Presses keys on the early form once it waits; records whether it waited at all.
    void TeclasNaEspera(const QList<int>& teclas)
    {
        // AtualizarBanco does not return while the form waits for a key, so a timer started
        // beforehand polls every 10 ms from inside that wait.
        auto* timer = new QTimer;
        vigia = timer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, teclas, timer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<TfrmAcesso*>(w);
                if (!f || !f->EsperandoConfirmacao()) continue;
                esperou = true;
                // Stopped before the keys are sent, because a key may process events and another
                // tick would send them all again.
                timer->stop();
                for (int k : teclas) TReproducaoTeclas::EnviarTecla(f, QKeyCombination(Qt::Key(k)));
                return;
            }
        });
        timer->start();
    }
    QTimer* vigia = nullptr;
    int total = 0, erros = 0, avisos = 0, relatorios = 0;
    QStringList compactacoes;
    QVector<QPair<QString, QString>> mensagens;
    bool esperou = false;
};

} // namespace

TEST_F(MigracaoFalsa, SevenFailuresWaitForEnterAndTheHooksAreCleared)
{
    total = 8;
    erros = 7;
    for (int i = 0; i < 6; ++i) mensagens.append({"ERRO", QStringLiteral("falha %1").arg(i)});
    // The seventh error carries the database's text about too many versions. It falls outside the
    // six lines listed, yet it must still set the compactar flag.
    mensagens.append(qMakePair(QStringLiteral("ERRO"),
                               QStringLiteral("unsuccessful metadata update\ntoo many versions\nTABLE PRODUTO")));
    // F9 opens the report, F10 asks for the compaction, and Enter ends the wait; without the last
    // one AtualizarBanco would go on waiting.
    TeclasNaEspera({Qt::Key_F9, Qt::Key_F10, Qt::Key_Return});
    TfrmAcesso::AtualizarBanco();
    EXPECT_TRUE(esperou);
    EXPECT_TRUE(TfrmAcesso::BancoJaAtualizado());
    EXPECT_FALSE(TfrmExecute::TemObservador());
    // Taking the form hands its ownership to the caller, so the second call finds none.
    std::unique_ptr<TfrmAcesso> f(TfrmAcesso::TomarAntecipada());
    ASSERT_TRUE(f);
    EXPECT_EQ(TfrmAcesso::TomarAntecipada(), nullptr);
    const QStringList linhas = f->Vista().LinhasFalhas();
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[6], "e mais 1 - veja o relatório (F9)");
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(compactacoes.size(), 1); // the format limit offers the compaction
    EXPECT_TRUE(f->Vista().compactar);
    EXPECT_EQ(f->Titulo(), "Preparando o sistema");
    EXPECT_EQ(f->Vista().nome, "Estrutura do banco conferida");
    EXPECT_EQ(f->Modo(), TModoPainel::mpAtualizacao);
    // The same form goes on to serve the login, changing from the update mode to the opening mode.
    f->PrepararParaLogin();
    EXPECT_EQ(f->Modo(), TModoPainel::mpAbertura);
}

TEST_F(MigracaoFalsa, WarningsOnlyDoNotWaitAndNothingPendingMakesNoForm)
{
    total = 2;
    avisos = 2;
    mensagens = {qMakePair(QStringLiteral("AVISO"), QStringLiteral("a")),
                 qMakePair(QStringLiteral("AVISO"), QStringLiteral("b"))};
    // The keys are armed even though no wait is expected: a form that did wait would be released
    // and would set esperou, so the test would fail and not hang.
    TeclasNaEspera({Qt::Key_Return});
    TfrmAcesso::AtualizarBanco();
    QCoreApplication::processEvents();
    EXPECT_FALSE(esperou);
    std::unique_ptr<TfrmAcesso> f(TfrmAcesso::TomarAntecipada());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Vista().CabecalhoFalhas(), "2 aviso(s) - nada deixou de ser aplicado:");

    // With nothing pending no form is made, so there is none to take.
    total = 0;
    TfrmAcesso::AtualizarBanco();
    EXPECT_EQ(TfrmAcesso::TomarAntecipada(), nullptr);
}

TEST_F(MigracaoFalsa, ARunnerThatRaisesIsLoggedAndClearsTheHooks)
{
    total = 1;
    quebrar = true;
    TfrmAcesso::AtualizarBanco();
    // The exception stays inside AtualizarBanco, and the observer must be removed on this path as
    // well as on the normal one.
    EXPECT_FALSE(TfrmExecute::TemObservador());
    EXPECT_TRUE(LerLogs(pasta.filePath("logs")).contains("AtualizarBanco | motor quebrou"));
}
