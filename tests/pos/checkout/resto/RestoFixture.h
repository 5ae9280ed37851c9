/*
 * Builds the database state and the data module that the checkout tests run on, and gives them
 * short helpers to write sales, change settings and read values back. SetUp fixes the clock first,
 * then replaces the base fixture's data module by one on the same configuration, inserts the rows,
 * commits, and only then loads company and terminal. The helpers share that module through dados.
 * Those that write differ in one point: venda, empresa and terminal commit by themselves, while
 * forma and exec leave the commit to the caller.
 */
#pragma once
// The São Paulo shop of the receipt tests (tests/support/db/LojaNFCeTeste.h) with what the rest of
// the checkout needs: customers (one in another state), payment methods for cheque, store
// credit, the customer's account, deposit and exchange, and a data module whose program folder is
// the test's own (the order PDF, "caixa.txt" and "ticket.txt" land there). The clock stands still
// on 2026-03-10 10:00 and waits take no time.
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "pos/checkout/FechamentoVenda.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"

#include <QDir>
#include <optional>

// The text must be a well-formed amount such as "33.34", because the parse result is dereferenced
// directly.
inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Customers 2 and 3 and payment methods 4 to 9 are taken by SetUp, so a test that adds its own
// needs other codes, as ParcelasTest does with 10 and 11.
class RestoFixture : public testsupport::BancoTeste
{
public:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    // Not owned: it points into the object held by ambiente and is valid only until TearDown
    // resets that.
    TAmbienteFixo* maquina = nullptr;

    void SetUp() override
    {
        BancoTeste::SetUp();
        auto m =
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), QStringLiteral("CAIXA01"));
        // Taken before the move, since m is null afterwards.
        maquina = m.get();
        ambiente.emplace(std::move(m));
        // The program folder of this test.
        const ConfigBanco cfg = dados->Config();
        // The configuration was copied beforehand because this assignment destroys the module it
        // came from.
        dados = std::make_unique<TDados>(nullptr, pasta.path() + QLatin1Char('/'));
        QString erro;
        // A fatal failure leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        testsupport::CriarLojaNFCe(*dados);
        exec(
            "UPDATE EMPRESA SET PRAZO_MAXIMO = 30, CHECA_LIMITE = 'N', NFE_SERIE = 1, CFOP = 5102, CFOP_EXTERNO = 6102, "
            "OBS_CARNE = 'PAGAVEL NA LOJA' WHERE CODIGO = 1");
        exec(
            "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, CNPJ, ISENTO, ENDERECO, NUMERO, BAIRRO, CEP, MUNICIPIO, UF, "
            "CODMUN, FONE1, CELULAR1, LIMITE, EMAIL1) VALUES (2, 'MARIA DA SILVA', 'S', 'S', '529.982.247-25', '1', "
            "'AV PAULISTA', '1000', 'BELA VISTA', '01310100', 'SAO PAULO', 'SP', 3550308, '(11) 3333-0000', "
            "'11999998888', 500, 'maria@loja.test')");
        exec(
            "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, CNPJ, ISENTO, IE, ENDERECO, NUMERO, BAIRRO, CEP, MUNICIPIO, UF, "
            "CODMUN) VALUES (3, 'MERCADO DO RIO LTDA', 'S', 'S', '11.444.777/0001-61', '0', '81234567', 'RUA DO OUVIDOR', "
            "'50', 'CENTRO', '20040030', 'RIO DE JANEIRO', 'RJ', 3304557)");
        // The last two arguments are instalments and interval in days: 3 and 30 from 10 March 2026
        // give 9 April, 9 May and 8 June.
        forma(4, "CHEQUE", "Q", "R", 3, 30);
        forma(5, "CREDITO LOJA", "F", "R", 1, 30);
        forma(6, "CREDITO CLIENTE", "V", "X", 0, 0);
        exec("UPDATE FORMA_PAGAMENTO SET USA_CREDITO_CLIENTE = 'S' WHERE CODIGO = 6");
        forma(7, "FICHA DO CLIENTE", "N", "C", 0, 0);
        forma(8, "DEPOSITO", "X", "X", 0, 0);
        forma(9, "PIX", "I", "X", 0, 0);
        dados->Commit();
        // Loaded after the UPDATE of EMPRESA above, so the module works with the changed row.
        dados->AbreEmpresa();
        dados->AbreTerminal();
    }
    void TearDown() override
    {
        ambiente.reset();
        BancoTeste::TearDown();
    }

    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
    // toInt() turns a null into 0, so an expected 0 does not tell the two apart.
    int contar(const char* sql, const QVariantList& p = {}) { return dados->Valor(QString::fromUtf8(sql), p).toInt(); }
    Currency valor(const char* sql, const QVariantList& p = {})
    {
        return Currency::fromVariant(dados->Valor(QString::fromUtf8(sql), p));
    }
    QString texto(const char* sql, const QVariantList& p = {})
    {
        return dados->Valor(QString::fromUtf8(sql), p).toString().trimmed();
    }
    // The column name is pasted into the SQL because a name cannot be bound; the value is bound.
    // The reload makes the open module see the change.
    void empresa(const char* coluna, const QVariant& v)
    {
        dados->Executa(QString("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(coluna), {v});
        dados->Commit();
        dados->AbreEmpresa();
    }
    // Reaches only the row named CAIXA01, the machine name SetUp gives to the fixed environment.
    void terminal(const char* coluna, const QVariant& v)
    {
        dados->Executa(QString("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = 'CAIXA01'").arg(coluna), {v});
        dados->Commit();
        dados->AbreTerminal();
    }
    // The row must exist before the UPDATE, which would otherwise change nothing. Nothing is
    // committed here.
    void forma(int codigo, const char* descricao, const char* tipo, const char* geracr, int parcelas, int intervalo)
    {
        testsupport::FormaDePagamento(*dados, codigo, descricao, tipo, geracr);
        exec("UPDATE FORMA_PAGAMENTO SET PARCELAS = ?, INTERVALO = ? WHERE CODIGO = ?", {parcelas, intervalo, codigo});
    }

    // A sale of `cliente` with one unit of product 1 per value.
    int venda(int codigo, std::initializer_list<const char*> itens, int cliente = 1)
    {
        // With no discount or surcharge the sum serves as both subtotal and total: items of 60.00
        // and 30.00 give 90.00 twice.
        Currency sub;
        for (auto i : itens) sub += C(i);
        // The name is read from PESSOA, so the customer must already exist or NOME is left null.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, FK_USUARIO, FK_CAIXA, "
             "DATA_EMISSAO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO) VALUES "
             "(?, 1, ?, (SELECT RAZAO FROM PESSOA WHERE CODIGO = ?), 1, 1, 3, ?, ?, 0, 0, ?, 0, 0, 'X')",
             {codigo, cliente, cliente, QDate(2026, 3, 10), sub.toVariant(), sub.toVariant()});
        int n = 0;
        for (auto i : itens) {
            ++n;
            // Item codes derive from the sale: sale 60 has 6001, 6002 and so on. They stay apart
            // from those of sale 61 up to 99 items.
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "ACRESCIMO, TOTAL, UNIDADE) VALUES (?, ?, ?, 1, 1, ?, ?, 0, 0, ?, 'UN')",
                 {codigo * 100 + n, codigo, n, C(i).toVariant(), C(i).toVariant(), C(i).toVariant()});
        }
        dados->Commit();
        return codigo;
    }
    // venda writes no VENDAS_FPG rows, so ParcelasTest asks for a line only after opening the
    // closing with Abrir.
    int linha(int venda, int forma)
    {
        return dados->Valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND ID_FORMA = ?", {venda, forma})
            .toInt();
    }
    // The dialogs' texts, in order.
    QStringList textos() const
    {
        QStringList r;
        for (const auto& x : dialogos->registros) r << x.texto;
        return r;
    }
};
