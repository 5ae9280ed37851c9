// The digits of a slip: the due-date factor with its restart, the check digits, the bar code and
// its typeable line for Banco do Brasil and Sicoob (cases computed by hand from the layouts),
// the round trip, and that a change of any one digit of the line is caught.
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/DigitosBoleto.h"
#include "payments/boleto/ErrosBoleto.h"

#include <gtest/gtest.h>

using namespace boleto;

namespace {

// The factor counts days from 1000 on 3 July 2000 up to 9999 on 21 February 2025, then starts
// again at 1000 the next day. 17 December 2026 is 663 days after that restart, hence 1663. The
// second cycle ends on 13 October 2049.
TEST(FatorVencimento, TableAndRestart)
{
    struct Caso
    {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(2000, 7, 3), 1000},  {QDate(2025, 2, 21), 9999}, {QDate(2025, 2, 22), 1000},
        {QDate(2026, 12, 17), 1663}, {QDate(2000, 7, 4), 1001},  {QDate(2049, 10, 13), 9999},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data.toString("dd/MM/yyyy").toStdString());
        EXPECT_EQ(FatorVencimento(c.data), c.fator);
    }
    // One day before the first cycle, one day after the second, and a null date: none has a
    // factor, and each throws instead of giving a number out of range.
    EXPECT_THROW(FatorVencimento(QDate(2000, 7, 2)), EBoleto);
    EXPECT_THROW(FatorVencimento(QDate(2049, 10, 14)), EBoleto);
    EXPECT_THROW(FatorVencimento(QDate()), EBoleto);
    // Reading a factor back takes the cycle nearest to the day it is read.
    EXPECT_EQ(DataDoFator(1663, QDate(2026, 12, 28)), QDate(2026, 12, 17));
    // Factor 1000 belongs to two dates, so the reference day decides: read in January 2001 it is
    // the year 2000 date, read in March 2025 it is the restart.
    EXPECT_EQ(DataDoFator(1000, QDate(2001, 1, 1)), QDate(2000, 7, 3));
    EXPECT_EQ(DataDoFator(1000, QDate(2025, 3, 1)), QDate(2025, 2, 22));
    // Factors begin at 1000, so 999 gives an invalid date and no exception, unlike the opposite
    // direction.
    EXPECT_FALSE(DataDoFator(999, QDate(2026, 1, 1)).isValid());
}

// Worked case, 261533: weights 2, 1, 2, 1 from the right give 6, 3, 10, 1, 12, 2; two-digit
// products add their digits, so the sum is 6+3+1+1+3+2 = 16 and the check digit is 20 - 16 = 4. A
// sum that is already a multiple of ten gives 0 and not 10, as "0" shows.
TEST(DigitosBoleto, Modulo10AndBankDigits)
{
    struct Caso
    {
        const char* digitos;
        int dv;
    } m10[] = {{"0019050095", 9}, {"4014481606", 9}, {"0680935031", 4}, {"261533", 4}, {"01230067896", 3}, {"0", 0}};
    for (const Caso& c : m10) EXPECT_EQ(Modulo10(c.digitos), c.dv) << c.digitos;

    // The digit after the bank number follows modulo 11: for 001, 1 x 2 = 2 and 11 - 2 = 9; for
    // 756, 12 + 15 + 28 = 55 leaves no remainder, so 0. The last two names lead to the same bank
    // number.
    struct Banco
    {
        const char* nome;
        const char* numero;
    } bancos[] = {{"cobBancoDoBrasil", "001-9"}, {"cobBancoSicoob", "756-0"}, {"cobBancoob", "756-0"}};
    for (const Banco& b : bancos) EXPECT_EQ(TRegistroBancos::Criar(b.nome)->NumeroComDigito(), b.numero) << b.nome;
}

// The length of convenio picks the nosso número layout, so the tests pass 4, 6 or 7 digits here,
// and 5 where a refusal is wanted.
TBeneficiarioBoleto bb(const char* convenio)
{
    TBeneficiarioBoleto b;
    b.Nome = "LOJA DEMONSTRACAO LTDA";
    b.CNPJCPF = "12345678000195";
    b.Agencia = "1234";
    b.AgenciaDigito = "3";
    b.Conta = "12345678";
    b.ContaDigito = "9";
    b.Convenio = convenio;
    b.Carteira = "17";
    b.VariacaoCarteira = "019";
    return b;
}

// The 6-digit agreement's account: 12345 (00012345 in the free field).
TBeneficiarioBoleto bb6()
{
    TBeneficiarioBoleto b = bb("123456");
    b.Conta = "12345";
    return b;
}

TBeneficiarioBoleto sicoob()
{
    TBeneficiarioBoleto b;
    b.Nome = "LOJA DEMONSTRACAO LTDA";
    b.CNPJCPF = "12345678000195";
    b.Agencia = "4327";
    b.Conta = "123456";
    b.ContaDigito = "7";
    b.CodigoCedente = "1234567";
    b.Carteira = "1";
    b.Modalidade = "01";
    return b;
}

// One sequential fills both number fields, and the due date is fixed, which is why the bar code
// tests can expect factor 1663 throughout.
TTituloCobranca titulo(const char* seq, Currency valor)
{
    TTituloCobranca t;
    t.NossoNumero = seq;
    t.NumeroDocumento = seq;
    t.Vencimento = QDate(2026, 12, 17);
    t.Valor = valor;
    return t;
}

// For bank 001 a 7-digit agreement takes ten places for the sequential and no check digit; 6
// digits take five places and 4 digits take seven, both with one. Case 12345600042: weights 9 down
// to 2 from the right, repeating, sum to 147, and 147 mod 11 = 4. For bank 756 the digits of
// agency 4327, client 0001234567 and sequential 0000001 are weighted 3, 1, 9, 7 in turn: the sum
// 197 leaves 10, and 11 - 10 = 1.
TEST(NossoNumero, CheckDigitsByBank)
{
    struct Caso
    {
        const char* banco;
        TBeneficiarioBoleto b;
        const char* seq;
        const char* nosso;    // digits with the check digit
        const char* impresso; // as printed
    } casos[] = {
        {"cobBancoDoBrasil", bb("1234567"), "1", "12345670000000001", "12345670000000001"},
        {"cobBancoDoBrasil", bb("1234567"), "17345", "12345670000017345", "12345670000017345"},
        {"cobBancoDoBrasil", bb("123456"), "42", "123456000424", "12345600042-4"},
        {"cobBancoDoBrasil", bb("1234"), "99", "123400000992", "12340000099-2"},
        {"cobBancoSicoob", sicoob(), "1", "00000011", "0000001-1"},
        {"cobBancoSicoob", sicoob(), "2", "00000029", "0000002-9"},
        {"cobBancoSicoob", sicoob(), "3", "00000036", "0000003-6"},
        {"cobBancoSicoob", sicoob(), "25", "00000258", "0000025-8"},
        {"cobBancoSicoob", sicoob(), "1234567", "12345673", "1234567-3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.seq);
        const auto banco = TRegistroBancos::Criar(c.banco);
        const TTituloCobranca t = titulo(c.seq, Currency::fromInt(1));
        EXPECT_EQ(banco->NossoNumero(c.b, t), c.nosso);
        EXPECT_EQ(banco->NossoNumeroImpresso(c.b, t), c.impresso);
    }
    // Banco do Brasil's remainder 10 is "X": agreement 123456 and 78901 (hand: 12345678901 → X).
    TBeneficiarioBoleto x = bb("123456");
    EXPECT_EQ(TRegistroBancos::Criar("cobBancoDoBrasil")->NossoNumero(x, titulo("78901", Currency::fromInt(1))), "12345678901X");
    // A sequential wider than the bank's places is refused, naming the title.
    try {
        // Eight digits against the seven places this bank has; cutting one off would give the
        // number of another title.
        TRegistroBancos::Criar("cobBancoSicoob")->NossoNumero(sicoob(), titulo("12345678", Currency::fromInt(1)));
        ADD_FAILURE() << "aceitou";
    } catch (const EBoleto& e) {
        EXPECT_TRUE(e.Message().startsWith("Título 12345678")) << e.Message().toStdString();
    }
}

struct CasoCodigo
{
    const char* banco;
    TBeneficiarioBoleto b;
    const char* seq;
    Currency valor;
    const char* campoLivre;
    const char* codigo;
    const char* linha;
};

std::vector<CasoCodigo> casosCodigo()
{
    // The free fields split as 000000 + 1234567 + 0000000001 + 17, then 123456 + 00042 + 1234 +
    // 00012345 + 17, then 1 + 4327 + 01 + 1234567 + 00000258 + 001. In the first bar code 001 is
    // the bank, 9 the currency, 5 the general check digit, 1663 the factor and 0000012345 the
    // amount in cents.
    return {
        {"cobBancoDoBrasil", bb("1234567"), "1", Currency::fromRaw(1234500), "0000001234567000000000117",
         "00195166300000123450000001234567000000000117", "00190000090123456700400000001172516630000012345"},
        {"cobBancoDoBrasil", bb6(), "42", Currency::fromInt(1000), "1234560004212340001234517",
         "", ""},
        {"cobBancoSicoob", sicoob(), "25", Currency::fromInt(250), "1432701123456700000258001",
         "75691166300000250001432701123456700000258001", "75691432790112345670700002580017116630000025000"},
    };
}

TEST(CodigoBarras, FreeFieldBarCodeAndLineByBank)
{
    for (const CasoCodigo& c : casosCodigo()) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.seq);
        const auto banco = TRegistroBancos::Criar(c.banco);
        const TTituloCobranca t = titulo(c.seq, c.valor);
        const QString livre = banco->CampoLivre(c.b, t);
        EXPECT_EQ(livre, c.campoLivre);
        const QString codigo = MontarCodigoBarras(banco->Numero(), t.Vencimento, t.Valor, livre);
        // Cases without literals still go through the validity, round trip and parts checks that
        // follow.
        if (*c.codigo) {
            EXPECT_EQ(codigo, c.codigo);
            EXPECT_EQ(LinhaDigitavel(codigo), c.linha);
        }
        EXPECT_TRUE(CodigoBarrasValido(codigo));
        EXPECT_EQ(CodigoBarrasDaLinha(LinhaDigitavel(codigo)), codigo);
        // The formatted line has dots and spaces, so reading it back also shows that punctuation
        // is ignored.
        EXPECT_EQ(CodigoBarrasDaLinha(LinhaFormatada(LinhaDigitavel(codigo))), codigo);
        const TPartesCodigo p = PartesDoCodigo(codigo);
        EXPECT_EQ(p.Banco, banco->Numero());
        EXPECT_EQ(p.Fator, 1663);
        EXPECT_EQ(p.Valor, c.valor);
        EXPECT_EQ(p.CampoLivre, livre);
    }
    EXPECT_EQ(LinhaFormatada("00190000090123456700400000001172516630000012345"),
              "00190.00009 01234.567004 00000.001172 5 16630000012345");
}

// Banco do Brasil 6-digit agreement, hand case: 00193166300001000001234560004212340001234518.
TEST(CodigoBarras, BancoDoBrasilSixDigitAgreementWallet18)
{
    TBeneficiarioBoleto b = bb6();
    // Only the last two digits of the free field change against wallet 17, yet the general digit
    // and the check digit of the third group follow them.
    b.Carteira = "18";
    const auto banco = TRegistroBancos::Criar("cobBancoDoBrasil");
    const TTituloCobranca t = titulo("42", Currency::fromInt(1000));
    const QString codigo = MontarCodigoBarras(1, t.Vencimento, t.Valor, banco->CampoLivre(b, t));
    EXPECT_EQ(codigo, "00193166300001000001234560004212340001234518");
    EXPECT_EQ(LinhaDigitavel(codigo), "00191234546000421234000012345187316630000100000");
}

// Each of the 47 positions takes its nine other digits, 423 changes a line. The three groups have
// their own modulo 10 digit, which any single change upsets; the factor and the amount are guarded
// by the general modulo 11 digit alone.
TEST(CodigoBarras, AnyOneDigitChangeOfTheLineFails)
{
    // General digits 5 and 3: no remainder collapses onto them, so every change shows.
    for (const char* linha : {"00190000090123456700400000001172516630000012345",
                              "00191234546000421234000012345187316630000100000"}) {
        ASSERT_TRUE(LinhaDigitavelValida(linha));
        const QString original = linha;
        for (int i = 0; i < original.size(); ++i)
            for (int d = 0; d <= 9; ++d) {
                // Putting the same digit back would leave the line valid and fail the expectation
                // below.
                if (original.at(i).digitValue() == d) continue;
                QString mudada = original;
                mudada[i] = QChar('0' + d);
                EXPECT_FALSE(LinhaDigitavelValida(mudada)) << "posição " << i + 1 << " dígito " << d;
            }
        const QString codigo = CodigoBarrasDaLinha(original);
        for (int i = 0; i < codigo.size(); ++i) {
            QString mudado = codigo;
            // One changed value per position is tried here; the modulo wraps 9 to 0 so that the
            // character stays a digit.
            mudado[i] = QChar('0' + (codigo.at(i).digitValue() + 1) % 10);
            EXPECT_FALSE(CodigoBarrasValido(mudado)) << "código, posição " << i + 1;
        }
    }
}

TEST(CodigoBarras, RefusesWhatDoesNotFit)
{
    const QString livre = "0000001234567000000000117";
    // 99,999,999.99 is the largest amount that fits the ten digits of cents. The next line,
    // 100,000,000.00, would need eleven.
    EXPECT_NO_THROW(MontarCodigoBarras(1, QDate(2026, 12, 17), Currency::fromRaw(999999999900LL), livre));
    EXPECT_THROW(MontarCodigoBarras(1, QDate(2026, 12, 17), Currency::fromInt(100000000), livre), EBoleto);
    EXPECT_THROW(MontarCodigoBarras(1, QDate(2026, 12, 17), Currency::fromInt(-1), livre), EBoleto);
    // The remaining refusals are a date before the first factor, a free field that is not 25
    // digits, a bank number of four digits, a bar code that is not 44 digits and a line of 46.
    EXPECT_THROW(MontarCodigoBarras(1, QDate(2000, 1, 1), Currency::fromInt(1), livre), EBoleto);
    EXPECT_THROW(MontarCodigoBarras(1, QDate(2026, 12, 17), Currency::fromInt(1), "123"), EBoleto);
    EXPECT_THROW(MontarCodigoBarras(1000, QDate(2026, 12, 17), Currency::fromInt(1), livre), EBoleto);
    EXPECT_THROW(LinhaDigitavel("123"), EBoleto);
    EXPECT_THROW(CodigoBarrasDaLinha("0019000009012345670040000000117251663000001234"), EBoleto);
}

// The registry lists more banks than it can create: an entry may have a text and API defaults
// while Criar still throws for it.
TEST(RegistroBancos, OnlyBuiltBanksAreCreated)
{
    EXPECT_EQ(TRegistroBancos::Todos().first().Nome, "cobNenhum");
    EXPECT_EQ(TRegistroBancos::Texto(TRegistroBancos::Todos().first()), "(não definido)");
    EXPECT_EQ(TRegistroBancos::Texto(*TRegistroBancos::Entrada("cobBancoDoBrasil")),
              "001 - Banco do Brasil [CNAB] - BancoDoBrasil");
    EXPECT_EQ(TRegistroBancos::Texto(*TRegistroBancos::Entrada("cobBancoSicoob")), "756 - Sicoob [CNAB+API] - BancoSicoob");
    // The suffix in brackets marks an entry that is listed but cannot be created, as the loop
    // below confirms.
    EXPECT_EQ(TRegistroBancos::Texto(*TRegistroBancos::Entrada("cobItau")),
              "341 - Itaú [CNAB+API] - Itau (não disponível nesta instalação)");
    for (const char* nome : {"cobNenhum", "cobItau", "cobDesconhecido", ""}) EXPECT_THROW(TRegistroBancos::Criar(nome), EBoleto) << nome;
    for (const char* nome : {"cobBancoDoBrasil", "cobBancoSicoob", "cobBancoob"}) EXPECT_NO_THROW(TRegistroBancos::Criar(nome)) << nome;
    EXPECT_EQ(TRegistroBancos::VersaoAPIPadrao("cobBancoSicoob"), "V3");
    EXPECT_EQ(TRegistroBancos::ScopePadrao("cobBancoSicoob"), "cobranca_boletos_incluir cobranca_boletos_consultar");
    // Defaults can be read without creating the bank, so they answer for an unavailable one too.
    EXPECT_EQ(TRegistroBancos::VersaoAPIPadrao("cobItau"), "V2");
    EXPECT_EQ(TRegistroBancos::ScopePadrao("cobItau"), "");
    // Settings the bank cannot work with are named.
    TBeneficiarioBoleto b = bb("12345");
    // Five digits match none of the agreement lengths used above, and the message has to name that
    // setting.
    try {
        TRegistroBancos::Criar("cobBancoDoBrasil")->ValidarBeneficiario(b);
        ADD_FAILURE();
    } catch (const EBoleto& e) {
        EXPECT_TRUE(e.Message().contains("Convênio")) << e.Message().toStdString();
    }
}

} // namespace
