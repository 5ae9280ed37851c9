/*
 * Turns the purchase screen's filter into one SQL statement with bound values, keeps the rows it
 * returns and gives the grid its texts, titles and colours. ClicarTitulo changes only the filter,
 * so the rows follow it when Filtrar runs next. The column index ties everything together: it
 * picks the sort field, the searched column, the date used for the period and the captions. Apart
 * from the list, the last functions count the NF-e waiting for manifestation, word that count and
 * reopen a finished purchase.
 */
#include "backoffice/compras/ListaCompras.h"

#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace uFiltroCompras {

namespace {

// One entry per column, indexed by the constants kNumero to kTotal, so the table must keep their
// order.
struct TColuna
{
    const char* campo;
    const char* inicial;
    const char* titulo;
};

// The order by clause only ever takes these fields.
const TColuna kTabela[kColunas] = {
    {"C.ID", ">>Número", "Número"},         {"C.DTEMISSAO", "Dt.Emissão", "Dt.Emissão"},
    {"C.DTENTRADA", "Dt.Entrada", "Dt.Entrada"}, {"C.NR_NOTA", "Nº da Nota", "NºNota"},
    {"P.RAZAO", "Fornecedor", "Fornecedor"}, {"C.CHAVE", "Chave", "Chave"},
    {"C.TOTAL", "Total", "Total"},
};

// An index out of range becomes 0, which keeps table reads in bounds and gives ORDER BY a known
// field.
int Valido(int idx)
{
    return idx >= 0 && idx < kColunas ? idx : 0;
}

// Accepts only the ASCII digits 0 to 9, and refuses an empty text, a sign or a separator.
bool SoDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

QString Campo(int idx)
{
    return QString::fromLatin1(kTabela[Valido(idx)].campo);
}

// Titles carry accents and are read as UTF-8; the field names in Campo are plain ASCII.
QString TituloInicial(int idx)
{
    return QString::fromUtf8(kTabela[Valido(idx)].inicial);
}

QString Titulo(int idx)
{
    return QString::fromUtf8(kTabela[Valido(idx)].titulo);
}

// A tab's position here is the filter's aba, which Compor looks up in kStatus; the two lists must
// keep the same order.
QStringList Abas()
{
    return {QStringLiteral("Todas"), QStringLiteral("Aberta"), QStringLiteral("Fechada"), QStringLiteral("Cancelada")};
}

// Each condition adds its placeholder and its value together, because the values are bound by
// position. A new condition has to append both at the same point.
TConsultaSql Compor(const TFiltroCompras& f)
{
    TConsultaSql r;
    const int idx = Valido(f.idx);
    // Filtrar reads these columns by position, 0 to 9, so a change of order or a column put in
    // between must be made there too.
    r.sql = QStringLiteral("SELECT C.ID, C.DTEMISSAO, C.DTENTRADA, C.NR_NOTA, P.RAZAO, C.CHAVE, C.TOTAL, C.STATUS, "
                           "C.GERA_CP, C.FORNECEDOR FROM COMPRA C LEFT JOIN PESSOA P ON P.CODIGO = C.FORNECEDOR "
                           "WHERE C.ID > 0 AND C.EMPRESA = ?");
    r.valores << f.empresa;
    // Sorting by entry date also moves the period to that date; any other column filters by issue
    // date. TextoPeriodo words its label by the same rule.
    const QString data = idx == kEntrada ? QStringLiteral("C.DTENTRADA") : QStringLiteral("C.DTEMISSAO");
    r.sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(data);
    r.valores << f.inicio << f.fim;

    const QString texto = f.texto.trimmed();
    if (!texto.isEmpty()) {
        switch (Valido(f.busca)) {
        case kNumero:
            // Nine digits at most, so toInt can't overflow: 999999999 is below the int limit of
            // 2147483647. Text that fails the test adds no condition.
            if (SoDigitos(texto) && texto.size() <= 9) {
                r.sql += QStringLiteral(" AND C.ID = ?");
                r.valores << texto.toInt();
            }
            break;
        case kNota:
            if (SoDigitos(texto)) {
                // A prefix match: "12" finds notes 12, 120 and 1234.
                r.sql += QStringLiteral(" AND C.NR_NOTA STARTING WITH ?");
                r.valores << texto;
            }
            break;
        case kFornecedor:
            r.sql += QStringLiteral(" AND P.RAZAO STARTING WITH ?");
            r.valores << texto;
            break;
        case kChave:
            r.sql += QStringLiteral(" AND C.CHAVE STARTING WITH ?");
            r.valores << texto;
            break;
        case kTotal:
            // A lower bound in whole units: "1500" lists the purchases of 1500.00 and more. Twelve
            // digits fit easily in 64 bits.
            if (SoDigitos(texto) && texto.size() <= 12) {
                r.sql += QStringLiteral(" AND C.TOTAL >= ?");
                r.valores << texto.toLongLong();
            }
            break;
        default:
            break;
        }
    }
    // Entry 0 stands for the tab with all statuses and is not read, as the test below starts at 1;
    // tab 2 gives "F".
    static const char* const kStatus[] = {nullptr, "A", "F", "C"};
    if (f.aba > 0 && f.aba < 4) {
        r.sql += QStringLiteral(" AND C.STATUS = ?");
        r.valores << QString::fromLatin1(kStatus[f.aba]);
    }
    // The order text is only compared and not copied into the statement: "DESC", in any case and
    // with blanks around it, sorts down, and anything else sorts up.
    const QString ordem = f.ordem.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" DESC")
                                                                                                      : QStringLiteral(" ASC");
    r.sql += QStringLiteral(" ORDER BY ") + Campo(idx) + ordem;
    return r;
}

// The comparison includes the leading blank, as in the filter's default. Since the list starts on
// column 0 ascending, a first click on that title already turns it descending.
QString OrdemAposClique(int idxAtual, const QString& ordemAtual, int coluna)
{
    if (coluna == idxAtual && ordemAtual == QLatin1String(" ASC")) return QStringLiteral(" DESC");
    return QStringLiteral(" ASC");
}

} // namespace uFiltroCompras

using namespace uFiltroCompras;

TModeloListaCompras::TModeloListaCompras(TDados& dados) : m_dados(dados) {}

void TModeloListaCompras::Filtrar()
{
    QVariant empresa = m_dados.Empresa(QStringLiteral("CODIGO"));
    // Set again on every read, so a company put into the filter by a caller doesn't last. The
    // module's idEmpresa serves when the company record gives no code.
    m_filtro.empresa = empresa.isValid() && !empresa.isNull() ? empresa.toInt() : m_dados.idEmpresa;
    const TConsultaSql c = Compor(m_filtro);
    QSqlQuery q = m_dados.Executa(c.sql, c.valores);
    // Rows gather in a local list and replace the old ones in one step at the end.
    QVector<TLinhaListaCompra> linhas;
    while (q.next()) {
        TLinhaListaCompra l;
        l.Id = q.value(0).toInt();
        l.Emissao = q.value(1).toDate();
        l.Entrada = q.value(2).toDate();
        l.NrNota = q.value(3).toString().trimmed();
        l.Razao = q.value(4).toString().trimmed();
        l.Chave = q.value(5).toString().trimmed();
        l.Total = Currency::fromVariant(q.value(6));
        l.Status = q.value(7).toString().trimmed();
        l.GeraCp = q.value(8).toString().trimmed();
        l.Fornecedor = q.value(9).toInt();
        linhas << l;
    }
    m_linhas = std::move(linhas);
}

void TModeloListaCompras::ClicarTitulo(int coluna)
{
    if (coluna < 0 || coluna >= kColunas) return;
    m_filtro.texto.clear();
    // Must run before idx changes; afterwards every click would look like a second click on the
    // same column.
    m_filtro.ordem = OrdemAposClique(m_filtro.idx, m_filtro.ordem, coluna);
    m_filtro.idx = coluna;
    m_filtro.busca = coluna;
    m_clicado = true;
}

// The pointer leads into m_linhas and is valid only until the next Filtrar.
const TLinhaListaCompra* TModeloListaCompras::Linha(int i) const
{
    return i >= 0 && i < m_linhas.size() ? &m_linhas[i] : nullptr;
}

int TModeloListaCompras::Posicao(int id) const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].Id == id) return i;
    return -1;
}

QString TModeloListaCompras::Texto(int linha, int coluna) const
{
    const TLinhaListaCompra* l = Linha(linha);
    if (!l) return {};
    // A null date in the record shows as an empty cell.
    auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    switch (coluna) {
    case kNumero: return QString::number(l->Id);
    case kEmissao: return data(l->Emissao);
    case kEntrada: return data(l->Entrada);
    case kNota: return l->NrNota;
    case kFornecedor: return l->Razao;
    case kChave: return l->Chave;
    case kTotal: return MoedaBr(l->Total);
    default: return {};
    }
}

QStringList TModeloListaCompras::Titulos() const
{
    QStringList r;
    for (int i = 0; i < kColunas; ++i) {
        // The designed titles already carry the ">>" mark on the number column, so none is added
        // here.
        if (!m_clicado) r << TituloInicial(i);
        else r << (i == m_filtro.idx ? QStringLiteral(">> ") + Titulo(i) : Titulo(i));
    }
    return r;
}

QString TModeloListaCompras::TextoBusca() const
{
    if (!m_clicado) return QStringLiteral("F8 · Localizar (fornecedor)");
    return QStringLiteral("F8 · Localizar por ") + Titulo(m_filtro.idx);
}

bool TModeloListaCompras::BuscaVisivel() const
{
    // Depends on the order of the constants: the columns from kNota on are the ones with a search
    // box.
    return !m_clicado || m_filtro.idx >= kNota;
}

QString TModeloListaCompras::TextoPeriodo() const
{
    return m_clicado && m_filtro.idx == kEntrada ? QStringLiteral("Período (entrada)") : QStringLiteral("Período (emissão)");
}

// Adds up the loaded rows, so the footer follows the period, tab and search of the last Filtrar.
Currency TModeloListaCompras::Total() const
{
    Currency t;
    for (const auto& l : m_linhas) t = t + l.Total;
    return t;
}

QString TModeloListaCompras::Rodape() const
{
    return QStringLiteral("TOTAL DE COMPRAS | ") + MoedaBr(Total());
}

unsigned TModeloListaCompras::CorLinha(int linha, bool selecionada)
{
    if (selecionada) return kCorSelecionada;
    return (linha + 1) % 2 == 1 ? kCorLinhaImpar : kCorLinhaPar;
}

TPendenciasManifesto LerPendenciasManifesto(TDados& dados, int empresa, const QDate& hoje)
{
    // Deadline = emission + 180 days; "vencendo" when 0 to 30 days remain, "vencidas" when past.
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT COUNT(*), "
                       "SUM(CASE WHEN DT_EMISSAO IS NOT NULL AND DATEADD(180 DAY TO DT_EMISSAO) BETWEEN CAST(? AS DATE) AND CAST(? AS DATE) THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN DT_EMISSAO IS NOT NULL AND DATEADD(180 DAY TO DT_EMISSAO) < CAST(? AS DATE) THEN 1 ELSE 0 END) "
                       "FROM NFE_MANIFESTO WHERE FK_EMPRESA = ? AND (SITUACAO IS NULL OR SITUACAO IN ('P', 'A'))"),
        {hoje, hoje.addDays(30), hoje, empresa});
    // A note issued 150 days ago has 30 days left and counts as Vencendo, one of 180 days still
    // does, and one of 181 is in Vencidas. Notes without an issue date count only in Pendentes.
    // With no rows the sums are null and read as 0.
    TPendenciasManifesto p;
    if (q.next()) {
        p.Pendentes = q.value(0).toInt();
        p.Vencendo = q.value(1).toInt();
        p.Vencidas = q.value(2).toInt();
    }
    return p;
}

// Builds the text in pieces, leaving out a count of zero. The verb follows the number: "1 vence",
// "2 vencem".
QString TextoPendencias(const TPendenciasManifesto& p)
{
    if (p.Pendentes <= 0) return {};
    QString t = p.Pendentes == 1 ? QStringLiteral("1 nota aguardando manifestação")
                                 : QString::number(p.Pendentes) + QStringLiteral(" notas aguardando manifestação");
    if (p.Vencendo > 0)
        t += QStringLiteral("  ·  ") + QString::number(p.Vencendo) + QStringLiteral(" vence") +
             (p.Vencendo >= 2 ? QStringLiteral("m") : QString()) + QStringLiteral(" em até 30 dias");
    if (p.Vencidas > 0) t += QStringLiteral("  ·  ") + QString::number(p.Vencidas) + QStringLiteral(" fora do prazo");
    return t + QStringLiteral("   (clique para abrir)");
}

void MarcarCompraEmAlteracao(TDados& dados, int compra)
{
    // The status test limits this to finished purchases: a cancelled one stays cancelled, and a
    // second call changes nothing.
    dados.Executa(QStringLiteral("UPDATE COMPRA SET STATUS = 'A' WHERE ID = ? AND STATUS = 'F'"), {compra});
    dados.Commit();
}
