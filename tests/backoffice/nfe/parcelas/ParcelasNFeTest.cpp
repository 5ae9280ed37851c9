// The "Pagamento" tab's steps on an open NF-e of 100.00: instalments, receivables from the rows as
// they stand, the checks before anything is deleted, and the boletos made once each.
#include "backoffice/nfe/BoletosNFe.h"
#include "backoffice/nfe/EdicaoNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <optional>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Reads money from decimal text, so no expected amount passes through a binary floating-point
// literal.
Currency c(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

// Throws at the one point whose name it was given and lets the others pass. Since ponto is a
// QByteArray, the comparison is of the text and not of the pointers.
struct FalhaEm : TPontosDeFalha
{
    explicit FalhaEm(const char* p) : ponto(p) {}
    QByteArray ponto;
    void Em(const char* p) override
    {
        if (ponto == p) throw EFiscException(QStringLiteral("falha injetada"));
    }
};

// The fixed "today" behind every expected due date. Instalments fall 30 days apart: 10 March gives
// 9 April, 9 May and 8 June.
const QDate kHoje(2026, 3, 10);

// Builds a small shop by hand and an open note with one item, ready for instalments. The exact
// dates, user and customer matter, because the expected strings contain them.
class ParcelasNFe : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    // Works on *dados and *estoque, so it has to be destroyed before either of them.
    std::unique_ptr<TEdicaoNFe> nfe;
    // A plain view of the service whose ownership goes to ServicoDialogo::Instalar; it must not be
    // deleted here.
    ServicoDialogoRoteiro* dialogos = nullptr;
    // Keeps the service that Instalar replaced, so that TearDown can put it back.
    std::unique_ptr<ServicoDialogo> dialogoAntes;

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(kHoje, QTime(9, 0))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT, NFE_SERIE, N_INICIAL_NFE, USAR_NUMERO_INICIAL, "
             "PUXA_CFOP_PRODUTO) VALUES (1, 'LOJA', 'LOJA UM', 'SP', 3, '1', 0, 'N', 'S')");
        // UPDATE OR INSERT with MATCHING works whether or not the database already has the row,
        // where a plain INSERT could hit a duplicate key.
        exec("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, FORMAEMISSAO, GERA_FI_ES) VALUES (1, 0, 'N') "
             "MATCHING (EMPRESA)");
        exec("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (5102, 'S', 'VENDA') MATCHING (CODIGO)");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, UF, CLI, ATIVO, EMPRESA) VALUES "
             "(10, 'JOAO DA SILVA', '987.654.321-00', 'SP', 'S', 'S', 1)");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, PR_VENDA, ATIVO, EMPRESA, UNIDADE, QTD_ATUAL, NCM, CSTICMS, "
             "ALIQ_ICM, CFOP) VALUES (100, 'AGUA MINERAL', 10, 'S', 1, 'UN', 50, '22011000', '000', 0, '5102')");
        dados->Commit();
        dados->idEmpresa = 1;
        // Comes back as "u4" in the lines of contas().
        dados->idUsuario = 4;
        dados->AbreEmpresa();
        // The raw pointer is kept first, because the unique_ptr made on the next line gives the
        // object away.
        dialogos = new ServicoDialogoRoteiro;
        dialogoAntes = ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(dialogos));
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        nfe = std::make_unique<TEdicaoNFe>(*dados, *estoque);
        TAberturaNFe a;
        ASSERT_TRUE(nfe->Abrir(a));
        nfe->DefinirMaster("ID_CLIENTE", 10);
        // INDPAG 1 is needed for instalments: with 0, payment in cash, GerarParcelas returns false
        // without a message.
        nfe->DefinirMaster("INDPAG", 1);
        nfe->GravarMaster();
        nfe->InserirItem();
        nfe->DefinirItem("ID_PRODUTO", 100);
        nfe->DefinirItem("QTD", c("10").toVariant());
        // The missing NCM is tolerated: the total asserted below shows that the item was counted
        // all the same.
        try {
            nfe->GravarItem();
        } catch (const ENCMNaoEncontrado&) {
        }
        // 10 units at 10.00. All the expected shares are divisions of this 100.00, so a different
        // total stops the test here.
        ASSERT_EQ(nfe->Master().Moeda("TOTAL"), c("100"));
    }
    void TearDown() override
    {
        // Users go before what they use: first the edition, then the global pointer, then the
        // object behind it.
        nfe.reset();
        DMEstoque = nullptr;
        estoque.reset();
        ServicoDialogo::Instalar(std::move(dialogoAntes));
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // One line per instalment, in the order Parcelas() gives them, such as "001 2026-04-09 33.33".
    // Comparing whole lists catches a wrong count, order, date or value at once.
    QStringList parcelas()
    {
        QStringList r;
        for (const TParcelaNFe& p : nfe->Parcelas())
            r << p.numero + QLatin1Char(' ') + p.vencimento.toString(Qt::ISODate) + QLatin1Char(' ') + p.valor.toString(2);
        return r;
    }
    // One line per receivable of the note, read from the table and not from the edition, so it
    // shows what was really stored. ORDER BY DOC puts "/01" before "/02". A receivable without a
    // sale reads "vnull", which keeps a null apart from a zero.
    QStringList contas()
    {
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT DOC, DTVENCIMENTO, VALOR, VL_RESTANTE, SITUACAO, FK_USUARIO, FK_VENDA, "
                                     "FKCLIENTE FROM CRECEBER WHERE FK_NFE = ? ORDER BY DOC",
                                     {nfe->Codigo()});
        // The first arg() call fills %1 to %5 together; each later call fills the lowest marker
        // left, so the user, sale and customer must stay in this order.
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 u%6 v%7 c%8")
                     .arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                          Currency::fromVariant(q.value(2)).toString(2), Currency::fromVariant(q.value(3)).toString(2),
                          q.value(4).toString().trimmed())
                     .arg(q.value(5).toInt())
                     .arg(q.value(6).isNull() ? QStringLiteral("null") : q.value(6).toString())
                     .arg(q.value(7).toInt());
        return r;
    }
    QString numero() { return nfe->Master().Texto("NUMERO"); }
    // Empty when no dialog was recorded, so it can be streamed into a failing assertion without a
    // check.
    QString ultimaMensagem() const { return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto; }
};

// Each share is the total divided by the count, rounded to cents, and the last takes what is
// missing. For 200.00 in 6, five shares of 33.33 make 166.65 and the last is 33.35.
TEST(DivisaoParcelas, CentavosABNTERestoNaUltima)
{
    struct Caso
    {
        const char* total;
        int n;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"100.00", 3, {"33.33", "33.33", "33.34"}},
        {"100.00", 1, {"100.00"}},
        {"0.05", 2, {"0.02", "0.03"}},   // 0.025 -> 0.02 (half to even), the rest on the last
        {"10.00", 4, {"2.50", "2.50", "2.50", "2.50"}},
        {"200.00", 6, {"33.33", "33.33", "33.33", "33.33", "33.33", "33.35"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.total);
        QStringList r;
        Currency soma;
        for (const Currency& v : TEdicaoNFe::DividirParcelas(c(k.total), k.n)) {
            r << v.toString(2);
            soma += v;
        }
        EXPECT_EQ(r, k.esperado);
        // The shares must add up to the exact total, whatever the rounding did.
        EXPECT_EQ(soma, c(k.total));
    }
}

// Follows one note through generation, an edit by hand, a second generation and a refusal. The
// steps build on each other, so their order counts.
TEST_F(ParcelasNFe, TresParcelasComContasAReceberDasLinhas)
{
    ASSERT_TRUE(nfe->GerarParcelas("3", true)) << ultimaMensagem().toStdString();
    EXPECT_EQ(parcelas(), QStringList({"001 2026-04-09 33.33", "002 2026-05-09 33.33", "003 2026-06-08 33.34"}));
    const QString n = numero();
    // The document is the note's number, a slash and the instalment in two digits. The open value
    // starts equal to the full value, with status 'A'.
    EXPECT_EQ(contas(), QStringList({n + "/01 2026-04-09 33.33 33.33 A u4 vnull c10",
                                     n + "/02 2026-05-09 33.33 33.33 A u4 vnull c10",
                                     n + "/03 2026-06-08 33.34 33.34 A u4 vnull c10"}));

    // A due date edited by hand reaches its receivable.
    const TParcelaNFe segunda = nfe->Parcelas().at(1);
    // The old value is passed back unchanged, so only the date differs in the receivable.
    nfe->AlterarParcela(segunda.codigo, QDate(2026, 5, 20), segunda.valor);
    EXPECT_EQ(contas().at(1), n + "/02 2026-05-20 33.33 33.33 A u4 vnull c10");

    // Running again replaces the first set.
    ASSERT_TRUE(nfe->GerarParcelas("2", true));
    EXPECT_EQ(parcelas(), QStringList({"001 2026-04-09 50.00", "002 2026-05-09 50.00"}));
    // Two and not five: the three receivables of the first run went away with their instalments.
    EXPECT_EQ(contas().size(), 2);

    // A received instalment blocks the generation; nothing is deleted.
    exec("UPDATE CRECEBER SET SITUACAO = 'Q' WHERE DOC = ?", {n + "/02"});
    dados->Commit();
    // One receivable out of status 'A' is enough to refuse the whole run, even though the other is
    // still untouched.
    EXPECT_FALSE(nfe->GerarParcelas("4", true));
    EXPECT_EQ(ultimaMensagem(), u("Existem parcelas com situação alterada!"));
    EXPECT_EQ(parcelas().size(), 2);
    EXPECT_EQ(contas().size(), 2);
}

// Each refused call must leave the instalments and receivables of the first generation exactly as
// they were.
TEST_F(ParcelasNFe, NadaSeApagaAntesDasVerificacoes)
{
    ASSERT_TRUE(nfe->GerarParcelas("2", true));
    const QStringList antes = parcelas(), contasAntes = contas();
    struct Caso
    {
        const char* nome;
        const char* quantidade;
        std::function<void()> preparar;
        const char* linha; // the failure listed, empty when nothing is told
    };
    // The cases share one note and their changes add up. Cash payment comes first and the next
    // case sets INDPAG back to 1; the missing customer comes last because nothing restores it. A
    // new case has to leave the note fit for those after it.
    const Caso casos[] = {
        {"a vista", "3", [&] {
             nfe->DefinirMaster("INDPAG", 0);
             nfe->GravarMaster();
         },
         ""},
        {"quantidade nao numerica", "tres", [&] {
             nfe->DefinirMaster("INDPAG", 1);
             nfe->GravarMaster();
         },
         "• Quantidade de parcelas deve ser um número de 1 a 120"},
        {"zero parcelas", "0", [] {}, "• Quantidade de parcelas deve ser um número de 1 a 120"},
        {"sem cliente", "3", [&] {
             nfe->DefinirMaster("ID_CLIENTE", QVariant());
             nfe->GravarMaster();
         },
         "• Cliente não informado"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        k.preparar();
        // Cleared after preparar(), so only messages from GerarParcelas itself are looked at.
        dialogos->registros.clear();
        EXPECT_FALSE(nfe->GerarParcelas(k.quantidade, true));
        // Looks at the first character: an empty text means the call must be refused without any
        // dialog.
        if (*k.linha)
            EXPECT_EQ(ultimaMensagem(), u("Por favor, corrija os seguintes erros:\r\n\r\n") + u(k.linha));
        else
            EXPECT_TRUE(dialogos->registros.isEmpty());
        EXPECT_EQ(parcelas(), antes);
        EXPECT_EQ(contas(), contasAntes);
    }
}

TEST_F(ParcelasNFe, FalhaNasContasDesfazTudo)
{
    ASSERT_TRUE(nfe->GerarParcelas("2", true));
    const QStringList antes = parcelas(), contasAntes = contas();
    // Stays installed until the end of the test. The point is reached only when receivables are
    // generated, which is why the first GerarParcelas runs before it.
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>("nfe.contas_receber.gerar"));
    // The injected exception has to reach the caller and not be turned into a false result.
    EXPECT_THROW(nfe->GerarParcelas("3", true), EFiscException);
    // Still the two old instalments, not three new ones: instalments and receivables change
    // together or not at all.
    EXPECT_EQ(parcelas(), antes);
    EXPECT_EQ(contas(), contasAntes);
}

// GerarContasReceber takes dates and values from the stored instalments and does not divide the
// total again.
TEST_F(ParcelasNFe, ContasDasParcelasComoEstao)
{
    ASSERT_TRUE(nfe->GerarParcelas("2", false));
    EXPECT_TRUE(contas().isEmpty());
    const TParcelaNFe primeira = nfe->Parcelas().at(0);
    // A date in the past is refused before anything changes.
    nfe->AlterarParcela(primeira.codigo, QDate(2026, 3, 1), primeira.valor);
    EXPECT_FALSE(nfe->GerarContasReceber());
    EXPECT_EQ(ultimaMensagem(), u("Por favor, corrija os seguintes erros:\r\n\r\n• Data de vencimento não pode ser "
                                  "retroativa"));
    EXPECT_TRUE(contas().isEmpty());
    // 40.00 and 50.00 add up to 90.00, not to the note's 100.00, and the receivables are still
    // made with the edited value.
    nfe->AlterarParcela(primeira.codigo, QDate(2026, 3, 25), c("40"));
    ASSERT_TRUE(nfe->GerarContasReceber());
    const QString n = numero();
    EXPECT_EQ(contas(), QStringList({n + "/01 2026-03-25 40.00 40.00 A u4 vnull c10",
                                     n + "/02 2026-05-09 50.00 50.00 A u4 vnull c10"}));
}

// Boletos through a recording stand-in of the boleto module.
struct BoletosGravados
{
    QStringList emitidos; // "receivable instalment"
    int impressos = 0;
    // Instalment codes for which Emitir has to fail.
    QList<int> falharFaturas;
};

// Writes to a record it only borrows, so the record must outlive it.
class BoletosDeTeste : public TBoletosNFe
{
public:
    explicit BoletosDeTeste(BoletosGravados& g) : m_g(g) {}
    // An empty path stands for a failed boleto. The attempt is recorded before the failure is
    // decided, so emitidos lists tries and not just successes.
    QString Emitir(int receber, int fatura) override
    {
        m_g.emitidos << QStringLiteral("%1 %2").arg(receber).arg(fatura);
        if (m_g.falharFaturas.contains(fatura)) return {};
        return QStringLiteral("/boletos/%1.pdf").arg(fatura);
    }
    bool Imprimir(int) override
    {
        ++m_g.impressos;
        return true;
    }

private:
    BoletosGravados& m_g;
};

// Each Criar returns a new module on the same record, so the counts carry on however many modules
// the code under test asks for.
struct FabricaDeTeste : TFabricaBoletosNFe
{
    explicit FabricaDeTeste(BoletosGravados& g) : m_g(g) {}
    std::unique_ptr<TBoletosNFe> Criar(TDados&) override { return std::make_unique<BoletosDeTeste>(m_g); }
    BoletosGravados& m_g;
};

// Each instalment's boleto is its receivable's, made once; without receivables there is none.
TEST_F(ParcelasNFe, CadaBoletoUmaVez)
{
    // Declared before the replacement, so it is destroyed after the factory that refers to it.
    BoletosGravados g;
    TServico<TFabricaBoletosNFe>::Troca troca(std::make_unique<FabricaDeTeste>(g));
    ASSERT_TRUE(nfe->GerarParcelas("3", false));
    // Instalments alone are not enough: without receivables no module call is made and the user is
    // told why.
    EXPECT_EQ(nfe->GerarBoletos(), 0);
    EXPECT_TRUE(g.emitidos.isEmpty());
    EXPECT_TRUE(ultimaMensagem().startsWith("Gere as contas a receber da NF-e")) << ultimaMensagem().toStdString();

    ASSERT_TRUE(nfe->GerarParcelas("3", true));
    const QVector<TParcelaNFe> p = nfe->Parcelas();
    // Receivable codes in document order, which is also the instalments' order, so receber[1]
    // belongs to p[1].
    QList<int> receber;
    QSqlQuery q = dados->Executa("SELECT CODIGO FROM CRECEBER WHERE FK_NFE = ? ORDER BY DOC", {nfe->Codigo()});
    while (q.next()) receber << q.value(0).toInt();
    ASSERT_EQ(receber.size(), 3);
    g.falharFaturas << p[1].codigo;
    // Three instalments less the one set to fail. One failure does not stop those after it.
    EXPECT_EQ(nfe->GerarBoletos(), 2);
    // The failed one is retried by the next run; the others are not made again.
    g.falharFaturas.clear();
    // Emptied so that the list below holds the retry and nothing else.
    g.emitidos.clear();
    EXPECT_EQ(nfe->GerarBoletos(), 1);
    EXPECT_EQ(g.emitidos, QStringList({QStringLiteral("%1 %2").arg(receber[1]).arg(p[1].codigo)}));
    EXPECT_EQ(nfe->GerarBoletos(), 0);
    for (const TParcelaNFe& x : nfe->Parcelas()) EXPECT_TRUE(x.TemBoleto()) << x.numero.toStdString();
    EXPECT_EQ(nfe->Parcelas()[2].pdfBoleto, QStringLiteral("/boletos/%1.pdf").arg(p[2].codigo));

    // A single request for an instalment that already has its boleto is refused, while printing it
    // still works.
    EXPECT_FALSE(nfe->GerarBoleto(p[0].codigo));
    EXPECT_TRUE(nfe->ImprimirBoleto(p[0].codigo));
    EXPECT_EQ(g.impressos, 1);
}

// The boleto module itself (Sicoob, CNAB files): a real PDF per instalment, the receivables made
// boletos with their numbers, one register row each naming the instalment.
TEST_F(ParcelasNFe, BoletoPeloModulo)
{
    // The two folders named in the CBR_CONFIG row must exist before the module is used; they lie
    // under the test's own folder.
    QDir().mkpath(pasta.filePath("rem"));
    QDir().mkpath(pasta.filePath("ret"));
    exec("INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, CNAB, AGENCIA, CONTA, CONTADIG, CODCEDENTE, "
         "CARTEIRA, MODALIDADE, DIRENVIA, DIRRECEBE, FORMA_REGISTRO) VALUES (1, 'cobBancoSicoob', 756, 'CNAB 240', "
         "4327, '123456', '7', '1234567', '1', '01', ?, ?, 'C')",
         {pasta.filePath("rem"), pasta.filePath("ret")});
    dados->Commit();
    ASSERT_TRUE(nfe->GerarParcelas("2", true));
    // No factory is replaced in this test, so the boletos come from the module that is installed
    // by default.
    EXPECT_EQ(nfe->GerarBoletos(), 2) << ultimaMensagem().toStdString();
    for (const TParcelaNFe& p : nfe->Parcelas()) {
        EXPECT_TRUE(QFile::exists(p.pdfBoleto)) << p.pdfBoleto.toStdString();
    }
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CRECEBER WHERE FK_NFE = ? AND TIPO = 'B' AND NBOLETO > 0",
                           {nfe->Codigo()})
                  .toInt(),
              2);
    // The subquery ties each register row to an instalment of this note, and the receivable must
    // be filled in as well.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM BOLETO_GERENCIADOR WHERE FK_CRECEBER IS NOT NULL AND FK_NFE_FATURA IN "
                           "(SELECT CODIGO FROM NFE_FATURA WHERE FKNFE = ?)",
                           {nfe->Codigo()})
                  .toInt(),
              2);
}

} // namespace
