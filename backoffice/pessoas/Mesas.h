#pragma once
// The restaurant tables and order pads of the back office (MESAS) without their window: generating
// a number of tables at once (codes after the greatest of every company, all under one transaction
// so that two back offices generating together never collide), the list by code or by name, and the
// rename of a table or pad, which must keep "MESA" or "COMANDA" in its description.
#include "common/dados/DireitosTela.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

namespace pessoas {

struct TLinhaMesa
{
    int codigo = 0;
    QString descricao;
    QString nome; // VIRTUAL_MESA: "MESA 011", "COMANDA 007", or empty
};

class TMesas
{
public:
    explicit TMesas(TDados& dados) : m_dados(dados) {}

    static const QStringList& Titulos(); // "Código", "Nome da Mesa"
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    // The quantity typed in the input box: a whole number, 0 when it is not one.
    static int LerQuantidade(const QString& texto);
    // Inserts `quantidade` free tables ("MESA " + code) of the working company with the codes after
    // the greatest, in one transaction; the codes made (none for a quantity below 1).
    std::vector<int> Gerar(int quantidade);

    // idx 0 (code): the typed number only, ordered by code in the direction; idx 1 (name): all rows.
    void Localizar(int coluna, bool ascendente, const QString& texto);
    const std::vector<TLinhaMesa>& Linhas() const { return m_linhas; }

    // Renames a table: an empty name shows "Digite o Nome da Mesa!"; a name with neither "MESA" nor
    // "COMANDA" is refused with its message. True when written.
    bool Renomear(int codigo, const QString& nome);

private:
    TDados& m_dados;
    TDireitosTela m_direitos;
    std::vector<TLinhaMesa> m_linhas;
};

} // namespace pessoas
