// The SPED company profile: the regime read from the settings row (and the company's CRT), the
// PIS/COFINS rates by date, the companies of one CNPJ root and the Simples notice.
#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlField>
#include <QSqlQuery>

namespace {

// A settings row holding only the given columns (the others count as empty).
QSqlRecord config(std::initializer_list<std::pair<const char*, const char*>> colunas)
{
    // A nullptr value makes a field that exists but is null, which is a different case from a
    // column left out of the row.
    QSqlRecord r;
    for (const auto& [nome, valor] : colunas) {
        QSqlField f(QString::fromLatin1(nome), QMetaType(QMetaType::QString));
        f.setValue(valor ? QVariant(QString::fromLatin1(valor)) : QVariant());
        r.append(f);
    }
    return r;
}

Currency v(const char* t)
{
    // The result of parse is dereferenced unchecked, so the text must be a valid number with a dot
    // as decimal separator.
    return *Currency::parse(QString::fromLatin1(t));
}

} // namespace

TEST(SpedConfigRegime, TabelaDeCasos)
{
    using R = TSpedRegime;
    struct Caso
    {
        // The first three texts are the row's columns, in the order config receives them below.
        // With CRT 3 a row that says "S" or "M" is overruled and becomes Lucro Presumido, on cash
        // basis when IND_REG_CUM is "1", while an "R" stands. With CRT 1, 2 or 4 the row has no
        // say. Without a CRT, an empty regime falls back on the incidence: "1", "2" and "3" give
        // Lucro Real, Presumido and Misto.
        const char* regime;
        const char* incidencia;
        const char* cumulativo;
        int crt; // 0: ObterRegime alone
        R esperado;
    } casos[] = {
        {"S", "", "", 0, R::srSimplesNacional},
        {"M", "1", "", 0, R::srMEI},
        {"A", "", "", 0, R::srLucroArbitrado},
        {"X", "", "", 0, R::srProdutorRural},
        {"R", "2", "", 0, R::srLucroReal},
        {"p", "", "1", 0, R::srLucroPresumidoCaixa}, // only the regime is upper-cased
        {"P", "", "2", 0, R::srLucroPresumidoCompetencia},
        {"P", "", "", 0, R::srLucroPresumidoCompetencia},
        {" P ", "", "1", 0, R::srLucroPresumidoCaixa}, // texts are trimmed
        {"1", "", "", 0, R::srSimplesNacional},
        {"4", "", "", 0, R::srMEI},
        {"5", "", "", 0, R::srProdutorRural},
        {"2", "1", "", 0, R::srLucroReal}, // incidence tested before the "2" rule
        {"2", "2", "", 0, R::srLucroPresumidoCompetencia},
        {"3", "2", "", 0, R::srLucroReal},
        {"", "1", "", 0, R::srLucroReal},
        {"", "2", "", 0, R::srLucroPresumidoCompetencia},
        {"", "3", "", 0, R::srRegimeMisto},
        {"", "", "", 0, R::srDesconhecido},
        {"Z", "", "", 0, R::srDesconhecido},
        {"R", "", "", 1, R::srSimplesNacional}, // CRT 1 and 2 decide the Simples whatever the row says
        {"P", "", "1", 2, R::srSimplesNacional},
        {"R", "", "", 4, R::srMEI},
        {"S", "", "", 3, R::srLucroPresumidoCompetencia},
        {"S", "", "1", 3, R::srLucroPresumidoCaixa},
        {"M", "", "", 3, R::srLucroPresumidoCompetencia},
        {"", "", "", 3, R::srLucroPresumidoCompetencia},
        {"R", "", "", 3, R::srLucroReal},
        {"S", "", "", 9, R::srSimplesNacional}, // any other CRT: the row alone
    };
    for (const Caso& c : casos) {
        // The quotes make blanks visible in a failure, as in the case " P ".
        SCOPED_TRACE(testing::Message() << "'" << c.regime << "' inc '" << c.incidencia << "' cum '" << c.cumulativo
                                        << "' crt " << c.crt);
        const QSqlRecord r = config({{"COD_REGIME_TRIBUTARIO", c.regime}, {"COD_INC_TRIB", c.incidencia},
                                     {"IND_REG_CUM", c.cumulativo}});
        EXPECT_EQ(c.crt == 0 ? TSpedConfig::ObterRegime(r) : TSpedConfig::ObterRegimeComCRT(r, c.crt), c.esperado);
    }
    // Columns missing from the row count as empty; null values too.
    EXPECT_EQ(TSpedConfig::ObterRegime(QSqlRecord()), R::srDesconhecido);
    // A null regime with incidence "3" must end like the empty regime in the table, as a mixed
    // regime.
    EXPECT_EQ(TSpedConfig::ObterRegime(config({{"COD_REGIME_TRIBUTARIO", nullptr}, {"COD_INC_TRIB", "3"}})),
              R::srRegimeMisto);
}

TEST(SpedConfigRegime, DescricoesETestesDaLinha)
{
    // The descriptions are compared letter by letter, and "Nao-cumulativo" is written without its
    // accent.
    EXPECT_EQ(TSpedConfig::DescricaoRegime(TSpedRegime::srLucroPresumidoCaixa), "Lucro Presumido (Caixa)");
    EXPECT_EQ(TSpedConfig::DescricaoRegime(TSpedRegime::srRegimeMisto), "Regime Misto (Cumulativo + Nao-cumulativo)");
    EXPECT_EQ(TSpedConfig::DescricaoRegime(TSpedRegime::srDesconhecido), "Regime Desconhecido");

    // Three independent columns answer here: COD_INC_TRIB "2" makes it cumulative, IND_REG_CUM "1"
    // cash basis and IND_ATIV "C" commerce.
    const QSqlRecord cumulativo = config({{"COD_INC_TRIB", "2"}, {"IND_REG_CUM", "1"}, {"IND_ATIV", "C"}});
    EXPECT_TRUE(TSpedConfig::EhRegimeCumulativo(cumulativo));
    EXPECT_FALSE(TSpedConfig::EhRegimeNaoCumulativo(cumulativo));
    EXPECT_TRUE(TSpedConfig::EhRegimeCaixa(cumulativo));
    EXPECT_FALSE(TSpedConfig::EhRegimeCompetencia(cumulativo));
    EXPECT_TRUE(TSpedConfig::EhComercio(cumulativo));
    // Commerce is the default: a row without IND_ATIV counts as commerce, and "I" does not.
    EXPECT_TRUE(TSpedConfig::EhComercio(QSqlRecord()));
    EXPECT_FALSE(TSpedConfig::EhComercio(config({{"IND_ATIV", "I"}})));
    EXPECT_TRUE(TSpedConfig::EhRegimeNaoCumulativo(config({{"COD_INC_TRIB", "1"}})));

    // The settings screen offers only "R" and "P": a Simples company is told by its CRT.
    const QSqlRecord presumido = config({{"COD_REGIME_TRIBUTARIO", "P"}});
    // The same row gives different answers by the CRT passed along: "P" alone is not Simples, with
    // CRT 1 it is, and with CRT 2 the company is excused from the Contribuições file, which CRT 3
    // does not do.
    EXPECT_FALSE(TSpedConfig::EhSimples(presumido));
    EXPECT_TRUE(TSpedConfig::EhSimples(presumido, 1));
    EXPECT_TRUE(TSpedConfig::DispensaContribuicoes(presumido, 2));
    EXPECT_FALSE(TSpedConfig::DispensaContribuicoes(presumido, 3));
    EXPECT_TRUE(TSpedConfig::EhLucroPresumido(presumido));
    EXPECT_EQ(TSpedConfig::ObterCodRecICMS(config({{"COD_REC_DEB_ICMS", " 046-2 "}}), "SP"), "046-2");
    // Without the column the code stays empty; the state does not supply a default.
    EXPECT_EQ(TSpedConfig::ObterCodRecICMS(QSqlRecord(), "SP"), "");
}

TEST(SpedConfigAviso, TextosExatosPorUFEReceita)
{
    // The notice is put together from an opening, a passage chosen by the state, the MEI remark
    // when the revenue allows it, and a closing. The pieces are kept apart here so that each check
    // shows which of them must appear, and in which order.
    const QString inicio = QStringLiteral("O Simples Nacional NAO tem dispensa federal da EFD ICMS/IPI (SPED Fiscal): cada "
                                          "UF define (Ajuste SINIEF 02/2009). ");
    const QString sp = QStringLiteral("Em SP o Simples costuma ser obrigado ao ultrapassar o sublimite (LC 123/2006, art. 19). ");
    const QString fim = QStringLiteral("Verifique com seu contador. O sistema NAO bloqueia: o arquivo sera gerado "
                                       "normalmente e o validador estadual confirma a aceitacao.");
    const QString mei = QStringLiteral("Obs.: a receita do ano anterior informada (R$ 81.000,00) esta dentro do teto do "
                                       "MEI - em algumas UFs isso configura dispensa. ");
    // The limit itself is still inside: 81,000.00 brings the MEI remark and 81,000.01 drops it. A
    // zero revenue counts as not informed and brings no remark. The state is trimmed and
    // upper-cased first, so " sp " and "SP" select the same passage.
    EXPECT_EQ(TSpedConfig::AvisoObrigatoriedadeFiscalSimples(" sp ", Currency::fromInt(81000)), inicio + sp + mei + fim);
    EXPECT_EQ(TSpedConfig::AvisoObrigatoriedadeFiscalSimples(" sp ", Currency()), inicio + sp + fim);
    EXPECT_EQ(TSpedConfig::AvisoObrigatoriedadeFiscalSimples("SP", v("81000.01")), inicio + sp + fim);
    EXPECT_TRUE(TSpedConfig::AvisoObrigatoriedadeFiscalSimples("sp", v("1234.5"))
                    .contains("(R$ 1.234,50) esta dentro"));
    EXPECT_EQ(TSpedConfig::AvisoObrigatoriedadeFiscalSimples("pb", Currency()),
              inicio +
                  "A sua UF (PB) e conhecida por OBRIGAR o Simples a entregar (ex.: DF Dec. 39.789/2019; PB Dec. "
                  "38.889/2018 acima de R$ 120 mil), salvo casos de dispensa (MEI, receita <= R$ 81 mil no ano "
                  "anterior, empresa recem-aberta no ano, ou exclusivamente ISS). " +
                  fim);
    // A state without a passage of its own gets the general one, with its abbreviation filled in
    // upper case.
    EXPECT_EQ(TSpedConfig::AvisoObrigatoriedadeFiscalSimples("mg", Currency()),
              inicio + "A regra geral nacional dispensa o Simples, mas varias UFs obrigam - confirme na SEFAZ de MG. " +
                  fim);
    // Without a state there is no notice at all, even when a revenue is given.
    EXPECT_EQ(TSpedConfig::AvisoObrigatoriedadeFiscalSimples("  ", Currency::fromInt(5)), "");
}

// ---- database

class SpedConfigBanco : public testsupport::BancoTeste
{
protected:
    // Only the non-cumulative PIS rate is written; the other rates come from the defaults of the
    // table's columns, which the tests rely on. A null date leaves that end of the period open.
    void taxas(int codigo, int empresa, const char* pisNc, const QVariant& ini, const QVariant& fim)
    {
        dados->Executa("INSERT INTO SPED_CONFIG_ALIQ (CODIGO, FK_EMPRESA, ALIQ_PIS_NC, VIGENCIA_INI, VIGENCIA_FIM) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {codigo, empresa, QString::fromLatin1(pisNc), ini, fim});
    }
    // Updates the company when the code already exists. The CNPJ is a QVariant so that a test can
    // tell a null from an empty text.
    void empresa(int codigo, const QVariant& cnpj)
    {
        dados->Executa("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ) VALUES (?, ?, ?) MATCHING (CODIGO)",
                       {codigo, QStringLiteral("EMPRESA %1").arg(codigo), cnpj});
    }
};

TEST_F(SpedConfigBanco, AliquotasPorDataComPeriodosSobrepostos)
{
    TSpedConfig::GarantirTabelaAliquotas(dados->Conexao()); // present: nothing happens
    // Starts from an empty table, so the codes and periods below are the only ones in play.
    dados->Executa("DELETE FROM SPED_CONFIG_ALIQ");
    taxas(1, 7, "1.1", QVariant(), QVariant());                             // undated
    taxas(2, 7, "2.2", QDate(2026, 1, 1), QVariant());                     // from January on
    taxas(3, 7, "3.3", QDate(2026, 6, 1), QDate(2026, 6, 30));             // June only, overlapping
    taxas(4, 8, "4.4", QDate(2026, 6, 1), QDate(2026, 6, 30));             // another company
    // On 30 June 2026 rows 1, 2 and 3 all cover the day, and 3.3 wins because its period starts
    // last. On 1 July row 3 has ended and row 2 applies again with 2.2. On 31 December 2025 only
    // the undated row is left, with 1.1. Row 4 covers June too, but belongs to company 8 and must
    // not show up for company 7.
    struct Caso
    {
        QDateTime quando;
        const char* pisNc;
        bool padrao;
    } casos[] = {
        {QDateTime(QDate(2025, 12, 31), QTime(23, 0)), "1.1", false},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "2.2", false},
        {QDateTime(QDate(2026, 6, 1), QTime(0, 0)), "3.3", false},
        {QDateTime(QDate(2026, 6, 30), QTime(23, 59)), "3.3", false}, // the time of day does not count
        {QDateTime(QDate(2026, 7, 1), QTime(8, 0)), "2.2", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quando.toString(Qt::ISODate).toStdString());
        const TSpedAliquotas a = TSpedConfig::ObterAliquotas(dados->Conexao(), 7, c.quando.date());
        EXPECT_EQ(a.AliqPisNaoCumulativo, v(c.pisNc));
        // taxas never wrote this rate, so 7.60 shows that a row found by date still has every rate
        // filled.
        EXPECT_EQ(a.AliqCofinsNaoCumulativo, v("7.60")); // column defaults
        EXPECT_EQ(a.UsouPadrao, c.padrao);
    }
    // A company without rows: the defaults, said so.
    const TSpedAliquotas nenhuma = TSpedConfig::ObterAliquotas(dados->Conexao(), 99, QDate(2026, 6, 1));
    EXPECT_TRUE(nenhuma.UsouPadrao);
    // Having no rows is a normal state: the defaults are used and Falha stays empty, unlike the
    // missing table in the next test.
    EXPECT_TRUE(nenhuma.Falha.isEmpty());
    EXPECT_EQ(nenhuma.AliqPisCumulativo, v("0.65"));
    EXPECT_EQ(nenhuma.AliqCofinsCumulativo, v("3"));
}

TEST_F(SpedConfigBanco, SemTabelaUsaPadraoEDizQueFalhou)
{
    dados->Executa("DROP TABLE SPED_CONFIG_ALIQ");
    // In Firebird a DROP TABLE takes effect at the commit, so without it the query below would
    // still find the table.
    dados->Commit();
    const TSpedAliquotas a = TSpedConfig::ObterAliquotas(dados->Conexao(), 1, QDate(2026, 6, 1));
    EXPECT_TRUE(a.UsouPadrao);
    // The failed query does not throw: the caller gets usable default rates and the reason in
    // Falha.
    EXPECT_FALSE(a.Falha.isEmpty());
    EXPECT_EQ(a.AliqPisNaoCumulativo, v("1.65"));
    EXPECT_EQ(a.AliqCofinsNaoCumulativo, v("7.6"));

    // Creates the table again, and the rate inserted next must replace the default. The 0.65 at
    // the end was not inserted, which shows that the new table has its column defaults.
    TSpedConfig::GarantirTabelaAliquotas(dados->Conexao());
    taxas(1, 1, "0.5", QVariant(), QVariant());
    const TSpedAliquotas b = TSpedConfig::ObterAliquotas(dados->Conexao(), 1, QDate(2026, 6, 1));
    EXPECT_FALSE(b.UsouPadrao);
    EXPECT_EQ(b.AliqPisNaoCumulativo, v("0.5"));
    EXPECT_EQ(b.AliqPisCumulativo, v("0.65"));
}

TEST_F(SpedConfigBanco, EstabelecimentosPelaRaizDoCNPJ)
{
    // Clears the CNPJ of the companies already in the database, so that none of them can share a
    // root with those added below.
    dados->Executa("UPDATE EMPRESA SET CNPJ = NULL");
    empresa(11, "11.222.333/0001-81");
    empresa(12, "11222333000262");
    empresa(13, "11 222 333/0003-43");
    empresa(14, "99888777000100");
    empresa(15, "");
    empresa(16, "");
    empresa(17, QVariant());
    empresa(18, QVariant());
    // The root is the first 8 digits once punctuation and blanks are ignored, so three spellings
    // of 11222333 form one group. It comes back in code order whichever member is asked for.
    EXPECT_EQ(TSpedConfig::ListaEstabelecimentos(dados->Conexao(), 12), (QVector<int>{11, 12, 13}));
    EXPECT_EQ(TSpedConfig::ListaEstabelecimentos(dados->Conexao(), 14), (QVector<int>{14}));
    // Two empty CNPJs count as the same root and bring each other in, while a null one matches
    // nothing, not even another null. Company 17, and code 555 which has no row, get a list with
    // just themselves, so the caller has an establishment to work with in these cases too.
    EXPECT_EQ(TSpedConfig::ListaEstabelecimentos(dados->Conexao(), 15), (QVector<int>{15, 16}));
    EXPECT_EQ(TSpedConfig::ListaEstabelecimentos(dados->Conexao(), 17), (QVector<int>{17}));
    EXPECT_EQ(TSpedConfig::ListaEstabelecimentos(dados->Conexao(), 555), (QVector<int>{555}));
}

TEST(SpedModelos, BlocoC)
{
    // Outer blanks are trimmed, as in " 55 ", but the code must otherwise match exactly: "1" is
    // not completed to "01", "1b" is not upper-cased, and the blank inside "5 5" stays.
    const char* dentro[] = {"01", "1B", "04", "09", "21", "22", "55", "65", "99", " 55 "};
    const char* fora[] = {"", "1", "57", "59", "1b", "2D", "06", "5 5"};
    for (const char* m : dentro) EXPECT_TRUE(EhModeloBlocoC(QString::fromLatin1(m))) << m;
    for (const char* m : fora) EXPECT_FALSE(EhModeloBlocoC(QString::fromLatin1(m))) << m;
}
