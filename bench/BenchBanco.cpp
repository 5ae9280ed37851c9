// Database hot paths against the client library itself:
//   BM_ProximoNumeroFiscal      one connection asking the fiscal number counter in a loop
//   BM_ClienteBruto             the same UPDATE ... RETURNING straight on the client library
//                               (prepared once, one transaction per call): the yardstick
//   BM_ContadorContraBruto      the two above in turn, four samplings: each sampling's ratio
//   BM_ContadorDoisProcessos    two processes asking the same counter at once: worst call,
//                               share of each side, duplicates and gaps (once, and 20 runs)
//   BM_ConferenciaSemPendentes_*  the schema check of a start with nothing pending: the full
//                               reading against the one-query check
#include "common/base/Ambiente.h"
#include "common/db/CriacaoBanco.h"
#include "common/dados/Dados.h"
#include "common/db/Firebird.h"
#include "common/ui/FrmExecute.h"
#include "common/db/Migrador.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ibase.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

namespace {

const char* kModelo = "65";
const int kEmpresa = 1;
const char* kSerie = "1";

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

ConfigBanco Config(const QString& arquivo)
{
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("x");
    cfg.caminho = arquivo;
    return cfg;
}

std::unique_ptr<TDados> Conectar(const QString& arquivo)
{
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    QString erro;
    if (!d->Conectar(Config(arquivo), &erro)) throw std::runtime_error(erro.toStdString());
    return d;
}

// ---------------------------------------------------------------------------------------------

void BM_ProximoNumeroFiscal(benchmark::State& state)
{
    const QString arquivo = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("contador.fdb"));
    auto d = Conectar(arquivo);
    d->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false); // seeds the row, opens the connection
    for (auto _ : state) benchmark::DoNotOptimize(d->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProximoNumeroFiscal)->Unit(benchmark::kMicrosecond);

void checa(const ISC_STATUS* st, const char* onde)
{
    if (st[0] == 1 && st[1]) {
        char buf[512];
        const ISC_STATUS* p = st;
        fb_interpret(buf, sizeof buf, &p);
        throw std::runtime_error(std::string(onde) + ": " + buf);
    }
}

// The raw client of the counter's statement: attached, prepared, its values bound; Proximo() runs
// it in a transaction of its own.
struct ClienteBruto
{
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    XSQLDA* in = nullptr;
    XSQLDA* out = nullptr;
    ISC_LONG numero = 0;
    short indNumero = 0;
    QByteArray valores[3] = {QByteArray::number(kEmpresa), kModelo, kSerie};
    short ind[3] = {0, 0, 0};
    const char tpb[5] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};

    explicit ClienteBruto(const QString& arquivo)
    {
        const QByteArray nome = arquivo.toLocal8Bit();
        const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6,   'S', 'Y', 'S', 'D', 'B',
                            'A',              isc_dpb_lc_ctype,  4,   'U', 'T', 'F', '8'};
        isc_attach_database(st, 0, nome.constData(), &db, short(sizeof dpb), dpb);
        checa(st, "attach");
        isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
        checa(st, "start");
        isc_dsql_allocate_statement(st, &db, &stmt);
        out = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(1)));
        out->version = SQLDA_VERSION1;
        out->sqln = 1;
        const char* sql = "UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = ULTIMO_NUMERO + 1 "
                          "WHERE FKEMPRESA = ? AND MODELO = ? AND SERIE = ? RETURNING ULTIMO_NUMERO";
        isc_dsql_prepare(st, &tr, &stmt, 0, sql, 3, out);
        checa(st, "prepare");
        isc_commit_transaction(st, &tr);
        out->sqlvar[0].sqltype = SQL_LONG + 1;
        out->sqlvar[0].sqllen = sizeof numero;
        out->sqlvar[0].sqlscale = 0;
        out->sqlvar[0].sqldata = reinterpret_cast<char*>(&numero);
        out->sqlvar[0].sqlind = &indNumero;
        in = static_cast<XSQLDA*>(calloc(1, XSQLDA_LENGTH(3)));
        in->version = SQLDA_VERSION1;
        in->sqln = 3;
        isc_dsql_describe_bind(st, &stmt, 1, in);
        checa(st, "describe_bind");
        for (int i = 0; i < 3; ++i) {
            in->sqlvar[i].sqltype = SQL_TEXT + 1;
            in->sqlvar[i].sqllen = short(valores[i].size());
            in->sqlvar[i].sqlsubtype = 0;
            in->sqlvar[i].sqlscale = 0;
            in->sqlvar[i].sqldata = valores[i].data();
            in->sqlvar[i].sqlind = &ind[i];
        }
    }
    ~ClienteBruto()
    {
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        isc_detach_database(st, &db);
        free(in);
        free(out);
    }
    int Proximo()
    {
        isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
        checa(st, "start");
        isc_dsql_execute2(st, &tr, &stmt, 1, in, out);
        checa(st, "execute");
        isc_commit_transaction(st, &tr);
        checa(st, "commit");
        return numero;
    }
};

void BM_ClienteBruto(benchmark::State& state)
{
    const QString arquivo = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("bruto.fdb"));
    {
        auto d = Conectar(arquivo);
        d->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false);
    }
    ClienteBruto bruto(arquivo);
    for (auto _ : state) benchmark::DoNotOptimize(bruto.Proximo());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClienteBruto)->Unit(benchmark::kMicrosecond);

// The counter and the raw loop in turn, on two copies of the model database: each sampling is
// `lotes` rounds of `chamadas` calls of each side, the sides alternating so that a load that comes
// and goes weighs on both; "razao" is counter calls per second / raw calls per second of that
// sampling, "pior_razao" the lowest of the samplings, "pior_us" the slowest counter call.
void BM_ContadorContraBruto(benchmark::State& state)
{
    const int amostragens = 4, lotes = 20, chamadas = int(state.range(0));
    const QString arqContador = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("contra-contador.fdb"));
    const QString arqBruto = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("contra-bruto.fdb"));
    auto d = Conectar(arqContador);
    d->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false);
    {
        auto semente = Conectar(arqBruto);
        semente->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false);
    }
    ClienteBruto bruto(arqBruto);
    double piorRazao = 1e9;
    qint64 piorNs = 0;
    QElapsedTimer t, u;
    for (auto _ : state) {
        for (int a = 0; a < amostragens; ++a) {
            qint64 nsContador = 0, nsBruto = 0;
            for (int l = 0; l < lotes; ++l) {
                t.start();
                for (int i = 0; i < chamadas; ++i) {
                    u.start();
                    benchmark::DoNotOptimize(d->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false));
                    piorNs = std::max(piorNs, u.nsecsElapsed());
                }
                nsContador += t.nsecsElapsed();
                t.start();
                for (int i = 0; i < chamadas; ++i) benchmark::DoNotOptimize(bruto.Proximo());
                nsBruto += t.nsecsElapsed();
            }
            const double razao = nsContador > 0 ? double(nsBruto) / double(nsContador) : 0;
            state.counters["razao_" + std::to_string(a + 1)] = razao;
            piorRazao = std::min(piorRazao, razao);
        }
    }
    state.counters["pior_razao"] = piorRazao;
    state.counters["pior_us"] = double(piorNs) / 1000.0;
}
BENCHMARK(BM_ContadorContraBruto)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One side of the two-process run: `chamadas` numbers, each printed on a line, then the worst
// call in microseconds on a line "pior <us>".
struct Lado
{
    std::vector<int> numeros;
    qint64 piorUs = 0;
    int esperasNoPior = 0; // the counter's waits after a conflict in its slowest call
};

// The real machine, its waits counted.
class MaquinaContada : public TAmbiente
{
public:
    void Aguardar(int ms) override
    {
        ++esperas;
        TAmbiente::Aguardar(ms);
    }
    int esperas = 0;
};

// `esperas`: the waits the machine counted so far (null: not counted).
Lado Chamar(TDados& d, int chamadas, const std::function<int()>& esperas = {})
{
    Lado l;
    QElapsedTimer t;
    for (int i = 0; i < chamadas; ++i) {
        const int antes = esperas ? esperas() : 0;
        t.start();
        l.numeros.push_back(d.ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false));
        const qint64 us = t.nsecsElapsed() / 1000;
        if (us > l.piorUs) {
            l.piorUs = us;
            l.esperasNoPior = esperas ? esperas() - antes : 0;
        }
    }
    return l;
}

int Filho(const QString& arquivo, int chamadas)
{
    // The machine counts the waits between attempts of the counter: one per conflict.
    auto maquina = TAmbienteFixo::RelogioReal();
    TAmbienteFixo* contador = maquina.get();
    TServico<TAmbiente>::Instalar(std::move(maquina));
    auto d = Conectar(arquivo);
    // The first call opens the counter's attachment and prepares its statement: not timed.
    const int primeiro = d->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false);
    std::printf("pronto\n");
    std::fflush(stdout);
    Lado l = Chamar(*d, chamadas - 1, [contador] { return contador->Esperas(); });
    l.numeros.insert(l.numeros.begin(), primeiro);
    for (int n : l.numeros) std::printf("%d\n", n);
    std::printf("pior %lld\n", static_cast<long long>(l.piorUs));
    std::printf("esperas_no_pior %d\n", l.esperasNoPior);
    std::printf("conflitos %d\n", contador->Esperas());
    return 0;
}

// Over the iterations (runs): the worst call of all, the runs with a call of 20 ms or more,
// duplicates, gaps and the other side's conflicts added up.
void BM_ContadorDoisProcessos(benchmark::State& state)
{
    const int chamadas = int(state.range(0));
    qint64 piorUs = 0, piorPaiUs = 0, piorFilhoUs = 0;
    int rodadasLentas = 0, duplicadosTotal = 0, lacunasTotal = 0, conflitos = 0, esperasPiorPai = 0,
        esperasPiorFilho = 0;
    // This side's waits counted on the real machine (the other side counts its own).
    auto maquina = std::make_unique<MaquinaContada>();
    MaquinaContada* contada = maquina.get();
    TServico<TAmbiente>::Troca troca(std::move(maquina));
    for (auto _ : state) {
        state.PauseTiming();
        const QString arquivo = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("dois.fdb"));
        auto d = Conectar(arquivo);
        d->ProximoNumeroFiscal(kModelo, kEmpresa, kSerie, 1, false); // number 1, row seeded
        QProcess filho;
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--filho-contador"), arquivo, QString::number(chamadas)});
        filho.waitForStarted();
        // Both sides start together: the other process says when its attachment is ready.
        QByteArray inicio;
        while (!inicio.contains("pronto\n") && filho.waitForReadyRead(60000)) inicio += filho.readAllStandardOutput();
        state.ResumeTiming();
        const Lado pai = Chamar(*d, chamadas, [contada] { return contada->esperas; });
        filho.waitForFinished(600000);
        state.PauseTiming();
        Lado outro;
        for (const QByteArray& linha : (inicio + filho.readAllStandardOutput()).split('\n')) {
            if (linha == "pronto")
                continue;
            else if (linha.startsWith("pior "))
                outro.piorUs = linha.mid(5).toLongLong();
            else if (linha.startsWith("conflitos "))
                conflitos += linha.mid(10).toInt();
            else if (linha.startsWith("esperas_no_pior "))
                outro.esperasNoPior = linha.mid(16).toInt();
            else if (!linha.isEmpty())
                outro.numeros.push_back(linha.toInt());
        }
        std::vector<int> todos = pai.numeros;
        todos.insert(todos.end(), outro.numeros.begin(), outro.numeros.end());
        todos.push_back(1);
        std::sort(todos.begin(), todos.end());
        const std::set<int> unicos(todos.begin(), todos.end());
        const int duplicados = int(todos.size() - unicos.size());
        const int lacunas = unicos.empty() ? 0 : (*unicos.rbegin() - *unicos.begin() + 1) - int(unicos.size());
        const qint64 pior = std::max(pai.piorUs, outro.piorUs);
        piorUs = std::max(piorUs, pior);
        if (pai.piorUs > piorPaiUs) piorPaiUs = pai.piorUs, esperasPiorPai = pai.esperasNoPior;
        if (outro.piorUs > piorFilhoUs) piorFilhoUs = outro.piorUs, esperasPiorFilho = outro.esperasNoPior;
        if (pior >= 20000) ++rodadasLentas;
        duplicadosTotal += duplicados;
        lacunasTotal += lacunas;
        state.counters["pai"] = double(pai.numeros.size());
        state.counters["filho"] = double(outro.numeros.size());
        if (outro.numeros.size() != size_t(chamadas)) state.SkipWithError("o outro processo falhou");
        state.ResumeTiming();
    }
    state.counters["pior_ms"] = double(piorUs) / 1000.0;
    state.counters["rodadas_20ms"] = rodadasLentas;
    state.counters["duplicados"] = duplicadosTotal;
    state.counters["lacunas"] = lacunasTotal;
    state.counters["conflitos_filho"] = conflitos;
    state.counters["pior_pai_ms"] = double(piorPaiUs) / 1000.0;
    state.counters["pior_filho_ms"] = double(piorFilhoUs) / 1000.0;
    state.counters["esperas_pior_pai"] = esperasPiorPai;
    state.counters["esperas_pior_filho"] = esperasPiorFilho;
}
BENCHMARK(BM_ContadorDoisProcessos)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContadorDoisProcessos)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The schema check of a start with nothing pending, as the back office runs it (arg 0) and as the
// point of sale runs it (arg 1, read only); "completo" is the full reading of the script and
// ledger that every start made before the ledger carried the mark of a clean run.
void ConferenciaSemPendentes(benchmark::State& state, bool atalho)
{
    const QString arquivo = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("conferencia.fdb"));
    auto d = Conectar(arquivo);
    const FbParametros banco = TfrmExecute::ParametrosDe(d->Config());
    TOpcoesMigrador op;
    op.usarThread = false;
    op.diagnostico = state.range(0) == 1;
    op.atalho = atalho;
    {
        TOpcoesMigrador primeira = op;
        primeira.diagnostico = false;
        TMigrador m(banco, primeira); // records the base schema and the mark on the model's copy
        m.Executar();
    }
    for (auto _ : state) {
        TMigrador m(banco, op);
        m.Executar();
        if (m.Erros() > 0 || !m.Pendentes().empty() || m.EmDia() != atalho)
            state.SkipWithError("banco modelo com pendencias");
    }
}
void BM_ConferenciaSemPendentes_Completa(benchmark::State& state)
{
    ConferenciaSemPendentes(state, false);
}
void BM_ConferenciaSemPendentes_Marca(benchmark::State& state)
{
    ConferenciaSemPendentes(state, true);
}
BENCHMARK(BM_ConferenciaSemPendentes_Completa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConferenciaSemPendentes_Marca)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Parts of the check: a connection of the client layer, and reading and digesting the script.
void BM_Conexao(benchmark::State& state)
{
    const QString arquivo = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("conexao.fdb"));
    auto d = Conectar(arquivo);
    const FbParametros banco = TfrmExecute::ParametrosDe(d->Config());
    for (auto _ : state) {
        FbConexao c;
        c.Abrir(banco);
    }
}
BENCHMARK(BM_Conexao)->Unit(benchmark::kMillisecond);

void BM_DigestoDoScript(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(TMigrador::FonteEmbutida(), QCryptographicHash::Md5));
}
BENCHMARK(BM_DigestoDoScript)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    firebird::PrepararAmbiente(testsupport::binDir());
    if (argc == 4 && std::strcmp(argv[1], "--filho-contador") == 0)
        return Filho(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
