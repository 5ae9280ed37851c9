#pragma once
// "SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital", modal from the fiscal menu
// (MnSpedFiscal) over TGeracaoSpedFiscal: tab "Dados SPED" (company, accountant, period, file
// name, original or substitute, "Sem Movimento", inventory date and reason; the progress panel
// over it during a run) with "F2 | Gerar" answering F10 and "ESC | Sair"; tab "Dados 1601" with
// the card sales typed by hand, enabled only when the company keeps them by hand.
#include "backoffice/fiscalfiles/sped/icms/Dados1601.h"
#include "backoffice/fiscalfiles/sped/icms/GeracaoSpedFiscal.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedBase.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDados;
class TTeclasTela;

// The pre-validation findings before the file is written: "Gerar mesmo assim" accepts,
// "Cancelar - vou corrigir" or a close rejects.
class TFrmPreValidacaoSped : public QDialog
{
    Q_OBJECT
public:
    TFrmPreValidacaoSped(int quantidade, const QString& texto, QWidget* parent = nullptr);
    void CopiarPendencias();

    QLabel* lblAviso = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* btnCopiar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnGerar = nullptr;
};

class TFrmSpedSf : public TFrmSpedBase
{
    Q_OBJECT
public:
    explicit TFrmSpedSf(TDados& dados, QWidget* parent = nullptr);
    ~TFrmSpedSf() override;
    // "TFrmSpedSf" in the screen registry.
    static void Registrar();

    TGeracaoSpedFiscal& Geracao() { return *m_geracao; }
    // The pick list of the grid's first column (filled by DBGrid1Enter).
    const QStringList& PickList() const { return m_administradores; }

    // Handlers
    void ckInventarioClick();
    void cxGerarClick() override;
    void Configurar1601();
    void DBGrid1Enter();
    void qry1601NewRecord();
    void cxApagarDadosClick();
    void NomeCaminho() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDados = nullptr;
    QWidget* ts1601 = nullptr;
    QCheckBox* ckInventario = nullptr;
    QDateEdit* dtInventario = nullptr;
    QComboBox* cbMotivo = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* cxApagarDados = nullptr;

protected:
    TGeracaoSped& GeracaoDaTela() override { return *m_geracao; }
    // The inventory date the period suggests (31 December before a February).
    void PeriodoAlterado() override;
    // The card-sales tab is off during a run and follows the company's setting after it.
    void ProgressoAlterado(bool emCurso) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CarregarGrade();
    void GravarLinha(int linha);
    void LerOpcoes();

    std::unique_ptr<TGeracaoSpedFiscal> m_geracao;
    TDados1601 m_1601;
    TTeclasTela* m_teclas = nullptr;
    QStringList m_administradores;
    bool m_carregando = false;
};
