// The list's NF-e events on rows written directly, against the local tax authority in strict
// mode (schemas and signatures checked), with the dialog answers scripted; and the error channel
// against a local HTTPS listener.
#include "backoffice/nfe/EventosNFe.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/dmnfe/BaseSefaz.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QUrlQuery>

namespace {

using testsupport::SefazLocal;

// Accented literals go through UTF-8 decoding here; compared as Latin-1, "situação" would not
// match the text shown in a dialog.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Scripted answers for the confirmation box: in ExclusaoDeNotaAberta, 0 leaves the open note in
// place and 1 deletes it.
constexpr int SIM = 1;
constexpr int NAO = 0;

// Makes one named step fail. Installed through TServico::Troca, it receives the name of the point
// reached and throws EFiscException when that is the one chosen; other points pass without effect,
// so what ran before the failing step has really happened.
struct FalhaEm : TPontosDeFalha
{
    explicit FalhaEm(const char* p) : ponto(p) {}
    // Holds its own copy of the name, so the comparison below is by content and does not depend on
    // two literals sharing an address.
    QByteArray ponto;
    void Em(const char* p) override
    {
        if (ponto == p) throw EFiscException(QStringLiteral("falha injetada"));
    }
};

// Fixture for the note events. It keeps a database, a scripted dialog service and the events
// object on the same module that authorises the test notes, so an event sent by a test refers to a
// note the local authority already knows. The helpers commit what they write, and the tests read
// the effects back from the tables.
class EventosNFe : public testenfce::BaseSefaz
{
protected:
    void SetUp() override
    {
        BaseSefaz::SetUp();
        // The cancellation test expects this user number in the sale's FK_USUARIO_CANCELAMENTO.
        dados->idUsuario = 3;
        dados->Executa("UPDATE EMPRESA SET NFE_SERIE = '1' WHERE CODIGO = 7");
        // The products start with 10 in stock, so the balances expected later are plain sums: 10 +
        // 2 = 12 after an exit of 2 is cancelled, 10 - 3 = 7 after an entry of 3 is.
        for (int p : {101, 102, 103})
            dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, SERVICO, COMPOSICAO) "
                           "VALUES (?, ?, 10, 'N', 'N')",
                           {p, QStringLiteral("PRODUTO %1").arg(p)});
        dados->Commit();
        // Ownership passes to the service on the next line. The raw pointer stays behind to script
        // answers and read messages, and holds good until TearDown installs the previous service
        // again.
        dialogos = new ServicoDialogoRoteiro;
        dialogoAntes = ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(dialogos));
        estoque = std::make_unique<TDMEstoque>(dados.get());
        eventos = std::make_unique<TEventosNFe>(*dados, *estoque);
        eventos->DefinirModuloNFe(&moduloSefaz());
        // With every right granted here, a refusal seen in a test comes from the rule under test
        // and not from a missing permission.
        TDireitosTela todos;
        todos.visualizar = todos.incluir = todos.alterar = todos.excluir = true;
        eventos->DefinirDireitos(todos);
    }
    void TearDown() override
    {
        // The events object was built on *estoque and *dados, so it goes first, then the stock
        // module, and the database last with the base class.
        eventos.reset();
        estoque.reset();
        ServicoDialogo::Instalar(std::move(dialogoAntes));
        BaseSefaz::TearDown();
    }

    // An NF-e authorised by the local authority, stored as the list keeps it.
    int autorizada(int numero, const char* movimento = "S", int venda = 0)
    {
        TdmNFe& m = moduloSefaz();
        m.ConfiguraNFe("NFe");
        // The module is shared by the notes of a test. Without this, a second call would send the
        // earlier note again together with the new one.
        m.FiscNFe.NotasFiscais().Clear();
        NotaFiscal& n = m.FiscNFe.NotasFiscais().Add();
        nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
        n.NFe().Ide.nNF = numero;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function returning int. After a failure here the row is still written and the
        // test goes on, already marked as failed.
        EXPECT_TRUE(m.FiscNFe.Enviar("1", false, true)) << m.FiscNFe.WebServices().Enviar().xMotivo().toStdString();
        EXPECT_EQ(m.FiscNFe.WebServices().Enviar().cStat(), 100);
        const int codigo = ChaveNova(*dados, QStringLiteral("NFE_MASTER"));
        // The row is written as already authorised: status '2', with the key, protocol and
        // document the authority's answer left in the note. A venda of 0 means no sale and is
        // stored as NULL, not as 0.
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, CHAVE, PROTOCOLO, "
                       "XML, MOVIMENTO, FKVENDA, DATA_EMISSAO, TOTAL) VALUES (?, 7, ?, '1', '55', '2', ?, ?, ?, ?, ?, "
                       "CURRENT_DATE, 100)",
                       {codigo, numero, n.NumID(), n.NFe().procNFe.nProt, n.XMLOriginal(),
                        QString::fromLatin1(movimento), venda > 0 ? QVariant(venda) : QVariant()});
        dados->Commit();
        xmlAutorizado = n.XMLOriginal();
        // The signed document alone, as a note left without its answer keeps it.
        const QString x = n.XMLOriginal();
        // The search is case-sensitive, so "<NFe" skips the "<nfeProc" wrapper. The 6 is the
        // length of "</NFe>": with the opening tag at 100 and the closing one at 900, mid(100,
        // 806) ends on the closing bracket at 905. If either tag is missing, the result is empty.
        const qsizetype i = x.indexOf(QStringLiteral("<NFe")), f = x.indexOf(QStringLiteral("</NFe>"));
        xmlAssinado = i >= 0 && f > i ? x.mid(i, f + 6 - i) : QString();
        return codigo;
    }
    // geraEs and evenda decide whether a cancellation gives stock back: "S"/"N" is an item the
    // note itself moved, "N"/"S" one its sale had moved, "N"/"N" one nobody moved. The item number
    // keeps counting across the notes of a test.
    void item(int nfe, int produto, const char* qtd, const char* geraEs, const char* evenda)
    {
        dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, GERA_ES, EVENDA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {ChaveNova(*dados, QStringLiteral("NFE_DETALHE")), nfe, ++itens, produto, QString::fromLatin1(qtd),
                        QString::fromLatin1(geraEs), QString::fromLatin1(evenda)});
        dados->Commit();
    }
    // Writes one instalment of 50 for the note. Status "A" lets a cancellation go on and delete
    // it; a single "Q" blocks the cancellation.
    void receber(int nfe, const char* situacao)
    {
        dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_NFE, SITUACAO, VALOR, FKEMPRESA) VALUES (?, ?, ?, 50, 7)",
                       {ChaveNova(*dados, QStringLiteral("CRECEBER")), nfe, QString::fromLatin1(situacao)});
        dados->Commit();
    }
    // Trimmed so that comparisons with a single character hold even if the column comes back
    // padded with blanks.
    QString situacao(int nfe)
    {
        return dados->Valor("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?", {nfe}).toString().trimmed();
    }
    // Read from the table on each call, so it shows what was stored. The tests may compare it
    // exactly, since small whole quantities have no rounding in a double.
    double saldo(int produto)
    {
        return dados->Valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {produto}).toDouble();
    }
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // Text of the latest dialog, a question as much as a notice, or empty when none has been
    // shown. Check it right after the call under test, before another dialog takes its place.
    QString ultimaMensagem() const
    {
        return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto;
    }
    // A sale row linked to the note, as the checkout leaves it.
    void venda(int codigo)
    {
        // FLAG_NFE starts as 'S' so that a cancellation can be seen turning it to 'N'. FK_NFE is
        // not filled here; a test that needs this side of the link sets it once the note has a
        // key.
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFE) VALUES (?, 7, 'F', 'S')",
                       {codigo});
        dados->Commit();
    }

    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> dialogoAntes;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TEventosNFe> eventos;
    // Both belong to the last note made by autorizada: the document with the authority's protocol,
    // and the signed part cut out of it.
    QString xmlAutorizado, xmlAssinado;
    int itens = 0;
};

// The 14-character reason refused in the next test is this text without its last letter, so the
// two together pin the limit down.
const QString kJustificativa15 = QStringLiteral("Erro de digitac"); // exactly 15 characters

// Refusals decided locally. A received instalment or a short reason has to stop the cancellation
// before a request leaves, with the note and its open instalment as they were.
TEST_F(EventosNFe, CancelamentoRecusadoAntesDeEnviar)
{
    const int nfe = autorizada(501);
    receber(nfe, "A");
    receber(nfe, "Q"); // one instalment already received
    EXPECT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Nada);
    EXPECT_EQ(ultimaMensagem(), u("Existem parcelas com situação alterada!"));
    // With the received instalment gone, the refusals below can come from the reason alone. The
    // open one stays and is the single row counted at the end.
    dados->Executa("DELETE FROM CRECEBER WHERE SITUACAO = 'Q'");
    dados->Commit();

    struct Caso
    {
        const char* nome;
        QVariant resposta;
    };
    // The second case is 17 characters long as typed but 11 once trimmed, so it is refused only if
    // the blanks are not counted. The third, an invalid QVariant, stands for a box closed without
    // an answer and gives the same message.
    const Caso casos[] = {{"14 caracteres", QStringLiteral("Erro de digita")},
                          {"so espacos em volta", QStringLiteral("   Erro digita   ")},
                          {"caixa fechada", QVariant()}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->respostas = {c.resposta};
        EXPECT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Nada);
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("Justificativa de cancelamento deve ter mais de 15 caracteres!"));
    }
    // A refusal by the authority would also return Nada; the request count shows that these never
    // got that far.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::RecepcaoEvento), 0);
    EXPECT_EQ(situacao(nfe), "2");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_NFE = ?", {nfe}), 1);
}

// A registered cancellation of an exit note: the row, the sale, the stock it moved (once) and
// its open receivables, with the stored document still verifying.
TEST_F(EventosNFe, CancelamentoDeSaidaDevolveOQueANotaMoveu)
{
    venda(50);
    const int nfe = autorizada(502, "S", 50);
    // The sale and the note point at each other, and the note's key exists only after autorizada,
    // so this side is written second. The commit inside the next item call makes it permanent.
    dados->Executa("UPDATE VENDAS_MASTER SET FK_NFE = ? WHERE CODIGO = 50", {nfe});
    item(nfe, 101, "2", "S", "N"); // moved by the note
    item(nfe, 102, "1", "N", "S"); // copied from a sale that moved it
    item(nfe, 103, "4", "N", "N"); // moved nothing
    receber(nfe, "A");
    receber(nfe, "A");

    dialogos->respostas = {kJustificativa15};
    ASSERT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Cancelada) << ultimaMensagem().toStdString();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Cancelamento realizado com sucesso!"));
    ASSERT_FALSE(sefaz.eventos().empty());
    // 110111 is the event type of a cancellation, and 135 means the event was registered and
    // linked to the note.
    EXPECT_EQ(sefaz.eventos().back().tpEvento, "110111");
    EXPECT_EQ(sefaz.eventos().back().cStat, 135);

    QSqlQuery q = dados->Executa("SELECT SITUACAO, FLAG, XML_CANCELAMENTO, CHAVE FROM NFE_MASTER WHERE CODIGO = ?", {nfe});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "3");
    EXPECT_EQ(q.value(1).toString().trimmed(), "N");
    const QString cancelado = q.value(2).toString();
    // The column takes the whole processed note and not just the event, which is why the note's
    // own signature can be checked in it.
    EXPECT_TRUE(cancelado.contains("<nfeProc"));
    // Naming infNFe tells the verifier which element carries the Id that the signature refers to;
    // without it the reference could not be resolved.
    const auto x = testsupport::xmlsecVerifica(cancelado, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"));
    EXPECT_TRUE(x.ok) << x.saida.toStdString();
    // The access key has 44 digits and must outlive the cancellation.
    EXPECT_EQ(q.value(3).toString().size(), 44);

    // Only the item the note moved comes back: 10 + 2 = 12. Returning product 102 as well would
    // count it twice, since its stock left with the sale.
    EXPECT_EQ(saldo(101), 12.0);
    EXPECT_EQ(saldo(102), 10.0);
    EXPECT_EQ(saldo(103), 10.0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_NFE = ?", {nfe}), 0);
    // The sale is marked with the date, user and reason of the cancellation and is let go by the
    // note: its link is null and its flag 'N'.
    QSqlQuery v = dados->Executa("SELECT DATA_CANCELAMENTO, FK_USUARIO_CANCELAMENTO, MOTIVO_CANCELAMENTO, FK_NFE, "
                                 "FLAG_NFE FROM VENDAS_MASTER WHERE CODIGO = 50");
    ASSERT_TRUE(v.next());
    EXPECT_TRUE(v.value(0).toDate().isValid());
    EXPECT_EQ(v.value(1).toInt(), 3);
    EXPECT_EQ(v.value(2).toString(), kJustificativa15);
    EXPECT_TRUE(v.value(3).isNull());
    EXPECT_EQ(v.value(4).toString().trimmed(), "N");

    // A cancelled note is not cancelled again, and its stock does not come back twice.
    EXPECT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Nada);
    EXPECT_EQ(saldo(101), 12.0);
}

// MOVIMENTO 'E' reverses the direction: the 3 units that came in with the note are taken out
// again, 10 - 3 = 7.
TEST_F(EventosNFe, CancelamentoDeEntradaRetiraOEstoque)
{
    const int nfe = autorizada(503, "E");
    item(nfe, 101, "3", "S", "N");
    dialogos->respostas = {QStringLiteral("Entrada lancada em duplicidade")};
    ASSERT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Cancelada) << ultimaMensagem().toStdString();
    EXPECT_EQ(saldo(101), 7.0);
}

// Here the request does reach the authority and is turned down. Note, stock and receivables have
// to stay as they were, and the user must see something other than the success text.
TEST_F(EventosNFe, CancelamentoRecusadoPelaSefazNaoMudaNada)
{
    const int nfe = autorizada(504);
    item(nfe, 101, "2", "S", "N");
    receber(nfe, "A");
    SefazLocal::Roteiro recusa;
    // For the event service the refusal goes into cStatProtocolo, the status of the event; the
    // query and voiding refusals further down use cStat.
    recusa.cStatProtocolo = 218;
    recusa.xMotivo = QStringLiteral("Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ");
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, recusa);
    dialogos->respostas = {QStringLiteral("Cancelamento pedido pelo cliente")};
    EXPECT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Nada);
    EXPECT_FALSE(ultimaMensagem().isEmpty());
    EXPECT_NE(ultimaMensagem(), QStringLiteral("Cancelamento realizado com sucesso!"));
    EXPECT_EQ(situacao(nfe), "2");
    EXPECT_EQ(saldo(101), 10.0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_NFE = ?", {nfe}), 1);
}

// The authority registered the cancellation, the row changes fail: none is kept and the user is
// told; the recovery then finds the cancellation (101) and stores it with the same effects.
TEST_F(EventosNFe, FalhaDepoisDaRespostaNaoGuardaNadaEARecuperacaoGrava)
{
    venda(60);
    const int nfe = autorizada(505, "S", 60);
    item(nfe, 101, "2", "S", "N");
    receber(nfe, "A");
    {
        // The failure lasts as long as this block. The earlier service is back at the closing
        // brace, so the recovery below runs the same storing step without the fault.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>("nfe.cancelamento.gravar"));
        dialogos->respostas = {QStringLiteral("Cancelamento pedido pelo cliente")};
        // NaoGravada is kept apart from Nada because the authority has already registered the
        // cancellation while the local row still says authorised; that is the state Recuperar has
        // to repair.
        EXPECT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::NaoGravada);
    }
    EXPECT_TRUE(ultimaMensagem().contains(u("nada foi alterado"))) << ultimaMensagem().toStdString();
    // Status, stock, receivables and sale are checked one by one, since a partial commit would
    // leave them disagreeing and a later recovery could apply an effect twice.
    EXPECT_EQ(situacao(nfe), "2");
    EXPECT_EQ(saldo(101), 10.0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_NFE = ?", {nfe}), 1);
    EXPECT_TRUE(dados->Valor("SELECT DATA_CANCELAMENTO FROM VENDAS_MASTER WHERE CODIGO = 60").isNull());

    // No new cancellation is asked for. The stock ends at 12 and not 14, which shows that the
    // failed attempt left nothing behind.
    ASSERT_TRUE(eventos->Recuperar(nfe)) << ultimaMensagem().toStdString();
    EXPECT_EQ(situacao(nfe), "3");
    EXPECT_EQ(saldo(101), 12.0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_NFE = ?", {nfe}), 0);
    EXPECT_FALSE(dados->Valor("SELECT DATA_CANCELAMENTO FROM VENDAS_MASTER WHERE CODIGO = 60").isNull());
}

// A note left in duplicity whose authorisation reached the authority: recovered as "2" with the
// processed document.
TEST_F(EventosNFe, RecuperacaoDeNotaAutorizada)
{
    const int nfe = autorizada(506);
    // Takes the note back to the moment before the answer arrived: duplicity status, no protocol,
    // and the signed document without the authority's part.
    dados->Executa("UPDATE NFE_MASTER SET SITUACAO = '4', PROTOCOLO = NULL, XML = ? WHERE CODIGO = ?",
                   {xmlAssinado, nfe});
    dados->Commit();
    // Guards the last check of this half: if the wrapper were still in the stored document,
    // finding it after the recovery would prove nothing.
    ASSERT_FALSE(xmlAssinado.contains("<nfeProc"));
    ASSERT_TRUE(eventos->Recuperar(nfe)) << ultimaMensagem().toStdString();
    QSqlQuery q = dados->Executa("SELECT SITUACAO, PROTOCOLO, XML FROM NFE_MASTER WHERE CODIGO = ?", {nfe});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "2");
    EXPECT_FALSE(q.value(1).toString().trimmed().isEmpty());
    EXPECT_TRUE(q.value(2).toString().contains("<nfeProc"));

    // A key the authority does not know: told, nothing stored.
    const int outra = ChaveNova(*dados, QStringLiteral("NFE_MASTER"));
    QString desconhecida = xmlAssinado;
    dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, SITUACAO, XML) VALUES (?, 7, 507, '1', '4', ?)",
                   {outra, desconhecida});
    dados->Commit();
    // The copied document belongs to a note the local authority did authorise, so the 217 answer
    // has to be scripted to make its key unknown.
    SefazLocal::Roteiro naoEncontrada;
    naoEncontrada.cStat = 217;
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, naoEncontrada);
    EXPECT_FALSE(eventos->Recuperar(outra));
    EXPECT_TRUE(ultimaMensagem().startsWith("Status:\r217-")) << ultimaMensagem().toStdString();
    EXPECT_EQ(situacao(outra), "4");
}

// For a note still open, status '1', Cancelar does not go to the authority: it asks for
// confirmation and deletes the row. Declining returns Nada and leaves the note open; accepting
// returns Excluida.
TEST_F(EventosNFe, ExclusaoDeNotaAberta)
{
    const int numero = dados->ProximoNumeroFiscal("55", 7, "1", 1, false);
    const int nfe = ChaveNova(*dados, QStringLiteral("NFE_MASTER"));
    dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, SITUACAO, DATA_EMISSAO) "
                   "VALUES (?, 7, ?, '1', '1', CURRENT_DATE)",
                   {nfe, numero});
    dados->Commit();
    dialogos->respostas = {NAO};
    EXPECT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Nada);
    EXPECT_EQ(ultimaMensagem(), u("Confirma a Exclusão da Nota (") + QString::number(numero) + ") ?");
    EXPECT_EQ(situacao(nfe), "1");
    dialogos->respostas = {SIM};
    EXPECT_EQ(eventos->Cancelar(nfe), TResultadoCancelamentoNFe::Excluida);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE CODIGO = ?", {nfe}), 0);
}

// Letters are numbered per note, starting at 1. NovaCarta tells the next number without using it
// up, and EnviarCarta stores a letter only once the authority has registered it.
TEST_F(EventosNFe, CartaDeCorrecaoSequenciaPorNota)
{
    const int nfe = autorizada(510);
    EXPECT_EQ(eventos->NovaCarta(nfe), 1);
    ASSERT_TRUE(eventos->EnviarCarta(nfe, "Correcao do endereco de entrega do cliente")) << ultimaMensagem().toStdString();
    ASSERT_TRUE(eventos->EnviarCarta(nfe, "Correcao do bairro do destinatario")) << ultimaMensagem().toStdString();
    const auto cartas = eventos->Cartas(nfe);
    ASSERT_EQ(cartas.size(), 2);
    // The list comes newest first, so the second letter is at index 0.
    EXPECT_EQ(cartas[0].sequencia, 2);
    EXPECT_EQ(cartas[1].sequencia, 1);
    // The number in the event sent has to agree with the one stored; 110110 is the type of a
    // correction letter.
    EXPECT_EQ(sefaz.eventos().back().nSeqEvento, 2);
    EXPECT_EQ(sefaz.eventos().back().tpEvento, "110110");

    // Refused: the reason is shown and nothing is stored; the next letter keeps the sequence.
    SefazLocal::Roteiro recusa;
    // The refused attempt would have been letter 3. As it is not stored, two letters remain and
    // NovaCarta still offers 3, leaving no gap in the sequence.
    recusa.cStatProtocolo = 573;
    recusa.xMotivo = QStringLiteral("Rejeicao: Duplicidade de Evento");
    sefaz.programar(SefazLocal::Servico::RecepcaoEvento, recusa);
    EXPECT_FALSE(eventos->EnviarCarta(nfe, "Correcao do numero do endereco"));
    EXPECT_TRUE(ultimaMensagem().contains("Duplicidade de Evento")) << ultimaMensagem().toStdString();
    EXPECT_EQ(eventos->Cartas(nfe).size(), 2);
    EXPECT_EQ(eventos->NovaCarta(nfe), 3);
}

// Voids a range of numbers in one series. Numbers without a row get one, an existing open row is
// changed in place, and the same number in another series is left alone.
TEST_F(EventosNFe, InutilizacaoMarcaSoASerieDaFaixa)
{
    const TInutilizacaoNFe inicial = eventos->AbrirInutilizacao();
    EXPECT_EQ(inicial.Modelo, "55");
    EXPECT_EQ(inicial.Serie, "1");
    EXPECT_EQ(inicial.Justificativa, u("QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"));
    EXPECT_EQ(inicial.Ano, QString::number(QDate::currentDate().year()));

    const auto nota = [&](int numero, const char* serie, const char* situacao) {
        const int c = ChaveNova(*dados, QStringLiteral("NFE_MASTER"));
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO) "
                       "VALUES (?, 7, ?, ?, '55', ?)",
                       {c, numero, QString::fromLatin1(serie), QString::fromLatin1(situacao)});
        dados->Commit();
        return c;
    };
    // Number 11 exists twice: open in series 1, which the range covers, and authorised in series
    // 2, which it must not touch. Selecting by number alone would void both.
    const int onze = nota(11, "1", "1");
    const int outraSerie = nota(11, "2", "2");

    TInutilizacaoNFe p = inicial;
    p.Inicial = "10";
    p.Final = "12";
    // One character short of the limit, so this is refused before a request is made; the single
    // request counted below confirms it.
    p.Justificativa = QStringLiteral("Numeracao pula");
    EXPECT_FALSE(eventos->Inutilizar(p)); // 14 characters
    EXPECT_EQ(ultimaMensagem(), u("Justificativa de Inutilização deve ter mais de 15 caracteres!"));
    p.Justificativa = inicial.Justificativa;
    ASSERT_TRUE(eventos->Inutilizar(p)) << ultimaMensagem().toStdString();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Inutilizado com sucesso!"));
    // The server's list holds the requests of the whole test, including the authorisation kind if
    // there were one, so the voiding ones are picked out by service before counting.
    int pedidos = 0;
    for (const auto& r : sefaz.requisicoes())
        if (r.servico == SefazLocal::Servico::Inutilizacao) {
            ++pedidos;
            EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
            EXPECT_TRUE(r.errosAssinatura.isEmpty()) << r.errosAssinatura.join('\n').toStdString();
            EXPECT_TRUE(r.mensagem.contains("<serie>1</serie>")) << r.mensagem.toStdString();
            // 102 is the authority's answer for a voiding it accepted.
            EXPECT_EQ(r.cStat, 102);
        }
    EXPECT_EQ(pedidos, 1);

    EXPECT_EQ(situacao(onze), "5");
    EXPECT_EQ(situacao(outraSerie), "2");
    // Row 11 of series 1 is left out by its key, as it was already there. What remains are the
    // rows created for 10 and 12, with a fixed text in place of a key and a total of zero.
    QSqlQuery q = dados->Executa("SELECT NUMERO, CHAVE, SITUACAO, MODELO, TOTAL FROM NFE_MASTER WHERE FKEMPRESA = 7 AND "
                                 "SERIE = '1' AND CODIGO <> ? ORDER BY NUMERO",
                                 {onze});
    QStringList marcadas;
    while (q.next())
        marcadas << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString(), q.value(2).toString().trimmed(), q.value(3).toString().trimmed())
                        .arg(Currency::fromVariant(q.value(4)).toString(2));
    EXPECT_EQ(marcadas, QStringList({u("10 CHAVE NÃO GERADA 5 55 0.00"), u("12 CHAVE NÃO GERADA 5 55 0.00")}));
    // The counter does not hand out a voided number.
    EXPECT_GT(dados->ProximoNumeroFiscal("55", 7, "1", 1, false), 12);

    // Voided before (563): the numbers are marked all the same.
    SefazLocal::Roteiro jaPedida;
    // 563 says the voiding was already on record at the authority, so it counts as success and the
    // local rows are brought into line with it.
    jaPedida.cStat = 563;
    sefaz.programar(SefazLocal::Servico::Inutilizacao, jaPedida);
    // Equal ends make a range of one number.
    p.Inicial = p.Final = "30";
    ASSERT_TRUE(eventos->Inutilizar(p)) << ultimaMensagem().toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE NUMERO = 30 AND SITUACAO = '5' AND SERIE = '1'"), 1);

    // Refused: nothing marked.
    SefazLocal::Roteiro recusa;
    // Unlike 563, a 241 means the number was used, so marking it as voided would contradict the
    // authority.
    recusa.cStat = 241;
    recusa.xMotivo = QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado");
    sefaz.programar(SefazLocal::Servico::Inutilizacao, recusa);
    p.Inicial = p.Final = "40";
    EXPECT_FALSE(eventos->Inutilizar(p));
    EXPECT_TRUE(ultimaMensagem().contains("241")) << ultimaMensagem().toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE NUMERO = 40"), 0);
}

// --- Error channel -----------------------------------------------------------------------------

class CanalErrosNFe : public testenfce::BaseDmNFe
{
protected:
    // Settings that lead the channel to the local listener. The test authority's certificate is
    // given as the root, without which the TLS handshake would be refused. dadosDaLoja keeps its
    // default here, so a test that wants the shop's data in the message has to switch it on.
    TConfigCanalErros config(const testsupport::TestHttpsServer& s)
    {
        TConfigCanalErros c;
        c.endereco = s.url(QStringLiteral("/bot"));
        c.token = QStringLiteral("123456:SEGREDO-DO-ROBO");
        c.canal = QStringLiteral("-100200");
        c.raizes = {testsupport::TestPki::get().caFile};
        // Shorter than the 15 seconds the tests wait, so a stuck request runs out before the wait
        // does.
        c.timeOutMs = 10000;
        return c;
    }
};

TEST_F(CanalErrosNFe, MensagemSemAcentoCodificadaSemTravarQuemChama)
{
    const auto& pki = testsupport::TestPki::get();
    testsupport::TestHttpsServer servidor(pki.servidorCertFile, pki.servidorKeyFile);
    // Set before the start, so that the first request is already held until liberar.
    servidor.travarSempre();
    servidor.start();
    TCanalErros canal(*dados);
    TConfigCanalErros c = config(servidor);
    c.dadosDaLoja = true;
    canal.DefinirConfig(c);
    canal.DefinirPastaResposta(pasta.path());
    // With no user name, the message has to say "Nao Logado" instead of leaving the field blank.
    dados->vUsuario.clear();

    QElapsedTimer t;
    t.start();
    canal.LogTelegramBot("TfrmConsNFe.btnCancelar", u("Rejeição: cancelamento fora do prazo\r\nção"), "Zorovezida");
    // The caller goes on while the listener still holds the request.
    EXPECT_FALSE(TCanalErros::AguardarEnvios(300));
    // The 300 ms just waited are part of this time. The limit leaves room for a slow machine but
    // stays far below the 10-second timeout, so a call that blocked on the held request would fail
    // here.
    EXPECT_LT(t.elapsed(), 2000);
    servidor.liberar();
    ASSERT_TRUE(TCanalErros::AguardarEnvios(15000));

    const auto reqs = servidor.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].path, "/bot123456:SEGREDO-DO-ROBO/sendMessage");
    const QByteArray corpo = QByteArray::fromStdString(reqs[0].body);
    // Spaces must travel encoded in the form body, and the carriage return of the original text
    // must be gone altogether.
    EXPECT_FALSE(corpo.contains(' '));
    EXPECT_FALSE(corpo.contains("\r"));
    const QUrlQuery campos(QString::fromLatin1(corpo));
    EXPECT_EQ(campos.queryItemValue("chat_id"), "-100200");
    const QString texto = campos.queryItemValue("text", QUrl::FullyDecoded);
    EXPECT_TRUE(texto.contains("Usuario: Nao Logado")) << texto.toStdString();
    // The line break in the message becomes a single space and the accents are dropped:
    // "prazo\r\nção" arrives as "prazo cao".
    EXPECT_TRUE(texto.contains("Origem: TfrmConsNFe.btnCancelar - Rejeicao: cancelamento fora do prazo cao"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("Empresa/CNPJ: Loja Teste/12345678000195")) << texto.toStdString();
    // U+00E3 is the letter a with a tilde, present in both accented words sent.
    EXPECT_FALSE(texto.contains(QChar(0xE3)));
    // The answer file is there, and the token reached no log.
    QFile resposta(QDir(pasta.path()).filePath("logtelegram.json"));
    ASSERT_TRUE(resposta.open(QIODevice::ReadOnly));
    EXPECT_EQ(resposta.readAll(), "tarde demais");
    // The token is part of the request path, so logging the address of a request would be enough
    // to expose it.
    EXPECT_FALSE(textoDosLogs().contains("SEGREDO-DO-ROBO"));
}

TEST_F(CanalErrosNFe, DadosDaLojaSoComPermissaoENadaSemToken)
{
    const auto& pki = testsupport::TestPki::get();
    testsupport::TestHttpsServer servidor(pki.servidorCertFile, pki.servidorKeyFile);
    servidor.responderSempre("{\"ok\":true}", "application/json");
    servidor.start();
    TCanalErros canal(*dados);
    canal.DefinirPastaResposta(pasta.path());
    dados->vUsuario = QStringLiteral("SUPERVISOR");

    // An empty token turns the channel off: the call returns, there is nothing to wait for and the
    // listener sees no request.
    TConfigCanalErros semToken = config(servidor);
    semToken.token.clear();
    canal.DefinirConfig(semToken);
    canal.LogTelegramBot("TfrmConsNFe", "falha", "Zorovezida");
    ASSERT_TRUE(TCanalErros::AguardarEnvios(15000));
    EXPECT_TRUE(servidor.requisicoes().empty());

    canal.DefinirConfig(config(servidor)); // the shop's data not allowed (default)
    canal.LogTelegramBot("TfrmConsNFe", "falha", "Zorovezida");
    ASSERT_TRUE(TCanalErros::AguardarEnvios(15000));
    const auto reqs = servidor.requisicoes();
    // Exactly one request also shows that the message from the time without a token was dropped,
    // not kept for later.
    ASSERT_EQ(reqs.size(), 1u);
    const QString texto = QUrlQuery(QString::fromStdString(reqs[0].body)).queryItemValue("text", QUrl::FullyDecoded);
    EXPECT_FALSE(texto.contains("12345678000195")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("SUPERVISOR")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Origem: TfrmConsNFe - falha")) << texto.toStdString();

    // The settings row: no token stored means no channel.
    const TConfigCanalErros lida = TCanalErros::LerConfig(*dados);
    EXPECT_FALSE(lida.Ativo());
    EXPECT_EQ(lida.endereco, "https://api.telegram.org/bot");
}

} // namespace
