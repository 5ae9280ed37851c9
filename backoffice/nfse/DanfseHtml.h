#pragma once
// The DANFSE drawn by the back office itself, from a stored note in the flat-tag answer some
// municipal providers give ("<tomador>", "<numero_nfse>", one "<lista>" per service): the
// self-contained HTML page (A4 and its 80 mm variant, the QR of the verification link as SVG,
// the national key as a Code 128-C SVG) and the 80 mm receipt in the receipt-printer tag language.
// Every value taken from the answer or the database is escaped for where it goes (HTML text and
// attributes on the page, PosTags::EscaparTexto on the receipt).
#include "common/base/Currency.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The NFSE_MASTER row as the list reads it (with the customer's name and phones).
struct TLinhaNFSe
{
    int codigo = 0;
    int fkOs = 0;
    int numeroRps = 0;
    QString serieRps;
    QString numeroNfse;
    QDateTime dataEmissao;
    QString codServico;
    Currency valorServicos;
    Currency valorIss;
    QString situacao;
    QString motivo;
    QString link;
    QString codigoVerificacao;
    QString chaveNacional;
    QString xml;
    QString cliente;
    QString celular;
    QString fone;
};

// The issuing company's columns the DANFSE shows (RAZAO, FANTASIA, CNPJ, IM, IE, ENDERECO,
// NUMERO, COMPLEMENTO, BAIRRO, CEP, CIDADE, UF, FONE), trimmed.
using TEmpresaDanfse = QMap<QString, QString>;

class TDanfseHtml
{
public:
    // --- reading the flat-tag answer ---------------------------------------------------------
    // The trimmed text between the first "<nome>" and the first "</nome>" after it (XML entities
    // decoded); empty when either is missing.
    static QString Tag(const QString& xml, const QString& nome);
    // The answer has the flat tags this page reads.
    static bool TemTagsPlanas(const QString& xml);
    // The service blocks, "<lista>" to "</lista>", in order.
    static QStringList Servicos(const QString& xml);
    // "1.234,56" (dots as thousands, comma as decimals) read exactly; 0 when unreadable.
    static Currency Valor(const QString& texto);

    // --- formatting ----------------------------------------------------------------------------
    // CNPJ (14), CPF (11) or CEP (8) digits formatted; any other length as given.
    static QString FormatarDocumento(const QString& digitos);
    static QString FormatarCep(const QString& digitos);
    static QString FormatarFone(const QString& digitos);
    // The state's full name of an abbreviation (case ignored); any other text as given.
    static QString NomeEstado(const QString& uf);
    static QString SituacaoTributaria(const QString& codigo);
    // "1.234,56"
    static QString Dinheiro(Currency v);

    // --- drawings -------------------------------------------------------------------------------
    // The QR code of the text as an SVG `tamanho` square whose view box is the module grid with a
    // quiet zone of 2 modules; empty for an empty text.
    static QString QrSvg(const QString& texto, int tamanho);
    // The Code 128 subset C symbol values of an even run of digits (start 105, pairs, check, stop
    // 106); empty for an empty, odd or non-digit text.
    static QVector<int> SimbolosCode128C(const QString& digitos);
    // Its SVG, 560 by 38, 10 blank modules each side; empty when there are no symbols.
    static QString Code128Svg(const QString& digitos);

    // --- the documents --------------------------------------------------------------------------
    // The page of a note in "2" or "3" (the caller checks).
    static QString Pagina(const TLinhaNFSe& linha, const TEmpresaDanfse& empresa);
    // The receipt's lines in the tag language.
    static QStringList Recibo(const TLinhaNFSe& linha, const TEmpresaDanfse& empresa);
    // The page's file: `pasta` + "/DANFSE_" + number + "_" + yyyymmdd_hhnnss + ".html" (the
    // number's characters other than letters, digits, "-" and "_" left out).
    static QString NomeArquivo(const QString& pasta, const QString& numero, const QDateTime& quando);
};
