/*
 * Turns the instalments a supplier billed in an NF-e into purchase instalments. The XML text is
 * cut into duplicates, which are then summed up, compared with the invoice total and converted.
 * Nothing is stored here and no state is kept between calls: the caller carries the list and its
 * summary from one step to the next. Conversion does not depend on the comparison, so the caller
 * decides what a refused total means.
 */
#include "backoffice/compras/DuplicatasEntrada.h"

#include "common/base/MoedaTexto.h"

namespace {

// The text between the first <tag> and the next </tag> of `bloco`; empty when either is missing.
QString Valor(const QString& bloco, const QString& tag)
{
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype i = bloco.indexOf(abre);
    if (i < 0) return {};
    const qsizetype j = bloco.indexOf(fecha, i + abre.size());
    if (j < 0) return {};
    return bloco.mid(i + abre.size(), j - i - abre.size()).trimmed();
}

// Reads by position, so "2024-03-15T00:00:00" gives 15/03/2024 and whatever follows the tenth
// character is ignored.
QDate Data(const QString& texto)
{
    if (texto.size() <= 9) return {};
    const int ano = texto.mid(0, 4).toInt();
    const int mes = texto.mid(5, 2).toInt();
    const int dia = texto.mid(8, 2).toInt();
    if (ano <= 1900 || mes < 1 || mes > 12 || dia < 1 || dia > 31) return {};
    return QDate(ano, mes, dia); // invalid for an impossible day such as 31/02
}

} // namespace

namespace uDuplicatasEntrada {

QVector<TDuplicataNF> LerDuplicatas(const QString& xml)
{
    QVector<TDuplicataNF> r;
    if (xml.trimmed().isEmpty()) return r;
    const qsizetype inicio = xml.indexOf(QLatin1String("<cobr>"));
    if (inicio < 0) return r;
    qsizetype fim = xml.indexOf(QLatin1String("</cobr>"), inicio);
    // An unclosed group is read up to the end of the text, so the duplicates it does hold still
    // count.
    if (fim < 0) fim = xml.size();
    qsizetype pos = inicio;
    for (int volta = 0; volta < 1000; ++volta) {
        const qsizetype a = xml.indexOf(QLatin1String("<dup>"), pos);
        if (a < 0 || a > fim) break;
        const qsizetype b = xml.indexOf(QLatin1String("</dup>"), a);
        if (b < 0) break;
        const QString bloco = xml.mid(a + 5, b - a - 5);
        TDuplicataNF d;
        d.Numero = Valor(bloco, QStringLiteral("nDup"));
        d.Vencimento = Data(Valor(bloco, QStringLiteral("dVenc")));
        d.Valor = Currency::parse(Valor(bloco, QStringLiteral("vDup"))).value_or(Currency());
        if (d.Valor > Currency()) r.append(d);
        // Resumes after the 6 characters of "</dup>", so each round moves forward.
        pos = b + 6;
    }
    return r;
}

TResultadoDuplicatas ResumirDuplicatas(const QVector<TDuplicataNF>& duplicatas)
{
    TResultadoDuplicatas r;
    r.Quantidade = static_cast<int>(duplicatas.size());
    for (const TDuplicataNF& d : duplicatas) {
        r.Total += d.Valor;
        // A duplicate without a date still counts in Quantidade and Total; it only stays out of
        // the first and last due dates.
        if (d.Vencimento.isValid()) {
            if (!r.PrimeiroVencimento.isValid() || d.Vencimento < r.PrimeiroVencimento) r.PrimeiroVencimento = d.Vencimento;
            if (!r.UltimoVencimento.isValid() || d.Vencimento > r.UltimoVencimento) r.UltimoVencimento = d.Vencimento;
        }
    }
    return r;
}

bool ConferirTotal(const TResultadoDuplicatas& resumo, Currency totalNota, QString& mensagem)
{
    mensagem.clear();
    if (resumo.Quantidade == 0) {
        mensagem = QStringLiteral("A nota nao traz duplicatas (pagamento a vista ou sem cobranca informada). "
                                  "Gere as parcelas manualmente.");
        return false;
    }
    const Currency diferenca = (resumo.Total - totalNota).abs();
    // Three duplicates of 33,33 against a note of 100,00 differ by 0,01, within the 0,03 allowed
    // for three.
    if (diferenca <= Currency::fromRaw(100) * resumo.Quantidade) return true;
    mensagem = QStringLiteral("A soma das duplicatas (%1) difere do total da nota (%2) em %3.")
                   .arg(MoedaBr(resumo.Total), MoedaBr(totalNota), MoedaBr(diferenca));
    return false;
}

QVector<TParcelaCompra> GerarParcelasDasDuplicatas(const QVector<TDuplicataNF>& duplicatas, int compra,
                                                   const QString& notaFiscal, const QDate& hoje)
{
    QVector<TParcelaCompra> r;
    const QString nota = notaFiscal.trimmed();
    // Ten characters for the base leave room for "/" and four digits within the 15 of Doc, enough
    // for 1000 instalments. Without an invoice number the purchase code takes its place.
    const QString base = (nota.isEmpty() ? QString::number(compra) : nota).left(10);
    const int n = static_cast<int>(duplicatas.size());
    for (int i = 0; i < n; ++i) {
        const TDuplicataNF& d = duplicatas.at(i);
        TParcelaCompra p;
        p.Doc = (base + QLatin1Char('/') + QString::number(i + 1)).left(15);
        p.Historico = QStringLiteral("NF %1 parc.%2/%3").arg(nota).arg(i + 1).arg(n);
        if (!d.Numero.trimmed().isEmpty()) p.Historico += QStringLiteral(" (") + d.Numero.trimmed() + QLatin1Char(')');
        p.Historico = p.Historico.left(50);
        p.Vencimento = d.Vencimento.isValid() ? d.Vencimento : hoje;
        p.Valor = d.Valor.roundCents();
        r.append(p);
    }
    return r;
}

} // namespace uDuplicatasEntrada
