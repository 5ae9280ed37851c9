// Operations of the engine component around a send: printing after the batch (only the
// authorised documents, and only with a printer linked) and the query by key that empties the
// collection first.
#include "fiscal/nfe/model/FiscNFeImpressao.h"
#include "tests/fiscal/nfe/services/MotorServicosTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

using testsupport::SefazLocal;

namespace {

// Stands in for the printer and writes nothing. ImprimirDANFE is the one override that leaves a
// trace, so a call to any other print or PDF method does not show in impressos.
class DANFeGravador : public TFiscNFeDANFe
{
public:
    QStringList impressos;
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFEClass"); }
    TFiscTipoImpressao TipoImpressaoDANFE() const override { return TFiscTipoImpressao::tiRetrato; }
    QString ArquivoPDF() const override { return QString(); }
    void SetIndexImpressaoIndividual(int) override {}
    void ImprimirDANFE(const TNFe* n) override
    {
        // A null document is kept as "todas", so a print of the whole collection can be told from
        // a print per document, where number 12 leaves "12".
        impressos << (n ? QString::number(n->Ide.nNF) : QStringLiteral("todas"));
    }
    void ImprimirDANFECancelado(const TNFe*) override {}
    void ImprimirDANFEResumido(const TNFe*) override {}
    void ImprimirDANFEPDF(const TNFe*) override {}
    void ImprimirDANFEPDF(QIODevice&, const TNFe*) override {}
    void ImprimirDANFEResumidoPDF(const TNFe*) override {}
    void ImprimirDANFEResumidoPDF(QIODevice&, const TNFe*) override {}
    void ImprimirEVENTO(const TNFe*) override {}
    void ImprimirEVENTOPDF(const TNFe*) override {}
    void ImprimirEVENTOPDF(QIODevice&, const TNFe*) override {}
    void ImprimirINUTILIZACAO(const TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(const TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(QIODevice&, const TNFe*) override {}
};

struct Operacoes : servicosteste::MotorServicos
{
    NotaFiscal& carregar(TFiscNFeServicos& m, int numero)
    {
        // The reference goes back to the test, which still reads it after later calls to Add, so
        // documents already added must stay where they are.
        NotaFiscal& n = m.NotasFiscais().Add();
        nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
        // Set after the fixture has filled the document, since the fixture brings its own number.
        n.NFe().Ide.nNF = numero;
        return n;
    }
};

} // namespace

TEST_F(Operacoes, ImprimeSoOsAutorizadosEComImpressoraLigada)
{
    // Number 11 was authorised before: sent again it is a duplicate (204), not confirmed.
    carregar(*motor, 11);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    // Emptied so that the next batch holds just the repeated 11 and the new 12.
    motor->NotasFiscais().Clear();

    DANFeGravador danfe;
    // The engine gets the address of a local object; the SetDANFE(nullptr) further down also
    // unlinks it before it leaves scope.
    motor->SetDANFE(&danfe);
    NotaFiscal& repetida = carregar(*motor, 11);
    NotaFiscal& nova = carregar(*motor, 12);
    // The second argument asks for printing. The result is true although one of the two documents
    // is refused, so the outcome is read from each document.
    ASSERT_TRUE(motor->Enviar(QStringLiteral("2"), true, false));
    EXPECT_EQ(repetida.cStat(), 204);
    EXPECT_TRUE(nova.Confirmada());
    // The whole list is compared: an extra "11" or a "todas" would fail here.
    EXPECT_EQ(danfe.impressos, QStringList{QStringLiteral("12")});

    // Printing not asked: nothing printed.
    danfe.impressos.clear();
    motor->NotasFiscais().Clear();
    carregar(*motor, 13);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("3"), false, true));
    EXPECT_TRUE(danfe.impressos.isEmpty());

    // No printer linked: the send goes on and nothing is raised.
    motor->SetDANFE(nullptr);
    motor->NotasFiscais().Clear();
    carregar(*motor, 14);
    EXPECT_TRUE(motor->Enviar(QStringLiteral("4"), true, true));
    EXPECT_TRUE(motor->NotasFiscais().Items(0).Confirmada());
    requisicoesValidas();
}

TEST_F(Operacoes, ConsultaPorChaveEsvaziaAColecao)
{
    NotaFiscal& n = carregar(*motor, 21);
    ASSERT_TRUE(motor->Enviar(QStringLiteral("1"), false, true));
    // Copied out while n is still in the collection, because the query empties it and n must not
    // be read afterwards.
    const QString chave = n.NumID();
    // Loaded but not sent, so the count shows that the query drops every document and not just the
    // one it asks about.
    carregar(*motor, 22);
    ASSERT_EQ(motor->NotasFiscais().Count(), 2);
    ASSERT_TRUE(motor->Consultar(chave));
    EXPECT_EQ(motor->NotasFiscais().Count(), 0);
    EXPECT_EQ(motor->WebServices().Consulta().cStat(), 100);
    EXPECT_EQ(motor->WebServices().Consulta().Protocolo(), sefaz.protocoloDe(chave).nProt);
}
