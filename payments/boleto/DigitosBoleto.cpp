/*
 * Computes the check digits and the due-date factor that the bar code and its typeable line are
 * built from. The digit functions walk the text from the right and expect digits only, since they
 * do not check it themselves. The date functions share two fixed starting days, so a change to
 * either one shifts both the encoding and the decoding of due dates.
 */
#include "payments/boleto/DigitosBoleto.h"

#include "payments/boleto/ErrosBoleto.h"

namespace boleto {

int Modulo10(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        // A 7 with weight 2 gives 14 and adds 1 + 4 = 5. For the whole text 001900000 the sum is 9
        // + 2 = 11, so the digit is 9.
        int p = digitos.at(i).digitValue() * peso;
        soma += p > 9 ? p / 10 + p % 10 : p;
        peso = peso == 2 ? 1 : 2;
    }
    const int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
}

int SomaModulo11(const QString& digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

int DigitoGeralCodigoBarras(const QString& codigo43)
{
    // The subtraction gives 1 to 11. Remainder 4 yields 7, while remainders 0 and 1 yield 11 and
    // 10, which both become 1, so the result is a single digit from 1 to 9.
    const int dv = 11 - SomaModulo11(codigo43) % 11;
    return (dv == 0 || dv == 10 || dv == 11) ? 1 : dv;
}

QDate DataBaseFator()
{
    return QDate(1997, 10, 7);
}

QDate DataReinicioFator()
{
    return QDate(2025, 2, 22);
}

int FatorVencimento(const QDate& vencimento)
{
    if (!vencimento.isValid()) throw EBoleto(QStringLiteral("Data de vencimento não informada."));
    const qint64 antigo = DataBaseFator().daysTo(vencimento);
    // On the restart day the old count reaches 10000, which no longer fits four digits. From then
    // on 01/03/2025, seven days later, gives 1007.
    if (vencimento < DataReinicioFator()) {
        if (antigo < 1000)
            throw EBoleto(QStringLiteral("Vencimento %1 fora do intervalo do fator de vencimento.")
                              .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        return int(antigo);
    }
    const qint64 novo = 1000 + DataReinicioFator().daysTo(vencimento);
    if (novo > 9999)
        throw EBoleto(QStringLiteral("Vencimento %1 fora do intervalo do fator de vencimento.")
                          .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    return int(novo);
}

QDate DataDoFator(int fator, const QDate& referencia)
{
    if (fator < 1000 || fator > 9999) return {};
    // The two candidates lie 9000 days apart: factor 1000 is 03/07/2000 or 22/02/2025. A tie, or
    // an invalid reference, picks the later one.
    const QDate ciclo1 = DataBaseFator().addDays(fator);
    const QDate ciclo2 = DataReinicioFator().addDays(fator - 1000);
    if (!referencia.isValid()) return ciclo2;
    return qAbs(referencia.daysTo(ciclo1)) < qAbs(referencia.daysTo(ciclo2)) ? ciclo1 : ciclo2;
}

} // namespace boleto
