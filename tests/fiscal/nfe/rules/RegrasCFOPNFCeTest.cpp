/*
 * Tests the CFOP rules of the NFC-e from the inside out: the lookups on a bare code or state, the
 * sentence for one item, then the calls that walk a whole collection of notes. Notes are built by
 * a small helper that appends to the engine's collection, so later checks in a test still see the
 * notes added before. Both collection calls report through a text passed by reference: validation
 * clears it and writes one line per refused item, while the 725 filter empties it only when each
 * rejection in it is excused by a state exception, and otherwise leaves it as it was.
 */
#include "fiscal/nfe/engine/RegrasCFOPNotasFiscais.h"
#include "fiscal/nfe/rules/RegrasCFOPNFCe.h"

#include "common/base/LogOperacao.h"
#include "fiscal/nfe/engine/FiscNFe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace uRegrasCFOPNFCe;

namespace {

// Begins with a space because it is joined straight onto a sentence that ends in a full stop. The
// 5949 messages about a wrong CST or CSOSN do not carry it.
const QString kTroque = QStringLiteral(" Troque o CFOP do produto ou emita esta operacao como "
                                       "NF-e modelo 55, onde a regra nao se aplica.");

// One product line of a test note. Both tax codes are given each time; the one that does not apply
// takes its "Vazio" value.
struct Item
{
    const char* cfop;
    TCSTIcms cst;
    TCSOSNIcms csosn;
};

// Appends one note to the collection, without clearing it. Items are numbered from 1 and named
// after their number, so the second one shows up in messages as "Item 2 (PRODUTO 2)".
void Nota(TNotasFiscais& notas, int modelo, const char* uf, std::initializer_list<Item> itens)
{
    TNFe& nfe = notas.Add().NFe();
    nfe.Ide.modelo = modelo;
    nfe.Emit.EnderEmit.UF = QString::fromLatin1(uf);
    int n = 0;
    for (const Item& it : itens) {
        auto& det = nfe.Det.New();
        det.Prod.nItem = ++n;
        det.Prod.xProd = QStringLiteral("PRODUTO %1").arg(n);
        det.Prod.CFOP = QString::fromLatin1(it.cfop);
        det.Imposto.ICMS.CST = it.cst;
        det.Imposto.ICMS.CSOSN = it.csosn;
    }
}

// Gives each test its own engine and its own log folder. Members are destroyed in reverse order,
// so the engine goes before the folder that the log root points to.
class NFCeRegrasCFOPNotas : public ::testing::Test
{
protected:
    void SetUp() override { TLog::DefinirRaiz(pasta.path()); }
    QTemporaryDir pasta;
    TFiscNFe fisc;
};

} // namespace

TEST(NFCeRegrasCFOP, ListaEExcecoes)
{
    EXPECT_TRUE(CFOPLiberadoNFCe(QStringLiteral("5102")));
    EXPECT_TRUE(CFOPLiberadoNFCe(QStringLiteral("5933")));
    // Codes are matched whole: a prefix such as 510, or a list such as "5102,5103", must not pass
    // through a substring search. 5949 is outside the general list because it depends on the
    // state.
    EXPECT_FALSE(CFOPLiberadoNFCe(QString()));
    EXPECT_FALSE(CFOPLiberadoNFCe(QStringLiteral("510")));
    EXPECT_FALSE(CFOPLiberadoNFCe(QStringLiteral("5102,5103")));
    EXPECT_FALSE(CFOPLiberadoNFCe(QStringLiteral("5949")));
    EXPECT_EQ(SomenteDigitos(QStringLiteral("5.102")), QStringLiteral("5102"));
    EXPECT_EQ(UFsComExcecao(QStringLiteral("5949")), QStringLiteral("RS, SP, ES"));
    // The state is matched in either case, but the code must already be bare digits: "5.403" finds
    // nothing, so a dotted code has to go through SomenteDigitos first. The expected index pins
    // the row order of the exceptions.
    EXPECT_EQ(IndiceExcecao(QStringLiteral("ce"), QStringLiteral("5403")), std::optional<int>(3));
    EXPECT_FALSE(IndiceExcecao(QStringLiteral("CE"), QStringLiteral("5.403")).has_value());
    for (const char* uf : {"RS", "sp", " es "}) EXPECT_TRUE(RegraCFOP5949(QString::fromLatin1(uf))) << uf;
    for (const char* uf : {"CE", "MG", ""}) EXPECT_FALSE(RegraCFOP5949(QString::fromLatin1(uf))) << uf;
}

TEST(NFCeRegrasCFOP, LinhaDeUmItem)
{
    // An empty linha means the item is accepted. Its default, a null QString, compares equal to
    // any empty one.
    struct Caso
    {
        const char* uf;
        const char* cfop;
        const char* cst;
        const char* csosn;
        QString linha;
    };
    const QString x = QStringLiteral("AGUA");
    // In SP either tax code is enough for 5949: CST 40 passes alone, and CSOSN 900 passes even
    // beside CST 00. A blank CFOP gives no message here, although CFOPLiberadoNFCe refuses it. An
    // exception does not carry over to another state: 5403 passes in CE and is refused in RS.
    const Caso casos[] = {
        {"SP", "", "00", "", {}},
        {"SP", "5102", "00", "", {}},
        {"SP", "5949", "40", "", {}},
        {"SP", "5949", "00", "900", {}},
        {"CE", "5403", "90", "", {}},
        {"MG", "5949", "00", "",
         QStringLiteral("Item 3 (AGUA): CFOP 5949 nao e aceito em NFC-e no estado MG. A NT 2023.003 so libera "
                        "esse CFOP em NFC-e para: RS, SP, ES.") +
             kTroque},
        {"RS", "5403", "90", "",
         QStringLiteral("Item 3 (AGUA): CFOP 5403 nao e aceito em NFC-e no estado RS. A NT 2023.003 so libera "
                        "esse CFOP em NFC-e para: CE.") +
             kTroque},
        {"SP", "5405", "60", "", {}},
        {"SP", "6102", "00", "",
         QStringLiteral("Item 3 (AGUA): CFOP 6102 nao e aceito em NFC-e. Aceitos: 5101, 5102, 5103, 5104, "
                        "5115, 5405, 5656, 5667 e 5933.") +
             kTroque},
        {"SP", "5949", "00", "",
         QStringLiteral("Item 3 (AGUA): em SP o CFOP 5949 (gorjeta / taxa de servico) so vale com CST 40 "
                        "(regime normal) ou CSOSN 900 (Simples). O item esta com CST 00 / CSOSN -.")},
        {"RS", "5949", "", "102",
         QStringLiteral("Item 3 (AGUA): em RS o CFOP 5949 (integracao de meios de pagamento eletronico) so "
                        "vale com CST 90 (regime normal) ou CSOSN 900 (Simples). O item esta com CST - / CSOSN 102.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.cfop + " " + c.cst + "/" + c.csosn);
        EXPECT_EQ(ValidarItemCFOP(QString::fromLatin1(c.uf), QString::fromLatin1(c.cfop), QString::fromLatin1(c.cst),
                                  QString::fromLatin1(c.csosn), 3, x),
                  c.linha);
    }
}

TEST_F(NFCeRegrasCFOPNotas, ValidaNotasDeModelo65)
{
    // Starts with stale text to prove that the message is cleared even when there is no
    // collection.
    QString msg = QStringLiteral("lixo");
    EXPECT_TRUE(ValidarCFOPNFCe(nullptr, msg));
    EXPECT_TRUE(msg.isEmpty());

    TNotasFiscais& notas = fisc.NotasFiscais();
    // A dotted CFOP is read by its digits; the model-55 note is never checked.
    Nota(notas, 65, " sp",
         {{"5.102", TCSTIcms::cst00, TCSOSNIcms::csosnVazio}, {"5949", TCSTIcms::cst40, TCSOSNIcms::csosnVazio}});
    // 6102 would be refused on a model 65 note, so this note shows that the model is looked at
    // first.
    Nota(notas, 55, "SP", {{"6102", TCSTIcms::cst00, TCSOSNIcms::csosnVazio}});
    EXPECT_TRUE(ValidarCFOPNFCe(&notas, msg));
    EXPECT_TRUE(msg.isEmpty());

    Nota(notas, 65, "MG",
         {{"5102", TCSTIcms::cst00, TCSOSNIcms::csosnVazio},
          {"5949", TCSTIcms::cstVazio, TCSOSNIcms::csosn102},
          {"6102", TCSTIcms::cst00, TCSOSNIcms::csosnVazio}});
    EXPECT_FALSE(ValidarCFOPNFCe(&notas, msg));
    // Each refused item ends its line with a line break, so two refusals split into three parts,
    // the last one empty. The two earlier notes are still in the collection and add nothing.
    const QStringList linhas = msg.split(QLatin1Char('\n'));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(
        linhas[0].startsWith(QStringLiteral("Item 2 (PRODUTO 2): CFOP 5949 nao e aceito em NFC-e no estado MG.")));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Item 3 (PRODUTO 3): CFOP 6102 nao e aceito em NFC-e.")));
    EXPECT_TRUE(linhas[2].isEmpty());
}

TEST_F(NFCeRegrasCFOPNotas, Filtro725)
{
    TNotasFiscais& notas = fisc.NotasFiscais();
    const QString l1 = QStringLiteral("725-Rejeição: NFC-e com CFOP inválido [nItem: 1]");
    const QString l2 = QStringLiteral("725-Rejeição: NFC-e com CFOP inválido [nItem: 2]");
    QString msg = l1;
    EXPECT_FALSE(FiltrarRejeicao725(nullptr, msg));
    EXPECT_FALSE(FiltrarRejeicao725(&notas, msg)); // no note
    EXPECT_EQ(msg, l1);

    // In RS, items 1 and 2 are covered by the 5949 exception with CST 90. Item 3 is an ordinary
    // sale, so a 725 on it must stay.
    Nota(notas, 65, "rs",
         {{"5949", TCSTIcms::cst90, TCSOSNIcms::csosnVazio},
          {"5949", TCSTIcms::cst90, TCSOSNIcms::csosnVazio},
          {"5102", TCSTIcms::cst00, TCSOSNIcms::csosnVazio}});
    struct Caso
    {
        QString msg;
        bool ok;
    };
    // The filter is all or nothing: one other rejection, or one 725 whose item is absent,
    // unnumbered or has no exception, keeps the full text. Blank lines and letter case do not
    // matter, but a text with no rejection at all gives false.
    const Caso casos[] = {
        {l1 + QStringLiteral("\r\n") + l2 + QStringLiteral("\n  \n"), true},
        {QStringLiteral("\n") + l2.toLower(), true},
        {QStringLiteral("   "), false},
        {l1 + QStringLiteral("\n528-Rejeição: Valor do ICMS difere do produto BC e Alíquota"), false},
        {QStringLiteral("528-Rejeição: Valor do ICMS\n") + l1, false},
        {QStringLiteral("725-Rejeição: NFC-e com CFOP inválido"), false},
        {QStringLiteral("725-Rejeição: NFC-e com CFOP inválido [nItem: 3]"), false}, // 5102 has no exception
        {QStringLiteral("725-Rejeição: NFC-e com CFOP inválido [nItem: 9]"), false}, // no such item
        // The text of the collection's validation: its heading is not a rejection.
        {QStringLiteral("Erro(s) nas Regras de negócios da NF-e: 5\r\n") + l1 + QStringLiteral("\r\n") + l2 +
             QStringLiteral("\r\n\r\n"),
         true},
        {QStringLiteral("Erro(s) nas Regras de negócios da NF-e: 5\r\n528-Rejeição: Valor do ICMS\r\n") + l1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.msg.toStdString());
        // Works on a copy because the filter edits its argument, and the original is needed to
        // prove that a refusal changes nothing.
        QString m = c.msg;
        EXPECT_EQ(FiltrarRejeicao725(&notas, m), c.ok);
        EXPECT_EQ(m, c.ok ? QString() : c.msg);
    }

    // Two notes: never filtered. A model-55 note alone: neither.
    Nota(notas, 65, "RS", {{"5949", TCSTIcms::cst90, TCSOSNIcms::csosnVazio}});
    msg = l1;
    EXPECT_FALSE(FiltrarRejeicao725(&notas, msg));
    EXPECT_EQ(msg, l1);
    notas.Clear();
    Nota(notas, 55, "RS", {{"5949", TCSTIcms::cst90, TCSOSNIcms::csosnVazio}});
    EXPECT_FALSE(FiltrarRejeicao725(&notas, msg));
    EXPECT_EQ(msg, l1);
}
