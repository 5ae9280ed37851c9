/*
 * Checks whether an NFC-e can be issued and tells the operator what to fill in and where. Faltas
 * compares the issuer's data held by the object and an engine configuration that must already have
 * the settings applied, and gathers the gaps in a list. Mensagem turns that list into the text for
 * the screen. Neither changes the configuration or contacts the authority.
 */
#include "pos/nfce/dados/ProntidaoNFCe.h"

#include "fiscal/engine/Configuracoes.h"
#include "fiscal/nfe/engine/ConfiguracoesNFe.h"

#include <QFileInfo>

namespace {

const QString kEmpresa = QStringLiteral("Dados da Empresa (menu Empresa)");
const QString kConfig = QStringLiteral("Configurações (menu Config. Fiscais)");

// With a page the result reads: screen, página "Certificado", campo "Senha"; without one the page
// part is left out. The names have to match the labels on the settings screens, since the operator
// searches by them.
QString local(const QString& tela, const QString& pagina, const QString& campo)
{
    return pagina.isEmpty() ? QStringLiteral("%1, campo \"%2\"").arg(tela, campo)
                            : QStringLiteral("%1, página \"%2\", campo \"%3\"").arg(tela, pagina, campo);
}

// Removes the mask, so a CNPJ typed with dots, slash and hyphen still counts 14 digits. Faltas
// tests only that length, not the check digits.
QString digitos(const QString& t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

} // namespace

QList<TFaltaNFCe> TProntidaoNFCe::Faltas(const TConfiguracoesNFe& c) const
{
    QList<TFaltaNFCe> f;
    // Gaps are added and the checks go on, so the operator sees them together instead of one at
    // each attempt.
    auto falta = [&](const QString& campo, const QString& onde) { f.append({campo, onde}); };

    // The issuer.
    if (digitos(cnpj).size() != 14)
        falta(QStringLiteral("CNPJ da empresa"), local(kEmpresa, {}, QStringLiteral("F2 | CPF/CNPJ *")));
    if (ie.trimmed().isEmpty())
        falta(QStringLiteral("Inscrição Estadual da empresa"), local(kEmpresa, {}, QStringLiteral("RG / IE")));
    // A null or non-numeric city code converts to 0 and counts as missing.
    if (uf.trimmed().isEmpty() || idCidade.toInt() <= 0)
        falta(QStringLiteral("Cidade da empresa (código IBGE e UF)"), local(kEmpresa, {}, QStringLiteral("Cidade *")));

    // Certificate and CSC.
    const TCertificadosConf& cert = c.Certificados();
    if (!cert.TemCertificado()) {
        falta(QStringLiteral("Certificado digital (arquivo PFX)"),
              local(kConfig, QStringLiteral("Certificado"), QStringLiteral("Caminho do Certificado")));
    } else if (cert.DadosPFX().isEmpty() && !cert.ArquivoPFX().isEmpty() && !QFileInfo(cert.ArquivoPFX()).isFile()) {
        falta(QStringLiteral("Certificado digital: o arquivo %1 não existe").arg(cert.ArquivoPFX()),
              local(kConfig, QStringLiteral("Certificado"), QStringLiteral("Caminho do Certificado")));
    }
    // The password is asked for only when no serial number is set, because a certificate chosen by
    // serial number is not opened from a PFX file.
    if (cert.NumeroSerie().isEmpty() && cert.Senha().isEmpty())
        falta(QStringLiteral("Senha do certificado digital"),
              local(kConfig, QStringLiteral("Certificado"), QStringLiteral("Senha")));
    // The engine keeps an empty id as "000000": the authority numbers the CSCs from 1.
    if (c.Geral().IdCSC().trimmed().toLongLong() <= 0)
        falta(QStringLiteral("Identificador do CSC"),
              local(kConfig, QStringLiteral("Certificado"), QStringLiteral("IdToken/IdCSC")));
    if (c.Geral().CSC().trimmed().isEmpty())
        falta(QStringLiteral("CSC (código de segurança do contribuinte)"),
              local(kConfig, QStringLiteral("Certificado"), QStringLiteral("Token/CSC")));

    // Layouts: the authorities take 4.00 only.
    if (c.Geral().VersaoDF() != TpcnVersaoDF::ve400)
        falta(QStringLiteral("Versão do leiaute da NF-e: 4.00"),
              local(kConfig, QStringLiteral("NF-e"), QStringLiteral("Versão")));
    // Starts false, so a null column skips the test below, and text that is not a number does too.
    // Only a readable position before 4.00 in the version list, such as 0, is reported.
    bool ok = false;
    // A null column (the database hands it typed, and its text is then "0") is the default, 4.00.
    const int versao = versaoNFCe.isNull() ? 0 : versaoNFCe.toString().trimmed().toInt(&ok);
    if (ok && versao >= 0 && versao < int(TpcnVersaoDF::ve400))
        falta(QStringLiteral("Versão da NFC-e: 4.00"),
              local(kConfig, QStringLiteral("NFC-e"), QStringLiteral("Versão NFC-e")));
    return f;
}

QString TProntidaoNFCe::Mensagem(const QList<TFaltaNFCe>& faltas)
{
    // An empty list gives an empty text, so a caller can take an empty message as ready to issue.
    if (faltas.isEmpty()) return {};
    QString m = QStringLiteral("A NFC-e não pode ser emitida: faltam configurações.\n"
                               "Preencha no Zorovezida e emita de novo (não é preciso reiniciar o caixa):\n");
    for (const TFaltaNFCe& f : faltas) m += QStringLiteral("\n- %1: %2").arg(f.campo, f.onde);
    return m;
}
