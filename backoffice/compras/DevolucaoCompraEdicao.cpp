/*
 * Drives the editing of one purchase return: a header row in DEVOLUCA_COMPRA_M and its lines in
 * DEVOLUCAO_COMPRA_D. Nova or Abrir picks the return, Importar fills it from a finalised purchase,
 * DefinirQuantidade and ExcluirItem adjust its lines, and Finalizar hands it to
 * TDevolucaoController. Line changes go straight to the database in a transaction that also
 * refreshes the header total, and Recarregar then rebuilds the fields in memory from the stored
 * rows. Date and note live in memory until GravarCabecalho writes them. The status letter and the
 * open mode decide, through ExigirEdicao, whether a change is accepted.
 */
#include "backoffice/compras/DevolucaoCompraEdicao.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QSqlQuery>

namespace {

const QString kTitulo = QString::fromUtf8("Devolução de Compra");
const QString kModulo = QStringLiteral("Compras");
// 0.0005: quantities are compared to the thousandth.
const Currency kToleranciaQtd = Currency::fromRaw(5);

// NULL becomes an empty string. The trim matters for the status too, which is compared with single
// letters: a value padded with spaces would match neither F nor C.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString semItens()
{
    return QString::fromUtf8("Informe os Itens da Devolução!");
}

} // namespace

// Either callback may be empty, as Finalizar tests them before calling. Without an authoriser, a
// user who is not a supervisor cannot finalise.
TDevolucaoCompraEdicao::TDevolucaoCompraEdicao(TDados& dados, TAutorizador autorizar, TAbridorNFe abrirNFe)
    : m_dados(dados), m_autorizar(std::move(autorizar)), m_abrirNFe(std::move(abrirNFe))
{}

// Starts a blank return in memory. A code is taken here, but the header row is inserted by
// Importar, the first step that has a supplier and a purchase to store.
void TDevolucaoCompraEdicao::Nova()
{
    m_modo = TModoDevolucaoCompra::Nova;
    m_codigo = ChaveNova(m_dados, QStringLiteral("DEVOLUCA_COMPRA_M"));
    // While this is false GravarCabecalho does nothing and Importar inserts the header instead of
    // updating it.
    m_gravada = false;
    m_situacao = QStringLiteral("A");
    m_data = TAmbiente::Atual().Agora().date();
    m_compra = 0;
    m_fornecedor.clear();
    m_empresa.clear();
    m_observacao.clear();
    m_total = Currency();
    m_itens.clear();
}

// Returns false for an unknown code before touching any field, so the return that was loaded stays
// as it was.
bool TDevolucaoCompraEdicao::Abrir(int codigo, TModoDevolucaoCompra modo)
{
    if (!m_dados.Valor(QStringLiteral("SELECT 1 FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?"), {codigo}).isValid())
        return false;
    m_codigo = codigo;
    m_gravada = true;
    // Must come after m_codigo is set, since it reads by that code, and before the mode is chosen,
    // since the choice depends on the status it loads.
    Recarregar();
    // A cancelled return is history: it can be looked at, not changed.
    m_modo = m_situacao == QLatin1String("C") ? TModoDevolucaoCompra::Visualizar : modo;
    return true;
}

// Discards the header fields and lines in memory and reads them again by m_codigo. Callers run it
// after their transaction has ended, so that the screen shows what was really stored, including
// the total computed by AtualizaTotal.
void TDevolucaoCompraEdicao::Recarregar()
{
    {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT M.SITUACAO, M.DATA, COALESCE(M.NUMERO_COMPRA, 0), P.RAZAO, E.RAZAO, M.OBSERVACAO, "
                           "COALESCE(M.TOTAL, 0) FROM DEVOLUCA_COMPRA_M M LEFT JOIN PESSOA P ON P.CODIGO = M.FK_FORNECEDOR "
                           "LEFT JOIN EMPRESA E ON E.CODIGO = M.FK_EMPRESA WHERE M.CODIGO = ?"),
            {m_codigo});
        if (q.next()) {
            m_situacao = txt(q.value(0));
            m_data = q.value(1).toDate();
            m_compra = q.value(2).toInt();
            m_fornecedor = txt(q.value(3));
            m_empresa = txt(q.value(4));
            m_observacao = txt(q.value(5));
            m_total = Currency::fromVariant(q.value(6));
        }
    }
    m_itens.clear();
    // The left joins keep a line whose product or purchase item no longer exists, with an empty
    // description or no item position. Lines follow the order of the purchase, with the line code
    // breaking ties. Positions in m_itens are the `linha` that DefinirQuantidade and ExcluirItem
    // take, so they hold until the next reload.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.ID_PRODUTO, COALESCE(D.FK_COMPRA_ITEM, 0), P.DESCRICAO, D.QTD_COMPRADA, "
                       "D.QTD_DEVOLVIDA, D.PRECO, D.TOTAL FROM DEVOLUCAO_COMPRA_D D "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO LEFT JOIN COMPRA_ITENS I ON I.ID = D.FK_COMPRA_ITEM "
                       "WHERE D.FK_DEVOLUCAO_COMPRA_M = ? ORDER BY I.ITEM, D.CODIGO"),
        {m_codigo});
    while (q.next()) {
        TItemDevolucaoCompra i;
        i.codigo = q.value(0).toInt();
        i.produto = q.value(1).toInt();
        i.itemCompra = q.value(2).toInt();
        i.descricao = txt(q.value(3));
        i.qtdComprada = Currency::fromVariant(q.value(4));
        i.qtdDevolvida = Currency::fromVariant(q.value(5));
        i.preco = Currency::fromVariant(q.value(6));
        i.total = Currency::fromVariant(q.value(7));
        m_itens.push_back(i);
    }
}

// Any status other than F or C, an empty one included, reads as open.
QString TDevolucaoCompraEdicao::TextoSituacao() const
{
    if (m_situacao == QLatin1String("F")) return QStringLiteral("FECHADA");
    if (m_situacao == QLatin1String("C")) return QStringLiteral("CANCELADA");
    return QStringLiteral("ABERTO");
}

QString TDevolucaoCompraEdicao::Rodape() const
{
    return QStringLiteral("TOTAL  |  ") + MoedaBr(m_total);
}

void TDevolucaoCompraEdicao::DefinirObservacao(const QString& texto)
{
    // Upper-casing comes before the cut because it can lengthen a text (ß becomes SS); the other
    // way round the result could pass 100 characters. The note stays in memory until
    // GravarCabecalho runs.
    m_observacao = texto.toUpper().left(100);
}

// Guard called first by each operation that changes the return. Status F is tested before the
// mode, so a finalised return gets its own message even when it was opened for viewing, and it is
// refused whatever mode it was opened in.
void TDevolucaoCompraEdicao::ExigirEdicao() const
{
    if (m_situacao == QLatin1String("F"))
        throw EDevolucao(QString::fromUtf8("Devolução FINALIZADA não pode ser alterada!"));
    if (SomenteLeitura()) throw EDevolucao(QString::fromUtf8("Devolução aberta somente para visualização."));
}

// Writes date and note, an empty note as NULL. It does not commit: the caller owns the
// transaction.
void TDevolucaoCompraEdicao::GravarCabecalho()
{
    if (!m_gravada) return;
    m_dados.Executa(QStringLiteral("UPDATE DEVOLUCA_COMPRA_M SET DATA = ?, OBSERVACAO = ? WHERE CODIGO = ?"),
                    {m_data, m_observacao.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m_observacao),
                     m_codigo});
}

// Sums the stored lines again instead of adding a difference, so the header cannot drift from
// them; with no lines the total is 0. Call it after the line change and inside the same
// transaction. It leaves m_total alone, which Recarregar refreshes.
void TDevolucaoCompraEdicao::AtualizaTotal()
{
    m_dados.Executa(QStringLiteral("UPDATE DEVOLUCA_COMPRA_M SET TOTAL = (SELECT COALESCE(SUM(TOTAL), 0) FROM "
                                   "DEVOLUCAO_COMPRA_D WHERE FK_DEVOLUCAO_COMPRA_M = ?) WHERE CODIGO = ?"),
                    {m_codigo, m_codigo});
}

// Replaces the lines of this return with the items of a purchase that still have a balance. The
// checks run before the transaction opens, so a refused number leaves the stored lines untouched.
void TDevolucaoCompraEdicao::Importar(const QString& numeroCompra)
{
    ExigirEdicao();
    const QString numero = numeroCompra.trimmed();
    if (numero.isEmpty()) throw EDevolucao(QString::fromUtf8("Digite o número da Compra"));
    bool ok = false;
    const int compra = numero.toInt(&ok);
    int fornecedor = 0, empresa = 0;
    bool achou = false;
    // Text that is not a positive integer skips the query and ends in the same "not found" message
    // as an unknown or unfinished purchase.
    if (ok && compra > 0) {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT COALESCE(FORNECEDOR, 0), COALESCE(EMPRESA, 0) FROM COMPRA WHERE ID = ? AND STATUS = 'F'"),
            {compra});
        if (q.next()) {
            achou = true;
            fornecedor = q.value(0).toInt();
            empresa = q.value(1).toInt();
        }
    }
    if (!achou) throw EDevolucao(QString::fromUtf8("Compra não encontrada ou não está  Finalizada!"));
    // A purchase with no company takes the current one.
    if (empresa < 1) empresa = m_dados.idEmpresa;
    // The balance leaves out this return's own rows, which the import replaces.
    const QString saldoDaLinha = QStringLiteral(
        "COALESCE(I.QTD, 0) - COALESCE(I.QTD_DEVOLVIDA, 0) + COALESCE((SELECT SUM(D.QTD_DEVOLVIDA) FROM "
        "DEVOLUCAO_COMPRA_D D WHERE D.FK_COMPRA_ITEM = I.ID AND D.FK_DEVOLUCAO_COMPRA_M = ?), 0)");
    // The placeholder inside the balance expression comes before the one in WHERE, hence this
    // return's code first and the purchase second. For example, with 10 bought and 10 returned, 4
    // of them by this return, the balance is 10 - 10 + 4 = 4 and the import goes on.
    if (Currency::fromVariant(m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM COMPRA_ITENS I WHERE "
                                                           "I.FK_COMPRA = ?")
                                                .arg(saldoDaLinha),
                                            {m_codigo, compra})) <= kToleranciaQtd)
        throw EDevolucao(QString::fromUtf8("Compra já foi devolvida integralmente!"));

    TransacaoDados t(m_dados.Conexao());
    try {
        const QDateTime agora = TAmbiente::Atual().Agora();
        if (!m_gravada)
            m_dados.Executa(
                QStringLiteral("INSERT INTO DEVOLUCA_COMPRA_M (CODIGO, DATA, FK_FORNECEDOR, TOTAL, NUMERO_COMPRA, FK_EMPRESA, "
                               "FK_USUARIO, SITUACAO, OBSERVACAO) VALUES (?, ?, ?, 0, ?, ?, ?, 'A', ?)"),
                {m_codigo, m_data.isValid() ? m_data : agora.date(),
                 fornecedor > 0 ? QVariant(fornecedor) : QVariant(QMetaType(QMetaType::Int)), compra, empresa,
                 m_dados.idUsuario,
                 m_observacao.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m_observacao)});
        else
            m_dados.Executa(QStringLiteral("UPDATE DEVOLUCA_COMPRA_M SET FK_FORNECEDOR = ?, FK_EMPRESA = ?, NUMERO_COMPRA = ? "
                                           "WHERE CODIGO = ?"),
                            {fornecedor > 0 ? QVariant(fornecedor) : QVariant(QMetaType(QMetaType::Int)), empresa, compra,
                             m_codigo});
        m_gravada = true;
        // Stores the date and note on the update path too, so the Recarregar at the end reads back
        // what was typed.
        GravarCabecalho();
        m_dados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_COMPRA_D WHERE FK_DEVOLUCAO_COMPRA_M = ?"), {m_codigo});
        struct Linha
        {
            int id, produto;
            QVariant saldo, preco;
        };
        // The items are collected first, so that the query is finished before the inserts begin.
        QVector<Linha> linhas;
        {
            // Runs after the DELETE, when this return has no lines left, so nothing is added back
            // here. Items with a balance of 0.0005 or less are left out.
            QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT I.ID, I.FK_PRODUTO, COALESCE(I.QTD, 0) - "
                                                         "COALESCE(I.QTD_DEVOLVIDA, 0), I.VL_UNITARIO FROM COMPRA_ITENS I "
                                                         "WHERE I.FK_COMPRA = ? ORDER BY I.ITEM, I.ID"),
                                          {compra});
            while (q.next())
                if (Currency::fromVariant(q.value(2)) > kToleranciaQtd)
                    linhas.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2), q.value(3)});
        }
        // QTD_COMPRADA receives the balance still returnable, not the quantity originally bought:
        // 10 bought and 4 returned stores 6, which becomes the ceiling in DefinirQuantidade. The
        // returned quantity and total start at 0 for the user to fill in, and the price is rounded
        // to cents.
        for (const Linha& l : linhas)
            m_dados.Executa(QStringLiteral("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, "
                                           "FK_COMPRA_ITEM, QTD_COMPRADA, QTD_DEVOLVIDA, PRECO, TOTAL) "
                                           "VALUES (?, ?, ?, ?, ?, 0, ?, 0)"),
                            {ChaveNova(m_dados, QStringLiteral("DEVOLUCAO_COMPRA_D")), m_codigo, l.produto, l.id,
                             Currency::fromVariant(l.saldo).toVariant(),
                             Currency::fromVariant(l.preco).roundCents().toVariant()});
        AtualizaTotal();
        t.Confirma();
    } catch (const std::exception& e) {
        t.Desfaz();
        throw EDevolucao(TDevolucaoController::TextoDaFalha(e));
    }
    // Logged after the commit, so the entry means that the import was stored.
    TLog::Info(kModulo, QStringLiteral("devolucao de compra: compra importada"),
               QStringLiteral("devolucao %1 compra %2").arg(m_codigo).arg(compra));
    Recarregar();
}

// Sets the returned quantity of one line. Zero is accepted, a negative is refused and a position
// out of range is ignored without a message.
void TDevolucaoCompraEdicao::DefinirQuantidade(int linha, Currency qtd)
{
    ExigirEdicao();
    if (linha < 0 || linha >= m_itens.size()) return;
    // A reference into m_itens, which Recarregar clears: it must not be used after a reload.
    const TItemDevolucaoCompra& i = m_itens.at(linha);
    if (qtd < Currency()) throw EDevolucao(QString::fromUtf8("Quantidade inválida."));
    // With 6 returnable, 6.0005 still passes and 6.0006 is refused.
    if (qtd > i.qtdComprada + kToleranciaQtd) throw EDevolucao(QString::fromUtf8(TextoMaiorQueQuantidade));
    TransacaoDados t(m_dados.Conexao());
    try {
        // Quantity and line total change in one statement, before AtualizaTotal sums the lines.
        m_dados.Executa(QStringLiteral("UPDATE DEVOLUCAO_COMPRA_D SET QTD_DEVOLVIDA = ?, TOTAL = ? WHERE CODIGO = ?"),
                        {qtd.toVariant(), TDevolucaoController::Proporcional(qtd, i.preco, Currency::fromInt(1)).toVariant(),
                         i.codigo});
        AtualizaTotal();
        t.Confirma();
    } catch (const std::exception& e) {
        t.Desfaz();
        // Brings the stored quantity back into memory after the rollback, before the error reaches
        // the caller.
        Recarregar();
        throw EDevolucao(TDevolucaoController::TextoDaFalha(e));
    }
    Recarregar();
}

// Removes one line and recomputes the total. Removing the last one keeps the header with total 0,
// which Gravar and Finalizar then refuse.
void TDevolucaoCompraEdicao::ExcluirItem(int linha)
{
    ExigirEdicao();
    if (linha < 0 || linha >= m_itens.size()) return;
    TransacaoDados t(m_dados.Conexao());
    try {
        m_dados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_COMPRA_D WHERE CODIGO = ?"), {m_itens.at(linha).codigo});
        AtualizaTotal();
        t.Confirma();
    } catch (const std::exception& e) {
        t.Desfaz();
        throw EDevolucao(TDevolucaoController::TextoDaFalha(e));
    }
    Recarregar();
}

// The lines are already stored by the methods that changed them, so just the header remains to be
// written. False means that there were no lines and the user was told.
bool TDevolucaoCompraEdicao::Gravar()
{
    ExigirEdicao();
    if (m_itens.isEmpty()) {
        TDialogo::Avisar(kTitulo, semItens());
        return false;
    }
    TransacaoDados t(m_dados.Conexao());
    GravarCabecalho();
    t.Confirma();
    TDialogo::Informar(kTitulo, QString::fromUtf8("Devolução salva com sucesso!"));
    return true;
}

// Asks for confirmation, gets approval if needed, saves the header, collects the two choices and
// then lets the controller do the work. False covers a missing line, a refusal and a controller
// failure, the last shown in a dialog instead of thrown.
bool TDevolucaoCompraEdicao::Finalizar()
{
    ExigirEdicao();
    if (m_itens.isEmpty()) {
        TDialogo::Avisar(kTitulo, semItens());
        return false;
    }
    if (!TDialogo::Confirmar(QString::fromUtf8("Confirmação"), QString::fromUtf8("Tem certeza que FINALIZAR DEVOLUÇÃO?")))
        return false;
    // Finalising changes stock, payables and fiscal documents: a supervisor's approval.
    if (!m_dados.eSupervisor) {
        // Cleared before the prompt so that an earlier approval cannot count for this return;
        // afterwards it holds this answer.
        m_dados.vAutorizar = false;
        const bool autorizado = m_autorizar && m_autorizar();
        m_dados.vAutorizar = autorizado;
        if (!autorizado) {
            TLog::Aviso(kModulo, QStringLiteral("devolucao de compra: finalizacao sem autorizacao"),
                        QString::number(m_codigo));
            return false;
        }
    }
    {
        // Committed on its own before the controller runs, because the controller receives just
        // the code. The date and note therefore stay saved even if finalising fails afterwards.
        TransacaoDados t(m_dados.Conexao());
        GravarCabecalho();
        t.Confirma();
    }
    const bool nfe = TDialogo::Confirmar(
        QString::fromUtf8("Devolução Fiscal"),
        QString::fromUtf8("Emitir NF-e de DEVOLUÇÃO (finalidade 4) para o fornecedor, espelhando os impostos da compra?\n"
                          "Obrigatória para devolução de compra acobertada por NF-e."));
    const bool abater = TDialogo::Confirmar(
        QStringLiteral("Financeiro"),
        QString::fromUtf8("Abater o valor devolvido das parcelas em aberto desta compra no Contas a Pagar?\n"
                          "(o excedente vira título a receber do fornecedor)"));
    TResultadoDevolucao r;
    try {
        TDevolucaoController c(m_dados);
        r = c.FinalizarDevolucaoCompra(m_codigo, abater, nfe);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, TDevolucaoController::TextoDaFalha(e));
        Recarregar();
        return false;
    }
    // Loads the status left by the controller, on which ExigirEdicao relies to refuse further
    // changes.
    Recarregar();
    TDialogo::Informar(kTitulo, QString::fromUtf8("Devolução finalizada com sucesso!") + r.Resumo);
    if (TDialogo::Confirmar(QStringLiteral("Comprovante"), QString::fromUtf8("Imprimir o comprovante da devolução?"))) {
        TRelatorioHtml rel = Comprovante(m_dados, m_codigo, r);
        rel.Abrir();
    }
    if (r.CodigoNFe > 0 &&
        TDialogo::Confirmar(QString::fromUtf8("NF-e de Devolução"),
                            QString::fromUtf8("Abrir a NF-e de devolução Nº ") + QString::number(r.NumeroNFe) +
                                QStringLiteral(" agora para conferir e TRANSMITIR?")) &&
        m_abrirNFe)
        m_abrirNFe(r.CodigoNFe);
    // The receipt and the NF-e screen are optional extras: declining them does not alter the
    // result.
    return true;
}

// Builds the receipt from the stored return and `r`, without using the state of the open return.
// The amounts settled and the NF-e number come from `r` alone; those that are zero leave out their
// line.
TRelatorioHtml TDevolucaoCompraEdicao::Comprovante(TDados& dados, int codigo, const TResultadoDevolucao& r)
{
    QString fornecedor;
    int compra = 0;
    {
        QSqlQuery q = dados.Executa(QStringLiteral("SELECT P.RAZAO, COALESCE(M.NUMERO_COMPRA, 0) FROM DEVOLUCA_COMPRA_M M "
                                                   "LEFT JOIN PESSOA P ON P.CODIGO = M.FK_FORNECEDOR WHERE M.CODIGO = ?"),
                                    {codigo});
        if (q.next()) {
            fornecedor = txt(q.value(0));
            compra = q.value(1).toInt();
        }
    }
    TRelatorioHtml rel(dados, QString::fromUtf8("Comprovante de Devolução de Compra Nº ") + QString::number(codigo),
                         QStringLiteral("Fornecedor: ") + fornecedor + QString::fromUtf8("  |  Compra Nº ") +
                             QString::number(compra));
    if (r.ValorAbatidoParcelas > Currency())
        rel.AddInfo(QStringLiteral("Abatido das parcelas em aberto do Contas a Pagar: R$ ") +
                    MoedaBr(r.ValorAbatidoParcelas));
    if (r.ValorReembolso > Currency())
        rel.AddInfo(QString::fromUtf8("Título a receber do fornecedor (excedente): R$ ") + MoedaBr(r.ValorReembolso));
    if (r.NumeroNFe > 0)
        rel.AddInfo(QString::fromUtf8("NF-e de devolução Nº ") + QString::number(r.NumeroNFe) + QString::fromUtf8(" série ") +
                    r.SerieNFe + QStringLiteral(" (ABERTA - transmitir pela tela de NF-e antes do transporte)."));
    rel.RotuloAssinatura = QStringLiteral("Assinatura do fornecedor / transportador");
    using A = TRelatorioHtml::Alinhamento;
    rel.AddColuna(QString::fromUtf8("Cód."), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    rel.AddColuna(QStringLiteral("Produto"), QStringLiteral("DESCRICAO"), A::raEsquerda);
    rel.AddColuna(QStringLiteral("Qtd."), QStringLiteral("QTD"), A::raDireita, QStringLiteral("qtd"));
    rel.AddColuna(QString::fromUtf8("Preço R$"), QStringLiteral("PRECO"), A::raDireita, QStringLiteral("moeda"));
    rel.AddColuna(QStringLiteral("Total R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
    // The aliases QTD and TOTAL match the field names given to AddColuna, so rename both together.
    // The product of quantity and price stands in when the stored total is NULL; a stored 0 is
    // printed as 0.
    rel.ExecutarSQL(QStringLiteral("SELECT P.CODIGO, P.DESCRICAO, D.QTD_DEVOLVIDA AS QTD, D.PRECO, "
                                   "COALESCE(D.TOTAL, D.QTD_DEVOLVIDA * D.PRECO) AS TOTAL FROM DEVOLUCAO_COMPRA_D D "
                                   "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FK_DEVOLUCAO_COMPRA_M = ? "
                                   "ORDER BY P.DESCRICAO"),
                    {codigo});
    return rel;
}
