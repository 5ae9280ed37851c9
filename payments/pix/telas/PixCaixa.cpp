#include "payments/pix/telas/PixCaixa.h"

#include "common/dados/Dados.h"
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
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSqlQuery>

std::function<void(const QStringList&, const QImage&, QWidget*)> PreverQrPix = [](const QStringList& linhas, const QImage& qr,
                                                                                   QWidget* parent) {
    QPrinter impressora(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&impressora, parent);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&linhas, &qr](QPrinter* p) {
        QPainter pt(p);
        const QRect area = p->pageLayout().paintRectPixels(p->resolution());
        int y = area.top();
        const int altura = pt.fontMetrics().height();
        for (const QString& l : linhas) {
            pt.drawText(area.left(), y + altura, l);
            y += altura + altura / 3;
        }
        const int lado = std::min(area.width(), area.height() - y) * 2 / 3;
        if (!qr.isNull() && lado > 0) pt.drawImage(QRect(area.left() + (area.width() - lado) / 2, y + altura, lado, lado), qr);
    });
    dlg.exec();
};

void ImprimirQrPix(TDados& dados, const QStringList& linhas, const QString& brcode, QWidget* parent)
{
    if (dados.Terminal(QStringLiteral("IMPRIME_PREVIEW")).toString().trimmed().toUpper() == QLatin1String("S")) {
        PreverQrPix(linhas, FiscPIXUtil::GerarImagemQrPix(brcode, 8), parent);
        return;
    }
    QStringList t;
    for (const QString& l : linhas) t << QStringLiteral("<ce>") + PosTags::EscaparTexto(l) + QStringLiteral("</ce>");
    t << QStringLiteral("<qrcode>") + brcode + QStringLiteral("</qrcode>");
    t << QStringLiteral("</corte>");
    TfrmPixDinamico::ImprimirTexto(dados, t.join(QLatin1Char('\n')));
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
        arquivo = f.sDirQrCodePNG;
        try {
            TfrmAguardarGeracaoPix::Exibir(f);
        } catch (const std::exception& e) {
            QFile::remove(arquivo);
            throw EFechaVenda(QString::fromUtf8(e.what()).trimmed());
        }
        pago = f.bAprovado;
    }
    QFile::remove(arquivo);
    if (!pago) {
        QCoreApplication::processEvents();
        throw EFechaVenda(QString::fromUtf8("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!"));
    }
}

void ReceberPixDinamico(TDados& dados, TDmPix& dm, int venda, Currency valor, QWidget* parent)
{
    bool ok = false;
    const int banco = dm.LerCampoEmpresa(QStringLiteral("API_PIX_BANCO")).toInt(&ok);
    QString msg;
    if (!dm.ConfiguracaoValida(ok ? banco : 0, msg)) throw EFechaVenda(msg);
    bool pago = false;
    {
        TfrmPixDinamico f(dados, dm, parent);
        f.rValorTotalPix = valor;
        f.iCodVenda = venda;
        f.iBanco = ok ? banco : 0;
        f.sDescricao = QStringLiteral("Referente a Venda Num: ") + QString::number(venda);
        QSqlQuery q = dados.Executa(QStringLiteral("SELECT V.CPF_NOTA, P.RAZAO FROM VENDAS_MASTER V LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE "
                                                   "WHERE V.CODIGO = ?"),
                                    {venda});
        if (q.next()) {
            const QString doc = q.value(0).toString().trimmed();
            QString digitos;
            for (const QChar c : doc)
                if (c.isDigit()) digitos += c;
            if (!digitos.isEmpty() && (digitos.length() == 11 || digitos.length() == 14) && TFechamentoVenda::ValidarDocumento(doc)) {
                f.sDoc = digitos;
                f.sNome = q.value(1).toString().trimmed();
            }
        }
        q.finish();
        TfrmPixDinamico::Exibir(f);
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
    auto modulo = [dm]() -> TDmPix& { return dm ? *dm : DmPix(); };
    s.receberPixEstatico = [d, parent, modulo](int venda, Currency valor) { ReceberPixEstatico(*d, modulo(), venda, valor, parent); };
    s.receberPixDinamico = [d, parent, modulo](int venda, Currency valor) { ReceberPixDinamico(*d, modulo(), venda, valor, parent); };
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
