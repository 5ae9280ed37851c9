/*
 * Builds the queries for NCM tax rules, turns their rows into plain structures, and checks a CFOP
 * against a route between two states. The rule queries share one column list and one row reader,
 * so whatever a query appends starts at position 16. Filters become SQL conditions and parameters
 * that grow together. The CFOP check also leaves a direction and a scope in the object, which the
 * caller reads after it returns.
 */
#include "backoffice/fiscalfiles/taxtables/BuscaRegraNCM.h"

#include "backoffice/fiscalfiles/taxtables/RegraNCM.h"
#include "common/base/Currency.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace tabelas {

namespace {

// The order is a contract with lerRegra, which reads positions 0 to 15. A column added or moved
// here must change there too, and one added at the end shifts the positions from 16 up that regras
// and RelatorioProdutos read.
const QString kColunas = QStringLiteral(
    "R.EMPRESA, R.NCM, R.ORIGEM, R.DESTINO, R.CFOP, R.CSOSN, R.CSTICMS, R.ALIQ_ICMS, R.ALIQ_REDUZIDA, R.CSTE, "
    "R.CSTS, R.ALIQ_PIS, R.ALIQ_COF, R.CSTIPI, R.ALIQ_IPI, R.VENDA_TARNELO");

QString s(const QVariant& v)
{
    return v.toString().trimmed();
}

QString valor(const QVariant& v)
{
    return MoedaBr(Currency::fromVariant(v));
}

TLinhaRegra lerRegra(const QSqlQuery& q)
{
    TLinhaRegra l;
    l.empresa = q.value(0).toInt();
    l.ncm = s(q.value(1));
    l.origem = s(q.value(2));
    l.destino = s(q.value(3));
    l.cfop = s(q.value(4));
    l.csosn = s(q.value(5));
    l.csticms = s(q.value(6));
    l.aliqIcms = valor(q.value(7));
    l.aliqReduzida = valor(q.value(8));
    l.cste = s(q.value(9));
    l.csts = s(q.value(10));
    l.aliqPis = valor(q.value(11));
    l.aliqCof = valor(q.value(12));
    l.cstipi = s(q.value(13));
    l.aliqIpi = valor(q.value(14));
    l.vendaTarnelo = s(q.value(15));
    return l;
}

// The filters' conditions after "R.EMPRESA = ?"; a CFOP that is not a number finds nothing.
void filtros(const TFiltroRegras& f, QString& sql, QVariantList& p)
{
    // A blank value adds neither condition nor parameter, which leaves that filter open. Otherwise
    // both are added in one call, keeping the "?" marks and the list in step. The value is
    // upper-cased but the column is compared as stored: " sp " for ORIGEM is bound as "SP".
    auto igual = [&](const char* coluna, const QString& v) {
        if (v.trimmed().isEmpty()) return;
        sql += QStringLiteral(" AND R.%1 = ?").arg(QString::fromLatin1(coluna));
        p << v.trimmed().toUpper();
    };
    igual("NCM", f.ncm);
    igual("ORIGEM", f.origem);
    igual("DESTINO", f.destino);
    if (!f.cfop.trimmed().isEmpty()) {
        bool ok = false;
        const int c = f.cfop.trimmed().toInt(&ok);
        sql += QStringLiteral(" AND R.CFOP = ?");
        // Text such as "51A" fails the conversion and binds -1, so the condition stays in the
        // query; dropping it would list the rules of every CFOP.
        p << (ok ? c : -1);
    }
    if (f.vendaTarnelo) sql += QStringLiteral(" AND R.VENDA_TARNELO = 'S'");
}

} // namespace

TBuscaRegraNCM::TBuscaRegraNCM(TDados& dados) : m_dados(dados) {}

int TBuscaRegraNCM::Empresa() const
{
    return EmpresaDasRegras(m_dados);
}

std::vector<TLinhaRegra> TBuscaRegraNCM::regras(const QString& sql, const QVariantList& parametros, bool comDescricao)
{
    std::vector<TLinhaRegra> r;
    QSqlQuery q = m_dados.Executa(sql, parametros);
    while (q.next()) {
        TLinhaRegra l = lerRegra(q);
        // Position 16 exists only when the SQL appends the description after kColunas, as
        // RelatorioRegras does, so comDescricao must match the SQL passed in.
        if (comDescricao) l.descricaoNcm = s(q.value(16));
        r.push_back(std::move(l));
    }
    return r;
}

std::vector<TLinhaRegra> TBuscaRegraNCM::Listar(const TFiltroRegras& f)
{
    QString sql = QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM TB_TRIBNCM R WHERE R.EMPRESA = ?");
    QVariantList p{Empresa()};
    filtros(f, sql, p);
    sql += QStringLiteral(" ORDER BY R.NCM, R.ORIGEM, R.DESTINO, R.CFOP");
    return regras(sql, p, false);
}

std::vector<TLinhaProdutoNcm> TBuscaRegraNCM::ProdutosDoNcm(const QString& ncm)
{
    std::vector<TLinhaProdutoNcm> r;
    if (ncm.trimmed().isEmpty()) return r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT EMPRESA, CODIGO, CODBARRA, DESCRICAO, NCM FROM PRODUTO "
                                                 "WHERE NCM = ? ORDER BY NCM, CODIGO"),
                                  {ncm.trimmed()});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), s(q.value(2)), s(q.value(3)), s(q.value(4))});
    return r;
}

std::vector<TLinhaRegra> TBuscaRegraNCM::RelatorioRegras(const TFiltroRegras& f)
{
    // One IBPT description per code, whatever rows of exceptions the table holds for it.
    QString sql = QStringLiteral("SELECT ") + kColunas +
                  QStringLiteral(", (SELECT FIRST 1 I.DESCRICAO FROM IBPT I WHERE I.CODIGO = R.NCM ORDER BY I.EX) "
                                 "FROM TB_TRIBNCM R WHERE R.EMPRESA = ? AND EXISTS(SELECT 1 FROM IBPT I WHERE "
                                 "I.CODIGO = R.NCM)");
    // The IBPT subqueries hold no "?" marks, so the company is still the first parameter, followed
    // by those of filtros.
    QVariantList p{Empresa()};
    filtros(f, sql, p);
    sql += QStringLiteral(" ORDER BY R.NCM, R.ORIGEM, R.DESTINO, R.CFOP");
    return regras(sql, p, true);
}

// The join gives one row for each pair of product and rule: three products and two rules of one
// NCM make six rows. Neither table is limited to a company, so both EMPRESA columns are read, the
// rule's at 0 and the product's at 16. A blank NCM returns no rows without a query.
std::vector<TLinhaProdutoRegra> TBuscaRegraNCM::RelatorioProdutos(const QString& ncm, bool vendaTarnelo)
{
    std::vector<TLinhaProdutoRegra> r;
    if (ncm.trimmed().isEmpty()) return r;
    QString sql = QStringLiteral("SELECT ") + kColunas +
                  QStringLiteral(", P.EMPRESA, P.CODIGO, P.CODBARRA, P.DESCRICAO, P.NCM FROM PRODUTO P JOIN TB_TRIBNCM R "
                                 "ON R.NCM = P.NCM WHERE R.NCM = ?");
    if (vendaTarnelo) sql += QStringLiteral(" AND R.VENDA_TARNELO = 'S'");
    sql += QStringLiteral(" ORDER BY P.CODIGO, R.CFOP, R.DESTINO, R.EMPRESA, R.ORIGEM");
    QSqlQuery q = m_dados.Executa(sql, {ncm.trimmed()});
    while (q.next()) {
        TLinhaProdutoRegra l;
        l.regra = lerRegra(q);
        l.produto = {q.value(16).toInt(), q.value(17).toInt(), s(q.value(18)), s(q.value(19)), s(q.value(20))};
        r.push_back(std::move(l));
    }
    return r;
}

// The first check that fails decides the message and the field to focus. With the company in SP,
// SP to RJ sets "S" and "E", RJ to SP sets "E" and "E", and RJ to MG sets "ES" and "E". A blank
// CFOP returns at once and leaves both fields as an earlier call set them.
TCheckCfop TBuscaRegraNCM::ChecarCfop(const QString& origem, const QString& destino, const QString& cfop)
{
    const QString c = cfop.trimmed();
    if (c.isEmpty()) return {{}, TDestinoCheckCfop::Pesquisar};
    const QString o = origem.trimmed().toUpper();
    const QString d = destino.trimmed().toUpper();
    const QString uf = m_dados.Empresa(QStringLiteral("UF")).toString().trimmed().toUpper();
    const bool existe = m_dados.BuscarCFOP(c) == QLatin1String("SIM");
    QString tipo, operacao;
    if (existe) {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT TIPO, OPERACAO FROM CFOP WHERE CODIGO = ?"), {c.toInt()});
        if (q.next()) {
            tipo = s(q.value(0)).toUpper();
            operacao = s(q.value(1)).toUpper();
        }
    }
    if (o == d) {
        // Direction and scope are set before any message is returned, so the CFOP lookup has them
        // even when the check objects.
        m_cfopEouS = QStringLiteral("ES");
        m_cfopEstInt = QStringLiteral("I");
        if (d != uf)
            return {QStringLiteral("Não é possível buscar operação interna com estado diferente de emissão!"),
                    TDestinoCheckCfop::Origem};
        if (!existe) return {QStringLiteral("CFOP NÃO ENCONTRADO!"), TDestinoCheckCfop::Cfop};
        if (operacao != QLatin1String("I"))
            return {QStringLiteral("Operação Estadual para CFOP Interestadual!"), TDestinoCheckCfop::Cfop};
        return {{}, TDestinoCheckCfop::Pesquisar};
    }
    m_cfopEouS = o == uf ? QStringLiteral("S") : d == uf ? QStringLiteral("E") : QStringLiteral("ES");
    m_cfopEstInt = QStringLiteral("E");
    if (!existe) return {QStringLiteral("CFOP NÃO ENCONTRADO!"), TDestinoCheckCfop::Cfop};
    // "ES" means neither end is the company's state, so a CFOP of either direction passes on to
    // the scope check.
    if (m_cfopEouS != tipo && m_cfopEouS != QLatin1String("ES"))
        return {m_cfopEouS == QLatin1String("S") ? QStringLiteral("Operação de saida e CFOP de Entrada!")
                                                 : QStringLiteral("Operação de entrada e CFOP de Saída!"),
                TDestinoCheckCfop::Cfop};
    if (operacao != m_cfopEstInt)
        return {QStringLiteral("Operação Interestadual para CFOP Estadual!"), TDestinoCheckCfop::Cfop};
    return {{}, TDestinoCheckCfop::Pesquisar};
}

} // namespace tabelas
