#pragma once
// "SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital", modal from the fiscal menu
// (MnSpedFiscal) over TGeracaoSpedFiscal: tab "Dados SPED" (company, accountant, period, file
// name, original or substitute, "Sem Movimento", inventory date and reason; the progress panel
// over it during a run) with "F2 | Gerar" answering F10 and "ESC | Sair"; tab "Dados 1601" with
// the card sales typed by hand, enabled only when the company keeps them by hand.
#include "backoffice/fiscalfiles/sped/icms/Dados1601.h"
#include "backoffice/fiscalfiles/sped/icms/GeracaoSpedFiscal.h"
#include "backoffice/fiscalfiles/sped/icms/telas/PainelProgressoSped.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class TDados;
class TDadosSped;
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

class TFrmSpedSf : public QDialog, public ISpedFiscalTela
{
    Q_OBJECT
public:
    explicit TFrmSpedSf(TDados& dados, QWidget* parent = nullptr);
    ~TFrmSpedSf() override;
    // "TFrmSpedSf" in the screen registry.
    static void Registrar();

    TGeracaoSpedFiscal& Geracao() { return *m_geracao; }
    TDadosSped& Sped() { return *m_sped; }
    // The pick list of the grid's first column (filled by DBGrid1Enter).
    const QStringList& PickList() const { return m_administradores; }

    // Handlers
    void dtIniExit();
    void dtFimExit();
    void cbEmpresaExit();
    void ckInventarioClick();
    void cxGerarClick();
    void cxSairClick();
    void Configurar1601();
    void DBGrid1Enter();
    void qry1601NewRecord();
    void cxApagarDadosClick();
    void NomeCaminho();

    // ISpedFiscalTela
    void IniciarProgresso(int total) override;
    void RegistrarPasso(const QString& texto, int passo, int total, const QString& linha) override;
    void FinalizarProgresso() override;
    bool MostrarPendencias(int quantidade, const QString& texto) override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDados = nullptr;
    QWidget* ts1601 = nullptr;
    QStackedWidget* pilha = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbContador = nullptr;
    QDateEdit* dtIni = nullptr;
    QDateEdit* dtFim = nullptr;
    QLineEdit* edArq = nullptr;
    QComboBox* CbTipo = nullptr;
    QCheckBox* ckSemMovimento = nullptr;
    QCheckBox* ckInventario = nullptr;
    QDateEdit* dtInventario = nullptr;
    QComboBox* cbMotivo = nullptr;
    TPainelProgressoSped* pnlProgresso = nullptr;
    QLabel* lblPasso = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QPlainTextEdit* memoError = nullptr;
    QPushButton* cxGerar = nullptr;
    QPushButton* cxSair = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* cxApagarDados = nullptr;
    // The pre-validation dialog's memo while it is open.
    QPlainTextEdit* FPreValidacaoMemo = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void Proteger(const QString& oque, const std::function<void()>& acao);
    void CarregarGrade();
    void GravarLinha(int linha);
    void LerOpcoes();

    TDados& m_dados;
    std::unique_ptr<TDadosSped> m_spedProprio;
    TDadosSped* m_sped = nullptr;
    std::unique_ptr<TGeracaoSpedFiscal> m_geracao;
    TDados1601 m_1601;
    TTeclasTela* m_teclas = nullptr;
    QStringList m_administradores;
    bool m_carregando = false;
};
