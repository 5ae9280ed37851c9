#pragma once
// "Receber da OS {numero}": the receipt form of a service order over TRecebimentoOS, opened by
// AbrirReceberOS (the editor's F9 and the billing routine). Its windows: the choice list
// TFormMenuTEF, the register's opening TfrmAbreCaixa, the static and dynamic PIX windows and the
// program's cloud terminal (DMSuperTEF).
#include "backoffice/os/edicao/RecebimentoOS.h"

#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

// The windows and providers of the program.
class TJanelasRecebimentoOSQt : public TJanelasRecebimentoOS
{
public:
    TJanelasRecebimentoOSQt(TDados& dados, QWidget* pai) : m_dados(dados), m_pai(pai) {}
    std::optional<int> Escolher(const QString& titulo, const QStringList& opcoes) override;
    bool AbrirCaixa() override;
    TPixRecebimentoOS PixEstatico(Currency valor, int os) override;
    bool PixConfigurado(int banco, QString& oMsg) override;
    TPixRecebimentoOS PixDinamico(Currency valor, int os, int banco, const QString& descricao, const QString& doc,
                                  const QString& nome) override;
    TPagarNaNuvem* Terminal() override;
    QString ResumoTerminal(qint64 id) override;
    bool CancelarNoTerminal(qint64 id, QString& oMsg) override;

private:
    TDados& m_dados;
    QWidget* m_pai;
};

class TfrmReceberOS : public QDialog
{
    Q_OBJECT
public:
    TfrmReceberOS(TDados& dados, int aOS, TJanelasRecebimentoOS* janelas = nullptr, QWidget* parent = nullptr);
    ~TfrmReceberOS() override;
    bool FormShow();
    void rgModoClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    TRecebimentoOS& Recebimento() { return *m_rec; }
    // The amounts as typed, one per form.
    QStringList Valores() const;

    QLabel* lblResumo = nullptr;
    QLabel* lblPendente = nullptr;
    QRadioButton* rbAVista = nullptr;
    QRadioButton* rbAPrazo = nullptr;
    QTableWidget* sgFormas = nullptr;
    QLabel* lblInformado = nullptr;
    QLabel* lblRestante = nullptr;
    QLabel* lblTroco = nullptr;
    QWidget* pnlAVista = nullptr;
    QWidget* pnlAPrazo = nullptr;
    QLineEdit* edtParcelas = nullptr;
    QDateEdit* edtPrimeiroVenc = nullptr;
    QLineEdit* edtIntervalo = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void recalcular();
    void mostrarResumo();
    std::unique_ptr<TJanelasRecebimentoOS> m_janelasProprias;
    std::unique_ptr<TRecebimentoOS> m_rec;
    bool m_mostrando = false;
};

// Creates, shows modally and frees the receipt form; true when something was recorded.
bool AbrirReceberOS(TDados& dados, int aOS, QWidget* parent = nullptr);
