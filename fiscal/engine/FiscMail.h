/*
 * Interface for composing an e-mail in steps and sending it: Send takes no arguments, so
 * recipients, subject, bodies and attachments must be set by earlier calls. All but the destructor
 * is pure virtual, so the linked implementation holds the message between calls.
 */
#pragma once
#include "fiscal/engine/FiscComponenteLigavel.h"

#include <QByteArray>
#include <QString>

// A mail sender the engine hands documents to (the program links one; not owned).
class TFiscMail : public TFiscComponenteLigavel
{
public:
    virtual ~TFiscMail() = default;

    virtual void Clear() = 0;
    virtual void AddAddress(const QString& email, const QString& nome = QString()) = 0;
    virtual void SetSubject(const QString& assunto) = 0;
    virtual void SetBody(const QString& corpo) = 0;
    virtual void SetAltBody(const QString& corpoTexto) = 0;
    virtual void ClearAttachments() = 0;
    // Bytes carry no file name, so the caller supplies one.
    virtual void AddAttachment(const QByteArray& conteudo, const QString& nome) = 0;
    virtual void AddAttachmentFile(const QString& arquivo) = 0;
    virtual void AddCC(const QString& email, const QString& nome = QString()) = 0;
    virtual void AddBCC(const QString& email) = 0;
    virtual void AddReplyTo(const QString& email, const QString& nome = QString()) = 0;
    virtual void Send() = 0;
};
