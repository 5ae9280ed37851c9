/*
 * Shows what the updater is doing and lets the user check, download and install. Atualizar is the
 * centre: it reads the updater's state and rebuilds the status rows, texts and button states, and
 * it runs on show, after the actions and when the updater calls AoMudar. FInstalando is set while
 * a package is being applied and blocks the keys, the buttons and closing. AbrirAtualizacao allows
 * one window at a time, takes over AoMudar while it is open and puts the earlier handler back
 * afterwards.
 */
#include "backoffice/atualizacao/telas/FormAtualizacao.h"

#include "common/atualizacao/Atualizador.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace {

// Green marks good news (newer version, package ready, nothing new), orange something left to do
// (no server set, update available), red an error or a mandatory update.
const QColor kVerde(80, 175, 76), kLaranja(232, 124, 26), kVermelho(214, 48, 59);
// The window now open, or null; a QPointer clears itself if the window is destroyed by other
// means.
QPointer<TFormAtualizacao> g_aberta;

QString Cor(const QColor& c)
{
    return QStringLiteral("color: %1;").arg(c.name());
}

// The button bar has no layout, so positions are given by hand. A button at 180 with width 150
// ends at 330, 10 short of the next one at 340.
QPushButton* botao(const char* nome, const QString& texto, int esquerda, int largura, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setGeometry(esquerda, 10, largura, 36);
    return b;
}

} // namespace

// Zero and negative sizes give "-". Below 1048576 bytes the result is in whole KB, so 512000 gives
// "500 KB"; from there on it is in MB with one decimal, so 1572864 gives 1.5 MB, written with the
// locale's decimal sign.
QString TextoTamanho(qint64 bytes)
{
    if (bytes <= 0) return QStringLiteral("-");
    const QLocale l;
    if (bytes < 1048576) return l.toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" KB");
    return l.toString(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

TFormAtualizacao::TFormAtualizacao(TAtualizador& atualizador, QWidget* parent)
    : QDialog(parent), FAtualizador(atualizador)
{
    setObjectName(QStringLiteral("FormAtualizacao"));
    setWindowTitle(QString::fromUtf8("Atualização do sistema"));
    setFixedSize(760, 600);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    // The default action after a successful install. It is a member so that it can be replaced, or
    // emptied, which FBtnInstalarClick checks for.
    Terminar = [] { SolicitarTermino(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* cabecalho = new QWidget(this);
    cabecalho->setFixedHeight(58);
    cabecalho->setAutoFillBackground(true);
    cabecalho->setStyleSheet(QStringLiteral("background: rgb(44, 90, 160);"));
    auto* titulo = new QLabel(QString::fromUtf8("Atualização do sistema"), cabecalho);
    titulo->setGeometry(20, 8, 720, 24);
    titulo->setStyleSheet(QStringLiteral("color: white; font-size: 13pt; font-weight: bold; background: transparent;"));
    auto* sub = new QLabel(QString::fromUtf8("O download acontece em segundo plano — você pode fechar esta janela e "
                                             "continuar trabalhando"),
                           cabecalho);
    sub->setGeometry(20, 33, 720, 18);
    sub->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    raiz->addWidget(cabecalho);

    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(20, 20, 20, 4);
    FSituacao = new QFrame(corpo);
    FSituacao->setObjectName(QStringLiteral("FSituacao"));
    static_cast<QFrame*>(FSituacao)->setFrameShape(QFrame::Box);
    FSituacao->setFixedHeight(140);
    v->addWidget(FSituacao);
    v->addSpacing(14);
    FEstado = new QLabel(QStringLiteral(" "), corpo);
    FEstado->setObjectName(QStringLiteral("FEstado"));
    FEstado->setFixedHeight(22);
    QFont negrito = FEstado->font();
    negrito.setPointSize(10);
    negrito.setBold(true);
    FEstado->setFont(negrito);
    v->addWidget(FEstado);
    v->addSpacing(6);
    FProgresso = new QProgressBar(corpo);
    FProgresso->setObjectName(QStringLiteral("FProgresso"));
    FProgresso->setFixedHeight(20);
    FProgresso->setRange(0, 100);
    FProgresso->hide();
    v->addWidget(FProgresso);
    v->addSpacing(10);
    auto* rotulo = new QLabel(QString::fromUtf8("O que muda nesta versão"), corpo);
    rotulo->setFixedHeight(18);
    rotulo->setStyleSheet(QStringLiteral("color: gray;"));
    v->addWidget(rotulo);
    v->addSpacing(4);
    FNotas = new QPlainTextEdit(corpo);
    FNotas->setObjectName(QStringLiteral("FNotas"));
    FNotas->setReadOnly(true);
    // Without focus the text box cannot take key presses, so the shortcuts reach the form's
    // keyPressEvent.
    FNotas->setFocusPolicy(Qt::NoFocus);
    v->addWidget(FNotas, 1);
    raiz->addWidget(corpo, 1);

    auto* botoes = new QWidget(this);
    botoes->setFixedHeight(58);
    FBtnVerificar = botao("FBtnVerificar", QString::fromUtf8("F5 · Procurar"), 20, 150, botoes);
    FBtnBaixar = botao("FBtnBaixar", QString::fromUtf8("F2 · Baixar agora"), 180, 150, botoes);
    FBtnInstalar = botao("FBtnInstalar", QString::fromUtf8("F8 · Instalar e reiniciar"), 340, 190, botoes);
    FBtnSair = botao("FBtnSair", QString::fromUtf8("ESC · Fechar"), 610, 130, botoes);
    raiz->addWidget(botoes);
    connect(FBtnVerificar, &QPushButton::clicked, this, &TFormAtualizacao::FBtnVerificarClick);
    connect(FBtnBaixar, &QPushButton::clicked, this, &TFormAtualizacao::FBtnBaixarClick);
    connect(FBtnInstalar, &QPushButton::clicked, this, &TFormAtualizacao::FBtnInstalarClick);
    connect(FBtnSair, &QPushButton::clicked, this, &TFormAtualizacao::reject);
}

// Reads the rows back from the labels on screen. It relies on Atualizar creating each legend just
// before its value and nothing else directly under FSituacao: four labels give two pairs.
QList<QPair<QString, QString>> TFormAtualizacao::Situacao() const
{
    QList<QPair<QString, QString>> r;
    const QList<QLabel*> rotulos = FSituacao->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i + 1 < rotulos.size(); i += 2) r.append({rotulos[i]->text(), rotulos[i + 1]->text()});
    return r;
}

// Takes the state, the manifest and the flags once at the top, so the rows, colours and buttons
// below are decided from the same values.
void TFormAtualizacao::Atualizar()
{
    const TEstadoAtualizacao estado = FAtualizador.Estado();
    const TManifesto m = FAtualizador.Manifesto();
    const bool pronto = FAtualizador.TemPacotePronto();
    const bool configurado = FAtualizador.Configurado();
    const bool ocupado = FAtualizador.Ocupado();

    // The old labels are deleted at once and not with deleteLater, otherwise Situacao could still
    // find them beside the new ones.
    qDeleteAll(FSituacao->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    int topo = 14;
    // Adds one legend and value pair and moves topo down by 24, so rows start at 14, 38, 62 and so
    // on. An invalid colour, the default, leaves the value in the normal text colour.
    auto linha = [&](const QString& legenda, const QString& valor, const QColor& cor = QColor()) {
        auto* l = new QLabel(legenda, FSituacao);
        l->setGeometry(14, topo, 170, 17);
        l->setStyleSheet(QStringLiteral("color: gray;"));
        auto* val = new QLabel(valor, FSituacao);
        // 204 is the left offset of 190 plus a margin of 14: a content width of 700 gives 496. The
        // floor of 160 covers a frame that has not been laid out yet.
        val->setGeometry(190, topo, std::max(160, FSituacao->contentsRect().width() - 204), 17);
        QFont f = val->font();
        f.setBold(true);
        val->setFont(f);
        if (cor.isValid()) val->setStyleSheet(Cor(cor));
        // Widgets added to a parent that is already visible stay hidden until shown.
        l->show();
        val->show();
        topo += 24;
    };
    linha(QString::fromUtf8("Versão instalada"), FAtualizador.VersaoLocal().Completa());
    if (configurado)
        linha(QStringLiteral("Procura em"), UrlParaLog(FAtualizador.UrlManifesto()));
    else
        linha(QStringLiteral("Servidor"), QString::fromUtf8("não configurado"), kLaranja);
    if (configurado && m.Lido) {
        // Below 1 means the server's version is equal or older, so it is listed plainly; only a
        // newer one is announced as available.
        if (m.Versao.Compare(FAtualizador.VersaoLocal()) < 1)
            linha(QString::fromUtf8("Versão no servidor"), m.Versao.Texto());
        else
            linha(QString::fromUtf8("Versão disponível"), m.Versao.Texto(), kVerde);
        linha(QStringLiteral("Tamanho do pacote"), TextoTamanho(m.Tamanho));
        if (m.Obrigatoria) linha(QStringLiteral("Tipo"), QString::fromUtf8("atualização obrigatória"), kVermelho);
    }
    // Does not depend on the manifest: a package downloaded earlier is listed even before the
    // server has been read.
    if (pronto)
        linha(QStringLiteral("Pacote baixado"),
              QString::fromUtf8("versão ") + FAtualizador.VersaoPronta().Texto() +
                  QStringLiteral(", conferido e pronto"),
              kVerde);
    if (estado == TEstadoAtualizacao::eaBaixando)
        linha(QStringLiteral("Recebido"), TextoTamanho(FAtualizador.BytesBaixados()) + QStringLiteral(" de ") +
                                              TextoTamanho(FAtualizador.BytesTotal()));

    QString texto = FAtualizador.DescricaoEstado();
    // With no description from the updater, the text tells the user the next step: check for a
    // version, or set the address first.
    if (texto.isEmpty())
        texto = configurado
                    ? QString::fromUtf8("Clique em Procurar para ver se há versão nova.")
                    : QString::fromUtf8("Informe o endereço de atualização em Configurações > Config. Fiscais > "
                                        "Atualização.");
    FEstado->setText(texto);
    QColor cor;
    if (estado == TEstadoAtualizacao::eaSemNovidade || estado == TEstadoAtualizacao::eaPronta) cor = kVerde;
    if (estado == TEstadoAtualizacao::eaDisponivel) cor = kLaranja;
    if (estado == TEstadoAtualizacao::eaErro) cor = kVermelho;
    // An empty style sheet removes the colour left by the previous state.
    FEstado->setStyleSheet(cor.isValid() ? Cor(cor) : QString());

    FProgresso->setVisible(estado == TEstadoAtualizacao::eaBaixando || estado == TEstadoAtualizacao::eaConferindo);
    // While the package is being verified the download is over, so the bar stays full instead of
    // following the percentage.
    FProgresso->setValue(estado == TEstadoAtualizacao::eaConferindo ? 100 : FAtualizador.Percentual());

    if (m.Lido && !m.Notas.isEmpty()) {
        QString notas = m.Notas;
        notas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        FNotas->setPlainText(notas);
    } else if (m.Lido) {
        FNotas->setPlainText(QString::fromUtf8("O servidor não publicou a lista de mudanças desta versão."));
    } else {
        FNotas->setPlainText(QString::fromUtf8("A lista de mudanças aparece aqui depois que o sistema consultar o "
                                               "servidor."));
    }
    // Checking needs an address and an idle updater, and downloading needs a version on offer.
    // Installing needs only a ready package. FInstalando turns off all four buttons, and the
    // shortcuts rely on these same states.
    FBtnVerificar->setEnabled(configurado && !ocupado && !FInstalando);
    FBtnBaixar->setEnabled(estado == TEstadoAtualizacao::eaDisponivel && !ocupado && !FInstalando);
    FBtnInstalar->setEnabled(pronto && !FInstalando);
    FBtnSair->setEnabled(!FInstalando);
}

void TFormAtualizacao::FBtnVerificarClick()
{
    FAtualizador.Verificar();
    // Refreshes at once, without waiting for the updater to call AoMudar.
    Atualizar();
}

void TFormAtualizacao::FBtnBaixarClick()
{
    FAtualizador.Baixar();
    Atualizar();
}

// Asks first, then applies the package with the form locked. Success restarts and ends the
// program; failure unlocks the form and shows the updater's error text.
void TFormAtualizacao::FBtnInstalarClick()
{
    const QString versao = FAtualizador.VersaoPronta().Texto();
    if (!TDialogo::Confirmar(
            QString::fromUtf8("Instalar a versão ") + versao + QStringLiteral("?"),
            QString::fromUtf8("O pacote já está baixado e conferido. A instalação leva alguns segundos."),
            TDialogo::Linhas(
                QString::fromUtf8("O sistema vai fechar e abrir de novo sozinho.\nA versão atual fica guardada como "
                                  "cópia, e é apagada na abertura seguinte.\nNenhum dado é alterado: a troca é só dos "
                                  "arquivos de programa.")),
            QStringLiteral("Feche as outras telas antes de continuar."), QStringLiteral("Instalar e reiniciar"),
            QString::fromUtf8("Agora não")))
        return;
    // The flag comes before the refresh so the buttons turn grey, and processEvents lets that be
    // painted before Aplicar holds the thread. Keys or a close request handled in the meantime are
    // refused because the flag is already set.
    FInstalando = true;
    Atualizar();
    QApplication::processEvents();
    QString erro;
    if (FAtualizador.Aplicar(erro)) {
        FAtualizador.Reiniciar();
        // Cleared before the window ends, because closeEvent and reject refuse while it is set.
        FInstalando = false;
        done(QDialog::Accepted);
        // done hides the dialog without deleting it, so the member can still be called here.
        if (Terminar) Terminar();
        return;
    }
    // Must precede Atualizar, or the buttons would stay disabled after the failure.
    FInstalando = false;
    Atualizar();
    TDialogo::Erro(QString::fromUtf8("Não foi possível instalar"), erro);
}

// Ignores the keyboard during an install. The function keys test the button's enabled state, so a
// shortcut cannot start what its button would not.
void TFormAtualizacao::keyPressEvent(QKeyEvent* e)
{
    if (FInstalando) return;
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F5:
        if (FBtnVerificar->isEnabled()) FBtnVerificarClick();
        return;
    case Qt::Key_F2:
        if (FBtnBaixar->isEnabled()) FBtnBaixarClick();
        return;
    case Qt::Key_F8:
        if (FBtnInstalar->isEnabled()) FBtnInstalarClick();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TFormAtualizacao::closeEvent(QCloseEvent* e)
{
    if (FInstalando) {
        // A close event is accepted by default, so it has to be refused explicitly to keep the
        // window open during the install.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape and the close button both end here, so this one test covers them during an install.
void TFormAtualizacao::reject()
{
    if (FInstalando) return;
    QDialog::reject();
}

void TFormAtualizacao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Atualizar();
}

// Opens the window and returns when it is closed. If one is already open it is brought to the
// front, and preparar is not called.
void AbrirAtualizacao(TAtualizador& a, QWidget* pai, const std::function<void(TFormAtualizacao&)>& preparar)
{
    if (g_aberta) {
        g_aberta->raise();
        g_aberta->activateWindow();
        return;
    }
    TLog::Passo(QStringLiteral("Atualizacao"), QStringLiteral("tela"), QStringLiteral("abrindo"));
    auto* f = new TFormAtualizacao(a, pai);
    g_aberta = f;
    // The earlier handler is set aside, not chained: it is not called while this window holds
    // AoMudar.
    f->FAnterior = a.AoMudar;
    QPointer<TFormAtualizacao> janela(f);
    // Captures a QPointer instead of the raw pointer, so a notice that arrives after the window is
    // gone does nothing.
    a.AoMudar = [janela] {
        if (janela && janela == g_aberta) janela->Atualizar();
    };
    // Its destructor does the cleanup on each way out of the function, an exception from preparar
    // or from showing the window included.
    struct Fim
    {
        TAtualizador& a;
        TFormAtualizacao* f;
        ~Fim()
        {
            // The earlier handler is stored inside the form, so it has to be copied back before
            // the form is deleted.
            a.AoMudar = f->FAnterior;
            g_aberta = nullptr;
            delete f;
        }
    } fim{a, f};
    f->Atualizar();
    if (preparar) preparar(*f);
    // Checks on opening only when there is an address, no work in progress and no package waiting;
    // opened during a download, the window just shows its progress.
    if (a.Configurado() && !a.Ocupado() && !a.TemPacotePronto()) a.Verificar();
    // Has to block until the window closes, because fim deletes the form as soon as this function
    // returns.
    ServicoJanelas::Atual().Exibir(*f);
}

void AbrirAtualizacao(QWidget* pai)
{
    AbrirAtualizacao(Atualizador(), pai);
}
