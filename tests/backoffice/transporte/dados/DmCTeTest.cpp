// The CT-e data module: the company's settings copied into the engine before each operation, and
// the operation on a worker with the status texts in the popup while the screen thread stays free.
#include "backoffice/transporte/dados/DmCTe.h"

#include "simulacao/SefazLocal.h"
#include "tests/support/dmnfe/BaseSefaz.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using testsupport::SefazLocal;

namespace {

// Exercises a TdmCTe against a test database and a simulated authority: settings written as rows
// must reach the engine through ConfiguraCTe, and engine calls passed to Executar must run without
// blocking the calling thread. The fixture writes the settings and builds the module on first use;
// the tests then read back the engine's configuration, the logs or the texts kept by this
// recorder. Rows have to be in place before ConfiguraCTe is called, because that call copies them.
struct StatusGravado : IStatusCTe
{
    QStringList textos;
    int esconder = 0;
    void Mostrar(const QString& t) override { textos << t; }
    void Esconder() override { ++esconder; }
};

class DmCTeTeste : public testenfce::BaseSefaz
{
protected:
    void SetUp() override
    {
        BaseSefaz::SetUp();
        definir(QStringLiteral("PATH_SCHEMA_CTE"),
                QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/cte/v4.00_NT2025.001_v1.10/"));
        definir(QStringLiteral("AMBIENTE"), 1);
        definir(QStringLiteral("UF"), QStringLiteral("SP"));
    }
    void TearDown() override
    {
        // The module was built over *dados, so it goes before the base class takes its own set-up
        // down.
        cte.reset();
        BaseSefaz::TearDown();
    }
    // Builds the module on the first call and returns the same one until cte is reset. A reference
    // kept across a reset dangles, so a test that resets must call this again.
    TdmCTe& moduloCTe()
    {
        if (!cte) {
            cte = std::make_unique<TdmCTe>(nullptr, *dados);
            cte->SetStatus(&status);
            cte->FiscCTe.Configuracoes().Arquivos().SetIniServicos(diretorio);
            cte->FiscCTe.Configuracoes().WebServices().SetTimeOut(20000);
        }
        return *cte;
    }
    // Declared before cte so that it is destroyed after it: members go in reverse order, and the
    // module was given this object's address.
    StatusGravado status;
    std::unique_ptr<TdmCTe> cte;
};

} // namespace

// One row per setting the Part names; each row starts from the form's default row.
TEST_F(DmCTeTeste, ConfiguraCTeCopiaAsConfiguracoesDaEmpresa)
{
    struct Caso
    {
        const char* nome;
        // Columns written over the default row before ConfiguraCTe; verificar then looks at the
        // engine.
        QVariantMap colunas;
        std::function<void(TdmCTe&)> verificar;
    };
    // For AMBIENTE only the value 1 selects homologacao: 0, 2 and a null column all end in
    // producao. VISUALIZAR is case-sensitive, so "s" counts as off.
    const Caso casos[] = {
        {"ambiente 1 homologacao", {{"AMBIENTE", 1}},
         [](TdmCTe& m) {
             EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().Ambiente(), TFiscTipoAmbiente::taHomologacao);
         }},
        {"ambiente 0 producao", {{"AMBIENTE", 0}},
         [](TdmCTe& m) { EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().Ambiente(), TFiscTipoAmbiente::taProducao); }},
        {"ambiente 2 producao", {{"AMBIENTE", 2}},
         [](TdmCTe& m) { EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().Ambiente(), TFiscTipoAmbiente::taProducao); }},
        {"ambiente vazio producao", {{"AMBIENTE", QVariant()}},
         [](TdmCTe& m) { EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().Ambiente(), TFiscTipoAmbiente::taProducao); }},
        {"visualizar S", {{"VISUALIZAR", "S"}},
         [](TdmCTe& m) { EXPECT_TRUE(m.FiscCTe.Configuracoes().WebServices().Visualizar()); }},
        {"visualizar s minusculo nao liga", {{"VISUALIZAR", "s"}},
         [](TdmCTe& m) { EXPECT_FALSE(m.FiscCTe.Configuracoes().WebServices().Visualizar()); }},
        {"pastas aparadas, schemas e inutilizacao como estao",
         {{"PATH_ENVIADAS_CTE", "  /dados/cte/enviadas  "},
          {"PATH_EVENTO_CTE", " /dados/cte/evento "},
          {"PATH_INU_CTE", " /dados/cte/inu "},
          {"PATH_PDF_CTE", "/dados/cte/pdf"}},
         [](TdmCTe& m) {
             // Blanks around the sent and event folders are removed, while PathInu must keep its
             // own, so " /dados/cte/inu " comes back with both spaces.
             EXPECT_EQ(m.FiscCTe.ArquivosCTe().PathCTe, "/dados/cte/enviadas");
             EXPECT_EQ(m.FiscCTe.ArquivosCTe().PathEvento, "/dados/cte/evento");
             EXPECT_EQ(m.FiscCTe.ArquivosCTe().PathInu, " /dados/cte/inu ");
             EXPECT_EQ(m.FiscCTeDACTeRL1.PathPDF, "/dados/cte/pdf");
             // The columns of this case name none of the values checked from here on, so they must
             // hold whatever folders the company has.
             const TArquivosConf& a = m.FiscCTe.Configuracoes().Arquivos();
             EXPECT_TRUE(a.SepararPorMes());
             EXPECT_TRUE(a.SepararPorCNPJ());
             EXPECT_TRUE(a.AdicionarLiteral());
             EXPECT_TRUE(a.Salvar());
             EXPECT_FALSE(m.FiscCTe.Configuracoes().WebServices().Salvar());
             EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().Tentativas(), 15);
             EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().IntervaloTentativas(), 1000u);
         }},
        {"bibliotecas do Windows viram OpenSSL e libxml2",
         {{"TIPO_EMISSAO", 2}, {"CRYPTLIB", 2}, {"HTTPLIB", 1}, {"XMLSIGN", 2}},
         [](TdmCTe& m) {
             const TConfiguracoes& c = m.FiscCTe.Configuracoes();
             // The stored numbers 2, 1 and 2 do not select a library here; whatever they say, the
             // engine must end up with these three.
             EXPECT_EQ(c.Geral().SSLCryptLib(), cryOpenSSL);
             EXPECT_EQ(c.Geral().SSLHttpLib(), httpOpenSSL);
             EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
         }},
        {"senha do certificado protegida", {{"SENHACERTIFICADO", TCrypt::Crypt("C", "senha-do-pfx")}},
         [](TdmCTe& m) { EXPECT_EQ(m.FiscCTe.Configuracoes().Certificados().Senha(), QByteArray("senha-do-pfx")); }},
        {"senha do certificado em claro de um banco antigo", {{"SENHACERTIFICADO", "senha-antiga"}},
         [this](TdmCTe& m) {
             EXPECT_EQ(m.FiscCTe.Configuracoes().Certificados().Senha(), QByteArray("senha-antiga"));
             // Configuring also rewrites the column: the row held plain text before the call and
             // must hold the protected form after it.
             EXPECT_TRUE(TCrypt::EhFormaNova(dados->Valor("SELECT SENHACERTIFICADO FROM VENDAS_PARAMETROS").toString()));
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case gets a freshly inserted row, so a column changed by one case cannot leak into
        // the next. The row must be posted before definir changes its columns.
        dados->Executa("DELETE FROM VENDAS_PARAMETROS");
        TConjuntoDados config(*dados, QStringLiteral("qryConfig"));
        ASSERT_TRUE(config.Inserir());
        config.Postar();
        for (auto it = caso.colunas.begin(); it != caso.colunas.end(); ++it) definir(it.key(), it.value());
        // Dropping the module makes moduloCTe build a new engine; otherwise a value left by the
        // previous case could satisfy this one.
        cte.reset();
        TdmCTe& m = moduloCTe();
        m.ConfiguraCTe();
        caso.verificar(m);
    }
    // Read after the loop, so the text covers all cases: neither password may appear, and the
    // single case with CRYPTLIB 2 must leave exactly one mention.
    const QString logs = textoDosLogs();
    EXPECT_FALSE(logs.contains(QStringLiteral("senha-do-pfx")));
    EXPECT_FALSE(logs.contains(QStringLiteral("senha-antiga")));
    EXPECT_EQ(logs.count(QStringLiteral("CRYPTLIB 2")), 1) << logs.toStdString();
}

// The technical responsible's code: "S" with a row sets it (a non-numeric identifier is 0); "S"
// with an empty table keeps what the engine had.
TEST_F(DmCTeTeste, ResponsavelTecnico)
{
    TdmCTe& m = moduloCTe();
    // A reference into the engine's own configuration, valid while the module is not reset. It
    // shows what each ConfiguraCTe call below changed.
    TRespTecConf& rt = m.FiscCTe.Configuracoes().RespTec();
    dados->Executa("UPDATE EMPRESA SET RESPONSAVEL_TECNICO = 'S' WHERE CODIGO = 7");
    dados->Executa("DELETE FROM RESPONSAVEL_TECNICO");
    dados->AbreEmpresa();
    // Marker values: had ConfiguraCTe cleared the fields on finding no row, 4 and "ANTERIOR" would
    // be gone.
    rt.SetIdCSRT(4);
    rt.SetCSRT(QStringLiteral("ANTERIOR"));
    m.ConfiguraCTe();
    EXPECT_EQ(rt.IdCSRT(), 4);
    EXPECT_EQ(rt.CSRT(), "ANTERIOR");

    struct Caso
    {
        const char* id;
        int esperado;
    } casos[] = {{"007", 7}, {"ABC", 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Only the table changes between rounds and the company is not opened again, so
        // ConfiguraCTe has to read this table on each call. "007" becomes 7, and the code stored
        // encrypted must arrive in clear.
        dados->Executa("DELETE FROM RESPONSAVEL_TECNICO");
        dados->Executa("INSERT INTO RESPONSAVEL_TECNICO (CODIGO, CNPJ, NOME, IDCSRT, CSRT) VALUES (1, '11222333000181', "
                       "'SOFTWARE HOUSE', ?, ?)",
                       {QString::fromLatin1(c.id), TCrypt::Crypt("C", "CODIGO-CSRT")});
        m.ConfiguraCTe();
        EXPECT_EQ(rt.IdCSRT(), c.esperado);
        EXPECT_EQ(rt.CSRT(), "CODIGO-CSRT");
    }
}

// Another company chosen: the next operation takes its settings.
TEST_F(DmCTeTeste, TrocaDeEmpresaValeNaProximaChamada)
{
    TdmCTe& m = moduloCTe();
    // Configures for the first company so that the later "RJ" proves a change and not just a first
    // load.
    m.ConfiguraCTe();
    EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().UF(), "SP");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, UF, ID_CIDADE, CIDADE, CNPJ) "
                   "VALUES (8, 'Filial RJ', 'RJ', 3550308, 'Sao Paulo', '11444777000161')");
    dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, PATH_ENVIADAS_CTE) VALUES (8, 'RJ', 0, '/rj')");
    // The id has to change before AbreEmpresa, which opens the company it names. The module is
    // kept, so the new settings must overwrite the old ones in the same engine.
    dados->idEmpresa = 8;
    dados->AbreEmpresa();
    m.ConfiguraCTe();
    EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().UF(), "RJ");
    EXPECT_EQ(m.FiscCTe.Configuracoes().WebServices().Ambiente(), TFiscTipoAmbiente::taProducao);
    EXPECT_EQ(m.FiscCTe.ArquivosCTe().PathCTe, "/rj");
}

TEST_F(DmCTeTeste, TextosDoStatus)
{
    const std::pair<TStatusFiscCTe, const char*> casos[] = {
        {TStatusFiscCTe::stCTeStatusServico, "Verificando Status do servico..."},
        {TStatusFiscCTe::stCTeRecepcao, "Enviando dados do CTe..."},
        {TStatusFiscCTe::stCTeRetRecepcao, "Recebendo dados do CTe..."},
        {TStatusFiscCTe::stCTeConsulta, "Consultando CTe..."},
        {TStatusFiscCTe::stCTeCancelamento, "Enviando cancelamento de CTe..."},
        {TStatusFiscCTe::stCTeIdle, ""},
    };
    // The fallback matches no expected text, which separates a status with no value from one whose
    // text is empty: stCTeIdle must return a present, empty string.
    for (const auto& [s, t] : casos) EXPECT_EQ(TdmCTe::TextoStatus(s).value_or("<nada>"), QString::fromUtf8(t));
    // An event while sending leaves the text on screen.
    EXPECT_FALSE(TdmCTe::TextoStatus(TStatusFiscCTe::stCTeEvento).has_value());
}

// A slow answer: the operation runs on a worker, the screen thread keeps handling its timers and
// the popup's texts, a second operation meanwhile is refused, and the popup closes at the end.
TEST_F(DmCTeTeste, OperacaoNoTrabalhadorComTelaLivre)
{
    TdmCTe& m = moduloCTe();
    SefazLocal::Roteiro lento(SefazLocal::Forma::Atrasar);
    lento.atrasoMs = 1200;
    sefaz.programar(SefazLocal::Servico::CTeStatusServico, lento);

    int batidas = 0;
    QString segunda;
    QStringList vistosDuranteAEspera;
    // The timer belongs to the test's thread and fires only if that thread handles events while
    // Executar waits.
    QTimer relogio;
    relogio.setInterval(50);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        ++batidas;
        if (!m.TextoAtual().isEmpty()) vistosDuranteAEspera << m.TextoAtual();
        // The fifth tick comes about 250 ms in, well inside the 1200 ms delay, so the first
        // operation is still running. The exception is caught here because it must not leave a
        // slot through Qt's event loop.
        if (batidas == 5) {
            try {
                m.Executar([](TFiscCTe&) {});
            } catch (const EFiscException& e) {
                segunda = e.Message();
            }
        }
    });
    relogio.start();
    int cStat = 0;
    // Executar returns only when the operation has ended, which is why the lambda may write to a
    // local that is read right after.
    m.Executar([&](TFiscCTe& motor) { cStat = motor.StatusServico().cStat; });
    relogio.stop();

    EXPECT_EQ(cStat, 107);
    // A 50 ms timer gives at most about 24 ticks in 1200 ms; asking for 10 leaves room for a busy
    // machine.
    EXPECT_GE(batidas, 10); // the screen thread was free while the answer was slow
    EXPECT_TRUE(vistosDuranteAEspera.contains(QStringLiteral("Verificando Status do servico...")));
    EXPECT_EQ(segunda, QStringLiteral("Operação do CT-e em andamento."));
    // Exactly one text: the empty one for idle must not reach Mostrar, as the popup is closed
    // through Esconder instead.
    EXPECT_EQ(status.textos, QStringList{QStringLiteral("Verificando Status do servico...")});
    EXPECT_GE(status.esconder, 1);
    EXPECT_TRUE(m.TextoAtual().isEmpty());
    EXPECT_FALSE(m.Executando());
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs.front().errosSchema.isEmpty());
    EXPECT_FALSE(reqs.front().clienteSubject.isEmpty());
}

// A refusal raised on the worker reaches the caller with its status.
TEST_F(DmCTeTeste, FalhaDoTrabalhadorChegaAoChamador)
{
    TdmCTe& m = moduloCTe();
    SefazLocal::Roteiro parado;
    parado.cStat = 109;
    sefaz.programar(SefazLocal::Servico::CTeStatusServico, parado);
    try {
        m.Executar([](TFiscCTe& motor) { (void)motor.StatusServico(); });
        // FAIL records the failure and returns from the test; it throws nothing, so the catch
        // below does not swallow it.
        FAIL() << "109 aceito";
    } catch (const EFiscCTeException& e) {
        EXPECT_EQ(e.cStat, 109);
    }
    // The busy state must end on the error path too, or later operations would be refused as still
    // in progress.
    EXPECT_FALSE(m.Executando());
}
