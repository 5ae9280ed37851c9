#pragma once
// "Manutenção de Classtrib" over TCadastroClassTrib, modal from the Fiscal menu ("Tabela
// Classificacao Fiscal", rights Mnclasstrib): one editable grid of every classification with a
// code, "F1 | Incluir" (always disabled), "F2 | Gravar" (posts the row being edited) and
// "Esc | Sair" (asks, then commits and closes). Closing the window any other way drops the changes.
// A double click on a LINK cell opens its address in the browser.
#include "backoffice/fiscalfiles/taxtables/CadastroClassTrib.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class Tfrmibs : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmibs(TDados& dados, QWidget* parent = nullptr);
    ~Tfrmibs() override;
    // "Tfrmibs" in the screen registry.
    static void Registrar();

    tabelasfiscais::TCadastroClassTrib& Cadastro() { return m_cadastro; }
    bool PodeEditar() const { return m_editar; }

    // Handlers
    void btnIncluirClick();
    void btnGravarClick();
    void btnSairClick();
    void DBGrid1DblClick(int linha, int coluna);

    QLabel* lblTitulo = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnIncluir = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

public slots:
    void reject() override;

private:
    void preencher();
    void celulaAlterada(QTableWidgetItem* item);
    bool gravarLinha(int linha);

    TDados& m_dados;
    tabelasfiscais::TCadastroClassTrib m_cadastro;
    bool m_editar = false;
    bool m_preenchendo = false;
    int m_linhaEditada = -1;
};
