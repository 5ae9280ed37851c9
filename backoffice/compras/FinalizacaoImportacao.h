#pragma once
// "F3 · Finalizar" of the NF-e import without its window: the staged note checked (entry CFOP, a
// finished purchase of the same note, rows without product), hand-typed factors and the units of
// the products created from the note settled, the descriptions offered for clean-up, the closed-box
// warning; then, in one transaction, the supplier's product links, the purchase (COMPRA) and its
// items (COMPRA_ITENS) with their stock moves and stock log, and the staged retained-ST values onto
// the linked products. A failure keeps none of it and leaves the staging as it was.
//
// A purchase is the note's by its access key when it has one, else by number and supplier. A
// purchase still open is rewritten (its old items leave stock first, "REPROC.COMPRA"); a cancelled
// one is never reused (a new purchase is made); one whose items a supplier return points at is
// refused before anything moves.
#include "common/base/Currency.h"

#include <QString>
#include <functional>

class TDados;
class TCustoStaging;
class TImportacaoXml;

enum class TFimFinalizacaoXml { Gravada, SemCFOP, NotaJaLancada, ItensSemVinculo, VoltouParaCorrigir, TemDevolucao };

struct TResultadoFinalizacaoXml
{
    TFimFinalizacaoXml Fim = TFimFinalizacaoXml::Gravada;
    int Compra = 0;
    bool Reprocessada = false;
};

class TFinalizacaoImportacao
{
public:
    // `margemDaNota`: the margin asked once for the whole note (0: none).
    TFinalizacaoImportacao(TDados& dados, TCustoStaging& staging, TImportacaoXml& importacao, Currency margemDaNota = {});

    TResultadoFinalizacaoXml Finalizar();

    // Rows with units per package typed by hand on a package unit: recalculated as units; the count.
    int AplicarFatorInformadoAMao();
    // The sale unit of the products created from this note aligned with their rows; the count.
    int AlinharUnidadeProdutosCriados();

    // Called after each item is written, inside the transaction (tests inject a failure here).
    std::function<void(int item)> AposItem;

private:
    int GravarCompra(bool& reprocessada);
    TDados& m_dados;
    TCustoStaging& m_staging;
    TImportacaoXml& m_importacao;
    Currency m_margem;
};
