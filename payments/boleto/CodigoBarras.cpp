/*
 * Builds, converts and checks the two number forms of a slip. Encoding goes from bank, due date,
 * amount and free field to the 44-digit bar code, and from there to the 47-digit line; decoding
 * turns a typed line back into the bar code and tests its four check digits on the way. The
 * building and converting functions raise EBoleto on bad input, while the yes/no checks return
 * false. No state is kept between calls.
 */
#include "payments/boleto/CodigoBarras.h"

#include "payments/boleto/DigitosBoleto.h"
#include "payments/boleto/ErrosBoleto.h"

namespace boleto {

namespace {

// True for an empty text, so callers test the length as well. The comparison admits ASCII digits
// alone, not the digits of other scripts.
bool todosDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString comDigito10(const QString& s)
{
    return s + QString::number(Modulo10(s));
}

} // namespace

QString SoDigitos(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

QString MontarCodigoBarras(int banco, const QDate& vencimento, Currency valor, const QString& campoLivre)
{
    if (banco < 1 || banco > 999) throw EBoleto(QStringLiteral("Código do banco inválido: %1.").arg(banco));
    if (campoLivre.size() != 25 || !todosDigitos(campoLivre))
        throw EBoleto(QStringLiteral("Campo livre do código de barras inválido: \"%1\".").arg(campoLivre));
    // Rounded before the sign and size tests, so both judge the cents that go into the code.
    const Currency centavos = valor.roundCents();
    if (centavos < Currency())
        throw EBoleto(QStringLiteral("Valor do boleto negativo: %1.").arg(valor.toString(2)));
    // The raw value counts ten-thousandths: 123.45 is 1234500 and gives 12345 cents. After the
    // rounding the division loses nothing.
    const qint64 c = centavos.raw() / 100;
    if (c > 9999999999LL)
        throw EBoleto(QStringLiteral("Valor do boleto acima do que o código de barras comporta: %1.")
                          .arg(valor.toString(2)));
    const int fator = FatorVencimento(vencimento);
    // These are 3 + 1 + 4 + 10 + 25 = 43 digits. The factor needs no padding because
    // FatorVencimento returns 1000 to 9999.
    const QString semDigito = QStringLiteral("%1").arg(banco, 3, 10, QLatin1Char('0')) + QLatin1Char('9') +
                              QString::number(fator) + QStringLiteral("%1").arg(c, 10, 10, QLatin1Char('0')) +
                              campoLivre;
    // The general digit covers the other 43, so it is computed first and then inserted as the
    // fifth.
    return semDigito.left(4) + QString::number(DigitoGeralCodigoBarras(semDigito)) + semDigito.mid(4);
}

QString LinhaDigitavel(const QString& codigo)
{
    if (codigo.size() != 44 || !todosDigitos(codigo))
        throw EBoleto(QStringLiteral("Código de barras inválido: \"%1\".").arg(codigo));
    const QString livre = codigo.mid(19, 25);
    return comDigito10(codigo.left(4) + livre.left(5)) + comDigito10(livre.mid(5, 10)) +
           comDigito10(livre.mid(15, 10)) + codigo.mid(4, 1) + codigo.mid(5, 14);
}

QString CodigoBarrasDaLinha(const QString& texto)
{
    QString linha = texto;
    linha.remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
    if (linha.size() != 47 || !todosDigitos(linha))
        throw EBoleto(QStringLiteral("Linha digitável inválida: \"%1\".").arg(texto));
    // Each of these fields ends in its own modulo 10 digit, which is left out when the bar code is
    // put together.
    const QString c1 = linha.left(10), c2 = linha.mid(10, 11), c3 = linha.mid(21, 11);
    for (const QString& c : {c1, c2, c3})
        if (Modulo10(c.left(c.size() - 1)) != c.right(1).toInt())
            throw EBoleto(QStringLiteral("Dígito verificador da linha digitável não confere: \"%1\".").arg(texto));
    // Undoes the reordering of LinhaDigitavel: general digit, factor and amount move back in front
    // of the free field, whose pieces of 5, 10 and 10 are joined again.
    const QString codigo = c1.left(4) + linha.mid(32, 1) + linha.mid(33, 14) + c1.mid(4, 5) + c2.left(10) + c3.left(10);
    if (!CodigoBarrasValido(codigo))
        throw EBoleto(QStringLiteral("Dígito geral da linha digitável não confere: \"%1\".").arg(texto));
    return codigo;
}

QString LinhaFormatada(const QString& l)
{
    if (l.size() != 47) return l;
    return l.left(5) + QLatin1Char('.') + l.mid(5, 5) + QLatin1Char(' ') + l.mid(10, 5) + QLatin1Char('.') +
           l.mid(15, 6) + QLatin1Char(' ') + l.mid(21, 5) + QLatin1Char('.') + l.mid(26, 6) + QLatin1Char(' ') +
           l.mid(32, 1) + QLatin1Char(' ') + l.mid(33);
}

bool CodigoBarrasValido(const QString& codigo)
{
    if (codigo.size() != 44 || !todosDigitos(codigo)) return false;
    return DigitoGeralCodigoBarras(codigo.left(4) + codigo.mid(5)) == codigo.at(4).digitValue();
}

bool LinhaDigitavelValida(const QString& linha)
{
    try {
        CodigoBarrasDaLinha(linha);
        return true;
    } catch (const EBoleto&) {
        return false;
    }
}

TPartesCodigo PartesDoCodigo(const QString& codigo)
{
    TPartesCodigo p;
    // Any other length gives zeros and an empty free field, not an exception.
    if (codigo.size() != 44) return p;
    p.Banco = codigo.left(3).toInt();
    p.Fator = codigo.mid(5, 4).toInt();
    p.Valor = Currency::fromRaw(codigo.mid(9, 10).toLongLong() * 100);
    p.CampoLivre = codigo.mid(19);
    return p;
}

} // namespace boleto
