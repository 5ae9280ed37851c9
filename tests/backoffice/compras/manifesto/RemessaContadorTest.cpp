// The accountant's monthly package of purchase XML: the period of one month, which purchases go,
// the month folder emptied first, the name of the period's month, and the e-mail at the local SMTP
// server over STARTTLS with the test root trusted.
#include "backoffice/compras/manifesto/RemessaContador.h"
#include "common/base/ServicoDialogo.h"
#include "common/cripto/Crypt.h"
#include "common/dados/EmailSMTP.h"
#include "simulacao/SmtpTeste.h"
#include "simulacao/TestPki.h"
#include "tests/support/dmnfe/BaseDmNFe.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString chave(int n)
{
    return QStringLiteral("3525051122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'));
}

QStringList entradas(const QString& zip)
{
    QStringList r;
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &erro);
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) r << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_close(z);
    r.sort();
    return r;
}

class Remessa : public testenfce::BaseDmNFe
{
protected:
    void SetUp() override
    {
        BaseDmNFe::SetUp();
        pastaXml = pasta.filePath(QStringLiteral("xmlcompra"));
        definir(QStringLiteral("PATHXMLENTRADA"), pastaXml);
        dados->Executa("UPDATE EMPRESA SET FANTASIA = 'LOJA TESTE', EMAIL_CONTADOR = 'contador@escritorio.test' "
                       "WHERE CODIGO = 7");
        dados->Commit();
        dados->AbreEmpresa();
        dialogos = new ServicoDialogoRoteiro;
        dialogoAntes = ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(dialogos));
        xml = QStringLiteral("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">%1</nfeProc>");
    }
    void TearDown() override
    {
        ServicoDialogo::Instalar(std::move(dialogoAntes));
        BaseDmNFe::TearDown();
    }
    void compra(int id, const QVariant& ch, const char* status, const QDate& entrada, bool comXml = true, int empresa = 7)
    {
        dados->Executa("INSERT INTO COMPRA (ID, CHAVE, EMPRESA, STATUS, DTENTRADA, NR_NOTA, XML) VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {id, ch, empresa, QString::fromLatin1(status), entrada, QString::number(id),
                        comXml ? QVariant(notaXml) : QVariant(QMetaType(QMetaType::QString))});
        dados->Commit();
    }
    QString ultimaMensagem() const
    {
        return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto;
    }

    QString pastaXml, xml, notaXml;
    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> dialogoAntes;
};

} // namespace

TEST_F(Remessa, PeriodoDeUmSoMes)
{
    struct Caso
    {
        QDate inicio, fim;
        bool aceito;
    };
    const Caso casos[] = {
        {QDate(2025, 5, 1), QDate(2025, 5, 31), true},
        {QDate(2025, 5, 25), QDate(2025, 6, 5), false},
        {QDate(2025, 5, 1), QDate(2026, 5, 31), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fim.toString().toStdString());
        dialogos->registros.clear();
        TRemessaContador r(*dados);
        EXPECT_EQ(r.Gerar(c.inicio, c.fim), c.aceito);
        EXPECT_EQ(ultimaMensagem() == u("Período Inválido"), !c.aceito) << ultimaMensagem().toStdString();
    }
}

TEST_F(Remessa, SoCompraFinalizadaDeXmlComChaveDoMesEntra)
{
    // A real NF-e text, so that the engine reads what it packs.
    TFiscNFeServicos motor;
    NotaFiscal& n = motor.NotasFiscais().Add();
    nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
    motor.NotasFiscais().GerarNFe();
    notaXml = n.XMLOriginal();
    ASSERT_FALSE(notaXml.isEmpty());

    compra(1, chave(1), "F", QDate(2025, 5, 3));
    compra(2, chave(2), "F", QDate(2025, 5, 31));
    compra(3, chave(3), "F", QDate(2025, 5, 10), false);                    // typed by hand: no XML
    compra(4, QVariant(QMetaType(QMetaType::QString)), "F", QDate(2025, 5, 10)); // no key
    compra(5, chave(5), "A", QDate(2025, 5, 10));                            // open
    compra(6, chave(6), "C", QDate(2025, 5, 10));                            // cancelled
    compra(7, chave(7), "F", QDate(2025, 6, 1));                             // next month
    compra(8, chave(8), "F", QDate(2025, 5, 10), true, 9);                   // another company
    compra(9, QStringLiteral("../../../../tmp/x"), "F", QDate(2025, 5, 10)); // no key of digits

    // Left by an earlier run of the month: never sent again.
    TRemessaContador r(*dados);
    const TPainelRemessa p = r.Abrir(QDate(2025, 5, 1));
    ASSERT_TRUE(QDir().mkpath(p.PastaMes));
    QFile velho(QDir(p.PastaMes).filePath(chave(99) + QStringLiteral("-nfe.xml")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("<velho/>");
    velho.close();

    ASSERT_TRUE(r.Gerar(QDate(2025, 5, 1), QDate(2025, 5, 31)));
    // Made in June (the machine's day is irrelevant), named after May.
    EXPECT_EQ(QFileInfo(r.Painel().Arquivo).fileName(), QStringLiteral("5_2025.zip"));
    EXPECT_TRUE(QDir::cleanPath(r.Painel().Arquivo).startsWith(QDir::cleanPath(pastaXml + QStringLiteral("/Remessa"))));
    EXPECT_EQ(entradas(r.Painel().Arquivo),
              (QStringList{chave(1) + QStringLiteral("-nfe.xml"), chave(2) + QStringLiteral("-nfe.xml")}));
    EXPECT_EQ(r.Status(), QStringLiteral("2 arquivo(s) no zip."));
    EXPECT_TRUE(r.Painel().PodeEnviar);
    // The file holds the XML as stored.
    QFile f(QDir(r.Painel().PastaMes).filePath(chave(1) + QStringLiteral("-nfe.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), notaXml);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x-nfe.xml")));

    // A month without any: an empty package.
    ASSERT_TRUE(r.Gerar(QDate(2025, 4, 1), QDate(2025, 4, 30)));
    EXPECT_EQ(QFileInfo(r.Painel().Arquivo).fileName(), QStringLiteral("4_2025.zip"));
    EXPECT_EQ(r.Status(), QStringLiteral("0 arquivo(s) no zip."));
}

TEST_F(Remessa, EnviaOPacoteAoContador)
{
    const auto& pki = testsupport::TestPki::get();
    testsupport::ServidorSmtpTeste srv(testsupport::ServidorSmtpTeste::Modo::StartTls, pki.servidorCertFile,
                                       pki.servidorKeyFile, "loja@teste.local", "SENHA-SMTP");
    TEmailSMTP::DefinirCertificadosConfiaveis(pki.caFile);
    definir(QStringLiteral("EMAILHOST"), QStringLiteral("127.0.0.1"));
    definir(QStringLiteral("EMAILPORTA"), QString::number(srv.Porta()));
    definir(QStringLiteral("EMAILUSER"), QStringLiteral("loja@teste.local"));
    definir(QStringLiteral("EMAILSENHA"), TCrypt::Crypt(QStringLiteral("C"), QStringLiteral("SENHA-SMTP")));
    definir(QStringLiteral("EMAILSSL"), QStringLiteral("N"));
    definir(QStringLiteral("EMAILTLS"), QStringLiteral("S"));
    dados->Commit();

    TRemessaContador r(*dados);
    const TPainelRemessa p = r.Abrir(QDate(2025, 5, 1));
    EXPECT_EQ(p.Email, QStringLiteral("contador@escritorio.test"));
    EXPECT_FALSE(p.PodeEnviar);
    EXPECT_FALSE(r.Enviar(QStringLiteral("  "), QDate(2025, 5, 1)));
    EXPECT_EQ(ultimaMensagem(), u("Informe E-mail do Contador!"));
    EXPECT_FALSE(r.Enviar(p.Email, QDate(2025, 5, 1)));
    EXPECT_EQ(ultimaMensagem(), u("Arquivo não existe"));
    EXPECT_TRUE(srv.Mensagens().empty());

    ASSERT_TRUE(r.Gerar(QDate(2025, 5, 1), QDate(2025, 5, 31)));
    ASSERT_TRUE(r.Enviar(QStringLiteral("Contador@Escritorio.test"), QDate(2025, 5, 1))) << ultimaMensagem().toStdString();
    EXPECT_EQ(ultimaMensagem(), u("E-mail Enviado Com Sucesso!"));
    const auto ms = srv.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_TRUE(ms[0].tls);
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"contador@escritorio.test"});
    EXPECT_NE(ms[0].dados.find("XML de compras REF. 05/2025"), std::string::npos);
    EXPECT_NE(ms[0].dados.find("5_2025.zip"), std::string::npos);
    EXPECT_FALSE(textoDosLogs().contains(QStringLiteral("SENHA-SMTP")));
    TEmailSMTP::DefinirCertificadosConfiaveis({});
}
