/*
 * Builds, checks, formats and takes apart the access key. GerarChaveAcesso joins fixed-width
 * fields into a 43-character body and appends the Modulo11 digit; ValidarChave runs that in
 * reverse, recomputing the digit and then checking the state, the period and the issuer's
 * document. The readers cut fields by fixed position, so they first pass the text through
 * RemoverLiteralChave, which lets them accept a key with or without a literal prefix. No state is
 * kept between calls. A change to a field's width or position must be made in the builder, the
 * validator and the readers together.
 */
#include "fiscal/engine/ChaveAcesso.h"

#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "common/tabelas/CodigosOficiais.h"
#include "common/base/FiscTexto.h"
#include "common/base/FiscTimeZone.h"
#include "common/base/Validadores.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>

namespace FiscDFeUtil {

namespace {

// Writes a non-negative value as decimal digits zero-padded to `width`; a longer
// value keeps only its leftmost `width` digits.
QString campoNumerico(qint64 value, int width)
{
    // Clamped before conversion, since a minus sign would end up inside the digits of the key.
    // With width 3, 7 gives "007" and -5 gives "000".
    if (value < 0) value = 0;
    QString s = QString::number(value);
    if (s.size() > width) s.truncate(width);
    return s.rightJustified(width, QLatin1Char('0'));
}

// Accepts ASCII digits only; QChar's own digit test would also take digits of other scripts, which
// the arithmetic on character codes cannot handle.
bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Uniform integer in [0, limite) from the OpenSSL generator.
quint64 sortear(quint64 limite)
{
    // Rejection sampling keeps the draw unbiased.
    const quint64 teto = UINT64_MAX - (UINT64_MAX % limite);
    // teto is a multiple of limite, so every remainder is equally likely below it; values from
    // teto up are drawn again. limite must not be zero, because it is used as a divisor.
    for (;;) {
        quint64 v = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
            throw EFiscDFeException(QStringLiteral("Falha no gerador de números aleatórios"));
        if (v < teto) return v % limite;
    }
}

// Text that is not a number or does not fit an int gives def, so by default a caller cannot tell
// an unreadable field from a real zero.
int intDe(const QString& s, int def = 0)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : def;
}

} // namespace

// For "123" the sum is 3*2 + 2*3 + 1*4 = 16, the remainder is 5 and the digit is 6. Remainders 0
// and 1 would give 11 and 10, which are not single digits, so both become 0.
int Modulo11(const QString& ADigitos)
{
    int soma = 0;
    int peso = 2;
    for (int i = ADigitos.size() - 1; i >= 0; --i) {
        soma += (ADigitos.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

bool ValidarCodigoDFe(int AcDF, int AnDF, int ADigitos)
{
    static const std::array<int, 20> proibidos8 = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                                                   77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                                                   56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
    static const std::array<int, 20> proibidos7 = {0,       1111111, 2222222, 3333333, 4444444, 5555555, 6666666,
                                                   7777777, 8888888, 9999999, 1234567, 2345678, 3456789, 4567890,
                                                   5678901, 6789012, 7890123, 8901234, 9012345, 123456};
    // Compared as integers, so leading zeros make no difference.
    if (AcDF == AnDF) return false;
    // Only widths 8 and 7 have a forbidden list; at another width the code is just compared with
    // the document number.
    const std::array<int, 20>* lista = ADigitos == 8 ? &proibidos8 : ADigitos == 7 ? &proibidos7 : nullptr;
    if (lista)
        for (int p : *lista)
            if (p == AcDF) return false;
    return true;
}

int GerarCodigoDFe(int AnDF, int ADigitos)
{
    // Nine digits is the widest range that still fits the int result; a width outside 1 to 9 falls
    // back to 8.
    if (ADigitos < 1 || ADigitos > 9) ADigitos = 8;
    quint64 limite = 1;
    for (int i = 0; i < ADigitos; ++i) limite *= 10;
    // sortear excludes its limit, so for width 8 the limit 99999999 makes 99999998 the highest
    // draw.
    limite -= 1; // 0 .. 10^width - 2
    for (;;) {
        const int codigo = int(sortear(limite));
        if (ValidarCodigoDFe(codigo, AnDF, ADigitos)) return codigo;
    }
}

QString RemoverLiteralChave(const QString& AChave)
{
    // Two digits in a row are required so that a lone digit inside the prefix is not taken for the
    // start of the key. Without such a pair the result is empty, and the readers then return empty
    // text or 0.
    for (int i = 0; i + 1 < AChave.size(); ++i)
        if (ehDigito(AChave.at(i)) && ehDigito(AChave.at(i + 1))) return AChave.mid(i);
    return {};
}

bool GerarDigito(int& ADigito, const QString& AChave)
{
    ADigito = 0;
    const QString corpo = RemoverLiteralChave(AChave);
    if (corpo.size() != 43) return false;
    ADigito = Modulo11(corpo);
    return true;
}

QString GerarChaveAcesso(int AUF, const QDateTime& ADataEmissao, const QString& ACNPJ, int ASerie, int ANumero,
                         int ATpEmi, int ACodigo, int AModelo, int ADigitoExtra)
{
    // The extra digit takes its place from the code, so the body stays at 43 characters: 8 digits
    // alone, or 1 + 7.
    const int largura = ADigitoExtra == -1 ? 8 : 7;
    int codigo = ACodigo;
    if (codigo == -1 || codigo <= -2)
        codigo = 0;
    else if (codigo == 0)
        codigo = GerarCodigoDFe(ANumero, largura);

    // The conversion comes before yyMM is taken because it can change the month: 01:00 UTC on 1
    // March 2025 is still February at UTC-3, giving "2502".
    const QDateTime local = FiscUF::horaLocalDaUF(ADataEmissao, AUF);
    if (!local.isValid()) throw EFiscDFeException(QStringLiteral("Data de emissão inválida"));

    QString cnpj = FiscTexto::SomenteLetrasEDigitos(ACNPJ, true);
    if (cnpj.size() > 14) cnpj.truncate(14);
    // Left padding puts an 11-digit CPF at the end of the 14-character field, where
    // ExtrairCNPJCPFChaveAcesso looks for it.
    cnpj = cnpj.rightJustified(14, QLatin1Char('0'));

    QString chave = campoNumerico(AUF, 2) + local.toString(QStringLiteral("yyMM")) + cnpj + campoNumerico(AModelo, 2) +
                    campoNumerico(ASerie, 3) + campoNumerico(ANumero, 9) + campoNumerico(ATpEmi, 1);
    if (ADigitoExtra != -1) chave += campoNumerico(ADigitoExtra, 1);
    chave += campoNumerico(codigo, largura);
    // Must come last, as the digit covers all the fields before it.
    chave += QString::number(Modulo11(chave));
    return chave;
}

bool ValidarChave(const QString& AChave)
{
    const QString chave = RemoverLiteralChave(AChave);
    // Checked before the loop, which reads 44 positions without testing bounds.
    if (chave.size() != 44) return false;
    // Only the issuer part (positions 7-20) may hold letters (alphanumeric CNPJ).
    for (int i = 0; i < 44; ++i) {
        const QChar c = chave.at(i);
        const bool letraPermitida = i >= 6 && i < 20 && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!ehDigito(c) && !letraPermitida) return false;
    }
    int dv = 0;
    if (!GerarDigito(dv, chave.left(43)) || dv != chave.at(43).unicode() - '0') return false;
    if (!FiscDFeUtil::ValidarCodigoUF(chave.left(2).toInt())) return false;
    if (!FiscDFeUtil::ValidarAAMM(chave.mid(2, 4))) return false;
    // The document's length tells which check applies: the extractor returns 11 characters for a
    // CPF and 14 for a CNPJ.
    const QString doc = ExtrairCNPJCPFChaveAcesso(chave);
    return doc.size() == 11 ? Validadores::ValidarCPF(doc) : Validadores::ValidarCNPJ(doc);
}

QString FormatarChaveAcesso(const QString& AChave)
{
    const QString chave = RemoverLiteralChave(AChave);
    QString r;
    // A full key gives 11 groups and 54 characters with the blanks; a shorter text simply ends in
    // a shorter group.
    for (int i = 0; i < chave.size(); i += 4) {
        if (!r.isEmpty()) r += QLatin1Char(' ');
        r += chave.mid(i, 4);
    }
    return r.trimmed();
}

QString FormatarNumeroDocumentoFiscal(const QString& AValue)
{
    QString s = AValue.trimmed();
    if (s.size() < 9) s = s.rightJustified(9, QLatin1Char('0'));
    // Groups of three from the right, joined by points.
    QString r;
    int primeiro = s.size() % 3;
    if (primeiro == 0) primeiro = 3;
    r = s.left(primeiro);
    for (int i = primeiro; i < s.size(); i += 3) r += QLatin1Char('.') + s.mid(i, 3);
    return r;
}

QString ExtrairModeloChaveAcesso(const QString& AChave)
{
    return RemoverLiteralChave(AChave).mid(20, 2);
}

int ExtrairUFChaveAcesso(const QString& AChave)
{
    return intDe(RemoverLiteralChave(AChave).left(2));
}

int ExtrairSerieChaveAcesso(const QString& AChave)
{
    const QString chave = RemoverLiteralChave(AChave);
    // Model 59 has a nine-digit field here in place of the three-digit series.
    if (chave.mid(20, 2) == QLatin1String("59")) return intDe(chave.mid(22, 9));
    return intDe(chave.mid(22, 3));
}

int ExtrairNumeroChaveAcesso(const QString& AChave)
{
    return intDe(RemoverLiteralChave(AChave).mid(25, 9));
}

int ExtrairCodigoChaveAcesso(const QString& AChave)
{
    const QString chave = RemoverLiteralChave(AChave);
    const QString modelo = chave.mid(20, 2);
    // These models carry the extra digit at index 35, so their code starts one place later and has
    // 7 digits.
    if (modelo == QLatin1String("62") || modelo == QLatin1String("66") || modelo == QLatin1String("99"))
        return intDe(chave.mid(36, 7));
    if (modelo == QLatin1String("59")) return intDe(chave.mid(37, 6));
    return intDe(chave.mid(35, 8));
}

int ExtrairTipoEmissaoChaveAcesso(const QString& AChave)
{
    const QString chave = RemoverLiteralChave(AChave);
    if (chave.mid(20, 2) == QLatin1String("59")) return 0;
    return intDe(chave.mid(34, 1));
}

int ExtrairDigitoChaveAcesso(const QString& AChave)
{
    const QString chave = RemoverLiteralChave(AChave);
    return chave.isEmpty() ? 0 : intDe(chave.right(1));
}

QString ExtrairCNPJCPFChaveAcesso(const QString& AChave)
{
    const QString chave = RemoverLiteralChave(AChave);
    const QString modelo = chave.mid(20, 2);
    // The default -1 keeps an unreadable series outside the CPF ranges below.
    const int serie = intDe(chave.mid(22, 3), -1);
    const QString tpEmis = chave.mid(34, 1);
    bool cpf = false;
    if (modelo == QLatin1String("55") || modelo == QLatin1String("65")) {
        if (tpEmis == QLatin1String("3"))
            cpf = chave.mid(29, 1) == QLatin1String("2");
        else
            cpf = serie >= 910 && serie <= 969;
    } else if (modelo == QLatin1String("57")) {
        cpf = tpEmis == QLatin1String("3");
    } else if (modelo == QLatin1String("58")) {
        cpf = serie >= 920 && serie <= 969;
    }
    // A CPF sits behind three padding zeros, so it starts at index 9 instead of 6.
    return cpf ? chave.mid(9, 11) : chave.mid(6, 14);
}

} // namespace FiscDFeUtil
