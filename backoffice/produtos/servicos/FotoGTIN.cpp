/*
 * Delivers a product picture as JPEG bytes, from the pictures folder when a readable file is there
 * and from the web otherwise. Baixar tries the file, the link and then the proxy, but does not
 * store what it fetched; the caller hands the bytes to Guardar for that. Both get the path from
 * Arquivo, so they agree on the file's name. LerImagem and ComoJpeg hold the decoding rules, which
 * TDTImagem uses as well.
 */
#include "backoffice/produtos/servicos/FotoGTIN.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <limits>

namespace produtosweb {

const char* const TFotoGTIN::kAgenteNavegador =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
    "Safari/537.36";

TFotoGTIN::TFotoGTIN(TConfigFotos config, TFabricaClienteWeb fabrica)
    : m_config(std::move(config)), m_sessao(std::move(fabrica))
{}

QString TFotoGTIN::Arquivo(const QString& gtin) const
{
    const QString g = gtin.trimmed();
    if (g.isEmpty() || m_config.pasta.isEmpty()) return {};
    // Refuses a mixed text instead of stripping it: "789a" gives an empty path, which Baixar
    // treats as no stored file and Guardar as nothing to write.
    for (const QChar c : g)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    return QDir(m_config.pasta).filePath(g + QStringLiteral(".jpg"));
}

QImage TFotoGTIN::LerImagem(const QByteArray& bytes, QByteArray* formato)
{
    if (formato) formato->clear();
    if (bytes.isEmpty()) return {};
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QImageReader leitor(&b);
    // The content decides the format, so a PNG stored under a ".jpg" name still decodes.
    leitor.setDecideFormatFromContent(true);
    if (formato) *formato = leitor.format();
    return leitor.read();
}

QByteArray TFotoGTIN::ComoJpeg(const QByteArray& bytes)
{
    QByteArray formato;
    QImage img = LerImagem(bytes, &formato);
    if (img.isNull()) return {};
    // JPEG input is returned untouched to avoid the loss of a second compression; the decoding
    // above has already shown that it is a picture.
    if (formato == "jpeg" || formato == "jpg") return bytes;
    QByteArray saida;
    QBuffer out(&saida);
    out.open(QIODevice::WriteOnly);
    if (img.hasAlphaChannel()) {
        // JPEG has no transparency: the picture over white.
        QImage fundo(img.size(), QImage::Format_RGB32);
        fundo.fill(Qt::white);
        QPainter pintor(&fundo);
        pintor.drawImage(0, 0, img);
        pintor.end();
        img = fundo;
    }
    if (!img.save(&out, "JPEG", 90)) return {};
    return saida;
}

void TFotoGTIN::Abortar()
{
    m_sessao.Abortar();
}

TRespostaWeb TFotoGTIN::get(const TPedidoWeb& p)
{
    return m_sessao.Get(p, m_config.limites);
}

QByteArray TFotoGTIN::Baixar(const QString& linkInformado, const QString& gtin)
{
    const QString arquivo = Arquivo(gtin);
    if (!arquivo.isEmpty()) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            // The stored file is read under the same size cap as a download; a cap of zero or less
            // reads it whole.
            const QByteArray jpeg = ComoJpeg(f.read(m_config.limites.tamanhoMaximo > 0
                                                        ? m_config.limites.tamanhoMaximo
                                                        : std::numeric_limits<qint64>::max()));
            if (!jpeg.isEmpty()) return jpeg; // a file that cannot be read falls through to the download
        }
    }
    const QString link = TConsultaCosmos::AjustarLink(linkInformado);
    if (!UrlWebPermitida(QUrl(link))) return {};

    TPedidoWeb p;
    p.url = link;
    p.userAgent = QString::fromLatin1(kAgenteNavegador);
    p.cabecalhos = {QStringLiteral("Accept: image/avif,image/webp,image/apng,image/svg+xml,image/*,*/*;q=0.8"),
                    QStringLiteral("Sec-Fetch-Dest: image"), QStringLiteral("Sec-Fetch-Mode: no-cors"),
                    QStringLiteral("Sec-Fetch-Site: cross-site")};
    if (!m_config.siteCosmos.trimmed().isEmpty() && !gtin.trimmed().isEmpty())
        p.cabecalhos << QStringLiteral("Referer: ") +
                            Juntar(m_config.siteCosmos, QStringLiteral("produtos/") + Codificar(gtin.trimmed()));
    TRespostaWeb r = get(p);
    // The proxy is tried only for these three outcomes. A 404 that carries a body, for example,
    // skips it and ends as an empty result below.
    if ((!r.ok || r.status == 403 || r.corpo.isEmpty()) && !m_config.proxy.trimmed().isEmpty()) {
        QString semEsquema = link;
        for (const char* e : {"https://", "http://"})
            if (semEsquema.startsWith(QLatin1String(e), Qt::CaseInsensitive)) {
                semEsquema = semEsquema.mid(int(qstrlen(e)));
                break;
            }
        TPedidoWeb q;
        QString base = m_config.proxy.trimmed();
        // The configured proxy address may already hold a query, in which case "&" continues it.
        // The link is encoded so that its own "&" is not taken for a proxy parameter.
        q.url = base + (base.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
                QStringLiteral("url=%1&w=500&output=jpg&bg=white&q=95&we=1").arg(Codificar(semEsquema));
        q.userAgent = QStringLiteral("Mozilla/5.0");
        r = get(q);
    }
    if (!r.ok || r.status != 200 || r.corpo.isEmpty()) return {};
    return ComoJpeg(r.corpo);
}

bool TFotoGTIN::Guardar(const QString& gtin, const QByteArray& jpeg) const
{
    const QString arquivo = Arquivo(gtin);
    if (arquivo.isEmpty() || jpeg.isEmpty()) return false;
    if (!QDir().mkpath(m_config.pasta)) return false;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(jpeg);
    // QSaveFile remembers a failed write and then refuses to commit, so this result covers the
    // write above too.
    return f.commit();
}

} // namespace produtosweb
