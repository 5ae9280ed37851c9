#pragma once
// "Enviar Email": the one e-mail window of the back office over TEnvioEmail. A caller fills its
// public fields (vNumero, vNome, vTipo, vTituloAnexo, eNotaFiscal, eCTe, AnexaArquivo), the boxes
// edtEmail, EdtAssunto, edtMensagem and the list LstAnexo, loads the document into FiscNFe1() and
// shows it modally. Opened by name from the registry, the same values come as properties ("vNumero",
// "vNome", "vTipo", "vTituloAnexo", "eNotaFiscal", "eCTe", "AnexaArquivo", "xml" (the document),
// "para", "assunto", "mensagem", "anexos"; with "eCTe" the xml is the CT-e's); the menu's "Enviar Sped" opens it for files.
// "F5| Enviar" checks and sends (one e-mail per flag), the caption follows the phases of each send,
// refusals and errors are shown captioned "Envio de e-mail"; "Esc | Fechar" closes.
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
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
    bool eCTe = false;
    bool AnexaArquivo = false;
    TFiscNFeServicos& FiscNFe1();
    TEnvioEmail& Envio() { return *FEnvio; }

    QLineEdit* edtEmail = nullptr;
    QLineEdit* EdtAssunto = nullptr;
    QPlainTextEdit* edtMensagem = nullptr;
    QListWidget* LstAnexo = nullptr;
    QLabel* lblAnexos = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnAdicionarAnexo = nullptr;
    QPushButton* btnExcluirAnexo = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnSair = nullptr;

    void FormShow();
    // "F5| Enviar": true when the message went (the window then closes).
    bool btnEnviarClick();
    void btnAdicionarAnexoClick();
    void btnExcluirAnexoClick();
    // The captions the last send showed, in order (what the progress reported).
    const QStringList& Fases() const { return m_fases; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void aplicarPropriedades();
    void progresso(int fase, const QString& texto);

    TDados& FDados;
    std::unique_ptr<TEnvioEmail> FEnvio;
    QStringList m_fases;
    bool m_propriedadesLidas = false;
};
