#include "fiscal/print/relatorio/RLDocumento.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

QString textoDe(const TRLItem& i, const TRLPagina& pg)
{
    if (!i.paginacao) return i.texto;
    QString t = i.texto;
    t.replace(QLatin1String("{PAGINA}"), QString::number(pg.numero));
    t.replace(QLatin1String("{ULTIMA}"), QString::number(pg.ultima));
    return t;
}

QString xml(const QString& s)
{
    return s.toHtmlEscaped();
}

QByteArray xmp(const TRLInfoPDF& info)
{
    QString x;
    x += QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                        "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n");
    if (!info.Titulo.isEmpty())
        x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n")
                 .arg(xml(info.Titulo));
    if (!info.Autor.isEmpty())
        x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(xml(info.Autor));
    if (!info.Assunto.isEmpty())
        x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt>"
                            "</dc:description>\n")
                 .arg(xml(info.Assunto));
    if (!info.PalavrasChave.isEmpty())
        x += QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>\n").arg(xml(info.PalavrasChave));
    if (!info.Criador.isEmpty()) x += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(xml(info.Criador));
    x += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
    return x.toUtf8();
}

} // namespace

QPageLayout TRLPagina::Layout() const
{
    const QSizeF mm = tamanhoMm;
    const bool deitada = mm.width() > mm.height();
    const QSizeF retrato = deitada ? mm.transposed() : mm;
    return QPageLayout(QPageSize(retrato, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       deitada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

namespace {

void desenharTexto(QPainter& p, const TRLItem& i, const QString& t, double dpi)
{
    if (t.isEmpty()) return;
    const bool recorta = i.recorte.isValid() && !i.recorte.isEmpty();
    if (recorta) {
        p.save();
        p.setClipRect(i.recorte, Qt::IntersectClip);
    }
    p.setFont(RLFontes::FonteQt(i.fonte, dpi));
    p.setPen(i.fonte.Cor);
    const double largura = RLFontes::Largura(i.fonte, t);
    const double asc = RLFontes::Ascendente(i.fonte);
    const auto alinhar = [&](double comprimento) {
        if (i.alinhamento & Qt::AlignRight) return comprimento - largura;
        if (i.alinhamento & Qt::AlignHCenter) return (comprimento - largura) / 2;
        return 0.0;
    };
    if (i.angulo == 90) {
        p.save();
        p.translate(i.ret.left(), i.ret.bottom());
        p.rotate(-90);
        p.drawText(QPointF(alinhar(i.ret.height()), asc), t);
        p.restore();
    } else if (i.angulo == 270) {
        p.save();
        p.translate(i.ret.right(), i.ret.top());
        p.rotate(90);
        p.drawText(QPointF(alinhar(i.ret.height()), asc), t);
        p.restore();
    } else {
        p.drawText(QPointF(i.ret.left() + alinhar(i.ret.width()), i.ret.top() + asc), t);
    }
    if (recorta) p.restore();
}

} // namespace

QStringList TRLDocumento::Textos(int pagina) const
{
    QStringList r;
    const TRLPagina& pg = Paginas.at(size_t(pagina));
    for (const TRLItem& i : pg.itens)
        if (i.tipo == TRLItem::Tipo::Texto) r << textoDe(i, pg);
    return r;
}

void TRLDocumento::Acrescentar(TRLDocumento&& outro)
{
    for (TRLPagina& p : outro.Paginas) Paginas.push_back(std::move(p));
    outro.Paginas.clear();
}

void TRLDocumento::Desenhar(QPainter& p, int pagina, double dpi) const
{
    const TRLPagina& pg = Paginas.at(size_t(pagina));
    p.save();
    const double s = dpi / 96.0;
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const TRLItem& i : pg.itens) {
        switch (i.tipo) {
        case TRLItem::Tipo::Retangulo:
            if (i.fundo.alpha() > 0) p.fillRect(i.ret, i.fundo);
            if (i.espessura > 0 && i.cor.alpha() > 0 && i.estilo != Qt::NoPen) {
                p.setPen(QPen(i.cor, i.espessura, i.estilo, Qt::SquareCap, Qt::MiterJoin));
                p.setBrush(Qt::NoBrush);
                p.drawRect(i.ret);
            }
            break;
        case TRLItem::Tipo::Linha:
            p.setPen(QPen(i.cor, i.espessura, i.estilo, Qt::FlatCap));
            p.drawLine(i.ret.topLeft(), i.ret.bottomRight());
            break;
        case TRLItem::Tipo::Imagem:
            if (i.imagem && !i.imagem->isNull()) p.drawImage(i.ret, *i.imagem);
            break;
        case TRLItem::Tipo::Texto:
            desenharTexto(p, i, textoDe(i, pg), dpi);
            break;
        }
    }
    p.restore();
}

QImage TRLDocumento::Imagem(int pagina, double dpi) const
{
    const QSizeF px = Paginas.at(size_t(pagina)).TamanhoPx() * (dpi / 96.0);
    QImage img(int(std::ceil(px.width())), int(std::ceil(px.height())), QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    Desenhar(p, pagina, img.logicalDpiY());
    p.end();
    return img;
}

void TRLDocumento::ExportarPDF(QIODevice& saida, const TRLInfoPDF& info) const
{
    if (!saida.isOpen() && !saida.open(QIODevice::WriteOnly))
        throw ERLRelatorio(QStringLiteral("Erro ao gerar PDF: %1").arg(saida.errorString()));
    if (!saida.isWritable()) throw ERLRelatorio(QStringLiteral("Erro ao gerar PDF: destino sem escrita"));
    RLFontes::Carregar();
    QPdfWriter w(&saida);
    w.setResolution(1200);
    w.setTitle(info.Titulo);
    w.setCreator(info.Criador);
    w.setDocumentXmpMetadata(xmp(info));
    Desenhar(w);
}

void TRLDocumento::Desenhar(QPagedPaintDevice& dispositivo) const
{
    RLFontes::Carregar();
    if (!Paginas.empty()) dispositivo.setPageLayout(Paginas.front().Layout());
    QPainter p;
    if (!p.begin(&dispositivo))
        throw ERLRelatorio(QStringLiteral("Erro de impressão: o destino não pôde ser iniciado"));
    for (size_t n = 0; n < Paginas.size(); ++n) {
        if (n > 0) {
            dispositivo.setPageLayout(Paginas[n].Layout());
            dispositivo.newPage();
        }
        Desenhar(p, int(n), dispositivo.logicalDpiY());
    }
    if (!p.end()) throw ERLRelatorio(QStringLiteral("Erro de impressão: o destino não pôde ser concluído"));
}
