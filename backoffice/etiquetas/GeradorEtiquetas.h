#pragma once
// Product labels laid out on pages: the fifteen sheet and roll layouts of "Impressão Etiquetas
// PDF" and the five roll layouts of "Impressão Etiqueta Padrão", drawn as prepared pages of the
// report layer (texts, filled bars for the barcodes), so that one set of pages is previewed,
// printed on a chosen printer or written as PDF of the layout's paper size.
#include "backoffice/produtos/SatelitesProduto.h"
#include "common/base/Currency.h"
#include "fiscal/print/relatorio/RLDocumento.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class TDados;

// What the labels print of the shop: its trade name, the cash discount in percent
// (`DESC_AVISTA_ETIQUETAS`) and whether a collection text is asked for (`PEDIR_COLE_ETIQUETA`).
struct TLojaEtiqueta
{
    QString fantasia;
    Currency descontoVista;
    bool pedirColecao = false;

    static TLojaEtiqueta DaEmpresa(TDados& dados);
};

class TGeradorEtiquetas
{
public:
    // What a layout shows on each label.
    enum class Estilo { Completa, Compacta, Mini, Faixa, Gondola, Colecao };

    struct TModelo
    {
        QString nome;       // as the list shows it
        QSizeF pagina;      // the paper, mm (width x height)
        QSizeF etiqueta;    // one label, mm
        int colunas = 1;    // labels across
        int linhas = 1;     // labels down
        QSizeF margem;      // left and top margin, mm
        QSizeF espaco;      // horizontal and vertical gap between labels, mm
        Estilo estilo = Estilo::Completa;
    };

    // The fifteen page layouts in list order ("Etiqueta 21" ... "etiqueta 80").
    static const QList<TModelo>& Modelos();
    static QStringList NomesModelos();
    // The index of "etiqueta 60", the layout that asks for a collection text.
    static constexpr int kModeloColecao = 13;

    // The labels of `linhas` on the page layout `modelo` (0 to 14), one label a row, filling each
    // page left to right and top to bottom. The preview variant draws each label's outline as well.
    // An index out of range raises EFiscException.
    static TRLDocumento Gerar(int modelo, const QList<TEtiqueta>& linhas, const TLojaEtiqueta& loja,
                              bool previa = false);

    // The roll layouts of "Tamanho/Tipo": "25x45", "25x40", "25x45 Lote", "25x40 Gondola" and any
    // other text, with 1 or 2 labels across (`colunas`); `validade` is the batch validity of "25x45
    // Lote". Two columns with "25x40 Gondola" print nothing (no pages).
    static QStringList TamanhosPadrao();
    static TRLDocumento GerarPadrao(const QString& tamanho, int colunas, const QList<TEtiqueta>& linhas,
                                    const TLojaEtiqueta& loja, const QString& validade = {});

    // Money as the labels print it: "R$ 1.234,50".
    static QString Reais(Currency valor);
    // The instalment line of a row ("3x de R$ 3,30"); empty with one instalment.
    static QString Parcelas(const TEtiqueta& e);
    // The cash price line ("À vista R$ 9,41"); empty without a cash discount.
    static QString AVista(const TEtiqueta& e, const TLojaEtiqueta& loja);

    // Writes the pages as PDF (each page keeps its paper size); raises ERLRelatorio when the file
    // cannot be written.
    static void SalvarPdf(const TRLDocumento& doc, const QString& arquivo, const QString& titulo);
};
