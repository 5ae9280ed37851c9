/*
 * Extends the database fixture with one company and helpers that insert people, change company
 * settings and read back dialog texts. Each helper that writes commits at once, and a changed
 * setting also reopens the company, so the code under test works from current data.
 */
#pragma once
// A shop in São Paulo with two cities and no person: the fixture of the person tests.
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

namespace testsupport {

class PessoasTeste : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A failed ASSERT in the base only leaves the base method; without this check the lines
        // below would use a missing or unconnected dados.
        if (HasFatalFailure()) return;
        // With the table empty, automatic codes from Pessoa start at 1.
        dados->Executa("DELETE FROM PESSOA");
        dados->Executa("UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF) VALUES (3550308, 'SAO PAULO', 'SP') "
                       "MATCHING (CODIGO)");
        dados->Executa("UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF) VALUES (3509502, 'CAMPINAS', 'SP') "
                       "MATCHING (CODIGO)");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, ID_CIDADE, CIDADE, BLOQUEAR_CPF, "
                       "PESQUISA_POR_PARTE) VALUES (1, 'LOJA TESTE LTDA', 'LOJA TESTE', '11.222.333/0001-81', 'SP', "
                       "3550308, 'SAO PAULO', 'N', 'N')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
    }
    // The column name goes into the SQL as it stands, so pass only a literal column name; the
    // value is bound.
    void Empresa(const char* coluna, const char* valor)
    {
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(QLatin1String(coluna)),
                       {QString::fromUtf8(valor)});
        dados->Commit();
        dados->AbreEmpresa();
    }
    // A person with the columns a save requires.
    int Pessoa(const QString& razao, const QString& documento = {}, int codigo = 0)
    {
        // Zero asks for the next code: with 3 and 7 present the new person gets 8.
        if (codigo == 0) codigo = dados->Valor("SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM PESSOA").toInt();
        dados->Executa("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CNPJ, TIPO, ATIVO, CLI, CODMUN, MUNICIPIO, UF) "
                       "VALUES (?, 1, ?, ?, ?, 'S', 'S', 3550308, 'SAO PAULO', 'SP')",
                       {codigo, razao, documento, QString::fromUtf8("FÍSICA")});
        dados->Commit();
        return codigo;
    }
    // Texts in the order of the recorded dialogs; callable only between SetUp and TearDown.
    QStringList Textos() const
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        return t;
    }
};

} // namespace testsupport
