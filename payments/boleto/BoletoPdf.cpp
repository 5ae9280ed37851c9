/*
 * Draws bank collection slips one per page, either onto a paged device supplied by the caller or
 * into an A4 PDF sent to a stream or a file. The file version builds on the stream version, which
 * sets up the PDF writer and hands it to the drawing routine. That routine tries the bar code of
 * each title first, then paints receipt, cut line and compensation slip in millimetres from the
 * page's top left corner. The millimetre scale is file-wide state, set for the duration of one
 * drawing run and then put back.
 */
#include "payments/boleto/BoletoPdf.h"

#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/ErrosBoleto.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace boleto {

// Each pair of digits is woven together: the first digit gives five bars, the second the five gaps
// between them. "12" takes "wnnnw" and "nwnnw" and gives "wnnwnnnnww", between the start "nnnn"
// and the stop "wnn". Start and pairs have an even number of elements, so the stop begins on a bar
// and the whole symbol ends on one.
QString ElementosITF(const QString& digitos)
{
    // Indexed by the digit itself; every pattern has two wide and three narrow elements, so all
    // digits take the same width.
    static const char* padroes[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                      "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    if (digitos.size() % 2 != 0) throw EBoleto(QStringLiteral("ITF de um número ímpar de dígitos."));
    QString r = QStringLiteral("nnnn");
    for (int i = 0; i < digitos.size(); i += 2) {
        // digitValue() gives -1 for anything that is not a digit, which must be caught before the
        // value indexes the pattern table.
        const int a = digitos.at(i).digitValue(), b = digitos.at(i + 1).digitValue();
        if (a < 0 || b < 0) throw EBoleto(QStringLiteral("ITF de um texto que não é número: %1.").arg(digitos));
        for (int k = 0; k < 5; ++k) {
            r += QLatin1Char(padroes[a][k]);
            r += QLatin1Char(padroes[b][k]);
        }
    }
    return r + QStringLiteral("wnn");
}

// The symbol is stretched to fill the area's width exactly, with a wide element three times a
// narrow one. A digit takes 9 units, start and stop 4 and 5, so the 44 digits of a slip make 405
// units; over 103 mm a unit is about 0.25 mm.
void DesenharITF(QPainter& p, const QRectF& area, const QString& digitos)
{
    const QString e = ElementosITF(digitos);
    int unidades = 0;
    for (QChar c : e) unidades += c == QLatin1Char('w') ? 3 : 1;
    const qreal modulo = area.width() / unidades;
    qreal x = area.left();
    for (int i = 0; i < e.size(); ++i) {
        const qreal w = (e.at(i) == QLatin1Char('w') ? 3 : 1) * modulo;
        // Even positions are bars and odd ones gaps; a gap paints nothing but still moves x on.
        if (i % 2 == 0) p.fillRect(QRectF(x, area.top(), w, area.height()), Qt::black);
        x += w;
    }
}

namespace {

// Resolution given to the PDF writer, and the scale's value until a drawing run replaces it with
// its device's own.
constexpr int kDpi = 1200;
// Resolution of the device being drawn on (user-interface thread only).
qreal s_dpi = kDpi;

// Millimetres to device units: at 1200 dpi, 25.4 mm gives 1200.
qreal mm(qreal v)
{
    return v * s_dpi / 25.4;
}

// Brazilian format with two decimals: -1234567.8 becomes "-1.234.567,80". It also formats the
// percentages in the instructions, so 2 prints as "2,00".
QString moeda(Currency v)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString s = v.roundCents().toString(2);
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString dec = ponto < 0 ? QStringLiteral("00") : s.mid(ponto + 1);
    QString agrupado;
    bool neg = inteiro.startsWith(QLatin1Char('-'));
    // The sign is taken off before grouping because it would count as a digit: "-123" would come
    // out as "-.123".
    if (neg) inteiro.remove(0, 1);
    for (int i = 0; i < inteiro.size(); ++i) {
        // A dot goes in wherever the digits still to come are a multiple of three; i > 0 keeps it
        // from leading the number.
        if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += QLatin1Char('.');
        agrupado += inteiro.at(i);
    }
    return (neg ? QStringLiteral("-") : QString()) + agrupado + QLatin1Char(',') + dec;
}

// An invalid date leaves its box blank.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Works on a painter it does not own, which must be active and outlive it. Positions and sizes are
// passed in millimetres and converted here.
class TDesenho
{
public:
    explicit TDesenho(QPainter& p) : m_p(p)
    {
        m_rotulo = QFont(QStringLiteral("DejaVu Sans"));
        m_rotulo.setPointSizeF(5.5);
        m_valor = QFont(QStringLiteral("DejaVu Sans"));
        m_valor.setPointSizeF(8);
        m_grande = QFont(QStringLiteral("DejaVu Sans"));
        m_grande.setPointSizeF(11);
        m_grande.setBold(true);
        QPen pen(Qt::black);
        // The pen width is fixed at construction, so the scale must already be that of the device.
        pen.setWidthF(mm(0.2));
        m_p.setPen(pen);
    }
    // A box with its caption on top and the value below, left or right aligned.
    void caixa(qreal x, qreal y, qreal w, qreal h, const QString& rotulo, const QString& valor, bool direita = false,
               bool negrito = false)
    {
        m_p.drawRect(QRectF(mm(x), mm(y), mm(w), mm(h)));
        m_p.setFont(m_rotulo);
        m_p.drawText(QRectF(mm(x + 0.8), mm(y + 0.3), mm(w - 1.6), mm(2.6)), Qt::AlignLeft | Qt::AlignTop, rotulo);
        // Bold is set on a copy, so it does not carry over to the boxes that follow.
        QFont f = m_valor;
        f.setBold(negrito);
        m_p.setFont(f);
        m_p.drawText(QRectF(mm(x + 0.8), mm(y + 2.8), mm(w - 1.6), mm(h - 3.0)),
                     (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap, valor);
    }
    void texto(qreal x, qreal y, qreal w, qreal h, const QString& t, const QFont& f, Qt::Alignment a = Qt::AlignLeft)
    {
        m_p.setFont(f);
        m_p.drawText(QRectF(mm(x), mm(y), mm(w), mm(h)), a | Qt::AlignVCenter, t);
    }
    // Bank name | number-digit | typeable line, with the line under it.
    void cabecalho(qreal y, const TBancoBoleto& banco, const QString& linha)
    {
        texto(10, y, 50, 8, banco.NomeBanco(), m_grande);
        texto(62, y, 22, 8, banco.NumeroComDigito(), m_grande, Qt::AlignHCenter);
        m_p.drawLine(QPointF(mm(62), mm(y + 1)), QPointF(mm(62), mm(y + 8)));
        m_p.drawLine(QPointF(mm(84), mm(y + 1)), QPointF(mm(84), mm(y + 8)));
        QFont f = m_grande;
        f.setPointSizeF(10);
        texto(86, y, 114, 8, linha, f, Qt::AlignRight);
    }
    QPainter& p() { return m_p; }
    QFont m_rotulo, m_valor, m_grande;

private:
    QPainter& m_p;
};

// Lays out one page from top to bottom, with y as the running top edge of the next row. The texts
// used in both halves are prepared once, so receipt and slip show the same values.
void pagina(TDesenho& d, const TBancoBoleto& banco, const TBeneficiarioBoleto& b, const TTituloCobranca& t,
            const TOpcoesPdfBoleto& op)
{
    const QString codigo = MontarCodigoBarras(banco.Numero(), t.Vencimento, t.Valor, banco.CampoLivre(b, t));
    // The typeable line is derived from the same code that is drawn as bars, so the two cannot
    // disagree.
    const QString linha = LinhaFormatada(LinhaDigitavel(codigo));
    const QString nn = banco.NossoNumeroImpresso(b, t);
    const QString agCod = banco.AgenciaCodigo(b);
    const QString beneficiario = b.Nome + QStringLiteral(" - CNPJ/CPF: ") + b.CNPJCPF;
    const QString pagador = t.Pagador.Nome + QStringLiteral(" - CNPJ/CPF: ") + t.Pagador.CNPJCPF;
    QString endereco = t.Pagador.Logradouro;
    if (!t.Pagador.Numero.isEmpty()) endereco += QStringLiteral(", ") + t.Pagador.Numero;
    if (!t.Pagador.Complemento.isEmpty()) endereco += QLatin1Char(' ') + t.Pagador.Complemento;
    endereco += QStringLiteral(" - ") + t.Pagador.Bairro + QStringLiteral(" - ") + t.Pagador.Cidade + QLatin1Char('/') +
                t.Pagador.UF + QStringLiteral(" - CEP ") + t.Pagador.CEP;
    const QString local = t.LocalPagamento.isEmpty() ? QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO")
                                                     : t.LocalPagamento;
    // Without a valid processing date in the options, today's date is printed.
    const QDate processamento = (op.Processamento.isValid() ? op.Processamento : QDateTime::currentDateTime()).date();

    // Payer's receipt
    d.texto(10, 8, 190, 5, QStringLiteral("Recibo do Pagador"), d.m_valor, Qt::AlignRight);
    d.cabecalho(12, banco, linha);
    qreal y = 21;
    d.caixa(10, y, 110, 8, QStringLiteral("Beneficiário"), beneficiario);
    d.caixa(120, y, 45, 8, QStringLiteral("Agência / Código do Beneficiário"), agCod, true);
    d.caixa(165, y, 35, 8, QStringLiteral("Vencimento"), data(t.Vencimento), true, true);
    y += 8;
    d.caixa(10, y, 110, 8, QStringLiteral("Pagador"), t.Pagador.Nome);
    d.caixa(120, y, 25, 8, QStringLiteral("Nº do Documento"), t.NumeroDocumento, true);
    d.caixa(145, y, 30, 8, QStringLiteral("Nosso Número"), nn, true);
    d.caixa(175, y, 25, 8, QStringLiteral("(=) Valor do Documento"), moeda(t.Valor), true, true);
    y += 8;
    d.caixa(10, y, 190, 16, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"), t.Instrucoes.join(QLatin1Char('\n')));
    d.texto(10, y + 17, 190, 4, QStringLiteral("Autenticação mecânica"), d.m_rotulo, Qt::AlignRight);

    // Cut line
    QPen tracejada = d.p().pen();
    tracejada.setStyle(Qt::DashLine);
    // The solid pen is kept so that the slip's boxes below are not drawn dashed.
    const QPen normal = d.p().pen();
    d.p().setPen(tracejada);
    d.p().drawLine(QPointF(mm(10), mm(92)), QPointF(mm(200), mm(92)));
    d.p().setPen(normal);
    d.texto(10, 92, 190, 4, QStringLiteral("Corte na linha pontilhada"), d.m_rotulo, Qt::AlignRight);

    // Compensation slip
    y = 100;
    d.cabecalho(y, banco, linha);
    y += 9;
    d.caixa(10, y, 145, 9, QStringLiteral("Local de Pagamento"), local);
    d.caixa(155, y, 45, 9, QStringLiteral("Vencimento"), data(t.Vencimento), true, true);
    y += 9;
    d.caixa(10, y, 145, 9, QStringLiteral("Beneficiário"), beneficiario);
    d.caixa(155, y, 45, 9, QStringLiteral("Agência / Código do Beneficiário"), agCod, true);
    y += 9;
    d.caixa(10, y, 30, 9, QStringLiteral("Data do Documento"), data(t.Emissao));
    d.caixa(40, y, 40, 9, QStringLiteral("Nº do Documento"), t.NumeroDocumento);
    d.caixa(80, y, 20, 9, QStringLiteral("Espécie Doc."), t.Especie);
    d.caixa(100, y, 15, 9, QStringLiteral("Aceite"), t.Aceite ? QStringLiteral("S") : QStringLiteral("N"));
    d.caixa(115, y, 40, 9, QStringLiteral("Data do Processamento"), data(processamento));
    d.caixa(155, y, 45, 9, QStringLiteral("Nosso Número"), nn, true);
    y += 9;
    d.caixa(10, y, 30, 9, QStringLiteral("Uso do Banco"), QString());
    d.caixa(40, y, 20, 9, QStringLiteral("Carteira"), b.Carteira);
    d.caixa(60, y, 20, 9, QStringLiteral("Espécie"), QStringLiteral("R$"));
    d.caixa(80, y, 35, 9, QStringLiteral("Quantidade"), QString());
    d.caixa(115, y, 40, 9, QStringLiteral("Valor"), QString());
    d.caixa(155, y, 45, 9, QStringLiteral("(=) Valor do Documento"), moeda(t.Valor), true, true);
    y += 9;
    // The receipt shows the title's own instructions only; the slip adds lines for fine, interest
    // and protest to a copy. Zero values add no line.
    QStringList instrucoes = t.Instrucoes;
    if (!t.PercentualMulta.isZero())
        instrucoes << QStringLiteral("Após o vencimento cobrar multa de %1%.").arg(moeda(t.PercentualMulta));
    // The interest type decides how the same number reads: 1 prints as "1,00% ao mês" for a
    // monthly rate and as "R$ 1,00 por dia" for a daily amount.
    if (t.Juros == TJurosCobranca::TaxaMensal && !t.ValorJuros.isZero())
        instrucoes << QStringLiteral("Após o vencimento cobrar juros de %1% ao mês.").arg(moeda(t.ValorJuros));
    if (t.Juros == TJurosCobranca::ValorDia && !t.ValorJuros.isZero())
        instrucoes << QStringLiteral("Após o vencimento cobrar R$ %1 por dia de atraso.").arg(moeda(t.ValorJuros));
    if (t.DiasProtesto > 0) instrucoes << QStringLiteral("Protestar após %1 dias corridos do vencimento.").arg(t.DiasProtesto);
    d.caixa(10, y, 145, 40, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"), instrucoes.join(QLatin1Char('\n')));
    // Five boxes of 8 mm stack up to the 40 mm of the instructions box beside them; changing one
    // height means changing the other.
    d.caixa(155, y, 45, 8, QStringLiteral("(-) Desconto / Abatimento"), QString(), true);
    d.caixa(155, y + 8, 45, 8, QStringLiteral("(-) Outras Deduções"), QString(), true);
    d.caixa(155, y + 16, 45, 8, QStringLiteral("(+) Mora / Multa"), QString(), true);
    d.caixa(155, y + 24, 45, 8, QStringLiteral("(+) Outros Acréscimos"), QString(), true);
    d.caixa(155, y + 32, 45, 8, QStringLiteral("(=) Valor Cobrado"), QString(), true);
    y += 40;
    d.caixa(10, y, 190, 14, QStringLiteral("Pagador"), pagador + QLatin1Char('\n') + endereco);
    y += 14;
    d.texto(120, y, 80, 4, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), d.m_rotulo, Qt::AlignRight);
    DesenharITF(d.p(), QRectF(mm(10), mm(y + 5), mm(103), mm(13)), codigo);
    if (!op.SoftwareHouse.isEmpty()) d.texto(10, y + 20, 190, 4, op.SoftwareHouse, d.m_rotulo);
}

} // namespace

// Raises EBoleto for an empty list, for a title whose bar code cannot be built, or when painting
// cannot start.
void DesenharBoletos(QPagedPaintDevice& dispositivo, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                     const QList<TTituloCobranca>& titulos, const TOpcoesPdfBoleto& opcoes)
{
    if (titulos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum boleto na lista."));
    // Every slip is checked before the device is painted on.
    for (const TTituloCobranca& t : titulos) {
        try {
            // The result is dropped; the call is made for the errors it raises, so that a bad
            // title in the middle of the list stops the run before any page exists.
            MontarCodigoBarras(banco.Numero(), t.Vencimento, t.Valor, banco.CampoLivre(b, t));
        } catch (const EBoleto& e) {
            const QString m = e.Message();
            // A message that already opens with the title's name goes on unchanged, which avoids
            // naming it twice.
            if (m.startsWith(t.Nome())) throw;
            throw EBoleto(t.Nome() + QStringLiteral(", campo \"Vencimento/Valor\": ") + m);
        }
    }
    QPainter p;
    if (!p.begin(&dispositivo)) throw EBoleto(QStringLiteral("Não foi possível desenhar o boleto."));
    const qreal anterior = s_dpi;
    // Must come before TDesenho is built and before anything is drawn, since every measure goes
    // through this scale.
    s_dpi = dispositivo.logicalDpiX();
    try {
        TDesenho d(p);
        for (int i = 0; i < titulos.size(); ++i) {
            // The device starts on its first page, so a new one is needed only from the second
            // title on.
            if (i > 0) dispositivo.newPage();
            pagina(d, banco, b, titulos.at(i), opcoes);
        }
    } catch (...) {
        // The previous scale comes back on failure too; otherwise later measures would use this
        // device's resolution.
        s_dpi = anterior;
        p.end();
        throw;
    }
    s_dpi = anterior;
    p.end();
}

void GerarPdfBoletos(QIODevice& saida, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                     const QList<TTituloCobranca>& titulos, const TOpcoesPdfBoleto& opcoes)
{
    // Checked here as well, before a PDF writer is attached to the output.
    if (titulos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum boleto na lista."));
    QPdfWriter pdf(&saida);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // With no margins the origin is the corner of the sheet, which the fixed millimetre positions
    // count on.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Set before drawing, because the drawing routine reads its scale back from the device.
    pdf.setResolution(kDpi);
    pdf.setTitle(QStringLiteral("Boleto"));
    DesenharBoletos(pdf, banco, b, titulos, opcoes);
}

void GerarPdfBoletos(const QString& arquivo, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                     const QList<TTituloCobranca>& titulos, const TOpcoesPdfBoleto& opcoes)
{
    // The whole PDF is built in memory first, so an error in a title leaves an existing file of
    // that name untouched.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        GerarPdfBoletos(buffer, banco, b, titulos, opcoes);
    }
    QFile f(arquivo);
    // Comparing the count with the size also catches a write that took only part of the bytes.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw EBoleto(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
}

} // namespace boleto
