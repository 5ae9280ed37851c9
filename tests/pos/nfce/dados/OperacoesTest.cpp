// The data module's operations on issued documents against the local tax authority: recovery
// of a lost answer (100 stored as the processed document, 150 accepted, 217 refused), reprint
// on the roll and on a report layout, and the e-mail of the XML and the PDF through a loopback
// SMTP server.
#include "tests/support/dmnfe/BaseSefaz.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "pos/nfce/dados/TransmissorNFCe.h"
#include "simulacao/SmtpTeste.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QFile>
#include <QSqlRecord>

using testenfce::BaseSefaz;
using testsupport::SefazLocal;

namespace {

// A DANFE whose PDF is a small file, standing in for a report layout.
class DanfePdfTeste : public TFiscNFeDANFCEClass
{
public:
    QString pasta;
    void ImprimirDANFEPDF(const TNFe*) override
    {
        m_arquivoPDF = pasta + "/danfe-teste.pdf";
        QFile f(m_arquivoPDF);
        if (f.open(QIODevice::WriteOnly)) f.write("%PDF-1.4\n% DANFE de teste\n%%EOF\n");
    }
};

} // namespace

class Operacoes : public BaseSefaz
{
protected:
    // A signed NFC-e the engine has built (not sent).
    QString assinada(int numero)
    {
        TdmNFe& m = moduloSefaz();
        m.ConfiguraNFe("NFCe");
        NotaFiscal& n = nota(m.FiscNFe, numero);
        n.Assinar();
        return n.XMLAssinado();
    }
    QVariantMap linhaNFCe(int codigo)
    {
        QSqlQuery q =
            dados->Executa("SELECT CHAVE, PROTOCOLO, XML, SITUACAO, FLAG FROM NFCE_MASTER WHERE CODIGO = ?", {codigo});
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < 5; ++i) m.insert(q.record().fieldName(i), q.value(i).toString().trimmed());
        return m;
    }
};

TEST_F(Operacoes, RecuperaNFeGuardaODocumentoProcessado)
{
    const QString xml = assinada(801);
    TTransmissorNFCe t(&modulo().FiscNFe);
    const TResultadoTransmissaoNFCe enviado = t.Enviar("1", false, true);
    ASSERT_EQ(enviado.cStat, 100);
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, SITUACAO, XML) VALUES (51, 'O', ?)", {xml});
    ASSERT_TRUE(
        modulo().RecuperaNFe(51, xml, Currency::fromInt(1), Currency::fromInt(2), Currency::fromInt(3), "NFCe"));
    const QVariantMap l = linhaNFCe(51);
    EXPECT_EQ(l["SITUACAO"], "T");
    EXPECT_EQ(l["FLAG"], "N");
    EXPECT_EQ(l["CHAVE"], enviado.Chave);
    EXPECT_EQ(l["PROTOCOLO"], enviado.Protocolo);
    EXPECT_TRUE(l["XML"].toString().contains("<nfeProc")) << l["XML"].toString().left(100).toStdString();
}

TEST_F(Operacoes, RecuperaNFeAceita150ErecusaOResto)
{
    const QString xml = assinada(802);
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, SITUACAO, XML) VALUES (52, 'O', ?)", {xml});

    // Unknown at the authority: the status in the message, the row unchanged.
    QString msg;
    try {
        (void)modulo().RecuperaNFe(52, xml, Currency(), Currency(), Currency(), "NFCe");
    } catch (const EFiscException& e) {
        msg = e.Message();
    }
    EXPECT_TRUE(msg.startsWith("Status:\r217-")) << msg.toStdString();
    EXPECT_EQ(linhaNFCe(52)["SITUACAO"], "O");

    // Authorised after the deadline (150): an authorisation, stored as such.
    SefazLocal::Roteiro r150;
    r150.cStat = 150;
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, r150);
    EXPECT_TRUE(modulo().RecuperaNFe(52, xml, Currency(), Currency(), Currency(), "NFCe"));
    EXPECT_EQ(linhaNFCe(52)["SITUACAO"], "T");

    // A type in lower case is no type: nothing stored after the consultation.
    dados->Executa("UPDATE NFCE_MASTER SET SITUACAO = 'O' WHERE CODIGO = 52");
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, r150);
    EXPECT_FALSE(modulo().RecuperaNFe(52, xml, Currency(), Currency(), Currency(), "nfce"));
    EXPECT_EQ(linhaNFCe(52)["SITUACAO"], "O");
}

TEST_F(Operacoes, ReimpressaoPelaImpressoraDoTerminal)
{
    const QString xml = assinada(803);
    const QString porta = pasta.filePath("impressora.bin");
    TdmNFe& m = modulo();

    // A roll printer (type 2): the DANFCe goes to the port and no PDF is asked of it.
    definirTerminal("TIPOIMPRESSORA", "2");
    QFile::remove(porta);
    m.ImprimirNFe(xml, "T", "NFCe", Currency::fromInt(1), Currency::fromInt(0), Currency::fromInt(0));
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.FiscNFeDANFeESCPOS1);
    EXPECT_GT(QFile(porta).size(), 100);
    EXPECT_FALSE(m.FiscNFeDANFeESCPOS1.Cancelada);

    // Any other type that is not 1 or 3 is the roll too.
    definirTerminal("TIPOIMPRESSORA", "0");
    m.ImprimirNFe(xml, "T", "NFCe", Currency(), Currency(), Currency());
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.FiscNFeDANFeESCPOS1);

    // A graphic roll (type 3): the roll DANFCe goes to the printer destination, 80 mm wide; an A4
    // terminal (type 1): the A4 page to the printer, and the authorised receipt's PDF in PATHPDF.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
    const QString pastaPdf = pasta.filePath("nfce-pdf");
    definir("PATHPDF", pastaPdf);
    definirTerminal("IMPRESSORA_FORTESREPORT", "Bobina grafica");
    definirTerminal("TIPOIMPRESSORA", "3");
    m.ImprimirNFe(xml, "T", "NFCe", Currency(), Currency(), Currency());
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.DANFCeFortesBobina);
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_FALSE(destino->trabalhos[0].visualizacao);
    EXPECT_EQ(destino->trabalhos[0].opcoes.Impressora, "Bobina grafica");
    EXPECT_NEAR(destino->trabalhos[0].documento.Paginas[0].tamanhoMm.width(), 80, 0.01);
    EXPECT_TRUE(destino->trabalhos[0].documento.Textos(0).contains("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR"));

    definirTerminal("TIPOIMPRESSORA", "1");
    m.ImprimirNFe(xml, "T", "NFCe", Currency(), Currency(), Currency());
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.FiscNFeDANFCeFortesA41);
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_NEAR(destino->trabalhos[1].documento.Paginas[0].tamanhoMm.width(), 210, 0.01);
    const QString pdfA4 = m.FiscNFeDANFCeFortesA41.ArquivoPDF();
    EXPECT_TRUE(pdfA4.startsWith(pastaPdf + "/")) << pdfA4.toStdString();
    EXPECT_TRUE(pdfA4.endsWith("-nfe.pdf")) << pdfA4.toStdString();
    EXPECT_TRUE(QFile::exists(pdfA4));
    // a cancelled receipt reprinted on A4 carries the mark, in a file of its own
    m.ImprimirNFe(xml, "C", "NFCe", Currency(), Currency(), Currency());
    ASSERT_EQ(destino->trabalhos.size(), 3u);
    EXPECT_TRUE(destino->trabalhos[2].documento.Textos(0).contains("NF-e CANCELADA"));
    EXPECT_FALSE(m.FiscNFeDANFCeFortesA41.Cancelada);

    QString msg;
    // No XML stored.
    msg.clear();
    try {
        m.ImprimirNFe(QString(), "I", "NFCe", Currency(), Currency(), Currency());
    } catch (const EFiscException& e) {
        msg = e.Message();
    }
    EXPECT_TRUE(msg.startsWith(QString::fromUtf8("Não há XML gravado para este documento - nada a imprimir.\n")))
        << msg.toStdString();
}

TEST_F(Operacoes, EmailComXMLePDF)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    definir("EMAILHOST", "127.0.0.1");
    definir("EMAILPORTA", QString::number(smtp.Porta()));
    definir("EMAILUSER", "Loja@Teste.Local");
    definir("EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP"));
    definir("EMAILSSL", "N");
    definir("EMAILTLS", "N");
    const QString xml = assinada(804);
    TdmNFe& m = modulo();
    DanfePdfTeste danfe;
    danfe.pasta = pasta.path();

    // Without the company's e-mail nothing goes.
    m.FiscNFe.SetDANFE(&danfe);
    m.EnviarEmal("Cliente@Exemplo.com", "804", xml, "Fulano");
    EXPECT_TRUE(smtp.Mensagens().empty());

    dados->Executa("UPDATE EMPRESA SET EMAIL = 'loja@teste.local' WHERE CODIGO = 7");
    m.FiscNFe.SetDANFE(&danfe);
    m.EnviarEmal("Cliente@Exemplo.com", "804", xml, "Fulano");
    const auto ms = smtp.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    const std::vector<std::string> para{"loja@teste.local", "cliente@exemplo.com"};
    EXPECT_EQ(ms[0].para, para);
    const QString dadosMsg = QString::fromStdString(ms[0].dados);
    EXPECT_TRUE(dadosMsg.contains("Subject: NFE-Fulano")) << dadosMsg.left(400).toStdString();
    const QString chave = m.FiscNFe.NotasFiscais().Items(0).NumID();
    EXPECT_TRUE(dadosMsg.contains(chave + "-nfe.xml"));
    EXPECT_TRUE(dadosMsg.contains("danfe-teste.pdf"));
    EXPECT_FALSE(textoDosLogs().contains("SENHA-SMTP"));
    m.FiscNFe.SetDANFE(nullptr);
}

TEST_F(Operacoes, ConsultaDeCadastroPreencheAPessoaEmEdicao)
{
    sefaz.cadastrar("<infCad><IE>123.456.789.110</IE><CNPJ>12345678000195</CNPJ><UF>SP</UF><cSit>1</cSit>"
                    "<indCredNFe>1</indCredNFe><indCredCTe>1</indCredCTe><xNome>EMPRESA CONSULTADA</xNome>"
                    "<xRegApur>NORMAL</xRegApur></infCad>");
    TdmNFe& m = moduloSefaz();
    TConjuntoDados pessoa(*dados, QStringLiteral("qryPessoas"));
    ASSERT_TRUE(pessoa.Inserir());
    const QString motivo = m.ConsultaIE("12.345.678/0001-95", "SP", &pessoa);
    EXPECT_EQ(motivo, QString::fromUtf8("Consulta cadastro com uma ocorrência"));
    EXPECT_EQ(pessoa.Campo("REGIME_TRIBUTARIO").toString(), "NORMAL");
    EXPECT_EQ(pessoa.Campo("IE").toString(), "123456789110");
    pessoa.Cancelar();

    // Failures are swallowed: no settings for the company gives an empty answer.
    dados->Executa("DELETE FROM VENDAS_PARAMETROS");
    EXPECT_TRUE(m.ConsultaIE("12345678000195", "SP").isEmpty());
    EXPECT_TRUE(m.ConsultaIE("", "SP").isEmpty());
}

// An NF-e authorised by the local authority, reprinted and mailed: the A4 DANFE previewed, its
// PDF in the NF-e PDF folder (none for a cancelled row), and the PDF attached to the e-mail.
TEST_F(Operacoes, DANFEDaNFeNaReimpressaoENoEmail)
{
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
    const QString pastaPdf = pasta.filePath("pdf-nfe");
    definir("PATHPDF_NFE", pastaPdf);
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFe");
    m.FiscNFe.NotasFiscais().Clear();
    NotaFiscal& n = m.FiscNFe.NotasFiscais().Add();
    nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
    ASSERT_TRUE(m.FiscNFe.Enviar("1", false, true)) << m.FiscNFe.WebServices().Enviar().xMotivo().toStdString();
    ASSERT_EQ(m.FiscNFe.WebServices().Enviar().cStat(), 100);
    const QString xml = n.XMLOriginal();
    ASSERT_TRUE(xml.contains("<nfeProc"));
    const QString chave = n.NumID();
    const QString protocolo = n.NFe().procNFe.nProt;

    m.ImprimirNFe(xml, "2", "NFe", Currency::fromInt(10), Currency(), Currency());
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.FiscNFeDANFeRL1);
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_TRUE(destino->trabalhos[0].visualizacao);
    const QString arq = QDir(pastaPdf).filePath(chave + "-nfe.pdf");
    ASSERT_TRUE(QFile::exists(arq)) << arq.toStdString();
    EXPECT_EQ(m.FiscNFeDANFeRL1.ArquivoPDF(), arq);
    const QString texto = testpdf::textoCorrido(arq);
    EXPECT_TRUE(texto.contains(QString::fromUtf8("PROTOCOLO DE AUTORIZAÇÃO DE USO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(protocolo));
    EXPECT_TRUE(texto.contains(FiscDFeUtil::FormatarChaveAcesso(chave)));
    EXPECT_TRUE(testpdf::codigos128(testpdf::pagina(arq, 1, 200)).contains(chave));

    // A cancelled row: the mark on the page, no PDF.
    QFile::remove(arq);
    m.ImprimirNFe(xml, "3", "NFe", Currency(), Currency(), Currency());
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_TRUE(destino->trabalhos[1].documento.Textos(0).contains("NF-e CANCELADA"));
    EXPECT_FALSE(m.FiscNFeDANFeRL1.Cancelada);
    EXPECT_FALSE(QFile::exists(arq));

    // The e-mail carries the A4 DANFE, even after the roll was the chosen printer.
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    definir("EMAILHOST", "127.0.0.1");
    definir("EMAILPORTA", QString::number(smtp.Porta()));
    definir("EMAILUSER", "loja@teste.local");
    definir("EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP"));
    definir("EMAILSSL", "N");
    definir("EMAILTLS", "N");
    dados->Executa("UPDATE EMPRESA SET EMAIL = 'loja@teste.local' WHERE CODIGO = 7");
    m.ImpressoraBobina();
    m.EnviarEmal("compras@casadastintas.com.br", "5001", xml, "Casa das Tintas");
    const auto ms = smtp.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    const QByteArray mensagem = QByteArray::fromStdString(ms[0].dados);
    const QByteArray nomePdf = (chave + "-nfe.pdf").toLatin1();
    const qsizetype inicio = mensagem.indexOf("filename=\"" + nomePdf + "\"");
    ASSERT_GE(inicio, 0) << mensagem.left(2000).toStdString();
    const qsizetype corpo = mensagem.indexOf("\r\n\r\n", inicio) + 4;
    const qsizetype fim = mensagem.indexOf("--", corpo);
    const QByteArray anexo = QByteArray::fromBase64(mensagem.mid(corpo, fim - corpo));
    ASSERT_TRUE(anexo.startsWith("%PDF-"));
    const QString recebido = pasta.filePath("recebido.pdf");
    QFile f(recebido);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(anexo);
    f.close();
    EXPECT_TRUE(testpdf::textoCorrido(recebido).contains(FiscDFeUtil::FormatarChaveAcesso(chave)));
}
