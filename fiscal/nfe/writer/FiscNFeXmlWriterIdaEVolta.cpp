// A document that came from a reader, written back as it came (see TNFeXmlWriter).
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriterUtil.h"

#include <QHash>
#include <QRegularExpression>

using namespace FiscNFeEscrita;

namespace {

using NoXml = const TFiscXmlNode*;

bool folha(NoXml no)
{
    for (NoXml c : no->Childrens())
        if (c->NodeType() == TFiscXmlNodeType::ntElement) return false;
    return true;
}

// The element children of a node in order, each under its name and its place among the
// children of that name ("det#3").
struct Filhos
{
    std::vector<std::pair<QString, NoXml>> lista;
    QHash<QString, NoXml> porChave;

    explicit Filhos(NoXml no)
    {
        if (!no) return;
        QHash<QString, int> vistos;
        for (NoXml c : no->Childrens()) {
            if (c->NodeType() != TFiscXmlNodeType::ntElement) continue;
            const QString nome = c->LocalName();
            const QString chave = nome + QLatin1Char('#') + QString::number(++vistos[nome]);
            lista.emplace_back(chave, c);
            porChave.insert(chave, c);
        }
    }
    NoXml operator[](const QString& chave) const { return porChave.value(chave, nullptr); }
};

NoXml filhoElemento(NoXml no, const QString& nome)
{
    if (!no) return nullptr;
    for (NoXml c : no->Childrens())
        if (c->NodeType() == TFiscXmlNodeType::ntElement && c->LocalName() == nome) return c;
    return nullptr;
}

// The infNFe of a bare or processed document.
NoXml infNFeDe(NoXml raiz)
{
    if (!raiz) return nullptr;
    if (raiz->LocalName() == QLatin1String("infNFe")) return raiz;
    if (raiz->LocalName() != QLatin1String("NFe")) raiz = filhoElemento(raiz, QStringLiteral("NFe"));
    return filhoElemento(raiz, QStringLiteral("infNFe"));
}

// The same elements with the same texts and attributes, in the same order.
bool iguais(NoXml a, NoXml b)
{
    if (!a || !b) return a == b;
    if (a->LocalName() != b->LocalName()) return false;
    const auto& aa = a->Attributes();
    const auto& ab = b->Attributes();
    if (aa.Count() != ab.Count()) return false;
    for (int i = 0; i < aa.Count(); ++i) {
        const TFiscXmlAttribute* x = aa.ItemAt(i);
        const TFiscXmlAttribute* y = ab.Items(x->Name());
        if (!y || y->Content() != x->Content()) return false;
    }
    const bool fa = folha(a), fb = folha(b);
    if (fa || fb) return fa == fb && a->Content() == b->Content();
    const Filhos ca(a), cb(b);
    if (ca.lista.size() != cb.lista.size()) return false;
    for (size_t i = 0; i < ca.lista.size(); ++i)
        if (ca.lista[i].first != cb.lista[i].first || !iguais(ca.lista[i].second, cb.lista[i].second)) return false;
    return true;
}

// The text of a leaf of the document read, as it is written back: a date-time in UTC ("Z", which
// the schema does not take) keeps its instant as the offset +00:00.
QString textoLido(NoXml no)
{
    const QString t = no->Content();
    static const QRegularExpression utc(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(\\.\\d+)?[zZ]$"));
    const QRegularExpressionMatch m = utc.match(t.trimmed());
    if (m.hasMatch()) return m.captured(1) + QStringLiteral("+00:00");
    return t;
}

} // namespace

TNFeXmlWriter::No TNFeXmlWriter::copiar(const TFiscXmlNode* no)
{
    No novo = CreateElement(no->LocalName());
    const auto& atributos = no->Attributes();
    for (int i = 0; i < atributos.Count(); ++i)
        novo->SetAttribute(atributos.ItemAt(i)->Name(), atributos.ItemAt(i)->Content());
    if (folha(no)) {
        const QString t = textoLido(no);
        if (!t.isEmpty()) novo->SetText(t);
        return novo;
    }
    for (const auto& [chave, filho] : Filhos(no).lista) novo->AppendChild(copiar(filho));
    return novo;
}

TNFeXmlWriter::No TNFeXmlWriter::fundir(const TFiscXmlNode* lido, const TFiscXmlNode* comoLido,
                                        const TFiscXmlNode* escrito)
{
    No novo = CreateElement(escrito->LocalName());
    // attributes: the read one where the program left it as read
    const auto& atributos = escrito->Attributes();
    for (int i = 0; i < atributos.Count(); ++i) {
        const QString nome = atributos.ItemAt(i)->Name();
        QString valor = atributos.ItemAt(i)->Content();
        const TFiscXmlAttribute* r = comoLido ? comoLido->Attributes().Items(nome) : nullptr;
        const TFiscXmlAttribute* o = lido->Attributes().Items(nome);
        if (o && r && r->Content() == valor) valor = o->Content();
        novo->SetAttribute(nome, valor);
    }

    const Filhos O(lido), R(comoLido), W(escrito);
    std::vector<std::pair<QString, No>> resultado;
    for (const auto& [chave, w] : W.lista) {
        const NoXml o = O[chave];
        const NoXml r = R[chave];
        if (!o) {
            // not in the document read: the writer's own addition goes unless the program made it
            if (iguais(r, w)) continue;
            resultado.emplace_back(chave, copiar(w));
        } else if (folha(w) || folha(o)) {
            if (folha(w) && folha(o) && r && folha(r) && r->Content() == w->Content())
                resultado.emplace_back(chave, copiar(o));
            else
                resultado.emplace_back(chave, copiar(w));
        } else {
            resultado.emplace_back(chave, fundir(o, r, w));
        }
    }
    // what the document read had and the writer left out, in its place, unless the program
    // emptied it (the tree as read gave it)
    int depois = -1;
    for (const auto& [chave, o] : O.lista) {
        const auto achado =
            std::find_if(resultado.begin(), resultado.end(), [&chave](const auto& par) { return par.first == chave; });
        if (achado != resultado.end()) {
            depois = int(achado - resultado.begin());
            continue;
        }
        if (W[chave] || R[chave]) continue;
        resultado.insert(resultado.begin() + (depois + 1), {chave, copiar(o)});
        ++depois;
    }
    for (auto& [chave, filho] : resultado) novo->AppendChild(std::move(filho));
    return novo;
}

TNFeXmlWriter::No TNFeXmlWriter::reconciliar(No inf)
{
    // The document read, parsed again, and the tree it gives, written by the same rules.
    TNFe comoLido;
    TNFeXmlReader leitor(&comoLido);
    leitor.Arquivo = FNFe.Lido->Xml;
    leitor.LerXml();
    const NoXml lido = infNFeDe(leitor.Document().Root());
    if (!lido) return inf;
    comoLido.Lido.reset();
    TNFeXmlWriter referencia(comoLido);
    static_cast<TNFeXmlWriterOptions&>(referencia.Opcoes()) = Opcoes();
    referencia.IdCSRT = IdCSRT;
    referencia.CSRT = CSRT;
    referencia.iniciarGeracao(false);
    const No escritoComoLido = referencia.GerarInfNFe();
    return fundir(lido, escritoComoLido.get(), inf.get());
}
