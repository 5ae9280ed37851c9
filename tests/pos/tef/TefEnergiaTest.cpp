// The undo after a power failure through a scripted PayGo Web library: pending payments undone
// and their files deleted, -2494 without the end call, the library only from the program folder.
#include "payments/tef/TefComponente.h"
#include "pos/tef/TefDesfazimentoEnergia.h"
#include "simulacao/TefDriverRoteiro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace uTefDesfazimentoEnergia;

namespace {

class TefEnergia : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString pasta, razao, programa, log;

    void SetUp() override
    {
        pasta = tmp.path() + "/tef/PGWeb/";
        razao = tmp.path() + "/razao.txt";
        programa = tmp.path() + "/programa";
        log = tmp.path() + "/pgweb.log";
        QDir().mkpath(programa);
        // Provider 1's responses are read with the class its driver registers.
        RegistrarTefRoteiro(tefApiPayGoWeb, razao);
        qputenv("PGWEB_ROTEIRO_LOG", log.toLocal8Bit());
        qunsetenv("PGWEB_ROTEIRO_INIT");
        qunsetenv("PGWEB_ROTEIRO_CONF");
        qunsetenv("PathPGWebLib");
    }
    void TearDown() override
    {
        TFiscTEFAPI::RemoverRegistroDriver(tefApiPayGoWeb);
        qunsetenv("PGWEB_ROTEIRO_LOG");
        qunsetenv("PGWEB_ROTEIRO_INIT");
        qunsetenv("PGWEB_ROTEIRO_CONF");
        qunsetenv("PathPGWebLib");
    }
    void instalarBiblioteca(const QString& destino)
    {
        QFile::remove(destino);
        ASSERT_TRUE(QFile::copy(PGWEB_ROTEIRO_LIB, destino));
    }
    // Approved payments left without confirmation (the program stopped), plus one administrative
    // operation and one payment already confirmed, which are never undone.
    void pagamentosPendentes(int n)
    {
        TFiscTEFAPI t;
        t.SetDiretorioTrabalho(pasta);
        t.SetTratamentoTransacaoInicializacao(tefopiNenhum);
        t.ConfirmarTransacaoAutomaticamente = false;
        t.QuandoFinalizarOperacao = [](TFiscTEFResp*) {};
        t.QuandoExibirMensagem = [](const QString&, TFiscTEFAPITela, int) {};
        t.QuandoPerguntarMenu = [](const QString&, const QStringList&, int&) {};
        t.QuandoPerguntarCampo = [](const TFiscTEFAPIDefinicaoCampo&, QString&, bool&, bool&) {};
        t.SetModelo(tefApiPayGoWeb);
        t.Inicializar();
        ASSERT_TRUE(t.EfetuarPagamento("30", Currency::fromInt(5), tefmpCartao));
        t.FinalizarTransacoesPendentes(tefstsSucessoAutomatico);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(t.EfetuarPagamento(QString::number(40 + i), Currency::fromInt(10 + i), tefmpCartao));
    }
    int arquivos() const { return int(QDir(pasta).entryList({"Fisc_*.tef"}, QDir::Files).size()); }
    QStringList chamadas() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(TefEnergia, PastaAusenteNadaFaz)
{
    instalarBiblioteca(programa + "/PGWebLib.dll");
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(tmp.path() + "/nao-existe", {programa, {}, {}}), 0);
    EXPECT_TRUE(chamadas().isEmpty());
}

TEST_F(TefEnergia, PendentesDesfeitosPelaBibliotecaEApagados)
{
    pagamentosPendentes(2);
    const int antes = arquivos();
    ASSERT_GE(antes, 2);
    instalarBiblioteca(programa + "/PGWebLib.dll");
    QStringList desfeitas;
    TOpcoes o{programa, {}, [&](const QString& venda, const QString& nsu) { desfeitas << venda + " " + nsu; }};
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(pasta, o), 2);
    EXPECT_EQ(arquivos(), antes - 2);
    const QStringList c = chamadas();
    ASSERT_EQ(c.size(), 4) << c.join("\n").toStdString();
    EXPECT_TRUE(c[0].startsWith("PW_iInit "));
    EXPECT_TRUE(c[1].startsWith("PW_iConfirmation 536881 ")); // the last response first
    EXPECT_TRUE(c[2].startsWith("PW_iConfirmation 536881 "));
    EXPECT_EQ(c[3], "PW_End");
    EXPECT_EQ(desfeitas.size(), 2);
    // Nothing pending is left: a second run finds nothing.
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(pasta, o), 0);
}

TEST_F(TefEnergia, JaIniciadaNaoChamaOFimEFalhaMantemAResposta)
{
    pagamentosPendentes(2);
    const int antes = arquivos();
    instalarBiblioteca(programa + "/PGWebLib.dll");
    qputenv("PGWEB_ROTEIRO_INIT", "-2494");
    qputenv("PGWEB_ROTEIRO_CONF", "0,7");
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(pasta, {programa, {}, {}}), 1);
    EXPECT_EQ(arquivos(), antes - 1);
    EXPECT_FALSE(chamadas().contains("PW_End"));
}

TEST_F(TefEnergia, VendaFinalizadaOuIlegivelFicaParaOInicio)
{
    pagamentosPendentes(2); // sales 40 and 41
    instalarBiblioteca(programa + "/PGWebLib.dll");
    TOpcoes o{programa, [](const QString& v) { return v == "40" ? QString("F") : QString(); }, {}};
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(pasta, o), 0);
    o.situacaoVenda = [](const QString& v) { return v == "40" ? QString("F") : QString("A"); };
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(pasta, o), 1);
}

TEST_F(TefEnergia, BibliotecaSoDaPastaDoPrograma)
{
    pagamentosPendentes(1);
    // The variable names a file outside the program folder: ignored, and there is no library
    // in the folder, so nothing is loaded.
    const QString fora = tmp.path() + "/fora.so";
    instalarBiblioteca(fora);
    qputenv("PathPGWebLib", fora.toLocal8Bit());
    EXPECT_EQ(CaminhoDaLib(programa), programa + "/PGWebLib.dll");
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(pasta, {programa, {}, {}}), 0);
    EXPECT_TRUE(chamadas().isEmpty());
    // Inside the folder it is taken.
    const QString dentro = programa + "/outra.so";
    instalarBiblioteca(dentro);
    qputenv("PathPGWebLib", dentro.toLocal8Bit());
    EXPECT_EQ(CaminhoDaLib(programa), QFileInfo(dentro).canonicalFilePath());
    EXPECT_EQ(DesfazerPendentesPorQuedaDeEnergia(pasta, {programa, {}, {}}), 1);
}

} // namespace
