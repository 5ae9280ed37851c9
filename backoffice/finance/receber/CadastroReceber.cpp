/*
 * Enters, reads, changes and deletes receivables, apart from their settlement. Gravar normalizes
 * and checks the typed data, then either updates one open row or inserts a series of monthly rows
 * through Inserir. The Recusa methods tell beforehand whether a row may be changed or deleted;
 * Gravar and Excluir check again inside their own transactions, since the row can change between
 * the question and the write.
 */
#include "backoffice/finance/receber/CadastroReceber.h"

#include "backoffice/finance/parcelas/ParcelasMensais.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}
QVariant dataOuNula(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
// Parallel to the texts in Tipos(): the position links the two, so CARTÃO at index 2 is stored as
// "R". Both lists must keep the same order and length.
const char* const kLetras[] = {"T", "C", "R", "B"};
} // namespace

TCadastroReceber::TCadastroReceber(TDados& dados) : m_dados(dados) {}

QStringList TCadastroReceber::Tipos()
{
    return {QStringLiteral("CARTEIRA"), QStringLiteral("CHEQUE"), QStringLiteral("CARTÃO"), QStringLiteral("BOLETO")};
}

QString TCadastroReceber::LetraDoTipo(int indice)
{
    return indice >= 0 && indice < 4 ? QString::fromLatin1(kLetras[indice]) : QStringLiteral("T");
}

// Answers -1 for an unknown letter, which Gravar uses as its validity test; LetraDoTipo instead
// falls back to "T".
int TCadastroReceber::IndiceDoTipo(const QString& letra)
{
    for (int i = 0; i < 4; ++i)
        if (letra.trimmed() == QLatin1String(kLetras[i])) return i;
    return -1;
}

TReceber TCadastroReceber::Novo() const
{
    TReceber r;
    r.data = hoje();
    r.empresa = m_dados.idEmpresa;
    return r;
}

// The values are read by position, so a change to the column list must be followed below. NULL
// numbers arrive as 0 and NULL texts as empty, so an empty SITUACAO counts as open in the
// comparisons made on it.
std::optional<TReceber> TCadastroReceber::Ler(int codigo) const
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DATA, TIPO, DOC, FKEMPRESA, FKCLIENTE, DTVENCIMENTO, HISTORICO, VALOR, DESCONTO, "
                       "JUROS, VRECEBIDO, VL_RESTANTE, SITUACAO, FK_VENDA, FK_NFE, FK_OS, NBOLETO, DATA_RECEBIMENTO "
                       "FROM CRECEBER WHERE CODIGO = ?"),
        {codigo});
    if (!q.next()) return std::nullopt;
    TReceber r;
    r.codigo = q.value(0).toInt();
    r.data = q.value(1).toDate();
    r.tipo = q.value(2).toString().trimmed();
    r.doc = q.value(3).toString().trimmed();
    r.empresa = q.value(4).toInt();
    r.cliente = q.value(5).toInt();
    r.vencimento = q.value(6).toDate();
    r.historico = q.value(7).toString().trimmed();
    r.valor = Currency::fromVariant(q.value(8));
    r.desconto = Currency::fromVariant(q.value(9));
    r.juros = Currency::fromVariant(q.value(10));
    r.recebido = Currency::fromVariant(q.value(11));
    r.restante = Currency::fromVariant(q.value(12));
    r.situacao = q.value(13).toString().trimmed();
    r.fkVenda = q.value(14).toInt();
    r.fkNfe = q.value(15).toInt();
    r.fkOs = q.value(16).toInt();
    r.nboleto = q.value(17).toInt();
    r.dataRecebimento = q.value(18).toDate();
    return r;
}

std::vector<TClienteReceber> TCadastroReceber::Clientes() const
{
    std::vector<TClienteReceber> r;
    // COALESCE is needed because joining a NULL name or CNPJ would make the whole text NULL. ORDER
    // BY 2 sorts by the joined text.
    QSqlQuery q = m_dados.Executa(QStringLiteral(
        "SELECT CODIGO, TRIM(COALESCE(RAZAO, '')) || ' | ' || TRIM(COALESCE(CNPJ, '')) AS TEXTO FROM PESSOA "
        "WHERE CLI = 'S' ORDER BY 2"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

QString TCadastroReceber::NomeEmpresa() const
{
    return m_dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
}

// Runs inside the caller's transaction. The value is bound twice, as VALOR and as VL_RESTANTE: a
// new receivable is open ('A') for its full amount, with nothing received.
void TCadastroReceber::Inserir(const TReceber& r)
{
    m_dados.Executa(
        QStringLiteral("INSERT INTO CRECEBER (CODIGO, DATA, TIPO, DOC, FKEMPRESA, FKCLIENTE, DTVENCIMENTO, HISTORICO, "
                       "VALOR, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, SITUACAO, FKCONTA, REMESSA, REMESSA_REENVIAR, "
                       "NBOLETO, ID_CBR_REMESSA_UUID, FK_USUARIO) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, 'A', 0, 'N', 'S', ?, NULL, ?)"),
        {r.codigo, dataOuNula(r.data), r.tipo, r.doc, r.empresa, r.cliente, r.vencimento, textoOuNulo(r.historico),
         r.valor.toVariant(), r.valor.toVariant(),
         r.nboleto > 0 ? QVariant(r.nboleto) : QVariant(QMetaType(QMetaType::Int)),
         m_dados.idUsuario > 0 ? QVariant(m_dados.idUsuario) : QVariant(QMetaType(QMetaType::Int))});
}

// Normalizes `r` in place, even when it is then refused. An unknown type silently becomes "T", and
// `repetir` counts only for a new receivable.
TRecusaReceber TCadastroReceber::Gravar(TReceber& r, bool inserindo, int repetir)
{
    r.doc = r.doc.trimmed().toUpper().left(15);
    r.historico = r.historico.trimmed().toUpper().left(50);
    r.tipo = r.tipo.trimmed().toUpper();
    if (IndiceDoTipo(r.tipo) < 0) r.tipo = QStringLiteral("T");
    if (r.cliente <= 0) return {QStringLiteral("Digite o Cliente!"), TRecusaReceber::Cliente};
    if (r.doc.isEmpty()) return {QStringLiteral("Digite o Documento!"), TRecusaReceber::Documento};
    if (!r.vencimento.isValid()) return {QStringLiteral("Digite a data de vencimento!"), TRecusaReceber::Vencimento};
    // Rounded before the test, so an amount such as 0.004 becomes zero and is refused.
    r.valor = r.valor.roundCents();
    if (r.valor <= Currency()) return {QStringLiteral("Digite o Valor!"), TRecusaReceber::Valor};
    if (!inserindo) repetir = 1;
    repetir = std::clamp(repetir, 1, kMaxRepetir);

    if (!inserindo) {
        TransacaoDados t(m_dados.Conexao());
        const std::optional<TReceber> atual = Ler(r.codigo);
        if (!atual) return {QStringLiteral("Conta não encontrada!"), TRecusaReceber::Nenhum};
        if (atual->situacao == QLatin1String("P") || atual->situacao == QLatin1String("T"))
            return {QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"),
                    TRecusaReceber::Nenhum};
        // For a receivable made by a sale the value and customer typed by the user are replaced by
        // the stored ones; the other fields can still change.
        if (atual->DaVenda()) {
            r.valor = atual->valor;
            r.cliente = atual->cliente;
        }
        // An existing boleto number is kept even when the type changes away from "B"; a new one is
        // drawn only for a "B" row that has none.
        r.nboleto = atual->nboleto;
        const bool boletoNovo = r.tipo == QLatin1String("B") && r.nboleto <= 0;
        if (boletoNovo) r.nboleto = m_dados.RetornoNumeroBoleto();
        // The money received includes interest, so the principal covered is received - interest +
        // discount. With a value of 100.00, 52.00 received, 2.00 interest and 5.00 discount, 55.00
        // is covered and 45.00 remains.
        r.restante = r.valor - (atual->recebido - atual->juros + atual->desconto);
        QString sql = QStringLiteral(
            "UPDATE CRECEBER SET DATA = ?, TIPO = ?, DOC = ?, FKCLIENTE = ?, DTVENCIMENTO = ?, HISTORICO = ?, "
            "VALOR = ?, VL_RESTANTE = ?, NBOLETO = ?");
        // Every save of a "B" row resets its remittance columns, not just the one that draws the
        // number.
        if (r.tipo == QLatin1String("B")) sql += QStringLiteral(", ID_CBR_REMESSA_UUID = NULL, REMESSA = 'N', REMESSA_REENVIAR = 'S'");
        // Ler took no lock, so the status is tested again in the UPDATE itself; a payment
        // committed in between leaves no row affected and the change is refused. Without COALESCE
        // a NULL status would never match NOT IN.
        sql += QStringLiteral(" WHERE CODIGO = ? AND COALESCE(SITUACAO, 'A') NOT IN ('P', 'T')");
        QSqlQuery q = m_dados.Executa(
            sql, {dataOuNula(r.data), r.tipo, r.doc, r.cliente, r.vencimento, textoOuNulo(r.historico),
                  r.valor.toVariant(), r.restante.toVariant(),
                  r.nboleto > 0 ? QVariant(r.nboleto) : QVariant(QMetaType(QMetaType::Int)), r.codigo});
        if (q.numRowsAffected() != 1)
            return {QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"),
                    TRecusaReceber::Nenhum};
        t.Confirma();
        return {};
    }

    // The value is repeated, not divided: 100.00 with `repetir` 3 makes three receivables of
    // 100.00.
    const QVector<QDate> vencimentos = GerarParcelasMensais(r.vencimento, repetir);
    for (int tentativa = 1;; ++tentativa) {
        try {
            // The whole series is in one transaction, so a failure at a later month does not leave
            // the earlier ones behind.
            TransacaoDados t(m_dados.Conexao());
            TReceber linha = r;
            if (!linha.data.isValid()) linha.data = hoje();
            if (linha.empresa <= 0) linha.empresa = m_dados.idEmpresa;
            linha.nboleto = linha.tipo == QLatin1String("B") ? m_dados.RetornoNumeroBoleto() : 0;
            linha.codigo = ChaveNova(m_dados, QStringLiteral("CRECEBER"));
            Inserir(linha);
            const int primeiro = linha.codigo;
            const int boleto = linha.nboleto;
            // Starts at 1 because the first row was inserted with the typed due date. The
            // following rows are dated today whatever date was typed, and get no boleto number
            // even for type "B".
            for (int k = 1; k < vencimentos.size(); ++k) {
                TPontosDeFalha::Passar("receber.parcela");
                linha.codigo = ChaveNova(m_dados, QStringLiteral("CRECEBER"));
                linha.data = hoje();
                linha.vencimento = vencimentos[k];
                linha.nboleto = 0;
                Inserir(linha);
            }
            t.Confirma();
            // `r` is filled in after the commit and describes the first row of the series; until
            // then it keeps the typed values for a rerun after a duplicate key.
            r.codigo = primeiro;
            r.nboleto = boleto;
            r.restante = r.valor;
            r.situacao = QStringLiteral("A");
            if (r.data.isNull()) r.data = hoje();
            if (r.empresa <= 0) r.empresa = m_dados.idEmpresa;
            return {};
        } catch (const ErroBanco& e) {
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 3) throw;
        }
    }
}

QString TCadastroReceber::RecusaAlterar(int codigo) const
{
    const std::optional<TReceber> r = Ler(codigo);
    if (!r) return QStringLiteral("Conta não encontrada!");
    if (r->situacao == QLatin1String("P") || r->situacao == QLatin1String("T"))
        return QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!");
    return {};
}

// Looks for stored receipts instead of the status, so a receivable whose receipts were all
// reversed can be deleted again, unless it came from a sale.
QString TCadastroReceber::RecusaExcluir(int codigo) const
{
    const std::optional<TReceber> r = Ler(codigo);
    if (!r) return QStringLiteral("Conta não encontrada!");
    if (m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CRRECEBIMENTO WHERE FKRECEBER = ?"), {codigo}).isValid())
        return QStringLiteral("Não é possivel excluir conta baixada!");
    if (r->fkVenda >= 1)
        return QStringLiteral("Lançamento do Contas a Receber foi feito pela Venda!\r\nNão pode ser excluido por aqui!");
    return {};
}

QString TCadastroReceber::Excluir(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    // The result is not used; the point is the lock. TBaixaReceberLote::Gravar locks the same row,
    // so a batch cannot add a receipt between the check and the DELETE.
    m_dados.Executa(QStringLiteral("SELECT CODIGO FROM CRECEBER WHERE CODIGO = ? WITH LOCK"), {codigo});
    const QString recusa = RecusaExcluir(codigo);
    if (!recusa.isEmpty()) return recusa;
    m_dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    return {};
}
