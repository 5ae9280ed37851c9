/*
 * Exercises the service-invoice data module end to end: each test sets up company or invoice rows
 * in a database, calls the module, then checks the returned message, the row's columns and the
 * files written. Where the national environment is involved, a local simulator answers, and a test
 * may program its next behaviour, count the requests it received and inspect the notes it holds.
 * The row's SITUACAO is the thread through the tests: "1" pending, "2" authorised, "3" cancelled,
 * "4" error or homologation test. Order matters, because a scripted answer must be programmed
 * before the call that meets it, and a record must be emitted before it can be cancelled or
 * printed.
 */
#include "tests/support/nfse/NFSeBanco.h"
#include "tests/support/PdfTestUtil.h"

#include <QFileInfo>

#include <chrono>
#include <thread>

using namespace testsupport;
using Servico = SefinLocal::Servico;
using Forma = SefinLocal::Forma;

namespace {

class DmNFSeTest : public NFSeBanco
{};

} // namespace

// The rows of the table share one database and run in order, so each UPDATE also undoes what the
// row before left behind. The unknown-city case resets the provider that the municipal case set,
// and the damaged-secret case puts a valid city back; otherwise the earlier error would answer
// first.
TEST_F(DmNFSeTest, ConfigurarEmpresaMensagens)
{
    struct Caso
    {
        const char* nome;
        const char* sql;
        bool ok;
        QString mensagem;
    };
    // A success leaves the message empty, which is why those rows carry {}. The city is stored
    // with blanks around it but quoted in the message without them.
    const Caso casos[] = {
        {"automático", "UPDATE EMPRESA SET NFSE_PROVEDOR = NULL", true, {}},
        {"nacional", "UPDATE EMPRESA SET NFSE_PROVEDOR = 'PadraoNacional'", true, {}},
        {"municipal", "UPDATE EMPRESA SET NFSE_PROVEDOR = 'ISSNet'", false,
         QStringLiteral("Provedor \"ISSNet\" configurado na empresa nao existe no Fisc. Reabra a Config. NFS-e e selecione "
                        "de novo.")},
        {"cidade fora do IBGE", "UPDATE EMPRESA SET CIDADE = ' SAO PAULINHO ', NFSE_PROVEDOR = NULL", false,
         QStringLiteral("Municipio da empresa (\"SAO PAULINHO\") nao encontrado na tabela IBGE. Confira o cadastro da "
                        "empresa.")},
        {"segredo danificado", "UPDATE EMPRESA SET CIDADE = 'SAO PAULO', NFSE_WS_SENHA = 'GCM1:AAAAsegredo'", false,
         QStringLiteral("Não foi possível decifrar NFSE_WS_SENHA da empresa. Informe o valor novamente na Config. "
                        "NFS-e.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa(QString::fromLatin1(c.sql));
        dados->Commit();
        QString msg;
        EXPECT_EQ(dm->ConfigurarEmpresa(msg), c.ok);
        EXPECT_EQ(msg, c.mensagem);
        // The provider counts as national exactly when the configuration succeeded, in every row
        // of this table, so a failed configuration must not leave an earlier success standing.
        EXPECT_EQ(dm->ProvedorEhNacional(), c.ok);
        // The message may name the column that could not be decrypted but must not carry its
        // stored content to the screen.
        EXPECT_FALSE(msg.contains(QStringLiteral("AAAAsegredo")));
    }
    // The list holds the automatic choice first and a single named provider. This agrees with the
    // municipal case above, where a name outside the list is refused.
    QStringList provedores;
    TDmNFSe::ListarProvedores(provedores);
    EXPECT_EQ(provedores, (QStringList{QStringLiteral("AUTOMATICO (pelo municipio)"), QStringLiteral("PadraoNacional")}));
}

TEST_F(DmNFSeTest, AmbienteSerieENumeroDoRps)
{
    // Of these values just 0 means production. An unset column counts as homologation, so a
    // company that never chose an environment does not issue real notes.
    const std::pair<const char*, bool> ambientes[] = {{"NULL", true}, {"0", false}, {"1", true}, {"2", true}};
    for (const auto& [valor, homologacao] : ambientes) {
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET NFSE_AMBIENTE = %1").arg(QLatin1String(valor)));
        EXPECT_EQ(dm->AmbienteHomologacao(), homologacao) << valor;
    }
    dados->Executa("UPDATE EMPRESA SET NFSE_SERIE_RPS = NULL");
    EXPECT_EQ(dm->SerieRPS(), QStringLiteral("1"));
    dados->Commit();
    // Each call uses up a number: two calls in a row give 1 and then 2, although no record was
    // saved between them. A caller should therefore ask once per record.
    EXPECT_EQ(dm->ProximoNumeroRPS(), 1);
    EXPECT_EQ(dm->ProximoNumeroRPS(), 2);
}

// Production: the note authorised, its key, number and XML in the row, the XML in the sent folder.
// Homologation: the row is the test's ("4", TESTE OK) and keeps the key too.
TEST_F(DmNFSeTest, Emissao201GuardaChaveEXml)
{
    const int cod = novoRegistro(1);
    const TDmNFSe::TResultadoEmissao r = dm->EmitirRegistro(cod);
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("2"));
    // An ASSERT and not an EXPECT, because front() on an empty list on the next line would be
    // undefined behaviour.
    ASSERT_EQ(sefin.notas().size(), 1u);
    const SefinLocal::Nota nota = sefin.notas().front();
    EXPECT_EQ(coluna(cod, "CHAVE_NACIONAL"), nota.chave);
    EXPECT_EQ(coluna(cod, "NUMERO_NFSE"), nota.nNFSe);
    // The key is read back out of the stored XML as well as from its own column, which proves that
    // the row holds the authorised note and not just the DPS that was sent.
    EXPECT_EQ(TDmNFSe::ExtrairChaveNacional(coluna(cod, "XML")), nota.chave);
    EXPECT_EQ(coluna(cod, "MOTIVO"), QString());
    // The path is built as sent folder, company CNPJ, year and month, then NFSe_ and the note's
    // number. The month comes from the application's own clock, the one the test asks too, and not
    // from the system's.
    EXPECT_TRUE(QFileInfo::exists(QDir(dm->PastaEnviadas())
                                      .filePath(TestPki::get().cnpj + QLatin1Char('/') +
                                                TAmbiente::Atual().Agora().toString(QStringLiteral("yyyyMM")) +
                                                QStringLiteral("/NFSe_") + nota.nNFSe + QStringLiteral(".xml"))));
    // What went out is the row's own: value, withheld ISS, the company's registration, the customer.
    EXPECT_TRUE(nota.xmlDps.contains(QStringLiteral("<vServ>180.00</vServ>")));
    EXPECT_TRUE(nota.xmlDps.contains(QStringLiteral("<tpRetISSQN>1</tpRetISSQN>")));
    EXPECT_TRUE(nota.xmlDps.contains(QStringLiteral("<CNPJ>11444777000161</CNPJ>")));
    EXPECT_TRUE(nota.xmlDps.contains(QStringLiteral("<tpAmb>1</tpAmb>")));
    // Issued on São Paulo's clock, whatever the computer's zone.
    EXPECT_TRUE(nota.xmlDps.contains(QStringLiteral("-03:00</dhEmi>"))) << nota.xmlDps.toStdString();

    // The same company now moves to homologation. There the result says success while the row gets
    // "4", the state a rejection also leaves, so the start of MOTIVO is what tells the two apart.
    dados->Executa("UPDATE EMPRESA SET NFSE_AMBIENTE = 1");
    dados->Commit();
    const int teste = novoRegistro(2);
    const TDmNFSe::TResultadoEmissao h = dm->EmitirRegistro(teste);
    EXPECT_TRUE(h.Sucesso);
    EXPECT_EQ(coluna(teste, "SITUACAO"), QStringLiteral("4"));
    EXPECT_TRUE(coluna(teste, "MOTIVO").startsWith(QStringLiteral("TESTE OK (homologacao)")));
    EXPECT_EQ(coluna(teste, "CHAVE_NACIONAL").size(), 50);
}

TEST_F(DmNFSeTest, ErrosDe400NaMensagemDoRegistro)
{
    // The simulator is told to reject the emission with one error made of a code, a description
    // and a complement, so that the joining of the three parts can be checked.
    SefinLocal::Roteiro rot(Forma::Erros);
    rot.erros = {{QStringLiteral("E0160"), QStringLiteral("Inscricao municipal nao cadastrada"), QStringLiteral("IM 12345678")}};
    sefin.programar(Servico::Emissao, rot);
    const int cod = novoRegistro(3);
    const TDmNFSe::TResultadoEmissao r = dm->EmitirRegistro(cod);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("4"));
    // Code and description are joined by " - " and the complement follows in parentheses. The
    // caller gets the same text that the row keeps, as the last check shows.
    EXPECT_EQ(coluna(cod, "MOTIVO"), QStringLiteral("E0160 - Inscricao municipal nao cadastrada (IM 12345678)"));
    // After a rejection the XML column keeps the DPS that was sent, since there is no authorised
    // note to store.
    EXPECT_TRUE(coluna(cod, "XML").contains(QStringLiteral("<infDPS")));
    EXPECT_EQ(r.Mensagem, coluna(cod, "MOTIVO"));
}

// The answer lost after the note was made: recovered by the DPS id. Lost before: the record
// stays pending ("1", never "4") and a later re-reading finds the note by its RPS.
TEST_F(DmNFSeTest, TimeOutDepoisDeAceitaRecuperaEAntesFicaPendente)
{
    // The client gives up after 800 ms. Both delays below, 4000 ms and 1500 ms, are longer, so
    // both emissions time out; what differs is whether the simulator made the note before or after
    // waiting.
    dm->FiscNFSe().Config().timeOutMs = 800;
    SefinLocal::Roteiro depois(Forma::DecidirEAtrasar);
    depois.atrasoMs = 4000;
    sefin.programar(Servico::Emissao, depois);
    const int cod = novoRegistro(5);
    const TDmNFSe::TResultadoEmissao r = dm->EmitirRegistro(cod);
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("2"));
    EXPECT_EQ(coluna(cod, "CHAVE_NACIONAL"), sefin.notas().back().chave);
    // Proof that the success came from asking about the DPS after the time-out and not from a late
    // answer to the emission.
    EXPECT_GE(sefin.contar(Servico::ConsultaDPS), 1);

    // Here the wait comes before the decision, so when the client gives up and looks for the DPS
    // there is no note to find yet. The outcome is unknown, which is neither success nor error.
    SefinLocal::Roteiro antes(Forma::Atrasar);
    antes.atrasoMs = 1500;
    sefin.programar(Servico::Emissao, antes);
    const int pendente = novoRegistro(6);
    const TDmNFSe::TResultadoEmissao p = dm->EmitirRegistro(pendente);
    EXPECT_FALSE(p.Sucesso);
    EXPECT_EQ(coluna(pendente, "SITUACAO"), QStringLiteral("1"));
    EXPECT_TRUE(coluna(pendente, "MOTIVO").contains(QStringLiteral("desconhecida"))) << coluna(pendente, "MOTIVO").toStdString();

    // Deleting it now could lose a note: the environment is asked, and the record stays.
    QString recusa;
    // A pending record can normally be deleted. This one is refused because its DPS has already
    // gone out, and deleting the row would leave a note at the environment that no record matches.
    EXPECT_FALSE(dm->ExcluirRegistroNFSe(pendente, recusa));
    EXPECT_EQ(recusa, QStringLiteral("A DPS deste registro foi enviada e a resposta nao chegou: use F6 - Consultar antes "
                                     "de excluir (a nota pode existir no ambiente nacional)."));

    // The environment makes the note once its delay ends.
    sefin.liberar();
    // The note is made by the simulator on its own time, so the test polls every 10 ms, for about
    // 3 seconds at most, and the ASSERT after it stops the test if the second note never came.
    for (int i = 0; i < 300 && sefin.notas().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(sefin.notas().size(), 2u);
    // The note existing at the environment does not change the row by itself. It stays pending
    // until the re-reading below fetches the note and fills in state and key and clears the
    // motive.
    EXPECT_EQ(coluna(pendente, "SITUACAO"), QStringLiteral("1"));
    QString msg;
    EXPECT_TRUE(dm->HidratarNotaOficial(pendente, msg)) << msg.toStdString();
    EXPECT_EQ(msg, QStringLiteral("Nota sincronizada com o ambiente nacional."));
    EXPECT_EQ(coluna(pendente, "SITUACAO"), QStringLiteral("2"));
    EXPECT_EQ(coluna(pendente, "CHAVE_NACIONAL"), sefin.notas().back().chave);
    EXPECT_EQ(coluna(pendente, "MOTIVO"), QString());
}

// The cancellation goes as the event and the record turns "3" once the event query shows it; a
// re-reading reads the cancellation from the event query (the note's body carries no event).
TEST_F(DmNFSeTest, CancelamentoConfirmadoPelaConsultaDoEvento)
{
    const int cod = novoRegistro(8);
    ASSERT_TRUE(dm->EmitirRegistro(cod).Sucesso);
    QString msg;
    EXPECT_TRUE(dm->HidratarNotaOficial(cod, msg));
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("2"));

    // "curto" has 5 characters, under the minimum of 15. The text is checked before anything is
    // sent, so the event counter is still 0 afterwards.
    EXPECT_FALSE(dm->CancelarRegistroNFSe(cod, QStringLiteral("curto"), msg));
    EXPECT_EQ(msg, QStringLiteral("A justificativa do cancelamento deve ter de 15 a 255 caracteres."));
    EXPECT_EQ(sefin.contar(Servico::Evento), 0);

    ASSERT_TRUE(dm->CancelarRegistroNFSe(cod, QStringLiteral("Servico nao prestado ao cliente"), msg)) << msg.toStdString();
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("3"));
    EXPECT_EQ(coluna(cod, "MOTIVO"), QStringLiteral("CANCELADA: Servico nao prestado ao cliente"));
    EXPECT_TRUE(sefin.notas().front().cancelada);
    // At least two queries: the re-reading above asks whether the note was cancelled, and the
    // cancellation asks again to confirm its event before the row turns "3".
    EXPECT_GE(sefin.contar(Servico::ConsultaEvento), 2);

    // Someone re-reads an older copy of the row: the cancellation comes from the event query.
    dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {cod});
    dados->Commit();
    // Guards the meaning of the next check: with no event in the note's XML, the cancelled state
    // can come only from the event query.
    EXPECT_FALSE(sefin.notas().front().xmlNFSe.contains(QStringLiteral("e101101")));
    EXPECT_TRUE(dm->HidratarNotaOficial(cod, msg));
    EXPECT_EQ(msg, QStringLiteral("Nota sincronizada com o ambiente nacional (CANCELADA na origem)."));
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("3"));
    // After the re-reading has put "3" back, a second cancellation is refused even with a valid
    // justification.
    EXPECT_FALSE(dm->CancelarRegistroNFSe(cod, QStringLiteral("Servico nao prestado ao cliente"), msg));
}

TEST_F(DmNFSeTest, DanfseDoAmbienteNacionalEPropriaQuandoFalha)
{
    const int cod = novoRegistro(9);
    ASSERT_TRUE(dm->EmitirRegistro(cod).Sucesso);
    const QString chave = coluna(cod, "CHAVE_NACIONAL");
    QString arquivo, msg;
    ASSERT_TRUE(dm->GerarPDF(cod, arquivo, msg)) << msg.toStdString();
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/DANFSE_%1.pdf").arg(cod)));
    // The simulator marks its own PDF with this text, so the mark tells which source produced the
    // file: present here, absent after the fallback below.
    EXPECT_TRUE(testpdf::texto(arquivo).contains(QStringLiteral("(SIMULACAO)")));
    EXPECT_TRUE(testpdf::texto(arquivo).contains(chave));

    sefin.programar(Servico::Danfse, SefinLocal::Roteiro(Forma::Http500));
    // The first PDF is removed so that the second call has to write a new one; an old file left in
    // place would otherwise be read as the result.
    QFile::remove(arquivo);
    ASSERT_TRUE(dm->GerarPDF(cod, arquivo, msg)) << msg.toStdString();
    const QString proprio = testpdf::texto(arquivo);
    // To look at the page: FISC_NFSE_PDF=<file> keeps a copy.
    if (qEnvironmentVariableIsSet("FISC_NFSE_PDF")) QFile::copy(arquivo, qEnvironmentVariable("FISC_NFSE_PDF"));
    EXPECT_TRUE(proprio.contains(chave)) << proprio.toStdString();
    EXPECT_TRUE(proprio.contains(QStringLiteral("DANFSE - Documento Auxiliar da NFS-e")));
    EXPECT_TRUE(proprio.contains(QStringLiteral("CLIENTE SERVICOS LTDA"))) << proprio.toStdString();
    EXPECT_TRUE(proprio.contains(QStringLiteral("R$ 180,00")));
    EXPECT_FALSE(proprio.contains(QStringLiteral("(SIMULACAO)")));
}

TEST_F(DmNFSeTest, SalvarXmlNFSeNomes)
{
    QString msg;
    ASSERT_TRUE(dm->ConfigurarEmpresa(msg));
    struct Caso
    {
        QString numero;
        int rps;
        bool cancelamento;
        QString nome;
    };
    // Slashes and colons become "-", and dots are dropped, so "../../fora" turns into "--fora" and
    // cannot climb out of the folder. A blank number falls back to the RPS number, giving
    // NFSe_RPS_7, and a cancellation adds "_canc".
    const Caso casos[] = {
        {QStringLiteral("12/3:4"), 0, false, QStringLiteral("NFSe_12-3-4.xml")},
        {QStringLiteral(" "), 7, false, QStringLiteral("NFSe_RPS_7.xml")},
        {QStringLiteral("55"), 0, true, QStringLiteral("NFSe_55_canc.xml")},
        {QStringLiteral("../../fora"), 0, false, QStringLiteral("NFSe_--fora.xml")},
    };
    const QString mes = TestPki::get().cnpj + QLatin1Char('/') + TAmbiente::Atual().Agora().toString(QStringLiteral("yyyyMM"));
    for (const Caso& c : casos) {
        const QString p = dm->SalvarXmlNFSe(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFSe>ção</NFSe>"),
                                            c.cancelamento, c.numero, c.rps);
        EXPECT_EQ(p, QDir(c.cancelamento ? dm->PastaCanceladas() : dm->PastaEnviadas()).filePath(mes + QLatin1Char('/') + c.nome));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
        // The text ends in accented letters, so comparing the raw bytes proves that the file is
        // written as UTF-8, as its XML declaration says.
        EXPECT_TRUE(f.readAll().endsWith(QStringLiteral("ção</NFSe>").toUtf8()));
    }
    // A blank XML gives an empty path, which a caller can take as nothing saved.
    EXPECT_EQ(dm->SalvarXmlNFSe(QStringLiteral("  "), false, QStringLiteral("1"), 0), QString());
}

TEST_F(DmNFSeTest, ExcluirSoPendenteOuComErro)
{
    struct Caso
    {
        const char* situacao;
        bool exclui;
    };
    const Caso casos[] = {{"1", true}, {"4", true}, {"2", false}, {"3", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        const int cod = novoRegistro(20);
        dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = ? WHERE CODIGO = ?", {QLatin1String(c.situacao), cod});
        // The item row makes it visible that the deletion covers both tables. Its code is the
        // highest one plus 1, with COALESCE giving 1 when the table is empty.
        dados->Executa("INSERT INTO NFSE_DETALHE (CODIGO, FK_NFSE, DESCRICAO, QTD, PRECO, TOTAL) "
                       "VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM NFSE_DETALHE), ?, 'TROCA DE TELA', 1, 180, 180)",
                       {cod});
        dados->Commit();
        QString msg;
        EXPECT_EQ(dm->ExcluirRegistroNFSe(cod, msg), c.exclui);
        const int mestre = dados->Valor("SELECT COUNT(*) FROM NFSE_MASTER WHERE CODIGO = ?", {cod}).toInt();
        const int itens = dados->Valor("SELECT COUNT(*) FROM NFSE_DETALHE WHERE FK_NFSE = ?", {cod}).toInt();
        // Master and item must go or stay together: a refused deletion may not leave a note
        // without its items.
        EXPECT_EQ(mestre, c.exclui ? 0 : 1);
        EXPECT_EQ(itens, c.exclui ? 0 : 1);
        EXPECT_EQ(msg, c.exclui ? QString()
                                : QStringLiteral("Só registro PENDENTE ou com ERRO pode ser excluído. Nota autorizada se "
                                                 "cancela; cancelada fica no histórico."));
    }
    QString msg;
    EXPECT_FALSE(dm->ExcluirRegistroNFSe(999, msg));
    EXPECT_EQ(msg, QStringLiteral("Registro não encontrado."));
}

TEST_F(DmNFSeTest, GarantirChaveNacional)
{
    // Pads the 7 digits with 43 fours to reach the 50 characters of a national key.
    const QString k = QString(QStringLiteral("3550308")).leftJustified(50, QLatin1Char('4'));
    struct Caso
    {
        QString xml, link, esperado;
    };
    // The key is accepted as the Id of infNFSe, where the prefix NFS is dropped, or as the entire
    // content of the link field. A link that merely ends in the key is not accepted.
    const Caso casos[] = {
        {QStringLiteral("<NFSe><infNFSe Id=\"NFS%1\"/></NFSe>").arg(k), {}, k},
        {QStringLiteral("<x>%1</x>").arg(k), {}, {}}, // a bare run of digits is no key
        {{}, k, k},                                     // the provider's link field holding the key
        {{}, QStringLiteral("https://exemplo/") + k, {}},
    };
    for (const Caso& c : casos) {
        const int cod = novoRegistro(30);
        // Empty texts are stored as NULL, so the cases also cover rows whose XML or link was never
        // filled.
        dados->Executa("UPDATE NFSE_MASTER SET XML = ?, LINK = ? WHERE CODIGO = ?",
                       {c.xml.isEmpty() ? QVariant() : QVariant(c.xml), c.link.isEmpty() ? QVariant() : QVariant(c.link), cod});
        dados->Commit();
        EXPECT_EQ(dm->GarantirChaveNacional(cod), c.esperado);
        EXPECT_EQ(coluna(cod, "CHAVE_NACIONAL"), c.esperado);
    }
}

// The training sandbox's services file gives production no address: a production company stops at
// the configuration, before anything is signed or sent.
TEST_F(DmNFSeTest, ProducaoSemEnderecoParaNoConfigurar)
{
    QSettings ini(QDir(servicos.path()).filePath(QStringLiteral("FiscNFSeServicos.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Producao/Sefin"), QString());
    // Writes the change to disk now; without it the module could still read the old address from
    // the file.
    ini.sync();
    QString msg;
    EXPECT_FALSE(dm->ConfigurarEmpresa(msg));
    EXPECT_EQ(msg, QStringLiteral("Ambiente nacional sem endereco para producao (FiscNFSeServicos.ini)."));
    const int cod = novoRegistro(40);
    EXPECT_FALSE(dm->EmitirRegistro(cod).Sucesso);
    // Nothing left the computer, so the record is still plainly pending and can be emitted again
    // once the address exists.
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("1"));
    EXPECT_EQ(sefin.contar(Servico::Emissao), 0);
}

// A DPS sent without answer that the environment never got: the query says so, the record turns "4"
// and may then be deleted (its services billed again).
TEST_F(DmNFSeTest, DpsQueNaoChegouViraErroEPodeSerExcluida)
{
    const int cod = novoRegistro(77);
    // Builds by hand the row that an unanswered emission leaves: a DPS in XML and a motive, with
    // the state still pending. The simulator has never seen this DPS.
    dados->Executa("UPDATE NFSE_MASTER SET XML = '<DPS><infDPS Id=\"DPS1\"/></DPS>', MOTIVO = 'sem resposta' WHERE CODIGO = ?",
                   {cod});
    dados->Commit();
    QString msg;
    EXPECT_FALSE(dm->ExcluirRegistroNFSe(cod, msg));
    // The re-reading returns false although it changed the row: the result tells whether a note
    // was synchronised, not whether anything was written. The new state "4" is what lifts the
    // refusal seen one line earlier.
    EXPECT_FALSE(dm->HidratarNotaOficial(cod, msg));
    EXPECT_EQ(msg, QStringLiteral("A DPS nao consta no ambiente nacional: o registro pode ser reenviado ou excluido."));
    EXPECT_EQ(coluna(cod, "SITUACAO"), QStringLiteral("4"));
    EXPECT_TRUE(dm->ExcluirRegistroNFSe(cod, msg)) << msg.toStdString();
}
