/*
 * Lists, records and deletes stock adjustments for one of two balances, real or fiscal, fixed by
 * m_modo at construction. An adjustment is a row in ACERTA_ESTOQUE plus a movement made by
 * TDMEstoque::AtualizaEstoque, and both happen in one transaction so that row and balance agree.
 * Gravar runs all its checks and questions before opening that transaction. Excluir does the same,
 * then moves the stock in the opposite direction and deletes the row. The product look-ups share
 * lerProduto.
 */
#include "backoffice/estoque/AcertaEstoque.h"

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

const QString kModulo = QStringLiteral("Estoque");
const QString kConfirmacao = QString::fromUtf8("Confirmação");
// Largest quantity of an adjustment row.
const Currency kMaximo = Currency::fromInt(9999999);

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The order matters: Listar refers to the date column by index 0, both for the period and to
// decide whether the typed text is used.
QVector<TColunaPesquisa> colunas(const QString& quantidade)
{
    return {
        {QStringLiteral("Data"), QStringLiteral("A.DATA"), TTipoPesquisa::Nenhuma, {}},
        {u("Código"), QStringLiteral("A.FKPRODUTO"), TTipoPesquisa::Codigo, {}},
        {QStringLiteral("Produto"), QStringLiteral("P.DESCRICAO"), TTipoPesquisa::Parte, {}},
        {QStringLiteral("Qtd. Ajust."), QStringLiteral("A.") + quantidade, TTipoPesquisa::Valor, {}},
    };
}

} // namespace

TAcertaEstoque::TAcertaEstoque(TDados& dados, TDMEstoque& estoque, TSaldoEstoque modo)
    : m_dados(dados), m_estoque(estoque), m_modo(modo),
      m_pesquisa(colunas(modo == TSaldoEstoque::Real ? QStringLiteral("QTD_A") : QStringLiteral("QTD_F")))
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
}

QString TAcertaEstoque::ColunaQuantidade() const
{
    return m_modo == TSaldoEstoque::Real ? QStringLiteral("QTD_A") : QStringLiteral("QTD_F");
}

// Zeros are removed only after a decimal point, so "12.500" gives "12,5" and "3.000" gives "3",
// while a whole "100" would keep its zeros.
QString TAcertaEstoque::Numero(Currency v)
{
    QString s = v.toString(3);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Empty text counts as zero; text that cannot be read gives nullopt, so callers can tell the two
// apart.
std::optional<Currency> TAcertaEstoque::LerDigitado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return Currency();
    const auto v = TPesquisaLista::LerValor(t);
    if (!v) return std::nullopt;
    return Currency::parse(*v);
}

// ------------------------------------------------------------------------------------------------
// List

void TAcertaEstoque::Listar(const QDate& de, const QDate& ate, const QString& texto)
{
    const QString qtd = ColunaQuantidade();
    // The quantity test keeps the two balances apart: Gravar stores zero in the column of the
    // other one, so a fiscal adjustment does not show in the real list. The LEFT JOIN keeps a row
    // whose product no longer exists, with an empty description.
    const QString base = QStringLiteral("SELECT A.CODIGO, A.DATA, A.FKPRODUTO, P.DESCRICAO, A.E_S, A.QTD_A, A.QTD_F, "
                                        "A.TRANSACAO FROM ACERTA_ESTOQUE A LEFT JOIN PRODUTO P ON P.CODIGO = "
                                        "A.FKPRODUTO WHERE A.%1 > 0 /*where*/")
                             .arg(qtd);
    QList<TCondicaoPesquisa> condicoes{m_pesquisa.Periodo(0, de, ate)};
    // Column 0 is the date, already limited by the period, so the typed text adds no condition
    // there.
    if (m_pesquisa.Coluna() != 0)
        if (auto c = m_pesquisa.Condicao(texto)) condicoes << *c;
    const TConsultaPesquisa c =
        TPesquisaLista::Montar(base, condicoes, true, m_pesquisa.Ordem(), {}, QStringLiteral(", A.CODIGO"));
    // Cleared before the query runs, so a failing query leaves an empty list rather than rows from
    // the previous filter.
    m_linhas.clear();
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    while (q.next()) {
        TLinhaAcerta l;
        l.codigo = q.value(0).toInt();
        l.data = q.value(1).toDate();
        l.produto = q.value(2).toInt();
        l.descricao = q.value(3).toString().trimmed();
        l.direcao = q.value(4).toString().trimmed();
        l.qtdReal = Currency::fromVariant(q.value(5));
        l.qtdFiscal = Currency::fromVariant(q.value(6));
        l.transacao = q.value(7).toString().trimmed();
        // Both quantities are kept in the line; this one is the amount for the balance being
        // worked on.
        l.quantidade = m_modo == TSaldoEstoque::Real ? l.qtdReal : l.qtdFiscal;
        m_linhas.push_back(l);
    }
}

QString TAcertaEstoque::ParametroRelatorio(const QDate& de, const QDate& ate, const QString& texto)
{
    QString p = u("PERÍODO DE ") + de.toString(QStringLiteral("dd/MM/yyyy")) + u(" ATÉ ") +
                ate.toString(QStringLiteral("dd/MM/yyyy"));
    // The filter is added only when it holds more than spaces: " abc " adds " | FILTRO:abc".
    if (!texto.trimmed().isEmpty()) p += QStringLiteral(" | FILTRO:") + texto.trimmed();
    return p;
}

// ------------------------------------------------------------------------------------------------
// Products

std::optional<TProdutoAcerta> TAcertaEstoque::lerProduto(const QString& onde, const QVariantList& p)
{
    // The text in onde becomes part of the SQL, so it must be fixed text with "?" marks, and typed
    // values go in p. When several products match, the lowest code wins.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO, QTD_ATUAL, QTD_FISCAL, GRADE FROM PRODUTO WHERE ") + onde +
            QStringLiteral(" ORDER BY CODIGO"),
        p);
    if (!q.next()) return std::nullopt;
    TProdutoAcerta r;
    r.codigo = q.value(0).toInt();
    r.descricao = q.value(1).toString().trimmed();
    r.real = Currency::fromVariant(q.value(2));
    r.fiscal = Currency::fromVariant(q.value(3));
    r.grade = q.value(4).toString().trimmed() == QLatin1String("S");
    return r;
}

std::optional<TProdutoAcerta> TAcertaEstoque::Produto(int codigo)
{
    // Codes start at 1 here; zero or less means no product and saves the query.
    if (codigo <= 0) return std::nullopt;
    return lerProduto(QStringLiteral("CODIGO = ?"), {codigo});
}

std::optional<TProdutoAcerta> TAcertaEstoque::ProdutoPorBarra(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Matches by prefix: "12" finds codes 12 and 120 and also barcodes that begin with 12.
    // lerProduto then returns the match with the lowest code.
    return lerProduto(QStringLiteral("CAST(CODIGO AS VARCHAR(11)) STARTING WITH ? OR CODBARRA STARTING WITH ?"),
                      {t, t});
}

std::optional<TProdutoAcerta> TAcertaEstoque::ProdutoPorReferencia(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Unlike the look-ups by barcode and description, the reference must match in full.
    return lerProduto(QStringLiteral("REFERENCIA = ?"), {t});
}

std::optional<TProdutoAcerta> TAcertaEstoque::ProdutoPorDescricao(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return std::nullopt;
    // Typed text is bound and taken literally: a "%" or "_" typed matches itself.
    QString padrao = t;
    // The backslash has to be doubled first; done last, it would also double those just added
    // before "%" and "_". With search by part on, "50%" becomes "%50\%%": any text containing 50%.
    padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    padrao = (m_pesquisa.PorParte() ? QStringLiteral("%") : QString()) + padrao + QStringLiteral("%");
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE UPPER(DESCRICAO) LIKE ? "
                                                 "ESCAPE '\\' ORDER BY DESCRICAO, CODIGO"),
                                  {padrao});
    if (!q.next()) return std::nullopt;
    // The first match is by description, not by code, so only its code is taken here and the full
    // product is read by that code.
    return Produto(q.value(0).toInt());
}

std::vector<TVariacaoAcerta> TAcertaEstoque::Variacoes(int produto)
{
    std::vector<TVariacaoAcerta> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, TAMANHO, COR, QTD FROM PRODUTO_GRADE "
                                                 "WHERE FK_PRODUTO = ? ORDER BY CODIGO"),
                                  {produto});
    while (q.next()) {
        TVariacaoAcerta v;
        v.codigo = q.value(0).toInt();
        // The outer trim drops the joining space when size or color is empty: "M" and "AZUL" give
        // "M AZUL", "M" alone gives "M".
        v.descricao = (q.value(1).toString().trimmed() + QLatin1Char(' ') + q.value(2).toString().trimmed()).trimmed();
        v.qtd = Currency::fromVariant(q.value(3));
        r.push_back(v);
    }
    return r;
}

// ------------------------------------------------------------------------------------------------
// Save

bool TAcertaEstoque::Gravar(const TEntradaAcerta& e)
{
    // The product is read again from the database, so the checks below use the balance at the time
    // of saving and not one read earlier by the caller.
    const auto produto = Produto(e.produto);
    if (!produto) {
        TDialogo::Avisar(kConfirmacao, QStringLiteral("Informe o produto!"));
        return false;
    }
    const bool grade = MostraGrade(*produto);
    const Currency saldo = SaldoAtual(*produto);
    QString direcao = e.direcao;
    Currency quantidade = e.quantidade;
    // In counted mode e.quantidade is the balance the stock should end with, and e.direcao is
    // replaced by one worked out here. With 10 in the system and 7,5 counted, the difference is
    // -2,5, so an exit "S" of 2,5 is recorded.
    if (e.contado) {
        // One counted total does not say how the difference splits among the variations, so these
        // products need an explicit direction.
        if (grade) {
            TDialogo::Avisar(kConfirmacao,
                             u("Produto com grade: informe ENTRADA ou SAÍDA, pois o saldo é controlado por variação."));
            return false;
        }
        if (e.quantidade < Currency()) {
            TDialogo::Avisar(kConfirmacao, u("O saldo contado não pode ser negativo."));
            return false;
        }
        const Currency diferenca = e.quantidade - saldo;
        // Raw 1 is the smallest step Currency can hold, so only an exact match counts as nothing
        // to adjust.
        if (diferenca.abs() < Currency::fromRaw(1)) {
            TDialogo::Informar(kConfirmacao, u("O saldo já está em ") + Numero(saldo) + u(". Não há o que ajustar."));
            return false;
        }
        const bool entrada = e.quantidade > saldo;
        const QString texto =
            QStringLiteral("Saldo atual no sistema: ") + Numero(saldo) + QStringLiteral("\r") +
            QStringLiteral("Saldo contado .........: ") + Numero(e.quantidade) + u("\r\rSerá lançada uma ") +
            (entrada ? QStringLiteral("ENTRADA") : u("SAÍDA")) + QStringLiteral(" de ") + Numero(diferenca.abs()) +
            QStringLiteral(" para o estoque ficar em ") + Numero(e.quantidade) + QStringLiteral(".\r\rConfirma?");
        if (!TDialogo::Confirmar(kConfirmacao, texto)) return false;
        direcao = entrada ? QStringLiteral("E") : QStringLiteral("S");
        quantidade = diferenca.abs();
    }
    // From here on both modes share the same checks; a counted balance already has its direction
    // and positive amount.
    if (direcao != QLatin1String("E") && direcao != QLatin1String("S")) {
        TDialogo::Avisar(kConfirmacao, u("Informe tipo de movimentação!"));
        return false;
    }
    // The amount must be above zero, since the direction carries the sign. kMaximo itself is still
    // accepted.
    if (!(quantidade > Currency()) || quantidade > kMaximo) {
        TDialogo::Avisar(kConfirmacao, QStringLiteral("Informe a quantidade!"));
        return false;
    }
    // An exit may take the whole balance but no more: with 10 in stock, 10 passes and 11 is
    // refused.
    if (direcao == QLatin1String("S") && quantidade > saldo) {
        TDialogo::Avisar(kConfirmacao, u("Quantidade de saída não pode ser maior que estoque atual!"));
        return false;
    }
    // The variations carry their new balances, not differences, so their total must equal the
    // product's final balance. With 10 in stock and an entry of 5 they must add up to 15. This is
    // required only while the company blocks negative stock.
    if (grade &&
        m_dados.Empresa(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO")).toString().trimmed() == QLatin1String("S")) {
        Currency total;
        for (const TVariacaoAcerta& v : e.variacoes) total += v.qtd;
        const Currency final = direcao == QLatin1String("E") ? saldo + quantidade : saldo - quantidade;
        if (total != final) {
            TDialogo::Avisar(kConfirmacao, u("Quantidade em Grade é Diferente de Estoque Atual!!"));
            return false;
        }
    }

    const QDate hoje = TAmbiente::Atual().Agora().date();
    const bool real = m_modo == TSaldoEstoque::Real;
    // The variations, the adjustment row and the product balance are confirmed together by
    // Confirma below. No question is asked after this point, so the transaction never waits for
    // the user.
    TransacaoDados t(m_dados.Conexao());
    // Each variation's quantity is overwritten, not added to. The FK_PRODUTO condition means a
    // variation code belonging to another product updates nothing.
    if (grade)
        for (const TVariacaoAcerta& v : e.variacoes)
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO_GRADE SET QTD = CAST(? AS NUMERIC(18, 4)) "
                                           "WHERE CODIGO = ? AND FK_PRODUTO = ?"),
                            {v.qtd.toVariant(), v.codigo, e.produto});
    const int codigo = ChaveNova(m_dados, QStringLiteral("ACERTA_ESTOQUE"));
    // The amount goes in the column of the current balance and zero in the other; Listar and
    // Excluir rely on this to pick the right one.
    m_dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F) "
                                   "VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18, 4)), CAST(? AS NUMERIC(18, 4)))"),
                    {codigo, e.produto, hoje, direcao, (real ? quantidade : Currency()).toVariant(),
                     (real ? Currency() : quantidade).toVariant()});
    TPontosDeFalha::Passar("acerta_estoque.linha");
    m_estoque.AtualizaEstoque(e.produto, quantidade.toDouble(), 0, direcao,
                              real ? QStringLiteral("R") : QStringLiteral("F"), true);
    t.Confirma();
    // Logged after the confirmation, so the entry describes an adjustment that was really saved.
    TLog::Info(kModulo, QStringLiteral("ajuste de estoque"),
               QStringLiteral("%1 produto %2 %3 %4").arg(codigo).arg(e.produto).arg(direcao, Numero(quantidade)));
    return true;
}

bool TAcertaEstoque::Excluir(int codigo, bool podeExcluir)
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FKPRODUTO, E_S, QTD_A, QTD_F, TRANSACAO FROM ACERTA_ESTOQUE WHERE CODIGO = ?"),
        {codigo});
    // The row may have been deleted since the list was loaded; then nothing is shown and the
    // result is false.
    if (!q.next()) return false;
    const int produto = q.value(0).toInt();
    const QString direcao = q.value(1).toString().trimmed();
    // Indexes 2 and 3 are QTD_A and QTD_F in the SELECT above, so changing its column order means
    // changing these too.
    const Currency quantidade = Currency::fromVariant(q.value(m_modo == TSaldoEstoque::Real ? 2 : 3));
    const QString transacao = q.value(4).toString().trimmed();
    // Releases the result set before the dialogs and the transaction; the values needed are
    // already copied.
    q.finish();
    // The caller decides the permission; here it is only enforced, before any question is asked.
    if (!podeExcluir) {
        TDialogo::Avisar(kConfirmacao, u("Usuário sem permissão para excluir ajustes de estoque."));
        return false;
    }
    // Gravar does not fill TRANSACAO, so a value marks a row that came from another operation.
    // Deleting it here would undo only the stock side of that operation.
    if (!transacao.isEmpty()) {
        TDialogo::Avisar(kConfirmacao, u("Este movimento foi gerado por \"") + transacao +
                                           u("\" e não pode ser excluído aqui: somente ajustes lançados nesta tela."));
        return false;
    }
    if (!TDialogo::Confirmar(kConfirmacao, u("Excluir o ajuste ") + QString::number(codigo) +
                                               u(" e desfazer a movimentação de ") + Numero(quantidade) +
                                               u(" no estoque?")))
        return false;
    TransacaoDados t(m_dados.Conexao());
    // The movement is undone by its opposite: an entry of 5 is reversed by an exit of 5. A row
    // with no amount for this balance, or with no valid direction, moves no stock and is just
    // deleted.
    if (quantidade > Currency() && (direcao == QLatin1String("E") || direcao == QLatin1String("S")))
        m_estoque.AtualizaEstoque(produto, quantidade.toDouble(), 0,
                                  direcao == QLatin1String("E") ? QStringLiteral("S") : QStringLiteral("E"),
                                  m_modo == TSaldoEstoque::Real ? QStringLiteral("R") : QStringLiteral("F"), true);
    TPontosDeFalha::Passar("acerta_estoque.exclusao");
    // Runs in the same transaction as the reversal, so the row cannot disappear while its effect
    // on the stock remains.
    m_dados.Executa(QStringLiteral("DELETE FROM ACERTA_ESTOQUE WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    TLog::Info(kModulo, QStringLiteral("ajuste de estoque excluido"),
               QStringLiteral("%1 produto %2 %3 %4").arg(codigo).arg(produto).arg(direcao, Numero(quantidade)));
    return true;
}
