/*
 * Records production runs: a run adds the finished product to stock and takes out the components
 * of its recipe. Gravar checks the entry through Recusa, then writes the run, one movement row for
 * the product and one per component, and the balance moves, all in one transaction. The run's code
 * ties those rows together, and Excluir reads them back by it to reverse the moves. Balance moves
 * pass through mover, which leaves services out. Listar and Produtos feed the screen and follow
 * the company's setting for searching by part of the text.
 */
#include "backoffice/estoque/Fabricacao.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kTitulo = QStringLiteral("Fabricar Produto");
const QString kRotulo = QStringLiteral("PRODUTO FABRICADO");

// The order matters: Listar takes position 0 as the date column, both for the period and to decide
// whether the typed text is a filter.
QVector<TColunaPesquisa> colunas()
{
    return {
        {QStringLiteral("Data"), QStringLiteral("F.DATA"), TTipoPesquisa::Periodo, {}},
        {u("Cód."), QStringLiteral("F.FK_PRODUTO"), TTipoPesquisa::Codigo, {}},
        {u("Pesquisar por Código ou Descrição"), QStringLiteral("F.DESCRICAO"), TTipoPesquisa::Parte, {}},
        {QStringLiteral("Quantidade"), QStringLiteral("F.QUANTIDADE"), TTipoPesquisa::Valor, {}},
    };
}

// Escapes the wildcards, backslash first so that the added ones are not doubled. "MESA" becomes
// "%MESA%" when searching by part and "MESA%" otherwise. The query using the pattern must declare
// the backslash with ESCAPE.
QString padraoLike(const QString& texto, bool porParte)
{
    QString p = texto;
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return (porParte ? QStringLiteral("%") : QString()) + p + QStringLiteral("%");
}

} // namespace

TFabricacao::TFabricacao(TDados& dados, TDMEstoque& estoque) : m_dados(dados), m_estoque(estoque), m_pesquisa(colunas())
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
}

void TFabricacao::Listar(const QDate& de, const QDate& ate, const QString& texto)
{
    const QString base = QStringLiteral("SELECT F.CODIGO, F.DATA, F.FK_PRODUTO, F.DESCRICAO, F.QUANTIDADE, F.NUMERO_NFE, "
                                        "F.SERIE_NFE FROM PRODUTO_FABRICADOS F /*where*/");
    QList<TCondicaoPesquisa> condicoes{m_pesquisa.Periodo(0, de, ate)};
    // The period always applies. While the date column is selected the typed text is ignored,
    // since the period already filters that column.
    if (m_pesquisa.Coluna() != 0)
        if (auto c = m_pesquisa.Condicao(texto)) condicoes << *c;
    const TConsultaPesquisa c =
        TPesquisaLista::Montar(base, condicoes, false, m_pesquisa.Ordem(), {}, QStringLiteral(", F.CODIGO"));
    m_linhas.clear();
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    while (q.next()) {
        TLinhaFabricacao l;
        l.codigo = q.value(0).toInt();
        l.data = q.value(1).toDate();
        l.produto = q.value(2).toInt();
        l.descricao = q.value(3).toString().trimmed();
        l.quantidade = Currency::fromVariant(q.value(4));
        l.numeroNfe = q.value(5).toInt();
        l.serieNfe = q.value(6).toString().trimmed();
        m_linhas.push_back(l);
    }
}

QString TFabricacao::ParametroRelatorio(const QDate& de, const QDate& ate, const QString& texto)
{
    QString p = u("PERÍODO DE ") + de.toString(QStringLiteral("dd/MM/yyyy")) + u(" ATÉ ") +
                ate.toString(QStringLiteral("dd/MM/yyyy"));
    if (!texto.trimmed().isEmpty()) p += QStringLiteral(" | FILTRO:") + texto.trimmed();
    return p;
}

std::vector<TProdutoFabricavel> TFabricacao::Produtos(const QString& texto)
{
    QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO, COALESCE(QTD_ATUAL, 0), COALESCE(PR_VENDA, 0) FROM PRODUTO "
                                 "WHERE FABRICADO = 'S' AND EMPRESA = ?");
    // The company is the first placeholder in the SQL, so it must stay first in the list; the code
    // or pattern is added after it.
    QVariantList p{m_dados.idEmpresa};
    const QString t = texto.trimmed().toUpper();
    bool numero = false;
    // Text that reads as a whole number is searched as a product code only: "10" finds product 10,
    // not descriptions containing 10. Empty text fails the conversion and lists every product made
    // by the company.
    const qlonglong n = t.toLongLong(&numero);
    if (!t.isEmpty()) {
        if (numero) {
            sql += QStringLiteral(" AND CODIGO = ?");
            p << n;
        } else {
            sql += QStringLiteral(" AND UPPER(DESCRICAO) LIKE ? ESCAPE '\\'");
            p << padraoLike(t, m_pesquisa.PorParte());
        }
    }
    sql += QStringLiteral(" ORDER BY DESCRICAO, CODIGO");
    std::vector<TProdutoFabricavel> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TProdutoFabricavel f;
        f.codigo = q.value(0).toInt();
        f.descricao = q.value(1).toString().trimmed();
        f.qtdAtual = Currency::fromVariant(q.value(2));
        f.prVenda = Currency::fromVariant(q.value(3));
        r.push_back(f);
    }
    return r;
}

// Answers the message of the first rule that fails, or an empty string when the entry can be
// saved. It only reads, and it shows nothing itself.
QString TFabricacao::Recusa(const TEntradaFabricacao& e)
{
    if (e.produto <= 0 || !m_dados.Valor(QStringLiteral("SELECT 1 FROM PRODUTO WHERE CODIGO = ?"), {e.produto}).isValid())
        return QStringLiteral("Informe o Produto!");
    // Tested at three places because Gravar saves the quantity rounded that way: 0.0004 would be
    // stored as 0.
    if (!(e.quantidade.roundTo(3) > Currency())) return QStringLiteral("Informe a quantidade do produto!");
    // The note is optional: with number 0 all the checks on it are skipped.
    if (e.numeroNfe > 0) {
        // The note is the company's, of that number and series.
        QString serie = e.serieNfe.trimmed();
        // A blank series is replaced by the one in the company's parameters and, if that is blank
        // too, by "1".
        if (serie.isEmpty())
            serie = m_dados.Valor(QStringLiteral("SELECT SERIE_NFE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                  {m_dados.idEmpresa})
                        .toString()
                        .trimmed();
        if (serie.isEmpty()) serie = QStringLiteral("1");
        const QString nota = QStringLiteral("FROM NFE_MASTER N WHERE N.NUMERO = ? AND TRIM(N.SERIE) = ? AND "
                                            "N.FKEMPRESA = ?");
        // The three checks share these parameters, in the order of the placeholders in nota. They
        // run from general to specific, so the message tells whether the note is missing, lacks
        // the product or has not been transmitted.
        const QVariantList p{e.numeroNfe, serie, m_dados.idEmpresa};
        if (!m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 ") + nota, p).isValid())
            return u("Nota não foi localizada!");
        // The product goes at the end of a copy, because its placeholder follows the three of nota
        // and the last check needs the list without it.
        QVariantList pi = p;
        pi << e.produto;
        if (!m_dados
                 .Valor(QStringLiteral("SELECT FIRST 1 1 ") + nota +
                            QStringLiteral(" AND EXISTS (SELECT 1 FROM NFE_DETALHE D WHERE D.FKNFE = N.CODIGO AND "
                                           "D.ID_PRODUTO = ?)"),
                        pi)
                 .isValid())
            return u("Produto não foi localizado na nota!");
        if (!m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 ") + nota + QStringLiteral(" AND N.SITUACAO = '2'"), p)
                 .isValid())
            return u("Nota não foi transmitida!");
    }
    return {};
}

// A balance move of the real stock through the stock module; a service has no stock of its own
// (a kit assembled at sale time is left alone by the stock module itself).
void TFabricacao::mover(int produto, Currency q, const QString& direcao)
{
    const QString servico =
        m_dados.Valor(QStringLiteral("SELECT COALESCE(SERVICO, '') FROM PRODUTO WHERE CODIGO = ?"), {produto})
            .toString()
            .trimmed();
    // An empty SERVICO or "N" marks a product with stock; any other value returns without a move.
    // The movement rows are written by the callers, so a service still has its row.
    if (!servico.isEmpty() && servico != QLatin1String("N")) return;
    m_estoque.AtualizaEstoque(produto, q.toDouble(), 0, direcao, QStringLiteral("R"), true);
}

// Answers the code of the new run, or 0 after showing why the entry was refused. A database
// failure is not turned into 0: the exception leaves through the open transaction, before
// Confirma.
int TFabricacao::Gravar(const TEntradaFabricacao& e)
{
    const QString recusa = Recusa(e);
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(kTitulo, recusa);
        return 0;
    }
    const Currency q = e.quantidade.roundTo(3);
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const QString descricao =
        m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = ?"), {e.produto}).toString().trimmed();
    TransacaoDados t(m_dados.Conexao());
    const int codigo = ChaveNova(m_dados, QStringLiteral("PRODUTO_FABRICADOS"));
    // The description is copied into the run, so later changes to the product do not alter it.
    // Without a note number both note columns are NULL; a series left blank is NULL too, even when
    // Recusa found one to check with.
    m_dados.Executa(QStringLiteral("INSERT INTO PRODUTO_FABRICADOS (CODIGO, DATA, FK_PRODUTO, DESCRICAO, QUANTIDADE, "
                                   "NUMERO_NFE, SERIE_NFE) VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18, 4)), ?, ?)"),
                    {codigo, hoje, e.produto, descricao.left(100), q.toVariant(),
                     e.numeroNfe > 0 ? QVariant(e.numeroNfe) : QVariant(),
                     e.numeroNfe > 0 && !e.serieNfe.trimmed().isEmpty() ? QVariant(e.serieNfe.trimmed()) : QVariant()});
    m_estoque.InsereProdutoFabricado(e.produto, QStringLiteral("E"), q.toDouble(), 0, kRotulo, codigo, true);
    QSqlQuery r = m_dados.Executa(
        QStringLiteral("SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? ORDER BY ID_PRODUTO"),
        {e.produto});
    // The recipe is read in full and its query closed before the loop starts writing through the
    // same connection. A product without a recipe just gets its own entry.
    std::vector<std::pair<int, Currency>> receita;
    while (r.next()) receita.emplace_back(r.value(0).toInt(), Currency::fromVariant(r.value(1)));
    r.finish();
    for (const auto& [componente, porUnidade] : receita) {
        // The rounded amount goes both to the movement row and to the balance, so a later deletion
        // gives back exactly what was taken. Making 1.2 units at 0.333 each needs 0.3996, recorded
        // and moved as 0.400.
        const Currency consumo = (q * porUnidade).roundTo(3);
        m_estoque.InsereProdutoFabricado(componente, QStringLiteral("S"), consumo.toDouble(), 0, kRotulo, codigo, true);
        TPontosDeFalha::Passar("fabricacao.componente");
        mover(componente, consumo, QStringLiteral("S"));
    }
    mover(e.produto, q, QStringLiteral("E"));
    t.Confirma();
    TLog::Info(QStringLiteral("Estoque"), kTitulo,
               QStringLiteral("fabricacao %1 produto %2 qtd %3").arg(codigo).arg(e.produto).arg(q.toString(3)));
    return codigo;
}

// Asks no question, so any confirmation has to come before the call. False means that the run does
// not exist and nothing was changed.
bool TFabricacao::Excluir(int codigo)
{
    if (!m_dados.Valor(QStringLiteral("SELECT 1 FROM PRODUTO_FABRICADOS WHERE CODIGO = ?"), {codigo}).isValid())
        return false;
    TransacaoDados t(m_dados.Conexao());
    // The run's own rows say what it moved: each is reversed, whatever the recipe says now.
    QSqlQuery r = m_dados.Executa(
        QStringLiteral("SELECT FKPRODUTO, E_S, QTD_A FROM ACERTA_ESTOQUE WHERE FK_FABRICA = ? ORDER BY CODIGO"),
        {codigo});
    struct Linha
    {
        int produto;
        QString direcao;
        Currency qtd;
    };
    // The rows are copied out first, so the query is finished before mover starts to change
    // balances.
    std::vector<Linha> linhas;
    while (r.next())
        linhas.push_back({r.value(0).toInt(), r.value(1).toString().trimmed(), Currency::fromVariant(r.value(2))});
    r.finish();
    for (const Linha& l : linhas) {
        // Each row is moved the opposite way. A run with E 2 for the product and S 6 for a
        // component takes 2 out of the first and puts 6 back into the second. A row with another
        // direction moves nothing.
        if (l.direcao == QLatin1String("E"))
            mover(l.produto, l.qtd, QStringLiteral("S"));
        else if (l.direcao == QLatin1String("S"))
            mover(l.produto, l.qtd, QStringLiteral("E"));
        TPontosDeFalha::Passar("fabricacao.exclusao");
    }
    // The movement rows and the run are deleted in the transaction that reverses the moves, so a
    // failure cannot leave the run gone with its stock still moved.
    m_dados.Executa(QStringLiteral("DELETE FROM ACERTA_ESTOQUE WHERE FK_FABRICA = ?"), {codigo});
    m_dados.Executa(QStringLiteral("DELETE FROM PRODUTO_FABRICADOS WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    TLog::Info(QStringLiteral("Estoque"), kTitulo, QStringLiteral("fabricacao %1 excluida").arg(codigo));
    return true;
}
