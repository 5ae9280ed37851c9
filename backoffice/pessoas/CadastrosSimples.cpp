/*
 * Searches, reads, writes and deletes rows of two tables through one class, whose type, fixed at
 * construction, picks the table, the menu entry, the columns and the SQL. MontarConsulta turns the
 * chosen column and the typed text into a statement, Localizar runs it and replaces m_linhas, and
 * Posicao looks in that list. Novo or Ler gives a record that the caller edits and hands to
 * Salvar, where its novo flag decides between insert and update. Salvar and Excluir leave m_linhas
 * alone, so a new Localizar is needed to see their effect.
 */
#include "backoffice/pessoas/CadastrosSimples.h"

#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace pessoas {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

bool vendedores(TTipoCadastro t)
{
    return t == TTipoCadastro::Vendedores;
}

// Built from the same titles as the list, so both share one order: 0 is the code, 1 the name. For
// salespeople the loop adds columns 2 to 4 without a field or a search type; couriers have two
// titles and it adds none.
QVector<TColunaPesquisa> colunas(TTipoCadastro tipo)
{
    const QStringList t = TCadastroSimples::Titulos(tipo);
    // Salespeople search their name from the start whatever the company's setting.
    QVector<TColunaPesquisa> c{
        {t[0], QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
        {t[1], QStringLiteral("NOME"), vendedores(tipo) ? TTipoPesquisa::Inicio : TTipoPesquisa::Parte, {}}};
    for (int i = 2; i < t.size(); ++i) c.push_back({t[i], {}, TTipoPesquisa::Nenhuma, {}});
    return c;
}

} // namespace

QStringList TCadastroSimples::Titulos(TTipoCadastro tipo)
{
    if (vendedores(tipo))
        return {u("Código"), QStringLiteral("Nome"), QStringLiteral("Ativo"), u("Comisão AV"), u("Comisão AP")};
    return {u("Código"), QStringLiteral("Nome")};
}

TCadastroSimples::TCadastroSimples(TDados& dados, TTipoCadastro tipo)
    : m_dados(dados), m_tipo(tipo), m_pesquisa(colunas(tipo))
{}

// The name goes into SQL text through arg(), since a table name cannot be bound as a parameter; it
// must stay one of these fixed literals and never come from input.
QString TCadastroSimples::Tabela() const
{
    return vendedores(m_tipo) ? QStringLiteral("VENDEDORES") : QStringLiteral("ENTREGADOR");
}

QString TCadastroSimples::Menu() const
{
    return vendedores(m_tipo) ? QStringLiteral("MnVendedores") : QStringLiteral("MnEntregador");
}

void TCadastroSimples::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, Menu(), form);
}

TConsultaPesquisa TCadastroSimples::MontarConsulta(const QString& texto) const
{
    // The method is const, so the by-part setting goes on a copy and m_pesquisa stays as it was.
    // For salespeople the && stops early and the company's setting is not read.
    TPesquisaLista p = m_pesquisa;
    p.DefinirPorParte(!vendedores(m_tipo) && TPesquisaLista::PorParteDaEmpresa(m_dados));
    QList<TCondicaoPesquisa> c;
    QString ordem;
    // Only the code and the name search and order; the other columns show the whole list as it comes.
    if (p.Coluna() <= 1) {
        try {
            if (const auto k = p.Condicao(texto.trimmed().toUpper())) c << *k;
        } catch (const EConvertError&) {
            // A text the search cannot convert gives a condition that is never true, so the list
            // comes out empty instead of showing all rows or an error.
            c << TCondicaoPesquisa{QStringLiteral("1 = 0"), {}};
        }
        ordem = p.Ordem();
    }
    if (vendedores(m_tipo)) {
        // Without a positive idEmpresa the code comes from the company row. Salvar works it out
        // the same way, so a new salesperson turns up in this search.
        const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
        // The flag is true here, where the text already has a WHERE, and false for couriers, where
        // it has none. The value in {empresa} fills the ? that stands before the marker.
        return TPesquisaLista::Montar(
            QStringLiteral("SELECT CODIGO, NOME, ATIVO, CMA, CMP FROM VENDEDORES WHERE EMPRESA = ? /*where*/"), c, true,
            ordem, {empresa});
    }
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, NOME FROM ENTREGADOR /*where*/"), c, false, ordem);
}

// Rows gather in a local list that replaces m_linhas at the end; a failure, also one in
// MontarConsulta, is logged and leaves the list empty, not half filled or stale.
void TCadastroSimples::Localizar(const QString& texto)
{
    std::vector<TLinhaCadastro> linhas;
    try {
        const TConsultaPesquisa q = MontarConsulta(texto);
        QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
        while (s.next()) {
            TLinhaCadastro l;
            l.codigo = s.value(0).toInt();
            l.colunas << s.value(0).toString() << s.value(1).toString().trimmed();
            if (vendedores(m_tipo)) {
                l.colunas << s.value(2).toString().trimmed();
                // Fields 3 and 4 are CMA and CMP, appended after ATIVO so that the texts line up
                // with Titulos.
                for (int i : {3, 4})
                    l.colunas << MoedaBr(Currency::fromVariant(s.value(i)));
            }
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(Tabela(), QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

// Index in the list of the last Localizar, or -1 when the code is not among its rows.
int TCadastroSimples::Posicao(int codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo) return int(i);
    return -1;
}

TRegistroCadastro TCadastroSimples::Novo()
{
    TRegistroCadastro r;
    r.novo = true;
    r.codigo = m_dados.Numerador(Tabela(), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    return r;
}

std::optional<TRegistroCadastro> TCadastroSimples::Ler(int codigo)
{
    const QString sql = vendedores(m_tipo) ? QStringLiteral("SELECT CODIGO, NOME, ATIVO, CMA, CMP FROM VENDEDORES WHERE CODIGO = ?")
                                           : QStringLiteral("SELECT CODIGO, NOME FROM ENTREGADOR WHERE CODIGO = ?");
    QSqlQuery s = m_dados.Executa(sql, {codigo});
    if (!s.next()) return std::nullopt;
    TRegistroCadastro r;
    r.codigo = s.value(0).toInt();
    r.nome = s.value(1).toString().trimmed();
    if (vendedores(m_tipo)) {
        // Only "N" means inactive: a null or blank ATIVO reads as active, and the next Salvar then
        // stores "S".
        r.ativo = s.value(2).toString().trimmed() != QLatin1String("N");
        r.cma = Currency::fromVariant(s.value(3));
        r.cmp = Currency::fromVariant(s.value(4));
    }
    return r;
}

bool TCadastroSimples::Salvar(TRegistroCadastro& r)
{
    // Trimmed before the cut and the empty test, so a name of blanks alone is refused; a
    // salesperson's name of 45 characters keeps its first 40, a courier's keeps all 45.
    const QString nome = r.nome.trimmed().toUpper().left(vendedores(m_tipo) ? 40 : 50);
    if (nome.isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Digite o Nome!"));
        return false;
    }
    try {
        TransacaoDados t(m_dados.Conexao());
        if (r.novo) {
            // The table is locked for the insert's transaction, so two back offices never take one code.
            m_dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO FROM %1 ORDER BY CODIGO DESC WITH LOCK").arg(Tabela()));
            // Replaces the code given by Novo, which another insert may have used since. After a
            // failure novo is still true, so the next attempt draws a code again.
            r.codigo = m_dados.Numerador(Tabela(), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
        }
        if (vendedores(m_tipo)) {
            const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
            // The order matches the first four columns of both statements; the insert appends
            // company and code, the update only the code, so an edit does not change EMPRESA.
            const QVariantList v{nome, r.ativo ? QStringLiteral("S") : QStringLiteral("N"), r.cma.roundCents().toVariant(),
                                 r.cmp.roundCents().toVariant()};
            if (r.novo)
                m_dados.Executa(QStringLiteral("INSERT INTO VENDEDORES (NOME, ATIVO, CMA, CMP, EMPRESA, CODIGO) "
                                               "VALUES (?, ?, ?, ?, ?, ?)"),
                                v + QVariantList{empresa, r.codigo});
            else
                m_dados.Executa(QStringLiteral("UPDATE VENDEDORES SET NOME = ?, ATIVO = ?, CMA = ?, CMP = ? WHERE CODIGO = ?"),
                                v + QVariantList{r.codigo});
        } else if (r.novo) {
            m_dados.Executa(QStringLiteral("INSERT INTO ENTREGADOR (NOME, CODIGO) VALUES (?, ?)"), {nome, r.codigo});
        } else {
            m_dados.Executa(QStringLiteral("UPDATE ENTREGADOR SET NOME = ? WHERE CODIGO = ?"), {nome, r.codigo});
        }
        t.Confirma();
        m_dados.Commit();
        // Set only after the commit, so on failure the caller's record keeps the name as typed and
        // its novo flag.
        r.nome = nome;
        r.novo = false;
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TDialogo::Erro(vendedores(m_tipo) ? QStringLiteral("Vendedores") : QStringLiteral("Entregador"),
                       QString::fromUtf8(e.what()));
        return false;
    }
}

// Excluir relies on this list: a new table that names a salesperson or courier must be added here,
// or its rows will not hold back a deletion.
QStringList TCadastroSimples::Referencias() const
{
    if (vendedores(m_tipo))
        return {QStringLiteral("VENDAS_MASTER.FK_VENDEDOR"), QStringLiteral("ORCAMENTO.FKVENDEDOR"),
                QStringLiteral("PRE_VENDA_MASTER.FK_VENDEDOR"), QStringLiteral("NFE_MASTER.FK_VENDEDOR"),
                QStringLiteral("NFCE_MASTER.FK_VENDEDOR"), QStringLiteral("DEVOLUCAO_MASTER.FK_VENDEDOR"),
                QStringLiteral("CRECEBER.ID_VENDEDOR"), QStringLiteral("USUARIOS.FK_VENDEDOR")};
    return {QStringLiteral("VENDAS_MASTER.FK_ENTREGADOR")};
}

QString TCadastroSimples::Referenciada(int codigo)
{
    return TabelaQueReferencia(m_dados, Referencias(), codigo);
}

bool TCadastroSimples::Excluir(int codigo, const std::function<bool()>& autorizar)
{
    if (codigo <= 0) return false;
    if (!TDialogo::Confirmar(u("Exclusão de Registro?"), u("Tem certeza que deseja excluir esse registro?"))) return false;
    // An empty callback counts as a refusal. Question and supervisor both come before the
    // transaction, so no row lock is held while someone answers.
    if (!autorizar || !autorizar()) return false;
    const QString quem = vendedores(m_tipo) ? QStringLiteral("vendedor") : QStringLiteral("entregador");
    try {
        TransacaoDados t(m_dados.Conexao());
        // The row is locked before the reference check, so no other transaction can change or
        // delete it between the check and the DELETE. No row means it is already gone, and false
        // is returned without a message.
        QSqlQuery trava = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM %1 WHERE CODIGO = ? WITH LOCK").arg(Tabela()),
                                          {codigo});
        if (!trava.next()) return false;
        const QString tabela = Referenciada(codigo);
        if (!tabela.isEmpty()) {
            // Ends the transaction before the message opens, so the lock does not last until the
            // operator closes it.
            t.Desfaz();
            TDialogo::Avisar(u("Exclusão de Registro"),
                             u("Não foi possível excluir o ") + quem + u(": há movimentações em seu nome."),
                             {u("Registros em ") + tabela + QLatin1Char('.')});
            return false;
        }
        m_dados.Executa(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(Tabela()), {codigo});
        t.Confirma();
        m_dados.Commit();
        TLog::Info(Tabela(), QStringLiteral("excluido"),
                   QString::number(codigo) + QStringLiteral(" supervisor ") + QString::number(m_dados.idSupervisorAutorizou));
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TDialogo::Erro(u("Exclusão de Registro"), u("Não foi possível excluir o ") + quem + u("!\n") + QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace pessoas
