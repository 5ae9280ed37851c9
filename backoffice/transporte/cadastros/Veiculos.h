#pragma once
// The road vehicles the transport documents name, without windows: tractor units (or single
// vehicles) in VEICULOS_CAVALO, keyed by plate, and under each its trailers in VEICULOS_REBOQUE
// (PLACA_CAVALO the tractor's plate). Plates are kept upper case without the dash, in the old form
// (AAA9999) or the Mercosul one (AAA9A99). The list searches the plate or the description from the
// start (bound values), ordered by the chosen column. Saves check before writing and write in one
// transaction; refusals go through TDialogo.
#include "common/base/Currency.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class TDados;

namespace transporte {

struct TVeiculo
{
    QString placa, descricao, municipio, uf, renavam, rntc;
    int tipo = 0, carroceria = 0;
    Currency tara, peso;
    bool ativo = true;
};

struct TReboque
{
    int codigo = 0; // 0: a new trailer
    QString placaCavalo, placa, municipio, uf, rntc, renavam;
    int tipo = 0, carroceria = 0;
    Currency peso, tara;
};

class TCadastroVeiculos
{
public:
    explicit TCadastroVeiculos(TDados& dados);

    // Upper case, without dash and blanks.
    static QString NormalizarPlaca(const QString& placa);
    // AAA9999 or AAA9A99 (after normalising).
    static bool PlacaValida(const QString& placa);

    // --- List --------------------------------------------------------------------------------
    // Columns "Placa" and "Descrição", both searched from the start.
    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    void Localizar(const QString& texto);
    const std::vector<TVeiculo>& Linhas() const { return m_linhas; }

    // --- One vehicle ---------------------------------------------------------------------------
    std::optional<TVeiculo> Ler(const QString& placa);
    // A new vehicle: active.
    static TVeiculo Novo() { return TVeiculo{}; }
    // Saves `v` (`original`: the plate it was read with; empty for a new vehicle). False after the
    // message, nothing written, `campo` naming the field to fix ("PLACA", "DESCRICAO"). A changed
    // plate takes its trailers along.
    bool Gravar(TVeiculo& v, const QString& original, QString* campo = nullptr);

    // --- Trailers ----------------------------------------------------------------------------
    std::vector<TReboque> Reboques(const QString& placaCavalo);
    // Saves a trailer of tractor `r.placaCavalo` (a new one gets its code); false after the message.
    bool GravarReboque(TReboque& r);
    void ExcluirReboque(int codigo);

    // --- Look-up lists (code, description) --------------------------------------------------
    std::vector<std::pair<int, QString>> Tipos();
    std::vector<std::pair<int, QString>> Carrocerias(); // by description
    // City names with their state ("NAME - UF"), by name.
    std::vector<std::pair<QString, QString>> Cidades();

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    std::vector<TVeiculo> m_linhas;
};

} // namespace transporte
