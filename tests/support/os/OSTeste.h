/*
 * Builds a small shop in the test database and offers short helpers to add rows and read values.
 * SetUp empties the tables it uses, inserts and commits the base rows, sets the session's company,
 * user, register and shift by hand and then opens the company. The row helpers for orders,
 * payments and instalments commit at once, whereas Pessoa leaves that to its caller. The clock is
 * swapped for the whole process and lasts as long as relogio holds its guard, so TearDown lets it
 * go before the base fixture ends.
 */
#pragma once
// A shop for the service-order rules: company 1 (sales plan 20, general cash 1, cash method 1, its
// default customer 1) and company 2, the methods DINHEIRO (1), CARTAO (2) and CREDITO LOJA (4),
// the customers CONSUMIDOR (1) and JOAO (5), the technicians ZE (9, 10 %) and RUI (10, no
// percentage), the operator 7 on register 4 with the open shift 31, and a clock stopped on
// 10/03/2026 09:00.
#include "backoffice/os/OSController.h"
#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QDate>
#include <optional>

namespace osteste {

// The parse result is dereferenced unchecked, so texto must be a valid amount.
inline Currency C(const char* texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

class Loja : public testsupport::BancoTeste
{
protected:
    // Optional, so that the swap can begin after the base SetUp and end before the base TearDown,
    // not with the life of the fixture object.
    std::optional<TServico<TAmbiente>::Troca> relogio;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone. Without this check
        // the lines below would go on to use a database that may not be there.
        if (HasFatalFailure()) return;
        relogio.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        // Rows that refer to others go first: OS_PAGAMENTO carries FK_OS and FK_FORMA, so it is
        // emptied before OS_MASTER and FORMA_PAGAMENTO, and EMPRESA comes last.
        for (const char* t : {"CAIXA", "CONTAS_MOVIMENTO", "CRECEBER", "CPAGAR", "CLIENTE_CREDITO", "OS_PAGAMENTO",
                              "OS_EVENTO", "OS_DETALHE", "OS_MASTER", "FORMA_PAGAMENTO", "PESSOA", "VENDAS_PARAMETROS",
                              "EMPRESA"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, ID_PLANO_VENDA, ID_CAIXA_GERAL, COD_FPG_DINHEIRO, "
                       "FK_OS_TIPO_PADRAO) VALUES (1, 'OFICINA UM LTDA', 20, 1, 1, 1)");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'OFICINA DOIS LTDA')");
        dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) VALUES (1, 1)");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (1, 'DINHEIRO', 'D')");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (2, 'CARTAO', 'C')");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, USA_CREDITO_CLIENTE) "
                       "VALUES (4, 'CREDITO LOJA', 'F', 'S')");
        Pessoa(1, "CONSUMIDOR", "CONSUMIDOR", nullptr);
        Pessoa(5, "JOAO DA SILVA", "JOAO", nullptr);
        Pessoa(9, "JOSE TECNICO", "ZE", "10");
        Pessoa(10, "RUI TECNICO", "RUI", nullptr);
        dados->Commit();
        // AbreEmpresa takes no argument, so the company must be chosen, and its rows committed,
        // before the call.
        dados->idEmpresa = 1;
        dados->idUsuario = 7;
        dados->idCaixa = 4;
        dados->vidLote = 31;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        relogio.reset();
        BancoTeste::TearDown();
    }

    void Pessoa(int codigo, const char* razao, const char* fantasia, const char* comissao)
    {
        // A null comissao is stored as SQL NULL through a typed null QVariant, which keeps "no
        // percentage" apart from a percentage of 0. CLI is 'S' for technicians too. Nothing is
        // committed here; SetUp does it once after the four calls.
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CLI, COMISSAO_PADRAO) VALUES (?, ?, ?, 'S', ?)",
                       {codigo, QString::fromLatin1(razao), QString::fromLatin1(fantasia),
                        comissao ? QVariant(QString::fromLatin1(comissao)) : QVariant(QMetaType(QMetaType::QString))});
    }
    // An order of company `empresa` for customer `cliente`.
    void Ordem(int codigo, const char* situacao, const char* total, int cliente = 5, int empresa = 1)
    {
        dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, TOTAL_GERAL, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO) "
                       "VALUES (?, ?, ?, ?, ?, 1)",
                       {codigo, QString::fromLatin1(situacao), QString::fromLatin1(total), cliente, empresa});
        dados->Commit();
    }
    // A payment row as an earlier receipt left it.
    void Pagamento(int codigo, int os, int forma, const char* valor, const char* situacao = "A")
    {
        dados->Executa("INSERT INTO OS_PAGAMENTO (CODIGO, FK_OS, TIPO, FK_FORMA, VALOR, SITUACAO) "
                       "VALUES (?, ?, 'R', ?, ?, ?)",
                       {codigo, os, forma, QString::fromLatin1(valor), QString::fromLatin1(situacao)});
        dados->Commit();
    }
    void Parcela(int codigo, int os, const char* valor, const char* recebido = "0", const char* situacao = "A")
    {
        // The instalment goes to customer 5, whatever customer the order itself has.
        dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_OS, FKCLIENTE, DOC, VALOR, VRECEBIDO, VL_RESTANTE, SITUACAO) "
                       "VALUES (?, ?, 5, 'X', ?, ?, ?, ?)",
                       {codigo, os, QString::fromLatin1(valor), QString::fromLatin1(recebido),
                        QString::fromLatin1(valor), QString::fromLatin1(situacao)});
        dados->Commit();
    }
    // A null value converts to 0, so this cannot tell a missing value from a zero.
    int Conta(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    QString Texto(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toString().trimmed(); }
    Currency Dinheiro(const QString& sql, const QVariantList& p = {})
    {
        return Currency::fromVariant(dados->Valor(sql, p));
    }
    // The cast holds only while relogio keeps the TAmbienteFixo installed, that is, between SetUp
    // and TearDown.
    TAmbienteFixo& Relogio() { return static_cast<TAmbienteFixo&>(TAmbiente::Atual()); }
};

} // namespace osteste
