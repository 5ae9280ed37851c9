// The editor's actions without the window: the approval of a quote, the conclusion's guards (the
// end stamp kept after a refusal), the billing routine's branches by the state of the order's
// NF-e, the NFS-e and money steps, the closing as invoiced with or without documents and the
// supervisor, and the reversal warnings.
#include "backoffice/os/edicao/AcoesOS.h"

#include "backoffice/os/edicao/EdicaoOS.h"
#include "common/base/ServicoDialogo.h"
#include "tests/support/os/OSTeste.h"

#include <QSqlQuery>

using namespace osteste;

namespace {

// Answers by a piece of the question's text (the first rule that matches), else the default
// button; every dialog is recorded.
class DialogoPorTexto : public ServicoDialogoRoteiro
{
public:
    // Pairs of a piece of text and the button to return. Order matters: when two pieces occur in
    // the same question, the earlier rule wins.
    QVector<QPair<QString, int>> regras;
    QString textoDigitado;
    int Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                  const QStringList& detalhes, const QString& rodape, int padrao) override
    {
        // Recorded before the answer is chosen, so questions that no rule covers can be found by
        // Perguntou too.
        registros.append({tipo, titulo, texto, botoes, detalhes, rodape, padrao});
        for (const auto& r : regras)
            if (texto.contains(r.first)) return r.second;
        // With no rule matching, the caller's own default button is the answer; many steps below
        // pass through questions this way.
        return padrao;
    }
    // Returns the prepared text whatever is asked, and never the empty optional, so a cancelled
    // input is not covered here.
    std::optional<QString> PedirTexto(const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return textoDigitado;
    }
    // Searches everything recorded since the list was last cleared. Loops clear registros in each
    // round, or a text from an earlier case would satisfy a later one.
    bool Perguntou(const QString& trecho) const
    {
        for (const auto& r : registros)
            if (r.texto.contains(trecho)) return true;
        return false;
    }
};

// Takes the place of the windows the actions would open: it counts the calls and gives answers set
// by the test, so no real form appears.
class JanelasAcoes : public TJanelasAcoesOS
{
public:
    // Not owned; the fixture sets it once the connection exists.
    TDados* dados = nullptr;
    QVector<int> nfesAbertas;
    QString situacaoAoFechar = QStringLiteral("2"); // the NF-e form authorises it
    int recebimentos = 0;
    QStringList whats;
    bool supervisorAutoriza = false;
    int supervisores = 0;
    // Acts out what the user does in the NF-e form: when it "closes", the NF-e has the situation
    // chosen by the test. It is committed, so the caller finds it when reading the NF-e again.
    void AbrirNFe(int aNFe) override
    {
        nfesAbertas << aNFe;
        dados->Executa("UPDATE NFE_MASTER SET SITUACAO = ? WHERE CODIGO = ?", {situacaoAoFechar, aNFe});
        dados->Commit();
    }
    // Reports that nothing was received. The tests only care whether the receipt step was reached.
    bool Receber(int) override
    {
        ++recebimentos;
        return false;
    }
    void AbrirWhats(int, const QString& evento) override { whats << evento; }
    // Counts the requests too, because one test has to show that a supervisor is not asked for a
    // password at all.
    bool AutorizarSupervisor() override
    {
        ++supervisores;
        return supervisorAutoriza;
    }
};

// Button positions as returned by Perguntar, used in the rules.
constexpr int kSim = 1;
constexpr int kNao = 0;

class Acoes : public Loja
{
protected:
    DialogoPorTexto* dlg = nullptr;
    // The dialog service that was installed before; it goes back in TearDown.
    std::unique_ptr<ServicoDialogo> anterior;
    JanelasAcoes janelas;

    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        auto d = std::make_unique<DialogoPorTexto>();
        // The plain pointer is taken before the move, since Instalar then owns the object and the
        // tests still need to reach its rules and records.
        dlg = d.get();
        anterior = ServicoDialogo::Instalar(std::move(d));
        janelas.dados = dados.get();
        // The detail tables are emptied before their masters, and the products after the
        // documents.
        for (const char* t : {"NFSE_DETALHE", "NFSE_MASTER", "NFE_DETALHE", "NFE_MASTER", "PRODUTO"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, PR_VENDA, SERVICO, QTD_ATUAL, ATIVO) VALUES (100, 'FILTRO', 10, 'N', 50, 'S')");
        // Makes persons 9 and 10 technicians, so that a service can be assigned to them.
        dados->Executa("UPDATE PESSOA SET TECNICO = 'S' WHERE CODIGO IN (9, 10)");
        dados->Commit();
    }
    void TearDown() override
    {
        // The service returned here is the scripted one, and it is destroyed at once as nobody
        // keeps it. dlg must not be used after this point.
        ServicoDialogo::Instalar(std::move(anterior));
        Loja::TearDown();
    }
    // Writes an item straight into the table, past the editor. The quantity is 1, so the total
    // also serves as price. A product of 0 becomes NULL and so does a missing situation, while a
    // technician of 0 is stored as 0.
    void Item(int codigo, int os, const char* tipo, const char* total, int produto = 0, int tecnico = 0,
              const char* situacao = nullptr)
    {
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, DISCRIMINACAO, QTD, PRECO, TOTAL, "
                       "FK_FUNCIONARIO, SITUACAO, ESTOQUE_BAIXADO) VALUES (?, ?, ?, ?, 'ITEM', 1, ?, ?, ?, ?, 'N')",
                       {codigo, os, QString::fromLatin1(tipo), produto > 0 ? QVariant(produto) : QVariant(QMetaType(QMetaType::Int)),
                        QString::fromLatin1(total), QString::fromLatin1(total), tecnico,
                        situacao ? QVariant(QString::fromLatin1(situacao)) : QVariant(QMetaType(QMetaType::QString))});
        dados->Commit();
    }
    // Reads the table and not the editor, so it proves what was really written.
    QString Situacao(int os) { return Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = ?", {os}); }
};

TEST_F(Acoes, AprovacaoDoOrcamento)
{
    Ordem(40, "O", "0");
    TEdicaoOS e(*dados);
    ASSERT_TRUE(e.Abrir(40));
    TAcoesOS a(e, janelas);
    // An order without items is not approved, and it remains a quote.
    EXPECT_EQ(a.Finalizar(), TAcoesOS::TFim::Nada);
    EXPECT_TRUE(dlg->Perguntou(QStringLiteral("Informe os Itens da OS!")));
    EXPECT_EQ(Situacao(40), QStringLiteral("O"));

    // Inserted while the editor is already open. The next Finalizar accepts the order, so it
    // cannot rely on the items as they were when the order was opened.
    Item(1, 40, "S", "50", 0, 9);
    // The outer spaces must be gone in APROVADO_POR.
    dlg->textoDigitado = QStringLiteral("  MARIA (GERENTE)  ");
    dlg->regras = {{QStringLiteral("por WhatsApp"), kNao}};
    EXPECT_EQ(a.Finalizar(), TAcoesOS::TFim::Aprovada);
    EXPECT_EQ(Situacao(40), QStringLiteral("A"));
    EXPECT_EQ(Texto("SELECT APROVADO_POR FROM OS_MASTER WHERE CODIGO = 40"), QStringLiteral("MARIA (GERENTE)"));
    EXPECT_TRUE(dlg->Perguntou(QString::fromUtf8("Orçamento aprovado! A OS está EM ABERTO para execução.")));
    // The open editor has followed the change, without the order being opened again.
    EXPECT_EQ(e.Situacao(), QStringLiteral("A"));
}

// Finalizar asks its questions one after the other, and each round answers No to a single one of
// them. The other questions take their default button, so the last row reaches the final
// confirmation only if the earlier defaults let it go on.
TEST_F(Acoes, GuardasDaConclusao)
{
    Ordem(41, "A", "150");
    // The two items set off different guards: the first service has a technician but is started
    // and not finished, the second has no technician.
    Item(1, 41, "S", "100", 0, 9, "A");
    Item(2, 41, "S", "50", 0, 0);
    TEdicaoOS e(*dados);
    ASSERT_TRUE(e.Abrir(41));
    TAcoesOS a(e, janelas);
    struct Caso
    {
        const char* nome;
        const char* trechoRecusado;
    };
    const Caso casos[] = {{"servico em execucao", "iniciado(s) e ainda NÃO finalizado(s)"},
                          {"servico sem tecnico", "sem técnico atribuído"},
                          {"tecnico sem percentual", "sem % de comissão no cadastro: ZE"},
                          {"confirmacao final", "Tem certeza que FINALIZAR OS?"}};
    // Zero commission for technician 9 sets off the third guard, which names him in its text.
    dados->Executa("UPDATE PESSOA SET COMISSAO_PADRAO = 0 WHERE CODIGO = 9");
    dados->Commit();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dlg->registros.clear();
        // One rule at a time, so the refusal can only come from the question this row names.
        dlg->regras = {{QString::fromUtf8(c.trechoRecusado), kNao}};
        EXPECT_EQ(a.Finalizar(), TAcoesOS::TFim::Nada);
        EXPECT_TRUE(dlg->Perguntou(QString::fromUtf8(c.trechoRecusado)));
        EXPECT_EQ(Situacao(41), QStringLiteral("A"));
        // A No at any of these questions comes before the end stamp is written.
        EXPECT_TRUE(dados->Valor("SELECT DATA_TERMINO FROM OS_MASTER WHERE CODIGO = 41").isNull());
    }

    // a required extra field left empty: the end stamp stays, the order stays open
    dados->Executa("DELETE FROM OS_TIPO_CAMPO");
    // The field belongs to type 1 and is required. Its code, 1, is the one DefinirValorEAV uses
    // further down.
    dados->Executa("INSERT INTO OS_TIPO_CAMPO (CODIGO, FK_OS_TIPO, NOME, ROTULO, TIPO_DADO, OBRIGATORIO, ORDEM) "
                   "VALUES (1, 1, 'VOLT', 'Voltagem', 'C', 'S', 1)");
    dados->Commit();
    // A new editor is opened because the extra field was added after the first one had loaded the
    // order.
    TEdicaoOS e2(*dados);
    ASSERT_TRUE(e2.Abrir(41));
    TAcoesOS a2(e2, janelas);
    // No rules at all: every question gets its default, so what stops the conclusion is the empty
    // field and not an answer.
    dlg->regras.clear();
    dlg->registros.clear();
    EXPECT_EQ(a2.Finalizar(), TAcoesOS::TFim::Nada);
    EXPECT_TRUE(dlg->Perguntou(QStringLiteral("Preencha o campo \"Voltagem\" (aba Campos Extras) antes de finalizar!")));
    EXPECT_EQ(Situacao(41), QStringLiteral("A"));
    // The stamp is written before the required fields are checked, and the refusal does not take
    // it back. Code that looks for concluded orders must therefore go by SITUACAO and not by this
    // date.
    EXPECT_EQ(dados->Valor("SELECT DATA_TERMINO FROM OS_MASTER WHERE CODIGO = 41").toDate(), QDate(2026, 3, 10));

    // filled: concluded; with nothing billable answered No, the editor closes
    e2.DefinirValorEAV(1, QStringLiteral("220"));
    // Stores the value before the next attempt at concluding.
    e2.Gravar();
    dlg->regras = {{QStringLiteral("Deseja FATURAR agora"), kNao}, {QStringLiteral("WhatsApp"), kNao}};
    // This result tells the caller to close the editor, as opposed to Nada, which leaves the order
    // as it was.
    EXPECT_EQ(a2.Finalizar(), TAcoesOS::TFim::ConcluidaFechar);
    EXPECT_EQ(Situacao(41), QStringLiteral("F"));
    EXPECT_FALSE(e2.Editavel());
}

// A concluded order with one part of 100 and one service of 50, so its total of 150 calls for both
// an NF-e and an NFS-e. The two issuing functions are replaced, and the counters show how often
// each was called.
class Faturar : public Acoes
{
protected:
    int nfesGeradas = 0, nfsesEmitidas = 0;
    std::unique_ptr<TFaturamentoOS> fat;
    void SetUp() override
    {
        Acoes::SetUp();
        if (HasFatalFailure()) return;
        Ordem(50, "F", "150");
        Item(1, 50, "P", "100", 100);
        Item(2, 50, "S", "50", 0, 9);
        fat = std::make_unique<TFaturamentoOS>(*dados, janelas);
        // Creates NF-e 900 as open ("1") and links it to the order, as the billing routine expects
        // to find it. It becomes authorised only when AbrirNFe of the windows object is called for
        // it.
        fat->GerarNFe = [this](TDados& d, int os) {
            ++nfesGeradas;
            d.Executa("INSERT INTO NFE_MASTER (CODIGO, SITUACAO, NUMERO) VALUES (900, '1', 321)");
            d.Executa("UPDATE OS_MASTER SET FK_NFE = 900 WHERE CODIGO = ?", {os});
            d.Commit();
            TResultadoFaturamentoOS r;
            r.Sucesso = true;
            r.CodigoNFe = 900;
            r.NumeroNFe = 321;
            r.SerieNFe = QStringLiteral("1");
            r.Mensagem = QStringLiteral("NF-e 321 gerada.");
            return r;
        };
        // Returns a result with nothing but a message, to show that the text reaches the user and
        // that the routine carries on to the money steps.
        fat->EmitirNFSe = [this](TDados&, int) {
            ++nfsesEmitidas;
            TResultadoNFSeOS r;
            r.Mensagem = QStringLiteral("NFS-e: prefeitura fora do ar");
            return r;
        };
    }
    // Links an existing NF-e, 800, in the given situation. It has no series, which is why the
    // event text of the reopened NF-e reads "n. 111" alone while the generated one reads "n. 321
    // serie 1".
    void NFeDaOrdem(const char* situacao)
    {
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, SITUACAO, NUMERO) VALUES (800, ?, 111)", {QString::fromLatin1(situacao)});
        dados->Executa("UPDATE OS_MASTER SET FK_NFE = 800 WHERE CODIGO = 50");
        dados->Commit();
    }
};

// Takes the billing through each situation of the linked NF-e. With "1" the user may reopen it:
// 800 is opened, comes back authorised and is written as an event. With "0", "3", "5" or "6" the
// order must be released first, and only then is a new NF-e offered. With "2" there is nothing
// left to do for the parts.
TEST_F(Faturar, RamosPelaSituacaoDaNFe)
{
    struct Caso
    {
        const char* nome;
        const char* situacao; // nullptr: no NF-e
        int liberar, gerar, reabrir; // answers (-1: not asked)
        int geradas;
        QVector<int> abertas;
        const char* evento; // FATURAMENTO event written, or nullptr
    };
    const Caso casos[] = {
        {"sem NF-e", nullptr, -1, kSim, -1, 1, {900}, "NF-e n. 321 serie 1 autorizada na Sefaz"},
        {"sem NF-e, nao gera", nullptr, -1, kNao, -1, 0, {}, nullptr},
        {"apagada, libera", "0", kSim, kSim, -1, 1, {900}, "NF-e n. 321 serie 1 autorizada na Sefaz"},
        {"cancelada, nao libera", "3", kNao, -1, -1, 0, {}, nullptr},
        {"inutilizada, libera", "5", kSim, kSim, -1, 1, {900}, "NF-e n. 321 serie 1 autorizada na Sefaz"},
        {"denegada, libera", "6", kSim, kSim, -1, 1, {900}, "NF-e n. 321 serie 1 autorizada na Sefaz"},
        {"aberta, reabre", "1", -1, -1, kSim, 0, {800}, "NF-e n. 111 autorizada na Sefaz"},
        {"aberta, nao reabre", "1", -1, -1, kNao, 0, {}, nullptr},
        {"autorizada", "2", -1, -1, -1, 0, {}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each row starts again from a concluded order without NF-e. Codes 800 and 900 are used
        // again, so the earlier documents have to go first.
        dados->Executa("DELETE FROM NFE_MASTER");
        dados->Executa("DELETE FROM OS_EVENTO");
        dados->Executa("UPDATE OS_MASTER SET FK_NFE = NULL, SITUACAO = 'F' WHERE CODIGO = 50");
        dados->Commit();
        if (c.situacao) NFeDaOrdem(c.situacao);
        nfesGeradas = nfsesEmitidas = 0;
        janelas.nfesAbertas.clear();
        janelas.recebimentos = 0;
        dlg->registros.clear();
        // The first three answers come from the row. The last three are the same for all: yes to
        // the NFS-e and to receiving, no to marking as invoiced, so the order stays concluded.
        dlg->regras = {{QStringLiteral("Liberar a OS"), c.liberar},
                       {QStringLiteral("Gerar a NF-e das PECAS"), c.gerar},
                       {QStringLiteral("Reabrir para revisao"), c.reabrir},
                       {QStringLiteral("Emitir a(s) NFS-e"), kSim},
                       {QStringLiteral("Deseja RECEBER agora?"), kSim},
                       {QStringLiteral("Marcar a OS como FATURADA?"), kNao}};
        fat->FaturarOS(50);
        EXPECT_EQ(nfesGeradas, c.geradas);
        EXPECT_EQ(janelas.nfesAbertas, c.abertas);
        // Only the situations that leave the NF-e unusable produce this notice; an open or
        // authorised one is not announced this way.
        if (c.situacao && std::string(c.situacao) != "1" && std::string(c.situacao) != "2") {
            EXPECT_TRUE(dlg->Perguntou(QStringLiteral("A NF-e vinculada a esta OS esta %1.").arg(DescricaoSituacaoNFe(c.situacao))));
        }
        // An event is expected exactly where an NF-e was opened and came back authorised. The row
        // already authorised writes none, because nothing changed.
        if (c.evento)
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE TIPO = 'FATURAMENTO' AND DESCRICAO = ?",
                            {QString::fromLatin1(c.evento)}),
                      1);
        // the services and the money steps follow whatever the NF-e did
        EXPECT_EQ(nfsesEmitidas, 1);
        EXPECT_TRUE(dlg->Perguntou(QStringLiteral("NFS-e: prefeitura fora do ar")));
        EXPECT_EQ(janelas.recebimentos, 1);
    }
    // A situation without a description of its own is shown with its raw value.
    EXPECT_EQ(DescricaoSituacaoNFe("9"), QStringLiteral("SITUACAO 9"));
}

TEST_F(Faturar, RecusasPelaSituacaoDaOrdem)
{
    struct Caso
    {
        const char* situacao;
        const char* mensagem;
    };
    // A quote has its own message, while an open and a cancelled order share one.
    const Caso casos[] = {{"O", "Orçamento não fatura."}, {"A", "Somente OS CONCLUIDA pode ser faturada."},
                          {"C", "Somente OS CONCLUIDA pode ser faturada."}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        dados->Executa("UPDATE OS_MASTER SET SITUACAO = ? WHERE CODIGO = 50", {QString::fromLatin1(c.situacao)});
        dados->Commit();
        dlg->registros.clear();
        fat->FaturarOS(50);
        // Exactly one dialog: the refusal ends the routine before any question about documents or
        // money.
        ASSERT_EQ(dlg->registros.size(), 1);
        // Only the beginning is compared, so the message may go on with more detail.
        EXPECT_TRUE(dlg->registros.first().texto.startsWith(QString::fromUtf8(c.mensagem)));
    }
    dlg->registros.clear();
    // No order has this code, and the routine answers with a message.
    fat->FaturarOS(999);
    EXPECT_EQ(dlg->registros.first().texto, QStringLiteral("OS nao encontrada."));
    // invoiced with nothing pending
    dados->Executa("UPDATE OS_MASTER SET SITUACAO = 'I', FK_NFE = 800 WHERE CODIGO = 50");
    dados->Executa("INSERT INTO NFE_MASTER (CODIGO, SITUACAO, NUMERO) VALUES (800, '2', 111)");
    // With the service removed and the NF-e authorised, no document is outstanding.
    dados->Executa("DELETE FROM OS_DETALHE WHERE CODIGO = 2");
    dados->Commit();
    dlg->registros.clear();
    fat->FaturarOS(50);
    EXPECT_EQ(dlg->registros.first().texto, QStringLiteral("A OS 50 ja esta FATURADA."));
}

// A paid order may be closed as invoiced without any document, but only with a supervisor's
// consent. Someone who already is a supervisor is not asked for the password.
TEST_F(Faturar, EncerrarSemEmissaoPedeSupervisor)
{
    // Pays the full 150, so the receipt step has nothing to do and the routine reaches the
    // question about closing without a note.
    Pagamento(1, 50, 1, "150");
    struct Caso
    {
        const char* nome;
        bool eSupervisor;
        bool autoriza;
        int supervisores;
        const char* situacao;
    };
    const Caso casos[] = {{"operador sem senha do supervisor", false, false, 1, "F"},
                          {"operador com a senha do supervisor", false, true, 1, "I"},
                          {"o proprio supervisor", true, false, 0, "I"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The row before may have closed the order, so it is set back to concluded and its events
        // are removed.
        dados->Executa("UPDATE OS_MASTER SET SITUACAO = 'F' WHERE CODIGO = 50");
        dados->Executa("DELETE FROM OS_EVENTO");
        dados->Commit();
        dados->eSupervisor = c.eSupervisor;
        janelas.supervisorAutoriza = c.autoriza;
        janelas.supervisores = 0;
        dlg->registros.clear();
        // Both documents are declined, which leaves closing without them as the only way on.
        dlg->regras = {{QStringLiteral("Gerar a NF-e das PECAS"), kNao},
                       {QStringLiteral("Emitir a(s) NFS-e"), kNao},
                       {QString::fromUtf8("já está PAGA, mas a nota fiscal ainda não foi emitida"), kSim}};
        fat->FaturarOS(50);
        EXPECT_EQ(janelas.supervisores, c.supervisores);
        EXPECT_EQ(Situacao(50), QString::fromLatin1(c.situacao));
        EXPECT_EQ(janelas.recebimentos, 0); // nothing pending
        // Only a closed order leaves the trace in its events. STARTING WITH compares the beginning
        // of the text, so more may follow it.
        if (*c.situacao == 'I') {
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE TIPO = 'FATURAMENTO' AND DESCRICAO STARTING WITH "
                            "'FATURADA SEM EMISSAO de documentos fiscais - autorizada com supervisor'"),
                      1);
            EXPECT_TRUE(dlg->Perguntou(QString::fromUtf8("Pronto! A OS foi encerrada como FATURADA sem emissão de nota.")));
        }
    }
    // The last row leaves the flag on, so it is switched off again here.
    dados->eSupervisor = false;
}

// Payment, parts and documents are all settled: the service is removed and the NF-e is authorised.
// Only the question about marking the order is left, and no supervisor comes into it.
TEST_F(Faturar, MarcaFaturadaComDocumentosCompletos)
{
    Pagamento(1, 50, 1, "150");
    dados->Executa("DELETE FROM OS_DETALHE WHERE CODIGO = 2");
    dados->Commit();
    NFeDaOrdem("2");
    dlg->regras = {{QStringLiteral("Marcar a OS como FATURADA?"), kSim}};
    fat->FaturarOS(50);
    EXPECT_EQ(Situacao(50), QStringLiteral("I"));
}

// Three receipts of 100, 100 and 50 leave the order of 300 partly open. Each is reversed in turn,
// and the PIX and TEF ones must come with a warning of their own.
TEST_F(Acoes, AvisosDoEstorno)
{
    Ordem(60, "A", "300");
    Item(1, 60, "S", "300", 0, 9);
    dados->Executa("DELETE FROM CONTAS");
    // An open account that belongs to user 7, present before the first receipt is made.
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, ID_USUARIO, SITUACAO, LOTE) VALUES (4, 'CAIXA 01', 7, 'A', 31)");
    dados->Commit();
    QString msg;
    // The first two receipts differ only in their text, since the number before it is 2 in both.
    // The warning must therefore be chosen from the text: "PIX E2E123" against "TEF POS #15 NSU
    // 1".
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 60, C("100"), 2, QStringLiteral("PIX E2E123"), 0, msg)) << msg.toStdString();
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 60, C("100"), 2, QStringLiteral("TEF POS #15 NSU 1"), 0, msg)) << msg.toStdString();
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 60, C("50"), 1, QString(), 0, msg)) << msg.toStdString();
    QVector<int> pagamentos;
    // Ordered by code, so the positions below match the order in which the receipts were made.
    QSqlQuery q = dados->Executa("SELECT CODIGO FROM OS_PAGAMENTO WHERE FK_OS = 60 ORDER BY CODIGO");
    while (q.next()) pagamentos << q.value(0).toInt();
    // Fatal, because the table below reads three positions.
    ASSERT_EQ(pagamentos.size(), 3);
    TEdicaoOS e(*dados);
    ASSERT_TRUE(e.Abrir(60));
    TAcoesOS a(e, janelas);
    janelas.supervisorAutoriza = true;
    struct Caso
    {
        int pagamento;
        const char* titulo; // of the warning, nullptr: none
    };
    const Caso casos[] = {{pagamentos[0], "Estorno PIX"}, {pagamentos[1], "Estorno TEF"}, {pagamentos[2], nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pagamento);
        dlg->registros.clear();
        EXPECT_TRUE(a.EstornarPagamento(c.pagamento));
        EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_PAGAMENTO WHERE CODIGO = ?", {c.pagamento}), QStringLiteral("E"));
        // The last dialog is the one compared. For PIX and TEF it has the title of the warning,
        // and for the third receipt it is the plain confirmation.
        EXPECT_EQ(dlg->registros.last().titulo, c.titulo ? QString::fromLatin1(c.titulo) : QString::fromUtf8("Confirmação"));
    }
    // Cleared so that first() below is the answer to this call. A payment that is already reversed
    // is refused even though the supervisor would agree.
    dlg->registros.clear();
    EXPECT_FALSE(a.EstornarPagamento(pagamentos[0]));
    EXPECT_EQ(dlg->registros.first().texto, QStringLiteral("Este pagamento ja esta estornado."));
    // the supervisor refuses: nothing asked further, nothing reversed
    ASSERT_TRUE(TOSController::ReceberOS(*dados, 60, C("10"), 1, QString(), 0, msg)) << msg.toStdString();
    // The highest code is the receipt just made.
    const int novo = dados->Valor("SELECT MAX(CODIGO) FROM OS_PAGAMENTO").toInt();
    janelas.supervisorAutoriza = false;
    EXPECT_FALSE(a.EstornarPagamento(novo));
    // Still active: without the supervisor the reversal wrote nothing.
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_PAGAMENTO WHERE CODIGO = ?", {novo}), QStringLiteral("A"));
}

} // namespace
