// The month's EFD ICMS/IPI file: the seeded March 2025 through the whole run and the outside
// checker, the run's questions and stops (MEI, regeneration, no accountant, unknown layout,
// pre-validation, failures), and blocks 0, C, E, 1 and H over staged rows laid by hand.
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/dados/SpedApuracao.h"
#include "backoffice/fiscalfiles/sped/icms/GeracaoSpedFiscal.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "tests/backoffice/fiscalfiles/sped/icms/MesSpedFiscal.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ServidorTeste.h"
#include "tests/support/efdcheck/EfdCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <optional>

using testsupport::BancoTeste;
using namespace spedfiscal;

namespace {

// Reads an amount written with a decimal point. The result of parse is dereferenced unchecked, so
// the text must be a valid number, as the literals of these tests are.
Currency v(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// "1234,56" as written in the file.
Currency n(const QString& campo)
{
    // An empty field counts as zero, so sums over a register can include its blank fields. The
    // comma becomes a point and nothing else is changed: the file writes no thousands separator.
    return campo.isEmpty() ? Currency() : *Currency::parse(QString(campo).replace(QLatin1Char(','), QLatin1Char('.')));
}

// The registers of a kind in a file, each as its fields (REG first).
QList<QStringList> Registros(const QByteArray& arquivo, const QString& reg)
{
    QList<QStringList> r;
    for (const QByteArray& l : arquivo.split('\n')) {
        QString s = QString::fromLatin1(l).trimmed();
        // The bar on both sides makes the match exact: a search for "E11" does not pick up E110 or
        // E111.
        if (!s.startsWith(QLatin1Char('|') + reg + QLatin1Char('|'))) continue;
        QStringList f = s.split(QLatin1Char('|'));
        // A line opens and closes with a bar, so "|E116|000|" splits into an empty text, E116, 000
        // and an empty text. Dropping both ends puts REG at index 0, and field N of the layout at
        // index N - 1.
        f.removeFirst();
        f.removeLast();
        r << f;
    }
    return r;
}

// The lines of a file, CR LF removed.
QStringList Linhas(const QByteArray& arquivo)
{
    QStringList r;
    // Blank lines are left out so that the entry after a register is the next register; tests look
    // for child registers at i + 1.
    for (const QByteArray& l : arquivo.split('\n'))
        if (!l.trimmed().isEmpty()) r << QString::fromLatin1(l).trimmed();
    return r;
}

// Stands in for the window: it records the progress calls and the text of the findings, and
// answers the findings with gerarMesmoAssim, where false cancels the run.
class TelaFake : public ISpedFiscalTela
{
public:
    void IniciarProgresso(int t) override
    {
        total = t;
        ++inicios;
        aberto = true;
    }
    void RegistrarPasso(const QString& texto, int passo, int t, const QString&) override
    {
        passos << texto;
        // A step is accepted only between IniciarProgresso and FinalizarProgresso, and may not go
        // past the announced total. Tests that call the blocks directly must therefore open the
        // progress first if steps are to be reported.
        EXPECT_TRUE(aberto);
        EXPECT_LE(passo, t);
    }
    void FinalizarProgresso() override
    {
        ++fins;
        aberto = false;
    }
    bool MostrarPendencias(int quantidade, const QString& t) override
    {
        pendencias = quantidade;
        texto = t;
        return gerarMesmoAssim;
    }
    // The -1 in total and pendencias means the call never came, which differs from a call with 0.
    int total = -1, inicios = 0, fins = 0, pendencias = -1;
    bool aberto = false, gerarMesmoAssim = true;
    QStringList passos;
    QString texto;
};

// Gives back the findings the test chose or throws, so the run's reaction can be tested without
// data that really has those problems.
class ValidadorFake : public ISpedPreValidacao
{
public:
    TInconsistencias achados;
    bool falhar = false;
    TInconsistencias Validar() override
    {
        // This message must reach the user: the question asked after a failed validation quotes
        // it.
        if (falhar) throw EFiscException(QStringLiteral("coluna X desconhecida"));
        return achados;
    }
};

// Arguments: database, folder of the file, kill point. Regenerates March 2025 as a substitute
// file (the regeneration question answered Yes) and is killed at the point.
const bool g_filhoSalvar = testsupport::RegistrarFilho(QStringLiteral("sped-fiscal-salvar"), [](const QStringList& a) {
    // The child installs its own clock, dialogs and failure points because it shares no memory
    // with the test that starts it. Nothing is put back, since the process ends here.
    TServico<TAmbiente>::Instalar(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 4, 3), QTime(10, 0))));
    auto dialogos = std::make_unique<ServicoDialogoRoteiro>();
    dialogos->respostas = {1};
    ServicoDialogo::Instalar(std::move(dialogos));
    TServico<TPontosDeFalha>::Instalar(std::make_unique<testsupport::MorrerEm>(a.value(2).toStdString()));
    TDados d(nullptr, testsupport::binDir());
    QString erro;
    if (!d.Conectar(testsupport::ConfigDoTeste(a.value(0)), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        // The exit codes 2 (no connection) and 3 (the point was never reached) are normal exits.
        // The parent expects a crash, so either one fails its test and shows the text printed
        // here.
        return 2;
    }
    d.idUsuario = 1;
    TDadosSped sped(d);
    sped.ArquivoDiagnostico.clear();
    TGeracaoSpedFiscal g(d, sped);
    g.PastaSped = a.value(1);
    g.Opcoes.Empresa = kEmpresa;
    g.Opcoes.Contador = 1;
    g.Opcoes.DtIni = kIni;
    g.Opcoes.DtFim = kFim;
    g.Opcoes.Substituto = true;
    // A validator without findings asks nothing, so the single scripted answer is left for the
    // regeneration question.
    g.CriarPreValidacao = [](TDados&, int, int) { return std::unique_ptr<ISpedPreValidacao>(new ValidadorFake); };
    g.cxGerarClick();
    // Reached only if the run passed the kill point alive or stopped before it; the error lines
    // say which.
    std::fprintf(stderr, "terminou sem morrer: %s\n", qPrintable(g.memoError().join(QLatin1Char(' '))));
    return 3;
});

// Holds a ready generator for March 2025, company kEmpresa and accountant 1, with a fake screen
// and a fake validator. A test usually seeds the month, changes options or the fields below, calls
// cxGerarClick and then looks at the file, the tables, the dialogs and the fake screen.
class SpedFiscal : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // The seconds are there for the diagnostic log, whose lines are expected to start with
        // 09:30:15.
        Relogio(QDateTime(QDate(2025, 4, 2), QTime(9, 30, 15)));
        dados->idUsuario = 1;
        SemeiaEmpresa(*dados);
        sped = std::make_unique<TDadosSped>(*dados);
        sped->ArquivoDiagnostico = pasta.filePath(QStringLiteral("Sped/sped_diag.log"));
        geracao = std::make_unique<TGeracaoSpedFiscal>(*dados, *sped, &tela);
        geracao->PastaSped = pasta.filePath(QStringLiteral("Sped"));
        geracao->Opcoes.Empresa = kEmpresa;
        geracao->Opcoes.Contador = 1;
        geracao->Opcoes.DtIni = kIni;
        geracao->Opcoes.DtFim = kFim;
        // The factory the generator came with is kept, so that one test can put the real validator
        // back.
        validadorReal = geracao->CriarPreValidacao;
        // The factory reads achados and validadorFalha when the run calls it, not when it is
        // installed, so a test can change them up to the click. It captures this, which is valid
        // because the generator is dropped in TearDown.
        geracao->CriarPreValidacao = [this](TDados&, int, int) -> std::unique_ptr<ISpedPreValidacao> {
            auto v = std::make_unique<ValidadorFake>();
            v->achados = achados;
            v->falhar = validadorFalha;
            ++validacoes;
            return v;
        };
    }
    void TearDown() override
    {
        // The generator works on sped and sped on dados, so they are dropped in the reverse order
        // of their creation.
        geracao.reset();
        sped.reset();
        troca.reset();
        BancoTeste::TearDown();
    }
    void Relogio(const QDateTime& agora)
    {
        // The earlier exchange is released before the next one is made, so the two never overlap.
        // The computer name stays PC-FISCAL whatever the time, so a run of another computer has to
        // be set up without this method.
        troca.reset();
        troca.emplace(std::make_unique<TAmbienteFixo>(agora, QStringLiteral("PC-FISCAL")));
    }
    // The name is that of March 2025; a run for another period writes elsewhere and this path
    // stays missing.
    QString Caminho() const { return pasta.filePath(QStringLiteral("Sped/") + kCnpj + QStringLiteral("_SPF_32025.txt")); }
    QByteArray Arquivo() const
    {
        QFile f(Caminho());
        // A missing file reads as empty. Comparing two such results would succeed without any
        // file, so tests first assert that the run generated one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs the outside checker over the whole file and prints its report on failure, which names
    // the registers at fault.
    void SemAchados(const QByteArray& a)
    {
        const auto achados = efdcheck::Verificar(a, efdcheck::TLeiaute::IcmsIpi);
        EXPECT_TRUE(achados.empty()) << efdcheck::Relatorio(achados).toStdString();
    }
    int Contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // The message boxes shown by the run, by text.
    QStringList Mensagens() const
    {
        // In the order they were shown, questions included.
        QStringList r;
        for (const auto& m : dialogos->registros) r << m.texto;
        return r;
    }

    std::optional<TServico<TAmbiente>::Troca> troca;
    std::unique_ptr<TDadosSped> sped;
    std::unique_ptr<TGeracaoSpedFiscal> geracao;
    TelaFake tela;
    // Copied into each fake validator as it is made.
    TInconsistencias achados;
    bool validadorFalha = false;
    std::function<std::unique_ptr<ISpedPreValidacao>(TDados&, int, int)> validadorReal;
    // Counts the validators made, so 0 proves that a run stopped before the pre-validation or
    // skipped it.
    int validacoes = 0;
};

} // namespace

// The version follows the first day of the period and may change within a year: 30 June 2012 gives
// 005 and the next day 006. Dates outside the known range, as in 2007 or 2027, give an empty code,
// which the run takes as a reason to stop.
TEST(SpedFiscalVersao, PelaDataInicial)
{
    struct Caso
    {
        QDate ini;
        const char* versao;
    } casos[] = {
        {QDate(2008, 1, 1), "001"},  {QDate(2011, 12, 1), "004"}, {QDate(2012, 6, 30), "005"}, {QDate(2012, 7, 1), "006"},
        {QDate(2013, 1, 1), "007"},  {QDate(2024, 5, 1), "018"},  {QDate(2025, 3, 1), "019"},  {QDate(2026, 3, 1), "020"},
        {QDate(2027, 1, 1), ""},     {QDate(2007, 12, 1), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ini.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TGeracaoSpedFiscal::CodigoVersao(c.ini), QString::fromLatin1(c.versao));
    }
}

// Anything but digits is dropped from the CNPJ, whatever the punctuation or leading blank, and the
// month is written without a zero.
TEST(SpedFiscalNome, ArquivoEInventarioPadrao)
{
    EXPECT_EQ(TGeracaoSpedFiscal::NomeArquivo(QStringLiteral("11.222.333/0001-81"), QDate(2025, 3, 17)),
              QStringLiteral("11222333000181_SPF_32025.txt"));
    EXPECT_EQ(TGeracaoSpedFiscal::NomeArquivo(QStringLiteral(" (11) 222,333/0001-81"), QDate(2025, 12, 1)),
              QStringLiteral("11222333000181_SPF_122025.txt"));
    // A period in February presets the inventory of the previous 31 December; March shows the
    // other case, where it is the last day of the period.
    EXPECT_EQ(TGeracaoSpedFiscal::DataInventarioPadrao(QDate(2025, 2, 1), QDate(2025, 2, 28)), QDate(2024, 12, 31));
    EXPECT_EQ(TGeracaoSpedFiscal::DataInventarioPadrao(QDate(2025, 3, 1), QDate(2025, 3, 31)), QDate(2025, 3, 31));
}

// The balance is retention minus other credits minus the credit brought forward: 100 - 30 - 50
// leaves 20 to pay, and 60 - 30 - 50 leaves 20 to carry. With proprio false the credit brought
// forward is ignored, so 100 - 30 gives 70.
TEST(SpedFiscalE210, SaldosDoEstado)
{
    struct Caso
    {
        const char *r, *o, *a;
        bool proprio;
        const char *devedor, *transportar;
        bool movimento;
    } casos[] = {
        {"100", "30", "50", true, "20", "0", true},  {"60", "30", "50", true, "0", "20", true},
        {"100", "30", "50", false, "70", "0", true}, {"0", "0", "0", true, "0", "0", false},
        {"0", "12", "0", false, "0", "12", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.r << "/" << c.o << "/" << c.a << " proprio " << c.proprio);
        TE210Totais t;
        t.VlRetencaoST = v(c.r);
        t.VlOutCredST = v(c.o);
        t.SaldoCredorAnt = v(c.a);
        const TE210Valores e = TGeracaoSpedFiscal::CalcularE210(t, c.proprio);
        EXPECT_EQ(e.SldDevAnt, v(c.devedor));
        EXPECT_EQ(e.IcmsRecol, v(c.devedor));
        EXPECT_EQ(e.CredTransportar, v(c.transportar));
        // When the earlier credit is not used in the balance it is not reported either; otherwise
        // the register would not add up.
        EXPECT_EQ(e.SldCredAnt, c.proprio ? v(c.a) : Currency());
        // A credit alone, as in the last case, still counts as movement; three zeros do not.
        EXPECT_EQ(e.Movimento, c.movimento);
    }
}

// The main path from the click to the file. The outside checker judges the layout; the checks
// after it compare amounts with the seeded month, which a well-formed file could still have wrong.
TEST_F(SpedFiscal, MarcoSemeadoPassaNoVerificadorComOsValoresDoMes)
{
    SemeiaMarco2025(*dados);
    geracao->Opcoes.Inventario = true;
    // The inventory date lies outside the period of March, so H005 can show that the option is
    // used and not the period's end.
    geracao->Opcoes.DtInventario = QDate(2025, 2, 28);
    geracao->cxGerarClick();
    // Asserted before the file is read, so that a failed run shows its own error and not a series
    // of missing registers.
    ASSERT_TRUE(geracao->memoError().isEmpty()) << geracao->memoError().join('\n').toStdString();
    ASSERT_TRUE(geracao->Gerado());
    EXPECT_EQ(geracao->ArquivoGerado(), QFileInfo(Caminho()).absoluteFilePath());
    const QByteArray a = Arquivo();
    SemAchados(a);
    EXPECT_EQ(Mensagens(), QStringList{QStringLiteral("Sped Fiscal Gerado com sucesso")});
    // 21 + inventory + card sales; the run ends with the success step.
    EXPECT_EQ(tela.total, 24);
    EXPECT_EQ(tela.inicios, 1);
    EXPECT_EQ(tela.fins, 1);
    EXPECT_EQ(tela.passos.last(), QStringLiteral("SPED Fiscal finalizado com sucesso!"));
    EXPECT_EQ(validacoes, 1);

    const QStringList r0000 = Registros(a, "0000").value(0);
    // The size includes REG, so the 14 other fields are in place before they are read by index.
    ASSERT_EQ(r0000.size(), 15);
    EXPECT_EQ(r0000[1], "019");
    // "0" marks an original file; the regeneration test expects "1" for a substitute.
    EXPECT_EQ(r0000[2], "0");
    EXPECT_EQ(r0000[3], "01032025");
    EXPECT_EQ(r0000[4], "31032025");
    EXPECT_EQ(r0000[5], "LOJA MODELO COMÉRCIO LTDA");
    EXPECT_EQ(r0000[6], kCnpj);
    EXPECT_EQ(r0000[9], "110042490114");
    EXPECT_EQ(r0000[14], "1");
    // Names without accents in 0150 and 0200; box sales of product 102 give its 0220.
    bool achou = false;
    // The loop passes in silence if participant 110 is missing, so achou is checked after it.
    for (const QStringList& p : Registros(a, "0150"))
        if (p[1] == "110") {
            achou = true;
            EXPECT_EQ(p[2], "FORNECEDOR SAO PAULO LTDA");
            EXPECT_EQ(p[3], "1058");
        }
    EXPECT_TRUE(achou);
    const QStringList linhas = Linhas(a);
    const int i102 = int(linhas.indexOf(QRegularExpression(QStringLiteral("^\\|0200\\|102\\|.*"))));
    // Looking up a regular expression in a string list takes only whole matches, which is why the
    // pattern ends in ".*".
    ASSERT_GE(i102, 0) << linhas.filter("|0200|").join('\n').toStdString();
    EXPECT_TRUE(linhas[i102].startsWith("|0200|102|AGUA MINERAL 500ML|7891234500021||UN|00|22030000|")) << linhas[i102].toStdString();
    // A 0220 belongs to the 0200 before it by position alone, so it has to be the very next line.
    EXPECT_EQ(linhas[i102 + 1], "|0220|CX|1,000000||");
    for (const QStringList& p : Registros(a, "0200"))
        if (p[1] == "101") EXPECT_EQ(p[3], QString()); // "SEM GTIN"

    // E110 and its identities; E116 of the balance due.
    const QStringList e110 = Registros(a, "E110").value(0);
    ASSERT_EQ(e110.size(), 15);
    // Debits of 1414,56 less credits of 180,00 give the 1234,56 found in the balance and in the
    // amount to pay.
    EXPECT_EQ(e110[1], "1414,56");
    EXPECT_EQ(e110[5], "180,00");
    EXPECT_EQ(e110[10], "1234,56");
    EXPECT_EQ(e110[12], "1234,56");
    EXPECT_EQ(e110[13], "0,00");
    // Indexes 1 to 4 are the debits and 5 to 9 the credits. The difference goes either to the
    // balance due or to the credit to carry, and the other one is zero; index 11 is taken off the
    // balance before payment.
    const Currency debitos = n(e110[1]) + n(e110[2]) + n(e110[3]) + n(e110[4]);
    const Currency creditos = n(e110[5]) + n(e110[6]) + n(e110[7]) + n(e110[8]) + n(e110[9]);
    EXPECT_EQ(n(e110[10]), debitos > creditos ? debitos - creditos : Currency());
    EXPECT_EQ(n(e110[12]), n(e110[10]) - n(e110[11]));
    EXPECT_EQ(n(e110[13]), creditos > debitos ? creditos - debitos : Currency());
    // The tax of March falls due on the last day of April, while the reference month stays 032025.
    EXPECT_EQ(Registros(a, "E116"),
              (QList<QStringList>{{"E116", "000", "1234,56", "30042025", "046-2", "", "", "", "Apuração mensal - saldo devedor de ICMS",
                                   "032025"}}));

    // ST: São Paulo retained 100 and took 30 on entry; Rio's 12 is a credit to carry.
    const QList<QStringList> e200 = Registros(a, "E200");
    const QList<QStringList> e210 = Registros(a, "E210");
    ASSERT_EQ(e200.size(), 2);
    ASSERT_EQ(e210.size(), 2);
    EXPECT_EQ(e200[0][1], "SP");
    EXPECT_EQ(e200[1][1], "RJ");
    for (int i = 0; i < 2; ++i) {
        // With R the retention, O the other credits and A the credit brought forward, São Paulo
        // has 100 - 30 = 70 to pay. Rio has no retention, so its 12 goes whole to the credit to
        // carry.
        const QStringList& e = e210[i];
        const Currency R = n(e[7]), O = n(e[5]), A = n(e[2]);
        const Currency saldo = R - O - A;
        EXPECT_EQ(n(e[10]), saldo > Currency() ? saldo : Currency());
        EXPECT_EQ(n(e[12]), n(e[10]));
        EXPECT_EQ(n(e[13]), R < O + A ? O + A - R : Currency());
    }
    EXPECT_EQ(e210[0][7], "100,00");
    EXPECT_EQ(e210[0][5], "30,00");
    EXPECT_EQ(e210[0][12], "70,00");
    EXPECT_EQ(e210[1][5], "12,00");
    EXPECT_EQ(e210[1][13], "12,00");
    EXPECT_TRUE(Registros(a, "E500").isEmpty()); // commerce

    // C190 of each entry equals the sum of its C170 per CST, CFOP and rate.
    QString oper;
    // Sums of operation value and ICMS for the document being read, keyed by CST, CFOP and rate.
    // The rate goes through a number and back with two decimals, so "18" and "18,00" give the same
    // key.
    QHash<QString, std::pair<Currency, Currency>> itens;
    int entradas = 0;
    // Each C190 removes its key from the map, so whatever is left when the document ends is a
    // group of items without a summary. It must be called once more after the loop, or the last
    // document would escape.
    auto fecha = [&] {
        for (auto it = itens.constBegin(); it != itens.constEnd(); ++it)
            ADD_FAILURE() << "C170 sem C190 " << it.key().toStdString();
        itens.clear();
    };
    for (const QString& l : linhas) {
        const QStringList f = l.split('|').mid(1);
        if (f[0] == "C100") {
            fecha();
            oper = f[1];
        } else if (f[0] == "C170") {
            auto& s = itens[f[9] + "/" + f[10] + "/" + n(f[13]).toString(2)];
            s.first += n(f[12]);
            s.second += n(f[14]);
        } else if (f[0] == "C190" && oper == "0") {
            const QString k = f[1] + "/" + f[2] + "/" + n(f[3]).toString(2);
            // Without this check the lookups below would add an empty entry for a missing key and
            // hide a C190 that has no items.
            ASSERT_TRUE(itens.contains(k)) << l.toStdString();
            EXPECT_EQ(n(f[5]), itens[k].first) << l.toStdString();
            EXPECT_EQ(n(f[6]), itens[k].second) << l.toStdString();
            itens.remove(k);
            ++entradas;
        }
    }
    fecha();
    // Keeps the comparison from passing on a file with no entries.
    EXPECT_GE(entradas, 4);
    // The cancelled NFC-e: no participant, no values, no C190.
    const int cancelada = int(linhas.indexOf(QRegularExpression(QStringLiteral("^\\|C100\\|1\\|0\\|\\|65\\|02\\|.*"))));
    ASSERT_GE(cancelada, 0);
    // From index 11 on, C100 holds amounts and the freight indicator; joined together they must
    // give an empty text.
    EXPECT_EQ(Registros(linhas[cancelada].toLatin1() + "\n", "C100")[0].mid(11).join(""), "");
    EXPECT_FALSE(linhas[cancelada + 1].startsWith("|C190|"));

    // Inventory on 28 February; card sales by the acquirer.
    EXPECT_EQ(Registros(a, "H005"), (QList<QStringList>{{"H005", "28022025", "200,00", "01"}}));
    // 20 units at 10 make the 200,00 of the H005 above. There is no H020 because the reason is
    // "01".
    EXPECT_EQ(Registros(a, "H010"), (QList<QStringList>{{"H010", "100", "UN", "20,000", "10,000000", "200,00", "0", "", "", "1", ""}}));
    EXPECT_TRUE(Registros(a, "H020").isEmpty());
    EXPECT_EQ(Registros(a, "1601"), (QList<QStringList>{{"1601", "330", "", "200,00", "0,00", "0,00"}}));
    EXPECT_EQ(Registros(a, "1010").value(0).value(7), "S");

    // The run's row and the credit carried into April.
    QSqlQuery s = dados->Executa(QStringLiteral("SELECT CODIGO, REMESSA, SEMMOVIMENTO, FK_CONTADOR, DTEMISSAO, FK_USUARIO, "
                                                "VL_SLD_CREDOR_TRANSPORTAR FROM SPED WHERE FK_EMPRESA = ?"),
                                 {kEmpresa});
    ASSERT_TRUE(s.next());
    // The row found for the company must be the very run the generator reports.
    EXPECT_EQ(s.value(0).toInt(), geracao->CodSped());
    // Trimmed because a fixed-width text column can come back padded with blanks.
    EXPECT_EQ(s.value(1).toString().trimmed(), "O");
    EXPECT_EQ(s.value(2).toString().trimmed(), "T");
    EXPECT_EQ(s.value(3).toInt(), 1);
    EXPECT_EQ(s.value(4).toDate(), QDate(2025, 4, 2));
    EXPECT_EQ(s.value(5).toInt(), 1);
    // March ends with tax to pay, so nothing is carried forward.
    EXPECT_EQ(Currency::fromVariant(s.value(6)), Currency());
    // One run of the month leaves one row.
    EXPECT_FALSE(s.next());
    // The generation released the staging tables.
    EXPECT_FALSE(sped->GeracaoReivindicada());

    // The diagnostic log: one line per step, with the clock's time.
    QFile log(sped->ArquivoDiagnostico);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString texto = QString::fromUtf8(log.readAll());
    // Each step the screen was given must be in the log too, with the fixed clock's time and two
    // blanks before it.
    for (const QString& p : tela.passos) EXPECT_TRUE(texto.contains(QStringLiteral("09:30:15  ") + p)) << p.toStdString();
}

// The same month is generated three times: first a normal run, then one refused at the question,
// then one accepted. The refused run must leave tables, row and file exactly as the first left
// them.
TEST_F(SpedFiscal, RegerarPerguntaAntesDeLimparENaoMexeEmNada)
{
    SemeiaMarco2025(*dados);
    geracao->cxGerarClick();
    ASSERT_TRUE(geracao->Gerado());
    const QByteArray primeiro = Arquivo();
    const int codigo = geracao->CodSped();
    // Counted so that a cleared table can be noticed; the assertion after it rules out comparing
    // zero with zero.
    const int staged = Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100"));
    ASSERT_GT(staged, 0);

    // No: nothing cleared, the row as it was, the file as it was.
    Relogio(QDateTime(QDate(2025, 4, 9), QTime(8, 0)));
    dialogos->registros.clear();
    dialogos->respostas = {0};
    // The option is already set when the answer is No, so the 'O' found below proves that the row
    // is not touched before the answer.
    geracao->Opcoes.Substituto = true;
    geracao->cxGerarClick();
    EXPECT_FALSE(geracao->Gerado());
    EXPECT_TRUE(geracao->memoError().isEmpty());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "O SPED Fiscal deste mês já foi gerado!\rDeseja gerar o SPED Fiscal novamente?");
    EXPECT_EQ(dialogos->registros[0].titulo, "Sped Fiscal");
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), staged);
    // The same count under the old run code shows that the rows are the old ones and not staged
    // anew under another code.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100 WHERE FK_SPED = ?"), {codigo}), staged);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT DTEMISSAO FROM SPED WHERE CODIGO = ?"), {codigo}).toDate(), QDate(2025, 4, 2));
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT REMESSA FROM SPED WHERE CODIGO = ?"), {codigo}).toString().trimmed(), "O");
    EXPECT_EQ(Arquivo(), primeiro);
    EXPECT_FALSE(sped->GeracaoReivindicada());

    // Yes: the same row, a new date, the substitute file.
    dialogos->registros.clear();
    dialogos->respostas = {1};
    // Substituto is still set from the refused run, which is why the row now turns to 'S' and the
    // file to "1".
    geracao->cxGerarClick();
    ASSERT_TRUE(geracao->Gerado()) << geracao->memoError().join('\n').toStdString();
    // Regenerating reuses the row of the month; a second row would make the same period count
    // twice.
    EXPECT_EQ(geracao->CodSped(), codigo);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED")), 1);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT DTEMISSAO FROM SPED WHERE CODIGO = ?"), {codigo}).toDate(), QDate(2025, 4, 9));
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT REMESSA FROM SPED WHERE CODIGO = ?"), {codigo}).toString().trimmed(), "S");
    const QByteArray segundo = Arquivo();
    SemAchados(segundo);
    EXPECT_EQ(Registros(segundo, "0000").value(0).value(2), "1");
}

// These stops come before the run's row, the staging tables and the file are touched, and show a
// single message. They are not errors: memoError stays empty.
TEST_F(SpedFiscal, ParadasAntesDeTocarEmQualquerCoisa)
{
    SemeiaMarco2025(*dados);
    // A staged row of an earlier run that a stop must not clear.
    dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED) VALUES (9999, 77)"));
    dados->Commit();
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        const char* titulo;
        const char* inicio;
    } casos[] = {
        {"MEI", [this] { SemeiaEmpresa(*dados, 4); }, "MEI dispensado",
         "Empresa cadastrada como MEI (EMPRESA.CRT=4).\r\rO MEI e DISPENSADO da entrega da EFD ICMS/IPI (SPED Fiscal)."},
        {"sem contador", [this] { geracao->Opcoes.Contador = 0; }, "Sped Fiscal", "Selecione o contador"},
        {"contador inexistente", [this] { geracao->Opcoes.Contador = 42; }, "Sped Fiscal", "Selecione o contador"},
        {"versao desconhecida",
         [this] {
             geracao->Opcoes.DtIni = QDate(2027, 1, 1);
             geracao->Opcoes.DtFim = QDate(2027, 1, 31);
         },
         "Sped Fiscal", "Não há versão do leiaute da EFD ICMS/IPI conhecida para o período que começa em 01/01/2027."},
    };
    // The good company, accountant and period are restored first, so each case has just the one
    // problem its preparar introduces.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SemeiaEmpresa(*dados);
        geracao->Opcoes.Contador = 1;
        geracao->Opcoes.DtIni = kIni;
        geracao->Opcoes.DtFim = kFim;
        c.preparar();
        dialogos->registros.clear();
        // The MEI case works through the second argument of SemeiaEmpresa, the CRT, here 4; the
        // others change the options.
        geracao->cxGerarClick();
        EXPECT_FALSE(geracao->Gerado());
        EXPECT_TRUE(geracao->memoError().isEmpty());
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].titulo, QString::fromUtf8(c.titulo));
        EXPECT_TRUE(dialogos->registros[0].texto.startsWith(QString::fromUtf8(c.inicio))) << dialogos->registros[0].texto.toStdString();
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED")), 0);
        // The foreign row 9999 is still there, so nothing was cleared.
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 1);
        EXPECT_FALSE(QDir(pasta.filePath(QStringLiteral("Sped"))).exists(QStringLiteral("*.txt")));
        EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("Sped"))).entryList({QStringLiteral("*.txt")}).isEmpty());
        // Holds both when the progress was never opened and when it was opened and closed; what it
        // rules out is a progress left open.
        EXPECT_EQ(tela.fins, tela.inicios);
        EXPECT_EQ(validacoes, 0);
    }
}

// Without movement nothing is imported or validated, so the run has 11 steps instead of 24 and the
// staging tables stay empty even though the month has documents.
TEST_F(SpedFiscal, SemMovimentoSemImportacaoNemPreValidacao)
{
    SemeiaMarco2025(*dados);
    // Card sales off, so that register 1601 adds no step to the 11 expected.
    dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET IND_CART = 'N'"));
    dados->Commit();
    geracao->Opcoes.SemMovimento = true;
    geracao->cxGerarClick();
    ASSERT_TRUE(geracao->Gerado()) << geracao->memoError().join('\n').toStdString();
    EXPECT_EQ(tela.total, 11);
    EXPECT_EQ(tela.passos.size(), 11);
    EXPECT_EQ(validacoes, 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PARTICIPANTES")), 0);
    // The column holds 'F' for a run without movement and 'T' for the full run of March.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT SEMMOVIMENTO FROM SPED")).toString().trimmed(), "F");
    const QByteArray a = Arquivo();
    SemAchados(a);
    // "1" in the opening register of a block says that the block has no data.
    EXPECT_EQ(Registros(a, "C001").value(0).value(1), "1");
    EXPECT_EQ(Registros(a, "H001").value(0).value(1), "1");
    EXPECT_TRUE(Registros(a, "C100").isEmpty());
}

// The file comes out when there are no findings, when the screen says to go on, or when the user
// answers Yes after a validator that could not run. In the other cases the run ends without an
// error and without a file.
TEST_F(SpedFiscal, PreValidacaoDecideSeOArquivoSai)
{
    SemeiaMarco2025(*dados);
    // The warning is placed before the critical finding on purpose: the text shown must have them
    // the other way round.
    TInconsistencias duas(2);
    duas[0].Severidade = TInconsistenciaSeveridade::isAviso;
    duas[0].Categoria = "PRODUTO";
    duas[0].Titulo = "Produtos sem GTIN";
    duas[0].Descricao = "Produtos sem codigo de barras.";
    duas[1].Severidade = TInconsistenciaSeveridade::isCritica;
    duas[1].Categoria = "ITEM";
    duas[1].Titulo = "CFOP vazio em itens";
    duas[1].Descricao = "Itens sem CFOP.";
    duas[1].Detalhes = "  nota 1\r\n  nota 2\r\n";
    struct Caso
    {
        const char* nome;
        TInconsistencias achados;
        bool falha, semValidador, gerarMesmoAssim;
        QVariantList respostas;
        bool gerado;
        const char* pergunta; // the question asked, "" for none
    } casos[] = {
        {"sem pendencias", {}, false, false, true, {}, true, ""},
        {"gerar mesmo assim", duas, false, false, true, {}, true, ""},
        {"cancelar", duas, false, false, false, {}, false, ""},
        {"validador falhou, sim", {}, true, false, true, {1}, true, "Pre-validacao falhou:\rcoluna X desconhecida\r\rDeseja gerar o SPED mesmo assim?"},
        {"validador falhou, nao", {}, true, false, true, {0}, false, "Pre-validacao falhou:\rcoluna X desconhecida\r\rDeseja gerar o SPED mesmo assim?"},
        {"sem validador, nao", {}, false, true, true, {0}, false,
         "Nao foi possivel rodar a pre-validacao:\rvalidador não configurado\r\rDeseja gerar o SPED mesmo assim?"},
    };
    // Kept because one case runs with no factory at all and the next assignment has to find the
    // original.
    const auto criar = geracao->CriarPreValidacao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The file of the previous case is removed, so its existence tells about this case alone.
        QFile::remove(Caminho());
        achados = c.achados;
        validadorFalha = c.falha;
        geracao->CriarPreValidacao = c.semValidador ? nullptr : criar;
        tela.gerarMesmoAssim = c.gerarMesmoAssim;
        tela.pendencias = -1;
        tela.passos.clear();
        dialogos->registros.clear();
        // Each case a first run of the month (no regeneration question).
        dados->Executa(QStringLiteral("DELETE FROM SPED"));
        // With the SPED row gone the month counts as new, and the scripted answers go to the
        // pre-validation question and not to the regeneration one.
        dados->Commit();
        dialogos->respostas = QVector<QVariant>(c.respostas.begin(), c.respostas.end());
        geracao->cxGerarClick();
        EXPECT_TRUE(geracao->memoError().isEmpty()) << geracao->memoError().join('\n').toStdString();
        EXPECT_EQ(geracao->Gerado(), c.gerado);
        EXPECT_EQ(QFile::exists(Caminho()), c.gerado);
        if (!c.achados.empty()) {
            // The count passed to the screen is the number of findings, not of the documents they
            // affect.
            EXPECT_EQ(tela.pendencias, int(c.achados.size()));
            EXPECT_TRUE(tela.passos.contains(QStringLiteral("Pre-validacao: 2 pendencia(s) detectada(s).")));
            // The critical finding first.
            EXPECT_TRUE(tela.texto.startsWith(QString(80, '=') + QStringLiteral("\r\n[CRITICO] ITEM - CFOP vazio em itens\r\n")))
                << tela.texto.toStdString();
            EXPECT_TRUE(tela.texto.contains(QStringLiteral("[AVISO] PRODUTO - Produtos sem GTIN")));
            EXPECT_TRUE(tela.texto.contains(QStringLiteral("Registros afetados:\r\n  nota 1")));
            EXPECT_TRUE(tela.texto.contains(QString(80, '=') + QStringLiteral("\r\nTotal: 2 pendencia(s).")));
        } else {
            // No findings, or a validator that failed: the screen's list is not opened.
            EXPECT_EQ(tela.pendencias, -1);
        }
        QStringList perguntas;
        // Filtered by title, because a finished run also leaves its success message among the
        // records.
        for (const auto& r : dialogos->registros)
            if (r.titulo == QLatin1String("Pre-validacao SPED")) perguntas << r.texto;
        EXPECT_EQ(perguntas, *c.pergunta ? QStringList{QString::fromUtf8(c.pergunta)} : QStringList());
        if (!c.gerado) {
            // Row and staged rows kept for the next run.
            EXPECT_TRUE(geracao->memoLog().size() > 0);
            EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED")), 1);
            EXPECT_GT(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 0);
            // Only the cancellation on the screen writes this last step, so cases stopped by a
            // dialog's No are not checked for it.
            if (c.achados.size()) EXPECT_EQ(tela.passos.last(), QStringLiteral("Geração cancelada pelo usuário (pre-validação)."));
        }
    }
}

// The same path with the real validator over the staged rows, where the other tests use a fake.
TEST_F(SpedFiscal, ValidadorDoSpedNoMesSemeado)
{
    SemeiaMarco2025(*dados);
    // The accountant's CPF broken: at least that finding.
    dados->Executa(QStringLiteral("UPDATE CONTADOR SET CPF = '1234' WHERE CODIGO = 1"));
    dados->Commit();
    geracao->CriarPreValidacao = validadorReal;
    // Cancelling ends the run right after the list is shown, before any file is written.
    tela.gerarMesmoAssim = false;
    geracao->cxGerarClick();
    EXPECT_FALSE(geracao->Gerado());
    ASSERT_GT(tela.pendencias, 0);
    // The staged rows stay: the same validation gives the count the dialog showed.
    TSpedPreValidator v(dados->Conexao(), geracao->CodSped(), kEmpresa);
    EXPECT_EQ(tela.pendencias, v.Validar().size());
    // The screen gets the findings grouped and formatted by the validator's own functions, so the
    // text can be compared whole.
    EXPECT_EQ(tela.texto, TSpedPreValidator::TextoPendencias(v.Agrupadas()));
    EXPECT_TRUE(tela.texto.contains(QStringLiteral("CPF")));
}

// The run fails halfway, after the month has already been generated once. The earlier file must
// stay as it was.
TEST_F(SpedFiscal, FalhaDeixaOArquivoAnteriorInteiro)
{
    SemeiaMarco2025(*dados);
    geracao->cxGerarClick();
    ASSERT_TRUE(geracao->Gerado());
    const QByteArray anterior = Arquivo();
    // Card sales typed by hand with a participant that is no number.
    dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET CONFIG_1601 = 'M'"));
    dados->Executa(QStringLiteral("DELETE FROM SPED_1601"));
    dados->Executa(QStringLiteral("INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, TOT_VS, TOT_ISS, TOT_OUTROS) VALUES (1, '3A0', 10, 0, 0)"));
    dados->Commit();
    dialogos->registros.clear();
    // The first Yes is for the regeneration question, the second for the offer to show the error.
    dialogos->respostas = {1, 1};
    geracao->cxGerarClick();
    EXPECT_FALSE(geracao->Gerado());
    ASSERT_EQ(geracao->memoError().size(), 1);
    EXPECT_TRUE(geracao->memoError()[0].startsWith(QStringLiteral("Falha ao gerar SPED: "))) << geracao->memoError()[0].toStdString();
    // Regeneration question, offer to show the error, and the error itself, in that order.
    ASSERT_EQ(dialogos->registros.size(), 3);
    EXPECT_EQ(dialogos->registros[1].texto, QStringLiteral("Sped está com erro!\rDeseja visualizar erro?"));
    EXPECT_EQ(dialogos->registros[2].texto, geracao->memoError()[0]);
    EXPECT_EQ(tela.fins, tela.inicios);
    EXPECT_EQ(Arquivo(), anterior);
    // One name with "_SPF_" means that no partly written file was left beside the good one.
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("Sped"))).entryList(QDir::Files).filter(QStringLiteral("_SPF_")).size(), 1);
    // A claim kept after a failure would make the next run refuse to start.
    EXPECT_FALSE(sped->GeracaoReivindicada());
    // The typed row stays for the user to mend.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_1601")), 1);
}

// The generator must refuse a click that arrives from inside its own run, which can happen because
// the dialog keeps handling events.
TEST_F(SpedFiscal, UmaGeracaoPorVez)
{
    SemeiaMarco2025(*dados);
    int dentro = 0;
    tela.gerarMesmoAssim = true;
    // One empty finding is enough to have MostrarPendencias called, which is where the second
    // click is made.
    achados = TInconsistencias(1);
    struct Reentrante : TelaFake
    {
        TGeracaoSpedFiscal* g = nullptr;
        int* dentro = nullptr;
        bool MostrarPendencias(int q, const QString& t) override
        {
            // Counted before the second click: if that click were accepted, the dialog would open
            // again and the count would pass 1.
            ++*dentro;
            g->cxGerarClick(); // a second click while the dialog is open
            return TelaFake::MostrarPendencias(q, t);
        }
    } reentrante;
    // A generator of its own, because the screen is given at construction and the fixture's
    // generator already has another one.
    TGeracaoSpedFiscal g(*dados, *sped, &reentrante);
    g.PastaSped = geracao->PastaSped;
    g.Opcoes = geracao->Opcoes;
    g.CriarPreValidacao = geracao->CriarPreValidacao;
    // The screen and the generator need each other, so the screen gets its pointers once both
    // exist and before the click.
    reentrante.g = &g;
    reentrante.dentro = &dentro;
    EXPECT_FALSE(g.Rodando());
    g.cxGerarClick();
    EXPECT_EQ(dentro, 1);
    // One start of the progress: the second click was turned away before it reached the screen.
    EXPECT_EQ(reentrante.inicios, 1);
    EXPECT_TRUE(g.Gerado());
    // The flag must fall at the end of the run, or no later click would work.
    EXPECT_FALSE(g.Rodando());
}

// --- Blocks over staged rows laid by hand -----------------------------------------------------

namespace {

// Skips the import: staged rows are inserted by hand under run 5 and Blocos hands them to the
// writer. This reaches combinations the seeded month does not have.
class SpedFiscalBlocos : public SpedFiscal
{
protected:
    static constexpr int kSped = 5;
    void SetUp() override
    {
        SpedFiscal::SetUp();
        if (HasFatalFailure()) return;
        // The row of the run itself comes first; it holds the period that the tests of block E
        // change.
        dados->Executa(QStringLiteral("INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA) VALUES (?, ?, ?, ?)"),
                       {kSped, kIni, kFim, kEmpresa});
        Unid(1, "UN", "UN-UNIDADE");
        Unid(2, "CX", "CX-CAIXA");
        Part(1, "110", "FORNECEDOR ÚNICO", "11444777000161");
        Part(2, "220", "CLIENTE", nullptr, "12345678909");
        // The products cover the forms of bar code and item type: a real code, "SEM GTIN" and
        // "SEMGTIN", which both come out blank, and the types "00-MERCADORIA", "99" and "XX",
        // which come out as 00, 99 and 00.
        Prod(1, 100, "ARROZ", "7891234500014", 1, "00-MERCADORIA");
        Prod(2, 101, "FEIJÃO", "SEM GTIN", 1, "99");
        Prod(3, 102, "MACARRAO", "SEMGTIN", 2, "XX");
        dados->Commit();
    }
    void Unid(int codigo, const char* unidade, const char* descricao, int spedCod = kSped)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_UNIDADE (CODIGO, UNIDADE, DESCRICAO, FK_SPED) VALUES (?, ?, ?, ?)"),
                       {codigo, QString::fromLatin1(unidade), QString::fromLatin1(descricao), spedCod});
    }
    // A participant has a CNPJ or a CPF; the one not given is bound as a typed null, so the column
    // is null and not an empty text.
    void Part(int codigo, const char* cod, const char* nome, const char* cnpj, const char* cpf = nullptr)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, CNPJ, CPF, COD_MUN, "
                                      "COD_PAIS, ENDERECO) VALUES (?, ?, ?, ?, ?, ?, 3550308, '1058', 'RUA')"),
                       {codigo, kSped, QString::fromLatin1(cod), QString::fromUtf8(nome),
                        cnpj ? QVariant(QString::fromLatin1(cnpj)) : QVariant(QMetaType(QMetaType::QString)),
                        cpf ? QVariant(QString::fromLatin1(cpf)) : QVariant(QMetaType(QMetaType::QString))});
    }
    // codigo is the key of the staged row and produto the code written in the file; the documents'
    // items refer to produto.
    void Prod(int codigo, int produto, const char* descricao, const char* barra, int unidade, const char* tipo)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_PRODUTOS (CODIGO, FK_SPED, FK_PRODUTO, DESCRICAO, COD_BARRA, FK_UNIDADE, "
                                      "TIPO_ITEM, COD_NCM) VALUES (?, ?, ?, ?, ?, ?, ?, '10063021')"),
                       {codigo, kSped, produto, QString::fromUtf8(descricao), QString::fromLatin1(barra), unidade,
                        QString::fromLatin1(tipo)});
    }
    // One staged document. serieChave is the series built into the access key, apart from ser, so
    // the two can disagree; a negative value leaves the document without a key.
    struct Doc
    {
        int codigo;
        const char *mod, *oper, *emite, *sit, *ser;
        int num, serieChave;
        QVariant part;
        const char *doc, *merc, *desc, *icms, *st;
    };
    void C100(const Doc& d)
    {
        const QString chave = d.serieChave < 0 ? QString()
                                               : FiscDFeUtil::GerarChaveAcesso(35, QDateTime(QDate(2025, 3, 5), QTime(10, 0)), kCnpj,
                                                                               d.serieChave, d.num, 1, 1000 + d.num,
                                                                               QString::fromLatin1(d.mod).toInt());
        // To keep the calls short, icms fills both the base and the value of the ICMS, and st both
        // the base and the value of the ST. Freight, insurance, IPI, PIS and COFINS are fixed at
        // zero.
        dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED, COD_MOD, IND_OPER, IND_EMIT, COD_SIT, SER, NUM_DOC, "
                                      "CHV_NFE, FK_PARTICIPANTES, DT_DOC, DT_E_S, VL_DOC, VL_MERC, VL_DESC, VL_BC_ICMS, VL_ICMS, "
                                      "VL_BC_ICMS_ST, VL_ICMS_ST, IND_FRT, VL_FRETE, VL_SEGURO, VL_OUT_DA, VL_IPI, VL_PIS, "
                                      "VL_COFINS, VL_ABAT_NT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '9', "
                                      "0, 0, 0, 0, 0, 0, 0)"),
                       {d.codigo, kSped, QString::fromLatin1(d.mod), QString::fromLatin1(d.oper), QString::fromLatin1(d.emite),
                        QString::fromLatin1(d.sit), QString::fromLatin1(d.ser), d.num,
                        chave.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(chave), d.part,
                        QDate(2025, 3, 5), QDate(2025, 3, 6), QString::fromLatin1(d.doc), QString::fromLatin1(d.merc),
                        QString::fromLatin1(d.desc), QString::fromLatin1(d.icms), QString::fromLatin1(d.icms),
                        QString::fromLatin1(d.st), QString::fromLatin1(d.st)});
    }
    void C170(int codigo, int c100, int produto, int unidade, const char* vlItem, const char* cfop, const char* cstIpi,
              const char* aliqPis)
    {
        // vlItem fills the item's value and its ICMS, PIS and COFINS bases. The tax values are
        // fixed and not worked out from the rates, so a PIS value of 1.65 is staged even when
        // aliqPis is 0.
        dados->Executa(QStringLiteral("INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_PRODUTO, FK_UNIDADE, DESCRICAO, QTD, VL_ITEM, "
                                      "VL_DESC, CST_ICMS, CFOP, VL_BC_ICMS, ALIQ_ICM, VL_ICMS, CST_IPI, CST_PIS, VL_BC_PIS, "
                                      "ALIQ_PIS_PERC, VL_PIS, CST_COFINS, VL_BC_COFINS, ALIQ_COFINS_PERC, VL_COFINS, VL_OPR) "
                                      "VALUES (?, ?, ?, ?, 'ITEM', 1, ?, 0, '000', ?, ?, 18, 1.80, ?, '50', ?, ?, 1.65, '50', ?, 7.6, "
                                      "7.60, ?)"),
                       {codigo, c100, produto, unidade, QString::fromLatin1(vlItem), QString::fromLatin1(cfop),
                        QString::fromLatin1(vlItem), QString::fromLatin1(cstIpi), QString::fromLatin1(vlItem),
                        QString::fromLatin1(aliqPis), QString::fromLatin1(vlItem), QString::fromLatin1(vlItem)});
    }
    void C190(int codigo, int c100, const char* cst, const char* cfop, const char* icms)
    {
        // Rate 18 and a value and base of 100 are fixed. Tests that need other amounts, or ST,
        // insert their own C190.
        dados->Executa(QStringLiteral("INSERT INTO SPED_C190 (CODIGO, FK_C100, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, "
                                      "VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI) VALUES (?, ?, ?, ?, 18, 100, 100, ?, 0, "
                                      "0, 0, 0)"),
                       {codigo, c100, QString::fromLatin1(cst), QString::fromLatin1(cfop), QString::fromLatin1(icms)});
    }
    // Blocks 0, C, E, 1 and H of run kSped as the run hands them to the writer.
    QByteArray Blocos()
    {
        dados->Commit();
        // The writer keeps what earlier calls gave it, so it is emptied first; several tests call
        // this more than once.
        geracao->Escritor().LimpaRegistros();
        // Done on each call because tests change the company, its settings or the period between
        // calls.
        geracao->AbrirDados();
        sped->CodSped = kSped;
        geracao->GeraBloco0();
        geracao->GeraBlocoC();
        geracao->GeraBlocoE();
        geracao->GeraBlocoB1();
        // Register 1601 comes after the block's first part, where 1010 has already said whether
        // there is any.
        if (geracao->Possui1601()) geracao->Gera1601();
        geracao->GeraBlocoH();
        return geracao->Escritor().Gerar();
    }
};

} // namespace

// Seven documents, each with one peculiarity, laid as rows and then looked for in the file. The
// table of expected values further down says what becomes of each.
TEST_F(SpedFiscalBlocos, DocumentosDoBlocoC)
{
    const QVariant p110 = 110, p220 = 220, nada = QVariant(QMetaType(QMetaType::LongLong));
    // Model "2D" is not written in C100, so this one must be missing from the list of numbers.
    C100({1, "2D", "1", "0", "00", "1", 1, -1, nada, "10", "10", "0", "0", "0"});
    C100({2, "55", "0", "1", "00", "2", 2, 1, p110, "150", "100", "0", "18", "0"}); // series from the key
    C170(1, 2, 100, 1, "100", "1102", "50", "0");
    C170(2, 2, 101, 2, "50", "1102", "00", "1.65");
    C100({3, "55", "0", "1", "00", "01", 3, 1, p110, "100", "100", "0", "18", "0"}); // same series
    // This item has a C190 staged with it, so the file repeats the staged 000/1102 instead of
    // making one up.
    C170(3, 3, 100, 1, "100", "1102", "49", "1.65");
    C190(1, 3, "000", "1102", "18");
    C100({4, "55", "1", "0", "02", "1", 4, 1, p220, "100", "100", "0", "18", "0"}); // cancelled
    // An output note of the company's own: the item inserted for it must not reach the file, while
    // its C190 must.
    C100({5, "55", "1", "0", "00", "1", 5, 1, p220, "100", "100", "0", "18", "9"}); // own output NF-e
    C170(4, 5, 100, 1, "100", "5102", "50", "1.65");
    C190(2, 5, "000", "5102", "18");
    C100({6, "65", "1", "0", "00", "1", 6, 1, nada, "100", "100", "0", "18", "5"}); // NFC-e
    C170(5, 6, 100, 1, "100", "5102", "50", "1.65");
    C100({7, "55", "0", "1", "", "1", 7, -1, p110, "10", "10", "0", "0", "0"}); // no situation
    const QByteArray a = Blocos();
    SemAchados(a);

    QList<QStringList> docs = Registros(a, "C100");
    // Ordered by operation and number; the "2D" document is not in the file.
    QStringList numeros;
    // Numbers are written with eight digits. Operation "0" sorts first, so 2, 3 and 7 come before
    // the outputs 4, 5 and 6.
    for (const QStringList& d : docs) numeros << d[7];
    EXPECT_EQ(numeros, (QStringList{"00000002", "00000003", "00000007", "00000004", "00000005", "00000006"}));
    // Document 2 was staged with goods of 100, but its items add up to 100 + 50, and 150,00 is
    // written. Documents without a staged C190 get one with CST 090 and CFOP 1949 for entries or
    // 5949 for outputs. The cancelled one loses participant, amounts and C190; the NFC-e leaves
    // its staged ST of 5 blank; an empty situation becomes 00.
    struct Esperado
    {
        const char* num;
        const char *part, *sit, *ser, *vlDoc, *vlMerc, *vlSt;
        int c170;
        QStringList c190; // CST/CFOP of its C190
    } esperados[] = {
        {"00000002", "110", "00", "1", "150,00", "150,00", "0,00", 2, {"090/1949"}},
        {"00000003", "110", "00", "01", "100,00", "100,00", "0,00", 1, {"000/1102"}},
        {"00000007", "110", "00", "1", "10,00", "10,00", "0,00", 0, {"090/1949"}},
        {"00000004", "", "02", "1", "", "", "", 0, {}},
        {"00000005", "220", "00", "1", "100,00", "100,00", "9,00", 0, {"000/5102"}},
        {"00000006", "", "00", "1", "100,00", "100,00", "", 0, {"090/5949"}},
    };
    const QStringList linhas = Linhas(a);
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.num);
        // The number is searched between bars, since the same digits can also be part of an access
        // key.
        const int i = int(linhas.indexOf(QRegularExpression(QStringLiteral("^\\|C100\\|.*\\|%1\\|.*").arg(QLatin1String(e.num)))));
        ASSERT_GE(i, 0) << linhas.filter("|C100|").join('\n').toStdString();
        const QStringList d = linhas[i].split('|').mid(1);
        EXPECT_EQ(d[3], QString::fromLatin1(e.part));
        EXPECT_EQ(d[5], QString::fromLatin1(e.sit));
        EXPECT_EQ(d[6], QString::fromLatin1(e.ser));
        EXPECT_EQ(d[11], QString::fromLatin1(e.vlDoc));
        EXPECT_EQ(d[15], QString::fromLatin1(e.vlMerc));
        EXPECT_EQ(d[23], QString::fromLatin1(e.vlSt));
        int c170 = 0;
        QStringList c190;
        // Children have no reference to their document in the file: they are the lines up to the
        // next C100 or to C990, which closes the block.
        for (int j = i + 1; j < linhas.size() && !linhas[j].startsWith("|C100|") && !linhas[j].startsWith("|C990|"); ++j) {
            const QStringList f = linhas[j].split('|').mid(1);
            if (f[0] == "C170") ++c170;
            if (f[0] == "C190") c190 << f[1] + "/" + f[2];
        }
        EXPECT_EQ(c170, e.c170);
        EXPECT_EQ(c190, e.c190);
    }
    // CST_IPI outside the list gives "49"; a PIS or COFINS rate of 0 zeroes base and value.
    const QList<QStringList> itens = Registros(a, "C170");
    ASSERT_GE(itens.size(), 2);
    // The first two items belong to document 2, the first in the file. Their IPI codes were staged
    // as "50" and "00".
    EXPECT_EQ(itens[0][19], "49");
    // The row was staged with a PIS base of 100 and a value of 1,65; the rate of 0 clears both.
    EXPECT_EQ(itens[0][25], "0,00");
    EXPECT_EQ(itens[0][26], "0,0000");
    EXPECT_EQ(itens[0][29], "0,00");
    EXPECT_EQ(itens[0][31], "100,00"); // COFINS keeps its rate
    EXPECT_EQ(itens[1][19], "49");
    EXPECT_EQ(itens[1][29], "1,65");
    EXPECT_EQ(itens[0][1], "1");
    // Items are numbered from 1 in the order of their rows.
    EXPECT_EQ(itens[1][1], "2");
    // The unit is that of the item, CX, although product 101 is registered in UN.
    EXPECT_EQ(itens[1][5], "CX");
}

// Settings and register data in unusual forms, and what the opening block makes of them.
TEST_F(SpedFiscalBlocos, CadastrosDoBloco0)
{
    // The activity is read in either case, so 'i' gives 0 for industry; the unknown profile 'X'
    // falls back to "A", as checked below.
    dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET IND_ATIV = 'i', IND_PERFIL = 'X'"));
    // Eleven digits with the punctuation of a CPF, placed in the CNPJ column; field 5 of register
    // 0100 must stay empty.
    dados->Executa(QStringLiteral("UPDATE CONTADOR SET CNPJ = '529.982.247-25' WHERE CODIGO = 1"));
    C100({1, "55", "0", "1", "00", "1", 1, -1, QVariant(110), "150", "150", "0", "0", "0"});
    // Product 101 is registered in UN. Moving it in CX asks for a conversion register, and moving
    // it in UN as well asks for nothing, so a single 0220 follows it.
    C170(1, 1, 101, 2, "100", "1102", "50", "0"); // product 101 moved in boxes
    C170(2, 1, 101, 1, "50", "1102", "50", "0");
    const QByteArray a = Blocos();
    SemAchados(a);
    const QStringList r0000 = Registros(a, "0000").value(0);
    EXPECT_EQ(r0000.value(13), "A");
    EXPECT_EQ(r0000.value(14), "0");
    EXPECT_EQ(Registros(a, "0100").value(0).value(4), QString()); // a CPF is no CNPJ
    EXPECT_EQ(Registros(a, "0150").value(0).value(2), "FORNECEDOR UNICO");
    const QStringList linhas = Linhas(a);
    const QStringList esperadas = {
        "|0200|100|ARROZ|7891234500014||UN|00|10063021||||||",
        "|0200|101|FEIJAO|||UN|99|10063021||||||",
        "|0220|CX|1,000000||",
        "|0200|102|MACARRAO|||CX|00|10063021||||||",
    };
    const int i = int(linhas.indexOf(esperadas[0]));
    ASSERT_GE(i, 0) << Linhas(a).filter("|0200|").join('\n').toStdString();
    // The four lines are compared as one run, so the 0220 has to stand between its own product and
    // the next.
    EXPECT_EQ(linhas.mid(i, 4), esperadas);
    EXPECT_EQ(Registros(a, "0190").size(), 2);
    // An industrial company's E500.
    EXPECT_EQ(Registros(a, "E500"), (QList<QStringList>{{"E500", "0", "01032025", "31032025"}}));
}

// One set of staged documents is run through four companies or periods: debits of 1400 and credits
// of 165,44 leave 1234,56 to pay, due on the last day of the next month. December falls due on 31
// January of the following year and keeps 122025 as its reference.
TEST_F(SpedFiscalBlocos, ApuracaoDoBlocoE)
{
    struct Caso
    {
        const char* nome;
        int crt;
        QDate ini, fim;
        const char* codRec;
        const char *debitos, *recolher, *vcto, *mesRef;
        bool aviso, avisoCodRec;
    } casos[] = {
        {"normal", 3, kIni, kFim, "046-2", "1400.00", "1234.56", "30042025", "032025", false, false},
        {"dezembro", 3, QDate(2025, 12, 1), QDate(2025, 12, 31), "046-2", "1400.00", "1234.56", "31012026", "122025", false, false},
        {"sem codigo de receita", 3, kIni, kFim, "", "1400.00", "1234.56", "30042025", "032025", false, true},
        {"simples", 1, kIni, kFim, "046-2", "0", "0", "", "", true, false},
    };
    // The staged ICMS equals the debit wanted, 1400, whatever the rate says: the tax is added up
    // from the rows and not worked out again.
    C100({1, "55", "1", "0", "00", "1", 1, -1, QVariant(220), "1400", "1400", "0", "1400", "0"});
    // The ST of 100 on this row gives the E210 expected in every case.
    dados->Executa(QStringLiteral("INSERT INTO SPED_C190 (CODIGO, FK_C100, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, "
                                  "VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI) VALUES (1, 1, '010', '5403', 18, 1400, 1400, 1400, "
                                  "500, 100, 0, 0)"));
    C100({2, "55", "0", "1", "00", "1", 2, -1, QVariant(110), "100", "100", "0", "165.44", "0"});
    dados->Executa(QStringLiteral("INSERT INTO SPED_C190 (CODIGO, FK_C100, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, "
                                  "VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI) VALUES (2, 2, '000', '1102', 18, 100, 100, 165.44, "
                                  "0, 0, 0, 0)"));
    // The two E111 adjustments are of value 0, so they appear in the file without moving the
    // balance.
    dados->Executa(QStringLiteral("INSERT INTO SPED_AJUSTES (CODIGO, FK_SPED, REG, COD_AJ_APUR, DESCR_COMPL_AJ, VL_AJ) "
                                  "VALUES (1, ?, 'E111', 'SP000207', 'OUTROS DEBITOS', 0)"),
                   {kSped});
    // Only this adjustment has a document behind it, so it is the one that gets an E113.
    dados->Executa(QStringLiteral("INSERT INTO SPED_AJUSTES (CODIGO, FK_SPED, REG, COD_AJ_APUR, DESCR_COMPL_AJ, VL_AJ, COD_MOD, "
                                  "NUM_DOC, DT_DOC, COD_PART) VALUES (2, ?, 'E111', 'SP020207', 'CREDITO', 0, '55', '12', ?, '110')"),
                   {kSped, QDate(2025, 3, 3)});
    dados->Executa(QStringLiteral("INSERT INTO SPED_AJUSTES (CODIGO, FK_SPED, REG, COD_AJ_APUR, DESCR_COMPL_AJ, VL_AJ) "
                                  "VALUES (3, ?, 'E115', '35000001', 'INFORMACAO', 7.5)"),
                   {kSped});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SemeiaEmpresa(*dados, c.crt);
        dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET COD_REC_DEB_ICMS = ?"), {QString::fromLatin1(c.codRec)});
        // The period is kept in two places, the run's row and the generator's options, and both
        // have to change together.
        dados->Executa(QStringLiteral("UPDATE SPED SET DATA_INI = ?, DATA_FIM = ? WHERE CODIGO = ?"), {c.ini, c.fim, kSped});
        geracao->Opcoes.DtIni = c.ini;
        geracao->Opcoes.DtFim = c.fim;
        tela.passos.clear();
        // The blocks are called without cxGerarClick, so the progress is opened by hand for the
        // warnings to be recorded; 30 is simply more than the steps they report.
        geracao->IniciarProgresso(30);
        const QByteArray a = Blocos();
        geracao->FinalizarProgresso();
        const QStringList e110 = Registros(a, "E110").value(0);
        ASSERT_EQ(e110.size(), 15);
        EXPECT_EQ(n(e110[1]), v(c.debitos));
        EXPECT_EQ(n(e110[12]), v(c.recolher));
        const QList<QStringList> e116 = Registros(a, "E116");
        // An empty due date in the table stands for a case where no E116 is expected, as there is
        // nothing to pay.
        if (*c.vcto) {
            ASSERT_EQ(e116.size(), 1);
            EXPECT_EQ(e116[0][2], "1234,56");
            EXPECT_EQ(e116[0][3], QString::fromLatin1(c.vcto));
            EXPECT_EQ(e116[0][4], QString::fromLatin1(c.codRec));
            EXPECT_EQ(e116[0][9], QString::fromLatin1(c.mesRef));
        } else {
            EXPECT_TRUE(e116.isEmpty());
        }
        EXPECT_EQ(tela.passos.filter(QStringLiteral("AVISO: empresa Simples Nacional (CRT=1)")).size(), c.aviso ? 1 : 0);
        // The Simples company has its own ICMS written as zero, so the warning is the one place
        // where the amounts left out, 1.400,00 and 165,44, can be seen.
        if (c.aviso)
            EXPECT_TRUE(tela.passos.filter(QStringLiteral("AVISO: empresa")).value(0).contains(
                QStringLiteral("(deb R$ 1.400,00 / cred R$ 165,44)")));
        // With tax due and no revenue code the run does not stop: it writes E116 with that field
        // empty and warns.
        EXPECT_EQ(tela.passos.filter(QStringLiteral("AVISO IMPORTANTE: SPED tem saldo devedor de ICMS R$ 1.234,56 mas")).size(),
                  c.avisoCodRec ? 1 : 0);
        // ST stays for the Simples too.
        const QList<QStringList> e210 = Registros(a, "E210");
        ASSERT_EQ(e210.size(), 1);
        EXPECT_EQ(e210[0][7], "100,00");
        // The credit carried is stored on the run's row.
        EXPECT_EQ(Currency::fromVariant(dados->Valor(QStringLiteral("SELECT VL_SLD_CREDOR_TRANSPORTAR FROM SPED WHERE CODIGO = ?"),
                                                     {kSped})),
                  Currency());
        // Adjustments in their order, the document-linked one with its E113.
        EXPECT_EQ(Registros(a, "E111").size(), 2);
        EXPECT_EQ(Registros(a, "E113"),
                  (QList<QStringList>{{"E113", "110", "55", "", "", "12", "03032025", "", "0,00", ""}}));
        EXPECT_EQ(Registros(a, "E115"), (QList<QStringList>{{"E115", "35000001", "7,50", "INFORMACAO"}}));
        // The case without a revenue code is left out, since its E116 carries an empty field.
        if (!c.avisoCodRec) SemAchados(a);
    }
}

// Registers 1010 and 1601 go by the rows of the current run; block H goes by the options and the
// staged inventory.
TEST_F(SpedFiscalBlocos, CartoesDaGeracaoEInventario)
{
    // 1601 rows of an earlier run and of this one; the register counts only this run's.
    dados->Executa(QStringLiteral("INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, CNPJ, COD_MUN, COD_PAIS, ENDERECO) "
                                  "VALUES (9, ?, '330', 'ADQUIRENTE', '01027058000191', 3550308, '1058', 'AV')"),
                   {kSped});
    // Belongs to run 4, so the indicator in 1010 must still say "N" and no 1601 may come out.
    dados->Executa(QStringLiteral("INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, TOT_VS, TOT_ISS, TOT_OUTROS, FK_SPED) VALUES (1, '330', 99, 0, 0, 4)"));
    // Another company's settings row first in the table: this company's counts.
    dados->Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_CART, CONFIG_1601, IND_EXP) VALUES (77, 'N', 'M', 'S')"));
    QByteArray a = Blocos();
    EXPECT_EQ(Registros(a, "1010").value(0).value(7), "N");
    EXPECT_EQ(Registros(a, "1010").value(0).value(1), "N");
    EXPECT_TRUE(Registros(a, "1601").isEmpty());
    // The code is staged with a leading zero and written as 330, the form under which the acquirer
    // is registered as a participant.
    dados->Executa(QStringLiteral("INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, TOT_VS, TOT_ISS, TOT_OUTROS, FK_SPED) VALUES (2, '0330', 120.5, 1, 2, ?)"),
                   {kSped});
    a = Blocos();
    SemAchados(a);
    EXPECT_EQ(Registros(a, "1010").value(0).value(7), "S");
    EXPECT_EQ(Registros(a, "1601"), (QList<QStringList>{{"1601", "330", "", "120,50", "1,00", "2,00"}}));

    // Block H: empty without the option; with it, the staged header and items, H020 for reasons
    // other than "01"; a header missing gives an inventory of 0.
    dados->Executa(QStringLiteral("INSERT INTO SPED_H005 (CODIGO, FK_SPED, DT_INVE, VL_INV) VALUES (1, ?, ?, 70)"), {kSped, kFim});
    // 7 units at 10 make 70, the total of the header staged above.
    dados->Executa(QStringLiteral("INSERT INTO SPED_H010 (CODIGO, FK_H005, FK_PRODUTO, FK_UNIDADE, QTD, VL_UNIT, VL_ITEM, CST_ICMS, "
                                  "BC_ICMS, VL_ICMS) VALUES (1, 1, 100, 'UN', 7, 10, 70, '000', 70, 12.6)"));
    // The reason is written as the index of the option plus one, in two digits: 0 gives "01", 1
    // gives "02" and 4 gives "05".
    struct Caso
    {
        bool inventario;
        int motivo;
        bool semCabecalho;
        QList<QStringList> h005;
        int h010, h020;
    } casos[] = {
        {false, 0, false, {}, 0, 0},
        {true, 0, false, {{"H005", "31032025", "70,00", "01"}}, 1, 0},
        {true, 1, false, {{"H005", "31032025", "70,00", "02"}}, 1, 1},
        {true, 4, true, {{"H005", "31032025", "0,00", "05"}}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.inventario << " " << c.motivo);
        // The header is moved to run 4 and never moved back, so this case has to stay last. The
        // items hang on the header, so they disappear with it and the total is 0,00.
        if (c.semCabecalho) dados->Executa(QStringLiteral("UPDATE SPED_H005 SET FK_SPED = 4"));
        geracao->Opcoes.Inventario = c.inventario;
        geracao->Opcoes.Motivo = c.motivo;
        geracao->Opcoes.DtInventario = kFim;
        a = Blocos();
        SemAchados(a);
        EXPECT_EQ(Registros(a, "H001").value(0).value(1), c.inventario ? "0" : "1");
        EXPECT_EQ(Registros(a, "H005"), c.h005);
        EXPECT_EQ(Registros(a, "H010").size(), c.h010);
        EXPECT_EQ(Registros(a, "H020").size(), c.h020);
        // CST, base and ICMS are those of the staged item.
        if (c.h020) EXPECT_EQ(Registros(a, "H020")[0], (QStringList{"H020", "000", "70,00", "12,60"}));
    }
}

// A child process regenerates the month as a substitute and is killed at a point of the saving.
// Killed before the file is in place, the original must still be there byte for byte; killed just
// after, the substitute must be there whole.
TEST_F(SpedFiscal, ProcessoMortoAoSalvarDeixaUmArquivoInteiro)
{
    SemeiaMarco2025(*dados);
    geracao->cxGerarClick();
    ASSERT_TRUE(geracao->Gerado());
    const QByteArray original = Arquivo();
    // The original carries "0" and the child writes "1", so this field tells which of the two
    // files is found.
    ASSERT_EQ(Registros(original, "0000").value(0).value(2), "0");
    struct Caso
    {
        const char* ponto;
        bool novo; // the substitute file is the one found
    } casos[] = {{"sped.fiscal.salvar", false}, {"efd.salvar.escrito", false}, {"sped.fiscal.salvo", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ponto);
        // The generator and sped go before the connection they work on.
        geracao.reset();
        sped.reset();
        dados.reset(); // the child alone on the database while it works and dies
        QProcess filho;
        filho.setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same test program, started with the name under which the function was
        // registered and its three arguments: database, folder and kill point.
        filho.start(QCoreApplication::applicationFilePath(),
                    testsupport::ArgumentosFilho(QStringLiteral("sped-fiscal-salvar"),
                                                 {arquivo, pasta.filePath(QStringLiteral("Sped")), QString::fromLatin1(c.ponto)}));
        ASSERT_TRUE(filho.waitForFinished(120000));
        // The kill shows up as a crash. An ordinary exit means that the child could not connect or
        // was never killed, and its output is printed.
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.exitCode() << filho.readAll().toStdString();
        dados = testsupport::ConectarBanco(arquivo);
        ASSERT_TRUE(dados);
        sped = std::make_unique<TDadosSped>(*dados);
        // Built bare, without folder or options, since nothing is generated inside the loop; they
        // are set after it.
        geracao = std::make_unique<TGeracaoSpedFiscal>(*dados, *sped, &tela);

        const QByteArray achado = Arquivo();
        SemAchados(achado);
        if (c.novo) {
            EXPECT_EQ(Registros(achado, "0000").value(0).value(2), "1");
        } else {
            // Compared whole: even a change in one byte would mean that the saving had touched the
            // file under its final name.
            EXPECT_EQ(achado, original);
        }
        // Whatever the kill left beside it, the final name holds a whole file.
        EXPECT_TRUE(achado.endsWith("|\r\n"));
        // Register 9999 closes the file, so finding it once, with the last line complete, excludes
        // a file cut short.
        EXPECT_EQ(Registros(achado, "9999").size(), 1);
        // The claim died with the child: the next run is not refused.
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED")).toInt(), 1);
    }
    // The next run writes again.
    dialogos->respostas = {1};
    // The generator from SetUp was dropped in the loop, so folder, period, accountant and
    // validator are given again before the click.
    geracao->PastaSped = pasta.filePath(QStringLiteral("Sped"));
    geracao->Opcoes.Empresa = kEmpresa;
    geracao->Opcoes.Contador = 1;
    geracao->Opcoes.DtIni = kIni;
    geracao->Opcoes.DtFim = kFim;
    geracao->CriarPreValidacao = [](TDados&, int, int) { return std::unique_ptr<ISpedPreValidacao>(new ValidadorFake); };
    geracao->cxGerarClick();
    EXPECT_TRUE(geracao->Gerado()) << geracao->memoError().join('\n').toStdString();
    // No half file of another name left beside it either.
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("Sped"))).entryList(QDir::Files).filter(QStringLiteral("_SPF_")),
              QStringList{kCnpj + QStringLiteral("_SPF_32025.txt")});
}

// Another computer holds the claim on the shared staging tables. The run must stop with one
// message and leave alone what that computer may be using.
TEST_F(SpedFiscal, OutroComputadorGerandoParaSemLimparNada)
{
    SemeiaMarco2025(*dados);
    dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED) VALUES (9999, 77)"));
    dados->Commit();
    // A connection of its own, as another computer would have; the claim must be seen across
    // connections.
    auto outra = OutraConexao();
    TDadosSped outro(*outra);
    // Relogio always uses the name PC-FISCAL, so the environment is exchanged by hand here to have
    // the claim made under another name.
    troca.reset();
    troca.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 4, 2), QTime(9, 0)), QStringLiteral("PC-CAIXA-2")));
    outro.ReivindicarGeracao(); // the other computer's run
    // Back to this computer's name and time before the click, so that the claim found is a foreign
    // one.
    Relogio(QDateTime(QDate(2025, 4, 2), QTime(9, 30, 15)));
    geracao->cxGerarClick();
    EXPECT_FALSE(geracao->Gerado());
    EXPECT_TRUE(geracao->memoError().isEmpty());
    ASSERT_EQ(dialogos->registros.size(), 1);
    // The message names the computer that holds the claim, so the user knows where the other run
    // is.
    EXPECT_TRUE(dialogos->registros[0].texto.contains(QStringLiteral("PC-CAIXA-2"))) << dialogos->registros[0].texto.toStdString();
    // The staged row of run 77 has survived, and no row for a new run was added.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED")), 0);
    EXPECT_FALSE(QFile::exists(Caminho()));
    EXPECT_EQ(tela.fins, tela.inicios);
}
