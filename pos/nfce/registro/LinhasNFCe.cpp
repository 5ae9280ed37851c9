/*
 * Works out a receipt's amounts from values passed in, keeping no state between calls. A line
 * passes first through LinhaFiscal, whose base feeds the ICMS, PIS/COFINS and tax-burden
 * functions. IBSCBSLinha has to follow them, since it takes the ICMS, PIS and COFINS amounts they
 * return. CabecalhoRecibo and TotaisRecibo fill the receipt's row, the first from the sale and the
 * second from the sums of the stored lines.
 */
#include "pos/nfce/registro/LinhasNFCe.h"

#include "fiscal/nfe/rules/BaseIBSCBS.h"
#include "pos/sale/Venda.h"

namespace uLinhasNFCe {

namespace {

Currency cem()
{
    return Currency::fromInt(100);
}
// value × percentage / 100, rounded to cents (halves away from zero).
Currency percentual(Currency valor, Currency pct)
{
    return (valor * pct / cem()).roundCents();
}

QVariant nulo(QMetaType::Type t)
{
    return QVariant(QMetaType(t));
}
// Keys start at 1 here: 0 or a negative number becomes a null of integer type.
QVariant chaveOuNulo(int v)
{
    return v > 0 ? QVariant(v) : nulo(QMetaType::Int);
}
// The sale's own text: null stays null.
QVariant texto(const QString& s)
{
    return s.isNull() ? nulo(QMetaType::QString) : QVariant(s);
}

} // namespace

TLinhaFiscal LinhaFiscal(TLinhaBase linha, const TRegrasLinhas& regras)
{
    TLinhaFiscal f;
    if (regras.linhaTaxa) linha.acrescimo = Currency();
    f.base = linha.valor - linha.desconto + linha.acrescimo;
    f.produtoFiscal = linha.produto;
    if (regras.fiscalApart && linha.similar > 0) {
        f.produtoFiscal = linha.similar;
        linha.qtd = Currency::fromInt(1);
        linha.preco = linha.valor;
    }
    f.linha = std::move(linha);
    return f;
}

TICMSLinha ICMSLinha(Currency base, Currency aliqIcm, Currency reducao, bool crtSimples)
{
    TICMSLinha r;
    // Leaves reducao without a value, which is stored as null; the other regimes store a reduction
    // even when it is zero.
    if (crtSimples) return r;
    if (reducao > Currency())
        r.base = (base * (cem() - reducao) / cem()).roundCents();
    else if (aliqIcm > Currency())
        r.base = base;
    // Computed from the full product and not from r.base, so cents are rounded once. Base 200,
    // reduction 40 and rate 18 give a base of 120.00 and a value of 21.60.
    r.valor = (base * (cem() - reducao) / cem() * aliqIcm / cem()).roundCents();
    r.aliquota = aliqIcm;
    r.reducao = reducao;
    return r;
}

TPisCofinsLinha PisCofinsLinha(Currency base, Currency aliqIcm, Currency aliqPis, Currency aliqCofins)
{
    // Not rounded to cents here, so each amount rounds once: base 100 with ICMS 18 leaves 82, and
    // PIS at 1.65 gives 1.353, stored as 1.35.
    const Currency liquido = base - base * aliqIcm / cem();
    TPisCofinsLinha r;
    r.aliqPis = aliqPis;
    r.basePis = aliqPis > Currency() ? liquido.roundCents() : Currency();
    r.valorPis = percentual(liquido, aliqPis);
    r.aliqCofins = aliqCofins;
    r.baseCofins = aliqCofins > Currency() ? liquido.roundCents() : Currency();
    r.valorCofins = percentual(liquido, aliqCofins);
    return r;
}

TTributosLinha TributosLinha(Currency base, const TAliquotasIBPT& aliquotas, const QString& cstIcms)
{
    TTributosLinha r;
    r.municipal = percentual(base, aliquotas.municipal);
    r.estadual = percentual(base, aliquotas.estadual);
    // The origin is the first digit of the CST; an empty CST counts as national.
    const QString origem = cstIcms.trimmed().left(1);
    if (origem == QLatin1String("1") || origem == QLatin1String("2") || origem == QLatin1String("6") ||
        origem == QLatin1String("7"))
        r.importados = percentual(base, aliquotas.importados);
    else
        r.federal = percentual(base, aliquotas.nacional);
    return r;
}

TIBSCBSLinha IBSCBSLinha(const TLinhaBase& linha, Currency valorIcms, Currency valorPis, Currency valorCofins,
                         Currency aliqIbs, Currency aliqCbs)
{
    TIBSCBSLinha r;
    r.base = uBaseIBSCBS::SomarBaseIBSCBS(linha.valor, {}, {}, linha.acrescimo, linha.desconto, valorIcms, valorPis,
                                          valorCofins, {}, {}, {}, {}, {}, {}, {});
    r.valorIbs = percentual(r.base, aliqIbs);
    r.valorCbs = percentual(r.base, aliqCbs);
    return r;
}

TLinhaTaxa LinhaTaxa(Currency acrescimoVenda, Currency aliqPis, Currency aliqCofins)
{
    TLinhaTaxa r;
    r.valor = acrescimoVenda.roundCents();
    r.aliqPis = aliqPis;
    r.basePis = aliqPis > Currency() ? r.valor : Currency();
    r.valorPis = percentual(r.valor, aliqPis);
    r.aliqCofins = aliqCofins;
    r.baseCofins = aliqCofins > Currency() ? r.valor : Currency();
    r.valorCofins = percentual(r.valor, aliqCofins);
    return r;
}

TCabecalhoRecibo CabecalhoRecibo(const TCabecalhoVenda& venda, bool linhaTaxa)
{
    TCabecalhoRecibo r;
    r.dinheiro = venda.Dinheiro.toVariant();
    r.observacoes = texto(venda.Observacoes);
    r.cliente = chaveOuNulo(venda.Cliente);
    r.usuario = chaveOuNulo(venda.Usuario);
    r.caixa = chaveOuNulo(venda.Caixa);
    r.vendedor = chaveOuNulo(venda.Vendedor);
    r.cpfNota = texto(venda.CpfNota);
    r.subtotal = venda.Subtotal.toVariant();
    r.outros = (linhaTaxa ? Currency() : venda.Acrescimo).toVariant();
    r.desconto = venda.Desconto.toVariant();
    // Includes the surcharge even when outros is zero: 100 less 10 plus 5 is 95 with or without a
    // fee line.
    r.total = (venda.Subtotal - venda.Desconto + venda.Acrescimo).toVariant();
    r.tipoDesconto = texto(venda.TipoDesconto);
    r.troco = venda.Troco.toVariant();
    return r;
}

TTotaisRecibo TotaisRecibo(const TSomasLinhas& s, bool crtSimples)
{
    TTotaisRecibo t;
    t.baseIcms = crtSimples ? Currency() : s.baseIcms.roundCents();
    t.valorIcms = crtSimples ? Currency() : s.valorIcms.roundCents();
    t.basePis = s.basePis.roundCents();
    t.valorPis = s.valorPis.roundCents();
    t.baseCofins = s.baseCofins.roundCents();
    t.valorCofins = s.valorCofins.roundCents();
    t.baseIss = s.baseIss.roundCents();
    t.valorIss = s.valorIss.roundCents();
    t.tribMun = s.tribMun.roundCents();
    t.tribFed = s.tribFed.roundCents();
    t.tribEst = s.tribEst.roundCents();
    t.tribImp = s.tribImp.roundCents();
    t.subtotal = s.valorItem.roundCents();
    t.desconto = s.desconto.roundCents();
    t.total = s.valorItem - s.desconto + s.outros;
    return t;
}

bool ReformaNasLinhas(const QDate& hoje, int ambiente, const QVariant& ativarReforma)
{
    const bool ligada = ativarReforma.isNull() ? true : ativarReforma.toBool();
    // With the switch on, 31 March 2026 gives false for ambiente 0 and true for ambiente 1.
    return ligada && (hoje >= QDate(2026, 4, 1) || ambiente != 0);
}

} // namespace uLinhasNFCe
