/*
 * Asks where a new purchase comes from by showing one card per available origin and returning the
 * one chosen. The constructor builds the cards from the table kCartoes; mouse clicks arrive
 * through eventFilter, digits and Esc through keyPressEvent, and both end in Escolha, which checks
 * availability, stores FEscolha and closes the dialog. Escolher wraps this in a modal call, logs
 * the outcome and answers oeCancelou unless the dialog was accepted.
 */
#include "backoffice/compras/telas/FrmOrigemEntrada.h"

#include "common/base/LogOperacao.h"
#include "common/ui/ServicoJanelas.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

struct TCartao
{
    TOrigemEntrada origem;
    const char* nome;
    const char* caption;
    const char* texto;
    const char* palavra;
    unsigned cor; // $BBGGRR
};

// The table's order is the order on screen, while the digit on a card comes from the enum value.
// The texts are UTF-8 and are decoded where they are used.
const TCartao kCartoes[] = {
    {TOrigemEntrada::oeArquivoXml, "cardXml", "Arquivo XML", "Tenho o arquivo do XML aqui no computador.", "arquivo XML", 0xC87D3C},
    {TOrigemEntrada::oeChaveAcesso, "cardChave", "Chave de acesso", "Tenho os 44 dígitos, com a DANFE em mãos.", "chave de acesso",
     0x50AF4C},
    {TOrigemEntrada::oeManifesto, "cardSefaz", "Notas da SEFAZ", "Escolher entre as notas emitidas contra o meu CNPJ.",
     "notas da SEFAZ", 0x0098FF},
    {TOrigemEntrada::oeManual, "cardManual", "Digitar à mão", "Sem XML: produtor rural, cupom, nota de importação.",
     "digitar a mao", 0xB0279C},
};

// The lowest byte is red, so the bytes are taken in reverse for HTML: 0xC87D3C gives "#3c7dc8".
// Each part is padded to two digits, without which 0x0098FF would lose a zero of its blue.
QString CorHtml(unsigned bbggrr)
{
    const unsigned r = bbggrr & 0xFF, g = (bbggrr >> 8) & 0xFF, b = (bbggrr >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0'));
}

} // namespace

// An origin with no card, oeCancelou among them, falls out of the loop and gets the word for
// cancelling.
QString PalavraOrigem(TOrigemEntrada o)
{
    for (const auto& c : kCartoes)
        if (c.origem == o) return QString::fromUtf8(c.palavra);
    return QStringLiteral("cancelou");
}

TfrmOrigemEntrada::TfrmOrigemEntrada(const QSet<TOrigemEntrada>& disponiveis, QWidget* parent)
    : QDialog(parent), m_disponiveis(disponiveis)
{
    // Added to the dialog's own copy of the set, so at least one card shows even when the caller
    // passes an empty set.
    m_disponiveis.insert(TOrigemEntrada::oeManual);
    setObjectName(QStringLiteral("frmOrigemEntrada"));
    setWindowTitle(QStringLiteral("Nova entrada de mercadoria"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Como esta mercadoria entrou?"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    titulo->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    raiz->addWidget(titulo);
    auto* sub = new QLabel(QStringLiteral("Clique no cartão ou tecle o número. O lançamento é o mesmo nos quatro casos."), this);
    sub->setObjectName(QStringLiteral("lblSubtitulo"));
    raiz->addWidget(sub);
    auto* grade = new QGridLayout;
    int n = 0;
    for (const auto& c : kCartoes) {
        auto* card = new QFrame(this);
        card->setObjectName(QString::fromLatin1(c.nome));
        card->setFrameShape(QFrame::StyledPanel);
        card->setCursor(Qt::PointingHandCursor);
        auto* lay = new QHBoxLayout(card);
        auto* barra = new QFrame(card);
        barra->setFixedWidth(8);
        barra->setStyleSheet(QStringLiteral("background: %1;").arg(CorHtml(c.cor)));
        lay->addWidget(barra);
        auto* textos = new QVBoxLayout;
        auto* cap = new QLabel(QString::fromUtf8(c.caption), card);
        cap->setStyleSheet(QStringLiteral("font-weight: bold;"));
        textos->addWidget(cap);
        textos->addWidget(new QLabel(QString::fromUtf8(c.texto), card));
        lay->addLayout(textos, 1);
        auto* num = new QLabel(QString::number(int(c.origem)), card);
        num->setStyleSheet(QStringLiteral("font-size: 18pt; color: %1;").arg(CorHtml(c.cor)));
        lay->addWidget(num);
        card->installEventFilter(this);
        // A release is delivered to the label or bar under the pointer, so the children need the
        // filter as much as the card does. It runs after they are all created; a child added later
        // would not be covered.
        for (QWidget* w : card->findChildren<QWidget*>()) w->installEventFilter(this);
        card->setVisible(m_disponiveis.contains(c.origem));
        // Indexed by the enum value, 1 to 4. Slot 0 stays null, which is what Cartao returns for
        // oeCancelou.
        m_cartoes[int(c.origem)] = card;
        if (m_disponiveis.contains(c.origem)) {
            // n counts visible cards only, so hidden ones leave no gap: with just XML and manual
            // available they land at (0,0) and (0,1).
            grade->addWidget(card, n / 2, n % 2);
            ++n;
        }
    }
    raiz->addLayout(grade);
}

QFrame* TfrmOrigemEntrada::Cartao(TOrigemEntrada o) const
{
    return m_cartoes[int(o)];
}

void TfrmOrigemEntrada::Escolha(TOrigemEntrada o)
{
    if (o == TOrigemEntrada::oeCancelou) {
        FEscolha = o;
        reject();
        return;
    }
    // An origin not offered is ignored and the dialog stays open; this covers the digit keys,
    // which do not look at visibility.
    if (!m_disponiveis.contains(o)) return;
    FEscolha = o;
    accept();
}

void TfrmOrigemEntrada::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    // Key codes of digits are consecutive, so Key_3 minus Key_0 gives 3, oeManifesto. Digits sent
    // with the keypad modifier pass on to QDialog.
    if (k >= Qt::Key_1 && k <= Qt::Key_4 && !(e->modifiers() & Qt::KeypadModifier)) {
        Escolha(TOrigemEntrada(k - Qt::Key_0));
        return;
    }
    if (k == Qt::Key_Escape) {
        Escolha(TOrigemEntrada::oeCancelou);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmOrigemEntrada::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i <= 4; ++i) {
            QFrame* c = m_cartoes[i];
            if (c && (o == c || c->isAncestorOf(qobject_cast<QWidget*>(o)))) {
                Escolha(TOrigemEntrada(i));
                // Consumes the event, so it does not travel on to the card and choose a second
                // time.
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

TOrigemEntrada TfrmOrigemEntrada::Escolher(const QSet<TOrigemEntrada>& disponiveis, QWidget* parent)
{
    TLog::Passo(QStringLiteral("Compras"), QStringLiteral("perguntando a origem da entrada"));
    TfrmOrigemEntrada dlg(disponiveis, parent);
    const int r = ServicoJanelas::Atual().Exibir(dlg);
    // FEscolha counts only after an accept; any other way of closing the dialog is a cancellation.
    const TOrigemEntrada o = r == QDialog::Accepted ? dlg.FEscolha : TOrigemEntrada::oeCancelou;
    TLog::Info(QStringLiteral("Compras"), QStringLiteral("origem escolhida"), PalavraOrigem(o));
    return o;
}
