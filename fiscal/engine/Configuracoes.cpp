/*
 * Holds the settings of a fiscal document component in five groups and moves them between memory,
 * an INI file and the SSL object. TConfiguracoes creates the groups on first access and forwards
 * Assign, GravarIni and LerIni to each; a group reaches the owner, the INI section name and the
 * INI key through its back pointer. Many setters pass the value to the owner's SSL object before
 * storing it, so loading or copying settings also reconfigures a live connection. Values common to
 * all uses go to the DFe and Proxy sections, the rest to the session section, which is skipped
 * when it has no name. Set the INI key before reading or writing, since the secrets depend on it.
 */
#include "fiscal/engine/Configuracoes.h"

#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscDiretorioServicos.h"
#include "common/cripto/FiscSegredo.h"
#include "common/base/IniFile.h"
#include "common/base/FiscTexto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Fixed sections, read and written even when no session name is set.
const QString kDFe = QStringLiteral("DFe");
const QString kProxy = QStringLiteral("Proxy");

// An empty path stays empty; adding a slash would turn "not set" into the root folder.
QString comBarra(const QString& p)
{
    if (p.isEmpty() || p.endsWith(QLatin1Char('/')) || p.endsWith(QDir::separator())) return p;
    return p + QLatin1Char('/');
}

// Stops at one character so that the root "/" survives; "/a/b//" becomes "/a/b".
QString semBarra(const QString& p)
{
    QString r = p;
    while (r.size() > 1 && (r.endsWith(QLatin1Char('/')) || r.endsWith(QDir::separator()))) r.chop(1);
    return r;
}

} // namespace

// ---------------------------------------------------------------- secrets in the INI

namespace FiscIniSegredo {

// Secrets in the INI: enciphered with the configured key and never written without one.
void Gravar(TIniFile& ini, const QString& secao, const QString& chave, const QByteArray& valor,
            const QByteArray& chaveCrypt)
{
    // This test comes before the value is looked at, so even an empty secret follows the rule.
    if (chaveCrypt.isEmpty()) {
        // Without a key nothing is written; an old value in the file is removed so that
        // no stale secret stays behind.
        ini.DeleteKey(secao, chave);
        return;
    }
    // The enciphered bytes are stored as Latin-1 text, and Ler converts them back the same way.
    ini.WriteString(secao, chave, QString::fromLatin1(FiscSegredo::CifrarTexto(valor, chaveCrypt)));
}

// Reads a secret; false when the key is absent. A value enciphered with another key
// (or damaged) raises: silently running without the password would fail later, far
// from the cause.
bool Ler(const TIniFile& ini, const QString& secao, const QString& chave, const QByteArray& chaveCrypt,
         QByteArray& valor)
{
    // An absent key leaves valor untouched and returns false, while a key with no text returns
    // true with valor cleared. Callers use the difference to choose between their own default and
    // a stored empty value.
    if (!ini.ValueExists(secao, chave)) return false;
    const QByteArray bruto = ini.ReadString(secao, chave).trimmed().toLatin1();
    if (bruto.isEmpty()) {
        valor.clear();
        return true;
    }
    // The form of the text itself selects the branch, so files with enciphered values and files
    // with plain Base64 can both be read.
    if (FiscSegredo::EhTextoCifrado(bruto)) {
        // The empty key is tested first, so deciphering is not tried without one.
        if (chaveCrypt.isEmpty() || !FiscSegredo::DecifrarTexto(bruto, chaveCrypt, valor))
            throw EFiscDFeException(QStringLiteral("Não foi possível decifrar a chave \"%1\" da seção \"%2\": "
                                                   "chave de criptografia do INI ausente ou incorreta")
                                        .arg(chave, secao));
        return true;
    }
    // A value of an older file: Base64 of the plain text.
    valor = QByteArray::fromBase64(bruto);
    return true;
}

} // namespace FiscIniSegredo

// ---------------------------------------------------------------- TConfGrupo

TDFeSSL* TConfGrupo::ssl() const
{
    // Null when the configuration has no owner. The setters test for this and then only store the
    // value, which lets a configuration be filled and saved on its own.
    if (fpConfiguracoes && fpConfiguracoes->Owner()) return &fpConfiguracoes->Owner()->SSL();
    return nullptr;
}

// ---------------------------------------------------------------- TGeralConf

const QString TGeralConf::kFormatoAlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

TGeralConf::TGeralConf(TConfiguracoes* AOwner) : TConfGrupo(AOwner) {}

// Sets the three separate libraries from one preset. The flag keeps calcSSLLib quiet meanwhile,
// because each single setter would otherwise recompute FSSLLib from a half-changed combination,
// often yielding libCustom.
void TGeralConf::SetSSLLib(TSSLLib v)
{
    FCalcSSLLib = false;
    try {
        switch (v) {
        case libNone:
            SetSSLCryptLib(cryNone);
            SetSSLHttpLib(httpNone);
            SetSSLXmlSignLib(xsNone);
            break;
        case libOpenSSL:
            SetSSLCryptLib(cryOpenSSL);
            SetSSLHttpLib(httpOpenSSL);
            SetSSLXmlSignLib(xsLibXml2);
            break;
        case libCapicom:
            SetSSLCryptLib(cryCapicom);
            SetSSLHttpLib(httpWinINet);
            SetSSLXmlSignLib(xsMsXmlCapicom);
            break;
        case libCapicomRtlSoap:
            SetSSLCryptLib(cryCapicom);
            SetSSLHttpLib(httpIndy);
            SetSSLXmlSignLib(xsMsXmlCapicom);
            break;
        case libWinCrypt:
            SetSSLCryptLib(cryWinCrypt);
            SetSSLHttpLib(httpWinHttp);
            SetSSLXmlSignLib(xsLibXml2);
            break;
        // Custom means the three libraries were chosen one by one, so they are left as they are.
        case libCustom:
            break;
        }
    } catch (...) {
        // A setter may fail after an earlier one has taken effect. Recomputing makes FSSLLib
        // describe what is really set: going from libOpenSSL to libWinCrypt and failing at the
        // HTTP step leaves cryWinCrypt with httpOpenSSL, which is libCustom.
        FCalcSSLLib = true;
        calcSSLLib();
        throw;
    }
    FCalcSSLLib = true;
    // Stored directly because the recalculation was suspended for the three calls above.
    FSSLLib = v;
}

// Works backwards from the three libraries to the preset they form, so choosing them singly or
// loading them from the INI still gives the right FSSLLib.
void TGeralConf::calcSSLLib()
{
    if (!FCalcSSLLib) return;
    struct Linha
    {
        TSSLLib lib;
        TSSLCryptLib c;
        TSSLHttpLib h;
        TSSLXmlSignLib x;
    };
    // Must mirror the switch in SetSSLLib. A preset added only there would be reported as
    // libCustom after the next single change.
    static const Linha tabela[] = {
        {libNone, cryNone, httpNone, xsNone},
        {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
        {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
        {libCapicomRtlSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
        {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
    };
    for (const auto& l : tabela)
        if (l.c == FSSLCryptLib && l.h == FSSLHttpLib && l.x == FSSLXmlSignLib) {
            FSSLLib = l.lib;
            return;
        }
    FSSLLib = libCustom;
}

// The SSL object goes first: if it rejects the library with an exception, the field keeps its
// former value. The two setters below follow the same order.
void TGeralConf::SetSSLCryptLib(TSSLCryptLib v)
{
    if (TDFeSSL* s = ssl()) s->SetSSLCryptLib(v);
    FSSLCryptLib = v;
    calcSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib v)
{
    if (TDFeSSL* s = ssl()) s->SetSSLHttpLib(v);
    FSSLHttpLib = v;
    calcSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib v)
{
    if (TDFeSSL* s = ssl()) s->SetSSLXmlSignLib(v);
    FSSLXmlSignLib = v;
    calcSSLLib();
}

// A format is used only if it holds at least one known marker, since a text without any would make
// all alerts read alike. "Erro: %MSG%" is kept; "Erro" gives the default. The match is
// case-sensitive.
QString TGeralConf::FormatoAlerta() const
{
    static const char* marcadores[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
    if (FFormatoAlerta.isEmpty()) return kFormatoAlertaPadrao;
    for (const char* m : marcadores)
        if (FFormatoAlerta.contains(QLatin1String(m))) return FFormatoAlerta;
    return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& src)
{
    // The three libraries are copied one at a time and calcSSLLib derives the preset, so FSSLLib
    // needs no copy of its own.
    SetSSLCryptLib(src.SSLCryptLib());
    SetSSLHttpLib(src.SSLHttpLib());
    SetSSLXmlSignLib(src.SSLXmlSignLib());
    SetFormaEmissao(src.FormaEmissao());
    SetSalvar(src.Salvar());
    SetExibirErroSchema(src.ExibirErroSchema());
    // Copies the raw field rather than the getter's result, so an unset format stays unset in the
    // copy.
    SetFormatoAlerta(src.FFormatoAlerta);
    SetRetirarAcentos(src.RetirarAcentos());
    SetRetirarEspacos(src.RetirarEspacos());
    SetIdentarXML(src.IdentarXML());
    SetValidarDigest(src.ValidarDigest());
}

void TGeralConf::GravarIni(TIniFile& ini) const
{
    ini.WriteInteger(kDFe, QStringLiteral("SSLCryptLib"), int(FSSLCryptLib));
    ini.WriteInteger(kDFe, QStringLiteral("SSLHttpLib"), int(FSSLHttpLib));
    ini.WriteInteger(kDFe, QStringLiteral("SSLXmlSignLib"), int(FSSLXmlSignLib));
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    ini.WriteInteger(s, QStringLiteral("FormaEmissao"), int(FFormaEmissao));
    ini.WriteBool(s, QStringLiteral("SalvarGer"), FSalvar);
    ini.WriteBool(s, QStringLiteral("ExibirErroSchema"), FExibirErroSchema);
    // Writes the format in effect, so the default text appears in the file when none was
    // configured.
    ini.WriteString(s, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    ini.WriteBool(s, QStringLiteral("RetirarAcentos"), FRetirarAcentos);
    ini.WriteBool(s, QStringLiteral("RetirarEspacos"), FRetirarEspacos);
    ini.WriteBool(s, QStringLiteral("IdentarXML"), FIdentarXML);
    ini.WriteBool(s, QStringLiteral("ValidarDigest"), FValidarDigest);
}

void TGeralConf::LerIni(const TIniFile& ini)
{
    // A number outside 0..max keeps the current setting instead of becoming an invalid enum. The
    // max passed in is the last enumerator accepted, so an enumerator added after it needs this
    // bound raised too.
    auto faixa = [](int v, int max, int def) { return v >= 0 && v <= max ? v : def; };
    // The current value serves both as default for a missing key and as fallback for a bad one.
    // Going through the setter also updates the SSL object.
    SetSSLCryptLib(TSSLCryptLib(faixa(ini.ReadInteger(kDFe, QStringLiteral("SSLCryptLib"), int(FSSLCryptLib)),
                                      int(cryCNGCrypt), int(FSSLCryptLib))));
    SetSSLHttpLib(TSSLHttpLib(
        faixa(ini.ReadInteger(kDFe, QStringLiteral("SSLHttpLib"), int(FSSLHttpLib)), int(httpIndy), int(FSSLHttpLib))));
    SetSSLXmlSignLib(TSSLXmlSignLib(faixa(ini.ReadInteger(kDFe, QStringLiteral("SSLXmlSignLib"), int(FSSLXmlSignLib)),
                                          int(xsLibXml2), int(FSSLXmlSignLib))));
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    SetFormaEmissao(TFiscTipoEmissao(faixa(ini.ReadInteger(s, QStringLiteral("FormaEmissao"), int(FFormaEmissao)),
                                           int(TFiscTipoEmissao::teOffLine), int(FFormaEmissao))));
    SetSalvar(ini.ReadBool(s, QStringLiteral("SalvarGer"), FSalvar));
    SetExibirErroSchema(ini.ReadBool(s, QStringLiteral("ExibirErroSchema"), FExibirErroSchema));
    SetFormatoAlerta(ini.ReadString(s, QStringLiteral("FormatoAlerta"), FFormatoAlerta));
    SetRetirarAcentos(ini.ReadBool(s, QStringLiteral("RetirarAcentos"), FRetirarAcentos));
    SetRetirarEspacos(ini.ReadBool(s, QStringLiteral("RetirarEspacos"), FRetirarEspacos));
    SetIdentarXML(ini.ReadBool(s, QStringLiteral("IdentarXML"), FIdentarXML));
    SetValidarDigest(ini.ReadBool(s, QStringLiteral("ValidarDigest"), FValidarDigest));
}

// ---------------------------------------------------------------- TWebServicesConf

TWebServicesConf::TWebServicesConf(TConfiguracoes* AOwner) : TConfGrupo(AOwner) {}

// An unknown state abbreviation is ignored, leaving name and code as a matching pair. LerIni
// relies on this too: a bad UF in the file keeps the earlier state without an error.
void TWebServicesConf::SetUF(const QString& v)
{
    const int codigo = FiscUF::codigoDaSigla(v);
    if (codigo == 0) return;
    FUF = v;
    FUFCodigo = codigo;
}

// As in the other connection setters here, the live SSL object is updated first and the field
// keeps the value for saving and copying.
void TWebServicesConf::SetProxyHost(const QString& v)
{
    if (TDFeSSL* s = ssl()) s->SetProxyHost(v);
    FProxyHost = v;
}

void TWebServicesConf::SetProxyPort(const QString& v)
{
    if (TDFeSSL* s = ssl()) s->SetProxyPort(v);
    FProxyPort = v;
}

void TWebServicesConf::SetProxyUser(const QString& v)
{
    if (TDFeSSL* s = ssl()) s->SetProxyUser(v);
    FProxyUser = v;
}

// The password is held enciphered in memory and opened only on request. Empty cipher bytes mean no
// password.
QString TWebServicesConf::ProxyPass() const
{
    if (FProxyPassCifrado.isEmpty()) return {};
    QByteArray claro;
    FiscSegredo::DecifrarComChave(FProxyPassCifrado, FChaveProxy, claro);
    return QString::fromUtf8(claro);
}

void TWebServicesConf::SetProxyPass(const QString& v)
{
    if (TDFeSSL* s = ssl()) s->SetProxyPass(v);
    // One random 32-byte key is made on first use and kept for later passwords of this object. It
    // lives in memory only and is unrelated to the INI key.
    if (FChaveProxy.isEmpty()) FChaveProxy = FiscSegredo::Aleatorio(32);
    // An empty password is stored as empty bytes and not enciphered, because ProxyPass takes empty
    // bytes as "none".
    FProxyPassCifrado = v.isEmpty() ? QByteArray() : FiscSegredo::CifrarComChave(v.toUtf8(), FChaveProxy);
}

void TWebServicesConf::SetTimeOut(int v)
{
    if (TDFeSSL* s = ssl()) s->SetTimeOut(v);
    FTimeOut = v;
}

void TWebServicesConf::SetTimeOutPorThread(bool v)
{
    if (TDFeSSL* s = ssl()) s->SetTimeOutPorThread(v);
    FTimeOutPorThread = v;
}

void TWebServicesConf::SetManterConexao(bool v)
{
    if (TDFeSSL* s = ssl()) s->SetManterConexao(v);
    FManterConexao = v;
}

void TWebServicesConf::SetSSLType(TSSLType v)
{
    if (TDFeSSL* s = ssl()) s->SetSSLType(v);
    FSSLType = v;
}

// Every early return leaves FParams as it was, which LerParams has just emptied; that is how it
// learns that the file gave nothing.
void TWebServicesConf::LerParamsIniServicos()
{
    const QString arq = fpConfiguracoes->Arquivos().IniServicos().trimmed();
    if (arq.isEmpty() || !QFileInfo(arq).isFile()) return;
    QFile f(arq);
    if (!f.open(QIODevice::ReadOnly)) return;
    // Split on line feeds, then the carriage return is dropped, so files with either line ending
    // give the same lines. An empty file still yields one empty line and therefore counts as
    // found.
    FParams = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : FParams)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // Records where the lines came from; the built-in resource sets its own text here.
    FOrigemParams = QStringLiteral("arquivo ") + QFileInfo(arq).absoluteFilePath();
}

void TWebServicesConf::LerParamsInterno()
{
    // The last source of parameters, so a missing resource raises instead of leaving the list
    // empty.
    const auto dados = FiscDiretorioServicos::Recurso(FResourceName);
    if (!dados) throw EFiscDFeException(QStringLiteral("Recurso \"%1\" não encontrado no programa").arg(FResourceName));
    FParams = QString::fromUtf8(*dados).split(QLatin1Char('\n'));
    for (QString& l : FParams)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    FOrigemParams = QStringLiteral("recurso interno ") + FResourceName;
}

void TWebServicesConf::LerParams()
{
    // Needed before the file is tried: old lines left in the list would look like a successful
    // read and block the built-in resource.
    FParams.clear();
    LerParamsIniServicos();
    if (FParams.isEmpty()) LerParamsInterno();
}

void TWebServicesConf::Assign(const TWebServicesConf& src)
{
    SetResourceName(src.ResourceName());
    SetVisualizar(src.Visualizar());
    SetUF(src.UF());
    SetAmbiente(src.Ambiente());
    SetProxyHost(src.ProxyHost());
    SetProxyPort(src.ProxyPort());
    SetProxyUser(src.ProxyUser());
    // The password is opened with the source's memory key and enciphered again under this object's
    // own key, so the two never share one.
    SetProxyPass(src.ProxyPass());
    SetAguardarConsultaRet(src.AguardarConsultaRet());
    SetTentativas(src.Tentativas());
    SetIntervaloTentativas(src.IntervaloTentativas());
    SetAjustaAguardaConsultaRet(src.AjustaAguardaConsultaRet());
    SetSalvar(src.Salvar());
    SetParams(src.Params());
    SetTimeOut(src.TimeOut());
    SetTimeOutPorThread(src.TimeOutPorThread());
    SetManterConexao(src.ManterConexao());
    SetQuebradeLinha(src.QuebradeLinha());
    FTimeZoneConf.Assign(src.TimeZoneConf());
    SetSSLType(src.SSLType());
}

void TWebServicesConf::GravarIni(TIniFile& ini) const
{
    ini.WriteString(kDFe, QStringLiteral("UF"), FUF);
    ini.WriteInteger(kDFe, QStringLiteral("TimeZone.Modo"), int(FTimeZoneConf.ModoDeteccao()));
    ini.WriteString(kDFe, QStringLiteral("TimeZone.Str"), FTimeZoneConf.TimeZone());
    ini.WriteString(kProxy, QStringLiteral("Servidor"), FProxyHost);
    ini.WriteString(kProxy, QStringLiteral("Porta"), FProxyPort);
    ini.WriteString(kProxy, QStringLiteral("Usuario"), FProxyUser);
    // Opened from memory and enciphered again with the INI key, since the memory key is lost when
    // the program ends.
    FiscIniSegredo::Gravar(ini, kProxy, QStringLiteral("Senha"), ProxyPass().toUtf8(),
                           fpConfiguracoes->ChaveCryptINI());
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    ini.WriteInteger(s, QStringLiteral("Ambiente"), int(FAmbiente));
    ini.WriteBool(s, QStringLiteral("SalvarWS"), FSalvar);
    ini.WriteInteger(s, QStringLiteral("Timeout"), FTimeOut);
    ini.WriteBool(s, QStringLiteral("TimeoutPorThread"), FTimeOutPorThread);
    ini.WriteBool(s, QStringLiteral("Visualizar"), FVisualizar);
    ini.WriteBool(s, QStringLiteral("AjustaAguardaConsultaRet"), FAjustaAguardaConsultaRet);
    ini.WriteInteger(s, QStringLiteral("AguardarConsultaRet"), int(FAguardarConsultaRet));
    ini.WriteInteger(s, QStringLiteral("IntervaloTentativas"), int(FIntervaloTentativas));
    ini.WriteInteger(s, QStringLiteral("Tentativas"), FTentativas);
    ini.WriteInteger(s, QStringLiteral("SSLType"), int(FSSLType));
    ini.WriteString(s, QStringLiteral("QuebradeLinha"), FQuebradeLinha);
}

void TWebServicesConf::LerIni(const TIniFile& ini, bool ValidarAmbiente)
{
    SetUF(ini.ReadString(kDFe, QStringLiteral("UF"), FUF));
    // A mode outside the enum range leaves the present one in force.
    const int modo = ini.ReadInteger(kDFe, QStringLiteral("TimeZone.Modo"), int(FTimeZoneConf.ModoDeteccao()));
    if (modo >= int(tzSistema) && modo <= int(tzManual)) FTimeZoneConf.SetModoDeteccao(TTimeZoneModoDeteccao(modo));
    FTimeZoneConf.SetTimeZone(ini.ReadString(kDFe, QStringLiteral("TimeZone.Str"), FTimeZoneConf.TimeZone()));
    SetProxyHost(ini.ReadString(kProxy, QStringLiteral("Servidor"), FProxyHost));
    SetProxyPort(ini.ReadString(kProxy, QStringLiteral("Porta"), FProxyPort));
    SetProxyUser(ini.ReadString(kProxy, QStringLiteral("Usuario"), FProxyUser));
    QByteArray senha;
    // A missing password key clears the password, unlike the plain fields around it, which keep
    // their current value. Otherwise an old password could be paired with a newly loaded proxy.
    if (FiscIniSegredo::Ler(ini, kProxy, QStringLiteral("Senha"), fpConfiguracoes->ChaveCryptINI(), senha))
        SetProxyPass(QString::fromUtf8(senha));
    else
        SetProxyPass(QString());
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    const int amb = ini.ReadInteger(s, QStringLiteral("Ambiente"), int(FAmbiente));
    // Only 0 and 1 are accepted. With ValidarAmbiente set, a value such as 2 raises; without it
    // the current environment stays. When it raises, the state, time zone and proxy read above
    // have already been applied.
    if (amb < 0 || amb > 1) {
        if (ValidarAmbiente)
            throw EFiscException(QStringLiteral("%1 não é valor válido para TFiscTipoAmbiente").arg(amb));
    } else {
        SetAmbiente(TFiscTipoAmbiente(amb));
    }
    SetSalvar(ini.ReadBool(s, QStringLiteral("SalvarWS"), FSalvar));
    SetTimeOut(ini.ReadInteger(s, QStringLiteral("Timeout"), FTimeOut));
    SetTimeOutPorThread(ini.ReadBool(s, QStringLiteral("TimeoutPorThread"), FTimeOutPorThread));
    SetVisualizar(ini.ReadBool(s, QStringLiteral("Visualizar"), FVisualizar));
    SetAjustaAguardaConsultaRet(ini.ReadBool(s, QStringLiteral("AjustaAguardaConsultaRet"), FAjustaAguardaConsultaRet));
    // Negative numbers are cut to 0 before the cast; -5 would otherwise become 4294967291. The
    // retry interval below gets the same treatment.
    SetAguardarConsultaRet(
        unsigned(qMax(0, ini.ReadInteger(s, QStringLiteral("AguardarConsultaRet"), int(FAguardarConsultaRet)))));
    SetIntervaloTentativas(
        unsigned(qMax(0, ini.ReadInteger(s, QStringLiteral("IntervaloTentativas"), int(FIntervaloTentativas)))));
    SetTentativas(ini.ReadInteger(s, QStringLiteral("Tentativas"), FTentativas));
    const int tipo = ini.ReadInteger(s, QStringLiteral("SSLType"), int(FSSLType));
    // Out-of-range values are dropped here and the current protocol stays.
    if (tipo >= int(LT_all) && tipo <= int(LT_SSHv2)) SetSSLType(TSSLType(tipo));
    SetQuebradeLinha(ini.ReadString(s, QStringLiteral("QuebradeLinha"), FQuebradeLinha));
}

// ---------------------------------------------------------------- TCertificadosConf

TCertificadosConf::TCertificadosConf(TConfiguracoes* AOwner) : TConfGrupo(AOwner) {}

void TCertificadosConf::SetURLPFX(const QString& v)
{
    if (TDFeSSL* s = ssl()) s->SetURLPFX(v);
    FURLPFX = v;
}

void TCertificadosConf::SetArquivoPFX(const QString& v)
{
    if (TDFeSSL* s = ssl()) s->SetArquivoPFX(v);
    FArquivoPFX = v;
}

void TCertificadosConf::SetDadosPFX(const QByteArray& v)
{
    if (TDFeSSL* s = ssl()) s->SetDadosPFX(v);
    FDadosPFX = v;
}

// Blanks are removed and letters raised, so "12 ab 3f" and "12AB3F" count as the same certificate.
void TCertificadosConf::SetNumeroSerie(const QString& v)
{
    QString n;
    for (QChar c : v)
        if (!c.isSpace()) n.append(c.toUpper());
    // An unchanged number returns before the SSL object is touched.
    if (n == FNumeroSerie) return;
    if (TDFeSSL* s = ssl()) s->SetNumeroSerie(n);
    FNumeroSerie = n;
}

// Opens the password with the key made by the last effective SetSenha. Both fields must change
// together, or the stored bytes can no longer be read.
QByteArray TCertificadosConf::Senha() const
{
    if (FSenhaCifrada.isEmpty()) return {};
    QByteArray claro;
    FiscSegredo::DecifrarComChave(FSenhaCifrada, FChaveSenha, claro);
    return claro;
}

// The key field also marks that a password has been set before. On the first call it is empty, so
// even an empty password passes the two checks below and reaches the SSL object.
void TCertificadosConf::SetSenha(const QByteArray& v)
{
    // The same password again changes nothing (not even the key).
    if (!FChaveSenha.isEmpty() && !FSenhaCifrada.isEmpty() && Senha() == v) return;
    // Handles a repeated empty password, which has no cipher bytes to compare.
    if (!FChaveSenha.isEmpty() && FSenhaCifrada.isEmpty() && v.isEmpty()) return;
    // Each changed password gets a new key, unlike the proxy password, which keeps its first one.
    FChaveSenha = FiscSegredo::Aleatorio(32);
    FSenhaCifrada = v.isEmpty() ? QByteArray() : FiscSegredo::CifrarComChave(v, FChaveSenha);
    if (TDFeSSL* s = ssl()) s->SetSenha(v);
}

void TCertificadosConf::Assign(const TCertificadosConf& src)
{
    SetURLPFX(src.URLPFX());
    SetArquivoPFX(src.ArquivoPFX());
    SetDadosPFX(src.DadosPFX());
    SetNumeroSerie(src.NumeroSerie());
    // Enciphered again here under a key of this object; the source's key is not copied.
    SetSenha(src.Senha());
    SetVerificarValidade(src.VerificarValidade());
}

void TCertificadosConf::GravarIni(TIniFile& ini) const
{
    ini.WriteString(kDFe, QStringLiteral("URLPFX"), FURLPFX);
    ini.WriteString(kDFe, QStringLiteral("ArquivoPFX"), FArquivoPFX);
    // The PFX holds the private key: its bytes are enciphered like the passwords.
    FiscIniSegredo::Gravar(ini, kDFe, QStringLiteral("DadosPFX"), FDadosPFX, fpConfiguracoes->ChaveCryptINI());
    // Without an INI key, this call and the one above remove their entries from the file, so the
    // password and the PFX bytes must be supplied again after loading.
    FiscIniSegredo::Gravar(ini, kDFe, QStringLiteral("Senha"), Senha(), fpConfiguracoes->ChaveCryptINI());
    ini.WriteString(kDFe, QStringLiteral("NumeroSerie"), FNumeroSerie);
    ini.WriteBool(kDFe, QStringLiteral("VerificarValidade"), FVerificarValidade);
}

void TCertificadosConf::LerIni(const TIniFile& ini)
{
    SetURLPFX(ini.ReadString(kDFe, QStringLiteral("URLPFX"), FURLPFX));
    SetArquivoPFX(ini.ReadString(kDFe, QStringLiteral("ArquivoPFX"), FArquivoPFX));
    QByteArray v;
    // Absent PFX data clears what is in memory, so the bytes of a previously loaded certificate do
    // not outlive the load.
    SetDadosPFX(FiscIniSegredo::Ler(ini, kDFe, QStringLiteral("DadosPFX"), fpConfiguracoes->ChaveCryptINI(), v)
                    ? v
                    : QByteArray());
    // v may still hold the PFX bytes from the call above. When the key is absent Ler leaves it
    // alone, so the false branch must supply an empty value and not v.
    SetSenha(FiscIniSegredo::Ler(ini, kDFe, QStringLiteral("Senha"), fpConfiguracoes->ChaveCryptINI(), v)
                 ? v
                 : QByteArray());
    SetNumeroSerie(ini.ReadString(kDFe, QStringLiteral("NumeroSerie"), FNumeroSerie));
    SetVerificarValidade(ini.ReadBool(kDFe, QStringLiteral("VerificarValidade"), FVerificarValidade));
}

// ---------------------------------------------------------------- TArquivosConf

QString TOrdenacaoPathItem::DisplayName() const
{
    switch (Item) {
    case opNenhum:
        return QStringLiteral("(nenhum)");
    case opCNPJ:
        return QStringLiteral("CNPJ");
    case opModelo:
        return QStringLiteral("Modelo");
    case opData:
        return QStringLiteral("Data");
    case opLiteral:
        return QStringLiteral("Literal");
    case opIE:
        return QStringLiteral("IE");
    }
    // Reached only for a number outside the enumerators.
    return {};
}

TArquivosConf::TArquivosConf(TConfiguracoes* AOwner) : TConfGrupo(AOwner) {}

// Fills the default on first use and keeps it in the field, although the method is const. Without
// an owner no default is made and the result can be empty. The returned path ends in a slash, so
// callers may append a name directly.
QString TArquivosConf::PathSalvar() const
{
    if (FPathSalvar.isEmpty() && fpConfiguracoes->Owner())
        FPathSalvar = TConfiguracoes::PastaPrograma() + QStringLiteral("Docs");
    return comBarra(FPathSalvar);
}

QString TArquivosConf::PathSchemas() const
{
    if (FPathSchemas.isEmpty() && fpConfiguracoes->Owner())
        FPathSchemas = TConfiguracoes::PastaPrograma() + QStringLiteral("Schemas");
    return comBarra(FPathSchemas);
}

// The default is built once, from the folder and the resource name of that moment, and then kept.
// A later change of the resource name does not alter it unless the path is emptied.
QString TArquivosConf::IniServicos() const
{
    if (FIniServicos.isEmpty() && fpConfiguracoes->Owner()) {
        // FISC_SERVICOS_PASTA names the folder of the services files in place of the program's
        // (the training sandbox's directory lives in the demo folder, not beside the programs).
        const QString pasta = qEnvironmentVariable("FISC_SERVICOS_PASTA");
        // Both folder choices end in a slash before the file name is joined.
        FIniServicos = (pasta.isEmpty() ? TConfiguracoes::PastaPrograma() : comBarra(pasta)) +
                       fpConfiguracoes->WebServices().ResourceName() + QStringLiteral(".ini");
    }
    return FIniServicos;
}

// Together with SetSepararPorDia this keeps one rule: separation by day implies separation by
// month. GetPath relies on it, as it adds the day folder only inside the month branch.
void TArquivosConf::SetSepararPorMes(bool v)
{
    FSepararPorMes = v;
    if (!v) FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool v)
{
    FSepararPorDia = v;
    if (v) FSepararPorMes = true;
}

// Builds the folder level by level, creates it and returns it. With base "/docs", CNPJ, year,
// month and literal switched on, the literal "NFe" and a date in March 2025, the result is
// "/docs", the CNPJ, then "2025/03/NFe". A separating slash is added before each level, so a
// result with levels normally has none at its end.
QString TArquivosConf::GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ, const QString& IE,
                               const QDateTime& Data, const QString& ModeloDescr)
{
    QString dir = APath.isEmpty() ? PathSalvar() : APath;
    auto nivel = [&dir](const QString& n) { dir = comBarra(dir) + n; };

    // The switches define the order only when none exists yet. An order that is already filled, by
    // the caller or by an earlier call, is used as it stands.
    if (FOrdenacaoPath.Count() == 0) {
        if (FSepararPorCNPJ) FOrdenacaoPath.Add(opCNPJ);
        if (FSepararPorIE) FOrdenacaoPath.Add(opIE);
        if (FSepararPorModelo) FOrdenacaoPath.Add(opModelo);
        if (FSepararPorAno || FSepararPorMes || FSepararPorDia) FOrdenacaoPath.Add(opData);
        if (FAdicionarLiteral) FOrdenacaoPath.Add(opLiteral);
    }

    for (int i = 0; i < FOrdenacaoPath.Count(); ++i) {
        switch (FOrdenacaoPath.Items(i).Item) {
        case opCNPJ: {
            QString doc = FiscTexto::SomenteLetrasEDigitos(CNPJ);
            if (doc.isEmpty()) {
                // Without a CNPJ from the caller, the one in the certificate is tried. If that
                // gives nothing either, the level is left out and no error is raised.
                if (TDFeSSL* s = ssl()) {
                    try {
                        doc = FiscTexto::SomenteLetrasEDigitos(s->CertCNPJ());
                    } catch (const EFiscException&) {
                        doc.clear(); // no certificate to take it from
                    }
                }
            }
            if (!doc.isEmpty()) nivel(doc);
            break;
        }
        case opModelo: {
            QString modelo = ModeloDescr;
            // The owner supplies the model name when the caller passes none, as both download
            // methods do.
            if (modelo.isEmpty() && fpConfiguracoes->Owner()) modelo = fpConfiguracoes->Owner()->GetNomeModeloDFe();
            nivel(modelo);
            break;
        }
        case opData: {
            // An invalid or missing date files the document under today.
            const QDateTime quando = Data.isValid() ? Data : QDateTime::currentDateTime();
            if (FSepararPorAno) nivel(quando.toString(QStringLiteral("yyyy")));
            if (FSepararPorMes) {
                // Without a year folder the month carries the year, "202503" instead of "03", so
                // the same month of different years does not share a folder.
                nivel(FSepararPorAno ? quando.toString(QStringLiteral("MM"))
                                     : quando.toString(QStringLiteral("yyyyMM")));
                if (FSepararPorDia) nivel(quando.toString(QStringLiteral("dd")));
            }
            break;
        }
        case opLiteral:
            // Skips the literal when the path already ends with it: "/docs/NFe/" with "NFe" does
            // not become "/docs/NFe/NFe". The slash is removed first so that the comparison sees
            // the name.
            if (!ALiteral.isEmpty() && !semBarra(dir).endsWith(ALiteral)) nivel(ALiteral);
            break;
        case opIE: {
            // Punctuation is dropped, and an IE with nothing left adds no level.
            const QString d = FiscTexto::SomenteDigitos(IE);
            if (!d.isEmpty()) nivel(d);
            break;
        }
        case opNenhum:
            break;
        }
    }

    // mkpath creates missing parents and also succeeds when the folder already exists, so repeated
    // calls are harmless.
    if (!QDir().mkpath(dir)) throw EFiscDFeException(QStringLiteral("Não foi possível criar a pasta: ") + dir);
    return dir;
}

QString TArquivosConf::baseDownload(const QString& xNome)
{
    // The save folder becomes the download folder on first use and is stored, so a later change of
    // PathSalvar does not move the downloads.
    if (FDownloadDFe.PathDownload.isEmpty()) FDownloadDFe.PathDownload = PathSalvar();
    QString base = FDownloadDFe.PathDownload;
    // Reduced to letters and digits first, so separators in a name cannot create further levels.
    // An empty result adds no folder.
    const QString nome = FiscTexto::SomenteLetrasEDigitos(xNome);
    if (FDownloadDFe.SepararPorNome && !nome.isEmpty()) base = comBarra(base) + nome;
    return base;
}

QString TArquivosConf::GetPathDownload(const QString& xNome, const QString& CNPJ, const QString& IE,
                                       const QDateTime& Data)
{
    // The download base takes the place of the save folder, and the same ordering and switches are
    // then applied below it.
    return GetPath(baseDownload(xNome), QStringLiteral("Down"), CNPJ, IE, Data, QString());
}

QString TArquivosConf::GetPathDownloadEvento(TFiscTipoEvento tipoEvento, const QString& xNome, const QString& CNPJ,
                                             const QString& IE, const QDateTime& Data)
{
    QString dir = GetPath(baseDownload(xNome), QStringLiteral("Evento"), CNPJ, IE, Data, QString());
    // The event type gets a folder only when literals are on, below the "Evento" level. GetPath
    // has created the path only up to that level, so this last one needs its own mkpath.
    if (FAdicionarLiteral) {
        dir = comBarra(dir) + FiscDFe::Conversao::TpEventoToStr(tipoEvento);
        if (!QDir().mkpath(dir)) throw EFiscDFeException(QStringLiteral("Não foi possível criar a pasta: ") + dir);
    }
    return dir;
}

void TArquivosConf::Assign(const TArquivosConf& src)
{
    // The three paths are copied as raw fields, so one that is still unset stays unset and this
    // object works out its own default later.
    SetPathSalvar(src.FPathSalvar);
    SetPathSchemas(src.FPathSchemas);
    SetIniServicos(src.FIniServicos);
    SetSalvar(src.Salvar());
    SetAdicionarLiteral(src.AdicionarLiteral());
    SetSepararPorCNPJ(src.SepararPorCNPJ());
    SetSepararPorIE(src.SepararPorIE());
    SetSepararPorModelo(src.SepararPorModelo());
    SetSepararPorAno(src.SepararPorAno());
    // Month goes before day: copying them the other way round gives the same pair only while the
    // source obeys the rule that day implies month.
    SetSepararPorMes(src.SepararPorMes());
    SetSepararPorDia(src.SepararPorDia());
    // Cleared first so that the source's items replace the order instead of being added to it. An
    // empty source order leaves GetPath to build one from the switches just copied.
    FOrdenacaoPath.Clear();
    for (int i = 0; i < src.OrdenacaoPath().Count(); ++i) FOrdenacaoPath.Add(src.OrdenacaoPath().Items(i).Item);
    FDownloadDFe.Assign(src.DownloadDFe());
}

void TArquivosConf::GravarIni(TIniFile& ini) const
{
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    // The getters are used here, so the file receives full default paths even if nobody set them.
    // The download folder further down is written as stored and may be empty.
    ini.WriteString(s, QStringLiteral("PathSalvar"), PathSalvar());
    ini.WriteString(s, QStringLiteral("PathSchemas"), PathSchemas());
    ini.WriteString(s, QStringLiteral("IniServicos"), IniServicos());
    ini.WriteBool(s, QStringLiteral("SalvarArq"), FSalvar);
    ini.WriteBool(s, QStringLiteral("AdicionarLiteral"), FAdicionarLiteral);
    ini.WriteBool(s, QStringLiteral("SepararPorCNPJ"), FSepararPorCNPJ);
    ini.WriteBool(s, QStringLiteral("SepararPorIE"), FSepararPorIE);
    ini.WriteBool(s, QStringLiteral("SepararPorModelo"), FSepararPorModelo);
    ini.WriteBool(s, QStringLiteral("SepararPorAno"), FSepararPorAno);
    ini.WriteBool(s, QStringLiteral("SepararPorMes"), FSepararPorMes);
    ini.WriteBool(s, QStringLiteral("SepararPorDia"), FSepararPorDia);
    ini.WriteString(s, QStringLiteral("Download.PathDownload"), FDownloadDFe.PathDownload);
    ini.WriteBool(s, QStringLiteral("Download.SepararPorNome"), FDownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const TIniFile& ini)
{
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    // The raw fields are the defaults, so a missing key does not force a default path to be worked
    // out now.
    SetPathSalvar(ini.ReadString(s, QStringLiteral("PathSalvar"), FPathSalvar));
    SetPathSchemas(ini.ReadString(s, QStringLiteral("PathSchemas"), FPathSchemas));
    SetIniServicos(ini.ReadString(s, QStringLiteral("IniServicos"), FIniServicos));
    SetSalvar(ini.ReadBool(s, QStringLiteral("SalvarArq"), FSalvar));
    SetAdicionarLiteral(ini.ReadBool(s, QStringLiteral("AdicionarLiteral"), FAdicionarLiteral));
    SetSepararPorCNPJ(ini.ReadBool(s, QStringLiteral("SepararPorCNPJ"), FSepararPorCNPJ));
    SetSepararPorIE(ini.ReadBool(s, QStringLiteral("SepararPorIE"), FSepararPorIE));
    SetSepararPorModelo(ini.ReadBool(s, QStringLiteral("SepararPorModelo"), FSepararPorModelo));
    SetSepararPorAno(ini.ReadBool(s, QStringLiteral("SepararPorAno"), FSepararPorAno));
    // Month is read before day. With month off and day on in the file, the second setter turns
    // month back on; with month off and no day entry, day has already been reset and stays off.
    SetSepararPorMes(ini.ReadBool(s, QStringLiteral("SepararPorMes"), FSepararPorMes));
    SetSepararPorDia(ini.ReadBool(s, QStringLiteral("SepararPorDia"), FSepararPorDia));
    FDownloadDFe.PathDownload = ini.ReadString(s, QStringLiteral("Download.PathDownload"), FDownloadDFe.PathDownload);
    FDownloadDFe.SepararPorNome =
        ini.ReadBool(s, QStringLiteral("Download.SepararPorNome"), FDownloadDFe.SepararPorNome);
}

// ---------------------------------------------------------------- TRespTecConf

TRespTecConf::TRespTecConf(TConfiguracoes* AOwner) : TConfGrupo(AOwner) {}

void TRespTecConf::Assign(const TRespTecConf& src)
{
    SetIdCSRT(src.IdCSRT());
    SetCSRT(src.CSRT());
}

void TRespTecConf::GravarIni(TIniFile& ini) const
{
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    ini.WriteInteger(s, QStringLiteral("IdCSRT"), FIdCSRT);
    // Stored under the INI key like the passwords, but in the session section, so each session can
    // have its own.
    FiscIniSegredo::Gravar(ini, s, QStringLiteral("CSRT"), FCSRT.toUtf8(), fpConfiguracoes->ChaveCryptINI());
}

void TRespTecConf::LerIni(const TIniFile& ini)
{
    const QString s = fpConfiguracoes->SessaoIni();
    if (s.isEmpty()) return;
    SetIdCSRT(ini.ReadInteger(s, QStringLiteral("IdCSRT"), FIdCSRT));
    QByteArray v;
    // A missing key keeps the current CSRT, whereas the certificate and proxy secrets are cleared
    // in that case.
    if (FiscIniSegredo::Ler(ini, s, QStringLiteral("CSRT"), fpConfiguracoes->ChaveCryptINI(), v))
        SetCSRT(QString::fromUtf8(v));
}

// ---------------------------------------------------------------- TConfiguracoes

TConfiguracoes::TConfiguracoes(TFiscDFe* AOwner) : FOwner(AOwner) {}

// The section name decides whether session settings are saved and loaded at all. The groups are
// not created here but on first access.
TConfiguracoes::TConfiguracoes(TFiscDFe* AOwner, const QString& aSessaoIni) : FOwner(AOwner), FSessaoIni(aSessaoIni) {}

TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::criarGrupos()
{
    // FGeral stands for all five groups: they are made together, so its presence means there is
    // nothing left to do. This lets every accessor call the method freely.
    if (FGeral) return;
    FGeral = CreateGeralConf();
    FWebServices = CreateWebServicesConf();
    FCertificados = CreateCertificadosConf();
    FArquivos = CreateArquivosConf();
    FRespTec = CreateRespTecConf();
    FGeral->SetName(QStringLiteral("GeralConf"));
    FWebServices->SetName(QStringLiteral("WebServicesConf"));
    FCertificados->SetName(QStringLiteral("CertificadosConf"));
    FArquivos->SetName(QStringLiteral("ArquivosConf"));
    FRespTec->SetName(QStringLiteral("RespTecConf"));
}

// Like the accessors below, it creates the groups if needed, so the reference is usable even on a
// new object.
TGeralConf& TConfiguracoes::Geral()
{
    criarGrupos();
    return *FGeral;
}
TWebServicesConf& TConfiguracoes::WebServices()
{
    criarGrupos();
    return *FWebServices;
}
TCertificadosConf& TConfiguracoes::Certificados()
{
    criarGrupos();
    return *FCertificados;
}
TArquivosConf& TConfiguracoes::Arquivos()
{
    criarGrupos();
    return *FArquivos;
}
TRespTecConf& TConfiguracoes::RespTec()
{
    criarGrupos();
    return *FRespTec;
}

std::unique_ptr<TGeralConf> TConfiguracoes::CreateGeralConf()
{
    // Passing this gives the group its way back to the owner, the session name and the INI key.
    return std::make_unique<TGeralConf>(this);
}
std::unique_ptr<TWebServicesConf> TConfiguracoes::CreateWebServicesConf()
{
    return std::make_unique<TWebServicesConf>(this);
}
std::unique_ptr<TCertificadosConf> TConfiguracoes::CreateCertificadosConf()
{
    return std::make_unique<TCertificadosConf>(this);
}
std::unique_ptr<TArquivosConf> TConfiguracoes::CreateArquivosConf()
{
    return std::make_unique<TArquivosConf>(this);
}
std::unique_ptr<TRespTecConf> TConfiguracoes::CreateRespTecConf()
{
    return std::make_unique<TRespTecConf>(this);
}

// Copies the contents of the groups only; owner, session name and INI key stay those of the
// target. The setters run on this side, so this object's own SSL object receives the values.
void TConfiguracoes::Assign(const TConfiguracoes& De)
{
    Geral().Assign(De.Geral());
    WebServices().Assign(De.WebServices());
    Certificados().Assign(De.Certificados());
    Arquivos().Assign(De.Arquivos());
    RespTec().Assign(De.RespTec());
}

// Each group writes its own keys into the same INI object; entries that belong to none of them are
// left alone.
void TConfiguracoes::GravarIni(TIniFile& AIni) const
{
    Geral().GravarIni(AIni);
    WebServices().GravarIni(AIni);
    Certificados().GravarIni(AIni);
    Arquivos().GravarIni(AIni);
    RespTec().GravarIni(AIni);
}

// Groups are loaded in turn with no rollback. If one raises, for an invalid environment or a
// secret that cannot be deciphered, those before it keep the values already read.
void TConfiguracoes::LerIni(const TIniFile& AIni, bool ValidarAmbiente)
{
    Geral().LerIni(AIni);
    WebServices().LerIni(AIni, ValidarAmbiente);
    Certificados().LerIni(AIni);
    Arquivos().LerIni(AIni);
    RespTec().LerIni(AIni);
}

void TConfiguracoes::LerParams(const QString& NomeArqParams)
{
    QFile f(NomeArqParams);
    // The file test also turns away folders. A file named explicitly must exist, so this raises,
    // whereas the group's own LerParams falls back to the built-in resource.
    if (!QFileInfo(NomeArqParams).isFile() || !f.open(QIODevice::ReadOnly))
        throw EFiscDFeException(QStringLiteral("Arquivo de Parâmetro não encontrado: ") + NomeArqParams);
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // Replaces the whole list; nothing is merged with the parameters held before.
    WebServices().SetParams(linhas);
}

QString TConfiguracoes::PastaPrograma()
{
    // Qt knows the program's folder only once an application object exists; without one the
    // current folder is used.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return comBarra(dir);
}
