#pragma once
// "Configurações da Cobrança": the company's CBR_CONFIG row over TConfigCobranca, an edit dialog
// of the boleto base family. Pages "Cobrança" (folders, layout, numbering, bank and beneficiary,
// instructions) and "Registro Online / PIX" (form of registration, environment, API version and
// credentials, PIX and default charges, print layout). F5 saves, F11 cancels.
#include "backoffice/finance/boleto/ConfigCobranca.h"
#include "backoffice/finance/boleto/base/telas/FrmDefault.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TDados;

class TfrmCBRconfig : public TfrmDefaultCadastro
{
    Q_OBJECT
public:
    explicit TfrmCBRconfig(TDados& dados, QWidget* parent = nullptr);
    // "TfrmCBRconfig" in the screen registry: opens only for a user with the right of
    // "MnBoletoConfig".
    static void Registrar();

    TConfigCobranca& Config() { return m_config; }

    // Handlers
    void cboTIPOCOBRANCAChange();
    void btnDirEnviaClick();
    void btnDirRecebeClick();
    void btnDirBackupClick();
    void btnArqCrtClick();
    void btnArqKeyClick();
    void btnArqPfxClick();
    void btnConfirmarClick() override;

    QWidget* tabCobranca = nullptr;
    QWidget* tabRegistro = nullptr;
    QComboBox* cboTIPOCOBRANCA = nullptr;
    QComboBox* cboCNAB = nullptr;
    QComboBox* cboID_CONTA_BANCO = nullptr;
    QComboBox* cboFORMA_REGISTRO = nullptr;
    QComboBox* cboWS_AMBIENTE = nullptr;
    QComboBox* cboPIX_TIPO_CHAVE = nullptr;
    QComboBox* cboLAYOUT_IMPRESSAO = nullptr;
    QCheckBox* chkPIX_INDICADOR = nullptr;
    QPlainTextEdit* memINSTRUCAO1 = nullptr;
    QLabel* lblDica = nullptr;
    // The text boxes by the column they edit.
    QLineEdit* Campo(const QString& coluna) const { return m_campos.value(coluna); }

protected:
    void CarregarCampos() override;

private:
    QLineEdit* campo(const char* coluna, QWidget* pai, int tamanho = 0);
    void escolherPasta(const char* coluna);
    void escolherArquivo(const char* coluna, const QString& titulo, const QString& filtro);
    void descarregar();

    TDados& m_dados;
    TConfigCobranca m_config;
    QHash<QString, QLineEdit*> m_campos;
    bool m_carregando = false;
};
