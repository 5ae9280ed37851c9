#pragma once
#include "common/base/Currency.h"
#include "common/base/FiscObjectList.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/sat/Signature.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// One CF-e SAT (model 59) in memory: the sale the shop sends to the SAT device and, once the
// device has answered, the complete signed receipt. Plain data with clearing rules: totals, taxes
// and numbers come from the caller or from the device. Money is Currency (four places); the
// quantity and the unit value stay doubles, as the layout has them.

// The CF-e's groups share their names with the NF-e's (TEmit, TProd, TTotal ...) but are
// classes of their own: they live in CFeSAT, and the names no other model holds are taken into
// the global scope at the end.
namespace CFeSAT {

// One emission moment seen as a date (dEmi) and a time (hEmi): setting one keeps the other.
// The zero date-time (30 December 1899, midnight) means "not set".
class TDataHoraCFe
{
public:
    TDataHoraCFe();
    QDate dEmi() const { return m_valor.date(); }
    QTime hEmi() const { return m_valor.time(); }
    void SetdEmi(const QDate& d);
    void SethEmi(const QTime& h);
    const QDateTime& Valor() const { return m_valor; }
    void SetValor(const QDateTime& v);
    void Clear();
    bool Vazia() const;

private:
    QDateTime m_valor;
};

class TInfCFe
{
public:
    Currency versao;         // layout of the device's CF-e (0.07 ...)
    Currency versaoDadosEnt; // layout of the sale data the application sends
    int versaoSB = 0;        // version of the device's basic software
    QString ID;              // the 44-digit key, without "CFe" once read from XML
    void Clear();
};

class Tide
{
public:
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    TDataHoraCFe Emissao;
    int cDV = 0;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    QString CNPJ;   // software house
    QString signAC; // the commercial application's signature (344 characters)
    QString assinaturaQRCODE;
    int numeroCaixa = 0;

    QDate dEmi() const { return Emissao.dEmi(); }
    QTime hEmi() const { return Emissao.hEmi(); }
    void SetdEmi(const QDate& d) { Emissao.SetdEmi(d); }
    void SethEmi(const QTime& h) { Emissao.SethEmi(h); }

    void Clear();
    void ClearSessao(); // the per-sale part
};

class TenderEmit
{
public:
    QString xLgr, nro, xCpl, xBairro, xMun;
    int CEP = 0;
    void Clear();
};

class TEmit
{
public:
    QString CNPJ, xNome, xFant;
    TenderEmit EnderEmit;
    QString IE, IM;
    TRegTrib cRegTrib = TRegTrib::RTSimplesNacional;
    TRegTribISSQN cRegTribISSQN = TRegTribISSQN::RTISSNenhum;
    TindRatISSQN indRatISSQN = TindRatISSQN::irSim;
    void Clear();
};

class TDest
{
public:
    QString CNPJCPF, xNome;
    void Clear();
};

class TEntrega
{
public:
    QString xLgr, nro, xCpl, xBairro, xMun, UF;
    void Clear();
    bool Preenchida() const;
};

class TobsFiscoDetCollectionItem
{
public:
    QString xCampoDet, xTextoDet;
};
using TobsFiscoDetCollection = TFiscObjectList<TobsFiscoDetCollectionItem>;

class TProd
{
public:
    QString cProd, cEAN, xProd, NCM, CEST, CFOP, uCom;
    bool EhCombustivel = false;
    double qCom = 0;
    double vUnCom = 0;
    Currency vProd;
    TindRegra indRegra = TindRegra::irArredondamento;
    Currency vDesc, vOutro, vItem, vRatDesc, vRatAcr;
    TobsFiscoDetCollection obsFiscoDet;
    int cANP = 0;
    void Clear();
};

class TICMS
{
public:
    TOrigemMercadoria orig = TOrigemMercadoria::oeNacional;
    TCSTIcms CST = TCSTIcms::cst00;
    TCSOSNIcms CSOSN = TCSOSNIcms::csosnVazio;
    Currency pICMS, vICMS;
};

class TPIS
{
public:
    TCSTPis CST = TCSTPis::pis01;
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

class TPISST
{
public:
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
};

class TCOFINS
{
public:
    TCSTCofins CST = TCSTCofins::cof01;
    Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
};

class TCOFINSST
{
public:
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

class TISSQN
{
public:
    Currency vDeducISSQN, vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ, cServTribMun;
    int cNatOp = 0; // 1 or more marks a service item
    TindIncentivo indIncFisc = TindIncentivo::iiNao;
};

class TImposto
{
public:
    Currency vItem12741;
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    void Clear();
};

class TDetCollectionItem
{
public:
    int nItem = 0;
    TProd Prod;
    TImposto Imposto;
    QString infAdProd;
    void Clear();
};
using TDetCollection = TFiscObjectList<TDetCollectionItem>;

class TICMSTot
{
public:
    Currency vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

class TISSQNtot
{
public:
    Currency vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

class TDescAcrEntr
{
public:
    Currency vDescSubtot, vAcresSubtot;
};

class TTotal
{
public:
    TICMSTot ICMSTot;
    Currency vCFe;
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    Currency vCFeLei12741;
    void Clear();
};

class TMPCollectionItem
{
public:
    TCodigoMP cMP = TCodigoMP::mpDinheiro;
    Currency vMP;
    int cAdmC = 0; // card acquirer code
    QString cAut;  // authorisation number
};

class TMPCollection : public TFiscObjectList<TMPCollectionItem>
{
public:
    Currency vTroco; // change
};

class TobsFiscoCollectionItem
{
public:
    QString xCampo, xTexto;
};
using TobsFiscoCollection = TFiscObjectList<TobsFiscoCollectionItem>;

class TInfAdic
{
public:
    QString infCpl;
    TobsFiscoCollection obsFisco; // notes inside infAdic (layouts up to 0.07)
    void Clear();
};

class TCFe
{
public:
    TCFe();

    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TEntrega Entrega;
    TDetCollection Det;
    TTotal Total;
    TMPCollection Pagto;
    TInfAdic InfAdic;
    TobsFiscoCollection obsFisco; // document-level notes (layouts 0.08 and later)
    TSignature signature;

    QByteArray XMLOriginal; // the XML last produced for or loaded into this document
    QString NomeArquivo;    // file last loaded or saved

    // Writer options.
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    bool AjustarTagNro = true;

    void Clear();
    void ClearSessao();

    // The sale request (only the application's elements) or the full CF-e, UTF-8 behind its
    // declaration; stored in XMLOriginal.
    QByteArray GerarXML(bool ApenasTagsAplicacao = false);
    // XMLOriginal when not empty, otherwise the full CF-e generated now.
    QByteArray AsXMLString();
    // Loads a CF-e text (UTF-8 when its declaration says so, else Windows-1252) and keeps it
    // unchanged in XMLOriginal.
    void SetXMLString(const QByteArray& xml);

    // File errors raise EFiscException.
    bool SaveToFile(const QString& arquivo);
    bool LoadFromFile(const QString& arquivo);
};

using TLoteCFeCollection = TFiscObjectList<TCFe>;

} // namespace CFeSAT

using CFeSAT::TCFe;
using CFeSAT::TDataHoraCFe;
using CFeSAT::TDescAcrEntr;
using CFeSAT::Tide;
using CFeSAT::TInfCFe;
using CFeSAT::TLoteCFeCollection;
using CFeSAT::TMPCollection;
using CFeSAT::TMPCollectionItem;
using CFeSAT::TobsFiscoDetCollection;
using CFeSAT::TobsFiscoDetCollectionItem;

namespace CFeTexto {
// The text of an 8-bit XML: decoded from UTF-8 (and its declaration removed) when its first 50
// characters declare UTF-8, else read as Windows-1252.
QString Decodificar(const QByteArray& xml);
// Shortest decimal text of a double ("4.599", not "4.5990000000000002").
QString DoubleMaisCurto(double v);
} // namespace CFeTexto
