// F5 of the NFC-e screen against the local tax authority in strict mode: the row is claimed before
// anything goes out, rebuilt, checked, sent, and every answer ends in one stored status with its
// attempt recorded on the row and in LOG_NFCE.
#include "tests/support/nfce/GestaoFixture.h"

#include "tests/support/motor/MotorDeTeste.h"

using namespace gestaonfce;
using testsupport::SefazLocal;

namespace {

// Each test clicks the screen's button and then reads the outcome from four places: the row, the
// dialogs shown, LOG_NFCE and the local authority's own counters. Only the four together tell a
// refused send from one that went out and was badly stored.
class Transmissao : public GestaoFixture
{
protected:
    // A saved receipt grouped from one order of `linhas`, listed on the "Gravados" tab and selected.
    int gravado(int pedidoCodigo, const std::vector<Linha>& linhas = {{1, "2", "20.00"}, {2, "1", "5.00"}})
    {
        pedido(pedidoCodigo, linhas);
        const int codigo = agrupar({pedidoCodigo});
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. After a failed grouping the test goes on with a code of 0 or less, so
        // the messages printed here are the ones to read first.
        EXPECT_GT(codigo, 0) << mensagens().join(" | ").toStdString();
        selecionar(codigo, 3);
        return codigo;
    }
    // F5 for the selected row only ("Deseja Enviar Todos?" answered "Não").
    void f5()
    {
        // The answer is queued before the click because the question is asked while
        // btnTransmitirClick runs. Index 0 is "Não"; the list test queues 1 to send them all.
        responder({0});
        gestao->btnTransmitirClick();
    }
    QString situacao(int c) { return cupom(c).value("SITUACAO").toString().trimmed(); }
    // toInt turns NULL into 0, so an expected 0 accepts both a counter at zero and one that was
    // never written.
    int tentativas(int c) { return cupom(c).value("TENTATIVAS_TRANSMISSAO").toInt(); }
    // The claim's minute passed (the database's clock cannot be moved).
    void liberarReserva(int c)
    {
        // A fresh ULTIMA_TENTATIVA is what makes F5 refuse a row as being processed elsewhere, so
        // a second F5 within one test needs this call first. The counter and the log are left
        // alone and go on adding up.
        exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = NULL WHERE CODIGO = ?", {c});
        dados->Commit();
    }
    // Counts authorisation requests since the test began, not since the last f5. Consultations are
    // counted apart, so a 204 followed by a consultation adds one here and not two.
    int envios() { return sefaz.contar(SefazLocal::Servico::Autorizacao); }
};

} // namespace

TEST_F(Transmissao, DoisPedidosAgrupadosAutorizadosComNfeProcEEstoqueFiscalUmaVez)
{
    pedido(70, {{1, "2", "20.00"}});
    pedido(71, {{2, "1", "5.00"}});
    const int codigo = agrupar({70, 71});
    selecionar(codigo, 3);
    // Read after the grouping and before the send, so the differences checked below belong to the
    // send alone: 2 units of product 1 from order 70 and 1 unit of product 2 from order 71.
    const Currency antes1 = fiscal(1), antes2 = fiscal(2);
    f5();
    EXPECT_EQ(situacao(codigo), "T") << mensagens().join(" | ").toStdString();
    const QSqlRecord m = cupom(codigo);
    const QString chave = m.value("CHAVE").toString().trimmed();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(sefaz.autorizada(chave));
    EXPECT_EQ(m.value("PROTOCOLO").toString().trimmed(), sefaz.protocoloDe(chave).nProt);
    const QString xml = m.value("XML").toString();
    EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(200).toStdString();
    assinaturaValida(xml);
    EXPECT_EQ(m.value("FLAG").toString().trimmed(), "N");
    EXPECT_EQ(m.value("ABERTO").toString().trimmed(), "N");
    EXPECT_EQ(fiscal(1), antes1 - C("2"));
    EXPECT_EQ(fiscal(2), antes2 - C("1"));
    EXPECT_EQ(eventosLog(codigo), (QStringList{"ENVIO", "RETORNO"}));
    EXPECT_EQ(tentativas(codigo), 1);
    EXPECT_EQ(cupom(codigo).value("ULTIMO_CSTAT").toInt(), 100);
    EXPECT_TRUE(mensagens().contains("NFCe transmitido com sucesso!"));
    // The list was refreshed: the row left the "Gravados" tab. F5 on an authorised row does nothing.
    ASSERT_TRUE(gestao->AguardarLista(30000));
    selecionar(codigo, 0);
    // No answer is queued for this click, and an equal dialog count shows that not even the "send
    // all" question was asked. The unchanged send count and stock then show that nothing was
    // transmitted or taken twice.
    const int perguntas = int(dialogos->registros.size());
    gestao->btnTransmitirClick();
    EXPECT_EQ(int(dialogos->registros.size()), perguntas);
    EXPECT_EQ(envios(), 1);
    EXPECT_EQ(fiscal(1), antes1 - C("2"));
}

TEST_F(Transmissao, SemRespostaDepoisDuplicidade204ConsultadaAutoriza)
{
    const int codigo = gravado(72);
    // The authority decides and keeps the document, but its answer comes after the client gave up.
    tempoLimiteMs = 1500;
    SefazLocal::Roteiro lento(SefazLocal::Forma::DecidirEAtrasar);
    // The answer takes 4000 ms against a client limit of 1500 ms, so the client has given up long
    // before it comes. The delay must stay well above the limit, or the first attempt would simply
    // be authorised.
    lento.atrasoMs = 4000;
    sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
    f5();
    // An unanswered send leaves the row saved, so that F5 can take it again, but it still counts
    // as an attempt. EXCECAO stands in the log where RETORNO would be.
    EXPECT_EQ(situacao(codigo), "G");
    EXPECT_EQ(eventosLog(codigo), (QStringList{"ENVIO", "EXCECAO"}));
    EXPECT_EQ(tentativas(codigo), 1);
    EXPECT_TRUE(cupom(codigo).value("ULTIMO_XMOTIVO").toString().startsWith("Sem retorno da SEFAZ"))
        << cupom(codigo).value("ULTIMO_XMOTIVO").toString().toStdString();
    sefaz.liberar();
    // The same document again (same issue time, same key): 204, then the consultation's 100.
    tempoLimiteMs = 20000;
    liberarReserva(codigo);
    selecionar(codigo, 3);
    f5();
    EXPECT_EQ(situacao(codigo), "T") << mensagens().join(" | ").toStdString();
    const QString chave = cupom(codigo).value("CHAVE").toString().trimmed();
    // Both attempts reached the authorisation service. The consultation that settles the 204 adds
    // no event of its own to the log, so the second attempt is again one ENVIO and one RETORNO,
    // and the counter goes from 1 to 2.
    EXPECT_EQ(envios(), 2);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::ConsultaProtocolo), 1);
    EXPECT_EQ(cupom(codigo).value("PROTOCOLO").toString().trimmed(), sefaz.protocoloDe(chave).nProt);
    EXPECT_TRUE(cupom(codigo).value("XML").toString().contains("<nfeProc"));
    EXPECT_EQ(eventosLog(codigo), (QStringList{"ENVIO", "EXCECAO", "ENVIO", "RETORNO"}));
    EXPECT_EQ(tentativas(codigo), 2);
}

TEST_F(Transmissao, Duplicidade539Consultada217FicaDComAChaveEODocumentoConstruidos)
{
    const int codigo = gravado(73);
    // A document of an earlier attempt under another key.
    const QString chaveVelha = QStringLiteral("35261211222333000181650010000099991000000011");
    // The row is changed directly and committed, then selected again on the tab for status D.
    // Without the new selection the grid would still hold G, and F5 would stop at the check for a
    // row changed by another terminal.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'D', CHAVE = ?, XML = ? WHERE CODIGO = ?",
         {chaveVelha, QStringLiteral("<NFe><infNFe Id=\"NFe%1\"/></NFe>").arg(chaveVelha), codigo});
    dados->Commit();
    selecionar(codigo, 1);
    SefazLocal::Roteiro dup;
    dup.cStatProtocolo = 539;
    dup.xMotivo =
        QStringLiteral("Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:%1]").arg(chaveVelha);
    sefaz.programar(SefazLocal::Servico::Autorizacao, dup);
    f5();
    EXPECT_EQ(situacao(codigo), "D");
    const QSqlRecord m = cupom(codigo);
    const QString chave = m.value("CHAVE").toString().trimmed();
    // The row must end with the key of the document just built, not with the old one it held,
    // which the rejection text also names. CHAVE and XML are checked together because a key stored
    // beside another document's XML would be useless.
    EXPECT_NE(chave, chaveVelha);
    ASSERT_EQ(chave.size(), 44);
    const QString xml = m.value("XML").toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"NFe") + chave));
    assinaturaValida(xml);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::ConsultaProtocolo), 1);
    EXPECT_EQ(m.value("FLAG").toString().trimmed(), "N");
    // The message of the send's status is shown; the attempt is recorded.
    EXPECT_TRUE(mensagens().last().contains("cStat 539")) << mensagens().last().toStdString();
    EXPECT_EQ(eventosLog(codigo), (QStringList{"ENVIO", "RETORNO"}));
    EXPECT_EQ(tentativas(codigo), 1);
}

TEST_F(Transmissao, CanceladaEDenegadaFicamComASituacaoDaSEFAZ)
{
    struct Caso
    {
        int cStat;
        const char* situacao;
        bool datas; // the emission date written from the document
    };
    int pedidoCodigo = 80;
    // The order number is incremented before use, so the cases work on orders 81 and 82. Each has
    // its own receipt, and its log and attempt counter start empty.
    for (const Caso& c : {Caso{218, "C", true}, Caso{110, "X", false}}) {
        SCOPED_TRACE(c.cStat);
        const int codigo = gravado(++pedidoCodigo);
        // Dated two days back so that a rewritten date can be told from an untouched one; with
        // today's date both would look the same.
        exec("UPDATE NFCE_MASTER SET DATA_EMISSAO = ? WHERE CODIGO = ?", {relogio.date().addDays(-2), codigo});
        dados->Commit();
        selecionar(codigo, 3);
        SefazLocal::Roteiro r;
        r.cStatProtocolo = c.cStat;
        sefaz.programar(SefazLocal::Servico::Autorizacao, r);
        f5();
        const QSqlRecord m = cupom(codigo);
        EXPECT_EQ(m.value("SITUACAO").toString().trimmed(), c.situacao) << mensagens().join(" | ").toStdString();
        EXPECT_EQ(m.value("FLAG").toString().trimmed(), "N");
        EXPECT_EQ(m.value("CHAVE").toString().trimmed().size(), 44);
        // Compares two booleans. For 218 the date must have moved, so the left side is false and
        // so is !datas; for 110 the date must still be two days old, so both are true.
        EXPECT_EQ(m.value("DATA_EMISSAO").toDate() == relogio.date().addDays(-2), !c.datas);
        EXPECT_TRUE(mensagens().last().contains(QStringLiteral("cStat %1").arg(c.cStat)));
        EXPECT_EQ(eventosLog(codigo), (QStringList{"ENVIO", "RETORNO"}));
        EXPECT_EQ(tentativas(codigo), 1);
        // The receipt sells 2 units of product 1, so 98 here would mean that a cancelled or denied
        // document had taken fiscal stock.
        EXPECT_EQ(fiscal(1), C("100"));
    }
}

TEST_F(Transmissao, AutorizadaForaDoPrazo150ContaComo100)
{
    const int codigo = gravado(78);
    SefazLocal::Roteiro r;
    r.cStatProtocolo = 150;
    sefaz.programar(SefazLocal::Servico::Autorizacao, r);
    f5();
    EXPECT_EQ(situacao(codigo), "T") << mensagens().join(" | ").toStdString();
    EXPECT_TRUE(cupom(codigo).value("XML").toString().contains("<nfeProc"));
    // The stock starts at 100 and the default receipt sells 2 units, so a late authorisation takes
    // stock just as a 100 does.
    EXPECT_EQ(fiscal(1), C("98"));
}

TEST_F(Transmissao, LinhaReservadaPorOutroProgramaNaoVaiParaASEFAZ)
{
    const int codigo = gravado(74);
    auto outro = OutraConexao();
    // Stamped through a second connection and committed, since an uncommitted change would not be
    // visible to the screen's connection.
    outro->Executa("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = CURRENT_TIMESTAMP WHERE CODIGO = ?", {codigo});
    outro->Commit();
    f5();
    // Looks at requests to every service, which is stricter than envios() being 0: not even a
    // consultation may leave for a row held by another program.
    EXPECT_TRUE(sefaz.requisicoes().empty());
    EXPECT_EQ(situacao(codigo), "G");
    EXPECT_TRUE(mensagens().contains("Em processamento por outra instancia"));
    EXPECT_TRUE(eventosLog(codigo).isEmpty());
    EXPECT_EQ(tentativas(codigo), 0);
}

TEST_F(Transmissao, SituacaoMudadaPorOutroTerminalNadaEEnviado)
{
    const int codigo = gravado(75);
    auto outro = OutraConexao();
    // Changed after the row was selected, so the grid still shows G while the database holds T.
    // The screen has to read the status again before sending, and its message names both values.
    outro->Executa("UPDATE NFCE_MASTER SET SITUACAO = 'T' WHERE CODIGO = ?", {codigo});
    outro->Commit();
    f5();
    EXPECT_TRUE(sefaz.requisicoes().empty());
    ASSERT_FALSE(mensagens().isEmpty());
    EXPECT_TRUE(mensagens().contains(
        "Esta NFCe foi atualizada por outro terminal (SITUACAO atual no banco: T, no grid: G).\nA lista vai ser "
        "atualizada. Se ainda for necessario retransmitir, selecione novamente e tente."));
    EXPECT_TRUE(eventosLog(codigo).isEmpty());
}

TEST_F(Transmissao, TodosDaListaAPartirDoSelecionadoSemMensagemDeSucesso)
{
    std::vector<int> codigos;
    for (int p = 90; p < 93; ++p) {
        pedido(p, {{1, "1", "10.00"}});
        codigos.push_back(agrupar({p}));
    }
    // Ascending order makes the list follow the order in which the receipts were created. Starting
    // at codigos[1] therefore leaves codigos[0] behind and sends exactly two.
    gestao->Filtro.idx = 1; // by number, ascending
    gestao->Filtro.ordem = QStringLiteral(" ASC");
    listar(3);
    ASSERT_EQ(gestao->Linhas().size(), 3);
    ASSERT_TRUE(gestao->LocalizarCodigo(codigos[1]));
    responder({1});
    gestao->btnTransmitirClick();
    EXPECT_EQ(situacao(codigos[0]), "G");
    EXPECT_EQ(situacao(codigos[1]), "T");
    EXPECT_EQ(situacao(codigos[2]), "T");
    EXPECT_FALSE(mensagens().contains("NFCe transmitido com sucesso!"));
    EXPECT_EQ(envios(), 2);
}

TEST_F(Transmissao, SilenciosaGravaAFalhaDaValidacaoLocalSemMostrar)
{
    // This CFOP is what makes the local check fail. It is set before the order is created, so the
    // order and its receipt are made from the changed product.
    exec("UPDATE PRODUTO SET CFOP = '6102' WHERE CODIGO = 1");
    dados->Commit();
    const int codigo = gravado(76, {{1, "1", "10.00"}});
    const int antes = int(dialogos->registros.size());
    EXPECT_FALSE(gestao->RetransmitirSilencioso(codigo));
    EXPECT_EQ(int(dialogos->registros.size()), antes);
    const QSqlRecord m = cupom(codigo);
    // No answer came from the authority, so there is no status code and the reason is kept in
    // ULTIMO_XMOTIVO alone. A failure before the send is not counted as an attempt either.
    EXPECT_EQ(m.value("ULTIMO_CSTAT").toInt(), 0);
    EXPECT_TRUE(m.value("ULTIMO_XMOTIVO").toString().startsWith("Validacao local: "));
    EXPECT_LE(m.value("ULTIMO_XMOTIVO").toString().size(), 1024);
    EXPECT_EQ(envios(), 0);
    EXPECT_EQ(tentativas(codigo), 0);
    // A code not in the list: nothing is sent.
    EXPECT_FALSE(gestao->RetransmitirSilencioso(987654));
    EXPECT_EQ(envios(), 0);
}

TEST_F(Transmissao, SemDireitoDeEdicaoNadaAcontece)
{
    const int codigo = gravado(77);
    exec("UPDATE PEMISSOES SET EDITAR = 'N' WHERE FKUSUARIO = 1");
    dados->Commit();
    // The screen is created anew after the right is withdrawn, so the test holds whether the right
    // is read on opening or on each click.
    novaGestao(true);
    selecionar(codigo, 3);
    const int antes = int(dialogos->registros.size());
    gestao->btnTransmitirClick();
    gestao->btnCancelarClick();
    EXPECT_FALSE(gestao->bbInutilizarClick());
    gestao->btnRecuperarClick();
    gestao->btnLoteClick();
    EXPECT_EQ(gestao->btnTransmitirLoteClick(), 0);
    EXPECT_FALSE(gestao->DefinirRetransmissao(false));
    EXPECT_FALSE(gestao->ForcarVarredura());
    EXPECT_EQ(int(dialogos->registros.size()), antes);
    EXPECT_TRUE(sefaz.requisicoes().empty());
    EXPECT_EQ(situacao(codigo), "G");
    // Shows that DefinirRetransmissao(false) above was really refused: a call that returned false
    // but still switched retransmission off would be caught here.
    EXPECT_TRUE(gestao->RetransmissaoLigada());
}

TEST(ChaveAcesso, FormaEExtracao)
{
    const QString chave = QStringLiteral("35261211222333000181650010000000101123456780");
    EXPECT_TRUE(TGestaoNFCe::ChaveAcessoValida(chave));
    QString letras = chave;
    // Replaces positions 8 to 10, counted from 0, which lie inside the CNPJ (positions 6 to 19),
    // where letters are accepted. The last digit is not recomputed, and the key still passes.
    letras.replace(8, 3, QStringLiteral("ABC"));
    EXPECT_TRUE(TGestaoNFCe::ChaveAcessoValida(letras));
    QString ruim = chave;
    // Position 21 is the second digit of the model, so "65" becomes "6A". Outside the CNPJ a
    // letter makes the key invalid.
    ruim[21] = QLatin1Char('A');
    EXPECT_FALSE(TGestaoNFCe::ChaveAcessoValida(ruim));
    EXPECT_EQ(TGestaoNFCe::ExtrairChaveAcesso(QStringLiteral("Duplicidade [chNFe:%1]").arg(chave)), chave);
    // A 45-character run whose first window is malformed: the second.
    EXPECT_EQ(TGestaoNFCe::ExtrairChaveAcesso(QStringLiteral("motivo: A") + chave), chave);
    // toLower changes nothing in a key made of digits; the replacement then puts a lower-case
    // letter wherever there was a 3, the first position included. Nothing is extracted, and the
    // result is empty.
    EXPECT_EQ(TGestaoNFCe::ExtrairChaveAcesso(chave.toLower().replace(QLatin1Char('3'), QLatin1Char('a'))), "");
}
