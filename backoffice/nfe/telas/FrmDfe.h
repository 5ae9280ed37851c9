#pragma once
// "Documentos Fiscais Emitidos": the read-only tab of the NFC-e and NF-e issued in a period, each
// with its total, and the sum of both (over TDocumentosEmitidos). Registered as "TFrmdfe", one per run.
#include "backoffice/nfe/DocumentosEmitidos.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TFrmdfe : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmdfe(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    void FormCreate();
    void FormShow();
    void btnFiltrarClick();
    void cxSairClick();

    QLineEdit* MaskInicio = nullptr;
    QLineEdit* MaskFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* gridNFCe = nullptr;
    QTableWidget* gridNFe = nullptr;
    QLabel* lblTotalNFCe = nullptr;
    QLabel* lblTotalNFe = nullptr;
    QLabel* lblTotalGeral = nullptr;
    QPushButton* cxSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDados& m_dados;
    TDocumentosEmitidos m_documentos;
    bool m_mostrado = false;
};
