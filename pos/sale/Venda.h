#pragma once
// One sale as a value: its header (VENDAS_MASTER), its items (VENDAS_DETALHE) and its payment
// lines (VENDAS_FPG with what their method says of them), as they stood when the sale was read.
// A business step reads the sale once (TRepositorioVenda) and hands the value to what it calls.
//
// Money and quantities are Currency, read exactly from the decimal columns. Texts are kept as
// the columns hold them (blanks included, null apart from empty), so that a copy written
// elsewhere is the column's own value; whoever compares a text trims it. Keys are 0 when null.
// Kept apart from the sale core's other headers: the fiscal model has names of its own that
// clash with theirs.
#include "common/base/Currency.h"

#include <QString>
#include <vector>

// The sale's row.
struct TCabecalhoVenda
{
    int Codigo = 0;
    int Empresa = 0;      // FKEMPRESA
    int Cliente = 0;      // ID_CLIENTE
    int Usuario = 0;      // FK_USUARIO
    int Caixa = 0;        // FK_CAIXA
    int Vendedor = 0;     // FK_VENDEDOR
    QString Nome;         // NOME
    QString CpfNota;      // CPF_NOTA, as typed
    QString Observacoes;  // OBSERVACOES
    QString TipoDesconto; // TIPO_DESCONTO
    QString Situacao;     // SITUACAO
    QString Tipo;         // TIPO
    QString FlagNFCe;     // FLAG_NFCE
    QString FlagNFe;      // FLAG_NFE
    Currency Subtotal;
    Currency Desconto;
    Currency Acrescimo;
    Currency Total;
    Currency Dinheiro;
    Currency Troco;
    Currency TotalTroca;          // TOTAL_TROCA
    Currency Percentual;          // PERCENTUAL (discount)
    Currency PercentualAcrescimo; // PERCENTUAL_ACRESCIMO

    // SITUACAO "F".
    bool Finalizada() const;
};

// One item of the sale, with the description of its product.
struct TItemVenda
{
    int Codigo = 0;
    int Item = 0;           // ITEM
    int Produto = 0;        // ID_PRODUTO
    int ProdutoSimilar = 0; // ID_PRODUTO_SIMILAR
    int Lote = 0;           // FK_LOTE
    int Grade = 0;          // FK_GRADE
    Currency Qtd;
    Currency Preco;
    Currency ValorItem; // VALOR_ITEM
    Currency Desconto;  // VDESCONTO
    Currency Acrescimo;
    Currency Total;
    QString DescricaoProduto; // PRODUTO.DESCRICAO (empty when the product is gone)
};

// One payment line of the sale, with the letter, description, default brand, shortcut and kind of
// movement of its method.
struct TPagamentoVenda
{
    int Codigo = 0;
    int Forma = 0; // ID_FORMA
    QString Tipo;  // the line's own letter (TIPO)
    Currency Valor;
    Currency Troco;
    QString FezTef;  // FEZ_TEF
    QString TipoTef; // TIPO_TEF
    QString Bandeira;
    QString RedeCnpj;    // REDECNPJ
    QString PgwebRecnum; // PGWEB_RECNUM
    QString CodigoAutorizacao;
    QString CnpjAdquirente; // CNPJ_ADQUIRENTE
    QString Nsu;
    QString IdTermPag;      // ID_TERM_PAG
    QString CnpjPag;        // CNPJ_PAG
    QString CodigoPix;      // CODIGOPAGAMENTOPIX
    QString LetraForma;     // FORMA_PAGAMENTO.TIPO (null: no method row or no letter)
    QString DescricaoForma; // FORMA_PAGAMENTO.DESCRICAO
    QString BandeiraPadrao; // FORMA_PAGAMENTO.BANDEIRA_PADRAO
    QString AtalhoForma;    // FORMA_PAGAMENTO.ATALHO
    QString GeraCrForma;    // FORMA_PAGAMENTO.GERACR

    // The method's letter, else the line's own.
    QString Letra() const { return LetraForma.isNull() ? Tipo : LetraForma; }
    // FEZ_TEF "S".
    bool PagoPorTef() const;
};

struct TVenda
{
    TCabecalhoVenda Cabecalho;
    std::vector<TItemVenda> Itens;           // by ITEM, then CODIGO
    std::vector<TPagamentoVenda> Pagamentos; // by CODIGO

    int Codigo() const { return Cabecalho.Codigo; }
};
