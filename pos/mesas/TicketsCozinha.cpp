/*
 * Builds the texts of a sale's working tickets and sends them to the printers. The constructor
 * reads the sale and its items once; the text methods then lay out that snapshot, adding company
 * and terminal settings and the current time when they are called. The printing methods refuse a
 * sale without items, choose file name and port, and pass the text to one private method that
 * saves it, prints it and reports failure either by dialog or by exception. Changes made to the
 * sale later need a new object to appear on a ticket.
 */
#include "pos/mesas/TicketsCozinha.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "devices/impressora/PosTags.h"
#include "fiscal/print/FiscDFeReport.h"
#include "pos/documentos/LayoutsVenda.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>
#include <memory>

using FiscTextoRelatorio::FormatFloatBr;

namespace mesas {

namespace {
const QString kModulo = QStringLiteral("Tickets");
const QString kQuebra = QStringLiteral("\r\n");

QString esc(const QString& s)
{
    return PosTags::EscaparTexto(s);
}
// Two decimals and no thousands separator: 1234.5 becomes "1234,50".
QString d2(Currency v)
{
    return FormatFloatBr(v, QStringLiteral("0.00"));
}
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}
QString data(const QVariant& v)
{
    // A null or unreadable date prints as an empty text, so the label stays on the ticket with
    // nothing after it.
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
QString agora()
{
    // The time comes from TAmbiente and not straight from the system clock, so the tickets follow
    // whatever clock the environment supplies.
    return TAmbiente::Atual().Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}
QString hora()
{
    return TAmbiente::Atual().Agora().time().toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

QString Esquerda(const QString& t, int n)
{
    // The result has exactly n characters, which keeps the columns aligned: with n = 6, "2" gains
    // five spaces, and a text of 40 characters in a column of 36 loses its last four.
    return t.left(n).leftJustified(n, QLatin1Char(' '));
}

QString Direita(const QString& t, int n)
{
    // Pads on the left but cuts like Esquerda, keeping the first n characters: with n = 8, "12,50"
    // gets three spaces before it.
    return t.left(n).rightJustified(n, QLatin1Char(' '));
}

QString Centro(const QString& t, int n, QChar preenchimento)
{
    // A text that already fills the width is returned whole, not cut. An odd remainder puts the
    // extra fill character on the right: 15 characters in 48 leave 33, so 16 go before and 17
    // after.
    if (t.size() >= n) return t;
    const int sobra = n - int(t.size());
    return QString(sobra / 2, preenchimento) + t + QString(sobra - sobra / 2, preenchimento);
}

// A sale that is not found raises nothing: the table stays 0, the totals and texts keep their
// defaults, and without item rows the printing methods return false. The left joins keep a sale
// without a customer and an item whose product is gone.
TTicketsCozinha::TTicketsCozinha(TDados& dados, int venda) : m_dados(dados), m_venda(venda)
{
    Pasta = dados.PastaExe();
    QSqlQuery v = dados.Executa(
        QStringLiteral("SELECT V.FK_MESA, V.DATA_EMISSAO, V.SUBTOTAL, V.DESCONTO, V.TOTAL, V.OBSERVACOES, P.RAZAO, "
                       "P.ENDERECO, P.NUMERO, P.COMPLEMENTO, P.BAIRRO, P.CELULAR1 FROM VENDAS_MASTER V "
                       "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.CODIGO = ?"),
        {venda});
    if (v.next()) {
        m_mesa = v.value(0).toInt();
        m_emissao = v.value(1);
        m_subtotal = Currency::fromVariant(v.value(2));
        m_desconto = Currency::fromVariant(v.value(3));
        m_total = Currency::fromVariant(v.value(4));
        m_observacoes = texto(v.value(5)).trimmed();
        m_cliente = texto(v.value(6)).trimmed();
        m_endereco = texto(v.value(7)).trimmed();
        m_numero = texto(v.value(8)).trimmed();
        m_complemento = texto(v.value(9)).trimmed();
        m_bairro = texto(v.value(10)).trimmed();
        m_celular = texto(v.value(11)).trimmed();
    }
    v.finish();
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.ID_PRODUTO, P.DESCRICAO, D.FK_GRADE, D.QTD, D.PRECO, D.VALOR_ITEM, "
                       "D.OBSERVACAO, P.TIPO_ALIMENTO FROM VENDAS_DETALHE D LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                       "WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO"),
        {venda});
    // The rows are held with their variant code until the query is finished; only then is
    // SufixoGrade asked for each suffix, so its work never overlaps the open item query. The order
    // by ITEM and CODIGO is the order on every ticket.
    std::vector<std::pair<TItemTicket, int>> lidos;
    while (q.next()) {
        TItemTicket i;
        i.codigo = q.value(0).toInt();
        i.produto = q.value(1).toInt();
        i.descricao = texto(q.value(2)).trimmed();
        i.qtd = QuantidadeBR(Currency::fromVariant(q.value(4)));
        i.preco = Currency::fromVariant(q.value(5));
        i.valorItem = Currency::fromVariant(q.value(6));
        i.observacao = texto(q.value(7)).trimmed();
        i.tipoAlimento = texto(q.value(8)).trimmed().toUpper();
        lidos.emplace_back(i, q.value(3).toInt());
    }
    q.finish();
    for (auto& [i, grade] : lidos) {
        i.descricao += dados.SufixoGrade(i.produto, grade);
        m_itens.push_back(i);
    }
}

QString TTicketsCozinha::cabecalhoEmpresa() const
{
    return QStringLiteral("<n>") + esc(m_dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed()) +
           QStringLiteral("</n>");
}

QString TTicketsCozinha::TextoItem(int item) const
{
    // The item is looked up by its VENDAS_DETALHE code, not by its position. When no item matches,
    // the ticket still comes out with heading and cut but without a product line.
    const TItemTicket* i = nullptr;
    for (const TItemTicket& x : m_itens)
        if (x.codigo == item) i = &x;
    QStringList l;
    l << cabecalhoEmpresa() << QStringLiteral("</linha_simples>");
    // Table 0 means no table here, so the label is left blank.
    l << QStringLiteral("</ae>Mesa...: ") + (m_mesa > 0 ? QString::number(m_mesa) : QString());
    l << QStringLiteral("Data/Hora...:") + agora();
    l << QStringLiteral("</linha_simples>");
    l << Esquerda(QStringLiteral("PRODUTO"), 36) + Esquerda(QStringLiteral("QTD"), 6);
    l << QStringLiteral("</linha_simples>");
    if (i) {
        l << Esquerda(esc(i->descricao), 36) + Esquerda(i->qtd, 6);
        if (!i->observacao.isEmpty()) l << esc(i->observacao);
    }
    l << QStringLiteral("</linha_dupla>") << QStringLiteral("</corte>");
    return l.join(kQuebra);
}

QString TTicketsCozinha::TextoConferencia() const
{
    const auto e = [this](const char* c) { return esc(m_dados.Empresa(QString::fromLatin1(c)).toString().trimmed()); };
    // A terminal without a usable column count falls back to 48; the value sets only the width of
    // the starred heading, as the item columns have fixed widths.
    int colunas = m_dados.Terminal(QStringLiteral("COLUNAS")).toInt();
    if (colunas <= 0) colunas = 48;
    QStringList l;
    l << QStringLiteral("</ce><n>") + e("FANTASIA") + QStringLiteral("</n>");
    l << e("ENDERECO") + QLatin1Char(',') + e("NUMERO");
    l << e("BAIRRO") + QStringLiteral(" - ") + e("CIDADE") + QLatin1Char('-') + e("UF");
    l << QStringLiteral("Fone: ") + e("FONE");
    l << QStringLiteral("</linha_simples>");
    // With table 7 the heading text has 23 characters; in 48 columns 25 remain, giving 12 stars
    // before it and 13 after.
    l << QStringLiteral("<n>") +
             Centro(QString::fromUtf8(" CONFERÊNCIA MESA Nº. ") + QString::number(m_mesa), colunas, QLatin1Char('*')) +
             QStringLiteral("</n> ");
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("Emitido em:") + data(m_emissao);
    l << QStringLiteral("Hora......:") + hora();
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<c>") + Esquerda(QStringLiteral("COD"), 5) + Esquerda(QStringLiteral("PRODUTO"), 26) +
             Esquerda(QStringLiteral("QTD"), 6) + Direita(QStringLiteral("VALOR"), 8) +
             Direita(QStringLiteral("TOTAL"), 10) + QStringLiteral("</c>");
    l << QStringLiteral("</linha_simples>");
    // The widths 5, 26, 6, 8 and 10 repeat those of the heading row above, 55 characters in all;
    // change both together or the values drift from their titles.
    for (const TItemTicket& i : m_itens)
        l << QStringLiteral("<c>") + Esquerda(QString::number(i.produto), 5) + Esquerda(esc(i.descricao), 26) +
                 Esquerda(i.qtd, 6) + Direita(d2(i.preco), 8) + Direita(d2(i.valorItem), 10) + QStringLiteral("</c>");
    l << QStringLiteral("</linha_simples>");
    // Subtotal and discount appear only on a terminal flagged as cashier; the total is printed on
    // all of them.
    if (m_dados.TerminalCaixa) {
        l << QStringLiteral("</ae>SubtTotal..: ") + FormatFloatBr(m_subtotal, QStringLiteral("###,##00.00"));
        l << QStringLiteral("Desconto...: ") + FormatFloatBr(m_desconto, QStringLiteral("##00.00"));
    }
    l << QStringLiteral("Total......: ") + FormatFloatBr(m_total, QStringLiteral("###,##00.00"));
    if (!m_observacoes.isEmpty()) l << QStringLiteral("</linha_simples>") << esc(m_observacoes);
    l << QStringLiteral("</linha_simples>") << QString::fromUtf8("</ce>Impressão para conferência da Mesa.")
      << QStringLiteral("</linha_simples>") << QStringLiteral("</ce><n>A VENDA AINDA ESTA ABERTA</n></ce>")
      << QStringLiteral("</ce>**Digira-se ao Caixa**</ce>") << QStringLiteral("</linha_dupla>")
      << QStringLiteral("</corte>");
    return l.join(kQuebra);
}

QStringList TTicketsCozinha::tituloPedido() const
{
    int colunas = m_dados.Terminal(QStringLiteral("COLUNAS")).toInt();
    if (colunas <= 0) colunas = 48;
    QStringList l;
    l << cabecalhoEmpresa() << QStringLiteral("</linha_simples>");
    // The sale number is filled with zeros to at least four digits: 42 prints as 0042, while 12345
    // stays whole.
    l << QStringLiteral("<n>") +
             Centro(QStringLiteral("Pedido No. ") + QString::number(m_venda).rightJustified(4, QLatin1Char('0')), colunas,
                    QLatin1Char('*')) +
             QStringLiteral("</n>");
    l << QStringLiteral("</linha_simples>");
    return l;
}

QString TTicketsCozinha::textoPedido(bool bar) const
{
    QStringList itens;
    for (const TItemTicket& i : m_itens) {
        // Only the exact type "B" goes to the bar; any other type, an empty one included, goes to
        // the kitchen. So each item falls on exactly one of the two tickets.
        if ((i.tipoAlimento == QLatin1String("B")) != bar) continue;
        itens << Esquerda(esc(i.descricao), 36) + Esquerda(i.qtd, 6);
        if (!i.observacao.isEmpty()) itens << esc(i.observacao);
        itens << QStringLiteral("</linha_simples>");
    }
    // The items are gathered before the title so that a side with nothing to prepare yields an
    // empty text, which ImprimirPedidoMesa reads as no ticket to print.
    if (itens.isEmpty()) return {};
    QStringList l = tituloPedido();
    l << QStringLiteral("</ae>Mesa...: ") + QString::number(m_mesa);
    l << QStringLiteral("Data/Hora...:") + agora() << QStringLiteral("</linha_simples>");
    l << Esquerda(QStringLiteral("PRODUTO"), 36) + Esquerda(QStringLiteral("QTD"), 6) << QStringLiteral("</linha_simples>");
    l << itens;
    l << QStringLiteral("</corte>");
    return l.join(kQuebra);
}

QString TTicketsCozinha::TextoBar() const
{
    return textoPedido(true);
}

QString TTicketsCozinha::TextoCozinha() const
{
    return textoPedido(false);
}

QString TTicketsCozinha::TextoDelivery() const
{
    // Shares the numbered title with the bar and kitchen tickets, but names the customer and
    // address instead of a table. The date is the sale's issue date, while the time is that of
    // building the text.
    QStringList l = tituloPedido();
    l << QStringLiteral("Data:") + data(m_emissao);
    l << QStringLiteral("Hora......:") + hora() << QStringLiteral("</linha_simples>");
    l << QStringLiteral("Cliente..:") + esc(m_cliente);
    l << QStringLiteral("Endereco.: ") + esc(m_endereco) + QLatin1Char(',') + esc(m_numero);
    l << QStringLiteral("Comp.....:") + esc(m_complemento);
    l << QStringLiteral("Bairro...: ") + esc(m_bairro);
    l << QStringLiteral("Fone.....: ") + esc(m_celular) << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<c>") + Esquerda(QStringLiteral("COD"), 5) + Esquerda(QStringLiteral("PRODUTO"), 26) +
             Esquerda(QStringLiteral("QTD"), 6) + Esquerda(QStringLiteral("VALOR"), 8) +
             Direita(QStringLiteral("TOTAL"), 10) + QStringLiteral("</c>");
    l << QStringLiteral("</linha_simples>");
    for (const TItemTicket& i : m_itens) {
        l << QStringLiteral("<c>") + Esquerda(QString::number(i.produto), 5) + Esquerda(esc(i.descricao), 24) +
                 Direita(i.qtd, 6) + Direita(d2(i.preco), 8) + Direita(d2(i.valorItem), 10) + QStringLiteral("</c>");
        // The observation gets a line of its own, so it is not cut to a column width; an item
        // without one adds no blank line.
        if (!i.observacao.isEmpty()) l << QStringLiteral("<c>") + esc(i.observacao) + QStringLiteral("</c>");
        l << QStringLiteral("</linha_simples>");
    }
    if (!m_observacoes.isEmpty()) l << QString::fromUtf8("Observações:") + esc(m_observacoes);
    l << QStringLiteral("</linha_dupla>") << QStringLiteral("</corte>");
    return l.join(kQuebra);
}

bool TTicketsCozinha::imprimir(const QString& t, const QString& arquivo, const QString& porta, bool lancar)
{
    // The text goes beside the program first, printed or not.
    QSaveFile f(Pasta + arquivo);
    // QSaveFile replaces the target only at commit, so a failed write leaves the earlier file as
    // it was. Trouble with the file doesn't stop the printing. Folder and name are joined without
    // a separator, so Pasta must end with one.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(t.toUtf8());
        if (!f.commit()) TLog::Aviso(kModulo, arquivo, f.errorString());
    }
    // The shared print module is used when it exists; otherwise one is made for this call and
    // freed when the method returns.
    std::unique_ptr<TDMImpressao> proprio;
    TDMImpressao* dm = DMImpressao;
    if (!dm) {
        proprio = std::make_unique<TDMImpressao>(&m_dados);
        dm = proprio.get();
    }
    try {
        // The port must be configured before Ativo is asked, since the answer decides whether logo
        // and text are sent. An exception from any of these steps is logged and then ends like an
        // inactive printer, in the failure report below.
        dm->ConfiguraImpressora(porta);
        if (dm->FiscPosPrinter1.Ativo()) {
            dm->ImprimeLogo();
            dm->ImprimeTexto(t, porta);
            return true;
        }
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, arquivo, QString::fromUtf8(e.what()));
    }
    // With lancar set the failure leaves as an exception and stops the caller's sequence; without
    // it the user sees a dialog and the caller gets false.
    if (lancar) throw EFiscException(QStringLiteral("Erro ao imprimir!"));
    TDialogo::Mensagem(QStringLiteral("Erro ao imprimir!"));
    return false;
}

bool TTicketsCozinha::ImprimirItem(int item)
{
    if (m_itens.empty()) return false;
    return imprimir(TextoItem(item), QStringLiteral("Restaurante.txt"), QString(), false);
}

bool TTicketsCozinha::ImprimirPedidoMesa()
{
    if (m_itens.empty()) return false;
    // The table check goes first, and its failure ends the whole run before any order ticket is
    // tried.
    if (!imprimir(TextoConferencia(), QStringLiteral("caixa.txt"), QString(), false)) return false;
    const QString bar = m_dados.Terminal(QStringLiteral("CAMINHO_BAR")).toString().trimmed();
    const QString cozinha = m_dados.Terminal(QStringLiteral("CAMINHO_COZINHA")).toString().trimmed();
    // Equal ports, two empty ones included, mean that no separate order tickets are printed; the
    // table check alone counts as success.
    if (bar == cozinha) return true;
    const QString textoBar = TextoBar();
    // A failure here raises, so the kitchen ticket is not attempted after a failed bar ticket.
    // Both use the same file name, so after a full run the file holds the kitchen's text.
    if (!textoBar.isEmpty()) imprimir(textoBar, QStringLiteral("Restaurante.txt"), bar, true);
    const QString textoCozinha = TextoCozinha();
    if (!textoCozinha.isEmpty()) imprimir(textoCozinha, QStringLiteral("Restaurante.txt"), cozinha, true);
    return true;
}

bool TTicketsCozinha::ImprimirDelivery()
{
    if (m_itens.empty()) return false;
    return imprimir(TextoDelivery(), QStringLiteral("delivery.txt"), QString(), false);
}

} // namespace mesas
