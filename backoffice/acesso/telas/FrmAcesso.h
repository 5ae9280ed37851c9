/*
 * Declares three dialogs that each borrow one TDados by reference, so the data object must outlive
 * them. The rights and history dialogs pair that reference with a domain object and with vectors
 * of loaded rows, and are driven by row, tab and column indexes or by filter fields. The widgets
 * are public and start as null pointers, so they can be used only once a constructor has created
 * them.
 */
#pragma once
// The rights form (TfrmPermissoes), the password change (TFrmTrocaSenha) and the user history
// (TfrmHistorico_usuario), and the registration of the access windows by class name.
#include "backoffice/acesso/Permissoes.h"
#include "backoffice/acesso/Usuarios.h"

#include <QDialog>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace acesso {
// TFrmUsuarios, TfrmPermissoes, TFrmTrocaSenha and TfrmHistorico_usuario.
void RegistrarTelas();
} // namespace acesso

class TfrmPermissoes : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPermissoes(TDados& dados, QWidget* parent = nullptr);

    void SelecionarUsuario(int linha);
    void SelecionarAba(int aba);
    // A click on a right cell (columns 1 to 4) toggles it.
    void CelulaClick(int linha, int coluna);
    // The title box of a right column: that right for every row listed.
    void TituloClick(acesso::TDireito direito, bool valor);
    void btnAplicarClick();
    int UsuarioAtual() const;
    // An empty optional is a different answer from any number, 0 included, so test it before
    // reading the value.
    std::optional<int> FiltroPai() const;

    QTableWidget* grdUsuarios = nullptr;
    QTabBar* tabMenus = nullptr;
    QTableWidget* grdDireitos = nullptr;
    // Four slots, as many as the right columns: the array runs from 0 to 3 while the grid's right
    // columns run from 1 to 4.
    QCheckBox* chkTitulo[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton* btnAplicar = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    void CarregarDireitos();

    // Declared ahead of FPermissoes, so the reference is already bound when that member is built.
    TDados& FDados;
    acesso::TPermissoesUsuario FPermissoes;
    std::vector<acesso::TUsuarioLista> FUsuarios;
    std::vector<acesso::TAbaMenu> FAbas;
    std::vector<acesso::TDireitoTela> FDireitos;
};

class TFrmTrocaSenha : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTrocaSenha(TDados& dados, QWidget* parent = nullptr);

    void btnAlterarClick();
    void btnSairClick();

    QLineEdit* edtSenhaAtual = nullptr;
    QLineEdit* edtNovaSenha = nullptr;
    QLineEdit* edtConfirmar = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TDados& FDados;
};

class TfrmHistorico_usuario : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHistorico_usuario(TDados& dados, QWidget* parent = nullptr);

    void Filtrar();
    void Limpar();
    void LinhaAtual(int linha);
    acesso::TFiltroHistorico Filtro() const;
    // Hands out the member itself, not a copy: the reference dies with the dialog, and its
    // elements may not survive a refill of FLinhas.
    const std::vector<acesso::TLinhaHistorico>& Linhas() const { return FLinhas; }

    QLineEdit* edtDe = nullptr;
    QLineEdit* edtAte = nullptr;
    QComboBox* cbUsuario = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbTela = nullptr;
    QComboBox* cbOperacao = nullptr;
    QLineEdit* edtRegistro = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPlainTextEdit* mmoDetalhes = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    TDados& FDados;
    acesso::THistoricoUsuario FHistorico;
    std::vector<acesso::TLinhaHistorico> FLinhas;
};
