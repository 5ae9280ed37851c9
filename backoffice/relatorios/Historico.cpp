/*
 * Fills the named datasets of the sales and purchase history reports. AbrirLinhas starts a run: it
 * clears the previous one, reads the company and then the sales list or, for vtipo "3", the
 * purchases. Sales details follow either all at once, through Abrir or AbrirDetalhes, or for a
 * slice of the list through AbrirDetalhesDe, which takes its keys from frxDBRel and so needs
 * AbrirLinhas first. Names of people, products and payment forms are read apart from the rows and
 * put in afterwards, through a cache that lasts for one run.
 */
#include "backoffice/relatorios/Historico.h"

#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Filters of one part of the sales union: its alias, the bound values in order.
struct TFiltro
{
    // Starts with " AND", so it must follow another condition, and has one placeholder per entry
    // of `valores`.
    QString sql;
    QVariantList valores;
};

// For vtipo "1", customer 5 and salesperson 9, alias M gives " AND M.DATA_EMISSAO BETWEEN ? AND ?
// AND M.ID_CLIENTE = ?" with the two dates and 5. The salesperson is ignored for "1" and the
// customer for "2"; any other type applies both. Code 0 means no restriction.
TFiltro filtroVendas(const TParametrosHistorico& p, const QString& a)
{
    // Without "Informar Periodo" every date counts.
    const QDate de = p.informarPeriodo ? p.inicio : QDate(1900, 1, 1);
    // The date condition is present even without a period, so the text and the number of values do
    // not depend on informarPeriodo.
    const QDate ate = p.informarPeriodo ? p.fim : QDate(9999, 12, 31);
    TFiltro f{QStringLiteral(" AND %1.DATA_EMISSAO BETWEEN ? AND ?").arg(a), {de, ate}};
    if (p.cliente != 0 && p.vtipo != QLatin1String("2")) {
        f.sql += QStringLiteral(" AND %1.ID_CLIENTE = ?").arg(a);
        f.valores << p.cliente;
    }
    if (p.vendedor != 0 && p.vtipo != QLatin1String("1")) {
        f.sql += QStringLiteral(" AND %1.FK_VENDEDOR = ?").arg(a);
        f.valores << p.vendedor;
    }
    return f;
}

// A sale still being typed at the counter ("X") is no more a sale than an open one.
const QString kVendaValida = QStringLiteral("COALESCE(M.SITUACAO, '') NOT IN ('C', 'A', 'X')");
// An NF-e made from a sale is listed with its sale only.
const QString kNFeValida = QStringLiteral("N.SITUACAO = '2' AND COALESCE(N.FKVENDA, 0) = 0 AND N.GERA_ES = 'S'");

// Codes looked up by a list of bound values at most; more read their range at once.
constexpr int kCodigosPorConsulta = 200;

} // namespace

THistorico::THistorico(TDados& dados) : m_dados(dados) {}

// abrirVendas and abrirCompras compare p.ordem with these same texts, so a changed spelling here
// must change there too. A text they do not recognise falls back to the emission date.
QStringList THistorico::Ordens(const QString& vtipo)
{
    if (vtipo == QLatin1String("3")) return {u("EMISSÃO"), QStringLiteral("ENTRADA"), QStringLiteral("VALOR")};
    return {QStringLiteral("DATA"), QStringLiteral("VALOR")};
}

// The layout goes with the datasets the run defines: detailed purchases are stored as frxDBCompraD
// and the summary as frxDBCompra.
QString THistorico::Layout(const TParametrosHistorico& p)
{
    if (p.vtipo == QLatin1String("3"))
        return p.detalhado ? QStringLiteral("RelHist_ComprasD") : QStringLiteral("RelHist_Compras");
    return p.detalhado ? QStringLiteral("RelHist_Vendas_D") : QStringLiteral("RelHist_Vendas");
}

// Takes the field names from the driver, which suits queries such as SELECT * and those with long
// column lists.
TConjuntoHistorico THistorico::ler(const QString& sql, const QVariantList& valores)
{
    return LerConjunto(m_dados, sql, valores);
}

// `campos` must name the columns in SELECT order, because values are read by position and the
// names are not checked against the query. A name out of place would label another column's
// values.
TConjuntoHistorico THistorico::ler(const QString& sql, const QVariantList& valores, const QStringList& campos)
{
    // The fields as given: the driver's record() would ask the server about every NUMERIC column
    // again on each of the many queries of a report read in parts.
    QSqlQuery q(m_dados.Conexao());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError());
    TConjuntoHistorico c;
    c.campos = campos;
    const int n = int(campos.size());
    while (q.next()) {
        QVariantList l;
        l.reserve(n + 1);
        for (int i = 0; i < n; ++i) l << q.value(i);
        c.linhas << std::move(l);
    }
    return c;
}

// Answers what it can from the cache and asks the database for the rest in one query. A code
// without a row is missing from the result, and since it is not cached either, a later call asks
// for it again.
QHash<int, QString> THistorico::nomes(const QString& tabela, const QString& coluna, const QList<int>& codigos)
{
    QHash<int, QString> r;
    if (codigos.isEmpty()) return r;
    // The cache is keyed by table alone, so a table must be asked for the same column throughout a
    // run. The present callers keep to this: RAZAO for PESSOA, NOME for VENDEDORES, DESCRICAO for
    // PRODUTO and FORMA_PAGAMENTO.
    QHash<int, QString>& cache = m_nomes[tabela];
    QList<int> faltam;
    for (int c : codigos) {
        const auto it = cache.constFind(c);
        if (it != cache.constEnd())
            r.insert(c, it.value());
        else
            faltam << c;
    }
    if (faltam.isEmpty()) return r;
    const QString base =
        QStringLiteral("SELECT CODIGO, %1 FROM %2 WHERE ").arg(IdentificadorSql(coluna), IdentificadorSql(tabela));
    const QStringList campos{QStringLiteral("CODIGO"), coluna};
    const auto guardar = [&](const TConjuntoHistorico& c) {
        // The range query also brings codes nobody asked for; they are cached as well and may
        // spare a later query.
        for (const QVariantList& l : c.linhas) cache.insert(l.at(0).toInt(), l.at(1).toString());
    };
    if (faltam.size() > kCodigosPorConsulta) {
        // Many codes: one pass over their range costs less than lists of codes.
        const auto [menor, maior] = std::minmax_element(faltam.cbegin(), faltam.cend());
        // For 201 codes between 10 and 5000, this reads all the rows from 10 to 5000 with just two
        // bound values.
        guardar(ler(base + QStringLiteral("CODIGO BETWEEN ? AND ?"), {*menor, *maior}, campos));
    } else {
        QVariantList valores;
        for (int c : faltam) valores << c;
        guardar(ler(base + QStringLiteral("CODIGO IN (") + marcas(faltam.size()) + QLatin1Char(')'), valores, campos));
    }
    // Goes back over the missing codes alone, so the extra rows of a range stay out of the result.
    for (int c : faltam) {
        const auto it = cache.constFind(c);
        if (it != cache.constEnd()) r.insert(c, it.value());
    }
    return r;
}

// Overwrites the codes of one column with names while the field keeps its own name. The codes are
// gone afterwards, so it must run once per column and after anything that still needs them.
void THistorico::trocarPorNomes(TConjuntoHistorico& c, int coluna, const QString& tabela, const QString& campo)
{
    // The set removes repeated codes, so a customer with fifty sales is looked up once.
    QSet<int> vistos;
    QList<int> codigos;
    for (const QVariantList& l : c.linhas) {
        const QVariant& v = l.at(coluna);
        if (!v.isNull() && !vistos.contains(v.toInt())) {
            vistos.insert(v.toInt());
            codigos << v.toInt();
        }
    }
    const QHash<int, QString> n = nomes(tabela, campo, codigos);
    // A code without its row reads as the outer join gave it: null.
    const QVariant nulo(QMetaType::fromType<QString>());
    for (QVariantList& l : c.linhas) {
        QVariant& v = l[coluna];
        // A null code skips the lookup, since toInt would turn it into 0 and could find the name
        // of a code 0.
        const auto it = v.isNull() ? n.constEnd() : n.constFind(v.toInt());
        v = it == n.constEnd() ? nulo : QVariant(it.value());
    }
}

// Expects rows of at least four columns in the order key, ITEM, ID_PRODUTO, QTD: the description
// is slipped in when index 3 is reached.
TConjuntoHistorico THistorico::comDescricao(TConjuntoHistorico c)
{
    // Column 2 is ID_PRODUTO; DESCRICAO goes after it.
    QSet<int> vistos;
    QList<int> codigos;
    for (const QVariantList& l : c.linhas) {
        const int k = l.at(2).toInt();
        if (!vistos.contains(k)) {
            vistos.insert(k);
            codigos << k;
        }
    }
    const QHash<int, QString> n = nomes(QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO"), codigos);
    // The field is added even when there are no rows, so an empty dataset has the same columns as
    // a filled one.
    c.campos.insert(3, QStringLiteral("DESCRICAO"));
    for (QVariantList& l : c.linhas) {
        QVariantList novo;
        novo.reserve(l.size() + 1);
        // A product that was not found gives an empty text here.
        const QString descricao = n.value(l.at(2).toInt());
        for (int i = 0; i < l.size(); ++i) {
            if (i == 3) novo << descricao;
            novo << std::move(l[i]);
        }
        l = std::move(novo);
    }
    return c;
}

void THistorico::definir(const QString& nome, TConjuntoHistorico c)
{
    m_conjuntos.Definir(nome, std::move(c));
}

const TConjuntoHistorico& THistorico::Conjunto(const QString& nome) const
{
    return m_conjuntos.Conjunto(nome);
}

QVector<QPair<int, QString>> THistorico::Clientes()
{
    QVector<QPair<int, QString>> r{{0, QStringLiteral("<todos os clientes>")}};
    // Takes in PESSOA rows marked PARC as well as CLI, so it can be longer than the Clientes list
    // of CarregarLista. Row 0 matches the "no restriction" code of filtroVendas.
    const TConjuntoHistorico c = ler(QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE CLI = 'S' OR PARC = 'S' "
                                                    "ORDER BY RAZAO, CODIGO"),
                                     {});
    for (const QVariantList& l : c.linhas) r << qMakePair(l.at(0).toInt(), l.at(1).toString());
    return r;
}

QVector<QPair<int, QString>> THistorico::Vendedores()
{
    QVector<QPair<int, QString>> r{{0, QStringLiteral("<Todos os vendedores>")}};
    const TConjuntoHistorico c = ler(QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES ORDER BY NOME, CODIGO"), {});
    for (const QVariantList& l : c.linhas) r << qMakePair(l.at(0).toInt(), l.at(1).toString());
    return r;
}

QVector<QPair<int, QString>> THistorico::Fornecedores()
{
    QVector<QPair<int, QString>> r{{0, QStringLiteral("<todos os fornecedores>")}};
    const TConjuntoHistorico c =
        ler(QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE FORN = 'S' ORDER BY RAZAO, CODIGO"), {});
    for (const QVariantList& l : c.linhas) r << qMakePair(l.at(0).toInt(), l.at(1).toString());
    return r;
}

void THistorico::Abrir(const TParametrosHistorico& p)
{
    AbrirLinhas(p);
    // Detailed purchases already got their items within AbrirLinhas, so only sales need this
    // second step.
    if (p.vtipo != QLatin1String("3") && p.detalhado) abrirDetalhesVendas(p);
}

// Repeats the filters of the last AbrirLinhas, so the details belong to the list now in memory. It
// reads sales details without looking at vtipo.
void THistorico::AbrirDetalhes()
{
    abrirDetalhesVendas(m_parametros);
}

void THistorico::AbrirLinhas(const TParametrosHistorico& p)
{
    // Kept for a later AbrirDetalhes, which receives no parameters.
    m_parametros = p;
    // Without this, datasets of an earlier run would remain under names the new run does not
    // define, such as purchases after a switch to sales.
    m_conjuntos.Limpar();
    // Emptying the cache makes names changed since the last run show up in this one.
    m_nomes.clear();
    definir(QStringLiteral("frxDBEmpresa"),
            ler(QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}));
    if (p.vtipo == QLatin1String("3")) {
        abrirCompras(p);
        return;
    }
    abrirVendas(p);
}

// marcas(3) gives "?,?,?". For 0 it gives an empty text, which would leave an invalid "IN ()", so
// callers test for an empty list first.
QString THistorico::marcas(int n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// Loads the details of the rows from `de` up to but not including `ate`; bounds beyond the list
// are cut to it. The four detail datasets are replaced on each call, so they hold the last slice
// asked for.
void THistorico::AbrirDetalhesDe(int de, int ate)
{
    // The keys go as bound values of one list each, which the engine takes up to 1500 long.
    if (ate - de > 1000) throw EFiscException(QStringLiteral("Detalhes do histórico pedidos para mais de 1000 linhas."));
    // This reference points into m_conjuntos, and a definir below may move that storage. The keys
    // are therefore copied out first and `rel` is not used afterwards.
    const TConjuntoHistorico& rel = Conjunto(QStringLiteral("frxDBRel"));
    const int cTipo = rel.Coluna(QStringLiteral("TIPO"));
    const int cCodigo = rel.Coluna(QStringLiteral("CODIGO"));
    QVariantList vendas, notas;
    // TIPO decides which table a row's CODIGO belongs to: "NFE" means NFE_MASTER, anything else
    // VENDAS_MASTER. The same number can occur in both, so the keys are kept in two lists.
    for (int i = std::max(de, 0); i < ate && i < rel.linhas.size(); ++i) {
        const QVariantList& l = rel.linhas.at(i);
        (l.at(cTipo).toString().trimmed() == QLatin1String("NFE") ? notas : vendas) << l.at(cCodigo);
    }
    // Empty lists keep their fields, as Abrir gives them.
    const auto vazio = [](const QStringList& campos) {
        TConjuntoHistorico c;
        c.campos = campos;
        return c;
    };
    // The fields of each list, as Abrir gives them (DESCRICAO of the items put in by comDescricao).
    const QStringList itens{QStringLiteral("ID_PRODUTO"), QStringLiteral("QTD"), QStringLiteral("PRECO"),
                            QStringLiteral("TOTAL")};
    // Same order as the SELECT lists below, with the document key first so that De can pick out
    // the lines of one document.
    const QStringList itensV = QStringList{QStringLiteral("FKVENDA"), QStringLiteral("ITEM")} + itens;
    const QStringList itensN = QStringList{QStringLiteral("FKNFE"), QStringLiteral("ITEM")} + itens;
    const QStringList pagosV{QStringLiteral("VENDAS_MASTER"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR")};
    const QStringList pagosN{QStringLiteral("FK_NFE"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"),
                             QStringLiteral("ORDEM")};
    // With no sales in the slice the queries are skipped, but both datasets are still set, which
    // also wipes those of the previous slice.
    if (vendas.isEmpty()) {
        definir(QStringLiteral("frxDBItensV"), comDescricao(vazio(itensV)));
        definir(QStringLiteral("frxDBFPG"), vazio(pagosV));
    } else {
        definir(QStringLiteral("frxDBItensV"),
                comDescricao(ler(QStringLiteral("SELECT D.FKVENDA, D.ITEM, D.ID_PRODUTO, D.QTD, D.PRECO, D.TOTAL FROM "
                                                "VENDAS_DETALHE D WHERE D.FKVENDA IN (") +
                                     marcas(vendas.size()) + QStringLiteral(") ORDER BY D.FKVENDA, D.ITEM, D.CODIGO"),
                                 vendas, itensV)));
        // ID_FORMA is read under the name DESCRICAO because trocarPorNomes then replaces the code
        // with the name of the payment form.
        TConjuntoHistorico fpg = ler(QStringLiteral("SELECT F.VENDAS_MASTER, F.ID_FORMA AS DESCRICAO, F.VALOR FROM "
                                                    "VENDAS_FPG F WHERE F.VALOR > 0 AND F.VENDAS_MASTER IN (") +
                                         marcas(vendas.size()) + QStringLiteral(") ORDER BY F.VENDAS_MASTER, F.CODIGO"),
                                     vendas, pagosV);
        trocarPorNomes(fpg, 1, QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("DESCRICAO"));
        definir(QStringLiteral("frxDBFPG"), std::move(fpg));
    }
    if (notas.isEmpty()) {
        definir(QStringLiteral("frxDBItensNFe"), comDescricao(vazio(itensN)));
        definir(QStringLiteral("frxDBFPG_NFE"), vazio(pagosN));
        return;
    }
    definir(QStringLiteral("frxDBItensNFe"),
            comDescricao(ler(QStringLiteral("SELECT D.FKNFE, D.ITEM, D.ID_PRODUTO, D.QTD, D.PRECO, D.TOTAL FROM "
                                            "NFE_DETALHE D WHERE D.FKNFE IN (") +
                                 marcas(notas.size()) + QStringLiteral(") ORDER BY D.FKNFE, D.ITEM, D.CODIGO"),
                             notas, itensN)));
    // Cash entries are listed singly and receivables as one sum per note. ORDEM sorts them:
    // entries 31 and 45 come first, and the sum follows because its ORDEM is the largest 32-bit
    // integer. The list of marks appears in both halves of the union, so the keys are bound twice.
    definir(QStringLiteral("frxDBFPG_NFE"),
            ler(QStringLiteral("SELECT X.FK_NFE, CAST('A VISTA' AS VARCHAR(10)) AS DESCRICAO, X.ENTRADA AS VALOR, "
                               "X.CODIGO AS ORDEM FROM CAIXA X WHERE X.ENTRADA > 0 AND X.FK_NFE IN (") +
                    marcas(notas.size()) +
                    QStringLiteral(") UNION ALL SELECT R.FK_NFE, CAST('A PRAZO' AS VARCHAR(10)), SUM(R.VALOR), "
                                   "2147483647 FROM CRECEBER R WHERE R.FK_NFE IN (") +
                    marcas(notas.size()) + QStringLiteral(") GROUP BY R.FK_NFE HAVING SUM(R.VALOR) > 0 ORDER BY 1, 4"),
                notas + notas, pagosN));
}

// Lists sales and NF-e as one set of rows. CODIGO is the key the details use, while NUMERO is what
// the row shows: they are equal for a sale but separate columns for an NF-e. An NF-e has its
// charges added up as ACRESCIMO, with COALESCE so that one null does not make the whole sum null.
void THistorico::abrirVendas(const TParametrosHistorico& p)
{
    // The two filters differ in alias alone, and their values are bound in the order of the
    // union's halves, sales first.
    const TFiltro fv = filtroVendas(p, QStringLiteral("M"));
    const TFiltro fn = filtroVendas(p, QStringLiteral("N"));
    // A union is ordered by column position: 9 is TOTAL, 2 the emission date and 3 the number.
    // Moving a column in the SELECT changes what these sort by.
    const bool porValor = p.ordem == QLatin1String("VALOR");
    // The customer's and the salesperson's names are put in afterwards: a join per row costs
    // more than reading the names once.
    TConjuntoHistorico rel =
        ler(QStringLiteral(
                "SELECT CAST('TARNELO' AS VARCHAR(10)) AS TIPO, M.DATA_EMISSAO AS EMISSAO, M.CODIGO AS NUMERO, "
                "M.ID_CLIENTE AS CLIENTE, M.FK_VENDEDOR AS VENDEDOR, M.SUBTOTAL, M.DESCONTO, M.ACRESCIMO, M.TOTAL, "
                "M.CODIGO AS CODIGO FROM VENDAS_MASTER M WHERE ") +
                kVendaValida + fv.sql +
                QStringLiteral(" UNION ALL SELECT CAST('NFE' AS VARCHAR(10)), N.DATA_EMISSAO, N.NUMERO, N.ID_CLIENTE, "
                               "N.FK_VENDEDOR, N.SUBTOTAL, N.DESCONTO, COALESCE(N.DESPESAS, 0) + COALESCE(N.FRETE, 0) + "
                               "COALESCE(N.OUTROS, 0) + COALESCE(N.TOTAL_IPI, 0) + COALESCE(N.SEGURO, 0), N.TOTAL, "
                               "N.CODIGO FROM NFE_MASTER N WHERE ") +
                kNFeValida + fn.sql + (porValor ? QStringLiteral(" ORDER BY 9 DESC, 3") : QStringLiteral(" ORDER BY 2, 3")),
            fv.valores + fn.valores);
    // Indexes 3 and 4 count from zero and are CLIENTE and VENDEDOR in the SELECT above; they must
    // follow if its columns move.
    trocarPorNomes(rel, 3, QStringLiteral("PESSOA"), QStringLiteral("RAZAO"));
    trocarPorNomes(rel, 4, QStringLiteral("VENDEDORES"), QStringLiteral("NOME"));
    definir(QStringLiteral("frxDBRel"), std::move(rel));
}

void THistorico::abrirDetalhesVendas(const TParametrosHistorico& p)
{
    // The same filters and validity conditions as in abrirVendas keep the details in step with the
    // listed rows. A condition changed in one must change in the other.
    const TFiltro fv = filtroVendas(p, QStringLiteral("M"));
    const TFiltro fn = filtroVendas(p, QStringLiteral("N"));

    // The details of every listed row at once, keyed by the row's CODIGO. The documents are
    // scanned first and their lines found through the lines' index ("+ 0" keeps the engine from
    // looking each line's document up by its key instead, ten times the work).
    definir(QStringLiteral("frxDBItensV"),
            comDescricao(ler(QStringLiteral("SELECT D.FKVENDA, D.ITEM, D.ID_PRODUTO, D.QTD, D.PRECO, D.TOTAL FROM "
                                            "VENDAS_MASTER M JOIN VENDAS_DETALHE D ON D.FKVENDA = M.CODIGO + 0 WHERE ") +
                                 kVendaValida + fv.sql + QStringLiteral(" ORDER BY D.FKVENDA, D.ITEM, D.CODIGO"),
                             fv.valores)));
    // Stored apart from the items of sales because FKNFE and FKVENDA come from different tables
    // and their numbers can coincide.
    definir(QStringLiteral("frxDBItensNFe"),
            comDescricao(ler(QStringLiteral("SELECT D.FKNFE, D.ITEM, D.ID_PRODUTO, D.QTD, D.PRECO, D.TOTAL FROM "
                                            "NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO + 0 WHERE ") +
                                 kNFeValida + fn.sql + QStringLiteral(" ORDER BY D.FKNFE, D.ITEM, D.CODIGO"),
                             fn.valores)));
    // The field order matches AbrirDetalhesDe, so a report finds the same columns whichever way
    // the details were loaded.
    TConjuntoHistorico fpg =
        ler(QStringLiteral("SELECT F.VENDAS_MASTER, F.ID_FORMA AS DESCRICAO, F.VALOR FROM VENDAS_MASTER M JOIN "
                           "VENDAS_FPG F ON F.VENDAS_MASTER = M.CODIGO + 0 WHERE F.VALOR > 0 AND ") +
                kVendaValida + fv.sql + QStringLiteral(" ORDER BY F.VENDAS_MASTER, F.CODIGO"),
            fv.valores);
    trocarPorNomes(fpg, 1, QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("DESCRICAO"));
    definir(QStringLiteral("frxDBFPG"), std::move(fpg));
    // Both halves of the union carry the NF-e filter, hence its values are bound twice. HAVING
    // leaves out notes whose receivables add up to nothing.
    definir(QStringLiteral("frxDBFPG_NFE"),
            ler(QStringLiteral("SELECT X.FK_NFE, CAST('A VISTA' AS VARCHAR(10)) AS DESCRICAO, X.ENTRADA AS VALOR, "
                               "X.CODIGO AS ORDEM FROM CAIXA X JOIN NFE_MASTER N ON N.CODIGO = X.FK_NFE WHERE "
                               "X.ENTRADA > 0 AND ") +
                    kNFeValida + fn.sql +
                    QStringLiteral(" UNION ALL SELECT R.FK_NFE, CAST('A PRAZO' AS VARCHAR(10)), SUM(R.VALOR), "
                                   "2147483647 FROM CRECEBER R JOIN NFE_MASTER N ON N.CODIGO = R.FK_NFE WHERE ") +
                    kNFeValida + fn.sql + QStringLiteral(" GROUP BY R.FK_NFE HAVING SUM(R.VALOR) > 0 ORDER BY 1, 4"),
                fn.valores + fn.valores));
}

void THistorico::abrirCompras(const TParametrosHistorico& p)
{
    // The period applies to the entry date when ordered by it, else to the emission date.
    const QString data = p.ordem == QLatin1String("ENTRADA") ? QStringLiteral("C.DTENTRADA") : QStringLiteral("C.DTEMISSAO");
    // Opens the WHERE, so the later parts can all begin with AND. Text and values serve both
    // queries below, and each must therefore give COMPRA the alias C.
    QString filtro = QStringLiteral(" WHERE C.STATUS = 'F'");
    QVariantList valores;
    // With a period, supplier 12 and order "VALOR", the filter ends as " WHERE C.STATUS = 'F' AND
    // C.DTEMISSAO BETWEEN ? AND ? AND C.FORNECEDOR = ?" with the two dates and 12. Without a
    // period there is no date condition, so purchases with a null date are listed as well.
    if (p.informarPeriodo) {
        filtro += QStringLiteral(" AND ") + data + QStringLiteral(" BETWEEN ? AND ?");
        valores << p.inicio << p.fim;
    }
    if (p.fornecedor != 0) {
        filtro += QStringLiteral(" AND C.FORNECEDOR = ?");
        valores << p.fornecedor;
    }
    // C.ID breaks ties, so purchases of equal value or date come out in the same order on each
    // run.
    const QString ordem = p.ordem == QLatin1String("VALOR")     ? QStringLiteral(" ORDER BY C.TOTAL DESC, C.ID")
                          : p.ordem == QLatin1String("ENTRADA") ? QStringLiteral(" ORDER BY C.DTENTRADA, C.ID")
                                                                : QStringLiteral(" ORDER BY C.DTEMISSAO, C.ID");
    // The summary lists only suppliers that are still registered as such.
    const QString pessoa = p.detalhado ? QStringLiteral(" LEFT JOIN PESSOA F ON F.CODIGO = C.FORNECEDOR")
                                       : QStringLiteral(" JOIN PESSOA F ON F.CODIGO = C.FORNECEDOR AND F.FORN = 'S'");
    // The detailed list uses the outer join and keeps a purchase whose supplier has no PESSOA row,
    // with a null RAZAO; the summary drops it.
    definir(p.detalhado ? QStringLiteral("frxDBCompraD") : QStringLiteral("frxDBCompra"),
            ler(QStringLiteral("SELECT C.ID AS CODIGO, C.DTEMISSAO, C.DTENTRADA, C.NR_NOTA, C.MODELO, C.SERIE, "
                               "C.FORNECEDOR, F.RAZAO, C.SUBTOTAL, C.FRETE, C.DESCONTO, C.TOTAL_IPI, C.TOTAL_ST, "
                               "C.TOTAL FROM COMPRA C") +
                    pessoa + filtro + ordem,
                valores));
    if (!p.detalhado) return;
    // FK_COMPRA ties an item to the CODIGO of its purchase. The item's own description is
    // preferred, and the product's is used when that one is null or blank. The outer join keeps
    // items whose product is not registered.
    definir(QStringLiteral("frxDBItensCO"),
            ler(QStringLiteral(
                    "SELECT I.FK_COMPRA, I.ID, I.EMPRESA, I.ITEM, I.FK_PRODUTO, I.FK_PRODUTO_FORN, I.CFOP, I.CST_ICM, "
                    "I.GERA_CP, I.GERA_ES, I.SITUACAO, I.VL_UNITARIO, I.QTD, I.E_MEDIO, I.VL_ITEM, I.BASE_IPI, "
                    "I.ALIQ_IPI, I.VL_IPI, I.BASE_ICMS, I.ALIQ_ICMS, I.VL_ICMS, I.BASE_ST, I.ALIQ_ST, I.VL_ST, "
                    "I.BASE_PIS, I.ALIQ_PIS, I.VL_PIS, I.BASE_COF, I.ALIQ_COF, I.VL_COF, I.FRETE1, I.DESPESA, I.SEGURO, "
                    "I.DESCONTO, I.CST_PIS, I.CST_COF, I.CST_IPI, I.FK_USUARIO, CASE WHEN TRIM(COALESCE(I.DESCRICAO, "
                    "'')) <> '' THEN I.DESCRICAO ELSE P.DESCRICAO END AS DESCRICAO FROM COMPRA_ITENS I JOIN COMPRA C "
                    "ON C.ID = I.FK_COMPRA LEFT JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO") +
                    filtro + QStringLiteral(" ORDER BY I.FK_COMPRA, I.ITEM, I.ID"),
                valores));
}
