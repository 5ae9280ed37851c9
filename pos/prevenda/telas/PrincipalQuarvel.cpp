#include "pos/prevenda/telas/PrincipalQuarvel.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/ServicoAcesso.h"
#include "pos/prevenda/telas/CadQuarvel.h"
#include "pos/prevenda/telas/ConfigImpQuarvel.h"
#include "pos/prevenda/telas/ConfigQuarvel.h"
#include "pos/prevenda/telas/ListaQuarvel.h"
#include "pos/prevenda/PreVenda.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrmPrincipalQuarvel::TFrmPrincipalQuarvel(TDados& dados, QWidget* parent) : QMainWindow(parent), FDados(dados)
{
    setObjectName(QStringLiteral("FrmPrincipalQuarvel"));
    setWindowTitle(QStringLiteral("Sistema de Pré-Vendas"));
    resize(1024, 640);
    auto* centro = new QWidget(this);
    auto* v = new QVBoxLayout(centro);
    lblCabecalho = new QLabel(QStringLiteral("PRÉ-VENDA"), centro);
    lblCabecalho->setObjectName(QStringLiteral("lblCabecalho"));
    QFont f = lblCabecalho->font();
    f.setPointSize(f.pointSize() + 14);
    f.setBold(true);
    lblCabecalho->setFont(f);
    lblCabecalho->setAlignment(Qt::AlignCenter);
    v->addWidget(lblCabecalho);
    v->addStretch(1);
    auto* botoes = new QHBoxLayout();
    btnNova = new QPushButton(QStringLiteral("F2 | Nova Pré-Venda"), centro);
    btnNova->setObjectName(QStringLiteral("btnNova"));
    btnConsultar = new QPushButton(QStringLiteral("F3 | Consultar Pré-Venda"), centro);
    btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
    btnConfiguracoes = new QPushButton(QStringLiteral("F4 | Configurações"), centro);
    btnConfiguracoes->setObjectName(QStringLiteral("btnConfiguracoes"));
    for (QPushButton* b : {btnNova, btnConsultar, btnConfiguracoes}) {
        b->setMinimumHeight(60);
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    v->addStretch(1);
    auto* rodape = new QHBoxLayout();
    lblIp = new QLabel(centro);
    lblIp->setObjectName(QStringLiteral("lblIp"));
    lblServidor = new QLabel(centro);
    lblServidor->setObjectName(QStringLiteral("lblServidor"));
    lblRelogio = new QLabel(centro);
    lblRelogio->setObjectName(QStringLiteral("lblRelogio"));
    rodape->addWidget(lblIp);
    rodape->addWidget(lblServidor);
    rodape->addStretch(1);
    rodape->addWidget(lblRelogio);
    v->addLayout(rodape);
    setCentralWidget(centro);
    tmrRelogio = new QTimer(this);
    tmrRelogio->setInterval(1000);
    connect(tmrRelogio, &QTimer::timeout, this, [this] { tmrRelogioTimer(); });
    connect(btnNova, &QPushButton::clicked, this, [this] { IniciaQuarvel(); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { ConsultaQuarvel(); });
    connect(btnConfiguracoes, &QPushButton::clicked, this, [this] { Configuracoes(); });
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TFrmPrincipalQuarvel::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (FMostrado) return;
    FMostrado = true;
    Padroes();
    // The login after the window is up.
    QTimer::singleShot(0, this, [this] { ChamaLogin(); });
}

void TFrmPrincipalQuarvel::Padroes()
{
    tmrRelogio->start();
    tmrRelogioTimer();
    lblIp->setText(QStringLiteral("IP Local: ") + TDados::GetLocalIP());
    const QString servidor = FDados.Config().servidor;
    lblServidor->setText(QStringLiteral("Servidor: ") + servidor);
    LerIni();
}

void TFrmPrincipalQuarvel::ChamaLogin()
{
    bool pede = false;
    try {
        pede = QuarvelPedeLogin(FDados);
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Quarvel"), QStringLiteral("login"), QString::fromUtf8(e.what()));
        pede = true;
    }
    TLog::Info(QStringLiteral("Quarvel"), QStringLiteral("login"),
               pede ? QStringLiteral("pedido") : QStringLiteral("dispensado"));
    if (!pede) {
        FLogado = true;
        return;
    }
    if (ServicoAcesso::Atual().MostrarLogin(this, ServicoAcesso::TModoLogin::PreVenda) ==
        ServicoAcesso::TResultadoLogin::Entrou) {
        FLogado = true;
        return;
    }
    // Login cancelled or refused: the program ends.
    FSemPergunta = true;
    SolicitarTermino();
}

void TFrmPrincipalQuarvel::LerIni()
{
    ConfigQuarvel() = TConfigQuarvel::Ler();
}

void TFrmPrincipalQuarvel::tmrRelogioTimer()
{
    tmrRelogio->stop();
    try {
        const QDateTime agora = TAmbiente::Atual().Agora();
        lblRelogio->setText(agora.toString(QStringLiteral("dd/MM/yyyy - hh:mm")));
    } catch (...) {
        IgnorarFalha(QStringLiteral("Quarvel"), QStringLiteral("relógio"));
    }
    tmrRelogio->start();
}

void TFrmPrincipalQuarvel::IniciaQuarvel()
{
    TLog::Passo(QStringLiteral("Quarvel"), QStringLiteral("nova pré-venda"), QString());
    TFrmCadQuarvel cad(FDados, 0, 0, this);
    cad.Executar();
}

void TFrmPrincipalQuarvel::ConsultaQuarvel()
{
    TLog::Passo(QStringLiteral("Quarvel"), QStringLiteral("lista"), QString());
    TFrmListaQuarvel lista(FDados, this);
    lista.Executar();
}

void TFrmPrincipalQuarvel::Configuracoes()
{
    try {
        TfrmConfigImpQuarvel cfg(QString(), this);
        cfg.Executar();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Quarvel"), QStringLiteral("configuração"), QString::fromUtf8(e.what()));
    }
    LerIni();
}

bool TFrmPrincipalQuarvel::FormKeyDown(QKeyEvent* k)
{
    // The windows open from the event loop, not inside the key's delivery: whoever sent the
    // key (a replay of keystrokes too) goes on before the modal window takes over.
    switch (k->key()) {
    case Qt::Key_F2:
        QTimer::singleShot(0, this, [this] { IniciaQuarvel(); });
        return true;
    case Qt::Key_F3:
        QTimer::singleShot(0, this, [this] { ConsultaQuarvel(); });
        return true;
    case Qt::Key_F4:
        QTimer::singleShot(0, this, [this] { Configuracoes(); });
        return true;
    case Qt::Key_Escape:
        QTimer::singleShot(0, this, [this] { close(); });
        return true;
    default:
        return false;
    }
}

void TFrmPrincipalQuarvel::closeEvent(QCloseEvent* e)
{
    if (FSemPergunta || TerminoSolicitado()) {
        e->accept();
        return;
    }
    if (!TDialogo::Confirmar(QStringLiteral("Atenção"), QStringLiteral("Deseja Fechar a Pré Venda?"))) {
        e->ignore();
        return;
    }
    TLog::Info(QStringLiteral("Quarvel"), QStringLiteral("fechada"), QString());
    e->accept();
}

void TFrmPrincipalQuarvel::keyPressEvent(QKeyEvent* e)
{
    if (FormKeyDown(e)) return;
    QMainWindow::keyPressEvent(e);
}

bool TFrmPrincipalQuarvel::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return QMainWindow::eventFilter(o, e);
    auto* w = static_cast<QWidget*>(o);
    if (w->window() != this) return QMainWindow::eventFilter(o, e);
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == this && o != foco) return false;
    return FormKeyDown(static_cast<QKeyEvent*>(e));
}
