/*
 * Sends up to three separate e-mails over one mail component: loose files, an NF-e or NFC-e, and a
 * CT-e, each chosen by its flag. The documents are loaded first and stay in the object; Enviar
 * checks the texts and flags, then sends in that order. The single FiscMail1 is cleared and set up
 * again by configurar before each e-mail, so no recipient or attachment passes from one to the
 * next. FiscNFe1 holds pointers to the DANFE layouts and to FiscMail1, all members of the same
 * object. Errors raised while sending reach the caller as EEnvioEmail.
 */
#include "backoffice/email/EnvioEmail.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "fiscal/cte/print/DACTe.h"
#include "fiscal/cte/reader/CTeXmlReader.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Email");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

const QString& TEnvioEmail::kNadaEnviado()
{
    static const QString s = u("Nada foi enviado: a tela não recebeu documento nem anexo.");
    return s;
}

const QString& TEnvioEmail::kSemCTe()
{
    static const QString s = u("Nenhum CT-e carregado para envio: nada foi enviado.");
    return s;
}

// A failed query is only logged, so the object can still be used: PastaCTe then may stay empty and
// enviarCTe falls back to "CTe/PDF".
TEnvioEmail::TEnvioEmail(TDados& dados) : m_dados(dados)
{
    DANFCe.MostraPreview = false;
    DANFCe.MostraStatus = false;
    DANFe.MostraPreview = false;
    DANFe.MostraStatus = false;
    // The DANFE PDF goes to the company's PDF folder unless the caller names another.
    try {
        const QString pasta =
            m_dados.Valor(QStringLiteral("SELECT PATHPDF FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {m_dados.idEmpresa})
                .toString()
                .trimmed();
        if (!pasta.isEmpty()) {
            DANFe.SetPathPDF(pasta);
            DANFCe.SetPathPDF(pasta);
        }
        PastaCTe = m_dados.Valor(QStringLiteral("SELECT PATH_PDF_CTE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {m_dados.idEmpresa})
                       .toString()
                       .trimmed();
        // With PATH_PDF_CTE blank and PATHPDF "D:/pdf" the result is "D:/pdf"; with both blank it
        // is "CTe/PDF", relative to the working directory.
        if (PastaCTe.isEmpty()) PastaCTe = pasta.isEmpty() ? QStringLiteral("CTe/PDF") : pasta;
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("pasta do PDF"), QString::fromUtf8(e.what()));
    }
}

// The layouts and FiscMail1 are declared after FiscNFe1 and so are destroyed before it; detaching
// them here leaves FiscNFe1 no pointer to a dead member.
TEnvioEmail::~TEnvioEmail()
{
    FiscNFe1.SetDANFE(nullptr);
    FiscNFe1.SetMAIL(nullptr);
}

QString TEnvioEmail::TextoFase(TFaseEmail fase)
{
    switch (fase) {
    case TFaseEmail::Inicio:
        return QStringLiteral("Enviar Email: Iniciando processo de envio.");
    case TFaseEmail::Cabecalho:
        return u("Enviar Email: Configurando o cabeçalho do e-mail.");
    case TFaseEmail::Login:
        return QStringLiteral("Enviar Email: Logando no servidor de e-mail.");
    case TFaseEmail::InicioEnvios:
        return QStringLiteral("Enviar Email: Iniciando os envios.");
    case TFaseEmail::Destinatarios:
        return u("Enviar Email: Processando lista de destinatários.");
    case TFaseEmail::CC:
        return QStringLiteral("Enviar Email: Processando lista CC.");
    case TFaseEmail::BCC:
        return QStringLiteral("Enviar Email: Processando lista BCC.");
    case TFaseEmail::ReplyTo:
        return QStringLiteral("Enviar Email: Processando lista ReplyTo.");
    case TFaseEmail::Dados:
        return QStringLiteral("Enviar Email: Enviando dados.");
    case TFaseEmail::Logout:
        return QStringLiteral("Enviar Email: Fazendo Logout no servidor de e-mail.");
    // Has no caption of its own: it leaves the switch and gets the bare "Enviar Email" below.
    case TFaseEmail::Concluido:
        break;
    }
    return QStringLiteral("Enviar Email");
}

bool TEnvioEmail::CarregarDocumento(const QString& xml)
{
    // Cleared before the text is examined, so blank text leaves the list empty and Enviar refuses
    // instead of sending the previous document.
    FiscNFe1.NotasFiscais().Clear();
    if (xml.trimmed().isEmpty() || !FiscNFe1.NotasFiscais().LoadFromString(xml)) return false;
    PrepararDanfe();
    return true;
}

bool TEnvioEmail::CarregarCTe(const QString& xml)
{
    // Dropped first, so a failed load leaves TemCTe() false. Only EFiscException becomes a false
    // result; other exceptions go on to the caller.
    m_cte.reset();
    m_xmlCTe.clear();
    if (xml.trimmed().isEmpty()) return false;
    try {
        m_cte = TCTeXmlReader::Ler(xml);
    } catch (const EFiscException& e) {
        TLog::Aviso(kModulo, QStringLiteral("CT-e sem XML legivel"), e.Message());
        return false;
    }
    m_xmlCTe = xml.trimmed();
    return true;
}

// Needs m_cte to hold a value, which Enviar checks before calling.
void TEnvioEmail::enviarCTe(const QString& para, const QStringList& linhas)
{
    const QString pasta = PastaCTe.trimmed().isEmpty() ? QStringLiteral("CTe/PDF") : PastaCTe.trimmed();
    if (!QDir().mkpath(pasta)) throw EEnvioEmail(u("Não foi possível criar a pasta ") + pasta);
    const QString xml = QDir(pasta).filePath(CTeUtil::NomeArquivo(*m_cte));
    // The received text is written, not one rebuilt from m_cte, so the signed content stays as it
    // came. QSaveFile replaces the target only at commit; if the open or write fails, a file
    // already there is kept.
    QSaveFile f(xml);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_xmlCTe.toUtf8()) < 0 || !f.commit())
        throw EEnvioEmail(u("XML do CT-e não pôde ser gravado: ") + xml);
    const QString pdf = TDACTe::ArquivoPDF(pasta, *m_cte);
    TDACTe::GerarPDF(*m_cte, pdf, SistemaCTe);
    m_anexosCTe = {xml, pdf};
    // Must come before the address and subject, because it clears FiscMail1.
    configurar();
    FiscMail1.AddAddress(para, QString());
    FiscMail1.SetSubject(Assunto.trimmed());
    const QString corpo = linhas.join(QLatin1Char('\n'));
    FiscMail1.SetBody(corpo);
    FiscMail1.SetAltBody(corpo);
    FiscMail1.ClearAttachments();
    for (const QString& a : m_anexosCTe) FiscMail1.AddAttachmentFile(a);
    FiscMail1.Send();
}

// Case is ignored: "nfe" picks the A4 DANFE, while "NFCe" or other text picks DANFCe. With vTipo
// blank, model 65 picks DANFCe; model 55, or no document loaded, picks DANFe.
void TEnvioEmail::PrepararDanfe()
{
    bool nfce;
    if (!vTipo.trimmed().isEmpty())
        nfce = vTipo.trimmed().toUpper() != QLatin1String("NFE");
    else
        nfce = FiscNFe1.NotasFiscais().Count() > 0 && FiscNFe1.NotasFiscais()[0].NFe().Ide.modelo == 65;
    FiscNFe1.Configuracoes().Geral().SetModeloDF(nfce ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    if (nfce)
        FiscNFe1.SetDANFE(&DANFCe);
    else
        FiscNFe1.SetDANFE(&DANFe);
}

// Checks only that the texts are not blank; the form of the address is not examined.
QString TEnvioEmail::Validar() const
{
    if (Email.trimmed().isEmpty()) return QStringLiteral("Informe o Email!");
    if (Assunto.trimmed().isEmpty()) return QStringLiteral("Informe o Assunto!");
    if (Mensagem.trimmed().isEmpty()) return QStringLiteral("Informe a Mensagem!");
    return {};
}

QString TEnvioEmail::destinatario() const
{
    return Email.trimmed().toLower();
}

void TEnvioEmail::configurar()
{
    FiscMail1.Clear();
    TEmailSMTP::Configurar(FiscMail1.Servidor, m_dados);
    // Comes after TEmailSMTP::Configurar so that vNome, when given, wins over the stored sender
    // name.
    if (!vNome.trimmed().isEmpty()) FiscMail1.Servidor.FromName = vNome.trimmed();
    FiscMail1.Servidor.IsHTML = true;
    FiscMail1.Servidor.ReadingConfirmation = false;
    FiscMail1.Servidor.UseThread = false;
    // The outer AoProgredir is read at each phase, so the caller may set or change it at any time
    // before sending. The lambda keeps `this`, which the deleted copy operations keep valid.
    FiscMail1.Servidor.AoProgredir = [this](TFaseEmail f) {
        if (AoProgredir) AoProgredir(int(f), TextoFase(f));
    };
}

// Returns 1 to 3: with the three flags set and no error, 3. Refusals raised before the try block
// are not logged; errors inside it are.
int TEnvioEmail::Enviar()
{
    const QString recusa = Validar();
    if (!recusa.isEmpty()) throw EEnvioEmail(recusa);
    if (!AnexaArquivo && !eNotaFiscal && !eCTe) throw EEnvioEmail(kNadaEnviado());
    // Refused before anything goes, so that no flag's e-mail leaves alone.
    if (eCTe && !m_cte) throw EEnvioEmail(kSemCTe());
    const QString para = destinatario();
    // "A\nB" becomes two lines for the NF-e engine; enviarCTe joins them back into the same text.
    const QStringList linhas = Mensagem.split(QLatin1Char('\n'));
    int enviados = 0;
    try {
        configurar();
        if (AnexaArquivo) {
            FiscMail1.AddAddress(para, QStringLiteral("..."));
            FiscMail1.SetSubject(Assunto.trimmed());
            QString razao;
            // A company name that can't be read does not stop the e-mail; it goes with the name
            // left empty.
            try {
                razao = m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed();
            } catch (const std::exception& e) {
                TLog::Aviso(kModulo, QStringLiteral("razao da empresa"), QString::fromUtf8(e.what()));
            }
            FiscMail1.SetAltBody(QStringLiteral("Enviado P/ ") + razao + QStringLiteral("\n") + Mensagem);
            // A listed file that is gone stops the send with its name (never a mail without it).
            for (const QString& a : LstAnexo) {
                if (a.trimmed().isEmpty()) continue;
                if (!QFileInfo(a).isFile()) throw EEnvioEmail(u("Anexo não encontrado: ") + a);
                FiscMail1.AddAttachmentFile(a);
            }
            FiscMail1.Send();
            ++enviados;
        }
        if (eNotaFiscal) {
            if (FiscNFe1.NotasFiscais().Count() == 0)
                throw EEnvioEmail(u("Nenhum documento fiscal carregado para envio."));
            // Repeated here because vTipo is public and may have changed since CarregarDocumento.
            PrepararDanfe();
            configurar();
            FiscNFe1.SetMAIL(&FiscMail1);
            // Only the first loaded document is sent.
            NotaFiscal& n = FiscNFe1.NotasFiscais()[0];
            n.EnviarEmail(para, Assunto.trimmed(), linhas, true, {}, {}, {}, true, {});
            ++enviados;
        }
        if (eCTe) {
            enviarCTe(para, linhas);
            ++enviados;
        }
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("envio manual"), QString::fromUtf8(e.what()));
        // Gives the caller one type to catch, whichever component failed; only the message text is
        // carried over.
        throw EEnvioEmail(QString::fromUtf8(e.what()));
    }
    TLog::Info(kModulo, QStringLiteral("e-mail enviado"),
               vTipo + QStringLiteral(" ") + QString::number(vNumero) + QStringLiteral(" | ") + para);
    return enviados;
}

QString TEnvioEmail::TextoDoErro(const QString& erro)
{
    const QString conselho = TEmailSMTP::TraduzErro(erro);
    if (conselho.isEmpty()) return erro;
    return conselho + QStringLiteral("\n\n") + u("Detalhe técnico: ") + erro;
}
