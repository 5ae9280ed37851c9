/*
 * Shows a static PIX charge as QR image and copy-and-paste text, and lets the operator state by
 * hand whether the money arrived; nothing here asks a provider. The first show event runs
 * FormShow, which loads the receiver and key, generates the code, stores it on disk and draws it.
 * The amount and the sale fields must be set before the dialog is shown, because they are read
 * only then. The answer is left in bAprovado and in the dialog's result.
 */
#include "payments/pix/telas/FrmAguardarGeracaoPix.h"

#include "common/base/ServicoDialogo.h"
#include "payments/pix/FiscPIXUtil.h"
#include "payments/pix/FiscPixException.h"
#include "payments/pix/dados/DmPix.h"
#include "payments/pix/telas/FrmPixDinamico.h"
#include "payments/pix/telas/PixCaixa.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAguardarGeracaoPix::TfrmAguardarGeracaoPix(TDados& dados, TDmPix& dm, QWidget* parent)
    : QDialog(parent), FDados(dados), FDm(dm)
{
    setObjectName(QStringLiteral("frmAguardarGeracaoPix"));
    setWindowTitle(QString::fromUtf8("Pagamento PIX - Estático"));
    sDirQrCodePNG = QDir(dm.Pasta()).filePath(QStringLiteral("img/QrCode.png"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QString::fromUtf8("PIX Estático"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    lblVenda = new QLabel(this);
    lblVenda->setObjectName(QStringLiteral("lblVenda"));
    raiz->addWidget(lblVenda);
    auto* linhaValor = new QHBoxLayout;
    linhaValor->addWidget(new QLabel(QStringLiteral("Valor a receber:"), this));
    lblValor = new QLabel(this);
    lblValor->setObjectName(QStringLiteral("lblValor"));
    linhaValor->addWidget(lblValor);
    raiz->addLayout(linhaValor);
    imgQr = new QLabel(this);
    imgQr->setObjectName(QStringLiteral("pnlPIXimg"));
    imgQr->setMinimumSize(300, 300);
    imgQr->setAlignment(Qt::AlignCenter);
    raiz->addWidget(imgQr);
    raiz->addWidget(new QLabel(QString::fromUtf8("O cliente lê o QR Code ou usa o PIX Copia e Cola abaixo.\n"
                                                 "Confira o comprovante no celular do cliente ANTES de confirmar."),
                               this));
    raiz->addWidget(new QLabel(QStringLiteral("PIX Copia e Cola:"), this));
    auto* linhaCc = new QHBoxLayout;
    edtFluxoCopiaECola = new QPlainTextEdit(this);
    edtFluxoCopiaECola->setObjectName(QStringLiteral("edtFluxoCopiaECola"));
    edtFluxoCopiaECola->setReadOnly(true);
    edtFluxoCopiaECola->setMaximumHeight(70);
    linhaCc->addWidget(edtFluxoCopiaECola);
    btnFluxoCopiaECola = new QPushButton(QStringLiteral("Copiar (F4)"), this);
    linhaCc->addWidget(btnFluxoCopiaECola);
    raiz->addLayout(linhaCc);
    auto* baixo = new QHBoxLayout;
    btnNaprovado = new QPushButton(QString::fromUtf8("Não recebido (ESC)"), this);
    btnImprimeQR = new QPushButton(QStringLiteral("Imprimir QR (Ctrl+P)"), this);
    btnSaprovado = new QPushButton(QStringLiteral("PIX RECEBIDO (ENTER)"), this);
    // Without focus, no button can be pressed by the space bar, and the shortcuts are left to
    // keyPressEvent.
    for (QPushButton* b : {btnFluxoCopiaECola, btnNaprovado, btnImprimeQR, btnSaprovado}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    baixo->addWidget(btnNaprovado);
    baixo->addWidget(btnImprimeQR);
    baixo->addStretch();
    baixo->addWidget(btnSaprovado);
    raiz->addLayout(baixo);
    connect(btnSaprovado, &QPushButton::clicked, this, [this] { btnSaprovadoClick(); });
    connect(btnNaprovado, &QPushButton::clicked, this, [this] { btnNaprovadoClick(); });
    connect(btnFluxoCopiaECola, &QPushButton::clicked, this, [this] { btnFluxoCopiaEColaClick(); });
    connect(btnImprimeQR, &QPushButton::clicked, this, [this] { btnImprimeQRClick(); });
}

TfrmAguardarGeracaoPix::~TfrmAguardarGeracaoPix() = default;

void TfrmAguardarGeracaoPix::ConfigurarPix()
{
    // Data of an earlier run is dropped first, so a failed configuration leaves blank fields and
    // not another receiver's.
    vEMPRESA.clear();
    vRAZAO.clear();
    vCNPJ.clear();
    vCOD_PIX.clear();
    m_configurado = false;
    const QString cnpj = FDm.LerCampoEmpresa(QStringLiteral("CNPJ"));
    // An empty CNPJ is not searched for; it counts as a company not found. Either case shows the
    // message and returns without raising, so FormShow carries on with an empty key.
    const std::optional<TRecebedorPix> empresa = cnpj.isEmpty() ? std::nullopt : FDm.RecebedorDoCnpj(cnpj);
    if (!empresa) {
        TDialogo::Erro(QStringLiteral("PIX"), QString::fromUtf8("Erro na configuração do pix!"));
        return;
    }
    vCNPJ = empresa->cnpj;
    vRAZAO = vEMPRESA = empresa->razao;
    // This is the component owned by TDmPix, not a copy: the receiver set here stays in it after
    // the dialog closes.
    TFiscPixCD& cd = FDm.PixCD();
    cd.Recebedor.SetNome(vRAZAO);
    cd.Recebedor.SetCEP(empresa->cep);
    cd.Recebedor.SetCidade(empresa->cidade);
    cd.Recebedor.SetUF(empresa->uf);
    vCOD_PIX = FDm.ChavePixEstatica();
    m_configurado = true;
}

void TfrmAguardarGeracaoPix::FormShow()
{
    ConfigurarPix();
    lblValor->setText(FormatarReais(rValorTotalPix));
    lblVenda->setText(nVenda);
    vCHAVECC.clear();
    vVALOR = rValorTotalPix.toString(2);
    // The component refuses a missing receiver or key with its own message.
    const QString br = FDm.PixCD().GerarQRCodeEstatico(vCOD_PIX, rValorTotalPix, nVenda, iCodVenda);
    const QString arqGerado = QDir(FDm.Pasta()).filePath(QStringLiteral("logs/pixgerado.txt"));
    QDir().mkpath(QFileInfo(arqGerado).absolutePath());
    QFile g(arqGerado);
    // The file is truncated and so holds just the latest code. If it cannot be opened the charge
    // goes on without it.
    if (g.open(QIODevice::WriteOnly | QIODevice::Truncate)) g.write(br.toUtf8() + '\n');
    g.close();
    edtFluxoCopiaECola->setPlainText(br);
    vCHAVECC = edtFluxoCopiaECola->toPlainText();
    // A failure in this block costs only the image. The dialog stays open, since the
    // copy-and-paste text is already in place and is enough to pay with.
    try {
        // The first image, at factor 1, serves to learn the width of the code, which varies with
        // the length of the text. The null test must come before the division, because a null
        // image has width 0.
        const QImage base = FiscPIXUtil::GerarImagemQrPix(br, 1);
        if (base.isNull()) throw EFiscPixException("QR Code vazio");
        // Aims at an image of up to about 512 pixels with a whole factor: a base of 57 gives 512 /
        // 57 = 8. A base wider than 512 would give 0, which max raises to 1.
        const int fator = std::max(1, 512 / base.width());
        const QImage img = FiscPIXUtil::GerarImagemQrPix(br, fator);
        QDir().mkpath(QFileInfo(sDirQrCodePNG).absolutePath());
        img.save(sDirQrCodePNG, "PNG");
        // Only the picture on the screen is scaled to 300 pixels; the saved file keeps the larger
        // size.
        imgQr->setPixmap(QPixmap::fromImage(img.scaled(300, 300, Qt::KeepAspectRatio)));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Falha"),
                       QStringLiteral("Falha ao carregar QrCode: \n") + QString::fromUtf8(e.what()));
    }
}

void TfrmAguardarGeracaoPix::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can receive further show events, for instance when it is restored after being
    // minimized. Without this flag the code would be generated again.
    if (m_mostrado) return;
    m_mostrado = true;
    try {
        FormShow();
    } catch (const std::exception& ex) {
        TDialogo::Erro(QStringLiteral("PIX"), QString::fromUtf8(ex.what()));
        bAprovado = false;
        // The dialog is still being shown at this point, so the closing is queued and runs once
        // control is back in the event loop.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
    }
}

void TfrmAguardarGeracaoPix::btnSaprovadoClick()
{
    // The answer is stored before accept(), so it is already in place when the dialog finishes and
    // its caller goes on.
    bAprovado = true;
    accept();
}

void TfrmAguardarGeracaoPix::btnNaprovadoClick()
{
    bAprovado = false;
    reject();
}

void TfrmAguardarGeracaoPix::btnFluxoCopiaEColaClick()
{
    if (QClipboard* c = QApplication::clipboard()) c->setText(edtFluxoCopiaECola->toPlainText());
    TDialogo::Informar(QStringLiteral("PIX"), QStringLiteral("Chave copiada para a area de transferencia."));
}

QStringList TfrmAguardarGeracaoPix::LinhasQr() const
{
    return {vEMPRESA, vRAZAO, QStringLiteral("CNPJ: ") + vCNPJ, QStringLiteral("COD_PIX: ") + vCOD_PIX,
            QStringLiteral("VALOR: ") + FormatarReais(rValorTotalPix)};
}

void TfrmAguardarGeracaoPix::btnImprimeQRClick()
{
    // The button stays disabled while printing runs and is enabled again after a failure too,
    // because the exception is caught and shown here.
    btnImprimeQR->setEnabled(false);
    try {
        ImprimirQrPix(FDados, LinhasQr(), vCHAVECC, this);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("PIX"), QString::fromUtf8(e.what()));
    }
    btnImprimeQR->setEnabled(true);
}

void TfrmAguardarGeracaoPix::keyPressEvent(QKeyEvent* e)
{
    // Tested before the switch because it needs the modifier; a plain P falls through to the
    // default handling.
    if (e->key() == Qt::Key_P && (e->modifiers() & Qt::ControlModifier)) {
        btnImprimeQRClick();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btnSaprovadoClick();
        return;
    // Escape is taken here instead of being left to QDialog, so that bAprovado is set to false
    // before the dialog is rejected.
    case Qt::Key_Escape:
        btnNaprovadoClick();
        return;
    case Qt::Key_F4:
        btnFluxoCopiaEColaClick();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
