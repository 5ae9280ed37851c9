#pragma once
// "Configurações de Balança" ("Atualizar Balanças"): the folder of the scale files, the model, the
// nutrition box, "Gerar Arquivo", "Gerar Padrao Toledo" and "Diagnóstico", over TCargaBalanca.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDados;

class TfrmBalanca : public QDialog
{
    Q_OBJECT
public:
    TfrmBalanca(TDados& dados, QWidget* parent = nullptr);

    static void Registrar();
    // The folder shown when the screen opens: [Balanca] Pasta of "Banco.ini" beside the program,
    // "c:\Toledo" when not set.
    static QString PastaPadrao(TDados& dados);

    void btnGerarArquivoClick();
    void btnGerarToledoClick();
    void btnDiagnosticoClick();

    QLineEdit* edtPasta = nullptr;
    QPushButton* btnPasta = nullptr;
    QComboBox* cbModelo = nullptr;
    QCheckBox* chkNutricional = nullptr;
    QPushButton* btnGerarArquivo = nullptr;
    QPushButton* btnGerarToledo = nullptr;
    QPushButton* btnDiagnostico = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pbProgresso = nullptr;

private:
    void gerar(bool componente);
    void habilitar(bool sim);
    TDados& FDados;
};
