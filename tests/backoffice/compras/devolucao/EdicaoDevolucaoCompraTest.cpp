// The purchase return being typed and the list of returns, without windows: the import and its
// refusals, the quantities against the offered balance and the purchase line's, the deletion of a
// line, a cancelled return for viewing only, the finalisation's questions and supervisor, the
// receipt, the list's filters, footer and reversal.
#include "backoffice/compras/DevolucaoCompraEdicao.h"
#include "backoffice/compras/ListaDevolucaoCompra.h"
#include "tests/support/compras/DevolucaoCompraTeste.h"

using namespace devcompra;

namespace {

// Fixture that turns refusals into values a test can compare: an EDevolucao becomes its message,
// and success becomes an empty string. An exception of another type is not caught here, so it
// still fails the test. The dialogs are scripted through the inherited dialogos object, which
// holds the answers to give and the record of what was shown.
class EdicaoDevolucaoCompra : public DevolucaoCompraTeste
{
public:
    QString importar(TDevolucaoCompraEdicao& e, const QString& numero)
    {
        try {
            e.Importar(numero);
            return {};
        } catch (const EDevolucao& x) {
            return x.Message();
        }
    }
    // Takes the row index in Itens(), not the product code, and the quantity as text with a
    // decimal point, which C() converts.
    QString quantidade(TDevolucaoCompraEdicao& e, int linha, const char* q)
    {
        try {
            e.DefinirQuantidade(linha, C(q));
            return {};
        } catch (const EDevolucao& x) {
            return x.Message();
        }
    }
    // Queues the answers for the next dialogs, in the order they appear. The old record is cleared
    // too, so registros index 0 is the first dialog after the latest call. Call it just before the
    // action under test.
    void responder(std::initializer_list<int> r)
    {
        dialogos->respostas.clear();
        dialogos->registros.clear();
        for (int i : r) dialogos->respostas << i;
    }
    QStringList titulos() const
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.titulo;
        return t;
    }
};

} // namespace

// A purchase must be typed, finished and have something left to return; importing again replaces
// the rows instead of adding them twice.
TEST_F(EdicaoDevolucaoCompra, Importacao)
{
    compra(10, {{1, "10", "5.50"}, {5, "2", "8.00"}});
    compra(11, {{1, "1"}}, {}, "A");
    compra(12, {{1, "1"}}, {}, "C");
    // Purchase 13 has its 3 units wholly returned by the finished return 130, so it is a valid
    // purchase with no balance left to offer.
    compra(13, {{1, "3"}});
    devolucao(130, 13, {{1, "3"}}, 50, "F");
    TDevolucaoCompraEdicao e(*dados);
    e.Nova();
    // Nova already gives a code, but the header row is not written until an import succeeds. The
    // loop below relies on this code to look for a row left behind by a refused import.
    const int codigo = e.Codigo();
    EXPECT_GT(codigo, 0);
    // The text typed as the purchase number and the exact refusal expected. Blank and space-only
    // input share one message; open, cancelled, unknown and non-numeric numbers share another,
    // whose double space is part of the comparison.
    const struct
    {
        const char* numero;
        QString erro;
    } recusas[] = {
        {"", QString::fromUtf8("Digite o número da Compra")},
        {"  ", QString::fromUtf8("Digite o número da Compra")},
        {"11", QString::fromUtf8("Compra não encontrada ou não está  Finalizada!")},
        {"12", QString::fromUtf8("Compra não encontrada ou não está  Finalizada!")},
        {"99", QString::fromUtf8("Compra não encontrada ou não está  Finalizada!")},
        {"1x", QString::fromUtf8("Compra não encontrada ou não está  Finalizada!")},
        {"13", QString::fromUtf8("Compra já foi devolvida integralmente!")},
    };
    for (const auto& r : recusas) {
        EXPECT_EQ(importar(e, QString::fromLatin1(r.numero)), r.erro) << r.numero;
        EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?", {codigo}), 0) << r.numero;
    }
    // Typed before the import, so the note must survive it and reach the header row, where it is
    // expected in capitals.
    e.DefinirObservacao(QStringLiteral("avaria na entrega"));
    ASSERT_EQ(importar(e, QStringLiteral("10")), "");
    EXPECT_EQ(texto("SELECT SITUACAO || '|' || FK_FORNECEDOR || '|' || FK_EMPRESA || '|' || NUMERO_COMPRA || '|' || "
                    "OBSERVACAO FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?",
                    {codigo}),
              "A|50|1|10|AVARIA NA ENTREGA");
    ASSERT_EQ(e.Itens().size(), 2);
    EXPECT_EQ(e.Itens()[0].produto, 1);
    EXPECT_EQ(e.Itens()[0].descricao, "ARROZ");
    EXPECT_EQ(e.Itens()[0].qtdComprada, C("10"));
    EXPECT_EQ(e.Itens()[0].preco, C("5.50"));
    EXPECT_EQ(e.Fornecedor(), "DISTRIBUIDORA PAULISTA LTDA");
    EXPECT_EQ(e.Empresa(), "LOJA DE TESTE LTDA");
    EXPECT_EQ(e.TextoSituacao(), "ABERTO");
    ASSERT_EQ(quantidade(e, 0, "4"), "");
    // 101 is the key of purchase 10's first line. Its returned quantity rises as soon as the row
    // is typed, long before the return is finalised.
    EXPECT_EQ(devolvido(101), C("4"));
    // Again: the same two rows, the typed quantity given back to the balance first.
    ASSERT_EQ(importar(e, QStringLiteral("10")), "");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_COMPRA_D WHERE FK_DEVOLUCAO_COMPRA_M = ?", {codigo}), 2);
    EXPECT_EQ(e.Itens()[0].qtdComprada, C("10"));
    EXPECT_EQ(devolvido(101), C("0"));
    // The second import brought the rows back with quantity zero, so the 22.00 typed before (4 x
    // 5.50) must be gone from the total as well.
    EXPECT_EQ(e.Total(), C("0"));
}

// 10 bought, 4 returned earlier: the new return offers 6; 7 is refused by the offered quantity, and
// a second open return of the same balance is refused by the purchase line's (the database's
// over-return text); a deletion gives the quantity back at once.
TEST_F(EdicaoDevolucaoCompra, QuantidadesEExclusao)
{
    compra(10, {{1, "10", "5.00"}, {5, "2", "8.00"}});
    devolucao(100, 10, {{1, "4"}}, 50, "F");
    // Two edits of the same purchase, both imported before either types a quantity. Each therefore
    // offers 6, and the offer in b goes stale once a takes the balance.
    TDevolucaoCompraEdicao a(*dados), b(*dados);
    a.Nova();
    b.Nova();
    ASSERT_EQ(importar(a, QStringLiteral("10")), "");
    ASSERT_EQ(importar(b, QStringLiteral("10")), "");
    EXPECT_EQ(a.Itens()[0].qtdComprada, C("6"));
    EXPECT_EQ(quantidade(a, 0, "7"), QString::fromUtf8(TDevolucaoCompraEdicao::TextoMaiorQueQuantidade));
    EXPECT_EQ(quantidade(a, 0, "-1"), QString::fromUtf8("Quantidade inválida."));
    // Neither refusal may touch the purchase line: it still holds the 4 units of the earlier
    // finished return.
    EXPECT_EQ(devolvido(101), C("4"));
    ASSERT_EQ(quantidade(a, 0, "6"), "");
    // 4 returned earlier plus 6 now makes 10, the whole quantity bought.
    EXPECT_EQ(devolvido(101), C("10"));
    EXPECT_EQ(a.Itens()[0].total, C("30"));
    EXPECT_EQ(a.Total(), C("30"));
    EXPECT_EQ(a.Rodape(), "TOTAL  |  30,00");
    // 1 is within the 6 that b still offers, so the first check lets it pass. The purchase line
    // would reach 11 of 10, and that second check refuses it.
    EXPECT_EQ(quantidade(b, 0, "1"), "Quantidade devolvida maior que a quantidade de origem (venda/compra)!");
    // After the refusal the row in memory must go back to zero too, or the screen would show a
    // quantity that was never stored.
    EXPECT_EQ(b.Itens()[0].qtdDevolvida, C("0"));
    EXPECT_EQ(devolvido(101), C("10"));
    ASSERT_EQ(quantidade(a, 1, "2"), "");
    // 6 x 5.00 plus 2 x 8.00 gives 46.
    EXPECT_EQ(a.Total(), C("46"));
    a.ExcluirItem(0);
    EXPECT_EQ(devolvido(101), C("4"));
    EXPECT_EQ(a.Itens().size(), 1);
    // Deleting the first row takes its 30 off the stored header total as well, leaving the 16 of
    // the second row.
    EXPECT_EQ(dinheiro("SELECT TOTAL FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?", {a.Codigo()}), C("16"));
    // The 6 units freed by a can be used by b without a new import: 4 + 5 = 9, within the 10
    // bought.
    ASSERT_EQ(quantidade(b, 0, "5"), "");
    EXPECT_EQ(devolvido(101), C("9"));
}

// A cancelled return opens for viewing only; a finished one refuses changes.
TEST_F(EdicaoDevolucaoCompra, CanceladaSomenteVisualizacao)
{
    compra(10, {{1, "10"}});
    devolucao(100, 10, {{1, "2"}}, 50, "C");
    devolucao(101, 10, {{1, "2"}}, 50, "F");
    TDevolucaoCompraEdicao e(*dados);
    // Opened with Alterar on purpose: the cancelled status overrides the requested mode and makes
    // the edit read-only.
    ASSERT_TRUE(e.Abrir(100, TModoDevolucaoCompra::Alterar));
    EXPECT_TRUE(e.SomenteLeitura());
    EXPECT_EQ(e.TextoSituacao(), "CANCELADA");
    EXPECT_EQ(quantidade(e, 0, "1"), QString::fromUtf8("Devolução aberta somente para visualização."));
    EXPECT_EQ(importar(e, QStringLiteral("10")), QString::fromUtf8("Devolução aberta somente para visualização."));
    EXPECT_THROW(e.Gravar(), EDevolucao);
    EXPECT_THROW(e.Finalizar(), EDevolucao);
    // The same object is reused, so the read-only state of return 100 must not carry over. The
    // refusal below is now about the finished status, with a different text.
    ASSERT_TRUE(e.Abrir(101, TModoDevolucaoCompra::Alterar));
    EXPECT_EQ(e.TextoSituacao(), "FECHADA");
    EXPECT_EQ(quantidade(e, 0, "1"), QString::fromUtf8("Devolução FINALIZADA não pode ser alterada!"));
    // An unknown code is reported by the return value, not by an exception.
    EXPECT_FALSE(e.Abrir(999, TModoDevolucaoCompra::Visualizar));
}

// "No" to both questions only takes the goods out of stock; a supervisor's refusal changes nothing.
TEST_F(EdicaoDevolucaoCompra, FinalizacaoPerguntasESupervisor)
{
    compra(10, {{1, "10", "5.00"}});
    parcela(901, 10, "50.00", QDate(2027, 1, 10));
    TDevolucaoCompraEdicao vazia(*dados);
    vazia.Nova();
    responder({0});
    EXPECT_FALSE(vazia.Finalizar());
    EXPECT_EQ(dialogos->registros.value(0).texto, QString::fromUtf8("Informe os Itens da Devolução!"));

    dados->eSupervisor = false;
    int pedidos = 0;
    bool aprova = false;
    // The supervisor callback counts its calls and answers with the current value of aprova. Both
    // are captured by reference, so the test can change the answer later without building a new
    // edit.
    TDevolucaoCompraEdicao e(*dados, [&] {
        ++pedidos;
        return aprova;
    });
    e.Nova();
    ASSERT_EQ(importar(e, QStringLiteral("10")), "");
    ASSERT_EQ(quantidade(e, 0, "3"), "");
    // Snapshot taken after the quantity is typed, so that comparing it later shows only what the
    // refused finalisation changed.
    const QString antes = fotografia();
    // Yes to the confirmation leads to the supervisor request, which is refused here. The
    // confirmation comes first, which is why a "No" further down leaves the count at 1.
    responder({1});
    EXPECT_FALSE(e.Finalizar());
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(fotografia(), antes);
    responder({0});
    EXPECT_FALSE(e.Finalizar()); // "No" to the confirmation asks nothing more
    EXPECT_EQ(pedidos, 1);

    aprova = true;
    // One answer per dialog, in the order of the titles checked below: yes to the confirmation, no
    // to the fiscal and financial questions, then the success notice and the receipt.
    responder({1, 0, 0, 0, 0});
    ASSERT_TRUE(e.Finalizar());
    EXPECT_EQ(titulos(), QStringList({QString::fromUtf8("Confirmação"), QString::fromUtf8("Devolução Fiscal"),
                                      QStringLiteral("Financeiro"), QString::fromUtf8("Devolução de Compra"),
                                      QStringLiteral("Comprovante")}));
    EXPECT_EQ(dialogos->registros.value(3).texto,
              QString::fromUtf8("Devolução finalizada com sucesso!\r\nValor devolvido: R$15,00"));
    // The 3 returned units leave stock even with both questions refused, while the installment
    // keeps its full 50 and no NF-e is created.
    EXPECT_EQ(estoque(1), C("17"));
    EXPECT_EQ(dinheiro("SELECT VL_RESTANTE FROM CPAGAR WHERE CODIGO = 901"), C("50"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER"), 0);
    EXPECT_EQ(e.TextoSituacao(), "FECHADA");
}

// "Yes" to both: the NF-e is made and offered to be opened at once; the receipt tells the abatement,
// the receivable and the NF-e, with the items by description and their total.
TEST_F(EdicaoDevolucaoCompra, FinalizacaoComNFeEComprovante)
{
    compra(10, {{1, "10", "30.00"}, {5, "2", "8.00"}}, kChaveCompra);
    parcela(901, 10, "200.00", QDate(2027, 1, 10));
    int aberta = 0;
    // No supervisor callback is passed. The second callback receives the NF-e code when the user
    // agrees to open it, and aberta keeps it for the comparison with the stored FK_NFE.
    TDevolucaoCompraEdicao e(*dados, {}, [&](int nfe) { aberta = nfe; });
    e.Nova();
    ASSERT_EQ(importar(e, QStringLiteral("10")), "");
    ASSERT_EQ(quantidade(e, 0, "10"), "");
    ASSERT_EQ(quantidade(e, 1, "1"), "");
    // The last 1 answers the question about opening the NF-e, which is the final dialog; without
    // it the callback would not set aberta.
    responder({1, 1, 1, 0, 0, 1});
    ASSERT_TRUE(e.Finalizar());
    const int nfe = valor("SELECT FK_NFE FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?", {e.Codigo()}).toInt();
    ASSERT_GT(nfe, 0);
    EXPECT_EQ(aberta, nfe);
    EXPECT_EQ(dialogos->registros.last().texto,
              QString::fromUtf8("Abrir a NF-e de devolução Nº 1 agora para conferir e TRANSMITIR?"));
    // The result is filled by hand, so the receipt is tested apart from the finalisation. The
    // figures agree with the return: 10 x 30.00 + 1 x 8.00 = 308, of which 200 pays off the open
    // installment and 108 exceeds it.
    TResultadoDevolucao r;
    r.ValorAbatidoParcelas = C("200");
    r.ValorReembolso = C("108");
    r.NumeroNFe = 1;
    r.SerieNFe = QStringLiteral("1");
    const QString html = TDevolucaoCompraEdicao::Comprovante(*dados, e.Codigo(), r).MontaHtml();
    // The excerpts are escaped before the search because the receipt is HTML, where special
    // characters appear in escaped form.
    for (const QString& trecho :
         {QString::fromUtf8("Comprovante de Devolução de Compra Nº ") + QString::number(e.Codigo()),
          QString::fromUtf8("Fornecedor: DISTRIBUIDORA PAULISTA LTDA  |  Compra Nº 10"),
          QStringLiteral("Abatido das parcelas em aberto do Contas a Pagar: R$ 200,00"),
          QString::fromUtf8("Título a receber do fornecedor (excedente): R$ 108,00"),
          QString::fromUtf8("NF-e de devolução Nº 1 série 1 (ABERTA - transmitir pela tela de NF-e antes do transporte)."),
          QStringLiteral("Assinatura do fornecedor / transportador"), QStringLiteral("308,00")})
        EXPECT_TRUE(html.contains(trecho.toHtmlEscaped())) << trecho.toStdString();
    EXPECT_LT(html.indexOf("ARROZ"), html.indexOf("FEIJAO"));
}

// The list of the working company's returns in the period, by tab, with its search and footer; the
// checks of alter and print; the reversal through the supervisor.
TEST_F(EdicaoDevolucaoCompra, Lista)
{
    compra(10, {{1, "10", "10.00"}});
    // Purchase 11 belongs to supplier 51, which gives the supplier searches below something to
    // tell apart from supplier 50.
    compra(11, {{1, "10", "10.00"}}, {}, "F", 51);
    devolucao(100, 10, {{1, "1"}}, 50, "A");
    devolucao(101, 10, {{1, "2"}}, 50, "F");
    devolucao(102, 11, {{1, "3"}}, 51, "C");
    devolucao(103, 11, {{1, "4"}}, 51, "A");
    // Return 103 is moved out of the December period and return 100 to another company. Both would
    // otherwise show up in the first listing.
    exec("UPDATE DEVOLUCA_COMPRA_M SET DATA = '2026-11-30' WHERE CODIGO = 103");
    exec("UPDATE DEVOLUCA_COMPRA_M SET FK_EMPRESA = 2 WHERE CODIGO = 100");
    dados->Commit();
    TListaDevolucaoCompra l(*dados);
    l.inicio = QDate(2026, 12, 1);
    // The last day is included: return 101 is dated 20/12/2026 and must be listed.
    l.fim = QDate(2026, 12, 20);
    const auto codigos = [&] {
        QStringList c;
        for (const auto& x : l.Linhas()) c << QString::number(x.codigo);
        return c.join(',');
    };
    l.Filtrar({});
    EXPECT_EQ(codigos(), "101,102");
    // 2 x 10.00 of return 101 plus 3 x 10.00 of return 102. The cancelled one counts in this tab's
    // footer too.
    EXPECT_EQ(l.Rodape(), QString::fromUtf8("TOTAL DE DEVOLUÇÕES | 50,00"));
    EXPECT_EQ(l.Celulas(0), QStringList({"101", "10", "20/12/2026", "DISTRIBUIDORA PAULISTA LTDA", "20,00"}));
    l.aba = 2;
    l.Filtrar({});
    EXPECT_EQ(codigos(), "101");
    l.aba = 0;
    // Starting in November brings 103 back into the period. Return 100 stays out because of its
    // company.
    l.inicio = QDate(2026, 11, 1);
    // Each search gives the column, the typed text, the company's setting for searching by part,
    // and the codes expected in order. CARIOCA is found only with "S", since it is not at the
    // start of the name. In column 4 the text is a minimum total: 30,5 leaves out the 30.00 of
    // return 102 and keeps the 40.00 of 103. A "%" is taken as a plain character, not as a
    // wildcard.
    const struct
    {
        int coluna;
        const char* texto;
        const char* porParte;
        const char* esperado;
    } buscas[] = {
        {0, "102", "N", "102"},     {1, "11", "N", "102,103"}, {3, "ATACADO", "N", "102,103"},
        {3, "CARIOCA", "N", ""},    {3, "CARIOCA", "S", "102,103"}, {4, "30,5", "N", "103"},
        {3, "%", "S", ""},
    };
    for (const auto& b : buscas) {
        exec("UPDATE EMPRESA SET PESQUISA_POR_PARTE = ?", {b.porParte});
        dados->Commit();
        // The setting is reread from the company row here, so this must come after the update and
        // before Filtrar.
        dados->AbreEmpresa();
        l.Pesquisa().Escolher(b.coluna);
        l.Filtrar(QString::fromLatin1(b.texto));
        EXPECT_EQ(codigos(), b.esperado) << b.coluna << " " << b.texto << " " << b.porParte;
    }
    // Both checks return the reason for refusing, and an empty text means allowed. They are
    // opposite for these two returns: the finished 101 can be printed but not altered, the open
    // 103 altered but not printed.
    EXPECT_EQ(l.RecusaAlterar(101), QString::fromUtf8("Devolução FINALIZADA não pode ser alterada!"));
    EXPECT_EQ(l.RecusaAlterar(103), "");
    EXPECT_EQ(l.RecusaImprimir(103), QString::fromUtf8("Só é permitido a impressão de Devolução Fechada!"));
    EXPECT_EQ(l.RecusaImprimir(101), "");
    EXPECT_EQ(l.Itens(101).linhas.value(0).value(l.Itens(101).campos.indexOf("DESCRICAO")), "ARROZ");
    responder({0});
    // Zero means there is no linked NF-e; the user is told by a dialog instead of an exception.
    EXPECT_EQ(l.NFeDaDevolucao(101), 0);
    EXPECT_EQ(dialogos->registros.value(0).texto, QString::fromUtf8("Esta devolução não possui NF-e vinculada."));

    // Reversal: a supervisor's refusal changes nothing; a supervisor signed in is not asked.
    dados->eSupervisor = false;
    int pedidos = 0;
    const QString antes = fotografia();
    responder({1});
    EXPECT_FALSE(l.Estornar(103, [&] {
        ++pedidos;
        return false;
    }));
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(fotografia(), antes);
    dados->eSupervisor = true;
    responder({1, 0});
    // The callback would refuse, yet the reversal succeeds and the count stays at 1, which shows
    // it was not called.
    EXPECT_TRUE(l.Estornar(103, [&] {
        ++pedidos;
        return false;
    }));
    EXPECT_EQ(pedidos, 1);
    // Index 1 is the result notice, after the confirmation. Return 103 was still open, so its text
    // says there were no effects to undo.
    EXPECT_EQ(dialogos->registros.value(1).texto,
              QString::fromUtf8("Devolução cancelada/estornada com sucesso!") +
                  "Devolucao ABERTA cancelada (nenhum efeito havia sido aplicado).");
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCA_COMPRA_M WHERE CODIGO = 103"), "C");
    // Reversing again still goes through the confirmation, then ends with false and a notice. The
    // empty callback is enough because a supervisor is signed in.
    responder({1, 0});
    EXPECT_FALSE(l.Estornar(103, {}));
    EXPECT_EQ(dialogos->registros.value(1).texto, "Devolucao ja esta CANCELADA.");
}
