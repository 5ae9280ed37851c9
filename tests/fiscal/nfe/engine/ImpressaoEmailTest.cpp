/*
 * Checks how documents in a list print, mail, copy and go away, using a printing component and a
 * mailer that record their calls. Tres builds an engine with three generated documents, numbered
 * 100 to 102, and each test starts from a fresh one. Print calls travel from a document or from
 * the list to the attached recorder. Mailing uses both recorders: one writes a small PDF to disk,
 * the other refuses to send if that file is gone. Neither is attached at first, so the printing
 * and mailing tests begin with the error for its absence.
 */
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/engine/FiscMail.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Print calls leave a short text in chamadas, in call order. The stream overloads and the EVENTO
// and INUTILIZACAO methods leave none.
class DANFeGravador : public TFiscNFeDANFe
{
public:
    QString classe = QStringLiteral("TFiscNFeDANFCEClass");
    QString pasta;
    QString pdf;
    int indice = -1;
    QStringList chamadas;
    QString NomeClasse() const override { return classe; }
    TFiscTipoImpressao TipoImpressaoDANFE() const override { return TFiscTipoImpressao::tiNFCe; }
    QString ArquivoPDF() const override { return pdf; }
    void SetIndexImpressaoIndividual(int i) override { indice = i; }
    void ImprimirDANFE(const TNFe* n) override
    {
        // A null document means the whole list is being printed, which "todas" tells apart from a
        // single number.
        chamadas << (n ? QString::number(n->Ide.nNF) : QStringLiteral("todas"));
    }
    void ImprimirDANFECancelado(const TNFe*) override { chamadas << QStringLiteral("cancelado"); }
    void ImprimirDANFEResumido(const TNFe*) override { chamadas << QStringLiteral("resumido"); }
    void ImprimirDANFEPDF(const TNFe* n) override
    {
        chamadas << QStringLiteral("pdf:") + (n ? QString::number(n->Ide.nNF) : QStringLiteral("todas"));
        // A file is written just for a single document: number 100 gives pasta/100.pdf. The path
        // stays in pdf, where ArquivoPDF reads it, and f closes on leaving the block, so the bytes
        // are on disk when the call returns.
        if (n) {
            pdf = pasta + QLatin1Char('/') + QString::number(n->Ide.nNF) + QStringLiteral(".pdf");
            QFile f(pdf);
            f.open(QIODevice::WriteOnly);
            f.write("%PDF-1.4");
        }
    }
    void ImprimirDANFEPDF(QIODevice& s, const TNFe*) override { s.write("%PDF-1.4"); }
    void ImprimirDANFEResumidoPDF(const TNFe*) override { chamadas << QStringLiteral("resumidoPDF"); }
    void ImprimirDANFEResumidoPDF(QIODevice&, const TNFe*) override {}
    void ImprimirEVENTO(const TNFe*) override {}
    void ImprimirEVENTOPDF(const TNFe*) override {}
    void ImprimirEVENTOPDF(QIODevice&, const TNFe*) override {}
    void ImprimirINUTILIZACAO(const TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(const TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(QIODevice&, const TNFe*) override {}
};

class MailGravador : public TFiscMail
{
public:
    QString para, assunto, corpo;
    QList<QPair<QString, QByteArray>> anexos;
    QStringList arquivos;
    bool falhar = false;
    // Subject and body outlive a Clear; they change when they are set again.
    void Clear() override
    {
        para.clear();
        anexos.clear();
        arquivos.clear();
    }
    void AddAddress(const QString& e, const QString&) override { para = e; }
    void SetSubject(const QString& a) override { assunto = a; }
    void SetBody(const QString& c) override { corpo = c; }
    void SetAltBody(const QString&) override {}
    void ClearAttachments() override {}
    void AddAttachment(const QByteArray& c, const QString& nome) override { anexos << qMakePair(nome, c); }
    void AddAttachmentFile(const QString& a) override { arquivos << a; }
    void AddCC(const QString&, const QString&) override {}
    void AddBCC(const QString&) override {}
    void AddReplyTo(const QString&, const QString&) override {}
    void Send() override
    {
        // The PDF is still there while the message goes.
        for (const QString& a : arquivos)
            if (!QFile::exists(a)) throw EFiscException(QStringLiteral("anexo ausente: ") + a);
        // Comes after the file check, so a refusal is raised while the attachments still exist.
        if (falhar) throw EFiscException(QStringLiteral("servidor recusou"));
    }
};

struct Tres : nfemotor::Motor
{
    DANFeGravador danfe;
    Tres() : nfemotor::Motor(TpcnModeloDF::moNFCe)
    {
        nfe.Configuracoes().Arquivos().SetSalvar(false);
        // danfe.pasta is the recorder's plain path, while the other pasta is the QTemporaryDir
        // inherited from Motor. The base is built first, so the folder already exists, and PDFs
        // left there go away with it.
        danfe.pasta = pasta.path();
        for (int i = 0; i < 3; ++i) {
            NotaFiscal& n = nfe.NotasFiscais().Add();
            nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
            // Set after the fixture has filled the document and before GerarXML, so that the
            // generated text carries this number.
            n.NFe().Ide.nNF = 100 + i;
            n.GerarXML();
        }
    }
};

} // namespace

TEST(TNotasFiscais, ImpressaoPeloDANFELigado)
{
    Tres t;
    NotaFiscal& terceira = t.nfe.NotasFiscais()[2];
    // The two messages differ: a single document names DANFCe, the list names DANFE.
    EXPECT_EQ(testsupport::mensagemDe([&] { terceira.Imprimir(); }),
              QStringLiteral("Componente DANFCe não associado."));
    EXPECT_EQ(testsupport::mensagemDe([&] { t.nfe.NotasFiscais().ImprimirPDF(); }),
              QStringLiteral("Componente DANFE não associado."));

    t.nfe.SetDANFE(&t.danfe);
    terceira.Imprimir();
    terceira.ImprimirPDF();
    // The third document sits at zero-based position 2, and that is the index passed on for this
    // class name.
    EXPECT_EQ(t.danfe.indice, 2);
    t.danfe.classe = QStringLiteral("TFiscNFeDANFCEFR"); // the report-designer classes count from 1
    terceira.ImprimirPDF();
    EXPECT_EQ(t.danfe.indice, 3);
    t.nfe.NotasFiscais().Imprimir();
    t.nfe.NotasFiscais().ImprimirCancelado();
    t.nfe.NotasFiscais().ImprimirResumidoPDF();
    // The two "pdf:102" entries are the two ImprimirPDF calls made under different class names.
    // The last three come from the list, not from a document.
    EXPECT_EQ(t.danfe.chamadas,
              (QStringList{QStringLiteral("102"), QStringLiteral("pdf:102"), QStringLiteral("pdf:102"),
                           QStringLiteral("todas"), QStringLiteral("cancelado"), QStringLiteral("resumidoPDF")}));
    // Old content shows where the output starts: appended to it, the result would read
    // "sobra%PDF-1.4".
    QByteArray pdf = "sobra";
    QBuffer b(&pdf);
    b.open(QIODevice::ReadWrite);
    EXPECT_TRUE(terceira.ImprimirPDF(b));
    EXPECT_EQ(pdf, QByteArray("%PDF-1.4"));
}

TEST(TNotasFiscais, EmailComXMLPelaChaveEPDFApagadoQuandoPedido)
{
    Tres t;
    NotaFiscal& n = t.nfe.NotasFiscais()[0];
    EXPECT_EQ(testsupport::mensagemDe([&] { n.EnviarEmail(QStringLiteral("c@x.com"), QStringLiteral("Sua nota")); }),
              QStringLiteral("Componente FiscMail não associado"));

    MailGravador mail;
    t.nfe.SetMAIL(&mail);
    // The false asks for no PDF, so the send works with no DANFE attached and the XML is the sole
    // attachment.
    n.EnviarEmail(QStringLiteral("c@x.com"), QStringLiteral("Sua nota"), {QStringLiteral("Olá")}, false);
    ASSERT_EQ(mail.anexos.size(), 1);
    EXPECT_EQ(mail.anexos[0].first, n.NumID() + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(QString::fromUtf8(mail.anexos[0].second), n.XMLOriginal());
    EXPECT_TRUE(mail.arquivos.isEmpty());
    EXPECT_EQ(mail.corpo, QStringLiteral("Olá"));

    // With a DANFE: the PDF goes too and, not kept, is removed afterwards (also on failure).
    t.nfe.SetDANFE(&t.danfe);
    n.EnviarEmail(QStringLiteral("c@x.com"), QStringLiteral("Sua nota"), {}, true, {}, {}, {}, false);
    EXPECT_EQ(mail.arquivos, QStringList{t.danfe.pdf});
    EXPECT_FALSE(QFile::exists(t.danfe.pdf));
    mail.falhar = true;
    // The recorder writes 100.pdf again for this send, so the check below looks at a new file and
    // not at the one already removed.
    EXPECT_THROW(n.EnviarEmail(QStringLiteral("c@x.com"), QStringLiteral("x"), {}, true, {}, {}, {}, false),
                 EFiscException);
    EXPECT_FALSE(QFile::exists(t.danfe.pdf));
    // A failed send must also bring the engine back to idle.
    EXPECT_EQ(t.nfe.Status(), TStatusFiscNFe::stIdle);
    mail.falhar = false;
    // The last argument is left out here, and by default the PDF stays on disk.
    n.EnviarEmail(QStringLiteral("c@x.com"), QStringLiteral("x"), {}, true);
    EXPECT_TRUE(QFile::exists(t.danfe.pdf));

    // A document whose identifier is not a key is not mailed under it.
    n.NFe().infNFe.ID = QStringLiteral("NFe../../x");
    // Mailer and DANFE are attached and falhar is off again, so the identifier alone stops this
    // send. The attachment name is built from it, as the first send showed.
    EXPECT_EQ(testsupport::mensagemDe([&] { n.EnviarEmail(QStringLiteral("c@x.com"), QStringLiteral("x")); }),
              QStringLiteral("ID Inválido. Impossível Salvar XML"));
}

TEST(TNotasFiscais, ItensInseridosCopiadosERemovidos)
{
    Tres t;
    TNotasFiscais& l = t.nfe.NotasFiscais();
    // The list now holds 100, the new document, 101 and 102, so index 3 below is document 102.
    NotaFiscal& nova = l.Insert(1);
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(nova.Index(), 1);
    l.SetItem(1, l[3]);
    EXPECT_EQ(l[1].NFe().Ide.nNF, 102);
    EXPECT_EQ(l[1].XMLOriginal(), l[3].XMLOriginal());
    l[1].NFe().Ide.nNF = 7; // a copy, not the same tree
    EXPECT_EQ(l[3].NFe().Ide.nNF, 102);
    // Removing 100 moves the others down by one: the copy renumbered 7 goes from index 1 to 0.
    l.Delete(0);
    EXPECT_EQ(l[0].NFe().Ide.nNF, 7);
    EXPECT_EQ(t.nfe.NotaFiscalImpressao(0), &l[0].NFe());
    // An index past the end gives null instead of an exception.
    EXPECT_EQ(t.nfe.NotaFiscalImpressao(9), nullptr);
    l.Clear();
    EXPECT_EQ(t.nfe.NotasFiscaisCount(), 0);
}
