// The demonstration shop as dbtool makes it: everything a first sale and its NFC-e need is there
// and valid (company, users and their rights, counter terminal, payment methods, products with
// their codes and IBPT rows, customers, the NFC-e settings as the engine reads them and as they
// reach the training sandbox's tax authority).
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "backoffice/produtos/CadastroProduto.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/base/InscricaoEstadual.h"
#include "common/base/Validadores.h"
#include "common/cripto/Crypt.h"
#include "common/dados/EmailSMTP.h"
#include "common/integracao/TalvaneSelo.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/ParametrosNFe.h"
#include "shell/Demonstracao.h"
#include "payments/pix/dados/DmPix.h"
#include "simulacao/DiretorioSandbox.h"
#include "simulacao/FakePsp.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/SmtpTeste.h"
#include "simulacao/TestPki.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class LojaDemonstracaoTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath(QStringLiteral("cofre")));
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        opcoes.pasta = pasta.filePath(QStringLiteral("demo"));
        opcoes.pastaSchemas = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe");
        opcoes.senhaCaixa = QStringLiteral("caixa1");
        Opcoes(opcoes);
        loja = CompletarLojaDemonstracao(*dados, opcoes);
    }
    // What a test changes of the options before the shop is made.
    virtual void Opcoes(TOpcoesLojaDemonstracao&) {}
    void TearDown() override
    {
        TCofre::DefinirPasta(QString());
        BancoTeste::TearDown();
    }

    QVariant Valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    QList<QVariantMap> Linhas(const QString& sql)
    {
        QList<QVariantMap> l;
        QSqlQuery q = dados->Executa(sql);
        while (q.next()) {
            QVariantMap m;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i), q.value(i));
            l << m;
        }
        return l;
    }
    static QString T(const QVariant& v) { return v.toString().trimmed(); }

    TOpcoesLojaDemonstracao opcoes;
    TLojaDemonstracao loja;
};

QString SoDigitos(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\D")));
    return s;
}

} // namespace

TEST(DigitoGtin, CalculaODigitoDeVerificacao)
{
    EXPECT_EQ(demonstracao::DigitoGtin(QStringLiteral("789123456789")), 5); // 7891234567895
    EXPECT_EQ(demonstracao::DigitoGtin(QStringLiteral("789100031550")), 7); // 7891000315507
    EXPECT_EQ(demonstracao::DigitoGtin(QStringLiteral("400638133393")), 1); // 4006381333931
}

TEST_F(LojaDemonstracaoTest, EmpresaDeSaoPauloComDadosFiscaisValidos)
{
    const QVariantMap e = Linhas(QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = 1")).value(0);
    EXPECT_TRUE(Validadores::ValidarCNPJ(SoDigitos(T(e["CNPJ"])))) << T(e["CNPJ"]).toStdString();
    EXPECT_EQ(SoDigitos(T(e["CNPJ"])), loja.cnpj);
    EXPECT_TRUE(FiscDFeUtil::ValidarIE(SoDigitos(T(e["IE"])), QStringLiteral("SP"))) << T(e["IE"]).toStdString();
    EXPECT_EQ(T(e["UF"]), "SP");
    EXPECT_EQ(e["ID_UF"].toInt(), 35);
    EXPECT_EQ(e["ID_CIDADE"].toInt(), 3550308);
    EXPECT_EQ(e["COD_MUN_IBGE"].toInt(), 3550308);
    EXPECT_EQ(T(Valor(QStringLiteral("SELECT UF FROM CIDADE WHERE CODIGO = 3550308"))), "SP");
    for (const char* c : {"RAZAO", "FANTASIA", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "FONE"})
        EXPECT_FALSE(T(e[QString::fromLatin1(c)]).isEmpty()) << c;
    EXPECT_EQ(SoDigitos(T(e["CEP"])).size(), 8);
    EXPECT_EQ(e["CRT"].toInt(), 1);
}

TEST_F(LojaDemonstracaoTest, SupervisorECaixaComSeusDireitos)
{
    EXPECT_EQ(T(Valor(QStringLiteral("SELECT SUPERVISOR FROM USUARIOS WHERE LOGIN = 'SUPERVISOR'"))), "S");
    const QVariantMap caixa = Linhas(QStringLiteral("SELECT * FROM USUARIOS WHERE LOGIN = 'CAIXA'")).value(0);
    ASSERT_FALSE(caixa.isEmpty());
    EXPECT_EQ(T(caixa["SUPERVISOR"]), "N");
    EXPECT_EQ(T(caixa["ATIVO"]), "S");
    EXPECT_EQ(caixa["FK_VENDEDOR"].toInt(), 1);
    EXPECT_EQ(loja.senhaCaixa, "CAIXA1");
    EXPECT_FALSE(loja.senhaCaixaGerada);

    // Every screen has a right of the cashier: seen and usable, except the supervisor's own.
    const int telas = Valor(QStringLiteral("SELECT COUNT(*) FROM TELAS")).toInt();
    ASSERT_GT(telas, 0);
    int vistas = 0;
    for (const QVariantMap& p :
         Linhas(QStringLiteral("SELECT T.TELA, P.VISUALIZAR, P.INCLUIR FROM PEMISSOES P "
                               "JOIN TELAS T ON T.CODIGO = P.FKTELA JOIN USUARIOS U ON U.CODIGO = P.FKUSUARIO "
                               "WHERE U.LOGIN = 'CAIXA'"))) {
        ++vistas;
        const bool soSupervisor = TelasSoDeSupervisor().contains(T(p["TELA"]));
        EXPECT_EQ(T(p["VISUALIZAR"]), soSupervisor ? "N" : "S") << T(p["TELA"]).toStdString();
        EXPECT_EQ(T(p["INCLUIR"]), soSupervisor ? "N" : "S") << T(p["TELA"]).toStdString();
    }
    EXPECT_EQ(vistas, telas);
}

TEST_F(LojaDemonstracaoTest, TerminalDeBalcaoComNFCeImpressoraETef)
{
    const QVariantMap t = Linhas(QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = '") +
                                 TDados::Getcomputer() + QStringLiteral("'"))
                              .value(0);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(T(t["EH_CAIXA"]), "S");
    EXPECT_EQ(T(t["EXIBE_F4"]), "S");
    EXPECT_EQ(T(t["TIPOIMPRESSORA"]), "2");
    EXPECT_EQ(T(t["PORTA"]), "TCP:127.0.0.1:9100");
    EXPECT_EQ(T(t["IMPRIME"]), "S");
    EXPECT_EQ(T(t["USA_TEF"]), "S");
    EXPECT_EQ(T(t["TEF_GERENCIADOR"]), "13"); // tefSimulador, the sandbox's card terminal
    EXPECT_EQ(T(t["SERIE"]), "1");
    EXPECT_EQ(T(t["CONTINGENCIA"]), "N");
}

TEST_F(LojaDemonstracaoTest, FormasDePagamentoDaLoja)
{
    QMap<QString, QVariantMap> porTipo;
    for (const QVariantMap& f : Linhas(QStringLiteral("SELECT * FROM FORMA_PAGAMENTO WHERE ATIVO = 'S'")))
        porTipo.insert(T(f["TIPO"]), f);
    // cash, PIX, credit and debit card, store credit
    EXPECT_EQ(QStringList(porTipo.keys()), (QStringList{"C", "D", "E", "F", "I"}));
    EXPECT_EQ(T(porTipo["C"]["USA_TEF"]), "S");
    EXPECT_EQ(T(porTipo["E"]["USA_TEF"]), "S");
    EXPECT_EQ(T(porTipo["D"]["USA_TEF"]), "N");
    for (const QVariantMap& f : porTipo) EXPECT_FALSE(T(f["ATALHO"]).isEmpty()) << T(f["DESCRICAO"]).toStdString();
}

// The counter can open a register on the first day: free registers, the general cash and every chart
// entry the company's settings point at.
TEST_F(LojaDemonstracaoTest, CaixasEPlanoDeContasDaLoja)
{
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM CONTAS WHERE TIPO = 'S' AND ATIVO = 'S' AND "
                                   "(SITUACAO IS NULL OR SITUACAO = 'F')"))
                  .toInt(),
              2);
    EXPECT_EQ(T(Valor(QStringLiteral("SELECT C.TIPO FROM EMPRESA E JOIN CONTAS C ON C.CODIGO = E.ID_CAIXA_GERAL "
                                     "WHERE E.CODIGO = 1"))),
              "X");
    for (const char* coluna : {"ID_PLANO_ABERTURA", "ID_PLANO_VENDA", "ID_PLANO_TRANSFERENCIA_C",
                               "ID_PLANO_TRANSFERENCIA_D", "ID_PLANO_TAXA_CARTAO", "ID_PLA_CONTA_FICHA_CLI"})
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM PLANO P JOIN EMPRESA E ON P.CODIGO = E.%1 WHERE "
                                       "E.CODIGO = 1")
                            .arg(QLatin1String(coluna)))
                      .toInt(),
                  1)
            << coluna;
}

TEST_F(LojaDemonstracaoTest, ProdutosComCodigosValidosEIbpt)
{
    const QList<QVariantMap> produtos = Linhas(QStringLiteral("SELECT * FROM PRODUTO"));
    EXPECT_GE(produtos.size(), 50);
    QSet<QString> barras;
    int pesados = 0, grades = 0, kits = 0;
    for (const QVariantMap& p : produtos) {
        const std::string nome = T(p["DESCRICAO"]).toStdString();
        const QString barra = T(p["CODBARRA"]);
        EXPECT_EQ(barra.size(), 13) << nome;
        EXPECT_TRUE(Validadores::ValidarGTIN(barra)) << nome << " " << barra.toStdString();
        EXPECT_FALSE(barras.contains(barra)) << nome;
        barras.insert(barra);
        EXPECT_FALSE(T(p["UNIDADE"]).isEmpty()) << nome;
        EXPECT_EQ(T(p["NCM"]).size(), 8) << nome;
        EXPECT_EQ(T(p["CFOP"]), "5102") << nome;
        EXPECT_FALSE(T(p["CSOSN"]).isEmpty()) << nome;
        EXPECT_FALSE(T(p["CSTS"]).isEmpty()) << nome;
        EXPECT_GT(p["PR_VENDA"].toDouble(), 0) << nome;
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM IBPT WHERE CODIGO = ?"), {p["NCM"]}).toInt(), 1) << nome;
        if (T(p["PRODUTO_PESADO"]) == "S") {
            ++pesados;
            EXPECT_EQ(T(p["UNIDADE"]), "KG") << nome;
            // a label "2" + code + weight in grams + check digit finds the product by its prefix
            EXPECT_EQ(T(p["PREFIXO_BALANCA"]).size(), 6) << nome;
            EXPECT_TRUE(T(p["PREFIXO_BALANCA"]).startsWith('2')) << nome;
        }
        if (T(p["GRADE"]) == "S") {
            ++grades;
            const QList<QVariantMap> tamanhos = Linhas(
                QStringLiteral("SELECT CODBARRAS FROM PRODUTO_GRADE WHERE FK_PRODUTO = ") + p["CODIGO"].toString());
            EXPECT_GE(tamanhos.size(), 2) << nome;
            for (const QVariantMap& g : tamanhos) {
                EXPECT_TRUE(Validadores::ValidarGTIN(T(g["CODBARRAS"]))) << nome;
                EXPECT_FALSE(barras.contains(T(g["CODBARRAS"]))) << nome;
                barras.insert(T(g["CODBARRAS"]));
            }
        }
        if (T(p["COMPOSICAO"]) == "S") {
            ++kits;
            EXPECT_GE(Valor(QStringLiteral(
                                "SELECT COUNT(*) FROM PRODUTO_COMPOSICAO C JOIN PRODUTO P ON P.CODIGO = C.ID_PRODUTO "
                                "WHERE C.FK_PRODUTO = ?"),
                            {p["CODIGO"]})
                          .toInt(),
                      2)
                << nome;
        }
    }
    EXPECT_GE(pesados, 3);
    EXPECT_EQ(grades, 1);
    EXPECT_EQ(kits, 1);
    EXPECT_EQ(T(Valor(QStringLiteral("SELECT PREFIXO_BALANCA FROM VENDAS_PARAMETROS WHERE EMPRESA = 1"))), "2");
}

// The product form on the demo: its lists hold every unit, section, brand and tax code the shelf
// uses, and the next product registered takes the code after the shelf's last (the sequence was
// left at 0 while the shelf went to 91).
TEST_F(LojaDemonstracaoTest, CadastroDeProdutosComListasESequencia)
{
    TDMEstoque estoque(dados.get());
    TCadastroProduto cadastro(*dados, estoque);
    auto valores = [](const TCadastroProduto::TItens& itens) {
        QSet<QString> r;
        for (const auto& [valor, caption] : itens)
            if (!caption.isEmpty()) r.insert(valor);
        return r;
    };
    const QSet<QString> unidades = valores(cadastro.Unidades()), grupos = valores(cadastro.Grupos()),
                        marcas = valores(cadastro.Marcas());
    EXPECT_TRUE(unidades.contains("UN") && unidades.contains("KG") && unidades.contains("DZ"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM UNIDADE")).toInt(), unidades.size());
    for (const QVariantMap& p : Linhas(QStringLiteral("SELECT DESCRICAO, UNIDADE, GRUPO, FK_MARCA FROM PRODUTO"))) {
        const std::string nome = T(p["DESCRICAO"]).toStdString();
        EXPECT_TRUE(unidades.contains(T(p["UNIDADE"]))) << nome;
        EXPECT_TRUE(grupos.contains(T(p["GRUPO"]))) << nome;
        EXPECT_TRUE(marcas.contains(T(p["FK_MARCA"]))) << nome;
    }
    // The official codes the tax lists offer, the shelf's among them.
    const QSet<QString> csosn = valores(cadastro.CSOSN()), pisCofins = valores(cadastro.PisCofins()),
                        ipi = valores(cadastro.Ipi());
    EXPECT_EQ(csosn.size(), 10);
    EXPECT_EQ(ipi.size(), 14);
    EXPECT_EQ(pisCofins.size(), 33);
    for (const QVariantMap& p : Linhas(QStringLiteral("SELECT DISTINCT CSOSN, CSTS FROM PRODUTO"))) {
        EXPECT_TRUE(csosn.contains(T(p["CSOSN"])));
        EXPECT_TRUE(pisCofins.contains(T(p["CSTS"])));
    }
    const int ultimo = Valor(QStringLiteral("SELECT MAX(CODIGO) FROM PRODUTO")).toInt();
    EXPECT_EQ(ultimo, 91);
    EXPECT_EQ(Valor(QStringLiteral("SELECT GEN_ID(GEN_PRODUTO_ID, 0) FROM RDB$DATABASE")).toInt(), ultimo);
    EXPECT_EQ(ChaveNova(*dados, QStringLiteral("PRODUTO")), ultimo + 1); // as the product form draws it
}

TEST_F(LojaDemonstracaoTest, ClientesComCpfOuCnpjValidos)
{
    int comDocumento = 0;
    for (const QVariantMap& c : Linhas(QStringLiteral("SELECT * FROM PESSOA WHERE CLI = 'S' AND CODIGO <> 1"))) {
        const QString doc = SoDigitos(T(c["CNPJ"]));
        EXPECT_TRUE(Validadores::ValidarCNPJouCPF(doc)) << T(c["RAZAO"]).toStdString() << " " << doc.toStdString();
        EXPECT_EQ(doc.size() == 11 ? "FISICA" : "JURIDICA", T(c["TIPO"]).toStdString()) << T(c["RAZAO"]).toStdString();
        ++comDocumento;
    }
    EXPECT_GE(comDocumento, 3);
}

// The settings as the issue reads them: no null the engine would turn into an old layout, a
// production address, a missing folder or a missing certificate.
TEST_F(LojaDemonstracaoTest, ParametrosDaNFCeCompletosEmHomologacao)
{
    const QVariantMap v = Linhas(QStringLiteral("SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = 1")).value(0);
    for (const char* c : {"AMBIENTE",
                          "VERSAONFE",
                          "VERSAOQRCODE",
                          "UF",
                          "IDTOKEN",
                          "TOKEN",
                          "CAMINHO_CERTIFICADO",
                          "SENHACERTIFICADO",
                          "TIPO_EMISSAO",
                          "CRYPTLIB",
                          "HTTPLIB",
                          "XMLSIGN",
                          "SSL_TIPO",
                          "PATHSCHEMAS",
                          "PATHSALVAR",
                          "PATHNFE",
                          "PATHCAN",
                          "PATHEVENTO",
                          "PATHINUTI",
                          "PATHPDF",
                          "AGUARDAR",
                          "TENTATIVAS",
                          "INTERVALO",
                          "SERIE"})
        EXPECT_FALSE(T(v[QString::fromLatin1(c)]).isEmpty()) << c;

    const TParametrosNFe p = TParametrosNFe::Ler(dados->Conexao(), 1, TDados::Getcomputer());
    TFiscNFe motor;
    AplicarParametrosNFe(motor, p, QStringLiteral("NFCe"));
    TConfiguracoesNFe& c = motor.Configuracoes();
    EXPECT_EQ(c.Geral().VersaoDF(), TpcnVersaoDF::ve400);
    EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr200);
    EXPECT_EQ(c.Geral().IdCSC(), demonstracao::kIdCsc);
    EXPECT_EQ(c.Geral().CSC(), demonstracao::kCsc);
    EXPECT_EQ(c.Geral().SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(c.Geral().SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(c.WebServices().Ambiente(), TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(c.WebServices().UF(), "SP");
    EXPECT_EQ(c.Certificados().ArquivoPFX(), loja.arquivoCertificado);
    EXPECT_EQ(c.Certificados().Senha(), loja.senhaCertificado.toUtf8());
    EXPECT_TRUE(loja.arquivoCertificado.startsWith(opcoes.pasta + '/'));
    EXPECT_TRUE(QFileInfo::exists(c.Arquivos().PathSchemas() + QStringLiteral("nfe_v4.00.xsd")))
        << c.Arquivos().PathSchemas().toStdString();
    for (const QString& pasta :
         {c.Arquivos().PathSalvar(), c.Arquivos().PathNFe(), c.Arquivos().PathEvento(), c.Arquivos().PathInu()})
        EXPECT_TRUE(QDir::cleanPath(pasta).startsWith(opcoes.pasta + '/')) << pasta.toStdString();
}

// The shop's settings, as the issue reads them, reach the local authority of the training sandbox
// through its services directory: the demo's certificate (under the trusted test root), the
// homologation environment and São Paulo give the status of the service.
TEST_F(LojaDemonstracaoTest, ParametrosAlcancamOServidorDoSandbox)
{
    {
        QDir().mkpath(QFileInfo(loja.arquivoCertificado).absolutePath());
        QFile a1(loja.arquivoCertificado);
        ASSERT_TRUE(a1.open(QIODevice::WriteOnly));
        a1.write(testsupport::TestPki::get().clientePfx);
    }
    testsupport::RaizesDeTeste raizes;
    testsupport::SefazLocal sefaz;
    sefaz.setEstrito(true);
    sefaz.setAmbiente(2);
    sefaz.iniciar();
    {
        QFile f(opcoes.pasta + QStringLiteral("/FiscNFeServicos.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testsupport::DiretorioHomologacao(sefaz.diretorio()).join(QLatin1Char('\n')).toUtf8());
    }
    qputenv("FISC_SERVICOS_PASTA", opcoes.pasta.toUtf8());
    TFiscNFeServicos motor;
    AplicarParametrosNFe(motor, TParametrosNFe::Ler(dados->Conexao(), 1, TDados::Getcomputer()),
                         QStringLiteral("NFCe"));
    TNFeStatusServico& s = motor.WebServices().StatusServico();
    const bool ok = s.Executar();
    qunsetenv("FISC_SERVICOS_PASTA");
    ASSERT_TRUE(ok) << s.Msg().toStdString();
    EXPECT_EQ(s.cStat(), 107);
    EXPECT_EQ(sefaz.contar(testsupport::SefazLocal::Servico::StatusServico), 1);
}

namespace {

// The demo with the training PIX provider of this test (a local PSP with the sandbox's
// credentials) and the shop's A1 where dbtool writes it.
class LojaDemonstracaoPixTest : public LojaDemonstracaoTest
{
protected:
    void Opcoes(TOpcoesLojaDemonstracao& o) override
    {
        psp.clientId = testsupport::kPixSandboxClientId;
        psp.clientSecret = testsupport::kPixSandboxClientSecret;
        psp.chave = testsupport::kPixSandboxChave;
        o.portaPix = psp.port();
        o.pixClientId = QString::fromLatin1(testsupport::kPixSandboxClientId);
        o.pixClientSecret = QString::fromLatin1(testsupport::kPixSandboxClientSecret);
    }
    void SetUp() override
    {
        LojaDemonstracaoTest::SetUp();
        QDir().mkpath(QFileInfo(loja.arquivoCertificado).absolutePath());
        QFile a1(loja.arquivoCertificado);
        ASSERT_TRUE(a1.open(QIODevice::WriteOnly));
        a1.write(testsupport::TestPki::get().clientePfx);
    }
    int cobrancas() const { return int(psp.txids().size()); }
    testsupport::RaizesDeTeste raizes;
    testsupport::FakePsp psp;
};

} // namespace

// A PIX sale of the demo charges at the training provider; the company switched to production has
// no address for it (the demo gives the provider none) and nothing reaches the stand-in.
TEST_F(LojaDemonstracaoPixTest, PixNoSandboxSomenteEmTeste)
{
    {
        TDmPix dm(*dados, pasta.path());
        QString msg;
        EXPECT_TRUE(dm.ConfiguracaoValida(demonstracao::kPspPix, msg)) << msg.toStdString();
        dm.ConfigurarPSP(demonstracao::kPspPix);
        QString txid, brCode, erro;
        ASSERT_TRUE(dm.CriarCobranca({*Currency::parse("18.90"), QStringLiteral("Venda"), {}, {}}, txid, brCode, erro))
            << erro.toStdString();
        EXPECT_FALSE(brCode.isEmpty());
        EXPECT_EQ(cobrancas(), 1);
        psp.pagar(txid.toStdString());
        EXPECT_EQ(psp.cob(txid.toStdString()).value("status", ""), "CONCLUIDA");
    }
    dados->Executa(QStringLiteral("UPDATE EMPRESA SET API_PIX_AMBIENTE = '0' WHERE CODIGO = 1"));
    dados->Commit();
    TDmPix dm(*dados, pasta.path());
    QString msg;
    EXPECT_FALSE(dm.ConfiguracaoValida(demonstracao::kPspPix, msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("endereco"))) << msg.toStdString();
    QString txid, brCode, erro;
    try {
        dm.ConfigurarPSP(demonstracao::kPspPix);
        EXPECT_FALSE(
            dm.CriarCobranca({*Currency::parse("18.90"), QStringLiteral("Venda"), {}, {}}, txid, brCode, erro));
    } catch (const std::exception& e) {
        SUCCEED() << "recusado: " << e.what(); // refused before any request, as it should
    }
    EXPECT_EQ(cobrancas(), 1);
    for (const auto& v : psp.violacoes()) ADD_FAILURE() << v;
}

// The demo's vault gets the WhatsApp seal key once: 32 random bytes in hexadecimal, readable by
// its owner only; a second demo keeps it (the messaging program holds the same key), and a row
// queued on the demo carries a seal made with it.
TEST_F(LojaDemonstracaoTest, ChaveDoSeloDoWhatsAppCriadaUmaVezESelaAsMensagens)
{
    const QString arquivo = TCofre::ArquivoChaveSeloZap();
    ASSERT_FALSE(QFileInfo::exists(arquivo));
    TTalvaneSelo::DefinirChave({});
    EXPECT_THROW(SelarMensagemZap("5511987654321@c.us", "m", "2025-01-01", "00:00:00"), ESeloZap);

    ASSERT_TRUE(demonstracao::CriarChaveSeloZap());
    const auto chave = TCofre::Ler(arquivo);
    ASSERT_TRUE(chave);
    const QByteArray hex = chave->trimmed();
    EXPECT_EQ(hex.size(), 64);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QString::fromLatin1(hex)).hasMatch());
    EXPECT_EQ(QFileInfo(arquivo).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    ASSERT_TRUE(TTalvaneSelo::Chave());
    EXPECT_EQ(*TTalvaneSelo::Chave(), hex);

    // The demo made again over the same vault keeps the key.
    EXPECT_FALSE(demonstracao::CriarChaveSeloZap());
    EXPECT_EQ(TCofre::Ler(arquivo), chave);
    // Another vault gets a key of its own.
    {
        TCofre::DefinirPasta(pasta.filePath(QStringLiteral("outro-cofre")));
        ASSERT_TRUE(demonstracao::CriarChaveSeloZap());
        EXPECT_NE(TCofre::Ler(TCofre::ArquivoChaveSeloZap())->trimmed(), hex);
        TCofre::DefinirPasta(pasta.filePath(QStringLiteral("cofre")));
    }

    // A row handed to the messaging program from the demo is sealed with the vault's key.
    ASSERT_TRUE(dados->InsereMensagemZap("", "11987654321", QStringLiteral("Sua NF-e 1 foi emitida"), "", "CLIENTE",
                                         "LOJA", "NFE"));
    QSqlQuery q = dados->Executa("SELECT FONE, MENSAGEM, DATA, HORA, SELO FROM MENSAGEM_ZAP");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(TTalvaneSelo::Verificar(hex, q.value(4).toString(), q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                        q.value(3).toTime().toString(QStringLiteral("HH:mm:ss"))));
}

namespace {

// The demo with the e-mail server of this test (plain SMTP with the sandbox's training login) on
// the port the options name.
class LojaDemonstracaoEmailTest : public LojaDemonstracaoTest
{
protected:
    void Opcoes(TOpcoesLojaDemonstracao& o) override
    {
        o.portaSmtp = smtp.Porta();
        o.emailUsuario = QString::fromLatin1(testsupport::kSmtpSandboxUsuario);
        o.emailSenha = QString::fromLatin1(testsupport::kSmtpSandboxSenha);
    }
    testsupport::ServidorSmtpTeste smtp{testsupport::ServidorSmtpTeste::Modo::Plano,
                                        testsupport::TestPki::get().servidorCertFile,
                                        testsupport::TestPki::get().servidorKeyFile,
                                        testsupport::kSmtpSandboxUsuario, testsupport::kSmtpSandboxSenha};
};

} // namespace

// The demo's e-mail settings log in at the training server and the message arrives; the password is
// stored enciphered, as the settings screen stores it.
TEST_F(LojaDemonstracaoEmailTest, EmailDaLojaChegaAoServidorDoSandbox)
{
    const QString guardada = T(Valor("SELECT EMAILSENHA FROM VENDAS_PARAMETROS WHERE EMPRESA = 1"));
    EXPECT_TRUE(TCrypt::EhFormaNova(guardada)) << guardada.toStdString();
    EXPECT_FALSE(guardada.contains(QString::fromLatin1(testsupport::kSmtpSandboxSenha)));

    const TConfigSMTP cfg = TEmailSMTP::Ler(*dados);
    EXPECT_EQ(cfg.Host, "127.0.0.1");
    EXPECT_EQ(cfg.Porta, QString::number(smtp.Porta()));
    EXPECT_EQ(cfg.Modo, TModoSMTP::msNenhum);
    QString msg;
    ASSERT_TRUE(TEmailSMTP::Testar(cfg, QStringLiteral("cliente@exemplo.test"), msg)) << msg.toStdString();
    const auto recebidas = smtp.Mensagens();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0].usuario, testsupport::kSmtpSandboxUsuario);
    ASSERT_EQ(recebidas[0].para.size(), 1u);
    EXPECT_EQ(recebidas[0].para[0], "cliente@exemplo.test");
}

// Without a password in the options the demo stores none; the port is the sandbox's default.
TEST_F(LojaDemonstracaoTest, SemSenhaDeEmailNadaGuardado)
{
    EXPECT_TRUE(Valor("SELECT EMAILSENHA FROM VENDAS_PARAMETROS WHERE EMPRESA = 1").isNull());
    EXPECT_EQ(T(Valor("SELECT EMAILPORTA FROM VENDAS_PARAMETROS WHERE EMPRESA = 1")), "2525");
}
