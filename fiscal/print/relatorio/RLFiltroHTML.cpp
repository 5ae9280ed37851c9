/*
 * Turns a laid-out document into one HTML text and writes it to a file or device. Gerar walks the
 * pages in order: each becomes a box, filled first with the picture desenho makes of its non-text
 * items, then with one absolutely placed span per non-empty text item. The Exportar overload that
 * takes only the document opens FileName and hands it to the one that takes a device, which calls
 * Gerar. A failed open or a short write ends in ERLRelatorio.
 */
#include "fiscal/print/relatorio/RLFiltroHTML.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace {

QString escapar(const QString& s)
{
    return s.toHtmlEscaped();
}

QString px(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("px");
}

QString cor(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// Only items marked paginacao have their marks replaced: on page 2 of 5, "{PAGINA}/{ULTIMA}"
// becomes "2/5". In other items the same characters are printed as they stand.
QString textoDe(const TRLItem& i, const TRLPagina& p)
{
    if (!i.paginacao) return i.texto;
    QString t = i.texto;
    t.replace(QLatin1String("{PAGINA}"), QString::number(p.numero));
    t.replace(QLatin1String("{ULTIMA}"), QString::number(p.ultima));
    return t;
}

// Everything of the page but its texts, as a PNG at twice the layout's resolution.
QByteArray desenho(const TRLPagina& pagina)
{
    TRLDocumento so;
    TRLPagina p;
    // The copy keeps the real page's size, so the drawing lines up with the spans when the image
    // is laid over the page box.
    p.tamanhoMm = pagina.tamanhoMm;
    p.numero = pagina.numero;
    p.ultima = pagina.ultima;
    for (const TRLItem& i : pagina.itens)
        if (i.tipo != TRLItem::Tipo::Texto) p.itens.push_back(i);
    // An empty result tells Gerar to leave out the img element on a page that holds nothing but
    // text.
    if (p.itens.empty()) return {};
    so.Paginas.push_back(std::move(p));
    // 192 dots per inch against the layout's 96: a page box 300 px wide gives an image about 600
    // px wide, which Gerar shows at 300 px again.
    const QImage img = so.Imagem(0, 192);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

} // namespace

QByteArray TRLFiltroHTML::Gerar(const TRLDocumento& documento, const QString& titulo)
{
    QString h;
    h += QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
        "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n<title>");
    h += escapar(titulo);
    h += QStringLiteral("</title>\n<style type=\"text/css\">\n"
                        "body { margin: 0; background: #808080; }\n"
                        "div.pagina { position: relative; margin: 8px auto; background: #ffffff; overflow: hidden; }\n"
                        "div.pagina img.desenho { position: absolute; left: 0; top: 0; }\n"
                        "div.pagina span { position: absolute; white-space: pre; overflow: hidden; line-height: 1; }\n"
                        "</style>\n</head>\n<body>\n");
    for (const TRLPagina& p : documento.Paginas) {
        const QSizeF t = p.TamanhoPx();
        h += QStringLiteral("<div class=\"pagina\" style=\"width: %1; height: %2;\">\n")
                 .arg(px(t.width()), px(t.height()));
        // The picture goes in ahead of the spans: both are positioned absolutely, so the later
        // elements, the texts, are painted on top of it.
        const QByteArray png = desenho(p);
        if (!png.isEmpty())
            h += QStringLiteral(
                     "<img class=\"desenho\" alt=\"\" style=\"width: %1; height: %2;\" src=\"data:image/png;base64,")
                     .arg(px(t.width()), px(t.height())) +
                 QString::fromLatin1(png.toBase64()) + QStringLiteral("\">\n");
        for (const TRLItem& i : p.itens) {
            if (i.tipo != TRLItem::Tipo::Texto) continue;
            const QString texto = textoDe(i, p);
            if (texto.isEmpty()) continue;
            QString estilo =
                QStringLiteral("left: %1; top: %2; width: %3; height: %4; font-family: '%5'; font-size: %6;")
                    .arg(px(i.ret.left()), px(i.ret.top()), px(i.ret.width()), px(i.ret.height()),
                         RLFontes::Familia(i.fonte.Nome), px(i.fonte.Pixels()));
            if (i.fonte.Negrito) estilo += QStringLiteral(" font-weight: bold;");
            if (i.fonte.Italico) estilo += QStringLiteral(" font-style: italic;");
            if (i.fonte.Sublinhado) estilo += QStringLiteral(" text-decoration: underline;");
            if (i.fonte.Cor != QColor(Qt::black)) estilo += QStringLiteral(" color: ") + cor(i.fonte.Cor) + u';';
            if (i.alinhamento & Qt::AlignRight)
                estilo += QStringLiteral(" text-align: right;");
            else if (i.alinhamento & Qt::AlignHCenter)
                estilo += QStringLiteral(" text-align: center;");
            h += QStringLiteral("<span style=\"") + estilo + QStringLiteral("\">") + escapar(texto) +
                 QStringLiteral("</span>\n");
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h.toUtf8();
}

void TRLFiltroHTML::Exportar(const TRLDocumento& documento, QIODevice& saida) const
{
    // A device that is already open is used as it is, from its current position, and it stays open
    // afterwards.
    if (!saida.isOpen() && !saida.open(QIODevice::WriteOnly))
        throw ERLRelatorio(QStringLiteral("Não foi possível gravar o HTML: ") + saida.errorString());
    const QByteArray html = Gerar(documento, Titulo);
    // A write that takes fewer bytes than it was given counts as a failure, just as -1 does.
    if (saida.write(html) != html.size())
        throw ERLRelatorio(QStringLiteral("Não foi possível gravar o HTML: ") + saida.errorString());
}

void TRLFiltroHTML::Exportar(const TRLDocumento& documento) const
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ERLRelatorio(QStringLiteral("Não foi possível gravar o HTML ") + FileName + QStringLiteral(": ") +
                           f.errorString());
    // The file is open by now, so the other overload skips its own open.
    Exportar(documento, f);
}
