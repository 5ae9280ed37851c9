#pragma once
// The sale lookup by product for exchanges without its window: the products a typed text names
// (its code when the text is all digits, else or also its barcode, description or reference
// holding the text) and the finished sales of one product in a period, with the customer's code
// and name (the default customer's name when the sale's customer has no row). Reads only.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>

class TDados;

namespace devolucao {

struct TProdutoTroca
{
    int codigo = 0;
    QString descricao, codBarra, referencia;
    Currency preco;
};

struct THistoricoTroca
{
    int venda = 0;
    QDate data; // DATA_SAIDA of the sale
    Currency qtd, preco, total;
    int produto = 0;
    int cliente = 0;
    QString nomeCliente;
};

// What the exchange lookup calls on the open sales-return form it was opened from: the sale code
// into its sale-number field, its import of that sale's items, then its own import of the number
// now in the field.
class TFormularioDevolucao
{
public:
    virtual ~TFormularioDevolucao() = default;
    virtual void DefinirNumeroVenda(const QString& numero) = 0;
    virtual void ImportarVenda(int venda) = 0;
    virtual void btnImportaClick() = 0;
};

class TTrocaProduto
{
public:
    explicit TTrocaProduto(TDados& dados);

    // The products of `texto` as typed (empty for a blank text). A text of digits only also finds
    // the product of that code; the barcode and reference patterns hold its first 18 characters,
    // the description's its first 98 (without regard to case). Every value is bound.
    QVector<TProdutoTroca> PesquisarProdutos(const QString& texto);
    // Every item of a finished sale (items not cancelled) of `produto` whose sale date lies in
    // the period, newest sale first.
    QVector<THistoricoTroca> Historico(int produto, const QDate& inicio, const QDate& fim);

    // The window's period when shown: the first day of the current month, today.
    static QDate InicioPadrao();
    static QDate FimPadrao();

private:
    TDados& m_dados;
};

} // namespace devolucao
