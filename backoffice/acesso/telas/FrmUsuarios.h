#pragma once
// "Usuários": the list of users and the editor of one (login, password and confirmation, active,
// supervisor, default seller, the sales-force app password, the copy of another user's rights),
// over TCadastroUsuarios. In mode "Novo" (no user yet) it starts on a new user, and leaving it
// ends the program.
#include "backoffice/acesso/Usuarios.h"
#include "backoffice/comum/VinculoCampos.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TFrmUsuarios : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUsuarios(TDados& dados, QWidget* parent = nullptr);
    ~TFrmUsuarios() override;

    void btnNovoClick();
    void btnAlterarClick();
    void btnGravarClick();
    void btnSairClick();
    void btnExibirClick();
    const QString& Modo() const { return FModo; }

    QStackedWidget* pcPrincipal = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QLineEdit* edtLogin = nullptr;
    QLineEdit* edtSenha = nullptr;
    QLineEdit* edtConfirma = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QCheckBox* chkSupervisor = nullptr;
    QComboBox* cbVendedor = nullptr;
    QLineEdit* edtSenhaApp = nullptr;
    QPushButton* btnExibir = nullptr;
    QCheckBox* chkCopiar = nullptr;
    QTableWidget* grdCopia = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void CarregarLista();
    void MostrarDados();
    void EncerrarPrimeiroUso();

    TDados& FDados;
    QString FModo;
    acesso::TCadastroUsuarios FCadastro;
    std::unique_ptr<TVinculoCampos> FVinculo;
    std::vector<acesso::TUsuarioLista> FUsuarios;
    bool FPodeIncluir = false;
    bool FPodeAlterar = false;
    bool FMostrado = false;
    bool FEncerrando = false;
};
