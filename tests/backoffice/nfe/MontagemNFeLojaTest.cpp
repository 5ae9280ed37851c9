// The NF-e of the demonstration shop as a new user composes it on its first day: the form's editor
// fills the items from the shop's products (a product in sizes, the basic basket kit), the save
// recalculates them, and the document built from those rows is signed and passes the official
// schema, in the preview (nothing stored) and for the transmission.
#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/MontagemNFe.h"
#include "tests/support/lojademo/LojaDemoNFeTeste.h"

#include <QSqlQuery>

namespace {

Currency c(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

class MontagemNFeLojaTeste : public testsupport::LojaDemoNFeTeste
{
protected:
    std::unique_ptr<TEdicaoNFe> nfe;

    void SetUp() override
    {
        LojaDemoNFeTeste::SetUp();
        nfe = std::make_unique<TEdicaoNFe>(*dados, *estoque);
    }

    void TearDown() override
    {
        nfe.reset();
        LojaDemoNFeTeste::TearDown();
    }

    void lancar(int produto, const char* qtd, int grade = 0)
    {
        nfe->InserirItem();
        nfe->DefinirItem(QStringLiteral("ID_PRODUTO"), produto);
        if (grade > 0) nfe->DefinirItem(QStringLiteral("FK_GRADE"), grade);
        nfe->DefinirItem(QStringLiteral("QTD"), c(qtd).toVariant());
        try {
            nfe->GravarItem();
        } catch (const ENCMNaoEncontrado&) {
            // The item stays saved; the notice is the form's.
        }
    }

    // A new NF-e for `cliente` with a grocery item, two T-shirts of size P and the basket kit,
    // saved as F2 saves it.
    int compor(int cliente)
    {
        TAberturaNFe a;
        EXPECT_TRUE(nfe->Abrir(a));
        nfe->DefinirMaster(QStringLiteral("ID_CLIENTE"), cliente);
        nfe->GravarMaster();
        lancar(1, "3");
        lancar(91, "2", 1);
        lancar(90, "1");
        nfe->Gravar();
        return nfe->Codigo();
    }

    QString itens(int codigo)
    {
        QStringList r;
        QSqlQuery q = dados->Executa(QStringLiteral("SELECT ITEM, ID_PRODUTO, QTD, TOTAL FROM NFE_DETALHE WHERE "
                                                    "FKNFE = ? ORDER BY ITEM, CODIGO"),
                                     {codigo});
        while (q.next())
            r << QStringLiteral("%1:%2x%3=%4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(Currency::fromVariant(q.value(2)).toString(2), Currency::fromVariant(q.value(3)).toString(2));
        return r.join(QLatin1Char(' '));
    }

    NotaFiscal& montar(TMontagemNFe& m, int codigo)
    {
        motor->NotasFiscais().Clear();
        NotaFiscal& n = m.MontaNFe(*motor, codigo, nfe->Master().Texto(QStringLiteral("NUMERO")));
        n.Assinar();
        try {
            n.Validar();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << n.ErroValidacaoCompleto().toStdString() << "\n"
                          << n.XMLOriginal().toStdString();
        }
        return n;
    }
};

TEST_F(MontagemNFeLojaTeste, EspelhoETransmissaoDaNotaDaLoja)
{
    dados->Executa(QStringLiteral("UPDATE PRODUTO SET EXPLODIR_NF = 'S' WHERE CODIGO = 90"));
    dados->Commit();
    const int codigo = compor(2);
    const QString antes = itens(codigo);

    TMontagemNFe espelho(*dados);
    espelho.DefinirEditor(nfe.get());
    espelho.Modo = TModoMontagemNFe::SemGravar;
    NotaFiscal& previa = montar(espelho, codigo);
    EXPECT_EQ(itens(codigo), antes);
    const TNFe& f = previa.NFe();
    EXPECT_EQ(f.Emit.CRT, TpcnCRT::crtSimplesNacional);
    EXPECT_EQ(f.Dest.indIEDest, TindIEDest::inNaoContribuinte);
    ASSERT_EQ(f.Det.Count(), 6); // the kit's four components in its place
    EXPECT_EQ(f.Det[0].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_TRUE(f.Det[1].Prod.xProd.startsWith(QStringLiteral("CAMISETA ALGODAO BASICA - P BRANCA")))
        << f.Det[1].Prod.xProd.toStdString();
    EXPECT_EQ(f.Det[0].Imposto.IBSCBS.cClassTrib, QStringLiteral("000001"));
    EXPECT_EQ(f.Total.ICMSTot.vProd, nfe->Master().Moeda(QStringLiteral("SUBTOTAL")));
    EXPECT_GT(f.Total.ICMSTot.vTotTrib, Currency());
    EXPECT_EQ(nfe->Itens().size(), 3);

    TMontagemNFe transmissao(*dados);
    transmissao.DefinirEditor(nfe.get());
    NotaFiscal& enviada = montar(transmissao, codigo);
    EXPECT_EQ(enviada.NFe().Det.Count(), 6);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?"), {codigo}).toInt(), 6);
    EXPECT_EQ(nfe->Itens().size(), 6);
}

// The shop's company customer keeps "ISENTO" as its registration: an exempt recipient without
// the word in the document.
TEST_F(MontagemNFeLojaTeste, ClienteComInscricaoIsento)
{
    const int codigo = compor(4);
    TMontagemNFe m(*dados);
    NotaFiscal& n = montar(m, codigo);
    EXPECT_EQ(n.NFe().Dest.indIEDest, TindIEDest::inIsento);
    EXPECT_TRUE(n.NFe().Dest.IE.isEmpty());
    EXPECT_EQ(n.NFe().Det.Count(), 3); // no fiscal kit: the basket goes as it is
}

} // namespace
