/*
 * Gives each supported bank its own rules for the nosso número, the barcode's free field and the
 * CNAB 240 and 400 records, and keeps the registry of bank names the program knows. A caller takes
 * a bank from TRegistroBancos::Criar and works through the TBancoBoleto interface, passing the
 * beneficiary and the title on each call. The bank classes keep no state about either, so every
 * result is derived anew from the arguments. Values that are missing, malformed or too long for
 * their place mostly end in an EBoleto exception, whose text names the field or title.
 */
#include "payments/boleto/BancosBoleto.h"

#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/DigitosBoleto.h"
#include "payments/boleto/ErrosBoleto.h"
#include "payments/boleto/LinhaCnab.h"

namespace boleto {

QString TTituloCobranca::Nome() const
{
    // This is the label that error messages use for a title; the nosso número stands in when there
    // is no document number.
    return QStringLiteral("Título ") + (NumeroDocumento.isEmpty() ? NossoNumero : NumeroDocumento);
}

// Pads on the left and throws instead of cutting: "123" in 5 places gives "00123", while "123456"
// is refused. An empty text becomes all zeros, and the characters are not checked to be digits.
QString Zeros(const QString& digitos, int tamanho)
{
    if (digitos.size() > tamanho)
        throw EBoleto(QStringLiteral("\"%1\" não cabe em %2 dígitos.").arg(digitos).arg(tamanho));
    return digitos.rightJustified(tamanho, QLatin1Char('0'));
}

int DigitoModulo11Banco(const QString& digitos)
{
    // The subtraction yields 1 to 11, and both 10 and 11 are written as 0. A sum of 57 leaves 2
    // and gives 9; a sum of 55 leaves 0, so 11, and gives 0.
    const int dv = 11 - SomaModulo11(digitos) % 11;
    return dv >= 10 ? 0 : dv;
}

int TBancoBoleto::DigitoNumero() const
{
    // The digit is computed over the number padded to three places, as in "001", the same form
    // NumeroComDigito prints.
    return DigitoModulo11Banco(QStringLiteral("%1").arg(Numero(), 3, 10, QLatin1Char('0')));
}

QString TBancoBoleto::NumeroComDigito() const
{
    return QStringLiteral("%1-%2").arg(Numero(), 3, 10, QLatin1Char('0')).arg(DigitoNumero());
}

namespace {

// Returns the trimmed text, but most callers drop it and use the call just as a check. Surrounding
// spaces therefore pass validation, and code that reads the field later has to trim it again.
QString digitosExigidos(const QString& valor, int minimo, int maximo, const QString& nome)
{
    const QString v = valor.trimmed();
    bool ok = !v.isEmpty() && v.size() >= minimo && v.size() <= maximo;
    for (QChar c : v)
        if (!c.isDigit()) ok = false;
    if (!ok)
        throw EBoleto(QStringLiteral("%1 \"%2\" inválido: informe de %3 a %4 dígitos.").arg(nome, v).arg(minimo).arg(maximo));
    return v;
}

QString sequencial(const TTituloCobranca& t, int tamanho)
{
    const QString d = SoDigitos(t.NossoNumero);
    if (d.isEmpty()) throw EBoleto(t.Nome() + QStringLiteral(": nosso número não informado."));
    // Leading zeros are dropped before the length check, with one digit always left, so a number
    // typed with extra padding still fits: "0000000123" in 5 places becomes "00123". The error
    // message shows the digits before this trimming.
    QString s = d;
    while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
    if (s.size() > tamanho)
        throw EBoleto(t.Nome() + QStringLiteral(": nosso número %1 não cabe em %2 dígitos.").arg(d).arg(tamanho));
    return s.rightJustified(tamanho, QLatin1Char('0'));
}

QString inscricaoTipo(const QString& cnpjcpf)
{
    // The type follows from the length of the text as it stands, so the number is expected without
    // punctuation: 11 characters give "01" and 14 give "02".
    return cnpjcpf.size() > 11 ? QStringLiteral("02") : QStringLiteral("01");
}

QString especie400(const QString& especie)
{
    // Spaces and letter case are ignored, so " ds " gives "12". An empty kind counts as DM, and an
    // unlisted one becomes "99" instead of an error.
    const QString e = especie.trimmed().toUpper();
    if (e == QLatin1String("DM") || e.isEmpty()) return QStringLiteral("01");
    if (e == QLatin1String("NP")) return QStringLiteral("02");
    if (e == QLatin1String("RC")) return QStringLiteral("05");
    if (e == QLatin1String("DS")) return QStringLiteral("12");
    return QStringLiteral("99");
}

QString enderecoPagador(const TPagadorBoleto& p)
{
    QString e = p.Logradouro.trimmed();
    // Separators are added just for parts that exist: "Rua A", "10" and "Sala 2" give "Rua A, 10
    // Sala 2", and without a number no comma is left behind.
    if (!p.Numero.trimmed().isEmpty()) e += QStringLiteral(", ") + p.Numero.trimmed();
    if (!p.Complemento.trimmed().isEmpty()) e += QLatin1Char(' ') + p.Complemento.trimmed();
    return e;
}

// ---------------------------------------------------------------------------------------------
// Banco do Brasil: agreements of 4, 6 and 7 digits.

class TBancoDoBrasil : public TBancoBoleto
{
public:
    QString Nome() const override { return QStringLiteral("cobBancoDoBrasil"); }
    int Numero() const override { return 1; }
    QString NomeBanco() const override { return QStringLiteral("Banco do Brasil"); }

    void ValidarBeneficiario(const TBeneficiarioBoleto& b) const override
    {
        digitosExigidos(b.Agencia, 1, 4, QStringLiteral("Agência"));
        digitosExigidos(b.Conta, 1, 8, QStringLiteral("Conta"));
        const QString c = digitosExigidos(b.Convenio, 4, 7, QStringLiteral("Convênio"));
        // The range check above lets five digits through, and no layout in base fits them: that
        // length would fall into the four-digit case and give 12 digits instead of 11.
        if (c.size() == 5) throw EBoleto(QStringLiteral("Convênio \"%1\" inválido: o Banco do Brasil usa convênios de 4, 6 ou 7 dígitos.").arg(c));
        digitosExigidos(b.Carteira, 2, 2, QStringLiteral("Carteira"));
    }
    // The length of this trimmed text selects the whole numbering scheme, so it must not be padded
    // before it is tested.
    static QString convenio(const TBeneficiarioBoleto& b) { return b.Convenio.trimmed(); }
    // The nosso número without its digit: agreement + sequential, 17 or 11 digits.
    static QString base(const TBeneficiarioBoleto& b, const TTituloCobranca& t)
    {
        // Seven digits take a sequential of 10, making 17; six take 5 and four take 7, both making
        // 11. Agreement 1234567 with number 42 gives 12345670000000042. The last return assumes
        // four digits, so ValidarBeneficiario has to run first.
        const QString c = convenio(b);
        if (c.size() == 7) return c + sequencial(t, 10);
        if (c.size() == 6) return c + sequencial(t, 5);
        return c + sequencial(t, 7);
    }
    // Modulo 11 with weights 9 to 2 from the right, the remainder is the digit, 10 is "X".
    static QString digito(const QString& base)
    {
        // Weights 9 to 2 are 11 minus weights 2 to 9, so their remainder is the negative of the
        // usual one, modulo 11. A sum that leaves 4 gives 7 and one that leaves 1 gives 10, the X;
        // the outer modulo turns the 11 from a zero remainder into 0.
        const int r = (11 - SomaModulo11(base) % 11) % 11;
        return r == 10 ? QStringLiteral("X") : QString::number(r);
    }
    QString NossoNumero(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        ValidarBeneficiario(b);
        const QString n = base(b, t);
        // The 17-digit form goes without a check digit. The 11-digit form gains one character,
        // which may be X, so the result is not purely numeric in that case.
        return n.size() == 17 ? n : n + digito(n);
    }
    QString NossoNumeroImpresso(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        const QString n = NossoNumero(b, t);
        // The short form has 12 characters here, the last being the check digit that gets the
        // hyphen.
        return n.size() == 17 ? n : n.left(11) + QLatin1Char('-') + n.right(1);
    }
    QString CampoLivre(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        ValidarBeneficiario(b);
        const QString n = base(b, t);
        const QString carteira = b.Carteira.trimmed();
        // Both forms fill the 25 positions of the free field: 6 zeros + 17 + 2, or 11 + 4 + 8 + 2.
        // The nosso número enters without its check digit, hence base and not NossoNumero.
        if (n.size() == 17) return QStringLiteral("000000") + n + carteira;
        return n + Zeros(b.Agencia.trimmed(), 4) + Zeros(b.Conta.trimmed(), 8) + carteira;
    }
    QString AgenciaCodigo(const TBeneficiarioBoleto& b) const override
    {
        // A missing check digit drops its hyphen too: agency 1234 with digit 5 and account 678
        // without one print as "1234-5 / 678".
        auto dv = [](const QString& d) { return d.trimmed().isEmpty() ? QString() : QLatin1Char('-') + d.trimmed(); };
        return b.Agencia.trimmed() + dv(b.AgenciaDigito) + QStringLiteral(" / ") + b.Conta.trimmed() + dv(b.ContaDigito);
    }
    QString VersaoArquivo240() const override { return QStringLiteral("083"); }
    QString VersaoLote240() const override { return QStringLiteral("042"); }
    QString Convenio240(const TBeneficiarioBoleto& b) const override
    {
        // The parts add up to 20 positions: 9 + 4 + 2 + 3 + 2. An empty variation becomes "000",
        // and one longer than three digits throws.
        return Zeros(convenio(b), 9) + QStringLiteral("0014") + Zeros(b.Carteira.trimmed(), 2) +
               Zeros(SoDigitos(b.VariacaoCarteira), 3) + QStringLiteral("  ");
    }
    QString NossoNumero240(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        return NossoNumero(b, t).leftJustified(20, QLatin1Char(' '));
    }
    QString Carteira240(const TBeneficiarioBoleto& b) const override
    {
        return b.Carteira.trimmed() == QLatin1String("17") ? QStringLiteral("7") : QStringLiteral("1");
    }
    // Undoes the padding to 20 places made by NossoNumero240.
    QString NossoNumeroDe240(const QString& campo) const override { return campo.trimmed(); }

    QByteArray Header400(const TBeneficiarioBoleto& b, int sequencia, const QDate& data) const override
    {
        ValidarBeneficiario(b);
        // Detalhe400 lays out a 7-digit agreement and a 17-digit nosso número and leaves this
        // check to the header.
        if (convenio(b).size() != 7)
            throw EBoleto(QStringLiteral("O CNAB 400 do Banco do Brasil gerado aqui é o de convênio de 7 dígitos."));
        // Each field call gives the start position, counted from 1, then the length, the value and
        // a label: start 27 with length 4 covers 27 to 30, and the next field begins at 31.
        // Positions are absolute, so changing one length moves no other field and the neighbours
        // must be checked by hand.
        TLinhaCnab l(400, QStringLiteral("Header do arquivo"));
        l.Num(1, 1, 0, "Tipo de registro").Num(2, 1, 1, "Operação").Txt(3, 7, QStringLiteral("REMESSA"), "Literal remessa");
        l.Num(10, 2, 1, "Tipo de serviço").Txt(12, 8, QStringLiteral("COBRANCA"), "Literal serviço");
        l.Num(27, 4, b.Agencia.trimmed(), "Agência").Txt(31, 1, b.AgenciaDigito, "Dígito da agência");
        l.Num(32, 8, b.Conta.trimmed(), "Conta").Txt(40, 1, b.ContaDigito, "Dígito da conta");
        l.Num(41, 6, 0, "Complemento");
        l.Txt(47, 30, b.Nome, "Nome do beneficiário").Txt(77, 18, QStringLiteral("001BANCODOBRASIL"), "Banco");
        l.Data(95, 6, data, "Data de gravação").Num(101, 7, sequencia, "Sequencial da remessa");
        l.Num(130, 7, convenio(b), "Convênio líder").Num(395, 6, 1, "Sequencial do registro");
        return l.Bytes();
    }
    QByteArray Detalhe400(const TBeneficiarioBoleto& b, const TTituloCobranca& t, int registro) const override
    {
        TLinhaCnab l(400, t.Nome());
        // This call also validates the beneficiary, so the record needs no check of its own.
        const QString nn = NossoNumero(b, t);
        l.Txt(1, 1, QStringLiteral("7"), "Tipo de registro");
        l.Num(2, 2, inscricaoTipo(b.CNPJCPF), "Tipo de inscrição do beneficiário").Inscricao(4, 14, b.CNPJCPF, "Inscrição do beneficiário");
        l.Num(18, 4, b.Agencia.trimmed(), "Agência").Txt(22, 1, b.AgenciaDigito, "Dígito da agência");
        l.Num(23, 8, b.Conta.trimmed(), "Conta").Txt(31, 1, b.ContaDigito, "Dígito da conta");
        l.Num(32, 7, convenio(b), "Convênio").Txt(39, 25, t.SeuNumeroOuDocumento(), "Controle do participante");
        l.Num(64, 17, nn, "Nosso número").Num(81, 2, 0, "Número da prestação").Num(83, 2, 0, "Grupo de valor");
        l.Txt(89, 3, QString(), "Prefixo do título").Num(92, 3, SoDigitos(b.VariacaoCarteira), "Variação da carteira");
        l.Num(95, 1, 0, "Conta caução").Num(96, 6, 0, "Borderô");
        l.Num(107, 2, b.Carteira.trimmed(), "Carteira").Num(109, 2, 1, "Comando");
        l.Txt(111, 10, t.SeuNumeroOuDocumento(), "Seu número", false).Data(121, 6, t.Vencimento, "Vencimento");
        l.Valor(127, 13, t.Valor, "Valor do título").Num(140, 3, 1, "Banco").Num(143, 4, 0, "Agência cobradora");
        l.Num(148, 2, especie400(t.Especie), "Espécie").Txt(150, 1, t.Aceite ? QStringLiteral("A") : QStringLiteral("N"), "Aceite");
        l.Data(151, 6, t.Emissao, "Emissão");
        // The instruction and the day count at position 392 depend on the same test: 6 with the
        // days when protest is asked for, 7 with 0 otherwise. Change them together.
        l.Num(157, 2, t.DiasProtesto > 0 ? 6 : 7, "Instrução 1").Num(159, 2, 0, "Instrução 2");
        // This field is an amount per day, so interest given in any other mode is sent as zero
        // instead of having a rate written as money.
        l.Valor(161, 13, t.Juros == TJurosCobranca::ValorDia ? t.ValorJuros : Currency(), "Juros de mora por dia");
        // Without a discount the date is passed as a null QDate, even if the title still holds
        // one.
        l.Data(174, 6, t.Desconto.isZero() ? QDate() : t.DataDesconto, "Data limite do desconto");
        l.Valor(180, 13, t.Desconto, "Valor do desconto").Valor(193, 13, Currency(), "IOF");
        l.Valor(206, 13, t.Abatimento, "Abatimento");
        l.Num(219, 2, inscricaoTipo(t.Pagador.CNPJCPF), "Tipo de inscrição do pagador");
        l.Inscricao(221, 14, t.Pagador.CNPJCPF, "Inscrição do pagador").Txt(235, 37, t.Pagador.Nome, "Nome do pagador");
        l.Txt(275, 40, enderecoPagador(t.Pagador), "Endereço do pagador").Txt(315, 12, t.Pagador.Bairro, "Bairro do pagador");
        l.Num(327, 8, SoDigitos(t.Pagador.CEP), "CEP do pagador").Txt(335, 15, t.Pagador.Cidade, "Cidade do pagador");
        // Just the first instruction goes into the record; value(0) gives an empty text when the
        // list has none.
        l.Txt(350, 2, t.Pagador.UF, "UF do pagador", false).Txt(352, 40, t.Instrucoes.value(0), "Observações");
        l.Num(392, 2, t.DiasProtesto > 0 ? t.DiasProtesto : 0, "Dias de protesto").Num(395, 6, registro, "Sequencial do registro");
        return l.Bytes();
    }
    // The record type, position and length repeat what Detalhe400 writes at positions 1 and 64;
    // keep them in step.
    QChar TipoDetalhe400() const override { return QLatin1Char('7'); }
    int PosicaoNossoNumero400() const override { return 64; }
    int TamanhoNossoNumero400() const override { return 17; }
};

// ---------------------------------------------------------------------------------------------
// Sicoob (Bancoob): cooperative, client code, modality and the 3197 digit of the nosso número.

class TBancoSicoob : public TBancoBoleto
{
public:
    // One class serves both registry entries numbered 756; the names passed in are the sole
    // difference between them.
    explicit TBancoSicoob(QString nome, QString nomeBanco) : m_nome(std::move(nome)), m_nomeBanco(std::move(nomeBanco)) {}
    QString Nome() const override { return m_nome; }
    int Numero() const override { return 756; }
    QString NomeBanco() const override { return m_nomeBanco; }

    static QString carteira(const TBeneficiarioBoleto& b)
    {
        // A blank wallet or modality has a default, so code must go through these two helpers and
        // not read the fields directly. Modality "2" becomes "02", and one longer than two
        // characters already throws in Zeros.
        return b.Carteira.trimmed().isEmpty() ? QStringLiteral("1") : b.Carteira.trimmed();
    }
    static QString modalidade(const TBeneficiarioBoleto& b)
    {
        return b.Modalidade.trimmed().isEmpty() ? QStringLiteral("01") : Zeros(b.Modalidade.trimmed(), 2);
    }
    void ValidarBeneficiario(const TBeneficiarioBoleto& b) const override
    {
        digitosExigidos(b.Agencia, 1, 4, QStringLiteral("Cooperativa (agência)"));
        digitosExigidos(b.Conta, 1, 12, QStringLiteral("Conta"));
        digitosExigidos(b.CodigoCedente, 1, 7, QStringLiteral("Código do beneficiário"));
        digitosExigidos(carteira(b), 1, 1, QStringLiteral("Carteira"));
        digitosExigidos(modalidade(b), 2, 2, QStringLiteral("Modalidade"));
    }
    // Weights 3, 1, 9, 7 from the left over cooperative (4), client (10) and sequential (7);
    // remainders 0 and 1 give 0, else 11 minus the remainder.
    static int digito(const QString& agencia, const QString& cliente, const QString& seq)
    {
        // Padding gives 21 digits, which fixes the weight each one meets. Cooperative 1, client
        // 123 and sequential 0000042 sum to 7 + 7 + 6 + 3 + 28 + 6 = 57; the remainder is 2 and
        // the digit 9.
        const QString s = Zeros(agencia, 4) + Zeros(cliente, 10) + seq;
        static const int pesos[] = {3, 1, 9, 7};
        int soma = 0;
        for (int i = 0; i < s.size(); ++i) soma += s.at(i).digitValue() * pesos[i % 4];
        const int r = soma % 11;
        return r <= 1 ? 0 : 11 - r;
    }
    QString NossoNumero(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        ValidarBeneficiario(b);
        const QString seq = sequencial(t, 7);
        // Eight digits in all, seven of sequential and the check digit. With the values traced in
        // digito the result is 00000429.
        return seq + QString::number(digito(b.Agencia.trimmed(), b.CodigoCedente.trimmed(), seq));
    }
    QString NossoNumeroImpresso(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        const QString n = NossoNumero(b, t);
        return n.left(7) + QLatin1Char('-') + n.right(1);
    }
    QString CampoLivre(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        // The instalment has three places at the end of the free field, hence the limit of 999.
        // The total is again 25: 1 + 4 + 2 + 7 + 8 + 3.
        if (t.Parcela < 1 || t.Parcela > 999) throw EBoleto(t.Nome() + QStringLiteral(": parcela %1 inválida.").arg(t.Parcela));
        return carteira(b) + Zeros(b.Agencia.trimmed(), 4) + modalidade(b) + Zeros(b.CodigoCedente.trimmed(), 7) +
               NossoNumero(b, t) + QStringLiteral("%1").arg(t.Parcela, 3, 10, QLatin1Char('0'));
    }
    QString AgenciaCodigo(const TBeneficiarioBoleto& b) const override
    {
        return b.Agencia.trimmed() + QStringLiteral(" / ") + b.CodigoCedente.trimmed();
    }
    QString VersaoArquivo240() const override { return QStringLiteral("081"); }
    QString VersaoLote240() const override { return QStringLiteral("040"); }
    QString Convenio240(const TBeneficiarioBoleto&) const override { return QString(20, QLatin1Char(' ')); }
    QString NossoNumero240(const TBeneficiarioBoleto& b, const TTituloCobranca& t) const override
    {
        // The limit is 99 here because this layout has two places for the instalment, not the
        // three of CampoLivre. The field is 20 long: 10 + 2 + 2 + 6, so 00000429 in instalment 1
        // and modality 01 starts with 00000004290101.
        if (t.Parcela < 1 || t.Parcela > 99) throw EBoleto(t.Nome() + QStringLiteral(": parcela %1 inválida.").arg(t.Parcela));
        return Zeros(NossoNumero(b, t), 10) + QStringLiteral("%1").arg(t.Parcela, 2, 10, QLatin1Char('0')) +
               modalidade(b) + QStringLiteral("1     ");
    }
    QString Carteira240(const TBeneficiarioBoleto& b) const override { return carteira(b); }
    // Takes back just the first ten places, still with the two zeros that NossoNumero240 put in
    // front of the eight digits.
    QString NossoNumeroDe240(const QString& campo) const override { return campo.left(10).trimmed(); }

    QByteArray Header400(const TBeneficiarioBoleto& b, int sequencia, const QDate& data) const override
    {
        ValidarBeneficiario(b);
        TLinhaCnab l(400, QStringLiteral("Header do arquivo"));
        l.Num(1, 1, 0, "Tipo de registro").Num(2, 1, 1, "Operação").Txt(3, 7, QStringLiteral("REMESSA"), "Literal remessa");
        l.Num(10, 2, 1, "Tipo de serviço").Txt(12, 8, QStringLiteral("COBRANCA"), "Literal serviço");
        l.Num(27, 4, b.Agencia.trimmed(), "Cooperativa").Txt(31, 1, b.AgenciaDigito, "Dígito da cooperativa");
        l.Num(32, 8, b.CodigoCedente.trimmed(), "Código do beneficiário").Txt(40, 1, QString(), "Dígito do código");
        l.Txt(47, 30, b.Nome, "Nome do beneficiário").Txt(77, 18, QStringLiteral("756BANCOOBCED"), "Banco");
        l.Data(95, 6, data, "Data de gravação").Num(101, 7, sequencia, "Sequencial da remessa");
        l.Num(395, 6, 1, "Sequencial do registro");
        return l.Bytes();
    }
    QByteArray Detalhe400(const TBeneficiarioBoleto& b, const TTituloCobranca& t, int registro) const override
    {
        TLinhaCnab l(400, t.Nome());
        l.Txt(1, 1, QStringLiteral("1"), "Tipo de registro");
        l.Num(2, 2, inscricaoTipo(b.CNPJCPF), "Tipo de inscrição do beneficiário").Inscricao(4, 14, b.CNPJCPF, "Inscrição do beneficiário");
        l.Num(18, 4, b.Agencia.trimmed(), "Cooperativa").Txt(22, 1, b.AgenciaDigito, "Dígito da cooperativa");
        l.Num(23, 8, b.Conta.trimmed(), "Conta").Txt(31, 1, b.ContaDigito, "Dígito da conta");
        l.Num(32, 6, 0, "Convênio").Txt(38, 25, t.SeuNumeroOuDocumento(), "Controle do participante");
        l.Num(63, 12, NossoNumero(b, t), "Nosso número").Num(75, 2, t.Parcela, "Número da parcela").Num(77, 2, 0, "Grupo de valor");
        l.Num(86, 3, 0, "Variação da carteira").Num(89, 1, 0, "Conta caução").Num(90, 5, 0, "Contrato de garantia");
        l.Num(95, 1, 0, "Dígito do contrato").Num(96, 6, 0, "Borderô").Num(106, 1, 2, "Tipo de emissão");
        l.Num(107, 2, modalidade(b), "Carteira/modalidade").Num(109, 2, 1, "Comando");
        l.Txt(111, 10, t.SeuNumeroOuDocumento(), "Seu número", false).Data(121, 6, t.Vencimento, "Vencimento");
        l.Valor(127, 13, t.Valor, "Valor do título").Num(140, 3, 756, "Banco");
        l.Num(143, 4, b.Agencia.trimmed(), "Cooperativa cobradora").Txt(147, 1, b.AgenciaDigito, "Dígito da cooperativa cobradora");
        l.Num(148, 2, especie400(t.Especie), "Espécie").Num(150, 1, t.Aceite ? 1 : 0, "Aceite");
        l.Data(151, 6, t.Emissao, "Emissão");
        // As in the other bank's record, the instruction and the days at position 392 go together,
        // but the codes are 1 and 0 here.
        l.Num(157, 2, t.DiasProtesto > 0 ? 1 : 0, "Instrução 1").Num(159, 2, 0, "Instrução 2");
        // This layout takes a monthly rate where Banco do Brasil takes an amount per day, so
        // interest set as ValorDia is sent as zero.
        l.Valor(161, 6, t.Juros == TJurosCobranca::TaxaMensal ? t.ValorJuros : Currency(), "Taxa de mora ao mês", 4);
        l.Valor(167, 6, t.PercentualMulta, "Taxa de multa", 4).Num(173, 1, 2, "Distribuição");
        l.Data(174, 6, t.Desconto.isZero() ? QDate() : t.DataDesconto, "Data do desconto");
        l.Valor(180, 13, t.Desconto, "Valor do desconto").Num(193, 1, 9, "Moeda").Num(194, 12, 0, "IOF");
        l.Valor(206, 13, t.Abatimento, "Abatimento");
        l.Num(219, 2, inscricaoTipo(t.Pagador.CNPJCPF), "Tipo de inscrição do pagador");
        l.Inscricao(221, 14, t.Pagador.CNPJCPF, "Inscrição do pagador").Txt(235, 40, t.Pagador.Nome, "Nome do pagador");
        l.Txt(275, 37, enderecoPagador(t.Pagador), "Endereço do pagador").Txt(312, 15, t.Pagador.Bairro, "Bairro do pagador");
        l.Num(327, 8, SoDigitos(t.Pagador.CEP), "CEP do pagador").Txt(335, 15, t.Pagador.Cidade, "Cidade do pagador");
        l.Txt(350, 2, t.Pagador.UF, "UF do pagador", false).Txt(352, 40, t.Instrucoes.value(0), "Observações");
        l.Num(392, 2, t.DiasProtesto > 0 ? t.DiasProtesto : 0, "Dias de protesto").Num(395, 6, registro, "Sequencial do registro");
        return l.Bytes();
    }
    // These values mirror the type and the nosso número field that Detalhe400 writes at positions
    // 1 and 63.
    QChar TipoDetalhe400() const override { return QLatin1Char('1'); }
    int PosicaoNossoNumero400() const override { return 63; }
    int TamanhoNossoNumero400() const override { return 12; }

private:
    QString m_nome, m_nomeBanco;
};

} // namespace

// ---------------------------------------------------------------------------------------------

const QList<TEntradaBanco>& TRegistroBancos::Todos()
{
    // Bank numbers repeat, 756 twice and 1 three times, so the name is the key. The two flags are
    // ComAPI and then Disponivel. The list is static, so pointers to its entries stay valid while
    // the program runs.
    static const QList<TEntradaBanco> lista{
        {QStringLiteral("cobNenhum"), 0, QString(), false, false},
        {QStringLiteral("cobBancoDoBrasil"), 1, QStringLiteral("Banco do Brasil"), false, true},
        {QStringLiteral("cobSantander"), 33, QStringLiteral("Santander"), true, false},
        {QStringLiteral("cobCaixaEconomica"), 104, QStringLiteral("Caixa Econômica Federal"), true, false},
        {QStringLiteral("cobBradesco"), 237, QStringLiteral("Bradesco"), true, false},
        {QStringLiteral("cobItau"), 341, QStringLiteral("Itaú"), true, false},
        {QStringLiteral("cobBancoDaAmazonia"), 3, QStringLiteral("Banco da Amazônia"), false, false},
        {QStringLiteral("cobBancoDoNordeste"), 4, QStringLiteral("Banco do Nordeste"), false, false},
        {QStringLiteral("cobBanestes"), 21, QStringLiteral("Banestes"), false, false},
        {QStringLiteral("cobBancoAlfa"), 25, QStringLiteral("Banco Alfa"), false, false},
        {QStringLiteral("cobBanrisul"), 41, QStringLiteral("Banrisul"), true, false},
        {QStringLiteral("cobBanese"), 47, QStringLiteral("Banese"), false, false},
        {QStringLiteral("cobBRB"), 70, QStringLiteral("BRB - Banco de Brasília"), false, false},
        {QStringLiteral("cobBancoInter"), 77, QStringLiteral("Banco Inter"), true, false},
        {QStringLiteral("cobUniprime"), 84, QStringLiteral("Uniprime"), false, false},
        {QStringLiteral("cobCrediSIS"), 97, QStringLiteral("CrediSIS"), true, false},
        {QStringLiteral("cobBancoCresol"), 133, QStringLiteral("Cresol"), true, false},
        {QStringLiteral("cobUnicredRS"), 136, QStringLiteral("Unicred"), false, false},
        {QStringLiteral("cobBTGPactual"), 208, QStringLiteral("BTG Pactual"), true, false},
        {QStringLiteral("cobBancoOriginal"), 212, QStringLiteral("Banco Original"), false, false},
        {QStringLiteral("cobBS2"), 218, QStringLiteral("Banco BS2"), false, false},
        {QStringLiteral("cobBancoABCBrasil"), 246, QStringLiteral("Banco ABC Brasil"), false, false},
        {QStringLiteral("cobBancoC6"), 336, QStringLiteral("Banco C6"), true, false},
        {QStringLiteral("cobBancoCora"), 403, QStringLiteral("Cora"), true, false},
        {QStringLiteral("cobBancoSafra"), 422, QStringLiteral("Banco Safra"), true, false},
        {QStringLiteral("cobBancoAsaas"), 461, QStringLiteral("Asaas"), true, false},
        {QStringLiteral("cobBancoRendimento"), 633, QStringLiteral("Banco Rendimento"), false, false},
        {QStringLiteral("cobBancoPine"), 643, QStringLiteral("Banco Pine"), false, false},
        {QStringLiteral("cobBancoVotorantim"), 655, QStringLiteral("Banco Votorantim"), false, false},
        {QStringLiteral("cobDaycoval"), 707, QStringLiteral("Banco Daycoval"), false, false},
        {QStringLiteral("cobCitiBank"), 745, QStringLiteral("Citibank"), false, false},
        {QStringLiteral("cobSicred"), 748, QStringLiteral("Sicredi"), true, false},
        {QStringLiteral("cobBancoob"), 756, QStringLiteral("Bancoob"), true, true},
        {QStringLiteral("cobBancoSicoob"), 756, QStringLiteral("Sicoob"), true, true},
        {QStringLiteral("cobBancoDoBrasilAPI"), 1, QStringLiteral("Banco do Brasil (API)"), true, false},
        {QStringLiteral("cobBancoDoBrasilWS"), 1, QStringLiteral("Banco do Brasil (WS)"), true, false},
    };
    return lista;
}

const TEntradaBanco* TRegistroBancos::Entrada(const QString& nome)
{
    // The comparison is exact, including letter case; a caller must handle the null result for an
    // unknown name.
    for (const TEntradaBanco& e : Todos())
        if (e.Nome == nome) return &e;
    return nullptr;
}

std::unique_ptr<TBancoBoleto> TRegistroBancos::Criar(const QString& nome)
{
    const TEntradaBanco* e = Entrada(nome);
    if (!e || e->Nome == QLatin1String("cobNenhum"))
        throw EBoleto(QStringLiteral("Instituição de cobrança \"%1\" inválida ou não suportada pela versão atual do Fisc.").arg(nome));
    // Banco do Brasil is chosen by name because its API and WS entries share the number 1 and must
    // fall through to the last exception. Both entries numbered 756 lead to the same class. A new
    // bank needs its Disponivel flag set and a branch here; with the flag alone it would still
    // throw.
    if (e->Nome == QLatin1String("cobBancoDoBrasil")) return std::make_unique<TBancoDoBrasil>();
    if (e->Numero == 756 && e->Disponivel) return std::make_unique<TBancoSicoob>(e->Nome, e->NomeBanco);
    throw EBoleto(QStringLiteral("O banco %1 não está disponível nesta instalação do Fisc.").arg(e->NomeBanco));
}

QString TRegistroBancos::Texto(const TEntradaBanco& e)
{
    if (e.Nome == QLatin1String("cobNenhum")) return QStringLiteral("(não definido)");
    // Dropping the first three letters of the name removes "cob": cobBancoSicoob reads "756 -
    // Sicoob [CNAB+API] - BancoSicoob".
    QString t = QStringLiteral("%1 - ").arg(e.Numero, 3, 10, QLatin1Char('0')) + e.NomeBanco +
                (e.ComAPI ? QStringLiteral(" [CNAB+API]") : QStringLiteral(" [CNAB]")) + QStringLiteral(" - ") + e.Nome.mid(3);
    if (!e.Disponivel) t += QStringLiteral(" (não disponível nesta instalação)");
    return t;
}

QString TRegistroBancos::VersaoAPIPadrao(const QString& nome)
{
    if (nome == QLatin1String("cobSantander")) return QStringLiteral("V1");
    if (nome == QLatin1String("cobItau") || nome == QLatin1String("cobSicred")) return QStringLiteral("V2");
    if (nome == QLatin1String("cobBancoob") || nome == QLatin1String("cobBancoSicoob")) return QStringLiteral("V3");
    // Names without a version of their own get this one, including names that are not in the
    // registry.
    return QStringLiteral("1.2");
}

QString TRegistroBancos::ScopePadrao(const QString& nome)
{
    if (nome == QLatin1String("cobBancoob") || nome == QLatin1String("cobBancoSicoob"))
        return QStringLiteral("cobranca_boletos_incluir cobranca_boletos_consultar");
    if (nome == QLatin1String("cobBancoDoBrasilAPI"))
        return QStringLiteral("cobrancas.boletos-info cobrancas.boletos-requisicao");
    if (nome == QLatin1String("cobBancoDoBrasilWS")) return QStringLiteral("cobranca.registro-boletos");
    if (nome == QLatin1String("cobBancoInter")) return QStringLiteral("boleto-cobranca.read boleto-cobranca.write");
    // An empty result means that no default scope is defined for the name; several scopes are
    // joined by a space in one text.
    return QString();
}

} // namespace boleto
