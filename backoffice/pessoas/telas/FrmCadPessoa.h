#pragma once
// "Cadastro de Pessoas": the registration form of a person over TCadastroPessoa. Opened modally by
// the person list (F2 new, F3 change) and, by its registered name "TfrmCadPessoa", by every screen
// that registers a new person (the NF-e and product forms, the checkout, the delivery and purchase
// screens) with the properties "produto" (ignored), "fornecedor" (a supplier) and "pessoa" (the
// person to change; none: a new one). When it closes after a save its property "codigo" holds the
// saved person's code.
//
// Keys: F5 saves, F6 the purchases report, Esc asks before leaving, F2 in the CPF/CNPJ field looks the
// CNPJ up, F2 in the postcode field the postcode; Enter moves to the next field.
#include "backoffice/comum/VinculoCampos.h"
#include "backoffice/pessoas/CadastroPessoa.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDados;
class TTeclasTela;

namespace pessoas {

class TfrmCadPessoa : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCadPessoa(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadPessoa() override;
    // Registers the form under "TfrmCadPessoa" (the programs' composition).
    static void Registrar();

    TCadastroPessoa& Cadastro() { return *m_cad; }
    // Opens the form's row: person `codigo` to change, or a new one (0).
    void Abrir(int codigo, bool fornecedor = false);

    // Handlers
    void cxGravarClick();
    void cxbtncomprasClick();
    void btnSairClick();
    void btnCepClick();
    void btnCnpjClick();
    void btnLimparImagemClick();
    void AjustaMascaraDocumento();
    void AjustaCamposTipo();
    void CorrigeIE();
    void btnContatoIncluirClick();
    void btnContatoExcluirClick();
    void btnTamanhoIncluirClick();
    void btnTamanhoExcluirClick();
    void CarregarFoto(const QString& arquivo);

    QTabWidget* pcPrincipal = nullptr;
    QComboBox* cbTIPO = nullptr;
    QLineEdit* edtCNPJ = nullptr;
    QLineEdit* edtIE = nullptr;
    QLineEdit* edtRAZAO = nullptr;
    QLineEdit* edtFANTASIA = nullptr;
    QLineEdit* edtENDERECO = nullptr;
    QLineEdit* edtNUMERO = nullptr;
    QLineEdit* edtCOMPLEMENTO = nullptr;
    QLineEdit* edtBAIRRO = nullptr;
    QComboBox* cbCidade = nullptr;
    QLineEdit* edtUF = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* edtEMAIL1 = nullptr;
    QComboBox* cbISENTO = nullptr;
    QComboBox* cbREGIME = nullptr;
    QComboBox* cbTabelaPreco = nullptr;
    QLineEdit* edtLIMITE = nullptr;
    QLineEdit* edtSALARIO = nullptr;
    QLineEdit* edtCOMISSAO = nullptr;
    QLineEdit* edtDT_NASC = nullptr;
    QLineEdit* edtDT_ADMISSAO = nullptr;
    QLineEdit* edtDT_DEMISSAO = nullptr;
    QLabel* lblDataNasc = nullptr;
    QCheckBox* chkFUN = nullptr;
    QCheckBox* chkPARC = nullptr;
    QLineEdit* edtPAI = nullptr;
    QLineEdit* edtMAE = nullptr;
    QLabel* imgFoto = nullptr;
    QTableWidget* grdContatos = nullptr;
    QLineEdit* edtContatoTitulo = nullptr;
    QPlainTextEdit* mmoContatoMotivo = nullptr;
    QLineEdit* edtContatoRetorno = nullptr;
    QTableWidget* grdTamanhos = nullptr;
    QComboBox* cbTamanho = nullptr;
    QComboBox* cbCor = nullptr;
    QComboBox* cbModelo = nullptr;
    QLineEdit* edtTamanhoObs = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* cxbtncompras = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void mostrar();
    void escrever();
    void listas();
    void contatos();
    void tamanhos();
    void foto();
    bool camposNaLinha();

    TDados& FDados;
    std::unique_ptr<TCadastroPessoa> m_cad;
    std::unique_ptr<TVinculoCampos> m_vinculo;
    TTeclasTela* m_teclas = nullptr;
    bool m_aberto = false;
    bool m_saindo = false;
};

} // namespace pessoas
