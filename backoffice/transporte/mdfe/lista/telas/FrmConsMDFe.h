#pragma once
// "Manifesto de Transporte Eletrônico - MDFe": the current company's manifests of a period as a
// tab of the main window, one status per tab, searched and ordered by the chosen column. F2 new,
// F3 alter, F4 cancel, F6 recover, F7 close, F8 print, F9 events (Shift+F2..F6 each event),
// F10 report, F11 WhatsApp; a key whose button is disabled does nothing (F8, F10 and F11 check
// for themselves).
#include "backoffice/transporte/mdfe/lista/ListaMDFe.h"

#include <QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabBar;
class QTableWidget;
class TDados;
class TdmMDFe;

namespace transporte {
// TfrmConsMDFe in the screen registry.
void RegistrarTelasListaMDFe();
} // namespace transporte

class TfrmConsMDFe : public QWidget
{
    Q_OBJECT
public:
    TfrmConsMDFe(TDados& dados, TdmMDFe& modulo, QWidget* parent = nullptr, const TFiscRelogio* relogio = nullptr);

    // Where F10 writes the period's report (a temporary file when empty) and whether F8 and F10
    // open what they wrote with the system's viewer.
    static inline QString PastaRelatorio;
    static inline bool AbrirVisualizador = true;
    QString UltimoArquivo() const { return m_ultimoArquivo; }

    transporte::TListaMDFe& Lista() { return m_lista; }
    void FormShow();
    void Recarregar();
    void Habilitar();
    void DBGrid1TitleClick(int coluna);
    void TabChange(int aba);
    int CodigoAtual() const;
    bool Localizar(int codigo);
    // The events menu for the selected row (items enabled by its status).
    void AtualizarMenuEventos();

    void btnNovoClick();
    void btnAlterarClick();
    void btnCancelarClick();
    void btnRecuperarClick();
    void btnEncerrarClick();
    void btnImprimirClick();
    void btnRelatorioClick();
    void btnEnviarClick();
    void ExecIncluirCondutor();
    void ExecIncluirDFe();
    void ExecCancelarEncerramento();
    void ExecPagtoOperacao();
    void ExecAlteracaoPagto();

    int idx = 0;
    QString vOrdem = QStringLiteral(" DESC");

    QTabBar* tabStatus = nullptr;
    QDateEdit* dtInicial = nullptr;
    QDateEdit* dtFinal = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblPesquisa = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnRecuperar = nullptr;
    QPushButton* btnEncerrar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnEventos = nullptr;
    QPushButton* btnRelatorio = nullptr;
    QPushButton* btnEnviar = nullptr;
    QMenu* pmEventos = nullptr;
    QAction* miCondutor = nullptr;
    QAction* miDFe = nullptr;
    QAction* miCancelarEncerramento = nullptr;
    QAction* miPagto = nullptr;
    QAction* miAlteracaoPagto = nullptr;

    // What a key pressed on the screen does (tests and the key filter).
    bool Tecla(int key, Qt::KeyboardModifiers mods);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void montar();
    void Preencher();
    void AjustarColunas();
    // Runs an action that may raise (engine, certificate, connection): the error is shown.
    void Acao(const std::function<void()>& passo);

    TDados& m_dados;
    TdmMDFe& m_modulo;
    transporte::TListaMDFe m_lista;
    bool m_mostrada = false;
    QString m_ultimoArquivo;
};
