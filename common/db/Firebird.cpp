#include "common/db/Firebird.h"

#include "common/db/FbCliente.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <atomic>
#include <cstdarg>
#include <ibase.h>
#include <vector>

namespace firebird {

namespace {
int EsperaInicial()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("FISC_ESPERA_TRAVA_S", &ok);
    return ok && s > 0 ? s : kEsperaTravaPadrao;
}
std::atomic<int> g_esperaTrava{EsperaInicial()};
thread_local TTransacaoIniciada t_ultimaTransacao;
thread_local bool t_somenteLeitura = false;
} // namespace

SomenteLeitura::SomenteLeitura() : m_antes(t_somenteLeitura)
{
    t_somenteLeitura = true;
}

SomenteLeitura::~SomenteLeitura()
{
    t_somenteLeitura = m_antes;
}

namespace {
bool SomenteLeituraPedida()
{
    return t_somenteLeitura;
}
// 0: no probe; 1: a probe waits for the driver's start; 2: the driver asked.
thread_local int t_sondagem = 0;
} // namespace

SondagemDeTransacao::SondagemDeTransacao() : m_antes(t_sondagem)
{
    t_sondagem = 1;
}

SondagemDeTransacao::~SondagemDeTransacao()
{
    t_sondagem = m_antes;
}

bool SondagemDeTransacao::DriverSemTransacao() const
{
    return t_sondagem == 2;
}

namespace {
// The start a probe answers: nothing started, an error for the driver.
bool SondagemAtendida(ISC_STATUS* status)
{
    if (t_sondagem != 1) return false;
    t_sondagem = 2;
    status[0] = isc_arg_gds;
    status[1] = isc_bad_trans_handle;
    status[2] = isc_arg_end;
    return true;
}
} // namespace

TTransacaoIniciada UltimaTransacaoIniciada()
{
    return t_ultimaTransacao;
}

namespace {
void RegistrarTransacaoIniciada(unsigned int anexo, unsigned int transacao)
{
    t_ultimaTransacao = {anexo, transacao};
}
} // namespace

int EsperaTrava()
{
    return g_esperaTrava.load();
}
void DefinirEsperaTrava(int segundos)
{
    g_esperaTrava.store(segundos < 0 ? 0 : segundos);
}

void PrepararAmbiente(const QString& pastaExe)
{
    // A FIREBIRD left in the environment (another installation, a shell profile) must not take the
    // engine away from the project's firebird.conf: without its SuperClassic mode two programs
    // cannot open one file. Only the project's own variable chooses another root.
    QString raiz = qEnvironmentVariable("FISC_FIREBIRD_RAIZ").trimmed();
    if (raiz.isEmpty()) {
        const QString propria = QDir(pastaExe).filePath(QStringLiteral("firebird"));
        if (pastaExe.isEmpty() || !QFileInfo::exists(propria + QStringLiteral("/firebird.conf"))) return;
        raiz = propria;
    }
    qputenv("FIREBIRD", QDir::toNativeSeparators(QDir(raiz).absolutePath()).toLocal8Bit());
}

QString NomeConexao(const QString& servidor, const QString& porta, const QString& caminho)
{
    if (servidor.trimmed().isEmpty()) return caminho;
    QString s = servidor.trimmed();
    if (!porta.trimmed().isEmpty() && porta.trimmed() != QLatin1String("3050")) s += QLatin1Char('/') + porta.trimmed();
    return s + QLatin1Char(':') + caminho;
}

namespace {
QString statusText(const ISC_STATUS* status)
{
    char buf[512];
    QString out;
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!out.isEmpty()) out += QLatin1Char('\n');
        out += QString::fromLocal8Bit(buf);
    }
    return out;
}

QByteArray sqlLiteral(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t.toUtf8();
}
} // namespace

void CriarArquivo(const QString& arquivo, const QString& usuario, const QString& senha, const QString& servidor,
                  const QString& porta)
{
    const QString alvo = NomeConexao(servidor, porta, arquivo);
    const QByteArray sql = "CREATE DATABASE '" + sqlLiteral(alvo) + "' USER '" + sqlLiteral(usuario) + "' PASSWORD '" +
                           sqlLiteral(senha) + "' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr))
        throw FbErro(statusText(status), status[1], int(isc_sqlcode(status)));
    isc_detach_database(status, &db);
}

} // namespace firebird

// The client's isc_start_transaction, defined here so that the SQL driver (which calls it with no
// parameter block) gets the lock time-out; the executable's definition takes the place of the
// client library's for every caller in the process. The transactions are started through
// isc_start_multiple, which the client library exports.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transacao,
                                                              short quantas, ...)
{
    if (firebird::SondagemAtendida(status)) return status[1];
    // Transaction existence block of isc_start_multiple (not declared by ibase.h).
    struct Teb
    {
        isc_db_handle* banco;
        long tamanho;
        const char* parametros;
    };
    const int espera = firebird::EsperaTrava();
    std::vector<char> padrao{char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_concurrency),
                             char(isc_tpb_wait)};
    if (firebird::SomenteLeituraPedida()) {
        // A reader waits for no lock: it reads the last committed version of each row.
        padrao = {char(isc_tpb_version3), char(isc_tpb_read), char(isc_tpb_read_committed), char(isc_tpb_rec_version),
                  char(isc_tpb_nowait)};
    } else if (espera > 0) {
        padrao.push_back(char(isc_tpb_lock_timeout));
        padrao.push_back(char(4));
        for (int i = 0; i < 4; ++i) padrao.push_back(char((espera >> (8 * i)) & 0xFF));
    }
    std::vector<Teb> blocos(quantas > 0 ? size_t(quantas) : 0);
    va_list args;
    va_start(args, quantas);
    for (Teb& b : blocos) {
        b.banco = va_arg(args, isc_db_handle*);
        b.tamanho = va_arg(args, int);
        b.parametros = va_arg(args, const char*);
        if (b.tamanho <= 0 || !b.parametros) {
            b.tamanho = long(padrao.size());
            b.parametros = padrao.data();
        }
    }
    va_end(args);
    const ISC_STATUS r = isc_start_multiple(status, transacao, quantas, blocos.data());
    // One attachment's transaction (the driver's kind) is kept for the client's own calls to share.
    if (r == 0 && quantas == 1 && blocos[0].banco)
        firebird::RegistrarTransacaoIniciada(*blocos[0].banco, *transacao);
    return r;
}
