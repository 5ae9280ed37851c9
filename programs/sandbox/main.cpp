// sandbox [folder]: the training stand-ins of the demonstration shop on 127.0.0.1, until stopped
// (Ctrl+C, SIGTERM or FISC_SAIR_APOS_MS):
//  - the state tax authority (NF-e/NFC-e authorisation, status, consultation, events, voiding)
//    in homologation, strict (official schemas, signatures), on FISC_SANDBOX_SEFAZ (9444; fixed,
//    as the QR codes of printed receipts name it); the services file it writes in the
//    folder (FiscNFeServicos.ini and, for the CT-e and MDF-e engines, FiscServicos.ini, read by the
//    programs started with FISC_SERVICOS_PASTA=<folder>)
//    sends the engine's homologation calls to it and gives production no address;
//  - the PIX provider (the central bank's API on FISC_SANDBOX_PIX, 9443; a charge is paid
//    FISC_SANDBOX_PIX_MS after it was made, 5000 by default);
//  - the card terminal, the provider of the TEF choice tefSimulador: approves, declines by the
//    amount (cents ,51 and ,52, above R$ 5.000,00), prompts as a provider does (each pin-pad step
//    FISC_SANDBOX_TEF_MS, 400 by default), receipts marked "SIMULAÇÃO — SEM VALOR", its ledger in
//    <folder>/tef/razao.txt; its address in <folder>/SimuladorTef.ini, for homologation only;
//  - the national NFS-e environment (issue, queries, cancellation, DANFSE) on FISC_SANDBOX_NFSE (9447),
//    strict; FiscNFSeServicos.ini in the folder gives its addresses to homologation and none to production;
//  - the receipt printer on FISC_SANDBOX_IMPRESSORA (9100): each job in <folder>/recibos as
//    NNNNNN.escpos and NNNNNN.txt;
//  - the e-mail server on FISC_SANDBOX_SMTP (2525): each message in <folder>/emails as NNNNNN.eml;
//  - the product form's web look-ups on FISC_SANDBOX_WEB (9445): the barcode database (a few
//    barcodes of new products, with the demo's training token), their pictures, the resizing proxy,
//    the image service and the image search; the NCM classifier on FISC_SANDBOX_NCM (9446).
// The folder (default: the demo folder beside the programs, ../demo) holds the test root made by
// `dbtool demo` in pki/; the programs trust it through FISC_ICP_BRASIL_ROOTS=<folder>/pki/ca.pem.
#include "simulacao/DiretorioSandbox.h"
#include "common/base/FiscException.h"
#include "simulacao/FakePsp.h"
#include "simulacao/ImpressoraRecibos.h"
#include "simulacao/PredicaoNCMFalsa.h"
#include "simulacao/ProdutosWebFalso.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/SefinLocal.h"
#include "simulacao/SimuladorTef.h"
#include "simulacao/SmtpTeste.h"
#include "simulacao/TestPki.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace {

std::atomic<bool> g_parar{false};

void aoSinal(int)
{
    g_parar = true;
}

int inteiroDoAmbiente(const char* nome, int padrao)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(nome, &ok);
    return ok ? v : padrao;
}

void dizer(const QString& s)
{
    std::printf("%s\n", qPrintable(s));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString pasta = args.size() > 1 ? args[1] : qEnvironmentVariable("FISC_SANDBOX_PASTA");
    if (pasta.isEmpty()) pasta = app.applicationDirPath() + QStringLiteral("/../demo");
    pasta = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    const int portaImpressora = testsupport::PortaImpressoraSandbox();
    const int portaPix = testsupport::PortaPixSandbox();
    const int portaTef = inteiroDoAmbiente("FISC_SANDBOX_TEF", 0);
    const int tefMs = inteiroDoAmbiente("FISC_SANDBOX_TEF_MS", 400);
    const int portaSmtp = testsupport::PortaSmtpSandbox();
    const int pixMs = inteiroDoAmbiente("FISC_SANDBOX_PIX_MS", 5000);
    const QString servicos = pasta + QStringLiteral("/FiscNFeServicos.ini");

    std::unique_ptr<testsupport::SefazLocal> sefaz;
    std::unique_ptr<testsupport::FakePsp> psp;
    std::unique_ptr<testsupport::SefinLocal> sefin;
    std::unique_ptr<testsupport::ServidorSmtpTeste> smtp;
    std::unique_ptr<testsupport::ImpressoraRecibos> impressora;
    std::unique_ptr<testsupport::SimuladorTef> tef;
    std::unique_ptr<testsupport::ProdutosWebFalso> web;
    std::unique_ptr<testsupport::PredicaoNCMFalsa> ncm;
    try {
        testsupport::TestPki::usarPasta(pasta + QStringLiteral("/pki"));
        const testsupport::TestPki& pki = testsupport::TestPki::get();

        sefaz = std::make_unique<testsupport::SefazLocal>();
        sefaz->setEstrito(true);
        sefaz->setAmbiente(2);
        sefaz->iniciar(testsupport::PortaSefazSandbox());
        QDir().mkpath(pasta);
        // The NF-e engines read FiscNFeServicos.ini, the CT-e and MDF-e engines FiscServicos.ini:
        // the same directory under both names.
        for (const QString& arquivo : {servicos, pasta + QStringLiteral("/FiscServicos.ini")}) {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw EFiscException("não foi possível gravar " + arquivo.toStdString());
            f.write((testsupport::DiretorioHomologacao(sefaz->diretorio()).join(QLatin1Char('\n')) + QLatin1Char('\n'))
                        .toUtf8());
        }

        sefin = std::make_unique<testsupport::SefinLocal>();
        sefin->setEstrito(true);
        sefin->iniciar(inteiroDoAmbiente("FISC_SANDBOX_NFSE", 9447));
        {
            const QString ini = pasta + QStringLiteral("/FiscNFSeServicos.ini");
            QFile n(ini);
            if (!n.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw EFiscException("não foi possível gravar " + ini.toStdString());
            n.write(QStringLiteral("[Homologacao]\nSefin=%1\nAdn=%2\nParametros=%3\n\n[Producao]\nSefin=\nAdn=\nParametros=\n")
                        .arg(sefin->urlSefin(), sefin->urlAdn(), sefin->urlParametros())
                        .toUtf8());
        }

        psp = std::make_unique<testsupport::FakePsp>(pki.servidorCertFile, pki.servidorKeyFile, portaPix);
        psp->nomeRecebedor = "LOJA DEMONSTRACAO";
        psp->cidadeRecebedor = "SAO PAULO";
        psp->clientId = testsupport::kPixSandboxClientId;
        psp->clientSecret = testsupport::kPixSandboxClientSecret;
        psp->chave = testsupport::kPixSandboxChave;
        QDir().mkpath(pasta + QStringLiteral("/tef"));
        tef = std::make_unique<testsupport::SimuladorTef>(pasta + QStringLiteral("/tef/razao.txt"), portaTef, tefMs);
        tef->EscreverArquivo(pasta);
        smtp = std::make_unique<testsupport::ServidorSmtpTeste>(testsupport::ServidorSmtpTeste::Modo::Plano,
                                                                pki.servidorCertFile, pki.servidorKeyFile,
                                                                testsupport::kSmtpSandboxUsuario,
                                                                testsupport::kSmtpSandboxSenha, portaSmtp);
        impressora =
            std::make_unique<testsupport::ImpressoraRecibos>(pasta + QStringLiteral("/recibos"), portaImpressora);

        web = std::make_unique<testsupport::ProdutosWebFalso>(testsupport::PortaWebSandbox());
        web->exigirToken(testsupport::kTokenCosmosSandbox);
        web->programarDemonstracao();
        ncm = std::make_unique<testsupport::PredicaoNCMFalsa>(testsupport::PortaNcmSandbox());
        ncm->programar("ARROZ BRANCO TIPO 1 5KG", testsupport::PredicaoNCMFalsa::comLabel("10063021"));

        dizer(QStringLiteral("sandbox de treinamento (homologação) em 127.0.0.1; pasta %1").arg(pasta));
        dizer(QStringLiteral("  SEFAZ (NF-e/NFC-e):  %1  (serviços em %2)")
                  .arg(sefaz->url(testsupport::SefazLocal::Servico::StatusServico), servicos));
        dizer(QStringLiteral("  NFS-e nacional:      %1").arg(sefin->urlSefin()));
        dizer(QStringLiteral("  PSP PIX:             %1  (cobrança paga após %2 ms)").arg(psp->baseUrl()).arg(pixMs));
        dizer(QStringLiteral("  cartões (TEF):       %1  (tefSimulador; recusa centavos ,51 e ,52)")
                  .arg(tef->endereco()));
        dizer(QStringLiteral("  impressora ESC/POS:  127.0.0.1:%1  -> %2/recibos").arg(impressora->porta()).arg(pasta));
        dizer(QStringLiteral("  e-mail (SMTP):       127.0.0.1:%1  -> %2/emails").arg(smtp->Porta()).arg(pasta));
        dizer(QStringLiteral("  consultas web:       %1  (códigos 7894900011517, 7891000053508, 7896004000015)")
                  .arg(web->urlCosmos()));
        dizer(QStringLiteral("  predição de NCM:     %1").arg(ncm->base()));
        dizer(QStringLiteral("  raiz de teste:       %1  (FISC_ICP_BRASIL_ROOTS)").arg(pki.caFile));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sandbox: %s\n", e.what());
        return 1;
    }

    std::signal(SIGINT, aoSinal);
    std::signal(SIGTERM, aoSinal);
    const int sairApos = inteiroDoAmbiente("FISC_SAIR_APOS_MS", 0);
    if (sairApos > 0) QTimer::singleShot(sairApos, &app, &QCoreApplication::quit);

    // Once a second: the stop signal, new e-mails to files, new authorisations and receipts to the
    // console, and the PIX charges whose time has come paid.
    size_t emails = 0, requisicoes = 0;
    int eventosTef = int(tef->Razao().Eventos().size());
    int recibos = impressora->recibos();
    std::map<std::string, qint64> cobrancas; // txid -> when it was seen
    std::set<std::string> pagas;
    QDir().mkpath(pasta + QStringLiteral("/emails"));
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, &app, [&] {
        // Asked to stop: what came since the last round is still told (a receipt sent just before
        // the stop has its line), then the loop ends.
        const bool parar = g_parar;
        const auto mensagens = smtp->Mensagens();
        for (; emails < mensagens.size(); ++emails) {
            const QString nome =
                QStringLiteral("%1/emails/%2.eml").arg(pasta).arg(int(emails) + 1, 6, 10, QLatin1Char('0'));
            QFile m(nome);
            if (m.open(QIODevice::WriteOnly | QIODevice::Truncate))
                m.write(QByteArray::fromStdString(mensagens[emails].dados));
            dizer(QStringLiteral("e-mail para %1 -> %2")
                      .arg(QString::fromStdString(mensagens[emails].para.empty() ? std::string()
                                                                                 : mensagens[emails].para[0]),
                           nome));
        }
        const auto reqs = sefaz->requisicoes();
        for (; requisicoes < reqs.size(); ++requisicoes) {
            const auto& r = reqs[requisicoes];
            dizer(QStringLiteral("SEFAZ %1: cStat %2%3")
                      .arg(r.raiz)
                      .arg(r.cStat)
                      .arg(r.errosSchema.isEmpty() && r.errosAssinatura.isEmpty()
                               ? QString()
                               : QStringLiteral(" (") + (r.errosSchema + r.errosAssinatura).join(QStringLiteral("; ")) +
                                     QLatin1Char(')')));
        }
        const QStringList eventos = tef->Razao().Eventos();
        for (; eventosTef < eventos.size(); ++eventosTef)
            dizer(
                QStringLiteral("TEF %1").arg(QString(eventos[eventosTef]).replace(QLatin1Char(';'), QLatin1Char(' '))));
        if (impressora->recibos() != recibos) {
            recibos = impressora->recibos();
            dizer(QStringLiteral("recibo impresso -> %1.txt").arg(impressora->ultimo()));
        }
        if (parar) {
            app.quit();
            return;
        }
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        for (const std::string& txid : psp->txids())
            if (!cobrancas.count(txid)) cobrancas[txid] = agora;
        for (const auto& [txid, quando] : cobrancas)
            if (!pagas.count(txid) && agora - quando >= pixMs) {
                try {
                    psp->pagar(txid);
                    dizer(QStringLiteral("PIX pago: %1").arg(QString::fromStdString(txid)));
                } catch (const std::exception& e) {
                    dizer(QStringLiteral("PIX %1 não pago: %2")
                              .arg(QString::fromStdString(txid), QString::fromUtf8(e.what())));
                }
                pagas.insert(txid);
            }
    });
    relogio.start(1000);
    const int r = app.exec();
    dizer(QStringLiteral("sandbox encerrado"));
    return r;
}
