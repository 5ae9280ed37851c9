/*
 * Composes the Portuguese titles, messages, hints and button labels that the purchase screens
 * show. The functions keep no state and open no dialog: the caller passes counts and amounts,
 * receives finished text and chooses where to show it. Plural picks the wording for a count,
 * FormatarDinheiro writes amounts, and kLinha and kBranco separate lines and paragraphs. Several
 * texts name buttons, columns or function keys of the screens, so renaming one there means
 * changing it here as well.
 */
#include "backoffice/compras/TextosCompras.h"

#include "common/base/MoedaTexto.h"

namespace {

const QString kLinha = QStringLiteral("\r\n");
// Ends the current line and leaves one empty line, which sets paragraphs apart in the dialogs.
const QString kBranco = QStringLiteral("\r\n\r\n");

// An invalid date gives an empty string, which would leave a hole in the sentence; callers pass
// real dates.
QString Data(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Zero takes the plural, as Plural does: "0 itens", "1 item", "2 itens".
QString Item(int n)
{
    return uTextosCompras::Plural(n, QStringLiteral("item"), QStringLiteral("itens"));
}

// Stands after "O nome", so it must be given the same count as the noun it refers back to.
QString DeleDeles(int n)
{
    return uTextosCompras::Plural(n, QStringLiteral("dele"), QStringLiteral("deles"));
}

// "#,##0.##": grouped thousands, at most two decimals, no trailing zeros.
QString NumeroCurto(Currency valor)
{
    // Relies on MoedaBr writing a decimal comma. "1.234,50" becomes "1.234,5"; "30,00" becomes
    // "30," and then "30". The comma stops the loop, so the zero of 30 itself is not cut.
    QString t = MoedaBr(valor);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char(','))) t.chop(1);
    // A negative amount that shows as zero would otherwise be left with a bare minus sign.
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

} // namespace

namespace uTextosCompras {

QString FormatarDinheiro(Currency valor)
{
    return QStringLiteral("R$ ") + MoedaBr(valor);
}

// Exactly 1 is singular and every other count plural, zero included. Callers often pass the verb
// along with the noun, because in Portuguese both change: "item vai", "itens vão".
QString Plural(int contagem, const QString& singular, const QString& plural)
{
    return contagem == 1 ? singular : plural;
}

QString TituloBonificacao()
{
    return QStringLiteral("Esta nota tem bonificação");
}

QString TextoBonificacao(int contagem, Currency valor)
{
    // The first arg fills %1 with the number; the pair then fills %2 and %3. Three items worth
    // 50,00 read "3 itens em bonificação ou brinde, somando R$ 50,00."
    return QStringLiteral("%1 %2 em bonificação ou brinde, somando %3.").arg(contagem).arg(Item(contagem), FormatarDinheiro(valor)) +
           kBranco +
           QStringLiteral("Essa mercadoria entra no estoque e não é cobrada. Por isso a duplicata da nota "
                          "soma menos que o total — e está correta.") +
           kBranco +
           QStringLiteral("Não ajuste a parcela para o valor da nota: você ficaria devendo ao fornecedor "
                          "mais do que ele vai cobrar.");
}

// The full stop is added here, so the description of the mode comes without one.
QString TextoCusteioBonificacao(const QString& descricaoModo)
{
    return QStringLiteral("Custo desses itens: ") + descricaoModo +
           QStringLiteral(".   Para mudar: Cadastros ▸ Empresa ▸ Custeio da Bonificação.");
}

QString TituloDuplicataMenor()
{
    return QStringLiteral("A duplicata é menor que a nota — e está certa");
}

// The difference printed is the bonus amount as given, not total less duplicates. TParcelasCompra
// shows this text when the two agree within two cents, so the three figures may be off by that
// much. The arguments come in a different order from the printed lines, and all are Currency, so a
// swap would compile.
QString TextoDiferencaBonificacao(Currency bonificacao, Currency duplicatas, Currency totalNota)
{
    return QStringLiteral("Total da nota:\t") + FormatarDinheiro(totalNota) + kLinha +
           QStringLiteral("Duplicatas:\t\t") + FormatarDinheiro(duplicatas) + kLinha +
           QStringLiteral("Diferença:\t\t") + FormatarDinheiro(bonificacao) + kBranco +
           QStringLiteral("A diferença é exatamente a bonificação desta nota: mercadoria que entra no "
                          "estoque sem ser cobrada, mais os tributos dela, que o fornecedor recolhe e não "
                          "repassa.") +
           kBranco + QStringLiteral("O valor das duplicatas está correto: é o que o fornecedor vai cobrar.");
}

// Goes with TextoDiferencaBonificacao, which explains the gap but asks nothing itself.
QString PerguntaUsarVencimentos()
{
    return QStringLiteral("Deseja usar os vencimentos da nota?");
}

QString TituloDuplicatasDaNota()
{
    return QStringLiteral("Duplicatas da nota");
}

QString TextoDuplicatasDaNota(int contagem, const QDate& ultimoVencimento, const QDate& primeiroVencimento,
                              Currency total)
{
    // One duplicate has a single due date, so that form prints primeiroVencimento and ignores
    // ultimoVencimento. With several, the sentence gives the range from first to last, though the
    // parameters arrive last first.
    const QString inicio =
        contagem == 1
            ? QStringLiteral("A nota traz 1 duplicata de %1, com vencimento em %2.")
                  .arg(FormatarDinheiro(total), Data(primeiroVencimento))
            : QStringLiteral("A nota traz %1 duplicatas somando %2, de %3 a %4.")
                  .arg(contagem)
                  .arg(FormatarDinheiro(total), Data(primeiroVencimento), Data(ultimoVencimento));
    return inicio + kBranco + QStringLiteral("Gerar as parcelas com os vencimentos e valores do fornecedor?");
}

QString DicaParcelarManualmente()
{
    return QStringLiteral("Respondendo Não, você parcela manualmente.");
}

// Excluir passes 1 for the row the user chose; ExcluirSemPagamento passes the number of paid rows
// it kept.
QString TextoParcelasComPagamento(int contagem)
{
    // The participle stays singular in the plural form, as the users have always read it.
    return QStringLiteral("%1 %2 excluída porque já tem pagamento registrado.")
               .arg(contagem)
               .arg(Plural(contagem, QStringLiteral("parcela não foi"), QStringLiteral("parcelas não foram"))) +
           kBranco + QStringLiteral("Estorne a baixa no contas a pagar antes de refazer o parcelamento.");
}

QString TextoFalhaParcelasAutomaticas()
{
    return QStringLiteral("Não foi possível gerar as parcelas automaticamente.") + kBranco +
           QStringLiteral("Informe as parcelas manualmente nesta tela.");
}

QString TextoDiferencaParcelas(Currency bonificacao, Currency totalNota, Currency totalParcelas)
{
    // The labels differ in length, so the number of tabs differs too, to line the amounts up. The
    // difference is shown without sign, whether the rows exceed the total or fall short.
    QString t = QStringLiteral("Total das parcelas:\t") + FormatarDinheiro(totalParcelas) + kLinha +
                QStringLiteral("Total da nota:\t\t") + FormatarDinheiro(totalNota) + kLinha +
                QStringLiteral("Diferença:\t\t") + FormatarDinheiro((totalNota - totalParcelas).abs());
    // With bonus goods the target is also given: for a note of 1.000,00, rows of 900,00 and a
    // bonus of 50,00, the difference reads R$ 100,00 and the rows should add up to R$ 950,00.
    if (bonificacao > Currency())
        t += kBranco + QStringLiteral("Esta nota tem %1 em bonificação, então as parcelas deveriam somar %2.")
                           .arg(FormatarDinheiro(bonificacao), FormatarDinheiro(totalNota - bonificacao));
    return t;
}

QString DicaAjustarParcelas()
{
    // F2 is the key of Gerar on the instalment screen; the two have to change together.
    return QStringLiteral("Ajuste as parcelas na grade ou gere de novo com F2.");
}

QString TituloConversaoEmbalagem()
{
    return QStringLiteral("Conversão de embalagem para unidade");
}

// One bullet for each count that is not zero, from the most to the least certain factor. With all
// three at zero the result is an empty string, so the caller can tell that there is nothing to
// show.
QString TextoConversaoEmbalagem(int exatos, int deduzidos, int semFator)
{
    QString t;
    if (exatos != 0)
        t += QStringLiteral("• %1 %2 com o fator informado na própria nota. Esses são exatos.").arg(exatos).arg(Item(exatos)) +
             kLinha;
    if (deduzidos != 0)
        t += QStringLiteral("• %1 %2 com fator deduzido da unidade ou da descrição. Confira a coluna Qtd.Unid.")
                 .arg(deduzidos)
                 .arg(Item(deduzidos)) +
             kLinha;
    if (semFator != 0)
        t += QStringLiteral("• %1 %2 em embalagem sem fator identificado. Informe a Qtd.Unid. para vender por unidade.")
                 .arg(semFator)
                 .arg(Item(semFator)) +
             kLinha;
    // The warning appears when some factor was deduced, since those may be wrong. The bullets
    // already end in a line break, so one more kLinha leaves an empty line before it.
    if (deduzidos > 0)
        t += kLinha + QStringLiteral("Vale conferir antes de finalizar: um fator errado multiplica o estoque e "
                                     "divide o custo unitário, e o erro só aparece na conferência, semanas depois.");
    return t;
}

QString DicaConversaoEmbalagem()
{
    // Promises that the confirmed factor is kept for the supplier, so it belongs where confirming
    // really stores it.
    return QStringLiteral("O que você confirmar fica gravado para este fornecedor — a próxima nota já vem convertida.");
}

QString TituloEntradaComoCaixa()
{
    return QStringLiteral("Itens entrando como caixa, não como unidade");
}

QString TextoEntradaComoCaixa(int contagem)
{
    // "item vai" or "itens vão" carries the verb: 1 gives "1 item vai entrar no estoque", 4 gives
    // "4 itens vão entrar no estoque".
    return QStringLiteral("%1 %2 entrar no estoque como embalagem fechada, porque a quantidade de unidades não foi informada.")
               .arg(contagem)
               .arg(Plural(contagem, QStringLiteral("item vai"), QStringLiteral("itens vão"))) +
           kBranco +
           QStringLiteral("O preço de venda abaixo é o da CAIXA. Se você vende por unidade, é esse valor que "
                          "vai aparecer para o cliente.");
}

QString DicaEntradaComoCaixa()
{
    return QStringLiteral("Para corrigir, volte e informe a Qtd.Unid. na grade. Se você revende a caixa fechada, está certo assim.");
}

// Takes the same `repeticao` as TextoAjusteDescricao; with different values, title and text would
// tell different stories.
QString TituloAjusteDescricao(bool repeticao)
{
    return repeticao ? QStringLiteral("Novas sugestões para a descrição") : QStringLiteral("Ajustar a descrição dos produtos");
}

QString TextoAjusteDescricao(int contagem, int existentes, bool repeticao)
{
    // The second round returns here and does not use `existentes`, so no starred products are
    // mentioned in it.
    if (repeticao)
        return QStringLiteral("Você informou o fator de multiplicação depois da importação. Com isso %1 %2 a entrar por "
                              "unidade — e o nome %3 ainda traz a embalagem do fornecedor.")
                   .arg(contagem)
                   .arg(Plural(contagem, QStringLiteral("produto passou"), QStringLiteral("produtos passaram")),
                        DeleDeles(contagem)) +
               kBranco +
               QStringLiteral("Na primeira verificação eles não apareceram: naquele momento entravam como "
                              "caixa, e ali a marcação descrevia mesmo o que estava sendo comprado.") +
               kBranco + QStringLiteral("Deseja ajustar estes também?");
    QString t = QStringLiteral("%1 %2 a embalagem do fornecedor no nome — CX/0020/UN, FD/0015/UN, 12X1.")
                    .arg(contagem)
                    .arg(Plural(contagem, QStringLiteral("produto traz"), QStringLiteral("produtos trazem"))) +
                kBranco +
                QStringLiteral("Como você vende por unidade, esse nome sai no cupom do seu cliente e dá a "
                               "entender que ele levou a caixa inteira.");
    // Five placeholders keep the sentence in agreement with the count: 1 gives "1 item marcado com
    // ★ já existe" and "O nome dele", 2 gives "2 itens marcados com ★ já existem" and "O nome
    // deles".
    if (existentes > 0)
        t += kBranco + QStringLiteral("Atenção: %1 %2 marcado%3 com ★ já %4 no seu cadastro. O nome %5 ainda é exatamente o "
                                      "texto que o fornecedor mandou — ninguém tinha ajustado. Produto que você já "
                                      "renomeou não aparece nesta lista.")
                           .arg(existentes)
                           .arg(Item(existentes), Plural(existentes, QString(), QStringLiteral("s")),
                                Plural(existentes, QStringLiteral("existe"), QStringLiteral("existem")),
                                DeleDeles(existentes));
    return t + kBranco + QStringLiteral("Deseja tirar essa marcação do nome?");
}

QString DicaAjusteDescricao(int existentes)
{
    QString t = QStringLiteral("O tamanho do produto é preservado (20X40G vira 40G), e a descrição original do "
                               "fornecedor continua guardada na nota.");
    // Explains the star under the same condition as TextoAjusteDescricao, so pass both the same
    // count; otherwise the mark is used without its legend.
    if (existentes > 0) t += QStringLiteral(" O ★ marca produto que já existe no cadastro.");
    return t;
}

QString TituloGrupoProdutosNovos()
{
    return QStringLiteral("Grupo dos produtos novos");
}

QString TextoGrupoObrigatorio(int contagem)
{
    return QStringLiteral("%1 %2 sem grupo, e o grupo é obrigatório para cadastrar produto.")
               .arg(contagem)
               .arg(Plural(contagem, QStringLiteral("item está"), QStringLiteral("itens estão"))) +
           kBranco +
           QStringLiteral("Informe o grupo na coluna Grupo de um item e clique em Cadastrar Todos de novo: "
                          "o sistema oferece aplicar esse mesmo grupo aos demais.");
}

QString DicaBotaoGrupo()
{
    return QStringLiteral("Precisa de um grupo que ainda não existe? Use o botão Grupo, à direita.");
}

QString PerguntaAplicarGrupo(int contagem, const QString& grupo)
{
    // The group name is put into its own literal, apart from the count, so a name that contains
    // "%1" is printed as it is.
    return QStringLiteral("%1 %2 sem grupo.")
               .arg(contagem)
               .arg(Plural(contagem, QStringLiteral("item continua"), QStringLiteral("itens continuam"))) +
           kBranco + QStringLiteral("Aplicar o grupo \"%1\" — o da linha selecionada — a todos eles?").arg(grupo);
}

QString TituloProdutoJaCadastrado()
{
    return QStringLiteral("Produto já cadastrado");
}

// Asks an open question rather than yes or no; the three Botao labels further down are its
// answers.
QString TextoProdutoJaCadastrado()
{
    return QStringLiteral("Há itens nesta nota cujo produto já existe no cadastro — mesmo código de barras ou mesma "
                          "descrição.") +
           kBranco + QStringLiteral("O que você prefere fazer?");
}

QString DicaCadastrarNovos()
{
    // Opens with the wording of BotaoCadastrarNovos, which lets the user connect the warning to
    // that button.
    return QStringLiteral("Cadastrar novos cria produto com código de barras repetido, o que atrapalha a leitura no caixa.");
}

QString BotaoVincularTodos()
{
    return QStringLiteral("Vincular todos");
}

QString BotaoDecidirItemAItem()
{
    return QStringLiteral("Decidir item a item");
}

QString BotaoCadastrarNovos()
{
    return QStringLiteral("Cadastrar novos");
}

QString PerguntaVincularProduto(const QString& descricao)
{
    // Trimmed so that a description padded with blanks does not leave a gap before the closing
    // quote.
    return QStringLiteral("Vincular \"%1\" ao produto que já existe no cadastro?").arg(descricao.trimmed());
}

QString DicaVincularProduto()
{
    // Spells out what No does, because refusing the link is not a cancel: it creates a second
    // product with the same barcode.
    return QStringLiteral("Respondendo Não, um produto novo é cadastrado com o mesmo código de barras — o que atrapalha "
                          "a leitura no caixa.");
}

QString TituloMargemNota()
{
    return QStringLiteral("Margem de lucro da nota");
}

QString TextoEmpresaSemMargem()
{
    return QStringLiteral("O cadastro da Empresa não tem margem de lucro padrão.");
}

QString TextoInformeMargem()
{
    // Tells the user that the margin is asked once for the whole note, so the screen must not ask
    // again for each item.
    return QStringLiteral("Informe a margem de lucro a aplicar nos produtos desta nota. Ela é perguntada uma vez só e "
                          "vale para todos os itens.");
}

QString DicaMargemEmBranco()
{
    // Presents an empty answer as a valid choice, different from typing a margin: the products are
    // created with no sale price.
    return QStringLiteral("Deixando em branco, os produtos são cadastrados sem preço de venda e você informa depois. "
                          "Dá para ajustar item a item na coluna Margem.");
}

QString TituloAplicarATodos()
{
    return QStringLiteral("Aplicar a todos os itens");
}

QString PerguntaAplicarATodos(const QString& tituloColuna, int totalLinhas, Currency valor)
{
    // The line where the value was typed is left out of the count: 5 lines ask about the "outros 4
    // itens".
    const int outros = totalLinhas - 1;
    // The four texts go in through a single arg call, so the "%" after the number, or one inside
    // the column title, is not taken for a placeholder. A value of 30,00 for column Margem on 5
    // lines reads "Aplicar 30% de Margem aos outros 4 itens da nota?"
    return QStringLiteral("Aplicar %1 de %2 aos outros %3 %4 da nota?")
        .arg(NumeroCurto(valor) + QLatin1Char('%'), tituloColuna, QString::number(outros), Item(outros));
}

QString DicaAplicarSoNaLinha()
{
    return QStringLiteral("Respondendo Não, o valor vale só para a linha em que você está.");
}

QString TituloCadastroProdutosNota()
{
    return QStringLiteral("Cadastro dos produtos da nota");
}

// The first two counts are printed even when zero, so the user sees an outcome in every case; the
// other two report pending work and appear when above zero. With 5, 2, 0 and 1 the text has both
// totals and the group notice, with no line about prices.
QString TextoResumoCadastro(int cadastrados, int vinculados, int semPreco, int semGrupo)
{
    QString t = QStringLiteral("Produtos cadastrados:\t\t%1").arg(cadastrados) + kLinha +
                QStringLiteral("Vinculados a produto existente:\t\t%1").arg(vinculados);
    if (semPreco > 0) t += kLinha + QStringLiteral("Cadastrados sem preço de venda:\t\t%1").arg(semPreco);
    if (semGrupo > 0)
        t += kBranco + QStringLiteral("%1 %2 cadastrado por não ter grupo informado.")
                           .arg(semGrupo)
                           .arg(Plural(semGrupo, QStringLiteral("item não foi"), QStringLiteral("itens não foram")));
    return t;
}

QString DicaSemGrupo(int contagem)
{
    // Returns an empty string when no item lacks a group, so the caller can pass the hint on
    // without testing the count.
    if (contagem < 1) return {};
    return QStringLiteral("Informe o grupo na coluna Grupo de um desses itens e clique em Cadastrar Todos de novo — o "
                          "sistema oferece aplicar aos demais.");
}

QString TextoCustoNaoAtualizado(int contagem)
{
    // Only the noun follows the count: the subject is "O custo", so "pôde" stays singular in "O
    // custo de 3 produtos não pôde ser atualizado."
    return QStringLiteral("O custo de %1 %2 pôde ser atualizado.")
               .arg(contagem)
               .arg(Plural(contagem, QStringLiteral("produto não"), QStringLiteral("produtos não"))) +
           kBranco +
           QStringLiteral("A compra foi lançada normalmente. Confira o custo desses itens no cadastro "
                          "de produtos.");
}

QString TextoPrecoNaoAtualizado(int contagem)
{
    // Agrees like TextoCustoNaoAtualizado. Both texts state that the purchase was recorded, so
    // they belong after it has been saved and not in a failure that undoes it.
    return QStringLiteral("O preço de venda de %1 %2 pôde ser atualizado.")
               .arg(contagem)
               .arg(Plural(contagem, QStringLiteral("produto não"), QStringLiteral("produtos não"))) +
           kBranco + QStringLiteral("A compra foi lançada normalmente. Confira esses itens no cadastro de produtos.");
}

QString TituloProdutoSemPreco()
{
    return QStringLiteral("Produto sem preço de venda");
}

QString TextoProdutoSemPreco(int contagem)
{
    return QStringLiteral("%1 %2 vinculado a um produto que ficará SEM preço de venda.")
               .arg(contagem)
               .arg(Plural(contagem, QStringLiteral("item está"), QStringLiteral("itens estão"))) +
           kBranco +
           QStringLiteral("Produto com preço zero entra no estoque mas não pode ser vendido no "
                          "Tarnelo: ele aparece na busca e trava a venda na hora do caixa.");
}

QString DicaColunaPrVenda()
{
    // Offers the way out of TextoProdutoSemPreco on the same screen, naming the column as its
    // heading shows it.
    return QStringLiteral("A coluna Pr.Venda desta tela aceita o preço item a item.");
}

QString TituloXMLInvalido()
{
    return QStringLiteral("Não foi possível ler o XML");
}

// Meant for a file that cannot be read as XML of an NF-e.
QString TextoXMLInvalido()
{
    return QStringLiteral("Verifique se o arquivo é um XML de NF-e modelo 55 válido (procNFe/NFe).");
}

// Kept apart from TextoXMLInvalido: here the complaint is that the chosen file holds no NF-e, not
// that reading it failed.
QString TextoXMLSemNFe()
{
    return QStringLiteral("O arquivo selecionado não contém nenhuma NF-e.") + kBranco +
           QStringLiteral("Verifique se é mesmo um XML de NF-e modelo 55 e tente novamente.");
}

} // namespace uTextosCompras
