/*
 * Runs the built programs against a copy of the model database whose record of one migration has
 * been deleted, so exactly one block is pending. In the first test the steps share one file and
 * their order matters: both points of sale must refuse it, the back office then applies the block,
 * and the same two programs must start normally. The second test takes its own copy and runs the
 * migration through dbtool twice.
 */
#include "common/db/FbCliente.h"
#include "common/ui/InstanciaUnica.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Programa = testsupport::ProgramaIsolado;

FbParametros Banco(const QString& arquivo)
{
    FbParametros p;
    p.arquivo = arquivo;
    return p;
}

// Opens a connection of its own for each query. The transaction is declared after the connection,
// so it is destroyed first.
QString Valor(const QString& arquivo, const QString& sql)
{
    FbConexao c;
    c.Abrir(Banco(arquivo));
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    return t.ConsultarValor(sql);
}

// The change has to be committed, because the programs that must notice it run as separate
// processes.
void Executa(const QString& arquivo, const QString& sql)
{
    FbConexao c;
    c.Abrir(Banco(arquivo));
    c.ExecutarComCommit(sql);
}

// Must equal an ID recorded in the model: otherwise the DELETE matches no row and nothing becomes
// pending. Only the record is deleted, so the block runs again over whatever it had already
// changed.
const char* kBloco = "20260807_01_tela_compactar_banco";

} // namespace

TEST(MigracaoNoInicio, PontoDeVendaRecusaBancoAtrasadoEORetaguardaAtualiza)
{
    QTemporaryDir dados;
    const QString banco = testsupport::CopiaDoModelo(dados.path());
    Executa(banco, QStringLiteral("DELETE FROM SCHEMA_MIGRACAO WHERE ID = '%1'").arg(QLatin1String(kBloco)));

    for (const char* nome : {"tarnelo", "quarvel"}) {
        Programa pdv(nome, banco);
        EXPECT_EQ(pdv.Rodar(), SaidaBancoDesatualizado) << nome;
        const QString logs = pdv.Logs();
        EXPECT_TRUE(logs.contains(QStringLiteral("Banco desatualizado"))) << logs.toStdString();
        EXPECT_TRUE(logs.contains(QStringLiteral("Faltam 1 atualizacao(oes) de estrutura."))) << logs.toStdString();
        const QString programa = QString::fromLatin1(nome);
        // The message capitalises the program's name: "tarnelo" is expected as "depois abra o
        // Tarnelo novamente."
        EXPECT_TRUE(logs.contains(QStringLiteral("depois abra o ") + programa.left(1).toUpper() + programa.mid(1) +
                                  QStringLiteral(" novamente.")))
            << logs.toStdString();
    }

    // The back office brings the database up to date, then ends there: the model has no company.
    Programa retaguarda("zorovezida", banco);
    // It ends by itself; the run's timer only guards against a hang (a loaded machine takes longer
    // than the default 300 ms to apply the block).
    retaguarda.sairAposMs = 20000;
    EXPECT_EQ(retaguarda.Rodar(), SaidaSemEmpresa);
    // The row was deleted above, so finding it again with "O" shows that this run recorded the
    // block.
    EXPECT_EQ(
        Valor(banco, QStringLiteral("SELECT SITUACAO FROM SCHEMA_MIGRACAO WHERE ID = '%1'").arg(QLatin1String(kBloco))),
        "O");

    for (const char* nome : {"tarnelo", "quarvel"}) {
        Programa pdv2(nome, banco);
        EXPECT_EQ(pdv2.Rodar(), 0) << nome;
        EXPECT_FALSE(pdv2.Logs().contains(QStringLiteral("Banco desatualizado")));
    }
}

TEST(MigracaoNoInicio, DbtoolMigraBancoExistente)
{
    QTemporaryDir dados;
    const QString banco = testsupport::CopiaDoModelo(dados.path());
    Executa(banco, QStringLiteral("DELETE FROM SCHEMA_MIGRACAO WHERE ID = '%1'").arg(QLatin1String(kBloco)));
    Programa ferramenta("dbtool", banco);
    QString saida;
    EXPECT_EQ(ferramenta.Rodar({QStringLiteral("migrate"), banco}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("migrações aplicadas: 1"))) << saida.toStdString();
    // The first run recorded the block, so repeating the command succeeds and applies 0.
    EXPECT_EQ(ferramenta.Rodar({QStringLiteral("migrate"), banco}, &saida), 0);
    EXPECT_TRUE(saida.contains(QStringLiteral("migrações aplicadas: 0"))) << saida.toStdString();
}
