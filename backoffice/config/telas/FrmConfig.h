#pragma once
// "Configurações": the fiscal engines' and company-wide technical settings, page by page, bound
// to the company's settings row, its SPED profile and the CONFIG row (TConfiguracoesFiscais),
// with the scale-label page; F2 and F10 save, Esc asks before leaving without saving.
#include "backoffice/comum/VinculoCampos.h"
#include "backoffice/config/Configuracoes.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TPaginaEtiquetas;

// The 13 digits of a scale label, the value's cells in green.
class TPreviaEtiqueta : public QWidget
{
    Q_OBJECT
public:
    explicit TPreviaEtiqueta(QWidget* parent = nullptr);
    void Definir(int posicao, int tamanho);
    // The fill colour of cell i (1 to 13) for a layout.
    static QColor CorDaCelula(int i, int posicao, int tamanho);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_posicao = 8, m_tamanho = 5;
};

class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(TDados& dados, QWidget* parent = nullptr);
    ~TfrmConfig() override;

    void cxGravarClick();
    void cxSairClick();
    void cxButton1Click(); // "Valid. Certificado"
    void cxButton2Click(); // "Status Serviço "
    void btnTestarEmailClick();
    void Button3Click(); // "Testar Conexao"
    void btnTestarEtiquetaClick();
    void lblAvancadoClick();
    void AtualizarDicaEmail();
    config::TSegurancaEmail Seguranca() const;
    config::TConfiguracoesFiscais& Configuracoes() { return FConfig; }
    TVinculoCampos& Vinculo() { return *FVinculo; }
    // Adjusts the engine of the certificate and status buttons (tests point it elsewhere).
    config::TConfiguracoesFiscais::TPreparo PrepararMotor;

    QTabWidget* pcConfig = nullptr;
    QWidget* tsCertificado = nullptr;
    QLineEdit* edtIdToken = nullptr;
    QLineEdit* edtToken = nullptr;
    QLineEdit* edtEmailHost = nullptr;
    QLineEdit* edtEmailPorta = nullptr;
    QLineEdit* edtEmailUser = nullptr;
    QLineEdit* edtEmailSenha = nullptr;
    QCheckBox* chkMostrar = nullptr;
    QComboBox* cbSegurancaEmail = nullptr;
    QLabel* lblDicaEmail = nullptr;
    QComboBox* cbRegime = nullptr;
    QComboBox* cbCodigoReceita = nullptr;
    QComboBox* cbCfeVersao = nullptr;
    QLineEdit* edtServidorApp = nullptr;
    QLineEdit* edtUsuarioApp = nullptr;
    QLineEdit* edtSenhaApp = nullptr;
    QLineEdit* edtDatabaseApp = nullptr;
    QLineEdit* edtAtualizacao = nullptr;
    QRadioButton* rbPreco = nullptr;
    QRadioButton* rbPeso = nullptr;
    QLineEdit* edtBalPosicao = nullptr;
    QLineEdit* edtBalTamanho = nullptr;
    QPushButton* lblAvancado = nullptr;
    QWidget* pnlAvancado = nullptr;
    TPreviaEtiqueta* pbPreviaEtiqueta = nullptr;
    TPaginaEtiquetas* tsEtiquetas = nullptr;
    QGroupBox* pnlStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* cxSair = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QPushButton* btnTestarEmail = nullptr;
    QPushButton* btnTestarConexao = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    QLineEdit* Pasta(QWidget* pagina, class QFormLayout* form, const QString& caption, const QString& coluna);
    void CarregarTudo();
    void AtualizarPrevia();

    TDados& FDados;
    config::TConfiguracoesFiscais FConfig;
    std::unique_ptr<TVinculoCampos> FVinculo;
    std::unique_ptr<TVinculoCampos> FVinculoSped;
    bool FSaindo = false;
};
