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
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <unordered_map>
#include <tuple>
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
    for (int i = 0; i < n; ++i) r = "(" + atomo + r + ")?";
    return r;
}

// `n` repetitions of `atomo`, written out.
std::string vezes(const std::string& atomo, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i) r += atomo;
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
        // Patterns libxml2 compiles wrongly are mended apart (Correcoes), on every schema.
    };
}

std::vector<Equivalencia> montarCorrecoes()
{
    // Each alternative of a right form starts where no other can, so no count is shared.
    const std::string gtin = "([0-9]{8}([0-9]{4}([0-9]([0-9])?)?)?)?";
    const std::string beneficio = "[!-ÿ]{8}([!-ÿ]{2})?";
    return {
        // NCM: 2 or 8 digits.
        {"[0-9]{2}|[0-9]{8}", "[0-9]{2}([0-9]{6})?"},
        // Barcodes (GTIN-8, -12, -13, -14), none, or the words for none.
        {"SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}", "SEM GTIN|" + gtin},
        {"[0-9]{0}|[0-9]{8}|[0-9]{12,14}", gtin},
        // Tax benefit codes: 8 or 10 visible characters.
        {"[!-ÿ]{8}|[!-ÿ]{10}", beneficio},
        {"([!-ÿ]{8}|[!-ÿ]{10}|SEM CBENEF)?", "(" + beneficio + "|SEM CBENEF)?"},
        // ANVISA product registry: 11 or 13 digits, or exempt.
        {"[0-9]{11}|[0-9]{13}|ISENTO", "[0-9]{11}([0-9]{2})?|ISENTO"},
        // Protocol numbers: 15 or 17 digits.
        {"[0-9]{15}|[0-9]{17}", "[0-9]{15}([0-9]{2})?"},
        // Year and month, AAMM.
        {"[0-9]{2}[0]{1}[1-9]{1}|[0-9]{2}[1]{1}[0-2]{1}", "[0-9]{2}(0[1-9]|1[0-2])"},
        // Vehicle plates: 2 or 3 letters and 4 digits, 3 or 4 letters and 3 digits (6 or 7
        // characters), or any 7 letters and digits; read one character at a time.
        {"[A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}", "[A-Z]{2}([0-9]{4}|[A-Z]([0-9]{3}([0-9])?|[A-Z][0-9]{3}))"},
        {"[A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}",
         "[0-9][A-Z0-9]{6}|[A-Z]([0-9][A-Z0-9]{5}|[A-Z][A-Z0-9]([A-Z][A-Z0-9]{3}|[0-9]([A-Z][A-Z0-9]{2}|"
         "[0-9]([A-Z][A-Z0-9]|[0-9]([A-Z0-9])?))))"},
    };
}

std::string procurar(const std::vector<Equivalencia>& tabela, const std::string& padrao)
{
    for (const Equivalencia& e : tabela)
        if (e.original == padrao) return e.equivalente;
    return {};
}

// Swaps the automaton of a pattern facet for that of the form `forma` gives for its text.
bool trocarAutomato(xmlSchemaFacetPtr f, std::string (*forma)(const std::string&))
{
    if (!f || f->type != XML_SCHEMA_FACET_PATTERN || !f->regexp || !f->value) return false;
    const std::string outro = forma(reinterpret_cast<const char*>(f->value));
    if (outro.empty()) return false;
    xmlRegexpPtr novo = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(outro.c_str()));
    if (!novo) return false;
    xmlRegFreeRegexp(f->regexp);
    f->regexp = novo;
    return true;
}

// Every simple type of a schema, named or not. The anonymous ones hang on element declarations,
// and the local declarations are reached only through the content models of the complex types:
// the automaton of a content model hands the declaration of each element over to the callback of
// the transition that reads it (modelo() below). An automaton cannot be copied mid-way, so it is
// walked by replaying paths from its start.
class Percurso
{
public:
    explicit Percurso(std::string (*forma)(const std::string&)) : forma_(forma) {}

    int trocadas = 0;

    void tipo(xmlSchemaTypePtr t)
    {
        while (t && tipos_.insert(t).second) {
            for (xmlSchemaFacetLinkPtr l = t->facetSet; l; l = l->next) faceta(l->facet);
            for (xmlSchemaFacetPtr f = t->facets; f; f = f->next) faceta(f);
            for (xmlSchemaTypeLinkPtr m = t->memberTypes; m; m = m->next) tipo(m->type);
            if (t->type == XML_SCHEMA_TYPE_COMPLEX) {
                tipo(t->contentTypeDef);
                if (t->contModel) modelo(t->contModel);
            }
            t = t->baseType;
        }
    }

    void elemento(xmlSchemaElementPtr e)
    {
        if (e && e->type == XML_SCHEMA_TYPE_ELEMENT && elementos_.insert(e).second) tipo(e->subtypes);
    }

    static void tipoDoHash(void* payload, void* data, const xmlChar*)
    {
        static_cast<Percurso*>(data)->tipo(static_cast<xmlSchemaTypePtr>(payload));
    }
    static void elementoDoHash(void* payload, void* data, const xmlChar*)
    {
        static_cast<Percurso*>(data)->elemento(static_cast<xmlSchemaElementPtr>(payload));
    }

private:
    void faceta(xmlSchemaFacetPtr f)
    {
        if (f && facetas_.insert(f).second && trocarAutomato(f, forma_)) ++trocadas;
    }

    struct Passo
    {
        void* lido = nullptr; // what the last transition handed over
    };

    static void aoLer(xmlRegExecCtxtPtr, const xmlChar*, void* transdata, void* inputdata)
    {
        static_cast<Passo*>(inputdata)->lido = transdata;
    }

    // The names the transitions of an automaton read ("name|namespace"), from libxml2's printout of
    // it. A compact automaton (no counters) prints none, and needs none: its list of next values
    // is exact.
    static std::set<std::string> nomesDasTransicoes(xmlRegexpPtr automato)
    {
        std::set<std::string> r;
        char* texto = nullptr;
        size_t tamanho = 0;
        FILE* f = open_memstream(&texto, &tamanho);
        if (!f) return r;
        xmlRegexpPrint(f, automato);
        std::fclose(f);
        const std::string todo(texto ? texto : "", tamanho);
        std::free(texto);
        for (size_t i = 0; (i = todo.find("atom: string ", i)) != std::string::npos;) {
            const size_t fim = todo.find('\n', i);
            const size_t de = todo.find('\'', i), ate = todo.rfind('\'', fim);
            if (de < ate && ate != std::string::npos) r.insert(todo.substr(de + 1, ate - de - 1));
            i = fim;
        }
        return r;
    }

    // The declarations of the elements a content model reads. From the start of the automaton the
    // states (the declaration read last and the names that may come next) are followed through the
    // values libxml2 lists as next, each once. That list leaves out what lies behind a counter
    // (after "x" with minOccurs="2" it offers only "x" again), so a state that offers only to
    // repeat its last name is told apart by how many times it was read, and the names whose
    // declaration is still missing are then tried at the states found. By the rule that elements
    // of one name in a content model have one type, a name read once is enough. The walk stops
    // when every name of the automaton was read. The declarations met go to elemento() once the
    // walk is over (a nested walk would start a model inside another).
    void modelo(xmlRegexpPtr automato)
    {
        // Names are numbered; a path is a list of numbers.
        std::vector<const xmlChar*> nomes;
        std::map<std::string, int> porTexto;
        std::unordered_map<const xmlChar*, int> porEndereco; // the texts libxml2 lists stay put
        std::vector<std::string> copias;
        const auto numero = [&](const xmlChar* nome) {
            if (auto it = porEndereco.find(nome); it != porEndereco.end()) return it->second;
            auto [it, novo] = porTexto.emplace(reinterpret_cast<const char*>(nome), int(nomes.size()));
            if (novo) nomes.push_back(nome);
            porEndereco.emplace(nome, it->second);
            return it->second;
        };
        std::set<int> faltam;
        const std::set<std::string> impressos = nomesDasTransicoes(automato);
        copias.assign(impressos.begin(), impressos.end());
        for (const std::string& n : copias) faltam.insert(numero(reinterpret_cast<const xmlChar*>(n.c_str())));
        const bool todosConhecidos = !faltam.empty();

        std::set<std::tuple<void*, std::vector<int>, int>> vistos;
        std::set<void*> lidos;
        std::deque<std::vector<int>> pendentes{{}};
        xmlChar* valores[256];
        int orcamento = 200000; // pushes; the largest content model of the NF-e takes some thousands

        // The automaton after `caminho`, or null when it does not read it.
        const auto repetir = [&](const std::vector<int>& caminho, Passo& passo) -> xmlRegExecCtxtPtr {
            xmlRegExecCtxtPtr exec = xmlRegNewExecCtxt(automato, &Percurso::aoLer, &passo);
            for (size_t i = 0; exec && i < caminho.size(); ++i) {
                --orcamento;
                if (xmlRegExecPushString(exec, nomes[size_t(caminho[i])], &passo) < 0) {
                    xmlRegFreeExecCtxt(exec);
                    exec = nullptr;
                }
            }
            return exec;
        };
        const auto leu = [&](int nome, void* declaracao) {
            if (declaracao) {
                lidos.insert(declaracao);
                faltam.erase(nome);
            }
        };

        // The states reached from `inicio` through the listed next values; every new one is kept.
        std::vector<std::vector<int>> estados;
        const auto explorar = [&](std::vector<int> inicio) {
            pendentes.push_back(std::move(inicio));
            while (!pendentes.empty() && orcamento > 0 && !(todosConhecidos && faltam.empty())) {
                std::vector<int> caminho = std::move(pendentes.front());
                pendentes.pop_front();
                Passo passo;
                xmlRegExecCtxtPtr exec = repetir(caminho, passo);
                // The first next value is followed on the same automaton, the others replayed later.
                while (exec) {
                    if (!caminho.empty()) leu(caminho.back(), passo.lido);
                    int nbval = 256, nbneg = 0, terminal = 0;
                    std::vector<int> proximos;
                    if (xmlRegExecNextValues(exec, &nbval, &nbneg, valores, &terminal) == 0)
                        for (int i = 0; i < nbval; ++i)
                            if (valores[i]) proximos.push_back(numero(valores[i]));
                    std::sort(proximos.begin(), proximos.end());
                    int vezes = 0;
                    if (todosConhecidos && proximos.size() == 1 && !caminho.empty() && proximos[0] == caminho.back())
                        while (vezes < int(caminho.size()) &&
                               caminho[caminho.size() - 1 - size_t(vezes)] == caminho.back() && vezes < 100)
                            ++vezes;
                    if (!vistos.emplace(passo.lido, proximos, vezes).second) break;
                    estados.push_back(caminho);
                    if (proximos.empty()) break;
                    for (size_t i = 1; i < proximos.size(); ++i) {
                        pendentes.push_back(caminho);
                        pendentes.back().push_back(proximos[i]);
                    }
                    caminho.push_back(proximos[0]);
                    passo.lido = nullptr;
                    --orcamento;
                    if (xmlRegExecPushString(exec, nomes[size_t(proximos[0])], &passo) < 0) break;
                }
                if (exec) xmlRegFreeExecCtxt(exec);
            }
            pendentes.clear();
        };
        explorar({});
        // The names still missing lie behind counters: tried at every state found, and the walk
        // goes on from where one is read.
        // The newest states first: what lies behind a counter is read next to where the walk stopped.
        std::vector<bool> tentado;
        while (!faltam.empty() && orcamento > 0) {
            tentado.resize(estados.size(), false);
            size_t k = estados.size();
            while (k > 0 && tentado[k - 1]) --k;
            if (k == 0) break;
            tentado[--k] = true;
            const std::vector<int> tentar(faltam.begin(), faltam.end());
            for (const int nome : tentar) {
                if (!faltam.count(nome)) continue;
                std::vector<int> outro = estados[k];
                outro.push_back(nome);
                Passo p;
                if (xmlRegExecCtxtPtr e = repetir(outro, p)) {
                    xmlRegFreeExecCtxt(e);
                    leu(nome, p.lido);
                    explorar(std::move(outro));
                }
            }
        }
        // A wildcard hands its own record over; only element declarations lead to types.
        for (void* d : lidos) elemento(static_cast<xmlSchemaElementPtr>(d));
    }

    std::string (*forma_)(const std::string&);
    std::set<xmlSchemaTypePtr> tipos_;
    std::set<xmlSchemaElementPtr> elementos_;
    std::set<xmlSchemaFacetPtr> facetas_;
};

struct Troca
{
    std::set<xmlSchemaFacetPtr> vistas;
    int trocadas = 0;

    void faceta(xmlSchemaFacetPtr f)
    {
        if (!f || f->type != XML_SCHEMA_FACET_PATTERN || !f->regexp || !f->value || !vistas.insert(f).second) return;
        const std::string eq = Equivalente(reinterpret_cast<const char*>(f->value));
        if (eq.empty()) return;
        xmlRegexpPtr novo = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(eq.c_str()));
        if (!novo) return;
        xmlRegFreeRegexp(f->regexp);
        f->regexp = novo;
        ++trocadas;
    }

    static void tipo(void* payload, void* data, const xmlChar*)
    {
        auto* t = static_cast<xmlSchemaTypePtr>(payload);
        auto* self = static_cast<Troca*>(data);
        if (!t) return;
        // The validator reads a type's patterns through its facet set; the facet list holds the
        // same facets.
        for (xmlSchemaFacetLinkPtr l = t->facetSet; l; l = l->next) self->faceta(l->facet);
        for (xmlSchemaFacetPtr f = t->facets; f; f = f->next) self->faceta(f);
    }
};

bool foraDoXml(const xmlChar* p)
{
    if (!p) return false;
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
            if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return true;
            ++p;
            continue;
        }
        int tamanho = int(std::min<std::ptrdiff_t>(fim - p, 4));
        const int v = xmlGetUTF8Char(p, &tamanho);
        if (v < 0 || tamanho <= 0 || !xmlIsCharQ(v)) return true;
        p += tamanho;
    }
    return false;
}

bool atributosForaDoXml(const xmlNode* el)
{
    for (const xmlAttr* a = el->properties; a; a = a->next)
        for (const xmlNode* t = a->children; t; t = t->next)
            if (foraDoXml(t->content)) return true;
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
    return procurar(Tabela(), padrao);
}

const std::vector<Equivalencia>& Correcoes()
{
    static const std::vector<Equivalencia> t = montarCorrecoes();
    return t;
}

std::string Corrigido(const std::string& padrao)
{
    return procurar(Correcoes(), padrao);
}

int Corrigir(_xmlSchema* schema)
{
    if (!schema) return 0;
    Percurso p(&Corrigido);
    if (schema->typeDecl) xmlHashScan(schema->typeDecl, &Percurso::tipoDoHash, &p);
    if (schema->elemDecl) xmlHashScan(schema->elemDecl, &Percurso::elementoDoHash, &p);
    return p.trocadas;
}

int Acelerar(_xmlSchema* schema)
{
    if (!schema || !schema->typeDecl) return 0;
    Troca t;
    xmlHashScan(schema->typeDecl, &Troca::tipo, &t);
    return t.trocadas;
}

bool TemCaractereForaDoXml(const _xmlDoc* doc)
{
    if (!doc) return false;
    const xmlNode* n = doc->children;
    while (n) {
        if (n->type == XML_ELEMENT_NODE && atributosForaDoXml(n)) return true;
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && foraDoXml(n->content)) return true;
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n && !n->next) n = n->parent && n->parent->type != XML_DOCUMENT_NODE ? n->parent : nullptr;
        if (n) n = n->next;
    }
    return false;
}

} // namespace FiscSchemaPadroes
