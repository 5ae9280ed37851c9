/*
 * Prepares a shop's database for the receivable tests and gives them helpers to write a
 * receivable, read one column or its status back and move the clock. SetUp builds on Loja's,
 * empties receivables and receipts, commits its own rows and only then opens the company again, so
 * that the changed settings are in force. A failure point that throws on a chosen passage lets a
 * test break an operation midway.
 */
#pragma once
// The finance shop with customers: ANA (1) and BRUNO (2), a card method with a 2.5 % fee (2), the
// general cash account 1 and a card-fee chart entry (22).
#include "backoffice/finance/receber/BaixaReceber.h"
#include "backoffice/finance/receber/BaixaReceberLote.h"
#include "backoffice/finance/receber/CadastroReceber.h"
#include "common/base/FiscException.h"
#include "common/base/PontosDeFalha.h"
#include "tests/support/financeiro/LojaFinanceiro.h"

#include <QSqlQuery>

namespace receberteste {

// Counts only the passages through its own point. With vez = 2 the first passes, the second throws
// and later ones pass again, because the count has moved on.
struct FalhaNaVez : TPontosDeFalha
{
    FalhaNaVez(const char* p, int vez) : ponto(p), vez(vez) {}
    QByteArray ponto;
    int vez;
    int passagens = 0;
    void Em(const char* p) override
    {
        if (ponto == p && ++passagens == vez) throw EFiscException(QStringLiteral("falha injetada"));
    }
};

class LojaReceber : public financeiroteste::Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        dados->Executa("DELETE FROM CRECEBER");
        dados->Executa("DELETE FROM CRRECEBIMENTO");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (1, 'ANA SOUZA', '11122233344', 'S')");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (2, 'BRUNO LIMA', '55566677788', 'S')");
        dados->Executa("UPDATE FORMA_PAGAMENTO SET TAXA = 2.5 WHERE CODIGO = 2");
        dados->Executa("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (22, 'TAXA CARTAO', 'D')");
        dados->Executa("UPDATE EMPRESA SET ID_CAIXA_GERAL = 1, ID_PLANO_TAXA_CARTAO = 22, CARENCIA_JUROS = 0, "
                       "JUROS_DIA = 0 WHERE CODIGO = 1");
        dados->Commit();
        dados->AbreEmpresa();
    }

    // An open receivable written as the checkout would (company 1 unless told).
    int Conta(int codigo, int cliente, const char* valor, const QDate& vencimento, int empresa = 1, int venda = 0)
    {
        dados->Executa("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, VALOR, DESCONTO, JUROS, "
                       "VRECEBIDO, VL_RESTANTE, SITUACAO, TIPO, FKEMPRESA, FK_VENDA, REMESSA, REMESSA_REENVIAR) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, ?, 'A', 'T', ?, ?, 'N', 'S')",
                       {codigo, QDate(2026, 3, 1), cliente, QStringLiteral("D%1").arg(codigo), vencimento,
                        QString::fromLatin1(valor), QString::fromLatin1(valor), empresa, venda});
        dados->Commit();
        return codigo;
    }
    Currency Campo(int receber, const char* coluna)
    {
        // A column name cannot be a bound parameter, so it is put into the statement's text and
        // has to be a real column of CRECEBER.
        return Currency::fromVariant(
            dados->Valor(QStringLiteral("SELECT %1 FROM CRECEBER WHERE CODIGO = ?").arg(QLatin1String(coluna)), {receber}));
    }
    QString Situacao(int receber)
    {
        return dados->Valor("SELECT SITUACAO FROM CRECEBER WHERE CODIGO = ?", {receber}).toString().trimmed();
    }
    void Relogio(const QDate& dia)
    {
        // The old clock is given back before the new one goes in, so two swaps never overlap. The
        // time is fixed at 10:00.
        relogio.reset();
        relogio.emplace(std::make_unique<TAmbienteFixo>(QDateTime(dia, QTime(10, 0))));
    }
};

} // namespace receberteste
