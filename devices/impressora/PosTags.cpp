/*
 * Turns tagged receipt text into calls on a receptor, which decides what each part does on its
 * printer. Decodificar scans left to right, gathers plain characters into a run, classifies each
 * tag name through Tipo and hands the run over before the tag that follows it, so the receptor
 * sees everything in print order. Alignment blocks are decoded by recursion. Escaped text stays
 * escaped until its piece has been cut out. RemoverTags and LarguraImpressa run the same scan with
 * a receptor that keeps only the text.
 */
#include "devices/impressora/PosTags.h"

#include <QSet>

namespace PosTags {

namespace {

// Names that switch in their opening form. "corte" is neither here nor among the blocks, so
// "<corte>" prints as text while "</corte>" is a switch.
const QSet<QString>& chavesAbertas()
{
    static const QSet<QString> s{"e", "a", "n", "s", "c", "i", "in", "mp"};
    return s;
}

// Names that switch in their closing form. The alignment names are here too, so a "</ce>" left
// without its opening reaches Chave; a lone "</qrcode>" is not listed and prints as text.
const QSet<QString>& chavesFechadas()
{
    static const QSet<QString> s{"e",
                                 "a",
                                 "n",
                                 "s",
                                 "c",
                                 "i",
                                 "fn",
                                 "fa",
                                 "fb",
                                 "in",
                                 "ae",
                                 "ce",
                                 "ad",
                                 "linha_simples",
                                 "linha_dupla",
                                 "pular_linhas",
                                 "logo",
                                 "corte",
                                 "corte_parcial",
                                 "corte_total",
                                 "abre_gaveta",
                                 "beep",
                                 "zera",
                                 "reset",
                                 "lf",
                                 "cr",
                                 "mp",
                                 "mp_configurar",
                                 "mp_imprimir"};
    return s;
}

// Names whose opening form needs a closing tag. A name may also be a closing switch:
// "<abre_gaveta>1</abre_gaveta>" arrives as a block, a lone "</abre_gaveta>" as a switch.
const QSet<QString>& blocos()
{
    static const QSet<QString> s{"ae",
                                 "ce",
                                 "ad",
                                 "ean8",
                                 "ean13",
                                 "std",
                                 "inter",
                                 "code11",
                                 "code39",
                                 "code93",
                                 "code128",
                                 "upca",
                                 "upce",
                                 "codabar",
                                 "msi",
                                 "code128a",
                                 "code128b",
                                 "code128c",
                                 "barra_mostrar",
                                 "barra_largura",
                                 "barra_altura",
                                 "qrcode_tipo",
                                 "qrcode_largura",
                                 "qrcode_error",
                                 "qrcode",
                                 "bmp",
                                 "mp_direcao",
                                 "mp_esquerda",
                                 "mp_topo",
                                 "mp_largura",
                                 "mp_altura",
                                 "mp_espaco",
                                 "mp_pos",
                                 "logo_imprimir",
                                 "logo_kc1",
                                 "logo_kc2",
                                 "logo_fatorx",
                                 "logo_fatory",
                                 "ignorar_tags",
                                 "abre_gaveta"};
    return s;
}

bool ehAlinhamento(const QString& nome)
{
    return nome == QLatin1String("ae") || nome == QLatin1String("ce") || nome == QLatin1String("ad");
}

// Takes 1 to 20 ASCII letters, digits or underscores. A longer vocabulary name would need the
// limit raised, or its tag would print as text.
bool nomeValido(QStringView nome)
{
    if (nome.isEmpty() || nome.size() > 20) return false;
    for (QChar c : nome)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127) return false;
    return true;
}

} // namespace

QString EscaparTexto(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        // Tested before the category check because the line feed is itself a control character and
        // would be dropped there.
        if (c == u'\n') {
            r += c;
        } else if (c == u'<') {
            r += QChar(kMenorReservado);
        } else if (c.category() == QChar::Other_Control) {
            continue; // CR, tab, ESC, GS...: never reach the printer from data text
        } else {
            r += c;
        }
    }
    return r;
}

QString Desescapar(const QString& texto)
{
    QString r = texto;
    r.replace(QChar(kMenorReservado), QLatin1Char('<'));
    return r;
}

TipoTag Tipo(const QString& nome, bool fecha)
{
    if (fecha) return chavesFechadas().contains(nome) ? TipoTag::Chave : TipoTag::Desconhecida;
    if (blocos().contains(nome)) return TipoTag::Bloco;
    return chavesAbertas().contains(nome) ? TipoTag::Chave : TipoTag::Desconhecida;
}

// Each piece is unescaped only after its limits are found; doing it on the whole text first would
// let an escaped "<" open a tag.
void Decodificar(const QString& s, TPosReceptor& r)
{
    const qsizetype n = s.size();
    qsizetype pos = 0;
    QString texto;
    auto soltarTexto = [&] {
        if (!texto.isEmpty()) {
            r.Texto(Desescapar(texto));
            texto.clear();
        }
    };
    while (pos < n) {
        const QChar c = s.at(pos);
        if (c != u'<') {
            texto += c;
            ++pos;
            continue;
        }
        const qsizetype fim = s.indexOf(u'>', pos + 1);
        // With no ">" left, no further tag can be complete, so the rest is text.
        if (fim < 0) {
            texto += s.mid(pos);
            break;
        }
        QStringView bruto = QStringView(s).mid(pos + 1, fim - pos - 1);
        const bool fecha = bruto.startsWith(u'/');
        if (fecha) bruto = bruto.mid(1);
        // Only the "<" becomes text and the scan resumes one character later. In "a < b <n>" the
        // first candidate is " b <n", which is refused for its space, and "<n>" is still found
        // afterwards.
        if (!nomeValido(bruto)) {
            texto += c;
            ++pos;
            continue;
        }
        const QString nome = bruto.toString().toLower();
        const TipoTag tipo = Tipo(nome, fecha);
        if (tipo == TipoTag::Desconhecida) {
            texto += c; // printed as text, the rest of the name follows as text too
            ++pos;
            continue;
        }
        if (tipo == TipoTag::Bloco) {
            const QString fechamento = QStringLiteral("</") + nome + QLatin1Char('>');
            // The first closing tag of the same name ends the block, so blocks of one name do not
            // nest.
            const qsizetype idx = s.indexOf(fechamento, fim + 1, Qt::CaseInsensitive);
            if (idx < 0) { // no closing tag: the opening tag is dropped
                pos = fim + 1;
                continue;
            }
            const QString conteudo = s.mid(fim + 1, idx - fim - 1);
            pos = idx + fechamento.size();
            // An unsupported block vanishes with its content. The pending run is not handed over,
            // so the text on both sides reaches the receptor as one piece.
            if (r.TagNaoSuportada(nome)) continue;
            soltarTexto();
            if (nome == QLatin1String("ignorar_tags")) {
                r.Texto(Desescapar(conteudo));
            } else if (ehAlinhamento(nome)) {
                // The content goes down still escaped, because the inner call looks for tags in it
                // and unescapes its own runs.
                r.InicioAlinhamento(nome);
                Decodificar(conteudo, r);
                r.FimAlinhamento();
            } else {
                r.Bloco(nome, Desescapar(conteudo));
            }
            continue;
        }
        pos = fim + 1;
        if (r.TagNaoSuportada(nome)) continue;
        soltarTexto();
        r.Chave(nome, fecha);
    }
    soltarTexto();
}

namespace {
// Inherits the default TagNaoSuportada, so alignment blocks are still decoded and their text kept,
// while the content of other blocks, such as a QR code, is discarded.
class ColetorTexto : public TPosReceptor
{
public:
    QString saida;
    void Texto(const QString& t) override { saida += t; }
    void Chave(const QString&, bool) override {}
    void Bloco(const QString&, const QString&) override {}
    void InicioAlinhamento(const QString&) override {}
    void FimAlinhamento() override {}
};
} // namespace

QString RemoverTags(const QString& texto)
{
    ColetorTexto c;
    Decodificar(texto, c);
    return c.saida;
}

// Counts UTF-16 units, line feeds included, so it gives a column width for a single line:
// "<ce>Total</ce>" gives 5.
int LarguraImpressa(const QString& texto)
{
    return int(RemoverTags(texto).size());
}

} // namespace PosTags
