#pragma once
// "Lista de Serviços" over TCadastroLCP, modal from the Fiscal menu (MnLCP). Two pages without tabs:
// "Lista" (search "F6 | Localizar", the grid, "F2 | Novo" and "F3 | Alterar" by the rights,
// "F4 | Imprimir", "Esc | Sair"; a double click edits) and "Cadastro" ("Código", typed only for a
// new item, "Nome", "Ativo"; F5 saves, Esc asks and goes back to the list).
#include "backoffice/fiscalfiles/taxtables/CadastroLCP.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QStackedWidget;
class TListaPadrao;
class TTeclasTela;

class TfrmLCP : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLCP(TDados& dados, QWidget* parent = nullptr);
    ~TfrmLCP() override;
    // "TfrmLCP" in the screen registry.
    static void Registrar();

    tabelasfiscais::TCadastroLCP& Cadastro() { return m_cadastro; }
    TListaPadrao& Tela() { return *m_tela; }
    bool EmCadastro() const;
    QString Atual() const;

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
    QPushButton* btnSair = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void editar(const tabelasfiscais::TItemLCP& item);
    void paraLista();

    TDados& m_dados;
    tabelasfiscais::TCadastroLCP m_cadastro;
    TListaPadrao* m_tela = nullptr;
    TTeclasTela* m_teclasCadastro = nullptr;
    tabelasfiscais::TItemLCP m_item;
    std::unique_ptr<QPrinter> m_impressora;
    bool m_editando = false;
    bool m_mostrada = false;
    QString m_manter;
};
