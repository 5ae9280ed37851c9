/*
 * Works out an order's discount from two text boxes that fill each other. Leaving one box stores
 * its text and, unless the other already holds a number above 0, computes the other and the
 * discounted value. Confirmar() reads the amount box alone, so the percentage counts through the
 * amount it produced.
 */
#include "pos/prevenda/DescontoPreVenda.h"

#include "pos/prevenda/PreVenda.h"

namespace {
const Currency kCem = Currency::fromInt(100);
}

TDescontoPreVenda::TDescontoPreVenda(Currency valorPreVenda) : m_valor(valorPreVenda), m_resultado(valorPreVenda) {}

Currency TDescontoPreVenda::LerNumero(const QString& texto)
{
    // Dots are dropped as thousands separators and the comma becomes the decimal point: "1.234,56"
    // turns into "1234.56".
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(t).value_or(Currency{});
}

QString TDescontoPreVenda::Formatar(Currency v)
{
    const QString s = v.abs().toString(2); // "1234.56"
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = s.left(ponto);
    // Inserts from the right so that earlier positions stay valid: "1234567" becomes "1234.567",
    // then "1.234.567".
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (v < Currency{} ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + s.mid(ponto + 1);
}

QString TDescontoPreVenda::TextoValorPreVenda() const
{
    return Formatar(m_valor);
}
QString TDescontoPreVenda::TextoValorComDesconto() const
{
    return QStringLiteral("R$ ") + Formatar(m_resultado);
}

void TDescontoPreVenda::SairPercentual(const QString& texto)
{
    percentual = texto;
    if (LerNumero(valor) > Currency{} || m_valor <= Currency{}) return;
    // 10 % of 50,00 gives 5,00 and leaves 45,00.
    const Currency desconto = MultiplicaDivideAfastado(LerNumero(texto), m_valor, kCem);
    valor = Formatar(desconto);
    m_resultado = m_valor - desconto;
}

void TDescontoPreVenda::SairValor(const QString& texto)
{
    valor = texto;
    if (LerNumero(percentual) > Currency{} || m_valor <= Currency{}) return;
    const Currency desconto = LerNumero(texto).roundTo(2);
    m_resultado = m_valor - desconto;
    // 5,00 off 40,00 gives 12,50 %; the guard above keeps the divisor over 0.
    percentual = Formatar(MultiplicaDivideAfastado(desconto, kCem, m_valor));
}

Currency TDescontoPreVenda::Confirmar() const
{
    const Currency desconto = LerNumero(valor).roundTo(2);
    if (desconto > m_valor) throw EPreVenda(QStringLiteral("Desconto maior que o valor da pré-venda."));
    return desconto > Currency{} ? desconto : Currency{};
}
