/*
 * Registers this computer in VENDAS_TERMINAIS at start, keeps its row in m_terminal, and finds the
 * machine's addresses and working folders. Getcomputer gives the key by which CriaTerminal and
 * AtualizaTerminal find the row, so they must all take the name from it. CriaTerminal sets
 * FDataSistema, inserts or refreshes the row, commits and then loads it through AbreTerminalRow;
 * AbreTerminal and ChecaTarnelo load it again to work from current values. Only the registration
 * swallows its errors entirely; GetMacAddress raises when it finds nothing, while GetLocalIP falls
 * back to the loopback address.
 */
#include "common/base/Ambiente.h"
#include "common/base/RedeLocal.h"
#include "common/dados/Dados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <stdexcept>

#include "common/base/Falhas.h"
#include "common/base/Versao.h"
#include "common/dados/ExcecoesDados.h"

QString TDados::Getcomputer()
{
    // The domain is cut before the length limit, so "CAIXA01.loja.local" becomes "CAIXA01" and not
    // "CAIXA01.loja.lo". A name that starts with a dot is not cut there. Changing either rule
    // changes the key, and a computer already registered would get a second row.
    QString nome = TAmbiente::Atual().NomeComputador();
    // The terminal key keeps at most 15 characters, as the name of a Windows computer.
    const int ponto = nome.indexOf(QLatin1Char('.'));
    if (ponto > 0) nome = nome.left(ponto);
    return nome.left(15);
}

void TDados::CriaTerminal()
{
    try {
        const QDateTime agora = TAmbiente::Atual().Agora();
        // Set before any database work, so the date is filled even when the registration below
        // fails.
        FDataSistema = agora.date();
        const QVariant empresa = Empresa(QStringLiteral("CODIGO"));
        // Without a company there is no parameter row to create, but the terminal is still
        // registered. The count makes the insert happen only when the company has no row yet, so
        // repeated starts add nothing.
        if (empresa.isValid() && !empresa.isNull()) {
            if (!Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa}).toInt())
                Executa(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA) VALUES (?)"), {empresa});
        }
        const QString nome = Getcomputer();
        const QString ip = GetLocalIP();
        QSqlQuery q =
            Executa(QStringLiteral("SELECT ZOROVEZIDA, DATA_SISTEMA FROM VENDAS_TERMINAIS WHERE NOME = ?"), {nome});
        if (q.next()) {
            const QVariant zor = q.value(0);
            const QDate data = q.value(1).toDate();
            // Both values are copied out first, because finishing the query releases its result
            // before the same table is updated.
            q.finish();
            QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            // Keeps the part before the first dot: "Vendas.exe" gives "Vendas", and "Vendas.2.exe"
            // gives the same.
            exe = exe.section(QLatin1Char('.'), 0, 0);
            // COALESCE lets a ZOROVEZIDA already in the row win; the program name only fills a
            // null. DATA_SISTEMA never moves back: with the 10th stored and the clock at the 8th
            // the 10th stays, with the clock at the 12th the 12th is written. FDataSistema itself
            // keeps the clock's date in both cases.
            Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET IP = ?, ZOROVEZIDA = COALESCE(ZOROVEZIDA, ?), "
                                   "DATA_SISTEMA = ? WHERE NOME = ?"),
                    {ip, zor.isNull() ? QVariant(exe) : zor,
                     (!data.isValid() || data < FDataSistema) ? QVariant(FDataSistema) : QVariant(data), nome});
        } else {
            q.finish();
            // First start of this computer: printer, margins and numbering get fixed starting
            // values. The five bound values fill, in order, NOME, IP, EMPRESA, DATA_VERSAO and
            // DATA_SISTEMA, so a column added with a placeholder must keep the list below in step.
            Executa(
                QStringLiteral(
                    "INSERT INTO VENDAS_TERMINAIS (NOME, IP, EMPRESA, FLAG, IMPRIME, USAGAVETA, SERIE, NUMERACAO_INICIAL, NVIAS, "
                    "VERSAO, TIPOIMPRESSORA, MODELO, PORTA, VELOCIDADE, COLUNAS, L1, L2, L3, L4, EH_CAIXA, DATA_VERSAO, "
                    "DATA_SISTEMA, MARGEM_ESQUERDA, MARGEM_DIREITA, MARGEM_INFERIOR, MARGEM_SUPERIOR, LARGURA_BOBINA, "
                    "TAMANHO_FONTE, LINHAS_ENTRE_CUPOM, ESPACO_ENTRE_LINHAS) VALUES "
                    "(?, ?, ?, 'P', 'S', 'N', '1', 1, 1, 1, '1', 'ELGIN', 'COM2', 115200, 42, 32, 32, 1, 1, 'S', ?, ?, "
                    "0.7, 0.7, 0.7, 0.7, 302, 8, '5', '0')"),
                {nome, ip, empresa, agora, FDataSistema});
        }
        // The commit comes before the reload, so a failure while loading the row does not undo the
        // registration.
        Commit();
        AbreTerminalRow();
    } catch (...) {
        // The terminal row is a convenience at start: failures do not stop the program.
        IgnorarFalha(QStringLiteral("Terminal"), QStringLiteral("registro do terminal em VENDAS_TERMINAIS"));
    }
}

bool TDados::AbreTerminal()
{
    // The terminal dataset is kept as this computer's row; positioning means re-reading it.
    AbreTerminalRow();
    // False means this computer has no row in the table.
    return !m_terminal.isEmpty();
}

void TDados::ChecaTarnelo()
{
    try {
        AbreTerminalRow();
    } catch (...) {
        // A failed read drops the row held before, so the choice below is not made from old flags.
        m_terminal.clear();
    }
    // DELIVERY is tested first and wins when both flags are "S".
    if (Terminal(QStringLiteral("DELIVERY")).toString().trimmed() == QLatin1String("S"))
        FTIpoTarnelo = QStringLiteral("DELIVERY");
    else if (Terminal(QStringLiteral("RESTAURANTE")).toString().trimmed() == QLatin1String("S"))
        FTIpoTarnelo = QStringLiteral("RESTAURANTE");
    else
        FTIpoTarnelo = QStringLiteral("Tarnelo");
}

void TDados::AtualizaTerminal()
{
    // Matches by the same shortened name used at registration; a computer with no row updates
    // nothing and raises no error.
    Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EMPRESA_ATIVA=? WHERE NOME=?"), {idEmpresa, Getcomputer()});
    Commit();
}

void TDados::LimpaTerminais()
{
    // Removes the rows of all computers, not just this one. There is no commit here, unlike in
    // AtualizaTerminal, so the delete stays in the caller's transaction.
    Executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
}

QString TDados::GetMacAddress()
{
    // The first active interface with a real physical address wins, so the answer depends on the
    // order in which Interfaces lists them. "0a:1b:2c:3d:4e:5f" is returned as
    // "0A-1B-2C-3D-4E-5F".
    for (const redelocal::Interface& i : redelocal::Interfaces()) {
        if (!i.ativa || i.loopback) continue;
        const QString hw = i.enderecoFisico;
        if (hw.isEmpty() || hw == QLatin1String("00:00:00:00:00:00")) continue;
        return hw.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    throw EDados("Nenhuma conexão ativa encontrada!");
}

QString TDados::GetLocalIP()
{
    // The loop returns on its first pass: it takes the first address of the host name, and an
    // empty list falls through to the interfaces.
    for (const QString& a : redelocal::EnderecosIPv4(QSysInfo::machineHostName())) return a.trimmed();
    for (const QString& a : redelocal::EnderecosIPv4DasInterfaces())
        if (!redelocal::Loopback(a)) return a;
    return QStringLiteral("127.0.0.1");
}

QString TDados::GetBuildInfo(const QString& prog)
{
    return GetExeVersao(prog, true, false);
}

void TDados::CriaPastas()
{
    // Parents stand before their children, since the loop makes one level at a time: "CTe" must
    // exist before "CTe/Enviadas". Paths are relative to m_pastaExe.
    static const char* const pastas[] = {"Temp",
                                         "Sped",
                                         "CTe",
                                         "CTe/Enviadas",
                                         "CTe/PDF",
                                         "CTe/Eventos",
                                         "CTe/Inutilizacao",
                                         "NFe/Inutilizacao",
                                         "MDFe",
                                         "MDFe/MDFe",
                                         "MDFe/Evento",
                                         "MDFe/Salvar",
                                         "MDFe/PDF",
                                         "CFe",
                                         "CFe/PDF",
                                         "CFe/Venda",
                                         "CFe/Cancelamento",
                                         "CFe/Envio",
                                         "CFe/Schemas",
                                         "CFe/Remessa",
                                         "MFe",
                                         "MFe/Entrada",
                                         "MFe/Saida"};
    QDir base(m_pastaExe);
    for (const char* p : pastas) {
        const QString rel = QString::fromLatin1(p);
        if (base.exists(rel)) continue;
        // Single-level create: a folder whose parent is missing is not made.
        const QString pai = QFileInfo(base.filePath(rel)).absolutePath();
        if (QFileInfo(pai).isDir()) base.mkdir(rel);
    }
}
