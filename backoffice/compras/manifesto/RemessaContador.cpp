/*
 * Builds the monthly package of purchase XML for the accountant and mails it, keeping the paths,
 * the list of packed files and a status text between calls. Abrir derives every path from the
 * month and resets that state, and Gerar starts with it before it empties the month folder, checks
 * and writes each stored XML and zips what it wrote. Enviar then attaches the zip the panel names.
 * The failures handled here are told through TDialogo and end in false; files already written to
 * the month folder stay until the next run empties it.
 */
#include "backoffice/compras/manifesto/RemessaContador.h"

#include "backoffice/nfce/GestaoNFCe.h"
#include "common/base/AguardarTrabalho.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "common/dados/FuncoesDiversas.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfe_mail/FiscMailSMTP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Compras");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Compares with '0' to '9' because QChar::isDigit also accepts digits of other scripts, and the
// result becomes a file name. "NFe35-12" gives "3512".
QString digitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

} // namespace

TRemessaContador::TRemessaContador(TDados& dados) : m_dados(dados) {}

QString TRemessaContador::NomePacote(const QDate& mes)
{
    // The month has no leading zero and the year is padded to four digits. An invalid date would
    // give "0_0000", which is why Abrir puts today's date in its place first.
    return QStringLiteral("%1_%2").arg(mes.month()).arg(mes.year(), 4, 10, QLatin1Char('0'));
}

QString TRemessaContador::PastaXml() const
{
    return PastaXmlCompra();
}

TPainelRemessa TRemessaContador::Abrir(const QDate& inicio)
{
    TPainelRemessa p;
    p.Email = m_dados.Empresa(QStringLiteral("EMAIL_CONTADOR")).toString().trimmed();
    // The slash at the end is needed: the month folder and the zip path below are made by plain
    // concatenation.
    p.PastaPacote = QDir(PastaXml()).filePath(QStringLiteral("Remessa")) + QLatin1Char('/');
    QDir().mkpath(p.PastaPacote);
    const QDate mes = inicio.isValid() ? inicio : TAmbiente::Atual().Agora().date();
    p.NomePacote = NomePacote(mes);
    p.PastaMes = p.PastaPacote + p.NomePacote;
    p.Arquivo = p.PastaPacote + p.NomePacote + QStringLiteral(".zip");
    // A zip left by an earlier run for the same month counts too, so it can be mailed without
    // generating it again.
    p.PodeEnviar = QFileInfo::exists(p.Arquivo);
    m_painel = p;
    // Status and file list belong to one run, so opening a month forgets those of the run before.
    m_status.clear();
    m_arquivos.clear();
    return p;
}

bool TRemessaContador::Gerar(const QDate& inicio, const QDate& fim, const std::function<void(int, int)>& progresso)
{
    // The package carries one month's name, so the period may not cross into another: 10/05/2025
    // to 31/05/2025 passes, 20/05/2025 to 05/06/2025 is refused, and so is May 2024 to May 2025.
    if (!inicio.isValid() || !fim.isValid() || inicio.year() != fim.year() || inicio.month() != fim.month()) {
        TDialogo::Mensagem(u("Período Inválido"));
        return false;
    }
    // The package follows the period (a package made in June for May is May's).
    Abrir(inicio);
    // A reference, not a copy: p follows m_painel, and another call to Abrir further down would
    // change the paths in the middle of the run.
    const TPainelRemessa& p = m_painel;
    const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    TLog::Passo(kModulo, QStringLiteral("remessa do contador"),
                QStringLiteral("%1 a %2 | %3").arg(inicio.toString("dd/MM/yyyy"), fim.toString("dd/MM/yyyy"), p.Arquivo));

    // Files of an earlier run of this month never go again: the folder starts empty.
    QDir pasta(p.PastaMes);
    if (pasta.exists() && !pasta.removeRecursively()) {
        TDialogo::Mensagem(u("Não foi possível limpar a pasta ") + QDir::toNativeSeparators(p.PastaMes));
        return false;
    }
    if (!QDir().mkpath(p.PastaMes)) {
        TDialogo::Mensagem(u("Não foi possível criar a pasta ") + QDir::toNativeSeparators(p.PastaMes));
        return false;
    }

    struct Compra
    {
        QString chave, xml;
    };
    // The rows are all read before the first file is written, so that the total given to progresso
    // is known from the start.
    QVector<Compra> compras;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CHAVE, XML FROM COMPRA WHERE EMPRESA = ? AND STATUS = 'F' "
                                                 "AND DTENTRADA BETWEEN ? AND ? AND XML IS NOT NULL AND CHAVE IS NOT NULL "
                                                 "ORDER BY DTENTRADA, NR_NOTA"),
                                  {empresa, inicio, fim});
    while (q.next()) compras.push_back({q.value(0).toString().trimmed(), q.value(1).toString()});

    QStringList escritos;
    TFiscNFeServicos leitor;
    int feitos = 0;
    for (const Compra& c : compras) {
        const QString chave = digitos(c.chave);
        // Only a key of 44 digits names a file: nothing stored picks another folder or name.
        if (chave.size() != 44 || c.xml.trimmed().isEmpty()) {
            // Such a purchase is only logged and left out, while an XML that cannot be read,
            // below, stops the whole run before any zip is made.
            TLog::Aviso(kModulo, QStringLiteral("compra fora da remessa"),
                        QStringLiteral("chave %1 sem 44 digitos ou sem XML").arg(c.chave));
        } else {
            // One reader serves the whole loop; it is emptied so that the count tested below
            // speaks of this XML alone.
            leitor.NotasFiscais().Clear();
            bool lido = false;
            try {
                // Loading is only a check. The file gets the text as stored in the purchase, not
                // one written again by the reader.
                lido = leitor.NotasFiscais().LoadFromString(c.xml) && leitor.NotasFiscais().Count() > 0;
            } catch (const std::exception& e) {
                TLog::Erro(kModulo, QStringLiteral("remessa: XML da compra nao carregou"),
                           chave + QStringLiteral(" | ") + QString::fromUtf8(e.what()));
                TDialogo::Mensagem(QString::fromUtf8(e.what()));
                return false;
            }
            if (!lido) {
                TDialogo::Mensagem(u("O XML da compra ") + chave + u(" não pôde ser lido."));
                return false;
            }
            const QString arquivo = QDir(p.PastaMes).filePath(chave + QStringLiteral("-nfe.xml"));
            // QSaveFile writes to a temporary file and puts it under the final name at commit, so
            // a failed write leaves no half file there. The size is compared in bytes, since an
            // accented letter takes two in UTF-8.
            QSaveFile f(arquivo);
            const QByteArray bytes = c.xml.toUtf8();
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
                TDialogo::Mensagem(u("Não foi possível gravar ") + QDir::toNativeSeparators(arquivo));
                return false;
            }
            // Two purchases with the same key share one path: the later XML replaces the earlier
            // and the zip list names the file once.
            if (!escritos.contains(arquivo)) escritos << arquivo;
        }
        // Skipped purchases count as done, so the progress reaches its total. With three purchases
        // and one skipped, it goes 1, 2, 3 of 3 and the status tells 2 files.
        ++feitos;
        if (progresso) progresso(feitos, int(compras.size()));
    }

    m_status = u("Compactando...");
    m_arquivos = escritos;
    try {
        TGestaoNFCe::CompactarXML(m_arquivos, p.Arquivo);
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("remessa: zip nao gravado"), QString::fromUtf8(e.what()));
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
    TDialogo::Mensagem(u("Compactação concluída!"));
    m_status = QStringLiteral("%1 arquivo(s) no zip.").arg(m_arquivos.size());
    // Abrir looked for the zip before this run wrote it, so the flag is taken again.
    m_painel.PodeEnviar = QFileInfo::exists(p.Arquivo);
    TLog::Info(kModulo, QStringLiteral("remessa do contador gerada"), m_status + QStringLiteral(" | ") + p.Arquivo);
    return true;
}

bool TRemessaContador::Enviar(const QString& email, const QDate& inicio)
{
    if (email.trimmed().isEmpty()) {
        TDialogo::Mensagem(u("Informe E-mail do Contador!"));
        return false;
    }
    if (m_painel.Arquivo.isEmpty()) Abrir(inicio);
    // Looked up on disk again, because the file may have gone since PodeEnviar was set.
    if (!QFileInfo::exists(m_painel.Arquivo)) {
        TDialogo::Mensagem(u("Arquivo não existe"));
        return false;
    }
    TFiscMailSMTP mail;
    mail.Clear();
    // Server, account, the password read back from its protected form, TLS checked: the company's
    // stored settings; the password is never written to a log.
    TEmailSMTP::Configurar(mail.Servidor, m_dados);
    mail.Servidor.FromName = m_dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
    mail.Servidor.IsHTML = false;
    mail.Servidor.ReadingConfirmation = true;
    mail.Servidor.Attempts = 1;
    const QDate mes = inicio.isValid() ? inicio : TAmbiente::Atual().Agora().date();
    mail.SetSubject(QStringLiteral("XML de compras REF. ") + mes.toString(QStringLiteral("MM/yyyy")));
    mail.AddAddress(email.trimmed().toLower());
    mail.SetAltBody(u("Segue em anexo o arquivo com os XML das notas de compra do período."));
    mail.AddAttachmentFile(m_painel.Arquivo);
    TMailSMTP mensagem = mail.Montar();
    try {
        // Only the sending runs on the worker; the message was assembled before, on the calling
        // thread. The lambda holds it by reference, which relies on the wait lasting until the
        // work ends.
        AguardarTrabalho(u("Enviando ao contador..."), [&] { mensagem.Send(); });
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("remessa: e-mail ao contador nao enviado"), QString::fromUtf8(e.what()));
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
    TLog::Info(kModulo, QStringLiteral("remessa enviada ao contador"), mes.toString(QStringLiteral("MM/yyyy")));
    TDialogo::Mensagem(u("E-mail Enviado Com Sucesso!"));
    return true;
}
