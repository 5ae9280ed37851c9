#include "backoffice/email/EnvioEmail.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"

#include <QFileInfo>
#include <QRegularExpression>

TEnvioEmail::TEnvioEmail(TDados& dados) : m_dados(dados)
{
    DANFCe.MostraPreview = false;
    DANFCe.MostraStatus = false;
    DANFe.MostraPreview = false;
    DANFe.MostraStatus = false;
}

TEnvioEmail::~TEnvioEmail()
{
    FiscNFe1.SetDANFE(nullptr);
    FiscNFe1.SetMAIL(nullptr);
}

bool TEnvioEmail::CarregarDocumento(const QString& xml)
{
    FiscNFe1.NotasFiscais().Clear();
    if (xml.trimmed().isEmpty() || !FiscNFe1.NotasFiscais().LoadFromString(xml)) return false;
    const bool nfce = FiscNFe1.NotasFiscais()[0].NFe().Ide.modelo == 65;
    FiscNFe1.Configuracoes().Geral().SetModeloDF(nfce ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
    if (nfce)
        FiscNFe1.SetDANFE(&DANFCe);
    else
        FiscNFe1.SetDANFE(&DANFe);
    return true;
}

QString TEnvioEmail::Validar() const
{
    if (Email.trimmed().isEmpty()) return QStringLiteral("Informe o Email!");
    if (Assunto.trimmed().isEmpty()) return QStringLiteral("Informe o Assunto!");
    if (Mensagem.trimmed().isEmpty()) return QStringLiteral("Informe a Mensagem!");
    return {};
}

void TEnvioEmail::Enviar()
{
    const QString recusa = Validar();
    if (!recusa.isEmpty()) throw EFiscException(recusa);
    FiscMail1.Clear();
    TEmailSMTP::Configurar(FiscMail1.Servidor, m_dados);
    if (!vNome.trimmed().isEmpty()) FiscMail1.Servidor.FromName = vNome.trimmed();
    FiscMail1.Servidor.IsHTML = false;
    FiscMail1.Servidor.ReadingConfirmation = false;
    FiscMail1.Servidor.UseThread = false;
    // Several addresses may be typed, separated by ";" or ",".
    QStringList para;
    for (QString e : Email.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!(e = e.trimmed().toLower()).isEmpty()) para << e;
    QStringList anexos;
    if (AnexaArquivo)
        for (const QString& a : LstAnexo)
            if (QFileInfo(a).isFile()) anexos << a;
    const QStringList linhas = Mensagem.split(QLatin1Char('\n'));
    if (eNotaFiscal && FiscNFe1.NotasFiscais().Count() > 0) {
        FiscNFe1.SetMAIL(&FiscMail1);
        NotaFiscal& n = FiscNFe1.NotasFiscais()[0];
        n.EnviarEmail(para.value(0), Assunto.trimmed(), linhas, true, para.mid(1), anexos);
    } else {
        for (const QString& e : para) FiscMail1.AddAddress(e);
        FiscMail1.SetSubject(Assunto.trimmed());
        FiscMail1.SetAltBody(Mensagem);
        for (const QString& a : anexos) FiscMail1.AddAttachmentFile(a);
        FiscMail1.Send();
    }
    TLog::Info(QStringLiteral("Email"), QStringLiteral("e-mail enviado"),
               vTipo + QStringLiteral(" ") + QString::number(vNumero) + QStringLiteral(" | ") + para.join(','));
}
