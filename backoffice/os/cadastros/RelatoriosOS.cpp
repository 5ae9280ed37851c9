/*
 * Builds one of six service-order reports as an HTML report object already filled from the
 * database. Montar checks the period, then each case of its switch sets the columns, the SQL, the
 * parameters and the text for an empty result, and one shared step at the end runs the query. The
 * caller receives either a report with rows or a null pointer with a message. Columns are tied to
 * the query by the alias given as their second argument, so an alias and its column must be
 * renamed together. All queries are limited to the current company.
 */
#include "backoffice/os/cadastros/RelatoriosOS.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"

namespace {

using A = TAlinRel;

// The stored situation, empty read as open.
const char* const kSituacao = "COALESCE(NULLIF(TRIM(M.SITUACAO), ''), 'A')";

// The position is the filter number and must match the order of Situacoes(): number 2 is
// "Concluídas" there and letter F here. An entry added to one list belongs at the same place in
// the other.
const struct
{
    const char* letra; // empty: every situation
    const char* subtitulo;
} kFiltros[] = {{"", "Todas as situacoes"},        {"A", "Somente ABERTAS"},    {"F", "Somente CONCLUIDAS"},
                {"I", "Somente FATURADAS"},         {"C", "Somente CANCELADAS"}, {"O", "Somente ORCAMENTOS"}};

// Dates are printed day first, as in "Periodo: 01/03/2024 a 31/03/2024".
QString periodoDe(const TFiltroRelOS& f)
{
    return QStringLiteral("Periodo: ") + f.Inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
           f.Fim.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The reference is kept for the calls to Montar, so dados must outlive this object.
TRelatoriosOS::TRelatoriosOS(TDados& dados) : m_dados(dados) {}

// Labels for the choice of situation; the index of the chosen one is what Montar expects in
// f.Situacao.
QStringList TRelatoriosOS::Situacoes()
{
    return {QStringLiteral("Todas"),      QStringLiteral("Abertas"),    QStringLiteral("Concluídas"),
            QStringLiteral("Faturadas"),  QStringLiteral("Canceladas"), QStringLiteral("Orçamentos")};
}

QString TRelatoriosOS::MensagemPeriodoInvalido()
{
    return QStringLiteral("Periodo invalido: a data final e menor que a inicial.");
}

// A null result has two causes, a bad period or a query without rows, and oMsg is filled in both.
// oPeriodoInvalido, which may be null, tells them apart: it is true only for the bad period.
// Ownership of a returned report passes to the caller.
std::unique_ptr<TRelatorioHtml> TRelatoriosOS::Montar(TRelOS rel, const TFiltroRelOS& f, QString& oMsg,
                                                      bool* oPeriodoInvalido)
{
    oMsg.clear();
    if (oPeriodoInvalido) *oPeriodoInvalido = false;
    const QDate ini = f.Inicio;
    const QDate fim = f.Fim;
    // A period of a single day is accepted, since only an end before the start is refused. Aging
    // shows the present position and skips the check, so its dates may be unset.
    if (rel != TRelOS::Aging && (!ini.isValid() || !fim.isValid() || fim < ini)) {
        oMsg = MensagemPeriodoInvalido();
        if (oPeriodoInvalido) *oPeriodoInvalido = true;
        return nullptr;
    }
    const QString razao = m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed();
    const QString base = periodoDe(f) + QStringLiteral("  |  Empresa: ") + razao;
    const int empresa = m_dados.idEmpresa;
    const QString sit = QString::fromLatin1(kSituacao);
    std::unique_ptr<TRelatorioHtml> r;
    QString sql;
    // The parameters bind by position to the question marks of the SQL. This set fits the queries
    // with one company and one period; Tecnico and Aging replace it because theirs differ in
    // number or order.
    QVariantList p{empresa, ini, fim};
    QString vazio;

    switch (rel) {
    case TRelOS::Periodo: {
        // A filter number outside the table falls back to 0, every situation, so the index into
        // kFiltros stays in range.
        const int i = (f.Situacao >= 0 && f.Situacao < int(std::size(kFiltros))) ? f.Situacao : 0;
        r = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Ordens de Servico no Periodo"),
                                             base + QStringLiteral("  |  ") + QString::fromLatin1(kFiltros[i].subtitulo));
        r->AddColuna(QStringLiteral("OS"), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
        r->AddColuna(QStringLiteral("Emissao"), QStringLiteral("DATA_EMISSAO"), A::raCentro, QStringLiteral("data"));
        r->AddColuna(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
        r->AddColuna(QStringLiteral("Tipo"), QStringLiteral("TIPO"), A::raCentro);
        r->AddColuna(QStringLiteral("Situacao"), QStringLiteral("SITUACAO"), A::raCentro);
        r->AddColuna(QStringLiteral("Servicos R$"), QStringLiteral("SERVICOS"), A::raDireita, QStringLiteral("moeda"), true);
        r->AddColuna(QStringLiteral("Pecas/Mat. R$"), QStringLiteral("PECAS"), A::raDireita, QStringLiteral("moeda"), true);
        r->AddColuna(QStringLiteral("Total R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
        // The customer is the name in PESSOA, or the NOME kept on the order when that is missing
        // or blank. An order without a type is shown under type 1. Parts add products and
        // materials, with NULL as 0: 80 and 20 give 100, and 80 and NULL give 80.
        sql = QStringLiteral(
                  "SELECT M.CODIGO, M.DATA_EMISSAO, COALESCE(NULLIF(TRIM(P.RAZAO), ''), M.NOME) AS CLIENTE, "
                  "T.DESCRICAO AS TIPO, CASE %1 WHEN 'F' THEN 'CONCLUIDA' WHEN 'C' THEN 'CANCELADA' "
                  "WHEN 'I' THEN 'FATURADA' WHEN 'O' THEN 'ORCAMENTO' ELSE 'ABERTA' END AS SITUACAO, "
                  "COALESCE(M.TOTAL_SERVICOS, 0) AS SERVICOS, "
                  "COALESCE(M.TOTAL_PRODUTOS, 0) + COALESCE(M.TOTAL_MATERIAIS, 0) AS PECAS, "
                  "COALESCE(M.TOTAL_GERAL, 0) AS TOTAL FROM OS_MASTER M "
                  "LEFT JOIN PESSOA P ON P.CODIGO = M.FK_CLIENTE "
                  "LEFT JOIN OS_TIPO T ON T.CODIGO = COALESCE(M.FK_OS_TIPO, 1) "
                  "WHERE M.FK_EMPRESA = ? AND M.DATA_EMISSAO BETWEEN ? AND ?")
                  .arg(sit);
        // The extra condition and its parameter must be added together, after the three already
        // bound. With filter 2, F becomes the fourth value; with filter 0 the letter is empty and
        // neither is added. ORDER BY follows only afterwards, as the WHERE has to be complete
        // first.
        if (kFiltros[i].letra[0]) {
            sql += QStringLiteral(" AND %1 = ?").arg(sit);
            p << QString::fromLatin1(kFiltros[i].letra);
        }
        sql += QStringLiteral(" ORDER BY M.CODIGO");
        vazio = QStringLiteral("Nenhuma OS no periodo informado.");
        break;
    }
    // The inner query X makes one row per technician from the service lines, so somebody with
    // hours but no service line in the period does not appear. Lines without a technician gather
    // under SEM TECNICO with 0 hours, because a NULL key matches no row of OS_TECNICO. A line
    // without TOTAL is worth quantity times price: 3 at 50.00 count as 150.00.
    case TRelOS::Tecnico:
        r = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Servicos por Tecnico"),
                                             base + QStringLiteral("  |  OS nao canceladas"));
        r->AddColuna(QStringLiteral("Tecnico"), QStringLiteral("TECNICO"));
        // COUNT(DISTINCT) counts an order once per technician however many lines it has. An order
        // shared by two technicians counts under each, so these figures can add up to more than
        // the number of orders.
        r->AddColuna(QStringLiteral("OS Atendidas"), QStringLiteral("QTD_OS"), A::raDireita, QStringLiteral("inteiro"));
        r->AddColuna(QStringLiteral("Servicos"), QStringLiteral("SERVICOS"), A::raDireita, QStringLiteral("inteiro"), true);
        r->AddColuna(QStringLiteral("Horas Apontadas"), QStringLiteral("HORAS"), A::raDireita, QStringLiteral("qtd"), true);
        r->AddColuna(QStringLiteral("Valor R$"), QStringLiteral("VALOR"), A::raDireita, QStringLiteral("moeda"), true);
        // Hours count over every order of the period, cancelled ones too; services only on the others.
        sql = QStringLiteral(
                  "SELECT COALESCE(NULLIF(TRIM(P.FANTASIA), ''), NULLIF(TRIM(P.RAZAO), ''), 'SEM TECNICO') AS TECNICO, "
                  "X.QTD_OS, X.SERVICOS, "
                  "COALESCE((SELECT SUM(H.HORAS) FROM OS_TECNICO H JOIN OS_MASTER M2 ON M2.CODIGO = H.FK_OS "
                  "WHERE H.FK_PESSOA = X.FK_FUNCIONARIO AND M2.FK_EMPRESA = ? AND M2.DATA_EMISSAO BETWEEN ? AND ?), 0) AS HORAS, "
                  "X.VALOR FROM (SELECT D.FK_FUNCIONARIO, COUNT(DISTINCT D.FK_OS_MASTER) AS QTD_OS, COUNT(*) AS SERVICOS, "
                  "SUM(COALESCE(D.TOTAL, COALESCE(D.QTD, 0) * COALESCE(D.PRECO, 0))) AS VALOR "
                  "FROM OS_DETALHE D JOIN OS_MASTER M ON M.CODIGO = D.FK_OS_MASTER "
                  "WHERE D.TIPO = 'S' AND M.FK_EMPRESA = ? AND M.DATA_EMISSAO BETWEEN ? AND ? AND %1 <> 'C' "
                  "GROUP BY D.FK_FUNCIONARIO) X LEFT JOIN PESSOA P ON P.CODIGO = X.FK_FUNCIONARIO "
                  "ORDER BY X.VALOR DESC")
                  .arg(sit);
        // Company and period appear twice, first for the hours subquery and then for the service
        // lines, in the order of the question marks in the text.
        p = {empresa, ini, fim, empresa, ini, fim};
        vazio = QStringLiteral("Nenhum servico no periodo informado.");
        break;
    // Each order counts in Qtd. whatever its situation, so open orders and quotes make it larger
    // than the sum of the three situation columns. Rows are grouped by the description shown, so
    // two types with the same description share one row.
    case TRelOS::Tipo:
        r = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Desempenho por Tipo de OS"), base);
        r->AddColuna(QStringLiteral("Tipo de OS"), QStringLiteral("TIPO"));
        r->AddColuna(QStringLiteral("Qtd."), QStringLiteral("QTD"), A::raDireita, QStringLiteral("inteiro"), true);
        r->AddColuna(QStringLiteral("Concluidas"), QStringLiteral("CONCLUIDAS"), A::raDireita, QStringLiteral("inteiro"), true);
        r->AddColuna(QStringLiteral("Faturadas"), QStringLiteral("FATURADAS"), A::raDireita, QStringLiteral("inteiro"), true);
        r->AddColuna(QStringLiteral("Canceladas"), QStringLiteral("CANCELADAS"), A::raDireita, QStringLiteral("inteiro"), true);
        // An order lacking its start or end date has NULL days, which AVG leaves out: 2 days, 5
        // days and one unfinished order give 3.5. The cast to NUMERIC in the query keeps the
        // fraction, as the average of whole numbers would drop it. Start and end on the same day
        // count as 0.
        r->AddColuna(QStringLiteral("Dias Medios Conclusao"), QStringLiteral("DIAS"), A::raDireita, QStringLiteral("qtd"));
        // The total is divided by all orders of the type, cancelled ones included: 300.00 over 4
        // orders gives 75.00. A group has at least one order, so the divisor is not zero.
        r->AddColuna(QStringLiteral("Ticket Medio R$"), QStringLiteral("TICKET"), A::raDireita, QStringLiteral("moeda"));
        r->AddColuna(QStringLiteral("Total R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
        // ORDER BY 8 points at the eighth selected column, TOTAL, so a column put before it
        // changes the sorting. A type number without a row in OS_TIPO is shown as "TIPO 7", for
        // example.
        sql = QStringLiteral(
            "SELECT TIPO, COUNT(*) AS QTD, SUM(CASE WHEN SIT = 'F' THEN 1 ELSE 0 END) AS CONCLUIDAS, "
            "SUM(CASE WHEN SIT = 'I' THEN 1 ELSE 0 END) AS FATURADAS, SUM(CASE WHEN SIT = 'C' THEN 1 ELSE 0 END) AS CANCELADAS, "
            "AVG(DIAS) AS DIAS, CAST(SUM(TOTAL) AS NUMERIC(18,4)) / COUNT(*) AS TICKET, SUM(TOTAL) AS TOTAL FROM ("
            "SELECT COALESCE(T.DESCRICAO, 'TIPO ' || COALESCE(M.FK_OS_TIPO, 1)) AS TIPO, %1 AS SIT, "
            "CASE WHEN M.DATA_INICIO IS NOT NULL AND M.DATA_TERMINO IS NOT NULL THEN "
            "CAST(DATEDIFF(DAY FROM CAST(M.DATA_INICIO AS DATE) TO CAST(M.DATA_TERMINO AS DATE)) AS NUMERIC(18,4)) END AS DIAS, "
            "COALESCE(M.TOTAL_GERAL, 0) AS TOTAL FROM OS_MASTER M "
            "LEFT JOIN OS_TIPO T ON T.CODIGO = COALESCE(M.FK_OS_TIPO, 1) "
            "WHERE M.FK_EMPRESA = ? AND M.DATA_EMISSAO BETWEEN ? AND ?) "
            "GROUP BY TIPO ORDER BY 8 DESC")
                  .arg(sit);
        vazio = QStringLiteral("Nenhuma OS no periodo informado.");
        break;
    // Lines are grouped by text and not by product key: the product's description, else the text
    // typed on the line, else SEM DESCRICAO. A typed text equal to a product's description
    // therefore falls into the same row.
    case TRelOS::Servicos:
        r = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Servicos Mais Executados"),
                                             base + QStringLiteral("  |  OS nao canceladas"));
        r->AddColuna(QStringLiteral("Servico"), QStringLiteral("SERVICO"));
        r->AddColuna(QStringLiteral("Lancamentos"), QStringLiteral("LANCAMENTOS"), A::raDireita, QStringLiteral("inteiro"), true);
        r->AddColuna(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), A::raDireita, QStringLiteral("qtd"), true);
        r->AddColuna(QStringLiteral("Valor R$"), QStringLiteral("VALOR"), A::raDireita, QStringLiteral("moeda"), true);
        // ORDER BY 4 sorts by VALOR, the fourth column, so the services at the top are those of
        // greatest value and not those with most entries.
        sql = QStringLiteral(
                  "SELECT SERVICO, COUNT(*) AS LANCAMENTOS, SUM(QTD) AS QUANTIDADE, SUM(VALOR) AS VALOR FROM ("
                  "SELECT COALESCE(NULLIF(TRIM(PR.DESCRICAO), ''), NULLIF(TRIM(D.DISCRIMINACAO), ''), 'SEM DESCRICAO') AS SERVICO, "
                  "COALESCE(D.QTD, 0) AS QTD, COALESCE(D.TOTAL, COALESCE(D.QTD, 0) * COALESCE(D.PRECO, 0)) AS VALOR "
                  "FROM OS_DETALHE D JOIN OS_MASTER M ON M.CODIGO = D.FK_OS_MASTER "
                  "LEFT JOIN PRODUTO PR ON PR.CODIGO = D.FK_PRODUTO "
                  "WHERE D.TIPO = 'S' AND M.FK_EMPRESA = ? AND M.DATA_EMISSAO BETWEEN ? AND ? AND %1 <> 'C') "
                  "GROUP BY SERVICO ORDER BY 4 DESC")
                  .arg(sit);
        vazio = QStringLiteral("Nenhum servico no periodo informado.");
        break;
    // The source is the payable titles whose DOC starts with OSCOM, not the orders themselves. The
    // period therefore applies to the title's own date, and the situation of the order plays no
    // part.
    case TRelOS::Comissao:
        r = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Comissao de Tecnicos"),
                                             base + QStringLiteral("  |  titulos de comissao no Contas a Pagar"));
        r->AddColuna(QStringLiteral("Tecnico"), QStringLiteral("TECNICO"));
        r->AddColuna(QStringLiteral("OS"), QStringLiteral("QTD_OS"), A::raDireita, QStringLiteral("inteiro"), true);
        r->AddColuna(QStringLiteral("Comissao R$"), QStringLiteral("COMISSAO"), A::raDireita, QStringLiteral("moeda"), true);
        r->AddColuna(QStringLiteral("Pago R$"), QStringLiteral("PAGO"), A::raDireita, QStringLiteral("moeda"), true);
        // A title whose VL_RESTANTE is NULL counts as open for its whole value: 200.00 without a
        // remainder gives 200.00 open, while a remainder of 0 gives 0.
        r->AddColuna(QStringLiteral("Em Aberto R$"), QStringLiteral("ABERTO"), A::raDireita, QStringLiteral("moeda"), true);
        // Grouping is by the name shown, so technicians with the same name share a row here,
        // whereas the report by technician keeps them apart by key. Names fall back from FANTASIA
        // to RAZAO to the word TECNICO.
        sql = QStringLiteral(
            "SELECT TECNICO, COUNT(DISTINCT FK_OS) AS QTD_OS, SUM(VALOR) AS COMISSAO, SUM(PAGO) AS PAGO, "
            "SUM(ABERTO) AS ABERTO FROM ("
            "SELECT COALESCE(NULLIF(TRIM(P.FANTASIA), ''), NULLIF(TRIM(P.RAZAO), ''), 'TECNICO') AS TECNICO, C.FK_OS, "
            "COALESCE(C.VALOR, 0) AS VALOR, COALESCE(C.VLPAGO, 0) AS PAGO, COALESCE(C.VL_RESTANTE, C.VALOR, 0) AS ABERTO "
            "FROM CPAGAR C LEFT JOIN PESSOA P ON P.CODIGO = C.FKFORNECE "
            "WHERE C.FKEMPRESA = ? AND C.DATA BETWEEN ? AND ? AND C.DOC STARTING WITH 'OSCOM') "
            "GROUP BY TECNICO ORDER BY 3 DESC");
        vazio = QStringLiteral("Nenhuma comissao lancada no periodo informado.");
        break;
    // Takes the open orders of any issue date, including those whose situation is blank, as
    // kSituacao reads these as A. The subtitle is built without base, which carries the period.
    case TRelOS::Aging:
        r = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("OS em Aberto (dias de espera)"),
                                             QStringLiteral("Posicao atual  |  Empresa: ") + razao);
        r->AddColuna(QStringLiteral("OS"), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
        r->AddColuna(QStringLiteral("Emissao"), QStringLiteral("DATA_EMISSAO"), A::raCentro, QStringLiteral("data"));
        r->AddColuna(QStringLiteral("Dias em Aberto"), QStringLiteral("DIAS"), A::raDireita, QStringLiteral("inteiro"));
        r->AddColuna(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
        r->AddColuna(QStringLiteral("Tipo"), QStringLiteral("TIPO"), A::raCentro);
        // The forecast is kept as typed (a date or a text such as "SEXTA A TARDE").
        r->AddColuna(QStringLiteral("Previsao"), QStringLiteral("PREVISAO_ENTREGA"), A::raCentro);
        r->AddColuna(QStringLiteral("Total R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
        // Days run from the issue date to the date passed in: issued on 01/03 and seen on 10/03
        // gives 9. ORDER BY 3 puts the longest wait first, and equal waits follow the order
        // number.
        sql = QStringLiteral(
                  "SELECT M.CODIGO, M.DATA_EMISSAO, "
                  "DATEDIFF(DAY FROM CAST(M.DATA_EMISSAO AS DATE) TO CAST(? AS DATE)) AS DIAS, "
                  "COALESCE(NULLIF(TRIM(P.RAZAO), ''), M.NOME) AS CLIENTE, T.DESCRICAO AS TIPO, M.PREVISAO_ENTREGA, "
                  "COALESCE(M.TOTAL_GERAL, 0) AS TOTAL FROM OS_MASTER M "
                  "LEFT JOIN PESSOA P ON P.CODIGO = M.FK_CLIENTE "
                  "LEFT JOIN OS_TIPO T ON T.CODIGO = COALESCE(M.FK_OS_TIPO, 1) "
                  "WHERE M.FK_EMPRESA = ? AND %1 = 'A' ORDER BY 3 DESC, M.CODIGO")
                  .arg(sit);
        // The day comes first because its question mark stands in the SELECT list, ahead of the
        // company in the WHERE. It is taken from TAmbiente and not from the database clock.
        p = {TAmbiente::Atual().Agora().date(), empresa};
        vazio = QStringLiteral("Nenhuma OS em aberto. Parabens!");
        break;
    }
    // Shared by all the cases, so each must have set r, sql and vazio by now; a new report without
    // its own case would arrive here with r null. A result of 0 discards the report and leaves
    // only the message.
    if (r->ExecutarSQL(sql, p) == 0) {
        oMsg = vazio;
        return nullptr;
    }
    return r;
}
