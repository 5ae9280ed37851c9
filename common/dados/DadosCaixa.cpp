// Cash book, customer ledger and receivables: the rules of the shared financial tables.
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/AuditoriaEstorno.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <cmath>

namespace {
QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}

// Amounts are rounded to cents before they are stored, so that sums over the cash book match what
// is shown.
QVariant dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v).roundCents().toVariant();
}
} // namespace

// Writes a cash entry for money coming in, hence the fixed 0 in SAIDA. IDCR goes to FKRECEBER, the
// column by which LimpaCaixa later finds the row. Unlike LimpaCaixa, this method does not call
// Commit.
void TDados::InsereCaixa(int Empresa, int IDCR, int FKPLANO, int FKCONTA, int ID_USUARIO, const QString& TIPO_MOVIMENTO,
                         const QString& FPG, const QString& DOC, const QString& HISTORICO, const QString& TRANSFERENCIA,
                         const QString& ECARTAO, double ENTRADA)
{
    // The clock is read once, so the date and the time stay consistent even around midnight.
    const QDateTime t = agora();
    const int codigo = ChaveNova(*this, QStringLiteral("CAIXA"));
    // A blank or non-numeric TRANSFERENCIA is stored as 0. The amount arrives as a double and is
    // rounded to cents, so 0.1 + 0.2 is stored as 0.30.
    Executa(QStringLiteral(
                "INSERT INTO CAIXA (CODIGO, EMISSAO, HORA_EMISSAO, DT_CADASTRO, DOC, FKPLANO, FKCONTA, HISTORICO, "
                "TRANSFERENCIA, ECARTAO, ID_USUARIO, EMPRESA, TIPO_MOVIMENTO, FPG, FKRECEBER, ENTRADA, SAIDA) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {codigo, t.date(), t.time(), t.date(), DOC, FKPLANO, FKCONTA, HISTORICO, TRANSFERENCIA.trimmed().toInt(),
             ECARTAO, ID_USUARIO, Empresa, TIPO_MOVIMENTO, FPG, IDCR,
             Currency::fromDouble(ENTRADA).roundCents().toVariant()});
}

// Deletes all the cash entries of one receivable and commits at once, which also commits whatever
// the caller left pending on the same transaction.
void TDados::LimpaCaixa(int Codigo)
{
    // Entries written by hand may carry 0 in FKRECEBER: key 0 names no receivable.
    if (Codigo < 1) return;
    Executa(QStringLiteral("DELETE FROM CAIXA WHERE FKRECEBER = ?"), {Codigo});
    Commit();
}

// Codigo is the customer's key and not a receivable's: the flag is cleared on all the receivables
// of that customer.
void TDados::limpaFlagCR(int Codigo)
{
    Executa(QStringLiteral("UPDATE CRECEBER SET FLAG = 'N' WHERE FKCLIENTE = ?"), {Codigo});
    Commit();
}

// The same for payables, where Codigo is the supplier's key.
void TDados::limpaFlagCP(int Codigo)
{
    Executa(QStringLiteral("UPDATE CPAGAR SET FLAG = 'N' WHERE FKFORNECE = ?"), {Codigo});
    Commit();
}

// Undoes the financial side of one sale in three stages: the audit while the rows still exist, the
// database changes in one transaction, and last the remittance file, which no rollback could bring
// back.
void TDados::EstornaFinanceiro(int Codigo)
{
    // Rows not tied to a sale may carry 0 in their sale column: key 0 names no sale.
    if (Codigo < 1) return;
    // The audit is an optional service; when none is registered, the undo goes on without it.
    if (TAuditoriaEstorno* auditoria = TServico<TAuditoriaEstorno>::Buscar()) {
        try {
            auditoria->EstornoFinanceiro(Codigo, idUsuario);
        } catch (...) {
            // The audit never stops the undo.
            IgnorarFalha(QStringLiteral("EstornaFinanceiro"),
                         QStringLiteral("auditoria do estorno da venda ") + QString::number(Codigo));
        }
    }

    // Declared outside the block below because they are needed after the transaction has ended.
    QString arquivoRemessa;
    bool remessaCancelada = false;
    {
        TransacaoDados t(Conexao());
        // Only the receivable with the lowest CODIGO tells which remittance and file the sale
        // belongs to.
        QSqlQuery r = Executa(
            QStringLiteral("SELECT FIRST 1 REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID FROM CRECEBER WHERE FK_VENDA = ? "
                           "ORDER BY CODIGO"),
            {Codigo});
        QString uuid;
        if (r.next()) {
            arquivoRemessa = r.value(0).toString().trimmed();
            uuid = r.value(1).toString().trimmed();
        }
        // Closes the cursor on CRECEBER before rows of that table are deleted in the same
        // transaction.
        r.finish();
        if (!uuid.isEmpty()) {
            // A remittance that also carries other sales' boletos stays as it is.
            const int outras = Valor(QStringLiteral("SELECT COUNT(*) FROM CRECEBER WHERE ID_CBR_REMESSA_UUID = ? "
                                                    "AND FK_VENDA IS DISTINCT FROM ?"),
                                     {uuid, Codigo})
                                   .toInt();
            // The count uses IS DISTINCT FROM so that receivables without a sale count as others
            // too; with <> a null FK_VENDA would be passed over. If a remittance holds two
            // receivables of sale 10 and one without a sale, undoing sale 10 counts 1 and the
            // remittance is kept.
            if (outras == 0) {
                Executa(QStringLiteral("UPDATE CBR_REMESSA SET CANCELADA = 'S' WHERE ID_CBR_REMESSA_UUID = ?"), {uuid});
                remessaCancelada = true;
            } else {
                TLog::Aviso(
                    QStringLiteral("EstornaFinanceiro"), QStringLiteral("remessa mantida"),
                    QStringLiteral("venda %1: a remessa %2 contém títulos de outras vendas").arg(Codigo).arg(uuid));
            }
        }
        // The sale's cash, receivables (their settlements first: none is left pointing at a
        // deleted row), customer account, register movements and store credit spent, in that
        // order, in one statement.
        Executa(QStringLiteral("EXECUTE BLOCK (V INTEGER = ?) AS BEGIN "
                               "DELETE FROM CAIXA WHERE FKVENDA = :V; "
                               "DELETE FROM CRRECEBIMENTO WHERE FKRECEBER IN "
                               "(SELECT CODIGO FROM CRECEBER WHERE FK_VENDA = :V); "
                               "DELETE FROM CRECEBER WHERE FK_VENDA = :V; "
                               "DELETE FROM PESSOA_CONTA WHERE FKVENDA = :V; "
                               "DELETE FROM CONTAS_MOVIMENTO WHERE FKVENDA = :V; "
                               "DELETE FROM CLIENTE_CREDITO WHERE FK_VENDA = :V AND TIPO = 'U'; END"),
                {Codigo});
        t.Confirma();
    }
    // The file goes only once the undo is committed, and only from a remittance folder.
    if (remessaCancelada && !arquivoRemessa.isEmpty()) {
        try {
            // The undo is already committed here, so an error in deleting the file is only logged
            // and does not reach the caller.
            ApagaArquivoDeRemessa(arquivoRemessa);
        } catch (const std::exception& e) {
            TLog::Erro(QStringLiteral("EstornaFinanceiro"), QStringLiteral("arquivo de remessa"),
                       QString::fromUtf8(e.what()));
        }
    }
}

// With a due date of 1 March and a grace of 5 days, 6 March still gives 0 and 7 March gives 6, not
// 1. A missing date on either side gives 0.
double TDados::DiasAtraso(const QDate& DataVencimento, const QDate& DataAtual, int Carencia)
{
    if (!DataVencimento.isValid() || !DataAtual.isValid()) return 0;
    // The grace period decides whether interest is due; the days count from the due date.
    if (DataAtual > DataVencimento.addDays(Carencia)) return double(DataVencimento.daysTo(DataAtual));
    return 0;
}

double TDados::CalculaJuros(const QDate& DTVENCIMENTO)
{
    const int carencia = int(Currency::fromVariant(Empresa(QStringLiteral("CARENCIA_JUROS"))).toDouble());
    const double jurosDia = Currency::fromVariant(Empresa(QStringLiteral("JUROS_DIA"))).toDouble();
    return DiasAtraso(DTVENCIMENTO, agora().date(), carencia) * jurosDia;
}

// Lists the sale's instalments on one line in the order of their codes, such as "05/03/2025 150,00
// 05/04/2025 150,00". An instalment without a date keeps its amount; a sale without instalments
// gives an empty text.
QString TDados::GetParcelas(int Codigo)
{
    QString texto;
    QSqlQuery q = Executa(QStringLiteral("SELECT DTVENCIMENTO, VALOR FROM CRECEBER WHERE FK_VENDA = ? ORDER BY CODIGO"),
                          {Codigo});
    while (q.next()) {
        const QDate venc = q.value(0).toDate();
        const QString valor = Currency::fromVariant(q.value(1)).toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
        texto += QLatin1Char(' ') + (venc.isValid() ? venc.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                 QLatin1Char(' ') + valor;
    }
    return texto.trimmed();
}

// A code other than A or F comes back exactly as it was given, spaces included.
QString TDados::SituacaoConta(const QString& SITUACAO)
{
    const QString s = SITUACAO.trimmed();
    if (s == QLatin1String("A")) return QStringLiteral("ABERTO");
    if (s == QLatin1String("F")) return QStringLiteral("FECHADO");
    return SITUACAO;
}

// ---------------------------------------------------------------------------------------------
// Cash-book rows

QVariantMap TDados::CaixaNovoRegistro() const
{
    return {{QStringLiteral("DT_CADASTRO"), agora().date()}};
}

// Inserts a row from a map of column names to values and returns its code. With TRANSFERENCIA
// equal to 1 it also writes the matching entry in the other account, inside the same transaction.
int TDados::GravaCaixa(QVariantMap linha)
{
    TransacaoDados t(Conexao());
    QVariantMap m;
    // Column names become part of the statement and cannot be bound like values, so each goes
    // through IdentificadorSql. Upper case also lets the lookups below find a key however the
    // caller wrote it.
    for (auto it = linha.cbegin(); it != linha.cend(); ++it) m.insert(IdentificadorSql(it.key().toUpper()), it.value());
    // A missing, null or non-positive code gets a new key; a positive one is kept as given.
    if (m.value(QStringLiteral("CODIGO")).toInt() <= 0)
        m.insert(QStringLiteral("CODIGO"), ChaveNova(*this, QStringLiteral("CAIXA")));
    QStringList colunas, marcas;
    QVariantList valores;
    // Names, marks and values are filled in the same pass, which keeps the three lists in step.
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        colunas << it.key();
        marcas << QStringLiteral("?");
        // Only these three columns are rounded to cents. A null amount stays NULL instead of
        // becoming zero.
        const bool monetario = it.key() == QLatin1String("ENTRADA") || it.key() == QLatin1String("SAIDA") ||
                               it.key() == QLatin1String("SALDO");
        valores << (monetario && !it.value().isNull() ? dinheiro(it.value()) : it.value());
    }
    Executa(QStringLiteral("INSERT INTO CAIXA (%1) VALUES (%2)")
                .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            valores);
    // A transfer takes money out of one account and into another: both entries or none.
    if (m.value(QStringLiteral("TRANSFERENCIA")).toInt() == 1) InsereEspelhoTransferencia(m);
    t.Confirma();
    return m.value(QStringLiteral("CODIGO")).toInt();
}

// Writes the other half of a transfer. It inserts directly and not through GravaCaixa, because
// this row also carries TRANSFERENCIA 1 and would be mirrored again without end. It confirms
// nothing itself, leaving that to the caller's transaction.
int TDados::InsereEspelhoTransferencia(const QVariantMap& origem)
{
    const QDateTime t = agora();
    // The two sides are swapped: 200 leaving the first account in SAIDA enters the other as
    // ENTRADA.
    const Currency entrada = Currency::fromVariant(origem.value(QStringLiteral("SAIDA"))).roundCents();
    const Currency saida = Currency::fromVariant(origem.value(QStringLiteral("ENTRADA"))).roundCents();
    // The plan follows the direction of the mirrored entry: one for money going out, another for
    // money coming in. If both amounts are positive the incoming plan wins, and with neither it
    // stays 0.
    QVariant plano = 0;
    if (saida > Currency()) plano = Empresa(QStringLiteral("ID_PLANO_TRANSFERENCIA_D"));
    if (entrada > Currency()) plano = Empresa(QStringLiteral("ID_PLANO_TRANSFERENCIA_C"));
    const int codigo = ChaveNova(*this, QStringLiteral("CAIXA"));
    const QString contaOrigem = origem.value(QStringLiteral("FKCONTA")).toString();
    // FK_CONTA1 of the original row becomes the account of this one, and the original account goes
    // to FK_PAI. DOC points back to the source row: code 57 gives "TRF.57".
    Executa(QStringLiteral(
                "INSERT INTO CAIXA (CODIGO, EMISSAO, DOC, FKCONTA, FK_PAI, HISTORICO, ENTRADA, SAIDA, SALDO, FKPLANO, "
                "BLOQUEADO, FKVENDA, TRANSFERENCIA, EMPRESA, DT_CADASTRO, HORA_EMISSAO, ID_USUARIO) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 'S', ?, 1, ?, ?, ?, ?)"),
            {codigo, t.date(), QStringLiteral("TRF.") + origem.value(QStringLiteral("CODIGO")).toString(),
             origem.value(QStringLiteral("FK_CONTA1")), origem.value(QStringLiteral("FKCONTA")),
             QStringLiteral("TRANSFERENCIA P/ CAIXA Nº") + contaOrigem, entrada.toVariant(), saida.toVariant(), plano,
             origem.value(QStringLiteral("FKVENDA")), origem.value(QStringLiteral("EMPRESA")), t.date(), t.time(),
             origem.value(QStringLiteral("ID_USUARIO"))});
    return codigo;
}
