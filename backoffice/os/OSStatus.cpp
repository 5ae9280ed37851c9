// The status machine of service orders (the type's statuses and transitions, the stock effect of
// a transition, warranty and approval) and the deletion of an order.
#include "backoffice/os/OSController.h"

#include "backoffice/os/OSInterno.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/ChaveTabela.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <map>
#include <vector>

namespace {

using namespace osinterno;

// A codigo of 0 means that no status was found, which MudarStatusPorEspelho tests before it uses
// the result.
struct TStatus
{
    int codigo = 0;
    QString nome;
};

// The status used for a letter: the active one with the lowest ORDEM, then the lowest CODIGO.
TStatus statusDaLetra(TDados& d, int tipo, const QString& letra)
{
    // A NULL or blank ATIVO counts as active. The parameter has a VARCHAR(10) type of its own, so
    // its width does not hang on the column it is compared with.
    QSqlQuery q = d.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO FROM OS_STATUS WHERE FK_OS_TIPO = ? AND "
                                           "TRIM(SITUACAO_ESPELHO) = CAST(? AS VARCHAR(10)) AND COALESCE(NULLIF(TRIM(ATIVO), ''), 'S') = 'S' "
                                           "ORDER BY ORDEM, CODIGO"),
                            {tipo, letra});
    TStatus s;
    if (q.next()) {
        s.codigo = inteiro(q.value(0));
        s.nome = txt(q.value(1));
    }
    return s;
}

// The stock effect "B" (out) or "E" (back) over the order's parts and materials not yet moved
// that way. Balances change by the quantity in the statement itself, so a balance another
// terminal changes at the same moment is never overwritten.
void efeitoEstoque(TDados& d, int aOS, bool baixa)
{
    // One order line with what the stock update needs from its product, copied out so that the
    // query can be closed before the updates begin.
    struct TItem
    {
        // Key of the OS_DETALHE row, used at the end to flip its ESTOQUE_BAIXADO mark. The
        // product's own key is codigoProduto.
        int codigo = 0;
        Currency qtd;
        int grade = 0;
        // False when the LEFT JOIN found no product for the line. Such a line moves no balance but
        // is still marked.
        bool produto = false;
        int codigoProduto = 0;
        bool kit = false;
        bool servico = false;
    };
    // The lines are read in full first, because the loop below rewrites ESTOQUE_BAIXADO, the very
    // column this query filters on. The inner block ends the query's life before the first update.
    std::vector<TItem> itens;
    {
        // The filter on ESTOQUE_BAIXADO keeps the effect from being applied twice. Going out takes
        // only lines marked "N" or left blank, coming back takes only lines marked "S", so a
        // second call in the same direction finds no rows.
        QSqlQuery q = d.Executa(
            QStringLiteral("SELECT D.CODIGO, D.QTD, D.FK_GRADE, P.CODIGO, P.COMPOSICAO, P.SERVICO FROM OS_DETALHE D "
                           "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE D.FK_OS_MASTER = ? AND "
                           "TRIM(D.TIPO) IN ('P', 'M') AND D.FK_PRODUTO IS NOT NULL AND "
                           "COALESCE(NULLIF(TRIM(D.ESTOQUE_BAIXADO), ''), 'N') = ? ORDER BY D.CODIGO"),
            {aOS, baixa ? QStringLiteral("N") : QStringLiteral("S")});
        while (q.next()) {
            TItem i;
            i.codigo = inteiro(q.value(0));
            i.qtd = Currency::fromVariant(q.value(1));
            i.grade = inteiro(q.value(2));
            i.produto = !q.value(3).isNull();
            i.codigoProduto = inteiro(q.value(3));
            i.kit = txt(q.value(4)).toUpper() == QLatin1String("S");
            const QString servico = txt(q.value(5)).toUpper();
            // A blank flag or "N" means goods; whatever else is stored there makes the product a
            // service, which has no balance to move.
            i.servico = !(servico.isEmpty() || servico == QLatin1String("N"));
            itens.push_back(i);
        }
    }
    // The sign is the one part put into the SQL as text, and it is only ever one of these two
    // literals. The quantities stay bound parameters.
    const QString sinal = baixa ? QStringLiteral("-") : QStringLiteral("+");
    // The SERVICO test is repeated inside the statement because kit components reach it without
    // their service flag having been read. A component that is a service then matches no row and
    // nothing changes.
    const QString saldoProduto = QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = COALESCE(QTD_ATUAL, 0) %1 "
                                                "CAST(? AS NUMERIC(18, 6)) WHERE CODIGO = ? AND "
                                                "COALESCE(NULLIF(TRIM(SERVICO), ''), 'N') = 'N'")
                                     .arg(sinal);
    for (const TItem& i : itens) {
        // A line with zero or negative quantity, or without a product, skips the balances and goes
        // straight to the mark below.
        if (i.qtd > Currency() && i.produto) {
            if (!i.kit) {
                if (!i.servico) d.Executa(saldoProduto, {i.qtd.toVariant(), i.codigoProduto});
            } else {
                // A kit's own QTD_ATUAL is left alone and its components move instead. With 3 kits
                // sold and a component listed with QUANTIDADE 2, that component moves by 6. Only
                // one level is opened: a component that is itself a kit has its own balance moved.
                QSqlQuery c = d.Executa(
                    QStringLiteral("SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ?"),
                    {i.codigoProduto});
                std::vector<std::pair<int, Currency>> componentes;
                while (c.next()) componentes.emplace_back(inteiro(c.value(0)), Currency::fromVariant(c.value(1)));
                // The cursor is closed before the updates run on the same connection. The
                // components are already in the vector.
                c.finish();
                for (const auto& [componente, quantidade] : componentes)
                    d.Executa(saldoProduto, {(quantidade * i.qtd).toVariant(), componente});
            }
            // The grid row moves by the line's own quantity in addition to the product balance,
            // also when the product is a kit. The cast here keeps three decimals, against six for
            // the product.
            if (i.grade > 0)
                d.Executa(QStringLiteral("UPDATE PRODUTO_GRADE SET QTD = COALESCE(QTD, 0) %1 CAST(? AS NUMERIC(18, 3)) "
                                         "WHERE CODIGO = ?")
                              .arg(sinal),
                          {i.qtd.toVariant(), i.grade});
        }
        // The mark must change together with the balances, inside the caller's transaction. If it
        // were left out, the next transition with the same effect would move the line again.
        d.Executa(QStringLiteral("UPDATE OS_DETALHE SET ESTOQUE_BAIXADO = ? WHERE CODIGO = ?"),
                  {baixa ? QStringLiteral("S") : QStringLiteral("N"), i.codigo});
    }
}

// A column of OS_MASTER named by a transition: only a plain upper-case name the catalogue knows.
QString colunaObrigatoria(TDados& d, const QString& campo)
{
    // The name ends up in the text of a SELECT, where an identifier cannot be a bound parameter,
    // so its characters are limited before it gets there. Lower case does not match; the caller
    // passes it in upper case.
    static const QRegularExpression nome(QStringLiteral("^[A-Z0-9_]+$"));
    if (campo.isEmpty() || !nome.match(campo).hasMatch()) return {};
    // The catalogue pads its names with blanks, hence the TRIM on the column. A name that is not a
    // column of OS_MASTER gives an empty result, and the caller then asks for no field.
    const QVariant existe = d.Valor(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                                   "'OS_MASTER' AND TRIM(RDB$FIELD_NAME) = ?"),
                                    {campo});
    return existe.isValid() ? campo : QString();
}

// Each pair holds a child table and its column that points to the order; two of them use
// FK_OS_MASTER and the others FK_OS. A new table that refers to orders needs an entry here, or its
// rows stay behind or hold back the deletion.
const char* const kTabelasDaOrdem[][2] = {
    {"OS_DETALHE", "FK_OS_MASTER"}, {"OS_MATERIAIS", "FK_OS"},      {"OS_ANEXO", "FK_OS"},
    {"OS_CAMPO_VALOR", "FK_OS"},    {"OS_CHECKLIST_RESP", "FK_OS"}, {"OS_TECNICO", "FK_OS"},
    {"OS_PAGAMENTO", "FK_OS"},      {"OS_EVENTO", "FK_OS"},         {"OS_IMAGEM", "FK_OS_MASTER"},
};

// Checks nothing itself. Both callers lock the order and test their conditions first, inside the
// same transaction. The child rows go before OS_MASTER so that none is left pointing to a deleted
// order.
void apagarOrdem(TDados& d, int aOS)
{
    for (const auto& t : kTabelasDaOrdem)
        d.Executa(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t[0]), QLatin1String(t[1])), {aOS});
    d.Executa(QStringLiteral("DELETE FROM OS_MASTER WHERE CODIGO = ?"), {aOS});
}

// Takes a valid value as proof of a row, so the query should select a constant such as 1. The
// number is whatever key the query asks for; SemearStatusPadrao passes a type, not an order.
bool existe(TDados& d, const QString& sql, int aOS)
{
    return d.Valor(sql, {aOS}).isValid();
}

} // namespace

// Works by situation letter: both letters are turned into statuses of the order's type, the
// transition between them is looked up, its conditions are checked, and only then are stock,
// status, approval, warranty and events written in one transaction. Commission is handled after
// that transaction. Refusals come back in Mensagem with Sucesso unset.
TResultadoTransicaoOS TOSController::MudarStatusPorEspelho(TDados& dados, int aOS, const QString& aEspelhoDestino,
                                                           bool aSupervisorAutorizado)
{
    TResultadoTransicaoOS r;
    const QString destino = aEspelhoDestino;
    // Declared outside the body because the commission step after the transaction still needs the
    // letter the order came from.
    QString atual;
    int tentativa = 0;
    bool mudou = false;
    const bool ok = unidade(
        dados, QStringLiteral("Falha na transicao de status: "), r.Mensagem,
        [&] {
            // The body may run more than once, so the results it leaves outside are reset at the
            // start. Otherwise a mark from an undone attempt would survive into the answer.
            mudou = false;
            r.FaltouSupervisor = false;
            TPontosDeFalha::Passar("os.status.inicio");
            // The row is locked before its situation is read: a second terminal moving the same
            // order waits here and then finds the move already made.
            QSqlQuery q = dados.Executa(
                QStringLiteral("SELECT FK_OS_TIPO, SITUACAO, FK_STATUS FROM OS_MASTER WHERE CODIGO = ? WITH LOCK"), {aOS});
            if (!proximaLinha(q)) {
                r.Mensagem = QStringLiteral("OS nao encontrada!");
                return false;
            }
            // An order with no type above zero is treated as type 1, the same fallback the type
            // maintenance uses in its counts.
            const int tipo = inteiro(q.value(0)) > 0 ? inteiro(q.value(0)) : 1;
            atual = situacao(q.value(1));
            // Kept only to notice later that the stored status had drifted from the letter. The
            // transition itself starts from the status derived from SITUACAO.
            const int statusGravado = inteiro(q.value(2));
            q.finish();

            const QString movimenta = txt(
                dados.Valor(QStringLiteral("SELECT MOVIMENTA_ESTOQUE FROM OS_TIPO WHERE CODIGO = ?"), {tipo}))
                                          .toUpper();
            // Blank counts as "S". With another letter the type never touches stock here, whatever
            // effect its transitions name.
            const bool movimentaEstoque = movimenta.isEmpty() || movimenta == QLatin1String("S");

            const TStatus de = statusDaLetra(dados, tipo, atual);
            const TStatus para = statusDaLetra(dados, tipo, destino);
            // Both ends are checked before the transition is looked up, and the message names the
            // letter that lacks an active status in this type.
            for (const auto& [s, letra] : {std::pair{de, atual}, std::pair{para, destino}})
                if (s.codigo <= 0) {
                    r.Mensagem = QStringLiteral("Tipo de OS sem status para a situacao \"") + letra +
                                 QStringLiteral("\". Revise em Configuracoes > Tipos de OS.");
                    return false;
                }
            // Already there: nothing to do, unless another terminal made the move while this one
            // waited for the row (its move is then the one refused).
            if (de.codigo == para.codigo && tentativa == 1) return true;

            // The table is a list of what is allowed: no row for this pair means the move is
            // refused. The direction matters, so A to F says nothing about F to A.
            QSqlQuery t = dados.Executa(
                QStringLiteral("SELECT FIRST 1 EXIGE_SUPERVISOR, CAMPO_OBRIGATORIO, EFEITO_ESTOQUE FROM "
                               "OS_STATUS_TRANSICAO WHERE FK_OS_TIPO = ? AND FK_STATUS_DE = ? AND FK_STATUS_PARA = ?"),
                {tipo, de.codigo, para.codigo});
            if (!t.next()) {
                r.Mensagem = QStringLiteral("Transicao de \"") + de.nome + QStringLiteral("\" para \"") + para.nome +
                             QStringLiteral("\" nao permitida para este Tipo de OS.");
                return false;
            }
            const bool exigeSupervisor = txt(t.value(0)).toUpper() == QLatin1String("S");
            const QString campo = txt(t.value(1)).toUpper();
            QString efeito = txt(t.value(2)).toUpper();
            if (efeito.isEmpty()) efeito = QStringLiteral("N");
            t.finish();

            // FaltouSupervisor sets this refusal apart from the others, so the caller can obtain
            // the authorisation and call again with aSupervisorAutorizado true. The field checks
            // below run only after this one passes.
            if (exigeSupervisor && !aSupervisorAutorizado) {
                r.FaltouSupervisor = true;
                r.Mensagem = QStringLiteral("A transicao para \"") + para.nome +
                             QStringLiteral("\" exige autorizacao do supervisor.");
                return false;
            }
            const QString coluna = colunaObrigatoria(dados, campo);
            if (!coluna.isEmpty()) {
                // The name is one the catalogue holds (checked above), quoted as an identifier.
                const QVariant valor = dados.Valor(
                    QStringLiteral("SELECT \"%1\" FROM OS_MASTER WHERE CODIGO = ?").arg(coluna), {aOS});
                // The test is for NULL, so a zero in a numeric column counts as filled in.
                if (valor.isNull()) {
                    r.Mensagem = QStringLiteral("Preencha o campo ") + coluna +
                                 QStringLiteral(" da OS antes da transicao para \"") + para.nome + QStringLiteral("\".");
                    return false;
                }
            }
            if (destino == QLatin1String("F")) {
                // Looks for the first required, active extra field of the type without a value.
                // The order is compared in the ON clause, not in WHERE, so that a field never
                // written for this order still comes back, with V.CODIGO NULL. The ORDEM sort
                // makes the message name the fields in order, one per attempt.
                QSqlQuery c = dados.Executa(
                    QStringLiteral("SELECT FIRST 1 C.ROTULO, C.NOME FROM OS_TIPO_CAMPO C LEFT JOIN OS_CAMPO_VALOR V ON "
                                   "V.FK_TIPO_OS_CAMPO = C.CODIGO AND V.FK_OS = ? WHERE C.FK_OS_TIPO = ? AND "
                                   "COALESCE(NULLIF(TRIM(C.ATIVO), ''), 'S') = 'S' AND TRIM(C.OBRIGATORIO) = 'S' AND "
                                   "(V.CODIGO IS NULL OR COALESCE(TRIM(V.VALOR), '') = '') ORDER BY C.ORDEM, C.CODIGO"),
                    {aOS, tipo});
                if (c.next()) {
                    const QString rotulo = txt(c.value(0)).isEmpty() ? txt(c.value(1)) : txt(c.value(0));
                    r.Mensagem = QStringLiteral("Preencha o campo \"") + rotulo +
                                 QStringLiteral("\" (aba Campos Extras da OS) antes de concluir!");
                    return false;
                }
            }
            const bool saiDeConcluida =
                atual == QLatin1String("F") && (destino == QLatin1String("C") || destino == QLatin1String("A"));
            // This must come before the first write. A commission already paid cannot be undone
            // here, because the step after the transaction only removes one that is still open.
            if (saiDeConcluida && ComissaoPagaDaOS(dados, aOS)) {
                r.Mensagem = QStringLiteral("Esta OS tem comissao de tecnico ja paga no Contas a Pagar. Estorne a "
                                            "baixa da comissao antes de cancelar/reabrir a OS.");
                return false;
            }

            // "B" takes stock out and "E" brings it back. Other letters, "N" among them, do
            // nothing at this point.
            if (movimentaEstoque && (efeito == QLatin1String("B") || efeito == QLatin1String("E")))
                efeitoEstoque(dados, aOS, efeito == QLatin1String("B"));
            if (movimentaEstoque && destino == QLatin1String("I") && efeito != QLatin1String("B"))
                efeitoEstoque(dados, aOS, true);
            // Letter and status are written together, since the rest of the code expects FK_STATUS
            // to be the status that stands for SITUACAO.
            dados.Executa(QStringLiteral("UPDATE OS_MASTER SET SITUACAO = ?, FK_STATUS = ? WHERE CODIGO = ?"),
                          {destino, para.codigo, aOS});
            const QDateTime agora = TAmbiente::Atual().Agora();
            // Going from quotation to open is the approval, so it records when and by whom it was
            // approved, and also starts the order on that date.
            if (atual == QLatin1String("O") && destino == QLatin1String("A")) {
                dados.Executa(QStringLiteral("UPDATE OS_MASTER SET DATA_APROVACAO = ?, HORA_APROVACAO = ?, "
                                             "FK_USUARIO_APROVACAO = ?, DATA_INICIO = ? WHERE CODIGO = ?"),
                              {agora.date(), agora.time(), nuloSeZero(dados.idUsuario), agora.date(), aOS});
                GravarEvento(dados, aOS, QStringLiteral("APROVACAO"), QStringLiteral("Orcamento aprovado"));
            }
            // A stored status of 0 was never set and is no mismatch. Another code than the one
            // derived from the letter means SITUACAO was changed without it, and the event leaves
            // a trace of the correction just made.
            if (statusGravado > 0 && statusGravado != de.codigo)
                GravarEvento(dados, aOS, QStringLiteral("AJUSTE"),
                             QStringLiteral("Status sincronizado com situacao alterada por fora (importacao legada)"));
            if (destino == QLatin1String("F")) {
                // The order takes the longest warranty among its lines: 30, 90 and NULL give 90,
                // and an end date 90 days from today. With no warranty at all the result is 0, and
                // both columns are written as NULL.
                const int dias = inteiro(dados.Valor(
                    QStringLiteral("SELECT MAX(GARANTIA_DIAS) FROM OS_DETALHE WHERE FK_OS_MASTER = ?"), {aOS}));
                dados.Executa(QStringLiteral("UPDATE OS_MASTER SET GARANTIA_DIAS = ?, GARANTIA_FIM = ? WHERE CODIGO = ?"),
                              {nuloSeZero(dias),
                               dias > 0 ? QVariant(agora.date().addDays(dias)) : QVariant(QMetaType(QMetaType::QDate)),
                               aOS});
            } else if (destino == QLatin1String("A")) {
                // Only the end date is cleared when the order is open again. GARANTIA_DIAS keeps
                // its value until the next conclusion computes both anew.
                dados.Executa(QStringLiteral("UPDATE OS_MASTER SET GARANTIA_FIM = NULL WHERE CODIGO = ?"), {aOS});
            }
            GravarEvento(dados, aOS, QStringLiteral("STATUS"), QStringLiteral("Transicao de status"), de.nome, para.nome);
            TPontosDeFalha::Passar("os.status.antes_do_commit");
            // Set only after all the writes. The early exit for an order already in the target
            // status returns true without it.
            mudou = true;
            return true;
        },
        &tentativa);
    if (!ok) return r;
    r.Sucesso = true;
    // Success without a change: the commission must not be launched or reversed a second time.
    if (!mudou) return r;

    // The commission follows the change; a failure there leaves the change standing, and is seen.
    QString falha;
    if (destino == QLatin1String("F")) {
        QString msg;
        if (!LancarComissaoOS(dados, aOS, msg)) falha = msg;
    } else if (atual == QLatin1String("F") && (destino == QLatin1String("C") || destino == QLatin1String("A"))) {
        if (!EstornarComissaoAbertaOS(dados, aOS))
            falha = QStringLiteral("Falha ao excluir a comissao em aberto da OS %1.").arg(aOS);
    }
    if (!falha.isEmpty()) {
        TLog::Erro(kModulo, QStringLiteral("comissao da OS %1 apos a transicao de status").arg(aOS), falha);
        // Written after the status transaction has ended, so the event does not depend on it and
        // Sucesso stays true.
        GravarEvento(dados, aOS, QStringLiteral("FINANCEIRO"), QStringLiteral("Comissao nao atualizada: ") + falha);
    }
    return r;
}

// Gives a type its default statuses and transitions, called by SalvarTipo for a new type. A type
// that already has a status is left untouched, so a repeated call adds no duplicates. Without
// these rows MudarStatusPorEspelho refuses every move for the type.
void TOSController::SemearStatusPadrao(TDados& dados, int aTipo)
{
    if (aTipo < 1) return;
    if (existe(dados, QStringLiteral("SELECT FIRST 1 1 FROM OS_STATUS WHERE FK_OS_TIPO = ?"), aTipo)) return;
    TransacaoDados t(dados.Conexao());
    // Each letter appears once, so statusDaLetra has exactly one candidate per letter at first.
    // ORCAMENTO is listed last but sorts first through its ORDEM of 0.
    const struct
    {
        const char* nome;
        const char* espelho;
        int ordem;
    } status[] = {{"ABERTA", "A", 1}, {"CONCLUIDA", "F", 2}, {"CANCELADA", "C", 3}, {"FATURADA", "I", 4},
                  {"ORCAMENTO", "O", 0}};
    // Maps each letter to the key just created, because the transitions below are written by
    // letter but stored by status code.
    std::map<QString, int> codigos;
    for (const auto& s : status) {
        const int codigo = ChaveNova(dados, QStringLiteral("OS_STATUS"));
        dados.Executa(QStringLiteral("INSERT INTO OS_STATUS (CODIGO, FK_OS_TIPO, DESCRICAO, ORDEM, SITUACAO_ESPELHO, "
                                     "DE_SISTEMA, ATIVO) VALUES (?, ?, ?, ?, ?, 'S', 'S')"),
                      {codigo, aTipo, QString::fromLatin1(s.nome), s.ordem, QString::fromLatin1(s.espelho)});
        codigos[QString::fromLatin1(s.espelho)] = codigo;
    }
    const struct
    {
        const char* de;
        const char* para;
        const char* supervisor;
        const char* efeito;
    } transicoes[] = {{"A", "F", "N", "B"}, {"F", "A", "S", "E"}, {"A", "C", "N", "N"}, {"F", "C", "S", "E"},
                      {"F", "I", "N", "N"}, {"O", "A", "N", "N"}, {"O", "C", "N", "N"}};
    for (const auto& tr : transicoes)
        dados.Executa(QStringLiteral("INSERT INTO OS_STATUS_TRANSICAO (CODIGO, FK_OS_TIPO, FK_STATUS_DE, FK_STATUS_PARA, "
                                     "EXIGE_SUPERVISOR, CAMPO_OBRIGATORIO, EFEITO_ESTOQUE) VALUES (?, ?, ?, ?, ?, NULL, ?)"),
                      {ChaveNova(dados, QStringLiteral("OS_STATUS_TRANSICAO")), aTipo,
                       codigos[QString::fromLatin1(tr.de)], codigos[QString::fromLatin1(tr.para)],
                       QString::fromLatin1(tr.supervisor), QString::fromLatin1(tr.efeito)});
    t.Confirma();
}

// An item not yet saved has no key and answers false without a query. A failed read is logged and
// also answers false.
bool TOSController::ItemComEstoqueBaixado(TDados& dados, int aItem)
{
    if (aItem < 1) return false;
    try {
        return txt(dados.Valor(QStringLiteral("SELECT ESTOQUE_BAIXADO FROM OS_DETALHE WHERE CODIGO = ?"), {aItem}))
                   .toUpper() == QLatin1String("S");
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("estoque baixado do item %1").arg(aItem), mensagemDe(e));
        return false;
    }
}

// Deletes an open order or a quotation that nothing else depends on. The lock comes before the
// checks, so another terminal cannot change the order's row between the checks and the deletion.
bool TOSController::ExcluirOS(TDados& dados, int aOS, QString& aMsg)
{
    return unidade(dados, QStringLiteral("Erro ao excluir a OS: "), aMsg, [&] {
        travarOrdem(dados, aOS);
        // One statement fetches everything the rules below need, so they all judge the same
        // reading of the order.
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT M.SITUACAO, M.FK_NFE, "
                           "(SELECT COUNT(*) FROM OS_PAGAMENTO P WHERE P.FK_OS = M.CODIGO), "
                           "(SELECT COUNT(*) FROM OS_DETALHE D WHERE D.FK_OS_MASTER = M.CODIGO AND "
                           "TRIM(D.ESTOQUE_BAIXADO) = 'S'), "
                           "(SELECT COUNT(*) FROM OS_MASTER O WHERE O.FK_OS_ORIGEM = M.CODIGO), "
                           "(SELECT COUNT(*) FROM OS_RECORRENCIA R WHERE R.FK_OS_MODELO = M.CODIGO) "
                           "FROM OS_MASTER M WHERE M.CODIGO = ?"),
            {aOS});
        if (!q.next()) {
            aMsg = QStringLiteral("OS não encontrada.");
            return false;
        }
        const QString sit = situacao(q.value(0));
        // All conditions are evaluated while the row is still available, but only the first that
        // applies is reported. The sequence therefore decides the message: a concluded order with
        // payments is refused for its situation, not for the payments.
        const struct
        {
            bool recusa;
            const char* mensagem;
        } regras[] = {
            {sit != QLatin1String("A") && sit != QLatin1String("O"),
             "Só OS EM ABERTO ou ORÇAMENTO pode ser excluída. Finalizada/faturada: use o Cancelar."},
            {inteiro(q.value(1)) > 0, "OS tem NF-e vinculada - não pode ser excluída."},
            {inteiro(q.value(2)) > 0, "OS tem recebimento lançado - estorne no Financeiro antes de excluir."},
            {inteiro(q.value(3)) > 0, "OS tem item com estoque baixado - use o Cancelar (o cancelamento estorna o estoque)."},
            {inteiro(q.value(4)) > 0, "OS é origem de outra OS (orçamento aprovado) - não pode ser excluída."},
            {inteiro(q.value(5)) > 0, "OS é modelo de recorrência (contrato) - remova o contrato antes."},
        };
        q.finish();
        for (const auto& regra : regras)
            if (regra.recusa) {
                // The messages are plain char literals with accented letters, so they have to be
                // read as UTF-8.
                aMsg = QString::fromUtf8(regra.mensagem);
                return false;
            }
        apagarOrdem(dados, aOS);
        return true;
    });
}

// Removes an order in which nothing was filled in. The answer tells whether it was deleted; the
// text of a refusal or failure stays in the local msg and does not reach the caller.
bool TOSController::ExcluirOSSeVazia(TDados& dados, int aOS)
{
    if (aOS < 1) return false;
    QString msg;
    bool apagou = false;
    unidade(dados, QStringLiteral("Falha ao excluir a OS vazia: "), msg, [&] {
        // Reset on entry, so a run that was undone cannot leave it true.
        apagou = false;
        travarOrdem(dados, aOS);
        // One row comes back only if every listed column is blank or zero and no child row carries
        // content. Checklist answers and extra fields are judged by content, so rows with blank
        // values do not keep the order; for the other child tables one row is enough. A new column
        // that users fill in must be added here, or an order holding only that would be deleted as
        // empty.
        const QVariant vazia = dados.Valor(
            QStringLiteral(
                "SELECT 1 FROM OS_MASTER M WHERE M.CODIGO = ? AND COALESCE(NULLIF(TRIM(M.SITUACAO), ''), 'A') IN ('A', 'O') AND "
                "COALESCE(M.FK_NFE, 0) = 0 AND COALESCE(M.FK_CLIENTE, 0) = 0 AND COALESCE(M.FK_ATENDENDE, 0) = 0 AND "
                "COALESCE(M.FK_TECNICO_AGENDA, 0) = 0 AND COALESCE(M.TOTAL_GERAL, 0) = 0 AND COALESCE(M.ANO, 0) = 0 AND "
                "COALESCE(TRIM(M.KM), '') IN ('', '0') AND "
                "COALESCE(TRIM(M.NOME), '') = '' AND COALESCE(TRIM(M.FONE1), '') = '' AND "
                "COALESCE(TRIM(M.DOCUMENTO), '') = '' AND COALESCE(TRIM(M.DESCRICAO), '') = '' AND "
                "COALESCE(TRIM(M.MARCA), '') = '' AND COALESCE(TRIM(M.MODELO), '') = '' AND "
                "COALESCE(TRIM(M.NUMERO_SERIE), '') = '' AND COALESCE(TRIM(M.PLACA), '') = '' AND "
                "COALESCE(TRIM(M.PROBLEMA), '') = '' AND COALESCE(TRIM(M.LAUDO), '') = '' AND "
                "COALESCE(TRIM(M.OBSERVACOES), '') = '' AND M.DATA_AGENDADA IS NULL AND M.HORA_AGENDADA IS NULL AND "
                "COALESCE(TRIM(M.PREVISAO_ENTREGA), '') = '' AND "
                "NOT EXISTS(SELECT 1 FROM OS_DETALHE X WHERE X.FK_OS_MASTER = M.CODIGO) AND "
                "NOT EXISTS(SELECT 1 FROM OS_MATERIAIS X WHERE X.FK_OS = M.CODIGO) AND "
                "NOT EXISTS(SELECT 1 FROM OS_PAGAMENTO X WHERE X.FK_OS = M.CODIGO) AND "
                "NOT EXISTS(SELECT 1 FROM OS_TECNICO X WHERE X.FK_OS = M.CODIGO) AND "
                "NOT EXISTS(SELECT 1 FROM OS_ANEXO X WHERE X.FK_OS = M.CODIGO) AND "
                "NOT EXISTS(SELECT 1 FROM OS_IMAGEM X WHERE X.FK_OS_MASTER = M.CODIGO) AND "
                "NOT EXISTS(SELECT 1 FROM OS_CHECKLIST_RESP X WHERE X.FK_OS = M.CODIGO AND "
                "(COALESCE(TRIM(X.RESPOSTA), '') <> '' OR COALESCE(TRIM(X.OBSERVACAO), '') <> '')) AND "
                "NOT EXISTS(SELECT 1 FROM OS_CAMPO_VALOR X WHERE X.FK_OS = M.CODIGO AND "
                "(COALESCE(TRIM(X.VALOR), '') <> '' OR X.VALOR_NUM IS NOT NULL OR X.VALOR_DATA IS NOT NULL)) AND "
                "NOT EXISTS(SELECT 1 FROM OS_MASTER X WHERE X.FK_OS_ORIGEM = M.CODIGO) AND "
                "NOT EXISTS(SELECT 1 FROM OS_RECORRENCIA X WHERE X.FK_OS_MODELO = M.CODIGO)"),
            {aOS});
        if (!vazia.isValid()) return false;
        apagarOrdem(dados, aOS);
        apagou = true;
        return true;
    });
    return apagou;
}
