/*
 * Turns one sale or one quote, chosen by the type and number given at construction, into an A4
 * page, a PDF, receipt-roll text, or the fields of an e-mail or WhatsApp message. No document data
 * is kept in the object: each output reads the database again. DadosA4 feeds both the preview and
 * the PDF, GerarPdf feeds EnviarWhatsApp, and TextoBobina feeds ImprimeBobina. A sale takes its
 * page data from TDocumentosVenda and a quote from TOrcamento; they also differ in file names, in
 * how the address is chosen and in whether a missing PDF stops the sending.
 */
#include "backoffice/vendas/saida/SaidaDocumento.h"

#include "backoffice/vendas/ListaVendas.h"
#include "backoffice/vendas/Orcamento.h"
#include "backoffice/vendas/SaidaBobina.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/WhatsApp.h"
#include "devices/impressora/PosTags.h"
#include "fiscal/print/FiscDFeReport.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "pos/checkout/DocumentosVenda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using FiscTextoRelatorio::FormatFloatBr;

namespace {

// Database text passes through here before it joins the roll, so that tag characters inside a name
// or an address are not read as printer commands.
QString esc(const QString& s)
{
    return PosTags::EscaparTexto(s);
}

// SQL NULL becomes an empty string, and trimming makes a field of blanks count as empty too, which
// the fallback from mobile to landline in WhatsApp() depends on.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Pads with zeros but never cuts: 7 gives "0007" and 12345 stays "12345".
QString quatro(int n)
{
    return QString::number(n).rightJustified(4, QLatin1Char('0'));
}

// Cut or padded on the right to `n`.
QString esquerda(const QString& t, int n)
{
    return t.left(n).leftJustified(n);
}

// Padded on the left to `n`, never cut.
QString direita(const QString& t, int n)
{
    return t.rightJustified(n);
}

} // namespace

TSaidaDocumento::TSaidaDocumento(TDados& dados, TDocumentoSaida tipo, int codigo)
    : m_dados(dados), m_tipo(tipo), m_codigo(codigo)
{
}

bool TSaidaDocumento::Existe() const
{
    // Zero and negative numbers are answered without a query.
    if (m_codigo <= 0) return false;
    const QString sql = m_tipo == TDocumentoSaida::Pedido ? QStringLiteral("SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ?")
                                                          : QStringLiteral("SELECT 1 FROM ORCAMENTO WHERE CODIGO = ?");
    // The query selects a constant, so the value says nothing by itself: a valid result means that
    // a row was found.
    return m_dados.Valor(sql, {m_codigo}).isValid();
}

QString TSaidaDocumento::TituloImpressao() const
{
    return m_tipo == TDocumentoSaida::Pedido ? QStringLiteral("Impressão | Pedido de Venda")
                                             : QStringLiteral("Impressão | Orçamento");
}

QString TSaidaDocumento::NomePdf() const
{
    return (m_tipo == TDocumentoSaida::Pedido ? QStringLiteral("Pedido ") : QStringLiteral("Orcamento ")) +
           quatro(m_codigo) + QStringLiteral(".pdf");
}

QString TSaidaDocumento::ArquivoBobina() const
{
    return m_tipo == TDocumentoSaida::Pedido ? QStringLiteral("caixa.txt") : QStringLiteral("orcamento.txt");
}

// ---------------------------------------------------------------------------------------------
// The A4 page

TDadosPedido TSaidaDocumento::DadosA4() const
{
    if (m_tipo == TDocumentoSaida::Pedido) return TDocumentosVenda(m_dados, m_codigo).DadosPedido();
    TOrcamento o(m_dados);
    TDadosPedido d;
    // A quote that cannot be opened yields a default TDadosPedido, not an error; Existe() tells
    // the difference beforehand.
    if (!o.Abrir(m_codigo)) return d;
    const TOrcamentoCab& c = o.Cabecalho();
    d.venda = c.CODIGO;
    d.emissao = c.DATA;
    // The quote's header holds only the seller's code, so the name is looked up here; it stays
    // empty when there is no such seller.
    d.vendedor = txt(m_dados.Valor(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = ?"), {c.FKVENDEDOR}));
    d.subtotal = c.SUBTOTAL;
    d.desconto = c.DESCONTO;
    d.total = c.TOTAL;
    d.observacoes = c.OBS;
    d.empresa = TDocumentosVenda::Empresa(m_dados);
    d.cliente.codigo = c.FK_CLIENTE;
    d.cliente.razao = c.CLIENTE;
    d.cliente.cnpj = c.CNPJ;
    d.cliente.endereco = c.ENDERECO;
    d.cliente.numero = c.NUMERO;
    d.cliente.bairro = c.BAIRRO;
    d.cliente.municipio = c.CIDADE;
    d.cliente.uf = c.UF;
    d.cliente.cep = c.CEP;
    d.cliente.fone = c.TELEFONE;
    d.cliente.celular = c.CELULAR;
    // The header discount is shown once, in the totals (the items' shares only split it).
    for (const TItemOrcamento& i : o.Itens())
        d.itens.push_back({i.FK_PRODUTO, i.GRADE.isEmpty() ? i.DESCRICAO : i.DESCRICAO + QStringLiteral(" - ") + i.GRADE,
                           i.UNIDADE, i.QTD, i.PRECO, Currency{}, i.TOTAL});
    d.cabecalho = QStringLiteral("ORÇAMENTO Nº ");
    d.palavraTitulo = QStringLiteral("Orcamento");
    // Terms appear only when filled in: a blank payment form or a validity of 0 adds no line,
    // while a validity of 10 adds "Validade: 10 dias".
    if (!c.FORMA_PAGAMENTO.trimmed().isEmpty())
        d.condicoes << QStringLiteral("Forma de Pagamento: ") + c.FORMA_PAGAMENTO.trimmed();
    if (c.VALIDADE > 0) d.condicoes << QStringLiteral("Validade: %1 dias").arg(c.VALIDADE);
    return d;
}

namespace {

// The caller's flag decides for a sale only. For a quote it is overwritten, so a quote whose
// address is just blanks gets the A4 model even when `endereco` is true.
TModeloPedido modelo(TDocumentoSaida tipo, const TDadosPedido& d, bool endereco)
{
    // A quote's own address is its delivery address: shown when it has one.
    if (tipo == TDocumentoSaida::Orcamento) endereco = !d.cliente.endereco.trimmed().isEmpty();
    return endereco ? TModeloPedido::Entrega : TModeloPedido::A4;
}

} // namespace

void TSaidaDocumento::Visualizar(bool endereco) const
{
    const TDadosPedido d = DadosA4();
    TRelatorioPedido r(d, modelo(m_tipo, d, endereco));
    TRLOpcoesImpressao opcoes;
    opcoes.TituloVisualizacao = r.Titulo();
    TRLFiltroPDF pdf;
    // A bare file name without a folder, because nothing is written here; GerarPdf sets a full
    // path instead.
    pdf.FileName = NomePdf();
    pdf.Info.Titulo = r.Titulo();
    pdf.Info.Autor = d.empresa.fantasia;
    TRLDestino::Atual().Visualizar(r.Preparar(), opcoes, &pdf);
}

// The returned path doubles as the success flag. It is empty when the folder cannot be used, an
// older file cannot be removed, an exception is caught or the written file has no content; the
// first and third of these also leave a log entry.
QString TSaidaDocumento::GerarPdf(const QString& subpasta, bool endereco) const
{
    try {
        const QString pasta = uSaidaBobina::Pasta(m_dados, subpasta);
        if (pasta.isEmpty()) {
            TLog::Erro(QStringLiteral("Documento"), QStringLiteral("PDF de ") + NomePdf(),
                       QStringLiteral("pasta não gravável: ") + subpasta);
            return {};
        }
        const QString arquivo = QDir(pasta).filePath(NomePdf());
        // An older file never stands for this one.
        if (QFileInfo::exists(arquivo) && !QFile::remove(arquivo)) return {};
        const TDadosPedido d = DadosA4();
        TRelatorioPedido r(d, modelo(m_tipo, d, endereco));
        TRLFiltroPDF pdf;
        pdf.FileName = arquivo;
        pdf.Info.Titulo = r.Titulo();
        pdf.Info.Autor = d.empresa.fantasia;
        pdf.Exportar(r.Preparar());
        // QFileInfo::size() is 0 for a file that does not exist, so this one test covers both a
        // missing and an empty PDF.
        return QFileInfo(arquivo).size() > 0 ? arquivo : QString();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Documento"), QStringLiteral("PDF de ") + NomePdf(), QString::fromUtf8(e.what()));
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// The receipt roll

QString TSaidaDocumento::TextoBobina(const QDateTime& agora, bool endereco) const
{
    // `endereco` only affects a sale. A quote's text is built by TOrcamento, and a quote that
    // cannot be opened gives an empty string, which ImprimeBobina takes as nothing to print.
    if (m_tipo == TDocumentoSaida::Pedido) return textoPedido(agora, endereco);
    TOrcamento o(m_dados);
    if (!o.Abrir(m_codigo)) return {};
    return o.TextoBobina(agora);
}

// Collects the roll line by line in `l` and joins the lines at the end, so the order of the
// statements is the order on paper. The result is never empty, since the headings and the footer
// are added whatever the data.
QString TSaidaDocumento::textoPedido(const QDateTime& agora, bool endereco) const
{
    const TDadosPedido d = TDocumentosVenda(m_dados, m_codigo).DadosPedido();
    const TListaVendas lista(m_dados);
    const int colunas = [this] {
        // A missing, non-numeric or zero COLUNAS setting converts to 0 and falls back to 48
        // columns.
        const int c = m_dados.Terminal(QStringLiteral("COLUNAS")).toInt();
        return c > 0 ? c : 48;
    }();
    // Decides which amounts are printed: a cash terminal shows subtotal, discount, amount paid,
    // change and payment forms, the others only the total. Instalments are printed on both.
    const bool caixa = m_dados.TerminalCaixa;
    const TEmpresaDocumento& e = d.empresa;
    const TClienteDocumento& c = d.cliente;
    auto centro = [colunas](const QString& t) { return TDocumentosVenda::Centralizar(t, colunas); };
    QStringList l;
    l << QStringLiteral("</ce><n>") + esc(e.fantasia) + QStringLiteral("</n>");
    l << esc(e.endereco + QLatin1Char(',') + e.numero);
    l << esc(e.bairro + QStringLiteral(" - ") + e.cidade + QLatin1Char('-') + e.uf);
    l << QStringLiteral("Fone: ") + esc(e.fone);
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<n>") + centro(QStringLiteral("NOTA No. ") + quatro(m_codigo)) + QStringLiteral("</n>");
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("</ae>Cliente...: ") + quatro(c.codigo) + QStringLiteral("=>") + esc(c.razao);
    // Name and telephone are printed either way; only the tax number and the address lines depend
    // on the flag.
    if (endereco) {
        l << QStringLiteral("CNPJ/CPF..:") + esc(c.cnpj);
        l << QStringLiteral("Endereco..: ") + esc(c.endereco + QLatin1Char(',') + c.numero);
        l << QStringLiteral("Comp......:") + esc(c.complemento);
        l << QStringLiteral("Bairro....: ") + esc(c.bairro);
        l << QStringLiteral("Cidade....: ") + esc(c.municipio + QLatin1Char('-') + c.uf);
        l << QStringLiteral("CEP.......: ") + esc(c.cep);
    }
    l << QStringLiteral("Telefone..: ") + esc(c.fone + QLatin1Char(' ') + c.celular);
    l << QStringLiteral("Emitido em:") + (d.emissao.isValid() ? d.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // The hour comes from `agora`, the moment of printing, while the date above it comes from the
    // sale.
    l << QStringLiteral("Hora......:") + agora.time().toString(QStringLiteral("HH:mm:ss"));
    l << QStringLiteral("Vendedor..:") + esc(d.vendedor);
    l << QStringLiteral("</linha_simples>");
    // The widths 5, 26, 6, 8 and 10 (55 characters in all) are repeated in the item lines below
    // and do not follow `colunas`; change both places together or the headings no longer stand
    // over their values.
    l << QStringLiteral("<c>") + esquerda(QStringLiteral("COD"), 5) + esquerda(QStringLiteral("PRODUTO"), 26) +
             esquerda(QStringLiteral("QTD"), 6) + direita(QStringLiteral("VALOR"), 8) + direita(QStringLiteral("TOTAL"), 10) +
             QStringLiteral("</c>");
    l << QStringLiteral("</linha_simples>");
    // Each text is cut and padded before it is escaped, so characters added by the escaping do not
    // count towards the column width. Prices are padded but not cut: "12345,67" just fills its 8
    // places, and a longer one pushes the rest of the line to the right.
    for (const TItemListaVenda& i : lista.Itens(m_codigo))
        l << QStringLiteral("<c>") + esc(esquerda(QString::number(i.ID_PRODUTO), 5) + esquerda(i.DESCRICAO_SL, 26) +
                                         esquerda(QuantidadeBR(i.QTD), 6)) +
                 direita(FormatFloatBr(i.PRECO, QStringLiteral("0.00")), 8) +
                 direita(FormatFloatBr(i.VALOR_ITEM, QStringLiteral("0.00")), 10) + QStringLiteral("</c>");
    l << QStringLiteral("</linha_simples>");
    if (caixa) {
        l << QStringLiteral("</ae>SubtTotal..: ") + FormatFloatBr(d.subtotal, QStringLiteral("###,##0.00"));
        l << QStringLiteral("Desconto...: ") + FormatFloatBr(d.desconto, QStringLiteral("##0.00"));
    }
    l << QStringLiteral("Total......: ") + FormatFloatBr(d.total, QStringLiteral("###,##0.00"));
    if (caixa) {
        l << QStringLiteral("Valor Pago.: ") + FormatFloatBr(d.dinheiro, QStringLiteral("###,##0.00"));
        l << QStringLiteral("Troco......: ") + FormatFloatBr(d.troco, QStringLiteral("###,##0.00"));
        l << QStringLiteral("<n>") + centro(QStringLiteral("Forma de pagamento")) + QStringLiteral("</n>");
        // Payment forms with a total of zero or less are left out. Names are cut or filled with
        // dots to 20 characters, so "DINHEIRO" is followed by 12 dots and the colons line up.
        for (const TPagamentoListaVenda& p : lista.Pagamentos(m_codigo))
            if (p.TOTAL > Currency{})
                l << esc(p.VIRTUAL_FORMA.left(20).leftJustified(20, QLatin1Char('.'))) + QStringLiteral(": ") +
                         FormatFloatBr(p.TOTAL, QStringLiteral(",0.00"));
    }
    // The instalments are read into a list first, because the heading may only be printed when
    // there is at least one. CODIGO breaks ties between equal due dates, which keeps their order
    // stable.
    QVector<std::pair<QDate, Currency>> parcelas;
    {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT DTVENCIMENTO, VALOR FROM CRECEBER WHERE FK_VENDA = ? ORDER BY DTVENCIMENTO, CODIGO"),
            {m_codigo});
        while (q.next()) parcelas.append({q.value(0).toDate(), Currency::fromVariant(q.value(1))});
    }
    if (!parcelas.isEmpty()) {
        l << QStringLiteral("<n>") + centro(QStringLiteral("Parcelas")) + QStringLiteral("</n>");
        auto parcela = [](const std::pair<QDate, Currency>& p) {
            return p.first.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                   FormatFloatBr(p.second, QStringLiteral("0.00"));
        };
        // Two instalments go on each line. With three, the first line takes indexes 0 and 1 and
        // the second takes index 2 alone, where the inner test avoids reading past the end.
        for (int i = 0; i < parcelas.size(); i += 2)
            l << parcela(parcelas[i]) + (i + 1 < parcelas.size() ? QLatin1Char(' ') + parcela(parcelas[i + 1]) : QString());
    }
    // Blank notes also suppress the rule line above them.
    if (!d.observacoes.trimmed().isEmpty()) {
        l << QStringLiteral("</linha_simples>");
        l << esc(d.observacoes);
    }
    l << QStringLiteral("</linha_simples>") << QStringLiteral("</ae>Declaro ter recebido a mercadoria, ")
      << QStringLiteral("Assinatura:") << QStringLiteral("</linha_simples>")
      << QStringLiteral("<ce><n>DOCUMENTO NAO FISCAL</n></ce>") << QStringLiteral("<ce>**Obrigado Pela Preferência**</ce>")
      << QStringLiteral("</linha_dupla>")
      << QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
      << QStringLiteral("</corte>");
    return l.join(QLatin1Char('\n'));
}

void TSaidaDocumento::ImprimeBobina(bool endereco) const
{
    // The clock is read once, so the hour at the top and the timestamp in the footer agree.
    const QString texto = TextoBobina(TAmbiente::Atual().Agora(), endereco);
    if (texto.isEmpty()) return;
    uSaidaBobina::Imprimir(m_dados, texto, ArquivoBobina());
}

// ---------------------------------------------------------------------------------------------
// Sending

TEmailSaida TSaidaDocumento::Email() const
{
    TEmailSaida e;
    e.vNome = txt(m_dados.Empresa(QStringLiteral("FANTASIA")));
    const QString numero = QString::number(m_codigo);
    int cliente = 0;
    if (m_tipo == TDocumentoSaida::Pedido) {
        // A NULL customer converts to 0, which further down means that no address is looked up.
        cliente = m_dados.Valor(QStringLiteral("SELECT ID_CLIENTE FROM VENDAS_MASTER WHERE CODIGO = ?"), {m_codigo}).toInt();
        e.vTipo = QStringLiteral("Tarnelo");
        e.vTituloAnexo = QStringLiteral("Tarnelo N.") + numero;
        e.assunto = QStringLiteral("PEDIDO DE VENDA N.") + numero;
    } else {
        cliente = m_dados.Valor(QStringLiteral("SELECT FK_CLIENTE FROM ORCAMENTO WHERE CODIGO = ?"), {m_codigo}).toInt();
        e.vTipo = QStringLiteral("ORCAMENTO");
        e.vTituloAnexo = QStringLiteral("ORCAMENTO N.") + numero;
        e.assunto = QStringLiteral("ORCAMENTO N.") + numero;
    }
    // The customer's own address (an unregistered customer has none to offer).
    e.para = cliente > 0 ? m_dados.buscaemailPessoa(cliente).trimmed().toLower() : QString();
    // Built from the subject, so both branches must have set `assunto` before this point.
    e.mensagem = QStringLiteral("SEGUE EM ANEXO ") + e.assunto;
    return e;
}

TWhatsAppSaida TSaidaDocumento::WhatsApp(const QString& anexo) const
{
    TWhatsAppSaida w;
    w.anexo = anexo;
    w.empresa = txt(m_dados.Empresa(QStringLiteral("RAZAO")));
    if (m_tipo == TDocumentoSaida::Pedido) {
        // The LEFT JOIN keeps the sale's row when its customer record is missing; the NULL columns
        // then become empty texts and the number is left for the user to fill in.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT P.RAZAO, P.CELULAR1, P.FONE1 FROM VENDAS_MASTER V "
                                                     "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE WHERE V.CODIGO = ?"),
                                      {m_codigo});
        if (q.next()) {
            w.cliente = txt(q.value(0));
            w.fone = txt(q.value(1)).isEmpty() ? txt(q.value(2)) : txt(q.value(1));
        }
        w.titulo = QStringLiteral("Enviar pedido por WhatsApp");
        w.origem = QStringLiteral("PEDIDO");
        w.mensagem = QStringLiteral("Segue o pedido número ") + quatro(m_codigo) + QLatin1Char('.');
        // An empty `anexo` means that the PDF could not be written, and the recipient is told so
        // in the message.
        if (anexo.isEmpty()) w.mensagem += QStringLiteral("\r\n\r\n(nao foi possivel anexar o arquivo)");
    } else {
        // A quote carries its own copy of name and telephones, so the customer table is not
        // consulted.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CLIENTE, CELULAR, TELEFONE FROM ORCAMENTO WHERE CODIGO = ?"),
                                      {m_codigo});
        if (q.next()) {
            w.cliente = txt(q.value(0));
            w.fone = txt(q.value(1)).isEmpty() ? txt(q.value(2)) : txt(q.value(1));
        }
        w.titulo = QStringLiteral("Enviar orçamento por WhatsApp");
        w.origem = QStringLiteral("ORCAMENTO");
        w.mensagem = QStringLiteral("Conforme solicitado, segue o orçamento.");
    }
    return w;
}

bool TSaidaDocumento::EnviarWhatsApp(bool endereco) const
{
    const bool pedido = m_tipo == TDocumentoSaida::Pedido;
    // The PDF comes first because the message text depends on whether there is a file to attach.
    // Sales are written to "PDF" and quotes to "Temp".
    const QString anexo = GerarPdf(pedido ? QStringLiteral("PDF") : QStringLiteral("Temp"), endereco);
    if (anexo.isEmpty() && !pedido) {
        TDialogo::Avisar(QStringLiteral("WhatsApp"), QStringLiteral("Não foi possível gerar o PDF do orçamento."));
        return false;
    }
    const TWhatsAppSaida w = WhatsApp(anexo);
    return TWhatsApp::PerguntarEEnviar(m_dados, w.titulo, w.fone, w.mensagem, w.anexo, w.origem, w.cliente, w.empresa);
}
