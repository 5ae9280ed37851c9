/*
 * Keeps the list of tables in memory with one selected, and ties each table to its sale. The
 * selection is mirrored in mesaAtual of the sale core, which the calls that search or insert a
 * sale rely on because they receive no table number. Other terminals change the same rows, so the
 * list can be out of date: Abrir claims a free table in the database rather than trusting the
 * list, and reler refreshes a single entry. CalcTotalMesa works on the items of a sale apart from
 * the list.
 */
#include "pos/mesas/Mesas.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/db/TransacaoDados.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/VendaBalcao.h"

#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace mesas {

namespace {
const QString kModulo = QStringLiteral("Mesas");

int empresaDe(TDados& d)
{
    return d.idEmpresa > 0 ? d.idEmpresa : d.Empresa(QStringLiteral("CODIGO")).toInt();
}

// Reads by position, so the column order of kColunasMesa must stay in step with these indexes.
TMesa mesaDe(const QSqlQuery& q)
{
    TMesa m;
    m.codigo = q.value(0).toInt();
    m.situacao = q.value(1).toString().trimmed();
    m.fkVenda = q.value(2).toInt();
    m.descricao = q.value(3).toString().trimmed();
    m.total = Currency::fromVariant(q.value(4));
    m.empresa = q.value(5).toInt();
    m.VIRTUAL_MESA = TRegrasLinha::NomeMesa(m.codigo, m.descricao);
    // A table without a name shows its code padded to three digits: 7 becomes "007", while 1000
    // stays as it is.
    if (m.VIRTUAL_MESA.isEmpty()) m.VIRTUAL_MESA = QString::number(m.codigo).rightJustified(3, QLatin1Char('0'));
    // A state other than "L" or "O" gives an empty text.
    m.VIRTUAL_SITUACAO = m.situacao == QLatin1String("L")   ? QStringLiteral("LIVRE")
                         : m.situacao == QLatin1String("O") ? QStringLiteral("OCUPADA")
                                                            : QString();
    return m;
}

const char* const kColunasMesa = "SELECT CODIGO, SITUACAO, FK_VENDA, DESCRICAO, TOTAL, FK_EMPRESA FROM MESAS ";
} // namespace

// The sale core is held as a pointer so that DefinirVenda can exchange it; it is not owned.
TMesas::TMesas(TDados& dados, TVendaBalcao& venda) : m_dados(dados), m_venda(&venda) {}

void TMesas::DefinirVenda(TVendaBalcao& venda)
{
    m_venda = &venda;
    // The new core takes over the selected table; with none selected its mesaAtual is left as it
    // was.
    if (const TMesa* a = Atual()) m_venda->mesaAtual = a->codigo;
}

void TMesas::Atualizar()
{
    // The code is remembered, not the index or the pointer, since clearing the list invalidates
    // both.
    const int atual = Atual() ? Atual()->codigo : 0;
    m_lista.clear();
    QSqlQuery q = m_dados.Executa(QString::fromLatin1(kColunasMesa) +
                                      QStringLiteral("WHERE FK_EMPRESA = ? OR FK_EMPRESA IS NULL ORDER BY CODIGO"),
                                  {empresaDe(m_dados)});
    while (q.next()) m_lista.push_back(mesaDe(q));
    // The first table is the fallback when the earlier one is gone; -1 marks an empty list.
    m_atual = m_lista.empty() ? -1 : 0;
    if (atual > 0) Posicionar(atual);
    m_venda->mesaAtual = Atual() ? Atual()->codigo : 0;
}

int TMesas::Paginas() const
{
    // Rounds up: with 10 per page, 21 tables give (21 + 9) / 10 = 3 pages. An empty list still has
    // one page.
    return std::max(1, int((m_lista.size() + kPorPagina - 1) / kPorPagina));
}

std::vector<TMesa> TMesas::Pagina(int pagina) const
{
    std::vector<TMesa> r;
    // Pages count from 0. A negative number is read as 0, and a page past the end comes back
    // empty.
    for (size_t i = size_t(std::max(0, pagina)) * kPorPagina; i < m_lista.size() && r.size() < size_t(kPorPagina); ++i)
        r.push_back(m_lista[i]);
    return r;
}

const TMesa* TMesas::Atual() const
{
    // The pointer leads into m_lista and is valid until Atualizar rebuilds it; null when nothing
    // is selected.
    return m_atual >= 0 && m_atual < int(m_lista.size()) ? &m_lista[size_t(m_atual)] : nullptr;
}

TMesa* TMesas::procurar(int codigo)
{
    for (TMesa& m : m_lista)
        if (m.codigo == codigo) return &m;
    return nullptr;
}

// An unknown code leaves both the selection and the sale core unchanged.
bool TMesas::Posicionar(int codigo)
{
    for (size_t i = 0; i < m_lista.size(); ++i)
        if (m_lista[i].codigo == codigo) {
            m_atual = int(i);
            m_venda->mesaAtual = codigo;
            return true;
        }
    return false;
}

bool TMesas::EntradaHabilitada() const
{
    return Atual() && Atual()->situacao == QLatin1String("O");
}

void TMesas::reler(int codigo)
{
    TMesa* m = procurar(codigo);
    if (!m) return;
    QSqlQuery q = m_dados.Executa(QString::fromLatin1(kColunasMesa) + QStringLiteral("WHERE CODIGO = ?"), {codigo});
    // The entry is overwritten in place, so pointers to it stay valid; if the row no longer exists
    // the old copy remains.
    if (q.next()) *m = mesaDe(q);
}

int TMesas::Escolher(int codigo)
{
    if (m_lista.empty()) {
        // No tables: the sale search has no table condition.
        m_venda->mesaAtual = 0;
        m_venda->AbrirVenda(m_venda->BuscaVendaAberta());
        return m_venda->vendaAtual;
    }
    if (!Posicionar(codigo)) return m_venda->vendaAtual;
    int venda = m_venda->BuscaVendaAberta();
    // An occupied table without an open sale gets a new one, which is searched again before
    // opening, and the entry is reread. A free table gets no sale here and AbrirVenda receives 0.
    if (venda == 0 && Atual()->situacao == QLatin1String("O")) {
        m_venda->inserevenda();
        venda = m_venda->BuscaVendaAberta();
        reler(codigo);
    }
    m_venda->AbrirVenda(venda);
    return m_venda->vendaAtual;
}

// Reuses the table's open sale, moved to today's date and the current Lote, or inserts a new one.
// It does not commit: Abrir calls it inside its transaction.
int TMesas::abrirVendaDaMesa(int codigo)
{
    // Must come first, because the search and the insertion below take the table from here.
    m_venda->mesaAtual = codigo;
    const int aberta = m_venda->BuscaVendaAberta();
    if (aberta > 0 && m_venda->AbrirVenda(aberta)) {
        const QDate hoje = TAmbiente::Atual().Agora().date();
        m_dados.Executa(
            QStringLiteral("UPDATE VENDAS_MASTER SET DATA_EMISSAO = ?, DATA_SAIDA = ?, LOTE = ? WHERE CODIGO = ?"),
            {hoje, hoje, m_dados.Lote, aberta});
        return aberta;
    }
    return m_venda->inserevenda();
}

TAberturaMesa TMesas::Abrir(int codigo)
{
    if (!Posicionar(codigo)) return TAberturaMesa::NaoExiste;
    if (!Atual()->Livre()) {
        // Occupied in the list: its sale is shown (a new one when it has none).
        Escolher(codigo);
        return TAberturaMesa::Aberta;
    }
    // What the register had pending is its own unit of work, committed before the table's.
    m_dados.Commit();
    TransacaoDados t(m_dados.Conexao());
    int afetadas = 0;
    try {
        // The condition on 'L' makes test and claim a single statement. If two terminals see the
        // table as free, one changes the row and the other gets no affected row or a lock error.
        QSqlQuery q = m_dados.Executa(QStringLiteral("UPDATE MESAS SET SITUACAO = 'O' WHERE CODIGO = ? AND SITUACAO = 'L'"),
                                      {codigo});
        afetadas = q.numRowsAffected();
    } catch (const ErroBanco& e) {
        // Another terminal holds or took the row: the table is not this terminal's.
        if (e.tipo() != TipoErroBanco::Bloqueio) throw;
        afetadas = 0;
    }
    // Zero rows and the lock error end alike: roll back, refresh the entry so the list shows the
    // new state, and report the table as taken.
    if (afetadas <= 0) {
        t.Desfaz();
        reler(codigo);
        TLog::Aviso(kModulo, QStringLiteral("mesa ja ocupada por outro terminal"), QString::number(codigo));
        return TAberturaMesa::Ocupada;
    }
    const int venda = abrirVendaDaMesa(codigo);
    // The claim, the sale and this link are confirmed together, so another terminal does not see
    // the table pointing to an uncommitted sale.
    m_dados.Executa(QStringLiteral("UPDATE MESAS SET FK_VENDA = ? WHERE CODIGO = ?"), {venda, codigo});
    t.Confirma();
    m_dados.Commit();
    // The sale is loaded after the commit.
    m_venda->AbrirVenda(venda);
    reler(codigo);
    TLog::Info(kModulo, QStringLiteral("mesa aberta"), QStringLiteral("mesa=%1 venda=%2").arg(codigo).arg(venda));
    return TAberturaMesa::Aberta;
}

TAberturaMesa TMesas::AbrirPorNumero(const QString& texto)
{
    bool ok = false;
    int numero = texto.trimmed().toInt(&ok);
    // Text that is not a number is looked up as table 0. "007" is read as decimal 7.
    if (!ok) numero = 0;
    const TMesa* m = procurar(numero);
    if (!m) return TAberturaMesa::NaoExiste;
    // Here an occupied table is refused, whereas Abrir would show its sale. This test uses the
    // list; Abrir checks again in the database.
    if (!m->Livre()) return TAberturaMesa::Ocupada;
    return Abrir(numero);
}

QString TMesas::Mensagem(TAberturaMesa r)
{
    switch (r) {
    case TAberturaMesa::NaoExiste:
        return QString::fromUtf8("Mesa não existe!");
    case TAberturaMesa::Ocupada:
        return QString::fromUtf8("Mesa já está ocupada!");
    case TAberturaMesa::Aberta:
        break;
    }
    return {};
}

// Completes the composition of the items that have none, then recalculates the totals, all in one
// transaction. Items with VENDAS_COMPOSICAO rows are skipped, so a repeated call does not record
// them twice.
void TMesas::CalcTotalMesa(TItensVenda& itens, int venda)
{
    if (venda < 1) return;
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.ID_PRODUTO, D.QTD FROM VENDAS_DETALHE D WHERE D.FKVENDA = ? AND NOT EXISTS "
                       "(SELECT 1 FROM VENDAS_COMPOSICAO C WHERE C.FK_VENDA_DETALHE = D.CODIGO) ORDER BY D.ITEM"),
        {venda});
    // The rows are collected and the query is finished before anything is written, since
    // GravarComposicao may change the very table that the NOT EXISTS reads.
    std::vector<std::tuple<int, int, Currency>> semKit;
    while (q.next()) semKit.emplace_back(q.value(0).toInt(), q.value(1).toInt(), Currency::fromVariant(q.value(2)));
    q.finish();
    for (const auto& [item, produto, qtd] : semKit) itens.GravarComposicao(item, produto, qtd);
    // The totals come last, after the compositions are in place.
    itens.AtualizarTotais(venda);
    t.Confirma();
    m_dados.Commit();
}

} // namespace mesas
