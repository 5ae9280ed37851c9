#pragma once
// The purchase test shop as the recipient of supplier NF-e files, with the import and its costing
// engine ready: `importar` stages a note built from a notafornecedor::Nota.
#include "backoffice/compras/CustoStaging.h"
#include "backoffice/compras/ImportacaoXml.h"
#include "backoffice/compras/TabelasCompras.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/compras/CompraTeste.h"
#include "tests/support/compras/NotaFornecedor.h"
#include "backoffice/compras/TextosCompras.h"

#include <memory>

namespace comprateste {

class ImportacaoTeste : public CompraTeste
{
protected:
    void SetUp() override
    {
        CompraTeste::SetUp();
        exec("UPDATE EMPRESA SET CNPJ = '11.222.333/0001-81', LUCRO_PADRAO = '0', CUSTEIO_BONIFICACAO = 'D' WHERE CODIGO = 1");
        // The copies of the notes read go to the test's own folder.
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA, PATHXMLENTRADA) VALUES (1, ?)", {pasta.filePath(QStringLiteral("xml"))});
        dados->Commit();
        dados->AbreEmpresa();
        novaTela();
    }

    // What a new import screen holds (the tables' answers are read once per screen).
    void novaTela()
    {
        importacao.reset();
        staging.reset();
        tabelas = std::make_unique<TTabelasCompras>(*dados);
        staging = std::make_unique<TCustoStaging>(*dados, tabelas.get());
        importacao = std::make_unique<TImportacaoXml>(*dados, *staging, *tabelas, QStringLiteral("CAIXA01"));
    }

    void empresa(const QString& sets)
    {
        exec("UPDATE EMPRESA SET " + sets + " WHERE CODIGO = 1");
        dados->Commit();
        dados->AbreEmpresa();
        novaTela();
    }

    TResultadoImportacao importar(const notafornecedor::Nota& n)
    {
        return importacao->Importar(TXmlRecebido{notafornecedor::Xml(n), QString()}, true);
    }

    static notafornecedor::Item item(const char* cProd, const char* xProd, double vUnCom, int qCom = 1)
    {
        notafornecedor::Item i;
        i.cProd = QString::fromLatin1(cProd);
        i.xProd = QString::fromLatin1(xProd);
        i.vUnCom = vUnCom;
        i.qCom = Currency::fromInt(qCom);
        return i;
    }

    QString logs() { return testsupport::TextoDosLogs(pasta.filePath(QStringLiteral("logs"))); }
    int linhas(const char* tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(); }

    std::unique_ptr<TTabelasCompras> tabelas;
    std::unique_ptr<TCustoStaging> staging;
    std::unique_ptr<TImportacaoXml> importacao;
};

} // namespace comprateste
