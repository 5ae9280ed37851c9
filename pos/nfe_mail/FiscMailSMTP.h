#pragma once
#include "common/integracao/MailSMTP.h"
#include "fiscal/engine/FiscMail.h"

// The mail sender the programs link to the fiscal engine: every message the engine composes
// (recipients, subject, body, the XML and the PDF) goes out through TMailSMTP. Servidor holds
// the connection settings (host, port, account, TLS mode, sender); Clear() keeps them and drops
// only the message.
class TFiscMailSMTP : public TFiscMail
{
public:
    TMailSMTP Servidor;

    void Clear() override;
    void AddAddress(const QString& email, const QString& nome = QString()) override;
    void SetSubject(const QString& assunto) override;
    void SetBody(const QString& corpo) override;
    void SetAltBody(const QString& corpoTexto) override;
    void ClearAttachments() override;
    void AddAttachment(const QByteArray& conteudo, const QString& nome) override;
    // Reads the file now; raises EMailSMTP when it cannot be read.
    void AddAttachmentFile(const QString& arquivo) override;
    void AddCC(const QString& email, const QString& nome = QString()) override;
    void AddBCC(const QString& email) override;
    void AddReplyTo(const QString& email, const QString& nome = QString()) override;
    // Sends through a copy of Servidor with the message added; raises EMailSMTP on failure.
    void Send() override;

    // The message as TMailSMTP would send it (for tests and previews).
    TMailSMTP Montar() const;

private:
    struct Endereco
    {
        QString email, nome;
    };
    QList<Endereco> FPara, FCC, FReplyTo;
    QStringList FBCC;
    QString FAssunto, FCorpo, FCorpoTexto;
    QList<TMailSMTP::Anexo> FAnexos;
};
