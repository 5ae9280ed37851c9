/*
 * Shows a column of image thumbnails and hands back the address of the one double-clicked. The
 * caller fills cdsIMG before the first show, which builds one label per row and starts a
 * background fetch for each through a shared web client. Each label carries its address as a
 * property, so the event filter can pass it to Escolher, which stores it in UrlImagem and accepts
 * the dialog.
 */
#include "backoffice/produtos/telas/FrmSeletor.h"

#include "backoffice/produtos/telas/TarefaFundo.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

TFrmSeletor::TFrmSeletor(produtosweb::TLimitesWeb limites, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_limites(std::move(limites))
{
    setObjectName(QStringLiteral("FrmSeletor"));
    setWindowTitle(QStringLiteral("Seletor de Imagens"));
    setFixedSize(210, 460);
    setStyleSheet(QStringLiteral("background-color: white;"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    sbImagens = new QScrollArea(this);
    sbImagens->setObjectName(QStringLiteral("sbImagens"));
    sbImagens->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbImagens->viewport()->installEventFilter(this);
    l->addWidget(sbImagens);
    // Built from the member because the parameter was already moved from in the initializer list.
    m_cliente = std::make_shared<produtosweb::TClienteWebCurl>(m_limites);
}

TFrmSeletor::~TFrmSeletor()
{
    m_cliente->Abortar(); // the thumbnails still being fetched end at once
}

void TFrmSeletor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_montado) montar();
}

void TFrmSeletor::montar()
{
    // Set once, so hiding and showing the dialog again neither rebuilds the list nor picks up
    // later changes to cdsIMG.
    m_montado = true;
    auto* painel = new QWidget;
    painel->setObjectName(QStringLiteral("pnlImagens"));
    // Each row takes 110 pixels, a 106-pixel label plus a 4-pixel gap, after a 1-pixel top margin:
    // three rows give 331.
    painel->setFixedSize(184, 1 + 110 * int(cdsIMG.size()));
    for (int i = 0; i < cdsIMG.size(); ++i) {
        const TLinha& linha = cdsIMG.at(i);
        auto* img = new QLabel(painel);
        img->setObjectName(QStringLiteral("img") + QString::number(linha.ID));
        img->setGeometry(1, 1 + 110 * i, 180, 106);
        img->setAlignment(Qt::AlignCenter);
        img->setCursor(Qt::PointingHandCursor);
        img->setToolTip(linha.URL);
        img->setProperty("url", linha.URL);
        img->installEventFilter(this);
        m_imagens << img;
        // The label may be gone when the image arrives, so the result goes through a guarded
        // pointer; the task holds its own reference to the client.
        QPointer<QLabel> alvo(img);
        const auto cliente = m_cliente;
        const QString url = linha.URL;
        produtos_telas::EmFundo<QImage>(
            img,
            [cliente, url] {
                produtosweb::TPedidoWeb p;
                p.url = url;
                p.userAgent = QStringLiteral("Mozilla/5.0");
                const produtosweb::TRespostaWeb r = cliente->Get(p);
                QImage imagem;
                // Any other outcome leaves the image null and the label blank, yet its address can
                // still be chosen.
                if (r.ok && r.status == 200) imagem.loadFromData(r.corpo);
                return imagem;
            },
            [alvo](const QImage& imagem) {
                if (alvo && !imagem.isNull())
                    alvo->setPixmap(QPixmap::fromImage(imagem.scaled(180, 106, Qt::KeepAspectRatio,
                                                                     Qt::SmoothTransformation)));
            },
            [](const QString&) { return QImage(); });
    }
    sbImagens->setWidget(painel);
}

void TFrmSeletor::Escolher(const QString& url)
{
    UrlImagem = url;
    accept();
}

bool TFrmSeletor::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (auto* img = qobject_cast<QLabel*>(o); img && m_imagens.contains(img)) {
            Escolher(img->property("url").toString());
            return true;
        }
    }
    if (e->type() == QEvent::Wheel && o == sbImagens->viewport()) {
        auto* w = static_cast<QWheelEvent*>(e);
        QScrollBar* b = sbImagens->verticalScrollBar();
        // One wheel notch (120) moves the list 10 pixels, upwards when the delta is positive.
        b->setValue(b->value() - w->angleDelta().y() / 120 * 10);
        return true;
    }
    return QDialog::eventFilter(o, e);
}
