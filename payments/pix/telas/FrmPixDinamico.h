#pragma once
// The dynamic PIX charge window: the value of each charge (at most what is still due), the
// charge created at the provider, its QR code and copy-and-paste text, the provider polled every
// third second until paid, removed or expired, each charge recorded in table PIX and its
// receipt printed; approved once the whole value was received.
//
// Provider calls run on the window's worker thread, one at a time; the window keeps the
// database. A charge the window leaves open (closing, expiry) is queried first and removed at
// the provider when not paid.
#include "common/base/Currency.h"
#include "payments/pix/telas/TrabalhoPsp.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TDados;
class TDmPix;

class TfrmPixDinamico : public QDialog
{
    Q_OBJECT
public:
    TfrmPixDinamico(TDados& dados, TDmPix& dm, QWidget* parent = nullptr);
    ~TfrmPixDinamico() override;

    // Set by the caller before showing.
    Currency rValorTotalPix;
    int iCodVenda = 0;
    int iBanco = 0;
    QString sDescricao;
    QString sNome, sDoc;
    bool bModoOS = false;
    // Read after.
    bool bAprovado = false;
    QString sRefPagamento;

    void FormShow();
    void GerarCobranca();
    void tmrPollTimer();
    void btnCopiarClick();
    void btnImprimirQRClick();
    // The closing question and the abandoned charge; false keeps the window.
    bool FormCloseQuery();
    // Waits for the provider call in progress and handles its answer.
    void AguardarChamada();
    bool Fechado() const { return m_fechado; }

    QString TxId() const { return FTxId; }
    QString BRCode() const { return FBRCode; }
    int CodigoPixTab() const { return FCodigoPixTab; }
    Currency ValorRestante() const { return FValorRestante; }
    int SegundosRestantes() const { return FSegRestantes; }
    QString ArquivoQr() const { return FDirQrCodePNG; }
    QString TextoComprovante(const QString& e2eid) const;
    // The data lines of the QR printout.
    QStringList LinhasQr() const;

    QLabel* lblTotal = nullptr;
    QLabel* lblRestante = nullptr;
    QLabel* lblPSP = nullptr;
    QLineEdit* edtValor = nullptr;
    QPushButton* btnGerar = nullptr;
    QLabel* imgQR = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pbExpiracao = nullptr;
    QPlainTextEdit* memCopiaCola = nullptr;
    QPushButton* btnCopiar = nullptr;
    QPushButton* btnImprimirQR = nullptr;
    QPushButton* btnCancelar = nullptr;
    QTimer* tmrPoll = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Consulta
    {
        bool ok = false;
        QString status, e2e, erro;
    };
    Consulta ConsultarAgora(const QString& txid);
    bool RemoverAgora(const QString& txid, QString& erro);
    void TratarConsulta(const QString& txid, const Consulta& c);
    void AcertarPendentesDaVenda();
    void AtualizarTotais();
    void RegistrarPagamento(const QString& e2eid);
    void Pago(const QString& e2eid);
    void Expirou();
    void Abandonar();
    void LimparCobranca(const QString& status = QString());
    void ImprimirComprovante(const QString& e2eid);
    void Log(const QString& texto);
    void Encerrar(bool aprovado);

    TDados& FDados;
    TDmPix& FDm;
    TTrabalhoPsp m_trab;
    QString FTxId, FBRCode;
    int FCodigoPixTab = 0;
    Currency FValorAtual, FValorRestante;
    int FSegRestantes = 0;
    int FTickConsulta = 0;
    bool FConsultando = false;
    bool m_recebeuParte = false;
    bool m_mostrado = false;
    bool m_fechado = false;
    QString FDirQrCodePNG;
};

// "60,00": two decimals with the decimal comma, no grouping.
QString FormatarValorPix(Currency v);
