// The detailed sales history over a year of a busy shop: 2,000 products, 50,000 finished sales of
// ten items in 2025 (500,000 sale lines), two payments each, 1,500 customers and ten salespeople,
// in an embedded throwaway database.
//   BM_Datasets        every dataset of the report (THistorico::Abrir, "DETALHADO", the whole year)
//   BM_PrimeiraPagina  what "F4 | Imprimir" does before the preview shows: the report built by the
//                      parameter form (its rows, the details of the first part) and the preview
//                      window with its first page drawn
//   BM_PrimeiraPaginaResumida the same for the summary ("RESUMIDO": the documents without details)
//   BM_Partes          the next twenty parts after the first page, as the preview reads them while
//                      the first page is shown
//   BM_RelatorioInteiro the report built and every part read (as the PDF and printing need it),
//                      the first 60 lines drawn into a PDF
// The goal: the first page within 3 s.
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/VisualizacaoPaginas.h"
#include "backoffice/relatorios/Historico.h"
#include "backoffice/relatorios/telas/FrmParametros.h"
#include "common/dados/Dados.h"
#include "common/ui/RelatorioListagem.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

struct Loja
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;

    void bloco(const QString& corpo)
    {
        dados->Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN ") + corpo + QStringLiteral(" END"));
        dados->Commit();
    }

    Loja()
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("historico.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw EFiscException(erro);
        dados->Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
        bloco(QStringLiteral("WHILE (I <= 1500) DO BEGIN INSERT INTO PESSOA (CODIGO, RAZAO, CLI) VALUES (:I, "
                             "'CLIENTE ' || :I, 'S'); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 10) DO BEGIN INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (:I, "
                             "'VENDEDOR ' || :I); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 2000) DO BEGIN INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA) VALUES (:I, "
                             "'PRODUTO ' || :I, 1); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 50000) DO BEGIN INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, "
                             "DATA_EMISSAO, ID_CLIENTE, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL) VALUES (:I, 1, "
                             "IIF(MOD(:I, 40) = 0, 'C', 'F'), DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), "
                             "1 + MOD(:I, 1500), 1 + MOD(:I, 10), 100, 0, 0, 100); "
                             "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (:I * 2 - 1, :I, 1, "
                             "60); INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) VALUES (:I * 2, :I, "
                             "2, 40); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 500000) DO BEGIN INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, "
                             "ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (:I, 1 + (:I - 1) / 10, 1 + MOD(:I - 1, 10), "
                             "1 + MOD(:I * 7919, 2000), 2, 5, 10); I = I + 1; END"));
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        Dados = dados.get();
    }
};

Loja& loja()
{
    static Loja l;
    return l;
}

TParametrosHistorico ano()
{
    TParametrosHistorico p;
    p.vtipo = QStringLiteral("4");
    p.detalhado = true;
    p.informarPeriodo = true;
    p.inicio = QDate(2025, 1, 1);
    p.fim = QDate(2025, 12, 31);
    p.ordem = QStringLiteral("DATA");
    return p;
}

void BM_Datasets(benchmark::State& state)
{
    TDados& d = *loja().dados;
    THistorico h(d);
    for (auto _ : state) {
        h.Abrir(ano());
        d.Commit();
    }
    state.counters["vendas"] = h.Conjunto(QStringLiteral("frxDBRel")).linhas.size();
    state.counters["itens"] = h.Conjunto(QStringLiteral("frxDBItensV")).linhas.size();
}
BENCHMARK(BM_Datasets)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parameter form on the detailed history of 2025.
void anoNoFormulario(TFrmParametros& f, bool detalhado = true)
{
    f.vtipo = QStringLiteral("4");
    f.FormShow();
    f.cbTipo->setCurrentIndex(detalhado ? 1 : 0);
    f.chkPeriodo->setChecked(true);
    f.edtDataIni->setText(QStringLiteral("01/01/2025"));
    f.edtDataFim->setText(QStringLiteral("31/12/2025"));
}

void BM_PrimeiraPagina(benchmark::State& state)
{
    TDados& d = *loja().dados;
    TFrmParametros f(d);
    anoNoFormulario(f, state.range(0) != 0);
    int linhas = 0, paginas = 0;
    for (auto _ : state) {
        std::unique_ptr<TRelatorioPintado> r = f.MontarRelatorio();
        if (!r) {
            state.SkipWithError("relatorio nao montado");
            break;
        }
        TVisualizacaoPaginas v(*r, d);
        if (v.Imagem().isNull() || v.Pagina() != 1) state.SkipWithError("primeira pagina");
        linhas = r->LinhasLidas();
        paginas = v.Paginas();
        d.Commit();
    }
    state.counters["linhas_lidas"] = linhas;
    state.counters["paginas_lidas"] = paginas;
}
BENCHMARK(BM_PrimeiraPagina)->Name("BM_PrimeiraPagina")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrimeiraPagina)->Name("BM_PrimeiraPaginaResumida")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Partes(benchmark::State& state)
{
    TDados& d = *loja().dados;
    TFrmParametros f(d);
    anoNoFormulario(f);
    int linhas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TRelatorioPintado> r = f.MontarRelatorio();
        if (!r) {
            state.SkipWithError("relatorio nao montado");
            break;
        }
        r->LerParte();
        state.ResumeTiming();
        for (int i = 0; i < 20; ++i) r->LerParte();
        linhas = r->LinhasLidas();
        d.Commit();
    }
    state.counters["linhas_lidas"] = linhas;
}
BENCHMARK(BM_Partes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RelatorioInteiro(benchmark::State& state)
{
    TDados& d = *loja().dados;
    TFrmParametros f(d);
    anoNoFormulario(f);
    QTemporaryDir saida;
    int linhas = 0;
    for (auto _ : state) {
        std::unique_ptr<TRelatorioPintado> r = f.MontarRelatorio();
        if (!r) {
            state.SkipWithError("relatorio nao montado");
            break;
        }
        TRelatorioListagem l = r->Montar();
        linhas = l.linhas.size();
        l.linhas.resize(std::min<qsizetype>(l.linhas.size(), 60));
        if (!GerarPdfRelatorio(saida.filePath(QStringLiteral("pagina.pdf")), l, d)) state.SkipWithError("pdf");
        d.Commit();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_RelatorioInteiro)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
