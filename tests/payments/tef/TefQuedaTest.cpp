// A process killed while it saves a pending response: the folder holds the whole file or none,
// and the next start undoes exactly what was saved.
#include "TefFixture.h"

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using teftest::ComponenteTef;

class TefArmazemQueda : public ComponenteTef {};

TEST_F(TefArmazemQueda, ProcessoMortoAoGravarUmaRespostaPendente)
{
    struct Caso { const char* ponto; bool arquivoCompleto; };
    const Caso casos[] = {{"temporario-gravado", false}, {"antes-renomear", false}, {"depois-renomear", true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ponto);
        QDir(pasta).removeRecursively();
        QFile::remove(razao);
        QFile::remove(log);

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string ponto = k.ponto;
            TFiscTEFArquivo::PontoDeTeste = [ponto](const char* p) {
                if (ponto == p)
                    ::kill(::getpid(), SIGKILL);
            };
            auto t = novoComponente(tefopiNenhum);
            t->ConfirmarTransacaoAutomaticamente = false;
            t->Inicializar();
            t->EfetuarPagamento("V1", Currency::fromInt(50), tefmpCartao, {teftcDebito}, tefmfAVista);
            ::_exit(0);   // the save got past the point: the test fails below
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
        ProvedorTefFalso provedor(razao);
        ASSERT_EQ(provedor.Estado("000001"), "aprovada");   // approved at the provider before the save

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
            EXPECT_EQ(QDir(pasta).entryList({TFiscTEFArquivo::PrefixoTemporario() + "*"}, QDir::Files | QDir::Hidden).size(), 1);
        }

        // The next start, undoing what it finds pending.
        tef = novoComponente(tefopiProcessarPendentes, tefpenEstornar);
        tef->Inicializar();
        EXPECT_EQ(provedor.Contar("desfeita"), k.arquivoCompleto ? 1 : 0);
        if (k.arquivoCompleto)
            EXPECT_EQ(provedor.Estado("000001"), "desfeita");
        EXPECT_TRUE(QDir(pasta).entryList({TFiscTEFArquivo::PrefixoTemporario() + "*"}, QDir::Files | QDir::Hidden).isEmpty());
        tef.reset();
    }
}

} // namespace
