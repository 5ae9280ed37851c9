/*
 * Loads a fixed set of font files once and measures text with them, on a small image set to 96
 * dots per inch. Carregar runs the load and raises ERLRelatorio if it failed; FonteQt calls it
 * first, and the measuring functions reach FonteQt through metricas, so a first measure also loads
 * the files. metricas keeps one QFontMetricsF per font key for later calls. Quebrar uses those
 * widths to split a text into lines.
 */
#include "fiscal/print/relatorio/RLFonte.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QThread>

#include <memory>
#include <mutex>

namespace {

// A font file and the package that carries it; the package is there for the error messages of
// carregar.
struct ArquivoFonte
{
    const char* arquivo;
    const char* pacote;
};

// Where Debian puts each package's files.
const char* const kPastas[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
                               "/usr/share/fonts/truetype/dejavu"};

const ArquivoFonte kArquivos[] = {
    {"LiberationSans-Regular.ttf", "fonts-liberation2"},  {"LiberationSans-Bold.ttf", "fonts-liberation2"},
    {"LiberationSans-Italic.ttf", "fonts-liberation2"},   {"LiberationSans-BoldItalic.ttf", "fonts-liberation2"},
    {"LiberationSerif-Regular.ttf", "fonts-liberation2"}, {"LiberationSerif-Bold.ttf", "fonts-liberation2"},
    {"LiberationSerif-Italic.ttf", "fonts-liberation2"},  {"LiberationSerif-BoldItalic.ttf", "fonts-liberation2"},
    {"LiberationMono-Regular.ttf", "fonts-liberation2"},  {"LiberationMono-Bold.ttf", "fonts-liberation2"},
    {"LiberationMono-Italic.ttf", "fonts-liberation2"},   {"LiberationMono-BoldItalic.ttf", "fonts-liberation2"},
    {"DejaVuSansMono.ttf", "fonts-dejavu-core"},          {"DejaVuSansMono-Bold.ttf", "fonts-dejavu-core"},
    {"DejaVuSansMono-Oblique.ttf", "fonts-dejavu-core"},  {"DejaVuSansMono-BoldOblique.ttf", "fonts-dejavu-core"},
};

// Taken by the first Carregar. carregar reports trouble through g_falha and returns normally, so
// the flag counts as done even after a failure and the load is not tried again in the same run.
std::once_flag g_carga;
QString g_falha; // set when the load failed (raised again on every use)

// FISC_PASTA_FONTES (folders separated by ':') takes the place of the system's folders.
QStringList pastas()
{
    const QString outra = qEnvironmentVariable("FISC_PASTA_FONTES");
    if (!outra.isEmpty()) return outra.split(u':', Qt::SkipEmptyParts);
    QStringList r;
    for (const char* p : kPastas) r << QString::fromLatin1(p);
    return r;
}

// The first folder that holds the file wins, so the order of pastas() decides between two copies.
// The result is empty when no folder has it.
QString caminho(const char* arquivo)
{
    for (const QString& p : pastas()) {
        const QString c = p + u'/' + QString::fromLatin1(arquivo);
        if (QFileInfo::exists(c)) return c;
    }
    return {};
}

void carregar()
{
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        g_falha = QStringLiteral("As fontes do relatório precisam de uma aplicação gráfica (QGuiApplication).");
        return;
    }
    for (const ArquivoFonte& a : kArquivos) {
        const QString c = caminho(a.arquivo);
        if (c.isEmpty()) {
            g_falha = QStringLiteral("Fonte do relatório não encontrada: %1 (instale o pacote %2)")
                          .arg(QString::fromLatin1(a.arquivo), QString::fromLatin1(a.pacote));
            return;
        }
        if (QFontDatabase::addApplicationFont(c) < 0) {
            g_falha = QStringLiteral("Fonte do relatório ilegível: %1 (reinstale o pacote %2)")
                          .arg(c, QString::fromLatin1(a.pacote));
            return;
        }
    }
}

// The device every measure is taken on: 96 dots per inch, whatever the screen.
const QImage& referencia()
{
    // 3780 dots per metre times 0.0254 is 96.01, which logicalDpiY reports as 96.
    static const QImage img = [] {
        QImage i(4, 4, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

// Cache key of a font: bold Arial of 10 points gives "Arial|10B-". Underline and colour are left
// out because they change neither advance widths nor line heights.
QString chave(const TRLFonte& f)
{
    return f.Nome + u'|' + QString::number(f.Tamanho, 'g', 10) + (f.Negrito ? u'B' : u'-') + (f.Italico ? u'I' : u'-');
}

// Metrics per font, kept for the run (layouts use a handful of fonts). User-interface thread.
const QFontMetricsF& metricas(const TRLFonte& f)
{
    // The metrics live behind shared_ptr, so a reference handed out earlier stays valid when the
    // hash grows and moves its entries. Nothing locks the hash, hence the single thread.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString k = chave(f);
    auto it = cache.constFind(k);
    if (it != cache.constEnd()) return **it;
    const QImage& ref = referencia();
    auto m = std::make_shared<QFontMetricsF>(RLFontes::FonteQt(f, ref.logicalDpiY()), &ref);
    cache.insert(k, m);
    return *m;
}

} // namespace

namespace RLFontes {

void Carregar()
{
    std::call_once(g_carga, carregar);
    if (!g_falha.isEmpty()) throw ERLRelatorio(g_falha);
}

// Blanks around the name and its case do not matter. An empty or unknown name ends in the last
// return.
QString Familia(const QString& nome)
{
    const QString n = nome.trimmed();
    if (n.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("Times"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (n.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (n.compare(QLatin1String("Lucida Console"), Qt::CaseInsensitive) == 0) return QStringLiteral("DejaVu Sans Mono");
    return QStringLiteral("Liberation Sans");
}

// A point size is resolved against the device's dpi, so it is scaled by 96 / dpi beforehand. For
// 12 points at 600 dpi it becomes 1.92, which the device turns into 16 pixels, the same as 12 * 96
// / 72 in the layout. The lower bounds keep a zero dpi from dividing and the size above zero, as
// QFont requires.
QFont FonteQt(const TRLFonte& f, double dpiDispositivo)
{
    Carregar();
    QFont q(Familia(f.Nome));
    q.setFamilies({Familia(f.Nome)});
    // The painter draws in layout pixels (a world scale of dpi / 96): a point size resolved
    // against the device's dpi must give the layout's pixel height before that scale.
    q.setPointSizeF(std::max(0.01, f.Tamanho * 96.0 / std::max(1.0, dpiDispositivo)));
    q.setBold(f.Negrito);
    q.setItalic(f.Italico);
    q.setUnderline(f.Sublinhado);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(true);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferMatch));
    return q;
}

double Largura(const TRLFonte& f, const QString& texto)
{
    if (texto.isEmpty()) return 0;
    return metricas(f).horizontalAdvance(texto);
}

double AlturaLinha(const TRLFonte& f)
{
    return metricas(f).lineSpacing();
}

double Altura(const TRLFonte& f)
{
    return metricas(f).height();
}

double Ascendente(const TRLFonte& f)
{
    return metricas(f).ascent();
}

// Works paragraph by paragraph: takes the longest prefix that fits, moves the cut back to a blank
// if there is one, and goes on with the rest. An empty text gives one empty line, not an empty
// list.
QStringList Quebrar(const TRLFonte& f, const QString& texto, double largura)
{
    QStringList linhas;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    const QFontMetricsF& m = metricas(f);
    // The 0.01 absorbs rounding, so a text measured at exactly the box's width still fits.
    const auto cabe = [&](const QString& s) { return m.horizontalAdvance(s) <= largura + 0.01; };
    for (const QString& paragrafo : t.split(u'\n')) {
        QString resto = paragrafo;
        if (resto.isEmpty()) {
            linhas << QString();
            continue;
        }
        // Leading blanks of a paragraph's first line are kept as its indent; only continued lines
        // lose theirs.
        bool primeira = true;
        while (!resto.isEmpty()) {
            if (!primeira) {
                qsizetype i = 0;
                while (i < resto.size() && resto.at(i) == u' ') ++i;
                resto = resto.mid(i);
                if (resto.isEmpty()) break;
            }
            primeira = false;
            if (cabe(resto)) {
                linhas << resto;
                break;
            }
            // The longest prefix that fits (at least one character).
            qsizetype lo = 1, hi = resto.size();
            // Binary search over the prefix length. meio rounds up so that lo moves on: with lo 1
            // and hi 2 it tries 2, while rounding down would try 1 forever. Length 1 is accepted
            // unmeasured, so a box narrower than one character still uses up the text.
            while (lo < hi) {
                const qsizetype meio = (lo + hi + 1) / 2;
                if (cabe(resto.left(meio)))
                    lo = meio;
                else
                    hi = meio - 1;
            }
            const qsizetype n = lo;
            // A blank right after the prefix is a break too.
            const qsizetype corte = resto.left(n + 1).lastIndexOf(u' ');
            // With "ABC DEF" and n = 3, the blank at index 3 is the cut: the line is "ABC" and
            // "DEF" remains. A blank at index 0 does not count, since it would give an empty line.
            if (corte > 0) {
                QString linha = resto.left(corte);
                while (linha.endsWith(u' ')) linha.chop(1);
                linhas << linha;
                resto = resto.mid(corte + 1);
            } else {
                linhas << resto.left(n);
                resto = resto.mid(n);
            }
        }
    }
    return linhas;
}

} // namespace RLFontes
