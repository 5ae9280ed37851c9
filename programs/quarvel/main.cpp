#include "common/Dados.h"
#include "common/InstanciaUnica.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Quarvel"));
    InstanciaUnica instancia(QStringLiteral("quarvel"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("quarvel"), instancia, dados)) return 0;

    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("Quarvel"));
    principal.setCentralWidget(new QLabel(QStringLiteral("Quarvel"), &principal));
    principal.resize(1024, 700);
    principal.show();
    // FISC_SAIR_APOS_MS: leave the loop after so many milliseconds (headless checks of the start).
    const int sair = qEnvironmentVariableIntValue("FISC_SAIR_APOS_MS");
    if (sair > 0) QTimer::singleShot(sair, &app, &QCoreApplication::quit);
    return app.exec();
}
