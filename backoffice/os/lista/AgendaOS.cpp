/*
 * Builds one SQL text from the filter for both the screen list and the printed report, so both
 * pick orders by the same conditions and differ only in columns and sort order. Carregar corrects
 * the period, runs that query, reads the columns by position and marks each row against the
 * current date. Resumir then works from those rows alone, without the database. Relatorio uses the
 * same builder but refuses an inverted period instead of correcting it, and hands the SQL to the
 * report object, whose columns are named by alias.
 */
#include "backoffice/os/lista/AgendaOS.h"
#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <QTime>

namespace {

// A null or blank situation counts as 'A'. The alias M is written into the text, so it only fits a
// query that reads OS_MASTER M.
const char* const kSit = "COALESCE(NULLIF(TRIM(M.SITUACAO), ''), 'A')";

} // namespace

TAgendaOS::TAgendaOS(TDados& dados) : m_dados(dados) {}

void TAgendaOS::Tecnicos(QStringList& nomes, QVector<int>& codigos)
{
    // Both lists start with the entry for code 0 and grow together, so a position in nomes gives
    // its code at the same position in codigos. Consulta adds no technician condition for 0.
    nomes = {QStringLiteral("Todos os tecnicos")};
    codigos = {0};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, FANTASIA FROM PESSOA WHERE TECNICO = 'S' ORDER BY FANTASIA"));
    while (q.next()) {
        codigos << q.value(0).toInt();
        nomes << q.value(1).toString().trimmed();
    }
}

void TAgendaOS::CorrigirPeriodo(TFiltroAgendaOS& f)
{
    // Nothing changes when either date is invalid. A period from 10/05 to 03/05 becomes the single
    // day 10/05.
    if (f.Inicio.isValid() && f.Fim.isValid() && f.Inicio > f.Fim) f.Fim = f.Inicio;
}

QString TAgendaOS::Consulta(const TFiltroAgendaOS& f, QVariantList& p, bool paraImpressao) const
{
    const QString sit = QString::fromLatin1(kSit);
    // STATUS, selected only for the screen, comes after TECNICO, so ORDER BY 4 means the
    // technician in both variants. With STATUS at 6, Carregar finds SITUACAO, TOTAL and LETRA at
    // 7, 8 and 9; a column added or moved here must be matched there.
    QString sql = QStringLiteral(
                      "SELECT M.DATA_AGENDADA, SUBSTRING(CAST(M.HORA_AGENDADA AS VARCHAR(13)) FROM 1 FOR 5) AS HORA, "
                      "M.CODIGO AS OS, COALESCE(NULLIF(TRIM(T.FANTASIA), ''), NULLIF(TRIM(T.RAZAO), ''), 'SEM TECNICO') AS TECNICO, "
                      "COALESCE(NULLIF(TRIM(C.RAZAO), ''), TRIM(M.NOME)) AS CLIENTE, "
                      "TRIM(COALESCE(TRIM(M.DESCRICAO), '') || ' ' || COALESCE(TRIM(M.MARCA), '') || ' ' || "
                      "COALESCE(TRIM(M.MODELO), '')) AS OBJETO, %2"
                      "CASE %1 WHEN 'O' THEN 'ORCAMENTO' WHEN 'F' THEN 'CONCLUIDA' WHEN 'I' THEN 'FATURADA' ELSE 'ABERTA' END "
                      "AS SITUACAO, COALESCE(M.TOTAL_GERAL, 0) AS TOTAL, %1 AS LETRA FROM OS_MASTER M "
                      "LEFT JOIN PESSOA T ON T.CODIGO = M.FK_TECNICO_AGENDA LEFT JOIN PESSOA C ON C.CODIGO = M.FK_CLIENTE "
                      "%3WHERE M.FK_EMPRESA = ? AND M.DATA_AGENDADA BETWEEN ? AND ? AND %1 <> 'C'")
                      .arg(sit, paraImpressao ? QString() : QStringLiteral("S.DESCRICAO AS STATUS, "),
                           paraImpressao ? QString() : QStringLiteral("LEFT JOIN OS_STATUS S ON S.CODIGO = M.FK_STATUS "));
    // The values follow the question marks in order: company, start, end, and the technician last
    // when one is chosen.
    p = {m_dados.idEmpresa, f.Inicio, f.Fim};
    if (f.Tecnico > 0) {
        sql += QStringLiteral(" AND M.FK_TECNICO_AGENDA = ?");
        p << f.Tecnico;
    }
    if (f.SomenteNaoConcluidas) sql += QStringLiteral(" AND %1 NOT IN ('F', 'I')").arg(sit);
    // Paper keeps each technician's visits together; the screen runs by date and time, with the
    // technician only breaking ties.
    sql += paraImpressao ? QStringLiteral(" ORDER BY 4, M.DATA_AGENDADA, M.HORA_AGENDADA")
                         : QStringLiteral(" ORDER BY M.DATA_AGENDADA, M.HORA_AGENDADA, 4");
    return sql;
}

QVector<TLinhaAgendaOS> TAgendaOS::Carregar(TFiltroAgendaOS& f)
{
    CorrigirPeriodo(f);
    QVariantList p;
    const QString sql = Consulta(f, p, false);
    // Read once before the loop, so all rows are compared with the same day even if loading
    // crosses midnight.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    QVector<TLinhaAgendaOS> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TLinhaAgendaOS l;
        l.Data = q.value(0).toDate();
        l.Hora = q.value(1).toString().trimmed();
        l.OS = q.value(2).toInt();
        l.Tecnico = q.value(3).toString().trimmed();
        l.Cliente = q.value(4).toString().trimmed();
        l.Objeto = q.value(5).toString().trimmed();
        l.Status = q.value(6).toString().trimmed();
        l.Situacao = q.value(7).toString().trimmed();
        l.Total = Currency::fromVariant(q.value(8));
        l.Letra = q.value(9).toString().trimmed();
        const bool concluida = l.Letra == QLatin1String("F") || l.Letra == QLatin1String("I");
        // Concluded is tested first, so a finished visit from a past day is not late. With today
        // at 10/05, an order for 09/05 is Atrasada with letter A but Concluida with F.
        l.Destaque = concluida          ? TDestaqueAgenda::Concluida
                     : l.Data < hoje    ? TDestaqueAgenda::Atrasada
                     : l.Data == hoje   ? TDestaqueAgenda::Hoje
                                        : TDestaqueAgenda::Normal;
        r << l;
    }
    return r;
}

TResumoAgendaOS TAgendaOS::Resumir(const QVector<TLinhaAgendaOS>& linhas)
{
    TResumoAgendaOS s;
    for (const TLinhaAgendaOS& l : linhas) {
        ++s.Quantidade;
        if (l.Destaque == TDestaqueAgenda::Atrasada) ++s.Atrasadas;
        // Concluded visits of today carry another mark, so they count in Quantidade and Total but
        // not here.
        if (l.Destaque == TDestaqueAgenda::Hoje) ++s.Hoje;
        s.Total += l.Total;
    }
    s.Texto = QStringLiteral("%1 agendamento(s)   |   %2 atrasado(s)   |   %3 para hoje   |   R$ ")
                  .arg(s.Quantidade)
                  .arg(s.Atrasadas)
                  .arg(s.Hoje) +
              MoedaBr(s.Total);
    s.Vermelho = s.Atrasadas > 0;
    return s;
}

std::unique_ptr<TRelatorioHtml> TAgendaOS::Relatorio(const TFiltroAgendaOS& f, QString& oMsg)
{
    oMsg.clear();
    if (f.Inicio > f.Fim) {
        oMsg = QStringLiteral("A data final deve ser maior ou igual a inicial.");
        return nullptr;
    }
    QString sub = f.Inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") + f.Fim.toString(QStringLiteral("dd/MM/yyyy"));
    sub += f.Tecnico > 0 ? QStringLiteral("  |  ") + f.NomeTecnico.trimmed() : QStringLiteral("  |  todos os tecnicos");
    if (f.SomenteNaoConcluidas) sub += QStringLiteral("  |  somente nao concluidas");
    auto r = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Agenda de Tecnicos"), sub);
    using A = TAlinRel;
    // The second argument of each column must be an alias that Consulta selects.
    r->AddColuna(QStringLiteral("Data"), QStringLiteral("DATA_AGENDADA"), A::raCentro, QStringLiteral("data"));
    r->AddColuna(QStringLiteral("Hora"), QStringLiteral("HORA"), A::raCentro);
    r->AddColuna(QStringLiteral("Tecnico"), QStringLiteral("TECNICO"));
    r->AddColuna(QStringLiteral("OS"), QStringLiteral("OS"), A::raCentro, QStringLiteral("inteiro"));
    r->AddColuna(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    r->AddColuna(QStringLiteral("Objeto / Servico"), QStringLiteral("OBJETO"));
    r->AddColuna(QStringLiteral("Situacao"), QStringLiteral("SITUACAO"), A::raCentro);
    r->AddColuna(QStringLiteral("Total"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
    QVariantList p;
    const QString sql = Consulta(f, p, true);
    if (r->ExecutarSQL(sql, p) == 0) {
        oMsg = QStringLiteral("Nenhuma OS agendada no periodo informado.");
        return nullptr;
    }
    return r;
}
