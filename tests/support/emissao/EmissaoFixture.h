/*
 * Takes a test from database rows to a signed receipt. cupom writes a sale with its receipt,
 * pagamento adds the payments, montar reads the sale back and builds the document in the engine,
 * and assinadaValida signs and checks it; calls must come in that order because each step uses
 * what the former one left. The database, the engine and the clock in relogio are shared by all of
 * them. SetUp sets the zone and the clock before it creates the shop and the engine.
 */
#pragma once
// A shop in São Paulo (regular regime, homologation) with a cash terminal, the walk-in customer,
// a few products and payment methods, and an NF-e engine configured as a shop's would be
// (the test certificate, a CSC, the official schemas); the authority's status service is asked
// through a replaceable evaluation so that tests choose the form of issue. Receipts are written
// straight into NFCE_MASTER / NFCE_DETALHE, the way the receipt record leaves them.
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/emissao/MontarNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/motor/MotorDeTeste.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// The parse result is used without a test, so pass only amounts that parse, written with a dot as
// in "10.00".
inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

inline const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

class EmissaoFixture : public testsupport::BancoTeste
{
protected:
    // The machine of these tests: its clock reads `relogio`, which a test may move; the terminal is CAIXA01.
    class Maquina : public TAmbienteFixo
    {
    public:
        explicit Maquina(const QDateTime& relogio)
            : TAmbienteFixo(relogio, QStringLiteral("CAIXA01")), m_relogio(relogio)
        {}
        QDateTime Agora() const override { return m_relogio; }

    private:
        // A reference and not a copy, so that a test which assigns a new time to the fixture's
        // relogio changes what Agora returns from then on.
        const QDateTime& m_relogio;
    };
    // Optional so that the replacement object exists only from SetUp to TearDown.
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        TTimeZoneConf tz;
        tz.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(tz);
        ambiente.emplace(std::make_unique<Maquina>(relogio));
        testsupport::CriarLojaNFCe(*dados);
        forma(5, "PIX", "I", "X");
        produto(2, "FEIJAO CARIOCA 1KG", "SEM GTIN", "07133319", "5102", "0", "000");
        produto(3, "OLEO DE SOJA 900ML", "78912342", "15079011", "5102", "0", "000");
        // These rates, 13,45 federal and 18,00 state, are the ones cupom uses as literals for the
        // approximate taxes; a change to one place needs the same change in the other.
        for (const char* ncm : {"07133319", "15079011"})
            exec(
                "INSERT INTO IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) VALUES (?, '13,45', '15,45', '18,00', '0')",
                {QString::fromLatin1(ncm)});
        dados->Commit();
        motor = novoMotor();
    }
    void TearDown() override
    {
        motor.reset();
        // Must happen while relogio exists: the machine refers to it, and ambiente, declared
        // earlier, would otherwise be destroyed after it.
        ambiente.reset();
        DefinirTimeZoneGlobal(fusoAntes);
        BancoTeste::TearDown();
    }

    // Returns an engine that the caller owns, so a test can have a second one beside motor with
    // the same settings and folder.
    std::unique_ptr<TFiscNFeServicos> novoMotor()
    {
        auto m = std::make_unique<TFiscNFeServicos>();
        testsupport::ConfigurarMotorDeTeste(m->Configuracoes(), pastaMotor.path());
        return m;
    }

    // Does not commit. The helpers below commit after their last statement; a test that calls exec
    // itself has to do so where it matters.
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    void empresa(const char* coluna, const QVariant& v)
    {
        // SQL can bind values but not column names, so the name goes into the text and must be a
        // column of the table. terminal and parametro work the same way.
        exec(QString("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(coluna), {v});
        dados->Commit();
        dados->AbreEmpresa();
    }
    void terminal(const char* coluna, const QVariant& v)
    {
        exec(QString("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = 'CAIXA01'").arg(coluna), {v});
        dados->Commit();
    }
    void parametro(const char* coluna, const QVariant& v)
    {
        exec(QString("UPDATE VENDAS_PARAMETROS SET %1 = ? WHERE EMPRESA = 1").arg(coluna), {v});
        dados->Commit();
    }
    void forma(int codigo, const char* descricao, const char* tipo, const char* geracr)
    {
        testsupport::FormaDePagamento(*dados, codigo, descricao, tipo, geracr);
    }
    void produto(int codigo, const char* descricao, const char* barra, const char* ncm, const char* cfop,
                 const char* origem, const char* cst)
    {
        testsupport::ProdutoDaLoja(*dados, codigo, descricao, barra, ncm, cfop, origem, cst);
    }

    // One line of the receipt.
    struct Item
    {
        int produto = 1;
        const char* qtd = "1";
        // The total of the line before discount, not the unit price: "10.00" with a qtd of "4" is
        // stored with a price of 2.50. As cupom divides by qtd, it must not be zero.
        const char* valor = "10.00";
        const char* desconto = "0";
        const char* cst = "000";
        const char* csosn = "102";
        const char* barra = nullptr; // null: the product's barcode
        const char* aliqIcms = "18";
    };
    // A sale (walk-in customer) and its receipt rows: NFCE_MASTER in "O" numbered `numero`,
    // one NFCE_DETALHE per item, totals summed. Returns the receipt's CODIGO.
    int cupom(int venda, int numero, const std::vector<Item>& itens, const char* cpf = "", const char* troco = "0")
    {
        Currency sub, desc, bIcms, vIcms, bPis, vPis, bCof, vCof, trib;
        std::vector<QVariantList> linhas;
        int n = 0;
        for (const Item& i : itens) {
            ++n;
            // With valor 20.00, no discount and 18 percent, base is 20.00, ICMS 3.60 and liquido
            // 16.40. PIS is 0.1066, rounded to 0.11, and COFINS 0.492, rounded to 0.49. The
            // approximate taxes are 3.60 state and 2.69 federal.
            const Currency v = C(i.valor), d = C(i.desconto), base = v - d;
            const Currency aliq = C(i.aliqIcms);
            const Currency icms = (base * aliq / Currency::fromInt(100)).roundCents();
            // PIS and COFINS are worked out on the value without the ICMS.
            const Currency liquido = base - icms;
            const Currency pis = (liquido * C("0.65") / Currency::fromInt(100)).roundCents();
            const Currency cof = (liquido * C("3") / Currency::fromInt(100)).roundCents();
            const Currency tEst = (base * C("18") / Currency::fromInt(100)).roundCents();
            const Currency tFed = (base * C("13.45") / Currency::fromInt(100)).roundCents();
            sub += v;
            desc += d;
            // At a rate of zero the ICMS base is stored as zero too, while the PIS and COFINS base
            // keeps the full amount.
            bIcms += aliq > Currency() ? base : Currency();
            vIcms += icms;
            bPis += liquido.roundCents();
            vPis += pis;
            bCof += liquido.roundCents();
            vCof += cof;
            trib += tEst + tFed;
            // Only a null pointer asks for the product's barcode; an empty string is kept and
            // gives a line with no barcode.
            const QString barra =
                i.barra ? QString::fromLatin1(i.barra)
                        : dados->Valor("SELECT CODBARRA FROM PRODUTO WHERE CODIGO = ?", {i.produto}).toString();
            // Values in the column order of the NFCE_DETALHE insert below, except for the
            // receipt's code, which is added there. The keys of sale 3 are 301, 302 and so on;
            // item 101 would take 401, the first key of sale 4.
            linhas.push_back({venda * 100 + n,
                              n,
                              i.produto,
                              barra,
                              dados->Valor("SELECT NCM FROM PRODUTO WHERE CODIGO = ?", {i.produto}).toString(),
                              QString::fromLatin1(i.cst),
                              QString::fromLatin1(i.csosn),
                              C(i.qtd).toVariant(),
                              (v / C(i.qtd)).roundCents().toVariant(),
                              v.toVariant(),
                              d.toVariant(),
                              base.toVariant(),
                              aliq.toVariant(),
                              (aliq > Currency() ? base : Currency()).toVariant(),
                              icms.toVariant(),
                              liquido.roundCents().toVariant(),
                              pis.toVariant(),
                              liquido.roundCents().toVariant(),
                              cof.toVariant(),
                              tEst.toVariant(),
                              tFed.toVariant()});
        }
        const Currency total = sub - desc;
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
            "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, CPF_NOTA) VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, ?, 0, ?, 0, 0, 'X', ?)",
            {venda, sub.toVariant(), desc.toVariant(), total.toVariant(), QString::fromLatin1(cpf)});
        // Sale 7 gets receipt 1007, so the two codes differ and must not be used in place of each
        // other.
        const int codigo = venda + 1000;
        // The values follow the question marks, between which fixed columns stand as literals. The
        // sum of both approximate taxes goes into TRIB_FED with TRIB_EST at zero, while the detail
        // rows keep the two apart. CNF comes from the number, 12345671 for receipt 1, so it is the
        // same on every run.
        exec(
            "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, MODELO, SERIE, DATA_EMISSAO, DATA_SAIDA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, "
            "FK_VENDEDOR, CPF_NOTA, SITUACAO, FKEMPRESA, FK_VENDA, SUBTOTAL, DESCONTO, OUTROS, TOTAL, TROCO, DINHEIRO, BASEICMS, "
            "TOTALICMS, BASEICMSPIS, TOTALICMSPIS, BASEICMSCOF, TOTALICMSCOFINS, BASEISS, TOTALISS, TRIB_MUN, TRIB_EST, TRIB_FED, "
            "TRIB_IMP, CNF, OBSERVACOES) VALUES (?, ?, '65', '1', ?, ?, 1, 1, 3, 1, ?, 'O', 1, ?, ?, ?, 0, ?, ?, 0, ?, ?, ?, ?, ?, ?, "
            "0, 0, 0, ?, ?, 0, ?, 'Pedido balcao')",
            {codigo, numero, relogio.date(), relogio.date(), QString::fromLatin1(cpf), venda, sub.toVariant(),
             desc.toVariant(), total.toVariant(), C(troco).toVariant(), bIcms.toVariant(), vIcms.toVariant(),
             bPis.toVariant(), vPis.toVariant(), bCof.toVariant(), vCof.toVariant(), Currency().toVariant(),
             trib.toVariant(), QStringLiteral("%1").arg(numero + 12345670, 8, 10, QLatin1Char('0'))});
        for (QVariantList l : linhas) {
            // FKVENDA takes the receipt's code, not the sale's. The loop works on a copy, so the
            // insertion leaves linhas unchanged.
            l.insert(1, codigo);
            // The literal rates 0.65 and 3 repeat those used in the calculation above and must
            // change with it.
            exec(
                "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, COD_BARRA, NCM, CST, CSOSN, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                "TOTAL, ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, TRIB_EST, "
                "TRIB_FED, CFOP, CST_PIS, CST_COFINS, ALIQ_PIS_ICMS, ALIQ_COFINS_ICMS, UNIDADE, OUTROS, TRIB_MUN, TRIB_IMP) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '5102', '01', '01', 0.65, 3, 'UN', 0, 0, 0)",
                l);
        }
        dados->Commit();
        return codigo;
    }
    // A payment line of the sale; `extra` columns of VENDAS_FPG as name/value pairs.
    void pagamento(int venda, int forma, const char* valor, const QVariantMap& extra = {})
    {
        // Static, so it goes on counting across the tests of one process: two payments of a sale
        // never share a code, but a test cannot rely on a particular one.
        static int proximo = 1;
        QString cols = "CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR";
        // TIPO is looked up from the payment method, which is why forma is bound twice and must
        // already exist.
        QString marcas = "?, ?, ?, (SELECT TIPO FROM FORMA_PAGAMENTO WHERE CODIGO = ?), ?";
        QVariantList p{venda * 100 + proximo++, venda, forma, forma, C(valor).toVariant()};
        // Name, mark and value are added in the same turn, which keeps each value at its own
        // question mark.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            cols += ", " + it.key();
            marcas += ", ?";
            p << it.value();
        }
        exec(QString("INSERT INTO VENDAS_FPG (%1) VALUES (%2)").arg(cols, marcas), p);
        dados->Commit();
    }

    // Builds the receipt of the sale with the given form of issue.
    void montar(int venda, int numero, TStatusEmissaoNFCe status = TStatusEmissaoNFCe::Online)
    {
        montador = std::make_unique<TMontarNFCe>(*dados, *motor);
        // Answers with the chosen status at once, so building the receipt does not depend on a
        // status service.
        montador->AvaliarEmissao = [status] { return status; };
        montador->Alertar = [this](int cupom, int venda, const QString& m) {
            alertas << QStringLiteral("%1/%2: %3").arg(cupom).arg(venda).arg(m);
        };
        montador->MontarNFCe(lerVenda(venda), QString::number(numero));
    }
    // The first document in the engine; call it only after montar has put one there.
    TNFe& nfe() { return motor->NotasFiscais()[0].NFe(); }
    TVenda lerVenda(int codigo) { return TRepositorioVenda::Padrao().Ler(*dados, codigo); }

    // Signs (QR code included), validates against the official schema and checks the signature
    // with xmlsec1; returns the signed XML.
    QString assinadaValida()
    {
        TNotasFiscais& notas = motor->NotasFiscais();
        // The signature comes first because the XML read next, validated and passed to xmlsec is
        // the signed one.
        notas.Assinar();
        const QString xml = notas[0].XMLAssinado();
        try {
            notas.Validar();
        } catch (const std::exception& e) {
            // A schema error is recorded without leaving the method, so the signature is still
            // checked and the XML appears in the test output.
            ADD_FAILURE() << e.what() << "\n" << xml.toStdString();
        }
        const auto x = testsupport::xmlsecVerifica(xml, kNsNFe + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<qrCode>"))) << xml.toStdString();
        return xml;
    }

    // The computer's clock as an instant: 10:00 in São Paulo, whatever zone the test runs in.
    static QDateTime horaSP(QDate d, QTime t)
    {
        return QDateTime(d, t, QTimeZone(QByteArrayLiteral("America/Sao_Paulo")));
    }
    QDateTime relogio = horaSP(QDate(2026, 6, 10), QTime(10, 0));
    // Taken at construction, before SetUp sets its own zone, and put back in TearDown.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    testsupport::RaizesDeTeste raizes;
    // Declared before motor, so the folder outlives the engine configured with its path.
    QTemporaryDir pastaMotor;
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TMontarNFCe> montador;
    QStringList alertas;
};
