/*
 * Rebuilds the finance tables before a test, so that its fixed codes can be inserted without
 * meeting earlier rows, and leaves `dados` open on company 1 as user 7. A test then adds cash-book
 * rows with Linha or changes the company with DefineEmpresa, and checks the outcome through Contar
 * and Mensagens. Linha and DefineEmpresa commit their own work, while Conta and Plano leave the
 * commit to the caller, as SetUp does once after all its inserts.
 */
#pragma once
// A shop with two companies, its accounts (1 general cash, 2 bank, 3 safe, 4 a register), its chart
// entries (10 transfer out, 11 transfer in, 20 sales, 21 expenses), three payment methods and a
// clock stopped on 20/03/2026 10:00.
#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QDate>
#include <optional>

namespace financeiroteste {

class Loja : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> relogio;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would still run on a fixture that failed to start.
        if (HasFatalFailure()) return;
        relogio.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 20), QTime(10, 0))));
        // CAIXA is emptied first because its rows carry account, plan, payment method and company
        // codes from the other tables.
        for (const char* t : {"CAIXA", "CONTAS", "PLANO", "FORMA_PAGAMENTO", "EMPRESA"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CIDADE, UF, ID_PLANO_TRANSFERENCIA_D, "
                       "ID_PLANO_TRANSFERENCIA_C) VALUES (1, 'LOJA UM LTDA', 'CAMPINAS', 'SP', 10, 11)");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'LOJA DOIS LTDA')");
        Conta(1, "CAIXA GERAL", "X");
        Conta(2, "BANCO DO BRASIL", "B");
        Conta(3, "COFRE", "C");
        Conta(4, "CAIXA 01", "S");
        Plano(10, "TRANSFERENCIA SAIDA", "D");
        Plano(11, "TRANSFERENCIA ENTRADA", "C");
        Plano(20, "VENDAS", "C");
        Plano(21, "DESPESAS", "D");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (1, 'DINHEIRO', 'D')");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (2, 'CARTAO', 'C')");
        dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (3, 'CREDIARIO', 'F')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 7;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // Resetting an empty optional does nothing, so this also holds when SetUp returned before
        // setting the clock.
        relogio.reset();
        BancoTeste::TearDown();
    }

    void Conta(int codigo, const char* nome, const char* tipo)
    {
        dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) VALUES (?, ?, ?, 'S', 1)",
                       {codigo, QString::fromUtf8(nome), QString::fromLatin1(tipo)});
    }
    void Plano(int codigo, const char* nome, const char* dc)
    {
        dados->Executa("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (?, ?, ?)",
                       {codigo, QString::fromUtf8(nome), QString::fromLatin1(dc)});
    }
    void DefineEmpresa(const char* coluna, const QVariant& valor)
    {
        // The column name is spliced into the text because a placeholder can stand only for a
        // value.
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(QString::fromLatin1(coluna)),
                       {valor});
        dados->Commit();
        dados->AbreEmpresa();
    }

    // One cash-book row written as another program would; `extra` sets further columns.
    int Linha(int codigo, const QDate& emissao, int conta, const char* entrada, const char* saida,
              const QVariant& historico = QVariant(QMetaType(QMetaType::QString)), int fpg = 1, int empresa = 1,
              const QString& extra = {})
    {
        // The row is always booked on plan 20 and its DOC derives from the code: 15 gives "D15".
        // Without `historico`, a null string is bound.
        dados->Executa("INSERT INTO CAIXA (CODIGO, EMISSAO, EMPRESA, FKCONTA, FKPLANO, ENTRADA, SAIDA, HISTORICO, FPG, "
                       "DOC) VALUES (?, ?, ?, ?, 20, ?, ?, ?, ?, ?)",
                       {codigo, emissao, empresa, conta, QString::fromLatin1(entrada), QString::fromLatin1(saida),
                        historico, fpg, QStringLiteral("D%1").arg(codigo)});
        // `extra` is a raw SET list run before the commit, so "FKPLANO = 21" replaces the fixed
        // plan.
        if (!extra.isEmpty())
            dados->Executa(QStringLiteral("UPDATE CAIXA SET %1 WHERE CODIGO = ?").arg(extra), {codigo});
        dados->Commit();
        return codigo;
    }

    // A NULL result reads as 0, just like a real count of zero.
    int Contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    static Currency Dinheiro(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }
    QStringList Mensagens() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
};

} // namespace financeiroteste
