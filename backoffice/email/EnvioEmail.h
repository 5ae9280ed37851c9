#pragma once
// The e-mail of a fiscal document or of files (what the window TFrmEmail sends): the caller fills
// the public fields, loads the document into FiscNFe1 when there is one, and the user completes
// recipient, subject and message. Enviar checks the three ("Informe o Email!", "Informe o Assunto!",
// "Informe a Mensagem!") and sends through the stored SMTP settings (server certificate verified),
// one e-mail per flag: with AnexaArquivo every file of LstAnexo (the plain body names the company),
// with eNotaFiscal the document's XML (named after its key) and its DANFE PDF, kept on disk, with
// eCTe the CT-e loaded by CarregarCTe: its XML and its DACTE PDF ("<key>-cte.xml", "<key>-cte.PDF",
// written to the CT-e PDF folder), no CT-e engine settings needed. No flag sends nothing ("Nada foi
// enviado: ..."); the CT-e flag without a loaded CT-e is refused before anything goes. Addresses
// are lower-cased. A failure is logged (module "Email", never the password) and
// raised; TextoDoErro explains it to the user.
#include "fiscal/cte/model/CTeClasses.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "fiscal/print/FiscNFeDANFCeFortesA4.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "pos/nfe_mail/FiscMailSMTP.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TDados;

class EEnvioEmail : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

class TEnvioEmail
{
public:
    explicit TEnvioEmail(TDados& dados);
    ~TEnvioEmail();
    TEnvioEmail(const TEnvioEmail&) = delete;
    TEnvioEmail& operator=(const TEnvioEmail&) = delete;

    static const QString& kNadaEnviado(); // "Nada foi enviado: a tela não recebeu documento nem anexo."
    static const QString& kSemCTe();      // the refusal of the CT-e flag without a loaded CT-e

    int vNumero = 0;
    QString vNome;        // the sender's display name
    QString vTipo;        // "NFE": the A4 DANFE; any other kind: the A4 DANFCe
    QString vTituloAnexo; // the attachment list's caption
    bool eNotaFiscal = false;
    bool eCTe = false;
    bool AnexaArquivo = false;
    QStringList LstAnexo;
    QString Email, Assunto, Mensagem;

    // The document sent with eNotaFiscal, and its DANFE: the A4 DANFE for "NFE", the A4 DANFCe
    // otherwise (both write their PDF, never a preview).
    TFiscNFeServicos FiscNFe1;
    TFiscNFeDANFCeFortesA4 DANFCe;
    TFiscNFeDANFeRL DANFe;
    TFiscMailSMTP FiscMail1;

    // Told of each phase of every send (the phase's number and the window's caption for it).
    std::function<void(int fase, const QString& texto)> AoProgredir;
    static QString TextoFase(TFaseEmail fase);

    // Loads the document's XML into FiscNFe1 and binds the DANFE of its kind (vTipo when given,
    // else its model); false when the text holds no document.
    bool CarregarDocumento(const QString& xml);
    // The CT-e sent with eCTe (a stored cteProc / cteOSProc or a signed CT-e); false when the text
    // holds none.
    bool CarregarCTe(const QString& xml);
    bool TemCTe() const { return m_cte.has_value(); }
    // Where the CT-e's XML and DACTE are written: VENDAS_PARAMETROS.PATH_PDF_CTE, else PATHPDF,
    // else "CTe/PDF".
    QString PastaCTe;
    // The files attached for the CT-e by the last send.
    QStringList AnexosCTe() const { return m_anexosCTe; }
    // The DACTE's footer text.
    QString SistemaCTe;

    // The DANFE layout that vTipo chooses (its model when vTipo is empty), attached to FiscNFe1.
    // Both layouts start with the company's PATHPDF as their PDF folder.
    void PrepararDanfe();
    // The text of the first check that fails; empty when the message can go.
    QString Validar() const;
    // Checks, then sends; the number of e-mails sent. Raises EEnvioEmail with a refusal and the
    // mail's or the engine's error (logged as "envio manual").
    int Enviar();

    // The box's text for a send error: the advice for it, a blank line and "Detalhe técnico: "
    // with the error, or the error alone when there is no advice.
    static QString TextoDoErro(const QString& erro);

private:
    void configurar();
    QString destinatario() const;
    void enviarCTe(const QString& para, const QStringList& linhas);

    TDados& m_dados;
    std::optional<TCTe> m_cte;
    QString m_xmlCTe;
    QStringList m_anexosCTe;
};
