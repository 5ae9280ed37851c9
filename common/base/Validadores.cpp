/*
 * Checks document and trade item numbers by first stripping the formatting, then testing length
 * and characters, and last the check digits. That order matters: the later steps index fixed
 * positions and do arithmetic on character codes without testing them again. Each validator ends
 * through falha() or sucesso(), which set the optional reason and give the result. The functions
 * share no state.
 */
#include "common/base/Validadores.h"

namespace Validadores {

namespace {

// ASCII digits only, unlike QChar::isDigit, so that code minus '0' is always 0 to 9 in the sums.
bool ehDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool ehLetra(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// An empty text is refused too, so a caller may read the first character after this passes.
bool somenteDigitos(const QString& s)
{
    for (QChar c : s)
        if (!ehDigito(c)) return false;
    return !s.isEmpty();
}

bool falha(QString* erro, const QString& motivo)
{
    if (erro) *erro = motivo;
    return false;
}

// Clears the reason, so a string reused from an earlier failure does not keep the old message.
bool sucesso(QString* erro)
{
    if (erro) erro->clear();
    return true;
}

// Modulo 11 with weights 2..maxPeso repeating from the right; remainder 0 or 1 gives 0.
int digitoModulo11(const QString& corpo, int maxPeso)
{
    // For "111444777" with maxPeso 11 the sum is 162, the remainder 8 and the digit 3. Letters
    // count by code as well: 'A' is 65 - 48 = 17.
    int soma = 0;
    int peso = 2;
    for (int i = corpo.size() - 1; i >= 0; --i) {
        soma += (corpo.at(i).unicode() - '0') * peso;
        peso = peso == maxPeso ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

QString SemFormatacao(const QString& valor)
{
    // written straight into a text of the full size, cut to what was kept
    QString r(valor.size(), Qt::Uninitialized);
    // The write position never passes the read position, so the full size is enough; truncate()
    // then drops the unwritten tail.
    QChar* saida = r.data();
    qsizetype n = 0;
    for (QChar c : valor) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c.isSpace()) continue;
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
        saida[n++] = c;
    }
    r.truncate(n);
    return r;
}

bool ValidarCNPJ(const QString& valor, QString* erro)
{
    const QString cnpj = SemFormatacao(valor);
    if (cnpj.size() != 14) return falha(erro, QStringLiteral("CNPJ inválido: deve ter 14 caracteres"));
    for (int i = 0; i < 12; ++i)
        if (!ehDigito(cnpj.at(i)) && !ehLetra(cnpj.at(i)))
            return falha(erro, QStringLiteral("CNPJ inválido: caracteres não permitidos"));
    if (!ehDigito(cnpj.at(12)) || !ehDigito(cnpj.at(13)))
        return falha(erro, QStringLiteral("CNPJ inválido: caracteres não permitidos"));
    // Fourteen zeros would pass the check digits, since a sum of 0 gives digit 0.
    if (cnpj.count(cnpj.at(0)) == 14) return falha(erro, QStringLiteral("CNPJ inválido: sequência repetida"));
    // With maxPeso 9 the weights restart at 2 after eight characters. "123456780001" sums to 222,
    // remainder 2, digit 9; with that 9 appended the sum is 237, remainder 6, digit 5.
    const int dv1 = digitoModulo11(cnpj.left(12), 9);
    const int dv2 = digitoModulo11(cnpj.left(13), 9);
    if (cnpj.at(12).unicode() - '0' != dv1 || cnpj.at(13).unicode() - '0' != dv2)
        return falha(erro, QStringLiteral("CNPJ inválido: dígito verificador não confere"));
    return sucesso(erro);
}

bool ValidarCPF(const QString& valor, QString* erro)
{
    const QString cpf = SemFormatacao(valor);
    if (cpf.size() != 11) return falha(erro, QStringLiteral("CPF inválido: deve ter 11 dígitos"));
    if (!somenteDigitos(cpf)) return falha(erro, QStringLiteral("CPF inválido: caracteres não permitidos"));
    // Needed because such numbers can satisfy the arithmetic: nine ones sum to 54, remainder 10,
    // digit 1, and the second digit is 1 again.
    if (cpf.count(cpf.at(0)) == 11) return falha(erro, QStringLiteral("CPF inválido: sequência repetida"));
    // CPF weights run 2..11 from the right (no wrap within 10 digits).
    const int dv1 = digitoModulo11(cpf.left(9), 11);
    const int dv2 = digitoModulo11(cpf.left(10), 11);
    if (cpf.at(9).unicode() - '0' != dv1 || cpf.at(10).unicode() - '0' != dv2)
        return falha(erro, QStringLiteral("CPF inválido: dígito verificador não confere"));
    return sucesso(erro);
}

// The length is measured without formatting, so a CPF with dots and dash still counts as 11.
// Lengths of 12 or 13 fail with the CNPJ message.
bool ValidarCNPJouCPF(const QString& valor, QString* erro)
{
    return SemFormatacao(valor).size() <= 11 ? ValidarCPF(valor, erro) : ValidarCNPJ(valor, erro);
}

bool ValidarGTIN(const QString& valor, QString* erro)
{
    const QString gtin = SemFormatacao(valor);
    if (!somenteDigitos(gtin)) return falha(erro, QStringLiteral("GTIN inválido: deve conter somente dígitos"));
    const int n = gtin.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return falha(erro, QStringLiteral("GTIN inválido: deve ter 8, 12, 13 ou 14 dígitos"));
    if (gtin.at(n - 1).unicode() - '0' != DigitoGTIN(gtin.left(n - 1)))
        return falha(erro, QStringLiteral("GTIN inválido: dígito verificador não confere"));
    return sucesso(erro);
}

int DigitoGTIN(const QString& dados)
{
    // GS1: weights 3 and 1 alternating, starting with 3 next to the check digit.
    int soma = 0;
    // 4 - peso switches between 3 and 1. For "1234567" the sum is 60; the outer % 10 in the result
    // turns 10 - 0 into the digit 0.
    for (int i = int(dados.size()) - 1, peso = 3; i >= 0; --i, peso = 4 - peso) {
        const int d = dados.at(i).digitValue();
        if (d > 0) soma += d * peso;
    }
    return (10 - soma % 10) % 10;
}

bool ValidarPrefixoGTIN(const QString& valor, QString* erro)
{
    // On failure `erro` keeps the reason given by ValidarGTIN. Past this point the text has 8, 12,
    // 13 or 14 digits.
    if (!ValidarGTIN(valor, erro)) return false;
    const QString gtin = SemFormatacao(valor);
    const QString invalido = QStringLiteral("GTIN com prefixo inválido");
    if (gtin.size() == 8) {
        // GTIN-8 numbers starting 0 or 2 are restricted-circulation numbers.
        if (gtin.at(0) == QLatin1Char('0') || gtin.at(0) == QLatin1Char('2')) return falha(erro, invalido);
        return sucesso(erro);
    }
    // The GS1 prefix: the first three digits of the GTIN-13 form (GTIN-12 gets a
    // leading zero; GTIN-14 drops its indicator digit).
    QString g13 = gtin.size() == 12 ? QLatin1Char('0') + gtin : gtin.size() == 14 ? gtin.mid(1) : gtin;
    // toInt() drops leading zeros, so the ranges 20-29 and 40-59 stand for 020-029 and 040-059. A
    // GTIN-12 starting with 21 becomes "021..." and is refused as 21.
    const int prefixo = g13.left(3).toInt();
    const bool restrito = (prefixo >= 20 && prefixo <= 29) || (prefixo >= 40 && prefixo <= 59) ||
                          (prefixo >= 200 && prefixo <= 299) || prefixo >= 980;
    return restrito ? falha(erro, invalido) : sucesso(erro);
}

} // namespace Validadores
