#pragma once
// The search of the customer look-up ("Consulta Cliente"): the active customers of the company in
// use, found by one of the look-up's columns.
#include <QString>
#include <QStringList>
#include <vector>

class TDados;

namespace pessoas {

// One customer as the look-up lists it.
struct TClienteConsulta
{
    int codigo = 0;
    QString razao;
    QString fantasia;
    // The texts of the look-up's columns, in the order of TConsultaClientes::Titulos().
    QStringList colunas;
};

class TConsultaClientes
{
public:
    explicit TConsultaClientes(TDados& dados) : FDados(dados) {}

    // The look-up's columns: code, name, trade name, CPF/CNPJ, IE, address, town, state.
    static constexpr int kColunas = 8;
    static const QStringList& Titulos();

    // The active customers of the company in use whose column `coluna` matches `texto`: the code
    // equal to it (a text that is no number finds nothing), any other column containing it in any
    // letter case, the text taken literally (no wildcards). Every active customer when `texto` is
    // empty; none for a column outside the look-up or when the search fails.
    std::vector<TClienteConsulta> Localizar(int coluna, const QString& texto) const;

private:
    TDados& FDados;
};

} // namespace pessoas
