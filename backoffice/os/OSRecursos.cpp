// Cloning of an order, recurring contracts, the technicians' agenda, the checklist, custom-field
// values and the texts sent to the customer.
#include "backoffice/os/OSController.h"

#include "backoffice/os/OSInterno.h"
#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/ChaveTabela.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <cstdlib>
#include <vector>

namespace {

using namespace osinterno;

// The stored columns of a table as the catalogue lists them (computed ones left out), less `fora`.
QStringList colunasCopiadas(TDados& d, const QString& tabela, const QSet<QString>& fora)
{
    // The catalogue pads its names with blanks, hence the TRIM. Computed columns cannot take a
    // value in an INSERT, so one of them in the list would make the whole copy fail.
    QSqlQuery q = d.Executa(QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                           "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = ? AND "
                                           "F.RDB$COMPUTED_BLR IS NULL ORDER BY R.RDB$FIELD_POSITION"),
                            {tabela});
    QStringList colunas;
    while (q.next()) {
        const QString c = q.value(0).toString().trimmed();
        // The names in `fora` have to be upper case, since only the catalogue name is converted
        // before the comparison. Quoting keeps a column whose name is a reserved word or has mixed
        // case usable in the SQL.
        if (!fora.contains(c.toUpper())) colunas << QLatin1Char('"') + c + QLatin1Char('"');
    }
    return colunas;
}

QSet<QString> conjunto(std::initializer_list<const char*> nomes)
{
    QSet<QString> s;
    for (const char* n : nomes) s.insert(QString::fromLatin1(n));
    return s;
}

// Copies the model's rows of a child table to the new order, in key order, each with a new key.
void copiarFilhas(TDados& d, const QString& tabela, const QString& ligacao, const QSet<QString>& fora, int modelo,
                  int nova)
{
    // `fora` must hold CODIGO and the `ligacao` column: the INSERT below names both itself, and a
    // column listed twice is rejected.
    const QStringList colunas = colunasCopiadas(d, tabela, fora);
    // The keys are gathered first and the query closed, so no cursor is open on the table while
    // rows are inserted into it.
    std::vector<int> linhas;
    {
        QSqlQuery q = d.Executa(QStringLiteral("SELECT CODIGO FROM %1 WHERE %2 = ? ORDER BY CODIGO").arg(tabela, ligacao),
                                {modelo});
        while (q.next()) linhas.push_back(inteiro(q.value(0)));
    }
    const QString lista = colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas.join(QStringLiteral(", "));
    // With table OS_CAMPO_VALOR, link FK_OS and one column "VALOR", this gives INSERT INTO
    // OS_CAMPO_VALOR (CODIGO, FK_OS, "VALOR") SELECT ?, ?, "VALOR" FROM OS_CAMPO_VALOR WHERE
    // CODIGO = ?. The same list serves both sides, so names and values stay aligned.
    const QString sql = QStringLiteral("INSERT INTO %1 (CODIGO, %2%3) SELECT ?, ?%3 FROM %1 WHERE CODIGO = ?")
                            .arg(tabela, ligacao, lista);
    for (int codigo : linhas) d.Executa(sql, {ChaveNova(d, tabela), nova, codigo});
}

QString soDigitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

QString dataBr(const QDate& d)
{
    // An invalid date becomes empty text, which MontarMensagemOS relies on when an order has no
    // issue date.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A date kept in a text column (older rows) or a date column.
QDate lerData(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return v.toDate();
    const QString t = v.toString().trimmed();
    // The first format that fits the whole text wins: "2024-03-05" fails the first and is read by
    // the second. Text that fits none gives an invalid date, and the callers treat that as "no
    // date" rather than as an error.
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "dd/MM/yy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

} // namespace

// Returns the new order's number, or 0 with oMsg set. When the caller already has a transaction
// open, a failure during the copy leaves as an exception instead, so callers must be ready for
// both.
int TOSController::ClonarOS(TDados& dados, int aModelo, const QString& aDescricaoEvento, QString& oMsg)
{
    oMsg.clear();
    const QString modelo = QString::number(aModelo);
    int nova = 0;
    bool propria = true;
    try {
        QSqlQuery m = dados.Executa(QStringLiteral("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = ?"), {aModelo});
        if (!m.next()) {
            oMsg = QStringLiteral("OS modelo ") + modelo + QStringLiteral(" nao encontrada.");
            return 0;
        }
        // Only "C" is refused as a model; an order in any other situation can be cloned, because
        // the copy is given situation 'A' regardless.
        if (situacao(m.value(0)) == QLatin1String("C")) {
            oMsg = QStringLiteral("OS modelo ") + modelo + QStringLiteral(" esta CANCELADA.");
            return 0;
        }
        m.finish();
        // The number is obtained before this method opens its transaction. A failure up to here
        // finds `propria` still true and is therefore answered with 0 and a message, even under a
        // caller's transaction.
        nova = ProximoNumeroOS(dados);

        TransacaoDados t(dados.Conexao());
        propria = t.Propria();
        const QDateTime agora = TAmbiente::Atual().Agora();
        // Every stored column not named here is copied, including columns added to the table
        // later. The excluded ones are either set by the INSERT below or left at the table's
        // default, such as the end, delivery, invoice and approval data. A new column that records
        // the progress of one particular order belongs in this list.
        const QStringList colunas =
            colunasCopiadas(dados, QStringLiteral("OS_MASTER"),
                            conjunto({"CODIGO", "SITUACAO", "FK_STATUS", "DATA_EMISSAO", "DATA_INICIO", "HORA_INICIO",
                                      "DATA_TERMINO", "HORA_TERMINO", "PREVISAO_ENTREGA", "FK_NFE", "DATA_APROVACAO",
                                      "HORA_APROVACAO", "FK_USUARIO_APROVACAO", "APROVADO_POR", "FK_USUARIO"}));
        const QString lista = colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas.join(QStringLiteral(", "));
        // The column list goes in twice through %1, so the parameters before it must follow the
        // fixed columns exactly: number, issue date, start date, start time, user. Without a
        // logged user, FK_USUARIO is stored as NULL.
        dados.Executa(QStringLiteral("INSERT INTO OS_MASTER (CODIGO, SITUACAO, DATA_EMISSAO, DATA_INICIO, HORA_INICIO, "
                                     "FK_USUARIO%1) SELECT ?, 'A', ?, ?, ?, ?%1 FROM OS_MASTER WHERE CODIGO = ?")
                          .arg(lista),
                      {nova, agora.date(), agora.date(), agora.time(), nuloSeZero(dados.idUsuario), aModelo});
        // The copied lines start as new lines: not started, nothing taken out of stock.
        copiarFilhas(dados, QStringLiteral("OS_DETALHE"), QStringLiteral("FK_OS_MASTER"),
                     conjunto({"CODIGO", "FK_OS_MASTER", "SITUACAO", "ESTOQUE_BAIXADO"}), aModelo, nova);
        // ESTOQUE_BAIXADO was left out of the copy, so it is set explicitly here instead of
        // depending on the column's default.
        dados.Executa(QStringLiteral("UPDATE OS_DETALHE SET ESTOQUE_BAIXADO = 'N' WHERE FK_OS_MASTER = ?"), {nova});
        // The technicians stay assigned, but their start, end and hours belong to the work done on
        // the model and are not carried over.
        copiarFilhas(dados, QStringLiteral("OS_TECNICO"), QStringLiteral("FK_OS"),
                     conjunto({"CODIGO", "FK_OS", "DATA_INICIO", "HORA_INICIO", "DATA_FIM", "HORA_FIM", "HORAS"}), aModelo,
                     nova);
        copiarFilhas(dados, QStringLiteral("OS_CAMPO_VALOR"), QStringLiteral("FK_OS"), conjunto({"CODIGO", "FK_OS"}),
                     aModelo, nova);
        // The model's checklist rows are not copied; fresh unanswered ones come from the templates
        // active now. This has to follow the insert of the master row, whose FK_OS_TIPO selects
        // the templates.
        CarregarChecklistNaOS(dados, nova);
        GravarEvento(dados, nova, QStringLiteral("CRIACAO"), aDescricaoEvento);
        // Everything has been written but not committed at this point, so an exception raised here
        // must leave no trace of the new order.
        TPontosDeFalha::Passar("os.clonar.antes_do_commit");
        t.Confirma();
        return nova;
    } catch (const std::exception& e) {
        // Inside a caller's transaction the error must go up: answering 0 with the copy half
        // written would let the caller commit the incomplete order.
        if (!propria) throw;
        oMsg = QStringLiteral("Falha ao clonar a OS ") + modelo + QStringLiteral(": ") + mensagemDe(e);
        TLog::Erro(kModulo, QStringLiteral("clonar a OS ") + modelo, oMsg);
        return 0;
    }
}

// Makes one order for each active contract that is due. Each contract has its own transaction, so
// one that fails does not undo the others; the result is then false and oMsg holds a line for each
// failure.
bool TOSController::GerarOSRecorrentes(TDados& dados, int& oGeradas, QString& oMsg)
{
    oGeradas = 0;
    oMsg.clear();
    const QDate hoje = TAmbiente::Atual().Agora().date();
    try {
        TransacaoDados t(dados.Conexao());
        // Expired contracts are switched off first so that the search below does not pick them up.
        // The comparison is strict: a contract ending today can still generate today. A blank or
        // NULL ATIVO counts as 'S'.
        dados.Executa(QStringLiteral("UPDATE OS_RECORRENCIA SET ATIVO = 'N' WHERE COALESCE(NULLIF(TRIM(ATIVO), ''), "
                                     "'S') = 'S' AND DATA_FIM IS NOT NULL AND DATA_FIM < ?"),
                      {hoje});
        t.Confirma();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("desligar contratos de recorrencia vencidos"), mensagemDe(e));
        return true;
    }

    struct TContrato
    {
        int codigo = 0;
        int modelo = 0;
        int periodo = 30;
        QDate proxima;
        QString descricao;
    };
    // The due contracts are read into memory before any is processed, so no cursor has to survive
    // the commits and rollbacks of the loop.
    std::vector<TContrato> contratos;
    {
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT CODIGO, FK_OS_MODELO, PERIODICIDADE_DIAS, PROXIMA_DATA, DESCRICAO FROM OS_RECORRENCIA "
                           "WHERE COALESCE(NULLIF(TRIM(ATIVO), ''), 'S') = 'S' AND PROXIMA_DATA IS NOT NULL AND "
                           "PROXIMA_DATA <= ? ORDER BY CODIGO"),
            {hoje});
        while (q.next()) {
            TContrato c;
            c.codigo = inteiro(q.value(0));
            c.modelo = inteiro(q.value(1));
            // The period must be at least 1: with 0 the loop that advances the date would never
            // end. Missing, zero and negative values become 30 days.
            c.periodo = inteiro(q.value(2)) >= 1 ? inteiro(q.value(2)) : 30;
            c.proxima = q.value(3).toDate();
            c.descricao = txt(q.value(4));
            contratos.push_back(c);
        }
    }

    bool ok = true;
    for (const TContrato& c : contratos) {
        // The date advances in whole periods from the stored one until it is past today, so the
        // contract keeps its rhythm and missed periods yield a single order. Due 1 March, period
        // 30, run on 5 May: 31 March, 30 April, 30 May; one order is made and 30 May is stored.
        QDate nova = c.proxima;
        while (nova <= hoje) nova = nova.addDays(c.periodo);
        try {
            // Moving the date and cloning share this transaction. If the clone fails the date goes
            // back too, and the contract is due again on the next run.
            TransacaoDados t(dados.Conexao());
            try {
                TPontosDeFalha::Passar("os.recorrencia.antes_da_trava");
                // Only the terminal that moves the date from the value it read makes the period's
                // order; one that finds the row taken or moved leaves it to the other.
                QSqlQuery trava = dados.Executa(
                    QStringLiteral("SELECT PROXIMA_DATA FROM OS_RECORRENCIA WHERE CODIGO = ? WITH LOCK"), {c.codigo});
                // The fetch is made for the lock, and its answer is not needed: if the contract
                // was deleted meanwhile, the UPDATE below matches no row and the contract is
                // skipped.
                proximaLinha(trava);
                trava.finish();
                QSqlQuery u = dados.Executa(QStringLiteral("UPDATE OS_RECORRENCIA SET PROXIMA_DATA = ?, ULTIMA_GERACAO = ? "
                                                           "WHERE CODIGO = ? AND PROXIMA_DATA = ?"),
                                            {nova, hoje, c.codigo, c.proxima});
                if (u.numRowsAffected() < 1) continue;
            } catch (const ErroBanco& e) {
                // A lock conflict means another terminal is handling this contract, so it is
                // skipped without a message and without turning the result false. Other database
                // errors go to the outer handler and count as a failure of this contract.
                if (e.tipo() == TipoErroBanco::Bloqueio) continue;
                throw;
            }
            TPontosDeFalha::Passar("os.recorrencia.data_movida");
            QString texto = QStringLiteral("OS criada pelo contrato de recorrencia ") + QString::number(c.codigo);
            if (!c.descricao.isEmpty()) texto += QStringLiteral(" \"") + c.descricao + QLatin1Char('"');
            texto += QStringLiteral(" (modelo OS ") + QString::number(c.modelo) + QLatin1Char(')');
            QString msg;
            const int os = ClonarOS(dados, c.modelo, texto, msg);
            // A missing or cancelled model comes back as 0 with a message, not as an exception.
            // Throwing here sends it through the same handler, so the date move is not committed.
            if (os < 1) throw EFiscException(msg);
            dados.Executa(QStringLiteral("UPDATE OS_RECORRENCIA SET FK_ULTIMA_OS = ? WHERE CODIGO = ?"), {os, c.codigo});
            t.Confirma();
            // Counted only after the commit, so oGeradas never includes an order that was undone.
            ++oGeradas;
        } catch (const std::exception& e) {
            ok = false;
            oMsg += QStringLiteral("Contrato ") + QString::number(c.codigo) + QStringLiteral(": ") + mensagemDe(e) +
                    QStringLiteral("\r\n");
            TLog::Erro(kModulo, QStringLiteral("contrato de recorrencia %1").arg(c.codigo), mensagemDe(e));
        }
    }
    return ok;
}

// Answers true, with the text for the user in oMsg, when the technician has another order on that
// day less than one hour away. False also covers an absent technician and a failed query, which is
// only logged.
bool TOSController::ConflitoAgenda(TDados& dados, int aOS, int aTecnico, const QDate& aData, const QTime& aHora,
                                   QString& oMsg)
{
    oMsg.clear();
    if (aTecnico <= 0) return false;
    try {
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT CODIGO, NOME, HORA_AGENDADA FROM OS_MASTER WHERE CODIGO <> ? AND FK_TECNICO_AGENDA = ? "
                           "AND DATA_AGENDADA = ? AND COALESCE(NULLIF(TRIM(SITUACAO), ''), 'A') NOT IN ('C', 'F', 'I') "
                           "AND HORA_AGENDADA IS NOT NULL ORDER BY HORA_AGENDADA, CODIGO"),
            {aOS, aTecnico, aData});
        while (q.next()) {
            const QTime hora = q.value(2).toTime();
            // The distance counts in both directions and the limit is exclusive: 14:00 against
            // 14:59 is 3540 seconds and conflicts, while 14:00 against 15:00 is 3600 and does not.
            if (std::abs(hora.secsTo(aHora)) < 3600) {
                oMsg = QStringLiteral("Este tecnico ja tem a OS ") + QString::number(inteiro(q.value(0))) +
                       QStringLiteral(" (") + txt(q.value(1)) + QStringLiteral(") agendada em ") + dataBr(aData) +
                       QStringLiteral(" proximo a este horario.");
                return true;
            }
        }
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("conflito de agenda do tecnico %1").arg(aTecnico), mensagemDe(e));
    }
    return false;
}

// Adds the checklist items the order still lacks and returns how many were added. Repeating the
// call is harmless to existing answers, since items already present are skipped. Database errors
// are not caught here; ClonarOS depends on that to abandon the copy.
int TOSController::CarregarChecklistNaOS(TDados& dados, int aOS)
{
    if (aOS < 1) return 0;
    QSqlQuery o = dados.Executa(QStringLiteral("SELECT FK_OS_TIPO FROM OS_MASTER WHERE CODIGO = ?"), {aOS});
    if (!o.next()) return 0;
    // An order without a type uses the templates of type 1.
    const int tipo = inteiro(o.value(0)) > 0 ? inteiro(o.value(0)) : 1;
    o.finish();
    std::vector<int> itens;
    {
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT I.CODIGO FROM OS_CHECKLIST_TEMPLATE_ITEM I JOIN OS_CHECKLIST_TEMPLATE T ON T.CODIGO = "
                           "I.FK_TEMPLATE WHERE T.FK_OS_TIPO = ? AND COALESCE(NULLIF(TRIM(T.ATIVO), ''), 'S') = 'S' AND "
                           "COALESCE(NULLIF(TRIM(I.ATIVO), ''), 'S') = 'S' AND NOT EXISTS(SELECT 1 FROM "
                           "OS_CHECKLIST_RESP R WHERE R.FK_OS = ? AND R.FK_TEMPLATE_ITEM = I.CODIGO) "
                           "ORDER BY I.ORDEM, I.CODIGO"),
            {tipo, aOS});
        while (q.next()) itens.push_back(inteiro(q.value(0)));
    }
    if (itens.empty()) return 0;
    TransacaoDados t(dados.Conexao());
    const QDateTime agora = TAmbiente::Atual().Agora();
    // RESPOSTA starts as NULL, marking the item as not yet answered; all rows of one load carry
    // the same moment.
    for (int item : itens)
        dados.Executa(QStringLiteral("INSERT INTO OS_CHECKLIST_RESP (CODIGO, FK_OS, FK_TEMPLATE_ITEM, DATA_HORA, "
                                     "FK_USUARIO, RESPOSTA, OBSERVACAO) VALUES (?, ?, ?, ?, ?, NULL, NULL)"),
                      {ChaveNova(dados, QStringLiteral("OS_CHECKLIST_RESP")), aOS, item, agora,
                       nuloSeZero(dados.idUsuario)});
    t.Confirma();
    return int(itens.size());
}

// Stores a custom field's value as text and, for types N and D, also in a typed column. Text that
// cannot be read as a number or date is still saved, with the typed column NULL.
void TOSController::SalvarValorEAV(TDados& dados, int aOS, int aCampo, const QString& aTipoDado,
                                   const QString& aValorTexto)
{
    if (aOS <= 0 || aCampo <= 0) return;
    const QString texto = aValorTexto.trimmed();
    const QString tipo = aTipoDado.trimmed().toUpper();
    // Both typed values start as NULL and are always written, so a value edited from "10" to "abc"
    // does not keep the old number beside the new text.
    QVariant numero(QMetaType(QMetaType::QString));
    QVariant data(QMetaType(QMetaType::QDate));
    if (tipo == QLatin1String("N")) {
        if (const auto n = LerMoedaDigitada(texto)) numero = n->toVariant();
    } else if (tipo == QLatin1String("D")) {
        const QDate d = lerData(texto);
        if (d.isValid()) data = d;
    }
    // Blank text is stored as NULL and longer text is cut to 200 characters; the number and date
    // above were read from the uncut text.
    const QVariant valor = texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texto.left(200));
    TransacaoDados t(dados.Conexao());
    QSqlQuery u = dados.Executa(QStringLiteral("UPDATE OS_CAMPO_VALOR SET VALOR = ?, VALOR_NUM = ?, VALOR_DATA = ? "
                                               "WHERE FK_OS = ? AND FK_TIPO_OS_CAMPO = ?"),
                                {valor, numero, data, aOS, aCampo});
    // No row matched, so this is the field's first value for the order. Updating before inserting
    // keeps a later save from adding a second row.
    if (u.numRowsAffected() < 1)
        dados.Executa(QStringLiteral("INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR, VALOR_NUM, "
                                     "VALOR_DATA) VALUES (?, ?, ?, ?, ?, ?)"),
                      {ChaveNova(dados, QStringLiteral("OS_CAMPO_VALOR")), aOS, aCampo, valor, numero, data});
    t.Confirma();
}

// Fills the event's template with the order's data. The result is empty when there is no active
// template, the order does not exist or a query fails, so callers must check for empty text before
// sending.
QString TOSController::MontarMensagemOS(TDados& dados, int aOS, const QString& aEvento)
{
    try {
        // If several active templates exist for the event, the one with the lowest CODIGO is used.
        QString texto = txt(dados.Valor(
            QStringLiteral("SELECT FIRST 1 TEXTO FROM OS_MSG_TEMPLATE WHERE TRIM(EVENTO) = ? AND "
                           "COALESCE(NULLIF(TRIM(ATIVO), ''), 'S') = 'S' ORDER BY CODIGO"),
            {aEvento.trimmed()}));
        if (texto.isEmpty()) return {};
        // The LEFT JOIN keeps an order whose type has no row in OS_TIPO; its validity then comes
        // back NULL and falls to the 30 days below.
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT M.NOME, M.TOTAL_GERAL, M.DESCRICAO, M.MARCA, M.MODELO, M.PREVISAO_ENTREGA, "
                           "M.DATA_EMISSAO, T.VALIDADE_ORCAMENTO_DIAS FROM OS_MASTER M LEFT JOIN OS_TIPO T ON T.CODIGO = "
                           "COALESCE(M.FK_OS_TIPO, 1) WHERE M.CODIGO = ?"),
            {aOS});
        if (!q.next()) return {};
        QString empresa = txt(dados.Empresa(QStringLiteral("FANTASIA")));
        if (empresa.isEmpty()) empresa = txt(dados.Empresa(QStringLiteral("RAZAO")));
        QString objeto = (txt(q.value(2)) + QLatin1Char(' ') + txt(q.value(3)) + QLatin1Char(' ') + txt(q.value(4)))
                             .trimmed();
        if (objeto.isEmpty()) objeto = QStringLiteral("seu serviço");
        const QDate previsao = lerData(q.value(5));
        // A readable date is shown as dd/MM/yyyy, other text is passed on as typed, and only an
        // empty value becomes "a combinar".
        const QString previsaoTexto = previsao.isValid() ? dataBr(previsao)
                                                         : (txt(q.value(5)).isEmpty() ? QStringLiteral("a combinar")
                                                                                      : txt(q.value(5)));
        const int validade = inteiro(q.value(7)) > 0 ? inteiro(q.value(7)) : 30;
        // The validity runs from the issue date: issued on 10 January with 30 days gives 9
        // February. Without an issue date the marker is replaced by empty text.
        const QDate emissao = q.value(6).toDate();
        const std::pair<const char*, QString> trocas[] = {
            {"{CLIENTE}", txt(q.value(0))},
            {"{OS}", QString::number(aOS)},
            {"{TOTAL}", MoedaBr(Currency::fromVariant(q.value(1)))},
            {"{EMPRESA}", empresa},
            {"{OBJETO}", objeto},
            {"{PREVISAO}", previsaoTexto},
            {"{VALIDADE}", dataBr(emissao.isValid() ? emissao.addDays(validade) : QDate())},
        };
        // Markers match in any letter case and at every occurrence; one that is not in the table
        // stays in the text as written.
        for (const auto& [marca, valor] : trocas) texto.replace(QString::fromLatin1(marca), valor, Qt::CaseInsensitive);
        return texto;
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("mensagem %1 da OS %2").arg(aEvento).arg(aOS), mensagemDe(e));
        return {};
    }
}

// Returns digits only, or empty text when no number has at least 10 digits. The phone typed on the
// order comes before those of the customer's record, where the CELULAR columns precede the FONE
// ones. Database errors reach the caller.
QString TOSController::TelefoneClienteOS(TDados& dados, int aOS)
{
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT M.FONE1, P.CELULAR1, P.CELULAR2, P.FONE1, P.FONE2 FROM OS_MASTER M "
                                               "LEFT JOIN PESSOA P ON P.CODIGO = M.FK_CLIENTE WHERE M.CODIGO = ?"),
                                {aOS});
    if (!q.next()) return {};
    QString fone;
    // A number that is too short is overwritten by the next column: "0000-0000" has 8 digits, so
    // the search goes on, while "(00) 0000-0000" has 10 and stops it. The column order in the
    // SELECT is therefore the order of preference.
    for (int i = 0; i < 5; ++i)
        if (fone.size() < 10) fone = soDigitos(txt(q.value(i)));
    // After the last column `fone` may still hold a short number, which must not be returned as
    // usable.
    return fone.size() < 10 ? QString() : fone;
}
