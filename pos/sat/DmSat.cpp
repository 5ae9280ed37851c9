/*
 * Prepares the SAT fiscal engine, its receipt printers and the MF-e integrator, and sends card
 * payment messages through them. The constructor wires the parts together with starting values;
 * ConfiguraSAT then loads the company and terminal settings and ends by setting up the printer, so
 * it has to run before the engine is used in earnest. Credentials stay in this object and reach
 * the engine through callbacks. Payment messages share one routing helper, and their errors are
 * read from FiscIntegrador1 afterwards.
 */
#include "pos/sat/DmSat.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/pcnLeitor.h"
#include "fiscal/sat/FiscSATMFe.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

// Set by the first TDMSat built while it is null and cleared only by that same instance, so a
// second module neither replaces nor clears it.
TDMSat* dmSat = nullptr;

namespace {

const QString kModulo = QStringLiteral("SAT");

// Moves to the next row and copies it into a map with upper-case column names. No row gives an
// empty map, which is how ConfiguraSAT notices missing parameters.
QVariantMap linha(QSqlQuery& q)
{
    QVariantMap m;
    if (!q.next()) return m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toUpper(), q.value(i));
    return m;
}

// The column must be given in upper case to match the keys made by linha. A missing column or a
// null value gives an empty string.
QString texto(const QVariantMap& m, const char* coluna)
{
    return m.value(QLatin1String(coluna)).toString().trimmed();
}

// The fallback covers null, blank and malformed text: "48 " gives 48, while "" and "4,5" give
// padrao. A stored 0 is a valid number and is returned as 0.
int inteiroOu(const QVariant& v, int padrao)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

// Accepts a decimal comma: "0,8" gives 0.8. Thousands separators are not handled: "1.234,5"
// becomes "1.234.5", fails to parse and gives padrao.
double realOu(const QVariant& v, double padrao)
{
    bool ok = false;
    const double n = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? n : padrao;
}

} // namespace

// Without an explicit dados the module uses the global ::Dados. Nothing is read from the database
// here; these are starting values only.
TDMSat::TDMSat(QObject* owner, TDados* dados) : QObject(owner), m_dados(dados ? dados : ::Dados)
{
    setObjectName(QStringLiteral("DMSat"));

    // Design-time settings of the engine.
    FiscSAT1.Config.infCFe_versaoDadosEnt = 0.07;
    FiscSAT1.Config.ide_numeroCaixa = 0;
    // Test environment until ConfiguraSAT reads AMBIENTE.
    FiscSAT1.Config.ide_tpAmb = TFiscTipoAmbiente::taHomologacao;
    FiscSAT1.Config.emit_cRegTrib = TRegTrib::RTSimplesNacional;
    FiscSAT1.Config.emit_cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    FiscSAT1.Config.emit_indRatISSQN = TindRatISSQN::irSim;
    FiscSAT1.Config.SetEhUTF8(false);
    FiscSAT1.Config.PaginaDeCodigo = 0;
    FiscSAT1.Config.SetXmlSignLib(xsNone);
    FiscSAT1.ConfigArquivos.PrefixoArqCFe = QStringLiteral("AD");
    FiscSAT1.ConfigArquivos.PrefixoArqCFeCanc = QStringLiteral("ADC");
    FiscSAT1.Rede.Clear(); // Ethernet, no security, DHCP, no proxy
    // A CF-e of another session is never taken for this one's (one mismatch is asked again).
    FiscSAT1.ValidarNumeroSessaoResposta = true;
    FiscSAT1.NumeroTentativasValidarSessao = 1;
    // The callbacks read the stored credential at the moment the engine asks, so values loaded
    // later by ConfiguraSAT apply without wiring them again.
    FiscSAT1.OnGetcodigoDeAtivacao = [this](QByteArray& c) { FiscSAT1GetcodigoDeAtivacao(c); };
    FiscSAT1.OnGetsignAC = [this](QByteArray& c) { FiscSAT1GetsignAC(c); };
    // A reserved session number is used once and then cleared. With 4321 reserved and 77 proposed
    // by the engine, this session gets 4321 and the next keeps the engine's own proposal. The
    // number finally used is remembered so that SortearSessao can avoid it.
    FiscSAT1.OnGetNumeroSessao = [this](int& n) {
        if (m_sessaoReservada > 0) n = m_sessaoReservada;
        m_sessaoReservada = 0;
        m_ultimaSessao = n;
    };

    // The roll printer driver.
    FiscPosPrinter1.PaginaDeCodigo = pc860;
    FiscPosPrinter1.ConfigBarras.LarguraLinha = 0;
    FiscPosPrinter1.ConfigBarras.Altura = 0;
    FiscPosPrinter1.ConfigBarras.Margem = 0;
    FiscPosPrinter1.ConfigBarras.MostrarCodigo = false;
    FiscPosPrinter1.ConfigQRCode.Tipo = 2;
    FiscPosPrinter1.ConfigQRCode.LarguraModulo = 4;
    FiscPosPrinter1.ConfigQRCode.ErrorLevel = 0;
    FiscPosPrinter1.LinhasEntreCupons = 0;
    FiscPosPrinter1.ControlePorta = true;
    FiscPosPrinter1.VerificarStatus = true;

    // Settings common to both receipts, kept in one place so that quantities and unit prices show
    // two decimals on either printer type.
    auto receita = [](TFiscSATExtratoClass& e) {
        e.CasasDecimais.SetqCom(2);
        e.CasasDecimais.SetvUnCom(2);
        e.CasasDecimais.MaskqCom = QStringLiteral(",0.00");
        e.CasasDecimais.MaskvUnCom = QStringLiteral(",0.00");
        e.CasasDecimais.SetAliquota(2);
        e.FormularioContinuo = true;
        e.ImprimeDescAcrescItem = false;
        e.MsgAppQRCode = QString::fromUtf8(kMsgAppQRCode);
    };
    // The roll receipt.
    receita(FiscSATExtratoESCPOS1);
    // These margins are also the fallbacks in ConfiguraImpressoraSAT: a blank MARGEM_DIREITA
    // leaves the right margin at 0.51.
    FiscSATExtratoESCPOS1.MargemSuperior = 0.8;
    FiscSATExtratoESCPOS1.MargemInferior = 0.8;
    FiscSATExtratoESCPOS1.MargemEsquerda = 0.6;
    FiscSATExtratoESCPOS1.MargemDireita = 0.51;
    FiscSATExtratoESCPOS1.UsaSeparadorPathPDF = true;
    FiscSATExtratoESCPOS1.SetPosPrinter(&FiscPosPrinter1);
    // The report receipt.
    receita(FiscSATExtratoFortes1);
    FiscSATExtratoFortes1.MargemSuperior = 2.0;
    FiscSATExtratoFortes1.MargemInferior = 4.0;
    FiscSATExtratoFortes1.MargemEsquerda = 2.0;
    FiscSATExtratoFortes1.MargemDireita = 2.0;
    FiscSATExtratoFortes1.EspacoFinal = 50;
    FiscSATExtratoFortes1.LogoWidth = 100;
    FiscSATExtratoFortes1.LogoHeigth = 70;

    // The roll receipt is the initial choice; ConfiguraImpressoraSAT may switch to the report one.
    FiscSAT1.SetExtrato(&FiscSATExtratoESCPOS1);
    FiscSAT1.SetIntegrador(&FiscIntegrador1);
    if (!dmSat) dmSat = this;
}

TDMSat::~TDMSat()
{
    // An exception leaving a destructor would end the program, so a failure to release the engine
    // is only logged.
    try {
        FiscSAT1.DesInicializar();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("liberar o SAT"), QString::fromUtf8(e.what()));
    }
    // The engine and the receipt hold pointers to sibling objects. They are cut here, before any
    // of those objects is destroyed.
    FiscSAT1.SetExtrato(nullptr);
    FiscSAT1.SetIntegrador(nullptr);
    FiscSATExtratoESCPOS1.SetPosPrinter(nullptr);
    if (dmSat == this) dmSat = nullptr;
}

// Uses the global ::Dados. The module belongs to dono and is deleted with it; with a null dono the
// caller has to delete it.
QObject* CriarDmSat(QObject* dono)
{
    return new TDMSat(dono);
}

// ---- folders and logs -------------------------------------------------------------------------

QString TDMSat::PastaCFe() const
{
    // PastaBase, when set, takes the place of the program folder. The slash is added only if
    // missing, so "/pos" and "/pos/" both give "/pos/CFe/"; with both sources empty the path is
    // the relative "CFe/".
    QString base = PastaBase.isEmpty() ? m_dados->PastaExe() : PastaBase;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const QString p = base + QStringLiteral("CFe/");
    QDir().mkpath(p);
    return p;
}

QString TDMSat::PastaLog() const
{
    const QString p = PastaCFe() + QStringLiteral("Log/");
    QDir().mkpath(p);
    return p;
}

void TDMSat::ConfigurarLogs()
{
    // The date is taken at the call, so the file names move on to a new day when the configuration
    // runs again.
    const QString dia = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    m_arqLogImpressora = PastaLog() + QStringLiteral("POSPRINTER_") + dia + QStringLiteral(".TXT");
    // The engine writes the day's log in the log folder.
    FiscSAT1.ArqLOG = PastaLog() + QStringLiteral("SAT_") + dia + QStringLiteral(".TXT");
}

// ---- configuration ----------------------------------------------------------------------------

void TDMSat::ConfiguraSAT()
{
    TDados& d = *m_dados;
    // Done first so that the engine calls below already have their log file.
    ConfigurarLogs();

    QSqlQuery qp = d.Executa(QStringLiteral("SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {d.idEmpresa});
    const QVariantMap par = linha(qp);
    qp.finish();
    // Stops before the model, library or credentials are touched, so the engine keeps its earlier
    // settings.
    if (par.isEmpty()) throw EFiscException(QString::fromUtf8(kSemParametros));
    d.AbreTerminalRow();
    QSqlQuery qc = d.Executa(QStringLiteral("SELECT FIRST 1 CNPJ, EMPRESA FROM CONFIG"));
    const QVariantMap cfg = linha(qc);
    // finish() releases each cursor as soon as its row has been copied to a map.
    qc.finish();
    QSqlQuery qe =
        d.Executa(QStringLiteral("SELECT CODIGO, CNPJ, IE, IM, CRT, SITE, EMAIL FROM EMPRESA WHERE CODIGO = ?"),
                  {d.idEmpresa});
    const QVariantMap emp = linha(qe);
    qe.finish();

    // The model by its name; any other text leaves it as it was.
    const QString tipo = d.Terminal(QStringLiteral("TIPO_SAT_DLL")).toString().trimmed();
    static const std::pair<const char*, TFiscSATModelo> modelos[] = {
        {"satNenhum", TFiscSATModelo::satNenhum},
        {"satDinamico_cdecl", TFiscSATModelo::satDinamico_cdecl},
        {"satDinamico_stdcall", TFiscSATModelo::satDinamico_stdcall},
        {"mfe_Integrador_XML", TFiscSATModelo::mfe_Integrador_XML}};
    // The engine is shut down before its model changes, and only when the model really differs, so
    // repeating the configuration with the same settings does not restart it. The name must match
    // in case as well.
    for (const auto& [nome, modelo] : modelos)
        if (tipo == QLatin1String(nome) && FiscSAT1.Modelo() != modelo) {
            FiscSAT1.DesInicializar();
            FiscSAT1.SetModelo(modelo);
        }
    const QString dll = d.Terminal(QStringLiteral("CAMINHO_SAT_DLL")).toString().trimmed();
    // Same rule for the library path: a running engine is released before it is pointed at another
    // file.
    if (dll != FiscSAT1.NomeDLL()) {
        FiscSAT1.DesInicializar();
        FiscSAT1.SetNomeDLL(dll);
    }

    // Credentials: the protected form read back, a clear value of an older database taken as it is.
    auto segredo = [&](const char* coluna) {
        return DecifrarParametroNFe(par.value(QLatin1String(coluna)).toString().trimmed(), QLatin1String(coluna));
    };
    m_codigoAtivacao.Definir(segredo("CODIGO_ATIVACAO"));
    m_signAC.Definir(par.value(QStringLiteral("CODIGO_VINCULACAO")).toString().trimmed());

    TFiscSATConfig& c = FiscSAT1.Config;
    c.ide_numeroCaixa = d.idCaixa;
    // The software's CNPJ comes from CONFIG and the issuer's data from EMPRESA. Punctuation is
    // dropped: "11.222.333/0001-81" becomes "11222333000181". A missing row leaves the fields
    // empty.
    c.ide_CNPJ = FiscTexto::SomenteDigitos(texto(cfg, "CNPJ"));
    c.emit_CNPJ = FiscTexto::SomenteDigitos(texto(emp, "CNPJ"));
    c.emit_IE = FiscTexto::SomenteDigitos(texto(emp, "IE"));
    c.emit_IM = FiscTexto::SomenteDigitos(texto(emp, "IM"));
    c.emit_cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    c.emit_indRatISSQN = TindRatISSQN::irSim;
    c.PaginaDeCodigo = 0;
    c.SetEhUTF8(false);

    // The layout version with a point or a comma; unreadable: 0.09.
    {
        bool ok = false;
        const double v = texto(par, "CFE_VERSAO").replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // Zero and negative values count as unreadable too: "0,08" gives 0.08, while "0" and ""
        // give 0.09.
        c.infCFe_versaoDadosEnt = ok && v > 0 ? v : 0.09;
    }
    // Only an exact "0" selects production. A blank, missing or unknown value stays in the test
    // environment, so real documents need an explicit setting.
    c.ide_tpAmb = texto(par, "AMBIENTE") != QLatin1String("0") ? TFiscTipoAmbiente::taHomologacao
                                                                : TFiscTipoAmbiente::taProducao;

    // The SAT emulator's test identities.
    if (texto(par, "TIPO_APLICATIVO").toUpper() == QLatin1String("S") &&
        d.Terminal(QStringLiteral("MODELO_SAT_DLL")).toString().trimmed().toUpper().startsWith(QLatin1Char('S'))) {
        // Has to come after the company data is loaded, because it overwrites it. Both conditions
        // are needed: application type S and a SAT model starting with S, in either case.
        c.ide_CNPJ = QString(14, QLatin1Char('1'));
        c.emit_CNPJ = QString(14, QLatin1Char('1'));
        c.emit_IE = QString(12, QLatin1Char('1'));
    }

    // Codes 1 and 2 both map to Simples Nacional and 3 to the normal regime. Any other text keeps
    // the current value, which is the constructor's on the first run and the previous
    // configuration's later.
    const QString crt = texto(emp, "CRT");
    if (crt == QLatin1String("1") || crt == QLatin1String("2"))
        c.emit_cRegTrib = TRegTrib::RTSimplesNacional;
    else if (crt == QLatin1String("3"))
        c.emit_cRegTrib = TRegTrib::RTRegimeNormal;

    c.ArqSchema = texto(par, "PASTA_CFE_SCHEMA");
    FiscSAT1.ConfigArquivos.SetPastaCFeVenda(texto(par, "PASTA_CFE_VENDA"));
    FiscSAT1.ConfigArquivos.SetPastaCFeCancelamento(texto(par, "PASTA_CFE_CANCELAMENTO"));
    FiscSAT1.ConfigArquivos.SetPastaEnvio(texto(par, "PASTA_CFE_ENVIO"));

    // The MF-e integrator's exchange folders and the validator's key are the company's settings.
    if (FiscSAT1.Modelo() == TFiscSATModelo::mfe_Integrador_XML) {
        // Both folders are checked before either is set, so the integrator never gets one new
        // folder and one old. A missing folder also ends the configuration before the printer
        // step.
        const QString entrada = texto(par, "MFE_INPUT");
        const QString saida = texto(par, "MFE_OUTPUT");
        if (entrada.isEmpty())
            throw EFiscException(QStringLiteral(
                "Pasta de entrada do integrador MF-e não informada: preencha \"MFe Entrada\" (MFE_INPUT) nas configurações."));
        if (saida.isEmpty())
            throw EFiscException(QStringLiteral(
                "Pasta de saída do integrador MF-e não informada: preencha \"MFe Saída\" (MFE_OUTPUT) nas configurações."));
        FiscIntegrador1.SetPastaInput(entrada);
        FiscIntegrador1.SetPastaOutput(saida);
        // Loaded for this model only; with other models m_chaveValidador keeps whatever it held.
        m_chaveValidador.Definir(segredo("CHAVE_ACESSO_MFE"));
    }
    FiscIntegrador1.ArqLOG = PastaLog() + QStringLiteral("MFE_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral(".TXT");

    ConfiguraImpressoraSAT();
}

void TDMSat::ConfiguraImpressoraSAT()
{
    // Reads the rows it needs itself, so the printer can be set up again without repeating the
    // whole configuration.
    TDados& d = *m_dados;
    auto term = [&d](const char* coluna) { return d.Terminal(QLatin1String(coluna)); };
    QSqlQuery qp = d.Executa(QStringLiteral("SELECT LOGOMARCA FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {d.idEmpresa});
    const QString logo = qp.next() ? qp.value(0).toString().trimmed() : QString();
    qp.finish();
    QSqlQuery qc = d.Executa(QStringLiteral("SELECT FIRST 1 EMPRESA FROM CONFIG"));
    const QString sistema = qc.next() ? qc.value(0).toString().trimmed() : QString();
    qc.finish();
    QSqlQuery qe = d.Executa(QStringLiteral("SELECT SITE, EMAIL FROM EMPRESA WHERE CODIGO = ?"), {d.idEmpresa});
    const bool temEmpresa = qe.next();
    const QString site = temEmpresa ? qe.value(0).toString().trimmed() : QString();
    const QString email = temEmpresa ? qe.value(1).toString().trimmed() : QString();
    qe.finish();

    TFiscSATExtratoClass* extrato = nullptr;
    // Only "1" selects the report receipt, where PORTA is used as the printer's name. Anything
    // else, blank included, means the roll printer, where PORTA is the device to open.
    if (term("TIPOIMPRESSORA").toString().trimmed() == QLatin1String("1")) {
        FiscSAT1.SetExtrato(&FiscSATExtratoFortes1);
        FiscSATExtratoFortes1.Impressora = term("PORTA").toString().trimmed();
        extrato = &FiscSATExtratoFortes1;
    } else {
        TFiscPosPrinter& pp = FiscPosPrinter1;
        TFiscSATExtratoESCPOS& e = FiscSATExtratoESCPOS1;
        FiscSAT1.SetExtrato(&e);
        e.SetPosPrinter(&pp);
        // The port is closed before its settings change and opened again by Ativar once they are
        // all in place.
        pp.Desativar();
        pp.EspacoEntreLinhas = inteiroOu(term("ESPACO_ENTRE_LINHAS"), 0);
        pp.LinhasEntreCupons = inteiroOu(term("LINHAS_ENTRE_CUPOM"), 0);
        // 42 columns when the terminal has no readable value.
        pp.ColunasFonteNormal = inteiroOu(term("COLUNAS"), 42);
        // A blank or unreadable margin keeps the value already in the receipt, which after an
        // earlier configuration may no longer be the constructor's.
        e.MargemDireita = realOu(term("MARGEM_DIREITA"), e.MargemDireita);
        e.MargemEsquerda = realOu(term("MARGEM_ESQUERDA"), e.MargemEsquerda);
        e.MargemInferior = realOu(term("MARGEM_INFERIOR"), e.MargemInferior);
        e.MargemSuperior = realOu(term("MARGEM_SUPERIOR"), e.MargemSuperior);
        // The port as stored: device names on this system are case-sensitive.
        pp.Porta = term("PORTA").toString().trimmed();
        pp.Velocidade = inteiroOu(term("VELOCIDADE"), pp.Velocidade);
        // Uses the NF-e module's mapping, so one terminal setting names the same printer model in
        // both modules.
        pp.Modelo = TdmNFe::ModeloDaImpressora(term("MODELO").toString().trimmed());
        try {
            pp.Ativar();
        } catch (const std::exception& ex) {
            // A printer that is off now is opened by the print itself; its failure is the print's.
            TLog::Aviso(kModulo, QStringLiteral("ativar impressora"), QString::fromUtf8(ex.what()));
        }
        extrato = &e;
    }
    // Applied through the base pointer, so whichever receipt was chosen gets these values; the
    // other one is left as it was.
    extrato->Sistema = sistema;
    extrato->ImprimeDescAcrescItem = false;
    extrato->ImprimeCodigoEan = true;
    // A missing file is ignored and the receipt keeps the logo it already had.
    if (!logo.isEmpty() && QFileInfo::exists(logo)) extrato->Logo = logo;
    extrato->Site = site;
    extrato->Email = email;
}

// ---- credentials ------------------------------------------------------------------------------

void TDMSat::FiscSAT1GetcodigoDeAtivacao(QByteArray& codigo) const
{
    codigo = m_codigoAtivacao.Claro().toUtf8();
}

void TDMSat::FiscSAT1GetsignAC(QByteArray& sign) const
{
    sign = m_signAC.Claro().toUtf8();
}

// Draws a number from 1 to 999998, since the upper bound of bounded() is excluded, and draws again
// if it equals the last one used. It records the result but does not reserve it: m_sessaoReservada
// is left alone.
int TDMSat::SortearSessao()
{
    int n = 0;
    do
        n = QRandomGenerator::global()->bounded(1, 999999);
    while (n == m_ultimaSessao);
    m_ultimaSessao = n;
    return n;
}

// ---- MF-e -------------------------------------------------------------------------------------

QString TDMSat::GetErroMFe(const QString& resposta)
{
    // Only text holding both words is parsed, and the content of its Valor element is returned.
    // Anything else, including plain messages and an empty string, comes back unchanged, so
    // callers can pass any error text.
    if (!resposta.contains(QLatin1String("Erro")) || !resposta.contains(QLatin1String("Valor"))) return resposta;
    TLeitor l;
    l.Grupo = resposta;
    return l.rCampo(TFiscTipoCampo::tcStr, QStringLiteral("Valor")).toString();
}

QString TDMSat::NovoGUID()
{
    const QUuid u = QUuid::createUuid();
    // An empty string signals that no identifier could be made; otherwise the result is 36
    // upper-case characters with hyphens.
    if (u.isNull()) return {};
    return u.toString(QUuid::WithoutBraces).toUpper();
}

namespace {

// Sends one MF-e message by the route that fits the model: through the SAT binding for
// mfe_Integrador_XML, otherwise straight to the integrator. The two member pointers name the same
// operation on each class, so one template serves both payment and status messages. The caller
// owns the response.
template <class Pedido, class Resp>
std::unique_ptr<Resp> mensagemMFe(TFiscSAT& sat, TFiscIntegradorMFe& integrador, Pedido& pedido,
                                  std::unique_ptr<Resp> (TFiscSATMFe_integrador_XML::*peloSat)(Pedido&),
                                  std::unique_ptr<Resp> (TFiscIntegradorMFe::*peloIntegrador)(Pedido&))
{
    if (sat.Modelo() == TFiscSATModelo::mfe_Integrador_XML) {
        // The binding carries the message inside a SAT command frame: the engine must be up.
        if (!sat.Inicializado()) sat.Inicializar();
        // The cast gives null when the active binding is of another type, and the message then
        // falls through to the direct route below.
        if (auto* b = dynamic_cast<TFiscSATMFe_integrador_XML*>(&sat.SAT())) return (b->*peloSat)(pedido);
    }
    return (integrador.*peloIntegrador)(pedido);
}

// A payment request: multiple payments on, anti-fraud control off, in reais, no NFC-e.
TEnviarPagamento pedidoDePagamento(const QString& chave, const QString& requisicao, const QString& estabelecimento,
                                   const QString& serial, const QString& cnpj, double baseIcms, double total,
                                   const QString& origem)
{
    TEnviarPagamento p;
    p.ChaveAcessoValidador = chave;
    p.ChaveRequisicao = requisicao;
    p.Estabelecimento = estabelecimento;
    p.SerialPOS = serial;
    p.CNPJ = cnpj;
    p.IcmsBase = baseIcms;
    p.ValorTotalVenda = total;
    p.HabilitarMultiplosPagamentos = true;
    p.HabilitarControleAntiFraude = false;
    p.CodigoMoeda = QStringLiteral("BRL");
    p.EmitirCupomNFCE = false;
    p.OrigemPagamento = origem;
    return p;
}

} // namespace

void TDMSat::EnviarPagamentoTEF(int venda)
{
    // One status is sent per card payment of the sale, in CODIGO order. A sale without such rows
    // sends nothing and returns normally. The first failure throws and leaves the later rows
    // unsent, while earlier ones have already gone out.
    QSqlQuery q = m_dados->Executa(
        QStringLiteral("SELECT CODIGOAUTORIZACAO, BIN, DONOCARTAO, DATAEXPIRACAO, REDE, PARCELAS, CODIGOPAGAMENTO, "
                       "VALORPAGAMENTO, ID_FILA, TIPO_TEF, ULTIMOSQUATRODIGITOS FROM VENDAS_FPG "
                       "WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'S' ORDER BY CODIGO"),
        {venda});
    while (q.next()) {
        TStatusPagamento s;
        s.ChaveAcessoValidador = m_chaveValidador.Claro();
        // Values are read by position, so the indexes 0 to 10 must follow the column order of the
        // SELECT above.
        s.CodigoAutorizacao = q.value(0).toString().trimmed();
        s.Bin = q.value(1).toString().trimmed();
        s.DonoCartao = q.value(2).toString().trimmed();
        s.DataExpiracao = q.value(3).toString().trimmed();
        s.InstituicaoFinanceira = q.value(4).toString().trimmed();
        s.Parcelas = q.value(5).toInt();
        s.CodigoPagamento = q.value(6).toString().trimmed();
        s.ValorPagamento = q.value(7).toDouble();
        s.IDFila = q.value(8).toInt();
        s.Tipo = q.value(9).toString().trimmed();
        s.UltimosQuatroDigitos = q.value(10).toInt();
        try {
            mensagemMFe(FiscSAT1, FiscIntegrador1, s, &TFiscSATMFe_integrador_XML::EnviarStatusPagamento,
                        &TFiscIntegradorMFe::EnviarStatusPagamento);
        } catch (const std::exception& e) {
            // The integrator's own message is preferred; the exception text is used only when the
            // integrator left none.
            const QString erro = GetErroMFe(FiscIntegrador1.ErroResposta());
            throw EFiscException(erro.isEmpty() ? QString::fromUtf8(e.what()) : erro);
        }
        // An error answer of the integrator is no delivered status.
        if (!FiscIntegrador1.ErroResposta().isEmpty())
            throw EFiscException(GetErroMFe(FiscIntegrador1.ErroResposta()));
    }
}

// Sends a payment request for a POS terminal and hands the response to the caller, who owns it. An
// error left in the integrator becomes an EFiscException, so a returned response had no reported
// error. Unlike the TEF status, the validator key comes from the caller and not from
// m_chaveValidador.
std::unique_ptr<TRespostaPagamento> TDMSat::EnviarPagamentoPOS(const QString& chaveValidador,
                                                               const QString& estabelecimento, const QString& origem,
                                                               double totalVenda, double baseIcms, const QString& cnpj,
                                                               const QString& serialPOS)
{
    // Each call gets a new request identifier, so calling again makes a separate request. The
    // origin is shown as a till: "3" becomes "Caixa 3".
    TEnviarPagamento p = pedidoDePagamento(chaveValidador, NovoGUID(), estabelecimento, serialPOS, cnpj, baseIcms,
                                           totalVenda, QStringLiteral("Caixa ") + origem);
    auto r = mensagemMFe(FiscSAT1, FiscIntegrador1, p, &TFiscSATMFe_integrador_XML::EnviarPagamento,
                         &TFiscIntegradorMFe::EnviarPagamento);
    if (!FiscIntegrador1.ErroResposta().isEmpty())
        throw EFiscException(GetErroMFe(FiscIntegrador1.ErroResposta()));
    return r;
}

// Sends a trial payment with a fixed test key, request identifier and table, and shows the
// answer's XML; only the issuer, the amounts and the serial vary.
void TDMSat::EnviaPagamentoTeste(const QString& cnpjEmitente, double totalVenda, double baseIcms)
{
    QString padrao = QStringLiteral("Fisc-");
    // Offsets run from 0 to 24, giving eight letters between A and Y as a suggested serial that
    // the user can change.
    for (int i = 0; i < 8; ++i) padrao += QChar(u'A' + QRandomGenerator::global()->bounded(25));
    const std::optional<QString> serial = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("SerialPOS"), QStringLiteral("Informe o Serial do POS"), padrao, QString(), QString());
    // Cancelling the prompt ends here, before any message is built or sent.
    if (!serial) return;
    TEnviarPagamento p = pedidoDePagamento(kChaveValidadorTeste, QStringLiteral("71408362-2047-8190-3312-408715539027"),
                                           QStringLiteral("1"), *serial, cnpjEmitente, baseIcms, totalVenda,
                                           QStringLiteral("Mesa 1234"));
    auto r = mensagemMFe(FiscSAT1, FiscIntegrador1, p, &TFiscSATMFe_integrador_XML::EnviarPagamento,
                         &TFiscIntegradorMFe::EnviarPagamento);
    // A null response is shown as empty text, so r is not dereferenced without a check.
    TDialogo::Informar(QStringLiteral("MF-e"), r ? QString::fromUtf8(r->XML) : QString());
}
