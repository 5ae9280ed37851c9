/*
 * Retransmits pending receipts by passing calls on to a TServiceNFCe picked for the calling
 * thread. Contexto() makes the pick: while a queue pass is current it asks the pass for a context
 * with its own engine and the pass's connection, otherwise it builds one context on first use and
 * keeps it in m_ui. ConfiguraNFCe() follows the same split, so settings reach the engine the
 * service will use. PrepararRetransmissao() hands the caller an object holding the prepared
 * service, through which the receipt is sent and then concluded or released.
 */
#include "pos/nfce/servico/retaguarda/RetaguardaNFCe.h"

#include "common/dados/Dados.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/dados/ParametrosNFe.h"
#include "pos/nfce/servico/ServiceNFCe.h"

#include "common/base/Falhas.h"

#include <QSqlQuery>
#include <QVariant>

// What the service needs on one thread: on a worker, an engine of its own (declared first, so it
// outlives the service); on the user-interface thread, the data module's engine.
struct TContextoServicoNFCe
{
    // Null in the user-interface context, where the engine belongs to the data module.
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TServiceNFCe> servico;
    // Used on the worker path; the user-interface path configures through dmNFe and leaves it
    // false.
    bool configurado = false;
};

TServicoNFCeRetaguarda::TServicoNFCeRetaguarda(TDados& dados) : m_dados(dados) {}

// Defined here because TContextoServicoNFCe is complete only in this source, and destroying m_ui
// needs the complete type.
TServicoNFCeRetaguarda::~TServicoNFCeRetaguarda() = default;

TContextoServicoNFCe& TServicoNFCeRetaguarda::Contexto()
{
    // Place 0 asks for one name and any other place for the second, so two receipts in progress do
    // not share an engine or its prepared state.
    if (TRodadaFila* rodada = TFilaTransmissaoNFCe::RodadaAtual()) {
        return rodada->Objeto<TContextoServicoNFCe>(rodada->Vaga() == 0 ? "servico-nfce" : "servico-nfce-1", [&] {
            auto c = std::make_unique<TContextoServicoNFCe>();
            c->motor = std::make_unique<TFiscNFeServicos>();
            c->servico = std::make_unique<TServiceNFCe>(rodada->Conexao(), c->motor.get(), &m_dados);
            return c;
        });
    }
    if (!m_ui) {
        m_ui = std::make_unique<TContextoServicoNFCe>();
        m_ui->servico = std::make_unique<TServiceNFCe>(m_dados.Conexao(), dmNFe ? &dmNFe->FiscNFe : nullptr, &m_dados);
    }
    return *m_ui;
}

TServiceNFCe& TServicoNFCeRetaguarda::Servico()
{
    return *Contexto().servico;
}

void TServicoNFCeRetaguarda::ConfiguraNFCe()
{
    TRodadaFila* rodada = TFilaTransmissaoNFCe::RodadaAtual();
    if (!rodada) {
        if (!dmNFe) throw EConfiguraNFe(QStringLiteral("Modulo de NF-e nao criado"));
        dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
        return;
    }
    TContextoServicoNFCe& c = Contexto();
    // The flag belongs to the context, so the engines of the two places are configured separately.
    if (c.configurado) return;
    // The company of this run; before the login has chosen one, the first company row.
    int empresa = m_dados.idEmpresa;
    // If the query fails or the table is empty, empresa keeps its value and the settings are read
    // with it.
    if (empresa <= 0) {
        QSqlQuery q(rodada->Conexao());
        if (q.exec(QStringLiteral("SELECT FIRST 1 CODIGO FROM EMPRESA ORDER BY CODIGO")) && q.next())
            empresa = q.value(0).toInt();
    }
    const TParametrosNFe p = TParametrosNFe::Ler(rodada->Conexao(), empresa, TDados::Getcomputer());
    AplicarParametrosNFe(*c.motor, p, QStringLiteral("NFCe"));
    // Set last: when reading or applying the settings raises, the next call tries again.
    c.configurado = true;
}

namespace {

TResultadoRetransmissao comoResultado(const TResultadoTransmissaoNFCe& r)
{
    TResultadoRetransmissao s;
    s.sucesso = r.Sucesso;
    s.cStat = r.cStat;
    s.motivo = r.xMotivo;
    s.emOutraInstancia = r.EmOutraInstancia;
    return s;
}

// The steps of one receipt on the service that prepared it. A receipt dropped between its steps
// (a step of the caller raised) is concluded as it stands, so its writes are not left behind.
class EtapasDoServico : public IRetransmissaoEmEtapas
{
public:
    EtapasDoServico(TServiceNFCe& servico, bool pronta) : m_servico(servico), m_pronta(pronta) {}
    ~EtapasDoServico() override
    {
        // Concluir() and Liberar() both set the flag, so a receipt already ended is not concluded
        // a second time here.
        if (m_concluida) return;
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        try {
            (void)m_servico.ConcluirRetransmissao();
        } catch (...) {
            IgnorarFalha(QStringLiteral("NFCe"), QStringLiteral("recibo deixado entre as etapas"));
        }
    }
    bool TemEnvio() const override { return m_pronta; }
    void IniciarEnvio() override { m_servico.IniciarEnvio(); }
    void Enviar() override { m_servico.EnviarPreparada(); }
    TResultadoRetransmissao Concluir() override
    {
        // Marked before the call: if concluding raises, the destructor does not repeat it.
        m_concluida = true;
        return comoResultado(m_servico.ConcluirRetransmissao());
    }
    void Liberar() override
    {
        m_concluida = true;
        m_servico.LiberarPreparada();
    }

private:
    // Not owned; the context that holds the service has to outlive this object.
    TServiceNFCe& m_servico;
    bool m_pronta;
    bool m_concluida = false;
};

} // namespace

TResultadoRetransmissao TServicoNFCeRetaguarda::RetransmitirContingencia(int codigoNFCe)
{
    return comoResultado(Servico().RetransmitirContingencia(codigoNFCe));
}

std::unique_ptr<IRetransmissaoEmEtapas> TServicoNFCeRetaguarda::PrepararRetransmissao(int codigoNFCe)
{
    // The later steps use this same reference because the prepared receipt is state of this
    // service. An object is returned even when nothing is ready to send; TemEnvio() then says
    // false.
    TServiceNFCe& servico = Servico();
    const bool pronta = servico.PrepararRetransmissao(codigoNFCe);
    return std::make_unique<EtapasDoServico>(servico, pronta);
}

void TServicoNFCeRetaguarda::RegistrarTentativa(int codigoNFCe, int status, const QString& texto)
{
    Servico().RegistrarTentativa(codigoNFCe, status, texto);
}

void TServicoNFCeRetaguarda::RegistrarExcecao(int codigoNFCe, int codigoVenda, const QString& texto)
{
    Servico().Log().RegistrarExcecao(codigoNFCe, codigoVenda, texto);
}

QString TServicoNFCeRetaguarda::TraduzirCStat(int cStat, const QString& motivo)
{
    const TMensagemSEFAZ m = uTradutorRetornoSEFAZ::TraduzirCStat(cStat, motivo);
    // trimmed() drops the joining space when the title or the suggested action is empty.
    return (m.Titulo + QLatin1Char(' ') + m.AcaoSugerida).trimmed();
}

TFilaNFCeRetaguarda::TFilaNFCeRetaguarda(const QSqlDatabase& conexao, IRetransmissaoNFCe::TRetransmitir retransmitir)
    : FFila(conexao, std::move(retransmitir))
{}

std::unique_ptr<IServicoNFCe> TRetransmissaoNFCeRetaguarda::CriarServico()
{
    // Without the data module there is no connection to work on, and the caller receives null.
    if (!Dados) return nullptr;
    return std::make_unique<TServicoNFCeRetaguarda>(*Dados);
}

std::unique_ptr<IFilaNFCe> TRetransmissaoNFCeRetaguarda::CriarFila(TRetransmitir retransmitir)
{
    if (!Dados) return nullptr;
    return std::make_unique<TFilaNFCeRetaguarda>(Dados->Conexao(), std::move(retransmitir));
}

void RegistrarFilaNFCeRetaguarda()
{
    TServico<IRetransmissaoNFCe>::Instalar(std::make_unique<TRetransmissaoNFCeRetaguarda>());
}
