#pragma once
// "Impressão Etiqueta Padrão" (menu ImpressoEtiquetasFortes1; the product screens when the standard
// label is chosen): the five built-in roll layouts ("Tamanho/Tipo", "Colunas") previewed or printed,
// and "Zebra Serial", the EPL stream to the port chosen in "Porta Serial" ("Etiquetas Geradas!").
// The labels the product screens queued are moved into the list when the screen opens.
#include "backoffice/etiquetas/telas/FrmEtiquetasBase.h"

class QCheckBox;
class QComboBox;

class TfrmEtiquetasForts : public TfrmEtiquetasBase
{
    Q_OBJECT
public:
    explicit TfrmEtiquetasForts(TDados& dados, QWidget* parent = nullptr);

    // The pages of the list on the chosen layout (none for two columns of "25x40 Gondola").
    TRLDocumento Documento(const QString& validade = {}) const;
    void btnImprimirClick() override;
    // "Zebra Serial": false when the port failed (the message shown).
    bool btnZebraClick();

    QComboBox* cbTamanho = nullptr;
    QSpinBox* edtColunas = nullptr;
    QCheckBox* chkVisualizar = nullptr;
    QComboBox* cbPortaSerial = nullptr;
    QPushButton* btnZebra = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
};
