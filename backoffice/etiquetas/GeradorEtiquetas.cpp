/*
 * Lays out product labels as report pages, one label per row, and writes such pages as PDF. Gerar
 * and GerarPadrao work out each label's corner in millimetres, add a page when the previous one is
 * full and give the label a TPincel, which converts to pixels and appends texts and bars to that
 * page. Gerar leaves the arrangement to desenhar, which follows the layout's style, while
 * GerarPadrao holds its own fixed coordinates. Both load the fonts before drawing, because texts
 * are measured to fit, and both call numerar last, when the page total is known.
 */
#include "backoffice/etiquetas/GeradorEtiquetas.h"

#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "fiscal/print/DesenhoCodigoBarras.h"
#include "fiscal/print/relatorio/RLDestino.h"
#include "fiscal/print/relatorio/RLFonte.h"

#include <QFile>


namespace {

// Decodes literals as UTF-8, which keeps the accents of texts such as "Cód: " and "À vista "
// intact.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// 96 pixels per inch of 25.4 mm, about 3.78 pixels per millimetre; a 40 mm label is about 151
// pixels wide.
constexpr double kPxPorMm = 96.0 / 25.4;

double px(double mm)
{
    return mm * kPxPorMm;
}

// Draws on one page, in millimetres from the label's corner.
class TPincel
{
public:
    // The page is borrowed by reference, so it must outlive the brush and stay in place while the
    // brush is used. Every position given to the drawing methods counts from origemMm, not from
    // the page's corner.
    TPincel(TRLPagina& pagina, QPointF origemMm, QSizeF etiquetaMm)
        : m_pg(pagina), m_origem(origemMm), m_etiqueta(etiquetaMm)
    {}

    QRectF Area(double x, double y, double w, double h) const
    {
        return QRectF(px(m_origem.x() + x), px(m_origem.y() + y), px(w), px(h));
    }

    // One line of text within the box: the font shrinks (down to 60 %) until the text fits, then
    // the text is cut.
    void Texto(const QString& texto, double x, double y, double w, double alturaMm, bool negrito = false,
               Qt::Alignment alinhamento = Qt::AlignLeft)
    {
        if (texto.trimmed().isEmpty() || w <= 0 || alturaMm <= 0) return;
        const QRectF r = Area(x, y, w, alturaMm);
        TRLFonte f = TRLFonte::EmPixels(QStringLiteral("Arial"), r.height() * 0.8, negrito);
        // The loop tests the size before it shrinks it, so the last step may pass this mark: six
        // steps of 0.92 leave about 0.61 of the first size, and a seventh ends near 0.56. Only
        // then are letters cut from the end, down to one at the least.
        const double minimo = f.Pixels() * 0.6;
        QString t = texto.simplified();
        while (RLFontes::Largura(f, t) > r.width() && f.Pixels() > minimo) f.DefinirPixels(f.Pixels() * 0.92);
        while (t.size() > 1 && RLFontes::Largura(f, t) > r.width()) t.chop(1);
        TRLItem i;
        i.tipo = TRLItem::Tipo::Texto;
        i.ret = QRectF(r.left(), r.top(), r.width(), RLFontes::AlturaLinha(f));
        i.texto = t;
        i.fonte = f;
        i.alinhamento = alinhamento;
        // The clip is the whole label, not the text's box: a line may be a little taller than its
        // box, but it does not run into the neighbouring label.
        i.recorte = Area(0, 0, m_etiqueta.width(), m_etiqueta.height());
        m_pg.itens.push_back(std::move(i));
    }

    // The barcode as filled bars, its digits under them; nothing for a code no symbology holds.
    void Barras(const QString& codigo, double x, double y, double w, double h)
    {
        // Keeps printable ASCII only, so a stray control character or accent in the stored code
        // neither reaches the symbology nor shows in the digits.
        QString c;
        for (const QChar ch : codigo.trimmed())
            if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) c += ch;
        if (c.isEmpty() || w <= 0 || h <= 0) return;
        const std::vector<bool> m = DesenhoCodigoBarras::Modulos(c);
        if (m.empty()) return;
        // The digits take 30 % of the height, at most 3 mm: a box of 11 mm gives 3 mm of text and
        // 8 mm of bars, one of 5 mm gives 1.5 and 3.5.
        const double alturaTexto = std::min(3.0, h * 0.3);
        const QRectF area = Area(x, y, w, h - alturaTexto);
        const double modulo = area.width() / double(m.size());
        // Each pair is the first module of a black run and its length in modules, so a run becomes
        // one rectangle. The module width is the box width divided by the module count: a longer
        // code gets thinner bars, never a wider symbol.
        for (const auto& [i, n] : DesenhoCodigoBarras::Barras(m)) {
            TRLItem b;
            b.tipo = TRLItem::Tipo::Retangulo;
            b.ret = QRectF(area.left() + double(i) * modulo, area.top(), double(n) * modulo, area.height());
            b.fundo = Qt::black;
            b.espessura = 0;
            m_pg.itens.push_back(std::move(b));
        }
        // A 12-digit EAN is stored without its check digit, so the caption adds it: 123456789012
        // is printed as 1234567890128.
        const QString legenda =
            DesenhoCodigoBarras::EhEAN13(c) && c.size() == 12 ? c + QString::number(DesenhoCodigoBarras::DigitoEAN13(c)) : c;
        Texto(legenda, x, y + h - alturaTexto, w, alturaTexto, false, Qt::AlignHCenter);
    }

    // Outlines the label's full area; Gerar calls it before desenhar, so the texts and bars come
    // later in the page's item list.
    void Contorno()
    {
        TRLItem r;
        r.tipo = TRLItem::Tipo::Retangulo;
        r.ret = Area(0, 0, m_etiqueta.width(), m_etiqueta.height());
        r.cor = QColor(160, 160, 160);
        r.espessura = 0.5;
        r.estilo = Qt::DashLine;
        m_pg.itens.push_back(std::move(r));
    }

private:
    TRLPagina& m_pg;
    QPointF m_origem;
    QSizeF m_etiqueta;
};

// The row's own cash price wins only if it is filled and differs from the selling price. A row
// with 9,90 in both fields counts as having none, and its price is worked out from the shop's
// discount.
Currency precoVista(const TEtiqueta& e, const TLojaEtiqueta& loja)
{
    if (!e.preco_vista.isZero() && e.preco_vista != e.PR_VENDA) return e.preco_vista;
    return TFilaEtiquetas::PrecoVista(e.PR_VENDA, loja.descontoVista);
}

void desenhar(TPincel& p, TGeradorEtiquetas::Estilo estilo, QSizeF tam, const TEtiqueta& e, const TLojaEtiqueta& loja)
{
    using E = TGeradorEtiquetas::Estilo;
    const double w = tam.width(), h = tam.height();
    // 5 % of the shorter side, but at least 0.8 mm: 1.9 mm on the 63.5 x 38.1 label, 0.8 mm on the
    // 105 x 12 strip, where 5 % would be 0.6.
    const double m = std::max(0.8, std::min(w, h) * 0.05); // inner margin
    const double iw = w - 2 * m;
    const QString preco = TGeradorEtiquetas::Reais(e.PR_VENDA);
    const QString parcelas = TGeradorEtiquetas::Parcelas(e);
    const QString vista = TGeradorEtiquetas::AVista(e, loja);
    // Stays empty unless the shop asks for a collection, even when the row carries one; the styles
    // below test only this text.
    const QString colecao = loja.pedirColecao ? e.COLECAO.trimmed() : QString();
    switch (estilo) {
    case E::Completa: {
        // Description, code and reference, the price, the instalments and cash price when there are
        // any, the barcode in the height left.
        const double l = h / 11.0;
        double y = m;
        p.Texto(e.DESCRICAO, m, y, iw, l * 1.6, true);
        y += l * 1.7;
        QString ref = u("Cód: ") + QString::number(e.CODIGO);
        if (!e.REFERENCIA.trimmed().isEmpty()) ref += u("  Ref: ") + e.REFERENCIA.trimmed();
        if (!e.UNIDADE.trimmed().isEmpty()) ref += u("  ") + e.UNIDADE.trimmed();
        p.Texto(ref, m, y, iw, l * 0.9);
        y += l;
        p.Texto(preco, m, y, iw, l * 2.2, true);
        y += l * 2.3;
        // An empty line takes no height, so the following ones move up and the barcode gains the
        // space.
        for (const QString& t : {parcelas, vista, colecao}) {
            if (t.isEmpty()) continue;
            p.Texto(t, m, y, iw, l * 0.9);
            y += l;
        }
        // The height is what the lines above left over. On "Etiqueta 21" that is about 16.3 mm
        // with no optional line and 5.9 mm with all three. Barras draws nothing if the rest is
        // zero or less, so a further line here costs barcode height first.
        p.Barras(e.CODBARRA, m, y + l * 0.2, iw, h - m - y - l * 0.2);
        break;
    }
    case E::Compacta: {
        const double l = h / 7.0;
        p.Texto(e.DESCRICAO, m, m, iw, l * 1.1, true);
        p.Texto(preco, m, m + l * 1.2, iw * 0.55, l * 1.6, true);
        // There is room for one text beside the price: the instalments come first, and the cash
        // price appears only on rows without them.
        p.Texto(parcelas.isEmpty() ? vista : parcelas, m + iw * 0.56, m + l * 1.4, iw * 0.44, l * 0.9);
        p.Barras(e.CODBARRA, m, m + l * 3.0, iw, h - 2 * m - l * 3.0);
        break;
    }
    case E::Mini: {
        const double l = h / 6.0;
        p.Texto(e.DESCRICAO, m, m, iw, l, true);
        p.Texto(preco, m, m + l, iw, l * 1.4, true);
        p.Barras(e.CODBARRA, m, m + l * 2.5, iw, h - 2 * m - l * 2.5);
        break;
    }
    case E::Faixa: {
        // A strip: description and code on the left, the price on the right.
        const double l = (h - 2 * m) / 2.0;
        p.Texto(e.DESCRICAO, m, m, iw * 0.62, l, true);
        // This style draws no bars; the code is printed as text, and a product without a barcode
        // shows its internal code instead.
        p.Texto(e.CODBARRA.trimmed().isEmpty() ? QString::number(e.CODIGO) : e.CODBARRA.trimmed(), m, m + l, iw * 0.62,
                l * 0.9);
        p.Texto(preco, m + iw * 0.64, m, iw * 0.36, 2 * l, true, Qt::AlignRight);
        break;
    }
    case E::Gondola: {
        // The shelf tag: a large price, the instalments and the cash price, the barcode at the foot.
        const double l = h / 10.0;
        p.Texto(e.DESCRICAO, m, m, iw, l * 1.2, true);
        p.Texto(preco, m, m + l * 1.4, iw * 0.6, l * 3.2, true);
        p.Texto(parcelas, m + iw * 0.62, m + l * 1.6, iw * 0.38, l);
        p.Texto(vista, m + iw * 0.62, m + l * 2.8, iw * 0.38, l);
        p.Texto(u("Cód: ") + QString::number(e.CODIGO) +
                    (e.UNIDADE.trimmed().isEmpty() ? QString() : u("  ") + e.UNIDADE.trimmed()),
                m, m + l * 4.8, iw * 0.5, l * 0.9);
        if (!colecao.isEmpty()) p.Texto(colecao, m + iw * 0.5, m + l * 4.8, iw * 0.5, l * 0.9);
        // The bars use the middle 60 % of the width and start below the code line, which ends at
        // 5.7 l under the margin.
        p.Barras(e.CODBARRA, m + iw * 0.2, m + l * 6.0, iw * 0.6, h - 2 * m - l * 6.0);
        break;
    }
    case E::Colecao: {
        const double l = h / 6.0;
        p.Texto(e.DESCRICAO, m, m, iw, l, true);
        p.Texto(preco, m, m + l, iw * 0.55, l * 1.4, true);
        // The reference fills the collection's place when there is no collection to print.
        p.Texto(colecao.isEmpty() ? e.REFERENCIA : colecao, m + iw * 0.56, m + l * 1.1, iw * 0.44, l);
        p.Barras(e.CODBARRA, m, m + l * 2.5, iw, h - 2 * m - l * 2.5);
        break;
    }
    }
}

TRLPagina novaPagina(QSizeF tamanho, int numero)
{
    TRLPagina pg;
    pg.tamanhoMm = tamanho;
    pg.numero = numero;
    return pg;
}

void numerar(TRLDocumento& doc)
{
    // Every page carries the total, so this can run only after the last page has been added.
    for (TRLPagina& p : doc.Paginas) p.ultima = doc.QuantidadePaginas();
}

} // namespace

TLojaEtiqueta TLojaEtiqueta::DaEmpresa(TDados& dados)
{
    TLojaEtiqueta l;
    l.fantasia = dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
    // Accepts a decimal comma or point: "5,5" becomes 5.5. Blank or unreadable text gives zero,
    // which turns the cash price line off, and abs() lets a discount typed as "-5" count as 5.
    l.descontoVista = Currency::parse(dados.Empresa(QStringLiteral("DESC_AVISTA_ETIQUETAS"))
                                          .toString()
                                          .trimmed()
                                          .replace(QLatin1Char(','), QLatin1Char('.')))
                          .value_or(Currency())
                          .abs();
    l.pedirColecao = dados.Empresa(QStringLiteral("PEDIR_COLE_ETIQUETA")).toString().trimmed() == QLatin1String("S");
    return l;
}

const QList<TGeradorEtiquetas::TModelo>& TGeradorEtiquetas::Modelos()
{
    using E = Estilo;
    const QSizeF a4(210, 297), carta(215.9, 279.4);
    // The position in this list is the layout's number: Gerar takes it and kModeloColecao (13)
    // points at "etiqueta 60", so an entry inserted before that one shifts both. The values follow
    // the order of TModelo's fields, sizes being width then height. The names are no guide to that
    // order: "20x40" is 40 mm wide, "70x50" is 70 mm wide.
    static const QList<TModelo> m{
        {u("Etiqueta 21"), a4, {63.5, 38.1}, 3, 7, {7.2, 15.15}, {2.5, 0}, E::Completa},
        {u("Etiqueta 33"), a4, {64, 24.3}, 3, 11, {9, 14.85}, {0, 0}, E::Compacta},
        {u("Etiqueta 65"), a4, {38.1, 21.2}, 5, 13, {4.75, 10.7}, {2.5, 0}, E::Mini},
        {u("Etiqueta Argox 20x40"), {40, 20}, {40, 20}, 1, 1, {0, 0}, {0, 0}, E::Mini},
        {u("Etiqueta Argox 22x33"), {33, 22}, {33, 22}, 1, 1, {0, 0}, {0, 0}, E::Mini},
        {u("Etiqueta Argox 30x50"), {50, 30}, {50, 30}, 1, 1, {0, 0}, {0, 0}, E::Compacta},
        {u("Etiqueta Argox 70x50"), {70, 50}, {70, 50}, 1, 1, {0, 0}, {0, 0}, E::Completa},
        {u("Etiqueta Argox 105x12"), {105, 12}, {105, 12}, 1, 1, {0, 0}, {0, 0}, E::Faixa},
        {u("Etiqueta Argox 115x35"), {115, 35}, {115, 35}, 1, 1, {0, 0}, {0, 0}, E::Gondola},
        {u("Etiqueta Vertica l74x42"), {42, 74}, {42, 74}, 1, 1, {0, 0}, {0, 0}, E::Completa},
        {u("Etiqueta Zebra 105x60"), {105, 60}, {105, 60}, 1, 1, {0, 0}, {0, 0}, E::Gondola},
        {u("etiqueta_gondula"), a4, {99, 34}, 2, 8, {4.5, 12.5}, {3, 0}, E::Gondola},
        {u("etiqueta 30"), carta, {66.7, 25.4}, 3, 10, {4.8, 12.7}, {3.2, 0}, E::Compacta},
        {u("etiqueta 60"), a4, {48, 18}, 4, 15, {9, 13.5}, {0, 0}, E::Colecao},
        {u("etiqueta 80"), carta, {44.45, 12.7}, 4, 20, {14.3, 12.7}, {3.18, 0}, E::Mini},
    };
    return m;
}

QStringList TGeradorEtiquetas::NomesModelos()
{
    QStringList r;
    for (const TModelo& m : Modelos()) r << m.nome;
    return r;
}

QString TGeradorEtiquetas::Reais(Currency valor)
{
    return u("R$ ") + MoedaBr(valor);
}

QString TGeradorEtiquetas::Parcelas(const TEtiqueta& e)
{
    if (e.prazo_etiq <= 1) return {};
    // An instalment value kept in the row is printed as it is; zero means it has to be calculated
    // from the price and the number of instalments.
    const Currency parcela = e.valor_parcela.isZero() ? TFilaEtiquetas::ValorParcela(e.PR_VENDA, e.prazo_etiq)
                                                      : e.valor_parcela;
    return QString::number(e.prazo_etiq) + u("x de ") + Reais(parcela);
}

QString TGeradorEtiquetas::AVista(const TEtiqueta& e, const TLojaEtiqueta& loja)
{
    // The shop's discount switches the line on: without it nothing is printed, even if the row has
    // its own cash price.
    if (loja.descontoVista.isZero()) return {};
    return u("À vista ") + Reais(precoVista(e, loja));
}

TRLDocumento TGeradorEtiquetas::Gerar(int modelo, const QList<TEtiqueta>& linhas, const TLojaEtiqueta& loja,
                                      bool previa)
{
    // Checked before the list is indexed below, since QList::at requires a valid index.
    if (modelo < 0 || modelo >= Modelos().size()) throw EFiscException(QStringLiteral("Modelo de etiqueta inexistente: %1").arg(modelo));
    RLFontes::Carregar();
    const TModelo& m = Modelos().at(modelo);
    const int porPagina = std::max(1, m.colunas * m.linhas);
    TRLDocumento doc;
    for (int n = 0; n < linhas.size(); ++n) {
        const int naPagina = n % porPagina;
        if (naPagina == 0) doc.Paginas.push_back(novaPagina(m.pagina, doc.QuantidadePaginas() + 1));
        const int col = naPagina % m.colunas, lin = naPagina / m.colunas;
        const QPointF origem(m.margem.width() + col * (m.etiqueta.width() + m.espaco.width()),
                             m.margem.height() + lin * (m.etiqueta.height() + m.espaco.height()));
        // Built after the page is pushed and used for this label alone, because it holds a
        // reference to an element of doc.Paginas, which grows as the loop goes on.
        TPincel p(doc.Paginas.back(), origem, m.etiqueta);
        if (previa) p.Contorno();
        desenhar(p, m.estilo, m.etiqueta, linhas.at(n), loja);
    }
    numerar(doc);
    return doc;
}

QStringList TGeradorEtiquetas::TamanhosPadrao()
{
    return {u("25x45"), u("25x40"), u("25x45 Lote"), u("25x40 Gondola")};
}

TRLDocumento TGeradorEtiquetas::GerarPadrao(const QString& tamanho, int colunas, const QList<TEtiqueta>& linhas,
                                            const TLojaEtiqueta& loja, const QString& validade)
{
    RLFontes::Carregar();
    const QString t = tamanho.trimmed();
    enum class L { L25x45, L25x40, Lote, Gondola, Uma } layout;
    // With one column only the gondola tag has its own layout; "25x45" and the other sizes all use
    // Uma. Any other column count is handled as two.
    if (colunas == 1)
        layout = t == u("25x40 Gondola") ? L::Gondola : L::Uma;
    else if (t == u("25x45"))
        layout = L::L25x45;
    else if (t == u("25x40"))
        layout = L::L25x40;
    else if (t == u("25x45 Lote"))
        layout = L::Lote;
    else
        return {}; // two columns of the gondola tag (or an unknown size) print nothing
    const QSizeF pagina = layout == L::L25x40 ? QSizeF(90, 30) : layout == L::Gondola ? QSizeF(45, 30) : QSizeF(103, 30);
    const int across = (layout == L::Gondola || layout == L::Uma) ? 1 : 2;
    // Two labels split the paper in halves: 51.5 mm each on the 103 mm roll, 45 mm each on the 90
    // mm one. With an odd number of rows the right half of the last page stays blank.
    const double largura = across == 2 ? pagina.width() / 2.0 : pagina.width();
    TRLDocumento doc;
    for (int n = 0; n < linhas.size(); ++n) {
        if (n % across == 0) doc.Paginas.push_back(novaPagina(pagina, doc.QuantidadePaginas() + 1));
        const TEtiqueta& e = linhas.at(n);
        TPincel p(doc.Paginas.back(), QPointF((n % across) * largura, 0), QSizeF(largura, pagina.height()));
        const double m = 1.2, iw = largura - 2 * m;
        const QString preco = TGeradorEtiquetas::Reais(e.PR_VENDA);
        // A missing purchase date gives an empty text, which Texto skips.
        const QString data = e.dt_ult_comp.isValid() ? e.dt_ult_comp.toString(QStringLiteral("dd/MM/yy")) : QString();
        switch (layout) {
        case L::L25x45:
        case L::L25x40:
            p.Texto(e.DESCRICAO, m, m, iw, 3.2, true);
            // The colour appears only on "25x45", whose label is 6.5 mm wider than that of
            // "25x40".
            p.Texto(u("Ref: ") + e.REFERENCIA.trimmed() +
                        (layout == L::L25x45 && !e.Cor.trimmed().isEmpty() ? u("  Cor: ") + e.Cor.trimmed() : QString()) +
                        u("  ") + e.UNIDADE.trimmed(),
                    m, m + 3.4, iw, 2.6);
            p.Barras(e.CODBARRA, m, m + 6.2, iw, 11);
            p.Texto(preco, m, m + 17.6, iw * 0.6, 4.2, true);
            p.Texto(data, m + iw * 0.62, m + 18.0, iw * 0.38, 2.6, false, Qt::AlignRight);
            p.Texto(u("Ant/Atu:") + e.antatu.trimmed(), m, m + 22.2, iw * 0.5, 2.6);
            p.Texto(loja.fantasia, m + iw * 0.5, m + 22.2, iw * 0.5, 2.6, false, Qt::AlignRight);
            break;
        case L::Lote:
            p.Texto(e.DESCRICAO, m, m, iw, 3.2, true);
            p.Barras(e.CODBARRA, m, m + 3.6, iw, 11);
            p.Texto(preco, m, m + 15.2, iw, 4.2, true);
            // The batch shown is the row's own tamanho field, unrelated to the parameter of that
            // name, which selects the layout; validade is the same on all labels of the run.
            p.Texto(u("Lote:") + e.tamanho.trimmed() + u("  ") + validade.trimmed(), m, m + 19.8, iw, 2.8);
            p.Texto(loja.fantasia, m, m + 23.0, iw, 2.6);
            break;
        case L::Gondola:
            p.Texto(e.DESCRICAO, m, m, iw, 3.4, true);
            p.Texto(preco, m, m + 3.8, iw, 6, true);
            p.Barras(e.CODBARRA, m, m + 10.4, iw, 11);
            p.Texto(loja.fantasia, m, m + 22.6, iw, 2.6);
            break;
        case L::Uma:
            p.Texto(e.DESCRICAO, m, m, iw, 3.4, true);
            p.Texto(preco, m, m + 3.8, iw * 0.5, 6, true);
            p.Texto(u("Ref: ") + e.REFERENCIA.trimmed() + u("  ") + e.UNIDADE.trimmed(), m + iw * 0.52, m + 4.6,
                    iw * 0.48, 3);
            // The barcode keeps to the left 60 % of the width, leaving the right side free for the
            // shop's name at its foot.
            p.Barras(e.CODBARRA, m, m + 10.4, iw * 0.6, 13);
            p.Texto(loja.fantasia, m + iw * 0.62, m + 20.4, iw * 0.38, 2.8, false, Qt::AlignRight);
            break;
        }
    }
    numerar(doc);
    return doc;
}

void TGeradorEtiquetas::SalvarPdf(const TRLDocumento& doc, const QString& arquivo, const QString& titulo)
{
    TRLFiltroPDF f;
    f.FileName = arquivo;
    f.Info.Titulo = titulo;
    f.Info.Criador = QStringLiteral("Zorovezida");
    f.Exportar(doc);
}
