#include "pos/devolucao/telas/FrmDevolucaoTarnelo.h"
#include "pos/devolucao/telas/FrmTrocaTarnelo.h"
#include "pos/clientes/telas/FrmCadPessoaRapido.h"
#include "pos/clientes/telas/FrmIdentificaCliente.h"
#include "Composicao.h"
#include "backoffice/finance/boleto/DtmCBR.h"
#include "pos/caixa/telas/FrmResumoCaixa.h"

#include "backoffice/acesso/telas/FrmAcesso.h"
#include "backoffice/atualizacao/AtualizadorConfig.h"
#include "backoffice/atualizacao/telas/FormAtualizacao.h"
#include "backoffice/compras/telas/FrmCompra.h"
#include "backoffice/compras/telas/FrmManifesto.h"
#include "backoffice/compras/telas/FrmXml.h"
#include "backoffice/importacao/telas/FrmImportaLote.h"
#include "backoffice/relatorios/telas/RegistroRelatorios.h"
#include "backoffice/vendas/telas/FrmOrcamento.h"
#include "backoffice/forcavenda/telas/FrmPedidoWeb.h"
#include "backoffice/forcavenda/telas/FrmSincronizar.h"
#include "backoffice/vendas/telas/FrmPedidoVenda.h"
#include "backoffice/compras/telas/FrmDevolucaoCompra.h"
#include "backoffice/config/telas/FrmBackup.h"
#include "backoffice/empresa/telas/RegistroEmpresa.h"
#include "backoffice/etiquetas/telas/RegistroEtiquetas.h"
#include "backoffice/estoque/telas/RegistroEstoque.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "backoffice/notificacoes/telas/FrmConfigVisual.h"
#include "backoffice/notificacoes/telas/NotificacaoUI.h"
#include "backoffice/painel/telas/RegistroPainel.h"
#include "backoffice/finance/caixa/telas/FrmCadastros.h"
#include "backoffice/finance/caixa/telas/FrmCaixa.h"
#include "backoffice/finance/caixa/telas/FrmTransferencia.h"
#include "backoffice/finance/econf/telas/FrmConcFinanceira.h"
#include "backoffice/finance/boleto/telas/FrmCBRconfig.h"
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSAmanutencao.h"
#include "backoffice/finance/boleto/remessa/telas/FrmRETORNOmanutencao.h"
#include "backoffice/finance/boleto/telas/FrmGERENCIADORconsulta.h"
#include "backoffice/finance/maquinas/telas/FrmMaquinaCartao.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/contribuicoes/telas/FrmSpedSP.h"
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedSf.h"
#include "backoffice/fiscalfiles/sintegra/telas/FrmSintegra.h"
#include "backoffice/fiscalfiles/sped/telas/FrmContador.h"
#include "backoffice/fiscalfiles/taxtables/telas/RegistroTabelasFiscais.h"
#include "backoffice/finance/pagar/telas/FrmPagar.h"
#include "backoffice/finance/ficha/telas/FrmFichaCliente.h"
#include "backoffice/finance/receber/telas/FrmConsReceber.h"
#include "backoffice/finance/recibo/telas/FrmRecibo.h"
#include "backoffice/finance/turno/telas/FrmTurnoCaixa.h"
#include "backoffice/email/telas/FrmEmail.h"
#include "backoffice/transporte/cadastros/telas/FrmVeiculos.h"
#include "backoffice/transporte/cte/telas/FrmCadCTe.h"
#include "backoffice/transporte/cte/telas/FrmConsCTe.h"
#include "backoffice/transporte/cte/telas/FrmConsCTeOS.h"
#include "backoffice/transporte/mdfe/telas/FrmCadMDFe.h"
#include "backoffice/transporte/mdfe/lista/telas/FrmConsMDFe.h"
#include "backoffice/transporte/telas/FrmTransportadora.h"
#include "backoffice/transporte/telas/StatusCTe.h"
#include "backoffice/nfe/fechamento/telas/FrmFechamentoNFe.h"
#include "backoffice/nfce/telas/FrmNFCe.h"
#include "backoffice/pagamento/telas/FrmFPG.h"
#include "backoffice/pessoas/telas/RegistroPessoas.h"
#include "backoffice/vendas/telas/FrmDevolucao.h"
#include "common/ui/VisualizadorHtml.h"
#include "backoffice/nfe/telas/FrmCadNFe.h"
#include "backoffice/os/telas/FrmCadOS.h"
#include "backoffice/os/telas/FrmMsgOS.h"
#include "backoffice/nfe/telas/FrmConsNFe.h"
#include "backoffice/nfe/telas/FrmConsCliForNFe.h"
#include "backoffice/nfe/telas/FrmDfe.h"
#include "backoffice/nfe/telas/FrmImportaXMLNFe.h"
#include "backoffice/sat/telas/FrmSat.h"
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "backoffice/produtos/telas/FrmPesquisaProduto.h"
#include "backoffice/produtos/telas/FrmProdutos.h"
#include "backoffice/produtos/telas/FrmRegistros.h"
#include "backoffice/produtos/telas/FrmSatelites.h"
#include "backoffice/precos/telas/RegistroPrecos.h"
#include "backoffice/balanca/telas/FrmBalanca.h"
#include "common/atualizacao/Atualizador.h"
#include "common/dados/Dados.h"
#include "common/ui/DestinoImpressaoQt.h"
#include "common/ui/RegistroModulos.h"
#include "payments/pix/telas/FrmPixConciliacao.h"
#include "payments/pix/telas/PixCaixa.h"
#include "payments/supertef/telas/FrmSuperTEF.h"
#include "payments/tef/TefSimulador.h"
#include "pos/tef/telas/FrmTef.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/sat/DmSat.h"
#include "pos/sat/EmissaoCFe.h"
#include "pos/nfce/dados/RegistroDmNFe.h"
#include "backoffice/nfse/telas/FrmConfigNFSe.h"
#include "backoffice/os/cadastros/telas/FrmCadTipoOS.h"
#include "backoffice/os/lista/telas/FrmConsOS.h"
#include "pos/nfce/econf/DmECONF.h"
#include "pos/nfce/servico/retaguarda/RetaguardaNFCe.h"
#include "pos/sale/registro/RegistroTarnelo.h"
#include "shell/Principal.h"

#include <QMainWindow>

namespace {

// The main window's shortcut buttons and indicator cards (notifications: not part of this build).
class TAvisosRetaguarda : public IAvisosPrincipal
{
public:
    // The notification bell on the top bar; without toasts at start the list is still made (on a
    // worker) so the bell shows what is pending.
    void InstalarNotificacoes(QWidget* principal) override
    {
        if (!Dados || !principal) return;
        TCentralNotificacoes& c = CentralNotificacoes();
        c.VersaoPronta = [] { return Atualizador().TemPacotePronto() ? Atualizador().VersaoPronta().Texto() : QString(); };
        TNotificacaoUI::Instalar(principal, principal->findChild<QWidget*>(QStringLiteral("Panel1")));
        // A package that becomes ready during the run is announced once, with its toast.
        Atualizador().AoMudar = [] {
            static QString anunciada;
            TAtualizador& a = Atualizador();
            if (a.Estado() != TEstadoAtualizacao::eaPronta || !a.TemPacotePronto()) return;
            const QString versao = a.VersaoPronta().Texto();
            if (versao == anunciada) return;
            anunciada = versao;
            if (CentralNotificacoes().Publicar(
                    QStringLiteral("ATUALIZACAO"), TNivelNotificacao::nvInfo,
                    QStringLiteral("Versão ") + versao + QStringLiteral(" pronta para instalar"),
                    QStringLiteral("Já está baixada e conferida. A troca leva alguns segundos e acontece ao fechar o sistema."),
                    QStringLiteral("Instalar agora"), QStringLiteral("MnAtualiza")))
                TNotificacaoUI::Destacar(QStringLiteral("ATUALIZACAO"));
        };
        if (!Dados->Empresa(QStringLiteral("NOTIFICA_PRINCIPAL")).toBool())
            c.AvaliarEmSegundoPlano([] { TNotificacaoUI::Repintar(); });
    }
    void VerificarSistema() override { TNotificacaoUI::ApresentarDepois(); }
    // The buttons with the window; the cards (hidden until the login) after its first paint.
    void MontarPainel(QMainWindow* principal) override
    {
        if (Dados) painel::TPainelInicio::Instalar(principal, *Dados, painel::TPainelInicio::TCards::QuandoPrecisar);
    }
    void CompletarPainel(QMainWindow* principal) override
    {
        if (auto* p = painel::TPainelInicio::Do(principal)) p->MontarCardsPendentes();
    }
    void CarregaPainel(QMainWindow* principal) override
    {
        if (auto* p = painel::TPainelInicio::Do(principal)) p->carrega_painel();
    }
    void AplicarDireitosAtalhos(QMainWindow* principal) override
    {
        if (auto* p = painel::TPainelInicio::Do(principal)) p->AplicarDireitosAtalhos();
    }
};

// The main window's updater: clean-up and version record at the first show, the check after the
// login, the installation of a ready package at closing and "Atualizar Sistema".
class TAtualizacaoRetaguarda : public IAtualizacaoPrincipal
{
public:
    void LimparRestos() override { Atualizador().LimparRestos(); }
    void RegistrarVersaoDoTerminal() override { Atualizador().RegistrarVersaoDoTerminal(); }
    void VerificarEBaixar() override { Atualizador().VerificarEBaixar(); }
    bool TemPacotePronto() override { return Atualizador().TemPacotePronto(); }
    bool Aplicar(QString* erro) override
    {
        QString e;
        const bool ok = Atualizador().Aplicar(e);
        if (erro) *erro = e;
        return ok;
    }
    void Abrir(QWidget* pai) override { AbrirAtualizacao(pai); }
};

} // namespace

void ComporZorovezida()
{
    // --- Payments: methods of the checkout and their windows ------------------------------------
    // TEF cards (the TEF form, its operator's windows; payments a power failure left pending are
    // settled when the main window first shows) and PIX (no refund offer on the sale screen here).
    RegistrarTefPdv();
    // The training sandbox's card simulator as the TEF choice tefSimulador (it starts only on a
    // terminal in homologation; "Testar TEF" of the terminals reaches it).
    RegistrarTefSimulador();
    RegistrarPix();
    // The cloud payment terminal (SuperTEF): the checkout's cloud lines, its windows, the module at
    // start and the transactions screen of the sale screen's Ctrl+T.
    RegistrarSuperTEF();
    // The checkout of the sale screen below and of the back office's sale form (TFabricaFechaVenda),
    // with the registered methods' steps.
    TfrmFechaVenda::Registrar();
    caixa::TfrmResumoCaixa::Registrar();
    // The screens of the menu: "MnFormadePagamento" and "MnPixConciliacao".
    TfrmFPG::Registrar();
    // The product registration ("TfrmCadProduto"), opened by the product list, the NF-e items and
    // the sale screen's "Cad. Produto".
    TFrmCadProduto::Registrar();
    // The NF-e form ("TfrmCadNFe", opened by the NF-e list and the checkout) and its recipient picker.
    TfrmCadNFe::Registrar(TProgramaNFe::Retaguarda);
    TfrmCadOS::Registrar();
    TfrmCadMsgOS::Registrar();
    TfrmConsCliForNFe::Registrar();
    // The list of issued NF-e of the menu's "NF-e" ("TfrmConsNFe", a tab).
    TfrmConsNFe::Registrar();
    // "Documentos Fiscais Emitidos" (a tab, "TFrmdfe").
    TFrmdfe::Registrar();
    TfrmImportaXMLNFe::Registrar();
    // The batch XML imports of the menu's "Lote XML NFC-e" and "Lote XML NF-e (Compra)", and the
    // sales and purchase history reports (the history items and the person form's "F6 | Compras").
    TfrmImportaXML::Registrar();
    TfrmImportaCompra::Registrar();
    RegistrarTelasRelatorios();
    // The people: the person list of "Contatos" ("TfrmPessoas", a tab), the registration form
    // ("TfrmCadPessoa", also opened by name by the NF-e, product and sale screens) and the customer
    // look-up of TDados::ConsultaCliente.
    pessoas::RegistrarTelas(true);
    clientes::TfrmIdentificaCliente::Registrar();
    clientes::TfrmCadPessoaRapido::Registrar();
    // The product form's variant and kit tabs, its labels and automatic grid, and the packaging
    // window ("TfrmEmbalagem").
    TAbasSatelites::Instalar();
    TfrmEmbalagem::Registrar();
    // The label screens: "TfrmEtiquetasFast" (MnEtiquetaFast), "TfrmEtiquetasForts"
    // (ImpressoEtiquetasFortes1) and "TfrmEtiquetas" (MnImpressaoEtiquetas), also opened by the
    // product screens' labels.
    etiquetas::RegistrarTelas();
    // The product list ("MnProdutos", a tab), the product picker ("Replicar Tributação", later the
    // NF-e items and purchases), the registries of groups ("MnGrupo"), units ("MnUnidades",
    // "Departamentos1"), principles and brands ("MnMarca"), and the tax code tables.
    TfrmProdutos::Registrar();
    TfrmPesquisaProduto::Registrar();
    TfrmRegistroSimples::Registrar();
    // Prices outside the product form: promotions, the price grid and the price tables.
    precos::RegistrarTelas();
    TfrmBalanca::Registrar();
    // The stock screens: adjustments ("MnAcerta", "MnAjustaEstoqueFiscal"), the rebuilds ("MnSaldo",
    // "MnAjustaSaldodeEstoqueFiscal"), the commands "MnDivergenciaEstoque" and "MnRegularizaSaldo", and
    // the manual movement of the product list's "Ajuste" cell.
    estoque::RegistrarTelas();
    // Users, rights, password, history; terminals, settings, backup and the SQL script.
    acesso::RegistrarTelas();
    config::RegistrarTelas();
    // The company form (also the first start's, when the database has no company), the PIX
    // providers' credentials and the software house / technical responsible.
    empresa::RegistrarTelas();
    // The home tab's buttons and cards, and the dashboard ("NovoDashboard1", the "Ticket Médio" card).
    TServico<IAvisosPrincipal>::Instalar(std::make_unique<TAvisosRetaguarda>());
    painel::RegistrarTelas();
    // The updater: its address and the terminal's version through the database, its window.
    atualizacao::InstalarConfiguracao(Dados);
    TServico<IAtualizacaoPrincipal>::Instalar(std::make_unique<TAtualizacaoRetaguarda>());
    TfrmPixConciliacao::Registrar();
    // Accounts, chart of accounts, the cash book (a tab) and transfers: "MnContas", "MnPlanoContas",
    // "MnLivroCaixa" and "MnTransfConta".
    TfrmContas::Registrar();
    TfrmPlano::Registrar();
    TfrmCaixa::Registrar();
    TfrmTransferencia::Registrar();
    // The receipts list (a tab, "MnRecibo") and its entry dialog.
    TfrmRecibo::Registrar();
    // The payables list "Contas Pagar" ("MnContasPagar", a tab) and its entry and payment dialogs.
    TfrmConsPagar::Registrar();
    // The receivables browser (a tab, "MnContasReceber") with its entry, settlement and batch dialogs.
    RegistrarConsultaReceber();
    // The customer ledger "Ficha de Clientes" (a tab, "MnFichadeCliente") with its debit and payment dialogs.
    TfrmFichaCliente::Registrar();
    // The card machines register of "MnMaquinaCartao" (modal).
    TfrmMaquinaCartao::Registrar();
    // The accountants of "MnContador" (modal).
    TfrmContador::Registrar();
    // The month's EFD ICMS/IPI file "Sped Fiscal" of "MnSpedFiscal" (modal).
    TFrmSpedSf::Registrar();
    // The month's EFD Contribuições file "Sped Contribuições" of "MnSpedContribuicoes" (modal).
    TFrmSpedSP::Registrar();
    // The month's Sintegra file "Sintegra" of "MnSintegra" (modal).
    TfrmSintegra::Registrar();
    // The fiscal tax tables: "CFOP" and "Tabela ICMS" (modal), the NCM tax rules (a tab, "MnTribNCM").
    RegistrarTabelasFiscais();
    // The collection settings "Configurações da Cobrança" of "MnBoletoConfig" (modal, supervisor-only by default).
    TfrmCBRconfig::Registrar();
    // The home-panel cards "Configurações Visuais" of "MnConfigVisual" (modal).
    TfrmConfigVisual::Registrar();
    // The NFS-e settings "Configuração NFS-e" of "MnConfigNFSe" (modal).
    nfse::RegistrarTelas();
    // The service-order types "Tipos de OS" (MnTiposOS), the recurring contracts (MnRecorrenciaOS)
    // and the service-order reports (MnRelOS), all modal.
    oscadastros::RegistrarTelas();
    // The service-order list of MnServicos (a tab) and the technicians' agenda of MnAgendaOS (modal).
    oslista::RegistrarTelas();
    // The register of issued boletos "Boletos Emitidos" of "MnBoletoGerenciador" (a tab).
    TfrmGERENCIADORconsulta::Registrar();
    // The boleto remittances "Remessa Manutenção" of "MnBoletoRemessa" (a tab).
    TfrmREMESSAmanutencao::Registrar();
    // The bank's return files "Retorno Manutenção" of "MnBoletoRetorno" (a tab).
    TfrmRETORNOmanutencao::Registrar();
    // The reconciliation events of NFC-e card payments of "MnConcFinanceira" (a tab).
    TfrmConcFinanceira::Registrar();
    // The register's opening ("TfrmAbreCaixa", also for the service-order receipt and the back-office
    // sale), supply and withdrawal of the sale screen below.
    RegistrarTurnoCaixa();
    // The purchase list of "MnCompra" (a tab).
    TfrmCompra::Registrar();
    // The supplier NF-e import "Importar XML" the purchase list's XML origin opens (modal).
    TFrmXml::Registrar();
    // The received NF-e "Notas recebidas da SEFAZ" of "MnNotasFornecedorLerXML" (a tab).
    TFrmManifesto::Registrar();
    // The sales list of "MnListadeVendas" (a tab) and its sale entry "TfrmCadvenda" (modal).
    TfrmPedidoVenda::Registrar();
    TfrmOrcamento::Registrar();
    // The sales-force app: its open orders ("MnPedidosWeb") and the sending of registers ("MnSincronizar").
    TFrmPedidoWeb::Registrar();
    TFrmSincronizar::Registrar();
    // The sale returns: the list of "MnDevolucaodeVenda" (a tab), its entry form, the reports of
    // "MnRelDevolucao" and the customer credit statement (the person list's "F7 | Créditos").
    RegistrarTelasDevolucao();
    // The purchase returns: the list of "MnDevolucaodeCompra" (a tab) and its entry form.
    TfrmDevolucaoCompra::Registrar();
    // The NFC-e management screen of "MnNFCe" (a tab).
    TfrmNFCe::Registrar();
    // The SAT receipt list of "MnNFCe" when the company issues SAT (a tab).
    TfrmSat::Registrar();
    TFrmEmail::Registrar();
    // The carriers of "MnMotorista" (a tab) and the NF-e form's carrier choice and registration.
    transporte::RegistrarTelas();
    // The transport registries (modal): vehicles with their trailers ("MnVeiculos"), remitters,
    // recipients and service takers ("MnRemetente", "MnDestinatario", "MnTomador").
    transporte::RegistrarTelasCadastros();
    // The road CT-e editor ("TfrmCadCTe", modal from the road CT-e list) and its NF-e import.
    transporte::RegistrarTelasCTe();
    // The MDF-e editor (a new manifest; the manifests' list opens one by its code).
    transporte::RegistrarTelasMDFe();
    // The road CT-e list of "MnCTE" (a tab).
    transporte::RegistrarListaCTe();
    // The CT-e OS list of "MnCTEOS" (a tab) and its editor.
    transporte::RegistrarListaCTeOS();
    // The manifests' list "MnMDFe" (a tab).
    transporte::RegistrarTelasListaMDFe();
    // The NF-e list's month-end closing ("F12 | Fechar Mês").
    TfrmFechamentoNFe::Registrar();
    // ------------------------------------------------------------------------------------------
    // F4 "NFCe Online" and the conclusion's receipt step issue the NFC-e through the NF-e data module,
    // or the CF-e through the SAT data module when the company issues model 59.
    TServico<TEmissorDocumento>::Instalar(EmissorNFCeComSAT());
    // The modal sale screen of menu "MnTarnelo", with its quick return (Ctrl+Shift+D), and the
    // exchange lookup by product that the sales-return form opens ("TfrmTrocaTarnelo").
    RegistrarTelaDeVenda();
    devolucao::TfrmDevolucaoTarnelo::Registrar();
    devolucao::TfrmTrocaTarnelo::Registrar();

    // The page layouts (DANFE and the other reports) print on this computer's printers and preview.
    TDestinoImpressaoQt::Instalar();
    // The HTML reports and receipts open in the viewer (print A4 / 80 mm, PDF, WhatsApp).
    TVisualizadorHtmlQt::Instalar();
    // The NF-e data module, one per run (global dmNFe).
    TRegistroModulos::Registrar(QStringLiteral("TdmNFe"), &CriarDmNFe);
    // The SAT data module, one per run (global dmSat), and the terminals form's "Testar SAT" over it.
    TRegistroModulos::Registrar(QStringLiteral("TDMSat"), &CriarDmSat);
    InstalarTesteSat();
    // The ECONF module (card payments' reconciliation), made on first use; the step and the
    // reconciliation screen reach it.
    TRegistroModulos::Registrar(QStringLiteral("TDmECONF"), &CriarDmECONF);
    // The SPED staging module, one per run (global DadosSped); it holds the claim of the staging
    // tables while a generation runs.
    TRegistroModulos::Registrar(QStringLiteral("TDadosSped"), &CriarDadosSped);
    // The CT-e data module, one per run (global dmCTe), with its waiting popup.
    TRegistroModulos::Registrar(QStringLiteral("TdmCTe"), &CriarDmCTeComPopup);
    // The boleto data module, one per run: settings, titles, online registration, print and e-mail of boletos.
    TRegistroModulos::Registrar(QStringLiteral("TdtmCBR"), &CriarDtmCBR);
    // The MDF-e data module, one per run (global dmMDFe), with the same popup.
    TRegistroModulos::Registrar(QStringLiteral("TDmMDFe"), &CriarDmMDFeComPopup);
    // The retransmission service and queue of pending NFC-e (the main window starts the queue).
    RegistrarFilaNFCeRetaguarda();
}

void EncerrarZorovezida()
{
    atualizacao::RemoverConfiguracao();
    EncerrarAtualizador();
}
