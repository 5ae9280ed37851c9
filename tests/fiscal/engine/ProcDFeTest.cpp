#include "fiscal/engine/ProcDFe.h"
#include "fiscal/engine/FiscDFeException.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kNsAttr = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
const QString kChave = QStringLiteral("35250311222333000181550010000000011123456780");
const QString kNFe =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                   "<infNFe Id=\"NFe35250311222333000181550010000000011123456780\" versao=\"4.00\"/>"
                   "</NFe>");

TProcDFe novo()
{
    return TProcDFe(QStringLiteral("4.00"), kNsAttr, QStringLiteral("nfeProc"), QStringLiteral("NFe"));
}

struct ProcDFeArquivos : ::testing::Test
{
    QTemporaryDir dir;
    QString gravar(const QString& nome, const QString& texto)
    {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(texto.toUtf8());
        return f.fileName();
    }
};

QString protocolo(const QString& chave, const QString& nProt, int cStat)
{
    return QStringLiteral(
               "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_4.00</verAplic><chNFe>%1</chNFe>"
               "<dhRecbto>2025-03-05T10:11:12-03:00</dhRecbto><nProt>%2</nProt><digVal>abc=</digVal>"
               "<cStat>%3</cStat><xMotivo>m</xMotivo></infProt></protNFe>")
        .arg(chave, nProt)
        .arg(cStat);
}

} // namespace

TEST(TProcDFe, TextosDadosSoSaoEmbrulhados)
{
    TProcDFe p = novo();
    p.XML_DFe = kNFe;
    p.XML_prot = QStringLiteral("<protNFe versao=\"4.00\"/>");
    EXPECT_EQ(p.GerarXML(), QStringLiteral("<nfeProc ") + kNsAttr + QStringLiteral(" versao=\"4.00\">") +
                                kNFe.mid(kNFe.indexOf("<NFe")) +
                                QStringLiteral("<protNFe versao=\"4.00\"/></nfeProc>"));

    // A document element whose first attribute is not its namespace is not found.
    p.XML_DFe = QStringLiteral("<NFe a=\"1\" xmlns=\"x\"><infNFe/></NFe>");
    EXPECT_EQ(p.GerarXML(), QStringLiteral("<nfeProc ") + kNsAttr +
                                QStringLiteral(" versao=\"4.00\"><protNFe versao=\"4.00\"/></nfeProc>"));
    p.XML_prot.clear();
    p.XML_DFe = kNFe;
    EXPECT_EQ(p.GerarXML(), QString());
}

TEST_F(ProcDFeArquivos, ProtocoloDoReciboEhODaChaveDoDocumento)
{
    TProcDFe p = novo();
    p.PathDFe = gravar("nfe.xml", kNFe);
    const QString outra = QStringLiteral("35250311222333000181550010000000021123456785");
    p.PathRetConsReciDFe =
        gravar("rec.xml", QStringLiteral("<retConsReciNFe versao=\"4.00\" ") + kNsAttr +
                              QStringLiteral("><cStat>104</cStat>") + protocolo(outra, "135250000000001", 100) +
                              protocolo(kChave, "135250000000002", 100) + QStringLiteral("</retConsReciNFe>"));
    const QString r = p.GerarXML();
    EXPECT_EQ(p.chDFe, kChave);
    EXPECT_EQ(p.nProt, "135250000000002");
    EXPECT_TRUE(r.contains("<infProt Id=\"ID135250000000002\"><tpAmb>2</tpAmb>")) << r.toStdString();
    EXPECT_FALSE(r.contains(outra));
    EXPECT_TRUE(r.endsWith("</protNFe></nfeProc>"));
}

TEST_F(ProcDFeArquivos, ProtocoloDaConsultaPorSituacao)
{
    const QString cab =
        QStringLiteral("<retConsSitNFe versao=\"4.00\" ") + kNsAttr +
        QStringLiteral("><tpAmb>2</tpAmb><verAplic>SP_4.00</verAplic><cStat>%1</cStat><xMotivo>x</xMotivo>"
                       "<chNFe>") +
        kChave + QStringLiteral("</chNFe>");
    struct Caso
    {
        int cStat;
        const char* nProtEsperado;
    } casos[] = {{135, "135250000000001"}, {101, "135250000000009"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cStat);
        TProcDFe p = novo();
        p.PathDFe = gravar("nfe.xml", kNFe);
        p.PathRetConsSitDFe = gravar(
            "sit.xml",
            cab.arg(c.cStat) +
                QStringLiteral("<protNFe versao=\"4.00\"><infProt><dhRecbto>2025-03-05T10:00:00-03:00</dhRecbto>"
                               "<nProt>135250000000001</nProt><digVal>d=</digVal></infProt></protNFe>"
                               "<retCancNFe versao=\"4.00\"><infCanc><dhRecbto>2025-03-06T10:00:00-03:00</dhRecbto>"
                               "<nProt>135250000000009</nProt></infCanc></retCancNFe></retConsSitNFe>"));
        const QString r = p.GerarXML();
        EXPECT_TRUE(r.contains(QStringLiteral("<infProt Id=\"ID%1\">").arg(QLatin1String(c.nProtEsperado))))
            << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("<nProt>%1</nProt>").arg(QLatin1String(c.nProtEsperado))));
        EXPECT_TRUE(r.contains("<cMsg></cMsg>")); // absent from the answer: an empty element
        EXPECT_TRUE(r.contains(QStringLiteral("<cStat>%1</cStat>").arg(c.cStat)));
    }
}

TEST_F(ProcDFeArquivos, ProtocoloDosCamposComOFusoDoAutorizador)
{
    struct Caso
    {
        const char* verAplic;
        const char* chave;
        const char* offset;
    } casos[] = {{"SP_NFE_4.00", "35250311222333000181550010000000011123456780", "-03:00"},
                 {"SVRS202401", "13250311222333000181550010000000011123456780", "-04:00"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.verAplic);
        TProcDFe p = novo();
        p.PathDFe = gravar("nfe.xml", QString(kNFe).replace(kChave, QLatin1String(c.chave)));
        p.verAplic = QLatin1String(c.verAplic);
        p.nProt = QStringLiteral("ID135-250000000001");
        p.dhRecbto = QDateTime(QDate(2025, 3, 5), QTime(10, 11, 12));
        p.tpAmb = TFiscTipoAmbiente::taHomologacao;
        p.cStat = 100;
        const QString r = p.GerarXML();
        EXPECT_TRUE(r.contains(QStringLiteral("<infProt Id=\"ID135250000000001\"><tpAmb>2</tpAmb>")))
            << r.toStdString();
        EXPECT_TRUE(
            r.contains(QStringLiteral("<dhRecbto>2025-03-05T10:11:12%1</dhRecbto>").arg(QLatin1String(c.offset))))
            << r.toStdString();
        EXPECT_TRUE(r.contains("<cStat>100</cStat><xMotivo></xMotivo><cMsg>0</cMsg><xMsg></xMsg>"));
    }
}

TEST_F(ProcDFeArquivos, ArquivoAusenteOuSemChave)
{
    TProcDFe p = novo();
    p.PathDFe = dir.filePath("nao-existe.xml");
    try {
        p.GerarXML();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_STREQ(e.what(), "Arquivo não encontrado");
    }
    p.PathDFe = gravar("semchave.xml", "<NFe xmlns=\"x\"/>");
    try {
        p.GerarXML();
        FAIL();
    } catch (const EFiscDFeException& e) {
        EXPECT_STREQ(e.what(), "Numero da chave da DFe:Nenhum valor informado");
    }
}

TEST(TProcDFe, AssignNaoCopiaOQueOConstrutorDefine)
{
    TProcDFe a(QStringLiteral("3.00"), QStringLiteral("xmlns=\"c\""), QStringLiteral("cteProc"), QStringLiteral("CTe"));
    a.nProt = "1";
    a.cStat = 100;
    a.XML_prot = "<p/>";
    a.dhRecbto = QDateTime(QDate(2025, 1, 1), QTime(1, 0));
    TProcDFe b = novo();
    b.Assign(a);
    EXPECT_EQ(b.nProt, "1");
    EXPECT_EQ(b.cStat, 100);
    EXPECT_EQ(b.XML_prot, "<p/>");
    EXPECT_EQ(b.dhRecbto, a.dhRecbto);
    EXPECT_EQ(b.ptagGrupo(), "nfeProc");
    EXPECT_EQ(b.pVersao(), "4.00");
}
