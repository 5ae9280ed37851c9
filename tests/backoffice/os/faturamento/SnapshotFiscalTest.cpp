// The fiscal snapshot of an item (goods and services, by regime), the billing flags of the order's
// type and the goods-item question.
#include "tests/backoffice/os/faturamento/FaturamentoTeste.h"

using namespace osteste;

namespace {

class SnapshotFiscal : public LojaFaturamento
{
protected:
    QString Snapshot(int item)
    {
        return Texto("SELECT COALESCE(TRIM(NCM), '-') || '|' || COALESCE(TRIM(CEST), '-') || '|' || "
                     "COALESCE(TRIM(CFOP), '-') || '|' || COALESCE(TRIM(CST_CSOSN), '-') || '|' || "
                     "COALESCE(TRIM(COD_SERVICO_LC116), '-') || '|' || COALESCE(CAST(ALIQ_ISS AS VARCHAR(20)), '-') || "
                     "'|' || COALESCE(TRIM(CNAE), '-') || '|' || COALESCE(TRIM(ISS_RETIDO), '-') FROM OS_DETALHE "
                     "WHERE CODIGO = ?",
                     {item});
    }
    // Every snapshot column filled with something else, as an earlier save of another product left it.
    void Sujar(int item, const char* retido)
    {
        dados->Executa("UPDATE OS_DETALHE SET NCM = 'X', CEST = 'X', CFOP = 'X', CST_CSOSN = 'X', "
                       "COD_SERVICO_LC116 = 'X', ALIQ_ISS = 9, CNAE = 'X', ISS_RETIDO = ? WHERE CODIGO = ?",
                       {retido ? QVariant(QString::fromLatin1(retido)) : QVariant(QMetaType(QMetaType::QString)), item});
        dados->Commit();
    }
};

TEST_F(SnapshotFiscal, CopiaDoProdutoPorTipoERegime)
{
    struct Caso
    {
        const char* crt; // null: the company row not loaded
        const char* tipo;
        int produto;
        const char* retido;
        const char* esperado;
    };
    const Caso casos[] = {
        {"1", "P", 20, nullptr, "84715010|2106400|5102|102|-|-|-|-"},
        {"1", "M", 21, "S", "84715010|2106400|5102|102|-|-|-|-"},
        {"3", "P", 20, nullptr, "84715010|2106400|5102|000|-|-|-|-"},
        {"2", "P", 20, nullptr, "84715010|2106400|5102|000|-|-|-|-"},
        {"", "P", 20, nullptr, "84715010|2106400|5102|102|-|-|-|-"},
        {nullptr, "P", 20, nullptr, "84715010|2106400|5102|102|-|-|-|-"},
        {"1", "S", 30, nullptr, "-|-|-|-|14.01|2.5000|9511800|N"},
        {"3", "S", 30, "S", "-|-|-|-|14.01|2.5000|9511800|S"},
        {"3", "S", 31, " ", "-|-|-|-|7.02|3.0000|4399103|N"},
    };
    Ordem(100, "A", "0");
    int item = 1000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.crt ? c.crt : "(sem empresa)") + " " + c.tipo + " " + std::to_string(c.produto));
        // "": no regime stored.
        const QString crt = c.crt ? QString::fromLatin1(c.crt) : QStringLiteral("3");
        dados->Executa("UPDATE EMPRESA SET CRT = ? WHERE CODIGO = 1",
                       {crt.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(crt.toInt())});
        dados->Commit();
        if (c.crt) {
            dados->AbreEmpresa();
        } else {
            dados->idEmpresa = 99; // no such company: nothing loaded
            dados->AbreEmpresa();
            dados->idEmpresa = 1;
        }
        Item(++item, 100, c.tipo, c.produto, "1", "10");
        Sujar(item, c.retido);
        TOSFaturamento::SnapshotFiscalItem(*dados, item);
        EXPECT_EQ(Snapshot(item).toStdString(), c.esperado);
    }
}

// A later save takes the product's data as it is now; an item without product and a key below 1
// are left alone; a failure (the item row held by another terminal) writes nothing and is not raised.
TEST_F(SnapshotFiscal, RefazComOProdutoAtualEIgnoraOQueNaoTemProduto)
{
    Ordem(100, "A", "0");
    Item(1001, 100, "P", 20, "1", "10");
    TOSFaturamento::SnapshotFiscalItem(*dados, 1001);
    dados->Executa("UPDATE PRODUTO SET NCM = '99999999', CSOSN = '500' WHERE CODIGO = 20");
    dados->Commit();
    TOSFaturamento::SnapshotFiscalItem(*dados, 1001);
    EXPECT_EQ(Snapshot(1001), QStringLiteral("99999999|2106400|5102|500|-|-|-|-"));

    Item(1002, 100, "P", 0, "1", "10", "PARAFUSO AVULSO");
    Sujar(1002, "S");
    TOSFaturamento::SnapshotFiscalItem(*dados, 1002);
    TOSFaturamento::SnapshotFiscalItem(*dados, 0);
    TOSFaturamento::SnapshotFiscalItem(*dados, -5);
    EXPECT_EQ(Snapshot(1002), QStringLiteral("X|X|X|X|X|9.0000|X|S"));

    // Inside the caller's open transaction the snapshot goes with it.
    ASSERT_TRUE(dados->Conexao().transaction());
    dados->Executa("UPDATE OS_DETALHE SET QTD = 2 WHERE CODIGO = 1001");
    dados->Executa("UPDATE PRODUTO SET NCM = '11111111' WHERE CODIGO = 20");
    TOSFaturamento::SnapshotFiscalItem(*dados, 1001);
    dados->Rollback();
    EXPECT_EQ(Snapshot(1001), QStringLiteral("99999999|2106400|5102|500|-|-|-|-"));
}

TEST_F(SnapshotFiscal, FalhaNaoEscapaENadaGrava)
{
    Ordem(100, "A", "0");
    Item(1001, 100, "P", 20, "1", "10");
    dados->Executa("CREATE EXCEPTION E_SNAPSHOT 'snapshot recusado'");
    dados->Commit();
    dados->Executa("CREATE TRIGGER T_SNAPSHOT FOR OS_DETALHE BEFORE UPDATE AS BEGIN "
                   "IF (NEW.NCM IS DISTINCT FROM OLD.NCM) THEN EXCEPTION E_SNAPSHOT; END");
    dados->Commit();
    EXPECT_NO_THROW(TOSFaturamento::SnapshotFiscalItem(*dados, 1001));
    EXPECT_EQ(Snapshot(1001), QStringLiteral("-|-|-|-|-|-|-|-"));
    dados->Executa("DROP TRIGGER T_SNAPSHOT");
    dados->Executa("DROP EXCEPTION E_SNAPSHOT");
    dados->Commit();
}

TEST_F(SnapshotFiscal, FlagsDoTipoEItensDeNFe)
{
    struct Caso
    {
        const char* nfe; // the type's columns (null: empty)
        const char* nfse;
        int tipoDaOS; // 0: the order's type empty (counts as 1)
        bool esperadoNFe, esperadoNFSe;
    };
    const Caso casos[] = {
        {"S", "S", 1, true, true},   {"N", "S", 1, false, true},  {"S", "N", 1, true, false},
        {nullptr, nullptr, 1, true, true}, {"n", "N", 1, false, false}, {"N", "N", 0, false, false},
        {"N", "N", 77, true, true}, // a type that does not exist
    };
    int os = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(os + 1);
        auto v = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(QMetaType(QMetaType::QString)); };
        dados->Executa("UPDATE OS_TIPO SET FATURA_NFE = ?, FATURA_NFSE = ? WHERE CODIGO = 1", {v(c.nfe), v(c.nfse)});
        Ordem(++os, "F", "0");
        dados->Executa("UPDATE OS_MASTER SET FK_OS_TIPO = ? WHERE CODIGO = ?",
                       {c.tipoDaOS > 0 ? QVariant(c.tipoDaOS) : QVariant(QMetaType(QMetaType::Int)), os});
        dados->Commit();
        bool nfe = false, nfse = false;
        TOSFaturamento::FlagsFaturamentoTipo(*dados, os, nfe, nfse);
        EXPECT_EQ(nfe, c.esperadoNFe);
        EXPECT_EQ(nfse, c.esperadoNFSe);
    }
    bool nfe = false, nfse = false;
    TOSFaturamento::FlagsFaturamentoTipo(*dados, 9999, nfe, nfse);
    EXPECT_TRUE(nfe && nfse);

    // Goods for an NF-e: a registered part or material with a quantity above 0.
    Ordem(300, "F", "0");
    Item(3001, 300, "S", 30, "1", "10");
    Item(3002, 300, "P", 0, "1", "10");
    Item(3003, 300, "P", 20, "0", "10");
    EXPECT_FALSE(TOSFaturamento::OSTemItensNFe(*dados, 300));
    Item(3005, 300, "M", 21, "0.5", "10");
    EXPECT_TRUE(TOSFaturamento::OSTemItensNFe(*dados, 300));
}

} // namespace
