#pragma once
// A throwaway database with the seeded tax tables, a company in São Paulo, a user with every
// right on the fiscal screens, and five NCM codes of the IBPT table (one of them twice, as the
// table holds its exceptions).
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace testtabelas {

class TabelasFiscaisTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        exec("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CIDADE, ENDERECO, NUMERO, BAIRRO, "
             "USAR_TRIB_TODAS_EMP) VALUES (1, 'LOJA DAS TABELAS LTDA', 'LOJA DAS TABELAS', '11222333000181', 'SP', "
             "'SAO PAULO', 'RUA DAS FLORES', '100', 'CENTRO', 'N') MATCHING (CODIGO)");
        exec("UPDATE OR INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'ana', 'x', 'N') "
             "MATCHING (CODIGO)");
        for (const char* tela : {"MnCFOP", "MnTabelaICMS"})
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) SELECT COALESCE(MAX(CODIGO), 0) + 1, ?, ?, "
                 "2, 0, 'S' FROM TELAS HAVING NOT EXISTS(SELECT 1 FROM TELAS WHERE TELA = ?)",
                 {tela, tela, tela});
        const struct
        {
            const char* codigo;
            const char* descricao;
            const char* ex;
        } ncms[] = {{"22030000", "Cervejas de malte", ""},
                    {"22030000", "Cervejas de malte - ex 01", "01"},
                    {"84713012", "Maquinas automaticas para processamento de dados portateis", ""},
                    {"61091000", "Camisetas de malha de algodao", ""},
                    {"19053100", "Bolachas e biscoitos adicionados de edulcorante", ""},
                    {"00000000", "Sem classificacao", ""}};
        for (const auto& n : ncms)
            exec("INSERT INTO IBPT (CODIGO, DESCRICAO, EX, TIPO) VALUES (?, ?, ?, '0')", {n.codigo, n.descricao, n.ex});
        dados->Commit();
        dados->AbreEmpresa();
        dados->idUsuario = 1;
        direitos("S", "S");
    }
    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
    QVariant valor(const char* sql, const QVariantList& p = {}) { return dados->Valor(QString::fromUtf8(sql), p); }
    // A decimal column read exactly, with `casas` places ("7.50").
    QString dec(const char* sql, int casas = 2) { return Currency::fromVariant(valor(sql)).toString(casas); }
    // The user's INCLUIR and EDITAR on every screen.
    void direitos(const char* incluir, const char* editar)
    {
        exec("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', ?, ?, 'S', 'S' FROM TELAS",
             {editar, incluir});
        dados->Commit();
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
};

} // namespace testtabelas
