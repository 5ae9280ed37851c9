#include "Composicao.h"

#include "shell/Acesso.h"
#include "shell/Inicio.h"
#include "shell/PontoDeVenda.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/ServicoAcesso.h"

#include <QApplication>

#include <utility>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Message boxes and the login carry the program's name; the window's title is the path of
    // its executable.
    app.setApplicationDisplayName(QStringLiteral("Tarnelo"));
    InstanciaUnica instancia(QStringLiteral("tarnelo"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("tarnelo"), instancia, dados)) return CodigoRecusaInicio();
    TLog::Info(QStringLiteral("Inicio"), QStringLiteral("titulo"), QApplication::applicationDisplayName());

    // The point of sale never applies migrations: on a database behind this program (or whose
    // state cannot be read) it asks for the back office to run once on the server, and ends.
    if (!EsquemaPermiteIniciar(QStringLiteral("Tarnelo"))) return CodigoRecusaInicio();
    // Everything this program installs (named interfaces, registries, data module makers).
    ComporTarnelo();

    QObject modulos; // owner of the data modules, released after the sale screen
    // The data modules are the sale screen's: made once the login is on screen, while it waits for
    // the user (or here, when the login was not shown or ended before its first paint).
    bool modulosCriados = false;
    const auto criarModulos = [&modulos, &modulosCriados] {
        if (std::exchange(modulosCriados, true)) return;
        CriarModulos(QStringLiteral("tarnelo"), ModulosPontoDeVenda(), &modulos);
    };
    // The login the sale screen asks for at its creation is shown before the screen is built, so
    // that it is on screen at once; the screen takes its answer.
    if (auto* acesso = dynamic_cast<TAcessoPrograma*>(&ServicoAcesso::Atual())) {
        acesso->AnteciparLogin(ServicoAcesso::TModoLogin::PontoDeVenda, criarModulos);
        if (TerminoSolicitado()) return 0;
    }
    // A login ended before its first paint left the start's reads' transaction open.
    dados->EncerrarLeituraDaPartida();
    criarModulos();
    std::unique_ptr<QWidget> principal(CriarTelaDeVenda());
    TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("criado"),
                QStringLiteral("tarnelo | ") + principal->objectName());
    CriarModulos(QStringLiteral("tarnelo"), ModulosPontoDeVendaDepois(), &modulos);
    if (TerminoSolicitado()) return 0;
    principal->setWindowTitle(QCoreApplication::applicationFilePath());
    IniciarAtualizacaoTarnelo(*dados);
    principal->show();
    // TEF starts once the window is up, so that a payment a crash left pending is settled before
    // the first sale.
    try {
        dados->AbreTerminalRow();
    } catch (...) {
        // Without the terminal's row its flags read empty: TEF does not start.
        IgnorarFalha(QStringLiteral("Inicio"), QStringLiteral("tarnelo | terminal antes do TEF"));
    }
    if (dados->Terminal(QStringLiteral("USA_TEF")).toString().trimmed() == QLatin1String("S")) dados->InicializaTef();
    const int r = ExecutarLaco(app);
    principal.reset();
    EncerrarTarnelo();
    return r;
}
