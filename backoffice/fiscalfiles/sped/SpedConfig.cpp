/*
 * Answers the questions the SPED files ask about a company: its PIS and COFINS rates on a date,
 * its tax regime, its establishments and the notice on the Simples. The regime is decided in
 * ObterRegime from three text columns; ObterRegimeComCRT lets the CRT overrule it, and the Eh and
 * Dispensa functions that take a CRT go through the latter. Reading rates or establishments does
 * not throw on a database error but logs it and falls back, whereas creating the rates table
 * throws.
 */
#include "backoffice/fiscalfiles/sped/SpedConfig.h"

#include "common/base/LogOperacao.h"

#include "common/base/MoedaTexto.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {

// A column absent from the record and a NULL both come back as an empty text. A query that forgets
// a column therefore raises no error: the tests below simply treat it as blank.
QString coluna(const QSqlRecord& r, const char* nome)
{
    const int i = r.indexOf(QLatin1String(nome));
    if (i < 0) return QString();
    const QVariant v = r.value(i);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// NULL means "not configured" and takes the default; a stored zero is a rate and is kept.
Currency taxa(const QVariant& v, const Currency& padrao)
{
    return v.isNull() ? padrao : Currency::fromVariant(v);
}

// CNPJ root: its first 8 characters once ".", "-", "/" and blanks are removed.
QString raiz(const QString& cnpj)
{
    QString s;
    for (const QChar c : cnpj)
        if (c != u'.' && c != u'-' && c != u'/' && !c.isSpace()) s += c;
    return s.left(8);
}

} // namespace

// The rates are parsed from text to keep their decimals exact, and the results are dereferenced
// unchecked, so the literals must stay valid numbers. The same four values are the column defaults
// in GarantirTabelaAliquotas; change both together.
TSpedAliquotas TSpedAliquotas::Padrao()
{
    TSpedAliquotas a;
    a.AliqPisNaoCumulativo = *Currency::parse(QStringLiteral("1.65"));
    a.AliqCofinsNaoCumulativo = *Currency::parse(QStringLiteral("7.60"));
    a.AliqPisCumulativo = *Currency::parse(QStringLiteral("0.65"));
    a.AliqCofinsCumulativo = *Currency::parse(QStringLiteral("3.00"));
    return a;
}

// May be called repeatedly: it returns at once when the table exists. The connection is passed by
// value, but copies of a QSqlDatabase refer to the same connection.
void TSpedConfig::GarantirTabelaAliquotas(QSqlDatabase Conexao)
{
    QSqlQuery q(Conexao);
    // Firebird pads the names in its system tables with blanks, hence the TRIM.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = 'SPED_CONFIG_ALIQ'")) ||
        !q.next())
        throw EFiscException(QStringLiteral("SPED_CONFIG_ALIQ: ") + q.lastError().text());
    if (q.value(0).toInt() > 0) return;
    // Closes the SELECT's cursor before the same query object runs the CREATE TABLE.
    q.finish();
    if (!q.exec(QStringLiteral("CREATE TABLE SPED_CONFIG_ALIQ (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                               "FK_EMPRESA INTEGER NOT NULL, ALIQ_PIS_NC NUMERIC(7,4) DEFAULT 1.65, "
                               "ALIQ_COFINS_NC NUMERIC(7,4) DEFAULT 7.60, ALIQ_PIS_CUM NUMERIC(7,4) DEFAULT 0.65, "
                               "ALIQ_COFINS_CUM NUMERIC(7,4) DEFAULT 3.00, VIGENCIA_INI DATE, VIGENCIA_FIM DATE)")))
        throw EFiscException(QStringLiteral("SPED_CONFIG_ALIQ: ") + q.lastError().text());
    Conexao.commit();
}

// The result starts as the defaults with UsouPadrao true, so both "no row for this date" and
// "could not read" return usable rates. Falha is filled only in the second case, which is how a
// caller tells them apart.
TSpedAliquotas TSpedConfig::ObterAliquotas(QSqlDatabase Conexao, int EmpresaID, const QDate& Data)
{
    TSpedAliquotas a = TSpedAliquotas::Padrao();
    const TSpedAliquotas p = a;
    a.UsouPadrao = true;
    QSqlQuery q(Conexao);
    // Asks the driver for exact numbers as text instead of doubles; it has to be set before the
    // query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Both ends of the validity are inclusive and a NULL end is open. The latest start wins, an
    // open start comes last, and a tie goes to the higher CODIGO. With open-ended rows starting
    // NULL, 01/01/2023 and 01/01/2024, the date 10/06/2023 takes the second row and 10/06/2022 the
    // first.
    const bool preparada = q.prepare(QStringLiteral("SELECT FIRST 1 ALIQ_PIS_NC, ALIQ_COFINS_NC, ALIQ_PIS_CUM, ALIQ_COFINS_CUM "
                             "FROM SPED_CONFIG_ALIQ WHERE FK_EMPRESA = ? "
                             "AND (VIGENCIA_INI IS NULL OR VIGENCIA_INI <= ?) "
                             "AND (VIGENCIA_FIM IS NULL OR VIGENCIA_FIM >= ?) "
                             "ORDER BY VIGENCIA_INI DESC NULLS LAST, CODIGO DESC"));
    if (preparada) {
        q.addBindValue(EmpresaID);
        q.addBindValue(Data);
        q.addBindValue(Data);
    }
    // When prepare failed, exec is skipped and lastError still holds the reason given by prepare.
    if (!preparada || !q.exec()) {
        a.Falha = q.lastError().text();
        TLog::Erro(QStringLiteral("SPED"),
                   QStringLiteral("Aliquotas PIS/COFINS da empresa %1 em %2 nao lidas: usadas as padrao.")
                       .arg(EmpresaID)
                       .arg(Data.toString(QStringLiteral("dd/MM/yyyy"))),
                   a.Falha);
        return a;
    }
    if (q.next()) {
        a.AliqPisNaoCumulativo = taxa(q.value(0), p.AliqPisNaoCumulativo);
        a.AliqCofinsNaoCumulativo = taxa(q.value(1), p.AliqCofinsNaoCumulativo);
        a.AliqPisCumulativo = taxa(q.value(2), p.AliqPisCumulativo);
        a.AliqCofinsCumulativo = taxa(q.value(3), p.AliqCofinsCumulativo);
        // Cleared as soon as a row is found, even if some of its rates were NULL and came from the
        // defaults.
        a.UsouPadrao = false;
    }
    return a;
}

// COD_REGIME_TRIBUTARIO comes first, as a letter or a digit; COD_INC_TRIB decides alone only when
// that code is blank or not recognised. The result is srDesconhecido when neither helps.
TSpedRegime TSpedConfig::ObterRegime(const QSqlRecord& r)
{
    const QString R = coluna(r, "COD_REGIME_TRIBUTARIO").toUpper();
    const QString I = coluna(r, "COD_INC_TRIB");
    const QString C = coluna(r, "IND_REG_CUM");
    if (R == QLatin1String("S")) return TSpedRegime::srSimplesNacional;
    if (R == QLatin1String("M")) return TSpedRegime::srMEI;
    if (R == QLatin1String("A")) return TSpedRegime::srLucroArbitrado;
    if (R == QLatin1String("X")) return TSpedRegime::srProdutorRural;
    if (R == QLatin1String("R")) return TSpedRegime::srLucroReal;
    // Only "1" in IND_REG_CUM selects the cash variant; blank or another value means competência.
    if (R == QLatin1String("P"))
        return C == QLatin1String("1") ? TSpedRegime::srLucroPresumidoCaixa : TSpedRegime::srLucroPresumidoCompetencia;
    if (R == QLatin1String("1")) return TSpedRegime::srSimplesNacional;
    if (R == QLatin1String("4")) return TSpedRegime::srMEI;
    if (R == QLatin1String("5")) return TSpedRegime::srProdutorRural;
    // The || binds before the ?:, so "3" is Lucro Real whatever COD_INC_TRIB says, while "2" is
    // Lucro Real only with COD_INC_TRIB "1" and otherwise Presumido by competência.
    if (R == QLatin1String("2") || R == QLatin1String("3"))
        return R == QLatin1String("3") || I == QLatin1String("1") ? TSpedRegime::srLucroReal
                                                                   : TSpedRegime::srLucroPresumidoCompetencia;
    if (I == QLatin1String("1")) return TSpedRegime::srLucroReal;
    if (I == QLatin1String("2")) return TSpedRegime::srLucroPresumidoCompetencia;
    if (I == QLatin1String("3")) return TSpedRegime::srRegimeMisto;
    return TSpedRegime::srDesconhecido;
}

// CRT 1, 2 and 4 settle the regime without reading the record. CRT 3 only corrects a record that
// contradicts it or says nothing: "S" with IND_REG_CUM "2" becomes Presumido by competência, while
// "R" stays Lucro Real. Other values, such as 0, leave the record's own regime.
TSpedRegime TSpedConfig::ObterRegimeComCRT(const QSqlRecord& r, int CRT)
{
    if (CRT == 1 || CRT == 2) return TSpedRegime::srSimplesNacional;
    if (CRT == 4) return TSpedRegime::srMEI;
    const TSpedRegime g = ObterRegime(r);
    if (CRT == 3 && (g == TSpedRegime::srSimplesNacional || g == TSpedRegime::srMEI || g == TSpedRegime::srDesconhecido))
        return coluna(r, "IND_REG_CUM") == QLatin1String("1") ? TSpedRegime::srLucroPresumidoCaixa
                                                               : TSpedRegime::srLucroPresumidoCompetencia;
    return g;
}

QString TSpedConfig::DescricaoRegime(TSpedRegime Regime)
{
    switch (Regime) {
    case TSpedRegime::srSimplesNacional: return QStringLiteral("Simples Nacional");
    case TSpedRegime::srLucroPresumidoCaixa: return QStringLiteral("Lucro Presumido (Caixa)");
    case TSpedRegime::srLucroPresumidoCompetencia: return QStringLiteral("Lucro Presumido (Competencia)");
    case TSpedRegime::srLucroReal: return QStringLiteral("Lucro Real");
    case TSpedRegime::srLucroArbitrado: return QStringLiteral("Lucro Arbitrado");
    case TSpedRegime::srProdutorRural: return QStringLiteral("Produtor Rural");
    case TSpedRegime::srMEI: return QStringLiteral("MEI");
    case TSpedRegime::srRegimeMisto: return QStringLiteral("Regime Misto (Cumulativo + Nao-cumulativo)");
    // Without a default label the compiler can warn when a new regime has no text; such a value
    // would get the text below.
    case TSpedRegime::srDesconhecido: break;
    }
    return QStringLiteral("Regime Desconhecido");
}

bool TSpedConfig::EhSimples(const QSqlRecord& r) { return ObterRegime(r) == TSpedRegime::srSimplesNacional; }
bool TSpedConfig::EhMEI(const QSqlRecord& r) { return ObterRegime(r) == TSpedRegime::srMEI; }
bool TSpedConfig::EhLucroReal(const QSqlRecord& r) { return ObterRegime(r) == TSpedRegime::srLucroReal; }
bool TSpedConfig::EhLucroArbitrado(const QSqlRecord& r) { return ObterRegime(r) == TSpedRegime::srLucroArbitrado; }

bool TSpedConfig::EhLucroPresumido(const QSqlRecord& r)
{
    const TSpedRegime g = ObterRegime(r);
    return g == TSpedRegime::srLucroPresumidoCaixa || g == TSpedRegime::srLucroPresumidoCompetencia;
}

bool TSpedConfig::EhSimples(const QSqlRecord& r, int CRT)
{
    return ObterRegimeComCRT(r, CRT) == TSpedRegime::srSimplesNacional;
}

bool TSpedConfig::EhMEI(const QSqlRecord& r, int CRT) { return ObterRegimeComCRT(r, CRT) == TSpedRegime::srMEI; }

// Everything but "I" counts as commerce, a blank or absent IND_ATIV included.
bool TSpedConfig::EhComercio(const QSqlRecord& r) { return coluna(r, "IND_ATIV") != QLatin1String("I"); }
// This test and the three after it read the raw column, not the regime. With COD_INC_TRIB "3" or
// blank, both this one and EhRegimeCumulativo are false, even for a record ObterRegime calls Lucro
// Real.
bool TSpedConfig::EhRegimeNaoCumulativo(const QSqlRecord& r) { return coluna(r, "COD_INC_TRIB") == QLatin1String("1"); }
bool TSpedConfig::EhRegimeCumulativo(const QSqlRecord& r) { return coluna(r, "COD_INC_TRIB") == QLatin1String("2"); }
bool TSpedConfig::EhRegimeCaixa(const QSqlRecord& r) { return coluna(r, "IND_REG_CUM") == QLatin1String("1"); }
// A blank IND_REG_CUM is neither cash nor competência here, although ObterRegime resolves a "P"
// with a blank to competência.
bool TSpedConfig::EhRegimeCompetencia(const QSqlRecord& r) { return coluna(r, "IND_REG_CUM") == QLatin1String("2"); }

bool TSpedConfig::DispensaContribuicoes(const QSqlRecord& r)
{
    const TSpedRegime g = ObterRegime(r);
    return g == TSpedRegime::srSimplesNacional || g == TSpedRegime::srMEI;
}

// Can differ from the overload without CRT: a record marked "S" is exempt there, but with CRT 3 it
// becomes Lucro Presumido and is not.
bool TSpedConfig::DispensaContribuicoes(const QSqlRecord& r, int CRT)
{
    const TSpedRegime g = ObterRegimeComCRT(r, CRT);
    return g == TSpedRegime::srSimplesNacional || g == TSpedRegime::srMEI;
}

// Gives the codes, in ascending order, of the companies whose CNPJ has the same root as the main
// one. If the read fails, the company is not found or its CNPJ is NULL, the answer is the main
// company alone, so the list is never empty.
QVector<int> TSpedConfig::ListaEstabelecimentos(QSqlDatabase Conexao, int EmpresaPrincipal)
{
    QSqlQuery q(Conexao);
    if (!q.exec(QStringLiteral("SELECT CODIGO, CNPJ FROM EMPRESA ORDER BY CODIGO"))) {
        TLog::Aviso(QStringLiteral("SPED"), QStringLiteral("Estabelecimentos da empresa %1 nao lidos.").arg(EmpresaPrincipal),
                    q.lastError().text());
        return {EmpresaPrincipal};
    }
    QVector<QPair<int, QVariant>> empresas;
    QVariant principal;
    bool achou = false;
    // The whole table is kept first because the main company's CNPJ may come after rows that have
    // to be compared with it.
    while (q.next()) {
        empresas.append({q.value(0).toInt(), q.value(1)});
        if (q.value(0).toInt() == EmpresaPrincipal) {
            principal = q.value(1);
            achou = true;
        }
    }
    if (!achou || principal.isNull()) return {EmpresaPrincipal};
    // With 1 = "11.222.333/0001-81", 2 = "11222333000262" and 3 = "44.555.666/0001-00", asking for
    // company 1 gives 1 and 2: raiz makes the punctuated and the plain form equal.
    const QString r = raiz(principal.toString());
    QVector<int> codigos;
    for (const auto& [codigo, cnpj] : empresas)
        if (!cnpj.isNull() && raiz(cnpj.toString()) == r) codigos.append(codigo);
    if (codigos.isEmpty()) codigos.append(EmpresaPrincipal);
    return codigos;
}

// The UF has no effect on the result, which is empty when the column is absent or NULL.
QString TSpedConfig::ObterCodRecICMS(const QSqlRecord& r, const QString& /*UfEmpresa*/)
{
    return coluna(r, "COD_REC_DEB_ICMS");
}

// Only composes a text; nothing here stops a file. A blank UF gives no notice at all, and
// otherwise exactly one of the three state passages goes between the fixed opening and closing.
QString TSpedConfig::AvisoObrigatoriedadeFiscalSimples(const QString& UF, const Currency& ReceitaBrutaAnoAnterior)
{
    const QString U = UF.trimmed().toUpper();
    if (U.isEmpty()) return QString();
    QString s = QStringLiteral("O Simples Nacional NAO tem dispensa federal da EFD ICMS/IPI (SPED Fiscal): cada UF "
                               "define (Ajuste SINIEF 02/2009). ");
    if (U == QLatin1String("DF") || U == QLatin1String("PB"))
        s += QStringLiteral("A sua UF (") + U +
             QStringLiteral(") e conhecida por OBRIGAR o Simples a entregar (ex.: DF Dec. 39.789/2019; PB Dec. "
                            "38.889/2018 acima de R$ 120 mil), salvo casos de dispensa (MEI, receita <= R$ 81 mil no "
                            "ano anterior, empresa recem-aberta no ano, ou exclusivamente ISS). ");
    else if (U == QLatin1String("SP"))
        s += QStringLiteral("Em SP o Simples costuma ser obrigado ao ultrapassar o sublimite (LC 123/2006, art. 19). ");
    else
        s += QStringLiteral("A regra geral nacional dispensa o Simples, mas varias UFs obrigam - confirme na SEFAZ de ") +
             U + QStringLiteral(". ");
    // A revenue of zero adds no remark, and the ceiling itself is included: 81000.00 brings the
    // remark, 81000.01 does not.
    if (ReceitaBrutaAnoAnterior > Currency() && ReceitaBrutaAnoAnterior <= Currency::fromInt(81000))
        s += QStringLiteral("Obs.: a receita do ano anterior informada (R$ ") +
             MoedaBr(ReceitaBrutaAnoAnterior) +
             QStringLiteral(") esta dentro do teto do MEI - em algumas UFs isso configura dispensa. ");
    s += QStringLiteral("Verifique com seu contador. O sistema NAO bloqueia: o arquivo sera gerado normalmente e o "
                        "validador estadual confirma a aceitacao.");
    return s;
}
