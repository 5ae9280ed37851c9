#include "fiscal/engine/FiscSchemaPadroes.h"

#include <libxml/chvalid.h>
#include <libxml/hash.h>
#include <libxml/schemasInternals.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

namespace FiscSchemaPadroes {

namespace {

const std::string kDigito = "[0-9]";

// Up to `n` repetitions of `atomo`, each one nested in the previous: "([0-9]([0-9])?)?" for two.
// Written as "[0-9]{0,2}" the engine counts and backtracks; written as "[0-9]?[0-9]?" a digit could
// be the first or the second one. Nested, every digit has one place to go.
std::string ateN(const std::string& atomo, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r = "(" + atomo + r + ")?";
    return r;
}

// `n` repetitions of `atomo`, written out.
std::string vezes(const std::string& atomo, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += atomo;
    return r;
}

// The decimals of the schemas, "0|0\.[0-9]{a,b}|[1-9]{1}[0-9]{0,n}(\.[0-9]{a,b})?": zero, or a
// number without leading zeros of up to n + 1 integer digits, either with a fraction of a to b
// digits. The equivalent reads the integer part digit by digit and the fraction after the point.
std::string decimal(int maisInteiros, int fracaoMin, int fracaoMax)
{
    const std::string fracao = "(\\." + vezes(kDigito, fracaoMin) + ateN(kDigito, fracaoMax - fracaoMin) + ")?";
    return "0" + fracao + "|[1-9]" + ateN(kDigito, maisInteiros) + fracao;
}

std::vector<Equivalencia> montarTabela()
{
    // Text: one visible character, or a visible character, any characters up to ÿ with the space,
    // and a visible one at the end. Equivalent: a visible character, then visible characters or
    // runs of spaces each followed by a visible character. The space sits in a group of its own so
    // that the engine tries the visible character (the common case) first.
    const std::string texto = "[!-ÿ]([!-ÿ]|( )+[!-ÿ])*";
    return {
        {"[!-ÿ]{1}[ -ÿ]*[!-ÿ]{1}|[!-ÿ]{1}", texto},
        {"[!-ÿ]{1}[ -ÿ]{0,}[!-ÿ]{1}|[!-ÿ]{1}", texto},
        // Values with 13 integer places and 2 decimals (the amounts).
        {"0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?", decimal(12, 2, 2)},
        // 3 integer places, 2 to 4 decimals (the rates).
        {"0|0\\.[0-9]{2,4}|[1-9]{1}[0-9]{0,2}(\\.[0-9]{2,4})?", decimal(2, 2, 4)},
        // 11 integer places with 4 decimals (quantities), then with 1 to 4 and 1 to 10 decimals.
        // The third alternative of the last two is a part of the fourth.
        {"0|0\\.[0-9]{4}|[1-9]{1}[0-9]{0,10}(\\.[0-9]{4})?", decimal(10, 4, 4)},
        {"0|0\\.[0-9]{1,4}|[1-9]{1}[0-9]{0,10}|[1-9]{1}[0-9]{0,10}(\\.[0-9]{1,4})?", decimal(10, 1, 4)},
        {"0|0\\.[0-9]{1,10}|[1-9]{1}[0-9]{0,10}|[1-9]{1}[0-9]{0,10}(\\.[0-9]{1,10})?", decimal(10, 1, 10)},
        // Not here: patterns that libxml2 (2.9.14) reads as accepting more than they say. Of
        // "x{a}|x{b}" it takes a + b - 1 repetitions too: the NCM "[0-9]{2}|[0-9]{8}" with 9 digits,
        // the barcode "SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}" with 19 to 21. An exact equivalent
        // would refuse documents that pass today.
    };
}

struct Troca
{
    std::set<xmlSchemaFacetPtr> vistas;
    int trocadas = 0;

    void faceta(xmlSchemaFacetPtr f)
    {
        if (!f || f->type != XML_SCHEMA_FACET_PATTERN || !f->regexp || !f->value || !vistas.insert(f).second)
            return;
        const std::string eq = Equivalente(reinterpret_cast<const char*>(f->value));
        if (eq.empty())
            return;
        xmlRegexpPtr novo = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(eq.c_str()));
        if (!novo)
            return;
        xmlRegFreeRegexp(f->regexp);
        f->regexp = novo;
        ++trocadas;
    }

    static void tipo(void* payload, void* data, const xmlChar*)
    {
        auto* t = static_cast<xmlSchemaTypePtr>(payload);
        auto* self = static_cast<Troca*>(data);
        if (!t)
            return;
        // The validator reads a type's patterns through its facet set; the facet list holds the
        // same facets.
        for (xmlSchemaFacetLinkPtr l = t->facetSet; l; l = l->next)
            self->faceta(l->facet);
        for (xmlSchemaFacetPtr f = t->facets; f; f = f->next)
            self->faceta(f);
    }
};

bool foraDoXml(const xmlChar* p)
{
    if (!p)
        return false;
    const xmlChar* const fim = p + std::strlen(reinterpret_cast<const char*>(p));
    constexpr std::uint64_t k01 = 0x0101010101010101ull, k80 = 0x8080808080808080ull;
    while (p < fim) {
        if (fim - p >= 8) {
            // Eight bytes at a time while all are printable ASCII: a byte below 0x20 or above 0x7F
            // sets its high bit in (x - 0x20 per byte) | x. A borrow may flag a good byte too, never
            // hide a bad one; a flagged chunk goes character by character.
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            if ((((x - k01 * 0x20) | x) & k80) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
                return true;
            ++p;
            continue;
        }
        int tamanho = int(std::min<std::ptrdiff_t>(fim - p, 4));
        const int v = xmlGetUTF8Char(p, &tamanho);
        if (v < 0 || tamanho <= 0 || !xmlIsCharQ(v))
            return true;
        p += tamanho;
    }
    return false;
}

bool atributosForaDoXml(const xmlNode* el)
{
    for (const xmlAttr* a = el->properties; a; a = a->next)
        for (const xmlNode* t = a->children; t; t = t->next)
            if (foraDoXml(t->content))
                return true;
    return false;
}

} // namespace

const std::vector<Equivalencia>& Tabela()
{
    static const std::vector<Equivalencia> t = montarTabela();
    return t;
}

std::string Equivalente(const std::string& padrao)
{
    for (const Equivalencia& e : Tabela())
        if (e.original == padrao)
            return e.equivalente;
    return {};
}

int Acelerar(_xmlSchema* schema)
{
    if (!schema || !schema->typeDecl)
        return 0;
    Troca t;
    xmlHashScan(schema->typeDecl, &Troca::tipo, &t);
    return t.trocadas;
}

bool TemCaractereForaDoXml(const _xmlDoc* doc)
{
    if (!doc)
        return false;
    const xmlNode* n = doc->children;
    while (n) {
        if (n->type == XML_ELEMENT_NODE && atributosForaDoXml(n))
            return true;
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && foraDoXml(n->content))
            return true;
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n && !n->next)
            n = n->parent && n->parent->type != XML_DOCUMENT_NODE ? n->parent : nullptr;
        if (n)
            n = n->next;
    }
    return false;
}

} // namespace FiscSchemaPadroes
