#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Reference tables built into the program at compile time from the official tables of
// ${FISC_REFDATA}: municipalities ("municipios.csv"), countries ("paises.csv") and the
// service list ("lc116.csv"). The tables themselves never enter the repository.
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

// The bytes of the entry named `nome` (without regard to case) of a list that ends with a
// null name; nullopt when none has that name.
std::optional<QByteArray> Procurar(const Entrada* entradas, const QString& nome);
} // namespace detail

} // namespace FiscRecursos
