/*
 * Binds edit widgets to one settings row through TVinculoCampos and follows values both ways.
 * Carregar fills the widgets from the row; saving takes three steps in order, Editar on the row,
 * Gravar to copy the widgets into it and Postar to store it. Secrets are kept enciphered, and what
 * cannot be shown, such as a missing column or a value outside the list, must not disturb the rest
 * of the save.
 */
#include "backoffice/comum/VinculoCampos.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "tests/support/db/BancoTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The binder over the settings row of company 1 (VENDAS_PARAMETROS).
class VinculoTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The vault lives in the test's own folder, so enciphering a secret here does not use
        // another vault; TearDown clears the setting.
        TCofre::DefinirPasta(pasta.filePath("cofre"));
        dados->Executa("DELETE FROM VENDAS_PARAMETROS");
        // TOKEN is stored in clear on purpose, to show that such values can still be read, and
        // PROXY_SENHA is left out.
        dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, ATUALIZARXML, FORMATOALERTA, TOKEN) "
                       "VALUES (1, 'GO', 1, 'S', 'linha', 'CSC-EM-CLARO')");
        dados->Commit();
        linha = std::make_unique<TConjuntoDados>(*dados, "qryConfig");
        ASSERT_TRUE(linha->Localizar({1}));
        v = std::make_unique<TVinculoCampos>(*linha);
        v->Texto(&uf, "UF", true);
        v->Lista(&ambiente, "AMBIENTE", {{"0", "Produção"}, {"1", "Homologação"}});
        v->Marca(&atualizar, "ATUALIZARXML");
        v->Memo(&memo, "FORMATOALERTA");
        v->Segredo(&token, "TOKEN");
        v->Segredo(&proxy, "PROXY_SENHA");
    }
    void TearDown() override
    {
        // The binder works on linha and linha on dados, so they are released in that order before
        // the base class closes the database.
        v.reset();
        linha.reset();
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // Reads the column from the table and not from linha, so the checks see what was really
    // posted.
    QVariant Gravado(const char* coluna)
    {
        return dados->Valor(QString("SELECT %1 FROM VENDAS_PARAMETROS WHERE EMPRESA = 1").arg(coluna));
    }
    std::unique_ptr<TConjuntoDados> linha;
    std::unique_ptr<TVinculoCampos> v;
    // Declared after v, these widgets would be destroyed before it; the v.reset() in TearDown
    // makes sure the binder goes first.
    QLineEdit uf, token, proxy;
    QComboBox ambiente;
    QCheckBox atualizar;
    QPlainTextEdit memo;
};

TEST_F(VinculoTeste, CarregaGravaCancelaEMarcaAlteracao)
{
    v->Carregar();
    EXPECT_EQ(uf.text(), "GO");
    EXPECT_EQ(ambiente.currentText(), "Homologação");
    EXPECT_TRUE(atualizar.isChecked());
    EXPECT_EQ(memo.toPlainText(), "linha");
    // Filling the widgets is not counted as a change by the user.
    EXPECT_FALSE(v->Alterado());

    ambiente.setCurrentIndex(0);
    atualizar.setChecked(false);
    memo.setPlainText("outra");
    EXPECT_TRUE(v->Alterado());
    v->Cancelar();
    EXPECT_FALSE(v->Alterado());
    EXPECT_EQ(ambiente.currentText(), "Homologação");

    // Made again because Cancelar undid the first edits. The memo is not touched this time, so
    // "linha" must still be stored.
    ambiente.setCurrentIndex(0);
    atualizar.setChecked(false);
    linha->Editar();
    v->Gravar();
    linha->Postar();
    EXPECT_EQ(Gravado("AMBIENTE").toInt(), 0); // the value, not the caption
    EXPECT_EQ(Gravado("ATUALIZARXML").toString().trimmed(), "N");
    EXPECT_EQ(Gravado("FORMATOALERTA").toString(), "linha");
    EXPECT_EQ(Gravado("TOKEN").toString(), "CSC-EM-CLARO"); // a secret left as loaded stays as stored
}

TEST_F(VinculoTeste, SegredoDigitadoVaiCifradoEVoltaEmClaro)
{
    v->Carregar();
    // A value stored in clear is still read.
    EXPECT_EQ(v->SegredoClaro(&token), "CSC-EM-CLARO");
    token.setText("0123456789ABCDEF0123456789ABCDEF");
    proxy.setText("senha do proxy");
    // The typed text is returned as it is, before any save has enciphered it.
    EXPECT_EQ(v->SegredoClaro(&token), "0123456789ABCDEF0123456789ABCDEF");
    linha->Editar();
    v->Gravar();
    linha->Postar();
    for (const char* c : {"TOKEN", "PROXY_SENHA"}) {
        const QString guardado = Gravado(c).toString();
        EXPECT_TRUE(guardado.startsWith("GCM1:")) << c;
        EXPECT_FALSE(guardado.contains("0123456789") || guardado.contains("proxy")) << c;
    }
    // The row is located again so that the binder loads what was stored.
    ASSERT_TRUE(linha->Localizar({1}));
    v->Carregar();
    EXPECT_TRUE(token.text().startsWith("GCM1:")); // the field shows the stored form
    EXPECT_EQ(v->SegredoClaro(&token), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(v->SegredoClaro(&proxy), "senha do proxy");
    // Saved again untouched, the stored values are not enciphered a second time.
    const QString antes = Gravado("TOKEN").toString();
    linha->Editar();
    v->Gravar();
    linha->Postar();
    // The field holds the stored form, recognisable by its prefix, and is written back as it
    // stands.
    EXPECT_EQ(Gravado("TOKEN").toString(), antes);
}

TEST_F(VinculoTeste, ColunaInexistenteEhNomeadaENuncaGravada)
{
    QLineEdit fantasma;
    v->Texto(&fantasma, "COLUNA_QUE_NAO_EXISTE");
    v->Carregar();
    EXPECT_EQ(v->Ausentes(), QStringList{"COLUNA_QUE_NAO_EXISTE"});
    EXPECT_FALSE(fantasma.isEnabled());
    // Text set by code reaches even a disabled field, so this shows that the absent column is
    // skipped and UF is still saved.
    fantasma.setText("x");
    uf.setText("SP");
    linha->Editar();
    v->Gravar();
    linha->Postar();
    EXPECT_EQ(Gravado("UF").toString(), "SP");
}

TEST_F(VinculoTeste, ValorForaDaListaFicaComoEstava)
{
    // The list knows only 0 and 1, so 7 has no entry to select.
    dados->Executa("UPDATE VENDAS_PARAMETROS SET AMBIENTE = 7 WHERE EMPRESA = 1");
    dados->Commit();
    ASSERT_TRUE(linha->Localizar({1}));
    v->Carregar();
    EXPECT_EQ(ambiente.currentIndex(), -1);
    uf.setText("MG");
    linha->Editar();
    v->Gravar();
    linha->Postar();
    // An empty selection is not written back: saving UF leaves the 7 alone instead of turning it
    // into null or the first entry.
    EXPECT_EQ(Gravado("AMBIENTE").toInt(), 7);
}

} // namespace
