/*
 * Extends the finance shop with a known set of payables and with helpers to add, read and break
 * them. SetUp lets the base shop build itself, replaces the payables with four rows of fixed
 * codes, moves the key sequence past them and opens the company again. Titulo then draws new codes
 * from that sequence, Ler and SaldoCaixa read results through the services' own functions, and
 * FalhaEm plants a database error so that a test can watch an operation fail halfway.
 */
#pragma once
// The finance shop (LojaFinanceiro.h) with payables: the general cash (1) as the company's, the
// suppliers ALFA (100) and BETA (101) and the technician JOAO (102, no supplier), purchase 500 of
// ALFA with three instalments of 100 (payables 1 to 3, due 10/03, 10/04 and 10/05/2026), payable 2
// abated by 30 by purchase return 900, and the service-order commission 4 of JOAO (50, "OSCOM77").
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/pagar/ContaPagar.h"
#include "common/dados/ChaveTabela.h"
#include "tests/support/financeiro/LojaFinanceiro.h"

namespace pagarteste {

class LojaPagar : public financeiroteste::Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // Stops here when the base shop failed fatally, since the rows below build on it.
        if (HasFatalFailure()) return;
        // The payment tables are emptied before CPAGAR, the table of the payables themselves.
        for (const char* t : {"CPPAGAMENTO", "CPPAGAMENTO_LOTE", "CPAGAR", "DEVOLUCAO_ABATIMENTO"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        dados->Executa("UPDATE EMPRESA SET ID_CAIXA_GERAL = 1 WHERE CODIGO = 1");
        Pessoa(100, "DISTRIBUIDORA ALFA LTDA", "11.111.111/0001-11", "S");
        Pessoa(101, "ATACADO BETA LTDA", "22.222.222/0001-22", "S");
        Pessoa(102, "TECNICO JOAO", "333.333.333-33", "N");
        // The loop counter gives code, document and due month: k = 1 makes payable 1, "500/1", due
        // in month 2 + 1, on 10/03/2026.
        for (int k = 1; k <= 3; ++k)
            dados->Executa("INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, HISTORICO, VALOR, DESCONTO, "
                           "JUROS, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_COMPRA, FK_USUARIO) VALUES "
                           "(?, '2026-02-10', 100, ?, ?, 'REF.COMPRA Nº500', 100, 0, 0, 0, 100, 'A', 1, 500, 7)",
                           {k, QStringLiteral("500/%1").arg(k), QDate(2026, 2 + k, 10)});
        // The abatement is told in two places that must agree: the payable shows DESCONTO 30, a
        // balance of 100 - 30 = 70 and the mark *DEV.900, and DEVOLUCAO_ABATIMENTO holds the
        // matching 30 for title 2.
        dados->Executa("UPDATE CPAGAR SET DESCONTO = 30, VL_RESTANTE = 70, HISTORICO = 'REF.COMPRA Nº500 *DEV.900' "
                       "WHERE CODIGO = 2");
        dados->Executa("INSERT INTO DEVOLUCAO_ABATIMENTO (CODIGO, ORIGEM, FK_DEVOLUCAO, FK_TITULO, VALOR) "
                       "VALUES (1, 'C', 900, 2, 30)");
        dados->Executa("INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, HISTORICO, VALOR, DESCONTO, JUROS, "
                       "VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_OS) VALUES (4, '2026-03-01', 102, 'OSCOM77', "
                       "'2026-03-31', 'COMISSAO OS 77', 50, 0, 0, 0, 50, 'A', 1, 77)");
        dados->Commit();
        // Codes 1 to 4 were written by hand, so the sequence is brought in line with them;
        // otherwise ChaveNova in Titulo could hand out a code already taken.
        AlinharSequencia(*dados, QStringLiteral("CPAGAR"));
        dados->Commit();
        // Opened after the new ID_CAIXA_GERAL is committed, so the company is read with it.
        dados->AbreEmpresa();
    }

    void Pessoa(int codigo, const char* razao, const char* cnpj, const char* forn)
    {
        // Nothing is committed here; SetUp commits after its last insert.
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FORN, CLI) VALUES (?, ?, ?, ?, 'N')",
                       {codigo, QString::fromUtf8(razao), QString::fromLatin1(cnpj), QString::fromLatin1(forn)});
    }
    // A payable typed by hand (supplier, amount, due date), open.
    int Titulo(int fornecedor, const char* valor, const QDate& vencimento, int empresa = 1)
    {
        // The amount is stored both as VALOR and as VL_RESTANTE, so the payable starts wholly
        // unpaid.
        const int codigo = ChaveNova(*dados, QStringLiteral("CPAGAR"));
        dados->Executa("INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, HISTORICO, VALOR, DESCONTO, "
                       "JUROS, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FLAG) VALUES (?, '2026-03-01', ?, 'NF 1', ?, "
                       "'MERCADORIA', ?, 0, 0, 0, ?, 'A', ?, 'N')",
                       {codigo, fornecedor, vencimento, QString::fromLatin1(valor), QString::fromLatin1(valor),
                        empresa});
        dados->Commit();
        return codigo;
    }
    // The result is dereferenced unchecked, so the payable must exist.
    TContaPagar Ler(int codigo) { return *LerContaPagar(*dados, codigo); }
    // The date lies years after the fixture's own 2026 dates, so entries dated in that year fall
    // before it.
    Currency SaldoCaixa() { return TServicoCaixa(*dados).Saldo(1, 1, QDate(2030, 1, 1)); }
    // A database failure raised by the row of `tabela` that matches `condicao` (the test's fault).
    void FalhaEm(const char* tabela, const QString& condicao)
    {
        // The exception is committed first because the trigger's body refers to it. The trigger
        // fires on inserts alone, and condicao is tested against the new row, for example
        // NEW.FK_TITULO = 2. Both names are fixed, so one database can hold one such fault at a
        // time.
        dados->Executa("CREATE EXCEPTION E_FALHA_TESTE 'falha do teste'");
        dados->Commit();
        dados->Executa(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR %1 BEFORE INSERT AS BEGIN IF (%2) THEN "
                                      "EXCEPTION E_FALHA_TESTE; END")
                           .arg(QString::fromLatin1(tabela), condicao));
        dados->Commit();
    }
};

} // namespace pagarteste
