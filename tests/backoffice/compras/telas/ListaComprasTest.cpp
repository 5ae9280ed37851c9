/*
 * Checks the purchase list below the screen, from the composed SQL to the loaded rows. Compor is
 * tested as plain text and bound values, with no database, one named case per filter rule. Two
 * small tables cover the order after a title click and the wording of the manifest reminder. The
 * last fixture inserts purchases and manifest notes, then follows a filter change through Filtrar
 * to the rows, footer and titles, and counts the notes against a fixed day.
 */
#include "backoffice/compras/ListaCompras.h"
#include "tests/support/compras/CompraTeste.h"

#include <gtest/gtest.h>

using namespace uFiltroCompras;

namespace {

// One filter and what its statement must show. An empty trecho or ausente skips that check, since
// every string contains the empty one.
struct CasoFiltro
{
    const char* nome;
    // The sorted column, the searched column and the status tab are separate: the case abaFechada
    // sorts by number while the search is on the supplier. Tab 0 does not filter by status, and 2
    // means 'F'.
    int idx, busca, aba;
    const char* texto;
    const char* ordem;
    const char* trecho;    // expected in the statement ("" for none)
    const char* ausente;   // never in the statement
    QVariant ultimoValor;  // the last bound value before the order
};

class FiltroCompras : public ::testing::TestWithParam<CasoFiltro>
{
};

// Values are compared by position: the company is bound first, and the last value tells whether a
// text or status condition was added. When none was, the last value is the end of the period.
TEST_P(FiltroCompras, CondicaoEValoresLigados)
{
    const CasoFiltro& c = GetParam();
    TFiltroCompras f;
    f.empresa = 3;
    f.inicio = QDate(2026, 12, 1);
    f.fim = QDate(2026, 12, 28);
    f.idx = c.idx;
    f.busca = c.busca;
    f.aba = c.aba;
    f.texto = QString::fromUtf8(c.texto);
    f.ordem = QString::fromLatin1(c.ordem);
    const TConsultaSql q = Compor(f);
    if (*c.trecho) EXPECT_TRUE(q.sql.contains(QString::fromLatin1(c.trecho))) << q.sql.toStdString();
    if (*c.ausente) EXPECT_FALSE(q.sql.contains(QString::fromLatin1(c.ausente))) << q.sql.toStdString();
    // Typed text may reach the database just as a bound value, whether it is accepted by the
    // column or dropped.
    if (!f.texto.isEmpty()) EXPECT_FALSE(q.sql.contains(f.texto)) << "typed text went into the statement";
    EXPECT_EQ(q.valores.value(0), QVariant(3));
    EXPECT_EQ(q.valores.last(), c.ultimoValor);
}

// Text that does not suit the column drops the condition instead of failing: "12A" for a number,
// "X4" for a note, "1,5" for a total. A note number stays text, so "004" keeps its zeros. Anything
// but the two known orders falls back to ASC, and an unknown column, 42, sorts by C.ID.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroCompras,
    ::testing::Values(
        CasoFiltro{"numero", kNumero, kNumero, 0, "12", " ASC", "C.ID = ?", "", QVariant(12)},
        CasoFiltro{"numeroComLetras", kNumero, kNumero, 0, "12A", " ASC", "", "C.ID = ?", QVariant(QDate(2026, 12, 28))},
        CasoFiltro{"nota", kNota, kNota, 0, "004", " ASC", "C.NR_NOTA STARTING WITH ?", "", QVariant(QStringLiteral("004"))},
        CasoFiltro{"notaComLetras", kNota, kNota, 0, "X4", " ASC", "", "NR_NOTA STARTING", QVariant(QDate(2026, 12, 28))},
        CasoFiltro{"fornecedorInjecao", kFornecedor, kFornecedor, 0, "' OR 1=1 --", " ASC", "P.RAZAO STARTING WITH ?", "",
                   QVariant(QStringLiteral("' OR 1=1 --"))},
        CasoFiltro{"chave", kChave, kChave, 0, "3526", " ASC", "C.CHAVE STARTING WITH ?", "", QVariant(QStringLiteral("3526"))},
        CasoFiltro{"totalMinimo", kTotal, kTotal, 0, "150", " ASC", "C.TOTAL >= ?", "", QVariant(qlonglong(150))},
        CasoFiltro{"totalNaoNumerico", kTotal, kTotal, 0, "1,5", " ASC", "", "C.TOTAL >=", QVariant(QDate(2026, 12, 28))},
        CasoFiltro{"periodoDeEntrada", kEntrada, kEntrada, 0, "", " ASC", "C.DTENTRADA BETWEEN ? AND ?", "C.DTEMISSAO BETWEEN",
                   QVariant(QDate(2026, 12, 28))},
        CasoFiltro{"datasNaoBuscamTexto", kEmissao, kEmissao, 0, "99", " ASC", "C.DTEMISSAO BETWEEN", "C.ID = ?",
                   QVariant(QDate(2026, 12, 28))},
        CasoFiltro{"abaFechada", kNumero, kFornecedor, 2, "", " ASC", "C.STATUS = ?", "", QVariant(QStringLiteral("F"))},
        CasoFiltro{"ordemDesc", kFornecedor, kFornecedor, 0, "", " DESC", "ORDER BY P.RAZAO DESC", "", QVariant(QDate(2026, 12, 28))},
        CasoFiltro{"ordemEstranha", kTotal, kTotal, 0, "", " DESC; DELETE FROM COMPRA", "ORDER BY C.TOTAL ASC", "DELETE",
                   QVariant(QDate(2026, 12, 28))},
        CasoFiltro{"colunaForaDaLista", 42, 42, 0, "", " ASC", "ORDER BY C.ID ASC", "", QVariant(QDate(2026, 12, 28))}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(OrdemCompras, PrimeiroCliqueAscSegundoDescOutraColunaAsc)
{
    // The same column toggles its order, 4 ASC to 4 DESC and back; another column starts at ASC
    // even when the previous one was DESC.
    struct
    {
        int idx;
        const char* ordem;
        int coluna;
        const char* esperado;
    } casos[] = {{0, " ASC", 4, " ASC"}, {4, " ASC", 4, " DESC"}, {4, " DESC", 4, " ASC"}, {4, " DESC", 3, " ASC"}};
    for (const auto& c : casos)
        EXPECT_EQ(OrdemAposClique(c.idx, QString::fromLatin1(c.ordem), c.coluna), QString::fromLatin1(c.esperado))
            << c.idx << c.ordem << c.coluna;
}

TEST(PendenciasManifesto, Texto)
{
    // The counts stand for pending, ending soon and past the deadline. A zero count drops its
    // part, zero pending gives an empty text, and 1 takes the singular form.
    struct
    {
        TPendenciasManifesto p;
        const char* texto;
    } casos[] = {
        {{0, 0, 0}, ""},
        {{1, 0, 0}, "1 nota aguardando manifestação   (clique para abrir)"},
        {{3, 1, 0}, "3 notas aguardando manifestação  ·  1 vence em até 30 dias   (clique para abrir)"},
        {{5, 2, 1}, "5 notas aguardando manifestação  ·  2 vencem em até 30 dias  ·  1 fora do prazo   (clique para abrir)"},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoPendencias(c.p), QString::fromUtf8(c.texto));
}

class ListaCompras : public comprateste::CompraTeste
{
protected:
    // A supplier of 0 or less is stored as NULL. The entry date is the same for every row, so the
    // period tests depend on the issue date alone.
    void compra(int id, const char* status, const char* emissao, const char* total, int fornecedor = 50, int empresa = 1)
    {
        exec("INSERT INTO COMPRA (ID, EMPRESA, STATUS, DTEMISSAO, DTENTRADA, FORNECEDOR, NR_NOTA, TOTAL, GERA_CP) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'S')",
             {id, empresa, QString::fromLatin1(status), QDate::fromString(QString::fromLatin1(emissao), Qt::ISODate),
              QDate(2026, 12, 20), fornecedor > 0 ? QVariant(fornecedor) : QVariant(), QString::number(1000 + id),
              QString::fromLatin1(total)});
    }
    // Ids in display order, so one comparison checks both the filter and the sorting.
    QList<int> ids(TModeloListaCompras& m)
    {
        QList<int> r;
        for (const auto& l : m.Linhas()) r << l.Id;
        return r;
    }
};

TEST_F(ListaCompras, EmpresaPeriodoAbasTotalECores)
{
    exec("INSERT INTO PESSOA (CODIGO, RAZAO, FORN, EMPRESA) VALUES (51, 'ATACADO SUL', 'S', 1)");
    compra(1, "F", "2026-12-02", "1000.50");
    compra(2, "A", "2026-12-10", "234.06", 51);
    compra(3, "C", "2026-12-15", "10");
    compra(4, "F", "2026-11-30", "99");    // before the period
    compra(5, "F", "2026-12-05", "77", 50, 2); // another company
    compra(6, "A", "2026-12-11", "5", 0);  // no supplier still listed
    dados->Commit();

    TModeloListaCompras m(*dados);
    m.Filtro().inicio = QDate(2026, 12, 1);
    m.Filtro().fim = QDate(2026, 12, 31);
    m.Filtrar();
    EXPECT_EQ(ids(m), QList<int>({1, 2, 3, 6}));
    // 1000.50 + 234.06 + 10 + 5 = 1249.56: the cancelled purchase 3 is part of the total on the
    // tab that shows all.
    EXPECT_EQ(m.Rodape(), "TOTAL DE COMPRAS | 1.249,56");
    EXPECT_EQ(m.Texto(0, kEmissao), "02/12/2026");
    EXPECT_EQ(m.Texto(0, kTotal), "1.000,50");
    EXPECT_EQ(m.Texto(1, kFornecedor), "ATACADO SUL");
    EXPECT_EQ(m.Texto(3, kFornecedor), "");
    EXPECT_EQ(TModeloListaCompras::CorLinha(0, false), 0xF1ECE7u);
    EXPECT_EQ(TModeloListaCompras::CorLinha(1, false), 0xFAF8F5u);
    EXPECT_EQ(TModeloListaCompras::CorLinha(1, true), 0xC0C0C0u);

    // Tab 3 keeps the cancelled purchases. Changing the filter has no effect on the rows until
    // Filtrar runs.
    m.Filtro().aba = 3;
    m.Filtrar();
    EXPECT_EQ(ids(m), QList<int>({3}));

    // Before any click the box searches the supplier, as its label says.
    m.Filtro().aba = 0;
    m.Filtro().texto = "ATAC";
    m.Filtrar();
    EXPECT_EQ(ids(m), QList<int>({2}));
    // Bound as a value, this is just a name that no supplier starts with, so the list comes back
    // empty instead of complete.
    m.Filtro().texto = "' OR 1=1 --";
    m.Filtrar();
    EXPECT_TRUE(m.Linhas().isEmpty());

    // A title click also clears the search text; otherwise the leftover name would go on limiting
    // the list. Ascending totals are 5, 10, 234.06 and 1000.50, hence 6, 3, 2, 1.
    m.ClicarTitulo(kTotal);
    EXPECT_TRUE(m.Filtro().texto.isEmpty());
    m.Filtrar();
    EXPECT_EQ(ids(m), QList<int>({6, 3, 2, 1}));
    EXPECT_EQ(m.Titulos().value(kTotal), ">> Total");
    EXPECT_EQ(m.Titulos().value(kNota), "NºNota");
    EXPECT_EQ(m.TextoBusca(), "F8 · Localizar por Total");
    m.ClicarTitulo(kTotal);
    m.Filtrar();
    EXPECT_EQ(ids(m), QList<int>({1, 2, 3, 6}));
    // Positions count from 0 in the current order, so purchase 3 is at 2 after the descending
    // sort.
    EXPECT_EQ(m.Posicao(3), 2);
}

TEST_F(ListaCompras, PendenciasDoManifestoComRelogioFixo)
{
    // The day is passed to LerPendenciasManifesto as an argument, so the counts do not depend on
    // the clock. Days left are 180 minus the age of the note.
    const QDate hoje(2026, 12, 28);
    int codigo = 0;
    auto nota = [&](const QVariant& emissao, const QVariant& situacao, int empresa = 1) {
        exec("INSERT INTO NFE_MANIFESTO (CODIGO, FK_EMPRESA, DT_EMISSAO, SITUACAO) VALUES (?, ?, ?, ?)",
             {++codigo, empresa, emissao, situacao});
    };
    nota(hoje.addDays(-170), "P");        // 10 days left
    nota(hoje.addDays(-170), QVariant()); // 10 days left
    nota(hoje.addDays(-185), "A");        // 5 days past
    nota(hoje.addDays(-10), "P");
    nota(QVariant(), "P");
    nota(hoje.addDays(-150), "A");        // 30 days left: still counted as ending
    nota(hoje.addDays(-170), "M");        // confirmed: not pending
    nota(hoje.addDays(-170), "P", 2);     // another company
    dados->Commit();
    const TPendenciasManifesto p = LerPendenciasManifesto(*dados, 1, hoje);
    // Pending are 'P', 'A' and no situation at all. The note without an issue date counts here but
    // in neither deadline group, because its days left cannot be worked out.
    EXPECT_EQ(p.Pendentes, 6);
    // Two notes with 10 days left and the one with exactly 30; the note 5 days past is counted in
    // Vencidas instead.
    EXPECT_EQ(p.Vencendo, 3);
    EXPECT_EQ(p.Vencidas, 1);
}

} // namespace
