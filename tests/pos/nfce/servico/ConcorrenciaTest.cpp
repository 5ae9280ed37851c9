// Several back offices on one database: two queues (two connections in one process, then two
// processes) run their passes over the same pending receipts at once, and the local tax
// authority receives each key once. A program killed while the authority holds its request:
// the next pass gets the duplicate answer, consults the key and stores the first protocol.
#include "common/dados/Dados.h"
#include "tests/pos/nfce/servico/ServicoTeste.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using testsupport::SefazLocal;

namespace {

// A child program on the same database file: a queue with the back office's callback, or one
// retransmission of one receipt. Arguments: database, services directory, document folder,
// the parent's test CA and client certificate files, then the mode's own.
std::unique_ptr<TDados> conectar(const QString& banco)
{
    TTimeZoneConf fuso;
    fuso.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(fuso);
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(banco);
    QString erro;
    if (!d->Conectar(cfg, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return nullptr;
    }
    return d;
}

// Waits for a line on standard input before the pass, so both programs start together.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const bool g_filhoFila = testsupport::RegistrarFilho(QStringLiteral("fila-nfce"), [](const QStringList& a) {
    testsupport::RaizesDeTeste raizes({a.value(3)});
    auto d = conectar(a.value(0));
    if (!d) return 2;
    TFilaTransmissaoNFCe fila(
        d->Conexao(), servicoteste::CallbackRetransmissao(d.get(), a.value(1), a.value(2), lerArquivo(a.value(4))));
    std::printf("pronto\n");
    std::fflush(stdout);
    char c = 0;
    if (std::fread(&c, 1, 1, stdin) != 1) return 3;
    fila.ProcessarAgora();
    return fila.AguardarRodada(120000) ? 0 : 4;
});

const bool g_filhoUm = testsupport::RegistrarFilho(QStringLiteral("retransmite-nfce"), [](const QStringList& a) {
    testsupport::RaizesDeTeste raizes({a.value(3)});
    auto d = conectar(a.value(0));
    if (!d) return 2;
    auto motor = servicoteste::NovoMotor(a.value(1), a.value(2), lerArquivo(a.value(4)));
    TServiceNFCe servico(d->Conexao(), motor.get(), d.get());
    servico.RetransmitirContingencia(a.value(5).toInt());
    return 0;
});

} // namespace

class ConcorrenciaNFCeTeste : public ServicoNFCeTeste
{
protected:
    static const testsupport::TestPki& pki() { return testsupport::TestPki::get(); }
    std::map<int, QString> VinteRecibos(int base = 600)
    {
        std::map<int, QString> chaves;
        for (int i = 1; i <= 20; ++i) chaves[i] = Pendente(i, base + i, i % 2 ? "O" : "G").chave;
        return chaves;
    }
    void TodosAutorizadosUmaVez(const std::map<int, QString>& chaves)
    {
        for (const auto& [codigo, chave] : chaves) {
            EXPECT_EQ(EnviosDaChave(chave), 1) << codigo;
            const QString prot = sefaz.protocoloDe(chave).nProt;
            EXPECT_FALSE(prot.isEmpty()) << codigo;
            EXPECT_EQ(Linha(codigo), (QStringList{"T", "N", "N", prot, chave}))
                << codigo << " TRACE: " << Trace(codigo, true).join(" | ").toStdString();
            EXPECT_TRUE(Xml(codigo).contains("<nfeProc")) << codigo;
        }
    }
};

TEST_F(ConcorrenciaNFCeTeste, DuasConexoesDuasFilasCadaChaveUmaVez)
{
    const auto chaves = VinteRecibos();
    sefaz.setAtrasoPorResposta(10);
    auto outra = OutraConexao();
    TFilaTransmissaoNFCe a(dados->Conexao(), servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path()));
    TFilaTransmissaoNFCe b(outra->Conexao(), servicoteste::CallbackRetransmissao(outra.get(), ini, docs.path()));
    a.ProcessarAgora();
    b.ProcessarAgora();
    ASSERT_TRUE(a.AguardarRodada(180000));
    ASSERT_TRUE(b.AguardarRodada(180000));
    TodosAutorizadosUmaVez(chaves);
    // Between them the two passes dispatched every receipt; the one that found a row claimed or
    // done recorded it as held elsewhere.
    EXPECT_GE(a.UltimaRodada().despachados + b.UltimaRodada().despachados, 20);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LOG_NFCE WHERE EVENTO = 'RETRY_OK'").toInt(), 20);
}

// The same with both queues in steps, one of them with two workers: three workers, each with a
// request out while it prepares its next receipt, over the same rows.
TEST_F(ConcorrenciaNFCeTeste, DuasFilasEmEtapasCadaChaveUmaVez)
{
    const auto chaves = VinteRecibos(620);
    sefaz.setAtrasoPorResposta(10);
    auto outra = OutraConexao();
    TFilaTransmissaoNFCe a(dados->Conexao(), servicoteste::PreparoRetransmissao(dados.get(), ini, docs.path()));
    TFilaTransmissaoNFCe b(outra->Conexao(), servicoteste::PreparoRetransmissao(outra.get(), ini, docs.path()));
    a.DefinirTrabalhadores(2);
    a.ProcessarAgora();
    b.ProcessarAgora();
    ASSERT_TRUE(a.AguardarRodada(180000));
    ASSERT_TRUE(b.AguardarRodada(180000));
    TodosAutorizadosUmaVez(chaves);
    EXPECT_GE(a.UltimaRodada().despachados + b.UltimaRodada().despachados, 20);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LOG_NFCE WHERE EVENTO = 'RETRY_OK'").toInt(), 20);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_MASTER WHERE TENTATIVAS_TRANSMISSAO = 1").toInt(), 20);
}

TEST_F(ConcorrenciaNFCeTeste, DoisProcessosCadaChaveUmaVez)
{
    const auto chaves = VinteRecibos();
    sefaz.setAtrasoPorResposta(10);
    QProcess filho;
    filho.setProcessChannelMode(QProcess::SeparateChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(QStringLiteral("fila-nfce"),
                                             {arquivo, ini, docs.path(), pki().caFile, pki().clientePfxFile}));
    ASSERT_TRUE(filho.waitForStarted(30000));
    QByteArray saida;
    while (!saida.contains("pronto") && filho.waitForReadyRead(60000)) saida += filho.readAllStandardOutput();
    ASSERT_TRUE(saida.contains("pronto")) << filho.readAllStandardError().toStdString();

    TFilaTransmissaoNFCe fila(dados->Conexao(), servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path()));
    filho.write("x");
    filho.waitForBytesWritten(5000);
    fila.ProcessarAgora();
    ASSERT_TRUE(fila.AguardarRodada(180000));
    if (filho.state() != QProcess::NotRunning) {
        ASSERT_TRUE(filho.waitForFinished(180000));
    }
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filho.exitCode(), 0) << filho.readAllStandardError().toStdString();
    TodosAutorizadosUmaVez(chaves);
    // Both programs did work: each claimed some of the receipts.
    const int deste = fila.UltimaRodada().despachados;
    EXPECT_GT(deste, 0);
}

// The child is killed while the authority holds its request (the authority has authorised the
// key and remembers it). The next pass, once the claim's minute is over, gets 204, consults the
// key and stores the first protocol; the authority authorised the key once.
TEST_F(ConcorrenciaNFCeTeste, MortoNoMeioDoEnvio)
{
    const auto d = Pendente(1, 701);
    sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::Segurar));
    QProcess filho;
    filho.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(QStringLiteral("retransmite-nfce"),
                                             {arquivo, ini, docs.path(), pki().caFile, pki().clientePfxFile, "1"}));
    ASSERT_TRUE(filho.waitForStarted(30000));
    const bool segurada = sefaz.aguardarSegurada(60000);
    filho.kill();
    filho.waitForFinished(30000);
    ASSERT_TRUE(segurada) << filho.readAllStandardError().toStdString() << filho.readAllStandardOutput().toStdString()
                          << Trace(1).join(' ').toStdString();
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit);
    const SefazLocal::Protocolo primeiro = sefaz.protocoloDe(d.chave);
    ASSERT_EQ(primeiro.cStat, 100);

    // The claim of the killed program still holds the row for its minute.
    EXPECT_EQ(Linha(1).value(0), "O");
    EXPECT_EQ(servico->RetransmitirContingencia(1).xMotivo, "Em processamento por outra instancia");
    EXPECT_EQ(EnviosDaChave(d.chave), 1);

    Exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-2 MINUTE TO CURRENT_TIMESTAMP) WHERE CODIGO = 1");
    const TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(1);
    EXPECT_TRUE(r.ConsultouDuplicidade);
    EXPECT_EQ(r.cStatEnvio, 204);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(Linha(1), (QStringList{"T", "N", "N", primeiro.nProt, d.chave}));
    EXPECT_TRUE(Xml(1).contains("<nProt>" + primeiro.nProt + "</nProt>"));
    EXPECT_EQ(EnviosDaChave(d.chave), 2);
    EXPECT_EQ(sefaz.autorizacoes(), 1);
    sefaz.soltar();
}

// While the authority holds a request of the queue's pass, the window's thread keeps running.
TEST_F(ConcorrenciaNFCeTeste, JanelaRespondeEnquantoAAutoridadeSeguraOEnvio)
{
    Pendente(1, 711);
    sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::Segurar));
    TFilaTransmissaoNFCe fila(dados->Conexao(), servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path()));
    fila.ProcessarAgora();
    ASSERT_TRUE(sefaz.aguardarSegurada(60000));
    bool rodou = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { rodou = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rodou);
    EXPECT_TRUE(fila.Processando());
    sefaz.soltar();
    ASSERT_TRUE(fila.AguardarRodada(60000));
    EXPECT_EQ(Linha(1).value(0), "T");
}
