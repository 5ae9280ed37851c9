/*
 * Maps free names of card brands and TEF networks to a brand, an acquirer CNPJ or a SAT code
 * through three constant tables. The names are reduced by PrimeiraPalavra before a table is
 * searched from top to bottom. Where the caller also has an explicit code or CNPJ, that value is
 * tried first and the name is only the fallback.
 */
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"

namespace uCredenciadorasNFCe {

namespace {

struct TBandeiraPorNome
{
    const char* chave;
    TpcnBandeiraCartao bandeira;
};
// Keys must be lower case, since the word they are compared with has been lowered; a capital
// letter in a key would make its row unreachable.
constexpr TBandeiraPorNome kBandeiras[] = {
    {"visa", TpcnBandeiraCartao::bcVisa},
    {"mastercard", TpcnBandeiraCartao::bcMasterCard},
    {"american", TpcnBandeiraCartao::bcAmericanExpress},
    {"amex", TpcnBandeiraCartao::bcAmericanExpress},
    {"sorocred", TpcnBandeiraCartao::bcSorocred},
    {"diners", TpcnBandeiraCartao::bcDinersClub},
    {"elo", TpcnBandeiraCartao::bcElo},
    {"hipercard", TpcnBandeiraCartao::bcHipercard},
    {"aura", TpcnBandeiraCartao::bcAura},
    {"cabal", TpcnBandeiraCartao::bcCabal},
    {"alelo", TpcnBandeiraCartao::bcAlelo},
    {"banescard", TpcnBandeiraCartao::bcBanesCard},
};

// contem: the row matches anywhere in the first word (the "rede" row).
struct TCNPJPorNome
{
    const char* chave;
    bool contem;
    const char* cnpj;
};
// Row order counts because of the "rede" row, which matches inside a word: "userede" finds it, and
// a word such as "ticketrede" stops there before reaching the "ticket" row.
constexpr TCNPJPorNome kCNPJs[] = {
    {"bin", false, "02038232000164"},        {"sipag", false, "02038232000164"},
    {"tribanco", false, "17351180000159"},   {"bigcard", false, "04627085000193"},
    {"brasilcard", false, "03817702000150"}, {"cabal", false, "03766873000106"},
    {"credpar", false, "07599577000100"},    {"ecx", false, "71225700000122"},
    {"elavon", false, "12592831000189"},     {"ecofrotas", false, "03506307000157"},
    {"jetpar", false, "12886711000194"},     {"usacard", false, "08011683000194"},
    {"rede", true, "01425787000104"},        {"repon", false, "65697260000103"},
    {"senffnet", false, "03877288000175"},   {"siga", false, "04966359000179"},
    {"sodexo", false, "69034668000156"},     {"stone", false, "16501555000157"},
    {"tecban", false, "51427102000129"},     {"ticket", false, "47866934000174"},
    {"valeshop", false, "02561118000114"},   {"visa", false, "01027058000191"},
};

struct TCodigoSAT
{
    const char* chave;
    int codigo;
};
// Keys are prefixes: "Sicredi" takes the "sicred" row and gives 1, while "Credicard" takes "credi"
// and gives 13.
constexpr TCodigoSAT kCodigosSAT[] = {
    {"sicred", 1},         {"amex", 3},      {"safra", 5},      {"topazio", 6},    {"triangulo", 7}, {"bigcard", 8},
    {"bourbon", 9},        {"cabal", 10},    {"celetem", 11},   {"cielo", 12},     {"credi", 13},    {"ecx", 14},
    {"embtratec", 15},     {"freedom", 17},  {"funcional", 18}, {"hipercard", 19}, {"mapa", 20},     {"novo", 21},
    {"pernambucanas", 22}, {"policard", 23}, {"provar", 24},    {"redecard", 25},  {"renner", 26},   {"rp", 27},
    {"santinvest", 28},    {"sodexho", 29},  {"sorocred", 30},  {"tecban", 31},    {"ticket", 32},   {"trivale", 33},
    {"tricard", 34},
};

// Letters are kept and raised to capitals, so an alphanumeric registration number survives; only
// punctuation, blanks and other signs drop out.
QString SomenteLetrasEDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber()) r += c.toUpper();
    return r;
}

} // namespace

QString PrimeiraPalavra(const QString& nome)
{
    // Trimming first keeps a leading blank from producing an empty word; "  Visa Electron" gives
    // "visa". An empty name stays empty and matches no table row.
    const QString s = nome.trimmed().toLower();
    const int branco = s.indexOf(QLatin1Char(' '));
    return branco < 0 ? s : s.left(branco);
}

TpcnBandeiraCartao DeduzirBandeiraNFCe(const QString& sBandeira)
{
    const QString p = PrimeiraPalavra(sBandeira);
    for (const auto& r : kBandeiras)
        if (p.startsWith(QLatin1String(r.chave))) return r.bandeira;
    return TpcnBandeiraCartao::bcOutros;
}

TpcnBandeiraCartao BandeiraNFCeResolvida(const QString& bandeiraPadrao, const QString& nome)
{
    const QString codigo = bandeiraPadrao.trimmed();
    // Exactly two digits are required, so "3" is not read as "03" and the name decides instead.
    if (codigo.size() == 2 && codigo.at(0).isDigit() && codigo.at(1).isDigit()) {
        const int n = codigo.toInt();
        // "00" and "28" to "98" are turned away before the conversion; they too end in the
        // deduction by name.
        if ((n >= 1 && n <= 27) || n == 99) {
            bool ok = false;
            const TpcnBandeiraCartao b = pcnConversaoNFe::StrToBandeiraCartao(ok, codigo);
            if (ok) return b;
        }
    }
    return DeduzirBandeiraNFCe(nome);
}

QString DeduzirCNPJPorBandeiraNFCe(const QString& sBandeira)
{
    const QString p = PrimeiraPalavra(sBandeira);
    for (const auto& r : kCNPJs)
        if (r.contem ? p.contains(QLatin1String(r.chave)) : p.startsWith(QLatin1String(r.chave)))
            return QString::fromLatin1(r.cnpj);
    return {};
}

QString CNPJCredenciadoraNFCe(const QString& cnpjTef, const QString& rede)
{
    QString cnpj = cnpjTef.trimmed();
    // The network name is consulted only when the TEF response brought no CNPJ. A value such as
    // "01.425.787/0001-04" is returned as "01425787000104".
    if (cnpj.isEmpty()) cnpj = DeduzirCNPJPorBandeiraNFCe(rede);
    return SomenteLetrasEDigitos(cnpj);
}

int CodigoCredenciadoraSAT(const QString& codigoTef, const QString& rede)
{
    bool ok = false;
    int codigo = codigoTef.trimmed().toInt(&ok);
    // toInt yields 0 for an empty or non-numeric text, which would pass for a real code; 999 sends
    // it to the table instead. A TEF code that is itself 999 takes the same path, and 999 is also
    // the result when no row matches.
    if (!ok) codigo = 999;
    if (codigo != 999) return codigo;
    const QString p = PrimeiraPalavra(rede);
    for (const auto& r : kCodigosSAT)
        if (p.startsWith(QLatin1String(r.chave))) return r.codigo;
    return 999;
}

} // namespace uCredenciadorasNFCe
