#pragma once
// PDF files looked at from outside, with the poppler tools and zbar: the text (pdftotext, with
// word boxes by -bbox), the document information (pdfinfo, -meta for the XMP), the fonts
// (pdffonts), the pages as pictures (pdftoppm) and the barcodes read on them (zbarimg); page
// pictures compared with golden pictures (FISC_GRAVAR_GOLDENS=1 writes them, which is what
// scripts/atualizar-goldens.sh does).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

namespace testpdf {

inline QString rodar(const QString& programa, const QStringList& argumentos, int* codigo = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    if (codigo) *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the file (one page, from 1, or all with 0); `layout` keeps the columns.
inline QString texto(const QString& arquivo, int pagina = 0, bool layout = false)
{
    QStringList a{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout) a << QStringLiteral("-layout");
    if (pagina > 0)
        a << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    a << arquivo << QStringLiteral("-");
    return rodar(QStringLiteral("pdftotext"), a);
}

// The text with the lines' runs of blanks made one blank (what a reader sees, whatever the
// columns).
inline QString textoCorrido(const QString& arquivo, int pagina = 0)
{
    QString t = texto(arquivo, pagina);
    t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return t;
}

// One word of the page with its box, in points from the page's top-left.
struct Palavra
{
    QString texto;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int pagina = 0;
};

inline QVector<Palavra> palavras(const QString& arquivo)
{
    const QString html = rodar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                             QStringLiteral("UTF-8"), arquivo, QStringLiteral("-")});
    QVector<Palavra> r;
    int pagina = 0;
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++pagina;
            continue;
        }
        Palavra p;
        p.xMin = m.captured(1).toDouble();
        p.yMin = m.captured(2).toDouble();
        p.xMax = m.captured(3).toDouble();
        p.yMax = m.captured(4).toDouble();
        QString t = m.captured(5);
        t.replace(QLatin1String("&amp;"), QLatin1String("&"));
        t.replace(QLatin1String("&lt;"), QLatin1String("<"));
        t.replace(QLatin1String("&gt;"), QLatin1String(">"));
        t.replace(QLatin1String("&quot;"), QLatin1String("\""));
        p.texto = t;
        p.pagina = pagina;
        r << p;
    }
    return r;
}

// The first word equal to `texto` (on that page, when given).
inline const Palavra* palavra(const QVector<Palavra>& ps, const QString& texto, int pagina = 0)
{
    for (const Palavra& p : ps)
        if (p.texto == texto && (pagina == 0 || p.pagina == pagina)) return &p;
    return nullptr;
}
// The word found points into the list: a temporary list would leave it dangling.
const Palavra* palavra(QVector<Palavra>&& ps, const QString& texto, int pagina = 0) = delete;

inline QString info(const QString& arquivo, bool meta = false)
{
    QStringList a{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (meta) a << QStringLiteral("-meta");
    a << arquivo;
    return rodar(QStringLiteral("pdfinfo"), a);
}

// A line "Campo: valor" of pdfinfo.
inline QString campoInfo(const QString& arquivo, const QString& campo)
{
    for (const QString& l : info(arquivo).split(u'\n'))
        if (l.startsWith(campo + u':')) return l.mid(campo.size() + 1).trimmed();
    return {};
}

inline int paginas(const QString& arquivo)
{
    return campoInfo(arquivo, QStringLiteral("Pages")).toInt();
}

inline QString fontes(const QString& arquivo)
{
    return rodar(QStringLiteral("pdffonts"), {arquivo});
}

// The page (from 1) as pdftoppm draws it.
inline QImage pagina(const QString& arquivo, int pagina, int dpi = 150)
{
    QTemporaryDir d;
    const QString prefixo = d.path() + QStringLiteral("/p");
    rodar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                       QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), arquivo, prefixo});
    return QImage(prefixo + QStringLiteral(".png"));
}

// The symbols zbarimg reads in the picture, one text each ("TIPO:dados").
inline QStringList codigos(const QImage& img)
{
    QTemporaryDir d;
    const QString arq = d.path() + QStringLiteral("/c.png");
    img.save(arq);
    const QString out = rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), arq});
    QStringList r;
    for (const QString& l : out.split(u'\n', Qt::SkipEmptyParts)) r << l;
    return r;
}

// The data of the Code 128 symbols read in the picture.
inline QStringList codigos128(const QImage& img)
{
    QStringList r;
    for (const QString& c : codigos(img))
        if (c.startsWith(QLatin1String("CODE-128:"))) r << c.mid(9);
    return r;
}

// The part of the picture in the box (fractions of its width and height).
inline QImage recorte(const QImage& img, double x, double y, double w, double h)
{
    return img.copy(int(x * img.width()), int(y * img.height()), int(w * img.width()), int(h * img.height()));
}

// Share of the pixels whose colour differs (any channel by more than 48 of 255), and the
// difference as a picture (red where they differ).
inline double diferenca(const QImage& a, const QImage& b, QImage* diff = nullptr)
{
    if (a.size() != b.size()) return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (diff) {
        *diff = x.copy();
        diff->fill(Qt::white);
    }
    qint64 diferentes = 0;
    for (int lin = 0; lin < x.height(); ++lin) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(x.constScanLine(lin));
        const QRgb* pb = reinterpret_cast<const QRgb*>(y.constScanLine(lin));
        for (int col = 0; col < x.width(); ++col) {
            const bool difere = std::abs(qRed(pa[col]) - qRed(pb[col])) > 48 ||
                                std::abs(qGreen(pa[col]) - qGreen(pb[col])) > 48 ||
                                std::abs(qBlue(pa[col]) - qBlue(pb[col])) > 48;
            if (difere) {
                ++diferentes;
                if (diff) diff->setPixel(col, lin, qRgb(255, 0, 0));
            } else if (diff && qGray(pa[col]) < 200) {
                diff->setPixel(col, lin, qRgb(200, 200, 200));
            }
        }
    }
    return double(diferentes) / double(qint64(x.width()) * x.height());
}

// Compares the picture with the golden one: at most `tolerancia` of its pixels may differ. On
// failure the picture and the difference are kept under the temporary folder's
// "fisc-goldens/" and named in the message. FISC_GRAVAR_GOLDENS=1 writes the golden instead.
inline void compararGoldenImagem(const QImage& obtida, const QString& arquivo, double tolerancia = 0.002)
{
    ASSERT_FALSE(obtida.isNull()) << "imagem vazia para " << arquivo.toStdString();
    if (qEnvironmentVariableIntValue("FISC_GRAVAR_GOLDENS") == 1) {
        ASSERT_TRUE(obtida.save(arquivo)) << arquivo.toStdString();
        return;
    }
    const QImage esperada(arquivo);
    ASSERT_FALSE(esperada.isNull()) << "golden ausente: " << arquivo.toStdString()
                                    << " (scripts/atualizar-goldens.sh grava)";
    QImage diff;
    const double d = diferenca(obtida, esperada, &diff);
    if (d <= tolerancia) return;
    const QString pasta = QDir::tempPath() + QStringLiteral("/fisc-goldens");
    QDir().mkpath(pasta);
    const QString base = pasta + u'/' + QFileInfo(arquivo).completeBaseName();
    obtida.save(base + QStringLiteral("-obtida.png"));
    diff.save(base + QStringLiteral("-diferenca.png"));
    ADD_FAILURE() << arquivo.toStdString() << ": " << d * 100 << "% dos pixels diferem (tolerância " << tolerancia * 100
                  << "%); obtida e diferença em " << base.toStdString() << "-*.png";
}

} // namespace testpdf
