#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Tarnelo"));
    InstanciaUnica instancia(QStringLiteral("tarnelo"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("tarnelo"), instancia, dados)) return CodigoRecusaInicio();

    // The point of sale never applies migrations: on a database behind this program (or whose
    // state cannot be read) it asks for the back office to run once on the server, and ends.
    if (!EsquemaPermiteIniciar(QStringLiteral("Tarnelo"))) return CodigoRecusaInicio();

    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("Tarnelo"));
    principal.setCentralWidget(new QLabel(QStringLiteral("Tarnelo"), &principal));
    principal.resize(1024, 700);
    principal.show();
    return ExecutarLaco(app);
}
