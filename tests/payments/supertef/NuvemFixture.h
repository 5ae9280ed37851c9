#pragma once
// A shop whose company row points at the local SuperTEF service (the token stored protected, the
// client key in clear as an older database keeps it), a clock that moves only with the SuperTEF
// pauses, and the program's module over them.
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "payments/supertef/TransporteSuperTEF.h"
#include "payments/supertef/dados/DMSuperTEF.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"
#include "tests/support/supertef/ServicoTerminalNuvemFalso.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The pauses of SuperTEF move the test's clock instead of waiting.
class EsperaNoRelogio : public TEsperaSuperTEF
{
public:
    explicit EsperaNoRelogio(TAmbienteFixo* relogio) : m_relogio(relogio) {}
    void Pausar(int ms) override
    {
        pausas << ms;
        m_relogio->Aguardar(ms);
    }
    QList<int> pausas;

private:
    TAmbienteFixo* m_relogio;
};

class LojaNuvem : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        auto a =
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30)), QStringLiteral("CAIXA01"));
        relogio = a.get();
        ambiente.emplace(std::move(a));
        auto e = std::make_unique<EsperaNoRelogio>(relogio);
        espera = e.get();
        esperas.emplace(std::move(e));
        testsupport::CriarLojaNFCe(*dados);
        configurar(fake.baseUrl(), TDados::Crypt(QStringLiteral("C"), QString::fromStdString(fake.token)),
                   QString::fromStdString(fake.chaveCliente));
        dm = std::make_unique<TDMSuperTEF>(*dados);
        dm->TempoTotalMs = 5000;
    }
    void TearDown() override
    {
        dm.reset();
        std::string v;
        for (const auto& s : fake.violacoes()) v += s + "\n";
        EXPECT_TRUE(v.empty()) << v;
        esperas.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
    void configurar(const QVariant& url, const QVariant& token, const QVariant& chave)
    {
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET SUPER_TEF_BASEURL = ?, SUPER_TEF_TOKEN = ?, "
                                      "SUPER_TEF_CLIENTKEY = ?, SUPER_TEF_ATIVO = 1 WHERE CODIGO = 1"),
                       {url, token, chave});
        dados->Commit();
        dados->AbreEmpresa();
    }
    // A sale of `valor` with one payment line of method `forma`; the line's code.
    int vendaComLinha(int venda, int forma, const char* letra, const char* valor)
    {
        dados->Executa(
            QStringLiteral(
                "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, "
                "ACRESCIMO, TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO) "
                "VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, 0, 0, ?, 0, 0, 'X')"),
            {venda, valor, valor});
        const int linha = venda * 10 + 1;
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, FEZ_TEF) "
                                      "VALUES (?, ?, ?, ?, ?, 'N')"),
                       {linha, venda, forma, QString::fromLatin1(letra), valor});
        dados->Commit();
        return linha;
    }
    QString col(int linha, const char* c)
    {
        return dados->Valor(QStringLiteral("SELECT %1 FROM VENDAS_FPG WHERE CODIGO = ?").arg(QLatin1String(c)), {linha})
            .toString()
            .trimmed();
    }
    // Every file of the test's log folder, together.
    QString logs() const { return testsupport::TextoDosLogs(pasta.filePath(QStringLiteral("logs"))); }
    TClienteTEF cliente() { return dm->LoadClientTEF(); }

    testsupport::RaizesDeTeste raizes;
    testsupport::ServicoTerminalNuvemFalso fake;
    TAmbienteFixo* relogio = nullptr;
    EsperaNoRelogio* espera = nullptr;
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::optional<TServico<TEsperaSuperTEF>::Troca> esperas;
    std::unique_ptr<TDMSuperTEF> dm;
};
