#pragma once
// "Contadores" over TCadastroContador, modal from the people menu (MnContador). Two pages without
// tabs: the list (search "F6 | Localizar", the grid of code and name, "F2 | Novo" and
// "F3 | Alterar" by the rights, "F4 | Imprimir", a double click edits) and the form (name, CPF,
// CRC, address, city, phone, e-mail, state; F5 saves, Esc cancels).
#include "backoffice/fiscalfiles/sped/CadastroContador.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TListaPadrao;
class TRelatorioPintado;
class TTeclasTela;

class TfrmContador : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmContador(TDados& dados, QWidget* parent = nullptr);
    ~TfrmContador() override;
    // "TfrmContador" in the screen registry.
    static void Registrar();

    sped::TCadastroContador& Cadastro() { return m_cadastro; }
    TListaPadrao& Tela() { return *m_tela; }
    bool EmCadastro() const;
    int Atual() const;
    // "RelContador": the list's rows and the company.
    std::unique_ptr<TRelatorioPintado> Relatorio();

    // Handlers
    void localiza();
    void btnNovoClick();
    void btnAlterarClick();
    void btnImprimirClick();
    void btnGravarClick();
    void btnCancelarClick();

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsCadastro = nullptr;
    QPushButton* btnImprimir = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtCPF = nullptr;
    QLineEdit* edtCRC = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* edtBairro = nullptr;
    QComboBox* cbCidade = nullptr;
    QLineEdit* edtFone = nullptr;
    QLineEdit* edtEmail = nullptr;
    QComboBox* cbUF = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void editar(const sped::TContador& c);
    void paraLista();
    void carregarCidades();

    TDados& m_dados;
    sped::TCadastroContador m_cadastro;
    TListaPadrao* m_tela = nullptr;
    TTeclasTela* m_teclasCadastro = nullptr;
    sped::TContador m_contador;
    bool m_editando = false;
    int m_manter = 0;
};
