/*
 * Lays a report out into pages of positioned items. Controls and bands turn themselves into items
 * through Emitir, in layout pixels; TRLPreparacao then asks the report's callbacks for records,
 * fills pages band by band and moves the items to paper coordinates with margins and scale.
 * Preparar makes one report's document, and PrepararCadeia appends those of the reports linked
 * after it. Callbacks and page filling share the report's page number, remaining height, content
 * offset and content width, which are updated while pages are made.
 */
#include "fiscal/print/relatorio/RLRelatorio.h"

#include "devices/impressora/PosImagem.h"

#include <cmath>
#include <limits>

namespace {

// Layout pixels in a millimetre, about 3.78: 80 mm of paper are some 302 pixels.
constexpr double kPxPorMm = 96.0 / 25.4;

QString umaLinha(QString t)
{
    // The pair goes first, so that a Windows line break becomes one blank and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    return t;
}

// The top of a block `bloco` high in a box of `altura` by the vertical alignment.
double topoAlinhado(Qt::Alignment a, double y, double altura, double bloco)
{
    // For a box at y 10, 30 high, and a block 20 high, the bottom gives 20, the centre 15 and the
    // top 10. A block higher than its box starts above it with bottom or centre alignment.
    if (a & Qt::AlignBottom) return y + altura - bloco;
    if (a & Qt::AlignVCenter) return y + (altura - bloco) / 2;
    return y;
}

// A filled area without an outline: backgrounds, bars and QR modules all come from here, and a
// visible pen would make bars wider than their modules.
TRLItem retangulo(const QRectF& r, const QColor& fundo)
{
    TRLItem i;
    i.tipo = TRLItem::Tipo::Retangulo;
    i.ret = r;
    i.fundo = fundo;
    i.espessura = 0;
    i.cor = Qt::transparent;
    return i;
}

} // namespace

// ------------------------------------------------------------------------------------ controls

double TRLRotulo::LarguraTexto() const
{
    return RLFontes::Largura(Fonte, umaLinha(Texto));
}

// Fits the box to the text on one line: a text 42.3 wide gives ceil(42.3) + 1 = 44. With right
// alignment the left edge moves instead of the right one, so Direita() has to be read before
// Largura changes.
void TRLRotulo::AjustarTamanho()
{
    const double l = std::ceil(LarguraTexto()) + 1;
    if (Alinhamento & Qt::AlignRight) Esquerda = Direita() - l;
    Largura = l;
    Altura = std::ceil(RLFontes::Altura(Fonte));
}

void TRLRotulo::emitirLinha(TRLEmissao& e, const QString& linha, double x, double y, double largura, double altura,
                            const QRectF& recorte) const
{
    // An empty line makes no item; TRLMemo still steps down by its height, so the blank line
    // shows.
    if (linha.isEmpty()) return;
    TRLItem i;
    i.tipo = TRLItem::Tipo::Texto;
    i.texto = linha;
    i.fonte = Fonte;
    i.alinhamento = Alinhamento & Qt::AlignHorizontal_Mask;
    // The page marks are still in the text at this point and its final width is unknown, so such a
    // line gets no clip below.
    i.paginacao = Paginacao;
    i.ret = QRectF(x, y, largura, altura);
    // Cut only what would spill out of the box.
    if (Recortar && !Paginacao && RLFontes::Largura(Fonte, linha) > largura + 0.5) i.recorte = recorte;
    e.Adicionar(std::move(i));
}

void TRLRotulo::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    if (Fundo.alpha() > 0) e.Adicionar(retangulo(QRectF(x, y, Largura, altura), Fundo));
    const double h = RLFontes::Altura(Fonte);
    const double topo = topoAlinhado(Alinhamento, y, altura, h);
    // The clip reaches 2 pixels above and below the line, so it cuts the text at the sides without
    // touching accents or descenders that stand out a little.
    emitirLinha(e, umaLinha(Texto), x, topo, Largura, h, QRectF(x, topo - 2, Largura, h + 4));
}

// An empty text has no lines here, whereas Quebrar would give one empty line. With wrapping off,
// lines may be wider than the box, and emitirLinha decides on clipping them.
QStringList TRLMemo::Linhas() const
{
    if (Texto.isEmpty()) return {};
    if (QuebraAutomatica) return RLFontes::Quebrar(Fonte, Texto, Largura);
    QString t = Texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t.split(u'\n');
}

double TRLMemo::AlturaTexto() const
{
    return Linhas().size() * RLFontes::AlturaLinha(Fonte);
}

int TRLMemo::LinhasQueCabem() const
{
    const double lh = RLFontes::AlturaLinha(Fonte);
    return lh > 0 ? int(std::floor((Altura + 0.5) / lh)) : 0;
}

double TRLMemo::AlturaNecessaria() const
{
    return CrescerAuto ? std::max(Altura, AlturaTexto()) : Altura;
}

void TRLMemo::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    if (Fundo.alpha() > 0) e.Adicionar(retangulo(QRectF(x, y, Largura, altura), Fundo));
    QStringList linhas = Linhas();
    const double lh = RLFontes::AlturaLinha(Fonte);
    // A memo of fixed height loses the lines at its end that do not fit in the height it is given;
    // a growing one emits them all. The cut comes before the alignment, which needs the height of
    // the lines that are left.
    if (!CrescerAuto) {
        const int cabem = lh > 0 ? int(std::floor((altura + 0.5) / lh)) : 0;
        while (linhas.size() > cabem) linhas.removeLast();
    }
    double topo = topoAlinhado(Alinhamento, y, altura, linhas.size() * lh);
    for (const QString& l : linhas) {
        emitirLinha(e, l, x, topo, Largura, lh, QRectF(x, topo - 2, Largura, lh + 4));
        topo += lh;
    }
}

void TRLRotuloGirado::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    if (Fundo.alpha() > 0) e.Adicionar(retangulo(QRectF(x, y, Largura, altura), Fundo));
    const QString t = umaLinha(Texto);
    if (t.isEmpty()) return;
    const double h = RLFontes::Altura(Fonte);
    TRLItem i;
    i.tipo = TRLItem::Tipo::Texto;
    i.texto = t;
    i.fonte = Fonte;
    // Every angle but 270 is taken as 90.
    i.angulo = Angulo == 270 ? 270 : 90;
    i.paginacao = Paginacao;
    // The text runs along the box's height, aligned along it by the horizontal alignment (left:
    // from where the reading starts); its line sits in the middle of the box's width.
    i.alinhamento = Alinhamento & Qt::AlignHorizontal_Mask;
    i.ret = QRectF(x + (Largura - h) / 2, y, h, altura);
    e.Adicionar(std::move(i));
}

// A line runs through the middle of its box, and its two end points are stored as the corners of
// ret, which therefore has no height or no width.
void TRLDesenho::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    TRLItem i;
    i.cor = Cor;
    i.fundo = Fundo;
    i.espessura = Espessura;
    i.estilo = Estilo;
    switch (Tipo) {
    case Forma::Retangulo:
        i.tipo = TRLItem::Tipo::Retangulo;
        i.ret = QRectF(x, y, Largura, altura);
        break;
    case Forma::LinhaHorizontal:
        i.tipo = TRLItem::Tipo::Linha;
        i.ret = QRectF(QPointF(x, y + altura / 2), QPointF(x + Largura, y + altura / 2));
        break;
    case Forma::LinhaVertical:
        i.tipo = TRLItem::Tipo::Linha;
        i.ret = QRectF(QPointF(x + Largura / 2, y), QPointF(x + Largura / 2, y + altura));
        break;
    }
    e.Adicionar(std::move(i));
}

// Where the picture lands in its box. Esticar without Dimensionar fills the box and may distort;
// otherwise the proportions hold, and a picture smaller than the box is enlarged only with
// Esticar. A picture of 200 by 100 in a box of 100 by 100 gets f = min(0.5, 1) = 0.5, so it is 100
// by 50, and Centralizar puts it 25 pixels down.
QRectF TRLImagem::Destino(double x, double y, double largura, double altura) const
{
    if (Vazia() || largura <= 0 || altura <= 0) return {};
    const double iw = Imagem->width(), ih = Imagem->height();
    double w = iw, h = ih;
    if (Esticar && !Dimensionar) return QRectF(x, y, largura, altura);
    if (Esticar || iw > largura || ih > altura) {
        const double f = std::min(largura / iw, altura / ih);
        w = iw * f;
        h = ih * f;
    }
    if (Centralizar) return QRectF(x + (largura - w) / 2, y + (altura - h) / 2, w, h);
    return QRectF(x, y, w, h);
}

void TRLImagem::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    const QRectF d = Destino(x, y, Largura, altura);
    if (d.isEmpty()) return;
    TRLItem i;
    i.tipo = TRLItem::Tipo::Imagem;
    i.ret = d;
    i.imagem = Imagem;
    e.Adicionar(std::move(i));
}

// The widths alternate between bar and space and start with a bar, so only even indexes are drawn.
// The module is stretched to fill the box between the margins: Largura 200, Margem 10 and 90
// modules give 2 pixels each. Nothing is drawn when the margins leave no room.
void TRLCodigoBarras::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    if (Dados.isEmpty()) return;
    const std::vector<int> l = RLCodigo128::Larguras(RLCodigo128::Simbolos(Dados, Subconjunto));
    const int total = RLCodigo128::TotalModulos(l);
    const double util = Largura - 2 * Margem;
    if (total <= 0 || util <= 0) return;
    const double modulo = util / total;
    double cx = x + Margem;
    for (size_t k = 0; k < l.size(); ++k) {
        const double w = l[k] * modulo;
        if (k % 2 == 0) e.Adicionar(retangulo(QRectF(cx, y, w, altura), Qt::black));
        cx += w;
    }
}

void TRLQRCode::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    if (Dados.isEmpty()) return;
    const auto r = PosImagem::QRCode(Dados, 1, NivelErro);
    if (!r || r->vazio()) throw ERLRelatorio(QStringLiteral("QR Code: o texto não cabe no símbolo"));
    const int n = r->largura;
    const double lado = std::min(Largura, altura);
    // The two extra modules leave a blank one on each side: 25 modules in a square of 135 give m =
    // 5, and the symbol starts 5 pixels in.
    const double m = lado / (n + 2);
    const double x0 = x + (Largura - lado) / 2 + m, y0 = y + (altura - lado) / 2 + m;
    for (int lin = 0; lin < n; ++lin) {
        int col = 0;
        while (col < n) {
            if (!r->ponto(col, lin)) {
                ++col;
                continue;
            }
            // Dark modules next to each other in a row become a single rectangle, which keeps the
            // item count down and leaves no seams within the run.
            int fim = col;
            while (fim < n && r->ponto(fim, lin)) ++fim;
            e.Adicionar(retangulo(QRectF(x0 + col * m, y0 + lin * m, (fim - col) * m, m), Qt::black));
            col = fim;
        }
    }
}

// Emission order is painting order: background, children, then the border over them. Children are
// placed relative to the panel and keep their own Altura, whatever height the panel itself is
// given.
void TRLPainel::Emitir(TRLEmissao& e, double x, double y, double altura) const
{
    if (Fundo.alpha() > 0) e.Adicionar(retangulo(QRectF(x, y, Largura, altura), Fundo));
    for (const auto& c : Controles)
        if (c->Visivel) c->Emitir(e, x + c->Esquerda, y + c->Topo, c->Altura);
    if (Borda) {
        TRLItem i;
        i.tipo = TRLItem::Tipo::Retangulo;
        i.ret = QRectF(x, y, Largura, altura);
        e.Adicionar(std::move(i));
    }
}

// ------------------------------------------------------------------------------------ bands

namespace {

// Searches in depth, in list order: a panel's own name is tried before its children's, and with
// duplicate names the first one found is returned.
TRLControle* procurar(const std::vector<std::unique_ptr<TRLControle>>& lista, const QString& nome)
{
    for (const auto& c : lista) {
        if (c->Nome == nome) return c.get();
        if (auto* p = dynamic_cast<TRLPainel*>(c.get()))
            if (TRLControle* achado = procurar(p->Controles, nome)) return achado;
    }
    return nullptr;
}

void percorrer(const std::vector<std::unique_ptr<TRLControle>>& lista, const std::function<void(TRLControle&)>& f)
{
    for (const auto& c : lista) {
        f(*c);
        if (auto* p = dynamic_cast<TRLPainel*>(c.get())) percorrer(p->Controles, f);
    }
}

} // namespace

TRLControle* TRLBanda::Controle(const QString& nome) const
{
    return procurar(Controles, nome);
}

void TRLBanda::ParaCada(const std::function<void(TRLControle&)>& f) const
{
    percorrer(Controles, f);
}

// The band grows by the largest growth among its visible controls, not by their sum. A band of 40
// with a memo of 12 that needs 36 becomes 64; a second memo that grows by 10 changes nothing.
double TRLBanda::AlturaFinal() const
{
    double h = Altura;
    if (!CrescerAuto) return h;
    for (const auto& c : Controles) {
        if (!c->Visivel || !c->Cresce()) continue;
        const double cresce = c->AlturaNecessaria() - c->Altura;
        if (cresce > 0) h = std::max(h, Altura + cresce);
    }
    return h;
}

void TRLBanda::Emitir(TRLEmissao& e, double x, double y, double largura) const
{
    const double final = AlturaFinal();
    const double delta = final - Altura;
    if (Fundo.alpha() > 0) e.Adicionar(retangulo(QRectF(x, y, largura, final), Fundo));
    for (const auto& c : Controles) {
        if (!c->Visivel) continue;
        // delta is how much the band grew: AncorarBase moves a control down by it, keeping its
        // distance to the bottom, and EsticarAltura makes it higher by it. A growing control gets
        // at least the height it needs.
        const double topo = c->Topo + (c->AncorarBase ? delta : 0);
        double h = c->Altura + (c->EsticarAltura ? delta : 0);
        if (c->Cresce()) h = std::max(h, c->AlturaNecessaria());
        c->Emitir(e, x + c->Esquerda, y + topo, h);
    }
}

// The band is held by unique_ptr, so the returned reference stays valid when more bands are added
// and the vector moves its contents.
TRLBanda& TRLSubRelatorio::AdicionarBanda(const QString& nome)
{
    Bandas.push_back(std::make_unique<TRLBanda>(TRLTipoBanda::Detalhe, nome));
    return *Bandas.back();
}

// ------------------------------------------------------------------------------------ report

TRLRelatorio::TRLRelatorio()
{
    PainelPagina.Visivel = false;
}

TRLRelatorio::~TRLRelatorio() = default;

// An element holds either a band or a subreport. Their order in the list is the order in which the
// details print, so the sequence of these calls shapes the page.
TRLBanda& TRLRelatorio::AdicionarBanda(TRLTipoBanda tipo, const QString& nome)
{
    Elemento el;
    el.banda = std::make_unique<TRLBanda>(tipo, nome);
    m_elementos.push_back(std::move(el));
    return *m_elementos.back().banda;
}

TRLSubRelatorio& TRLRelatorio::AdicionarSubRelatorio(const QString& nome)
{
    Elemento el;
    el.sub = std::make_unique<TRLSubRelatorio>(nome);
    m_elementos.push_back(std::move(el));
    return *m_elementos.back().sub;
}

// Flat list in printing order, with a subreport's bands standing where the subreport was added.
// The pointers belong to the report.
std::vector<TRLBanda*> TRLRelatorio::Bandas() const
{
    std::vector<TRLBanda*> r;
    for (const Elemento& el : m_elementos) {
        if (el.banda) r.push_back(el.banda.get());
        if (el.sub)
            for (const auto& b : el.sub->Bandas) r.push_back(b.get());
    }
    return r;
}

TRLBanda* TRLRelatorio::Banda(const QString& nome) const
{
    for (TRLBanda* b : Bandas())
        if (b->Nome == nome) return b;
    return nullptr;
}

// Width between the margins in layout pixels. Dividing by Escala offsets the scaling done later by
// colocar: 200 mm are about 756 pixels at scale 1 and 1512 at scale 0.5, and both fill the same
// paper.
double TRLRelatorio::LarguraUtil() const
{
    return (PapelMm.width() - MargemEsquerda - MargemDireita) * kPxPorMm / Escala;
}

double TRLRelatorio::AlturaUtil() const
{
    return (PapelMm.height() - MargemSuperior - MargemInferior) * kPxPorMm / Escala;
}

// A negative LarguraConteudo means that no width was set, and the content takes what remains to
// the right of its offset. Zero counts as a set width.
double TRLRelatorio::LarguraDisponivel() const
{
    return LarguraConteudo >= 0 ? LarguraConteudo : LarguraUtil() - DeslocamentoConteudo;
}

// The page-filling of one report.
class TRLPreparacao
{
public:
    explicit TRLPreparacao(TRLRelatorio& r) : r(r) {}

    TRLDocumento Executar()
    {
        // Starting from zero lets the same report be prepared again with its pages counted from 1.
        r.m_pagina = 0;
        if (r.BeforePrint) r.BeforePrint(r);
        novaPagina();
        // Records are counted from 1 until DataRecord returns false; without the callback the
        // details print once. A subreport starts again at 1 for each record of the report, and one
        // without a DataRecord prints nothing.
        for (int reg = 1; r.DataRecord ? r.DataRecord(reg) : reg == 1; ++reg) {
            for (TRLRelatorio::Elemento& el : r.m_elementos) {
                if (el.banda && el.banda->Tipo == TRLTipoBanda::Detalhe) imprimir(*el.banda);
                if (el.sub && el.sub->DataRecord)
                    for (int k = 1; el.sub->DataRecord(k); ++k)
                        for (auto& b : el.sub->Bandas) imprimir(*b);
            }
        }
        for (TRLBanda* b : porTipo(TRLTipoBanda::Resumo)) imprimir(*b);
        fecharPagina();
        // The page count is known only after the last page is closed, so it is filled in here on
        // every page.
        for (TRLPagina& p : doc.Paginas) p.ultima = int(doc.Paginas.size());
        return std::move(doc);
    }

private:
    // A footer emitted when its page starts and kept until it is placed, which on paper of
    // unlimited height happens only when the page closes.
    struct Colocada
    {
        TRLBanda* banda;
        double altura;
        std::vector<TRLItem> itens; // band-local
    };

    std::vector<TRLBanda*> porTipo(TRLTipoBanda t) const
    {
        std::vector<TRLBanda*> v;
        for (const TRLRelatorio::Elemento& el : r.m_elementos)
            if (el.banda && el.banda->Tipo == t) v.push_back(el.banda.get());
        return v;
    }

    QPointF origem() const { return {r.MargemEsquerda * kPxPorMm, r.MargemSuperior * kPxPorMm}; }

    // Band-local items at layout position (lx, ly) onto the page.
    void colocar(std::vector<TRLItem>& itens, double lx, double ly)
    {
        // Adds the band's position, scales, then adds the unscaled margin: with scale 0.5, a
        // margin of 20 pixels, lx 10 and an item at 30, x becomes 20 + 0.5 * 40 = 40. Font size
        // and line thickness scale too, or texts would no longer fit their boxes.
        const double e = r.Escala;
        const QPointF o = origem();
        const auto transformar = [&](const QRectF& q) {
            return QRectF(o.x() + e * (lx + q.x()), o.y() + e * (ly + q.y()), e * q.width(), e * q.height());
        };
        for (TRLItem& i : itens) {
            i.ret = transformar(i.ret);
            if (i.recorte.isValid()) i.recorte = transformar(i.recorte);
            i.fonte.Tamanho *= e;
            i.espessura *= e;
            pagina.itens.push_back(std::move(i));
        }
        // The items were moved out, so the list is emptied to keep them from being placed twice.
        itens.clear();
    }

    std::vector<TRLItem> emitir(const TRLBanda& b)
    {
        TRLEmissao em;
        b.Emitir(em, 0, 0, r.LarguraDisponivel());
        return std::move(em.itens);
    }

    // Says whether the band prints at all. The break request is cleared before BeforePrint runs,
    // so it has to be made there, anew for each printing; a value set earlier is lost.
    bool antes(TRLBanda& b)
    {
        if (!b.Visivel) return false;
        b.QuebrarPaginaAntes = false;
        return !b.BeforePrint || b.BeforePrint(b);
    }

    void novaPagina()
    {
        // The number is raised and the offset and width are reset before AoIniciarPagina, so the
        // callback sees the new page and may set both for it. Everything placed afterwards relies
        // on them.
        ++r.m_pagina;
        pagina = TRLPagina();
        pagina.numero = r.m_pagina;
        pagina.tamanhoMm = r.PapelMm;
        r.DeslocamentoConteudo = 0;
        r.LarguraConteudo = -1;
        if (r.AoIniciarPagina) r.AoIniciarPagina(r);
        if (r.PainelPagina.Visivel) {
            TRLEmissao em;
            r.PainelPagina.Emitir(em, r.PainelPagina.Esquerda, r.PainelPagina.Topo, r.PainelPagina.Altura);
            colocar(em.itens, 0, 0);
        }
        y = 0;
        // On paper of unlimited height the limit is never reached, and only QuebrarPaginaAntes
        // starts a new page.
        limite = r.AlturaIlimitada ? std::numeric_limits<double>::max() : r.AlturaUtil();
        // The page footers keep their room from the start; on paper of a fixed height they are
        // placed now, at the bottom.
        rodapes.clear();
        double reservado = 0;
        for (TRLBanda* b : porTipo(TRLTipoBanda::Rodape)) {
            if (!antes(*b)) continue;
            Colocada c{b, b->AlturaFinal(), emitir(*b)};
            reservado += c.altura;
            rodapes.push_back(std::move(c));
        }
        if (!r.AlturaIlimitada) {
            // With 1000 pixels of usable height and footers of 40 and 20, the content ends at 940
            // and the footers stand at 940 and 980.
            limite -= reservado;
            double yr = r.AlturaUtil() - reservado;
            for (Colocada& c : rodapes) {
                colocar(c.itens, r.DeslocamentoConteudo, yr);
                yr += c.altura;
                if (c.banda->AfterPrint) c.banda->AfterPrint(*c.banda);
            }
        }
        // Set ahead of the headers so that their BeforePrint already sees the room left on this
        // page.
        r.m_restante = limite - y;
        for (TRLBanda* b : porTipo(TRLTipoBanda::Cabecalho)) fixa(*b);
        if (r.m_pagina == 1)
            for (TRLBanda* b : porTipo(TRLTipoBanda::Titulo)) fixa(*b);
        for (TRLBanda* b : porTipo(TRLTipoBanda::CabecalhoColunas)) fixa(*b);
        // Headers and titles do not count as content. A band too high even for a fresh page is
        // therefore printed there, instead of leaving a page with headers alone.
        conteudo = false;
    }

    // The position and the remaining height are brought up to date before AfterPrint, so the
    // callback can rely on them. The height is taken first, since the callback may change the
    // band.
    void posicionar(TRLBanda& b)
    {
        const double h = b.AlturaFinal();
        auto itens = emitir(b);
        colocar(itens, r.DeslocamentoConteudo, y);
        y += h;
        r.m_restante = limite - y;
        if (b.AfterPrint) b.AfterPrint(b);
    }

    void fixa(TRLBanda& b)
    {
        if (antes(b)) posicionar(b);
    }

    // Prints a band, on a new page if it asks for one or does not fit: with limite 940, y 930 and
    // a height of 20, 950 is too much. BeforePrint then runs a second time for the same record, so
    // it must bear being repeated. A break asked for in that second run is not looked at, which
    // keeps this from looping.
    void imprimir(TRLBanda& b)
    {
        if (!antes(b)) return;
        if (b.QuebrarPaginaAntes || (conteudo && y + b.AlturaFinal() > limite + 0.01)) {
            fecharPagina();
            novaPagina();
            // The page's number and width may have changed: the band is made again for it.
            if (!antes(b)) return;
        }
        posicionar(b);
        conteudo = true;
    }

    void fecharPagina()
    {
        // The footers follow the content, and the paper is cut to length: at scale 1, a y of 756
        // pixels makes about 200 mm, plus the two margins. Items are placed before the height is
        // set because they add to y.
        if (r.AlturaIlimitada) {
            for (Colocada& c : rodapes) {
                colocar(c.itens, r.DeslocamentoConteudo, y);
                y += c.altura;
                if (c.banda->AfterPrint) c.banda->AfterPrint(*c.banda);
            }
            pagina.tamanhoMm.setHeight(r.MargemSuperior + r.MargemInferior + y * r.Escala / kPxPorMm);
        }
        doc.Paginas.push_back(std::move(pagina));
        pagina = TRLPagina();
    }

    TRLRelatorio& r;
    TRLDocumento doc;
    TRLPagina pagina;
    std::vector<Colocada> rodapes;
    // Next free position and end of the content area, both in layout pixels below the top margin
    // and before scaling.
    double y = 0;
    double limite = 0;
    // True once a band printed by imprimir stands on the current page; only then may lack of room
    // cause a break.
    bool conteudo = false;
};

TRLDocumento TRLRelatorio::Preparar()
{
    // Loading first makes a missing font raise ERLRelatorio before any callback of the report has
    // run.
    RLFontes::Carregar();
    return TRLPreparacao(*this).Executar();
}

TRLDocumento TRLRelatorio::PrepararCadeia()
{
    TRLDocumento doc = Preparar();
    // Each linked report is prepared in full, with its own paper and callbacks, before its pages
    // are appended. The links must end in a null ProximoRelatorio, as a circle would never finish.
    for (TRLRelatorio* p = ProximoRelatorio; p; p = p->ProximoRelatorio) doc.Acrescentar(p->Preparar());
    return doc;
}
