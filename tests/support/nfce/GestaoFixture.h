/*
 * Gives each test a database with a shop, a movable clock, a running local tax authority and a
 * controller wired to them. SetUp builds these in order of dependence, with the controller last,
 * and TearDown takes them down from the controller back to the database. Helpers write orders and
 * quotes straight into the tables and commit, then drive the controller as the screen would and
 * read the results back by SQL. Process-wide settings (time zone, vault folder, environment) are
 * changed for the test and reset afterwards.
 */
#pragma once
// The São Paulo shop of the NFC-e tests (terminal CAIXA01, series 1, three products with their
// IBPT rows, user 1 with every right on the NFC-e screen) with its fiscal settings pointing at the
// local tax authority (mutual TLS, strict schemas and xmlsec1), the screen's controller over it and
// helpers that write receipts, sales, quotes and orders.
#include "backoffice/nfce/GestaoNFCe.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscTimeZone.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/DmNFe.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/TestPki.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <optional>
#include <vector>

namespace gestaonfce {

// The text must be a valid amount: the parse result is dereferenced unchecked, so a typo in a test
// is undefined behaviour and not a zero.
inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Returns at once from the engine's waits, so waiting between attempts costs a test no time.
struct RelogioSemEspera : TFiscRelogio
{
    void Aguardar(int) override {}
};

class GestaoFixture : public testsupport::BancoTeste
{
protected:
    // The machine: its clock reads `relogio` (the test may move it); the computer is CAIXA01.
    class Maquina : public TAmbienteFixo
    {
    public:
        // The base gets the starting value, but m_r is bound to the fixture's own variable, so a
        // test that assigns to relogio moves the machine's clock at once.
        explicit Maquina(const QDateTime& relogio) : TAmbienteFixo(relogio, QStringLiteral("CAIXA01")), m_r(relogio) {}
        QDateTime Agora() const override { return m_r; }

    private:
        // A reference: the fixture's relogio must outlive this object, which the member order and
        // TearDown see to.
        const QDateTime& m_r;
    };

    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal assertion in the base leaves only the base's SetUp; without this check the lines
        // below would run on a database that may not be there.
        if (HasFatalFailure()) return;
        TCofre::DefinirPasta(pasta.filePath(QStringLiteral("cofre")));
        TTimeZoneConf tz;
        tz.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(tz);
        relogio = QDateTime::currentDateTime();
        // Drops the milliseconds, so 10:15:42.873 becomes 10:15:42.000 and compares equal to a
        // time stored in whole seconds.
        relogio.setTime(QTime(relogio.time().hour(), relogio.time().minute(), relogio.time().second()));
        // From here on the code asking for the environment sees this clock and CAIXA01, so it
        // comes before the shop and the controller are made.
        ambiente.emplace(std::make_unique<Maquina>(relogio));
        testsupport::CriarLojaNFCe(*dados);
        testsupport::ProdutoDaLoja(*dados, 2, "FEIJAO CARIOCA 1KG", "SEM GTIN", "07133319", "5102", "0", "000");
        testsupport::ProdutoDaLoja(*dados, 3, "OLEO DE SOJA 900ML", "78912345", "15079011", "5102", "2", "000");
        // Tax rows for the NCM codes of products 2 and 3 above, with the rates as text with a
        // decimal comma.
        for (const char* ncm : {"07133319", "15079011"})
            exec("INSERT INTO IBPT (CODIGO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
                 "VALUES (?, '13,45', '15,45', '18,00', '2,5')",
                 {QString::fromLatin1(ncm)});
        exec("UPDATE EMPRESA SET PESQUISA_POR_PARTE = 'N', EXIBE_ESTOQUE_FISCAL = 'S' WHERE CODIGO = 1");
        // The operator and the screen's row of the registry, every right given.
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', 'x', 'C', "
             "'S', 'N')");
        // Added only when the screen is not registered yet. COALESCE makes the first code 1 on an
        // empty table.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnNFCe'").isValid())
            exec(
                "INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                "FROM TELAS), 'MnNFCe', 'NFC-e', 1, 0, 'S')");
        // Old rights go first, so the insert below does not leave user 1 with two rows for the
        // screen.
        exec("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnNFCe'");
        // The fiscal settings as the settings form leaves them, against the local authority.
        const auto& pki = testsupport::TestPki::get();
        // The ten parameters follow the order of the question marks: token, certificate file,
        // password, schemas, then the six folders. Token and password are stored encrypted with
        // the key "C", so a test that changes them must encrypt them the same way.
        exec("UPDATE VENDAS_PARAMETROS SET VERSAONFE = 3, VERSAOQRCODE = 2, MODELODF = 1, UF = 'SP', IDTOKEN = '1', "
             "TOKEN = ?, CAMINHO_CERTIFICADO = ?, SENHACERTIFICADO = ?, TIPO_EMISSAO = 1, CRYPTLIB = 1, HTTPLIB = 3, "
             "XMLSIGN = 4, SSL_TIPO = 5, FORMAEMISSAO = 0, AGUARDAR = 1, TENTATIVAS = 1, INTERVALO = 1, "
             "AJUSTARAUTO = 'S', SALVARSOAP = 'N', PASTAMENSAL = 'N', ATUALIZARXML = 'S', PATHSCHEMAS = ?, "
             "PATHSALVAR = ?, PATHNFE = ?, PATHCAN = ?, PATHEVENTO = ?, PATHINUTI = ?, PATHPDF = ? WHERE EMPRESA = 1",
             {TCrypt::Crypt(QStringLiteral("C"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
              pki.clientePfxFile, TCrypt::Crypt(QStringLiteral("C"), QString::fromUtf8(pki.senha)),
              QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"), pasta.filePath("salvar"), pasta.filePath("nfe"),
              pasta.filePath("can"), pasta.filePath("evento"), pasta.filePath("inu"), pasta.filePath("pdf")});
        // Committed before the company is opened, so other connections can read the rows too.
        dados->Commit();
        dados->AbreEmpresa();
        // Must name the same screen as the rights granted above, or the operator's rights would be
        // looked up elsewhere.
        dados->aMenu = QStringLiteral("MnNFCe");
        sefaz.setEstrito(true);
        sefaz.iniciar();
        ini = pasta.filePath(QStringLiteral("FiscServicos.ini"));
        // The directory is written once the authority is running, and before novaGestao, because
        // prepararMotor hands this path to the engines.
        sefaz.gravarDiretorio(ini);
        novaGestao();
    }
    void TearDown() override
    {
        // The controller holds a bare pointer to the data module, and the module one to the
        // database, so they go in this order, before the base closes the database. The resets do
        // nothing on empty members, which matters when SetUp stopped early.
        gestao.reset();
        dm.reset();
        sefaz.liberar();
        ambiente.reset();
        DefinirTimeZoneGlobal(fusoAntes);
        TCofre::DefinirPasta(QString());
        BancoTeste::TearDown();
    }

    // The controller with the NF-e data module (made on first use), its waits run here.
    void novaGestao(bool comModulo = false)
    {
        // The old controller goes before its replacement is made; calling this again in a test
        // simulates opening the screen anew.
        gestao.reset();
        // The module is made once and kept: a later call without the argument still passes it on.
        // Until then the controller gets a null module.
        if (comModulo && !dm) {
            dm = std::make_unique<TdmNFe>(nullptr, dados.get());
            prepararMotor(dm->FiscNFe);
        }
        gestao = std::make_unique<TGestaoNFCe>(*dados, dm.get());
        // Runs the work in the calling thread and returns when it is done, so a test can check the
        // outcome on its next line.
        gestao->Servicos().Aguardar = [](const QString&, const std::function<void()>& trabalho) { trabalho(); };
        gestao->Servicos().PrepararMotor = [this](TFiscNFeServicos& m) { prepararMotor(m); };
        gestao->AplicarPermissoes();
        gestao->CarregarSerieLocal();
    }
    void prepararMotor(TFiscNFeServicos& motor)
    {
        // The settings are read at the moment of the call. A test that shortens tempoLimiteMs must
        // do so before the engine is prepared; the data module's engine is prepared once, when it
        // is made.
        motor.Configuracoes().Arquivos().SetIniServicos(ini);
        motor.Configuracoes().WebServices().SetTimeOut(tempoLimiteMs);
        motor.SetRelogio(relogioMotor);
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    // No row or a null counts as 0.
    int contar(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toInt(); }
    QSqlRecord linha(const QString& sql, const QVariantList& p = {})
    {
        QSqlQuery q = dados->Executa(sql, p);
        // The first row, or an empty record when nothing matches.
        return q.next() ? q.record() : QSqlRecord();
    }
    QSqlRecord cupom(int codigo) { return linha("SELECT * FROM NFCE_MASTER WHERE CODIGO = ?", {codigo}); }
    Currency fiscal(int produto)
    {
        // Read as text and parsed, so the quantity never passes through a double. A missing
        // product, a null or an unreadable text all give zero.
        return Currency::parse(valor("SELECT CAST(QTD_FISCAL AS VARCHAR(30)) FROM PRODUTO WHERE CODIGO = ?", {produto})
                                   .toString()
                                   .trimmed())
            .value_or(Currency());
    }
    Currency real(int produto)
    {
        // As fiscal, for the QTD_ATUAL column.
        return Currency::parse(valor("SELECT CAST(QTD_ATUAL AS VARCHAR(30)) FROM PRODUTO WHERE CODIGO = ?", {produto})
                                   .toString()
                                   .trimmed())
            .value_or(Currency());
    }
    QStringList eventosLog(int cupom)
    {
        QStringList r;
        // Entries of the SVC_DBG terminal are left out; so are rows whose terminal is null, since
        // SQL's <> is not true for them.
        QSqlQuery q = dados->Executa(
            "SELECT EVENTO FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? AND ID_TERMINAL <> 'SVC_DBG' ORDER BY CODIGO",
            {cupom});
        while (q.next()) r << q.value(0).toString().trimmed();
        return r;
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }

    // One order (VENDAS_MASTER, TIPO "P") of (product, quantity, value, discount) lines.
    struct Linha
    {
        int produto = 1;
        const char* qtd = "1";
        // The value of the whole line before discount, not the unit price.
        const char* valor = "10.00";
        const char* desconto = "0";
    };
    void pedido(int codigo, const std::vector<Linha>& linhas, const char* situacao = "F")
    {
        // SUBTOTAL is the sum before discounts and TOTAL the sum less them.
        Currency sub, desc;
        for (const Linha& l : linhas) {
            sub += C(l.valor);
            desc += C(l.desconto);
        }
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
            "TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, TIPO, DINHEIRO, TROCO, FK_USUARIO) VALUES (?, 1, 1, "
            "'CONSUMIDOR FINAL', 1, ?, ?, 0, ?, 0, 0, ?, 'P', 0, 0, 1)",
            {codigo, sub.toVariant(), desc.toVariant(), (sub - desc).toVariant(), QString::fromLatin1(situacao)});
        int n = 0;
        for (const Linha& l : linhas) {
            ++n;
            const Currency v = C(l.valor), d = C(l.desconto);
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "ACRESCIMO, TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                 {codigo * 100 + n, codigo, n, l.produto, C(l.qtd).toVariant(), (v / C(l.qtd)).roundCents().toVariant(),
                  v.toVariant(), d.toVariant(), (v - d).toVariant()});
        }
        dados->Commit();
    }
    void orcamento(int codigo, const std::vector<Linha>& linhas)
    {
        // Unlike an order's subtotal, total is already net of the discounts here.
        Currency total, desc;
        for (const Linha& l : linhas) {
            total += C(l.valor) - C(l.desconto);
            desc += C(l.desconto);
        }
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, FKVENDEDOR, FK_CLIENTE, DESCONTO, TOTAL) "
             "VALUES (?, CURRENT_DATE, 'F', 1, 1, ?, ?)",
             {codigo, desc.toVariant(), total.toVariant()});
        int n = 0;
        for (const Linha& l : linhas) {
            ++n;
            exec("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO, TOTAL, DESCONTO) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {codigo * 100 + n, codigo, n, l.produto, C(l.qtd).toVariant(), C(l.valor).toVariant(),
                  C(l.valor).toVariant(), C(l.desconto).toVariant()});
        }
        dados->Commit();
    }
    // Two orders grouped into one saved receipt through F9; its CODIGO.
    int agrupar(const std::vector<int>& pedidos)
    {
        gestao->btnLoteClick();
        for (int p : pedidos) gestao->AdicionarPedido(QString::number(p));
        return gestao->btnTransmitirLoteClick();
    }
    // The list of a status tab, on the current period, waiting for the search.
    void listar(int aba)
    {
        gestao->Filtro.aba = aba;
        // The period follows relogio: on 10 May it runs from 31 March to 11 May.
        gestao->Filtro.inicio = relogio.date().addDays(-40);
        gestao->Filtro.fim = relogio.date().addDays(1);
        gestao->localiza();
        // A fatal assertion in a helper returns from the helper alone; the test itself goes on
        // unless it checks HasFatalFailure.
        ASSERT_TRUE(gestao->AguardarLista(30000));
    }
    void selecionar(int codigo, int aba)
    {
        listar(aba);
        ASSERT_TRUE(gestao->LocalizarCodigo(codigo)) << "cupom " << codigo << " fora da aba " << aba;
    }
    // Answers of the next questions and prompts (int: button; QString: text).
    void responder(const QVariantList& r)
    {
        // Added behind answers still waiting, so they must be queued in the order the questions
        // will come.
        for (const QVariant& v : r) dialogos->respostas << v;
    }
    // The document as the authority keeps it, checked with xmlsec1.
    static void assinaturaValida(const QString& xml)
    {
        // xmlsec1 must be told which element's Id the signature refers to, hence the namespace and
        // name of infNFe.
        const auto x = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
    }

    QDateTime relogio;
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    // Read when the fixture is constructed, before SetUp replaces the global zone.
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    testsupport::RaizesDeTeste raizes;
    testsupport::SefazLocal sefaz;
    QString ini;
    int tempoLimiteMs = 20000;
    std::shared_ptr<RelogioSemEspera> relogioMotor = std::make_shared<RelogioSemEspera>();
    // Declared before gestao, so that it is destroyed after it even without TearDown.
    std::unique_ptr<TdmNFe> dm;
    std::unique_ptr<TGestaoNFCe> gestao;
};

} // namespace gestaonfce
