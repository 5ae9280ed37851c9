/*
 * Builds the SELECTs behind the code lookups and turns their rows into plain lists. The public
 * methods normalise any text argument, choose a WHERE clause and hand statement and bound values
 * to ler, which runs it and logs a failure. The object holds nothing but the reference to TDados,
 * so the calls do not depend on one another and may come in any order.
 */
#include "backoffice/fiscalfiles/taxtables/ConsultaCodigos.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace tabelas {

namespace {

const QString kCfop = QStringLiteral("SELECT CODIGO, DESCRICAO, TIPO, OPERACAO FROM CFOP");

// Nine digits is the cap because the largest such number, 999999999, still fits the int that toInt
// returns, while ten digits could pass 2147483647. An empty text is refused here, as the loop
// alone would accept it.
bool inteiro(const QString& t)
{
    if (t.isEmpty() || t.size() > 9) return false;
    for (const QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

TConsultaCodigos::TConsultaCodigos(TDados& dados) : m_dados(dados) {}

// Pass comTipo as true only with a SELECT of four columns, such as kCfop, since it makes columns 2
// and 3 be read. A database error gives the caller the same empty list as a search without
// matches; the log tells them apart.
TLinhasCodigo TConsultaCodigos::ler(const QString& sql, const QVariantList& parametros, bool comTipo)
{
    TLinhasCodigo r;
    try {
        QSqlQuery s = m_dados.Executa(sql, parametros);
        while (s.next()) {
            TLinhaCodigo l;
            l.codigo = s.value(0).toString().trimmed();
            l.descricao = s.value(1).toString().trimmed();
            if (comTipo) {
                l.tipo = s.value(2).toString().trimmed().toUpper();
                l.operacao = s.value(3).toString().trimmed().toUpper();
            }
            r.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Consulta"), QStringLiteral("códigos"), QString::fromUtf8(e.what()));
        // Drops the rows read before the failure, so that a cut-off list is not taken for the full
        // one.
        r.clear();
    }
    return r;
}

TLinhasCodigo TConsultaCodigos::CfopIniciais(const QString& filtro1, const QString& filtro2)
{
    const QString f1 = filtro1.trimmed().toUpper();
    const QString f2 = filtro2.trimmed().toUpper();
    if (f1 == QLatin1String("ES"))
        return ler(kCfop + QStringLiteral(" WHERE OPERACAO = ? ORDER BY CODIGO"), {f2}, true);
    if (!f1.isEmpty())
        return ler(kCfop + QStringLiteral(" WHERE TIPO = ? AND OPERACAO = ? ORDER BY CODIGO"), {f1, f2}, true);
    return ler(kCfop + QStringLiteral(" ORDER BY CODIGO"), {}, true);
}

TLinhasCodigo TConsultaCodigos::CfopPorCodigo(const QString& texto, const QString& filtro1, const QString& filtro2)
{
    const QString t = texto.trimmed();
    if (!inteiro(t)) return {};
    const QString f1 = filtro1.trimmed().toUpper();
    if (f1.isEmpty() || f1 == QLatin1String("ES"))
        return ler(kCfop + QStringLiteral(" WHERE CODIGO = ?"), {t.toInt()}, true);
    return ler(kCfop + QStringLiteral(" WHERE CODIGO = ? AND TIPO = ? AND OPERACAO = ?"),
               {t.toInt(), f1, filtro2.trimmed().toUpper()}, true);
}

TLinhasCodigo TConsultaCodigos::Cst(bool cst)
{
    return ler(cst ? QStringLiteral("SELECT CODIGO, DESCRICAO FROM CST_ICMS ORDER BY CODIGO")
                   : QStringLiteral("SELECT CODIGO, DESCRICAO FROM CSOSN ORDER BY CODIGO"),
               {}, false);
}

TLinhasCodigo TConsultaCodigos::PisCofins(const QString& tipo)
{
    return ler(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CTS_PIS_COFINS WHERE TIPO = ? ORDER BY CODIGO"),
               {tipo.trimmed().toUpper()}, false);
}

TLinhasCodigo TConsultaCodigos::Ipi(const QString& tipo)
{
    return ler(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CST_IPI WHERE TIPO = ? ORDER BY CODIGO"),
               {tipo.trimmed().toUpper()}, false);
}

TLinhasCodigo TConsultaCodigos::Estados(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return ler(QStringLiteral("SELECT SIGLA, DESCRICAO FROM TB_ESTADO ORDER BY DESCRICAO"), {}, false);
    if (t.size() <= 2)
        return ler(QStringLiteral("SELECT SIGLA, DESCRICAO FROM TB_ESTADO WHERE UPPER(SIGLA) = ? ORDER BY DESCRICAO"),
                   {t}, false);
    return ler(QStringLiteral("SELECT SIGLA, DESCRICAO FROM TB_ESTADO WHERE UPPER(DESCRICAO) LIKE ? ESCAPE '\\' "
                              "ORDER BY DESCRICAO"),
               {QLatin1Char('%') + TDados::EscapaLike(t) + QLatin1Char('%')}, false);
}

TLinhasCodigo TConsultaCodigos::Ncm(const QString& texto)
{
    const QString t = texto.trimmed();
    // Grouping by CODIGO folds repeated IBPT rows of one code into one, and MIN picks the
    // alphabetically first description.
    const QString base = QStringLiteral("SELECT CODIGO, MIN(UPPER(DESCRICAO)) FROM IBPT");
    const QString fim = QStringLiteral(" GROUP BY CODIGO ORDER BY CODIGO");
    if (t.isEmpty()) return ler(base + fim, {}, false);
    const QString padrao = QLatin1Char('%') + TDados::EscapaLike(t.toUpper()) + QLatin1Char('%');
    // "8471" is matched anywhere in the code, while a digit text longer than nine characters fails
    // inteiro and is searched in the descriptions.
    if (inteiro(t)) return ler(base + QStringLiteral(" WHERE CODIGO LIKE ? ESCAPE '\\'") + fim, {padrao}, false);
    return ler(base + QStringLiteral(" WHERE UPPER(DESCRICAO) LIKE ? ESCAPE '\\'") + fim, {padrao}, false);
}

} // namespace tabelas
