// F2 cancellation, F3 inutilisation, F4 recovery and the rebuild of a receipt from its XML, through
// the NF-e data module against the local tax authority.
#include "tests/support/nfce/GestaoFixture.h"

#include "pos/nfce/emissao/MontarNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/support/motor/MotorDeTeste.h"

using namespace gestaonfce;
using testsupport::SefazLocal;

namespace {

class Eventos : public GestaoFixture
{
protected:
    // The base set-up has to come first; novaGestao then prepares the `gestao` that the tests of
    // this class use.
    void SetUp() override
    {
        GestaoFixture::SetUp();
        novaGestao(true);
    }
    // A finished sale of 2 units of product 1 (variant 9, serial 4) with its cash-book row, its
    // stock moved, and its receipt authorised by F5; the receipt's CODIGO.
    int vendaAutorizada(int venda)
    {
        // The variant starts at 3, so undoing a sale of 2 units must leave 5.
        exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, QTD) VALUES (9, 1, 'M', 'AZUL', 3)");
        exec("INSERT INTO PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE, SITUACAO, DOC_SAIDA) VALUES (4, 1, 'SN1', "
             "'V', 'VENDA')");
        // The sale starts as an order, because agrupar() takes orders. It becomes a sale with TIPO
        // 'V', and its line is then tied to the variant and the serial that a cancellation has to
        // give back.
        pedido(venda, {{1, "2", "20.00"}});
        exec("UPDATE VENDAS_MASTER SET TIPO = 'V' WHERE CODIGO = ?", {venda});
        exec("UPDATE VENDAS_DETALHE SET FK_GRADE = 9, ID_SERIAL = 4 WHERE FKVENDA = ?", {venda});
        // The sale is built from plain rows, so the stock leaving the shelf is written by hand
        // too. Without it, the return of 2 units would have nothing to undo.
        exec("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - 2 WHERE CODIGO = 1");
        exec("INSERT INTO CAIXA (CODIGO, FKVENDA, EMPRESA, EMISSAO, ENTRADA, SAIDA, HISTORICO) VALUES (1, ?, 1, "
             "CURRENT_DATE, 20, 0, 'VENDA')",
             {venda});
        const int codigo = agrupar({venda});
        // Grouping leaves FK_VENDA null. The link is set here so that cancelling the receipt can
        // reach the sale's cash, stock and serial.
        exec("UPDATE NFCE_MASTER SET FK_VENDA = ? WHERE CODIGO = ?", {venda, codigo});
        dados->Commit();
        // The second argument is the tab: 3 lists "G" rows, 4 lists "O" and 0 lists "T". A receipt
        // must be looked up in the tab of its current state.
        selecionar(codigo, 3);
        // Dialog answers are queued before the click, since the click runs its dialogs to the end
        // before it returns.
        responder({0});
        gestao->btnTransmitirClick();
        // ASSERT macros need a void function, and this one returns the code. A failure is
        // therefore recorded here and the caller carries on.
        EXPECT_EQ(cupom(codigo).value("SITUACAO").toString().trimmed(), "T") << mensagens().join(" | ").toStdString();
        return codigo;
    }
    // The receipt's document built as the screen builds it (no sale, online) and signed by `motor`,
    // an engine of the tests pointed at the local authority.
    QString documentoAssinado(int codigo, TFiscNFeServicos& motor)
    {
        testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), pasta.path());
        motor.SetRelogio(relogioMotor);
        TMontarNFCe m(*dados, motor);
        m.ConsultarEmissao = false;
        m.Reconstrucao = TReconstrucaoNFCe{codigo, QStringLiteral("Teste")};
        // This sale has a client and no items. The lines of the document come from the receipt
        // named in Reconstrucao.
        TVenda v;
        v.Cabecalho.Cliente = 1;
        m.MontarNFCe(v, cupom(codigo).value("NUMERO").toString());
        motor.NotasFiscais()[0].Assinar();
        return motor.NotasFiscais()[0].XMLAssinado();
    }
    // A receipt the authority authorised while its answer was lost: row "O" with the signed document.
    int autorizadaSemResposta(int pedidoCodigo)
    {
        pedido(pedidoCodigo, {{2, "1", "5.00"}});
        const int codigo = agrupar({pedidoCodigo});
        TFiscNFeServicos motor;
        const QString xml = documentoAssinado(codigo, motor);
        const QString chave = motor.NotasFiscais()[0].NumID();
        // The test's own engine sends the document, so the authority knows the key while the
        // receipt's row learns nothing of the answer.
        EXPECT_TRUE(motor.Enviar(1, false, true, false));
        EXPECT_TRUE(sefaz.autorizada(chave));
        // Puts the row in the state of a lost answer: contingency, with the key and the signed XML
        // but without the authority's protocol.
        exec("UPDATE NFCE_MASTER SET SITUACAO = 'O', CHAVE = ?, XML = ? WHERE CODIGO = ?", {chave, xml, codigo});
        dados->Commit();
        return codigo;
    }
    int caixaDaVenda(int venda) { return contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = ?", {venda}); }
};

} // namespace

TEST_F(Eventos, CanceladaNaSefazDesfazDinheiroEstoquesSerialEGrade)
{
    const int codigo = vendaAutorizada(60);
    // Stocks are read after the authorisation, so the differences below come from the cancellation
    // alone.
    const Currency real0 = real(1), fiscal0 = fiscal(1);
    selecionar(codigo, 0);
    responder({QStringLiteral("CANCELAMENTO POR ERRO DE DIGITACAO")});
    gestao->btnCancelarClick();
    EXPECT_TRUE(mensagens().contains("Cancelamento realizado com sucesso!")) << mensagens().join(" | ").toStdString();
    const QSqlRecord m = cupom(codigo);
    EXPECT_EQ(m.value("SITUACAO").toString().trimmed(), "C");
    ASSERT_EQ(sefaz.eventos().size(), 1u);
    EXPECT_EQ(sefaz.eventos().front().cStat, 135);
    EXPECT_EQ(caixaDaVenda(60), 0);
    // Both stocks rise by the 2 units sold, the real one and the fiscal one.
    EXPECT_EQ(real(1), real0 + C("2"));
    EXPECT_EQ(fiscal(1), fiscal0 + C("2"));
    EXPECT_EQ(valor("SELECT CAST(QTD AS INTEGER) FROM PRODUTO_GRADE WHERE CODIGO = 9").toInt(), 5);
    // The serial goes from 'V' back to null, which makes it available again instead of tied to the
    // cancelled sale.
    EXPECT_TRUE(valor("SELECT SITUACAO FROM PRODUTO_SERIAL WHERE CODIGO = 4").isNull());
    // The sale row itself is not changed.
    EXPECT_EQ(valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed(), "F");
}

TEST_F(Eventos, EstornoQueFalhaNaoDeixaNadaPelaMetadeEAvisa)
{
    const int codigo = vendaAutorizada(61);
    const Currency real0 = real(1), fiscal0 = fiscal(1);
    exec("CREATE EXCEPTION E_SERIAL_TESTE 'serial travado'");
    dados->Commit();
    // From here on an update of any serial fails. The undo has to clear the serial's SITUACAO, so
    // it breaks inside its work; the trigger comes after vendaAutorizada() so that the sale itself
    // is not disturbed.
    exec("CREATE TRIGGER TRG_SERIAL_TESTE FOR PRODUTO_SERIAL BEFORE UPDATE AS BEGIN EXCEPTION E_SERIAL_TESTE; END");
    dados->Commit();
    selecionar(codigo, 0);
    responder({QStringLiteral("CANCELAMENTO POR ERRO DE DIGITACAO")});
    gestao->btnCancelarClick();
    // Cancelled at the authority and on the row; none of the undo.
    EXPECT_EQ(cupom(codigo).value("SITUACAO").toString().trimmed(), "C");
    // The cash row and both stocks are as before: the undo is all or nothing. The cancellation is
    // kept apart from it, because the authority has already accepted it and the row must say so.
    EXPECT_EQ(caixaDaVenda(61), 1);
    EXPECT_EQ(real(1), real0);
    EXPECT_EQ(fiscal(1), fiscal0);
    // The alert survives the undone work, which leaves a trace in the receipt's history for
    // someone to correct the sale by hand.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? AND EVENTO = 'ALERTA'", {codigo}), 1);
    EXPECT_FALSE(mensagens().contains("Cancelamento realizado com sucesso!"));
    EXPECT_TRUE(mensagens().last().contains("o estorno da venda falhou")) << mensagens().last().toStdString();
}

TEST_F(Eventos, CancelamentoSemJustificativaNaoVaiASefaz)
{
    const int codigo = vendaAutorizada(62);
    selecionar(codigo, 0);
    // Five characters, under the minimum of 15. The text is refused before any request, so the
    // authority sees no event and the receipt stays "T".
    responder({QStringLiteral("curta")});
    gestao->btnCancelarClick();
    EXPECT_TRUE(sefaz.eventos().empty());
    EXPECT_EQ(cupom(codigo).value("SITUACAO").toString().trimmed(), "T");
    EXPECT_TRUE(mensagens().last().contains("15 caracteres")) << mensagens().last().toStdString();
    // The prompt closed: nothing at all.
    const int antes = int(dialogos->registros.size());
    // An invalid QVariant stands for a closed prompt. The single new record is the prompt itself,
    // so no warning followed it.
    responder({QVariant()});
    gestao->btnCancelarClick();
    EXPECT_EQ(int(dialogos->registros.size()), antes + 1);
}

TEST_F(Eventos, InutilizacaoMarcaAFaixaSemTocarNosUsadosEGuardaOXml)
{
    struct R
    {
        int numero;
        const char* situacao;
    };
    int codigo = 500;
    // Number 120 is left out, to see what happens to a gap. CODIGO runs from 501 to 505 in this
    // order, so 119 is 502 and 121 is 503.
    for (const R& r : {R{118, "T"}, R{119, "R"}, R{121, "G"}, R{122, "C"}, R{123, "X"}}) {
        exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, DATA_EMISSAO, XML) VALUES "
             "(?, ?, '1', '65', ?, 1, CURRENT_DATE, ?)",
             {++codigo, r.numero, QString::fromLatin1(r.situacao), QStringLiteral("<xml %1/>").arg(r.numero)});
        // One item per receipt shows which receipts lose their items and which keep them.
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (?, ?, 1, 1, 1)",
             {codigo, codigo});
    }
    dados->Commit();
    selecionar(503, 3); // number 121
    // This click sends nothing: it proposes a range made of the selected receipt's number alone.
    // The caller may change it before btnInutilizarClick sends it.
    const std::optional<TInutilizacaoNFCe> p = gestao->bbInutilizarClick();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Ano, QString::number(relogio.date().year()));
    EXPECT_EQ(p->Modelo, "65");
    EXPECT_EQ(p->Serie, "1");
    EXPECT_EQ(p->Inicial, "121");
    EXPECT_EQ(p->Final, "121");
    EXPECT_EQ(p->Justificativa, "QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO");
    TInutilizacaoNFCe faixa = *p;
    faixa.Inicial = QStringLiteral("118");
    faixa.Final = QStringLiteral("123");
    gestao->btnInutilizarClick(faixa);
    EXPECT_TRUE(mensagens().contains("Inutilizado com sucesso!")) << mensagens().join(" | ").toStdString();
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Inutilizacao), 1);
    auto sit = [&](int numero) {
        // LIST joins the states of every row with that number, so a duplicate row would show as
        // "I,I" and fail the comparison.
        return valor("SELECT LIST(SITUACAO) FROM NFCE_MASTER WHERE NUMERO = ? AND SERIE = '1'", {numero})
            .toString()
            .trimmed();
    };
    EXPECT_EQ(sit(118), "T");
    // Of the range 118 to 123, the rejected 119 and the saved 121 become "I". The "T", "C" and "X"
    // rows keep their state.
    EXPECT_EQ(sit(119), "I");
    EXPECT_EQ(sit(121), "I");
    EXPECT_EQ(sit(122), "C");
    EXPECT_EQ(sit(123), "X");
    // The gap gets a row of its own, so that number 120 is visibly spent.
    EXPECT_EQ(valor("SELECT CHAVE FROM NFCE_MASTER WHERE NUMERO = 120").toString(), "INUTILIZADA");
    EXPECT_EQ(sit(120), "I");
    // The XML the receipt already had is not overwritten by the marking.
    EXPECT_EQ(valor("SELECT XML FROM NFCE_MASTER WHERE NUMERO = 119").toString(), "<xml 119/>");
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA WHERE M.SITUACAO = 'I'"),
        0);
    // Receipts 118, 122 and 123 were not marked, so their three items remain.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA IN (501, 504, 505)"), 3);
}

TEST_F(Eventos, InutilizacaoParaQuandoUmCupomDaFaixaEstaReservado)
{
    exec("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES "
         "(601, 130, '1', '65', 'O', 1, CURRENT_DATE)");
    dados->Commit();
    auto outro = OutraConexao();
    // Another connection stamps a fresh attempt and commits. No lock is left open: the recent
    // ULTIMA_TENTATIVA alone marks the receipt as being worked on.
    outro->Executa("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = CURRENT_TIMESTAMP WHERE CODIGO = 601");
    outro->Commit();
    selecionar(601, 4);
    const std::optional<TInutilizacaoNFCe> p = gestao->bbInutilizarClick();
    ASSERT_TRUE(p);
    gestao->btnInutilizarClick(*p);
    // The reservation is checked before the authority is called. A number voided there while
    // another program sends its receipt could not be taken back.
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Inutilizacao), 0);
    EXPECT_EQ(cupom(601).value("SITUACAO").toString().trimmed(), "O");
    EXPECT_TRUE(mensagens().last().contains("em processamento por outra instancia"))
        << mensagens().last().toStdString();
}

TEST_F(Eventos, RecuperacaoDeTodosBaixaOEstoqueFiscalSoDeQuemVirouT)
{
    const int a = autorizadaSemResposta(40);
    const int b = autorizadaSemResposta(41);
    const int c = autorizadaSemResposta(42);
    // The first row was authorised already by another road: it never moves the stock again.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'T' WHERE CODIGO = ?", {a});
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'O' WHERE CODIGO IN (?, ?)", {b, c});
    dados->Commit();
    // Column 1 is the number, so the list runs in the order in which the receipts were made, with
    // b before c.
    gestao->Filtro.idx = 1;
    gestao->Filtro.ordem = QStringLiteral(" ASC");
    listar(4);
    ASSERT_EQ(gestao->Linhas().size(), 2);
    ASSERT_TRUE(gestao->LocalizarCodigo(b));
    const Currency antes = fiscal(2);
    responder({1}); // "Deseja Recuperar Todos?" Sim
    gestao->btnRecuperarClick();
    EXPECT_EQ(cupom(b).value("SITUACAO").toString().trimmed(), "T") << mensagens().join(" | ").toStdString();
    EXPECT_EQ(cupom(c).value("SITUACAO").toString().trimmed(), "T");
    // nfeProc wraps the signed document together with its protocol. The row held only the signed
    // part, so the recovery must have stored the fuller one.
    EXPECT_TRUE(cupom(c).value("XML").toString().contains("<nfeProc"));
    // One unit for b and one for c. Had a been counted too, the difference would be 3.
    EXPECT_EQ(fiscal(2), antes - C("2"));
    // Recovered again from the authorised tab: both were "T" already, nothing moves.
    listar(0);
    ASSERT_TRUE(gestao->LocalizarCodigo(a));
    responder({0});
    gestao->btnRecuperarClick();
    EXPECT_EQ(fiscal(2), antes - C("2"));
}

TEST_F(Eventos, RecriarDoXmlTemOsItensEOTotalDoDocumento)
{
    pedido(50, {{1, "1", "10.00", "1.00"}, {2, "2", "5.00"}, {3, "1", "7.50"}});
    const int codigo = agrupar({50});
    TFiscNFeServicos motor;
    // The document is built before the deletion below, since it is made from the rows about to go.
    const QString xml = documentoAssinado(codigo, motor);
    exec("DELETE FROM NFCE_DETALHE WHERE FKVENDA = ?", {codigo});
    exec("UPDATE NFCE_MASTER SET TOTAL = 0 WHERE CODIGO = ?", {codigo});
    dados->Commit();

    // A blank XML is ignored without an exception, and the receipt's items are not touched.
    gestao->RecriarItensDoXML(codigo, QStringLiteral("   "));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = ?", {codigo}), 0);
    gestao->RecriarItensDoXML(codigo, xml);
    QSqlQuery q = dados->Executa("SELECT ITEM, ID_PRODUTO, CAST(TOTAL AS VARCHAR(20)), CST FROM NFCE_DETALHE WHERE "
                                 "FKVENDA = ? ORDER BY ITEM",
                                 {codigo});
    QStringList itens;
    while (q.next())
        itens << QStringLiteral("%1:%2:%3:%4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString(), q.value(3).toString().trimmed());
    // The discount is taken from the line: 10.00 - 1.00 = 9.00. With 5.00 and 7.50 that gives the
    // total of 21.50 checked next, replacing the 0 written above.
    EXPECT_EQ(itens, (QStringList{"1:1:9.00:000", "2:2:5.00:000", "3:3:7.50:200"}));
    EXPECT_EQ(Currency::fromVariant(cupom(codigo).value("TOTAL")).toString(2), "21.50");
    EXPECT_EQ(cupom(codigo).value("XML").toString(), xml);
    // A document whose product code is not a number: the receipt keeps what it had.
    QString ruim = xml;
    // Only the code of the first product changes, so the other two lines are still valid. The
    // whole rebuild has to fail because of one line.
    ruim.replace(QStringLiteral("<cProd>1</cProd>"), QStringLiteral("<cProd>X1</cProd>"));
    EXPECT_THROW(gestao->RecriarItensDoXML(codigo, ruim), ENFCeGestao);
    // The exception leaves the transaction open. The rollback drops whatever the rebuild had done,
    // and the three earlier items are there again.
    dados->Rollback();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = ?", {codigo}), 3);
}
