#pragma once
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscConversao.h"
#include "common/base/FiscTimeZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFiscDFe;
class TConfiguracoes;
class TIniFile;

// Secrets in an INI file (passwords, the PFX, security codes), shared by every configuration
// group that keeps one.
namespace FiscIniSegredo {
// Writes the value enciphered with the INI key; without a key nothing is written and an old
// value of that key is removed, so no stale secret stays behind.
void Gravar(TIniFile& ini, const QString& secao, const QString& chave, const QByteArray& valor,
            const QByteArray& chaveCrypt);
// Reads a secret; false when the key is absent. A value enciphered with another key (or
// damaged) raises EFiscDFeException; a value of an older file is Base64 of the plain text.
[[nodiscard]] bool Ler(const TIniFile& ini, const QString& secao, const QString& chave, const QByteArray& chaveCrypt,
                       QByteArray& valor);
} // namespace FiscIniSegredo

// Configuration tree of a fiscal-document engine: general behaviour, web services,
// certificate, files and folders, responsible technician. The groups belong to the
// configuration; setters marked "forwards" also copy the value into the security
// facade of the owning engine (when there is one).

class TConfGrupo
{
public:
    explicit TConfGrupo(TConfiguracoes* AOwner) : fpConfiguracoes(AOwner) {}
    virtual ~TConfGrupo() = default;
    TConfGrupo(const TConfGrupo&) = delete;
    TConfGrupo& operator=(const TConfGrupo&) = delete;
    TConfiguracoes* Configuracoes() const { return fpConfiguracoes; }
    QString Name() const { return m_name; }
    void SetName(const QString& n) { m_name = n; }

protected:
    // The owning engine's facade, or null when the configuration has no owner.
    TDFeSSL* ssl() const;
    TConfiguracoes* fpConfiguracoes;
    QString m_name;
};

class TGeralConf : public TConfGrupo
{
public:
    explicit TGeralConf(TConfiguracoes* AOwner);
    virtual void Assign(const TGeralConf& src);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);

    TSSLLib SSLLib() const { return FSSLLib; }
    void SetSSLLib(TSSLLib v);
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v); // forwards
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v); // forwards
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v); // forwards

    TFiscTipoEmissao FormaEmissao() const { return FFormaEmissao; }
    virtual void SetFormaEmissao(TFiscTipoEmissao v) { FFormaEmissao = v; }
    int FormaEmissaoCodigo() const { return int(FFormaEmissao) + 1; }
    bool Salvar() const { return FSalvar; }
    void SetSalvar(bool v) { FSalvar = v; }
    bool ExibirErroSchema() const { return FExibirErroSchema; }
    void SetExibirErroSchema(bool v) { FExibirErroSchema = v; }
    // The stored template, or the default when it is empty or has no placeholder.
    QString FormatoAlerta() const;
    void SetFormatoAlerta(const QString& v) { FFormatoAlerta = v; }
    bool RetirarAcentos() const { return FRetirarAcentos; }
    void SetRetirarAcentos(bool v) { FRetirarAcentos = v; }
    bool RetirarEspacos() const { return FRetirarEspacos; }
    void SetRetirarEspacos(bool v) { FRetirarEspacos = v; }
    bool IdentarXML() const { return FIdentarXML; }
    void SetIdentarXML(bool v) { FIdentarXML = v; }
    bool ValidarDigest() const { return FValidarDigest; }
    void SetValidarDigest(bool v) { FValidarDigest = v; }

    static const QString kFormatoAlertaPadrao;

private:
    void calcSSLLib();

    TSSLLib FSSLLib = libNone;
    TSSLCryptLib FSSLCryptLib = cryNone;
    TSSLHttpLib FSSLHttpLib = httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = xsNone;
    bool FCalcSSLLib = true;
    TFiscTipoEmissao FFormaEmissao = TFiscTipoEmissao::teNormal;
    bool FSalvar = true;
    bool FExibirErroSchema = true;
    QString FFormatoAlerta;
    bool FRetirarAcentos = true;
    bool FRetirarEspacos = true;
    bool FIdentarXML = false;
    bool FValidarDigest = true;
};

class TWebServicesConf : public TConfGrupo
{
public:
    explicit TWebServicesConf(TConfiguracoes* AOwner);
    virtual void LerParamsIniServicos();
    virtual void LerParamsInterno();
    virtual void Assign(const TWebServicesConf& src);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni, bool ValidarAmbiente = false);
    // Fills Params with the services INI: the file Arquivos.IniServicos when it exists,
    // else the directory resource named ResourceName (FiscDiretorioServicos.h).
    virtual void LerParams();

    QString ResourceName() const { return FResourceName; }
    void SetResourceName(const QString& v) { FResourceName = v; }
    bool Visualizar() const { return FVisualizar; }
    void SetVisualizar(bool v) { FVisualizar = v; }
    QString UF() const { return FUF; }
    // Exact, case-sensitive look-up; an unknown state is ignored.
    void SetUF(const QString& v);
    int UFCodigo() const { return FUFCodigo; }
    TFiscTipoAmbiente Ambiente() const { return FAmbiente; }
    void SetAmbiente(TFiscTipoAmbiente v) { FAmbiente = v; }
    int AmbienteCodigo() const { return FAmbiente == TFiscTipoAmbiente::taProducao ? 1 : 2; }
    QString ProxyHost() const { return FProxyHost; }
    void SetProxyHost(const QString& v); // forwards
    QString ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const QString& v); // forwards
    QString ProxyUser() const { return FProxyUser; }
    void SetProxyUser(const QString& v); // forwards
    QString ProxyPass() const;
    void SetProxyPass(const QString& v); // forwards; held enciphered
    unsigned AguardarConsultaRet() const { return FAguardarConsultaRet; }
    void SetAguardarConsultaRet(unsigned v) { FAguardarConsultaRet = v; }
    int Tentativas() const { return FTentativas; }
    void SetTentativas(int v) { FTentativas = v <= 0 ? 5 : v; }
    unsigned IntervaloTentativas() const { return FIntervaloTentativas; }
    void SetIntervaloTentativas(unsigned v) { FIntervaloTentativas = v < 1000 ? 1000 : v; }
    bool AjustaAguardaConsultaRet() const { return FAjustaAguardaConsultaRet; }
    void SetAjustaAguardaConsultaRet(bool v) { FAjustaAguardaConsultaRet = v; }
    bool Salvar() const { return FSalvar; }
    void SetSalvar(bool v) { FSalvar = v; }
    const QStringList& Params() const { return FParams; }
    void SetParams(const QStringList& v) { FParams = v; }
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int v); // forwards
    bool TimeOutPorThread() const { return FTimeOutPorThread; }
    void SetTimeOutPorThread(bool v); // forwards
    // The connection to the authority kept open from one request to the next of this engine
    // (off by default: every request opens its own). Not read from or written to the INI.
    bool ManterConexao() const { return FManterConexao; }
    void SetManterConexao(bool v); // forwards
    QString QuebradeLinha() const { return FQuebradeLinha; }
    void SetQuebradeLinha(const QString& v) { FQuebradeLinha = v; }
    TTimeZoneConf& TimeZoneConf() { return FTimeZoneConf; }
    const TTimeZoneConf& TimeZoneConf() const { return FTimeZoneConf; }
    TSSLType SSLType() const { return FSSLType; }
    void SetSSLType(TSSLType v); // forwards

    // Where the last LerParams took the text from ("arquivo <path>" / "recurso <name>").
    QString OrigemParams() const { return FOrigemParams; }

private:
    QString FResourceName = QStringLiteral("FiscServicos");
    bool FVisualizar = false;
    QString FUF = QStringLiteral("SP");
    int FUFCodigo = 35;
    TFiscTipoAmbiente FAmbiente = TFiscTipoAmbiente::taHomologacao;
    QString FProxyHost, FProxyPort, FProxyUser;
    QByteArray FProxyPassCifrado, FChaveProxy;
    unsigned FAguardarConsultaRet = 0;
    int FTentativas = 5;
    unsigned FIntervaloTentativas = 1000;
    bool FAjustaAguardaConsultaRet = false;
    bool FSalvar = false;
    QStringList FParams;
    int FTimeOut = 5000;
    bool FTimeOutPorThread = false;
    bool FManterConexao = false;
    QString FQuebradeLinha = QStringLiteral("|");
    TTimeZoneConf FTimeZoneConf;
    TSSLType FSSLType = LT_TLSv1_2;
    QString FOrigemParams;
};

class TCertificadosConf : public TConfGrupo
{
public:
    explicit TCertificadosConf(TConfiguracoes* AOwner);
    virtual void Assign(const TCertificadosConf& src);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);

    QString URLPFX() const { return FURLPFX; }
    void SetURLPFX(const QString& v); // forwards
    QString ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const QString& v); // forwards
    QByteArray DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const QByteArray& v); // forwards
    QString NumeroSerie() const { return FNumeroSerie; }
    void SetNumeroSerie(const QString& v); // forwards, normalised
    // Held enciphered under a key of this object; reading deciphers.
    QByteArray Senha() const;
    void SetSenha(const QByteArray& v); // forwards the plain value
    bool VerificarValidade() const { return FVerificarValidade; }
    void SetVerificarValidade(bool v) { FVerificarValidade = v; }

    // True when some certificate source is configured.
    bool TemCertificado() const { return !FNumeroSerie.isEmpty() || !FDadosPFX.isEmpty() || !FArquivoPFX.isEmpty(); }
    // The key the password is held under (changes only when the password changes).
    QByteArray ChaveSenha() const { return FChaveSenha; }

private:
    QString FURLPFX, FArquivoPFX, FNumeroSerie;
    QByteArray FDadosPFX;
    QByteArray FSenhaCifrada, FChaveSenha;
    bool FVerificarValidade = true;
};

enum TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

class TOrdenacaoPathItem
{
public:
    TTagOrdenacaoPath Item = opNenhum;
    QString DisplayName() const;
};

class TOrdenacaoPath
{
public:
    TOrdenacaoPathItem& Add(TTagOrdenacaoPath item = opNenhum)
    {
        m_items.push_back(TOrdenacaoPathItem{item});
        return m_items.back();
    }
    int Count() const { return int(m_items.size()); }
    TOrdenacaoPathItem& Items(int i) { return m_items.at(size_t(i)); }
    const TOrdenacaoPathItem& Items(int i) const { return m_items.at(size_t(i)); }
    void Clear() { m_items.clear(); }

private:
    std::vector<TOrdenacaoPathItem> m_items;
};

class TDownloadConf
{
public:
    void Assign(const TDownloadConf& src)
    {
        PathDownload = src.PathDownload;
        SepararPorNome = src.SepararPorNome;
    }
    QString PathDownload;
    bool SepararPorNome = false;
};

class TArquivosConf : public TConfGrupo
{
public:
    explicit TArquivosConf(TConfiguracoes* AOwner);
    virtual void Assign(const TArquivosConf& src);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);
    // Folder of one document file; created when missing.
    virtual QString GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ = QString(),
                            const QString& IE = QString(), const QDateTime& Data = QDateTime(),
                            const QString& ModeloDescr = QString());
    QString GetPathDownload(const QString& xNome = QString(), const QString& CNPJ = QString(),
                            const QString& IE = QString(), const QDateTime& Data = QDateTime());
    QString GetPathDownloadEvento(TFiscTipoEvento tipoEvento, const QString& xNome = QString(),
                                  const QString& CNPJ = QString(), const QString& IE = QString(),
                                  const QDateTime& Data = QDateTime());

    // Defaults (program folder + "Docs", "Schemas", ResourceName + ".ini") are filled
    // at the first read when the configuration has an owner.
    QString PathSalvar() const;
    void SetPathSalvar(const QString& v) { FPathSalvar = v; }
    QString PathSchemas() const;
    void SetPathSchemas(const QString& v) { FPathSchemas = v; }
    QString IniServicos() const;
    void SetIniServicos(const QString& v) { FIniServicos = v; }
    bool Salvar() const { return FSalvar; }
    void SetSalvar(bool v) { FSalvar = v; }
    bool AdicionarLiteral() const { return FAdicionarLiteral; }
    void SetAdicionarLiteral(bool v) { FAdicionarLiteral = v; }
    bool SepararPorCNPJ() const { return FSepararPorCNPJ; }
    void SetSepararPorCNPJ(bool v) { FSepararPorCNPJ = v; }
    bool SepararPorIE() const { return FSepararPorIE; }
    void SetSepararPorIE(bool v) { FSepararPorIE = v; }
    bool SepararPorModelo() const { return FSepararPorModelo; }
    void SetSepararPorModelo(bool v) { FSepararPorModelo = v; }
    bool SepararPorAno() const { return FSepararPorAno; }
    void SetSepararPorAno(bool v) { FSepararPorAno = v; }
    bool SepararPorMes() const { return FSepararPorMes; }
    void SetSepararPorMes(bool v);
    bool SepararPorDia() const { return FSepararPorDia; }
    void SetSepararPorDia(bool v);
    TOrdenacaoPath& OrdenacaoPath() { return FOrdenacaoPath; }
    const TOrdenacaoPath& OrdenacaoPath() const { return FOrdenacaoPath; }
    TDownloadConf& DownloadDFe() { return FDownloadDFe; }
    const TDownloadConf& DownloadDFe() const { return FDownloadDFe; }

private:
    QString baseDownload(const QString& xNome);

    mutable QString FPathSalvar, FPathSchemas, FIniServicos;
    bool FSalvar = true;
    bool FAdicionarLiteral = false;
    bool FSepararPorCNPJ = false;
    bool FSepararPorIE = false;
    bool FSepararPorModelo = false;
    bool FSepararPorAno = false;
    bool FSepararPorMes = false;
    bool FSepararPorDia = false;
    TOrdenacaoPath FOrdenacaoPath;
    TDownloadConf FDownloadDFe;
};

class TRespTecConf : public TConfGrupo
{
public:
    explicit TRespTecConf(TConfiguracoes* AOwner);
    virtual void Assign(const TRespTecConf& src);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);

    int IdCSRT() const { return FIdCSRT; }
    void SetIdCSRT(int v) { FIdCSRT = v; }
    QString CSRT() const { return FCSRT; }
    void SetCSRT(const QString& v) { FCSRT = v; }

private:
    int FIdCSRT = 0;
    QString FCSRT;
};

class TConfiguracoes
{
public:
    // AOwner: the engine that owns the tree, or none (then setters only store).
    explicit TConfiguracoes(TFiscDFe* AOwner = nullptr);
    TConfiguracoes(TFiscDFe* AOwner, const QString& aSessaoIni);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes&) = delete;
    TConfiguracoes& operator=(const TConfiguracoes&) = delete;

    TFiscDFe* Owner() const { return FOwner; }
    QString Name() const { return FName; }
    void SetName(const QString& n) { FName = n; }

    // The groups are made by the factories at the first access (so that a derived
    // configuration's factories are the ones used).
    TGeralConf& Geral();
    TWebServicesConf& WebServices();
    TCertificadosConf& Certificados();
    TArquivosConf& Arquivos();
    TRespTecConf& RespTec();
    const TGeralConf& Geral() const { return const_cast<TConfiguracoes*>(this)->Geral(); }
    const TWebServicesConf& WebServices() const { return const_cast<TConfiguracoes*>(this)->WebServices(); }
    const TCertificadosConf& Certificados() const { return const_cast<TConfiguracoes*>(this)->Certificados(); }
    const TArquivosConf& Arquivos() const { return const_cast<TConfiguracoes*>(this)->Arquivos(); }
    const TRespTecConf& RespTec() const { return const_cast<TConfiguracoes*>(this)->RespTec(); }

    QString SessaoIni() const { return FSessaoIni; }
    // Key of the secrets written to an INI file; without it no secret is written.
    QByteArray ChaveCryptINI() const { return FChaveCryptINI; }
    void SetChaveCryptINI(const QByteArray& v) { FChaveCryptINI = v; }

    virtual void Assign(const TConfiguracoes& DeConfiguracoes);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni, bool ValidarAmbiente = false);
    // Loads a services INI text file into WebServices.Params.
    void LerParams(const QString& NomeArqParams);

    // The folder of the running program, with a trailing separator.
    static QString PastaPrograma();

protected:
    virtual std::unique_ptr<TGeralConf> CreateGeralConf();
    virtual std::unique_ptr<TWebServicesConf> CreateWebServicesConf();
    virtual std::unique_ptr<TCertificadosConf> CreateCertificadosConf();
    virtual std::unique_ptr<TArquivosConf> CreateArquivosConf();
    virtual std::unique_ptr<TRespTecConf> CreateRespTecConf();

private:
    void criarGrupos();

    TFiscDFe* FOwner;
    QString FName;
    QString FSessaoIni;
    QByteArray FChaveCryptINI;
    std::unique_ptr<TGeralConf> FGeral;
    std::unique_ptr<TWebServicesConf> FWebServices;
    std::unique_ptr<TCertificadosConf> FCertificados;
    std::unique_ptr<TArquivosConf> FArquivos;
    std::unique_ptr<TRespTecConf> FRespTec;
};
