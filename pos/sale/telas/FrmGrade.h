#pragma once
// The variant picker of a product sold by size/colour: lists the product's variants with their
// stock and price; Enter or a double click picks the row, Esc closes without a choice. While the
// cursor moves, the caller is told the row's price (the sale screen shows it on the counter).
#include "common/base/Currency.h"
#include "pos/sale/ConsultasTarnelo.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QLabel;
class QTableWidget;
class TDados;

class TFrmGrade : public QDialog
{
    Q_OBJECT
public:
    using TLinha = TLinhaGrade;
    using TCursor = std::function<void(const TLinha& linha)>;

    TFrmGrade(TDados& dados, int produto, TCursor aoMoverCursor, QWidget* parent = nullptr);
    ~TFrmGrade() override;

    // Shows the picker modally (through ServicoJanelas) and answers the chosen variant's code
    // (0: closed without a choice).
    int Executar();

    // Picks row `linha` (Enter / double click) and closes.
    void Selecionar(int linha);

    QLabel* lblCabecalho = nullptr;
    QLabel* lblRodape = nullptr;
    QTableWidget* qryGrade = nullptr;
    int idGrade = 0;
    const QVector<TLinha>& Linhas() const { return FLinhas; }

    // Text of the stock column: "Esgotado" at 0 or less, else the whole quantity.
    static QString TextoEstoque(Currency qtd);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void cursorMudou();
    TDados& FDados;
    TCursor FCursor;
    QVector<TLinha> FLinhas;
};
