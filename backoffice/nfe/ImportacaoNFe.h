#pragma once
// Imports into the NF-e open in the composition form ("Importar", F6 of the form): the items of a
// quote, a finished sale (or several ticked in the sales pick list), a purchase return, a sales
// return, a service order, a web order or an authorised NFC-e replace the NF-e's items, and the
// header takes the document's seller, recipient, discount, purpose and nature of operation.
//
// Every import works on the editor it is given (the form's own TEdicaoNFe), through the editor's
// item events (the item filled from its product, its taxes, the note's sums), and is one
// transaction: the items deleted, the header, the copied items, the references and the marks on
// the source either all stay or none does. A refusal is raised as EImportacaoNFe with the message
// to show before anything is written.
//
// Copied items are marked EVENDA "S": the stock of the source document already moved, so the
// NF-e never moves it again. Items are numbered 1..n.
#include "backoffice/nfe/EdicaoNFe.h"
#include "common/base/Currency.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>

class TDados;

// A refusal of an import, with the message to show.
class EImportacaoNFe : public EEdicaoNFe
{
public:
    using EEdicaoNFe::EEdicaoNFe;
};

// The documents of the pick list "Listar Importação" (its form's Tag).
enum class TFonteListaImportacao { Orcamento = 2, OrdemServico = 6 };

// One row of that pick list.
struct TDocumentoImportacao
{
    int codigo = 0;
    QDate data;
    QString cliente;
    Currency total;
    bool marcado = false; // ATIVO "S"
};

class TImportacaoNFe
{
public:
    explicit TImportacaoNFe(TEdicaoNFe& nfe);

    TEdicaoNFe& Nfe() { return m_nfe; }

    // --- The sources (each raises EImportacaoNFe on a refusal; nothing then changes) ----------
    // F2: a finished quote ("Orçamento não encontrado!").
    void Orcamento(const QString& numero);
    // F3: a finished sale ("Venda não está Fechada ou não existe!"); cancelled lines stay out.
    void Venda(const QString& numero);
    // F3 through the sales pick list: the first sale's seller and customer, the items of every
    // sale in the list's order, the sum of their discounts.
    void Vendas(const QList<int>& codigos);
    // F4: a finished purchase return; the supplier is the recipient, CFOP 5202 in the company's
    // state, else 6202, items and CFOPs from the purchase, its key referenced.
    void DevolucaoCompra(const QString& numero);
    // F5: a finished sales return (an entry).
    void DevolucaoVenda(const QString& numero);
    // F6: a finished service order ("O. S. não encontrada!").
    void OrdemServico(const QString& numero);
    // F7: a finished web order.
    void PedidoWeb(const QString& numero);
    // F8: an authorised NFC-e of that number and series, referenced once; the purpose becomes
    // complementary and the CFOP 5929 (6929 for a recipient of another state).
    void NFCe(const QString& numero, const QString& serie);

    // --- The pick list of quotes and service orders -----------------------------------------
    // The finished documents of the company in use between the two dates (both included); the
    // message of an empty period is raised.
    QVector<TDocumentoImportacao> Listar(TFonteListaImportacao fonte, const QDate& de, const QDate& ate);
    // "Importar": the ticked documents by code: the first one's seller and customer, the items of
    // all (each line's total less its discount); service orders become "I" (imported).
    void ImportarLista(TFonteListaImportacao fonte, QList<int> codigos);

    // --- Helpers ---------------------------------------------------------------------------------
    // Only the digits 0-9 (the empty text counts as true).
    static bool ApenasNumeros(const QString& texto);
    // The state of a person (empty when none).
    QString UFDaPessoa(int codigo);
    // What the last import noticed without refusing (a product's NCM missing from IBPT).
    const QStringList& Avisos() const { return m_avisos; }

    // Messages.
    static QString MensagemSucesso();

private:
    struct TItemOrigem
    {
        int produto = 0;
        Currency qtd, preco, desconto;
    };

    QVector<TItemOrigem> itensDe(const QString& sql, const QVariantList& parametros);
    // Deletes the items, sets the header (`cabecalho` runs with the master in edit), copies the
    // items and runs `depois`, all in one transaction; on a failure the editor is read again.
    void importar(const std::function<void()>& cabecalho, const QVector<TItemOrigem>& itens,
                  const std::function<void()>& depois = {}, const QString& cfopItens = {});
    // A source read by its number: header (seller, customer) and items (product, quantity, price).
    void documentoSimples(const QString& numero, const QString& semNumero, const QString& naoAchou,
                          const QString& sqlCabecalho, const QString& sqlItens);
    void copiarItem(const TItemOrigem& item, const QString& cfop);
    void gravarItem();
    void verificarAberta();
    // Refuses service order `os` when its own billing made its NF-e or moved its parts' stock.
    void recusarOSJaFaturada(int os);
    static int inteiro(const QString& numero);
    static int requerido(const QString& numero, const QString& mensagem);
    void bloquearComNFe(const QVariant& fkNfe);
    void definir(const char* coluna, const QVariant& valor);
    void destinatario(const QVariant& cliente);
    void mapearItensDaCompra(int compra, int fornecedor);

    TEdicaoNFe& m_nfe;
    TDados& m_dados;
    QStringList m_avisos;
};

// The sales pick list ("Lista Pedidos Importação NFe") without its window: the finished sales of
// the company in use in a period, narrowed by the chosen column and ordered by it, the ticks in
// memory only, and the items and payments of a sale.
struct TVendaImportacao
{
    int codigo = 0;
    QDate data;
    QString cliente, caixa, vendedor;
    Currency total, desconto;
    bool marcado = false; // chk "S"
};

class TListaVendasImportacao
{
public:
    explicit TListaVendasImportacao(TDados& dados);

    // Columns: "X" (the tick, searched and ordered as the number), "Número", "Data", "Clientes",
    // "Caixa", "Vendedor", "Total".
    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    static QStringList Titulos();

    // The query: the sales of the period, narrowed by the chosen column when `texto` is not
    // empty. A text that does not convert to the column's kind raises EConvertError.
    void Consultar(const QDate& de, const QDate& ate, const QString& texto);
    const QVector<TVendaImportacao>& Vendas() const { return m_vendas; }
    bool Consultada() const { return m_consultada; }
    // A double click: the tick of that row.
    void Alternar(int linha);
    // The ticked sales in the list's order.
    QList<int> Marcadas() const;
    Currency TotalGeral() const;

    // The lines of a sale that are not cancelled: ITEM, ID_PRODUTO, PRODUTO, QTD, PRECO,
    // VALOR_ITEM, VDESCONTO, TOTAL.
    QVector<QVariantMap> Itens(int venda);
    // Its payments above 0: CODIGO, DESCRICAO, VALOR.
    QVector<QVariantMap> Pagamentos(int venda);

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    QVector<TVendaImportacao> m_vendas;
    bool m_consultada = false;
};
