#pragma once
// The receipt list of a period ("RelListaNFCe"): what the F7 report and the accountant's list PDF
// show, its page layout on the band-report layer, and the same content as a spreadsheet file.
//
// Layout (A4 portrait): the company header on every page (name, CNPJ and IE, address, phone and
// e-mail) with the title, the period and "Página n de m"; then four parts in the flow of the page:
// the totals by status and day, the receipts one by one, the totals by CST/CSOSN of the items'
// products, and the grand total of the receipts. A receipt's value is the sum of its items' TOTAL
// (the receipt record already puts OUTROS into each item's TOTAL).
//
// Spreadsheet: UTF-8 with a byte-order mark, ";" between fields, "," as the decimal separator, a
// field with ";", a quote or a line break quoted; the same four parts, each under its title line.
#include "common/base/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

class TRLDocumento;

// The report's company header (the active company's EMPRESA row).
struct TEmpresaRelNFCe
{
    QString Fantasia, Razao, Cnpj, Ie, Endereco, Numero, Complemento, Bairro, Cidade, Uf, Cep, Fone, Email;
};

// Totals by status and day (QryRelatorioR).
struct TResumoRelNFCe
{
    QString Situacao, VirtualSituacao;
    QDate DataEmissao;
    Currency Total;
};

// One receipt (qryRelatorioD).
struct TDetalheRelNFCe
{
    int Numero = 0;
    QDate DataEmissao;
    QString Chave, Protocolo, Situacao, VirtualSituacao;
    Currency Total;
};

// Totals by tax situation of the products (qryTributacao).
struct TTributacaoRelNFCe
{
    QString Cst, Csosn;
    Currency Total;
};

struct TDadosRelListaNFCe
{
    TEmpresaRelNFCe Empresa;
    QDate Inicio, Fim;
    QString Subtitulo; // what the list covers ("Transmitidos", "Transmitidos, inutilizados e cancelados")
    QVector<TResumoRelNFCe> Resumo;
    QVector<TDetalheRelNFCe> Detalhe;
    QVector<TTributacaoRelNFCe> Tributacao;

    Currency TotalGeral() const;
};

namespace uRelListaNFCe {

// The report's status text of a letter (T "TRANSMITIDO", ..., O "OFF LINE"; R and others empty).
QString TextoSituacao(const QString& letra);
// The pages of the report.
TRLDocumento Preparar(const TDadosRelListaNFCe& d);
// Writes the report as PDF into `arquivo` (created or replaced); raises ERLRelatorio when it
// cannot be written.
void GravarPDF(const TDadosRelListaNFCe& d, const QString& arquivo);
// The spreadsheet's bytes, and the file written (raises ENFCeGestao when it cannot be).
QByteArray Csv(const TDadosRelListaNFCe& d);
void GravarCsv(const TDadosRelListaNFCe& d, const QString& arquivo);
// "1.234,56".
QString Moeda(Currency v);

} // namespace uRelListaNFCe
