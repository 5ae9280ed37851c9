#pragma once
// The arithmetic of a receipt record, one group at a time and without the database: the row's
// header from the sale, the lines before their taxes (kits taken apart elsewhere), each line's
// ICMS, PIS/COFINS, approximate tax burden and IBS/CBS, the service-fee line and the totals.
// Amounts are Currency; percentages are applied to cents, halves away from zero.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

struct TCabecalhoVenda;

namespace uLinhasNFCe {

// One line of the receipt before its taxes: a sale item, or a kit component's share of one.
struct TLinhaBase
{
    int produto = 0;
    int similar = 0; // the product shown on fiscal documents when fiscal stock is apart
    Currency qtd;
    Currency preco;
    Currency valor;
    Currency desconto;
    Currency acrescimo;
    int lote = 0;
    int grade = 0;
    QString descricao; // of the sale item, for the operator's messages
};

// What the company's settings say of every line.
struct TRegrasLinhas
{
    bool crtSimples = false;  // CRT 1 or 4: no ICMS on the lines
    bool reforma = false;     // IBS and CBS on the lines
    bool fiscalApart = false; // EXIBE_ESTOQUE_FISCAL "S": a line with a stand-in product goes out as it
    bool linhaTaxa = false;   // the service fee on a line of its own (its surcharge off the lines)
    QString cfopTaxa, cstTaxa, csosnTaxa;
    Currency aliqIbs, aliqCbs;
};

// The line as it goes out: the product on the document and, for a stand-in product, one unit
// at the line's value; the surcharge off when the service fee has a line of its own.
struct TLinhaFiscal
{
    TLinhaBase linha;
    int produtoFiscal = 0;
    Currency base; // value - discount + surcharge (before the stand-in)
};
TLinhaFiscal LinhaFiscal(TLinhaBase linha, const TRegrasLinhas& regras);

// ICMS of a line: rate and reduction of the product; a simple-regime company has zeros and no
// reduction (null).
struct TICMSLinha
{
    Currency aliquota, base, valor;
    std::optional<Currency> reducao;
};
TICMSLinha ICMSLinha(Currency base, Currency aliqIcm, Currency reducao, bool crtSimples);

// PIS and COFINS on the value net of the product's ICMS rate (every regime).
struct TPisCofinsLinha
{
    Currency aliqPis, basePis, valorPis;
    Currency aliqCofins, baseCofins, valorCofins;
};
TPisCofinsLinha PisCofinsLinha(Currency base, Currency aliqIcm, Currency aliqPis, Currency aliqCofins);

// Approximate burden from the NCM's IBPT rates; the federal part by origin (1, 2, 6, 7 imported).
struct TAliquotasIBPT
{
    Currency municipal, estadual, nacional, importados;
};
struct TTributosLinha
{
    Currency municipal, estadual, federal, importados;
};
TTributosLinha TributosLinha(Currency base, const TAliquotasIBPT& aliquotas, const QString& cstIcms);

// IBS and CBS of a line (the base net of ICMS, PIS and COFINS).
struct TIBSCBSLinha
{
    Currency base, valorIbs, valorCbs;
};
TIBSCBSLinha IBSCBSLinha(const TLinhaBase& linha, Currency valorIcms, Currency valorPis, Currency valorCofins,
                         Currency aliqIbs, Currency aliqCbs);

// The service-fee line's value (the sale's surcharge to the cent) and its PIS/COFINS.
struct TLinhaTaxa
{
    Currency valor;
    Currency aliqPis, basePis, valorPis;
    Currency aliqCofins, baseCofins, valorCofins;
};
TLinhaTaxa LinhaTaxa(Currency acrescimoVenda, Currency aliqPis, Currency aliqCofins);

// The row's columns that come from the sale.
struct TCabecalhoRecibo
{
    QVariant dinheiro, observacoes, cliente, usuario, caixa, vendedor, cpfNota, subtotal, outros, desconto, total,
        tipoDesconto, troco;
};
TCabecalhoRecibo CabecalhoRecibo(const TCabecalhoVenda& venda, bool linhaTaxa);

// Sums of the lines as stored, in the order SomasLinhas' statement selects them.
struct TSomasLinhas
{
    Currency valorItem, baseIcms, valorIcms, basePis, valorPis, baseCofins, valorCofins, baseIss, valorIss, tribMun,
        tribFed, tribEst, tribImp, desconto, outros;
};
// The row's totals: the sums to the cent (a simple-regime company has no ICMS), TOTAL the exact
// value less discount plus other charges.
struct TTotaisRecibo
{
    Currency baseIcms, valorIcms, basePis, valorPis, baseCofins, valorCofins, baseIss, valorIss, tribMun, tribFed,
        tribEst, tribImp, subtotal, desconto, total;
};
TTotaisRecibo TotaisRecibo(const TSomasLinhas& somas, bool crtSimples);

// The reform's start for the lines: on from 1 April 2026 or outside production, when the
// company has it switched on (null: on).
bool ReformaNasLinhas(const QDate& hoje, int ambiente, const QVariant& ativarReforma);

} // namespace uLinhasNFCe
