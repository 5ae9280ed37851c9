#pragma once
// Tables of the flag-returning converter pairs: each row names a type, lists its (member, code)
// pairs and the member an unknown code reads as, and holds the two directions as functions of
// the member's ordinal so one loop can check every type.
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

struct ParConversao
{
    const char* tipo;
    std::vector<std::pair<int, QString>> lista;
    int desconhecido;
    std::function<QString(int)> toStr;               // empty for the types without a forward function
    std::function<int(bool&, const QString&)> strTo; // empty for the types without a reverse one
};

template <typename E>
std::function<QString(int)> paraTexto(QString (*f)(E))
{
    return [f](int i) { return f(E(i)); };
}

template <typename E>
std::function<int(bool&, const QString&)> deTexto(E (*f)(bool&, const QString&))
{
    return [f](bool& ok, const QString& s) { return int(f(ok, s)); };
}

// Codes separated by "|", member i having code i.
inline std::vector<std::pair<int, QString>> emOrdem(const char* codigos)
{
    std::vector<std::pair<int, QString>> l;
    int i = 0;
    for (const QString& c : QString::fromLatin1(codigos).split(QLatin1Char('|'))) l.emplace_back(i++, c);
    return l;
}

} // namespace testsupport
