// The counter's quick return without its window: the search by the entry's digits, the open
// return written on loading, the quantity check, the destinations with their register,
// supervisor and customer rules, a controller refusal, the clean-up of an unfinished return and
// the receipt.
#include "LojaDevolucao.h"

#include "common/relatorios/RelatorioHtml.h"

using namespace devolucaopdv;
using devolucao::TDevolucaoRapida;
using devolucao::TEscolhaDestino;
using devolucao::TFimFinalizacao;
using devolucao::TResultadoBusca;
using devolucao::TTipoNumero;

namespace {

class DevolucaoRapida : public LojaDevolucao
{
protected:
    // The tests rely on the lifetime of this object: destroying it removes a return that was
    // loaded but not finished. That is why several of them create it inside a loop or an inner
    // block and count rows afterwards.
    std::unique_ptr<TDevolucaoRapida> nova() { return std::make_unique<TDevolucaoRapida>(*dados, janelas); }
    int devolucoes() { return contar("SELECT COUNT(*) FROM DEVOLUCAO_MASTER"); }
    // The item row of sale item `itemVenda` (VENDAS_DETALHE.CODIGO) in the open return.
    int linha(const TDevolucaoRapida& d, int itemVenda)
    {
        // AlterarItem takes the code of the return's own row, not that of the sale item, so tests
        // translate through here after loading a sale. Sale items are numbered sale * 10 +
        // position: 5012 is the second item of sale 501.
        return valor("SELECT CODIGO FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? AND FK_DEVOLUCAO_ITEM = ?",
                     {d.Devolucao(), itemVenda})
            .toInt();
    }
};

} // namespace

// What the entry's digits find: a receipt key (its check digit verified), a CPF, a number of up
// to 9 digits (a sale, or an authorised NF-e receipt of this company); any other length is refused.
TEST_F(DevolucaoRapida, BuscaPelaQuantidadeDeDigitos)
{
    QString chaveErrada = ChaveNFCe(45);
    // Index 43 is the last of the 44 digits. A 9 becomes 0 and any other digit goes up by one, so
    // the key keeps its length and stays numeric, and the check digit is the only thing wrong with
    // it.
    chaveErrada[43] = QLatin1Char(chaveErrada.at(43) == QLatin1Char('9') ? '0' : char(chaveErrada.at(43).unicode() + 1));
    const QString naoRec = QString::fromUtf8(
        "Entrada não reconhecida: use a chave (44 dígitos), o número da venda ou o CPF (11 dígitos).");
    struct Caso
    {
        const char* nome;
        QString entrada;
        // Matters only for short numbers: "45" as NFCe finds sale 501 through its receipt, while
        // "501" as Venda is the sale itself. A full key is recognised by its length, and the cases
        // pass it with either type.
        TTipoNumero tipo;
        TResultadoBusca resultado;
        int venda;        // the sale loaded (Carregada)
        QString mensagem; // what was said (Nada)
        QList<int> cpf;   // the sales listed (ListaCpf)
    };
    // The lengths sit on both sides of each limit: 9 digits are looked up as a sale and 10 are
    // refused, 12 is just past a CPF, and 43 and 45 surround the 44 of a key. Sale 504 appears in
    // the CPF list although loading it is refused as fully returned, so the list is no promise
    // that a sale can be loaded.
    const Caso casos[] = {
        {"vazio", "  ", TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QString::fromUtf8("Bipe a chave da NFC-e do cupom, digite o número da venda ou o CPF do cliente."), {}},
        {"sem digitos", "abc", TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QString::fromUtf8("Bipe a chave da NFC-e do cupom, digite o número da venda ou o CPF do cliente."), {}},
        {"chave valida", ChaveNFCe(45), TTipoNumero::Venda, TResultadoBusca::Carregada, 501, {}, {}},
        {"chave com espacos do QR", " " + ChaveNFCe(45).left(20) + " " + ChaveNFCe(45).mid(20) + " ", TTipoNumero::NFCe,
         TResultadoBusca::Carregada, 501, {}, {}},
        {"chave com digito errado", chaveErrada, TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QString::fromUtf8("Chave de acesso inválida: o dígito verificador não confere. Bipe a chave novamente ou use o "
                           "número da venda."),
         {}},
        {"chave de outro banco", ChaveNFCe(77), TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QString::fromUtf8("Chave não localizada nas NFC-e deste banco. Use o número da venda ou o CPF."), {}},
        // The receipt's CPF of a walk-in sale and the customer's own document both count; the open
        // sale 503 of the same customer does not.
        {"cpf com vendas", "529.982.247-25", TTipoNumero::Venda, TResultadoBusca::ListaCpf, 0, {}, {505, 504, 502, 501}},
        {"cpf sem vendas", "111.444.777-35", TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QStringLiteral("Nenhuma venda finalizada encontrada para este CPF."), {}},
        {"venda", "501", TTipoNumero::Venda, TResultadoBusca::Carregada, 501, {}, {}},
        {"nove digitos", "123456789", TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QString::fromUtf8("Venda 123456789 não encontrada."), {}},
        {"dez digitos", "1234567890", TTipoNumero::Venda, TResultadoBusca::Nada, 0, naoRec, {}},
        {"doze digitos", "123456789012", TTipoNumero::Venda, TResultadoBusca::Nada, 0, naoRec, {}},
        {"quarenta e tres", ChaveNFCe(45).left(43), TTipoNumero::Venda, TResultadoBusca::Nada, 0, naoRec, {}},
        {"quarenta e cinco", ChaveNFCe(45) + "1", TTipoNumero::Venda, TResultadoBusca::Nada, 0, naoRec, {}},
        {"nfce autorizada", "45", TTipoNumero::NFCe, TResultadoBusca::Carregada, 501, {}, {}},
        {"nfce so rejeitada", "46", TTipoNumero::NFCe, TResultadoBusca::Nada, 0,
         QString::fromUtf8("NFC-e Nº 46 não encontrada (autorizada) nesta empresa. Confira o número no cupom ou busque "
                           "pelo número da venda."),
         {}},
        {"nfce zero", "0", TTipoNumero::NFCe, TResultadoBusca::Nada, 0, QString::fromUtf8("Número de NFC-e inválido."),
         {}},
        {"venda zero", "0", TTipoNumero::Venda, TResultadoBusca::Nada, 0, QString::fromUtf8("Venda inválida."), {}},
        {"venda aberta", "503", TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QString::fromUtf8("A venda 503 não está FINALIZADA."), {}},
        {"venda devolvida", "504", TTipoNumero::Venda, TResultadoBusca::Nada, 0,
         QString::fromUtf8("A venda 504 já foi devolvida integralmente."), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto d = nova();
        // Drops whatever was said before, so that falas holds only the messages of this search.
        ditos();
        EXPECT_EQ(int(d->Localizar(c.entrada, c.tipo)), int(c.resultado));
        const QStringList falas = ditos();
        if (c.resultado == TResultadoBusca::Nada) {
            EXPECT_EQ(falas, QStringList{c.mensagem});
            // Holds in the middle of the loop too, because the object of the previous case was
            // destroyed at the end of its pass and took its open return along.
            EXPECT_EQ(devolucoes(), 0);
        } else {
            EXPECT_TRUE(falas.isEmpty()) << falas.join('\n').toStdString();
        }
        if (c.resultado == TResultadoBusca::Carregada) {
            EXPECT_EQ(d->Venda(), c.venda);
            EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_MASTER WHERE FK_VENDA = ? AND SITUACAO = 'A'", {c.venda}),
                      1);
        }
        QList<int> listadas;
        // Read in every case, not just for ListaCpf: a search that loads a sale or finds nothing
        // must leave this list empty. The order counts as well, with the highest sale number
        // first.
        for (const auto& v : d->VendasCpf()) listadas << v.venda;
        EXPECT_EQ(listadas, c.cpf);
    }
    // The last object is gone by now, so no loaded case has left its open return behind.
    EXPECT_EQ(devolucoes(), 0);
}

// Loading writes the open return with one row per item with a balance: the item's number, its
// balance, its net unit price (discount included); loading another sale removes the first.
TEST_F(DevolucaoRapida, CarregarGravaADevolucaoAberta)
{
    // A return stored by an older program with the key the sequence gives next: the new key passes it.
    exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, SITUACAO) VALUES (1, 504, 'F')");
    dados->Commit();
    auto d = nova();
    ASSERT_TRUE(d->CarregarVenda(501));
    // Code 1 is already taken by the row inserted above, so the new return has to skip it rather
    // than fail on a duplicate key.
    EXPECT_GT(d->Devolucao(), 1);
    QSqlQuery m = dados->Executa("SELECT FK_VENDA, FK_CLIENTE, DATA, TOTAL, TRIM(OBS), TRIM(SITUACAO), FKEMPRESA, FK_VENDEDOR "
                                 "FROM DEVOLUCAO_MASTER WHERE CODIGO = ?",
                                 {d->Devolucao()});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toInt(), 501);
    EXPECT_EQ(m.value(1).toInt(), 20);
    // This is the day of the return, not of the sale, which the header below dates 01/03/2026.
    EXPECT_EQ(m.value(2).toDate(), QDate(2026, 3, 10));
    // A freshly loaded return is worth zero, because its items start with quantity 0 until
    // AlterarItem sets one.
    EXPECT_EQ(Currency::fromVariant(m.value(3)), Currency());
    EXPECT_EQ(m.value(4).toString(), "DEVOLUCAO Tarnelo");
    EXPECT_EQ(m.value(5).toString(), "A");
    EXPECT_EQ(m.value(6).toInt(), 1);
    EXPECT_EQ(m.value(7).toInt(), 1);
    // Ends the read on this query before the connection is used for the next statements.
    m.finish();
    QStringList itens;
    QSqlQuery i = dados->Executa("SELECT FK_PRODUTO, FK_DEVOLUCAO_ITEM, ITEM, QTD, QTD_VENDIDA, PRECO, TOTAL, "
                                 "STATUS_RETORNO, COALESCE(FK_GRADE, -1) FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? "
                                 "ORDER BY CODIGO",
                                 {d->Devolucao()});
    while (i.next())
        itens << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(i.value(0).toInt())
                     .arg(i.value(1).toInt())
                     .arg(i.value(2).toInt())
                     .arg(Currency::fromVariant(i.value(3)).toString(3), Currency::fromVariant(i.value(4)).toString(3),
                          Currency::fromVariant(i.value(5)).toString(2), Currency::fromVariant(i.value(6)).toString(2),
                          i.value(7).toString().trimmed())
                     .arg(i.value(8).toInt());
    i.finish();
    // Fields in order: product, sale item, item number, quantity to return, balance, net unit
    // price, total, status and grade, where -1 stands for a null grade. Quantity starts at 0 and
    // status at REVENDA.
    EXPECT_EQ(itens, (QStringList{"100|5011|1|0.000|2.000|9.00|0.00|REVENDA|-1", "101|5012|2|0.000|2.000|5.00|0.00|REVENDA|-1"}));
    // The returnable balance follows from the rows above: 2 x 9,00 + 2 x 5,00 = 28,00. The 9,00
    // missing from the sale's 37,00 is one unit of item 5011 that had already been returned.
    EXPECT_EQ(d->Cabecalho(), QString::fromUtf8("Venda 501 de 01/03/2026  |  Total R$ 37,00  |  Saldo devolvível R$ "
                                                "28,00  |  Cliente: MARIA DA SILVA"));
    EXPECT_FALSE(d->ClienteNaoIdentificado());
    EXPECT_TRUE(d->NFeDisponivel());
    EXPECT_EQ(d->LegendaNFe(), QString::fromUtf8("Emitir NF-e de devolução agora (NFC-e 65 autorizada na venda; "
                                                 "desmarcado, o escritório emite depois)"));
    EXPECT_EQ(d->TextoTotal(), "Total a devolver: R$ 0,00");

    // The walk-in customer's sale without a receipt: not identified, no NF-e.
    const int primeira = d->Devolucao();
    ASSERT_TRUE(d->CarregarVenda(502));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {primeira}), 0);
    // Checked apart from the master row, since item rows left without their return would not show
    // up in the count above.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ?", {primeira}), 0);
    EXPECT_TRUE(d->ClienteNaoIdentificado());
    EXPECT_TRUE(d->Cabecalho().endsWith(QString::fromUtf8("Cliente: CONSUMIDOR FINAL  [NÃO IDENTIFICADO - F8]")));
    // The CPF printed on the receipt is available even though the sale's customer counts as not
    // identified; it does not identify the customer by itself.
    EXPECT_EQ(d->CpfNota(), "52998224725");
    EXPECT_FALSE(d->NFeDisponivel());
    EXPECT_EQ(d->LegendaNFe(), QString::fromUtf8("Venda sem documento fiscal autorizado - NF-e de devolução indisponível"));
}

// The item check: the balance plus 0.0005 passes, more is refused without writing; a negative
// quantity becomes 0, an empty status "REVENDA"; the total follows.
TEST_F(DevolucaoRapida, QuantidadeAteOSaldoDoItem)
{
    auto d = nova();
    ASSERT_TRUE(d->CarregarVenda(501));
    const int arroz = linha(*d, 5011);
    struct Caso
    {
        const char* qtd;
        const char* status;
        const char* erro; // empty: stored
        const char* gravada;
        const char* retorno;
        const char* total;
    };
    // All cases act on the same row, so their order matters: the refused 2.001 expects the
    // quantity, status and total left by the 2.0004 before it, and its GARANTIA must not be stored
    // either. With a unit price of 9,00 the totals are 1 x 9,00 = 9,00, 2 x 9,00 = 18,00 and 1.5 x
    // 9,00 = 13,50. A status typed in lower case is stored in capitals.
    const Caso casos[] = {
        {"1", "AVARIADO", "", "1.000", "AVARIADO", "Total a devolver: R$ 9,00"},
        {"2.0004", "", "", "2.000", "REVENDA", "Total a devolver: R$ 18,00"},
        {"2.001", "GARANTIA", "Quantidade maior que o saldo devolvível deste item (2).", "2.000", "REVENDA",
         "Total a devolver: R$ 18,00"},
        {"-1", "garantia", "", "0.000", "GARANTIA", "Total a devolver: R$ 0,00"},
        {"1.5", "REVENDA", "", "1.500", "REVENDA", "Total a devolver: R$ 13,50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.qtd);
        // The return value is the error text itself; an empty string means the row was written.
        EXPECT_EQ(d->AlterarItem(arroz, C(c.qtd), QString::fromLatin1(c.status)), QString::fromUtf8(c.erro));
        EXPECT_EQ(Currency::fromVariant(valor("SELECT QTD FROM DEVOLUCAO_DETALHE WHERE CODIGO = ?", {arroz})).toString(3),
                  c.gravada);
        EXPECT_EQ(texto("SELECT STATUS_RETORNO FROM DEVOLUCAO_DETALHE WHERE CODIGO = ?", {arroz}), c.retorno);
        EXPECT_EQ(d->TextoTotal(), c.total);
    }
    // A point groups the thousands, a comma marks the decimals and trailing zeros are dropped,
    // which is also why the refusal above reads "(2)" and not "(2,000)".
    EXPECT_EQ(devolucao::FormataQuantidade(C("1234.5")), "1.234,5");
}

// The destinations: the exchange moves no money; cash needs this terminal's open register and a
// supervisor, and goes out of that register; credit needs an identified customer. Every stop
// leaves the open return as it was.
TEST_F(DevolucaoRapida, DestinosRegistradoresEClienteIdentificado)
{
    // Parado covers every way of stopping before the finish: no register, supervisor refused,
    // customer not identified, or the question answered with no.
    enum Fim { Parado, Finalizada };
    struct Caso
    {
        const char* nome;
        int venda;
        TEscolhaDestino escolha;
        bool caixaAberto;
        bool supervisor; // the supervisor dialog's answer
        int identificado; // the customer identification's answer (0: cancelled)
        int resposta;    // the confirmation's button (0 Sim, 1 Não)
        Fim fim;
        QString aviso;   // the warning said before anything (empty: none)
        // How many times each dialog must have been opened. Cash without a register expects 0
        // supervisors, so the register is checked before anyone is called, and credit for a known
        // customer expects no identification.
        int supervisores, identificacoes;
    };
    const QString semCaixa = QString::fromUtf8("Devolução em DINHEIRO exige o caixa aberto neste terminal (F2 - Abrir "
                                               "Caixa). A troca e o crédito continuam disponíveis.");
    const Caso casos[] = {
        {"troca", 501, TEscolhaDestino::Troca, true, true, 0, 0, Finalizada, {}, 0, 0},
        {"troca sem caixa", 501, TEscolhaDestino::Troca, false, true, 0, 0, Finalizada, {}, 0, 0},
        {"dinheiro sem caixa", 501, TEscolhaDestino::Dinheiro, false, true, 0, 0, Parado, semCaixa, 0, 0},
        {"dinheiro com caixa", 501, TEscolhaDestino::Dinheiro, true, true, 0, 0, Finalizada, {}, 1, 0},
        {"dinheiro recusado", 501, TEscolhaDestino::Dinheiro, true, false, 0, 0, Parado, {}, 1, 0},
        {"credito identificado", 501, TEscolhaDestino::Credito, true, true, 0, 0, Finalizada, {}, 0, 0},
        {"credito do consumidor sem identificar", 502, TEscolhaDestino::Credito, true, true, 0, 0, Parado, {}, 0, 1},
        {"credito do consumidor identificado", 502, TEscolhaDestino::Credito, true, true, 20, 0, Finalizada, {}, 0, 1},
        {"nao confirmada", 501, TEscolhaDestino::Troca, true, true, 0, 1, Parado, {}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The checks below count movements and credits by value, so rows left by an earlier case
        // with the same 9,00 would be counted again.
        exec("DELETE FROM CLIENTE_CREDITO");
        exec("DELETE FROM CONTAS_MOVIMENTO");
        exec("DELETE FROM CAIXA");
        dados->Commit();
        // Zero in both stands for a terminal without an open register. The 3 and 7 return in the
        // CONTAS_MOVIMENTO check, which proves that the money left this very register and lot.
        dados->idCaixa = c.caixaAberto ? 3 : 0;
        dados->Lote = c.caixaAberto ? 7 : 0;
        janelas.supervisor = c.supervisor;
        janelas.cliente = c.identificado;
        // The window script is shared by all cases and its records add up, so both are cleared
        // before each one.
        janelas.supervisores = 0;
        janelas.cpfsSugeridos.clear();
        auto d = nova();
        ASSERT_TRUE(d->CarregarVenda(c.venda));
        // The first item of the sale: 501 gives 5011 and 502 gives 5021. One unit is worth 9,00
        // and 5,00 respectively, the amounts expected in the question below.
        const int item = linha(*d, c.venda * 10 + 1);
        ASSERT_EQ(d->AlterarItem(item, C("1"), {}), QString());
        // Taken after loading and typing the quantity, so a stopped finish is compared with the
        // open return as the user left it, not with an empty database.
        const QString antes = fotografia();
        ditos();
        // Answers are used up in the order the dialogs appear: the confirmation, the success
        // message, the offer of a receipt. A case that stops early leaves some unused, and the
        // next case replaces the whole list.
        dialogos->respostas = {c.resposta, 0 /* finished */, 1 /* no receipt */};
        const TFimFinalizacao fim = d->Finalizar(c.escolha, false);
        const QStringList falas = ditos();
        EXPECT_EQ(janelas.supervisores, c.supervisores);
        EXPECT_EQ(janelas.cpfsSugeridos.size(), c.identificacoes);
        const QString tipo = TDevolucaoRapida::TextoEscolha(c.escolha);
        if (c.fim == Parado) {
            EXPECT_EQ(int(fim), int(TFimFinalizacao::Parado));
            EXPECT_EQ(fotografia(), antes);
            // Without a warning the messages are not compared, because a declined confirmation
            // still leaves its question among them.
            if (!c.aviso.isEmpty()) {
                EXPECT_EQ(falas, QStringList{c.aviso});
            }
            // Nothing was finished, so there is nothing to undo; the open return goes away with d
            // at the end of this pass.
            continue;
        }
        ASSERT_EQ(int(fim), int(TFimFinalizacao::Finalizada)) << falas.join('\n').toStdString();
        QSqlQuery m = dados->Executa("SELECT TRIM(SITUACAO), TRIM(TIPO_DEVOLUCAO), TOTAL, FK_CLIENTE FROM DEVOLUCAO_MASTER "
                                     "WHERE CODIGO = ?",
                                     {d->Devolucao()});
        ASSERT_TRUE(m.next());
        EXPECT_EQ(m.value(0).toString(), "F");
        EXPECT_EQ(m.value(1).toString(), tipo);
        const Currency total = Currency::fromVariant(m.value(2));
        const int cliente = m.value(3).toInt();
        m.finish();
        EXPECT_TRUE(falas.contains(QString::fromUtf8("Devolução finalizada com sucesso!") + d->Resultado().Resumo));
        // The confirmation is the first thing said in a case that finishes, and it names both the
        // amount and the destination, so the user sees them before agreeing.
        EXPECT_TRUE(falas.first().startsWith(QStringLiteral("FINALIZAR a devolução de R$ ") +
                                             (c.venda == 501 ? "9,00 (" : "5,00 (") + tipo + ")?"));
        const int movimentos = contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE ID_CONTA_CAIXA = 3 AND LOTE = 7 "
                                      "AND SAIDA = ?",
                                      {total.toVariant()});
        // Only cash creates a movement; an exchange or a credit must leave the register untouched
        // even when it is open.
        EXPECT_EQ(movimentos, c.escolha == TEscolhaDestino::Dinheiro ? 1 : 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE TIPO = 'G' AND FK_CLIENTE = 20 AND VALOR = ?",
                         {total.toVariant()}),
                  c.escolha == TEscolhaDestino::Credito ? 1 : 0);
        // For sale 502 the customer comes from the identification dialog, so this shows that the
        // return itself was moved from the walk-in customer to customer 20.
        if (c.escolha == TEscolhaDestino::Credito) {
            EXPECT_EQ(cliente, 20);
        }
        // Undone for the next case.
        TDevolucaoController(*dados).CancelarDevolucaoVenda(d->Devolucao());
        exec("DELETE FROM DEVOLUCAO_DETALHE");
        exec("DELETE FROM DEVOLUCAO_MASTER");
        // Puts back the starting state of the sales, in which one unit of items 5011 and 5041 was
        // already returned. A new sale that starts with returned units has to be added here, or
        // later cases will see a wrong balance.
        exec("UPDATE VENDAS_DETALHE SET QTD_DEVOLVIDA = CASE WHEN CODIGO IN (5011, 5041) THEN 1 ELSE 0 END");
        dados->Commit();
    }
}

// A refusal of the controller keeps the return open ("A") for another try; the next try passes.
TEST_F(DevolucaoRapida, RecusaDoControladorDeixaAberta)
{
    auto d = nova();
    ASSERT_TRUE(d->CarregarVenda(501));
    ASSERT_EQ(d->AlterarItem(linha(*d, 5012), C("2"), {}), QString());
    {
        // Makes the finish fail at its stock step for as long as this block lasts. When the block
        // ends the normal service is back, which lets the second attempt go through.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>("devolucao.estoque"));
        ditos();
        dialogos->respostas = {0};
        EXPECT_EQ(int(d->Finalizar(TEscolhaDestino::Troca, false)), int(TFimFinalizacao::Recusado));
        const QStringList falas = ditos();
        // Just the confirmation and the refusal: the success message and the receipt offer must
        // not appear, which is why one answer is enough.
        ASSERT_EQ(falas.size(), 2);
        EXPECT_TRUE(falas[1].startsWith(QString::fromLatin1(TDevolucaoController::PrefixoFinalizacao)))
            << falas[1].toStdString();
    }
    EXPECT_EQ(texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {d->Devolucao()}), "A");
    // Still the initial stock, so the failed attempt left no partial entry behind.
    EXPECT_EQ(Currency::fromVariant(valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 101")), C("10"));
    EXPECT_FALSE(d->Finalizada());
    dialogos->respostas = {0, 0, 1};
    EXPECT_EQ(int(d->Finalizar(TEscolhaDestino::Troca, false)), int(TFimFinalizacao::Finalizada));
    // 10 + 2 = 12. A result of 14 would mean that the refused attempt had counted as well.
    EXPECT_EQ(Currency::fromVariant(valor("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 101")), C("12"));
}

// Leaving after typing quantities leaves no return behind; a finished one stays as it is.
TEST_F(DevolucaoRapida, SairSemFinalizarNaoDeixaDevolucao)
{
    {
        // The inner block ends the object's life before the counts below, just as closing the
        // window would. The typed quantity was already written to the database, so there is
        // something real to remove.
        auto d = nova();
        ASSERT_TRUE(d->CarregarVenda(501));
        ASSERT_EQ(d->AlterarItem(linha(*d, 5011), C("1"), QStringLiteral("AVARIADO")), QString());
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_MASTER"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE"), 0);
    {
        auto d = nova();
        ASSERT_TRUE(d->CarregarVenda(501));
        ASSERT_EQ(d->AlterarItem(linha(*d, 5011), C("1"), {}), QString());
        dialogos->respostas = {0, 0, 1};
        ASSERT_EQ(int(d->Finalizar(TEscolhaDestino::Troca, false)), int(TFimFinalizacao::Finalizada));
    }
    // The same destruction took place after a finish, and this time the return must survive it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_MASTER WHERE SITUACAO = 'F'"), 1);
    // The rows without a quantity went with the finish; the returned one stays.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEVOLUCAO_DETALHE"), 1);
}

// The receipt lists the returned items, the destination, the credit given and the customer's
// balance after it, with every value escaped; a finish with an NF-e offers to open it.
TEST_F(DevolucaoRapida, ComprovanteDaDevolucao)
{
    // Item 5061 is product 102, two units at 7,50, which makes the 15,00 of the credit. Product
    // 100 is there to stay unreturned, so that the receipt can be checked for leaving it out.
    venda(506, "F", 20, "0", "", {{102, "2", "7.50", "0", "0"}, {100, "1", "10.00", "0", "0"}});
    // An earlier credit of 2,50 separates the two figures on the receipt: 15,00 given now and 2,50
    // + 15,00 = 17,50 as the balance afterwards. Without it both would be equal and a mix-up would
    // go unnoticed.
    exec("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, TIPO, VALOR) VALUES (1, 20, 1, '2026-01-01', "
         "'G', 2.50)");
    dados->Commit();
    auto d = nova();
    ASSERT_TRUE(d->CarregarVenda(506));
    ASSERT_EQ(d->AlterarItem(linha(*d, 5061), C("2"), QStringLiteral("AVARIADO")), QString());
    dialogos->respostas = {0, 0, 1};
    ASSERT_EQ(int(d->Finalizar(TEscolhaDestino::Credito, false)), int(TFimFinalizacao::Finalizada));
    // Built after the finish, because the credit and the new balance exist only from then on.
    const QString html = d->MontarComprovante()->MontaHtml();
    for (const QString& esperado :
         {QString::fromUtf8("Comprovante de Devolução de Venda Nº ") + QString::number(d->Devolucao()),
          QString::fromUtf8("Cliente: MARIA DA SILVA  |  Venda de origem Nº 506"),
          QStringLiteral("Destino financeiro: GERA CREDITO"),
          QString::fromUtf8("CRÉDITO gerado para o cliente: R$ 15,00  (use na próxima compra: forma CRÉDITO CLIENTE)"),
          QString::fromUtf8("Saldo de crédito do cliente após a devolução: R$ 17,50"),
          QStringLiteral("SABAO &lt;b&gt;&amp;&lt;/b&gt;"), QStringLiteral("AVARIADO"), QStringLiteral(">2<"),
          QStringLiteral("7,50"), QStringLiteral("15,00"), QStringLiteral("Assinatura do cliente")})
        EXPECT_TRUE(html.contains(esperado)) << esperado.toStdString();
    // The product's name contains markup characters on purpose. The escaped form is required
    // above, and the raw form must not appear anywhere else in the page.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>&</b>")));
    // Only the returned item is listed.
    EXPECT_FALSE(html.contains(QStringLiteral("ARROZ")));
    // The line about cash belongs to the other destination and must not be printed for a credit.
    EXPECT_FALSE(html.contains(QStringLiteral("DINHEIRO no caixa")));
}
