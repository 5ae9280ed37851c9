// The EFD writer: both layouts' minimal files pass the outside checker, the registers' fields,
// hierarchy and order, the closing counts, the bytes; and the checker itself refuses each kind
// of hand-broken file with its line and register.
#include "backoffice/fiscalfiles/sped/escritor/EscritorEFD.h"
#include "backoffice/fiscalfiles/sped/escritor/LeiauteEFD.h"
#include "tests/support/efdcheck/EfdCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using efdcheck::TLeiaute;

namespace {

// Both headers carry this period and the expected 0000 lines spell it out as 01112026 and
// 30112026, with the purchase note's two dates falling inside it. Changing it means changing those
// literals too.
const QDate kIni(2026, 11, 1);
const QDate kFim(2026, 11, 30);

// The parse result is dereferenced with no check, so the text must be a valid decimal with a dot,
// such as "250.5". The writer turns it into a comma and the field's own number of decimals.
Currency dinheiro(const char* texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

// Fills the 0000 register that Gerar insists on, choosing the fields by the writer's profile
// because the two layouts name them differently. The accents in NOME matter: they become the bytes
// C7 and C3 in the file, which the encoding case of the checker test looks for.
void abertura(TEscritorEFD& e)
{
    TRegistroEFD& r = e.Novo(QStringLiteral("0000"));
    if (e.Perfil() == TPerfilEFD::IcmsIpi) {
        r.Campo("COD_FIN", 0)
            .Campo("DT_INI", kIni)
            .Campo("DT_FIN", kFim)
            .Campo("NOME", "LOJA DEMONSTRAÇÃO LTDA")
            .Campo("CNPJ", "11222333000181")
            .Campo("UF", "SP")
            .Campo("IE", "110042490114")
            .Campo("COD_MUN", 3550308)
            .Campo("IND_PERFIL", "A")
            .Campo("IND_ATIV", 1);
    } else {
        // The period from the writer, the version too.
        e.DT_INI = kIni;
        // These are properties of the writer and not fields of the register. They come out as the
        // sixth and seventh fields of the expected start |0000|006|0|||01112026|30112026|, where
        // the two empty fields before them keep their bars.
        e.DT_FIN = kFim;
        r.Campo("TIPO_ESCRIT", 0)
            .Campo("IND_SIT_ESP", "")
            .Campo("NOME", "LOJA DEMONSTRAÇÃO LTDA")
            .Campo("CNPJ", "11222333000181")
            .Campo("UF", "SP")
            .Campo("COD_MUN", 3550308)
            .Campo("IND_NAT_PJ", "00")
            .Campo("IND_ATIV", 2);
    }
}

// 0000, 0005, 0100 and the empty blocks.
TFiscSPEDFiscal& icmsMinimo(TFiscSPEDFiscal& e)
{
    // The fixture creates no 0001 and no opener or closer of the other blocks. The writer supplies
    // them, which is why the expected list holds B001, B990 and so on although nothing here asks
    // for them.
    abertura(e);
    e.Novo(QStringLiteral("0005"))
        .Campo("FANTASIA", "LOJA DEMO")
        .Campo("CEP", "01310100")
        .Campo("END", "AVENIDA PAULISTA")
        .Campo("NUM", "1000")
        .Campo("BAIRRO", "BELA VISTA")
        .Campo("FONE", "1132221111")
        .Campo("EMAIL", "loja@demo.com.br");
    e.Novo(QStringLiteral("0100"))
        .Campo("NOME", "MARIA CONTADORA")
        .Campo("CPF", "52998224725")
        .Campo("CRC", "SP123456O7")
        .Campo("CEP", "01310100")
        .Campo("END", "RUA AUGUSTA")
        .Campo("NUM", "50")
        .Campo("BAIRRO", "CONSOLACAO")
        .Campo("EMAIL", "maria@contab.com.br")
        .Campo("COD_MUN", 3550308);
    return e;
}

// The minimal file plus a participant, a unit, an item and one purchase note with its item and
// its summary.
TFiscSPEDFiscal& icmsComNota(TFiscSPEDFiscal& e)
{
    icmsMinimo(e);
    // F1 here, and item 10 and unit UN below, are the codes that C100 and C170 refer to. The
    // checker reports a code with no register behind it, so a change on one side needs the same
    // change on the other.
    e.Novo(QStringLiteral("0150"))
        .Campo("COD_PART", "F1")
        .Campo("NOME", "FORNECEDOR UM LTDA")
        .Campo("COD_PAIS", "01058")
        .Campo("CNPJ", "11444777000161")
        .Campo("COD_MUN", 3304557)
        .Campo("END", "RUA DO OUVIDOR");
    e.Novo(QStringLiteral("0200"))
        .Campo("COD_ITEM", "10")
        .Campo("DESCR_ITEM", "ARROZ TIPO 1 5KG")
        .Campo("UNID_INV", "UN")
        .Campo("TIPO_ITEM", "00")
        .Campo("COD_NCM", "10063021");
    e.Novo(QStringLiteral("0190")).Campo("UNID", "UN").Campo("DESCR", "UNIDADE"); // after 0200: written before it
    // The access key repeats the note's own data: 2611 for the month, the supplier's CNPJ
    // 11444777000161, model 55, series 001 and number 000001234, ending in a check digit. Editing
    // the CNPJ, model, series, number or month therefore calls for a new key with a recomputed
    // last digit.
    e.Novo(QStringLiteral("C100"))
        .Campo("IND_OPER", "0")
        .Campo("IND_EMIT", "1")
        .Campo("COD_PART", "F1")
        .Campo("COD_MOD", "55")
        .Campo("COD_SIT", "00")
        .Campo("SER", "1")
        .Campo("NUM_DOC", 1234)
        .Campo("CHV_NFE", "35261111444777000161550010000012341000012345")
        .Campo("DT_DOC", QDate(2026, 11, 3))
        .Campo("DT_E_S", QDate(2026, 11, 4))
        .Campo("VL_DOC", dinheiro("250.5"))
        .Campo("IND_PGTO", "0")
        .Campo("VL_MERC", dinheiro("250.5"))
        .Campo("IND_FRT", "9");
    // The summary agrees with the item: 18% of 250.50 is 45.09, on the same CST, CFOP and rate.
    e.Novo(QStringLiteral("C190")) // before its sibling C170: written after it
        .Campo("CST_ICMS", "000")
        .Campo("CFOP", "1102")
        .Campo("ALIQ_ICMS", dinheiro("18"))
        .Campo("VL_OPR", dinheiro("250.5"))
        .Campo("VL_BC_ICMS", dinheiro("250.5"))
        .Campo("VL_ICMS", dinheiro("45.09"))
        .Campo("VL_BC_ICMS_ST", Currency())
        .Campo("VL_ICMS_ST", Currency())
        .Campo("VL_RED_BC", Currency())
        .Campo("VL_IPI", Currency());
    // DESCR_COMPL and the other fields not set here still take their place between bars, as in
    // |C170|1|10||10,00000|UN|, so the fields that follow keep their positions.
    e.Novo(QStringLiteral("C170"))
        .Campo("NUM_ITEM", 1)
        .Campo("COD_ITEM", "10")
        .Campo("QTD", dinheiro("10"))
        .Campo("UNID", "UN")
        .Campo("VL_ITEM", dinheiro("250.5"))
        .Campo("IND_MOV", "0")
        .Campo("CST_ICMS", "000")
        .Campo("CFOP", "1102")
        .Campo("VL_BC_ICMS", dinheiro("250.5"))
        .Campo("ALIQ_ICMS", dinheiro("18"))
        .Campo("VL_ICMS", dinheiro("45.09"));
    return e;
}

// Unlike the ICMS/IPI fixture, this one needs a 0140, because in this layout 0150 hangs from it.
// Tests that add participants rely on the establishment created here being the first parent.
TFiscSPEDPisCofins& contribuicoesMinimo(TFiscSPEDPisCofins& e)
{
    abertura(e);
    // Creating the opener by hand must not lead to a second one: the expected register list has a
    // single 0001, and its line still reads |0001|0|.
    e.Novo(QStringLiteral("0001")); // the block's own opener, written with "0"
    e.Novo(QStringLiteral("0110"))
        .Campo("COD_INC_TRIB", "2")
        .Campo("IND_APRO_CRED", "")
        .Campo("COD_TIPO_CONT", "1")
        .Campo("IND_REG_CUM", "2");
    e.Novo(QStringLiteral("0140"))
        .Campo("COD_EST", "1")
        .Campo("NOME", "LOJA DEMONSTRACAO LTDA")
        .Campo("CNPJ", "11222333000181")
        .Campo("UF", "SP")
        .Campo("IE", "110042490114")
        .Campo("COD_MUN", 3550308);
    return e;
}

// Reads one character per byte, which suits the ISO-8859-1 file, and drops the empty piece left
// after the last CR LF. "a\r\nb\r\n" gives two entries, so the size of the list is the number of
// lines in the file.
QStringList linhas(const QByteArray& texto)
{
    QStringList l = QString::fromLatin1(texto).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Skips the leading bar and takes the four characters of the code, so |C100|0|1| gives C100. The
// list runs parallel to that of linhas, which lets the tests find a register here and use the same
// index to read its whole line.
QStringList registros(const QByteArray& texto)
{
    QStringList r;
    for (const QString& l : linhas(texto)) r << l.mid(1, 4);
    return r;
}

} // namespace

// Runs both writers through the base class pointer, saves each file and judges what was read back
// from disk by three means: the outside checker, fixed expected lines, and a count by awk that
// shares no code with the writer.
TEST(EscritorEFD, ArquivosMinimosPassamNoVerificadorEContagensBatemComAwk)
{
    TFiscSPEDFiscal icms;
    icmsMinimo(icms);
    TFiscSPEDPisCofins contrib;
    contribuicoesMinimo(contrib);
    struct Caso
    {
        TEscritorEFD* escritor;
        TLeiaute leiaute;
        const char* nome;
        QStringList esperado;
    } casos[] = {
        {&icms, TLeiaute::IcmsIpi, "icms.txt",
         QString("0000 0001 0005 0100 0990 B001 B990 C001 C990 D001 D990 E001 E990 G001 G990 H001 H990 K001 K990 "
                 "1001 1990 9001").split(' ')},
        {&contrib, TLeiaute::Contribuicoes, "contrib.txt",
         QString("0000 0001 0110 0140 0990 A001 A990 C001 C990 D001 D990 F001 F990 I001 I990 M001 M990 P001 P990 "
                 "1001 1990 9001").split(' ')},
    };
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.escritor->Path = dir.path();
        c.escritor->Arquivo = QString::fromLatin1(c.nome);
        const QString caminho = c.escritor->SaveFileTXT();
        const auto achados = efdcheck::VerificarArquivo(caminho, c.leiaute);
        EXPECT_TRUE(achados.empty()) << efdcheck::Relatorio(achados).toStdString();

        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        const QStringList regs = registros(texto);
        // Only the start of the file is compared, up to 9001. The 9900 lines after it are covered
        // by the recount below.
        EXPECT_EQ(regs.mid(0, c.esperado.size()), c.esperado);
        const QStringList l = linhas(texto);
        // The opener's second field says whether the block has data: 0 for block 0, which has
        // registers, and 1 for block C further down, which holds nothing but its opener and
        // closer.
        EXPECT_EQ(l.at(1), QStringLiteral("|0001|0|"));
        EXPECT_TRUE(l.at(0).startsWith(c.leiaute == TLeiaute::IcmsIpi ? QStringLiteral("|0000|018|0|01112026|30112026|")
                                                                       : QStringLiteral("|0000|006|0|||01112026|30112026|")))
            << l.at(0).toStdString();
        EXPECT_EQ(l.at(regs.indexOf(QStringLiteral("C001"))), QStringLiteral("|C001|1|"));
        // The closing total includes the 9999 line itself, so it equals the size of the list.
        EXPECT_EQ(l.last(), QStringLiteral("|9999|%1|").arg(l.size()));

        // Every 9900 count against a recount of the file by awk.
        QProcess awk;
        // Each line starts with a bar, so awk's first field is empty and the register code is $2.
        // The output has lines such as "C001 1". The test needs awk on the machine; if it cannot
        // be started, the wait below fails and ends the test.
        awk.start(QStringLiteral("awk"),
                  {QStringLiteral("-F|"), QStringLiteral("{n[$2]++} END {for (r in n) print r \" \" n[r]}"), caminho});
        ASSERT_TRUE(awk.waitForFinished(10000));
        QMap<QString, QString> recontagem;
        for (const QString& s : QString::fromLatin1(awk.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            recontagem.insert(s.section(' ', 0, 0), s.section(' ', 1, 1));
        // In |9900|C001|1| section 0 is the empty text before the first bar, section 1 is 9900,
        // section 2 the counted register and section 3 its count.
        QMap<QString, QString> declarado;
        for (const QString& s : l)
            if (s.startsWith(QLatin1String("|9900|"))) declarado.insert(s.section('|', 2, 2), s.section('|', 3, 3));
        // Comparing whole maps catches errors both ways: a register in the file with no 9900 line,
        // and a 9900 line for a register that is absent. The 9900 and 9999 registers must be
        // declared as well.
        EXPECT_EQ(declarado, recontagem);
        // A map keeps one entry per register, so a register declared twice would leave more 9900
        // lines than entries and this would fail. It also checks that 9900 counts its own line.
        EXPECT_EQ(declarado.value(QStringLiteral("9900")), QString::number(declarado.size()));
    }
}

TEST(EscritorEFD, ArquivoComNotaPassaNoVerificadorComFilhosNaOrdemDoLeiaute)
{
    TFiscSPEDFiscal e;
    icmsComNota(e);
    const QByteArray texto = e.Gerar();
    const auto achados = efdcheck::Verificar(texto, TLeiaute::IcmsIpi);
    EXPECT_TRUE(achados.empty()) << efdcheck::Relatorio(achados).toStdString();
    const QStringList regs = registros(texto);
    // The fixture creates 0200 before 0190 and C190 before C170, so these two comparisons show
    // that the layout sets the order in the file, whatever the order of creation.
    EXPECT_EQ(regs.mid(0, 8), QString("0000 0001 0005 0100 0150 0190 0200 0990").split(' '));
    // Index 10 is C001: block 0 takes positions 0 to 7, and the empty block B takes 8 and 9.
    EXPECT_EQ(regs.mid(10, 5), QString("C001 C100 C170 C190 C990").split(' '));
    const QStringList l = linhas(texto);
    // A block's count takes in its opener and closer. Block 0 has the eight registers listed
    // above, with 0000 and 0990 among them; block C has C001, C100, C170, C190 and C990, hence 5.
    EXPECT_EQ(l.at(regs.indexOf("0990")), QStringLiteral("|0990|8|"));
    EXPECT_EQ(l.at(regs.indexOf("C990")), QStringLiteral("|C990|5|"));
    EXPECT_TRUE(l.at(regs.indexOf("C170")).startsWith(QStringLiteral("|C170|1|10||10,00000|UN|250,50||0|000|1102||250,50|18,00|45,09|")));
}

// Novo without an explicit parent attaches the register to the most recently created one of the
// parent's kind. P1 is created while only establishment 1 exists and P2 after establishment 2, so
// the file must read 0140 (1), P1, 0140 (2), P2.
TEST(EscritorEFD, FilhosVaoParaOUltimoPaiDoSeuTipo)
{
    TFiscSPEDPisCofins e;
    contribuicoesMinimo(e);
    e.Novo(QStringLiteral("0150")).Campo("COD_PART", "P1");
    TRegistroEFD& segundo = e.Novo(QStringLiteral("0140"));
    segundo.Campo("COD_EST", "2");
    e.Novo(QStringLiteral("0150")).Campo("COD_PART", "P2");
    // Compares addresses, so the reference returned by Novo must stay good while later registers
    // are added. Other tests rely on this too when they hold several registers at once.
    ASSERT_EQ(e.Ultimo(QStringLiteral("0150"))->Pai(), &segundo);
    const QStringList l = linhas(e.Gerar());
    // With a regular expression, indexOf wants the whole string to match, so the pattern needs its
    // trailing .* to accept the rest of the fields.
    const int i = int(l.indexOf(QRegularExpression(QStringLiteral("^\\|0140\\|2\\|.*"))));
    ASSERT_GT(i, 0);
    EXPECT_TRUE(l.at(i - 1).startsWith(QStringLiteral("|0150|P1|")));
    EXPECT_TRUE(l.at(i + 1).startsWith(QStringLiteral("|0150|P2|")));
    // Gerar leaves the registers in the writer, so they can still be counted after it. SaveFileTXT
    // does not.
    EXPECT_EQ(e.Quantidade(QStringLiteral("0150")), 2);
}

// Each action builds its own writer, so no case depends on what another left behind. Some refusals
// come from Novo (parent, layout, closers), others from Campo (name, length, digits, date) and the
// last from Gerar. Parents depend on the layout: 0150 needs a 0140 here, yet the ICMS/IPI fixture
// creates one without it. In the amount case, 100000000000000 has 15 digits and the two decimals
// make 17, over the limit of 15.
TEST(EscritorEFD, RecusasNomeiamRegistroECampo)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> acao;
        QString mensagem; // the whole message, or its start when it ends with "*"
    } casos[] = {
        {"0150 sem 0140",
         [] {
             TFiscSPEDPisCofins e;
             e.Novo(QStringLiteral("0150"));
         },
         QStringLiteral("O registro 0150 deve ser filho do registro 0140, e não existe nenhum 0140 pai!")},
        {"C170 sem C100",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("C170"));
         },
         QStringLiteral("O registro C170 deve ser filho do registro C100, e não existe nenhum C100 pai!")},
        {"pai de outro tipo",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("C170"), e.Novo(QStringLiteral("0005")));
         },
         QStringLiteral("O registro C170 deve ser filho do registro C100, e não do registro 0005!")},
        {"registro de outro leiaute",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("M200"));
         },
         QStringLiteral("O registro M200 não existe neste leiaute.")},
        {"campo inexistente",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("0005")).Campo("NOME", "X");
         },
         QStringLiteral("Registro 0005: o campo NOME não existe no leiaute.")},
        {"texto longo demais",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("0005")).Campo("FANTASIA", QString(61, QLatin1Char('A')));
         },
         QStringLiteral("Registro 0005, campo 02 (FANTASIA): o valor \"*")},
        {"valor grande demais nunca cortado",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("0000"));
             e.Novo(QStringLiteral("C100")).Campo("VL_DOC", Currency::fromInt(100000000000000LL));
         },
         QStringLiteral("Registro C100, campo 12 (VL_DOC): o valor \"100000000000000,00\" tem 17 dígitos e o campo "
                        "aceita no máximo 15.")},
        {"letra em campo numérico",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("0000")).Campo("COD_MUN", "35A0308");
         },
         QStringLiteral("Registro 0000, campo 11 (COD_MUN): \"35A0308\" deve ter apenas dígitos.")},
        {"data inválida",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("0000")).Campo("DT_INI", "31022026");
         },
         QStringLiteral("Registro 0000, campo 04 (DT_INI): \"31022026\" não é uma data ddmmaaaa.")},
        {"fechamento é do escritor",
         [] {
             TFiscSPEDFiscal e;
             e.Novo(QStringLiteral("C990"));
         },
         QStringLiteral("O registro C990 é escrito pelo próprio gerador do arquivo.")},
        {"arquivo sem 0000",
         [] {
             TFiscSPEDFiscal e;
             e.Gerar();
         },
         QStringLiteral("O registro 0000 não foi criado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the writer's own exception is caught. Another type would leave the loop and fail
        // the test at once, with the remaining cases not run.
        try {
            c.acao();
            ADD_FAILURE() << "no refusal";
        } catch (const EEscritorEFD& ex) {
            // The final * is a mark of this table and not part of the message, so it is chopped
            // off before the start is compared.
            if (c.mensagem.endsWith(QLatin1Char('*')))
                EXPECT_TRUE(ex.Message().startsWith(c.mensagem.chopped(1))) << ex.Message().toStdString();
            else
                EXPECT_EQ(ex.Message(), c.mensagem);
        }
    }
}

// Several cases set the same field again, so each must replace the previous value. In the text
// case, "A|B\r\nC\tD " becomes "AB  C D": the bar is removed, CR, LF and tab turn into one space
// each, and the space at the end is trimmed. Of the characters outside ISO-8859-1, Ő falls back to
// its base letter O and € to a question mark.
TEST(EscritorEFD, ValoresFormatadosPeloLeiaute)
{
    TFiscSPEDFiscal e;
    e.Novo(QStringLiteral("0000"));
    TRegistroEFD& c100 = e.Novo(QStringLiteral("C100"));
    TRegistroEFD& c170 = e.Novo(QStringLiteral("C170"));
    struct Caso
    {
        TRegistroEFD* r;
        const char* campo;
        std::function<void(TRegistroEFD&)> definir;
        QString esperado;
    } casos[] = {
        {&c100, "VL_DOC", [](TRegistroEFD& r) { r.Campo("VL_DOC", dinheiro("1234.5")); }, "1234,50"},
        {&c100, "VL_DOC", [](TRegistroEFD& r) { r.Campo("VL_DOC", dinheiro("0.005")); }, "0,01"},     // half away
        {&c100, "VL_DOC", [](TRegistroEFD& r) { r.Campo("VL_DOC", dinheiro("-0.005")); }, "-0,01"},
        {&c100, "VL_DOC", [](TRegistroEFD& r) { r.Campo("VL_DOC", "12.3"); }, "12,30"},
        {&c100, "VL_DOC", [](TRegistroEFD& r) { r.Campo("VL_DOC", 7); }, "7,00"},
        {&c170, "QTD", [](TRegistroEFD& r) { r.Campo("QTD", dinheiro("1.5")); }, "1,50000"},          // 15v5
        {&c100, "DT_DOC", [](TRegistroEFD& r) { r.Campo("DT_DOC", QDate(2026, 2, 3)); }, "03022026"},
        {&c100, "DT_DOC", [](TRegistroEFD& r) { r.Campo("DT_DOC", QDate()); }, ""},
        {&c170, "DESCR_COMPL", [](TRegistroEFD& r) { r.Campo("DESCR_COMPL", "A|B\r\nC\tD "); }, "AB  C D"},
        {&c170, "DESCR_COMPL", [](TRegistroEFD& r) { r.Campo("DESCR_COMPL", QStringLiteral("AÇÚCAR Ő €")); },
         QStringLiteral("AÇÚCAR O ?")},
    };
    // The order of the table matters: the last DESCR_COMPL case leaves its text in the register,
    // and the byte check on the generated file looks for exactly that text.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        c.definir(*c.r);
        EXPECT_EQ(c.r->Valor(c.campo), c.esperado);
    }
    // ISO-8859-1 bytes and CR LF in the file.
    const QByteArray texto = e.Gerar();
    // The literal is split after \xDA because the C and A that follow are hexadecimal digits and
    // would otherwise be read as part of the escape.
    EXPECT_TRUE(texto.contains("|A\xC7\xDA" "CAR O ?|"));
    // C3 87 is Ç in UTF-8, so finding it would mean the text was written in the wrong encoding.
    EXPECT_FALSE(texto.contains("\xC3\x87"));
    // CR LF pairs are as many as the LF bytes, so no line ends in LF alone.
    EXPECT_EQ(texto.count("\r\n"), texto.count('\n'));
}

TEST(EscritorEFD, GravacaoPorNomeTemporarioSemMeioArquivo)
{
    QTemporaryDir dir;
    TFiscSPEDFiscal e;
    icmsMinimo(e);
    // This subfolder does not exist yet, so saving has to create it.
    e.Path = dir.path() + QStringLiteral("/Sped");
    e.Arquivo = QStringLiteral("11222333000181_SPF_112026.txt");
    // Generated before saving, since SaveFileTXT empties the writer. The bytes on disk must be the
    // same as these.
    const QByteArray esperado = e.Gerar();
    const QString caminho = e.SaveFileTXT();
    EXPECT_EQ(caminho, QDir(e.Path).absoluteFilePath(e.Arquivo));
    // The listing must hold the final name alone; a temporary file left behind would show up here.
    EXPECT_EQ(QDir(e.Path).entryList(QDir::Files), QStringList{e.Arquivo});
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);
    // The registers served that file only; name, folder and period stay for the next.
    EXPECT_EQ(e.Quantidade(QStringLiteral("0005")), 0);
    // With the registers gone there is no 0000 either, so generating again is refused instead of
    // giving an empty file.
    EXPECT_THROW(e.Gerar(), EEscritorEFD);
    EXPECT_EQ(e.Arquivo, QStringLiteral("11222333000181_SPF_112026.txt"));

    // A path that cannot be written is refused, and the file already there stays whole.
    TFiscSPEDFiscal outro;
    icmsMinimo(outro);
    // Uses the saved file as if it were a folder, which makes the path impossible to create
    // whatever the user's permissions.
    outro.Arquivo = caminho + QStringLiteral("/dentro-de-um-arquivo.txt");
    EXPECT_THROW(outro.SaveFileTXT(), EEscritorEFD);
    // A failed save empties the writer just as a successful one does, so the registers must be
    // built again before another try.
    EXPECT_EQ(outro.Quantidade(QStringLiteral("0005")), 0);
    QFile g(caminho);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), esperado);
    EXPECT_EQ(QDir(e.Path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{e.Arquivo});
}

// ---- the checker on hand-broken files

namespace {

// Works on its own copy, so the good file serves all the cases. Only the first occurrence is
// replaced, so the text to find must be specific: "|000|1102||" with two closing bars matches C170
// and not C190, where the rate follows directly.
QByteArray trocar(QByteArray texto, const QByteArray& de, const QByteArray& para)
{
    const qsizetype i = texto.indexOf(de);
    EXPECT_GE(i, 0) << de.toStdString();
    return texto.replace(i, de.size(), para);
}

} // namespace

TEST(EfdCheck, ArquivosQuebradosSaoRecusadosComLinhaERegistro)
{
    TFiscSPEDFiscal icms;
    icmsComNota(icms);
    const QByteArray bom = icms.Gerar();
    TFiscSPEDPisCofins contrib;
    contribuicoesMinimo(contrib);
    const QByteArray bomContrib = contrib.Gerar();
    // The unbroken files must pass first, otherwise a finding in the table below could come from
    // the fixture and not from the break.
    ASSERT_TRUE(efdcheck::Verificar(bom, TLeiaute::IcmsIpi).empty());
    ASSERT_TRUE(efdcheck::Verificar(bomContrib, TLeiaute::Contribuicoes).empty());
    const int linhaC100 = int(registros(bom).indexOf("C100")) + 1;
    const int linhaC170 = linhaC100 + 1;
    const int linha9999 = int(registros(bom).size());
    const int linha0140 = int(registros(bomContrib).indexOf("0140")) + 1;

    struct Caso
    {
        const char* nome;
        TLeiaute leiaute;
        QByteArray texto;
        QString achado; // start of the expected finding's text
    } casos[] = {
        {"campo a mais", TLeiaute::IcmsIpi, trocar(bom, "|0190|UN|UNIDADE|", "|0190|UN|UNIDADE|X|"),
         QStringLiteral("line 6, 0190: 4 fields, the layout has 3")},
        {"data ruim", TLeiaute::IcmsIpi, trocar(bom, "|03112026|", "|31112026|"),
         QStringLiteral("line %1, C100, field 10: DT_DOC: \"31112026\" is not a date").arg(linhaC100)},
        {"decimal com ponto", TLeiaute::IcmsIpi, trocar(bom, "|10,00000|", "|10.00000|"),
         QStringLiteral("line %1, C170, field 5: QTD: decimal \"10.00000\" with a dot").arg(linhaC170)},
        {"ç em UTF-8", TLeiaute::IcmsIpi, trocar(bom, "DEMONSTRA\xC7\xC3O", "DEMONSTRA\xC3\xA7\xC3\x83O"),
         QStringLiteral("line 1, 0000: UTF-8 sequence at byte")},
        {"participante sem 0150", TLeiaute::IcmsIpi, trocar(bom, "|0|1|F1|55|", "|0|1|F2|55|"),
         QStringLiteral("line %1, C100, field 4: COD_PART: participant \"F2\" has no 0150").arg(linhaC100)},
        {"9999 errado", TLeiaute::IcmsIpi, trocar(bom, QStringLiteral("|9999|%1|").arg(linha9999).toLatin1(), "|9999|7|"),
         QStringLiteral("line %1, 9999, field 2: QTD_LIN 7, the file has %1 lines").arg(linha9999)},
        {"0150 sem 0140", TLeiaute::Contribuicoes,
         trocar(bomContrib, "|0140|1|", "|0150|P1|X|01058||||||R|||\r\n|0140|1|"),
         QStringLiteral("line %1, 0150: 0150 without its parent 0140").arg(linha0140)},
        {"item sem 0200", TLeiaute::IcmsIpi, trocar(bom, "|C170|1|10|", "|C170|1|11|"),
         QStringLiteral("line %1, C170, field 3: COD_ITEM: item \"11\" has no 0200").arg(linhaC170)},
        {"unidade sem 0190", TLeiaute::IcmsIpi, trocar(bom, "|10,00000|UN|", "|10,00000|KG|"),
         QStringLiteral("line %1, C170, field 6: UNID: unit \"KG\" has no 0190").arg(linhaC170)},
        {"CNPJ com dígito errado", TLeiaute::IcmsIpi, trocar(bom, "|11444777000161|", "|11444777000162|"),
         QStringLiteral("line 5, 0150, field 5: CNPJ: CNPJ \"11444777000162\" with wrong check digits")},
        {"chave com dígito errado", TLeiaute::IcmsIpi,
         trocar(bom, "1000012345|", "1000012344|"),
         QStringLiteral("line %1, C100, field 9: CHV_NFE: key").arg(linhaC100)},
        {"município fora da tabela", TLeiaute::IcmsIpi, trocar(bom, "|3304557|", "|3304999|"),
         QStringLiteral("line 5, 0150, field 8: COD_MUN: city code \"3304999\" not in the IBGE table")},
        {"CFOP fora da tabela", TLeiaute::IcmsIpi, trocar(bom, "|000|1102||", "|000|1199||"),
         QStringLiteral("line %1, C170, field 11: CFOP: CFOP \"1199\" not in the CFOP table").arg(linhaC170)},
        {"contagem de bloco", TLeiaute::IcmsIpi, trocar(bom, "|C990|5|", "|C990|4|"),
         QStringLiteral("line %1, C990, field 2: QTD_LIN 4, the block has 5 lines").arg(linhaC100 + 3)},
        {"contagem 9900", TLeiaute::IcmsIpi, trocar(bom, "|9900|C170|1|", "|9900|C170|2|"),
         QStringLiteral(", 9900, field 3: QTD_REG_BLC 2 for C170, the file has 1")},
        {"linha só com LF", TLeiaute::IcmsIpi, trocar(bom, "|0005|", "|0005|").replace("|0990|8|\r\n", "|0990|8|\n"),
         QStringLiteral("line 8, 0990: line not ended by CR LF")},
        {"caractere de controle", TLeiaute::IcmsIpi, trocar(bom, "ARROZ TIPO", "ARROZ\tTIPO"),
         QStringLiteral("line 7, 0200: control character 0x09")},
        {"fora da ordem", TLeiaute::IcmsIpi,
         trocar(trocar(bom, "|0190|UN|UNIDADE|\r\n", ""), "|0990|8|", "|0190|UN|UNIDADE|\r\n|0990|8|"),
         QStringLiteral("line 7, 0190: 0190 out of the layout's order under 0001")},
        {"bloco faltando", TLeiaute::IcmsIpi, trocar(bom, "|G001|1|\r\n|G990|2|\r\n", ""),
         QStringLiteral(", H001: block G missing before it")},
        {"IND_MOV errado", TLeiaute::IcmsIpi, trocar(bom, "|D001|1|", "|D001|0|"),
         QStringLiteral(", D001, field 2: IND_MOV \"0\" for a block without data")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto achados = efdcheck::Verificar(c.texto, c.leiaute);
        const QString relatorio = efdcheck::Relatorio(achados);
        bool achou = false;
        // One matching finding is enough, because a break may cause others: deleting block G also
        // upsets the totals. An expected text starting with "line" must open the finding, which
        // fixes the place; the ones starting with a comma leave the line number open and may
        // appear anywhere in it.
        for (const auto& a : achados)
            achou = achou || (c.achado.startsWith(QLatin1String("line")) ? a.Texto().startsWith(c.achado)
                                                                          : a.Texto().contains(c.achado));
        EXPECT_TRUE(achou) << "expected: " << c.achado.toStdString() << "\nfound:\n" << relatorio.toStdString();
    }
}

// Every register of both layouts, created in layout order under the last parent of its kind:
// the hierarchy tables are whole (each parent a register of the layout, one level up), the file
// keeps the layout's order and counts, and the checker finds nothing wrong in its structure (the
// fields are left empty, so only their contents may be reported).
TEST(EscritorEFD, TodosOsRegistrosDosDoisLeiautes)
{
    // Findings about a field's content open with the field's name and a colon, as in "DT_DOC:
    // ...". Those about counts, such as "QTD_LIN 4, the block has 5 lines", have no colon after
    // the name and so remain structural.
    const QRegularExpression conteudo(QStringLiteral("^[A-Z0-9_]+: "));
    for (const TPerfilEFD perfil : {TPerfilEFD::IcmsIpi, TPerfilEFD::Contribuicoes}) {
        SCOPED_TRACE(perfil == TPerfilEFD::IcmsIpi ? "ICMS/IPI" : "Contribuicoes");
        TEscritorEFD e(perfil);
        const auto leiaute = perfil == TPerfilEFD::IcmsIpi ? RegistrosLeiauteIcmsIpi() : RegistrosLeiauteContribuicoes();
        for (const TRegistroLeiaute& r : leiaute) {
            const QString reg = QString::fromLatin1(r.reg);
            // Closers and block 9 are left out because the writer makes them itself and Novo
            // refuses a closer such as C990.
            if (reg.mid(1) == QLatin1String("990") || reg.startsWith(QLatin1String("9"))) continue;
            if (*r.pai) {
                // The pointer is asserted before use because the level check on the following
                // lines dereferences it. An empty parent in the table marks a register with none,
                // which skips both checks.
                const TRegistroLeiaute* pai = e.Leiaute(QString::fromLatin1(r.pai));
                ASSERT_NE(pai, nullptr) << r.reg << " under " << r.pai;
                EXPECT_EQ(pai->nivel + 1, r.nivel) << r.reg << " under " << r.pai;
            }
            e.Novo(reg);
        }
        // Generating does not demand that fields be filled: registers with nothing set are written
        // all the same, and it is the checker that reports the missing contents.
        const QByteArray texto = e.Gerar();
        const QStringList escritos = registros(texto);
        for (const TRegistroLeiaute& r : leiaute) {
            const QString reg = QString::fromLatin1(r.reg);
            if (reg.mid(1) == QLatin1String("990") || reg.startsWith(QLatin1String("9"))) continue;
            // Openers such as C001 are in the table too, so this also shows that creating one by
            // hand does not make the writer add its own.
            EXPECT_EQ(escritos.count(reg), 1) << r.reg;
        }
        QStringList estrutura;
        // A finding is dropped only if it names a field and its message has the content form.
        // Anything else, such as a wrong parent, order, count or number of fields, fails the test.
        for (const auto& a : efdcheck::Verificar(texto, perfil == TPerfilEFD::IcmsIpi ? TLeiaute::IcmsIpi
                                                                                       : TLeiaute::Contribuicoes))
            if (!(a.campo > 0 && conteudo.match(a.mensagem).hasMatch())) estrutura << a.Texto();
        EXPECT_TRUE(estrutura.isEmpty()) << estrutura.join('\n').toStdString();
    }
}

// Patterns of the official tables that are narrower than the layout (a one-character pattern for
// the three-character revenue nature, digits for the state's adjustment code): the writer takes
// the real values and the checker accepts them.
TEST(EscritorEFD, PadroesErradosDosDadosNaoRecusamValoresValidos)
{
    TFiscSPEDPisCofins contrib;
    contribuicoesMinimo(contrib);
    // M410 hangs from the M400 just created, and both carry the same 100 of revenue, so the code
    // "101" is the point under test.
    contrib.Novo(QStringLiteral("M400")).Campo("CST_PIS", "06").Campo("VL_TOT_REC", dinheiro("100"));
    contrib.Novo(QStringLiteral("M410")).Campo("NAT_REC", "101").Campo("VL_REC", dinheiro("100"));
    auto achados = efdcheck::Verificar(contrib.Gerar(), TLeiaute::Contribuicoes);
    EXPECT_TRUE(achados.empty()) << efdcheck::Relatorio(achados).toStdString();

    TFiscSPEDFiscal icms;
    icmsMinimo(icms);
    // The adjustment code starts with the letters SP, which a digits-only pattern would turn down.
    // The amounts are given as zero so that the code is the only thing in question.
    icms.Novo(QStringLiteral("1200"))
        .Campo("COD_AJ_APUR", "SP099999")
        .Campo("SLD_CRED", Currency())
        .Campo("CRED_APR", Currency())
        .Campo("CRED_RECEB", Currency())
        .Campo("CRED_UTIL", Currency())
        .Campo("SLD_CRED_FIM", Currency());
    achados = efdcheck::Verificar(icms.Gerar(), TLeiaute::IcmsIpi);
    EXPECT_TRUE(achados.empty()) << efdcheck::Relatorio(achados).toStdString();
}
