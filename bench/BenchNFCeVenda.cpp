// The NFC-e of a counter sale, from its receipt rows to a signed, schema-checked document:
//   BM_NFCeVendaMontarAssinarValidar  a three-item sale of the walk-in customer with a CPF, paid
//                                     in cash and by card through TEF, read from an embedded
//                                     throwaway database (the sale through its repository, the
//                                     receipt rows by the checkout's builder), written,
//                                     signed (RSA-2048, the test certificate, QR code included)
//                                     and validated against the official schema; "docs_s" per core
//                                     (kept in memory: the engine saves no file)
//   BM_NFCeVendaMontarAssinarValidarGravando  the same with the signed file saved as the checkout's
//                                     settings do (a durable write per receipt: the disk's wait)
//   BM_NFCeVendaMontar                the build and the writing alone (database reads included)
//   BM_NFCeVendaAssinarValidarDoModelo  the baseline: the same document written, signed and
//                                     validated from the document model, without the database
//   BM_NFCeVendaAssinaturaRSA2048     the baseline: a raw RSA-2048 signature with the same key
//   BM_NFCeVendaValidarAntesDeEnviar  the checkout's local check of that signed document before it
//                                     is sent: the CFOP of every item and the tax authority's
//                                     business rules (the tolerated 725 lines filtered)
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/engine/RegrasCFOPNotasFiscais.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/emissao/MontarNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/support/TestPaths.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// The fixture behind the benchmarks here: a temporary folder, a database in it holding one
// finished sale, a fiscal engine set up for NFC-e, and the builder that joins the two. The flow
// starts with the sale read from dados; montar turns it into a note that lands in motor's
// NotasFiscais, and the benchmarks sign, validate or check it there. Keep one instance alive at a
// time, because the constructor installs a process-wide TAmbiente and the destructor takes it out
// again.
struct Loja
{
    // Declared first so that it is destroyed last, even when the constructor throws: the database
    // file and the saved documents live in this folder, and the connection has to be gone before
    // the folder is removed.
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TMontarNFCe> montar;

    // The order matters: connect, install the environment, fill and commit the rows, open the
    // company, set up the engine, and only then create the builder that works on both. A failed
    // connection throws, which ends the run instead of timing nothing.
    explicit Loja(bool salvar = false)
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("nfce.fdb"));
        dados = std::make_unique<TDados>(nullptr, testsupport::binDir());
        ConfigBanco cfg;
        cfg.usuario = QStringLiteral("SYSDBA");
        cfg.senha = QStringLiteral("x");
        cfg.caminho = arquivo;
        QString erro;
        if (!dados->Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
        // CAIXA01 is also the NOME of the VENDAS_TERMINAIS row inserted below, so change the two
        // together.
        TServico<TAmbiente>::Instalar(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        TDados& d = *dados;
        auto exec = [&](const char* sql) { d.Executa(QString::fromUtf8(sql)); };
        // Company 1 is the key the rest hangs on: the parameters, products, sale and receipt rows
        // refer to it, and idEmpresa is set to it before the company is opened.
        exec(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, UF, ID_UF, CEP, FONE, "
            "CRT, INFORMAR_GTIN, ALIQ_IBS, ALIQ_CBS, OBSNFCE) VALUES (1, 'LOJA DE TESTE LTDA', 'LOJA TESTE', '11.222.333/0001-81', "
            "'110.042.490.114', 'RUA DAS FLORES', '100', 'CENTRO', 3550308, 'SAO PAULO', 'SP', 35, '01001000', '(11) 3333-4444', 3, 'S', "
            "0.1, 0.9, 'Volte sempre')");
        exec(
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, AMBIENTE, TIPO_APLICATIVO, VERSAODF) VALUES (1, 1, 1, 'N', 4)");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec(
            "INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, CONTINGENCIA, TIPOIMPRESSORA) VALUES ('CAIXA01', '1', 'N', '2')");
        // Clears whatever payment forms the copied database brings, so that codes 1 and 2 are free
        // for the two that VENDAS_FPG points to.
        exec("DELETE FROM FORMA_PAGAMENTO");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) VALUES (1, 'DINHEIRO', 'D', 'S')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) VALUES (2, 'CARTAO CREDITO', 'C', 'S')");
        // The three products cover three barcode cases: a 13-digit GTIN, the text SEM GTIN and an
        // 8-digit GTIN. The check digits are right, so keep them so when changing a code: for
        // 78912342, 3*(7+9+2+4) + (8+1+3) = 78, and 2 more make 80.
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, CODBARRA, UNIDADE, NCM, ORIGEM, CSTICMS) VALUES "
             "(1, 'ARROZ TIPO 1 5KG', 1, 'S', '7891234567895', 'UN', '10063021', 0, '000')");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, CODBARRA, UNIDADE, NCM, ORIGEM, CSTICMS) VALUES "
             "(2, 'FEIJAO CARIOCA 1KG', 1, 'S', 'SEM GTIN', 'UN', '07133319', 0, '000')");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, CODBARRA, UNIDADE, NCM, ORIGEM, CSTICMS) VALUES "
             "(3, 'OLEO DE SOJA 900ML', 1, 'S', '78912342', 'UN', '15079011', 0, '000')");
        // The amounts must agree across the tables: the items give 25.00 + 8.50 + 7.90 = 41.40,
        // less the 0.50 discount is 40.90, which the payments below cover exactly as 20.00 +
        // 20.90, hence the zero TROCO.
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, SITUACAO, CPF_NOTA) "
            "VALUES (1, 1, 1, 41.40, 0.50, 0, 40.90, 'X', '529.982.247-25')");
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR) VALUES (1, 1, 1, 'D', 20.00)");
        exec(
            "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF, TIPO_TEF, BANDEIRA, REDECNPJ, "
            "CODIGOAUTORIZACAO) VALUES (2, 1, 2, 'C', 20.90, 'S', '2', 'VISA CREDITO', '01027058000191', 'A1B2C3')");
        // The header repeats the sums of the NFCE_DETALHE rows: ICMS 4.50 + 1.44 + 1.42 = 7.36,
        // and a PIS and COFINS base of 20.50 + 6.56 + 6.48 = 33.54. A change to an item has to be
        // carried up here.
        exec(
            "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, MODELO, SERIE, ID_CLIENTE, CPF_NOTA, SITUACAO, FKEMPRESA, FK_VENDA, SUBTOTAL, "
            "DESCONTO, OUTROS, TOTAL, TROCO, BASEICMS, TOTALICMS, BASEICMSPIS, TOTALICMSPIS, BASEICMSCOF, TOTALICMSCOFINS, TRIB_MUN, "
            "TRIB_EST, TRIB_FED, TRIB_IMP, CNF, OBSERVACOES) VALUES (1, 1, '65', '1', 1, '529.982.247-25', 'O', 1, 1, 41.40, 0.50, 0, "
            "40.90, 0, 40.90, 7.36, 33.54, 0.22, 33.54, 1.01, 0, 7.36, 5.50, 0, '40357921', 'Pedido balcao')");
        // The column list shared by the three items; each VALUES tuple must follow its order.
        const char* linha =
            "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, COD_BARRA, NCM, CFOP, CST, CSOSN, CST_PIS, "
            "CST_COFINS, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, TOTAL, ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, "
            "ALIQ_PIS_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, ALIQ_COFINS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, "
            "TRIB_EST, TRIB_FED, TRIB_MUN, TRIB_IMP) VALUES ";
        // The PIS and COFINS base is the item total without its ICMS: 25.00 at 18% gives 4.50,
        // leaving 20.50, and 3% of that is 0.615, stored as 0.62. The joined string is a temporary
        // that lives until the call ends, and exec converts it within the call.
        exec((std::string(linha) +
              "(1, 1, 1, 1, '7891234567895', '10063021', '5102', '000', '102', '01', '01', 'UN', 2, 12.50, 25.00, "
              "0, 0, 25.00, 18, 25.00, 4.50, 0.65, 20.50, 0.13, 3, 20.50, 0.62, 4.50, 3.36, 0, 0)")
                 .c_str());
        // This item carries the whole discount of the sale, so its ICMS is taken on 8.50 - 0.50 =
        // 8.00, giving 1.44.
        exec((std::string(linha) +
              "(2, 1, 2, 2, 'SEM GTIN', '07133319', '5102', '000', '102', '01', '01', 'UN', 1, 8.50, 8.50, "
              "0.50, 0, 8.00, 18, 8.00, 1.44, 0.65, 6.56, 0.04, 3, 6.56, 0.20, 1.44, 1.08, 0, 0)")
                 .c_str());
        exec((std::string(linha) +
              "(3, 1, 3, 3, '78912342', '15079011', '5102', '000', '102', '01', '01', 'UN', 1, 7.90, 7.90, "
              "0, 0, 7.90, 18, 7.90, 1.42, 0.65, 6.48, 0.05, 3, 6.48, 0.19, 1.42, 1.06, 0, 0)")
                 .c_str());
        d.Commit();
        d.idEmpresa = 1;
        d.AbreEmpresa();

        motor = std::make_unique<TFiscNFeServicos>();
        const auto& pki = testsupport::TestPki::get();
        TConfiguracoesNFe& c = motor->Configuracoes();
        c.Geral().SetSSLCryptLib(cryOpenSSL);
        c.Geral().SetSSLHttpLib(httpOpenSSL);
        c.Geral().SetSSLXmlSignLib(xsLibXml2);
        c.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
        // The CSC and its id go into the QR code of the NFC-e, so they have to be set before
        // signing.
        c.Geral().SetIdCSC(QStringLiteral("000001"));
        c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        c.Certificados().SetDadosPFX(pki.clientePfx);
        c.Certificados().SetSenha(pki.senha);
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
        c.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
        // Both output paths lie inside the temporary folder, so files saved when salvar is true
        // disappear with it.
        c.Arquivos().SetPathSalvar(pasta.filePath(QStringLiteral("docs")));
        c.Arquivos().SetPathNFe(pasta.filePath(QStringLiteral("nfe")));
        c.Arquivos().SetPathSchemas(QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
        c.Arquivos().SetSalvar(salvar);
        montar = std::make_unique<TMontarNFCe>(d, *motor);
        // Fixes the emission status to Online, so each iteration builds the same kind of document.
        montar->AvaliarEmissao = [] { return TStatusEmissaoNFCe::Online; };
    }
    ~Loja()
    {
        // Released in reverse order of creation, since the builder was given both the engine and
        // the database. The environment goes last, so it is still installed while the three are
        // torn down.
        montar.reset();
        motor.reset();
        dados.reset();
        TServico<TAmbiente>::Instalar(nullptr);
    }
};

void MontarAssinarValidar(benchmark::State& state, bool salvar)
{
    // Built outside the loop, so the database copy, the inserts and the engine setup stay out of
    // the measured time.
    Loja loja(salvar);
    for (auto _ : state) {
        // The sale is read again in each iteration, so the database work is part of the figure.
        loja.montar->MontarNFCe(TRepositorioVenda::Padrao().Ler(*loja.dados, 1), QStringLiteral("1"));
        TNotasFiscais& notas = loja.motor->NotasFiscais();
        notas.Assinar();
        notas.Validar();
        benchmark::DoNotOptimize(notas[0].XMLAssinado().size());
    }
    // kIsRate divides the count by the measured time: 3,000 iterations in 2 seconds show as 1,500.
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_NFCeVendaMontarAssinarValidar(benchmark::State& state)
{
    MontarAssinarValidar(state, false);
}
BENCHMARK(BM_NFCeVendaMontarAssinarValidar)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_NFCeVendaMontarAssinarValidarGravando(benchmark::State& state)
{
    MontarAssinarValidar(state, true);
}
// Waiting for the disk uses no CPU time, so without UseRealTime the rate would hide the very cost
// this variant is there to show.
BENCHMARK(BM_NFCeVendaMontarAssinarValidarGravando)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

void BM_NFCeVendaMontar(benchmark::State& state)
{
    Loja loja;
    for (auto _ : state) {
        loja.montar->MontarNFCe(TRepositorioVenda::Padrao().Ler(*loja.dados, 1), QStringLiteral("1"));
        // The text is asked for inside the loop, so that its writing is counted along with the
        // build.
        benchmark::DoNotOptimize(loja.motor->NotasFiscais()[0].XMLOriginal().size());
    }
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFCeVendaMontar)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_NFCeVendaValidarAntesDeEnviar(benchmark::State& state)
{
    Loja loja;
    loja.montar->MontarNFCe(TRepositorioVenda::Padrao().Ler(*loja.dados, 1), QStringLiteral("1"));
    TNotasFiscais& notas = loja.motor->NotasFiscais();
    notas.Assinar();
    QString erros;
    // A first check outside the loop stops the run with the messages if the document is refused;
    // the loop itself does not look at the result.
    if (!uRegrasCFOPNFCe::ValidarAntesDeEnviar(&notas, erros)) throw std::runtime_error(erros.toStdString());
    for (auto _ : state) {
        benchmark::DoNotOptimize(uRegrasCFOPNFCe::ValidarAntesDeEnviar(&notas, erros));
    }
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFCeVendaValidarAntesDeEnviar)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_NFCeVendaAssinarValidarDoModelo(benchmark::State& state)
{
    Loja loja;
    // Built once, outside the loop: the iterations sign and validate the same note again, so the
    // gap to BM_NFCeVendaMontarAssinarValidar is the cost of the database reads and the build.
    loja.montar->MontarNFCe(TRepositorioVenda::Padrao().Ler(*loja.dados, 1), QStringLiteral("1"));
    TNotasFiscais& notas = loja.motor->NotasFiscais();
    for (auto _ : state) {
        notas.Assinar();
        notas.Validar();
        benchmark::DoNotOptimize(notas[0].XMLAssinado().size());
    }
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFCeVendaAssinarValidarDoModelo)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_NFCeVendaAssinaturaRSA2048(benchmark::State& state)
{
    // No note is built here; the fixture serves only for its engine, already loaded with the
    // certificate whose key signs the 600 bytes.
    Loja loja;
    const QByteArray dados(600, 'x'); // about the size of a SignedInfo
    for (auto _ : state)
        benchmark::DoNotOptimize(loja.motor->SSL().CalcHash(dados, dgstSHA1, outBase64, true));
    state.counters["assinaturas_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFCeVendaAssinaturaRSA2048)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
