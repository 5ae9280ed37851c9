#include "fiscal/print/relatorio/RLCodigo128.h"

#include "fiscal/print/relatorio/RLFonte.h"

#include <numeric>

namespace {

// Bar and space widths of symbols 0 to 106 (106 is the stop, with its final bar).
const char* const kPadroes[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kCodigoB = 100; // switch to subset B (from C)
constexpr int kCodigoC = 99;  // switch to subset C (from B)
constexpr int kInicioB = 104;
constexpr int kInicioC = 105;
constexpr int kParada = 106;

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the run of digits from `i`.
qsizetype digitos(const QString& s, qsizetype i)
{
    qsizetype n = 0;
    while (i + n < s.size() && digito(s.at(i + n))) ++n;
    return n;
}

int valorB(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 32 || u > 126)
        throw ERLRelatorio(QStringLiteral("Código de barras: caractere fora do Code 128: %1").arg(c));
    return int(u) - 32;
}

} // namespace

namespace RLCodigo128 {

std::vector<int> Simbolos(const QString& dados, Subconjunto subconjunto)
{
    std::vector<int> s;
    const qsizetype n = dados.size();
    if (subconjunto == Subconjunto::C) {
        if (n % 2 != 0 || digitos(dados, 0) != n)
            throw ERLRelatorio(
                QStringLiteral("Código de barras: o subconjunto C leva pares de dígitos: %1").arg(dados));
    }
    bool emC;
    if (subconjunto == Subconjunto::C)
        emC = true;
    else if (subconjunto == Subconjunto::B)
        emC = false;
    else {
        // C from the start when the text opens with four digits or more, or is all an even run.
        const qsizetype d = digitos(dados, 0);
        emC = n > 0 && (d >= 4 || (d == n && d % 2 == 0));
    }
    s.push_back(emC ? kInicioC : kInicioB);
    qsizetype i = 0;
    while (i < n) {
        if (emC) {
            if (digitos(dados, i) >= 2) {
                s.push_back(dados.mid(i, 2).toInt());
                i += 2;
                continue;
            }
            s.push_back(kCodigoB);
            emC = false;
            continue;
        }
        if (subconjunto == Subconjunto::Automatico) {
            const qsizetype d = digitos(dados, i);
            // A run of four digits or more goes in pairs; an odd run keeps its first digit in B.
            if (d >= 4) {
                if (d % 2 != 0) {
                    s.push_back(valorB(dados.at(i)));
                    ++i;
                }
                s.push_back(kCodigoC);
                emC = true;
                continue;
            }
        }
        s.push_back(valorB(dados.at(i)));
        ++i;
    }
    long soma = s.front();
    for (size_t k = 1; k < s.size(); ++k) soma += long(k) * s[k];
    s.push_back(int(soma % 103));
    s.push_back(kParada);
    return s;
}

std::vector<int> Larguras(const std::vector<int>& simbolos)
{
    std::vector<int> l;
    l.reserve(simbolos.size() * 6 + 1);
    for (int v : simbolos)
        for (const char* p = kPadroes[v]; *p; ++p) l.push_back(*p - '0');
    return l;
}

int TotalModulos(const std::vector<int>& larguras)
{
    return std::accumulate(larguras.begin(), larguras.end(), 0);
}

} // namespace RLCodigo128
