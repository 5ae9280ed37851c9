/*
 * Holds the main menu as one constant table and derives from it the widgets of the menu bar, the
 * list of screens to register and the actions that user rights switch on or off.
 * MontarMenuPrincipal makes the bar's menus and may leave their entries pending on the bar;
 * CompletarMenuPrincipal makes them once, and the functions that search or walk the bar call it
 * first. Object names tie everything together: a row's name becomes the action's name, which is
 * the key for rights and look-ups. DesabilitaMenus has to run before HabilitaMenus when the user
 * changes.
 */
#include "shell/Menu.h"

#include "common/dados/Dados.h"
#include "common/dados/PainelPrincipal.h"
#include "common/base/LogOperacao.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <utility>

namespace {
// Each row gives name, caption, parent menu, a further name, form class, mode and click handler
// name. The code below reads just the name, caption, parent and mode; the rest travels with the
// row to the click callback. A submenu must stand before its own entries, as MnBoleto stands
// before MnBoletoConfig, because both builders look the parent up among the rows already seen and
// silently drop an entry whose parent is not found. Names have to be distinct, while captions may
// repeat: Produtos and Financeiro each appear twice.
const std::vector<TItemMenu> kItens = {
    {u"MnAcesso", u"Acesso", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnPessoas", u"Pessoas", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnEstoque", u"Estoque", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnCompras", u"Compras", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnVendas", u"Vendas", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnFinanceiro", u"Financeiro", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnFiscal", u"Fiscal", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnOS", u"OS", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnForcaVenda", u"Força de Venda", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnRelatorios", u"Relatórios", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnConfigurações", u"Configurações", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnAjuda", u"Ajuda", nullptr, nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnUsuarios", u"Usuários", u"MnAcesso", u"MnUsuarios", u"TFrmUsuarios", TModoItem::Modal, u"MnUsuariosClick"},
    {u"MnPermissoes", u"Permissões", u"MnAcesso", nullptr, u"TfrmPermissoes", TModoItem::Modal, u"MnPermissoesClick"},
    {u"MnAlterarSenha", u"Alterar Senha", u"MnAcesso", nullptr, u"TFrmTrocaSenha", TModoItem::Modal,
     u"MnAlterarSenhaClick"},
    {u"MnHistoricodeUsurios", u"Histórico de Usuários", u"MnAcesso", u"MnHistoricodeUsurios", u"TfrmHistorico_usuario",
     TModoItem::Modal, u"MnHistoricodeUsuriosClick"},
    {u"MnTroca", u"Trocar de Usuário", u"MnAcesso", nullptr, nullptr, TModoItem::Comando, u"MnTrocaClick"},
    {u"MnContatos", u"Contatos", u"MnPessoas", u"MnPessoas", u"TfrmPessoas", TModoItem::Aba, u"MnContatosClick"},
    {u"MnVendedores", u"Vendedores", u"MnPessoas", u"MnVendedores", u"TfrmVendedor", TModoItem::Modal,
     u"MnVendedoresClick"},
    {u"MnEntregador", u"Entregador", u"MnPessoas", u"MnEntregador", u"TfrmEntregador", TModoItem::Modal,
     u"MnEntregadorClick"},
    {u"MnContador", u"Contador", u"MnPessoas", u"MnContador", u"TfrmContador", TModoItem::Modal, u"MnContadorClick"},
    {u"MnListaSPCCCF", u"Lista SPC/CCF", u"MnPessoas", u"MnListaSPCCCF", nullptr, TModoItem::Comando,
     u"MnListaSPCCCFClick"},
    {u"MnListaAniver", u"Lista Aniversariantes", u"MnPessoas", u"MnListaAniver", u"TFrmAniversariante",
     TModoItem::Modal, u"MnListaAniverClick"},
    {u"MnProdutos", u"Produtos", u"MnEstoque", u"MnProdutos", u"TfrmProdutos", TModoItem::Aba, u"MnProdutosClick"},
    {u"MnGrupo", u"Grupo", u"MnEstoque", u"MnGrupo", u"TfrmGrupo", TModoItem::Modal, u"MnGrupoClick"},
    {u"MnUnidades", u"Unidades", u"MnEstoque", u"MnUnidades", u"TfrmUnidade", TModoItem::Modal, u"MnUnidadesClick"},
    {u"Departamentos1", u"Departamentos", u"MnEstoque", u"Departamentos1", u"TfrmUnidade", TModoItem::Modal,
     u"Departamentos1Click"},
    {u"MnMarca", u"Marcas", u"MnEstoque", u"MnMarca", u"TfrmMarca", TModoItem::Modal, u"MnMarcaClick"},
    {u"RepasseNCmPorGrupo1", u"Repasse NCm Por Grupo", u"MnEstoque", u"MnRepasseNCM", u"TFrmRepasseNCM", TModoItem::Aba,
     u"RepasseNCmPorGrupo1Click"},
    {u"MnEtiquetaFast", u"Impressão Etiquetas PDF", u"MnEstoque", u"MnEtiquetaFast", u"TfrmEtiquetasFast",
     TModoItem::Modal, u"MnEtiquetaFastClick"},
    {u"ImpressoEtiquetasFortes1", u"Impressão Etiqueta Padrão", u"MnEstoque", u"MnEtiquetaForts", nullptr,
     TModoItem::Comando, u"ImpressoEtiquetasFortes1Click"},
    {u"MnImpressaoEtiquetas", u"Impressão Etiquetas POS", u"MnEstoque", u"MnImpressaoEtiquetas", u"TfrmEtiquetas",
     TModoItem::Modal, u"MnImpressaoEtiquetasClick"},
    {u"MnAjustaPreco", u"Ajusta Preço", u"MnEstoque", u"MnAjustaPreco", u"TFrmAjustaPreco", TModoItem::Modal,
     u"MnAjustaPrecoClick"},
    {u"MnAcerta", u"Lançar Ajuste de Estoque", u"MnEstoque", u"MnAcerta", u"TfrmAcerta", TModoItem::Modal,
     u"MnAcertaClick"},
    {u"MnAjustaEstGrupo", u"Ajustar Estoque por Grupo/Marca", u"MnEstoque", u"MnAjustaEstGrupo", u"TFrmAcertaGrupo",
     TModoItem::Modal, u"MnAjustaEstGrupoClick"},
    {u"MnFabricarProduto", u"Fabricar Produto", u"MnEstoque", u"MnFabricarProduto", u"TfrmFabricar", TModoItem::Modal,
     u"MnFabricarProdutoClick"},
    {u"MnEstoqueAvariado", u"Estoque Avariado", u"MnEstoque", u"MnEstoqueAvariado", u"TfrmEstoqueAvariado",
     TModoItem::Aba, u"MnEstoqueAvariadoClick"},
    {u"MnDivergenciaEstoque", u"Conferir Divergência de Estoque", u"MnEstoque", u"MnDivergenciaEstoque", nullptr,
     TModoItem::Comando, u"MnDivergenciaEstoqueClick"},
    {u"MnRegularizaSaldo", u"Regularizar Saldo (lança ajuste)", u"MnEstoque", u"MnRegularizaSaldo", nullptr,
     TModoItem::Comando, u"MnRegularizaSaldoClick"},
    {u"MnZeraEstoqueNegativo", u"Zerar Negativos (lança ajuste)", u"MnEstoque", nullptr, u"TfrmZeraNegativo",
     TModoItem::Modal, u"MnZeraEstoqueNegativoClick"},
    {u"MnSaldo", u"Reconstruir Saldo pela Movimentação", u"MnEstoque", nullptr, u"TfrmAcertaSaldo", TModoItem::Modal,
     u"MnSaldoClick"},
    {u"MnAjustaEstoqueFiscal", u"Lançar Ajuste de Estoque Fiscal", u"MnEstoque", u"MnAjustaEstoqueFiscal",
     u"TfrmAcerta", TModoItem::Modal, u"MnAjustaEstoqueFiscalClick"},
    {u"MnAjustaSaldodeEstoqueFiscal", u"Reconstruir Saldo Fiscal pela Movimentação", u"MnEstoque",
     u"MnAjustaSaldodeEstoqueFiscal", u"TfrmAcertaSaldo", TModoItem::Modal, u"MnAjustaSaldodeEstoqueFiscalClick"},
    {u"MnInventario", u"Inventário de Produtos Fiscal", u"MnEstoque", u"MnInventario", u"TFrmInventario",
     TModoItem::Modal, u"MnInventarioClick"},
    {u"MnCompra", u"Compras", u"MnCompras", u"MnCompra", u"TfrmCompra", TModoItem::Aba, u"MnCompraClick"},
    {u"MnNotasFornecedorLerXML", u"Notas recebidas da SEFAZ", u"MnCompras", u"MnNotasFornecedorLerXML",
     u"TFrmManifesto", TModoItem::Aba, u"MnNotasFornecedorLerXMLClick"},
    {u"MnDevolucaodeCompra", u"Devolução de Compra", u"MnCompras", u"MnDevolucaodeCompra", u"TfrmDevolucaoCompra",
     TModoItem::Aba, u"MnDevolucaodeCompraClick"},
    {u"MnOrcamento", u"Orçamento", u"MnVendas", u"MnOrcamento", u"TfrmOrcamento", TModoItem::Aba, u"MnOrcamentoClick"},
    {u"MnTarnelo", u"Tarnelo", u"MnVendas", nullptr, nullptr, TModoItem::Comando, u"MnTarneloClick"},
    {u"MnDelivery", u"Delivery", u"MnVendas", nullptr, nullptr, TModoItem::Comando, u"MnDeliveryClick"},
    {u"MnRestaurante", u"Restaurante", u"MnVendas", nullptr, nullptr, TModoItem::Comando, u"MnRestauranteClick"},
    {u"MnListadeVendas", u"Lista de Vendas", u"MnVendas", u"MnListadeVendas", u"TfrmPedidoVenda", TModoItem::Aba,
     u"MnListadeVendasClick"},
    {u"MnDevolucaodeVenda", u"Devolução de Venda", u"MnVendas", u"MnDevolucaodeVenda", u"TfrmDevolucao", TModoItem::Aba,
     u"MnDevolucaodeVendaClick"},
    {u"Promoes1", u"Promoções", u"MnVendas", nullptr, u"TFrmPromocoes", TModoItem::Aba, u"Promoes1Click"},
    {u"MnFormadePagamento", u"Forma de Pagamentos", u"MnFinanceiro", u"MnFormadePagamento", u"TfrmFPG",
     TModoItem::Modal, u"MnFormadePagamentoClick"},
    {u"MnTabelaPreco", u"Tabela de Preço", u"MnFinanceiro", u"MnTabelaPreco", u"TfrmTabelaPreco", TModoItem::Modal,
     u"MnTabelaPrecoClick"},
    {u"MnPlanoContas", u"Plano de Contas", u"MnFinanceiro", u"MnPlanoContas", u"TfrmPlano", TModoItem::Modal,
     u"MnPlanoContasClick"},
    {u"MnContas", u"Contas", u"MnFinanceiro", u"MnContas", u"TfrmContas", TModoItem::Modal, u"MnContasClick"},
    {u"MnContasPagar", u"Contas à Pagar", u"MnFinanceiro", u"MnContasPagar", u"TfrmConsPagar", TModoItem::Aba,
     u"MnContasPagarClick"},
    {u"MnContasReceber", u"Contas à Receber", u"MnFinanceiro", u"MnContasReceber", u"TfrmConsReceber", TModoItem::Aba,
     u"MnContasReceberClick"},
    {u"MnFichadeCliente", u"Ficha de Clientes", u"MnFinanceiro", u"MnFichadeCliente", u"TfrmFichaCliente",
     TModoItem::Aba, u"MnFichadeClienteClick"},
    {u"MnLivroCaixa", u"Livro Caixa", u"MnFinanceiro", u"MnLivroCaixa", u"TfrmCaixa", TModoItem::Aba,
     u"MnLivroCaixaClick"},
    {u"MnTransfConta", u"Transferência de Contas", u"MnFinanceiro", u"MnTransfConta", u"TfrmTransferencia",
     TModoItem::Modal, u"MnTransfContaClick"},
    {u"MnRecibo", u"Impressão de Recibo", u"MnFinanceiro", nullptr, u"TfrmRecibo", TModoItem::Aba, u"MnReciboClick"},
    {u"MnBoleto", u"Boleto", u"MnFinanceiro", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnBoletoConfig", u"Configuração", u"MnBoleto", u"MnBoletoConfig", u"TfrmCBRconfig", TModoItem::Modal,
     u"MnBoletoConfigClick"},
    {u"MnBoletoRemessa", u"Remessa", u"MnBoleto", u"MnBoletoRemessa", u"TfrmREMESSAmanutencao", TModoItem::Aba,
     u"MnBoletoRemessaClick"},
    {u"MnBoletoRetorno", u"Retorno", u"MnBoleto", u"MnBoletoRetorno", u"TfrmRETORNOmanutencao", TModoItem::Aba,
     u"MnBoletoRetornoClick"},
    {u"MnBoletoGerenciador", u"Boletos Emitidos", u"MnBoleto", u"MnBoletoGerenciador", u"TfrmGERENCIADORconsulta",
     TModoItem::Aba, u"MnBoletoGerenciadorClick"},
    {u"MnPixConciliacao", u"PIX - Conciliação e Devolução", u"MnFinanceiro", u"MnPixConciliacao", u"TfrmPixConciliacao",
     TModoItem::Aba, u"MnPixConciliacaoClick"},
    {u"MnConcFinanceira", u"Conciliação Financeira (ECONF)", u"MnFinanceiro", u"MnConcFinanceira",
     u"TfrmConcFinanceira", TModoItem::Aba, u"MnConcFinanceiraClick"},
    {u"MnMaquinaCartao", u"Maquinas de Cartao", u"MnFinanceiro", u"MnMaquinaCartao", u"TfrmMaquinaCartao",
     TModoItem::Modal, u"MnMaquinaCartaoClick"},
    {u"MnNFCe", u"NFC-e", u"MnFiscal", u"MnNFCe", u"TfrmSat", TModoItem::Aba, u"MnNFCeClick"},
    {u"MnNFe", u"NF-e", u"MnFiscal", u"MnNFe", u"TfrmConsNFe", TModoItem::Aba, u"MnNFeClick"},
    {u"MnCTEOS", u"CTe-OS", u"MnFiscal", u"MnCTEOS", u"TfrmConsCTe", TModoItem::Aba, u"MnCTEOSClick"},
    {u"MnCTE", u"CTe", u"MnFiscal", u"MnCTE", u"TfrmConsCTe_Rodo", TModoItem::Aba, u"MnCTEClick"},
    {u"MnMDFe", u"MDFe", u"MnFiscal", u"MnMDFe", u"TfrmConsMDFe", TModoItem::Aba, u"MnMDFeClick"},
    {u"DocumentosFiscaisEmitidos1", u"Documentos Fiscais Emitidos", u"MnFiscal", u"MnNFe", u"TFrmdfe", TModoItem::Aba,
     u"DocumentosFiscaisEmitidos1Click"},
    {u"MnImportarNFCe", u"Lote XML NFC-e", u"MnFiscal", u"MnImportarNFCe", u"TfrmImportaXML", TModoItem::Modal,
     u"MnImportarNFCeClick"},
    {u"MnImportaXMLCo", u"Lote XML NF-e (Compra)", u"MnFiscal", u"MnImportaXMLCo", u"TfrmImportaCompra",
     TModoItem::Modal, u"MnImportaXMLCoClick"},
    {u"MnImportarNFeVenda", u"Lote XML NF-e (Venda)", u"MnFiscal", u"MnImportarNFeVenda", u"TfrmImportaXMLNFe",
     TModoItem::Modal, u"MnImportarNFeVendaClick"},
    {u"MnCFOP", u"CFOP", u"MnFiscal", u"MnCFOP", u"TfrmCFOP", TModoItem::Modal, u"MNCFOP1Click"},
    {u"MnIBPT", u"IBPT", u"MnFiscal", u"MnIBPT", u"TfrmIBPT", TModoItem::Modal, u"MnIBPTClick"},
    {u"MnLCP", u"Lista de Serviços", u"MnFiscal", u"MnLCP", u"TfrmLCP", TModoItem::Modal, u"ListaLCP1161Click"},
    {u"MnTabelaICMS", u"Tabela ICMS", u"MnFiscal", u"MnTabelaICMS", u"TFrmICMS", TModoItem::Modal,
     u"MnTabelaICMSClick"},
    {u"MnTribNCM", u"Regras Tributárias por NCM", u"MnFiscal", u"MnTribNCM", u"TfrmBuscaTribNCM", TModoItem::Aba,
     u"MnTribNCMClick"},
    {u"abelaClassificacaoFiscal1", u"Tabela Classificacao Fiscal", u"MnFiscal", u"Mnclasstrib", u"Tfrmibs",
     TModoItem::Modal, u"abelaClassificacaoFiscal1Click"},
    {u"MnSpedFiscal", u"Sped Fiscal", u"MnFiscal", nullptr, u"TFrmSpedSf", TModoItem::Modal, u"MnSpedFiscalClick"},
    {u"MnSpedContribuicoes", u"Sped Contribuições", u"MnFiscal", nullptr, u"TFrmSpedSP", TModoItem::Modal,
     u"MnSpedContribuicoesClick"},
    {u"MnSintegra", u"Sintegra", u"MnFiscal", nullptr, u"TfrmSintegra", TModoItem::Modal, u"MnSintegraClick"},
    {u"MnEnviarSped", u"Enviar Sped", u"MnFiscal", u"MnEnviarSped", u"TFrmEmail", TModoItem::Modal,
     u"MnEnviarSpedClick"},
    {u"MnInventarioporCSOSN", u"Inventário por CSOSN / CST", u"MnFiscal", u"MnInventarioporCSOSN", u"TfrmParCSOSNCST",
     TModoItem::Modal, u"MnInventarioporCSOSNClick"},
    {u"MnTransportadora", u"Transportadora", u"MnFiscal", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnMotorista", u"Motorista / Transportador", u"MnTransportadora", u"MnMotorista", u"TfrmTransportadora",
     TModoItem::Aba, u"MnMotoristaClick"},
    {u"MnVeiculos", u"Veículos", u"MnTransportadora", u"MnVeiculos", u"TfrmVeiculos", TModoItem::Modal,
     u"MnVeiculosClick"},
    {u"MnTomador", u"Tomador de Serviço", u"MnTransportadora", u"MnTomador", u"TfrmTomador", TModoItem::Modal,
     u"MnTomadorClick"},
    {u"MnDestinatario", u"Destinatário", u"MnTransportadora", u"MnDestinatario", u"TfrmDestinatario", TModoItem::Modal,
     u"MnDestinatarioClick"},
    {u"MnRemetente", u"Remetente", u"MnTransportadora", u"MnRemetente", u"TfrmRemetente", TModoItem::Modal,
     u"MnRemetenteClick"},
    {u"MnServicos", u"Ordem de Serviço", u"MnOS", u"MnServicos", u"TfrmConsOS", TModoItem::Aba, u"MnServicosClick"},
    {u"MnRecorrenciaOS", u"Contratos de Recorrência", u"MnOS", nullptr, u"TfrmRecorrenciaOS", TModoItem::Modal,
     u"MnRecorrenciaOSClick"},
    {u"MnAgendaOS", u"Agenda de Técnicos", u"MnOS", nullptr, u"TfrmAgendaOS", TModoItem::Modal, u"MnAgendaOSClick"},
    {u"MnOSNFSe", u"NFS-e", u"MnOS", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnNFSeEmitidas", u"NFS-e Emitidas", u"MnOSNFSe", u"MnNFSeEmitidas", u"TfrmConsNFSe", TModoItem::Aba,
     u"MnNFSeEmitidasClick"},
    {u"MnConfigNFSe", u"Config. NFS-e", u"MnOSNFSe", nullptr, u"TfrmConfigNFSe", TModoItem::Modal,
     u"MnConfigNFSeClick"},
    {u"MnOSConfig", u"Configurações", u"MnOS", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnTiposOS", u"Tipos de OS", u"MnOSConfig", nullptr, u"TfrmCadTipoOS", TModoItem::Modal, u"MnTiposOSClick"},
    {u"MnMsgOS", u"Mensagens de OS (WhatsApp)", u"MnOSConfig", nullptr, u"TfrmCadMsgOS", TModoItem::Modal,
     u"MnMsgOSClick"},
    {u"MnOSRel", u"Relatórios", u"MnOS", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnRelOS", u"Relatórios de Ordem de Serviço", u"MnOSRel", nullptr, u"TfrmRelOS", TModoItem::Modal,
     u"MnRelOSClick"},
    {u"MnPedidosWeb", u"Pedidos", u"MnForcaVenda", u"MnPedidosWeb", u"TFrmPedidoWeb", TModoItem::Modal,
     u"MnPedidosWebClick"},
    {u"MnSincronizar", u"Sincronizar", u"MnForcaVenda", u"MnSincronizar", u"TFrmSincronizar", TModoItem::Modal,
     u"MnSincronizarClick"},
    {u"Produtos1", u"Produtos", u"MnRelatorios", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnCurvaABC", u"Curva ABC", u"Produtos1", nullptr, u"TfrmParCurvaABC", TModoItem::Modal, u"MnCurvaABCClick"},
    {u"MnHistoricoProdutos", u"Histórico de Produtos", u"Produtos1", nullptr, u"TfrmHistoricoProduto", TModoItem::Modal,
     u"MnHistoricoProdutosClick"},
    {u"MnListagemdeCompras", u"Histórico de Compras", u"Produtos1", nullptr, u"TFrmParametros", TModoItem::Modal,
     u"MnListagemdeComprasClick"},
    {u"MnHistoricodeCompras", u"Histórico de Compras p/ Fornecedor", u"Produtos1", nullptr, u"TFrmParametros",
     TModoItem::Modal, u"MnHistoricodeComprasClick"},
    {u"ProdutosLucratividades1", u"Produtos Lucratividade", u"Produtos1", nullptr, u"TfrmParProduto", TModoItem::Modal,
     u"ProdutosLucratividades1Click"},
    {u"MnProdutosmenoslucrativos", u"Produtos menos lucrativos", u"Produtos1", nullptr, u"TfrmParProduto",
     TModoItem::Modal, u"MnProdutosmenoslucrativosClick"},
    {u"MnProdutosmaislucrativos", u"Produtos mais lucrativos", u"Produtos1", nullptr, u"TfrmParProduto",
     TModoItem::Modal, u"MnProdutosmaislucrativosClick"},
    {u"MnProdutosmenosvendidos", u"Produtos menos vendidos", u"Produtos1", nullptr, u"TfrmParProduto", TModoItem::Modal,
     u"MnProdutosmenosvendidosClick"},
    {u"MnProdutosMaisVendidos", u"Produtos mais vendidos", u"Produtos1", nullptr, u"TfrmParProduto", TModoItem::Modal,
     u"MnProdutosMaisVendidosClick"},
    {u"MnRelProdPrecoAlterados", u"Relatório de Produtos com Preço Alterado", u"Produtos1", nullptr,
     u"TfrmPrecoAlterado", TModoItem::Modal, u"MnRelProdPrecoAlteradosClick"},
    {u"MnRelatoriodeEstoqueComposicao", u"Relatório de Estoque - Composição", u"Produtos1", nullptr, nullptr,
     TModoItem::Comando, u"MnRelatoriodeEstoqueComposicaoClick"},
    {u"MnRelatoriodeEstoqueGrade", u"Relatório de Estoque - Grade", u"Produtos1", nullptr, nullptr, TModoItem::Comando,
     u"MnRelatoriodeEstoqueGradeClick"},
    {u"MnEstoqueMinimo", u"Relatório de Estoque - Mínimo", u"Produtos1", nullptr, nullptr, TModoItem::Comando,
     u"MnEstoqueMinimoClick"},
    {u"MnEstoqueNegativo", u"Relatório de Estoque  - Negativo", u"Produtos1", nullptr, nullptr, TModoItem::Comando,
     u"MnEstoqueNegativoClick"},
    {u"MnRelEstoqueFiscal", u"Relatório de Estoque Fiscal", u"Produtos1", nullptr, u"TfrmParEstoqueFI",
     TModoItem::Modal, u"MnRelEstoqueFiscalClick"},
    {u"MnListaConfEstoque", u"Listagem - Conferência de Estoque", u"Produtos1", nullptr, nullptr, TModoItem::Comando,
     u"MnListaConfEstoqueClick"},
    {u"Vendas1", u"Vendas", u"MnRelatorios", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnListagemdeVendas", u"Histórico de Vendas", u"Vendas1", nullptr, u"TFrmParametros", TModoItem::Modal,
     u"MnListagemdeVendasClick"},
    {u"MnListadeOrcamento", u"Histórico de Orçamentos", u"Vendas1", nullptr, u"TfrmParOrcamento", TModoItem::Modal,
     u"MnListadeOrcamentoClick"},
    {u"MnHistoricodeVendas", u"Histórico de Vendas p/ Cliente", u"Vendas1", nullptr, u"TFrmParametros",
     TModoItem::Modal, u"MnHistoricodeVendasClick"},
    {u"MnHistoricodeVendas2", u"Histórico de Vendas p/ Vendedor", u"Vendas1", nullptr, u"TFrmParametros",
     TModoItem::Modal, u"MnHistoricodeVendas2Click"},
    {u"MnDiariodeCaixa", u"Relatório de Vendas por Tarnelo", u"Vendas1", u"MnDiariodeCaixa", u"TfrmParDiario",
     TModoItem::Modal, u"MnDiariodeCaixaClick"},
    {u"MnComissaodeVendedores", u"Relatório Comissão de  Vendedores  ", u"Vendas1", nullptr, u"TfrmParComissao",
     TModoItem::Modal, u"MnComissaodeVendedoresClick"},
    {u"MnMapadeAnaliseFinanceira", u"Relatório Vendas por Forma de Pagamento", u"Vendas1", nullptr, u"TfrmParFPG",
     TModoItem::Modal, u"MnMapadeAnaliseFinanceiraClick"},
    {u"MnRelvendaProd", u"Relatório de Vendas por Produtos - Geral", u"Vendas1", nullptr, u"TfrmHistoricoVendaProduto",
     TModoItem::Modal, u"MnRelvendaProdClick"},
    {u"MnRelVendasProdClie", u"Relatório de Vendas de Produtos - Clientes", u"Vendas1", nullptr,
     u"TfrmHistoricoVendaProduto_Cliente", TModoItem::Modal, u"MnRelVendasProdClieClick"},
    {u"MnRelVendasProdVdd", u"Relatório de Vendas de Produtos - Vendedores", u"Vendas1", nullptr,
     u"TfrmHistoricoVendaProduto_VDD", TModoItem::Modal, u"MnRelVendasProdVddClick"},
    {u"MnRelVendasCFOPCSOSN1", u"Relatório de Vendas Por CFOP/CSOSN", u"Vendas1", nullptr, u"TfrmParCSOSN_CFOP",
     TModoItem::Modal, u"MnRelVendasCFOPCSOSN1Click"},
    {u"MnRelaVdProdMono", u"Relatório de Vendas de Produtos c/ Trib.Monofásica", u"Vendas1", nullptr,
     u"TfrmParProdutoMono", TModoItem::Modal, u"MnRelaVdProdMonoClick"},
    {u"Financeiro1", u"Financeiro", u"MnRelatorios", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnRelatoriodeContasReceber", u"Relatório de Contas à Receber", u"Financeiro1", nullptr, u"TfrmParReceber",
     TModoItem::Modal, u"MnRelatoriodeContasReceberClick"},
    {u"MnRelatoriodeContasPagar", u"Relatório de Contas à Pagar", u"Financeiro1", nullptr, u"TfrmParPagar",
     TModoItem::Modal, u"MnRelatoriodeContasPagarClick"},
    {u"MnResumoCaixa", u"Relatório Resumo Caixa", u"Financeiro1", nullptr, u"TfrmParResumoCaixa", TModoItem::Modal,
     u"MnResumoCaixaClick"},
    {u"MnRelatoriodeLivroCaixa", u"Relatório de Movimento Caixa", u"Financeiro1", nullptr, u"TfrmParCaixa",
     TModoItem::Modal, u"MnRelatoriodeLivroCaixaClick"},
    {u"MnBalancoFinanceiro", u"Relatório Balanço Financeiro", u"Financeiro1", nullptr, u"TfrmParBalanco",
     TModoItem::Modal, u"MnBalancoFinanceiroClick"},
    {u"MnFluxodeCaixa", u"Relatório Resumo Financeiro p/ Conta", u"Financeiro1", u"MnFluxodeCaixa",
     u"TfrmParFinanceiro", TModoItem::Modal, u"MnFluxodeCaixaClick"},
    {u"MnRelatoriodeCartao", u"Relatório Financeiro  - Cartão", u"Financeiro1", nullptr, u"TfrmParFinanceiroCartao",
     TModoItem::Modal, u"MnRelatoriodeCartaoClick"},
    {u"MnRelatorioporPlanodeContas", u"Relatório por Plano de Contas", u"Financeiro1", nullptr, u"TfrmParPlanoConta",
     TModoItem::Modal, u"MnRelatorioporPlanodeContasClick"},
    {u"NovoDashboard1", u"Ticket Médio c/ Horários", u"MnRelatorios", nullptr, u"Tfrmdashboard", TModoItem::Aba,
     u"NovoDashboard1Click"},
    {u"MnNovos2026", u"Novos 2026", u"MnRelatorios", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnRelDevolucao", u"Relatórios de Devolução", u"MnNovos2026", u"MnRelDevolucao", u"TfrmRelDevolucao",
     TModoItem::Modal, u"MnRelDevolucaoClick"},
    {u"MnRelProdVendNcm", u"Relatório Sintético de Produtos Vendidos (NCM)", u"MnNovos2026", u"MnRelProdVendNcm",
     u"TfrmRelProdutosVendidos", TModoItem::Modal, u"MnRelProdVendNcmClick"},
    {u"MnAuditoriaCancelamentos", u"Auditoria de Cancelamentos (Tarnelo)", u"MnNovos2026", nullptr,
     u"TfrmAuditoriaCancelamentos", TModoItem::Modal, u"MnAuditoriaCancelamentosClick"},
    {u"MnEmpresa", u"Empresa", u"MnConfigurações", u"MnEmpresa", u"TfrmConsEmpresa", TModoItem::Aba, u"MnEmpresaClick"},
    {u"MnTerminais", u"Terminais", u"MnConfigurações", u"MnTerminais", u"TfrmTerminais", TModoItem::Modal,
     u"MnTerminaisClick"},
    {u"MnMesas", u"Mesas", u"MnConfigurações", u"MnMesas", u"TfrmMesas", TModoItem::Modal, u"MnMesasClick"},
    {u"MnConfigFiscais", u"Config. Fiscais", u"MnConfigurações", u"MnConfigFiscais", u"TfrmConfig", TModoItem::Modal,
     u"MnConfigFiscaisClick"},
    {u"MnConfigVisual", u"Configurações Visuais", u"MnConfigurações", u"MnConfigVisual", u"TfrmConfigVisual",
     TModoItem::Modal, u"MnConfigVisualClick"},
    {u"MnBalanca", u"Balança", u"MnConfigurações", nullptr, u"TfrmBalanca", TModoItem::Modal, u"MnBalancaClick"},
    {u"MnDovuVurod", u"DovuVurod", u"MnConfigurações", u"MnDovuVurod", u"TfrmRespTecnico", TModoItem::Modal,
     u"MnDovuVurodClick"},
    {u"MnBackup", u"Backup", u"MnConfigurações", nullptr, u"TfrmBackup", TModoItem::Modal, u"MnBackupClick"},
    {u"MnWhatsApp", u"Abrir WhatsApp", u"MnConfigurações", nullptr, nullptr, TModoItem::Comando, u"MnWhatsAppClick"},
    {u"Comandos1", u"Comandos", u"MnConfigurações", nullptr, nullptr, TModoItem::Menu, nullptr},
    {u"MnAjustaMenu", u"Ajusta Menu", u"Comandos1", nullptr, nullptr, TModoItem::Comando, u"MnAjustaMenuClick"},
    {u"MnAjustaCampos", u"Ajusta Campos", u"Comandos1", u"MnAjustaCampos", nullptr, TModoItem::Comando,
     u"MnAjustaCamposClick"},
    {u"MnTabelasCampos", u"Atualiza Tabelas e Campos", u"Comandos1", nullptr, nullptr, TModoItem::Comando,
     u"MnTabelasCamposClick"},
    {u"MnEstadoBanco", u"Estado do Banco (Migrações)", u"Comandos1", u"MnEstadoBanco", nullptr, TModoItem::Comando,
     u"MnEstadoBancoClick"},
    {u"MnCompactarBanco", u"Compactar o Banco", u"Comandos1", u"MnCompactarBanco", nullptr, TModoItem::Comando,
     u"MnCompactarBancoClick"},
    {u"MnExecuteScript", u"Execute Script", u"Comandos1", u"MnExecuteScript", u"TfrmScript", TModoItem::Modal,
     u"MnExecuteScriptClick"},
    {u"MnTeinamentos", u"Vídeos de Treinamento", u"MnAjuda", nullptr, nullptr, TModoItem::Comando,
     u"MnTeinamentosClick"},
    {u"MnListaCorrecoes", u"Lista de Updates", u"MnAjuda", nullptr, u"TfrmCorrecoes", TModoItem::Modal,
     u"MnListaCorrecoesClick"},
    {u"MnAtualiza", u"Atualizar Sistema", u"MnAjuda", u"MnAtualiza", nullptr, TModoItem::Comando, u"MnAtualizaClick"},
};
} // namespace

// The reference and the addresses of the rows hold for the whole run, since the table is constant
// and does not grow or move.
const std::vector<TItemMenu>& ItensMenuPrincipal()
{
    return kItens;
}

// Linear search by exact, case-sensitive name; the pointer leads into the table, so the caller
// must not delete it. Null means that no row has that name.
const TItemMenu* ItemMenu(const QString& nome)
{
    for (const TItemMenu& i : kItens)
        if (i.Nome() == nome) return &i;
    return nullptr;
}

namespace {

using TClique = std::function<void(const TItemMenu&)>;

// The table's rows of the bar itself (its menus, by name) or all the others, in the table's order:
// the same menus and entries, in the same places, whether made in one pass or in two.
void PorNaBarra(QMenuBar* barra, const TClique& clique, QHash<QString, QMenu*>& menus, bool daBarra)
{
    // With daBarra true, menus is filled with the bar's menus; with false, it must already hold
    // them, because parents are found there. Submenus made in the second pass are added to the
    // same hash, so their entries can follow in that pass.
    for (const TItemMenu& item : kItens) {
        // A row belongs to the bar when it is a menu without a parent. MnFinanceiro gives true and
        // is made with daBarra true; MnBoleto is a menu too, but has a parent, so it waits for the
        // other pass together with the plain entries.
        if ((item.modo == TModoItem::Menu && !item.pai) != daBarra) continue;
        const QString nome = item.Nome();
        if (item.modo == TModoItem::Menu) {
            QMenu* m = nullptr;
            if (!item.pai) {
                m = barra->addMenu(item.Caption());
            } else {
                QMenu* pai = menus.value(item.Pai());
                // A submenu whose parent is unknown is left out, and its own entries then drop out
                // as well, since its name does not reach the hash.
                if (!pai) continue;
                m = pai->addMenu(item.Caption());
            }
            m->setObjectName(nome);
            // The menu's action needs the name too: the walks and AcaoDoMenu see actions, not
            // QMenu objects, and match them with the rights by objectName.
            m->menuAction()->setObjectName(nome);
            // Recorded under the row's name so that later rows naming it as their parent find it.
            menus.insert(nome, m);
            continue;
        }
        QMenu* pai = menus.value(item.Pai());
        if (!pai) continue;
        QAction* a = pai->addAction(item.Caption());
        a->setObjectName(nome);
        // Points into the constant table, not at the loop's reference, so it is still valid when
        // the click comes.
        const TItemMenu* p = &item;
        // The callback is copied into the connection, so the caller's function object may go away.
        // With the bar as context, the connection ends when the bar is destroyed. The rows differ
        // only in the pointer: one callback serves every entry and decides from the row what to
        // open.
        QObject::connect(a, &QAction::triggered, barra, [clique, p] { clique(*p); });
    }
}

// What MontarMenuPrincipal left for later, kept on the bar until it is done.
const QString kEntradasPendentes = QStringLiteral("MenuPrincipal_EntradasPendentes");
// Carries the callback and the menus of the bar from the first pass to the second. Being a child
// of the bar, it is deleted with it if the entries are never asked for. Its presence is the only
// mark that entries are pending.
class TEntradasPendentes : public QObject
{
public:
    TEntradasPendentes(QMenuBar* barra, TClique c, QHash<QString, QMenu*> m)
        : QObject(barra), clique(std::move(c)), menus(std::move(m))
    {
        // The name is what CompletarMenuPrincipal searches for among the bar's direct children.
        setObjectName(kEntradasPendentes);
    }
    TClique clique;
    // Plain pointers to menus owned by the bar; they are usable as long as the bar has not deleted
    // those menus.
    QHash<QString, QMenu*> menus;
};

} // namespace

// With entradasDepois false, the whole menu is there on return. With true, just the menus of the
// bar exist, and the entries come at the first opening of a menu or the first call that needs
// them. It expects a bar on which the menu has not been built yet, because it adds menus without
// looking for existing ones.
void MontarMenuPrincipal(QMenuBar* barra, const std::function<void(const TItemMenu&)>& clique, bool entradasDepois)
{
    QHash<QString, QMenu*> menus;
    // The bar's menus go first in both modes, so their order on the bar is the table's and the
    // second pass finds its parents.
    PorNaBarra(barra, clique, menus, true);
    if (!entradasDepois) {
        PorNaBarra(barra, clique, menus, false);
        return;
    }
    // A menu of the bar opened before then finds its entries made as it opens.
    for (QMenu* m : std::as_const(menus))
        QObject::connect(m, &QMenu::aboutToShow, barra, [barra] { CompletarMenuPrincipal(barra); });
    // The move empties the local hash, so it has to come after the loop that connects the menus.
    // The bar takes ownership through the parent given to the constructor.
    new TEntradasPendentes(barra, clique, std::move(menus));
}

// Makes the pending entries of all the menus, not just of the one being opened. Answers true only
// for the call that made them; a null bar, a bar built in one pass or a second call gives false.
// That makes it cheap to call ahead of every walk, and harmless when aboutToShow fires again on
// later openings.
bool CompletarMenuPrincipal(const QMenuBar* barra)
{
    if (!barra) return false;
    // dynamic_cast is used because the class has no Q_OBJECT macro, which qobject_cast would need.
    // The search stops at direct children, so the menus' own contents are not gone through.
    auto* pendentes = dynamic_cast<TEntradasPendentes*>(
        barra->findChild<QObject*>(kEntradasPendentes, Qt::FindDirectChildrenOnly));
    if (!pendentes) return false;
    // Off the bar before the entries are made: a look-up while they are made finds nothing left.
    std::unique_ptr<TEntradasPendentes> dono(pendentes);
    // With the parent gone, the unique_ptr is the sole owner and frees the object on return, also
    // when the pass below throws. Left as a child, the object would be freed without need of it,
    // and the bar would have to be told.
    dono->setParent(nullptr);
    // The cast lets callers holding a const bar, such as ItensDoMenu, trigger the completion. The
    // hash kept from the first pass is handed over here and receives the submenus as they are
    // made.
    PorNaBarra(const_cast<QMenuBar*>(barra), dono->clique, dono->menus, false);
    return true;
}

// Finds an action by its row name, completing the menu first so that a pending entry is not
// mistaken for a missing one. The bar must not be null: the completion accepts that, the search
// below does not. Null is the answer for an unknown name, so callers test it before use.
QAction* AcaoDoMenu(QMenuBar* barra, const QString& nome)
{
    CompletarMenuPrincipal(barra);
    // findChildren goes down through all levels, so entries inside submenus are reached. A menu is
    // found as well, through the name given to its menu action.
    for (QAction* a : barra->findChildren<QAction*>(nome))
        if (a->objectName() == nome) return a;
    return nullptr;
}

// --- Registry walk ----------------------------------------------------------------------------

namespace {
// A separator is written as a dash in place of its text, so the list shows it as a line of its
// own.
QString TextoDaAcao(const QAction* a)
{
    if (a->isSeparator()) return QStringLiteral("-");
    return a->text();
}
} // namespace

// Reads the bar as it is now, captions included, so a caption changed at run time shows up here
// though not in ItensDoModelo. The rows come level by level: the bar, then the entries of its
// menus, then those of the submenus. Each carries its name, text, level, the position of its menu
// on the bar and whether it is a separator.
QVector<TItemTela> ItensDoMenu(const QMenuBar* barra)
{
    CompletarMenuPrincipal(barra);
    QVector<TItemTela> r;
    const QList<QAction*> topo = barra->actions();
    for (int i = 0; i < topo.size(); ++i)
        r.append({topo[i]->objectName(), TextoDaAcao(topo[i]), 0, i, topo[i]->isSeparator()});
    // Submenus met on level 1 are set aside with their bar position and read after the loop, which
    // keeps all level 1 rows ahead of level 2.
    QVector<QPair<QMenu*, int>> subs;
    for (int i = 0; i < topo.size(); ++i) {
        QMenu* m = topo[i]->menu();
        // An action placed on the bar without a menu is already listed at level 0 and has nothing
        // below it.
        if (!m) continue;
        for (QAction* a : m->actions()) {
            r.append({a->objectName(), TextoDaAcao(a), 1, i, a->isSeparator()});
            if (a->menu()) subs.append({a->menu(), i});
        }
    }
    // Here pai is still the position on the bar, not the place of the submenu: MnCurvaABC sits in
    // Produtos1, but counts under MnRelatorios. The walk ends at level 2, which is as deep as the
    // table goes.
    for (const auto& [m, pai] : subs)
        for (QAction* a : m->actions()) r.append({a->objectName(), TextoDaAcao(a), 2, pai, a->isSeparator()});
    return r;
}

// Gives rows of the same shape as ItensDoMenu straight from the table, without a bar or any
// widget, which lets PreencherDemonstracao register the screens with no window made. The captions
// are the table's, and no row is a separator.
QVector<TItemTela> ItensDoModelo()
{
    QVector<TItemTela> r;
    QHash<QString, int> posicao;   // menu of the bar -> position
    QHash<QString, int> raiz;      // any menu -> position of its menu of the bar
    QHash<QString, int> nivelMenu; // menu -> its depth
    // The bar's menus are numbered first, so an entry can find its position wherever its menu
    // stands in the table.
    for (const TItemMenu& i : kItens) {
        if (i.modo == TModoItem::Menu && !i.pai) {
            // The count before the insertion is the next position: MnAcesso gets 0, MnPessoas 1
            // and MnRelatorios 9. A repeated name would not grow the hash, and the next menu would
            // then receive a number already given.
            const int p = posicao.size();
            posicao.insert(i.Nome(), p);
            raiz.insert(i.Nome(), p);
            nivelMenu.insert(i.Nome(), 0);
            r.append({i.Nome(), i.Caption(), 0, p, false});
        }
    }
    // Two lists let a single pass over the table sort the rows by level while keeping the table's
    // order inside each level.
    QVector<TItemTela> nivel1, nivel2;
    for (const TItemMenu& i : kItens) {
        if (!i.pai) continue;
        // The parent's root is already the position on the bar, so one look-up is enough at any
        // depth. For MnCurvaABC the parent is Produtos1, whose root is 9, taken from MnRelatorios.
        const int pai = raiz.value(i.Pai(), -1);
        // The value -1 marks a parent not seen so far. Such a row is skipped, as PorNaBarra would
        // do, so the model does not list an entry that the bar lacks.
        if (pai < 0) continue;
        // One deeper than the parent: Produtos1 has 0 + 1 = 1, and MnCurvaABC inside it has 1 + 1
        // = 2.
        const int nivel = nivelMenu.value(i.Pai()) + 1;
        if (i.modo == TModoItem::Menu) {
            // A submenu passes on the position of its menu of the bar and its own depth, so its
            // entries, which follow in the table, can be placed from it.
            raiz.insert(i.Nome(), pai);
            nivelMenu.insert(i.Nome(), nivel);
        }
        (nivel == 1 ? nivel1 : nivel2).append({i.Nome(), i.Caption(), nivel, pai, false});
    }
    // The table groups its rows by menu in the order of the bar, so this sequence equals the one
    // ItensDoMenu reads from a bar that holds just these menus.
    r += nivel1;
    r += nivel2;
    return r;
}

namespace {
// Calls f with each action and its level: 0 for the bar, 1 for the entries of its menus, 2 for
// those of a submenu. A submenu's own action is visited at level 1 before its entries. The
// callback may change an action's state, but should not add or remove actions during the walk.
template <class F>
void ParaCadaItem(QMenuBar* barra, F&& f)
{
    // The entries have to exist before rights are applied. One made after the walk would come up
    // enabled, as a new QAction is, and without the mark that TemDireito reads.
    CompletarMenuPrincipal(barra);
    for (QAction* topo : barra->actions()) {
        f(topo, 0);
        QMenu* m = topo->menu();
        if (!m) continue;
        for (QAction* a : m->actions()) {
            f(a, 1);
            if (a->menu())
                for (QAction* b : a->menu()->actions()) f(b, 2);
        }
    }
}
} // namespace

// Takes all rights off the menu, the starting point for HabilitaMenus. Entries and submenus are
// greyed out but stay visible, while the menus of the bar are hidden instead.
void DesabilitaMenus(TDados& dados, QMenuBar* barra)
{
    // Read before anything is changed, so if this throws the menu keeps its former state.
    const auto direitos = PermissoesDoUsuario(dados, dados.idUsuario);
    ParaCadaItem(barra, [&](QAction* a, int nivel) {
        a->setProperty("direito", false);
        if (nivel == 0) {
            // Only the presence of the name counts here, not its value: a menu of the bar with no
            // row among the user's permissions stays visible at this stage. HabilitaMenus later
            // hides it, because it finds no granted right.
            if (direitos.contains(a->objectName())) a->setVisible(false);
        } else {
            a->setEnabled(false);
        }
    });
}

// Grants what the current user may use. It enables entries but does not disable any, so
// DesabilitaMenus must come first: if the previous user had MnCompra and the new one does not, it
// is the earlier call that greys it out.
void HabilitaMenus(TDados& dados, QMenuBar* barra)
{
    const auto direitos = PermissoesDoUsuario(dados, dados.idUsuario);
    ParaCadaItem(barra, [&](QAction* a, int nivel) {
        const auto it = direitos.constFind(a->objectName());
        // A right needs both a row and the exact value S. A missing row or any other value, a
        // lower-case s included, counts as no right.
        const bool ve = it != direitos.constEnd() && it.value() == QLatin1String("S");
        // The right is kept apart from the enabled state, so code that disables an entry for
        // another reason can still ask TemDireito whether the user holds it.
        a->setProperty("direito", ve);
        // For a menu of the bar visibility is set both ways, so a menu hidden for one user comes
        // back for the next. Below the bar just the granted case acts.
        if (nivel == 0)
            a->setVisible(ve);
        else if (ve)
            a->setEnabled(true);
    });
}

// Reads the mark left by the last walk. A null action gives false, and so does one never marked,
// since a missing property converts to false.
bool TemDireito(const QAction* acao)
{
    return acao && acao->property("direito").toBool();
}

// Adjusts two entries to the settings of the company and of the installation. It touches
// visibility and caption, whereas the rights walks change only the enabled state of entries below
// the bar, so neither undoes the other. An entry that is not found is passed over.
void AplicarMenusDeConfiguracao(TDados& dados, QMenuBar* barra)
{
    // The entry shows only when the setting, with surrounding blanks removed, is exactly S; any
    // other content hides it. An entry shown this way still stays greyed out if the user lacks the
    // right.
    if (QAction* a = AcaoDoMenu(barra, QStringLiteral("MnTarnelo")))
        a->setVisible(dados.Empresa(QStringLiteral("USA_TARNELO")).toString().trimmed() == QLatin1String("S"));
    if (QAction* a = AcaoDoMenu(barra, QStringLiteral("MnNFCe"))) {
        // Declared outside the try so that the caption is set below even when the reading fails;
        // the failure is logged and does not stop the menu from coming up.
        QString tipo;
        try {
            tipo = TPainelPrincipal(dados).TipoAplicativo();
        } catch (const std::exception& e) {
            TLog::Aviso(QStringLiteral("Principal"), QStringLiteral("tipo do aplicativo"), QString::fromUtf8(e.what()));
        }
        // Just the text changes. The action keeps the name MnNFCe, so rights and look-ups work the
        // same under either caption.
        a->setText(TPainelPrincipal::EhSat(tipo) ? QStringLiteral("SAT") : QStringLiteral("NFC-e"));
    }
}
