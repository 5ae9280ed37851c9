#pragma once
// What the two SPED windows share: the staging module (the program's, else one of the window's
// own), the company, accountant and period fields with their month rules, "Sem Movimento", original
// or substitute, the file name and the error memo, the progress panel in place of the fields during
// a run, "F2 | Gerar" and "ESC | Sair", the pre-validation dialog, the activation (vForm) and no
// closing while a run goes on. Each window lays out its own form from these pieces and runs its own
// generation.
#include "backoffice/fiscalfiles/sped/geracao/GeracaoSped.h"
#include "backoffice/fiscalfiles/sped/icms/telas/PainelProgressoSped.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TDados;
class TDadosSped;
class TFrmPreValidacaoSped;

class TFrmSpedBase : public QDialog, public ISpedFiscalTela
{
    Q_OBJECT
public:
    ~TFrmSpedBase() override;

    TDadosSped& Sped() { return *m_sped; }

    // Handlers
    // Leaving the start date: the end moves to the last day of its month (and the file name follows).
    void dtIniExit();
    // Leaving the end date: the start moves to the first day of its month.
    void dtFimExit();
    void cbEmpresaExit();
    void cxSairClick();
    virtual void cxGerarClick() = 0;
    // The options read from the screen and the file name they make shown.
    virtual void NomeCaminho() = 0;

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
    QLineEdit* edArq = nullptr;
    QComboBox* CbTipo = nullptr;
    QCheckBox* ckSemMovimento = nullptr;
    TPainelProgressoSped* pnlProgresso = nullptr;
    QLabel* lblPasso = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QPlainTextEdit* memoError = nullptr;
    QPushButton* cxGerar = nullptr;
    QPushButton* cxSair = nullptr;
    // The pre-validation dialog's memo while it is open.
    QPlainTextEdit* FPreValidacaoMemo = nullptr;

protected:
    // `titulo`: the caption of the window's error messages.
    TFrmSpedBase(TDados& dados, const QString& titulo, QWidget* parent);

    // The generation the window runs.
    virtual TGeracaoSped& GeracaoDaTela() = 0;
    // The period changed by one of its dates (before the file name is made again).
    virtual void PeriodoAlterado() {}
    // A run starts (`emCurso`) or ends: the window's own parts follow.
    virtual void ProgressoAlterado(bool emCurso) { (void)emCurso; }
    // The pre-validation dialog before it is shown.
    virtual void PrepararPendencias(TFrmPreValidacaoSped& dialogo, int quantidade)
    {
        (void)dialogo;
        (void)quantidade;
    }

    // --- Pieces of the form -------------------------------------------------------------------
    // A date field dd/MM/yyyy with its calendar, 2000 to 2099.
    QDateEdit* CampoData(const char* nome, QWidget* pagina);
    // "Empresa" (fixed), "Contador" and "Período de" with dtIni "até" dtFim and their exits.
    void AddEmpresaContadorPeriodo(QWidget* pagina, QFormLayout* form);
    void AddSemMovimento(QWidget* pagina, QFormLayout* form);
    // "Tipo": ORIGINAL or SUBSTITUTO.
    void AddTipo(QWidget* pagina, QFormLayout* form);
    // "Arquivo", read only.
    void AddArquivo(QWidget* pagina, QFormLayout* form);
    // The error memo, hidden until a run fails; the options page is then added to the stack.
    void AddMemoErroEPagina(QWidget* pagina, QFormLayout* form);
    // The progress page of the stack.
    void AddProgresso(const QString& titulo);
    // "F2 | Gerar" and "ESC | Sair" under the window.
    void AddBotoes(QVBoxLayout* raiz);
    // FormCreate: the options' period, the companies with the options' one chosen, the accountants
    // with code 1 chosen (else the first), the file name; then the accountant's choice follows.
    void PreencherCampos(const TOpcoesSped& o);
    // The options every file takes, as the screen shows them.
    void LerOpcoesComuns(TOpcoesSped& o) const;
    // The failures of the last run in the error memo, shown when there are some.
    void MostrarErros();

    // Runs `acao`, showing what it raises after `oque`.
    void Proteger(const QString& oque, const std::function<void()>& acao);
    void changeEvent(QEvent* e) override;
    void reject() override;

    TDados& m_dados;
    std::unique_ptr<TDadosSped> m_spedProprio;
    TDadosSped* m_sped = nullptr;

private:
    QString m_titulo;
};
