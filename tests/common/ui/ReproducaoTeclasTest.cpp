#include "common/ui/ReproducaoTeclas.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// "clique:" reaches a menu entry and, in the modal window it opens, the button shown there, never
// a hidden or disabled one of the same name.
TEST(ReproducaoTeclas, CliqueNoMenuENoBotaoDaJanelaModal)
{
    QMainWindow principal;
    principal.setObjectName("principal");
    QMenu* menu = principal.menuBar()->addMenu("Configurações");
    menu->menuAction()->setObjectName("MnConfig");
    QAction* bloqueada = menu->addAction("Bloqueada");
    bloqueada->setObjectName("MnBloqueada");
    bloqueada->setEnabled(false);
    QAction* item = menu->addAction("Backup");
    item->setObjectName("MnBackup");
    QStringList cliques;
    QObject::connect(bloqueada, &QAction::triggered, [&] { cliques << "bloqueada"; });
    QObject::connect(item, &QAction::triggered, [&] {
        QDialog d(&principal);
        d.setObjectName("frmBackup");
        auto* l = new QVBoxLayout(&d);
        auto* escondido = new QPushButton("Executar", &d);
        escondido->setObjectName("btnExecutar");
        escondido->hide();
        auto* desligado = new QPushButton("Executar", &d);
        desligado->setObjectName("btnExecutar");
        desligado->setEnabled(false);
        auto* executar = new QPushButton("Executar", &d);
        executar->setObjectName("btnExecutar");
        l->addWidget(escondido);
        l->addWidget(desligado);
        l->addWidget(executar);
        QObject::connect(escondido, &QPushButton::clicked, [&] { cliques << "escondido"; });
        QObject::connect(desligado, &QPushButton::clicked, [&] { cliques << "desligado"; });
        QObject::connect(executar, &QPushButton::clicked, [&] {
            cliques << "executar";
            d.accept();
        });
        cliques << "janela";
        d.exec();
    });
    principal.show();

    TReproducaoTeclas r({"clique:MnBloqueada", "clique:MnBackup", "janela:frmBackup", "clique:btnExecutar"}, 5);
    // The disabled entry is never clicked: the replay waits on it. Without it the walk goes on.
    r.Iniciar();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(r.Terminou());
    EXPECT_TRUE(cliques.isEmpty());

    TReproducaoTeclas s({"clique:MnBackup", "janela:frmBackup", "clique:btnExecutar"}, 5);
    s.Iniciar();
    t.restart();
    while (!s.Terminou() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(s.Terminou());
    EXPECT_EQ(cliques, QStringList({"janela", "executar"}));
}

// A notification's toast (shown without taking the focus) over the main window is never where
// the keys and clicks go: "clique:" still finds the main window's button.
TEST(ReproducaoTeclas, ToastSemFocoNaoTomaOLugarDaJanela)
{
    QMainWindow principal;
    principal.setObjectName("principal");
    auto* botao = new QPushButton("Detalhes", &principal);
    botao->setObjectName("btnDetalhes");
    principal.setCentralWidget(botao);
    int cliques = 0;
    QObject::connect(botao, &QPushButton::clicked, [&] { ++cliques; });
    principal.show();
    QWidget toast(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    toast.setAttribute(Qt::WA_ShowWithoutActivating);
    auto* fechar = new QPushButton("x", &toast);
    fechar->setObjectName("btnFechar");
    toast.show();
    QApplication::processEvents();
    EXPECT_EQ(TReproducaoTeclas::JanelaAtiva(), &principal);

    TReproducaoTeclas r({"clique:btnDetalhes"}, 5);
    r.Iniciar();
    QElapsedTimer t;
    t.start();
    while (!r.Terminou() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(r.Terminou());
    EXPECT_EQ(cliques, 1);
}
