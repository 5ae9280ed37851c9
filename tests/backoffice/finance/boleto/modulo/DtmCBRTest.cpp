// The boleto data module over a throwaway database: the settings applied to the component (layout,
// folders by form of registration, PIX key kind, secrets), the titles made of receivables (nosso
// número by bank and form, kind, acceptance, fine, interest, protest), the online registration
// against a bank on 127.0.0.1 that demands the test CA's client certificate (token, then 201, 400
// and 500), the register of issued boletos, the log without credentials, and the whole issue
// (consecutive numbers, one PDF whose bar codes read back to the stored lines, the e-mail).
#include "backoffice/finance/boleto/DtmCBR.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/ExcecoesDados.h"
#include "payments/boleto/CodigoBarras.h"
#include "simulacao/SmtpTeste.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
// Must come before the ZXing header: it makes the result's text() a std::string, which lerITF
// returns.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

using testsupport::TestPki;

// This and the token are distinctive enough that finding either in a log or a column can only mean
// that it leaked there.
const char* kSegredoCliente = "SEGREDO-DO-CLIENTE-42";
const char* kToken = "tok-3f9a7c1e5b2d4a6f8e0c";

// Reads the interleaved 2 of 5 bar code of a rendered page and gives its digits, or empty text
// when none is found, which then fails the caller's comparison.
std::string lerITF(const QImage& pagina)
{
    // Kept in a named variable because ImageView only points at the pixels and does not copy them.
    const QImage g = pagina.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::ITF);
    hints.setTryHarder(true);
    // The line length in bytes is passed because QImage pads each line to a multiple of four: a
    // page 2481 pixels wide takes 2484 bytes a line, and without the stride the picture would be
    // read skewed.
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine())), hints);
    return r.isValid() ? r.text() : std::string();
}

class ModuloBoleto : public testsupport::BancoTeste
{
protected:
    // The cipher's vault gets a temporary folder of its own, so the tests do not touch the one of
    // the machine.
    QTemporaryDir cofre;
    QString exe;
    std::unique_ptr<TDados> d;
    std::unique_ptr<TdtmCBR> m;
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // Set before any Crypt call, so that what the settings cipher and what the module
        // deciphers use the same vault. The setting is static, hence its return to the default in
        // TearDown.
        TCofre::DefinirPasta(cofre.path());
        exe = pasta.filePath("exe") + "/";
        QDir().mkpath(exe);
        d = std::make_unique<TDados>(nullptr, exe);
        ASSERT_TRUE(d->Conectar(dados->Config()));
        d->idEmpresa = 1;
        // The month of this date names the folder of the issued PDF, 122026, and the date itself
        // is earlier than each due date used below.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 1), QTime(10, 0))));
        d->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CIDADE, ENDERECO, NUMERO, BAIRRO, CEP, EMAIL) "
                   "VALUES (1, 'Loja Demonstração Ltda', 'LOJA', '12.345.678/0001-95', 'SP', 'São Paulo', 'Rua B', '10', "
                   "'Centro', '01001000', 'loja@teste.local')");
        d->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, EMAIL1, CLI) "
                   "VALUES (10, 'MARIA DA SILVA', '111.444.777-35', 'Rua A', '100', 'Centro', 'Fortaleza', 'CE', "
                   "'60000010', 'maria@cliente.test', 'S')");
        d->Commit();
        // Loads the company row into memory, so it runs after the insert, and again in a test that
        // changes that row.
        d->AbreEmpresa();
        m = std::make_unique<TdtmCBR>(*d);
        // The default settings name these two folders, and configuring for CNAB files fails when
        // either is missing.
        QDir().mkpath(exe + "Boleto/Remessa");
        QDir().mkpath(exe + "Boleto/Retorno");
    }
    void TearDown() override
    {
        // The module was built on *d, so it goes first; the connection follows, before the base
        // class tears the database down.
        m.reset();
        ambiente.reset();
        d.reset();
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // Commits at once, so that the row is visible to other connections and is not undone by a
    // later rollback.
    void exec(const QString& sql, const QVariantList& p = {})
    {
        d->Executa(sql, p);
        d->Commit();
    }
    // The company's settings: Sicoob (cooperative 4327, client 1234567) unless told, CNAB files.
    void config(const QVariantMap& extra = {})
    {
        // Starts from a fresh row each time, so a setting given to one case does not linger in the
        // next.
        exec("DELETE FROM CBR_CONFIG");
        exec("INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, CNAB, AGENCIA, CONTA, CONTADIG, CODCEDENTE, "
             "CARTEIRA, MODALIDADE, DIRENVIA, DIRRECEBE, FORMA_REGISTRO, LOCALPAGTO) VALUES (1, 'cobBancoSicoob', 756, "
             "'CNAB 240', 4327, '123456', '7', '1234567', '1', '01', ?, ?, 'C', 'PAGAVEL EM QUALQUER BANCO')",
             {exe + "Boleto/Remessa", exe + "Boleto/Retorno"});
        // The column name has to be part of the SQL text because names cannot be bound; the value
        // is bound.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            exec(QStringLiteral("UPDATE CBR_CONFIG SET %1 = ? WHERE ID_EMPRESA = 1").arg(it.key()), {it.value()});
    }
    // The amount travels as text, so "75.50" reaches the decimal column without passing through a
    // floating-point number. The receivable is open, with the whole amount still due and nothing
    // received.
    int receber(int codigo, const char* valor, const QDate& vencimento)
    {
        exec("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, VALOR, DESCONTO, JUROS, VRECEBIDO, "
             "VL_RESTANTE, SITUACAO, FKEMPRESA, REMESSA, REMESSA_REENVIAR) VALUES (?, ?, 10, ?, ?, ?, 0, 0, 0, ?, 'A', 1, "
             "'N', 'S')",
             {codigo, QDate(2026, 12, 1), QStringLiteral("V%1").arg(codigo), vencimento, QString::fromLatin1(valor),
              QString::fromLatin1(valor)});
        return codigo;
    }
    // Trimmed because Firebird pads CHAR columns with blanks, which would break comparisons such
    // as that of a one-letter status.
    QString col(const QString& sql, const QVariantList& p = {})
    {
        return d->Valor(sql, p).toString().trimmed();
    }
    // Turns the module's EDados into its message, with empty text for success; an exception of
    // another type goes through and fails the test.
    QString configurar()
    {
        try {
            m->ConfigurarBoleta();
            return {};
        } catch (const EDados& e) {
            return e.Message();
        }
    }
    // A log that does not exist yet reads as empty text.
    QString log() const
    {
        QFile f(exe + "Boleto/Logs/BoletoFisc.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ModuloBoleto, SettingsAppliedByFormOfRegistration)
{
    // CBR_CONFIG has no row at this point; config() writes the first one in the loop below.
    EXPECT_EQ(configurar(), "Configuração da cobrança não foi efetuada, favor corrigir.");
    // With both folders missing the return folder is the one reported, which fixes the order of
    // the checks. The online form accepts the same two missing folders because it exchanges no
    // files.
    struct Caso
    {
        const char* nome;
        QVariantMap extra;
        const char* erro; // start of the message; empty: configured
    } casos[] = {
        {"CNAB files, both folders", {}, ""},
        {"unknown bank", {{"TIPOCOBRANCA", "cobBancoDaLua"}}, "Instituição de cobrança \"cobBancoDaLua\" inválida"},
        {"no return folder: checked first", {{"DIRRECEBE", "/nao/existe/ret"}, {"DIRENVIA", "/nao/existe/rem"}},
         "Diretório de Retorno não existe, favor verificar!\r\n\r\n/nao/existe/ret"},
        {"no remittance folder", {{"DIRENVIA", "/nao/existe/rem"}}, "Diretório de Remessa não existe, favor verificar!"},
        {"online: folders not checked",
         {{"FORMA_REGISTRO", "A"}, {"DIRRECEBE", "/nao/existe/ret"}, {"DIRENVIA", "/nao/existe/rem"}},
         ""},
    };
    for (const Caso& c : casos) {
        config(c.extra);
        // This m is the message and hides the fixture's module until the end of the loop body;
        // configurar() still works on the module.
        const QString m = configurar();
        if (*c.erro)
            EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.erro))) << c.nome << ": " << m.toStdString();
        else
            EXPECT_EQ(m, "") << c.nome;
    }

    // Only the exact text "CNAB 400" selects the 400 layout; an empty value and the lower-case
    // spelling fall back to 240.
    struct Layout
    {
        const char* cnab;
        boleto::TLayoutCnab esperado;
    } layouts[] = {{"", boleto::TLayoutCnab::Cnab240},
                   {"CNAB 240", boleto::TLayoutCnab::Cnab240},
                   {"CNAB 400", boleto::TLayoutCnab::Cnab400},
                   {"cnab 400", boleto::TLayoutCnab::Cnab240}};
    for (const Layout& l : layouts) {
        config({{"CNAB", l.cnab}});
        ASSERT_EQ(configurar(), "");
        EXPECT_EQ(m->FiscBoleto1().LayoutCnab(), l.esperado) << l.cnab;
    }

    // The PIX key kind outside 0-5 leaves the component's; the key is copied all the same.
    config({{"PIX_TIPO_CHAVE", 3}, {"PIX_CHAVE", "12345678000195"}});
    ASSERT_EQ(configurar(), "");
    // The component is reused from one configuration to the next, so the kind that remains after
    // the rejected 7 is the 3 applied just before.
    config({{"PIX_TIPO_CHAVE", 7}, {"PIX_CHAVE", "chave@loja.test"}});
    ASSERT_EQ(configurar(), "");
    EXPECT_EQ(m->FiscBoleto1().Beneficiario().PixTipoChave, 3);
    EXPECT_EQ(m->FiscBoleto1().Beneficiario().PixChave, "chave@loja.test");
    // The company's number is stored with punctuation and arrives as digits.
    EXPECT_EQ(m->FiscBoleto1().Beneficiario().CNPJCPF, "12345678000195");
    EXPECT_EQ(m->FiscBoleto1().PastaLog, exe + "Boleto/Logs");

    // Online: the secrets deciphered for the component (an older plain value read as stored), the
    // bank's defaults for an empty version and scope.
    config({{"FORMA_REGISTRO", "A"},
            {"WS_AMBIENTE", 1},
            {"WS_CLIENT_ID", " cliente-1 "},
            {"WS_CLIENT_SECRET", TCrypt::Crypt("C", kSegredoCliente)},
            {"WS_ARQ_PFX", "/certs/loja.pfx"},
            {"WS_SENHA_PFX", "senha-antiga"}});
    ASSERT_EQ(configurar(), "");
    const boleto::TCredenciaisAPI& w = m->FiscBoleto1().WebService;
    EXPECT_TRUE(w.Homologacao);
    // Stored with a blank on each side, so the value is trimmed on its way to the component.
    EXPECT_EQ(w.ClientId, "cliente-1");
    EXPECT_EQ(w.ClientSecret, kSegredoCliente);
    EXPECT_EQ(w.SenhaPfx, "senha-antiga");
    EXPECT_EQ(w.Versao, "V3");
    EXPECT_EQ(w.Scope, "cobranca_boletos_incluir cobranca_boletos_consultar");
    EXPECT_TRUE(m->RegistroOnlineAtivo());
}

TEST_F(ModuloBoleto, TitlesFromReceivables)
{
    receber(1, "150.00", QDate(2026, 12, 20));
    // The receivable already has number 345, so the title must take it over instead of drawing a
    // new one.
    exec("UPDATE CRECEBER SET NBOLETO = 345, TIPO = 'B' WHERE CODIGO = 1");
    // For Banco do Brasil in CNAB files the wallet goes before the number, "17" and "345" giving
    // "17345", while the online form sends "345" alone. "DS " loses its blank, an unset kind
    // becomes "DM", and "sim" counts as acceptance where "N" or nothing does not.
    struct Caso
    {
        const char* nome;
        QVariantMap extra;
        const char* nossoNumero;
        const char* especie;
        TAceiteTitulo aceite;
    } casos[] = {
        {"Banco do Brasil, CNAB: wallet first",
         {{"TIPOCOBRANCA", "cobBancoDoBrasil"}, {"CODBANCO", 1}, {"CARTEIRA", "17"}, {"CONVENIO", "1234567"}},
         "17345", "DM", TAceiteTitulo::atNao},
        {"Banco do Brasil, online",
         {{"TIPOCOBRANCA", "cobBancoDoBrasil"}, {"CODBANCO", 1}, {"CARTEIRA", "17"}, {"CONVENIO", "1234567"},
          {"FORMA_REGISTRO", "A"}},
         "345", "DM", TAceiteTitulo::atNao},
        {"Sicoob, kind and acceptance", {{"ESPECIEDOC", "DS "}, {"COBACEITE", "sim"}}, "345", "DS", TAceiteTitulo::atSim},
        {"acceptance N", {{"COBACEITE", "N"}}, "345", "DM", TAceiteTitulo::atNao},
    };
    for (const Caso& c : casos) {
        config(c.extra);
        ASSERT_EQ(configurar(), "") << c.nome;
        // Building a title also appends it to this list, so it is emptied for the size check at
        // the end of the loop to be 1.
        m->FiscBoleto1().ListadeBoletos.clear();
        // Refers to the title inside the module's list, so it is valid while that list is left
        // alone.
        const TTituloBoleto& t = m->MontarTituloCREceber(m->FiscBoleto1(), m->TitulosReceber({1}).first());
        EXPECT_EQ(t.NossoNumero, c.nossoNumero) << c.nome;
        EXPECT_EQ(t.EspecieDoc, c.especie) << c.nome;
        EXPECT_EQ(t.Aceite, c.aceite) << c.nome;
        EXPECT_EQ(t.NumeroDocumento, "345");
        EXPECT_EQ(t.ValorDocumento, *Currency::parse("150.00"));
        EXPECT_EQ(t.Sacado.CNPJCPF, "11144477735");
        EXPECT_EQ(t.Sacado.CEP, "60000010");
        EXPECT_EQ(t.Sacado.Cidade, "Fortaleza");
        EXPECT_EQ(m->FiscBoleto1().ListadeBoletos.size(), 1);
    }

    // Fine, monthly interest and protest from the settings; none at zero.
    config({{"PERC_MULTA", "2.00"}, {"PERC_JUROS_MES", "1.50"}, {"DIAS_PROTESTO", 5}});
    ASSERT_EQ(configurar(), "");
    // A copy this time: the second title is assigned to t further down, and through a reference
    // that would overwrite the first one in the list.
    TTituloBoleto t = m->MontarTituloCREceber(m->FiscBoleto1(), m->TitulosReceber({1}).first());
    EXPECT_EQ(t.PercentualMulta, *Currency::parse("2.00"));
    EXPECT_EQ(t.CodigoMoraJuros, TCodigoMoraJuros::cjTaxaMensal);
    EXPECT_EQ(t.ValorMoraJuros, *Currency::parse("1.50"));
    // The receivable is due on 20 December, so interest runs from the day after, the 21st, and
    // protest falls 5 days after the due date, on the 25th.
    EXPECT_EQ(t.DataMoraJuros, QDate(2026, 12, 21));
    EXPECT_EQ(t.DataProtesto, QDate(2026, 12, 25));
    // A negative rate is treated like zero: the title becomes exempt from interest. Zero days
    // leaves the protest date null, not equal to the due date.
    config({{"PERC_MULTA", "0"}, {"PERC_JUROS_MES", "-1"}, {"DIAS_PROTESTO", 0}});
    ASSERT_EQ(configurar(), "");
    t = m->MontarTituloCREceber(m->FiscBoleto1(), m->TitulosReceber({1}).first());
    EXPECT_EQ(t.PercentualMulta, Currency());
    EXPECT_EQ(t.CodigoMoraJuros, TCodigoMoraJuros::cjIsento);
    EXPECT_FALSE(t.DataProtesto.isValid());
}

// The fake bank: token and boleto endpoints over TLS that demands a client certificate of the
// test CA; boleto answers scripted per request.
class BancoFalso
{
public:
    struct Resposta
    {
        int status;
        std::string corpo;
    };
    // The routes capture this object, so it has to stay where it was built; they are registered
    // before the server starts, so no request can arrive without its handler.
    explicit BancoFalso(std::vector<Resposta> boletos, int statusToken = 200)
        : srv(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile, TestPki::get().caFile),
          m_boletos(std::move(boletos)), m_statusToken(statusToken)
    {
        srv.srv().Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
            // Recorded before the answer is chosen, so refused requests are counted as well.
            srv.registrar(req);
            if (m_statusToken != 200) {
                res.status = m_statusToken;
                res.set_content("{\"error\":\"server_error\"}", "application/json");
                return;
            }
            res.set_content(std::string("{\"access_token\":\"") + kToken + "\",\"token_type\":\"Bearer\"}",
                            "application/json");
        });
        srv.srv().Post("/boletos", [this](const httplib::Request& req, httplib::Response& res) {
            srv.registrar(req);
            // The n-th request gets the n-th answer, and one beyond the list gets a 500 with no
            // body. The counter is atomic because the server answers on threads of its own.
            const size_t i = m_pedidos++;
            const Resposta r = i < m_boletos.size() ? m_boletos[i] : Resposta{500, ""};
            res.status = r.status;
            res.set_content(r.corpo, "application/json");
        });
        srv.start();
    }
    testsupport::TestHttpsServer srv;
    // Points the component at this server. The section carries the bank name that config() stores
    // in TIPOCOBRANCA, and the addresses are the homologation ones, which is why online() sets
    // WS_AMBIENTE to 1.
    void escreverIni(const QString& exe) const
    {
        QDir().mkpath(exe + "Boleto");
        QFile f(exe + "Boleto/BoletoAPI.ini");
        // WriteOnly truncates, so the addresses of an earlier server do not remain.
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[cobBancoSicoob]\nTokenHomologacao=%1\nBoletosHomologacao=%2\n")
                    .arg(srv.url("/token"), srv.url("/boletos"))
                    .toUtf8());
    }

private:
    std::vector<Resposta> m_boletos;
    int m_statusToken;
    std::atomic<size_t> m_pedidos{0};
};

// The answer repeats the access token on purpose: a raw answer stored as received would carry it
// into the register, which the tests check against. The number goes in without quotes, as a JSON
// number.
std::string aceito(const std::string& nosso, const QString& linha)
{
    return "{\"resultado\":{\"nossoNumero\":" + nosso + ",\"linhaDigitavel\":\"" + linha.toStdString() +
           "\",\"qrCode\":\"00020101PIX\"},\"access_token\":\"" + kToken + "\"}";
}

class RegistroOnline : public ModuloBoleto
{
protected:
    testsupport::RaizesDeTeste raizes;
    void online(const BancoFalso& banco, const QVariantMap& extra = {})
    {
        banco.escreverIni(exe);
        // Ciphered secrets and the client certificate as a PKCS#12 file; an entry in extra
        // replaces the one with the same key, so a test can blank a file name.
        QVariantMap c{{"FORMA_REGISTRO", "A"},
                      {"WS_AMBIENTE", 1},
                      {"WS_CLIENT_ID", "cliente-1"},
                      {"WS_CLIENT_SECRET", TCrypt::Crypt("C", kSegredoCliente)},
                      {"WS_ARQ_PFX", TestPki::get().clientePfxFile},
                      {"WS_SENHA_PFX", TCrypt::Crypt("C", QString::fromLatin1(TestPki::get().senha))}};
        for (auto it = extra.begin(); it != extra.end(); ++it) c.insert(it.key(), it.value());
        config(c);
    }
    // The three receivables made titles, then registered.
    bool registrar(QString& mensagem, QStringList codigos = {"1", "2", "3"})
    {
        for (int i = 1; i <= 3; ++i) {
            receber(i, "100.00", QDate(2026, 12, 10 + i));
            d->UpdateTipoBoleto(i);
        }
        m->ConfigurarBoleta();
        // A title left over from earlier would shift the positions and record an answer on the
        // wrong receivable.
        m->FiscBoleto1().ListadeBoletos.clear();
        for (const QVariantMap& l : m->TitulosReceber({1, 2, 3})) m->MontarTituloCREceber(m->FiscBoleto1(), l);
        return m->RegistrarBoletosOnline(m->FiscBoleto1(), codigos.isEmpty() ? nullptr : &codigos, mensagem);
    }
    // Matches either the token or the client secret. Both consist of letters, digits and hyphens,
    // so nothing in them needs escaping.
    QString semToken() const
    {
        return QStringLiteral("%1|%2").arg(kToken, kSegredoCliente);
    }
};

TEST_F(RegistroOnline, AcceptedRejectedAndFailedEachRecorded)
{
    const QString linha = "75691432710123456700100000001239100000010000";
    const QString linha47 = boleto::LinhaDigitavel("75691100000000100001432701012345670010000000");
    // Answers in title order: accepted, rejected with a reason, and a server error without a body.
    BancoFalso banco({{201, aceito("1239", linha47)},
                      {400, "{\"mensagens\":[{\"codigo\":\"4012\",\"mensagem\":\"CPF/CNPJ do pagador inválido\","
                            "\"ocorrencia\":\"pagador.numeroCpfCnpj\"}]}"},
                      {500, ""}});
    Q_UNUSED(linha);
    online(banco);
    QString mensagem;
    // One refused title is enough for false, even though the first was registered and is recorded
    // as such.
    EXPECT_FALSE(registrar(mensagem));

    const auto status = [&](int c) { return col("SELECT REGISTRO_STATUS FROM CRECEBER WHERE CODIGO = ?", {c}); };
    const auto historico = [&](int c) { return col("SELECT REGISTRO_HISTORICO FROM CRECEBER WHERE CODIGO = ?", {c}); };
    EXPECT_EQ(status(1), "R");
    EXPECT_EQ(historico(1), "Registrado online com sucesso");
    EXPECT_EQ(status(2), "E");
    // Put together from the bank's code, message and place of the error; with no body to read, the
    // third title falls back to the HTTP status.
    EXPECT_EQ(historico(2), "4012 - CPF/CNPJ do pagador inválido pagador.numeroCpfCnpj");
    EXPECT_EQ(status(3), "E");
    EXPECT_EQ(historico(3), "HTTP 500");
    EXPECT_TRUE(mensagem.startsWith("Falha no registro online de 2 boleto(s):\r\n")) << mensagem.toStdString();
    // Read back instead of written here, because the message names a boleto by its number and not
    // by the receivable's code.
    const QString n2 = col("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = 2");
    EXPECT_TRUE(mensagem.contains("Documento " + n2 + ": 4012 - CPF/CNPJ do pagador inválido")) << mensagem.toStdString();

    // One register row, for the accepted boleto only, with the bank's number and line.
    EXPECT_EQ(col("SELECT COUNT(*) FROM BOLETO_GERENCIADOR"), "1");
    EXPECT_EQ(col("SELECT STATUS FROM BOLETO_GERENCIADOR"), "REGISTRADO");
    EXPECT_EQ(col("SELECT FK_CRECEBER FROM BOLETO_GERENCIADOR"), "1");
    EXPECT_EQ(col("SELECT NOSSO_NUMERO FROM BOLETO_GERENCIADOR"), "1239");
    EXPECT_EQ(col("SELECT LINHA_DIGITAVEL FROM BOLETO_GERENCIADOR"), linha47);
    EXPECT_EQ(col("SELECT SACADO_NOME_SACADO FROM BOLETO_GERENCIADOR"), "MARIA DA SILVA");
    const QString bruto = col("SELECT RETORNO_WEB_SERVICE FROM BOLETO_GERENCIADOR");
    // The rest of the answer must survive the removal of the token, so the PIX text is looked for
    // as well.
    EXPECT_TRUE(bruto.contains("00020101PIX"));

    // The token travelled to the bank, never to the log or the database.
    const auto pedidos = banco.srv.requisicoes();
    // One token request and three boletos: the token is asked for once and reused.
    ASSERT_EQ(pedidos.size(), 4u);
    // The subject is there only if the client presented its certificate in the handshake.
    EXPECT_FALSE(pedidos[0].clienteSubject.empty());
    EXPECT_NE(pedidos[0].body.find("grant_type=client_credentials"), std::string::npos);
    EXPECT_EQ(pedidos[1].header("Authorization"), std::string("Bearer ") + kToken);
    EXPECT_EQ(pedidos[1].header("client_id"), "cliente-1");
    const QRegularExpression segredos(semToken());
    const QString texto = log();
    EXPECT_TRUE(texto.contains("HTTP 201")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(segredos)) << texto.toStdString();
    EXPECT_FALSE(bruto.contains(segredos)) << bruto.toStdString();
    for (int c = 1; c <= 3; ++c) EXPECT_FALSE(historico(c).contains(segredos));
}

TEST_F(RegistroOnline, NoAnswersGivesFalse)
{
    // Two ways of getting no answer: the token endpoint fails, or the server's certificate does
    // not chain to the test roots.
    struct Caso
    {
        const char* nome;
        int statusToken;
        QString servidorCert, servidorKey; // empty: the trusted server
    } casos[] = {
        {"token refused", 500, {}, {}},
        {"server outside the trusted roots", 200, TestPki::get().servidorNaoConfiavelCertFile,
         TestPki::get().servidorNaoConfiavelKeyFile},
    };
    for (const Caso& c : casos) {
        // registrar() inserts receivables 1 to 3 again, and their codes would collide with those
        // of the case before.
        exec("DELETE FROM CRECEBER");
        std::unique_ptr<BancoFalso> banco = std::make_unique<BancoFalso>(std::vector<BancoFalso::Resposta>{}, c.statusToken);
        std::unique_ptr<testsupport::TestHttpsServer> outro;
        if (!c.servidorCert.isEmpty()) {
            // Demands the client certificate of the same CA, so what differs from the good server
            // is its own certificate.
            outro = std::make_unique<testsupport::TestHttpsServer>(c.servidorCert, c.servidorKey, TestPki::get().caFile);
            outro->responderSempre("{\"access_token\":\"x\"}", "application/json");
            outro->start();
        }
        online(*banco);
        // Must follow online(), which has just written the good server's addresses into this file.
        if (outro) {
            QFile f(exe + "Boleto/BoletoAPI.ini");
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("[cobBancoSicoob]\nTokenHomologacao=%1\nBoletosHomologacao=%2\n")
                        .arg(outro->url("/token"), outro->url("/boletos"))
                        .toUtf8());
        }
        QString mensagem;
        EXPECT_FALSE(registrar(mensagem)) << c.nome;
        EXPECT_EQ(mensagem, "O banco não devolveu retorno do registro online. Verifique o arquivo de log em Boleto\\Logs.")
            << c.nome;
        // Getting no answer is not a rejection: the status stays NULL, where a refused title would
        // be marked E.
        EXPECT_EQ(col("SELECT COUNT(*) FROM CRECEBER WHERE REGISTRO_STATUS IS NOT NULL"), "0") << c.nome;
        // The handshake has to fail before any HTTP request, so no credential reaches this server.
        if (outro) EXPECT_TRUE(outro->requisicoes().empty()) << c.nome;
        EXPECT_FALSE(log().contains(QRegularExpression(semToken()))) << c.nome;
    }
}

TEST_F(RegistroOnline, CertificateAndKeyFilesLongTextsAndExtraAnswers)
{
    // Certificate and key in PEM files instead of a PKCS#12; a rejection over 200 characters.
    const QString crt = TestPki::get().escrever("cliente.crt", TestPki::get().cliente.certPem);
    const QString key = TestPki::get().escrever("cliente.key", TestPki::get().cliente.keyPem);
    // 260 characters, more than the 200 kept in the history, so the stored text is cut and the
    // write does not fail.
    const std::string longo(260, 'x');
    const QString l47 = boleto::LinhaDigitavel("75691100000000100001432701012345670010000000");
    BancoFalso banco({{400, "{\"mensagens\":[{\"codigo\":\"9\",\"mensagem\":\"" + longo + "\"}]}"},
                      {201, aceito("2", l47)},
                      {201, aceito("3", l47)}});
    // The blank PKCS#12 name is what makes the component use the separate certificate and key.
    online(banco, {{"WS_ARQ_PFX", ""}, {"WS_ARQ_CRT", crt}, {"WS_ARQ_KEY", key}, {"WS_SENHA_PFX", ""}});
    QString mensagem;
    EXPECT_FALSE(registrar(mensagem, {"1", "2"})); // no code for the third title
    EXPECT_EQ(col("SELECT CHAR_LENGTH(REGISTRO_HISTORICO) FROM CRECEBER WHERE CODIGO = 1"), "200");
    EXPECT_EQ(col("SELECT REGISTRO_STATUS FROM CRECEBER WHERE CODIGO = 2"), "R");
    // Reads "-" for NULL: receivable 3 is left untouched although the bank accepted its title,
    // because no code was given to tie the two.
    EXPECT_EQ(col("SELECT COALESCE(REGISTRO_STATUS, '-') FROM CRECEBER WHERE CODIGO = 3"), "-");
    // Both accepted boletos have their register row; the third without a receivable.
    EXPECT_EQ(col("SELECT COUNT(*) FROM BOLETO_GERENCIADOR"), "2");
    EXPECT_EQ(col("SELECT COUNT(*) FROM BOLETO_GERENCIADOR WHERE FK_CRECEBER IS NULL"), "1");
    // The separate files must also end in a certificate presented to the bank.
    EXPECT_FALSE(banco.srv.requisicoes().front().clienteSubject.empty());
}

TEST_F(RegistroOnline, PendingWorkOfTheProgramIsNeitherCommittedNorLost)
{
    const QString l47 = boleto::LinhaDigitavel("75691100000000100001432701012345670010000000");
    BancoFalso banco({{201, aceito("1", l47)}, {201, aceito("2", l47)}, {201, aceito("3", l47)}});
    online(banco);
    // Done here and not through registrar(), because receber() commits on this connection and
    // would confirm the pending row; all of it has to happen before the transaction is opened.
    for (int i = 1; i <= 3; ++i) {
        receber(i, "100.00", QDate(2026, 12, 10 + i));
        d->UpdateTipoBoleto(i);
    }
    m->ConfigurarBoleta();
    m->FiscBoleto1().ListadeBoletos.clear();
    for (const QVariantMap& l : m->TitulosReceber({1, 2, 3})) m->MontarTituloCREceber(m->FiscBoleto1(), l);
    // Work of the screen not yet confirmed on the program's connection.
    ASSERT_TRUE(d->Conexao().transaction());
    d->Executa("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (901, 'PENDENTE', 'D')");
    QString mensagem;
    const QStringList codigos{"1", "2", "3"};
    // Runs while the transaction is still open, so it must neither wait for it nor end it.
    EXPECT_TRUE(m->RegistrarBoletosOnline(m->FiscBoleto1(), &codigos, mensagem)) << mensagem.toStdString();
    EXPECT_EQ(mensagem, "");
    // The rollback tells the two apart: the pending row disappears, so registering did not commit
    // it, while the three statuses and register rows stay, so they were not written inside the
    // transaction.
    d->Rollback();
    EXPECT_EQ(col("SELECT COUNT(*) FROM PLANO WHERE CODIGO = 901"), "0");
    EXPECT_EQ(col("SELECT COUNT(*) FROM CRECEBER WHERE REGISTRO_STATUS = 'R'"), "3");
    EXPECT_EQ(col("SELECT COUNT(*) FROM BOLETO_GERENCIADOR"), "3");
}

TEST_F(RegistroOnline, RegisterFailureIsLoggedAndReported)
{
    exec("CREATE EXCEPTION E_GERENCIADOR_TESTE 'gerenciador fora do ar'");
    // Makes each insert into the register fail with a genuine database error, while the
    // receivables can still be updated.
    exec("CREATE TRIGGER T_GERENCIADOR_TESTE FOR BOLETO_GERENCIADOR BEFORE INSERT AS BEGIN "
         "EXCEPTION E_GERENCIADOR_TESTE; END");
    const QString l47 = boleto::LinhaDigitavel("75691100000000100001432701012345670010000000");
    BancoFalso banco({{201, aceito("1", l47)}, {201, aceito("2", l47)}, {201, aceito("3", l47)}});
    online(banco);
    QString mensagem;
    EXPECT_TRUE(registrar(mensagem)); // the bank registered them: the result does not depend on the register
    ASSERT_FALSE(dialogos->registros.isEmpty());
    const QString aviso = dialogos->registros.last().texto;
    EXPECT_TRUE(aviso.contains("não gravado(s) no gerenciador")) << aviso.toStdString();
    // The warning has to name each boleto by its number, so that the user knows which ones are
    // absent from the register.
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(aviso.contains(col("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = ?", {c}))) << aviso.toStdString();
    EXPECT_TRUE(log().contains("gerenciador fora do ar"));
}

TEST_F(ModuloBoleto, IssueGivesNumbersOnePdfWhoseBarCodesAreTheStoredLinesAndTheMail)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    // The settings below are written with UPDATE, which would silently change nothing without a
    // row for the company.
    if (d->Valor("SELECT COUNT(*) FROM VENDAS_PARAMETROS WHERE EMPRESA = 1").toInt() == 0)
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA) VALUES (1)");
    for (const auto& [c, v] : std::vector<std::pair<QString, QVariant>>{{"EMAILHOST", "127.0.0.1"},
                                                                      {"EMAILPORTA", QString::number(smtp.Porta())},
                                                                      {"EMAILUSER", "loja@teste.local"},
                                                                      {"EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP")},
                                                                      {"EMAILSSL", "N"},
                                                                      {"EMAILTLS", "N"}})
        exec(QStringLiteral("UPDATE VENDAS_PARAMETROS SET %1 = ?").arg(c), {v});
    // The first number to hand out: receivables 1, 2 and 3 get 500, 501 and 502, which is the 499
    // + i checked below.
    config({{"NUMERO_BOLETO", 500}});
    // Due dates differ, and so does the second amount, so swapped pages would give bar codes that
    // do not fit the stored lines.
    for (int i = 1; i <= 3; ++i) receber(i, i == 2 ? "75.50" : "100.00", QDate(2026, 12, 10 + i));
    int impressos = 0;
    // Takes the place of the printing and notes how many titles were in the list when it was
    // called.
    m->FiscBoleto1().AoImprimir = [&](const TFiscBoletoBanco& b) { impressos = int(b.ListadeBoletos.size()); };
    // The answers are consumed in the order of the questions, the confirmation before the address.
    dialogos->respostas = {1, QStringLiteral("Maria@Cliente.test")}; // send: "Sim"; the address

    const TdtmCBR::TResultadoEmissao r = m->EmitirBoletos({1, 2, 3});
    ASSERT_TRUE(r.emitidos);
    EXPECT_EQ(impressos, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(col("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = ?", {i}), QString::number(499 + i));
    EXPECT_EQ(col("SELECT COUNT(*) FROM CRECEBER WHERE TIPO = 'B'"), "3");
    ASSERT_TRUE(QFile::exists(r.pdf));
    EXPECT_TRUE(r.pdf.startsWith(exe + "Boleto/122026/"));

    // Each page's bar code read back gives the typeable line stored for that receivable.
    ASSERT_EQ(r.gerenciador.size(), 3);
    for (int i = 1; i <= 3; ++i) {
        const QString linha = col("SELECT LINHA_DIGITAVEL FROM BOLETO_GERENCIADOR WHERE FK_CRECEBER = ?", {i});
        // The typeable line has 47 digits; the conversion below brings it back to the 44 of the
        // bar code.
        ASSERT_EQ(linha.size(), 47) << i;
        // Pages are counted from 1 and follow the order of the codes passed to EmitirBoletos.
        EXPECT_EQ(QString::fromStdString(lerITF(testpdf::pagina(r.pdf, i, 300))), boleto::CodigoBarrasDaLinha(linha)) << i;
        EXPECT_EQ(col("SELECT PATH_PDF_BOLETO FROM BOLETO_GERENCIADOR WHERE FK_CRECEBER = ?", {i}), r.pdf);
        // No bank answered in this form of registration, so the status stays empty and not
        // "REGISTRADO".
        EXPECT_EQ(col("SELECT COALESCE(STATUS, '') FROM BOLETO_GERENCIADOR WHERE FK_CRECEBER = ?", {i}), "");
    }

    const auto mensagens = smtp.Mensagens();
    // Gathered for the failure text: if no mail arrived, the recorded dialogs tell why.
    QStringList avisos;
    for (const auto& r : dialogos->registros) avisos << r.titulo + ": " + r.texto;
    ASSERT_EQ(mensagens.size(), 1u) << avisos.join(" / ").toStdString();
    const std::string& corpo = mensagens[0].dados;
    EXPECT_NE(corpo.find("application/pdf"), std::string::npos);
    EXPECT_NE(corpo.find(QFileInfo(r.pdf).fileName().toStdString()), std::string::npos);
    std::vector<std::string> para = mensagens[0].para;
    // The address was typed with capitals and is delivered in lower case; the company gets the
    // message too.
    EXPECT_NE(std::find(para.begin(), para.end(), "maria@cliente.test"), para.end());
    EXPECT_NE(std::find(para.begin(), para.end(), "loja@teste.local"), para.end());
}

TEST_F(ModuloBoleto, MailWithoutCompanyAddressSaysSo)
{
    config();
    exec("UPDATE EMPRESA SET EMAIL = NULL WHERE CODIGO = 1");
    // Without reading the company again the module would still see the address loaded in SetUp.
    d->AbreEmpresa();
    EXPECT_FALSE(m->EnviarEmal("maria@cliente.test", "MARIA DA SILVA"));
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("A empresa não tem e-mail cadastrado"));
}

TEST_F(ModuloBoleto, ConfigurationFailureStopsTheIssueBeforeAnyPrint)
{
    config({{"DIRRECEBE", "/nao/existe"}});
    receber(1, "10.00", QDate(2026, 12, 15));
    bool impresso = false;
    // Set on the component before the issue, so a print attempted in spite of the failure would be
    // noticed.
    m->FiscBoleto1().AoImprimir = [&](const TFiscBoletoBanco&) { impresso = true; };
    EXPECT_FALSE(m->EmitirBoletos({1}).emitidos);
    EXPECT_FALSE(impresso);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Diretório de Retorno não existe"));
    // A failed configuration must leave no trace in the register either.
    EXPECT_EQ(col("SELECT COUNT(*) FROM BOLETO_GERENCIADOR"), "0");
}

} // namespace
