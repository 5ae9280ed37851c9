// A document that came from a reader, written back as it came (see TNFeXmlWriter).
//
// The three infNFe trees compared (the document read, the tree as read written again, and the
// program's tree written) are walked as plain trees made from their libxml2 nodes: a document of
// 990 items has some fifty thousand elements, and the wrappers of the XML document model would
// cost many times the writing itself.
#include "common/xml/FiscLibXml2.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

#include <QRegularExpression>

using namespace FiscNFeEscrita;

namespace {

// One element: its attributes, the text of a leaf, and its element children, each with its
// place among the children of its name (the first det is 1, the second 2).
struct Elemento
{
    QString nome;
    int ordem = 1;
    std::vector<std::pair<QString, QString>> atributos;
    QString texto;
    std::vector<Elemento> filhos;

    bool folha() const { return filhos.empty(); }
    const QString* atributo(const QString& n) const
    {
        for (const auto& [nome, valor] : atributos)
            if (nome == n) return &valor;
        return nullptr;
    }
    bool mesmaChave(const Elemento& o) const { return ordem == o.ordem && nome == o.nome; }
    // The child of that name and place; `dica` is where it is looked for first (the trees
    // compared mostly go in the same order).
    const Elemento* filho(const Elemento& chave, size_t dica) const
    {
        if (dica < filhos.size() && filhos[dica].mesmaChave(chave)) return &filhos[dica];
        for (const Elemento& f : filhos)
            if (f.mesmaChave(chave)) return &f;
        return nullptr;
    }
};

void lerElemento(xmlNodePtr no, Elemento& e)
{
    using FiscLibXml2::fromX;
    e.nome = fromX(no->name);
    for (xmlAttrPtr a = no->properties; a; a = a->next) {
        QString nome = fromX(a->name);
        if (a->ns && a->ns->prefix) nome = fromX(a->ns->prefix) + QLatin1Char(':') + nome;
        e.atributos.emplace_back(std::move(nome), FiscLibXml2::takeX(xmlNodeListGetString(no->doc, a->children, 1)));
    }
    for (xmlNodePtr c = no->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            Elemento& f = e.filhos.emplace_back();
            lerElemento(c, f);
            for (size_t i = e.filhos.size() - 1; i-- > 0;)
                if (e.filhos[i].nome == f.nome) {
                    f.ordem = e.filhos[i].ordem + 1;
                    break;
                }
        } else if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && e.filhos.empty()) {
            e.texto += fromX(c->content);
        }
    }
    if (!e.filhos.empty()) e.texto.clear();
}

// The first infNFe at or below a node (a bare or processed document, or the element alone);
// false when there is none.
bool lerInfNFe(xmlNodePtr no, Elemento& inf)
{
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(no->name, BAD_CAST "infNFe")) {
            lerElemento(no, inf);
            return true;
        }
        if (lerInfNFe(no->children, inf)) return true;
    }
    return false;
}

// The same elements with the same texts and attributes, in the same order.
bool iguais(const Elemento* a, const Elemento* b)
{
    if (!a || !b) return a == b;
    if (a->nome != b->nome || a->atributos.size() != b->atributos.size()) return false;
    for (const auto& [nome, valor] : a->atributos) {
        const QString* y = b->atributo(nome);
        if (!y || *y != valor) return false;
    }
    if (a->folha() || b->folha()) return a->folha() == b->folha() && a->texto == b->texto;
    if (a->filhos.size() != b->filhos.size()) return false;
    for (size_t i = 0; i < a->filhos.size(); ++i)
        if (!a->filhos[i].mesmaChave(b->filhos[i]) || !iguais(&a->filhos[i], &b->filhos[i])) return false;
    return true;
}

// The text of a leaf as it is written back: a date-time in UTC ("Z", which the schema does not
// take) keeps its instant as the offset +00:00.
QString textoLido(const QString& t)
{
    static const QRegularExpression utc(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(\\.\\d+)?[zZ]$"));
    if (t.size() < 20 || t.size() > 40) return t;
    const QRegularExpressionMatch m = utc.match(t.trimmed());
    if (m.hasMatch()) return m.captured(1) + QStringLiteral("+00:00");
    return t;
}

// The result of the merge, built from the plain trees.
class Montagem
{
public:
    explicit Montagem(TFiscXmlWriter& w) : m_w(w) {}

    std::unique_ptr<TFiscXmlNode> copiar(const Elemento& e)
    {
        auto novo = m_w.CreateElement(e.nome);
        for (const auto& [nome, valor] : e.atributos) novo->SetAttribute(nome, valor);
        if (e.folha()) {
            const QString t = textoLido(e.texto);
            if (!t.isEmpty()) novo->SetText(t);
            return novo;
        }
        for (const Elemento& f : e.filhos) anexarCopia(*novo, f);
        return novo;
    }

    // lido: the element of the document read; comoLido: the tree as read, written again (absent
    // when the writer wrote nothing there); escrito: the program's tree, written.
    std::unique_ptr<TFiscXmlNode> fundir(const Elemento& lido, const Elemento* comoLido, const Elemento& escrito)
    {
        auto novo = m_w.CreateElement(escrito.nome);
        // attributes: the read one where the program left it as read
        for (const auto& [nome, valorEscrito] : escrito.atributos) {
            const QString* r = comoLido ? comoLido->atributo(nome) : nullptr;
            const QString* o = lido.atributo(nome);
            novo->SetAttribute(nome, o && r && *r == valorEscrito ? *o : valorEscrito);
        }

        // What each child of the result comes from: a copy of an element of either tree, or the
        // merge of the read and the written one.
        struct Filho
        {
            const Elemento* chave;
            const Elemento* copia = nullptr;
            const Elemento *o = nullptr, *r = nullptr, *w = nullptr;
        };
        std::vector<Filho> resultado;
        resultado.reserve(escrito.filhos.size() + 4);
        for (size_t i = 0; i < escrito.filhos.size(); ++i) {
            const Elemento& w = escrito.filhos[i];
            const Elemento* o = lido.filho(w, i);
            const Elemento* r = comoLido ? comoLido->filho(w, i) : nullptr;
            if (!o) {
                // not in the document read: the writer's own addition goes unless the program made it
                if (iguais(r, &w)) continue;
                resultado.push_back({&w, &w});
            } else if (w.folha() || o->folha()) {
                const bool comoFoiLido = w.folha() && o->folha() && r && r->folha() && r->texto == w.texto;
                resultado.push_back({&w, comoFoiLido ? o : &w});
            } else {
                resultado.push_back({&w, nullptr, o, r, &w});
            }
        }
        // what the document read had and the writer left out, in its place, unless the program
        // emptied it (the tree as read gave it)
        int depois = -1;
        for (size_t i = 0; i < lido.filhos.size(); ++i) {
            const Elemento& o = lido.filhos[i];
            auto achado = resultado.end();
            if (depois + 1 < int(resultado.size()) && resultado[size_t(depois + 1)].chave->mesmaChave(o))
                achado = resultado.begin() + (depois + 1);
            else
                achado = std::find_if(resultado.begin(), resultado.end(),
                                      [&o](const Filho& f) { return f.chave->mesmaChave(o); });
            if (achado != resultado.end()) {
                depois = int(achado - resultado.begin());
                continue;
            }
            if (escrito.filho(o, i) || (comoLido && comoLido->filho(o, i))) continue;
            resultado.insert(resultado.begin() + (depois + 1), Filho{&o, &o});
            ++depois;
        }
        for (const Filho& f : resultado) {
            if (f.copia)
                anexarCopia(*novo, *f.copia);
            else
                novo->AdoptChild(fundir(*f.o, f.r, *f.w));
        }
        return novo;
    }

private:
    void anexarCopia(TFiscXmlNode& pai, const Elemento& e)
    {
        // a leaf without attributes, the most of a document, goes in without a wrapper of its own
        if (e.folha() && e.atributos.empty())
            pai.AddTextChild(e.nome, textoLido(e.texto));
        else
            pai.AdoptChild(copiar(e));
    }

    TFiscXmlWriter& m_w;
};

} // namespace

TNFeXmlWriter::No TNFeXmlWriter::reconciliar(No inf)
{
    // The document read and the tree it gave, written by the same rules.
    const TNFeLido& l = *FNFe.Lido;
    if (!l.ComoLido) return inf;
    TFiscXmlDocument documentoLido;
    documentoLido.LoadFromXml(l.Xml.toUtf8(), "UTF-8");
    Elemento lido;
    if (!lerInfNFe(xmlDocGetRootElement(FiscLibXml2::Acesso::Doc(documentoLido)), lido)) return inf;
    TNFe comoLido(*l.ComoLido);
    TNFeXmlWriter referencia(comoLido);
    static_cast<TNFeXmlWriterOptions&>(referencia.Opcoes()) = Opcoes();
    referencia.IdCSRT = IdCSRT;
    referencia.CSRT = CSRT;
    referencia.iniciarGeracao(false);
    Elemento escritoComoLido, escrito;
    lerElemento(FiscLibXml2::Acesso::No(*referencia.GerarInfNFe()), escritoComoLido);
    lerElemento(FiscLibXml2::Acesso::No(*inf), escrito);
    return Montagem(*this).fundir(lido, &escritoComoLido, escrito);
}
