// F6, F8, Ctrl+E and the month's closing: the DANFCe printed on the roll, the e-mail form's fields,
// the WhatsApp queue, and the March closing of two companies (period check, pending receipts, one
// PDF and one XML per receipt, the archive of exactly those XML files, the list PDF, the e-mail).
#include "tests/support/nfce/GestaoFixture.h"

#include "common/integracao/TalvaneSelo.h"
#include "simulacao/SmtpTeste.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

using namespace gestaonfce;

namespace {

// Every test starts from the same six March receipts, four of company 1 and two of company 2.
// Company 2's are there to be left out: they include a saved receipt that would block the closing
// if it were counted.
class Fechamento : public GestaoFixture
{
protected:
    void SetUp() override
    {
        GestaoFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below would run on a fixture that is half built.
        if (HasFatalFailure()) return;
        TTalvaneSelo::DefinirChave(QByteArray(32, 's'));
        // RDB$DATABASE holds exactly one row, so this inserts the company once, or not at all when
        // it already exists.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ) SELECT 2, 'OUTRA LOJA', 'OUTRA', '99888777000166' "
             "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM EMPRESA WHERE CODIGO = 2)");
        exec("UPDATE EMPRESA SET EMAIL_CONTADOR = 'contador@escritorio.com' WHERE CODIGO = 1");
        dados->Commit();
        // The filter belongs to the screen object, so the period is set after the new screen is
        // created; set earlier, it would be lost with the old one.
        novaGestao(true);
        gestao->Filtro.inicio = QDate(2026, 3, 1);
        gestao->Filtro.fim = QDate(2026, 3, 31);
        // The closing's receipts: two authorised, one cancelled (without its cancellation XML), one
        // inutilised; the other company has a disagreeing and a saved one.
        nfce(1, 301, "T", xmlNFCe(301));
        nfce(2, 302, "C", xmlNFCe(302));
        nfce(3, 303, "T", xmlNFCe(303));
        nfce(4, 304, "I", QString(), "INUTILIZADA304");
        nfce(5, 305, "T", xmlNFCe(305), {}, 2);
        // The header keeps its total of 10 while its only line now says 1, which is what makes
        // this receipt disagree.
        exec("UPDATE NFCE_DETALHE SET TOTAL = 1 WHERE FKVENDA = 5");
        nfce(6, 306, "G", QString(), {}, 2);
        dados->Commit();
    }
    void TearDown() override
    {
        // The key is set through a static call and would outlive the fixture, so it is cleared
        // here for the tests that follow.
        TTalvaneSelo::DefinirChave({});
        GestaoFixture::TearDown();
    }
    QString xmlNFCe(int numero)
    {
        TFiscNFeServicos motor;
        testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), pasta.filePath("motor"));
        motor.SetRelogio(relogioMotor);
        NotaFiscal& n = motor.NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        // The number has to be set before signing, because it is part of the key and of the signed
        // content. The key is then taken from the signed document and kept in chaves, where the
        // tests find the expected file names.
        n.NFe().Ide.nNF = numero;
        n.Assinar();
        chaves[numero] = n.NumID();
        return n.XMLAssinado();
    }
    void nfce(int codigo, int numero, const char* situacao, const QString& xml, QString chave = {}, int empresa = 1)
    {
        // Arguments are evaluated before the body runs, so a call that passes xmlNFCe(numero)
        // already finds the key in chaves. For a number that was never signed, such as 306,
        // value() returns an empty string and adds no entry.
        if (chave.isEmpty()) chave = chaves.value(numero);
        // An empty xml is stored as NULL and not as an empty text. The header total of 10 equals
        // the single line inserted below, so a receipt agrees with its lines unless a test changes
        // one of them.
        exec("INSERT INTO NFCE_MASTER (CODIGO, SERIE, NUMERO, MODELO, TOTAL, CHAVE, SITUACAO, FKEMPRESA, DATA_EMISSAO, "
             "FK_USUARIO, XML, ID_CLIENTE, TRIB_FED, TRIB_EST, TRIB_MUN, TRIB_IMP) VALUES (?, '1', ?, '65', 10, ?, ?, ?, "
             "?, 1, ?, 1, 1, 2, 0, 0)",
             {codigo, numero, chave, QString::fromLatin1(situacao), empresa, QDate(2026, 3, 10),
              xml.isEmpty() ? QVariant() : QVariant(xml)});
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, "
             "TOTAL) VALUES (?, ?, 1, 1, 1, 10, 10, 0, 0, 10)",
             {codigo * 100, codigo});
    }
    // Searches subfolders too and returns bare names, sorted because QDirIterator promises no
    // order. A folder that does not exist gives an empty list, so "no files" also covers "folder
    // never created".
    QStringList arquivos(const QString& raiz, const QString& filtro)
    {
        QStringList r;
        QDirIterator it(raiz, {filtro}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) r << QFileInfo(it.next()).fileName();
        r.sort();
        return r;
    }
    QStringList entradasZip(const QString& zip)
    {
        QProcess p;
        // The -Z1 option prints one entry name per line. If unzip is missing or fails, the list is
        // empty and the comparison with the expected names fails.
        p.start("unzip", {"-Z1", zip});
        p.waitForFinished(30000);
        QStringList r = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        r.sort();
        return r;
    }
    void smtp(int porta)
    {
        // A column name cannot be a bound parameter, so it is placed in the text from this fixed
        // list, and only the value is bound. The password is stored encrypted, while the test
        // server is given the plain one.
        for (const auto& [c, v] :
             std::vector<std::pair<QString, QVariant>>{{"EMAILHOST", "127.0.0.1"},
                                                       {"EMAILPORTA", QString::number(porta)},
                                                       {"EMAILUSER", "loja@teste.local"},
                                                       {"EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP")},
                                                       {"EMAILSSL", "N"},
                                                       {"EMAILTLS", "N"}})
            exec(QStringLiteral("UPDATE VENDAS_PARAMETROS SET %1 = ? WHERE EMPRESA = 1").arg(c), {v});
        dados->Commit();
    }
    QMap<int, QString> chaves;
    // Must stay declared before trocaDestino. Members are initialised in declaration order, and
    // the installer below fills this pointer; declared after it, the nullptr would overwrite the
    // pointer just set.
    testsupport::TRLDestinoGravador* destino = nullptr;
    TServico<TRLDestino>::Troca trocaDestino = testsupport::InstalarDestinoGravador(destino);
};

} // namespace

TEST_F(Fechamento, PeriodoForaDeUmMesERecusado)
{
    struct Caso
    {
        QDate ini, fim;
        // The first case is shorter than a month but crosses from March into April. The second
        // begins and ends in March, but of different years, so comparing month numbers alone would
        // let it through.
        bool valido;
    } casos[] = {{QDate(2026, 3, 15), QDate(2026, 4, 2), false},
                 {QDate(2026, 3, 1), QDate(2027, 3, 31), false},
                 {QDate(2026, 3, 1), QDate(2026, 3, 31), true}};
    for (const Caso& c : casos) {
        // Messages pile up on the fixture, and the exact comparison below needs a list holding
        // only this round's.
        dialogos->registros.clear();
        gestao->Filtro.inicio = c.ini;
        gestao->Filtro.fim = c.fim;
        if (!c.valido) {
            EXPECT_FALSE(gestao->BitBtn1Click());
            EXPECT_EQ(mensagens(), QStringList{"Período Inválido"});
        } else {
            EXPECT_FALSE(mensagens().contains("Período Inválido"));
        }
    }
    EXPECT_TRUE(arquivos(pasta.filePath("nfe"), "*-nfe.xml").isEmpty());
}

TEST_F(Fechamento, GravadoDaEmpresaRecusaAntesDeQualquerArquivo)
{
    // Company 1 gets its own saved receipt; the one from SetUp belongs to company 2 and does not
    // block. Passing "x" keeps the lookup in chaves from being used.
    nfce(7, 307, "G", QString(), "x");
    dados->Commit();
    EXPECT_FALSE(gestao->BitBtn1Click());
    EXPECT_TRUE(mensagens().contains(
        "Existem NFC-E com DUPLICIDADE, GRAVADO E/OU OFFLINE!\nNão à Possivel Continuar!"))
        << mensagens().join(" | ").toStdString();
    // The pending receipts must be found before the first receipt is written, or a refused closing
    // would leave some of its PDF and XML files behind.
    EXPECT_TRUE(arquivos(pasta.filePath("pdf"), "*.pdf").isEmpty());
    EXPECT_TRUE(arquivos(pasta.filePath("nfe"), "*-nfe.xml").isEmpty());
}

TEST_F(Fechamento, MarcoComArquivoDeExatamenteEssesXMLEListaEEmail)
{
    const std::optional<TGestaoNFCe::TPaginaMesNFCe> p = gestao->btnPDFClick();
    ASSERT_TRUE(p) << mensagens().join(" | ").toStdString();
    EXPECT_EQ(p->Email, "contador@escritorio.com");
    EXPECT_TRUE(p->Arquivo.endsWith("/nfe/11222333000181/202603.ZIP")) << p->Arquivo.toStdString();
    EXPECT_TRUE(p->PastaRelatorio.endsWith("/nfe/11222333000181/202603/"));
    // A file of another month sits in the engine's folder: never packed.
    QDir().mkpath(pasta.filePath("nfe/outro"));
    QFile velho(pasta.filePath("nfe/outro/35260211222333000181650010000009991000009990-nfe.xml"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("<NFe/>");
    velho.close();

    std::vector<std::pair<int, int>> progresso;
    ASSERT_TRUE(gestao->BitBtn1Click([&](int a, int t) { progresso.emplace_back(a, t); }))
        << mensagens().join(" | ").toStdString();
    // The total is 3 although company 1 has four receipts: the inutilised 304 has no XML to export
    // and is not counted.
    EXPECT_EQ(progresso, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(mensagens().contains("Compactação concluída!"));
    const QStringList esperados{chaves[301] + "-nfe.xml", chaves[302] + "-nfe.xml", chaves[303] + "-nfe.xml"};
    EXPECT_EQ(entradasZip(p->Arquivo), esperados);
    EXPECT_FALSE(QFile::exists(p->Arquivo + ".tmp"));
    // One DANFCe PDF per receipt, the cancelled one marked as such.
    const QStringList pdfs = arquivos(pasta.filePath("pdf"), "*.pdf");
    EXPECT_EQ(pdfs, (QStringList{chaves[301] + "-nfe.pdf", chaves[302] + "-cancelado-nfe.pdf", chaves[303] + "-nfe.pdf"}));
    const QString lista = p->PastaRelatorio + "Lista NFC-e202603.pdf";
    ASSERT_TRUE(QFile::exists(lista));
    const QString texto = testpdf::texto(lista);
    // The list covers more than the archive: 304 appears in it without having a PDF or an XML of
    // its own, while 305 is absent because it belongs to company 2.
    for (const char* n : {"301", "302", "303", "304"}) EXPECT_TRUE(texto.contains(n)) << n << texto.toStdString();
    EXPECT_FALSE(texto.contains("305"));

    // The accountant's e-mail.
    testsupport::ServidorSmtpTeste servidor(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                            "SENHA-SMTP");
    // The server's port is known only once it has been created, so the mail settings are written
    // after it.
    smtp(servidor.Porta());
    dialogos->registros.clear();
    // An address made only of blanks counts as empty. The single message found on the server
    // further down also shows that this call sent nothing.
    EXPECT_FALSE(gestao->Button1Click("  "));
    EXPECT_EQ(mensagens(), QStringList{"Informe E-mail do Contador!"});
    std::vector<int> etapas;
    ASSERT_TRUE(gestao->Button1Click("Contador@Escritorio.com", [&](int e) { etapas.push_back(e); }))
        << mensagens().join(" | ").toStdString();
    EXPECT_EQ(etapas, (std::vector<int>{1, 2, 3}));
    const auto ms = servidor.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    // The address was typed with capitals and reaches the server in lower case.
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"contador@escritorio.com"});
    const std::string& m = ms[0].dados;
    EXPECT_NE(m.find("XML E DANFE NFC-e REF.202603"), std::string::npos);
    EXPECT_NE(m.find("202603.ZIP"), std::string::npos);
    EXPECT_NE(m.find("Lista NFC-e202603.pdf"), std::string::npos) << m.substr(0, 1500);

    // Without the archive nothing is sent.
    QFile::remove(p->Arquivo);
    dialogos->registros.clear();
    EXPECT_FALSE(gestao->Button1Click("contador@escritorio.com"));
    EXPECT_EQ(mensagens(), QStringList{"Arquivo não existe"});
    EXPECT_EQ(servidor.Mensagens().size(), 1u);
}

TEST_F(Fechamento, FalhaNaTerceiraNFCeNaoDeixaArquivo)
{
    ASSERT_TRUE(gestao->btnPDFClick());
    ASSERT_TRUE(gestao->BitBtn1Click());
    // The first closing succeeds on purpose. With a real archive in place, its absence at the end
    // proves that the failed run removed the old one, which could otherwise be mailed as if it
    // were current.
    const QString zip = gestao->PaginaMes().Arquivo;
    ASSERT_TRUE(QFile::exists(zip));
    // The third receipt lost its XML: the closing stops there and no archive is left to mail.
    exec("UPDATE NFCE_MASTER SET XML = NULL WHERE CODIGO = 3");
    dados->Commit();
    dialogos->registros.clear();
    EXPECT_FALSE(gestao->BitBtn1Click());
    EXPECT_TRUE(mensagens().contains("ERRO XML não encontrado NFCe.303")) << mensagens().join(" | ").toStdString();
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_FALSE(QFile::exists(zip + ".tmp"));
}

TEST_F(Fechamento, EmailWhatsAppEImpressaoDaNFCeSelecionada)
{
    exec("UPDATE PESSOA SET EMAIL1 = 'cliente@exemplo.com', WHATSAPP = '11987654321' WHERE CODIGO = 1");
    exec("UPDATE NFCE_MASTER SET DATA_EMISSAO = ? WHERE FKEMPRESA = 1", {relogio.date()});
    dados->Commit();
    selecionar(1, 0);
    // F8: the e-mail form's fields.
    const auto e = gestao->btnEmailClick();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Assunto, "NFC-e nº301");
    EXPECT_EQ(e->Mensagem, "SEGUE EM ANEXO XML E DANFE NFC-e nº301");
    EXPECT_EQ(e->Destinatario, "cliente@exemplo.com");
    EXPECT_EQ(e->Anexos, QStringList{chaves[301]});
    // Ctrl+E: the number asked (suggested from the customer) and the message queued with the PDF.
    responder({QStringLiteral("11987654321")});
    EXPECT_TRUE(gestao->btnWhatsClick()) << mensagens().join(" | ").toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MENSAGEM_ZAP"), 1);
    const QSqlRecord zap = linha("SELECT * FROM MENSAGEM_ZAP");
    // Looks through every column, so the test depends on the text being queued and not on the name
    // of the column that holds it.
    bool achou = false;
    for (int i = 0; i < zap.count(); ++i)
        if (zap.value(i).toString().contains("Conforme solicitado, segue o DANFE da NFC-e número 301.")) achou = true;
    EXPECT_TRUE(achou);
    // A placeholder key names no file: nothing is queued.
    exec("UPDATE NFCE_MASTER SET CHAVE = 'INUTILIZADA301' WHERE CODIGO = 1");
    dados->Commit();
    selecionar(1, 0);
    EXPECT_FALSE(gestao->btnWhatsClick());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MENSAGEM_ZAP"), 1);
    const auto e2 = gestao->btnEmailClick();
    ASSERT_TRUE(e2);
    // The two buttons treat the placeholder key differently: WhatsApp refuses, while the e-mail
    // form still opens, only without attachments.
    EXPECT_TRUE(e2->Anexos.isEmpty());

    // F6 "Imprimir" on a roll terminal: the DANFCe reaches the printer.
    testsupport::ImpressoraTcp impressora;
    impressora.statusNormal();
    exec("UPDATE VENDAS_TERMINAIS SET PORTA = ?, TIPOIMPRESSORA = '2' WHERE NOME = 'CAIXA01'", {impressora.endereco()});
    dados->Commit();
    gestao->Imprimir1Click();
    const QByteArray recebido = impressora.capturado();
    EXPECT_TRUE(recebido.contains("301")) << mensagens().join(" | ").toStdString();
    // F6 "Visualizar": the roll layout in the preview.
    gestao->Visualizar1Click();
    // Fatal, because calling back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(destino->trabalhos.empty()) << mensagens().join(" | ").toStdString();
    EXPECT_TRUE(destino->trabalhos.back().visualizacao);
}
