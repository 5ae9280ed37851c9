#include "backoffice/pagamento/telas/FrmFPG.h"
#include "shell/Acesso.h"
#include "shell/Inicio.h"
#include "shell/Principal.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/Dialogo.h"
#include "common/ui/InstanciaUnica.h"
#include "payments/pix/telas/FrmPixConciliacao.h"
#include "payments/pix/telas/PixCaixa.h"
#include "payments/tef/TefControle.h"
#include "pos/tef/telas/FrmTef.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/dados/RegistroDmNFe.h"
#include "pos/nfce/servico/retaguarda/RetaguardaNFCe.h"
#include "pos/sale/registro/RegistroTarnelo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(TfrmPrincipal::NomeProduto());
    InstanciaUnica instancia(QStringLiteral("zorovezida"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("zorovezida"), instancia, dados)) return CodigoRecusaInicio();
    // --- Payments: methods of the checkout and their windows ------------------------------------
    // TEF cards (the TEF form, its operator's windows; payments a power failure left pending are
    // settled when the main window first shows) and PIX (no refund offer on the sale screen here).
    RegistrarTefPdv();
    RegistrarPix();
    // The checkout of the sale screen below and of the back office's sale form (TFabricaFechaVenda),
    // with the registered methods' steps.
    TfrmFechaVenda::Registrar();
    // The screens of the menu: "MnFormadePagamento" and "MnPixConciliacao".
    TfrmFPG::Registrar();
    TfrmPixConciliacao::Registrar();
    // ------------------------------------------------------------------------------------------
    // F4 "NFCe Online" and the conclusion's receipt step issue the NFC-e through the NF-e data module.
    TServico<TEmissorDocumento>::Instalar(TEmissorNFCe::DoModuloNFe());
    // The modal sale screen of menu "MnTarnelo".
    RegistrarTelaDeVenda();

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

    // The NF-e data module, one per run (global dmNFe).
    TRegistroModulos::Registrar(QStringLiteral("TdmNFe"), &CriarDmNFe);
    // The retransmission service and queue of pending NFC-e (the main window starts the queue).
    RegistrarFilaNFCeRetaguarda();
    QObject modulos;  // owner of the data modules, released after the main window
    CriarModulos(QStringLiteral("zorovezida"), ModulosRetaguarda(), &modulos);
    TfrmPrincipal principal;
    TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("criado"), QStringLiteral("zorovezida | TfrmPrincipal"));
    CriarModulos(QStringLiteral("zorovezida"), ModulosRetaguardaDepois(), &modulos);
    principal.show();
    return ExecutarLaco(app);
}
