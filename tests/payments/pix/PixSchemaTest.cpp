/*
 * Checks that the PIX schema classes read and write JSON without losing or inventing members. The
 * examples of the API description are loaded into the class chosen for each, written again and
 * compared as parsed JSON. Smaller tests then fix the rules of the base classes: what an empty
 * object writes, how a name wraps an object, how lists are copied and which errors are raised. The
 * last ones cover error answers and the identifier checks that depend on a flag.
 */
#include "payments/pix/FiscPIXSchemas.h"
#include "tests/payments/pix/PixTestUtil.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using pixteste::mensagemDe;

namespace {

// Comparing parsed values makes the order of members and the spacing irrelevant. Malformed text
// makes parse throw, which fails the calling test.
nlohmann::json json(const QString& t)
{
    return nlohmann::json::parse(t.toStdString());
}

// The schema class that carries an example of the API description.
std::unique_ptr<TFiscPIXSchema> classeDoExemplo(const std::string& nome, const std::string& resumo)
{
    const bool vencimento = resumo.find("vencimento") != std::string::npos;
    // The search uses a stem, so "revisar" and "revisão" both match.
    const bool revisao = resumo.find("revis") != std::string::npos;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix:
    // "cobBody3" passes, "xcobBody" does not.
    if (nome.rfind("cobBody", 0) == 0) {
        if (vencimento)
            return revisao ? std::unique_ptr<TFiscPIXSchema>(new TFiscPIXCobVRevisada)
                           : std::make_unique<TFiscPIXCobVSolicitada>();
        return revisao ? std::unique_ptr<TFiscPIXSchema>(new TFiscPIXCobRevisada)
                       : std::make_unique<TFiscPIXCobSolicitada>();
    }
    if (nome.rfind("cobResponse", 0) == 0)
        return vencimento ? std::unique_ptr<TFiscPIXSchema>(new TFiscPIXCobVCompleta)
                          : std::make_unique<TFiscPIXCobCompleta>();
    if (nome.rfind("pixResponse", 0) == 0) return std::make_unique<TFiscPIX>();
    // Must come before the next test, since "devolucao" is also a prefix of "devolucaoSolicitada"
    // and would pick the wrong class.
    if (nome.rfind("devolucaoSolicitada", 0) == 0) return std::make_unique<TFiscPIXDevolucaoSolicitada>();
    if (nome.rfind("devolucao", 0) == 0) return std::make_unique<TFiscPIXDevolucao>();
    return nullptr;
}

} // namespace

TEST(PixSchemaOpenApi, ExamplesRoundTrip)
{
    const auto& exemplos = pixteste::openApi().at("components").at("examples");
    int conferidos = 0;
    for (auto it = exemplos.begin(); it != exemplos.end(); ++it) {
        auto schema = classeDoExemplo(it.key(), it.value().value("summary", std::string()));
        // Examples without a schema class are passed over and do not count as checked.
        if (!schema) continue;
        SCOPED_TRACE(it.key());
        const nlohmann::json valor = it.value().at("value");
        schema->SetAsJSON(QString::fromStdString(valor.dump()));
        EXPECT_EQ(json(schema->AsJSON()), valor);
        ++conferidos;
    }
    // Keeps the loop from passing without work: if the example names changed and classeDoExemplo
    // returned null for them, no comparison would fail, but the count would drop.
    EXPECT_GE(conferidos, 20);
}

TEST(PixSchemaOpenApi, TypedReadOfAPaidCharge)
{
    const auto& ex = pixteste::openApi().at("components").at("examples").at("cobResponse2").at("value");
    TFiscPIXCobCompleta cob;
    cob.SetAsJSON(QString::fromStdString(ex.dump()));
    EXPECT_EQ(cob.status.valor(), stcCONCLUIDA);
    EXPECT_EQ(cob.valor.original.valor(), Currency::fromInt(100));
    // Stops the test here if the list is not of one item, since the next lines index it.
    ASSERT_EQ(cob.pix.Count(), 1);
    EXPECT_EQ(cob.pix[0].endToEndId.valor(), QStringLiteral("E1234567820200909122120200808008"));
    EXPECT_EQ(cob.pix[0].infoPagador.valor(), QStringLiteral("0123456789"));
    EXPECT_EQ(cob.pix[0].devolucoes[0].status.valor(), stdEM_PROCESSAMENTO);
    // The time is held as local time once read. Comparing it in UTC, 20:15:00.358, makes the
    // result independent of the machine's time zone.
    const QDateTime h = cob.pix[0].horario.valor();
    EXPECT_EQ(h.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(h.toUTC(), QDateTime(QDate(2020, 9, 9), QTime(20, 15, 0, 358), Qt::UTC));
}

TEST(PixSchemaBase, NotImplementedOperations)
{
    // Overrides nothing but the class name, so the calls reach the base bodies, which raise. The
    // message for AsJSON names DoWriteToJSon, the step it delegates to.
    class Incompleto : public TFiscPIXSchema
    {
    public:
        Incompleto() : TFiscPIXSchema(QStringLiteral("x")) {}
        QString NomeClasse() const override { return QStringLiteral("Incompleto"); }
    } s;
    EXPECT_EQ(mensagemDe([&] { s.Clear(); }), QStringLiteral("Método Clear não implementado para Classe Incompleto"));
    EXPECT_EQ(mensagemDe([&] { s.AsJSON(); }),
              QStringLiteral("Método DoWriteToJSon não implementado para Classe Incompleto"));
    TFiscPIXSchemaArray a(QStringLiteral("itens"));
    EXPECT_EQ(mensagemDe([&] { a.NewSchema(); }),
              QStringLiteral("Método NewSchema não implementado para Classe TFiscPIXSchemaArray"));
}

TEST(PixSchemaBase, NamedObjectsListsAndCopies)
{
    TFiscPIXCalendario cal(QStringLiteral("calendario"));
    // The name wraps the object only when there is something to write: empty gives {}, not
    // {"calendario":{}}.
    EXPECT_EQ(cal.AsJSON(), QStringLiteral("{}"));
    cal.expiracao = 3600;
    EXPECT_EQ(json(cal.AsJSON()), json(QStringLiteral(R"({"calendario":{"expiracao":3600}})")));

    // A missing member reads as empty, without raising.
    cal.SetAsJSON(QStringLiteral(R"({"outro":{"expiracao":1}})"));
    // The 3600 set earlier is gone too, so reading replaces the old content even when the named
    // member is absent.
    EXPECT_TRUE(cal.IsEmpty());

    TFiscPIXConsultados lista;
    EXPECT_EQ(lista.AsJSON(), QStringLiteral("{}")); // no empty array member
    lista.SetAsJSON(QStringLiteral(R"({"parametros":{"inicio":"x"}})"));
    EXPECT_EQ(lista.pix.Count(), 0);
    lista.pix.New()->txid = QStringLiteral("A");
    lista.pix.New()->txid = QStringLiteral("B");
    TFiscPIXLista<TFiscPIX> copia(QStringLiteral("pix"));
    // Assign makes new items: the copy holds the same txid values at other addresses, so a change
    // to one list does not reach the other.
    copia.Assign(lista.pix);
    ASSERT_EQ(copia.Count(), 2);
    EXPECT_EQ(copia[1].txid.valor(), QStringLiteral("B"));
    EXPECT_NE(&copia[0], &lista.pix[0]);

    TFiscPIXCobGerada a, b;
    a.txid = QStringLiteral("abc");
    // A zero that was set is not the same as an unset value: it is written as "0.00", while
    // members never set are left out.
    a.valor.original = Currency::fromDouble(0);
    b.AssignSchema(a);
    EXPECT_EQ(b.AsJSON(), QStringLiteral(R"({"txid":"abc","valor":{"original":"0.00"}})"));

    // The failed read still clears the object: the "abc" copied before is no longer there
    // afterwards.
    EXPECT_EQ(mensagemDe([&] { b.SetAsJSON(QStringLiteral("{nao json")); }), QStringLiteral("JSON inválido"));
    EXPECT_TRUE(b.IsEmpty());
}

TEST(PixSchemaProblema, Rfc7807)
{
    TFiscPIXProblema p;
    p.SetAsJSON(QStringLiteral(
        R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida","title":"Cobrança inválida.",
        "status":400,"detail":"A requisição não respeita o schema.","violacoes":[{"razao":"valor.original","propriedade":"x"}]})"));
    EXPECT_EQ(p.status.valor(), 400);
    EXPECT_EQ(p.title.valor(), QStringLiteral("Cobrança inválida."));
    // The violations are a nested list, read into typed items like the other members.
    ASSERT_EQ(p.violacoes.Count(), 1);
    EXPECT_EQ(p.violacoes[0].razao.valor(), QStringLiteral("valor.original"));
}

TEST(PixSchemaBacen, IdentifiersCheckedWhenSet)
{
    TFiscPIXCobCompleta cob;
    cob.txid = QStringLiteral("abc"); // not checked outside the central bank's rules
    // The flag affects assignments made after it; the short txid already stored raises nothing.
    cob.SetIsBacen(true);
    EXPECT_EQ(mensagemDe([&] { cob.txid = QStringLiteral("abc"); }),
              QStringLiteral("Chave TxId inferior a 26 Caracteres"));
    // 26 characters is the shortest length accepted under the flag.
    EXPECT_NO_THROW(cob.txid = QString(26, QLatin1Char('A')));
    auto* pix = cob.pix.New();
    // The flag is set on the list item itself before its endToEndId is tried.
    pix->SetIsBacen(true);
    EXPECT_EQ(mensagemDe([&] { pix->endToEndId = QStringLiteral("E1"); }),
              QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos"));
    // Answers are read as they come.
    cob.SetAsJSON(QStringLiteral(R"({"txid":"curto","pix":[{"endToEndId":"E1"}]})"));
    // The flag is still on, yet the five-letter txid is kept: the length check belongs to
    // assignment, not to reading JSON.
    EXPECT_EQ(cob.txid.valor(), QStringLiteral("curto"));
}
