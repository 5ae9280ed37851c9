/*
 * Builds the fixture that the NFC-e service and queue tests run on: test engines, signed or
 * unsigned receipts, rows in NFCE_MASTER, and the callbacks that let a queue round drive the
 * service. SetUp links database, local authority, engine and service; Pendente turns a document
 * into a pending row, and Linha, Xml, Trace and EnviosDaChave read back what a retransmission left
 * in the database and at the authority. The queue callbacks work only inside a round, which holds
 * their engine and service.
 */
#include "tests/pos/nfce/servico/ServicoTeste.h"

#include "common/base/Ambiente.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "simulacao/TestPki.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace servicoteste {

std::unique_ptr<TFiscNFeServicos> NovoMotor(const QString& ini, const QString& pasta, const QByteArray& pfx)
{
    auto m = std::make_unique<TFiscNFeServicos>();
    testsupport::OpcoesMotorDeTeste o;
    o.pfx = pfx; // a child's certificate comes from its parent; making the test set here would cost seconds
    testsupport::ConfigurarMotorDeTeste(m->Configuracoes(), pasta, o);
    m->Configuracoes().Arquivos().SetIniServicos(ini);
    return m;
}

// Uses the engine's own list of notes as a workspace and empties it before and after, so a note
// the caller had loaded there is lost. The same number gives the same key, signed or not: tests
// rely on this to consult an unsigned copy of a document already authorised.
DocumentoTeste Documento(TFiscNFeServicos& motor, int numero, bool assinar)
{
    motor.NotasFiscais().Clear();
    NotaFiscal& n = motor.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    // Issued at this process's start, by the shop's clock in São Paulo (one time for every
    // document, so the same number gives the same document): the queue runs the authority's rules
    // on what it sends, and a receipt issued outside contingency is late ten minutes after its issue.
    static const QDateTime emissao = FiscUF::relogioDaUF(TAmbiente::Atual().Agora(), 35);
    n.NFe().Ide.dEmi = emissao;
    n.NFe().Ide.nNF = numero;
    // Derived from the number so that the key is repeatable: 521 gives 10000521.
    n.NFe().Ide.cNF = 10000000 + numero;
    DocumentoTeste d;
    if (assinar) {
        n.Assinar();
        d.xml = n.XMLAssinado();
    } else {
        d.xml = n.GerarXML();
    }
    // Read before the Clear below, since n refers to a note inside the engine's list.
    d.chave = n.NumID();
    motor.NotasFiscais().Clear();
    return d;
}

namespace {

ContextoRodada& contexto(TRodadaFila& r, const char* nome, TDados* dados, const QString& ini, const QString& pasta,
                         const QByteArray& pfx)
{
    return r.Objeto<ContextoRodada>(nome, [&] {
        auto novo = std::make_unique<ContextoRodada>();
        novo->motor = NovoMotor(ini, pasta, pfx);
        novo->servico = std::make_unique<TServiceNFCe>(r.Conexao(), novo->motor.get(), dados);
        return novo;
    });
}

// The attempt of a result as the back office's main window records it; the success flag.
bool registrarTentativa(TServiceNFCe& servico, int nfce, const TResultadoTransmissaoNFCe& res)
{
    // Stays empty when there is no status or the reason is blank. RegistrarTentativa then still
    // counts the attempt but keeps the text already in the row.
    QString texto;
    if (res.cStat != 0 && !res.xMotivo.trimmed().isEmpty()) {
        const TMensagemSEFAZ m = uTradutorRetornoSEFAZ::TraduzirCStat(res.cStat, res.xMotivo);
        texto = (m.Titulo + QLatin1Char(' ') + m.AcaoSugerida).trimmed();
        if (texto.isEmpty()) texto = res.xMotivo;
    }
    // A row held by another program was not tried here, so it must not use up one of the receipt's
    // attempts.
    if (!res.EmOutraInstancia) servico.RegistrarTentativa(nfce, res.cStat, texto);
    return res.Sucesso;
}

// Carries one receipt through the queue's steps. The prepared state lives in the service, not
// here: the send and release calls name no receipt, so the service must not prepare another one
// before this one is concluded.
class ReciboDoServico : public IReciboDaFila
{
public:
    ReciboDoServico(TServiceNFCe& s, int nfce, bool pronta, std::function<void(int, const char*)> etapa)
        : m_s(s), m_nfce(nfce), m_pronta(pronta), m_etapa(std::move(etapa))
    {}
    bool TemEnvio() const override { return m_pronta; }
    void IniciarEnvio() override { m_s.IniciarEnvio(); }
    void Enviar() override { m_s.EnviarPreparada(); }
    bool Concluir() override
    {
        if (m_etapa) m_etapa(m_nfce, "Concluir");
        return registrarTentativa(m_s, m_nfce, m_s.ConcluirRetransmissao());
    }
    void Liberar() override { m_s.LiberarPreparada(); }

private:
    TServiceNFCe& m_s;
    int m_nfce;
    bool m_pronta;
    std::function<void(int, const char*)> m_etapa;
};

} // namespace

TCallbackRetransmissao CallbackRetransmissao(TDados* dados, const QString& ini, const QString& pasta,
                                             const QByteArray& pfx)
{
    return [dados, ini, pasta, pfx](int, int nfce) -> bool {
        TRodadaFila* r = TFilaTransmissaoNFCe::RodadaAtual();
        // The engine and service belong to the round, so without one there is nowhere to keep
        // them.
        if (!r) throw std::runtime_error("fora de uma rodada da fila");
        ContextoRodada& c = contexto(*r, "contexto", dados, ini, pasta, pfx);
        return registrarTentativa(*c.servico, nfce, c.servico->RetransmitirContingencia(nfce));
    };
}

TPreparoRetransmissao PreparoRetransmissao(TDados* dados, const QString& ini, const QString& pasta,
                                           const QByteArray& pfx, std::function<void(int, const char*)> etapa)
{
    return [dados, ini, pasta, pfx, etapa](int, int nfce) -> std::unique_ptr<IReciboDaFila> {
        TRodadaFila* r = TFilaTransmissaoNFCe::RodadaAtual();
        if (!r) throw std::runtime_error("fora de uma rodada da fila");
        // Receipts in slot 0 and in another slot can be in hand together, and each service holds
        // its own prepared receipt, so the slots get separate contexts.
        ContextoRodada& c = contexto(*r, r->Vaga() == 0 ? "contexto" : "contexto-1", dados, ini, pasta, pfx);
        // A receipt with nothing to send is still returned, with TemEnvio false, so that Concluir
        // can record its result.
        const bool pronta = c.servico->PrepararRetransmissao(nfce);
        if (etapa) etapa(nfce, "Preparada");
        return std::make_unique<ReciboDoServico>(*c.servico, nfce, pronta, etapa);
    };
}

} // namespace servicoteste

void ServicoNFCeTeste::SetUp()
{
    BancoTeste::SetUp();
    // The time zone is global to the process; TearDown puts this value back for the tests that
    // follow.
    fusoAntes = TimeZoneGlobal();
    TTimeZoneConf c;
    c.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(c);
    sefaz.setEstrito(true);
    sefaz.iniciar();
    ini = docs.filePath(QStringLiteral("FiscServicos.ini"));
    sefaz.gravarDiretorio(ini);
    motor = servicoteste::NovoMotor(ini, docs.path());
    Exec(QStringLiteral("DELETE FROM NFCE_MASTER"));
    Exec(QStringLiteral("DELETE FROM LOG_NFCE"));
    servico = std::make_unique<TServiceNFCe>(dados->Conexao(), motor.get(), dados.get());
}

void ServicoNFCeTeste::TearDown()
{
    // The service holds a plain pointer to the engine, so it goes first.
    servico.reset();
    motor.reset();
    sefaz.liberar();
    DefinirTimeZoneGlobal(fusoAntes);
    BancoTeste::TearDown();
}

// Pendente(1, 501) writes row 1 for sale 10 with number 501 and no attempts. ABERTO and
// ULTIMA_TENTATIVA are not set, so the one-minute claim does not hold the row back.
servicoteste::DocumentoTeste ServicoNFCeTeste::Pendente(int codigo, int numero, const QString& situacao, bool assinado)
{
    const servicoteste::DocumentoTeste d = servicoteste::Documento(*motor, numero, assinado);
    Exec(QStringLiteral(
             "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SERIE, DATA_EMISSAO, SITUACAO, FLAG, CHAVE, XML, "
             "TENTATIVAS_TRANSMISSAO, FLAG_CONTINGENCIA) VALUES (?, ?, ?, '1', CURRENT_DATE, ?, 'S', ?, ?, 0, 'S')"),
         {codigo, codigo * 10, numero, situacao, d.chave, d.xml});
    return d;
}

void ServicoNFCeTeste::Exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(dados->Conexao());
    // A failed ASSERT leaves only this function; the test that called Exec carries on, marked as
    // failed.
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : params) q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant ServicoNFCeTeste::Valor(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(dados->Conexao());
    q.prepare(sql);
    for (const QVariant& v : params) q.addBindValue(v);
    // No row and a failed query both give an invalid QVariant, which reads as 0 or as empty text.
    // Tests use this to expect "" for a number that was never registered.
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}

// Five trimmed texts in the order of the SELECT, with NULL as "", or an empty list when the row is
// missing. An authorised receipt reads T, N, N, protocol, key.
QStringList ServicoNFCeTeste::Linha(int codigo)
{
    QSqlQuery q(dados->Conexao());
    q.prepare(QStringLiteral("SELECT SITUACAO, ABERTO, FLAG, PROTOCOLO, CHAVE FROM NFCE_MASTER WHERE CODIGO = ?"));
    q.addBindValue(codigo);
    QStringList r;
    if (q.exec() && q.next())
        for (int i = 0; i < 5; ++i) r << q.value(i).toString().trimmed();
    return r;
}

QString ServicoNFCeTeste::Xml(int codigo)
{
    return Valor(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo}).toString();
}

QStringList ServicoNFCeTeste::Trace(int codigo, bool comMensagens)
{
    QSqlQuery q(dados->Conexao());
    // COALESCE keeps the event name when there is no message, because joining text to NULL gives
    // NULL in SQL.
    q.prepare(
        comMensagens
            ? QStringLiteral("SELECT EVENTO || ': ' || COALESCE(MENSAGEM, '') FROM LOG_NFCE "
                             "WHERE FK_NFCE_MASTER = ? AND ID_TERMINAL = 'SVC_DBG' ORDER BY CODIGO")
            : QStringLiteral(
                  "SELECT EVENTO FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? AND ID_TERMINAL = 'SVC_DBG' ORDER BY CODIGO"));
    q.addBindValue(codigo);
    QStringList r;
    if (q.exec())
        while (q.next()) r << q.value(0).toString().trimmed();
    return r;
}

// Counts authorisation requests that carry the key, whatever the answer was, so a rejected send
// counts too. Consultations of the same key do not.
int ServicoNFCeTeste::EnviosDaChave(const QString& chave)
{
    int n = 0;
    for (const auto& r : sefaz.requisicoes())
        if (r.servico == testsupport::SefazLocal::Servico::Autorizacao &&
            r.mensagem.contains(QStringLiteral("NFe") + chave))
            ++n;
    return n;
}
