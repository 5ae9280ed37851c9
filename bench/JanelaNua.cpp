// The yardstick of the start-up benchmark: a bare Qt window that opens the same database the
// way the programs do (embedded engine, QIBASE driver) and leaves its loop at once.
// bench_janela_nua <database file>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        std::fprintf(stderr, "uso: bench_janela_nua <banco.fdb>\n");
        return 2;
    }
    qputenv("FIREBIRD",
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("firebird")).toLocal8Bit());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"));
    db.setDatabaseName(app.arguments().at(1));
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    QMainWindow janela;
    janela.setCentralWidget(new QLabel(QStringLiteral("janela"), &janela));
    janela.resize(1024, 700);
    janela.show();
    // FISC_SAIR_NA_PRIMEIRA_PINTURA=1: leaves once the window has been painted, as the programs
    // do with the same setting (the moment of the paint written as theirs); else 1 ms after the
    // loop starts.
    struct PrimeiraPintura : QObject
    {
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::UpdateRequest && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                QTimer::singleShot(0, qApp, [] {
                    // After the paint, the moment on standard error as the programs write it.
                    const auto agora = std::chrono::system_clock::now().time_since_epoch();
                    std::fprintf(stderr, "primeira pintura: %lld\n",
                                 static_cast<long long>(
                                     std::chrono::duration_cast<std::chrono::microseconds>(agora).count()));
                    std::fflush(stderr);
                    QCoreApplication::quit();
                });
            return false;
        }
    } pintura;
    if (qEnvironmentVariableIntValue("FISC_SAIR_NA_PRIMEIRA_PINTURA") > 0)
        janela.installEventFilter(&pintura);
    else
        QTimer::singleShot(1, &app, &QCoreApplication::quit);
    return app.exec();
}
