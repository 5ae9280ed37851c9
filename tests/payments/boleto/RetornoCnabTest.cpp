// The return reader over hand-typed files (each field placed where the layouts put it):
// CNAB 240 with occurrences 02, 03 with reasons, 06, 09, 17 and 28, and CNAB 400 of Banco do
// Brasil, read to the stored occurrence values; files that do not belong are refused whole.
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/ErrosBoleto.h"
#include "payments/boleto/RetornoCnab.h"

#include <gtest/gtest.h>

using namespace boleto;

namespace {

// A record typed field by field.
struct L
{
    // The buffer starts as blanks, so a column that no em call fills reaches the reader as an
    // empty field, as it would in a real record.
    QByteArray b;
    explicit L(int n) : b(n, ' ') {}
    // pos counts from 1 as the layouts do, so em(143, "2") writes at offset 142. Exactly as many
    // bytes are replaced as v has, which keeps the record at its length; a value running past the
    // end would lengthen it. The count is in bytes, so keep the text ASCII.
    L& em(int pos, const char* v)
    {
        b.replace(pos - 1, int(qstrlen(v)), v);
        return *this;
    }
};

// Each record, the last one included, gets CR LF, so a 240-column record takes 242 bytes. The
// offsets in the refusal test are built on that stride.
QByteArray arquivo(const QList<L>& linhas)
{
    QByteArray r;
    for (const L& l : linhas) r += l.b + "\r\n";
    return r;
}

// Builds 16 records: file header, batch header, a T and a U segment for each of six titles, and
// two trailers. The batch trailer therefore says 14 (12 segments plus its own header and trailer)
// and the file trailer 16; a title added to the table means changing both. The bank code goes into
// every record, so another bank's file is consistent throughout.
QByteArray retorno240(const char* banco = "001")
{
    QList<L> ls;
    ls << L(240).em(1, banco).em(4, "0000").em(8, "0").em(18, "2").em(19, "12345678000195").em(53, "01234").em(59, "000012345678")
              .em(143, "2").em(144, "27122026").em(152, "101010").em(158, "000042");
    ls << L(240).em(1, banco).em(4, "0001").em(8, "1").em(9, "T").em(10, "01");
    struct T
    {
        const char* codigo;
        const char* nosso;
        const char* doc;
        // Two digits per reason in a field of ten columns: "0809" followed by blanks must be read
        // as the two reasons 08 and 09, and all blanks as an empty list.
        const char* motivos;
    } ts[] = {{"02", "12345670000000345   ", "345", "          "},
              {"03", "12345670000000346   ", "346", "0809      "},
              {"06", "12345670000000347   ", "347", "          "},
              {"09", "12345670000000348   ", "348", "          "},
              {"17", "12345670000000349   ", "349", "          "},
              {"28", "12345670000000350   ", "350", "          "}};
    int seq = 0;
    for (const T& t : ts) {
        char s[8];
        qsnprintf(s, sizeof s, "%05d", ++seq);
        // Amounts carry two implied decimals: 000000000012345 is 123.45 and the fee
        // 000000000000250 is 2.50.
        ls << L(240).em(1, banco).em(4, "0001").em(8, "3").em(9, s).em(14, "T").em(16, t.codigo).em(18, "01234")
                  .em(24, "000012345678").em(38, t.nosso).em(58, "7").em(59, t.doc).em(74, "17122026")
                  .em(82, "000000000012345").em(97, "001").em(100, "01234").em(106, t.doc).em(131, "09").em(133, "1")
                  .em(134, "000012345678909").em(149, "JOSE DA CONCEICAO").em(199, "000000000000250").em(214, t.motivos);
        qsnprintf(s, sizeof s, "%05d", ++seq);
        // The U segment follows its T under the next sequence number and completes the same title.
        // Its amounts agree with each other: 123.45 + 1.00 interest - 0.50 discount = 123.95 paid,
        // and less the 2.50 fee 121.45 net.
        ls << L(240).em(1, banco).em(4, "0001").em(8, "3").em(9, s).em(14, "U").em(16, t.codigo)
                  .em(18, "000000000000100").em(33, "000000000000050").em(48, "000000000000000").em(63, "000000000000000")
                  .em(78, "000000000012395").em(93, "000000000012145").em(108, "000000000000000").em(123, "000000000000000")
                  .em(138, "18122026").em(146, "19122026");
    }
    ls << L(240).em(1, banco).em(4, "0001").em(8, "5").em(18, "000014");
    ls << L(240).em(1, banco).em(4, "9999").em(8, "9").em(18, "000001").em(24, "000016");
    return arquivo(ls);
}

TEST(Retorno240, TitlesWithTheirOccurrences)
{
    const auto bb = TRegistroBancos::Criar("cobBancoDoBrasil");
    const TRetornoArquivo r = LerRetorno(retorno240(), *bb);
    EXPECT_EQ(r.Layout, TLayoutCnab::Cnab240);
    EXPECT_EQ(r.Banco, 1);
    EXPECT_EQ(r.DataArquivo, QDate(2026, 12, 27));
    EXPECT_EQ(r.Sequencia, 42);
    EXPECT_EQ(r.InscricaoBeneficiario, "12345678000195");
    // Twelve segments must join into six titles. This is an ASSERT because the loop below indexes
    // all six.
    ASSERT_EQ(r.Titulos.size(), 6);
    struct Esperado
    {
        const char* codigo;
        // The number behind the enum value, compared as an int so that renumbering the enum fails
        // here.
        int armazenado;
        const char* nosso;
        QStringList motivos;
    } esperados[] = {{"02", 246, "12345670000000345", {}},
                     {"03", 247, "12345670000000346", {"08", "09"}},
                     {"06", 205, "12345670000000347", {}},
                     {"09", 127, "12345670000000348", {}},
                     {"17", 206, "12345670000000349", {}},
                     {"28", 173, "12345670000000350", {}}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(esperados[i].codigo);
        const TTituloRetorno& t = r.Titulos[i];
        EXPECT_EQ(t.CodigoOcorrencia, esperados[i].codigo);
        EXPECT_EQ(int(t.Ocorrencia), esperados[i].armazenado);
        EXPECT_EQ(t.NossoNumero, esperados[i].nosso);
        EXPECT_EQ(t.Motivos, esperados[i].motivos);
        EXPECT_EQ(t.NumeroDocumento, QString::number(345 + i));
        EXPECT_EQ(t.SeuNumero, QString::number(345 + i));
        EXPECT_EQ(t.Vencimento, QDate(2026, 12, 17));
        // Currency's raw value has four decimals, so the file's 12345 cents become 12345 x 100 =
        // 1234500.
        EXPECT_EQ(t.ValorDocumento, Currency::fromRaw(1234500));
        EXPECT_EQ(t.ValorTarifa, Currency::fromRaw(25000));
        EXPECT_EQ(t.ValorJuros, Currency::fromRaw(10000));
        EXPECT_EQ(t.ValorDesconto, Currency::fromRaw(5000));
        EXPECT_EQ(t.ValorAbatimento, Currency());
        EXPECT_EQ(t.ValorPago, Currency::fromRaw(1239500));
        EXPECT_EQ(t.ValorLiquido, Currency::fromRaw(1214500));
        EXPECT_EQ(t.DataOcorrencia, QDate(2026, 12, 18));
        EXPECT_EQ(t.DataCredito, QDate(2026, 12, 19));
        EXPECT_EQ(t.BancoCobrador, "001");
        EXPECT_EQ(t.NomePagador, "JOSE DA CONCEICAO");
    }
    EXPECT_EQ(DescricaoMotivoRejeicao("08"), "Nosso número inválido");
    EXPECT_EQ(DescricaoOcorrencia(TTipoOcorrenciaBoleto::RetornoLiquidado), "Liquidação");
}

TEST(Retorno400, BancoDoBrasilDetails)
{
    QList<L> ls;
    // Dates here have a two-digit year: 271226 must come out as 27/12/2026, the same day as in the
    // 240 header.
    ls << L(400).em(1, "0").em(2, "2").em(3, "RETORNO").em(10, "01").em(27, "1234").em(32, "12345678")
              .em(77, "001BANCODOBRASIL").em(95, "271226").em(101, "0000042").em(395, "000001");
    // The same payment as in the 240 file but in narrower fields, 13 digits for most amounts and 7
    // for the fee, so the raw values expected below are the same.
    ls << L(400).em(1, "7").em(2, "02").em(4, "12345678000195").em(64, "12345670000000345").em(87, "00").em(109, "06")
              .em(111, "181226").em(117, "345").em(147, "171226").em(153, "0000000012345").em(166, "001").em(169, "1234")
              .em(176, "191226").em(182, "0000250").em(241, "0000000000050").em(254, "0000000012395")
              .em(267, "0000000000100").em(306, "0000000012145").em(395, "000002");
    // Credit date, fee and paid amounts stay blank here: a detail without a payment must still be
    // read, not refused.
    ls << L(400).em(1, "7").em(2, "02").em(4, "12345678000195").em(64, "12345670000000346").em(109, "10")
              .em(111, "201226").em(117, "346").em(147, "171226").em(153, "0000000098765").em(395, "000003");
    ls << L(400).em(1, "9").em(395, "000004");
    const TRetornoArquivo r = LerRetorno(arquivo(ls), *TRegistroBancos::Criar("cobBancoDoBrasil"));
    EXPECT_EQ(r.Layout, TLayoutCnab::Cnab400);
    EXPECT_EQ(r.DataArquivo, QDate(2026, 12, 27));
    EXPECT_EQ(r.Sequencia, 42);
    ASSERT_EQ(r.Titulos.size(), 2);
    EXPECT_EQ(r.Titulos[0].NossoNumero, "12345670000000345");
    EXPECT_EQ(int(r.Titulos[0].Ocorrencia), 205);
    EXPECT_EQ(r.Titulos[0].SeuNumero, "345");
    EXPECT_EQ(r.Titulos[0].DataOcorrencia, QDate(2026, 12, 18));
    EXPECT_EQ(r.Titulos[0].DataCredito, QDate(2026, 12, 19));
    EXPECT_EQ(r.Titulos[0].ValorDocumento, Currency::fromRaw(1234500));
    EXPECT_EQ(r.Titulos[0].ValorTarifa, Currency::fromRaw(25000));
    EXPECT_EQ(r.Titulos[0].ValorDesconto, Currency::fromRaw(5000));
    EXPECT_EQ(r.Titulos[0].ValorPago, Currency::fromRaw(1239500));
    EXPECT_EQ(r.Titulos[0].ValorJuros, Currency::fromRaw(10000));
    EXPECT_EQ(r.Titulos[0].ValorLiquido, Currency::fromRaw(1214500));
    EXPECT_EQ(int(r.Titulos[1].Ocorrencia), 118);
    EXPECT_EQ(r.Titulos[1].ValorDocumento, Currency::fromRaw(9876500));
}

TEST(Retorno, FilesThatDoNotBelongAreRefusedWhole)
{
    const auto bb = TRegistroBancos::Criar("cobBancoDoBrasil");
    struct Caso
    {
        const char* nome;
        QByteArray conteudo;
        // A fragment of the expected message, enough to tell which check refused the file.
        const char* mensagem;
    };
    QByteArray curta = retorno240();
    // Two records of 242 bytes come first, so offset 2 * 242 + 239 is column 240 of the third, its
    // last character before CR LF.
    curta.replace(2 * 242 + 239, 1, ""); // line 3 one character short
    QByteArray remessa = retorno240();
    // Offset 142 is column 143 of the file header, where a return has 2.
    remessa[142] = '1';
    QByteArray letraNoValor = retorno240();
    letraNoValor[2 * 242 + 90] = 'X';
    const Caso casos[] = {
        {"vazio", QByteArray(), "vazio"},
        {"linha curta", curta, "linha 3"},
        {"outro banco", retorno240("756"), "banco 756"},
        {"remessa em vez de retorno", remessa, "não é o header"},
        {"letra num valor", letraNoValor, "Valor nominal"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            LerRetorno(c.conteudo, *bb);
            // Reached only when nothing was thrown. An exception of a type other than EBoleto is
            // not caught here and fails the test too.
            ADD_FAILURE() << "lido";
        } catch (const EBoleto& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.mensagem))) << e.Message().toStdString();
        }
    }
    // LF alone and a trailing end-of-file mark are read as well.
    QByteArray lf = retorno240();
    // Records now take 241 bytes, so this passes only if lines are split at their ends and not at
    // a fixed stride.
    lf.replace("\r\n", "\n");
    lf += "\x1a";
    EXPECT_EQ(LerRetorno(lf, *bb).Titulos.size(), 6);
}

} // namespace
