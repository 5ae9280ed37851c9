/*
 * Turns a filter into one SQL statement with bound values, runs it and reads the rows into a list
 * with its totals. Compor and ComporTotais share the same conditions, so the list and the sums
 * cover the same receivables. Executar needs just a connection and a composed command, which lets
 * the program's connection and the background worker follow one path. A command marked vazio is
 * answered with an empty result before the database is asked. Ticks are kept in the rows
 * themselves, per user, and are changed outside the list, which shows them once it is read again.
 */
#include "backoffice/finance/receber/ConsultaReceber.h"

#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/receber/BaixaReceberLote.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Field of each column (the tick column sorts by nothing).
const char* const kCampos[] = {nullptr,  "R.CODIGO",   "R.DATA",  "R.HISTORICO", "R.DOC",
                               "P.RAZAO", "R.DTVENCIMENTO", "R.VALOR", "R.DESCONTO", "R.JUROS",
                               "R.VRECEBIDO", "R.DATA_RECEBIMENTO", "R.VL_RESTANTE"};
} // namespace

TConsultaReceber::TConsultaReceber(TDados& dados)
    : m_dados(dados), m_segundoPlano(std::make_shared<TPesquisaSegundoPlano>(true))
{
}

// Positions follow the Coluna enum and the kCampos table, and f.coluna indexes all three. A column
// added to one must be added to the others at the same place.
QStringList TConsultaReceber::TitulosSimples()
{
    return {QString(),
            QStringLiteral("Número"),
            QStringLiteral("Emissão"),
            QStringLiteral("Histórico"),
            QStringLiteral("Doc."),
            QStringLiteral("Cliente"),
            QStringLiteral("Vencimento"),
            QStringLiteral("Valor"),
            QStringLiteral("Desconto"),
            QStringLiteral("Juros"),
            QStringLiteral("Vl.Recebido"),
            QStringLiteral("Recebido Em"),
            QStringLiteral("Saldo")};
}

// Same order as TFiltroReceber::Status, so a position in this list is also a status value.
QStringList TConsultaReceber::Status()
{
    return {QStringLiteral("Todos"), QStringLiteral("À Receber"), QStringLiteral("Atrasadas"), QStringLiteral("Recebidas")};
}

QStringList TConsultaReceber::Tipos()
{
    return {QStringLiteral("Todos"), QStringLiteral("Carteira"), QStringLiteral("Cheques"), QStringLiteral("Cartão"),
            QStringLiteral("Boleto")};
}

// These columns are narrowed by the period instead of the search text; Condicoes branches on this
// answer.
bool TConsultaReceber::ColunaDeData(int coluna)
{
    return coluna == Emissao || coluna == Vencimento || coluna == RecebidoEm;
}

// Judges one character, not the whole text: "," alone passes for an amount, and Condicoes later
// decides whether the text reads as a number. Minus signs and thousands dots are refused in the
// amount columns.
bool TConsultaReceber::AceitaCaractere(int coluna, QChar c)
{
    switch (coluna) {
    case Numero:
        return c.isDigit();
    case Valor:
    case Desconto:
    case Juros:
    case VlRecebido:
    case Saldo:
        return c.isDigit() || c == QLatin1Char(',');
    default:
        return true;
    }
}

// On 17/03/2024 the period becomes 01/03/2024 to 17/03/2024. It has no effect until a date column
// is chosen, because the starting column is Numero.
TFiltroReceber TConsultaReceber::FiltroInicial() const
{
    TFiltroReceber f;
    f.empresa = m_dados.idEmpresa;
    f.usuario = m_dados.idUsuario;
    f.hoje = TAmbiente::Atual().Agora().date();
    f.inicio = QDate(f.hoje.year(), f.hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy"));
    f.fim = f.hoje.toString(QStringLiteral("dd/MM/yyyy"));
    f.porParte = m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S");
    return f;
}

void TConsultaReceber::ClicarTitulo(TFiltroReceber& f, int coluna)
{
    // The tick column is accepted here although it has no field: Compor then leaves out the ORDER
    // BY.
    if (coluna < Flag || coluna >= QuantasColunas) return;
    f.pesquisa.clear();
    // Must be worked out before f.coluna is overwritten, as it compares the old column with the
    // clicked one. With Numero ascending, a click on Numero gives descending, another gives
    // ascending again, and a click on Valor starts ascending.
    f.ascendente = !(coluna == f.coluna && f.ascendente);
    f.coluna = coluna;
}

QStringList TConsultaReceber::Titulos(const TFiltroReceber& f)
{
    QStringList t = TitulosSimples();
    // The range check protects the index, which must lie inside the list; the tick column gets no
    // mark.
    if (f.coluna > Flag && f.coluna < QuantasColunas) t[f.coluna] = QStringLiteral(">>") + t[f.coluna];
    return t;
}

QString TConsultaReceber::RotuloPesquisa(const TFiltroReceber& f)
{
    return QStringLiteral("Localizar <<") + TitulosSimples().value(f.coluna) + QStringLiteral(">>");
}

namespace {

// The FROM and WHERE of a filter, its values bound in `c`; the field of the sort column in `campo`.
QString Condicoes(const TFiltroReceber& f, TComandoReceber& c, QString& campo)
{
    // Placeholders are positional, so each condition must append its values to p in the order its
    // question marks appear. LEFT JOIN keeps receivables whose customer or seller is not found.
    QString sql = QStringLiteral(
        " FROM CRECEBER R LEFT JOIN PESSOA P ON P.CODIGO = R.FKCLIENTE "
        "LEFT JOIN VENDEDORES V ON V.CODIGO = R.ID_VENDEDOR WHERE R.CODIGO > 0 AND R.FKEMPRESA = ?");
    QVariantList& p = c.parametros;
    p << f.empresa;
    if (f.cliente > 0) {
        sql += QStringLiteral(" AND R.FKCLIENTE = ?");
        p << f.cliente;
    }
    const QString texto = f.pesquisa.trimmed();
    // The field name is put into the SQL text, so it is taken from the fixed table and not from
    // anything typed. It stays empty for the tick column or an index out of range.
    campo = f.coluna > TConsultaReceber::Flag && f.coluna < TConsultaReceber::QuantasColunas
                ? QString::fromLatin1(kCampos[f.coluna])
                : QString();
    // On a date column the search text is ignored, and on the others the period is. BETWEEN
    // includes both end days and drops rows whose date is NULL, such as unreceived ones under
    // RecebidoEm.
    if (TConsultaReceber::ColunaDeData(f.coluna)) {
        if (f.informarPeriodo) {
            sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(campo);
            p << TLivroCaixa::LerData(f.inicio) << TLivroCaixa::LerData(f.fim);
        }
    } else if (!texto.isEmpty()) {
        switch (f.coluna) {
        case TConsultaReceber::Numero: {
            bool ok = false;
            const qlonglong n = texto.toLongLong(&ok);
            // Text such as "abc" or "3000000000", which is above INT_MAX, marks the command as
            // empty. The condition and a value are still added so that placeholders and parameters
            // agree in number; -1 cannot match, since codes here are above 0.
            if (!ok || n < 0 || n > INT_MAX) c.vazio = true;
            sql += QStringLiteral(" AND R.CODIGO = ?");
            p << int(ok && n >= 0 && n <= INT_MAX ? n : -1);
            break;
        }
        case TConsultaReceber::Historico:
        case TConsultaReceber::Doc:
        case TConsultaReceber::Cliente:
            // Typing "silva" searches for "SILVA%", or "%SILVA%" when porParte is set. The escape
            // character named here must be the one EscapaLike uses.
            sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(campo);
            p << (f.porParte ? QStringLiteral("%") : QString()) + TDados::EscapaLike(texto.toUpper()) +
                     QStringLiteral("%");
            break;
        case TConsultaReceber::Valor:
        case TConsultaReceber::Desconto:
        case TConsultaReceber::Juros:
        case TConsultaReceber::VlRecebido:
        case TConsultaReceber::Saldo: {
            // An amount search means "at least": "100,50" lists rows of 100.50 and more, and rows
            // with a NULL amount drop out. Unreadable text marks the command as empty, with zero
            // bound to keep the parameter count right.
            const std::optional<Currency> v = LerMoedaBr(texto);
            if (!v) c.vazio = true;
            sql += QStringLiteral(" AND %1 >= ?").arg(campo);
            p << v.value_or(Currency()).toVariant();
            break;
        }
        default:
            break;
        }
    }
    // A row without SITUACAO counts as open, and so does a partly received one ("P"). Late means
    // due before f.hoje, so a receivable due today is not late yet.
    switch (f.status) {
    case TFiltroReceber::AReceber:
        sql += QStringLiteral(" AND COALESCE(R.SITUACAO, 'A') <> 'T'");
        break;
    case TFiltroReceber::Atrasadas:
        sql += QStringLiteral(" AND R.DTVENCIMENTO < ? AND COALESCE(R.SITUACAO, 'A') <> 'T'");
        p << f.hoje;
        break;
    case TFiltroReceber::Recebidas:
        sql += QStringLiteral(" AND R.SITUACAO = 'T'");
        break;
    default:
        break;
    }
    static const char* const letras[] = {nullptr, "T", "C", "R", "B"};
    // The lower bound keeps the null entry at index 0 from being read; the letters follow the
    // order of TFiltroReceber::Tipo.
    if (f.tipo > TFiltroReceber::TodosTipos && f.tipo <= TFiltroReceber::Boleto) {
        sql += QStringLiteral(" AND R.TIPO = ?");
        p << QString::fromLatin1(letras[f.tipo]);
    }
    return sql;
}

} // namespace

TComandoReceber TConsultaReceber::Compor(const TFiltroReceber& f)
{
    TComandoReceber c;
    QString campo;
    // Executar reads these columns by position, 0 to 16, so a change in their order must be made
    // there too.
    QString sql = QStringLiteral(
        "SELECT R.CODIGO, R.FLAG, R.FK_USUARIO, R.DATA, R.HISTORICO, R.DOC, R.FKCLIENTE, P.RAZAO, R.DTVENCIMENTO, "
        "R.VALOR, R.DESCONTO, R.JUROS, R.VRECEBIDO, R.DATA_RECEBIMENTO, R.VL_RESTANTE, R.SITUACAO, R.TIPO") +
                  Condicoes(f, c, campo);
    if (!campo.isEmpty()) {
        sql += QStringLiteral(" ORDER BY %1 %2").arg(campo, f.ascendente ? QStringLiteral("ASC") : QStringLiteral("DESC"));
        // The code breaks ties, so rows with equal values keep the same order from one run to the
        // next. It stays ascending even when the main column is descending.
        if (f.coluna != Numero) sql += QStringLiteral(", R.CODIGO");
    }
    c.sql = sql;
    return c;
}

TComandoReceber TConsultaReceber::ComporTotais(const TFiltroReceber& f)
{
    // The sort field is discarded, as sums need no order. The outer COALESCE turns the NULL that
    // SUM gives over no rows into 0. A row of 100 with interest 5, discount 2 and 50 received adds
    // 53 to the first sum.
    TComandoReceber c;
    QString campo;
    // The same sums as the list's rows make them: an empty amount counts as zero.
    c.sql = QStringLiteral("SELECT COALESCE(SUM(COALESCE(R.VALOR, 0) + COALESCE(R.JUROS, 0) - COALESCE(R.DESCONTO, 0) - "
                           "COALESCE(R.VRECEBIDO, 0)), 0), COALESCE(SUM(COALESCE(R.VRECEBIDO, 0)), 0)") +
            Condicoes(f, c, campo);
    return c;
}

TListaReceber TConsultaReceber::Executar(QSqlDatabase db, const TComandoReceber& c, int usuario,
                                         const TPesquisaSegundoPlano::TSuperada& superada)
{
    TListaReceber r;
    if (c.vazio) return r;
    QSqlQuery q(db);
    // Set before the query runs; the rows are read once from first to last, so the driver need not
    // keep them for going back.
    q.setForwardOnly(true);
    if (!q.prepare(c.sql)) throw ErroBanco(q.lastError(), QStringLiteral("lista de contas a receber"));
    for (const QVariant& v : c.parametros) q.addBindValue(v);
    if (!q.exec()) throw ErroBanco(q.lastError(), QStringLiteral("lista de contas a receber"));
    while (q.next()) {
        TLinhaReceber l;
        l.codigo = q.value(0).toInt();
        // A row ticked by another user shows as unticked here.
        l.marcada = q.value(1).toString().trimmed() == QLatin1String("S") && q.value(2).toInt() == usuario;
        l.data = q.value(3).toDate();
        l.historico = q.value(4).toString().trimmed();
        l.doc = q.value(5).toString().trimmed();
        l.cliente = q.value(6).toInt();
        l.razao = q.value(7).toString().trimmed();
        l.vencimento = q.value(8).toDate();
        l.valor = Currency::fromVariant(q.value(9));
        l.desconto = Currency::fromVariant(q.value(10));
        l.juros = Currency::fromVariant(q.value(11));
        l.recebido = Currency::fromVariant(q.value(12));
        l.dataRecebimento = q.value(13).toDate();
        l.restante = Currency::fromVariant(q.value(14));
        l.situacao = q.value(15).toString().trimmed();
        l.tipo = q.value(16).toString().trimmed();
        // The totals are added before the row is moved into the list, since its contents must not
        // be relied on after the move.
        r.totalReceber += l.valor + l.juros - l.desconto - l.recebido;
        r.totalRecebido += l.recebido;
        r.linhas.push_back(std::move(l));
        // Asked once every 64 rows to keep the check cheap: a filter overtaken at row 70 stops at
        // 128. The totals then cover just the rows read. Without a callback, as in Filtrar,
        // reading runs to the end.
        if (superada && r.linhas.size() % 64 == 0 && superada()) break;
    }
    return r;
}

TListaReceber TConsultaReceber::Filtrar(const TFiltroReceber& f) const
{
    // The ticks shown are those of f.usuario, so the filter must carry the user.
    return Executar(m_dados.Conexao(), Compor(f), f.usuario);
}

TListaReceber TConsultaReceber::Totais(const TFiltroReceber& f) const
{
    TListaReceber r;
    const TComandoReceber c = ComporTotais(f);
    if (c.vazio) return r;
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    if (q.next()) {
        r.totalReceber = Currency::fromVariant(q.value(0));
        r.totalRecebido = Currency::fromVariant(q.value(1));
    }
    return r;
}

void TConsultaReceber::FiltrarEmSegundoPlano(const TFiltroReceber& f, TEntregaLista entregar, int esperaMs)
{
    // The filter's values are taken now, as shown; the statement is composed and run on the worker.
    const TFiltroReceber filtro = f;
    // The work captures the copied filter and not this object: Compor and Executar are static, so
    // m_dados is not touched from the worker. The connection name is read here, on the calling
    // thread.
    m_segundoPlano->Executar<TListaReceber>(
        m_dados.Conexao().connectionName(),
        [filtro](QSqlDatabase& db, const TPesquisaSegundoPlano::TSuperada& superada) {
            return Executar(db, Compor(filtro), filtro.usuario, superada);
        },
        std::move(entregar), esperaMs);
}

TFiltroReceber TConsultaReceber::FiltroCard(int qual, int empresa, const QDate& hoje)
{
    TFiltroReceber f;
    f.empresa = empresa;
    f.hoje = hoje;
    // The status alone selects the late rows. The column stays at Numero with an empty search, so
    // neither a period nor a search is added.
    if (qual == CardVencidos) {
        f.status = TFiltroReceber::Atrasadas;
        return f;
    }
    f.status = TFiltroReceber::AReceber;
    // Choosing a date column is what makes the period below take effect.
    f.coluna = Vencimento;
    const QDate de = qual == CardHoje ? hoje : QDate(hoje.year(), hoje.month(), 1);
    // The month's last day is the first plus one month less one day: 01/02/2024 gives 01/03/2024,
    // then 29/02/2024.
    const QDate ate = qual == CardHoje ? hoje : de.addMonths(1).addDays(-1);
    f.inicio = de.toString(QStringLiteral("dd/MM/yyyy"));
    f.fim = ate.toString(QStringLiteral("dd/MM/yyyy"));
    return f;
}

TCardReceber TConsultaReceber::ValoresCard(int empresa, const QDate& hoje) const
{
    // The three figures overlap and do not add up to a total: on the 15th, an open receivable due
    // on the 10th counts in both the month and the late figure.
    return {Totais(FiltroCard(CardHoje, empresa, hoje)).totalReceber,
            Totais(FiltroCard(CardMes, empresa, hoje)).totalReceber,
            Totais(FiltroCard(CardVencidos, empresa, hoje)).totalReceber};
}

std::vector<TItemVendaReceber> TConsultaReceber::ProdutosDaVenda(int receber) const
{
    std::vector<TItemVendaReceber> r;
    // The join to the items leaves the list empty for a receivable without a sale. An item whose
    // product is not found is still listed, with an empty description.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.ID_PRODUTO, PR.DESCRICAO, D.QTD, D.PRECO, D.TOTAL FROM CRECEBER R "
                       "JOIN VENDAS_DETALHE D ON D.FKVENDA = R.FK_VENDA "
                       "LEFT JOIN PRODUTO PR ON PR.CODIGO = D.ID_PRODUTO "
                       "WHERE R.CODIGO = ? AND R.FK_VENDA > 0 ORDER BY D.ITEM, D.CODIGO"),
        {receber});
    while (q.next()) {
        TItemVendaReceber i;
        i.produto = q.value(0).toInt();
        i.descricao = q.value(1).toString().trimmed();
        const Currency qtd = Currency::fromVariant(q.value(2));
        // A quantity of 2.5 becomes "2,500".
        i.quantidade = qtd.toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
        i.preco = Currency::fromVariant(q.value(3));
        i.total = Currency::fromVariant(q.value(4));
        r.push_back(std::move(i));
    }
    return r;
}

std::vector<TItemLookup> TConsultaReceber::Clientes() const
{
    // Code 0 is what Condicoes takes as no customer condition. The COALESCE calls below matter
    // because joining text with a NULL gives NULL, which would blank the whole entry.
    std::vector<TItemLookup> r{{0, QStringLiteral(" <todos os clientes>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral(
        "SELECT CODIGO, TRIM(COALESCE(RAZAO, '')) || ' | ' || TRIM(COALESCE(CNPJ, '')) FROM PESSOA WHERE CODIGO >= 0 "
        "AND (CLI = 'S' OR PARC = 'S' OR ADM = 'S') ORDER BY 2"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

void TConsultaReceber::ClienteEscolhido(int cliente)
{
    // Choosing all customers leaves the ticks as they are.
    if (cliente <= 0) return;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE CRECEBER SET FLAG = 'N' WHERE FKCLIENTE = ? AND FK_USUARIO = ? AND FLAG = 'S'"),
                    {cliente, m_dados.idUsuario});
    t.Confirma();
}

QString TConsultaReceber::AlternarMarca(int codigo)
{
    // Asks the database and not the list on screen, which may be out of date. A tick of another
    // user is not found here, so the click asks for a tick and not for its removal.
    const QVariant flag = m_dados.Valor(QStringLiteral("SELECT FLAG FROM CRECEBER WHERE CODIGO = ? AND FLAG = 'S' "
                                                       "AND FK_USUARIO = ?"),
                                        {codigo, m_dados.idUsuario});
    return TBaixaReceberLote(m_dados).Marcar(codigo, !flag.isValid());
}

void TConsultaReceber::MarcarTodos(const TListaReceber& lista, bool marcado)
{
    TBaixaReceberLote lote(m_dados);
    // Rows already in the wanted state are skipped. Clearing ignores the balance, while ticking
    // needs at least a cent left after rounding: a rest of 0.004 is passed over.
    for (const TLinhaReceber& l : lista.linhas)
        if (l.marcada != marcado && (!marcado || l.restante.roundCents() > Currency())) lote.Marcar(l.codigo, marcado);
}
