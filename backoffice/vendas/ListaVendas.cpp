/*
 * Builds the sales query from a filter, loads the rows for the grid, and decides whether a sale
 * may be altered or cancelled. Compor turns the filter into SQL and ordered values, Filtrar runs
 * it and replaces the stored rows, and the grid texts, titles and footer are read from those rows.
 * Itens, Pagamentos and the refusals take a sale number and query the database directly. Cancelar
 * repeats the refusal under a row lock and then changes the sale, its financial entries and, for
 * some sales, the stock in one transaction.
 */
#include "backoffice/vendas/ListaVendas.h"

#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/sale/BancoVenda.h"
#include "pos/sale/ExcecoesVenda.h"

#include <QDateTime>
#include <QSqlQuery>

using venda::Executa;
using venda::Valor;

namespace uFiltroVendas {

namespace {

// kTabela is indexed by column number and sized by kColunas. A new column needs its entry at the
// matching position: a missing one would leave null pointers, and Compor reads through campo.
struct TColuna
{
    const char* campo; // the order by field ("" when the column does not sort)
    const char* titulo;
};

// The order by clause only ever takes these fields.
const TColuna kTabela[kColunas] = {
    {"PV.CODIGO", "Número"}, {"PV.DATA_EMISSAO", "Data"}, {"P.RAZAO", "Cliente"},
    {"VD.NOME", "Vendedor"}, {"PV.TOTAL", "Total"},       {"", "Situação"},
    {"", "Tipo"},            {"", "Caixa"},               {"", "Local"},
};

int Valido(int idx)
{
    return idx >= 0 && idx < kColunas ? idx : kNumero;
}

// Accepts plain 0 to 9 only, so a sign, an inner space or a digit of another script is refused,
// and so is an empty text.
bool SoDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The location text: "Tela: <TELA> Caixa: <FK_CAIXA or 0>", then " Mesa: <FK_MESA>" above 0 and
// " Online: <ONLINE>" when not 0.
const char* const kTextoLocal =
    "TRIM('Tela: ' || COALESCE(TRIM(PV.TELA), '') || ' Caixa: ' || COALESCE(PV.FK_CAIXA, 0) || "
    "IIF(COALESCE(PV.FK_MESA, 0) > 0, ' Mesa: ' || PV.FK_MESA, '') || "
    "IIF(COALESCE(TRIM(PV.ONLINE), '') NOT IN ('', '0'), ' Online: ' || TRIM(PV.ONLINE), ''))";

} // namespace

QString Titulo(int idx)
{
    return QString::fromUtf8(kTabela[Valido(idx)].titulo);
}

// The position of a tab is the index Compor uses in kSituacoes, so both lists must keep the same
// order.
QStringList AbasSituacao()
{
    return {QStringLiteral("Todos"), QStringLiteral("Aberto"), QStringLiteral("Gravado"), QStringLiteral("Fechado"),
            QStringLiteral("Cancelado")};
}

QStringList AbasDocumento()
{
    return {QStringLiteral("Sem Nota (DAV)"), QStringLiteral("Com Nota (NFC-e/NF-e)"), QStringLiteral("Todos")};
}

// Gives the Monday of the week, as Qt counts Monday as 1 and Sunday as 7. Wednesday the 15th moves
// by 1 - 3 = -2 days to the 13th; Sunday the 19th moves by 1 - 7 = -6 to the same 13th.
QDate InicioDaSemana(const QDate& dia)
{
    return dia.addDays(1 - dia.dayOfWeek());
}

// The leading space belongs to the value, since Compor puts it straight after the field name. A
// second click on the column sorted by " ASC" gives " DESC", a third gives " ASC" again, and
// another column starts at " ASC".
QString OrdemAposClique(int idxAtual, const QString& ordemAtual, int coluna)
{
    return coluna == idxAtual && ordemAtual == QLatin1String(" ASC") ? QStringLiteral(" DESC")
                                                                     : QStringLiteral(" ASC");
}

// The values are bound by position, so each block below must append them in the order in which its
// placeholders enter the SQL.
TConsultaSql Compor(const TFiltroVendas& f)
{
    TConsultaSql r;
    const int idx = Valido(f.idx);
    // The last condition hides sales in status X that have no item lines; a sale in another status
    // is listed even without items. The left joins keep sales that lack a customer, seller or cash
    // account.
    r.sql = QStringLiteral(
                "SELECT PV.CODIGO, PV.DATA_EMISSAO, PV.HORA, P.RAZAO, VD.NOME, PV.TOTAL, PV.SITUACAO, PV.TIPO, "
                "C.DESCRICAO, PV.TELA, PV.FK_CAIXA, PV.FK_MESA, PV.ID_CLIENTE, %1 AS OBS "
                "FROM VENDAS_MASTER PV LEFT JOIN PESSOA P ON P.CODIGO = PV.ID_CLIENTE "
                "LEFT JOIN CONTAS C ON C.CODIGO = PV.FK_CAIXA LEFT JOIN VENDEDORES VD ON VD.CODIGO = PV.FK_VENDEDOR "
                "WHERE PV.FKEMPRESA = ? AND PV.DATA_EMISSAO BETWEEN ? AND ? "
                "AND NOT (PV.SITUACAO = 'X' AND NOT EXISTS (SELECT 1 FROM VENDAS_DETALHE D WHERE D.FKVENDA = PV.CODIGO))")
                .arg(QString::fromLatin1(kTextoLocal));
    r.valores << f.empresa << f.inicio << f.fim;

    const QString texto = f.texto.trimmed();
    if (!texto.isEmpty()) {
        switch (idx) {
        case kNumero:
            // Nine digits at most keep toInt within range: 999999999 fits an int, while ten digits
            // may not. Any other text adds no condition, so the list is then limited by the
            // remaining filters only.
            if (SoDigitos(texto) && texto.size() <= 9) {
                r.sql += QStringLiteral(" AND PV.CODIGO = ?");
                r.valores << texto.toInt();
            }
            break;
        // STARTING WITH has no wildcards, so a typed % needs no escaping. It is case-sensitive and
        // only the typed text is put in capitals, so the match relies on names stored in capitals.
        case kCliente:
            r.sql += QStringLiteral(" AND P.RAZAO STARTING WITH ?");
            r.valores << texto.toUpper();
            break;
        case kVendedor:
            r.sql += QStringLiteral(" AND VD.NOME STARTING WITH ?");
            r.valores << texto.toUpper();
            break;
        // A minimum, not an exact match: 50 lists the sales of 50 and above. A text that
        // LerValorSimples cannot read adds no condition.
        case kTotal:
            if (const auto v = LerValorSimples(texto)) {
                r.sql += QStringLiteral(" AND PV.TOTAL >= ?");
                r.valores << v->toVariant();
            }
            break;
        // The expression is repeated because a where clause cannot use the OBS alias. CONTAINING
        // ignores case, so the text goes in as typed: "mesa: 5" finds Mesa: 5 and also Mesa: 52.
        case kLocal:
            r.sql += QStringLiteral(" AND %1 CONTAINING ?").arg(QString::fromLatin1(kTextoLocal));
            r.valores << texto;
            break;
        default:
            break;
        }
    }

    static const char* const kSituacoes[] = {nullptr, "A", "G", "F", "C"};
    if (f.situacao > kTodos && f.situacao <= kCancelado) {
        r.sql += QStringLiteral(" AND PV.SITUACAO = ?");
        r.valores << QString::fromLatin1(kSituacoes[f.situacao]);
    } else {
        // Status X has no tab of its own, so those sales are listed only when no single status is
        // chosen.
        r.sql += QStringLiteral(" AND PV.SITUACAO IN ('A', 'F', 'C', 'G', 'X')");
    }

    if (f.documento == kSemNota || f.documento == kComNota) {
        // One condition serves both tabs, plain or negated, so a sale falls in exactly one of
        // them. Documents in other statuses, or issued before the start of the period, do not
        // count as a note.
        const QString nota = QStringLiteral(
            "(EXISTS (SELECT 1 FROM NFCE_MASTER N WHERE N.FK_VENDA = PV.CODIGO AND N.SITUACAO IN ('T', 'O') "
            "AND N.DATA_EMISSAO >= ?) OR EXISTS (SELECT 1 FROM NFE_MASTER E WHERE E.FKVENDA = PV.CODIGO "
            "AND E.SITUACAO = '2' AND E.DATA_EMISSAO >= ?))");
        r.sql += f.documento == kComNota ? QStringLiteral(" AND ") + nota : QStringLiteral(" AND NOT ") + nota;
        // Bound twice because the condition has two placeholders, one for each document table.
        r.valores << f.inicio << f.inicio;
    }

    // An empty screen name and a zero cash account or table mean no restriction.
    if (!f.tela.trimmed().isEmpty()) {
        r.sql += QStringLiteral(" AND PV.TELA = ?");
        r.valores << f.tela.trimmed();
    }
    if (f.caixa > 0) {
        r.sql += QStringLiteral(" AND PV.FK_CAIXA = ?");
        r.valores << f.caixa;
    }
    if (f.mesa > 0) {
        r.sql += QStringLiteral(" AND PV.FK_MESA = ?");
        r.valores << f.mesa;
    }

    // Columns with an empty field get no order by clause, and their rows come in whatever order
    // the database returns.
    const char* campo = kTabela[idx].campo;
    if (*campo) {
        // The order text is compared, not copied into the SQL: anything other than exactly " DESC"
        // sorts ascending.
        const QString ordem = f.ordem == QLatin1String(" DESC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        r.sql += QStringLiteral(" ORDER BY ") + QString::fromLatin1(campo) + ordem;
    }
    return r;
}

} // namespace uFiltroVendas

using namespace uFiltroVendas;

namespace {

// Columns from a left join are null when nothing matches; this gives an empty text for them and
// inteiro gives 0.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

int inteiro(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

// Sets the period from Monday of the current week to today, by the date of TAmbiente. Nothing is
// loaded until Filtrar is called.
TListaVendas::TListaVendas(TDados& dados) : m_dados(dados)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    m_filtro.empresa = dados.Empresa(QStringLiteral("CODIGO")).toInt();
    m_filtro.inicio = InicioDaSemana(hoje);
    m_filtro.fim = hoje;
}

void TListaVendas::Filtrar()
{
    const TConsultaSql c = Compor(m_filtro);
    QSqlQuery q = Executa(m_dados, c.sql, c.valores);
    QVector<TLinhaListaVenda> linhas;
    while (q.next()) {
        TLinhaListaVenda l;
        // The positions follow the select list in Compor, from 0 for CODIGO to 13 for OBS. A field
        // inserted in the middle there shifts all the later ones here.
        l.CODIGO = inteiro(q.value(0));
        l.DATA_EMISSAO = q.value(1).toDate();
        l.HORA = q.value(2).toTime();
        l.CLIENTE = texto(q.value(3));
        l.VENDEDOR = texto(q.value(4));
        l.TOTAL = Currency::fromVariant(q.value(5));
        l.SITUACAO = texto(q.value(6));
        l.TIPO = texto(q.value(7));
        l.CAIXA = texto(q.value(8));
        l.TELA = texto(q.value(9));
        l.FK_CAIXA = inteiro(q.value(10));
        l.FK_MESA = inteiro(q.value(11));
        l.ID_CLIENTE = inteiro(q.value(12));
        l.OBS = texto(q.value(13));
        linhas.append(l);
    }
    // Swapped in only after a complete read, so an exception keeps the previous rows. Pointers
    // obtained from Linha are no longer valid afterwards.
    m_linhas = std::move(linhas);
}

void TListaVendas::ClicarTitulo(int coluna)
{
    m_filtro.texto.clear();
    // Must run before idx changes, as it compares the clicked column with the current one. With
    // the two lines swapped, going from Data ascending to Cliente would look like a second click
    // and sort descending.
    m_filtro.ordem = OrdemAposClique(m_filtro.idx, m_filtro.ordem, coluna);
    m_filtro.idx = coluna;
    Filtrar();
}

const TLinhaListaVenda* TListaVendas::Linha(int i) const
{
    return i >= 0 && i < m_linhas.size() ? &m_linhas[i] : nullptr;
}

// Finds the row by sale number, for instance to select the same sale again after a reload; -1
// means it is not among the loaded rows.
int TListaVendas::Posicao(int codigo) const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].CODIGO == codigo) return i;
    return -1;
}

QString TListaVendas::Texto(int linha, int coluna) const
{
    const TLinhaListaVenda* l = Linha(linha);
    if (!l) return {};
    switch (coluna) {
    case kNumero: return QString::number(l->CODIGO);
    case kData: return l->DATA_EMISSAO.toString(QStringLiteral("dd/MM/yyyy"));
    case kCliente: return l->CLIENTE;
    case kVendedor: return l->VENDEDOR;
    case kTotal: return MoedaBr(l->TOTAL);
    case kSituacao: return TextoSituacao(l->SITUACAO);
    case kTipo: return TextoTipo(l->TIPO);
    case kCaixa: return l->CAIXA;
    case kLocal: return l->OBS;
    default: return {};
    }
}

QStringList TListaVendas::Titulos() const
{
    QStringList t;
    for (int i = 0; i < kColunas; ++i) t << (i == m_filtro.idx ? QStringLiteral(">>") + Titulo(i) : Titulo(i));
    return t;
}

QString TListaVendas::TextoBusca() const
{
    return QStringLiteral("Localizar <<") + Titulo(m_filtro.idx) + QStringLiteral(">>");
}

// Sums the loaded rows whatever their status, so cancelled sales are included when they are
// listed.
Currency TListaVendas::Total() const
{
    Currency t;
    for (const TLinhaListaVenda& l : m_linhas) t += l.TOTAL;
    return t;
}

QString TListaVendas::Rodape() const
{
    return QStringLiteral("TOTAL  | ") + MoedaBr(Total());
}

QString TListaVendas::TextoSituacao(const QString& s)
{
    if (s == QLatin1String("A")) return QStringLiteral("ABERTO");
    if (s == QLatin1String("F")) return QStringLiteral("FECHADO");
    if (s == QLatin1String("C")) return QStringLiteral("CANCELADO");
    if (s == QLatin1String("G")) return QStringLiteral("GRAVADO");
    if (s == QLatin1String("X")) return QStringLiteral("EM ABERTO");
    return {};
}

QString TListaVendas::TextoTipo(const QString& t)
{
    if (t == QLatin1String("P")) return QStringLiteral("PEDIDO");
    if (t == QLatin1String("V")) return QStringLiteral("VENDA");
    return {};
}

// The values are in blue-green-red byte order, so 0x0000FF is red; code expecting red first must
// swap the outer bytes. Statuses A, X and unknown ones stay black.
unsigned TListaVendas::CorTexto(const QString& s)
{
    if (s == QLatin1String("C")) return 0x0000FF; // clRed
    if (s == QLatin1String("G")) return 0xFF0000; // clBlue
    if (s == QLatin1String("F")) return 0x008000; // clGreen
    return 0x000000;
}

QVector<TItemListaVenda> TListaVendas::Itens(int venda) const
{
    QSqlQuery q = Executa(m_dados,
                          QStringLiteral("SELECT D.ITEM, D.ID_PRODUTO, P.DESCRICAO, P.UNIDADE, D.QTD, D.PRECO, D.TOTAL, "
                                         "G.TAMANHO, G.COR, P.MEDIDAS, D.VALOR_ITEM FROM VENDAS_DETALHE D "
                                         "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                                         "LEFT JOIN PRODUTO_GRADE G ON G.CODIGO = D.FK_GRADE "
                                         "WHERE D.FKVENDA = ? ORDER BY D.ITEM"),
                          {venda});
    QVector<TItemListaVenda> r;
    while (q.next()) {
        TItemListaVenda i;
        i.ITEM = inteiro(q.value(0));
        i.ID_PRODUTO = inteiro(q.value(1));
        i.PRODUTO = texto(q.value(2));
        i.UNIDADE = texto(q.value(3));
        i.QTD = Currency::fromVariant(q.value(4));
        i.PRECO = Currency::fromVariant(q.value(5));
        i.TOTAL = Currency::fromVariant(q.value(6));
        // VALOR_ITEM is last in the select list, hence position 10, after the size, colour and
        // measures at 7 to 9.
        i.VALOR_ITEM = Currency::fromVariant(q.value(10));
        // Trimming drops the joining space when size or colour is blank, so a product without
        // either gives an empty text for the test below.
        const QString grade = (texto(q.value(7)) + QLatin1Char(' ') + texto(q.value(8))).trimmed();
        const QString medidas = texto(q.value(9));
        i.DESCRICAO_SL = i.PRODUTO;
        // Size and colour take precedence over the measures: CAMISA with M and AZUL becomes
        // "CAMISA - M AZUL", and the measures are added only when both are blank.
        if (!grade.isEmpty())
            i.DESCRICAO_SL += QStringLiteral(" - ") + grade;
        else if (!medidas.isEmpty())
            i.DESCRICAO_SL += QStringLiteral(" - ") + medidas;
        r.append(i);
    }
    return r;
}

// The VENDAS_MASTER column of VENDAS_FPG holds the sale number. Payments with a zero, negative or
// null VALOR are left out.
QVector<TPagamentoListaVenda> TListaVendas::Pagamentos(int venda) const
{
    QSqlQuery q = Executa(m_dados,
                          QStringLiteral("SELECT F.CODIGO, F.ID_FORMA, FP.DESCRICAO, F.SITUACAO, F.TIPO, F.VALOR, F.TOTAL "
                                         "FROM VENDAS_FPG F LEFT JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                                         "WHERE F.VENDAS_MASTER = ? AND F.VALOR > 0 ORDER BY F.CODIGO"),
                          {venda});
    QVector<TPagamentoListaVenda> r;
    while (q.next()) {
        TPagamentoListaVenda p;
        p.CODIGO = inteiro(q.value(0));
        p.ID_FORMA = inteiro(q.value(1));
        p.VIRTUAL_FORMA = texto(q.value(2));
        p.SITUACAO = texto(q.value(3));
        p.TIPO = texto(q.value(4));
        p.VALOR = Currency::fromVariant(q.value(5));
        p.TOTAL = Currency::fromVariant(q.value(6));
        r.append(p);
    }
    return r;
}

// Reads the stored status, not the loaded row. Only a sale in X or G that was keyed in PVENDA
// passes; a sale that does not exist gets the same general refusal.
QString TListaVendas::RecusaAlteracao(int venda) const
{
    QSqlQuery q =
        Executa(m_dados, QStringLiteral("SELECT SITUACAO, TELA FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda});
    if (!q.next()) return QStringLiteral("Não é possível Alterar.");
    const QString situacao = texto(q.value(0)), tela = texto(q.value(1));
    if (situacao != QLatin1String("X") && situacao != QLatin1String("G")) return QStringLiteral("Não é possível Alterar.");
    // The entry screen opens only the sales keyed in it.
    if (tela != QLatin1String("PVENDA"))
        return QStringLiteral("Não é possível Alterar.\r\nEsta venda não foi lançada pelo Pedido de Vendas (Tela: %1).")
            .arg(tela);
    return {};
}

// Returns the first reason found, from the sale itself through receipts and fiscal documents to
// returns. A sale number that does not exist has an empty status and is not refused for that here;
// Cancelar tests it beforehand.
QString TListaVendas::RecusaCancelamento(int venda) const
{
    const QString situacao =
        texto(Valor(m_dados, QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda}));
    if (situacao == QLatin1String("C")) return QStringLiteral("Pedido de Venda já está CANCELADO!");
    const QString nao = QStringLiteral("Venda não pode ser cancelada!\r");
    // Any amount received blocks the cancelling, even part of one instalment: 10 received out of
    // three instalments of 50 is enough.
    const Currency recebido = Currency::fromVariant(
        Valor(m_dados, QStringLiteral("SELECT COALESCE(SUM(VRECEBIDO), 0) FROM CRECEBER WHERE FK_VENDA = ?"), {venda}));
    if (recebido > Currency{}) return nao + QStringLiteral("Existem parcelas recebidas desta venda!");
    // An issued NFC-e, authorised or offline, and an authorised NF-e are cancelled through the
    // document itself.
    const bool nfce =
        m_dados.checanfce(venda) ||
        Valor(m_dados,
              QStringLiteral("SELECT FIRST 1 1 FROM NFCE_MASTER WHERE FK_VENDA = ? AND SITUACAO = 'O' AND NUMERO > 0"),
              {venda})
            .isValid();
    if (nfce) return nao + QStringLiteral("Existe NFC-e emitida para esta venda!");
    // The query yields a row or nothing, so a valid variant means that such a document exists.
    const bool nfe =
        Valor(m_dados, QStringLiteral("SELECT FIRST 1 1 FROM NFE_MASTER WHERE FKVENDA = ? AND SITUACAO = '2'"), {venda})
            .isValid();
    if (nfe) return nao + QStringLiteral("Existe NF-e emitida para esta venda!");
    // The status of the return is not tested, so the items of one still open also block the
    // cancelling.
    const Currency devolvido = Currency::fromVariant(
        Valor(m_dados,
              QStringLiteral("SELECT COALESCE(SUM(D.QTD), 0) FROM DEVOLUCAO_DETALHE D JOIN DEVOLUCAO_MASTER M "
                             "ON M.CODIGO = D.FK_DEVOLUCAO WHERE M.FK_VENDA = ?"),
              {venda}));
    if (devolvido > Currency{}) return nao + QStringLiteral("Existe Devolução para esta venda!");
    return {};
}

// The status change, the financial reversal and the stock return share one transaction, and an
// exception in any of them leaves before Confirma. The loaded rows stay as they were until Filtrar
// runs again.
void TListaVendas::Cancelar(int venda)
{
    TransacaoDados t(m_dados.Conexao());
    // The row is taken first, so that a second terminal cancelling or finishing it waits for us.
    QSqlQuery s = Executa(m_dados,
                          QStringLiteral("SELECT SITUACAO, TELA FROM VENDAS_MASTER WHERE CODIGO = ? WITH LOCK"), {venda});
    if (!s.next()) throw EVenda(QStringLiteral("Venda %1 não encontrada.").arg(venda));
    // Copied before finish(), which ends the query and its access to the row; the stock decision
    // below still needs it.
    const QString tela = texto(s.value(1));
    s.finish();
    // Asked again after the lock, as an answer obtained earlier by the screen may no longer hold.
    if (const QString recusa = RecusaCancelamento(venda); !recusa.isEmpty()) throw EVenda(recusa);
    // Taken once, so the date and time stored belong to the same instant even around midnight.
    const QDateTime agora = TAmbiente::Atual().Agora();
    Executa(m_dados,
            QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'C', DATA_CANCELAMENTO = ?, HORA_CANCELAMENTO = ?, "
                           "FK_USUARIO_CANCELAMENTO = ? WHERE CODIGO = ?"),
            {agora.date(), agora.time(), m_dados.idUsuario, venda});
    m_dados.EstornaFinanceiro(venda);
    // The back-office entry moves no stock: its lines have nothing to give back.
    if (tela != QLatin1String("PVENDA")) {
        TDMEstoque estoque(&m_dados);
        estoque.DevolveItensVenda(venda);
    }
    t.Confirma();
}
