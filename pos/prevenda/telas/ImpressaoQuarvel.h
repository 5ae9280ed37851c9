#pragma once
// Printing of a pre-sale order ("Impressão Pré Venda"), also the chooser of the print type.
// The layouts are built in from the order's data (company, order with customer and seller,
// items): type 0 with no printer named goes to this computer's receipt printer as tag text;
// everything else is drawn with QPainter on the named (or default) printer, 72 mm roll paper
// for the receipt and any other type, A4 for type 1.
#include "pos/prevenda/PreVenda.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;
class QPrinter;
class QPushButton;
class TDados;

// One line of the built-in layouts.
struct TLinhaImpressaoQuarvel
{
    QString texto; // data text, unescaped
    bool negrito = false;
    bool centro = false;
    bool sombreada = false; // alternate item lines
    bool regua = false;     // a rule across the line (texto ignored)
};

// The lines of an order at `colunas` characters a line.
std::vector<TLinhaImpressaoQuarvel> LinhasPreVenda(const TImpressaoPreVenda& d, const QVariantMap& empresa,
                                                   int colunas);
// The same lines in the receipt printer's tag language, every data text escaped.
QString TextoCupomPreVenda(const TImpressaoPreVenda& d, const QVariantMap& empresa, int colunas);
// Draws the lines on a printer page by page (monospaced); type 1 is A4, anything else 72 mm.
void DesenharPreVenda(QPrinter& impressora, const TImpressaoPreVenda& d, const QVariantMap& empresa, int tipo);

class TfrmImpressaoQuarvel : public QDialog
{
    Q_OBJECT
public:
    TfrmImpressaoQuarvel(TDados& dados, int codigo, QWidget* parent = nullptr);

    int iCodQuarvel = 0;

    // Prints order iCodQuarvel with print type T under the program's settings (ConfigQuarvel()).
    // Never raises: a failure shows "Falha na impressão:\r\n" + the error.
    void Imprimir(int T);
    // The chooser, modal.
    int Executar();

    // The chooser, the preview windows (QPrintPreviewDialog or the receipt's text) and the
    // printer just before it is used (with the printer named in the settings; empty: the
    // default one) go through ServicoJanelas.

    QPushButton* btnA4 = nullptr;
    QPushButton* btnTermica = nullptr;
    QPushButton* btnSair = nullptr;

private:
    void ImprimirOuFalhar(int T);
    TDados& FDados;
};
