#pragma once
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "pos/sale/EntradaProduto.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/VendaBalcao.h"
#include "tests/support/db/BancoTeste.h"

#include <QDateTime>
#include <memory>
#include <optional>

// A shop with one company, its sale settings, the counter customer, an operator on register 1,
// and the sale core on top of a throwaway database.
class VendaFixture : public testsupport::BancoTeste
{
protected:
    void SetUp() override;
    void TearDown() override;

    struct Produto
    {
        int codigo;
        const char* descricao = "PRODUTO";
        const char* preco = "10.00";
        const char* estoque = "100";
        const char* codbarra = nullptr;
        const char* unidade = "UN";
        const char* prefixoBalanca = nullptr;
        const char* grade = "N";
        const char* serial = "N";
        const char* composicao = "N";
        const char* qtdAtacado = "0";
        const char* precoAtacado = "0";
        const char* desconto = "0";
        const char* servico = "N";
        const char* precoVariavel = "N";
    };
    void produto(const Produto& p);
    void promocao(int codigo, const QDate& inicio, const QDate& fim, const char* varejo, const char* atacado = "0");
    void empresa(const char* coluna, const QVariant& valor);
    void parametro(const char* coluna, const QVariant& valor);
    // Rebuilds the core after a settings change.
    void recarregar();

    Currency saldo(int produto);
    Currency valor(const QString& sql, const QVariantList& p = {});
    int contar(const QString& sql, const QVariantList& p = {});

    // Types `texto` in the counter's product field and presses Enter; then, when the entry asks
    // for it (or `confirmar`), inserts with the fields as they stand.
    TResultadoItem ringUp(const QString& texto, bool confirmar = true);

    std::unique_ptr<TDMEstoque> estoque;
    // The clock: 2026-03-10 10:00.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    TParametrosVenda par;
    std::unique_ptr<TEntradaProduto> entrada;
    std::unique_ptr<TItensVenda> itens;
    std::unique_ptr<TVendaBalcao> venda;
};

inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}
