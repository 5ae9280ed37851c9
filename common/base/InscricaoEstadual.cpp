#include "common/base/InscricaoEstadual.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace FiscDFeUtil {

namespace {

using Digitos = std::vector<int>;

// Weighted sum of d[from .. from+pesos.size()-1].
int soma(const Digitos& d, std::initializer_list<int> pesos, int from = 0)
{
    int s = 0;
    int i = from;
    for (int p : pesos) s += d[i++] * p;
    return s;
}

// Weights n, n-1, ..., 2 over the first n-1 digits.
int somaDecrescente(const Digitos& d, int n, int from = 0)
{
    int s = 0;
    for (int p = n, i = from; p >= 2; --p, ++i) s += d[i] * p;
    return s;
}

// 11 - (S mod 11), with 10 and 11 written as 0.
int dv11(int s)
{
    const int r = 11 - s % 11;
    return r >= 10 ? 0 : r;
}

// 0 for remainders 0 and 1, else 11 - remainder (the same as dv11).
int dv11r(int s)
{
    const int r = s % 11;
    return r <= 1 ? 0 : 11 - r;
}

// 11 - (S mod 11), with 10 and 11 written as 0 and 1 (older registers).
int dv11menos10(int s)
{
    const int r = 11 - s % 11;
    return r >= 10 ? r - 10 : r;
}

bool comeca(const QString& s, std::initializer_list<const char*> prefixos)
{
    for (const char* p : prefixos)
        if (s.startsWith(QLatin1String(p))) return true;
    return false;
}

using Regra = std::function<bool(const QString&, const Digitos&)>;

bool ac(const QString& s, const Digitos& d)
{
    if (s.size() != 13 || !s.startsWith(QLatin1String("01"))) return false;
    const int dv1 = dv11(soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int dv2 = dv11(soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[11] == dv1 && d[12] == dv2;
}

bool al(const QString& s, const Digitos& d)
{
    // 24 + type of company (0 normal, 3 producer, 5 substitute, 7 micro-firm, 8 special).
    if (s.size() != 9 || !s.startsWith(QLatin1String("24"))) return false;
    if (!QStringLiteral("03578").contains(s.at(2))) return false;
    int dv = (somaDecrescente(d, 9) * 10) % 11;
    if (dv == 10) dv = 0;
    return d[8] == dv;
}

bool ap(const QString& s, const Digitos& d)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("03"))) return false;
    const int n = s.left(8).toInt();
    int p = 0, dd = 0;
    if (n <= 3017000) {
        p = 5;
        dd = 0;
    } else if (n <= 3019022) {
        p = 9;
        dd = 1;
    }
    int dv = 11 - (p + somaDecrescente(d, 9)) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = dd;
    return d[8] == dv;
}

bool am(const QString& s, const Digitos& d)
{
    if (s.size() != 9) return false;
    const int sm = somaDecrescente(d, 9);
    const int dv = sm < 11 ? 11 - sm : dv11r(sm);
    return d[8] == dv;
}

bool ba(const QString& s, const Digitos& d)
{
    // 8 or 9 digits; the first (8) or second (9) digit chooses modulo 10 or 11.
    // The last digit is computed first, then the one before it.
    if (s.size() != 8 && s.size() != 9) return false;
    const bool nove = s.size() == 9;
    const int base = nove ? 7 : 6;
    const int seletor = d[nove ? 1 : 0];
    const bool mod10 = seletor <= 5 || seletor == 8;
    const int m = mod10 ? 10 : 11;
    auto calc = [&](int s) {
        const int r = s % m;
        if (mod10) return r == 0 ? 0 : 10 - r;
        return r <= 1 ? 0 : 11 - r;
    };
    int s2 = 0;
    for (int i = 0, p = base + 1; i < base; ++i, --p) s2 += d[i] * p;
    const int dv2 = calc(s2);
    int s1 = 0;
    for (int i = 0, p = base + 2; i < base; ++i, --p) s1 += d[i] * p;
    s1 += dv2 * 2;
    const int dv1 = calc(s1);
    return d[base] == dv1 && d[base + 1] == dv2;
}

bool simples9(const QString& s, const Digitos& d, int (*regra)(int))
{
    return s.size() == 9 && d[8] == regra(somaDecrescente(d, 9));
}

bool ce(const QString& s, const Digitos& d)
{
    return simples9(s, d, dv11);
}

bool df(const QString& s, const Digitos& d)
{
    if (s.size() != 13 || !s.startsWith(QLatin1String("07"))) return false;
    const int dv1 = dv11(soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int dv2 = dv11(soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[11] == dv1 && d[12] == dv2;
}

bool es(const QString& s, const Digitos& d)
{
    return simples9(s, d, dv11r);
}

bool go(const QString& s, const Digitos& d)
{
    if (s.size() != 9) return false;
    const int pre = s.left(2).toInt();
    if (!(pre == 10 || pre == 11 || pre == 15 || (pre >= 20 && pre <= 29))) return false;
    const int n = s.left(8).toInt();
    if (n == 11094402) return d[8] == 0 || d[8] == 1;
    const int r = somaDecrescente(d, 9) % 11;
    int dv;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else
        dv = 11 - r;
    return d[8] == dv;
}

bool ma(const QString& s, const Digitos& d)
{
    return s.startsWith(QLatin1String("12")) && simples9(s, d, dv11r);
}

bool mt(const QString& s, const Digitos& d)
{
    // 11 digits; shorter numbers are written with zeros in front.
    if (s.size() != 11) return false;
    return d[10] == dv11r(soma(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ms(const QString& s, const Digitos& d)
{
    return comeca(s, {"28", "50"}) && simples9(s, d, dv11r);
}

bool mg(const QString& s, const Digitos& d)
{
    if (s.size() != 13) return false;
    // First digit: a zero goes in after the municipality code (3 digits); weights
    // 1,2,1,2... and the digits of each product are added.
    Digitos e;
    e.insert(e.end(), d.begin(), d.begin() + 3);
    e.push_back(0);
    e.insert(e.end(), d.begin() + 3, d.begin() + 11);
    int sm = 0;
    for (int i = 0; i < 12; ++i) {
        const int prod = e[i] * (i % 2 == 0 ? 1 : 2);
        sm += prod / 10 + prod % 10;
    }
    const int dv1 = (10 - sm % 10) % 10;
    if (d[11] != dv1) return false;
    const int dv2 = dv11r(soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d[12] == dv2;
}

bool pa(const QString& s, const Digitos& d)
{
    return s.startsWith(QLatin1String("15")) && simples9(s, d, dv11r);
}

bool pb(const QString& s, const Digitos& d)
{
    return simples9(s, d, dv11);
}

bool pr(const QString& s, const Digitos& d)
{
    if (s.size() != 10) return false;
    const int dv1 = dv11r(soma(d, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int dv2 = dv11r(soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    return d[8] == dv1 && d[9] == dv2;
}

bool pe(const QString& s, const Digitos& d)
{
    if (s.size() == 9) {
        const int dv1 = dv11r(somaDecrescente(d, 8));
        const int dv2 = dv11r(somaDecrescente(d, 9));
        return d[7] == dv1 && d[8] == dv2;
    }
    if (s.size() == 14) // former register (CACEPE)
        return d[13] == dv11menos10(soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
    return false;
}

bool pi(const QString& s, const Digitos& d)
{
    return simples9(s, d, dv11);
}

bool rj(const QString& s, const Digitos& d)
{
    return s.size() == 8 && d[7] == dv11r(soma(d, {2, 7, 6, 5, 4, 3, 2}));
}

bool rn(const QString& s, const Digitos& d)
{
    if (!s.startsWith(QLatin1String("20")) || (s.size() != 9 && s.size() != 10)) return false;
    const int n = s.size();
    int dv = (somaDecrescente(d, n) * 10) % 11;
    if (dv == 10) dv = 0;
    return d[n - 1] == dv;
}

bool rs(const QString& s, const Digitos& d)
{
    return s.size() == 10 && d[9] == dv11(soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ro(const QString& s, const Digitos& d)
{
    if (s.size() == 14) return d[13] == dv11menos10(soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (s.size() == 9) // former register: 3-digit municipality, 5 digits, check digit
        return d[8] == dv11menos10(soma(d, {6, 5, 4, 3, 2}, 3));
    return false;
}

bool rr(const QString& s, const Digitos& d)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("24"))) return false;
    return d[8] == soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool sc(const QString& s, const Digitos& d)
{
    return simples9(s, d, dv11r);
}

bool sp(const QString& s, const Digitos& d)
{
    auto dvSp = [](int sm) { return (sm % 11) % 10; };
    if (s.size() == 12) {
        const int dv1 = dvSp(soma(d, {1, 3, 4, 5, 6, 7, 8, 10}));
        const int dv2 = dvSp(soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
        return d[8] == dv1 && d[11] == dv2;
    }
    return false;
}

bool spRural(const QString& s)
{
    // Rural producer: "P" + 8 digits + check digit + 3 digits.
    if (s.size() != 13) return false;
    Digitos d;
    for (int i = 1; i < 13; ++i) {
        if (!s.at(i).isDigit()) return false;
        d.push_back(s.at(i).unicode() - '0');
    }
    return d[8] == (soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11) % 10;
}

bool se(const QString& s, const Digitos& d)
{
    return simples9(s, d, dv11);
}

bool to(const QString& s, const Digitos& d)
{
    if (s.size() == 9) return d[8] == dv11r(somaDecrescente(d, 9));
    if (s.size() == 11) {
        // Former register: digits 3-4 give the kind of company and are left out of the sum.
        const QString tipo = s.mid(2, 2);
        if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03") &&
            tipo != QLatin1String("99"))
            return false;
        const Digitos e = {d[0], d[1], d[4], d[5], d[6], d[7], d[8], d[9]};
        return d[10] == dv11r(somaDecrescente(e, 9));
    }
    return false;
}

const std::map<QString, Regra>& regras()
{
    static const std::map<QString, Regra> m = {
        {"AC", ac}, {"AL", al}, {"AP", ap}, {"AM", am}, {"BA", ba}, {"CE", ce}, {"DF", df}, {"ES", es}, {"GO", go},
        {"MA", ma}, {"MT", mt}, {"MS", ms}, {"MG", mg}, {"PA", pa}, {"PB", pb}, {"PR", pr}, {"PE", pe}, {"PI", pi},
        {"RJ", rj}, {"RN", rn}, {"RS", rs}, {"RO", ro}, {"RR", rr}, {"SC", sc}, {"SP", sp}, {"SE", se}, {"TO", to},
    };
    return m;
}

} // namespace

QString ValidarIEMensagem(const QString& AIE, const QString& AUF)
{
    const QString uf = AUF.trimmed().toUpper();
    const auto& m = regras();
    const auto it = m.find(uf);
    if (it == m.end()) return QStringLiteral("UF inválida: %1").arg(AUF);

    QString ie;
    for (QChar c : AIE.trimmed())
        if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && !c.isSpace())
            ie.append(c.toUpper());
    if (ie.isEmpty()) return QStringLiteral("Inscrição Estadual não informada");
    if (ie == QLatin1String("ISENTO")) return {};

    if (uf == QLatin1String("SP") && ie.startsWith(QLatin1Char('P')))
        return spRural(ie) ? QString() : QStringLiteral("Inscrição Estadual inválida para %1").arg(uf);

    Digitos d;
    for (QChar c : ie) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("Inscrição Estadual deve conter apenas números");
        d.push_back(c.unicode() - '0');
    }
    // Mato Grosso numbers are written with zeros in front up to 11 digits.
    if (uf == QLatin1String("MT") && ie.size() < 11 && ie.size() >= 9) {
        ie = ie.rightJustified(11, QLatin1Char('0'));
        d.insert(d.begin(), 11 - int(d.size()), 0);
    }
    if (!it->second(ie, d)) return QStringLiteral("Inscrição Estadual inválida para %1").arg(uf);
    return {};
}

} // namespace FiscDFeUtil
