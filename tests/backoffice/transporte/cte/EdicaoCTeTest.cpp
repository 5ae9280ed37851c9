// The road CT-e editor without windows: numbering (also between two terminals), the save and its
// checks, the ICMS value, the buttons by status, the document built from the rows (signed, checked
// by the official schemas with xmllint and by xmlsec1) and the transmission at the local tax
// authority in strict mode over mutual TLS.
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "common/db/TransacaoDados.h"
#include "fiscal/cte/services/FiscCTe.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/PdfTestUtil.h"

#include <QDirIterator>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace ctetestes;
using transporte::TEdicaoCTe;
using testsupport::SefazLocal;

namespace {


// Shared ground for the plain tests and, through GerarCTeTeste, for the parameterised ones. The
// connection, the recorded dialogs, the local authority and the temporary folder come from
// BaseCTe; this class adds a way to read the messages shown and a way to plant rows behind the
// editor's back.
class EdicaoCTeTeste : public BaseCTe
{
protected:
    // Returns the texts in the order the dialogs were shown. Tests compare the whole list, so an
    // unexpected extra message fails them as surely as a missing one. Records pile up across
    // cases, hence the clear() at the top of the loops that use this.
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    // Writes the row by plain SQL, without the editor's numbering or checks, so a test can set up
    // any state. A number already taken in the same company, model and series is refused by the
    // index and surfaces as ErroBanco.
    void inserirCTe(int codigo, int numero, int modelo = 57, int serie = 1, int empresa = 7, const char* situacao = "T")
    {
        dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO) VALUES (?, ?, ?, ?, ?, ?)",
                       {codigo, empresa, numero, serie, modelo, QString::fromLatin1(situacao)});
    }
};

} // namespace

// The number of a new CT-e: the company's and series' largest plus one over road and OS rows,
// else the configured first number, else 1.
TEST_F(EdicaoCTeTeste, ProximoNumero)
{
    struct Caso
    {
        const char* nome;
        QVariant cteNumero;
        // The order inside the tuple must match the structured binding in the loop below, which
        // passes the three values on to inserirCTe after the code.
        std::vector<std::tuple<int, int, int>> linhas; // numero, modelo, serie
        int esperado;
    };
    std::vector<std::tuple<int, int, int>> nove;
    // Odd numbers become road rows (57) and even ones OS rows (67), so 1 to 9 holds both models in
    // one sequence. The next number is then 10, and the configured 150 is ignored because rows
    // exist.
    for (int n = 1; n <= 9; ++n) nove.emplace_back(n, n % 2 ? 57 : 67, 1);
    // The first number is a setting kept as text: "CENTO" does not convert and falls back to 1, as
    // a missing setting does. In the last case the row numbered 40 belongs to series 2, so series
    // 1 still starts at 1.
    const Caso casos[] = {
        {"tabela vazia, numero inicial 150", "150", {}, 150},
        {"tabela vazia, sem numero inicial", QVariant(), {}, 1},
        {"tabela vazia, numero inicial que nao e numero", "CENTO", {}, 1},
        {"1 a 9 com CT-e OS", "150", nove, 10},
        {"outra serie nao conta", QVariant(), {{40, 57, 2}}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All cases share one database; without this the rows of the case before would raise the
        // largest number and hide the configured one.
        dados->Executa("DELETE FROM CTE_MASTER");
        definir("CTE_NUMERO", c.cteNumero);
        int codigo = 100;
        for (const auto& [n, m, s] : c.linhas) inserirCTe(++codigo, n, m, s);
        TEdicaoCTe e(*dados);
        // Novo picks the number, so the setting and the rows have to be in place before it runs.
        e.Novo();
        EXPECT_EQ(e.Inteiro("NUMERO"), c.esperado);
        EXPECT_EQ(e.Situacao(), "A");
        EXPECT_EQ(e.Texto("TIPO"), "CTE");
        EXPECT_EQ(e.Inteiro("MODELO"), 57);
        EXPECT_EQ(e.Inteiro("SERIE"), 1);
    }
}

// A number another CT-e of the company holds is refused; nothing is written.
TEST_F(EdicaoCTeTeste, NumeroTomadoRecusado)
{
    inserirCTe(50, 7);
    TEdicaoCTe e(*dados);
    e.Novo();
    EXPECT_EQ(e.Inteiro("NUMERO"), 8);
    // Novo proposed 8, one above the planted row; putting 7 back by hand is what creates the
    // clash.
    e.Define("NUMERO", 7);
    EXPECT_FALSE(e.Gravar());
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Já existe CTe com esta numeração!")});
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_MASTER").toInt(), 1);
    // The refused save leaves the editor still on a new row, and the count of 1 above is the
    // planted row alone.
    EXPECT_TRUE(e.Inserindo());
}

// Two terminals saving at once: the second one's number is taken between its choice and its
// insert; the unique index refuses it and the next number is written. The index itself refuses
// a repeated number.
TEST_F(EdicaoCTeTeste, DuasConexoesGravamNumerosDistintos)
{
    // The second terminal has a connection of its own, and with it its own current company, which
    // must be chosen and opened before an editor works on it.
    std::unique_ptr<TDados> outro = OutraConexao();
    outro->idEmpresa = 7;
    outro->AbreEmpresa();
    TEdicaoCTe a(*dados);
    TEdicaoCTe b(*outro);
    a.Novo();
    b.Novo();
    // Both editors propose 1 because Novo reserves nothing: a number is taken when its row is
    // inserted.
    EXPECT_EQ(a.Inteiro("NUMERO"), 1);
    EXPECT_EQ(b.Inteiro("NUMERO"), 1);
    int vezes = 0;
    // The hook runs before each insert attempt of the first editor. On the first call the second
    // terminal saves number 1, which makes the pending insert collide; the counter keeps the retry
    // from saving that terminal again. An ASSERT inside the lambda leaves just the lambda, so the
    // checks after the save are what confirm the outcome.
    a.AntesDeInserir = [&] {
        if (vezes++ == 0) ASSERT_TRUE(b.GravarLinha());
    };
    ASSERT_TRUE(a.GravarLinha());
    // Two attempts: the one refused with number 1 and the one accepted with number 2.
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(b.Inteiro("NUMERO"), 1);
    EXPECT_EQ(a.Inteiro("NUMERO"), 2);
    EXPECT_NE(a.Codigo(), b.Codigo());
    QSqlQuery q = dados->Executa("SELECT NUMERO FROM CTE_MASTER ORDER BY NUMERO");
    QList<int> numeros;
    while (q.next()) numeros << q.value(0).toInt();
    EXPECT_EQ(numeros, (QList<int>{1, 2}));
    // Code 900 is free, so the refusal comes from the repeated number 2 in company 7, model 57,
    // series 1, and not from the row's code.
    EXPECT_THROW(inserirCTe(900, 2, 57, 1, 7, "A"), ErroBanco);
}

// The save writes the row first, then checks in order; the first failing check is the message.
TEST_F(EdicaoCTeTeste, GravarConfereNaOrdem)
{
    struct Caso
    {
        const char* nome;
        // Runs after compor has filled a complete CT-e, so each case breaks one thing and the
        // message can be traced to it. An empty function means the document is saved as composed.
        std::function<void(TEdicaoCTe&)> ajuste;
        const char* mensagem; // nullptr: passes
    };
    const Caso casos[] = {
        {"placa nao cadastrada", [](TEdicaoCTe& e) { e.Define("FK_VEICULO", "ZZZ9999"); }, "Informe a Placa"},
        {"sem CST", [](TEdicaoCTe& e) { e.Define("CST_ICMS", QVariant()); }, "Informe o CST"},
        {"sem metragem", [](TEdicaoCTe& e) { e.Define("METRAGEM", QVariant()); }, "Informe a Metragem"},
        {"sem documentos", [](TEdicaoCTe& e) { e.ExcluirDocumento(0); }, "Informe os itens da NF-e"},
        {"completo", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->registros.clear();
        TEdicaoCTe e(*dados);
        compor(e);
        if (c.ajuste) c.ajuste(e);
        const bool ok = e.Gravar();
        EXPECT_EQ(ok, c.mensagem == nullptr);
        EXPECT_EQ(mensagens(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        // Stored whatever the checks said.
        EXPECT_EQ(dados->Valor("SELECT FK_VEICULO FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString(),
                  e.Texto("FK_VEICULO"));
        // Sending opens up after a save that passes. A row that was stored but failed a check
        // keeps the button off, so the stored row alone is no sign that it can be sent.
        EXPECT_EQ(e.AtualizaBotoes().transmitir, ok);
    }
}

// Only CST 00 and 99 compute the value; ABNT rounding; the value typed afterwards stays.
TEST_F(EdicaoCTeTeste, CalcularICMS)
{
    // The expected text has four decimals so that an unrounded result would show. 10.05 x 5% is
    // 0.5025 and must give 0.5000; 10.15 x 5% is 0.5075 and gives 0.5100; 33.33 x 7% is 2.3331 and
    // gives 2.3300.
    struct Caso
    {
        const char* cst;
        const char* base;
        const char* aliquota;
        const char* esperado;
    } casos[] = {
        {"00", "100.00", "12", "12.0000"},     {"99", "100.00", "12", "12.0000"},  {"20", "100.00", "12", "0.0000"},
        {"60", "100.00", "12", "0.0000"},      {"00", "0", "12", "0.0000"},        {"00", "100.00", "0", "0.0000"},
        {"00", "10.05", "5", "0.5000"},        {"00", "10.15", "5", "0.5100"},     {"00", "33.33", "7", "2.3300"},
    };
    // One editor serves every case, and each case sets all three inputs. The order matters for CST
    // 20: it follows a case that left 12.0000 in the field, so it shows that the calculation
    // writes zero over an old value instead of leaving it.
    TEdicaoCTe e(*dados);
    e.Novo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cst) + " " + c.base + " x " + c.aliquota);
        e.Define("CST_ICMS", QString::fromLatin1(c.cst));
        // The parsed value is dereferenced directly, so the base and rate texts in the table must
        // be valid decimals.
        e.Define("BASE_ICMS", QVariant::fromValue(*Currency::parse(QString::fromLatin1(c.base))));
        e.Define("ALIQUOTA_ICMS", QVariant::fromValue(*Currency::parse(QString::fromLatin1(c.aliquota))));
        e.CalcularICMS();
        EXPECT_EQ(e.Dinheiro("VALOR_ICMS").toString(4), QString::fromLatin1(c.esperado));
    }
    // CST 20 calculates to zero, then 9 is typed over it. The generated document must carry the 9,
    // which shows that GerarCTe takes the field as it stands and does not calculate it again.
    e.Define("CST_ICMS", "20");
    e.CalcularICMS();
    e.Define("VALOR_ICMS", QVariant::fromValue(Currency::fromInt(9)));
    TCTe doc;
    e.GerarCTe(doc);
    EXPECT_EQ(doc.imp.ICMS.vICMS, Currency::fromInt(9));
}

// One flag, aberto, drives the five editing permissions: "A" allows them all and the other four
// statuses allow none. Printing belongs to "T" alone, so a cancelled, duplicate or voided CT-e can
// be neither edited nor printed from here.
TEST_F(EdicaoCTeTeste, BotoesPelaSituacao)
{
    struct Caso
    {
        const char* situacao;
        bool aberto, imprimir;
        const char* rotulo;
    } casos[] = {{"A", true, false, "ABERTO"},     {"T", false, true, "TRANSMITIDO"},   {"C", false, false, "CANCELADO"},
                 {"D", false, false, "DUPLICIDADE"}, {"I", false, false, "INUTILIZADO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        TEdicaoCTe e(*dados);
        e.Novo();
        // The status is set in the editor's memory without a save, so AtualizaBotoes must work
        // from the current field and not from the table.
        e.Define("SITUACAO", QString::fromLatin1(c.situacao));
        const transporte::TEstadoCTe s = e.AtualizaBotoes();
        EXPECT_EQ(s.gravar, c.aberto);
        EXPECT_EQ(s.importar, c.aberto);
        EXPECT_EQ(s.cabecalho, c.aberto);
        EXPECT_EQ(s.itens, c.aberto);
        EXPECT_EQ(s.abas, c.aberto);
        EXPECT_EQ(s.imprimir, c.imprimir);
        EXPECT_FALSE(s.transmitir); // not before a save that passes its checks
        EXPECT_EQ(s.rotulo, QString::fromLatin1(c.rotulo));
    }
}

// Who takes the service decides indIEToma; without the taker's row the company's setting does.
TEST_F(EdicaoCTeTeste, IndicadorIEDoTomador)
{
    // The two parties are judged by different columns: the remitter by CONTRIBUINTE, the recipient
    // by whether IE holds a number. That is why "N" on the remitter with a numbered recipient
    // still gives 9 when the remitter pays, and why "Isento" counts as no registration and gives
    // 9, not 2.
    struct Caso
    {
        const char* nome;
        const char* tomador;
        const char* contribuinte; // remitter's CONTRIBUINTE
        const char* ieDest;       // recipient's IE
        int fkRem, fkDest;
        // Used when the taker's row is not found: 0 gives indicator 1 (contributor), 1 gives 2
        // (exempt) and 2 gives 9 (non-contributor).
        int tipoPadrao;
        int esperado;
    } casos[] = {
        {"remetente contribuinte", "0", "S", "", 1, 1, 0, 1},
        {"remetente nao contribuinte, destinatario com IE", "0", "N", "111111111119", 1, 1, 0, 9},
        {"destinatario sem IE", "1", "S", "", 1, 1, 0, 9},
        {"destinatario isento", "1", "S", "Isento", 1, 1, 0, 9},
        {"destinatario com IE", "1", "N", "111.111.111.119", 1, 1, 0, 1},
        {"remetente ausente, padrao contribuinte", "0", "S", "", 0, 1, 0, 1},
        {"remetente ausente, padrao isento", "0", "S", "", 0, 1, 1, 2},
        {"destinatario ausente, padrao nao contribuinte", "1", "S", "", 1, 0, 2, 9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("UPDATE CTE_REMETENTE SET CONTRIBUINTE = ?", {QString::fromLatin1(c.contribuinte)});
        dados->Executa("UPDATE CTE_DESTINATARIO SET IE = ?", {QString::fromLatin1(c.ieDest)});
        definir("TIPO_CONTRIBUINTE_CTE", c.tipoPadrao);
        TEdicaoCTe e(*dados);
        e.Novo();
        e.Define("TOMADOR", QString::fromLatin1(c.tomador));
        // A key of 0 matches no party, which is how a case makes the taker absent and brings the
        // company's setting into play.
        e.Define("FK_REMETENTE", c.fkRem);
        e.Define("FK_DESTINATARIO", c.fkDest);
        TCTe doc;
        e.GerarCTe(doc);
        EXPECT_EQ(doc.ide.indIEToma, c.esperado);
        // The editor's codes are not the layout's: "1" for the recipient becomes toma 3, while "0"
        // for the remitter stays 0.
        EXPECT_EQ(doc.ide.toma, QLatin1String(c.tomador) == QLatin1String("1") ? 3 : 0);
    }
}

// Each variant, built from the rows and signed, passes the CT-e schema and the road modal's with
// xmllint and its signature with xmlsec1.
struct CasoGerar
{
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* nome;
    std::function<void(TEdicaoCTe&)> ajuste;
    // XML fragments that must each appear in the signed text exactly as written. Since
    // neighbouring tags are given together, they pin the order and formatting of the elements, not
    // just their values.
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of a dump of the struct's bytes. It has to stay in the namespace of CasoGerar to be
// found.
void PrintTo(const CasoGerar& c, std::ostream* os)
{
    *os << c.nome;
}

// WithParamInterface adds GetParam to the existing fixture, so the parameterised test works on the
// same rows, helpers and local authority as the others.
class GerarCTeTeste : public EdicaoCTeTeste, public ::testing::WithParamInterface<CasoGerar>
{};

TEST_P(GerarCTeTeste, AssinadoPassaNosSchemasENoXmlsec)
{
    const CasoGerar& caso = GetParam();
    TEdicaoCTe e(*dados);
    // Composes the CT-e with several invoices, so the variants can look for the first (123) and a
    // later one (125) and catch a list cut short at its first item.
    compor(e, 3);
    if (caso.ajuste) caso.ajuste(e);
    TdmCTe& m = moduloCTe();
    m.ConfiguraCTe();
    // Empties the module's list first, so that Conhecimento(0) is the document built on the next
    // line and not one left from earlier use.
    m.FiscCTe.Limpar();
    e.GerarCTe(m.FiscCTe);
    TConhecimento& doc = m.FiscCTe.Conhecimento(0);
    // Signing must come before XMLAssinado is read; the schema check needs the signature element
    // in place too.
    doc.Assinar();
    const QString xml = doc.XMLAssinado();
    ASSERT_FALSE(xml.isEmpty());
    // An empty answer means that xmllint found nothing to report; otherwise the text is its list
    // of errors and shows up in the failure.
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("cte_v4.00.xsd"), xml), QString());
    // The general schema does not look inside the modal group, so the road part is cut out and
    // checked against its own schema. A complement has no normal group and thus no road part,
    // which is why an empty result is accepted here.
    const QString rodo = elemento(xml, QStringLiteral("rodo"));
    if (!rodo.isEmpty()) EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("cteModalRodoviario_v4.00.xsd"), rodo), QString());
    // The signature refers to the signed element by its Id, and xmlsec1 must be told which
    // element, with its namespace, carries that attribute.
    const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    EXPECT_NO_THROW(doc.Validar());
    for (const char* t : caso.presentes) EXPECT_TRUE(xml.contains(QString::fromUtf8(t))) << t;
    for (const char* t : caso.ausentes) EXPECT_FALSE(xml.contains(QString::fromUtf8(t))) << t;
}

INSTANTIATE_TEST_SUITE_P(
    Variantes, GerarCTeTeste,
    ::testing::Values(
        CasoGerar{"ChavesDeNFe",
                  nullptr,
                  {"<infNFe><chave>35261211444777000161550010000001231000001230</chave></infNFe>",
                   "<infNFe><chave>35261211444777000161550010000001251000001250</chave></infNFe>",
                   "<ICMS00><CST>00</CST><vBC>150.00</vBC><pICMS>12.00</pICMS><vICMS>18.00</vICMS></ICMS00>",
                   "<proPred>MOVEIS DE ESCRITORIO 1</proPred>", "<cUnid>01</cUnid><tpMed>PESO BRUTO</tpMed><qCarga>125.5000</qCarga>",
                   "<CFOP>5353</CFOP>", "<natOp>PRESTACAO DE SERVICO DE TRANSPORTE A ESTABELECIMEN</natOp>",
                   "<toma3><toma>0</toma></toma3>", "<indIEToma>1</indIEToma>", "<rem><CNPJ>11444777000161</CNPJ><IE>111111111119</IE>",
                   "<CEP>01310100</CEP>", "<dest><CPF>39053344705</CPF><xNome>", "<cPais>1058</cPais><xPais>Brasil</xPais>",
                   "<xObs>ENTREGAR NO PERIODO DA MANHA</xObs>", "<fluxo><xOrig>Sao Paulo</xOrig><xDest>Rio de Janeiro</xDest></fluxo>",
                   "<RNTRC>00000000</RNTRC>", "<vTPrest>150.00</vTPrest><vRec>150.00</vRec>", "<verProc>4.0</verProc>",
                   "<emit><CNPJ>", "<IE>111111111119</IE>", "<fone>1133334444</fone>", "<retira>0</retira>"},
                  {"<infOutros>", "<infCteComp>", "<ObsFisco"}},
        CasoGerar{"DocumentosAvulsos",
                  [](TEdicaoCTe& e) {
                      // Switches the cargo documents from invoice keys to loose documents: the
                      // same invoices leave as infOutros with number and value, and no infNFe may
                      // remain.
                      e.Define("DOCUMENTO", "S");
                      // Longer than the 60 characters one ObsFisco text may hold, so it must be
                      // split, and between words: the text up to "TRANSPORTE DE" has 56 characters
                      // and "CARGAS" would take it to 63. The second block therefore starts at
                      // "CARGAS DO ESTADO".
                      e.Define("OBS_FISCO", "ICMS RECOLHIDO CONFORME REGIME ESPECIAL DE TRANSPORTE DE CARGAS DO ESTADO, "
                                            "PROCESSO 1234/2026");
                  },
                  {"<infOutros><tpDoc>00</tpDoc><descOutros>MOVEIS DE ESCRITORIO 1</descOutros><nDoc>123</nDoc>"
                   "<vDocFisc>200.01</vDocFisc></infOutros>",
                   "<nDoc>125</nDoc>", "<ObsFisco xCampo=\"Fisco\"><xTexto>ICMS RECOLHIDO",
                   "<xTexto>CARGAS DO ESTADO, PROCESSO 1234/2026</xTexto>"},
                  {"<infNFe>"}},
        CasoGerar{"DestinatarioTomadorComIE",
                  [](TEdicaoCTe& e) {
                      // The party is changed in the table after compor; it still counts because
                      // GerarCTe reads the row when it builds the document. The punctuation in
                      // CNPJ and IE must be gone in the XML, which expects digits alone.
                      e.Dados().Executa("UPDATE CTE_DESTINATARIO SET CNPJ = '11.222.333/0001-81', IE = '111.111.111.119'");
                      e.Define("TOMADOR", "1");
                  },
                  {"<toma3><toma>3</toma></toma3>", "<indIEToma>1</indIEToma>", "<dest><CNPJ>11222333000181</CNPJ><IE>111111111119</IE>"},
                  {}},
        CasoGerar{"RemetenteNaoContribuinte",
                  [](TEdicaoCTe& e) { e.Dados().Executa("UPDATE CTE_REMETENTE SET CONTRIBUINTE = 'N'"); },
                  {"<indIEToma>9</indIEToma>", "<rem><CNPJ>11444777000161</CNPJ><xNome>"},
                  {}},
        CasoGerar{"CST20BaseReduzida",
                  [](TEdicaoCTe& e) {
                      e.Define("CST_ICMS", "20");
                      // The reduction is derived from the service value of 150.00: 1 - 100/150
                      // gives the 33.33 expected in pRedBC. The tax is set by hand because CST 20
                      // is not calculated by the editor.
                      e.Define("BASE_ICMS", QVariant::fromValue(Currency::fromInt(100)));
                      e.Define("VALOR_ICMS", QVariant::fromValue(Currency::fromInt(12)));
                  },
                  {"<ICMS20><CST>20</CST><pRedBC>33.33</pRedBC><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS20>"},
                  {}},
        CasoGerar{"CST60Retido",
                  [](TEdicaoCTe& e) { e.Define("CST_ICMS", "60"); },
                  {"<ICMS60><CST>60</CST><vBCSTRet>150.00</vBCSTRet><vICMSSTRet>18.00</vICMSSTRet><pICMSSTRet>12.00</pICMSSTRet>"
                   "</ICMS60>"},
                  {}},
        CasoGerar{"CST60SemValores",
                  [](TEdicaoCTe& e) {
                      e.Define("CST_ICMS", "60");
                      // Null fields must come out as 0.00 and not be dropped, since the three
                      // retained-tax elements are mandatory inside ICMS60.
                      for (const char* c : {"BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS"}) e.Define(c, QVariant());
                  },
                  {"<vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet><pICMSSTRet>0.00</pICMSSTRet>"},
                  {}},
        CasoGerar{"CST90",
                  [](TEdicaoCTe& e) { e.Define("CST_ICMS", "90"); },
                  {"<ICMS90><CST>90</CST><vBC>150.00</vBC><pICMS>12.00</pICMS><vICMS>18.00</vICMS></ICMS90>"},
                  {}},
        CasoGerar{"CST40",
                  [](TEdicaoCTe& e) { e.Define("CST_ICMS", "41"); },
                  {"<ICMS45><CST>41</CST></ICMS45>"},
                  {"<vBC>"}},
        CasoGerar{"Complemento",
                  [](TEdicaoCTe& e) {
                      // Purpose 1 makes a complement: the group pointing at the referenced key
                      // takes the place of infCTeNorm, and with it go the cargo, the documents and
                      // the road part.
                      e.Define("FINALIDADE", 1);
                      e.Define("CHAVE_REFERENCIADA", "35261212345678000195570010000000011000000017");
                  },
                  {"<tpCTe>1</tpCTe>", "<infCteComp><chCTe>35261212345678000195570010000000011000000017</chCTe></infCteComp>"},
                  {"<infCTeNorm>"}},
        CasoGerar{"MetragemToneladaELitros",
                  [](TEdicaoCTe& e) { e.Define("METRAGEM", "2"); },
                  {"<cUnid>02</cUnid><tpMed>PESO BRUTO</tpMed>"},
                  {}},
        CasoGerar{"ResponsavelTecnico",
                  [](TEdicaoCTe& e) {
                      // Turns the group on for company 7 and adds the row that fills it. The
                      // formatted CNPJ and telephone are expected as bare digits.
                      e.Dados().Executa("UPDATE EMPRESA SET RESPONSAVEL_TECNICO = 'S' WHERE CODIGO = 7");
                      e.Dados().Executa("INSERT INTO RESPONSAVEL_TECNICO (CODIGO, CNPJ, NOME, EMAIL, TELEFONE) VALUES (1, "
                                        "'11.222.333/0001-81', 'SOFTWARE HOUSE', 'suporte@exemplo.com.br', '(11) 4000-1000')");
                  },
                  {"<infRespTec><CNPJ>11222333000181</CNPJ><xContato>SOFTWARE HOUSE</xContato>", "<fone>1140001000</fone>"},
                  {}}),
    [](const ::testing::TestParamInfo<CasoGerar>& i) { return std::string(i.param.nome); });

// F3 on a CT-e composed from the rows: signed and checked, the key and signed XML stored, sent,
// authorised: "T" with the protocol, the processed document (cteProc) in the row and in the
// CT-e folder; the authority saw the signature and schemas right and the client's certificate.
TEST_F(EdicaoCTeTeste, TransmitirAutoriza)
{
    TEdicaoCTe e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    // The recorded messages are printed on failure because a refused send returns false and leaves
    // its reason in a dialog.
    ASSERT_TRUE(e.Transmitir(moduloCTe())) << mensagens().join('\n').toStdString();
    EXPECT_EQ(situacao(e.Codigo()), "T");
    const QString chave = dados->Valor("SELECT CHAVE FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    const QString protocolo = dados->Valor("SELECT PROTOCOLO FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    const QString xml = dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(protocolo.size(), 15);
    EXPECT_TRUE(xml.contains(QStringLiteral("<cteProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>") + protocolo));
    // The stored text is by now the processed document, signed CT-e plus protocol, so it is
    // checked with the schema for that envelope and not with the one for the bare CT-e.
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procCTe_v4.00.xsd"), xml), QString());
    EXPECT_FALSE(e.AtualizaBotoes().gravar);
    EXPECT_TRUE(e.AtualizaBotoes().imprimir);
    bool arquivo = false;
    // Searches the subfolders as well, so the test depends on the file name, the key plus
    // "-cte.xml", and not on how the folder is divided.
    QDirIterator it(pasta.filePath(QStringLiteral("cte")), QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().endsWith(chave + QStringLiteral("-cte.xml"))) arquivo = true;
    EXPECT_TRUE(arquivo);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(sefaz.requisicoes().empty());
    for (const auto& r : sefaz.requisicoes()) {
        EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
        EXPECT_TRUE(r.errosAssinatura.isEmpty()) << r.errosAssinatura.join('\n').toStdString();
        // A subject can be there only if the client presented a certificate in the TLS handshake.
        EXPECT_FALSE(r.clienteSubject.isEmpty());
    }
}

// A rejection leaves the row open with the new key and the signed XML (verified by xmlsec1); the
// next send builds a new key, since the first one is unknown to the authority.
TEST_F(EdicaoCTeTeste, RejeicaoDeixaAbertoComChaveEXmlAssinado)
{
    TEdicaoCTe e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    // The scripted answer is used up by the first send; the second one further down meets the
    // authority's normal behaviour and is authorised.
    SefazLocal::Roteiro rejeita;
    rejeita.cStatProtocolo = 539;
    rejeita.xMotivo = QString::fromUtf8("Rejeição: Duplicidade de CT-e com diferença na Chave de Acesso");
    sefaz.programar(SefazLocal::Servico::CTeRecepcao, rejeita);
    // A rejection by the authority arrives as an exception, unlike the editor's own refusals,
    // which return false after a message. Callers have to handle both.
    EXPECT_THROW(e.Transmitir(moduloCTe()), EFiscCTeException);
    EXPECT_EQ(situacao(e.Codigo()), "A");
    const QString chave = dados->Valor("SELECT CHAVE FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    const QString xml = dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    EXPECT_EQ(chave.size(), 44);
    // Ties the two columns together: the Id inside the stored XML is "CTe" followed by the stored
    // key, so the row does not mix the key of one attempt with the document of another.
    EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"CTe") + chave));
    const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();

    ASSERT_TRUE(e.Transmitir(moduloCTe()));
    EXPECT_EQ(situacao(e.Codigo()), "T");
    EXPECT_NE(dados->Valor("SELECT CHAVE FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString(), chave);
}

// A stored key the authority already authorised: "D" after the message, and no second reception.
TEST_F(EdicaoCTeTeste, ChaveJaAutorizadaViraDuplicidade)
{
    TEdicaoCTe e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    ASSERT_TRUE(e.Transmitir(moduloCTe()));
    // As after a lost answer: the row still open with the signed document.
    const QString xml = dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    dados->Executa("UPDATE CTE_MASTER SET SITUACAO = 'A', PROTOCOLO = NULL WHERE CODIGO = ?", {e.Codigo()});
    // The editor still holds the "T" from the send; reopening makes it take the status just
    // changed in the table.
    ASSERT_TRUE(e.Abrir(e.Codigo()));
    dialogos->registros.clear();
    // Counts the reception service alone, so that calls to other services during the second send
    // do not disturb the comparison.
    auto recepcoes = [&] {
        int n = 0;
        for (const auto& r : sefaz.requisicoes()) n += r.servico == SefazLocal::Servico::CTeRecepcao;
        return n;
    };
    const int antes = recepcoes();
    // Returns true although nothing is received again: finding the key already authorised settles
    // the row, with "D" as its status.
    ASSERT_TRUE(e.Transmitir(moduloCTe()));
    EXPECT_EQ(situacao(e.Codigo()), "D");
    EXPECT_EQ(recepcoes(), antes);
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Conhecimento de frete já transmitido!")});
    // The processed document saved by the first send must survive, not be replaced by a newly
    // built one.
    EXPECT_EQ(dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString(), xml);
}

// Without CFOP or CST nothing is sent; the CST 60 warning can stop the send.
TEST_F(EdicaoCTeTeste, TransmitirRecusaSemCfopOuCst)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TEdicaoCTe&)> ajuste;
        // Answers handed out to the questions in turn; 0 declines. Cases with a plain message need
        // none.
        QVector<QVariant> respostas;
        const char* mensagem;
    };
    // The CST 20 case changes nothing but the code: the composed base equals the service value of
    // 150.00, so the reduction works out as 0.00 and the question appears. The last two cases can
    // be overruled by the user, the first two cannot.
    const Caso casos[] = {
        {"sem CFOP", [](TEdicaoCTe& e) { e.Define("CFOP", QVariant()); }, {}, "Digite a CFOP!"},
        {"sem CST", [](TEdicaoCTe& e) { e.Define("CST_ICMS", ""); }, {}, "Digite o CST!"},
        {"CST 60 zerado, usuario desiste",
         [](TEdicaoCTe& e) {
             e.Define("CST_ICMS", "60");
             e.Define("BASE_ICMS", QVariant());
         },
         {0},
         "CST 60: a base de cálculo do ICMS retido está zerada.\r\nDeseja transmitir assim mesmo?"},
        {"CST 20 sem reducao da base, usuario desiste", [](TEdicaoCTe& e) { e.Define("CST_ICMS", "20"); }, {0},
         "CST 20: a base de cálculo não é menor que o valor do serviço, o percentual de redução sai 0,00.\r\n"
         "Deseja transmitir assim mesmo?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->registros.clear();
        dialogos->respostas = c.respostas;
        TEdicaoCTe e(*dados);
        compor(e);
        c.ajuste(e);
        EXPECT_FALSE(e.Transmitir(moduloCTe()));
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        // No key in the table shows that the refusal comes before a document is signed and stored.
        EXPECT_TRUE(dados->Valor("SELECT CHAVE FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).isNull());
    }
    // Checked once after the loop, so it covers all the cases together.
    EXPECT_TRUE(sefaz.requisicoes().empty());
}

// A slow answer: the send waits on the module's worker while the screen thread keeps running.
TEST_F(EdicaoCTeTeste, TelaLivreDuranteRespostaLenta)
{
    TEdicaoCTe e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    SefazLocal::Roteiro lento(SefazLocal::Forma::Atrasar);
    // With a tick every 50 ms, a wait of 1200 ms has room for about 24. Asking for 10 leaves slack
    // for a busy machine, while a thread blocked for the whole wait would count close to none.
    lento.atrasoMs = 1200;
    sefaz.programar(SefazLocal::Servico::CTeRecepcao, lento);
    int batidas = 0;
    QTimer relogio;
    relogio.setInterval(50);
    // The timer belongs to this thread and fires only while its event loop runs, so each tick
    // during Transmitir is evidence that the screen would still respond.
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start();
    ASSERT_TRUE(e.Transmitir(moduloCTe()));
    relogio.stop();
    EXPECT_GE(batidas, 10);
    EXPECT_EQ(situacao(e.Codigo()), "T");
}

// The authorised CT-e leaves its DACTE in the PDF folder: the key in groups of four and the
// parties in its text, the key in its Code 128 and the document's QR text in its QR code.
TEST_F(EdicaoCTeTeste, DactePdfDoAutorizado)
{
    TEdicaoCTe e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    ASSERT_TRUE(e.Transmitir(moduloCTe()));
    const QString chave = dados->Valor("SELECT CHAVE FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    const QString xml = dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    // The PDF is named after the key, so the path can be built from the row; the test does not ask
    // for printing, as the send itself must leave the file.
    const QString pdf = pasta.filePath(QStringLiteral("cte-pdf/") + chave + QStringLiteral("-cte.PDF"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString texto = testpdf::textoCorrido(pdf);
    QString grupos;
    // The 44 digits make 11 groups of four joined by single spaces, the form in which the key is
    // printed for reading.
    for (int i = 0; i < 44; i += 4) grupos += (grupos.isEmpty() ? QString() : QStringLiteral(" ")) + chave.mid(i, 4);
    EXPECT_TRUE(texto.contains(grupos)) << texto.toStdString();
    for (const char* t : {"DACTE", "REMETENTE EXEMPLO LTDA", "DESTINATARIO EXEMPLO", "TRANSPORTES TESTE LTDA", "MOVEIS DE ESCRITORIO 1",
                          "SEM VALOR FISCAL"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    const QImage pagina = testpdf::pagina(pdf, 1, 200);
    // The 10 is the length of the opening tag, so the text starts right after it.
    const QString qr = xml.mid(xml.indexOf(QStringLiteral("<qrCodCTe>")) + 10);
    // In the XML the address has its ampersands escaped; the printed code holds the plain
    // character, so they are restored before comparing.
    const QString textoQr = qr.left(qr.indexOf(QStringLiteral("</qrCodCTe>"))).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    ASSERT_FALSE(textoQr.isEmpty());
    // The reader puts the kind of code before its content, hence the prefix. Comparing the full
    // text also catches a code that is readable but cut short.
    EXPECT_TRUE(testpdf::codigos(pagina).contains(QStringLiteral("QR-Code:") + textoQr))
        << testpdf::codigos(pagina).join('|').toStdString();
    EXPECT_TRUE(testpdf::codigos128(pagina).contains(chave)) << testpdf::codigos128(pagina).join('|').toStdString();
}
