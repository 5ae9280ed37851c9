// The first day of a shop, from outside, over the built programs: `dbtool demo`, the training
// sandbox (tax authority, PIX provider, card terminal, receipt printer) and the point of sale
// driven by keys (FISC_TECLAS) as a new cashier would: log in, F2 opens the register, three items
// (barcode, "2*" code, scale label), cash with change; a sale paid by PIX and one by credit card
// through the card simulator. Every receipt is an authorised NFC-e (cStat 100, nfeProc stored)
// whose XML passes the official schema and xmlsec1 under the demo's test root, and whose printed
// copy's QR code holds the XML's qrCode. With the sandbox stopped the sale goes out in
// contingency with its offline receipt printed, and the back office's queue authorises it once
// the sandbox is back: one authorisation at the stand-in, no duplicate.
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "common/integracao/TalvaneSelo.h"
#include "simulacao/ImpressoraRecibos.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port nobody listens on now (the kernel's choice for a socket bound to port 0).
int portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &tam) == 0;
    ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

QString ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList teclas(std::initializer_list<QStringList> partes)
{
    QStringList r;
    for (const QStringList& p : partes) r += p;
    return r;
}

// The cashier's keys: log in, and F2 "Abertura do Caixa" opening CAIXA 01 with a float.
const QStringList kLoginEAbertura{
    "janela:frmAcesso",    "texto:CAIXA", "Enter", "texto:caixa1", "Enter", "janela:FrmTarnelo", "espera:500", "F2",
    "janela:frmAbreCaixa", "espera:300",  "Enter", "texto:100,00", "F10",   "janela:FrmTarnelo", "espera:800"};

// An item typed in the product field: code, then Enter through quantity and price.
QStringList item(const QString& codigo)
{
    return {"texto:" + codigo, "Enter", "Enter", "Enter", "espera:600"};
}

// F7 the checkout; `pagamento` the keys on its payment lines; F10 concludes; then F4 "NFCe Online"
// on the page that follows (a sale paid through TEF issues its NFC-e at the conclusion itself).
QStringList checkout(const QStringList& pagamento, const QStringList& depoisDoF10 = {}, bool f4 = true)
{
    QStringList r{"F7", "janela:frmFechaVenda", "espera:800"};
    r += pagamento;
    r << "espera:300"
      << "F10";
    r += depoisDoF10;
    if (f4)
        r << "janela:frmFechaVenda"
          << "espera:800"
          << "F4"
          << "espera:1500";
    r << "janela:FrmTarnelo"
      << "espera:800";
    return r;
}

// The cash sale: EAN-13 of product 1, two of product 5 by its code, product 41 by a scale label
// of 1,250 kg; 100,00 typed on the cash line (change).
QStringList vendaEmDinheiro()
{
    return teclas({item("7891234500014"), item("2*5"), item("2000410012509"), checkout({"texto:100", "Enter"})});
}

class PrimeiroDia : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demo = QDir(pasta.path()).filePath(QStringLiteral("demo"));
        banco = demo + QStringLiteral("/demo.fdb");
        QDir().mkpath(demo);
        portaImpressora = portaLivre();
        portaPix = portaLivre();
        portaSmtp = portaLivre();
        portaSefaz = portaLivre();
        ASSERT_TRUE(portaImpressora > 0 && portaPix > 0 && portaSmtp > 0 && portaSefaz > 0);
        testsupport::ProgramaIsolado dbtool("dbtool", banco);
        dbtool.ambiente = ambiente() << "FISC_DEMO_SENHA=senha1"
                                     << "FISC_DEMO_SENHA_CAIXA=caixa1";
        ASSERT_EQ(dbtool.Rodar({"demo", banco}, &saidaDbtool), 0) << saidaDbtool.toStdString();
    }
    void TearDown() override { PararSandbox(); }

    // What every program of the shop runs with (as scripts/run.sh sets it).
    QStringList ambiente() const
    {
        return {"FISC_COFRE=" + demo + "/cofre",
                "FISC_ICP_BRASIL_ROOTS=" + demo + "/pki/ca.pem",
                "FISC_SERVICOS_PASTA=" + demo,
                QStringLiteral("FISC_SANDBOX_IMPRESSORA=%1").arg(portaImpressora),
                QStringLiteral("FISC_SANDBOX_PIX=%1").arg(portaPix),
                QStringLiteral("FISC_SANDBOX_SMTP=%1").arg(portaSmtp),
                QStringLiteral("FISC_SANDBOX_SEFAZ=%1").arg(portaSefaz),
                "FISC_SANDBOX_PIX_MS=1500",
                "FISC_SANDBOX_TEF_MS=0"};
    }

    void IniciarSandbox()
    {
        sandbox.emplace();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& a : ambiente()) env.insert(a.section('=', 0, 0), a.section('=', 1));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        sandbox->setProcessEnvironment(env);
        sandbox->setProcessChannelMode(QProcess::MergedChannels);
        sandbox->start(testsupport::binDir() + "/sandbox", {demo});
        QElapsedTimer t;
        t.start();
        while (!saidaSandbox.contains("raiz de teste") && t.elapsed() < 30000) {
            sandbox->waitForReadyRead(200);
            saidaSandbox += QString::fromUtf8(sandbox->readAll());
            ASSERT_NE(sandbox->state(), QProcess::NotRunning) << saidaSandbox.toStdString();
        }
        ASSERT_TRUE(saidaSandbox.contains("raiz de teste")) << saidaSandbox.toStdString();
    }
    void PararSandbox()
    {
        if (!sandbox) return;
        sandbox->terminate();
        if (!sandbox->waitForFinished(10000)) {
            sandbox->kill();
            sandbox->waitForFinished(5000);
        }
        saidaSandbox += QString::fromUtf8(sandbox->readAll());
        sandbox.reset();
    }

    // Runs `programa` on the demo with the keys; returns its log lines.
    QString Rodar(const QString& programa, const QStringList& linhas, const QStringList& extra = {})
    {
        const QString arquivo = QDir(pasta.path()).filePath(programa + QStringLiteral("-teclas.txt"));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((linhas + QStringList{"sair"}).join('\n').toUtf8());
        f.close();
        testsupport::ProgramaIsolado p(programa, banco);
        p.sairAposMs = 150000;
        p.ambiente = ambiente() + extra << "FISC_TECLAS=" + arquivo;
        EXPECT_EQ(p.Rodar(), 0);
        const QString logs = p.Logs();
        EXPECT_TRUE(logs.contains("fim pelas teclas")) << logs.toStdString();
        return logs;
    }

    // Every receipt the printer kept: its readable text.
    QStringList Recibos() const
    {
        QStringList r;
        QDirIterator it(demo + "/recibos", {"*.txt"}, QDir::Files);
        while (it.hasNext()) r << ler(it.next());
        return r;
    }

    // The NFC-e stored: authorised, a processed document that passes the official schema and
    // xmlsec1 under the demo's root, whose printed copy carries its QR code.
    void ConferirNFCe(const QString& xml, const QStringList& recibos)
    {
        EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(200).toStdString();
        EXPECT_TRUE(xml.contains("<cStat>100</cStat>"));
        const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("nfce.xml"));
        {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(xml.toUtf8());
        }
        QProcess lint;
        lint.setProcessChannelMode(QProcess::MergedChannels);
        lint.start("xmllint", {"--noout", "--schema", testsupport::schemasDir() + "/nfe/procNFe_v4.00.xsd", arquivo});
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
        const testsupport::Xmlsec sec = testsupport::rodarXmlsec(
            {"--verify", "--trusted-pem", demo + "/pki/ca.pem", "--id-attr:Id", "infNFe", arquivo});
        EXPECT_TRUE(sec.ok) << sec.saida.toStdString();
        const QRegularExpressionMatch qr =
            QRegularExpression(QStringLiteral("<qrCode>(?:<!\\[CDATA\\[)?([^<\\]]+)")).match(xml);
        ASSERT_TRUE(qr.hasMatch());
        const QString linha = QStringLiteral("[QR] ") + qr.captured(1) + QLatin1Char('\n');
        bool impresso = false;
        for (const QString& r : recibos) impresso = impresso || r.contains(linha);
        EXPECT_TRUE(impresso) << "QR não impresso: " << qr.captured(1).toStdString();
    }

    QTemporaryDir pasta;
    QString demo, banco, saidaDbtool;
    int portaImpressora = 0, portaPix = 0, portaSmtp = 0, portaSefaz = 0;
    std::optional<QProcess> sandbox;
    QString saidaSandbox;
};

} // namespace

TEST_F(PrimeiroDia, TresVendasAutorizadasEmDinheiroPixECartao)
{
    IniciarSandbox();
    const QString logs =
        Rodar("tarnelo",
              teclas({kLoginEAbertura, vendaEmDinheiro(),
                      // PIX: its letter puts the rest on the PIX line; F2 shows the charge, paid by the sandbox
                      item("7891234500021"), checkout({"I"}, {"janela:frmPixDinamico", "espera:500", "F2"}),
                      // Credit card through the card simulator, after its receivable in the
                      // instalments window (F7 "Concluir")
                      item("7891234500038"), checkout({"C"}, {"janela:frmCRParcela", "espera:800", "F7"}, false)}));
    EXPECT_TRUE(logs.contains("caixa aberto | conta 2")) << logs.toStdString();
    PararSandbox();
    EXPECT_EQ(saidaSandbox.count("SEFAZ enviNFe"), 3) << saidaSandbox.toStdString();
    EXPECT_TRUE(saidaSandbox.contains("PIX pago")) << saidaSandbox.toStdString();
    EXPECT_TRUE(saidaSandbox.contains(QRegularExpression("TEF \\d{6} confirmada"))) << saidaSandbox.toStdString();

    const QStringList recibos = Recibos();
    auto d = testsupport::ConectarBanco(banco);
    ASSERT_TRUE(d);
    // The three sales, in order: cash with change, PIX, credit card paid through TEF.
    struct Venda
    {
        int codigo;
        QString tipo, fezTef;
        Currency troco;
    };
    QList<Venda> vendas;
    QSqlQuery q = d->Executa(
        "SELECT V.CODIGO, F.TIPO, F.FEZ_TEF, V.TROCO FROM VENDAS_MASTER V JOIN VENDAS_FPG F ON F.VENDAS_MASTER = V.CODIGO "
        "WHERE V.SITUACAO = 'F' ORDER BY V.CODIGO");
    while (q.next())
        vendas << Venda{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                        Currency::fromVariant(q.value(3))};
    ASSERT_EQ(vendas.size(), 3);
    EXPECT_EQ(vendas[0].tipo, "D");
    EXPECT_GT(vendas[0].troco, Currency());
    EXPECT_EQ(vendas[1].tipo, "I");
    EXPECT_EQ(vendas[2].tipo, "C");
    EXPECT_EQ(vendas[2].fezTef, "S");
    QStringList linhas;
    QSqlQuery i =
        d->Executa("SELECT ID_PRODUTO, QTD FROM VENDAS_DETALHE WHERE FKVENDA = ? ORDER BY ITEM", {vendas[0].codigo});
    while (i.next()) linhas << i.value(0).toString() + "x" + Currency::fromVariant(i.value(1)).toString(3);
    EXPECT_EQ(linhas, (QStringList{"1x1.000", "5x2.000", "41x1.250"}));
    EXPECT_EQ(d->Valor("SELECT STATUS FROM PIX WHERE FK_VENDA = ?", {vendas[1].codigo}).toString().trimmed(),
              "CONCLUIDA");

    for (const Venda& v : vendas) {
        SCOPED_TRACE(v.codigo);
        QSqlQuery n = d->Executa("SELECT SITUACAO, PROTOCOLO, XML FROM NFCE_MASTER WHERE FK_VENDA = ?", {v.codigo});
        ASSERT_TRUE(n.next());
        EXPECT_EQ(n.value(0).toString().trimmed(), "T");
        EXPECT_FALSE(n.value(1).toString().trimmed().isEmpty());
        ConferirNFCe(n.value(2).toString(), recibos);
        EXPECT_FALSE(n.next()); // one receipt per sale
    }
    // The card simulator's receipts reached the printer, marked as a simulation.
    int simulacoes = 0;
    for (const QString& r : recibos) simulacoes += r.contains(QString::fromUtf8("SIMULAÇÃO - SEM VALOR"));
    EXPECT_EQ(simulacoes, 2); // the shop's and the customer's copies
}

TEST_F(PrimeiroDia, SemSandboxContingenciaEAFilaDaRetaguardaAutoriza)
{
    // The sandbox ran once (its files are in the demo folder) and is stopped: the tax authority does
    // not answer. The printer is the shop's own and keeps printing.
    IniciarSandbox();
    PararSandbox();
    {
        testsupport::ImpressoraRecibos impressora(demo + "/recibos", portaImpressora);
        const QString logs = Rodar("tarnelo", teclas({kLoginEAbertura, vendaEmDinheiro()}));
        EXPECT_TRUE(logs.contains(QString::fromUtf8("emitida em CONTINGÊNCIA"))) << logs.toStdString();
        QElapsedTimer t;
        t.start();
        while (impressora.recibos() == 0 && t.elapsed() < 5000) QThread::msleep(50);
    }
    QString chave;
    {
        auto d = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(d);
        QSqlQuery n = d->Executa("SELECT SITUACAO, FLAG_CONTINGENCIA, CHAVE FROM NFCE_MASTER");
        ASSERT_TRUE(n.next());
        EXPECT_EQ(n.value(0).toString().trimmed(), "O");
        EXPECT_EQ(n.value(1).toString().trimmed(), "S");
        chave = n.value(2).toString().trimmed();
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(chave.at(34), QLatin1Char('9')); // tpEmis: offline contingency
        EXPECT_FALSE(n.next());
        // The send's one-minute claim has run out (as the queue's five minutes would see it).
        d->Executa("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-2 MINUTE TO ULTIMA_TENTATIVA)");
        d->Commit();
    }
    // The offline receipt was printed with its contingency notice (its QR code is checked against
    // the authorised document below: the same signed NFC-e).
    bool offline = false;
    for (const QString& r : Recibos()) offline = offline || r.contains(QString::fromUtf8("EMITIDA EM CONTINGÊNCIA"));
    EXPECT_TRUE(offline);

    // The sandbox back; the supervisor opens the back office, whose queue sends the receipt.
    saidaSandbox.clear();
    IniciarSandbox();
    Rodar("zorovezida", {"janela:frmAcesso", "texto:SUPERVISOR", "Enter", "texto:senha1", "Enter", "espera:15000"},
          {"FISC_FILA_PRIMEIRA_MS=2000"});
    PararSandbox();
    EXPECT_EQ(saidaSandbox.count("SEFAZ enviNFe"), 1) << saidaSandbox.toStdString();

    auto d = testsupport::ConectarBanco(banco);
    ASSERT_TRUE(d);
    QSqlQuery n = d->Executa("SELECT SITUACAO, PROTOCOLO, CHAVE, XML FROM NFCE_MASTER");
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(0).toString().trimmed(), "T");
    EXPECT_FALSE(n.value(1).toString().trimmed().isEmpty());
    EXPECT_EQ(n.value(2).toString().trimmed(), chave);
    EXPECT_TRUE(n.value(3).toString().contains("Id=\"NFe" + chave + "\"")) << chave.toStdString();
    ConferirNFCe(n.value(3).toString(), Recibos());
    EXPECT_FALSE(n.next());
}

TEST_F(PrimeiroDia, UmaConfiguracaoEmBrancoNumaSoListaEVersoesVaziasNosPadroes)
{
    // The back office left the CSC blank, and the layout and QR code versions empty.
    IniciarSandbox();
    QVariant csc;
    {
        auto d = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(d);
        csc = d->Valor("SELECT TOKEN FROM VENDAS_PARAMETROS WHERE EMPRESA = 1");
        ASSERT_FALSE(csc.toString().trimmed().isEmpty());
        d->Executa(
            "UPDATE VENDAS_PARAMETROS SET TOKEN = NULL, VERSAONFE = NULL, VERSAOQRCODE = NULL WHERE EMPRESA = 1");
        d->Commit();
    }
    // The cash sale's F4 names the one missing setting and where it is set, and sends nothing; Esc
    // goes back to the payment lines and Esc again leaves the checkout.
    const QString logs =
        Rodar("tarnelo", teclas({kLoginEAbertura,
                                 item("7891234500014"),
                                 {"F7", "janela:frmFechaVenda", "espera:800", "texto:100", "Enter", "espera:300", "F10",
                                  "janela:frmFechaVenda", "espera:800", "F4", "espera:1500", "Esc", "espera:800", "Esc",
                                  "janela:FrmTarnelo", "espera:800"}}));
    const QRegularExpressionMatch aviso =
        QRegularExpression(
            QStringLiteral("A NFC-e não pode ser emitida: faltam configurações\\. / [^/]*: / (( / - [^\\n]*?)+)$"),
            QRegularExpression::MultilineOption)
            .match(logs);
    ASSERT_TRUE(aviso.hasMatch()) << logs.toStdString();
    // The log writes the message's line breaks as " / ".
    EXPECT_EQ(aviso.captured(1).count(QStringLiteral(" / - ")), 1) << aviso.captured(1).toStdString();
    EXPECT_TRUE(aviso.captured(1).contains(QStringLiteral("CSC (código de segurança do contribuinte)")));
    EXPECT_TRUE(aviso.captured(1).contains(QStringLiteral("Token/CSC")));

    // The CSC typed back in (the counter keeps running in a real shop; here a new run): the sale, paid
    // in cash by its letter, is an authorised NFC-e of layout 4.00 whose QR code is of version 2, the
    // versions still empty.
    {
        auto d = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Valor("SELECT COUNT(*) FROM NFCE_MASTER").toInt(), 0);
        d->Executa("UPDATE VENDAS_PARAMETROS SET TOKEN = ? WHERE EMPRESA = 1", {csc});
        d->Commit();
    }
    Rodar("tarnelo", teclas({{"janela:frmAcesso", "texto:CAIXA", "Enter", "texto:caixa1", "Enter", "janela:FrmTarnelo",
                              "espera:800"},
                             item("7891234500014"),
                             checkout({"D"})}));
    PararSandbox();
    // One send only: the refused receipt never reached the authority.
    EXPECT_EQ(saidaSandbox.count("SEFAZ enviNFe"), 1) << saidaSandbox.toStdString();
    auto d = testsupport::ConectarBanco(banco);
    ASSERT_TRUE(d);
    QSqlQuery n = d->Executa("SELECT SITUACAO, XML FROM NFCE_MASTER");
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(0).toString().trimmed(), "T");
    const QString xml = n.value(1).toString();
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<infNFe [^>]*versao=\"4\\.00\""))))
        << xml.left(400).toStdString();
    const QRegularExpressionMatch qr =
        QRegularExpression(QStringLiteral("<qrCode>(?:<!\\[CDATA\\[)?[^<\\]]*\\?p=\\d{44}\\|(\\d)\\|")).match(xml);
    ASSERT_TRUE(qr.hasMatch()) << xml.toStdString();
    EXPECT_EQ(qr.captured(1), "2");
    ConferirNFCe(xml, Recibos());
    EXPECT_FALSE(n.next());
}

// The demo's vault has the WhatsApp seal key (never printed) and a row queued on the demo is sealed;
// an e-mail sent with the demo's settings reaches the sandbox's server on the port both read from
// FISC_SANDBOX_SMTP and lands in <folder>/emails.
TEST_F(PrimeiroDia, SeloDoWhatsAppEEmailDaLojaNoSandbox)
{
    const QString cofre = demo + QStringLiteral("/cofre");
    TCofre::DefinirPasta(cofre);
    TTalvaneSelo::DefinirChave({});
    const auto chave = TCofre::Ler(TCofre::ArquivoChaveSeloZap());
    ASSERT_TRUE(chave) << saidaDbtool.toStdString();
    ASSERT_GE(chave->trimmed().size(), TTalvaneSelo::TamanhoMinimoChave);
    EXPECT_FALSE(saidaDbtool.contains(QString::fromLatin1(chave->trimmed()))) << "a chave do selo foi mostrada";
    EXPECT_TRUE(saidaDbtool.contains(TCofre::ArquivoChaveSeloZap())) << saidaDbtool.toStdString();

    // A second demo over the same vault keeps the key.
    {
        testsupport::ProgramaIsolado dbtool("dbtool", demo + QStringLiteral("/outra.fdb"));
        dbtool.ambiente = ambiente() << "FISC_DEMO_SENHA=senha1"
                                     << "FISC_DEMO_SENHA_CAIXA=caixa1";
        QString saida;
        ASSERT_EQ(dbtool.Rodar({"demo", demo + QStringLiteral("/outra.fdb")}, &saida), 0) << saida.toStdString();
        EXPECT_EQ(TCofre::Ler(TCofre::ArquivoChaveSeloZap()), chave);
    }

    IniciarSandbox();
    {
        auto d = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->InsereMensagemZap("", "11987654321", QStringLiteral("Sua NF-e foi emitida"), "", "CLIENTE",
                                         "LOJA", "NFE"));
        EXPECT_EQ(d->Valor("SELECT CHAR_LENGTH(SELO) FROM MENSAGEM_ZAP").toInt(), 64);

        d->idEmpresa = 1; // the demo's company, as the programs choose it at login
        const TConfigSMTP cfg = TEmailSMTP::Ler(*d);
        EXPECT_EQ(cfg.Porta, QString::number(portaSmtp));
        QString msg;
        EXPECT_TRUE(TEmailSMTP::Testar(cfg, QStringLiteral("cliente@exemplo.test"), msg)) << msg.toStdString();
    }
    const QString eml = demo + QStringLiteral("/emails/000001.eml");
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(eml) && t.elapsed() < 10000) QThread::msleep(100);
    PararSandbox();
    TCofre::DefinirPasta(QString());
    ASSERT_TRUE(QFileInfo::exists(eml)) << saidaSandbox.toStdString();
    EXPECT_TRUE(ler(eml).contains(QStringLiteral("Teste de envio"))) << ler(eml).toStdString();
}
