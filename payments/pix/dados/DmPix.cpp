/*
 * Runs the PIX charges and refunds of sales against a payment provider and keeps their rows in the
 * PIX table. ConfigurarPSP reads EMPRESA and PIX_PSP_CONFIG, fills the client of one provider and
 * selects it on FPixCD; the methods that create, query, remove or refund use that selected client,
 * so it has to run before them. Those methods answer false and fill AErro when something fails,
 * while configuration and database errors are thrown. The row methods record what the provider
 * answered, and AtualizarCobrancaAtiva and OferecerDevolucaoVenda join both sides. DmPix() hands
 * out one shared instance bound to the current Dados.
 */
#include "payments/pix/dados/DmPix.h"

#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/cripto/FiscSegredo.h"
#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/db/TransacaoDados.h"
#include "common/dados/Dados.h"
#include "common/dados/SegredoLegado.h"
#include "payments/pix/FiscPIXSchemas.h"
#include "payments/pix/FiscPixEndPoints.h"
#include "payments/pix/dados/LogPix.h"
#include "payments/pix/dados/ProvedoresPix.h"

#include <QDir>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The index is the provider code and the text is the name looked up from the PSP column of PIX
// rows, so NomePSP and CodigoPSPPorNome depend on this order. Moving an entry would make stored
// codes and names point to another provider; index 5, for example, is also the PIX_PSP_CONFIG row
// read by ChavePixEstatica.
const char* const kNomes[16] = {"BANCO DO BRASIL", "GERENCIANET/EFI", "SANTANDER",    "SICOOB",
                                "BRADESCO",        "PIX ESTATICO",    "MERCADO PAGO", "ITAU",
                                "SICREDI",         "BANCO INTER",     "C6 BANK",      "BANRISUL",
                                "AILOS",           "PAGSEGURO",       "CIELO",        "SHIPAY"};

const QString kSemPSP = QStringLiteral("PSP nao configurado (chame ConfigurarPSP antes).");

// NULL, blank and missing values all become an empty string, so callers need to test only
// isEmpty(). Trimming also drops the padding of fixed-width columns.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// Rounds to cents first and uses the Brazilian locale whatever the machine is set to: 1234.5 gives
// "R$ 1.234,50".
QString FormatarReais(Currency v)
{
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("R$ ") + br.toString(v.roundCents().toDouble(), 'f', 2);
}

// An empty pasta means the program's folder. Preparing the log may fail, on a read-only folder for
// example, and the module still comes up without it.
TDmPix::TDmPix(TDados& dados, const QString& pasta)
    : m_dados(dados), m_pasta(pasta.isEmpty() ? dados.PastaExe() : pasta)
{
    // Key of this instance alone: ConfigurarPSP enciphers the application key and access token
    // with it, and ConfiguracaoValida needs the same key to read them back.
    m_chaveMemoria = FiscSegredo::Aleatorio(32);
    FPixCD.TimeOut = 30000;
    try {
        QDir().mkpath(QDir(m_pasta).filePath(QStringLiteral("logs")));
        FPixCD.ArqLOG = ArquivoLogFisc();
        // The callback keeps this object's address, so the object has to stay where it was built
        // for as long as FPixCD can log.
        FPixCD.QuandoGravarLog = [this](const QString&, bool&) { rotacionarLogFisc(); };
    } catch (...) {
        IgnorarFalha(QStringLiteral("PIX"), QStringLiteral("log do componente PIX"));
    }
}

// The clients belong to FPSPs, so the component lets go of its pointer before the members are
// destroyed.
TDmPix::~TDmPix()
{
    FPixCD.SetPSP(nullptr);
}

// Creates the client of a provider on first use and keeps it in FPSPs, which stays its owner;
// later calls return the same object with the settings it already has. The pointer is null when no
// provider is registered under the code or when the provider creates no client.
TFiscPSPPadrao* TDmPix::ClientePSP(int banco) const
{
    if (const auto i = FPSPs.find(banco); i != FPSPs.end()) return i->second.get();
    const auto provedor = TRegistroProvedoresPix::Buscar(banco);
    if (!provedor) return nullptr;
    std::unique_ptr<TFiscPSPPadrao> cliente = provedor->CriarCliente();
    if (!cliente) return nullptr;
    cliente->Nome = QStringLiteral("PSP%1").arg(banco);
    return FPSPs.emplace(banco, std::move(cliente)).first->second.get();
}

QString TDmPix::ArquivoLogPix() const
{
    return QDir(m_pasta).filePath(QStringLiteral("LogPIX.txt"));
}
QString TDmPix::ArquivoLogFisc() const
{
    return QDir(m_pasta).filePath(QStringLiteral("logs/pixfisc.log"));
}

void TDmPix::rotacionarLogFisc()
{
    if (!FPixCD.ArqLOG.isEmpty()) LogPix::RotacionarSeGrande(FPixCD.ArqLOG);
}

// Takes the time from TAmbiente instead of the system clock, so that log lines and the dates
// written to PIX share one source.
QDateTime TDmPix::agora() const
{
    return TAmbiente::Atual().Agora();
}

// A log that can't be written must not change the result of the operation being logged:
// EstornarPix calls this after the provider has accepted a refund, and other callers are already
// inside a catch block.
void TDmPix::GravarLogPix(const QString& texto)
{
    try {
        LogPix::Anexar(ArquivoLogPix(),
                       agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - ") + texto);
    } catch (...) {
        IgnorarFalha(QStringLiteral("PIX"), QStringLiteral("LogPIX.txt"));
    }
}

// Code 3 gives "SICOOB"; code 16 is past the table and gives "PSP 16".
QString TDmPix::NomePSP(int ABanco)
{
    if (ABanco >= 0 && ABanco < 16) return QString::fromLatin1(kNomes[ABanco]);
    return QStringLiteral("PSP %1").arg(ABanco);
}

// A column name can't be a bound parameter, so it goes into the SQL as text; the list confines it
// to known columns and any other name throws. With no company selected (idEmpresa of 0 or less)
// the company with the lowest CODIGO is read.
QString TDmPix::LerCampoEmpresa(const QString& coluna)
{
    static const QStringList permitidas{QStringLiteral("API_PIX_BANCO"),
                                        QStringLiteral("CHAVE_PIX"),
                                        QStringLiteral("RAZAO"),
                                        QStringLiteral("FANTASIA"),
                                        QStringLiteral("CNPJ"),
                                        QStringLiteral("CIDADE"),
                                        QStringLiteral("UF"),
                                        QStringLiteral("CEP"),
                                        QStringLiteral("API_PIX_AMBIENTE")};
    if (!permitidas.contains(coluna)) throw EDmPix(QStringLiteral("Coluna de EMPRESA nao permitida: ") + coluna);
    QVariant v;
    if (m_dados.idEmpresa > 0)
        v = m_dados.Valor(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODIGO = ?").arg(coluna), {m_dados.idEmpresa});
    else
        v = m_dados.Valor(QStringLiteral("SELECT FIRST 1 %1 FROM EMPRESA ORDER BY CODIGO").arg(coluna));
    return texto(v);
}

// Matches the name without regard to case or outer spaces. An empty or unknown name falls back to
// the company's API_PIX_BANCO, and when that isn't a number either the result is 0, the first
// entry of kNomes.
int TDmPix::CodigoPSPPorNome(const QString& ANome)
{
    const QString n = ANome.trimmed().toUpper();
    if (!n.isEmpty())
        for (int i = 0; i < 16; ++i)
            if (n == QLatin1String(kNomes[i])) return i;
    bool ok = false;
    const int c = LerCampoEmpresa(QStringLiteral("API_PIX_BANCO")).toInt(&ok);
    return ok ? c : 0;
}

// The key in row 5 of PIX_PSP_CONFIG wins; the company's own CHAVE_PIX serves only when that one
// is missing or blank.
QString TDmPix::ChavePixEstatica()
{
    const QString linha = texto(m_dados.Valor(QStringLiteral("SELECT CHAVE_PIX FROM PIX_PSP_CONFIG WHERE CODIGO = 5")));
    return linha.isEmpty() ? LerCampoEmpresa(QStringLiteral("CHAVE_PIX")) : linha;
}

// Gathers the company data and the provider's row, lets the provider complete the credentials,
// copies them into its client and selects that client last. Throws EDmPix when there is no company
// or the provider has no client. It reads the database on each call, so changed settings take
// effect the next time it runs.
void TDmPix::ConfigurarPSP(int ABanco)
{
    // Clears what a previously configured provider left, since a provider without a row in
    // PIX_PSP_CONFIG never reaches the assignment below.
    FExpiracaoSeg = 3600;
    const QString sqlEmp =
        QStringLiteral("RAZAO, CIDADE, UF, CEP, API_PIX_AMBIENTE, CLIENTID_BB, CLIENTSECRET_BB, APPKEY_BB, "
                       "CHAVE_PIX_BB, ACCESSTOKEN_MERCADOPAGO FROM EMPRESA");
    QSqlQuery e =
        m_dados.idEmpresa > 0
            ? m_dados.Executa(QStringLiteral("SELECT ") + sqlEmp + QStringLiteral(" WHERE CODIGO = ?"),
                              {m_dados.idEmpresa})
            : m_dados.Executa(QStringLiteral("SELECT FIRST 1 ") + sqlEmp + QStringLiteral(" ORDER BY CODIGO"));
    if (!e.next()) throw EDmPix(QStringLiteral("Cadastro da EMPRESA nao encontrado."));
    FPixCD.Recebedor.SetNome(texto(e.value(0)));
    FPixCD.Recebedor.SetCidade(texto(e.value(1)));
    FPixCD.Recebedor.SetUF(texto(e.value(2)));
    FPixCD.Recebedor.SetCEP(texto(e.value(3)));
    // 0 or nothing: production; anything else: test.
    bool numero = false;
    const QString amb = texto(e.value(4));
    // The numero flag tells a real zero from text that merely converts to 0: "" and "0" give
    // production, "1" gives test, and "abc" converts to 0 with numero false and so gives test as
    // well.
    const bool producao = amb.isEmpty() || (amb.toLongLong(&numero) == 0 && numero);
    FPixCD.Ambiente = producao ? ambProducao : ambTeste;
    TEmpresaPix empresa;
    empresa.producao = producao;
    empresa.clientIdBB = texto(e.value(5));
    empresa.clientSecretBB = texto(e.value(6));
    empresa.appKeyBB = texto(e.value(7));
    empresa.chaveBB = texto(e.value(8));
    empresa.accessTokenMercadoPago = texto(e.value(9));
    // Ends the read of EMPRESA before the calls below write to the same table.
    e.finish();
    // Secrets an older database keeps in clear are enciphered where they lie.
    const QVariant codigoEmpresa = m_dados.idEmpresa > 0 ? QVariant(m_dados.idEmpresa) : QVariant();
    // Skips empty values and those already in the new form, so a repeated configuration rewrites
    // nothing. Without a selected company there is no CODIGO to address the row by, and the values
    // stay as they are.
    auto cifrarEmpresa = [&](const char* coluna, const QString& valor) {
        if (codigoEmpresa.isValid() && !valor.isEmpty() && !TCrypt::EhFormaNova(valor))
            CifrarSegredoLegado(m_dados.Conexao(), QStringLiteral("EMPRESA"), QLatin1String(coluna),
                                QStringLiteral("CODIGO"), codigoEmpresa, valor);
    };
    cifrarEmpresa("CLIENTSECRET_BB", empresa.clientSecretBB);
    cifrarEmpresa("APPKEY_BB", empresa.appKeyBB);
    cifrarEmpresa("ACCESSTOKEN_MERCADOPAGO", empresa.accessTokenMercadoPago);

    TCredenciaisPix c;
    QSqlQuery p = m_dados.Executa(
        QStringLiteral("SELECT CHAVE_PIX, CLIENT_ID, CLIENT_SECRET, ACCESS_TOKEN, DEVELOPER_KEY, ARQ_CERTIFICADO, "
                       "ARQ_CHAVE_PRIVADA, ARQ_PFX, SENHA_PFX, EXPIRACAO_SEG, URL_PRODUCAO, URL_SANDBOX, URL_TOKEN "
                       "FROM PIX_PSP_CONFIG WHERE CODIGO = ?"),
        {ABanco});
    // Without a row the credentials stay empty at this point, which isn't an error yet:
    // CompletarCredenciais still receives the company's values, and ConfiguracaoValida reports
    // what is missing.
    if (p.next()) {
        c.chave = texto(p.value(0));
        c.clientId = texto(p.value(1));
        c.clientSecret = SegredoPix(texto(p.value(2)));
        c.accessToken = SegredoPix(texto(p.value(3)));
        c.devKey = SegredoPix(texto(p.value(4)));
        c.arqCert = texto(p.value(5));
        c.arqChave = texto(p.value(6));
        c.arqPfx = texto(p.value(7));
        c.senhaPfx = SegredoPix(texto(p.value(8)));
        // NULL, zero, a negative number or text that isn't a number gives 3600; a stored 600 stays
        // 600.
        const int exp = p.value(9).isNull() ? 3600 : p.value(9).toInt();
        FExpiracaoSeg = exp < 1 ? 3600 : exp;
        c.urlProducao = texto(p.value(10));
        c.urlSandbox = texto(p.value(11));
        c.urlToken = texto(p.value(12));
        // The numbers are positions in the SELECT above and must follow any change to its column
        // list. The raw column is tested, not the field of c, because c already holds what
        // SegredoPix returned.
        const std::pair<int, const char*> segredos[] = {
            {2, "CLIENT_SECRET"}, {3, "ACCESS_TOKEN"}, {4, "DEVELOPER_KEY"}, {8, "SENHA_PFX"}};
        for (const auto& [i, coluna] : segredos) {
            const QString valor = texto(p.value(i));
            if (!valor.isEmpty() && !TCrypt::EhFormaNova(valor))
                CifrarSegredoLegado(m_dados.Conexao(), QStringLiteral("PIX_PSP_CONFIG"), QLatin1String(coluna),
                                    QStringLiteral("CODIGO"), ABanco, valor);
        }
    }
    p.finish();

    const std::shared_ptr<const TProvedorPix> provedor = TRegistroProvedoresPix::Buscar(ABanco);
    TFiscPSPPadrao* cliente = provedor ? ClientePSP(ABanco) : nullptr;
    if (!cliente) throw EDmPix(QStringLiteral("API PIX %1 nao suportada pelo fluxo dinamico Fisc.").arg(ABanco));
    // Has to come before the setters and the m_ fields below, which take their values from c.
    provedor->CompletarCredenciais(c, empresa);

    TFiscPSPPadrao& psp = *cliente;
    psp.SetClientID(c.clientId);
    psp.SetClientSecret(c.clientSecret);
    // An empty key isn't handed over, so a client kept from an earlier configuration may still
    // hold its old one. m_semChave records that case and stops CriarCobranca from sending the old
    // key.
    if (!c.chave.isEmpty()) psp.SetChavePIX(c.chave);
    psp.SetArquivoPFX(c.arqPfx);
    // The password belongs to the PFX file, so it is dropped when no such file is configured.
    psp.SetSenhaPFX(c.arqPfx.isEmpty() ? QByteArray() : c.senhaPfx.toUtf8());
    psp.SetArquivoCertificado(c.arqCert);
    psp.SetArquivoChavePrivada(c.arqChave);
    psp.URLPadraoProducao = c.urlProducao;
    psp.URLPadraoSandbox = c.urlSandbox;
    psp.URLToken = c.urlToken;
    m_semChave = c.chave.isEmpty();
    // Only the address of the chosen environment is kept, so ConfiguracaoValida doesn't complain
    // about the other one being blank.
    m_urlEmUso = producao ? c.urlProducao : c.urlSandbox;
    // Either a PFX or a certificate file selects 2; a private key file alone leaves 1.
    m_bbApiVersao = (!c.arqPfx.isEmpty() || !c.arqCert.isEmpty()) ? 2 : 1;
    // Both values stay enciphered in memory under this instance's key.
    m_appKey = FiscSegredo::CifrarComChave(c.devKey.toUtf8(), m_chaveMemoria);
    m_accessToken = FiscSegredo::CifrarComChave(c.accessToken.toUtf8(), m_chaveMemoria);

    // Selection comes last, once the client carries all its settings; semProvedor and the calls to
    // the provider rely on these three values belonging together.
    FPixCD.SetPSP(&psp);
    FBancoAtual = ABanco;
    m_provedor = provedor;
}

// Returns true exactly when AMsg ends up empty. Code 5, the static PIX, needs just a key and
// leaves the selected provider alone; for any other code the check runs ConfigurarPSP, so that
// provider stays selected afterwards.
bool TDmPix::ConfiguracaoValida(int ABanco, QString& AMsg)
{
    AMsg.clear();
    if (ABanco == 5) {
        try {
            if (ChavePixEstatica().isEmpty())
                AMsg = QStringLiteral("Informe a Chave PIX estatica em \"Configurar credenciais\".");
        } catch (const std::exception& e) {
            AMsg = QString::fromUtf8(e.what());
        }
        return AMsg.isEmpty();
    }
    try {
        ConfigurarPSP(ABanco);
    } catch (const std::exception& e) {
        AMsg = QString::fromUtf8(e.what());
        return false;
    }
    // Can't be null here: ConfigurarPSP throws when there is no client, and the one it used is
    // kept in FPSPs.
    const TFiscPSPPadrao& p = *ClientePSP(ABanco);
    // The fields hold enciphered bytes, so only deciphering shows whether there is a value inside;
    // a failure to decipher counts as absent.
    auto presente = [this](const QByteArray& v) {
        QByteArray r;
        return FiscSegredo::DecifrarComChave(v, m_chaveMemoria, r) && !r.isEmpty();
    };
    // Reduces the settings to yes or no flags and leaves it to the provider to say which of them
    // it requires. The key is judged by m_semChave, not by the client, which may hold an older
    // key.
    TConferenciaPix c;
    c.codigo = ABanco;
    c.nome = NomePSP(ABanco);
    c.clientId = !p.ClientID().isEmpty();
    c.clientSecret = !p.ClientSecret().isEmpty();
    c.chave = !m_semChave;
    c.certificado = !p.ArquivoPFX().isEmpty() || !p.ArquivoCertificado().isEmpty();
    c.appKey = presente(m_appKey);
    c.accessToken = presente(m_accessToken);
    c.endereco = !m_urlEmUso.isEmpty();
    AMsg = m_provedor->FaltaNaConfiguracao(c);
    return AMsg.isEmpty();
}

// True means that no call may be made, and AErro then holds the reason. It covers both a provider
// that was never configured and one that exists for its settings only.
bool TDmPix::semProvedor(QString& AErro) const
{
    if (FBancoAtual < 0 || !FPixCD.PSP()) {
        AErro = kSemPSP;
        return true;
    }
    // Providers outside the central bank's standard API: settings only, no call.
    if (m_provedor && !m_provedor->AtendeChamadas()) {
        AErro = QString::fromUtf8("Endpoint não implementado pelo PSP");
        return true;
    }
    return false;
}

// Joins title and detail; trimming removes the joining space when one of them is missing, and the
// caller's text is used when both are.
QString TDmPix::textoProblema(const TFiscPIXProblema& p, const QString& padrao) const
{
    const QString t = (p.title.valor() + QLatin1Char(' ') + p.detail.valor()).trimmed();
    return t.isEmpty() ? padrao : t;
}

// Asks the provider for an immediate charge and returns its txid and the BR Code to show to the
// payer. It writes no PIX row; that is the work of InserirCobranca. When the provider's answer
// lacks one of the two values the result is false, though the other may already be filled, so
// callers must go by the result.
bool TDmPix::CriarCobranca(const TCobrancaPix& cobranca, QString& ATxId, QString& ABRCode, QString& AErro)
{
    ATxId.clear();
    ABRCode.clear();
    AErro.clear();
    if (semProvedor(AErro)) return false;
    if (cobranca.valor <= Currency()) {
        AErro = QStringLiteral("Valor da cobranca deve ser maior que zero.");
        return false;
    }
    try {
        TFiscPSP& psp = *FPixCD.PSP();
        TFiscPixEndPointCob& ep = psp.epCob();
        // The endpoint belongs to the client and is used again for the next charge; without this,
        // the debtor or description of the previous one could go out with the new one.
        ep.CobSolicitada.Clear();
        if (!m_semChave && !psp.ChavePIX().isEmpty()) ep.CobSolicitada.chave = psp.ChavePIX();
        ep.CobSolicitada.calendario.expiracao = FExpiracaoSeg;
        ep.CobSolicitada.valor.original = cobranca.valor;
        if (!cobranca.descricao.isEmpty()) ep.CobSolicitada.solicitacaoPagador = cobranca.descricao.left(140);
        const QString doc = cobranca.docDevedor.trimmed();
        if (!doc.isEmpty()) {
            // Expects digits without punctuation: 11 of them are sent as a CPF, 14 as a CNPJ.
            if (doc.length() < 12)
                ep.CobSolicitada.devedor.cpf = doc;
            else
                ep.CobSolicitada.devedor.cnpj = doc;
            ep.CobSolicitada.devedor.nome = cobranca.nomeDevedor.trimmed().left(200);
        }
        if (!ep.CriarCobrancaImediata()) {
            AErro = textoProblema(ep.Problema, QStringLiteral("Falha ao criar a cobranca PIX (sem detalhe do PSP)."));
            return false;
        }
        ATxId = ep.CobGerada.txid.valor().trimmed();
        ABRCode = ep.CobGerada.pixCopiaECola.valor().trimmed();
        const QString location = ep.CobGerada.location.valor().trimmed();
        // A provider may return just the location of the charge; the BR Code is then built here by
        // FPixCD.
        if (ABRCode.isEmpty() && !location.isEmpty()) ABRCode = FPixCD.GerarQRCodeDinamico(location);
        // Both are needed: the txid to query or remove the charge later, the BR Code to have it
        // paid.
        if (ATxId.isEmpty() || ABRCode.isEmpty()) {
            AErro = QStringLiteral("PSP nao retornou txid/BRCode da cobranca.");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        AErro = QString::fromUtf8(e.what());
        return false;
    }
}

// Only asks the provider; the PIX row stays as it was until AtualizarCobrancaAtiva or another
// caller records the answer. AE2EId stays empty while the charge has no payment, and takes the
// first one when there are several.
bool TDmPix::ConsultarCobranca(const QString& ATxId, QString& AStatus, QString& AE2EId, QString& AErro)
{
    AStatus.clear();
    AE2EId.clear();
    AErro.clear();
    if (ATxId.trimmed().isEmpty()) {
        AErro = QStringLiteral("TxId vazio.");
        return false;
    }
    if (semProvedor(AErro)) return false;
    try {
        TFiscPixEndPointCob& ep = FPixCD.PSP()->epCob();
        if (!ep.ConsultarCobrancaImediata(ATxId.trimmed(), 0)) {
            AErro = textoProblema(ep.Problema, QStringLiteral("Falha ao consultar a cobranca PIX."));
            return false;
        }
        AStatus = PIXStatusCobrancaToString(ep.CobCompleta.status.valor());
        if (ep.CobCompleta.pix.Count() > 0) AE2EId = ep.CobCompleta.pix[0].endToEndId.valor().trimmed();
        return true;
    } catch (const std::exception& e) {
        AErro = QString::fromUtf8(e.what());
        return false;
    }
}

// A charge is removed by revising its status, so the request is cleared and carries nothing but
// the new status. The PIX row isn't touched.
bool TDmPix::RemoverCobranca(const QString& ATxId, QString& AErro)
{
    AErro.clear();
    if (ATxId.trimmed().isEmpty()) {
        AErro = QStringLiteral("TxId vazio.");
        return false;
    }
    if (semProvedor(AErro)) return false;
    try {
        TFiscPixEndPointCob& ep = FPixCD.PSP()->epCob();
        ep.CobRevisada.Clear();
        ep.CobRevisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
        if (!ep.RevisarCobrancaImediata(ATxId.trimmed())) {
            AErro = textoProblema(ep.Problema, QStringLiteral("Falha ao remover a cobranca PIX."));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        AErro = QString::fromUtf8(e.what());
        return false;
    }
}

// Asks for the refund of a received payment under an id chosen by the caller, normally from
// ProximoIdDevolucao. True means that the provider took the request, not that the money is back:
// the status tells that, and MarcarPixDevolvido turns it into the row's status. AStatus may be
// null.
bool TDmPix::EstornarPix(const QString& AE2EId, Currency AValor, const QString& AIdDevolucao, QString& AErro,
                         QString* AStatus)
{
    AErro.clear();
    if (AStatus) AStatus->clear();
    if (semProvedor(AErro)) return false;
    if (AE2EId.trimmed().isEmpty()) {
        AErro = QStringLiteral("endToEndId (e2eid) vazio - somente PIX dinamico confirmado pode ser devolvido.");
        return false;
    }
    if (AValor <= Currency()) {
        AErro = QStringLiteral("Valor da devolucao deve ser maior que zero.");
        return false;
    }
    try {
        TFiscPixEndPointPix& ep = FPixCD.PSP()->epPix();
        ep.DevolucaoSolicitada.Clear();
        ep.DevolucaoSolicitada.valor = AValor;
        if (!ep.SolicitarDevolucaoPix(AE2EId.trimmed(), AIdDevolucao.trimmed())) {
            AErro = textoProblema(ep.Problema, QStringLiteral("Falha ao solicitar a devolucao do PIX."));
            return false;
        }
        const QString status = PIXStatusDevolucaoToString(ep.Devolucao.status.valor());
        if (AStatus) *AStatus = status;
        // Writes the amount in the log with the decimal sign of the default locale, such as 12,50
        // under a Brazilian one.
        QString valor = AValor.toString(2);
        valor.replace(QLatin1Char('.'), QLocale().decimalPoint());
        GravarLogPix(QStringLiteral("Devolucao solicitada e2eid=%1 id=%2 valor=%3 status=%4")
                         .arg(AE2EId.trimmed(), ep.Devolucao.id.valor().trimmed(), valor, status));
        return true;
    } catch (const std::exception& e) {
        AErro = QString::fromUtf8(e.what());
        return false;
    }
}

// Both ids are required, because a payment may have more than one refund request. Reads the
// provider only and records nothing.
bool TDmPix::ConsultarDevolucao(const QString& AE2EId, const QString& AIdDevolucao, QString& AStatus, QString& AErro)
{
    AStatus.clear();
    AErro.clear();
    if (semProvedor(AErro)) return false;
    if (AE2EId.trimmed().isEmpty() || AIdDevolucao.trimmed().isEmpty()) {
        AErro = QStringLiteral("endToEndId (e2eid) ou id da devolucao vazio.");
        return false;
    }
    try {
        TFiscPixEndPointPix& ep = FPixCD.PSP()->epPix();
        if (!ep.ConsultarDevolucaoPix(AE2EId.trimmed(), AIdDevolucao.trimmed())) {
            AErro = textoProblema(ep.Problema, QStringLiteral("Falha ao consultar a devolucao do PIX."));
            return false;
        }
        AStatus = PIXStatusDevolucaoToString(ep.Devolucao.status.valor());
        return true;
    } catch (const std::exception& e) {
        AErro = QString::fromUtf8(e.what());
        return false;
    }
}

// Replaces the contents of lista. A period without payments is a success with an empty list, so
// callers must use the result, not the size, to detect a failure.
bool TDmPix::ConsultarPixRecebidos(const QDateTime& inicio, const QDateTime& fim, std::vector<TPixRecebido>& lista,
                                   QString& AErro)
{
    lista.clear();
    AErro.clear();
    if (semProvedor(AErro)) return false;
    try {
        TFiscPixEndPointPix& ep = FPixCD.PSP()->epPix();
        if (!ep.ConsultarPixRecebidos(inicio, fim, QString(), QString(), 0, 100)) {
            AErro = textoProblema(ep.Problema, QStringLiteral("Falha ao consultar os PIX recebidos."));
            return false;
        }
        for (int i = 0; i < ep.PixConsultados.pix.Count(); ++i) {
            const TFiscPIX& px = ep.PixConsultados.pix[i];
            lista.push_back({px.endToEndId.valor(), px.txid.valor(), px.valor.valor(), px.horario.valor(),
                             px.infoPagador.valor().left(140)});
        }
        return true;
    } catch (const std::exception& e) {
        AErro = QString::fromUtf8(e.what());
        return false;
    }
}

// --- Rows --------------------------------------------------------------------------------------

int TDmPix::InserirCobranca(int venda, int linhaFpg, const QString& txid, const QString& psp, Currency valor)
{
    // At most two attempts, each in a transaction of its own. Only a duplicate key on the first
    // leads to the second; any other error, or any error on the second, is thrown. Success returns
    // the new row's CODIGO.
    for (int tentativa = 0;; ++tentativa) {
        TransacaoDados t(m_dados.Conexao());
        // A Firebird sequence isn't subject to the transaction, so a number drawn here is not
        // given back when the attempt is undone.
        const int codigo = m_dados.Valor(QStringLiteral("SELECT GEN_ID(GEN_PIX_ID, 1) FROM RDB$DATABASE")).toInt();
        QSqlQuery q(m_dados.Conexao());
        q.prepare(QStringLiteral(
            "INSERT INTO PIX (CODIGO, FK_VENDA, FK_VENDA_FPG, ID_PIX, TXID, STATUS, PSP, VALOR, DATAHORA) "
            "VALUES (?, ?, ?, ?, ?, 'ATIVA', ?, ?, ?)"));
        // The order must match the placeholders of the INSERT; STATUS is a literal there and has
        // none. The txid fills two columns, cut to 80 characters for ID_PIX and to 40 for TXID.
        for (const QVariant& v : QVariantList{codigo, venda, linhaFpg, txid.left(80), txid.left(40), psp.left(30),
                                              valor.roundCents().toVariant(), agora()})
            q.addBindValue(v);
        if (q.exec()) {
            t.Confirma();
            return codigo;
        }
        const QSqlError erro = q.lastError();
        if (tentativa > 0 || ErroBanco::Classifica(erro) != TipoErroBanco::ChaveDuplicada)
            throw ErroBanco(erro, QStringLiteral("PIX"));
        // A writer that still takes the largest code plus one got there first: the sequence
        // goes past it and the row is tried once more.
        t.Desfaz();
        const qint64 maior = m_dados.Valor(QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM PIX")).toLongLong();
        const qint64 atual =
            m_dados.Valor(QStringLiteral("SELECT GEN_ID(GEN_PIX_ID, 0) FROM RDB$DATABASE")).toLongLong();
        // With 120 as the largest code and the sequence at 115, it advances by 5 and the next
        // attempt draws 121. A sequence already at or past the largest code is left alone, so it
        // never moves backwards.
        if (maior > atual)
            m_dados.Valor(QStringLiteral("SELECT GEN_ID(GEN_PIX_ID, %1) FROM RDB$DATABASE").arg(maior - atual));
    }
}

// A code of 0 or less stands for no row and is ignored.
void TDmPix::AtualizarStatusPix(int codigo, const QString& status)
{
    if (codigo <= 0) return;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE PIX SET STATUS = ? WHERE CODIGO = ?"), {status.left(40), codigo});
    t.Confirma();
}

// Fills only lines of type 'I' whose reference is still blank, so a reference already recorded is
// never replaced. It opens no transaction itself; RegistrarPagamentoPix calls it inside its own.
void TDmPix::GravarReferenciaPagamento(int venda, const QString& referencia)
{
    if (venda <= 0 || referencia.trimmed().isEmpty()) return;
    m_dados.Executa(
        QStringLiteral("UPDATE VENDAS_FPG SET CODIGOPAGAMENTOPIX = ? WHERE VENDAS_MASTER = ? AND TIPO = 'I' "
                       "AND (CODIGOPAGAMENTOPIX IS NULL OR TRIM(CODIGOPAGAMENTOPIX) = '')"),
        {referencia.trimmed().left(250), venda});
}

// The charge and the sale's payment line are committed together, so neither shows the payment
// without the other. The sale receives the e2eid, or the txid when the provider gave none.
void TDmPix::RegistrarPagamentoPix(int codigo, int venda, const QString& e2eid, const QString& txid)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(
        QStringLiteral("UPDATE PIX SET STATUS = 'CONCLUIDA', E2EID = ?, DATAHORA_PAGO = ? WHERE CODIGO = ?"),
        {e2eid.trimmed().left(40), agora(), codigo});
    GravarReferenciaPagamento(venda, e2eid.trimmed().isEmpty() ? txid : e2eid);
    t.Confirma();
}

// Counts only rows in CONCLUIDA, so a charge leaves the sum as soon as its refund is requested.
// With 10.00 concluded and 5.00 still active the result is 10.00; a sale without rows gives zero.
Currency TDmPix::RecebidoVenda(int venda)
{
    return Currency::fromVariant(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM PIX WHERE FK_VENDA = ? AND STATUS = 'CONCLUIDA'"),
        {venda}));
}

std::vector<TRegistroPix> TDmPix::CobrancasDaVenda(int venda, const QString& status)
{
    std::vector<TRegistroPix> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, FK_VENDA, TXID, E2EID, STATUS, PSP, ID_DEVOLUCAO, VALOR FROM PIX "
                       "WHERE FK_VENDA = ? AND STATUS = ? ORDER BY CODIGO"),
        {venda, status});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), texto(q.value(2)), texto(q.value(3)), texto(q.value(4)),
                     texto(q.value(5)), texto(q.value(6)), Currency::fromVariant(q.value(7))});
    return r;
}

// Brings an open row in line with the provider and returns the resulting status. It asks before
// removing, so a charge paid in the meantime is recorded as paid instead of removed. A failed
// query or removal throws EDmPix and leaves the row as it was. The row's provider stays selected
// afterwards.
QString TDmPix::AtualizarCobrancaAtiva(const TRegistroPix& r, bool remover, const QString& statusRemocao)
{
    ConfigurarPSP(CodigoPSPPorNome(r.psp));
    QString status, e2e, erro;
    if (!ConsultarCobranca(r.txid, status, e2e, erro)) throw EDmPix(erro);
    if (status == QLatin1String("CONCLUIDA")) {
        RegistrarPagamentoPix(r.codigo, r.venda, e2e, r.txid);
        return status;
    }
    // Compares the beginning only, because the provider's status also says who removed the charge,
    // as in REMOVIDA_PELO_USUARIO_RECEBEDOR. The returned text is cut to the same 40 characters
    // that are stored.
    if (status.startsWith(QLatin1String("REMOVIDA"))) {
        AtualizarStatusPix(r.codigo, status);
        return status.left(40);
    }
    if (!remover) return QStringLiteral("ATIVA");
    if (!RemoverCobranca(r.txid, erro)) throw EDmPix(erro);
    // Recorded only after the provider accepted the removal; until then the row stays ATIVA and
    // can be tried again.
    AtualizarStatusPix(r.codigo, statusRemocao);
    return statusRemocao;
}

// The period includes inicio and excludes fim, so consecutive periods that share a limit never
// list a charge twice. The newest charges come first.
std::vector<TCobrancaListadaPix> TDmPix::CobrancasDoPeriodo(const QDateTime& inicio, const QDateTime& fim,
                                                            const QString& status)
{
    QString sql = QStringLiteral(
        "SELECT CODIGO, DATAHORA, FK_VENDA AS VENDA, VALOR, STATUS, PSP, TXID, E2EID, DATAHORA_PAGO FROM PIX "
        "WHERE DATAHORA >= ? AND DATAHORA < ?");
    QVariantList p{inicio, fim};
    const QString filtro = status.trimmed();
    if (filtro == QLatin1String("REMOVIDA")) {
        sql += QStringLiteral(" AND STATUS STARTING WITH 'REMOVIDA'");
    } else if (!filtro.isEmpty() && filtro != QLatin1String("TODOS")) {
        sql += QStringLiteral(" AND STATUS = ?");
        p << filtro;
    }
    sql += QStringLiteral(" ORDER BY DATAHORA DESC");
    std::vector<TCobrancaListadaPix> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TCobrancaListadaPix c;
        c.codigo = q.value(0).toInt();
        c.datahora = q.value(1).isNull() ? QDateTime() : q.value(1).toDateTime();
        // A charge without a sale keeps an invalid QVariant, so it isn't mistaken for sale 0.
        c.venda = q.value(2).isNull() ? QVariant() : q.value(2);
        c.valor = Currency::fromVariant(q.value(3));
        c.status = texto(q.value(4));
        c.psp = texto(q.value(5));
        c.txid = texto(q.value(6));
        c.e2eid = texto(q.value(7));
        c.pago = q.value(8).isNull() ? QDateTime() : q.value(8).toDateTime();
        r.push_back(c);
    }
    return r;
}

// Lists the charges of the period whose outcome may still change at the provider: those awaiting
// payment and those with a refund in progress.
std::vector<TRegistroPix> TDmPix::CobrancasAConferir(const QDateTime& inicio, const QDateTime& fim)
{
    std::vector<TRegistroPix> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, FK_VENDA, TXID, PSP, STATUS, E2EID, ID_DEVOLUCAO, VALOR FROM PIX "
                       "WHERE DATAHORA >= ? AND DATAHORA < ? AND STATUS IN ('ATIVA', 'DEVOLUCAO_SOLICITADA') "
                       "ORDER BY CODIGO"),
        {inicio, fim});
    // This SELECT puts PSP before E2EID, unlike the one in CobrancasDaVenda, so positions 5, 4 and
    // 3 supply the e2eid, status and psp of TRegistroPix.
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), texto(q.value(2)), texto(q.value(5)), texto(q.value(4)),
                     texto(q.value(3)), texto(q.value(6)), Currency::fromVariant(q.value(7))});
    return r;
}

QString TDmPix::IdDevolucao(int codigo)
{
    return texto(m_dados.Valor(QStringLiteral("SELECT ID_DEVOLUCAO FROM PIX WHERE CODIGO = ?"), {codigo}));
}

QString TDmPix::SituacaoVenda(int venda)
{
    return texto(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda}));
}

// Picks the first payment line of type 'I' with a positive value, ordered by ID_FORMA and then
// CODIGO; 0 means that the sale has none.
int TDmPix::LinhaPixDaVenda(int venda)
{
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? "
                                                    "AND TIPO = 'I' AND VALOR > 0 ORDER BY ID_FORMA, CODIGO"),
                                     {venda});
    return v.isValid() ? v.toInt() : 0;
}

// The LEFT JOIN keeps a sale without a registered client: the document still comes back and the
// name is empty. An unknown sale leaves both empty.
TDevedorVendaPix TDmPix::DevedorDaVenda(int venda)
{
    TDevedorVendaPix d;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT V.CPF_NOTA, P.RAZAO FROM VENDAS_MASTER V LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE "
                       "WHERE V.CODIGO = ?"),
        {venda});
    if (q.next()) {
        d.documento = q.value(0).toString().trimmed();
        d.nome = q.value(1).toString().trimmed();
    }
    return d;
}

// Compares the text exactly, so cnpj must be written as EMPRESA stores it.
std::optional<TRecebedorPix> TDmPix::RecebedorDoCnpj(const QString& cnpj)
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FIRST 1 CNPJ, RAZAO, CIDADE, UF, CEP FROM EMPRESA WHERE CNPJ = ?"), {cnpj});
    if (!q.next()) return std::nullopt;
    return TRecebedorPix{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                         q.value(4).toString().trimmed()};
}

// --- Refunds -----------------------------------------------------------------------------------

QString TDmPix::ProximoIdDevolucao(int codigo, const QString& idAnterior)
{
    // Gives each further refund of a charge an id of its own. For code 42, no previous id gives
    // DEV42, DEV42 gives DEV42R2 and DEV42R2 gives DEV42R3. A suffix that isn't a number counts as
    // 1 and gives R2.
    const QString base = QStringLiteral("DEV%1").arg(codigo);
    const QString ant = idAnterior.trimmed();
    if (ant.isEmpty()) return base;
    int n = 1;
    if (ant.startsWith(base + QLatin1Char('R'))) n = ant.mid(base.length() + 1).toInt();
    return base + QStringLiteral("R%1").arg(std::max(n, 1) + 1);
}

// Turns the provider's refund status into the row's. DEVOLVIDO becomes DEVOLVIDA; NAO_REALIZADO
// goes back to CONCLUIDA, since the money stayed and counts as received again; anything else waits
// as DEVOLUCAO_SOLICITADA, which CobrancasAConferir lists. Errors go to the log and are not
// thrown, because the request has already reached the provider by then.
void TDmPix::MarcarPixDevolvido(int ACodigoPix, const QString& AStatusDevolucao, const QString& AIdDevolucao)
{
    try {
        const QString s = AStatusDevolucao.trimmed().toUpper();
        QString novo = QStringLiteral("DEVOLUCAO_SOLICITADA");
        if (s == QLatin1String("DEVOLVIDO"))
            novo = QStringLiteral("DEVOLVIDA");
        else if (s == QLatin1String("NAO_REALIZADO"))
            novo = QStringLiteral("CONCLUIDA");
        TransacaoDados t(m_dados.Conexao());
        // An empty id leaves the stored one in place, as ProximoIdDevolucao needs it to number the
        // next attempt.
        if (AIdDevolucao.trimmed().isEmpty())
            m_dados.Executa(QStringLiteral("UPDATE PIX SET STATUS = ? WHERE CODIGO = ?"), {novo, ACodigoPix});
        else
            m_dados.Executa(QStringLiteral("UPDATE PIX SET STATUS = ?, ID_DEVOLUCAO = ? WHERE CODIGO = ?"),
                            {novo, AIdDevolucao.trimmed().left(35), ACodigoPix});
        t.Confirma();
        if (novo == QLatin1String("CONCLUIDA"))
            GravarLogPix(QStringLiteral("Devolucao nao realizada pix codigo=%1 id=%2")
                             .arg(ACodigoPix)
                             .arg(AIdDevolucao.trimmed()));
    } catch (const std::exception& e) {
        GravarLogPix(QStringLiteral("MarcarPixDevolvido: ") + QString::fromUtf8(e.what()));
    }
}

// Settles the open charges of a cancelled sale, then offers to refund what was received and
// reports the totals. Errors are logged instead of thrown, so they don't disturb the caller.
void TDmPix::OferecerDevolucaoVenda(int AVenda)
{
    try {
        // Charges still open on the sale may have been paid meanwhile: settle them first; one
        // still open is removed, since the sale no longer exists.
        for (const TRegistroPix& r : CobrancasDaVenda(AVenda, QStringLiteral("ATIVA"))) {
            // Without a txid the provider can't be asked about the charge, so the row is left
            // alone.
            if (r.txid.isEmpty()) continue;
            // Caught for each charge, so that one provider out of reach doesn't keep the others
            // from being settled.
            try {
                AtualizarCobrancaAtiva(r, true);
            } catch (const std::exception& e) {
                GravarLogPix(QStringLiteral("Falha ao atualizar cobranca pix codigo=%1: %2")
                                 .arg(r.codigo)
                                 .arg(QString::fromUtf8(e.what())));
            }
        }
        // Read after the loop above, so charges it has just found paid are included. Rows without
        // an e2eid are left out, since EstornarPix can't refund them.
        std::vector<TRegistroPix> linhas;
        Currency soma;
        for (const TRegistroPix& r : CobrancasDaVenda(AVenda, QStringLiteral("CONCLUIDA")))
            if (!r.e2eid.isEmpty()) {
                linhas.push_back(r);
                soma += r.valor;
            }
        if (linhas.empty()) return;
        const QString pergunta =
            QStringLiteral("A venda %1 possui %2 recebido(s) via PIX.\nDeseja DEVOLVER o(s) PIX ao pagador agora?\n"
                           "(Tambem pode ser feito depois em Financeiro > PIX - Conciliacao e Devolucao)")
                .arg(AVenda)
                .arg(FormatarReais(soma));
        if (!TDialogo::Confirmar(QStringLiteral("PIX"), pergunta)) return;
        // An AutorizarDevolucao that was never set counts as a refusal, so no refund goes out
        // without an authorisation.
        if (!AutorizarDevolucao || !AutorizarDevolucao()) {
            GravarLogPix(QStringLiteral("Devolucao da venda %1 nao autorizada pelo supervisor").arg(AVenda));
            return;
        }
        int ok = 0, falhas = 0;
        for (const TRegistroPix& r : linhas) {
            try {
                // The charges of one sale may come from different providers, so each is refunded
                // through its own.
                ConfigurarPSP(CodigoPSPPorNome(r.psp));
                const QString id = ProximoIdDevolucao(r.codigo, r.idDevolucao);
                QString erro, status;
                // The id reaches the row only when the request succeeds. After a failure the row
                // keeps its earlier id, so the next attempt asks with the same one.
                if (EstornarPix(r.e2eid, r.valor, id, erro, &status)) {
                    ++ok;
                    MarcarPixDevolvido(r.codigo, status, id);
                } else {
                    ++falhas;
                    GravarLogPix(QStringLiteral("Falha devolucao pix codigo=%1: %2").arg(r.codigo).arg(erro));
                }
            } catch (const std::exception& e) {
                ++falhas;
                GravarLogPix(QStringLiteral("Falha devolucao: ") + QString::fromUtf8(e.what()));
            }
        }
        QString msg = QStringLiteral("%1 devolucao(oes) solicitada(s)").arg(ok);
        if (falhas > 0)
            msg +=
                QStringLiteral(
                    ", %1 falha(s). Acompanhe em Financeiro > PIX - Conciliacao e Devolucao (detalhes no LogPIX.txt).")
                    .arg(falhas);
        TDialogo::Informar(QStringLiteral("PIX"), msg);
    } catch (const std::exception& e) {
        GravarLogPix(QStringLiteral("OferecerDevolucaoVenda: ") + QString::fromUtf8(e.what()));
    }
}

// --- The program's module ----------------------------------------------------------------------

namespace {
std::unique_ptr<TDmPix> g_dmPix;
// The Dados for which g_dmPix was built, kept only to notice that it has been replaced.
TDados* g_dadosDoModulo = nullptr;
} // namespace

// Builds the module on first use and again whenever Dados points to another object, because TDmPix
// keeps a reference to the one it was given. A rebuilt module has no provider selected and no
// AutorizarDevolucao set by callers. The old one is destroyed, so don't hold the returned
// reference across a change of Dados.
TDmPix& DmPix()
{
    if (!::Dados) throw EDmPix(QStringLiteral("Modulo de dados nao criado."));
    if (!g_dmPix || g_dadosDoModulo != ::Dados) {
        g_dmPix = std::make_unique<TDmPix>(*::Dados);
        g_dadosDoModulo = ::Dados;
    }
    return *g_dmPix;
}
