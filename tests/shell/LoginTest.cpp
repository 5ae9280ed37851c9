#include "shell/Acesso.h"
#include "shell/LoginAcesso.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/ReproducaoTeclas.h"
#include "common/db/ComandosPreparados.h"
#include "tests/shell/ShellTeste.h"
#include "tests/support/db/ServidorTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <vector>

using R = TLoginAcesso::TResultado;

namespace {

struct CasoLogin
{
    const char* nome;
    bool retaguarda; // vZorovezida
    int tag;
    int codigo; // picker key
    const char* login;
    const char* senha; // as typed
    bool terminal;     // this computer registered
    bool direitoCaixa; // VISUALIZAR on MnTarnelo
    R esperado;
    const char* mensagem; // the one message shown (empty: none)
};

const CasoLogin kCasos[] = {
    {"sem usuario", true, 0, 0, "", "SENHA1", true, true, R::SemUsuario, "Informe o usuário"},
    {"login desconhecido", true, 0, 9, "NINGUEM", "SENHA1", true, true, R::UsuarioNaoEncontrado,
     "Usuário não encontrado!"},
    {"usuario inativo", true, 0, 4, "INATIVO", "SENHA4", true, true, R::UsuarioNaoEncontrado,
     "Usuário não encontrado!"},
    {"senha errada", true, 0, 1, "SUPERVISOR", "ERRADA", true, true, R::SenhaIncorreta, "Senha incorreta!"},
    {"digitada em minusculas", true, 0, 1, "SUPERVISOR", "senha1", true, true, R::Entrou, ""},
    {"senha no formato antigo", true, 0, 3, "LEGADO", "velha", true, true, R::Entrou, ""},
    {"caixa sem direito", false, 0, 2, "MARIA", "SENHA2", true, false, R::NaoECaixa, "Usuário não é caixa!"},
    {"caixa sem direito nem terminal", false, 0, 2, "MARIA", "SENHA2", false, false, R::NaoECaixa,
     "Usuário não é caixa!"},
    {"caixa em terminal desconhecido", false, 0, 2, "MARIA", "SENHA2", false, true, R::TerminalNaoCadastrado,
     "Terminal não cadastrado!\r\nAcesse o zorovezida para realizar o cadastro do terminal"},
    {"pre-venda em terminal desconhecido", false, 2, 2, "MARIA", "SENHA2", false, true, R::Entrou, ""},
    {"caixa com direito", false, 0, 2, "MARIA", "SENHA2", true, true, R::Entrou, ""},
};

class Login : public shellteste::BancoShell
{};

} // namespace

TEST_F(Login, TabelaDeCasos)
{
    NovoUsuario(2, QStringLiteral("MARIA"), QStringLiteral("SENHA2"));
    NovoUsuario(3, QStringLiteral("LEGADO"), QStringLiteral("VELHA"), false, true, true);
    NovoUsuario(4, QStringLiteral("INATIVO"), QStringLiteral("SENHA4"), false, false);
    dados->AjustaPermissoes();
    for (const CasoLogin& c : kCasos) {
        SCOPED_TRACE(c.nome);
        dialogos->registros.clear();
        RedefinirTermino();
        dados->vZorovezida = c.retaguarda;
        dados->vFechaPrograma = false;
        dados->idEmpresa = 0;
        dados->idUsuario = 0;
        dados->eSupervisor = false;
        DefineDireito(2, QStringLiteral("MnTarnelo"), c.direitoCaixa ? QStringLiteral("S") : QStringLiteral("N"));
        dados->Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET NOME = ?, LOGADO = 'N'"),
                       {c.terminal ? QStringLiteral("CAIXA01") : QStringLiteral("OUTRO")});
        dados->Commit();

        TLoginAcesso login(*dados);
        login.Tag = c.tag;
        const R r = login.Confirmar(c.codigo, QString::fromUtf8(c.login), QString::fromUtf8(c.senha), 1);
        EXPECT_EQ(int(r), int(c.esperado));
        const QString mensagem = QString::fromUtf8(c.mensagem);
        if (mensagem.isEmpty())
            EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join('|').toStdString();
        else
            EXPECT_EQ(Mensagens(), QStringList{mensagem});

        const bool termina = c.esperado == R::NaoECaixa || c.esperado == R::TerminalNaoCadastrado;
        EXPECT_EQ(dados->vFechaPrograma, termina);
        EXPECT_EQ(TerminoSolicitado(), termina);
        const QString logado = dados->Valor(QStringLiteral("SELECT LOGADO FROM VENDAS_TERMINAIS")).toString().trimmed();
        if (c.esperado == R::Entrou) {
            EXPECT_EQ(dados->idUsuario, c.codigo);
            EXPECT_EQ(dados->idEmpresa, 1);
            EXPECT_EQ(logado, c.tag == 2 ? "N" : "S");
            EXPECT_EQ(login.IniciarPainel(), c.retaguarda && c.tag != 2);
        } else if (c.esperado != R::TerminalNaoCadastrado) {
            // A refusal leaves the company, the supervisor flag and the terminal as they were.
            EXPECT_EQ(dados->idEmpresa, 0);
            EXPECT_FALSE(dados->eSupervisor);
            EXPECT_EQ(logado, "N");
        }
    }
}

TEST_F(Login, SupervisorFlagAndPickerListsFollowTheUsers)
{
    NovoUsuario(2, QStringLiteral("MARIA"), QStringLiteral("SENHA2"));
    NovoUsuario(4, QStringLiteral("INATIVO"), QStringLiteral("SENHA4"), false, false);
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA) VALUES (9, 'OUTRA', 'ANEXO')");
    dados->Commit();
    TLoginAcesso login(*dados);
    QStringList nomes;
    for (const auto& u : login.UsuariosAtivos()) nomes << u.texto;
    EXPECT_EQ(nomes, (QStringList{"MARIA", "SUPERVISOR"}));
    // The login window's one read gives both lists as the two reads do, and its pickers show them.
    const auto textos = [](const QVector<TLoginAcesso::TOpcao>& l) {
        QStringList r;
        for (const auto& o : l) r << QString::number(o.codigo) + QLatin1Char(' ') + o.texto;
        return r;
    };
    const TConsultasAcesso::TListas listas = login.Listas();
    EXPECT_EQ(textos(listas.usuarios), textos(login.UsuariosAtivos()));
    EXPECT_EQ(textos(listas.empresas), textos(login.Empresas()));
    EXPECT_EQ(textos(listas.empresas), (QStringList{"9 ANEXO", "1 LOJA DEMONSTRACAO"}));
    {
        TfrmAcesso f;
        QStringList usuarios, empresas;
        for (int i = 0; i < f.CbUsuario->count(); ++i)
            usuarios << f.CbUsuario->itemData(i).toString() + QLatin1Char(' ') + f.CbUsuario->itemText(i);
        for (int i = 0; i < f.CbEmpresa->count(); ++i)
            empresas << f.CbEmpresa->itemData(i).toString() + QLatin1Char(' ') + f.CbEmpresa->itemText(i);
        EXPECT_EQ(usuarios, textos(listas.usuarios));
        EXPECT_EQ(empresas, textos(listas.empresas));
    }
    dados->Executa("DELETE FROM EMPRESA WHERE CODIGO = 9");
    dados->Commit();
    dados->vZorovezida = true;
    ASSERT_EQ(int(login.Confirmar(1, "SUPERVISOR", "SENHA1", 1)), int(R::Entrou));
    EXPECT_TRUE(dados->eSupervisor);
    ASSERT_EQ(int(login.Confirmar(2, "MARIA", "SENHA2", 1)), int(R::Entrou));
    EXPECT_FALSE(dados->eSupervisor);
}

// The form: Enter walks user -> password; with the company chosen (the first is preselected)
// the password and one Enter confirm, and a wrong password is cleared for another try; without
// one Enter goes on to the company, which confirms; the system close is refused; Esc ends the
// program.
TEST_F(Login, FormularioTeclas)
{
    dados->vZorovezida = false; // no start-up panel
    TfrmAcesso f;
    f.show();
    EXPECT_EQ(f.CbUsuario->currentData().toInt(), 1);
    EXPECT_EQ(f.CbEmpresa->currentText(), "LOJA DEMONSTRACAO");
    f.CbUsuario->setFocus();
    TReproducaoTeclas::EnviarTecla(f.CbUsuario, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtsenha);
    TReproducaoTeclas::EnviarTexto(f.edtsenha, "errada");
    EXPECT_EQ(f.edtsenha->text(), "ERRADA");
    TReproducaoTeclas::EnviarTecla(f.edtsenha, Qt::Key_Return);
    EXPECT_EQ(int(f.UltimoResultado()), int(R::SenhaIncorreta));
    EXPECT_TRUE(f.edtsenha->text().isEmpty());
    EXPECT_EQ(f.focusWidget(), f.edtsenha);
    EXPECT_TRUE(f.isVisible());

    f.close();
    EXPECT_TRUE(f.isVisible());

    // No company chosen: Enter leads to the company field, where it confirms.
    f.CbEmpresa->setCurrentIndex(-1);
    TReproducaoTeclas::EnviarTexto(f.edtsenha, "senha1");
    TReproducaoTeclas::EnviarTecla(f.edtsenha, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.CbEmpresa);
    EXPECT_EQ(int(f.UltimoResultado()), int(R::SenhaIncorreta));
    f.CbEmpresa->setCurrentIndex(0);
    TReproducaoTeclas::EnviarTecla(f.CbEmpresa, Qt::Key_Enter);
    EXPECT_EQ(int(f.UltimoResultado()), int(R::Entrou));
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.Carregando());

    // The password and one Enter.
    TfrmAcesso h;
    h.show();
    h.CbUsuario->setFocus();
    TReproducaoTeclas::EnviarTecla(h.CbUsuario, Qt::Key_Return);
    TReproducaoTeclas::EnviarTexto(h.edtsenha, "senha1");
    TReproducaoTeclas::EnviarTecla(h.edtsenha, Qt::Key_Enter);
    EXPECT_EQ(int(h.UltimoResultado()), int(R::Entrou));
    EXPECT_FALSE(h.isVisible());

    TfrmAcesso g;
    g.show();
    TReproducaoTeclas::EnviarTecla(g.CbUsuario, Qt::Key_Escape);
    EXPECT_TRUE(dados->vFechaPrograma);
    EXPECT_TRUE(TerminoSolicitado());
    EXPECT_FALSE(g.isVisible());
}

// The login's logo is the image CONFIG names: the login shown at the start takes the settings row
// the start read, a login shown later reads CONFIG again.
TEST_F(Login, LogoDoLoginDaLeituraDaPartidaEDepoisDeNovo)
{
    QImage largo(100, 50, QImage::Format_RGB32), alto(50, 100, QImage::Format_RGB32);
    largo.fill(Qt::red);
    alto.fill(Qt::blue);
    const QString arquivoLargo = pasta.filePath(QStringLiteral("largo.png")),
                  arquivoAlto = pasta.filePath(QStringLiteral("alto.png"));
    ASSERT_TRUE(largo.save(arquivoLargo));
    ASSERT_TRUE(alto.save(arquivoAlto));
    dados->Executa(QStringLiteral("UPDATE CONFIG SET TELA_FUNDO_LOGIN = ?"), {arquivoLargo});
    dados->Commit();
    QTemporaryDir exe;
    {
        QFile ini(exe.filePath(QStringLiteral("Banco.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(testsupport::BancoIniDoTeste(arquivo));
    }
    TDados programa(nullptr, exe.path());
    programa.DataModuleCreate();
    ASSERT_TRUE(programa.EstaConectado());
    dados->Executa(QStringLiteral("UPDATE CONFIG SET TELA_FUNDO_LOGIN = ?"), {arquivoAlto});
    dados->Commit();
    TDados* const antes = Dados;
    Dados = &programa;
    const auto tamanhoDoLogo = [] {
        TfrmAcesso f;
        const auto* logo = f.findChild<QLabel*>(QStringLiteral("imgLogo"));
        return logo ? logo->pixmap().size() : QSize();
    };
    EXPECT_EQ(tamanhoDoLogo(), QSize(280, 140)); // the start's settings
    EXPECT_EQ(tamanhoDoLogo(), QSize(100, 200)); // read again
    Dados = antes;
}

// The point of sale's login shown before its screen runs the work handed to it once it has been
// painted, while it waits for the user; a login ended before its first paint has not run it.
TEST_F(Login, LoginAntecipadoFazATarefaDepoisDaPrimeiraPintura)
{
    dados->vZorovezida = false;
    TAcessoPrograma acesso;
    int feitas = 0;
    bool loginNaTela = false;
    QTimer::singleShot(10000, [] { SolicitarTermino(); }); // only if the login never ends
    acesso.AnteciparLogin(ServicoAcesso::TModoLogin::PontoDeVenda, [&] {
        ++feitas;
        auto* login = qobject_cast<TfrmAcesso*>(QApplication::activeModalWidget());
        loginNaTela = login && login->isVisible();
        // The user leaves the login afterwards.
        if (login) QTimer::singleShot(0, login, [login] { TReproducaoTeclas::EnviarTecla(login->CbUsuario, Qt::Key_Escape); });
    });
    EXPECT_EQ(feitas, 1);
    EXPECT_TRUE(loginNaTela);
    EXPECT_TRUE(TerminoSolicitado());

    RedefinirTermino();
    SolicitarTermino(); // the program is asked to end before the login is painted
    int depois = 0;
    acesso.AnteciparLogin(ServicoAcesso::TModoLogin::PontoDeVenda, [&] { ++depois; });
    EXPECT_EQ(depois, 0);
}

// The point of sale's login shown at the start reads its pickers in the transaction the start's read
// kept (no transaction of its own before the first frame) and ends it once it has been painted: the
// work handed to the login finds each read in a transaction of its own, the next number after the
// kept one.
TEST_F(Login, LoginDaPartidaLeNaTransacaoDaPartidaEAEncerraDepoisDaPintura)
{
    QTemporaryDir exe;
    {
        QFile ini(exe.filePath(QStringLiteral("Banco.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(testsupport::BancoIniDoTeste(arquivo));
    }
    TDados programa(nullptr, exe.path());
    programa.DataModuleCreate();
    ASSERT_TRUE(programa.EstaConectado());
    programa.vZorovezida = false;
    const auto numero = [&programa] {
        TLeituraPreparada l(programa.Conexao());
        return l.Valor(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
    };
    const qlonglong mantida = numero();
    EXPECT_EQ(numero(), mantida);
    TDados* const antes = Dados;
    Dados = &programa;
    TAcessoPrograma acesso;
    int usuarios = 0;
    std::vector<qlonglong> depois;
    QTimer::singleShot(10000, [] { SolicitarTermino(); }); // only if the login never ends
    acesso.AnteciparLogin(ServicoAcesso::TModoLogin::PontoDeVenda, [&] {
        auto* login = qobject_cast<TfrmAcesso*>(QApplication::activeModalWidget());
        if (login) usuarios = login->CbUsuario->count();
        depois = {numero(), numero()};
        if (login) QTimer::singleShot(0, login, [login] { TReproducaoTeclas::EnviarTecla(login->CbUsuario, Qt::Key_Escape); });
    });
    Dados = antes;
    EXPECT_GT(usuarios, 0);
    ASSERT_EQ(depois.size(), 2u);
    EXPECT_EQ(depois[0], mantida + 1);
    EXPECT_EQ(depois[1], mantida + 2);
}

// Each program's login and message boxes carry that program's name, never the path of its file.
TEST_F(Login, NomeDoProgramaNoLoginENasMensagens)
{
    dados->vZorovezida = false;
    const QString antes = QGuiApplication::applicationDisplayName();
    const std::pair<const char*, const char*> casos[] = {
        {"Tarnelo", "Tarnelo"},
        {"Quarvel", "Quarvel"},
        {"/opt/loja/bin/tarnelo", "Tarnelo"},
        {"C:\\Loja\\zorovezida.exe", "Zorovezida"},
    };
    for (const auto& [exibido, nome] : casos) {
        SCOPED_TRACE(exibido);
        QGuiApplication::setApplicationDisplayName(QString::fromLatin1(exibido));
        EXPECT_EQ(TDialogo::TituloAplicacao(), nome);
        TfrmAcesso f;
        const auto* logo = f.findChild<QLabel*>(QStringLiteral("imgLogo"));
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->text(), nome);
    }
    QGuiApplication::setApplicationDisplayName(antes);
}
