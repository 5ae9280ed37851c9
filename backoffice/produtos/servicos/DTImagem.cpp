/*
 * Finds a picture for a product and stores it as a JPEG in the pictures folder. Preparar must run
 * first, because it sets m_arquivo, the target of the other steps; while that is empty they return
 * without a request. Buscar chains the steps: the image service, then, if that saved nothing, the
 * search page, a candidate address and its download. Requests go through get, which shares one
 * session with Abortar, and both sources end in gravar, which converts, writes and updates the
 * public results. Failed requests leave as EFiscException; false or an empty list means nothing
 * was found.
 */
#include "backoffice/produtos/servicos/DTImagem.h"

#include "backoffice/produtos/servicos/FotoGTIN.h"
#include "common/base/FiscException.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace produtosweb {

namespace {

// Keeps the ASCII digits alone, so letters, dots and path separators never reach a file name:
// "789-10/a" gives "78910".
QString digitos(const QString& s)
{
    QString d;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    return d;
}

void coletarImagens(xmlNode* n, QStringList& saida)
{
    // The loop walks the siblings and the recursion the children, which yields document order.
    // Candidato depends on that order, since it takes the second entry.
    for (xmlNode* c = n; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && c->name &&
            QString::fromUtf8(reinterpret_cast<const char*>(c->name)).compare(QLatin1String("img"),
                                                                              Qt::CaseInsensitive) == 0) {
            // xmlGetProp returns a copy that must be released with xmlFree. An image without "src"
            // gives null and adds nothing, so the positions in the list count only images that
            // have one.
            xmlChar* src = xmlGetProp(c, reinterpret_cast<const xmlChar*>("src"));
            if (src) {
                saida << QString::fromUtf8(reinterpret_cast<const char*>(src)).trimmed();
                xmlFree(src);
            }
        }
        coletarImagens(c->children, saida);
    }
}

// The folder of the picture: the caller's, when it lies inside the pictures folder; else the
// pictures folder.
QString pastaSegura(const QString& pedida, const QString& pastaFotos)
{
    // Both paths are made absolute and cleaned before they are compared; otherwise a request with
    // ".." in it could begin like the root and still point elsewhere.
    const QString raiz = QDir::cleanPath(QFileInfo(pastaFotos).absoluteFilePath());
    if (pedida.trimmed().isEmpty() || raiz.isEmpty()) return raiz;
    const QString p = QDir::cleanPath(QFileInfo(pedida.trimmed()).absoluteFilePath());
    // The added slash keeps out a neighbour with the same beginning: for the root "/fotos",
    // "/fotos/a" passes and "/fotos2" falls back to the root.
    if (p == raiz || p.startsWith(raiz + QLatin1Char('/'))) return p;
    return raiz;
}

} // namespace

TDTImagem::TDTImagem(TConfigDTImagem config, TFabricaClienteWeb fabrica)
    : m_config(std::move(config)), m_sessao(std::move(fabrica))
{}

void TDTImagem::Abortar()
{
    m_sessao.Abortar();
}

TRespostaWeb TDTImagem::get(const TPedidoWeb& p)
{
    // A cancelled session throws instead of returning an empty answer, so Buscar stops here and
    // does not go on to the next source as if nothing had been found.
    if (m_sessao.Abortada()) throw EFiscException(QStringLiteral("Pesquisa de imagem cancelada."));
    return m_sessao.Get(p, m_config.limites);
}

QStringList TDTImagem::ImagensDaPagina(const QByteArray& html)
{
    QStringList saida;
    if (html.isEmpty()) return saida;
    // RECOVER builds a tree even from malformed markup, NONET keeps the parser itself off the
    // network, and the NOERROR and NOWARNING flags silence its messages.
    htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr,
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                        HTML_PARSE_NONET | HTML_PARSE_NOBLANKS);
    if (!doc) return saida;
    // A document without a root element gives null, which ends the loop in coletarImagens at once
    // and leaves the list empty.
    coletarImagens(xmlDocGetRootElement(doc), saida);
    xmlFreeDoc(doc);
    return saida;
}

QString TDTImagem::ConsultaPesquisa(const QString& codigo, const QString& descricao)
{
    // Without a code the description stands alone, with no joining plus sign. With one, that plus
    // goes through Codificar below, while the blanks around it become bare "+" signs, so the two
    // stay distinct in the query.
    const QString texto =
        (codigo.trimmed().isEmpty() ? descricao : codigo + QStringLiteral(" + ") + descricao).trimmed();
    QString q;
    for (const QChar c : texto)
        q += c == QLatin1Char(' ') ? QStringLiteral("+") : Codificar(QString(c));
    return q;
}

QString TDTImagem::Base64DoArquivo(const QString& arquivo, double* tamanhoKB)
{
    // Set before the first early return, so that each failure leaves a size of 0 beside the empty
    // text.
    if (tamanhoKB) *tamanhoKB = 0;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray formato;
    const QImage img = TFotoGTIN::LerImagem(f.readAll(), &formato);
    if (img.isNull()) return {};
    QByteArray saida;
    QBuffer out(&saida);
    out.open(QIODevice::WriteOnly);
    // The decoded picture is encoded again, so the base64 and the size describe this new encoding
    // and may differ from the bytes on disk. PNG is used when the reader names no format.
    if (!img.save(&out, formato.isEmpty() ? "PNG" : formato.constData())) return {};
    if (tamanhoKB) *tamanhoKB = double(saida.size()) / 1024.0;
    const QByteArray b64 = saida.toBase64();
    QByteArray linhas;
    // Breaks go between lines only: 100 characters give a line of 76, one CR LF and a line of 24.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i) linhas += "\r\n";
        linhas += b64.mid(i, 76);
    }
    return QString::fromLatin1(linhas);
}

bool TDTImagem::gravar(const QByteArray& bytes, const QString& arquivo)
{
    // Conversion comes before any work on the disk, so bytes that are no picture return false and
    // leave an existing file as it was.
    const QByteArray jpeg = TFotoGTIN::ComoJpeg(bytes);
    if (jpeg.isEmpty()) return false;
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw EFiscException(QStringLiteral("Não foi possível criar a pasta das imagens: ") +
                             QFileInfo(arquivo).absolutePath());
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed write does not
    // damage the earlier picture.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size() || !f.commit())
        throw EFiscException(QStringLiteral("Não foi possível gravar a imagem: ") + arquivo);
    QImage img;
    if (img.loadFromData(jpeg)) Imagem = img;
    // Must follow the commit, because the text is built by reading the new file back.
    ImgBase64 = Base64DoArquivo(arquivo, &TamanhoKB);
    m_encontrou = true;
    return true;
}

bool TDTImagem::Preparar(const QString& Codigo, const QString& NomeDaImagem)
{
    // Both are reset before the checks, so a refused call leaves neither the earlier result nor an
    // old target for the later steps.
    m_encontrou = false;
    m_arquivo.clear();
    QString nome = digitos(NomeDaImagem.trimmed().isEmpty() ? Codigo : NomeDaImagem);
    // A name without digits, such as "foto", falls back to the code: with "789" the file is
    // "789.jpg".
    if (nome.isEmpty()) nome = digitos(Codigo);
    const QString pasta = pastaSegura(CaminhoDaImagem, m_config.pastaFotos);
    if (nome.isEmpty() || pasta.isEmpty()) return false; // no safe name: nothing is searched or written
    m_arquivo = QDir(pasta).filePath(nome + QStringLiteral(".jpg"));
    CaminhoDaImagem = m_arquivo;
    return true;
}

bool TDTImagem::BuscarNaCosmos(const QString& Codigo)
{
    if (m_arquivo.isEmpty() || !ConsultarNaCosmos || m_config.urlImagemCosmos.trimmed().isEmpty() ||
        Codigo.trimmed().isEmpty())
        return false;
    TPedidoWeb p;
    p.url = Juntar(m_config.urlImagemCosmos, QStringLiteral("products/") + Codificar(Codigo.trimmed()));
    p.userAgent = QStringLiteral("Mozilla/5.0");
    const TRespostaWeb r = get(p);
    if (!r.ok) throw EFiscException(QStringLiteral("Falha ao consultar a imagem do produto: ") + r.erro);
    if (r.status != 200 || r.corpo.isEmpty()) return false;
    const QString inicio = QString::fromUtf8(r.corpo.left(512));
    if (inicio.contains(QLatin1String("<html"), Qt::CaseInsensitive) || inicio.contains(QLatin1String("404")))
        return false;
    return gravar(r.corpo, m_arquivo);
}

QStringList TDTImagem::PesquisarNaWeb(const QString& Codigo, const QString& Descricao)
{
    if (m_arquivo.isEmpty() || m_config.urlPesquisa.trimmed().isEmpty()) return {};
    TPedidoWeb p;
    p.url = Juntar(m_config.urlPesquisa, QStringLiteral("search")) + QStringLiteral("?q=") +
            ConsultaPesquisa(Codigo, Descricao) + QStringLiteral("&tbm=isch");
    p.userAgent = QStringLiteral("Mozilla/5.0");
    const TRespostaWeb pagina = get(p);
    if (!pagina.ok) throw EFiscException(QStringLiteral("Falha na pesquisa de imagens: ") + pagina.erro);
    if (pagina.status != 200) return {};
    // Kept as the base for BaixarCandidato, which resolves relative image addresses against it;
    // after a redirect the requested address could be the wrong base.
    m_pagina = pagina.urlFinal;
    return ImagensDaPagina(pagina.corpo);
}

QString TDTImagem::Candidato(const QStringList& imagens)
{
    if (imagens.size() < 2) return {};
    QString c = imagens.at(1);
    c.remove(QStringLiteral("data:image/jpeg;base64,"));
    return c.trimmed();
}

QList<QPair<int, QString>> TDTImagem::Opcoes(const QStringList& imagens)
{
    QList<QPair<int, QString>> lista;
    // The number is the place in the full list, not among the offered entries: when the first and
    // third hold "http", the pairs carry 1 and 3.
    for (int i = 0; i < imagens.size(); ++i)
        if (imagens.at(i).contains(QLatin1String("http"))) lista.append({i + 1, imagens.at(i)});
    return lista;
}

bool TDTImagem::BaixarCandidato(const QString& candidato)
{
    if (m_arquivo.isEmpty() || candidato.trimmed().isEmpty()) return false;
    // Page addresses may be relative to the page.
    const QUrl url = QUrl(m_pagina).resolved(QUrl(candidato.trimmed()));
    if (!UrlWebPermitida(url)) return false; // an inline picture, file:, ftp: ... is not fetched
    TPedidoWeb d;
    d.url = url.toString();
    d.userAgent = QStringLiteral("Mozilla/5.0");
    const TRespostaWeb imagem = get(d);
    if (!imagem.ok) throw EFiscException(QStringLiteral("Falha ao baixar a imagem: ") + imagem.erro);
    if (imagem.status != 200 || imagem.corpo.isEmpty()) return false;
    return gravar(imagem.corpo, m_arquivo);
}

void TDTImagem::Buscar(const QString& Codigo, const QString& Descricao, const QString& NomeDaImagem)
{
    const bool comStatus = MostrarBarraStatus && BarraStatus;
    if (comStatus) BarraStatus(true);
    // The destructor hides the wait window on each way out of Buscar, including the early returns
    // and an exception thrown by a request.
    struct Fim
    {
        std::function<void()> f;
        ~Fim() { f(); }
    } fim{[&] {
        if (comStatus) BarraStatus(false);
    }};
    if (!Preparar(Codigo, NomeDaImagem)) return;
    if (BuscarNaCosmos(Codigo)) return;
    const QStringList imagens = PesquisarNaWeb(Codigo, Descricao);
    if (imagens.size() < 2) return;
    QString candidato = Candidato(imagens);
    // The selector's answer replaces the candidate even when it is empty; BaixarCandidato then
    // returns false and nothing is downloaded.
    if (HabilitaSeletor && Seletor) candidato = Seletor->Escolher(Opcoes(imagens));
    BaixarCandidato(candidato);
}

} // namespace produtosweb
