// A supplier NF-e of 990 items (the layout's maximum) read into the staging of the user on this
// terminal and costed, in an embedded throwaway database: half the items linked through the
// supplier's product links, a third in boxes whose units per package the note's taxable unit gives,
// freight and discount of the note prorated, and a bonus lot.
//   BM_ImportarNota990   reading, staging, costing and the preparation of the rows (dialogs answered
//                        by their defaults)
// The goal: under 3 s.
#include "backoffice/compras/CustoStaging.h"
#include "backoffice/compras/ImportacaoXml.h"
#include "backoffice/compras/TabelasCompras.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "tests/support/compras/NotaFornecedor.h"
#include "tests/support/db/BancoTeste.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

struct Loja
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
    QString xml;

    Loja()
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("importacao.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw std::runtime_error(erro.toStdString());
        dados->Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO, UF, CNPJ, NT_COMPRA_IMP_CUSTO, LUCRO_PADRAO, "
                                      "CUSTEIO_BONIFICACAO) VALUES (1, 'LOJA', 'SP', '11.222.333/0001-81', 'S', '5', 'R')"));
        dados->Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FORN, EMPRESA) VALUES "
                                      "(50, 'FORNECEDOR', '12.345.678/0001-95', 'S', 1)"));
        dados->Executa(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 495) DO BEGIN "
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, QTD_ATUAL, PR_CUSTO, PR_VENDA, MARGEM) "
            "VALUES (:I, 'PRODUTO ' || :I, 1, 0, 2, 5, 30); "
            "INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL, UN_S, QTD_E, QTD_S) "
            "VALUES (1, 50, 'P' || :I, :I, 'UN', 1, 1); I = I + 1; END END"));
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();

        notafornecedor::Nota n;
        n.vFrete = notafornecedor::C("150");
        n.vDesc = notafornecedor::C("0.5");
        for (int i = 1; i <= 990; ++i) {
            notafornecedor::Item it;
            it.cProd = QStringLiteral("P%1").arg(i);
            it.xProd = QStringLiteral("PRODUTO DO FORNECEDOR NUMERO %1").arg(i);
            it.vUnCom = 3.5 + i % 17;
            it.qCom = Currency::fromInt(1 + i % 5);
            if (i % 3 == 0) {
                it.uCom = QStringLiteral("CX");
                it.uTrib = QStringLiteral("UN");
                it.qTrib = it.qCom * Currency::fromInt(12);
            }
            if (i % 100 == 0) it.CFOP = QStringLiteral("5910");
            n.itens << it;
        }
        xml = notafornecedor::Xml(n);
    }
};

void BM_ImportarNota990(benchmark::State& state)
{
    Loja loja;
    auto antes = ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    for (auto _ : state) {
        TTabelasCompras tabelas(*loja.dados);
        TCustoStaging staging(*loja.dados, &tabelas);
        TImportacaoXml importacao(*loja.dados, staging, tabelas, QStringLiteral("BANCADA"));
        const TResultadoImportacao r = importacao.Importar(TXmlRecebido{loja.xml, {}}, true);
        if (r.Fim != TFimImportacao::Importada || staging.Quantas() != 990) state.SkipWithError("nota nao importada");
    }
    ServicoDialogo::Instalar(std::move(antes));
}
BENCHMARK(BM_ImportarNota990)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
