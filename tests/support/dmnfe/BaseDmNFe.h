#pragma once
// A throwaway database with one company in SP, its fiscal settings row as the settings form
// makes it (the dataset rules' new-row defaults), this computer's terminal row, and a secrets
// folder of its own.
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "pos/nfce/dados/DmNFe.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace testenfce {

inline const QString kTerminal = QStringLiteral("CAIXA01");

class BaseDmNFe : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath(QStringLiteral("cofre")));
        ambiente.emplace(TAmbienteFixo::RelogioReal(kTerminal));
        dados->Executa(
            "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3550308, 'Sao Paulo', 'SP', 35) "
            "MATCHING (CODIGO)");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, UF, ID_CIDADE, CIDADE, CNPJ) "
                       "VALUES (7, 'Loja Teste', 'SP', 3550308, 'Sao Paulo', '12345678000195')");
        dados->idEmpresa = 7;
        dados->Executa("DELETE FROM CONFIG");
        dados->Executa("INSERT INTO CONFIG (CODIGO) VALUES (1)");
        dados->AbreEmpresa();
        // The settings form's new row, as the user saves it.
        TConjuntoDados config(*dados, QStringLiteral("qryConfig"));
        ASSERT_TRUE(config.Inserir());
        config.Postar();
        dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, MODELO, PORTA) VALUES (?, 'EPSON', ?)",
                       {kTerminal, pasta.filePath(QStringLiteral("impressora.bin"))});
    }
    void TearDown() override
    {
        dm.reset();
        ambiente.reset();
        TCofre::DefinirPasta(QString());
        BancoTeste::TearDown();
    }

    void definir(const QString& coluna, const QVariant& valor)
    {
        dados->Executa(
            QStringLiteral("UPDATE VENDAS_PARAMETROS SET %1 = ? WHERE EMPRESA = 7").arg(IdentificadorSql(coluna)),
            {valor});
    }
    void definirTerminal(const QString& coluna, const QVariant& valor)
    {
        dados->Executa(
            QStringLiteral("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = ?").arg(IdentificadorSql(coluna)),
            {valor, kTerminal});
    }
    TdmNFe& modulo()
    {
        if (!dm) dm = std::make_unique<TdmNFe>(nullptr, dados.get());
        return *dm;
    }
    // Every text written under the log folder.
    QString textoDosLogs() const { return testsupport::TextoDosLogs(pasta.filePath(QStringLiteral("logs"))); }

    std::unique_ptr<TdmNFe> dm;

private:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
};

} // namespace testenfce
