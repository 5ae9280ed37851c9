/*
 * Collects one message in memory and sends it through a copy of Servidor. The Add and Set methods
 * fill the lists and texts, Montar() turns them into a TMailSMTP, and Send() sends that copy, so
 * recipients and attachments do not pile up in Servidor between messages. The collected message
 * stays after Send() until Clear().
 */
#include "pos/nfe_mail/FiscMailSMTP.h"

#include <QFile>
#include <QFileInfo>

void TFiscMailSMTP::Clear()
{
    FPara.clear();
    FCC.clear();
    FReplyTo.clear();
    FBCC.clear();
    FAssunto.clear();
    FCorpo.clear();
    FCorpoTexto.clear();
    FAnexos.clear();
}

void TFiscMailSMTP::AddAddress(const QString& email, const QString& nome)
{
    FPara.append({email, nome});
}
void TFiscMailSMTP::SetSubject(const QString& assunto)
{
    FAssunto = assunto;
}
void TFiscMailSMTP::SetBody(const QString& corpo)
{
    FCorpo = corpo;
}
void TFiscMailSMTP::SetAltBody(const QString& corpoTexto)
{
    FCorpoTexto = corpoTexto;
}
void TFiscMailSMTP::ClearAttachments()
{
    FAnexos.clear();
}
void TFiscMailSMTP::AddCC(const QString& email, const QString& nome)
{
    FCC.append({email, nome});
}
void TFiscMailSMTP::AddBCC(const QString& email)
{
    FBCC << email;
}
void TFiscMailSMTP::AddReplyTo(const QString& email, const QString& nome)
{
    FReplyTo.append({email, nome});
}

void TFiscMailSMTP::AddAttachment(const QByteArray& conteudo, const QString& nome)
{
    FAnexos.append(TMailSMTP::Anexo{nome, conteudo, QString()});
}

void TFiscMailSMTP::AddAttachmentFile(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EMailSMTP(QStringLiteral("Anexo não encontrado ou sem leitura: \"%1\"").arg(arquivo).toStdString());
    // The content is held in memory from here on, so the file may be changed or removed before
    // Send().
    FAnexos.append(TMailSMTP::Anexo{QFileInfo(arquivo).fileName(), f.readAll(), QString()});
}

TMailSMTP TFiscMailSMTP::Montar() const
{
    TMailSMTP m = Servidor;
    m.Subject = FAssunto;
    // The engine hands the body as given (HTML or text) and the same text stripped of tags: a
    // body that differs from its stripped form is HTML.
    const QString corpo = FCorpo.isEmpty() ? FCorpoTexto : FCorpo;
    // With body "<b>Oi</b>" and stripped text "Oi" the message is HTML; with "Oi" in both, or with
    // one of them empty, it goes as plain text.
    m.IsHTML = !FCorpo.isEmpty() && !FCorpoTexto.isEmpty() && FCorpo != FCorpoTexto;
    m.Body = corpo.split(QLatin1Char('\n'));
    // Lines ending in CR LF keep the CR after the split at LF; it is cut so that Body holds bare
    // lines.
    for (QString& linha : m.Body)
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
    for (const Endereco& e : FPara) m.AddAddress(e.email, e.nome);
    for (const Endereco& e : FCC) m.AddCC(e.email, e.nome);
    for (const QString& e : FBCC) m.AddBCC(e);
    for (const Endereco& e : FReplyTo) m.AddReplyTo(e.email, e.nome);
    for (const TMailSMTP::Anexo& a : FAnexos) m.AddAttachment(a.Conteudo, a.Nome, a.Tipo);
    return m;
}

void TFiscMailSMTP::Send()
{
    TMailSMTP m = Montar();
    m.Send();
}
