// The remittance files of Banco do Brasil and Sicoob, CNAB 240 and 400, checked line by line
// against the layouts' field tables (tests/support/cnab): widths and CR LF, every field of its
// kind, record types, sequences, trailer counts and sums; golden files of two titles; and the
// refusals that name the title and the field instead of shifting a column.
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/ErrosBoleto.h"
#include "payments/boleto/RemessaCnab.h"
#include "tests/support/cnab/CamposCnab.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace boleto;
using namespace testcnab;

namespace {

// Any name other than cobBancoDoBrasil gets the settings of bank 756. Bank 001 identifies the
// client by Convenio, 756 by CodigoCedente. The accents in the name are there to be folded: the
// header must show LOJA DEMONSTRACAO LTDA.
TBeneficiarioBoleto beneficiario(const QString& banco)
{
    TBeneficiarioBoleto b;
    b.Nome = "Loja Demonstração Ltda";
    b.CNPJCPF = "12345678000195";
    if (banco == "cobBancoDoBrasil") {
        b.Agencia = "1234";
        b.AgenciaDigito = "3";
        b.Conta = "12345678";
        b.ContaDigito = "9";
        b.Convenio = "1234567";
        b.Carteira = "17";
        b.VariacaoCarteira = "019";
    } else {
        b.Agencia = "4327";
        b.AgenciaDigito = "0";
        b.Conta = "123456";
        b.ContaDigito = "7";
        b.CodigoCedente = "1234567";
        b.Carteira = "1";
        b.Modalidade = "01";
    }
    return b;
}

// The two titles differ so that both branches of the optional fields are written: the first has
// interest, a fine, protest and a CPF payer, the second a discount, acceptance and a CNPJ payer.
// Their amounts, 123.45 and 9,876.54, add up to 9,999.99 in the batch trailer. The order matters,
// since the tests address lines by index.
QList<TTituloCobranca> doisTitulos()
{
    TTituloCobranca a;
    a.NossoNumero = "345";
    a.NumeroDocumento = "345";
    a.Emissao = QDate(2026, 12, 1);
    a.Vencimento = QDate(2026, 12, 17);
    a.Valor = Currency::fromRaw(1234500); // 123,45
    a.Aceite = false;
    a.Juros = TJurosCobranca::TaxaMensal;
    a.ValorJuros = Currency::fromInt(2);
    a.PercentualMulta = Currency::fromInt(2);
    a.DiasProtesto = 5;
    // This CEP carries a hyphen and the second title's does not; both must come out as plain
    // digits.
    a.Pagador = {"José da Conceição", "12345678909", "Rua São João", "100", "apto 3", "Centro", "São Paulo", "SP", "01001-000"};
    a.Instrucoes = {"Não receber após 30 dias"};
    TTituloCobranca b;
    b.NossoNumero = "346";
    b.NumeroDocumento = "346";
    b.Emissao = QDate(2026, 12, 1);
    b.Vencimento = QDate(2027, 1, 17);
    b.Valor = Currency::fromRaw(98765400); // 9.876,54
    b.Aceite = true;
    b.Desconto = Currency::fromInt(10);
    b.DataDesconto = QDate(2027, 1, 10);
    b.Pagador = {"Mercado Bom Preço Ltda", "11222333000181", "Av. Paulista", "1000", "", "Bela Vista", "São Paulo", "SP", "01310100"};
    return {a, b};
}

// Fixed, because the date and time go into the header and a clock reading would break the golden
// comparison. The one-digit hour, minute and second show the zero padding: 090501.
const QDateTime kGeracao(QDate(2026, 12, 28), QTime(9, 5, 1));

// Returns the stored bytes to compare with. When the environment variable is set, gerado is
// written to the file first, so that run matches by construction and the new file has to be
// checked by eye.
QByteArray golden(const QString& nome, const QByteArray& gerado)
{
    // Adjacent literals are joined by the compiler, so the macro must expand to a quoted string.
    const QString arq = QStringLiteral(FISC_BOLETO_ARQUIVOS "/") + nome;
    if (qEnvironmentVariableIsSet("FISC_GRAVAR_GOLDENS")) {
        // This inner f closes at the end of the block, which flushes the bytes before the file is
        // opened again for reading.
        QFile f(arq);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(gerado);
    }
    QFile f(arq);
    // EXPECT does not stop the function: a missing golden is reported with its path, and the empty
    // array returned then fails the comparison as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arq.toStdString();
    return f.readAll();
}

// The other tests find columns through these tables, so the tables are themselves checked against
// the record width; an error in one would make a correct file look wrong, or the reverse.
TEST(CamposCnab, TablesCoverTheirRecords)
{
    ConferirTabela(Header240(), 240, "header 240");
    ConferirTabela(HeaderLote240(), 240, "header lote 240");
    ConferirTabela(SegmentoP(), 240, "P");
    ConferirTabela(SegmentoQ(), 240, "Q");
    ConferirTabela(SegmentoR(), 240, "R");
    ConferirTabela(TrailerLote240(), 240, "trailer lote 240");
    ConferirTabela(Trailer240(), 240, "trailer 240");
    ConferirTabela(Header400BB(), 400, "header 400 BB");
    ConferirTabela(Detalhe400BB(), 400, "detalhe 400 BB");
    ConferirTabela(Header400Sicoob(), 400, "header 400 Sicoob");
    ConferirTabela(Detalhe400Sicoob(), 400, "detalhe 400 Sicoob");
    ConferirTabela(Trailer400(), 400, "trailer 400");
}

TEST(Remessa240, EveryLineFollowsTheLayout)
{
    struct Caso
    {
        const char* banco;
        const char* numero;
        const char* nosso1; // segment P's 20 places of the first title
        const char* golden;
    } casos[] = {
        {"cobBancoDoBrasil", "001", "12345670000000345   ", "remessa_bb_240.rem"},
        {"cobBancoSicoob", "756", "000000345001011     ", "remessa_sicoob_240.rem"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        const auto banco = TRegistroBancos::Criar(c.banco);
        const QList<TTituloCobranca> titulos = doisTitulos();
        const QByteArray arq = GerarRemessa240(*banco, beneficiario(c.banco), titulos, 7, kGeracao);
        const QList<QByteArray> l = Linhas(arq, 240);
        // Two headers, three segments for each of two titles, two trailers: ten lines. ASSERT
        // stops here on a mismatch, because the code below indexes up to l[9].
        ASSERT_EQ(l.size(), 2 + 3 * 2 + 2);

        ConferirLinha(l[0], Header240(), "header");
        EXPECT_EQ(Campo(l[0], Header240(), "banco"), c.numero);
        EXPECT_EQ(Campo(l[0], Header240(), "lote"), "0000");
        EXPECT_EQ(Campo(l[0], Header240(), "tipo"), "0");
        // 2 stands for a CNPJ and 1 for a CPF, as the payers further down show.
        EXPECT_EQ(Campo(l[0], Header240(), "tipoInscricao"), "2");
        EXPECT_EQ(Campo(l[0], Header240(), "inscricao"), "12345678000195");
        EXPECT_EQ(Campo(l[0], Header240(), "nomeEmpresa"), QString("LOJA DEMONSTRACAO LTDA").leftJustified(30));
        EXPECT_EQ(Campo(l[0], Header240(), "remessaRetorno"), "1");
        EXPECT_EQ(Campo(l[0], Header240(), "dataGeracao"), "28122026");
        EXPECT_EQ(Campo(l[0], Header240(), "horaGeracao"), "090501");
        EXPECT_EQ(Campo(l[0], Header240(), "nsa"), "000007");

        ConferirLinha(l[1], HeaderLote240(), "header do lote");
        EXPECT_EQ(Campo(l[1], HeaderLote240(), "lote"), "0001");
        EXPECT_EQ(Campo(l[1], HeaderLote240(), "tipo"), "1");
        EXPECT_EQ(Campo(l[1], HeaderLote240(), "operacao"), "R");
        EXPECT_EQ(Campo(l[1], HeaderLote240(), "servico"), "01");
        // The batch header gives this number 15 places where the file header gives 14, hence the
        // leading zero.
        EXPECT_EQ(Campo(l[1], HeaderLote240(), "inscricao"), "012345678000195");
        EXPECT_EQ(Campo(l[1], HeaderLote240(), "numeroRemessa"), "00000007");

        // The sequence does not restart with each title: P, Q and R of the first are 1 to 3, those
        // of the second 4 to 6.
        int seq = 0;
        for (int i = 0; i < 2; ++i) {
            const QByteArray& p = l[2 + 3 * i];
            const QByteArray& q = l[3 + 3 * i];
            const QByteArray& r = l[4 + 3 * i];
            ConferirLinha(p, SegmentoP(), QString("P%1").arg(i + 1));
            ConferirLinha(q, SegmentoQ(), QString("Q%1").arg(i + 1));
            ConferirLinha(r, SegmentoR(), QString("R%1").arg(i + 1));
            // The P table serves for Q and R as well, since these four fields stand in the same
            // columns in all three segments. The array order must stay P, Q, R for the count to
            // match.
            for (const auto* reg : {&p, &q, &r}) {
                EXPECT_EQ(Campo(*reg, SegmentoP(), "tipo"), "3");
                EXPECT_EQ(Campo(*reg, SegmentoP(), "lote"), "0001");
                EXPECT_EQ(Campo(*reg, SegmentoP(), "sequencial").toInt(), ++seq);
                EXPECT_EQ(Campo(*reg, SegmentoP(), "movimento"), "01");
            }
            EXPECT_EQ(Campo(p, SegmentoP(), "segmento"), "P");
            EXPECT_EQ(Campo(q, SegmentoQ(), "segmento"), "Q");
            EXPECT_EQ(Campo(r, SegmentoR(), "segmento"), "R");
        }
        // First title: amounts, dates, kind, interest, protest; its payer in plain upper case.
        const QByteArray& p1 = l[2];
        // Bank 001 fills 17 places, 1234567 + 0000000345, and pads with three spaces. For 756 the
        // field opens with 0000003450, which is 345 followed by its check digit 0, and ends in
        // five spaces.
        EXPECT_EQ(Campo(p1, SegmentoP(), "nossoNumero"), c.nosso1);
        EXPECT_EQ(Campo(p1, SegmentoP(), "numeroDocumento"), QString("345").leftJustified(15));
        EXPECT_EQ(Campo(p1, SegmentoP(), "vencimento"), "17122026");
        // Amounts are written in cents without a separator: 123.45 becomes 12345, filled with
        // zeros on the left.
        EXPECT_EQ(Campo(p1, SegmentoP(), "valor"), "000000000012345");
        EXPECT_EQ(Campo(p1, SegmentoP(), "especie"), "02");
        EXPECT_EQ(Campo(p1, SegmentoP(), "aceite"), "N");
        EXPECT_EQ(Campo(p1, SegmentoP(), "emissaoTitulo"), "01122026");
        EXPECT_EQ(Campo(p1, SegmentoP(), "codigoJuros"), "2");
        // Interest starts on the day after the due date, 17 December, and so does the fine in
        // segment R.
        EXPECT_EQ(Campo(p1, SegmentoP(), "dataJuros"), "18122026");
        // A percentage keeps two decimals like an amount, so 2 percent is 200.
        EXPECT_EQ(Campo(p1, SegmentoP(), "juros"), "000000000000200");
        EXPECT_EQ(Campo(p1, SegmentoP(), "codigoProtesto"), "1");
        EXPECT_EQ(Campo(p1, SegmentoP(), "prazoProtesto"), "05");
        EXPECT_EQ(Campo(p1, SegmentoP(), "moeda"), "09");
        const QByteArray& q1 = l[3];
        EXPECT_EQ(Campo(q1, SegmentoQ(), "tipoInscricao"), "1");
        EXPECT_EQ(Campo(q1, SegmentoQ(), "inscricao"), "000012345678909");
        EXPECT_EQ(Campo(q1, SegmentoQ(), "nome"), QString("JOSE DA CONCEICAO").leftJustified(40));
        // Street, number and complement are joined into one field of 40 places, with a comma only
        // before the number.
        EXPECT_EQ(Campo(q1, SegmentoQ(), "endereco"), QString("RUA SAO JOAO, 100 APTO 3").leftJustified(40));
        // The eight digits of the CEP are split into five and three, without the hyphen.
        EXPECT_EQ(Campo(q1, SegmentoQ(), "cep"), "01001");
        EXPECT_EQ(Campo(q1, SegmentoQ(), "sufixoCep"), "000");
        EXPECT_EQ(Campo(q1, SegmentoQ(), "cidade"), QString("SAO PAULO").leftJustified(15));
        const QByteArray& r1 = l[4];
        EXPECT_EQ(Campo(r1, SegmentoR(), "codigoMulta"), "2");
        EXPECT_EQ(Campo(r1, SegmentoR(), "dataMulta"), "18122026");
        EXPECT_EQ(Campo(r1, SegmentoR(), "multa"), "000000000000200");
        EXPECT_EQ(Campo(r1, SegmentoR(), "mensagem3"), QString("NAO RECEBER APOS 30 DIAS").leftJustified(40));
        // Second title: accepted, with a discount, no interest, no protest.
        const QByteArray& p2 = l[5];
        EXPECT_EQ(Campo(p2, SegmentoP(), "aceite"), "A");
        EXPECT_EQ(Campo(p2, SegmentoP(), "valor"), "000000000987654");
        // With no interest the code is 3 and the date is all zeros, not blanks, because the field
        // is numeric.
        EXPECT_EQ(Campo(p2, SegmentoP(), "codigoJuros"), "3");
        EXPECT_EQ(Campo(p2, SegmentoP(), "dataJuros"), "00000000");
        EXPECT_EQ(Campo(p2, SegmentoP(), "codigoDesconto"), "1");
        EXPECT_EQ(Campo(p2, SegmentoP(), "dataDesconto"), "10012027");
        EXPECT_EQ(Campo(p2, SegmentoP(), "desconto"), "000000000001000");
        EXPECT_EQ(Campo(p2, SegmentoP(), "codigoProtesto"), "3");
        EXPECT_EQ(Campo(l[6], SegmentoQ(), "tipoInscricao"), "2");
        // Segment R is written even without a fine, with code 0, which keeps three lines for each
        // title and the counts below constant.
        EXPECT_EQ(Campo(l[7], SegmentoR(), "codigoMulta"), "0");

        ConferirLinha(l[8], TrailerLote240(), "trailer do lote");
        EXPECT_EQ(Campo(l[8], TrailerLote240(), "tipo"), "5");
        // The batch counts its own header, six segments and its trailer, 8 in all. The file
        // trailer counts every line, 10.
        EXPECT_EQ(Campo(l[8], TrailerLote240(), "registros"), "000008");
        EXPECT_EQ(Campo(l[8], TrailerLote240(), "qtdSimples"), "000002");
        // 12345 + 987654 = 999999 cents, in 17 places.
        EXPECT_EQ(Campo(l[8], TrailerLote240(), "valorSimples"), "00000000000999999");
        ConferirLinha(l[9], Trailer240(), "trailer do arquivo");
        EXPECT_EQ(Campo(l[9], Trailer240(), "lote"), "9999");
        EXPECT_EQ(Campo(l[9], Trailer240(), "tipo"), "9");
        EXPECT_EQ(Campo(l[9], Trailer240(), "lotes"), "000001");
        EXPECT_EQ(Campo(l[9], Trailer240(), "registros"), "000010");

        // The golden file covers the columns that are not named above, so a change in any byte
        // shows.
        EXPECT_EQ(arq, golden(c.golden, arq));
    }
}

TEST(Remessa400, EveryLineFollowsTheBanksLayout)
{
    struct Caso
    {
        const char* banco;
        // Pointers to tables that the functions return by reference; the layouts differ by bank,
        // so every Campo call below goes through them.
        const Registro* header;
        const Registro* detalhe;
        const char* tipoDetalhe;
        const char* nosso1;
        const char* golden;
    } casos[] = {
        {"cobBancoDoBrasil", &Header400BB(), &Detalhe400BB(), "7", "12345670000000345", "remessa_bb_400.rem"},
        {"cobBancoSicoob", &Header400Sicoob(), &Detalhe400Sicoob(), "1", "000000003450", "remessa_sicoob_400.rem"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        const auto banco = TRegistroBancos::Criar(c.banco);
        const QByteArray arq = GerarRemessa400(*banco, beneficiario(c.banco), doisTitulos(), 12, kGeracao);
        const QList<QByteArray> l = Linhas(arq, 400);
        // One header, one line for each title and one trailer; this layout has no segments.
        ASSERT_EQ(l.size(), 4);
        ConferirLinha(l[0], *c.header, "header");
        EXPECT_EQ(Campo(l[0], *c.header, "tipo"), "0");
        EXPECT_EQ(Campo(l[0], *c.header, "operacao"), "1");
        EXPECT_EQ(Campo(l[0], *c.header, "literalRemessa"), "REMESSA");
        // Dates have two-digit years in this layout, so 28 December 2026 is 281226.
        EXPECT_EQ(Campo(l[0], *c.header, "data"), "281226");
        EXPECT_EQ(Campo(l[0], *c.header, "sequencialRemessa"), "0000012");
        EXPECT_EQ(Campo(l[0], *c.header, "sequencial"), "000001");
        for (int i = 1; i <= 2; ++i) {
            ConferirLinha(l[i], *c.detalhe, QString("detalhe %1").arg(i));
            EXPECT_EQ(Campo(l[i], *c.detalhe, "tipo"), c.tipoDetalhe);
            // The header is record 1, so detail i carries i + 1 and the trailer 4.
            EXPECT_EQ(Campo(l[i], *c.detalhe, "sequencial").toInt(), i + 1);
            EXPECT_EQ(Campo(l[i], *c.detalhe, "comando"), "01");
        }
        // Bank 001 has the same 17 digits as in the 240 layout; 756 has 345 and its check digit 0,
        // filled to 12 places.
        EXPECT_EQ(Campo(l[1], *c.detalhe, "nossoNumero"), c.nosso1);
        EXPECT_EQ(Campo(l[1], *c.detalhe, "vencimento"), "171226");
        EXPECT_EQ(Campo(l[1], *c.detalhe, "valor"), "0000000012345");
        EXPECT_EQ(Campo(l[1], *c.detalhe, "emissao"), "011226");
        // Eleven digits of CPF in a field of 14 places, filled with zeros.
        EXPECT_EQ(Campo(l[1], *c.detalhe, "inscricaoPagador"), "00012345678909");
        // Here the CEP is one field of eight digits, not split as in segment Q.
        EXPECT_EQ(Campo(l[1], *c.detalhe, "cep"), "01001000");
        EXPECT_EQ(Campo(l[1], *c.detalhe, "diasProtesto"), "05");
        EXPECT_EQ(Campo(l[2], *c.detalhe, "valor"), "0000000987654");
        EXPECT_EQ(Campo(l[2], *c.detalhe, "tipoInscricaoPagador"), "02");
        ConferirLinha(l[3], Trailer400(), "trailer");
        EXPECT_EQ(Campo(l[3], Trailer400(), "tipo"), "9");
        EXPECT_EQ(Campo(l[3], Trailer400(), "sequencial"), "000004");
        EXPECT_EQ(arq, golden(c.golden, arq));
    }
}

// What does not fit is refused with the title and the field in the message, for both layouts.
TEST(Remessa, RefusesWhatWouldShiftAColumn)
{
    struct Caso
    {
        const char* nome;
        // Spoils one field of a title that is otherwise good, so the refusal can only come from
        // that field. The amount of 100000000000000000 raw is 10^15 cents, 16 digits against the
        // 15 places of segment P and the 13 of the 400 layout.
        std::function<void(TTituloCobranca&)> muda;
        // Text the message must contain. "úmero" leaves out the first letter, so it matches with
        // either a capital or a small N.
        const char* campo;
    } casos[] = {
        {"valor largo demais", [](TTituloCobranca& t) { t.Valor = Currency::fromRaw(100000000000000000LL); }, "Valor do título"},
        {"nome com letra sem forma simples", [](TTituloCobranca& t) { t.Pagador.Nome = "Loja € Ltda"; }, "Nome do pagador"},
        {"cidade em alfabeto grego", [](TTituloCobranca& t) { t.Pagador.Cidade = "Αθήνα"; }, "Cidade do pagador"},
        {"seu número largo demais", [](TTituloCobranca& t) { t.NumeroDocumento = "12345678901234567"; }, "úmero"},
        {"CEP incompleto", [](TTituloCobranca& t) { t.Pagador.CEP = "0100"; }, "CEP do pagador"},
        {"sem vencimento", [](TTituloCobranca& t) { t.Vencimento = QDate(); }, "Vencimento"},
    };
    // Two banks, two layouts and six faults make 24 runs, so a check present in one layout but
    // absent in another is noticed.
    for (const char* nomeBanco : {"cobBancoDoBrasil", "cobBancoSicoob"})
        for (TLayoutCnab layout : {TLayoutCnab::Cnab240, TLayoutCnab::Cnab400})
            for (const Caso& c : casos) {
                SCOPED_TRACE(std::string(nomeBanco) + (layout == TLayoutCnab::Cnab240 ? " 240 " : " 400 ") + c.nome);
                const auto banco = TRegistroBancos::Criar(nomeBanco);
                // Built again for each run, so one fault does not carry over into the next.
                QList<TTituloCobranca> titulos = doisTitulos();
                // The second title is the one changed, so the message must name the title at fault
                // and not simply the first.
                c.muda(titulos[1]);
                try {
                    GerarRemessa(layout, *banco, beneficiario(nomeBanco), titulos, 1, kGeracao);
                    ADD_FAILURE() << "arquivo gerado";
                } catch (const EBoleto& e) {
                    const QString m = e.Message();
                    // Read after the change, so the case with a 17-character number expects that
                    // long number in the message.
                    EXPECT_TRUE(m.startsWith("Título " + titulos[1].NumeroDocumento)) << m.toStdString();
                    EXPECT_TRUE(m.contains(QString::fromUtf8(c.campo))) << m.toStdString();
                }
            }
}

} // namespace
