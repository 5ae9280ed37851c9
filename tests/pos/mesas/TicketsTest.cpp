/*
 * Checks what the kitchen, bar, delivery and reprint tickets say and where they are sent. Printing
 * is followed end to end: the ticket class composes a text, writes it to a file in the program
 * folder and hands it to the printing module, which sends it to a capture printer. Tests therefore
 * compare three things: the composed text with golden files, the written file, and the bytes
 * received. The reprint fixture builds on the ticket fixture and adds payments, instalments and
 * fiscal receipts.
 */
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/impressao/DMImpressao.h"
#include "pos/mesas/Reimpressao.h"
#include "pos/mesas/TicketsCozinha.h"
#include "tests/pos/mesas/MesasFixture.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/TextoDosLogs.h"

#include <QFile>
#include <QSqlQuery>

namespace {

using mesas::TReimpressao;
using mesas::TTicketsCozinha;

// The golden text `nome`; FISC_ATUALIZAR_GOLDENS=1 writes it instead.
void Golden(const char* nome, const QString& texto)
{
    // FISC_GOLDENS_MESAS must be a string literal, because it is joined to the slash at compile
    // time.
    const QString arquivo = QStringLiteral(FISC_GOLDENS_MESAS "/") + QString::fromLatin1(nome);
    QFile f(arquivo);
    // Only the presence of the variable counts, whatever its value. In this mode nothing is
    // compared, so such a run proves nothing about the texts.
    if (qEnvironmentVariableIsSet("FISC_ATUALIZAR_GOLDENS")) {
        // A fatal assertion in this helper only leaves the helper; the calling test carries on
        // with its next golden.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return;
    }
    // Opened without text mode, so line endings are compared exactly as stored.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    EXPECT_EQ(texto, QString::fromUtf8(f.readAll())) << nome;
}

// A restaurant sale on table 5 of "LOJA" with a bar item and a kitchen item whose name is a tag,
// a delivery sale of a registered customer, on a terminal whose receipt printer is a capture.
class Tickets : public MesasFixture
{
protected:
    void SetUp() override
    {
        MesasFixture::SetUp();
        dados->Executa("UPDATE EMPRESA SET ENDERECO = 'RUA DO PORTO', NUMERO = '12', BAIRRO = 'CENTRO', CIDADE = 'SANTOS', "
                       "UF = 'SP', FONE = ' 1333334444 ' WHERE CODIGO = 1");
        // The row inserted next must carry the name this terminal goes by. That is the configured
        // name, or the computer's name when none is set.
        nome = dados->nometerminal.isEmpty() ? TDados::Getcomputer() : dados->nometerminal;
        dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS, VELOCIDADE, "
                       "LINHAS_ENTRE_CUPOM, ESPACO_ENTRE_LINHAS, EH_CAIXA) VALUES (?, '2', 'EPSON', ?, 40, 9600, 0, '0', 'S')",
                       {nome, impressora.endereco()});
        produto(10, "REFRIGERANTE LATA", "5.00");
        produto(11, "<corte>X", "20.00");
        // Makes product 10 the bar item. Product 11 gets no such mark and is printed on the
        // kitchen ticket.
        dados->Executa("UPDATE PRODUTO SET TIPO_ALIMENTO = 'B' WHERE CODIGO = 10");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, "
                       "UF, CEP, FONE1, CELULAR1, CLI, ATIVO) VALUES (30, 'JOSE <ce>ENTREGA', 'JOSE', '529.982.247-25', "
                       "'RUA B', '7', 'FUNDOS', 'VILA', 'SANTOS', 'SP', '11000000', '1332221111', '13987654321', 'S', 'S')");
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO) VALUES (3, ' PAULO ', 'S')");
        novaVenda(300, "RESTAURANTE", 5, 1, "SEM GELO");
        novaVenda(301, "DELIVERY", 0, 30, "TOCAR A CAMPAINHA");
        dados->Commit();
        // Opened again because the company row has changed since the base SetUp read it, and the
        // terminal row exists only now. Both follow the commit.
        dados->AbreEmpresa();
        dados->AbreTerminal();
        dm = std::make_unique<TDMImpressao>(dados.get());
        // Replaced by a function that returns at once, so that printing in tests doesn't pause.
        dm->FiscPosPrinter1.Dormir = [](int) {};
        // The ticket classes are not given a module, so this global has to point at the one whose
        // printer is captured.
        DMImpressao = dm.get();
    }
    // Clears the global pointer before the module is destroyed, so it never points at a dead
    // object. The connection the module uses is released last, by the base class.
    void TearDown() override
    {
        DMImpressao = nullptr;
        dm.reset();
        MesasFixture::TearDown();
    }
    void novaVenda(int codigo, const char* tela, int mesa, int cliente, const char* obs)
    {
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, TIPO, SITUACAO, FK_MESA, ID_CLIENTE, DATA_EMISSAO, "
                       "HORA, SUBTOTAL, DESCONTO, TOTAL, DINHEIRO, TROCO, OBSERVACOES, FK_VENDEDOR, FK_CAIXA) "
                       "VALUES (?, 1, ?, 'R', 'X', ?, ?, '2026-03-09', '21:15:30', 32.50, 2.50, 30.00, 50.00, 20.00, ?, 3, 1)",
                       {codigo, QString::fromLatin1(tela), mesa > 0 ? QVariant(mesa) : QVariant(), cliente,
                        QString::fromLatin1(obs)});
        item(codigo * 10 + 1, codigo, 1, 10, "2", "5.00", "10.00", "0", "");
        // Priced at 15.00 although the product costs 20.00, so a ticket that took the product's
        // price instead of the line's would show up in the golden text.
        item(codigo * 10 + 2, codigo, 2, 11, "1.5", "15.00", "22.50", "2.50", "BEM <n>PASSADO");
    }
    // A column name can't be bound as a parameter, so it is put into the SQL text; callers pass
    // fixed names. The terminal is then opened again, since the change would otherwise stay in the
    // database only.
    void terminal(const char* coluna, const QVariant& v)
    {
        dados->Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = ?").arg(QLatin1String(coluna)), {v, nome});
        dados->Commit();
        dados->AbreTerminal();
    }
    // What the capture printer `p` received once the module let the port go.
    QByteArray recebido(testsupport::ImpressoraTcp& p)
    {
        // The port is released before the capture is read, so that the job is complete when its
        // bytes are compared.
        dm->FiscPosPrinter1.Desativar();
        return p.capturado(2000);
    }
    // The bytes the same module sends for `texto` on `porta` (the reference of a print).
    QByteArray referencia(const QString& texto)
    {
        // Uses a printer and a module of its own, so the capture under test receives nothing from
        // the reference run. The logo goes first because a real ticket starts with it too.
        testsupport::ImpressoraTcp outra;
        TDMImpressao d(dados.get());
        d.FiscPosPrinter1.Dormir = [](int) {};
        d.ConfiguraImpressora(outra.endereco());
        d.ImprimeLogo();
        d.ImprimeTexto(texto, outra.endereco());
        d.FiscPosPrinter1.Desativar();
        return outra.capturado(2000);
    }
    QString arquivo(const char* nome)
    {
        QFile f(dados->PastaExe() + QString::fromLatin1(nome));
        // A file that can't be opened gives an empty text, so a ticket that was never written
        // fails the comparison instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList mensagens() const
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        return t;
    }

    // The key of this terminal's row in VENDAS_TERMINAIS, set in SetUp and used by terminal() to
    // change its ports.
    QString nome;
    testsupport::ImpressoraTcp impressora;
    std::unique_ptr<TDMImpressao> dm;
};

TEST_F(Tickets, GoldenTexts)
{
    TTicketsCozinha mesa(*dados, 300);
    Golden("item.txt", mesa.TextoItem(3002));
    Golden("conferencia_caixa.txt", mesa.TextoConferencia());
    Golden("bar.txt", mesa.TextoBar());
    Golden("cozinha.txt", mesa.TextoCozinha());
    Golden("delivery.txt", TTicketsCozinha(*dados, 301).TextoDelivery());
    // The same object is asked for its text again after the register flag is turned off; an order
    // terminal has a golden of its own.
    dados->TerminalCaixa = false;
    Golden("conferencia_pedido.txt", mesa.TextoConferencia());
    // Every data field is escaped: the typed tags print as text.
    for (const QString& t : {mesa.TextoItem(3002), mesa.TextoConferencia(), mesa.TextoCozinha(),
                             TTicketsCozinha(*dados, 301).TextoDelivery()}) {
        EXPECT_FALSE(t.contains("<corte>X"));
        EXPECT_FALSE(t.contains("<n>PASSADO"));
        EXPECT_FALSE(t.contains("<ce>ENTREGA"));
    }
}

TEST_F(Tickets, TheCapturePrinterReceivesExactlyTheFilesText)
{
    TTicketsCozinha t(*dados, 300);
    // A single call must do both: leave Restaurante.txt behind and send that text to the printer.
    ASSERT_TRUE(t.ImprimirItem(3002));
    const QByteArray bytes = recebido(impressora);
    const QString texto = arquivo("Restaurante.txt");
    EXPECT_EQ(texto, t.TextoItem(3002));
    EXPECT_EQ(bytes, referencia(texto));
    // The item named "<corte>X" is printed as written and cuts the paper only at the end.
    EXPECT_TRUE(bytes.contains("<corte>X"));
    // These two bytes are the ESC/POS paper cut command. One is expected, from the end of the
    // ticket; a second would mean that the tag in the product's name had been carried out.
    EXPECT_EQ(bytes.count(QByteArray("\x1d\x56", 2)), 1);
}

TEST_F(Tickets, BarAndKitchenTicketsGoToTheirPrintersOnlyWhenThePortsDiffer)
{
    testsupport::ImpressoraTcp bar, cozinha;
    struct Caso
    {
        const char* nome;
        QString portaBar, portaCozinha;
        bool separa;
    };
    // Equal ports, and two empty ones, count as no separation: then only the check ticket is
    // printed.
    const Caso casos[] = {{"different ports", bar.endereco(), cozinha.endereco(), true},
                          {"same port", bar.endereco(), bar.endereco(), false},
                          {"both empty", QString(), QString(), false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The three capture printers outlive the loop, so what an earlier case sent must be
        // dropped first.
        impressora.limpar();
        bar.limpar();
        cozinha.limpar();
        terminal("CAMINHO_BAR", c.portaBar);
        terminal("CAMINHO_COZINHA", c.portaCozinha);
        // Created after the ports are changed, so that it works with this case's terminal
        // settings.
        TTicketsCozinha t(*dados, 300);
        ASSERT_TRUE(t.ImprimirPedidoMesa());
        dm->FiscPosPrinter1.Desativar();
        // The check ticket goes to the receipt printer in every case, whether or not the order is
        // split.
        const QByteArray conferencia = impressora.capturado(2000);
        EXPECT_TRUE(conferencia.contains("CONFER"));
        EXPECT_EQ(arquivo("caixa.txt"), t.TextoConferencia());
        // Where nothing should arrive, a shorter limit is enough and keeps the test quick.
        const QByteArray b = bar.capturado(c.separa ? 2000 : 200), k = cozinha.capturado(c.separa ? 2000 : 200);
        if (c.separa) {
            EXPECT_TRUE(b.contains("REFRIGERANTE LATA"));
            EXPECT_FALSE(b.contains("<corte>X"));
            EXPECT_TRUE(k.contains("<corte>X"));
            EXPECT_FALSE(k.contains("REFRIGERANTE"));
            // After a split order the file holds the kitchen text, not the bar's.
            EXPECT_EQ(arquivo("Restaurante.txt"), t.TextoCozinha());
        } else {
            EXPECT_TRUE(b.isEmpty());
            EXPECT_TRUE(k.isEmpty());
        }
    }
}

TEST_F(Tickets, AnInactivePrinterKeepsTheFileAndTellsTheCashier)
{
    // A loopback port on which no printer is expected to listen, so the connection fails.
    terminal("PORTA", "127.0.0.1:1");
    TTicketsCozinha t(*dados, 301);
    // A failure on the receipt printer is reported by a false result and one message. The ticket
    // file is already written by then and stays.
    EXPECT_FALSE(t.ImprimirDelivery());
    EXPECT_EQ(mensagens(), QStringList{"Erro ao imprimir!"});
    EXPECT_EQ(arquivo("delivery.txt"), t.TextoDelivery());
    // A failing bar printer stops the kitchen ticket and is raised.
    terminal("PORTA", impressora.endereco());
    terminal("CAMINHO_BAR", "127.0.0.1:1");
    testsupport::ImpressoraTcp cozinha;
    terminal("CAMINHO_COZINHA", cozinha.endereco());
    TTicketsCozinha m(*dados, 300);
    // The receipt printer works again, so the error comes from the bar. It is thrown, unlike the
    // false result above.
    EXPECT_THROW(m.ImprimirPedidoMesa(), EFiscException);
    // The bar ticket goes out before the kitchen's, so its failure leaves the kitchen printer with
    // nothing.
    EXPECT_TRUE(cozinha.capturado(200).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Reprints

class Reimpressao : public Tickets
{
protected:
    void SetUp() override
    {
        Tickets::SetUp();
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, ATIVO) VALUES (901, 'DINHEIRO', 'S')");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, ATIVO) VALUES (902, 'CREDIARIO <corte>', 'S')");
        // The payments of 20.00 and 10.00 cover the sale's total of 30.00. The third row repeats
        // the first payment form with a value of zero.
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (1, 300, 901, 20.00)");
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (2, 300, 902, 10.00)");
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (3, 300, 901, 0)");
        const char* vencimentos[] = {"2026-04-09", "2026-05-09", "2026-06-09"};
        // Due dates are assigned backwards: code 1 falls due in June and code 3 in April. Ordering
        // by code and ordering by date thus give opposite results.
        for (int i = 0; i < 3; ++i)
            dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, DTVENCIMENTO, VALOR) VALUES (?, 300, ?, 3.33)",
                           {i + 1, QString::fromLatin1(vencimentos[2 - i])});
        // Only sale 300 is finished; sale 301 keeps SITUACAO X, and the order searches below list
        // both.
        dados->Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = 300");
        // Within 9 and 10 March, only receipts 1 and 3 pass for company 1. The others fail on one
        // point each: company, status G, status R, or the date of 1 March.
        nfce(1, 101, 1, "T", "2026-03-09");
        nfce(2, 102, 2, "T", "2026-03-09"); // another company's
        nfce(3, 103, 1, "O", "2026-03-09");
        nfce(4, 104, 1, "G", "2026-03-09");
        nfce(5, 105, 1, "R", "2026-03-09");
        nfce(6, 106, 1, "T", "2026-03-01");
        dados->Commit();
    }
    void nfce(int codigo, int numero, int empresa, const char* situacao, const char* data)
    {
        // The stored XML is just the number inside one element, which lets a test recognise the
        // receipt and work out the length.
        dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, SITUACAO, DATA_EMISSAO, TOTAL, XML, "
                       "TRIB_FED, TRIB_MUN, TRIB_EST, ID_CLIENTE) VALUES (?, ?, '1', ?, ?, ?, 10, ?, 1.10, 0.20, 1.80, 30)",
                       {codigo, numero, empresa, QString::fromLatin1(situacao), QString::fromLatin1(data),
                        QStringLiteral("<nfeProc>%1</nfeProc>").arg(numero)});
    }
};

TEST_F(Reimpressao, ReceiptsOfThePeriodAuthorisedOrOfflineOfTheWorkingCompany)
{
    TReimpressao r(*dados);
    ASSERT_TRUE(r.BuscarNFCe("09/03/2026", "10/03/2026"));
    std::vector<int> numeros;
    for (const auto& n : r.NFCes()) numeros.push_back(n.numero);
    // The later receipt comes first: 103, then 101.
    EXPECT_EQ(numeros, (std::vector<int>{103, 101}));
    // The list keeps the customer's name as it was typed; escaping concerns only the printed
    // texts.
    EXPECT_EQ(r.NFCes().back().cliente, "JOSE <ce>ENTREGA");
    // Printed from the stored XML with its status and taxes.
    QStringList chamadas;
    // Takes the place of the real printing, recording the arguments in one line so that a single
    // comparison checks them all.
    r.ImprimirNFe = [&](const QString& xml, const QString& sit, const QString& tipo, Currency f, Currency m, Currency e) {
        chamadas << xml + "|" + sit + "|" + tipo + "|" + f.toString() + "|" + m.toString() + "|" + e.toString();
    };
    // The argument is the receipt's code, 3, and not its number, 103. The amounts come back with
    // four decimals, so 1.10 reads 1.1000.
    r.ReimprimirNFCe(3);
    EXPECT_EQ(chamadas, QStringList{"<nfeProc>103</nfeProc>|O|NFCe|1.1000|0.2000|1.8000"});
    // Another company's receipt is never printed here, even by its code.
    EXPECT_THROW(r.ReimprimirNFCe(2), EFiscException);
    EXPECT_THROW(r.ReimprimirNFCe(0), EFiscException);
    // Still one call: both refusals came before the print function was reached.
    EXPECT_EQ(chamadas.size(), 1);
}

TEST_F(Reimpressao, AFailingPrintIsLoggedWithTheXmlLengthAndRaised)
{
    TReimpressao r(*dados);
    ASSERT_TRUE(r.BuscarNFCe("09/03/2026", "09/03/2026"));
    // Stands for a printer that fails halfway; the error has to reach the caller with its message
    // unchanged.
    r.ImprimirNFe = [](const QString&, const QString&, const QString&, Currency, Currency, Currency) {
        throw EFiscException(QStringLiteral("impressora desligada"));
    };
    try {
        r.ReimprimirNFCe(1);
        // Reached only if the reprint swallowed the error, which would otherwise let the test
        // pass.
        FAIL() << "no error";
    } catch (const EFiscException& e) {
        EXPECT_EQ(e.Message(), "impressora desligada");
    }
    const QString log = testsupport::TextoDosLogs(TLog::Raiz());
    EXPECT_TRUE(log.contains("falha ao reimprimir NFCe")) << log.toStdString();
    // The log gives the length of the XML and not its content: 9 characters of opening tag, 3
    // digits and 10 of closing tag make 22.
    EXPECT_TRUE(log.contains("codigo=1 numero=101 serie=1 situacao=T xml=22 bytes | impressora desligada")) << log.toStdString();
    EXPECT_TRUE(log.contains("reimprimir NFCe"));
}

TEST_F(Reimpressao, DatesAreReadHereAndAnImpossibleOneAsksNothing)
{
    struct Caso
    {
        const char* inicio;
        const char* fim;
        bool aceita;
    };
    // Refused are a day that doesn't exist, an empty input mask and a year-first date. 29/02/2024
    // is accepted because 2024 is a leap year.
    const Caso casos[] = {{"31/02/2026", "10/03/2026", false}, {"09/03/2026", "  /  /    ", false},
                          {"2026-03-09", "10/03/2026", false}, {"29/02/2024", "10/03/2026", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio);
        dialogos->registros.clear();
        TReimpressao r(*dados);
        EXPECT_EQ(r.BuscarNFCe(c.inicio, c.fim), c.aceita);
        EXPECT_EQ(r.BuscarVendas(c.inicio, c.fim), c.aceita);
        // Each of the two searches shows its own message, so a refused period leaves two and an
        // accepted one none.
        EXPECT_EQ(mensagens().size(), c.aceita ? 0 : 2);
        if (!c.aceita) EXPECT_TRUE(mensagens().front().startsWith(QString::fromUtf8("Data inválida")));
    }
}

TEST_F(Reimpressao, OrderTicketGoldenOnARegisterAndOnAnOrderTerminal)
{
    TReimpressao r(*dados);
    ASSERT_TRUE(r.BuscarVendas("09/03/2026", "09/03/2026"));
    ASSERT_EQ(r.Vendas().size(), 2u);
    // Sales 300 and 301 share the same date and time, and the higher code is listed first.
    EXPECT_EQ(r.Vendas().front().codigo, 301);
    ASSERT_TRUE(r.ReimprimirPedido(300));
    const QByteArray bytes = recebido(impressora);
    // Each reprint below overwrites caixa.txt, so the file has to be read before the next one
    // starts.
    const QString caixa = arquivo("caixa.txt");
    Golden("dav_caixa.txt", caixa);
    // The stamp is the fixture's fixed clock, not the sale's own date of 9 March.
    EXPECT_TRUE(bytes.contains("* REIMPRESSAO 10/03/2026 10:00 *"));
    EXPECT_TRUE(bytes.contains("<corte>X"));
    // From here the terminal only takes orders, and r, created while it was still a register, must
    // follow the change.
    dados->TerminalCaixa = false;
    ASSERT_TRUE(r.ReimprimirPedido(301));
    Golden("dav_pedido_delivery.txt", arquivo("caixa.txt"));
    ASSERT_TRUE(r.ReimprimirPedido(300));
    Golden("dav_pedido.txt", arquivo("caixa.txt"));
}

TEST_F(Reimpressao, RefusedOrderReprintsPrintNothing)
{
    TReimpressao r(*dados);
    ASSERT_TRUE(r.BuscarVendas("09/03/2026", "09/03/2026"));
    // Cancelled since the list was read; another company's; without items.
    dados->Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE CODIGO = 301");
    // Sales 302 and 303 were inserted after the search and are missing from the list in r. They
    // still get different answers, one for the wrong company and one for having no lines.
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, DATA_EMISSAO) VALUES (302, 2, 'Tarnelo', 'F', '2026-03-09')");
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, DATA_EMISSAO) VALUES (303, 1, 'Tarnelo', 'F', '2026-03-09')");
    dados->Commit();
    struct Caso
    {
        int venda;
        const char* mensagem;
    };
    const Caso casos[] = {{301, "A venda 301 está CANCELADA. Reimpressão não permitida."},
                          {302, "Venda 302 não encontrada nesta empresa."},
                          {303, "A venda 303 não possui itens."}};
    for (const Caso& c : casos) {
        // Cleared for each case, so that exactly one message is expected every time.
        dialogos->registros.clear();
        EXPECT_FALSE(r.ReimprimirPedido(c.venda));
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
    }
    // Checked once after all three cases, since a single byte from any of them would make it fail.
    EXPECT_TRUE(recebido(impressora).isEmpty());
}

} // namespace
