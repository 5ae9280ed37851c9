#pragma once
// "Contas" and "Plano de Contas": one list-and-edit design (a list page with the grid, the
// search box and the buttons; an edit page) over TCadastroContas and TCadastroPlano.
#include "backoffice/finance/caixa/Cadastros.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;
class QStackedWidget;
class QTableWidget;
struct TRelatorioListagem;
using TRelatorioFinanceiro = TRelatorioListagem;

class TfrmListaCadastro : public QDialog
{
    Q_OBJECT
public:
    ~TfrmListaCadastro() override;

    // Reloads the list from the search box.
    void Pesquisar();
    void TituloClick(int coluna);
    void btnNovoClick();
    void btnAlterarClick();
    void btnGravarClick();
    void btnSairClick();
    void btnImprimirClick();
    // The listing of the rows listed now.
    TRelatorioFinanceiro Listagem() const;
    bool GerarListagem(const QString& arquivo);
    std::unique_ptr<QPrintPreviewDialog> CriarVisualizacao();

    QStackedWidget* pcPrincipal = nullptr;
    QGroupBox* gbPesquisa = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    TfrmListaCadastro(TDados& dados, TCadastroLista& cad, const QString& nome, const QString& titulo,
                      const QString& tituloListagem, Qt::Key teclaImprimir, QWidget* parent);
    // Builds the list page and an empty edit page whose form the subclass fills (`formulario`).
    void Montar();
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    virtual void MontarEdicao(class QFormLayout* formulario) = 0;
    virtual void Novo() = 0;
    // Opens the row in the edit page; false when refused (message shown).
    virtual bool Alterar(int codigo) = 0;
    // Saves the edit page; the message when refused.
    virtual QString Gravar() = 0;
    virtual QWidget* PrimeiroCampo() = 0;

    TDados& FDados;
    TCadastroLista& m_cadBase;
    std::vector<TLinhaLista> m_lista;
    bool m_inserindo = false;
    bool m_editando = false;

private:
    QString m_tituloListagem;
    Qt::Key m_teclaImprimir;
    bool m_mostrado = false;
    std::unique_ptr<QPrinter> m_impressora;
};

class TfrmContas : public TfrmListaCadastro
{
    Q_OBJECT
public:
    explicit TfrmContas(TDados& dados, QWidget* parent = nullptr);
    // Registers the screen under "TfrmContas" for the menu entry "MnContas".
    static void Registrar();
    TCadastroContas& Cadastro() { return m_cad; }

    QLineEdit* edtDescricao = nullptr;
    QComboBox* cbTipo = nullptr;
    QCheckBox* chkAtivo = nullptr;

protected:
    void MontarEdicao(QFormLayout* f) override;
    void Novo() override;
    bool Alterar(int codigo) override;
    QString Gravar() override;
    QWidget* PrimeiroCampo() override;

private:
    void Mostrar();
    TCadastroContas m_cad;
    TConta m_conta;
};

class TfrmPlano : public TfrmListaCadastro
{
    Q_OBJECT
public:
    explicit TfrmPlano(TDados& dados, QWidget* parent = nullptr);
    // Registers the screen under "TfrmPlano" for the menu entry "MnPlanoContas".
    static void Registrar();
    TCadastroPlano& Cadastro() { return m_cad; }

    QLineEdit* edtContaCompleta = nullptr;
    QComboBox* cbDC = nullptr;
    QLineEdit* edtDescricao = nullptr;

protected:
    void MontarEdicao(QFormLayout* f) override;
    void Novo() override;
    bool Alterar(int codigo) override;
    QString Gravar() override;
    QWidget* PrimeiroCampo() override;

private:
    void Mostrar();
    TCadastroPlano m_cad;
    TPlano m_plano;
};
