#pragma once
#include <QString>
#include <QStringView>

// The receipt printer's tag language: plain text in which short tags switch fonts and
// alignment, draw rules, cut the paper, print a logo, a barcode or a QR code, or lay out a
// page-mode region. Names are matched without regard to case.
//
// Data text (document fields, typed names, settings texts, QR contents) must go through
// EscaparTexto before it joins tagged text: it can then never open a tag, whatever it holds.
namespace PosTags {

// The stand-in of "<" in escaped data text: a private-use character that the decoder prints
// as "<" and never opens a tag with. One character for one, so widths do not change.
inline constexpr char16_t kMenorReservado = 0xE03C;

// Data text made safe for the tag language: control characters other than the line break
// are dropped, "<" becomes the reserved character.
QString EscaparTexto(const QString& texto);
// The reserved character turned back into "<".
QString Desescapar(const QString& texto);

enum class TipoTag {
    Desconhecida,
    Chave, // acts where it stands ("<n>", "</n>", "</corte>")
    Bloco, // acts on the text up to its closing tag ("<ce>...</ce>", "<qrcode>...</qrcode>")
};

// Kind of an opening ("<nome>") or closing ("</nome>") tag of that name (lower case).
TipoTag Tipo(const QString& nome, bool fecha);

// Receives the decoded text: plain text runs, switches, and blocks with their content.
class TPosReceptor
{
public:
    virtual ~TPosReceptor() = default;
    // Text as written (reserved character already turned back into "<"); may hold "\n".
    virtual void Texto(const QString& texto) = 0;
    // A switch tag: the name in lower case and whether it was the closing form.
    virtual void Chave(const QString& nome, bool fecha) = 0;
    // A block tag other than the alignment blocks and "<ignorar_tags>": its content
    // (reserved character turned back into "<"), untrimmed.
    virtual void Bloco(const QString& nome, const QString& conteudo) = 0;
    // Start and end of an alignment block ("ae", "ce", "ad"); the content is decoded between.
    virtual void InicioAlinhamento(const QString& nome) = 0;
    virtual void FimAlinhamento() = 0;
    // True when the receptor does nothing with that tag on this printer (the tag vanishes).
    virtual bool TagNaoSuportada(const QString& nome) const { return false; }
};

// Walks tagged text and hands its parts to the receptor. A name in angle brackets outside the
// vocabulary prints as text; a block tag without its closing tag is dropped.
void Decodificar(const QString& texto, TPosReceptor& receptor);

// Text without its tags (the plain-text printer's view; rules and codes are the receptor's).
// Only the tags themselves go; escaped "<" comes back as "<".
QString RemoverTags(const QString& texto);

// Length of the text as the printer prints it: tags not counted, escaped "<" counted as one.
int LarguraImpressa(const QString& texto);

} // namespace PosTags
