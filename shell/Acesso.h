#pragma once
// The login window of the three programs; at back-office start also the progress view of the
// schema migrations (run through IMigracaoAcesso) and, after the login, the panel of the four
// opening steps.
#include "shell/LoginAcesso.h"
#include "shell/PainelAbertura.h"
#include "common/base/Servico.h"
#include "common/ui/ServicoAcesso.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class QEventLoop;
class TDados;

// What the login window runs at back-office start and offers while it waits on failures: the
// schema runner (the pending count and the run) and the database's report (F9) and compaction
// (F10). By default the real runner and windows; tests install a fake (TServico::Troca).
class IMigracaoAcesso
{
public:
    virtual ~IMigracaoAcesso() = default;
    // True when blocks are pending; `n` their count.
    virtual bool Pendentes(int& n) = 0;
    // Runs the blocks; answers the runner's refusal of the database (empty when it ran).
    virtual QString Executar() = 0;
    virtual void Relatorio(QWidget* pai) = 0;
    virtual void Compactar(const QString& explicacao) = 0;

    static std::unique_ptr<IMigracaoAcesso> Padrao();
};

enum class TModoPainel { mpAbertura, mpAtualizacao, mpFalhou };

class TfrmAcesso : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAcesso(QWidget* parent = nullptr);
    ~TfrmAcesso() override;

    // 0: point of sale and back office; 2: pre-sale terminal.
    int Tag = 0;

    // --- Migrations at back-office start ---------------------------------------------------
    // Runs the pending schema blocks once, with an early login form as progress view when
    // there are any. Never raises: failures are logged.
    static void AtualizarBanco();
    static bool BancoJaAtualizado();
    // The early form (the caller owns it), once; nullptr otherwise.
    static TfrmAcesso* TomarAntecipada();
    // The refusal of the last run: a database the runner will not migrate (the program ends).
    static QString RecusaDoBanco();

    void PrepararParaLogin();
    void IniciarAtualizacao();
    void MigIniciar(int aTotal);
    void MigPasso(int aIndice, int aTotal, const QString& aNome);
    void MigMensagem(const QString& aTipo, const QString& aTexto);
    void MigConcluir(int aErros, int aAvisos);

    // --- Start-up panel ---------------------------------------------------------------------
    void IniciarCarregamento();
    void EtapaCarregamento(int aIndice);
    void DetalheCarregamento(const QString& aTexto);
    // Ends the panel, logs the timings, hides the form and schedules its release.
    void EncerrarCarregamento();
    bool Carregando() const { return FCarregando; }

    // --- Login -------------------------------------------------------------------------------
    void cxButtonConfirmaClick();
    void cxButtonCancelarClick();
    void btn_ver_senhaClick();
    TLoginAcesso::TResultado UltimoResultado() const { return FUltimo; }
    bool EsperandoConfirmacao() const { return FEsperaConfirmar; }
    TModoPainel Modo() const { return FModo; }
    const TVistaMigracao& Vista() const { return FVista; }
    TPainelAbertura& Painel() { return *FPainel; }
    QString Titulo() const;
    QString Subtitulo() const;
    // Hints painted under the fields or on the panel ("Enter seguir", ...).
    QStringList Atalhos() const;

    QComboBox* CbUsuario = nullptr;
    QLineEdit* edtsenha = nullptr;
    QComboBox* CbEmpresa = nullptr;
    QPushButton* btn_ver_senha = nullptr;
    QPushButton* btn_fechar = nullptr;
    QWidget* pnl_carregando = nullptr;
    QLabel* lblVersao = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void MostraVersao();
    void CarregaLogoLogin();
    void CarregarListas();
    void LerServidor();
    void Repintar();
    void PintarPainel(class QPainter& p, const QRect& r);
    void PintaAbertura(QPainter& p, const QRect& r);
    void PintaAtualizacao(QPainter& p, const QRect& r);
    bool EhCampoDeLogin(QWidget* w) const;

    std::unique_ptr<TLoginAcesso> FLogin;
    std::unique_ptr<TPainelAbertura> FPainel;
    TVistaMigracao FVista;
    TLoginAcesso::TResultado FUltimo = TLoginAcesso::TResultado::Ignorado;
    bool fechar = false;
    bool FSenhaVisivel = false;
    TModoPainel FModo = TModoPainel::mpAbertura;
    bool FCarregando = false;
    bool FEsperaConfirmar = false;
    bool FReativarNoShow = false;
    QString FServidor;
    QString FPastaLog;
    QString FTitulo, FSubtitulo;
    QEventLoop* FEspera = nullptr;
    QLabel* imgLogo = nullptr;
    QWidget* pnlCampos = nullptr;
};

// The programs' login through the access window (Tag = the mode); a refusal, a cancel or a
// request to end the program is "not signed in". The supervisor stays the default one.
class TAcessoPrograma : public ServicoAcesso
{
public:
    TResultadoLogin MostrarLogin(QWidget* pai, TModoLogin modo) override;
    // The login of `modo` shown now, before the screen that asks for it is built (so that it is
    // the program's first window on screen); that screen's MostrarLogin of the same mode then
    // takes this answer, once, instead of showing the window again.
    // `depoisDaPintura` runs once the login has been painted for the first time, while it waits
    // for the user (work the login does not need, kept off its first frame); when the login ends
    // before that, it has not run and the caller does it.
    TResultadoLogin AnteciparLogin(TModoLogin modo, std::function<void()> depoisDaPintura = {});

private:
    TResultadoLogin Mostrar(TModoLogin modo, std::function<void()> depoisDaPintura);
    bool FTemAntecipado = false;
    TModoLogin FModoAntecipado = TModoLogin::PontoDeVenda;
    TResultadoLogin FAntecipado = TResultadoLogin::NaoEntrou;
};
