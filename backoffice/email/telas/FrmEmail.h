#pragma once
// "Enviar Email": the e-mail window of fiscal documents over TEnvioEmail. The caller fills its
// public fields (vNumero, vNome, vTipo, vTituloAnexo, eNotaFiscal, AnexaArquivo), the controls
// edtEmail, EdtAssunto, edtMensagem and LstAnexo, loads the document into FiscNFe1() and shows it
// modally; the menu's "Enviar Sped" opens it empty. "Enviar" checks and sends; refusals and errors
// are shown captioned "Envio de e-mail".
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDados;
class TEnvioEmail;
class TFiscNFeServicos;

class TFrmEmail : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmEmail(TDados& dados, QWidget* parent = nullptr);
    ~TFrmEmail() override;
    // Registers the window under "TFrmEmail".
    static void Registrar();

    // The caller's fields (handed to TEnvioEmail when sending).
    int vNumero = 0;
    QString vNome;
    QString vTipo;
    QString vTituloAnexo;
    bool eNotaFiscal = false;
    bool AnexaArquivo = false;
    TFiscNFeServicos& FiscNFe1();
    TEnvioEmail& Envio() { return *FEnvio; }

    QLineEdit* edtEmail = nullptr;
    QLineEdit* EdtAssunto = nullptr;
    QPlainTextEdit* edtMensagem = nullptr;
    QListWidget* LstAnexo = nullptr;
    QLabel* lblAnexos = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnSair = nullptr;

    void FormShow();
    // "Enviar": true when the message went (the window then closes).
    bool btnEnviarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TEnvioEmail> FEnvio;
};
