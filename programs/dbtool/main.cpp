#include "shell/Demonstracao.h"
#include "common/base/FiscException.h"
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "common/dados/Dados.h"
#include "common/db/CriacaoBanco.h"
#include "common/db/TransacaoDados.h"
#include "simulacao/TestPki.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <exception>

// dbtool create <file>: a new database with the base schema and every migration block applied.
// dbtool migrate <file>: applies the pending migration blocks to an existing database.
// dbtool demo <file>: create, then the demonstration shop (company, settings, user SUPERVISOR
// with the password of FISC_DEMO_SENHA or a random one printed once, menu and rights, this
// computer's terminal as the counter, register account, the cashier CAIXA with the password of
// FISC_DEMO_SENHA_CAIXA or a random one, payment methods, products, customers, the NFC-e
// settings in homologation with folders beside the database file, the A1 test certificate under
// the test root in pki/ beside it).
namespace {
// Printed with every database made and with the usage: what sharing one file without a server
// asks of the machine (docs/banco.md, "Several programs on one file").
const char* const kAvisoEmbutido =
    "aviso: sem servidor (IP vazio no Banco.ini) cada programa abre o arquivo com o motor embutido, e um programa\n"
    "encerrado à força pode deixar todos os outros do mesmo arquivo parados para sempre (trava do motor presa por\n"
    "um processo morto). O uso embutido é seguro só com um programa por arquivo; com vários programas, use o\n"
    "servidor Firebird: IP=127.0.0.1 no Banco.ini da máquina do arquivo (docs/banco.md).\n";
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("create")) {
        const QString arquivo = QFileInfo(args[2]).absoluteFilePath();
        if (QFileInfo::exists(arquivo)) {
            std::fprintf(stderr, "arquivo já existe: %s\n", qPrintable(arquivo));
            return 1;
        }
        // FISC_DBTOOL_PARAR_EM=<step> kills the tool right after that step of the creation (tests of
        // a creation cut short; see criacao::TEtapaCriacao for the names).
        const QString parar = qEnvironmentVariable("FISC_DBTOOL_PARAR_EM");
        criacao::TEtapaCriacao etapa;
        if (!parar.isEmpty())
            etapa = [parar](const QString& nome) {
                if (nome == parar) std::raise(SIGKILL);
            };
        try {
            criacao::CriarBanco(arquivo, QStringLiteral("SYSDBA"), QString(), true, false, etapa);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        std::printf("banco criado: %s\n", qPrintable(arquivo));
        std::printf("%s", kAvisoEmbutido);
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("migrate")) {
        const QString arquivo = QFileInfo(args[2]).absoluteFilePath();
        if (!QFileInfo::exists(arquivo)) {
            std::fprintf(stderr, "arquivo não existe: %s\n", qPrintable(arquivo));
            return 1;
        }
        try {
            const int n = criacao::MigrarBanco(arquivo);
            std::printf("migrações aplicadas: %d\n", n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("demo")) {
        const QString arquivo = QFileInfo(args[2]).absoluteFilePath();
        if (QFileInfo::exists(arquivo)) {
            std::fprintf(stderr, "arquivo já existe: %s\n", qPrintable(arquivo));
            return 1;
        }
        TDemonstracao demo;
        TLojaDemonstracao loja;
        try {
            criacao::CriarBanco(arquivo);
            TDados dados;
            ConfigBanco cfg = ConfigBanco::Ler(QString());
            cfg.servidor.clear();
            cfg.caminho = arquivo;
            QString erro;
            if (!dados.Conectar(cfg, &erro)) throw ErroBanco(QSqlError(erro, QString(), QSqlError::ConnectionError));
            demo = PreencherDemonstracao(dados, qEnvironmentVariable("FISC_DEMO_SENHA"));
            TOpcoesLojaDemonstracao opcoes;
            opcoes.pasta = QFileInfo(arquivo).absolutePath();
            opcoes.pastaSchemas = qEnvironmentVariable("FISC_SCHEMAS_NFE", QStringLiteral(FISC_SCHEMAS_NFE_DIR));
            opcoes.senhaCaixa = qEnvironmentVariable("FISC_DEMO_SENHA_CAIXA");
            loja = CompletarLojaDemonstracao(dados, opcoes);
            // The shop's A1 certificate under the test root of the demo folder, the one the
            // training sandbox trusts (made now when the folder has none).
            testsupport::TestPki::usarPasta(QFileInfo(loja.arquivoCertificado).absolutePath());
            const testsupport::TestPki& pki = testsupport::TestPki::get();
            if (QString::fromUtf8(pki.senha) != loja.senhaCertificado || pki.cnpj != loja.cnpj)
                throw EFiscException("certificado de teste com outra senha ou outro CNPJ");
            QFile a1(loja.arquivoCertificado);
            if (!a1.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                a1.write(pki.clientePfx) != pki.clientePfx.size())
                throw EFiscException("não foi possível gravar " + loja.arquivoCertificado.toStdString());
        } catch (const std::exception& e) {
            QFile::remove(arquivo);
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        std::printf("banco de demonstração criado: %s\n", qPrintable(arquivo));
        if (demo.senhaGerada)
            std::printf("usuário SUPERVISOR, senha (anote, não será mostrada de novo): %s\n", qPrintable(demo.senha));
        else
            std::printf("usuário SUPERVISOR, senha de FISC_DEMO_SENHA\n");
        if (loja.senhaCaixaGerada)
            std::printf("usuário %s (caixa), senha (anote, não será mostrada de novo): %s\n",
                        qPrintable(loja.loginCaixa), qPrintable(loja.senhaCaixa));
        else
            std::printf("usuário %s (caixa), senha de FISC_DEMO_SENHA_CAIXA\n", qPrintable(loja.loginCaixa));
        std::printf("%s", kAvisoEmbutido);
        return 0;
    }
    std::fprintf(stderr,
                 "uso: dbtool create <arquivo.fdb> | dbtool migrate <arquivo.fdb> | dbtool demo <arquivo.fdb>\n%s",
                 kAvisoEmbutido);
    return 2;
}
