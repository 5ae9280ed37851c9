#include "common/dados/PesquisaLista.h"

#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace {

class PesquisaLista : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        const struct
        {
            // The rows are chosen to sit next to each other's limits: codes that are prefixes of
            // one another, prices one cent apart, and a barcode that holds 789 only after its
            // first digit.
            int codigo;
            const char *descricao, *barra, *preco, *data;
        } produtos[] = {
            {12, "CAFE TORRADO", "7891000100103", "10.50", "2026-03-01"},
            {120, "PO DE CAFE", "7892000200204", "10.49", "2026-03-02"},
            {1200, "O'BRIEN CHA", "1789000300305", "25.00", "2026-03-02"},
            {7, "ACUCAR 100% CANA", "SEM GTIN", "4.99", "2026-02-28"},
        };
        for (const auto& p : produtos)
            dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, DT_CADASTRO) "
                           "VALUES (?, ?, ?, ?, ?)",
                           {p.codigo, p.descricao, p.barra, p.preco, p.data});
        dados->Commit();
    }

    static TPesquisaLista Lista()
    {
        // Tests use these positions, 0 to 7, as column numbers; titles cannot identify a column
        // because "Código" and "Descrição" each appear twice. Inserting an entry in the middle
        // shifts the cases below.
        return TPesquisaLista({
            {"Código", "CODIGO", TTipoPesquisa::Codigo, {}},
            {"Cód. Barras", "CODBARRA", TTipoPesquisa::Inicio, {}},
            {"Descrição", "DESCRICAO", TTipoPesquisa::Parte, {}},
            {"Preço", "PR_VENDA", TTipoPesquisa::Valor, {}},
            {"Data Cad.", "DT_CADASTRO", TTipoPesquisa::Data, {}},
            {"Cadastro", "DT_CADASTRO", TTipoPesquisa::Periodo, {}},
            {"Código", "CODIGO", TTipoPesquisa::CodigoTexto, {}},
            {"Descrição", "DESCRICAO", TTipoPesquisa::Contem, {"DESCRICAO", "CODIGO"}},
        });
    }

    QString Codigos(const TPesquisaLista& l, const QList<TCondicaoPesquisa>& c)
    {
        // The false tells Montar that the base SQL has no WHERE yet; the last test passes true for
        // a base that already has one and gets AND instead.
        const TConsultaPesquisa q = TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO FROM PRODUTO /*where*/"), c,
                                                           false, QStringLiteral("ORDER BY CODIGO"));
        QSqlQuery r = dados->Executa(q.sql, q.parametros);
        QStringList s;
        while (r.next()) s << r.value(0).toString();
        Q_UNUSED(l);
        return s.join(QLatin1Char(','));
    }
};

// Each kind of column with the text typed: the products found (by code).
TEST_F(PesquisaLista, CadaTipoDeColunaComOTextoDigitado)
{
    struct Caso
    {
        // Column index in Lista, the "search by part" switch, the typed text, and the expected
        // codes in ascending order. Prices match from the typed value upwards: "10,5" finds 10.50
        // and 25.00 but not 10.49. Column 7 finds "CHA" inside "O'BRIEN CHA" even with the switch
        // off.
        int coluna;
        bool porParte;
        const char* texto;
        const char* achados;
    } casos[] = {
        {0, false, "12", "12"},
        {0, false, " 120 ", "120"},
        {1, true, "789", "12,120"}, // a barcode always from the start
        {2, false, "CAFE", "12"},
        {2, true, "CAFE", "12,120"},
        {2, true, "O'B", "1200"},
        {2, true, "O'B%", ""},         // the typed "%" is a literal
        {2, true, "100%", "7"},        // ... and matches itself
        {2, false, "' OR 1=1 --", ""}, // quotes are data
        {3, false, "10,5", "12,1200"},
        {3, false, "10.49", "12,120,1200"},
        {4, false, "02/03/2026", "120,1200"},
        {6, false, "12", "12,120,1200"}, // the code read as text
        {7, false, "CHA", "1200"},
    };
    for (const Caso& c : casos) {
        TPesquisaLista l = Lista();
        l.DefinirPorParte(c.porParte);
        const auto cond = l.Condicao(c.coluna, QString::fromUtf8(c.texto));
        // An empty optional would mean no condition at all, so it is ruled out before the
        // dereference.
        ASSERT_TRUE(cond.has_value()) << c.texto;
        EXPECT_EQ(Codigos(l, {*cond}), QString::fromLatin1(c.achados)) << c.coluna << " " << c.texto;
    }
}

TEST_F(PesquisaLista, PeriodoInclusivoETextoQueNaoConverte)
{
    TPesquisaLista l = Lista();
    // The bounds are given in reverse and still work, and both end days count: product 7 is from
    // 28 February, 120 and 1200 from 2 March.
    EXPECT_EQ(Codigos(l, {l.Periodo(5, QDate(2026, 3, 2), QDate(2026, 2, 28))}), "7,12,120,1200");
    EXPECT_FALSE(l.Condicao(2, QStringLiteral("   ")).has_value());
    // Rejected in turn: a letter in a code, a code above the 32-bit range, two decimal separators,
    // a thousands separator, and a day that does not exist.
    for (const auto& [coluna, texto] : std::vector<std::pair<int, const char*>>{
             {0, "12A"}, {0, "99999999999"}, {3, "10,5,1"}, {3, "1.234,5"}, {4, "31/02/2026"}})
        EXPECT_THROW(l.Condicao(coluna, QString::fromLatin1(texto)), EConvertError) << texto;
}

TEST_F(PesquisaLista, TitulosOrdemEMoldura)
{
    TPesquisaLista l = Lista();
    // Nothing orders the list yet: the first click ascends, the next ones reverse.
    for (const char* esperado : {" ASC", " DESC", " ASC"}) {
        ASSERT_TRUE(l.Clicar(2));
        EXPECT_EQ(l.Direcao(), QString::fromLatin1(esperado));
    }
    EXPECT_EQ(l.Moldura(), QStringLiteral("F6 | Localizar <<Descrição>>"));
    EXPECT_EQ(l.TituloMostrado(2), QStringLiteral(">>Descrição"));
    EXPECT_EQ(l.TituloMostrado(1), QStringLiteral("Cód. Barras"));
    // This fourth click leaves the direction at DESC, so the ASC after the next click shows that a
    // new column does not inherit it.
    ASSERT_TRUE(l.Clicar(2));
    ASSERT_TRUE(l.Clicar(7)); // another column starts ascending, each expression with the direction
    EXPECT_EQ(l.Ordem(), QStringLiteral("ORDER BY DESCRICAO ASC, CODIGO ASC"));
    // Position 8 is past the last column: the click is refused and column 7 stays selected.
    EXPECT_FALSE(l.Clicar(8));
    EXPECT_EQ(l.Coluna(), 7);

    const TConsultaPesquisa q =
        TPesquisaLista::Montar(QStringLiteral("SELECT * FROM PRODUTO WHERE EMPRESA = ? /*where*/"),
                               {{QStringLiteral("A = ?"), {1}}, {QString(), {}}, {QStringLiteral("B = ?"), {2}}}, true,
                               l.Ordem(), {9}, QStringLiteral("ROWS 5"));
    EXPECT_EQ(q.sql, QStringLiteral("SELECT * FROM PRODUTO WHERE EMPRESA = ?  AND (A = ?) AND (B = ?) ORDER BY "
                                    "DESCRICAO ASC, CODIGO ASC ROWS 5"));
    // The base query's own value 9 comes first because its placeholder stands before the marker;
    // the empty condition adds neither SQL nor a value.
    EXPECT_EQ(q.parametros, (QVariantList{9, 1, 2}));
}

} // namespace
