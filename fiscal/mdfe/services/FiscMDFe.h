#pragma once
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/mdfe/model/MDFeClasses.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The MDF-e engine component: the manifests it works on, the web services of MDF-e 3.00 (status,
// synchronous reception, query, events, manifests not closed) and the files they leave (the
// processed manifest in the MDF-e folder, processed events in the event folder). Addresses and the
// QR base address come from the services INI, sections MDFe_<UF>_P / MDFe_<UF>_H (keys
// MDFeStatusServico, MDFeRecepcaoSinc, MDFeConsulta, MDFeRecepcaoEvento, MDFeConsNaoEnc,
// URL-QRCode); one authority serves every state, so a state without a section of its own takes
// the RS one.

// A refusal of the tax authority, with its status, reason and the protocol it names.
class EFiscMDFeException : public EFiscDFeException
{
public:
    EFiscMDFeException(const QString& AMsg, int AcStat = 0, const QString& AxMotivo = QString(),
                       const QString& AnProt = QString())
        : EFiscDFeException(AMsg), cStat(AcStat), xMotivo(AxMotivo), nProt(AnProt)
    {}
    int cStat;
    QString xMotivo;
    QString nProt;
};

enum class TStatusFiscMDFe {
    stMDFeIdle,
    stMDFeStatusServico,
    stMDFeRecepcao,
    stMDFeConsulta,
    stMDFeEvento,
    stMDFeConsNaoEnc,
};

struct TArquivosMDFe
{
    QString PathMDFe;   // processed manifests (empty: PathSalvar)
    QString PathEvento; // processed events (empty: PathSalvar)
    bool EmissaoPathMDFe = true;
    bool SalvarEvento = true;
};

struct TRetornoMDFe
{
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QDateTime dhRecbto;
    QString chMDFe;
    QString XML; // the answer message
};

// A manifest authorised and not closed, as the query of a CNPJ lists it.
struct TMDFeNaoEncerrado
{
    QString chMDFe;
    QString nProt;
};

class TFiscMDFe;

class TManifestoMDFe
{
public:
    explicit TManifestoMDFe(TFiscMDFe& AOwner);
    TMDFe& MDFe() { return FMDFe; }
    const TMDFe& MDFe() const { return FMDFe; }

    // Key, QR text (from the services INI), XML, signature; the signed text is kept.
    void Assinar();
    // The signed text against the official schemas (document, then its modal).
    void Validar();
    [[nodiscard]] bool VerificarAssinatura(QString& AErro);
    QString XMLAssinado() const { return FXMLAssinado; }
    QString XMLProcessado() const { return FXMLProcessado; }
    QString ArquivoProcessado() const { return FArquivoProcessado; }
    void LerXML(const QString& AXml);

private:
    friend class TFiscMDFe;
    TFiscMDFe& FOwner;
    TMDFe FMDFe;
    QString FXMLAssinado;
    QString FXMLProcessado;
    QString FArquivoProcessado;
};

class TFiscMDFe : public TFiscDFe
{
public:
    TFiscMDFe();
    ~TFiscMDFe() override;

    QString GetNomeModeloDFe() const override { return QStringLiteral("MDFe"); }
    QString GetNameSpaceURI() const override { return QString::fromLatin1(MDFe::kNamespace); }

    TArquivosMDFe& ArquivosMDFe() { return FArquivos; }
    TStatusFiscMDFe Status() const { return FStatus; }
    void SetStatus(TStatusFiscMDFe s);

    TManifestoMDFe& Adicionar();
    int Count() const { return int(FManifestos.size()); }
    TManifestoMDFe& Manifesto(int i) { return *FManifestos.at(size_t(i)); }
    void Limpar() { FManifestos.clear(); }

    // Service status: 107 in operation, anything else raises.
    TRetornoMDFe StatusServico();
    // Signs (when not yet), validates and sends each manifest; an authorised one (100) gets its
    // protocol and mdfeProc saved; any other answer raises EFiscMDFeException.
    TRetornoMDFe Enviar();
    // The situation of a key (100 authorised, 101 cancelled, 132 closed); others raise.
    TRetornoMDFe Consultar(const QString& AChave);
    // The authorised manifests of a CNPJ or CPF not yet closed (111 some, 112 none; others raise).
    std::vector<TMDFeNaoEncerrado> ConsultarNaoEncerrados(const QString& ACNPJCPF);

    // The signed event request (eventoMDFe) of a detail, checked against the event schema and the
    // detail's own schema; raises with the schema's text.
    QString GerarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeqEvento,
                        const QString& ADetalhe);
    // Sends an event and returns the answer whatever its status (the caller judges it: 135 and 136
    // register it); an answer without status raises. A registered event's procEventoMDFe is saved
    // and kept in UltimoEventoProcessado.
    TRetornoMDFe EnviarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeqEvento,
                              const QString& ADetalhe);

    QString UltimoEventoProcessado() const { return FUltimoEventoProcessado; }
    QString UltimoArquivoEvento() const { return FUltimoArquivoEvento; }
    const TRetornoMDFe& UltimoRetorno() const { return FUltimo; }

    QString PastaSchemas() const;
    QString UrlQRCode(const QString& AUF, TFiscTipoAmbiente AAmbiente);
    QString PastaDocumento(const QString& ABase, const QString& ALiteral, const QString& ACNPJ, const QDateTime& AData);
    // The address of a directory key for the configured state (or RS, which serves every state).
    void LerServico(const QString& AChave, QString& AURL);

private:
    std::vector<std::unique_ptr<TManifestoMDFe>> FManifestos;
    TArquivosMDFe FArquivos;
    TStatusFiscMDFe FStatus = TStatusFiscMDFe::stMDFeIdle;
    TRetornoMDFe FUltimo;
    QString FUltimoEventoProcessado;
    QString FUltimoArquivoEvento;
};
