// Documents of other systems, read and written back: the same instants, keys and fields.
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "simulacao/Xmlsec.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// The file name brings its own leading slash, so an empty one gives the package folder itself, as
// the schema package test needs.
QString schema(const char* pacote, const char* arquivo = "/nfe_v4.00.xsd")
{
    return testsupport::schemasDir() + QLatin1Char('/') + QLatin1String(pacote) + QLatin1String(arquivo);
}

// An engine whose date-times carry the state's offset (-03:00 in São Paulo).
struct MotorSP : nfemotor::Motor
{
    explicit MotorSP(TpcnModeloDF modelo) : nfemotor::Motor(modelo)
    {
        // Nothing is saved to disk while the documents are generated and signed.
        nfe.Configuracoes().Arquivos().SetSalvar(false);
        nfe.Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
    }
    // The time zone setting is global to the process. Without putting it back, tests run later
    // would write their date-times with the state's offset.
    ~MotorSP() { DefinirTimeZoneGlobal(antes); }
    // Members are initialised before the constructor's body runs, so this holds the setting as it
    // was before tzPCN was chosen.
    TTimeZoneConf antes = TimeZoneGlobal();
};

// A fixture as this system writes it, signed (processed when asked), without declaration.
QString documento(void (*fixture)(TNFe&), bool processado = false)
{
    MotorSP m(TpcnModeloDF::moNFe);
    NotaFiscal& n = m.nfe.NotasFiscais().Add();
    fixture(n.NFe());
    n.Assinar();
    // The processed form is returned whole; the test below recognises it by its nfeProc root.
    if (processado) return nfemotor::Autorizar(n);
    const QString t = n.XMLOriginal();
    // Cuts everything up to the end of the XML declaration. The text must have one: with no "?>"
    // the sum would be -1 + 2 = 1 and the first character would be lost.
    return t.mid(t.indexOf(QLatin1String("?>")) + 2);
}

// Each leaf of infNFe as "path=text", in no order: a number by its value, a date-time by its
// instant.
QStringList folhas(const QString& xml)
{
    TFiscXmlDocument doc;
    doc.LoadFromXml(xml.toUtf8(), "UTF-8");
    const TFiscXmlNode* inf = nullptr;
    // Held in a std::function because the lambda calls itself.
    std::function<void(const TFiscXmlNode*)> achar = [&](const TFiscXmlNode* no) {
        for (const TFiscXmlNode* c : no->Childrens()) {
            // Once inf is set the remaining nodes are skipped, so the first infNFe in document
            // order is the one used.
            if (c->NodeType() != TFiscXmlNodeType::ntElement || inf) continue;
            if (c->LocalName() == QLatin1String("infNFe"))
                inf = c;
            else
                achar(c);
        }
    };
    // The search starts below the root, which suits both shapes in use: infNFe directly under NFe,
    // or one level deeper inside nfeProc.
    achar(doc.Root());
    QStringList lista;
    if (!inf) return lista;
    // A decimal point is required, so digits alone, such as a CNPJ or a code with leading zeros,
    // are still compared as text.
    static const QRegularExpression numero(QStringLiteral("^-?\\d+\\.\\d+$"));
    static const QRegularExpression dataHora(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}([+-]\\d{2}:\\d{2}|Z)$"));
    std::function<void(const TFiscXmlNode*, const QString&)> andar = [&](const TFiscXmlNode* no,
                                                                         const QString& caminho) {
        // Counts the children seen so far by name, and the count becomes part of the path: the
        // second item is infNFe/det#2. Swapping two items therefore shows as a difference, while
        // changing the order of elements with different names does not.
        std::map<QString, int> vistos;
        bool temFilho = false;
        for (const TFiscXmlNode* c : no->Childrens()) {
            if (c->NodeType() != TFiscXmlNodeType::ntElement) continue;
            temFilho = true;
            const QString nome = c->LocalName();
            andar(c, caminho + QLatin1Char('/') + nome + QLatin1Char('#') + QString::number(++vistos[nome]));
        }
        // Attributes are listed for inner nodes as well, before the return below; only text
        // content is limited to leaves.
        for (int i = 0; i < no->Attributes().Count(); ++i)
            lista << caminho + QLatin1Char('@') + no->Attributes().ItemAt(i)->Name() + QLatin1Char('=') +
                         no->Attributes().ItemAt(i)->Content();
        if (temFilho) return;
        QString t = no->Content();
        // 0.00 and 0.0000 both become 0.000000, so the number of decimals is not taken for a
        // difference.
        if (numero.match(t).hasMatch())
            t = QString::number(t.toDouble(), 'f', 6);
        else if (dataHora.match(t).hasMatch())
            t = QDateTime::fromString(t, Qt::ISODate).toUTC().toString(Qt::ISODate);
        lista << caminho + QLatin1Char('=') + t;
    };
    andar(inf, QStringLiteral("infNFe"));
    lista.sort();
    return lista;
}

// What one list has and the other lacks.
std::string diferencas(const QStringList& antes, const QStringList& depois)
{
    std::string s;
    // A minus marks what was read and then lost, a plus what was written without having been read.
    for (const QString& l : antes)
        if (!depois.contains(l)) s += "\n  - " + l.toStdString();
    for (const QString& l : depois)
        if (!antes.contains(l)) s += "\n  + " + l.toStdString();
    return s;
}

// One edit to a document. The search text is taken literally unless expressao is set; then it is a
// regular expression and the new text may refer to its groups, as in \1.
struct Troca
{
    QString de;
    QString para;
    bool expressao = false;
};

QString aplicar(QString xml, const std::vector<Troca>& trocas)
{
    // The edits run in order, each on the result of the one before. An expression changes every
    // match, a literal only the first.
    for (const Troca& t : trocas) {
        const QString antes = xml;
        if (t.expressao)
            xml.replace(QRegularExpression(t.de), t.para);
        else
            xml.replace(xml.indexOf(t.de), t.de.size(), t.para); // the first occurrence
        // An edit that changes nothing fails the test. Otherwise a change in a fixture could leave
        // a case checking the untouched document while still passing.
        EXPECT_NE(xml, antes) << "troca sem efeito: " << t.de.toStdString();
    }
    return xml;
}

// With FISC_IDA_E_VOLTA_PASTA set, the texts of each case are left there for a look from outside
// (xmllint, xmlsec1): <case>-lido.xml, -escrito.xml, -assinado.xml; nfce-<case>.xml.
void guardarTexto(QString nome, const QString& texto)
{
    const QString pasta = qEnvironmentVariable("FISC_IDA_E_VOLTA_PASTA");
    if (pasta.isEmpty()) return;
    // Case names hold blanks and colons that do not suit a file name: "fuso -05:00" becomes
    // fuso_-05_00.
    nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), QStringLiteral("_"));
    QFile f(pasta + QLatin1Char('/') + nome + QStringLiteral(".xml"));
    // The copies are only an aid, so a file that cannot be opened is passed over and does not fail
    // the test.
    if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
}

void guardar(const char* caso, const QString& lido, const QString& escrito, const QString& assinado)
{
    const std::pair<const char*, const QString*> textos[] = {
        {"lido", &lido}, {"escrito", &escrito}, {"assinado", &assinado}};
    for (const auto& [sufixo, texto] : textos)
        guardarTexto(QString::fromUtf8(caso) + QLatin1Char('-') + QLatin1String(sufixo), *texto);
}

// The group keeps the tag and the clock time, and what follows it is the offset to replace. The
// match also takes the next "<", so each replacement has to end with one. Since the clock time
// stays, a new offset makes it another instant.
const QString kFuso = QStringLiteral("(<dh(?:Emi|SaiEnt)>\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})[^<]*<");

} // namespace

// Outside-shaped documents: read, written back, compared leaf by leaf with what was read (order
// and number forms aside), then checked by xmllint against both schema packages and, signed
// again, by xmlsec1.
TEST(IdaEVolta, DocumentosDeForaVoltamComoVieram)
{
    const QString base = documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI);
    const QString processado = documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, true);
    // Each row starts from a document that is already signed, and its edits give it a shape this
    // writer would not produce by itself. A row without alerts means that the reader must raise
    // none.
    const struct
    {
        const char* nome;
        QString xml;
        std::vector<Troca> trocas;
        bool valido = true;  // the document read passes the schema (then so must the one written)
        QStringList alertas; // parts of the reader's alerts
    } casos[] = {
        {"fuso -05:00", base, {{kFuso, QStringLiteral("\\1-05:00<"), true}}},
        {"UTC com Z", base, {{kFuso, QStringLiteral("\\1Z<"), true}}, false},
        {"horario de verao -02:00", base, {{kFuso, QStringLiteral("\\1-02:00<"), true}}},
        {"sem nFat", base, {{QStringLiteral("<nFat>5001</nFat>"), QString()}}},
        {"zeros opcionais presentes",
         base,
         {{QStringLiteral("<imposto>"), QStringLiteral("<imposto><vTotTrib>0.00</vTotTrib>")},
          {QStringLiteral("<vICMSDeson>0.00</vICMSDeson>"),
           QStringLiteral("<vICMSDeson>0.00</vICMSDeson><vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>0.00</vICMSUFDest>"
                          "<vICMSUFRemet>0.00</vICMSUFRemet>")},
          {QStringLiteral("<vNF>2993.00</vNF>"), QStringLiteral("<vNF>2993.00</vNF><vTotTrib>0.00</vTotTrib>")},
          {QStringLiteral("</detPag></pag>"), QStringLiteral("</detPag><vTroco>0.00</vTroco></pag>")},
          {QStringLiteral("<ICMS>.*?</ICMS>"),
           QStringLiteral("<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
                          "<vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>"),
           true}}},
        {"campos ausentes que o escritor acrescentaria",
         base,
         {{QStringLiteral("<qVol>10</qVol>"), QString()},
          {QStringLiteral("<vDesc>0.00</vDesc><vLiq>"), QStringLiteral("<vLiq>")}}},
        {"vAFRMM zero",
         documento(nfefixtures::NFeImportacaoDI),
         {{QStringLiteral("<vAFRMM>25.00</vAFRMM>"), QStringLiteral("<vAFRMM>0.00</vAFRMM>")}}},
        {"gDif e gDevTrib zerados",
         documento(nfefixtures::NFeIBSCBSDiferimento),
         {{QStringLiteral("<gDif><pDif>50.0000</pDif><vDif>0.50</vDif></gDif>"),
           QStringLiteral("<gDif><pDif>0.0000</pDif><vDif>0.00</vDif></gDif><gDevTrib><vDevTrib>0.00</vDevTrib>"
                          "</gDevTrib>")}}},
        {"vBCFCPUFDest ausente",
         documento(nfefixtures::NFeInterestadualConsumidor),
         {{QStringLiteral("<vBCFCPUFDest>450.00</vBCFCPUFDest>"), QString()}}},
        {"acentos",
         base,
         {{QStringLiteral("Mercado Bom Preco Ltda"), QStringLiteral("Mercado Bom Preço São João Ltda")}}},
        {"processado com chave diferente de ide",
         processado,
         {{QStringLiteral("<nNF>5001</nNF>"), QStringLiteral("<nNF>5002</nNF>")}},
         true,
         {QStringLiteral("difere da chave formada pelos grupos ide e emit")}},
        {"CPF de 12 digitos",
         base,
         {{QStringLiteral("<CNPJ>29384567000190</CNPJ>"), QStringLiteral("<CPF>123456789012</CPF>")}},
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString lido = aplicar(c.xml, c.trocas);
        const bool processado = lido.startsWith(QLatin1String("<nfeProc"));
        // The root element decides the schema: a processed document has the protocol beside the
        // NFe and needs the schema of the whole set.
        const char* xsd = processado ? "/procNFe_v4.00.xsd" : "/nfe_v4.00.xsd";
        if (c.valido) {
            // An empty string means that xmllint had no complaint. The check guards the case
            // itself: if the edited input were invalid, the results below would say little about
            // the writer.
            ASSERT_EQ(testsupport::xmllintTexto(schema("nfe", xsd), lido), QString());
        }

        MotorSP m(TpcnModeloDF::moNFe);
        ASSERT_TRUE(m.nfe.NotasFiscais().LoadFromString(lido));
        NotaFiscal& n = m.nfe.NotasFiscais()[0];
        for (const QString& a : c.alertas) EXPECT_TRUE(n.Alertas().contains(a)) << n.Alertas().toStdString();
        // Silence is checked too, so that an alert raised for a harmless difference does not go
        // unnoticed.
        if (c.alertas.isEmpty()) EXPECT_EQ(n.Alertas(), QString());

        // GerarXML builds the text again from the document's fields, so whatever the reader failed
        // to keep shows up in the comparison.
        const QString escrito = n.GerarXML();
        const QStringList antes = folhas(lido), depois = folhas(escrito);
        EXPECT_EQ(antes, depois) << diferencas(antes, depois);
        EXPECT_FALSE(escrito.contains(QLatin1String("<nFat></nFat>")));
        // Once there is a protocol, its key is the one that counts: in the case where nNF was
        // changed to 5002, the identifier must still be the authorised key, not one built from
        // ide.
        if (!n.NFe().procNFe.nProt.isEmpty()) EXPECT_EQ(n.NumID(), n.NFe().procNFe.chNFe);

        // The edits broke the signature that came with the text, so the document is signed anew
        // before xmlsec1 sees it.
        n.Assinar();
        const QString assinado = n.XMLAssinado();
        // Signing must not touch the content. The signature itself lies outside infNFe, so it does
        // not enter the comparison.
        EXPECT_EQ(folhas(assinado), antes) << diferencas(antes, folhas(assinado));
        // Only the CPF case is excused from the schemas. The case with Z is also marked as invalid
        // on input, but what is written from it has to pass, so the Z must come out as an offset
        // the schema accepts, for the same instant.
        if (QLatin1String(c.nome) != QLatin1String("CPF de 12 digitos")) {
            EXPECT_EQ(testsupport::xmllintTexto(schema("nfe", xsd), assinado), QString());
            EXPECT_EQ(testsupport::xmllintTexto(schema("nfe-010d", xsd), assinado), QString());
        } else {
            // the CPF stays a CPF: as wrong as it came, never turned into a CNPJ
            EXPECT_TRUE(assinado.contains(QLatin1String("<dest><CPF>123456789012</CPF>"))) << assinado.toStdString();
        }
        // The signature refers to an Id attribute, and xmlsec1 has to be told, by namespace and
        // name, which element carries it.
        const auto x = testsupport::xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
        guardar(c.nome, lido, escrito, assinado);
    }
}

// A document written back unchanged is the same text; a field the program changes is written by
// the writer's rules, the rest as read; a new issue date takes the state's offset.
TEST(IdaEVolta, OQueOProgramaMudaSegueAsRegrasDoEscritor)
{
    // The text gets three things the writer would do otherwise on its own: an offset that is not
    // the state's, an optional zero and accents. Each one shows below whether the text read or the
    // writer's rule was followed.
    const QString lido = aplicar(documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI),
                                 {{kFuso, QStringLiteral("\\1-05:00<"), true},
                                  {QStringLiteral("<imposto>"), QStringLiteral("<imposto><vTotTrib>0.00</vTotTrib>")},
                                  {QStringLiteral("Mercado Bom Preco Ltda"), QStringLiteral("Mercado São João Ltda")}});
    MotorSP m(TpcnModeloDF::moNFe);
    ASSERT_TRUE(m.nfe.NotasFiscais().LoadFromString(lido));
    NotaFiscal& n = m.nfe.NotasFiscais()[0];
    TNFe& nfe = n.NFe();
    // Kept before the changes, to tell later whether the key moved.
    const QString chave = n.NumID();

    nfe.Det[0].Imposto.vTotTrib = Currency::fromInt(12);
    // This date-time has a clock time but no offset, so it receives the state's -03:00, while the
    // untouched dhEmi keeps the -05:00 it was read with.
    nfe.Ide.dSaiEnt = QDateTime(QDate(2026, 5, 5), QTime(8, 0));
    const QString escrito = n.GerarXML();
    EXPECT_TRUE(escrito.contains(QLatin1String("<imposto><vTotTrib>12.00</vTotTrib>"))) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains(QLatin1String("<dhEmi>2026-05-04T10:30:00-05:00</dhEmi>"))) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains(QLatin1String("<dhSaiEnt>2026-05-05T08:00:00-03:00</dhSaiEnt>")));
    EXPECT_TRUE(escrito.contains(QStringLiteral("<xNome>Mercado São João Ltda</xNome>"))) << escrito.toStdString();
    // Neither the tax total nor the exit date is part of the access key, so the identifier stays
    // as it was.
    EXPECT_EQ(n.NumID(), chave);

    // a date-time given as an instant is written as the same instant on the state's clock
    nfe.Ide.dSaiEnt = QDateTime(QDate(2026, 5, 5), QTime(12, 0), Qt::UTC);
    // 12:00 in UTC less three hours is 09:00 at -03:00.
    EXPECT_TRUE(n.GerarXML().contains(QLatin1String("<dhSaiEnt>2026-05-05T09:00:00-03:00</dhSaiEnt>")));

    // a new number is a new key
    nfe.Ide.nNF = 7001;
    // Called for its effect, not its text: the identifier follows the new number only when the
    // document is generated again.
    n.GerarXML();
    EXPECT_NE(n.NumID(), chave);
    EXPECT_EQ(n.NumID(), nfe.ChaveDosCampos());

    // without the round trip, the writer's own rules (the zero goes, the accents go)
    nfe.Det[0].Imposto.vTotTrib = Currency();
    nfe.IdaEVolta = false;
    const QString proprio = n.GerarXML();
    EXPECT_FALSE(proprio.contains(QLatin1String("<vTotTrib>")));
    // The same name was written with its accents earlier in this test; only the flag has changed
    // since.
    EXPECT_TRUE(proprio.contains(QStringLiteral("<xNome>Mercado Sao Joao Ltda</xNome>")));
}

// A processed document whose key the program changes is never written with another key than
// its protocol's.
TEST(IdaEVolta, ProcessadoNuncaComChaveDiferenteDoProtocolo)
{
    MotorSP m(TpcnModeloDF::moNFe);
    // The call to documento builds and destroys another MotorSP while m is alive. That one puts
    // back the time zone it found, which is the one m had set, so m goes on with its own setting.
    ASSERT_TRUE(m.nfe.NotasFiscais().LoadFromString(documento(nfefixtures::NFeICMSSTTransporteDuplicatasIPI, true)));
    NotaFiscal& n = m.nfe.NotasFiscais()[0];
    // The number is part of the access key, so the fields now lead to another key than the one in
    // the protocol.
    n.NFe().Ide.nNF = 9999;
    // A try block is used, not EXPECT_THROW, because the message is checked as well: it has to
    // quote the protocol's key, so that the user can tell which document was refused.
    try {
        n.GerarXML();
        ADD_FAILURE() << "gerado com chave diferente do protocolo";
    } catch (const EFiscException& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("difere da chave"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(n.NFe().procNFe.chNFe));
    }
}

// The NFC-e of each QR code version, online and offline, with no recipient, a CPF or a CNPJ with
// letters, issued before and after the newest package comes into force: written and validated
// by the package in force on its date, and passing xmllint against that package.
TEST(PacotesDeSchemas, NFCePassaNoPacoteEmVigorNaSuaData)
{
    // The one date behind both the configured start of the package and the sample dates, so that
    // the two cannot drift apart.
    const QDate inicio010d(2026, 6, 1);
    // Four forms, three recipients and two dates give 24 documents, each with an engine of its
    // own.
    const struct
    {
        TpcnVersaoQrCode versao;
        TFiscTipoEmissao emissao;
    } formas[] = {{TpcnVersaoQrCode::veqr200, TFiscTipoEmissao::teNormal},
                  {TpcnVersaoQrCode::veqr200, TFiscTipoEmissao::teOffLine},
                  {TpcnVersaoQrCode::veqr300, TFiscTipoEmissao::teNormal},
                  {TpcnVersaoQrCode::veqr300, TFiscTipoEmissao::teOffLine}};
    {
        // none listed: the schemas folder itself; a document without a date yet: the newest
        MotorSP m(TpcnModeloDF::moNFCe);
        TArquivosConfNFe& a = m.nfe.Configuracoes().Arquivos();
        EXPECT_EQ(a.PathSchemasPara(QDateTime()), a.PathSchemas());
        // The list tolerates blanks and any order, and skips entries that lack a date or a folder.
        // Of the two usable entries the one from 2026 is the newest, so a document without a date
        // gets nfe-010d.
        a.SetPacotesSchemas(QStringLiteral(" ../nfe-010d = 2026-06-01 ; ../nfe=2019-01-01;sem-data;=2020-01-01"));
        EXPECT_EQ(a.PathSchemasPara(QDateTime()), QDir::cleanPath(schema("nfe-010d", "")) + QLatin1Char('/'));
        // A date in 2018 comes before the start of both packages, and then the schemas folder
        // itself is used.
        EXPECT_EQ(a.PathSchemasPara(QDateTime(QDate(2018, 1, 1), QTime())), a.PathSchemas());
    }
    const char* destinatarios[] = {"", "52998224725", "12ABC34501DE35"};
    // The last day of the old package and the first day of the new one: the start date already
    // belongs to the new package.
    const QDate datas[] = {inicio010d.addDays(-1), inicio010d};
    for (const auto& f : formas)
        for (const char* dest : destinatarios)
            for (const QDate& data : datas) {
                const bool novo = data >= inicio010d;
                const QString caso = QStringLiteral("QR %1, tpEmis %2, dest '%3', %4")
                                         .arg(int(f.versao))
                                         .arg(int(f.emissao))
                                         .arg(QLatin1String(dest), data.toString(Qt::ISODate));
                SCOPED_TRACE(caso.toStdString());
                MotorSP m(TpcnModeloDF::moNFCe);
                TConfiguracoesNFe& c = m.nfe.Configuracoes();
                c.Geral().SetVersaoQRCode(f.versao);
                c.Arquivos().SetPacotesSchemas(QStringLiteral("../nfe=2019-01-01;../nfe-010d=") +
                                               inicio010d.toString(Qt::ISODate));
                EXPECT_EQ(c.Arquivos().PathSchemasPara(QDateTime(data, QTime(10, 0))),
                          QDir::cleanPath(schema(novo ? "nfe-010d" : "nfe", "")) + QLatin1Char('/'));

                NotaFiscal& n = m.nfe.NotasFiscais().Add();
                TNFe& nfe = n.NFe();
                // The fixture fills the document first; the lines that follow replace some of its
                // values, so they must come after it.
                nfefixtures::NFCeSimplesDinheiroPix(nfe);
                nfe.Ide.dEmi = QDateTime(data, QTime(10, 30));
                nfe.Ide.tpEmis = f.emissao;
                // A document issued in contingency has to say when that began and why.
                if (f.emissao == TFiscTipoEmissao::teOffLine) {
                    nfe.Ide.dhCont = nfe.Ide.dEmi;
                    nfe.Ide.xJust = QStringLiteral("Sem comunicacao com a SEFAZ no momento da venda");
                }
                nfe.Dest.CNPJCPF = QString::fromLatin1(dest);
                nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
                // Signing comes before validation, since the schema requires the signature to be
                // present.
                n.Assinar();
                EXPECT_NO_THROW(n.Validar()) << n.ErroValidacaoCompleto().toStdString();
                const QString xml = n.XMLAssinado();
                // The second opinion of xmllint uses the same package, so a wrong choice of folder
                // inside Validar cannot hide behind its own result.
                EXPECT_EQ(testsupport::xmllintTexto(schema(novo ? "nfe-010d" : "nfe"), xml), QString());
                guardarTexto(QStringLiteral("nfce ") + caso, xml);
                // Offline, the version 3 QR code carries the recipient's document. Under the older
                // package the CPF goes in with its 11 digits; from the start date on it is filled
                // with zeros to 14, so 52998224725 becomes 00052998224725.
                if (f.versao == TpcnVersaoQrCode::veqr300 && f.emissao == TFiscTipoEmissao::teOffLine &&
                    QLatin1String(dest) == QLatin1String("52998224725"))
                    EXPECT_TRUE(
                        xml.contains(novo ? QLatin1String("|2|00052998224725|") : QLatin1String("|2|52998224725|")))
                        << xml.toStdString();
            }
}
