#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "common/ui/InstanciaUnica.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Quarvel"));
    InstanciaUnica instancia(QStringLiteral("quarvel"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("quarvel"), instancia, dados)) return CodigoRecusaInicio();

    // Like the point of sale, the pre-sale terminal never applies migrations and does not run on a
    // database behind it.
    if (!EsquemaPermiteIniciar(QStringLiteral("Quarvel"))) return CodigoRecusaInicio();
    // The receipt printer module, for every screen that prints receipts.
    TDMImpressao impressao(dados.get());
    DMImpressao = &impressao;

    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("Quarvel"));
    principal.setCentralWidget(new QLabel(QStringLiteral("Quarvel"), &principal));
    principal.resize(1024, 700);
    principal.show();
    return ExecutarLaco(app);
}
