/*
 * Keeps a sale's return while it is being typed in: the object holds one return, header and lines,
 * and rewrites it in the database until it is finalised. Abrir loads that copy; the editing
 * methods check it is still open, write inside a transaction, and call Abrir again so the copy
 * matches what was stored. Changes to lines also go through Recalcular, which derives the return's
 * total and the returned quantity of the sale line from the stored rows. Stock and money are not
 * moved here; that is TDevolucaoController's work, and the last functions only prepare its
 * destination, the operator's texts and the printed receipt.
 */
#include "backoffice/vendas/EntradaDevolucao.h"

#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QSet>
#include <QSqlQuery>

namespace {

QString txt(const QVariant& v)
{
    return v.toString().trimmed();
}

// Reads quantities as well as amounts, since both are held in the same fixed-point type. A null
// column counts as zero, so sums and comparisons need no null test of their own.
Currency dinheiro(const QVariant& v)
{
    return v.isNull() ? Currency() : Currency::fromVariant(v);
}

QString moeda(Currency v)
{
    return TRelatorioHtml::Formatar(v.toVariant(), QStringLiteral("moeda"));
}

int proximo(TDados& dados, const char* tabela)
{
    return dados.Numerador(QString::fromLatin1(tabela), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
}

} // namespace

TEntradaDevolucao::TEntradaDevolucao(TDados& dados) : m_dados(dados) {}

// The row starts as "A" with total 0 and with neither sale nor customer; ImportarVenda fills those
// in later. It belongs to the signed-in company until a sale brings its own. The new return
// becomes the loaded one.
int TEntradaDevolucao::Nova()
{
    TransacaoDados t(m_dados.Conexao());
    const int codigo = proximo(m_dados, "DEVOLUCAO_MASTER");
    m_dados.Executa(QStringLiteral("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FKEMPRESA, DATA, SITUACAO, TOTAL) "
                                   "VALUES (?, ?, ?, 'A', 0)"),
                    {codigo, m_dados.idEmpresa, TAmbiente::Atual().Agora().date()});
    t.Confirma();
    Abrir(codigo);
    return codigo;
}

// Replaces the loaded copy by what the database holds. The copy is emptied first, so after a false
// result no return is loaded and exigirAberta refuses any edit. Missing customer, salesperson,
// sale or company come back as 0, which the rest of the class reads as "none"; the left joins let
// a return without them open all the same.
bool TEntradaDevolucao::Abrir(int codigo)
{
    m_cab = {};
    m_itens.clear();
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT M.CODIGO, COALESCE(M.FK_VENDA, 0), COALESCE(M.FK_CLIENTE, 0), P.RAZAO, "
                       "COALESCE(M.FK_VENDEDOR, 0), V.NOME, COALESCE(M.FKEMPRESA, 0), M.DATA, M.OBS, M.SITUACAO, "
                       "M.TIPO_DEVOLUCAO, M.TOTAL FROM DEVOLUCAO_MASTER M "
                       "LEFT JOIN PESSOA P ON P.CODIGO = M.FK_CLIENTE "
                       "LEFT JOIN VENDEDORES V ON V.CODIGO = M.FK_VENDEDOR WHERE M.CODIGO = ?"),
        {codigo});
    if (!q.next()) return false;
    m_cab.codigo = q.value(0).toInt();
    m_cab.venda = q.value(1).toInt();
    m_cab.cliente = q.value(2).toInt();
    m_cab.razao = txt(q.value(3));
    m_cab.vendedor = q.value(4).toInt();
    m_cab.vendedorNome = txt(q.value(5));
    m_cab.empresa = q.value(6).toInt();
    m_cab.data = q.value(7).toDate();
    m_cab.obs = txt(q.value(8));
    m_cab.situacao = txt(q.value(9));
    m_cab.tipo = txt(q.value(10));
    m_cab.total = dinheiro(q.value(11));
    q.finish();
    QSqlQuery i = m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, COALESCE(D.ITEM, 0), COALESCE(D.FK_PRODUTO, 0), P.DESCRICAO, "
                       "COALESCE(D.FK_DEVOLUCAO_ITEM, 0), COALESCE(D.FK_GRADE, 0), D.QTD, D.QTD_VENDIDA, D.PRECO, "
                       "D.TOTAL, D.STATUS_RETORNO FROM DEVOLUCAO_DETALHE D "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE D.FK_DEVOLUCAO = ? "
                       "ORDER BY D.ITEM, D.CODIGO"),
        {codigo});
    while (i.next()) {
        TItemEntradaDevolucao it;
        it.codigo = i.value(0).toInt();
        it.item = i.value(1).toInt();
        it.produto = i.value(2).toInt();
        it.descricao = txt(i.value(3));
        it.itemVenda = i.value(4).toInt();
        it.grade = i.value(5).toInt();
        it.qtd = dinheiro(i.value(6));
        it.qtdVendida = dinheiro(i.value(7));
        it.preco = dinheiro(i.value(8));
        it.total = dinheiro(i.value(9));
        it.status = txt(i.value(10));
        m_itens << it;
    }
    return true;
}

// Judges by the header as last loaded, without a query. A code below 1 means nothing is loaded, as
// after a failed Abrir, and is refused with the same text as a return that is no longer open.
void TEntradaDevolucao::exigirAberta(const char* texto) const
{
    if (m_cab.codigo < 1 || !Aberta()) throw EDevolucao(QString::fromUtf8(texto));
}

// Price per unit in whole cents, with halves rounded away from zero; a quantity of 0 or less gives
// 0 instead of a division by zero. A total of 10.00 for 3 units gives 1000000 / 30000 = 333, hence
// 3.33.
Currency TEntradaDevolucao::PrecoUnitario(Currency total, Currency qtd)
{
    if (qtd <= Currency()) return {};
    // total and qtd in ten-thousandths: the price in cents is total * 100 / qtd.
    const __int128 num = static_cast<__int128>(total.raw()) * 100;
    // Positive here because of the test above, so the sign of the remainder is that of the total
    // alone.
    const __int128 den = qtd.raw();
    __int128 q = num / den;
    const __int128 resto = num % den;
    // Integer division drops the fraction, so the remainder decides the last cent: 0.05 for 2
    // units gives 2 with remainder 10000, and twice that reaches 20000, so the price becomes 0.03.
    // A negative total moves one cent down instead of up.
    if ((resto < 0 ? -resto : resto) * 2 >= den) q += num < 0 ? -1 : 1;
    // Back from cents to ten-thousandths, the unit of the raw value.
    return Currency::fromRaw(static_cast<int64_t>(q * 100));
}

// Computes both figures afresh from the stored rows instead of adding differences, so calling it
// twice does no harm. It must run after the detail rows are written, and inside the caller's
// transaction, because it opens none itself.
void TEntradaDevolucao::Recalcular(TDados& dados, int aDevolucao, int itemVenda)
{
    Currency total;
    {
        QSqlQuery q =
            dados.Executa(QStringLiteral("SELECT TOTAL FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ?"), {aDevolucao});
        while (q.next()) total += dinheiro(q.value(0));
    }
    // The lines are summed first and rounded once, so the fractions of single lines do not add up
    // to a difference in the header.
    dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET TOTAL = CAST(? AS NUMERIC(18, 2)) WHERE CODIGO = ?"),
                  {total.roundCents().toVariant(), aDevolucao});
    // Open returns count as well as finalised ones, so a quantity typed into an open return is
    // already taken from what other returns may use; a return in any other situation gives its
    // quantity back. An item of 0 means the row has no sale line, or that only the total is
    // wanted.
    if (itemVenda > 0)
        dados.Executa(
            QStringLiteral("UPDATE VENDAS_DETALHE SET QTD_DEVOLVIDA = (SELECT COALESCE(SUM(D.QTD), 0) FROM "
                           "DEVOLUCAO_DETALHE D JOIN DEVOLUCAO_MASTER M ON M.CODIGO = D.FK_DEVOLUCAO "
                           "WHERE D.FK_DEVOLUCAO_ITEM = ? AND M.SITUACAO IN ('A', 'F')) WHERE CODIGO = ?"),
            {itemVenda, itemVenda});
}

void TEntradaDevolucao::ImportarVenda(int aVenda)
{
    exigirAberta(TextoSoAbertaAlterar);
    ImportarVenda(m_dados, m_cab.codigo, aVenda);
    Abrir(m_cab.codigo);
}

// Makes the return a return of this sale, with one line for each sale line that still has a
// balance and every quantity at 0 for the operator to fill in. Importing again discards typed
// quantities but keeps the condition chosen for lines of the same sale. It works from the database
// alone, so it reads the situation itself and needs no loaded return.
void TEntradaDevolucao::ImportarVenda(TDados& dados, int aDevolucao, int aVenda)
{
    {
        const QVariant s =
            dados.Valor(QStringLiteral("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?"), {aDevolucao});
        if (txt(s) != QLatin1String("A")) throw EDevolucao(QString::fromUtf8(TextoSoAbertaAlterar));
    }
    int cliente = 0, vendedor = 0, empresa = 0;
    {
        // Only a finalised sale can be returned. This and the check above run before the
        // transaction begins, so a refusal here leaves nothing to undo.
        QSqlQuery q = dados.Executa(QStringLiteral("SELECT ID_CLIENTE, FK_VENDEDOR, FKEMPRESA FROM VENDAS_MASTER "
                                                   "WHERE CODIGO = ? AND SITUACAO = 'F'"),
                                    {aVenda});
        if (!q.next()) throw EDevolucao(QString::fromUtf8(TextoVendaNaoFinalizada));
        cliente = q.value(0).toInt();
        vendedor = q.value(1).toInt();
        empresa = q.value(2).toInt();
    }
    TransacaoDados t(dados.Conexao());
    // This return's own quantities leave the balance first: they go back to 0 below anyway, and
    // rows of another sale go away.
    QSet<int> tocados;
    {
        // The sale lines must be noted before the delete below: once the rows of another sale are
        // gone, nothing would tell which of its lines need their returned quantity lowered.
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT DISTINCT FK_DEVOLUCAO_ITEM FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? "
                           "AND FK_DEVOLUCAO_ITEM IS NOT NULL"),
            {aDevolucao});
        while (q.next()) tocados.insert(q.value(0).toInt());
    }
    // Rows with no sale line go too, since they cannot belong to the sale being imported.
    dados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? AND (FK_DEVOLUCAO_ITEM IS NULL "
                                 "OR FK_DEVOLUCAO_ITEM NOT IN (SELECT CODIGO FROM VENDAS_DETALHE WHERE FKVENDA = ?))"),
                  {aDevolucao, aVenda});
    dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_DETALHE SET QTD = 0, TOTAL = 0 WHERE FK_DEVOLUCAO = ?"), {aDevolucao});
    // Has to come before the balances are read. With 10 sold, 3 in this return and 4 in another,
    // the sale line says 7 returned and a balance of 3; once this return's rows are at 0 it says
    // 4, and the balance is the correct 6.
    for (int item : tocados) Recalcular(dados, aDevolucao, item);

    struct ItemVenda
    {
        int codigo, item, produto, grade;
        Currency qtd, saldo, total;
    };
    QVector<ItemVenda> itens;
    Currency saldo;
    {
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT CODIGO, COALESCE(ITEM, 0), ID_PRODUTO, FK_GRADE, COALESCE(QTD, 0), "
                           "COALESCE(QTD, 0) - COALESCE(QTD_DEVOLVIDA, 0), COALESCE(TOTAL, 0) FROM VENDAS_DETALHE "
                           "WHERE FKVENDA = ? ORDER BY ITEM, CODIGO"),
            {aVenda});
        while (q.next()) {
            const ItemVenda i{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                              dinheiro(q.value(4)), dinheiro(q.value(5)), dinheiro(q.value(6))};
            saldo += i.saldo;
            // Lines with nothing left to return are not offered, though they have already entered
            // the sum tested below.
            if (i.saldo > Currency()) itens << i;
        }
    }
    // Nothing left to return over the whole sale. The work is undone before raising, so the
    // quantities and rows this return had before the call are restored.
    if (saldo <= Currency()) {
        t.Desfaz();
        throw EDevolucao(QString::fromUtf8(TextoDevolvidaIntegralmente));
    }
    // Customer, salesperson and company are taken from the sale. This overwrites a customer set
    // earlier with DefinirCliente, so the real customer has to be linked after the import, not
    // before.
    dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET FK_VENDA = ?, FK_VENDEDOR = ?, FK_CLIENTE = ?, "
                                 "FKEMPRESA = ? WHERE CODIGO = ?"),
                  {aVenda, vendedor > 0 ? QVariant(vendedor) : QVariant(), cliente > 0 ? QVariant(cliente) : QVariant(),
                   empresa > 0 ? QVariant(empresa) : QVariant(dados.idEmpresa), aDevolucao});
    for (const ItemVenda& i : itens) {
        // Looks for a row already tied to this sale line, so a second import updates it instead of
        // adding a duplicate.
        const QVariant existente = dados.Valor(
            QStringLiteral("SELECT FIRST 1 CODIGO FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? AND FK_DEVOLUCAO_ITEM = ? "
                           "ORDER BY CODIGO"),
            {aDevolucao, i.codigo});
        // Derived from the sale line's total and not from a price column, so whatever that total
        // already includes is spread over the units returned.
        const Currency preco = PrecoUnitario(i.total, i.qtd);
        // Order matters: both statements below bind these values by position. QTD_VENDIDA receives
        // the balance still returnable, not the quantity sold: with 10 sold and 4 returned
        // elsewhere it stores 6, and GravarItem uses it as the upper limit.
        const QVariantList valores{i.produto,
                                   i.saldo.roundTo(3).toVariant(),
                                   preco.toVariant(),
                                   i.item,
                                   i.grade > 0 ? QVariant(i.grade) : QVariant(),
                                   i.codigo};
        if (existente.isValid() && !existente.isNull()) {
            QVariantList p = valores;
            p << existente;
            // The condition already chosen is kept; only a blank one becomes "REVENDA".
            dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_DETALHE SET FK_PRODUTO = ?, QTD = 0, QTD_VENDIDA = ?, "
                                         "PRECO = ?, ITEM = ?, FK_GRADE = ?, FK_DEVOLUCAO_ITEM = ?, TOTAL = 0, "
                                         "STATUS_RETORNO = COALESCE(NULLIF(TRIM(STATUS_RETORNO), ''), 'REVENDA') "
                                         "WHERE CODIGO = ?"),
                          p);
        } else {
            QVariantList p{proximo(dados, "DEVOLUCAO_DETALHE"), aDevolucao};
            p << valores;
            dados.Executa(QStringLiteral("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD, "
                                         "QTD_VENDIDA, PRECO, ITEM, FK_GRADE, FK_DEVOLUCAO_ITEM, TOTAL, STATUS_RETORNO) "
                                         "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, 0, 'REVENDA')"),
                          p);
        }
        Recalcular(dados, aDevolucao, i.codigo);
    }
    // A last pass for the header's total alone, needed even when rows were only deleted or set to
    // 0.
    Recalcular(dados, aDevolucao, 0);
    t.Confirma();
}

// Stores the returned quantity and condition of one line. The line is looked up in the loaded
// copy, so a code from another return is refused.
void TEntradaDevolucao::GravarItem(int codigo, Currency qtd, const QString& status)
{
    exigirAberta(TextoSoAbertaAlterar);
    const TItemEntradaDevolucao* atual = nullptr;
    for (const TItemEntradaDevolucao& i : m_itens)
        if (i.codigo == codigo) atual = &i;
    if (!atual) throw EDevolucao(QStringLiteral("Item da devolução não encontrado."));
    // Rounded before the limits are tested, so the value checked is the value stored: 6.0004
    // becomes 6.000 and passes a limit of 6.
    const Currency q = qtd.roundTo(3);
    if (q < Currency()) throw EDevolucao(QStringLiteral("Quantidade Devolvida não pode ser negativa"));
    if (q > atual->qtdVendida) throw EDevolucao(QString::fromUtf8(TextoQtdMaior));
    // Free text cut to 10 characters; blank means "REVENDA", the same default as in ImportarVenda.
    QString st = status.trimmed().toUpper().left(10);
    if (st.isEmpty()) st = QStringLiteral("REVENDA");
    // Not brought to cents here; Recalcular rounds the sum of the lines.
    const Currency total = q * atual->preco;
    {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_DETALHE SET QTD = ?, STATUS_RETORNO = ?, TOTAL = ? "
                                       "WHERE CODIGO = ?"),
                        {q.toVariant(), st, total.toVariant(), codigo});
        Recalcular(m_dados, m_cab.codigo, atual->itemVenda);
        t.Confirma();
    }
    // Abrir empties m_itens, which leaves the pointer to the current line dangling, so nothing may
    // use it from here on.
    Abrir(m_cab.codigo);
}

// Removes a line and gives its quantity back to the sale line. Unlike GravarItem, an unknown code
// is ignored without an error.
void TEntradaDevolucao::ExcluirItem(int codigo)
{
    exigirAberta(TextoSoAbertaAlterar);
    // Three cases share this variable: -1 when the code is not among the loaded lines, 0 when the
    // line has no sale line (only the total is recomputed), and otherwise the sale line to
    // correct. It must be read before the delete, while the link is still known.
    int iTem = -1;
    for (const TItemEntradaDevolucao& i : m_itens)
        if (i.codigo == codigo) iTem = i.itemVenda;
    if (iTem < 0) return;
    {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_DETALHE WHERE CODIGO = ? AND FK_DEVOLUCAO = ?"),
                        {codigo, m_cab.codigo});
        Recalcular(m_dados, m_cab.codigo, iTem);
        t.Confirma();
    }
    Abrir(m_cab.codigo);
}

// An invalid date keeps the one already loaded, and a blank destination is stored as null. The
// limit of 16 characters just fits the longest destination texts, "TROCA MERCADORIA" and "DEVOLVE
// DINHEIRO"; a shorter cut would make DestinoDoTexto miss them.
void TEntradaDevolucao::GravarCabecalho(const QDate& data, const QString& obs, const QString& tipo)
{
    exigirAberta(TextoSoAbertaAlterar);
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET DATA = ?, OBS = ?, TIPO_DEVOLUCAO = ? WHERE CODIGO = ?"),
                    {data.isValid() ? QVariant(data) : QVariant(m_cab.data), obs.trimmed().toUpper().left(50),
                     tipo.trimmed().isEmpty() ? QVariant() : QVariant(tipo.trimmed().toUpper().left(16)),
                     m_cab.codigo});
    t.Confirma();
    Abrir(m_cab.codigo);
}

// Changes the customer of the return only; the sale keeps its own. A code of 0 or less removes the
// customer.
void TEntradaDevolucao::DefinirCliente(int cliente)
{
    exigirAberta(TextoSoAbertaCliente);
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET FK_CLIENTE = ? WHERE CODIGO = ?"),
                    {cliente > 0 ? QVariant(cliente) : QVariant(), m_cab.codigo});
    t.Confirma();
    Abrir(m_cab.codigo);
}

// The default customer set for the return's company, or for the signed-in company while the return
// has none; 0 when nothing is configured.
int TEntradaDevolucao::ClientePadrao() const
{
    const int empresa = m_cab.empresa > 0 ? m_cab.empresa : m_dados.idEmpresa;
    return m_dados.Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa})
        .toInt();
}

// The default customer stands for an anonymous buyer, so it counts as unidentified just like no
// customer. A missing default (0) never matches a real customer, because codes below 1 are caught
// first.
bool TEntradaDevolucao::ClienteNaoIdentificado() const
{
    return m_cab.cliente < 1 || m_cab.cliente == ClientePadrao();
}

QString TEntradaDevolucao::CpfDaVenda() const
{
    if (m_cab.venda < 1) return {};
    return txt(m_dados.Valor(QStringLiteral("SELECT CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = ?"), {m_cab.venda}));
}

// Blank or unknown text falls back to the exchange of goods, the destination that moves stock and
// no money. Callers therefore get no error for a misspelt text.
TDestinoFinanceiroDevolucao TEntradaDevolucao::Destino(const QString& tipo)
{
    return TDevolucaoController::DestinoDoTexto(tipo.trimmed().toUpper())
        .value_or(TDestinoFinanceiroDevolucao::dfTrocaMercadoria);
}

// These destinations can leave a credit or a payable in the customer's name, which needs a real
// person behind it. Exchange and cash are settled on the spot.
bool TEntradaDevolucao::ExigeClienteIdentificado(TDestinoFinanceiroDevolucao d)
{
    return d == TDestinoFinanceiroDevolucao::dfEstornaParcela || d == TDestinoFinanceiroDevolucao::dfGeraCredito ||
           d == TDestinoFinanceiroDevolucao::dfReembolsoCPagar;
}

QString TEntradaDevolucao::TextoExigeCliente(const QString& tipo)
{
    return QStringLiteral("O destino \"") + tipo.trimmed() +
           QStringLiteral("\" exige CLIENTE IDENTIFICADO. Vincule o cliente real da devolução (a venda original "
                          "permanece no consumidor final).");
}

// Counts only payments of TIPO 'I' that carry a payment code; one whose code is null or blank does
// not qualify.
bool TEntradaDevolucao::VendaComPixDinamico(TDados& dados, int aVenda)
{
    return dados
               .Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND TIPO = 'I' AND "
                                     "COALESCE(TRIM(CODIGOPAGAMENTOPIX), '') <> ''"),
                      {aVenda})
               .toInt() > 0;
}

// The title is named by the return's code, so return 15 is shown as DEV.15.
QString TEntradaDevolucao::TextoDicaPix(int aDevolucao)
{
    return QStringLiteral("Esta venda foi paga com PIX dinâmico.\nVocê pode devolver o valor direto pelo PSP em "
                          "Financeiro > PIX - Conciliação e Devolução; ao concluir, baixe o título DEV.") +
           QString::number(aDevolucao) + QStringLiteral(" do Contas a Pagar.");
}

QString TEntradaDevolucao::PerguntaNFe(const QString& modelo)
{
    return QStringLiteral("Venda possui documento fiscal autorizado (") + modelo +
           QStringLiteral(").\nEmitir NF-e de DEVOLUÇÃO (finalidade 4) referenciando a chave original?");
}

QString TEntradaDevolucao::TituloComprovante(int aDevolucao)
{
    return QStringLiteral("Comprovante de Devolução de Venda Nº ") + QString::number(aDevolucao);
}

// Fills the report with the outcome of a finalisation. The amounts come from the result passed in,
// while customer, sale and lines are read from the database, so it should be called once the
// return has been finalised. Each amount is printed only when above zero; an abatement with an
// excess shows both the abated part and the credit.
void TEntradaDevolucao::MontarComprovante(TDados& dados, TRelatorioHtml& r, int aDevolucao,
                                          const TResultadoDevolucao& res, const QString& tipo)
{
    int cliente = 0, venda = 0;
    {
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT COALESCE(FK_CLIENTE, 0), COALESCE(FK_VENDA, 0) FROM DEVOLUCAO_MASTER WHERE CODIGO = ?"),
            {aDevolucao});
        if (q.next()) {
            cliente = q.value(0).toInt();
            venda = q.value(1).toInt();
        }
    }
    const QString razao = txt(dados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {cliente}));
    r.DefinirTitulo(TituloComprovante(aDevolucao), QStringLiteral("Cliente: ") + razao +
                                                       QStringLiteral("  |  Venda de origem Nº ") +
                                                       QString::number(venda));
    r.AddInfo(QStringLiteral("Destino financeiro: ") + tipo.trimmed());
    if (res.ValorCaixa > Currency())
        r.AddInfo(QStringLiteral("Devolvido em DINHEIRO no caixa: R$ ") + moeda(res.ValorCaixa));
    if (res.ValorAbatidoParcelas > Currency())
        r.AddInfo(QStringLiteral("Abatido das parcelas em aberto do Contas a Receber: R$ ") +
                  moeda(res.ValorAbatidoParcelas));
    // The balance is read when the receipt is built and covers every company, so it may differ
    // from the credit this return gave.
    if (res.ValorCredito > Currency())
        r.AddInfo(QStringLiteral("CRÉDITO gerado para o cliente: R$ ") + moeda(res.ValorCredito) +
                  QStringLiteral("  (saldo atual: R$ ") +
                  moeda(TDevolucaoController::SaldoCreditoCliente(dados, cliente)) + QStringLiteral(")"));
    if (res.ValorReembolso > Currency())
        r.AddInfo(QStringLiteral("Reembolso a pagar ao cliente (PIX/TED) lançado no Contas a Pagar: R$ ") +
                  moeda(res.ValorReembolso));
    if (res.NumeroNFe > 0)
        r.AddInfo(QStringLiteral("NF-e de devolução Nº ") + QString::number(res.NumeroNFe) + QStringLiteral(" série ") +
                  res.SerieNFe + QStringLiteral(" (transmitir pela tela de NF-e)."));
    r.RotuloAssinatura = QStringLiteral("Assinatura do cliente");
    using A = TRelatorioHtml::Alinhamento;
    r.AddColuna(QStringLiteral("Cód."), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r.AddColuna(QStringLiteral("Produto"), QStringLiteral("DESCRICAO"), A::raEsquerda);
    r.AddColuna(QStringLiteral("Retorno"), QStringLiteral("STATUS_RETORNO"), A::raCentro);
    r.AddColuna(QStringLiteral("Qtd."), QStringLiteral("QTD"), A::raDireita, QStringLiteral("qtd"));
    r.AddColuna(QStringLiteral("Preço R$"), QStringLiteral("PRECO"), A::raDireita, QStringLiteral("moeda"));
    r.AddColuna(QStringLiteral("Total R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
    // The aliases must match the field names given to the columns above; CODIGO is the product's
    // code here, not the row's. A row without a stored total shows quantity times price.
    r.ExecutarSQL(QStringLiteral("SELECT D.FK_PRODUTO AS CODIGO, P.DESCRICAO, D.STATUS_RETORNO, D.QTD, D.PRECO, "
                                 "COALESCE(D.TOTAL, D.QTD * D.PRECO) AS TOTAL FROM DEVOLUCAO_DETALHE D "
                                 "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE D.FK_DEVOLUCAO = ? "
                                 "ORDER BY D.ITEM, D.CODIGO"),
                  {aDevolucao});
}
