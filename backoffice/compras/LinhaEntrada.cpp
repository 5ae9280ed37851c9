/*
 * Judges an entry line by its units, quantities, price and descriptions; the price test decides
 * the packaging test once QtdEntrada exceeds 1.
 */
#include "backoffice/compras/LinhaEntrada.h"

#include "backoffice/compras/FatorEmbalagem.h"

#include <QStringList>

using namespace uFatorEmbalagem;

bool TLinhaEntrada::CaraDemaisParaSerUnidade() const
{
    // A zero median or price never qualifies; with a median of 10, 30 does and 29.99 does not.
    return MedianaDaNota > Currency() && ValorUnitario > Currency() && ValorUnitario >= MedianaDaNota * 3;
}

bool TLinhaEntrada::EntraComoEmbalagem() const
{
    return EhUnidadeEmbalagem(UnidadeEntrada) && QtdVenda <= 1 && (QtdEntrada <= 1 || CaraDemaisParaSerUnidade());
}

bool TLinhaEntrada::VendeSoltoNaoAEmbalagem() const
{
    return !EhUnidadeEmbalagem(UnidadeVenda);
}

bool TLinhaEntrada::TemNomeCruDoFornecedor() const
{
    const QString local = NormalizarTexto(DescricaoLocal);
    const QString fornecedor = NormalizarTexto(DescricaoFornecedor);
    if (local.isEmpty() || fornecedor.isEmpty()) return false;
    const QStringList locais = local.split(QLatin1Char(' '));
    const QStringList doFornecedor = fornecedor.split(QLatin1Char(' '));
    qsizetype j = 0;
    // Words must match in order, each inside a supplier word: "COCA 2L" fits "REFRIG COCA COLA
    // 2L", "2L COCA" does not.
    for (const QString& palavra : locais) {
        if (palavra.isEmpty()) continue;
        while (j < doFornecedor.size() && !doFornecedor.at(j).contains(palavra)) ++j;
        if (j >= doFornecedor.size()) return false;
        // Moves on so one supplier word cannot satisfy two local words.
        ++j;
    }
    return true;
}
