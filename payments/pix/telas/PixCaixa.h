#pragma once
// PIX in the programs: the checkout's two PIX steps, the refund offer after a sale's
// cancellation and the supervisor of refunds.
#include "common/base/Currency.h"
#include "pos/checkout/MeioPagamento.h"

#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStringList>

class QWidget;
class TDados;
class TDmPix;
struct TServicosCheckout;

// The static step (company's provider code 5): the static QR window; raises EFechaVenda
// "PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!" when the operator says it did not arrive.
void ReceberPixEstatico(TDados& dados, TDmPix& dm, int venda, Currency valor, QWidget* parent = nullptr);
// The dynamic step (any other code): the provider's settings checked, then the charge window;
// raises EFechaVenda with the settings' message or "PAGAMENTO PIX CANCELADO, VERIFIQUE E TENTE
// NOVAMENTE!".
void ReceberPixDinamico(TDados& dados, TDmPix& dm, int venda, Currency valor, QWidget* parent = nullptr);

// Puts both steps into the checkout's services (`dm` null: the program's module).
void InstalarPixNoCheckout(TServicosCheckout& s, TDados& dados, QWidget* parent, TDmPix* dm = nullptr);
// Refunds need a supervisor (TFrmSupervisor::AutorizarSeNecessario).
void PrepararSupervisorPix(TDmPix& dm, TDados& dados);
// PIX as a payment method of the checkout (registered under "PIX"): the static and dynamic steps,
// and, when the program offers it, the refund of a cancelled sale's PIX; on `dm` (null: the
// program's module).
class TMeioPagamentoPix : public TMeioPagamento
{
public:
    explicit TMeioPagamentoPix(bool ofereceDevolucao = false, TDmPix* dm = nullptr)
        : m_devolucao(ofereceDevolucao), m_dm(dm)
    {}
    QString Nome() const override { return QStringLiteral("PIX"); }
    void InstalarNoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela) override;
    // The supervisor of refunds prepared (PrepararSupervisorPix), then TDmPix::OferecerDevolucaoVenda.
    void OferecerDevolucao(TDados& dados, int venda, QWidget* janela) override;

private:
    bool m_devolucao;
    TDmPix* m_dm;
};

// Registers PIX among the program's payment methods; `ofereceDevolucao`: the refund offer after a
// sale's cancellation (the point of sale).
void RegistrarPix(bool ofereceDevolucao = false);

// The QR printout of a charge (no report template here): the data lines and the code go to the
// receipt printer (TImpressoraRecibo; the code as `<qrcode>`), or to a print preview
// (TfrmPreviaQrPix, shown through ServicoJanelas) when the terminal's IMPRIME_PREVIEW is "S".
void ImprimirQrPix(TDados& dados, const QStringList& linhas, const QString& brcode, QWidget* parent);

namespace pix_detalhe {
// The preview's printer, made before the dialog that draws on it.
struct TImpressoraDaPrevia
{
    QPrinter impressora{QPrinter::HighResolution};
};
} // namespace pix_detalhe

// The print preview of a QR printout: the data lines, then the code's image centred below them.
class TfrmPreviaQrPix : private pix_detalhe::TImpressoraDaPrevia, public QPrintPreviewDialog
{
public:
    TfrmPreviaQrPix(QStringList linhas, QImage qr, QWidget* parent = nullptr);
    const QStringList& Linhas() const { return m_linhas; }
    const QImage& Qr() const { return m_qr; }

private:
    QStringList m_linhas;
    QImage m_qr;
};
