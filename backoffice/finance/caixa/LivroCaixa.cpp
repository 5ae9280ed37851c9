/*
 * Lists the cash book (CAIXA) for a period with its balances, decides whether a row may be changed
 * or deleted by hand, and saves manual entries. TLivroCaixa holds the screen's dates, account,
 * search text and sort column; Recarregar reads the rows and then the totals under one shared
 * condition from Filtro. Resumo totals the period by payment type and ignores account and search.
 * PodeAlterar and PodeExcluir have to be asked before an edit or deletion, because Gravar and
 * Excluir do not repeat their link checks. TCadastroCaixa supplies the lookups and saves an entry,
 * inserting through TServicoCaixa.
 */
#include "backoffice/finance/caixa/LivroCaixa.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {
const QString kCR = QStringLiteral("\r");

// Takes the date from the TAmbiente clock, so the default dates in this code share one source.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// The row's columns the refusals read (NULL links count as 0).
struct Vinculos
{
    // Tells a missing row from a row without links, since both have zeros in the other members.
    bool existe = false;
    int fkCompra = 0, fkVenda = 0, fkReceber = 0, fkPagar = 0, transferencia = 0, conta = 0;
    bool bloqueado = false, resumo = false;
};

Vinculos lerVinculos(TDados& d, int codigo)
{
    Vinculos v;
    // A code of 0 or less cannot name a row here, so it counts as missing without a query.
    if (codigo <= 0) return v;
    QSqlQuery q = d.Executa(QStringLiteral("SELECT FKCOMPRA, FKVENDA, FKRECEBER, FKPAGAR, TRANSFERENCIA, FKCONTA, "
                                           "BLOQUEADO, RESUMO_CAIXA FROM CAIXA WHERE CODIGO = ?"),
                            {codigo});
    if (!q.next()) return v;
    v.existe = true;
    v.fkCompra = q.value(0).toInt();
    v.fkVenda = q.value(1).toInt();
    v.fkReceber = q.value(2).toInt();
    v.fkPagar = q.value(3).toInt();
    v.transferencia = q.value(4).toInt();
    v.conta = q.value(5).toInt();
    v.bloqueado = q.value(6).toString().trimmed() == QLatin1String("S");
    v.resumo = q.value(7).toString().trimmed() == QLatin1String("S");
    return v;
}

void avisar(const QString& texto)
{
    TDialogo::Avisar(QStringLiteral("Atenção"), texto);
}
void erro(const QString& texto)
{
    TDialogo::Erro(QStringLiteral("Erro"), texto);
}
} // namespace

TLivroCaixa::TLivroCaixa(TDados& dados) : m_dados(dados)
{
    // The period opens on the first of the current month and ends today. It is kept as text in the
    // same format LerData parses, so the two formats must change together.
    const QDate h = hoje();
    dataInicio = QDate(h.year(), h.month(), 1).toString(QStringLiteral("dd/MM/yyyy"));
    dataFim = h.toString(QStringLiteral("dd/MM/yyyy"));
}

void TLivroCaixa::AplicarPermissoes()
{
    direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnLivroCaixa"), QStringLiteral("frmCaixa"));
}

std::vector<TItemLookup> TLivroCaixa::Contas() const
{
    // Code 0 stands for all accounts; Filtro adds no account condition for it.
    std::vector<TItemLookup> r{{0, QStringLiteral("<todas as contas>")}};
    // IS DISTINCT FROM also keeps accounts whose TIPO is NULL, which a plain <> would drop.
    // Sub-cash accounts (S) are left out.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE TIPO IS DISTINCT FROM 'S' ORDER BY DESCRICAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

QStringList TLivroCaixa::TitulosSimples()
{
    // The order must follow the column enum from Codigo to Saida, because m_coluna indexes both
    // this list and the sort columns in Recarregar.
    return {QStringLiteral("Código"),          QStringLiteral("Emissão"),
            QStringLiteral("Documento"),       QStringLiteral("Histórico"),
            QStringLiteral("Plano de Contas"), QStringLiteral("Conta"),
            QStringLiteral("Entrada"),         QStringLiteral("Saída")};
}

void TLivroCaixa::ClicarTitulo(int coluna)
{
    // Keeps m_coluna inside the eight columns, since the titles and the sort names are read with
    // it unchecked.
    if (coluna < Codigo || coluna > Saida) return;
    // Unlike TCadastroLista there is no exception for the first click: a click on the column
    // already chosen reverses at once.
    m_ascendente = !(coluna == m_coluna && m_ascendente);
    m_coluna = coluna;
    // Text typed for one column rarely fits another, such as a name against an amount. The search
    // is emptied even when the click only reverses the order.
    pesquisa.clear();
}

QStringList TLivroCaixa::Titulos() const
{
    QStringList t = TitulosSimples();
    t[m_coluna] = QStringLiteral(">>") + t[m_coluna];
    return t;
}

QString TLivroCaixa::RotuloPesquisa() const
{
    return QStringLiteral("Localizar <<") + TitulosSimples().at(m_coluna) + QStringLiteral(">>");
}

bool TLivroCaixa::MostrarSaldoAnterior() const
{
    // Any value but "S", including NULL, shows it. This concerns display only: Recarregar computes
    // the earlier balance and adds it to the final one in either case.
    return m_dados.Empresa(QStringLiteral("OCULTAR_SALDO_ANTERIOR")).toString().trimmed() != QLatin1String("S");
}

// Strict: a day that does not exist, such as 31 February, or another format throws EConvertError.
// Resumo does not use this and falls back to today.
QDate TLivroCaixa::LerData(const QString& texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(texto.trimmed()));
    return d;
}

// Builds a fragment that begins with AND, so it must follow an existing WHERE, and its values must
// follow those of the marks before it. The caller's FROM has to define lc, and also tp or ct when
// the search reads a plan or account name.
TLivroCaixa::Condicao TLivroCaixa::Filtro(bool comPesquisa) const
{
    Condicao c;
    c.sql = QStringLiteral(" AND lc.EMPRESA = ?");
    c.params << m_dados.idEmpresa;
    if (conta != 0) {
        c.sql += QStringLiteral(" AND lc.FKCONTA = ?");
        c.params << conta;
    }
    if (!comPesquisa) return c;
    const QString t = pesquisa.trimmed();
    // When the company setting allows it, "mer" matches anywhere ("%mer%"); otherwise only at the
    // start ("mer%").
    const QString prefixo =
        m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S")
            ? QStringLiteral("%")
            : QString();
    // Adds one condition together with its one value, which keeps question marks and parameters in
    // step.
    auto como = [&](const QString& coluna, const QString& inicio) {
        // Cast: a pattern longer than the column is compared, not refused as too long for it.
        c.sql += QStringLiteral(" AND %1 LIKE CAST(? AS VARCHAR(200)) ESCAPE '\\'").arg(coluna);
        c.params << inicio + TDados::EscapaLike(t) + QStringLiteral("%");
    };
    // An amount search is a lower limit, not an equality: "100" lists rows of 100 or more. Rows
    // with a NULL amount do not match, since a comparison with NULL is not true.
    auto aPartir = [&](const QString& coluna) {
        const std::optional<Currency> v = LerMoedaBr(t);
        if (!v) {
            // Text that is no amount matches no row.
            c.sql += QStringLiteral(" AND 1 = 0");
            return;
        }
        c.sql += QStringLiteral(" AND %1 >= ?").arg(coluna);
        c.params << v->toVariant();
    };
    switch (m_coluna) {
    case Codigo:
        // The code is compared as text from its start and never with the leading "%": "12" finds
        // 12, 120 and 1234.
        if (!t.isEmpty()) como(QStringLiteral("CAST(lc.CODIGO AS VARCHAR(12))"), QString());
        break;
    // The period already limits the dates, so text typed under this column has no effect on the
    // rows.
    case Emissao:
        break;
    case Documento:
        if (!t.isEmpty()) como(QStringLiteral("lc.DOC"), prefixo);
        break;
    case Historico:
        // Also with no text: rows without a history are not listed while this column is chosen.
        como(QStringLiteral("lc.HISTORICO"), prefixo);
        break;
    case PlanoContas:
        if (!t.isEmpty()) como(QStringLiteral("tp.DESCRICAO"), prefixo);
        break;
    case Conta:
        if (!t.isEmpty()) como(QStringLiteral("ct.DESCRICAO"), prefixo);
        break;
    case Entrada:
        if (!t.isEmpty()) aPartir(QStringLiteral("lc.ENTRADA"));
        break;
    case Saida:
        if (!t.isEmpty()) aPartir(QStringLiteral("lc.SAIDA"));
        break;
    }
    return c;
}

TListaCaixa TLivroCaixa::Recarregar() const
{
    // Both dates are parsed before any query, so a bad date leaves with an exception and no
    // half-filled list.
    const QDate inicio = LerData(dataInicio);
    const QDate fim = LerData(dataFim);
    // The same condition goes into the list and the totals, so they agree. With the history column
    // chosen, for example, rows with a NULL history are missing from both.
    const Condicao f = Filtro(true);
    const QString ordem = m_ascendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    static const char* const colunas[] = {"lc.CODIGO",    "lc.EMISSAO",   "lc.DOC",     "lc.HISTORICO",
                                          "tp.DESCRICAO", "ct.DESCRICAO", "lc.ENTRADA", "lc.SAIDA"};
    QString ordenacao = QStringLiteral(" ORDER BY ") + QString::fromLatin1(colunas[m_coluna]) + ordem;
    // Many rows share a date, so the code gives them a fixed order. It stays ascending even when
    // the dates descend.
    if (m_coluna == Emissao) ordenacao += QStringLiteral(", lc.CODIGO");

    TListaCaixa r;
    // The two period marks come before the filter's marks in the SQL, so their values must come
    // first too.
    QVariantList p{inicio, fim};
    p += f.params;
    // The joins are LEFT, so a movement without a plan or account is still listed, with an empty
    // name.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT lc.CODIGO, lc.EMISSAO, lc.DOC, lc.HISTORICO, tp.DESCRICAO, ct.DESCRICAO, "
                       "ct1.DESCRICAO, lc.ENTRADA, lc.SAIDA FROM CAIXA lc "
                       "LEFT JOIN PLANO tp ON tp.CODIGO = lc.FKPLANO "
                       "LEFT JOIN CONTAS ct ON ct.CODIGO = lc.FKCONTA "
                       "LEFT JOIN CONTAS ct1 ON ct1.CODIGO = lc.FK_CONTA1 "
                       "WHERE lc.EMISSAO BETWEEN ? AND ?") +
            f.sql + ordenacao,
        p);
    while (q.next()) {
        TLinhaCaixa l;
        l.codigo = q.value(0).toInt();
        l.emissao = q.value(1).toDate();
        l.doc = q.value(2).toString().trimmed();
        l.historico = q.value(3).toString().trimmed();
        l.plano = q.value(4).toString().trimmed();
        l.conta = q.value(5).toString().trimmed();
        l.conta1 = q.value(6).toString().trimmed();
        l.entrada = Currency::fromVariant(q.value(7));
        l.saida = Currency::fromVariant(q.value(8));
        r.linhas.push_back(std::move(l));
    }

    // The balance before the period and the period's sums in one pass; the joins only when the
    // search reads the plan's or the account's name.
    const bool juntaNomes = (m_coluna == PlanoContas || m_coluna == Conta) && !pesquisa.trimmed().isEmpty();
    // One value per mark in SQL order: the limit of the earlier sum, the start for each of the two
    // period sums, and the end for the WHERE. The WHERE has no lower limit, because earlier rows
    // must get through to form the previous balance.
    QVariantList ps{inicio, inicio, inicio, fim};
    ps += f.params;
    // A CASE without ELSE yields NULL for rows outside its part, which SUM skips; the outer
    // COALESCE turns a sum over no rows into 0.
    QSqlQuery s = m_dados.Executa(
        QStringLiteral("SELECT "
                       "COALESCE(SUM(CASE WHEN lc.EMISSAO < ? THEN COALESCE(lc.ENTRADA, 0) - COALESCE(lc.SAIDA, 0) "
                       "END), 0), "
                       "COALESCE(SUM(CASE WHEN lc.EMISSAO >= ? THEN lc.ENTRADA END), 0), "
                       "COALESCE(SUM(CASE WHEN lc.EMISSAO >= ? THEN lc.SAIDA END), 0) "
                       "FROM CAIXA lc ") +
            (juntaNomes ? QStringLiteral("LEFT JOIN PLANO tp ON tp.CODIGO = lc.FKPLANO "
                                         "LEFT JOIN CONTAS ct ON ct.CODIGO = lc.FKCONTA ")
                        : QString()) +
            QStringLiteral("WHERE lc.EMISSAO <= ?") + f.sql,
        ps);
    if (s.next()) {
        r.saldoAnterior = Currency::fromVariant(s.value(0));
        r.entradas = Currency::fromVariant(s.value(1));
        r.saidas = Currency::fromVariant(s.value(2));
    }
    // With 300 in and 100 out before the period, saldoAnterior is 200; with 50 in and 20 out
    // during it, saldo is 230.
    r.saldo = r.saldoAnterior + r.entradas - r.saidas;
    return r;
}

QString TLivroCaixa::RotuloTipo(const QString& tipo)
{
    static const QHash<QString, QString> rotulos{{"D", "DINHEIRO"},
                                                 {"Q", "CHEQUE"},
                                                 {"F", QStringLiteral("CRÉDITO LOJA")},
                                                 {"X", QStringLiteral("DEPÓSITO")},
                                                 {"C", QStringLiteral("CARTÃO DE CRÉDITO")},
                                                 {"E", QStringLiteral("CARTÃO DE DÉBITO")},
                                                 {"B", QStringLiteral("BOLETO BANCÁRIO")},
                                                 {"R", QStringLiteral("VALE REFEIÇÃO")},
                                                 {"O", "VALE COMBUSTIVEL"},
                                                 {"P", "VALE PRESENTE"},
                                                 {"V", QStringLiteral("CONVÊNIO")},
                                                 {"T", "OUTROS"}};
    // A type not in the table, or an empty one, gets an empty label.
    return rotulos.value(tipo.trimmed());
}

TResumoCaixa TLivroCaixa::Resumo() const
{
    // An unreadable date becomes today instead of an exception, and each of the two falls back on
    // its own.
    auto leniente = [](const QString& t) {
        const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? d : hoje();
    };
    TResumoCaixa r;
    // Only company and period limit these sums, so they can differ from the list when an account
    // or search is set. The LEFT JOIN keeps movements without a payment form, grouped under an
    // empty type.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT fp.TIPO, COALESCE(SUM(lc.ENTRADA), 0), COALESCE(SUM(lc.SAIDA), 0) FROM CAIXA lc "
                       "LEFT JOIN FORMA_PAGAMENTO fp ON fp.CODIGO = lc.FPG "
                       "WHERE lc.EMPRESA = ? AND lc.EMISSAO BETWEEN ? AND ? GROUP BY fp.TIPO ORDER BY fp.TIPO"),
        {m_dados.idEmpresa, leniente(dataInicio), leniente(dataFim)});
    while (q.next()) {
        TResumoForma g;
        g.tipo = q.value(0).toString().trimmed();
        g.rotulo = RotuloTipo(g.tipo);
        g.entrada = Currency::fromVariant(q.value(1));
        g.saida = Currency::fromVariant(q.value(2));
        r.entradas += g.entrada;
        r.saidas += g.saida;
        r.grupos.push_back(std::move(g));
    }
    r.diferenca = r.entradas - r.saidas;
    return r;
}

QString TLivroCaixa::Parametro() const
{
    // The dates and the search text are printed as typed, and the filter part appears only when
    // there is a search.
    const QString filtro = pesquisa.trimmed().isEmpty() ? QString() : QStringLiteral(" | FILTRO:") + pesquisa.trimmed();
    return QStringLiteral("PERÍODO DE ") + dataInicio + QStringLiteral(" ATÉ ") + dataFim + QStringLiteral(" ") +
           filtro + QStringLiteral(" | ORDENADO: ") + TitulosSimples().at(m_coluna);
}

// Shows the refusal itself, so the caller only acts on the result. The first matching reason wins:
// a blocked row that also came from a sale reports only that it is automatic. The sub-cash test
// comes last and costs a query only when no link has refused the row.
bool TLivroCaixa::PodeAlterar(int codigo) const
{
    const Vinculos v = lerVinculos(m_dados, codigo);
    if (!v.existe) {
        avisar(QStringLiteral("Não exite lançamento para ser alterado!"));
        return false;
    }
    const QString naoPode = kCR + QStringLiteral("Não pode ser alterado por esta tela!") + kCR;
    QString msg;
    if (v.bloqueado)
        msg = QStringLiteral("Não é possivel alterar lançamento automático!");
    else if (v.transferencia >= 1)
        msg = QStringLiteral("Não é possivel alterar Transferência!");
    else if (v.fkCompra >= 1)
        msg = QStringLiteral("Lançamento gerado pela COMPRA Nº") + QString::number(v.fkCompra) + naoPode +
              QStringLiteral("É necessário alterar a Compra!");
    else if (v.fkVenda >= 1)
        msg = QStringLiteral("Lançamento gerado pela VENDA Nº") + QString::number(v.fkVenda) + naoPode +
              QStringLiteral("É necessário alterar a Venda!");
    else if (v.fkReceber >= 1)
        msg = QStringLiteral("Lançamento gerado pelo CONTAS RECEBER Nº") + QString::number(v.fkReceber) + naoPode +
              QStringLiteral("É necessário alterar o Recebimento!");
    else if (v.fkPagar >= 1) {
        // The row's FKPAGAR holds a payment's code in CPPAGAMENTO, while the message names the
        // bill that payment belongs to, hence the extra lookup.
        const QVariant titulo =
            m_dados.Valor(QStringLiteral("SELECT FKPAGAR FROM CPPAGAMENTO WHERE CODIGO = ?"), {v.fkPagar});
        msg = QStringLiteral("Lançamento gerado pelo CONTAS PAGAR Nº") + titulo.toString() + naoPode +
              QStringLiteral("É necessário alterar o Pagamento!");
    } else if (m_dados.Valor(QStringLiteral("SELECT 1 FROM CONTAS WHERE CODIGO = ? AND TIPO = 'S'"), {v.conta})
                   .isValid())
        msg = QStringLiteral("Conta é SubCaixa!") + kCR +
              QStringLiteral("Não é permitido inserir dados manualmente nesta conta!");
    if (msg.isEmpty()) return true;
    avisar(msg);
    return false;
}

// Differs from PodeAlterar on purpose of the action: a transfer is no reason to refuse, since
// Excluir can remove both of its rows, and the account's kind is not tested.
bool TLivroCaixa::PodeExcluir(int codigo) const
{
    const Vinculos v = lerVinculos(m_dados, codigo);
    if (!v.existe) {
        avisar(QStringLiteral("Não exite lançamento para ser excluído!"));
        return false;
    }
    const QString naoPode = QStringLiteral("Não pode ser excluida por esta tela!") + kCR;
    // The purchase refusal returns early because it is shown as a warning; the reasons below share
    // one error dialog.
    if (v.fkCompra >= 1) {
        avisar(QStringLiteral("Lançamento gerado pela COMPRA Nº") + QString::number(v.fkCompra) + kCR + naoPode +
               QStringLiteral("É necessário Cancelar a Compra!"));
        return false;
    }
    QString msg;
    if (v.fkVenda > 0)
        msg = QStringLiteral("Lançamento gerado pela VENDA Nº") + QString::number(v.fkVenda) + kCR + naoPode +
              QStringLiteral("É necessário Cancelar a Venda!");
    else if (v.fkReceber > 0)
        msg = QStringLiteral("Lançamento gerado pelo CONTAS RECEBER,\r\n") + naoPode +
              QStringLiteral("É necessário Cancelar o Recebimento!");
    else if (v.fkPagar > 0)
        msg = QStringLiteral("Lançamento gerado pelo CONTAS PAGAR \r\n") + naoPode +
              QStringLiteral("É necessário Cancelar o Pagamento!");
    else if (v.resumo)
        msg = QStringLiteral("Resumo caixa não pode ser apagado!");
    else if (v.bloqueado)
        // An opening, supply or withdrawal counterpart goes only with its register movement.
        msg = QStringLiteral("Não é possivel alterar lançamento automático!");
    if (msg.isEmpty()) return true;
    erro(msg);
    return false;
}

bool TLivroCaixa::PrecisaSupervisor() const
{
    return !m_dados.eSupervisor;
}

bool TLivroCaixa::Excluir(int codigo)
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja realmente excluir conta?")))
        return false;
    // Read after the question, so a row that disappeared while the dialog was open is noticed.
    // False therefore means either a "no" or a row already gone.
    const Vinculos v = lerVinculos(m_dados, codigo);
    if (!v.existe) return false;
    // Opened before the pair test, so that test and the delete belong to the same transaction.
    TransacaoDados t(m_dados.Conexao());
    // A value names a transfer when it is the code of an outgoing transfer row that carries it:
    // both rows of the pair go together; any other row goes alone.
    const bool par =
        v.transferencia >= 1 && m_dados
                                    .Valor(QStringLiteral("SELECT 1 FROM CAIXA WHERE CODIGO = ? AND TRANSFERENCIA = ? "
                                                          "AND TIPO_MOVIMENTO = 'TS'"),
                                           {v.transferencia, v.transferencia})
                                    .isValid();
    // Example: rows 50 (TS) and 51 (TE) both carry TRANSFERENCIA 50. Deleting either one finds row
    // 50 as the outgoing side and removes both. If no such TS row exists, only the requested row
    // is deleted, so unrelated rows with the same number stay.
    if (par)
        m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE TRANSFERENCIA = ? AND TIPO_MOVIMENTO IN ('TS', 'TE')"),
                        {v.transferencia});
    else
        m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    m_dados.Commit();
    return true;
}

// --- The entry dialog ----------------------------------------------------------------------------

TCadastroCaixa::TCadastroCaixa(TDados& dados) : m_dados(dados) {}

// No code is drawn here, unlike in the registries: the entry gets one only when Gravar receives it
// from Lancar.
TEntradaCaixa TCadastroCaixa::Novo() const
{
    TEntradaCaixa e;
    e.emissao = hoje();
    e.cadastro = e.emissao;
    e.empresa = m_dados.idEmpresa;
    return e;
}

// NULL numbers read as 0 and a NULL date as an invalid one; Gravar replaces an invalid emissao
// with today.
std::optional<TEntradaCaixa> TCadastroCaixa::Ler(int codigo) const
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, EMISSAO, DOC, FKPLANO, FKCONTA, HISTORICO, ENTRADA, "
                                                 "SAIDA, FPG, EMPRESA, DT_CADASTRO FROM CAIXA WHERE CODIGO = ?"),
                                  {codigo});
    if (!q.next()) return std::nullopt;
    TEntradaCaixa e;
    e.codigo = q.value(0).toInt();
    e.emissao = q.value(1).toDate();
    e.doc = q.value(2).toString().trimmed();
    e.plano = q.value(3).toInt();
    e.conta = q.value(4).toInt();
    e.historico = q.value(5).toString().trimmed();
    e.entrada = Currency::fromVariant(q.value(6));
    e.saida = Currency::fromVariant(q.value(7));
    e.fpg = q.value(8).toInt();
    e.empresa = q.value(9).toInt();
    e.cadastro = q.value(10).toDate();
    return e;
}

QString TCadastroCaixa::NomeEmpresa() const
{
    return m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed();
}

namespace {
// The query must return the code first and the name second.
std::vector<TItemLookup> lookup(TDados& d, const QString& sql)
{
    std::vector<TItemLookup> r;
    QSqlQuery q = d.Executa(sql);
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
} // namespace

std::vector<TItemLookup> TCadastroCaixa::Planos() const
{
    return lookup(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM PLANO ORDER BY DESCRICAO"));
}

// Offers only accounts Gravar accepts: its check uses the same TIPO condition, and the two must
// stay equal.
std::vector<TItemLookup> TCadastroCaixa::Contas() const
{
    return lookup(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE TIPO IS DISTINCT FROM 'S' "
                                          "ORDER BY DESCRICAO"));
}

// The NULL test is needed because NULL NOT IN (...) is not true and would drop forms without a
// type. Gravar checks only that the form exists, so a stored row with type F or N can still be
// saved.
std::vector<TItemLookup> TCadastroCaixa::Formas() const
{
    return lookup(m_dados, QStringLiteral("SELECT CODIGO, DESCRICAO FROM FORMA_PAGAMENTO "
                                          "WHERE TIPO IS NULL OR TIPO NOT IN ('F', 'N') ORDER BY DESCRICAO"));
}

// An unknown plan or a NULL DC gives an empty text, for which AplicarLado clears nothing.
QString TCadastroCaixa::LadoDoPlano(int plano) const
{
    return m_dados.Valor(QStringLiteral("SELECT DC FROM PLANO WHERE CODIGO = ?"), {plano})
        .toString()
        .trimmed()
        .toUpper();
}

// Clears the side the plan does not use. For 100 in and 30 out, "C" leaves 100 and 0, "D" leaves 0
// and 30. It expects the trimmed capital letter that LadoDoPlano returns.
void TCadastroCaixa::AplicarLado(TEntradaCaixa& e, const QString& dc)
{
    if (dc == QLatin1String("C")) e.saida = Currency();
    if (dc == QLatin1String("D")) e.entrada = Currency();
}

// Returns the first refusal, or an empty string once saved. The three lookups run before e is
// touched, so a refused entry comes back unchanged.
QString TCadastroCaixa::Gravar(TEntradaCaixa& e, bool inserindo)
{
    auto existe = [this](const QString& sql, int codigo) { return m_dados.Valor(sql, {codigo}).isValid(); };
    if (!existe(QStringLiteral("SELECT 1 FROM PLANO WHERE CODIGO = ?"), e.plano))
        return QStringLiteral("Selecione Plano de contas!");
    if (!existe(QStringLiteral("SELECT 1 FROM CONTAS WHERE CODIGO = ? AND TIPO IS DISTINCT FROM 'S'"), e.conta))
        return QStringLiteral("Selecione a Conta!");
    if (e.fpg <= 0 || !existe(QStringLiteral("SELECT 1 FROM FORMA_PAGAMENTO WHERE CODIGO = ?"), e.fpg))
        return QStringLiteral("Selecione a Forma de Pagamento!");
    // Must run before the movement type is chosen. With a "D" plan and 100 typed as income, the
    // income is cleared first and the type becomes DD; in the other order it would be RD. An entry
    // with both sides at zero is also DD.
    AplicarLado(e, LadoDoPlano(e.plano));
    const QString tipo = e.entrada > Currency() ? QStringLiteral("RD") : QStringLiteral("DD");
    if (!e.emissao.isValid()) e.emissao = hoje();
    TransacaoDados t(m_dados.Conexao());
    if (inserindo) {
        TLancamentoCaixa l;
        // An entry without a company takes the working one; a new entry from Novo already carries
        // it.
        l.empresa = e.empresa ? e.empresa : m_dados.idEmpresa;
        l.emissao = e.emissao;
        l.cadastro = e.cadastro;
        l.doc = e.doc;
        l.historico = e.historico;
        l.entrada = e.entrada;
        l.saida = e.saida;
        l.plano = e.plano;
        l.conta = e.conta;
        l.fpg = e.fpg;
        l.tipoMovimento = tipo;
        // Runs inside the transaction opened above, and hands the new row's code back to the
        // caller through e.
        e.codigo = TServicoCaixa(m_dados).Lancar(l);
    } else {
        // The update does not pass through TServicoCaixa, so it cuts the document to 20 characters
        // and the history to 50 and rounds to cents itself. EMPRESA and DT_CADASTRO are not in the
        // list, so the row keeps its company and registration date.
        m_dados.Executa(
            QStringLiteral("UPDATE CAIXA SET EMISSAO = ?, DOC = ?, FKPLANO = ?, FKCONTA = ?, HISTORICO = ?, "
                           "ENTRADA = ?, SAIDA = ?, FPG = ?, TIPO_MOVIMENTO = ? WHERE CODIGO = ?"),
            {e.emissao, e.doc.left(20), e.plano, e.conta, e.historico.left(50), e.entrada.roundCents().toVariant(),
             e.saida.roundCents().toVariant(), e.fpg, tipo, e.codigo});
    }
    t.Confirma();
    m_dados.Commit();
    return {};
}
