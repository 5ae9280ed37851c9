/*
 * Checks the NF-e engine around its documents: how it classifies status codes and XML texts, which
 * schema files and service addresses it picks, when it reports a change of status, and how it is
 * tied to a printer and a mail component. Two test doubles take the place of those components: one
 * logs the printing asked of it, the other fails when sending. Printer and engine point at each
 * other without owning each other, so either may be destroyed first and the other must then drop
 * its pointer. The last tests cover the document list, its owner and the values a new document
 * starts with.
 */
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/engine/FiscMail.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"

#include <gtest/gtest.h>

namespace {

// A printer that records what the engine asked of it.
class DANFeTeste : public TFiscNFeDANFe
{
public:
    // The defaults describe an NFC-e printer, and the test of a new document counts on tiNFCe
    // reaching its tpImp field.
    QString classe = QStringLiteral("TFiscNFeDANFCEClass");
    TFiscTipoImpressao tipo = TFiscTipoImpressao::tiNFCe;
    QString pdf;
    int indice = -1;
    QStringList chamadas;
    QString NomeClasse() const override { return classe; }
    TFiscTipoImpressao TipoImpressaoDANFE() const override { return tipo; }
    QString ArquivoPDF() const override { return pdf; }
    void SetIndexImpressaoIndividual(int i) override { indice = i; }
    void ImprimirDANFE(const TNFe* n) override
    {
        // A null document stands for the whole list, so the log tells a request for one document
        // from a request for all of them.
        chamadas << (n ? QStringLiteral("DANFE:1") : QStringLiteral("DANFE:todas"));
    }
    void ImprimirDANFECancelado(const TNFe*) override { chamadas << QStringLiteral("Cancelado"); }
    void ImprimirDANFEResumido(const TNFe*) override { chamadas << QStringLiteral("Resumido"); }
    void ImprimirDANFEPDF(const TNFe* n) override
    {
        chamadas << (n ? QStringLiteral("PDF:1") : QStringLiteral("PDF:todas"));
    }
    void ImprimirDANFEPDF(QIODevice& s, const TNFe*) override
    {
        // The bytes give the stream some content, so that a caller can tell it was written to.
        s.write("%PDF");
        chamadas << QStringLiteral("PDF:stream");
    }
    void ImprimirDANFEResumidoPDF(const TNFe*) override { chamadas << QStringLiteral("ResumidoPDF"); }
    void ImprimirDANFEResumidoPDF(QIODevice&, const TNFe*) override
    {
        chamadas << QStringLiteral("ResumidoPDF:stream");
    }
    // Printing of events and of number voiding does nothing here and leaves no entry in chamadas.
    void ImprimirEVENTO(const TNFe*) override {}
    void ImprimirEVENTOPDF(const TNFe*) override {}
    void ImprimirEVENTOPDF(QIODevice&, const TNFe*) override {}
    void ImprimirINUTILIZACAO(const TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(const TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(QIODevice&, const TNFe*) override {}
};

// Accepts every step of preparing a message and throws only in Send, so the failure strikes when
// the engine is already in its mail status.
class MailFalho : public TFiscMail
{
public:
    void Clear() override {}
    void AddAddress(const QString&, const QString&) override {}
    void SetSubject(const QString&) override {}
    void SetBody(const QString&) override {}
    void SetAltBody(const QString&) override {}
    void ClearAttachments() override {}
    void AddAttachment(const QByteArray&, const QString&) override {}
    void AddAttachmentFile(const QString&) override {}
    void AddCC(const QString&, const QString&) override {}
    void AddBCC(const QString&) override {}
    void AddReplyTo(const QString&, const QString&) override {}
    void Send() override { throw EFiscException(QStringLiteral("servidor recusou")); }
};

} // namespace

TEST(TFiscNFe, ConjuntosDeCStat)
{
    // For these codes confirmed and processed go together, and neither overlaps with cancelled.
    for (int c : {100, 120, 150}) {
        EXPECT_TRUE(TFiscNFe::CstatConfirmada(c));
        EXPECT_TRUE(TFiscNFe::CstatProcessado(c));
        EXPECT_FALSE(TFiscNFe::CstatCancelada(c));
    }
    for (int c : {101, 135, 151, 155}) {
        EXPECT_TRUE(TFiscNFe::CstatCancelada(c));
        EXPECT_FALSE(TFiscNFe::CstatConfirmada(c));
    }
    // A denied document (110) has been judged by the tax authority but does not count as
    // confirmed.
    EXPECT_FALSE(TFiscNFe::CstatConfirmada(110));
}

TEST(TFiscNFe, EhAutorizacaoPorVersaoModeloEUF)
{
    using V = TpcnVersaoDF;
    using M = TpcnModeloDF;
    // The state matters only in some rows: version 3.10 with NFC-e is false for state 13
    // (Amazonas) but true for 35 (São Paulo). The same state 13 gives true for an NF-e in 3.10, or
    // for an NFC-e in 4.00.
    const struct
    {
        V v;
        M m;
        int uf;
        bool esperado;
    } casos[] = {
        {V::ve310, M::moNFCe, 13, false}, {V::ve310, M::moNFCe, 35, true}, {V::ve300, M::moNFe, 35, false},
        {V::ve400, M::moNFCe, 13, true},  {V::ve310, M::moNFe, 13, true},  {V::ve200, M::moNFe, 35, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFiscNFe::EhAutorizacao(c.v, c.m, c.uf), c.esperado) << int(c.v) << " " << int(c.m) << " " << c.uf;
}

TEST(TFiscNFe, IdentificaSchemaPelasMarcas)
{
    // The event type is wrapped in blanks on purpose: the classification has to trim it before
    // comparing.
    const auto evento = [](const char* tipo) {
        return QStringLiteral("<evento><infEvento Id=\"x\"><tpEvento> %1 </tpEvento></infEvento></evento>")
            .arg(QLatin1String(tipo));
    };
    EXPECT_EQ(TFiscNFe::IdentificaSchema(QStringLiteral("<NFe><infNFe Id=\"1\"/></NFe>")), TSchemaNFe::schNfe);
    EXPECT_EQ(TFiscNFe::IdentificaSchema(QStringLiteral("<infCanc/>")), TSchemaNFe::schcancNFe);
    EXPECT_EQ(TFiscNFe::IdentificaSchema(QStringLiteral("<inutNFe><infInut/></inutNFe>")), TSchemaNFe::schInutNFe);
    EXPECT_EQ(TFiscNFe::IdentificaSchema(evento("110111")), TSchemaNFe::schEnvEventoCancNFe);
    // The four answers a recipient can give about a document share one schema.
    for (const char* t : {"210200", "210210", "210220", "210240"})
        EXPECT_EQ(TFiscNFe::IdentificaSchema(evento(t)), TSchemaNFe::schEnvConfRecebto) << t;
    EXPECT_EQ(TFiscNFe::IdentificaSchema(evento("110140")), TSchemaNFe::schEnvEPEC);
    EXPECT_EQ(TFiscNFe::IdentificaSchema(evento("110110")), TSchemaNFe::schEnvCCe);
    EXPECT_EQ(TFiscNFe::IdentificaSchema(evento("110112")), TSchemaNFe::schEnvCCe);
    // Text with no known mark is taken as an NF-e rather than refused, so a result of schNfe does
    // not prove that the text is one.
    EXPECT_EQ(TFiscNFe::IdentificaSchema(QStringLiteral("<qualquer/>")), TSchemaNFe::schNfe);
}

TEST(TFiscNFe, NomesDeSchemaEServico)
{
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    EXPECT_EQ(m.nfe.NomeServicoToNomeSchema(QStringLiteral("NFeAutorizacao")), QStringLiteral("Nfe"));
    // An unknown service gives an empty name, not an exception, so callers have to test for it.
    EXPECT_EQ(m.nfe.NomeServicoToNomeSchema(QStringLiteral("ServicoQueNaoExiste")), QString());
    const QString arq = m.nfe.GerarNomeArqSchema(TLayOut::LayNfeAutorizacao, 4.00);
    // Case is ignored because the schema name comes back as Nfe above, while the name expected
    // here is in lower case.
    EXPECT_TRUE(arq.endsWith(QStringLiteral("/nfe_v4.00.xsd"), Qt::CaseInsensitive)) << arq.toStdString();
    // Version 0 means that no version is known, and then no file name is built.
    EXPECT_EQ(m.nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvEPEC, 0), QString());
    // The EPEC schema name carries the model, NFCe for this engine, while the CCe name below has
    // none. The version is written with two decimals, so 1.0 gives v1.00.
    EXPECT_TRUE(
        m.nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvEPEC, 1.0).endsWith(QStringLiteral("/e110140NFCe_v1.00.xsd")));
    EXPECT_TRUE(
        m.nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 1.0).endsWith(QStringLiteral("/e110110_v1.00.xsd")));
    EXPECT_EQ(m.nfe.GetNameSpaceURI(), QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
}

TEST(TFiscNFe, EnderecoDoServicoPeloEstadoOuPelaContingencia)
{
    nfemotor::Motor m(TpcnModeloDF::moNFe);
    double versao = 0;
    QString url, servico, soap;
    m.nfe.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url, servico, soap);
    EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
    EXPECT_EQ(versao, 4.00);
    // The next call overwrites the same output variables, so the state's address is kept aside for
    // the comparison.
    const QString doEstado = url;
    // Changing the form of issue is enough to redirect the service: state and model stay the same,
    // yet another address must come back.
    m.nfe.Configuracoes().Geral().SetFormaEmissao(TFiscTipoEmissao::teSVCAN);
    m.nfe.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url, servico, soap);
    EXPECT_TRUE(url.startsWith(QStringLiteral("https://")));
    EXPECT_NE(url, doEstado);
    EXPECT_EQ(m.nfe.LerVersaoDeParams(TLayOut::LayNfeStatusServico), QStringLiteral("4.00"));
}

TEST(TFiscNFe, StatusAvisaSoNaMudancaEEmailVoltaAoOcioso)
{
    nfemotor::Motor m;
    QList<TStatusFiscNFe> vistos;
    // The handler reads the status from the engine, so the new value has to be stored before the
    // event is raised.
    m.nfe.OnStatusChange = [&] { vistos << m.nfe.Status(); };
    m.nfe.SetStatus(TStatusFiscNFe::stNFeConsulta);
    // Setting the status already in force raises no event, which is why only two entries are
    // expected for three calls.
    m.nfe.SetStatus(TStatusFiscNFe::stNFeConsulta);
    m.nfe.SetStatus(TStatusFiscNFe::stIdle);
    EXPECT_EQ(vistos, (QList<TStatusFiscNFe>{TStatusFiscNFe::stNFeConsulta, TStatusFiscNFe::stIdle}));

    vistos.clear();
    MailFalho mail;
    m.nfe.SetMAIL(&mail);
    // The exception of the mail component must reach the caller, and the engine must still go back
    // to idle on the way out; otherwise it would stay in the mail status after a failed message.
    EXPECT_THROW(m.nfe.EnviarEmail(QStringLiteral("a@b.c"), QStringLiteral("x")), EFiscException);
    EXPECT_EQ(vistos, (QList<TStatusFiscNFe>{TStatusFiscNFe::stNFeEmail, TStatusFiscNFe::stIdle}));
}

TEST(TFiscNFe, DANFELigadoNosDoisSentidosEDesligadoQuandoUmVai)
{
    // Declared outside the block so that the printer outlives the first engine.
    auto danfe = std::make_unique<DANFeTeste>();
    {
        TFiscNFe nfe;
        nfe.SetDANFE(danfe.get());
        EXPECT_EQ(danfe->FiscNFe(), &nfe);
        DANFeTeste outro;
        outro.SetFiscNFe(&nfe); // the printer's setter takes the engine from the first one
        EXPECT_EQ(nfe.DANFE(), &outro);
        // An engine has one printer at a time, so the one replaced must lose its link too, or it
        // would still point at an engine that no longer knows it.
        EXPECT_EQ(danfe->FiscNFe(), nullptr);
        // Links the first printer again, so that the engine's end has something to undo. The other
        // printer goes before the engine, as locals are destroyed in reverse order, and is already
        // unlinked by then.
        nfe.SetDANFE(danfe.get());
    } // the engine goes: the printer forgets it
    EXPECT_EQ(danfe->FiscNFe(), nullptr);

    TFiscNFe nfe;
    {
        DANFeTeste temporario;
        nfe.SetDANFE(&temporario);
    } // the printer goes: the engine forgets it
    EXPECT_EQ(nfe.DANFE(), nullptr);
    // Printing with no printer ends in a clear message, not in the use of a null pointer.
    EXPECT_EQ(testsupport::mensagemDe([&] { nfe.NotasFiscais().Imprimir(); }),
              QStringLiteral("Componente DANFE não associado."));
}

TEST(TNotasFiscais, DonoTemDeSerOMotorDeNFe)
{
    TFiscDFe outro;
    // The constructor accepts the wider TFiscDFe pointer, so a wrong owner compiles and is caught
    // only at run time, by this message.
    EXPECT_EQ(testsupport::mensagemDe([&] { TNotasFiscais n(&outro); }),
              QStringLiteral("AOwner deve ser do tipo TFiscNFe"));
}

TEST(TNotasFiscais, NovoDocumentoComOsPadroesDaConfiguracao)
{
    nfemotor::Motor m(TpcnModeloDF::moNFCe);
    DANFeTeste danfe;
    m.nfe.SetDANFE(&danfe);
    // Printer and form of issue are set before Add, because the new document takes its starting
    // values from them.
    m.nfe.Configuracoes().Geral().SetFormaEmissao(TFiscTipoEmissao::teOffLine);
    const TNFe& n = m.nfe.NotasFiscais().Add().NFe();
    EXPECT_EQ(n.Ide.modelo, 65);
    EXPECT_EQ(n.infNFe.Versao, 4.00);
    EXPECT_EQ(n.Ide.tpAmb, TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(n.Ide.tpEmis, TFiscTipoEmissao::teOffLine);
    EXPECT_EQ(n.Ide.tpNF, TTipoNFe::tnSaida);
    EXPECT_EQ(n.Ide.verProc, QStringLiteral("FiscNFe"));
    // This value comes from the attached printer; the form of issue comes from the configuration.
    EXPECT_EQ(n.Ide.tpImp, TFiscTipoImpressao::tiNFCe);
    EXPECT_EQ(n.Emit.EnderEmit.nro, QStringLiteral("SEM NUMERO"));
    // 1058 is the code of Brazil in the country table used by the NF-e.
    EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);
}
