/*
 * Draws the printed summary of a manifest on one page, to a PDF or to a painter supplied by the
 * caller. SalvarPDF prepares the A4 writer and hands its printable area to Desenhar, which does
 * the layout. Desenhar works downwards: y holds the top of the next band, and each section adds
 * its own height to it. Box sizes are fractions of the given rectangle, while fonts are set in
 * points. Stamps come last so that they lie over the finished page.
 */
#include "fiscal/mdfe/print/FiscMDFeDAMDFe.h"

#include "common/base/FiscException.h"
#include "devices/impressora/PosImagem.h"
#include "fiscal/print/DesenhoCodigoBarras.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString dinheiro(Currency v)
{
    return FiscTextoRelatorio::FormatFloatBr(v, QStringLiteral(",0.00"));
}

// A titled box: small caption on top, the text below.
void caixa(QPainter& p, const QRectF& r, const QString& titulo, const QString& texto, double pt = 9, bool negrito = false)
{
    p.drawRect(r);
    // Starts from the painter's current font, so the family is inherited. On return the painter
    // keeps the size and weight of this box's text, which is why later direct text sets its own
    // font.
    QFont f = p.font();
    f.setPointSizeF(6);
    f.setBold(false);
    p.setFont(f);
    const QRectF dentro = r.adjusted(r.height() * 0.04 + 8, 4, -8, -4);
    p.drawText(dentro, Qt::AlignLeft | Qt::AlignTop, titulo);
    f.setPointSizeF(pt);
    f.setBold(negrito);
    p.setFont(f);
    // The text starts about a third of the way down the inner area, leaving the top to the
    // caption, and wraps at the box's width.
    p.drawText(dentro.adjusted(0, dentro.height() * 0.32, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
}

} // namespace

QString TFiscMDFeDAMDFeRL::ArquivoPDF(const TMDFe& m) const
{
    QString pasta = PathPDF();
    // The separator is added only to a folder that lacks it; an empty folder must not gain one, or
    // the relative name would point to the root.
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
    return pasta + m.Chave() + QStringLiteral("-mdfe.PDF");
}

QString TFiscMDFeDAMDFeRL::ChaveFormatada(const QString& chave)
{
    QString r;
    // A 44-character key becomes eleven groups of four with ten spaces, 54 characters. A length
    // that is no multiple of four leaves a shorter last group.
    for (int i = 0; i < chave.size(); i += 4) {
        if (!r.isEmpty()) r += QLatin1Char(' ');
        r += chave.mid(i, 4);
    }
    return r;
}

QString TFiscMDFeDAMDFeRL::Documento(const QString& doc)
{
    // The length alone picks the mask: 14 characters are set as a CNPJ and 11 as a CPF, so
    // "12345678901" gives "123.456.789-01". Other lengths, empty included, come back trimmed but
    // unmasked.
    const QString d = doc.trimmed();
    if (d.size() == 14)
        return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') + d.mid(8, 4) +
               QLatin1Char('-') + d.mid(12, 2);
    if (d.size() == 11)
        return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9, 2);
    return d;
}

void TFiscMDFeDAMDFeRL::SalvarPDF(const TMDFe& m, const QString& arquivo, TCarimboDAMDFe carimbo) const
{
    const QFileInfo fi(arquivo);
    // The writer does not create folders, so the path has to exist before it opens the file.
    if (!QDir().mkpath(fi.absolutePath()))
        throw EFiscException(u("Não foi possível criar a pasta do PDF: ") + fi.absolutePath());
    QPdfWriter w(arquivo);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageOrientation(QPageLayout::Portrait);
    // Resolution and margins must be set before width() and height() are read below. They measure
    // the area inside the margins: 194 by 281 mm at 300 dpi, about 2291 by 3319 units.
    w.setResolution(300);
    w.setPageMargins(QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter);
    w.setTitle(QStringLiteral("DAMDFE ") + m.Chave());
    w.setCreator(Sistema.isEmpty() ? QStringLiteral("DAMDFE") : Sistema);
    QPainter p;
    if (!p.begin(&w)) throw EFiscException(u("Não foi possível gravar o PDF: ") + arquivo);
    Desenhar(p, QRectF(QPointF(0, 0), QSizeF(w.width(), w.height())), m, carimbo);
    p.end();
}

void TFiscMDFeDAMDFeRL::Desenhar(QPainter& p, const QRectF& pg, const TMDFe& m, TCarimboDAMDFe carimbo) const
{
    p.save();
    QPen caneta(Qt::black);
    // The line width follows the page width, about 1.9 units on a page 2291 wide, so frames look
    // alike at other resolutions.
    caneta.setWidthF(pg.width() / 1200.0);
    p.setPen(caneta);
    QFont base(QStringLiteral("Helvetica"));
    base.setPointSizeF(9);
    p.setFont(base);
    const double L = pg.left(), W = pg.width();
    const double lin = pg.height() / 40.0; // one band's height
    double y = pg.top();
    const QString chave = m.Chave();

    // Issuer and title.
    const TEnderEmitMDFe& e = m.Emit.enderEmit;
    caixa(p, QRectF(L, y, W * 0.62, lin * 3), u("EMITENTE"),
          m.Emit.xNome + QLatin1Char('\n') + u("CNPJ/CPF: ") + Documento(m.Emit.CNPJCPF) + u("   IE: ") + m.Emit.IE +
              QLatin1Char('\n') + e.xLgr + QStringLiteral(", ") + e.nro + QStringLiteral(" - ") + e.xBairro +
              QStringLiteral(" - ") + e.xMun + QStringLiteral("/") + e.UF,
          8, false);
    caixa(p, QRectF(L + W * 0.62, y, W * 0.38, lin * 3), QString(),
          u("DAMDFE\nDocumento Auxiliar de Manifesto\nEletrônico de Documentos Fiscais"), 10, true);
    y += lin * 3;

    // Key as a barcode with the QR beside it.
    const double qrLado = lin * 4.5;
    const QRectF barras(L, y, W - qrLado, lin * 2.2);
    p.drawRect(barras);
    // The inset keeps white space between the bars and the frame.
    DesenhoCodigoBarras::Desenhar(p, barras.adjusted(W * 0.02, lin * 0.2, -W * 0.02, -lin * 0.2), chave, false);
    const QRectF qr(L + W - qrLado, y, qrLado, qrLado);
    p.drawRect(qr);
    if (!m.qrCodMDFe.isEmpty()) {
        // When no code can be made, the frame stays and its inside is left blank.
        if (const auto r = PosImagem::QRCode(m.qrCodMDFe, 1, 1)) {
            const double lado = std::min(qr.width(), qr.height()) * 0.9;
            // Size of one point of the code: a side of 336 units and 42 points give squares of 8.
            // The lower bound of 1 avoids a division by zero.
            const double mod = lado / std::max(1, r->largura);
            const double x0 = qr.center().x() - lado / 2, y0 = qr.center().y() - lado / 2;
            // The black brush must not outlast this block, or the boxes drawn afterwards would be
            // filled. Without a pen the squares get no outline that would thicken them.
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            // Squares are drawn 2% larger than their pitch, so neighbours overlap and no thin
            // white lines show between them.
            for (int yy = 0; yy < r->altura; ++yy)
                for (int xx = 0; xx < r->largura; ++xx)
                    if (r->ponto(xx, yy)) p.drawRect(QRectF(x0 + xx * mod, y0 + yy * mod, mod * 1.02, mod * 1.02));
            p.restore();
        }
    }
    y += lin * 2.2;
    caixa(p, QRectF(L, y, W - qrLado, lin * 1.2), QStringLiteral("CHAVE DE ACESSO"), ChaveFormatada(chave), 9, true);
    y += lin * 1.2;
    const QString prot = m.protMDFe.nProt.isEmpty()
                             ? QString()
                             : m.protMDFe.nProt + QStringLiteral("  ") + FiscTextoRelatorio::FormatDateTimeBr(m.protMDFe.dhRecbto);
    caixa(p, QRectF(L, y, W - qrLado, lin * 1.1), u("PROTOCOLO DE AUTORIZAÇÃO DE USO"), prot, 9, true);
    // Takes the lower of the two columns, so the next band clears both even if their heights come
    // to differ.
    y = std::max(y + lin * 1.1, qr.bottom());

    // Identification.
    const double c6 = W / 6.0;
    const QStringList ident{QStringLiteral("MODELO"), QStringLiteral("SÉRIE"), QStringLiteral("NÚMERO"), QStringLiteral("FL"),
                            QStringLiteral("DATA E HORA DE EMISSÃO"), QStringLiteral("UF CARREG. / DESCARREG.")};
    const QStringList valores{QString::number(m.ide.mod), QString::number(m.ide.serie), QString::number(m.ide.nMDF),
                              QStringLiteral("1/1"), FiscTextoRelatorio::FormatDateTimeBr(m.ide.dhEmi),
                              m.ide.UFIni + QStringLiteral(" / ") + m.ide.UFFim};
    // Captions and values are paired by index, so both lists must keep six entries in the same
    // order.
    for (int i = 0; i < 6; ++i) caixa(p, QRectF(L + c6 * i, y, c6, lin * 1.1), ident[i], valores[i]);
    y += lin * 1.1;

    // Road modal: vehicles and drivers.
    QStringList placas;
    placas << m.rodo.veicTracao.placa + QStringLiteral(" (") + m.rodo.veicTracao.UF + QLatin1Char(')');
    for (const TVeiculoMDFe& r : m.rodo.veicReboque) placas << r.placa + QStringLiteral(" (") + r.UF + QLatin1Char(')');
    QStringList condutores;
    for (const TCondutorMDFe& c : m.rodo.condutor) condutores << Documento(c.CPF) + QStringLiteral("  ") + c.xNome;
    // One row per line of the longer list plus one for the caption, at least two, each 0.75 of a
    // band. A tractor with two trailers and one driver gives 3 + 1 = 4 rows, or 3 bands.
    const double alt = lin * std::max<qsizetype>(2, std::max(placas.size(), condutores.size()) + 1) * 0.75;
    caixa(p, QRectF(L, y, W * 0.22, alt), u("PLACAS"), placas.join(QLatin1Char('\n')));
    // The registration of the modal comes first; when it is empty, that of the tractor's owner is
    // shown.
    caixa(p, QRectF(L + W * 0.22, y, W * 0.18, alt), QStringLiteral("RNTRC"),
          m.rodo.RNTRC.isEmpty() ? m.rodo.veicTracao.prop.RNTRC : m.rodo.RNTRC);
    caixa(p, QRectF(L + W * 0.40, y, W * 0.60, alt), QStringLiteral("CONDUTORES (CPF / NOME)"), condutores.join(QLatin1Char('\n')));
    y += alt;

    // Totals.
    const double c4 = W / 4.0;
    caixa(p, QRectF(L, y, c4, lin * 1.1), QStringLiteral("QTDE CT-e"), QString::number(m.tot.qCTe));
    caixa(p, QRectF(L + c4, y, c4, lin * 1.1), QStringLiteral("QTDE NF-e"), QString::number(m.tot.qNFe));
    // Any unit code other than "02" is labelled KG.
    caixa(p, QRectF(L + 2 * c4, y, c4, lin * 1.1), QStringLiteral("PESO TOTAL (") +
                                                       (m.tot.cUnid == QLatin1String("02") ? QStringLiteral("TON") : QStringLiteral("KG")) +
                                                       QLatin1Char(')'),
          FiscTextoRelatorio::FormatFloatBr(m.tot.qCarga, QStringLiteral(",0.0000")));
    caixa(p, QRectF(L + 3 * c4, y, c4, lin * 1.1), QStringLiteral("VALOR DA CARGA"), dinheiro(m.tot.vCarga));
    y += lin * 1.1;

    // Documents by unloading city.
    QStringList docs;
    for (const TMunDescargaMDFe& d : m.infMunDescarga) {
        docs << d.xMunDescarga + QStringLiteral(":");
        for (const QString& k : d.infCTe) docs << QStringLiteral("  CT-e ") + ChaveFormatada(k);
        for (const QString& k : d.infNFe) docs << QStringLiteral("  NF-e ") + ChaveFormatada(k);
    }
    // Each city takes one line and each key another. One city with four keys gives 5 + 1 rows of
    // 0.6, or 3.6 bands; the minimum is three rows.
    const double altDocs = lin * std::max<qsizetype>(3, docs.size() + 1) * 0.6;
    caixa(p, QRectF(L, y, W, altDocs), u("DOCUMENTOS VINCULADOS"), docs.join(QLatin1Char('\n')), 8);
    y += altDocs;

    QStringList seguros;
    for (const TSegMDFe& s : m.seg)
        seguros << s.xSeg + QStringLiteral("  ") + Documento(s.CNPJSeg) + u("  Apólice ") + s.nApol +
                       (s.nAver.isEmpty() ? QString() : u("  Averbação ") + s.nAver.join(QStringLiteral(", ")));
    // Without insurance the band is left out and the remarks move up, whereas the remarks box
    // below is drawn even when empty.
    if (!seguros.isEmpty()) {
        const double a = lin * (seguros.size() + 1) * 0.6;
        caixa(p, QRectF(L, y, W, a), QStringLiteral("SEGURO DA CARGA"), seguros.join(QLatin1Char('\n')), 8);
        y += a;
    }
    QString obs = m.infCpl;
    // The line break goes in only when there is text before it, so a lone infAdFisco starts at the
    // top of the box.
    if (!m.infAdFisco.isEmpty()) obs += (obs.isEmpty() ? QString() : QStringLiteral("\n")) + m.infAdFisco;
    caixa(p, QRectF(L, y, W, lin * 3), u("OBSERVAÇÕES"), obs, 8);
    y += lin * 3;
    if (!Site.isEmpty() || !Sistema.isEmpty()) {
        QFont f = base;
        f.setPointSizeF(6);
        p.setFont(f);
        p.drawText(QRectF(L, y, W, lin * 0.6), Qt::AlignRight, Sistema + QStringLiteral(" ") + Site);
    }

    // Stamps across the middle of the page.
    auto diagonal = [&](const QString& t, const QColor& cor) {
        // The text runs level, centred in a strip four bands high around the middle of the page.
        // Saving the painter keeps the large font and the colour from leaking into what follows.
        p.save();
        QFont f = base;
        f.setPointSizeF(60);
        f.setBold(true);
        p.setFont(f);
        p.setPen(cor);
        p.drawText(QRectF(pg.left(), pg.center().y() - lin * 2, pg.width(), lin * 4), Qt::AlignCenter, t);
        p.restore();
    };
    // This notice depends on the document's environment and not on the stamp, so both can appear.
    // A document whose tpAmb was not set also gets it, since that is the field's default.
    if (m.ide.tpAmb == TFiscTipoAmbiente::taHomologacao) {
        QFont f = base;
        f.setPointSizeF(14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(L, pg.bottom() - lin * 1.5, W, lin), Qt::AlignCenter, u("SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO"));
    }
    // An alpha of 140 out of 255 leaves the stamp about 55% opaque, so the fields beneath it can
    // still be read.
    if (carimbo == TCarimboDAMDFe::Cancelado) diagonal(QStringLiteral("MDF-e CANCELADO"), QColor(200, 0, 0, 140));
    if (carimbo == TCarimboDAMDFe::Encerrado) diagonal(QStringLiteral("MDF-e ENCERRADO"), QColor(0, 0, 160, 140));
    p.restore();
}
