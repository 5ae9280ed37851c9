/*
 * Declares the classes that hold one invoice, from its identification to its signature and
 * protocol. Leaves come first and their holders after them, ending in TNFe, which has the groups
 * as plain members: creating one TNFe builds the whole tree and destroying it frees the tree.
 * Assign hands over to the copy assignment, which goes member by member, save in TpagCollection,
 * where it is the other way round. Nothing here sums, checks or links values, so a total, base or
 * rate is simply what was stored. TNFeLido keeps the document as read beside the tree, so that
 * later changes can be told from it.
 */
#pragma once
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"
#include "common/base/FiscObjectList.h"
#include "fiscal/engine/FiscXmlBase.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/nfe/model/pcnProcNFe.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The in-memory tree of one NF-e (model 55) or NFC-e (model 65), layout 4.00 with the
// groups of the consumption-tax reform (IBS, CBS, IS). It holds data only.
//
// Rules for every class of the tree:
// - a property bears the name of the layout tag it holds;
// - kinds: text QString (empty: not given), integer int, double double, decimal(4)
//   Currency (four places, ties to even when a value with more places is stored),
//   date-time QDateTime (null: not set), enumerations as named;
// - a new object has every number 0, every text empty, every date-time not set and every
//   enumeration at its first member, except where a default is given beside the field;
// - every sub-group is a member object, created and destroyed with its holder; every
//   collection is a TFiscObjectList owning its items;
// - Assign (and copy assignment) copies every property: scalars by value, sub-groups by
//   their own Assign, collections cleared and refilled with copies; two trees never share
//   an object. Assigning a collection keeps the destination's list object.

// ---------------------------------------------------------------- identification

class TinfNFe
{
public:
    // 47 characters in all. The three letters have to come off before it is compared with a bare
    // key such as TNFeLido::ChaveLida.
    QString ID;        // "NFe" + 44-digit access key
    // As a number, 4.00 is just 4, so the two decimals have to be put back when the version is
    // written as text.
    double Versao = 0; // layout version as a number; 0 until set
    void Assign(const TinfNFe& s) { *this = s; }
};

// The month is text because it can start with a zero: 0903 would become 903 as a number. The model
// is an int here, so 01 is held as 1, whereas TRefNFP keeps it as text.
class TRefNF
{
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    void Assign(const TRefNF& s) { *this = s; }
};

class TRefECF
{
public:
    TpcnECFModRef modelo{};
    QString nECF;
    QString nCOO;
    void Assign(const TRefECF& s) { *this = s; }
};

class TRefNFP
{
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString modelo;
    int serie = 0;
    int nNF = 0;
    void Assign(const TRefNFP& s) { *this = s; }
};

// Has room for every kind of reference at once, though the layout allows one kind per entry.
// Nothing here enforces that; the kind in use is known by which part is filled, so a reused item
// should have the other parts emptied.
class TNFrefCollectionItem
{
public:
    QString refNFe;
    QString refNFeSig;
    QString refCTe;
    TRefNF RefNF;
    TRefECF RefECF;
    TRefNFP RefNFP;
    void Assign(const TNFrefCollectionItem& s) { *this = s; }
};
using TNFrefCollection = TFiscObjectList<TNFrefCollectionItem>;

// Carries nothing but a key. TgCompraGov and TgPagAntecipado both use it for their lists, so a
// field added here shows up in both.
class TDFErefCollectionItem
{
public:
    QString refDFEChave;
    void Assign(const TDFErefCollectionItem& s) { *this = s; }
};
using TDFErefCollection = TFiscObjectList<TDFErefCollectionItem>;

class TgCompraGov
{
public:
    TtpEnteGov tpEnteGov{};
    double pRedutor = 0;
    TtpOperGov tpOperGov{};
    TDFErefCollection refDFeAnt;
    void Assign(const TgCompraGov& s) { *this = s; }
};

class TgPagAntecipado
{
public:
    TDFErefCollection refNFe;
    void Assign(const TgPagAntecipado& s) { *this = s; }
};

// Seven of these fields go into TNFe::ChaveDosCampos: cUF, dEmi, serie, nNF, tpEmis, cNF and
// modelo. Changing one of them after infNFe.ID was set leaves the stored ID with the old key, as
// nothing here updates it.
class TIde
{
public:
    int cUF = 0;
    // Has eight digits in the document, but an int drops leading zeros: 00001234 is held as 1234
    // and has to be padded again for output.
    int cNF = 0;
    QString natOp;
    TpcnIndicadorPagamento indPag{};
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    QDateTime dEmi;
    QDateTime dSaiEnt;
    QDateTime hSaiEnt;
    TTipoNFe tpNF{};
    TpcnDestinoOperacao idDest{};
    int cMunFG = 0;
    TNFrefCollection NFref;
    TFiscTipoImpressao tpImp{};
    TFiscTipoEmissao tpEmis{}; // teNormal
    // Stored as given and not used by ChaveDosCampos, so it can differ from the last digit of the
    // key formed there.
    int cDV = 0;
    // A new tree counts as a production document. Code that builds test documents has to set this
    // itself; there is no value here that means not chosen.
    TFiscTipoAmbiente tpAmb{}; // taProducao
    TpcnFinalidadeNFe finNFe{};
    TpcnConsumidorFinal indFinal{};
    TpcnPresencaComprador indPres{};
    TindIntermed indIntermed{};
    QString cIndOp;
    TFiscProcessoEmissao procEmi{};
    QString verProc;
    // The moment and the reason of a contingency belong together in the layout; both stay unset
    // for a document issued the normal way.
    QDateTime dhCont;
    QString xJust;
    QDateTime dPrevEntrega;
    int cMunFGIBS = 0;
    TtpNFDebito tpNFDebito{};
    TtpNFCredito tpNFCredito{};
    TgCompraGov gCompraGov;
    TgPagAntecipado gPagAntecipado;
    void Assign(const TIde& s) { *this = s; }
};

// ---------------------------------------------------------------- parties

class TenderEmit
{
public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    // A postal code has eight digits and may begin with zero; 01310100 is held as 1310100, so it
    // needs padding when written or printed.
    int CEP = 0;
    // Goes with xPais below. Both start as Brazil, so a domestic address needs neither set, while
    // a foreign one has to replace both or it will mix two countries.
    int cPais = 1058;
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
    void Assign(const TenderEmit& s) { *this = s; }
};

// Same properties, order and types as TenderEmit.
class TEnderDest
{
public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 1058;
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
    void Assign(const TEnderDest& s) { *this = s; }
};

// CNPJCPF enters the access key unless TAvulsa::CNPJ is filled.
class TEmit
{
public:
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    // Starts as the normal regime, so an issuer under the Simples Nacional must be set explicitly.
    // The choice goes with the items' ICMS, where CST serves one regime and CSOSN the other.
    TpcnCRT CRT = TpcnCRT::crtRegimeNormal;
    QString ISUFEmit;
    void Assign(const TEmit& s) { *this = s; }
};

// Used for a standalone note, one issued by a tax office. As a member object it is always there,
// so its being empty is what marks an ordinary note. Filling CNPJ also changes the key, since
// ChaveDosCampos then takes it in place of the issuer's.
class TAvulsa
{
public:
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDateTime dEmi;
    Currency vDAR;
    QString repEmi;
    QDateTime dPag;
    void Assign(const TAvulsa& s) { *this = s; }
};

// CNPJCPF and idEstrangeiro exclude each other in the layout: a recipient is known by one or the
// other. The class accepts both, so code that fills one should clear the other.
class TDest
{
public:
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TEnderDest EnderDest;
    TindIEDest indIEDest{};
    QString IE;
    QString ISUF;
    QString IM;
    QString Email;
    void Assign(const TDest& s) { *this = s; }
};

// Pick-up place when it differs from the issuer's address.
class TRetirada
{
public:
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    // Unlike in TenderEmit the country starts at 0 with no name, so an untouched place reads as
    // not given instead of as one in Brazil. TEntrega does the same.
    int cPais = 0;
    QString xPais;
    QString fone;
    QString Email;
    QString IE;
    void Assign(const TRetirada& s) { *this = s; }
};

// Delivery place when it differs from the recipient's address (same properties).
class TEntrega
{
public:
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
    QString Email;
    QString IE;
    void Assign(const TEntrega& s) { *this = s; }
};

class TautXMLCollectionItem
{
public:
    QString CNPJCPF;
    void Assign(const TautXMLCollectionItem& s) { *this = s; }
};
using TautXMLCollection = TFiscObjectList<TautXMLCollectionItem>;

class TinfIntermed
{
public:
    QString CNPJ;
    QString idCadIntTran;
    void Assign(const TinfIntermed& s) { *this = s; }
};

class TinfRespTec
{
public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    // Held as a number, so leading zeros of the identifier are not kept. It goes with hashCSRT; 0
    // together with an empty hash means neither was set.
    int idCSRT = 0;
    QString hashCSRT;
    void Assign(const TinfRespTec& s) { *this = s; }
};

class TinfNFeSupl
{
public:
    QString qrCode;
    QString urlChave;
    void Assign(const TinfNFeSupl& s) { *this = s; }
};

// The key and signature parts are held as plain text; nothing here decodes or verifies them.
class TinfPAA
{
public:
    QString CNPJPAA;
    QString SignatureValue;
    QString Modulus;
    QString Exponent;
    void Assign(const TinfPAA& s) { *this = s; }
};

// ---------------------------------------------------------------- product details

class TAdiCollectionItem
{
public:
    int nAdicao = 0;
    int nSeqAdi = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
    void Assign(const TAdiCollectionItem& s) { *this = s; }
};
using TAdiCollection = TFiscObjectList<TAdiCollectionItem>;

// Each declaration owns its additions in adi, so copying a declaration copies them as well, and
// two items never share an addition.
class TDICollectionItem
{
public:
    QString nDi;
    QDateTime dDi;
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb;
    TpcnTipoViaTransp tpViaTransp{};
    Currency vAFRMM;
    TpcnTipoIntermedio tpIntermedio{};
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
    void Assign(const TDICollectionItem& s) { *this = s; }
};
using TDICollection = TFiscObjectList<TDICollectionItem>;

class TdetExportCollectionItem
{
public:
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
    void Assign(const TdetExportCollectionItem& s) { *this = s; }
};
using TdetExportCollection = TFiscObjectList<TdetExportCollectionItem>;

class TRastroCollectionItem
{
public:
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    QString cAgreg;
    void Assign(const TRastroCollectionItem& s) { *this = s; }
};
using TRastroCollection = TFiscObjectList<TRastroCollectionItem>;

// Most codes are text so that they stay as written, zeros in front included. tpVeic, espVeic and
// tpRest are numbers, so a code written 06 becomes 6.
class TveicProd
{
public:
    TpcnTipoOperacao tpOP{};
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    // May come with or without the leading zero. CombDescricao accepts either, as well as blanks
    // around the code.
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TpcnCondicaoVeiculo condVeic{};
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;

    // Printable fuel description of tpComb ("03 - DIESEL" for "3" and "03"); a code
    // outside 1 to 18 gives tpComb itself.
    QString CombDescricao() const;
    void Assign(const TveicProd& s) { *this = s; }
};

class TMedCollectionItem
{
public:
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    Currency vPMC;
    void Assign(const TMedCollectionItem& s) { *this = s; }
};
using TMedCollection = TFiscObjectList<TMedCollectionItem>;

class TArmaCollectionItem
{
public:
    TpcnTipoArma tpArma{};
    QString nSerie;
    QString nCano;
    QString descr;
    void Assign(const TArmaCollectionItem& s) { *this = s; }
};
using TArmaCollection = TFiscObjectList<TArmaCollectionItem>;

// The amount is the quantity times the rate per unit, so 100 at 0.10 makes 10.00. The class does
// not work it out: all three are stored by whoever fills it, and changing one leaves the others as
// they are.
class TCIDE
{
public:
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
    void Assign(const TCIDE& s) { *this = s; }
};

class TICMSComb
{
public:
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
    void Assign(const TICMSComb& s) { *this = s; }
};

class TICMSInter
{
public:
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
    void Assign(const TICMSInter& s) { *this = s; }
};

class TICMSCons
{
public:
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    QString UFcons;
    void Assign(const TICMSCons& s) { *this = s; }
};

// Pump meter readings before and after a sale. The quantity is the difference, for example 1500
// less 1450 gives 50, so vEncFin should not be below vEncIni; nothing here checks that.
class Tencerrante
{
public:
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
    void Assign(const Tencerrante& s) { *this = s; }
};

class TorigCombCollectionItem
{
public:
    TindImport indImport{};
    int cUFOrig = 0;
    Currency pOrig;
    void Assign(const TorigCombCollectionItem& s) { *this = s; }
};
using TorigCombCollection = TFiscObjectList<TorigCombCollectionItem>;

// The sub-groups are always present, also for a product that is not fuel. Whether the group means
// anything has to be judged by its content, cProdANP first of all, and not by its existence.
class TComb
{
public:
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
    void Assign(const TComb& s) { *this = s; }
};

class TNVECollectionItem
{
public:
    QString NVE;
    void Assign(const TNVECollectionItem& s) { *this = s; }
};
using TNVECollection = TFiscObjectList<TNVECollectionItem>;

class TCredPresumidoCollectionItem
{
public:
    QString cCredPresumido;
    double pCredPresumido = 0;
    double vCredPresumido = 0;
    void Assign(const TCredPresumidoCollectionItem& s) { *this = s; }
};
using TCredPresumidoCollection = TFiscObjectList<TCredPresumidoCollectionItem>;

// One pair of field and text. TDetCollectionItem holds it twice as a single member, while the
// document's own notes in TInfAdic are lists with item classes of their own.
class TobsItem
{
public:
    QString xCampo;
    QString xTexto;
    void Assign(const TobsItem& s) { *this = s; }
};

// Points to an item of another document. Item numbers start at 1, so nItem 0 means that no item
// was given.
class TDFeReferenciado
{
public:
    QString chaveAcesso;
    int nItem = 0;
    void Assign(const TDFeReferenciado& s) { *this = s; }
};

class TProd
{
public:
    QString cProd;
    // Stored, not derived from the place in the Det list. After items are removed or moved the
    // numbers stay as they were until somebody sets them again.
    int nItem = 0;
    QString cEAN;
    QString cBarra;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    QString CFOP; // stored as written
    QString uCom;
    Currency qCom;
    // A double because unit prices may have more than four decimals. In Currency 0.123456 would
    // become 0.1235, and at a quantity of 10000 the product would be 1235.00 instead of 1234.56.
    // vUnTrib is a double for the same reason.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString cBarraTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TpcnIndicadorTotal IndTot{}; // itSomaTotalNFe
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    // Present in every product, like comb below; an ordinary product simply leaves both empty.
    TveicProd veicProd;
    TMedCollection med;
    TArmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    // Starts at the member for none, so a product that says nothing about scale makes no claim
    // about it.
    TpcnIndEscala indEscala = TpcnIndEscala::ieNenhum;
    QString CNPJFab;
    QString cBenef;
    TCredPresumidoCollection CredPresumido;
    TIndicadorEx indBemMovelUsado{};
    // TCredPresIBSZFM has a field of the same name in the item's taxes. They are two separate
    // values and setting one does not change the other.
    TTpCredPresIBSZFM tpCredPresIBSZFM{};
    void Assign(const TProd& s) { *this = s; }
};

// ---------------------------------------------------------------- item taxes

class TICMS
{
public:
    TOrigemMercadoria orig{};
    TCSTIcms CST{};     // cstVazio under the Simples Nacional
    TCSOSNIcms CSOSN{}; // csosnVazio under the normal regime
    TpcnDeterminacaoBaseIcms modBC{};
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    TpcnDeterminacaoBaseIcmsST modBCST{};
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    QString UFST;
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    TpcnMotivoDesoneracaoICMS motDesICMS{};
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
    Currency vICMSSTDeson;
    TpcnMotivoDesoneracaoICMS motDesICMSST{};
    Currency pFCPDif;
    Currency vFCPDif;
    Currency vFCPEfet;
    Currency adRemICMS;
    Currency vICMSMono;
    Currency qBCMono;
    Currency adRemICMSReten;
    Currency vICMSMonoReten;
    Currency qBCMonoReten;
    Currency pRedAdRem;
    TmotRedAdRem motRedAdRem{};
    Currency vICMSMonoOp;
    Currency vICMSMonoDif;
    Currency adRemICMSRet;
    Currency vICMSMonoRet;
    Currency qBCMonoRet;
    // Starts as not informed, which differs from an explicit no.
    TIndicadorEx indDeduzDeson = TIndicadorEx::tieNenhum;
    QString cBenefRBC;
    void Assign(const TICMS& s) { *this = s; }
};

// The layout taxes either by a percentage, with vBC and pIPI, or by unit, with qUnid and vUnid.
// Both pairs exist here and only the one in use should be filled.
class TIPI
{
public:
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;
    TpcnCstIpi CST{}; // ipi00
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;
    void Assign(const TIPI& s) { *this = s; }
};

// The base is spelled vBc here and in TPISST, but vBC in the neighbouring classes. C++ tells the
// two apart, so code copied between them has to be adapted.
class TII
{
public:
    Currency vBc;
    Currency vDespAdu;
    Currency vII;
    Currency vIOF;
    void Assign(const TII& s) { *this = s; }
};

// Either a percentage pPIS on vBC or an amount vAliqProd per unit of qBCProd: 1.65 percent on
// 200.00 gives 3.30, and 0.05 on 100 units gives 5.00. The result goes in vPIS in both cases and
// is not worked out here.
class TPIS
{
public:
    // The first member is a real tax code, so an item whose CST was never set looks like one taxed
    // under pis01. CST in TIPI and TCOFINS starts the same way, at ipi00 and cof01.
    TCSTPis CST{}; // pis01
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
    void Assign(const TPIS& s) { *this = s; }
};

class TPISST
{
public:
    Currency vBc;
    Currency pPis;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TIndSomaPISST indSomaPISST{};
    void Assign(const TPISST& s) { *this = s; }
};

class TCOFINS
{
public:
    TCSTCofins CST{}; // cof01
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vBCProd; // not written nor read: the quantity sold is qBCProd
    Currency vAliqProd;
    Currency qBCProd;
    void Assign(const TCOFINS& s) { *this = s; }
};

class TCOFINSST
{
public:
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
    void Assign(const TCOFINSST& s) { *this = s; }
};

// In the layout an item bears this tax or ICMS, never both. Its place in TImposto is always there,
// so the unused one has to stay empty.
class TISSQN
{
public:
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TpcnISSQNcSitTrib cSitTrib{};
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    TpcnindISSRet indISSRet{};
    Currency vISSRet;
    TpcnindISS indISS{};
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TindIncentivo indIncentivo{};
    void Assign(const TISSQN& s) { *this = s; }
};

class TICMSUFDest
{
public:
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
    void Assign(const TICMSUFDest& s) { *this = s; }
};

// From here on the groups of the new taxes use double, which does not round to four places when a
// value is stored. Rounding is up to the code that fills or writes them.
class TgIS
{
public:
    QString CSTIS;
    QString cClassTribIS;
    double vBCIS = 0;
    double pIS = 0;
    double adRemIS = 0;
    QString uTrib;
    double qTrib = 0;
    double vIS = 0;
    void Assign(const TgIS& s) { *this = s; }
};

// TgDif, TgDevTrib and TgRed are shared by the state, municipal and CBS groups below, so a change
// in one of them reaches all three.
class TgDif
{
public:
    double pDif = 0;
    double vDif = 0;
    void Assign(const TgDif& s) { *this = s; }
};

class TgDevTrib
{
public:
    double pDevTrib = 0;
    double vDevTrib = 0;
    void Assign(const TgDevTrib& s) { *this = s; }
};

// The effective rate is what is left after the cut: 10 percent reduced by 60 percent is 4 percent.
// Both figures are stored, and changing pRedAliq does not move pAliqEfet.
class TgRed
{
public:
    double pRedAliq = 0;
    double pAliqEfet = 0;
    void Assign(const TgRed& s) { *this = s; }
};

class TgALCZFMCBS
{
public:
    TtpALCZFMCBS tpALCZFMCBS{};
    QString nProcSuframa;
    double pAliqEfetRegCBS = 0;
    double vTribRegCBS = 0;
    void Assign(const TgALCZFMCBS& s) { *this = s; }
};

class TgIBSUF
{
public:
    double pIBSUF = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSUF = 0;
    void Assign(const TgIBSUF& s) { *this = s; }
};

class TgIBSMun
{
public:
    double pIBSMun = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSMun = 0;
    void Assign(const TgIBSMun& s) { *this = s; }
};

class TgCBS
{
public:
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
    TgALCZFMCBS gALCZFMCBS;
    void Assign(const TgCBS& s) { *this = s; }
};

// The tax as it would be under regular taxation, with a rate and an amount for each of the three
// parts. It stands beside the real amounts of TgIBSCBS and is not added to them.
class TgTribRegular
{
public:
    TCSTIBSCBS CSTReg{};
    QString cClassTribReg;
    double pAliqEfetRegIBSUF = 0;
    double vTribRegIBSUF = 0;
    double pAliqEfetRegIBSMun = 0;
    double vTribRegIBSMun = 0;
    double pAliqEfetRegCBS = 0;
    double vTribRegCBS = 0;
    void Assign(const TgTribRegular& s) { *this = s; }
};

class TgTribCompraGov
{
public:
    double pAliqIBSUF = 0;
    double vTribIBSUF = 0;
    double pAliqIBSMun = 0;
    double vTribIBSMun = 0;
    double pAliqCBS = 0;
    double vTribCBS = 0;
    void Assign(const TgTribCompraGov& s) { *this = s; }
};

class TgIBSCBS
{
public:
    double vBC = 0;
    // The sum of the state and municipal parts, so 6.00 and 2.00 make 8.00. It is a field of its
    // own and has to be set again when vIBSUF or vIBSMun changes.
    double vIBS = 0;
    TgIBSUF gIBSUF;
    TgIBSMun gIBSMun;
    TgCBS gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
    void Assign(const TgIBSCBS& s) { *this = s; }
};

class TgMonoPadrao
{
public:
    double qBCMono = 0;
    double adRemIBS = 0;
    double adRemCBS = 0;
    double vIBSMono = 0;
    double vCBSMono = 0;
    void Assign(const TgMonoPadrao& s) { *this = s; }
};

class TgMonoReten
{
public:
    double qBCMonoReten = 0;
    double adRemIBSReten = 0;
    double vIBSMonoReten = 0;
    double adRemCBSReten = 0;
    double vCBSMonoReten = 0;
    void Assign(const TgMonoReten& s) { *this = s; }
};

class TgMonoRet
{
public:
    double qBCMonoRet = 0;
    double adRemIBSRet = 0;
    double vIBSMonoRet = 0;
    double adRemCBSRet = 0;
    double vCBSMonoRet = 0;
    void Assign(const TgMonoRet& s) { *this = s; }
};

class TgMonoDif
{
public:
    double pDifIBS = 0;
    double vIBSMonoDif = 0;
    double pDifCBS = 0;
    double vCBSMonoDif = 0;
    void Assign(const TgMonoDif& s) { *this = s; }
};

// Groups the tax charged at one stage only. The four sub-groups stay apart because normal, to be
// withheld, already withheld and deferred amounts are reported separately; the two item totals are
// set by the caller.
class TgIBSCBSMono
{
public:
    TgMonoPadrao gMonoPadrao;
    TgMonoReten gMonoReten;
    TgMonoRet gMonoRet;
    TgMonoDif gMonoDif;
    double vTotIBSMonoItem = 0;
    double vTotCBSMonoItem = 0;
    void Assign(const TgIBSCBSMono& s) { *this = s; }
};

class TgTransfCred
{
public:
    double vIBS = 0;
    double vCBS = 0;
    void Assign(const TgTransfCred& s) { *this = s; }
};

class TgAjusteCompet
{
public:
    // A whole date-time for what is only a month of assessment. The day and hour carry no meaning
    // and should not be compared.
    QDateTime competApur;
    double vIBS = 0;
    double vCBS = 0;
    void Assign(const TgAjusteCompet& s) { *this = s; }
};

// Reversal of credits: of an item, and of the document totals.
class TrUzavonoCred
{
public:
    double vIBSEstCred = 0;
    double vCBSEstCred = 0;
    void Assign(const TrUzavonoCred& s) { *this = s; }
};

// Used once for each tax by TgCredPresOper. vCredPres and vCredPresCondSus are alternatives in the
// layout, the second for a credit still under a condition, so only one of them should be filled.
class TgIBSCBSCredPres
{
public:
    double pCredPres = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
    void Assign(const TgIBSCBSCredPres& s) { *this = s; }
};

class TgCredPresOper
{
public:
    double vBCCredPres = 0;
    TcCredPres cCredPres{};
    TgIBSCBSCredPres gIBSCredPres;
    TgIBSCBSCredPres gCBSCredPres;
    void Assign(const TgCredPresOper& s) { *this = s; }
};

class TCredPresIBSZFM
{
public:
    QDateTime competApur;
    TTpCredPresIBSZFM tpCredPresIBSZFM{};
    double vCredPresIBSZFM = 0;
    void Assign(const TCredPresIBSZFM& s) { *this = s; }
};

// gIBSCBS, gIBSCBSMono, gTransfCred and gAjusteCompet are alternatives in the layout, chosen by
// CST, yet all of them exist here. Changing CST does not clear the group used before.
class TIBSCBS
{
public:
    TCSTIBSCBS CST{}; // cstNenhum
    QString cClassTrib;
    TIndicadorEx indDoacao{}; // tieNenhum
    TgIBSCBS gIBSCBS;
    TgIBSCBSMono gIBSCBSMono;
    TgTransfCred gTransfCred;
    TgAjusteCompet gAjusteCompet;
    TrUzavonoCred rUzavonoCred;
    TgCredPresOper gCredPresOper;
    TCredPresIBSZFM gCredPresIBSZFM;
    void Assign(const TIBSCBS& s) { *this = s; }
};

// Brings together the taxes of one item. Since they are members and not pointers, there is nothing
// to test for null, and a tax that does not apply is one left at its initial values.
class TImposto
{
public:
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
    TgIS ISel;
    TIBSCBS IBSCBS;
    void Assign(const TImposto& s) { *this = s; }
};

// One line of the invoice: the product, its taxes and the notes that belong to it. The item's
// number is in Prod.nItem, not here.
class TDetCollectionItem
{
public:
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
    Currency vItem;
    TDFeReferenciado DFeReferenciado;
    void Assign(const TDetCollectionItem& s) { *this = s; }
};
using TDetCollection = TFiscObjectList<TDetCollectionItem>;

// ---------------------------------------------------------------- totals

class TICMSTot
{
public:
    Currency vBC;
    Currency vICMS;
    Currency vICMSDeson;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
    Currency vFCP;
    Currency vBCST;
    Currency vST;
    Currency vFCPST;
    Currency vFCPSTRet;
    Currency vProd;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vII;
    Currency vIPI;
    Currency vIPIDevol;
    Currency vPIS;
    Currency vCOFINS;
    Currency vOutro;
    Currency vNF;
    Currency vTotTrib;
    Currency vICMSMono;
    Currency vICMSMonoReten;
    Currency vICMSMonoRet;
    Currency qBCMono;
    Currency qBCMonoReten;
    Currency qBCMonoRet;
    void Assign(const TICMSTot& s) { *this = s; }
};

class TISSQNtot
{
public:
    Currency vServ;
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    QDateTime dCompet;
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    Currency vISSRet;
    // A new object names a regime although none was chosen. Look at the amounts to see whether the
    // group is in use, not at this field.
    TRegTribISSQN cRegTrib{}; // RTISSMicroempresaMunicipal
    void Assign(const TISSQNtot& s) { *this = s; }
};

class TretTrib
{
public:
    Currency vRetPIS;
    Currency vRetCOFINS;
    Currency vRetCSLL;
    Currency vBCIRRF;
    Currency vIRRF;
    Currency vBCRetPrev;
    Currency vRetPrev;
    void Assign(const TretTrib& s) { *this = s; }
};

class TISTot
{
public:
    double vIS = 0;
    void Assign(const TISTot& s) { *this = s; }
};

class TgIBSUFTot
{
public:
    double vDif = 0;
    double vDevTrib = 0;
    double vIBSUF = 0;
    void Assign(const TgIBSUFTot& s) { *this = s; }
};

class TgIBSMunTot
{
public:
    double vDif = 0;
    double vDevTrib = 0;
    double vIBSMun = 0;
    void Assign(const TgIBSMunTot& s) { *this = s; }
};

// IBS has two levels, so the state and municipal totals have a sub-group each and vIBS covers
// both. TgCBSTot is flat because CBS has a single level.
class TgIBSTot
{
public:
    TgIBSUFTot gIBSUFTot;
    TgIBSMunTot gIBSMunTot;
    double vIBS = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
    void Assign(const TgIBSTot& s) { *this = s; }
};

class TgCBSTot
{
public:
    double vDif = 0;
    double vDevTrib = 0;
    double vCBS = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
    void Assign(const TgCBSTot& s) { *this = s; }
};

class TgMono
{
public:
    double vIBSMono = 0;
    double vCBSMono = 0;
    double vIBSMonoReten = 0;
    double vCBSMonoReten = 0;
    double vIBSMonoRet = 0;
    double vCBSMonoRet = 0;
    void Assign(const TgMono& s) { *this = s; }
};

// The sums are doubles, and adding decimals in double leaves residues: 0.1 and 0.2 give
// 0.30000000000000004. Round to cents before comparing a total with the sum of the items.
class TIBSCBSTot
{
public:
    double vBCIBSCBS = 0;
    TgIBSTot gIBS;
    TgCBSTot gCBS;
    TgMono gMono;
    TrUzavonoCred rUzavonoCred;
    void Assign(const TIBSCBSTot& s) { *this = s; }
};

class TTotal
{
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    TISTot ISTot;
    TIBSCBSTot IBSCBSTot;
    // A double, while ICMSTot.vNF is Currency. They are two different totals of the document, and
    // a comparison needs both in the same form and rounding.
    double vNFTot = 0;
    void Assign(const TTotal& s) { *this = s; }
};

// ---------------------------------------------------------------- transport

class TTransporta
{
public:
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
    void Assign(const TTransporta& s) { *this = s; }
};

class TretTransp
{
public:
    Currency vServ;
    Currency vBCRet;
    Currency pICMSRet;
    Currency vICMSRet;
    QString CFOP;
    int cMunFG = 0;
    void Assign(const TretTransp& s) { *this = s; }
};

class TveicTransp
{
public:
    QString placa;
    QString UF;
    QString RNTC;
    void Assign(const TveicTransp& s) { *this = s; }
};

class TReboqueCollectionItem
{
public:
    QString placa;
    QString UF;
    QString RNTC;
    void Assign(const TReboqueCollectionItem& s) { *this = s; }
};
using TReboqueCollection = TFiscObjectList<TReboqueCollectionItem>;

class TLacresCollectionItem
{
public:
    QString nLacre;
    void Assign(const TLacresCollectionItem& s) { *this = s; }
};
using TLacresCollection = TFiscObjectList<TLacresCollectionItem>;

// The seals belong to the volume, so removing a volume from the list removes its seals as well.
class TVolCollectionItem
{
public:
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    Currency pesoL;
    Currency pesoB;
    TLacresCollection Lacres;
    void Assign(const TVolCollectionItem& s) { *this = s; }
};
using TVolCollection = TFiscObjectList<TVolCollectionItem>;

class TTransp
{
public:
    // Starts as freight on the issuer's account, not as no freight. A sale without transport has
    // to say so.
    TpcnModalidadeFrete modFrete{}; // mfContaEmitente
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TReboqueCollection Reboque;
    QString vagao;
    QString balsa;
    void Assign(const TTransp& s) { *this = s; }
};

// ---------------------------------------------------------------- billing and payment

class TFat
{
public:
    QString nFat;
    Currency vOrig;
    Currency vDesc;
    Currency vLiq;
    void Assign(const TFat& s) { *this = s; }
};

class TDupCollectionItem
{
public:
    QString nDup;
    QDateTime dVenc;
    Currency vDup;
    void Assign(const TDupCollectionItem& s) { *this = s; }
};
using TDupCollection = TFiscObjectList<TDupCollectionItem>;

class TCobr
{
public:
    TFat Fat;
    TDupCollection Dup;
    void Assign(const TCobr& s) { *this = s; }
};

class TpagCollectionItem
{
public:
    // Starts at none, unlike indPag in TIde, which starts at the first member of the same
    // enumeration. An unset payment therefore makes no statement about cash or credit terms.
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipNenhum;
    // A new payment counts as cash until the form is set, so an item added and left untouched is a
    // cash payment of 0.
    TpcnFormaPagamento tPag{}; // fpDinheiro
    QString xPag;
    Currency vPag;
    TtpIntegra tpIntegra{}; // tiNaoInformado
    QString CNPJ;
    TpcnBandeiraCartao tBand = tBandNenhuma;
    QString cAut;
    QDateTime dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJReceb;
    QString idTermPag;
    void Assign(const TpagCollectionItem& s) { *this = s; }
};

// The payments (detPag items) and the change.
class TpagCollection : public TFiscObjectList<TpagCollectionItem>
{
public:
    // The change is one value for all payments, so it sits beside the items. A copy made through
    // the base class alone would lose it, which is why copying is written out below.
    Currency vTroco;

    // Has to be declared because the copy constructor below stops the compiler from supplying one.
    // That also leaves no move operations, so moving this collection copies it.
    TpagCollection() = default;
    TpagCollection(const TpagCollection& s) : TFiscObjectList<TpagCollectionItem>() { Assign(s); }
    TpagCollection& operator=(const TpagCollection& s)
    {
        // Assignment calls Assign here, the reverse of the other classes. If Assign were written
        // as *this = s, the two would call each other without end.
        Assign(s);
        return *this;
    }
    void Assign(const TpagCollection& s)
    {
        vTroco = s.vTroco;
        // The base class name is needed: a plain Assign(s) would find this very method and recurse
        // without end.
        TFiscObjectList<TpagCollectionItem>::Assign(s);
    }
};

// ---------------------------------------------------------------- additional data

class TobsContCollectionItem
{
public:
    QString xCampo;
    QString xTexto;
    void Assign(const TobsContCollectionItem& s) { *this = s; }
};
using TobsContCollection = TFiscObjectList<TobsContCollectionItem>;

class TobsFiscoCollectionItem
{
public:
    QString xCampo;
    QString xTexto;
    void Assign(const TobsFiscoCollectionItem& s) { *this = s; }
};
using TobsFiscoCollection = TFiscObjectList<TobsFiscoCollectionItem>;

class TprocRefCollectionItem
{
public:
    QString nProc;
    TpcnIndicadorProcesso indProc{};
    TtpAto tpAto{};
    void Assign(const TprocRefCollectionItem& s) { *this = s; }
};
using TprocRefCollection = TFiscObjectList<TprocRefCollectionItem>;

// Collects the free texts and the lists of notes of the document as a whole; notes on a single
// item are in TDetCollectionItem.
class TInfAdic
{
public:
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
    void Assign(const TInfAdic& s) { *this = s; }
};

class TExporta
{
public:
    QString UFembarq;
    QString xLocEmbarq;
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
    void Assign(const TExporta& s) { *this = s; }
};

class TCompra
{
public:
    QString xNEmp;
    QString xPed;
    QString xCont;
    void Assign(const TCompra& s) { *this = s; }
};

class TForDiaCollectionItem
{
public:
    int dia = 0;
    Currency qtde;
    void Assign(const TForDiaCollectionItem& s) { *this = s; }
};
using TForDiaCollection = TFiscObjectList<TForDiaCollectionItem>;

class TDeducCollectionItem
{
public:
    QString xDed;
    Currency vDed;
    void Assign(const TDeducCollectionItem& s) { *this = s; }
};
using TDeducCollection = TFiscObjectList<TDeducCollectionItem>;

class Tcana
{
public:
    QString safra;
    QString ref;
    TForDiaCollection fordia;
    // The three totals are doubles and so keep more than the four places of Currency; the money
    // fields below are Currency.
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor;
    Currency vTotDed;
    // What is left of vFor after the deductions: 500.00 less 20.00 makes 480.00. Neither this nor
    // vTotDed follows the deduc list by itself, so both need setting when a deduction changes.
    Currency vLiqFor;
    void Assign(const Tcana& s) { *this = s; }
};

class TdefensivoCollectionItem
{
public:
    QString nReceituario;
    QString CPFRespTec;
    void Assign(const TdefensivoCollectionItem& s) { *this = s; }
};
using TdefensivoCollection = TFiscObjectList<TdefensivoCollectionItem>;

class TguiaTransito
{
public:
    QString UFGuia;
    // The explicit none marks a transit guide that is not in use; the guide object itself always
    // exists.
    TtpGuia tpGuia = TtpGuia::tpgNenhum;
    QString serieGuia;
    QString nGuia;
    void Assign(const TguiaTransito& s) { *this = s; }
};

class Tagropecuario
{
public:
    TdefensivoCollection defensivo;
    TguiaTransito guiaTransito;
    void Assign(const Tagropecuario& s) { *this = s; }
};

// ---------------------------------------------------------------- the document

// What a reader found in an outside document, kept so that the writer gives it back as it came:
// the text read (from it the writer knows which elements the document had, with which texts, the
// offsets of its date-times and the CPF or CNPJ tag of each party), the access key its Id carried
// and the key its ide and emit groups form, with the tree as read, before the program changed
// anything (the writer compares it with the tree it is given). Immutable once made; trees copied
// from one document share it.
class TNFe;
// Held through a pointer to const, so many trees can refer to one object without a change in one
// of them reaching the others.
class TNFeLido
{
public:
    QString Xml;                          // the text of the document as read
    QString ChaveLida;                    // the 44 digits of infNFe/@Id
    // Formed from the fields as read. Kept apart from ChaveLida because the two can differ in an
    // outside document; comparing this one with a newly formed key shows whether the program
    // changed a field of the key.
    QString ChaveCalculada;               // the key ide and emit form as read
    // A pointer because TNFe is only declared at this point and could not be a member yet. Its own
    // Lido has to stay empty: pointing back to this object would make a ring of shared pointers
    // that is never freed.
    std::shared_ptr<const TNFe> ComoLido; // the tree as the reader left it (no Lido of its own)
};

// The root of the tree. Copying it duplicates the groups and lists but shares Lido, so a copy of a
// read document still counts as read from outside.
class TNFe
{
public:
    TinfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    Tcana cana;
    TinfNFeSupl infNFeSupl;
    // Belongs to the content as signed. Changing a field afterwards leaves it in place, so a
    // changed document needs a new signature.
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;
    Tagropecuario agropecuario;
    TinfPAA infPAA;

    // Set by the reader: the document came from outside. While IdaEVolta holds (the default), the
    // writer writes what the read document had and only that, except the fields the program
    // changed, keeps its key, its date-time offsets and its accents. A document the program
    // builds has none and is written by the writer's own rules.
    std::shared_ptr<const TNFeLido> Lido;
    // Has no meaning while Lido is null, since there is no read document to follow. It is copied
    // along with the tree.
    bool IdaEVolta = true;

    // Copies the whole document, signature and protocol included.
    void Assign(const TNFe& s) { *this = s; }

    // The access key that ide and emit form (issuer, or the tax office of a standalone note):
    // state, month of issue, CNPJ, model, series, number, issue type and code, with its digit.
    QString ChaveDosCampos() const;
};
