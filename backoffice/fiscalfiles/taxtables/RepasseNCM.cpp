/*
 * Lists products, changes their tax fields singly or in bulk, and writes the HTML report of
 * products whose NCM is not in IBPT. Pesquisar fills m_produtos and remembers its filter; the row
 * methods take an index into that list and the bulk methods work through it. The ICMS, PIS/COFINS
 * and group changes check m_direitos, run in emLote as one transaction and then load the list
 * anew, so an index held from before may point to another product.
 */
#include "backoffice/fiscalfiles/taxtables/RepasseNCM.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/integracao/ConsultaPredicaoNCM.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>

namespace tabelasfiscais {

namespace {

const QString kModulo = QStringLiteral("RepasseNCM");
// Shared by the whole process, not tied to one TRepasseNCM; atomic, so threads may read and set it
// without a lock.
std::atomic<bool> g_menuHabilitado{true};

// lerProduto reads these columns by position, 0 to 21, so a new one belongs at the end. The class
// texts come from subqueries limited to one row: a product without a matching class stays in the
// list with empty texts, and duplicate class rows do not repeat the product.
const QString kColunas = QStringLiteral(
    "SELECT P.CODIGO, P.CODBARRA, P.DESCRICAO, P.QTD_ATUAL, P.GRUPO, P.PR_VENDA, P.UNIDADE, P.NCM, P.CSTICMS, P.CSTE, "
    "P.CSTS, P.CFOP, P.CEST, P.SITUACAO_TRIBUTARIA, P.CSOSN, P.ETQ, P.ORIGEM, P.ALIQ_PIS, P.ALIQ_COF, P.CCLASSTRIB, "
    "(SELECT FIRST 1 C.NOME_CCLASSTRIB FROM CCLASSTRIB_OFICIAL C WHERE C.CCLASSTRIB = P.CCLASSTRIB), "
    "(SELECT FIRST 1 C.DESCR_CCLASSTRIB FROM CCLASSTRIB_OFICIAL C WHERE C.CCLASSTRIB = P.CCLASSTRIB) "
    "FROM PRODUTO P ");

QString txt(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

TProdutoRepasse lerProduto(const QSqlQuery& q)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    TProdutoRepasse p;
    p.codigo = q.value(0).toInt();
    p.codbarra = txt(q, 1);
    p.descricao = txt(q, 2);
    p.qtdAtual = Currency::fromVariant(q.value(3));
    // The quantity is kept as a number and also as Brazilian text with three decimals: 1234.5
    // becomes "1.234,500".
    p.qtd = br.toString(p.qtdAtual.toDouble(), 'f', 3);
    p.grupo = q.value(4).toInt();
    p.prVenda = MoedaBr(Currency::fromVariant(q.value(5)));
    p.unidade = txt(q, 6);
    p.ncm = txt(q, 7);
    p.csticms = txt(q, 8);
    p.cste = txt(q, 9);
    p.csts = txt(q, 10);
    p.cfop = txt(q, 11);
    p.cest = txt(q, 12);
    p.situacao = txt(q, 13);
    p.csosn = txt(q, 14);
    p.etq = txt(q, 15);
    p.origem = q.value(16).toInt();
    p.aliqPis = MoedaBr(Currency::fromVariant(q.value(17)));
    p.aliqCof = MoedaBr(Currency::fromVariant(q.value(18)));
    p.cclasstrib = txt(q, 19);
    p.nomeClasse = txt(q, 20);
    p.descricaoClasse = txt(q, 21);
    return p;
}

// A rate typed with "," (thousands with "."); empty: 0.
QVariant taxa(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return Currency().toVariant();
    // Dots go first, so that the comma can then become the decimal point: "1.234,56" turns into
    // "1234.56". In the other order both marks would vanish.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = Currency::parse(t);
    if (!v) throw EConvertError(QStringLiteral("'%1' não é uma alíquota válida").arg(texto.trimmed()));
    return v->toVariant();
}

} // namespace

TRepasseNCM::TRepasseNCM(TDados& dados) : m_dados(dados) {}

void TRepasseNCM::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QString::fromLatin1(kDireitos), form);
}

bool TRepasseNCM::MenuHabilitado()
{
    return g_menuHabilitado.load();
}

void TRepasseNCM::HabilitarMenu(bool sim)
{
    g_menuHabilitado.store(sim);
}

std::vector<TOpcaoLista> TRepasseNCM::Grupos()
{
    // Code 0 is the value that Pesquisar takes as no group filter; the brands use the same
    // convention.
    std::vector<TOpcaoLista> r{{0, QStringLiteral("<todos os grupos>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM GRUPO ORDER BY DESCRICAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), txt(q, 1)});
    return r;
}

std::vector<TOpcaoLista> TRepasseNCM::Marcas()
{
    std::vector<TOpcaoLista> r{{0, QStringLiteral("<todas as marcas>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM MARCA ORDER BY DESCRICAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), txt(q, 1)});
    return r;
}

std::vector<TClasseTrib> TRepasseNCM::Classes()
{
    std::vector<TClasseTrib> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CCLASSTRIB, NOME_CCLASSTRIB, DESCR_CCLASSTRIB FROM CCLASSTRIB_OFICIAL "
                                                 "WHERE TRIM(CCLASSTRIB) <> '' ORDER BY CCLASSTRIB"));
    while (q.next()) r.push_back({txt(q, 0), txt(q, 1), txt(q, 2)});
    return r;
}

// Replaces the list with the products that meet the filter. A condition and its value are added
// side by side, because the placeholders are bound in the order of v.
void TRepasseNCM::Pesquisar(const TFiltroRepasse& f)
{
    QStringList onde{QStringLiteral("P.ATIVO = ?")};
    QVariantList v{f.ativos ? QStringLiteral("S") : QStringLiteral("N")};
    switch (f.estoque) {
    case TEstoqueRepasse::Atual:
        onde << QStringLiteral("P.QTD_ATUAL > 0");
        break;
    case TEstoqueRepasse::Negativo:
        onde << QStringLiteral("P.QTD_ATUAL < 0");
        break;
    case TEstoqueRepasse::Zerado:
        // A NULL quantity counts as zero here and fits neither of the two cases above, since a
        // comparison with NULL is not true.
        onde << QStringLiteral("COALESCE(P.QTD_ATUAL, 0) = 0");
        break;
    case TEstoqueRepasse::Todos:
        break;
    }
    if (f.grupo != 0) {
        onde << QStringLiteral("P.GRUPO = ?");
        v << f.grupo;
    }
    if (f.marca != 0) {
        onde << QStringLiteral("P.FK_MARCA = ?");
        v << f.marca;
    }
    if (!f.descricao.trimmed().isEmpty()) {
        // CONTAINING is Firebird's substring test without regard to case and has no wildcards, so
        // a typed % or _ needs no escaping.
        onde << QStringLiteral("P.DESCRICAO CONTAINING ?");
        v << f.descricao.trimmed();
    }
    if (!f.ncm.trimmed().isEmpty()) {
        onde << QStringLiteral("TRIM(P.NCM) = ?");
        v << f.ncm.trimmed();
    }
    if (!f.cfop.trimmed().isEmpty()) {
        onde << QStringLiteral("TRIM(P.CFOP) = ?");
        v << f.cfop.trimmed();
    }
    QSqlQuery q = m_dados.Executa(
        kColunas + QStringLiteral("WHERE ") + onde.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY P.DESCRICAO"), v);
    // Rows go to a local list first; if reading throws, the former list and filter stay as a
    // matching pair.
    std::vector<TProdutoRepasse> r;
    while (q.next()) r.push_back(lerProduto(q));
    m_produtos = std::move(r);
    m_filtro = f;
    m_pesquisado = true;
}

// Repeats what the list shows: the last search, or the invalid NCMs when no search was made yet.
void TRepasseNCM::recarregar()
{
    if (m_pesquisado)
        Pesquisar(m_filtro);
    else
        m_produtos = ListarInvalidos(m_dados);
}

// Works on a connection of its own and returns its rows without touching an object's list. A
// product with a NULL NCM is included, as the comparison in the subquery then finds no IBPT row.
std::vector<TProdutoRepasse> TRepasseNCM::ListarInvalidos(TDados& dados)
{
    std::vector<TProdutoRepasse> r;
    // Declared outside the block because the final removal goes by name once db has been
    // destroyed; Qt wants no QSqlDatabase or QSqlQuery in use on a connection when it is removed.
    QString nome;
    {
        QSqlDatabase db = dados.NovaConexao(QStringLiteral("NCM invalidos"));
        nome = db.connectionName();
        QString erro;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(kColunas + QStringLiteral("WHERE P.ATIVO = 'S' AND NOT EXISTS(SELECT 1 FROM IBPT I WHERE I.CODIGO = "
                                                 "TRIM(P.NCM)) ORDER BY P.DESCRICAO")))
                while (q.next()) r.push_back(lerProduto(q));
            else
                erro = q.lastError().text();
        }
        db.close();
        if (!erro.isEmpty()) {
            QSqlDatabase::removeDatabase(nome);
            throw EFiscException(QStringLiteral("Pesquisa de NCM inválidos: ") + erro);
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return r;
}

// Flips S and N; a row whose mark is neither is left alone and gives false, as does an index out
// of range.
bool TRepasseNCM::AlternarMarca(int linha)
{
    if (linha < 0 || linha >= int(m_produtos.size())) return false;
    TProdutoRepasse& p = m_produtos[size_t(linha)];
    QString nova;
    if (p.etq == QLatin1String("S"))
        nova = QStringLiteral("N");
    else if (p.etq == QLatin1String("N"))
        nova = QStringLiteral("S");
    else
        return false;
    m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET ETQ = ? WHERE CODIGO = ?"), {nova, p.codigo});
    m_dados.Commit();
    p.etq = nova;
    return true;
}

// Marks the listed products, not the whole table, and either all of them or none. The marks in the
// list follow in a second loop after the commit, because a rollback could not take them back.
void TRepasseNCM::MarcarTodos(bool marcar)
{
    const QString m = marcar ? QStringLiteral("S") : QStringLiteral("N");
    try {
        TransacaoDados t(m_dados.Conexao());
        for (const TProdutoRepasse& p : m_produtos)
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET ETQ = ? WHERE CODIGO = ?"), {m, p.codigo});
        t.Confirma();
        m_dados.Commit();
    } catch (...) {
        m_dados.Rollback();
        throw;
    }
    for (TProdutoRepasse& p : m_produtos) p.etq = m;
}

// Decides whether AplicarIcms demands a CEST. One match among the fields is enough: CFOP 5405
// answers true whatever the codes are.
bool TRepasseNCM::SubstituicaoTributaria(const TOpcoesIcms& o)
{
    const QString cst = o.cst.trimmed();
    return o.cfop.trimmed() == QLatin1String("5405") || cst == QLatin1String("500") || cst == QLatin1String("060") ||
           o.csosn.trimmed() == QLatin1String("060");
}

bool TRepasseNCM::podeAlterar(QString* erro) const
{
    if (m_direitos.alterar) return true;
    if (erro) *erro = QString::fromUtf8(kSemDireito);
    return false;
}

// Runs passo for the products escolher accepts, in one transaction, and returns how many there
// were, or -1 after undoing the lot. The steps passed in here write to the database alone; the new
// values reach m_produtos through recarregar, which replaces the vector, so no reference to a
// product may outlive the call.
int TRepasseNCM::emLote(const std::function<bool(const TProdutoRepasse&)>& escolher,
                        const std::function<void(TProdutoRepasse&)>& passo, QString* erro)
{
    int n = 0;
    try {
        TransacaoDados t(m_dados.Conexao());
        for (TProdutoRepasse& p : m_produtos) {
            if (!escolher(p)) continue;
            if (AntesDeGravar) AntesDeGravar(p.codigo);
            passo(p);
            ++n;
        }
        t.Confirma();
        m_dados.Commit();
    } catch (const std::exception& e) {
        m_dados.Rollback();
        if (erro) *erro = QString::fromUtf8(e.what());
        TLog::Aviso(kModulo, QStringLiteral("alteração em lote desfeita"), QString::fromUtf8(e.what()));
        // A reload that fails as well is logged and swallowed, so the caller still gets the first
        // error.
        try {
            recarregar();
        } catch (const std::exception& e2) {
            TLog::Aviso(kModulo, QStringLiteral("recarregar a lista"), QString::fromUtf8(e2.what()));
        }
        return -1;
    }
    TLog::Info(kModulo, QStringLiteral("produtos alterados"), QString::number(n));
    recarregar();
    return n;
}

int TRepasseNCM::AplicarIcms(const TOpcoesIcms& o, QString* erro)
{
    if (m_produtos.empty()) return 0;
    if (!podeAlterar(erro)) return -1;
    const bool st = SubstituicaoTributaria(o);
    if (st && o.cest.trimmed().isEmpty()) {
        if (erro) *erro = QString::fromUtf8(kInformeCest);
        return -1;
    }
    QStringList sets{QStringLiteral("SITUACAO_TRIBUTARIA = ?")};
    QVariantList valores{o.situacao.trimmed().left(1)};
    // Leaves a blank option out of the SET, so the products keep their value in that column. With
    // CFOP 5102 alone filled, the statement sets SITUACAO_TRIBUTARIA and CFOP and nothing else.
    // The column names are literals from the calls below; the values are bound.
    auto coluna = [&](const char* nome, const QString& valor) {
        if (valor.trimmed().isEmpty()) return;
        sets << QString::fromLatin1(nome) + QStringLiteral(" = ?");
        valores << valor.trimmed();
    };
    coluna("CFOP", o.cfop);
    // When st is false, a typed CEST is ignored.
    if (st) coluna("CEST", o.cest);
    coluna("NCM", o.ncm);
    coluna("CSTICMS", o.cst);
    coluna("CSOSN", o.csosn);
    const QString sql =
        QStringLiteral("UPDATE PRODUTO SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE CODIGO = ?");
    return emLote([](const TProdutoRepasse& p) { return p.etq == QLatin1String("S"); },
                  [&](TProdutoRepasse& p) {
                      // A copy per product: the code must be the last value, for the WHERE, and
                      // must not pile up in the shared list.
                      QVariantList v = valores;
                      v << p.codigo;
                      m_dados.Executa(sql, v);
                  },
                  erro);
}

int TRepasseNCM::AplicarPisCofins(const TOpcoesPisCofins& o, QString* erro)
{
    if (m_produtos.empty()) return 0;
    if (!podeAlterar(erro)) return -1;
    QVariantList valores;
    try {
        // Converted once, ahead of the transaction, so an unreadable rate ends the call with
        // nothing written.
        valores = {o.cste.trimmed(), o.csts.trimmed(), std::clamp(o.origem, 0, 7), taxa(o.aliqPis), taxa(o.aliqCof)};
    } catch (const std::exception& e) {
        if (erro) *erro = QString::fromUtf8(e.what());
        return -1;
    }
    // The mark plays no part here: unlike AplicarIcms, the change goes to the whole list.
    return emLote([](const TProdutoRepasse&) { return true; },
                  [&](TProdutoRepasse& p) {
                      QVariantList v = valores;
                      v << p.codigo;
                      m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET CSTE = ?, CSTS = ?, ORIGEM = ?, ALIQ_PIS = ?, "
                                                     "ALIQ_COF = ? WHERE CODIGO = ?"),
                                      v);
                  },
                  erro);
}

// Looks for the group's name inside the IBPT descriptions and takes the lowest code that fits.
// Group 0 or a group without a name gives an empty result; an empty name would otherwise make the
// pattern %% and match any description.
QString TRepasseNCM::NcmDoGrupo(int grupo)
{
    if (grupo == 0) return {};
    const QString nome =
        m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE CODIGO = ?"), {grupo}).toString().trimmed().toUpper();
    if (nome.isEmpty()) return {};
    return m_dados
        .Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM IBPT WHERE TIPO = '0' AND CHAR_LENGTH(TRIM(CODIGO)) = 8 AND "
                              "UPPER(DESCRICAO) LIKE ? ESCAPE '\\' ORDER BY CODIGO"),
               {QStringLiteral("%") + TDados::EscapaLike(nome) + QStringLiteral("%")})
        .toString()
        .trimmed();
}

int TRepasseNCM::AutoNcmGrupo(QString* erro)
{
    if (m_produtos.empty()) return 0;
    if (!podeAlterar(erro)) return -1;
    // The group comes from the last search, and its one code goes to the listed products that have
    // none.
    const QString ncm = NcmDoGrupo(m_filtro.grupo);
    if (ncm.isEmpty()) return 0;
    return emLote([](const TProdutoRepasse& p) { return p.ncm.isEmpty(); },
                  [&](TProdutoRepasse& p) {
                      m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET NCM = ? WHERE CODIGO = ?"), {ncm, p.codigo});
                  },
                  erro);
}

// Asks for a prediction for one product and returns true once the NCM is committed. m_log starts
// empty on each call, so it tells about the latest product alone.
bool TRepasseNCM::ObterNCMProduto(integracao::TConsultaPredicaoNCM& consulta, int linha)
{
    m_log.clear();
    if (linha < 0 || linha >= int(m_produtos.size())) return false;
    TProdutoRepasse& p = m_produtos[size_t(linha)];
    const QString texto = p.descricao.trimmed().toLower();
    if (texto.isEmpty()) return false;
    auto falha = [&](const QString& causa) {
        m_log << QStringLiteral("Erro ao obter NCM: %1").arg(causa);
        TLog::Aviso(kModulo, QStringLiteral("predição de NCM"), QStringLiteral("%1 %2: %3").arg(p.codigo).arg(p.descricao, causa));
        return false;
    };
    const integracao::TRespostaPredicaoNCM r = consulta.Consultar(texto);
    if (!r.ok) return falha(r.erro.isEmpty() ? r.label : r.erro);
    try {
        // A prediction may be a code that IBPT lacks; storing it would put the product on the list
        // of invalid NCMs.
        if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM IBPT WHERE CODIGO = ?"), {r.ncm}).toInt() == 0)
            return falha(QStringLiteral("o NCM %1 não consta na tabela IBPT").arg(r.ncm));
        // The last condition protects an NCM that someone filled in after the list was loaded.
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET NCM = ? WHERE CODIGO = ? AND COALESCE(TRIM(NCM), '') = ''"),
                        {r.ncm, p.codigo});
        m_dados.Commit();
    } catch (const std::exception& e) {
        m_dados.Rollback();
        return falha(QString::fromUtf8(e.what()));
    }
    p.ncm = r.ncm;
    m_log << QStringLiteral("NCM obtido com sucesso: ") + r.ncm;
    return true;
}

// Each product commits on its own inside ObterNCMProduto, so a failed prediction costs that
// product alone and the earlier ones keep their NCM. The list is not reloaded, which keeps the
// index i valid through the loop.
int TRepasseNCM::AtualizarPorPredicao(integracao::TConsultaPredicaoNCM& consulta, QString* erro)
{
    if (m_produtos.empty()) return 0;
    if (!podeAlterar(erro)) return -1;
    int n = 0;
    for (int i = 0; i < int(m_produtos.size()); ++i)
        if (m_produtos[size_t(i)].ncm.isEmpty() && ObterNCMProduto(consulta, i)) ++n;
    return n;
}

bool TRepasseNCM::DefinirClasse(int linha, const QString& cclasstrib, QString* erro)
{
    if (linha < 0 || linha >= int(m_produtos.size())) return false;
    if (!podeAlterar(erro)) return false;
    TProdutoRepasse& p = m_produtos[size_t(linha)];
    try {
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET CCLASSTRIB = ? WHERE CODIGO = ?"),
                        {cclasstrib.trimmed().isEmpty() ? QVariant() : QVariant(cclasstrib.trimmed()), p.codigo});
        m_dados.Commit();
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT NOME_CCLASSTRIB, DESCR_CCLASSTRIB FROM CCLASSTRIB_OFICIAL "
                                                     "WHERE CCLASSTRIB = ?"),
                                      {cclasstrib.trimmed()});
        p.cclasstrib = cclasstrib.trimmed();
        // next() must run before isValid() on the following line, which tells whether a row was
        // found; an unknown class leaves both texts empty.
        p.nomeClasse = q.next() ? txt(q, 0) : QString();
        p.descricaoClasse = q.isValid() ? txt(q, 1) : QString();
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        if (erro) *erro = QString::fromUtf8(e.what());
        return false;
    }
}

// Builds the page from its arguments alone, without database or clock, so the same input gives the
// same text.
QString TRepasseNCM::RelatorioHtml(const std::vector<TProdutoRepasse>& produtos, const QString& empresa,
                                   const QDateTime& quando, const QString& rodape)
{
    QStringList h;
    h << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html lang=\"pt-BR\">") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"UTF-8\">")
      << QStringLiteral("<title>Relatório de Busca de NCM Inválidos</title>") << QStringLiteral("<style>")
      << QStringLiteral("table { border-collapse: collapse; width: 100%; }")
      << QStringLiteral("th, td { border: 1px solid #000; padding: 5px; text-align: left; }")
      << QStringLiteral("th { background-color: #f2f2f2; }")
      << QStringLiteral("footer { margin-top: 20px; font-size: 12px; text-align: center; }") << QStringLiteral("</style>")
      << QStringLiteral("</head>") << QStringLiteral("<body>")
      << QStringLiteral("<h2>Relatório de Produtos com NCM Inválidos</h2>")
      << QStringLiteral("<p><strong>Empresa:</strong> ") + empresa.toHtmlEscaped() + QStringLiteral("</p>")
      << QStringLiteral("<p><strong>Data/Hora de geração:</strong> ") +
             quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("</p>")
      << QStringLiteral("<button onclick=\"window.print()\">Imprimir</button>") << QStringLiteral("<table>")
      << QStringLiteral("<tr><th>Código</th><th>Cod.Barras</th><th>Descrição</th><th>NCM</th></tr>");
    for (const TProdutoRepasse& p : produtos) {
        h << QStringLiteral("<tr>");
        // Escaping keeps a less-than sign or an ampersand in a description from being read as part
        // of the page's structure.
        for (const QString& c : {QString::number(p.codigo), p.codbarra, p.descricao, p.ncm})
            h << QStringLiteral("<td>") + c.toHtmlEscaped() + QStringLiteral("</td>");
        h << QStringLiteral("</tr>");
    }
    h << QStringLiteral("</table>") << QStringLiteral("<footer>") + rodape.toHtmlEscaped() + QStringLiteral("</footer>")
      << QStringLiteral("</body>") << QStringLiteral("</html>");
    return h.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The file name is fixed, so each report replaces the last one. The result is the path, or an
// empty text after a failure.
QString TRepasseNCM::GravarRelatorio(const std::vector<TProdutoRepasse>& produtos, const QString& rodape, QString* erro)
{
    const QString pasta = QDir(m_pastaBase.isEmpty() ? m_dados.PastaExe() : m_pastaBase).filePath(QStringLiteral("Temp"));
    const QString caminho = QDir(pasta).filePath(QStringLiteral("ncm_invalido.html"));
    const QString html = RelatorioHtml(produtos, m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed(),
                                       QDateTime::currentDateTime(), rodape);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the former report intact.
    QSaveFile f(caminho);
    // The UTF-8 byte order mark, which tells a reader how the accented letters are encoded.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += html.toUtf8();
    // The order matters: the folder must exist before open, and the first step that fails skips
    // the rest.
    if (!QDir().mkpath(pasta) || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (erro) *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, f.errorString());
        return {};
    }
    return caminho;
}

} // namespace tabelasfiscais
