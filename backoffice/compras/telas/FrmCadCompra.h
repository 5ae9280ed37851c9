#pragma once
// "Lançamento de Compras": the header, parameters, totals and lines of one purchase over
// TModeloLinhasCompra, the margin tool, and "F3 · Finalizar" through the record rules (with the
// instalment screen). The list opens it to type a new purchase, alter one or view one; what may be
// typed comes from the model (an imported purchase only takes the lines' sale price).
#include "backoffice/compras/LinhasCompra.h"
#include "backoffice/compras/telas/FrmCompra.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDados;

class TfrmCadCompra : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCadCompra(TDados& dados, QWidget* parent = nullptr);
    // The purchase shown (0: a new manual one) and how.
    void Abrir(int compra, TModoEditorCompra modo);
    // Installs this editor as the list's.
    static void Instalar();

    TModeloLinhasCompra& Modelo() { return m_modelo; }
    // Who answers the instalments at the finalisation (none: the instalment screen).
    IParcelamentoCompra* Parcelamento = nullptr;

    // --- Handlers -------------------------------------------------------------------------------
    void cxFinalizarClick();
    void cxProdutosClick();
    void cxPessoasClick();
    void cxSairClick();
    void btnAplicarMargemClick();
    void edtMargemLucroChange();
    void DBGridEh1DblClick();
    void DBEdit20Exit(); // freight, insurance, other costs, discount
    void CabecalhoExit();
    void ExcluirItem(); // CTRL + DELETE
    void dsCompraDataChange();
    void dsItensDataChange();

    // --- Components -----------------------------------------------------------------------------
    QFrame* Panel2 = nullptr; // header
    QFrame* Panel3 = nullptr; // parameters and totals
    QLineEdit* edtId = nullptr;
    QLineEdit* edtChave = nullptr;
    QComboBox* cbEmpresa = nullptr; // the supplier drop-down
    QLineEdit* edtNota = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLineEdit* edtSerie = nullptr;
    QLineEdit* edtDtEmissao = nullptr;
    QLineEdit* edtDtEntrada = nullptr;
    QLabel* lblEmpresa = nullptr;
    QLabel* lblSituacao = nullptr;
    QLabel* lblTotalCompra = nullptr;
    QCheckBox* chkAjustaPV = nullptr;
    QCheckBox* chkGeraES = nullptr;
    QCheckBox* chkGeraCP = nullptr;
    QVector<QLineEdit*> edtTotais; // the sixteen totals, in the order of TotaisCampos()
    QTableWidget* DBGridEh1 = nullptr;
    QLineEdit* edtMargemLucro = nullptr;
    QPushButton* btnAplicarMargem = nullptr;
    QLabel* lblValorCompra = nullptr;
    QLabel* lblValorMargem = nullptr;
    QLabel* lblValorVenda = nullptr;
    QRadioButton* rbItemSelecionado = nullptr;
    QRadioButton* rbTodos = nullptr;
    QPushButton* cxFinalizar = nullptr;
    QPushButton* cxProdutos = nullptr;
    QPushButton* cxPessoas = nullptr;
    QPushButton* cxSair = nullptr;

    static QStringList TotaisCampos();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void montar();
    void AjustaColunasGrade();
    void PreencherGrade();
    void CelulaEditada(int linha, int coluna);
    // Runs a write; the record rules' refusal is shown and the screen reread.
    bool Gravar(const std::function<void()>& acao);

    TDados& FDados;
    TModeloLinhasCompra m_modelo;
    TModoEditorCompra m_modo = TModoEditorCompra::Nova;
    bool m_preenchendo = false;
    bool m_saindo = false;
};
