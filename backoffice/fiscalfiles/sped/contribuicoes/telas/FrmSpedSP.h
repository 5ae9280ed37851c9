#pragma once
// "SPED Contribuições", modal from the fiscal menu (MnSpedContribuicoes) over
// TGeracaoSpedContribuicoes: company, accountant, period, "Sem Movimento", original or substitute
// with the receipt number of the file it replaces, the file name; "F2 | Gerar" and "ESC | Sair";
// the progress panel over the fields during a run and the pre-validation dialog.
#include "backoffice/fiscalfiles/sped/contribuicoes/GeracaoSpedContribuicoes.h"
#include "backoffice/fiscalfiles/sped/icms/telas/PainelProgressoSped.h"

#include <QDialog>
#include <functional>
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
class TDados;
class TDadosSped;
class TTeclasTela;

class TFrmSpedSP : public QDialog, public ISpedFiscalTela
{
    Q_OBJECT
public:
    explicit TFrmSpedSP(TDados& dados, QWidget* parent = nullptr);
    ~TFrmSpedSP() override;
    // "TFrmSpedSP" in the screen registry.
    static void Registrar();

    TGeracaoSpedContribuicoes& Geracao() { return *m_geracao; }
    TDadosSped& Sped() { return *m_sped; }

    // Handlers
    void dtIniExit();
    void dtFimExit();
    void cbEmpresaExit();
    void cbContadorExit();
    void CbTipoChange();
    void cxGerarClick();
    void cxSairClick();
    void NomeCaminho();

    // ISpedFiscalTela
    void IniciarProgresso(int total) override;
    void RegistrarPasso(const QString& texto, int passo, int total, const QString& linha) override;
    void FinalizarProgresso() override;
    bool MostrarPendencias(int quantidade, const QString& texto) override;

    QStackedWidget* pilha = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QComboBox* cbContador = nullptr;
    QDateEdit* dtIni = nullptr;
    QDateEdit* dtFim = nullptr;
    QCheckBox* ckSemMovimento = nullptr;
    QComboBox* CbTipo = nullptr;
    QLineEdit* Edit1 = nullptr; // "Número do Recibo"
    QLineEdit* edArq = nullptr;
    QPlainTextEdit* memoError = nullptr;
    TPainelProgressoSped* pnlProgresso = nullptr;
    QLabel* lblPasso = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QPushButton* cxGerar = nullptr;
    QPushButton* cxSair = nullptr;
    // The pre-validation dialog's memo while it is open.
    QPlainTextEdit* FPreValidacaoMemo = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    void Proteger(const QString& oque, const std::function<void()>& acao);
    void LerOpcoes();

    TDados& m_dados;
    std::unique_ptr<TDadosSped> m_spedProprio;
    TDadosSped* m_sped = nullptr;
    QString m_diagnosticoAnterior; // the shared staging module's log, given back on close
    std::unique_ptr<TGeracaoSpedContribuicoes> m_geracao;
    TTeclasTela* m_teclas = nullptr;
};
