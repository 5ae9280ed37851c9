#pragma once
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "pos/checkout/FechamentoVenda.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <optional>

// The text must be an amount that parse accepts, such as "10.00", because its result is
// dereferenced directly.
inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// A shop with a cash terminal, the counter customer, a seller and the usual payment methods:
// 1 cash (D), 2 credit card (C, receivable), 3 deposit (D kind), 4 customer account, 5 PIX.
class FechaVendaTeste : public testsupport::BancoTeste
{
protected:
    // Optional so that the replacement environment begins in SetUp and ends in TearDown, not with
    // the fixture object itself.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The name must match the VENDAS_TERMINAIS row inserted below, which terminal() also
        // updates.
        ambiente.emplace(
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), QStringLiteral("CAIXA01")));
        exec(
            *dados,
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, DESCONTO_MAXIMO, ACRESCIMO_MAXIMO, LANCAR_CARTAO_CR, ID_PLANO_VENDA, "
            "ID_PLANO_TAXA_CARTAO, ID_CAIXA_GERAL, TRANSMITIR_CARTAO_AUTO, HABILITA_ACRESCIMO, PAGAMENTO_DINHEIRO) "
            "VALUES (1, 'LOJA', 'LOJA', 0, 0, 'S', 11, 12, 5, 'N', 'S', 'N')");
        exec(*dados, "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 1)");
        exec(*dados, "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec(
            *dados,
            "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, CNPJ) VALUES (2, 'MARIA DA SILVA', 'S', 'S', '529.982.247-25')");
        exec(*dados, "INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'JOAO')");
        exec(*dados, "INSERT INTO VENDAS_TERMINAIS (NOME, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, EXIBE_F6) "
                     "VALUES ('CAIXA01', '', 'N', 'N', 'S', 'S', 'S')");
        // Frees codes 1 to 6 and leaves the methods below as the only ones.
        exec(*dados, "DELETE FROM FORMA_PAGAMENTO");
        exec(
            *dados,
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, ATALHO) VALUES (1, 'DINHEIRO', 'D', 'X', 'S', 'D')");
        // Three instalments with a fee are why one card payment gives six CAIXA rows: three
        // instalments and three fees.
        exec(
            *dados,
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, PARCELAS, INTERVALO, DIAS, TAXA, FKCONTADESTINO, ATALHO) "
            "VALUES (2, 'CARTAO CREDITO', 'C', 'R', 'S', 3, 30, 30, 3, 0, 'C')");
        exec(
            *dados,
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (3, 'DEPOSITO', 'B', 'D', 'S')");
        // ATIVO is NULL here, and the method is still usable: only 'N', as on method 6, marks one
        // as inactive.
        exec(
            *dados,
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (4, 'FICHA', 'F', 'C', NULL)");
        exec(*dados,
             "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (5, 'PIX', 'I', 'X', 'S')");
        // Shares TIPO 'D' and GERACR 'X' with cash, so a lookup by type alone would find two
        // methods.
        exec(
            *dados,
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO) VALUES (6, 'INATIVA', 'D', 'X', 'N')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->idCaixa = 3;
        dados->Lote = 7;
        dados->TerminalCaixa = true;
        // Comes after the commit and after idEmpresa is set, since it loads the row of that
        // company.
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the database goes away.
        ambiente.reset();
        BancoTeste::TearDown();
    }

    static void exec(TDados& d, const char* sql, const QVariantList& p = {}) { d.Executa(QString::fromUtf8(sql), p); }
    // A column name cannot be bound as a parameter, so it is placed into the SQL text and only the
    // value is bound. AbreEmpresa runs again because the settings loaded in SetUp would otherwise
    // stay in use.
    void empresa(const char* coluna, const QVariant& v)
    {
        dados->Executa(QString("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(coluna), {v});
        dados->Commit();
        dados->AbreEmpresa();
    }
    void terminal(const char* coluna, const QVariant& v)
    {
        dados->Executa(QString("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = 'CAIXA01'").arg(coluna), {v});
        dados->Commit();
    }

    // A sale with items of the given values (one unit each).
    int venda(int codigo, std::initializer_list<const char*> itens, const char* desconto = "0",
              const char* acrescimo = "0")
    {
        Currency sub;
        for (auto i : itens) sub += C(i);
        // The total is subtotal - discount + surcharge: items of 45.00 and 45.00 with 5.00 off and
        // 2.00 added give 87.00. Discount and surcharge stay on this row; the item rows carry zero
        // for both.
        exec(
            *dados,
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
            "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO) VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, ?, ?, ?, 0, 0, 'X')",
            {codigo, sub.toVariant(), C(desconto).toVariant(), C(acrescimo).toVariant(),
             (sub - C(desconto) + C(acrescimo)).toVariant()});
        int n = 0;
        testsupport::GarantirProduto(*dados, 1);
        for (auto i : itens) {
            ++n;
            // The key is built from the sale and the item position: sale 34 gets 3401 and 3402. Up
            // to 99 items per sale, keys of different sales cannot meet.
            exec(
                *dados,
                "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
                "VALUES (?, ?, ?, 1, 1, ?, ?, 0, 0, ?)",
                {codigo * 100 + n, codigo, n, C(i).toVariant(), C(i).toVariant(), C(i).toVariant()});
        }
        dados->Commit();
        return codigo;
    }

    // venda() creates no payment rows, so call this once the checkout has opened the sale. A null
    // result comes back as 0.
    int linha(int venda, int forma)
    {
        return dados->Valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND ID_FORMA = ?", {venda, forma})
            .toInt();
    }
    Currency valor(const char* sql, const QVariantList& p = {})
    {
        return Currency::fromVariant(dados->Valor(QString::fromUtf8(sql), p));
    }
    int contar(const char* sql, const QVariantList& p = {}) { return dados->Valor(QString::fromUtf8(sql), p).toInt(); }

    // The lambdas read the fixture's fields when they are called, so a test may still change
    // `pixAceito` after passing the services on.
    TServicosCheckout servicos()
    {
        TServicosCheckout s;
        s.contaDeposito = [this](int, int, Currency v) {
            depositoPedido = v;
            return std::optional<int>(9);
        };
        // Reports failure each time; the call itself is still recorded.
        s.transmitir = [this](int) {
            eventos << "NFCE";
            return false;
        };
        // The event is logged before the throw, so a refused PIX also shows up in `eventos`.
        s.receberPixDinamico = [this](int, Currency) {
            eventos << "PIX";
            if (!pixAceito) throw EFechaVenda(QStringLiteral("PAGAMENTO PIX NÃO RECEBIDO, TENTE NOVAMENTE!"));
        };
        // Imitates an approved card payment by marking the sale's card lines with a value above
        // zero, and commits so the mark is stored before the checkout continues.
        s.processarTEF = [this](int v, QString&) {
            eventos << "TEF";
            dados->Executa("UPDATE VENDAS_FPG SET FEZ_TEF = 'S' WHERE VENDAS_MASTER = ? AND TIPO = 'C' AND VALOR > 0",
                           {v});
            dados->Commit();
            return true;
        };
        return s;
    }

    Currency depositoPedido;
    // Holds the service calls in the order they happened, so tests can check the sequence as well
    // as the calls.
    QStringList eventos;
    bool pixAceito = true;
};
