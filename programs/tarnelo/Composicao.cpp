#include "Composicao.h"
#include "backoffice/finance/boleto/DtmCBR.h"
#include "pos/caixa/telas/FrmResumoCaixa.h"

#include "pos/clientes/telas/FrmCadPessoaRapido.h"
#include "pos/clientes/telas/FrmIdentificaCliente.h"
#include "shell/Acesso.h"
#include "backoffice/relatorios/telas/FrmParametros.h"
#include "backoffice/atualizacao/AtualizadorConfig.h"
#include "backoffice/etiquetas/telas/RegistroEtiquetas.h"
#include "common/atualizacao/Atualizador.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "backoffice/nfe/telas/FrmCadNFe.h"
#include "backoffice/nfe/telas/FrmConsCliForNFe.h"
#include "backoffice/pessoas/telas/RegistroPessoas.h"
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "backoffice/produtos/telas/FrmPesquisaProduto.h"
#include "backoffice/produtos/telas/FrmSatelites.h"
#include "backoffice/finance/receber/telas/FrmConsReceber.h"
#include "backoffice/finance/turno/telas/FrmTurnoCaixa.h"
#include "common/ui/DestinoImpressaoQt.h"
#include "common/ui/RegistroModulos.h"
#include "common/ui/VisualizadorHtml.h"
#include "payments/pix/telas/PixCaixa.h"
#include "payments/supertef/telas/FrmSuperTEF.h"
#include "payments/tef/TefSimulador.h"
#include "pos/tef/telas/FrmTef.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/sat/DmSat.h"
#include "pos/sat/EmissaoCFe.h"
#include "pos/nfce/dados/RegistroDmNFe.h"
#include "pos/nfce/econf/DmECONF.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/sale/registro/RegistroTarnelo.h"
#include "pos/devolucao/telas/FrmDevolucaoTarnelo.h"

#include <memory>

void ComporTarnelo()
{
    // --- Payments: methods of the checkout and their windows ------------------------------------
    // TEF cards (the TEF form and its operator's windows) and PIX, with the refund offer after the
    // sale screen's cancellation.
    RegistrarTefPdv();
    // The training sandbox's card simulator as the TEF choice tefSimulador (it starts only on a
    // terminal in homologation).
    RegistrarTefSimulador();
    RegistrarPix(true);
    // The cloud payment terminal (SuperTEF): the checkout's cloud lines, its windows, the module at
    // start and the transactions screen of the sale screen's Ctrl+T.
    RegistrarSuperTEF();
    // The sale screen's checkout (TFabricaFechaVenda), with the registered methods' steps.
    TfrmFechaVenda::Registrar();
    caixa::TfrmResumoCaixa::Registrar();
    // ------------------------------------------------------------------------------------------
    // F4 "NFCe Online" and the conclusion's receipt step issue the NFC-e through the NF-e data module,
    // or the CF-e through the SAT data module when the company issues model 59.
    TServico<TEmissorDocumento>::Instalar(EmissorNFCeComSAT());
    InstalarAuditoriaTarnelo();
    // --- Named interfaces of this program ---------------------------------------------------
    // Access: the sale screen is this program's main form and asks for the login (the access
    // window, Tag 0) at its creation; the supervisor is the default dialog.
    TServico<ServicoAcesso>::Instalar(std::make_unique<TAcessoPrograma>());
    // ------------------------------------------------------------------------------------------
    RegistrarTelaDeVenda();
    // The product registration of the sale screen's "Cad. Produto" and of a double click on an item,
    // with its satellite tabs (variants, batches, kit, price tables, same reference, labels,
    // automatic grid) and the packaging window of its "Embalagem".
    TFrmCadProduto::Registrar();
    TAbasSatelites::Instalar();
    TfrmEmbalagem::Registrar();
    // The label screens the product form's "Etiquetas" opens ("TfrmEtiquetasForts", "TfrmEtiquetasFast").
    etiquetas::RegistrarTelas();
    // The NF-e form of the checkout's "F7 | NFe Online" (import and carriers only in the back office),
    // its recipient picker (also the sale screen's "Selecionar Cliente") and its product search (F5).
    TfrmCadNFe::Registrar(TProgramaNFe::PontoDeVenda);
    TfrmConsCliForNFe::Registrar();
    TfrmPesquisaProduto::Registrar();
    // The registration form of a new person ("TfrmCadPessoa": the NF-e form's "Pessoas", the delivery
    // and checkout screens) and the customer look-up of TDados::ConsultaCliente.
    pessoas::RegistrarTelas(false);
    // The person form's "F6 | Compras": the sales history of that customer ("TFrmParametros").
    TFrmParametros::Registrar();
    // The customer identification of the sale screen's Ctrl+C and "Cad. Clientes", and the quick
    // registration of a delivery customer ("TfrmCadPessoaRapido").
    clientes::TfrmIdentificaCliente::Registrar();
    clientes::TfrmCadPessoaRapido::Registrar();
    // The quick return of the sale screen's Ctrl+Shift+D ("TfrmDevolucaoTarnelo").
    devolucao::TfrmDevolucaoTarnelo::Registrar();
    // The register's opening, supply and withdrawal, opened by the sale screen's F2, F9 and F10.
    RegistrarTurnoCaixa();
    // The receivables browser of the sale screen's Ctrl+R (modal, this shift's receipts only).
    RegistrarConsultaReceber();

    // The page layouts (DANFE and the other reports) print on this computer's printers and preview.
    TDestinoImpressaoQt::Instalar();
    // The HTML reports and receipts open in the viewer (print A4 / 80 mm, PDF, WhatsApp).
    TVisualizadorHtmlQt::Instalar();
    // The NF-e data module, one per run (global dmNFe).
    TRegistroModulos::Registrar(QStringLiteral("TdmNFe"), &CriarDmNFe);
    // The SAT data module, one per run (global dmSat), and the terminals form's "Testar SAT" over it.
    TRegistroModulos::Registrar(QStringLiteral("TDMSat"), &CriarDmSat);
    InstalarTesteSat();
    // The ECONF module (card payments' reconciliation), made on first use by the receipt's step.
    TRegistroModulos::Registrar(QStringLiteral("TDmECONF"), &CriarDmECONF);
    // The boleto data module, one per run: settings, titles, online registration, print and e-mail of boletos.
    TRegistroModulos::Registrar(QStringLiteral("TdtmCBR"), &CriarDtmCBR);
}

void IniciarAtualizacaoTarnelo(TDados& dados)
{
    // Its address and the terminal's version through the database; leftovers of an earlier update
    // go, the version is recorded, and the check runs in the background when there is a network.
    atualizacao::InstalarConfiguracao(&dados);
    Atualizador().LimparRestos();
    Atualizador().RegistrarVersaoDoTerminal();
    if (!dados.IsGlobalOffline) Atualizador().VerificarEBaixar();
}

void EncerrarTarnelo()
{
    EncerrarAuditoriaTarnelo();
    // A package verified while the sale screen was open is installed as the program closes.
    if (Atualizador().TemPacotePronto()) {
        QString erro;
        if (!Atualizador().Aplicar(erro))
            TLog::Aviso(QStringLiteral("Atualizacao"), QStringLiteral("nao aplicada no fechamento do Tarnelo"), erro);
    }
    atualizacao::RemoverConfiguracao();
    EncerrarAtualizador();
}
