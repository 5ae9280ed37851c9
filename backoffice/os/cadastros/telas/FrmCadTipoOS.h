#pragma once
// "Tipos de OS": the service-order types on the left, the current type's panel beside them, its
// custom fields, statuses, transitions and checklists in tabs below, and the company's default
// type. F2 new type, F4 saves whatever is being edited, F5 reads again, Esc closes (asking about
// pending edits). Without the edit right nothing can be typed and the save keys do nothing.
#include "backoffice/os/cadastros/CadastroTipoOS.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TDados;
class TGradeLinhasOS;

namespace oscadastros {
// TfrmCadTipoOS, TfrmRecorrenciaOS and TfrmRelOS in the screen registry.
void RegistrarTelas();
} // namespace oscadastros

class TfrmCadTipoOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCadTipoOS(TDados& dados, QWidget* parent = nullptr);

    void FormShow();
    void btnNovoTipoClick();
    void btnGravarClick();
    void btnAtualizarClick();
    void btnExcluirTipoClick();
    void btnPadraoClick();
    void btnSairClick();

    // Saves the type panel when it holds edits (true when nothing was pending or it was saved).
    bool SalvarTipo();
    // Whether the panel or any of the lists holds an edit.
    bool EmEdicao() const;
    int TipoAtual() const { return m_tipoAtual; }
    bool PodeEditar() const { return m_podeEditar; }

    QTableWidget* gridTipos = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QButtonGroup* rgNatureza = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QCheckBox* chkEstoque = nullptr;
    QCheckBox* chkNFe = nullptr;
    QCheckBox* chkNFSe = nullptr;
    QLineEdit* edtRotuloProblema = nullptr;
    QLineEdit* edtRotuloLaudo = nullptr;
    QLineEdit* edtRotuloObjeto = nullptr;
    QCheckBox* chkOrcamento = nullptr;
    QSpinBox* edtValidadeOrc = nullptr;
    QComboBox* edtCindOp = nullptr;
    QLabel* lblPadrao = nullptr;
    QPushButton* btnPadrao = nullptr;
    QTabWidget* pgcTipo = nullptr;
    TGradeLinhasOS* gridCampos = nullptr;
    TGradeLinhasOS* gridStatus = nullptr;
    TGradeLinhasOS* gridTrans = nullptr;
    TGradeLinhasOS* gridChkTpl = nullptr;
    TGradeLinhasOS* gridChkItem = nullptr;
    QPushButton* btnNovoTipo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnExcluirTipo = nullptr;
    QPushButton* btnSair = nullptr;
    // One "Novo" and one "Excluir" per list, in the order of the grids above.
    QVector<QPushButton*> btnNovoLinha, btnExcluirLinha;

    // The type panel's cIndOp code (empty: automatic; a stored code missing from the list shows as itself).
    QString CIndOpEscolhido() const;
    TCadastroTipoOS& Cadastro() { return m_cadastro; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void AbrirTipos(int localizar);
    void TipoMudou();
    void MostrarTipo(const TLinhaOS& t);
    TLinhaOS LerPainel() const;
    void AbrirFilhas();
    void TemplateMudou();
    void AtualizarPadrao();
    void AjustarColunas();
    bool SalvarTudo();
    void CancelarTudo();
    void NovaLinha(int lista);
    void ExcluirLinha(int lista);
    void SelecionarCIndOp(const QString& codigo);
    QVector<TGradeLinhasOS*> Grades() const;

    TDados& m_dados;
    TCadastroTipoOS m_cadastro;
    TLinhaOS m_tipo;       // the type as read (or new)
    bool FEraInsertTipo = false;
    bool m_tipoAlterado = false;
    bool m_carregando = false;
    bool m_mostrado = false;
    bool m_podeEditar = false;
    bool m_podeIncluir = false;
    bool m_podeExcluir = false;
    bool m_fechando = false;
    int m_tipoAtual = 0;
};
