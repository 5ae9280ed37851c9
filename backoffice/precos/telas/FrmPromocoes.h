#pragma once
// "Promoções": the list of the company's promotions ("Lista de Promoções") and the edit page
// ("Cadastro de Promoção") with the product grid whose "[x]" marks the members, over TPromocoes.
// Opened once as a tab of the main window.
#include "backoffice/precos/Promocoes.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TDados;

class TFrmPromocoes : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmPromocoes(TDados& dados, QWidget* parent = nullptr);
    ~TFrmPromocoes() override;

    // Registers "TFrmPromocoes" with the screen registry.
    static void Registrar();

    TPromocoes& Promocoes() { return *m_promocoes; }
    const QList<TProdutoPromocao>& Grade() const { return m_grade; }
    bool GradeAberta() const { return m_gradeAberta; }
    bool EmEdicao() const { return m_emEdicao; }

    void FormShow();
    void edtFiltroChange();
    void btnNovoClick();
    void btnAlterarClick();
    void btnPesquisarClick();
    // Toggles the mark of grid row `linha` (the "[x]" cell or Space).
    void Marcar(int linha);
    void btnSalvarClick();
    void btnDeletarClick();
    void btnCancelarClick();

    QStackedWidget* pgPromocoes = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsCadastro = nullptr;
    QLineEdit* edtFiltro = nullptr;
    QTableWidget* gridPromocoes = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnDeletar = nullptr;
    QPushButton* btnFechar = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLineEdit* edtDescontoAtacado = nullptr;
    QLineEdit* edtQtdAtacado = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QCheckBox* chkAtiva = nullptr;
    QComboBox* cbGrupo = nullptr;
    QComboBox* cbMarca = nullptr;
    QLineEdit* edtBusca = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QTableWidget* gridProdutos = nullptr;
    QLabel* lblDica = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostrarLista();
    void editar(const TPromocao& p);
    void mostrarGrade();
    TPromocao lerCampos() const;
    int promocaoAtual() const;

    TDados& FDados;
    std::unique_ptr<TPromocoes> m_promocoes;
    QList<TLinhaPromocao> m_lista;
    QList<TProdutoPromocao> m_grade;
    TPromocao m_atual;
    bool m_gradeAberta = false;
    bool m_emEdicao = false;
    bool m_mostrada = false;
};
