#include "backoffice/config/Terminais.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/integracao/Tef.h"
#include "common/integracao/TesteSat.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>

namespace {

using config::TTerminais;

class TerminaisTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("DELETE FROM VENDAS_TERMINAIS");
        for (const char* nome : {"CAIXA-B", "CAIXA-A"})
            dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, VELOCIDADE, TIPOFECHAMENTO, MEIAFOLHA) "
                           "VALUES (?, 9600, '0', 'S')",
                           {QString::fromLatin1(nome)});
        dados->Commit();
    }
    QVariant Coluna(const QString& nome, const char* coluna)
    {
        return dados->Valor(QString("SELECT %1 FROM VENDAS_TERMINAIS WHERE NOME = ?").arg(coluna), {nome});
    }
    TServico<TAmbiente>::Troca maquina{std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime(), "OUTRO-PC")};
};

TEST_F(TerminaisTeste, SemLinhaDesteComputadorAbreAPrimeiraPorNome)
{
    TTerminais t(*dados);
    ASSERT_TRUE(t.Abrir());
    EXPECT_EQ(t.Linha().Texto("NOME"), "CAIXA-A");
    EXPECT_TRUE(t.Linha().EmEdicao());
    EXPECT_EQ(t.Nomes(), QStringList({"CAIXA-A", "CAIXA-B"}));
}

TEST_F(TerminaisTeste, GravarVerificaVelocidadeEMeiaFolha)
{
    TTerminais t(*dados);
    ASSERT_TRUE(t.Abrir());
    // Empty speed: refused and nothing written.
    t.Linha().Define("VELOCIDADE", QVariant());
    t.Linha().Define("SERIE", "7");
    EXPECT_EQ(t.Gravar(), TTerminais::TResultado::SemVelocidade);
    EXPECT_EQ(Coluna("CAIXA-A", "VELOCIDADE").toInt(), 9600);
    EXPECT_TRUE(Coluna("CAIXA-A", "SERIE").isNull());
    // Closing type "1" clears the half sheet.
    t.Linha().Define("VELOCIDADE", 115200);
    t.Linha().Define("TIPOFECHAMENTO", "1");
    EXPECT_EQ(t.Gravar(), TTerminais::TResultado::Gravado);
    EXPECT_EQ(Coluna("CAIXA-A", "MEIAFOLHA").toString().trimmed(), "N");
    EXPECT_EQ(Coluna("CAIXA-A", "SERIE").toString(), "7");
    // Leaving stores pending changes even with the speed empty.
    ASSERT_TRUE(t.Mover("CAIXA-B"));
    t.Linha().Define("VELOCIDADE", QVariant());
    t.Sair();
    EXPECT_TRUE(Coluna("CAIXA-B", "VELOCIDADE").isNull());
    EXPECT_EQ(Coluna("CAIXA-B", "MEIAFOLHA").toString().trimmed(), "S");
}

TEST_F(TerminaisTeste, IdentificacaoTefELogComoTexto)
{
    dados->Executa("UPDATE CONFIG SET TITULO_SISTEMA = 'LOJA SISTEMA'");
    dados->Commit();
    TTerminais t(*dados);
    ASSERT_TRUE(t.Abrir());
    t.PreencherIdentificacaoTef(QString());
    EXPECT_TRUE(t.Linha().Texto("TEF_LOG").endsWith("Tef.log"));
    // A log named without a folder is read beside the executable, as text.
    t.Linha().Define("TEF_LOG", "tef_teste.log");
    QFile f(dados->PastaExe() + "tef_teste.log");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TRANSAÇÃO APROVADA\n");
    f.close();
    EXPECT_EQ(t.LerLogTef(), QString::fromUtf8("TRANSAÇÃO APROVADA\n"));
    QFile::remove(f.fileName());
}

class TefFalso : public TFrmTefBase
{
public:
    static inline int administrativos = 0;
    static inline bool falhar = false;
    bool GetIniciado() const override { return iniciado; }
    void ConfigurarTEF(const TConfigTef&) override {}
    QString DiretorioPGWeb() const override { return {}; }
    void AtivarTEF(int) override
    {
        if (falhar) throw ETefIndisponivel("sem pinpad");
        iniciado = true;
    }
    void Administrativo() override { ++administrativos; }
    bool iniciado = false;
};
class TefProgramaFalso : public TTefPrograma
{
public:
    std::unique_ptr<TFrmTefBase> CriarFrmTef() override { return std::make_unique<TefFalso>(); }
};
class SatFalso : public TTesteSat
{
public:
    int modo = 0;
    TResultado Inicializar() override
    {
        if (modo == 2) throw EFiscException("biblioteca não encontrada");
        return {modo == 0, "06001|Código de ativação inválido"};
    }
};

TEST_F(TerminaisTeste, TestesDeTefESat)
{
    TTerminais t(*dados);
    ASSERT_TRUE(t.Abrir());
    EXPECT_EQ(TTerminais::TestarSat(), "O teste do SAT/MFE não está disponível nesta versão.");
    {
        auto sat = std::make_unique<SatFalso>();
        SatFalso* s = sat.get();
        TServico<TTesteSat>::Troca troca(std::move(sat));
        EXPECT_EQ(TTerminais::TestarSat(), "SAT/MFE Inicializado");
        s->modo = 1;
        EXPECT_EQ(TTerminais::TestarSat(), "SAT/MFE não Inicializado. Motivo: \r\n06001|Código de ativação inválido");
        s->modo = 2;
        EXPECT_EQ(TTerminais::TestarSat(), "Erro ao tentar inicializar o SAT/MFE: \r\nbiblioteca não encontrada");
    }
    TServico<TTefPrograma>::Troca tef(std::make_unique<TefProgramaFalso>());
    const QString naoIniciou = "Não foi possível inicializar o TEF com as configurações atuais. Verifique os dados.";
    // This computer has no row, then a row without a provider: nothing to start, the administrative
    // menu is not asked for.
    EXPECT_EQ(t.TestarTef(), naoIniciou);
    dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, VELOCIDADE) VALUES ('OUTRO-PC', 9600)");
    dados->Commit();
    EXPECT_EQ(t.TestarTef(), naoIniciou);
    EXPECT_EQ(TefFalso::administrativos, 0);
    dados->Executa("UPDATE VENDAS_TERMINAIS SET USA_TEF = 'S', TEF_GERENCIADOR = 1 WHERE NOME = 'OUTRO-PC'");
    dados->Commit();
    TefFalso::falhar = true;
    EXPECT_EQ(t.TestarTef(), naoIniciou);
    EXPECT_EQ(TefFalso::administrativos, 0);
    TTefInicio::Liberar();
    TefFalso::falhar = false;
    EXPECT_EQ(t.TestarTef(), "");
    EXPECT_EQ(TefFalso::administrativos, 1);
    TTefInicio::Liberar();
}

TEST_F(TerminaisTeste, TestarImpressoraChegaAImpressoraDoTerminal)
{
    testsupport::ImpressoraTcp impressora;
    impressora.statusNormal();
    TTerminais t(*dados);
    ASSERT_TRUE(t.Abrir());
    t.Linha().Define("TIPOIMPRESSORA", "2");
    t.Linha().Define("MODELO", "EPSON");
    t.Linha().Define("PORTA", impressora.endereco());
    t.Linha().Define("COLUNAS", 48);
    t.TestarImpressora();
    EXPECT_FALSE(impressora.capturado().isEmpty());
    EXPECT_EQ(Coluna("CAIXA-A", "PORTA").toString(), impressora.endereco());
    EXPECT_TRUE(t.Linha().EmEdicao());
}

} // namespace
