/*
 * Records one manual stock movement and supplies the captions and product data its dialog shows.
 * Gravar does the work: it checks the request and asks for confirmation before writing, then
 * updates the PRODUTO row, moves the balance through TDMEstoque and writes the ACERTA_ESTOQUE row
 * and, for a price change, the log rows, all in one transaction. The balance read before the
 * transaction serves the messages and refusals; the one read inside it feeds the average cost.
 * ehEntrada sets the direction both for Direcao and for the checks in Gravar.
 */
#include "backoffice/estoque/MovimentoManual.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QDateTime>
#include <QPair>
#include <QSqlQuery>
#include <QVector>

namespace {

const QString kModulo = QStringLiteral("Estoque");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A price adjustment counts as an entry, so its quantity is added to the balance and its rows
// carry "E"; exits and losses are what is left.
bool ehEntrada(TOperacaoManual op)
{
    return op == TOperacaoManual::Entrada || op == TOperacaoManual::AjustePreco;
}

} // namespace

TMovimentoManual::TMovimentoManual(TDados& dados, TDMEstoque& estoque) : m_dados(dados), m_estoque(estoque) {}

const QStringList& TMovimentoManual::Operacoes()
{
    // The position in the list is the value of TOperacaoManual (0 to 3), so the captions must keep
    // the enum's order. Being static, the list is built at the first call and the returned
    // reference stays valid.
    static const QStringList o = {QStringLiteral("Entrada Manual"), QStringLiteral("Saida Manual"),
                                  QStringLiteral("Perdas/Discartes"), u("Ajustar Preço de Custo/\rVenda + Entrada")};
    return o;
}

QString TMovimentoManual::RotuloQuantidade(TOperacaoManual op)
{
    switch (op) {
    case TOperacaoManual::Saida:
        return QStringLiteral("Qtd. a sair");
    case TOperacaoManual::Perda:
        return QStringLiteral("Qtd. de perda");
    // Entrada and AjustePreco share the default, since both add to the balance.
    default:
        return QStringLiteral("Qtd. a entrar");
    }
}

QString TMovimentoManual::Direcao(TOperacaoManual op)
{
    return ehEntrada(op) ? QStringLiteral("E") : QStringLiteral("S");
}

QString TMovimentoManual::ObservacaoPadrao(TOperacaoManual op)
{
    switch (op) {
    case TOperacaoManual::Saida:
        return QStringLiteral("SAIDA MANUAL CAD.PRODUTO");
    case TOperacaoManual::Perda:
        return QStringLiteral("PERDAS/DISCARTES");
    default:
        return QStringLiteral("ENTRADA MANUAL CAD.PRODUTO");
    }
}

// Formats with a point and swaps it for a comma, so 12.5 becomes "12,50". The result is text for
// messages, ANTATU, TRANSACAO and the log; the numeric columns get the Currency value itself
// through toVariant.
QString TMovimentoManual::DoisLugares(Currency v)
{
    return v.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool TMovimentoManual::Permitido() const
{
    // Anything but "S", an empty value included, allows the movement.
    return m_dados.Empresa(QStringLiteral("EXIBE_ESTOQUE_FISCAL")).toString().trimmed() != QLatin1String("S");
}

// Answers nullopt when no product has the code, so a missing product can be told from one whose
// fields are all zero.
std::optional<TProdutoManual> TMovimentoManual::Ler(int produto)
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, DT_CADASTRO, QTD_ATUAL, PR_CUSTO, "
                                                 "PR_VENDA, MARGEM, ULTFORN FROM PRODUTO WHERE CODIGO = ?"),
                                  {produto});
    if (!q.next()) return std::nullopt;
    TProdutoManual p;
    p.codigo = q.value(0).toInt();
    p.descricao = q.value(1).toString().trimmed();
    p.cadastro = q.value(2).toDate();
    p.saldo = Currency::fromVariant(q.value(3));
    p.custo = Currency::fromVariant(q.value(4));
    p.venda = Currency::fromVariant(q.value(5));
    p.margem = Currency::fromVariant(q.value(6));
    p.fornecedor = q.value(7).toInt();
    return p;
}

QByteArray TMovimentoManual::Foto(int produto)
{
    return m_dados.Valor(QStringLiteral("SELECT FOTO FROM PRODUTO WHERE CODIGO = ?"), {produto}).toByteArray();
}

QVector<QPair<int, QString>> TMovimentoManual::Fornecedores()
{
    QVector<QPair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE FORN = 'S' ORDER BY RAZAO"));
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

// Weights each cost by its quantity: 10 units at 5.00 plus 10 at 7.00 give (50 + 70) / 20 = 6.00.
// It reads nothing from the database, so the result depends on the four arguments alone.
Currency TMovimentoManual::CustoMedio(Currency s0, Currency c0, Currency q, Currency c)
{
    const Currency s1 = s0 + q;
    // Avoids a division by zero: a balance of -5 with an entry of 5 gives 0, and the typed cost is
    // taken.
    if (s1.isZero()) return c;
    const Currency media = ((s0 * c0 + q * c) / s1).roundTo(4);
    // A negative balance can turn the average negative: -5 at 10 plus 10 at 4 is (-50 + 40) / 5 =
    // -2, so the typed cost 4 is answered instead.
    return media > Currency() ? media : c;
}

// The refusals all come before the transaction opens and show a message; a declined confirmation
// answers false silently. Exceptions are not caught here: they reach the caller and skip Confirma.
bool TMovimentoManual::Gravar(const TLancamentoManual& l)
{
    const QString titulo = u("Movimentação de Produtos");
    if (!Permitido()) {
        TDialogo::Avisar(titulo, u("Não Permitido para empresas que controlam saldo Fiscal"));
        return false;
    }
    const TOperacaoManual op = l.operacao;
    const Currency q = l.quantidade;
    // Zero passes, because a price adjustment may change cost and sale price without moving stock.
    // A negative quantity would reverse the direction that the operation implies.
    if (q < Currency()) {
        TDialogo::Avisar(titulo, u("A quantidade não pode ser negativa."));
        return false;
    }
    QSqlQuery p = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, QTD_ATUAL, PR_CUSTO, PR_VENDA, SERVICO, "
                                                 "COMPOSICAO, FABRICADO FROM PRODUTO WHERE CODIGO = ?"),
                                  {l.produto});
    if (!p.next()) {
        TDialogo::Avisar(titulo, QStringLiteral("Informe o produto!"));
        return false;
    }
    const QString descricao = p.value(0).toString().trimmed();
    const Currency s0Mostrado = Currency::fromVariant(p.value(1));
    const QString servico = p.value(4).toString().trimmed();
    // A kit assembled at sale time has no balance of its own: its components move.
    const bool kit =
        p.value(5).toString().trimmed() == QLatin1String("S") && p.value(6).toString().trimmed() != QLatin1String("S");
    // Closes the read before the transaction starts; the columns needed later are already copied.
    p.finish();
    // An empty SERVICO or "N" means a product with stock. A service is refused only when there is
    // a quantity to move, so its price can still be adjusted with quantity 0.
    if (!servico.isEmpty() && servico != QLatin1String("N") && q > Currency()) {
        TDialogo::Avisar(titulo, u("Produto do tipo serviço não tem estoque para movimentar."));
        return false;
    }
    const bool saida = !ehEntrada(op);
    // Losses are held to the same limit as exits. With 5 in stock, 5 may leave and 6 is refused,
    // but only for a company with BLOQUEAR_ESTOQUE_NEGATIVO "S"; otherwise the balance may go
    // below zero.
    if (saida && q > s0Mostrado &&
        m_dados.Empresa(QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO")).toString().trimmed() == QLatin1String("S")) {
        TDialogo::Avisar(titulo, u("Quantidade de saída não pode ser maior que estoque atual!"));
        return false;
    }
    // The quantity could be taken for the new balance, so the message shows the sum: 10 in stock
    // and 15 typed end as 25, not 15. With quantity 0 nothing is added and nothing is asked.
    if (op == TOperacaoManual::AjustePreco && q > Currency()) {
        const QString texto =
            u("Esta opção SOMA ao estoque, não substitui o saldo.\r\rSaldo atual .: ") + DoisLugares(s0Mostrado) +
            QStringLiteral("\r") + QStringLiteral("Entrada .....: ") + DoisLugares(q) + QStringLiteral("\r") +
            QStringLiteral("Saldo final .: ") + DoisLugares(s0Mostrado + q) + QStringLiteral("\r\r") +
            u("Para deixar o saldo em um número contado, use o menu") + QStringLiteral("\r") +
            QStringLiteral("Estoque > Lançar Ajuste de Estoque e marque") + QStringLiteral("\r") +
            u("\"Informar SALDO CONTADO\".") + QStringLiteral("\r\r") + QStringLiteral("Confirma a entrada?");
        if (!TDialogo::Confirmar(u("Confirmação"), texto)) return false;
    }

    // One reading of the clock serves all the rows, so a save around midnight does not split its
    // dates.
    const QDateTime agora = TAmbiente::Atual().Agora();
    TransacaoDados t(m_dados.Conexao());
    // The balance and cost as they are now, inside the step (another till may have sold meanwhile).
    QSqlQuery atual = m_dados.Executa(
        QStringLiteral("SELECT QTD_ATUAL, PR_CUSTO, PR_VENDA FROM PRODUTO WHERE CODIGO = ?"), {l.produto});
    atual.next();
    // Read before AtualizaEstoque runs below, so s0 is the balance without this entry; ANTATU and
    // CustoMedio add q to it themselves.
    const Currency s0 = Currency::fromVariant(atual.value(0));
    const Currency c0 = Currency::fromVariant(atual.value(1));
    const Currency vendaAntes = Currency::fromVariant(atual.value(2));
    atual.finish();

    // Each piece put in sets needs its value appended to valores in the same order, because the
    // placeholders are bound by position.
    QStringList sets{QStringLiteral("PR_CUSTO_ANTERIOR = CAST(? AS NUMERIC(18, 4))")};
    QVariantList valores{c0.toVariant()};
    if (op != TOperacaoManual::Saida && op != TOperacaoManual::Perda) {
        sets << QStringLiteral("COMPLEMENTO = ?");
        valores << l.observacao.left(100);
    } else {
        // Exits and losses leave cost, supplier and COMPLEMENTO as they are, so the list is
        // emptied and the UPDATE below is skipped.
        sets.clear();
        valores.clear();
    }
    if (op == TOperacaoManual::AjustePreco) {
        // Hands over the sale price read before the UPDATE can replace it. When the answer is
        // false, that is logged and the adjustment goes on.
        if (!m_dados.GravaUltimoPreco(l.produto, vendaAntes))
            TLog::Aviso(kModulo, QStringLiteral("historico de preco nao gravado"), QString::number(l.produto));
        sets << QStringLiteral("PR_CUSTO = CAST(? AS NUMERIC(18, 4))");
        valores << l.custo.toVariant();
        // A sale price of 0 keeps the current one; only the cost is then replaced.
        if (l.venda > Currency()) {
            sets << QStringLiteral("PR_VENDA = CAST(? AS NUMERIC(18, 4))");
            valores << l.venda.toVariant();
        }
    }
    // ANTATU holds the balance before and after, for example "10,00/15,00", cut to 40 characters.
    // With quantity 0 these three columns stay as they were.
    if (ehEntrada(op) && q > Currency()) {
        const Currency s1 = s0 + q;
        sets << QStringLiteral("ANTATU = ?") << QStringLiteral("CUSTO_MEDIO = CAST(? AS NUMERIC(18, 4))")
             << QStringLiteral("DT_ULT_COMP = ?");
        valores << (DoisLugares(s0) + QLatin1Char('/') + DoisLugares(s1)).left(40)
                << CustoMedio(s0, c0, q, l.custo).toVariant() << agora.date();
    }
    // 0 means no supplier was given, and the one already in ULTFORN stays.
    if (op != TOperacaoManual::Saida && op != TOperacaoManual::Perda && l.fornecedor > 0) {
        sets << QStringLiteral("ULTFORN = ?");
        valores << l.fornecedor;
    }
    if (!sets.isEmpty()) {
        // The code goes last because the WHERE placeholder follows all those of SET.
        valores << l.produto;
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE CODIGO = ?"),
                        valores);
    }
    const QString direcao = Direcao(op);
    // The UPDATE above has no balance column on purpose: writing s0 + q there as well would count
    // the entry twice.
    if (q > Currency()) {
        m_estoque.AtualizaEstoque(l.produto, q.toDouble(), 0, direcao, QStringLiteral("R"), true);
        m_estoque.AtualizaComposicao(l.produto, q.toDouble(), 0, direcao, QStringLiteral("R"), true);
    }
    TPontosDeFalha::Passar("movimento_manual.saldo");
    // A price adjustment records the sale price in force after it, as in "PRECO |12,50": the new
    // one, or the old one when it was kept. Its observation goes to COMPLEMENTO instead.
    const QString transacao =
        op == TOperacaoManual::AjustePreco
            ? QStringLiteral("PRECO |") + (l.venda > Currency() ? DoisLugares(l.venda) : DoisLugares(vendaAntes))
            : l.observacao.trimmed();
    const int codigo = ChaveNova(m_dados, QStringLiteral("ACERTA_ESTOQUE"));
    // Written for every operation, with quantity 0 too, where it adds nothing to the movement.
    // QTD_A carries the amount without sign; E_S says which way it goes.
    m_dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, TRANSACAO) "
                                   "VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18, 4)), ?)"),
                    {codigo, l.produto, agora.date(), direcao, q.toVariant(), transacao.left(40)});
    if (kit && q > Currency()) {
        // The components' rows, so that the ledger explains the balances that moved.
        QSqlQuery c = m_dados.Executa(
            QStringLiteral(
                "SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? ORDER BY ID_PRODUTO"),
            {l.produto});
        // The components are gathered first, so that the query is finished before the inserts
        // begin. Two kits with 3 of a component each give 6 for it.
        QVector<QPair<int, Currency>> componentes;
        while (c.next()) componentes.append({c.value(0).toInt(), Currency::fromVariant(c.value(1)) * q});
        c.finish();
        for (const auto& [componente, qtd] : componentes)
            if (qtd > Currency())
                m_dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, "
                                               "TRANSACAO) VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18, 4)), ?)"),
                                {ChaveNova(m_dados, QStringLiteral("ACERTA_ESTOQUE")), componente, agora.date(),
                                 direcao, qtd.toVariant(), transacao.left(40)});
    }
    // The change log is one LOG_MASTER row with product and operation and one LOG_DETALHE row with
    // the text. The detail refers to the code in master, so that code is drawn first.
    if (op == TOperacaoManual::AjustePreco) {
        const bool comVenda = l.venda > Currency();
        const QString operacao =
            comVenda ? QStringLiteral("AJUSTE PRECO/VENDA/SALDO") : QStringLiteral("AJUSTE CUSTO/SALDO");
        // Without a new sale price the text states the price that was kept, as read inside the
        // transaction.
        const QString historico = comVenda ? QStringLiteral("ALTERACAO PRECO R$ ") + DoisLugares(l.venda) +
                                                 QStringLiteral(" | CUSTO R$ ") + DoisLugares(l.custo)
                                           : QStringLiteral("ALTERACAO CUSTO R$ ") + DoisLugares(l.custo) +
                                                 QStringLiteral(" | VENDA MANTIDA R$ ") + DoisLugares(vendaAntes);
        const int master = ChaveNova(m_dados, QStringLiteral("LOG_MASTER"));
        m_dados.Executa(QStringLiteral("INSERT INTO LOG_MASTER (CODIGO, DATA, HORA, FK_USUARIO, TELA, OPERACAO, "
                                       "FK_EMPRESA, DESCRICAO, REGISTRO) VALUES (?, ?, ?, ?, 'REAJUSTE', ?, ?, ?, ?)"),
                        {master, agora.date(), agora.time(), m_dados.idUsuario, operacao, m_dados.idEmpresa,
                         descricao.left(200), QString::number(l.produto)});
        m_dados.Executa(QStringLiteral("INSERT INTO LOG_DETALHE (CODIGO, LOG_MASTER, HISTORICO) VALUES (?, ?, ?)"),
                        {ChaveNova(m_dados, QStringLiteral("LOG_DETALHE")), master, historico});
    }
    // Comes before the log entry and the message, so an exception in any step above leaves without
    // announcing success.
    t.Confirma();
    TLog::Info(kModulo, QStringLiteral("movimentacao manual"),
               QStringLiteral("produto %1 %2 %3").arg(l.produto).arg(direcao, DoisLugares(q)));
    if (op == TOperacaoManual::AjustePreco)
        TDialogo::Informar(titulo, QStringLiteral("Preco de custo e estoque atualizados com sucesso!\r\rAlteracoes "
                                                  "salvas e registradas no sistema."));
    else
        TDialogo::Informar(titulo, QStringLiteral("Movimentacao de estoque registrada com sucesso!"));
    return true;
}
