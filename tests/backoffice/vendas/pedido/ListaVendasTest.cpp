// The sales list without its window: the statement of its filter, the rows it shows, and the
// cancellation of a sale with its money, serials and stock in one transaction.
#include "tests/backoffice/vendas/pedido/PedidoTeste.h"

#include <gtest/gtest.h>

using namespace uFiltroVendas;

namespace {

// Checks the sales list in three layers: the statement composed from a filter, the rows read from
// a database, and the cancellation of a sale. The filter tests need no database and look at the
// SQL text and its bound values. The list tests insert sales directly, change the filter in place
// and reload before reading. The cancellation tests build a finished sale with its stock, serial
// and money rows, take a snapshot of it, and compare that with what is stored after the call.
struct CasoFiltro
{
    // Also used as the suffix of the generated test name, so it has to be unique and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* nome;
    int idx, situacao, documento;
    const char* texto;
    const char* ordem;
    const char* trecho;  // expected in the statement ("" for none)
    const char* ausente; // never in the statement ("" for none)
    // The value bound last, which shows whether the case added a condition. When the typed text is
    // dropped, the end of the period is left in last place.
    QVariant ultimoValor;
};

class FiltroVendas : public ::testing::TestWithParam<CasoFiltro>
{
};

TEST_P(FiltroVendas, CondicaoOrdemEValoresLigados)
{
    const CasoFiltro& c = GetParam();
    TFiltroVendas f;
    // The company and the period are the same in all cases, so any difference in the statement
    // comes from the case itself.
    f.empresa = 4;
    f.inicio = QDate(2026, 12, 7);
    f.fim = QDate(2026, 12, 10);
    f.idx = c.idx;
    f.situacao = c.situacao;
    f.documento = c.documento;
    f.texto = QString::fromUtf8(c.texto);
    f.ordem = QString::fromLatin1(c.ordem);
    const TConsultaSql q = Compor(f);
    if (*c.trecho) EXPECT_TRUE(q.sql.contains(QString::fromLatin1(c.trecho))) << q.sql.toStdString();
    if (*c.ausente) EXPECT_FALSE(q.sql.contains(QString::fromLatin1(c.ausente))) << q.sql.toStdString();
    // Typed text may reach the database only as a bound value. With the quote and OR 1=1 of
    // clienteInjecao, finding it in the SQL would mean that it could change the query.
    if (!f.texto.isEmpty()) EXPECT_FALSE(q.sql.contains(f.texto)) << "typed text went into the statement";
    // Values are bound by position, so one marker too many or too few would shift those after it.
    EXPECT_EQ(q.sql.count(QLatin1Char('?')), q.valores.size());
    EXPECT_EQ(q.valores.value(0), QVariant(4));
    EXPECT_EQ(q.valores.last(), c.ultimoValor);
}

// These two repeat the period set in the test body and have to change along with it.
const QVariant kFim(QDate(2026, 12, 10));
const QVariant kInicio(QDate(2026, 12, 7));

// The cases pin how input is converted or dropped: jo is bound as JO, and 100,5 as 100.5000. A
// number with letters, or an amount with a thousands point such as 1.000,00, adds no condition at
// all. The order is not copied either: an unknown one falls back to ASC, and a column number
// outside the list, like 42, sorts by the sale's code. The search by place is the one case that
// expects no ORDER BY.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroVendas,
    ::testing::Values(
        CasoFiltro{"numero", kNumero, kTodos, kTodosDocumentos, "12", " ASC", "PV.CODIGO = ?", "", QVariant(12)},
        CasoFiltro{"numeroComLetras", kNumero, kTodos, kTodosDocumentos, "12A", " ASC", "", "PV.CODIGO = ?", kFim},
        CasoFiltro{"clienteInjecao", kCliente, kTodos, kTodosDocumentos, "' OR 1=1 --", " ASC",
                   "P.RAZAO STARTING WITH ?", "", QVariant(QStringLiteral("' OR 1=1 --"))},
        CasoFiltro{"vendedor", kVendedor, kTodos, kTodosDocumentos, "jo", " ASC", "VD.NOME STARTING WITH ?", "",
                   QVariant(QStringLiteral("JO"))},
        CasoFiltro{"totalComVirgula", kTotal, kTodos, kTodosDocumentos, "100,5", " DESC", "PV.TOTAL >= ?",
                   "", QVariant(QStringLiteral("100.5000"))},
        CasoFiltro{"totalIlegivel", kTotal, kTodos, kTodosDocumentos, "1.000,00", " ASC", "", "PV.TOTAL >=", kFim},
        CasoFiltro{"local", kLocal, kTodos, kTodosDocumentos, "Mesa: 4", " ASC", "CONTAINING ?", "ORDER BY",
                   QVariant(QStringLiteral("Mesa: 4"))},
        CasoFiltro{"situacaoGravado", kNumero, kGravado, kTodosDocumentos, "", " ASC", "PV.SITUACAO = ?", "",
                   QVariant(QStringLiteral("G"))},
        CasoFiltro{"todasAsSituacoes", kNumero, kTodos, kTodosDocumentos, "", " ASC",
                   "PV.SITUACAO IN ('A', 'F', 'C', 'G', 'X')", "", kFim},
        CasoFiltro{"comNota", kNumero, kTodos, kComNota, "", " ASC", "AND (EXISTS (SELECT 1 FROM NFCE_MASTER", "",
                   kInicio},
        CasoFiltro{"semNota", kNumero, kTodos, kSemNota, "", " ASC", "AND NOT (EXISTS", "", kInicio},
        CasoFiltro{"ordemDesc", kData, kTodos, kTodosDocumentos, "", " DESC", "ORDER BY PV.DATA_EMISSAO DESC", "",
                   kFim},
        CasoFiltro{"ordemEstranha", kTotal, kTodos, kTodosDocumentos, "", " DESC; DELETE FROM VENDAS_MASTER",
                   "ORDER BY PV.TOTAL ASC", "DELETE", kFim},
        CasoFiltro{"colunaForaDaLista", 42, kTodos, kTodosDocumentos, "", " ASC", "ORDER BY PV.CODIGO ASC", "", kFim}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(FiltroVendasEstreito, TelaCaixaEMesaLigados)
{
    TFiltroVendas f;
    f.tela = "PVENDA";
    f.caixa = 3;
    f.mesa = 8;
    const TConsultaSql q = Compor(f);
    EXPECT_TRUE(q.sql.contains("PV.TELA = ?"));
    EXPECT_TRUE(q.sql.contains("PV.FK_CAIXA = ?"));
    EXPECT_TRUE(q.sql.contains("PV.FK_MESA = ?"));
    // The values must follow the order of their markers: screen, cash desk, table. They come after
    // those of the company and the period, so the last three are compared.
    EXPECT_EQ(q.valores.mid(q.valores.size() - 3), (QVariantList{QStringLiteral("PVENDA"), 3, 8}));
}

TEST(FiltroVendasEstreito, SemanaComecaNaSegundaEOrdemDoClique)
{
    EXPECT_EQ(InicioDaSemana(QDate(2026, 12, 10)), QDate(2026, 12, 7)); // Thursday
    EXPECT_EQ(InicioDaSemana(QDate(2026, 12, 7)), QDate(2026, 12, 7));  // Monday
    // Sunday closes the week instead of opening it, so the 13th goes back six days to the 7th.
    EXPECT_EQ(InicioDaSemana(QDate(2026, 12, 13)), QDate(2026, 12, 7)); // Sunday
    // A click on the column already sorted flips the direction, while a click on another column
    // starts again at ASC. The leading space belongs to the value.
    EXPECT_EQ(OrdemAposClique(kNumero, " ASC", kNumero), " DESC");
    EXPECT_EQ(OrdemAposClique(kNumero, " DESC", kNumero), " ASC");
    EXPECT_EQ(OrdemAposClique(kNumero, " ASC", kTotal), " ASC");
}

// --- The list on a database --------------------------------------------------------------------

class ListaVendasBanco : public PedidoTeste
{
protected:
    // Inserts a sale of company 1 for customer 2 at cash desk 3, with the subtotal equal to the
    // total. With comItem false the header stands alone, which is how a sale with no items is
    // made.
    void venda(int codigo, const char* situacao, const QDate& data, const char* total = "10.00",
               const char* tela = "Tarnelo", bool comItem = true)
    {
        exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, "
             "SUBTOTAL, TOTAL, FK_CAIXA, TIPO) VALUES (?, ?, ?, 1, 1, 2, ?, ?, ?, 3, 'V')",
             {codigo, situacao, tela, data, total, total});
        if (comItem) {
            // The line refers to product 90, so it is made sure of before the insert.
            testsupport::GarantirProduto(*dados, 90);
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "TOTAL) VALUES (?, ?, 1, 90, 1, ?, ?, 0, ?)",
                 {codigo * 10, codigo, total, total, total});
        }
        dados->Commit();
    }
    // Reloads before reading, so changes a test made to the filter or the order count, and the row
    // order is kept in the result.
    QList<int> codigos(TListaVendas& l)
    {
        l.Filtrar();
        QList<int> r;
        for (const auto& x : l.Linhas()) r << x.CODIGO;
        return r;
    }
};

TEST_F(ListaVendasBanco, OPeriodoComecaNaSegundaEVendasAbertasSemItensFicamDeFora)
{
    venda(1, "F", Hoje());
    // Open and without items, so it must stay out of the list. Sale 3 has the same status and
    // screen but one line, and is shown.
    venda(2, "X", Hoje(), "0", "PVENDA", false);
    venda(3, "X", Hoje(), "5.00", "PVENDA");
    venda(4, "F", QDate(2026, 12, 6)); // the Sunday before
    TListaVendas l(*dados);
    // A new list starts with the current week as its period, so the dates here hold as long as
    // Hoje() falls in the week of Monday, 7 December 2026.
    EXPECT_EQ(l.Filtro().inicio, QDate(2026, 12, 7));
    EXPECT_EQ(l.Filtro().fim, Hoje());
    // The list starts on the number column in ascending order, so this first click already flips
    // it to descending and the next one flips it back.
    l.ClicarTitulo(kNumero); // what the screen does when shown
    EXPECT_EQ(codigos(l), (QList<int>{3, 1})) << "newest first";
    EXPECT_EQ(l.Texto(0, kSituacao), "EM ABERTO");
    EXPECT_EQ(l.Texto(1, kSituacao), "FECHADO");
    EXPECT_EQ(l.Texto(0, kLocal), "Tela: PVENDA Caixa: 3");
    EXPECT_EQ(l.Titulos().value(0), ">>Número");
    // The footer adds up the rows shown: 10.00 of sale 1 and 5.00 of sale 3. Sale 4 would bring it
    // to 25.00 if the period let it in.
    EXPECT_EQ(l.Rodape(), "TOTAL  | 15,00");
    l.ClicarTitulo(kNumero);
    EXPECT_EQ(codigos(l), (QList<int>{1, 3}));
    // Filtro() gives access to the list's own filter, so the new start date takes effect at the
    // next reload.
    l.Filtro().inicio = QDate(2026, 12, 1);
    EXPECT_EQ(codigos(l), (QList<int>{1, 3, 4}));
}

TEST_F(ListaVendasBanco, ComNotaContaNFCeAutorizadaOuOfflineDoPeriodo)
{
    venda(1, "F", Hoje());
    venda(2, "F", Hoje());
    venda(3, "F", Hoje());
    venda(4, "F", Hoje());
    venda(5, "F", Hoje());
    exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO, DATA_EMISSAO) VALUES (1, 1, 'T', 10, ?)", {Hoje()});
    exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO, DATA_EMISSAO) VALUES (2, 2, 'O', 11, ?)", {Hoje()});
    exec("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO, DATA_EMISSAO) VALUES (3, 3, 'T', 12, ?)",
         {QDate(2026, 12, 1)}); // before the period
    // Sale 4 has no NFC-e but an NF-e, so it shows that either kind of document is enough.
    exec("INSERT INTO NFE_MASTER (CODIGO, FKVENDA, SITUACAO, DATA_EMISSAO) VALUES (1, 4, '2', ?)", {Hoje()});
    dados->Commit();
    TListaVendas l(*dados);
    l.Filtro().documento = kComNota;
    // Sale 3 is inside the period but its document is dated 1 December, before it, so the sale
    // counts as having none and turns up in the opposite filter with sale 5.
    EXPECT_EQ(codigos(l), (QList<int>{1, 2, 4}));
    l.Filtro().documento = kSemNota;
    EXPECT_EQ(codigos(l), (QList<int>{3, 5}));
}

TEST_F(ListaVendasBanco, TotalDuasVezesOrdenaDescendenteEBuscaPeloMinimo)
{
    venda(1, "F", Hoje(), "100.49");
    venda(2, "F", Hoje(), "100.50");
    venda(3, "G", Hoje(), "250.00");
    TListaVendas l(*dados);
    l.ClicarTitulo(kTotal);
    // The first click moves the sort to the total in ascending order, and the second turns it to
    // descending.
    l.ClicarTitulo(kTotal);
    l.Filtro().texto = "100,5";
    // The minimum of 100.50 leaves out sale 1 by one cent and keeps sale 2, which equals it.
    EXPECT_EQ(codigos(l), (QList<int>{3, 2}));
    l.Filtro().situacao = kGravado;
    // The status is applied on top of the text still in the filter, so just the saved sale above
    // the minimum is left.
    EXPECT_EQ(codigos(l), (QList<int>{3}));
    EXPECT_EQ(l.Texto(0, kSituacao), "GRAVADO");
    EXPECT_EQ(TListaVendas::CorTexto("G"), 0xFF0000u);
}

TEST_F(ListaVendasBanco, ItensEPagamentosDaVendaSelecionada)
{
    venda(1, "F", Hoje(), "30.00");
    // Product 90 exists only once venda has run, so this update has to follow it. The measure
    // should then show up after the description.
    exec("UPDATE PRODUTO SET MEDIDAS = '2 M' WHERE CODIGO = 90");
    exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO) VALUES (77, 'DINHEIRO DE TESTE')");
    exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL) VALUES (1, 1, 77, 30, 30)");
    exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL) VALUES (2, 1, 77, 0, 0)");
    dados->Commit();
    TListaVendas l(*dados);
    const auto itens = l.Itens(1);
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].DESCRICAO_SL, "PRODUTO DE TESTE - 2 M");
    const auto pgs = l.Pagamentos(1);
    ASSERT_EQ(pgs.size(), 1) << "lines of zero are not shown";
    EXPECT_EQ(pgs[0].VIRTUAL_FORMA, "DINHEIRO DE TESTE");
}

TEST_F(ListaVendasBanco, SoVendasAbertasOuGravadasDaRetaguardaSeAlteram)
{
    struct Caso
    {
        const char* situacao;
        const char* tela;
        // The last case has the same status as the second and differs in the screen, so it shows
        // that a saved sale can be changed only when it came from PVENDA.
        bool pode;
    } casos[] = {{"X", "PVENDA", true}, {"G", "PVENDA", true}, {"F", "PVENDA", false},
                 {"C", "PVENDA", false}, {"G", "Tarnelo", false}};
    int codigo = 1;
    // The list is built before any of the sales exist, so the refusal has to look up the sale when
    // asked and not in loaded rows.
    TListaVendas l(*dados);
    for (const Caso& c : casos) {
        venda(codigo, c.situacao, Hoje(), "10.00", c.tela);
        const QString recusa = l.RecusaAlteracao(codigo);
        EXPECT_EQ(recusa.isEmpty(), c.pode) << c.situacao << c.tela;
        if (!c.pode) EXPECT_TRUE(recusa.startsWith("Não é possível Alterar.")) << recusa.toStdString();
        ++codigo;
    }
    for (const char* s : {"X", "G", "A"}) EXPECT_FALSE(TListaVendas::CancelamentoPedeSupervisor(s)) << s;
    EXPECT_TRUE(TListaVendas::CancelamentoPedeSupervisor("F"));
}

// --- Cancellation -------------------------------------------------------------------------------

class CancelamentoVenda : public ListaVendasBanco
{
protected:
    // A finished counter sale: a plain product, a serial one, a size row and a kit, with an open
    // instalment and its cash-book row.
    void vendaCompleta(int codigo, const char* tela = "Tarnelo")
    {
        // A test may call this for several sales, so the products are created just once. Later
        // calls find the stock as the earlier ones left it.
        if (!dados->Valor("SELECT 1 FROM PRODUTO WHERE CODIGO = 20").isValid()) {
            produto({20, "10.00", "10"});
            produto({21, "100.00", "5"});
            produto({22, "30.00", "8"});
            // The last flag marks the kit. Its own stock is 0, and what it moves is its
            // components: 2 of product 24 and 1 of product 25.
            produto({23, "50.00", "0", nullptr, "0", "0", "0", "N", "S"});
            produto({24, "1.00", "40"});
            produto({25, "1.00", "40"});
            // The size row keeps its own quantity of 3 beside the 8 of product 22, and a
            // cancellation has to correct both.
            exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD, PRECO) VALUES (301, 22, 'M', 'AZUL', 3, 0)");
            exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (23, 24, 2)");
            exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (23, 25, 1)");
        }
        // The serial has the same code as the sale, is marked as sold and names the sale as its
        // outgoing document. Snapshots find it by that code.
        exec("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE, DOC_SAIDA, SITUACAO) "
             "VALUES (?, 21, ?, ?, 'V')",
             {codigo, QStringLiteral("SN%1").arg(codigo), codigo});
        exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, "
             "SUBTOTAL, TOTAL, FK_CAIXA, TIPO) VALUES (?, 'F', ?, 1, 1, 2, ?, 230, 230, 3, 'V')",
             {codigo, tela, Hoje()});
        const struct
        {
            int item, produto;
            const char* qtd;
            // An empty QVariant is bound as NULL, so lines without a serial or a size leave those
            // columns empty.
            QVariant serial, grade;
        } linhas[] = {{1, 20, "2", {}, {}}, {2, 21, "1", codigo, {}}, {3, 22, "1", {}, 301}, {4, 23, "1", {}, {}}};
        // Line keys are ten times the sale plus the item, so sale 1 gets 11 to 14 and sale 2 gets
        // 21 to 24. The stock is not reduced here, so a cancellation lifts it above the quantities
        // the products were created with.
        for (const auto& l : linhas)
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "TOTAL, ID_SERIAL, FK_GRADE) VALUES (?, ?, ?, ?, ?, 10, 10, 0, 10, ?, ?)",
                 {codigo * 10 + l.item, codigo, l.item, l.produto, l.qtd, l.serial, l.grade});
        // The instalment is fully open, with nothing received, because a received amount would
        // block the cancellation.
        exec("INSERT INTO CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, VALOR, VRECEBIDO, VL_RESTANTE, SITUACAO, DTVENCIMENTO) "
             "VALUES (?, ?, 2, 230, 0, 230, 'A', ?)",
             {codigo, codigo, Hoje().addDays(30)});
        exec("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA, SAIDA, HISTORICO, EMISSAO) VALUES (?, ?, 0, 0, 'VENDA', ?)",
             {codigo, codigo, Hoje()});
        dados->Commit();
    }
    // What a cancellation can touch, held in one value: status, counts of money rows, serial,
    // stock of the plain products, size row and kit components.
    struct Foto
    {
        QString situacao;
        int receber = 0, caixa = 0;
        QString serial;
        Currency p20, p21, p22, grade, c24, c25;
        // The generated comparison covers all fields, so a field added here is checked by the
        // tests that compare whole snapshots, provided foto fills it.
        bool operator==(const Foto&) const = default;
    };
    Foto foto(int codigo)
    {
        Foto f;
        f.situacao = textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo});
        f.receber = contar("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = ?", {codigo});
        f.caixa = contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = ?", {codigo});
        // A freed serial has a NULL status, which is read as a dash so that it can be compared as
        // text.
        f.serial = textoDe("SELECT COALESCE(SITUACAO, '-') FROM PRODUTO_SERIAL WHERE CODIGO = ?", {codigo});
        f.p20 = saldo(20);
        f.p21 = saldo(21);
        f.p22 = saldo(22);
        f.grade = valor("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = 301");
        f.c24 = saldo(24);
        f.c25 = saldo(25);
        return f;
    }
};

TEST_F(CancelamentoVenda, DevolveDinheiroSerialGradeKitEEstoqueNumaTransacao)
{
    vendaCompleta(1);
    TListaVendas l(*dados);
    EXPECT_TRUE(l.RecusaCancelamento(1).isEmpty()) << l.RecusaCancelamento(1).toStdString();
    l.Cancelar(1);
    const Foto f = foto(1);
    EXPECT_EQ(f.situacao, "C");
    EXPECT_EQ(f.receber, 0);
    EXPECT_EQ(f.caixa, 0);
    EXPECT_EQ(f.serial, "-") << "the serial is free again";
    // Stock goes back by the quantity of the line: 10 plus 2 gives 12, 5 plus 1 gives 6, and 8
    // plus 1 gives 9, while the size row rises from 3 to 4.
    EXPECT_EQ(f.p20, C("12"));
    EXPECT_EQ(f.p21, C("6"));
    EXPECT_EQ(f.p22, C("9"));
    EXPECT_EQ(f.grade, C("4"));
    // One kit gives back its components, not itself: 40 plus 2 times 1 is 42, and 40 plus 1 is 41.
    EXPECT_EQ(f.c24, C("42"));
    EXPECT_EQ(f.c25, C("41"));
    // The cancellation also records the user who did it, here user 1.
    EXPECT_EQ(contar("SELECT FK_USUARIO_CANCELAMENTO FROM VENDAS_MASTER WHERE CODIGO = 1"), 1);
    EXPECT_EQ(l.RecusaCancelamento(1), "Pedido de Venda já está CANCELADO!");
    // Cancelar checks the sale again by itself, so a caller that skips RecusaCancelamento still
    // cannot return the stock twice.
    EXPECT_THROW(l.Cancelar(1), EVenda);
    EXPECT_EQ(foto(1).p20, C("12")) << "a second cancellation gives nothing back";
}

TEST_F(CancelamentoVenda, RecusasNaoMudamNada)
{
    // One case for each thing that blocks a cancellation. A received instalment is enough even in
    // part, an offline NFC-e counts like an authorised one, and a return blocks the sale although
    // the return itself is cancelled.
    struct Caso
    {
        const char* nome;
        const char* preparo; // one statement on sale :v (the sale's code bound twice at most)
        const char* mensagem;
    } casos[] = {
        {"parcelaRecebida", "UPDATE CRECEBER SET VRECEBIDO = 5 WHERE FK_VENDA = ?",
         "Venda não pode ser cancelada!\rExistem parcelas recebidas desta venda!"},
        {"nfceAutorizada", "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO) VALUES (?, ?, 'T', 10)",
         "Venda não pode ser cancelada!\rExiste NFC-e emitida para esta venda!"},
        {"nfceOffline", "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO) VALUES (?, ?, 'O', 11)",
         "Venda não pode ser cancelada!\rExiste NFC-e emitida para esta venda!"},
        {"nfeAutorizada", "INSERT INTO NFE_MASTER (CODIGO, FKVENDA, SITUACAO) VALUES (?, ?, '2')",
         "Venda não pode ser cancelada!\rExiste NF-e emitida para esta venda!"},
        {"devolucaoCancelada", "INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, SITUACAO) VALUES (?, ?, 'C')",
         "Venda não pode ser cancelada!\rExiste Devolução para esta venda!"},
    };
    // Each case gets a sale of its own, so the blocking row of one case cannot explain the refusal
    // of the next.
    int codigo = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vendaCompleta(codigo);
        const QString sql = QString::fromLatin1(c.preparo);
        // The number of markers decides the binding: the update takes just the sale's code, while
        // the inserts take it twice, as their own key and as the sale.
        exec(sql, sql.count('?') == 1 ? QVariantList{codigo} : QVariantList{codigo, codigo});
        if (QString(c.nome) == "devolucaoCancelada")
            exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD) VALUES (?, ?, 20, 1)",
                 {codigo, codigo});
        dados->Commit();
        // Taken after the blocking row is in place, so a part payment or document is already there
        // and any difference comes from the cancellation.
        const Foto antes = foto(codigo);
        TListaVendas l(*dados);
        EXPECT_EQ(l.RecusaCancelamento(codigo), QString::fromUtf8(c.mensagem));
        try {
            l.Cancelar(codigo);
            // Reached only if nothing was thrown, so a cancellation that goes through is reported
            // here.
            ADD_FAILURE() << "cancelled";
        } catch (const EVenda& e) {
            // The exception has to carry the same text that RecusaCancelamento gives beforehand.
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensagem));
        }
        EXPECT_EQ(foto(codigo), antes);
        ++codigo;
    }
}

TEST_F(CancelamentoVenda, FalhaNoMeioDeixaTudoComoEstava)
{
    vendaCompleta(1);
    // The size row refuses to change: the failure comes after the status, the money and the first
    // lines' stock.
    exec("CREATE EXCEPTION E_TESTE_GRADE 'grade travada'");
    // The trigger names the exception, so it is created second. It fires on any update of the size
    // rows, which product 22 on the third line needs.
    exec("CREATE TRIGGER T_TESTE_GRADE FOR PRODUTO_GRADE BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE_GRADE; END");
    // Firebird puts definition changes into effect at commit, so the trigger has to be committed
    // before the cancellation starts.
    dados->Commit();
    const Foto antes = foto(1);
    TListaVendas l(*dados);
    EXPECT_ANY_THROW(l.Cancelar(1));
    // Equality of the whole snapshot shows that the steps done before the failure were rolled back
    // too.
    EXPECT_EQ(foto(1), antes);
    // Makes sure that the snapshot holds a finished sale, since two equal snapshots of an already
    // cancelled one would prove nothing.
    EXPECT_EQ(antes.situacao, "F");
}

TEST_F(CancelamentoVenda, VendaDaRetaguardaNaoMexeNoEstoque)
{
    // The sale is the same as in the full cancellation except for its screen, so the different
    // result comes from that alone.
    vendaCompleta(1, "PVENDA");
    const Foto antes = foto(1);
    TListaVendas l(*dados);
    l.Cancelar(1);
    Foto depois = foto(1);
    EXPECT_EQ(depois.situacao, "C");
    EXPECT_EQ(depois.receber, 0) << "the money is undone all the same";
    // Status and money fields are set back to their earlier values, so the comparison below is
    // about the serial and the stock, which must not move.
    depois.situacao = antes.situacao;
    depois.receber = antes.receber;
    depois.caixa = antes.caixa;
    EXPECT_EQ(depois, antes);
}

TEST_F(CancelamentoVenda, EntradaDaRetaguardaCanceladaDeixaOEstoqueIgual)
{
    // Here the sale goes through the real entry instead of direct inserts, starting with 7 in
    // stock.
    produto({10, "10.00", "7"});
    auto v = abrir();
    ASSERT_TRUE(lancar(*v, "10", nullptr, "3").ok);
    v->GravaVenda();
    const int codigo = v->Venda().CODIGO;
    TListaVendas l(*dados);
    l.Cancelar(codigo);
    EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}), "C");
    // Saving and cancelling together must leave the stock unchanged. If saving took the 3 units
    // and the cancellation returned none, this would read 4.
    EXPECT_EQ(saldo(10), C("7"));
}

} // namespace
