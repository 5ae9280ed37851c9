#pragma once
// The SuperTEF windows: the payment window of one cloud-terminal payment (TfrmSuperTEF), the
// terminal picker (TfrmSelecaoPOS) and the registration of SuperTEF in a program.
#include "payments/supertef/dados/DMSuperTEF.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QFrame;

// The payment window: borderless, application-modal while it runs (the checkout can neither
// close nor pay again meanwhile), shown by ExecutarTransacao and driven by the windowless run.
class TfrmSuperTEF : public QDialog, public TVisorSuperTEF
{
    Q_OBJECT
public:
    explicit TfrmSuperTEF(TDMSuperTEF& dm, QWidget* parent = nullptr);

    // 4 approved, 5 failed, cancelled or timed out, 999 unknown to the service; the payment id
    // -1 until one is created.
    int ExecutarTransacao(const TClienteTEF& cliente, const QString& clienteVenda, Currency valor, int tipo,
                          int tipoParcelamento, int parcelas, qint64& idPagamento, const QString& referencia,
                          const QString& descricao, int timeoutSegundos);

    void Mostrar() override;
    void Ocultar() override;
    void Preparar(Currency AValor, const QString& ADescricaoPagamento) override;
    void AtualizarStatus(const QString& AMsgOperador, const QString& AMsgCliente, int AProgresso) override;
    void Finalizar(bool ASucesso, const QString& AMensagemFinal) override;
    int Progresso() const override;
    std::optional<TPosDispositivo> EscolherPOS(const TClienteTEF& cliente, const QString& clienteVenda, Currency valor,
                                               const QString& tipo) override;

    // The picture of a payment kind: "credit.png", "debit.png", "pix.png" from "Styles/Img" beside
    // the program, else the window's own drawing; a null image for another kind.
    static QImage ImagemDoTipo(const QString& tipoMaiusculo, QString* arquivo = nullptr);

    QFrame* pnlPrincipal = nullptr;
    QLabel* lblValorDisplay = nullptr;
    QLabel* lblTipoPagamento = nullptr;
    QLabel* imgFormaPagamento = nullptr;
    QFrame* pnlOperador = nullptr;
    QFrame* pnlCliente = nullptr;
    QLabel* lblMsgOperador = nullptr;
    QLabel* lblMsgCliente = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QString ArquivoImagem; // the picture file shown ("" when drawn or none)

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CoresPaineis(const QString& estilo);
    TDMSuperTEF& m_dm;
    bool m_executando = false;
};

// The terminal picker: every terminal of the client, active or not; Esc or closing cancels.
class TfrmSelecaoPOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelecaoPOS(QWidget* parent = nullptr);

    // Shows the picker modally; true and the terminal in `APosSelecionado` when confirmed.
    static bool Execute(const TClienteTEF& ACliente, const QString& AClienteVenda, Currency AValor,
                        const QString& ADescricaoPagamento, TPosDispositivo& APosSelecionado,
                        QWidget* parent = nullptr);
    void PreencherDados(const TClienteTEF& ACliente, const QString& AClienteVenda, Currency AValor,
                        const QString& ADescricaoPagamento);
    void btnConfirmarClick();
    void lvPOSSelectItem();
    int IndiceSelecionado() const { return FIndiceSelecionado; }
    const TPosDispositivo& PosSelecionado() const { return FPosSelecionado; }

    QFrame* pnlSuperior = nullptr;
    QFrame* pnlBotoes = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* lblValor = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* LblClienteVenda = nullptr;
    QListWidget* lvPOS = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::vector<TPosDispositivo> FListaPOS;
    TPosDispositivo FPosSelecionado;
    int FIndiceSelecionado = -1;
};

// "R$ 150,75": the amount in the Brazilian way.
QString ReaisSuperTEF(Currency v);

// SuperTEF in a program: the cloud terminal among the checkout's payment methods (made over the
// program's module), its windows, the transactions screen ("TfrmConsultaTransacoesSuperTEF",
// opened by the sale screen's Ctrl+T) and the module made at start ("TDMSuperTEF").
void RegistrarSuperTEF();
