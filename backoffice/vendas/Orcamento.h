#pragma once
// A customer's quote without its window (TfrmCadOrcamento shows it): the header with the customer,
// seller, terms and validity, the items priced by the counter's rule (variant price, promotion,
// wholesale), the header discount in percent or in money, the totals, and the two closing steps
// Gravar and Finalizar. The item discounts always add up to the header discount, so the counter's
// import of a finalised quote keeps its total to the cent. Every write is one committed step.
#include "backoffice/vendas/VendaRetaguarda.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <memory>

class TDados;

// A refusal of the quote's checks, with the text the user reads.
class EOrcamento : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The ORCAMENTO row as the entry screen holds it.
struct TOrcamentoCab
{
    int CODIGO = 0, FKVENDEDOR = 0, FK_CLIENTE = 0, FKEMPRESA = 0, VALIDADE = 0;
    QDate DATA;
    QString CLIENTE, TELEFONE, CELULAR, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, CNPJ, FORMA_PAGAMENTO, OBS, SITUACAO;
    Currency SUBTOTAL, PERCENTUAL, DESCONTO, TOTAL;
};

// An ORCAMENTO_ITEM row with the product's display fields.
struct TItemOrcamento
{
    int CODIGO = 0, ITEM = 0, FK_PRODUTO = 0, FK_GRADE = 0;
    QString DESCRICAO, UNIDADE, GRADE, REFERENCIA, LOCALIZACAO;
    Currency QTD, PRECO, TOTAL, DESCONTO, ESTOQUE;
};

namespace uOrcamento {

// "ABERTO", "FECHADO", "CANCELADO" for "A", "F", "C"; nothing for other letters.
QString TextoSituacao(const QString& situacao);

// The header discount spread over the item totals: each share is desconto x total / subtotal to
// cents (ABNT), the rest goes to the first item of the largest total. Nothing is spread over a
// subtotal of 0, the discount is at most the subtotal, and no share exceeds its item's total.
QList<Currency> RateiaDesconto(const QList<Currency>& totais, Currency desconto, Currency subtotal);

// A barcode entry "quantity*barcode": the quantity is 1 when empty or not a number.
struct TEntradaCodigo
{
    Currency qtd = Currency::fromInt(1);
    QString codigo;
};
TEntradaCodigo LerEntradaCodigo(const QString& texto);

} // namespace uOrcamento

class TOrcamento
{
public:
    explicit TOrcamento(TDados& dados);
    ~TOrcamento();

    // --- Opening ------------------------------------------------------------------------------
    // A new open quote ("A", today, the default seller, the working company), stored at once with
    // its key from GEN_ORCAMENTO_ID.
    void Novo();
    // Reads quote `codigo`; false when there is no such row.
    bool Abrir(int codigo);
    const TOrcamentoCab& Cabecalho() const { return m_cab; }
    // The header to change (it stays in edit until the next Post).
    TOrcamentoCab& Editar();
    bool EmEdicao() const { return m_edicao; }
    // Stores the header (TOTAL := SUBTOTAL - DESCONTO), committed. Nothing when not in edit.
    void Post();

    // --- Customer and seller ------------------------------------------------------------------
    QVector<TClienteVenda> PesquisaClientes(const QString& texto) const;
    // The customer chosen from the list (nullptr: an unregistered name typed; FK_CLIENTE 0 and the
    // address, document and phones emptied, the typed name kept).
    void PreencheCliente(const TClienteVenda* cliente, const QString& nomeDigitado);
    QVector<TVendedorVenda> Vendedores() const;

    // --- Pricing and items ---
    // Active products of the company: by code when the text is all digits, else by description
    // (anywhere in it), the text bound; at most 50.
    struct TProdutoBusca
    {
        int CODIGO = 0;
        QString DESCRICAO, UNIDADE;
        Currency PR_VENDA, QTD_ATUAL;
    };
    QVector<TProdutoBusca> PesquisaProdutos(const QString& texto) const;
    // The variant's price when `grade` > 0; else the counter's rule (promotion window, wholesale
    // from its quantity, the sale price).
    Currency PrecoProduto(int produto, int grade, Currency qtd) const;
    // A new item of `produto` priced for `qtd`; its CODIGO.
    int InsereItem(int produto, Currency qtd, int grade = 0);
    // "3*7891234567895": the product by its barcode; raises "Produto não encontrado!".
    int InsereItemCodigoBarras(const QString& texto);
    // Quantity changed: the total follows, the price stays. Raises the quantity checks.
    void AlteraQuantidade(int item, Currency qtd);
    // Price typed: the total follows. Raises the price checks.
    void AlteraPreco(int item, Currency preco);
    // Product chosen for an item: priced for the item's quantity and variant.
    void AlteraProduto(int item, int produto);
    // Variant chosen: the variant's price when above 0.
    void AlteraGrade(int item, int grade);
    // The variants of `produto` by description (what the items grid offers in "Grade").
    struct TGradeProduto
    {
        int CODIGO = 0;
        QString DESCRICAO;
        Currency PRECO;
    };
    QVector<TGradeProduto> Grades(int produto) const;
    void AlteraDescricao(int item, const QString& descricao);
    void ExcluirItem(int item);
    QVector<TItemOrcamento> Itens() const;
    bool TemItens() const;
    // SUBTOTAL := the item sum, stored with TOTAL.
    void CalculaTotais();

    // --- Discount -----------------------------------------------------------------------------
    // Leaving the percentage: DESCONTO := SUBTOTAL x PERCENTUAL / 100. Raises beyond 0..100.
    void SairPercentual(Currency percentual);
    // Leaving the money discount: PERCENTUAL := 100 - TOTAL x 100 / SUBTOTAL. Raises below 0 or
    // above the subtotal.
    void SairDesconto(Currency desconto);
    // Writes every item's share of the header discount (one transaction).
    void RateiaDesconto();

    // --- Receipt roll ---------------------------------------------------------------------------
    // The quote on the receipt roll in the printer's tag language, every data field escaped.
    QString TextoBobina(const QDateTime& agora) const;
    // Prints it on this terminal's receipt printer (logo first) and keeps the same text as
    // "orcamento.txt" in the program's folder (uSaidaBobina::Imprimir); a printer that cannot be
    // opened is raised after the file is written.
    void ImprimeBobina() const;

    // --- Closing ------------------------------------------------------------------------------
    // F2: seller and customer checked, the header stored and the discount spread.
    void Gravar();
    // F3: items, seller and customer checked; "F" stored and the discount spread.
    void Finalizar();
    // Leaving the screen: a quote without items is deleted.
    void Fechar();

private:
    void lerCabecalho();
    void checaCabecalho() const;
    TItemOrcamento lerItem(int item) const;
    TDados& m_dados;
    TOrcamentoCab m_cab;
    bool m_edicao = false;
    std::unique_ptr<TEntradaProduto> m_entrada;
};
