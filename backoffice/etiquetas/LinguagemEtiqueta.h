#pragma once
// The label printers' languages as the label screens use them: the Zebra stream of "Impressão
// Etiqueta Padrão" (EPL, two labels side by side a row) and the printing of a stored layout
// (ETIQUETAS with its elements ETIQUETA_CAMPOS) in one to three columns through the label-printer
// driver TFiscETQ, which writes EPL2, ZPL II, PPLA and PPLB. Every text is escaped as its language
// requires and loses its control characters; the bytes go through the receipt printer's port layer
// (a device, "TCP:host[:port]", a file; Windows names are refused naming the nearest device).
#include "backoffice/produtos/SatelitesProduto.h"
#include "common/base/Currency.h"
#include "devices/etiqueta/FiscETQ.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <vector>

// A stored layout as printing reads it.
struct TLayoutImpressao
{
    int codigo = 0;
    QString descricao;
    int largura = 0; // mm: the step from one column of labels to the next
    int colunas = 1;
    int barraAltura = 0, barraLargura = 0, barraFina = 0;
    QString porta;
    QString modelo;
};

// One element of a layout.
struct TCampoImpressao
{
    QString descricao; // "CÓDIGO DE BARRA": a barcode; anything else a text
    QString campo;     // the print-list column printed
    int coluna = 0, linha = 0, fontes = 0, caracteres = 0;
    bool EhBarra() const;
};

class TLinguagemEtiqueta
{
public:
    // The driver's language of a stored model name: "etqPpla", "etqPplb", "etqEpl2", and "etqZPLII"
    // or "etqZPLI" (both ZPL II); etqNenhum for anything else.
    static TEtqModelo Modelo(const QString& nome);

    // The EPL stream of the layout screen's "Zebra Serial": per printed row "N", "160,8", "R0,0", the
    // seven lines of the left label, the seven of the right one (when a row is left) and "P1"; every
    // line ended by CR LF. Nothing for an empty list.
    static QByteArray StreamZebra(const QList<TEtiqueta>& linhas, const QString& fantasia);

    // Sends bytes to a port: opened (replacing a file's content), written, closed; an empty stream
    // only opens and closes it. Raises EFiscException naming the port (a Windows name with the
    // nearest device).
    static void Enviar(const QString& porta, const QByteArray& bytes, int timeOutMs = 3000);

    // A value of the print list as an element prints it: money as "R$ 1.234,50", the rest as text.
    static QString TextoDoValor(const QVariant& valor);
    // The columns of the print list that elements may name (`CAMPO`).
    static const QStringList& CamposDaLista();

    // Prints `linhas` (values by print-list column) with the layout: the driver set up once (203 dpi,
    // the layout's language and port, memory cleared, temperature 15, the printer's speed, no
    // backfeed) and activated, then per `colunas` consecutive rows one label with their elements side
    // by side (column k moved by (k - 1) x largura) and the print command with the copies of its
    // first row's `QTD`. The port stays open for the run and is closed by a guard whatever happens.
    // An element whose field is none of the print list's prints nothing (logged). Answers the number
    // of print commands sent. Raises EFiscETQException ("Informe o numero de Colunas!" for a column
    // count outside 1 to 3; the driver's failures).
    static int ImprimirLayout(TFiscETQ& etq, const TLayoutImpressao& layout, const std::vector<TCampoImpressao>& campos,
                              const QList<QVariantMap>& linhas);
};
