/*
 * Prepares a database, a fake SAT device, a printer and the SAT module so that a test can create a
 * sale, conclude it and inspect the resulting coupon, sale status and device log. SetUp writes and
 * commits the settings before loading them and building the module that uses them. A test then
 * creates a sale, installs the issuer and concludes the sale, in that order or with the first two
 * swapped. The issuer's callbacks use the fixture's own module, log and engine, so teardown
 * releases the issuer first.
 */
#pragma once
// A shop in São Paulo (regular regime) issuing SAT CF-e at the cash terminal CAIXA01: the fake SAT
// device loaded by its absolute path as model satDinamico_cdecl, the activation code protected in
// the settings, the software house's CNPJ and signAC the device expects, the receipt printer at a
// local TCP printer, and the SAT data module over the test's database with its folders in the
// test's own folder.
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/sat/DmSat.h"
#include "pos/sat/EmissaoCFe.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/checkout/ConclusaoCheckout.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"
#include "tests/support/sat/DispositivoFalso.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// For literals known to be valid amounts: the parse result is dereferenced without a check, so
// text that does not parse has no value to return.
inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class SatCaixaFixture : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        disp = std::make_unique<sattest::DispositivoFalso>();
        testsupport::CriarLojaNFCe(*dados);
        testsupport::ProdutoDaLoja(*dados, 2, "FEIJAO CARIOCA 1KG", "", "07133319", "5102", "0", "000");
        testsupport::ProdutoDaLoja(*dados, 3, "OLEO DE SOJA 900ML", "78912342", "15079011", "5102", "0", "000");
        for (const char* ncm : {"07133319", "15079011"})
            exec("INSERT INTO IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
                 "VALUES (?, '13,45', '15,45', '18,00', '0')",
                 {QString::fromLatin1(ncm)});
        // The row is inserted only when the table is empty, so the UPDATE that follows has
        // something to change whether or not the shop setup created it.
        if (contar("SELECT COUNT(*) FROM CONFIG") == 0) exec("INSERT INTO CONFIG (CODIGO, CNPJ, EMPRESA) VALUES (1, '', '')");
        exec("UPDATE CONFIG SET CNPJ = '16.716.114/0001-72', EMPRESA = 'FISC SISTEMAS'");
        exec("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'S', CFE_VERSAO = '0,08', CODIGO_ATIVACAO = ?, "
             "CODIGO_VINCULACAO = ? WHERE EMPRESA = 1",
             {TDados::Crypt(QStringLiteral("C"), satfalso::CodigoPadrao()), satfalso::SignACPadrao()});
        // The printer is given a normal status before its address is written to the terminal's
        // settings, so it is ready to answer by the time anything prints.
        impressora.statusNormal();
        exec("UPDATE VENDAS_TERMINAIS SET TIPO_SAT_DLL = 'satDinamico_cdecl', CAMINHO_SAT_DLL = ?, TIPOIMPRESSORA = '2', "
             "PORTA = ?, MODELO = 'EPSON', VELOCIDADE = '9600', COLUNAS = '48' WHERE NOME = 'CAIXA01'",
             {sattest::bibliotecaFalsa(), impressora.endereco()});
        dados->Commit();
        // The company and terminal rows are loaded again after the commit, so that dados reflects
        // the changes above before the SAT module is built on it.
        dados->AbreEmpresa();
        dados->AbreTerminalRow();
        sat = std::make_unique<TDMSat>(nullptr, dados.get());
        sat->PastaBase = pastaSat.path();
        // Replaces the printer component's wait with nothing, so the tests do not spend real time
        // on its pauses.
        sat->FiscPosPrinter1.Dormir = [](int) {};
        log = std::make_unique<TLogNFCe>(*dados);
    }
    void TearDown() override
    {
        // The order matters: the issuer's callbacks refer to the module and the log, and those two
        // were built on dados, so the base class is torn down last.
        emissor.reset();
        sat.reset();
        log.reset();
        disp.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // The column name is placed in the SQL text because it cannot be bound, while the value is
    // bound. The terminal row is read again so the change takes effect on dados at once.
    void terminal(const char* coluna, const QVariant& v)
    {
        exec(QString("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = 'CAIXA01'").arg(coluna), {v});
        dados->Commit();
        dados->AbreTerminalRow();
    }
    // Commits without reloading anything, unlike the helpers for the terminal and the company.
    void parametro(const char* coluna, const QVariant& v)
    {
        exec(QString("UPDATE VENDAS_PARAMETROS SET %1 = ? WHERE EMPRESA = 1").arg(coluna), {v});
        dados->Commit();
    }
    void empresa(const char* coluna, const QVariant& v)
    {
        exec(QString("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(coluna), {v});
        dados->Commit();
        dados->AbreEmpresa();
    }

    // The amount is the line's value for the whole quantity, not a unit price; the unit price is
    // worked out when the sale is written.
    struct Item
    {
        int produto = 1;
        const char* qtd = "1";
        const char* valor = "10.00";
        const char* desconto = "0";
    };
    // A walk-in sale of `itens`, not yet concluded.
    void venda(int codigo, const std::vector<Item>& itens, const char* cpf = "", const char* descontoVenda = nullptr)
    {
        // With two default items discounted 1.00 each, the subtotal is 20, the discount 2 and the
        // total 18. Passing 5.00 as the sale discount makes the header 5 and 15, while each line
        // keeps its own discount and totals 9.
        Currency sub, desc;
        for (const Item& i : itens) {
            sub += C(i.valor);
            desc += C(i.desconto);
        }
        const Currency d = descontoVenda ? C(descontoVenda) : desc;
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
             "TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, CPF_NOTA, DINHEIRO, TROCO, FK_USUARIO) "
             "VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, ?, 0, ?, 0, 0, 'X', ?, 0, 0, 1)",
             {codigo, sub.toVariant(), d.toVariant(), (sub - d).toVariant(), QString::fromLatin1(cpf)});
        int n = 0;
        for (const Item& i : itens) {
            ++n;
            const Currency v = C(i.valor), dd = C(i.desconto);
            // Item keys come from the sale code: item 2 of sale 7 gets 702, which stays unique up
            // to 99 items per sale. The price is rounded to cents, so a quantity of 3 worth 10.00
            // is stored at 3.33 while the line value remains 10.00.
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "ACRESCIMO, TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                 {codigo * 100 + n, codigo, n, i.produto, C(i.qtd).toVariant(), (v / C(i.qtd)).roundCents().toVariant(),
                  v.toVariant(), dd.toVariant(), (v - dd).toVariant()});
        }
        dados->Commit();
    }

    // The issuer of the checkout with the CF-e steps over this test's module.
    void instalarEmissor()
    {
        // The callbacks capture the fixture and look up the module and log when they run, so both
        // must still exist whenever a document is issued.
        TAmbienteEmissaoNFCe a;
        a.motor = [this](TDados&) { return &motorNFe; };
        a.log = [this](TDados&) { return log.get(); };
        a.completar = [this](TServicosEmissaoNFCe& s, TDados& d, QWidget*) { PreencherCFe(s, d, *sat, log.get()); };
        emissor.emplace(TServico<TEmissorDocumento>::Troca::De<TEmissorNFCe>(std::move(a)));
    }

    using Conclusao = TConclusaoCheckout;
    Conclusao concluirEEmitir(int v, const std::vector<std::pair<int, Currency>>& pagamentos)
    {
        return ConcluirEEmitir(*dados, v, pagamentos);
    }

    // Returns the sale's coupon row keyed by column name, or an empty map when there is none. If
    // several rows matched, just the first one fetched would be returned.
    QVariantMap cupomDaVenda(int v)
    {
        QSqlQuery q = dados->Executa("SELECT * FROM NFCE_MASTER WHERE FK_VENDA = ?", {v});
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) m[q.record().fieldName(i)] = q.value(i);
        return m;
    }
    QString situacaoVenda(int v)
    {
        return dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed();
    }
    QStringList textosMostrados() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
    // Counts the device log entries that contain this command name, so a test can tell a single
    // send from a repeated one.
    int envios() const { return disp->diario().filter(QStringLiteral("EnviarDadosVenda")).size(); }

    // Held in optionals and smart pointers so that SetUp and TearDown decide when each is created
    // and released, instead of the order of declaration.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<sattest::DispositivoFalso> disp;
    testsupport::ImpressoraTcp impressora;
    QTemporaryDir pastaSat;
    std::unique_ptr<TDMSat> sat;
    std::unique_ptr<TLogNFCe> log;
    TFiscNFeServicos motorNFe;
    std::optional<TServico<TEmissorDocumento>::Troca> emissor;
};
