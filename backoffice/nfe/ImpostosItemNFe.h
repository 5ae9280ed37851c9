#pragma once
// The taxes of one NF-e item, computed each time the item is saved: own ICMS (with base reduction),
// IPI, PIS, COFINS, the Simples Nacional rule and ICMS substitution, on exact decimals.
//
// CST codes are read by their last two digits ("060" and "60" are both 60; "200", origin 2 and
// CST 00, is never CST 20). The IPI is computed before the ICMS, so that the ICMS base of a final
// consumer carries the IPI of this save and not the one of the save before.
#include "common/base/Currency.h"

#include <QString>

// The item columns the steps read and write (NFE_DETALHE).
struct TImpostosItemNFe
{
    QString cst;   // CST
    QString csosn; // CSOSN
    Currency total, seguro, frete, outros, desconto;
    Currency baseIcms, aliqIcms, valorIcms;
    Currency baseIcmsSt, valorIcmsSt, pstRet, vicmsSubstituto;
    Currency baseIpi, aliqIpi, valorIpi;
    Currency basePis, aliqPis, valorPis;
    Currency baseCofins, aliqCofins, valorCofins;
    Currency baseDesoneracao, aliqDesoneracao, vicmsDeson;
};

// What the steps read besides the item.
struct TContextoImpostosNFe
{
    QString finalidade; // NFE_MASTER.FINALIDADE
    bool consumidorFinal = false;
    int crt = 3;                // EMPRESA.CRT
    Currency reducaoBase;       // PRODUTO.REDUCAO_BASE, percent
    Currency mva;               // PRODUTO.MVA, percent
    Currency aliqInterestadual; // TABELA_ICMS from the company's state to the recipient's
    // Substitution withheld earlier, from the product (CST 60 / CSOSN 500).
    bool produtoEncontrado = false;
    Currency pstRet, vicmsSubstituto, vbcstRet, vicmsstRet;
};

namespace ImpostosNFe {
// The last two digits of a CST text (trimmed, dots removed); the text itself when shorter.
QString FinalCST(const QString& cst);
// The CSOSN trimmed, without dots.
QString LimpaCodigo(const QString& codigo);
// a x b / 100, exact, rounded to 2 places half away from zero.
Currency Percentual(Currency a, Currency b);
// The value rounded to 2 places half away from zero.
Currency Centavos(Currency v);
// The ICMS rate of an item filled from its product: for CSTs 00, 10, 20, 51, 70, 90 the product's
// rate in the company's own state, else the interstate rate; 0 for 40, 41 and 50; any other CST
// keeps `atual`.
Currency AliquotaPorCST(const QString& cst, bool mesmoEstado, Currency aliqProduto, Currency aliqInterestadual,
                        Currency atual);
// The CSTs whose item carries own ICMS in the note's sums (normal regime).
bool CSTComIcmsProprio(const QString& cst);

// Every step, in order: clearing, IPI, own ICMS, reduction, PIS, COFINS, Simples Nacional, ST.
void Calcular(TImpostosItemNFe& i, const TContextoImpostosNFe& c);
// The single steps (Calcular runs them in the order above).
void ZeraImpostos(TImpostosItemNFe& i, const TContextoImpostosNFe& c);
void CalculaIPI(TImpostosItemNFe& i);
void CalculaIcmsProprio(TImpostosItemNFe& i, const TContextoImpostosNFe& c);
void CalculaIcmsProprioReducao(TImpostosItemNFe& i, const TContextoImpostosNFe& c);
void CalculaPisCofins(TImpostosItemNFe& i);
void AplicaSimplesNacional(TImpostosItemNFe& i, const TContextoImpostosNFe& c);
void CalculaIcmsST(TImpostosItemNFe& i, const TContextoImpostosNFe& c);
} // namespace ImpostosNFe
