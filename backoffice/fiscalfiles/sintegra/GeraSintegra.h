#pragma once
// The record writers of the Sintegra file: plain functions without state, one per record type,
// each taking the values of one record and returning the finished line (126 characters, no
// line break). They never read the database: TGeracaoSintegra fills the structs.
//
// Field rules used below:
//   T   text left-aligned, blanks on the right, cut at the right end to the width
//   S   blanks and ( ) , - . / removed, then T
//   Z   "0" on the left up to the width
//   SZ  the characters of S removed, then Z
//   R6  the last six characters, then Z with width 6
//   D   a date "yyyymmdd"
//   V   an amount at two decimals (half away from zero) in hundredths, then Z
//   Q   a quantity at three decimals in thousandths, then Z
//
// A value that does not fit its field (an amount or a number with more digits than the width,
// a negative amount — the layout has no sign —, a missing date) raises ESintegra naming the
// record and the field: a line is never written longer or shorter than 126 characters.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QDate>
#include <QString>
#include <QStringList>

class ESintegra : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

namespace Sintegra
{
// Every record's width, without the line break.
inline constexpr int TamanhoRegistro = 126;
}

struct TRegistro10
{
    QString CNPJ, IE, RazaoSocial, UF, Municipio, Fax;
    QString CodConvenio, CodNatureza, CodFinalidade;
    QDate DataInicial, DataFinal;
};

struct TRegistro11
{
    QString Logradouro, Numero, Complemento, Bairro, CEP, Contato, Telefone;
};

struct TRegistro50
{
    QString CNPJ, IE;
    QDate Data;
    QString UF, Modelo, Serie, Numero, CFOP, Emitente;
    Currency ValorTotal, BaseICMS, ValorICMS, Isenta, Outras, Aliquota;
    QString Situacao;
};

struct TRegistro53
{
    QString CNPJ, IE;
    QDate Data;
    QString UF, Modelo, Serie, Numero, CFOP, Emitente;
    Currency BaseST, ICMSRetido, Despesas;
    QString Situacao, CodAntecipacao;
};

struct TRegistro54
{
    QString CNPJ, Modelo, Serie, Numero, CFOP, CST, CSOSN;
    QString Item; // as stored; must read as an integer
    QString CodProduto;
    Currency Quantidade, ValorProduto, Desconto, BaseICMS, BaseST, ValorIPI, Aliquota;
};

struct TRegistro61
{
    QString Modelo, Serie, Subserie;
    QDate Data;
    QString NumeroInicial, NumeroFinal;
    Currency ValorTotal, BaseICMS, ValorICMS, Isenta, Outras, Aliquota;
};

struct TRegistro61R
{
    QString MesAno; // "mmyyyy"
    QString CodProduto;
    Currency Quantidade, ValorBruto, BaseICMS, Aliquota;
};

struct TRegistro74
{
    qint64 CodProduto = 0;
    QString CodPosse, CNPJPossuidor, IEPossuidor, UFPossuidor;
    Currency Quantidade, Valor;
    QDate Data;
};

struct TRegistro75
{
    QString CodProduto, NCM, Descricao, Unidade;
    Currency AliqIPI, AliqICMS, Reducao, BaseST;
    QDate DataInicial, DataFinal;
};

// The record counts of the file, by type.
struct TRegistro90
{
    QString CNPJ, IE;
    qint64 Qtd50 = 0, Qtd53 = 0, Qtd54 = 0, Qtd61 = 0, Qtd61R = 0, Qtd74 = 0, Qtd75 = 0;
};

QString GeraRegistro10(const TRegistro10& r);
QString GeraRegistro11(const TRegistro11& r);
QString GeraRegistro50(const TRegistro50& r);
QString GeraRegistro53(const TRegistro53& r);
QString GeraRegistro54(const TRegistro54& r);
QString GeraRegistro61(const TRegistro61& r);
QString GeraRegistro61R(const TRegistro61R& r);
QString GeraRegistro74(const TRegistro74& r);
QString GeraRegistro75(const TRegistro75& r);
// The record 90 lines in file order: the counts line and the total line when any document
// record is counted, else the total line alone.
QStringList GeraRegistro90(const TRegistro90& r);

// The value written in record 74 for a product with `saldo` units in stock whose registered
// cost price is `custoUnitario`: the unit cost, not multiplied by the quantity, as the files
// written so far carry it. The one place to change should the item's total value be asked.
Currency ValorRegistro74(const Currency& custoUnitario, const Currency& saldo);
