/*
 * Draws the same receipt twice on one page, one copy in each half with a dashed line between them.
 * Coordinates are laid out for a 96-dpi page and the painter is scaled to the device, so a printer
 * and a PDF writer share one layout. The logo is decoded once and handed to both copies, while
 * company fields are read from the data module as each copy is drawn.
 */
#include "backoffice/finance/recibo/telas/LayoutRecibo.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/dados/Dados.h"

#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
// `logo` may hold a file path or the image itself: fewer than 1024 bytes with no zero byte are
// first tried as a UTF-8 path. A PNG has zero bytes in its header, so it goes straight to
// decoding. Empty or undecodable input gives a null image, which desenharVia leaves out.
QImage imagemLogo(const QByteArray& logo)
{
    QImage img;
    if (logo.isEmpty()) return img;
    if (logo.size() < 1024 && !logo.contains('\0')) {
        const QString nome = QString::fromUtf8(logo).trimmed();
        if (QFileInfo(nome).isFile() && img.load(nome)) return img;
    }
    img.loadFromData(logo);
    return img;
}

// One receipt in the band [topo, topo + altura) of a page `larg` wide, in pixels of a 96-dpi page.
void desenharVia(QPainter& p, int topo, int larg, int altura, const TRecibo& r, TDados& dados, const QImage& logo)
{
    auto empresa = [&dados](const char* c) { return dados.Empresa(QString::fromLatin1(c)).toString().trimmed(); };
    const int margem = 48;
    const int largura = larg - 2 * margem;
    QFont normal = p.font();
    normal.setPixelSize(14);
    normal.setBold(false);
    QFont negrito = normal;
    negrito.setBold(true);
    QFont titulo = negrito;
    titulo.setPixelSize(24);

    p.setPen(QPen(Qt::black, 1));
    p.drawRect(margem - 12, topo + 16, largura + 24, altura - 32);
    int y = topo + 32;
    if (!logo.isNull()) {
        const QImage l = logo.scaled(140, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPoint(margem, y), l);
    }
    p.setFont(negrito);
    p.drawText(QRect(margem + 150, y, largura - 300, 20), Qt::AlignHCenter, empresa("RAZAO"));
    p.setFont(normal);
    QString endereco = empresa("ENDERECO");
    if (!empresa("NUMERO").isEmpty()) endereco += QStringLiteral(", ") + empresa("NUMERO");
    if (!empresa("BAIRRO").isEmpty()) endereco += QStringLiteral(" - ") + empresa("BAIRRO");
    p.drawText(QRect(margem + 150, y + 20, largura - 300, 18), Qt::AlignHCenter, endereco);
    QString contato = empresa("CIDADE");
    if (!empresa("UF").isEmpty()) contato += QStringLiteral("/") + empresa("UF");
    if (!empresa("FONE").isEmpty()) contato += QStringLiteral("  Fone: ") + empresa("FONE");
    p.drawText(QRect(margem + 150, y + 38, largura - 300, 18), Qt::AlignHCenter, contato);

    // Number and amount on the right.
    p.setFont(titulo);
    // Padding only fills up to four digits: 7 prints as 0007, and 12345 stays whole.
    p.drawText(QRect(margem + largura - 260, y, 260, 30), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("RECIBO nº ") + QString::number(r.codigo).rightJustified(4, QLatin1Char('0')));
    p.setFont(negrito);
    const QRect caixaValor(margem + largura - 220, y + 36, 220, 30);
    p.drawRect(caixaValor);
    p.drawText(caixaValor, Qt::AlignCenter, QStringLiteral("R$ ") + MoedaBr(r.valor));
    y += 96;

    // Draws a bold label with its text wrapped in the width left beside it, then moves `y` below
    // the block. The text is measured with the same font and flags it is drawn with, so the step
    // matches the lines used: one line up to 22 high advances 34, a text 51 high advances 63.
    auto paragrafo = [&](const QString& rotulo, const QString& texto) {
        p.setFont(negrito);
        const int w = p.fontMetrics().horizontalAdvance(rotulo + QLatin1Char(' '));
        p.drawText(QRect(margem, y, w, 22), Qt::AlignLeft | Qt::AlignTop, rotulo);
        p.setFont(normal);
        const QRect area(margem + w, y, largura - w, altura);
        const QRect usado = p.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texto);
        p.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texto);
        y += std::max(22, usado.height()) + 12;
    };
    paragrafo(QStringLiteral("Recebi de"), r.nominal);
    paragrafo(QStringLiteral("a quantia de"), r.Extenso());
    QString referente = r.referente1;
    if (!r.referente2.isEmpty()) referente += QLatin1Char('\n') + r.referente2;
    paragrafo(QStringLiteral("Referente a"), referente);
    p.setFont(normal);
    p.drawText(QRect(margem, y, largura, 22), Qt::AlignLeft, QStringLiteral("e para clareza firmamos o presente"));
    y += 40;
    const QString data =
        QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.emissao, QStringLiteral("dd/MM/yyyy"));
    QString local = empresa("CIDADE");
    if (!empresa("UF").isEmpty()) local += QLatin1Char('-') + empresa("UF");
    p.drawText(QRect(margem, y, largura, 22), Qt::AlignRight, local + QStringLiteral(" - ") + data);

    // Measured up from the bottom of the band, not from `y`, so the signature line keeps its place
    // whatever the length of the paragraphs.
    const int linha = topo + altura - 70;
    p.drawLine(margem + largura / 2 - 180, linha, margem + largura / 2 + 180, linha);
    p.drawText(QRect(margem, linha + 4, largura, 20), Qt::AlignHCenter, QStringLiteral("Assinatura"));
}
} // namespace

void DesenharRecibo(QPagedPaintDevice& dispositivo, const TRecibo& r, TDados& dados, const QByteArray& logo)
{
    QPainter p(&dispositivo);
    // At 300 dpi `k` is 3.125. Width and height are divided by it because the scaled painter
    // multiplies every coordinate back up.
    const double k = dispositivo.logicalDpiX() / 96.0;
    p.scale(k, k);
    const int larg = int(dispositivo.width() / k);
    const int alt = int(dispositivo.height() / k);
    const QImage img = imagemLogo(logo);
    const int metade = alt / 2;
    desenharVia(p, 0, larg, metade, r, dados, img);
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.drawLine(0, metade, larg, metade);
    // Takes the remainder, so an odd height loses no pixel: 1123 gives bands of 561 and 562. The
    // dashed grey pen set above does not carry over, since desenharVia sets its own.
    desenharVia(p, metade, larg, alt - metade, r, dados, img);
}

bool GerarPdfRecibo(const QString& arquivo, const TRecibo& r, TDados& dados, const QByteArray& logo)
{
    {
        // The inner block destroys the writer, and so finishes the file, before its size is read
        // below. Page size and resolution come before the drawing because DesenharRecibo takes its
        // measures from them; at 96 dpi its scale is 1.
        QPdfWriter pdf(arquivo);
        if (!pdf.setPageSize(QPageSize(QPageSize::A4))) return false;
        pdf.setResolution(96);
        pdf.setTitle(QStringLiteral("Recibo ") + QString::number(r.codigo));
        DesenharRecibo(pdf, r, dados, logo);
    }
    return QFileInfo(arquivo).size() > 0;
}
