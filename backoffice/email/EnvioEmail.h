#pragma once
// The e-mail of a fiscal document or of files (what the window TFrmEmail sends): the caller fills
// the public fields, loads the document into FiscNFe1 when there is one, and the user completes
// recipient, subject and message. Enviar checks the three ("Informe o Email!", "Informe o Assunto!",
// "Informe a Mensagem!") and sends through the stored SMTP settings (server certificate verified):
// with eNotaFiscal the document's XML (named after its key) and its DANFE PDF, with AnexaArquivo
// every file of LstAnexo; addresses lower-cased.
#include "fiscal/nfe/services/NFeWebServices.h"
#include "fiscal/print/FiscNFeDANFCeFortesA4.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "pos/nfe_mail/FiscMailSMTP.h"

#include <QString>
#include <QStringList>

class TDados;

class TEnvioEmail
{
public:
    explicit TEnvioEmail(TDados& dados);
    ~TEnvioEmail();
    TEnvioEmail(const TEnvioEmail&) = delete;
    TEnvioEmail& operator=(const TEnvioEmail&) = delete;

    int vNumero = 0;
    QString vNome;        // the sender's display name
    QString vTipo;        // "NFE", "NFCE", "SPED", ...
    QString vTituloAnexo; // the attachment list's caption
    bool eNotaFiscal = false;
    bool AnexaArquivo = false;
    QStringList LstAnexo;
    QString Email, Assunto, Mensagem;

    // The document sent with eNotaFiscal, and its DANFE: the A4 DANFCe for an NFC-e, the DANFE for
    // an NF-e (both write their PDF, never a preview).
    TFiscNFeServicos FiscNFe1;
    TFiscNFeDANFCeFortesA4 DANFCe;
    TFiscNFeDANFeRL DANFe;
    TFiscMailSMTP FiscMail1;

    // Loads the document's XML into FiscNFe1 and binds the DANFE of its model; false when the text
    // holds no document.
    bool CarregarDocumento(const QString& xml);
    // The text of the first check that fails; empty when the message can go.
    QString Validar() const;
    // Checks, then sends; raises EFiscException with the refusal or the mail's error.
    void Enviar();

private:
    TDados& m_dados;
};
