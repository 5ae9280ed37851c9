/*
 * Links the checkout to the PIX windows. InstalarPixNoCheckout stores two callbacks in the
 * checkout's services, and each one builds a window, shows it through ServicoJanelas and reads
 * bAprovado afterwards. A normal return means that the window was approved; a refusal leaves as
 * EFechaVenda, so the caller must not count the payment before the call returns. The printout of
 * the QR code and the refund offer stand beside this path, the latter setting the supervisor
 * callback before the module is asked to refund.
 */
#include "payments/pix/telas/PixCaixa.h"

#include "common/dados/Dados.h"
#include "common/impressao/ImpressoraRecibo.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"
#include "payments/pix/dados/DmPix.h"
#include "payments/pix/telas/FrmAguardarGeracaoPix.h"
#include "payments/pix/telas/FrmPixDinamico.h"
#include "pos/checkout/FechamentoVenda.h"

#include "devices/impressora/PosTags.h"
#include "payments/pix/FiscPIXUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>

TfrmPreviaQrPix::TfrmPreviaQrPix(QStringList linhas, QImage qr, QWidget* parent)
    : QPrintPreviewDialog(&impressora, parent), m_linhas(std::move(linhas)), m_qr(std::move(qr))
{
    setObjectName(QStringLiteral("frmPreviaQrPix"));
    // The drawing is done anew whenever the preview asks for it, so it reads the members and keeps
    // nothing between runs. Positions are pixels at the printer's resolution, and y moves down by
    // four thirds of the font height per line.
    QObject::connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        QPainter pt(p);
        const QRect area = p->pageLayout().paintRectPixels(p->resolution());
        int y = area.top();
        const int altura = pt.fontMetrics().height();
        for (const QString& l : m_linhas) {
            pt.drawText(area.left(), y + altura, l);
            y += altura + altura / 3;
        }
        // The side is two thirds of the smaller of the page width and the height left: with 3000
        // by 4200 pixels it is 2000, drawn 500 from the left edge. When the lines fill the page it
        // is not positive and no image is drawn.
        const int lado = std::min(area.width(), area.height() - y) * 2 / 3;
        if (!m_qr.isNull() && lado > 0)
            pt.drawImage(QRect(area.left() + (area.width() - lado) / 2, y + altura, lado, lado), m_qr);
    });
}

void ImprimirQrPix(TDados& dados, const QStringList& linhas, const QString& brcode, QWidget* parent)
{
    if (dados.Terminal(QStringLiteral("IMPRIME_PREVIEW")).toString().trimmed().toUpper() == QLatin1String("S")) {
        TfrmPreviaQrPix previa(linhas, FiscPIXUtil::GerarImagemQrPix(brcode, 8), parent);
        ServicoJanelas::Atual().Exibir(previa);
        return;
    }
    QStringList t;
    for (const QString& l : linhas) t << QStringLiteral("<ce>") + PosTags::EscaparTexto(l) + QStringLiteral("</ce>");
    t << QStringLiteral("<qrcode>") + brcode + QStringLiteral("</qrcode>");
    t << QStringLiteral("</corte>");
    TImpressoraRecibo::Atual().Imprimir(dados, t.join(QLatin1Char('\n')));
}

void ReceberPixEstatico(TDados& dados, TDmPix& dm, int venda, Currency valor, QWidget* parent)
{
    bool pago = false;
    QString arquivo;
    {
        TfrmAguardarGeracaoPix f(dados, dm, parent);
        f.rValorTotalPix = valor;
        f.iCodVenda = QString::number(venda);
        f.nVenda = QStringLiteral("PV") + QString::number(venda);
        // Copied while the window exists, because the file is removed after the block, when the
        // window is already destroyed.
        arquivo = f.sDirQrCodePNG;
        try {
            ServicoJanelas::Atual().Exibir(f);
        } catch (const std::exception& e) {
            QFile::remove(arquivo);
            throw EFechaVenda(QString::fromUtf8(e.what()).trimmed());
        }
        pago = f.bAprovado;
    }
    QFile::remove(arquivo);
    if (!pago) {
        // Events still queued, such as repaints after the window closed, are handled before the
        // exception goes up to the checkout.
        QCoreApplication::processEvents();
        throw EFechaVenda(QString::fromUtf8("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!"));
    }
}

void ReceberPixDinamico(TDados& dados, TDmPix& dm, int venda, Currency valor, QWidget* parent)
{
    bool ok = false;
    const int banco = dm.LerCampoEmpresa(QStringLiteral("API_PIX_BANCO")).toInt(&ok);
    QString msg;
    // Checked before the window is built, since building it already starts its worker thread.
    if (!dm.ConfiguracaoValida(ok ? banco : 0, msg)) throw EFechaVenda(msg);
    bool pago = false;
    {
        TfrmPixDinamico f(dados, dm, parent);
        f.rValorTotalPix = valor;
        f.iCodVenda = venda;
        f.iBanco = ok ? banco : 0;
        f.sDescricao = QStringLiteral("Referente a Venda Num: ") + QString::number(venda);
        const TDevedorVendaPix devedor = dm.DevedorDaVenda(venda);
        const QString& doc = devedor.documento;
        QString digitos;
        for (const QChar c : doc)
            if (c.isDigit()) digitos += c;
        // Name and document are passed together or not at all: 11 digits (CPF) or 14 (CNPJ),
        // counted without punctuation, and accepted by ValidarDocumento. Otherwise both stay
        // empty.
        if (!digitos.isEmpty() && (digitos.length() == 11 || digitos.length() == 14) &&
            TFechamentoVenda::ValidarDocumento(doc)) {
            f.sDoc = digitos;
            f.sNome = devedor.nome;
        }
        ServicoJanelas::Atual().Exibir(f);
        pago = f.bAprovado;
    }
    if (!pago) {
        QCoreApplication::processEvents();
        throw EFechaVenda(QStringLiteral("PAGAMENTO PIX CANCELADO, VERIFIQUE E TENTE NOVAMENTE!"));
    }
}

void PrepararSupervisorPix(TDmPix& dm, TDados& dados)
{
    TDados* d = &dados;
    dm.AutorizarDevolucao = [d] { return TFrmSupervisor::AutorizarSeNecessario(*d, nullptr); };
}

void InstalarPixNoCheckout(TServicosCheckout& s, TDados& dados, QWidget* parent, TDmPix* dm)
{
    TDados* d = &dados;
    // The module is looked up at each payment, so a null `dm` calls DmPix() only when a payment
    // starts. The callbacks keep plain pointers, so `dados`, `parent` and `dm` must outlive them.
    auto modulo = [dm]() -> TDmPix& { return dm ? *dm : DmPix(); };
    s.receberPixEstatico = [d, parent, modulo](int venda, Currency valor) {
        ReceberPixEstatico(*d, modulo(), venda, valor, parent);
    };
    s.receberPixDinamico = [d, parent, modulo](int venda, Currency valor) {
        ReceberPixDinamico(*d, modulo(), venda, valor, parent);
    };
}

void TMeioPagamentoPix::InstalarNoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela)
{
    InstalarPixNoCheckout(servicos, dados, janela, m_dm);
}

void TMeioPagamentoPix::OferecerDevolucao(TDados&, int venda, QWidget*)
{
    if (!m_devolucao) return;
    TDmPix& dm = m_dm ? *m_dm : DmPix();
    PrepararSupervisorPix(dm, dm.Dados());
    dm.OferecerDevolucaoVenda(venda);
}

void RegistrarPix(bool ofereceDevolucao)
{
    TRegistroMeiosPagamento::Registrar(std::make_shared<TMeioPagamentoPix>(ofereceDevolucao));
}
