/*
 * Keeps the MDF-e engine set up for the current company and sends manifest events through it,
 * leaving a trace of the answers in the database. An event method prepares the engine (settings
 * reloaded, documents cleared), builds the event's detail XML and hands it to enviar, which
 * transmits, inserts a row in MDFE_EVENTOS and, for cancellation and closing, changes the
 * manifest's SITUACAO. Executar is the separate path for longer work: it runs a given operation on
 * a worker thread and refuses a second one meanwhile. Status changes of the engine are passed to
 * the screen thread, where the popup text is updated.
 */
#include "backoffice/transporte/dados/DmMDFe.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/mdfe/writer/MDFeXmlWriter.h"
#include "pos/nfce/dados/ParametrosNFe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

TdmMDFe* dmMDFe = nullptr;

// Sets only what does not depend on the company; paths, certificate, environment and state arrive
// with ConfiguraMDFe, which has to run before the engine is used for a company.
TdmMDFe::TdmMDFe(QObject* dono, TDados& dados) : QObject(dono), FDados(dados)
{
    setObjectName(QStringLiteral("dmMDFe"));
    TConfiguracoes& c = FiscMDFe.Configuracoes();
    c.Geral().SetSSLLib(libOpenSSL);
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Geral().SetFormatoAlerta(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    c.Arquivos().SetSepararPorCNPJ(true);
    c.WebServices().SetQuebradeLinha(QStringLiteral("|"));
    c.Certificados().SetVerificarValidade(false);
    // The lambda holds a bare `this`; that works because the engine is a member and goes away with
    // the module.
    FiscMDFe.OnStatusChange = [this] { FiscMDFeStatusChange(); };
    // The first instance becomes the global one; a later instance leaves it alone.
    if (!dmMDFe) dmMDFe = this;
}

TdmMDFe::~TdmMDFe()
{
    // Only the instance that is registered clears the pointer, so destroying a second module does
    // not unregister the first.
    if (dmMDFe == this) dmMDFe = nullptr;
}

// Reads the settings afresh on every call, so a change of company or of its parameters takes
// effect at the next event. PrepararEvento calls it, but Executar here does not, unlike the CT-e
// module: an operation run through Executar uses whatever settings were loaded last.
void TdmMDFe::ConfiguraMDFe()
{
    const int empresa = FDados.Empresa(QStringLiteral("CODIGO")).toInt();
    const TParametrosNFe p = TParametrosNFe::Ler(FDados.Conexao(), empresa, TDados::Getcomputer());
    auto txt = [&](const char* col) { return p.TextoConfig(QString::fromLatin1(col)); };
    TConfiguracoes& c = FiscMDFe.Configuracoes();
    // Libraries and TLS version, as the other documents of the company.
    AplicarBibliotecasDFe(c, p);
    c.Certificados().SetNumeroSerie(txt("NUMEROSERIECERTFICADO"));
    c.Certificados().SetSenha(p.SenhaCertificado.Claro().toUtf8());
    c.Certificados().SetArquivoPFX(txt("CAMINHO_CERTIFICADO"));
    TArquivosConf& a = c.Arquivos();
    TArquivosMDFe& am = FiscMDFe.ArquivosMDFe();
    a.SetAdicionarLiteral(false);
    am.EmissaoPathMDFe = true;
    a.SetSepararPorMes(true);
    a.SetSepararPorCNPJ(true);
    am.PathMDFe = txt("MDFE_PATH_MDFE").trimmed();
    am.PathEvento = txt("MDFE_PATH_EVENTO").trimmed();
    // The configured folder is used as it stands; the CT-e module instead replaces it with the
    // result of GetPath.
    a.SetPathSalvar(txt("MDFE_PATH_SALVAR").trimmed());
    a.SetSalvar(true);
    am.SalvarEvento = true;
    a.SetPathSchemas(txt("MDFE_PATH_SCHEMA").trimmed());
    // The layout is 3.00 whatever MDFE_VERSAO holds.
    TWebServicesConf& w = c.WebServices();
    w.SetAguardarConsultaRet(60);
    w.SetAjustaAguardaConsultaRet(false);
    bool ok = false;
    const int ambiente = p.ValorConfig(QStringLiteral("AMBIENTE")).toString().trimmed().toInt(&ok);
    // Homologation needs a value that parses to exactly 1. An empty, non-numeric or different
    // value selects production: "1 " is trimmed and gives homologation, "2" or "" gives
    // production.
    w.SetAmbiente(ok && ambiente == 1 ? TFiscTipoAmbiente::taHomologacao : TFiscTipoAmbiente::taProducao);
    w.SetIntervaloTentativas(5);
    w.SetTentativas(1000);
    // The state as the CT-e side reads it (an unknown code leaves the previous one).
    w.SetUF(txt("UF"));
    w.SetVisualizar(txt("VISUALIZAR") == QLatin1String("S"));
    w.SetSalvar(false);
    w.TimeZoneConf().SetModoDeteccao(tzPCN);
    FiscMDFeDAMDFeRL1.PathPDF = txt("MDFE_PATH_PDF");
    FiscMDFeDAMDFeRL1.ExpandeLogoMarca = false;
    FiscMDFeDAMDFeRL1.Logo = txt("LOGOMARCA");
    FiscMDFeDAMDFeRL1.Sistema = FDados.Empresa(QStringLiteral("RAZAO")).toString() + QStringLiteral(" | ") +
                                FDados.Empresa(QStringLiteral("FONE")).toString();
    FiscMDFeDAMDFeRL1.Site = FDados.Empresa(QStringLiteral("SITE")).toString();
    // Without a technical responsible the engine keeps the values of an earlier call. An
    // identifier that is not a number is stored as 0.
    if (p.ResponsavelTecnico) {
        const int id = p.IdCSRT.trimmed().toInt(&ok);
        c.RespTec().SetIdCSRT(ok ? id : 0);
        c.RespTec().SetCSRT(p.CSRT.Claro());
    }
}

// Two different "nothing" results: an empty text (idle) asks for the popup to be hidden, while
// nullopt (a status not listed) leaves the popup and the last text as they are.
std::optional<QString> TdmMDFe::TextoStatus(TStatusFiscMDFe s)
{
    switch (s) {
    case TStatusFiscMDFe::stMDFeIdle:
        return QString();
    case TStatusFiscMDFe::stMDFeStatusServico:
        return QStringLiteral("Verificando Status do servico...");
    case TStatusFiscMDFe::stMDFeRecepcao:
        return QStringLiteral("Enviando dados do MDFe...");
    case TStatusFiscMDFe::stMDFeConsulta:
        return QStringLiteral("Consultando MDFe...");
    case TStatusFiscMDFe::stMDFeEvento:
        return QStringLiteral("Enviando Evento de MDFe...");
    default:
        return std::nullopt;
    }
}

void TdmMDFe::aplicarStatus(TStatusFiscMDFe s)
{
    const std::optional<QString> texto = TextoStatus(s);
    if (texto) {
        FTexto = *texto;
        if (FStatus) {
            if (texto->isEmpty())
                FStatus->Esconder();
            else
                FStatus->Mostrar(*texto);
        }
    }
    // Lets the popup repaint at once even when the caller goes on blocking this thread, as when an
    // event is sent without Executar. User input is left out, so no click can start something else
    // in the middle of the operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TdmMDFe::FiscMDFeStatusChange()
{
    // The status is read now and captured by value; a queued call that read it later could find
    // the engine already in another state.
    const TStatusFiscMDFe s = FiscMDFe.Status();
    // On a worker (Executar) the popup belongs to the screen thread.
    NaLinhaDe(this, [this, s] { aplicarStatus(s); });
}

void TdmMDFe::Executar(const std::function<void(TFiscMDFe&)>& AOperacao)
{
    if (FExecutando) throw EFiscException(QStringLiteral("Operação do MDF-e em andamento."));
    FExecutando = true;
    // The destructor runs on success and on exception alike, so a failed operation neither blocks
    // the next one nor leaves the popup open. The flag falls before the idle status is applied,
    // because applying it processes pending events.
    struct Fim
    {
        TdmMDFe& m;
        ~Fim()
        {
            m.FExecutando = false;
            m.aplicarStatus(TStatusFiscMDFe::stMDFeIdle);
        }
    } fim{*this};
    // Capturing by reference is sound because the call returns only after the worker thread has
    // been joined.
    ExecutarEmTrabalhador([&] { AOperacao(FiscMDFe); });
}

bool TdmMDFe::PrepararEvento()
{
    ConfiguraMDFe();
    FiscMDFe.Limpar();
    return true;
}

// Records one answer of the web service, accepted or rejected. The key is reduced to its digits
// before the lookup, and a key with no manifest still gets its row, with FK_MDFE_MASTER 0.
// Protocol and reason are cut to 20 and 255 characters.
void TdmMDFe::GravarEvento(const QString& AChave, int ATipo, const QString& AxMotivo, int AcStat, const QString& AXml,
                           const QString& AnProt, int ANSeq)
{
    const QVariant mestre = FDados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM MDFE_MASTER WHERE CHAVE = ?"),
                                         {MDFeUtil::SomenteChave(AChave)});
    // The generator hands out a new number per call, also between concurrent stations, and does
    // not take it back if the insert fails, so gaps in CODIGO are normal.
    const QVariant codigo = FDados.Valor(QStringLiteral("SELECT GEN_ID(GEN_MDFE_EVENTOS, 1) FROM RDB$DATABASE"));
    bool ok = false;
    const int empresa = FDados.Empresa(QStringLiteral("CODIGO")).toInt(&ok);
    FDados.Executa(QStringLiteral("INSERT INTO MDFE_EVENTOS (CODIGO, FK_MDFE_MASTER, TIPO_EVENTO, N_SEQ_EVENTO, "
                                  "DH_EVENTO, N_PROT, XML_EVENTO, CSTAT, X_MOTIVO, USUARIO) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {codigo, mestre.isValid() ? mestre.toInt() : 0, ATipo, ANSeq, QDateTime::currentDateTime(),
                    AnProt.left(20), AXml, AcStat, AxMotivo.left(255), ok ? empresa : 0});
}

void TdmMDFe::AtualizarSituacao(const QString& AChave, const QString& ASituacao)
{
    FDados.Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = ? WHERE CHAVE = ?"),
                   {ASituacao, MDFeUtil::SomenteChave(AChave)});
}

// Common end of the event methods; the engine must already be prepared. Returns true only when the
// event was registered. A null ASituacao means that the event does not alter the manifest's
// status.
bool TdmMDFe::enviar(const QString& AChave, const QString& ACNPJEmit, const char* AtpEvento, int ANSeq,
                     const QString& ADetalhe, const char* ASituacao)
{
    // An engine failure (certificate, connection, schema) leaves here with nothing recorded.
    const TRetornoMDFe r =
        FiscMDFe.EnviarEvento(AChave, ACNPJEmit, QString::fromLatin1(AtpEvento), ANSeq, ADetalhe);
    // 135 is an event registered and linked to the document, 136 one registered without the link;
    // both count as success. Any other code, such as a rejection, is still recorded, with the
    // answer's own XML, but SITUACAO stays untouched.
    const bool registrado = r.cStat == 135 || r.cStat == 136;
    const QString xml = registrado ? FiscMDFe.UltimoEventoProcessado() : r.XML;
    GravarEvento(AChave, QString::fromLatin1(AtpEvento).toInt(), r.xMotivo, r.cStat, xml, r.nProt, ANSeq);
    if (registrado && ASituacao) AtualizarSituacao(AChave, QString::fromLatin1(ASituacao));
    return registrado;
}

// The sequence is fixed at 1, and SITUACAO becomes "C" only after registration.
bool TdmMDFe::EnviarCancelamento(const QString& AChave, const QString& AProtocolo, const QString& AJustificativa,
                                 const QString& ACNPJEmit)
{
    PrepararEvento();
    return enviar(AChave, ACNPJEmit, TMDFeEventos::kCancelamento, 1,
                  TMDFeEventos::Cancelamento(AProtocolo, AJustificativa), "C");
}

// The closing date sent is today's date on this computer; the caller chooses the state and city of
// closing. Registration sets SITUACAO to "E".
bool TdmMDFe::EnviarEncerramento(const QString& AChave, const QString& AProtocolo, const QString& ACNPJEmit,
                                 int ACodUF, int ACodMun)
{
    PrepararEvento();
    return enviar(AChave, ACNPJEmit, TMDFeEventos::kEncerramento, 1,
                  TMDFeEventos::Encerramento(AProtocolo, QDate::currentDate(), ACodUF, ACodMun), "E");
}

// Always raises, before the engine or the database is touched.
bool TdmMDFe::EnviarCancelEncerramento(const QString&, const QString&, const QString&, const QString&)
{
    throw EFiscException(QStringLiteral(
        "Cancelamento de Encerramento (110113) ainda nao disponivel nesta versao do Fisc. Aguardando NT 2024.002."));
}

// The caller supplies the sequence number, since a manifest can receive this event more than once;
// nothing here works out the next one.
bool TdmMDFe::EnviarInclusaoCondutor(const QString& AChave, const QString& ACNPJEmit, const QString& AxNome,
                                     const QString& ACPF, int ANSeq)
{
    PrepararEvento();
    return enviar(AChave, ACNPJEmit, TMDFeEventos::kInclusaoCondutor, ANSeq,
                  TMDFeEventos::InclusaoCondutor(AxNome, ACPF), nullptr);
}

bool TdmMDFe::EnviarInclusaoDFe(const QString& AChave, const QString& ACNPJEmit, const QStringList& AChavesNFe,
                                int ANPercurso, int ANSeq)
{
    (void)ANPercurso;
    // Checked first, so an empty list raises without reloading the settings or clearing the
    // engine.
    if (AChavesNFe.isEmpty()) throw EFiscException(QStringLiteral("Informe ao menos uma chave NFe para inclusao"));
    PrepararEvento();
    // The protocol and the cities come from the manifest's row: origin as the loading city,
    // destination as the unloading one of every key.
    QSqlQuery q = FDados.Executa(
        QStringLiteral("SELECT FIRST 1 M.PROTOCOLO, M.ID_ORIGEM, O.DESCRICAO, M.ID_DESTINO, D.DESCRICAO, O.COD_IBGE, "
                       "D.COD_IBGE "
                       "FROM MDFE_MASTER M LEFT JOIN CIDADE O ON O.CODIGO = M.ID_ORIGEM "
                       "LEFT JOIN CIDADE D ON D.CODIGO = M.ID_DESTINO WHERE M.CHAVE = ?"),
        {MDFeUtil::SomenteChave(AChave)});
    QString protocolo, xCarrega, xDescarga;
    int cCarrega = 0, cDescarga = 0;
    if (q.next()) {
        protocolo = q.value(0).toString().trimmed();
        // The IBGE code of the city when the registry has it.
        const int ibgeO = q.value(5).toString().trimmed().toInt(), ibgeD = q.value(6).toString().trimmed().toInt();
        // A COD_IBGE that is null, blank or not numeric converts to 0, and the row's ID_ORIGEM is
        // used instead; "3550308" is used as 3550308. The unloading city follows the same rule
        // with ID_DESTINO.
        cCarrega = ibgeO > 0 ? ibgeO : q.value(1).toInt();
        xCarrega = q.value(2).toString().trimmed();
        cDescarga = ibgeD > 0 ? ibgeD : q.value(3).toInt();
        xDescarga = q.value(4).toString().trimmed();
    }
    std::vector<TMDFeEventos::TDocIncluido> docs;
    for (const QString& ch : AChavesNFe) docs.push_back({cDescarga, xDescarga, ch});
    return enviar(AChave, ACNPJEmit, TMDFeEventos::kInclusaoDFe, ANSeq,
                  TMDFeEventos::InclusaoDFe(protocolo, cCarrega, xCarrega, docs), nullptr);
}

// Turns the screen's payment data into the engine's group. With `antecipa` false the advance flag
// is dropped whatever APagto holds, which is how the payment alteration calls it.
TInfPagMDFe TdmMDFe::PagamentoDoEvento(const TMDFePagtoEvento& p, bool antecipa)
{
    static const char* const tipos[] = {"01", "02", "03", "04", "99"};
    TInfPagMDFe g;
    g.xNome = p.xNome;
    g.CNPJCPF = FiscTexto::SomenteDigitos(p.CPFCNPJ);
    g.idEstrangeiro = p.idEstrangeiro.trimmed();
    g.vContrato = p.vContrato;
    g.indPag = p.indPag;
    g.indAltoDesemp = p.indAltoDesemp;
    g.indAntecipaAdiant = antecipa && p.indAntecipa;
    // tpComp is a position in `tipos`, not the code itself: 0 gives "01", 3 gives "04" and 4 gives
    // "99". A position outside 0 to 4, such as -1 or 7, also becomes "99" rather than reading past
    // the table.
    for (const TMDFePagtoCompItem& c : p.comp)
        g.Comp.push_back({QString::fromLatin1(c.tpComp >= 0 && c.tpComp < 5 ? tipos[c.tpComp] : "99"), c.vComp, c.xComp});
    g.infBanc = {p.codBanco.trimmed(), p.codAgencia.trimmed(), p.CNPJIPEF, p.PIX.trimmed()};
    return g;
}

namespace {

// Yields an empty text, not an exception, when the manifest has no protocol.
QString protocoloDe(TDados& dados, const QString& chave)
{
    return dados.Valor(QStringLiteral("SELECT FIRST 1 PROTOCOLO FROM MDFE_MASTER WHERE CHAVE = ?"),
                       {MDFeUtil::SomenteChave(chave)})
        .toString()
        .trimmed();
}

} // namespace

bool TdmMDFe::EnviarPagtoOperacao(const QString& AChave, const QString& ACNPJEmit, const TMDFePagtoEvento& APagto,
                                  int ANSeq)
{
    PrepararEvento();
    // One trip of one: the manifest's own.
    return enviar(AChave, ACNPJEmit, TMDFeEventos::kPagtoOperacao, ANSeq,
                  TMDFeEventos::PagtoOperacao(protocoloDe(FDados, AChave), 1, 1, {PagamentoDoEvento(APagto, true)}),
                  nullptr);
}

bool TdmMDFe::EnviarAlteracaoPagto(const QString& AChave, const QString& ACNPJEmit, const TMDFePagtoEvento& APagto,
                                   int ANSeq)
{
    PrepararEvento();
    return enviar(AChave, ACNPJEmit, TMDFeEventos::kAlteracaoPagto, ANSeq,
                  TMDFeEventos::AlteracaoPagto(protocoloDe(FDados, AChave), {PagamentoDoEvento(APagto, false)}),
                  nullptr);
}

// Needs the program's data module to exist already and raises otherwise. The new module belongs to
// `dono` through Qt's parent link; `status` is kept as a plain pointer, may be null, and has to
// outlive its use by the module.
QObject* CriarDmMDFe(QObject* dono, IStatusCTe* status)
{
    if (!::Dados) throw EFiscException(QStringLiteral("TdmMDFe: o módulo de dados não foi criado."));
    auto* m = new TdmMDFe(dono, *::Dados);
    m->SetStatus(status);
    return m;
}
