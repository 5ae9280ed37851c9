#pragma once
// The ready-made texts of the purchasing dialogs (titles, messages, hints, button captions), so the
// screens never build their own wording and singular and plural stay consistent. Lines are separated
// by CR LF; money is "R$ 1.234,50" and dates "dd/MM/yyyy" whatever the workstation's locale.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>

namespace uTextosCompras {

QString FormatarDinheiro(Currency valor);
// `singular` when the count is exactly 1, else `plural`.
QString Plural(int contagem, const QString& singular, const QString& plural);

// Bonus goods
QString TituloBonificacao();
QString TextoBonificacao(int contagem, Currency valor);
QString TextoCusteioBonificacao(const QString& descricaoModo);

// Supplier duplicates
QString TituloDuplicataMenor();
QString TextoDiferencaBonificacao(Currency bonificacao, Currency duplicatas, Currency totalNota);
QString PerguntaUsarVencimentos();
QString TituloDuplicatasDaNota();
QString TextoDuplicatasDaNota(int contagem, const QDate& ultimoVencimento, const QDate& primeiroVencimento,
                              Currency total);
QString DicaParcelarManualmente();
QString TextoParcelasComPagamento(int contagem);
QString TextoFalhaParcelasAutomaticas();
QString TextoDiferencaParcelas(Currency bonificacao, Currency totalNota, Currency totalParcelas);
QString DicaAjustarParcelas();

// Packaging conversion
QString TituloConversaoEmbalagem();
QString TextoConversaoEmbalagem(int exatos, int deduzidos, int semFator);
QString DicaConversaoEmbalagem();
QString TituloEntradaComoCaixa();
QString TextoEntradaComoCaixa(int contagem);
QString DicaEntradaComoCaixa();

// Description cleaning
QString TituloAjusteDescricao(bool repeticao);
QString TextoAjusteDescricao(int contagem, int existentes, bool repeticao);
QString DicaAjusteDescricao(int existentes);

// Groups of new products
QString TituloGrupoProdutosNovos();
QString TextoGrupoObrigatorio(int contagem);
QString DicaBotaoGrupo();
QString PerguntaAplicarGrupo(int contagem, const QString& grupo);

// Existing products
QString TituloProdutoJaCadastrado();
QString TextoProdutoJaCadastrado();
QString DicaCadastrarNovos();
QString BotaoVincularTodos();
QString BotaoDecidirItemAItem();
QString BotaoCadastrarNovos();
QString PerguntaVincularProduto(const QString& descricao);
QString DicaVincularProduto();

// Margin of the invoice
QString TituloMargemNota();
QString TextoEmpresaSemMargem();
QString TextoInformeMargem();
QString DicaMargemEmBranco();
QString TituloAplicarATodos();
// `valor` is shown "#,##0.##" followed by "%".
QString PerguntaAplicarATodos(const QString& tituloColuna, int totalLinhas, Currency valor);
QString DicaAplicarSoNaLinha();

// Summary of product creation
QString TituloCadastroProdutosNota();
QString TextoResumoCadastro(int cadastrados, int vinculados, int semPreco, int semGrupo);
QString DicaSemGrupo(int contagem);

// Finalisation of the purchase
QString TextoCustoNaoAtualizado(int contagem);
QString TextoPrecoNaoAtualizado(int contagem);
QString TituloProdutoSemPreco();
QString TextoProdutoSemPreco(int contagem);
QString DicaColunaPrVenda();

// XML reading
QString TituloXMLInvalido();
QString TextoXMLInvalido();
QString TextoXMLSemNFe();

} // namespace uTextosCompras
