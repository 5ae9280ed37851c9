/*
 * Checks the compaction of a Firebird database file, from the assessment beforehand to the swap of
 * the rebuilt file, and the advice and status texts shown around it. The plain tests feed made-up
 * values to text and arithmetic functions, while the fixture tests work on a real database. There,
 * an assessment yields a result whose verdict must be positive before it is handed to the
 * compaction, which reports through a progress sink and two output strings. Hooks for the clock,
 * the pauses, the renaming and the closing of connections make timing and failures reproducible.
 * The fixture's own connection must be closed for the swap, so the tests that get that far pass a
 * hook that closes it.
 */
#include "common/db/FbCliente.h"
#include "common/db/ManutencaoBanco.h"
#include "common/db/Migrador.h"
#include "common/ui/FormCompactar.h"
#include "common/ui/FrmExecute.h"
#include "common/ui/JanelaEstadoBanco.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>

namespace {

using testsupport::BancoTeste;

// Opens a connection of its own for each call, so it sees committed data only and also proves that
// the file at that path can be opened. The transaction is declared after the connection and is
// therefore destroyed first.
QString Valor(const FbParametros& p, const QString& sql)
{
    FbConexao c;
    c.Abrir(p);
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    return t.ConsultarValor(sql);
}

// The change is committed before returning, so connections opened afterwards see it.
void Executa(const FbParametros& p, const QString& sql)
{
    FbConexao c;
    c.Abrir(p);
    c.ExecutarComCommit(sql);
}

class Manutencao : public BancoTeste
{
protected:
    // Derived from the fixture's configuration, so the direct connections of these tests reach the
    // same database as the connections held by dados.
    FbParametros Banco() const { return TfrmExecute::ParametrosDe(dados->Config()); }
};

// Builds a status row without a database. The description comes from the id ("a" gives "Bloco a"),
// and the application date stays unset unless the test fills it in.
TLinhaEstado Linha(int ordem, const char* id, const char* sit, const QString& erro = {})
{
    TLinhaEstado l;
    l.Ordem = ordem;
    l.ID = QString::fromLatin1(id);
    l.Descricao = QStringLiteral("Bloco ") + l.ID;
    l.Tipo = QStringLiteral("unica");
    l.Situacao = QString::fromLatin1(sit);
    l.Erro = erro;
    return l;
}

} // namespace

// The server's message is the sole source for both answers: the phrase tells that the limit was
// reached, and the line starting with TABLE tells which table it was.
TEST(ManutencaoBanco, ReconheceOLimiteDeFormatosENomeiaATabela)
{
    const QString erro = QStringLiteral("unsuccessful metadata update\r\nTABLE PRODUTO\r\ntoo many versions");
    EXPECT_TRUE(TManutencaoBanco::EhLimiteDeFormatos(erro));
    EXPECT_TRUE(TManutencaoBanco::EhLimiteDeFormatos(QStringLiteral("... Too Many Versions ...")));
    EXPECT_FALSE(TManutencaoBanco::EhLimiteDeFormatos(QStringLiteral("lock conflict")));
    EXPECT_EQ(TManutencaoBanco::TabelaDoErro(erro), QStringLiteral("PRODUTO"));
    // A lone carriage return also separates lines, the keyword may be in lower case, and the
    // blanks around the name are dropped while its own case is kept.
    EXPECT_EQ(TManutencaoBanco::TabelaDoErro(QStringLiteral("x\r  table Vendas_Master \ry")),
              QStringLiteral("Vendas_Master"));
    // Without a TABLE line the name is empty, and the explanation below then falls back to a
    // wording that names no table.
    EXPECT_EQ(TManutencaoBanco::TabelaDoErro(QStringLiteral("too many versions")), QString());
    EXPECT_TRUE(
        TManutencaoBanco::Explicacao(QString()).contains(QStringLiteral("A tabela apontada no erro chegou ao limite")));
    EXPECT_TRUE(
        TManutencaoBanco::Explicacao(QStringLiteral("PRODUTO"))
            .startsWith(QStringLiteral("O Firebird guarda no máximo 255 versões de estrutura por tabela, e cada "
                                       "alteração de coluna consome uma. A tabela PRODUTO chegou ao limite, então")));
}

TEST(ManutencaoBanco, ImpedimentosDaAvaliacao)
{
    struct Caso
    {
        bool local;
        const char* servidor;
        int conexoes;
        qint64 tamanho, livre;
        const char* inicio;
    };
    // The last three rows pin the disk rule at 2.5 times the database size: 1000 MB needs 2500 MB,
    // so 2000 free is refused and exactly 2500 is accepted. A free space of -1 means it could not
    // be measured, and that alone does not block.
    const Caso casos[] = {
        {false, "SERVIDOR2", 0, 10, 1000, "Este banco fica em outra máquina (SERVIDOR2). A compactação troca"},
        {true, "", 1, 10, 100000, "Ainda há 1 conexão(ões) ao banco além desta. Feche o sistema em TODOS os terminais"},
        {true, "", 0, 1000, 2000,
         "Espaço em disco insuficiente: o banco tem 1000 MB e há 2000 MB livres. São necessários cerca de 2500 MB"},
        {true, "", 0, 1000, 2500, ""},
        {true, "", 0, 1000, -1, ""},
    };
    for (const Caso& c : casos) {
        TPreVoo p;
        p.Local = c.local;
        p.Servidor = QString::fromLatin1(c.servidor);
        p.Conexoes = c.conexoes;
        p.TamanhoMB = c.tamanho;
        p.LivreMB = c.livre;
        const QString imp = TManutencaoBanco::Impedimento(p);
        // Rows without an expected text need their own branch: startsWith with an empty prefix is
        // true for any message, so it would not notice an unwanted impediment.
        if (*c.inicio)
            EXPECT_TRUE(imp.startsWith(QString::fromUtf8(c.inicio))) << imp.toStdString();
        else
            EXPECT_TRUE(imp.isEmpty()) << imp.toStdString();
    }
    // The second argument is the name of this computer. Blanks around the server name and
    // differences in case must not make a local server look remote.
    EXPECT_TRUE(TManutencaoBanco::EhServidorLocal(QStringLiteral(" 127.0.0.1 "), QStringLiteral("PC")));
    EXPECT_TRUE(TManutencaoBanco::EhServidorLocal(QStringLiteral("LOCALHOST"), QStringLiteral("PC")));
    EXPECT_TRUE(TManutencaoBanco::EhServidorLocal(QStringLiteral("pc"), QStringLiteral("PC")));
    EXPECT_FALSE(TManutencaoBanco::EhServidorLocal(QStringLiteral("OUTRO"), QStringLiteral("PC")));
}

TEST(ManutencaoBanco, MinutosETamanhos)
{
    // The estimate is the size in MB divided by 50, rounded, with a minimum of one: 600 gives 12,
    // while 10 would round to 0 and is raised to 1.
    EXPECT_EQ(TManutencaoBanco::Minutos(10), 1);
    EXPECT_EQ(TManutencaoBanco::Minutos(600), 12);
    EXPECT_EQ(TManutencaoBanco::Minutos(75), 2);  // 1.5 -> even
    EXPECT_EQ(TManutencaoBanco::Minutos(125), 2); // 2.5 -> even
    EXPECT_EQ(TManutencaoBanco::Tamanho(1023), QStringLiteral("1023 MB"));
    EXPECT_EQ(TManutencaoBanco::Tamanho(-1), QStringLiteral("não foi possível medir"));
    // 1536 / 1024 = 1.5. The decimal separator follows the system locale, so the expected text is
    // built with the same locale instead of being written out.
    EXPECT_EQ(TManutencaoBanco::Tamanho(1536), QLocale::system().toString(1.5, 'f', 1) + QStringLiteral(" GB"));
}

TEST_F(Manutencao, AvaliarNaoContaAsConexoesDoProprioPrograma)
{
    const FbParametros p = Banco();
    // This program's own extra connections (lock, counters) are its own.
    FbConexao extra;
    extra.Abrir(p);
    QSqlDatabase outra = dados->NovaConexao(QStringLiteral("contador"));
    // Accepts a connection that is handed over already open as well as one that still has to be
    // opened; either way it is open while the assessment counts.
    ASSERT_TRUE(outra.isOpen() || outra.open());
    const TPreVoo pre = TManutencaoBanco::Avaliar(p, QStringLiteral("ESTE"));
    // Canonical paths are compared because the same file may be reached by different spellings,
    // for example through a symbolic link.
    EXPECT_EQ(QFileInfo(pre.Caminho).canonicalFilePath(), QFileInfo(arquivo).canonicalFilePath());
    EXPECT_TRUE(pre.Local);
    EXPECT_EQ(pre.Conexoes, 0) << pre.QuemMais.toStdString();
    EXPECT_GE(pre.TamanhoMB, 1);
    EXPECT_TRUE(pre.Pode()) << pre.Impedimento.toStdString();

    // The remote case is made from a copy of the local result with another server name, so no
    // connection to that host is attempted.
    FbParametros remoto = p;
    remoto.host = QStringLiteral("SERVIDOR_REMOTO");
    TPreVoo fora = pre;
    fora.Servidor = remoto.host;
    fora.Local = TManutencaoBanco::EhServidorLocal(fora.Servidor, QStringLiteral("ESTE"));
    EXPECT_TRUE(TManutencaoBanco::Impedimento(fora).startsWith(
        QStringLiteral("Este banco fica em outra máquina (SERVIDOR_REMOTO)")));
}

TEST_F(Manutencao, CompactarGuardaOsDadosEACopia)
{
    const FbParametros p = Banco();
    Executa(p, "INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (1, 'ARROZ')");
    Executa(p, "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (1, 'CLIENTE')");
    const TPreVoo pre = TManutencaoBanco::Avaliar(p, QStringLiteral("ESTE"));
    ASSERT_TRUE(pre.Pode()) << pre.Impedimento.toStdString();

    QStringList andamento;
    QString anterior, erro;
    TManutencaoBanco::Ambiente amb;
    // A fixed clock makes the file names predictable: 2026-09-01 22:15:07 becomes the suffix
    // 20260901_221507, shared by the backup, the rebuilt file and the previous file.
    amb.agora = [] { return QDateTime(QDate(2026, 9, 1), QTime(22, 15, 7)); };
    amb.pausar = [](int) {};
    amb.fecharConexoes = [this] { dados->Conexao().close(); };
    const bool ok = TManutencaoBanco::Compactar(
        p, pre, [&](const QString& t) { andamento << t; }, anterior, erro, amb);
    ASSERT_TRUE(ok) << erro.toStdString();
    const QString base = QFileInfo(pre.Caminho).completeBaseName();
    const QString dir = QFileInfo(pre.Caminho).absolutePath();
    // The original is kept under this name beside the database, while the backup goes into the
    // backup subfolder.
    EXPECT_EQ(anterior, QDir(dir).filePath(base + QStringLiteral("_ANTES_20260901_221507.FDB")));
    EXPECT_TRUE(QFileInfo::exists(anterior));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(dir).filePath(QStringLiteral("backup/") + base + QStringLiteral("_20260901_221507.fbk"))));
    // The rebuilt file carries this name only until it takes the place of the original, so finding
    // it here would mean the swap was not completed.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(base + QStringLiteral("_NOVO_20260901_221507.FDB"))));
    EXPECT_TRUE(andamento.contains(QStringLiteral("Conferência bateu: o banco reconstruído tem o mesmo conteúdo.")));
    EXPECT_GT(andamento.size(), 10); // the services' verbose lines reach the sink
    // The rebuilt file is in place with the same data and a fresh format counter.
    EXPECT_EQ(Valor(p, "SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = 1"), "ARROZ");
    // Reads the same count from the rebuilt file and from the one set aside, which also shows that
    // the previous file still opens as a database.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM SCHEMA_MIGRACAO"),
              Valor(p.ComArquivo(anterior), "SELECT COUNT(*) FROM SCHEMA_MIGRACAO"));
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int qtd = -1;
    EXPECT_FALSE(TfrmExecute::HaPendentes(p, qtd));
    EXPECT_EQ(qtd, 0);
}

// Everything succeeds up to the swap, then each attempt to rename the current file is reported as
// busy. The original must remain usable at its own path.
TEST_F(Manutencao, RenomeacaoQueFalhaDeixaOBancoOriginal)
{
    const FbParametros p = Banco();
    const TPreVoo pre = TManutencaoBanco::Avaliar(p, QStringLiteral("ESTE"));
    ASSERT_TRUE(pre.Pode());
    QString anterior, erro;
    TManutencaoBanco::Ambiente amb;
    int pausas = 0, tentativas = 0;
    // Adds up the requested waits instead of sleeping: 30 attempts at 500 ms each give the 15000
    // expected below, without the test taking 15 seconds.
    amb.pausar = [&](int ms) { pausas += ms; };
    amb.renomearFalha = [&](const QString&) {
        ++tentativas;
        return QStringLiteral("ocupado");
    };
    amb.fecharConexoes = [this] { dados->Conexao().close(); };
    // An empty progress sink is passed on purpose; the compaction has to run without anyone
    // listening.
    EXPECT_FALSE(TManutencaoBanco::Compactar(p, pre, {}, anterior, erro, amb));
    EXPECT_EQ(tentativas, 30);
    EXPECT_EQ(pausas, 15000);
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("O banco reconstruído ficou pronto e conferido, mas o arquivo atual não pôde ser renomeado")));
    // The message has to mention the rebuilt file, since that finished copy is what the user is
    // left with.
    EXPECT_TRUE(erro.contains(QStringLiteral("_NOVO_")));
    EXPECT_TRUE(QFileInfo::exists(pre.Caminho));
    EXPECT_FALSE(QFileInfo::exists(anterior));
    // RDB$DATABASE holds a single row, so the answer 1 shows that the original opens and responds.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM RDB$DATABASE"), "1");
}

TEST_F(Manutencao, SemConferirAsConexoesAntesDaTrocaNadaEhTrocado)
{
    // From the moment the copies have been compared, the database refuses new connections.
    const FbParametros p = Banco();
    // An empty table keeps the connect trigger harmless, so the assessment and the copying can
    // still connect. One row in it arms the trigger.
    Executa(p, "CREATE TABLE T_BLOQUEIO (A INTEGER)");
    Executa(p, "CREATE EXCEPTION EX_BLOQUEIO 'conexao recusada'");
    Executa(p, "CREATE TRIGGER TRG_BLOQUEIO ON CONNECT AS BEGIN "
               "IF (EXISTS(SELECT 1 FROM T_BLOQUEIO)) THEN EXCEPTION EX_BLOQUEIO; END");
    // Must be attached before the trigger is armed. The trigger fires on connecting, so this open
    // connection can still insert the row and later delete it.
    FbConexao controle;
    controle.Abrir(p);
    const TPreVoo pre = TManutencaoBanco::Avaliar(p, QStringLiteral("ESTE"));
    ASSERT_TRUE(pre.Pode()) << pre.Impedimento.toStdString();

    QString anterior, erro;
    bool fechou = false;
    TManutencaoBanco::Ambiente amb;
    amb.pausar = [](int) {};
    amb.fecharConexoes = [&] { fechou = true; };
    const bool ok = TManutencaoBanco::Compactar(
        p, pre,
        [&](const QString& t) {
            // The progress message serves as the signal: it arrives after the comparison and
            // before the connections are checked again, which is exactly the window to be tested.
            if (t.startsWith(QStringLiteral("Conferência bateu")))
                controle.ExecutarComCommit(QStringLiteral("INSERT INTO T_BLOQUEIO VALUES (1)"));
        },
        anterior, erro, amb);
    // Disarmed before the expectations, so that whatever connects afterwards is accepted again
    // even if one of them fails.
    controle.ExecutarComCommit(QStringLiteral("DELETE FROM T_BLOQUEIO"));
    controle.ExecutarComCommit(QStringLiteral("DROP TRIGGER TRG_BLOQUEIO"));

    EXPECT_FALSE(ok);
    // The check on other connections comes before the program's own are closed, so a failure there
    // leaves the running program connected.
    EXPECT_FALSE(fechou);
    EXPECT_TRUE(
        erro.startsWith(QStringLiteral("Não foi possível conferir as conexões ao banco antes da troca dos arquivos: ")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Nada foi alterado. A cópia de segurança está em ")));
    EXPECT_TRUE(QFileInfo::exists(pre.Caminho));
    EXPECT_FALSE(QFileInfo::exists(anterior));
}

TEST_F(Manutencao, AntesDaTrocaTodasAsConexoesDoProgramaSaoFechadas)
{
    QSqlDatabase contador = dados->NovaConexao(QStringLiteral("contador"));
    ASSERT_TRUE(contador.isOpen());
    ASSERT_TRUE(dados->Conexao().isOpen());
    FecharConexoesDoPrograma();
    EXPECT_FALSE(dados->Conexao().isOpen());
    // The false argument looks the connection up without opening it. With the default, Qt would
    // reopen a closed connection and the check would be meaningless.
    EXPECT_FALSE(QSqlDatabase::database(contador.connectionName(), false).isOpen());
}

TEST_F(Manutencao, LimiteDeFormatosViraConselhoDeCompactar)
{
    const FbParametros p = Banco();
    Executa(p, "CREATE TABLE T_FORMATOS (A INTEGER)");
    Executa(p, "INSERT INTO T_FORMATOS VALUES (1)");
    // Every committed change of a table with data uses one of its 255 formats.
    FbConexao c;
    c.Abrir(p);
    QString erroLimite;
    // Each round commits two structure changes, an added and a dropped column, so the 255 formats
    // run out near round 128. The bound of 300 merely ends the loop if the error never comes.
    // Dropping the column keeps the table narrow, so the number of columns is not what stops it.
    for (int i = 0; i < 300 && erroLimite.isEmpty(); ++i) {
        try {
            c.ExecutarComCommit(QStringLiteral("ALTER TABLE T_FORMATOS ADD C%1 INTEGER").arg(i));
            c.ExecutarComCommit(QStringLiteral("UPDATE T_FORMATOS SET C%1 = %1").arg(i));
            c.ExecutarComCommit(QStringLiteral("ALTER TABLE T_FORMATOS DROP C%1").arg(i));
        } catch (const FbErro& e) {
            erroLimite = e.Texto();
        }
    }
    ASSERT_TRUE(TManutencaoBanco::EhLimiteDeFormatos(erroLimite)) << erroLimite.toStdString();
    EXPECT_EQ(TManutencaoBanco::TabelaDoErro(erroLimite), QStringLiteral("T_FORMATOS"));
    const auto formatos = TManutencaoBanco::Formatos(p, 200);
    ASSERT_FALSE(formatos.empty());
    EXPECT_EQ(formatos.front().Tabela, QStringLiteral("T_FORMATOS"));
    EXPECT_GE(formatos.front().Formatos, 255);

    TOpcoesMigrador op;
    // A single block given as text replaces the installed script, and it touches the table that
    // has just used up its formats.
    op.script = QStringLiteral("--#MIGRACAO f_01 | Mais uma coluna\nALTER TABLE T_FORMATOS ADD OUTRA INTEGER;\n");
    op.scriptDefinido = true;
    // Run without a thread, so the error count and the stored text can be read as soon as Executar
    // returns.
    op.usarThread = false;
    TMigrador m(p, op);
    m.Executar();
    // The failure does not escape as an exception: it is counted and its text is written to
    // SCHEMA_MIGRACAO, with the advice placed before the statement's position.
    EXPECT_EQ(m.Erros(), 1);
    const QString erro = Valor(p, "SELECT ERRO FROM SCHEMA_MIGRACAO WHERE ID = 'f_01'");
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("a tabela T_FORMATOS atingiu o limite de 255 alterações de estrutura do Firebird. "
                       "Compacte o banco: Configurações > Comandos > Compactar o Banco. (statement 1 de 1: ")))
        << erro.toStdString();

    const QString html = MostrarEstadoBanco(p, nullptr, false);
    EXPECT_TRUE(html.contains(QStringLiteral("LIMITE ATINGIDO: T_FORMATOS (")));
}

TEST(EstadoBanco, LinhasInformativas)
{
    std::vector<TLinhaEstado> linhas = {Linha(1, "a", "APLICADA"), Linha(2, "b", "APLICADA")};
    QStringList info = LinhasInformativasEstado(linhas, {});
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0],
              QStringLiteral("2 migrações na versão instalada  |  aplicadas: 2  |  pendentes: 0  |  com erro: 0"));
    EXPECT_EQ(info[1], QStringLiteral("Banco em dia: nenhuma migração pendente."));

    linhas.push_back(Linha(3, "c", "PENDENTE"));
    linhas.push_back(Linha(4, "d", "ERRO", QStringLiteral("falhou")));
    // An orphan is left out of the total: five rows give "4 migrações", two applied, one pending
    // and one failed, and the orphan gets a line of its own at the end.
    linhas.push_back(Linha(0, "velho", "ORFA"));
    info = LinhasInformativasEstado(
        linhas, {TTabelaFormato{QStringLiteral("PRODUTO"), 230}, TTabelaFormato{QStringLiteral("PESSOA"), 201}});
    ASSERT_EQ(info.size(), 5);
    EXPECT_EQ(info[0],
              QStringLiteral("4 migrações na versão instalada  |  aplicadas: 2  |  pendentes: 1  |  com erro: 1"));
    EXPECT_EQ(info[1],
              QStringLiteral("ATENÇÃO: 1 migração(ões) PENDENTE(S) - serão aplicadas na próxima abertura do sistema."));
    EXPECT_TRUE(info[2].startsWith(QStringLiteral("1 migração(ões) FALHOU/FALHARAM")));
    EXPECT_TRUE(info[3].startsWith(
        QStringLiteral("ATENÇÃO: PRODUTO (230), PESSOA (201) se aproxima(m) do limite de 255 versões")));
    EXPECT_EQ(info[4],
              QStringLiteral("1 registro(s) ÓRFÃO(S): constam no livro deste banco mas não existem mais na versão "
                             "instalada (bloco removido ou editado). Não rodam mais."));

    // 255 is the limit itself, so the line that warned about 230 and 201 now says the limit was
    // reached, at the same position in the list.
    info = LinhasInformativasEstado(linhas, {TTabelaFormato{QStringLiteral("PRODUTO"), 255}});
    EXPECT_TRUE(info[3].startsWith(QStringLiteral("LIMITE ATINGIDO: PRODUTO (255). O Firebird aceita no máximo 255")));
}

TEST(EstadoBanco, TextosDoBancoSaemEscapadosNoHtml)
{
    // Id, description, error and table name all carry markup, because each of them reaches the
    // page from the database and must appear as text.
    TLinhaEstado l = Linha(1, "x<script>", "ERRO", QStringLiteral("<b>falha</b> & \"aspas\""));
    l.Descricao = QStringLiteral("<img src=x onerror=alert(1)>");
    l.AplicadaEm = QDateTime(QDate(2026, 8, 3), QTime(14, 7));
    const QString html = GerarHtmlEstadoBanco({l}, {TTabelaFormato{QStringLiteral("T<1>"), 210}});
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>falha")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;falha&lt;/b&gt; &amp; &quot;aspas&quot;")));
    EXPECT_TRUE(html.contains(QStringLiteral("T&lt;1&gt; (210)")));
    EXPECT_TRUE(html.contains(QStringLiteral("03/08/2026 14:07")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Estado do Banco de Dados</h2>")));
}

TEST_F(Manutencao, EstadoDoBancoEmDiaEScriptAusente)
{
    const FbParametros p = Banco();
    const QString html = MostrarEstadoBanco(p, nullptr, false);
    EXPECT_TRUE(html.contains(QStringLiteral("Banco em dia: nenhuma migração pendente.")));
    EXPECT_FALSE(html.contains(QStringLiteral("FALHOU")));

    // Cleared so that the single record expected below belongs to this call.
    dialogos->registros.clear();
    // The last argument stands in for a migration source that cannot be read: the result is empty
    // and the user gets one message instead.
    EXPECT_TRUE(MostrarEstadoBanco(p, nullptr, false, QString(), true).isEmpty());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, QStringLiteral("Estado do Banco"));
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith(
        QStringLiteral("Nao foi possivel ler a fonte de migracoes deste executavel.")));
}

TEST_F(Manutencao, TelaDeCompactacaoMostraASituacaoECompacta)
{
    const FbParametros p = Banco();
    bool terminou = false;
    // The first callback closes the fixture's connection for the swap, and the second records that
    // the screen asked the program to end.
    TFormCompactar f(
        nullptr, p, QString(), [this] { dados->Conexao().close(); }, [&] { terminou = true; });
    EXPECT_TRUE(f.PreVoo().Pode());
    EXPECT_TRUE(f.BotaoIr()->isEnabled());
    EXPECT_TRUE(f.LinhasDaSituacao().contains(QStringLiteral("Servidor: este computador")));
    EXPECT_TRUE(f.LinhasDaSituacao().contains(QStringLiteral("Outros terminais: nenhum — o banco está livre")));
    EXPECT_TRUE(f.LinhasDaSituacao().contains(QStringLiteral("Tempo estimado: cerca de 1 minuto(s)")));
    // Declining the confirmation changes nothing.
    dialogos->respostas = {QVariant(0)};
    // Uses up the queued answer 0, which declines. The log must still be empty, so nothing may be
    // written before the confirmation.
    f.IrClick();
    EXPECT_FALSE(f.Concluido());
    EXPECT_TRUE(f.TextoDoLog().isEmpty());
    // Confirmed: the compaction runs, is reported and the program is told to end.
    dialogos->registros.clear();
    dialogos->respostas = {QVariant(1)};
    f.IrClick();
    EXPECT_TRUE(f.Concluido());
    EXPECT_TRUE(terminou);
    // The button stays disabled after success, so the same screen cannot start a second
    // compaction.
    EXPECT_FALSE(f.BotaoIr()->isEnabled());
    EXPECT_TRUE(f.TextoDoLog().contains(QStringLiteral("Concluído.")));
    // Two records since the clearing: the confirmation at index 0 and the final report at index 1,
    // whose details name the file that was set aside.
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].titulo, QStringLiteral("Banco compactado"));
    EXPECT_TRUE(dialogos->registros[1].detalhes.value(1).contains(QStringLiteral("_ANTES_")));
}
