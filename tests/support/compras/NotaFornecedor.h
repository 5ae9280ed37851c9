#pragma once
// Supplier NF-e documents for the import tests, built through the document model and written by
// the NF-e writer (NotaFornecedor.cpp, apart from the purchase record whose class name the model shares): a supplier (issuer) selling to the shop of the purchase tests (recipient), with
// the items, totals, duplicates and authorisation protocol each test asks for.
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QDate>

#include <QFile>
#include <QString>
#include <QVector>

namespace notafornecedor {

inline const QString kCnpjLoja = QStringLiteral("11222333000181");
inline const QString kCnpjFornecedor = QStringLiteral("12345678000195");

inline Currency C(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

struct Item
{
    QString cProd = QStringLiteral("A1");
    QString cEAN = QStringLiteral("SEM GTIN");
    QString xProd = QStringLiteral("ARROZ TIPO 1 5KG");
    QString NCM = QStringLiteral("10063021");
    QString CFOP = QStringLiteral("5102");
    QString uCom = QStringLiteral("UN");
    QString uTrib; // uCom when empty
    Currency qCom = Currency::fromInt(1);
    Currency qTrib;  // qCom when zero
    double vUnCom = 10;
    Currency vProd;  // qCom x vUnCom when zero
    Currency vFrete, vSeg, vDesc, vOutro;
    TCSTIcms cst = TCSTIcms::cst00;
    TCSOSNIcms csosn = TCSOSNIcms::csosnVazio;
    Currency vBC, pICMS, vICMS, vBCST, pICMSST, vICMSST, pST, vBCSTRet, vICMSSTRet, vICMSSubstituto;
    Currency vIPI, vBCIPI, pIPI;
};

struct Duplicata
{
    QString nDup;
    QDate dVenc;
    Currency vDup;
};

struct Nota
{
    QString cnpjEmitente = kCnpjFornecedor;
    QString nomeEmitente = QStringLiteral("DISTRIBUIDORA EXEMPLO LTDA");
    QString ufEmitente = QStringLiteral("SP");
    int cepEmitente = 1310100;
    TpcnCRT crt = TpcnCRT::crtRegimeNormal;
    QString cnpjDestinatario = kCnpjLoja;
    int numero = 123;
    int serie = 1;
    QVector<Item> itens;
    Currency vFrete, vSeg, vOutro, vDesc; // note totals; the items' sums when zero
    QVector<Duplicata> duplicatas;
    bool protocolo = true;
};

// The note's XML text (nfeProc with its protocol unless `protocolo` is false).
QString Xml(const Nota& n);

inline QString Gravar(const QString& caminho, const QString& texto)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
    return caminho;
}

} // namespace notafornecedor
