// The back office's retransmission in the steps a queue worker overlaps (one receipt's request out
// while the worker concludes the one before it and prepares the next), against the local tax
// authority: the same outcome, attempt and log rows as the retransmission done whole, the outcome in
// one transaction with the queue's row; a stop releases the receipt prepared ahead; a program that
// ends while a receipt is prepared ahead, or while a conclusion is still pending, leaves only
// receipts claimed for their minute, which the next pass settles (the duplicate consulted), each
// key authorised once.
#include "tests/pos/nfce/servico/ServicoTeste.h"

#include "simulacao/TestPki.h"
#include "tests/support/ModoFilho.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <unistd.h>

using testsupport::SefazLocal;

namespace {

// A back office whose pass in steps stops at a step: "preparada", once the second receipt is
// prepared ahead (the first one's request out, not concluded), it says so and waits to be killed;
// "conclusao", as the first receipt's conclusion begins (the second one's request already out), it
// ends. Arguments:
// database, services directory, document folder, the parent's test CA and client certificate
// files, the step.
const bool g_filhoEtapas = testsupport::RegistrarFilho(QStringLiteral("fila-etapas-morre"), [](const QStringList& a) {
    testsupport::RaizesDeTeste raizes({a.value(3)});
    TTimeZoneConf fuso;
    fuso.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(fuso);
    auto d = testsupport::ConectarBanco(a.value(0));
    if (!d) return 2;
    QFile pfx(a.value(4));
    if (!pfx.open(QIODevice::ReadOnly)) return 3;
    const QString quando = a.value(5);
    TFilaTransmissaoNFCe fila(
        d->Conexao(), servicoteste::PreparoRetransmissao(
                          d.get(), a.value(1), a.value(2), pfx.readAll(), [quando](int nfce, const char* etapa) {
                              const QString e = QString::fromLatin1(etapa);
                              if (quando == "preparada" && nfce == 2 && e == "Preparada") {
                                  std::printf("preparada\n");
                                  std::fflush(stdout);
                                  QThread::sleep(120);
                              }
                              if (quando == "conclusao" && nfce == 1 && e == "Concluir") {
                                  std::fflush(stdout);
                                  _exit(9);
                              }
                          }));
    fila.ProcessarAgora();
    return fila.AguardarRodada(120000) ? 0 : 4;
});

} // namespace

// A callback in one piece given where steps are: the receipt settled when prepared.
static TPreparoRetransmissao emEtapasDoCallback(TCallbackRetransmissao cb)
{
    struct Feito : IReciboDaFila
    {
        bool ok;
        explicit Feito(bool o) : ok(o) {}
        bool TemEnvio() const override { return false; }
        void IniciarEnvio() override {}
        void Enviar() override {}
        bool Concluir() override { return ok; }
        void Liberar() override {}
    };
    return [cb](int venda, int nfce) -> std::unique_ptr<IReciboDaFila> {
        return std::make_unique<Feito>(cb(venda, nfce));
    };
}

class ReciboEmEtapasTeste : public ServicoNFCeTeste
{
protected:
    void Rodada(TFilaTransmissaoNFCe& fila)
    {
        fila.ProcessarAgora();
        ASSERT_TRUE(fila.AguardarRodada(120000));
    }
    TPreparoRetransmissao Etapas(std::function<void(int, const char*)> etapa = {})
    {
        return servicoteste::PreparoRetransmissao(dados.get(), ini, docs.path(), {}, std::move(etapa));
    }
    // The receipt's rows in order: event and who wrote it (the service's trace, the queue, the log).
    QStringList Linhas(int codigo)
    {
        QSqlQuery q(dados->Conexao());
        q.prepare(QStringLiteral("SELECT TRIM(EVENTO) || '/' || TRIM(COALESCE(ID_TERMINAL, '')) FROM LOG_NFCE "
                                 "WHERE FK_NFCE_MASTER = ? ORDER BY CODIGO"));
        q.addBindValue(codigo);
        QStringList r;
        if (q.exec())
            while (q.next()) r << q.value(0).toString().replace(QRegularExpression("/(?!SVC_DBG|FILA).*$"), "/");
        return r;
    }
    // The same with each row's text, its numbers (key, lengths, protocol) as "#".
    QStringList Textos(int codigo)
    {
        QSqlQuery q(dados->Conexao());
        q.prepare(QStringLiteral("SELECT TRIM(EVENTO), COALESCE(MENSAGEM, ''), COALESCE(XMOTIVO, '') FROM LOG_NFCE "
                                 "WHERE FK_NFCE_MASTER = ? ORDER BY CODIGO"));
        q.addBindValue(codigo);
        QStringList r;
        static const QRegularExpression numeros(QStringLiteral("[0-9]+"));
        if (q.exec())
            while (q.next()) {
                QString t = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                            q.value(2).toString();
                r << t.replace(numeros, QStringLiteral("#"));
            }
        return r;
    }
    std::map<QString, qlonglong> VersaoDasLinhas(int codigo)
    {
        std::map<QString, qlonglong> v;
        QSqlQuery q(dados->Conexao());
        q.prepare(QStringLiteral("SELECT TRIM(EVENTO), RDB$RECORD_VERSION FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? "
                                 "ORDER BY CODIGO"));
        q.addBindValue(codigo);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        while (q.next()) v[q.value(0).toString()] = q.value(1).toLongLong();
        return v;
    }
    qlonglong VersaoDoRecibo(int codigo)
    {
        return Valor(QStringLiteral("SELECT RDB$RECORD_VERSION FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo})
            .toLongLong();
    }
    QString UltimaTentativa(int codigo)
    {
        return Valor(QStringLiteral("SELECT COALESCE(CAST(ULTIMA_TENTATIVA AS VARCHAR(30)), 'nula') FROM NFCE_MASTER "
                                    "WHERE CODIGO = ?"),
                     {codigo})
            .toString();
    }
    int Tentativas(int codigo)
    {
        return Valor(QStringLiteral("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo})
            .toInt();
    }
    // Authorisations the authority gave a key (its answers with 100).
    int Autorizacoes(const QString& chave) { return sefaz.autorizacoes(chave); }
    void Autorizado(int codigo, const QString& chave)
    {
        const QString prot = sefaz.protocoloDe(chave).nProt;
        ASSERT_FALSE(prot.isEmpty()) << codigo;
        EXPECT_EQ(Linha(codigo), (QStringList{"T", "N", "N", prot, chave}))
            << codigo << " TRACE: " << Trace(codigo, true).join(" | ").toStdString();
        EXPECT_TRUE(Xml(codigo).contains("<nfeProc")) << codigo;
        EXPECT_EQ(Autorizacoes(chave), 1) << codigo;
    }
};

// The same receipts, one retransmitted whole and the rest in steps: each authorised once with its
// attempt, its rows the same ones in the same order, its outcome, attempt, rows after the answer and
// the queue's row in one transaction, the rows before the request (and the claim) committed before.
TEST_F(ReciboEmEtapasTeste, MesmasLinhasEDesfechoQueARetransmissaoInteira)
{
    sefaz.setAtrasoPorResposta(5);
    std::map<int, QString> chaves;
    chaves[1] = Pendente(1, 951).chave;
    {
        TFilaTransmissaoNFCe fila(dados->Conexao(), servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path()));
        Rodada(fila);
    }
    for (int i = 2; i <= 6; ++i) chaves[i] = Pendente(i, 950 + i).chave;
    {
        TFilaTransmissaoNFCe fila(dados->Conexao(), Etapas());
        Rodada(fila);
        EXPECT_EQ(fila.UltimaRodada().despachados, 5);
    }
    const QStringList inteira = Linhas(1);
    const QStringList textos = Textos(1);
    ASSERT_TRUE(inteira.contains("RETRY_OK/FILA")) << inteira.join(' ').toStdString();
    for (const auto& [codigo, chave] : chaves) {
        SCOPED_TRACE(codigo);
        Autorizado(codigo, chave);
        EXPECT_EQ(Tentativas(codigo), 1);
        EXPECT_EQ(Linhas(codigo), inteira);
        EXPECT_EQ(Textos(codigo), textos);
        const auto v = VersaoDasLinhas(codigo);
        const qlonglong unidade = VersaoDoRecibo(codigo);
        for (const char* e : {"RETORNO", "SVC_APL_INI", "SVC_APL_SIT", "SVC_APL_FIM", "RETRY_OK"}) {
            ASSERT_TRUE(v.count(e)) << e;
            EXPECT_EQ(v.at(e), unidade) << e;
        }
        for (const char* e : {"SVC_LOCK_OK", "ENVIO", "SVC_PRE_ENVIAR"}) {
            ASSERT_TRUE(v.count(e)) << e;
            EXPECT_LT(v.at(e), unidade) << e;
        }
    }
}

// Stopped while the first receipt's answer is held and the second one is prepared ahead: the first
// is concluded; the second was never sent, its claim undone (its last attempt's time back, no
// attempt more, no queue row), so the next pass takes it at once; the third was not touched.
TEST_F(ReciboEmEtapasTeste, PararLiberaOReciboPreparado)
{
    std::map<int, QString> chaves;
    for (int i = 1; i <= 3; ++i) chaves[i] = Pendente(i, 960 + i).chave;
    // The second was tried once three minutes ago: due again now.
    Exec("UPDATE NFCE_MASTER SET TENTATIVAS_TRANSMISSAO = 2, ULTIMA_TENTATIVA = DATEADD(-3 MINUTE TO "
         "CURRENT_TIMESTAMP) WHERE CODIGO = 2");
    const QString antes = UltimaTentativa(2);
    sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::Segurar));
    std::atomic<bool> segundaPreparada{false};
    TFilaTransmissaoNFCe fila(dados->Conexao(), Etapas([&](int nfce, const char* etapa) {
                                  if (nfce == 2 && QByteArray(etapa) == "Preparada") segundaPreparada = true;
                              }));
    fila.Iniciar(5);
    fila.ProcessarAgora();
    ASSERT_TRUE(sefaz.aguardarSegurada(60000));
    for (int i = 0; i < 2000 && !segundaPreparada; ++i) QThread::msleep(5);
    ASSERT_TRUE(segundaPreparada);
    std::thread solta([&] {
        QThread::msleep(200);
        sefaz.soltar();
    });
    fila.Parar();
    solta.join();

    Autorizado(1, chaves[1]);
    EXPECT_EQ(Linha(2).value(0), "O");
    EXPECT_EQ(EnviosDaChave(chaves[2]), 0);
    EXPECT_EQ(UltimaTentativa(2), antes);
    EXPECT_EQ(Tentativas(2), 2);
    const QStringList t2 = Trace(2);
    ASSERT_FALSE(t2.isEmpty());
    EXPECT_EQ(t2.last(), "SVC_LIBERADA") << t2.join(' ').toStdString();
    EXPECT_FALSE(Linhas(2).join(' ').contains("RETRY")) << Linhas(2).join(' ').toStdString();
    EXPECT_TRUE(Trace(3).isEmpty());
    EXPECT_EQ(Tentativas(3), 0);
    EXPECT_EQ(fila.UltimaRodada().despachados, 1);
    EXPECT_EQ(Valor("SELECT MENSAGEM FROM LOG_NFCE WHERE EVENTO = 'TICK_FIM'").toString(), "cand=1 disp=1 aguard=0");

    // The next pass sends the released receipt and the one after it, at once.
    Rodada(fila);
    Autorizado(2, chaves[2]);
    Autorizado(3, chaves[3]);
    EXPECT_EQ(Tentativas(2), 3);
}

// A program in steps that ends while a receipt is prepared ahead, or as a conclusion begins with the
// next receipt's request out: what it left is receipts claimed for their minute (nothing of an
// outcome stored), left alone by a pass within it; after it, a pass settles them, the duplicate of
// an authorised one consulted, each key authorised once.
TEST_F(ReciboEmEtapasTeste, FimDoProgramaComRecibosEmEtapas)
{
    const auto& pki = testsupport::TestPki::get();
    for (const char* quando : {"preparada", "conclusao"}) {
        SCOPED_TRACE(quando);
        Exec("DELETE FROM NFCE_MASTER");
        Exec("DELETE FROM LOG_NFCE");
        std::map<int, QString> chaves;
        const int base = QByteArray(quando) == "preparada" ? 970 : 980;
        for (int i = 1; i <= 3; ++i) chaves[i] = Pendente(i, base + i).chave;
        dados->Commit();
        const bool preparada = QByteArray(quando) == "preparada";
        // Killed while the authority holds the first receipt's answer and the second is prepared.
        if (preparada)
            sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::Segurar));
        QProcess filho;
        filho.start(QCoreApplication::applicationFilePath(),
                    testsupport::ArgumentosFilho(
                        QStringLiteral("fila-etapas-morre"),
                        {arquivo, ini, docs.path(), pki.caFile, pki.clientePfxFile, QString::fromLatin1(quando)}));
        ASSERT_TRUE(filho.waitForStarted(30000));
        if (preparada) {
            QByteArray saida;
            while (!saida.contains("preparada") && filho.waitForReadyRead(60000))
                saida += filho.readAllStandardOutput();
            ASSERT_TRUE(saida.contains("preparada")) << filho.readAllStandardError().toStdString();
            ASSERT_TRUE(sefaz.aguardarSegurada(60000));
            filho.kill();
            ASSERT_TRUE(filho.waitForFinished(30000));
            EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit);
            sefaz.soltar();
        } else {
            ASSERT_TRUE(filho.waitForFinished(120000));
            ASSERT_EQ(filho.exitCode(), 9) << filho.readAllStandardError().toStdString();
        }
        // Nothing of an outcome stored; the first authorised at the authority, the second (prepared
        // ahead) claimed and, when the program ended while preparing it, never sent.
        ASSERT_EQ(sefaz.protocoloDe(chaves[1]).cStat, 100);
        const QString primeiro = sefaz.protocoloDe(chaves[1]).nProt;
        for (int i : {1, 2}) {
            EXPECT_EQ(Linha(i).value(0), "O") << i;
            EXPECT_TRUE(Linha(i).value(3).isEmpty()) << i;
            EXPECT_EQ(Tentativas(i), 0) << i;
            EXPECT_NE(UltimaTentativa(i), "nula") << i;
            EXPECT_TRUE(Trace(i).contains("SVC_PRE_ENVIAR")) << i;
            EXPECT_FALSE(Trace(i).contains("SVC_APL_FIM")) << i;
        }
        if (preparada) EXPECT_EQ(EnviosDaChave(chaves[2]), 0);
        EXPECT_TRUE(Trace(3).isEmpty());
        const int envios1 = EnviosDaChave(chaves[1]), envios2 = EnviosDaChave(chaves[2]);

        {
            // Within the claims' minute the next pass leaves both (and settles the third).
            TFilaTransmissaoNFCe fila(dados->Conexao(), Etapas());
            Rodada(fila);
        }
        EXPECT_EQ(EnviosDaChave(chaves[1]), envios1);
        EXPECT_EQ(EnviosDaChave(chaves[2]), envios2);
        Autorizado(3, chaves[3]);
        Exec(
            "UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-2 MINUTE TO CURRENT_TIMESTAMP) WHERE CODIGO IN (1, 2)");
        dados->Commit();
        {
            TFilaTransmissaoNFCe fila(dados->Conexao(), Etapas());
            Rodada(fila);
        }
        Autorizado(1, chaves[1]);
        EXPECT_EQ(Linha(1).value(3), primeiro);
        EXPECT_TRUE(Trace(1).contains("SVC_DUPLICIDADE")) << Trace(1).join(' ').toStdString();
        Autorizado(2, chaves[2]);
    }
}

// A receipt whose preparation fails (its stored document unreadable) while another one's request
// is out, one whose answer is cut while the next is prepared, and one never signed whose
// preparation consults its key (a request of its own, after the one out): each ends as it does
// when retransmitted whole (status, attempt, its rows in order), and the receipts beside them are
// authorised as usual.
TEST_F(ReciboEmEtapasTeste, FalhaDeUmReciboComoNaRetransmissaoInteira)
{
    sefaz.servidor().permitirConexoesPersistentes(100);
    struct Desfecho
    {
        QStringList linha;
        int tentativas = 0;
        QStringList linhas;
        bool operator==(const Desfecho& o) const
        {
            return linha == o.linha && tentativas == o.tentativas && linhas == o.linhas;
        }
    };
    std::map<bool, std::vector<Desfecho>> porForma;
    for (const bool emEtapas : {false, true}) {
        SCOPED_TRACE(emEtapas ? "em etapas" : "inteira");
        Exec("DELETE FROM NFCE_MASTER");
        Exec("DELETE FROM LOG_NFCE");
        const int base = emEtapas ? 990 : 995;
        std::map<int, QString> chaves;
        for (int i = 1; i <= 4; ++i) chaves[i] = Pendente(i, base + i).chave;
        chaves[5] = Pendente(5, base + 5, QStringLiteral("O"), false).chave;
        Exec("UPDATE NFCE_MASTER SET XML = '<NFe><Signature/><infNFe>quebrado' WHERE CODIGO = 2");
        // The second request's answer is cut after the authority decided it: the third receipt's.
        sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro());
        sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::DecidirEFechar));
        {
            TFilaTransmissaoNFCe fila(
                dados->Conexao(),
                emEtapas ? Etapas()
                         : emEtapasDoCallback(servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path())));
            Rodada(fila);
        }
        Autorizado(1, chaves[1]);
        Autorizado(4, chaves[4]);
        EXPECT_EQ(Linha(2).value(0), "O");
        EXPECT_EQ(Linha(3).value(0), "O");
        EXPECT_EQ(EnviosDaChave(chaves[2]), 0);
        EXPECT_EQ(EnviosDaChave(chaves[3]), 1);
        EXPECT_EQ(EnviosDaChave(chaves[5]), 0);
        for (int i = 1; i <= 5; ++i) {
            QStringList l = Linha(i);
            l.removeAt(4); // the key
            l.removeAt(3); // the protocol
            porForma[emEtapas].push_back({l, Tentativas(i), Linhas(i)});
        }
    }
    ASSERT_EQ(porForma[false].size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(porForma[true][i] == porForma[false][i])
            << "receipt " << i + 1 << "\n whole: " << porForma[false][i].linhas.join(' ').toStdString()
            << "\n steps: " << porForma[true][i].linhas.join(' ').toStdString();
    }
    EXPECT_TRUE(porForma[true][1].linhas.contains("SVC_XML_LOAD_FAIL/SVC_DBG"))
        << porForma[true][1].linhas.join(" ").toStdString();
    EXPECT_EQ(porForma[true][2].tentativas, 1);
    EXPECT_TRUE(porForma[true][4].linhas.contains("SVC_CONS_RES/SVC_DBG"))
        << porForma[true][4].linhas.join(' ').toStdString();
}
