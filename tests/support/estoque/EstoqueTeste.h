#pragma once
// The stock-ledger fixture: a test database with one company and the seeded shop of the ledger
// cases (Loja), shared by the ledger tests and the stock batch tests.
#include "backoffice/estoque/AcertaEstoque.h"
#include "backoffice/estoque/AcertaSaldo.h"
#include "backoffice/estoque/LivroEstoque.h"
#include "backoffice/estoque/MovimentoManual.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/integracao/Programas.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <QFileInfo>
#include <iostream>
#include <optional>

namespace estoqueteste {

using testsupport::BancoTeste;

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

constexpr int NAO = 0;
constexpr int SIM = 1;

// A fault at one named point: the step is interrupted there.
class FalhaEm : public TPontosDeFalha
{
public:
    explicit FalhaEm(const char* ponto) : m_ponto(ponto) {}
    void Em(const char* ponto) override
    {
        if (QByteArray(ponto) == m_ponto) throw EFiscException(QStringLiteral("falha injetada"));
    }

private:
    QByteArray m_ponto;
};

class EstoqueTeste : public BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, PESQUISA_POR_PARTE, BLOQUEAR_ESTOQUE_NEGATIVO, "
             "EXIBE_ESTOQUE_FISCAL) VALUES (1, 'Loja', 'LOJA UM', 'SP', 'N', 'N', 'N')");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'SUPERVISOR')");
        exec("UPDATE OR INSERT INTO CFOP (CODIGO, TIPO) VALUES (5102, 'S') MATCHING (CODIGO)");
        exec("UPDATE OR INSERT INTO CFOP (CODIGO, TIPO) VALUES (1102, 'E') MATCHING (CODIGO)");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->vUsuario = "SUPERVISOR";
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const auto& r : dialogos->registros) std::cerr << "dialogo: " << r.texto.toStdString() << "\n";
        estoque.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    double num(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toDouble(); }
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    double real(int produto) { return num("SELECT COALESCE(QTD_ATUAL, 0) FROM PRODUTO WHERE CODIGO = ?", {produto}); }
    double fiscal(int produto)
    {
        return num("SELECT COALESCE(QTD_FISCAL, 0) FROM PRODUTO WHERE CODIGO = ?", {produto});
    }
    int mensagens(const QString& parte) const
    {
        int n = 0;
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(parte)) ++n;
        return n;
    }
    void empresa(const char* coluna, const char* valor)
    {
        exec(QStringLiteral("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(QLatin1String(coluna)), {valor});
        dados->Commit();
        dados->AbreEmpresa();
    }
    void produto(int codigo, const char* descricao, double real = 0, double fiscal = 0, const char* composicao = "N",
                 const char* fabricado = "N", const char* servico = "N", const char* grade = "N")
    {
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, QTD_ATUAL, QTD_FISCAL, COMPOSICAO, FABRICADO, SERVICO, "
             "GRADE, PR_CUSTO, PR_VENDA) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 2, 5)",
             {codigo, descricao, real, fiscal, composicao, fabricado, servico, grade});
    }
    void acerta(int codigo, int produto, const char* es, double qa, double qf, const QVariant& transacao = {})
    {
        exec("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO) "
             "VALUES (?, ?, '2026-03-01', ?, ?, ?, ?)",
             {codigo, produto, es, qa, qf, transacao});
    }
    void compra(int id, const char* status, const char* fiscal, int produto, double qtd)
    {
        exec("INSERT INTO COMPRA (ID, STATUS, EHFISCAL) VALUES (?, ?, ?)", {id, status, fiscal});
        exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD) VALUES (?, ?, ?, ?)", {id, id, produto, qtd});
    }
    void venda(int codigo, const char* situacao, int produto, double qtd)
    {
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO) VALUES (?, 1, ?)", {codigo, situacao});
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (?, ?, 1, ?, ?)",
             {codigo, codigo, produto, qtd});
    }
    void nfe(int codigo, const char* situacao, const char* movimento, int produto, double qtd, const char* cfop)
    {
        exec("INSERT INTO NFE_MASTER (CODIGO, SITUACAO, MOVIMENTO) VALUES (?, ?, ?)", {codigo, situacao, movimento});
        exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, GERA_ES, CFOP) VALUES (?, ?, ?, ?, 'S', ?)",
             {codigo, codigo, produto, qtd, cfop});
    }
    void nfce(int codigo, const char* situacao, int produto, double qtd)
    {
        exec("INSERT INTO NFCE_MASTER (CODIGO, SITUACAO) VALUES (?, ?)", {codigo, situacao});
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (?, ?, ?, ?)",
             {codigo, codigo, produto, qtd});
    }
    void devolucao(int codigo, const char* situacao, int produto, double qtd)
    {
        exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, SITUACAO) VALUES (?, ?)", {codigo, situacao});
        exec("INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, FK_PRODUTO, QTD) VALUES (?, ?, ?, ?)",
             {codigo, codigo, produto, qtd});
    }

    // The shop of the ledger cases: every product's register holds what its documents explain, and
    // each document also left the mirror rows its routine writes.
    void Loja()
    {
        // 1: a purchase of 10 with its mirror entry.
        produto(1, "ARROZ", 10);
        compra(1, "F", "N", 1, 10);
        acerta(1, 1, "E", 10, 0, "COMPRA 1");
        // 2: a purchase of 5 entered and cancelled (mirror entry and exit).
        produto(2, "FEIJAO", 0);
        compra(2, "C", "N", 2, 5);
        acerta(2, 2, "E", 5, 0, "COMPRA 2");
        acerta(3, 2, "S", 5, 0, "COMPRA 2");
        // 3: an adjustment in of 5, a sale of 2, a sales return of 1 finished and one of 1 cancelled.
        produto(3, "CAFE", 4);
        acerta(4, 3, "E", 5, 0);
        venda(1, "F", 3, 2);
        devolucao(1, "F", 3, 1);
        acerta(5, 3, "E", 1, 0, "DEV.VENDA 1");
        devolucao(2, "C", 3, 1);
        acerta(6, 3, "E", 1, 0, "DEV.VENDA 2");
        acerta(7, 3, "S", 1, 0, "CANC.DEV.VENDA 2");
        // 4: a kit assembled at sale time, sold once: its component 5 moves (2 per kit).
        produto(4, "CESTA KIT", 99, 0, "S", "N");
        produto(5, "OLEO", -2);
        venda(2, "F", 4, 1);
        exec("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD) VALUES (1, 2, 5, 2)");
        // 6: NF-e exits: authorised 4 (real and fiscal), typed 1 (real only), cancelled 7 (neither).
        produto(6, "ACUCAR", -5, -4);
        nfe(1, "2", "S", 6, 4, "5102");
        nfe(2, "1", "S", 6, 1, "5102");
        nfe(3, "3", "S", 6, 7, "5102");
        // 7: fiscal purchase of 10, NFC-e authorised 3 and denied 2, a fiscal adjustment in of 1.
        produto(7, "SAL", 7, 8);
        compra(3, "F", "S", 7, 10);
        acerta(8, 7, "E", 10, 0, "COMPRA 3");
        nfce(1, "T", 7, 3);
        nfce(2, "X", 7, 2);
        venda(3, "F", 7, 3);
        acerta(9, 7, "E", 0, 1);
        // 8: a service sold: no stock of its own.
        produto(8, "FRETE", 0, 0, "N", "N", "S");
        venda(4, "F", 8, 1);
        // 9: a manufactured kit with a loss row.
        produto(9, "BOLO", 3, 0, "S", "S");
        acerta(10, 9, "E", 4, 0, "FABRICACAO 1");
        acerta(11, 9, "S", 1, 0, "PERDAS/DISCARTES");
        dados->Commit();
    }
};

} // namespace estoqueteste
