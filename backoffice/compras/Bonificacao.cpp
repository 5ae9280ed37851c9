/*
 * Works out the unit cost of a purchase lot in which part of the goods came as a bonus.
 * CFOPNaoOneroso classifies a line, AdicionarLinha adds it to the lot's totals, and
 * CustoUnitarioBonificado divides those totals by the rule of the chosen mode. All lines must be
 * added before the cost is asked for.
 */
#include "backoffice/compras/Bonificacao.h"

#include "common/dados/CustoEntrada.h"

#include <QStringList>

namespace uBonificacao {

bool NaListaNaoOnerosa(const QString& codigo)
{
    static const QStringList lista{QStringLiteral("1910"), QStringLiteral("1911"), QStringLiteral("2910"),
                                   QStringLiteral("2911"), QStringLiteral("3910"), QStringLiteral("3911"),
                                   QStringLiteral("5910"), QStringLiteral("5911"), QStringLiteral("6910"),
                                   QStringLiteral("6911")};
    return lista.contains(codigo);
}

QString SoDigitos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r.append(c);
    return r;
}

// The reader's answer wins over the built-in list, even when it is "N"; the list serves when there
// is no reader or it has no entry. "5.910" is looked up as "5910", and anything without exactly
// four digits is taken as paid.
bool CFOPNaoOneroso(ILeitorBonificacao* leitor, const QString& cfop)
{
    const QString codigo = SoDigitos(cfop);
    if (codigo.size() != 4) return false;
    if (leitor) {
        if (const auto valor = leitor->NaoOnerosa(codigo))
            return valor->trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    }
    return NaListaNaoOnerosa(codigo);
}

// Blank or unknown text means mcDocumento, the mode that leaves the cost alone.
TModoCusteioBonificacao ModoDoTexto(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("I")) return TModoCusteioBonificacao::mcIgnora;
    if (t == QLatin1String("R")) return TModoCusteioBonificacao::mcRateio;
    return TModoCusteioBonificacao::mcDocumento;
}

TModoCusteioBonificacao ModoCusteioBonificacao(ILeitorBonificacao* leitor, int empresa)
{
    if (!leitor) return TModoCusteioBonificacao::mcDocumento;
    const auto valor = leitor->CusteioBonificacao(empresa);
    return valor ? ModoDoTexto(*valor) : TModoCusteioBonificacao::mcDocumento;
}

QString DescricaoModoCusteio(TModoCusteioBonificacao modo)
{
    switch (modo) {
    case TModoCusteioBonificacao::mcIgnora:
        return QStringLiteral("Ignora (nao altera o custo)");
    case TModoCusteioBonificacao::mcRateio:
        return QStringLiteral("Rateio (pago dividido pelo recebido)");
    case TModoCusteioBonificacao::mcDocumento:
        break;
    }
    return QStringLiteral("Documento (valor da nota)");
}

void AdicionarLinha(TLoteBonificacao& lote, bool naoOneroso, Currency quantidade, Currency valorProdutos,
                    Currency desconto, Currency despesas)
{
    lote.QtdRecebida += quantidade;
    lote.DespesasTotais += despesas;
    if (naoOneroso) {
        lote.TemBonificacao = true;
        return;
    }
    const Currency liquido = valorProdutos - desconto;
    lote.QtdPaga += quantidade;
    // A discount larger than the goods' value is disregarded: 50 with a discount of 60 adds 50,
    // not -10.
    lote.ValorPago += liquido < Currency() ? valorProdutos : liquido;
    lote.DespesasPagas += despesas;
}

// Returns -1 for "no cost of its own", which callers must test before using it. Take 10 paid units
// worth 90 net with 5 of expenses, plus 2 bonus units with 1: mcIgnora gives 95 / 10 = 9.50 and
// mcRateio 96 / 12 = 8.00.
Currency CustoUnitarioBonificado(const TLoteBonificacao& lote, TModoCusteioBonificacao modo)
{
    const Currency nenhum = Currency::fromInt(-1);
    if (!lote.TemBonificacao || modo == TModoCusteioBonificacao::mcDocumento) return nenhum;
    Currency numerador, divisor;
    if (modo == TModoCusteioBonificacao::mcIgnora) {
        numerador = lote.ValorPago + lote.DespesasPagas;
        divisor = lote.QtdPaga;
    } else {
        numerador = lote.ValorPago + lote.DespesasTotais;
        divisor = lote.QtdRecebida;
    }
    if (divisor <= Currency()) return nenhum;
    const Currency r = TCustoEntrada::Fracao(numerador.raw(), divisor.raw(), 4);
    // Raised to zero so that a negative result can't be mistaken for the -1 mark.
    return r < Currency() ? Currency() : r;
}

bool SemQuantidadePaga(const TLoteBonificacao& lote)
{
    return lote.TemBonificacao && lote.QtdPaga <= Currency();
}

} // namespace uBonificacao
