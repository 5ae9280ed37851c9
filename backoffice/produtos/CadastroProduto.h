#pragma once
// The product registration without its window ("Cadastro de Produtos"): one
// PRODUTO row on the row editor, with the company and segment defaults of a new
// product, the price, cost and margin rules, the internal barcodes and the
// scale code, the rules before and after every post, the opening stock, the
// price history, the tax replication and the fiscal status line. The window
// (TFrmCadProduto) shows the row and forwards its events here; every question
// goes through TDialogo.
//
// Keys: a new product's code comes from the sequence GEN_PRODUTO_ID
// (ChaveNova), so two terminals registering at once never take one code; a
// duplicate left by an older writer raises the sequence and the insert is tried
// once more. A save is one transaction: the product row, its opening-stock
// entry with the balance, the price history and the removal of variants.
#include "backoffice/produtos/ValidadorProdutoFiscal.h"
#include "common/base/Currency.h"
#include "common/dados/EditorRegistro.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDados;
class TDMEstoque;

// The price rules of the form: plus-percentage and margin, 2 places half away
// from zero.
namespace PrecificadorProduto {
// base + base x p / 100.
Currency AplicarPercentual(Currency p, Currency base);
// (preco / base - 1) x 100; 0 when the base is 0 or the result negative.
Currency CalcularMargem(Currency preco, Currency base);
// A sale price changed from `anterior`: the old price enters the price history and the product's
// price date becomes today, inside the caller's transaction (the product form and the price grid).
// False when the history row could not be written (the date is stamped all the same).
bool TrocaPrecoVenda(TDados& dados, int produto, Currency anterior);
} // namespace PrecificadorProduto

// The settings of the scale codes (VENDAS_PARAMETROS of the company, the one
// place the scale screens and the till read them too).
struct TParametrosBalanca
{
    int modelo = 0;       // MODELO_BALANCA, 0 = no scale
    QString prefixo;      // PREFIXO_BALANCA trimmed
    QString digitos;      // ZERO_BALANCA as stored
    int posicaoValor = 0; // BAL_POS_VALOR of the first row
};
TParametrosBalanca LerParametrosBalanca(TDados& dados, int empresa);

// The one-line fiscal status under the buttons.
struct TStatusFiscal
{
    QString texto;
    QString dica;
    QString corTexto; // "#rrggbb"; empty: the window's text colour
    QString corFundo; // "#rrggbb"; empty: the button face
};

class TCadastroProduto
{
public:
    using TItens = QList<QPair<QString, QString>>; // value, caption

    TCadastroProduto(TDados& dados, TDMEstoque& estoque, const TTabelaNCM* ncms = &TTabelaNCMOficial::Instancia());
    ~TCadastroProduto();

    TEditorRegistro& Linha() { return *m_linha; }
    TDados& Dados() { return m_dados; }

    // --- Opening
    // --------------------------------------------------------------------------
    // A new product (codigo <= 0) or the product with that code in edit; false
    // when not found.
    bool Abrir(int codigo);
    void Novo();
    bool Editar(int codigo);
    bool EhNovo() const { return m_linha->Inserindo(); }
    // The sale price when the form was shown (0 when it was not above 0).
    Currency UltimoPreco() const { return m_ultimoPreco; }
    int CRT() const;
    bool Reforma() const;
    // The row matches the untouched new product (leaving cancels it without a
    // question).
    bool Intocado() const;

    // --- Field reactions
    // ------------------------------------------------------------------ Sets a
    // column typed in the window (the row goes into edit first).
    void Define(const QString& coluna, const QVariant& valor);
    void Define(const QString& coluna, Currency valor) { Define(coluna, valor.toVariant()); }

    // The exit of a field: the linked prices, references and codes follow.
    void SaiuDoCampo(const QString& coluna);
    // "Serviço" clicked: the type follows the box.
    void ServicoClicado(bool marcado);
    // The type begins with "09".
    bool EhServico() const;

    // --- Internal codes
    // -------------------------------------------------------------------
    static int DigitoEAN13(const QString& dozeDigitos);
    // "777" + the code in 9 digits + the check digit.
    static QString GerarEANInterno(int codigo);
    // The scale code of the product (empty when no scale is configured or the
    // product has no code).
    QString PrefixoBalanca() const;
    // "Gerar Auto": fills PREFIXO_BALANCA; shows why when no scale model is
    // configured.
    void GerarAuto();
    // The group chosen in its registry: a group of weighed goods (GRUPO.BAL_CHECK "S") makes the
    // product weighed, with a scale code when it has none.
    void EscolherGrupo(int grupo);

    // --- Saving and leaving
    // --------------------------------------------------------------- "F5 |
    // Salvar": the validator, the duplicate checks, the post in one transaction,
    // the success message. True when saved (the window then closes).
    bool Gravar();
    // "ESC | Sair": true when the window may close (the row cancelled or saved).
    bool Sair();
    // The window closes: a row still in edit is cancelled (vCodProduto = 0).
    void Fechar();
    // The post of the row, with the rules before and after it, in one transaction
    // (also used by the posts of the satellite tabs). Errors are raised; the row
    // stays in edit.
    void Postar();

    // --- Fiscal status line and tax replication
    // -------------------------------------------
    TStatusFiscal StatusFiscal();
    // The 75 tax columns copied by "Replicar Tributação".
    static const QStringList& ColunasTributacao();
    // Copies the tax columns of product `origem` into the row (not saved); the
    // message to show.
    QString ReplicarTributacao(int origem);

    // --- Look-up lists
    // ----------------------------------------------------------------------
    TItens Unidades();
    TItens Grupos();
    TItens Marcas();
    TItens Fornecedores();
    TItens PrincipiosAtivos();
    TItens CSOSN();
    TItens PisCofins();
    TItens Ipi();
    TItens Desoneracoes();
    TItens ClassificacoesReforma();
    // The NCM description of the local IBPT table (8-character rows), empty when
    // none.
    QString DescricaoNCM(const QString& ncm);
    // The price history of the product: date, previous price, user (newest
    // first).
    QList<QStringList> UltimosPrecos();
    static const QStringList& Tipos();
    static const QStringList& OrdensTouch();

private:
    void NovoRegistro();
    void AntesPostar();
    void AposPostar();
    void AposInserirLinha();
    bool CodigoDeBarrasDuplicado();
    bool DescricaoDuplicada();
    bool ConfirmaApagarGrade();
    void AplicarCusto();
    int NovoCodigo();
    TItens lista(const QString& sql, const QVariantList& params = {});

    TDados& m_dados;
    TDMEstoque& m_estoque;
    const TTabelaNCM* m_ncms;
    std::unique_ptr<TEditorRegistro> m_linha;
    Currency m_ultimoPreco;
    bool FInsertOperation = false;
    bool m_apagarGrade = false;
    QString m_barraLida; // CODBARRA as read
};
