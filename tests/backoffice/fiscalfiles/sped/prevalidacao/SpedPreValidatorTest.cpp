// The pre-validation of a SPED generation over small staged fixtures: a clean run gives nothing,
// each check's offending rows give its finding with the listed lines, a failing query is
// contained, the validator leaves the caller's transaction and the staged rows as they were.
#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using testsupport::BancoTeste;

namespace {

// The staged run that the fixture helpers hang their rows on, and the code the validator is asked
// to examine.
const int kSped = 5;
const int kEmpresa = 1;

// One staged document, written with designated initialisers so that a test names just what it
// changes. The defaults describe an entry note that raises no finding: regular situation, no key
// to compare, and goods of 1000.00, far above the value of a few default items. The text fields
// are borrowed pointers and must stay valid until C100() returns.
struct Doc
{
    int codigo;
    // A QVariant rather than an int, so that a document without a number can be staged: left
    // invalid, it becomes NULL in C100().
    QVariant num;
    const char* ser = "1";
    const char* oper = "0";
    const char* sit = "00";
    const char* chave = nullptr;
    const char* merc = "1000.00";
    const char* desc = "0";
    const char* mod = "55";
};

// One staged item with defaults that suit an entry document: 10.00 with 1.80 of ICMS, which is
// 18%. An item of an exit note has to replace `cfop`, `cstPis` and `cstCofins`, or the checks of
// CFOP against the kind of note would report it.
struct Item
{
    int codigo;
    int c100;
    int produto = 100;
    const char* cfop = "1102";
    const char* cstIcms = "000";
    const char* cstIpi = "";
    const char* cstPis = "50";
    const char* cstCofins = "50";
    const char* vlItem = "10.00";
    const char* vlOpr = "10.00";
    const char* vlBc = "10.00";
    const char* vlIcms = "1.80";
    // Listings show the registered product's description, so this text appears just when the
    // product is missing from PRODUTO.
    const char* descricao = "ITEM DA NOTA";
};

// A key of 44 digits with number `num` (positions 26-34) and series `ser` (23-25).
QString Chave(int ser, int num)
{
    // 22 fixed digits, 3 of series, 9 of number and 10 fixed digits make 44. Chave(1, 999)
    // therefore holds 001 in positions 23-25 and 000000999 in 26-34. The ending does not depend on
    // the arguments, so the last digit is not a computed check digit.
    return QStringLiteral("3526120000000000000155") + QStringLiteral("%1").arg(ser, 3, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(num, 9, 10, QLatin1Char('0')) + QStringLiteral("1000000000");
}

// Keeps two cases apart that the checks treat differently: a null pointer becomes SQL NULL, while
// "" stays an empty text.
QVariant Texto(const char* t)
{
    return t ? QVariant(QString::fromLatin1(t)) : QVariant(QMetaType(QMetaType::QString));
}

// Database fixture whose starting state yields no findings. A test breaks one thing through the
// helpers, commits, runs Validar() and looks up findings by the name of the check. Because the
// start is clean, tests can also assert the total number of findings.
class PreValidacao : public BancoTeste
{
protected:
    void SetUp() override
    {
        // The base class has to run first, as it provides `dados`. A fatal assertion inside it
        // returns from that function alone, so the next line stops this one before it uses a
        // database that may not be ready.
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // A clean run: company in the normal regime, complete settings, an accountant with a
        // CPF, a registered unit, a product with a bar code and a participant in São Paulo.
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, ID_CIDADE, CRT) "
                                      "VALUES (?, 'LOJA', 'LOJA', 'SP', 3550308, 3) MATCHING (CODIGO)"),
                       {kEmpresa});
        Contador(7, "MARIA CONTADORA", "12345678909");
        // The run covers November 2025 and points at accountant 7, written just before. Tests of
        // the accountant and of the revenue notice later change this row.
        dados->Executa(
            QStringLiteral(
                "INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA, FK_CONTADOR) VALUES (?, ?, ?, ?, 7)"),
            {kSped, QDate(2025, 11, 1), QDate(2025, 11, 30), kEmpresa});
        // IND_CART is 'N' so that the missing card records are no finding, and the PIS/COFINS
        // fields are filled because the company is in the normal regime.
        dados->Executa(
            QStringLiteral(
                "INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_PERFIL, IND_ATIV, COD_REGIME_TRIBUTARIO, COD_INC_TRIB, "
                "COD_TIPO_CONT, IND_REG_CUM, COD_REC_DEB_ICMS, IND_CART) VALUES (?, 'A', '1', 'R', '1', '1', '2', "
                "'046-2', 'N')"),
            {kEmpresa});
        dados->Executa(QStringLiteral(
            "UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE') MATCHING (CODIGO)"));
        Produto(100, "ARROZ 5KG", "UN", "7891234567895");
        // C100() writes 110 as the participant of its documents, so this code has to stay "110".
        Participante(1, "110", "FORNECEDOR", 3550308);
        // Committed so that a test which rolls back its own transaction returns to this state and
        // not to an empty one.
        dados->Commit();
    }

    // Matched by code, so a test can call it again for accountant 7 to replace the CPF.
    void Contador(int codigo, const char* nome, const char* cpf)
    {
        dados->Executa(
            QStringLiteral("UPDATE OR INSERT INTO CONTADOR (CODIGO, NOME, CPF) VALUES (?, ?, ?) MATCHING (CODIGO)"),
            {codigo, QString::fromLatin1(nome), Texto(cpf)});
    }
    // The UPDATE follows GarantirProduto() so that unit and bar code are set even on a product
    // that already existed. With `staged` false the product stays in the register but outside the
    // run, which lets a test show that the validator looks at the products of the run.
    void Produto(int codigo, const char* descricao, const char* unidade, const char* codbarra, bool staged = true)
    {
        testsupport::GarantirProduto(*dados, codigo, QString::fromLatin1(descricao));
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET DESCRICAO = ?, UNIDADE = ?, CODBARRA = ? WHERE CODIGO = ?"),
                       {QString::fromLatin1(descricao), QString::fromLatin1(unidade), Texto(codbarra), codigo});
        if (staged)
            dados->Executa(
                QStringLiteral(
                    "INSERT INTO SPED_PRODUTOS (CODIGO, FK_SPED, FK_PRODUTO, DESCRICAO) VALUES (?, ?, ?, ?)"),
                {codigo, kSped, codigo, QString::fromLatin1(descricao)});
    }
    // `codMun` is a QVariant so that a test can stage a missing municipality as well as a wrong
    // one.
    void Participante(int codigo, const char* codPart, const char* nome, const QVariant& codMun)
    {
        dados->Executa(
            QStringLiteral(
                "INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, COD_MUN) VALUES (?, ?, ?, ?, ?)"),
            {codigo, kSped, QString::fromLatin1(codPart), QString::fromLatin1(nome), codMun});
    }
    void C100(const Doc& d)
    {
        // The date is fixed inside the run's month, and the participant is the one from SetUp(). A
        // `num` that was not given is bound as a typed integer null.
        dados->Executa(
            QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED, NUM_DOC, SER, IND_OPER, COD_SIT, CHV_NFE, VL_MERC, "
                           "VL_DESC, COD_MOD, DT_DOC, FK_PARTICIPANTES) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 110)"),
            {d.codigo, kSped, d.num.isValid() ? d.num : QVariant(QMetaType(QMetaType::Int)), QString::fromLatin1(d.ser),
             QString::fromLatin1(d.oper), QString::fromLatin1(d.sit), Texto(d.chave), QString::fromLatin1(d.merc),
             QString::fromLatin1(d.desc), QString::fromLatin1(d.mod), QDate(2025, 11, 10)});
    }
    void C170(const Item& i)
    {
        // Codes and amounts go through Texto(), so a test can pass nullptr to stage a column
        // without a value. The amounts are texts that the database converts.
        dados->Executa(
            QStringLiteral(
                "INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_PRODUTO, DESCRICAO, CFOP, CST_ICMS, CST_IPI, CST_PIS, "
                "CST_COFINS, VL_ITEM, VL_OPR, VL_BC_ICMS, VL_ICMS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {i.codigo, i.c100, i.produto, QString::fromLatin1(i.descricao), Texto(i.cfop), Texto(i.cstIcms),
             Texto(i.cstIpi), Texto(i.cstPis), Texto(i.cstCofins), Texto(i.vlItem), Texto(i.vlOpr), Texto(i.vlBc),
             Texto(i.vlIcms)});
    }
    // Items go before documents because they point at them through FK_C100. Products, participants
    // and settings stay, so a loop can stage its next case under the same codes.
    void LimpaDocumentos()
    {
        dados->Executa(QStringLiteral("DELETE FROM SPED_C170"));
        dados->Executa(QStringLiteral("DELETE FROM SPED_C100"));
        dados->Commit();
    }

    // A new validator for each call, so no result of an earlier run can be carried over. It works
    // on the fixture's own connection.
    TInconsistencias Validar()
    {
        TSpedPreValidator v(dados->Conexao(), kSped, kEmpresa);
        return v.Validar();
    }
    // The finding of check `nome` (the first when it gave more); nullopt when it gave none.
    static std::optional<TInconsistencia> Achado(const TInconsistencias& l, const QString& nome, int qual = 0)
    {
        // `qual--` is evaluated after the name has matched, so it counts down over the findings of
        // this check and ignores the others: with 1, the first match is passed over and the second
        // returned. The result is a copy, so the list may be a temporary.
        for (const TInconsistencia& i : l)
            if (i.Checagem == nome && qual-- == 0) return i;
        return std::nullopt;
    }
    static int DaChecagem(const TInconsistencias& l, const QString& nome)
    {
        return int(std::count_if(l.begin(), l.end(), [&](const TInconsistencia& i) { return i.Checagem == nome; }));
    }
    // Text for failure messages, so a wrong count shows which findings came out.
    static QString Nomes(const TInconsistencias& l)
    {
        QStringList n;
        for (const TInconsistencia& i : l) n << i.Checagem + QStringLiteral(": ") + i.Titulo;
        return n.join(QStringLiteral(" | "));
    }
};

} // namespace

// --- The finding record and its texts --------------------------------------------------------

TEST(SpedPreValidatorTextos, SeveridadesEMoeda)
{
    EXPECT_EQ(SeveridadeStr(TInconsistenciaSeveridade::isCritica), QStringLiteral("CRITICO"));
    EXPECT_EQ(SeveridadeStr(TInconsistenciaSeveridade::isAviso), QStringLiteral("AVISO"));
    EXPECT_EQ(TSpedPreValidator::SeveridadeStr(TInconsistenciaSeveridade::isInfo), QStringLiteral("INFO"));
    // Values outside the enumeration, above and below it, give "?" instead of reading past the
    // known names.
    EXPECT_EQ(SeveridadeStr(static_cast<TInconsistenciaSeveridade>(3)), QStringLiteral("?"));
    EXPECT_EQ(SeveridadeStr(static_cast<TInconsistenciaSeveridade>(-1)), QStringLiteral("?"));

    struct Caso
    {
        const char* valor;
        const char* texto;
    } casos[] = {
        {"1234.5", "1.234,50"}, {"-3", "-3,00"}, {"0", "0,00"}, {"1234567.891", "1.234.567,89"}, {"0.005", "0,01"}};
    for (const Caso& c : casos)
        EXPECT_EQ(TSpedPreValidator::FormatarMoeda(*Currency::parse(QString::fromLatin1(c.valor))),
                  QString::fromLatin1(c.texto))
            << c.valor;
}

TEST(SpedPreValidatorTextos, AgrupadasETextoDaRevisao)
{
    // Builds findings by hand, so the grouping and the text are tested without a database.
    auto achado = [](TInconsistenciaSeveridade s, const char* titulo, const char* detalhes) {
        TInconsistencia i;
        i.Severidade = s;
        i.Categoria = QStringLiteral("ITEM");
        i.Titulo = QString::fromLatin1(titulo);
        i.Descricao = QStringLiteral("Explicacao.");
        i.Detalhes = QString::fromLatin1(detalhes);
        return i;
    };
    const TInconsistencias l = {
        achado(TInconsistenciaSeveridade::isInfo, "i1", ""),
        achado(TInconsistenciaSeveridade::isAviso, "a1", "  linha 1\r\n  linha 2\r\n"),
        achado(TInconsistenciaSeveridade::isCritica, "c1", "  x\r\n"),
        achado(TInconsistenciaSeveridade::isInfo, "i2", "uma linha"),
        achado(TInconsistenciaSeveridade::isCritica, "c2", ""),
    };
    QStringList ordem;
    for (const TInconsistencia& i : TSpedPreValidator::AgruparPorSeveridade(l)) ordem << i.Titulo;
    // Grouping keeps the arrival order inside a severity: i1, a1, c1, i2, c2 becomes c1, c2, a1,
    // i1, i2.
    EXPECT_EQ(ordem, (QStringList{"c1", "c2", "a1", "i1", "i2"}));
    // The final line break adds no empty line, and the leading spaces are kept. Details without
    // any break, as below, still give one line.
    EXPECT_EQ(l[1].Linhas(), (QStringList{"  linha 1", "  linha 2"}));
    EXPECT_EQ(l[3].Linhas(), QStringList{"uma linha"});

    // Given as warning, information, critical, and printed in that same order: the text itself
    // does not regroup. The three cover details that end in a line break, details that do not, and
    // no details at all.
    const QString t = TSpedPreValidator::TextoPendencias({l[1], l[3], l[4]});
    const QString igual(80, QLatin1Char('=')), traco(80, QLatin1Char('-'));
    // A missing final break is supplied, so "uma linha" is followed by one blank line just like
    // the details that had their own. With empty details the heading "Registros afetados:" is left
    // out too.
    const QString esperado =
        igual + "\r\n[AVISO] ITEM - a1\r\n" + traco +
        "\r\nExplicacao.\r\n\r\nRegistros afetados:\r\n  linha 1\r\n  linha 2\r\n\r\n" + igual +
        "\r\n[INFO] ITEM - i2\r\n" + traco + "\r\nExplicacao.\r\n\r\nRegistros afetados:\r\numa linha\r\n\r\n" + igual +
        "\r\n[CRITICO] ITEM - c2\r\n" + traco + "\r\nExplicacao.\r\n\r\n" + igual + "\r\nTotal: 3 pendencia(s).\r\n";
    EXPECT_EQ(t, esperado);
}

// --- The core -----------------------------------------------------------------------------

TEST_F(PreValidacao, GeracaoLimpaNaoTemPendencias)
{
    // The entry note leaves its goods value at 1000.00 against an item of 10.00, which is no
    // finding: goods above the sum of the items are accepted.
    C100({.codigo = 1, .num = 123, .chave = nullptr});
    C170({.codigo = 1, .c100 = 1});
    C100({.codigo = 2, .num = 124, .oper = "1", .merc = "10.00"});
    // The codes an exit needs to pass: CFOP 5102, CST_IPI 50 and PIS/COFINS 01, beside an ICMS
    // code that ends in 60.
    C170({.codigo = 2, .c100 = 2, .cfop = "5102", .cstIcms = "060", .cstIpi = "50", .cstPis = "01", .cstCofins = "01"});
    dados->Commit();
    const TInconsistencias l = Validar();
    EXPECT_TRUE(l.isEmpty()) << Nomes(l).toStdString();
}

TEST_F(PreValidacao, MesSemDocumentosAindaChecaCadastros)
{
    // Nothing is staged in C100 here, so the single finding shows that the checks of registrations
    // and settings do not depend on documents.
    dados->Executa(QStringLiteral("DELETE FROM SPED_CONFIG"));
    dados->Commit();
    const TInconsistencias l = Validar();
    ASSERT_EQ(l.size(), 1) << Nomes(l).toStdString();
    EXPECT_EQ(l[0].Checagem, QStringLiteral("SPED_CONFIG completo"));
    EXPECT_EQ(l[0].Titulo, QStringLiteral("Aba SPED do Configuracoes NAO cadastrada para esta empresa"));
    // A finding about one record has no line break at its end, unlike the listings of several
    // records.
    EXPECT_EQ(l[0].Detalhes, QStringLiteral("  Empresa #1 sem registro em SPED_CONFIG"));
    EXPECT_EQ(l[0].Severidade, TInconsistenciaSeveridade::isCritica);
}

TEST_F(PreValidacao, CinquentaLinhasEDepoisOResumo)
{
    // The limit is 50 listed records, and the summary comes on top of them: 50 items give 50
    // lines, 51 give 50 plus "mais 1", and 130 give 50 plus "mais 80". The boundary cases would
    // catch a limit that is off by one.
    struct Caso
    {
        int itens;
        int linhas;
        const char* resumo;
    } casos[] = {{50, 50, nullptr}, {51, 51, "  ... e mais 1 item(ns)"}, {130, 51, "  ... e mais 80 item(ns)"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.itens);
        LimpaDocumentos();
        // Goods of 99999.00 stay above the sum of even 130 items of 10.00, so the empty CFOP is
        // the sole finding.
        C100({.codigo = 1, .num = 10, .merc = "99999.00"});
        for (int i = 1; i <= c.itens; ++i) C170({.codigo = i, .c100 = 1, .cfop = ""});
        dados->Commit();
        const TInconsistencias l = Validar();
        ASSERT_EQ(l.size(), 1) << Nomes(l).toStdString();
        EXPECT_EQ(l[0].Titulo, QStringLiteral("%1 item(ns) com CFOP invalido ou vazio").arg(c.itens));
        // The count is that of the records found, not of the lines shown: 130 here while the
        // listing has 51 lines.
        EXPECT_EQ(l[0].Quantidade, c.itens);
        const QStringList linhas = l[0].Linhas();
        ASSERT_EQ(linhas.size(), c.linhas);
        EXPECT_EQ(linhas[0], QStringLiteral("  NF #10 ser 1 mod 55, item 100 \"ARROZ 5KG\" - CFOP: (vazio)"));
        if (c.resumo)
            EXPECT_EQ(linhas.last(), QString::fromLatin1(c.resumo));
        else
            EXPECT_FALSE(linhas.last().contains(QStringLiteral("e mais")));
        EXPECT_TRUE(l[0].Detalhes.endsWith(QStringLiteral("\r\n")));
        // Each line of the listing, the summary included, is closed by its own line break, so
        // breaks and lines are equal in number.
        EXPECT_EQ(l[0].Detalhes.count(QStringLiteral("\r\n")), c.linhas);
    }
    // Each listing names its own records in the summary line.
    LimpaDocumentos();
    // Codes 2 to 52 make 51 participants, one above the limit, with a municipality of three
    // digits. Participant 1 from SetUp() is right and is not counted.
    for (int p = 2; p <= 52; ++p)
        Participante(p, QByteArray::number(200 + p).constData(), "CLIENTE", 123);
    dados->Commit();
    const auto m = Achado(Validar(), QStringLiteral("COD_MUN participantes"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Titulo, QStringLiteral("51 participante(s) com COD_MUN invalido"));
    EXPECT_EQ(m->Linhas().size(), 51);
    EXPECT_EQ(m->Linhas().last(), QStringLiteral("  ... e mais 1 participante(s)"));
}

// A month with findings of several checks, among them the negative item (the only check that reads
// VL_OPR).
class PreValidacaoMes : public PreValidacao
{
protected:
    // Stages seven findings: the accountant's short CPF, the negative VL_OPR, the ICMS code 001,
    // the exit CFOP on an entry note, CST_IPI 49 on an exit, the municipality of six digits and
    // the empty profile. The exact lists in the tests below depend on these rows.
    void Semeia()
    {
        Contador(7, "MARIA CONTADORA", "123");
        C100({.codigo = 1, .num = 10, .chave = nullptr});
        C170({.codigo = 1, .c100 = 1, .cstIcms = "001", .vlOpr = "-5.00"});
        C170({.codigo = 2, .c100 = 1, .cfop = "5102"});
        C100({.codigo = 2, .num = 11, .oper = "1", .merc = "10.00"});
        C170({.codigo = 3, .c100 = 2, .cfop = "5102", .cstIpi = "49", .cstPis = "01", .cstCofins = "01"});
        Participante(2, "220", "CLIENTE", 355030);
        dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET IND_PERFIL = NULL"));
        dados->Commit();
    }
};

TEST_F(PreValidacaoMes, ConsultaQueFalhaViraUmaPendenciaEAsOutrasSeguem)
{
    Semeia();
    // A run on the intact table first, to have something to compare with and to prove that the
    // check does report the negative item while its column exists.
    const TInconsistencias antes = Validar();
    ASSERT_TRUE(Achado(antes, QStringLiteral("Itens com valor negativo"))) << Nomes(antes).toStdString();

    // The same data on a database whose items lack VL_OPR.
    dados->Executa(QStringLiteral("ALTER TABLE SPED_C170 DROP VL_OPR"));
    dados->Commit();
    const TInconsistencias depois = Validar();
    // The failed check reports under its own name, so the caller sees which one was skipped. The
    // finding is informative, not critical, and its details carry the database's message on a
    // single line.
    const auto falha = Achado(depois, QStringLiteral("Itens com valor negativo"));
    ASSERT_TRUE(falha);
    EXPECT_EQ(falha->Severidade, TInconsistenciaSeveridade::isInfo);
    EXPECT_EQ(falha->Categoria, QStringLiteral("CHECAGEM"));
    EXPECT_EQ(falha->Titulo, QStringLiteral("Checagem \"Itens com valor negativo\" nao pode rodar nesta base"));
    EXPECT_TRUE(falha->Descricao.startsWith(QStringLiteral("A checagem foi pulada porque a query falhou")));
    EXPECT_TRUE(falha->Detalhes.startsWith(QStringLiteral("Erro tecnico: "))) << falha->Detalhes.toStdString();
    EXPECT_TRUE(falha->Detalhes.contains(QStringLiteral("VL_OPR"))) << falha->Detalhes.toStdString();
    EXPECT_FALSE(falha->Detalhes.contains(QLatin1Char('\n')));

    // Every other finding as before, in the same place.
    ASSERT_EQ(depois.size(), antes.size());
    for (int i = 0; i < antes.size(); ++i) {
        if (antes[i].Checagem == QStringLiteral("Itens com valor negativo")) continue;
        EXPECT_EQ(depois[i].Checagem, antes[i].Checagem);
        EXPECT_EQ(depois[i].Titulo, antes[i].Titulo);
        EXPECT_EQ(depois[i].Detalhes, antes[i].Detalhes);
    }
}

TEST_F(PreValidacaoMes, OrdemFixaDuasVezesOMesmoENadaPendente)
{
    Semeia();
    // A QSqlDatabase is a handle, so this copy is the same connection, and transactions opened on
    // it include what `dados` executes.
    QSqlDatabase db = dados->Conexao();
    // Condenses the staged rows into one string of counts, a sum and the list of ICMS codes,
    // beginning "2/3/" here for two documents and three items. In SQL a NULL part would make the
    // whole text NULL, so it needs items with a VL_OPR.
    auto retrato = [&] {
        return dados
            ->Valor(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM SPED_C100) || '/' || (SELECT COUNT(*) FROM SPED_C170) || '/' || "
                "(SELECT SUM(VL_OPR) FROM SPED_C170) || '/' || (SELECT LIST(CST_ICMS) FROM SPED_C170) || '/' || "
                "(SELECT COUNT(*) FROM SPED_PARTICIPANTES) FROM RDB$DATABASE"))
            .toString();
    };
    const QString antes = retrato();

    // Inside the caller's transaction: the validator sees its pending rows and leaves it open.
    ASSERT_TRUE(db.transaction());
    // Left uncommitted on purpose: finding this document proves that the validator reads within
    // the caller's transaction.
    dados->Executa(
        QStringLiteral(
            "INSERT INTO SPED_C100 (CODIGO, FK_SPED, NUM_DOC, SER, IND_OPER, COD_SIT) VALUES (99, ?, NULL, '1', '0', '00')"),
        {kSped});
    TSpedPreValidator v(db, kSped, kEmpresa);
    const TInconsistencias primeira = v.Validar();
    EXPECT_TRUE(Achado(primeira, QStringLiteral("Numero do documento")));
    // Used as a probe: starting a transaction fails while one is open, so false is the good answer
    // here. True would mean that the validator had committed or rolled back.
    EXPECT_FALSE(db.transaction()) << "the caller's transaction was ended";
    const TInconsistencias segunda = v.Validar();
    ASSERT_EQ(segunda.size(), primeira.size());
    // The second run replaces the stored result instead of adding to it, or the size would have
    // doubled.
    EXPECT_EQ(v.Resultado().size(), primeira.size());
    for (int i = 0; i < primeira.size(); ++i) {
        EXPECT_EQ(segunda[i].Titulo, primeira[i].Titulo);
        EXPECT_EQ(segunda[i].Detalhes, primeira[i].Detalhes);
    }
    ASSERT_TRUE(db.rollback());
    // After the rollback the fingerprint is the one taken before, so the validator neither changed
    // staged rows nor committed the pending document.
    EXPECT_EQ(retrato(), antes);

    // Findings in the checks' order, whatever their severity.
    const QStringList nomes = TSpedPreValidator::NomesChecagens();
    int ultimo = -1;
    for (const TInconsistencia& i : primeira) {
        const int pos = int(nomes.indexOf(i.Checagem));
        ASSERT_GE(pos, 0) << i.Checagem.toStdString();
        // Equality is allowed because one check may give several findings in a row. What must not
        // happen is a position that goes backwards.
        EXPECT_GE(pos, ultimo);
        ultimo = pos;
    }
    // The seven findings of Semeia() and, last, the pending document without a number.
    const QStringList esperadas = {"Contador",          "Itens com valor negativo", "CST_IPI em saida",
                                   "CST_ICMS invalido", "COD_MUN participantes",    "SPED_CONFIG completo",
                                   "CFOP vs IND_OPER",  "Numero do documento"};
    QStringList achadas;
    for (const TInconsistencia& i : primeira) achadas << i.Checagem;
    EXPECT_EQ(achadas, esperadas);
    // Grouped for the review: the critical ones first.
    QStringList grupos;
    for (const TInconsistencia& i : v.Agrupadas())
        grupos << SeveridadeStr(i.Severidade) + QLatin1Char(' ') + i.Checagem;
    // Same eight findings, now by severity, with the order of the checks kept inside each group:
    // five critical, then three warnings.
    EXPECT_EQ(grupos,
              (QStringList{"CRITICO Contador", "CRITICO CST_ICMS invalido", "CRITICO COD_MUN participantes",
                           "CRITICO SPED_CONFIG completo", "CRITICO Numero do documento",
                           "AVISO Itens com valor negativo", "AVISO CST_IPI em saida", "AVISO CFOP vs IND_OPER"}));
    EXPECT_EQ(v.Quantidade(TInconsistenciaSeveridade::isCritica), 5);
    EXPECT_EQ(v.Quantidade(TInconsistenciaSeveridade::isInfo), 0);
}

// --- Documents and items -----------------------------------------------------------------------

namespace {

// What a test expects of one check. `qual` selects among several findings of the same check, as
// with the keys: 0 for a number that differs, 1 for characters that are not digits.
struct Esperado
{
    const char* checagem;
    const char* titulo; // nullptr: no finding
    QStringList linhas;
    int qual = 0; // which finding of the check
};

} // namespace

// Adds a comparison of title and complete listing, so a record reported in excess fails a test
// just as a missing one does.
class PreValidacaoDocumentos : public PreValidacao
{
protected:
    void Confere(const TInconsistencias& l, const Esperado& e)
    {
        SCOPED_TRACE(e.checagem);
        const auto a = Achado(l, QString::fromLatin1(e.checagem), e.qual);
        if (!e.titulo) {
            EXPECT_FALSE(a) << a->Titulo.toStdString();
            return;
        }
        // A failed ASSERT leaves this helper and not the test, so the remaining calls of Confere()
        // still run and report.
        ASSERT_TRUE(a) << Nomes(l).toStdString();
        EXPECT_EQ(a->Titulo, QString::fromLatin1(e.titulo));
        EXPECT_EQ(a->Linhas(), e.linhas);
    }
};

TEST_F(PreValidacaoDocumentos, CstIcmsPelaTabelaB)
{
    // A database whose staged ICMS code takes four characters.
    dados->Executa(QStringLiteral("ALTER TABLE SPED_C170 ALTER CST_ICMS TYPE VARCHAR(4)"));
    dados->Commit();
    // The last two digits have to be a known code, with an optional origin digit in front: 060 and
    // 500 pass, while 102, 001 and 045 fail by their endings 02, 01 and 45. One digit or four are
    // the wrong length, blanks around the code are ignored, and an empty code is not reported.
    struct Caso
    {
        const char* cst;
        bool reportado;
    } casos[] = {{"60", false}, {"060", false}, {"500", false}, {"41", false}, {" 90 ", false}, {"102", true},
                 {"001", true}, {"6", true},    {"0600", true}, {"045", true}, {"", false}};
    int n = 0;
    QStringList linhas;
    for (const Caso& c : casos) {
        ++n;
        // One document for each case, numbered by the case, so a line of the listing leads back to
        // the code that caused it.
        C100({.codigo = n, .num = n});
        C170({.codigo = n, .c100 = n, .cstIcms = c.cst});
        if (c.reportado)
            linhas << QStringLiteral("  NF #%1 ser 1, item 100 \"ARROZ 5KG\" - CFOP: 1102, CST_ICMS: \"%2\" (invalido)")
                          .arg(n)
                          .arg(QLatin1String(c.cst));
    }
    C170({.codigo = 99, .c100 = 1, .cstIcms = nullptr}); // no code at all: not this check's
    dados->Commit();
    const TInconsistencias l = Validar();
    Confere(l, {"CST_ICMS invalido", "5 item(ns) com CST_ICMS invalido", linhas});
    // The codes are wrong in a single respect, so no other check may speak up.
    EXPECT_EQ(l.size(), 1) << Nomes(l).toStdString();
}

TEST_F(PreValidacaoDocumentos, ChavesContraNumeroESerie)
{
    // replace() counts from 0, so index 29 is position 30, inside the number. Below, index 23 is
    // position 24, inside the series.
    const QString letra = Chave(1, 23).replace(29, 1, QLatin1Char('X'));      // position 30
    const QString serieLetra = Chave(1, 26).replace(23, 1, QLatin1Char('A')); // position 24
    // Keys of 43 and 45 digits. Both hold numbers that differ from their documents, yet neither is
    // in the listings: a key of the wrong length is not compared. The arrays have names because
    // Doc keeps just a pointer to their bytes.
    const QByteArray k43 = Chave(1, 999).left(43).toLatin1(), k45 = (Chave(2, 999) + QLatin1Char('1')).toLatin1();
    const QByteArray k22 = Chave(1, 999).toLatin1(), k23 = letra.toLatin1(), k24 = Chave(2, 24).toLatin1(),
                     k25 = Chave(1, 777).toLatin1(), k26 = serieLetra.toLatin1(),
                     k27 = (QStringLiteral("  ") + Chave(1, 27) + QStringLiteral(" ")).toLatin1();
    C100({.codigo = 20, .num = 20, .chave = k43.constData()});
    C100({.codigo = 21, .num = 21, .chave = k45.constData()});
    C100({.codigo = 22, .num = 22, .chave = k22.constData()});
    C100({.codigo = 23, .num = 23, .chave = k23.constData()});
    C100({.codigo = 24, .num = 24, .chave = k24.constData()});
    C100({.codigo = 25, .num = 25, .sit = "02", .chave = k25.constData()}); // cancelled: still examined
    C100({.codigo = 26, .num = 26, .chave = k26.constData()});
    C100({.codigo = 27, .num = 27, .chave = k27.constData()}); // blanks around a right key
    // The number in the key is right, but series "A" cannot equal 001, so the document goes to the
    // series listing. The temporary key lives until the end of this statement, long enough for the
    // insert.
    C100({.codigo = 28, .num = 28, .ser = "A", .chave = Chave(1, 28).toLatin1().constData()});
    dados->Commit();
    const TInconsistencias l = Validar();
    Confere(l, {"Chave NFe vs NUM_DOC",
                "2 nota(s) com numero diferente da chave NFe",
                {"  NF #22 serie 1 - numero na chave: 000000999", "  NF #25 serie 1 - numero na chave: 000000777"}});
    // The second finding of the same check: a letter inside the number is listed apart, with the
    // whole key, rather than as a different number.
    Confere(l, {"Chave NFe vs NUM_DOC",
                "1 nota(s) com chave NFe sem digitos no numero (posicoes 26 a 34)",
                {QStringLiteral("  NF #23 serie 1 - chave: ") + letra},
                1});
    Confere(l, {"Serie vs chave NFe",
                "2 nota(s) com SER diferente da serie na chave NFe",
                {"  NF #24 ser \"1\" mod 55 cod_sit 00 - serie na chave: \"002\"",
                 "  NF #28 ser \"A\" mod 55 cod_sit 00 - serie na chave: \"001\""}});
    Confere(l, {"Serie vs chave NFe",
                "1 nota(s) com chave NFe sem digitos na serie (posicoes 23 a 25)",
                {QStringLiteral("  NF #26 serie 1 - chave: ") + serieLetra},
                1});
    // A failed query would show up under the category CHECAGEM, so this proves that the letters in
    // the keys did not make a query fail.
    for (const TInconsistencia& i : l) EXPECT_NE(i.Categoria, QStringLiteral("CHECAGEM")) << i.Detalhes.toStdString();
}

TEST_F(PreValidacaoDocumentos, ItensNegativosMaisNegativoPrimeiro)
{
    // 120 negative items in 7 documents (one a voided number, which this check still reads), the
    // first negative by its base alone (its missing VL_OPR is 0); a cancelled document's negative
    // item does not count.
    for (int d = 1; d <= 7; ++d) C100({.codigo = d, .num = 100 + d, .sit = d == 7 ? "05" : "00", .merc = "99999"});
    // Holds the texts of the amounts while C170() reads them through a pointer. Index 0 stays
    // unused so that the index equals the item code and the amount: item 71 is worth -71.00.
    QByteArray valores[121];
    for (int i = 1; i <= 120; ++i) {
        valores[i] = QByteArray::number(-i) + ".00";
        // Item 1 is negative by VL_BC_ICMS alone and still has to count, which makes the total 120
        // and not 119.
        if (i == 1) C170({.codigo = i, .c100 = 2, .vlOpr = nullptr, .vlBc = "-1.00", .vlIcms = "0"});
        else C170({.codigo = i, .c100 = 1 + (i % 7), .vlOpr = valores[i].constData(), .vlIcms = "0"});
    }
    C100({.codigo = 8, .num = 108, .sit = "02"});
    // At -1000.00 this item would head the listing if cancelled documents were read, so its
    // absence is easy to see.
    C170({.codigo = 500, .c100 = 8, .vlOpr = "-1000.00"});
    dados->Commit();
    const TInconsistencias l = Validar();
    const auto a = Achado(l, QStringLiteral("Itens com valor negativo"));
    ASSERT_TRUE(a) << Nomes(l).toStdString();
    EXPECT_EQ(a->Titulo, QStringLiteral("120 itens com valor negativo em 7 nota(s)"));
    EXPECT_EQ(a->Severidade, TInconsistenciaSeveridade::isAviso);
    EXPECT_EQ(a->Quantidade, 120);
    const QStringList linhas = a->Linhas();
    ASSERT_EQ(linhas.size(), 51);
    // Item 120 is in document 1 + 120 % 7 = 2.
    EXPECT_EQ(linhas[0], QStringLiteral("  NF #102 ser 1, item 100 \"ARROZ 5KG\" - VL_OPR: -120,00, ICMS: 0,00"));
    EXPECT_EQ(linhas[1], QStringLiteral("  NF #101 ser 1, item 100 \"ARROZ 5KG\" - VL_OPR: -119,00, ICMS: 0,00"));
    // The order is by value, so the 50th line is item 71, in document 1 + 71 % 7 = 2. The other 70
    // items go into the summary line.
    EXPECT_EQ(linhas[49], QStringLiteral("  NF #102 ser 1, item 100 \"ARROZ 5KG\" - VL_OPR: -71,00, ICMS: 0,00"));
    EXPECT_EQ(linhas[50], QStringLiteral("  ... e mais 70 item(ns)"));
}

TEST_F(PreValidacaoDocumentos, ValorDaMercadoriaCstIpiCfopEPisCofins)
{
    // Check 6: an entry document with items of 10.00 and goods of 9.00 less 0.50; one without items.
    C100({.codigo = 30, .num = 30, .merc = "9.00", .desc = "0.50"});
    C170({.codigo = 1, .c100 = 30, .vlItem = "4.00"});
    C170({.codigo = 2, .c100 = 30, .vlItem = "6.00"});
    C100({.codigo = 31, .num = 31, .merc = "0"});
    C100({.codigo = 32, .num = 32, .oper = "1", .merc = "1.00"}); // exits are not compared
    C170({.codigo = 3, .c100 = 32, .cfop = "5102", .cstPis = "01", .cstCofins = "01"});
    // Check 7: exit items by CFOP and CST_IPI.
    C100({.codigo = 40, .num = 40, .oper = "1", .merc = "999"});
    // Of the four exit items, 49 is below 50 and "X" is no number, so both are reported. An empty
    // code and 50 are accepted, the latter with a CFOP for another state.
    C170({.codigo = 10, .c100 = 40, .cfop = "5102", .cstIpi = "49", .cstPis = "01", .cstCofins = "01"});
    C170({.codigo = 11, .c100 = 40, .cfop = "5102", .cstIpi = "", .cstPis = "01", .cstCofins = "01"});
    C170({.codigo = 12, .c100 = 40, .cfop = "6102", .cstIpi = "50", .cstPis = "01", .cstCofins = "01"});
    C170({.codigo = 13, .c100 = 40, .cfop = "5102", .cstIpi = "X", .cstPis = "01", .cstCofins = "01"});
    // Checks 11-14 and 17 on an entry document; an item whose product was deleted.
    C100({.codigo = 50, .num = 50, .merc = "999"});
    // Product 555 is not registered: the listing then leaves the product code blank and falls back
    // on the item's own description.
    C170({.codigo = 20, .c100 = 50, .produto = 555, .cfop = "", .descricao = "ITEM SEM CADASTRO"});
    // Two ways to be invalid besides empty: a first digit of 4, and three digits instead of four.
    C170({.codigo = 21, .c100 = 50, .cfop = "4102"});
    C170({.codigo = 22, .c100 = 50, .cfop = "110"});
    // Each of these two items has one bad code and one good one, 47 with 49 and 99 with 67, so the
    // PIS and COFINS checks are shown to work apart from each other.
    C170({.codigo = 23, .c100 = 50, .cstPis = "47", .cstCofins = "49"});
    C170({.codigo = 24, .c100 = 50, .cstPis = "99", .cstCofins = "67"});
    // Both codes are valid in themselves, but 01 is below 49 on an entry note. One of the two is
    // enough: COFINS 73 does not save the item.
    C170({.codigo = 25, .c100 = 50, .cfop = "1102", .cstPis = "01", .cstCofins = "73"});
    // A valid CFOP, so the CFOP check is silent, but it begins with 5 on an entry note and is
    // reported as incompatible.
    C170({.codigo = 26, .c100 = 50, .cfop = "5102"});
    dados->Commit();
    const TInconsistencias l = Validar();
    Confere(l, {"VL_MERC vs soma itens",
                "1 nota(s) com valor da mercadoria menor que soma dos itens",
                {"  NF #30 ser 1 - VL_MERC: 9,00, VL_DESC: 0,50, soma itens: 10,00 (falta 0,50)"}});
    Confere(l, {"CST_IPI em saida",
                "2 item(ns) com CST_IPI invalido em nota de saida",
                {"  NF #40 ser 1, item 100 \"ARROZ 5KG\" - CFOP: 5102, CST_IPI: 49 (deveria ser >= 50)",
                 "  NF #40 ser 1, item 100 \"ARROZ 5KG\" - CFOP: 5102, CST_IPI: X (deveria ser >= 50)"}});
    Confere(l, {"CFOP vazio em itens",
                "3 item(ns) com CFOP invalido ou vazio",
                {"  NF #50 ser 1 mod 55, item  \"ITEM SEM CADASTRO\" - CFOP: (vazio)",
                 "  NF #50 ser 1 mod 55, item 100 \"ARROZ 5KG\" - CFOP: \"4102\"",
                 "  NF #50 ser 1 mod 55, item 100 \"ARROZ 5KG\" - CFOP: \"110\""}});
    Confere(l, {"CST_PIS invalido",
                "1 item(ns) com CST_PIS invalido",
                {"  NF #50 ser 1 mod 55, item 100 \"ARROZ 5KG\" - CST_PIS: \"47\""}});
    Confere(l, {"CST_COFINS invalido",
                "1 item(ns) com CST_COFINS invalido",
                {"  NF #50 ser 1 mod 55, item 100 \"ARROZ 5KG\" - CST_COFINS: \"67\""}});
    Confere(
        l,
        {"CST PIS/COFINS em entrada",
         "1 item(ns) com CST PIS/COFINS de saida em nota de entrada",
         {"  NF #50 ser 1, item 100 \"ARROZ 5KG\" - CFOP 1102 entrada com CST_PIS=01 CST_COFINS=73 (deveriam ser >= 49)"}});
    Confere(l, {"CFOP vs IND_OPER",
                "1 item(ns) com CFOP que nao bate com tipo da nota",
                {"  NF #50 ser 1 (ENTRADA), item 100 \"ARROZ 5KG\" - CFOP: 5102 (incompativel)"}});
}

TEST_F(PreValidacaoDocumentos, SituacaoDoDocumentoDecideQuemOlha)
{
    // One entry document breaking every document and item check at once, in each situation.
    const QStringList todos = {"Chave NFe vs NUM_DOC", "Itens com valor negativo", "VL_MERC vs soma itens",
                               "CST_ICMS invalido",    "Serie vs chave NFe",       "CFOP vazio em itens",
                               "CST_PIS invalido",     "CST_COFINS invalido",      "CST PIS/COFINS em entrada",
                               "CFOP vs IND_OPER",     "CST_IPI em saida"};
    // `ignoram` lists the checks that skip documents in that situation; the others must still
    // report. Cases 02 and 04 skip the same six, while 05 is still read by the check of negative
    // values. The two key checks, the goods value, the CST_IPI and the CFOP against the kind of
    // note look at all four situations.
    struct Caso
    {
        const char* sit;
        QStringList ignoram;
    } casos[] = {
        {"00", {}},
        {"02",
         {"Itens com valor negativo", "CST_ICMS invalido", "CFOP vazio em itens", "CST_PIS invalido",
          "CST_COFINS invalido", "CST PIS/COFINS em entrada"}},
        {"05",
         {"CST_ICMS invalido", "CFOP vazio em itens", "CST_PIS invalido", "CST_COFINS invalido",
          "CST PIS/COFINS em entrada"}},
        {"04",
         {"Itens com valor negativo", "CST_ICMS invalido", "CFOP vazio em itens", "CST_PIS invalido",
          "CST_COFINS invalido", "CST PIS/COFINS em entrada"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sit);
        LimpaDocumentos();
        // Series 3 and number 999 against a document of series 1 and number 60 set off both key
        // checks with one key.
        const QByteArray chave = Chave(3, 999).toLatin1();
        C100({.codigo = 1, .num = 60, .sit = c.sit, .chave = chave.constData(), .merc = "0"});
        // The first item breaks the CFOP, ICMS, PIS, COFINS and negative-value checks. The two
        // that need otherwise valid codes, the CFOP against the kind of note and the PIS/COFINS on
        // entry, get the items below.
        C170({.codigo = 1,
              .c100 = 1,
              .cfop = "",
              .cstIcms = "001",
              .cstPis = "47",
              .cstCofins = "67",
              .vlOpr = "-1.00"});
        C170({.codigo = 2, .c100 = 1, .cfop = "5102"});
        C170({.codigo = 3, .c100 = 1, .cfop = "1102", .cstPis = "01", .cstCofins = "01"});
        // An exit document in the same situation for CST_IPI.
        C100({.codigo = 2, .num = 61, .oper = "1", .sit = c.sit, .merc = "99"});
        C170({.codigo = 4, .c100 = 2, .cfop = "5102", .cstIpi = "00", .cstPis = "01", .cstCofins = "01"});
        dados->Commit();
        const TInconsistencias l = Validar();
        for (const QString& nome : todos)
            EXPECT_EQ(DaChecagem(l, nome) > 0, !c.ignoram.contains(nome))
                << nome.toStdString() << " / " << Nomes(l).toStdString();
    }
}

TEST_F(PreValidacaoDocumentos, DocumentoImportadoSemNumero)
{
    // C100() turns the invalid QVariant into NULL. With no number to show, the listing identifies
    // the note by kind, model, series, date and participant.
    C100({.codigo = 1, .num = QVariant(), .ser = "1"});
    C100({.codigo = 2, .num = 5});
    dados->Commit();
    const TInconsistencias l = Validar();
    Confere(l, {"Numero do documento",
                "1 nota(s) sem numero do documento (NUM_DOC)",
                {"  Nota de ENTRADA mod 55 ser 1 de 10/11/2025, participante 110 - sem numero do documento"}});
    EXPECT_EQ(Achado(l, QStringLiteral("Numero do documento"))->Severidade, TInconsistenciaSeveridade::isCritica);
}

// --- Registrations and settings ------------------------------------------------------------------

TEST_F(PreValidacaoDocumentos, ContadorPeloCpf)
{
    // Punctuation is removed before counting, so "123.456.789" has 9 digits. Blanks, NULL and a
    // text of nothing but punctuation all count as no CPF, not as a wrong one.
    struct Caso
    {
        QVariant contador;
        const char* cpf;
        const char* titulo;
        const char* detalhe;
    } casos[] = {
        {7, "12345678909", nullptr, nullptr},
        {7, "123.456.789", "Contador \"MARIA CONTADORA\" com CPF invalido",
         "  Contador #7 \"MARIA CONTADORA\" - CPF \"123456789\" tem 9 digitos (esperado 11)"},
        {7, "1234567890", "Contador \"MARIA CONTADORA\" com CPF invalido",
         "  Contador #7 \"MARIA CONTADORA\" - CPF \"1234567890\" tem 10 digitos (esperado 11)"},
        {7, "   ", "Contador \"MARIA CONTADORA\" sem CPF cadastrado",
         "  Contador #7 \"MARIA CONTADORA\" - CPF nao cadastrado"},
        {7, nullptr, "Contador \"MARIA CONTADORA\" sem CPF cadastrado",
         "  Contador #7 \"MARIA CONTADORA\" - CPF nao cadastrado"},
        {7, "..-/", "Contador \"MARIA CONTADORA\" sem CPF cadastrado",
         "  Contador #7 \"MARIA CONTADORA\" - CPF nao cadastrado"},
        {QVariant(QMetaType(QMetaType::Int)), "1", nullptr, nullptr}, // no accountant on the run
        {8, "1", nullptr, nullptr},                                   // an accountant code with no row
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cpf ? c.cpf : "(null)");
        // Accountant 7 is rewritten in every case, even when the run points elsewhere. In the last
        // two cases its CPF "1" is wrong, and the lack of a finding shows that the validator
        // follows FK_CONTADOR.
        Contador(7, "MARIA CONTADORA", c.cpf);
        dados->Executa(QStringLiteral("UPDATE SPED SET FK_CONTADOR = ? WHERE CODIGO = ?"), {c.contador, kSped});
        dados->Commit();
        const TInconsistencias l = Validar();
        const auto a = Achado(l, QStringLiteral("Contador"));
        if (!c.titulo) {
            EXPECT_FALSE(a);
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(a->Titulo, QString::fromLatin1(c.titulo));
        EXPECT_EQ(a->Detalhes, QString::fromLatin1(c.detalhe)); // one line of its own, no line break
        EXPECT_EQ(a->Severidade, TInconsistenciaSeveridade::isCritica);
        EXPECT_TRUE(
            a->Descricao.contains(QStringLiteral("Para corrigir: CADASTROS > CONTADOR, abrir \"MARIA CONTADORA\" e ")));
        // The whole description is compared for a wrong CPF; for a missing one, just the part that
        // says where to correct it.
        if (QByteArray(c.titulo).endsWith("invalido"))
            EXPECT_EQ(a->Descricao,
                      QStringLiteral("O CPF deve ter exatamente 11 digitos. Para corrigir: CADASTROS > CONTADOR, abrir "
                                     "\"MARIA CONTADORA\" e ajustar."));
    }
}

TEST_F(PreValidacaoDocumentos, UnidadesCodigosDeBarrasEMunicipios)
{
    // Products 201 to 205 get CX and 206 to 207 get UNI, neither of which is registered in
    // SetUp(). Five and two show the limit of three examples, with "..." after them for CX and
    // nothing for UNI. The bar code is NULL, which the bar code check accepts.
    for (int p = 201; p <= 207; ++p) {
        const QByteArray d = "P" + QByteArray::number(p);
        Produto(p, d.constData(), p <= 205 ? "CX" : "UNI", nullptr);
    }
    Produto(208, "P208", "ZZ", nullptr, false); // not in the run
    Produto(209, "P209", "", nullptr);          // no unit: not this check's
    // Blanks and case do not matter: this one is reported, and shown trimmed. The next has digits
    // after the words and is not reported, so the match is on the whole text and not on its
    // beginning.
    Produto(301, "P301", "UN", " sem gtin ");
    Produto(302, "P302", "UN", "SEM GTIN 123");
    Produto(303, "P303", "UN", "S/GTIN");
    Produto(304, "P304", "UN", "sem");
    // The municipality code must have seven digits and begin with a state that exists: 355030 is
    // short, 35503080 is long, and 9950308 has the right length but no state 99. The missing code
    // is listed as "", and 5300108 passes.
    Participante(2, "221", "C1", 355030);
    Participante(3, "222", "C2", 9950308);
    Participante(4, "223", "C3", QVariant(QMetaType(QMetaType::Int)));
    Participante(5, "224", "C4", 5300108);
    Participante(6, "225", "C5", 35503080);
    dados->Commit();
    const TInconsistencias l = Validar();
    Confere(l, {"Unidades dos produtos",
                "7 produtos usam unidade fora do cadastro padrao",
                {"  Unidade \"CX\": 5 produto(s) - ex.: 201 P201, 202 P202, 203 P203, ...",
                 "  Unidade \"UNI\": 2 produto(s) - ex.: 206 P206, 207 P207"}});
    EXPECT_EQ(Achado(l, QStringLiteral("Unidades dos produtos"))->Severidade, TInconsistenciaSeveridade::isInfo);
    Confere(l, {"Codigo de barras",
                "3 produto(s) com codigo de barras invalido (\"SEM GTIN\")",
                {"  Produto 301 - \"P301\" (codbarra: \"sem gtin\")", "  Produto 303 - \"P303\" (codbarra: \"S/GTIN\")",
                 "  Produto 304 - \"P304\" (codbarra: \"sem\")"}});
    Confere(l, {"COD_MUN participantes",
                "4 participante(s) com COD_MUN invalido",
                {"  Participante 221 \"C1\" - COD_MUN \"355030\"", "  Participante 222 \"C2\" - COD_MUN \"9950308\"",
                 "  Participante 223 \"C3\" - COD_MUN \"\"", "  Participante 225 \"C5\" - COD_MUN \"35503080\""}});
}

TEST_F(PreValidacaoDocumentos, ConfiguracaoSpedPorRegimeECartao)
{
    // The expected lines are spelled out once and combined by the cases below. Each begins with
    // its own severity, which is separate from that of the finding.
    const QString inc = QStringLiteral("  CRITICO: Incidencia Tributaria PIS/COFINS (campo \"COD_INC_TRIB\" vazio)");
    const QString tipo = QStringLiteral("  AVISO: Tipo de Contribuicao (campo \"COD_TIPO_CONT\" vazio)");
    const QString cum = QStringLiteral("  AVISO: Regime Cumulativo (caixa/competencia) (campo \"IND_REG_CUM\" vazio)");
    const QString cartao =
        QStringLiteral("  AVISO: IND_CART='S' mas nao ha dados de cartao no periodo. Sistema vai gerar IND_CART='N' "
                       "automaticamente. Padronize desmarcando o checkbox \"Realizou vendas com Cartao\".");
    // The PIS/COFINS fields are empty in all cases, so the CRT decides whether they are demanded:
    // a CRT of 1 silences them even with regime "R", and 3 demands them even with "S". `com1601`
    // tells whether the run has card records to go with IND_CART = 'S'.
    struct Caso
    {
        int crt;
        const char* regime;
        const char* cart;
        bool com1601;
        QStringList linhas;
    } casos[] = {
        {1, "S", "N", false, {}},
        {3, "R", "N", false, {inc, tipo, cum}},
        {1, "R", "N", false, {}}, // the Simples by the company's CRT
        {3, "S", "N", false, {inc, tipo, cum}},
        {3,
         "",
         "N",
         false,
         {QStringLiteral("  CRITICO: Regime Tributario (campo \"COD_REGIME_TRIBUTARIO\" vazio)"), inc, tipo, cum}},
        {1, "S", "S", false, {cartao}},
        {1, "S", "S", true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.crt << c.regime << c.cart << c.com1601);
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET CRT = ? WHERE CODIGO = ?"), {c.crt, kEmpresa});
        // Empties the three fields in three ways, as an empty text, NULL and a blank, and all of
        // them have to be reported as empty.
        dados->Executa(
            QStringLiteral("UPDATE SPED_CONFIG SET COD_REGIME_TRIBUTARIO = ?, IND_CART = ?, COD_INC_TRIB = '', "
                           "COD_TIPO_CONT = NULL, IND_REG_CUM = ' '"),
            {QString::fromLatin1(c.regime), QString::fromLatin1(c.cart)});
        // Removes the card record of an earlier case, which would otherwise hide the missing one
        // in a later case.
        dados->Executa(QStringLiteral("DELETE FROM SPED_1601"));
        if (c.com1601)
            dados->Executa(
                QStringLiteral("INSERT INTO SPED_1601 (CODIGO, FK_SPED, COD_PART_IP, TOT_VS) VALUES (1, ?, '330', 10)"),
                {kSped});
        dados->Commit();
        const TInconsistencias l = Validar();
        const auto a = Achado(l, QStringLiteral("SPED_CONFIG completo"));
        if (c.linhas.isEmpty()) {
            EXPECT_FALSE(a) << a->Detalhes.toStdString();
            continue;
        }
        ASSERT_TRUE(a);
        // The finding is critical as a whole even when its single line is a warning, as in the
        // case of the cards.
        EXPECT_EQ(a->Severidade, TInconsistenciaSeveridade::isCritica);
        EXPECT_EQ(a->Titulo, QStringLiteral("%1 alerta(s) na aba SPED do Configuracoes").arg(c.linhas.size()));
        EXPECT_EQ(a->Linhas(), c.linhas);
    }

    // A database whose settings lack a column: nothing said of it.
    dados->Executa(QStringLiteral("UPDATE EMPRESA SET CRT = 3"));
    // Fills the settings again except for the revenue code, so the column dropped further down is
    // the one that had just been reported. Without it the finding has to vanish, not turn into a
    // failed query.
    dados->Executa(
        QStringLiteral("UPDATE SPED_CONFIG SET COD_REGIME_TRIBUTARIO = 'R', COD_INC_TRIB = '1', COD_TIPO_CONT = '1', "
                       "IND_REG_CUM = '1', IND_CART = 'N', COD_REC_DEB_ICMS = NULL"));
    dados->Commit();
    const auto semCodigo = Achado(Validar(), QStringLiteral("SPED_CONFIG completo"));
    ASSERT_TRUE(semCodigo);
    EXPECT_EQ(semCodigo->Linhas(),
              QStringList{QStringLiteral(
                  "  AVISO: Codigo de Receita ICMS (saldo devedor) (campo \"COD_REC_DEB_ICMS\" vazio)")});
    dados->Executa(QStringLiteral("ALTER TABLE SPED_CONFIG DROP COD_REC_DEB_ICMS"));
    dados->Commit();
    EXPECT_FALSE(Achado(Validar(), QStringLiteral("SPED_CONFIG completo")));
}

TEST_F(PreValidacaoDocumentos, AvisoDoSimplesPorEstadoEReceita)
{
    // The revenue comes from the column of the year before the run starts: a start in 2025 reads
    // RECEITA_BRUTA_2024. A start in 2023 would need 2022, which has no column, and the revenue is
    // taken as 0. CRT 1 and 2 get the notice; CRT 3 or a blank UF do not.
    struct Caso
    {
        int crt;
        const char* uf;
        QDate inicio;
        const char* receita2024;
        const char* ufTexto; // nullptr: no finding
        const char* receitaTexto;
    } casos[] = {
        {1, "SP", QDate(2025, 11, 1), "50000", "SP", "50000"},
        {2, "pr", QDate(2025, 11, 1), "90000", "pr", "90000"},
        {1, "SP", QDate(2023, 11, 1), "50000", "SP", "0"}, // no revenue column for 2022
        {3, "SP", QDate(2025, 11, 1), "50000", nullptr, nullptr},
        {1, "", QDate(2025, 11, 1), "50000", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.crt << c.uf << c.inicio.year());
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET CRT = ?, UF = ?, RECEITA_BRUTA_2024 = ? WHERE CODIGO = ?"),
                       {c.crt, QString::fromLatin1(c.uf), QString::fromLatin1(c.receita2024), kEmpresa});
        dados->Executa(QStringLiteral("UPDATE SPED SET DATA_INI = ? WHERE CODIGO = ?"), {c.inicio, kSped});
        dados->Commit();
        const TInconsistencias l = Validar();
        const auto a = Achado(l, QStringLiteral("Obrigatoriedade EFD Simples"));
        if (!c.ufTexto) {
            EXPECT_FALSE(a);
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(a->Severidade, TInconsistenciaSeveridade::isInfo);
        EXPECT_EQ(a->Categoria, QStringLiteral("REGIME"));
        EXPECT_EQ(a->Titulo, QStringLiteral("Simples Nacional: confira se sua UF exige a EFD ICMS/IPI (SPED Fiscal)"));
        // The text is produced by the same function the expectation calls, so this comparison pins
        // the state and the revenue handed to it and not the wording. The wording is checked after
        // the loop.
        EXPECT_EQ(a->Descricao,
                  TSpedConfig::AvisoObrigatoriedadeFiscalSimples(
                      QString::fromLatin1(c.ufTexto), *Currency::parse(QString::fromLatin1(c.receitaTexto))));
        EXPECT_EQ(a->Detalhes, QStringLiteral("Empresa #1 - UF %1 - CRT %2").arg(QString::fromLatin1(c.uf)).arg(c.crt));
    }
    // The notice for SP with the previous year's revenue under the MEI ceiling, word for word.
    dados->Executa(QStringLiteral("UPDATE EMPRESA SET CRT = 1, UF = 'SP', RECEITA_BRUTA_2024 = 50000"));
    // Puts the start back in 2025 without relying on which case came last, so that the revenue of
    // 2024 is the one read.
    dados->Executa(QStringLiteral("UPDATE SPED SET DATA_INI = '2025-11-01'"));
    dados->Commit();
    const auto sp = Achado(Validar(), QStringLiteral("Obrigatoriedade EFD Simples"));
    ASSERT_TRUE(sp);
    EXPECT_TRUE(sp->Descricao.startsWith(
        QStringLiteral("O Simples Nacional NAO tem dispensa federal da EFD ICMS/IPI (SPED Fiscal): cada UF "
                       "define (Ajuste SINIEF 02/2009). Em SP o Simples costuma ser obrigado ao "
                       "ultrapassar o sublimite (LC 123/2006, art. 19). Obs.: a receita do ano anterior "
                       "informada (R$ ")))
        << sp->Descricao.toStdString();
    // Beginning and end are compared apart, which leaves out the formatted amount between "R$ "
    // and the closing bracket.
    EXPECT_TRUE(sp->Descricao.endsWith(
        QStringLiteral(") esta dentro do teto do MEI - em algumas UFs isso configura dispensa. Verifique "
                       "com seu contador. O sistema NAO bloqueia: o arquivo sera gerado normalmente e o "
                       "validador estadual confirma a aceitacao.")))
        << sp->Descricao.toStdString();
}
