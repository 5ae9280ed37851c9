#pragma once
#include <QSqlDatabase>
#include <QString>

class TDados;

// The stock module: every change of a product's real (QTD_ATUAL) or fiscal (QTD_FISCAL) balance,
// of a variant's (PRODUTO_GRADE.QTD) or of a batch's (ESTOQUE_LOTE.QTD) goes through here.
// Balances change only by relative updates (a null balance counts as 0), so that two terminals
// moving one product at once both take effect.
//
// Codes: movement "E" entry (adds) / "S" exit (subtracts); balance "R" real / "F" fiscal.
// `aSemCommit` true runs the statement inside the caller's open transaction; false commits it.
// The whole-document moves (AtualizaEstoqueFiscal ... CancelaOS) run in one transaction of their
// own (or under a savepoint of the caller's open one): a failure half way moves nothing.
class TDMEstoque
{
public:
    // Works on `dados`, or on the global `Dados` when none is given.
    explicit TDMEstoque(TDados* dados = nullptr);
    ~TDMEstoque();
    TDMEstoque(const TDMEstoque&) = delete;
    TDMEstoque& operator=(const TDMEstoque&) = delete;

    void AtualizaEstoque(int aProduto, double aQuantidade, double aQuantidade_Anterior, const QString& aMovimento,
                         const QString& aTipo, bool aSemCommit);
    // AtualizaEstoque of a product the caller knows is not a kit (its own row holds its stock): the
    // balance moves without the question about its composition.
    void AtualizaEstoqueProduto(int aProduto, double aQuantidade, double aQuantidade_Anterior,
                                const QString& aMovimento, const QString& aTipo, bool aSemCommit);
    void AtualizaComposicao(int aProduto, double aQuantidade, double aQuantidade_Anterior, const QString& aMovimento,
                            const QString& aTipo, bool aSemCommit);
    void AtualizaGrade(int aProduto, int aGrade, double aQuantidade, const QString& aMovimento, double aPreco,
                       bool aSemCommit);
    void AtualizaLote(int aProduto, int aLote, double aQuantidade, const QString& aMovimento, bool aSemCommit);
    // The lines of sale `aVenda` back into stock, inside the caller's transaction (nothing is
    // committed here): each line's sold serial freed, its quantity back into the real balance, its
    // variant row and batch, and a kit's into its components.
    void DevolveItensVenda(int aVenda);
    // The batch to consume first (first expired, first out; batches without expiry first), 0 when none.
    int LoteFEFO(int aProduto, bool aSomenteValidos);
    // Both questions of a sale line in one: LoteFEFO(aProduto, true), and whether the product has a
    // batch with stock at all (valid or not).
    struct TLotesFEFO
    {
        int valido = 0;
        bool algum = false;
    };
    TLotesFEFO LotesFEFO(int aProduto);

    // Whole documents: aTabela "NFCE" (NFCE_DETALHE of FKVENDA) or "NFE" (NFE_DETALHE of FKNFE).
    void AtualizaEstoqueFiscal(const QString& aTabela, int aCodigo, const QString& aMovimento, const QString& aFiscal);
    // The same on a connection of the caller's (a worker thread's own): inside its open
    // transaction under a savepoint, else in a transaction of its own.
    static void AtualizaEstoqueFiscal(QSqlDatabase db, const QString& aTabela, int aCodigo, const QString& aMovimento,
                                      const QString& aFiscal);
    void AtualizaEstoqueReal(const QString& aTabela, int aCodigo, const QString& aMovimento, int Fk_venda);
    void AddEstoqueCompra(int aCompra, const QString& aFiscal);
    void RemoveEstoqueCompra(int aCompra, const QString& aFiscal);
    void AddEstoqueGRadeCompra(int aCompra);
    void RemoveEstoqueGRadeCompra(int aCompra);
    void ApagaCompra_GRade(int aCompra);
    void ApagaDevolucao_GRade(int aDevolucao);
    void EstoqueDevCompra(int aCompra);
    void EstoqueGRadeDevCompra(int aDevolucao);
    void EstoqueGradeOS(int aDevolucao, const QString& Operacao);
    void CancelaOS(int aDevolucao);
    // The opening stock of a new product: one ACERTA_ESTOQUE entry ("E", QTD_A = the quantity,
    // QTD_F 0, TRANSACAO "IMPLANTAÇÃO DE SALDO", today) and the same quantity added to the real
    // balance, both inside the caller's transaction (nothing is committed here). Nothing for a
    // quantity at or below 0. Answers the entry's code (0 when none was written).
    int ImplantaSaldoInicial(int aProduto, double aQuantidade);
    // Records one ACERTA_ESTOQUE row of a manufacture (moves no balance); commits unless told not
    // to (the row is then part of the caller's open transaction).
    void InsereProdutoFabricado(int aProduto, const QString& aSituacao, double aQtd_A, double aQtd_F,
                                const QString& aTransacao, int aFabrica, bool aSemCommit = false);

private:
    TDados& dados() const;
    void moveCompra(int aCompra, const QString& aFiscal, const QString& movimento);
    void moveGradeCompra(int aCompra, const QString& movimento, bool comPreco);
    TDados* m_dados = nullptr;
};

// The program's stock module; set by its creator.
extern TDMEstoque* DMEstoque;
