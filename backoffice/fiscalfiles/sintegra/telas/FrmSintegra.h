#pragma once
// "Sintegra (Sistema Integrado de Informações sobre Operações Interestaduais com Mercadorias e
// Serviços)", modal from the fiscal menu (MnSintegra) over TGeracaoSintegra: the file header
// (the company's CNPJ and IE, the fixed structure and nature, the purpose), the period, the
// inventory option with its date, the memo of the lines made and "F2 | Gerar"; the button is
// disabled while a run lasts.
#include "backoffice/fiscalfiles/sintegra/GeracaoSintegra.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDados;

class TfrmSintegra : public QDialog, public ISintegraTela
{
    Q_OBJECT
public:
    explicit TfrmSintegra(TDados& dados, QWidget* parent = nullptr);
    // "TfrmSintegra" in the screen registry.
    static void Registrar();

    TGeracaoSintegra& Geracao() { return m_geracao; }

    // Handlers
    void FormShow();
    void Button1Click();

    // ISintegraTela
    void IniciarGeracao() override;
    void AdicionarLinhas(const QStringList& linhas) override;
    void FinalizarGeracao() override;

    QGroupBox* GroupBox1 = nullptr; // " Cabeçalho do Arquivo "
    QLineEdit* Edit2 = nullptr;     // CNPJ
    QLineEdit* Edit3 = nullptr;     // IE
    QComboBox* ComboBox1 = nullptr; // Convênio
    QComboBox* ComboBox2 = nullptr; // Natureza das Operações Informadas
    QComboBox* ComboBox3 = nullptr; // Finalidade
    QLineEdit* MaskEdit1 = nullptr; // first day
    QLineEdit* MaskEdit2 = nullptr; // last day
    QCheckBox* CheckBox1 = nullptr; // "Gerar Inventário"
    QLineEdit* MaskEdit3 = nullptr; // inventory date
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr; // "F2 | Gerar"

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    TDados& m_dados;
    TGeracaoSintegra m_geracao;
};
