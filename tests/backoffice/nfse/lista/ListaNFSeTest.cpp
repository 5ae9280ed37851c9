// "NFS-e Emitidas" without its window: the filters and totals over a throwaway database, and the
// actions on one note against the national environment's stand-in (strict: every event checked
// against its schema and signature).
#include "backoffice/nfse/ListaNFSe.h"
#include "common/impressao/DMImpressao.h"
#include "common/integracao/TalvaneSelo.h"
#include "tests/support/nfse/NFSeBanco.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/TextoDosLogs.h"

#include <QFileInfo>
#include <QSqlQuery>

using namespace testsupport;
using Servico = SefinLocal::Servico;
using Forma = SefinLocal::Forma;

namespace {

// Drives TListaNFSe directly, with its outside effects caught in members: opened addresses go to
// abertos, copied text to copiado, and supervisor requests are counted and answered from
// supervisorAutoriza.
class ListaNFSe : public NFSeBanco
{
protected:
    void SetUp() override
    {
        NFSeBanco::SetUp();
        Dados = dados.get();
        // Replaces the service that opens addresses and files, so a test reads what would have
        // been opened from abertos.
        abridor.emplace(TServico<TAbridorUrl>::Troca::De<AbridorRegistra>(abertos));
        lista = std::make_unique<TListaNFSe>(*dados, *dm);
        lista->CopiarTexto = [this](const QString& t) { copiado = t; };
        lista->AutorizarSupervisor = [this] {
            ++pedidosSupervisor;
            return supervisorAutoriza;
        };
        // The delete right is granted by default, so the cancellation tests get past the
        // permission check. The test of that check sets it to N itself.
        dados->PermissoesBotao = {QVariantMap{{QStringLiteral("EXCLUIR"), QStringLiteral("S")}}};
    }
    void TearDown() override
    {
        // The list was built over dados and dm, so it goes first, while both still exist.
        lista.reset();
        abridor.reset();
        Dados = nullptr;
        NFSeBanco::TearDown();
    }
    // An authorised note of the stand-in for the record (its key, number and XML in the row).
    int autorizada(int rps, int os = 0)
    {
        const int cod = novoRegistro(rps);
        // The service order is created and linked before the note is issued, so that issuing
        // already finds the record tied to it. With os at 0 the note has no order.
        if (os > 0) {
            dados->Executa("INSERT INTO OS_MASTER (CODIGO, FK_CLIENTE) VALUES (?, 10)", {os});
            dados->Executa("UPDATE NFSE_MASTER SET FK_OS = ? WHERE CODIGO = ?", {os, cod});
            dados->Commit();
        }
        const TDmNFSe::TResultadoEmissao r = dm->EmitirRegistro(cod);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A failed issue
        // is reported with its message and the test carries on with the record's code.
        EXPECT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
        return cod;
    }
    void listar(int situacao = 0)
    {
        // Lists yesterday and today, so a note made just before midnight is still found. Tests
        // call it again after changing rows by SQL, since Linhas() holds what the last Atualizar
        // read. Situation 0 means no filter.
        TFiltroNFSe f;
        f.inicio = QDate::currentDate().addDays(-1);
        f.fim = QDate::currentDate();
        f.situacao = situacao;
        lista->Atualizar(f);
    }
    QStringList textos() const
    {
        // The dialog texts in the order they appeared. Tests compare the whole list when the exact
        // sequence matters, or print it to explain a failure.
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }

    // Declared before abridor, hence destroyed after it: the list of addresses outlives the
    // service that writes to it.
    QList<QUrl> abertos;
    std::optional<TServico<TAbridorUrl>::Troca> abridor;
    std::unique_ptr<TListaNFSe> lista;
    QString copiado;
    int pedidosSupervisor = 0;
    bool supervisorAutoriza = false;
};

} // namespace

TEST_F(ListaNFSe, FiltrosETotaisPelaBaseDeDados)
{
    struct Nota
    {
        const char* situacao;
        const char* valor;
        int diasAtras;
        int empresa;
    };
    // By index: 0 and 1 are authorised, 2 cancelled, 3 pending and 4 in error. Note 5 belongs to
    // company 2 and note 6 is 40 days old, so neither may appear in any case below.
    const Nota notas[] = {
        {"2", "100.10", 0, 1}, {"2", "1200.00", 3, 1}, {"3", "50.00", 1, 1}, {"1", "70.00", 0, 1},
        {"4", "30.00", 2, 1},  {"2", "999.00", 0, 2},  {"2", "10.00", 40, 1},
    };
    QList<int> codigos;
    for (const Nota& n : notas) {
        const int c = novoRegistro(100 + int(codigos.size()), QLatin1String(n.valor));
        dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = ?, FKEMPRESA = ?, DATA_EMISSAO = ? WHERE CODIGO = ?",
                       {QLatin1String(n.situacao), n.empresa, QDate::currentDate().addDays(-n.diasAtras), c});
        codigos << c;
    }
    dados->Commit();
    // The database hands out the codes, so the expected lists name the notes by their position in
    // the table above.
    const auto cod = [&](int i) { return codigos.at(i); };
    struct Caso
    {
        // The period is given in days back from today: de is where it starts and ate where it
        // ends, so 3 and 0 cover today and the three days before it.
        const char* nome;
        int de, ate, situacao;
        QList<int> esperados;
        const char* autorizadas;
        const char* canceladas;
    };
    // Rows come by code, newest record first, not by issue date: note 3 is from today yet follows
    // note 4, which is two days old. In the first case the authorised total is 100.10 + 1200.00 =
    // 1300.10 and the cancelled one is 50.00; the pending 70.00 and the failed 30.00 are listed
    // but enter neither total. The empty period, 20 to 10 days back, falls between the notes of 3
    // and 40 days.
    const Caso casos[] = {
        {"todas do período", 3, 0, 0, {cod(4), cod(3), cod(2), cod(1), cod(0)}, "1300.1000", "50.0000"},
        {"só hoje", 0, 0, 0, {cod(3), cod(0)}, "100.1000", "0.0000"},
        {"autorizadas", 3, 0, 2, {cod(1), cod(0)}, "1300.1000", "0.0000"},
        {"canceladas", 3, 0, 3, {cod(2)}, "0.0000", "50.0000"},
        {"pendentes", 3, 0, 1, {cod(3)}, "0.0000", "0.0000"},
        {"com erro", 3, 0, 4, {cod(4)}, "0.0000", "0.0000"},
        {"período vazio", 20, 10, 0, {}, "0.0000", "0.0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltroNFSe f;
        f.inicio = QDate::currentDate().addDays(-c.de);
        f.fim = QDate::currentDate().addDays(-c.ate);
        f.situacao = c.situacao;
        lista->Atualizar(f);
        QList<int> obtidos;
        for (const TLinhaNFSe& l : lista->Linhas()) obtidos << l.codigo;
        // Comparing the lists checks the order as well as the content.
        EXPECT_EQ(obtidos, c.esperados);
        EXPECT_EQ(lista->Quantidade(), c.esperados.size());
        EXPECT_EQ(lista->Resumo(), QStringLiteral("%1 NFS-e no período").arg(c.esperados.size()));
        // Compared as text with four decimals, so a difference in the last place shows up instead
        // of being lost in a floating-point comparison.
        EXPECT_EQ(lista->TotalAutorizadas().toString(4), QLatin1String(c.autorizadas));
        EXPECT_EQ(lista->TotalCanceladas().toString(4), QLatin1String(c.canceladas));
    }
    // The customer's name and phones come with the row.
    listar();
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(lista->Linhas().isEmpty());
    EXPECT_EQ(lista->Linhas().front().cliente, QStringLiteral("CLIENTE SERVICOS LTDA"));
}

TEST_F(ListaNFSe, SituacoesLarguras)
{
    EXPECT_EQ(TListaNFSe::TextoSituacao("2"), "AUTORIZADA");
    EXPECT_EQ(TListaNFSe::TextoSituacao("3"), "CANCELADA");
    EXPECT_EQ(TListaNFSe::TextoSituacao("4"), "ERRO");
    EXPECT_EQ(TListaNFSe::TextoSituacao("1"), "PENDENTE");
    // A code outside the known ones is shown as pending, with no error.
    EXPECT_EQ(TListaNFSe::TextoSituacao("X"), "PENDENTE");
    EXPECT_EQ(TListaNFSe::CorSituacao("4"), QColor(219, 68, 68));
    // These ten widths add up to 892, more than the 500 available, so the columns are not squeezed
    // to fit a narrow grid. With 1068 the column at index 5 has grown from 198 to 227.
    EXPECT_EQ(TListaNFSe::LargurasColunas(500), (QVector<int>{41, 45, 63, 81, 68, 198, 54, 72, 63, 207}));
    EXPECT_EQ(TListaNFSe::LargurasColunas(1034 + 34).at(5), 227);
}

// Without the delete right and without a supervisor, F4 asks nothing and sends nothing; with the
// supervisor's consent it goes on.
TEST_F(ListaNFSe, CancelarPedeDireitoOuSupervisor)
{
    const int cod = autorizada(1);
    listar();
    dados->PermissoesBotao = {QVariantMap{{QStringLiteral("EXCLUIR"), QStringLiteral("N")}}};
    // Both conditions are needed to reach the supervisor request: no delete right, and a user who
    // is not a supervisor.
    dados->eSupervisor = false;
    // Emptied so that the check below sees only what Cancelar itself shows.
    dialogos->registros.clear();
    lista->Cancelar(cod);
    EXPECT_EQ(pedidosSupervisor, 1);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(sefin.contar(Servico::Evento), 0);
    EXPECT_EQ(coluna(cod, "SITUACAO"), "2");

    supervisorAutoriza = true;
    // Answers are used in the order of the dialogs: first the justification, then 0, which
    // confirms. The text has 20 characters, above the minimum of 15.
    dialogos->respostas = {QStringLiteral("Servico nao prestado"), 0};
    lista->Cancelar(cod);
    // The earlier consent is not remembered: a second cancellation asks the supervisor again.
    EXPECT_EQ(pedidosSupervisor, 2);
    EXPECT_EQ(coluna(cod, "SITUACAO"), "3") << textos().join(" | ").toStdString();
}

TEST_F(ListaNFSe, CancelarJustificativaEEventoDaOrdem)
{
    const int cod = autorizada(2, 77);
    listar();
    // Read before the cancellation, to build the texts expected afterwards.
    const QString numero = coluna(cod, "NUMERO_NFSE");
    // 14 characters after trimming: refused before anything goes out.
    dialogos->respostas = {QStringLiteral("  Erro de valor  ")};
    // The answer is 17 characters long with its blanks and 13 without them, so it is refused just
    // because the blanks do not count. The text used next, "Erro de valor X", has exactly 15 and
    // passes.
    lista->Cancelar(cod);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Justificativa muito curta (minimo 15 caracteres).");
    EXPECT_EQ(sefin.contar(Servico::Evento), 0);

    // Giving up the confirmation sends nothing either.
    dialogos->respostas = {QStringLiteral("Erro de valor X"), 1};
    lista->Cancelar(cod);
    EXPECT_EQ(sefin.contar(Servico::Evento), 0);

    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("Erro de valor X"), 0};
    lista->Cancelar(cod);
    // The confirmation is neither the first dialog nor the last: the justification prompt comes
    // before it and the success message after it. So it is searched for by title.
    const auto confirmacao = std::find_if(dialogos->registros.cbegin(), dialogos->registros.cend(),
                                          [](const auto& r) { return r.titulo == "Cancelar NFS-e"; });
    ASSERT_NE(confirmacao, dialogos->registros.cend());
    EXPECT_EQ(confirmacao->texto, "Confirma o CANCELAMENTO da NFS-e " + numero + " junto a prefeitura?");
    EXPECT_EQ(dialogos->registros.last().texto, "NFS-e cancelada com sucesso.");
    EXPECT_EQ(sefin.contar(Servico::Evento), 1);
    EXPECT_EQ(coluna(cod, "SITUACAO"), "3");
    EXPECT_EQ(coluna(cod, "MOTIVO"), "CANCELADA: Erro de valor X");
    // LIST joins every matching row into one string, so a second event for the same cancellation
    // would make the comparison fail too.
    EXPECT_EQ(dados->Valor("SELECT LIST(TIPO || '|' || DESCRICAO) FROM OS_EVENTO WHERE FK_OS = 77 AND "
                           "DESCRICAO CONTAINING 'CANCELADA'")
                  .toString(),
              "FATURAMENTO|NFS-e " + numero + " CANCELADA: Erro de valor X");
    // The list shows the row as it is now, and the totals moved.
    EXPECT_EQ(lista->Linhas().at(lista->Indice(cod)).situacao, "3");
    // A default Currency is zero: the one authorised note has left this total, and its whole
    // 180.00, the value novoRegistro gives when none is passed, is now in the cancelled one.
    EXPECT_EQ(lista->TotalAutorizadas(), Currency());
    EXPECT_EQ(lista->TotalCanceladas().toString(2), "180.00");
}

// Another back office changed the row after the listing: the action reads it again and stops.
TEST_F(ListaNFSe, LinhaMudadaEmOutroTerminal)
{
    const int cod = autorizada(3);
    const int pendente = novoRegistro(4);
    listar();
    // A second connection plays the other terminal, so its changes reach the database without
    // passing through the list under test.
    auto outro = OutraConexao();
    outro->Executa("UPDATE NFSE_MASTER SET SITUACAO = '3' WHERE CODIGO = ?", {cod});
    outro->Executa("DELETE FROM NFSE_MASTER WHERE CODIGO = ?", {pendente});
    outro->Commit();
    // Ends the fixture's own transaction as well, so that the next read starts after the other
    // connection's commit and can see it.
    dados->Commit();

    lista->Cancelar(cod);
    // Two messages in this order: the row is read again and the change announced, then the
    // cancellation is refused on the new situation. The comparison is of the whole list, so a
    // justification prompt in between would fail it.
    EXPECT_EQ(textos(),
              (QStringList{"A NFS-e " + coluna(cod, "NUMERO_NFSE") + " mudou em outro terminal desde a listagem: agora esta "
                                                                     "CANCELADA. A lista foi atualizada.",
                           "Somente NFS-e AUTORIZADA pode ser cancelada."}));
    EXPECT_EQ(sefin.contar(Servico::Evento), 0);
    EXPECT_EQ(lista->Linhas().at(lista->Indice(cod)).situacao, "3");

    dialogos->registros.clear();
    lista->Excluir(pendente);
    // The single message also proves that no confirmation was asked for a record that is gone.
    EXPECT_EQ(textos(), QStringList{QStringLiteral("O registro %1 nao existe mais (foi excluido em outro terminal). A lista "
                                                   "foi atualizada.")
                                        .arg(pendente)});
    // Indice gives -1 for a code that is not in the list, so the stale row was dropped.
    EXPECT_EQ(lista->Indice(pendente), -1);
}

// F6 on a note cancelled at the authority (by another program) turns it "3".
TEST_F(ListaNFSe, ConsultarTrazCancelamentoDaPrefeitura)
{
    const int cod = autorizada(5);
    QString msg;
    ASSERT_TRUE(dm->CancelarRegistroNFSe(cod, QStringLiteral("Cancelada no portal web"), msg)) << msg.toStdString();
    dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {cod});
    dados->Commit();
    listar();
    lista->Consultar(cod);
    EXPECT_EQ(coluna(cod, "SITUACAO"), "3");
    ASSERT_FALSE(dialogos->registros.isEmpty());
    // Checks only the beginning, as the message goes on after the line break.
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("NFS-e atualizada com o XML oficial da prefeitura.\r\n"));
    EXPECT_EQ(lista->Linhas().at(lista->Indice(cod)).situacao, "3");
}

TEST_F(ListaNFSe, VerXmlPelaPrimeiraLetra)
{
    struct Caso
    {
        const char* xml;
        const char* extensao;
    };
    // The first character that is not blank decides: "<" gives .xml, "{" gives .json even after
    // two spaces, and other text gives .txt.
    const Caso casos[] = {{"<NFSe/>", ".xml"}, {"  {\"a\":1}", ".json"}, {"ERRO 500", ".txt"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.extensao);
        const int cod = novoRegistro(30);
        dados->Executa("UPDATE NFSE_MASTER SET XML = ? WHERE CODIGO = ?", {QLatin1String(c.xml), cod});
        dados->Commit();
        listar();
        abertos.clear();
        lista->VerXml(cod);
        // The code in the file name keeps the cases apart, since each turn of the loop creates a
        // new record.
        const QString esperado = QDir(dm->RaizNFSe()).filePath(QStringLiteral("Consulta/nfse_%1%2").arg(cod).arg(c.extensao));
        ASSERT_EQ(abertos.size(), 1);
        EXPECT_EQ(abertos.front().toLocalFile(), QFileInfo(esperado).absoluteFilePath());
        QFile f(esperado);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file holds the stored text unchanged: the two leading spaces of the second case are
        // skipped to choose the extension but are still written.
        EXPECT_EQ(f.readAll(), QByteArray(c.xml));
    }
    // A new record has no XML yet, so nothing is opened and the user is told why.
    const int vazio = novoRegistro(31);
    listar();
    abertos.clear();
    lista->VerXml(vazio);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Esta nota nao tem XML gravado"));
}

TEST_F(ListaNFSe, AbrirLinkSoHttp)
{
    const int cod = novoRegistro(40);
    struct Caso
    {
        const char* link;
        bool abre;
    };
    // The first link has a query with "&", so the test also shows that it is copied whole. The
    // next two have a scheme other than http or https.
    const Caso casos[] = {
        {"https://www.nfse.gov.br/consultapublica?chave=1&x=2", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.link);
        dados->Executa("UPDATE NFSE_MASTER SET LINK = ? WHERE CODIGO = ?", {QLatin1String(c.link), cod});
        dados->Commit();
        listar();
        abertos.clear();
        // Cleared on each turn, or the link copied in the first case would still be there in the
        // refused ones.
        copiado.clear();
        dialogos->registros.clear();
        lista->AbrirLink(cod);
        EXPECT_EQ(abertos.size(), c.abre ? 1 : 0);
        // Opening and copying go together: a refused link does not reach the clipboard either.
        EXPECT_EQ(copiado, c.abre ? QLatin1String(c.link) : QString());
        if (!c.abre) {
            ASSERT_FALSE(dialogos->registros.isEmpty());
            // The exact text is checked just for the empty link. For a refused scheme it is enough
            // that some dialog appeared.
            if (*c.link == 0)
                EXPECT_EQ(dialogos->registros.last().texto, "Esta nota nao tem link de verificacao gravado.");
        }
    }
}

// F9: the national environment's PDF; an HTML answer instead of the PDF gives our own layout, a
// log line and never that answer saved as the PDF.
TEST_F(ListaNFSe, DanfsePdfEHtmlDoAmbienteNacional)
{
    const int cod = autorizada(6);
    const QString chave = coluna(cod, "CHAVE_NACIONAL");
    listar();
    lista->Danfse(cod);
    ASSERT_EQ(abertos.size(), 1) << textos().join(" | ").toStdString();
    EXPECT_TRUE(testpdf::texto(abertos.front().toLocalFile()).contains(chave));

    sefin.programar(Servico::Danfse, SefinLocal::Roteiro(Forma::Html200));
    abertos.clear();
    lista->Danfse(cod);
    ASSERT_EQ(abertos.size(), 1) << textos().join(" | ").toStdString();
    QFile pdf(abertos.front().toLocalFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // "%PDF-" is the signature that opens a PDF file. An HTML page saved under a .pdf name would
    // fail here.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    const QString texto = testpdf::texto(abertos.front().toLocalFile());
    EXPECT_TRUE(texto.contains(chave));
    // The fallback layout carries the real access key and must not be marked as a simulation.
    EXPECT_FALSE(texto.contains(QStringLiteral("SIMULACAO")));
    EXPECT_TRUE(TextoDosLogs(pasta.filePath("logs")).contains(QStringLiteral("não devolveu um PDF da DANFSE")));

    // A pending note has no DANFSE.
    const int pendente = novoRegistro(7);
    listar();
    abertos.clear();
    lista->Danfse(pendente);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "DANFSE disponível somente para NFS-e autorizada ou cancelada.");
}

TEST_F(ListaNFSe, WhatsAppEnfileiraOPdfSelado)
{
    // The key is set by a static call and would outlast this test, so it is replaced right after
    // the message is queued, before an ASSERT below could leave the test early.
    TTalvaneSelo::DefinirChave(QByteArray(32, 'k'));
    const int cod = autorizada(8);
    dados->Executa("UPDATE PESSOA SET CELULAR1 = '11988887777' WHERE CODIGO = 10");
    dados->Commit();
    listar();
    // The answer to the prompt for the phone number.
    dialogos->respostas = {QStringLiteral("11988887777")};
    lista->WhatsApp(cod);
    TTalvaneSelo::DefinirChave({});
    // No WHERE is needed: the database is made for the test and this is the message it queues.
    QSqlQuery q = dados->Executa("SELECT MENSAGEM, ORIGEM, NOME, ANEXO, SELO FROM MENSAGEM_ZAP");
    ASSERT_TRUE(q.next()) << textos().join(" | ").toStdString();
    EXPECT_EQ(q.value(0).toString(),
              "Conforme solicitado, segue a nota fiscal de serviço número " + coluna(cod, "NUMERO_NFSE") + ".");
    EXPECT_EQ(q.value(1).toString().trimmed(), "NFSE");
    EXPECT_EQ(q.value(2).toString().trimmed(), "CLIENTE SERVICOS LTDA");
    EXPECT_TRUE(q.value(3).toString().endsWith(QStringLiteral("DANFSE_%1.pdf").arg(cod))) << q.value(3).toString().toStdString();
    // Checks that a seal was stored with the message, not what it contains.
    EXPECT_FALSE(q.value(4).toString().trimmed().isEmpty());
}

TEST_F(ListaNFSe, ExcluirSoPendenteOuComErro)
{
    struct Caso
    {
        const char* situacao;
        bool exclui;
    };
    // Pending and failed records can go; authorised and cancelled ones must stay.
    const Caso casos[] = {{"1", true}, {"4", true}, {"2", false}, {"3", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        const int cod = novoRegistro(50);
        dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = ? WHERE CODIGO = ?", {QLatin1String(c.situacao), cod});
        dados->Commit();
        listar();
        dialogos->registros.clear();
        // 0 confirms the question. In the refused cases no question is asked, so the answer is
        // left unused.
        dialogos->respostas = {0};
        lista->Excluir(cod);
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFSE_MASTER WHERE CODIGO = ?", {cod}).toInt(), c.exclui ? 0 : 1);
        // One dialog in both outcomes: the confirmation when the record can go, the refusal when
        // it cannot. A deletion is not followed by a success message.
        ASSERT_EQ(dialogos->registros.size(), 1);
        if (c.exclui) {
            EXPECT_EQ(dialogos->registros.front().texto,
                      QStringLiteral("Excluir DEFINITIVAMENTE o registro %1 (RPS 50)?\r\nEle nunca foi aceito pela prefeitura "
                                     "e sairá da lista.")
                          .arg(cod));
            // The row leaves the list as well as the table, with no new call to listar().
            EXPECT_EQ(lista->Indice(cod), -1);
        } else {
            EXPECT_EQ(dialogos->registros.front().titulo, "Excluir registro");
            EXPECT_EQ(dialogos->registros.front().texto, "Só registro PENDENTE ou com ERRO pode ser excluído.\r\nNota "
                                                         "autorizada: use F4 · Cancelar. Cancelada fica no histórico.");
        }
    }
}

// The 80 mm receipt on the terminal's receipt printer: data text never opens a tag; a terminal
// without an ESC/POS printer is told and nothing prints.
TEST_F(ListaNFSe, Recibo80mmNaImpressoraDoTerminal)
{
    ImpressoraTcp impressora;
    impressora.statusNormal();
    // The terminal is registered under the configured name or, when that is empty, the computer's
    // name, so that printing finds this row and with it the port of the fake printer.
    const QString nome = dados->nometerminal.isEmpty() ? TDados::Getcomputer() : dados->nometerminal;
    dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS) VALUES (?, '2', 'EPSON', ?, 48)",
                   {nome, impressora.endereco()});
    // The customer's name contains the printer component's own tags for cutting and for a QR code.
    // They have to come out as plain characters.
    dados->Executa("UPDATE PESSOA SET RAZAO = 'ACME </corte><qrcode>x</qrcode> LTDA' WHERE CODIGO = 10");
    const int cod = novoRegistro(60);
    dados->Executa("UPDATE NFSE_MASTER SET SITUACAO = '2', NUMERO_NFSE = '321' WHERE CODIGO = ?", {cod});
    dados->Commit();
    TDMImpressao dmi(dados.get());
    // Replaces the pauses between printer commands, so the test does not wait for them.
    dmi.FiscPosPrinter1.Dormir = [](int) {};
    // The list gets a plain pointer to a local object. It is valid until the end of the test body,
    // which covers both print calls below.
    lista->Impressora = &dmi;
    listar();
    lista->Danfse80(cod);
    dmi.FiscPosPrinter1.Desativar();
    const QByteArray bytes = impressora.capturado();
    EXPECT_TRUE(bytes.contains("TOMADOR: ACME </corte><qrcode>x</qrcode> LTDA")) << textos().join(" | ").toStdString();
    EXPECT_TRUE(bytes.contains("NFS-e n. 321"));
    // The bytes 1D 56 are GS V, the ESC/POS cut command. Had the tag inside the name been obeyed
    // there would be two of them. The length is given so that just these two bytes are searched
    // for.
    EXPECT_EQ(bytes.count(QByteArray("\x1d\x56", 2)), 1); // one cut: the receipt's own

    // Only the printer type changes. Model and port stay valid, so the type alone makes the
    // terminal unfit for the receipt.
    dados->Executa("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '1' WHERE NOME = ?", {nome});
    dados->Commit();
    // Drops the bytes of the first receipt, so the final check concerns the second attempt alone.
    impressora.limpar();
    dialogos->registros.clear();
    lista->Danfse80(cod);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.front().titulo, "DANFSE 80mm");
    EXPECT_EQ(dialogos->registros.front().texto, "Terminal sem impressora térmica ESC/POS configurada.\r\nConfira em "
                                                 "Configurações > Terminais (tipo de impressora e modelo).");
    EXPECT_TRUE(impressora.recebidoAgora().isEmpty());
}
