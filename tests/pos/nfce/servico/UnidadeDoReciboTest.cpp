// On a pass of the queue a receipt's writes after the answer are one transaction on the pass's own
// connection: the outcome, the attempt, the service's log rows and the queue's own row of the
// receipt (each row's record version is the transaction that wrote it). The rows before the request
// are committed before it goes out; the outcome is committed before the next receipt is claimed; a
// receipt that fails mid-way keeps its rows and its attempt; a log row that cannot be written never
// takes the outcome with it. The log opens no connection of its own.
#include "tests/pos/nfce/servico/ServicoTeste.h"

#include "simulacao/TestPki.h"
#include "tests/support/ModoFilho.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <unistd.h>

using testsupport::SefazLocal;

namespace {

// A back office whose pass ends the process the moment the callback has the first receipt's answer,
// before the queue concludes the receipt. Arguments: database, services directory, document folder,
// the parent's test CA and client certificate files.
const bool g_filhoMorre = testsupport::RegistrarFilho(QStringLiteral("fila-morre-apos-resposta"), [](const QStringList& a) {
    testsupport::RaizesDeTeste raizes({a.value(3)});
    TTimeZoneConf fuso;
    fuso.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(fuso);
    auto d = testsupport::ConectarBanco(a.value(0));
    if (!d) return 2;
    QFile pfx(a.value(4));
    if (!pfx.open(QIODevice::ReadOnly)) return 3;
    const TCallbackRetransmissao cb =
        servicoteste::CallbackRetransmissao(d.get(), a.value(1), a.value(2), pfx.readAll());
    TFilaTransmissaoNFCe fila(d->Conexao(), [cb](int venda, int nfce) {
        (void)cb(venda, nfce);
        std::fflush(stdout);
        _exit(9);
        return false;
    });
    fila.ProcessarAgora();
    return fila.AguardarRodada(120000) ? 0 : 4;
});

} // namespace

class UnidadeDoReciboTeste : public ServicoNFCeTeste
{
protected:
    // One pass with the back office's callback; `antes` and `depois` run on the worker around it.
    void Rodada(const std::function<void(int nfce)>& antes = {}, const std::function<void(int nfce)>& depois = {})
    {
        const TCallbackRetransmissao cb = servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path());
        TFilaTransmissaoNFCe fila(dados->Conexao(), [&, cb](int venda, int nfce) {
            if (antes) antes(nfce);
            const bool ok = cb(venda, nfce);
            if (depois) depois(nfce);
            return ok;
        });
        fila.ProcessarAgora();
        ASSERT_TRUE(fila.AguardarRodada(120000));
    }
    // What another connection sees now (opened on the calling thread): SITUACAO of a receipt.
    QString SituacaoVistaDeFora(int codigo)
    {
        const QString nome = QStringLiteral("fora_") + QUuid::createUuid().toString(QUuid::Id128);
        QString s;
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_nomeConexao, nome);
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT SITUACAO FROM NFCE_MASTER WHERE CODIGO = ?"));
                q.addBindValue(codigo);
                if (q.exec() && q.next())
                    s = q.value(0).toString().trimmed();
                else
                    s = QStringLiteral("erro: ") + q.lastError().text();
            } else {
                s = QStringLiteral("erro: ") + db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        return s;
    }
    // A statement of another connection (opened on the calling thread), committed.
    void ExecForaDaRodada(const QString& sql)
    {
        const QString nome = QStringLiteral("fora_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_nomeConexao, nome);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    // The transaction that wrote each log row of a receipt, by event (the last row of each event).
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
    // Connections the program's data module opened besides its own.
    int ConexoesExtras()
    {
        int n = 0;
        for (const QString& c : QSqlDatabase::connectionNames())
            if (c.startsWith(m_nomeConexao + QStringLiteral("_x"))) ++n;
        return n;
    }
    void SetUp() override
    {
        ServicoNFCeTeste::SetUp();
        m_nomeConexao = dados->Conexao().connectionName();
    }
    QString m_nomeConexao; // the data module's connection (read on this thread)
};

TEST_F(UnidadeDoReciboTeste, DesfechoTentativaELinhasNumaTransacao)
{
    const QString chave1 = Pendente(1, 901).chave;
    const QString chave2 = Pendente(2, 902).chave;
    std::map<int, QString> antesDoReciboViuOPrimeiro, depoisDoReciboViu;
    int extrasNaRodada = -1;
    const int extrasAntes = ConexoesExtras();
    Rodada([&](int nfce) { antesDoReciboViuOPrimeiro[nfce] = SituacaoVistaDeFora(1); },
           [&](int nfce) {
               depoisDoReciboViu[nfce] = SituacaoVistaDeFora(nfce);
               extrasNaRodada = ConexoesExtras();
           });
    // The first receipt's outcome waits for the queue's row, then is committed before the second is claimed.
    EXPECT_EQ(depoisDoReciboViu[1], "O");
    EXPECT_EQ(antesDoReciboViuOPrimeiro[2], "T");
    EXPECT_EQ(extrasNaRodada, extrasAntes) << "the log opened a connection of its own";

    for (const auto& [codigo, chave] : std::map<int, QString>{{1, chave1}, {2, chave2}}) {
        const QString prot = sefaz.protocoloDe(chave).nProt;
        ASSERT_FALSE(prot.isEmpty());
        EXPECT_EQ(Linha(codigo), (QStringList{"T", "N", "N", prot, chave}));
        EXPECT_EQ(Valor("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = ?", {codigo}).toInt(), 1);
        const auto v = VersaoDasLinhas(codigo);
        const qlonglong unidade = VersaoDoRecibo(codigo);
        for (const char* e : {"RETORNO", "SVC_APL_INI", "SVC_APL_SIT", "SVC_APL_FIM", "RETRY_OK"}) {
            ASSERT_TRUE(v.count(e)) << e << " TRACE: " << Trace(codigo).join(' ').toStdString();
            EXPECT_EQ(v.at(e), unidade) << e;
        }
        // The rows before the request were committed before it went out, the claim before them.
        for (const char* e : {"SVC_LOCK_OK", "ENVIO", "SVC_PRE_ENVIAR"}) {
            ASSERT_TRUE(v.count(e)) << e;
            EXPECT_LT(v.at(e), unidade) << e;
        }
        EXPECT_EQ(v.at("SVC_LOCK_OK"), v.at("SVC_PRE_ENVIAR"));
    }
    EXPECT_TRUE(Xml(2).contains("<nfeProc"));
}

// The answer cut mid-way (the request got no answer) and a callback that fails after the receipt
// was authorised: the rows and the attempt of the first, the outcome and the queue's two rows of the
// second, are all stored.
TEST_F(UnidadeDoReciboTeste, FalhaNoMeioGuardaLinhasETentativa)
{
    sefaz.servidor().permitirConexoesPersistentes(100);
    Pendente(1, 911);
    const QString chave2 = Pendente(2, 912).chave;
    sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::DecidirEFechar));
    Rodada({}, [](int nfce) {
        if (nfce == 2) throw std::runtime_error("falha depois do envio");
    });

    EXPECT_EQ(Linha(1).value(0), "O");
    EXPECT_EQ(Valor("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = 1").toInt(), 1);
    const auto v1 = VersaoDasLinhas(1);
    for (const char* e : {"ENVIO", "SVC_PRE_ENVIAR", "SVC_POS_ENVIAR", "RETORNO", "SVC_APL_FIM", "RETRY_FAIL"})
        ASSERT_TRUE(v1.count(e)) << e << " TRACE: " << Trace(1).join(' ').toStdString();
    EXPECT_LT(v1.at("ENVIO"), VersaoDoRecibo(1));
    for (const char* e : {"SVC_POS_ENVIAR", "RETORNO", "RETRY_FAIL"}) EXPECT_EQ(v1.at(e), VersaoDoRecibo(1)) << e;

    EXPECT_EQ(Linha(2).value(0), "T");
    EXPECT_EQ(Linha(2).value(3), sefaz.protocoloDe(chave2).nProt);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LOG_NFCE WHERE FK_NFCE_MASTER = 2 AND EVENTO = 'RETRY_FAIL'").toInt(), 2);
    const auto v2 = VersaoDasLinhas(2);
    ASSERT_TRUE(v2.count("RETRY_FAIL") && v2.count("SVC_APL_FIM"));
    EXPECT_EQ(v2.at("RETRY_FAIL"), VersaoDoRecibo(2));
    EXPECT_EQ(v2.at("SVC_APL_FIM"), VersaoDoRecibo(2));
}

// A log row the database refuses: the outcome and the attempt are stored all the same, and the
// queue's row on its own.
TEST_F(UnidadeDoReciboTeste, LinhaRecusadaNaoLevaODesfecho)
{
    const QString chave = Pendente(1, 921).chave;
    Exec("CREATE EXCEPTION E_TESTE_LOG 'linha recusada'");
    dados->Commit();
    Exec("CREATE TRIGGER T_TESTE_LOG FOR LOG_NFCE BEFORE INSERT AS BEGIN "
         "IF (NEW.EVENTO = 'RETORNO') THEN EXCEPTION E_TESTE_LOG; END");
    dados->Commit();
    Rodada();
    EXPECT_EQ(Linha(1), (QStringList{"T", "N", "N", sefaz.protocoloDe(chave).nProt, chave}));
    EXPECT_EQ(Valor("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = 1").toInt(), 1);
    const auto v = VersaoDasLinhas(1);
    EXPECT_FALSE(v.count("RETORNO"));
    ASSERT_TRUE(v.count("RETRY_OK"));
    EXPECT_NE(v.at("RETRY_OK"), VersaoDoRecibo(1));
    EXPECT_TRUE(v.count("ENVIO")) << "the rows before the request were written before it";
}

// An authorisation on a pass moves the receipt's fiscal stock once, in the outcome's transaction;
// the attempt is stored with it (one statement), and alone when another program settled the row
// first, which is then left as that program stored it.
TEST_F(UnidadeDoReciboTeste, EstoqueFiscalETentativaComODesfecho)
{
    Exec("INSERT INTO EMPRESA (CODIGO, RAZAO, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'LOJA', 'S')");
    Exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, QTD_FISCAL, COMPOSICAO, FABRICADO, SERVICO) "
         "VALUES (1, 'ARROZ', 50, 50, 'N', 'N', 'N')");
    for (int codigo : {1, 2}) {
        Pendente(codigo, 930 + codigo);
        Exec("UPDATE NFCE_MASTER SET FKEMPRESA = 1 WHERE CODIGO = ?", {codigo});
        Exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (?, ?, 1, 1, 3)",
             {codigo, codigo});
    }
    dados->Commit();
    // The second receipt is settled by another program while its answer is on its way.
    Rodada({}, [&](int nfce) {
        if (nfce == 2) ExecForaDaRodada("UPDATE NFCE_MASTER SET SITUACAO = 'C' WHERE CODIGO = 2");
    });
    EXPECT_EQ(Linha(1).value(0), "T");
    EXPECT_EQ(Valor("SELECT CAST(QTD_FISCAL AS INTEGER) FROM PRODUTO WHERE CODIGO = 1").toInt(), 47);
    EXPECT_EQ(Valor("SELECT RDB$RECORD_VERSION FROM PRODUTO WHERE CODIGO = 1").toLongLong(), VersaoDoRecibo(1));
    EXPECT_EQ(Valor("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = 1").toInt(), 1);
    EXPECT_EQ(Linha(2).value(0), "C");
    EXPECT_TRUE(Linha(2).value(3).isEmpty()) << "nothing of the outcome on a row settled elsewhere";
    EXPECT_EQ(Valor("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = 2").toInt(), 1);
    EXPECT_TRUE(Trace(2).contains("SVC_APL_RACE"));
}

// A program that ends after the authority authorised a receipt but before the queue concluded it
// stores nothing of the outcome: the claim it committed keeps the receipt for its minute, then the
// next pass sends it again, consults the duplicate and stores the first protocol; the authority
// authorised the key once.
TEST_F(UnidadeDoReciboTeste, FimDoProgramaAntesDeConcluirDeixaOReciboParaAProximaRodada)
{
    const QString chave = Pendente(1, 941).chave;
    dados->Commit();
    const auto& pki = testsupport::TestPki::get();
    QProcess filho;
    filho.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(QStringLiteral("fila-morre-apos-resposta"),
                                             {arquivo, ini, docs.path(), pki.caFile, pki.clientePfxFile}));
    ASSERT_TRUE(filho.waitForFinished(120000));
    ASSERT_EQ(filho.exitCode(), 9) << filho.readAllStandardError().toStdString();
    const SefazLocal::Protocolo primeiro = sefaz.protocoloDe(chave);
    ASSERT_EQ(primeiro.cStat, 100);
    EXPECT_EQ(Linha(1).value(0), "O");
    EXPECT_TRUE(Linha(1).value(3).isEmpty());
    EXPECT_EQ(Valor("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = 1").toInt(), 0);
    EXPECT_TRUE(Trace(1).contains("SVC_PRE_ENVIAR")) << "the rows before the request were committed";
    EXPECT_FALSE(Trace(1).contains("SVC_APL_FIM"));

    // Within the claim's minute the next pass leaves it; after it, the duplicate settles it.
    Rodada();
    EXPECT_EQ(EnviosDaChave(chave), 1);
    Exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-2 MINUTE TO CURRENT_TIMESTAMP) WHERE CODIGO = 1");
    dados->Commit();
    Rodada();
    EXPECT_EQ(Linha(1), (QStringList{"T", "N", "N", primeiro.nProt, chave}));
    EXPECT_EQ(EnviosDaChave(chave), 2);
    EXPECT_EQ(sefaz.autorizacoes(), 1);
}
