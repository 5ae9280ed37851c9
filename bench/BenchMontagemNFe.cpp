// The NF-e of the back office's composition form, from its stored rows to a signed, schema-checked
// document: a 100-item NF-e (regular ICMS, PIS/COFINS, a batch on every tenth item, IBS/CBS of the
// reform with four classifications, two instalments) of a company under the normal regime, read
// from an embedded throwaway database.
//   BM_MontagemNFe100Itens              the build from the rows alone (TMontagemNFe::Montar into a
//                                       bare tree: every database read included); goal: under 150 ms
//   BM_MontagemNFe100ItensGerar         the build and the XML generation (TMontagemNFe::MontaNFe)
//   BM_MontagemNFe100ItensAssinarValidar the build, the XML, the signature (RSA-2048, the test
//                                       certificate) and the validation against the official schema
#include "backoffice/nfe/MontagemNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscTimeZone.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "simulacao/TestPki.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// Serves as the loop bound of the seeded rows and as the count the first benchmark checks, so the
// two can't drift apart. The benchmark names carry the figure as plain text and don't follow it.
constexpr int kItens = 100;
// The key of the note: CODIGO in NFE_MASTER and FKNFE in the item and instalment rows. The note's
// number is a separate value, 123, which the benchmarks pass as text beside this key.
constexpr int kNota = 900;

// A seeded shop with one complete note, and an engine set up to sign and validate it. Each
// benchmark function builds its own before its loop, so copying the database and inserting the
// rows stay out of the measured time.
struct Loja
{
    // Declared first, so it is destroyed last: the directory holding the database is removed after
    // the other members are gone.
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<TFiscNFe> motor;

    Loja()
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("nfe.fdb"));
        dados = std::make_unique<TDados>(nullptr, testsupport::binDir());
        ConfigBanco cfg;
        cfg.usuario = QStringLiteral("SYSDBA");
        cfg.senha = QStringLiteral("x");
        cfg.caminho = arquivo;
        QString erro;
        if (!dados->Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
        // Installed for the whole process, not for this object, which is why the destructor has to
        // take it out again. It comes after the connection check because a constructor that throws
        // never reaches its destructor.
        TServico<TAmbiente>::Instalar(TAmbienteFixo::RelogioReal(QStringLiteral("RETAGUARDA")));
        TDados& d = *dados;
        const auto exec = [&](const QString& sql) { d.Executa(sql); };
        exec(QStringLiteral(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, ID_UF, ID_CIDADE, CIDADE, ENDERECO, NUMERO, "
            "BAIRRO, CEP, FONE, CRT, ATIVAR_REFORMA, INFADPROD, INFORMAR_GTIN, ALIQ_IBS, ALIQ_CBS) VALUES (1, "
            "'LOJA DE TESTE LTDA', 'LOJA', '11.222.333/0001-81', '110.042.490.114', 'SP', 35, 3550308, 'SAO PAULO', "
            "'RUA DAS FLORES', '100', 'CENTRO', '01001000', '1133334444', 3, TRUE, 'S', 'S', 0.1, 0.9)"));
        // MATCHING updates the row when the key already exists, so the seed works whether or not
        // the model database brings a row for this company.
        exec(QStringLiteral("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, FORMAEMISSAO, AMBIENTE, UF) "
                            "VALUES (1, 0, 1, 'SP') MATCHING (EMPRESA)"));
        exec(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, ATIVO, DESCRICAO) VALUES (5102, 'S', "
                            "'VENDA DE MERCADORIA ADQUIRIDA') MATCHING (CODIGO)"));
        exec(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, ISENTO, UF, CLI, ATIVO, EMPRESA, ENDERECO, "
                            "NUMERO, BAIRRO, CODMUN, MUNICIPIO, CEP, FONE1) VALUES (20, 'CLIENTE CONTRIBUINTE LTDA', "
                            "'12.345.678/0001-95', '111.222.333.444', '0', 'SP', 'S', 'S', 1, 'AV BRASIL', '200', "
                            "'JARDIM', 3550308, 'SAO PAULO', '02002000', '11999990000')"));
        // The items with i % 4 == 1 point to class 200999, so its row with the 60 and 60
        // reductions is put in place here.
        exec(QStringLiteral("UPDATE OR INSERT INTO CCLASSTRIB_OFICIAL (CCLASSTRIB, CST_IBSCBS, PREDIBS, PREDCBS) "
                            "VALUES ('200999', '200', 60, 60) MATCHING (CCLASSTRIB)"));
        // Indexed by i % 4, and 000001 stands at both 0 and 3: of 100 items, 50 get 000001, 25 get
        // 200999 (1, 5, 9...) and 25 get 510001 (2, 6, 10...).
        const char* classes[][2] = {{"000001", "000"}, {"200999", "200"}, {"510001", "510"}, {"000001", "000"}};
        Currency subtotal, bicms, vicms, bpis, vpis;
        // The item number doubles as the product key and, on every tenth item, as the batch key,
        // so the rows refer to each other without any lookup. The sums gathered here feed the
        // master row, which is therefore written after the loop.
        for (int i = 1; i <= kItens; ++i) {
            const char* const* cl = classes[i % 4];
            d.Executa(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, ATIVO, EMPRESA, "
                                     "UNIDADE, NCM, CSTICMS, ALIQ_ICM, ORIGEM, CCLASSTRIB, CST_IBS_CBS, DIF_IBS_PERC) "
                                     "VALUES (?, ?, '7891000100103', 12.5, 'S', 1, 'UN', '22011000', '000', 18, 0, "
                                     "?, ?, 50)"),
                      {i, QStringLiteral("PRODUTO DE TESTE %1").arg(i), cl[0], cl[1]});
            if (i % 10 == 0)
                d.Executa(QStringLiteral("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, NUMERO_LOTE, DT_FABRICACAO, "
                                         "DT_VALIDADE, QTD) VALUES (?, ?, ?, '2026-01-01', '2027-01-01', 100)"),
                          {i, i, QStringLiteral("LOTE%1").arg(i)});
            // Quantities run from 1 to 5 and the raw values carry four decimals (125000 is 12.5,
            // 16500 is 1.65). Item 1: 2 x 12.5 = 25.00, ICMS at 18% is 4.50, PIS at 1.65% is
            // 0.4125, rounded to 0.41. Rounding per item before adding keeps the master totals
            // equal to the sum of the stored rows.
            const Currency qtd = Currency::fromInt(1 + i % 5);
            const Currency total = (qtd * Currency::fromRaw(125000)).roundCents();
            const Currency icms = (total * Currency::fromInt(18) / Currency::fromInt(100)).roundCents();
            const Currency pis = (total * Currency::fromRaw(16500) / Currency::fromInt(100)).roundCents();
            subtotal += total;
            bicms += total;
            vicms += icms;
            bpis += total;
            vpis += pis;
            // The values are bound by position. COFINS has the same base and rate as PIS here, so
            // total and pis are passed twice; an item without a batch binds a null FK_LOTE.
            d.Executa(
                QStringLiteral(
                    "INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, DESCRICAO, NCM, CFOP, UNIDADE, QTD, "
                    "PRECO, TOTAL, CST, CSOSN, COD_BARRA, FK_LOTE, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST_PIS, "
                    "CST_COFINS, BASE_PIS_ICMS, ALIQ_PIS_ICMS, VALOR_PIS_ICMS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, "
                    "VALOR_COFINS_ICMS, TRIB_FED, TRIB_EST, DESCONTO, FRETE, SEGURO, OUTROS) VALUES (?, ?, ?, ?, "
                    "'ITEM', '22011000', '5102', 'UN', ?, 12.5, ?, '000', '', '7891000100103', ?, ?, 18, ?, '01', "
                    "'01', ?, 1.65, ?, ?, 1.65, ?, 0.5, 0.8, 0, 0, 0, 0)"),
                {10000 + i, kNota, i, i, qtd.toVariant(), total.toVariant(), i % 10 == 0 ? QVariant(i) : QVariant(),
                 total.toVariant(), icms.toVariant(), total.toVariant(), pis.toVariant(), total.toVariant(),
                 pis.toVariant()});
        }
        // With no discount, SUBTOTAL, TOTAL and BASEICMS are all the same sum: 300 units at 12.5,
        // or 3750.00. The PIS sum is bound again for COFINS. A change to the item amounts must go
        // through the sums above, or the master stops matching its items.
        d.Executa(QStringLiteral(
                      "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, CNF, FKEMPRESA, SITUACAO, DATA_EMISSAO, "
                      "DATA_SAIDA, MOVIMENTO, FINALIDADE, CFOP, CONSUMIDOR_FINAL, ID_CLIENTE, TIPO_FRETE, INDPAG, "
                      "TPPAG, SUBTOTAL, DESCONTO, TOTAL, BASEICMS, TOTALICMS, TOTALICMSPIS, TOTALICMSCOFINS, QVOL, "
                      "ESPECIE, TRIB_FED, TRIB_EST) VALUES (?, 123, '1', '12345678', 1, '2', CURRENT_DATE, "
                      "CURRENT_DATE, 'S', '0', 5102, 'N', 20, '9', 1, 14, ?, 0, ?, ?, ?, ?, ?, 1, 'CAIXA', 50, 80)"),
                  {kNota, subtotal.toVariant(), subtotal.toVariant(), bicms.toVariant(), vicms.toVariant(),
                   vpis.toVariant(), vpis.toVariant()});
        // The second instalment is the remainder, not another rounded half, so the two add up to
        // the total even when it has an odd cent. Here both are 1875.00.
        const Currency metade = (subtotal / Currency::fromInt(2)).roundCents();
        d.Executa(QStringLiteral("INSERT INTO NFE_FATURA (CODIGO, FKNFE, NUMERO, DATA_VENCIMENTO, VALOR) VALUES "
                                 "(1, ?, '123-1', DATEADD(30 DAY TO CURRENT_DATE), ?)"),
                  {kNota, metade.toVariant()});
        d.Executa(QStringLiteral("INSERT INTO NFE_FATURA (CODIGO, FKNFE, NUMERO, DATA_VENCIMENTO, VALOR) VALUES "
                                 "(2, ?, '123-2', DATEADD(60 DAY TO CURRENT_DATE), ?)"),
                  {kNota, (subtotal - metade).toVariant()});
        d.Commit();
        // AbreEmpresa takes no argument, so the company is chosen first, and its row is already
        // committed.
        d.idEmpresa = 1;
        d.AbreEmpresa();

        // Only the two benchmarks that generate XML use the engine. The certificate and its
        // password serve Assinar, the schema path serves Validar, and the output paths lie in the
        // temporary directory so that they go away with it.
        motor = std::make_unique<TFiscNFe>();
        const auto& pki = testsupport::TestPki::get();
        TConfiguracoesNFe& c = motor->Configuracoes();
        c.Geral().SetSSLCryptLib(cryOpenSSL);
        c.Geral().SetSSLHttpLib(httpOpenSSL);
        c.Geral().SetSSLXmlSignLib(xsLibXml2);
        c.Geral().SetModeloDF(TpcnModeloDF::moNFe);
        c.Certificados().SetDadosPFX(pki.clientePfx);
        c.Certificados().SetSenha(pki.senha);
        c.WebServices().SetUF(QStringLiteral("SP"));
        c.WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
        c.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
        c.Arquivos().SetPathSalvar(pasta.filePath(QStringLiteral("docs")));
        c.Arquivos().SetPathNFe(pasta.filePath(QStringLiteral("nfe")));
        c.Arquivos().SetPathSchemas(QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"));
    }
    ~Loja()
    {
        // The engine and the connection are released while the environment is still installed, and
        // the environment goes last.
        motor.reset();
        dados.reset();
        TServico<TAmbiente>::Instalar(nullptr);
    }
};

// The tree is new on every pass, so its construction and destruction are part of the time. The
// item count is checked so that an incomplete note can't pass for a fast one; the exception is not
// caught here.
void BM_MontagemNFe100Itens(benchmark::State& state)
{
    Loja loja;
    TMontagemNFe m(*loja.dados);
    for (auto _ : state) {
        TNFe nfe;
        m.Montar(kNota, QStringLiteral("123"), nfe);
        if (nfe.Det.Count() != kItens) throw std::runtime_error("itens");
        benchmark::DoNotOptimize(nfe.Total.ICMSTot.vProd);
    }
}
// To reach two seconds the library may call the function several times with more iterations, and
// each call seeds a new shop, so a run takes noticeably longer than the measured time.
BENCHMARK(BM_MontagemNFe100Itens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MontagemNFe100ItensGerar(benchmark::State& state)
{
    Loja loja;
    TMontagemNFe m(*loja.dados);
    for (auto _ : state) {
        // Empties the engine's list so that every pass starts alike, however many came before. The
        // clearing itself is measured too.
        loja.motor->NotasFiscais().Clear();
        benchmark::DoNotOptimize(m.MontaNFe(*loja.motor, kNota, QStringLiteral("123")).XMLOriginal().size());
    }
}
BENCHMARK(BM_MontagemNFe100ItensGerar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MontagemNFe100ItensAssinarValidar(benchmark::State& state)
{
    Loja loja;
    TMontagemNFe m(*loja.dados);
    for (auto _ : state) {
        loja.motor->NotasFiscais().Clear();
        NotaFiscal& n = m.MontaNFe(*loja.motor, kNota, QStringLiteral("123"));
        // Signing comes before validation because the official NF-e schema requires the signature
        // element.
        n.Assinar();
        n.Validar();
        benchmark::DoNotOptimize(n.XMLAssinado().size());
    }
}
BENCHMARK(BM_MontagemNFe100ItensAssinarValidar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
