/*
 * Lists, searches and saves the registries CONTAS and PLANO through one base class, which each
 * registry sets up with a SELECT, its columns and its own row texts. A title click fixes the sort
 * column and direction, and Pesquisar turns that state and the typed text into a WHERE and an
 * ORDER BY on the alias X. An edit goes through Novo or Ler and then Gravar, which returns a
 * refusal message or an empty string and writes through GravarComChave. The code drawn by Novo is
 * only a proposal until the insert succeeds, because a duplicate key makes the save draw another.
 */
#include "backoffice/finance/caixa/Cadastros.h"

#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// False for empty text as well, and for a sign or an inner space: "12" passes, "-1" and "1 2" do
// not.
bool soDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}
// Blank text becomes a typed null, so an empty field is stored as NULL and not as an empty string;
// other text is stored trimmed.
QVariant nuloSeVazio(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
}
} // namespace

// --- The list ------------------------------------------------------------------------------------

TCadastroLista::TCadastroLista(TDados& dados, QString aMenu, QString form, QString selecao,
                               QVector<TColunaLista> colunas, bool buscaPorParte)
    : m_dados(dados), m_aMenu(std::move(aMenu)), m_form(std::move(form)), m_selecao(std::move(selecao)),
      m_colunas(std::move(colunas)), m_buscaPorParte(buscaPorParte)
{}

// The constructor does not read the rights: direitos keeps its defaults until this runs with the
// menu and form names given by the derived class.
void TCadastroLista::AplicarPermissoes()
{
    direitos = TDireitosTela::Ler(m_dados, m_aMenu, m_form);
}

void TCadastroLista::ClicarTitulo(int coluna)
{
    // Keeps m_coluna a valid index, which the label, the character filter and the search use
    // without checking it again.
    if (coluna < 0 || coluna >= m_colunas.size()) return;
    // Column 0 is chosen from the start without a click, so m_clicado keeps the first click on it
    // ascending. Repeated clicks there give ascending, descending, ascending; a click on another
    // column starts ascending again.
    m_ascendente = !(m_clicado && coluna == m_coluna && m_ascendente);
    m_coluna = coluna;
    m_clicado = true;
}

QStringList TCadastroLista::Titulos() const
{
    QStringList r;
    for (int i = 0; i < m_colunas.size(); ++i)
        r << (i == m_coluna ? QStringLiteral(">>") : QString()) + m_colunas[i].titulo;
    return r;
}

QString TCadastroLista::RotuloPesquisa() const
{
    return QStringLiteral("F6 | Localizar <<") + m_colunas[m_coluna].titulo + QStringLiteral(">>");
}

bool TCadastroLista::AceitaCaractere(QChar c) const
{
    return m_colunas[m_coluna].busca != TBuscaColuna::Codigo || c.isDigit();
}

std::vector<TLinhaLista> TCadastroLista::Pesquisar(const QString& texto) const
{
    // The field name and the direction enter the SQL as text, since identifiers cannot be bound.
    // They come from the constructor's column table, while the typed text goes only into the
    // parameters.
    const TColunaLista& col = m_colunas[m_coluna];
    const QString t = texto.trimmed();
    QString sql = m_selecao;
    QVariantList p;
    if (!t.isEmpty()) {
        switch (col.busca) {
        case TBuscaColuna::Codigo:
            // Nine digits fit in an int (at most 999999999), so toInt cannot overflow. A longer
            // code finds nothing and does not reach the database.
            if (!soDigitos(t) || t.size() > 9) return {};
            sql += QStringLiteral(" WHERE X.CODIGO = ?");
            p << t.toInt();
            break;
        case TBuscaColuna::Texto: {
            // Needs both the registry's permission and the company setting. For the text "mer" the
            // pattern is "%mer%" when both hold and "mer%" otherwise.
            const bool porParte =
                m_buscaPorParte &&
                m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S");
            // The ESCAPE character has to be the one EscapaLike writes, or escaped text would no
            // longer match itself.
            sql += QStringLiteral(" WHERE X.%1 LIKE CAST(? AS VARCHAR(200)) ESCAPE '\\'").arg(col.campo);
            p << (porParte ? QStringLiteral("%") : QString()) + TDados::EscapaLike(t) + QStringLiteral("%");
            break;
        }
        case TBuscaColuna::Exato:
            // Cast: a text longer than the column is compared, not cut to its size (a refusal).
            sql += QStringLiteral(" WHERE X.%1 = CAST(? AS VARCHAR(100))").arg(col.campo);
            // Only the typed side is put in capitals, which suits the capital letters offered by
            // Tipos(): "b" finds kind "B".
            p << t.toUpper();
            break;
        // Such a column ignores the typed text, so the whole list comes back.
        case TBuscaColuna::Nenhuma:
            break;
        }
    }
    if (col.busca != TBuscaColuna::Nenhuma)
        sql += QStringLiteral(" ORDER BY X.%1 %2").arg(col.campo, m_ascendente ? QStringLiteral("ASC") : "DESC");
    QSqlQuery q = m_dados.Executa(sql, p);
    std::vector<TLinhaLista> r;
    const int n = q.record().count();
    while (q.next()) {
        // Values are taken by position: each registry's SELECT must have CODIGO first, and its
        // Valores must read the rest in SELECT order.
        QVariantList linha;
        for (int i = 0; i < n; ++i) linha << q.value(i);
        r.push_back({linha.value(0).toInt(), Valores(linha)});
    }
    return r;
}

// The statement must take the code as its last parameter, because a retry replaces only that one.
// The caller's codigo changes with it, so after a retry the record carries the code really stored.
void TCadastroLista::GravarComChave(const QString& sql, QVariantList params, int& codigo, bool inserindo,
                                    const QString& tabela)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Each try has its own transaction object, destroyed before the catch block runs, so
            // the new code is drawn outside the failed try.
            TransacaoDados t(m_dados.Conexao());
            m_dados.Executa(sql, params);
            t.Confirma();
            m_dados.Commit();
            return;
        } catch (const ErroBanco& e) {
            // An update never changes its code. Other database errors, and a third duplicate in a
            // row, reach the caller as an exception and not as a refusal message.
            if (!inserindo || e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 3) throw;
            // Another terminal took the code meanwhile: the next one.
            codigo = m_dados.Numerador(tabela, QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
            params.last() = codigo;
        }
    }
}

// --- Accounts ------------------------------------------------------------------------------------

TCadastroContas::TCadastroContas(TDados& dados)
    : TCadastroLista(dados, QStringLiteral("MnContas"), QStringLiteral("frmContas"),
                     QStringLiteral("SELECT X.CODIGO, X.DESCRICAO, X.TIPO, X.SITUACAO, U.LOGIN FROM CONTAS X "
                                    "LEFT JOIN USUARIOS U ON U.CODIGO = X.ID_USUARIO"),
                     {{QStringLiteral("Código"), QStringLiteral("CODIGO"), TBuscaColuna::Codigo},
                      {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), TBuscaColuna::Texto},
                      {QStringLiteral("Tipo"), QStringLiteral("TIPO"), TBuscaColuna::Exato},
                      {QStringLiteral("Situação"), QStringLiteral("SITUACAO"), TBuscaColuna::Nenhuma},
                      {QStringLiteral("Ultimo Usuário"), QStringLiteral("ID_USUARIO"), TBuscaColuna::Nenhuma}},
                     true)
{}

const std::vector<std::pair<QString, QString>>& TCadastroContas::Tipos()
{
    static const std::vector<std::pair<QString, QString>> t{{QStringLiteral("BANCO"), QStringLiteral("B")},
                                                            {QStringLiteral("CAIXA"), QStringLiteral("X")},
                                                            {QStringLiteral("SUBCAIXA"), QStringLiteral("S")},
                                                            {QStringLiteral("COFRE"), QStringLiteral("C")}};
    return t;
}

QString TCadastroContas::Situacao(const QString& situacao)
{
    const QString s = situacao.trimmed();
    // Any other value gives a blank, including NULL, which arrives as an empty string.
    if (s == QLatin1String("A")) return QStringLiteral("ABERTO");
    if (s == QLatin1String("F")) return QStringLiteral("FECHADO");
    return {};
}

QStringList TCadastroContas::Valores(const QVariantList& l) const
{
    // Position 4 is the login from the join, although the column's field is ID_USUARIO; that
    // column has no search or order, so its field name never enters the SQL.
    return {l.value(0).toString(), l.value(1).toString().trimmed(), l.value(2).toString().trimmed(),
            Situacao(l.value(3).toString()), l.value(4).toString().trimmed()};
}

TConta TCadastroContas::Novo()
{
    TConta c;
    c.codigo = m_dados.Numerador(QStringLiteral("CONTAS"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    c.empresa = m_dados.idEmpresa;
    return c;
}

// NULL columns become 0, empty text or an invalid date. Gravar turns a blank kind or ATIVO back
// into NULL, so reading and saving does not change them.
std::optional<TConta> TCadastroContas::Ler(int codigo) const
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA, SITUACAO, LOTE, "
                                                 "DATA_ABERTURA, ID_USUARIO FROM CONTAS WHERE CODIGO = ?"),
                                  {codigo});
    if (!q.next()) return std::nullopt;
    TConta c;
    c.codigo = q.value(0).toInt();
    c.descricao = q.value(1).toString();
    c.tipo = q.value(2).toString().trimmed();
    c.ativo = q.value(3).toString().trimmed();
    c.empresa = q.value(4).toInt();
    c.situacao = q.value(5).toString().trimmed();
    c.lote = q.value(6).toInt();
    c.dataAbertura = q.value(7).toDate();
    c.idUsuario = q.value(8).toInt();
    return c;
}

// Gravar asks this again for updates, so the rule holds even when the screen did not ask before
// opening the edit.
QString TCadastroContas::RecusaAlterar(int codigo)
{
    return codigo == 1 ? QStringLiteral("Não é permitido alterar o caixa geral!") : QString();
}

QString TCadastroContas::Gravar(TConta& c, bool inserindo)
{
    if (c.descricao.trimmed().isEmpty()) return QStringLiteral("Digite o Descrição!");
    if (!inserindo) {
        if (const QString r = RecusaAlterar(c.codigo); !r.isEmpty()) return r;
        // The opening state of a register (SITUACAO, LOTE, DATA_ABERTURA, ID_USUARIO) is the
        // register screens' own: the registry leaves it as it is.
        GravarComChave(QStringLiteral("UPDATE CONTAS SET DESCRICAO = ?, TIPO = ?, ATIVO = ? WHERE CODIGO = ?"),
                       {c.descricao.trimmed(), nuloSeVazio(c.tipo), nuloSeVazio(c.ativo), c.codigo}, c.codigo, false,
                       QStringLiteral("CONTAS"));
        return {};
    }
    // CODIGO stands last in the column list, as GravarComChave requires. The opening columns are
    // left out, so a new account gets whatever the table gives them.
    GravarComChave(
        QStringLiteral("INSERT INTO CONTAS (DESCRICAO, TIPO, ATIVO, EMPRESA, CODIGO) VALUES (?, ?, ?, ?, ?)"),
        {c.descricao.trimmed(), nuloSeVazio(c.tipo), nuloSeVazio(c.ativo), c.empresa, c.codigo}, c.codigo, true,
        QStringLiteral("CONTAS"));
    return {};
}

// --- Chart of accounts ---------------------------------------------------------------------------

TCadastroPlano::TCadastroPlano(TDados& dados)
    : TCadastroLista(dados, QStringLiteral("MnPlanoContas"), QStringLiteral("frmPlano"),
                     QStringLiteral("SELECT X.CODIGO, X.DESCRICAO, X.DC, X.CONTA_COMPLETA FROM PLANO X"),
                     {{QStringLiteral("Código"), QStringLiteral("CODIGO"), TBuscaColuna::Codigo},
                      {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), TBuscaColuna::Texto},
                      {QStringLiteral("Tipo"), QStringLiteral("DC"), TBuscaColuna::Exato}},
                     false)
{}

const std::vector<std::pair<QString, QString>>& TCadastroPlano::Tipos()
{
    static const std::vector<std::pair<QString, QString>> t{{QStringLiteral("CRÉDITO"), QStringLiteral("C")},
                                                            {QStringLiteral("DÉBITO"), QStringLiteral("D")}};
    return t;
}

QStringList TCadastroPlano::Valores(const QVariantList& l) const
{
    // CONTA_COMPLETA comes as a fourth text after the three titled columns, beyond the indexes of
    // Colunas().
    return {l.value(0).toString(), l.value(1).toString().trimmed(), l.value(2).toString().trimmed(),
            l.value(3).toString().trimmed()};
}

TPlano TCadastroPlano::Novo()
{
    TPlano p;
    p.codigo = m_dados.Numerador(QStringLiteral("PLANO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    p.empresa = m_dados.idEmpresa;
    return p;
}

std::optional<TPlano> TCadastroPlano::Ler(int codigo) const
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, CONTA_COMPLETA, DC, DESCRICAO, FKEMPRESA FROM PLANO WHERE CODIGO = ?"),
        {codigo});
    if (!q.next()) return std::nullopt;
    // Filled by position: the SELECT must keep the member order of TPlano, since two swapped text
    // columns would still compile.
    return TPlano{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                  q.value(3).toString(), q.value(4).toInt()};
}

QString TCadastroPlano::Gravar(TPlano& p, bool inserindo)
{
    if (p.descricao.trimmed().isEmpty()) return QStringLiteral("Digite o Descrição!");
    // The checked and stored value is this normalized one, so " c" is saved as "C"; p.dc itself
    // stays as typed.
    const QString dc = p.dc.trimmed().toUpper();
    // DC says on which side every cash-book row of the entry goes: required.
    if (dc != QLatin1String("C") && dc != QLatin1String("D")) return QStringLiteral("Informe o Tipo (DC)!");
    if (!inserindo) {
        // FKEMPRESA is not updated: an entry keeps the company it was created with.
        GravarComChave(QStringLiteral("UPDATE PLANO SET CONTA_COMPLETA = ?, DC = ?, DESCRICAO = ? WHERE CODIGO = ?"),
                       {nuloSeVazio(p.contaCompleta), dc, p.descricao.trimmed(), p.codigo}, p.codigo, false,
                       QStringLiteral("PLANO"));
        return {};
    }
    GravarComChave(
        QStringLiteral("INSERT INTO PLANO (CONTA_COMPLETA, DC, DESCRICAO, FKEMPRESA, CODIGO) VALUES (?, ?, ?, ?, ?)"),
        {nuloSeVazio(p.contaCompleta), dc, p.descricao.trimmed(), p.empresa, p.codigo}, p.codigo, true,
        QStringLiteral("PLANO"));
    return {};
}
