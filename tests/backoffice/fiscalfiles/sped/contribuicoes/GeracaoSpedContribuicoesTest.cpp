// The month's EFD Contribuições file: a two-establishment non-cumulative company and a cumulative
// cash-basis company through the whole run and the outside checker, the assessment's figures, the
// PIS/COFINS completion of the staged items, the run's stops and failures.
#include "backoffice/fiscalfiles/sped/contribuicoes/GeracaoSpedContribuicoes.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "tests/backoffice/fiscalfiles/sped/contribuicoes/MesContribuicoes.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/efdcheck/EfdCheck.h"

#include <QDir>
#include <QFile>
#include <optional>

using testsupport::BancoTeste;
using namespace spedcontrib;

namespace {

Currency v(const char* t)
{
    // The text must be a valid number with a dot, since the result of parse is not checked.
    return *Currency::parse(QString::fromLatin1(t));
}

// "1234,56" as written in the file.
Currency n(const QString& campo)
{
    // An empty field counts as zero, and so does one past the end of the line, because value()
    // returns an empty text there. The comma becomes a dot on a copy, as replace changes the
    // string it is called on.
    return campo.isEmpty() ? Currency() : *Currency::parse(QString(campo).replace(QLatin1Char(','), QLatin1Char('.')));
}

// The file's lines, each as its fields (REG first).
QList<QStringList> Linhas(const QByteArray& arquivo)
{
    // Each line starts and ends with a bar, so the split leaves an empty piece at both ends, and
    // these are removed. What remains has REG at index 0, which puts the layout's field 09 at
    // index 8. trimmed also takes off the carriage return left by the split on '\n'.
    QList<QStringList> r;
    for (const QByteArray& l : arquivo.split('\n')) {
        const QString s = QString::fromLatin1(l).trimmed();
        if (s.isEmpty()) continue;
        QStringList f = s.split(QLatin1Char('|'));
        f.removeFirst();
        f.removeLast();
        r << f;
    }
    return r;
}

// Keeps the order of the file, which several tests compare directly.
QList<QStringList> Registros(const QByteArray& arquivo, const QString& reg)
{
    QList<QStringList> r;
    for (const QStringList& l : Linhas(arquivo))
        if (l.value(0) == reg) r << l;
    return r;
}

// The registers of a kind under each register of the parent kind, by the parent's field `campo`.
QMap<QString, QStringList> Sob(const QByteArray& arquivo, const QString& pai, int campo, const QString& reg, int campoFilho)
{
    // Relies on the file's order: a child belongs to the last parent read before it. With parent
    // 0140, field 3, child 0150 and field 2, the result maps each establishment's CNPJ to the
    // names of its participants. A parent without children gets no entry, and value() then gives
    // an empty list.
    QMap<QString, QStringList> r;
    QString atual;
    for (const QStringList& l : Linhas(arquivo)) {
        if (l.value(0) == pai) atual = l.value(campo);
        else if (l.value(0) == reg) r[atual] << l.value(campoFilho);
    }
    return r;
}

// A pre-validation that finds nothing, so the tests of the generation do not depend on its checks
// or its dialog.
class ValidadorVazio : public ISpedPreValidacao
{
public:
    TInconsistencias Validar() override { return {}; }
};

// Holds one generation set up for the head office and March 2025. SetUp seeds only the registers;
// the month's documents are added by the tests that need them, so a test without SemeiaMarco2025
// runs on an empty month.
class SpedContribuicoes : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Stops here when the base could not prepare the database, since everything below uses it.
        if (HasFatalFailure()) return;
        // The run happens in April for a March period, so a date taken from the clock instead of
        // the options would show up in the file.
        troca.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 4, 2), QTime(9, 30)), QStringLiteral("PC-FISCAL")));
        dados->idUsuario = 1;
        SemeiaCadastros(*dados);
        sped = std::make_unique<TDadosSped>(*dados);
        sped->ArquivoDiagnostico = pasta.filePath(QStringLiteral("Sped/sped_contrib_diag.log"));
        // Built on both dados and sped, and therefore released first in TearDown.
        geracao = std::make_unique<TGeracaoSpedContribuicoes>(*dados, *sped);
        geracao->PastaSped = pasta.filePath(QStringLiteral("Sped"));
        geracao->Opcoes.Empresa = kMatriz;
        geracao->Opcoes.Contador = 1;
        geracao->Opcoes.DtIni = kIni;
        geracao->Opcoes.DtFim = kFim;
        geracao->CriarPreValidacao = [](TDados&, int, int) { return std::make_unique<ValidadorVazio>(); };
    }
    void TearDown() override
    {
        geracao.reset();
        sped.reset();
        troca.reset();
        BancoTeste::TearDown();
    }
    // Every file obtained through here must come from a run without errors and leave the outside
    // checker with nothing to report. These are EXPECTs, so the caller still receives the bytes,
    // and gets an empty array when the file cannot be opened. Tests of a refused or failing run
    // call cxGerarClick directly instead.
    QByteArray Gerar()
    {
        geracao->cxGerarClick();
        EXPECT_TRUE(geracao->memoError().isEmpty()) << geracao->memoError().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(geracao->Gerado());
        QFile f(geracao->ArquivoGerado());
        const QByteArray a = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const auto achados = efdcheck::Verificar(a, efdcheck::TLeiaute::Contribuicoes);
        EXPECT_TRUE(achados.empty()) << efdcheck::Relatorio(achados).toStdString();
        Guardar(a);
        return a;
    }
    // FISC_SPED_CONTRIB_PASTA keeps a copy of every file made, named by its test, for a trial in
    // the tax authority's validation program.
    static void Guardar(const QByteArray& a)
    {
        // Without the variable nothing is written.
        const QString pastaCopia = qEnvironmentVariable("FISC_SPED_CONTRIB_PASTA");
        if (pastaCopia.isEmpty() || a.isEmpty()) return;
        QDir().mkpath(pastaCopia);
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        // Counts over the whole process, not per test, so the two files made by CumulativaPorCaixa
        // get different names.
        static int n = 0;
        QFile f(QDir(pastaCopia).filePath(QStringLiteral("%1_%2.txt").arg(QString::fromLatin1(t->name())).arg(++n)));
        if (f.open(QIODevice::WriteOnly)) f.write(a);
    }
    QStringList Mensagens() const
    {
        QStringList r;
        for (const auto& m : dialogos->registros) r << m.texto;
        return r;
    }
    // Σ of a money field over the registers of a kind.
    static Currency Soma(const QByteArray& a, const QString& reg, int campo)
    {
        Currency s;
        for (const QStringList& l : Registros(a, reg)) s += n(l.value(campo));
        return s;
    }

    // Members are destroyed in reverse order, so geracao still goes before sped if TearDown is cut
    // short.
    std::optional<TServico<TAmbiente>::Troca> troca;
    std::unique_ptr<TDadosSped> sped;
    std::unique_ptr<TGeracaoSpedContribuicoes> geracao;
};

} // namespace

TEST(SpedContribuicoesVersao, PelasDatasDaTabelaOficial)
{
    // Each change of layout is tested on both sides: a period starting in May 2018 still uses
    // "003" and one starting in June 2018 uses "004".
    struct Caso
    {
        QDate dia;
        const char* versao;
    } casos[] = {{QDate(2012, 6, 1), "002"}, {QDate(2012, 7, 1), "003"}, {QDate(2018, 5, 1), "003"},
                 {QDate(2018, 6, 1), "004"}, {QDate(2018, 12, 1), "004"}, {QDate(2019, 1, 1), "005"},
                 {QDate(2019, 12, 1), "005"}, {QDate(2020, 1, 1), "006"}, {QDate(2025, 3, 1), "006"}};
    for (const Caso& c : casos)
        EXPECT_EQ(TGeracaoSpedContribuicoes::CodigoVersao(c.dia), QString::fromLatin1(c.versao)) << c.dia.toString().toStdString();
    // The CNPJ loses its punctuation and the month has no leading zero, so March 2025 becomes
    // "32025".
    EXPECT_EQ(TGeracaoSpedContribuicoes::NomeArquivo(QStringLiteral("11.222.333/0001-81"), QDate(2025, 3, 1)),
              QStringLiteral("11222333000181_SPC_32025.txt"));
}

TEST(SpedContribuicoesCompletar, AliquotasDoRegimeSoNosItensTributadosSemAliquota)
{
    // Rates are filled in only when the CST is 01, 02 or 05 and the item has no PIS rate yet; the
    // CST is compared without its blanks. With 33.33 at 1.65% the exact amount is 0.549945, stored
    // as 0.55.
    struct Caso
    {
        const char *cst, *opr, *aliqAntes, *aliqPis, *aliqCofins;
        bool completa;
        const char *vlPis, *vlCofins;
    } casos[] = {
        {"01", "100.00", "0", "1.65", "7.60", true, "1.65", "7.60"},   // non-cumulative
        {"01", "100.00", "0", "0.65", "3.00", true, "0.65", "3.00"},   // cumulative
        {"02", "100.00", "0", "1.65", "7.60", true, "1.65", "7.60"},
        {"05", "33.33", "0", "1.65", "7.60", true, "0.55", "2.53"},    // 0.549945 and 2.53308
        {"04", "100.00", "0", "1.65", "7.60", false, "0", "0"},        // monophasic: untouched
        {"06", "100.00", "0", "1.65", "7.60", false, "0", "0"},
        {"01", "100.00", "0.65", "1.65", "7.60", false, "0", "0"},     // a rate already set stays
        {" 01 ", "10.00", "0", "1.65", "7.60", true, "0.17", "0.76"},  // 0.165 half away from zero
    };
    for (const Caso& c : casos) {
        TItemPisCofins i;
        i.CstPis = QString::fromLatin1(c.cst);
        i.VlOpr = v(c.opr);
        i.AliqPis = v(c.aliqAntes);
        SCOPED_TRACE(std::string(c.cst) + " " + c.opr + " " + c.aliqAntes);
        // The return value says whether the item was changed. When it was not, the amounts must
        // still be zero.
        EXPECT_EQ(i.Completar(v(c.aliqPis), v(c.aliqCofins)), c.completa);
        EXPECT_EQ(i.VlPis, v(c.vlPis));
        EXPECT_EQ(i.VlCofins, v(c.vlCofins));
        // Base and COFINS rate are compared only for completed items, as the others keep what they
        // had.
        if (c.completa) {
            EXPECT_EQ(i.BcPis, v(c.opr));
            EXPECT_EQ(i.AliqCofins, v(c.aliqCofins));
        }
    }
}

TEST_F(SpedContribuicoes, DoisEstabelecimentosNaoCumulativos)
{
    SemeiaMarco2025(*dados);
    const QByteArray a = Gerar();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(geracao->ArquivoGerado().endsWith(QStringLiteral("Sped/11222333000181_SPC_32025.txt")));
    EXPECT_TRUE(Mensagens().contains(QStringLiteral("Sped Contribuições Gerado com sucesso")));
    // The run for the head office finds the branch by itself, although the options name only one
    // company.
    EXPECT_TRUE(geracao->memoLog().filter(QStringLiteral("Detectados 2 estabelecimentos (matriz+filiais)")).size() == 1);
    EXPECT_EQ(geracao->memoLog().filter(QStringLiteral("--- Estabelecimento 2/2 (cod 2) ---")).size(), 1);

    // Every staged document and item carries its establishment.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_C100 WHERE FK_EMPRESA IS NULL")).toInt(), 0);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_C170 WHERE FK_EMPRESA IS NULL")).toInt(), 0);
    // The branch has two documents, the same two that appear under its C010 further down.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_C100 WHERE FK_EMPRESA = 2")).toInt(), 2);

    const QStringList r0000 = Registros(a, QStringLiteral("0000")).value(0);
    EXPECT_EQ(r0000.value(1), QStringLiteral("006"));
    EXPECT_EQ(r0000.value(2), QStringLiteral("0"));
    EXPECT_EQ(r0000.value(8), kCnpjMatriz);
    EXPECT_EQ(r0000.value(13), QStringLiteral("2")); // IND_ATIV "C"
    EXPECT_EQ(Registros(a, QStringLiteral("0110")).value(0).mid(1), (QStringList{"1", "1", "1", "1"}));

    // One 0140 per establishment with its own participants and items, never the other's.
    const auto e0140 = Registros(a, QStringLiteral("0140"));
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(e0140.size(), 2);
    EXPECT_EQ(e0140.at(0).value(3), kCnpjMatriz);
    EXPECT_EQ(e0140.at(1).value(3), kCnpjFilial);
    EXPECT_EQ(e0140.at(1).value(4), QStringLiteral("RJ"));
    // Keyed by the establishment's CNPJ, with the participants' names as values. The supplier sold
    // only to the head office and must not be listed under the branch.
    const auto participantes = Sob(a, QStringLiteral("0140"), 3, QStringLiteral("0150"), 2);
    EXPECT_TRUE(participantes.value(kCnpjMatriz).contains(QStringLiteral("FORNECEDOR SÃO PAULO LTDA")));
    EXPECT_FALSE(participantes.value(kCnpjFilial).contains(QStringLiteral("FORNECEDOR SÃO PAULO LTDA")));
    EXPECT_TRUE(participantes.value(kCnpjFilial).contains(QStringLiteral("CLIENTE JOSÉ AÇÚCAR")));
    const auto itens = Sob(a, QStringLiteral("0140"), 3, QStringLiteral("0200"), 1);
    // Product 105 is used only by the branch, so it checks the same separation for items.
    EXPECT_TRUE(itens.value(kCnpjFilial).contains(QStringLiteral("105")));
    EXPECT_FALSE(itens.value(kCnpjMatriz).contains(QStringLiteral("105")));
    // An accented name is one byte per letter.
    EXPECT_TRUE(a.contains(QByteArray("CLIENTE JOS\xC9 A\xC7\xDA" "CAR")));
    // Checked on the raw bytes, because Linhas trims each line and would hide a missing carriage
    // return.
    EXPECT_TRUE(a.contains("\r\n"));

    // Block C: one C010 per establishment, its documents under it.
    const auto docs = Sob(a, QStringLiteral("C010"), 1, QStringLiteral("C100"), 4);
    EXPECT_EQ(docs.value(kCnpjMatriz), (QStringList{"55", "65", "65", "65"})); // the purchase first
    EXPECT_EQ(docs.value(kCnpjFilial), (QStringList{"65", "55"}));
    // The head office's NF-e whose only item has CFOP "0000" is left out and named in the log.
    ASSERT_EQ(geracao->DocumentosSemItens().size(), 1);
    EXPECT_TRUE(geracao->DocumentosSemItens().at(0).contains(QStringLiteral("701")));
    EXPECT_EQ(geracao->memoLog().filter(QStringLiteral("fora do bloco C")).size(), 1);
    // The purchase's item with its credit; the branch's NF-e: the CFOP "0000" item skipped, the
    // next one numbered 1, its rates completed.
    auto c170 = Registros(a, QStringLiteral("C170"));
    // Only the two documents of models other than 65 have item lines; the NFC-e are summed up in
    // C175.
    ASSERT_EQ(c170.size(), 2);
    EXPECT_EQ(c170.at(0).value(24), QStringLiteral("50"));
    // The purchase's credit is 1.65% of 500.00.
    EXPECT_EQ(n(c170.at(0).value(29)), v("8.25"));
    c170.removeFirst();
    EXPECT_EQ(c170.at(0).value(1), QStringLiteral("1"));
    EXPECT_EQ(c170.at(0).value(2), QStringLiteral("101"));
    EXPECT_EQ(c170.at(0).value(24), QStringLiteral("01"));
    EXPECT_EQ(n(c170.at(0).value(26)), v("1.65"));
    // Both amounts come from the same base of 400.00: 1.65% gives 6.60 and 7.60% gives 30.40.
    EXPECT_EQ(n(c170.at(0).value(29)), v("6.60"));
    EXPECT_EQ(n(c170.at(0).value(35)), v("30.40"));
    // C175 of the NFC-e grouped by CFOP and CST.
    QStringList c175;
    for (const QStringList& l : Registros(a, QStringLiteral("C175")))
        c175 << l.value(1) + QLatin1Char('/') + l.value(4) + QLatin1Char('/') + l.value(2) + QLatin1Char('/') + l.value(9);
    // Sorted so that the comparison does not depend on the order of the groups. Each text is
    // CFOP/CST/value/PIS, and 600.00 at 1.65% gives 9.90. CFOP 5405 appears twice, so its 100.00
    // and 30.00 are not merged into one line for the whole file.
    c175.sort();
    EXPECT_EQ(c175, (QStringList{"5102/01/600,00/9,90", "5102/06/20,00/0,00", "5405/04/100,00/0,00", "5405/04/30,00/0,00"}));

    // Block M: the worked figures, M200 = Σ M210, M205 the amount due.
    const QStringList m200 = Registros(a, QStringLiteral("M200")).value(0);
    // The contribution of 16.50 is the 9.90 of the NFC-e plus the 6.60 of the branch's NF-e, that
    // is 1.65% of 1,000.00. The purchase's credit of 8.25 is taken off, which leaves 8.25 due.
    EXPECT_EQ(n(m200.value(1)), v("16.50"));  // VL_TOT_CONT_NC_PER
    EXPECT_EQ(n(m200.value(2)), v("8.25"));   // VL_TOT_CRED_DESC
    EXPECT_EQ(n(m200.value(4)), v("8.25"));   // VL_TOT_CONT_NC_DEV
    EXPECT_EQ(n(m200.value(7)), v("8.25"));   // VL_CONT_NC_REC
    EXPECT_EQ(n(m200.value(8)), v("0"));      // no cumulative half
    // The total due adds the non-cumulative half at index 7 and the cumulative half at index 11.
    EXPECT_EQ(n(m200.value(12)), n(m200.value(7)) + n(m200.value(11)));
    EXPECT_EQ(Soma(a, QStringLiteral("M210"), 15), n(m200.value(1)));
    // The "08" names the field of M200 being detailed; counting REG as field 01, that is index 7,
    // checked above with the same 8.25.
    EXPECT_EQ(Registros(a, QStringLiteral("M205")), (QList<QStringList>{{"M205", "08", "810902", "8,25"}}));
    const QStringList m100 = Registros(a, QStringLiteral("M100")).value(0);
    EXPECT_EQ(n(m100.value(7)), v("8.25"));
    EXPECT_EQ(Registros(a, QStringLiteral("M105")).value(0).value(2), QStringLiteral("50"));
    const QStringList m600 = Registros(a, QStringLiteral("M600")).value(0);
    // COFINS follows the same path at 7.60%: 76.00 on revenue of 1,000.00, less a credit of 38.00
    // on 500.00.
    EXPECT_EQ(n(m600.value(1)), v("76.00"));
    EXPECT_EQ(n(m600.value(2)), v("38.00"));
    EXPECT_EQ(n(m600.value(7)), v("38.00"));
    EXPECT_EQ(Soma(a, QStringLiteral("M610"), 15), n(m600.value(1)));
    EXPECT_EQ(Registros(a, QStringLiteral("M605")), (QList<QStringList>{{"M605", "08", "585602", "38,00"}}));
    EXPECT_EQ(geracao->FTotalCredPis, v("8.25"));
    EXPECT_EQ(geracao->FTotalCredCofins, v("38.00"));
    // Revenue without contribution by code and nature: product, default row, "999".
    QStringList m400;
    for (const QStringList& l : Registros(a, QStringLiteral("M400"))) m400 << l.value(1) + QLatin1Char('=') + l.value(2);
    // CST 04 joins the 100.00 and 30.00 seen in C175. M410 splits them again by nature of revenue,
    // so 201 and 999 must add up to the 130.00.
    EXPECT_EQ(m400, (QStringList{"04=130,00", "06=20,00"}));
    QStringList m410;
    for (const QStringList& l : Registros(a, QStringLiteral("M410"))) m410 << l.value(1) + QLatin1Char('=') + l.value(2);
    EXPECT_EQ(m410, (QStringList{"201=100,00", "999=30,00", "101=20,00"}));
    // The COFINS side must have the same three natures as M410.
    EXPECT_EQ(Registros(a, QStringLiteral("M810")).size(), 3);

    // Blocks F and 1 empty; 0900 the output total of the valid documents.
    EXPECT_EQ(Registros(a, QStringLiteral("F001")).value(0).value(1), QStringLiteral("1"));
    // In a block's opening line "1" means that the block has no data.
    EXPECT_EQ(Registros(a, QStringLiteral("1001")).value(0).value(1), QStringLiteral("1"));
    const QStringList r0900 = Registros(a, QStringLiteral("0900")).value(0);
    EXPECT_EQ(n(r0900.value(3)), v("1150.00"));
    EXPECT_EQ(n(r0900.value(7)), v("0"));
    EXPECT_EQ(n(r0900.value(13)), v("1150.00"));
    // A cross-check between blocks: 1,000.00 of taxed revenue in M210 plus 150.00 without
    // contribution in M400 must equal the 1,150.00 of 0900. A document lost or counted twice in
    // one of them breaks it.
    EXPECT_EQ(Soma(a, QStringLiteral("M210"), 2) + Soma(a, QStringLiteral("M400"), 2), n(r0900.value(13)));
}

TEST_F(SpedContribuicoes, CreditosAcimaDaContribuicaoFicamComoSaldo)
{
    SemeiaMarco2025(*dados);
    // A second purchase: credits 8.25 + 20.00 against a contribution of 16.50.
    dados->Executa(QStringLiteral("INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, MODELO, STATUS, EHFISCAL, SERIE, NR_NOTA, "
                                  "DTEMISSAO, DTENTRADA, SUBTOTAL, TOTAL, BASE_ICM, TOTAL_ICM, BASE_ST, TOTAL_ST, DESCONTO, FRETE, "
                                  "SEGURO, DESPESAS, TOTAL_IPI) VALUES (2, 10, 2, '01', 'F', 'S', '1', '901', ?, ?, 1212.12, "
                                  "1212.12, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                   {QDate(2025, 3, 13), QDate(2025, 3, 13)});
    // The base is chosen so that the PIS credit rounds to 20.00: 1.65% of 1,212.12 is 19.99998.
    // The purchase belongs to the branch, while the first one belongs to the head office.
    dados->Executa(QStringLiteral("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, QTD, E_MEDIO, VL_ITEM, CFOP, CST_ICM, "
                                  "BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, ALIQ_ST, VL_ST, CST_PIS, BASE_PIS, ALIQ_PIS, VL_PIS, "
                                  "CST_COF, BASE_COF, ALIQ_COF, VL_COF, DESCONTO) VALUES (2, 2, 1, 101, 10, 10, 1212.12, '1102', "
                                  "'00', 0, 0, 0, 0, 0, 0, '01', 1212.12, 1.65, 20.00, '01', 1212.12, 7.6, 92.12, 0)"));
    dados->Commit();
    const QByteArray a = Gerar();
    const QStringList m200 = Registros(a, QStringLiteral("M200")).value(0);
    EXPECT_EQ(n(m200.value(1)), v("16.50"));
    EXPECT_EQ(n(m200.value(2)), v("16.50")); // used only up to the contribution
    EXPECT_EQ(n(m200.value(4)), v("0"));
    EXPECT_EQ(n(m200.value(7)), v("0"));
    // With nothing to pay there is no detail line at all, not one with zero.
    EXPECT_TRUE(Registros(a, QStringLiteral("M205")).isEmpty());
    // The total holds every credit earned in the month, 8.25 plus 20.00, and not just the part
    // that was used.
    EXPECT_EQ(geracao->FTotalCredPis, v("28.25"));
    const auto m100 = Registros(a, QStringLiteral("M100"));
    ASSERT_EQ(m100.size(), 1); // one credit of one rate, both establishments' purchases
    EXPECT_EQ(n(m100.at(0).value(7)), v("28.25"));
    EXPECT_EQ(m100.at(0).value(12), QStringLiteral("1"));
    EXPECT_EQ(n(m100.at(0).value(13)), v("16.50"));
    // The balance carried on is 28.25 earned less 16.50 used.
    EXPECT_EQ(n(m100.at(0).value(14)), v("11.75"));
    // COFINS has a surplus too: credits of 38.00 plus 92.12 against a contribution of 76.00.
    EXPECT_TRUE(Registros(a, QStringLiteral("M605")).isEmpty());
}

TEST_F(SpedContribuicoes, AmbosOsRegimesNaoDobramODebito)
{
    SemeiaMarco2025(*dados);
    // Incidence "3" puts the company under both regimes, where the same revenue could be counted
    // once in each half.
    dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET COD_INC_TRIB = '3' WHERE FK_EMPRESA = 1"));
    dados->Commit();
    const QByteArray a = Gerar();
    // Both halves open: the revenue taxed at the cumulative rates goes to the cumulative half only.
    const QStringList m200 = Registros(a, QStringLiteral("M200")).value(0);
    // All of the 1,000.00 goes to the cumulative half at 0.65%, which gives 6.50, and the
    // non-cumulative half stays at zero. COFINS at 3% gives the 30.00 below.
    EXPECT_EQ(n(m200.value(1)), v("0"));
    EXPECT_EQ(n(m200.value(8)), v("6.50"));
    EXPECT_EQ(n(m200.value(12)), v("6.50"));
    EXPECT_EQ(Registros(a, QStringLiteral("M205")), (QList<QStringList>{{"M205", "12", "691201", "6,50"}}));
    EXPECT_EQ(Registros(a, QStringLiteral("M210")).value(0).value(1), QStringLiteral("51"));
    EXPECT_EQ(Soma(a, QStringLiteral("M605"), 3), v("30.00"));
    // The purchase earns no credit here, although it is the same one that gave 8.25 under the
    // non-cumulative regime.
    EXPECT_TRUE(Registros(a, QStringLiteral("M100")).isEmpty());
}

TEST_F(SpedContribuicoes, CumulativaPorCaixa)
{
    SemeiaMarco2025(*dados);
    geracao->Opcoes.Empresa = kCumulativa;
    const QByteArray a = Gerar();
    EXPECT_TRUE(geracao->ArquivoGerado().endsWith(QStringLiteral("44555666000181_SPC_32025.txt")));
    // Another root's establishments never enter the file.
    EXPECT_EQ(Registros(a, QStringLiteral("0140")).size(), 1);
    // Searches the whole file, so the other company's CNPJ may not appear in any register.
    EXPECT_FALSE(a.contains(kCnpjMatriz.toLatin1()));
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_C100 WHERE FK_EMPRESA <> 3")).toInt(), 0);
    // This company's revenue is reported in totals in block F, so block C opens as empty and has
    // no establishment line.
    EXPECT_EQ(Registros(a, QStringLiteral("C001")).value(0).value(1), QStringLiteral("1"));
    EXPECT_TRUE(Registros(a, QStringLiteral("C010")).isEmpty());
    EXPECT_EQ(Registros(a, QStringLiteral("F010")).value(0).value(1), kCnpjCumulativa);
    QStringList f500;
    for (const QStringList& l : Registros(a, QStringLiteral("F500")))
        f500 << l.value(17) + QLatin1Char('/') + l.value(2) + QLatin1Char('/') + l.value(1) + QLatin1Char('/') + l.value(8) +
                    QLatin1Char('/') + l.value(15);
    // Each text is CFOP/CST/revenue/PIS/COFINS. The 200.00 gives 1.30 at 0.65% and 6.00 at 3%, and
    // the 80.00 of CST 04 carries no contribution.
    EXPECT_EQ(f500, (QStringList{"5102/01/200,00/1,30/6,00", "5405/04/80,00/0,00/0,00"}));
    EXPECT_TRUE(Registros(a, QStringLiteral("F550")).isEmpty());
    EXPECT_EQ(Registros(a, QStringLiteral("M205")), (QList<QStringList>{{"M205", "12", "691201", "1,30"}}));
    EXPECT_EQ(Registros(a, QStringLiteral("M605")), (QList<QStringList>{{"M605", "12", "217201", "6,00"}}));
    EXPECT_EQ(Registros(a, QStringLiteral("M210")).value(0).value(1), QStringLiteral("51"));
    QStringList r1900;
    for (const QStringList& l : Registros(a, QStringLiteral("1900")))
        r1900 << l.value(2) + QLatin1Char('/') + l.value(10) + QLatin1Char('/') + l.value(8) + QLatin1Char('/') + l.value(6) +
                     QLatin1Char('/') + l.value(7);
    // Each text is model/CFOP/CST/revenue/number of documents, with the same 200.00 and 80.00 as
    // F500.
    EXPECT_EQ(r1900, (QStringList{"65/5102/01/200,00/1", "65/5405/04/80,00/1"}));
    const QStringList r0900 = Registros(a, QStringLiteral("0900")).value(0);
    // The revenue moves from index 3, used by block C in the non-cumulative test, to index 7 for
    // block F; the total at index 13 is 200.00 plus 80.00.
    EXPECT_EQ(n(r0900.value(3)), v("0"));
    EXPECT_EQ(n(r0900.value(7)), v("280.00"));
    EXPECT_EQ(n(r0900.value(13)), v("280.00"));

    // Accrual basis: F550 instead.
    dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET IND_REG_CUM = '2' WHERE FK_EMPRESA = 3"));
    dados->Commit();
    // Set before the second run, because the question about the period already generated comes up
    // inside it.
    dialogos->respostas = {1}; // generate again: Yes
    const QByteArray b = Gerar();
    EXPECT_TRUE(Registros(b, QStringLiteral("F500")).isEmpty());
    EXPECT_EQ(Registros(b, QStringLiteral("F550")).size(), 2);
}

TEST_F(SpedContribuicoes, CumulativaSemReceitaAindaTem1900)
{
    // SemeiaMarco2025 is left out on purpose, so the company exists but has no document in the
    // period.
    geracao->Opcoes.Empresa = kCumulativa;
    const QByteArray a = Gerar();
    const auto r1900 = Registros(a, QStringLiteral("1900"));
    // The establishment's line must be there even with no revenue, filled with its CNPJ and zero.
    ASSERT_EQ(r1900.size(), 1);
    EXPECT_EQ(r1900.at(0).value(1), kCnpjCumulativa);
    EXPECT_EQ(n(r1900.at(0).value(6)), v("0"));
    EXPECT_TRUE(Registros(a, QStringLiteral("M205")).isEmpty());
    EXPECT_EQ(n(Registros(a, QStringLiteral("0900")).value(0).value(13)), v("0"));
}

TEST_F(SpedContribuicoes, SemMovimento)
{
    // The month does have documents, so the empty blocks below come from the option and not from a
    // lack of data.
    SemeiaMarco2025(*dados);
    geracao->Opcoes.SemMovimento = true;
    int validacoes = 0;
    // Replaces the fixture's factory to count its calls; a month without movement must not run the
    // pre-validation at all.
    geracao->CriarPreValidacao = [&](TDados&, int, int) {
        ++validacoes;
        return std::make_unique<ValidadorVazio>();
    };
    const QByteArray a = Gerar();
    EXPECT_EQ(validacoes, 0);
    // The documents are not even staged, since the option acts before the month is read.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")).toInt(), 0);
    EXPECT_EQ(Registros(a, QStringLiteral("0001")).value(0).value(1), QStringLiteral("0"));
    EXPECT_EQ(Registros(a, QStringLiteral("0110")).size(), 1);
    // Both establishments are still identified, but without participants.
    EXPECT_EQ(Registros(a, QStringLiteral("0140")).size(), 2);
    EXPECT_TRUE(Registros(a, QStringLiteral("0150")).isEmpty());
    for (const char* b : {"C001", "F001", "M001", "1001"})
        EXPECT_EQ(Registros(a, QString::fromLatin1(b)).value(0).value(1), QStringLiteral("1")) << b;
    // The run row means what the EFD ICMS/IPI run stores for a month without movement.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT SEMMOVIMENTO FROM SPED")).toString().trimmed(), QStringLiteral("F"));
}

TEST_F(SpedContribuicoes, RetificadoraPedeORecibo)
{
    SemeiaMarco2025(*dados);
    geracao->Opcoes.Substituto = true;
    // Called directly because Gerar expects a finished file, and this run has to stop at the
    // missing receipt number.
    geracao->cxGerarClick();
    EXPECT_EQ(Mensagens(), QStringList{QStringLiteral("Digite o número do recibo do sped declarado anteriomente!")});
    EXPECT_FALSE(geracao->Gerado());
    // The refusal comes before the run's row is written, so the row read at the end of this test
    // can only be from the second attempt.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED")).toInt(), 0);

    // The blanks around the number must be gone both in the file and in the SPED table.
    geracao->Opcoes.Recibo = QStringLiteral(" 12.34.56.78.90.12.34.56.78.90.12.34.56.78 ");
    const QByteArray a = Gerar();
    const QStringList r0000 = Registros(a, QStringLiteral("0000")).value(0);
    // A substitute file has "1" here, where an original one has "0".
    EXPECT_EQ(r0000.value(2), QStringLiteral("1"));
    EXPECT_EQ(r0000.value(4), QStringLiteral("12.34.56.78.90.12.34.56.78.90.12.34.56.78"));
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT RECIBO FROM SPED")).toString(), QStringLiteral("12.34.56.78.90.12.34.56.78.90.12.34.56.78"));
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT REMESSA FROM SPED")).toString().trimmed(), QStringLiteral("S"));
}

TEST_F(SpedContribuicoes, ParadasEFalhas)
{
    // The CRT of the company alone stops the run. The Simples codes 1 and 2 share a title, and the
    // MEI code 4 has its own.
    struct Caso
    {
        int crt;
        const char* titulo;
    } casos[] = {{1, "SPED Contribuições dispensado"}, {2, "SPED Contribuições dispensado"}, {4, "MEI dispensado"}};
    for (const Caso& c : casos) {
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET CRT = ? WHERE CODIGO = 1"), {c.crt});
        dados->Commit();
        // Cleared for each case, so that exactly one dialog per attempt can be required.
        dialogos->registros.clear();
        geracao->cxGerarClick();
        ASSERT_EQ(dialogos->registros.size(), 1) << c.crt;
        EXPECT_EQ(dialogos->registros.at(0).titulo, QString::fromUtf8(c.titulo));
        // The message quotes the CRT that caused the stop, so the user can find the setting behind
        // it.
        EXPECT_TRUE(dialogos->registros.at(0).texto.contains(QStringLiteral("EMPRESA.CRT=%1").arg(c.crt)));
        EXPECT_FALSE(geracao->Gerado());
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED")).toInt(), 0);
    }
    // A failure inside the run is reported and leaves the screen usable.
    dialogos->registros.clear();
    // No company has this code, so the run starts and then fails inside.
    geracao->Opcoes.Empresa = 99;
    geracao->cxGerarClick();
    // The exception does not leave cxGerarClick: the run is marked as over and the cause goes to
    // memoError. Its size of 1 also shows that the three refusals above were not recorded as
    // errors.
    EXPECT_FALSE(geracao->Rodando());
    ASSERT_EQ(geracao->memoError().size(), 1);
    EXPECT_TRUE(geracao->memoError().at(0).contains(QStringLiteral("Empresa 99")));
    EXPECT_TRUE(Mensagens().contains(QStringLiteral("Sped está com erro!\rDeseja visualizar erro?")));
    // The progress must reach its end after a failure as well, so that the bar does not stay
    // halfway.
    EXPECT_EQ(geracao->Passo(), geracao->Total());
}
