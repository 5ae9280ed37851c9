/*
 * Turns what was typed or scanned into a product field into a priced item and tells the screen
 * what to do next. EdtProdutoPKeyPressEnter drives it: it splits off a "q*" multiplier, has
 * LocalizarProdutoPorEntrada try scale label, packaging, barcode and code in that order, falls
 * back to the description for non-numeric text, then fills quantity, price and total through
 * PreencherCamposItem. The product queries start from one SELECT and store their row in produto,
 * priced for the quantity in produtoTexto, so that text must be set before a lookup. The packaging
 * fields left by a lookup change the price shown afterwards.
 */
#include "pos/sale/EntradaProduto.h"

#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "pos/entry/ParserEntradaTarnelo.h"
#include "pos/sale/BancoVenda.h"
#include "pos/sale/ExcecoesVenda.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace {

// The WHERE is left open on purpose: lookups append " AND ..." and an ORDER BY. Its one
// placeholder, the company, comes before the appended ones, so the company must be bound ahead of
// their values. Inactive products are shut out here for all lookups built on it.
const char* const kColunas =
    "SELECT PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, PRO.PRECO_ATACADO, "
    "PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.PR_CUSTO, PRO.UNIDADE, PRO.EFISCAL, PRO.E_MEDIO, PRO.LOCALIZACAO, "
    "PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, PRO.PRECO_VARIAVEL, PRO.DESCONTO, "
    "PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, PRO.SERIAL, PRO.PREFIXO_BALANCA, "
    "PRO.COMPOSICAO, PRO.FABRICADO FROM PRODUTO PRO WHERE PRO.EMPRESA = ? AND PRO.ATIVO = 'S'";

// Columns of kColunas (lerProduto reads them in this order).
constexpr int kColunasProduto = 30;

QString texto(const QVariant& v)
{
    // Trimming matters for the one-letter flags and the label prefix, whose length is used later
    // to find the value inside a label; a null column reads as an empty string.
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The product columns of kColunas from position `i` of a row on (`valor(n)`: the row's column n).
template <class Valor>
TProdutoPesquisa lerProduto(const Valor& valor, int i)
{
    TProdutoPesquisa p;
    // Both helpers advance the shared position i as they read, so the assignments below must keep
    // the exact order of the SELECT; swapping two lines would silently put one column's value into
    // another field.
    auto c = [&]() { return Currency::fromVariant(valor(i++)); };
    auto t = [&]() { return texto(valor(i++)); };
    p.CODIGO = valor(i++).toInt();
    p.DESCRICAO = t();
    p.CFOP = t();
    p.CODBARRA = t();
    p.NCM = t();
    p.REFERENCIA = t();
    p.PR_VENDA = c();
    p.PRECO_ATACADO = c();
    p.QTD_ATACADO = c();
    p.QTD_ATUAL = c();
    p.QTD_FISCAL = c();
    p.PR_CUSTO = c();
    p.UNIDADE = t();
    p.EFISCAL = t();
    p.E_MEDIO = c();
    p.LOCALIZACAO = t();
    p.PRODUTO_PESADO = t();
    p.PRECO_PROMO_VAREJO = c();
    p.PRECO_PROMO_ATACADO = c();
    p.PRECO_VARIAVEL = t();
    p.DESCONTO = c();
    p.INICIO_PROMOCAO = valor(i++).toDate();
    p.FIM_PROMOCAO = valor(i++).toDate();
    p.SERVICO = t();
    p.REMEDIO = t();
    p.GRADE = t();
    p.SERIAL = t();
    p.PREFIXO_BALANCA = t();
    p.COMPOSICAO = t();
    p.FABRICADO = t();
    return p;
}

TProdutoPesquisa lerProduto(const QSqlQuery& q, int i = 0)
{
    return lerProduto([&q](int n) { return q.value(n); }, i);
}

TProdutoPesquisa lerProduto(const QVariantList& linha, int i)
{
    return lerProduto([&linha](int n) { return linha.value(n); }, i);
}

QString simNao(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString numero3(Currency v)
{
    return v.toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A number typed in an entry field: decimal comma (a full stop is taken as well).
std::optional<Currency> lerCampo(const QString& s)
{
    // An empty field and text that is no number both come back without a value, and each caller
    // picks its own default: 1 for a quantity, 0 for a price.
    const QString t = s.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return Currency::parse(t);
}

// The lookup's own transaction named to the entry's statements while the lookup lasts (0 inside the
// caller's transaction: the driver's statements run in that one).
class LeituraEmUso
{
public:
    // Zero leaves the previous handle in place, and the destructor puts back whatever was there
    // before, so uses may nest and an early return or exception cannot leave a finished
    // transaction's handle behind.
    LeituraEmUso(unsigned int& atual, unsigned int transacao) : m_atual(atual), m_antes(atual)
    {
        if (transacao) m_atual = transacao;
    }
    ~LeituraEmUso() { m_atual = m_antes; }
    LeituraEmUso(const LeituraEmUso&) = delete;
    LeituraEmUso& operator=(const LeituraEmUso&) = delete;

private:
    unsigned int& m_atual;
    unsigned int m_antes;
};

} // namespace

bool TProdutoPesquisa::EmPromocao(const QDate& hoje) const
{
    // Both dates must be filled in: a promotion with an open start or end does not count as
    // running.
    return INICIO_PROMOCAO.isValid() && FIM_PROMOCAO.isValid() && hoje >= INICIO_PROMOCAO && hoje <= FIM_PROMOCAO;
}

// The parameters are copied while dados is kept by reference and must outlive this object. Because
// m_sqlBase is built here once, a later change to the caller's parameters does not reach the
// lookups.
TEntradaProduto::TEntradaProduto(TDados& dados, const TParametrosVenda& parametros) : m_dados(dados), m_par(parametros)
{
    m_sqlBase = QString::fromLatin1(kColunas);
    // With fiscal-stock checking off, a product without stock is found by no lookup.
    if (m_par.CHECA_ESTOQUE_FISCAL == QLatin1String("N")) m_sqlBase += QStringLiteral(" AND PRO.QTD_ATUAL > 0");
    pastaLog = QDir(dados.PastaExe()).filePath(QStringLiteral("Temp"));
}

QDate TEntradaProduto::hoje() const
{
    return TAmbiente::Atual().Agora().date();
}

QString TEntradaProduto::FormataValor(Currency v, int casas)
{
    return v.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TEntradaProduto::FormataNumero(Currency v)
{
    // Starts from four decimals and strips the padding: 1.2340 becomes "1,234" and 24.0000 becomes
    // "24". Zeros are cut only when there is a decimal point, so the zeros of a whole number
    // survive.
    QString s = v.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

Currency TEntradaProduto::QuantidadeCampo() const
{
    return lerCampo(quantidade).value_or(Currency::fromInt(1));
}

Currency TEntradaProduto::PrecoCampo() const
{
    return lerCampo(preco).value_or(Currency{});
}

std::optional<Currency> TEntradaProduto::Multiplicador(const QString& entrada)
{
    const int estrela = entrada.indexOf(QLatin1Char('*'));
    if (estrela < 1) return std::nullopt; // the star must be at position 2 or later
    // Text before the star that is no number gives no multiplier either. Callers treat that
    // differently: CalcularPrecoVirtual uses the quantity field, LocalizarProdutoPorEntrada counts
    // one packaging, and PreencherCamposItem raises EVenda.
    return lerCampo(entrada.left(estrela));
}

void TEntradaProduto::LimparCampos()
{
    quantidade = QStringLiteral("1");
    preco = QStringLiteral("0,00");
    total = QStringLiteral("0,00");
}

void TEntradaProduto::NovaEntrada()
{
    // Resets just the serial and the variant. The packaging fields are cleared by
    // LocalizarProdutoPorEntrada, and produto keeps its row until a lookup finds another one.
    vSerie = QStringLiteral("0");
    FGrade = 0;
}

void TEntradaProduto::RegistrarLogEntrada(const QString& mensagem) const
{
    // An empty folder switches the log off.
    if (pastaLog.isEmpty()) return;
    // The file stays open between lines (one entry writes several); a failure is ignored.
    const QString caminho = QDir(pastaLog).filePath(QStringLiteral("tarnelo_embalagem.log"));
    // Opens the file on first use and again when pastaLog has been changed meanwhile. A failed
    // open drops the object, so the next line tries afresh.
    if (!m_log || m_log->fileName() != caminho || !m_log->isOpen()) {
        QDir().mkpath(pastaLog);
        m_log = std::make_unique<QFile>(caminho);
        if (!m_log->open(QIODevice::Append | QIODevice::WriteOnly)) {
            m_log.reset();
            return;
        }
    }
    const QDateTime agora = TAmbiente::Atual().Agora();
    m_log->write((agora.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QStringLiteral(" | ") + mensagem +
                  QLatin1Char('\n'))
                     .toUtf8());
    // Since the file stays open, each line is flushed to make it visible to other readers at once.
    m_log->flush();
}

void TEntradaProduto::RegistrarParserSombra(const QString& texto)
{
    // The classifier's result goes to the log and nowhere else, and its exceptions end here, so it
    // cannot disturb the sale. vPesquisa must already be set, as it is logged beside the result
    // for comparison.
    try {
        const TModoValorBalanca modo =
            m_par.MODELO_BALANCA == 3 ? TModoValorBalanca::mvbPreco : TModoValorBalanca::mvbPeso;
        const auto layout = TConfigLayoutBalanca::Legado(m_par.MODELO_BALANCA, modo, m_par.PrefixoLayout());
        TEntradaTarnelo e;
        uParserEntradaTarnelo::AnalisarEntradaTarnelo(texto, layout, e);
        RegistrarLogEntrada(QStringLiteral("PARSER_SOMBRA ") + e.Resumo() + QStringLiteral(" || legado_vPesquisa=\"") +
                            vPesquisa + QLatin1Char('"'));
    } catch (const std::exception& ex) {
        RegistrarLogEntrada(QStringLiteral("PARSER_SOMBRA erro: ") + QString::fromUtf8(ex.what()));
    }
}

Currency TEntradaProduto::CalcularPrecoVirtual(const TProdutoPesquisa& p, const QString& entrada) const
{
    // The multiplier in the entry wins over the quantity field. With a retail price of 10,00 and a
    // wholesale price of 8,00 from 12 units, "12*57" gives 8,00 and "11*57" gives 10,00. A
    // wholesale quantity or price of zero means there is no such tier. While a promotion runs,
    // only the two promotional prices are considered.
    const Currency q = Multiplicador(entrada).value_or(QuantidadeCampo());
    if (p.EmPromocao(hoje())) {
        if (q >= p.QTD_ATACADO && p.QTD_ATACADO > Currency{} && p.PRECO_PROMO_ATACADO > Currency{})
            return p.PRECO_PROMO_ATACADO;
        return p.PRECO_PROMO_VAREJO;
    }
    if (p.QTD_ATACADO <= q && p.QTD_ATACADO > Currency{} && p.PRECO_ATACADO > Currency{}) return p.PRECO_ATACADO;
    return p.PR_VENDA;
}

bool TEntradaProduto::existeELinha(const QString& condicao, const QVariantList& params, const QString& ordem)
{
    // The company goes first to match the placeholder order of m_sqlBase; the condition's own
    // values follow.
    QVariantList todos{m_par.Empresa};
    todos += params;
    const QString sql = m_sqlBase + QStringLiteral(" AND ") + condicao + QStringLiteral(" ORDER BY ") + ordem;
    TProdutoPesquisa p;
    if (m_transacaoLeitura) {
        // Inside the lookup's transaction through the connection's prepared statements: the first
        // row and nothing else, always one row (a null product when none), in one exchange.
        const QVariantList l = TComandoNaTransacao(m_dados.Conexao(), m_transacaoLeitura)
                                   .Executar(QStringLiteral("SELECT P.* FROM RDB$DATABASE LEFT JOIN (") + sql +
                                                 QStringLiteral(" ROWS 1) P ON 1 = 1"),
                                             todos);
        ++ConsultasFeitas;
        if (l.isEmpty() || l.value(0).isNull()) return false; // the current product stays as it was
        p = lerProduto(l, 0);
    } else {
        QSqlQuery q = m_dados.Executa(sql, todos);
        ++ConsultasFeitas;
        if (!q.next()) return false; // the current product stays as it was
        p = lerProduto(q);
    }
    // Priced with produtoTexto, the entry as typed, and stored only after a row was found. A
    // failed lookup therefore leaves the previous product in place, and callers must rely on the
    // return value, not on whether produto is filled.
    p.VIRTUAL_PRECO = CalcularPrecoVirtual(p, produtoTexto);
    produto = p;
    return true;
}

bool TEntradaProduto::CarregarProdutoPorCodigo(int codigo)
{
    const bool r = existeELinha(QStringLiteral("PRO.CODIGO = ?"), {codigo}, QStringLiteral("PRO.CODIGO"));
    RegistrarLogEntrada(QStringLiteral("CarregarProdutoPorCodigo codigo=%1 resultado=%2").arg(codigo).arg(simNao(r)));
    return r;
}

bool TEntradaProduto::CarregarProdutoPorCodigoBarras(const QString& texto)
{
    const QString barra = texto.trimmed();
    if (barra.size() > 20) return false;
    // The entry compared whole (up to 20 characters, longer than the column): a longer one finds
    // no product, never the one of its first characters.
    const bool r = existeELinha(QStringLiteral("PRO.CODBARRA = CAST(? AS VARCHAR(20))"), {barra},
                                QStringLiteral("PRO.CODBARRA"));
    RegistrarLogEntrada(QStringLiteral("CarregarProdutoPorCodigoBarras barra=%1 resultado=%2").arg(barra, simNao(r)));
    return r;
}

bool TEntradaProduto::usarProdutoPorBarras(const QString& texto, const TPorBarras& lido)
{
    // CarregarProdutoPorCodigoBarras with the row already read beside the packaging.
    const QString barra = texto.trimmed();
    const bool r = lido.produto.has_value();
    if (r) {
        TProdutoPesquisa p = *lido.produto;
        // The row was read before any price was worked out, so the price in force is set here just
        // as existeELinha does. The log line is also the same, which keeps both routes alike in
        // the log.
        p.VIRTUAL_PRECO = CalcularPrecoVirtual(p, produtoTexto);
        produto = p;
    }
    RegistrarLogEntrada(QStringLiteral("CarregarProdutoPorCodigoBarras barra=%1 resultado=%2").arg(barra, simNao(r)));
    return r;
}

void TEntradaProduto::CarregarProdutoPorPrefixoBalanca(const QString& etiqueta)
{
    const QString t = etiqueta.trimmed();
    // A label prefix may have six or seven characters, so both beginnings are asked at once. The
    // longer one sorts first: for label 2001234005001 a product with prefix 2001234 wins over one
    // with 200123.
    m_ultimaEtiquetaAchada = existeELinha(QStringLiteral("PRO.PREFIXO_BALANCA IN (?, ?)"), {t.left(6), t.left(7)},
                                          QStringLiteral("CHAR_LENGTH(TRIM(PRO.PREFIXO_BALANCA)) DESC, PRO.CODIGO"));
    // Reads the label from produtoTexto, so that field must hold the complete entry before this
    // method is called.
    if (m_ultimaEtiquetaAchada) PreencherCamposItem(produtoTexto);
}

bool TEntradaProduto::CarregarProdutoPorDescricao(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return false;
    // Through the driver: the typed text may be longer than the column.
    const venda::LeituraVenda leitura(m_dados.Conexao());
    return existeELinha(QStringLiteral("PRO.DESCRICAO STARTING WITH ?"), {t},
                        QStringLiteral("PRO.DESCRICAO, PRO.CODIGO"));
}

bool TEntradaProduto::BuscarEmbalagemPorAuxiliar(const QString& entrada, int& produtoCodigo, Currency& unidades,
                                                 QString& auxiliar, bool& eanTributavel, Currency& precoEmbalagem)
{
    return buscarEmbalagem(entrada, produtoCodigo, unidades, auxiliar, eanTributavel, precoEmbalagem, nullptr);
}

bool TEntradaProduto::buscarEmbalagem(const QString& entrada, int& produtoCodigo, Currency& unidades,
                                      QString& auxiliar, bool& eanTributavel, Currency& precoEmbalagem,
                                      TPorBarras* porBarras)
{
    // The outputs are cleared first so that nothing from an earlier search survives. They can
    // still be filled when the result is false, namely for a row whose product code or quantity is
    // not positive; the return value decides.
    produtoCodigo = 0;
    unidades = {};
    auxiliar.clear();
    eanTributavel = false;
    precoEmbalagem = {};
    const QString t = entrada.trimmed().toUpper();
    bool achou = false;
    // Longer text is not asked as a packaging at all. In that case porBarras stays unread, and the
    // caller runs the barcode query on its own for texts of 17 to 20 characters.
    if (!t.isEmpty() && t.size() <= 16) {
        QVariantList l; // the packaging's columns first
        bool linha = false;
        if (!porBarras) {
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT FIRST 1 FK_CODPRO, QUANTIDADE, AUXILIAR, EAN_TRIBUTAVEL, PRECO "
                               "FROM EMBALAGEM WHERE UPPER(TRIM(AUXILIAR)) = ? AND (ATIVO = 'S' OR ATIVO IS NULL)"),
                {t});
            linha = q.next();
            if (linha)
                for (int i = 0; i < 5; ++i) l << q.value(i);
        } else {
            // With the product of the same barcode beside it (the question asked next when no
            // packaging answers): both in one statement, one row (E.TEM null: no packaging).
            const QString sql =
                QStringLiteral("SELECT E.FK_CODPRO, E.QUANTIDADE, E.AUXILIAR, E.EAN_TRIBUTAVEL, E.PRECO, P.*, E.TEM "
                               "FROM RDB$DATABASE LEFT JOIN (SELECT FIRST 1 1 AS TEM, FK_CODPRO, QUANTIDADE, AUXILIAR, "
                               "EAN_TRIBUTAVEL, PRECO FROM EMBALAGEM WHERE UPPER(TRIM(AUXILIAR)) = ? "
                               "AND (ATIVO = 'S' OR ATIVO IS NULL)) E ON 1 = 1 "
                               "LEFT JOIN (%1 AND PRO.CODBARRA = CAST(? AS VARCHAR(20)) ORDER BY PRO.CODBARRA ROWS 1) P "
                               "ON 1 = 1")
                    .arg(m_sqlBase);
            // Follows the placeholders from left to right: packaging code in upper case, the
            // company inside m_sqlBase, then the barcode exactly as typed.
            const QVariantList params{t, m_par.Empresa, entrada.trimmed()};
            if (m_transacaoLeitura) {
                // Inside the lookup's transaction through the connection's prepared statements (one exchange).
                l = TComandoNaTransacao(m_dados.Conexao(), m_transacaoLeitura).Executar(sql, params);
            } else {
                QSqlQuery q = m_dados.Executa(sql, params);
                // Copies the row into the same layout the prepared statement returns: 0 to 4
                // packaging, 5 to 34 product, 35 the E.TEM marker. A column added to kColunas
                // moves the marker, which is why the positions are computed from kColunasProduto.
                if (q.next())
                    for (int i = 0; i < 6 + kColunasProduto; ++i) l << q.value(i);
            }
            if (!l.isEmpty()) {
                // Set even when no product came back: the barcode question has then been answered
                // with "none" and need not be asked again.
                porBarras->lido = true;
                if (!l.value(5).isNull()) porBarras->produto = lerProduto(l, 5);
                linha = !l.value(5 + kColunasProduto).isNull();
            }
        }
        ++ConsultasFeitas;
        if (linha) {
            produtoCodigo = l.value(0).toInt();
            unidades = Currency::fromVariant(l.value(1));
            auxiliar = texto(l.value(2));
            eanTributavel = texto(l.value(3)).toUpper() == QLatin1String("S");
            precoEmbalagem = Currency::fromVariant(l.value(4));
            achou = produtoCodigo > 0 && unidades > Currency{};
        }
    }
    RegistrarLogEntrada(QStringLiteral("BuscarEmbalagemPorAuxiliar entrada=%1 resultado=%2 produto=%3 quantidade=%4 "
                                       "auxiliar=%5 eantrib=%6 preco=%7")
                            .arg(entrada, simNao(achou))
                            .arg(produtoCodigo)
                            .arg(numero3(unidades), auxiliar, simNao(eanTributavel), numero3(precoEmbalagem)));
    return achou;
}

bool TEntradaProduto::LocalizarProdutoPorEntrada(const QString& pesquisa, const QString& entrada, bool& viaEmbalagem,
                                                 QString& reescrita)
{
    viaEmbalagem = false;
    reescrita = entrada;
    // Set before any query, because the lookups price the product from this text. The packaging
    // fields are cleared next, or the price of an earlier packaging would be applied to this item
    // by PreencherCamposItem.
    produtoTexto = entrada;
    FEmbalagemAuxiliarAtual.clear();
    FEmbalagemEANTribAtual = false;
    FEmbalagemPrecoAtual = {};
    FEmbalagemQuantidadeAtual = {};
    RegistrarLogEntrada(QStringLiteral("LocalizarProdutoPorEntrada entrada=%1 descricao=%2").arg(pesquisa, entrada));
    const QString s = pesquisa.trimmed();
    if (s.isEmpty()) return false;
    // The packaging, barcode and code questions share one transaction.
    const venda::LeituraVenda leitura(m_dados.Conexao());
    // Declared after leitura and thus destroyed before it, so the handle is withdrawn before the
    // transaction object goes away.
    const LeituraEmUso uso(m_transacaoLeitura, leitura.TransacaoCliente());

    // A scale label: found by the product's label prefix, nothing else is tried.
    const QString prefixo = m_par.PREFIXO_BALANCA.trimmed();
    // Three signs make a label: no multiplier, the same first character as the configured prefix,
    // and at least 13 characters. Shorter codes that begin with that character go on to the normal
    // search.
    if (!entrada.contains(QLatin1Char('*')) && !prefixo.isEmpty() && entrada.trimmed().startsWith(prefixo.at(0)) &&
        s.size() > 12) {
        CarregarProdutoPorPrefixoBalanca(s);
        return m_ultimaEtiquetaAchada;
    }

    int codigo = 0;
    Currency unidades, precoEmb;
    QString auxiliar;
    bool eanTrib = false;
    TPorBarras porBarras;
    // Packaging comes before barcode and code, so it wins when the same text would match several.
    // If the packaging's product cannot be loaded, for instance because it is inactive, the search
    // carries on with the barcode.
    if (buscarEmbalagem(s, codigo, unidades, auxiliar, eanTrib, precoEmb, s.size() <= 20 ? &porBarras : nullptr) &&
        CarregarProdutoPorCodigo(codigo)) {
        const Currency m = Multiplicador(entrada).value_or(Currency::fromInt(1));
        const Currency qtd = m * unidades;
        // The packaging is rewritten as units of its product: "2*" and the code of a box of 12 of
        // product 57 becomes "24*57". From here on the entry reads as if the units had been typed;
        // without a positive quantity the code stands alone.
        reescrita = qtd > Currency{} ? FormataNumero(qtd) + QLatin1Char('*') + QString::number(codigo)
                                     : QString::number(codigo);
        FEmbalagemAuxiliarAtual = auxiliar;
        FEmbalagemEANTribAtual = eanTrib;
        FEmbalagemPrecoAtual = precoEmb;
        FEmbalagemQuantidadeAtual = unidades;
        produtoTexto = reescrita;
        // CarregarProdutoPorCodigo priced the product for the typed multiplier, 2 in the example
        // above. The units really sold are 24, which may reach the wholesale quantity, so the
        // price is worked out again.
        if (produto) produto->VIRTUAL_PRECO = CalcularPrecoVirtual(*produto, reescrita);
        RegistrarLogEntrada(QStringLiteral("LocalizarProdutoPorEntrada via=embalagem produto=%1 qtd=%2 descricao=%3 "
                                           "auxiliar=%4 eantrib=%5 preco=%6")
                                .arg(codigo)
                                .arg(numero3(qtd), reescrita, auxiliar, simNao(eanTrib), numero3(precoEmb)));
        viaEmbalagem = true;
        return true;
    }

    if (porBarras.lido ? usarProdutoPorBarras(s, porBarras) : CarregarProdutoPorCodigoBarras(s)) {
        FEmbalagemPrecoAtual = {};
        FEmbalagemQuantidadeAtual = {};
        RegistrarLogEntrada(QStringLiteral("LocalizarProdutoPorEntrada via=produto_codbarras"));
        return true;
    }

    if (TDados::EhNumero(s)) {
        bool ok = false;
        const int codigoDigitado = s.toInt(&ok);
        // Digits too long for an int, such as a 13-digit barcode that matched nothing, are asked
        // as code 0 and not as a cut-off number that could hit some other product.
        const bool r = CarregarProdutoPorCodigo(ok ? codigoDigitado : 0);
        if (r) {
            FEmbalagemPrecoAtual = {};
            FEmbalagemQuantidadeAtual = {};
        }
        RegistrarLogEntrada(
            QStringLiteral("LocalizarProdutoPorEntrada via=produto_codigo resultado=%1").arg(simNao(r)));
        return r;
    }
    return false;
}

void TEntradaProduto::PreencherCamposItem(const QString& entrada)
{
    // Cleared even when there is no product, so the total of an earlier price label does not carry
    // over to this item.
    FTotalEtiquetaPreco = {};
    if (!produto) return;
    TProdutoPesquisa& p = *produto;
    produtoTexto = entrada;
    p.VIRTUAL_PRECO = CalcularPrecoVirtual(p, entrada);
    const Currency P = p.VIRTUAL_PRECO;
    const bool balcao = aba == TAbaVenda::Balcao;
    // The counter rounds through MultiplicaABNT, the other tabs use the plain product. edtQtdPExit
    // follows the same split, so leaving the quantity field does not change the total of an
    // ordinary item.
    auto totalDe = [&](Currency q) { return balcao ? MultiplicaABNT(q, P) : q * P; };

    const QString prefixo = m_par.PREFIXO_BALANCA.trimmed();
    const bool etiqueta =
        !p.PREFIXO_BALANCA.isEmpty() && !prefixo.isEmpty() && entrada.trimmed().startsWith(prefixo.at(0));
    // A multiplier takes precedence over the label reading: the quantity then comes from the text
    // before the star.
    const bool comMultiplicador = entrada.indexOf(QLatin1Char('*')) >= 1;

    if (!etiqueta || comMultiplicador) {
        Currency q = QuantidadeCampo();
        if (comMultiplicador) {
            const auto m = Multiplicador(entrada);
            if (!m) throw EVenda(QStringLiteral("Não foi possível Selecionar Produto!"));
            q = *m;
            quantidade = entrada.left(entrada.indexOf(QLatin1Char('*'))).trimmed();
        }
        preco = FormataValor(P, 2);
        total = FormataValor(totalDe(q), 2);
    } else {
        // The value sits in the label by position.
        const QString codigo = entrada.trimmed();
        int pos = m_par.BAL_POS_VALOR, tam = m_par.BAL_TAM_VALOR;
        const int n = p.PREFIXO_BALANCA.size();
        // With a prefix of 5 to 11 characters the value is taken from right after it up to
        // position 12, whatever the configured position says. Prefix 2001234 has n = 7, giving pos
        // 8 and tam 5, so label 2001234005001 yields "00500".
        if (n >= 5 && n <= 11) {
            pos = n + 1;
            tam = 12 - n;
        }
        const QString digitos = codigo.mid(pos - 1, tam);
        bool ok = ApenasDigitos(digitos);
        const qint64 v = ok ? digitos.toLongLong(&ok) : 0;
        if (m_par.MODELO_BALANCA == 3) {
            const Currency tot = ArredondaABNT(Currency::fromRaw(ok ? v * 100 : 0), 2); // cents
            FTotalEtiquetaPreco = tot;
            // Model 3 labels carry the total: "00500" is 5,00, and at a unit price of 10,00 the
            // quantity comes out as 0,5. The total shown stays the printed one and is not
            // recalculated from the quantity. A zero price would mean dividing by zero, so the
            // quantity is 1 then.
            const Currency q = P > Currency{} ? DivideABNT(tot, P, 3) : Currency::fromInt(1);
            preco = FormataValor(P, 2);
            total = FormataValor(tot, 2);
            quantidade = FormataNumero(q);
        } else if (m_par.MODELO_BALANCA == 1 || m_par.MODELO_BALANCA == 2 || m_par.MODELO_BALANCA == 4) {
            // These models carry a quantity. For units UN and PC the digits are a count, so
            // "00500" is 500 pieces; for other units they are grams, giving 0,500. Unreadable
            // digits give 1 piece or the smallest step, 0,001.
            Currency q = ok ? Currency::fromInt(v) : Currency::fromInt(1);
            const QString un = p.UNIDADE.toUpper();
            if (un != QLatin1String("UN") && un != QLatin1String("PC"))
                q = Currency::fromRaw(ok ? v * 10 : Currency::kScale / 1000); // grams to kilograms
            q = q.truncTo(3);
            preco = FormataValor(P, 2);
            total = FormataValor(MultiplicaABNT(P, q), 2);
            quantidade = FormataValor(q, 3);
        }
    }

    // Found through a packaging: the unit price is the packaging's share.
    if (FEmbalagemPrecoAtual > Currency{} && FEmbalagemQuantidadeAtual > Currency{} &&
        !FEmbalagemAuxiliarAtual.trimmed().isEmpty()) {
        // Must run last, since it reads the quantity written above and replaces price and total.
        // The total is worked from the packaging price, not from the rounded unit price: a pack of
        // 3 at 10,00 shows 3,33 each but a total of 10,00.
        const Currency q = QuantidadeCampo();
        preco = FormataValor(DivideABNT(FEmbalagemPrecoAtual, FEmbalagemQuantidadeAtual, 2), 2);
        total = FormataValor(MultiplicaDivideABNT(q, FEmbalagemPrecoAtual, FEmbalagemQuantidadeAtual), 2);
    }
}

void TEntradaProduto::edtQtdPExit()
{
    const Currency q = QuantidadeCampo(), p = PrecoCampo();
    total = FormataValor(aba == TAbaVenda::Balcao ? MultiplicaABNT(q, p) : q * p, 2);
}

void TEntradaProduto::AjustarPrecoVariavel()
{
    const bool variavel = produto && produto->Sim(produto->PRECO_VARIAVEL);
    precoSomenteLeitura = !variavel;
    // A variable price takes the item out of fast mode, because the cashier has to type the price
    // before it is inserted.
    ehCaixaRapido = variavel ? QStringLiteral("N") : m_par.CAIXA_RAPIDO;
}

void TEntradaProduto::AjustarEdicaoPreco()
{
    AjustarPrecoVariavel();
    if (m_par.Sim(m_par.CAIXA_RAPIDO)) precoSomenteLeitura = true;
    if (ehCaixaRapido == QLatin1String("N")) precoSomenteLeitura = false;
    // The last rule wins: with a product and text in the field, the variable-price flag and
    // BLOQUEAR_PRECO decide alone, and the fast-mode settings above matter only when one of the
    // two is lacking.
    if (produto && !produtoTexto.trimmed().isEmpty()) {
        if (produto->Sim(produto->PRECO_VARIAVEL))
            precoSomenteLeitura = false;
        else
            precoSomenteLeitura = m_par.Sim(m_par.BLOQUEAR_PRECO);
    }
}

void TEntradaProduto::PedirSerial()
{
    vSerie = QStringLiteral("0");
    if (retaguarda || !produto || !produto->Sim(produto->SERIAL)) return;
    // A closed window, a blank serial and a missing callback all end like an unknown serial, in
    // the exception below. vSerie was set back to "0" beforehand, so a failed attempt leaves no
    // old serial behind.
    const std::optional<QString> serial = PedirNumeroSerie ? PedirNumeroSerie() : std::nullopt;
    QVariant codigo;
    if (serial && !serial->trimmed().isEmpty())
        codigo = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO_SERIAL WHERE ID_PRODUTO = ? "
                                              "AND NUMERO_SERIE = ? ORDER BY CODIGO"),
                               {produto->CODIGO, serial->trimmed()});
    if (!codigo.isValid() || codigo.isNull()) throw EVenda(QStringLiteral("Serial não foi encontrado!"));
    // Keeps the CODIGO of the PRODUTO_SERIAL row, not the number the cashier typed.
    vSerie = QString::number(codigo.toInt());
}

TResultadoEntrada TEntradaProduto::EdtProdutoPKeyPressEnter(const QString& T)
{
    TResultadoEntrada r;
    QString campo = T;
    const QString aparado = T.trimmed();
    const int estrela = aparado.indexOf(QLatin1Char('*'));
    // One-based position of the first character after the star. "3*789" has its star at index 1,
    // so vPosicao is 3 and vPesquisa "789"; without a star indexOf gives -1, vPosicao is 1 and the
    // whole text is searched.
    vPosicao = estrela + 2;
    vPesquisa = aparado.mid(vPosicao - 1, 1000).trimmed();
    r.textoProduto = campo;
    if (aparado.startsWith(QLatin1Char('*'))) return r; // nothing but digits may follow; Enter does nothing

    NovaEntrada();
    RegistrarParserSombra(T);
    // Weighs only when the product is flagged for it, the terminal has LER_PESO on and the screen
    // supplied a callback. Where fields are filled from the entry, this runs before
    // PreencherCamposItem, which computes the total from the quantity the scale wrote.
    auto lerPeso = [&] {
        if (produto && produto->Sim(produto->PRODUTO_PESADO) &&
            m_dados.Terminal(QStringLiteral("LER_PESO")).toString().trimmed() == QLatin1String("S") && LerPesoBalanca)
            LerPesoBalanca(*this);
    };
    // Last step for results that concern an item: the back office gets Preencher in place of a
    // variant choice or an insertion. In fast mode the product field is to be cleared, except for
    // products with variants, whose picker still follows.
    auto fim = [&](TResultadoEntrada res) {
        if (retaguarda) {
            if (res.acao == TAcaoEntrada::EscolherGrade || res.acao == TAcaoEntrada::Inserir)
                res.acao = TAcaoEntrada::Preencher;
            return res;
        }
        if (ehCaixaRapido == QLatin1String("S") && produto && !produto->Sim(produto->GRADE)) res.limparProduto = true;
        return res;
    };

    bool viaEmbalagem = false;
    bool completar = vPesquisa.isEmpty();
    if (!completar) {
        QString reescrita;
        if (LocalizarProdutoPorEntrada(vPesquisa, T, viaEmbalagem, reescrita)) {
            campo = reescrita;
            r.textoProduto = campo;
            lerPeso();
            PreencherCamposItem(campo);
            if (viaEmbalagem) {
                RegistrarLogEntrada(QStringLiteral("EdtProdutoPKeyPress inclusao_imediata_embalagem grade=%1 serial=%2")
                                        .arg(produto->GRADE, produto->SERIAL));
                // A packaging already fixes quantity and price, so the item is inserted without
                // confirmation; variants and, at the counter, serials still have to be settled
                // first.
                if (produto->Sim(produto->GRADE))
                    r.acao = TAcaoEntrada::EscolherGrade;
                else {
                    if (produto->Sim(produto->SERIAL) && aba == TAbaVenda::Balcao) PedirSerial();
                    r.acao = TAcaoEntrada::Inserir;
                }
                return fim(r);
            }
            completar = true;
        } else if (TDados::EhNumero(vPesquisa)) {
            RegistrarLogEntrada(QStringLiteral("EdtProdutoPKeyPress nao_encontrado entrada=") + vPesquisa);
            r.acao = TAcaoEntrada::NaoEncontrado;
            r.textoProduto.clear();
            return fim(r);
        } else {
            completar = true;
        }
    }

    // Completion.
    if (!vPesquisa.isEmpty() && !TDados::EhNumero(vPesquisa)) {
        if (!CarregarProdutoPorDescricao(vPesquisa)) {
            r.acao = TAcaoEntrada::NaoEncontrado;
            r.textoProduto.clear();
            return fim(r);
        }
        if (m_par.CAIXA_RAPIDO != QLatin1String("S")) {
            const int e = campo.indexOf(QLatin1Char('*'));
            // The text up to the star is kept because PreencherCamposItem takes the quantity from
            // it: "2*ARR" that finds ARROZ becomes "2*ARROZ" and still counts 2.
            campo = (e >= 0 ? campo.left(e + 1) : QString()) + produto->DESCRICAO;
            r.textoProduto = campo;
        }
        lerPeso();
        PreencherCamposItem(campo);
    }
    // A blank field gets here with both lookup and completion skipped, as there was nothing to
    // search for; Enter on it means the sale is finished.
    if (campo.trimmed().isEmpty()) {
        LimparCampos();
        r.acao = TAcaoEntrada::ConcluirVenda;
        return r;
    }
    AjustarPrecoVariavel();
    if (ehCaixaRapido != QLatin1String("S")) {
        if (aba == TAbaVenda::Balcao) {
            if (produto->Sim(produto->GRADE)) {
                r.acao = TAcaoEntrada::EscolherGrade;
                return fim(r);
            }
            // Does nothing for a product without serial control, so no check is needed before the
            // call.
            PedirSerial();
        }
        r.acao = TAcaoEntrada::Preencher;
        return fim(r);
    }
    if (produto->Sim(produto->GRADE)) {
        r.acao = TAcaoEntrada::EscolherGrade;
        return fim(r);
    }
    if (produto->Sim(produto->SERIAL) && aba == TAbaVenda::Balcao) {
        PedirSerial();
        r.acao = TAcaoEntrada::Inserir;
        return fim(r);
    }
    lerPeso();
    AjustarEdicaoPreco();
    r.acao = TAcaoEntrada::Inserir;
    return fim(r);
}
