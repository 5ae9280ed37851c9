/*
 * Builds a frameless 511 by 484 dialog filled by one label and lets a single-shot timer accept it.
 * Each show reloads the picture first and starts the countdown after that, so loading takes
 * nothing from the viewing time. Without a data module, a configured path or a readable file the
 * label keeps what it already shows, at first its text. Double-clicks on the label arrive through
 * an event filter, since QLabel has no signal for them.
 */
#include "shell/Splash.h"

#include "common/dados/Dados.h"
#include "common/dados/PainelPrincipal.h"
#include "common/base/LogOperacao.h"
#include "common/ui/ServicoJanelas.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(511, 484);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(QStringLiteral("Zorovezida"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    QFont f = Image1->font();
    f.setPixelSize(40);
    f.setBold(true);
    Image1->setFont(f);
    Image1->installEventFilter(this);
    v->addWidget(Image1);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(INTERVALO_MS);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
}

void TfrmSplash::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CarregaImagem();
    Timer1->start();
}

void TfrmSplash::CarregaImagem()
{
    // Stays false through every early return and a caught error; only a picture that was really
    // loaded sets it.
    FPersonalizada = false;
    if (!Dados) return;
    try {
        Dados->AbreParametro();
        const QString arquivo = Dados->Parametro(QStringLiteral("TELA_ABERTURA")).toString().trimmed();
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) return;
        QPixmap px(arquivo);
        if (px.isNull()) return;
        // Scaled inside the dialog's fixed size with the proportions kept: a 1022 by 484 picture
        // becomes 511 by 242.
        Image1->setPixmap(px.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        FPersonalizada = true;
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Splash"), QStringLiteral("imagem"), QString::fromUtf8(e.what()));
    }
}

void TfrmSplash::Image1DblClick()
{
    if (!Dados) return;
    if (Dados->Parametro(QStringLiteral("BLOQUEAR_PERSONALIZACAO")).toString().trimmed() == QLatin1String("S")) return;
    // The countdown must not accept the dialog while the file choice is open. It starts again in
    // full afterwards, also after a cancel or a failed save, which is only logged.
    Timer1->stop();
    const QString arquivo = ServicoJanelas::Atual()
                                .EscolherArquivo(this, QStringLiteral("Imagem de abertura"),
                                                 QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"))
                                .trimmed();
    if (!arquivo.isEmpty()) {
        try {
            TPainelPrincipal(*Dados).GravarImagemAbertura(arquivo);
        } catch (const std::exception& e) {
            TLog::Erro(QStringLiteral("Splash"), QStringLiteral("imagem"), QString::fromUtf8(e.what()));
        }
        CarregaImagem();
    }
    Timer1->start();
}

bool TfrmSplash::eventFilter(QObject* o, QEvent* e)
{
    if (o == Image1 && e->type() == QEvent::MouseButtonDblClick) {
        Image1DblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
