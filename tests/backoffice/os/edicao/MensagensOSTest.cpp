// The service-order message templates and the WhatsApp message of one order: the seeded rows, the
// Ativo column typed as words, an empty text refused, the template chosen by the order's moment, a
// sent message as one sealed queue row plus the order's event, a 9-digit number and an empty text
// refused before anything is queued, and an attachment that does not exist left out.
#include "backoffice/os/edicao/MensagensOS.h"

#include "common/integracao/TalvaneSelo.h"
#include "common/relatorios/WhatsApp.h"
#include "tests/support/os/OSTeste.h"

#include <QFile>

using namespace osteste;

namespace {

// Drives the message templates and the sending of one order's message against the test database,
// then reads the rows back to see what was stored. Each test starts from an emptied queue, order
// 30 in state F and a known mobile number. A message goes through TEnvioWhatsOS in two steps:
// Abrir loads the entries and picks one, then Enviar validates and queues. The seal key, lock path
// and program path are set through static calls, so the fixture sets them before use and clears
// them afterwards.
class MensagensOS : public Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal assertion inside Loja::SetUp returns only from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        TTalvaneSelo::DefinirChave("chave-do-selo-da-loja-para-testes");
        TWhatsApp::DefinirTrava(pasta.filePath("Talvane.lock"));
        TWhatsApp::DefinirCaminhoServidor(pasta.filePath("sem-talvane/Talvane")); // never the real program
        // The sending test compares whole-table counts with 0 and 1, so the queue must start
        // empty.
        dados->Executa("DELETE FROM MENSAGEM_ZAP");
        dados->Executa("UPDATE PESSOA SET CELULAR1 = '(48)99999-8888' WHERE CODIGO = 5");
        Ordem(30, "F", "150");
        dados->Executa("UPDATE OS_MASTER SET NOME = 'JOAO DA SILVA', DESCRICAO = 'NOTEBOOK' WHERE CODIGO = 30");
        dados->Commit();
    }
    void TearDown() override
    {
        // These values are static and would outlive the test, leaving the next one with paths
        // under this test's folder.
        TWhatsApp::DefinirTrava({});
        TWhatsApp::DefinirCaminhoServidor({});
        TTalvaneSelo::DefinirChave({});
        Loja::TearDown();
    }
};

TEST_F(MensagensOS, ModelosSemeadosEAtivoDigitado)
{
    TMensagensOS m(*dados);
    const auto modelos = m.Modelos();
    QStringList eventos;
    for (const auto& x : modelos) eventos << x.evento;
    EXPECT_TRUE(eventos.contains("ORCAMENTO") && eventos.contains("APROVACAO") && eventos.contains("CONCLUSAO"));
    for (const auto& x : modelos)
        if (x.evento == QLatin1String("CONCLUSAO")) {
            EXPECT_EQ(x.descricao, QString::fromUtf8("OS concluída (pronta para retirada)"));
            EXPECT_EQ(TMensagensOS::AtivoMostrado(x.ativo), QStringLiteral("Sim"));
        }
    struct Caso
    {
        const char* texto;
        const char* esperado; // nullptr: refused
    };
    // Case, outer blanks and the missing accent are all tolerated. An empty text is accepted and
    // stays empty, which is why a refusal is marked with nullptr and not with "".
    const Caso casos[] = {{"sim", "S"}, {" S ", "S"}, {"Não", "N"}, {"nao", "N"}, {"n", "N"}, {"", ""}, {"talvez", nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        if (!c.esperado) {
            try {
                TMensagensOS::AtivoDigitado(QString::fromUtf8(c.texto));
                // Reached only when AtivoDigitado returns instead of throwing.
                ADD_FAILURE();
            } catch (const EMensagensOS& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8("Use Sim ou Não."));
            }
            continue;
        }
        EXPECT_EQ(TMensagensOS::AtivoDigitado(QString::fromUtf8(c.texto)), QString::fromLatin1(c.esperado));
    }
    TModeloMsgOS vazio = modelos.first();
    // Blanks instead of an empty string, so a plain isEmpty test on the raw text would not be
    // enough to refuse it.
    vazio.texto = QStringLiteral("   ");
    EXPECT_THROW(m.Gravar(vazio), EMensagensOS);
    // Read back from the table: the refused Gravar must leave the stored text as it was.
    EXPECT_FALSE(Texto("SELECT TEXTO FROM OS_MSG_TEMPLATE WHERE CODIGO = ?", {vazio.codigo}).isEmpty());
}

TEST_F(MensagensOS, ModeloSugeridoPeloMomentoDaOrdem)
{
    TEnvioWhatsOS e(*dados);
    // With no event given, Abrir chooses the entry itself; for this order in state F it is
    // CONCLUSAO.
    ASSERT_TRUE(e.Abrir(30, {}, {}));
    EXPECT_EQ(e.Titulo(), QString::fromUtf8("OS 30  ·  JOAO DA SILVA"));
    // The stored (48)99999-8888 comes back as digits only.
    EXPECT_EQ(e.Telefone(), QStringLiteral("48999998888"));
    // The free message is the last entry, and the tests rely on that when they use size() - 1 as
    // its index.
    EXPECT_EQ(e.Entradas().last().descricao, QStringLiteral("Mensagem livre"));
    EXPECT_EQ(e.Entradas()[e.Escolhida()].evento, QStringLiteral("CONCLUSAO"));
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("Sua OS nº 30 (NOTEBOOK)"))) << e.Mensagem().toStdString();
    EXPECT_FALSE(e.AnexoVisivel());

    // the conclusion template switched off: the order opens on the free message, empty
    dados->Executa("UPDATE OS_MSG_TEMPLATE SET ATIVO = 'N' WHERE EVENTO = 'CONCLUSAO'");
    dados->Commit();
    // A second object, because the first one was opened while the template was still active.
    TEnvioWhatsOS livre(*dados);
    // A missing attachment does not make Abrir fail; it only keeps the attachment option hidden.
    ASSERT_TRUE(livre.Abrir(30, {}, pasta.filePath("nao-existe.pdf")));
    EXPECT_EQ(livre.Escolhida(), livre.Entradas().size() - 1);
    EXPECT_TRUE(livre.Mensagem().isEmpty());
    EXPECT_FALSE(livre.AnexoVisivel());
    EXPECT_FALSE(TEnvioWhatsOS(*dados).Abrir(0, {}, {}));
}

TEST_F(MensagensOS, EnvioGravaLinhaSeladaEEventoOuNada)
{
    TEnvioWhatsOS e(*dados);
    ASSERT_TRUE(e.Abrir(30, QStringLiteral("CONCLUSAO"), {}));
    struct Caso
    {
        const char* nome;
        const char* numero;
        const char* mensagem;
        TEnvioWhatsOS::TResultado esperado;
    };
    // Each row breaks one rule only: the first number lacks the area code 48 but has a text, the
    // second has a full number and a text of blanks.
    const Caso recusas[] = {{"9 digitos", "999998888", "oi", TEnvioWhatsOS::TResultado::NumeroInvalido},
                            {"texto vazio", "48999998888", "  ", TEnvioWhatsOS::TResultado::SemMensagem}};
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(e.Enviar(QString::fromLatin1(c.numero), QString::fromLatin1(c.mensagem), e.Escolhida(), false), c.esperado);
        // Checked after each refusal in both tables, so neither a queue row nor an event may be
        // left behind alone.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM MENSAGEM_ZAP"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE TIPO = 'WHATSAPP'"), 0);
    }
    // The file has to exist for the option to be shown. The inner block closes it, so its content
    // is written before Abrir looks at the path.
    const QString anexo = pasta.filePath("os30.pdf");
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    TEnvioWhatsOS comAnexo(*dados);
    ASSERT_TRUE(comAnexo.Abrir(30, {}, anexo));
    EXPECT_TRUE(comAnexo.AnexoVisivel());
    EXPECT_EQ(comAnexo.LegendaAnexo(), QString::fromUtf8("Enviar também o arquivo  os30.pdf"));
    const int livre = comAnexo.Entradas().size() - 1;
    // The typed number is reduced to 48999998888. The queue stores it with 55 in front and @c.us
    // behind, while the order's event keeps the 11 digits.
    EXPECT_EQ(comAnexo.Enviar(QStringLiteral("(48) 99999-8888"), QStringLiteral("Sua OS esta pronta"), livre, true),
              TEnvioWhatsOS::TResultado::Enviada);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM MENSAGEM_ZAP"), 1);
    EXPECT_EQ(Texto("SELECT FONE FROM MENSAGEM_ZAP"), QStringLiteral("5548999998888@c.us"));
    EXPECT_EQ(Texto("SELECT ORIGEM FROM MENSAGEM_ZAP"), QStringLiteral("OS"));
    EXPECT_EQ(Texto("SELECT ANEXO FROM MENSAGEM_ZAP"), anexo);
    EXPECT_FALSE(Texto("SELECT SELO FROM MENSAGEM_ZAP").isEmpty());
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_EVENTO WHERE TIPO = 'WHATSAPP' AND FK_OS = 30"),
              QStringLiteral("Mensagem ao cliente (livre) pelo Talvane no número 48999998888"));
}

} // namespace
