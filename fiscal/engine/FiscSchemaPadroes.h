#pragma once
#include <string>
#include <vector>

struct _xmlDoc;
struct _xmlSchema;

// Cheaper automata for the pattern facets the fiscal schemas use most.
//
// libxml2 compiles a pattern facet once and runs the automaton on every value of that type. Some
// patterns of the official schemas are written so that its engine has two ways to read a character
// ("[!-ÿ]{1}[ -ÿ]*[!-ÿ]{1}|[!-ÿ]{1}": is a letter the last one or one of the middle?) or counts
// repetitions ("[0-9]{0,12}"): it then saves and restores its position at every character, with
// allocations, instead of reading straight through. Each pattern here has an equivalent form that
// accepts exactly the same values and that the engine reads with one choice per character.
//
// Only the compiled automaton of a facet is swapped: the facet's text stays, and it is the text
// libxml2 quotes in its error messages, so what is accepted, what is refused and every message are
// the same as with the schema as written.
namespace FiscSchemaPadroes {

struct Equivalencia
{
    std::string original;    // the pattern as written in the schema
    std::string equivalente; // the same set of values, read without backtracking
};

// Every pattern with a known equivalent form.
const std::vector<Equivalencia>& Tabela();

// Patterns of the schemas libxml2 (2.9.14) compiles into automata that accept more than the pattern
// says, each with a form it compiles right. Of "x{a}|x{b}" and alike it builds an automaton that also
// takes a + b - 1 repetitions: the NCM "[0-9]{2}|[0-9]{8}" took 9 digits, the protocol number
// "[0-9]{15}|[0-9]{17}" 31, values the tax authority refuses.
const std::vector<Equivalencia>& Correcoes();

// The form libxml2 compiles right of `padrao`, or empty when it compiles it right as written.
std::string Corrigido(const std::string& padrao);

// Gives every pattern facet of Correcoes() the automaton of its right form: those of the named
// types, of the anonymous types of the element declarations (global and local, found through the
// content model of every complex type), of their base and member types. The facet's text stays, and
// libxml2 quotes it in its messages. Call it on a freshly parsed schema before it is shared.
// Returns how many facets were mended.
int Corrigir(_xmlSchema* schema);

// The equivalent form of `padrao`, or empty when it has none.
std::string Equivalente(const std::string& padrao);

// Swaps the automata of the pattern facets of the schema's named simple types (those of the schema's
// own namespace, its includes among them) for those of their equivalent forms. Facets of anonymous
// types declared inside elements are out of reach and keep theirs. Call it on a freshly parsed
// schema before it is shared: it changes the schema. Returns how many facets were swapped.
int Acelerar(_xmlSchema* schema);

// Whether a text or attribute value of the document holds a character XML does not allow (a control
// character other than tab and line breaks, U+FFFE, U+FFFF, or bytes that are not UTF-8). A parsed
// document never does; a tree built in memory may. On such a character libxml2's automata stop with
// an error or with a plain refusal depending on how the pattern is written, and accept it never: a
// document the swapped automata refuse and that holds one must be checked again against the schema
// as written to give its messages.
bool TemCaractereForaDoXml(const _xmlDoc* doc);

} // namespace FiscSchemaPadroes
