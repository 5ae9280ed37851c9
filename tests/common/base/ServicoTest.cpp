/*
 * Tests the service slots of TServico and two things that rely on them: the replaceable machine
 * environment and the logging of ignored failures. A Troca guard installs an implementation for
 * its scope and gives the slot back to the previous one when it ends. The environment tests
 * install a TAmbienteFixo this way, so waits can be checked without sleeping. The failure test
 * does the same to know in which dated folder its log file appears.
 */
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TSaudacao
{
public:
    virtual ~TSaudacao() = default;
    virtual QString Texto() const = 0;
    // Counts calls to Padrao, which lets the test tell a reused default from one made again.
    static int padroesFeitos;
    static std::unique_ptr<TSaudacao> Padrao();
};
int TSaudacao::padroesFeitos = 0;

class TOla : public TSaudacao
{
public:
    explicit TOla(QString t = QStringLiteral("olá")) : m_t(std::move(t)) {}
    QString Texto() const override { return m_t; }

private:
    QString m_t;
};

std::unique_ptr<TSaudacao> TSaudacao::Padrao()
{
    ++padroesFeitos;
    return std::make_unique<TOla>(QStringLiteral("padrão"));
}

// Has no Padrao function, so its slot has nothing to build by itself.
class TSemPadrao
{
public:
    virtual ~TSemPadrao() = default;
};

} // namespace

TEST(Servico, DefaultIsMadeOnceAndGuardsPutThePreviousBack)
{
    EXPECT_EQ(TServico<TSaudacao>::Atual().Texto(), "padrão");
    EXPECT_EQ(TServico<TSaudacao>::Atual().Texto(), "padrão");
    EXPECT_EQ(TSaudacao::padroesFeitos, 1);
    {
        // Arguments after the type go to the constructor of the implementation, here TOla's text.
        auto fora = TServico<TSaudacao>::Troca::De<TOla>(QStringLiteral("fora"));
        EXPECT_EQ(TServico<TSaudacao>::Atual().Texto(), "fora");
        {
            auto dentro = TServico<TSaudacao>::Troca::De<TOla>(QStringLiteral("dentro"));
            EXPECT_EQ(TServico<TSaudacao>::Atual().Texto(), "dentro");
        }
        EXPECT_EQ(TServico<TSaudacao>::Atual().Texto(), "fora");
        // A guard moved out of a scope still puts the previous one back once, when it ends.
        auto movida = std::move(fora);
        EXPECT_EQ(TServico<TSaudacao>::Atual().Texto(), "fora");
    }
    // The default comes back as the instance made at the start: the counter below is still 1.
    EXPECT_EQ(TServico<TSaudacao>::Atual().Texto(), "padrão");
    EXPECT_EQ(TSaudacao::padroesFeitos, 1);
}

TEST(Servico, WithoutDefaultTheSlotStaysEmptyUntilInstalled)
{
    EXPECT_FALSE(TServico<TSemPadrao>::Instalado());
    // Buscar reports an empty slot as null, so callers can probe for a service that may not be
    // installed.
    EXPECT_EQ(TServico<TSemPadrao>::Buscar(), nullptr);
    {
        TServico<TSemPadrao>::Troca t(std::make_unique<TSemPadrao>());
        EXPECT_TRUE(TServico<TSemPadrao>::Instalado());
    }
    EXPECT_FALSE(TServico<TSemPadrao>::Instalado());
}

TEST(Ambiente, FixedMachineRecordsWaitsInsteadOfSleeping)
{
    const QDateTime inicio(QDate(2026, 1, 2), QTime(8, 0));
    auto troca = TServico<TAmbiente>::Troca::De<TAmbienteFixo>(inicio, QStringLiteral("CAIXA07"));
    TAmbiente::Atual().Aguardar(60000);
    // A negative wait adds nothing to the clock or to the waited total, so 60000 ms remains the
    // sum, yet it counts as a call.
    TAmbiente::Atual().Aguardar(-5);
    EXPECT_EQ(TAmbiente::Atual().Agora(), inicio.addSecs(60));
    EXPECT_EQ(TAmbiente::Atual().NomeComputador(), "CAIXA07");
    // The cast is valid because the guard above installed exactly this type; the counters are not
    // part of what the test reaches through TAmbiente.
    EXPECT_EQ(static_cast<TAmbienteFixo&>(TAmbiente::Atual()).Esperado(), 60000);
    EXPECT_EQ(static_cast<TAmbienteFixo&>(TAmbiente::Atual()).Esperas(), 2); // the refused one counted too
}

TEST(Ambiente, MachineOnTheRealClockIsShiftedByItsWaitsAndStopsWhenSet)
{
    auto maquina = TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA02"));
    // Taken before the pointer is moved into the guard. The move hands over ownership and leaves
    // the object in place, so the reference holds while `troca` lives.
    TAmbienteFixo& m = *maquina;
    auto troca = TServico<TAmbiente>::Troca(std::move(maquina));
    const QDateTime antes = QDateTime::currentDateTime();
    TAmbiente::Atual().Aguardar(0);
    TAmbiente::Atual().Aguardar(3600000);
    const QDateTime agora = TAmbiente::Atual().Agora();
    // The real clock keeps running during the test, so the shifted time is held between two
    // readings, one before the waits and one after, each plus the 3600 s waited.
    EXPECT_GE(agora, antes.addSecs(3600));
    EXPECT_LE(agora, QDateTime::currentDateTime().addSecs(3600));
    EXPECT_EQ(m.Esperas(), 2);
    EXPECT_EQ(m.Esperado(), 3600000);
    EXPECT_EQ(TAmbiente::Atual().NomeComputador(), "CAIXA02");
    const QDateTime parado(QDate(2026, 1, 2), QTime(8, 0));
    // From here the clock stands still, so an exact comparison works: 08:00:00 plus 1000 ms is
    // 08:00:01.
    m.Definir(parado);
    m.Avancar(1000);
    EXPECT_EQ(TAmbiente::Atual().Agora(), parado.addSecs(1));
}

TEST(Falhas, IgnoredFailureLeavesALineWithContextAndText)
{
    QTemporaryDir dir;
    TLog::DefinirRaiz(dir.path() + "/logs");
    const QDateTime agora(QDate(2026, 5, 4), QTime(10, 0));
    auto troca = TServico<TAmbiente>::Troca::De<TAmbienteFixo>(agora);
    try {
        throw EFiscException(QStringLiteral("disco cheio"));
    } catch (...) {
        // The exception is not passed: the call finds the one being handled, so it has to be made
        // inside the catch block to log its text.
        IgnorarFalha(QStringLiteral("Limpeza"), QStringLiteral("apagar temporário"));
    }
    try {
        // An int carries no message, which must produce the fixed phrase "exceção sem texto".
        throw 42;
    } catch (...) {
        IgnorarFalha(QStringLiteral("Limpeza"), QStringLiteral("sem texto"));
    }
    // With no exception being handled the line simply ends after the context.
    IgnorarFalha(QStringLiteral("Limpeza"), QStringLiteral("fora de um catch"));
    QFile f(dir.path() + "/logs/2026-05-04/Limpeza.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every line ends in CRLF, so the split leaves an empty piece at the end, which would spoil
    // the count of three.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    TLog::DefinirRaiz(QString());
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].endsWith("| falha ignorada: apagar temporário | disco cheio")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith("| falha ignorada: sem texto | exceção sem texto")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].endsWith("| falha ignorada: fora de um catch")) << linhas[2].toStdString();
}
