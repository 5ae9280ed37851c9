#pragma once
// The windows of the small registries over TRegistroSimples: "Grupos" (TfrmGrupo), "Unidade"
// (TfrmUnidade), "Cadastro de Princípios Ativo" (TfrmPrincipio) and "Marcas" (TfrmMarca), one list
// page (search, grid, new, alter, print) and one edit page (code, name, active); and the read-only
// tax-code tables "Informações ICMS" (TFrmTabela).
//
// Callers show them modally and release them. On closing, the property "codigo" holds the code of
// the row current in the list (the row saved last when one was saved), which the product form
// takes back.
#include "backoffice/produtos/RegistrosSimples.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPrintPreviewDialog;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TPesquisaListaUi;
struct TRelatorioListagem;

class TfrmRegistroSimples : public QDialog
{
    Q_OBJECT
public:
    TfrmRegistroSimples(TDados& dados, TTipoRegistro tipo, QWidget* parent = nullptr);
    ~TfrmRegistroSimples() override;
    // Registers "TfrmGrupo", "TfrmUnidade", "TfrmPrincipio", "TfrmMarca" and "TFrmTabela".
    static void Registrar();

    TRegistroSimples& Registro() { return m_reg; }
    void Pesquisar();
    void TituloClick(int coluna);
    void btnNovoClick();
    void btnAlterarClick();
    void btnGravarClick();
    void btnCancelarClick();
    void btnImprimirClick();
    // The code of the grid's current row, empty when none.
    QString CodigoAtual() const;
    TRelatorioListagem Listagem() const;
    bool GerarListagem(const QString& arquivo);
    std::unique_ptr<QPrintPreviewDialog> CriarVisualizacao();
    // Closing: a row still in edit is cancelled; the property "codigo" is set.
    void done(int r) override;

    QStackedWidget* pcPrincipal = nullptr;
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSair = nullptr; // units and principles
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrarLista();
    void mostrarCadastro(bool foco);
    void escreverLinha();
    void aplicarDireitos();

    TDados& FDados;
    TRegistroSimples m_reg;
    TPesquisaListaUi* m_ui = nullptr;
    std::unique_ptr<QPrinter> m_impressora;
    bool m_aberto = false;
    bool m_salvouPorUltimo = false; // the row saved last is the one to hand back
    bool m_repovoando = false;
};

class TfrmGrupo : public TfrmRegistroSimples
{
    Q_OBJECT
public:
    explicit TfrmGrupo(TDados& dados, QWidget* parent = nullptr)
        : TfrmRegistroSimples(dados, TTipoRegistro::Grupo, parent)
    {}
};

class TfrmUnidade : public TfrmRegistroSimples
{
    Q_OBJECT
public:
    explicit TfrmUnidade(TDados& dados, QWidget* parent = nullptr)
        : TfrmRegistroSimples(dados, TTipoRegistro::Unidade, parent)
    {}
};

class TfrmPrincipio : public TfrmRegistroSimples
{
    Q_OBJECT
public:
    explicit TfrmPrincipio(TDados& dados, QWidget* parent = nullptr)
        : TfrmRegistroSimples(dados, TTipoRegistro::Principio, parent)
    {}
};

class TfrmMarca : public TfrmRegistroSimples
{
    Q_OBJECT
public:
    explicit TfrmMarca(TDados& dados, QWidget* parent = nullptr)
        : TfrmRegistroSimples(dados, TTipoRegistro::Marca, parent)
    {}
};

// "Informações ICMS": the tables A to E of the tax codes, read-only; Esc closes.
class TFrmTabela : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTabela(QWidget* parent = nullptr);
    // The five sections, each a title, a blank line and one "code - description" line per code.
    static QString Texto();
    QPlainTextEdit* Memo1 = nullptr;
};
