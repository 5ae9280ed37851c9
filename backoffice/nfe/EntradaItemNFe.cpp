/*
 * Turns the text typed in the entry bar into a list of products and then into an item of the note
 * that TEdicaoNFe edits. A search keeps its SQL, bound parameters and quantity in members, and
 * carregar reads that query page by page into m_linhas, pricing each row as it goes. BuscarMais
 * runs the stored query again from the count in m_lidas, so it needs a search before it. LancaItem
 * takes the chosen row, applies its refusals in order and writes the item through m_nfe. The
 * promotion and price rules are static functions, so the list and the discount check share them.
 */
#include "backoffice/nfe/EntradaItemNFe.h"

#include "backoffice/nfe/EdicaoNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/PesquisaLista.h"

#include <QSqlQuery>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Rows kept per page; carregar asks for one more than this to learn whether another page exists.
constexpr int kPagina = 20;

// The entry bar's product query: the company's active products.
const char* const kBase =
    "SELECT FIRST %1 SKIP %2 PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, "
    "PRO.PR_VENDA, PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.UNIDADE, PRO.E_MEDIO, "
    "PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, PRO.DESCONTO, PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, "
    "PRO.SERVICO FROM PRODUTO PRO WHERE PRO.EMPRESA = ? AND PRO.ATIVO = 'S' /*where*/";

// A null column becomes an empty string, and padding around the value is removed so that later
// comparisons and empty tests work.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

TEntradaItemNFe::TEntradaItemNFe(TEdicaoNFe& nfe) : m_nfe(nfe) {}

// Only the first "*" splits the text: "3*ABC*1" gives quantity "3" and search "ABC*1". The
// quantity stays as text here; Quantidade does the conversion.
TTextoEntradaNFe TEntradaItemNFe::Analisar(const QString& t)
{
    TTextoEntradaNFe r;
    const int p = t.indexOf(QLatin1Char('*'));
    r.temAsterisco = p >= 0;
    if (p >= 0) {
        r.quantidade = t.left(p).trimmed();
        r.busca = t.mid(p + 1).trimmed();
    } else {
        r.busca = t.trimmed();
    }
    return r;
}

// Accepts only the characters 0 to 9, so signs, spaces and digits of other scripts fail. An empty
// text returns true, since no character refuses it.
bool TEntradaItemNFe::SoDigitos(const QString& t)
{
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

std::optional<Currency> TEntradaItemNFe::Quantidade(const QString& t, Currency quantidadeEdit)
{
    const int p = t.indexOf(QLatin1Char('*'));
    // Covers both no "*" (-1) and a "*" in the first position (0): neither has a number before it,
    // so the quantity of the edit applies.
    if (p < 1) return quantidadeEdit;
    QString q = t.left(p).trimmed();
    // The comma typed as decimal separator becomes a point before parsing: "2,5*ABC" is read as
    // 2.5.
    q.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(q);
}

// Both end days belong to the promotion. A missing start or end date means there is no promotion,
// whatever the promotional prices hold.
bool TEntradaItemNFe::EmPromocao(const TProdutoEntradaNFe& p, const QDate& hoje)
{
    return p.inicioPromocao.isValid() && p.fimPromocao.isValid() && hoje >= p.inicioPromocao && hoje <= p.fimPromocao;
}

// Wholesale applies from qtdAtacado upward, and a zero qtdAtacado turns it off. With prVenda 10,
// precoAtacado 8 and qtdAtacado 12, a quantity of 11 gives 10 and 12 gives 8. During a promotion
// the promotional pair replaces the normal pair, and a wholesale price of zero falls back to the
// retail price of the same pair.
Currency TEntradaItemNFe::PrecoVirtual(const TProdutoEntradaNFe& p, Currency q, const QDate& hoje)
{
    const bool atacado = p.qtdAtacado > Currency() && q >= p.qtdAtacado;
    if (EmPromocao(p, hoje))
        return atacado && p.precoPromoAtacado > Currency() ? p.precoPromoAtacado : p.precoPromoVarejo;
    return atacado && p.precoAtacado > Currency() ? p.precoAtacado : p.prVenda;
}

Currency TEntradaItemNFe::TotalMostrado(Currency q, Currency p)
{
    return MultiplicaABNT(q, p, 2);
}

const std::vector<TProdutoEntradaNFe>& TEntradaItemNFe::PesquisarDescricao(const QString& busca, Currency q)
{
    m_linhas.clear();
    m_temMais = false;
    // The list and m_temMais are already reset here, so an empty search leaves no rows and
    // BuscarMais finds nothing to continue, even though m_sql still holds the previous query.
    if (busca.trimmed().isEmpty()) return m_linhas;
    const TConfigNFe& c = m_nfe.Config();
    // The typed text is escaped before the "%" is joined to it, so only the wildcards added here
    // act as patterns. The description is compared in upper case on both sides; the reference
    // below is compared as typed, by its first 19 characters.
    const QString t = TDados::EscapaLike(busca.trimmed().toUpper());
    const QString descricao =
        c.pesquisaPorParte ? QStringLiteral("%") + t + QStringLiteral("%") : t + QStringLiteral("%");
    const QString ref = TDados::EscapaLike(busca.trimmed().left(19)) + QStringLiteral("%");
    QList<TCondicaoPesquisa> cond;
    // The filter on QTD_ATUAL applies only when the company does not check the fiscal stock; with
    // that check on, products without current stock are listed too.
    if (!c.checaEstoqueFiscal) cond << TCondicaoPesquisa{QStringLiteral("PRO.QTD_ATUAL > 0"), {}};
    cond << TCondicaoPesquisa{QStringLiteral("(UPPER(PRO.DESCRICAO) LIKE ? ESCAPE '\\') OR "
                                             "(PRO.REFERENCIA LIKE ? ESCAPE '\\')"),
                              {descricao, ref}};
    const TConsultaPesquisa consulta = TPesquisaLista::Montar(QString::fromLatin1(kBase), cond, true,
                                                              QStringLiteral("ORDER BY PRO.DESCRICAO"), {c.empresa});
    // The query is stored with its page placeholders still open, and m_lidas restarts at zero, so
    // carregar can fill in each page. The quantity is kept as well, so rows fetched later are
    // priced like the first ones.
    m_sql = consulta.sql;
    m_parametros = consulta.parametros;
    m_quantidade = q;
    m_lidas = 0;
    carregar(false);
    return m_linhas;
}

const std::vector<TProdutoEntradaNFe>& TEntradaItemNFe::PesquisarCodigo(const QString& textoProduto, Currency q)
{
    m_linhas.clear();
    m_temMais = false;
    const TConfigNFe& c = m_nfe.Config();
    const TTextoEntradaNFe e = Analisar(textoProduto);
    const QString busca = e.busca;
    if (busca.isEmpty()) return m_linhas;
    if (textoProduto.startsWith(c.prefixoBalanca) && busca.size() >= 13 && e.temAsterisco) return m_linhas;
    bool ok = false;
    // A failed conversion is not an error: the text may still be a barcode or a reference.
    const qlonglong codigo = busca.toLongLong(&ok);
    QList<TCondicaoPesquisa> cond;
    if (!c.checaEstoqueFiscal) cond << TCondicaoPesquisa{QStringLiteral("PRO.QTD_ATUAL > 0"), {}};
    // The whole code: a text longer than a column holds matches nothing in it (never its first
    // characters).
    const auto inteiro = [&busca](int tamanho) { return busca.size() <= tamanho ? QVariant(busca) : QVariant(); };
    // The product code takes part only when the text fits a positive int. For 7891234567895 the
    // code parameter becomes -1, while barcode and reference are still compared with the whole
    // text.
    cond << TCondicaoPesquisa{
        QStringLiteral("(PRO.CODBARRA = ?) OR (PRO.REFERENCIA = ?) OR (PRO.CODIGO = ?)"),
        {inteiro(14), inteiro(50), ok && codigo > 0 && codigo <= 2147483647 ? QVariant(int(codigo)) : QVariant(-1)}};
    const TConsultaPesquisa consulta = TPesquisaLista::Montar(QString::fromLatin1(kBase), cond, true,
                                                              QStringLiteral("ORDER BY PRO.CODBARRA"), {c.empresa});
    m_sql = consulta.sql;
    m_parametros = consulta.parametros;
    m_quantidade = q;
    m_lidas = 0;
    carregar(false);
    return m_linhas;
}

bool TEntradaItemNFe::BuscarMais()
{
    // Without this test a call made before any search, or after the last page, would run an empty
    // or pointless query.
    if (!m_temMais || m_sql.isEmpty()) return false;
    const size_t antes = m_linhas.size();
    carregar(true);
    return m_linhas.size() > antes;
}

// Reads one page of the stored query. With acrescentar false the list starts again, otherwise the
// rows go after those already there; m_lidas is the caller's to reset.
void TEntradaItemNFe::carregar(bool acrescentar)
{
    if (!acrescentar) m_linhas.clear();
    // Asks for 21 rows to show 20. The first call skips 0 and the next skips 20; typed text
    // travels in m_parametros and never passes through arg.
    const QString sql = m_sql.arg(kPagina + 1).arg(m_lidas);
    QSqlQuery q = m_nfe.Dados().Executa(sql, m_parametros);
    const QDate hoje = TAmbiente::Atual().Agora().date();
    int n = 0;
    m_temMais = false;
    while (q.next()) {
        // The 21st row only proves that there is more. It is not kept, and the next page reads it
        // again as its first row.
        if (++n > kPagina) {
            m_temMais = true;
            break;
        }
        TProdutoEntradaNFe p;
        p.codigo = q.value(0).toInt();
        p.descricao = texto(q.value(1));
        p.cfop = texto(q.value(2));
        p.codbarra = texto(q.value(3));
        p.ncm = texto(q.value(4));
        p.referencia = texto(q.value(5));
        p.prVenda = Currency::fromVariant(q.value(6));
        p.precoAtacado = Currency::fromVariant(q.value(7));
        p.qtdAtacado = Currency::fromVariant(q.value(8));
        p.qtdAtual = Currency::fromVariant(q.value(9));
        p.qtdFiscal = Currency::fromVariant(q.value(10));
        p.unidade = texto(q.value(11));
        p.eMedio = Currency::fromVariant(q.value(12));
        p.precoPromoVarejo = Currency::fromVariant(q.value(13));
        p.precoPromoAtacado = Currency::fromVariant(q.value(14));
        p.desconto = Currency::fromVariant(q.value(15));
        p.inicioPromocao = q.value(16).toDate();
        p.fimPromocao = q.value(17).toDate();
        const QString servico = texto(q.value(18));
        p.servico = servico == QLatin1String("S");
        // Must come after the price, quantity and promotion fields are filled, because
        // PrecoVirtual reads them from p.
        p.precoVirtual = PrecoVirtual(p, m_quantidade, hoje);
        m_linhas.push_back(p);
    }
    // n reaches 21 when there is another page, so it is capped at 20; counting the extra row would
    // make the next page skip a product.
    m_lidas += qMin(n, kPagina);
}

QString TEntradaItemNFe::ValidaEstoqueDesconto(const TProdutoEntradaNFe& p, Currency preco, Currency q,
                                               bool* limparBarra)
{
    const TConfigNFe& c = m_nfe.Config();
    // Set to true only by the stock refusals below; a discount refusal leaves the bar as it is.
    if (limparBarra) *limparBarra = false;
    // Services hold no stock, so they skip this check even when the company blocks negative stock.
    if (c.bloquearEstoqueNegativo && !p.servico) {
        QString erro;
        if (p.qtdAtual < Currency())
            erro = u("Estoque Negativo!");
        else if (p.qtdAtual < q)
            erro = u("Estoque insuficiente!");
        if (!erro.isEmpty()) {
            if (limparBarra) *limparBarra = true;
            return erro;
        }
    }
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const Currency cem = Currency::fromInt(100);
    const QString maximo =
        u("Desconto máximo para este produto é de") + TEdicaoNFe::FormataPercentual(p.desconto) + u("%");
    // The discount is measured against the price in force: the promotional one for this quantity
    // during a promotion, prVenda otherwise. Without descontoProdPromo any price below the
    // promotional one is refused.
    if (EmPromocao(p, hoje)) {
        const Currency calculado = PrecoVirtual(p, q, hoje);
        if (!c.descontoProdPromo) {
            if (preco < calculado) return u("Não é permitido descontos para produtos em promoção!");
        } else if (p.desconto > Currency() && calculado > Currency() && p.desconto < cem - preco * cem / calculado) {
            return maximo;
        }
    } else if (p.desconto > Currency() && p.prVenda > Currency() && p.desconto < cem - preco * cem / p.prVenda) {
        return maximo;
    }
    return {};
}

TLancamentoNFe TEntradaItemNFe::LancaItem(const QString& textoProduto, const TProdutoEntradaNFe* p, Currency q,
                                          Currency preco, bool abaItens)
{
    TLancamentoNFe r;
    // The master is saved before anything else, so this happens even when the item is then
    // refused.
    if (m_nfe.Master().EmEdicao()) m_nfe.GravarMaster();
    // Nothing to add is not an error: the result has lancado false and no message.
    if (textoProduto.startsWith(QLatin1Char('*')) || textoProduto.trimmed().isEmpty() || !p) return r;
    if (preco <= Currency()) {
        r.mensagem = u("Produto está com o preço inválido");
        return r;
    }
    // 9999 itself is accepted. Only a quantity above it also asks for the bar to be cleared.
    if (q <= Currency() || q > Currency::fromInt(9999)) {
        r.mensagem = u("Produto está com a quantidade inválida");
        r.limparBarra = q > Currency::fromInt(9999);
        return r;
    }
    if (abaItens) {
        r.mensagem = ValidaEstoqueDesconto(*p, preco, q, &r.limparBarra);
        if (!r.mensagem.isEmpty()) return r;
    }
    TDMEstoque& estoque = m_nfe.Estoque();
    const int loteValido = estoque.LoteFEFO(p->codigo, true);
    // Zero for a valid lot has two readings. If the second call, without the validity filter,
    // finds a lot, the product controls lots and none can be used; if it also gives zero, the item
    // goes on with FK_LOTE 0.
    if (loteValido == 0 && estoque.LoteFEFO(p->codigo, false) != 0) {
        r.mensagem = u("Atenção!\nO produto \"") + p->descricao.trimmed() + u("\" controla lote, mas não há\n") +
                     u("nenhum lote dentro da validade e com estoque disponível.\n\n") +
                     u("Confira o cadastro de lotes do produto (validade e quantidade).");
        return r;
    }
    const QDate hoje = TAmbiente::Atual().Agora().date();
    try {
        m_nfe.InserirItem();
        try {
            m_nfe.DefinirItem(QStringLiteral("ID_PRODUTO"), p->codigo);
            m_nfe.DefinirItem(QStringLiteral("FK_LOTE"), loteValido);
            m_nfe.DefinirItem(QStringLiteral("QTD"), q.toVariant());
            m_nfe.DefinirItem(QStringLiteral("PRECO"), preco.toVariant());
            m_nfe.DefinirItem(QStringLiteral("EMPROMO"), EmPromocao(*p, hoje));
            if (!p->codbarra.trimmed().isEmpty())
                m_nfe.DefinirItem(QStringLiteral("COD_BARRA"), p->codbarra.trimmed().left(14));
            m_nfe.DefinirItem(QStringLiteral("E_MEDIO"), p->eMedio.toVariant());
            // The product's DESCONTO is the largest discount allowed, in percent: the item keeps the
            // price of the bar and no discount of its own.
            m_nfe.DefinirItem(QStringLiteral("DESCONTO"), Currency().toVariant());
            m_nfe.DefinirItem(QStringLiteral("TOTAL"), (q * preco).roundTo(2).toVariant());
            FQtdLancada = q;
            m_nfe.GravarItem();
        } catch (...) {
            // Drops the half-filled item only while it is still being inserted; an item already
            // saved must stay, as the ENCMNaoEncontrado case below relies on.
            if (m_nfe.Item().Inserindo()) m_nfe.CancelarItem();
            throw;
        }
    } catch (const ENCMNaoEncontrado& e) {
        // Saved all the same: the user is told.
        r.lancado = true;
        r.mensagem = e.Message();
        return r;
    } catch (const EEdicaoNFe& e) {
        // The form's own refusals (CFOP, recipient) as they are.
        r.mensagem = e.Message();
        return r;
    } catch (const std::exception& e) {
        throw EEdicaoNFe(QString::fromUtf8(e.what()) + u("\r\n") + u("Entre em contato com o suporte!"));
    }
    r.lancado = true;
    return r;
}
