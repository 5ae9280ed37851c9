#pragma once
// The frame of the report tests on a throwaway database: the program's data module set to it, the
// clock stopped at 20/05/2026 09:00, the shops as a test names them, and the opening of company 1 by
// user 1 once the test's rows are in.
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QDateTime>
#include <initializer_list>
#include <optional>
#include <utility>

namespace testsupport {

inline QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class RelatorioTeste : public BancoTeste
{
public:
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 5, 20), QTime(9, 0))));
    }

    void TearDown() override
    {
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // Companies by code and name (company and trade name alike), CNPJ 11.222.333/0001-81 in SP.
    void empresas(std::initializer_list<std::pair<int, const char*>> lista)
    {
        for (const auto& [c, nome] : lista)
            exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF) VALUES (?, ?, ?, '11.222.333/0001-81', 'SP')",
                 {c, nome, nome});
    }

    // The rows committed, then company 1 opened by user 1.
    void abrirEmpresa()
    {
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
    }

    // Whether a message shown contained `trecho`.
    bool mostrou(const QString& trecho) const
    {
        for (const auto& r : dialogos->registros)
            if (r.texto.contains(trecho)) return true;
        return false;
    }
};

} // namespace testsupport
