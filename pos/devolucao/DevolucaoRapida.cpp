/*
 * Drives a counter return from search to receipt against the database. A search ends in a loaded
 * sale or a list of sales; loading writes an open return with one row per sale item that still has
 * a balance, and edits update those rows directly. The object keeps the keys, the customer and the
 * fiscal data, while totals, item lists and receipts are read back from the tables. Finishing
 * needs a loaded return with a total above zero and hands the rest to TDevolucaoController.
 * Loading another sale or destroying the object deletes a return that was never finished.
 */
#include "pos/devolucao/DevolucaoRapida.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QSqlQuery>

namespace devolucao {

namespace {

const QString kModulo = QStringLiteral("DevolucaoTarnelo");
const QString kTitulo = QStringLiteral("Devolução");
// A quantity may pass the balance by this much (the database guard of QTD_DEVOLVIDA allows the same).
const Currency kFolgaQtd = Currency::fromRaw(5);

// Trimming matters for the one-letter states: a padded "F " still compares equal to "F" when a
// sale is loaded.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Serves quantities as well as money: both are handled as Currency here, so balances and prices
// share the same fixed-point arithmetic.
Currency dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v);
}

// Only ASCII 0 to 9 pass. QChar::isDigit would also accept digits of other scripts, and the check
// digit test in Localizar subtracts '0' from the character code.
QString soDigitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// The sale item's net unit price: TOTAL / QTD (0 without a quantity), in cents as the column keeps it.
Currency precoLiquido(Currency total, Currency qtd)
{
    // A TOTAL of 10.00 over a QTD of 3 gives 3.33. The zero test keeps the division from being
    // reached without a quantity.
    return qtd.isZero() ? Currency() : (total / qtd).roundCents();
}

// A quantity kept to the three places the columns hold.
Currency tresCasas(Currency q)
{
    return q.roundTo(3);
}

} // namespace

// 1234.5 becomes "1234.500", is split into "1234" and "500", loses the trailing zeros and comes
// out as "1.234,5". A whole number loses all its decimals and the comma with them.
QString FormataQuantidade(Currency v)
{
    QString t = v.roundTo(3).abs().toString(3);
    const int ponto = t.indexOf(QLatin1Char('.'));
    QString inteiro = t.left(ponto);
    QString decimais = t.mid(ponto + 1);
    while (decimais.endsWith(QLatin1Char('0'))) decimais.chop(1);
    // Works from the right, so a point already inserted doesn't shift the positions still to come:
    // "1234567" gets one at 4, then one at 1, giving "1.234.567".
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    // The sign is taken from the rounded value, since the digits above came from abs(). A tiny
    // negative such as -0.0004 rounds to zero and shows as "0", not "-0".
    return (v.roundTo(3) < Currency() ? QStringLiteral("-") : QString()) + inteiro +
           (decimais.isEmpty() ? QString() : QLatin1Char(',') + decimais);
}

TDevolucaoRapida::TDevolucaoRapida(TDados& dados, TJanelasDevolucao& janelas) : FDados(dados), FJanelas(janelas) {}

// The discard catches whatever its database work throws, which matters here: an exception leaving
// a destructor would end the program.
TDevolucaoRapida::~TDevolucaoRapida()
{
    DescartarDevolucaoAberta();
}

void TDevolucaoRapida::mensagem(const QString& texto) const
{
    TDialogo::Informar(kTitulo, texto);
}

// The same text goes into the confirmation question, TIPO_DEVOLUCAO and the receipt, so the three
// agree.
QString TDevolucaoRapida::TextoEscolha(TEscolhaDestino e)
{
    return TDevolucaoController::TextoDestino(DestinoEscolha(e));
}

TDestinoFinanceiroDevolucao TDevolucaoRapida::DestinoEscolha(TEscolhaDestino e)
{
    switch (e) {
    case TEscolhaDestino::Dinheiro:
        return TDestinoFinanceiroDevolucao::dfDevolveDinheiro;
    case TEscolhaDestino::Credito:
        return TDestinoFinanceiroDevolucao::dfGeraCredito;
    case TEscolhaDestino::Troca:
        break;
    }
    // Troca leaves the switch to arrive here, so a value outside the enum would also count as an
    // exchange, the choice that takes no cash and creates no credit.
    return TDestinoFinanceiroDevolucao::dfTrocaMercadoria;
}

// Uses the company of the session and falls back to the CODIGO of the company record when
// idEmpresa isn't set. A null CLIENTE_PADRAO gives 0, which matches no real customer. The query
// runs on each call.
int TDevolucaoRapida::ClientePadrao() const
{
    const int empresa = FDados.idEmpresa > 0 ? FDados.idEmpresa : FDados.Empresa(QStringLiteral("CODIGO")).toInt();
    return FDados.Valor(QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa})
        .toInt();
}

// The register this terminal's operator holds now: the one the sale screen read, still open
// under its batch for this operator (closed elsewhere meanwhile: none).
bool TDevolucaoRapida::CaixaAbertoNesteTerminal() const
{
    // Without a register or a batch in the session there is nothing to look up, so the query is
    // skipped.
    if (FDados.idCaixa < 1 || FDados.Lote < 1) return false;
    // The answer is whether a row exists: a register that is closed, under another batch or held
    // by another user yields no value. It is asked afresh each time because another terminal may
    // have changed it.
    return FDados
        .Valor(QStringLiteral("SELECT 1 FROM CONTAS WHERE CODIGO = ? AND SITUACAO = 'A' AND LOTE = ? AND ID_USUARIO = ?"),
               {FDados.idCaixa, FDados.Lote, FDados.idUsuario})
        .isValid();
}

// --- Search ----------------------------------------------------------------------------------------

TResultadoBusca TDevolucaoRapida::Localizar(const QString& entrada, TTipoNumero tipo)
{
    // Masks, spaces and letters drop out first, so a formatted CPF and a bare one take the same
    // path. The count of digits left then picks the search.
    const QString d = soDigitos(entrada.trimmed());
    if (d.isEmpty()) {
        mensagem(QString::fromUtf8("Bipe a chave da NFC-e do cupom, digite o número da venda ou o CPF do cliente."));
        return TResultadoBusca::Nada;
    }
    // An entry without digits returned above and leaves the last CPF list in place; any other
    // entry empties it, even if the new search finds nothing.
    FVendasCpf.clear();
    if (d.size() == 44) {
        // The digit computed over the first 43 positions must equal the 44th. Checking it before
        // the query lets a misread key be told apart from a valid key the database doesn't hold.
        // The starting value of -1 can't match a digit.
        int dv = -1;
        if (!FiscDFeUtil::GerarDigito(dv, d.left(43)) || dv != d.at(43).unicode() - '0') {
            mensagem(QString::fromUtf8("Chave de acesso inválida: o dígito verificador não confere. Bipe a chave "
                                       "novamente ou use o número da venda."));
            return TResultadoBusca::Nada;
        }
        // If several rows carry the key, the one with the highest CODIGO wins. A missing row and
        // an empty FK_VENDA both become 0 and are reported as not found.
        const int venda =
            FDados.Valor(QStringLiteral("SELECT FIRST 1 FK_VENDA FROM NFCE_MASTER WHERE CHAVE = ? ORDER BY CODIGO DESC"),
                         {d})
                .toInt();
        if (venda <= 0) {
            mensagem(QString::fromUtf8("Chave não localizada nas NFC-e deste banco. Use o número da venda ou o CPF."));
            return TResultadoBusca::Nada;
        }
        return CarregarVenda(venda) ? TResultadoBusca::Carregada : TResultadoBusca::Nada;
    }
    // Has to come before the length test below, which would refuse 11 digits. TTipoNumero plays no
    // part for a key or a CPF.
    if (d.size() == 11) return LocalizarCpf(d);
    // Catches 10 digits and every longer length other than 11 and 44, which were handled above.
    if (d.size() > 9) {
        mensagem(QString::fromUtf8("Entrada não reconhecida: use a chave (44 dígitos), o número da venda ou o CPF "
                                   "(11 dígitos)."));
        return TResultadoBusca::Nada;
    }
    // At most nine digits remain, so the largest value is 999999999 and fits an int. An entry of
    // zeros gives 0, refused just below for a receipt and by CarregarVenda for a sale.
    const int numero = d.toInt();
    if (tipo == TTipoNumero::NFCe) {
        if (numero <= 0) {
            mensagem(QString::fromUtf8("Número de NFC-e inválido."));
            return TResultadoBusca::Nada;
        }
        const int empresa = FDados.idEmpresa > 0 ? FDados.idEmpresa : FDados.Empresa(QStringLiteral("CODIGO")).toInt();
        // The number is matched only within the current company and among rows in SITUACAO 'T';
        // the highest CODIGO wins when several match.
        const int venda = FDados
                              .Valor(QStringLiteral("SELECT FIRST 1 FK_VENDA FROM NFCE_MASTER WHERE NUMERO = ? AND "
                                                    "SITUACAO = 'T' AND FKEMPRESA = ? ORDER BY CODIGO DESC"),
                                     {numero, empresa})
                              .toInt();
        if (venda <= 0) {
            mensagem(QString::fromUtf8("NFC-e Nº ") + QString::number(numero) +
                     QString::fromUtf8(" não encontrada (autorizada) nesta empresa. Confira o número no cupom ou busque "
                                       "pelo número da venda."));
            return TResultadoBusca::Nada;
        }
        return CarregarVenda(venda) ? TResultadoBusca::Carregada : TResultadoBusca::Nada;
    }
    return CarregarVenda(numero) ? TResultadoBusca::Carregada : TResultadoBusca::Nada;
}

TResultadoBusca TDevolucaoRapida::LocalizarCpf(const QString& cpf)
{
    // CPF_NOTA and the customer's document compared by their digits; the sale's name when the
    // customer has no row.
    const QString semMascara = QStringLiteral("REPLACE(REPLACE(REPLACE(%1, '.', ''), '-', ''), '/', '')");
    // The document is bound twice, once for the CPF on the receipt and once for the registered
    // customer. The LEFT JOIN keeps sales without a customer row, which can still match by
    // CPF_NOTA. Balances aren't checked here, so a sale already returned in full may be listed and
    // is refused only when loaded.
    QSqlQuery q = FDados.Executa(
        QStringLiteral("SELECT FIRST 30 V.CODIGO, V.DATA_EMISSAO, COALESCE(P.RAZAO, V.NOME), V.TOTAL FROM VENDAS_MASTER V "
                       "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.SITUACAO = 'F' AND (") +
            semMascara.arg(QStringLiteral("V.CPF_NOTA")) + QStringLiteral(" = ? OR ") +
            semMascara.arg(QStringLiteral("P.CNPJ")) + QStringLiteral(" = ?) ORDER BY V.CODIGO DESC"),
        {cpf, cpf});
    while (q.next()) {
        TVendaCpf v;
        v.venda = q.value(0).toInt();
        v.data = q.value(1).toDate();
        v.cliente = txt(q.value(2));
        v.total = dinheiro(q.value(3));
        FVendasCpf.append(v);
    }
    if (FVendasCpf.isEmpty()) {
        mensagem(QStringLiteral("Nenhuma venda finalizada encontrada para este CPF."));
        return TResultadoBusca::Nada;
    }
    // Nothing is loaded yet and an open return stays as it was. The caller takes the list from
    // VendasCpf and passes the chosen sale to CarregarVenda.
    return TResultadoBusca::ListaCpf;
}

// --- Load ------------------------------------------------------------------------------------------

bool TDevolucaoRapida::CarregarVenda(int venda)
{
    // All reading and refusing is done before the current return is discarded, so a refused sale
    // leaves the return on screen untouched.
    if (venda <= 0) {
        mensagem(QString::fromUtf8("Venda inválida."));
        return false;
    }
    const QString numero = QString::number(venda);
    QSqlQuery v = FDados.Executa(
        QStringLiteral("SELECT V.SITUACAO, COALESCE(V.ID_CLIENTE, 0), V.DATA_EMISSAO, COALESCE(V.TOTAL, 0), V.CPF_NOTA, "
                       "V.FK_VENDEDOR, COALESCE(P.RAZAO, V.NOME) FROM VENDAS_MASTER V LEFT JOIN PESSOA P ON P.CODIGO = "
                       "V.ID_CLIENTE WHERE V.CODIGO = ?"),
        {venda});
    if (!v.next()) {
        mensagem(QStringLiteral("Venda ") + numero + QString::fromUtf8(" não encontrada."));
        return false;
    }
    if (txt(v.value(0)) != QLatin1String("F")) {
        mensagem(QStringLiteral("A venda ") + numero + QString::fromUtf8(" não está FINALIZADA."));
        return false;
    }
    const int cliente = v.value(1).toInt();
    const QDate data = v.value(2).toDate();
    const Currency totalVenda = dinheiro(v.value(3));
    const QString cpfNota = soDigitos(txt(v.value(4)));
    const QVariant vendedor = v.value(5);
    const QString nome = txt(v.value(6));
    v.finish();

    // The items are held in memory so that the sale's cursor is closed before the discard and the
    // inserts run.
    struct ItemSaldo
    {
        int codigo, item, produto, grade;
        Currency saldo, preco;
    };
    std::vector<ItemSaldo> itens;
    Currency saldoVenda;
    // IS DISTINCT FROM keeps items whose SITUACAO is null; a plain <> 'C' would drop them, because
    // comparing with null is never true in SQL.
    QSqlQuery i = FDados.Executa(
        QStringLiteral("SELECT CODIGO, COALESCE(ITEM, 0), ID_PRODUTO, COALESCE(QTD, 0), COALESCE(QTD_DEVOLVIDA, 0), "
                       "COALESCE(TOTAL, 0), COALESCE(FK_GRADE, 0) FROM VENDAS_DETALHE WHERE FKVENDA = ? "
                       "AND SITUACAO IS DISTINCT FROM 'C' ORDER BY ITEM, CODIGO"),
        {venda});
    while (i.next()) {
        const Currency qtd = dinheiro(i.value(3));
        const Currency saldo = qtd - dinheiro(i.value(4));
        // Items already returned in full get no row, so they can't be picked again.
        if (saldo <= Currency()) continue;
        const Currency total = dinheiro(i.value(5));
        const Currency preco = precoLiquido(total, qtd);
        // The sale's balance uses the unit value before it is rounded to cents, while the row
        // keeps the rounded price. For 3 units totalling 10.00 the balance comes to about 10.00,
        // though three times the row price of 3.33 is 9.99.
        saldoVenda += qtd.isZero() ? Currency() : saldo * (total / qtd);
        itens.push_back({i.value(0).toInt(), i.value(1).toInt(), i.value(2).toInt(), i.value(6).toInt(), saldo, preco});
    }
    i.finish();
    // The test is on value: no item with a balance gives 0, and less than half a cent rounds to 0.
    // Past this point itens therefore holds at least one row.
    if (saldoVenda.roundCents() <= Currency()) {
        mensagem(QStringLiteral("A venda ") + numero + QString::fromUtf8(" já foi devolvida integralmente."));
        return false;
    }

    // Runs before the new transaction because it opens its own. It also resets the fields, so if
    // the write below throws, the object holds no return instead of pointing at a deleted one.
    DescartarDevolucaoAberta();
    const int empresa = FDados.idEmpresa > 0 ? FDados.idEmpresa : FDados.Empresa(QStringLiteral("CODIGO")).toInt();
    int devolucao = 0;
    {
        TransacaoDados t(FDados.Conexao());
        devolucao = ChaveNova(FDados, QStringLiteral("DEVOLUCAO_MASTER"));
        // The header starts in SITUACAO 'A', the state the discard looks for before deleting. A
        // sale without a customer stores a typed null, not 0.
        FDados.Executa(QStringLiteral("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, FK_CLIENTE, DATA, TOTAL, OBS, "
                                      "SITUACAO, FKEMPRESA, FK_VENDEDOR) VALUES (?, ?, ?, ?, 0, 'DEVOLUCAO Tarnelo', "
                                      "'A', ?, ?)"),
                       {devolucao, venda, cliente > 0 ? QVariant(cliente) : QVariant(QMetaType(QMetaType::Int)),
                        TAmbiente::Atual().Agora().date(), empresa, vendedor});
        // QTD starts at 0, so nothing is returned until the cashier edits a row. QTD_VENDIDA
        // receives the balance, not the quantity sold: 5 sold with 2 already returned is written
        // as 3, and AlterarItem uses that as its limit. FK_DEVOLUCAO_ITEM ties the row to its sale
        // item.
        for (const ItemSaldo& it : itens)
            FDados.Executa(
                QStringLiteral("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD, QTD_VENDIDA, PRECO, "
                               "FK_DEVOLUCAO_ITEM, ITEM, TOTAL, FK_GRADE, STATUS_RETORNO) VALUES (?, ?, ?, 0, ?, ?, ?, ?, "
                               "0, ?, 'REVENDA')"),
                {ChaveNova(FDados, QStringLiteral("DEVOLUCAO_DETALHE")), devolucao, it.produto, it.saldo.toVariant(),
                 it.preco.toVariant(), it.codigo, it.item,
                 it.grade >= 1 ? QVariant(it.grade) : QVariant(QMetaType(QMetaType::Int))});
        t.Confirma();
    }
    // The fields are set only after the commit, so a return key held here always names rows that
    // were written.
    FVenda = venda;
    FDevolucao = devolucao;
    FFinalizada = false;
    // The discard doesn't clear the last result, so it is cleared here, before the new return can
    // show figures of the previous one.
    FResultado.Clear();
    // Also fills FModelo and FChave, which the discard emptied; LegendaNFe shows the model in its
    // caption.
    FTemDoc = TDevolucaoController::VendaTemDocFiscal(FDados, venda, FModelo, FChave);
    FClienteAtual = cliente;
    FNomeCliente = nome;
    FCpfNota = cpfNota;
    FInfoVenda = QStringLiteral("Venda ") + numero + QStringLiteral(" de ") + data.toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral("  |  Total R$ ") + MoedaBr(totalVenda) + QString::fromUtf8("  |  Saldo devolvível R$ ") +
                 MoedaBr(saldoVenda);
    TLog::Info(kModulo, QStringLiteral("devolucao aberta"),
               QStringLiteral("devolucao %1 venda %2 itens %3").arg(devolucao).arg(venda).arg(itens.size()));
    return true;
}

QString TDevolucaoRapida::Cabecalho() const
{
    if (FDevolucao <= 0) return QStringLiteral("Nenhuma venda carregada");
    QString t = FInfoVenda + QStringLiteral("  |  Cliente: ") + FNomeCliente;
    if (ClienteNaoIdentificado()) t += QString::fromUtf8("  [NÃO IDENTIFICADO - F8]");
    return t;
}

bool TDevolucaoRapida::ClienteNaoIdentificado() const
{
    // The configured default customer stands for an anonymous buyer, so it counts as unidentified
    // just like a sale with no customer. With nothing loaded the answer is false, and the header
    // shows no warning.
    return FDevolucao > 0 && (FClienteAtual <= 0 || FClienteAtual == ClientePadrao());
}

QString TDevolucaoRapida::LegendaNFe() const
{
    if (!NFeDisponivel()) return QStringLiteral("Venda sem documento fiscal autorizado - NF-e de devolução indisponível");
    return QString::fromUtf8("Emitir NF-e de devolução agora (") + FModelo +
           QStringLiteral(" autorizada na venda; desmarcado, o escritório emite depois)");
}

// --- Items -----------------------------------------------------------------------------------------

QVector<TItemDevolucao> TDevolucaoRapida::Itens() const
{
    QVector<TItemDevolucao> r;
    if (FDevolucao <= 0) return r;
    // Read from the tables on every call, so the grid shows what AlterarItem stored. The LEFT JOIN
    // keeps a row whose product is gone, with an empty description. It still works after the
    // finish, because the key is kept.
    QSqlQuery q = FDados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.FK_PRODUTO, P.DESCRICAO, D.QTD_VENDIDA, D.QTD, D.STATUS_RETORNO, D.PRECO, "
                       "D.TOTAL FROM DEVOLUCAO_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO "
                       "WHERE D.FK_DEVOLUCAO = ? ORDER BY D.CODIGO"),
        {FDevolucao});
    while (q.next()) {
        TItemDevolucao i;
        i.codigo = q.value(0).toInt();
        i.produto = q.value(1).toInt();
        i.descricao = txt(q.value(2));
        i.saldo = dinheiro(q.value(3));
        i.qtd = dinheiro(q.value(4));
        i.status = txt(q.value(5));
        i.preco = dinheiro(q.value(6));
        i.total = dinheiro(q.value(7));
        r.append(i);
    }
    return r;
}

QString TDevolucaoRapida::AlterarItem(int codigo, Currency qtd, const QString& status)
{
    // A finished return is refused too: its rows back the receipt and must not change any more.
    if (FDevolucao <= 0 || FFinalizada) return QStringLiteral("Localize a venda primeiro.");
    // Matching FK_DEVOLUCAO as well proves that the row belongs to this return; the update below
    // relies on that and filters by CODIGO alone.
    QSqlQuery q = FDados.Executa(
        QStringLiteral("SELECT COALESCE(QTD_VENDIDA, 0), COALESCE(PRECO, 0) FROM DEVOLUCAO_DETALHE WHERE CODIGO = ? AND "
                       "FK_DEVOLUCAO = ?"),
        {codigo, FDevolucao});
    if (!q.next()) return QStringLiteral("Item da devolução não encontrado.");
    const Currency saldo = dinheiro(q.value(0));
    const Currency preco = dinheiro(q.value(1));
    q.finish();
    Currency quantidade = qtd < Currency() ? Currency() : qtd;
    // With a balance of 2, a quantity of 2.0005 passes and 2.0006 is refused.
    if (quantidade > saldo + kFolgaQtd)
        return QString::fromUtf8("Quantidade maior que o saldo devolvível deste item (") + FormataQuantidade(saldo) +
               QStringLiteral(").");
    // Rounding comes before the cap because it can lift a value above the balance; capping first
    // would let that excess be stored.
    quantidade = tresCasas(quantidade);
    // 2.0004 over a balance of 2 is stored as the balance itself.
    if (quantidade > saldo) quantidade = saldo;
    QString retorno = status.trimmed().toUpper();
    if (retorno.isEmpty()) retorno = QStringLiteral("REVENDA");
    TransacaoDados t(FDados.Conexao());
    // TOTAL is computed from the quantity actually stored and the row's price: 2 at 3.33 gives
    // 6.66. The status is cut to 10 characters.
    FDados.Executa(QStringLiteral("UPDATE DEVOLUCAO_DETALHE SET QTD = ?, TOTAL = ?, STATUS_RETORNO = ? WHERE CODIGO = ?"),
                   {quantidade.toVariant(), (quantidade * preco).toVariant(), retorno.left(10), codigo});
    t.Confirma();
    return {};
}

Currency TDevolucaoRapida::Total() const
{
    if (FDevolucao <= 0) return {};
    // Summed in the database, so it reflects the committed rows and not edits still pending in a
    // grid. With no quantity entered the result is 0, which stops Finalizar.
    return dinheiro(FDados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? AND QTD > 0"),
        {FDevolucao}));
}

QString TDevolucaoRapida::TextoTotal() const
{
    return QStringLiteral("Total a devolver: R$ ") + MoedaBr(Total());
}

// --- Customer --------------------------------------------------------------------------------------

bool TDevolucaoRapida::IdentificarCliente()
{
    if (FDevolucao <= 0 || FFinalizada) {
        mensagem(QStringLiteral("Localize a venda primeiro."));
        return false;
    }
    int codigo = 0;
    QString nome;
    // Both a cancelled window and a code that isn't positive leave the customer as it was.
    if (!FJanelas.IdentificarCliente(FCpfNota, codigo, nome) || codigo <= 0) return false;
    TransacaoDados t(FDados.Conexao());
    FDados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET FK_CLIENTE = ? WHERE CODIGO = ?"), {codigo, FDevolucao});
    t.Confirma();
    // Changed only after the commit, so the customer shown and the one on DEVOLUCAO_MASTER stay
    // the same.
    FClienteAtual = codigo;
    FNomeCliente = nome.trimmed();
    // The window may answer with a blank name; the registered one then fills the header and the
    // receipt.
    if (FNomeCliente.isEmpty())
        FNomeCliente = txt(FDados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {codigo}));
    return true;
}

// --- Finish ----------------------------------------------------------------------------------------

TFimFinalizacao TDevolucaoRapida::Finalizar(TEscolhaDestino escolha, bool emitirNFe)
{
    // Stops without a message, so a repeated F10 after the finish does nothing and can't process
    // the return twice.
    if (FDevolucao <= 0 || FFinalizada) return TFimFinalizacao::Parado;
    // Read once: the amount confirmed by the cashier is the same one written to the header below.
    const Currency total = Total();
    if (total <= Currency()) {
        mensagem(QStringLiteral("Informe a quantidade a devolver em ao menos um item."));
        return TFimFinalizacao::Parado;
    }
    const TDestinoFinanceiroDevolucao destino = DestinoEscolha(escolha);
    const QString texto = TextoEscolha(escolha);
    // A supervisor session is authorised for any destination. For others it stays false for an
    // exchange or credit, and the controller receives it as it stands.
    bool autorizado = FDados.eSupervisor;
    if (escolha == TEscolhaDestino::Dinheiro) {
        // Cash leaves this terminal's drawer: without an open register there is no drawer to pay from.
        if (!CaixaAbertoNesteTerminal()) {
            TDialogo::Avisar(kTitulo, QString::fromUtf8("Devolução em DINHEIRO exige o caixa aberto neste terminal "
                                                        "(F2 - Abrir Caixa). A troca e o crédito continuam "
                                                        "disponíveis."));
            return TFimFinalizacao::Parado;
        }
        // vAutorizar is shared session state. It is set to false before the window opens so that
        // an earlier approval can't count for this return, and the outcome is read from this flag,
        // not from the window's return value.
        FDados.vAutorizar = true;
        if (!FDados.eSupervisor) {
            FDados.vAutorizar = false;
            FJanelas.AutorizarSupervisor();
            if (!FDados.vAutorizar) return TFimFinalizacao::Parado;
        }
        autorizado = true;
    }
    // Credit has to belong to someone. The second test is needed because the window may be
    // cancelled or the default customer chosen again; either way the finish stops.
    if (escolha == TEscolhaDestino::Credito) {
        if (ClienteNaoIdentificado()) IdentificarCliente();
        if (ClienteNaoIdentificado()) return TFimFinalizacao::Parado;
    }
    // The answer is the position in the button list: 0 for "Sim", 1 for "Não".
    if (TDialogo::Perguntar(kTitulo,
                            QStringLiteral("FINALIZAR a devolução de R$ ") + MoedaBr(total) + QStringLiteral(" (") +
                                texto + QStringLiteral(")?"),
                            {QStringLiteral("Sim"), QString::fromUtf8("Não")}) == 1)
        return TFimFinalizacao::Parado;
    {
        // Committed before the controller runs. If the controller then refuses, the header is left
        // with this destination and total, and the next attempt overwrites them.
        TransacaoDados t(FDados.Conexao());
        FDados.Executa(QStringLiteral("UPDATE DEVOLUCAO_MASTER SET TIPO_DEVOLUCAO = ?, TOTAL = ? WHERE CODIGO = ?"),
                       {texto, total.roundCents().toVariant(), FDevolucao});
        t.Confirma();
    }
    try {
        // The approval is settled by now, so the callback only hands back the stored answer. The
        // NF-e is requested only when the box is ticked and the sale has an authorised document.
        TDevolucaoController controller(FDados, [autorizado] { return autorizado; });
        FResultado = controller.FinalizarDevolucaoVenda(FDevolucao, destino, emitirNFe && NFeDisponivel());
    } catch (const EFiscException& e) {
        // FFinalizada stays false, so the cashier can correct and try again, and a discard would
        // still remove the return. Only EFiscException is handled here; other exceptions reach the
        // caller.
        TLog::Aviso(kModulo, QStringLiteral("devolucao recusada"),
                    QStringLiteral("devolucao %1: %2").arg(FDevolucao).arg(e.Message()));
        TDialogo::Erro(kTitulo, e.Message());
        return TFimFinalizacao::Recusado;
    }
    // Must come before the receipt, which does nothing while this is false and prints FEscolha.
    // From here on the discard forgets the return without deleting it.
    FFinalizada = true;
    FEscolha = escolha;
    TDialogo::Informar(kTitulo, QString::fromUtf8("Devolução finalizada com sucesso!") + FResultado.Resumo);
    ImprimirComprovanteDevolucao();
    // Asked only when the controller created an NF-e; "Sim" is answer 0.
    if (FResultado.CodigoNFe > 0 &&
        TDialogo::Perguntar(QString::fromUtf8("NF-e de Devolução"),
                            QString::fromUtf8("Abrir a NF-e de devolução Nº ") + QString::number(FResultado.NumeroNFe) +
                                QStringLiteral(" agora para conferir e TRANSMITIR?"),
                            {QStringLiteral("Sim"), QString::fromUtf8("Não")}) == 0)
        FJanelas.AbrirNFe(FResultado.CodigoNFe);
    return TFimFinalizacao::Finalizada;
}

// --- Receipt ---------------------------------------------------------------------------------------

std::unique_ptr<TRelatorioHtml> TDevolucaoRapida::MontarComprovante() const
{
    // Needs the state left by Finalizar: the destination and amounts come from FEscolha and
    // FResultado, the rows from the database.
    auto r = std::make_unique<TRelatorioHtml>(
        FDados, QString::fromUtf8("Comprovante de Devolução de Venda Nº ") + QString::number(FDevolucao),
        QStringLiteral("Cliente: ") + FNomeCliente + QString::fromUtf8("  |  Venda de origem Nº ") +
            QString::number(FVenda));
    r->AddInfo(QStringLiteral("Destino financeiro: ") + TextoEscolha(FEscolha));
    // Each amount line appears only when its value is above zero, so an exchange shows neither
    // cash nor credit.
    if (FResultado.ValorCaixa > Currency())
        r->AddInfo(QStringLiteral("Devolvido em DINHEIRO no caixa: R$ ") + MoedaBr(FResultado.ValorCaixa));
    if (FResultado.ValorCredito > Currency()) {
        r->AddInfo(QString::fromUtf8("CRÉDITO gerado para o cliente: R$ ") + MoedaBr(FResultado.ValorCredito) +
                   QString::fromUtf8("  (use na próxima compra: forma CRÉDITO CLIENTE)"));
        // Read when the receipt is built, after the finish, so it includes the credit just
        // generated.
        r->AddInfo(QString::fromUtf8("Saldo de crédito do cliente após a devolução: R$ ") +
                   MoedaBr(TDevolucaoController::SaldoCreditoCliente(FDados, FClienteAtual)));
    }
    if (FResultado.NumeroNFe > 0)
        r->AddInfo(QString::fromUtf8("NF-e de devolução Nº ") + QString::number(FResultado.NumeroNFe) +
                   QString::fromUtf8(" série ") + FResultado.SerieNFe + QStringLiteral(" (transmitir pela tela de NF-e)."));
    r->RotuloAssinatura = QStringLiteral("Assinatura do cliente");
    using A = TRelatorioHtml::Alinhamento;
    r->AddColuna(QString::fromUtf8("Cód."), QStringLiteral("CODIGO"), A::raCentro, QStringLiteral("inteiro"));
    r->AddColuna(QStringLiteral("Produto"), QStringLiteral("DESCRICAO"), A::raEsquerda);
    r->AddColuna(QStringLiteral("Retorno"), QStringLiteral("STATUS_RETORNO"), A::raCentro);
    r->AddColuna(QString::fromUtf8("Qtd."), QStringLiteral("QTD"), A::raDireita, QStringLiteral("qtd"));
    r->AddColuna(QStringLiteral("Preço R$"), QStringLiteral("PRECO"), A::raDireita, QStringLiteral("moeda"));
    r->AddColuna(QStringLiteral("Total R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
    // The aliases have to match the field names given to AddColuna. Rows left at quantity 0 are
    // skipped, and a null TOTAL falls back to quantity times price.
    r->ExecutarSQL(QStringLiteral("SELECT D.FK_PRODUTO AS CODIGO, P.DESCRICAO, D.STATUS_RETORNO, D.QTD, D.PRECO, "
                                  "COALESCE(D.TOTAL, D.QTD * D.PRECO) AS TOTAL FROM DEVOLUCAO_DETALHE D "
                                  "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE D.FK_DEVOLUCAO = ? "
                                  "AND D.QTD > 0 ORDER BY D.CODIGO"),
                   {FDevolucao});
    return r;
}

void TDevolucaoRapida::ImprimirComprovanteDevolucao()
{
    if (!FFinalizada) return;
    if (TDialogo::Perguntar(QStringLiteral("Comprovante"), QStringLiteral("Imprimir o comprovante da devolução?"),
                            {QStringLiteral("Sim"), QString::fromUtf8("Não")}) == 1)
        return;
    // The return is already finished at this point, so a failing receipt is only reported and
    // doesn't change the result of Finalizar.
    try {
        const auto r = MontarComprovante();
        if (r->Abrir().isEmpty())
            TDialogo::Avisar(QStringLiteral("Comprovante"),
                             QStringLiteral("Não foi possível gravar o comprovante da devolução."));
    } catch (const EFiscException& e) {
        TDialogo::Erro(QStringLiteral("Comprovante"), e.Message());
    }
}

// --- Discard ---------------------------------------------------------------------------------------

void TDevolucaoRapida::DescartarDevolucaoAberta()
{
    // The key and the finished flag are copied first because the fields are cleared before any
    // database work. Even if the deletion fails the object is empty, and a second call finds
    // nothing to do.
    const int devolucao = FDevolucao;
    const bool finalizada = FFinalizada;
    FDevolucao = 0;
    FVenda = 0;
    FFinalizada = false;
    FTemDoc = false;
    FModelo.clear();
    FChave.clear();
    FCpfNota.clear();
    FClienteAtual = 0;
    FNomeCliente.clear();
    FInfoVenda.clear();
    // A finished return is only forgotten; its rows stay in the database.
    if (devolucao <= 0 || finalizada) return;
    try {
        // The items go first because their condition looks for the header. With the header deleted
        // first, EXISTS would find nothing and the items would be left behind.
        TransacaoDados t(FDados.Conexao());
        // Only an open return loses its items: one finished by another window keeps them.
        FDados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ? AND EXISTS (SELECT 1 FROM "
                                      "DEVOLUCAO_MASTER M WHERE M.CODIGO = ? AND M.SITUACAO = 'A')"),
                       {devolucao, devolucao});
        FDados.Executa(QStringLiteral("DELETE FROM DEVOLUCAO_MASTER WHERE CODIGO = ? AND SITUACAO = 'A'"), {devolucao});
        t.Confirma();
    } catch (...) {
        // A failure here must not stop the caller, which may be the destructor or the loading of
        // another sale.
        IgnorarFalha(kModulo, QStringLiteral("descarte da devolucao %1").arg(devolucao));
    }
}

} // namespace devolucao
