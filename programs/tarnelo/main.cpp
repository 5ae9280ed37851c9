#include "shell/Acesso.h"
#include "shell/Inicio.h"
#include "shell/Menu.h"
#include "shell/PontoDeVenda.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "payments/pix/telas/PixCaixa.h"
#include "payments/tef/TefControle.h"
#include "pos/tef/telas/FrmTef.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/dados/RegistroDmNFe.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/sale/registro/RegistroTarnelo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The title of the point of sale is the full path of its executable.
    app.setApplicationDisplayName(QCoreApplication::applicationFilePath());
    InstanciaUnica instancia(QStringLiteral("tarnelo"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("tarnelo"), instancia, dados)) return CodigoRecusaInicio();
    TLog::Info(QStringLiteral("Inicio"), QStringLiteral("titulo"), QApplication::applicationDisplayName());

    // The point of sale never applies migrations: on a database behind this program (or whose
    // state cannot be read) it asks for the back office to run once on the server, and ends.
    if (!EsquemaPermiteIniciar(QStringLiteral("Tarnelo"))) return CodigoRecusaInicio();
    // --- Payments: methods of the checkout and their windows ------------------------------------
    // TEF cards (the TEF form and its operator's windows) and PIX, with the refund offer after the
    // sale screen's cancellation.
    RegistrarTefPdv();
    RegistrarPix(true);
    // The sale screen's checkout (TFabricaFechaVenda), with the registered methods' steps.
    TfrmFechaVenda::Registrar();
    // ------------------------------------------------------------------------------------------
    // F4 "NFCe Online" and the conclusion's receipt step issue the NFC-e through the NF-e data module.
    TServico<TEmissorDocumento>::Instalar(TEmissorNFCe::DoModuloNFe());
    InstalarAuditoriaTarnelo();
    // --- Named interfaces of this program ---------------------------------------------------
    // Access: the sale screen is this program's main form and asks for the login (the access
    // window, Tag 0) at its creation; the supervisor is the default dialog.
    TServico<ServicoAcesso>::Instalar(std::make_unique<TAcessoPrograma>());
    // ------------------------------------------------------------------------------------------
    RegistrarTelaDeVenda();

    // The NF-e data module, one per run (global dmNFe).
    TRegistroModulos::Registrar(QStringLiteral("TdmNFe"), &CriarDmNFe);
    QObject modulos;  // owner of the data modules, released after the sale screen
    CriarModulos(QStringLiteral("tarnelo"), ModulosPontoDeVenda(), &modulos);
    std::unique_ptr<QWidget> principal(CriarTelaDeVenda());
    TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("criado"), QStringLiteral("tarnelo | ") + principal->objectName());
    CriarModulos(QStringLiteral("tarnelo"), ModulosPontoDeVendaDepois(), &modulos);
    if (TerminoSolicitado()) return 0;
    principal->setWindowTitle(QCoreApplication::applicationFilePath());
    principal->show();
    // TEF starts once the window is up, so that a payment a crash left pending is settled before
    // the first sale.
    try {
        dados->AbreTerminalRow();
    } catch (...) {
    }
    if (dados->Terminal(QStringLiteral("USA_TEF")).toString().trimmed() == QLatin1String("S"))
        dados->InicializaTef();
    const int r = ExecutarLaco(app);
    principal.reset();
    EncerrarAuditoriaTarnelo();
    return r;
}
