/*
 * Turns one stored service note into either a self-contained HTML page or the tagged text lines of
 * an 80 mm receipt. Both builders read the answer by plain text search, with no XML parser: Tag
 * fetches one field and Servicos cuts out the service blocks. Pagina also goes through
 * lerServicos, which adds a tax worked out per service, sums those rows for the totals and embeds
 * the QR, barcode and logo in the HTML. Recibo prints the service fields as received and takes its
 * totals from the database row, so the two documents can show different figures for the same note.
 * Nothing is kept between calls except constant tables and the logo, built on first use.
 */
#include "backoffice/nfse/DanfseHtml.h"

#include "common/base/MoedaTexto.h"
#include "devices/impressora/PosImagem.h"
#include "devices/impressora/PosTags.h"
#include "fiscal/print/relatorio/RLCodigo128.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Works one character at a time, so the "&" of an entity it has just written is not escaped again.
// Quotes are left alone, which makes the result fit for element text but not for an attribute
// value; attr covers that.
QString esc(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'&') r += QStringLiteral("&amp;");
        else if (c == u'<') r += QStringLiteral("&lt;");
        else if (c == u'>') r += QStringLiteral("&gt;");
        else r += c;
    }
    return r;
}

// esc has to run first: if the quotes were replaced before it, the "&" of "&quot;" would itself
// become "&amp;". Both kinds of quote are covered, so the result fits an attribute delimited by
// either.
QString attr(const QString& s)
{
    QString r = esc(s);
    r.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    r.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return r;
}

// Used in two ways: to strip punctuation, and as the test digitos(d) == d, meaning "nothing but
// digits". That test is also true for an empty text, so callers check the length as well.
QString digitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// Undoes the five named XML entities; numeric references such as "&#39;" stay as they are. The
// ampersand comes last so that "&amp;lt;" yields the text "&lt;"; done first, it would be decoded
// twice and end up as "<".
QString decodificar(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// A small NFS-e mark drawn once: a blue rounded tile with a white page on it, as a PNG data URI.
const QString& logoDataUri()
{
    // The lambda runs on the first call and the string lives for the rest of the program, so later
    // pages reuse it and the returned reference stays valid.
    static const QString uri = [] {
        QImage img(96, 48, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1e, 0x4f, 0x8c));
        p.drawRoundedRect(QRectF(1, 1, 94, 46), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12, 8, 24, 32));
        p.setBrush(QColor(0x1e, 0x4f, 0x8c));
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(16, 13 + i * 6, 16, 2));
        p.setBrush(QColor(0x2e, 0xa0, 0x4d));
        p.drawEllipse(QRectF(46, 12, 24, 24));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(74, 14, 12, 4));
        p.drawRect(QRectF(74, 22, 12, 4));
        p.drawRect(QRectF(74, 30, 12, 4));
        // The painter must be finished before the image is encoded below, as it still holds the
        // image until then.
        p.end();
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }();
    return uri;
}

// One service row of the page. The text fields are shown as the answer gives them, while the
// Currency ones feed the sums. iss is not read from the answer; lerServicos calculates it.
struct TServicoDanfse
{
    QString item, local, aliquota, situacao, quantidade, unitario, descricao;
    Currency tributavel, desconto, deducao, issrf, iss;
};

// Each Tag call gets a single block, not the whole answer, so a field absent from one service
// stays empty instead of being taken from the next one.
QVector<TServicoDanfse> lerServicos(const QString& xml)
{
    QVector<TServicoDanfse> r;
    for (const QString& b : TDanfseHtml::Servicos(xml)) {
        TServicoDanfse s;
        s.item = TDanfseHtml::Tag(b, QStringLiteral("codigo_item_lista_servico"));
        s.local = TDanfseHtml::Tag(b, QStringLiteral("codigo_local_prestacao_servico"));
        s.aliquota = TDanfseHtml::Tag(b, QStringLiteral("aliquota_item_lista_servico"));
        s.situacao = TDanfseHtml::Tag(b, QStringLiteral("situacao_tributaria"));
        s.quantidade = TDanfseHtml::Tag(b, QStringLiteral("unidade_quantidade"));
        s.unitario = TDanfseHtml::Tag(b, QStringLiteral("unidade_valor_unitario"));
        s.descricao = TDanfseHtml::Tag(b, QStringLiteral("descritivo"));
        s.tributavel = TDanfseHtml::Valor(TDanfseHtml::Tag(b, QStringLiteral("valor_tributavel")));
        s.desconto = TDanfseHtml::Valor(TDanfseHtml::Tag(b, QStringLiteral("valor_desconto_incondicional")));
        s.deducao = TDanfseHtml::Valor(TDanfseHtml::Tag(b, QStringLiteral("valor_deducao")));
        s.issrf = TDanfseHtml::Valor(TDanfseHtml::Tag(b, QStringLiteral("valor_issrf")));
        // The rate is a percentage, hence the division by 100: 1.000,00 at "2,50" gives 25,00.
        // Rounding happens per service, so the total is the sum of the values printed in the
        // column: three services of 10,10 at 2,50 give 0,25 each and 0,75 together, where rounding
        // once at the end would give 0,76.
        s.iss = (s.tributavel * TDanfseHtml::Valor(s.aliquota) / Currency::fromInt(100)).roundCents();
        r << s;
    }
    return r;
}

// Label and value go in as ready HTML, which is why labels can carry entities. Callers must pass
// text from the answer through esc first.
QString cel(const QString& rotulo, const QString& valorHtml, const QString& classe = {})
{
    // The three values are filled in by one arg call, so a "%1" or "%2" that happens to be in a
    // value is printed and not taken as a placeholder.
    return QStringLiteral("<td class=\"cel%1\"><div class=\"rot\">%2</div><div class=\"val\">%3</div></td>")
        .arg(classe.isEmpty() ? QString() : QLatin1Char(' ') + classe, rotulo, valorHtml);
}

// The class "t80" on the body switches the layout: tables become stacked blocks, the ".servicos"
// table is hidden and ".lista80" appears instead. The !important colours are needed to beat inline
// styles such as the background of the situation pill. The text is converted with QLatin1String,
// so it has to stay plain ASCII.
const char* const kEstilo =
    "*{box-sizing:border-box}body{font-family:Arial,Helvetica,sans-serif;font-size:11px;color:#222;margin:0;"
    "background:#eef1f5}.no-print{padding:8px;text-align:center;background:#2b3a4a}.no-print button{margin:0 4px;"
    "padding:6px 14px;font-size:12px;cursor:pointer}.folha{width:190mm;margin:8px auto;background:#fff;padding:6mm;"
    "border:1px solid #bbb}.cancelada{background:#c0392b;color:#fff;font-weight:bold;font-size:16px;"
    "text-align:center;padding:6px;margin-bottom:6px}table{width:100%;border-collapse:collapse}td,th{border:1px solid "
    "#999;padding:3px;vertical-align:top}th{background:#e8ecf1;font-size:10px}.rot{font-size:9px;color:#555}"
    ".val{font-size:11px;font-weight:bold}.numero{font-size:22px;font-weight:bold;text-align:center}"
    ".pill{display:inline-block;padding:2px 10px;border-radius:10px;color:#fff;font-weight:bold}"
    ".titulo{text-align:center;font-weight:bold;font-size:14px;padding:6px 0}.secao{background:#e8ecf1;"
    "font-weight:bold;padding:3px;border:1px solid #999;border-bottom:0;margin-top:6px}.rodape div{margin:2px 0}"
    ".lista80{display:none}.t80{background:#fff}.t80 .folha{width:72mm;padding:0;margin:0;border:0}"
    ".t80 table,.t80 tr,.t80 td{display:block;width:100%;border:0}.t80 .servicos{display:none}"
    ".t80 .lista80{display:block}.t80 *{color:#000!important;background:#fff!important}"
    ".t80 .cancelada{border:2px solid #000}@media print{.no-print{display:none}body{background:#fff}"
    ".folha{border:0;margin:0}}";

// modo swaps the page size and the "t80" class together, and dialogo returns to A4 once print()
// comes back. When the page runs inside a WebView2 host, the 80 mm button posts "termica80" for
// the host to handle, while in an ordinary browser it prints the narrow layout. The WhatsApp
// button works by message alone, so it stays hidden until a host is detected. The message texts
// are a contract with the host and must change on both sides.
const char* const kScript =
    "function modo(m){var pg=document.getElementById('pg');if(m==='80'){pg.textContent="
    "'@page{size:80mm auto;margin:2mm}';document.body.classList.add('t80');}else{pg.textContent="
    "'@page{size:A4;margin:10mm}';document.body.classList.remove('t80');}}"
    "function noVisualizador(){return !!(window.chrome&&window.chrome.webview);}"
    "function dialogo(m){modo(m);window.print();modo('a4');}"
    "function imprimir(m){if(m==='80'&&noVisualizador()){window.chrome.webview.postMessage('termica80');}"
    "else{dialogo(m);}}"
    "function enviarZap(){if(noVisualizador()){window.chrome.webview.postMessage('whatsapp');}}"
    "if(noVisualizador()){document.getElementById('btnZap').style.display='inline-block';}";

} // namespace

// ---- reading -------------------------------------------------------------------------------------

QString TDanfseHtml::Tag(const QString& xml, const QString& nome)
{
    // The closing bracket is part of the search, so "valor_desconto" does not match
    // "<valor_desconto_incondicional>". For the same reason an opening tag with attributes or a
    // self-closed one is not found and reads as empty.
    const QString abre = QLatin1Char('<') + nome + QLatin1Char('>');
    const int i = xml.indexOf(abre);
    if (i < 0) return {};
    const int inicio = i + int(abre.size());
    // The search starts after the opening tag, so an earlier closing tag of the same name is
    // ignored.
    const int f = xml.indexOf(QStringLiteral("</") + nome + QLatin1Char('>'), inicio);
    if (f < 0) return {};
    return decodificar(xml.mid(inicio, f - inicio)).trimmed();
}

// Looks for the two opening tags alone; their content may still be empty.
bool TDanfseHtml::TemTagsPlanas(const QString& xml)
{
    return xml.contains(QStringLiteral("<tomador>")) && xml.contains(QStringLiteral("<numero_nfse>"));
}

// Each block keeps its own "<lista>" and "</lista>" tags; Tag does not mind them. The 8 is the
// length of "</lista>", used both to include the closing tag and to resume the search just after
// it.
QStringList TDanfseHtml::Servicos(const QString& xml)
{
    QStringList r;
    int i = 0;
    for (;;) {
        i = xml.indexOf(QStringLiteral("<lista>"), i);
        if (i < 0) break;
        const int f = xml.indexOf(QStringLiteral("</lista>"), i);
        // A block that is never closed ends the scan: it is left out, and the blocks already
        // collected are returned.
        if (f < 0) break;
        r << xml.mid(i, f - i + 8);
        i = f + 8;
    }
    return r;
}

Currency TDanfseHtml::Valor(const QString& texto)
{
    QString t = texto.trimmed();
    // Dots go before the comma becomes a dot, otherwise the decimal mark would be removed too:
    // "1.234,56" turns into "1234,56" and then "1234.56". The input must use a comma for decimals,
    // since "12.5" would be read as 125.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = Currency::parse(t);
    return v ? *v : Currency();
}

// ---- formatting ----------------------------------------------------------------------------------

QString TDanfseHtml::FormatarDocumento(const QString& d)
{
    // The length and digit checks mean a number that already has punctuation comes back unchanged.
    // "12345678000199" becomes "12.345.678/0001-99", and the 11-digit form below follows the
    // pattern "123.456.789-01".
    if (d.size() == 14 && digitos(d) == d)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11 && digitos(d) == d)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return d;
}

QString TDanfseHtml::FormatarCep(const QString& d)
{
    // "89010000" becomes "89.010-000".
    return d.size() == 8 && digitos(d) == d ? QStringLiteral("%1.%2-%3").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3)) : d;
}

QString TDanfseHtml::FormatarFone(const QString& d)
{
    // The first two digits are the area code. Eleven digits split 5 and 4, as in "(47)
    // 99999-8888", and ten split 4 and 4, as in "(47) 3333-4444". An empty text passes this test
    // but matches neither length, so it is returned empty.
    if (digitos(d) != d) return d;
    if (d.size() == 11) return QStringLiteral("(%1) %2-%3").arg(d.mid(0, 2), d.mid(2, 5), d.mid(7, 4));
    if (d.size() == 10) return QStringLiteral("(%1) %2-%3").arg(d.mid(0, 2), d.mid(2, 4), d.mid(6, 4));
    return d;
}

QString TDanfseHtml::NomeEstado(const QString& uf)
{
    static const QMap<QString, QString> nomes = {
        {"AC", "Acre"},          {"AL", "Alagoas"},          {"AP", "Amapá"},
        {"AM", "Amazonas"},      {"BA", "Bahia"},            {"CE", "Ceará"},
        {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"}, {"GO", "Goiás"},
        {"MA", "Maranhão"},      {"MT", "Mato Grosso"},      {"MS", "Mato Grosso do Sul"},
        {"MG", "Minas Gerais"},  {"PA", "Pará"},             {"PB", "Paraíba"},
        {"PR", "Paraná"},        {"PE", "Pernambuco"},       {"PI", "Piauí"},
        {"RJ", "Rio de Janeiro"}, {"RN", "Rio Grande do Norte"}, {"RS", "Rio Grande do Sul"},
        {"RO", "Rondônia"},      {"RR", "Roraima"},          {"SC", "Santa Catarina"},
        {"SP", "São Paulo"},     {"SE", "Sergipe"},          {"TO", "Tocantins"},
    };
    // Trimming and upper case apply to the lookup key alone; an unknown text is returned exactly
    // as it came in. The names carry accents, so this source has to be compiled as UTF-8.
    const auto it = nomes.constFind(uf.trimmed().toUpper());
    return it == nomes.constEnd() ? uf : *it;
}

QString TDanfseHtml::SituacaoTributaria(const QString& codigo)
{
    // A code that is not in the table is shown as itself, so a new code still appears on the page
    // as its number.
    static const QMap<QString, QString> nomes = {{"0", "TI"}, {"1", "TIRF"}, {"2", "TIST"}, {"6", "ISE"}, {"7", "IMU"}};
    return nomes.value(codigo, codigo);
}

QString TDanfseHtml::Dinheiro(Currency v)
{
    return MoedaBr(v);
}

// ---- drawings ------------------------------------------------------------------------------------

QString TDanfseHtml::QrSvg(const QString& texto, int tamanho)
{
    if (texto.isEmpty()) return {};
    const auto q = PosImagem::QRCode(texto, 1, 1);
    // If the text cannot be encoded the drawing is empty; Pagina then still prints the link beside
    // the blank space.
    if (!q) return {};
    const int n = q->largura;
    // Two blank modules on each side: a code 25 modules wide gets a view box of 29, and the
    // drawing below shifts every module by 2. The two numbers must change together.
    const int total = n + 4;
    QString s = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %2 %2\" "
                               "shape-rendering=\"crispEdges\"><rect width=\"%2\" height=\"%2\" fill=\"#fff\"/>")
                    .arg(tamanho)
                    .arg(total);
    // The bitmap is read row by row as an n by n square, and each dark point becomes a 1 by 1
    // rectangle. The view box scales the modules to the requested size, so no pixel arithmetic is
    // needed here.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (q->pontos[y * n + x])
                s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"1\" height=\"1\" fill=\"#000\"/>").arg(x + 2).arg(y + 2);
    return s + QStringLiteral("</svg>");
}

QVector<int> TDanfseHtml::SimbolosCode128C(const QString& d)
{
    // Subset C packs two digits into one symbol, so an odd length cannot be encoded. The text is
    // refused whole, not padded, as an added digit would change the value.
    if (d.isEmpty() || d.size() % 2 != 0 || digitos(d) != d) return {};
    const std::vector<int> s = RLCodigo128::Simbolos(d, RLCodigo128::Subconjunto::C);
    return QVector<int>(s.begin(), s.end());
}

QString TDanfseHtml::Code128Svg(const QString& d)
{
    const QVector<int> simbolos = SimbolosCode128C(d);
    if (simbolos.isEmpty()) return {};
    const std::vector<int> larguras = RLCodigo128::Larguras(std::vector<int>(simbolos.begin(), simbolos.end()));
    // Ten blank modules before the bars and ten after. The starting x of 10 below is the left half
    // of this margin.
    const int total = RLCodigo128::TotalModulos(larguras) + 20;
    // With preserveAspectRatio set to none, the grid is stretched to the fixed 560 by 38 size, so
    // a longer number gives thinner bars and not a wider drawing.
    QString s = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"560\" height=\"38\" viewBox=\"0 0 %1 100\" "
                               "preserveAspectRatio=\"none\" shape-rendering=\"crispEdges\"><rect width=\"%1\" "
                               "height=\"100\" fill=\"#fff\"/>")
                    .arg(total);
    int x = 10;
    for (size_t i = 0; i < larguras.size(); ++i) {
        // The widths alternate bar and space, beginning with a bar: even positions are painted,
        // odd ones just move x forward.
        if (i % 2 == 0)
            s += QStringLiteral("<rect x=\"%1\" y=\"0\" width=\"%2\" height=\"100\" fill=\"#000\"/>").arg(x).arg(larguras[i]);
        x += larguras[i];
    }
    return s + QStringLiteral("</svg>");
}

// ---- the page ------------------------------------------------------------------------------------

QString TDanfseHtml::Pagina(const TLinhaNFSe& linha, const TEmpresaDanfse& e)
{
    const QString& xml = linha.xml;
    const auto t = [&xml](const char* nome) { return Tag(xml, QLatin1String(nome)); };
    // Tag returns the first match in the text it is given, so the taker's fields are searched from
    // "<tomador>" onwards; otherwise a field of the same name earlier in the answer would win.
    // Without that tag the slice is empty and so is every taker field.
    const int posTomador = int(xml.indexOf(QStringLiteral("<tomador>")));
    const QString xmlTomador = posTomador < 0 ? QString() : xml.mid(posTomador);
    const auto tt = [&xmlTomador](const char* nome) { return Tag(xmlTomador, QLatin1String(nome)); };

    const QString numero = t("numero_nfse");
    // The cancelled state is decided by the database row and overrides the description in the
    // answer, which may have been stored while the note was still valid.
    const bool cancelada = linha.situacao == QLatin1String("3");
    QString situacao = t("situacao_descricao_nfse");
    if (situacao.isEmpty()) situacao = QStringLiteral("Emitida");
    QString corSituacao = QStringLiteral("#1e7c2e");
    if (cancelada) {
        situacao = QStringLiteral("Cancelada");
        corSituacao = QStringLiteral("#c0392b");
    }
    const QString estado = NomeEstado(e.value(QStringLiteral("UF")));
    const QString cidade = e.value(QStringLiteral("CIDADE")).toUpper();
    // The row's link wins; the one in the answer is the fallback. Recibo chooses in the same
    // order, so the QR codes of both documents hold the same address.
    const QString link = linha.link.trimmed().isEmpty() ? t("link_nfse") : linha.link.trimmed();

    QString h;
    // The page rule sits in a style element of its own because kScript finds it by the id "pg" and
    // replaces its whole content when the paper changes.
    h += QStringLiteral("<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"UTF-8\"><title>DANFSE ") + esc(numero) +
         QStringLiteral("</title><style>") + QLatin1String(kEstilo) +
         QStringLiteral("</style><style id=\"pg\">@page{size:A4;margin:10mm}</style></head><body>");
    h += QStringLiteral("<div class=\"no-print\"><button onclick=\"imprimir('a4')\">Imprimir A4</button>"
                        "<button onclick=\"imprimir('80')\">Imprimir 80mm (t&eacute;rmica)</button>"
                        "<button id=\"btnZap\" style=\"display:none\" onclick=\"enviarZap()\">Enviar WhatsApp</button></div>");
    h += QStringLiteral("<div class=\"folha\">");
    // Tests the text and not the row's flag, so the banner also appears when the description in
    // the answer is itself "Cancelada".
    if (situacao == QLatin1String("Cancelada"))
        h += QStringLiteral("<div class=\"cancelada\">*** NOTA FISCAL CANCELADA ***</div>");

    // Issuer, number, situation and the link's QR.
    QString emitente = QStringLiteral("<div class=\"val\">") + esc(e.value(QStringLiteral("RAZAO")));
    if (!e.value(QStringLiteral("FANTASIA")).isEmpty()) emitente += QStringLiteral(" - ") + esc(e.value(QStringLiteral("FANTASIA")));
    // Punctuation is stripped before formatting, so the number prints the same whether it was
    // stored plain or already formatted. The postal code and the phone below are treated likewise.
    emitente += QStringLiteral("</div><div>CNPJ: ") + esc(FormatarDocumento(digitos(e.value(QStringLiteral("CNPJ"))))) +
                QStringLiteral("</div><div>") + esc(e.value(QStringLiteral("ENDERECO"))) + QStringLiteral(" - ") +
                esc(e.value(QStringLiteral("NUMERO")));
    if (!e.value(QStringLiteral("COMPLEMENTO")).isEmpty()) emitente += QStringLiteral(", ") + esc(e.value(QStringLiteral("COMPLEMENTO")));
    emitente += QStringLiteral("</div><div>CEP: ") + esc(FormatarCep(digitos(e.value(QStringLiteral("CEP"))))) +
                QStringLiteral(" - Bairro: ") + esc(e.value(QStringLiteral("BAIRRO"))) +
                QStringLiteral("</div><div>Munic&iacute;pio: ") + esc(cidade) + QStringLiteral(" - ") + esc(estado.toUpper()) +
                QStringLiteral("</div><div>Insc. Municipal: ") + esc(e.value(QStringLiteral("IM"))) +
                QStringLiteral(" &nbsp; Insc. Estadual: ") + esc(e.value(QStringLiteral("IE"))) + QStringLiteral("</div>");
    if (!e.value(QStringLiteral("FONE")).isEmpty())
        emitente += QStringLiteral("<div>Telefone: ") + esc(FormatarFone(digitos(e.value(QStringLiteral("FONE"))))) +
                    QStringLiteral("</div>");
    h += QStringLiteral("<table><tr><td style=\"width:55%\">") + emitente + QStringLiteral("</td>");
    h += QStringLiteral("<td style=\"width:18%\"><div class=\"rot\">N&uacute;mero da NFS-e</div><div class=\"numero\">") +
         esc(numero) + QStringLiteral("</div></td>");
    h += QStringLiteral("<td style=\"width:14%\"><div class=\"rot\">Situa&ccedil;&atilde;o</div><div><span class=\"pill\" "
                        "style=\"background:") +
         corSituacao + QStringLiteral("\">") + esc(situacao) +
         QStringLiteral("</span></div><div class=\"rot\">S&eacute;rie</div><div class=\"val\">") + esc(t("serie_nfse")) +
         QStringLiteral("</div></td>");
    // Without a link the whole cell is left out. The address goes through attr, not esc, because
    // it stands inside a quoted href.
    if (!link.isEmpty())
        h += QStringLiteral("<td style=\"width:13%;text-align:center\"><div class=\"qr\">") + QrSvg(link, 96) +
             QStringLiteral("</div><a href=\"") + attr(link) + QStringLiteral("\">Autenticidade</a></td>");
    h += QStringLiteral("</tr></table>");

    h += QStringLiteral("<div class=\"titulo\">Nota Fiscal de Servi&ccedil;o Eletr&ocirc;nica - S&eacute;rie NFS-e</div>");

    // Identification.
    QString identificador;
    const QString verif = t("cod_verificador_autenticidade");
    // Splits the code into groups of four for reading: "ABCDEFGHIJ" is shown as "ABCD EFGH IJ".
    // The space goes before each group but the first, so none is left at the end.
    for (int i = 0; i < verif.size(); i += 4) identificador += (i ? QStringLiteral(" ") : QString()) + verif.mid(i, 4);
    const QString chave = t("chave_acesso_nfse_nacional");
    h += QStringLiteral("<table><tr><td style=\"width:20%;text-align:center\"><img alt=\"NFS-e\" src=\"") + logoDataUri() +
         QStringLiteral("\"></td><td><div class=\"val\">ESTADO DE ") + esc(estado.toUpper()) +
         QStringLiteral("</div><div class=\"val\">PREFEITURA MUNICIPAL DE ") + esc(cidade) +
         QStringLiteral("</div></td>") + cel(QStringLiteral("Identificador"), esc(identificador)) +
         QStringLiteral("</tr><tr><td colspan=\"2\">");
    // The barcode is drawn for a key of exactly 50 characters, which subset C holds as 25 pairs.
    // Should one of them not be a digit, Code128Svg returns an empty text and the box stays blank.
    // The key is printed in text below in either case.
    if (chave.size() == 50) h += QStringLiteral("<div class=\"barras\">") + Code128Svg(chave) + QStringLiteral("</div>");
    // The time is cut to its first five characters, so "14:35:20" shows as "14:35".
    h += QStringLiteral("<div class=\"rot\">Chave de Acesso NFS-e Nacional</div><div class=\"val\">") + esc(chave) +
         QStringLiteral("</div></td><td><div class=\"rot\">Data Fato Gerador</div><div class=\"val\">") + esc(t("data_fato")) +
         QStringLiteral("</div><div class=\"rot\">Data/Hora Emiss&atilde;o</div><div class=\"val\">") +
         esc(t("data_nfse") + QStringLiteral(", ") + t("hora_nfse").left(5)) + QStringLiteral("</div></td></tr></table>");

    // Taker.
    QString endereco = (tt("logradouro") + QStringLiteral(", ") + tt("numero_residencia")).trimmed();
    if (!tt("complemento").isEmpty()) endereco += QStringLiteral(" - ") + tt("complemento");
    endereco += QStringLiteral(" - ") + tt("bairro");
    QString telefone = tt("ddd_fone_comercial") + QLatin1Char(' ') + tt("fone_comercial");
    {
        // A phone made up of blanks and zeros counts as not given, so "00 00000000" prints "Não
        // informado". The removal is done on a copy; a real number keeps its zeros.
        QString s = telefone;
        s.remove(QLatin1Char(' '));
        s.remove(QLatin1Char('0'));
        if (s.isEmpty()) telefone = QStringLiteral("Não informado");
        else telefone = telefone.trimmed();
    }
    const QString email = tt("email").isEmpty() ? QStringLiteral("Não informado") : tt("email");
    h += QStringLiteral("<div class=\"secao\">Tomador do Servi&ccedil;o</div><table><tr>") +
         cel(QStringLiteral("Nome/Raz&atilde;o Social"), esc(tt("nome_razao_social"))) +
         cel(QStringLiteral("CPF/CNPJ"), esc(tt("cpfcnpj"))) + QStringLiteral("</tr><tr>") +
         cel(QStringLiteral("Endere&ccedil;o"), esc(endereco)) + cel(QStringLiteral("CEP"), esc(tt("cep"))) +
         QStringLiteral("</tr><tr>") + cel(QStringLiteral("Estado"), esc(tt("estado"))) +
         cel(QStringLiteral("País"), esc(tt("pais"))) + QStringLiteral("</tr><tr>") +
         cel(QStringLiteral("Telefone"), esc(telefone)) + cel(QStringLiteral("Email"), esc(email)) +
         QStringLiteral("</tr></table>");

    // Services.
    const QVector<TServicoDanfse> servicos = lerServicos(xml);
    h += QStringLiteral("<div class=\"secao\">Descri&ccedil;&atilde;o dos Servi&ccedil;os Prestados</div>"
                        "<table class=\"servicos\"><tr><th>Servi&ccedil;o</th><th>Local</th><th>Al&iacute;q.</th>"
                        "<th>Sit. Trib.</th><th>Qtde</th><th>Vlr Unit&aacute;rio</th><th>Vlr Servi&ccedil;o</th>"
                        "<th>Desc. Incond.</th><th>Dedu&ccedil;&atilde;o</th><th>Valor ISS</th></tr>");
    // Descriptions are gathered here and printed together in one row under the table, separated by
    // "; ", with empty ones left out.
    QStringList descricoes;
    Currency somaDesc, somaDed, somaBase, somaIss, somaIssrf;
    QString lista80;
    for (const TServicoDanfse& s : servicos) {
        // The percent sign after %3 is printed as part of the rate. Nine values go in with the
        // first call and the tenth then fills %10.
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3%</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td><td>%8</td>"
                            "<td>%9</td><td>%10</td></tr>")
                 .arg(esc(s.item), esc(s.local), esc(s.aliquota), esc(SituacaoTributaria(s.situacao)), esc(s.quantidade),
                      esc(s.unitario), Dinheiro(s.tributavel), Dinheiro(s.desconto), Dinheiro(s.deducao))
                 .arg(Dinheiro(s.iss));
        if (!s.descricao.isEmpty()) descricoes << s.descricao;
        somaDesc += s.desconto;
        somaDed += s.deducao;
        somaBase += s.tributavel;
        somaIss += s.iss;
        somaIssrf += s.issrf;
        // The same service again as a block for the narrow layout. Both versions are always in the
        // page and the style sheet shows one of them, so a field added to the table may be wanted
        // here too.
        lista80 += QStringLiteral("<div><b>") + esc(s.descricao) + QStringLiteral("</b><br>") + esc(s.quantidade) +
                   QStringLiteral(" x ") + esc(s.unitario) + QStringLiteral(" = R$ ") + Dinheiro(s.tributavel) +
                   QStringLiteral(" &middot; ISS R$ ") + Dinheiro(s.iss) + QStringLiteral("</div>");
    }
    h += QStringLiteral("<tr><td colspan=\"10\"><b>Descri&ccedil;&atilde;o:</b> ") + esc(descricoes.join(QStringLiteral("; "))) +
         QStringLiteral("</td></tr></table>");
    h += QStringLiteral("<div class=\"lista80\"><div class=\"rot\">Servi&ccedil;os:</div>") + lista80 + QStringLiteral("</div>");

    // Totals.
    const Currency total = Valor(t("valor_total"));
    const Currency ir = Valor(t("valor_ir")), inss = Valor(t("valor_inss")), csll = Valor(t("valor_contribuicao_social")),
                   cofins = Valor(t("valor_cofins")), pis = Valor(t("valor_pis")), descCond = Valor(t("valor_desconto"));
    const Currency federais = ir + inss + csll + pis + cofins;
    const Currency cem = Currency::fromInt(100);
    QString rotuloAprox, valorAprox;
    const Currency pSN = Valor(t("pTotTribSN"));
    const Currency pSoma = Valor(t("pTotTribFed")) + Valor(t("pTotTribEst")) + Valor(t("pTotTribMun"));
    const Currency vSoma = Valor(t("vTotTribFed")) + Valor(t("vTotTribEst")) + Valor(t("vTotTribMun"));
    // The approximate tax comes from the first source with a positive value: the single
    // percentage, then the sum of the three percentages, then the sum of the three amounts.
    // Percentages apply to the note's total: "6,00" on 1.000,00 gives 60,00. If none is positive
    // the label stays empty, and the totals table prints a blank cell in its place.
    if (pSN > Currency()) {
        rotuloAprox = QStringLiteral("Trib. aprox. (") + esc(t("pTotTribSN")) + QStringLiteral("% Simples)");
        valorAprox = Dinheiro(pSN * total / cem);
    } else if (pSoma > Currency()) {
        // toString gives a decimal point, which is changed to the comma used on the rest of the
        // page.
        rotuloAprox = QStringLiteral("Trib. aprox. (") + pSoma.roundCents().toString(2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral("%)");
        valorAprox = Dinheiro(pSoma * total / cem);
    } else if (vSoma > Currency()) {
        rotuloAprox = QStringLiteral("Trib. aprox. (Lei 12.741)");
        valorAprox = Dinheiro(vSoma);
    }
    // Only the conditional discount, the federal taxes and the withheld ISS are subtracted:
    // 1.000,00 less 46,50 federal and 20,00 withheld leaves 933,50. The unconditional discount,
    // the deduction and the ordinary ISS are shown in the table but do not enter here.
    const Currency liquido = total - descCond - federais - somaIssrf;
    // Each row must fill five columns. The empty cells and the colspan of 4 keep the last row's
    // net value under the fifth one.
    h += QStringLiteral("<table class=\"totais\"><tr>") + cel(QStringLiteral("Valor Total"), Dinheiro(total)) +
         cel(QStringLiteral("Desc. Incondicional"), Dinheiro(somaDesc)) + cel(QStringLiteral("Dedução"), Dinheiro(somaDed)) +
         cel(QStringLiteral("Base de Cálculo"), Dinheiro(somaBase)) + cel(QStringLiteral("ISSQN"), Dinheiro(somaIss)) +
         QStringLiteral("</tr><tr>") + cel(QStringLiteral("ISSRF (retido)"), Dinheiro(somaIssrf)) +
         cel(QStringLiteral("IR"), Dinheiro(ir)) + cel(QStringLiteral("INSS"), Dinheiro(inss)) +
         cel(QStringLiteral("CSLL"), Dinheiro(csll)) + cel(QStringLiteral("COFINS"), Dinheiro(cofins)) +
         QStringLiteral("</tr><tr>") + cel(QStringLiteral("PIS"), Dinheiro(pis)) +
         cel(QStringLiteral("Total Trib. Federais"), Dinheiro(federais)) +
         cel(QStringLiteral("Desc. Condicional"), Dinheiro(descCond)) +
         (rotuloAprox.isEmpty() ? QStringLiteral("<td></td>") : cel(rotuloAprox, valorAprox)) + QStringLiteral("<td></td>") +
         QStringLiteral("</tr><tr><td colspan=\"4\"></td>") +
         cel(QStringLiteral("Valor Líquido"), QStringLiteral("R$ ") + Dinheiro(liquido)) + QStringLiteral("</tr></table>");

    // Footer.
    h += QStringLiteral("<div class=\"rodape\">");
    // "1" and "2" have names and another code is shown as its number, as in "Código 7". A blank
    // code prints no line at all.
    const QString pagamento = t("tipo_pagamento");
    if (!pagamento.isEmpty())
        h += QStringLiteral("<div>Condição de Pagamento: ") +
             (pagamento == QLatin1String("1")   ? QStringLiteral("À Vista")
              : pagamento == QLatin1String("2") ? QStringLiteral("A Prazo")
                                                : QStringLiteral("Código ") + esc(pagamento)) +
             QStringLiteral("</div>");
    // Tag returns the first match, so with several services the legend shows the first location
    // code found. The company's city name is added when that same code also stands in a "<cidade>"
    // tag somewhere in the answer.
    const QString local = t("codigo_local_prestacao_servico");
    QString legenda = QStringLiteral("<div>Legenda do Local de Prestação: ") + esc(local);
    if (!local.isEmpty() && xml.contains(QStringLiteral("<cidade>") + local + QStringLiteral("</cidade>")))
        legenda += QStringLiteral(" - ") + esc(e.value(QStringLiteral("CIDADE")));
    h += legenda + QStringLiteral("</div>");
    // The page prints this text whatever the situation of the note, while Recibo prints it for a
    // cancelled note alone.
    if (!linha.motivo.trimmed().isEmpty())
        h += QStringLiteral("<div>Outras Informações: ") + esc(linha.motivo.trimmed()) + QStringLiteral("</div>");
    h += QStringLiteral("<div>Consulta de autenticidade: ") + esc(linha.link.trimmed()) + QStringLiteral("</div></div>");

    // The script must stay at the end of the body: it looks up "btnZap" as soon as it runs, and
    // the button has to exist by then.
    h += QStringLiteral("</div><script>") + QLatin1String(kScript) + QStringLiteral("</script></body></html>");
    return h;
}

// ---- the receipt ---------------------------------------------------------------------------------

QStringList TDanfseHtml::Recibo(const TLinhaNFSe& linha, const TEmpresaDanfse& e)
{
    using PosTags::EscaparTexto;
    const QString& xml = linha.xml;
    const auto t = [&xml](const char* nome) { return Tag(xml, QLatin1String(nome)); };
    const int posTomador = int(xml.indexOf(QStringLiteral("<tomador>")));
    const QString xmlTomador = posTomador < 0 ? QString() : xml.mid(posTomador);
    // Escapes data alone. The printer tags around it are literals and must stay outside the call,
    // or they would be printed as text instead of being obeyed.
    const auto x = [](const QString& s) { return EscaparTexto(s); };

    QStringList l;
    // The CNPJ is not stripped to digits here as it is on the page, so one stored with punctuation
    // prints as stored.
    l << QStringLiteral("</ce>") << QStringLiteral("<n>") + x(e.value(QStringLiteral("RAZAO"))) + QStringLiteral("</n>")
      << QStringLiteral("CNPJ: ") + x(FormatarDocumento(e.value(QStringLiteral("CNPJ")))) + QStringLiteral("  IM: ") +
             x(e.value(QStringLiteral("IM")))
      << x(e.value(QStringLiteral("CIDADE")) + QStringLiteral(" - ") + e.value(QStringLiteral("UF")))
      << QStringLiteral("</linha_dupla>");
    l << QStringLiteral("<n>DANFSE - Documento Auxiliar da NFS-e</n>");
    // For the series the answer comes first and the row is the fallback. The verification code,
    // the national key and the link further down use the opposite order.
    const QString serie = t("serie_nfse").isEmpty() ? linha.serieRps.trimmed() : t("serie_nfse");
    l << QStringLiteral("<n>NFS-e n. ") + x(linha.numeroNfse) + QStringLiteral("  Serie ") + x(serie) + QStringLiteral("</n>");
    // The answer's date and time are printed as text. The row's date, used when the answer has
    // none, is printed without a time; "MM" must stay in capitals, since "mm" means minutes in Qt.
    if (!t("data_nfse").isEmpty())
        l << QStringLiteral("Emissao: ") + x(t("data_nfse") + QLatin1Char(' ') + t("hora_nfse").left(5));
    else
        l << QStringLiteral("Emissao: ") + linha.dataEmissao.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (linha.situacao == QLatin1String("3")) {
        l << QStringLiteral("<n>*** NOTA FISCAL CANCELADA ***</n>");
        if (!linha.motivo.trimmed().isEmpty()) l << QStringLiteral("<c>") + x(linha.motivo.trimmed()) + QStringLiteral("</c>");
    }
    l << QStringLiteral("</ae>") << QStringLiteral("</linha_simples>");

    // Falls back to the customer name of the row when the answer has no taker name. The document
    // number has no such fallback.
    const QString nome = Tag(xmlTomador, QStringLiteral("nome_razao_social")).isEmpty()
                             ? linha.cliente.trimmed()
                             : Tag(xmlTomador, QStringLiteral("nome_razao_social"));
    // Without a name the whole taker section is skipped, including its document number and the
    // line that closes it.
    if (!nome.isEmpty()) {
        l << QStringLiteral("TOMADOR: ") + x(nome);
        const QString doc = Tag(xmlTomador, QStringLiteral("cpfcnpj"));
        if (!doc.isEmpty()) l << QStringLiteral("CPF/CNPJ: ") + x(FormatarDocumento(doc));
        l << QStringLiteral("</linha_simples>");
    }
    const QStringList blocos = Servicos(xml);
    // The heading and its closing line are printed when there is at least one block. Quantities
    // and prices are copied as the answer wrote them, without passing through Valor, so an
    // unreadable amount shows as it is and not as zero.
    if (!blocos.isEmpty()) {
        l << QStringLiteral("<n>SERVICOS</n>");
        for (const QString& b : blocos) {
            l << QStringLiteral("<c>") + x(Tag(b, QStringLiteral("descritivo"))) + QStringLiteral("</c>");
            l << QStringLiteral("<c>  ") + x(Tag(b, QStringLiteral("unidade_quantidade"))) + QStringLiteral(" x ") +
                     x(Tag(b, QStringLiteral("unidade_valor_unitario"))) + QStringLiteral(" = R$ ") +
                     x(Tag(b, QStringLiteral("valor_tributavel"))) + QStringLiteral("  (item ") +
                     x(Tag(b, QStringLiteral("codigo_item_lista_servico"))) + QStringLiteral(")</c>");
        }
        l << QStringLiteral("</linha_simples>");
    }
    // These figures come from the database row. The page instead reads the total from the answer
    // and adds up the ISS it worked out per service.
    l << QStringLiteral("<n>TOTAL DOS SERVICOS: R$ ") + MoedaBr(linha.valorServicos) + QStringLiteral("</n>")
      << QStringLiteral("ISS: R$ ") + MoedaBr(linha.valorIss) << QStringLiteral("</linha_simples>");
    const QString verif =
        linha.codigoVerificacao.trimmed().isEmpty() ? t("cod_verificador_autenticidade") : linha.codigoVerificacao.trimmed();
    if (!verif.isEmpty())
        l << QStringLiteral("Identificador (autenticidade):") << QStringLiteral("<c>") + x(verif) + QStringLiteral("</c>");
    // No length is required here, unlike the page's barcode, because the key is printed as text.
    const QString chave = linha.chaveNacional.trimmed().isEmpty() ? t("chave_acesso_nfse_nacional") : linha.chaveNacional.trimmed();
    if (!chave.isEmpty())
        l << QStringLiteral("Chave de Acesso NFS-e Nacional:") << QStringLiteral("<c>") + x(chave) + QStringLiteral("</c>");
    const QString link = linha.link.trimmed().isEmpty() ? t("link_nfse") : linha.link.trimmed();
    if (!link.isEmpty()) {
        // Both branches emit "</ce>", so the closing lines come after that tag with or without a
        // QR code. The type, width and error settings are sent ahead of the code itself.
        l << QStringLiteral("</linha_simples>") << QStringLiteral("</ce>") << QStringLiteral("<n>Valide pelo QR Code</n>")
          << QStringLiteral("<qrcode_tipo>2</qrcode_tipo>") << QStringLiteral("<qrcode_largura>4</qrcode_largura>")
          << QStringLiteral("<qrcode_error>0</qrcode_error>") << QStringLiteral("<qrcode>") + x(link) + QStringLiteral("</qrcode>");
    } else {
        l << QStringLiteral("</ce>");
    }
    l << QStringLiteral("<c>Documento auxiliar. A NFS-e vale pelo XML;</c>")
      << QStringLiteral("<c>o PDF oficial fica no portal do municipio.</c>") << QStringLiteral("</linha_dupla>")
      << QStringLiteral("</corte>");
    return l;
}

// Builds the path and creates nothing. The time goes down to the second, so two calls for the same
// number within one second give the same path.
QString TDanfseHtml::NomeArquivo(const QString& pasta, const QString& numero, const QDateTime& quando)
{
    QString n;
    // Dropping slashes, dots and spaces keeps the number from adding a folder to the path or
    // breaking the name: "12/A" becomes "12A". Accented letters count as letters and stay. Numbers
    // that differ in dropped characters alone end up alike.
    for (const QChar c : numero)
        if (c.isLetterOrNumber() || c == u'-' || c == u'_') n += c;
    return QDir(pasta).filePath(QStringLiteral("DANFSE_") + n + QLatin1Char('_') +
                                quando.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".html"));
}
