/*
 * Builds and runs the SQL behind the rights grid and the user history, and turns each result row
 * into a plain struct for the forms. Values are bound as parameters; just the column name of a
 * right is put into the SQL text, and it comes from Coluna. The two methods that write, Alternar
 * and DefinirTodos, run their UPDATE between the creation of a TransacaoDados and its Confirma.
 * Neither class keeps rows between calls, so a caller that wants current data asks again.
 */
#include "backoffice/acesso/Permissoes.h"

#include "common/db/TransacaoDados.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace acesso {

namespace {
// Only an upper-case S, with or without outer spaces, counts as granted. NULL becomes an empty
// string here and so reads as not granted.
bool sim(const QVariant& v)
{
    return v.toString().trimmed() == QLatin1String("S");
}
} // namespace

// A column name cannot be a bound parameter, so callers insert the result with arg(). Each name is
// a literal of this switch, which keeps caller text out of the statement. A value outside the enum
// gives an empty string.
QString TPermissoesUsuario::Coluna(TDireito d)
{
    switch (d) {
    case TDireito::Visualizar:
        return QStringLiteral("VISUALIZAR");
    case TDireito::Incluir:
        return QStringLiteral("INCLUIR");
    case TDireito::Editar:
        return QStringLiteral("EDITAR");
    case TDireito::Excluir:
        return QStringLiteral("EXCLUIR");
    }
    return {};
}

std::vector<TAbaMenu> TPermissoesUsuario::Abas() const
{
    std::vector<TAbaMenu> r;
    // mid(2) drops the first two characters without looking at them: MnVendas becomes Vendas.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT PAI, TELA FROM TELAS WHERE NIVEL = 0 ORDER BY PAI, CODIGO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed().mid(2)});
    return r;
}

std::vector<TDireitoTela> TPermissoesUsuario::Direitos(int usuario, std::optional<int> pai) const
{
    // The last four columns must stay in the order of TDireito, because the loop below fills
    // direitos by position: i = 2 reads column 5, EDITAR, and TDireito::Editar is 2.
    QString sql = QStringLiteral("SELECT P.FKTELA, T.NOME, T.PAI, P.VISUALIZAR, P.INCLUIR, P.EDITAR, P.EXCLUIR "
                                 "FROM PEMISSOES P JOIN TELAS T ON T.CODIGO = P.FKTELA WHERE P.FKUSUARIO = ?");
    QVariantList params{usuario};
    // This tests whether a menu was given, not its number, so menu 0 still filters.
    if (pai) {
        sql += QStringLiteral(" AND T.PAI = ?");
        params << *pai;
    }
    sql += QStringLiteral(" ORDER BY T.NOME, P.FKTELA");
    std::vector<TDireitoTela> r;
    QSqlQuery q = m_dados.Executa(sql, params);
    while (q.next()) {
        TDireitoTela d;
        d.tela = q.value(0).toInt();
        d.nome = q.value(1).toString().trimmed();
        d.pai = q.value(2).toInt();
        for (int i = 0; i < 4; ++i) d.direitos[i] = sim(q.value(3 + i));
        r.push_back(d);
    }
    return r;
}

bool TPermissoesUsuario::Alternar(int usuario, int tela, TDireito direito)
{
    const QString coluna = Coluna(direito);
    // Whatever is not S counts as off: N or NULL turns into S, and S turns into N.
    const bool novo = !sim(m_dados.Valor(
        QStringLiteral("SELECT %1 FROM PEMISSOES WHERE FKUSUARIO = ? AND FKTELA = ?").arg(coluna), {usuario, tela}));
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE PEMISSOES SET %1 = ? WHERE FKUSUARIO = ? AND FKTELA = ?").arg(coluna),
                    {novo ? QStringLiteral("S") : QStringLiteral("N"), usuario, tela});
    t.Confirma();
    return novo;
}

void TPermissoesUsuario::DefinirTodos(int usuario, std::optional<int> pai, TDireito direito, bool valor)
{
    QString sql = QStringLiteral("UPDATE PEMISSOES SET %1 = ? WHERE FKUSUARIO = ?").arg(Coluna(direito));
    QVariantList params{valor ? QStringLiteral("S") : QStringLiteral("N"), usuario};
    if (pai) {
        // The menu filter of Direitos as a subquery, since the UPDATE names no other table. Its
        // placeholder is the last one, so the menu is appended after the value and the user.
        sql += QStringLiteral(" AND FKTELA IN (SELECT CODIGO FROM TELAS WHERE PAI = ?)");
        params << *pai;
    }
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(sql, params);
    t.Confirma();
}

// ------------------------------------------------------------------------------------------

namespace {
// Trimming can make two values equal that DISTINCT kept apart, hence the second duplicate check.
// Blank values are dropped, and the sort comes last because it must see the trimmed text.
QStringList distintos(TDados& d, const QString& sql)
{
    QStringList r;
    QSqlQuery q = d.Executa(sql);
    while (q.next()) {
        const QString t = q.value(0).toString().trimmed();
        if (!t.isEmpty() && !r.contains(t)) r << t;
    }
    r.sort();
    return r;
}
} // namespace

QStringList THistoricoUsuario::Telas() const
{
    return distintos(m_dados, QStringLiteral("SELECT DISTINCT TELA FROM LOG_MASTER"));
}

QStringList THistoricoUsuario::Operacoes() const
{
    return distintos(m_dados, QStringLiteral("SELECT DISTINCT OPERACAO FROM LOG_MASTER"));
}

std::vector<TOpcaoHistorico> THistoricoUsuario::Usuarios() const
{
    // Code 0 is what Filtrar takes as no filter on the user.
    std::vector<TOpcaoHistorico> r{{0, QStringLiteral("<Todos>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, LOGIN FROM USUARIOS ORDER BY LOGIN"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

std::vector<TOpcaoHistorico> THistoricoUsuario::Empresas() const
{
    std::vector<TOpcaoHistorico> r{{0, QStringLiteral("<todas as empresas>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, FANTASIA FROM EMPRESA ORDER BY FANTASIA"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

std::vector<TLinhaHistorico> THistoricoUsuario::Filtrar(const TFiltroHistorico& f) const
{
    // The LEFT JOIN keeps history rows whose user is not in USUARIOS; their login comes back
    // empty. BETWEEN includes both end days.
    QString sql =
        QStringLiteral("SELECT L.CODIGO, L.DATA, L.HORA, U.LOGIN, L.TELA, L.OPERACAO, L.REGISTRO, L.DESCRICAO "
                       "FROM LOG_MASTER L LEFT JOIN USUARIOS U ON U.CODIGO = L.FK_USUARIO "
                       "WHERE L.DATA BETWEEN ? AND ?");
    QVariantList p{f.de, f.ate};
    // Each condition is appended together with its value, so placeholders and p stay in the same
    // order. With company 3, no user and a screen chosen, p holds de, ate, 3 and the screen.
    if (f.empresa != 0) {
        sql += QStringLiteral(" AND L.FK_EMPRESA = ?");
        p << f.empresa;
    }
    if (f.usuario != 0) {
        sql += QStringLiteral(" AND L.FK_USUARIO = ?");
        p << f.usuario;
    }
    if (!f.tela.isEmpty()) {
        sql += QStringLiteral(" AND L.TELA = ?");
        p << f.tela;
    }
    if (!f.operacao.isEmpty()) {
        sql += QStringLiteral(" AND L.OPERACAO = ?");
        p << f.operacao;
    }
    if (!f.registro.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND L.REGISTRO = ?");
        p << f.registro.trimmed();
    }
    sql += QStringLiteral(" ORDER BY L.DATA DESC, L.HORA DESC, U.LOGIN");
    std::vector<TLinhaHistorico> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(), q.value(3).toString().trimmed(),
                     q.value(4).toString().trimmed(), q.value(5).toString().trimmed(), q.value(6).toString().trimmed(),
                     q.value(7).toString().trimmed()});
    return r;
}

QString THistoricoUsuario::Detalhe(int codigo) const
{
    // LOG_MASTER is a column here, holding the CODIGO of the history row. Of several detail rows
    // the one with the lowest CODIGO is taken.
    const QVariant v = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 HISTORICO FROM LOG_DETALHE WHERE LOG_MASTER = ? ORDER BY CODIGO"), {codigo});
    return v.isNull() ? QString() : v.toString();
}

std::pair<QDate, QDate> THistoricoUsuario::MesDe(const QDate& hoje)
{
    // Going one month on from day 1 and back one day avoids month lengths: 15/02/2024 gives
    // 01/02/2024, then 01/03/2024, then 29/02/2024.
    const QDate inicio(hoje.year(), hoje.month(), 1);
    return {inicio, inicio.addMonths(1).addDays(-1)};
}

} // namespace acesso
