#pragma once
#include "fiscal/engine/Configuracoes.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Configuration of the NF-e/NFC-e engine: the engine core's tree (general, web services,
// certificate, files, responsible technician) with the NF-e settings: document model and
// layout, the NFC-e security code (CSC) and its identifier, the QR-code version, writer
// switches and the folders of documents, events and voidings. INI section "NFe"; services
// table "FiscNFeServicos".

class TGeralConfNFe : public TGeralConf
{
public:
    explicit TGeralConfNFe(TConfiguracoes* AOwner);
    void Assign(const TGeralConf& src) override;

    TpcnModeloDF ModeloDF() const { return FModeloDF; }
    void SetModeloDF(TpcnModeloDF v);
    // 55 for moNFe, 65 for moNFCe.
    int ModeloDFCodigo() const { return FModeloDFCodigo; }
    TpcnVersaoDF VersaoDF() const { return FVersaoDF; }
    void SetVersaoDF(TpcnVersaoDF v) { FVersaoDF = v; }
    bool AtualizarXMLCancelado() const { return FAtualizarXMLCancelado; }
    void SetAtualizarXMLCancelado(bool v) { FAtualizarXMLCancelado = v; }
    // Six digits ("000001"); any text that is not a number is stored as "000000".
    QString IdCSC() const { return FIdCSC; }
    void SetIdCSC(const QString& v);
    // The NFC-e security code: a secret of the taxpayer. It is held enciphered under a key of
    // this object and deciphered only when read; never log or show it.
    QString CSC() const;
    // Stores the text trimmed of surrounding blanks.
    void SetCSC(const QString& v);
    bool TemCSC() const { return !FCSCCifrado.isEmpty(); }
    TpcnVersaoQrCode VersaoQRCode() const { return FVersaoQRCode; }
    void SetVersaoQRCode(TpcnVersaoQrCode v) { FVersaoQRCode = v; }
    bool CamposFatObrigatorios() const { return FCamposFatObrigatorios; }
    void SetCamposFatObrigatorios(bool v) { FCamposFatObrigatorios = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return FForcarGerarTagRejeicao938; }
    void SetForcarGerarTagRejeicao938(TForcarGeracaoTag v) { FForcarGerarTagRejeicao938 = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao906() const { return FForcarGerarTagRejeicao906; }
    void SetForcarGerarTagRejeicao906(TForcarGeracaoTag v) { FForcarGerarTagRejeicao906 = v; }
    // States whose NFC-e may not carry a home delivery (business rule 785), compared exactly.
    // INI key "UFsEntregaDomicilioProibida", the abbreviations separated by commas.
    QStringList UFsEntregaDomicilioProibida() const { return FUFsEntregaDomicilioProibida; }
    void SetUFsEntregaDomicilioProibida(const QStringList& v) { FUFsEntregaDomicilioProibida = v; }

private:
    TpcnModeloDF FModeloDF = TpcnModeloDF::moNFe;
    int FModeloDFCodigo = 55;
    TpcnVersaoDF FVersaoDF = TpcnVersaoDF::ve400;
    bool FAtualizarXMLCancelado = false;
    QString FIdCSC;
    QByteArray FCSCCifrado, FChaveCSC;
    TpcnVersaoQrCode FVersaoQRCode = TpcnVersaoQrCode::veqr200;
    bool FCamposFatObrigatorios = true;
    TForcarGeracaoTag FForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag FForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
    QStringList FUFsEntregaDomicilioProibida{QStringLiteral("XX")};
};

class TArquivosConfNFe : public TArquivosConf
{
public:
    explicit TArquivosConfNFe(TConfiguracoes* AOwner);
    void Assign(const TArquivosConf& src) override;

    // Folders that exist afterwards (created when missing), built by the engine core's GetPath.
    // Data invalid: today. Modelo 55 "NFe", 65 "NFCe", 0 the owning engine's model ("NFe"
    // without one), any other an empty name.
    QString GetPathNFe(const QDateTime& Data = QDateTime(), const QString& CNPJ = QString(),
                       const QString& IE = QString(), int Modelo = 0);
    QString GetPathInu(const QString& CNPJ = QString(), const QString& IE = QString(),
                       const QString& AModelo = QString());
    // With AdicionarLiteral one more folder named after the event type ("Cancelamento", "CCe").
    QString GetPathEvento(TFiscTipoEvento tipoEvento, const QString& CNPJ = QString(), const QString& IE = QString(),
                          const QDateTime& Data = QDateTime());

    bool EmissaoPathNFe() const { return FEmissaoPathNFe; }
    void SetEmissaoPathNFe(bool v) { FEmissaoPathNFe = v; }
    bool SalvarEvento() const { return FSalvarEvento; }
    void SetSalvarEvento(bool v) { FSalvarEvento = v; }
    bool SalvarApenasNFeProcessadas() const { return FSalvarApenasNFeProcessadas; }
    void SetSalvarApenasNFeProcessadas(bool v) { FSalvarApenasNFeProcessadas = v; }
    bool NormatizarMunicipios() const { return FNormatizarMunicipios; }
    void SetNormatizarMunicipios(bool v) { FNormatizarMunicipios = v; }
    QString PathNFe() const { return FPathNFe; }
    void SetPathNFe(const QString& v) { FPathNFe = v; }
    QString PathInu() const { return FPathInu; }
    void SetPathInu(const QString& v) { FPathInu = v; }
    QString PathEvento() const { return FPathEvento; }
    void SetPathEvento(const QString& v) { FPathEvento = v; }
    QString PathArquivoMunicipios() const { return FPathArquivoMunicipios; }
    void SetPathArquivoMunicipios(const QString& v) { FPathArquivoMunicipios = v; }

    // The official schema packages with the date each comes into force, as the text
    // "pasta=AAAA-MM-DD;pasta=AAAA-MM-DD" (a folder relative to PathSchemas, or absolute). A
    // document is written and validated by the package in force on its issue date (the newest
    // one for a document without a date yet); with none listed, PathSchemas itself.
    QString PacotesSchemas() const { return FPacotesSchemas; }
    void SetPacotesSchemas(const QString& v) { FPacotesSchemas = v; }
    // The folder of the package in force on that date (with its final slash).
    QString PathSchemasPara(const QDateTime& emissao) const;

    // The name of an event type without its "te" prefix (teCancelamento gives "Cancelamento").
    static QString NomeTipoEvento(TFiscTipoEvento t);

private:
    QString FPacotesSchemas;
    bool FEmissaoPathNFe = false;
    bool FSalvarEvento = false;
    bool FSalvarApenasNFeProcessadas = false;
    bool FNormatizarMunicipios = false;
    QString FPathNFe, FPathInu, FPathEvento, FPathArquivoMunicipios;
};

class TConfiguracoesNFe : public TConfiguracoes
{
public:
    explicit TConfiguracoesNFe(TFiscDFe* AOwner = nullptr);

    TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
    const TGeralConfNFe& Geral() const { return static_cast<const TGeralConfNFe&>(TConfiguracoes::Geral()); }
    TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
    const TArquivosConfNFe& Arquivos() const
    {
        return static_cast<const TArquivosConfNFe&>(TConfiguracoes::Arquivos());
    }
    // Shorthands of the getters the other parts use by these names.
    TGeralConfNFe& GetGeral() { return Geral(); }
    TArquivosConfNFe& GetArquivos() { return Arquivos(); }

    // Assign is the engine core's: each group copies its NF-e settings too.
    // The engine core's keys, then the NF-e keys in the section "NFe" (the CSC enciphered with
    // ChaveCryptINI; without that key it is not written at all).
    void GravarIni(TIniFile& AIni) const override;
    void LerIni(const TIniFile& AIni, bool ValidarAmbiente = false) override;

protected:
    std::unique_ptr<TGeralConf> CreateGeralConf() override;
    std::unique_ptr<TArquivosConf> CreateArquivosConf() override;
};
