#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "common/ui/InstanciaUnica.h"
#include "payments/tef/TefControle.h"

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
    RegistrarTef();
    // The receipt printer module, for every screen that prints receipts.
    TDMImpressao impressao(dados.get());
    DMImpressao = &impressao;

    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("Tarnelo"));
    principal.setCentralWidget(new QLabel(QStringLiteral("Tarnelo"), &principal));
    principal.resize(1024, 700);
    principal.show();
    // TEF starts once the window is up, so that a payment a crash left pending is settled before
    // the first sale.
    try {
        dados->AbreTerminalRow();
    } catch (...) {
    }
    if (dados->Terminal(QStringLiteral("USA_TEF")).toString().trimmed() == QLatin1String("S"))
        dados->InicializaTef();
    return ExecutarLaco(app);
}
