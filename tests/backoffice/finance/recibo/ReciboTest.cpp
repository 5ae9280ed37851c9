// Receipts: the amount in words, the save checks, numbers across companies, the list's filter by
// column with every value bound, the supervisor rule of the edit and the roll receipt.
#include "backoffice/finance/recibo/CadastroRecibo.h"
#include "backoffice/finance/recibo/ValorExtenso.h"
#include "common/base/FiscException.h"
#include "devices/impressora/PosTags.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/financeiro/LojaTurno.h"

#include <QDir>
#include <QFile>

namespace {

// Each row goes through the overload that takes text and, where the text is short enough, also
// through the one that takes a Currency, so both must give the same words.
TEST(ValorPorExtenso, EveryExampleUpToTheLimit)
{
    struct Caso
    {
        const char* valor;
        const char* extenso;
    };
    // The rows pin the joining rules. "de reais" appears only when nothing stands below the
    // millions: 1000000 has it, 1001000 does not. The singular "real" needs a last group of
    // exactly 1, so 1001 ends in "um real" but 101 in "reais". Thousandths round half up and may
    // carry: 0.005 gives one centavo and 0.995 a whole real. From 1000000000000000 on, the answer
    // is an error sentence instead of words.
    const Caso casos[] = {
        {"0", "zero"},
        {"1", "um real"},
        {"2", "dois reais"},
        {"21.50", "vinte e um reais e cinquenta centavos"},
        {"0.01", "um centavo"},
        {"0.50", "cinquenta centavos"},
        {"100", "cem reais"},
        {"101", "cento e um reais"},
        {"110", "cento e dez reais"},
        {"200", "duzentos reais"},
        {"999", "novecentos e noventa e nove reais"},
        {"1000", "um mil reais"},
        {"1001", "um mil, um real"},
        {"2345", "dois mil, trezentos e quarenta e cinco reais"},
        {"19.19", "dezenove reais e dezenove centavos"},
        {"20.20", "vinte reais e vinte centavos"},
        {"14.03", "quatorze reais e três centavos"},
        {"1000000", "um milhão de reais"},
        {"2000000", "dois milhões de reais"},
        {"1000000.50", "um milhão de reais e cinquenta centavos"},
        {"1001000", "um milhão, um mil reais"},
        {"1000001", "um milhão, um real"},
        {"3000000000", "três bilhões de reais"},
        {"1000000000000", "um trilhão de reais"},
        {"999999999999999.99",
         "novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, novecentos e noventa e nove "
         "milhões, novecentos e noventa e nove mil, novecentos e noventa e nove reais e noventa e nove centavos"},
        {"1000000000000000", "Erro: valor superior a 999 trilhões."},
        {"12345678901234567", "Erro: valor superior a 999 trilhões."},
        {"0.005", "um centavo"},
        {"0.995", "um real"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(ValorPorExtenso(QString::fromLatin1(c.valor)), QString::fromUtf8(c.extenso));
        // Texts of 16 characters or more skip the Currency overload. That leaves out the last 999
        // trillion row and the two over the limit, which are checked as text only.
        if (const std::optional<Currency> v = Currency::parse(QString::fromLatin1(c.valor));
            v && QByteArray(c.valor).size() < 16)
            EXPECT_EQ(ValorPorExtenso(*v), QString::fromUtf8(c.extenso));
    }
    // A comma and a point both work as the decimal mark in typed text.
    EXPECT_EQ(ValorPorExtenso(QStringLiteral("1234,56")), ValorPorExtenso(QStringLiteral("1234.56")));
    EXPECT_EQ(ValorPorExtenso(*Currency::parse("-10")), "menos dez reais");
    // Text that is not a number gives an empty string, unlike an amount over the limit, which
    // gives the error sentence.
    EXPECT_EQ(ValorPorExtenso(QStringLiteral("12a")), QString());
    // The receipt's own words are the same text in capitals, accented letters included: "milhão"
    // must become "MILHÃO".
    TRecibo r;
    r.valor = *Currency::parse("1000000.50");
    EXPECT_EQ(r.Extenso(), QString::fromUtf8("UM MILHÃO DE REAIS E CINQUENTA CENTAVOS"));
}

class Recibos : public financeiroteste::LojaTurno
{
protected:
    // Saves a receipt through a fresh TCadastroRecibo and returns the number it was really stored
    // under, read after Gravar because saving may change it. The check inside is an EXPECT since
    // the fatal ASSERT macros cannot be used in a function that returns a value.
    int Salvar(const char* nominal, const char* valor, const QDate& emissao = QDate(2026, 3, 20), int empresa = 1)
    {
        TCadastroRecibo cad(*dados);
        TRecibo r = cad.Novo();
        r.empresa = empresa;
        r.emissao = emissao;
        r.nominal = QString::fromUtf8(nominal);
        r.referente1 = QStringLiteral("SERVICOS");
        r.valor = Dinheiro(valor);
        EXPECT_EQ(cad.Gravar(r, true), QString());
        return r.codigo;
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // filter.
    std::vector<int> Codigos(const TListaRecibos& l)
    {
        std::vector<int> r;
        for (const TLinhaRecibo& x : l.linhas) r.push_back(x.codigo);
        return r;
    }
};

TEST_F(Recibos, SaveChecksAndTheAmountIsValidated)
{
    TCadastroRecibo cad(*dados);
    // Novo only proposes a number and fills the defaults; nothing reaches the table until Gravar.
    TRecibo r = cad.Novo();
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.emissao, QDate(2026, 3, 20));
    EXPECT_EQ(r.empresa, 1);
    EXPECT_EQ(r.situacao, "A");
    struct Caso
    {
        const char* nominal;
        const char* referente;
        const char* valor;
        const char* recusa;
    };
    // Gravar answers with the refusal text, or an empty string once saved. Each row breaks one
    // rule and leaves the other fields good, so the message can come only from that rule. A single
    // space counts as an empty payer, and a negative amount is refused with the same words as
    // zero.
    for (const Caso& c :
         {Caso{" ", "ALUGUEL", "10", "Informe o campo Recebido de!"},
          Caso{"JOSE", "", "10", "Informe o campo Referente a!"}, Caso{"JOSE", "ALUGUEL", "0", "Informe o VALOR!"},
          Caso{"JOSE", "ALUGUEL", "-3.50", "Informe o VALOR!"}}) {
        SCOPED_TRACE(c.recusa);
        r.nominal = QString::fromLatin1(c.nominal);
        r.referente1 = QString::fromLatin1(c.referente);
        r.valor = Dinheiro(c.valor);
        EXPECT_EQ(cad.Gravar(r, true), QString::fromUtf8(c.recusa));
    }
    // A refused save must leave no row behind, which also keeps number 1 free for the good save
    // below.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RECIBO"), 0);
    // Typed in small letters on purpose: the names come back from the table in capitals. The
    // second "referente" line stays blank and is accepted.
    r.nominal = "jose da silva";
    r.referente1 = "aluguel de marco";
    r.valor = Dinheiro("850.00");
    EXPECT_EQ(cad.Gravar(r, true), QString());
    const std::optional<TRecibo> lido = cad.Ler(1);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->nominal, "JOSE DA SILVA");
    EXPECT_EQ(lido->referente1, "ALUGUEL DE MARCO");
    EXPECT_TRUE(lido->referente2.isEmpty());
    EXPECT_EQ(lido->valor, Dinheiro("850.00"));
    EXPECT_EQ(lido->situacao, "A");
}

TEST_F(Recibos, NumbersContinueAcrossCompaniesAndAKeyTakenMeanwhileMovesOn)
{
    EXPECT_EQ(Salvar("A", "1"), 1);
    // Company 2 gets number 2, not 1: the count is shared by all companies.
    EXPECT_EQ(Salvar("B", "1", QDate(2026, 3, 20), 2), 2);
    dados->idEmpresa = 2;
    TCadastroRecibo cad(*dados);
    TRecibo r = cad.Novo();
    // The proposal is 3 although the session has moved to company 2, whose own last number happens
    // to be 2.
    EXPECT_EQ(r.codigo, 3);
    // Another terminal saved number 3 first.
    dados->Executa("INSERT INTO RECIBO (CODIGO, FKEMPRESA, NOMINAL, REFERENTE1, VALOR, SITUACAO) "
                   "VALUES (3, 1, 'X', 'Y', 1, 'A')");
    dados->Commit();
    r.nominal = "C";
    r.referente1 = "D";
    r.valor = Dinheiro("5");
    // The number proposed is taken by now. Gravar must not fail or overwrite that row: it moves to
    // the next free number and writes it back into r, so the caller prints and shows 4 and not 3.
    EXPECT_EQ(cad.Gravar(r, true), QString());
    EXPECT_EQ(r.codigo, 4);
    EXPECT_EQ(dados->Valor("SELECT NOMINAL FROM RECIBO WHERE CODIGO = 4").toString(), "C");
}

TEST_F(Recibos, FilterBySortColumnWithBoundValues)
{
    Salvar("MARIA SOUZA", "100.00", QDate(2026, 3, 1));
    Salvar("MARCOS 50% OFF", "20.00", QDate(2026, 3, 10));
    Salvar("JOAO O'BRIEN", "300.50", QDate(2026, 2, 28));
    // This receipt belongs to another company and must stay out of the list and the total: 100.00
    // + 20.00 + 300.50 = 420.50.
    Salvar("OUTRA EMPRESA", "999.00", QDate(2026, 3, 5), 2);
    TCadastroRecibo cad(*dados);
    TListaRecibos l = cad.Filtrar();
    EXPECT_EQ(Codigos(l), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(l.total, Dinheiro("420.50"));
    EXPECT_EQ(cad.Titulos().at(0), ">>Código");
    EXPECT_EQ(cad.RotuloPesquisa(), "Localizar <<Código>>");

    cad.pesquisa = "2";
    EXPECT_EQ(Codigos(cad.Filtrar()), std::vector<int>{2});
    // Joined into the SQL, this text would bring back every row. Treated as a value it matches no
    // number.
    cad.pesquisa = "2 OR 1=1";
    EXPECT_TRUE(cad.Filtrar().linhas.empty());

    cad.ClicarTitulo(TCadastroRecibo::Nominal);
    EXPECT_TRUE(cad.Ascendente());
    cad.pesquisa = "MAR";
    // The name is matched from its start and sorted upwards, so MARCOS (2) comes before MARIA (1).
    EXPECT_EQ(Codigos(cad.Filtrar()), (std::vector<int>{2, 1}));
    cad.pesquisa = "MARCOS 50%";
    EXPECT_EQ(Codigos(cad.Filtrar()), std::vector<int>{2});
    // A percent sign is an ordinary character here. As a wildcard it would match all three names;
    // as plain text no name begins with it, and the one in "MARCOS 50% OFF" does not count because
    // it is not at the start.
    cad.pesquisa = "%";
    EXPECT_TRUE(cad.Filtrar().linhas.empty());
    cad.pesquisa = "JOAO O'";
    EXPECT_EQ(Codigos(cad.Filtrar()), std::vector<int>{3});
    // A second click on the same column turns the order round: MARIA, MARCOS, JOAO, which are
    // receipts 1, 2 and 3.
    cad.ClicarTitulo(TCadastroRecibo::Nominal);
    EXPECT_FALSE(cad.Ascendente());
    cad.pesquisa.clear();
    EXPECT_EQ(Codigos(cad.Filtrar()), (std::vector<int>{1, 2, 3}));

    // A different column starts upwards again. A search by amount means "from this value on":
    // 100,00 keeps 100.00 and 300.50 and drops 20.00.
    cad.ClicarTitulo(TCadastroRecibo::Valor);
    cad.pesquisa = "100,00";
    EXPECT_EQ(Codigos(cad.Filtrar()), (std::vector<int>{1, 3}));
    EXPECT_TRUE(cad.AceitaCaractere(','));
    EXPECT_FALSE(cad.AceitaCaractere('a'));
    // An amount that cannot be read gives an empty list, not an exception.
    cad.pesquisa = "abc";
    EXPECT_TRUE(cad.Filtrar().linhas.empty());

    // By date, the period decides and the "abc" still set above has no effect. From 01/03 to 20/03
    // receipts 1 and 2 enter, 100.00 + 20.00 = 120.00, while receipt 3 of 28/02 stays out.
    cad.ClicarTitulo(TCadastroRecibo::Data);
    EXPECT_EQ(cad.RotuloPesquisa(), "Localizar <<Data>>");
    EXPECT_EQ(cad.dataInicio, "01/03/2026");
    EXPECT_EQ(cad.dataFim, "20/03/2026");
    l = cad.Filtrar();
    EXPECT_EQ(Codigos(l), (std::vector<int>{1, 2}));
    EXPECT_EQ(l.total, Dinheiro("120.00"));
    // February has no 31st day. A bad date throws, unlike a bad amount, so the caller has to catch
    // it.
    cad.dataInicio = "31/02/2026";
    EXPECT_THROW(cad.Filtrar(), EConvertError);
}

TEST_F(Recibos, EditingAClosedOrCancelledReceiptNeedsTheSupervisor)
{
    const int codigo = Salvar("JOSE", "10.00");
    TCadastroRecibo cad(*dados);
    TRecibo r = *cad.Ler(codigo);
    EXPECT_FALSE(cad.PrecisaSupervisor(r));
    // Only the copy in memory changes, so the rule looks at the record it is given and not at the
    // table. The supervisor flag goes back to false on each pass, or the next state would start
    // exempt.
    for (const char* s : {"F", "C"}) {
        r.situacao = QString::fromLatin1(s);
        EXPECT_TRUE(cad.PrecisaSupervisor(r));
        dados->eSupervisor = true;
        EXPECT_FALSE(cad.PrecisaSupervisor(r));
        dados->eSupervisor = false;
    }
    dados->Executa("UPDATE RECIBO SET SITUACAO = 'F' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    r = *cad.Ler(codigo);
    r.valor = Dinheiro("12.00");
    // The second argument false means an edit of an existing receipt. Gravar does not ask for a
    // supervisor itself, as the user here is not one; the caller must consult PrecisaSupervisor
    // first. Saving also puts the closed receipt back to 'A'.
    EXPECT_EQ(cad.Gravar(r, false), QString());
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM RECIBO WHERE CODIGO = ?", {codigo}).toString(), "A");
    EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT VALOR FROM RECIBO WHERE CODIGO = ?", {codigo})),
              Dinheiro("12.00"));
}

TEST_F(Recibos, RollReceiptSevenAsTheGoldenText)
{
    PastaDoPrograma();
    // Takes the place of the roll printer and keeps the bytes sent to it. Its address goes into
    // this computer's terminal row below, so it must exist before that update.
    testsupport::ImpressoraTcp impressora;
    dados->Executa("UPDATE VENDAS_TERMINAIS SET PORTA = ?, LINHAS_ENTRE_CUPOM = '0' WHERE NOME = ?",
                   {impressora.endereco(), TDados::Getcomputer()});
    dados->Executa(
        "UPDATE EMPRESA SET FANTASIA = 'LOJA UM <MATRIZ> COMERCIO DE ALIMENTOS E BEBIDAS LTDA' WHERE CODIGO = 1");
    dados->Commit();
    // The company and terminal rows were changed straight in the tables, so they are opened again
    // before printing uses them.
    dados->AbreEmpresa();
    dados->AbreTerminalRow();
    // Six receipts first, so that the printed one is number 7, the number in the heading and in
    // the golden files' names.
    for (int i = 1; i <= 6; ++i) Salvar("X", "1");
    TCadastroRecibo cad(*dados);
    TRecibo r = cad.Novo();
    ASSERT_EQ(r.codigo, 7);
    r.nominal = "MARIA <DA> SILVA";
    r.referente1 = "ALUGUEL DA SALA 3 ";
    r.referente2 = "MES DE MARCO";
    r.valor = Dinheiro("1234.56");
    ASSERT_EQ(cad.Gravar(r, true), QString());
    cad.ImprimirBobina(r);
    QFile f(QDir(dados->PastaExe()).filePath("Recibo.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains("<N><ce>*** RECIBO No. 0007 ***</CE></n>"));
    // A "<" in the data would be read as the start of a print tag, so it is swapped for a reserved
    // character. The ">" can stay as typed.
    EXPECT_TRUE(texto.contains(QStringLiteral("Recebi de MARIA ") + QChar(PosTags::kMenorReservado) + "DA> SILVA"));
    // Two results are compared: the tagged text left in Recibo.txt, and the bytes the printer
    // received after the tags were turned into commands.
    testsupport::compararGolden(texto.toUtf8(), QStringLiteral(FISC_GOLDENS_RECIBO "/Recibo_0007.txt"));
    testsupport::compararGolden(impressora.capturado(), QStringLiteral(FISC_GOLDENS_RECIBO "/Recibo_0007_bobina.txt"));
}

} // namespace
