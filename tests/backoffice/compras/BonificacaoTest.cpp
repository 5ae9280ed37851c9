/*
 * Checks how goods received free of charge are recognised by CFOP, how a company's costing mode is
 * read, and which unit cost a lot gets under each mode. The rules ask an ILeitorBonificacao for
 * the stored data, so they run here with no reader, with the in-memory LeitorFixo and with
 * TTabelasCompras over a test database. With no reader, no row or a failed read, the CFOP question
 * falls back to a built-in list and the mode falls back to mcDocumento. The database tests also
 * fix the column defaults that rows without an explicit value depend on.
 */
#include "backoffice/compras/Bonificacao.h"
#include "backoffice/compras/TabelasCompras.h"
#include "tests/support/db/BancoTeste.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace uBonificacao;

namespace {

// Builds amounts from decimal text, so that expected costs such as 0.0313 are not bent by binary
// fractions. The result is dereferenced unchecked: pass only valid numbers with a point as decimal
// mark.
Currency M(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// The CFOP table and the company row as a test wants them; `falha` answers as a failed read.
struct LeitorFixo : ILeitorBonificacao
{
    QHash<QString, QString> cfops;
    QHash<int, QString> custeio;
    bool falha = false;
    std::optional<QString> NaoOnerosa(const QString& codigo) override
    {
        // No value means "nobody answered" and sends the rule to its list; an empty string is a
        // found row without a flag. That is why 6910 gives false below, while 1911, absent from
        // the table, gives true.
        if (falha || !cfops.contains(codigo)) return std::nullopt;
        return cfops.value(codigo);
    }
    std::optional<QString> CusteioBonificacao(int empresa) override
    {
        if (falha || !custeio.contains(empresa)) return std::nullopt;
        return custeio.value(empresa);
    }
};

TEST(Bonificacao, CFOPPeloTextoPelaTabelaOuPelaLista)
{
    LeitorFixo tabela;
    // 5910 and 5102 are stored with the opposite of what the list says, so the result shows which
    // source was used.
    tabela.cfops = {{"5910", "N"}, {"5102", "s"}, {"6910", ""}, {"1102", "N"}};
    LeitorFixo falhou;
    falhou.falha = true;
    // A null leitor means there is no table to ask. The dot in "5.910" and the blank in "5910 " do
    // not count, but a code that does not come to four digits is refused.
    const struct
    {
        const char* cfop;
        ILeitorBonificacao* leitor;
        bool esperado;
    } casos[] = {
        {"5.910", nullptr, true},
        {"5910 ", nullptr, true},
        {"5910", nullptr, true},
        {"5911", nullptr, true},
        {"1911", nullptr, true},
        {"5917", nullptr, false}, // consignment is paid
        {"591", nullptr, false},  // not a CFOP
        {"59100", nullptr, false},
        {"", nullptr, false},
        {"5102", nullptr, false},
        {"5910", &tabela, false}, // the shop's row beats the list
        {"5.102", &tabela, true}, // "s" read as "S"
        {"6910", &tabela, false}, // a row without the flag is onerous
        {"1911", &tabela, true},  // no row: the list answers
        {"1102", &tabela, false},
        {"5910", &falhou, true},  // a failed read: the list answers
        {"5102", &falhou, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CFOPNaoOneroso(c.leitor, QString::fromLatin1(c.cfop)), c.esperado)
            << c.cfop << (c.leitor == &tabela ? " (tabela)" : c.leitor ? " (falha)" : "");
}

TEST(Bonificacao, ModoDaEmpresa)
{
    LeitorFixo l;
    // Case and surrounding blanks are ignored, as in "r" and " I ". An unknown letter, an empty
    // value and company 9, which has no row, all end in mcDocumento.
    l.custeio = {{1, "r"}, {2, " I "}, {3, "X"}, {4, ""}, {5, "D"}};
    LeitorFixo falhou;
    falhou.falha = true;
    const struct
    {
        ILeitorBonificacao* leitor;
        int empresa;
        TModoCusteioBonificacao esperado;
    } casos[] = {
        {&l, 1, TModoCusteioBonificacao::mcRateio},    {&l, 2, TModoCusteioBonificacao::mcIgnora},
        {&l, 3, TModoCusteioBonificacao::mcDocumento}, {&l, 4, TModoCusteioBonificacao::mcDocumento},
        {&l, 5, TModoCusteioBonificacao::mcDocumento}, {&l, 9, TModoCusteioBonificacao::mcDocumento},
        {&falhou, 1, TModoCusteioBonificacao::mcDocumento}, {nullptr, 1, TModoCusteioBonificacao::mcDocumento},
    };
    for (const auto& c : casos) EXPECT_EQ(ModoCusteioBonificacao(c.leitor, c.empresa), c.esperado) << c.empresa;

    EXPECT_EQ(DescricaoModoCusteio(TModoCusteioBonificacao::mcIgnora), "Ignora (nao altera o custo)");
    EXPECT_EQ(DescricaoModoCusteio(TModoCusteioBonificacao::mcRateio), "Rateio (pago dividido pelo recebido)");
    EXPECT_EQ(DescricaoModoCusteio(TModoCusteioBonificacao::mcDocumento), "Documento (valor da nota)");
}

// Rateio spreads the paid amount over everything received: 35.89 / (15 + 30) = 0.7976. Ignora
// divides it by the paid quantity alone: 35.89 / 15 = 2.3927. The value of bonus goods is left
// out, but their expenses count in Rateio: (8 - 1 + 1 + 3) / 8 = 1.375, against (8 - 1 + 1) / 4 =
// 2 in Ignora. A discount above the product value is disregarded, so 10 less 12 still counts as 10
// and gives 10 / 4 = 2.5.
TEST(Bonificacao, CustoDoLotePorModo)
{
    struct Linha
    {
        bool bonus;
        const char *qtd, *produtos, *desconto, *despesas;
    };
    const struct
    {
        const char* nome;
        std::vector<Linha> linhas;
        // -1 means the mode has no cost to offer, which differs from 0, a real cost for a lot made
        // only of bonus goods without expenses.
        const char *rateio, *ignora;
        bool semPaga;
    } casos[] = {
        {"15 pagas e 30 de brinde", {{false, "15", "35.89", "0", "0"}, {true, "30", "0", "0", "0"}}, "0.7976", "2.3927", false},
        {"so brinde, com ST", {{true, "10", "20", "0", "5"}}, "0.5", "-1", true},
        {"so brinde, sem nada", {{true, "10", "20", "0", "0"}}, "0", "-1", true},
        {"sem brinde", {{false, "10", "20", "0", "0"}}, "-1", "-1", false},
        {"desconto maior que o produto", {{false, "2", "10", "12", "0"}, {true, "2", "0", "0", "0"}}, "2.5", "5", false},
        {"despesas so das pagas no Ignora", {{false, "4", "8", "1", "1"}, {true, "4", "8", "0", "3"}}, "1.375", "2", false},
        // 1 / 32 = 0.03125: the half goes away from zero
        {"meio na quinta casa", {{false, "1", "1", "0", "0"}, {true, "31", "0", "0", "0"}}, "0.0313", "1", false},
    };
    for (const auto& c : casos) {
        TLoteBonificacao lote;
        // Lines add up in lote, so each case needs a fresh one.
        for (const Linha& l : c.linhas) AdicionarLinha(lote, l.bonus, M(l.qtd), M(l.produtos), M(l.desconto), M(l.despesas));
        EXPECT_EQ(CustoUnitarioBonificado(lote, TModoCusteioBonificacao::mcRateio), M(c.rateio)) << c.nome;
        EXPECT_EQ(CustoUnitarioBonificado(lote, TModoCusteioBonificacao::mcIgnora), M(c.ignora)) << c.nome;
        // In document mode the lot yields no cost of its own, whatever its lines hold.
        EXPECT_EQ(CustoUnitarioBonificado(lote, TModoCusteioBonificacao::mcDocumento), M("-1")) << c.nome;
        EXPECT_EQ(SemQuantidadePaga(lote), c.semPaga) << c.nome;
    }
}

// The same answers from the database the shop keeps.
class BonificacaoBanco : public testsupport::BancoTeste
{
};

TEST_F(BonificacaoBanco, TabelaCFOPEModoDaEmpresa)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (1, 'LOJA', 'LOJA', 'SP')");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CUSTEIO_BONIFICACAO) VALUES (2, 'B', 'B', 'SP', 'r')");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CUSTEIO_BONIFICACAO) VALUES (3, 'C', 'C', 'SP', 'I')");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (4, 'D', 'D', 'SP')");
    // An explicit NULL is needed here, because leaving the column out of the INSERT would store
    // its default instead.
    dados->Executa("UPDATE EMPRESA SET CUSTEIO_BONIFICACAO = NULL WHERE CODIGO = 4");
    // Changing one seeded row and deleting another makes table and list disagree, so both the
    // lookup and the fallback are seen at work.
    dados->Executa("UPDATE CFOP SET NAO_ONEROSA = 'N' WHERE CODIGO = 5910");
    dados->Executa("DELETE FROM CFOP WHERE CODIGO = 1911");
    dados->Commit();

    TTabelasCompras tabelas(*dados);
    EXPECT_FALSE(CFOPNaoOneroso(&tabelas, "5910")); // the shop's row
    EXPECT_TRUE(CFOPNaoOneroso(&tabelas, "6.910")); // seeded "S"
    EXPECT_TRUE(CFOPNaoOneroso(&tabelas, "1911"));  // row missing: the list
    EXPECT_FALSE(CFOPNaoOneroso(&tabelas, "5102"));
    EXPECT_FALSE(CFOPNaoOneroso(&tabelas, "5917"));

    EXPECT_EQ(ModoCusteioBonificacao(&tabelas, 1), TModoCusteioBonificacao::mcDocumento); // the column's default
    EXPECT_EQ(ModoCusteioBonificacao(&tabelas, 2), TModoCusteioBonificacao::mcRateio);
    EXPECT_EQ(ModoCusteioBonificacao(&tabelas, 3), TModoCusteioBonificacao::mcIgnora);
    EXPECT_EQ(ModoCusteioBonificacao(&tabelas, 4), TModoCusteioBonificacao::mcDocumento);
    EXPECT_EQ(ModoCusteioBonificacao(&tabelas, 99), TModoCusteioBonificacao::mcDocumento);
    // Missing values also lead to mcDocumento, so only the stored "D" proves that the default was
    // applied.
    EXPECT_EQ(dados->Valor("SELECT CUSTEIO_BONIFICACAO FROM EMPRESA WHERE CODIGO = 1").toString(), "D");
}

TEST_F(BonificacaoBanco, ColunasEPadroesDoBanco)
{
    const char* colunas[][2] = {{"EMPRESA", "CUSTEIO_BONIFICACAO"}, {"CFOP", "NAO_ONEROSA"}};
    for (const auto& c : colunas) {
        // Firebird keeps the default as source text, including the word DEFAULT, in a blob, hence
        // the cast. Its system names are padded with blanks and would not match without TRIM.
        const QVariant padrao = dados->Valor(
            "SELECT TRIM(CAST(RDB$DEFAULT_SOURCE AS VARCHAR(50))) FROM RDB$RELATION_FIELDS "
            "WHERE TRIM(RDB$RELATION_NAME) = ? AND TRIM(RDB$FIELD_NAME) = ?",
            {c[0], c[1]});
        ASSERT_TRUE(padrao.isValid()) << c[0] << "." << c[1] << " missing";
        EXPECT_EQ(padrao.toString(), QString::fromLatin1(std::strcmp(c[0], "EMPRESA") == 0 ? "DEFAULT 'D'" : "DEFAULT 'N'"))
            << c[0];
    }
    // No CFOP row is left without its flag, and the bonus codes are marked.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CFOP WHERE NAO_ONEROSA IS NULL").toInt(), 0);
    EXPECT_EQ(dados->Valor("SELECT NAO_ONEROSA FROM CFOP WHERE CODIGO = 1910").toString(), "S");
    // Leaving the flag out shows that the default really reaches a new row, beyond being declared.
    dados->Executa("INSERT INTO CFOP (CODIGO, DESCRICAO) VALUES (9999, 'NOVO')");
    EXPECT_EQ(dados->Valor("SELECT NAO_ONEROSA FROM CFOP WHERE CODIGO = 9999").toString(), "N");
}

} // namespace
