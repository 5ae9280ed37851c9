// The bank's return files typed by hand field by field (CNAB 240 and 400 of Sicoob, CNAB 240 of
// Banco do Brasil) over a generated remittance: which titles are located, which settle (only the
// paid ones, with the amounts of the file, into the collection's bank account, earlier receipts
// kept), the lines recorded, the refusals before anything is read, the duplicate question, the
// backup folder, processing by the occurrence table, an unknown occurrence, archiving.
#include "RemessaTeste.h"
#include "backoffice/finance/boleto/remessa/RetornoBoleto.h"
#include "backoffice/finance/boleto/remessa/telas/FrmRETORNOmanutencao.h"
#include "backoffice/finance/boleto/remessa/telas/FrmRETORNOrelatorio.h"
#include "backoffice/finance/receber/BaixaReceber.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

using namespace remessateste;

namespace {

// A record typed field by field.
struct L
{
    // Starts as n blanks, so a field that is not typed reads as spaces.
    QByteArray b;
    explicit L(int n) : b(n, ' ') {}
    // Positions count from 1, as bank layouts do, so em(8, "3") writes byte 7. Latin-1 gives one
    // byte per character, which keeps the columns aligned with accented text. The value must fit
    // before the end of the record, because a longer one would make the record grow.
    L& em(int pos, const QString& v)
    {
        const QByteArray x = v.toLatin1();
        b.replace(pos - 1, int(x.size()), x);
        return *this;
    }
};

// Pads with zeros on the left, num(42, 6) being "000042". It does not cut: a number with more
// digits than tam comes out longer and would overwrite the next field.
QString num(qint64 v, int tam)
{
    return QStringLiteral("%1").arg(v, tam, 10, QLatin1Char('0'));
}

// One title of a return: occurrence code, nosso número (20 places of segment T, or the 400
// field), document, amounts in cents, reasons.
struct TituloRet
{
    // nosso and doc are the two keys by which a title can be located; leaving doc empty, with a
    // nosso that matches nothing, makes an unknown title.
    QString codigo, nosso, doc;
    // In cents, so 10150 is 101.50. The order matters, as the tests fill the struct by position:
    // face value, interest, amount paid, bank fee.
    qint64 valor = 0, juros = 0, pago = 0, tarifa = 0;
    // Two-digit codes written one after the other: "0809" is reasons 08 and 09.
    QString motivos;
};

// Ends each record with CR LF, the last one included.
QByteArray arquivo(const QList<L>& ls)
{
    QByteArray r;
    for (const L& l : ls) r += l.b + "\r\n";
    return r;
}

// Builds a complete CNAB 240 file: file header, batch header, a T and a U segment per title, batch
// trailer and file trailer. The title's identity, face value, fee and reasons go into T, the money
// that moved and its dates into U, so a reader has to join the pair to know one title.
QByteArray retorno240(const QString& banco, const QList<TituloRet>& ts, int sequencia = 42)
{
    QList<L> ls;
    // The file's date, 27122026, and its sequence, 42 by default, are what the import later shows
    // as the return's date and number.
    ls << L(240).em(1, banco).em(4, "0000").em(8, "0").em(18, "2").em(19, "12345678000195").em(143, "2")
              .em(144, "27122026").em(152, "101010").em(158, num(sequencia, 6));
    ls << L(240).em(1, banco).em(4, "0001").em(8, "1").em(9, "T").em(10, "01");
    // Counts segments, not titles: the first title takes 1 for T and 2 for U, the second 3 and 4.
    int seq = 0;
    for (const TituloRet& t : ts) {
        // The due date typed here, 17 December, is the one remessaGerada gives its receivables.
        ls << L(240).em(1, banco).em(4, "0001").em(8, "3").em(9, num(++seq, 5)).em(14, "T").em(16, t.codigo)
                  .em(38, t.nosso.leftJustified(20)).em(58, "1").em(59, t.doc.leftJustified(15)).em(74, "17122026")
                  .em(82, num(t.valor, 15)).em(97, "756").em(100, "04327").em(106, t.doc.leftJustified(25)).em(133, "1")
                  .em(134, "000012345678909").em(149, "JOSE DA CONCEICAO").em(199, num(t.tarifa, 15))
                  .em(214, t.motivos.leftJustified(10));
        // The net credit is the amount paid less the fee: 10150 - 250 = 9900. The occurrence date,
        // 18122026, is the one processing later stores as REGISTRO_DATA.
        ls << L(240).em(1, banco).em(4, "0001").em(8, "3").em(9, num(++seq, 5)).em(14, "U").em(16, t.codigo)
                  .em(18, num(t.juros, 15)).em(33, num(0, 15)).em(48, num(0, 15)).em(63, num(0, 15)).em(78, num(t.pago, 15))
                  .em(93, num(t.pago - t.tarifa, 15)).em(108, num(0, 15)).em(123, num(0, 15)).em(138, "18122026")
                  .em(146, "19122026");
    }
    // The batch total adds the batch's own header and trailer to the segments. With seven titles
    // seq is 14, so this writes 16.
    ls << L(240).em(1, banco).em(4, "0001").em(8, "5").em(18, num(seq + 2, 6));
    // The file total adds the two file records as well: 18 for the same seven titles.
    ls << L(240).em(1, banco).em(4, "9999").em(8, "9").em(18, "000001").em(24, num(seq + 4, 6));
    return arquivo(ls);
}

// Builds a Sicoob CNAB 400 file, in which one record holds everything about a title: identity,
// occurrence, amounts and dates with two-digit years.
QByteArray retorno400Sicoob(const QList<TituloRet>& ts)
{
    QList<L> ls;
    ls << L(400).em(1, "02RETORNO01COBRANCA").em(27, "43270").em(32, "01234567").em(77, "756BANCOOBCED").em(95, "271226")
              .em(101, "0000042").em(395, "000001");
    // The header has already used record number 1. With one title the detail gets 2 and the
    // trailer reg + 1 = 3.
    int reg = 1;
    for (const TituloRet& t : ts) {
        // The nosso número is filled with zeros to 12 places and cut there, so "999999" is sent as
        // "000000999999".
        ls << L(400).em(1, "1").em(2, "02").em(4, "12345678000195").em(63, t.nosso.rightJustified(12, '0').left(12))
                  .em(109, t.codigo).em(111, "181226").em(117, t.doc.leftJustified(10)).em(147, "171226")
                  .em(153, num(t.valor, 13)).em(166, "756").em(169, "4327").em(176, "191226").em(182, num(t.tarifa, 7))
                  .em(189, num(0, 13)).em(215, num(0, 13)).em(228, num(0, 13)).em(241, num(0, 13)).em(254, num(t.pago, 13))
                  .em(267, num(t.juros, 13)).em(280, num(0, 13)).em(306, num(t.pago - t.tarifa, 13)).em(395, num(++reg, 6));
    }
    ls << L(400).em(1, "9").em(395, num(reg + 1, 6));
    return arquivo(ls);
}

// Adds what a settlement needs on top of the remittance fixture: account plan 50, the general cash
// account 1 and the bank account 7. Receipts taken at the store land in account 1 and those of a
// return in account 7, which lets the tests tell them apart.
class RetornoBoleto : public RemessaBoleto
{
protected:
    void SetUp() override
    {
        RemessaBoleto::SetUp();
        // The inserts below need the connection that the base SetUp opens.
        if (HasFatalFailure()) return;
        d->Executa("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (50, 'RECEBIMENTO DE BOLETOS', 'C')");
        d->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, SITUACAO, EMPRESA) VALUES (1, 'CAIXA GERAL', 'C', 'A', 1)");
        d->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, SITUACAO, EMPRESA) VALUES (7, 'BANCO SICOOB', 'B', 'A', 1)");
        d->Executa("UPDATE EMPRESA SET ID_PLANO_BOLETO = 50, ID_CAIXA_GERAL = 1 WHERE CODIGO = 1");
        d->Commit();
        // The company is opened again so that the plan and cash account just written to its row
        // are the ones in use.
        d->AbreEmpresa();
        contaBanco(7);
    }
    // Passing a null QVariant clears the account. It updates the existing settings row, so it has
    // to follow configurar, which replaces that row.
    void contaBanco(const QVariant& conta)
    {
        d->Executa("UPDATE CBR_CONFIG SET ID_CONTA_BANCO = ?", {conta});
        d->Commit();
    }
    QString retorno() const { return cobranca + "/Retorno/"; }
    // The file is closed when f goes out of scope, so its content is on disk before an import
    // starts. A failed open ends just this helper, not the test that called it.
    void gravar(const QString& nome, const QByteArray& conteudo)
    {
        QFile f(retorno() + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // The Sicoob nosso número of a boleto number as segment T carries it.
    QString nossoSicoob(int n)
    {
        // The bank object has to be configured from the current settings before it is asked for a
        // number.
        cbr->ConfigurarBoleta();
        boleto::TTituloCobranca t;
        t.NossoNumero = QString::number(n);
        // The bank's number is padded to ten digits and five fixed characters follow; retorno240
        // fills the rest of the 20 places with blanks.
        return boleto::Zeros(cbr->FiscBoleto1().Banco().NossoNumero(cbr->FiscBoleto1().Beneficiario(), t), 10) + "01011";
    }
    // Receivables 345..350 (100.00 each) in a generated remittance.
    void remessaGerada(int primeiro = 345, int quantos = 6)
    {
        // CODIGO is the boleto number plus 1000, so boleto 345 is receivable 1345 in the queries
        // of these tests.
        for (int i = 0; i < quantos; ++i) receber(1000 + primeiro + i, primeiro + i, "100.00", QDate(2026, 12, 17));
        rem().Gerar(nova());
    }
    // Runs one import with a fresh service. duplicado is asked when the same file comes again and
    // decides whether to go on; by default no callback is installed, which suits tests that import
    // a file once.
    TImportacaoRetorno importar(std::function<bool(const QString&)> duplicado = {})
    {
        TRetornoBoleto r(*d, *cbr);
        r.ConfirmarDuplicado = std::move(duplicado);
        return r.Importar();
    }
    TRetornoBoleto ret() { return TRetornoBoleto(*d, *cbr); }
    // A NULL or absent value is converted as it comes from the query, so use contar when the
    // existence of the row is the point.
    Currency dinheiro(const QString& sql, const QVariantList& p = {}) { return Currency::fromVariant(d->Valor(sql, p)); }
    // Goes through text rather than a double, so "101.50" is an exact amount.
    static Currency C(const char* v) { return Currency::fromVariant(QString::fromLatin1(v)); }
};

// Import and processing are separate steps: the import already settles the paid titles and records
// the lines, while processing then writes the occurrence data into the receivables.
TEST_F(RetornoBoleto, PaidTitlesSettleIntoTheBankAccountOthersOnlyRecord)
{
    remessaGerada();
    // Seven titles, one per situation. Boletos 345 and 349 carry an amount paid with a settling
    // occurrence, 347 brings two reasons, and 350 has a fee but no payment. The last one is paid
    // too, but its nosso número matches nothing and its document is empty, so it cannot be
    // located.
    gravar("CB0101.RET",
           retorno240("756", {{"06", nossoSicoob(345), "345", 10000, 150, 10150, 250, ""},
                              {"02", nossoSicoob(346), "346", 10000, 0, 0, 0, ""},
                              {"03", nossoSicoob(347), "347", 10000, 0, 0, 0, "0809"},
                              {"09", nossoSicoob(348), "348", 10000, 0, 0, 0, ""},
                              {"17", nossoSicoob(349), "349", 10000, 0, 10000, 0, ""},
                              {"28", nossoSicoob(350), "350", 10000, 0, 0, 250, ""},
                              {"06", "ABC0000345", "", 10000, 0, 10000, 0, ""}}));
    const TImportacaoRetorno r = importar();
    ASSERT_EQ(r.retornos.size(), 1);
    const qint64 id = r.retornos.first();
    const TCabecalhoRetorno cab = *ret().Ler(id);
    EXPECT_EQ(cab.situacao, 0);
    EXPECT_EQ(cab.nome, "CB0101.RET");
    EXPECT_EQ(cab.numero, 42);
    // Counts all titles of the file, the one that was not located included.
    EXPECT_EQ(cab.titulos, 7);
    EXPECT_EQ(cab.data.date(), QDate(2026, 12, 27));
    // The hash kept with the return is that of the original bytes, which the backup copy must
    // still have.
    EXPECT_EQ(cab.md5, TRetornoBoleto::Md5(ler(retorno() + "BKP/CB0101.RET")));
    EXPECT_FALSE(QFile::exists(retorno() + "CB0101.RET"));

    // 06: the paid 101.50 with its 1.50 interest, one receipt and one "RE" row in the bank account.
    EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1345"), "T");
    EXPECT_EQ(dinheiro("SELECT VRECEBIDO FROM CRECEBER WHERE CODIGO = 1345"), C("101.50"));
    EXPECT_EQ(dinheiro("SELECT JUROS FROM CRECEBER WHERE CODIGO = 1345"), C("1.50"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = 1345"), 1);
    EXPECT_EQ(col("SELECT FKCONTA || '/' || VALOR_RECEBIDO || '/' || JUROS FROM CRRECEBIMENTO WHERE FKRECEBER = 1345"),
              "7/101.50/1.50");
    // CAIXA.FKRECEBER holds the code of the receipt in CRRECEBIMENTO, not of the receivable, so
    // the query has to join through the receipt.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA C JOIN CRRECEBIMENTO R ON R.CODIGO = C.FKRECEBER WHERE R.FKRECEBER = 1345"), 1);
    EXPECT_EQ(col("SELECT C.TIPO_MOVIMENTO || '/' || C.FKCONTA || '/' || C.FKPLANO || '/' || C.ENTRADA FROM CAIXA C "
                  "JOIN CRRECEBIMENTO R ON R.CODIGO = C.FKRECEBER WHERE R.FKRECEBER = 1345"),
              "RE/7/50/101.50");
    // 17 (paid without registration) settles too; 02, 03, 09, 28 touch no receivable.
    EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1349"), "T");
    for (int c : {1346, 1347, 1348, 1350}) {
        EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = ?", {c}), "A") << c;
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = ?", {c}), 0) << c;
    }
    // One cash row each for 1345 and 1349. The paid title that was not located adds none, so its
    // money does not enter the books.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA"), 2);

    const QList<TLinhaRetorno> ls = ret().Linhas(id);
    ASSERT_EQ(ls.size(), 7);
    struct Esperado
    {
        // The boleto number, as in NBOLETO, or -1 when the title was not located.
        qint64 titulo;
        const char* localizado;
        int ocorrencia;
        const char* historico;
        const char* recusado;
        const char* semRegistro;
    } esperados[] = {
        {345, "S", 205, "Título Liquidado.", "N", "N"},  {346, "S", 246, "Título Localizado.", "N", "N"},
        {347, "S", 247, "Título Localizado.", "S", "N"}, {348, "S", 127, "Título Localizado.", "N", "N"},
        {349, "S", 206, "Título Liquidado.", "N", "S"},  {350, "S", 173, "Título Localizado.", "N", "N"},
        {-1, "N", 205, "Título não Localizado.", "N", "N"},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Lines are numbered from 1 in the order of the file.
        EXPECT_EQ(ls[i].id, i + 1);
        EXPECT_EQ(ls[i].titulo, esperados[i].titulo);
        EXPECT_EQ(ls[i].localizado, esperados[i].localizado);
        EXPECT_EQ(ls[i].ocorrencia, esperados[i].ocorrencia);
        EXPECT_EQ(ls[i].historico, esperados[i].historico);
        EXPECT_EQ(ls[i].recusado, esperados[i].recusado);
        EXPECT_EQ(ls[i].semRegistro, esperados[i].semRegistro);
        // liquidadoLimite has no column of its own in the table above because it is expected to
        // equal semRegistro in all seven lines.
        EXPECT_EQ(ls[i].liquidadoLimite, esperados[i].semRegistro);
    }
    EXPECT_EQ(ls[0].valorPago, C("101.50"));
    // The amount paid less the bank's fee: 101.50 - 2.50 = 99.00. The receivable itself is
    // credited with the full 101.50.
    EXPECT_EQ(ls[0].valorRecebido, C("99.00"));
    EXPECT_EQ(ls[0].valorJuros, C("1.50"));
    EXPECT_EQ(ls[0].valorDespesa, C("2.50"));
    EXPECT_EQ(ls[0].clienteNome, "José da Conceição");
    // The packed "0809" is split into two codes, one per line; a single line break in the
    // descriptions likewise means two of them.
    EXPECT_EQ(ls[2].motivos, "08\n09");
    EXPECT_EQ(ls[2].motivosDescricao.count('\n'), 1);

    // Processing writes the occurrence table into the receivables.
    ret().Processar(id);
    EXPECT_EQ(ret().Ler(id)->situacao, 1);
    EXPECT_EQ(ret().Ler(id)->processamento, kAgora);
    const QString n = QString::number(id);
    EXPECT_EQ(col("SELECT RETORNO_ID_CBR_RETORNO FROM CRECEBER WHERE CODIGO = 1345"), n);
    // The expected text is the status 'R', then the return's id, then the file name, so one
    // comparison covers three columns.
    EXPECT_EQ(col("SELECT REGISTRO_STATUS || REGISTRO_ID_CBR_RETORNO || REGISTRO_ARQUIVO FROM CRECEBER WHERE CODIGO = 1346"),
              "R" + n + "CB0101.RET");
    EXPECT_EQ(d->Valor("SELECT REGISTRO_DATA FROM CRECEBER WHERE CODIGO = 1346").toDate(), QDate(2026, 12, 18));
    // Boleto 347 was refused by the bank, so its status is 'E' and not 'R'.
    EXPECT_EQ(col("SELECT REGISTRO_STATUS FROM CRECEBER WHERE CODIGO = 1347"), "E");
    EXPECT_EQ(col("SELECT RETORNO_ID_CBR_RETORNO FROM CRECEBER WHERE CODIGO = 1348"), n);
    EXPECT_EQ(col("SELECT RETORNO_SEM_REGISTRO || RETORNO_ID_CBR_RETORNO FROM CRECEBER WHERE CODIGO = 1349"), "S" + n);
    EXPECT_EQ(col("SELECT RETORNO_ID_CBR_RETORNO FROM CRECEBER WHERE CODIGO = 1350"), n);
    // Processing records the registration of 1346 but does not settle it.
    EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1346"), "A");
    // A processed return is not processed or archived again.
    EXPECT_EQ(erro([&] { ret().Arquivar(id); }), "Erro no arquivamento do arquivo: \r\n\r\nRetorno já processado ou arquivado!");
}

// Covers payments made between the remittance and the return. 1345 still owes 80.00 and receives
// it from the file; 1346 owes nothing, so its line is recorded without another receipt.
TEST_F(RetornoBoleto, EarlierReceiptsStayAndASettledTitleIsNotSettledAgain)
{
    remessaGerada(345, 2);
    // The store took 20.00 of 1345 after the remittance; 1346 was settled at the store.
    for (const auto& [codigo, valor] : std::vector<std::pair<int, const char*>>{{1345, "20.00"}, {1346, "100.00"}}) {
        TBaixaReceber b(*d);
        TRecebimento r = b.Abrir(codigo);
        r.plano = 50;
        // The titles fell due on 17 December and the clock says 28, so interest is set to zero to
        // keep the store's receipt at exactly the amount given.
        r.juros = Currency();
        r.percJuros = Currency();
        r.valorRecebido = C(valor);
        // Gravar reports failure through a message; an empty one means the receipt was stored.
        ASSERT_EQ(b.Gravar(r), "");
    }
    gravar("CB0102.RET", retorno240("756", {{"06", nossoSicoob(345), "345", 10000, 0, 8000, 0, ""},
                                             {"06", nossoSicoob(346), "346", 10000, 0, 10000, 0, ""}}));
    const qint64 id = importar().retornos.value(0);
    EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1345"), "T");
    EXPECT_EQ(dinheiro("SELECT VRECEBIDO FROM CRECEBER WHERE CODIGO = 1345"), C("100.00"));
    // The ordered subquery lists the receipts by code: first the store's 20.00 in account 1, then
    // the file's 80.00 in account 7. Together they make the 100.00 checked above.
    EXPECT_EQ(col("SELECT LIST(FKCONTA || ':' || VALOR_RECEBIDO, ' ') FROM (SELECT FKCONTA, VALOR_RECEBIDO FROM CRRECEBIMENTO "
                  "WHERE FKRECEBER = 1345 ORDER BY CODIGO)"),
              "1:20.00 7:80.00");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = 1346"), 1);
    const QList<TLinhaRetorno> ls = ret().Linhas(id);
    ASSERT_EQ(ls.size(), 2);
    EXPECT_EQ(ls[1].jaLiquidado, "S");
    EXPECT_EQ(ls[1].historico, "Título já se encontrada Liquidado.");
}

TEST_F(RetornoBoleto, BancoDoBrasilNossoNumeroWithoutTheWalletAndCnab400ByDocument)
{
    // Banco do Brasil prints and sends wallet 17 before the boleto number, inside the agreement.
    configurar(*d, cobranca, "cobBancoDoBrasil", "CNAB 240");
    // configurar replaced the settings row, and with it the account that SetUp had chosen.
    contaBanco(7);
    receber(1345, 345, "100.00", QDate(2026, 12, 17));
    receber(1734, 17345, "100.00", QDate(2026, 12, 17)); // a boleto whose number is wallet + 345
    rem().Gerar(nova());
    // The number is agreement 1234567 followed by 0000017345, that is, wallet 17 and then boleto
    // 345. A search that kept the wallet would find boleto 17345 and settle 1734 in place of 1345.
    gravar("BB.RET", retorno240("001", {{"06", "12345670000017345", "345", 10000, 0, 10000, 0, ""}}));
    importar();
    EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1345"), "T");
    EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1734"), "A");

    // Sicoob CNAB 400: the document number (seu número) finds the line of NBOLETO 345.
    d->Executa("DELETE FROM CBR_REMESSA_TITULOS");
    // Puts both receivables back to open, unsent and unlinked with their full amount due, so that
    // nova can gather them a second time for the CNAB 400 part.
    d->Executa("UPDATE CRECEBER SET SITUACAO = 'A', VRECEBIDO = 0, VL_RESTANTE = VALOR, JUROS = 0, REMESSA = 'N', "
                   "ID_CBR_REMESSA_UUID = NULL, DATA_RECEBIMENTO = NULL");
    d->Executa("DELETE FROM CRRECEBIMENTO");
    d->Commit();
    configurar(*d, cobranca, "cobBancoSicoob", "CNAB 400");
    contaBanco(7);
    rem().Gerar(nova());
    // "999999" belongs to no boleto here, so the document 345 is the one key left that can find
    // the title.
    gravar("CB400.RET", retorno400Sicoob({{"06", "999999", "345", 10000, 0, 10000, 0, ""}}));
    const qint64 id = importar().retornos.value(0);
    EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1345"), "T");
    ASSERT_EQ(ret().Linhas(id).size(), 1);
    EXPECT_EQ(ret().Linhas(id)[0].titulo, 345);
}

// Each case spoils one setting and expects its message, with no return stored, the file still in
// its folder and the receivable open. A valid file is waiting the whole time, so the refusal can
// come from nothing but the setting.
TEST_F(RetornoBoleto, RefusalsBeforeAnythingIsRead)
{
    remessaGerada(345, 1);
    gravar("CB0101.RET", retorno240("756", {{"06", nossoSicoob(345), "345", 10000, 0, 10000, 0, ""}}));
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        QString mensagem;
    } casos[] = {
        {"sem plano",
         [this] {
             // There is no plan 99. The company must be opened again, or the import would go on
             // with the plan loaded earlier.
             d->Executa("UPDATE EMPRESA SET ID_PLANO_BOLETO = 99");
             d->Commit();
             d->AbreEmpresa();
         },
         "Plano de Contas de Recebimento de Boletos não configurado!"},
        {"sem pasta",
         [this] {
             // The folder does not exist on disk; the message shows it with a slash added at the
             // end.
             d->Executa("UPDATE CBR_CONFIG SET DIRRECEBE = ?", {cobranca + "/Nenhuma"});
             d->Commit();
         },
         "Aviso!!! Diretório \"" + cobranca + "/Nenhuma/\" configurado para retorno não existe, processo interronpido."},
        {"sem conta bancária", [this] { contaBanco(QVariant()); },
         "Conta bancária da cobrança não configurada!\r\nInforme em Boleto > Configuração a conta em que o banco credita os "
         "boletos pagos."},
        {"conta inexistente", [this] { contaBanco(70); },
         "Conta bancária da cobrança não configurada!\r\nInforme em Boleto > Configuração a conta em que o banco credita os "
         "boletos pagos."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        EXPECT_EQ(erro([&] { importar(); }), c.mensagem);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CBR_RETORNO"), 0);
        EXPECT_TRUE(QFile::exists(retorno() + "CB0101.RET"));
        EXPECT_EQ(col("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = 1345"), "A");
        // Restores the settings after each case, so that the next one fails for its own reason and
        // not for the previous one's.
        d->Executa("UPDATE EMPRESA SET ID_PLANO_BOLETO = 50");
        d->Executa("UPDATE CBR_CONFIG SET DIRRECEBE = ?", {cobranca + "/Retorno"});
        d->Commit();
        d->AbreEmpresa();
        contaBanco(7);
    }
    // With the valid file gone, a .TXT is all that is left, and it does not count as a return
    // file.
    QFile::remove(retorno() + "CB0101.RET");
    gravar("LEIA.TXT", "nada");
    EXPECT_EQ(erro([&] { importar(); }), "Não foi encontrado nenhum arquivo para processamento!");
    // A file the reader refuses ends the import with its message; nothing is stored.
    gravar("RUIM.RET", "0123\r\n");
    // The text of the reader's message is left open; what counts is that an EDados arrives, since
    // erro gives an empty string when nothing is thrown.
    EXPECT_NE(erro([&] { importar(); }), "");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CBR_RETORNO"), 0);
    EXPECT_TRUE(QFile::exists(retorno() + "RUIM.RET"));
}

// A file is recognised by its content having been imported before, and the user decides. Importing
// it again stores another return but must not settle the receivable a second time.
TEST_F(RetornoBoleto, SameFileAgainAsksAndBackupKeepsBothCopies)
{
    remessaGerada(345, 1);
    const QByteArray conteudo = retorno240("756", {{"06", nossoSicoob(345), "345", 10000, 0, 10000, 0, ""}});
    gravar("CB0101.RET", conteudo);
    ASSERT_EQ(importar().retornos.size(), 1);

    // The milliseconds of the clock become the suffix of a displaced backup copy, so 437 here
    // leads to CB0101.RET.437 below.
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 28), QTime(9, 30, 0, 437))));
    gravar("CB0101.RET", conteudo);
    QStringList perguntas;
    // No: the import ends, the file stays, nothing stored.
    TImportacaoRetorno r = importar([&](const QString& a) {
        perguntas << a;
        return false;
    });
    // A refusal is reported through this flag and not as an exception.
    EXPECT_TRUE(r.interrompida);
    EXPECT_EQ(perguntas, QStringList{"CB0101.RET"});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CBR_RETORNO"), 1);
    EXPECT_TRUE(QFile::exists(retorno() + "CB0101.RET"));
    // Yes: a second return of the same file; the receivable is not settled twice; the earlier
    // backup copy keeps its bytes under the milliseconds' name.
    r = importar([](const QString&) { return true; });
    ASSERT_EQ(r.retornos.size(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CBR_RETORNO"), 2);
    // Still the single receipt of the first import.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRRECEBIMENTO"), 1);
    EXPECT_EQ(ret().Linhas(r.retornos.first())[0].historico, "Título já se encontrada Liquidado.");
    EXPECT_EQ(ler(retorno() + "BKP/CB0101.RET"), conteudo);
    EXPECT_EQ(ler(retorno() + "BKP/CB0101.RET.437"), conteudo);
    EXPECT_FALSE(QFile::exists(retorno() + "CB0101.RET"));

    // Archiving touches no receivable; the backup copy gets the suffix again.
    ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 28), QTime(10, 0, 0, 12))));
    ret().Arquivar(r.retornos.first());
    EXPECT_EQ(ret().Ler(r.retornos.first())->situacao, 2);
    EXPECT_TRUE(QFile::exists(retorno() + "BKP/CB0101.RET.012"));
    // Neither return was processed, and the import alone does not write this column, so it is
    // still empty.
    EXPECT_EQ(col("SELECT COALESCE(RETORNO_ID_CBR_RETORNO, '') FROM CRECEBER WHERE CODIGO = 1345"), "");
    EXPECT_EQ(erro([&] { ret().Processar(r.retornos.first()); }),
              "Erro no processamento do arquivo: \r\n\r\nRetorno já processado ou arquivado!");
}

// Processing is all or nothing. Boleto 345 has a known occurrence and comes first, yet the unknown
// "14" of boleto 346 leaves the return open and 345 without a status.
TEST_F(RetornoBoleto, UnknownOccurrenceKeepsTheReturnOpen)
{
    remessaGerada(345, 2);
    gravar("CB0101.RET", retorno240("756", {{"02", nossoSicoob(345), "345", 10000, 0, 0, 0, ""},
                                             {"14", nossoSicoob(346), "346", 10000, 0, 0, 0, ""}}));
    const qint64 id = importar().retornos.value(0);
    EXPECT_EQ(erro([&] { ret().Processar(id); }),
              "Erro no processamento do arquivo: \r\n\r\nTipo de ocorrência do título de retorno não esperada, favor chamar "
              "suporte!");
    EXPECT_EQ(ret().Ler(id)->situacao, 0);
    EXPECT_EQ(col("SELECT COALESCE(REGISTRO_STATUS, '-') FROM CRECEBER WHERE CODIGO = 1345"), "-");
}

// Adds scripted windows and full rights on the return's menu entry to the return fixture, so that
// the screens can be driven by clicks and keys.
class RetornoTelas : public RetornoBoleto
{
protected:
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> troca;

    void SetUp() override
    {
        RetornoBoleto::SetUp();
        if (HasFatalFailure()) return;
        troca.emplace(testsupport::InstalarJanelas(janelas));
        d->aMenu = "MnBoletoRetorno";
        // The row is inserted just when the database lacks it; the rights below take the screen's
        // CODIGO from it, whichever it is.
        if (!d->Valor("SELECT FIRST 1 1 FROM TELAS WHERE TELA = 'MnBoletoRetorno'").isValid())
            d->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (9402, 'MnBoletoRetorno', 'Retorno')");
        d->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        d->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                   "SELECT 1, CODIGO, 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnBoletoRetorno'");
        d->Commit();
    }
    void TearDown() override
    {
        // The window service is restored before the database and the clock go away.
        troca.reset();
        RetornoBoleto::TearDown();
    }
};

// Follows one return through the screen: import, a refused and an accepted processing, the filter
// tabs and the printout.
TEST_F(RetornoTelas, ImportProcessTabsAndPrintout)
{
    remessaGerada(345, 2);
    gravar("CB0101.RET", retorno240("756", {{"06", nossoSicoob(345), "345", 10000, 150, 10150, 0, ""},
                                             {"02", nossoSicoob(346), "346", 10000, 0, 0, 0, ""}}));
    TfrmRETORNOmanutencao f(*d, *cbr);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.DBGrid->rowCount(), 0);
    // Nothing is scripted for this click: the import runs straight from the button and the new
    // return becomes the current row, with its titles in the lower grid.
    f.btnNovo->click();
    ASSERT_EQ(f.DBGrid->rowCount(), 1);
    EXPECT_EQ(f.DBGrid->item(0, 4)->text(), "ABERTO");
    EXPECT_EQ(f.grdItens->rowCount(), 2);
    EXPECT_EQ(f.grdItens->item(0, 13)->text(), "Título Liquidado.");
    EXPECT_EQ(f.grdItens->item(0, 15)->text(), "José da Conceição");
    EXPECT_TRUE(f.btnAlterar->isEnabled());

    // Processing asks first; "Não" (the left button) changes nothing.
    dialogos->respostas = {0};
    f.btnAlterar->click();
    EXPECT_EQ(ret().Ler(f.RetornoAtual())->situacao, 0);
    dialogos->respostas = {1};
    // Emits the grid's signal directly: a double click on a row processes the return just as the
    // button does, question included.
    f.DBGrid->cellDoubleClicked(0, 0);
    EXPECT_EQ(ret().Ler(f.RetornoAtual())->situacao, 1);
    EXPECT_EQ(f.DBGrid->item(0, 4)->text(), "PROCESSADO");
    EXPECT_FALSE(f.btnAlterar->isEnabled());
    EXPECT_FALSE(f.btnDeletar->isEnabled());

    // Pairs of tab index and expected rows. The processed return shows under tabs 1 and 0 and not
    // under 2 and 3. Tab 0 comes last so that the list has its row again when RetornoAtual is used
    // below.
    const struct
    {
        int aba;
        int linhas;
    } abas[] = {{1, 1}, {2, 0}, {3, 0}, {0, 1}};
    for (const auto& a : abas) {
        f.tabSituacao->setCurrentIndex(a.aba);
        EXPECT_EQ(f.DBGrid->rowCount(), a.linhas) << a.aba;
    }

    const auto rel = TfrmRETORNOrelatorio::Montar(*d, *cbr, f.RetornoAtual());
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->Variavel(rel->variaveisNoCabecalho.value(1)), "Retorno Número.....: " + QString::number(f.RetornoAtual()));
    // The processing time comes from the fixed clock, not from the dates in the file.
    EXPECT_EQ(rel->Variavel(rel->variaveisNoCabecalho.value(3)), "Data Processamento.: 28/12/2026 09:05:01");
    // The printout names the place where the file was found, although the import has since moved
    // it to BKP.
    EXPECT_EQ(rel->Variavel(rel->variaveisNoCabecalho.value(4)), "Arquivo............: " + retorno() + "CB0101.RET");
    const TConjuntoRelatorio* l = rel->Conjunto(rel->conjuntoPrincipal);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Valor(0, "VALOR_PAGO"), "101,50");
    EXPECT_EQ(l->Valor(0, "LC"), "S");
    // sendEvent is synchronous and does not take ownership, so an event on the stack is enough.
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(&f, &f7);
    EXPECT_FALSE(janelas->exibidas.filter("Preview").isEmpty()) << janelas->exibidas.join(",").toStdString();
}

// Archiving gives the return situation 2 without processing it, so it has to be absent from the
// processed tab and present under both tabs 2 and 3.
TEST_F(RetornoTelas, ArchivedReturnsAreAmongTheNotProcessed)
{
    remessaGerada(345, 1);
    gravar("CB0101.RET", retorno240("756", {{"02", nossoSicoob(345), "345", 10000, 0, 0, 0, ""}}));
    // Imported before the screen is created, so the return is in the list as soon as it opens.
    const qint64 id = importar().retornos.value(0);
    TfrmRETORNOmanutencao f(*d, *cbr);
    f.show();
    QApplication::processEvents();
    // Index 1 is "Sim", the answer that lets the archiving go ahead.
    dialogos->respostas = {1};
    f.btnDeletar->click();
    EXPECT_EQ(ret().Ler(id)->situacao, 2);
    const struct
    {
        int aba;
        int linhas;
    } abas[] = {{1, 0}, {2, 1}, {3, 1}};
    for (const auto& a : abas) {
        f.tabSituacao->setCurrentIndex(a.aba);
        EXPECT_EQ(f.DBGrid->rowCount(), a.linhas) << a.aba;
    }
}

} // namespace
