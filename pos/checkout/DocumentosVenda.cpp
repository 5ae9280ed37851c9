/*
 * Builds and delivers the non-fiscal papers of one sale: a report, a PDF, a tagged text receipt,
 * product tickets or a WhatsApp message. Besides an optional progress callback, the object keeps
 * just the sale code and a reference to the data module; the free readers below fetch sale, items,
 * payments, customer and company from the database when a document is composed. Pedido drives the
 * sequence from terminal settings and drawer to destination and printer type. Report routes pass
 * through DadosPedido, text routes through TextoDAV or TextosTickets and then Imprimir. The sale
 * must be stored first, since a missing row yields default values and no error.
 */
#include "pos/checkout/DocumentosVenda.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/impressao/DMImpressao.h"
#include "common/relatorios/WhatsApp.h"
#include "devices/impressora/PosTags.h"
#include "fiscal/print/FiscDFeReport.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/documentos/LayoutsVenda.h"

#include <QDateTime>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <memory>

using FiscTextoRelatorio::FormatFloatBr;

namespace {

const Currency kZero;
const QString kCRLF = QStringLiteral("\r\n");

Currency dinheiro(const QVariant& v)
{
    return Currency::fromVariant(v);
}

QString d2(Currency v)
{
    return FormatFloatBr(v, QStringLiteral("0.00"));
}

QString esc(const QString& s)
{
    return PosTags::EscaparTexto(s);
}

// Keeps the surrounding spaces, which matters for the sale's remarks; callers that want them gone
// trim the result themselves.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Pads to at least four digits and never cuts: 42 becomes 0042, while 12345 stays as it is.
QString quatro(int n)
{
    return QString::number(n).rightJustified(4, QLatin1Char('0'));
}

// A null or unreadable date gives an empty text, so the label in front of it is still printed.
QString dataTexto(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The payment lines above 0, in line order: description and value.
std::vector<std::pair<QString, Currency>> linhasPagamento(TDados& dados, int venda)
{
    std::vector<std::pair<QString, Currency>> r;
    // The outer join keeps a payment whose method is no longer in FORMA_PAGAMENTO: its value is
    // still listed, with a blank description.
    QSqlQuery q =
        dados.Executa(QStringLiteral("SELECT F.DESCRICAO, L.VALOR FROM VENDAS_FPG L LEFT JOIN FORMA_PAGAMENTO F "
                                     "ON F.CODIGO = L.ID_FORMA WHERE L.VENDAS_MASTER = ? AND L.VALOR > 0 "
                                     "ORDER BY L.CODIGO"),
                      {venda});
    while (q.next()) r.emplace_back(q.value(0).toString().trimmed(), dinheiro(q.value(1)));
    return r;
}

// The sale's instalments: due date and value.
std::vector<std::pair<QDate, Currency>> parcelasDaVenda(TDados& dados, int venda)
{
    std::vector<std::pair<QDate, Currency>> r;
    // Takes the sale's receivables whatever their payment method. The code as second sort key
    // gives instalments with the same due date a fixed order.
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT DTVENCIMENTO, VALOR FROM CRECEBER WHERE FK_VENDA = ? ORDER BY DTVENCIMENTO, CODIGO"),
        {venda});
    while (q.next()) r.emplace_back(q.value(0).toDate(), dinheiro(q.value(1)));
    return r;
}

// One sold line as the documents need it. descricao carries the grade suffix and serves the order
// and the receipt; descricaoProduto is the bare product name and serves the tickets.
struct TItemTexto
{
    int codigo = 0; // VENDAS_DETALHE.CODIGO
    int produto = 0;
    QString descricao, descricaoProduto, unidade;
    Currency qtd, preco, desconto, total;
    bool ticket = false;
};

std::vector<TItemTexto> itensDaVenda(TDados& dados, int venda)
{
    std::vector<TItemTexto> r;
    // The unit stored with the sale line wins over the product's present one, which is used only
    // when the line has none. Sorting by ITEM and then CODIGO keeps the printed order stable.
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.ID_PRODUTO, P.DESCRICAO, COALESCE(D.UNIDADE, P.UNIDADE), D.QTD, D.PRECO, "
                       "D.VDESCONTO, D.TOTAL, D.FK_GRADE, P.IMPRIME_TICKET FROM VENDAS_DETALHE D "
                       "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? ORDER BY D.ITEM, D.CODIGO"),
        {venda});
    // Rows are collected first, each with its grade code, and the suffixes are added in a second
    // pass. That way SufixoGrade is called only after this query's cursor has been finished.
    std::vector<std::pair<TItemTexto, int>> lidos;
    while (q.next()) {
        TItemTexto i;
        i.codigo = q.value(0).toInt();
        i.produto = q.value(1).toInt();
        // A product deleted since the sale still shows its code.
        i.descricaoProduto = q.value(2).isNull() ? QStringLiteral("PRODUTO ") + q.value(1).toString()
                                                 : q.value(2).toString().trimmed();
        i.unidade = q.value(3).toString().trimmed();
        i.qtd = dinheiro(q.value(4));
        i.preco = dinheiro(q.value(5));
        i.desconto = dinheiro(q.value(6));
        i.total = dinheiro(q.value(7));
        i.ticket = q.value(9).toString().trimmed().toUpper() == QLatin1String("S");
        lidos.emplace_back(i, q.value(8).toInt());
    }
    q.finish();
    for (auto& [i, grade] : lidos) {
        i.descricao = i.descricaoProduto + dados.SufixoGrade(i.produto, grade);
        r.push_back(i);
    }
    return r;
}

TEmpresaDocumento empresaDe(TDados& dados)
{
    TEmpresaDocumento e;
    // Looks up one company column by name and trims it; a null column becomes an empty text.
    auto c = [&dados](const char* coluna) { return txt(dados.Empresa(QString::fromLatin1(coluna))).trimmed(); };
    e.fantasia = c("FANTASIA");
    e.razao = c("RAZAO");
    e.cnpj = c("CNPJ");
    e.ie = c("IE");
    e.endereco = c("ENDERECO");
    e.numero = c("NUMERO");
    e.bairro = c("BAIRRO");
    e.cidade = c("CIDADE");
    e.uf = c("UF");
    e.cep = c("CEP");
    e.fone = c("FONE");
    e.obsCarne = c("OBS_CARNE");
    return e;
}

// Loads the customer for printing. The code is set before the query, so a sale without a customer,
// or with one deleted since, still prints its number with the other fields blank.
TClienteDocumento clienteDe(TDados& dados, int codigo)
{
    TClienteDocumento c;
    c.codigo = codigo;
    QSqlQuery q =
        dados.Executa(QStringLiteral("SELECT RAZAO, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, UF, "
                                     "CEP, FONE1, CELULAR1 FROM PESSOA WHERE CODIGO = ?"),
                      {codigo});
    if (q.next()) {
        QString* campos[] = {&c.razao,     &c.cnpj, &c.endereco, &c.numero, &c.complemento, &c.bairro,
                             &c.municipio, &c.uf,   &c.cep,      &c.fone,   &c.celular};
        // Fields are filled by position: the eleven pointers above must stay in the order of the
        // eleven selected columns.
        for (int i = 0; i < 11; ++i) *campos[i] = txt(q.value(i)).trimmed();
    }
    return c;
}

// The header of the sale with seller and cash account already resolved to names. hora may be
// invalid when the sale has no stored time, and TextoDAV tests for that.
struct TVendaLida
{
    int cliente = 0;
    QVariant emissao;
    Currency subtotal, desconto, acrescimo, total, dinheiro, troco;
    QString observacoes, vendedor, conta;
    QTime hora;
};

TVendaLida vendaDe(TDados& dados, int venda)
{
    TVendaLida v;
    // Both joins are outer ones, so a sale without a seller or cash account is still found and
    // only those names stay blank.
    QSqlQuery q = dados.Executa(
        QStringLiteral(
            "SELECT V.ID_CLIENTE, V.DATA_EMISSAO, V.SUBTOTAL, V.DESCONTO, V.ACRESCIMO, V.TOTAL, V.DINHEIRO, "
            "V.TROCO, V.OBSERVACOES, VD.NOME, C.DESCRICAO, V.HORA FROM VENDAS_MASTER V "
            "LEFT JOIN VENDEDORES VD ON VD.CODIGO = V.FK_VENDEDOR LEFT JOIN CONTAS C ON C.CODIGO = V.FK_CAIXA "
            "WHERE V.CODIGO = ?"),
        {venda});
    if (q.next()) {
        v.cliente = q.value(0).toInt();
        v.emissao = q.value(1);
        v.subtotal = dinheiro(q.value(2));
        v.desconto = dinheiro(q.value(3));
        v.acrescimo = dinheiro(q.value(4));
        v.total = dinheiro(q.value(5));
        v.dinheiro = dinheiro(q.value(6));
        v.troco = dinheiro(q.value(7));
        v.observacoes = txt(q.value(8));
        v.vendedor = txt(q.value(9)).trimmed();
        v.conta = txt(q.value(10)).trimmed();
        v.hora = q.value(11).toTime();
    }
    return v;
}

// The program's receipt printer module, or one of this call's own.
class TImpressoraDoPrograma
{
public:
    explicit TImpressoraDoPrograma(TDados& dados)
    {
        if (!DMImpressao) m_propria = std::make_unique<TDMImpressao>(&dados);
    }
    // The returned reference may belong to m_propria, which is destroyed with this object, so
    // callers keep the wrapper alive as long as they use the module.
    TDMImpressao& operator*() { return DMImpressao ? *DMImpressao : *m_propria; }

private:
    std::unique_ptr<TDMImpressao> m_propria;
};

} // namespace

TDocumentosVenda::TDocumentosVenda(TDados& dados, int venda) : m_dados(dados), m_venda(venda) {}

TEmpresaDocumento TDocumentosVenda::Empresa(TDados& dados)
{
    return empresaDe(dados);
}

// Configures the printer only when it is not active yet, then checks again. If it still is not
// active the method returns without a message and the drawer stays shut.
void TDocumentosVenda::AbrirGaveta(TDados& dados)
{
    TImpressoraDoPrograma impressora(dados);
    TDMImpressao& dm = *impressora;
    if (!dm.FiscPosPrinter1.Ativo()) dm.ConfiguraImpressora();
    if (dm.FiscPosPrinter1.Ativo()) dm.FiscPosPrinter1.AbrirGaveta();
}

// Reports the step before waiting, so the new position is out during the 200 ms. Pedido makes five
// such steps, about one second of waiting in all. Without a callback only the wait remains.
void TDocumentosVenda::Passo(int progresso) const
{
    if (Progresso) Progresso(progresso);
    TAmbiente::Atual().Aguardar(200);
}

QString TDocumentosVenda::Terminal(const char* coluna) const
{
    return txt(m_dados.Terminal(QString::fromLatin1(coluna))).trimmed();
}

// Blank, non-numeric, zero or negative settings fall back to 48 columns, so Centralizar gets a
// positive width from here.
int TDocumentosVenda::Colunas() const
{
    const int c = Terminal("COLUNAS").toInt();
    return c > 0 ? c : 48;
}

// The right side takes the odd character. "TICKET No. 0042" has 15 characters; in 48 columns 33
// are spare, giving 16 stars on the left and 17 on the right.
QString TDocumentosVenda::Centralizar(const QString& texto, int colunas)
{
    if (texto.size() >= colunas) return texto.left(colunas);
    const int sobra = colunas - int(texto.size());
    const int esquerda = sobra / 2;
    return QString(esquerda, QLatin1Char('*')) + texto + QString(sobra - esquerda, QLatin1Char('*'));
}

// Works on the raw integer, where 10000 stands for one unit, so no floating-point error can move a
// half. Zero and negative quantities give 0.
int TDocumentosVenda::Inteiro(Currency quantidade)
{
    const qint64 bruto = quantidade.raw();
    if (bruto <= 0) return 0;
    qint64 inteiro = bruto / 10000;
    const qint64 fracao = bruto % 10000;
    // An exact half goes up only from an odd whole part: 0.5 is raw 5000 with whole part 0 and
    // stays 0, 1.5 becomes 2, and 0.5001 is above the half and becomes 1.
    if (fracao > 5000 || (fracao == 5000 && (inteiro % 2) == 1)) ++inteiro;
    return int(inteiro);
}

// ---------------------------------------------------------------------------------------------
// Payment summary and texts

QString TDocumentosVenda::ResumoPagamentos() const
{
    // The opening bar is written before any payment is read, so a sale without payment lines gives
    // a single bar and not an empty text.
    QString r = QStringLiteral("|");
    for (const auto& [descricao, valor] : linhasPagamento(m_dados, m_venda))
        r += descricao + QLatin1Char(':') + d2(valor) + QLatin1Char('|');
    return r;
}

void TDocumentosVenda::GravarResumoPagamentos() const
{
    // The summary is rebuilt from the payment lines inside this transaction, and Confirma runs
    // only after the update has returned. The cut at 60 characters may fall in the middle of a
    // payment.
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE VENDAS_MASTER SET FORMA_PAGAMENTO = ? WHERE CODIGO = ?"),
                    {ResumoPagamentos().left(60), m_venda});
    t.Confirma();
}

// Composes plain text for a message, so nothing is escaped for the printer here. The discount line
// appears only for a discount above zero, and a blank line separates the figures from the thanks.
QString TDocumentosVenda::MontarMensagemAgradecimento() const
{
    const TVendaLida v = vendaDe(m_dados, m_venda);
    QStringList l{QStringLiteral("Sua compra foi registrada com o número ") + quatro(m_venda) + QLatin1Char('.'),
                  QString(), QStringLiteral("Total: ") + FormatFloatBr(v.total, QStringLiteral("R$ #,##0.00"))};
    if (v.desconto > kZero)
        l << QStringLiteral("Desconto: ") + FormatFloatBr(v.desconto, QStringLiteral("R$ #,##0.00"));
    l << QString() << QStringLiteral("Obrigado pela preferência!");
    return l.join(kCRLF);
}

// Joins the thank-you text with a closing line about the attachment and hands both over. A sale
// without a customer goes on with blank name and number.
bool TDocumentosVenda::EnviarDocumentoWhatsApp(const QString& anexo, const QString& palavra) const
{
    const TVendaLida v = vendaDe(m_dados, m_venda);
    QString nome, numero;
    if (v.cliente > 0) {
        const TClienteDocumento c = clienteDe(m_dados, v.cliente);
        nome = c.razao;
        // The mobile number is preferred; the first phone is used only when no mobile is
        // registered.
        numero = c.celular.isEmpty() ? c.fone : c.celular;
    }
    // An empty attachment path is how GerarPDFPedido reports failure. The message is then still
    // offered, saying that the document could not be attached.
    const QString mensagem =
        MontarMensagemAgradecimento() + kCRLF + kCRLF +
        (anexo.isEmpty() ? QStringLiteral("(nao foi possivel anexar o ") + palavra + QLatin1Char(')')
                         : QStringLiteral("Segue o ") + palavra + QStringLiteral(" em anexo."));
    return TWhatsApp::PerguntarEEnviar(m_dados, QStringLiteral("Enviar ") + palavra + QStringLiteral(" por WhatsApp"),
                                       numero, mensagem, anexo, QStringLiteral("VENDA"), nome,
                                       txt(m_dados.Empresa(QStringLiteral("FANTASIA"))).trimmed());
}

// Resolves a report variable by name, ignoring case. FPG replaces the input with the sale total;
// FFPG appends to it.
QString TDocumentosVenda::ValorRelatorio(const QString& nome, const QString& entrada) const
{
    if (nome.compare(QLatin1String("FPG"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" TOTAL:") + d2(vendaDe(m_dados, m_venda).total);
    if (nome.compare(QLatin1String("FFPG"), Qt::CaseInsensitive) == 0) {
        // With an empty input and payments of 50 and 30, the result is " DINHEIRO:50,00
        // CARTAO:30,00" for methods of those names. The instalment text follows after " Parc:"
        // only when GetParcelas returns something.
        QString r = entrada;
        for (const auto& [descricao, valor] : linhasPagamento(m_dados, m_venda))
            r += QLatin1Char(' ') + descricao + QLatin1Char(':') + d2(valor);
        const QString parcelas = m_dados.GetParcelas(m_venda);
        if (!parcelas.isEmpty()) r += QStringLiteral(" Parc:") + parcelas;
        return r;
    }
    return entrada;
}

// Gathers in one structure what the A4, 80 mm and PDF orders print, so the three routes show the
// same figures.
TDadosPedido TDocumentosVenda::DadosPedido() const
{
    TDadosPedido d;
    const TVendaLida v = vendaDe(m_dados, m_venda);
    d.venda = m_venda;
    d.emissao = v.emissao.toDate();
    d.vendedor = v.vendedor;
    d.conta = v.conta;
    d.subtotal = v.subtotal;
    d.desconto = v.desconto;
    d.acrescimo = v.acrescimo;
    d.total = v.total;
    d.dinheiro = v.dinheiro;
    d.troco = v.troco;
    d.observacoes = v.observacoes;
    d.empresa = empresaDe(m_dados);
    d.cliente = clienteDe(m_dados, v.cliente);
    for (const TItemTexto& i : itensDaVenda(m_dados, m_venda))
        d.itens.push_back({i.produto, i.descricao, i.unidade, i.qtd, i.preco, i.desconto, i.total});
    // An empty input is passed so that both variables hold only the text built from this sale.
    d.fpg = ValorRelatorio(QStringLiteral("FPG"), {});
    d.ffpg = ValorRelatorio(QStringLiteral("FFPG"), {});
    return d;
}

// ---------------------------------------------------------------------------------------------
// Order layouts

QString TDocumentosVenda::GerarPDFPedido(bool entrega) const
{
    // The try covers reading the data as well as writing the file: a standard exception from
    // either is logged and becomes an empty path, which the WhatsApp route can handle.
    try {
        const QString pasta = m_dados.PastaExe() + QStringLiteral("PDF");
        if (!QDir().mkpath(pasta)) return {};
        // Sale 42 is written as "Pedido 0042.pdf". The name depends only on the sale, so the plain
        // order and the one with delivery details share it.
        const QString arquivo = pasta + QStringLiteral("/Pedido ") + quatro(m_venda) + QStringLiteral(".pdf");
        TRelatorioPedido r(DadosPedido(), entrega ? TModeloPedido::Entrega : TModeloPedido::A4);
        TRLFiltroPDF pdf;
        pdf.FileName = arquivo;
        pdf.Info.Titulo = r.Titulo();
        pdf.Info.Autor = txt(m_dados.Empresa(QStringLiteral("FANTASIA"))).trimmed();
        pdf.Exportar(r.Preparar());
        return QFileInfo::exists(arquivo) ? arquivo : QString();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Pedido"), QStringLiteral("PDF do pedido"), QString::fromUtf8(e.what()));
        return {};
    }
}

// Opens the preview only; printing is left to the user there. The entrega flag picks the delivery
// layout, as in the PDF.
void TDocumentosVenda::ImprimirPedidoA4(bool entrega) const
{
    TRelatorioPedido r(DadosPedido(), entrega ? TModeloPedido::Entrega : TModeloPedido::A4);
    TRLOpcoesImpressao opcoes;
    opcoes.TituloVisualizacao = r.Titulo();
    TRLFiltroPDF pdf;
    pdf.Info.Titulo = r.Titulo();
    TRLDestino::Atual().Visualizar(r.Preparar(), opcoes, &pdf);
}

void TDocumentosVenda::ImprimirPedido80mm(bool entrega) const
{
    TRelatorioPedido r(DadosPedido(), entrega ? TModeloPedido::Entrega80 : TModeloPedido::Bobina80);
    TRLOpcoesImpressao opcoes;
    opcoes.TituloVisualizacao = r.Titulo();
    // The preview branch returns before the printer name is read, so previewing works on a
    // terminal with no report printer set.
    if (Terminal("IMPRIME_PREVIEW").toUpper() == QLatin1String("S")) {
        TRLFiltroPDF pdf;
        pdf.Info.Titulo = r.Titulo();
        TRLDestino::Atual().Visualizar(r.Preparar(), opcoes, &pdf);
        return;
    }
    const QString impressora = Terminal("IMPRESSORA_FORTESREPORT");
    if (impressora.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"),
                         QStringLiteral("Nenhuma impressora configurada. Verifique as configurações do terminal."));
        return;
    }
    // Direct printing: one copy to the terminal's named printer, with no print dialog.
    opcoes.Impressora = impressora;
    opcoes.Copias = 1;
    opcoes.MostrarDialogo = false;
    TRLDestino::Atual().Imprimir(r.Preparar(), opcoes);
}

// ---------------------------------------------------------------------------------------------
// Text receipt and tickets

QString TDocumentosVenda::TextoDAV(bool entrega, bool reimpressao) const
{
    // The data is read once at the start and the receipt is then composed line by line. Settings
    // are in capitals of the tag language, while each text from the database passes through esc so
    // that its content is not taken for a tag.
    const TVendaLida v = vendaDe(m_dados, m_venda);
    const TEmpresaDocumento e = empresaDe(m_dados);
    const TClienteDocumento c = clienteDe(m_dados, v.cliente);
    const int colunas = Colunas();
    // Only a cashier terminal prints subtotal, discount, amount paid, change and payment methods;
    // elsewhere the receipt goes from the items to the total.
    const bool caixa = m_dados.TerminalCaixa;
    const auto itens = itensDaVenda(m_dados, m_venda);
    const QDateTime instante = TAmbiente::Atual().Agora();
    // A reprint tells the sale's own time (now when it has none); the first print, now.
    const QString agora = (reimpressao && v.hora.isValid() ? v.hora : instante.time()).toString(QStringLiteral("HH:mm:ss"));
    QStringList l;
    l << QStringLiteral("</ce><n>") + esc(e.fantasia) + QStringLiteral("</n>");
    l << esc(e.endereco) + QLatin1Char(',') + esc(e.numero);
    l << esc(e.bairro) + QStringLiteral(" - ") + esc(e.cidade) + QLatin1Char('-') + esc(e.uf);
    l << QStringLiteral("Fone: ") + esc(e.fone);
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<n>") + Centralizar(QStringLiteral("DAV No. ") + quatro(m_venda), colunas) +
             QStringLiteral("</n>");
    if (reimpressao)
        l << QStringLiteral("* REIMPRESSAO ") + instante.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" *");
    l << QStringLiteral("</linha_dupla>");
    l << QStringLiteral("</ae>Cliente...: ") + quatro(c.codigo) + QStringLiteral("=>") + esc(c.razao);
    if (entrega) {
        l << QStringLiteral("CNPJ/CPF..:") + esc(c.cnpj);
        l << QStringLiteral("Endereco..: ") + esc(c.endereco) + QLatin1Char(',') + esc(c.numero);
        l << QStringLiteral("Comp......:") + esc(c.complemento);
        l << QStringLiteral("Bairro....: ") + esc(c.bairro);
        l << QStringLiteral("Cidade....: ") + esc(c.municipio) + QLatin1Char('-') + esc(c.uf);
        l << QStringLiteral("CEP.......: ") + esc(c.cep);
    }
    l << QStringLiteral("Telefone..: ") + esc(c.fone) + QLatin1Char(' ') + esc(c.celular);
    l << QStringLiteral("Emitido em:") + dataTexto(v.emissao);
    l << QStringLiteral("Hora......:") + agora;
    l << QStringLiteral("Vendedor..:") + esc(v.vendedor);
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<c><n>|COD|  |DESCRICAO| QTD|   |UND| |VL.UN|  |DESC|     |TOTAL|</c></n>");
    l << QStringLiteral("</linha_simples>");
    // Summed while the items are written, because the subtotal and discount lines below both need
    // it.
    Currency descontoItens;
    for (const TItemTexto& i : itens) {
        descontoItens += i.desconto;
        // The description is cut to 45 characters before escaping, so the cut cannot fall inside
        // something esc has added.
        l << QStringLiteral("<c>") + QString::number(i.produto).leftJustified(6) + QLatin1Char(' ') +
                 esc(i.descricao.left(45)).leftJustified(45) + QStringLiteral("</c>");
        // Second line of the item: 21 blanks, then fields of 6, 6, 8, 6 and 12 characters, 59 in
        // all. Padding never shortens a value, so a wider one pushes the rest of the line to the
        // right.
        l << QStringLiteral("<c>") + QString(21, QLatin1Char(' ')) + QuantidadeBR(i.qtd).leftJustified(6) +
                 esc(i.unidade).leftJustified(6) + d2(i.preco).leftJustified(8) + d2(i.desconto).rightJustified(6) +
                 d2(i.total).rightJustified(12) + QStringLiteral("</c>");
    }
    l << QStringLiteral("</linha_simples>");
    if (caixa) {
        // Item discounts are taken off the stored subtotal: 100 with 5 of item discounts is shown
        // as 95.
        l << QStringLiteral("<ae><n>SubtTotal..: ") +
                 FormatFloatBr(v.subtotal - descontoItens, QStringLiteral("###,##00.00"));
        // The sale's own discount has precedence; the sum of the item discounts is shown only when
        // the sale has none, and with neither the line is left out.
        if (v.desconto > kZero)
            l << QStringLiteral("Desconto...: ") + FormatFloatBr(v.desconto, QStringLiteral("##00.00"));
        else if (descontoItens > kZero)
            l << QStringLiteral("Desconto...: ") + FormatFloatBr(descontoItens, QStringLiteral("##00.00"));
    }
    l << QStringLiteral("Total......: ") + d2(v.total);
    if (caixa) {
        l << QStringLiteral("Valor Pago.: ") + d2(v.dinheiro);
        l << QStringLiteral("Troco......: ") + d2(v.troco);
    }
    l << QStringLiteral("<mp_espaco>");
    if (caixa) {
        l << QStringLiteral("<n>") + Centralizar(QStringLiteral("Forma de pagamento"), colunas) +
                 QStringLiteral("</n>");
        // Names are cut and dot-filled to 20 characters so that the values line up.
        for (const auto& [descricao, valor] : linhasPagamento(m_dados, m_venda))
            l << esc(descricao.left(20).leftJustified(20, QLatin1Char('.'))) + QStringLiteral(": ") + d2(valor);
    }
    const auto parcelas = parcelasDaVenda(m_dados, m_venda);
    if (!parcelas.empty()) {
        l << QStringLiteral("<n>") + Centralizar(QStringLiteral("Parcelas"), colunas) + QStringLiteral("</n>");
        // Two instalments share a line to save paper. Three instalments give two lines, and the
        // test on i + 1 keeps the last one from reading past the end.
        for (size_t i = 0; i < parcelas.size(); i += 2) {
            QString linha =
                parcelas[i].first.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + d2(parcelas[i].second);
            if (i + 1 < parcelas.size())
                linha += QLatin1Char(' ') + parcelas[i + 1].first.toString(QStringLiteral("dd/MM/yyyy")) +
                         QLatin1Char(' ') + d2(parcelas[i + 1].second);
            l << linha;
        }
    }
    // Remarks made only of spaces are skipped together with their rule; otherwise they print with
    // their own spacing kept.
    if (!v.observacoes.trimmed().isEmpty()) {
        l << QStringLiteral("</linha_simples>");
        l << esc(v.observacoes);
    }
    l << QStringLiteral("</linha_simples>") << QStringLiteral("</linha_simples>")
      << QStringLiteral("<ce><n>DOCUMENTO NAO FISCAL</n></ce>")
      << QStringLiteral("<ce>!!DAV DEVE SER FINALIZADO!!</ce>")
      << QStringLiteral("<ce>**Obrigado Pela Preferência**</ce>") << QStringLiteral("</linha_dupla>")
      << QStringLiteral("</corte>");
    return l.join(kCRLF);
}

// Common end of the receipt and ticket routes. avisar separates them: the receipt prints the logo
// and warns when the printer is not active, while tickets do neither.
void TDocumentosVenda::Imprimir(const QString& texto, const QString& arquivo, bool avisar) const
{
    TImpressoraDoPrograma impressora(m_dados);
    TDMImpressao& dm = *impressora;
    // Configuration is tried once, and only when needed; the result is judged further down, after
    // the text has been saved.
    if (!dm.FiscPosPrinter1.Ativo()) dm.ConfiguraImpressora();
    // The last text goes beside the program, printed or not.
    QSaveFile f(m_dados.PastaExe() + arquivo);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous text in
    // place. A file problem does not stop the printing.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(texto.toUtf8());
        if (!f.commit()) TLog::Aviso(QStringLiteral("Pedido"), arquivo, f.errorString());
    }
    if (!dm.FiscPosPrinter1.Ativo()) {
        if (avisar) TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Erro ao imprimir!"));
        return;
    }
    if (avisar) dm.ImprimeLogo();
    dm.ImprimeTexto(texto);
}

void TDocumentosVenda::ImprimirDAV(bool entrega, bool reimpressao) const
{
    Imprimir(TextoDAV(entrega, reimpressao), QStringLiteral("caixa.txt"), true);
}

// Returns the finished texts without printing. Name, seller and time are the same on each ticket
// of the call, the time being read once before the loop.
QStringList TDocumentosVenda::TextosTickets() const
{
    QStringList r;
    const TVendaLida v = vendaDe(m_dados, m_venda);
    const QString fantasia = esc(empresaDe(m_dados).fantasia);
    const QString hora = TAmbiente::Atual().Agora().time().toString(QStringLiteral("HH:mm:ss"));
    for (const TItemTexto& i : itensDaVenda(m_dados, m_venda)) {
        if (!i.ticket) continue;
        // The ticket number is the code of the sale line, not of the sale, so tickets of one line
        // share a number. The date is the sale's, while the hour is the moment of printing.
        const QString texto = QStringList{QStringLiteral("<n>") + fantasia + QStringLiteral("</n>"),
                                          QStringLiteral("</linha_simples>"),
                                          QStringLiteral("<n>") +
                                              Centralizar(QStringLiteral("TICKET No. ") + quatro(i.codigo), Colunas()) +
                                              QStringLiteral("</n>"),
                                          (QStringLiteral("DATA:") + dataTexto(v.emissao)).left(33),
                                          QStringLiteral("Hora:") + hora,
                                          QStringLiteral("Vendedor:") + esc(v.vendedor),
                                          QStringLiteral("</linha_simples>"),
                                          QStringLiteral("<n>") + esc(i.descricaoProduto) + QStringLiteral("</n>"),
                                          QStringLiteral("</linha_simples>"),
                                          QStringLiteral("</corte>")}
                                  .join(kCRLF);
        // One identical copy per whole unit: a quantity of 3 adds three, and 0.5 rounds to 0 and
        // adds none.
        for (int n = Inteiro(i.qtd); n > 0; --n) r << texto;
    }
    return r;
}

void TDocumentosVenda::ImprimirTickets() const
{
    // Each ticket is a print of its own and overwrites the same file, which ends up holding the
    // last one.
    for (const QString& t : TextosTickets()) Imprimir(t, QStringLiteral("ticket.txt"), false);
}

// ---------------------------------------------------------------------------------------------
// "F5 | Pedido"

bool TDocumentosVenda::Pedido(bool imprime, bool entrega)
{
    Passo(0);
    Passo(25);
    // Comes before the first terminal setting is read in this method, as the printer type, drawer,
    // preview and copy settings below depend on it.
    m_dados.AbreTerminal();
    bool ok = false;
    const int tipo = Terminal("TIPOIMPRESSORA").toInt(&ok);
    TEmissorDocumento& emissor = TEmissorDocumento::Atual();
    // The printer type is given to the issuer before it is asked for the drawer. A blank or
    // non-numeric type is passed as 0.
    emissor.EscolherImpressoraNFCe(ok ? tipo : 0);
    if (Terminal("USAGAVETA").toUpper() == QLatin1String("S")) {
        try {
            emissor.AbrirGaveta(m_dados);
        } catch (...) {
            // A drawer that does not open never keeps the order from being made.
            IgnorarFalha(QStringLiteral("Pedido"), QStringLiteral("abertura da gaveta"));
        }
    }
    Passo(50);
    bool imprimir = true;
    bool entregue = false;
    // imprime only decides whether the user is asked; without the question the order goes straight
    // to printing. The local imprimir holds the outcome.
    if (imprime) {
        switch (TWhatsApp::PerguntarDestino(QStringLiteral("Pedido (DAV)"),
                                            QStringLiteral("O que deseja fazer com o pedido?"))) {
        case TDestinoDocumento::ddImprimir:
            break;
        case TDestinoDocumento::ddWhatsApp:
            // The result of the sending becomes the method's result. Printing is switched off
            // either way, so a message not sent is not followed by a paper copy.
            entregue = EnviarDocumentoWhatsApp(GerarPDFPedido(entrega), QStringLiteral("pedido"));
            imprimir = false;
            break;
        case TDestinoDocumento::ddCancelar:
            // Cancelling drops only the paper: the progress still runs to 100 and the method
            // returns false.
            imprimir = false;
            break;
        }
    }
    if (imprimir) {
        // The type is compared as text here. A value other than 1, 2 or 3 prints nothing and
        // leaves the result false.
        const QString tipoImpressora = Terminal("TIPOIMPRESSORA");
        if (tipoImpressora == QLatin1String("1")) {
            // The report routes store the payment summary in the sale before printing; the text
            // receipt route does not.
            GravarResumoPagamentos();
            ImprimirPedidoA4(entrega);
            entregue = true;
        } else if (tipoImpressora == QLatin1String("3")) {
            GravarResumoPagamentos();
            ImprimirPedido80mm(entrega);
            entregue = true;
        } else if (tipoImpressora == QLatin1String("2")) {
            const int vias = Terminal("NVIAS").toInt();
            for (int i = 0; i < vias; ++i) ImprimirDAV(entrega);
            // The extra copy is offered only when exactly one was configured and the company
            // allows it. The question stands last in the condition, so the user sees it only after
            // both tests pass.
            if (vias == 1 &&
                txt(m_dados.Empresa(QStringLiteral("SEGUNDA_VIA_NFCE"))).trimmed().toUpper() == QLatin1String("S") &&
                TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                    QStringLiteral("Deseja Imprimir Segunda Via NFC-e?")))
                ImprimirDAV(entrega);
            // Tickets are printed once, however many receipts came out, and also when NVIAS is 0.
            // In that last case the result is false, because it looks at the receipts alone.
            ImprimirTickets();
            entregue = vias > 0;
        }
    }
    Passo(75);
    Passo(100);
    return entregue;
}
