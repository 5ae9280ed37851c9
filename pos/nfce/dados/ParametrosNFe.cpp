/*
 * Turns the stored settings into a configured document engine in two separate steps. Ler runs the
 * SELECTs on the connection it is given and fills a TParametrosNFe, where the protected values sit
 * apart from the row maps in TSegredoNFe objects. AplicarParametrosNFe then writes that object to
 * the engine and asks for no database, so a caller can read on one connection and configure an
 * engine of its own. Values pass through small readers that settle what an empty, unreadable or
 * out-of-range setting means. The only state shared between calls is the set of replacements
 * already logged, which a mutex guards.
 */
#include "pos/nfce/dados/ParametrosNFe.h"

#include "common/cripto/Crypt.h"
#include "common/dados/SegredoLegado.h"
#include "common/cripto/FiscSegredo.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/nfe/engine/FiscNFe.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kModulo = QStringLiteral("NFe");

// Prepares, binds in the order of the question marks and runs; a failure in either step raises
// ErroBanco, so callers only have to test next(). Forward-only means a row cannot be revisited:
// read it before moving on.
QSqlQuery executar(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (const QVariant& v : params) q.addBindValue(v);
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q;
}

// The current row as column -> value; BLOB columns of binary subtype come as bytes and are
// kept as text (the logo column holds a file name).
QVariantMap linha(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        QVariant v = r.value(i);
        // A null byte column becomes a plain null and not an empty text, so vazio and inteiro
        // treat it like other nulls.
        if (v.typeId() == QMetaType::QByteArray)
            v = v.isNull() ? QVariant() : QVariant(QString::fromUtf8(v.toByteArray()));
        // Names are stored in upper case because the lookups in the maps are case-sensitive and
        // ask for upper-case names.
        m.insert(r.fieldName(i).toUpper(), v);
    }
    return m;
}

// Reads whole numbers first and falls back to a decimal cut towards zero: "3" gives 3, "3.00"
// gives 3, "2.9" gives 2. Null, blank or unreadable text gives 0 with ok false, so a caller for
// whom 0 is a real setting must look at ok.
qint64 inteiro(const QVariant& v, bool* ok = nullptr)
{
    bool bom = false;
    qint64 n = 0;
    if (!v.isNull()) {
        const QString t = v.toString().trimmed();
        n = t.toLongLong(&bom);
        if (!bom) {
            const double d = t.toDouble(&bom);
            if (bom) n = qint64(d);
        }
    }
    if (ok) *ok = bom;
    return bom ? n : 0;
}

bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// One line per replaced value in each operation log (one a run; a log moved elsewhere gets the
// line again): the settings screen names Windows components by default.
void avisarUmaVez(const QString& detalhe)
{
    // Engines may be configured from more than one thread, so the set is touched only under the
    // mutex. The log itself is written after the lock is released, which keeps file work out of
    // it.
    static QMutex trava;
    static QSet<QString> vistos;
    {
        const QString chave = TLog::Raiz() + QLatin1Char('|') + detalhe;
        QMutexLocker l(&trava);
        if (vistos.contains(chave)) return;
        vistos.insert(chave);
    }
    TLog::Info(kModulo, QStringLiteral("biblioteca substituida"), detalhe);
}

// The position a setting holds in its list; an empty setting (a row saved before the column
// existed, or left blank) and a position past the list take `padrao`, never the list's first entry.
template <typename E>
E posicao(const QVariant& v, int quantidade, E padrao)
{
    // The stored number is cast straight to the enum, so the enum must count from 0 in the order
    // of the settings list, and quantidade must be the length of that list. With four versions,
    // "3" gives position 3, while "4", "-1" and an empty column give padrao.
    bool ok = false;
    const qint64 n = inteiro(v, &ok);
    return (ok && n >= 0 && n < quantidade) ? E(n) : padrao;
}

QString nomeDe(const char* const* nomes, int quantidade, qint64 n)
{
    // The stored number is arbitrary here, so it is checked before it indexes the names; one
    // outside the list is logged as "?".
    return (n >= 0 && n < quantidade) ? QString::fromLatin1(nomes[n]) : QStringLiteral("?");
}

// A library choice: this installation has one crypto library, one HTTPS transport and one XML
// signer. An empty setting takes that one without a word; any other stored choice (none, or a
// Windows component) is replaced by it and the replacement logged once per run.
template <typename E, int N>
E biblioteca(const QVariant& v, const char* coluna, const char* const (&nomes)[N], E existente)
{
    // The result is existente whatever is stored; the stored value only decides whether a line is
    // logged. HTTPLIB "2" logs "HTTPLIB 2 (httpWinHttp) -> httpOpenSSL". The names must follow the
    // order of the enum, because existente itself is used as an index into them.
    bool ok = false;
    const qint64 n = inteiro(v, &ok);
    if (!ok || n == qint64(existente)) return existente;
    avisarUmaVez(QStringLiteral("%1 %2 (%3) -> %4")
                     .arg(QString::fromLatin1(coluna))
                     .arg(n)
                     .arg(nomeDe(nomes, N, n), QString::fromLatin1(nomes[existente])));
    return existente;
}

TSSLLib mapearSSLLib(const QVariant& v)
{
    static const char* const nomes[] = {"libNone",     "libOpenSSL", "libCapicom", "libCapicomDelphiSoap",
                                        "libWinCrypt", "libCustom"};
    // TIPO_EMISSAO holds the position of the SSL library, whatever its name suggests; the form of
    // issue is not read from it.
    return biblioteca(v, "TIPO_EMISSAO", nomes, libOpenSSL);
}

TSSLCryptLib mapearCrypt(const QVariant& v)
{
    static const char* const nomes[] = {"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt", "cryCNGCrypt"};
    return biblioteca(v, "CRYPTLIB", nomes, cryOpenSSL);
}

TSSLHttpLib mapearHttp(const QVariant& v)
{
    static const char* const nomes[] = {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"};
    return biblioteca(v, "HTTPLIB", nomes, httpOpenSSL);
}

TSSLXmlSignLib mapearXmlSign(const QVariant& v)
{
    static const char* const nomes[] = {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"};
    return biblioteca(v, "XMLSIGN", nomes, xsLibXml2);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TSegredoNFe::Definir(const QString& claro)
{
    // An empty secret is stored as nothing at all, so Vazio is true and Claro gives an empty text
    // without deciphering.
    if (claro.isEmpty()) {
        m_cifrado.clear();
        m_chave.clear();
        return;
    }
    // A new 32-byte key is drawn at each call. Key and enciphered text belong together: changing
    // one without the other makes Claro raise.
    m_chave = FiscSegredo::Aleatorio(32);
    m_cifrado = FiscSegredo::CifrarComChave(claro.toUtf8(), m_chave);
}

QString TSegredoNFe::Claro() const
{
    if (m_cifrado.isEmpty()) return QString();
    QByteArray claro;
    // A failure raises instead of returning an empty text, which the engine would take for a
    // secret that was never set.
    if (!FiscSegredo::DecifrarComChave(m_cifrado, m_chave, claro))
        throw EConfiguraNFe(QStringLiteral("Segredo da configuração NF-e corrompido na memória."));
    return QString::fromUtf8(claro);
}

QString DecifrarParametroNFe(const QString& armazenado, const QString& coluna)
{
    if (armazenado.isEmpty() || !TCrypt::EhFormaNova(armazenado))
        return armazenado; // a value of an older database, never protected
    // An empty stored value has already returned above, so an empty result here can only mean that
    // deciphering failed.
    const QString claro = TDados::Crypt(QStringLiteral("D"), armazenado);
    if (claro.isEmpty())
        throw EConfiguraNFe(QStringLiteral("Não foi possível decifrar %1 dos parâmetros de emissão NFe/NFCe. "
                                           "Informe o valor novamente nas configurações.")
                                .arg(coluna));
    return claro;
}

QString TParametrosNFe::Logomarca() const
{
    const QString propria = TextoConfig(QStringLiteral("LOGOMARCA")).trimmed();
    if (!propria.isEmpty()) return propria;
    return TextoParametro(QStringLiteral("LOGOMARCA")).trimmed();
}

TParametrosNFe TParametrosNFe::Ler(const QSqlDatabase& db, int empresa, const QString& nomeTerminal, bool comSegredos)
{
    TParametrosNFe p;
    p.Empresa = empresa;
    p.NomeTerminal = nomeTerminal;
    {
        QSqlQuery q = executar(db, QStringLiteral("SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa});
        // This row is the only one required. A missing terminal, CONFIG or company row just leaves
        // its part of the result empty.
        if (!q.next()) throw EConfiguraNFe(QString::fromUtf8(kSemParametros));
        p.Config = linha(q);
    }
    // The protected columns never stay in the row map.
    const QString senha = p.Config.take(QStringLiteral("SENHACERTIFICADO")).toString();
    const QString token = p.Config.take(QStringLiteral("TOKEN")).toString();
    const QString proxy = p.Config.take(QStringLiteral("PROXY_SENHA")).toString();
    if (comSegredos) {
        // Secrets an older database keeps in clear are enciphered where they lie.
        for (const auto& [coluna, valor] :
             {std::pair{"SENHACERTIFICADO", senha}, std::pair{"TOKEN", token}, std::pair{"PROXY_SENHA", proxy}})
            if (!valor.isEmpty() && !TCrypt::EhFormaNova(valor))
                CifrarSegredoLegado(db, QStringLiteral("VENDAS_PARAMETROS"), QLatin1String(coluna),
                                    QStringLiteral("EMPRESA"), empresa, valor);
        // Works on the values read before the loop above rewrote the columns. A clear value passes
        // through DecifrarParametroNFe unchanged, so the run that enciphers a column gets the same
        // secret as later runs.
        p.SenhaCertificado.Definir(DecifrarParametroNFe(senha, QStringLiteral("SENHACERTIFICADO")));
        p.Token.Definir(DecifrarParametroNFe(token, QStringLiteral("TOKEN")));
        p.ProxySenha.Definir(DecifrarParametroNFe(proxy, QStringLiteral("PROXY_SENHA")));
    }
    {
        QSqlQuery q = executar(db, QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = ?"), {nomeTerminal});
        if (q.next()) p.Terminal = linha(q);
    }
    {
        QSqlQuery q = executar(db, QStringLiteral("SELECT FIRST 1 * FROM CONFIG"), {});
        if (q.next()) p.Parametro = linha(q);
    }
    {
        QSqlQuery q =
            executar(db, QStringLiteral("SELECT RESPONSAVEL_TECNICO, UF FROM EMPRESA WHERE CODIGO = ?"), {empresa});
        const bool temEmpresa = q.next();
        // The query has a current row only after next() succeeded, hence the test before value().
        // Only an upper-case "S" marks the company.
        const bool marcado = temEmpresa && q.value(0).toString().trimmed() == QLatin1String("S");
        if (temEmpresa) p.UFEmpresa = q.value(1).toString().trimmed().toUpper();
        if (marcado) {
            // CODIGO is read as well because it is the key by which a clear CSRT is enciphered in
            // its own row; the ORDER BY makes the same row come first each time.
            QSqlQuery r = executar(
                db, QStringLiteral("SELECT FIRST 1 IDCSRT, CSRT, CODIGO FROM RESPONSAVEL_TECNICO ORDER BY CODIGO"), {});
            if (r.next()) {
                p.ResponsavelTecnico = true;
                p.IdCSRT = r.value(0).toString();
                // Kept protected like the other settings secrets: an older clear value is accepted
                // and enciphered where it lies.
                const QString csrt = r.value(1).toString();
                // Without the secrets ResponsavelTecnico may be true while CSRT is empty, so an
                // object read that way suits the printers and not the sending of documents.
                if (comSegredos) {
                    if (!csrt.isEmpty() && !TCrypt::EhFormaNova(csrt))
                        CifrarSegredoLegado(db, QStringLiteral("RESPONSAVEL_TECNICO"), QStringLiteral("CSRT"),
                                            QStringLiteral("CODIGO"), r.value(2).toInt(), csrt);
                    p.CSRT.Definir(DecifrarParametroNFe(csrt, QStringLiteral("CSRT")));
                }
            }
        }
    }
    return p;
}

unsigned AguardarEmMs(qint64 valor)
{
    // A negative wait counts as 0. Then 5 gives 5000 and 999 gives 999000, while 1000 is taken as
    // milliseconds already and stays 1000.
    if (valor < 0) valor = 0;
    return unsigned(valor < 1000 ? valor * 1000 : valor);
}

unsigned IntervaloEmMs(qint64 valor)
{
    if (valor < 0) valor = 0;
    return unsigned(valor <= 999 ? valor * 1000 : valor);
}

// Takes the general configuration class, so engines other than the NF-e one can use it too. The
// four libraries are replaced by the installed ones, while SSL_TIPO is honoured when it is a
// position from 0 to 7 and is TLS 1.2 otherwise.
void AplicarBibliotecasDFe(TConfiguracoes& c, const TParametrosNFe& p)
{
    auto cfg = [&](const char* col) { return p.ValorConfig(QString::fromLatin1(col)); };
    TGeralConf& g = c.Geral();
    g.SetSSLLib(mapearSSLLib(cfg("TIPO_EMISSAO")));
    g.SetSSLCryptLib(mapearCrypt(cfg("CRYPTLIB")));
    g.SetSSLHttpLib(mapearHttp(cfg("HTTPLIB")));
    g.SetSSLXmlSignLib(mapearXmlSign(cfg("XMLSIGN")));
    c.WebServices().SetSSLType(posicao(cfg("SSL_TIPO"), 8, LT_TLSv1_2));
}

// Can be called again on the same engine for another Tipo or Evento. Most setters run even for a
// blank column, so that a setting the user cleared is cleared in the engine too; the few guarded
// ones keep what the engine had.
void AplicarParametrosNFe(TFiscNFe& motor, const TParametrosNFe& p, const QString& Tipo, const QString& Evento)
{
    TConfiguracoesNFe& c = motor.Configuracoes();
    const bool nfce = Tipo == QLatin1String("NFCe");
    const bool nfe = Tipo == QLatin1String("NFe");
    const QString evento = Evento.trimmed().toUpper();
    auto cfg = [&](const char* col) { return p.ValorConfig(QString::fromLatin1(col)); };
    auto txt = [&](const char* col) { return p.TextoConfig(QString::fromLatin1(col)).trimmed(); };
    auto sim = [&](const char* col) { return txt(col) == QLatin1String("S"); };

    // General.
    TGeralConfNFe& g = c.Geral();
    g.SetCamposFatObrigatorios(false);
    g.SetExibirErroSchema(true);
    g.SetFormatoAlerta(p.TextoConfig(QStringLiteral("FORMATOALERTA")));
    // A contingency form set earlier on this engine is overwritten here, so contingency has to be
    // chosen after this call.
    g.SetFormaEmissao(TFiscTipoEmissao::teNormal);
    g.SetVersaoDF(posicao(cfg("VERSAONFE"), 4, TpcnVersaoDF::ve400));
    g.SetModeloDF(nfce ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    // The CSC belongs to the QR code of the NFC-e. For an NF-e these three settings are left as
    // the engine has them.
    if (nfce) {
        g.SetVersaoQRCode(posicao(cfg("VERSAOQRCODE"), 4, TpcnVersaoQrCode::veqr200));
        g.SetIdCSC(txt("IDTOKEN"));
        g.SetCSC(p.Token.Claro());
    }
    AplicarBibliotecasDFe(c, p);
    g.SetSalvar(true);

    TWebServicesConf& w = c.WebServices();

    // Certificate: each value only when the column holds one.
    TCertificadosConf& cert = c.Certificados();
    if (!p.SenhaCertificado.Vazio()) cert.SetSenha(p.SenhaCertificado.Claro().toUtf8());
    if (!txt("CAMINHO_CERTIFICADO").isEmpty()) cert.SetArquivoPFX(txt("CAMINHO_CERTIFICADO"));
    if (!txt("NUMEROSERIECERTFICADO").isEmpty()) cert.SetNumeroSerie(txt("NUMEROSERIECERTFICADO"));

    // Web services.
    // The authority's state; left empty it is the company's own (the settings form's default).
    w.SetUF(txt("UF").isEmpty() ? p.UFEmpresa : txt("UF").toUpper());
    // Date-times carry the offset of the issuer's state, whatever zone this computer keeps.
    w.TimeZoneConf().SetModoDeteccao(tzPCN);
    // The column counts from 0: 0 becomes 1 and selects production, 1 becomes 2 and selects
    // homologation. An empty column reads as 0 and so selects production as well.
    w.SetAmbiente(inteiro(cfg("AMBIENTE")) + 1 == 1 ? TFiscTipoAmbiente::taProducao : TFiscTipoAmbiente::taHomologacao);
    w.SetVisualizar(sim("VISUALIZAR"));
    w.SetSalvar(sim("SALVARSOAP"));
    w.SetAjustaAguardaConsultaRet(sim("AJUSTARAUTO"));
    // The test is needed because inteiro reads a blank as 0, which would replace the engine's own
    // wait, number of attempts and interval with zero.
    if (!vazio(cfg("AGUARDAR"))) w.SetAguardarConsultaRet(AguardarEmMs(inteiro(cfg("AGUARDAR"))));
    if (!vazio(cfg("TENTATIVAS"))) w.SetTentativas(int(inteiro(cfg("TENTATIVAS"))));
    if (!vazio(cfg("INTERVALO"))) w.SetIntervaloTentativas(IntervaloEmMs(inteiro(cfg("INTERVALO"))));
    w.SetProxyHost(txt("PROXY_HOST"));
    w.SetProxyPort(txt("PROXY_PORTA"));
    w.SetProxyUser(txt("PROXY_USUARIO"));
    w.SetProxyPass(p.ProxySenha.Claro());

    // The engine never works through the MF-e integrator of this module.
    motor.SetIntegrador(nullptr);

    // Files and folders.
    TArquivosConfNFe& a = c.Arquivos();
    a.SetSalvar(true);
    a.SetSepararPorMes(true);
    a.SetSepararPorCNPJ(true);
    a.SetSepararPorModelo(false);
    a.SetAdicionarLiteral(sim("LITERAL"));
    a.SetEmissaoPathNFe(true);
    a.SetSalvarEvento(true);
    if (nfce) {
        a.SetPathSalvar(txt("PATHSALVAR"));
        a.SetPathNFe(txt("PATHNFE"));
        a.SetPathInu(txt("PATHINUTI"));
        const bool cancelamentoOuCCe = evento == QLatin1String("CANCELAMENTO") || evento == QLatin1String("CCE");
        // For the NFC-e cancellations and correction letters share one folder; the NF-e branch
        // below keeps a folder for each. Evento must therefore be given on the call that precedes
        // the event, or its file goes to the general event folder.
        a.SetPathEvento(cancelamentoOuCCe ? txt("PATHCAN") : txt("PATHEVENTO"));
    } else if (nfe) {
        a.SetPathSalvar(txt("PATHSALVARNFE"));
        a.SetPathNFe(txt("PATHENVIADA_NFE"));
        a.SetPathInu(txt("PATHINUTI_NFE"));
        if (evento == QLatin1String("CANCELAMENTO"))
            a.SetPathEvento(txt("PATHCAN_NFE"));
        else if (evento == QLatin1String("CCE"))
            a.SetPathEvento(txt("PATHCCE_NFE"));
        else
            a.SetPathEvento(txt("PATHEVENTO_NFE"));
    }
    a.SetPathSchemas(txt("PATHSCHEMAS"));
    a.SetPacotesSchemas(txt("PACOTES_SCHEMAS"));

    // Technical responsible.
    if (p.ResponsavelTecnico) {
        bool ok = false;
        const int id = p.IdCSRT.trimmed().toInt(&ok);
        // A non-numeric identifier becomes 0; " 01 " becomes 1.
        c.RespTec().SetIdCSRT(ok ? id : 0);
        c.RespTec().SetCSRT(p.CSRT.Claro());
    }
}
