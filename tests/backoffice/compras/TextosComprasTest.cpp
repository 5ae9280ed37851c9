/*
 * Compares the messages shown while a purchase invoice is entered with their exact expected
 * wording, down to line breaks, tabs, accents and symbols. A single table pairs each case name
 * with a callable that builds the text and with the text it must equal, and one loop at the end
 * runs them all. The cases follow the subjects of the messages: bonus goods, instalments, package
 * conversion, product names, groups, existing products, margin, summaries and invalid XML. Where a
 * message changes with its numbers, several cases call the same function with different counts or
 * amounts, so a change of wording has to be made here as well.
 */
#include "backoffice/compras/TextosCompras.h"

#include <functional>
#include <gtest/gtest.h>

using namespace uTextosCompras;

namespace {

// Turns decimal text into an exact amount. This matters for "1234567.005": the half cent is held
// exactly and is expected to round up to 1.234.567,01, whereas a double cannot hold that value and
// could fall on either side. The parsed result is dereferenced without a check, so pass valid
// numbers only, written with a point and without thousands separators; the Brazilian format
// belongs to the expected texts, not to the input.
Currency M(const char* t)
{
    // Latin-1 is enough here because the amounts consist of digits, a point and perhaps a minus
    // sign; the accented texts of the table take the UTF-8 route instead.
    return *Currency::parse(QString::fromLatin1(t));
}

// Only a count of 1 takes the singular; zero goes with the plural, as in "0 itens vão entrar"
// against "1 item vai entrar". Verbs and pronouns change along with the noun, so cases for 1 and 2
// often stand side by side. PerguntaAplicarATodos receives the number of lines on the invoice and
// speaks of the others, leaving out the selected one: 3 lines give "2 itens", 2 lines give "1
// item" and a single line gives "0 itens". Passing it the number of other lines would make the
// message one short.
TEST(TextosCompras, CadaTextoComContagensEDinheiro)
{
    // Days and months below ten show the zero padding and the day-first order: 5 January 2026 must
    // read 05/01/2026. With one duplicate the message names a single due date, and with several it
    // gives a range. The case with three passes d3 before d1, yet its text runs from the earlier
    // date to the later, so keep that argument order when adding cases. The lambdas using these
    // dates capture them by copy, while the others need no capture.
    const QDate d1(2026, 1, 5), d3(2026, 3, 7);
    // Money has a point between thousands, a comma and two decimals, with the minus sign after the
    // currency symbol: -0.5 reads "R$ -0,50". Percentages are not padded: 30 stays "30%" and
    // 1234.5 becomes "1.234,5%". Some amounts are worked out by the function itself. For a bonus
    // of 20, a total of 100 and instalments of 99.9, the difference shown is 0,10 and the
    // instalments should add up to 100 - 20 = 80,00. Instalments of 100.1 show the same 0,10
    // without a sign, and with no bonus the closing sentence disappears.
    const struct
    {
        // Printed when a comparison fails, so it carries the arguments that set the case apart
        // from others of the same function. Those arguments often decide which parts appear. In
        // TextoConversaoEmbalagem a count of zero drops its bullet, and three zeros give an empty
        // text. The closing advice goes with the second count, the deduced factors: 0, 2, 0 shows
        // it and 1, 0, 2 does not. TextoResumoCadastro keeps its first two lines even at zero, but
        // adds the lines about missing prices and missing groups only when there is something to
        // report.
        const char* nome;
        // A callable lets functions with different parameters share one table, and the text is not
        // built until the loop calls it. Some cases cut out one line with section, so that a
        // variant need not repeat the whole message. The index counts the pieces between line
        // breaks from zero, and the blank line between paragraphs is a piece too: in
        // TextoAjusteDescricao the paragraphs sit at 0, 2 and 4, so section 4 is the third one. In
        // the summary with two items lacking a group, pieces 0 and 1 are the counts, 2 is blank
        // and 3 is the sentence wanted.
        std::function<QString()> texto;
        // Neighbouring literals are joined with nothing between them, so a piece that breaks
        // inside a sentence must end with its own space. Line breaks are \r\n and columns are
        // lined up with tabs, and both are part of the comparison. The "%1" in "BEBIDAS %1" and
        // "Desc. %1" belongs to the name passed in and must come out unchanged; filling
        // placeholders one after another with QString::arg could put a later value in its place.
        // The product name in PerguntaVincularProduto is given with blanks around it, which must
        // be gone inside the quotes.
        const char* esperado;
    } casos[] = {
        {"dinheiro", [] { return FormatarDinheiro(M("1234.5")); }, "R$ 1.234,50"},
        {"dinheiro grande", [] { return FormatarDinheiro(M("1234567.005")); }, "R$ 1.234.567,01"},
        {"dinheiro negativo", [] { return FormatarDinheiro(M("-0.5")); }, "R$ -0,50"},
        {"plural 0", [] { return Plural(0, "item", "itens"); }, "itens"},
        {"plural 1", [] { return Plural(1, "item", "itens"); }, "item"},
        {"plural 2", [] { return Plural(2, "item", "itens"); }, "itens"},

        {"TituloBonificacao", [] { return TituloBonificacao(); }, "Esta nota tem bonificação"},
        {"TextoBonificacao 1", [] { return TextoBonificacao(1, M("1234.5")); },
         "1 item em bonificação ou brinde, somando R$ 1.234,50.\r\n\r\n"
         "Essa mercadoria entra no estoque e não é cobrada. Por isso a duplicata da nota soma menos que o total — e está correta."
         "\r\n\r\nNão ajuste a parcela para o valor da nota: você ficaria devendo ao fornecedor mais do que ele vai cobrar."},
        {"TextoBonificacao 2", [] { return TextoBonificacao(2, M("10")).section("\r\n", 0, 0); },
         "2 itens em bonificação ou brinde, somando R$ 10,00."},
        {"TextoCusteioBonificacao", [] { return TextoCusteioBonificacao("Rateio (pago dividido pelo recebido)"); },
         "Custo desses itens: Rateio (pago dividido pelo recebido).   Para mudar: Cadastros ▸ Empresa ▸ Custeio da Bonificação."},

        {"TituloDuplicataMenor", [] { return TituloDuplicataMenor(); }, "A duplicata é menor que a nota — e está certa"},
        {"TextoDiferencaBonificacao", [] { return TextoDiferencaBonificacao(M("80.5"), M("1000"), M("1080.5")); },
         "Total da nota:\tR$ 1.080,50\r\nDuplicatas:\t\tR$ 1.000,00\r\nDiferença:\t\tR$ 80,50\r\n\r\n"
         "A diferença é exatamente a bonificação desta nota: mercadoria que entra no estoque sem ser cobrada, mais os "
         "tributos dela, que o fornecedor recolhe e não repassa.\r\n\r\n"
         "O valor das duplicatas está correto: é o que o fornecedor vai cobrar."},
        {"PerguntaUsarVencimentos", [] { return PerguntaUsarVencimentos(); }, "Deseja usar os vencimentos da nota?"},
        {"TituloDuplicatasDaNota", [] { return TituloDuplicatasDaNota(); }, "Duplicatas da nota"},
        {"TextoDuplicatasDaNota 1", [=] { return TextoDuplicatasDaNota(1, d1, d1, M("100")); },
         "A nota traz 1 duplicata de R$ 100,00, com vencimento em 05/01/2026.\r\n\r\n"
         "Gerar as parcelas com os vencimentos e valores do fornecedor?"},
        {"TextoDuplicatasDaNota 3", [=] { return TextoDuplicatasDaNota(3, d3, d1, M("1234.5")); },
         "A nota traz 3 duplicatas somando R$ 1.234,50, de 05/01/2026 a 07/03/2026.\r\n\r\n"
         "Gerar as parcelas com os vencimentos e valores do fornecedor?"},
        {"DicaParcelarManualmente", [] { return DicaParcelarManualmente(); }, "Respondendo Não, você parcela manualmente."},
        {"TextoParcelasComPagamento 1", [] { return TextoParcelasComPagamento(1); },
         "1 parcela não foi excluída porque já tem pagamento registrado.\r\n\r\n"
         "Estorne a baixa no contas a pagar antes de refazer o parcelamento."},
        {"TextoParcelasComPagamento 2", [] { return TextoParcelasComPagamento(2).section("\r\n", 0, 0); },
         "2 parcelas não foram excluída porque já tem pagamento registrado."},
        {"TextoFalhaParcelasAutomaticas", [] { return TextoFalhaParcelasAutomaticas(); },
         "Não foi possível gerar as parcelas automaticamente.\r\n\r\nInforme as parcelas manualmente nesta tela."},
        {"TextoDiferencaParcelas com bonus", [] { return TextoDiferencaParcelas(M("20"), M("100"), M("99.9")); },
         "Total das parcelas:\tR$ 99,90\r\nTotal da nota:\t\tR$ 100,00\r\nDiferença:\t\tR$ 0,10\r\n\r\n"
         "Esta nota tem R$ 20,00 em bonificação, então as parcelas deveriam somar R$ 80,00."},
        {"TextoDiferencaParcelas sem bonus", [] { return TextoDiferencaParcelas(M("0"), M("100"), M("100.1")); },
         "Total das parcelas:\tR$ 100,10\r\nTotal da nota:\t\tR$ 100,00\r\nDiferença:\t\tR$ 0,10"},
        {"DicaAjustarParcelas", [] { return DicaAjustarParcelas(); }, "Ajuste as parcelas na grade ou gere de novo com F2."},

        {"TituloConversaoEmbalagem", [] { return TituloConversaoEmbalagem(); }, "Conversão de embalagem para unidade"},
        {"TextoConversaoEmbalagem 0 0 0", [] { return TextoConversaoEmbalagem(0, 0, 0); }, ""},
        {"TextoConversaoEmbalagem 1 0 2", [] { return TextoConversaoEmbalagem(1, 0, 2); },
         "• 1 item com o fator informado na própria nota. Esses são exatos.\r\n"
         "• 2 itens em embalagem sem fator identificado. Informe a Qtd.Unid. para vender por unidade.\r\n"},
        {"TextoConversaoEmbalagem 0 2 0", [] { return TextoConversaoEmbalagem(0, 2, 0); },
         "• 2 itens com fator deduzido da unidade ou da descrição. Confira a coluna Qtd.Unid.\r\n\r\n"
         "Vale conferir antes de finalizar: um fator errado multiplica o estoque e divide o custo unitário, e o erro só "
         "aparece na conferência, semanas depois."},
        {"DicaConversaoEmbalagem", [] { return DicaConversaoEmbalagem(); },
         "O que você confirmar fica gravado para este fornecedor — a próxima nota já vem convertida."},
        {"TituloEntradaComoCaixa", [] { return TituloEntradaComoCaixa(); }, "Itens entrando como caixa, não como unidade"},
        {"TextoEntradaComoCaixa 1", [] { return TextoEntradaComoCaixa(1); },
         "1 item vai entrar no estoque como embalagem fechada, porque a quantidade de unidades não foi informada.\r\n\r\n"
         "O preço de venda abaixo é o da CAIXA. Se você vende por unidade, é esse valor que vai aparecer para o cliente."},
        {"TextoEntradaComoCaixa 0", [] { return TextoEntradaComoCaixa(0).section("\r\n", 0, 0); },
         "0 itens vão entrar no estoque como embalagem fechada, porque a quantidade de unidades não foi informada."},
        {"DicaEntradaComoCaixa", [] { return DicaEntradaComoCaixa(); },
         "Para corrigir, volte e informe a Qtd.Unid. na grade. Se você revende a caixa fechada, está certo assim."},

        {"TituloAjusteDescricao", [] { return TituloAjusteDescricao(false); }, "Ajustar a descrição dos produtos"},
        {"TituloAjusteDescricao repeticao", [] { return TituloAjusteDescricao(true); }, "Novas sugestões para a descrição"},
        {"TextoAjusteDescricao repeticao 1", [] { return TextoAjusteDescricao(1, 0, true); },
         "Você informou o fator de multiplicação depois da importação. Com isso 1 produto passou a entrar por unidade — e o "
         "nome dele ainda traz a embalagem do fornecedor.\r\n\r\n"
         "Na primeira verificação eles não apareceram: naquele momento entravam como caixa, e ali a marcação descrevia "
         "mesmo o que estava sendo comprado.\r\n\r\nDeseja ajustar estes também?"},
        {"TextoAjusteDescricao repeticao 2", [] { return TextoAjusteDescricao(2, 5, true).section("\r\n", 0, 0); },
         "Você informou o fator de multiplicação depois da importação. Com isso 2 produtos passaram a entrar por unidade — "
         "e o nome deles ainda traz a embalagem do fornecedor."},
        {"TextoAjusteDescricao 2 sem existentes", [] { return TextoAjusteDescricao(2, 0, false); },
         "2 produtos trazem a embalagem do fornecedor no nome — CX/0020/UN, FD/0015/UN, 12X1.\r\n\r\n"
         "Como você vende por unidade, esse nome sai no cupom do seu cliente e dá a entender que ele levou a caixa "
         "inteira.\r\n\r\nDeseja tirar essa marcação do nome?"},
        {"TextoAjusteDescricao 1 com 1 existente", [] { return TextoAjusteDescricao(1, 1, false); },
         "1 produto traz a embalagem do fornecedor no nome — CX/0020/UN, FD/0015/UN, 12X1.\r\n\r\n"
         "Como você vende por unidade, esse nome sai no cupom do seu cliente e dá a entender que ele levou a caixa "
         "inteira.\r\n\r\nAtenção: 1 item marcado com ★ já existe no seu cadastro. O nome dele ainda é exatamente o "
         "texto que o fornecedor mandou — ninguém tinha ajustado. Produto que você já renomeou não aparece nesta "
         "lista.\r\n\r\nDeseja tirar essa marcação do nome?"},
        {"TextoAjusteDescricao 3 com 2 existentes", [] { return TextoAjusteDescricao(3, 2, false).section("\r\n", 4, 4); },
         "Atenção: 2 itens marcados com ★ já existem no seu cadastro. O nome deles ainda é exatamente o texto que o "
         "fornecedor mandou — ninguém tinha ajustado. Produto que você já renomeou não aparece nesta lista."},
        {"DicaAjusteDescricao 0", [] { return DicaAjusteDescricao(0); },
         "O tamanho do produto é preservado (20X40G vira 40G), e a descrição original do fornecedor continua guardada na nota."},
        {"DicaAjusteDescricao 2", [] { return DicaAjusteDescricao(2); },
         "O tamanho do produto é preservado (20X40G vira 40G), e a descrição original do fornecedor continua guardada na "
         "nota. O ★ marca produto que já existe no cadastro."},

        {"TituloGrupoProdutosNovos", [] { return TituloGrupoProdutosNovos(); }, "Grupo dos produtos novos"},
        {"TextoGrupoObrigatorio 1", [] { return TextoGrupoObrigatorio(1); },
         "1 item está sem grupo, e o grupo é obrigatório para cadastrar produto.\r\n\r\n"
         "Informe o grupo na coluna Grupo de um item e clique em Cadastrar Todos de novo: o sistema oferece aplicar esse "
         "mesmo grupo aos demais."},
        {"TextoGrupoObrigatorio 2", [] { return TextoGrupoObrigatorio(2).section("\r\n", 0, 0); },
         "2 itens estão sem grupo, e o grupo é obrigatório para cadastrar produto."},
        {"DicaBotaoGrupo", [] { return DicaBotaoGrupo(); }, "Precisa de um grupo que ainda não existe? Use o botão Grupo, à direita."},
        {"PerguntaAplicarGrupo 1", [] { return PerguntaAplicarGrupo(1, "BEBIDAS %1"); },
         "1 item continua sem grupo.\r\n\r\nAplicar o grupo \"BEBIDAS %1\" — o da linha selecionada — a todos eles?"},
        {"PerguntaAplicarGrupo 2", [] { return PerguntaAplicarGrupo(2, "BEBIDAS").section("\r\n", 0, 0); },
         "2 itens continuam sem grupo."},

        {"TituloProdutoJaCadastrado", [] { return TituloProdutoJaCadastrado(); }, "Produto já cadastrado"},
        {"TextoProdutoJaCadastrado", [] { return TextoProdutoJaCadastrado(); },
         "Há itens nesta nota cujo produto já existe no cadastro — mesmo código de barras ou mesma descrição.\r\n\r\n"
         "O que você prefere fazer?"},
        {"DicaCadastrarNovos", [] { return DicaCadastrarNovos(); },
         "Cadastrar novos cria produto com código de barras repetido, o que atrapalha a leitura no caixa."},
        {"BotaoVincularTodos", [] { return BotaoVincularTodos(); }, "Vincular todos"},
        {"BotaoDecidirItemAItem", [] { return BotaoDecidirItemAItem(); }, "Decidir item a item"},
        {"BotaoCadastrarNovos", [] { return BotaoCadastrarNovos(); }, "Cadastrar novos"},
        {"PerguntaVincularProduto", [] { return PerguntaVincularProduto("  AGUA 500ML  "); },
         "Vincular \"AGUA 500ML\" ao produto que já existe no cadastro?"},
        {"DicaVincularProduto", [] { return DicaVincularProduto(); },
         "Respondendo Não, um produto novo é cadastrado com o mesmo código de barras — o que atrapalha a leitura no caixa."},

        {"TituloMargemNota", [] { return TituloMargemNota(); }, "Margem de lucro da nota"},
        {"TextoEmpresaSemMargem", [] { return TextoEmpresaSemMargem(); }, "O cadastro da Empresa não tem margem de lucro padrão."},
        {"TextoInformeMargem", [] { return TextoInformeMargem(); },
         "Informe a margem de lucro a aplicar nos produtos desta nota. Ela é perguntada uma vez só e vale para todos os itens."},
        {"DicaMargemEmBranco", [] { return DicaMargemEmBranco(); },
         "Deixando em branco, os produtos são cadastrados sem preço de venda e você informa depois. Dá para ajustar item a "
         "item na coluna Margem."},
        {"TituloAplicarATodos", [] { return TituloAplicarATodos(); }, "Aplicar a todos os itens"},
        {"PerguntaAplicarATodos 3 linhas", [] { return PerguntaAplicarATodos("Margem", 3, M("30")); },
         "Aplicar 30% de Margem aos outros 2 itens da nota?"},
        {"PerguntaAplicarATodos 2 linhas", [] { return PerguntaAplicarATodos("Margem", 2, M("1234.5")); },
         "Aplicar 1.234,5% de Margem aos outros 1 item da nota?"},
        {"PerguntaAplicarATodos 1 linha", [] { return PerguntaAplicarATodos("Desc. %1", 1, M("12.25")); },
         "Aplicar 12,25% de Desc. %1 aos outros 0 itens da nota?"},
        {"DicaAplicarSoNaLinha", [] { return DicaAplicarSoNaLinha(); }, "Respondendo Não, o valor vale só para a linha em que você está."},

        {"TituloCadastroProdutosNota", [] { return TituloCadastroProdutosNota(); }, "Cadastro dos produtos da nota"},
        {"TextoResumoCadastro so contagens", [] { return TextoResumoCadastro(3, 0, 0, 0); },
         "Produtos cadastrados:\t\t3\r\nVinculados a produto existente:\t\t0"},
        {"TextoResumoCadastro completo", [] { return TextoResumoCadastro(2, 1, 1, 1); },
         "Produtos cadastrados:\t\t2\r\nVinculados a produto existente:\t\t1\r\nCadastrados sem preço de venda:\t\t1\r\n\r\n"
         "1 item não foi cadastrado por não ter grupo informado."},
        {"TextoResumoCadastro 2 sem grupo", [] { return TextoResumoCadastro(0, 0, 0, 2).section("\r\n", 3, 3); },
         "2 itens não foram cadastrado por não ter grupo informado."},
        {"DicaSemGrupo 0", [] { return DicaSemGrupo(0); }, ""},
        {"DicaSemGrupo 1", [] { return DicaSemGrupo(1); },
         "Informe o grupo na coluna Grupo de um desses itens e clique em Cadastrar Todos de novo — o sistema oferece "
         "aplicar aos demais."},

        {"TextoCustoNaoAtualizado 1", [] { return TextoCustoNaoAtualizado(1); },
         "O custo de 1 produto não pôde ser atualizado.\r\n\r\n"
         "A compra foi lançada normalmente. Confira o custo desses itens no cadastro de produtos."},
        {"TextoCustoNaoAtualizado 2", [] { return TextoCustoNaoAtualizado(2).section("\r\n", 0, 0); },
         "O custo de 2 produtos não pôde ser atualizado."},
        {"TextoPrecoNaoAtualizado 1", [] { return TextoPrecoNaoAtualizado(1); },
         "O preço de venda de 1 produto não pôde ser atualizado.\r\n\r\n"
         "A compra foi lançada normalmente. Confira esses itens no cadastro de produtos."},
        {"TextoPrecoNaoAtualizado 0", [] { return TextoPrecoNaoAtualizado(0).section("\r\n", 0, 0); },
         "O preço de venda de 0 produtos não pôde ser atualizado."},
        {"TituloProdutoSemPreco", [] { return TituloProdutoSemPreco(); }, "Produto sem preço de venda"},
        {"TextoProdutoSemPreco 1", [] { return TextoProdutoSemPreco(1); },
         "1 item está vinculado a um produto que ficará SEM preço de venda.\r\n\r\n"
         "Produto com preço zero entra no estoque mas não pode ser vendido no Tarnelo: ele aparece na busca e trava a "
         "venda na hora do caixa."},
        {"TextoProdutoSemPreco 2", [] { return TextoProdutoSemPreco(2).section("\r\n", 0, 0); },
         "2 itens estão vinculado a um produto que ficará SEM preço de venda."},
        {"DicaColunaPrVenda", [] { return DicaColunaPrVenda(); }, "A coluna Pr.Venda desta tela aceita o preço item a item."},

        {"TituloXMLInvalido", [] { return TituloXMLInvalido(); }, "Não foi possível ler o XML"},
        {"TextoXMLInvalido", [] { return TextoXMLInvalido(); },
         "Verifique se o arquivo é um XML de NF-e modelo 55 válido (procNFe/NFe)."},
        {"TextoXMLSemNFe", [] { return TextoXMLSemNFe(); },
         "O arquivo selecionado não contém nenhuma NF-e.\r\n\r\nVerifique se é mesmo um XML de NF-e modelo 55 e tente novamente."},
    };
    // The expected bytes are decoded as UTF-8 because the texts contain accents and symbols such
    // as ★, ▸ and —, the last three of which Latin-1 does not have; reading them as Latin-1 would
    // also split each accented letter in two. This needs the source file itself to stay in UTF-8.
    // EXPECT_EQ is used rather than ASSERT_EQ so that one changed message does not hide the cases
    // after it, and a single run lists every difference under its case name.
    for (const auto& c : casos) EXPECT_EQ(c.texto(), QString::fromUtf8(c.esperado)) << c.nome;
}

} // namespace
