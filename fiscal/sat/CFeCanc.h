#pragma once
#include "common/base/Currency.h"
#include "common/base/FiscObjectList.h"
#include "fiscal/engine/pcnGerador.h"
#include "fiscal/engine/pcnLeitor.h"
#include "fiscal/sat/CFe.h"
#include "fiscal/sat/CFeW.h"
#include "fiscal/sat/Signature.h"

#include <QByteArray>
#include <QString>

// The cancellation of a SAT receipt: the request that names the sale's key and the signed
// cancellation CF-e the device answers. Its groups bear the CF-e's names but are smaller
// classes of their own.
namespace CFeCanc {

class TInfCFe
{
public:
    double versao = 0;
    QString ID;     // key of the cancellation CF-e
    QString chCanc; // key of the sale being cancelled, with its "CFe" prefix
    TDataHoraCFe Emissao;
    QDate dEmi() const { return Emissao.dEmi(); }
    QTime hEmi() const { return Emissao.hEmi(); }
};

class Tide
{
public:
    int cUF = 0, cNF = 0, modelo = 0, nserieSAT = 0, nCFe = 0;
    TDataHoraCFe Emissao;
    int cDV = 0;
    QString CNPJ, signAC, assinaturaQRCODE;
    int numeroCaixa = 0;
    QDate dEmi() const { return Emissao.dEmi(); }
    QTime hEmi() const { return Emissao.hEmi(); }
};

class TEmit
{
public:
    QString CNPJ, xNome, xFant;
    CFeSAT::TenderEmit EnderEmit;
    QString IE, IM;
};

class TDest
{
public:
    QString CNPJCPF;
};

class TTotal
{
public:
    Currency vCFe;
};

class TInfAdic
{
public:
    CFeSAT::TobsFiscoCollection obsFisco;
};

} // namespace CFeCanc

class TCFeCanc
{
public:
    TCFeCanc();

    CFeCanc::TInfCFe infCFe;
    CFeCanc::Tide ide;
    CFeCanc::TEmit Emit;
    CFeCanc::TDest Dest;
    CFeCanc::TTotal Total;
    CFeCanc::TInfAdic InfAdic;
    CFeSAT::TSignature signature;

    QByteArray XMLOriginal;
    QString NomeArquivo;

    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;

    void Clear();
    void ClearSessao();

    // The request (application elements) or the full document, UTF-8 with its declaration;
    // stored in XMLOriginal.
    QByteArray GerarXML(bool ApenasTagsAplicacao = false);
    QByteArray AsXMLString();
    // Read as UTF-8 (like TCFe: the declaration decides), kept unchanged in XMLOriginal.
    void SetXMLString(const QByteArray& xml);
    bool SaveToFile(const QString& arquivo);
    bool LoadFromFile(const QString& arquivo);
};

using TLoteCFeCancCollection = TFiscObjectList<TCFeCanc>;

class TCFeCancW
{
public:
    explicit TCFeCancW(TCFeCanc& canc);

    bool ApenasTagsAplicacao = false;
    TGerador Gerador;
    TCFeCanc& CFeCanc;
    TCFeGeradorOpcoes Opcoes;

    bool GerarXml(bool ApenasTagsAplicacao);
    // The digits of the key followed by "-can-cfe.xml".
    QString ObterNomeArquivo() const;
};

class TCFeCancR
{
public:
    explicit TCFeCancR(TCFeCanc& canc);

    TLeitor Leitor;
    TCFeCanc& CFeCanc;

    bool LerXml();
};
