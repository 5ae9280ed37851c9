#pragma once
// "Histórico de Movimentação": the stock card of one product over TFichaEstoque, opened by the
// product list's "Histórico" cell. Seven tabs of movements with their totals ("Totais Gerais"),
// "Visualizar DANFE" of the purchase under the cursor, "Imprimir" (the card as an HTML page in the
// system's viewer), F5 reloads, Esc closes.
#include "backoffice/estoque/FichaEstoque.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TFrmCardex : public QDialog
{
    Q_OBJECT
public:
    TFrmCardex(TDados& dados, int produto, QWidget* parent = nullptr);

    int iCodProd = 0;
    TFichaEstoque& Ficha() { return m_ficha; }
    // Opens the seven lists of the product and shows them with their totals.
    void AbrirQuerys(int produto);
    void GerarRelatorioHTML();
    void btnDanfeClick();

    // Prints the DANFE of a stored XML; by default through the program's NF-e module (status "2",
    // kind "NFe", taxes 0).
    std::function<void(const QString& xml)> ImprimirDanfe;

    QLabel* LBLNomeProd = nullptr;
    QTabWidget* pgAbas = nullptr;
    std::array<QTableWidget*, kAbasFicha> grades{};
    QLabel* lblTotalCompras = nullptr;
    QLabel* lblTotalVendas = nullptr;
    QLabel* lblTotalNFe = nullptr;
    QLabel* lblTotalNFCe = nullptr;
    QLabel* lblTotalGeralVendas = nullptr;
    QLabel* lblPerdas = nullptr;
    QPushButton* btnDanfe = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostrar();
    TDados& FDados;
    TFichaEstoque m_ficha;
};
