#pragma once
// "Tabela de Preço": the company's price tables over TTabelasPreco, a list page ("Lista") and an edit
// page ("Cadastro"), the insert and edit buttons shown by the user's rights of "MnTabelaPreco", and
// the printed listing "RelTabelaPreco" (preview or PDF).
#include "backoffice/precos/TabelasPreco.h"
#include "common/dados/DireitosTela.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TDados;
class TRelatorioPintado;

class TfrmTabelaPreco : public QDialog
{
    Q_OBJECT
public:
    TfrmTabelaPreco(TDados& dados, TDireitosTela direitos, QWidget* parent = nullptr);
    ~TfrmTabelaPreco() override;

    static void Registrar();

    const QList<TTabelaPreco>& Linhas() const { return m_linhas; }
    bool EmEdicao() const { return m_edicao; }
    int idx = 0;
    QString vOrdem = QStringLiteral(" ASC");

    void Localizar();
    void TituloClick(int coluna);
    void btnNovoClick();
    void btnAlterarClick();
    void btnGravarClick();
    void btnCancelarClick();
    void btnImprimirClick();
    // The listing of the tables shown.
    std::unique_ptr<TRelatorioPintado> Relatorio();

    QStackedWidget* pgTabela = nullptr;
    QWidget* tsLista = nullptr;
    QWidget* tsCadastro = nullptr;
    QGroupBox* gbLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* grdTabela = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtAcrescimo = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void mostrar();
    TDados& FDados;
    TTabelasPreco m_tabelas;
    TDireitosTela m_direitos;
    QList<TTabelaPreco> m_linhas;
    TTabelaPreco m_atual;
    bool m_edicao = false;
};
