/*
 * Builds the quote query from a filter, runs it and keeps the rows from which the grid texts,
 * titles and footer are read. Compor only assembles the statement and its values; Filtrar runs it
 * and replaces the stored rows, so Linha, Posicao, Texto and Total answer from the last load. The
 * status methods query the database by quote number instead, since a loaded row may be out of
 * date.
 */
#include "backoffice/vendas/ListaOrcamentos.h"

#include "backoffice/vendas/Orcamento.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/sale/BancoVenda.h"

#include <QSqlQuery>

using venda::Executa;
using venda::Valor;

namespace uFiltroOrcamentos {

namespace {

// Compor and Titulo index kTabela by column number, so its entries must stand in the order of
// kNumero to kTotal. A swapped pair would sort by one field under the title of another.
struct TColuna
{
    const char* campo;
    const char* titulo;
};

// The order by clause only ever takes these fields.
const TColuna kTabela[kColunas] = {{"O.CODIGO", "Número"}, {"O.DATA", "Data"}, {"O.CLIENTE", "Cliente"},
                                   {"V.NOME", "Vendedor"}, {"O.CIDADE", "Cidade"}, {"O.UF", "UF"},
                                   {"O.TOTAL", "Total"}};

// Guards the index into kTabela: 0 to 6 pass, while -1 or 7 becomes kNumero.
int valido(int idx)
{
    return idx >= 0 && idx < kColunas ? idx : kNumero;
}

} // namespace

QString Titulo(int idx)
{
    return QString::fromUtf8(kTabela[valido(idx)].titulo);
}

QStringList Abas()
{
    return {QStringLiteral("Todos"), QStringLiteral("Aberto"), QStringLiteral("Fechado"), QStringLiteral("Cancelado"),
            QStringLiteral("Importado")};
}

// The placeholders are positional, so a condition added to the SQL must append its value in the
// same order. Company and period come first; both ends of the period are included.
TConsultaSql Compor(const TFiltroOrcamentos& f)
{
    TConsultaSql r;
    r.sql = QStringLiteral(
        "SELECT O.CODIGO, O.DATA, O.CLIENTE, V.NOME, O.CIDADE, O.UF, O.TOTAL, O.SITUACAO, O.FK_CLIENTE, O.CELULAR, "
        "O.TELEFONE, P.EMAIL1, "
        "COALESCE(TRIM(O.ENDERECO), '') || ', ' || COALESCE(TRIM(O.NUMERO), '') || ', ' || COALESCE(TRIM(O.BAIRRO), '') "
        "|| ', ' || COALESCE(TRIM(O.CIDADE), '') || '-' || COALESCE(TRIM(O.UF), '') || "
        "IIF(COALESCE(TRIM(O.CEP), '') <> '', ' CEP: ' || TRIM(O.CEP), '') "
        "FROM ORCAMENTO O LEFT JOIN VENDEDORES V ON V.CODIGO = O.FKVENDEDOR "
        "LEFT JOIN PESSOA P ON P.CODIGO = O.FK_CLIENTE WHERE O.FKEMPRESA = ? AND O.DATA BETWEEN ? AND ?");
    r.valores = {f.empresa, f.inicio, f.fim};
    const QString t = f.texto.trimmed().toUpper();
    const int idx = valido(f.idx);
    if (!t.isEmpty()) {
        // Pairs with the ESCAPE clause of the LIKE conditions below. For SILVA, inicio is SILVA%
        // and parte is %SILVA% when porParte is set, SILVA% otherwise.
        const QString e = TDados::EscapaLike(t);
        const QString inicio = e + QStringLiteral("%");
        const QString parte = (f.porParte ? QStringLiteral("%") : QString()) + e + QStringLiteral("%");
        switch (idx) {
        // Cast to text because the number is matched by its first digits: 12 finds 12, 120 and
        // 1234, whatever porParte says.
        case kNumero:
            r.sql += QStringLiteral(" AND CAST(O.CODIGO AS VARCHAR(12)) LIKE ? ESCAPE '\\'");
            r.valores << inicio;
            break;
        case kCliente:
            r.sql += QStringLiteral(" AND UPPER(O.CLIENTE) LIKE ? ESCAPE '\\'");
            r.valores << parte;
            break;
        case kVendedor:
            r.sql += QStringLiteral(" AND UPPER(V.NOME) LIKE ? ESCAPE '\\'");
            r.valores << parte;
            break;
        case kCidade:
            r.sql += QStringLiteral(" AND UPPER(O.CIDADE) LIKE ? ESCAPE '\\'");
            r.valores << parte;
            break;
        case kUF:
            r.sql += QStringLiteral(" AND UPPER(O.UF) LIKE ? ESCAPE '\\'");
            r.valores << inicio;
            break;
        // A total works as a floor, not as a match: 100 lists the quotes of 100 and above.
        case kTotal: {
            const std::optional<Currency> v = LerMoedaDigitada(t);
            if (v) {
                r.sql += QStringLiteral(" AND O.TOTAL >= ?");
                r.valores << v->toVariant();
            } else {
                r.sql += QStringLiteral(" AND 1 = 0"); // not a number: nothing reaches it
            }
            break;
        }
        default:
            break;
        }
    }
    static const char* const letras[] = {nullptr, "A", "F", "C", "I"};
    // The tab number is the position in letras, so 2 gives F. kTodos and numbers outside the tabs
    // add no condition, which keeps the null entry from being read.
    if (f.situacao > kTodos && f.situacao <= kImportado) {
        r.sql += QStringLiteral(" AND O.SITUACAO = ?");
        r.valores << QString::fromLatin1(letras[f.situacao]);
    }
    // A field name cannot be bound as a value, so it is joined into the text; idx has been through
    // valido and can only pick an entry of kTabela. The quote number breaks ties, as between
    // quotes of one day.
    r.sql += QStringLiteral(" ORDER BY ") + QString::fromLatin1(kTabela[idx].campo) + QStringLiteral(", O.CODIGO");
    return r;
}

} // namespace uFiltroOrcamentos

using namespace uFiltroOrcamentos;

TListaOrcamentos::TListaOrcamentos(TDados& dados) : m_dados(dados)
{
    m_filtro.empresa = dados.idEmpresa;
}

void TListaOrcamentos::Filtrar()
{
    // Read from the company at each load, so a porParte set through Filtro() is overwritten here.
    m_filtro.porParte =
        m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed().toUpper() == QLatin1String("S");
    const TConsultaSql c = Compor(m_filtro);
    QSqlQuery q = Executa(m_dados, c.sql, c.valores);
    QVector<TLinhaOrcamento> linhas;
    auto tx = [](const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    while (q.next()) {
        TLinhaOrcamento l;
        l.CODIGO = q.value(0).toInt();
        l.DATA = q.value(1).toDate();
        l.CLIENTE = tx(q.value(2));
        l.VENDEDOR = tx(q.value(3));
        l.CIDADE = tx(q.value(4));
        l.UF = tx(q.value(5));
        l.TOTAL = q.value(6).isNull() ? Currency{} : Currency::fromVariant(q.value(6));
        l.SITUACAO = tx(q.value(7));
        l.FK_CLIENTE = q.value(8).toInt();
        l.CELULAR = tx(q.value(9));
        l.TELEFONE = tx(q.value(10));
        l.EMAIL1 = tx(q.value(11)).toLower();
        l.ENDERECOCOMPLETO = tx(q.value(12));
        linhas.append(l);
    }
    // Replaced only after the whole read, so an exception above leaves the old rows in place.
    // Pointers handed out by Linha do not survive this.
    m_linhas = linhas;
}

void TListaOrcamentos::ClicarTitulo(int coluna)
{
    m_filtro.texto.clear();
    m_filtro.idx = coluna >= 0 && coluna < kColunas ? coluna : kNumero;
    Filtrar();
}

QStringList TListaOrcamentos::Titulos() const
{
    QStringList r;
    for (int i = 0; i < kColunas; ++i) r << (i == m_filtro.idx ? QStringLiteral(">>") : QString()) + Titulo(i);
    return r;
}

QString TListaOrcamentos::TextoBusca() const
{
    return QStringLiteral("Localizar <<") + Titulo(m_filtro.idx) + QStringLiteral(">>");
}

const TLinhaOrcamento* TListaOrcamentos::Linha(int i) const
{
    return i >= 0 && i < m_linhas.size() ? &m_linhas[i] : nullptr;
}

int TListaOrcamentos::Posicao(int codigo) const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].CODIGO == codigo) return i;
    return -1;
}

QString TListaOrcamentos::Texto(int linha, int coluna) const
{
    const TLinhaOrcamento* l = Linha(linha);
    if (!l) return {};
    switch (coluna) {
    case kNumero: return QString::number(l->CODIGO);
    case kData: return l->DATA.toString(QStringLiteral("dd/MM/yyyy"));
    case kCliente: return l->CLIENTE;
    case kVendedor: return l->VENDEDOR;
    case kCidade: return l->CIDADE;
    case kUF: return l->UF;
    case kTotal: return MoedaBr(l->TOTAL);
    default: return {};
    }
}

// Adds up the loaded rows whatever their status, so cancelled quotes count when the tab lists
// them.
Currency TListaOrcamentos::Total() const
{
    Currency t;
    for (const TLinhaOrcamento& l : m_linhas) t += l.TOTAL;
    return t;
}

QString TListaOrcamentos::Rodape() const
{
    return QStringLiteral("TOTAL  | ") + MoedaBr(Total());
}

// Tells two cases apart: no row gives an invalid variant and so an empty string, while a row with
// a null status counts as open, "A".
QString TListaOrcamentos::Situacao(int codigo) const
{
    const QVariant v = Valor(m_dados, QStringLiteral("SELECT SITUACAO FROM ORCAMENTO WHERE CODIGO = ?"), {codigo});
    return v.isValid() ? (v.isNull() ? QStringLiteral("A") : v.toString().trimmed()) : QString();
}

QString TListaOrcamentos::RecusaAlteracao(int codigo) const
{
    const QString s = Situacao(codigo);
    if (s.isEmpty()) return QStringLiteral("Orçamento não encontrado!");
    if (s == QLatin1String("C")) return QStringLiteral("Orçamento Cancelado não pode ser Alterado!");
    if (s == QLatin1String("I"))
        return QStringLiteral("Orçamento já importado pelo PDV não pode ser Alterado!");
    return {};
}

// Only a missing or already cancelled quote is refused; an imported one passes, unlike in
// RecusaAlteracao.
QString TListaOrcamentos::RecusaCancelamento(int codigo) const
{
    const QString s = Situacao(codigo);
    if (s.isEmpty()) return QStringLiteral("Orçamento não encontrado!");
    if (s == QLatin1String("C")) return QStringLiteral("Orçamento já está CANCELADO!");
    return {};
}

// The status is read inside the transaction that changes it, and a refusal leaves by exception
// before Confirma. m_linhas is not touched, so the list shows the old status until the next
// Filtrar.
void TListaOrcamentos::Cancelar(int codigo)
{
    TransacaoDados t(m_dados.Conexao());
    const QString recusa = RecusaCancelamento(codigo);
    if (!recusa.isEmpty()) throw EOrcamento(recusa);
    Executa(m_dados, QStringLiteral("UPDATE ORCAMENTO SET SITUACAO = 'C' WHERE CODIGO = ?"), {codigo});
    t.Confirma();
}
