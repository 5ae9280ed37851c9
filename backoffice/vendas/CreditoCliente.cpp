/*
 * Reads and reverses customer credit kept as a ledger in CLIENTE_CREDITO, where a balance is not
 * stored but summed from the entries. Saldos(), Extrato() and the receipt only read; Estornar()
 * adds an 'E' entry that points to the reversed one through FK_CREDITO and leaves the original as
 * it was. The rule that 'G' adds and any other type subtracts is written both in kSaldo and in the
 * receipt's query, so a new type has to be considered in both.
 */
#include "backoffice/vendas/CreditoCliente.h"

#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QSqlQuery>

namespace {

QString txt(const QVariant& v)
{
    return v.toString().trimmed();
}

QString moeda(Currency v)
{
    return TRelatorioHtml::Formatar(v.toVariant(), QStringLiteral("moeda"));
}

// Entries G 100, U 30 and E 20 give 100 - 30 - 20 = 50, so VALOR is expected to be stored without
// a sign. The query using this must name the table C and wrap the sum in COALESCE, as SUM over no
// rows is null.
const QString kSaldo = QStringLiteral("SUM(CASE WHEN C.TIPO = 'G' THEN C.VALOR ELSE -C.VALOR END)");

} // namespace

TCreditoCliente::TCreditoCliente(TDados& dados) : m_dados(dados) {}

// A positive customer code wins and the name filter is then ignored; with neither, all customers
// in the ledger are listed. A customer without entries is absent from the result rather than shown
// with zero.
QVector<TSaldoCredito> TCreditoCliente::Saldos(int cliente, const QString& filtro) const
{
    QString where;
    QVariantList p;
    if (cliente > 0) {
        where = QStringLiteral(" WHERE C.FK_CLIENTE = ?");
        p << cliente;
    } else if (!filtro.trimmed().isEmpty()) {
        where = QStringLiteral(" WHERE UPPER(P.RAZAO) CONTAINING UPPER(CAST(? AS VARCHAR(150)))");
        p << filtro.trimmed();
    }
    // The LEFT JOIN keeps credit whose PESSOA row is gone, with an empty name. MAX() is there only
    // so the name can be selected while grouping by the code alone.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT C.FK_CLIENTE, MAX(P.RAZAO), COALESCE(") + kSaldo +
                                      QStringLiteral(", 0) FROM CLIENTE_CREDITO C LEFT JOIN PESSOA P ON P.CODIGO = "
                                                     "C.FK_CLIENTE") +
                                      where + QStringLiteral(" GROUP BY C.FK_CLIENTE ORDER BY 2, 1"),
                                  p);
    QVector<TSaldoCredito> r;
    while (q.next()) r.append({q.value(0).toInt(), txt(q.value(1)), Currency::fromVariant(q.value(2))});
    return r;
}

// Newest entry first. The values come as stored, without the sign the receipt gives them, so the
// type is needed to tell a credit from a use. A null return or sale number becomes 0.
QVector<TLancamentoCredito> TCreditoCliente::Extrato(int cliente) const
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DATA, HORA, TIPO, COALESCE(VALOR, 0), "
                                                 "COALESCE(FK_DEVOLUCAO, 0), COALESCE(FK_VENDA, 0), HISTORICO "
                                                 "FROM CLIENTE_CREDITO WHERE FK_CLIENTE = ? ORDER BY CODIGO DESC"),
                                  {cliente});
    QVector<TLancamentoCredito> r;
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toTime(), txt(q.value(3)),
                  Currency::fromVariant(q.value(4)), q.value(5).toInt(), q.value(6).toInt(), txt(q.value(7))});
    return r;
}

// The receipt's SQL repeats these words, so change both together. An unknown type comes back
// trimmed but otherwise unchanged.
QString TCreditoCliente::Movimento(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("G")) return QStringLiteral("GERADO");
    if (t == QLatin1String("U")) return QStringLiteral("UTILIZADO");
    if (t == QLatin1String("E")) return QStringLiteral("ESTORNADO");
    return t;
}

void TCreditoCliente::MontarComprovante(TRelatorioHtml& r, int cliente) const
{
    const QString razao = txt(m_dados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {cliente}));
    r.DefinirTitulo(QStringLiteral("Comprovante de Crédito do Cliente"),
                    QStringLiteral("Cliente: ") + razao + QStringLiteral(" (cód. ") + QString::number(cliente) +
                        QStringLiteral(")"));
    r.AddInfo(QStringLiteral("Saldo de crédito disponível: R$ ") +
              moeda(TDevolucaoController::SaldoCreditoCliente(m_dados, cliente)));
    r.AddInfo(QStringLiteral(
        "Crédito válido para abatimento em compras nesta loja (forma de pagamento CRÉDITO CLIENTE no caixa)."));
    r.RotuloAssinatura = QStringLiteral("Assinatura do cliente");
    using A = TRelatorioHtml::Alinhamento;
    // The second argument names a column of the query below and must match its name or alias
    // there, as MOVIMENTO and VALOR do.
    r.AddColuna(QStringLiteral("Lanç."), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Data"), QStringLiteral("DATA"), A::raCentro, QStringLiteral("data"));
    r.AddColuna(QStringLiteral("Movimento"), QStringLiteral("MOVIMENTO"), A::raCentro);
    r.AddColuna(QStringLiteral("Devolução Nº"), QStringLiteral("FK_DEVOLUCAO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Venda Nº"), QStringLiteral("FK_VENDA"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Histórico"), QStringLiteral("HISTORICO"), A::raEsquerda);
    r.AddColuna(QStringLiteral("Valor R$"), QStringLiteral("VALOR"), A::raDireita, QStringLiteral("moeda"), true);
    // VALOR is signed here, so G 100 and U 30 print as 100 and -30 and the lines add up to the
    // balance. They run oldest first, the reverse of Extrato().
    r.ExecutarSQL(QStringLiteral("SELECT CODIGO, DATA, CASE TRIM(TIPO) WHEN 'G' THEN 'GERADO' WHEN 'U' THEN "
                                 "'UTILIZADO' WHEN 'E' THEN 'ESTORNADO' ELSE TIPO END AS MOVIMENTO, FK_DEVOLUCAO, "
                                 "FK_VENDA, HISTORICO, CASE WHEN TIPO = 'G' THEN VALOR ELSE -VALOR END AS VALOR "
                                 "FROM CLIENTE_CREDITO WHERE FK_CLIENTE = ? ORDER BY CODIGO"),
                  {cliente});
}

// Cancels a whole generated credit, never a part of it. Returns true only after the commit; the
// checks before the transaction give the user a specific message, while the balance that counts is
// tested again inside the INSERT.
bool TCreditoCliente::Estornar(int cliente, int lancamento, const std::function<bool()>& autorizar)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT TIPO, COALESCE(VALOR, 0) FROM CLIENTE_CREDITO "
                                                 "WHERE CODIGO = ? AND FK_CLIENTE = ?"),
                                  {lancamento, cliente});
    // A missing entry, one of another customer and one that is not 'G' are all refused with the
    // same message.
    if (!q.next() || txt(q.value(0)) != QLatin1String("G")) {
        TDialogo::Mensagem(QString::fromLatin1(TextoSelecioneGerado));
        return false;
    }
    const Currency valor = Currency::fromVariant(q.value(1));
    // The value has been copied out already; after finish() the row can no longer be read.
    q.finish();
    // A reversal carries the code of its credit in FK_CREDITO, so one match means this credit was
    // already cancelled.
    if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_CREDITO = ?"), {lancamento}).toInt() >
        0) {
        TDialogo::Mensagem(QString::fromLatin1(TextoJaEstornado));
        return false;
    }
    const Currency saldo = TDevolucaoController::SaldoCreditoCliente(m_dados, cliente);
    // With a credit of 100 and a balance of 70, part has been spent and the reversal is blocked.
    // The small margin keeps a rounding difference from blocking a credit that is still whole.
    if (valor > saldo + Currency::fromRaw(50)) {
        TDialogo::Mensagem(QStringLiteral("Saldo atual (R$") + moeda(saldo) +
                           QStringLiteral(") menor que o valor deste credito (R$") + moeda(valor) +
                           QStringLiteral("); parte ja foi utilizada. Estorno bloqueado."));
        return false;
    }
    if (!TDialogo::Confirmar(QStringLiteral("Confirmacao"), QStringLiteral("Estornar (cancelar) o credito de R$") +
                                                                moeda(valor) + QStringLiteral(" deste cliente?")))
        return false;
    // A supervisor needs no further approval. For anyone else the answer comes from autorizar, and
    // an empty callback counts as a refusal. The result stays in m_dados.vAutorizar after the
    // call.
    m_dados.vAutorizar = true;
    if (!m_dados.eSupervisor) m_dados.vAutorizar = autorizar && autorizar();
    if (!m_dados.vAutorizar) return false;

    TransacaoDados t(m_dados.Conexao());
    // The customer's row is the lock of its credit (as the spending of credit takes it); the
    // balance check and the insert are one statement after it.
    m_dados.Executa(QStringLiteral("SELECT CODIGO FROM PESSOA WHERE CODIGO = ? WITH LOCK"), {cliente}).finish();
    // Date and time come from one reading of the clock; two readings around midnight could store
    // the new time with the old date.
    const QDateTime agora = TAmbiente::Atual().Agora();
    const int codigo =
        m_dados.Numerador(QStringLiteral("CLIENTE_CREDITO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    // RDB$DATABASE has exactly one row, so the SELECT yields one entry if the balance covers the
    // value and none if it does not. For a value of 100, a balance of 99.996 passes (100.001) and
    // 99.99 does not (99.995). The value and the customer are each bound twice, so the order of
    // the list must follow the question marks.
    QSqlQuery ins = m_dados.Executa(
        QStringLiteral("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, DATA, HORA, TIPO, VALOR, FK_USUARIO, "
                       "HISTORICO, FK_CREDITO) SELECT ?, ?, ?, ?, ?, 'E', CAST(? AS NUMERIC(15, 2)), ?, ?, ? "
                       "FROM RDB$DATABASE WHERE CAST(? AS NUMERIC(18, 4)) <= (SELECT COALESCE(") +
            kSaldo + QStringLiteral(", 0) FROM CLIENTE_CREDITO C WHERE C.FK_CLIENTE = ?) + 0.005"),
        {codigo, cliente, m_dados.idEmpresa, agora.date(), agora.time(), valor.toVariant(),
         m_dados.idUsuario > 0 ? QVariant(m_dados.idUsuario) : QVariant(),
         (QStringLiteral("ESTORNO MANUAL DO CREDITO No.") + QString::number(lancamento)).left(100), lancamento,
         valor.toVariant(), cliente});
    // No row inserted means the balance no longer covered the credit once the customer was locked.
    // The transaction is undone before the message, so the lock is not held while the dialog waits
    // for the user.
    if (ins.numRowsAffected() < 1) {
        t.Desfaz();
        TDialogo::Mensagem(QString::fromLatin1(TDevolucaoController::TextoSaldoInsuficiente));
        return false;
    }
    ins.finish();
    t.Confirma();
    return true;
}
