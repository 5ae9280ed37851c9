/*
 * Checks the consultation address and the QR code text of consumer documents for versions 1, 2 and
 * 3, and the 36-digit contingency key. QR prepares an engine with its own services table, a fixed
 * time zone and one document, whose key, state or version the tests then change. Expected texts
 * are put together by hand, with the hash computed over the same text plus the CSC identifier and
 * the CSC. Version 3 carries no such hash, so its offline signature is verified through the
 * engine. The contingency key is compared part by part, and its check digit with a separate
 * calculation.
 */
#include "fiscal/nfe/engine/FiscNFe.h"
#include "common/base/FiscTimeZone.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// A services table of our own, so that every address form is at hand.
const QStringList kServicos = {
    QStringLiteral("[NFCe_SP_H]"),
    QStringLiteral("URL-QRCode=https://hom.sp/qrcode"),
    QStringLiteral("URL-QRCode_1.00=https://hom.sp/qrcode?x=1"),
    QStringLiteral("URL-QRCode_2.00=https://hom.sp/qr?p="),
    QStringLiteral("URL-ConsultaNFCe=https://hom.sp/consulta"),
    QStringLiteral("URL-ConsultaNFCe_2.00=https://hom.sp/consulta2"),
    QStringLiteral("[NFCe_RS_H]"),
    QStringLiteral("URL-QRCode=https://hom.rs/qrcode"),
    QStringLiteral("URL-ConsultaNFCe=https://hom.rs/consulta"),
    QStringLiteral("[NFCe_PR_H]"),
    QStringLiteral("Usar=NFCe_SVRS_H"),
    QStringLiteral("[NFCe_SVRS_H]"),
    QStringLiteral("URL-QRCode=https://svrs/qrcode"),
    QStringLiteral("URL-ConsultaNFCe=https://svrs/consulta"),
};

// cUF 35, 2026-05, the shop's CNPJ, model 65, series 1, number 123, the given emission form.
QString chave(int tpEmis, const QString& uf = QStringLiteral("35"))
{
    // 2 + 4 + 14 + 14 + 1 + 9 digits make the 44 of a key. The last nine are fixed, so they stay
    // the same for another state or emission form.
    return uf + QStringLiteral("2605") + QStringLiteral("11222333000181") + QStringLiteral("65001000000123") +
           QString::number(tpEmis) + QStringLiteral("123456787");
}

QString sha1(const QString& s)
{
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

// The time zone is global to the process, so this fixture changes it on construction and puts it
// back on destruction. The document stands alone and is not in the engine's list.
struct QR : nfemotor::Motor
{
    // Member initialisers run before the constructor body, so this holds the zone from before the
    // change.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    TNFe nota;

    QR()
    {
        nfe.Configuracoes().WebServices().SetParams(kServicos);
        TTimeZoneConf manual;
        // With a manual zone the emission time ends in -03:00 on whatever machine runs the test;
        // version 1 puts that text into the code.
        manual.SetModoDeteccao(tzManual);
        manual.SetTimeZone(QStringLiteral("-03:00"));
        DefinirTimeZoneGlobal(manual);
        nota.infNFe.ID = QStringLiteral("NFe") + chave(1);
        nota.infNFe.Versao = 4.00;
        nota.Ide.cUF = 35;
        nota.Ide.tpAmb = TFiscTipoAmbiente::taHomologacao;
        nota.Ide.dEmi = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 5));
        // The raw value counts ten-thousandths: 105000 / 10000 = 10.50.
        nota.Total.ICMSTot.vNF = Currency::fromRaw(105000);  // 10.50
        nota.Total.ICMSTot.vICMS = Currency::fromRaw(18900); // 1.89
        // In hex this is 41622b2f397a3d. It has letters, so a wrong case shows up in the
        // comparison.
        nota.signature.DigestValue = QStringLiteral("Ab+/9z=");
    }
    // Runs as well when a failed ASSERT leaves the test early, so later tests find the former
    // zone.
    ~QR() { DefinirTimeZoneGlobal(fusoAntes); }
    void versao(TpcnVersaoQrCode v) { nfe.Configuracoes().Geral().SetVersaoQRCode(v); }
};

QString hexMinusculo(const QString& s)
{
    return QString::fromLatin1(s.toUtf8().toHex());
}

} // namespace

TEST(QRCodeNFCe, AjusteDaVersao)
{
    using Q = TpcnVersaoQrCode;
    using V = TpcnVersaoDF;
    // Layouts 2.00 and 3.10 drop the requested version and give veqr000. Layout 4.00 raises
    // veqr000 to veqr100 and keeps the others as requested.
    const struct
    {
        Q pedida;
        V layout;
        Q esperada;
    } casos[] = {
        {Q::veqr200, V::ve310, Q::veqr000}, {Q::veqr300, V::ve200, Q::veqr000}, {Q::veqr000, V::ve400, Q::veqr100},
        {Q::veqr100, V::ve400, Q::veqr100}, {Q::veqr200, V::ve400, Q::veqr200}, {Q::veqr300, V::ve400, Q::veqr300},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFiscNFe::AjustarVersaoQRCode(c.pedida, c.layout), c.esperada)
            << int(c.pedida) << " " << int(c.layout);
}

TEST(QRCodeNFCe, EnderecoDeConsultaPelaVersaoOuPelaChaveSemVersao)
{
    QR q;
    // No version has been chosen yet, so the engine's initial one applies, and it picks the entry
    // ending in _2.00.
    EXPECT_EQ(q.nfe.GetURLConsultaNFCe(35, TFiscTipoAmbiente::taHomologacao, 4.00),
              QStringLiteral("https://hom.sp/consulta2"));
    q.versao(TpcnVersaoQrCode::veqr100);
    // The table has no URL-ConsultaNFCe_1.00, so version 1 falls back to the key without a
    // version.
    EXPECT_EQ(q.nfe.GetURLConsultaNFCe(35, TFiscTipoAmbiente::taHomologacao, 4.00),
              QStringLiteral("https://hom.sp/consulta"));
    EXPECT_EQ(q.nfe.GetURLConsultaNFCe(35, TFiscTipoAmbiente::taHomologacao, 3.10),
              QStringLiteral("https://hom.sp/consulta"));
    EXPECT_EQ(q.nfe.GetURLConsultaNFCe(43, TFiscTipoAmbiente::taHomologacao, 4.00),
              QStringLiteral("https://hom.rs/consulta"));
    // The section for state 41 has no address, just a Usar line, which sends the lookup on to
    // NFCe_SVRS_H.
    EXPECT_EQ(q.nfe.GetURLConsultaNFCe(41, TFiscTipoAmbiente::taHomologacao, 4.00),
              QStringLiteral("https://svrs/consulta"));
}

TEST(QRCodeNFCe, DiretorioDoProgramaTemEnderecoParaCadaEstado)
{
    // A plain Motor, without the SetParams call that QR makes, so the addresses do not come from
    // kServicos.
    nfemotor::Motor m;
    for (int uf : {35, 43, 41, 31, 53, 13}) {
        for (auto amb : {TFiscTipoAmbiente::taProducao, TFiscTipoAmbiente::taHomologacao}) {
            EXPECT_FALSE(m.nfe.GetURLConsultaNFCe(uf, amb, 4.00).isEmpty()) << uf;
            TNFe n;
            // The key starts with the same state as cUF. Its emission digit is 1, and the online
            // text needs neither total nor digest, so those stay unset.
            n.infNFe.ID = QStringLiteral("NFe") + chave(1, QString::number(uf));
            n.infNFe.Versao = 4.00;
            n.Ide.cUF = uf;
            n.Ide.tpAmb = amb;
            EXPECT_TRUE(m.nfe.GetURLQRCode(n).contains(QStringLiteral("?p="))) << uf;
        }
    }
}

TEST(QRCodeNFCe, Versao2OnlineEOffline)
{
    QR q;
    // The parts are the key, the QR code version and the environment. The CSC identifier follows
    // as a plain 1, and the hash input joins it to the CSC with no bar between them.
    const QString online = chave(1) + QStringLiteral("|2|2|");
    EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), QStringLiteral("https://hom.sp/qr?p=") + online + QStringLiteral("1|") +
                                              sha1(online + QStringLiteral("1") + nfemotor::kCSC));

    // The ID alone changes, not Ide.tpEmis: the 9 inside the key is what selects the offline form.
    q.nota.infNFe.ID = QStringLiteral("NFe") + chave(9);
    // Offline adds the day of emission, the total and the digest in hex, all of them covered by
    // the hash.
    const QString offline =
        chave(9) + QStringLiteral("|2|2|04|10.50|") + hexMinusculo(QStringLiteral("Ab+/9z=")) + QLatin1Char('|');
    EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), QStringLiteral("https://hom.sp/qr?p=") + offline + QStringLiteral("1|") +
                                              sha1(offline + QStringLiteral("1") + nfemotor::kCSC));

    // Another state: upper-case hex digest, and "?p=" added to the bare address.
    q.nota.Ide.cUF = 43;
    q.nota.infNFe.ID = QStringLiteral("NFe") + chave(9, QStringLiteral("43"));
    // The hash is taken over the text with the digest already in upper case, so changing the case
    // afterwards would break the match.
    const QString rs = chave(9, QStringLiteral("43")) + QStringLiteral("|2|2|04|10.50|") +
                       hexMinusculo(QStringLiteral("Ab+/9z=")).toUpper() + QLatin1Char('|');
    EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), QStringLiteral("https://hom.rs/qrcode?p=") + rs + QStringLiteral("1|") +
                                              sha1(rs + QStringLiteral("1") + nfemotor::kCSC));

    // The value form builds the same text.
    q.nota.Ide.cUF = 35;
    q.nota.infNFe.ID = QStringLiteral("NFe") + chave(1);
    EXPECT_EQ(q.nfe.GetURLQRCode(35, TFiscTipoAmbiente::taHomologacao, chave(1), QString(), q.nota.Ide.dEmi,
                                 q.nota.Total.ICMSTot.vNF, q.nota.Total.ICMSTot.vICMS, q.nota.signature.DigestValue,
                                 4.00),
              q.nfe.GetURLQRCode(q.nota));
}

TEST(QRCodeNFCe, Versao1ComDestinatarioEMinusculasDeSaoPaulo)
{
    QR q;
    q.versao(TpcnVersaoQrCode::veqr100);
    const QString dh = hexMinusculo(QStringLiteral("2026-05-04T10:30:05-03:00"));
    // The recipient goes between tpAmb and dhEmi, and nothing is left in its place when there is
    // none. The hash covers the text from chNFe= up to the identifier, padded to 000001, and then
    // the CSC. The address already has a query, "?x=1", so the parameters are joined to it with
    // "&".
    const auto esperado = [&](const QString& dest) {
        const QString entrada = QStringLiteral("chNFe=") + chave(1) + QStringLiteral("&nVersao=100&tpAmb=2") + dest +
                                QStringLiteral("&dhEmi=") + dh + QStringLiteral("&vNF=10.50&vICMS=1.89&digVal=") +
                                hexMinusculo(QStringLiteral("Ab+/9z=")) + QStringLiteral("&cIdToken=");
        return QStringLiteral("https://hom.sp/qrcode?x=1&") + entrada + QStringLiteral("000001&cHashQRCode=") +
               sha1(entrada + QStringLiteral("000001") + nfemotor::kCSC);
    };
    EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), esperado(QString()));
    q.nota.Dest.CNPJCPF = QStringLiteral("123.456.789-09");
    // The punctuation is stripped from the CPF before it enters the text.
    EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), esperado(QStringLiteral("&cDest=12345678909")));
    // Layouts before 4.00 always build version 1.
    q.versao(TpcnVersaoQrCode::veqr300);
    q.nota.infNFe.Versao = 3.10;
    // Version 3 was requested, but layout 3.10 turns it into veqr000, as AjusteDaVersao shows, and
    // that still writes nVersao=100.
    EXPECT_TRUE(q.nfe.GetURLQRCode(q.nota).contains(QStringLiteral("&nVersao=100&")));
}

TEST(QRCodeNFCe, Versao3SemCSCComAssinaturaOffline)
{
    QR q;
    q.versao(TpcnVersaoQrCode::veqr300);
    q.nfe.Configuracoes().Geral().SetCSC(QString()); // version 3 does not use it
    // The online form ends after the environment, with no identifier, hash or signature.
    EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), QStringLiteral("https://hom.sp/qr?p=") + chave(1) + QStringLiteral("|3|2"));

    q.nota.infNFe.ID = QStringLiteral("NFe") + chave(9);
    // The type is 1 for a CNPJ, 2 for a CPF and 3 for a foreign identifier. With no recipient both
    // fields stay empty, but their bars remain.
    const struct
    {
        const char* cnpjcpf;
        const char* estrangeiro;
        const char* tipo;
        const char* id;
    } casos[] = {
        {"123.456.789-09", "", "2", "12345678909"},
        {"11222333000181", "", "1", "11222333000181"},
        {"", "X123", "3", "X123"},
        {"", "", "", ""},
    };
    for (const auto& c : casos) {
        q.nota.Dest.CNPJCPF = QString::fromLatin1(c.cnpjcpf);
        q.nota.Dest.idEstrangeiro = QString::fromLatin1(c.estrangeiro);
        const QString qr = q.nfe.GetURLQRCode(q.nota);
        // For the first case this is the key followed by |3|2|04|10.50|2|12345678909. Version 3
        // has no digest here, and this exact text is what gets signed.
        const QString entrada = chave(9) + QStringLiteral("|3|2|04|10.50|") + QLatin1String(c.tipo) + QLatin1Char('|') +
                                QLatin1String(c.id);
        ASSERT_TRUE(qr.startsWith(QStringLiteral("https://hom.sp/qr?p=") + entrada + QLatin1Char('|')))
            << qr.toStdString();
        // Base64 has no bar among its characters, so the last section is the whole signature.
        const QByteArray assinatura = QByteArray::fromBase64(qr.section(QLatin1Char('|'), -1).toLatin1());
        EXPECT_TRUE(q.nfe.SSL().ValidarHash(entrada.toUtf8(), dgstSHA1, assinatura, true)) << c.tipo;
    }
}

TEST(QRCodeNFCe, SemCSCNaoHaQRCodeDasVersoes1e2)
{
    for (auto v : {TpcnVersaoQrCode::veqr100, TpcnVersaoQrCode::veqr200}) {
        // A new fixture on each pass, so no alert or CSC setting carries over from the version
        // before.
        QR q;
        q.versao(v);
        q.nfe.Configuracoes().Geral().SetCSC(QString());
        EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), QString());
        EXPECT_EQ(q.nfe.UltimoAlertaQRCode(), TFiscNFe::kAlertaSemCSC);
        // A code without its identifier is no better.
        q.nfe.Configuracoes().Geral().SetCSC(nfemotor::kCSC);
        q.nfe.Configuracoes().Geral().SetIdCSC(QStringLiteral("0"));
        // An identifier of "0" counts as none, even with the CSC present.
        EXPECT_EQ(q.nfe.GetURLQRCode(q.nota), QString());
        q.nfe.Configuracoes().Geral().SetIdCSC(QStringLiteral("1"));
        EXPECT_FALSE(q.nfe.GetURLQRCode(q.nota).isEmpty());
        // A successful build also clears the alert left by an earlier failure.
        EXPECT_EQ(q.nfe.UltimoAlertaQRCode(), QString());
    }
}

namespace {

// Modulo 11 with weights 2 to 9 from the right, starting again at 2 on the ninth digit. For "12"
// the sum is 2*2 + 1*3 = 7, so the digit is 11 - 7 = 4.
int digitoIndependente(const QString& base)
{
    int soma = 0;
    for (int i = 0; i < base.size(); ++i) soma += base.at(base.size() - 1 - i).digitValue() * (2 + i % 8);
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

TEST(ChaveContingencia, PartesEDigito)
{
    nfemotor::Motor m;
    TNFe n;
    n.Ide.tpNF = TTipoNFe::tnSaida;
    n.Ide.tpEmis = TFiscTipoEmissao::teContingencia;
    n.Ide.dEmi = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
    n.Dest.CNPJCPF = QStringLiteral("12345678909");
    n.Dest.EnderDest.cMun = 3550308;
    n.Emit.EnderEmit.cMun = 4106902;
    n.Total.ICMSTot.vNF = Currency::fromRaw(1234565); // 123.4565 -> 12346 cents (tie to even)
    n.Total.ICMSTot.vICMS = Currency::fromRaw(10000);
    const QString k = m.nfe.GerarChaveContingencia(n);
    ASSERT_EQ(k.size(), 36);
    // The state comes from the recipient's city code, 3550308. Then come the emission form, the
    // recipient and the total in cents, both padded to 14 digits, the flags for own ICMS (present)
    // and substitution ICMS (absent), and the day. That makes 2 + 1 + 14 + 14 + 1 + 1 + 2 = 35
    // digits before the check digit.
    EXPECT_EQ(k.left(35), QStringLiteral("35") + QStringLiteral("2") + QStringLiteral("00012345678909") +
                              QStringLiteral("00000000012346") + QStringLiteral("1") + QStringLiteral("2") +
                              QStringLiteral("04"));
    EXPECT_EQ(k.right(1).toInt(), digitoIndependente(k.left(35)));

    n.Ide.tpNF = TTipoNFe::tnEntrada; // the issuer's state
    n.Ide.tpEmis = TFiscTipoEmissao::teNormal;
    // City code 4106902 gives 41, and normal emission gives the 0 after it.
    EXPECT_TRUE(m.nfe.GerarChaveContingencia(n).startsWith(QStringLiteral("410")));

    n.Dest.EnderDest.UF = QStringLiteral("EX");
    n.Ide.tpEmis = TFiscTipoEmissao::teSVCRS;
    // A recipient abroad gives 99 even on an entry, and 14 zeros take the place of the CPF that is
    // still set.
    EXPECT_TRUE(m.nfe.GerarChaveContingencia(n).startsWith(QStringLiteral("997") + QString(14, QLatin1Char('0'))));

    // The check digit at its two edge remainders: 1 gives 0, 2 gives 9.
    bool resto1 = false, resto2 = false;
    // Each step adds one cent to the total, which shifts the weighted sum, until both remainders
    // have turned up.
    for (int c = 0; c < 200 && !(resto1 && resto2); ++c) {
        n.Total.ICMSTot.vNF = Currency::fromRaw(c * 100);
        const QString kk = m.nfe.GerarChaveContingencia(n);
        int soma = 0;
        // The remainder itself is needed here, because the digit 0 cannot tell remainder 1 from
        // remainder 0.
        for (int i = 0; i < 35; ++i) soma += kk.at(34 - i).digitValue() * (2 + i % 8);
        if (soma % 11 == 1) {
            resto1 = true;
            EXPECT_EQ(kk.right(1), QStringLiteral("0"));
        }
        if (soma % 11 == 2) {
            resto2 = true;
            EXPECT_EQ(kk.right(1), QStringLiteral("9"));
        }
    }
    // Without this the loop could end without meeting either edge, and the test would pass having
    // checked nothing.
    EXPECT_TRUE(resto1 && resto2);
}
