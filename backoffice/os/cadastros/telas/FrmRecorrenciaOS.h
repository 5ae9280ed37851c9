#pragma once
// "Contratos de Recorrência de OS": the contracts on top (read-only grid), the current contract's
// panel below with the description of its model order, F2 new, F4 save, F5 refresh, F6 generate
// the due orders now, "Excluir", Esc close (asking about a pending edit).
#include "backoffice/os/cadastros/ContratosOS.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TDados;

class TfrmRecorrenciaOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRecorrenciaOS(TDados& dados, QWidget* parent = nullptr);

    void FormShow();
    void btnNovoClick();
    void btnGravarClick();
    void btnAtualizarClick();
    void btnGerarClick();
    void btnExcluirClick();
    void btnSairClick();

    bool EmEdicao() const { return m_editando; }
    // Saves the contract being edited (true when none is, or it was saved).
    bool Salvar();
    void AtualizarModeloInfo();
    bool PodeEditar() const { return m_podeEditar; }

    QTableWidget* gridContratos = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLabel* lblModeloInfo = nullptr;
    QSpinBox* edtPeriodicidade = nullptr;
    QDateEdit* edtProxima = nullptr;
    QCheckBox* chkFim = nullptr;
    QDateEdit* edtFim = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QLineEdit* edtObservacao = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Abrir(int localizar);
    void Mostrar(const TContratoOS& c);
    TContratoOS LerPainel() const;
    void AjustarColunas();
    void ContratoMudou();

    TDados& m_dados;
    TContratosOS m_contratos;
    QVector<TContratoOS> m_lista;
    TContratoOS m_atual;
    bool m_tem = false;
    bool m_novo = false;
    bool m_editando = false;
    bool m_carregando = false;
    bool m_mostrado = false;
    bool m_podeEditar = false;
    bool m_podeIncluir = false;
    bool m_podeExcluir = false;
    bool m_fechando = false;
};
