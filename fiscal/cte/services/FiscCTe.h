#pragma once
#include "fiscal/cte/model/CTeClasses.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/engine/FiscDFeException.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The CT-e engine component: the documents it works on, the web services of CT-e 4.00 (status,
// synchronous reception of the road CT-e and of the CT-e OS, protocol query, events) and the files
// they leave (the processed document in the CT-e folder, the processed events in the event folder,
// by month and issuer when the configuration asks). Addresses and the QR base address come from
// the services INI (sections CTe_<UF>_P and CTe_<UF>_H; keys CTeStatusServico, CTeRecepcaoSinc,
// CTeRecepcaoOS, CTeConsultaProtocolo, RecepcaoEvento, URL-QRCode).

// A refusal of the tax authority, with its status, reason and the protocol it names (a duplicate
// names the first one).
class EFiscCTeException : public EFiscDFeException
{
public:
    EFiscCTeException(const QString& AMsg, int AcStat = 0, const QString& AxMotivo = QString(),
                      const QString& AnProt = QString())
        : EFiscDFeException(AMsg), cStat(AcStat), xMotivo(AxMotivo), nProt(AnProt)
    {}
    int cStat;
    QString xMotivo;
    QString nProt;
};

// What the component is doing; OnStatusChange follows it.
enum class TStatusFiscCTe {
    stCTeIdle,
    stCTeStatusServico,
    stCTeRecepcao,
    stCTeRetRecepcao,
    stCTeConsulta,
    stCTeCancelamento,
    stCTeInutilizacao,
    stCTeRecibo,
    stCTeCadastro,
    stCTeEmail,
    stCTeCCe,
    stCTeEvento,
    stCTeDistDFeInt,
    stCTeEnvioWebService,
};

// Files of the CT-e beyond the general settings.
struct TArquivosCTe
{
    QString PathCTe;    // processed documents (empty: PathSalvar)
    QString PathEvento; // processed events (empty: PathSalvar)
    QString PathInu;
    bool EmissaoPathCTe = true; // the document's month is its issue date (else today)
    bool SalvarEvento = true;
};

// The last answer of a service: every answer carries its status, reason and protocol.
struct TRetornoCTe
{
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QDateTime dhRecbto;
    QString chCTe;
    QString XML; // the answer message
};

class TFiscCTe;

// One document of the component.
class TConhecimento
{
public:
    explicit TConhecimento(TFiscCTe& AOwner);
    TCTe& CTe() { return FCTe; }
    const TCTe& CTe() const { return FCTe; }

    // Key, QR text (from the services INI), XML, signature; the signed text is kept.
    void Assinar();
    // The signed text against the official schemas (document, then its modal); raises with the
    // schema's text.
    void Validar();
    [[nodiscard]] bool VerificarAssinatura(QString& AErro);
    QString XMLAssinado() const { return FXMLAssinado; }
    // cteProc / cteOSProc once authorised; its file.
    QString XMLProcessado() const { return FXMLProcessado; }
    QString ArquivoProcessado() const { return FArquivoProcessado; }
    void LerXML(const QString& AXml);

private:
    friend class TFiscCTe;
    TFiscCTe& FOwner;
    TCTe FCTe;
    QString FXMLAssinado;
    QString FXMLProcessado;
    QString FArquivoProcessado;
};

// One item of a correction letter.
struct TCorrecaoCTe
{
    QString grupoAlterado;
    QString campoAlterado;
    QString valorAlterado;
    int nroItemAlterado = 0; // 0: not written
};

class TFiscCTe : public TFiscDFe
{
public:
    TFiscCTe();
    ~TFiscCTe() override;

    QString GetNomeModeloDFe() const override { return QStringLiteral("CTe"); }
    QString GetNameSpaceURI() const override { return QString::fromLatin1(CTe::kNamespace); }

    TArquivosCTe& ArquivosCTe() { return FArquivos; }
    TStatusFiscCTe Status() const { return FStatus; }
    void SetStatus(TStatusFiscCTe s);

    // Documents.
    TConhecimento& Adicionar();
    int Count() const { return int(FConhecimentos.size()); }
    TConhecimento& Conhecimento(int i) { return *FConhecimentos.at(size_t(i)); }
    void Limpar() { FConhecimentos.clear(); }

    // Service status: 107 in operation, anything else raises.
    TRetornoCTe StatusServico();
    // Signs (when not yet), validates and sends each document, one request per document (road CT-e
    // to CTeRecepcaoSinc, CT-e OS to CTeRecepcaoOS). An authorised one (100, 150) gets its
    // protocol and cteProc / cteOSProc saved; any other answer raises EFiscCTeException. Returns
    // the answer of the last document.
    TRetornoCTe Enviar();
    // The protocol and events of a key.
    TRetornoCTe Consultar(const QString& AChave);
    // Cancellation (110111) of an authorised document; 135/134/136 register it, anything else
    // raises. The processed event (procEventoCTe) is saved and kept in UltimoEventoProcessado.
    TRetornoCTe Cancelar(const QString& AChave, const QString& ACNPJ, const QString& AnProt, const QString& AxJust,
                         int AnSeqEvento = 1);
    // Correction letter (110110) with its items.
    TRetornoCTe CartaCorrecao(const QString& AChave, const QString& ACNPJ, int AnSeqEvento,
                              const std::vector<TCorrecaoCTe>& AItens);

    // The signed event request (eventoCTe) of a detail, checked against the event schema and the
    // detail's own schema; raises with the schema's text.
    QString GerarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeqEvento,
                        const QString& ADetalhe);
    static QString DetalheCancelamento(const QString& AnProt, const QString& AxJust);
    static QString DetalheCartaCorrecao(const std::vector<TCorrecaoCTe>& AItens);

    QString UltimoEventoProcessado() const { return FUltimoEventoProcessado; }
    QString UltimoArquivoEvento() const { return FUltimoArquivoEvento; }
    const TRetornoCTe& UltimoRetorno() const { return FUltimo; }

    // The schema folder of the configuration, with a trailing separator.
    QString PastaSchemas() const;
    // The QR base address of the state and environment (services INI key URL-QRCode).
    QString UrlQRCode(const QString& AUF, TFiscTipoAmbiente AAmbiente);
    // Folder for a document or event file, by the configuration's separation rules.
    QString PastaDocumento(const QString& ABase, const QString& ALiteral, const QString& ACNPJ, const QDateTime& AData);

private:
    TRetornoCTe enviarEvento(const QString& AChave, const QString& ACNPJ, const QString& AtpEvento, int AnSeq,
                             const QString& ADetalhe, TStatusFiscCTe AStatus);

    std::vector<std::unique_ptr<TConhecimento>> FConhecimentos;
    TArquivosCTe FArquivos;
    TStatusFiscCTe FStatus = TStatusFiscCTe::stCTeIdle;
    TRetornoCTe FUltimo;
    QString FUltimoEventoProcessado;
    QString FUltimoArquivoEvento;
};
