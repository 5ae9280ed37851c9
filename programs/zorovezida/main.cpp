#include "Composicao.h"

#include "shell/Acesso.h"
#include "shell/Inicio.h"
#include "shell/Principal.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/Dialogo.h"
#include "common/ui/InstanciaUnica.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(TfrmPrincipal::NomeProduto());
    InstanciaUnica instancia(QStringLiteral("zorovezida"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("zorovezida"), instancia, dados)) return CodigoRecusaInicio();
    // Everything this program installs (named interfaces, registries, data module makers).
    ComporZorovezida();

    // The pending schema blocks, with the login window as their progress view.
    TfrmAcesso::AtualizarBanco();
    if (!TfrmAcesso::RecusaDoBanco().isEmpty()) {
        delete TfrmAcesso::TomarAntecipada();
        TDialogo::Avisar(QStringLiteral("Banco de dados incompleto"), TfrmAcesso::RecusaDoBanco());
        return SaidaBancoDesatualizado;
    }
    if (TerminoSolicitado()) {
        delete TfrmAcesso::TomarAntecipada();
        return 0;
    }

    QObject modulos; // owner of the data modules, released after the main window
    TfrmPrincipal principal;
    TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("criado"), QStringLiteral("zorovezida | TfrmPrincipal"));
    // The data modules (and those made after the main window) are not needed for its first frame:
    // they are made after its first paint, before the login, or by a menu entry reached before.
    principal.DepoisDaPrimeiraPintura([&modulos] {
        CriarModulos(QStringLiteral("zorovezida"), ModulosRetaguarda(), &modulos);
        CriarModulos(QStringLiteral("zorovezida"), ModulosRetaguardaDepois(), &modulos);
    });
    principal.show();
    const int r = ExecutarLaco(app);
    EncerrarZorovezida();
    return r;
}
