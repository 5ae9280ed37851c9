/*
 * Checks how the number of units in a purchased package is worked out and how the package marking
 * is taken out of a product name. The factor can come from the invoice's taxable quantity, from
 * the unit or from the description, and DeduzirFatorEmbalagem reports which source it used. The
 * recognised words sit in a vocabulary shared by the whole process: DefinirListasUnidades replaces
 * it and CarregarVocabularioEmbalagem fills it from the database. Tests that change it must
 * therefore restore it. The last groups cover the predicates of an entry line and the shop's own
 * vocabulary.
 */
#include "backoffice/compras/FatorEmbalagem.h"
#include "backoffice/compras/LinhaEntrada.h"
#include "backoffice/compras/TabelasCompras.h"
#include "tests/support/db/BancoTeste.h"

#include <gtest/gtest.h>

using namespace uFatorEmbalagem;

namespace {

// Puts the built-in vocabulary back whatever a test did to it.
struct VocabularioPadraoAoSair
{
    // Two empty lists bring the built-in words back. Doing it in a destructor also covers a test
    // that leaves early on a fatal assertion; otherwise later tests would run with the changed
    // words.
    ~VocabularioPadraoAoSair() { DefinirListasUnidades({}, {}); }
};

TEST(FatorEmbalagem, Unidades)
{
    // The number must follow the word directly or after a blank or slash, end the text and lie
    // between 2 and 500. So CX500 gives 500, while CX1, CX501 and a number too large for an int
    // give 0, and CX12UN is a package without a factor. DZ brings its own 12. "LT 2" has a factor
    // although it is a measure, so a factor alone does not prove a package.
    const struct
    {
        const char* unidade;
        bool embalagem;
        int fator;
        bool medida;
    } casos[] = {
        {"CX", true, 0, false},      {"cx12", true, 12, false},  {"CX 12", true, 12, false},
        {"CX/12", true, 12, false},  {"CX12UN", true, 0, false}, {"CX1", true, 0, false},
        {"CX500", true, 500, false}, {"CX501", true, 0, false},  {"CX99999999999", true, 0, false},
        {"DZ", true, 12, false},     {"duzias", true, 12, false}, {"FD", true, 0, false},
        {"UN", false, 0, false},     {"PC", false, 0, false},    {"KG", false, 0, true},
        {"ml", false, 0, true},      {"LT 2", false, 2, true},   {"", false, 0, false},
        {"ÇX", false, 0, false},     {"12CX", false, 0, false},
    };
    for (const auto& c : casos) {
        const QString u = QString::fromUtf8(c.unidade);
        EXPECT_EQ(EhUnidadeEmbalagem(u), c.embalagem) << c.unidade;
        EXPECT_EQ(FatorPelaUnidade(u), c.fator) << c.unidade;
        EXPECT_EQ(EhUnidadeMedida(u), c.medida) << c.unidade;
    }
}

TEST(FatorEmbalagem, FatorPelaDescricao)
{
    // Patterns are tried in turn until one gives a usable factor. Leading zeros are dropped, so
    // CX/0020/UN is 20, and in L3P2 the units taken count, not the units paid. A lone size such as
    // 5KG is never a count.
    const struct
    {
        const char* descricao;
        int fator;
    } casos[] = {
        {"LEITE CX/0020/UN", 20},
        {"COPO C/12", 12},
        {"SABAO CX 24", 24},
        {"AGUA FD-6", 6},
        {"AGUA MINERAL 500ML FD 12X1", 12}, // FD 12 is followed by X: the 12X1 pattern decides
        {"CERVEJA 6 X 350ML", 6},
        {"IOGURTE L3P2", 3},
        {"PILHA 24UN", 24},
        {"pilha 24un", 24},
        {"CX/1/UN 24UN", 24},  // a factor below 2 tries the next pattern
        {"SABAO CX 600", 0},   // above 500
        {"ARROZ TIPO 1 5KG", 0},
        {"", 0},
    };
    for (const auto& c : casos) EXPECT_EQ(FatorPelaDescricao(QString::fromLatin1(c.descricao)), c.fator) << c.descricao;
}

TEST(FatorEmbalagem, DeduzirFator)
{
    // The taxable quantity divided by the commercial one must be nearly whole: 24 / 2 and 24.001 /
    // 2 both give 12, but 25 / 2 = 12.5 is rejected and the unit or the description must answer.
    // The limit of 500 holds here too: 1000 / 2 just fits. A commercial quantity of zero gives no
    // ratio, and a commercial unit that is no package ends the search at once.
    const struct
    {
        const char *com, *trib, *descricao;
        double qTrib, qCom;
        int fator;
        TFonteFator fonte;
        const char* explicacao;
    } casos[] = {
        {"CX", "UN", "BISCOITO", 24, 2, 12, TFonteFator::ffXmlTributavel, "CX com 12 UN (informado na nota)"},
        {"cx ", " un", "BISCOITO", 24.001, 2, 12, TFonteFator::ffXmlTributavel, "CX com 12 UN (informado na nota)"},
        {"CX", "UN", "BISCOITO", 25, 2, 0, TFonteFator::ffNenhuma, ""}, // 12.5: not exact, nothing else says
        {"CX", "UN", "BISCOITO CX/0006/UN", 25, 2, 6, TFonteFator::ffDescricao, "6 unidades (pela descricao)"},
        {"CX12", "UN", "BISCOITO", 25, 2, 12, TFonteFator::ffUnidade, "CX12 = 12 unidades (pela unidade)"},
        {"CX", "CX", "BISCOITO", 24, 2, 0, TFonteFator::ffNenhuma, ""}, // same unit: no taxable factor
        {"CX", "UN", "BISCOITO", 24, 0, 0, TFonteFator::ffNenhuma, ""},
        {"CX", "UN", "BISCOITO", 1001, 2, 0, TFonteFator::ffNenhuma, ""},
        {"CX", "UN", "BISCOITO", 1000, 2, 500, TFonteFator::ffXmlTributavel, "CX com 500 UN (informado na nota)"},
        {"DZ", "", "OVOS", 0, 0, 12, TFonteFator::ffUnidade, "DZ = 12 unidades (pela unidade)"},
        {"FD", "", "AGUA MINERAL 500ML FD 12X1", 0, 0, 12, TFonteFator::ffDescricao, "12 unidades (pela descricao)"},
        {"UN", "CX", "AGUA MINERAL FD 12X1", 12, 1, 0, TFonteFator::ffNenhuma, ""}, // not a package
    };
    for (const auto& c : casos) {
        const TFatorEmbalagem f = DeduzirFatorEmbalagem(c.com, c.trib, c.descricao, c.qTrib, c.qCom);
        EXPECT_EQ(f.Fator, c.fator) << c.com << " " << c.descricao << " " << c.qTrib;
        EXPECT_EQ(f.Fonte, c.fonte) << c.com << " " << c.descricao << " " << c.qTrib;
        // Only a factor taken from the invoice counts as exact; one read from a unit or a name is
        // a deduction.
        EXPECT_EQ(f.Exato, c.fonte == TFonteFator::ffXmlTributavel) << c.com;
        EXPECT_EQ(f.Explicacao, QString::fromLatin1(c.explicacao)) << c.com << " " << c.descricao;
    }
}

TEST(FatorEmbalagem, LimpezaDaDescricao)
{
    // The count leaves and the product's size stays: 20X40G becomes 40G. The unit decides doubtful
    // cases, as the two ACUCAR rows show. When too little would remain, as with "ABC", the name
    // comes back with its marking.
    const struct
    {
        const char *descricao, *unidade, *esperado;
    } casos[] = {
        {"REFRIGERANTE PET 2L CX/0006/UN", "CX", "REFRIGERANTE PET 2L"},
        {"BISCOITO 20X40G", "UN", "BISCOITO 40G"},
        {"biscoito 20x40g", "UN", "biscoito 40g"}, // case ignored, the text's own kept
        {"CERVEJA LATA 350ML CX 12", "UN", "CERVEJA LATA 350ML"},
        {"AGUA MINERAL 500ML FD 12X1", "FD", "AGUA MINERAL 500ML"},
        {"  SABONETE LIQUIDO QTD  ", "UN", "SABONETE LIQUIDO"},
        {"ACUCAR CRISTAL CX 5KG", "KG", "ACUCAR CRISTAL"},      // sold by weight: the package weight leaves
        {"ACUCAR CRISTAL CX 5KG", "UN", "ACUCAR CRISTAL CX 5KG"}, // by the unit it is the product's size
        {"AÇÚCAR REFINADO CX/0010/UN", "UN", "AÇÚCAR REFINADO"},
        {"LEITE UHT LEVE 12 PAGUE 10", "UN", "LEITE UHT"},
        {"COPO DESCARTAVEL 200ML C/100", "UN", "COPO DESCARTAVEL 200ML"},
        {"PILHA AA 24UN - ", "UN", "PILHA AA"},
        {"PAPEL TOALHA 2X60", "UN", "PAPEL TOALHA"},
        {"ABC CX/0012/UN", "UN", "ABC CX/0012/UN"}, // under 6 characters left: the input
        {"CX 12", "UN", "CX 12"},
        {"ARROZ TIPO 1 5KG", "UN", "ARROZ TIPO 1 5KG"},
        {"   ", "UN", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RemoverEmbalagemDaDescricao(QString::fromUtf8(c.descricao), QString::fromLatin1(c.unidade)),
                  QString::fromUtf8(c.esperado))
            << c.descricao;
}

TEST(FatorEmbalagem, VocabularioSubstituido)
{
    VocabularioPadraoAoSair restaura;
    EXPECT_TRUE(EhTermoEmbalagem("QTD"));
    // Entries are trimmed and upper-cased and empty ones skipped, so this list amounts to CX and
    // FD. It replaces the package words as a whole, which is why QTD stops being one.
    DefinirListasUnidades({" cx", "FD", ""}, {});
    EXPECT_FALSE(EhTermoEmbalagem("QTD"));
    EXPECT_TRUE(EhTermoEmbalagem("CX"));
    EXPECT_TRUE(EhTermoProduto("PET")); // the empty list kept the built-in product terms
    EXPECT_EQ(RemoverEmbalagemDaDescricao("SABONETE LIQUIDO QTD", "UN"), "SABONETE LIQUIDO QTD");
    EXPECT_EQ(RemoverEmbalagemDaDescricao("SABONETE LIQUIDO CX/0012", "UN"), "SABONETE LIQUIDO");
    DefinirListasUnidades({}, {});
    EXPECT_EQ(RemoverEmbalagemDaDescricao("SABONETE LIQUIDO QTD", "UN"), "SABONETE LIQUIDO");
}

TEST(FatorEmbalagem, EntradaHostilVoltaComoVeio)
{
    // Long repetitions like these can make a backtracking pattern take extremely long or hit its
    // limit. The last text holds pattern and replacement syntax that must be treated as plain
    // characters.
    const QString casos[] = {
        QString(300, QLatin1Char('(')),
        QStringLiteral("1X").repeated(2000) + QStringLiteral("1"),
        QStringLiteral("CX/").repeated(1500),
        QStringLiteral("CAFE") + QString(5000, QLatin1Char(' ')) + QStringLiteral("1 UN"),
        QStringLiteral("1.1X").repeated(1500) + QStringLiteral("1G"),
        QStringLiteral("\\1 $1 (?:X) [A-Z]+ CAFE"),
    };
    for (const QString& c : casos) {
        const QString limpa = RemoverEmbalagemDaDescricao(c, QStringLiteral("KG"));
        EXPECT_LE(limpa.size(), c.trimmed().size()) << c.left(20).toStdString();
        // This call and the next have no expected value; they only have to return.
        FatorPelaDescricao(c);
        DeduzirFatorEmbalagem(QStringLiteral("CX"), QStringLiteral("UN"), c, 1, 1);
    }
    EXPECT_EQ(RemoverEmbalagemDaDescricao(casos[0], "UN"), casos[0]);
    EXPECT_EQ(RemoverEmbalagemDaDescricao(casos[5], "UN"), casos[5]);
}

TEST(LinhaEntrada, Predicados)
{
    const auto M = [](const char* t) { return *Currency::parse(QString::fromLatin1(t)); };
    // The price counts as too high for one unit from three times the invoice's median: 3 x 4.00 =
    // 12.00 qualifies, 11.99 does not. A median of zero gives nothing to compare with, so the
    // answer is false.
    const struct
    {
        const char *unEntrada, *unVenda;
        double qtdEntrada, qtdVenda;
        const char *valor, *mediana;
        bool cara, embalagem, solto;
    } casos[] = {
        {"CX", "UN", 1, 1, "12.00", "4.00", true, true, true},
        {"CX", "UN", 1, 1, "11.99", "4.00", false, true, true},
        {"CX", "UN", 12, 1, "11.99", "4.00", false, false, true}, // the unit count is known
        {"CX", "UN", 12, 1, "12.00", "4.00", true, true, true},   // but a price only a package has
        {"CX", "CX", 1, 12, "12.00", "4.00", true, false, false},
        {"UN", "UN", 1, 1, "12.00", "4.00", true, false, true},
        {"CX", "UN", 1, 1, "12.00", "0", false, true, true},
    };
    for (const auto& c : casos) {
        TLinhaEntrada l;
        l.UnidadeEntrada = c.unEntrada;
        l.UnidadeVenda = c.unVenda;
        l.QtdEntrada = c.qtdEntrada;
        l.QtdVenda = c.qtdVenda;
        l.ValorUnitario = M(c.valor);
        l.MedianaDaNota = M(c.mediana);
        EXPECT_EQ(l.CaraDemaisParaSerUnidade(), c.cara) << c.valor << " " << c.mediana;
        EXPECT_EQ(l.EntraComoEmbalagem(), c.embalagem) << c.unEntrada << " " << c.qtdEntrada << " " << c.valor;
        EXPECT_EQ(l.VendeSoltoNaoAEmbalagem(), c.solto) << c.unVenda;
    }

    // The local words must begin the supplier's words in the same order, ignoring case: "min" fits
    // MINERAL. An empty name on either side never matches.
    const struct
    {
        const char *local, *fornecedor;
        bool cru;
    } nomes[] = {
        {"AGUA MINERAL 500ML FD 12X1", "AGUA MINERAL 500ML FD 12X1", true},
        {"agua min 500ml", "AGUA MINERAL 500ML FD 12X1", true}, // shortened words still the supplier's
        {"AGUA 500ML MINERAL", "AGUA MINERAL 500ML FD 12X1", false}, // out of order
        {"AGUA CRYSTAL", "AGUA MINERAL 500ML FD 12X1", false},
        {"", "AGUA", false},
        {"AGUA", "", false},
    };
    for (const auto& n : nomes) {
        TLinhaEntrada l;
        l.DescricaoLocal = n.local;
        l.DescricaoFornecedor = n.fornecedor;
        EXPECT_EQ(l.TemNomeCruDoFornecedor(), n.cru) << n.local;
    }
}

class VocabularioBanco : public testsupport::BancoTeste
{
};

TEST_F(VocabularioBanco, VocabularioDaLojaSubstituiOPadrao)
{
    VocabularioPadraoAoSair restaura;
    TTabelasCompras tabelas(*dados);
    tabelas.CarregarVocabularioEmbalagem();
    EXPECT_EQ(RemoverEmbalagemDaDescricao("SABONETE LIQUIDO QTD", "UN"), "SABONETE LIQUIDO");

    dados->Executa("UPDATE EMBALAGEM_TERMO SET ATIVO = 'N' WHERE TERMO = 'QTD'");
    dados->Executa("INSERT INTO EMBALAGEM_TERMO (TERMO, TIPO, ATIVO) VALUES ('BALDE', 'P', 'S')");
    // BALDE goes in as a product word and MALOTE as a package word, so cleaning "BALDE MALOTE 4"
    // below keeps the first and drops the second with its number.
    dados->Executa("INSERT INTO EMBALAGEM_TERMO (TERMO, TIPO, ATIVO) VALUES ('MALOTE', 'T', 'S')");
    dados->Commit();
    // The words are held in memory, so table changes have no effect until they are loaded again.
    tabelas.CarregarVocabularioEmbalagem();
    EXPECT_EQ(RemoverEmbalagemDaDescricao("SABONETE LIQUIDO QTD", "UN"), "SABONETE LIQUIDO QTD");
    EXPECT_EQ(RemoverEmbalagemDaDescricao("TINTA ACRILICA BALDE MALOTE 4", "UN"), "TINTA ACRILICA BALDE");
    EXPECT_TRUE(EhTermoProduto("BALDE"));

    // A database without the table keeps the built-in vocabulary.
    dados->Executa("DROP TABLE EMBALAGEM_TERMO");
    dados->Commit();
    // QTD was switched off by the previous load. Finding it active again shows that a failed load
    // returns to the built-in words instead of keeping the last ones.
    tabelas.CarregarVocabularioEmbalagem();
    EXPECT_TRUE(EhTermoEmbalagem("QTD"));
    EXPECT_TRUE(EhTermoProduto("PET"));
}

} // namespace
