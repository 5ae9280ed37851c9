#pragma once
// Bonus goods: lines a supplier ships without charging (bonus, gift, free sample), told apart by
// their CFOP. They enter stock but are not paid, so the company chooses how they form cost: at their
// invoice value (Documento), not at all (Ignora: the cost comes from the paid lines only) or as
// what was paid divided by everything received (Rateio).
#include "common/base/Currency.h"

#include <QString>
#include <optional>

enum class TModoCusteioBonificacao { mcDocumento, mcIgnora, mcRateio };

// One product's lot of an invoice, in sale units. Paid lines count in every field; bonus lines only
// in QtdRecebida and DespesasTotais (and set TemBonificacao).
struct TLoteBonificacao
{
    Currency QtdPaga;
    Currency ValorPago;      // goods less discount (the goods when the discount exceeds them)
    Currency DespesasPagas;  // ST + IPI + freight + insurance + other costs of the paid lines
    Currency QtdRecebida;
    Currency DespesasTotais; // the same charges of every line, bonus included
    bool TemBonificacao = false;
};

// Where the answers come from: the CFOP table and the company row. nullopt when there is no row or
// it could not be read (the built-in answers then stand).
class ILeitorBonificacao
{
public:
    virtual ~ILeitorBonificacao() = default;
    // Trimmed CFOP.NAO_ONEROSA of the row whose code is `codigo` (4 digits); "" when null.
    virtual std::optional<QString> NaoOnerosa(const QString& codigo) = 0;
    // Trimmed EMPRESA.CUSTEIO_BONIFICACAO of company `empresa`; "" when null.
    virtual std::optional<QString> CusteioBonificacao(int empresa) = 0;
};

namespace uBonificacao {

// The CFOPs of bonus, donation or gift (x910) and free sample (x911), entry and exit codes alike.
bool NaListaNaoOnerosa(const QString& codigo);

// "5.910", "5910 " and "5910" are 5910; anything without exactly 4 digits is not a CFOP (false).
// The table's row decides when there is one ("S", case ignored); without a reader, a row or a
// successful read, the built-in list does.
bool CFOPNaoOneroso(ILeitorBonificacao* leitor, const QString& cfop);

// "I" Ignora, "R" Rateio (trimmed, case ignored); anything else, a missing row or no reader: Documento.
TModoCusteioBonificacao ModoCusteioBonificacao(ILeitorBonificacao* leitor, int empresa);
TModoCusteioBonificacao ModoDoTexto(const QString& texto);

QString DescricaoModoCusteio(TModoCusteioBonificacao modo);

// Adds one invoice line to its product's lot.
void AdicionarLinha(TLoteBonificacao& lote, bool naoOneroso, Currency quantidade, Currency valorProdutos,
                    Currency desconto, Currency despesas);

// The lot's unit cost in the mode, 4 places (halves away from zero, never negative); -1 when the lot
// has no bonus line, the mode is Documento or the divisor is not positive.
Currency CustoUnitarioBonificado(const TLoteBonificacao& lote, TModoCusteioBonificacao modo);

// The lot has bonus lines and nothing paid (the whole lot came free).
bool SemQuantidadePaga(const TLoteBonificacao& lote);

QString SoDigitos(const QString& texto);

} // namespace uBonificacao
