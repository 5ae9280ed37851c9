// The back office's retransmission queue draining pending consumer receipts at the local tax
// authority: one pass over 10,000 receipts issued offline (each signed, with its own key), one
// worker thread with its own connection and engine, the claim, the send and the stored outcome
// of each. The authority answers at a scripted pace (one request at a time, each answer leaving
// no sooner than the pace after its handling began); the report puts the receipts per second
// beside that pace, the share of it reached and the pace the authority itself kept (measured).
// A run counts only when every receipt is stored authorised and the authority authorised each
// key once.
//   BM_FilaDrenaPendentes/<ms per answer>/<workers>   recibos_por_s, ritmo_autoridade_por_s,
//                                     fracao_do_ritmo, ritmo_medido_por_s (one worker is the
//                                     queue's default; two show what a second one adds)
#include "common/dados/Dados.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"
#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// FISC_BENCH_RECIBOS: fewer receipts for a quick look (10,000 by default).
int Recibos()
{
    static const int n = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("FISC_BENCH_RECIBOS", &ok);
        return ok && v > 0 ? v : 10000;
    }();
    return n;
}

std::unique_ptr<TFiscNFeServicos> novoMotor(const QString& ini, const QString& pasta)
{
    auto m = std::make_unique<TFiscNFeServicos>();
    const auto& pki = testsupport::TestPki::get();
    TConfiguracoesNFe& c = m->Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    c.Geral().SetIdCSC(QStringLiteral("000001"));
    c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    c.Geral().SetSalvar(false);
    c.Certificados().SetDadosPFX(pki.clientePfx);
    c.Certificados().SetSenha(pki.senha);
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
    c.WebServices().SetTimeOut(20000);
    c.WebServices().SetSalvar(false);
    c.Arquivos().SetIniServicos(ini);
    c.Arquivos().SetPathSalvar(pasta + QStringLiteral("/docs"));
    c.Arquivos().SetPathNFe(pasta + QStringLiteral("/nfe"));
    c.Arquivos().SetPathSchemas(QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
    return m;
}

struct Contexto
{
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TServiceNFCe> servico;
};

// One receipt's steps on its place's service; the attempt recorded as it concludes.
class Recibo : public IReciboDaFila
{
public:
    Recibo(TServiceNFCe& servico, int nfce) : m_servico(servico), m_nfce(nfce)
    {
        m_pronta = m_servico.PrepararRetransmissao(nfce);
    }
    bool TemEnvio() const override { return m_pronta; }
    void IniciarEnvio() override { m_servico.IniciarEnvio(); }
    void Enviar() override { m_servico.EnviarPreparada(); }
    bool Concluir() override
    {
        const TResultadoTransmissaoNFCe res = m_servico.ConcluirRetransmissao();
        m_servico.RegistrarTentativa(m_nfce, res.cStat, res.Sucesso ? QString() : res.xMotivo);
        return res.Sucesso;
    }
    void Liberar() override { m_servico.LiberarPreparada(); }

private:
    TServiceNFCe& m_servico;
    int m_nfce;
    bool m_pronta = false;
};

// The database with the pending receipts, made once: every run starts from a copy of it.
QString BancoComPendentes(const QString& pasta)
{
    static QString pronto;
    if (!pronto.isEmpty()) return pronto;
    const QString arquivo = testsupport::CopiaDoModelo(pasta, QStringLiteral("pendentes.fdb"));
    TDados d(nullptr, testsupport::binDir());
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("x");
    cfg.caminho = arquivo;
    QString erro;
    if (!d.Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
    auto motor = novoMotor(QString(), pasta);
    QSqlDatabase db = d.Conexao();
    db.transaction();
    QSqlQuery q(db);
    const QDateTime agora = QDateTime::currentDateTime().addSecs(-60);
    q.prepare(QStringLiteral(
        "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SERIE, DATA_EMISSAO, SITUACAO, FLAG, CHAVE, XML, "
        "TENTATIVAS_TRANSMISSAO) VALUES (?, ?, ?, '1', CURRENT_DATE, 'O', 'S', ?, ?, 0)"));
    for (int i = 1; i <= Recibos(); ++i) {
        motor->NotasFiscais().Clear();
        NotaFiscal& n = motor->NotasFiscais().Add();
        nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
        n.NFe().Ide.nNF = 100000 + i;
        n.NFe().Ide.cNF = 20000000 + i;
        // Issued offline a moment ago, as a counter does during an outage: a normal-emission
        // receipt this old would be refused as late.
        n.NFe().Ide.tpEmis = TFiscTipoEmissao::teOffLine;
        n.NFe().Ide.dEmi = agora;
        n.NFe().Ide.dhCont = agora;
        n.NFe().Ide.xJust = QStringLiteral("Sem comunicacao com a SEFAZ durante a venda");
        n.Assinar();
        q.addBindValue(i);
        q.addBindValue(i * 10);
        q.addBindValue(100000 + i);
        q.addBindValue(n.NumID());
        q.addBindValue(n.XMLAssinado());
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    }
    db.commit();
    pronto = arquivo;
    return pronto;
}

void BM_FilaDrenaPendentes(benchmark::State& state)
{
    static QTemporaryDir pasta;
    testsupport::RaizesDeTeste raizes;
    TTimeZoneConf fuso;
    fuso.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(fuso);
    const QString modelo = BancoComPendentes(pasta.path());
    const int msPorResposta = int(state.range(0));
    const int trabalhadores = int(state.range(1));
    double recibos = 0, segundos = 0, tratadas = 0, segundosEmSerie = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir rodada;
        const QString arquivo = rodada.filePath(QStringLiteral("fila.fdb"));
        QFile::copy(modelo, arquivo);
        testsupport::SefazLocal sefaz;
        // An authority keeps a connection open for the client's next request, as a web server does.
        sefaz.servidor().permitirConexoesPersistentes(1000);
        sefaz.setAtrasoPorResposta(msPorResposta);
        sefaz.iniciar();
        const QString ini = rodada.filePath(QStringLiteral("FiscServicos.ini"));
        sefaz.gravarDiretorio(ini);
        TDados d(nullptr, testsupport::binDir());
        ConfigBanco cfg;
        cfg.usuario = QStringLiteral("SYSDBA");
        cfg.senha = QStringLiteral("x");
        cfg.caminho = arquivo;
        if (!d.Conectar(cfg)) {
            state.SkipWithError("conexão");
            return;
        }
        const QString pastaDocs = rodada.path();
        TDados* dados = &d;
        // The callback in steps: while one receipt's request is out the worker concludes the one
        // before it and prepares the next, each of the two places with its engine and service.
        TFilaTransmissaoNFCe fila(
            d.Conexao(), TPreparoRetransmissao([dados, ini, pastaDocs](int, int nfce) {
                TRodadaFila* r = TFilaTransmissaoNFCe::RodadaAtual();
                Contexto& c = r->Objeto<Contexto>(r->Vaga() == 0 ? "contexto" : "contexto-1", [&] {
                    auto novo = std::make_unique<Contexto>();
                    novo->motor = novoMotor(ini, pastaDocs);
                    novo->servico = std::make_unique<TServiceNFCe>(r->Conexao(), novo->motor.get(), dados);
                    return novo;
                });
                return std::unique_ptr<IReciboDaFila>(std::make_unique<Recibo>(*c.servico, nfce));
            }));
        fila.DefinirTrabalhadores(trabalhadores);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        fila.ProcessarAgora();
        const bool terminou = fila.AguardarRodada(24 * 3600 * 1000);
        const double s = t.elapsed() / 1000.0;
        state.PauseTiming();
        if (!terminou) {
            state.SkipWithError("a rodada não terminou");
            break;
        }
        QSqlQuery q(d.Conexao());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE SITUACAO = 'T'"));
        q.next();
        const int autorizados = q.value(0).toInt();
        if (autorizados != Recibos()) {
            // What the rows say instead: the situations and the last answer stored.
            QString quadro;
            QSqlQuery s(d.Conexao());
            s.exec(QStringLiteral("SELECT SITUACAO, COUNT(*), MAX(COALESCE(ULTIMO_CSTAT, 0) || ' ' || COALESCE(ULTIMO_XMOTIVO, '')) FROM NFCE_MASTER "
                                  "GROUP BY SITUACAO"));
            while (s.next())
                quadro += QStringLiteral(" %1=%2 (%3)").arg(s.value(0).toString(), s.value(1).toString(),
                                                            s.value(2).toString());
            const std::string erro = ("nem todos os recibos foram autorizados:" + quadro).toStdString();
            state.SkipWithError(erro.c_str());
            break;
        }
        // Each key authorised once by the authority: no second authorisation of any receipt.
        const int autorizacoes = sefaz.autorizacoes();
        if (autorizacoes != Recibos()) {
            const std::string erro = "autorizacoes na autoridade: " + std::to_string(autorizacoes);
            state.SkipWithError(erro.c_str());
            break;
        }
        recibos += autorizados;
        segundos += s;
        const testsupport::SefazLocal::TempoEmSerie serie = sefaz.tempoEmSerie();
        tratadas += double(serie.tratadas);
        segundosEmSerie += serie.segundos;
        state.ResumeTiming();
    }
    state.counters["recibos_por_s"] = benchmark::Counter(segundos > 0 ? recibos / segundos : 0);
    state.counters["ritmo_autoridade_por_s"] = benchmark::Counter(msPorResposta > 0 ? 1000.0 / msPorResposta : 0);
    if (msPorResposta > 0) {
        // The share of the pace the queue reached, and the authority's own pace as measured (the
        // answers it handled over the time they held it: at most the pace).
        state.counters["fracao_do_ritmo"] = benchmark::Counter(segundos > 0 ? recibos / segundos / (1000.0 / msPorResposta) : 0);
        state.counters["ritmo_medido_por_s"] = benchmark::Counter(segundosEmSerie > 0 ? tratadas / segundosEmSerie : 0);
    }
}
BENCHMARK(BM_FilaDrenaPendentes)
    ->Args({0, 1})
    ->Args({2, 1})
    ->Args({0, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
