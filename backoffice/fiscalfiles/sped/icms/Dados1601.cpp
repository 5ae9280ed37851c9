/*
 * Reads and writes SPED_1601 directly, keeping no rows in memory. Novo just takes a code; the row
 * exists once Gravar has stored it under that code. Both writes confirm their transaction after
 * the statement succeeds and raise ErroBanco otherwise.
 */
#include "backoffice/fiscalfiles/sped/icms/Dados1601.h"

#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

bool TDados1601::MantidoManualmente(int empresa)
{
    QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT FIRST 1 IND_CART, CONFIG_1601 FROM SPED_CONFIG WHERE FK_EMPRESA = ?"), {empresa});
    // Both settings are needed, whatever their case or surrounding blanks; a company without a
    // settings row gives false.
    return q.next() && q.value(0).toString().trimmed().toUpper() == QLatin1String("S") &&
           q.value(1).toString().trimmed().toUpper() == QLatin1String("M");
}

std::vector<TLinha1601> TDados1601::Linhas()
{
    std::vector<TLinha1601> r;
    QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT CODIGO, COD_PART_IP, COD_PART_IT, TOT_VS, TOT_ISS, "
                                                                 "TOT_OUTROS FROM SPED_1601 ORDER BY CODIGO"));
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                     Currency::fromVariant(q.value(3)), Currency::fromVariant(q.value(4)), Currency::fromVariant(q.value(5))});
    return r;
}

TLinha1601 TDados1601::Novo()
{
    TLinha1601 l;
    // Gravar matches on this code, so a row must have its own before it is saved or it would
    // overwrite another.
    l.codigo = m_dados.Numerador(QStringLiteral("SPED_1601"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), {});
    return l;
}

QString TDados1601::CodigoParticipante(const QString& texto)
{
    // The cut is at the first " - ", so "3123 - ANA - ME" gives "3123"; a hyphen without blanks
    // around it does not split the text.
    const qsizetype i = texto.indexOf(QStringLiteral(" - "));
    return (i >= 0 ? texto.left(i) : texto).trimmed();
}

void TDados1601::Gravar(TLinha1601 l)
{
    // Done before the cut to 20 characters below, so a long name cannot push the code out.
    l.codPartIp = CodigoParticipante(l.codPartIp);
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q(m_dados.Conexao());
    q.prepare(QStringLiteral("UPDATE OR INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, COD_PART_IT, TOT_VS, TOT_ISS, TOT_OUTROS) "
                             "VALUES (?, ?, ?, ?, ?, ?) MATCHING (CODIGO)"));
    q.addBindValue(l.codigo);
    q.addBindValue(l.codPartIp.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.codPartIp.left(20)));
    q.addBindValue(l.codPartIt.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.codPartIt.left(60)));
    q.addBindValue(l.totVs.roundCents().toString(2));
    q.addBindValue(l.totIss.roundCents().toString(2));
    q.addBindValue(l.totOutros.roundCents().toString(2));
    if (!q.exec()) throw ErroBanco(q.lastError(), q.lastQuery());
    t.Confirma();
}

void TDados1601::ApagarTodos()
{
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q(m_dados.Conexao());
    if (!q.exec(QStringLiteral("DELETE FROM SPED_1601"))) throw ErroBanco(q.lastError(), q.lastQuery());
    t.Confirma();
}

QStringList TDados1601::Administradores()
{
    QStringList r;
    QSqlQuery q = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE ADM = 'S' ORDER BY RAZAO, CODIGO"));
    while (q.next()) r << QStringLiteral("3") + q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString().trimmed();
    return r;
}

std::optional<Currency> TDados1601::LerValor(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return Currency();
    // Stops count as thousands separators just when there is a comma: "1.234,56" becomes
    // "1234.56", while "12.5" is left as it is.
    if (t.contains(QLatin1Char(','))) t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(t);
}
