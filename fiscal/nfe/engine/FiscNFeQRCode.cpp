// NFC-e QR code (versions 1, 2 and 3), consultation address and contingency key of TFiscNFe.
#include "fiscal/nfe/engine/FiscNFe.h"

#include "fiscal/engine/ChaveAcesso.h"
#include "common/base/FiscTexto.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/engine/pcnConversao.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

using namespace pcnConversaoNFe;

// Serves both as the alert kept for UltimoAlertaQRCode and as the text of the log line, see
// semCSC.
const QString TFiscNFe::kAlertaSemCSC =
    QStringLiteral("QR-Code da NFC-e não gerado: o CSC (Código de Segurança do Contribuinte) e o seu "
                   "identificador (IdCSC) não estão configurados. Informe-os nas configurações da NFC-e.");

namespace {

// Keys under which LerURLDeParams is asked for the two addresses.
const QString kURLQRCode = QStringLiteral("URL-QRCode");
const QString kURLConsulta = QStringLiteral("URL-ConsultaNFCe");

// Every byte as two upper-case hexadecimal digits.
QString hex(const QString& texto)
{
    // Works on the characters of the text, not on what they encode: a Base64 digest starting with
    // "AB" gives "4142", not its decoded bytes.
    return QString::fromLatin1(texto.toUtf8().toHex().toUpper());
}

// States whose QR code carries the hexadecimal fields in lower case. The case must be settled
// before hashing, since those fields are part of the hashed text.
bool hexMinusculo(int cUF)
{
    return cUF == 35 || cUF == 41 || cUF == 50;
}

QString valor2(Currency v)
{
    return v.toString(2);
}

QString tpAmbTexto(TFiscTipoAmbiente a)
{
    return a == TFiscTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2");
}

// The digit of the emission form inside the key (position 35); 0 for a key of model 59.
int tpEmisDaChave(const QString& chave)
{
    // Indexes count from 0, so at(34) is position 35 and mid(20, 2) is the model at positions 21
    // and 22. A short key or a character that is not a digit also gives 0, which the callers take
    // as not offline.
    if (chave.size() < 35 || chave.mid(20, 2) == QLatin1String("59")) return 0;
    return chave.at(34).digitValue() < 0 ? 0 : chave.at(34).digitValue();
}

QString cDestDe(const TNFe& nfe)
{
    // A foreign identifier that is not blank wins over the CNPJ or CPF.
    if (!nfe.Dest.idEstrangeiro.trimmed().isEmpty()) return nfe.Dest.idEstrangeiro.trimmed();
    return FiscTexto::SomenteLetrasEDigitos(nfe.Dest.CNPJCPF, true).trimmed();
}

// Whether the package's layout takes the recipient of an offline version-3 QR code as 14 letters
// and digits, the last two digits (from PL_010d on), rather than as 3 to 14 digits: read from the
// package's own layout file, once per folder.
bool destinatarioQRv3Alfanumerico(const QString& pasta)
{
    // The answers live as long as the process, a file that could not be opened included, so a
    // package replaced in the same folder is not read again. The lock is held during the read too,
    // which keeps two threads from filling the table at once.
    static QMutex mutex;
    static QHash<QString, bool> lidos;
    const QMutexLocker trava(&mutex);
    const auto achado = lidos.constFind(pasta);
    if (achado != lidos.constEnd()) return *achado;
    // The file name is joined directly, so the folder must come with its trailing separator.
    QFile f(pasta + QStringLiteral("leiauteNFe_v4.00.xsd"));
    bool alfanumerico = false;
    // Looks for the exact text of the pattern in the schema; a file that wrote the same rule in
    // another way would count as digits only.
    if (f.open(QIODevice::ReadOnly))
        alfanumerico = f.readAll().contains(QByteArrayLiteral("\\|(([0-9A-Z]{12}[0-9]{2})?)\\|"));
    lidos.insert(pasta, alfanumerico);
    return alfanumerico;
}

// Two digits, the 5th as "05"; an invalid date gives "00", so the width holds.
QString dia(const QDateTime& d)
{
    return QStringLiteral("%1").arg(d.date().day(), 2, 10, QLatin1Char('0'));
}

int idTokenNumero(const QString& idCSC)
{
    // "000001" gives 1. Text that is not a number, zero and negative values all give 0, which
    // semCSC takes as not configured.
    bool ok = false;
    const int n = idCSC.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// Version 1 passes named parameters, so they are joined with "?" or, when the address already has
// a query, with "&". Versions 2 and 3 pass one parameter p, and an address that already contains
// "?p=" is left as it is.
QString continuar(const QString& base, bool consulta)
{
    if (consulta) return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'));
    return base.contains(QLatin1String("?p=")) ? base : base + QStringLiteral("?p=");
}

} // namespace

TpcnVersaoQrCode TFiscNFe::AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML)
{
    // Both comparisons rely on the enumerators being declared in ascending order. On layout 3.10
    // the configured version is ignored, and the resulting veqr000 is served by the version 1
    // builder.
    if (AVersaoXML <= TpcnVersaoDF::ve310) return TpcnVersaoQrCode::veqr000;
    return std::max(AVersaoQRCode, TpcnVersaoQrCode::veqr100);
}

QString TFiscNFe::urlQRCodeBase(int CUF, TFiscTipoAmbiente tpAmb, double versaoQR) const
{
    // The lookup is not a const method, hence the cast. The address is chosen by QR-code version,
    // so each builder passes its own number.
    return const_cast<TFiscNFe*>(this)->LerURLDeParams(QStringLiteral("NFCe"), FiscUF::siglaDoCodigo(CUF), tpAmb,
                                                       kURLQRCode, versaoQR);
}

QString TFiscNFe::GetURLConsultaNFCe(int CUF, TFiscTipoAmbiente TipoAmbiente, double Versao) const
{
    bool ok = false;
    const TpcnVersaoDF layout = DblToVersaoDF(ok, Versao);
    // The layout version only limits the configured QR-code version; the address is then searched
    // by the latter.
    const TpcnVersaoQrCode qr = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode(), layout);
    return const_cast<TFiscNFe*>(this)->LerURLDeParams(QStringLiteral("NFCe"), FiscUF::siglaDoCodigo(CUF), TipoAmbiente,
                                                       kURLConsulta, VersaoQrCodeToDbl(qr));
}

QString TFiscNFe::hashSHA1(const QString& texto) const
{
    return QString::fromLatin1(const_cast<TFiscNFe*>(this)->SSL().CalcHash(texto.toUtf8(), dgstSHA1, outHexa));
}

bool TFiscNFe::semCSC() const
{
    // Both the code and a positive identifier are needed. Besides answering, a failure sets the
    // alert and writes the log, so the version 1 and 2 builders ask once, before any other work.
    const TGeralConfNFe& g = Configuracoes().Geral();
    if (g.TemCSC() && idTokenNumero(g.IdCSC()) > 0) return false;
    // No fallback token: a QR code hashed with anything but the taxpayer's own code would be
    // refused by the tax authority and would only hide the missing setting.
    FUltimoAlertaQRCode = kAlertaSemCSC;
    const_cast<TFiscNFe*>(this)->FazerLog(QStringLiteral("ALERTA: ") + kAlertaSemCSC);
    return true;
}

QString TFiscNFe::GetURLQRCode(const TNFe& FNFe) const
{
    // Cleared first, so the alert left afterwards belongs to this call.
    FUltimoAlertaQRCode.clear();
    bool ok = false;
    const TpcnVersaoDF layout = DblToVersaoDF(ok, FNFe.infNFe.Versao);
    switch (AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode(), layout)) {
    case TpcnVersaoQrCode::veqr200:
        return GetURLQRCodeV2(FNFe);
    case TpcnVersaoQrCode::veqr300:
        return GetURLQRCodeV3(FNFe);
    default:
        return GetURLQRCodeV1(FNFe);
    }
}

// Builds the query as named parameters, hashes it together with the token and the CSC, and appends
// the hash. The CSC enters the hash but not the address.
QString TFiscNFe::GetURLQRCodeV1(const TNFe& FNFe) const
{
    if (semCSC()) return {};
    const TGeralConfNFe& g = Configuracoes().Geral();
    const int cUF = FNFe.Ide.cUF;
    const QString base = urlQRCodeBase(cUF, FNFe.Ide.tpAmb, 1.0);
    QString hexDh = hex(DataHoraComOffset(FNFe.Ide.dEmi, cUF));
    QString hexDig = hex(FNFe.signature.DigestValue);
    if (hexMinusculo(cUF)) {
        hexDh = hexDh.toLower();
        hexDig = hexDig.toLower();
    }
    // Six digits here, identifier 1 as "000001"; version 2 writes the same identifier as "1".
    const QString idToken = QStringLiteral("%1").arg(idTokenNumero(g.IdCSC()), 6, 10, QLatin1Char('0'));
    const QString cDest = cDestDe(FNFe);
    QString entrada = QStringLiteral("chNFe=") + FiscDFeUtil::RemoverLiteralChave(FNFe.infNFe.ID) +
                      QStringLiteral("&nVersao=100&tpAmb=") + tpAmbTexto(FNFe.Ide.tpAmb);
    // Without a recipient the whole parameter is left out, not sent empty.
    if (!cDest.isEmpty()) entrada += QStringLiteral("&cDest=") + cDest;
    entrada += QStringLiteral("&dhEmi=") + hexDh + QStringLiteral("&vNF=") + valor2(FNFe.Total.ICMSTot.vNF) +
               QStringLiteral("&vICMS=") + valor2(FNFe.Total.ICMSTot.vICMS) + QStringLiteral("&digVal=") + hexDig +
               QStringLiteral("&cIdToken=");
    // The hashed text must match the query character for character up to the token, so a change to
    // entrada changes both together.
    const QString hash = hashSHA1(entrada + idToken + g.CSC());
    return continuar(base, true) + entrada + idToken + QStringLiteral("&cHashQRCode=") + hash;
}

// Fields are separated by bars and have no names. An online note with identifier 1 in production
// hashes the key, "|2|1|1" and the CSC directly behind it; the address carries the same text with
// a bar and the hash in place of the CSC.
QString TFiscNFe::GetURLQRCodeV2(const TNFe& FNFe) const
{
    if (semCSC()) return {};
    const TGeralConfNFe& g = Configuracoes().Geral();
    const int cUF = FNFe.Ide.cUF;
    const QString base = urlQRCodeBase(cUF, FNFe.Ide.tpAmb, 2.0);
    QString hexDig = hex(FNFe.signature.DigestValue);
    if (hexMinusculo(cUF)) hexDig = hexDig.toLower();
    const QString idToken = QString::number(idTokenNumero(g.IdCSC()));
    const QString chave = FiscDFeUtil::RemoverLiteralChave(FNFe.infNFe.ID);
    QString entrada = chave + QStringLiteral("|2|") + tpAmbTexto(FNFe.Ide.tpAmb) + QLatin1Char('|');
    // Emission form 9 is the offline issue: day, total and digest are added. The form is read from
    // the key, not from Ide.tpEmis.
    if (tpEmisDaChave(chave) == 9)
        entrada += dia(FNFe.Ide.dEmi) + QLatin1Char('|') + valor2(FNFe.Total.ICMSTot.vNF) + QLatin1Char('|') + hexDig +
                   QLatin1Char('|');
    const QString hash = hashSHA1(entrada + idToken + g.CSC());
    return continuar(base, false) + entrada + idToken + QLatin1Char('|') + hash;
}

// Needs no CSC. An online note carries just key, version and environment; an offline one adds day,
// total and recipient, then a signature made through the engine's SSL object.
QString TFiscNFe::GetURLQRCodeV3(const TNFe& FNFe) const
{
    const QString chave = FiscDFeUtil::RemoverLiteralChave(FNFe.infNFe.ID);
    QString entrada = chave + QStringLiteral("|3|") + tpAmbTexto(FNFe.Ide.tpAmb);
    if (tpEmisDaChave(chave) == 9) {
        QString tpIdDest;
        if (!FNFe.Dest.idEstrangeiro.trimmed().isEmpty()) tpIdDest = QStringLiteral("3");
        const QString doc = FiscTexto::SomenteLetrasEDigitos(FNFe.Dest.CNPJCPF, true);
        // The length tells the kind of document: 11 characters are a CPF (2), 14 a CNPJ (1).
        if (doc.size() == 11) tpIdDest = QStringLiteral("2");
        if (doc.size() == 14) tpIdDest = QStringLiteral("1");
        // The recipient in the form of the schema package in force on the issue date: 14 letters
        // and digits from PL_010d on (a CPF with zeros in front), digits before (a CNPJ with
        // letters cannot be carried); one the form cannot carry is left out, as the layout allows.
        QString idDest = cDestDe(FNFe);
        if (destinatarioQRv3Alfanumerico(Configuracoes().Arquivos().PathSchemasPara(FNFe.Ide.dEmi))) {
            static const QRegularExpression forma(QStringLiteral("^[0-9A-Z]{12}[0-9]{2}$"));
            // A CPF gets three zeros in front to fill the 14 places.
            if (tpIdDest == QLatin1String("2")) idDest = idDest.rightJustified(14, QLatin1Char('0'));
            if (!forma.match(idDest).hasMatch()) tpIdDest.clear();
        } else if (tpIdDest == QLatin1String("1")) {
            static const QRegularExpression forma(QStringLiteral("^[0-9]{14}$"));
            if (!forma.match(idDest).hasMatch()) tpIdDest.clear(); // a CNPJ with letters
        }
        // Type and identifier go out together or not at all; their bars stay, so the later fields
        // keep their positions.
        if (tpIdDest.isEmpty()) idDest.clear();
        entrada += QLatin1Char('|') + dia(FNFe.Ide.dEmi) + QLatin1Char('|') + valor2(FNFe.Total.ICMSTot.vNF) +
                   QLatin1Char('|') + tpIdDest + QLatin1Char('|') + idDest;
        // Covers everything before its own separator, so it must be computed before that bar is
        // appended.
        const QByteArray assinatura =
            const_cast<TFiscNFe*>(this)->SSL().CalcHash(entrada.toUtf8(), dgstSHA1, outBase64, true);
        entrada += QLatin1Char('|') + QString::fromLatin1(assinatura);
    }
    return continuar(urlQRCodeBase(FNFe.Ide.cUF, FNFe.Ide.tpAmb, 3.0), false) + entrada;
}

QString TFiscNFe::GetURLQRCode(int CUF, TFiscTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                               const QString& Destinatario, const QDateTime& DataHoraEmissao, Currency ValorTotalNF,
                               Currency ValorTotalICMS, const QString& DigestValue, double Versao) const
{
    // The same builders, on a document made of the given values.
    TNFe nfe;
    // Removing the prefix before adding it lets the caller give the key with or without "NFe".
    nfe.infNFe.ID = QStringLiteral("NFe") + FiscDFeUtil::RemoverLiteralChave(AChaveNFe);
    nfe.infNFe.Versao = Versao;
    nfe.Ide.cUF = CUF;
    nfe.Ide.tpAmb = TipoAmbiente;
    nfe.Ide.dEmi = DataHoraEmissao;
    nfe.Dest.CNPJCPF = Destinatario.trimmed();
    nfe.Total.ICMSTot.vNF = ValorTotalNF;
    nfe.Total.ICMSTot.vICMS = ValorTotalICMS;
    nfe.signature.DigestValue = DigestValue;
    return GetURLQRCode(nfe);
}

// Joins 35 digits and a check digit: state (2), emission form (1), recipient (14), total in cents
// (14), ICMS flag (1), ST flag (1), day (2), check digit (1). The widths are fixed, so each part
// must be padded to its own.
QString TFiscNFe::GerarChaveContingencia(const TNFe& FNFe) const
{
    const bool exterior = FNFe.Dest.EnderDest.UF == QLatin1String("EX");
    QString uf;
    if (exterior) {
        uf = QStringLiteral("99");
    } else {
        // An outgoing note takes the recipient's city, any other the issuer's. The first two
        // digits of the city code are the state: 3550308 gives "35".
        const int cMun = FNFe.Ide.tpNF == TTipoNFe::tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
        // A missing city code still gives two digits, so the key keeps its 36.
        uf = QString::number(cMun).left(2).rightJustified(2, QLatin1Char('0'));
    }

    // Emission forms outside the four below keep "0".
    QString forma = QStringLiteral("0");
    switch (FNFe.Ide.tpEmis) {
    case TFiscTipoEmissao::teContingencia:
    case TFiscTipoEmissao::teFSDA:
    case TFiscTipoEmissao::teSVCAN:
    case TFiscTipoEmissao::teSVCRS:
        forma = pcnConversao::TpEmisToStr(FNFe.Ide.tpEmis);
        break;
    default:
        break;
    }

    const QString dest = exterior ? QString(14, QLatin1Char('0'))
                                  : FNFe.Dest.CNPJCPF.trimmed().rightJustified(14, QLatin1Char('0'), true);

    // Cents, ties to even.
    const int64_t raw = FNFe.Total.ICMSTot.vNF.raw();
    // The raw value counts ten-thousandths. 12.3450 is raw 123450: 1234 cents, remainder 50, even,
    // so it stays 1234; 12.3550 gives 1235, odd, and goes up to 1236. Division truncates towards
    // zero, so a negative amount has a negative remainder and needs the second branch.
    int64_t centavos = raw / 100;
    const int64_t resto = raw % 100;
    if (resto > 50 || (resto == 50 && (centavos % 2) != 0))
        ++centavos;
    else if (resto < -50 || (resto == -50 && (centavos % 2) != 0))
        --centavos;
    QString valor = QString::number(centavos < 0 ? -centavos : centavos);
    valor = valor.size() > 14 ? valor.left(14) : valor.rightJustified(14, QLatin1Char('0'));

    // 1 says the tax has a value, 2 that it is zero; the next line does the same for ST.
    const QString icms = FNFe.Total.ICMSTot.vICMS.isZero() ? QStringLiteral("2") : QStringLiteral("1");
    const QString st = FNFe.Total.ICMSTot.vST.isZero() ? QStringLiteral("2") : QStringLiteral("1");

    const QString base = uf + forma + dest + valor + icms + st + dia(FNFe.Ide.dEmi);
    int soma = 0;
    int peso = 2;
    // Modulo 11 from the last digit backwards, with weights running 2 to 9 and starting again at
    // 2.
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto11 = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so they become 0. A
    // sum of 38 leaves 5 and gives 6.
    const int dv = resto11 <= 1 ? 0 : 11 - resto11;
    return base + QString::number(dv);
}
