/*
 * Keeps the records that hang on a product (barcodes, variants, kit components, batches,
 * price-table values, products sharing a reference) and fills the label queue. The classes hold
 * references to the shared data module, and the kit and reference ones also work on the product's
 * open editor row, which they may put in edit. Stock is changed by differences: a typed or summed
 * quantity is compared with the one read earlier, and the gap goes to TDMEstoque as an entry or an
 * exit. Bad input ends in a dialog and a neutral return value in some methods and in an exception
 * in others, so callers must handle both.
 */
#include "backoffice/produtos/SatelitesProduto.h"

#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// Literals here carry Portuguese accents, so they go through UTF-8; fromLatin1 would turn each
// accented letter into two wrong characters.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Gives the next CODIGO for variants, batches and price-table rows. The table name passes through
// fromLatin1, so it must stay plain ASCII or Latin-1.
int proximoCodigo(TDados& d, const char* tabela)
{
    return d.Numerador(QString::fromLatin1(tabela), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
}

} // namespace

// ------------------------------------------------------------------------------------------
// Barcodes

bool CodigosDeBarra::EmUso(TDados& dados, const QString& codigo)
{
    // Blank text is answered before the query: it would otherwise match rows whose barcode column
    // holds only spaces, and an absent code is not a code in use.
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return false;
    // One row comes back when the code is found in at least one of four places: the product's own
    // barcode, its wholesale barcode, a variant or a package. With no row the value is invalid,
    // which is read as free. Products are not filtered by ATIVO, so an inactive product still
    // holds its code. Only the package column is compared in upper case, hence the fourth
    // parameter.
    return dados
        .Valor(
            QStringLiteral("SELECT FIRST 1 1 FROM RDB$DATABASE WHERE "
                           "EXISTS (SELECT 1 FROM PRODUTO WHERE TRIM(CODBARRA) = CAST(? AS VARCHAR(60))) "
                           "OR EXISTS (SELECT 1 FROM PRODUTO WHERE TRIM(COD_BARRA_ATACADO) = CAST(? AS VARCHAR(60))) "
                           "OR EXISTS (SELECT 1 FROM PRODUTO_GRADE WHERE TRIM(CODBARRAS) = CAST(? AS VARCHAR(60))) "
                           "OR EXISTS (SELECT 1 FROM EMBALAGEM WHERE UPPER(TRIM(AUXILIAR)) = CAST(? AS VARCHAR(60)))"),
            {c, c, c, c.toUpper()})
        .isValid();
}

// Builds a 13-digit code from a fixed 7-digit prefix, five digits taken from the seed and the
// check digit. The seed is normally the row's own new code, so the first try is usually free and
// the loop only runs on when it is taken.
QString CodigosDeBarra::EANInterno(TDados& dados, int semente)
{
    // Keeps the last five digits of the seed: 1234567 becomes 34567, and 42 is padded below to
    // 00042, giving the twelve digits 789888800042 before the check digit.
    int n = std::abs(semente) % 100000;
    // Walks the whole five-digit range once, wrapping from 99999 to 0, so the search ends even if
    // every number is taken; the exception after the loop is that case. Each step costs a query.
    for (int i = 0; i < 100000; ++i, n = (n + 1) % 100000) {
        const QString doze = QStringLiteral("7898888") + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString ean = doze + QString::number(TCadastroProduto::DigitoEAN13(doze));
        if (!EmUso(dados, ean)) return ean;
    }
    throw EFiscException(u("Nao foi possivel gerar um codigo de barras unico."));
}

// Records a stock correction and applies it. The sign of the quantity chooses the direction, and
// only its magnitude is stored: -2.5 becomes an "S" of 2.5, 4 becomes an "E" of 4. It neither
// opens nor commits a transaction; the callers here wrap it in a TransacaoDados so that the record
// and the balance change stand or fall together.
void MovimentoDeSaldo(TDados& dados, TDMEstoque& estoque, int produto, double quantidade, const QString& transacao)
{
    // A zero difference leaves no correction row behind, so callers may pass their result
    // unchecked.
    if (quantidade == 0) return;
    const QString es = quantidade > 0 ? QStringLiteral("E") : QStringLiteral("S");
    const double q = std::fabs(quantidade);
    const int codigo = ChaveNova(dados, QStringLiteral("ACERTA_ESTOQUE"));
    dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO) "
                                 "VALUES (?, ?, ?, ?, 0, CAST(? AS DOUBLE PRECISION), ?)"),
                  {codigo, produto, TAmbiente::Atual().Agora().date(), es, q, transacao});
    // Must get the same magnitude and direction as the row just inserted, or the correction record
    // would no longer explain the balance.
    estoque.AtualizaEstoque(produto, q, 0, es, QStringLiteral("R"), true);
}

// ------------------------------------------------------------------------------------------
// Variants

TGradeProduto::TGradeProduto(TDados& dados, TDMEstoque& estoque, int produto)
    : m_dados(dados), m_estoque(estoque), m_produto(produto)
{}

// Reads the variants afresh from the database on each call; nothing is cached, so a list taken
// before Gravar or Excluir is stale afterwards.
QList<TLinhaGrade> TGradeProduto::Linhas()
{
    QList<TLinhaGrade> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("select codigo, descricao, cor, tamanho, medidas, codbarras, qtd, preco, "
                                       "preco_atacado from produto_grade pg where pg.fk_produto = ? "
                                       "order by descricao, cor, tamanho"),
                        {m_produto});
    while (q.next()) {
        TLinhaGrade l;
        l.codigo = q.value(0).toInt();
        l.descricao = q.value(1).toString();
        l.cor = q.value(2).toString();
        l.tamanho = q.value(3).toString();
        l.medidas = q.value(4).toString();
        l.codBarras = q.value(5).toString().trimmed();
        l.qtd = q.value(6).toDouble();
        l.preco = Currency::fromVariant(q.value(7));
        l.precoAtacado = Currency::fromVariant(q.value(8));
        r.append(l);
    }
    return r;
}

// Inserts when the code is zero or negative, otherwise updates, and returns the code either way.
// The line is taken by value: upper-casing, the new code and the generated barcode do not reach
// the caller's copy, so the caller must read the list again to see them.
int TGradeProduto::Gravar(TLinhaGrade l)
{
    l.descricao = l.descricao.toUpper();
    l.cor = l.cor.toUpper();
    l.tamanho = l.tamanho.toUpper();
    const bool nova = l.codigo <= 0;
    // The code has to be taken before the barcode check below, because a variant without a barcode
    // uses its own code as the seed for one.
    if (nova) l.codigo = proximoCodigo(m_dados, "PRODUTO_GRADE");
    if (l.codBarras.trimmed().isEmpty()) l.codBarras = CodigosDeBarra::EANInterno(m_dados, l.codigo);
    // One parameter list serves both statements, which is why FK_PRODUTO and CODIGO come last:
    // they close the INSERT's columns and also fill the UPDATE's WHERE. A new column must be put
    // at the same position in the list and in both statements.
    const QVariantList v{l.descricao,
                         l.cor,
                         l.tamanho,
                         l.medidas,
                         l.codBarras.trimmed(),
                         l.qtd,
                         l.preco.toVariant(),
                         l.precoAtacado.toVariant(),
                         m_produto,
                         l.codigo};
    if (nova)
        m_dados.Executa(QStringLiteral("INSERT INTO PRODUTO_GRADE (DESCRICAO, COR, TAMANHO, MEDIDAS, CODBARRAS, QTD, "
                                       "PRECO, PRECO_ATACADO, FK_PRODUTO, CODIGO) VALUES (?, ?, ?, ?, ?, "
                                       "CAST(? AS DOUBLE PRECISION), ?, ?, ?, ?)"),
                        v);
    else
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO_GRADE SET DESCRICAO = ?, COR = ?, TAMANHO = ?, MEDIDAS = ?, "
                                       "CODBARRAS = ?, QTD = CAST(? AS DOUBLE PRECISION), PRECO = ?, PRECO_ATACADO = ? "
                                       "WHERE FK_PRODUTO = ? AND CODIGO = ?"),
                        v);
    return l.codigo;
}

// Returns false only when the user declines. The product is part of the condition, so a code that
// belongs to another product's variant deletes nothing.
bool TGradeProduto::Excluir(int codigo)
{
    if (!TDialogo::Confirmar(u("Confirmação"), u("Tem certeza que Excluir Item ?"))) return false;
    m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_GRADE WHERE FK_PRODUTO = ? AND CODIGO = ?"),
                    {m_produto, codigo});
    return true;
}

// COALESCE turns the null sum of a product without variants into 0.
double TGradeProduto::Total()
{
    return m_dados
        .Valor(QStringLiteral("SELECT COALESCE(SUM(QTD), 0) FROM PRODUTO_GRADE WHERE FK_PRODUTO = ?"), {m_produto})
        .toDouble();
}

// Brings the product's balance to the sum of its variants by moving the gap, not by writing the
// sum. With variants adding up to 12 and a balance read as 9.5 it enters 2.5; with 7 against 10 it
// takes out 3. The caller must pass the balance it really read, since the gap is measured from it.
// Returns the signed difference.
double TGradeProduto::AplicarTotalAoProduto(double saldoLido)
{
    // Rounding to three decimals drops the noise of binary fractions, so that a sum differing only
    // in the last bits counts as zero and writes no movement.
    const double diferenca = std::round((Total() - saldoLido) * 1000.0) / 1000.0;
    TransacaoDados t(m_dados.Conexao());
    MovimentoDeSaldo(m_dados, m_estoque, m_produto, diferenca, u("ACERTO SALDO GRADE"));
    t.Confirma();
    m_dados.Commit();
    return diferenca;
}

// ------------------------------------------------------------------------------------------
// Kit components

TComposicaoProduto::TComposicaoProduto(TDados& dados, TEditorRegistro& produto, std::function<void()> postarProduto)
    : m_dados(dados), m_produto(produto), m_postar(std::move(postarProduto))
{}

// The left join keeps a component whose product row is gone, with an empty description. Two costs
// come back: custo is the one stored with the line, custoAtual is the component's cost in PRODUTO
// today.
QList<TLinhaComposicao> TComposicaoProduto::Linhas()
{
    QList<TLinhaComposicao> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("select pc.id_produto, p.descricao, pc.quantidade, pc.preco, pc.custo, "
                                       "pc.total, p.pr_custo from produto_composicao pc left join produto p "
                                       "on p.codigo = pc.id_produto where pc.fk_produto = ? "
                                       "order by pc.id_produto"),
                        {m_produto.Inteiro(QStringLiteral("CODIGO"))});
    while (q.next()) {
        TLinhaComposicao l;
        l.componente = q.value(0).toInt();
        l.descricao = q.value(1).toString();
        l.quantidade = q.value(2).toDouble();
        l.preco = Currency::fromVariant(q.value(3));
        l.custo = Currency::fromVariant(q.value(4));
        l.total = Currency::fromVariant(q.value(5));
        l.custoAtual = Currency::fromVariant(q.value(6));
        r.append(l);
    }
    return r;
}

// Prepares a line for the user to look at and stores nothing. An unknown component gives a line
// with no description and default prices, so the result does not prove that the product exists.
TLinhaComposicao TComposicaoProduto::Escolher(int componente, double quantidade)
{
    TLinhaComposicao l;
    l.componente = componente;
    l.quantidade = quantidade;
    QSqlQuery q = m_dados.Executa(QStringLiteral("select descricao, pr_venda, pr_custo from produto where codigo = ?"),
                                  {componente});
    if (q.next()) {
        l.descricao = q.value(0).toString();
        l.preco = Currency::fromVariant(q.value(1));
        l.custo = Currency::fromVariant(q.value(2));
        l.custoAtual = l.custo;
    }
    return l;
}

// Checks the component, replaces its line and then recalculates the kit. The three refusals are
// exceptions raised before anything is written, so a refused line leaves the kit as it was.
void TComposicaoProduto::Gravar(TLinhaComposicao l)
{
    const int kit = m_produto.Inteiro(QStringLiteral("CODIGO"));
    if (l.componente == kit) throw EFiscException(u("O componente nao pode ser o proprio produto (auto-referencia)."));
    // Written as a negated comparison so that a quantity that is not a number is refused together
    // with zero and negative ones.
    if (!(l.quantidade > 0)) throw EFiscException(u("Informe uma quantidade maior que zero para o componente."));
    // Kits are kept one level deep: a component marked as a composition itself is refused, so the
    // sums never need to descend into other kits.
    if (m_dados.Valor(QStringLiteral("select composicao from produto where codigo = ?"), {l.componente})
            .toString()
            .trimmed() == QLatin1String("S"))
        throw EFiscException(u("O componente tambem e uma composicao (kit). Nao e permitido kit dentro de kit."));
    const Currency qtd = Currency::fromDouble(l.quantidade);
    // The total passed in is ignored and worked out again from price and quantity: 2.50 times 3
    // gives 7.50, rounded to cents.
    l.total = (l.preco * qtd).roundCents();
    {
        // Delete and insert together act as a replace, so saving a component again changes its
        // line and does not add a second one. The transaction keeps the kit from losing the
        // component if the insert fails.
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? AND ID_PRODUTO = ?"),
                        {kit, l.componente});
        m_dados.Executa(
            QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE, PRECO, "
                           "CUSTO, TOTAL) VALUES (?, ?, CAST(? AS DOUBLE PRECISION), ?, ?, ?)"),
            {kit, l.componente, l.quantidade, l.preco.toVariant(), l.custo.toVariant(), l.total.toVariant()});
        t.Confirma();
    }
    // Comes after the confirmation because the recalculation sums the stored lines, not the one in
    // memory.
    Recalcular();
}

void TComposicaoProduto::Excluir(int componente)
{
    m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? AND ID_PRODUTO = ?"),
                    {m_produto.Inteiro(QStringLiteral("CODIGO")), componente});
    Recalcular();
}

// Rebuilds PR_CUSTO from the stored line totals and PR_VENDA from that cost and the row's MARGEM,
// overwriting what the row had in both. An emptied kit sums to 0 and gets a cost of 0.
void TComposicaoProduto::Recalcular()
{
    const Currency soma = Currency::fromVariant(
        m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ?"),
                      {m_produto.Inteiro(QStringLiteral("CODIGO"))}));
    const Currency custo = soma > Currency() ? soma : Currency();
    // Define needs a row in edit. A row already being edited is left so, which keeps the user's
    // other pending changes.
    if (!m_produto.EmEdicao()) m_produto.Editar();
    m_produto.Define(QStringLiteral("PR_CUSTO"), custo);
    m_produto.Define(QStringLiteral("PR_VENDA"),
                     PrecificadorProduto::AplicarPercentual(m_produto.Moeda(QStringLiteral("MARGEM")), custo));
    // The callback is optional. With it the kit row is posted at once; without it the new prices
    // stay in the open row until someone else posts it.
    if (m_postar) m_postar();
}

// Values the kit at the components' present costs, so it can differ from what was stored when the
// lines were saved. Rounding happens once, after the sum, so line fractions are not cut one by
// one.
Currency TComposicaoProduto::TotalCusto()
{
    Currency soma;
    for (const TLinhaComposicao& l : Linhas()) soma = soma + (l.custoAtual * Currency::fromDouble(l.quantidade));
    return soma.roundCents();
}

QString TComposicaoProduto::TextoTotalCusto()
{
    return QStringLiteral("R$ ") + MoedaBr(TotalCusto());
}

// ------------------------------------------------------------------------------------------
// Label queue

TFilaEtiquetas& TFilaEtiquetas::DoPrograma()
{
    // The one queue shared by the whole program, created on the first call. Labels added from
    // different screens gather here.
    static TFilaEtiquetas fila;
    return fila;
}

// Takes the discount as a percentage and ignores its sign, so 5 and -5 both turn 100 into 95. A
// zero discount returns the price untouched, without the rounding to four decimals.
Currency TFilaEtiquetas::PrecoVista(Currency preco, Currency desconto)
{
    const Currency d = desconto.abs();
    if (d.isZero()) return preco;
    return (preco - (preco * d / Currency::fromInt(100))).roundTo(4);
}

// A count below 1 is taken as 1, which avoids a division by zero. The result keeps three decimals,
// so 100 in 3 parts is 33.333.
Currency TFilaEtiquetas::ValorParcela(Currency preco, int parcelas)
{
    if (parcelas < 1) parcelas = 1;
    return (preco / Currency::fromInt(parcelas)).roundTo(3);
}

namespace {

// The label of the product row: its texts and prices, group and brand, the cash price with the
// company's label discount, one instalment.
TEtiqueta etiquetaDoProduto(TDados& dados, const TEditorRegistro& produto)
{
    TEtiqueta e;
    e.CODIGO = produto.Inteiro(QStringLiteral("CODIGO"));
    e.fk_produto = e.CODIGO;
    e.CODBARRA = produto.Texto(QStringLiteral("CODBARRA"));
    e.DESCRICAO = produto.Texto(QStringLiteral("DESCRICAO"));
    e.PR_VENDA = produto.Moeda(QStringLiteral("PR_VENDA"));
    e.PRECO_ATACADO = produto.Moeda(QStringLiteral("PRECO_ATACADO"));
    e.REFERENCIA = produto.Texto(QStringLiteral("REFERENCIA"));
    e.APLICACAO = produto.Texto(QStringLiteral("APLICACAO"));
    e.UNIDADE = produto.Texto(QStringLiteral("UNIDADE"));
    // A product without a group, or with one that no longer exists, gets an empty text here; the
    // brand below behaves alike.
    e.DESC_GRUPO = dados
                       .Valor(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE CODIGO = ?"),
                              {produto.Inteiro(QStringLiteral("GRUPO"))})
                       .toString()
                       .trimmed();
    e.DESC_MARCA = dados
                       .Valor(QStringLiteral("SELECT DESCRICAO FROM MARCA WHERE CODIGO = ?"),
                              {produto.Inteiro(QStringLiteral("FK_MARCA"))})
                       .toString()
                       .trimmed();
    e.qtd_atacado = int(produto.Numero(QStringLiteral("QTD_ATACADO")));
    e.tamanho = produto.Texto(QStringLiteral("MEDIDAS"));
    e.Cor = produto.Texto(QStringLiteral("COR"));
    // The setting may be typed with a decimal comma, so "5,5" is read as 5.5. Empty or unreadable
    // text counts as no discount, and the cash price then equals the sale price.
    const Currency desconto = Currency::parse(dados.Empresa(QStringLiteral("DESC_AVISTA_ETIQUETAS"))
                                                  .toString()
                                                  .trimmed()
                                                  .replace(QLatin1Char(','), QLatin1Char('.')))
                                  .value_or(Currency());
    e.preco_vista = TFilaEtiquetas::PrecoVista(e.PR_VENDA, desconto);
    // One instalment is the default. Callers that ask for a count must set both this field and
    // valor_parcela again, since neither follows the other.
    e.prazo_etiq = 1;
    e.valor_parcela = TFilaEtiquetas::ValorParcela(e.PR_VENDA, 1);
    return e;
}

} // namespace

// Asks for instalments and quantity, then queues that many equal labels of the open product row.
// Returns the number added; 0 covers a refusal as well as a quantity of zero or less. Text that is
// no whole number is treated differently by the two prompts: the first falls back to the proposal,
// the second throws.
int IncluirEtiquetas(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto, TFilaEtiquetas& fila)
{
    if (!produto.TemLinha()) {
        TDialogo::Mensagem(u("Selecione um Item para Gerar Etiqueta."));
        return 0;
    }
    if (!fila.Ativa()) fila.Abrir();

    // A missing payment method reads as 0, which the lower limit further down turns into one
    // instalment.
    const int proposta = dados.Valor(QStringLiteral("SELECT PARCELAS FROM FORMA_PAGAMENTO WHERE CODIGO = 6")).toInt();
    int parcelas = proposta;
    if (const auto t = ServicoDialogo::Atual().PedirTexto(u("Parcelas Etiqueta"), u("Parcelas Max:"),
                                                          QString::number(proposta), {}, {});
        t && !t->trimmed().isEmpty()) {
        bool ok = false;
        parcelas = t->trimmed().toInt(&ok);
        if (!ok) parcelas = proposta;
    }
    if (parcelas > 99) {
        TDialogo::Mensagem(u("Parcela Inválida!"));
        return 0;
    }
    if (parcelas < 1) parcelas = 1; // no instalment count divides the price by zero

    const int codigo = produto.Inteiro(QStringLiteral("CODIGO"));
    const double saldo = produto.Numero(QStringLiteral("QTD_ATUAL"));
    QString sugestao = QString::number(saldo);
    // Only an exactly zero balance proposes one label and offers to enter one unit. That entry is
    // committed here, before the quantity is asked, so refusing or leaving the next prompt does
    // not take it back.
    if (saldo == 0) {
        sugestao = QStringLiteral("1");
        if (TDialogo::Confirmar(u("Confirmação"), u("Atualizar o Saldo do Produto ?"))) {
            // One relative entry: a sale made meanwhile elsewhere is not overwritten.
            TransacaoDados t(dados.Conexao());
            MovimentoDeSaldo(dados, estoque, codigo, 1, u("IMPLANTAÇÃO DE SALDO"));
            t.Confirma();
            dados.Commit();
        }
    }
    int n = sugestao.toInt();
    if (const auto t = ServicoDialogo::Atual().PedirTexto(produto.Texto(QStringLiteral("DESCRICAO")), u("Quantidade:"),
                                                          sugestao, {}, {});
        t && !t->trimmed().isEmpty()) {
        bool ok = false;
        n = t->trimmed().toInt(&ok);
        if (!ok) throw EFiscException(u("'%1' is not a valid integer value").arg(t->trimmed()));
    }
    if (n > 9999) {
        TDialogo::Mensagem(u("Quantidade Inválida !"));
        return 0;
    }

    TEtiqueta e = etiquetaDoProduto(dados, produto);
    e.prazo_etiq = parcelas;
    e.valor_parcela = TFilaEtiquetas::ValorParcela(e.PR_VENDA, parcelas);
    for (int i = 0; i < n; ++i) fila.Adicionar(e);
    // A negative quantity skips the loop above and is reported as 0, never as a negative count.
    return n > 0 ? n : 0;
}

namespace {

// A whole number typed in a prompt; the proposal when the prompt was closed or left empty.
int inteiroDigitado(const std::optional<QString>& digitado, const QString& proposta)
{
    // Closing the prompt and emptying it mean the same: the proposal stands. Text such as "2,5" is
    // not replaced by the proposal but raises the conversion error.
    const QString t = digitado && !digitado->trimmed().isEmpty() ? digitado->trimmed() : proposta.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) throw EConvertError(u("'%1' não é um valor inteiro válido").arg(t));
    return n;
}

} // namespace

// Variant for a list, where only the product's code is known: it locates the row in an editor of
// its own, so an edit open elsewhere is not touched. It differs from the function above in
// limiting instalments to the payment method's count and in never offering a stock entry.
int IncluirEtiquetasLista(TDados& dados, int codigo, TFilaEtiquetas& fila)
{
    TEditorRegistro::TDefinicao def;
    def.tabela = QStringLiteral("PRODUTO");
    TEditorRegistro produto(dados, def);
    if (codigo <= 0 || !produto.Localizar({codigo})) {
        TDialogo::Mensagem(u("Selecione um Item para Gerar Etiqueta."));
        return 0;
    }
    if (!fila.Ativa()) fila.Abrir();

    // The instalments printed on the label: at most the card method's own count.
    const int maximo = dados.Valor(QStringLiteral("SELECT PARCELAS FROM FORMA_PAGAMENTO WHERE CODIGO = 6")).toInt();
    const QString propostaParcelas = QString::number(maximo > 0 ? maximo : 1);
    const int parcelas = inteiroDigitado(
        ServicoDialogo::Atual().PedirTexto(u("Parcelas Etiqueta"), u("Parcelas Max:"), propostaParcelas, {}, {}),
        propostaParcelas);
    // With a maximum of 6, a typed 7 is refused. When the method has no count the proposal is 1,
    // but up to 99 is accepted, because the maximum is compared only when it is above zero.
    if (parcelas > 99 || parcelas < 1 || (maximo > 0 && parcelas > maximo)) {
        TDialogo::Mensagem(u("Parcela Invalida!"));
        return 0;
    }

    // One label per unit in stock; a weighed or empty stock proposes its whole part, at least 1.
    const double saldo = produto.Numero(QStringLiteral("QTD_ATUAL"));
    // A balance of 12.7 proposes 12, while 0.4, 0 and -3 all propose 1. The fixed format with no
    // decimals keeps large balances out of exponent notation, which toInt could not read back.
    const QString propostaQtd = QString::number(saldo >= 1 ? std::floor(saldo) : 1, 'f', 0);
    const int n = inteiroDigitado(ServicoDialogo::Atual().PedirTexto(produto.Texto(QStringLiteral("DESCRICAO")),
                                                                     u("Quantidade:"), propostaQtd, {}, {}),
                                  propostaQtd);
    if (n > 9999) {
        TDialogo::Mensagem(u("Quantidade Invalida !"));
        return 0;
    }
    if (n <= 0) return 0;

    TEtiqueta e = etiquetaDoProduto(dados, produto);
    e.COLECAO.clear();
    e.prazo_etiq = parcelas;
    e.valor_parcela = TFilaEtiquetas::ValorParcela(e.PR_VENDA, parcelas);
    for (int i = 0; i < n; ++i) fila.Adicionar(e);
    return n;
}

// Queues labels for the variants from position desde onwards. It returns -1 when the user declines
// variant labels, which lets the caller tell that from 0, where nothing had to be printed.
int IncluirEtiquetasGrade(TDados& dados, TEditorRegistro& produto, const QList<TLinhaGrade>& grade, int desde,
                          TFilaEtiquetas& fila)
{
    if (!TDialogo::Confirmar(u("Confirmação"), u("Etiqueta de Grade ?"))) {
        TDialogo::Mensagem(u("A etiqueta Individual deve ser emitida Na Lista de produtos"));
        return -1;
    }
    if (!fila.Ativa()) fila.Abrir();
    const bool gondola = TDialogo::Confirmar(u("Confirmação"), u("Etiqueta de Gondola ?"));
    // The product's data is read once, outside the loop; each variant starts from a copy, so a
    // size or colour set for one cannot carry over to the next.
    const TEtiqueta base = etiquetaDoProduto(dados, produto);
    int n = 0;
    // A negative start is taken as the first variant, and a start beyond the end gives no labels.
    for (int i = qMax(0, desde); i < grade.size(); ++i) {
        const TLinhaGrade& g = grade.at(i);
        TEtiqueta e = base;
        // The variant's size (its measures when it has no size) and colour.
        e.tamanho = !g.tamanho.trimmed().isEmpty()   ? g.tamanho.trimmed()
                    : !g.medidas.trimmed().isEmpty() ? g.medidas.trimmed()
                                                     : base.tamanho;
        e.Cor = g.cor.trimmed().isEmpty() ? base.Cor : g.cor.trimmed();
        // This choice prints one label per variant, whatever its stock, and puts the variant's own
        // barcode on it.
        if (gondola) {
            e.CODBARRA = g.codBarras.trimmed();
            fila.Adicionar(e);
            ++n;
            continue;
        }
        // Otherwise one copy per whole unit in stock: 3.7 gives 3, while 0.5, zero and negative
        // balances give none.
        const int copias = g.qtd > 0 ? int(std::floor(g.qtd)) : 0;
        for (int k = 0; k < copias; ++k) fila.Adicionar(e);
        n += copias;
    }
    return n;
}

// ------------------------------------------------------------------------------------------
// Kit look-up

QList<TComponenteKit> TComposicaoProduto::Componentes()
{
    // Offers active products other than the kit itself. Products that are kits may still appear in
    // this list; Gravar is what refuses them.
    QList<TComponenteKit> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("select codigo, descricao, pr_custo, pr_venda from produto "
                                                 "where ativo = 'S' and codigo <> ? order by descricao"),
                                  {m_produto.Inteiro(QStringLiteral("CODIGO"))});
    while (q.next()) {
        TComponenteKit c;
        c.codigo = q.value(0).toInt();
        c.descricao = q.value(1).toString().trimmed();
        c.custo = Currency::fromVariant(q.value(2));
        c.venda = Currency::fromVariant(q.value(3));
        r.append(c);
    }
    return r;
}

// ------------------------------------------------------------------------------------------
// Batches

TLotesProduto::TLotesProduto(TDados& dados, TDMEstoque& estoque, int produto)
    : m_dados(dados), m_estoque(estoque), m_produto(produto)
{}

// Probes whether batches can be read at all. A product without batches still answers true, because
// only a failing query leads to false.
bool TLotesProduto::Disponivel()
{
    try {
        m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM ESTOQUE_LOTE WHERE FK_PRODUTO = ?"), {m_produto});
        return true;
    } catch (const std::exception&) {
        // A failed read leaves the connection's transaction as it was.
        return false;
    }
}

// Batches with a null ATIVO count as active; only those marked otherwise are left out, the same
// rule Total uses.
QList<TLinhaLote> TLotesProduto::Linhas()
{
    QList<TLinhaLote> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("select codigo, numero_lote, dt_fabricacao, dt_validade, qtd, "
                                                 "data_cadastro from estoque_lote where fk_produto = ? "
                                                 "and (ativo is null or ativo = 'S') order by dt_validade, codigo"),
                                  {m_produto});
    while (q.next()) {
        TLinhaLote l;
        l.codigo = q.value(0).toInt();
        l.numeroLote = q.value(1).toString().trimmed();
        l.fabricacao = q.value(2).toDate();
        l.validade = q.value(3).toDate();
        l.qtd = q.value(4).toDouble();
        // Remembers the quantity as read. Gravar measures the user's change from it, so whoever
        // edits qtd must leave this field alone.
        l.qtdLida = l.qtd;
        l.cadastro = q.value(5).toDate();
        r.append(l);
    }
    return r;
}

// Has three outcomes: an invalid QDate for a field left blank, a real date, or no value for text
// that is not a date. Callers must test the optional first and then the date, because a blank
// field is accepted.
std::optional<QDate> TLotesProduto::LerData(const QString& texto)
{
    QString t = texto;
    // Removes the input mask's placeholders from a copy, so an untouched "__/__/____" counts as
    // blank. Parsing below uses the full text, so a half-filled mask or a 31 February is rejected.
    t.remove(QLatin1Char('_'));
    if (t.remove(QLatin1Char('/')).trimmed().isEmpty()) return QDate();
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Stores the batch's data directly but its quantity only through AtualizaLote, as the difference
// from the quantity read. Raising 10 to 12 enters 2, lowering 10 to 7 takes out 3. The batch row
// and its movement share one transaction, confirmed after both.
int TLotesProduto::Gravar(TLinhaLote l)
{
    l.numeroLote = l.numeroLote.trimmed().toUpper();
    if (l.numeroLote.isEmpty()) throw EFiscException(u("Informe o número do lote."));
    // Compared only when both dates are given; equal dates pass.
    if (l.fabricacao.isValid() && l.validade.isValid() && l.validade < l.fabricacao)
        throw EFiscException(u("A validade do lote não pode ser anterior à fabricação."));
    if (l.qtd < 0) throw EFiscException(u("A quantidade do lote não pode ser negativa."));
    // A missing date is bound as a null that still has the date type, so the column receives NULL
    // and not an invalid date.
    const auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
    TransacaoDados t(m_dados.Conexao());
    if (l.codigo <= 0) {
        l.codigo = proximoCodigo(m_dados, "ESTOQUE_LOTE");
        // The row is inserted with quantity 0, so the whole typed quantity must count as the
        // difference; a value left over from the caller would make the movement too small.
        l.qtdLida = 0;
        m_dados.Executa(QStringLiteral("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, NUMERO_LOTE, DT_FABRICACAO, "
                                       "DT_VALIDADE, QTD, DATA_CADASTRO, ATIVO) VALUES (?, ?, ?, ?, ?, 0, ?, 'S')"),
                        {l.codigo, m_produto, l.numeroLote, data(l.fabricacao), data(l.validade),
                         TAmbiente::Atual().Agora().date()});
    } else {
        m_dados.Executa(QStringLiteral("UPDATE ESTOQUE_LOTE SET NUMERO_LOTE = ?, DT_FABRICACAO = ?, DT_VALIDADE = ? "
                                       "WHERE CODIGO = ? AND FK_PRODUTO = ?"),
                        {l.numeroLote, data(l.fabricacao), data(l.validade), l.codigo, m_produto});
    }
    const double diferenca = std::round((l.qtd - l.qtdLida) * 1000.0) / 1000.0;
    if (diferenca != 0)
        m_estoque.AtualizaLote(m_produto, l.codigo, std::fabs(diferenca),
                               diferenca > 0 ? QStringLiteral("E") : QStringLiteral("S"), true);
    t.Confirma();
    m_dados.Commit();
    return l.codigo;
}

// Batches are switched off, not removed: the row and its quantity stay in the table, and Linhas
// and Total stop seeing it.
bool TLotesProduto::Excluir(int codigo)
{
    if (!TDialogo::Confirmar(u("Confirmação"), u("Tem certeza que Excluir Item ?"))) return false;
    m_dados.Executa(QStringLiteral("UPDATE ESTOQUE_LOTE SET ATIVO = 'N' WHERE CODIGO = ? AND FK_PRODUTO = ?"),
                    {codigo, m_produto});
    m_dados.Commit();
    return true;
}

double TLotesProduto::Total()
{
    return m_dados
        .Valor(QStringLiteral("SELECT COALESCE(SUM(QTD), 0) FROM ESTOQUE_LOTE WHERE FK_PRODUTO = ? "
                              "AND (ATIVO IS NULL OR ATIVO = 'S')"),
               {m_produto})
        .toDouble();
}

// ------------------------------------------------------------------------------------------
// Price-table values

TTabelaPrecoProduto::TTabelaPrecoProduto(TDados& dados, int produto) : m_dados(dados), m_produto(produto) {}

// Translates the state into enabled buttons. New, edit and delete go together while browsing, save
// and cancel while a row is open, and the closed state leaves the defaults.
TTabelaPrecoProduto::TBotoes TTabelaPrecoProduto::Botoes() const
{
    TBotoes b;
    switch (m_estado) {
    case TEstado::Fechada:
        break;
    case TEstado::Navegando:
        b.novo = b.editar = b.excluir = true;
        break;
    case TEstado::Editando:
    case TEstado::Inserindo:
        b.gravar = b.cancelar = true;
        break;
    }
    return b;
}

QList<QPair<int, QString>> TTabelaPrecoProduto::Tabelas()
{
    QList<QPair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral(
        "SELECT CODIGO, DESCRICAO FROM TABELA_PRECO_PROD_MASTER WHERE CODIGO IS NOT NULL ORDER BY CODIGO"));
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

// A value whose price table no longer exists is still listed, with an empty description, so it can
// be corrected or deleted.
QList<TLinhaTabelaPreco> TTabelaPrecoProduto::Linhas()
{
    QList<TLinhaTabelaPreco> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT D.CODIGO, D.FK_TAB_PRECO, M.DESCRICAO, D.VALOR, D.FATOR "
                                       "FROM TABELA_PRECO_PROD_DETALHE D LEFT JOIN TABELA_PRECO_PROD_MASTER M "
                                       "ON M.CODIGO = D.FK_TAB_PRECO WHERE D.FK_PRODUTO = ? ORDER BY D.CODIGO"),
                        {m_produto});
    while (q.next()) {
        TLinhaTabelaPreco l;
        l.codigo = q.value(0).toInt();
        l.tabela = q.value(1).toInt();
        l.descricao = q.value(2).toString().trimmed();
        l.valor = Currency::fromVariant(q.value(3));
        l.fator = Currency::fromVariant(q.value(4));
        r.append(l);
    }
    return r;
}

// Drops an unfinished edit without asking, then marks an insertion. Code 0 stands for a row that
// does not exist yet.
TLinhaTabelaPreco TTabelaPrecoProduto::Novo()
{
    Cancelar();
    m_estado = TEstado::Inserindo;
    m_editando = 0;
    return TLinhaTabelaPreco{};
}

// The row is looked up in a fresh read limited to this product. When it is not found, l is left
// unchanged, but an edit that was open before has already been cancelled.
bool TTabelaPrecoProduto::Editar(int codigo, TLinhaTabelaPreco& l)
{
    Cancelar();
    for (const TLinhaTabelaPreco& x : Linhas())
        if (x.codigo == codigo) {
            l = x;
            m_estado = TEstado::Editando;
            m_editando = codigo;
            return true;
        }
    return false;
}

// Only an open edit returns to browsing; the closed state stays closed.
void TTabelaPrecoProduto::Cancelar()
{
    if (m_estado == TEstado::Editando || m_estado == TEstado::Inserindo) m_estado = TEstado::Navegando;
    m_editando = 0;
}

// Saves only while a row is open. A refusal or an exception leaves the state as it was, so the
// user can correct the line and save again.
bool TTabelaPrecoProduto::Gravar(TLinhaTabelaPreco l)
{
    if (m_estado != TEstado::Editando && m_estado != TEstado::Inserindo) return false;
    if (l.tabela <= 0) {
        TDialogo::Mensagem(u("Selecione uma tabela de preço."));
        return false;
    }
    // The code comes from the state kept since Editar, not from the line handed in, so a changed
    // l.codigo cannot redirect the update.
    const int codigo = m_estado == TEstado::Editando ? m_editando : 0;
    // A product has one value per price table. The row being edited is excluded so that it does
    // not collide with itself; for a new row the code is 0, and all the product's stored values
    // are compared.
    if (m_dados
            .Valor(QStringLiteral("SELECT FIRST 1 1 FROM TABELA_PRECO_PROD_DETALHE WHERE FK_PRODUTO = ? "
                                  "AND FK_TAB_PRECO = ? AND CODIGO <> ?"),
                   {m_produto, l.tabela, codigo})
            .isValid()) {
        TDialogo::Mensagem(u("Este produto já tem um valor nesta tabela de preço."));
        return false;
    }
    {
        TransacaoDados t(m_dados.Conexao());
        if (codigo == 0)
            m_dados.Executa(QStringLiteral("INSERT INTO TABELA_PRECO_PROD_DETALHE (CODIGO, FK_TAB_PRECO, FK_PRODUTO, "
                                           "VALOR, FATOR) VALUES (?, ?, ?, ?, ?)"),
                            {proximoCodigo(m_dados, "TABELA_PRECO_PROD_DETALHE"), l.tabela, m_produto,
                             l.valor.roundCents().toVariant(), l.fator.roundCents().toVariant()});
        else
            m_dados.Executa(
                QStringLiteral("UPDATE TABELA_PRECO_PROD_DETALHE SET FK_TAB_PRECO = ?, VALOR = ?, "
                               "FATOR = ? WHERE CODIGO = ? AND FK_PRODUTO = ?"),
                {l.tabela, l.valor.roundCents().toVariant(), l.fator.roundCents().toVariant(), codigo, m_produto});
        t.Confirma();
    }
    m_dados.Commit();
    // The state changes only after the commit; setting it earlier would close the edit even if the
    // write had failed.
    m_estado = TEstado::Navegando;
    m_editando = 0;
    return true;
}

// Works only while browsing, so an open edit must be saved or cancelled first. True means the
// statement ran, not that a row with that code existed.
bool TTabelaPrecoProduto::Excluir(int codigo)
{
    if (m_estado != TEstado::Navegando || codigo <= 0) return false;
    m_dados.Executa(QStringLiteral("DELETE FROM TABELA_PRECO_PROD_DETALHE WHERE CODIGO = ? AND FK_PRODUTO = ?"),
                    {codigo, m_produto});
    m_dados.Commit();
    return true;
}

// ------------------------------------------------------------------------------------------
// Products of the same reference

TReferenciaProduto::TReferenciaProduto(TDados& dados, TEditorRegistro& produto) : m_dados(dados), m_produto(produto) {}

QList<TLinhaReferencia> TReferenciaProduto::Lista()
{
    QString referencia = m_produto.Texto(QStringLiteral("REFERENCIA"));
    // An empty reference is searched as "0", so the list then shows the products whose reference
    // is that text.
    if (referencia.isEmpty()) referencia = QStringLiteral("0");
    QList<TLinhaReferencia> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("select codigo, descricao, referencia, cor, medidas, pr_custo, pr_venda, qtd_atual "
                       "from produto where ativo = 'S' and referencia = ? "
                       "order by descricao, referencia, cor, medidas"),
        {referencia});
    while (q.next()) {
        TLinhaReferencia l;
        l.codigo = q.value(0).toInt();
        l.descricao = q.value(1).toString().trimmed();
        l.referencia = q.value(2).toString().trimmed();
        l.cor = q.value(3).toString().trimmed();
        l.medidas = q.value(4).toString().trimmed();
        l.custo = Currency::fromVariant(q.value(5));
        l.venda = Currency::fromVariant(q.value(6));
        l.saldo = q.value(7).toDouble();
        r.append(l);
    }
    return r;
}

// Puts the photo in the open product row and, if the user agrees, in the active products of the
// same reference. The count returned covers only those other products, so 0 can also mean that
// just the open row changed.
int TReferenciaProduto::UsarFoto(const QByteArray& foto)
{
    if (foto.isEmpty()) {
        TDialogo::Mensagem(u("O produto não tem foto para usar na Referência."));
        return 0;
    }
    // The open row receives the photo through its editor and is not posted here; it stays in edit
    // until it is saved.
    if (!m_produto.EmEdicao()) m_produto.Editar();
    m_produto.Define(QStringLiteral("FOTO"), foto);
    const int proprio = m_produto.Inteiro(QStringLiteral("CODIGO"));
    QList<int> outros;
    // This test is needed because Lista replaces an empty reference by "0": without it, a product
    // with no reference would offer its photo to unrelated products.
    if (!m_produto.Texto(QStringLiteral("REFERENCIA")).isEmpty())
        for (const TLinhaReferencia& l : Lista())
            if (l.codigo != proprio) outros.append(l.codigo);
    int n = 0;
    if (!outros.isEmpty() &&
        TDialogo::Confirmar(u("Confirmação"), u("Salvar esta imagem para todos produtos da Referência ?"))) {
        // All the other products are updated in one transaction, so a failure midway does not
        // leave the reference with mixed photos.
        TransacaoDados t(m_dados.Conexao());
        for (int codigo : outros) {
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET FOTO = ? WHERE CODIGO = ?"), {foto, codigo});
            ++n;
        }
        t.Confirma();
    }
    m_dados.Commit();
    return n;
}
