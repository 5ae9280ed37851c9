#pragma once
#include "backoffice/forcavenda/DadosWeb.h"
#include "common/dados/Dados.h"
#include "tests/backoffice/forcavenda/ServidorMariaDB.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace testsupport {

// A throwaway shop database (company 1) and the app's empty tables on the test program's MariaDB,
// with the back office connected to the app as its user.
class ForcaVendaTeste : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        QString erro;
        ASSERT_TRUE(ServidorMariaDB::Instancia().Garantir(&erro)) << erro.toStdString();
        ServidorMariaDB::Instancia().RecriarTabelas();
        dados->idEmpresa = 1;
        web.Configurar(ServidorMariaDB::Instancia().Config());
        ASSERT_TRUE(web.Reconectar());
    }

    void TearDown() override
    {
        web.Fechar();
        BancoTeste::TearDown();
    }

    ServidorMariaDB& app() { return ServidorMariaDB::Instancia(); }
    // Inserts into the app as its administrator; the new row's key.
    int insereApp(const QString& sql, const QVariantList& params)
    {
        return app().Root(sql, params).lastInsertId().toInt();
    }
    QVariant valorApp(const QString& sql, const QVariantList& params = {}) { return app().ValorRoot(sql, params); }
    QVariant valor(const QString& sql, const QVariantList& params = {}) { return dados->Valor(sql, params); }

    TDadosWeb web;
};

} // namespace testsupport
