// The reconciliation event of a Ceará company's NFC-e card lines against the local tax authority
// in strict mode (every request checked against the official schemas, its signature with
// xmlsec1): what is sent and recorded for each answer, the resend on the same row and sequence,
// the cancellation in a row of its own, the payer group of each line, and the checkout's issue
// that sends it after an authorised receipt (and nothing for a company of another state).
#include "tests/support/emissao/EmissaoFixture.h"

#include "common/cripto/Crypt.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/FiscRelogio.h"
#include "pos/nfce/econf/DmECONF.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "simulacao/SefazLocal.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTcpServer>

using testsupport::SefazLocal;

namespace {

// Turns the pauses the engine asks its clock for into no-ops, so retries and waits cost the tests
// no time; whatever else the base clock does is unchanged.
struct RelogioSemEspera : TFiscRelogio
{
    void Aguardar(int) override {}
};

// Issuer's CNPJ: it goes into the access keys built by autorizado() and is the payer expected when
// a card line names none.
const QString kCnpj = QStringLiteral("11222333000181");

// Prepares a Ceará company whose payment-binding rule is in force, the simulated authority, and a
// TDmECONF pointed at it. Tests write a receipt with autorizado(), add lines with cartao() or
// pagamento(), call the module, then compare the result with the rows read by linha() and the
// requests kept by sefaz. TearDown validates the events that went out, so a test that checks
// nothing but statuses still fails on a malformed event.
class ECONF : public EmissaoFixture
{
protected:
    void SetUp() override
    {
        EmissaoFixture::SetUp();
        // The city is written before the company row that refers to its code.
        exec("UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (2304400, 'FORTALEZA', 'CE', 23) "
             "MATCHING (CODIGO)");
        // The start date is 30 days before the fixture's clock, so the obligation already applies
        // to receipts issued at that time.
        exec("UPDATE EMPRESA SET UF = 'CE', ID_UF = 23, ID_CIDADE = 2304400, CIDADE = 'FORTALEZA', IE = '060000015', "
             "CEP = '60000000', OBRIG_VINC_PAG = 'S', DT_VIGENCIA_VINC_PAG = ? WHERE CODIGO = 1",
             {relogio.date().addDays(-30)});
        dados->Commit();
        // The company is opened again after the commit so that the data module works with the
        // changed state and not the one loaded earlier.
        dados->AbreEmpresa();
        const auto& pki = testsupport::TestPki::get();
        parametro("CAMINHO_CERTIFICADO", pki.clientePfxFile);
        parametro("SENHACERTIFICADO", TCrypt::Crypt(QStringLiteral("C"), QString::fromUtf8(pki.senha)));
        parametro("IDTOKEN", "1");
        parametro("TOKEN", TCrypt::Crypt(QStringLiteral("C"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")));
        parametro("PATHSCHEMAS", testsupport::schemasDir() + QStringLiteral("/nfe/"));
        parametro("PATHEVENTO", pasta.filePath("eventos"));
        forma(4, "CARTAO CREDITO MAQUINA", "C", "R");
        // Form 4 carries a default brand of its own, which the payer group test uses to tell the
        // form's brand from the one written on the line.
        exec("UPDATE FORMA_PAGAMENTO SET BANDEIRA_PADRAO = '02' WHERE CODIGO = 4");
        dados->Commit();

        sefaz.setEstrito(true);
        sefaz.iniciar();
        diretorio = pastaMotor.filePath("FiscServicos.ini");
        // Written after iniciar(), because the addresses in it carry the port the authority
        // listens on. The engine and the module come after it since both are to use this
        // directory.
        sefaz.gravarDiretorio(diretorio);
        motor = novoMotor();
        novoModulo();
    }
    // The module (its engine reads the services directory once).
    void novoModulo()
    {
        // Destroys the old module before the new one is built; assigning directly would construct
        // the second while the first still lived.
        modulo.reset();
        modulo = std::make_unique<TDmECONF>(*dados, nullptr, pasta.path());
        // The hook captures the fixture, so it reads diretorio and tempoLimite when it runs, not
        // when it is set. A test can therefore change the time limit without a new module, but a
        // new directory needs novoModulo().
        modulo->PrepararMotor = [this](TFiscNFeServicos& m) {
            m.Configuracoes().Arquivos().SetIniServicos(diretorio);
            m.Configuracoes().WebServices().SetTimeOut(tempoLimite);
            m.SetRelogio(std::make_shared<RelogioSemEspera>());
        };
    }
    void TearDown() override
    {
        // Every event that went out: valid against its official schema, its signature verified.
        for (const auto& q : sefaz.requisicoes()) {
            if (q.servico != SefazLocal::Servico::RecepcaoEvento) continue;
            EXPECT_TRUE(q.errosSchema.isEmpty()) << q.errosSchema.join('\n').toStdString();
            EXPECT_TRUE(q.errosAssinatura.isEmpty()) << q.errosAssinatura.join('\n').toStdString();
            // The event type picks the schema: 110751 is the cancellation, anything else is
            // checked as a reconciliation.
            const bool cancelamento = q.mensagem.contains("<tpEvento>110751</tpEvento>");
            const QString xsd = testsupport::schemasDir() +
                                (cancelamento ? QStringLiteral("/nfe/envEventoCancEConf_v1.00.xsd")
                                              : QStringLiteral("/nfe/envEventoEConf_v1.00.xsd"));
            // An empty text from xmllint means the message is valid.
            EXPECT_EQ(testsupport::xmllintTexto(xsd, q.mensagem), QString()) << q.mensagem.toStdString();
            const auto x = testsupport::xmlsecVerifica(q.mensagem, kNsNFe + QStringLiteral(":infEvento"));
            EXPECT_TRUE(x.ok) << x.saida.toStdString();
        }
        // The authority is released first, then the users go before what they use: emissao holds a
        // pointer to log, and both work on the data module that the base class tears down last.
        sefaz.liberar();
        modulo.reset();
        emissao.reset();
        log.reset();
        EmissaoFixture::TearDown();
    }

    // An authorised receipt of sale `venda` (its NFC-e numbered `numero`), without payment lines.
    QString autorizado(int venda, int numero)
    {
        cupom(venda, numero, {{1, "1", "50.00"}});
        // The numeric code also depends on the number, 12345718 for number 40, so keys differ from
        // one receipt to the next. 23 is the state code of Ceará and 65 the NFC-e model.
        const QString chave =
            FiscDFeUtil::GerarChaveAcesso(23, relogio, kCnpj, 1, numero, 1, 12345678 + numero, 65);
        // The receipt is marked authorised straight in the table; no authorisation request goes to
        // the authority, so the events are the first thing it receives.
        exec("UPDATE NFCE_MASTER SET CHAVE = ?, SITUACAO = 'T', PROTOCOLO = '123260000000001' WHERE FK_VENDA = ?",
             {chave, venda});
        dados->Commit();
        return chave;
    }
    // A card line bound on a stand-alone machine.
    void cartao(int venda, int forma, const char* valor, const QVariantMap& extra = {})
    {
        QVariantMap c{{"TP_INTEGRA", "2"},
                      {"CODIGOAUTORIZACAO", "A1B2C3"},
                      {"CNPJ_ADQUIRENTE", "01027058000191"},
                      {"BANDEIRA", "VISA"},
                      {"DT_PAGAMENTO", relogio.addSecs(-60)}};
        // Entries in extra replace the defaults, a null QVariant included, which is how a test
        // empties a column.
        for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
        pagamento(venda, forma, valor, c);
    }
    QVariantMap linha(int codigo)
    {
        QSqlQuery q = dados->Executa("SELECT * FROM CONC_FINANCEIRA WHERE CODIGO = ?", {codigo});
        QVariantMap m;
        // With no such row the map stays empty, so texto() gives "" and toInt() gives 0 instead of
        // failing here.
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) m[q.record().fieldName(i)] = q.value(i);
        return m;
    }
    // Trimmed because fixed-width columns come back padded with spaces; a missing column gives an
    // empty string.
    QString texto(const QVariantMap& m, const char* c) { return m.value(c).toString().trimmed(); }
    int eventosEnviados() { return sefaz.contar(SefazLocal::Servico::RecepcaoEvento); }
    QString ultimoEnviado()
    {
        const auto reqs = sefaz.requisicoes();
        // Walks backwards to find the newest event, passing over requests to other services.
        for (auto it = reqs.rbegin(); it != reqs.rend(); ++it)
            if (it->servico == SefazLocal::Servico::RecepcaoEvento) return it->mensagem;
        return {};
    }
    QString log_() const
    {
        QFile f(modulo->ArquivoLog());
        // A log that cannot be opened reads as empty, so checks that a text is absent pass and
        // checks that it is present fail.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A services directory whose every address is a port nobody listens on.
    QString diretorioRecusado()
    {
        QTcpServer s;
        // Port 0 lets the system choose a free port. Closing the listener leaves nobody on it, so
        // a connection is refused at once and does not run into the time limit.
        s.listen(QHostAddress::LocalHost, 0);
        const quint16 porta = s.serverPort();
        s.close();
        QStringList linhas = sefaz.diretorio();
        static const QRegularExpression endereco(QStringLiteral("127\\.0\\.0\\.1:\\d+"));
        for (QString& l : linhas) l.replace(endereco, QStringLiteral("127.0.0.1:%1").arg(porta));
        const QString arq = pasta.filePath("recusado.ini");
        // f is closed and flushed when the function returns, before a caller hands the path to an
        // engine.
        QFile f(arq);
        f.open(QIODevice::WriteOnly);
        f.write(linhas.join('\n').toUtf8());
        return arq;
    }

    SefazLocal sefaz;
    // Path of the services directory for the next module; changing it has no effect on an engine
    // that has already read its file.
    QString diretorio;
    // Request time limit in milliseconds.
    int tempoLimite = 20000;
    std::unique_ptr<TDmECONF> modulo;
    std::unique_ptr<TLogNFCe> log;
    std::unique_ptr<TEmissaoNFCe> emissao;
};

// No card line of a bound machine (cash, PIX, a card paid through TEF): nothing is sent, written
// or logged; a receipt without a valid key is logged and not sent.
TEST_F(ECONF, NothingSentWithoutCardLinesOrKey)
{
    struct Caso
    {
        const char* nome;
        int forma;
        QVariantMap extra;
    } casos[] = {
        {"dinheiro", 1, {}},
        {"pix", 5, {{"TP_INTEGRA", "2"}}},
        {"cartao pelo TEF", 2, {{"TP_INTEGRA", "1"}, {"FEZ_TEF", "S"}}},
    };
    int venda = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++venda;
        autorizado(venda, venda);
        pagamento(venda, c.forma, "50.00", c.extra);
        const TResultadoECONF r = modulo->EnviarECONF(venda);
        EXPECT_FALSE(r.Ok);
        // No row and no error text: having nothing to reconcile is told apart from a failed send,
        // though Ok is false in both.
        EXPECT_EQ(r.FkConc, 0);
        EXPECT_TRUE(r.Erro.isEmpty());
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA"), 0);
    EXPECT_EQ(eventosEnviados(), 0);
    EXPECT_FALSE(log_().contains("venda"));

    // cupom() alone leaves the receipt without a key, while the card line would otherwise qualify,
    // so the key is the sole reason for not sending.
    cupom(20, 20, {{1, "1", "50.00"}});
    cartao(20, 2, "50.00");
    const TResultadoECONF r = modulo->EnviarECONF(20);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA"), 0);
    EXPECT_EQ(eventosEnviados(), 0);
    EXPECT_TRUE(log_().contains("Venda 20: chave NFCe ausente/invalida - ECONF nao enviado"));
    EXPECT_TRUE(log_().contains("DmECONF iniciado"));
}

// Each kind of answer ends in one status with what the authority said; nothing but an answer
// registering the event counts as registered.
TEST_F(ECONF, EachAnswerEndsInItsStatus)
{
    SefazLocal::Roteiro r135;
    SefazLocal::Roteiro r573;
    r573.cStatProtocolo = 573;
    SefazLocal::Roteiro r236;
    r236.cStatProtocolo = 236;
    r236.xMotivo = QStringLiteral("Rejeicao: Chave de Acesso com digito verificador invalido");
    SefazLocal::Roteiro lote;
    // This status belongs to the whole batch, while cStatProtocolo belongs to the event inside it;
    // a refusal at either level must end in REJEITADO.
    lote.cStat = 656;
    lote.xMotivo = QStringLiteral("Rejeicao: Consumo Indevido");
    SefazLocal::Roteiro lento(SefazLocal::Forma::Atrasar);
    // Four seconds against the one-second limit set by the case, so the client gives up before the
    // answer arrives.
    lento.atrasoMs = 4000;
    struct Caso
    {
        const char* nome;
        // Called inside the loop, after the directory and time limit have been restored, so a case
        // can override them for itself.
        std::function<void()> preparar;
        const char* status;
        int cStat;
        // What to expect besides the status: the Ok flag, whether a protocol is stored and whether
        // Erro is filled.
        bool ok, protocolo, erro;
    } casos[] = {
        {"135", [&] { sefaz.programar(SefazLocal::Servico::RecepcaoEvento, r135); }, "REGISTRADO", 135, true, true, false},
        {"573 duplicidade", [&] { sefaz.programar(SefazLocal::Servico::RecepcaoEvento, r573); }, "REGISTRADO", 573, true,
         false, false},
        {"rejeicao do evento", [&] { sefaz.programar(SefazLocal::Servico::RecepcaoEvento, r236); }, "REJEITADO", 236,
         false, false, false},
        {"rejeicao do lote", [&] { sefaz.programar(SefazLocal::Servico::RecepcaoEvento, lote); }, "REJEITADO", 656, false,
         false, false},
        {"tempo esgotado",
         [&] {
             tempoLimite = 1000;
             sefaz.programar(SefazLocal::Servico::RecepcaoEvento, lento);
         },
         "ERRO", 0, false, false, true},
        {"conexao recusada",
         [&] {
             diretorio = diretorioRecusado();
             // A new module is needed because the engine has read the old directory already. This
             // case comes last: the loop restores the path but builds no module, so a case after
             // it would still be refused.
             novoModulo();
         },
         "ERRO", 0, false, false, true},
    };
    const QString original = diretorio;
    int venda = 30;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++venda;
        diretorio = original;
        tempoLimite = 20000;
        autorizado(venda, venda);
        cartao(venda, 2, "30.00");
        cartao(venda, 3, "20.00", {{"BANDEIRA", "MASTERCARD"}});
        c.preparar();
        const TResultadoECONF r = modulo->EnviarECONF(venda);
        // A row must exist even when nothing answered, since it is what a later resend picks up.
        ASSERT_GT(r.FkConc, 0);
        const QVariantMap m = linha(r.FkConc);
        EXPECT_EQ(texto(m, "STATUS"), c.status);
        EXPECT_EQ(m["COD_STATUS"].toInt(), c.cStat);
        EXPECT_EQ(r.CodStatus, c.cStat);
        EXPECT_EQ(r.Ok, c.ok);
        EXPECT_EQ(texto(m, "TP_EVENTO"), "110750");
        EXPECT_EQ(m["N_SEQ_EVENTO"].toInt(), 1);
        EXPECT_EQ(m["FK_VENDA"].toInt(), venda);
        EXPECT_FALSE(m["DT_REGISTRO"].isNull());
        // 573 counts as registered yet brings no protocol, so a registered row may have an empty
        // PROTOCOLO.
        EXPECT_EQ(!texto(m, "PROTOCOLO").isEmpty(), c.protocolo);
        EXPECT_EQ(texto(m, "PROTOCOLO"), r.Protocolo);
        EXPECT_EQ(!r.Erro.isEmpty(), c.erro) << r.Erro.toStdString();
        // One column serves both outcomes: the error text cut to 255 characters when there was no
        // answer, otherwise the authority's message.
        EXPECT_EQ(texto(m, "MENSAGEM"), c.erro ? r.Erro.left(255) : r.Mensagem);
        if (c.cStat == 236) EXPECT_EQ(r.Mensagem, r236.xMotivo);
        // One detail row for each of the two card lines, whatever the answer was.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA_DET WHERE FK_CONC = ?", {r.FkConc}), 2);
    }
    EXPECT_TRUE(log_().contains(QStringLiteral("Enviando ECONF chave=")));
    EXPECT_TRUE(log_().contains(QStringLiteral(" nSeq=1")));
}

// A rejected send is sent again on its row and sequence; once registered, a resend only answers.
TEST_F(ECONF, ResendReusesRowAndSequence)
{
    const QString chave = autorizado(40, 40);
    cartao(40, 2, "50.00");
    SefazLocal::Roteiro r236;
    r236.cStatProtocolo = 236;
    // The script covers a single answer, so the second send meets the default one and is
    // registered.
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, r236);
    const TResultadoECONF primeiro = modulo->EnviarECONF(40);
    ASSERT_EQ(texto(linha(primeiro.FkConc), "STATUS"), "REJEITADO");

    const TResultadoECONF segundo = modulo->EnviarECONF(40);
    EXPECT_TRUE(segundo.Ok);
    EXPECT_EQ(segundo.FkConc, primeiro.FkConc);
    const QVariantMap m = linha(segundo.FkConc);
    EXPECT_EQ(texto(m, "STATUS"), "REGISTRADO");
    EXPECT_EQ(m["N_SEQ_EVENTO"].toInt(), 1);
    EXPECT_EQ(texto(m, "PROTOCOLO"), segundo.Protocolo);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA"), 1);
    // The resend must not leave a second set of detail rows beside the first.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA_DET"), 1);
    EXPECT_TRUE(ultimoEnviado().contains("<nSeqEvento>1</nSeqEvento>"));
    EXPECT_TRUE(ultimoEnviado().contains("<chNFe>" + chave + "</chNFe>"));

    const int enviados = eventosEnviados();
    const TResultadoECONF terceiro = modulo->EnviarECONF(40);
    // A registered receipt still answers Ok, but from the stored row: the count of events sent
    // does not move.
    EXPECT_TRUE(terceiro.Ok);
    EXPECT_EQ(terceiro.Mensagem, "ECONF ja registrado para esta nota");
    EXPECT_EQ(eventosEnviados(), enviados);
}

// A cancellation answered by the authority is a row of its own; a rejected one leaves the
// registration as it was, an accepted one cancels it (its protocol kept), and the sale's next
// reconciliation takes the next sequence. Nothing answered: the result only.
TEST_F(ECONF, CancellationInARowOfItsOwn)
{
    const QString chave = autorizado(50, 50);
    cartao(50, 2, "50.00");
    const TResultadoECONF registro = modulo->EnviarECONF(50);
    ASSERT_TRUE(registro.Ok);
    const QString protocolo = registro.Protocolo;
    // The cancellation has to quote this protocol, so there is no point in going on without it.
    ASSERT_FALSE(protocolo.isEmpty());

    // Nothing answered (the connection refused).
    const QString original = diretorio;
    diretorio = diretorioRecusado();
    novoModulo();
    TResultadoECONF c = modulo->CancelarECONF(registro.FkConc);
    EXPECT_FALSE(c.Ok);
    EXPECT_FALSE(c.Erro.isEmpty());
    // Without an answer no cancellation row is written, unlike a reconciliation, which keeps an
    // ERRO row.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA"), 1);
    EXPECT_EQ(texto(linha(registro.FkConc), "STATUS"), "REGISTRADO");
    diretorio = original;
    novoModulo();

    // Rejected.
    SefazLocal::Roteiro r222;
    r222.cStatProtocolo = 222;
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, r222);
    c = modulo->CancelarECONF(registro.FkConc);
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.CodStatus, 222);
    QVariantMap reg = linha(registro.FkConc);
    EXPECT_EQ(texto(reg, "STATUS"), "REGISTRADO");
    EXPECT_EQ(texto(reg, "PROTOCOLO"), protocolo);
    // The refusal's 222 belongs in the cancellation row; the registration keeps its 135.
    EXPECT_EQ(reg["COD_STATUS"].toInt(), 135);
    // Fetched by event type, which is unambiguous because the table holds one cancellation at this
    // point.
    const int canc = dados->Valor("SELECT CODIGO FROM CONC_FINANCEIRA WHERE TP_EVENTO = '110751'").toInt();
    ASSERT_GT(canc, 0);
    QVariantMap m = linha(canc);
    EXPECT_EQ(texto(m, "STATUS"), "REJEITADO");
    EXPECT_EQ(m["COD_STATUS"].toInt(), 222);
    EXPECT_EQ(m["N_SEQ_EVENTO"].toInt(), 1);
    EXPECT_EQ(m["FK_VENDA"].toInt(), 50);
    EXPECT_EQ(texto(m, "CHAVE_NFE"), chave);
    EXPECT_TRUE(ultimoEnviado().contains("<nProtEvento>" + protocolo + "</nProtEvento>"));

    // Accepted: the same cancellation row, the registration cancelled with its own protocol.
    c = modulo->CancelarECONF(registro.FkConc);
    EXPECT_TRUE(c.Ok) << c.Erro.toStdString();
    EXPECT_EQ(c.CodStatus, 135);
    // Read again by the code found earlier, which shows that the retry updated the rejected row
    // and did not add another.
    m = linha(canc);
    EXPECT_EQ(texto(m, "STATUS"), "REGISTRADO");
    EXPECT_EQ(texto(m, "PROTOCOLO"), c.Protocolo);
    EXPECT_NE(c.Protocolo, protocolo);
    reg = linha(registro.FkConc);
    EXPECT_EQ(texto(reg, "STATUS"), "CANCELADO");
    // The cancelled registration keeps the protocol it was registered with; the cancellation's own
    // protocol is in the other row.
    EXPECT_EQ(texto(reg, "PROTOCOLO"), protocolo);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA WHERE TP_EVENTO = '110751'"), 1);

    // Only a registered reconciliation is cancelled.
    for (int linhaC : {registro.FkConc, canc}) {
        // The two rows are refused for different reasons: the first is a reconciliation but
        // already CANCELADO, the second is REGISTRADO but is itself a cancellation.
        const TResultadoECONF x = modulo->CancelarECONF(linhaC);
        EXPECT_FALSE(x.Ok);
        EXPECT_FALSE(x.Erro.isEmpty());
    }

    // Sent again after the cancellation: a new row with the next sequence.
    const TResultadoECONF novo = modulo->EnviarECONF(50);
    EXPECT_TRUE(novo.Ok);
    EXPECT_NE(novo.FkConc, registro.FkConc);
    // The cancelled row used sequence 1, so the next event for the same receipt must take 2.
    EXPECT_EQ(linha(novo.FkConc)["N_SEQ_EVENTO"].toInt(), 2);
}

// The payer group of each card line: the customer's CNPJ, the author's when empty, none for one
// beginning "000"; the acquirer only with 14 characters; no empty authorisation code; an empty
// payment date sent as today; credit "03", debit "04"; the brand from the method's default.
TEST_F(ECONF, PayerGroupOfEachLine)
{
    autorizado(60, 60);
    cartao(60, 2, "10.00", {{"CNPJ_PAG", "07526557000100"}});
    // Null payer, blank authorisation code and null date together: the XML must fall back to the
    // issuer's CNPJ and to today, and leave out cAut.
    cartao(60, 3, "11.00", {{"CNPJ_PAG", QVariant()}, {"CODIGOAUTORIZACAO", "   "}, {"DT_PAGAMENTO", QVariant()}});
    cartao(60, 2, "12.00", {{"CNPJ_PAG", "00012345000199"}});
    // Three characters are too few for an acquirer, so CNPJIF is left out. The form's default
    // brand gives tBand 02.
    cartao(60, 4, "13.00", {{"CNPJ_ADQUIRENTE", "123"}, {"BANDEIRA", "ELO"}});
    const TResultadoECONF r = modulo->EnviarECONF(60);
    ASSERT_TRUE(r.Ok) << r.Mensagem.toStdString() << r.Erro.toStdString();

    const QString xml = ultimoEnviado();
    QStringList grupos;
    // The lazy match stops at the nearest closing tag, so the four groups are not captured as one.
    static const QRegularExpression detPag(QStringLiteral("<detPag>(.*?)</detPag>"));
    for (auto it = detPag.globalMatch(xml); it.hasNext();) grupos << it.next().captured(1);
    ASSERT_EQ(grupos.size(), 4) << xml.toStdString();
    const QString hoje = relogio.date().toString(Qt::ISODate);
    // The date one minute before the fixture's clock, the payment time cartao() writes by default.
    // It is yesterday only if the clock stands in the first minute of a day.
    const QString ontem = relogio.addSecs(-60).date().toString(Qt::ISODate);
    EXPECT_EQ(grupos[0], "<tPag>03</tPag><vPag>10.00</vPag><dPag>" + ontem +
                             "</dPag><CNPJPag>07526557000100</CNPJPag><UFPag>CE</UFPag><CNPJIF>01027058000191</CNPJIF>"
                             "<tBand>01</tBand><cAut>A1B2C3</cAut>");
    EXPECT_EQ(grupos[1], "<tPag>04</tPag><vPag>11.00</vPag><dPag>" + hoje + "</dPag><CNPJPag>" + kCnpj +
                             "</CNPJPag><UFPag>CE</UFPag><CNPJIF>01027058000191</CNPJIF><tBand>01</tBand>");
    // A payer beginning with "000" drops more than CNPJPag: the state, acquirer, brand and
    // authorisation code go with it, and the group ends at the date.
    EXPECT_EQ(grupos[2], "<tPag>03</tPag><vPag>12.00</vPag><dPag>" + ontem + "</dPag>");
    EXPECT_EQ(grupos[3], "<tPag>03</tPag><vPag>13.00</vPag><dPag>" + ontem + "</dPag><CNPJPag>" + kCnpj +
                             "</CNPJPag><UFPag>CE</UFPag><tBand>02</tBand><cAut>A1B2C3</cAut>");

    QStringList det;
    QSqlQuery q = dados->Executa("SELECT T_PAG, V_PAG, D_PAG, C_AUT, CNPJ_IF, CNPJ_PAG, UF_PAG, T_BAND "
                                 "FROM CONC_FINANCEIRA_DET WHERE FK_CONC = ? ORDER BY CODIGO",
                                 {r.FkConc});
    while (q.next()) {
        QStringList c;
        // Column 2 is D_PAG, formatted as an ISO date so that it compares with hoje and ontem; the
        // others are compared as trimmed text.
        for (int i = 0; i < 8; ++i)
            c << (i == 2 ? q.value(i).toDate().toString(Qt::ISODate) : q.value(i).toString().trimmed());
        det << c.join('|');
    }
    // The table keeps what the line held, not what was sent: the missing payer stays empty
    // although the XML carries the issuer, "00012345000199" is kept although its group was
    // dropped, and so is the acquirer "123". The date is the exception, stored as the one sent.
    EXPECT_EQ(det, (QStringList{"03|10|" + ontem + "|A1B2C3|01027058000191|07526557000100|CE|01",
                                "04|11|" + hoje + "||01027058000191||CE|01",
                                "03|12|" + ontem + "|A1B2C3|01027058000191|00012345000199|CE|01",
                                "03|13|" + ontem + "|A1B2C3|123||CE|02"}));
}

// The checkout's issue of a receipt paid in cash and by two bound card lines: authorised by the
// authority, then its reconciliation registered through the program's module (the issue's own
// step); a company of another state sends none.
TEST_F(ECONF, CheckoutIssueSendsItAfterTheAuthorisedReceipt)
{
    struct Caso
    {
        const char* uf;
        int cidade, cuf;
        const char* ie;
        bool envia;
    } casos[] = {{"CE", 2304400, 23, "060000015", true}, {"SP", 3550308, 35, "110042490114", false}};
    int venda = 70;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        ++venda;
        exec("UPDATE EMPRESA SET UF = ?, ID_UF = ?, ID_CIDADE = ?, IE = ? WHERE CODIGO = 1",
             {QString::fromLatin1(c.uf), c.cuf, c.cidade, QString::fromLatin1(c.ie)});
        dados->Commit();
        dados->AbreEmpresa();
        // The checkout's engine was made in SetUp for Ceará, so its state has to follow the
        // company's by hand.
        motor->Configuracoes().WebServices().SetUF(QString::fromLatin1(c.uf));
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
             "TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, DINHEIRO, TROCO, FK_USUARIO) "
             "VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, 49.90, 0, 0, 49.90, 0, 0, 'X', 0, 0, 1)",
             {venda});
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, "
             "TOTAL) VALUES (?, ?, 1, 1, 1, 49.90, 49.90, 0, 0, 49.90)",
             {venda * 100 + 1, venda});
        dados->Commit();
        // 10.00 in cash plus 20.00 and 19.90 by card make the 49.90 of the sale. The cash line
        // must not appear in the event, which is why two groups are expected from three payments.
        pagamento(venda, 1, "10.00");
        cartao(venda, 2, "20.00");
        cartao(venda, 3, "19.90", {{"BANDEIRA", "MASTERCARD"}});

        TServicosEmissaoNFCe s;
        // The surrounding services do nothing: no printer or drawer is touched, and the card lines
        // need no binding step because cartao() has already written them bound.
        s.ConfigurarNFCe = [](int) {};
        s.ImprimirDANFCe = [](int, TImpressaoNFCe) {};
        s.AbrirGaveta = [] {};
        s.VincularPagamentosCartao = [](int) {};
        log = std::make_unique<TLogNFCe>(*dados);
        emissao = std::make_unique<TEmissaoNFCe>(*dados, *motor, log.get(), s);
        emissao->TempoLimiteMs = 5000;
        // The same authority serves both companies, so the events are counted from here and not
        // from zero.
        const int antes = eventosEnviados();
        const TResultadoEmissaoNFCe r = emissao->cxTransmitirClick(venda);
        ASSERT_TRUE(r.emitida) << r.mensagem.toStdString();
        EXPECT_EQ(r.situacao, "T");
        // An access key begins with the state code, so this shows that the receipt was issued for
        // the company just set up.
        ASSERT_EQ(r.chave.left(2), QString::number(c.cuf));

        const QVariant conc = dados->Valor("SELECT CODIGO FROM CONC_FINANCEIRA WHERE FK_VENDA = ?", {venda});
        // Valor() gives an invalid QVariant when no row matches, which is the expected outcome for
        // São Paulo.
        EXPECT_EQ(conc.isValid(), c.envia);
        EXPECT_EQ(eventosEnviados() - antes, c.envia ? 1 : 0);
        if (!c.envia) continue;
        const QVariantMap m = linha(conc.toInt());
        EXPECT_EQ(texto(m, "STATUS"), "REGISTRADO");
        EXPECT_EQ(m["COD_STATUS"].toInt(), 135);
        EXPECT_FALSE(texto(m, "PROTOCOLO").isEmpty());
        EXPECT_EQ(texto(m, "CHAVE_NFE"), r.chave);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CONC_FINANCEIRA_DET WHERE FK_CONC = ?", {conc}), 2);
        const QString xml = ultimoEnviado();
        EXPECT_EQ(xml.count("<detPag>"), 2);
        EXPECT_TRUE(xml.contains("<cOrgao>23</cOrgao>"));
        // The checkout's own engine sent no event.
        EXPECT_EQ(motor->EventoNFe().Evento().Count(), 0);
    }
}

// The program's module lives with the data module it was made on: another terminal's data
// module gone, the next use makes a new module on the one given.
TEST_F(ECONF, ProgramModuleGoesWithItsDataModule)
{
    // The fixture's own module has to go first, so that the global pointer starts out null.
    modulo.reset();
    ASSERT_EQ(dmECONF, nullptr);
    {
        auto outra = OutraConexao();
        TDmECONF& m = DmECONF(*outra);
        EXPECT_EQ(dmECONF, &m);
        // While a module lives, DmECONF() returns it even when handed another data module.
        EXPECT_EQ(&DmECONF(*dados), &m);
    }
    EXPECT_EQ(dmECONF, nullptr);
    // Runs the deferred deletions still queued before a new module is made, so that none of them
    // takes effect later, during the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TDmECONF& novo = DmECONF(*dados);
    EXPECT_EQ(dmECONF, &novo);
    autorizado(80, 80);
    pagamento(80, 1, "50.00");
    // A cash receipt gives Ok false without sending anything; the call is there to show that the
    // new module works on the data module it was given.
    EXPECT_FALSE(novo.EnviarECONF(80).Ok);
    // Deleting the module directly must clear the global pointer too, and it is done while its
    // data module is still alive.
    delete &novo;
    EXPECT_EQ(dmECONF, nullptr);
}

} // namespace
