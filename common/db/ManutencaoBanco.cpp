/*
 * Rebuilds a Firebird database file through backup and restore, and answers the questions that
 * come before it: whether an error is the table format limit, how near each table is to it, and
 * whether the rebuild can start here. Avaliar gathers server, path, size, free space and
 * connections into a TPreVoo, and Impedimento turns that into one refusal text, empty when nothing
 * stands in the way. Compactar takes that assessment, backs up, restores beside the original,
 * compares the row counts Retrato takes of both, and only then swaps the files by renaming. Until
 * the swap the current database file stays in place under its own name. Expected failures come
 * back as false with a text for the user.
 */
#include "common/db/ManutencaoBanco.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QThread>
#include <cmath>

namespace {

const QString kModulo = QStringLiteral("Banco");

// Attachments of this same program: the embedded engine runs in this process, a remote client
// is known by its process id and host. They do not count as "other terminals". The server
// reports a client's address with the port of that one connection ("127.0.0.1/53026"): only the
// part before the port names the client's machine.
#define FISC_HOST_DO_CLIENTE(a)                                                                                        \
    "COALESCE(CASE WHEN POSITION('/' IN " a ") > 0 THEN LEFT(" a ", POSITION('/' IN " a ") - 1) ELSE " a " END, '')"
// Condition over two rows of MON$ATTACHMENTS: E is the asking connection, A the one being judged.
// The first half serves an asker without a remote process id and matches on the server process;
// the second matches process id and host together, since two machines can have equal process ids.
// The COALESCE to an empty string makes two missing addresses compare as equal instead of yielding
// NULL.
const char* kMesmoProcesso =
    "((E.MON$REMOTE_PID IS NULL AND A.MON$REMOTE_PID IS NULL AND A.MON$SERVER_PID = E.MON$SERVER_PID) "
    " OR (E.MON$REMOTE_PID IS NOT NULL AND A.MON$REMOTE_PID = E.MON$REMOTE_PID "
    "     AND " FISC_HOST_DO_CLIENTE("A.MON$REMOTE_ADDRESS") " = " FISC_HOST_DO_CLIENTE("E.MON$REMOTE_ADDRESS") "))";
#undef FISC_HOST_DO_CLIENTE

} // namespace

// Blank lines are dropped and the rest trimmed before they reach the callback, which may be unset.
// Compactar feeds it the output lines of the backup and restore services.
void TEcoProgresso::Progresso(const QString& mensagem) const
{
    const QString t = mensagem.trimmed();
    if (Andamento && !t.isEmpty()) Andamento(t);
}

// Tables whose row counts Retrato compares. Retrato appends these names to its SQL as they are, so
// they must stay plain identifiers and not come from input. The list is built on the first call
// and returned by reference from then on.
const QStringList& TManutencaoBanco::Alvos()
{
    static const QStringList a = {QStringLiteral("PRODUTO"),       QStringLiteral("PESSOA"),
                                  QStringLiteral("VENDAS_MASTER"), QStringLiteral("VENDAS_DETALHE"),
                                  QStringLiteral("NFE_MASTER"),    QStringLiteral("NFCE_MASTER"),
                                  QStringLiteral("CRECEBER"),      QStringLiteral("CPAGAR")};
    return a;
}

// Recognises the error by the engine's English message text, in either letter case, so a
// translated message would not match.
bool TManutencaoBanco::EhLimiteDeFormatos(const QString& texto)
{
    return texto.contains(QLatin1String("too many versions"), Qt::CaseInsensitive);
}

// Takes the name from the first line of the error that begins with "TABLE ": "TABLE PRODUTO" gives
// "PRODUTO", as mid(6) skips the word and its space. Line ends are first reduced to a single
// newline so that text from either platform splits alike. An empty result means no such line was
// found, a case Explicacao words for itself.
QString TManutencaoBanco::TabelaDoErro(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& linha : t.split(QLatin1Char('\n'))) {
        const QString l = linha.trimmed();
        if (l.startsWith(QLatin1String("TABLE "), Qt::CaseInsensitive)) return l.mid(6, 100).trimmed();
    }
    return QString();
}

// An empty table name is accepted and gives a sentence about the table in the error, so the result
// of TabelaDoErro can be passed on unchecked.
QString TManutencaoBanco::Explicacao(const QString& tabela)
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    QString s = QStringLiteral("O Firebird guarda no máximo ") + QString::number(LIMITE_FORMATOS) +
                QStringLiteral(" versões de estrutura por tabela, e cada alteração de coluna consome uma. ");
    if (tabela.trimmed().isEmpty())
        s += QStringLiteral("A tabela apontada no erro chegou ao limite");
    else
        s += QStringLiteral("A tabela ") + tabela + QStringLiteral(" chegou ao limite");
    s += QStringLiteral(", então ela não aceita mais nenhuma alteração - e é por isso que esta atualização falha e vai "
                        "continuar falhando a cada abertura.");
    s += crlf2;
    s +=
        QStringLiteral("Não é defeito da atualização nem perda de dados: cadastros, vendas e notas continuam todos lá. "
                       "O que trava é só a mudança de estrutura.");
    s += crlf2;
    s += QStringLiteral("O conserto é compactar o banco - uma cópia de segurança seguida de reconstrução, que refaz as "
                        "tabelas e zera esse contador. É manutenção de rotina, feita com o sistema fechado em todos os "
                        "terminais.");
    return s;
}

// Lists user tables, views left out, having at least minimo stored formats, highest count first. A
// database error is logged and not passed on, so an empty list can mean that nothing reached the
// minimum or that the count failed.
std::vector<TTabelaFormato> TManutencaoBanco::Formatos(const FbParametros& banco, int minimo)
{
    std::vector<TTabelaFormato> r;
    try {
        FbConexao c;
        c.Abrir(banco);
        FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
        const auto linhas = t.Consultar(QStringLiteral(
            "SELECT TRIM(R.RDB$RELATION_NAME) AS TABELA,        (SELECT COUNT(*) FROM RDB$FORMATS F          WHERE "
            "F.RDB$RELATION_ID = R.RDB$RELATION_ID) AS FORMATOS   FROM RDB$RELATIONS R  WHERE R.RDB$SYSTEM_FLAG = 0    "
            "AND R.RDB$VIEW_BLR IS NULL  ORDER BY 2 DESC"));
        for (const QStringList& l : linhas) {
            const int n = l.value(1).toInt();
            // The break relies on the query's descending order. With minimo 200 and counts 240,
            // 201, 180, the loop keeps two tables and stops at the third; without that order it
            // would have to be a continue.
            if (n < minimo) break;
            r.push_back(TTabelaFormato{l.value(0), n});
        }
    } catch (const FbErro& e) {
        TLog::Erro(kModulo, QStringLiteral("nao foi possivel contar as versoes de formato"), e.Texto());
    }
    return r;
}

// An empty server means the embedded engine, hence this machine. Loopback addresses, "localhost"
// and "." count as local too; anything else must equal the computer name given, letter case aside.
// No name is resolved, so this machine's own network address is reported as remote.
bool TManutencaoBanco::EhServidorLocal(const QString& servidor, const QString& computador)
{
    const QString s = servidor.trimmed();
    if (s.isEmpty() || s.startsWith(QLatin1String("127."), Qt::CaseInsensitive) ||
        s.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || s == QLatin1String("::1") ||
        s == QLatin1String("."))
        return true;
    return s.compare(computador, Qt::CaseInsensitive) == 0;
}

// Free space in whole megabytes, rounded down, on the volume holding the file's folder. -1 means
// it could not be measured, which Impedimento treats as no obstacle and Tamanho puts into words.
qint64 TManutencaoBanco::LivreNoDiscoMB(const QString& caminho)
{
    if (caminho.trimmed().isEmpty()) return -1;
    QFileInfo fi(caminho);
    QStorageInfo st(fi.absolutePath());
    if (!st.isValid() || !st.isReady()) return -1;
    const qint64 bytes = st.bytesAvailable();
    return bytes < 0 ? -1 : bytes / 1048576;
}

// Estimate at 50 MB a minute, at least 1. Halves go to the even number: 125 MB is 2.5 and gives 2,
// 175 MB is 3.5 and gives 4, and 25 MB is 0.5, rounded to 0 and raised to 1.
int TManutencaoBanco::Minutos(qint64 tamanhoMB)
{
    const double m = std::nearbyint(double(tamanhoMB) / 50.0); // halves to even (default rounding mode)
    return std::max(1, int(m));
}

// Below 1024 the number is shown in MB as it is; from there on in GB with one decimal, so 1536
// becomes 1.5 with the decimal mark of the system's locale.
QString TManutencaoBanco::Tamanho(qint64 mb)
{
    if (mb < 0) return QStringLiteral("não foi possível medir");
    if (mb < 1024) return QString::number(mb) + QStringLiteral(" MB");
    return QLocale::system().toString(double(mb) / 1024.0, 'f', 1) + QStringLiteral(" GB");
}

// The first obstacle found is the one reported: database on another machine, then other
// connections, then disk space. Compactar calls this again with a fresh connection count to get
// the same wording.
QString TManutencaoBanco::Impedimento(const TPreVoo& pre)
{
    if (!pre.Local)
        return QStringLiteral("Este banco fica em outra máquina") +
               (pre.Servidor.isEmpty() ? QString() : QStringLiteral(" (") + pre.Servidor + QLatin1Char(')')) +
               QStringLiteral(". A compactação troca o arquivo do banco no disco, então precisa ser feita no próprio "
                              "servidor - abra o sistema lá e repita por aqui.");
    if (pre.Conexoes >= 1)
        return QStringLiteral(
                   "Ainda há %1 conexão(ões) ao banco além desta. Feche o sistema em TODOS os terminais antes "
                   "de compactar - inclusive Tarnelo e Talvane.")
            .arg(pre.Conexoes);
    // A database of 1000 MB asks for 2500 MB free. An unknown free space (-1) skips the test, so a
    // failed measurement does not block the operation.
    const qint64 precisa = qint64(std::llround(double(pre.TamanhoMB) * 2.5));
    if (pre.LivreMB >= 0 && pre.LivreMB < precisa)
        return QStringLiteral(
                   "Espaço em disco insuficiente: o banco tem %1 MB e há %2 MB livres. São necessários cerca de "
                   "%3 MB, porque a cópia de segurança e o banco reconstruído convivem com o atual até o fim "
                   "da operação.")
            .arg(pre.TamanhoMB)
            .arg(pre.LivreMB)
            .arg(precisa);
    return QString();
}

// Counts the attachments that are neither this connection, nor the engine's own system ones, nor
// others of this same program. quem may be null; otherwise it receives the distinct addresses, or
// the process or user name where there is no address. Each call opens its own transaction because
// the MON$ tables keep one snapshot for a whole transaction: a reused one would repeat the old
// answer.
int TManutencaoBanco::OutrasConexoes(FbConexao& conexao, QString* quem)
{
    FbTransacao t(conexao, FbTransacao::Opcoes{true, true, 0});
    const auto l = t.Consultar(
        QStringLiteral(
            "SELECT COUNT(*) AS QTD,        LIST(DISTINCT COALESCE(A.MON$REMOTE_ADDRESS,             "
            "A.MON$REMOTE_PROCESS, TRIM(A.MON$USER)), ', ') AS QUEM   FROM MON$ATTACHMENTS A, MON$ATTACHMENTS E  "
            "WHERE E.MON$ATTACHMENT_ID = CURRENT_CONNECTION    AND A.MON$ATTACHMENT_ID <> E.MON$ATTACHMENT_ID    "
            "AND A.MON$SYSTEM_FLAG = 0    AND NOT ") +
        QString::fromLatin1(kMesmoProcesso));
    if (quem) *quem = l.isEmpty() ? QString() : l.first().value(1).trimmed();
    return l.isEmpty() ? 0 : l.first().value(0).toInt();
}

// Errors in opening or querying are not caught here and reach the caller. Caminho stays empty and
// the size at its default if the engine returns no row.
TPreVoo TManutencaoBanco::Avaliar(const FbParametros& banco, const QString& computador)
{
    TPreVoo p;
    p.Servidor = banco.host.trimmed();
    FbConexao c;
    c.Abrir(banco);
    {
        FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
        const auto l = t.Consultar(QStringLiteral(
            "SELECT M.MON$DATABASE_NAME AS ARQUIVO,        M.MON$PAGE_SIZE AS PG, M.MON$PAGES AS PAGINAS,        "
            "CURRENT_CONNECTION AS EU   FROM MON$DATABASE M"));
        if (!l.isEmpty()) {
            p.Caminho = l.first().value(0).trimmed();
            // Page size times page count, in whole megabytes: 16384 bytes by 64000 pages gives
            // 1000 MB. Both are read as 64-bit numbers, since the product soon exceeds 32 bits.
            p.TamanhoMB = l.first().value(1).toLongLong() * l.first().value(2).toLongLong() / 1048576;
        }
    }
    p.Conexoes = OutrasConexoes(c, &p.QuemMais);
    // A local server name is not enough: the path the engine reports must also exist as seen from
    // this program, because the swap renames that very file.
    p.Local = EhServidorLocal(p.Servidor, computador) && QFileInfo::exists(p.Caminho);
    p.LivreMB = LivreNoDiscoMB(p.Caminho);
    // Has to come last, as it reads the Local, Conexoes, TamanhoMB and LivreMB set above.
    p.Impedimento = Impedimento(p);
    return p;
}

// Gives text such as "PRODUTO=120;PESSOA=45;" in the fixed order of Alvos, so two snapshots can be
// compared as plain strings. It covers row counts, not the values in the rows.
QString TManutencaoBanco::Retrato(FbConexao& conexao)
{
    QString r;
    for (const QString& tabela : Alvos()) {
        try {
            FbTransacao t(conexao, FbTransacao::Opcoes{true, true, 0});
            const QString n = t.ConsultarValor(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela);
            // A table that cannot be counted adds nothing to the text, so a database lacking one
            // of them still gets a snapshot. If the count fails on one side only, the two texts
            // differ and Compactar stops.
            r += QStringLiteral("%1=%2;").arg(tabela, n);
        } catch (const FbErro&) {}
    }
    return r;
}

// Returns true only after both renames; on false, erro holds the text for the user. anterior is
// filled in as soon as the names are worked out, so after a false it may name a file that does not
// exist. The members of amb are optional replacements for the clock, the pause and the rename
// outcome, plus a hook to close connections.
bool TManutencaoBanco::Compactar(const FbParametros& banco, const TPreVoo& pre, const TAndamento& andamento,
                                 QString& anterior, QString& erro, const Ambiente& amb)
{
    anterior.clear();
    erro.clear();
    const QDateTime inicio = amb.agora ? amb.agora() : QDateTime::currentDateTime();
    QElapsedTimer cron;
    cron.start();
    auto diz = [&](const QString& texto) {
        if (andamento) andamento(texto);
        TLog::Info(kModulo, QStringLiteral("compactar"), texto);
    };
    auto pausa = [&](int ms) {
        if (amb.pausar)
            amb.pausar(ms);
        else
            QThread::msleep(static_cast<unsigned long>(ms));
    };
    // Up to 30 tries with 500 ms after each failed one, about 15 seconds in all, to give the
    // engine time to release the file. A non-empty text from renomearFalha counts as a failed try
    // and leaves the disk untouched. QFile::rename does not overwrite, so the target name must be
    // free.
    auto renomeia = [&](const QString& de, const QString& para) {
        for (int tentativa = 1; tentativa <= 30; ++tentativa) {
            const QString falha = amb.renomearFalha ? amb.renomearFalha(de) : QString();
            if (falha.isEmpty() && QFile::rename(de, para)) return true;
            pausa(500);
        }
        return false;
    };

    // 1. The assessment must allow it.
    if (!pre.Pode()) {
        erro = pre.Impedimento;
        return false;
    }

    // 2. File names.
    const QFileInfo fi(pre.Caminho);
    const QString pasta = fi.absolutePath();
    const QString base = fi.completeBaseName();
    // One time stamp, taken at the start, goes into all three names, which ties the files of one
    // run together and keeps them apart from those of earlier runs.
    const QString carimbo = inicio.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString pastaBackup = QDir(pasta).filePath(QStringLiteral("backup"));
    const QString arqBackup = QDir(pastaBackup).filePath(base + QLatin1Char('_') + carimbo + QStringLiteral(".fbk"));
    // The rebuilt file is created in the folder of the current one, so the later swap is a rename
    // within one folder and not a copy between disks.
    const QString arqNovo = QDir(pasta).filePath(base + QStringLiteral("_NOVO_") + carimbo + QStringLiteral(".FDB"));
    anterior = QDir(pasta).filePath(base + QStringLiteral("_ANTES_") + carimbo + QStringLiteral(".FDB"));
    if (!QDir().mkpath(pastaBackup)) {
        erro = QStringLiteral("Não foi possível criar a pasta ") + pastaBackup;
        return false;
    }

    // 3. The services run where the database is: over TCP/IP on its server, else in-process.
    FbParametros servico = banco;
    servico.host = pre.Servidor;
    TEcoProgresso eco;
    eco.Andamento = andamento;
    auto eco_linha = [&eco](const QString& l) { eco.Progresso(l); };

    // 4. Content before; nobody else may be connected.
    diz(QStringLiteral("Conferindo o conteúdo atual do banco..."));
    QString antes;
    try {
        FbConexao c;
        c.Abrir(banco);
        // The snapshot is taken before the backup starts, to be held against the rebuilt file
        // later.
        antes = Retrato(c);
        QString quem;
        const int outras = OutrasConexoes(c, &quem);
        if (outras > 0) {
            TPreVoo p = pre;
            p.Conexoes = outras;
            p.QuemMais = quem;
            erro = Impedimento(p);
            TLog::Erro(kModulo, QStringLiteral("outros terminais conectados"), quem);
            return false;
        }
    } catch (const FbErro& e) {
        erro = QStringLiteral("Falha ao gerar a cópia de segurança: ") + e.Texto();
        TLog::Erro(kModulo, QStringLiteral("backup falhou"), e.Texto());
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("retrato antes"), antes);

    // 5-6. Backup.
    diz(QStringLiteral("Gerando a cópia de segurança em ") + arqBackup);
    try {
        FbServicos::Backup(servico, pre.Caminho, arqBackup, eco_linha);
    } catch (const FbErro& e) {
        erro = QStringLiteral("Falha ao gerar a cópia de segurança: ") + e.Texto();
        TLog::Erro(kModulo, QStringLiteral("backup falhou"), e.Texto());
        return false;
    }
    // The service ending without an error is not taken as proof: the file must also be visible at
    // the path this program will use.
    if (!QFileInfo::exists(arqBackup)) {
        erro = QStringLiteral("A cópia de segurança não foi criada em ") + arqBackup;
        return false;
    }

    // 7-8. Restore into a new file.
    diz(QStringLiteral("Cópia de segurança pronta (%1 MB).").arg(QFileInfo(arqBackup).size() / 1048576));
    diz(QStringLiteral("Reconstruindo o banco a partir da cópia..."));
    try {
        FbServicos::Restore(servico, arqBackup, arqNovo, eco_linha);
    } catch (const FbErro& e) {
        erro = QStringLiteral("Falha ao reconstruir o banco: ") + e.Texto() + QStringLiteral("\r\n") +
               QStringLiteral("Nada foi alterado. A cópia de segurança está em ") + arqBackup;
        TLog::Erro(kModulo, QStringLiteral("restore falhou"), e.Texto());
        return false;
    }
    if (!QFileInfo::exists(arqNovo)) {
        erro =
            QStringLiteral("O banco reconstruído não apareceu em ") + arqNovo + QStringLiteral(". Nada foi alterado.");
        return false;
    }

    // 9-10. The rebuilt database must open and hold the same content.
    diz(QStringLiteral("Conferindo o banco reconstruído..."));
    QString depois;
    try {
        FbConexao c;
        // Opens with the same parameters as the current database, only the file changed, which
        // also proves that the rebuilt one accepts this login.
        c.Abrir(banco.ComArquivo(arqNovo));
        depois = Retrato(c);
    } catch (const FbErro& e) {
        erro = QStringLiteral("O banco reconstruído não abriu: ") + e.Texto() + QStringLiteral("\r\n") +
               QStringLiteral("Nada foi alterado. A cópia de segurança está em ") + arqBackup;
        TLog::Erro(kModulo, QStringLiteral("banco novo nao abriu"), e.Texto());
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("retrato depois"), depois);
    // A single differing count, say "PRODUTO=120;" against "PRODUTO=119;", ends the operation with
    // the current file still in use. Rows added or removed by someone during the backup can cause
    // this too.
    if (antes != depois) {
        erro = QStringLiteral("A conferência não bateu: o banco reconstruído tem conteúdo diferente do atual. NADA foi "
                              "alterado.") +
               QStringLiteral("\r\n") + QStringLiteral("Antes:  ") + antes + QStringLiteral("\r\n") +
               QStringLiteral("Depois: ") + depois;
        TLog::Erro(kModulo, QStringLiteral("conferencia divergiu"), antes + QStringLiteral(" <> ") + depois);
        return false;
    }

    // 11. Nobody may have connected meanwhile; then this program lets go of the file.
    diz(QStringLiteral("Conferência bateu: o banco reconstruído tem o mesmo conteúdo."));
    // Asked a second time because backup and restore can take minutes, in which another terminal
    // may have connected.
    try {
        FbConexao c;
        c.Abrir(banco);
        QString quem;
        const int outras = OutrasConexoes(c, &quem);
        if (outras > 0) {
            TPreVoo p = pre;
            p.Conexoes = outras;
            erro = Impedimento(p) + QStringLiteral("\r\n") +
                   QStringLiteral("Nada foi alterado. A cópia de segurança está em ") + arqBackup;
            TLog::Erro(kModulo, QStringLiteral("outros terminais conectados"), quem);
            return false;
        }
    } catch (const FbErro& e) {
        // Without knowing who is connected the files are not swapped: a terminal still writing to
        // the current file would lose what it wrote after the backup.
        erro = QStringLiteral("Não foi possível conferir as conexões ao banco antes da troca dos arquivos: ") +
               e.Texto() + QStringLiteral("\r\n") + QStringLiteral("Nada foi alterado. A cópia de segurança está em ") +
               arqBackup;
        TLog::Erro(kModulo, QStringLiteral("conferencia das conexoes falhou"), e.Texto());
        return false;
    }
    diz(QStringLiteral("Trocando os arquivos. Não feche o sistema agora."));
    // This program's own connections are left out of the count by OutrasConexoes, so a zero there
    // does not mean the file is free. They are closed here, just before the rename that an open
    // file could block.
    if (amb.fecharConexoes) {
        try {
            amb.fecharConexoes();
        } catch (...) {
            // The swap goes on: the program closes as soon as the compaction ends.
            IgnorarFalha(kModulo, QStringLiteral("fechar as conexões antes da troca dos arquivos"));
        }
    }

    // 12-13. The swap.
    if (!renomeia(pre.Caminho, anterior)) {
        // Nothing has moved at this point: the current database keeps its name and the rebuilt one
        // waits beside it. The message therefore gives the two renames left to do by hand, in the
        // order they must be done.
        erro =
            QStringLiteral(
                "O banco reconstruído ficou pronto e conferido, mas o arquivo atual não pôde ser renomeado (o "
                "servidor Firebird ainda o mantém aberto).") +
            QStringLiteral("\r\n\r\n") +
            QStringLiteral("NADA foi perdido. Para concluir à mão, com o sistema fechado: pare o serviço do Firebird e "
                           "renomeie") +
            QStringLiteral("\r\n") + QStringLiteral("  ") + pre.Caminho + QStringLiteral("   ->   ") + anterior +
            QStringLiteral("\r\n") + QStringLiteral("  ") + arqNovo + QStringLiteral("   ->   ") + pre.Caminho;
        TLog::Erro(kModulo, QStringLiteral("rename do original falhou"), pre.Caminho);
        return false;
    }
    // Possible only after the first rename has vacated the name. Between the two there is no
    // database at the usual path, which is why the user was told not to close the system.
    if (!renomeia(arqNovo, pre.Caminho)) {
        renomeia(anterior, pre.Caminho);
        erro = QStringLiteral(
                   "Não foi possível pôr o banco reconstruído no lugar. O banco original foi devolvido e continua "
                   "íntegro.") +
               QStringLiteral("\r\n") + QStringLiteral("O banco reconstruído ficou em ") + arqNovo;
        TLog::Erro(kModulo, QStringLiteral("rename do novo falhou"), arqNovo);
        return false;
    }

    // 14.
    TLog::Info(kModulo, QStringLiteral("compactacao concluida"),
               QStringLiteral("%1 | %2 MB | %3 ms | anterior guardado em %4")
                   .arg(pre.Caminho)
                   .arg(pre.TamanhoMB)
                   .arg(cron.elapsed())
                   .arg(anterior));
    // The former database, under the name in anterior, and the backup both stay on disk; neither
    // is deleted here, so their space remains taken.
    return true;
}
