// The complements of a manifest: nothing written by opening and closing, a payment deleted with
// its components and bank row, the refusals, and what the filling then reads.
#include "backoffice/transporte/mdfe/ComplementosMDFe.h"

#include "tests/support/dmmdfe/BaseDmMDFe.h"
#include "tests/support/mdfe/LinhasMDFe.h"

#include <gtest/gtest.h>

#include <functional>

using transporte::TComplementosMDFe;

namespace {

class ComplementosMDFeTeste : public mdfefixtures::BaseDmMDFe
{
protected:
    void SetUp() override
    {
        BaseDmMDFe::SetUp();
        mdfefixtures::semearCadastros(*dados);
        // The seeding also fills the tables of the complements, which the loop below empties. A
        // payment's bank and component rows go before the payment, so that no row is left pointing
        // at a payment already gone.
        mdfefixtures::semearManifesto(*dados);
        // The fixture's manifest without complements.
        for (const char* t : {"MDFE_PAGTO_BANCO", "MDFE_PAGTO_COMP", "MDFE_PAGTO", "MDFE_LOTACAO", "MDFE_CIOT",
                              "MDFE_VALE_PEDAGIO", "MDFE_LACRES"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    // Counts the whole table, without filtering by manifest. That works because SetUp leaves these
    // tables empty, so any row found was written by the test itself.
    int contar(const char* tabela)
    {
        return dados->Valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
    }
    // Returns the texts of the dialogs shown since the last call and forgets them. An expectation
    // therefore sees only what the latest step showed, and a call whose result is ignored simply
    // discards earlier dialogs.
    QStringList textos()
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        dialogos->registros.clear();
        return t;
    }
};

} // namespace

// Opening and closing writes nothing: no lotação row, and the document has no infLotacao.
TEST_F(ComplementosMDFeTeste, AbrirEFecharNaoGravaLotacao)
{
    TComplementosMDFe c(*dados, 50);
    ASSERT_TRUE(c.Abrir());
    transporte::TLotacaoMDFe l;
    // False means there is no row, which is how a caller tells a missing lotação from an empty
    // one. The count below confirms that asking did not create it.
    EXPECT_FALSE(c.Lotacao(l));
    EXPECT_EQ(contar("MDFE_LOTACAO"), 0);
    mdfe->ConfiguraMDFe();
    TManifestoMDFe& m = mdfe->PreencherMDFe(50);
    m.Assinar();
    EXPECT_FALSE(m.XMLAssinado().contains(QStringLiteral("infLotacao")));

    // "Salvar Lotação" writes it, and then the filling sends it.
    l.origCep = 1001000;
    // The postal codes are held as numbers, so a leading zero is lost: 01001000 is kept as
    // 1001000. The filling must pad it back to eight digits, as the last expectation of this test
    // shows.
    l.destCep = 20040020;
    l.origUf = QStringLiteral("sp");
    c.SalvarLotacao(l);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Lotacao salva.")});
    transporte::TLotacaoMDFe lida;
    ASSERT_TRUE(c.Lotacao(lida));
    // The state was typed as sp and is read back as SP, so the saving turns it into capitals.
    EXPECT_EQ(lida.origUf, QStringLiteral("SP"));
    // The manifest filled earlier in this test, without lotação, is removed so that the new one is
    // filled into an empty list.
    mdfe->FiscMDFe.Limpar();
    EXPECT_EQ(mdfe->PreencherMDFe(50).MDFe().prodPred.CEPCarrega, QStringLiteral("01001000"));
}

// A payment goes with its components and its bank row; "Não" keeps all.
TEST_F(ComplementosMDFeTeste, ExcluirPagamentoLevaComponentesEBanco)
{
    TComplementosMDFe c(*dados, 50);
    ASSERT_TRUE(c.Abrir());
    transporte::TPagtoMDFe p;
    p.xNome = QStringLiteral("CONTRATANTE");
    p.cpfCnpj = QStringLiteral("11444777000161");
    p.vContrato = *Currency::parse(QStringLiteral("1500"));
    c.GravarPagamento(p);
    // GravarPagamento writes the new row's code back into p. The components and the bank row need
    // that code, so the test stops here if it was not set.
    ASSERT_GT(p.codigo, 0);
    for (int tipo : {3, 1}) {
        transporte::TPagtoCompMDFe comp;
        comp.tipo = tipo;
        comp.valor = *Currency::parse(QStringLiteral("750"));
        ASSERT_TRUE(c.GravarComponente(p.codigo, comp));
    }
    transporte::TPagtoBancoMDFe b;
    b.pix = QStringLiteral("financeiro@exemplo.com.br");
    ASSERT_TRUE(c.GravarBanco(p.codigo, b));
    ASSERT_EQ(c.Componentes(p.codigo).size(), 2u);

    // Answers are queued before the call that asks and are used up in order: 0 is No and 1 is Yes.
    dialogos->respostas << 0; // "Não"
    EXPECT_FALSE(c.ExcluirPagamento(p.codigo));
    // After No the components must still be there, which shows that the question comes before any
    // deletion.
    EXPECT_EQ(contar("MDFE_PAGTO_COMP"), 2);
    dialogos->respostas << 1; // "Sim"
    EXPECT_TRUE(c.ExcluirPagamento(p.codigo));
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Excluir este pagamento (e seus componentes/banco)?"),
                                     QStringLiteral("Excluir este pagamento (e seus componentes/banco)?")}));
    EXPECT_EQ(contar("MDFE_PAGTO"), 0);
    EXPECT_EQ(contar("MDFE_PAGTO_COMP"), 0);
    EXPECT_EQ(contar("MDFE_PAGTO_BANCO"), 0);
}

// What the complements refuse, each with its message and nothing written.
TEST_F(ComplementosMDFeTeste, Recusas)
{
    // The object is used here without calling Abrir, so storing payments and bank rows does not
    // depend on it.
    TComplementosMDFe c(*dados, 50);
    transporte::TPagtoMDFe p;
    c.GravarPagamento(p);
    transporte::TPagtoBancoMDFe primeiro;
    primeiro.banco = QStringLiteral("001");
    primeiro.agencia = QStringLiteral("1234");
    // This first bank row takes the only place the payment has. The second one in the table below
    // is refused because of it.
    ASSERT_TRUE(c.GravarBanco(p.codigo, primeiro));
    textos();
    struct Caso
    {
        const char* nome;
        std::function<bool()> acao;
        const char* mensagem;
    };
    // The lambdas capture by reference and run in order on the same payment, so a refusal that
    // wrote something would show up in the checks after the loop.
    const Caso casos[] = {
        {"manifesto sem codigo", [&] { return TComplementosMDFe(*dados, 0).Abrir(); },
         "Grave o MDFe antes de cadastrar complementos."},
        {"segundo banco",
         [&] {
             transporte::TPagtoBancoMDFe b;
             b.pix = QStringLiteral("chave");
             return c.GravarBanco(p.codigo, b);
         },
         "Ja existe registro bancario para este pagamento."},
        {"banco sem pagamento",
         [&] {
             transporte::TPagtoBancoMDFe b;
             return c.GravarBanco(0, b);
         },
         "Selecione um pagamento primeiro."},
        {"componente sem pagamento",
         [&] {
             transporte::TPagtoCompMDFe comp;
             return c.GravarComponente(0, comp);
         },
         "Selecione um pagamento primeiro."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_FALSE(k.acao());
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(k.mensagem)});
    }
    // The refused second bank row must neither be added nor replace the first: there is still one
    // row, and it is still bank 001.
    ASSERT_EQ(c.Bancos(p.codigo).size(), 1u);
    EXPECT_EQ(c.Bancos(p.codigo)[0].banco, QStringLiteral("001"));
    EXPECT_EQ(contar("MDFE_PAGTO_COMP"), 0);

    // A database without the complements' tables.
    dados->Executa(QStringLiteral("DROP TABLE MDFE_PAGTO_BANCO"));
    dados->Commit();
    EXPECT_FALSE(TComplementosMDFe(*dados, 50).Abrir());
    // Only the start of the message is compared, since the detail after it is the database's own
    // error text.
    const QStringList t = textos();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(
        t[0].startsWith(QStringLiteral("Falha ao carregar os complementos do MDFe.\r\nVerifique se a atualizacao do "
                                       "banco (frmExecute) foi aplicada.\r\n\r\nDetalhe: ")));
}
