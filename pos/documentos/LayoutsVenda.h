#pragma once
// The layouts of a sale's order ("Pedido de Venda") and of its instalment booklet (carnê), as bands
// of the report layer. Each layout holds its data and its report; Preparar() gives the pages,
// which the caller prints, previews or writes as PDF (TRLDestino, TRLFiltroPDF).
#include "common/base/Currency.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A quantity as typed in Brazil: decimal comma, no trailing zeros ("2", "2,5").
QString QuantidadeBR(Currency quantidade);

// The company as a document heads it.
struct TEmpresaDocumento
{
    QString fantasia, razao, cnpj, ie, endereco, numero, bairro, cidade, uf, cep, fone;
    QString obsCarne; // EMPRESA.OBS_CARNE, the booklet's note
};

struct TClienteDocumento
{
    int codigo = 0;
    QString razao, cnpj, endereco, numero, complemento, bairro, municipio, uf, cep, fone, celular;
};

struct TItemPedido
{
    int produto = 0;
    QString descricao; // extended by grid size and colour
    QString unidade;
    Currency qtd, preco, desconto, total;
};

// What the order layouts show: the sale (frxDBPV), its items (frxDBItens), the company
// (frxDBEmpresa), the customer (frxDBCliente) and the report variables FPG and FFPG.
struct TDadosPedido
{
    int venda = 0;
    QDate emissao;
    QString vendedor, conta;
    Currency subtotal, desconto, acrescimo, total, dinheiro, troco;
    QString observacoes;
    TEmpresaDocumento empresa;
    TClienteDocumento cliente;
    std::vector<TItemPedido> itens;
    QString fpg;  // " TOTAL:" + the total
    QString ffpg; // the payment lines and instalments
    // Another document on the same layout (a quote): its heading ("PEDIDO DE VENDA Nº " when
    // empty), its title's word ("Pedido" when empty) and lines under the customer (terms, validity).
    QString cabecalho, palavraTitulo;
    QStringList condicoes;
};

enum class TModeloPedido {
    A4,        // "RelPedidoVenda"
    Entrega,   // "RelPedidoVendaEntrega": the customer's delivery address
    Bobina80,  // "RelPedidoVenda80mm": a roll 78.5 mm wide
    Entrega80, // the delivery order on the roll
};

class TRelatorioPedido
{
public:
    TRelatorioPedido(TDadosPedido dados, TModeloPedido modelo);
    ~TRelatorioPedido();
    TRLDocumento Preparar();
    TRLRelatorio& Relatorio() { return *m_rel; }
    // The title of the job and the PDF: "Pedido " (or the document's word) + the number as "0000".
    QString Titulo() const;

private:
    TDadosPedido m_dados;
    TModeloPedido m_modelo;
    std::unique_ptr<TRLRelatorio> m_rel;
    int m_item = 0;
};

// One instalment of the booklet (frxDBReceber).
struct TParcelaCarne
{
    QString documento;
    QDate emissao, vencimento;
    Currency valor, juros, desconto, recebido, saldo;
    QString vendedor, historico;
};

struct TDadosCarne
{
    TEmpresaDocumento empresa;
    QString cliente;
    std::vector<TParcelaCarne> parcelas;
};

class TRelatorioCarne
{
public:
    // `bobina`: "CarneBobina", the stubs one after another on a roll; otherwise "Carne", one
    // instalment per 95 x 145 mm page with its two stubs (the customer's and the shop's).
    TRelatorioCarne(TDadosCarne dados, bool bobina);
    ~TRelatorioCarne();
    TRLDocumento Preparar();
    TRLRelatorio& Relatorio() { return *m_rel; }

private:
    void Canhoto(TRLBanda& b, const TParcelaCarne& p, double y, double largura, const QString& via) const;

    TDadosCarne m_dados;
    bool m_bobina;
    std::unique_ptr<TRLRelatorio> m_rel;
    int m_parcela = 0;
};
