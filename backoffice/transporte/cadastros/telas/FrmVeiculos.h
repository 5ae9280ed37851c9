#pragma once
// "Cadastro de Veículos" (TfrmVeiculos) over transporte::TCadastroVeiculos: the page "Lista" (plate
// and description, searched from the start by the chosen column, "F2 | Novo" and "F3 | Alterar" by
// the user's rights, "F4 | Imprimir", Esc closes) and the page "Cadastro" (the vehicle, its
// trailers on the sub-page "Reboques", "F5 | Gravar", "Esc | Cancelar" after a question).
// Registered under "TfrmVeiculos"; opened modally.
#include "backoffice/transporte/cadastros/Veiculos.h"
#include "common/dados/DireitosTela.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class TListaPadrao;
class TRelatorioPintado;

namespace transporte {

// Registers "TfrmVeiculos", "TfrmRemetente", "TfrmDestinatario" and "TfrmTomador".
void RegistrarTelasCadastros();

class TfrmVeiculos : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVeiculos(TDados& dados, QWidget* parent = nullptr);
    ~TfrmVeiculos() override;

    TCadastroVeiculos& Cadastro() { return m_cadastro; }
    TListaPadrao& Lista() { return *m_lista; }
    bool EmCadastro() const;
    // The vehicle being edited (its fields read from the boxes).
    TVeiculo Editado() const;

    // --- Handlers -------------------------------------------------------------------------------
    void localiza();
    void bbNovoClick();
    void bbAlterarClick();
    void btnImpClick();
    // "F5 | Gravar": true when saved (the list page is shown again).
    bool btnGravarClick();
    // "Esc | Cancelar" after "Yes" to the question (or at once with `perguntar` false).
    void btnCancelarClick(bool perguntar = true);
    void btnGravarReboqueClick();
    void btnExcluirReboqueClick();
    // The printed list of the shown vehicles.
    std::unique_ptr<TRelatorioPintado> Relatorio();

    QStackedWidget* pgPrincipal = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QLineEdit* edtPlaca = nullptr;
    QLineEdit* edtRenavam = nullptr;
    QLineEdit* edtRntc = nullptr;
    QLineEdit* edtTara = nullptr;
    QLineEdit* edtPeso = nullptr;
    QComboBox* cbUF = nullptr;
    QComboBox* cbCidade = nullptr;
    QComboBox* cbTipo = nullptr;
    QComboBox* cbCarroceria = nullptr;
    QTabWidget* pgCadastro = nullptr;
    QTableWidget* DBGridReboques = nullptr;
    QLineEdit* edtRebPlaca = nullptr;
    QComboBox* cbRebCidade = nullptr;
    QComboBox* cbRebUF = nullptr;
    QLineEdit* edtRebRntc = nullptr;
    QLineEdit* edtRebRenavam = nullptr;
    QLineEdit* edtRebPeso = nullptr;
    QLineEdit* edtRebTara = nullptr;
    QComboBox* cbRebCarroceria = nullptr;
    QPushButton* btnImp = nullptr;
    QPushButton* btnSair = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnGravarReboque = nullptr;
    QPushButton* btnExcluirReboque = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void montar();
    void abrir(const TVeiculo& v, const QString& original);
    void mostrarReboques();
    void limparReboque();
    QString atual() const;

    TDados& FDados;
    TCadastroVeiculos m_cadastro;
    TDireitosTela m_direitos;
    TListaPadrao* m_lista = nullptr;
    QString m_original; // plate of the vehicle being edited (empty: new)
    int m_reboque = 0;  // trailer loaded in the boxes (0: a new one)
    bool m_mostrado = false;
};

} // namespace transporte
