#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Data resources built into the program at compile time from the official reference
// tables (web-service directory, municipalities, countries, service list).
namespace FiscRecursos {

// The resource's bytes; names are compared without regard to case. nullopt when the
// program was built without it.
std::optional<QByteArray> Recurso(const QString& nome);
bool Existe(const QString& nome);

namespace detail {
struct Entrada
{
    const char* nome;
    const char* dados;
    std::size_t tamanho;
};
extern const Entrada kEntradas[]; // ends with a null name
} // namespace detail

} // namespace FiscRecursos
