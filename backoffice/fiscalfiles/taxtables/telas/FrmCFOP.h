#pragma once
// "CFOP" over TTabelaCFOP, modal from the Fiscal menu (MnCFOP). Two pages without tabs: "Lista"
// (search "F6 | Localizar", the grid "Código"/"Descrição", the status tabs "Todos", "Ativos",
// "Inativos", "F3 | Alterar" by the edit right, a double click edits) and "Cadastro" (code
// read-only, "Nome", "Operação", "Tipo", "Movimenta Estoque", "Ativo"; "F5 | Salvar", "ESC | Sair",
// the Esc key asking first). No row is ever created or deleted here.
#include "backoffice/fiscalfiles/taxtables/TabelaCFOP.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TListaPadrao;
class TTeclasTela;

class TfrmCFOP : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCFOP(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCFOP() override;
    // "TfrmCFOP" in the screen registry.
    static void Registrar();

    tabelas::TTabelaCFOP& Tabela() { return m_tabela; }
    TListaPadrao& Tela() { return *m_tela; }
    bool EmCadastro() const;
    int Atual() const;

    void localiza();
    void btnAlterarClick();
    void btnSalvarClick();
    void btnSairClick();

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsCadastro = nullptr;
    QTabBar* tabStatus = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QComboBox* cbOperacao = nullptr;
    QComboBox* cbTipo = nullptr;
    QCheckBox* chkMovEstoque = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void paraLista();

    tabelas::TTabelaCFOP m_tabela;
    TListaPadrao* m_tela = nullptr;
    TTeclasTela* m_teclasCadastro = nullptr;
    tabelas::TCfop m_cfop;
    bool m_editando = false;
    bool m_mostrada = false;
    int m_manter = 0;
};
