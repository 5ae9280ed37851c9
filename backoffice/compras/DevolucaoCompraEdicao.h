#pragma once
// "Lançamento de Devolução de Compra" without its window (TfrmCadDevolucaoCompra shows it): one
// return of goods to the supplier (DEVOLUCA_COMPRA_M with its DEVOLUCAO_COMPRA_D rows) built by
// importing a finished purchase, its returned quantities typed line by line, saved, and finalised
// through TDevolucaoController after the confirmation, the supervisor and the two questions (the
// return NF-e, the abatement of the payables), with the receipt offered and the new NF-e opened on
// request. Every change of a line or of the header is committed at once; the purchase line's
// returned quantity (COMPRA_ITENS.QTD_DEVOLVIDA) is kept by the database and only read here.
// Refusals raise EDevolucao with the text to show; the questions and messages go through TDialogo.
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Currency.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

class TDados;

enum class TModoDevolucaoCompra { Nova, Alterar, Visualizar };

struct TItemDevolucaoCompra
{
    int codigo = 0;     // DEVOLUCAO_COMPRA_D.CODIGO
    int produto = 0;    // "Código"
    int itemCompra = 0; // COMPRA_ITENS.ID
    QString descricao;  // "Descrição"
    Currency qtdComprada; // "Quantidade": the line's balance when imported
    Currency qtdDevolvida; // "Qtd.Devolvida"
    Currency preco;
    Currency total;
};

class TDevolucaoCompraEdicao
{
public:
    // Asked before a finalisation when the signed-in user is not a supervisor (true: approved).
    using TAutorizador = std::function<bool()>;
    // Opens the NF-e form on a return NF-e (NFE_MASTER.CODIGO) for review and transmission.
    using TAbridorNFe = std::function<void(int codigoNFe)>;

    explicit TDevolucaoCompraEdicao(TDados& dados, TAutorizador autorizar = {}, TAbridorNFe abrirNFe = {});

    // A new return: its code from the sequence, "A", today, total 0; nothing is stored until a
    // purchase is imported.
    void Nova();
    // Opens return `codigo`; false when it does not exist. A cancelled one opens for viewing only.
    bool Abrir(int codigo, TModoDevolucaoCompra modo);

    TModoDevolucaoCompra Modo() const { return m_modo; }
    bool SomenteLeitura() const { return m_modo == TModoDevolucaoCompra::Visualizar; }
    int Codigo() const { return m_codigo; }
    bool Gravada() const { return m_gravada; }
    QString Situacao() const { return m_situacao; }
    // "ABERTO", "FECHADA", "CANCELADA".
    QString TextoSituacao() const;
    QDate Data() const { return m_data; }
    int NumeroCompra() const { return m_compra; }
    QString Fornecedor() const { return m_fornecedor; }
    QString Empresa() const { return m_empresa; }
    QString Observacao() const { return m_observacao; }
    Currency Total() const { return m_total; }
    // "TOTAL  |  1.234,56"
    QString Rodape() const;
    const QVector<TItemDevolucaoCompra>& Itens() const { return m_itens; }

    // Header fields as typed (the note in upper case, 100 characters); stored by Gravar, an
    // import and the finalisation.
    void DefinirData(const QDate& d) { m_data = d; }
    void DefinirObservacao(const QString& texto);

    // The purchase typed in "Compra nº": every line with a balance becomes a row offering it, in
    // the purchase's order, replacing the rows the return had.
    void Importar(const QString& numeroCompra);
    // The quantity typed in row `linha`; refused (the row keeps its value) above the offered
    // quantity or past the purchase line's balance.
    void DefinirQuantidade(int linha, Currency qtd);
    // Ctrl+Delete on row `linha`.
    void ExcluirItem(int linha);

    // "F2 | Gravar": false (warned) without items.
    bool Gravar();
    // "F3 | Finalizar": true when the return was finalised (the window then closes).
    bool Finalizar();
    // The receipt of a finalisation as an HTML page.
    static TRelatorioHtml Comprovante(TDados& dados, int codigo, const TResultadoDevolucao& r);

    static constexpr const char* TextoMaiorQueQuantidade = "Quantidade Devolvida não pode ser miaor que Quantidade";

private:
    void Recarregar();
    void GravarCabecalho();
    void AtualizaTotal();
    void ExigirEdicao() const;

    TDados& m_dados;
    TAutorizador m_autorizar;
    TAbridorNFe m_abrirNFe;
    TModoDevolucaoCompra m_modo = TModoDevolucaoCompra::Nova;
    int m_codigo = 0;
    bool m_gravada = false;
    QString m_situacao;
    QDate m_data;
    int m_compra = 0;
    QString m_fornecedor, m_empresa, m_observacao;
    Currency m_total;
    QVector<TItemDevolucaoCompra> m_itens;
};
