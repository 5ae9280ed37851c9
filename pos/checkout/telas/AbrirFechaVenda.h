#pragma once
// Opening the checkout for a saved sale, as the back office's sale form does on "F3 | Finalizar"
// (and the point of sale on F7): checks that the sale has items, resets the lines not paid
// electronically, shows the registered checkout window modally and reports whether the sale was
// finished. The caller has saved its sale row before.
#include <QString>

class QWidget;
class TDados;
class TFechaVendaTela;

enum class TOrigemFechaVenda { PontoDeVenda, Retaguarda };

struct TResultadoAberturaFechaVenda
{
    bool aberto = false;    // the window was shown
    bool finalizou = false; // vFinalizou of the window
    QString mensagem;       // why it did not open ("" when it did)
};

TResultadoAberturaFechaVenda AbrirFechaVenda(TDados& dados, int venda, TOrigemFechaVenda origem,
                                             QWidget* parent = nullptr);
