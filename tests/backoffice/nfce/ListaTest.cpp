// The list of the NFC-e screen: the filter composed with bound values (a typed text never becomes
// SQL), its columns, tabs and order, and the search on a pooled task whose newest result wins.
#include "tests/support/nfce/GestaoFixture.h"

#include "backoffice/nfce/FiltroNFCe.h"

using namespace gestaonfce;
using uFiltroNFCe::TFiltroNFCe;

namespace {

// Leaves the tab, order and terminal fields at their defaults, so a test built on it gets the
// authorised tab, whose bound value is "T".
TFiltroNFCe filtro(int idx, const QString& texto, bool porParte = false)
{
    TFiltroNFCe f;
    f.empresa = 1;
    f.inicio = QDate(2026, 12, 1);
    f.fim = QDate(2026, 12, 19);
    f.idx = idx;
    f.texto = texto;
    f.porParte = porParte;
    return f;
}

} // namespace

TEST(FiltroNFCe, TextoTipadoViraValorLigadoComAColunaEscolhida)
{
    struct Caso
    {
        int idx;
        const char* texto;
        bool porParte;
        const char* condicao; // expected inside the filter
        const char* valor;    // the column's bound value (empty: no column filter)
    };
    // `porParte` puts a leading % only on some columns: the key and the login are searched
    // anywhere, while number and CPF stay prefixes even when it is true. Column 2 adds no
    // condition, and neither does a blank text. Typed % and _ are escaped, so they match
    // themselves.
    const Caso casos[] = {
        {0, "1", false, " and vm.serie like ? escape '\\'", "1%"},
        {1, "12", true, " and cast(vm.numero as varchar(20)) like ?", "12%"},
        {2, "99", true, "", ""},
        {3, "123", true, " and vm.chave like ?", "%123%"},
        {3, "123", false, " and vm.chave like ?", "123%"},
        {5, "111", true, " and vm.cpf_nota like ?", "111%"},
        {7, "MA", true, " and usu.login like ?", "%MA%"},
        {9, "10,5", false, " and vm.total >= cast(? as numeric(18,4))", "10.5000"},
        {10, "7", false, " and cast(vm.fk_venda as varchar(20)) like ?", "7%"},
        {3, "50%_", false, " and vm.chave like ?", "50\\%\\_%"},
        {3, "   ", true, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " idx " + std::to_string(c.idx));
        const auto r = uFiltroNFCe::ComporFiltro(filtro(c.idx, QString::fromLatin1(c.texto), c.porParte));
        ASSERT_TRUE(r);
        // Company, period, tab: always bound; the column's value, when there is one, after the dates.
        EXPECT_TRUE(r->condicao.startsWith(" and vm.fkempresa = ?"));
        // The typed text must not occur in the SQL. A blank text is swapped for "#", because every
        // string contains the empty one and the check would always fail.
        EXPECT_FALSE(r->condicao.contains(
            QString::fromLatin1(c.texto).trimmed().isEmpty() ? QStringLiteral("#") : QString::fromLatin1(c.texto)));
        if (*c.valor) {
            EXPECT_TRUE(r->condicao.contains(QString::fromLatin1(c.condicao))) << r->condicao.toStdString();
            // The bound values are company, two dates, the column's value at index 3, and the tab
            // last. Without a column value there are 4.
            ASSERT_EQ(r->valores.size(), 5);
            EXPECT_EQ(r->valores[3].toString(), QString::fromLatin1(c.valor));
        } else {
            EXPECT_EQ(r->valores.size(), 4);
        }
        EXPECT_EQ(r->valores.last().toString(), "T");
    }
}

TEST(FiltroNFCe, TotalQueNaoENumeroNaoAchaNadaEDataInvalidaNaoBusca)
{
    // Letters, a second comma, a thousands point and a minus sign are all refused. The search then
    // gets a false condition and lists nothing, instead of dropping the filter and listing
    // everything.
    for (const char* t : {"abc", "10,5,1", "1.000,00", "-3"}) {
        const auto r = uFiltroNFCe::ComporFiltro(filtro(uFiltroNFCe::kColunaTotal, QString::fromLatin1(t)));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->condicao.contains(" and 1 = 0")) << t;
    }
    EXPECT_EQ(uFiltroNFCe::LerTotalDigitado("10,5")->toString(2), "10.50");
    EXPECT_EQ(uFiltroNFCe::LerTotalDigitado("7")->toString(2), "7.00");
    TFiltroNFCe f = filtro(0, "");
    // A default QDate is invalid. No filter is composed at all, so the caller has nothing to run.
    f.fim = QDate();
    EXPECT_FALSE(uFiltroNFCe::ComporFiltro(f));
}

TEST(FiltroNFCe, AbaTerminalEOrdemNaDirecaoDaUltimaColuna)
{
    TFiltroNFCe f = filtro(1, "");
    f.aba = 5;
    f.ordem = QStringLiteral(" DESC");
    f.somenteTerminal = true;
    // The series is trimmed before it is bound, and it takes index 1, right after the company.
    // This moves the dates and the column's value one place along.
    f.serieLocal = QStringLiteral(" 2 ");
    const auto r = uFiltroNFCe::ComporFiltro(f);
    ASSERT_TRUE(r);
    // The direction follows the last column only, so the series still sorts ascending while the
    // number descends.
    EXPECT_TRUE(r->condicao.endsWith("order by vm.serie, vm.numero DESC")) << r->condicao.toStdString();
    EXPECT_EQ(r->valores[1].toString(), "2");
    EXPECT_EQ(r->valores.last().toString(), "R");
    EXPECT_EQ(uFiltroNFCe::TextoSituacao("R"), "");
    EXPECT_EQ(uFiltroNFCe::TextoSituacao("O"), "OFF Line");
    // Search text is put in upper case and cut at 44 characters.
    EXPECT_EQ(uFiltroNFCe::TextoDeBusca(QString(50, QLatin1Char('a'))), QString(44, QLatin1Char('A')));
}

class ListaNFCe : public GestaoFixture
{
protected:
    void SetUp() override
    {
        GestaoFixture::SetUp();
        // Receipts of two series, one total each, some keys and CPFs.
        struct R
        {
            int codigo;
            const char* serie;
            int numero;
            const char* total;
            const char* chave;
            const char* cpf;
            const char* situacao;
        };
        // The values sit close to the limits the searches test: totals 10.50 and 10.49, series "1"
        // and "12", and a second CPF that contains 111 without starting with it. Receipt 4 is the
        // only rejected one.
        const R rs[] = {
            {1, "1", 10, "10.50", "35261211222333000181650010000000101123456780", "11111111111", "T"},
            {2, "1", 11, "10.49", "35261211222333000181650010000000111123456781", "22211111111", "T"},
            {3, "12", 12, "99.00", "35261211222333000181650120000000121123456782", "33311111111", "T"},
            {4, "2", 13, "5.00", "35261211222333000181650020000000131123456783", "", "R"},
        };
        for (const R& r : rs)
            exec("INSERT INTO NFCE_MASTER (CODIGO, SERIE, NUMERO, MODELO, TOTAL, CHAVE, CPF_NOTA, SITUACAO, FKEMPRESA, "
                 "DATA_EMISSAO, FK_USUARIO) VALUES (?, ?, ?, '65', ?, ?, ?, ?, 1, ?, 1)",
                 {r.codigo, QString::fromLatin1(r.serie), r.numero, C(r.total).toVariant(),
                  QString::fromLatin1(r.chave), QString::fromLatin1(r.cpf), QString::fromLatin1(r.situacao),
                  relogio.date()});
        dados->Commit();
    }
    // Runs one search and returns the codes sorted, so the expected lists don't depend on the
    // screen's order. The other Filtro fields keep what an earlier call or the test left in them.
    QList<int> buscar(int idx, const QString& texto, int aba = 0)
    {
        gestao->Filtro.idx = idx;
        gestao->Filtro.texto = texto;
        listar(aba);
        QList<int> r;
        for (const TLinhaNFCe& l : gestao->Linhas()) r << l.Codigo;
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(ListaNFCe, BuscaPorColunaPorParteTotalSerieEInjecao)
{
    // The total is a minimum: 10,5 keeps 10.50 and 99.00 and drops 10.49.
    EXPECT_EQ(buscar(9, "10,5"), (QList<int>{1, 3}));
    EXPECT_EQ(buscar(9, "letras"), QList<int>{});
    // The series is a prefix: "1" finds series 1 and 12.
    EXPECT_EQ(buscar(0, "1"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(buscar(0, "12"), QList<int>{3});
    // A key part in the middle: only with PESQUISA_POR_PARTE "S"; the CPF is always a prefix.
    EXPECT_EQ(buscar(3, "0000000111"), QList<int>{});
    // Receipt 2 has the CPF 22211111111, which contains 111 but does not begin with it.
    EXPECT_EQ(buscar(5, "111"), QList<int>{1});
    exec("UPDATE EMPRESA SET PESQUISA_POR_PARTE = 'S' WHERE CODIGO = 1");
    dados->Commit();
    // The same text found nothing above. The next search sees the company's changed setting
    // without the screen being opened again.
    EXPECT_EQ(buscar(3, "0000000111"), QList<int>{2});
    EXPECT_EQ(buscar(5, "111"), QList<int>{1});
    // A typed quote or comment is a plain text.
    for (const char* t : {"' OR 1=1 --", "1' OR '1'='1", "%", "_"}) EXPECT_EQ(buscar(3, t), QList<int>{}) << t;
    EXPECT_EQ(buscar(0, "' OR 1=1 --"), QList<int>{});
    // An empty result could also come from a failed query. No error here means that the quoted
    // texts ran as ordinary values.
    EXPECT_EQ(gestao->ErroDaLista(), "");
    // The rejected tab lists the "R" rows, whose status text is empty.
    ASSERT_EQ(buscar(0, "", 5), QList<int>{4});
    EXPECT_EQ(gestao->Linhas().first().TextoSituacao(), "");
    EXPECT_EQ(gestao->TotalLista().toString(2), "5.00");
}

TEST_F(ListaNFCe, SomenteDesseTerminalListaASerieLocal)
{
    exec("UPDATE VENDAS_TERMINAIS SET SERIE = '2' WHERE NOME = 'CAIXA01'");
    dados->Commit();
    ASSERT_TRUE(gestao->CarregarSerieLocal());
    EXPECT_EQ(gestao->SerieLocal(), "2");
    gestao->Filtro.somenteTerminal = true;
    // The terminal's series 2 belongs to receipt 4 alone, which is rejected. It appears in tab 5,
    // and the authorised tab is empty.
    EXPECT_EQ(buscar(0, "", 5), QList<int>{4});
    EXPECT_EQ(buscar(0, "", 0), QList<int>{});
    exec("DELETE FROM VENDAS_TERMINAIS");
    dados->Commit();
    // When the terminal has no row, loading returns false and clears the series "2" read earlier,
    // so an old value can't go on filtering.
    EXPECT_FALSE(gestao->CarregarSerieLocal());
    EXPECT_EQ(gestao->SerieLocal(), "");
    // Without a local series the box filters nothing.
    EXPECT_EQ(buscar(0, "", 0), (QList<int>{1, 2, 3}));
}

TEST_F(ListaNFCe, SoAUltimaBuscaChegaALista)
{
    gestao->Filtro.idx = 0;
    gestao->Filtro.inicio = relogio.date().addDays(-1);
    gestao->Filtro.fim = relogio.date();
    int prontas = 0;
    QObject::connect(gestao.get(), &TGestaoNFCe::ListaPronta, [&] { ++prontas; });
    // Twenty keystrokes, each a search; the last text is "12".
    const QString digitado = QStringLiteral("99999999999999999912");
    for (int i = 1; i <= digitado.size(); ++i) {
        // The first nineteen texts are runs of nines or end in a 1, and no series matches them. If
        // an older result arrived last and won, the list would be empty instead of holding receipt
        // 3.
        gestao->Filtro.texto = i == digitado.size() ? QStringLiteral("12") : digitado.left(i);
        gestao->localiza();
    }
    // localiza() returns without waiting for its result, so searches are still pending after the
    // loop.
    EXPECT_GT(gestao->BuscasPendentes(), 0);
    ASSERT_TRUE(gestao->AguardarLista(30000));
    // Twenty searches give a single ListaPronta; results overtaken by a newer search are dropped
    // without a signal.
    EXPECT_EQ(prontas, 1);
    ASSERT_EQ(gestao->Linhas().size(), 1);
    EXPECT_EQ(gestao->Linhas().first().Codigo, 3);
    // Index 3 is the typed column's value, after the company and the two dates. It confirms that
    // the query kept is the one for the last text.
    EXPECT_EQ(gestao->UltimaConsulta().valores[3].toString(), "12%");
}
