#pragma once
// The small registries' windows over TCadastroSimples, each modal from its menu item: salespeople
// TfrmVendedor ("Cadastro de Vendedores", MnVendedores) and couriers TfrmEntregador ("Entregador",
// MnEntregador). Two pages without tabs: "Lista" (the shared list screen with "F2 | Novo",
// "F3 | Alterar" by the rights, "F4 | Imprimir", F6 to the search box, Delete under the question and
// the supervisor) and "Cadastro" (F5 saves, Esc cancels).
#include "backoffice/pessoas/CadastrosSimples.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TListaPadrao;
class TRelatorioPintado;
class TTeclasTela;

namespace pessoas {

class TfrmCadastroSimples : public QDialog
{
    Q_OBJECT
public:
    TfrmCadastroSimples(TDados& dados, TTipoCadastro tipo, QWidget* parent = nullptr);
    ~TfrmCadastroSimples() override;

    TCadastroSimples& Cadastro() { return m_cadastro; }
    TListaPadrao& Tela() { return *m_tela; }
    int Atual() const;
    bool EmCadastro() const;
    const TRegistroCadastro& Registro() const { return m_registro; }

    // Handlers
    void localiza();
    void btnNovoClick();
    void btnAlterarClick();
    void btnImprimirClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void Excluir();
    std::unique_ptr<TRelatorioPintado> Relatorio();

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsCadastro = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSair = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QLineEdit* edtCMA = nullptr;
    QLineEdit* edtCMP = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void editar(const TRegistroCadastro& r);
    void paraLista();

    TDados& FDados;
    TCadastroSimples m_cadastro;
    TListaPadrao* m_tela = nullptr;
    TTeclasTela* m_teclasCadastro = nullptr;
    TRegistroCadastro m_registro;
    bool m_editando = false;
    bool m_mostrada = false;
    int m_manter = 0;
};

class TfrmVendedor : public TfrmCadastroSimples
{
    Q_OBJECT
public:
    explicit TfrmVendedor(TDados& dados, QWidget* parent = nullptr);
};

class TfrmEntregador : public TfrmCadastroSimples
{
    Q_OBJECT
public:
    explicit TfrmEntregador(TDados& dados, QWidget* parent = nullptr);
};

} // namespace pessoas
