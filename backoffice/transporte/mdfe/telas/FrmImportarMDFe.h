#pragma once
// "MDFe - Importar" (TfrmImportarMDFe), modal, over transporte::TImportacaoMDFe: "Tipo" (CTE or
// NFE), "Ler XML", the company and "Número" of a document of this system or the "Caminho" of an
// XML file with its "..." button; "F2 Importar" imports and closes whatever the outcome, Esc
// closes.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TTeclasTela;

namespace transporte {

class TEdicaoMDFe;

class TfrmImportarMDFe : public QDialog
{
    Q_OBJECT
public:
    TfrmImportarMDFe(TEdicaoMDFe& edicao, QWidget* parent = nullptr);

    void btnImportarClick();
    void btnArquivoClick();
    // "Ler XML" or the type changed: the path or the company and number.
    void alternar();
    bool Importou() const { return m_importou; }

    QComboBox* cbTipo = nullptr;
    QCheckBox* chkLerXml = nullptr;
    QLabel* lblEmpresa = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QLabel* lblNumero = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtCaminho = nullptr;
    QPushButton* btnArquivo = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    TEdicaoMDFe& m_edicao;
    TTeclasTela* m_teclas = nullptr;
    bool m_importou = false;
};

} // namespace transporte
