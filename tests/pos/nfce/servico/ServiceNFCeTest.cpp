// The retransmission service against the local tax authority: the claim (one minute, a row
// held by another transaction, rows no longer pending), the send of a stored signed receipt,
// the consultation of an unsigned one, duplicates settled by consulting the document's own key,
// rejections that pause the receipt, the attempt record and the panel queries.
#include "common/base/Ambiente.h"
#include "common/base/FiscTimeZone.h"
#include "common/db/FbCliente.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "tests/pos/nfce/servico/ServicoTeste.h"

#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

using testsupport::SefazLocal;

TEST_F(ServicoNFCeTeste, ReciboPendenteAutorizadoGuardaODocumentoProcessado)
{
    const auto d = Pendente(1, 501);
    const TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(1);
    EXPECT_TRUE(r.Sucesso) << r.xMotivo.toStdString();
    EXPECT_EQ(r.cStat, 100);
    const QString prot = sefaz.protocoloDe(d.chave).nProt;
    ASSERT_FALSE(prot.isEmpty());
    EXPECT_EQ(Linha(1), (QStringList{"T", "N", "N", prot, d.chave}));
    const QString xml = Xml(1);
    EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains("<nProt>" + prot + "</nProt>"));
    EXPECT_EQ(EnviosDaChave(d.chave), 1);
    const QStringList t = Trace(1);
    for (const char* e : {"SVC_INI", "SVC_LOCK_OK", "SVC_LIDO", "SVC_ENVIANDO", "SVC_POS_ENVIAR", "SVC_APL_SIT",
                          "SVC_APL_FECHA", "SVC_APL_XML", "SVC_APL_FIM"})
        EXPECT_TRUE(t.contains(e)) << e << " " << t.join(' ').toStdString();
}

// A receipt the retransmission authorises leaves fiscal stock with its authorisation, in the same
// unit, as at the counter.
TEST_F(ServicoNFCeTeste, AutorizadoPelaFilaBaixaOEstoqueFiscalUmaVez)
{
    Exec("INSERT INTO EMPRESA (CODIGO, RAZAO, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'LOJA', 'S')");
    Exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, QTD_FISCAL, COMPOSICAO, FABRICADO, SERVICO) "
         "VALUES (1, 'ARROZ', 50, 50, 'N', 'N', 'N')");
    Pendente(1, 521);
    Exec("UPDATE NFCE_MASTER SET FKEMPRESA = 1 WHERE CODIGO = 1");
    Exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (1, 1, 1, 1, 3)");
    ASSERT_TRUE(servico->RetransmitirContingencia(1).Sucesso);
    EXPECT_EQ(Valor("SELECT CAST(QTD_FISCAL AS INTEGER) FROM PRODUTO WHERE CODIGO = 1").toInt(), 47);
    EXPECT_EQ(Valor("SELECT CAST(QTD_ATUAL AS INTEGER) FROM PRODUTO WHERE CODIGO = 1").toInt(), 50);
    EXPECT_TRUE(Trace(1).contains("SVC_APL_SIT"));
}

// A receipt left "D" (a duplicate not authorised for its document) may be claimed and sent again
// from the NFC-e screen; the queue itself never picks it.
TEST_F(ServicoNFCeTeste, ReservaAceitaDuplicidade)
{
    Pendente(1, 522, "D");
    Pendente(2, 523, "C");
    EXPECT_TRUE(servico->Reservar(1));
    EXPECT_FALSE(servico->Reservar(2));
    Exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = NULL WHERE CODIGO = 1");
    TFilaTransmissaoNFCe fila(dados->Conexao(), [](int, int) { return true; });
    fila.ProcessarAgora();
    ASSERT_TRUE(fila.AguardarRodada(60000));
    EXPECT_EQ(fila.UltimaRodada().candidatos, 0);
}

// The claim keeps a row for one minute by the database's clock; a row another transaction holds
// is never sent; a row no longer pending is never claimed.
TEST_F(ServicoNFCeTeste, ReservaDeUmMinuto)
{
    const auto d1 = Pendente(1, 511);
    const auto d2 = Pendente(2, 512);
    const auto d3 = Pendente(3, 513, "T");

    // Tried 30 seconds ago by another program: held.
    Exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-30 SECOND TO CURRENT_TIMESTAMP) WHERE CODIGO = 1");
    TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(1);
    EXPECT_EQ(r.cStat, 0);
    EXPECT_EQ(r.xMotivo, "Em processamento por outra instancia");
    EXPECT_TRUE(r.EmOutraInstancia); // not an attempt of this program
    EXPECT_EQ(r.SituacaoSugerida, QChar('O'));
    EXPECT_TRUE(Trace(1).contains("SVC_RACE_SKIP"));
    // 61 seconds ago: claimable, sent, authorised; a second call within the minute changes nothing.
    Exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-61 SECOND TO CURRENT_TIMESTAMP) WHERE CODIGO = 1");
    EXPECT_TRUE(servico->RetransmitirContingencia(1).Sucesso);
    EXPECT_EQ(servico->RetransmitirContingencia(1).xMotivo, "Em processamento por outra instancia");
    EXPECT_EQ(EnviosDaChave(d1.chave), 1);

    // A row another program has locked right now.
    auto outra = OutraConexao();
    QSqlDatabase o = outra->Conexao();
    ASSERT_TRUE(o.transaction());
    QSqlQuery trava(o);
    ASSERT_TRUE(trava.exec("UPDATE NFCE_MASTER SET ULTIMO_XMOTIVO = 'outro programa' WHERE CODIGO = 2"));
    r = servico->RetransmitirContingencia(2);
    EXPECT_EQ(r.xMotivo, "Em processamento por outra instancia");
    EXPECT_TRUE(r.EmOutraInstancia);
    EXPECT_TRUE(Trace(2).contains("SVC_LOCK_ERR")) << Trace(2).join(' ').toStdString();
    EXPECT_EQ(EnviosDaChave(d2.chave), 0);
    ASSERT_TRUE(o.rollback());
    EXPECT_TRUE(servico->RetransmitirContingencia(2).Sucesso);

    // Already authorised: never claimed.
    EXPECT_EQ(servico->RetransmitirContingencia(3).xMotivo, "Em processamento por outra instancia");
    EXPECT_EQ(EnviosDaChave(d3.chave), 0);
}

TEST_F(ServicoNFCeTeste, XmlVazioOuSemMotorNaoEnvia)
{
    Exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO, XML) VALUES (7, 70, 7, 'G', '  ')");
    TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(7);
    EXPECT_EQ(r.xMotivo, "XML vazio - requer regeneracao manual");
    EXPECT_EQ(r.SituacaoSugerida, QChar('G'));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LOG_NFCE WHERE FK_NFCE_MASTER = 7 AND EVENTO = 'ALERTA'").toInt(), 1);

    TServiceNFCe semMotor(dados->Conexao(), nullptr, dados.get());
    r = semMotor.RetransmitirContingencia(7);
    EXPECT_EQ(r.xMotivo, "FFiscNFe nil");
    EXPECT_TRUE(Trace(7).contains("SVC_NIL_FISC"));
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), 0);
}

// An unsigned document with its key is consulted, never sent: known to the authority it becomes
// "T" with the processed document; unknown after 3 attempts it is paused.
TEST_F(ServicoNFCeTeste, DocumentoSemAssinaturaEConsultado)
{
    // Authorised earlier through another road (the signed form reached the authority).
    const auto assinado = Pendente(1, 521);
    ASSERT_TRUE(servico->RetransmitirContingencia(1).Sucesso);
    const QString prot = sefaz.protocoloDe(assinado.chave).nProt;
    const auto semAssinatura = servicoteste::Documento(*motor, 521, false);
    ASSERT_EQ(semAssinatura.chave, assinado.chave);
    Exec(
        "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO, CHAVE, XML, TENTATIVAS_TRANSMISSAO) VALUES (2, 20, 521, 'G', ?, ?, 0)",
        {semAssinatura.chave, semAssinatura.xml});
    const TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(2);
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(Linha(2), (QStringList{"T", "N", "N", prot, assinado.chave}));
    EXPECT_TRUE(Xml(2).contains("<Signature"));
    EXPECT_TRUE(Xml(2).contains("<nfeProc"));
    EXPECT_TRUE(Trace(2).contains("SVC_SEM_ASSIN"));
    EXPECT_EQ(EnviosDaChave(assinado.chave), 1);

    // Never seen by the authority: 217, left pending; with 3 attempts already, paused.
    const auto nunca = servicoteste::Documento(*motor, 522, false);
    Exec(
        "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO, CHAVE, XML, TENTATIVAS_TRANSMISSAO) VALUES (3, 30, 522, 'O', ?, ?, 3)",
        {nunca.chave, nunca.xml});
    const TResultadoTransmissaoNFCe n = servico->RetransmitirContingencia(3);
    EXPECT_FALSE(n.Sucesso);
    EXPECT_EQ(n.cStat, 217);
    EXPECT_TRUE(n.xMotivo.startsWith("SEFAZ 217: ")) << n.xMotivo.toStdString();
    EXPECT_TRUE(n.xMotivo.endsWith(". Use F5 manual.")) << n.xMotivo.toStdString();
    EXPECT_EQ(Linha(3).mid(0, 2), (QStringList{"O", "N"}));
    EXPECT_TRUE(Trace(3).contains("SVC_PAUSA_FILA"));
    EXPECT_EQ(EnviosDaChave(nunca.chave), 0);
}

// A duplicate answer is never taken as authorised on its own word: the document's own key is
// consulted within the same claim. 539 naming another key, consulted as unknown: "D", closed,
// with the document's own key and XML untouched; the named key goes to the log only.
TEST_F(ServicoNFCeTeste, Duplicidade539ConsultadaComo217FicaD)
{
    const auto d = Pendente(1, 531);
    const QString xmlAntes = Xml(1);
    QString outra = d.chave;
    outra[30] = outra[30] == QChar('1') ? QChar('2') : QChar('1');
    SefazLocal::Roteiro dup;
    dup.cStatProtocolo = 539;
    dup.xMotivo =
        QStringLiteral(
            "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe: %1][nRec:351000000000001]")
            .arg(outra);
    sefaz.programar(SefazLocal::Servico::Autorizacao, dup);
    const TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(1);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.cStat, 217);
    EXPECT_EQ(Linha(1), (QStringList{"D", "N", "N", "", d.chave}));
    EXPECT_EQ(Xml(1), xmlAntes);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::ConsultaProtocolo), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_MASTER WHERE CHAVE = ?", {outra}).toInt(), 0);
    EXPECT_GE(
        Valor("SELECT COUNT(*) FROM LOG_NFCE WHERE FK_NFCE_MASTER = 1 AND MENSAGEM CONTAINING ?", {outra}).toInt(), 1);
}

// Rejections stay open for the queue until the third attempt, then the receipt is paused.
TEST_F(ServicoNFCeTeste, RejeicaoFechaAposTresTentativas)
{
    struct Caso
    {
        int tentativas;
        const char* aberto;
    };
    int codigo = 0;
    for (const Caso& c : {Caso{0, ""}, Caso{2, ""}, Caso{3, "N"}, Caso{7, "N"}}) {
        ++codigo;
        Pendente(codigo, 540 + codigo, "R");
        Exec("UPDATE NFCE_MASTER SET TENTATIVAS_TRANSMISSAO = ? WHERE CODIGO = ?", {c.tentativas, codigo});
        SefazLocal::Roteiro rej;
        rej.cStatProtocolo = 778;
        rej.xMotivo = QStringLiteral("Rejeicao: Informado NCM inexistente");
        sefaz.programar(SefazLocal::Servico::Autorizacao, rej);
        const TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(codigo);
        EXPECT_EQ(r.cStat, 778) << c.tentativas;
        EXPECT_EQ(Linha(codigo).mid(0, 2), (QStringList{"R", c.aberto})) << c.tentativas;
    }
}

// A stored receipt that fails the authority's rules is not sent: it stays rejected with the
// rules' text and, after three passes, leaves the queue.
TEST_F(ServicoNFCeTeste, RegraDeNegocioNaoEnviaARetransmissao)
{
    struct Caso
    {
        int tentativas;
        const char* aberto;
    };
    int codigo = 0;
    for (const Caso& c : {Caso{0, ""}, Caso{3, "N"}}) {
        ++codigo;
        motor->NotasFiscais().Clear();
        NotaFiscal& n = motor->NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        n.NFe().Ide.dEmi = FiscUF::relogioDaUF(TAmbiente::Atual().Agora(), 35);
        n.NFe().Ide.nNF = 560 + codigo;
        n.NFe().Ide.cNF = 10000560 + codigo;
        n.NFe().Det[0].Prod.cEAN = n.NFe().Det[0].Prod.cEANTrib = QStringLiteral("7891234567890");
        n.Assinar();
        const QString chave = n.NumID();
        Exec(
            QStringLiteral(
                "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SERIE, DATA_EMISSAO, SITUACAO, FLAG, CHAVE, XML, "
                "TENTATIVAS_TRANSMISSAO, FLAG_CONTINGENCIA) VALUES (?, ?, ?, '1', CURRENT_DATE, 'O', 'S', ?, ?, ?, 'S')"),
            {codigo, codigo * 10, 560 + codigo, chave, n.XMLAssinado(), c.tentativas});
        motor->NotasFiscais().Clear();
        const int envios = sefaz.contar(SefazLocal::Servico::Autorizacao);
        const TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(codigo);
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.SituacaoSugerida, QLatin1Char('R'));
        EXPECT_TRUE(r.xMotivo.startsWith(QStringLiteral("Erros encontrados: "))) << r.xMotivo.toStdString();
        EXPECT_TRUE(r.xMotivo.contains(QStringLiteral("611-Rejeição: GTIN (cEAN) inválido [nItem: 1]")));
        EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), envios);
        EXPECT_EQ(EnviosDaChave(chave), 0);
        EXPECT_EQ(Linha(codigo).mid(0, 2), (QStringList{"R", c.aberto})) << c.tentativas;
        EXPECT_TRUE(Trace(codigo).contains("SVC_REGRAS"));
    }
}

TEST_F(ServicoNFCeTeste, RegistroDeTentativas)
{
    Exec(
        "INSERT INTO NFCE_MASTER (CODIGO, SITUACAO, TENTATIVAS_TRANSMISSAO, ULTIMO_CSTAT, ULTIMO_XMOTIVO) VALUES (1, 'O', NULL, 999, 'antes')");
    struct Caso
    {
        int cStat;
        QString motivo;
        int tentativas;
        int ultimoCStat;
        QString ultimoMotivo;
    };
    const QString longo(1100, QChar('x'));
    const std::vector<Caso> casos = {
        {0, "", 1, 999, "antes"},    // no status and no text: both kept
        {0, "   ", 2, 999, "antes"}, // blanks are no text
        {204, "", 3, 204, "antes"},  // a status without text
        {0, " Falha ConfiguraNFe ", 4, 0, "Falha ConfiguraNFe"},
        {778, longo, 5, 778, longo.left(1024)},
    };
    for (const Caso& c : casos) {
        servico->RegistrarTentativa(1, c.cStat, c.motivo);
        QSqlQuery q(dados->Conexao());
        ASSERT_TRUE(
            q.exec("SELECT TENTATIVAS_TRANSMISSAO, ULTIMO_CSTAT, ULTIMO_XMOTIVO, "
                   "DATEDIFF(SECOND FROM ULTIMA_TENTATIVA TO CURRENT_TIMESTAMP) FROM NFCE_MASTER WHERE CODIGO = 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.tentativas);
        EXPECT_EQ(q.value(1).toInt(), c.ultimoCStat);
        EXPECT_EQ(q.value(2).toString(), c.ultimoMotivo);
        EXPECT_LE(q.value(3).toInt(), 2);
    }
}

TEST_F(ServicoNFCeTeste, PainelResumoEConsultas)
{
    const struct
    {
        int codigo;
        const char* situacao;
        const char* contingencia;
        int dias;
    } linhas[] = {{1, "G", "N", 0}, {2, "T", "N", 0}, {3, "C", "N", 0},  {4, "X", "S", 0}, {5, "I", "N", 0},
                  {6, "R", "N", 0}, {7, "O", "S", 3}, {8, "T", "N", 10}, {9, "D", "S", 0}};
    for (const auto& l : linhas)
        Exec(
            "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SERIE, SITUACAO, FLAG_CONTINGENCIA, DATA_EMISSAO, CHAVE, CPF_NOTA) "
            "VALUES (?, ?, ?, '1', ?, ?, DATEADD(? DAY TO CURRENT_DATE), ?, ?)",
            {l.codigo, l.codigo * 10, 100 + l.codigo, QString(l.situacao), QString(l.contingencia), -l.dias,
             QString("3526%1").arg(l.codigo, 40, 10, QChar('0')), QString("1234567890%1").arg(l.codigo)});
    auto painel = [&](const TFiltroPainelNFCe& f) {
        QSqlQuery q(dados->Conexao());
        servico->CarregarPainel(q, f);
        QList<int> r;
        while (q.next()) r << q.value("CODIGO").toInt();
        return r;
    };
    TFiltroPainelNFCe f;
    f.DataInicial = QDate::currentDate().addDays(-5);
    f.DataFinal = QDate::currentDate();
    EXPECT_EQ(painel(f), (QList<int>{9, 6, 5, 4, 3, 2, 1, 7})); // newest date first, then number
    f.IncluiDenegada = true;
    f.IncluiInutilizada = true;
    EXPECT_EQ(painel(f), (QList<int>{5, 4}));
    f.IncluiDenegada = f.IncluiInutilizada = false;
    f.IncluiContingencia = true;
    EXPECT_EQ(painel(f), (QList<int>{9, 4, 7}));
    f.IncluiContingencia = false;
    f.IncluiPendente = f.IncluiRejeitada = true;
    EXPECT_EQ(painel(f), (QList<int>{6, 1}));
    f.IncluiPendente = f.IncluiRejeitada = false;
    f.Numero = 103;
    EXPECT_EQ(painel(f), (QList<int>{3}));
    f.Numero = 0;
    f.BuscaTexto = QStringLiteral("  12345678906 ");
    EXPECT_EQ(painel(f), (QList<int>{6}));
    f.BuscaTexto = QStringLiteral("' OR 1=1 --");
    EXPECT_TRUE(painel(f).isEmpty());

    int pendentes = -1, contingencia = -1, rejeitadas = -1, hoje = -1;
    servico->ContarResumo(pendentes, contingencia, rejeitadas, hoje);
    EXPECT_EQ(pendentes, 1);
    EXPECT_EQ(contingencia, 1);
    EXPECT_EQ(rejeitadas, 1);
    EXPECT_EQ(hoje, 1);
    EXPECT_EQ(servico->CodigoMasterPorVenda(40), 4);
    EXPECT_EQ(servico->CodigoMasterPorVenda(41), 0);

    int cStat = 0;
    QString motivo;
    EXPECT_TRUE(servico->ConsultarStatusServico(cStat, motivo));
    EXPECT_EQ(cStat, 107);
}

// Another program changes the row while the authority's answer is on its way, and commits after
// the service has begun to write the outcome: the service waits, meets the conflict and writes
// the outcome whole (status, closing, protocol), never a protocol on a row left pending.
TEST_F(ServicoNFCeTeste, DesfechoInteiroComOutraTransacaoNaLinha)
{
    const auto d = Pendente(1, 521);
    sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::Segurar));
    const FbParametros parametros = FbParametros::De(dados->Conexao());
    std::atomic<bool> travou{false};
    std::string erroOutro;
    std::thread outro([&] {
        try {
            if (!sefaz.aguardarSegurada(60000)) throw std::runtime_error("o envio não chegou à SEFAZ");
            FbConexao c;
            c.Abrir(parametros);
            FbTransacao t(c);
            t.Iniciar();
            t.Executar(QStringLiteral("UPDATE NFCE_MASTER SET ULTIMO_XMOTIVO = 'outro programa' WHERE CODIGO = 1"));
            travou = true;
            sefaz.soltar();
            // The service now gets its answer and its first update waits for this transaction.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            t.Commit();
        } catch (const std::exception& e) {
            erroOutro = e.what();
            sefaz.soltar();
        }
    });
    const TResultadoTransmissaoNFCe r = servico->RetransmitirContingencia(1);
    outro.join();
    ASSERT_TRUE(erroOutro.empty()) << erroOutro;
    ASSERT_TRUE(travou);
    EXPECT_EQ(r.cStat, 100) << r.xMotivo.toStdString();
    const QString prot = sefaz.protocoloDe(d.chave).nProt;
    ASSERT_FALSE(prot.isEmpty());
    EXPECT_EQ(Linha(1), (QStringList{"T", "N", "N", prot, d.chave})) << Trace(1).join(' ').toStdString();
    EXPECT_FALSE(Trace(1).contains("SVC_APL_ERR_SIT")) << Trace(1).join(' ').toStdString();
    EXPECT_EQ(EnviosDaChave(d.chave), 1);
}

// A receipt that abandoned a number after a send without a usable answer: its replacement (issued
// offline) is never sent before the abandoned key is consulted. Found authorised, that key is the
// receipt again and the replacement's number is voided; found absent, its own number is voided and
// the replacement goes out; without an answer nothing goes out until a later pass. The state lives
// in the database, so a service that never saw the failure (another program, a restart) resumes it.
TEST_F(ServicoNFCeTeste, ChaveAbandonadaConsultadaAntesDaSubstituta)
{
    struct Caso
    {
        const char* nome;
        bool autorizadaAntes;     // the abandoned document reached the authority and was authorised
        bool consultaSemResposta; // the pass's consultation gets no answer
        const char* situacao;     // the receipt afterwards
        bool substitutaEnviada;
        const char* abandonado; // the abandoned number's state afterwards
        const char* substituta; // the replacement number's state ("" none)
    };
    const Caso casos[] = {
        {"autorizada: volta a ser o recibo", true, false, "T", false, "A", "V"},
        {"ausente: inutilizada e a substituta segue", false, false, "T", true, "V", ""},
        {"sem resposta: nada enviado", true, true, "O", false, "P", ""},
    };
    int codigo = 70;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++codigo;
        const int numeroAbandonado = codigo * 10;
        const servicoteste::DocumentoTeste abandonado = servicoteste::Documento(*motor, numeroAbandonado);
        if (c.autorizadaAntes) {
            // Sent by another engine; its answer never reached the checkout.
            auto outro = servicoteste::NovoMotor(ini, docs.path());
            ASSERT_TRUE(outro->NotasFiscais().LoadFromString(abandonado.xml));
            TTransmissorNFCe t(outro.get());
            ASSERT_EQ(t.Enviar(QStringLiteral("1"), false, true).cStat, 100);
        }
        const servicoteste::DocumentoTeste substituta = Pendente(codigo, numeroAbandonado + 1);
        Exec(
            QStringLiteral(
                "INSERT INTO NFCE_NUMERO_ABANDONADO (CODIGO, FK_NFCE_MASTER, NUMERO, SERIE, CHAVE, XML, SITUACAO, DH_REGISTRO) "
                "VALUES (NEXT VALUE FOR GEN_NFCE_NUMERO_ABANDONADO_ID, ?, ?, '1', ?, ?, 'P', CURRENT_TIMESTAMP)"),
            {codigo, numeroAbandonado, abandonado.chave, abandonado.xml});
        if (c.consultaSemResposta)
            sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, SefazLocal::Roteiro(SefazLocal::Forma::Http500));

        TServiceNFCe novo(dados->Conexao(), motor.get(), dados.get());
        const TResultadoTransmissaoNFCe r = novo.RetransmitirContingencia(codigo);
        const QStringList linha = Linha(codigo);
        ASSERT_EQ(linha.size(), 5);
        EXPECT_EQ(linha[0], c.situacao) << r.xMotivo.toStdString() << " "
                                        << Trace(codigo, true).join('\n').toStdString();
        EXPECT_EQ(EnviosDaChave(substituta.chave), c.substitutaEnviada ? 1 : 0);
        EXPECT_EQ(Valor("SELECT SITUACAO FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ? AND NUMERO = ?",
                        {codigo, numeroAbandonado})
                      .toString()
                      .trimmed(),
                  c.abandonado);
        EXPECT_EQ(Valor("SELECT SITUACAO FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ? AND NUMERO = ?",
                        {codigo, numeroAbandonado + 1})
                      .toString()
                      .trimmed(),
                  c.substituta);
        if (QString(c.situacao) == "T") {
            // Exactly one authorised document for the sale at the authority, and it is the receipt.
            const QString chave = linha[4];
            EXPECT_EQ(chave, c.autorizadaAntes ? abandonado.chave : substituta.chave);
            EXPECT_TRUE(sefaz.autorizada(chave));
            EXPECT_FALSE(sefaz.autorizada(c.autorizadaAntes ? substituta.chave : abandonado.chave));
            EXPECT_EQ(linha[3], sefaz.protocoloDe(chave).nProt);
            EXPECT_EQ(Valor("SELECT NUMERO FROM NFCE_MASTER WHERE CODIGO = ?", {codigo}).toInt(),
                      chave.mid(25, 9).toInt());
            const QString xml = Xml(codigo);
            EXPECT_TRUE(xml.contains("<nfeProc"));
            EXPECT_TRUE(xml.contains("<nProt>" + sefaz.protocoloDe(chave).nProt + "</nProt>"));
        }
    }
    // A number whose voiding got no answer after its receipt was settled: voided along with the next
    // receipt the queue retransmits.
    const servicoteste::DocumentoTeste preso = servicoteste::Documento(*motor, 990);
    Exec(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SERIE, DATA_EMISSAO, SITUACAO, FLAG) "
                        "VALUES (90, 900, 991, '1', CURRENT_DATE, 'T', 'N')"));
    Exec(QStringLiteral(
             "INSERT INTO NFCE_NUMERO_ABANDONADO (CODIGO, FK_NFCE_MASTER, NUMERO, SERIE, CHAVE, SITUACAO, DH_REGISTRO) "
             "VALUES (NEXT VALUE FOR GEN_NFCE_NUMERO_ABANDONADO_ID, 90, 990, '1', ?, 'I', CURRENT_TIMESTAMP)"),
         {preso.chave});
    Pendente(91, 992);
    EXPECT_TRUE(servico->RetransmitirContingencia(91).Sucesso);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = 90").toString().trimmed(), "V");
    // The numbers voided went to the authority once each, and only those.
    int inutilizacoes = 0;
    for (const auto& q : sefaz.requisicoes())
        if (q.servico == SefazLocal::Servico::Inutilizacao) {
            ++inutilizacoes;
            EXPECT_TRUE(q.errosSchema.isEmpty()) << q.errosSchema.join('\n').toStdString();
        }
    EXPECT_EQ(inutilizacoes, 3);
}
