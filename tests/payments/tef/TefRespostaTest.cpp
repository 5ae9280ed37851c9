// Value encodings, keys and lines of TEF responses, and the response object itself.
#include "common/base/Ambiente.h"
#include "payments/tef/TefExcecoes.h"
#include "payments/tef/TefResposta.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds the exchange of the TAmbiente service as a member, so the object must stay in scope while
// dates that depend on the clock are being read.
struct RelogioFixo
{
    explicit RelogioFixo(const QDateTime& t) : troca(std::make_unique<TAmbienteFixo>(t)) {}
    TServico<TAmbiente>::Troca troca;
};

TEST(TefRespostaInformacao, EscreveNumerosEDatasComoOsArquivosGuardam)
{
    // Amounts are kept as digits without a separator, the last two being cents. 1.5 becomes 150,
    // 0.05 is padded to three digits as 005, and a minus sign goes before the padding, as in -050.
    // Zero is stored as empty text, and 0.004 rounds to zero cents, so it is empty too.
    struct Caso
    {
        double valor;
        const char* texto;
    };
    for (const Caso& k : {Caso{1.5, "150"}, Caso{0.05, "005"}, Caso{0, ""}, Caso{1234.56, "123456"}, Caso{-0.5, "-050"},
                          Caso{0.004, ""}}) {
        TFiscInformacao i;
        i.SetAsFloat(k.valor);
        EXPECT_EQ(i.AsString(), k.texto) << k.valor;
    }
    TFiscInformacao i;
    // The sign of the count is dropped, so -3 means three decimals and 1.5 is written as 1500.
    i.SetFloatDecimalDigits(-3);
    EXPECT_EQ(i.FloatDecimalDigits(), 3);
    i.SetAsFloat(1.5);
    EXPECT_EQ(i.AsString(), "1500");

    // One object is reused for all the setters below, since each one replaces the text left by the
    // one before. An integer zero is empty, just like a zero amount.
    TFiscInformacao n;
    n.SetAsInteger(0);
    EXPECT_EQ(n.AsString(), "");
    n.SetAsInteger(-42);
    EXPECT_EQ(n.AsString(), "-42");
    n.SetAsDate(QDate(2026, 3, 7));
    EXPECT_EQ(n.AsString(), "07032026");
    n.SetAsTime(QTime(9, 5, 1));
    EXPECT_EQ(n.AsString(), "090501");
    // This ten-digit form is day, month and time with no year, so whoever reads it back has to
    // work the year out from the clock. The SQL form below carries the year first and needs no
    // clock.
    n.SetAsTimeStamp(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1)));
    EXPECT_EQ(n.AsString(), "0703090501");
    n.SetAsTimeStampSQL(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1)));
    EXPECT_EQ(n.AsString(), "20260307090501");
    // An invalid date clears the field instead of leaving the previous value in it.
    n.SetAsDate(QDate());
    EXPECT_EQ(n.AsString(), "");
    n.SetAsBoolean(true);
    EXPECT_EQ(n.AsString(), "1");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape. Of the six bytes, 0x01, 0x80 and 0xFF come out as escapes with upper-case hex,
    // while 0x7F stays raw.
    n.SetAsBinary(QByteArray("A\x01\x7f\x80\xff"
                             "b",
                             6));
    EXPECT_EQ(n.AsString(), "A\\x01\x7f\\x80\\xFFb");
}

TEST(TefRespostaInformacao, LeOsTextosDosProvedores)
{
    // The clock has to be fixed because 070326 and 0703090501 below do not carry a full year; with
    // June 2026 as the present, both fall in March 2026.
    RelogioFixo relogio(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    auto le = [](const QString& t) {
        TFiscInformacao i;
        i.SetAsString(t);
        return i;
    };
    // With separators, the dot groups thousands and the comma marks the decimals. Without them the
    // last two digits are cents, so 150 with spaces around it reads as 1.5.
    EXPECT_DOUBLE_EQ(le("1.234,56").AsFloat(), 1234.56);
    EXPECT_DOUBLE_EQ(le(" 150 ").AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(le("").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(le("-150").AsFloat(), -1.5);
    // An amount that cannot be read is refused, never taken as zero.
    for (const char* ilegivel : {"abc", "12x", "1e5", "inf", "-", "1 000", "9999999999999999"})
        EXPECT_THROW((void)le(ilegivel).AsFloat(), EFiscTEFArquivo) << ilegivel;
    // Integers are lenient where amounts are strict: 7a gives 0 here, while 12x makes AsFloat
    // throw.
    EXPECT_EQ(le(" 77 ").AsInteger(), 77);
    EXPECT_EQ(le("7a").AsInteger(), 0);
    EXPECT_EQ(le(" ").AsInteger(), 0);
    EXPECT_EQ(le("070326").AsDate(), QDate(2026, 3, 7)); // DDMMYY in the current century
    EXPECT_EQ(le("07/03/2026").AsDate(), QDate(2026, 3, 7));
    // 31 February has the right shape but is no real day, so the result is a null date rather than
    // one shifted into March.
    EXPECT_EQ(le("31022026").AsDate(), QDate());
    EXPECT_EQ(le("09:05:01").AsTime(), QTime(9, 5, 1));
    EXPECT_EQ(le("20260307090501").AsTimeStampSQL(), QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1)));
    EXPECT_EQ(le("0703090501").AsTimeStamp(), QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1)));
    EXPECT_TRUE(le("1").AsBoolean());
    EXPECT_FALSE(le("S").AsBoolean());
    // Complete escapes are decoded whatever the case of their hex digits. A malformed \xzz or a
    // cut \x4 stays as literal text, so no byte is lost.
    EXPECT_EQ(le("A\\x01\\x7F\\xzz\\x4").AsBinary(), QByteArray("A\x01\x7f\\xzz\\x4"));
}

TEST(TefRespostaInformacao, AnoDoMomentoNaViradaDoAno)
{
    // Each case pairs a clock reading with a text that has no year and the full moment it must
    // give. Taking the clock's own year would be wrong at the turn: 31/12 read on 01/01/2027 would
    // land almost a year ahead.
    struct Caso
    {
        QDateTime agora;
        const char* texto;
        QDateTime esperado;
    };
    const Caso casos[] = {
        // 31/12 23:59 read at 00:05 on 01/01: the day before, not a year ahead.
        {QDateTime(QDate(2027, 1, 1), QTime(0, 5)), "3112235900", QDateTime(QDate(2026, 12, 31), QTime(23, 59))},
        // 01/01 00:02 read at 23:59 on 31/12 (host clock a little ahead): tomorrow.
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "0101000200", QDateTime(QDate(2027, 1, 1), QTime(0, 2))},
        {QDateTime(QDate(2026, 6, 15), QTime(12, 0)), "1406100000", QDateTime(QDate(2026, 6, 14), QTime(10, 0))},
        // 29/02 only exists in a leap year: the last one not ahead.
        {QDateTime(QDate(2029, 3, 1), QTime(8, 0)), "2902120000", QDateTime(QDate(2028, 2, 29), QTime(12, 0))},
    };
    for (const Caso& k : casos) {
        // Made before the read and renewed in each round, so every case is judged against its own
        // present.
        RelogioFixo r(k.agora);
        TFiscInformacao i;
        i.SetAsString(k.texto);
        EXPECT_EQ(i.AsTimeStamp(), k.esperado) << k.texto;
    }
}

TEST(TefRespostaLinha, ChavesELinhas)
{
    // Both parts are padded to three digits. A longer identifier keeps all its digits, as 48910
    // does, but a longer sequence is cut to its first three: 1234 becomes 123.
    EXPECT_EQ(NomeCampo(50, 0), "050-000");
    EXPECT_EQ(NomeCampo(899, 100), "899-100");
    EXPECT_EQ(NomeCampo(48910, 0), "48910-000");
    EXPECT_EQ(NomeCampo(7, 5), "007-005");
    EXPECT_EQ(NomeCampo(8002, 0), "8002-000");
    EXPECT_EQ(NomeCampo(7, 1234), "007-123");

    struct Caso
    {
        const char* linha;
        int id;
        int seq;
        const char* valor;
        const char* chave;
    };
    // The value starts after the first equals sign, so later ones belong to it, and just one space
    // after the sign is dropped: two spaces leave a value of one space. A key that is not numeric
    // gives 0 and 0 as numbers, yet Chave still returns its text.
    const Caso casos[] = {
        {"899-105 = True", 899, 105, "True", "899-105"},
        {"899-105 =", 899, 105, "", "899-105"},
        {"48910-002 = a = b", 48910, 2, "a = b", "48910-002"},
        {"sem separador", 0, 0, "", "sem separador"},
        {"abc-def = x", 0, 0, "x", "abc-def"},
        {"012-000 =  ", 12, 0, " ", "012-000"},
    };
    for (const Caso& k : casos) {
        TFiscTEFLinha l;
        l.SetLinha(k.linha);
        EXPECT_EQ(l.Identificacao, k.id) << k.linha;
        EXPECT_EQ(l.Sequencia, k.seq) << k.linha;
        EXPECT_EQ(l.Informacao.AsString(), k.valor) << k.linha;
        EXPECT_EQ(l.Chave(), k.chave) << k.linha;
        // A line that was read is given back unchanged, even the one ending in a bare equals sign.
        EXPECT_EQ(l.Linha(), k.linha);
    }
    // With no text read in, the line and its key are built from the three fields.
    TFiscTEFLinha montada;
    montada.Identificacao = 27;
    montada.Sequencia = 1;
    montada.Informacao.SetAsString("X");
    EXPECT_EQ(montada.Linha(), "027-001 = X");
    EXPECT_EQ(montada.Chave(), "027-001");
}

TEST(TefRespostaConteudo, GravaLeEApagaPorChave)
{
    // A key holds one line: the second write to 899-104 replaces the first, which is why the count
    // is 2 after three writes.
    TFiscTEFArquivo a;
    a.GravaInformacao(899, 104, "REDE1");
    a.GravaInformacao(899, 104, "REDE2");
    a.GravaInformacao(12, 0, "000123");
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a.LeInformacao(899, 104).AsString(), "REDE2");
    EXPECT_EQ(a.Conteudo().first(), "012-000 = 000123"); // kept in order
    // Writing an empty value removes the line, so an empty field cannot be told apart from one
    // that was never written.
    a.GravaInformacao(899, 104, "");
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a.AchaLinha(899, 104), -1);
    // A missing key yields a single space, not empty text, so a test with isEmpty would not detect
    // it; AchaLinha returning -1 does. Read as a number it is 0.
    const TFiscInformacao& ausente = a.LeInformacao(899, 104);
    EXPECT_EQ(ausente.AsString(), " ");
    EXPECT_EQ(ausente.AsInteger(), 0);
    EXPECT_DOUBLE_EQ(ausente.AsFloat(), 0);
    a.GravaInformacao("050-000", "Cartão ☃");
    EXPECT_EQ(a.LeInformacao(50, 0).AsString(), "Cartão ?"); // outside Windows-1252
}

// The smallest provider response: it takes field 12 as the NSU itself and hands the other lines to
// the base class, which decodes the system's own 899 fields.
class RespostaSimples : public TFiscTEFResp
{
public:
    void ConteudoToProperty() override
    {
        for (int i = 0; i < Conteudo().Count(); ++i) {
            const TFiscTEFLinha& l = Conteudo().GetLinha(i);
            if (l.Identificacao == 12)
                NSU = l.Informacao.AsString();
            else
                ProcessarTipoInterno(l);
        }
    }
};

TEST(TefRespostaResposta, DecodificaAIdentificacaoDoSistema)
{
    RespostaSimples r;
    auto& c = r.Conteudo();
    // A lower-case s is enough for CNFEnviado, while the confirmation flag in 899-105 is compared
    // with its exact case.
    c.GravaInformacao(899, 1, "s");
    c.GravaInformacao(899, 100, "CRT");
    c.GravaInformacao(899, 101, "17");
    c.GravaInformacao(899, 102, "VENDA-9");
    c.GravaInformacao(899, 103, "1000");
    c.GravaInformacao(899, 104, "CIELO");
    c.GravaInformacao(899, 105, "true");
    c.GravaInformacao(899, 500, "55");
    c.GravaInformacao(899, 503, "EST1");
    c.GravaInformacao(12, 0, "999");
    r.ConteudoToProperty();
    EXPECT_TRUE(r.CNFEnviado());
    EXPECT_EQ(r.Header(), "CRT");
    EXPECT_EQ(r.ID(), 17);
    EXPECT_EQ(r.DocumentoVinculado, "VENDA-9");
    EXPECT_DOUBLE_EQ(r.ValorTotal, 10);
    EXPECT_EQ(r.Rede, "CIELO");
    EXPECT_FALSE(r.Confirmar); // "true" is not "True"
    EXPECT_EQ(r.IdPagamento, 55);
    EXPECT_EQ(r.Estabelecimento, "EST1");
    EXPECT_EQ(r.NSU, "999");

    // Assign has to carry both the raw lines and the decoded properties, because the copy never
    // runs ConteudoToProperty.
    RespostaSimples copia;
    copia.Assign(r);
    EXPECT_EQ(copia.Conteudo().Conteudo(), r.Conteudo().Conteudo());
    EXPECT_DOUBLE_EQ(copia.ValorTotal, 10);

    r.Clear();
    EXPECT_EQ(r.Conteudo().Count(), 0);
    EXPECT_EQ(r.TipoPessoa, ' ');
    EXPECT_EQ(r.ParceladoPor, parcNenhum);
    EXPECT_EQ(r.TipoOperacao, opOutras);
    EXPECT_TRUE(r.Rede.isEmpty());
}

// A response whose amount cannot be read is refused as a whole: a paid card never reads as 0.
TEST(TefRespostaResposta, ValorIlegivelRecusaAResposta)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("resp.001");
    {
        // The writer lives in its own block, so the reader below gets the content from the file
        // alone. The amount has a letter O among its digits.
        RespostaSimples r;
        r.Conteudo().GravaInformacao(899, 103, "10O0");
        r.Conteudo().GravaInformacao(12, 0, "999");
        r.Conteudo().GravarArquivo(arquivo);
    }
    RespostaSimples lida;
    try {
        lida.LeArquivo(arquivo);
        FAIL() << "lida com valor " << lida.ValorTotal;
    } catch (const EFiscTEFArquivo& e) {
        // The message quotes the text that could not be read, so the bad field can be found.
        EXPECT_TRUE(e.Message().contains("10O0")) << e.Message().toStdString();
    }
}

TEST(TefRespostaResposta, CartaoFicaMascaradoComBINEFinal)
{
    // BIN and last four digits are filled only when the number shows them. A number already masked
    // keeps its visible start and has no ending, and one with spaces gives no BIN but keeps its
    // spacing when masked.
    struct Caso
    {
        const char* pan;
        const char* bin;
        const char* fim;
        const char* guardado;
    };
    const Caso casos[] = {
        {"4111111111111111", "411111", "1111", "411111******1111"},
        {"1234************", "1234", "", "1234************"},
        {"1A34", "", "34", "1A34"},
        {" 5500 0000 0000 0004 ", "", "0004", "5500 00** **** 0004"},
    };
    for (const Caso& k : casos) {
        TFiscTEFResp r;
        r.Conteudo().GravaInformacao(899, 200, QStringLiteral("{\"pan\":\"%1\"}").arg(QString(k.pan).trimmed()));
        r.SetPAN(k.pan);
        EXPECT_EQ(r.BIN, k.bin) << k.pan;
        EXPECT_EQ(r.NFCeSAT.UltimosQuatroDigitos, k.fim) << k.pan;
        EXPECT_EQ(r.PAN(), k.guardado) << k.pan;
    }
    TFiscTEFResp r;
    // The number also sits in the stored JSON line. That line must be there before SetPAN runs, as
    // the call masks the copy in it too and leaves the other fields alone.
    r.Conteudo().GravaInformacao(899, 200, "{\"pan\":\"4111111111111111\",\"nsu\":\"123\"}");
    r.SetPAN("4111111111111111");
    EXPECT_EQ(r.Conteudo().LeInformacao(899, 200).AsString(), "{\"pan\":\"411111******1111\",\"nsu\":\"123\"}");

    // In free text the card number is masked, while the 14-digit timestamp beside it stays whole.
    EXPECT_EQ(MascararNumerosDeCartao("PAN 4111111111111111 NSU 20260307090501"),
              "PAN 411111******1111 NSU 20260307090501");
}

TEST(TefRespostaResposta, TotaisDasPendentes)
{
    TFiscTEFRespostasPendentes l;
    auto a = std::make_unique<TFiscTEFResp>();
    a->ValorTotal = 100;
    a->Saque = 20;
    a->Desconto = 1.25;
    auto b = std::make_unique<TFiscTEFResp>();
    b->Desconto = 2;
    l.Add(std::move(a));
    l.Add(std::move(b));
    // The cash withdrawn is taken off, 100 - 20 = 80, but the discount is not. Discounts are
    // summed with a negative sign: -(1.25 + 2) = -3.25.
    EXPECT_DOUBLE_EQ(l.TotalPago(), 80);
    EXPECT_DOUBLE_EQ(l.TotalDesconto(), -3.25);
    // The outer quotes go, but the spaces inside them stay because they position the text on the
    // receipt.
    EXPECT_EQ(TFiscTEFResp::AjustaLinhaImagemComprovante("\"  VIA CLIENTE  \""), "  VIA CLIENTE  ");
}

TEST(TefRespostaResposta, ParametrosDoProvedor)
{
    TFiscTEFParametros p;
    // Entries stay in the order they were first set and are not sorted by number; setting 100
    // again changes it in place. An empty value removes the entry, and a missing one reads as
    // empty.
    p.SetValueInfo(100, "a");
    p.SetValueInfo(10, "b");
    p.SetValueInfo(100, "c");
    EXPECT_EQ(p, (QStringList{"100=c", "10=b"}));
    EXPECT_EQ(p.ValueInfo(10), "b");
    EXPECT_EQ(p.ValueInfo(1), "");
    p.SetValueInfo(100, "");
    EXPECT_EQ(p, QStringList{"10=b"});
}

} // namespace
