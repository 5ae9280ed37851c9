// "Detalhes técnicos": the selected receipt's state and history as text, the queue's panel and
// switch, the forced pass.
#include "tests/support/nfce/GestaoFixture.h"

using namespace gestaonfce;

namespace {

// Holds a single receipt, CODIGO 5, so each test states what the screen shows for known values.
// The history starts empty, and a test adds what it needs through log().
class Detalhes : public GestaoFixture
{
protected:
    void SetUp() override
    {
        GestaoFixture::SetUp();
        // Key 'ABC' and the 4 attempts are read back in the text test. Protocol, cStat and last
        // attempt are left out of the insert, so the text has to show its placeholders for them.
        exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, DATA_EMISSAO, CHAVE, "
             "TENTATIVAS_TRANSMISSAO) VALUES (5, 55, '1', '65', 'G', 1, CURRENT_DATE, 'ABC', 4)");
        dados->Commit();
    }
    // Writes one history row for receipt 5, `segundos` away from the test clock: -20 is twenty
    // seconds earlier. That offset, not the order of the calls, gives each event its age.
    void log(const char* evento, const QVariant& cstat, const char* tipo, const char* motivo, int segundos)
    {
        exec("INSERT INTO LOG_NFCE (CODIGO, DATAHORA, FK_NFCE_MASTER, EVENTO, CSTAT, TIPO_EMISSAO, XMOTIVO, MENSAGEM) "
             "VALUES (GEN_ID(GEN_LOG_NFCE, 1), ?, 5, ?, ?, ?, ?, NULL)",
             {relogio.addSecs(segundos), QString::fromLatin1(evento), cstat, QString::fromLatin1(tipo),
              QString::fromLatin1(motivo)});
        dados->Commit();
    }
};

} // namespace

TEST_F(Detalhes, TextoDeUmCupomNuncaEnviadoESeuHistorico)
{
    // Without a selected row the result is an empty text plus a message, not an exception.
    EXPECT_EQ(gestao->TextoDetalhesTecnicos(), "");
    EXPECT_EQ(mensagens(), QStringList{"Selecione uma NFCe no grid antes."});
    selecionar(5, 3);
    QString t = gestao->TextoDetalhesTecnicos();
    const QString regua(70, QLatin1Char('='));
    EXPECT_TRUE(
        t.startsWith(QStringLiteral("NFCe selecionada\r\n") + regua + QStringLiteral("\r\nChave:        ABC\r\n")))
        << t.toStdString();
    for (const char* linha :
         {"Situacao:     G", "cStat:        -", "Protocolo:    (nenhum)", "Tentativas:   4", "Ultima em:    (nunca)",
          "(sem mensagem)", "Historico completo (LOG_NFCE)", "(nenhum evento registrado para esta NFCe)"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(linha))) << linha;
    // Newest first; a status 0 or none shows no cStat; the form of issue in brackets.
    log("ENVIO", QVariant(), "CT", "", -20);
    log("RETORNO", 0, "", "Sem resposta", -10);
    log("RETORNO", 225, "ON", "Rejeicao: Falha no Schema", 0);
    t = gestao->TextoDetalhesTecnicos();
    // Compares positions to prove the order of the three events. indexOf gives -1 for a missing
    // text, so `a > 0`, `b > a` and `c > b` also fail when an entry is absent.
    const int a = t.indexOf(QStringLiteral("] RETORNO        cStat=225 (ON)\r\n    Rejeicao: Falha no Schema"));
    // Status 0 prints like no status. The event name is padded to 14 characters, and a further
    // space appears only when a status or form of issue follows.
    const int b = t.indexOf(QStringLiteral("] RETORNO       \r\n    Sem resposta"));
    const int c = t.indexOf(QStringLiteral("] ENVIO          (CT)\r\n"));
    EXPECT_GT(a, 0) << t.toStdString();
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_TRUE(t.contains(QStringLiteral("[%1]").arg(relogio.toString("dd/MM hh:mm:ss"))));
}

TEST_F(Detalhes, PainelDaFilaUltimaEProximaVarredura)
{
    TPainelFilaNFCe p = gestao->PainelFila();
    EXPECT_EQ(p.UltimaVarredura, "Ultima varredura: (nunca rodou ainda)");
    EXPECT_EQ(p.Proxima, "Proxima em: aguardando primeiro tick");
    // The queue's panel counts this "O" row although it was issued three days ago. Receipt 5,
    // still "G", is not counted, hence a Contingencia of 1.
    exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES "
         "(6, 56, '1', 'O', 1, CURRENT_DATE - 3)");
    // The start of the last pass is read from the history, so a 130 second old TICK_INI row is
    // enough to simulate a running queue.
    exec("INSERT INTO LOG_NFCE (CODIGO, DATAHORA, EVENTO) VALUES (GEN_ID(GEN_LOG_NFCE, 1), ?, 'TICK_INI')",
         {relogio.addSecs(-130)});
    dados->Commit();
    p = gestao->PainelFila();
    EXPECT_EQ(p.UltimaVarredura,
              QStringLiteral("Ultima varredura: ") + relogio.addSecs(-130).toString("dd/MM/yyyy hh:mm:ss"));
    EXPECT_EQ(p.Proxima, "Proxima em: ~3 min");
    EXPECT_EQ(p.Contingencia, 1);
    // Only the clock moves: the same pass is now 130 + 200 = 330 seconds old, and the panel stops
    // giving minutes.
    relogio = relogio.addSecs(200);
    EXPECT_EQ(gestao->PainelFila().Proxima, "Proxima em: (a qualquer momento)");
}

TEST_F(Detalhes, ChaveDaFilaEVarreduraForcada)
{
    // Without a settings row the switch says it saved nothing.
    exec("DELETE FROM CONFIG");
    dados->Commit();
    // A missing settings row reads as on, while saving needs a row to change and so returns false
    // with a message.
    EXPECT_TRUE(gestao->RetransmissaoLigada());
    EXPECT_FALSE(gestao->DefinirRetransmissao(false));
    EXPECT_TRUE(mensagens().last().startsWith("Falha ao salvar flag: ")) << mensagens().last().toStdString();
    // A row with a null flag also reads as on. Only the stored "N" turns retransmission off.
    exec("INSERT INTO CONFIG (CODIGO, AUTO_RETRY_NFCE) VALUES (1, NULL)");
    dados->Commit();
    EXPECT_TRUE(gestao->RetransmissaoLigada());
    EXPECT_TRUE(gestao->DefinirRetransmissao(false));
    EXPECT_EQ(valor("SELECT AUTO_RETRY_NFCE FROM CONFIG").toString().trimmed(), "N");
    EXPECT_FALSE(gestao->RetransmissaoLigada());
    // The queue's workers: null reads as one; what is stored is clamped to what the queue takes.
    EXPECT_EQ(gestao->TrabalhadoresFila(), 1);
    struct Caso
    {
        int dado, guardado;
    };
    // Below the range 0 becomes 1, and above it 40 becomes the maximum. The value is clamped
    // before it is stored, so the column and the getter must agree after each call.
    for (const Caso c : {Caso{3, 3}, Caso{0, 1}, Caso{40, TGestaoNFCe::MaximoTrabalhadoresFila()}, Caso{1, 1}}) {
        EXPECT_TRUE(gestao->DefinirTrabalhadoresFila(c.dado)) << c.dado;
        EXPECT_EQ(valor("SELECT NFCE_FILA_TRABALHADORES FROM CONFIG").toInt(), c.guardado) << c.dado;
        EXPECT_EQ(gestao->TrabalhadoresFila(), c.guardado) << c.dado;
    }
    exec("DELETE FROM CONFIG");
    dados->Commit();
    // With the row gone again the write fails, yet reading still gives one worker.
    EXPECT_FALSE(gestao->DefinirTrabalhadoresFila(2));
    EXPECT_TRUE(mensagens().last().startsWith("Falha ao salvar transmissoes simultaneas: "))
        << mensagens().last().toStdString();
    EXPECT_EQ(gestao->TrabalhadoresFila(), 1);
    // No queue in this program.
    EXPECT_FALSE(gestao->ForcarVarredura());
    EXPECT_EQ(mensagens().last(), "Fila nao inicializada.");
    int passadas = 0;
    // The screen reaches the queue through this function. While it was not set, the call above
    // returned false with a message; now it must run exactly once per request.
    gestao->Servicos().ForcarVarreduraFila = [&] {
        ++passadas;
        return true;
    };
    EXPECT_TRUE(gestao->ForcarVarredura());
    EXPECT_EQ(passadas, 1);
}
