// The receipt of an order without its window: amounts as typed, change kept out of the cash posted,
// customer credit, the register that must be open, the cloud terminal's answers, PIX not confirmed,
// a card approved whose posting fails (logged, ALERTA event, retry or cancel) and the instalments.
#include "backoffice/os/edicao/RecebimentoOS.h"

#include "common/base/PontosDeFalha.h"
#include "pos/tef/TefCheckout.h"
#include "tests/support/FalhaInjetada.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/os/OSTeste.h"

using namespace osteste;

namespace {

// The cloud terminal answering a scripted status.
class TerminalFalso : public TPagarNaNuvem
{
public:
    // The tests treat 4 as approved, 5 as cancelled and another value such as 999 as not approved.
    int status = 4;
    // This id resurfaces as #77 in the payment's note, in the log and in the list of cancelled
    // payments.
    qint64 id = 77;
    bool configurado = true;
    int cobrancas = 0;
    Currency ultimoValor;
    // -1 means that no charge has reached the terminal yet.
    int ultimoTipo = -1, ultimoFinanciamento = -1, ultimasParcelas = -1;
    QString ultimoCliente;
    TClienteTEF LoadClientTEF() override
    {
        TClienteTEF c;
        // An empty NomeEmpresa stands for a terminal without configuration; the receipt must then
        // show the text of MotivoFalhaConfig and post nothing.
        if (configurado) c.NomeEmpresa = QStringLiteral("OFICINA");
        return c;
    }
    QString MotivoFalhaConfig() override { return QStringLiteral("Informe o token do SuperTEF."); }
    int ExecutarTransacao(const TClienteTEF&, const QString& rotuloCliente, Currency valor, int tipo, int financiamento,
                          int parcelas, qint64& idPagamento, const QString&, const QString&, int) override
    {
        ++cobrancas;
        ultimoValor = valor;
        ultimoTipo = tipo;
        ultimoFinanciamento = financiamento;
        ultimasParcelas = parcelas;
        ultimoCliente = rotuloCliente;
        // The id is handed back whatever the status, so an id alone does not mean approval.
        idPagamento = id;
        return status;
    }
    bool SalvarDadosTEF(qint64, int, int) override { return true; }
};

class JanelasFalsas : public TJanelasRecebimentoOS
{
public:
    TerminalFalso terminal;
    // Answers for Escolher, consumed from the front, one for each question. Once the list is
    // empty, the next question gets nullopt, as if nothing had been chosen.
    QVector<std::optional<int>> escolhas;
    QStringList titulosEscolha;
    bool pixAprovado = true;
    int pixPedidos = 0;
    bool abreCaixa = false; // the opening form opens the register
    std::function<void()> aoAbrirCaixa;
    QVector<qint64> cancelados;
    std::optional<int> Escolher(const QString& titulo, const QStringList&) override
    {
        titulosEscolha << titulo;
        return escolhas.isEmpty() ? std::nullopt : escolhas.takeFirst();
    }
    bool AbrirCaixa() override
    {
        // The callback does the work of opening the register in the database. The result is true
        // even without a callback, so the return value alone does not open anything.
        if (aoAbrirCaixa) aoAbrirCaixa();
        return true;
    }
    TPixRecebimentoOS PixEstatico(Currency, int) override
    {
        ++pixPedidos;
        // The static PIX has no identifier to return, unlike the dynamic one below; both add to
        // the same counter.
        return {pixAprovado, {}};
    }
    bool PixConfigurado(int, QString&) override { return true; }
    TPixRecebimentoOS PixDinamico(Currency, int, int, const QString&, const QString&, const QString&) override
    {
        ++pixPedidos;
        return {pixAprovado, QStringLiteral("E2E123")};
    }
    TPagarNaNuvem* Terminal() override { return &terminal; }
    QString ResumoTerminal(qint64) override { return QStringLiteral("NSU 123 VISA AUT 456"); }
    bool CancelarNoTerminal(qint64 id, QString&) override
    {
        cancelados << id;
        return true;
    }
};

// A failure at a named point the first `vezes` times it is passed.
class FalhaAlgumasVezes : public TPontosDeFalha
{
public:
    FalhaAlgumasVezes(const char* ponto, int vezes) : m_ponto(ponto), m_vezes(vezes) {}
    void Em(const char* ponto) override
    {
        // With vezes = 1 the first pass through the named point throws and the second returns
        // normally. Other points are ignored and do not use up the count.
        if (QByteArray(ponto) != m_ponto || m_vezes <= 0) return;
        --m_vezes;
        throw EFiscException(QStringLiteral("falha injetada"));
    }

private:
    QByteArray m_ponto;
    int m_vezes;
};

class Recebimento : public Loja
{
protected:
    // TRecebimentoOS receives this object in Abrir, so a test can script answers after opening the
    // receipt and read what was asked afterwards.
    JanelasFalsas janelas;
    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        dados->Executa("DELETE FROM CONTAS");
        // The only register, open with lot 31. Receiving needs it open, so the closed-register
        // test starts by changing SITUACAO.
        dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, ID_USUARIO, SITUACAO, LOTE) VALUES (4, 'CAIXA 01', 7, 'A', 31)");
        // Form 6 goes through the terminal because of USA_SUPERTEF = 'S'; a plain card such as
        // form 2 is posted without it.
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, USA_SUPERTEF, PARCELAS) "
                       "VALUES (6, 'CREDITO POS', 'C', 'S', 3)");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (7, 'CHAVE PIX', 'I')");
        dados->Executa("UPDATE EMPRESA SET SUPER_TEF_ATIVO = 1, API_PIX_BANCO = 5 WHERE CODIGO = 1");
        Ordem(20, "A", "110");
        dados->Commit();
        dados->AbreEmpresa();
    }
    std::unique_ptr<TRecebimentoOS> Abrir(int os = 20)
    {
        auto r = std::make_unique<TRecebimentoOS>(*dados, os, janelas);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(r->Carregar());
        return r;
    }
    // The typed amounts by form description.
    QStringList Valores(TRecebimentoOS& r, const QMap<QString, QString>& porForma)
    {
        QStringList v;
        // Amounts are matched to forms by position, so the list follows Formas() and has one entry
        // for each form. A form missing from the map gets an empty text, which counts as 0; a
        // misspelt description is therefore dropped without any failure here.
        for (const auto& f : r.Formas()) v << porForma.value(f.descricao);
        return v;
    }
    Currency Pago(int forma, int os = 20)
    {
        // COALESCE turns "no payment" into 0, so the result can be compared directly. Only rows in
        // situation A are summed.
        return Dinheiro("SELECT COALESCE(SUM(VALOR), 0) FROM OS_PAGAMENTO WHERE FK_OS = ? AND FK_FORMA = ? AND SITUACAO = 'A'",
                        {os, forma});
    }
    // Counts rows in any situation, which makes a result of 0 stricter than Pago being zero.
    int Pagamentos() { return Conta("SELECT COUNT(*) FROM OS_PAGAMENTO WHERE FK_OS = 20"); }
};

TEST_F(Recebimento, ValoresDigitados)
{
    struct Caso
    {
        const char* texto;
        const char* valor; // nullptr: refused
    };
    // With a comma present, points are thousands separators, so "1.234,56" is 1234.56. Without
    // one, a point is the decimal mark, so "12.5" stays 12.5. Empty is a valid zero, not a
    // refusal.
    const Caso casos[] = {{"1.234,56", "1234.56"}, {"1234,56", "1234.56"}, {"12.5", "12.5"}, {" 30 ", "30"},
                          {"", "0"},               {"-5", nullptr},        {"abc", nullptr}, {"1,2,3", nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto v = TRecebimentoOS::LerValor(QString::fromLatin1(c.texto));
        if (!c.valor) {
            EXPECT_FALSE(v);
            continue;
        }
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, C(c.valor));
    }
    EXPECT_EQ(TRecebimentoOS::ValorMostrado("1234,5"), QStringLiteral("1.234,50"));
    // Zero is shown as an empty cell.
    EXPECT_EQ(TRecebimentoOS::ValorMostrado("0"), QString());

    auto r = Abrir();
    EXPECT_EQ(r->Titulo(), QStringLiteral("Receber da OS 20"));
    EXPECT_EQ(r->TextoResumo(), QStringLiteral("Total: R$ 110,00   |   Recebido: R$ 0,00   |   Parcelado: R$ 0,00"));
    EXPECT_EQ(r->TextoPendente(), QStringLiteral("Pendente: R$ 110,00"));
    // a negative amount stops the confirmation before anything is posted
    EXPECT_FALSE(r->ConfirmarAVista(Valores(*r, {{"DINHEIRO", "-5"}})));
    EXPECT_EQ(Pagamentos(), 0);
}

TEST_F(Recebimento, TrocoSaiDoDinheiroENaoDoCartao)
{
    auto r = Abrir();
    // 30 + 90 = 120 against a total of 110 leaves 10 of change. It comes out of the cash, so 20 is
    // posted in cash and the card keeps its full 90.
    const QStringList v = Valores(*r, {{"DINHEIRO", "30"}, {"CARTAO", "90"}});
    const auto t = r->Totais(v);
    EXPECT_EQ(t.textoInformado, QStringLiteral("Informado: R$ 120,00"));
    EXPECT_EQ(t.textoTroco, QStringLiteral("TROCO (dinheiro): R$ 10,00"));
    EXPECT_TRUE(t.trocoCoberto);
    EXPECT_TRUE(r->ConfirmarAVista(v)); // nothing left: the form closes
    EXPECT_EQ(Pago(1), C("20"));
    EXPECT_EQ(Pago(2), C("90"));
    EXPECT_TRUE(r->Fez());
    bool perguntouTroco = false;
    // The whole record is searched by title, so the test does not depend on how many other dialogs
    // were shown.
    for (const auto& d : dialogos->registros)
        if (d.titulo == QLatin1String("Troco")) perguntouTroco = d.texto.startsWith(QStringLiteral("Troco em dinheiro: R$ 10,00."));
    EXPECT_TRUE(perguntouTroco);

    // an excess not in cash is refused
    Ordem(21, "A", "100");
    auto s = Abrir(21);
    // The excess of 20 has no cash to be returned from, and a card amount is not reduced to fit.
    const QStringList so = Valores(*s, {{"CARTAO", "120"}});
    EXPECT_EQ(s->Totais(so).textoTroco, QStringLiteral("Excedente sem DINHEIRO suficiente!"));
    EXPECT_FALSE(s->ConfirmarAVista(so));
    EXPECT_EQ(Pago(2, 21), Currency());
}

TEST_F(Recebimento, CaixaFechadoRecusadoNaoRecebe)
{
    dados->Executa("UPDATE CONTAS SET SITUACAO = 'F'");
    dados->Commit();
    auto r = Abrir();
    dialogos->respostas = {0}; // "Caixa fechado": No
    EXPECT_FALSE(r->ConfirmarAVista(Valores(*r, {{"DINHEIRO", "50"}})));
    EXPECT_EQ(Pagamentos(), 0);
    // Yes, and the opening form opens it: received
    janelas.aoAbrirCaixa = [&] {
        // The lot changes from 31 to 32, so the later check on dados->Lote proves that the receipt
        // picked up the newly opened register and not the one loaded at the start.
        dados->Executa("UPDATE CONTAS SET SITUACAO = 'A', LOTE = 32");
        dados->Commit();
    };
    dialogos->respostas = {1};
    // The return value tells whether the form may close, not whether money came in: false here
    // goes together with 50 posted.
    EXPECT_FALSE(r->ConfirmarAVista(Valores(*r, {{"DINHEIRO", "50"}}))); // 60 still pending: stays open
    EXPECT_EQ(Pago(1), C("50"));
    EXPECT_EQ(dados->Lote, 32);
    EXPECT_EQ(dados->tela, QStringLiteral("OS"));
}

TEST_F(Recebimento, RespostasDaMaquininha)
{
    struct Caso
    {
        const char* nome;
        int status;
        bool configurado;
        bool registra;
        const char* aviso;
    };
    // The last case keeps status 4, so the missing configuration is the only thing that can refuse
    // it.
    const Caso casos[] = {
        {"aprovado", 4, true, true, nullptr},
        {"cancelado", 5, true, false, "Pagamento CANCELADO na maquininha."},
        {"outro", 999, true, false, "Pagamento NÃO aprovado no POS."},
        {"sem configuracao", 4, false, false, "Informe o token do SuperTEF."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All cases reuse order 20, so earlier postings are removed to make the full 110 pending
        // again.
        dados->Executa("DELETE FROM OS_PAGAMENTO");
        dados->Executa("DELETE FROM CAIXA");
        dados->Executa("DELETE FROM CONTAS_MOVIMENTO");
        dados->Commit();
        janelas.terminal.status = c.status;
        janelas.terminal.configurado = c.configurado;
        // Assigned afresh in each round, so answers left over by a case that ended early cannot
        // reach the next one. The values are list positions, not codes: position 1 sends financing
        // 3 and position 2 sends 3 instalments.
        janelas.escolhas = {1, 2}; // customer-financed, 3 instalments
        dialogos->registros.clear();
        auto r = Abrir();
        r->ConfirmarAVista(Valores(*r, {{"CREDITO POS", "110"}}));
        EXPECT_EQ(Pago(6) == C("110"), c.registra);
        if (c.registra) {
            EXPECT_EQ(janelas.terminal.ultimoTipo, 2);
            EXPECT_EQ(janelas.terminal.ultimoFinanciamento, 3);
            EXPECT_EQ(janelas.terminal.ultimasParcelas, 3);
            EXPECT_EQ(janelas.terminal.ultimoCliente, QStringLiteral("JOAO DA SILVA"));
            EXPECT_EQ(Texto("SELECT OBSERVACAO FROM OS_PAGAMENTO WHERE FK_OS = 20"), QStringLiteral("TEF POS #77 NSU 123 VISA AUT 456"));
        } else {
            // Fatal, because last() on an empty list is invalid.
            ASSERT_FALSE(dialogos->registros.isEmpty());
            EXPECT_TRUE(dialogos->registros.last().texto.startsWith(QString::fromUtf8(c.aviso)))
                << dialogos->registros.last().texto.toStdString();
        }
    }
}

TEST_F(Recebimento, PixNaoConfirmadoNaoRegistraNada)
{
    // the grid follows the forms' names: the PIX row comes before the cash row
    auto r = Abrir();
    // 60 + 50 covers the 110. The refused PIX must also stop the cash row that follows it, which
    // is why the total number of payments is expected to be 0.
    janelas.pixAprovado = false;
    EXPECT_FALSE(r->ConfirmarAVista(Valores(*r, {{"CHAVE PIX", "60"}, {"DINHEIRO", "50"}})));
    EXPECT_EQ(janelas.pixPedidos, 1);
    EXPECT_EQ(Pagamentos(), 0);
    janelas.pixAprovado = true;
    // The same receipt is confirmed again, so the failed attempt must not have left it in a state
    // that blocks a second one.
    EXPECT_TRUE(r->ConfirmarAVista(Valores(*r, {{"CHAVE PIX", "60"}, {"DINHEIRO", "50"}})));
    EXPECT_EQ(Pago(7), C("60"));
    EXPECT_EQ(Texto("SELECT OBSERVACAO FROM OS_PAGAMENTO WHERE FK_FORMA = 7"), QStringLiteral("PIX ESTATICO"));
}

TEST_F(Recebimento, CartaoAprovadoSemRegistroFicaNoLogENoAlerta)
{
    {
        // posting fails once: the user retries and it is posted
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaAlgumasVezes>("os.receber.antes_do_commit", 1));
        janelas.escolhas = {0}; // financing 1: at once
        auto r = Abrir();
        dialogos->respostas = {0}; // "Tentar de novo"
        EXPECT_TRUE(r->ConfirmarAVista(Valores(*r, {{"CREDITO POS", "110"}})));
        // Exactly 110 and not 220: the failed attempt must leave no payment behind.
        EXPECT_EQ(Pago(6), C("110"));
        // The alert stays even though the retry succeeded, so it has to survive the failure of the
        // posting it reports.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE FK_OS = 20 AND TIPO = 'ALERTA'"), 1);
    }
    const QString log = testsupport::TextoDosLogs(pasta.filePath(QStringLiteral("logs")));
    EXPECT_TRUE(log.contains(QStringLiteral("Cartao APROVADO no POS e NAO registrado na OS"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("OS 20 pagamento #77 R$ 110,00"))) << log.toStdString();
    {
        // it keeps failing: the user cancels at the terminal; nothing posted, nothing silent
        dados->Executa("DELETE FROM OS_PAGAMENTO");
        dados->Executa("DELETE FROM OS_EVENTO");
        dados->Commit();
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.receber.antes_do_commit"));
        janelas.escolhas = {0};
        auto r = Abrir();
        dialogos->registros.clear();
        dialogos->respostas = {1}; // "Cancelar no cartão"
        EXPECT_FALSE(r->ConfirmarAVista(Valores(*r, {{"CREDITO POS", "110"}})));
        EXPECT_EQ(Pagamentos(), 0);
        // One cancellation, carrying the id that the terminal returned with the approval.
        EXPECT_EQ(janelas.cancelados, (QVector<qint64>{77}));
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE FK_OS = 20 AND TIPO = 'ALERTA'"), 1);
        // The first dialog must be the question with the two buttons and the last one the notice
        // of cancellation, so at least two are needed before indexing.
        ASSERT_GE(dialogos->registros.size(), 2);
        EXPECT_EQ(dialogos->registros[0].botoes, (QStringList{QStringLiteral("Tentar de novo"), QString::fromUtf8("Cancelar no cartão")}));
        EXPECT_TRUE(dialogos->registros.last().texto.startsWith(QStringLiteral("Pagamento #77 cancelado")));
    }
}

TEST_F(Recebimento, CreditoDoClienteEParcelas)
{
    auto r = Abrir();
    // more credit than the customer has
    EXPECT_FALSE(r->ConfirmarAVista(Valores(*r, {{"CREDITO LOJA", "10"}})));
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith(QString::fromUtf8("Saldo de crédito insuficiente.")));
    // the default customer cannot use credit
    Ordem(22, "A", "50", 1);
    auto c = Abrir(22);
    EXPECT_FALSE(c->ConfirmarAVista(Valores(*c, {{"CREDITO LOJA", "10"}})));
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith(QString::fromUtf8("Crédito de cliente exige")));
    // Counts the whole table, so it covers both orders.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_PAGAMENTO"), 0);

    // "A prazo": "abc" instalments send 1
    EXPECT_TRUE(r->ConfirmarAPrazo(QStringLiteral("abc"), QDate(2026, 4, 10), QStringLiteral("x")));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CRECEBER WHERE FK_OS = 20"), 1);
    EXPECT_EQ(Dinheiro("SELECT VALOR FROM CRECEBER WHERE FK_OS = 20"), C("110"));
    EXPECT_TRUE(r->Fez());
}

} // namespace
