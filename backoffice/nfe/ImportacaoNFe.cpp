/*
 * Fills an open NF-e from a quote, sale, return, service order, web order or NFC-e. The source
 * methods first read header values and items into memory, then pass them to importar, which
 * replaces the note's items and header through the TEdicaoNFe editor in one transaction. If that
 * fails, the database work is undone and the editor reloads what is stored. Refusals are thrown as
 * EImportacaoNFe, while an NCM that is not found only adds a notice to m_avisos. A second class
 * backs the sales pick list: Consultar loads rows, Alternar marks them and Marcadas returns codes
 * in the form Vendas takes.
 */
#include "backoffice/nfe/ImportacaoNFe.h"

#include "backoffice/nfe/TextoNFe.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

using uTextoNFe::texto;
using uTextoNFe::u;

// A null column becomes a default Currency, so an empty discount or price can go straight into
// sums and products.
Currency moeda(const QVariant& v)
{
    return v.isNull() ? Currency() : Currency::fromVariant(v);
}

// The intrastate (5xxx) or interstate (6xxx) code of a purchase return item: the purchase CFOP
// of goods under tax substitution (1401, 1403, 2401, 2403) returns as x411, any other as x202;
// the first digit is the note's, so the items always agree with the header.
QString cfopDevolucaoCompra(const QString& cfopCompra, int cfopNota)
{
    // With a 6202 note, a purchase item under 2403 gives 6411 and one under 2102 gives 6202; with
    // a 5202 note, 1401 gives 5411.
    static const QStringList st = {QStringLiteral("1401"), QStringLiteral("1403"), QStringLiteral("2401"),
                                   QStringLiteral("2403")};
    // Only a note CFOP that starts with 6 gives the interstate prefix; any other value, zero
    // included, falls to 5.
    const QString prefixo = QString::number(cfopNota).left(1) == QLatin1String("6") ? QStringLiteral("6")
                                                                                    : QStringLiteral("5");
    return prefixo + (st.contains(cfopCompra.trimmed()) ? QStringLiteral("411") : QStringLiteral("202"));
}

} // namespace

TImportacaoNFe::TImportacaoNFe(TEdicaoNFe& nfe) : m_nfe(nfe), m_dados(nfe.Dados()) {}

QString TImportacaoNFe::MensagemSucesso()
{
    return u("Importação realizada com sucesso!");
}

// Accepts ASCII digits only, so a sign, a space or a decimal mark fails. An empty text passes,
// since all_of over nothing is true; OrdemServico therefore tests for emptiness first.
bool TImportacaoNFe::ApenasNumeros(const QString& texto)
{
    return std::all_of(texto.begin(), texto.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Returns an empty text without a query when the code is zero or negative. The result is in upper
// case because callers compare it with the company's state, which they also convert to upper case.
QString TImportacaoNFe::UFDaPessoa(int codigo)
{
    if (codigo <= 0) return {};
    return texto(m_dados.Valor(QStringLiteral("SELECT UF FROM PESSOA WHERE CODIGO = ?"), {codigo})).toUpper();
}

// Converts the whole trimmed text or throws: "12a", an empty text and a number too large for int
// are all refused with the text quoted in the message. A leading minus sign is accepted.
int TImportacaoNFe::inteiro(const QString& numero)
{
    const QString t = numero.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) throw EImportacaoNFe(u("'%1' não é um valor inteiro válido").arg(t));
    return n;
}

// Gives an empty field the caller's own message; without this test the user would get the generic
// one from inteiro, with nothing between the quotes.
int TImportacaoNFe::requerido(const QString& numero, const QString& mensagem)
{
    if (numero.trimmed().isEmpty()) throw EImportacaoNFe(mensagem);
    return inteiro(numero);
}

// Run before a source is read, so that a note that cannot be changed is refused before any other
// message about the document.
void TImportacaoNFe::verificarAberta()
{
    if (!m_nfe.Master().TemLinha() || !m_nfe.Aberta())
        throw EImportacaoNFe(u("Somente uma NF-e aberta recebe importação."));
}

void TImportacaoNFe::bloquearComNFe(const QVariant& fkNfe)
{
    // Null and zero both mean that no NF-e is linked; a code of 1 or more stops the import before
    // the note is touched.
    if (!fkNfe.isNull() && fkNfe.toInt() >= 1)
        throw EImportacaoNFe(
            u("Esta devolucao ja possui NF-e vinculada (gerada na finalizacao). Emissao manual bloqueada."));
}

// Writes one header field through the editor. The calls are made from the header callback of
// importar, which runs between EditarMaster and GravarMaster.
void TImportacaoNFe::definir(const char* coluna, const QVariant& valor)
{
    m_nfe.DefinirMaster(QLatin1String(coluna), valor);
}

// Used where the editor should work out the nature of the operation from the recipient.
// DevolucaoCompra and NFCe write ID_CLIENTE directly instead and set the CFOP themselves.
void TImportacaoNFe::destinatario(const QVariant& cliente)
{
    definir("ID_CLIENTE", cliente);
    // The nature of an exit follows the recipient's state, as when the field is left in the form.
    m_nfe.SairDestinatario();
}

// Reads columns by position: product, quantity, price and, if there is a fourth, discount. Every
// item query must keep that order. The rows are fully loaded here, so no source query is still
// being read when the note starts to change.
QVector<TImportacaoNFe::TItemOrigem> TImportacaoNFe::itensDe(const QString& sql, const QVariantList& parametros)
{
    QVector<TItemOrigem> r;
    QSqlQuery q = m_dados.Executa(sql, parametros);
    while (q.next()) {
        TItemOrigem i;
        i.produto = q.value(0).toInt();
        i.qtd = moeda(q.value(1));
        i.preco = moeda(q.value(2));
        // Queries with three columns leave the discount at its initial value; only ImportarLista
        // selects a fourth.
        if (q.record().count() > 3) i.desconto = moeda(q.value(3));
        r << i;
    }
    return r;
}

// --- The common road -------------------------------------------------------------------------

void TImportacaoNFe::gravarItem()
{
    // Only the missing NCM is tolerated. Any other exception leaves this method and makes importar
    // undo the whole import.
    try {
        m_nfe.GravarItem();
    } catch (const ENCMNaoEncontrado& e) {
        // The item stays saved; the user is told once the import is over.
        m_avisos << e.Message();
    }
}

// Adds one source item to the note. An empty cfop means the caller has no code of its own to
// impose, so the field is not written.
void TImportacaoNFe::copiarItem(const TItemOrigem& item, const QString& cfop)
{
    QSqlQuery p = m_dados.Executa(QStringLiteral("SELECT CODIGO, CODBARRA, UNIDADE FROM PRODUTO WHERE CODIGO = ?"),
                                  {item.produto});
    // A product missing from the register stops everything: the exception reaches importar, so the
    // items already copied are undone too.
    if (!p.next()) throw EImportacaoNFe(u("Produto %1 não encontrado!").arg(item.produto));
    const QString barra = texto(p.value(1));
    const QString unidade = texto(p.value(2));

    m_nfe.InserirItem();
    m_nfe.DefinirItem(QStringLiteral("ID_PRODUTO"), item.produto);
    if (!cfop.isEmpty()) m_nfe.DefinirItem(QStringLiteral("CFOP"), cfop);
    m_nfe.DefinirItem(QStringLiteral("QTD"), item.qtd.toVariant());
    // Unit and barcode are cut to 3 and 14 characters before they reach the item. Quantity and
    // price come before TOTAL, because setting them computes a total that the next step replaces:
    // 2 x 10.00 with a discount of 1.50 ends as 18.50.
    m_nfe.DefinirItem(QStringLiteral("UNIDADE"), unidade.left(3));
    m_nfe.DefinirItem(QStringLiteral("PRECO"), item.preco.toVariant());
    // The total as computed, not the rounded one the quantity and price gave.
    m_nfe.DefinirItem(QStringLiteral("TOTAL"), (item.qtd * item.preco - item.desconto).toVariant());
    m_nfe.DefinirItem(QStringLiteral("EVENDA"), QStringLiteral("S"));
    if (!barra.isEmpty()) m_nfe.DefinirItem(QStringLiteral("COD_BARRA"), barra.left(14));
    gravarItem();
}

// The shared path of all sources. cabecalho sets header fields while the header is in edit;
// depois, which may be empty, runs once the new items are saved but before the commit, so whatever
// it writes is kept or undone with the rest. The callbacks capture locals of the caller by
// reference, which works because they run before this method returns.
void TImportacaoNFe::importar(const std::function<void()>& cabecalho, const QVector<TItemOrigem>& itens,
                              const std::function<void()>& depois, const QString& cfopItens)
{
    // Notices belong to one import, so those of the previous run are dropped.
    m_avisos.clear();
    TEdicaoNFe& n = m_nfe;
    // An item left half typed is dropped first; the reload and deletions below need the item
    // editor to be idle.
    if (n.Item().EmEdicao()) n.CancelarItem();
    const QDateTime inicio = TLog::Inicio(uTextoNFe::kModulo, QStringLiteral("importacao"));
    try {
        TransacaoDados t(m_dados.Conexao());
        // The items go first: the deletion of the last one clears the note's discount, which the
        // header then sets.
        n.RecarregarItens();
        // The codes are gathered before the first deletion, so that the loop does not walk
        // n.Itens() while items are being removed from the note.
        QList<int> codigos;
        for (const QVariantMap& i : n.Itens()) codigos << i.value(QStringLiteral("CODIGO")).toInt();
        for (int c : codigos) n.ExcluirItem(c);
        n.EditarMaster();
        cabecalho();
        // The header is saved before the items are inserted, so later steps can read its new
        // values; mapearItensDaCompra takes the note's CFOP from it.
        n.GravarMaster();
        for (const TItemOrigem& i : itens) copiarItem(i, cfopItens);
        if (depois) depois();
        // Saving items or running depois may leave the header in edit again; those changes have to
        // be stored before the commit.
        if (n.Master().EmEdicao()) n.GravarMaster();
        t.Confirma();
    } catch (...) {
        // The transaction is undone: the editor reads the NF-e again as it is stored.
        if (n.Item().EmEdicao()) n.CancelarItem();
        // The transaction object was destroyed when the exception left the try block, so the
        // reloads below run after the undo. Pending edits are cancelled first, so they cannot
        // survive on top of the reloaded data.
        if (n.Master().EmEdicao()) n.CancelarMaster();
        n.Master().Recarregar();
        n.RecarregarItens();
        TLog::Aviso(uTextoNFe::kModulo, QStringLiteral("importacao desfeita"), QString::number(n.Codigo()));
        // Rethrows the same exception, so the caller still gets the original message after the
        // editor has been restored.
        throw;
    }
    n.RecarregarItens();
    TLog::Fim(uTextoNFe::kModulo, QStringLiteral("importacao"), QString::number(n.Codigo()), inicio);
}

// --- Sources -----------------------------------------------------------------------------------

void TImportacaoNFe::documentoSimples(const QString& numero, const QString& semNumero, const QString& naoAchou,
                                      const QString& sqlCabecalho, const QString& sqlItens)
{
    // sqlCabecalho must select seller and then customer, and each query takes the document code as
    // its single parameter. Everything is read before importar starts, so a missing document
    // leaves the note as it was.
    verificarAberta();
    const int codigo = requerido(numero, semNumero);
    QSqlQuery q = m_dados.Executa(sqlCabecalho, {codigo});
    if (!q.next()) throw EImportacaoNFe(naoAchou);
    const QVariant vendedor = q.value(0), cliente = q.value(1);
    const auto itens = itensDe(sqlItens, {codigo});
    importar(
        [&] {
            destinatario(cliente);
            definir("FK_VENDEDOR", vendedor);
        },
        itens);
}

void TImportacaoNFe::Orcamento(const QString& numero)
{
    documentoSimples(numero, u("Orçamento não encontrado!"), u("Orçamento não encontrado!"),
                     QStringLiteral("SELECT FKVENDEDOR, FK_CLIENTE FROM ORCAMENTO WHERE CODIGO = ? AND SITUACAO = 'F'"),
                     QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO FROM ORCAMENTO_ITEM WHERE FK_ORCAMENTO = ? "
                                    "ORDER BY ITEM, CODIGO"));
}

// Checks the typed number, then passes a list of one to Vendas, so a single sale and a selection
// of several are imported by the same code.
void TImportacaoNFe::Venda(const QString& numero)
{
    verificarAberta();
    const int codigo = requerido(numero, u("Venda não está Fechada ou não existe!"));
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM VENDAS_MASTER WHERE CODIGO = ? AND SITUACAO = 'F'"),
                                  {codigo});
    if (!q.next()) throw EImportacaoNFe(u("Venda não está Fechada ou não existe!"));
    Vendas({codigo});
}

// Merges several closed sales into one note. Codes are used as given, without removing repeats: a
// code listed twice would bring its items and discount twice.
void TImportacaoNFe::Vendas(const QList<int>& codigos)
{
    verificarAberta();
    if (codigos.isEmpty()) throw EImportacaoNFe(u("Nenhuma Venda Selecionada!"));
    QVariant vendedor, cliente;
    Currency desconto;
    QVector<TItemOrigem> itens;
    for (int n = 0; n < codigos.size(); ++n) {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FK_VENDEDOR, ID_CLIENTE, DESCONTO FROM VENDAS_MASTER "
                                                     "WHERE CODIGO = ? AND SITUACAO = 'F'"),
                                      {codigos.at(n)});
        if (!q.next()) throw EImportacaoNFe(u("Venda não está Fechada ou não existe!"));
        // Seller and customer come from the first code of the list, whoever the other sales belong
        // to.
        if (n == 0) {
            vendedor = q.value(0);
            cliente = q.value(1);
        }
        // The note has one header discount, so those of the sales are added: 5.00 and 2.50 become
        // 7.50.
        desconto += moeda(q.value(2));
        // Cancelled lines (SITUACAO "C") were never sold.
        itens += itensDe(QStringLiteral("SELECT ID_PRODUTO, QTD, PRECO FROM VENDAS_DETALHE WHERE FKVENDA = ? "
                                        "AND COALESCE(SITUACAO, '') <> 'C' ORDER BY ITEM, CODIGO"),
                         {codigos.at(n)});
    }
    importar(
        [&] {
            destinatario(cliente);
            definir("FK_VENDEDOR", vendedor);
            definir("DESCONTO", desconto.toVariant());
        },
        itens);
}

// Builds the return note in two passes. The items are first copied with the general code 5202 or
// 6202; then mapearItensDaCompra, in the same transaction, refines those it finds in the original
// purchase.
void TImportacaoNFe::DevolucaoCompra(const QString& numero)
{
    verificarAberta();
    const int codigo = requerido(numero, u("Digite o número da Devolução de Compra"));
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FK_FORNECEDOR, NUMERO_COMPRA, FK_NFE FROM DEVOLUCA_COMPRA_M "
                                                 "WHERE CODIGO = ? AND SITUACAO = 'F'"),
                                  {codigo});
    if (!q.next()) throw EImportacaoNFe(u("Devolução de Compra não está Fechada ou não existe!"));
    bloquearComNFe(q.value(2));
    const int fornecedor = q.value(0).toInt();
    const int compra = q.value(1).toInt();
    const QString ufEmpresa = m_nfe.Config().uf.trimmed().toUpper();
    // The supplier's state against the company's decides the first digit: different states give
    // 6202, equal ones 5202. The same number goes to the header and, as text, to each copied item.
    const int cfop = UFDaPessoa(fornecedor) != ufEmpresa ? 6202 : 5202;
    const auto itens = itensDe(QStringLiteral("SELECT ID_PRODUTO, QTD_DEVOLVIDA, PRECO FROM DEVOLUCAO_COMPRA_D "
                                              "WHERE FK_DEVOLUCAO_COMPRA_M = ? ORDER BY CODIGO"),
                               {codigo});
    importar(
        [&] {
            definir("ID_CLIENTE", fornecedor);
            definir("FK_VENDEDOR", 1);
            // A zero discount is written explicitly, so that none remains from what the note held
            // before.
            definir("DESCONTO", Currency().toVariant());
            definir("FINALIDADE", QStringLiteral("3"));
            definir("INDPAG", 3);
            definir("TPPAG", 15);
            definir("MOVIMENTO", QStringLiteral("S"));
            definir("CFOP", cfop);
        },
        itens, [&] { mapearItensDaCompra(compra, fornecedor); }, QString::number(cfop));
}

// Carries CFOP, ICMS values and supplier product code from the purchase to the note's items, and
// adds the purchase's key as a reference. It needs the header CFOP and the items already saved,
// which is why it runs as the last callback.
void TImportacaoNFe::mapearItensDaCompra(int compra, int fornecedor)
{
    // The LEFT JOIN returns one row even for a purchase without items. Its product reads as 0 and
    // is not mapped, but the key is still picked up.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT C.CHAVE, I.FK_PRODUTO, I.CFOP, I.BASE_ICMS, I.ALIQ_ICMS, I.VL_ICMS, I.FK_PRODUTO_FORN "
                       "FROM COMPRA C LEFT JOIN COMPRA_ITENS I ON I.FK_COMPRA = C.ID "
                       "WHERE C.ID = ? AND C.EMPRESA = ? AND C.FORNECEDOR = ? ORDER BY I.ITEM, I.ID"),
        {compra, m_dados.idEmpresa, fornecedor});
    bool achou = false;
    QString chave;
    QHash<int, QVariantList> porProduto; // the first purchase row of each product
    while (q.next()) {
        achou = true;
        chave = texto(q.value(0));
        const int produto = q.value(1).toInt();
        // The list holds, in order, CFOP, ICMS base, rate, value and supplier code; the loop below
        // reads them by index. A product bought on several lines keeps the data of the first by
        // item order.
        if (produto > 0 && !porProduto.contains(produto))
            porProduto.insert(produto, {q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
    }
    // Without a matching purchase of this company and supplier, the items keep the general code
    // they were copied with and no reference is changed.
    if (!achou) return;
    const int cfopNota = m_nfe.Master().Inteiro(QStringLiteral("CFOP"));
    const bool simples = m_nfe.Config().crt != 3;
    QList<QPair<int, int>> itens; // item code, product
    // Codes and products are copied out first, because the loop edits and saves the very items
    // that m_nfe.Itens() lists.
    for (const QVariantMap& i : m_nfe.Itens())
        itens << qMakePair(i.value(QStringLiteral("CODIGO")).toInt(), i.value(QStringLiteral("ID_PRODUTO")).toInt());
    for (const auto& [codigo, produto] : itens) {
        const auto it = porProduto.constFind(produto);
        // A returned product that is not on the purchase stays as copied.
        if (it == porProduto.constEnd()) continue;
        const QVariantList& c = it.value();
        if (!m_nfe.EditarItem(codigo)) continue;
        const QString cfop = cfopDevolucaoCompra(texto(c.at(0)), cfopNota);
        m_nfe.DefinirItem(QStringLiteral("CFOP"), cfop);
        // CSOSN is written only when the configured crt is not 3, and follows the CFOP just
        // derived: 5202 or 6202 gives 900, while 5411 or 6411 gives 500.
        if (simples)
            m_nfe.DefinirItem(QStringLiteral("CSOSN"), cfop.endsWith(QLatin1String("202")) ? QStringLiteral("900")
                                                                                            : QStringLiteral("500"));
        m_nfe.DefinirItem(QStringLiteral("BASE_ICMS"), moeda(c.at(1)).toVariant());
        m_nfe.DefinirItem(QStringLiteral("ALIQ_ICMS"), moeda(c.at(2)).toVariant());
        m_nfe.DefinirItem(QStringLiteral("VALOR_ICMS"), moeda(c.at(3)).toVariant());
        m_nfe.DefinirItem(QStringLiteral("INFO_ADICIONAIS"), QStringLiteral("COD FORNECEDOR : ") + texto(c.at(4)));
        gravarItem();
    }
    // An NF-e access key has 44 digits; a key of another length leaves the references alone.
    // Earlier references are deleted first, so that the purchase is the only one left.
    if (chave.size() == 44) {
        m_dados.Executa(QStringLiteral("DELETE FROM NFE_REFERENCIA WHERE FK_NFE = ?"), {m_nfe.Codigo()});
        m_nfe.AdicionarReferencia(chave);
    }
}

// No CFOP is set for header or items here, unlike in DevolucaoCompra; what marks the note as a
// return are the FINALIDADE and MOVIMENTO fields.
void TImportacaoNFe::DevolucaoVenda(const QString& numero)
{
    verificarAberta();
    const int codigo = requerido(numero, u("Digite o número da Devolução de Venda"));
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FK_CLIENTE, FK_NFE FROM DEVOLUCAO_MASTER WHERE CODIGO = ? AND SITUACAO = 'F'"),
        {codigo});
    if (!q.next()) throw EImportacaoNFe(u("Devolução de Venda não está Fechada ou não existe!"));
    bloquearComNFe(q.value(1));
    const QVariant cliente = q.value(0);
    const auto itens = itensDe(QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO FROM DEVOLUCAO_DETALHE "
                                              "WHERE FK_DEVOLUCAO = ? ORDER BY ITEM, CODIGO"),
                               {codigo});
    importar(
        [&] {
            definir("ID_CLIENTE", cliente);
            definir("FINALIDADE", QStringLiteral("3"));
            definir("FK_VENDEDOR", 1);
            definir("DESCONTO", Currency().toVariant());
            definir("MOVIMENTO", QStringLiteral("E"));
        },
        itens);
}

// A service order billed through its own screen (its NF-e made there) or whose parts already left
// stock is not brought into another NF-e: the goods would be invoiced, or taken out of stock, twice.
void TImportacaoNFe::recusarOSJaFaturada(int os)
{
    // One row answers both questions: the linked NF-e code, with null read as 0, and a 1 if some
    // part has already left stock, or null if none has.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT COALESCE(M.FK_NFE, 0), (SELECT FIRST 1 1 FROM OS_DETALHE D WHERE D.FK_OS_MASTER = "
                       "M.CODIGO AND D.ESTOQUE_BAIXADO = 'S') FROM OS_MASTER M WHERE M.CODIGO = ?"),
        {os});
    // An unknown order is not reported here; the caller's own header query raises the not found
    // message.
    if (!q.next()) return;
    if (q.value(0).toInt() > 0)
        throw EImportacaoNFe(u("A O. S. %1 já tem NF-e gerada pela própria O. S. (código %2): consulte-a na tela de NF-e.")
                                 .arg(os)
                                 .arg(q.value(0).toInt()));
    if (!q.value(1).isNull())
        throw EImportacaoNFe(u("A O. S. %1 já baixou o estoque de suas peças: fature-a pela própria O. S. (F8).").arg(os));
}

void TImportacaoNFe::OrdemServico(const QString& numero)
{
    verificarAberta();
    // Runs ahead of the header query, which accepts only SITUACAO 'F', so that an order already
    // billed gets the specific reason and not "not found". Empty or non-numeric text skips this
    // check and is refused by requerido inside documentoSimples.
    if (!numero.trimmed().isEmpty() && ApenasNumeros(numero.trimmed())) recusarOSJaFaturada(inteiro(numero));
    documentoSimples(
        numero, u("O. S. não encontrada!"), u("O. S. não encontrada!"),
        QStringLiteral("SELECT FK_ATENDENDE, FK_CLIENTE FROM OS_MASTER WHERE CODIGO = ? AND SITUACAO = 'F'"),
        QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO FROM OS_DETALHE WHERE FK_OS_MASTER = ? ORDER BY CODIGO"));
}

void TImportacaoNFe::PedidoWeb(const QString& numero)
{
    // The open note check is the first step of documentoSimples, so it is not repeated here;
    // OrdemServico does it separately because it queries before that call.
    documentoSimples(
        numero, u("Digite o número do Pedido Web"), u("Pedido Web não encontrada!"),
        QStringLiteral("SELECT FK_VENDEDOR, FK_CLIENTE FROM PEDIDO_WEB WHERE CODIGO = ? AND SITUACAO = 'F'"),
        QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO FROM PEDIDO_WEB_ITEM WHERE FK_PEDIDO = ? ORDER BY CODIGO"));
}

void TImportacaoNFe::NFCe(const QString& numero, const QString& serie)
{
    verificarAberta();
    // An empty number ends the call quietly: nothing is imported and no message is raised, unlike
    // in the other sources.
    if (numero.trimmed().isEmpty()) return;
    const int nNFCe = inteiro(numero);
    const QString s = serie.trimmed();
    if (!ApenasNumeros(s)) throw EImportacaoNFe(u("Serie invalida, digite uma Serie valida."));
    // The number alone does not identify an NFC-e, so series and company are matched too; rows
    // with no company recorded are also accepted.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, FK_VENDEDOR, ID_CLIENTE, DESCONTO, CHAVE "
                                                 "FROM NFCE_MASTER WHERE NUMERO = ? AND SERIE = ? AND SITUACAO = 'T' "
                                                 "AND (FKEMPRESA = ? OR FKEMPRESA IS NULL)"),
                                  {nNFCe, s, m_nfe.Master().Inteiro(QStringLiteral("FKEMPRESA"))});
    if (!q.next()) throw EImportacaoNFe(u("NFCe não está Transmitida ou não existe!"));
    const int codigo = q.value(0).toInt();
    const QVariant vendedor = q.value(1), clienteNFCe = q.value(2);
    const Currency desconto = moeda(q.value(3));
    const QString chave = texto(q.value(4));
    const auto itens = itensDe(
        QStringLiteral("SELECT ID_PRODUTO, QTD, PRECO FROM NFCE_DETALHE WHERE FKVENDA = ? ORDER BY ITEM, CODIGO"),
        {codigo});
    const QString ufEmpresa = m_nfe.Config().uf.trimmed().toUpper();
    // A recipient already chosen on the note wins over the one of the NFC-e. The choice is made
    // here, before the import, because the CFOP depends on that person's state.
    int cliente = m_nfe.Master().Inteiro(QStringLiteral("ID_CLIENTE"));
    if (cliente <= 0) cliente = clienteNFCe.toInt();
    const QString ufDestino = UFDaPessoa(cliente);
    // Only a known state that differs from the company's gives 6929; a recipient without a state
    // is treated as local and gives 5929.
    const int cfop = !ufDestino.isEmpty() && ufDestino != ufEmpresa ? 6929 : 5929;
    importar(
        [&] {
            definir("FK_VENDEDOR", vendedor);
            // Applies the rule used for the CFOP above, so the recipient stored is the one whose
            // state was compared.
            if (m_nfe.Master().Inteiro(QStringLiteral("ID_CLIENTE")) <= 0) definir("ID_CLIENTE", clienteNFCe);
            definir("FINALIDADE", QStringLiteral("1"));
            definir("CFOP", cfop);
            definir("DESCONTO", desconto.toVariant());
        },
        itens,
        [&] {
            if (chave.isEmpty()) return;
            // Existing references are kept, so the key is looked up first; importing the same
            // NFC-e into this note again does not add it twice.
            const QVariant ja = m_dados.Valor(
                QStringLiteral("SELECT FIRST 1 1 FROM NFE_REFERENCIA WHERE FK_NFE = ? AND TRIM(REFERENCIA) = ?"),
                {m_nfe.Codigo(), chave});
            if (!ja.isValid()) m_nfe.AdicionarReferencia(chave);
        },
        QString::number(cfop));
}

// --- Pick list of quotes and service orders -----------------------------------------------------

QVector<TDocumentoImportacao> TImportacaoNFe::Listar(TFonteListaImportacao fonte, const QDate& de, const QDate& ate)
{
    const bool os = fonte == TFonteListaImportacao::OrdemServico;
    const QString sql =
        os ? QStringLiteral("SELECT M.CODIGO, M.DATA_INICIO, M.NOME, M.TOTAL_GERAL FROM OS_MASTER M WHERE M.SITUACAO = "
                            "'F' AND M.FK_EMPRESA = ? AND M.DATA_INICIO >= ? AND M.DATA_INICIO <= ? AND "
                            "COALESCE(M.FK_NFE, 0) = 0 AND NOT EXISTS (SELECT 1 FROM OS_DETALHE D WHERE "
                            "D.FK_OS_MASTER = M.CODIGO AND D.ESTOQUE_BAIXADO = 'S') ORDER BY M.CODIGO")
           : QStringLiteral("SELECT CODIGO, DATA, CLIENTE, TOTAL FROM ORCAMENTO WHERE SITUACAO = 'F' "
                            "AND FKEMPRESA = ? AND DATA >= ? AND DATA <= ? ORDER BY CODIGO");
    QVector<TDocumentoImportacao> r;
    // The two dates may come in either order; the smaller becomes the start, and both days are
    // included.
    QSqlQuery q = m_dados.Executa(sql, {m_dados.idEmpresa, std::min(de, ate), std::max(de, ate)});
    while (q.next()) {
        TDocumentoImportacao d;
        d.codigo = q.value(0).toInt();
        d.data = q.value(1).toDate();
        d.cliente = texto(q.value(2)).left(50);
        d.total = moeda(q.value(3));
        r << d;
    }
    if (r.isEmpty()) throw EImportacaoNFe(os ? u("Nenhuma O. S. encontrada!") : u("Nenhuma Orçamento encontrada!"));
    return r;
}

// Imports several quotes or service orders as one note. The list is taken by value because it is
// sorted and reduced here.
void TImportacaoNFe::ImportarLista(TFonteListaImportacao fonte, QList<int> codigos)
{
    verificarAberta();
    const bool os = fonte == TFonteListaImportacao::OrdemServico;
    std::sort(codigos.begin(), codigos.end());
    // std::unique drops only neighbouring repeats, hence the sort: 7, 3, 7 becomes 3, 7. It also
    // means that the lowest code supplies seller and customer below.
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    if (codigos.isEmpty()) throw EImportacaoNFe(os ? u("Nenhuma O.S. selecionada.") : u("Nenhum Orçamento selecionado."));
    QVariant vendedor, cliente;
    QVector<TItemOrigem> itens;
    for (int n = 0; n < codigos.size(); ++n) {
        QSqlQuery q = m_dados.Executa(
            os ? QStringLiteral("SELECT FK_ATENDENDE, FK_CLIENTE FROM OS_MASTER WHERE CODIGO = ? AND SITUACAO = 'F' "
                                "AND FK_EMPRESA = ?")
               : QStringLiteral("SELECT FKVENDEDOR, FK_CLIENTE FROM ORCAMENTO WHERE CODIGO = ? AND SITUACAO = 'F' "
                                "AND FKEMPRESA = ?"),
            {codigos.at(n), m_dados.idEmpresa});
        if (!q.next()) throw EImportacaoNFe(os ? u("O. S. não encontrada!") : u("Orçamento não encontrado!"));
        // Checked again at import time, since an order may have been billed after the list was
        // shown.
        if (os) recusarOSJaFaturada(codigos.at(n));
        if (n == 0) {
            vendedor = q.value(0);
            cliente = q.value(1);
        }
        // Quote items bring their own discount, which copiarItem takes off the total; service
        // orders select a constant 0 to keep the same four columns.
        itens += itensDe(os ? QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO, 0 FROM OS_DETALHE "
                                             "WHERE FK_OS_MASTER = ? ORDER BY CODIGO")
                            : QStringLiteral("SELECT FK_PRODUTO, QTD, PRECO, DESCONTO FROM ORCAMENTO_ITEM "
                                             "WHERE FK_ORCAMENTO = ? ORDER BY ITEM, CODIGO"),
                         {codigos.at(n)});
    }
    importar(
        [&] {
            destinatario(cliente);
            definir("FK_VENDEDOR", vendedor);
        },
        itens, [&] {
            if (!os) return;
            // The orders are marked in the import's transaction: if anything fails they stay 'F',
            // and once committed the queries that ask for 'F' no longer find them.
            for (int c : codigos)
                m_dados.Executa(QStringLiteral("UPDATE OS_MASTER SET SITUACAO = 'I' WHERE CODIGO = ?"), {c});
        });
}

// --- Sales pick list ------------------------------------------------------------------------------

namespace {

const QString kNumeroVenda = QStringLiteral("V.CODIGO");

// Position matters: Consultar refers to the date column by index 2, and Titulos returns the
// headings in this same order. The first column is the mark box and shares the number's field.
QVector<TColunaPesquisa> colunasVendas()
{
    return {
        {QStringLiteral("X"), kNumeroVenda, TTipoPesquisa::Codigo, {}},
        {u("Número"), kNumeroVenda, TTipoPesquisa::Codigo, {}},
        {QStringLiteral("Data"), QStringLiteral("V.DATA_EMISSAO"), TTipoPesquisa::Periodo, {}},
        {QStringLiteral("Clientes"), QStringLiteral("P.RAZAO"), TTipoPesquisa::Inicio, {}},
        {QStringLiteral("Caixa"), QStringLiteral("C.DESCRICAO"), TTipoPesquisa::Inicio, {}},
        {QStringLiteral("Vendedor"), QStringLiteral("VD.NOME"), TTipoPesquisa::Inicio, {}},
        {QStringLiteral("Total"), QStringLiteral("V.TOTAL"), TTipoPesquisa::Valor, {}},
    };
}

} // namespace

TListaVendasImportacao::TListaVendasImportacao(TDados& dados) : m_dados(dados), m_pesquisa(colunasVendas(), 1) {}

QStringList TListaVendasImportacao::Titulos()
{
    QStringList t;
    for (const TColunaPesquisa& c : colunasVendas()) t << c.titulo;
    return t;
}

// Replaces the list with the closed sales of the current company in the period, optionally
// narrowed by the search text. Marks made on the earlier list are lost.
void TListaVendasImportacao::Consultar(const QDate& de, const QDate& ate, const QString& texto)
{
    const QString base = QStringLiteral(
        "SELECT V.CODIGO, V.DATA_EMISSAO, P.RAZAO, C.DESCRICAO, VD.NOME, V.TOTAL, V.DESCONTO FROM VENDAS_MASTER V "
        "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE LEFT JOIN CONTAS C ON C.CODIGO = V.FK_CAIXA "
        "LEFT JOIN VENDEDORES VD ON VD.CODIGO = V.FK_VENDEDOR "
        "WHERE V.SITUACAO = 'F' AND V.FKEMPRESA = ? /*where*/");
    QList<TCondicaoPesquisa> condicoes;
    // The period always applies. The text adds a condition only when the search column is not
    // itself a period and Condicao yields one.
    condicoes << m_pesquisa.Periodo(2, de, ate);
    if (!m_pesquisa.EhPeriodo())
        if (const auto c = m_pesquisa.Condicao(texto)) condicoes << *c;
    // The company code is handed over as the parameter of the placeholder already in the base
    // text.
    const TConsultaPesquisa consulta =
        TPesquisaLista::Montar(base, condicoes, true, m_pesquisa.Ordem(), {m_dados.idEmpresa});
    QVector<TVendaImportacao> r;
    QSqlQuery q = m_dados.Executa(consulta.sql, consulta.parametros);
    while (q.next()) {
        TVendaImportacao v;
        v.codigo = q.value(0).toInt();
        v.data = q.value(1).toDate();
        // The qualified name is needed because the parameter texto hides the function of that name
        // in this method.
        v.cliente = uTextoNFe::texto(q.value(2));
        v.caixa = uTextoNFe::texto(q.value(3));
        v.vendedor = uTextoNFe::texto(q.value(4));
        v.total = moeda(q.value(5));
        v.desconto = moeda(q.value(6));
        r << v;
    }
    // Assigned only after all rows are read, so a query that throws leaves the previous list and
    // its marks in place.
    m_vendas = r;
    m_consultada = true;
}

void TListaVendasImportacao::Alternar(int linha)
{
    // A row outside the list, such as -1 for no selection, is ignored.
    if (linha < 0 || linha >= m_vendas.size()) return;
    m_vendas[linha].marcado = !m_vendas[linha].marcado;
}

// Codes come in the order of the list. If they are passed to Vendas, the first marked row supplies
// the note's seller and customer.
QList<int> TListaVendasImportacao::Marcadas() const
{
    QList<int> r;
    for (const TVendaImportacao& v : m_vendas)
        if (v.marcado) r << v.codigo;
    return r;
}

// Adds every listed sale, marked or not.
Currency TListaVendasImportacao::TotalGeral() const
{
    Currency t;
    for (const TVendaImportacao& v : m_vendas) t += v.total;
    return t;
}

namespace {
// Turns a result into maps keyed by column name in upper case. A repeated name in one row would
// overwrite the earlier value, so joined columns need distinct names or aliases.
QVector<QVariantMap> linhas(TDados& d, const QString& sql, const QVariantList& p)
{
    QVector<QVariantMap> r;
    QSqlQuery q = d.Executa(sql, p);
    while (q.next()) {
        QVariantMap l;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) l.insert(rec.fieldName(i).toUpper(), q.value(i));
        r << l;
    }
    return r;
}
} // namespace

// Leaves out cancelled lines with the same condition as Vendas, so what is shown matches what
// would be imported.
QVector<QVariantMap> TListaVendasImportacao::Itens(int venda)
{
    return linhas(m_dados,
                  QStringLiteral("SELECT D.ITEM, D.ID_PRODUTO, PR.DESCRICAO AS PRODUTO, D.QTD, D.PRECO, D.VALOR_ITEM, "
                                 "D.VDESCONTO, D.TOTAL FROM VENDAS_DETALHE D LEFT JOIN PRODUTO PR ON "
                                 "PR.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? AND COALESCE(D.SITUACAO, '') <> 'C' "
                                 "ORDER BY D.ITEM, D.CODIGO"),
                  {venda});
}

// Payments without a positive value are left out. CODIGO in the result is the payment form's code,
// while the order follows the payment row's own code; a form missing from the register still
// appears, with a null description.
QVector<QVariantMap> TListaVendasImportacao::Pagamentos(int venda)
{
    return linhas(m_dados,
                  QStringLiteral("SELECT F.ID_FORMA AS CODIGO, FP.DESCRICAO, F.VALOR FROM VENDAS_FPG F "
                                 "LEFT JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                                 "WHERE F.VENDAS_MASTER = ? AND F.VALOR > 0 ORDER BY F.CODIGO"),
                  {venda});
}
