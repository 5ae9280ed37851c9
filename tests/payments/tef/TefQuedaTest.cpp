// A process killed while it saves a pending response: the folder holds the whole file or none,
// and the next start undoes exactly what was saved.
#include "TefFixture.h"

#include "common/base/PontosDeFalha.h"
#include "tests/support/ModoFilho.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <string>

namespace {

using teftest::ComponenteTef;

// The child: a payment approved with confirmation left for later, killed (SIGKILL) at the given
// point of the save of its response. Arguments: work folder, ledger file, point.
const bool g_filhoGravaPendente =
    testsupport::RegistrarFilho(QStringLiteral("tef-grava-pendente"), [](const QStringList& a) {
        TServico<TAmbiente>::Instalar(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 7), QTime(10, 0, 0))));
        RegistrarTefRoteiro(teftest::kModeloRoteiro, a.value(1));
        TServico<TPontosDeFalha>::Instalar(std::make_unique<testsupport::MorrerEm>(a.value(2).toStdString()));
        TFiscTEFAPI t;
        t.SetDiretorioTrabalho(a.value(0));
        t.SetTratamentoTransacaoInicializacao(tefopiNenhum);
        t.ConfirmarTransacaoAutomaticamente = false;
        t.QuandoFinalizarOperacao = [](TFiscTEFResp*) {};
        t.QuandoExibirMensagem = [](const QString&, TFiscTEFAPITela, int) {};
        t.QuandoPerguntarMenu = [](const QString&, const QStringList&, int&) {};
        t.QuandoPerguntarCampo = [](const TFiscTEFAPIDefinicaoCampo&, QString&, bool&, bool&) {};
        t.SetModelo(TFiscTEFAPITipo(teftest::kModeloRoteiro));
        t.Inicializar();
        t.EfetuarPagamento("V1", Currency::fromInt(50), tefmpCartao, {teftcDebito}, tefmfAVista);
        return 3; // the save got past the point
    });

class TefArmazemQueda : public ComponenteTef
{};

TEST_F(TefArmazemQueda, ProcessoMortoAoGravarUmaRespostaPendente)
{
    struct Caso
    {
        const char* ponto;
        bool arquivoCompleto;
    };
    const Caso casos[] = {{"temporario-gravado", false}, {"antes-renomear", false}, {"depois-renomear", true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ponto);
        QDir(pasta).removeRecursively();
        QFile::remove(razao);

        QProcess filho;
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    testsupport::ArgumentosFilho("tef-grava-pendente", {pasta, razao, k.ponto}));
        ASSERT_TRUE(filho.waitForFinished(60000));
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.exitCode() << filho.readAll().toStdString();
        ProvedorTefFalso provedor(razao);
        ASSERT_EQ(provedor.Estado("000001"), "aprovada"); // approved at the provider before the save

        const QStringList respostas = QDir(pasta).entryList({"Fisc_*.tef"}, QDir::Files);
        if (k.arquivoCompleto) {
            ASSERT_EQ(respostas, QStringList{"Fisc_000.tef"});
            const QString c = conteudo("Fisc_000.tef");
            for (const char* linha : {"012-000 = 000001\r\n", "899-100 = CRT\r\n", "899-102 = V1\r\n",
                                      "899-103 = 5000\r\n", "899-105 = True\r\n"})
                EXPECT_TRUE(c.contains(linha)) << linha;
            EXPECT_TRUE(c.endsWith("\r\n"));
        } else {
            EXPECT_TRUE(respostas.isEmpty());
            // Killed inside the write: its temporary file is left behind.
            EXPECT_EQ(
                QDir(pasta).entryList({TFiscTEFArquivo::PrefixoTemporario() + "*"}, QDir::Files | QDir::Hidden).size(),
                1);
        }

        // The next start, undoing what it finds pending.
        tef = novoComponente(tefopiProcessarPendentes, tefpenEstornar);
        tef->Inicializar();
        EXPECT_EQ(provedor.Contar("desfeita"), k.arquivoCompleto ? 1 : 0);
        if (k.arquivoCompleto) {
            EXPECT_EQ(provedor.Estado("000001"), "desfeita");
        }
        EXPECT_TRUE(
            QDir(pasta).entryList({TFiscTEFArquivo::PrefixoTemporario() + "*"}, QDir::Files | QDir::Hidden).isEmpty());
        tef.reset();
    }
}

} // namespace
