#include "shell/Demonstracao.h"
#include "common/base/FiscException.h"
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/db/CriacaoBanco.h"
#include "common/db/TransacaoDados.h"
#include "simulacao/DiretorioSandbox.h"
#include "simulacao/TestPki.h"

#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "common/db/Migrador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <termios.h>
#include <unistd.h>

// Every command takes a target: a database file (opened by the embedded engine) or a database on a
// Firebird server, "host[/port]:path" (the path as the server sees it). On a server the user is
// FISC_DB_USER (default SYSDBA) and the password FISC_DB_PASSWORD, else asked on the terminal
// without echo (never shown, never taken from the command line).
// dbtool create <target>: a new database with the base schema and every migration block applied.
// dbtool migrate <target>: applies the pending migration blocks to an existing database.
// dbtool status <target>: the engine's version, page size, the schema's state and the
// connections to the database (the terminals).
// dbtool demo <target>: create, then the demonstration shop (company, settings, user SUPERVISOR
// with the password of FISC_DEMO_SENHA or a random one printed once, menu and rights, this
// computer's terminal as the counter, register account, the cashier CAIXA with the password of
// FISC_DEMO_SENHA_CAIXA or a random one, payment methods, products, customers, the NFC-e
// settings in homologation with folders beside the database file, the A1 test certificate under
// the test root in pki/ beside it; on a server whose path is not a folder of this computer, the
// current folder takes their place).
namespace {
// Printed with every database made and with the usage: what sharing one file without a server
// asks of the machine (docs/banco.md, "Several programs on one file").
const char* const kAvisoEmbutido =
    "aviso: sem servidor (IP vazio no Banco.ini) cada programa abre o arquivo com o motor embutido, e um programa\n"
    "encerrado à força pode deixar todos os outros do mesmo arquivo parados para sempre (trava do motor presa por\n"
    "um processo morto). O uso embutido é seguro só com um programa por arquivo; com vários programas, use o\n"
    "servidor Firebird: IP=127.0.0.1 no Banco.ini da máquina do arquivo (docs/banco.md).\n";

const char* const kUso =
    "uso: dbtool create <alvo> | dbtool migrate <alvo> | dbtool status <alvo> | dbtool demo <alvo>\n"
    "  <alvo>: um arquivo .fdb (motor embutido) ou host[/porta]:caminho num servidor Firebird\n"
    "  (usuário FISC_DB_USER, padrão SYSDBA; senha FISC_DB_PASSWORD ou digitada sem eco)\n";

bool NoServidor(const FbParametros& p)
{
    return !p.host.trimmed().isEmpty();
}

// The password of a server target: FISC_DB_PASSWORD, else typed on the terminal without echo.
bool LerSenha(FbParametros& p)
{
    const QByteArray env = qgetenv("FISC_DB_PASSWORD");
    if (!env.isEmpty()) {
        p.senha = QString::fromUtf8(env);
        return true;
    }
    if (!::isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "senha do servidor: defina FISC_DB_PASSWORD (sem terminal para digitá-la)\n");
        return false;
    }
    std::fprintf(stderr, "senha de %s em %s: ", qPrintable(p.usuario), qPrintable(p.host));
    std::fflush(stderr);
    termios antes{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        termios sem = antes;
        sem.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem);
    }
    char linha[512] = {};
    const bool leu = std::fgets(linha, sizeof linha, stdin) != nullptr;
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    std::fprintf(stderr, "\n");
    QString senha = QString::fromUtf8(linha);
    while (senha.endsWith(QLatin1Char('\n')) || senha.endsWith(QLatin1Char('\r'))) senha.chop(1);
    std::memset(linha, 0, sizeof linha);
    if (!leu || senha.isEmpty()) {
        std::fprintf(stderr, "senha não informada\n");
        return false;
    }
    p.senha = senha;
    return true;
}

// The target of a command: a file made absolute, or a server's database with its credentials.
bool LerAlvo(const QString& texto, FbParametros& p)
{
    p = FbParametros::DeAlvo(texto);
    if (!NoServidor(p)) {
        p.arquivo = QFileInfo(p.arquivo).absoluteFilePath();
        return true;
    }
    const QString usuario = qEnvironmentVariable("FISC_DB_USER").trimmed();
    if (!usuario.isEmpty()) p.usuario = usuario;
    return LerSenha(p);
}

ConfigBanco ConfigDe(const FbParametros& p)
{
    ConfigBanco cfg = ConfigBanco::Ler(QString());
    cfg.servidor = p.host;
    cfg.porta = p.porta > 0 ? QString::number(p.porta) : QStringLiteral("3050");
    cfg.caminho = p.arquivo;
    cfg.usuario = p.usuario;
    if (NoServidor(p)) cfg.senha = p.senha;
    return cfg;
}

// What each terminal's Banco.ini says to use the database just made: printed with every database
// made (the embedded default's limits, or the server's keys).
void Orientar(const FbParametros& p)
{
    if (!NoServidor(p)) {
        std::printf("%s", kAvisoEmbutido);
        return;
    }
    std::printf("Banco.ini de cada terminal, seção [BD]: IP=%s, PORT=%d, Path=%s (senha em PASS ou FISC_DB_PASSWORD)\n",
                qPrintable(p.host), p.porta > 0 ? p.porta : 3050, qPrintable(p.arquivo));
}

bool Existe(const FbParametros& p)
{
    return !NoServidor(p) && QFileInfo::exists(p.arquivo);
}

// dbtool status: one line per fact.
int Estado(const FbParametros& p)
{
    FbConexao c;
    c.Abrir(p);
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    const QStringList banco =
        t.Consultar(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION'), D.MON$PAGE_SIZE, "
                                   "D.MON$ODS_MAJOR || '.' || D.MON$ODS_MINOR, D.MON$PAGES, D.MON$FORCED_WRITES "
                                   "FROM MON$DATABASE D"))
            .value(0);
    std::printf("banco: %s\n", qPrintable(p.Alvo()));
    std::printf("motor: Firebird %s (%s)\n", qPrintable(banco.value(0)), NoServidor(p) ? "servidor" : "embutido");
    std::printf("página: %s bytes, ODS %s, %s páginas, escrita forçada %s\n", qPrintable(banco.value(1)),
                qPrintable(banco.value(2)), qPrintable(banco.value(3)),
                banco.value(4) == QLatin1String("1") ? "sim" : "não");

    TOpcoesMigrador op;
    op.usarThread = false;
    op.diagnostico = true;
    TMigrador m(p, op);
    m.Executar();
    const QString ultimo =
        t.ConsultarValor(QStringLiteral("SELECT FIRST 1 ID FROM SCHEMA_MIGRACAO WHERE ID NOT STARTING WITH '@' AND "
                                        "SITUACAO = 'O' ORDER BY ORDEM DESC NULLS LAST, APLICADA_EM DESC"));
    const QString aplicadas = t.ConsultarValor(
        QStringLiteral("SELECT COUNT(*) FROM SCHEMA_MIGRACAO WHERE ID NOT STARTING WITH '@' AND SITUACAO = 'O'"));
    if (!m.Recusa().isEmpty())
        std::printf("esquema: recusado: %s\n", qPrintable(m.Recusa()));
    else if (!m.FalhaLeitura().isEmpty())
        std::printf("esquema: não foi possível ler: %s\n", qPrintable(m.FalhaLeitura()));
    else
        std::printf("esquema: %s blocos aplicados, último %s; %s\n", qPrintable(aplicadas),
                    qPrintable(ultimo.isEmpty() ? QStringLiteral("-") : ultimo),
                    m.EmDia() || m.Pendentes().empty()
                        ? "em dia com este programa"
                        : qPrintable(QStringLiteral("%1 pendente(s): o Zorovezida ou dbtool migrate aplica")
                                         .arg(m.Pendentes().size())));

    const QList<QStringList> conexoes = t.Consultar(QStringLiteral(
        "SELECT MON$REMOTE_ADDRESS, MON$REMOTE_HOST, MON$REMOTE_PROCESS, MON$REMOTE_PID, MON$USER, MON$TIMESTAMP "
        "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0 "
        "ORDER BY MON$TIMESTAMP"));
    std::printf("terminais conectados: %lld\n", static_cast<long long>(conexoes.size()));
    for (const QStringList& l : conexoes) {
        const QString processo = QFileInfo(l.value(2).trimmed()).fileName();
        std::printf("  %s %s %s pid %s usuário %s desde %s\n",
                    qPrintable(l.value(0).trimmed().isEmpty() ? QStringLiteral("local") : l.value(0).trimmed()),
                    qPrintable(l.value(1).trimmed()), qPrintable(processo.isEmpty() ? QStringLiteral("-") : processo),
                    qPrintable(l.value(3)), qPrintable(l.value(4).trimmed()), qPrintable(l.value(5).left(19)));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString comando = args.value(1);
    if (args.size() != 3 || !QStringList{QStringLiteral("create"), QStringLiteral("migrate"), QStringLiteral("status"),
                                         QStringLiteral("demo")}
                                 .contains(comando)) {
        std::fprintf(stderr, "%s%s", kUso, kAvisoEmbutido);
        return 2;
    }
    firebird::PrepararAmbiente(QCoreApplication::applicationDirPath());
    FbParametros alvo;
    if (!LerAlvo(args[2], alvo)) return 1;
    const QString nome = NoServidor(alvo) ? alvo.Alvo() : alvo.arquivo;

    if (comando == QLatin1String("create")) {
        if (Existe(alvo)) {
            std::fprintf(stderr, "arquivo já existe: %s\n", qPrintable(nome));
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
            if (NoServidor(alvo))
                criacao::CriarBanco(alvo, true, etapa);
            else
                criacao::CriarBanco(alvo.arquivo, QStringLiteral("SYSDBA"), QString(), true, false, etapa);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        std::printf("banco criado: %s\n", qPrintable(nome));
        Orientar(alvo);
        return 0;
    }
    if (comando == QLatin1String("migrate") || comando == QLatin1String("status")) {
        if (!NoServidor(alvo) && !QFileInfo::exists(alvo.arquivo)) {
            std::fprintf(stderr, "arquivo não existe: %s\n", qPrintable(alvo.arquivo));
            return 1;
        }
        try {
            if (comando == QLatin1String("status")) {
                if (!NoServidor(alvo)) alvo.senha = ConfigBanco::SenhaPadraoBanco();
                return Estado(alvo);
            }
            const int n = NoServidor(alvo) ? criacao::MigrarBanco(alvo) : criacao::MigrarBanco(alvo.arquivo);
            std::printf("migrações aplicadas: %d\n", n);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    // demo
    if (Existe(alvo)) {
        std::fprintf(stderr, "arquivo já existe: %s\n", qPrintable(nome));
        return 1;
    }
    // The shop's folders (documents, certificate) beside the database, where that is a folder of
    // this computer; else here.
    const QString pastaBanco = QFileInfo(alvo.arquivo).absolutePath();
    const QString pastaLoja = !NoServidor(alvo) || QFileInfo(pastaBanco).isDir() ? pastaBanco : QDir::currentPath();
    TDemonstracao demo;
    TLojaDemonstracao loja;
    bool criado = false;
    bool seloCriado = false;
    try {
        if (NoServidor(alvo))
            criacao::CriarBanco(alvo);
        else
            criacao::CriarBanco(alvo.arquivo);
        criado = true;
        TDados dados;
        QString erro;
        if (!dados.Conectar(ConfigDe(alvo), &erro))
            throw ErroBanco(QSqlError(erro, QString(), QSqlError::ConnectionError));
        demo = PreencherDemonstracao(dados, qEnvironmentVariable("FISC_DEMO_SENHA"));
        TOpcoesLojaDemonstracao opcoes;
        opcoes.pasta = pastaLoja;
        opcoes.pastaSchemas = qEnvironmentVariable("FISC_SCHEMAS_NFE", QStringLiteral(FISC_SCHEMAS_NFE_DIR));
        opcoes.senhaCaixa = qEnvironmentVariable("FISC_DEMO_SENHA_CAIXA");
        // The training sandbox's printer and PIX provider, on the ports it listens on.
        opcoes.portaImpressora = testsupport::PortaImpressoraSandbox();
        opcoes.portaPix = testsupport::PortaPixSandbox();
        opcoes.pixClientId = QString::fromLatin1(testsupport::kPixSandboxClientId);
        opcoes.pixClientSecret = QString::fromLatin1(testsupport::kPixSandboxClientSecret);
        opcoes.portaWeb = testsupport::PortaWebSandbox();
        opcoes.portaNcm = testsupport::PortaNcmSandbox();
        opcoes.tokenCosmos = QString::fromLatin1(testsupport::kTokenCosmosSandbox);
        // Its e-mail server and the training login it accepts.
        opcoes.portaSmtp = testsupport::PortaSmtpSandbox();
        opcoes.emailUsuario = QString::fromLatin1(testsupport::kSmtpSandboxUsuario);
        opcoes.emailSenha = QString::fromLatin1(testsupport::kSmtpSandboxSenha);
        loja = CompletarLojaDemonstracao(dados, opcoes);
        // The WhatsApp seal key in the vault (FISC_COFRE), kept when there is one.
        seloCriado = demonstracao::CriarChaveSeloZap();
        // The shop's A1 certificate under the test root of the demo folder, the one the
        // training sandbox trusts (made now when the folder has none).
        testsupport::TestPki::usarPasta(QFileInfo(loja.arquivoCertificado).absolutePath());
        const testsupport::TestPki& pki = testsupport::TestPki::get();
        if (QString::fromUtf8(pki.senha) != loja.senhaCertificado || pki.cnpj != loja.cnpj)
            throw EFiscException("certificado de teste com outra senha ou outro CNPJ");
        QFile a1(loja.arquivoCertificado);
        if (!a1.open(QIODevice::WriteOnly | QIODevice::Truncate) || a1.write(pki.clientePfx) != pki.clientePfx.size())
            throw EFiscException("não foi possível gravar " + loja.arquivoCertificado.toStdString());
    } catch (const std::exception& e) {
        if (criado) {
            if (NoServidor(alvo))
                criacao::DescartarBanco(alvo);
            else
                QFile::remove(alvo.arquivo);
        }
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("banco de demonstração criado: %s\n", qPrintable(nome));
    if (demo.senhaGerada)
        std::printf("usuário SUPERVISOR, senha (anote, não será mostrada de novo): %s\n", qPrintable(demo.senha));
    else
        std::printf("usuário SUPERVISOR, senha de FISC_DEMO_SENHA\n");
    std::printf("chave do selo das mensagens do WhatsApp %s: %s\n", seloCriado ? "criada" : "mantida",
                qPrintable(TCofre::ArquivoChaveSeloZap()));
    if (loja.senhaCaixaGerada)
        std::printf("usuário %s (caixa), senha (anote, não será mostrada de novo): %s\n", qPrintable(loja.loginCaixa),
                    qPrintable(loja.senhaCaixa));
    else
        std::printf("usuário %s (caixa), senha de FISC_DEMO_SENHA_CAIXA\n", qPrintable(loja.loginCaixa));
    Orientar(alvo);
    return 0;
}
