#pragma once
// Printing again what the counter printed once, without the windows: the consumer receipts
// (NFC-e) of a period of the working company, authorised ("T") or in offline contingency ("O"),
// printed from their stored XML; and the sales and orders of a period (not cancelled) printed as
// the non-fiscal order ticket (DAV) marked as a reprint. The period is typed dd/mm/yyyy and read
// here: an impossible date is told and nothing is asked of the database. Each reprint writes a
// line of the operation log (module "Reimpressao").
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TDados;

namespace mesas {

struct TNFCeReimpressao
{
    int codigo = 0, numero = 0;
    QDate emissao;
    QString cliente;
    Currency total;
};

struct TVendaReimpressao
{
    int codigo = 0;
    QDate emissao;
    QString cliente, situacao;
    Currency total;
};

class TReimpressao
{
public:
    explicit TReimpressao(TDados& dados);

    // The receipt printing of the fiscal printing services (default: the program's NF-e module).
    std::function<void(const QString& xml, const QString& situacao, const QString& tipo, Currency tribFed,
                       Currency tribMun, Currency tribEst)>
        ImprimirNFe;

    // A date typed dd/mm/yyyy; nullopt when it is not a date of the calendar.
    static std::optional<QDate> LerData(const QString& texto);

    // The lists of the period; false (the list emptied, the reason said) when a date is invalid.
    bool BuscarNFCe(const QString& inicio, const QString& fim);
    const std::vector<TNFCeReimpressao>& NFCes() const { return m_nfces; }
    bool BuscarVendas(const QString& inicio, const QString& fim);
    const std::vector<TVendaReimpressao>& Vendas() const { return m_vendas; }

    // F3 on receipt `codigo` of the list: raises EFiscException with the message to show.
    void ReimprimirNFCe(int codigo);
    // The DAV of sale `venda`: false when refused (the message was shown) or not printed.
    bool ReimprimirPedido(int venda);

private:
    std::optional<std::pair<QDate, QDate>> periodo(const QString& inicio, const QString& fim);
    int empresa() const;

    TDados& m_dados;
    std::vector<TNFCeReimpressao> m_nfces;
    std::vector<TVendaReimpressao> m_vendas;
};

} // namespace mesas
