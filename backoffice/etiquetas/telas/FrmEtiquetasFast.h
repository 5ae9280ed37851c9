#pragma once
// "Impressão Etiquetas PDF" (menu MnEtiquetaFast; the product screens when the standard label is
// declined): labels on one of the fifteen page layouts, printed without a dialog on the printer
// chosen, previewed ("Visualizar Impressão"), or saved as PDF of the layout's paper. The labels the
// product screens queued are taken into the list when the screen opens. Its choices are kept in
// "Position.ini".
#include "backoffice/etiquetas/telas/FrmEtiquetasBase.h"

class QCheckBox;
class QComboBox;

class TfrmEtiquetasFast : public TfrmEtiquetasBase
{
    Q_OBJECT
public:
    explicit TfrmEtiquetasFast(TDados& dados, QWidget* parent = nullptr);

    // The pages of the list on the chosen layout (the preview variant when `previa`).
    TRLDocumento Documento(bool previa) const;
    void btnImprimirClick() override;
    // "Salvar PDF": the pages into the file chosen; false when nothing was written.
    bool btnPdfClick();
    QString ArquivoPosicao() const { return m_arquivoPosicao; }
    void DefinirArquivoPosicao(const QString& arquivo) { m_arquivoPosicao = arquivo; }

    QComboBox* cbModeloEtq = nullptr;
    QComboBox* cbImpressoras = nullptr;
    QCheckBox* chkVisualizar = nullptr;
    QPushButton* btnPdf = nullptr;

protected:
    QString Colecao() override;
    void AntesDeSair() override;
    void showEvent(QShowEvent* e) override;

private:
    QString m_arquivoPosicao;
    bool m_mostrado = false;
};
