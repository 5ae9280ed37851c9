/*
 * Lays out a listing and draws it through one routine, `desenhar`, which serves the whole
 * document, a single page or a mere page count. The layout runs from the first row to the last in
 * each mode, moving `pagina` and `y`, and just the drawing calls depend on the page asked for;
 * that is why a page drawn alone matches the same page of the whole. The PDF and the preview both
 * go through the QPagedPaintDevice overload, which opens the painter and supplies the page change.
 */
#include "common/ui/RelatorioListagem.h"

#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"

#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// The drawing of every page (`alvo` 0, `novaPagina` between them), of page `alvo` alone, or of
// none (`alvo` < 0, the pages only counted). Answers the number of pages.
int desenhar(QPainter& p, const QPaintDevice& dispositivo, const TRelatorioListagem& r, TDados& dados,
             const std::function<void()>& novaPagina, int alvo)
{
    // Drawn in pixels of a 96-dpi page whatever the device's resolution.
    const double k = dispositivo.logicalDpiX() / 96.0;
    // At 1200 dpi `k` is 12.5, so 9900 device pixels become 792 layout units. The scale is still
    // on the painter when the function returns.
    p.scale(k, k);
    const int larg = int(dispositivo.width() / k);
    const int alt = int(dispositivo.height() / k);
    // Read once, so the footers of all pages carry the same time.
    const QDateTime agora = TAmbiente::Atual().Agora();
    QFont normal = p.font();
    // Pixel sizes grow with the painter's scale; a point size would follow the device's resolution
    // and then be scaled a second time.
    normal.setPixelSize(11);
    normal.setBold(false);
    QFont titulo = normal;
    titulo.setBold(true);
    titulo.setPixelSize(16);
    QFont negrito = normal;
    negrito.setBold(true);

    auto empresa = [&dados](const char* c) { return dados.Empresa(QString::fromLatin1(c)).toString().trimmed(); };
    // "street, number - district - city/state", leaving out the parts the company has not filled.
    auto juntar = [](const QString& a, const QString& separador, const QString& b) {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + separador + b;
    };
    // With "Rua A", no number, "Centro", "Santos" and "SP" this gives "Rua A - Centro -
    // Santos/SP".
    const QString endereco =
        juntar(juntar(juntar(empresa("ENDERECO"), QStringLiteral(", "), empresa("NUMERO")), QStringLiteral(" - "),
                      empresa("BAIRRO")),
               QStringLiteral(" - "), juntar(empresa("CIDADE"), QStringLiteral("/"), empresa("UF")));
    QStringList contato;
    if (!empresa("CNPJ").isEmpty()) contato << QStringLiteral("CNPJ: ") + empresa("CNPJ");
    if (!empresa("FONE").isEmpty()) contato << QStringLiteral("Fone: ") + empresa("FONE");

    int pagina = 0;
    int y = 0;
    // Pages other than the one asked for are laid out, not drawn.
    const auto visivel = [&] { return alvo == 0 || pagina == alvo; };
    // The space up to the next column, or to the right edge for the last one, less a gap of 6.
    // Columns at 0, 60 and 300 on a width of 718 get 54, 234 and 412.
    auto larguraColuna = [&](int i) { return (i + 1 < r.colunas.size() ? r.colunas[i + 1] : larg) - r.colunas[i] - 6; };
    auto celula = [&](int i, const QString& texto) {
        if (!visivel()) return;
        const bool dir = r.direita.contains(i);
        // For rows `y` lies near the text's baseline, so the box goes from 11 above it to 3 below.
        // The centred header lines use `y` as the top of their boxes instead.
        const QRect caixa(r.colunas[i], y - 11, larguraColuna(i), 14);
        p.drawText(caixa, (dir ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(texto, Qt::ElideRight, caixa.width()));
    };
    auto texto = [&](const QRect& caixa, int alinhamento, const QString& t) {
        if (visivel()) p.drawText(caixa, alinhamento, t);
    };
    auto cabecalho = [&] {
        // Counted before anything is drawn, since `visivel` compares this number with the page
        // asked for. `y` moves on hidden pages as well, or the breaks would fall elsewhere.
        ++pagina;
        y = 30;
        p.setFont(negrito);
        texto(QRect(0, y, larg, 16), Qt::AlignHCenter, empresa("RAZAO"));
        y += 16;
        p.setFont(normal);
        for (const QString& linha : {endereco, contato.join(QStringLiteral("  "))}) {
            if (linha.isEmpty()) continue;
            texto(QRect(0, y, larg, 14), Qt::AlignHCenter, linha);
            y += 14;
        }
        y += 8;
        p.setFont(titulo);
        texto(QRect(0, y, larg, 22), Qt::AlignHCenter, r.titulo);
        y += 24;
        p.setFont(normal);
        for (const QString& linha : r.parametros) {
            texto(QRect(0, y, larg, 14), Qt::AlignHCenter, linha);
            y += 14;
        }
        y += 14;
        p.setFont(negrito);
        // Titles beyond the last column position are left out, as are the extra cells of a row.
        for (int i = 0; i < r.cabecalho.size() && i < r.colunas.size(); ++i) celula(i, r.cabecalho[i]);
        if (visivel()) p.drawLine(0, y + 4, larg, y + 4);
        p.setFont(normal);
        y += 18;
    };
    auto rodape = [&] {
        if (!visivel()) return;
        p.drawLine(0, alt - 30, larg, alt - 30);
        p.drawText(0, alt - 14,
                   QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral("- ") + agora.toString(QStringLiteral("HH:mm:ss")));
        p.drawText(QRect(0, alt - 26, larg, 16), Qt::AlignRight, QStringLiteral("Pág.") + QString::number(pagina));
    };
    auto quebra = [&] {
        // Keeps rows clear of the footer, whose line is at alt - 30. With a height of 1122, a row
        // at 1072 still fits and one at 1073 goes to the next page.
        if (y <= alt - 50) return;
        // The footer belongs to the page being left, so it is drawn before the device moves on and
        // before `cabecalho` raises the number.
        rodape();
        if (alvo == 0) novaPagina();
        cabecalho();
    };
    cabecalho();
    for (int n = 0; n < r.linhas.size(); ++n) {
        const QStringList& linha = r.linhas[n];
        quebra();
        if (r.grupos.contains(n)) {
            if (visivel()) {
                p.setFont(negrito);
                // value(0) gives an empty text for a group row without cells, where an index would
                // be out of range.
                p.drawText(QRect(0, y - 11, larg, 14), Qt::AlignLeft | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(linha.value(0), Qt::ElideRight, larg));
                p.setFont(normal);
            }
            y += 15;
            continue;
        }
        for (int i = 0; i < linha.size() && i < r.colunas.size(); ++i) celula(i, linha[i]);
        y += 15;
    }
    if (!r.fechamento.isEmpty()) {
        quebra();
        if (visivel()) p.drawLine(0, y - 8, larg, y - 8);
        y += 6;
        p.setFont(negrito);
        for (const QString& linha : r.fechamento) {
            quebra();
            // `quebra` may have drawn a new header, which leaves the normal font set.
            p.setFont(negrito);
            if (visivel()) p.drawText(0, y, linha);
            y += 15;
        }
        p.setFont(normal);
    }
    // The last page has no break after it, so its footer is drawn here. A listing without rows
    // still has one page with header and footer.
    rodape();
    return pagina;
}

} // namespace

int DesenharRelatorio(QPainter& p, const QPaintDevice& dispositivo, const TRelatorioListagem& r, TDados& dados,
                      const std::function<void()>& novaPagina)
{
    return desenhar(p, dispositivo, r, dados, novaPagina, 0);
}

int DesenharPaginaRelatorio(QPainter& p, const QPaintDevice& dispositivo, const TRelatorioListagem& r, TDados& dados,
                            int pagina)
{
    // `desenhar` takes 0 as "all pages", so anything below 1 becomes -1, which matches no page.
    // The page change can be empty because it is called for the whole drawing alone.
    return desenhar(p, dispositivo, r, dados, {}, pagina < 1 ? -1 : pagina);
}

int DesenharRelatorio(QPagedPaintDevice& dispositivo, const TRelatorioListagem& r, TDados& dados)
{
    QPainter p(&dispositivo);
    return DesenharRelatorio(p, dispositivo, r, dados, [&dispositivo] { dispositivo.newPage(); });
}

bool GerarPdfRelatorio(const QString& arquivo, const TRelatorioListagem& r, TDados& dados)
{
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    if (r.paisagem) pdf.setPageOrientation(QPageLayout::Landscape);
    // At 96 dpi the scale is 1. Page size, orientation and resolution are set before the painter
    // opens on the writer, so that they hold from the first page.
    pdf.setResolution(96);
    pdf.setTitle(r.titulo);
    return DesenharRelatorio(pdf, r, dados) > 0;
}

std::unique_ptr<QPrintPreviewDialog> CriarVisualizacaoRelatorio(QWidget* pai, std::unique_ptr<QPrinter>& impressora,
                                                                const QString& nome,
                                                                std::function<TRelatorioListagem()> montar,
                                                                TDados& dados)
{
    if (!impressora) {
        impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impressora->setPageSize(QPageSize(QPageSize::A4));
        impressora->setDocName(nome);
    }
    // The dialog keeps a plain pointer to the printer, so `impressora` must outlive it.
    auto d = std::make_unique<QPrintPreviewDialog>(impressora.get(), pai);
    d->setObjectName(QStringLiteral("frxPreview"));
    const TRelatorioListagem r = montar();
    if (r.paisagem) impressora->setPageOrientation(QPageLayout::Landscape);
    d->setWindowTitle(r.titulo);
    // `montar` ran once above and the slot holds a copy of its result, so repainting the preview
    // does not rebuild the rows. `dados` is held by reference, must outlive the dialog and is
    // asked for the company fields at each drawing.
    QObject::connect(d.get(), &QPrintPreviewDialog::paintRequested, d.get(),
                     [r, &dados](QPrinter* p) { DesenharRelatorio(*p, r, dados); });
    return d;
}
