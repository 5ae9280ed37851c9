// The NF-e month-end closing: the period and pending-note checks, the files of authorised and
// cancelled notes, an archive of exactly this run's files under bare names, a file that cannot be
// written stopping the closing, the accountant's e-mail at the local SMTP server, and the NF-e
// list's F12 opening it.
#include "backoffice/email/telas/FrmEmail.h"
#include "backoffice/nfe/fechamento/FechamentoNFe.h"
#include "backoffice/nfe/fechamento/telas/FrmFechamentoNFe.h"
#include "backoffice/nfe/telas/FrmConsNFe.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "pos/nfce/dados/DmNFe.h"
#include "shell/Demonstracao.h"
#include "simulacao/SmtpTeste.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <zip.h>

#include <optional>

namespace {

// Needed for expected texts with accents, which are compared with what the dialogs and the PDF
// show.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The entries of an archive, each with whether it is deflated.
std::vector<std::pair<QString, bool>> entradas(const QString& arquivo)
{
    std::vector<std::pair<QString, bool>> r;
    // An archive that cannot be opened gives an empty list, so a missing file shows up in the
    // tests as a difference in the names.
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The name is copied now, because the text behind st.name belongs to the open archive and
        // goes away with zip_close.
        r.emplace_back(QString::fromUtf8(st.name), st.comp_method == ZIP_CM_DEFLATE);
    }
    zip_close(z);
    // Sorted by name, so the tests do not depend on the order in which the files were packed.
    std::sort(r.begin(), r.end());
    return r;
}

QStringList nomes(const std::vector<std::pair<QString, bool>>& e)
{
    QStringList r;
    for (const auto& [n, d] : e) r << n;
    return r;
}

// Fixture for the month-end closing: a demonstration database with its notes removed, an output
// folder inside the test's own folder, and scripted dialogs and windows. Tests write the notes
// they need with nota and then drive the closing directly or through its window.
class FechamentoNFe : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp, so without this check the
        // lines below would go on with a database that may not be there.
        if (HasFatalFailure()) return;
        // Copied before the reset, since the settings come from the object about to be destroyed;
        // the second TDados then connects to the same database with the test's folder as its own.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        // The global pointer follows the new object. TearDown clears it before the base class
        // runs, so it is not left pointing at a destroyed database.
        Dados = dados.get();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->Executa("UPDATE VENDAS_PARAMETROS SET PATHENVIADA_NFE = ? WHERE EMPRESA = 1", {pasta.filePath("nfe")});
        // The CNPJ is stored with punctuation on purpose: the archive path is expected with the
        // digits alone, 11222333000181.
        dados->Executa("UPDATE EMPRESA SET CNPJ = '11.222.333/0001-81', EMAIL_CONTADOR = 'contador@escritorio.com' "
                       "WHERE CODIGO = 1");
        // Removes the notes already in the table, so the files and report lines of a month come
        // from the test's own rows.
        dados->Executa("DELETE FROM NFE_MASTER");
        dados->Commit();
        dados->AbreEmpresa();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        dm = std::make_unique<TdmNFe>(nullptr, dados.get());
        // The windows are registered by name for the test and taken out again in TearDown, so the
        // registry does not carry them into the next one.
        TFrmEmail::Registrar();
        TfrmFechamentoNFe::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TFrmEmail"));
        TRegistroTelas::Remover(QStringLiteral("TfrmFechamentoNFe"));
        // The module works on dados, so it has to go before the base class releases the database.
        dm.reset();
        trocaJanelas.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // Builds a closing for a period without opening it; the tests call Abrir and then Gerar. The
    // report goes through the window's real PDF writer, so its text can be read back. The function
    // holds this fixture, so the closing must not outlive it.
    std::unique_ptr<TFechamentoNFe> fechamento(const QDate& inicio, const QDate& fim)
    {
        auto f = std::make_unique<TFechamentoNFe>(*dados, *dm);
        f->inicio = inicio;
        f->fim = fim;
        f->ConfigurarMotor = {};
        f->GravarRelatorio = [this](const QVector<TLinhaRelatorioMes>& l, const QDate& i, const QDate& fi,
                                    const QString& a) { return TfrmFechamentoNFe::GravarRelatorioPdf(*dados, l, i, fi, a); };
        return f;
    }
    // A signed NF-e of the tests' issuer; its key in `chave`.
    QString nfe(int numero, QString& chave)
    {
        // The engine lives for this call only. The note is signed but not sent, and the key and
        // document are copied out before the engine is destroyed.
        TFiscNFeServicos motor;
        testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), pasta.filePath("motor"));
        NotaFiscal& n = motor.NotasFiscais().Add();
        nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
        n.NFe().Ide.nNF = numero;
        n.Assinar();
        chave = n.NumID();
        return n.XMLAssinado();
    }
    void nota(int numero, const char* situacao, const QDate& emissao, const QString& xml = {},
              const QString& cancelamento = {}, const QString& chave = {})
    {
        // The next free key; COALESCE makes it 1 when the table is empty.
        const int codigo = dados->Valor("SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM NFE_MASTER").toInt();
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, DATA_EMISSAO, SITUACAO, CHAVE, XML, "
                       "XML_CANCELAMENTO, TOTAL, PROTOCOLO) VALUES (?, 1, ?, '1', ?, ?, ?, ?, ?, 150.25, '135260000012345')",
                       {codigo, numero, emissao, QString::fromLatin1(situacao), chave, xml, cancelamento});
        dados->Commit();
    }
    // The texts of the dialogs in the order shown, so comparing the whole list also proves that no
    // further message appeared.
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
    void usarServidor(int porta)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement from this
        // fixed list and only the value is bound. The password is stored encrypted, and SSL and
        // TLS are off to match the plain test server.
        for (const auto& [c, v] : std::vector<std::pair<QString, QVariant>>{{"EMAILHOST", "127.0.0.1"},
                                                                          {"EMAILPORTA", QString::number(porta)},
                                                                          {"EMAILUSER", "loja@teste.local"},
                                                                          {"EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP")},
                                                                          {"EMAILSSL", "N"},
                                                                          {"EMAILTLS", "N"}})
            dados->Executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET %1 = ?").arg(c), {v});
        dados->Commit();
    }
    const QDate dez1{2026, 12, 1}, dez31{2026, 12, 31};
    // An optional, so that the replacement can begin in SetUp and end at a chosen point of
    // TearDown instead of at the fixture's destruction.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    std::unique_ptr<TdmNFe> dm;
};

// Runs the checks made before files are written. A period must stay within one month, and open,
// contingency or duplicity notes (1, 7 and 4) stop the closing, while a voided number (5) does
// not.
TEST_F(FechamentoNFe, PeriodoDeUmMesESemNotasPendentes)
{
    struct Caso
    {
        const char* nome;
        QDate inicio, fim;
        const char* situacao; // a note of that status on 20/12 (nullptr: none)
        QString esperado;     // empty: the closing goes on
    };
    const QString pendentes = u("Existem Notas em ABERTO, CONTINGÊNCIA ou com DUPLICIDADE!\nNão é Possivel Continuar!");
    // The period across months, 15/12 to 14/1, has 17 + 14 = 31 days, as many as December itself,
    // so a check on length alone would let it through.
    const Caso casos[] = {
        {"a whole month", {2026, 12, 1}, {2026, 12, 31}, nullptr, {}},
        {"a period across months", {2026, 12, 15}, {2027, 1, 14}, nullptr, u("Período Inválido")},
        {"a note in contingency", {2026, 12, 1}, {2026, 12, 31}, "7", pendentes},
        {"an open note", {2026, 12, 1}, {2026, 12, 31}, "1", pendentes},
        {"a note in duplicity", {2026, 12, 1}, {2026, 12, 31}, "4", pendentes},
        {"a voided number", {2026, 12, 1}, {2026, 12, 31}, "5", {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The cases share one database; a pending note left from the case before would block the
        // next.
        dados->Executa("DELETE FROM NFE_MASTER");
        dados->Commit();
        if (k.situacao) nota(10, k.situacao, {2026, 12, 20});
        dialogos->registros.clear();
        auto f = fechamento(k.inicio, k.fim);
        ASSERT_TRUE(f->Abrir());
        const bool ok = f->Gerar();
        EXPECT_EQ(ok, k.esperado.isEmpty());
        if (k.esperado.isEmpty()) EXPECT_EQ(mensagens(), QStringList{"Arquivos Gerados. Clique em Enviar E-Mail !"});
        else {
            EXPECT_EQ(mensagens(), QStringList{k.esperado});
            EXPECT_TRUE(f->Lista().isEmpty());
        }
    }
}

// Two notes with files, a voided number without one and a note from the month before, beside
// leftovers in the folder. The archive must hold this run's XML files and the report, and nothing
// else.
TEST_F(FechamentoNFe, AutorizadaECanceladaSoArquivosDestaExecucao)
{
    QString chaveA, chaveB;
    const QString xmlA = nfe(101, chaveA);
    const QString xmlB = nfe(102, chaveB);
    nota(101, "2", {2026, 12, 5}, xmlA, {}, chaveA);
    // The cancelled note's own XML column is unreadable: only its cancellation can be packed.
    nota(102, "3", {2026, 12, 6}, "<lixo/>", xmlB, chaveB);
    nota(103, "5", {2026, 12, 7});
    // Carries the same document and key as note 101, so in the archive it would hide under the
    // same file name; the report's check for " 99 " is what would reveal it.
    nota(99, "2", {2026, 11, 30}, xmlA, {}, chaveA); // another month

    auto f = fechamento(dez1, dez31);
    const std::optional<TPaginaFechamento> p = f->Abrir();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->EmailContador, "contador@escritorio.com");
    EXPECT_EQ(p->Mes, "202612");
    EXPECT_EQ(p->Arquivo, QDir::cleanPath(pasta.filePath("nfe/11222333000181/202612.zip")));
    // What an earlier run left in the month's folder.
    ASSERT_TRUE(QDir().mkpath(p->PastaMes));
    // The first leftover belongs to no note of this run and must stay out of the archive. The
    // second has the very name of the report about to be written, which may appear there once.
    for (const char* velho : {"velho-nfe.xml", "Lista NF-e Ref.202612.pdf"}) {
        QFile v(QDir(p->PastaMes).filePath(velho));
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("antigo");
    }
    ASSERT_TRUE(f->Gerar()) << mensagens().join(" | ").toStdString();
    const auto e = entradas(p->Arquivo);
    // The names carry no folder. After sorting, the two keys, which differ in the note number,
    // come before the report because digits sort before letters.
    EXPECT_EQ(nomes(e), (QStringList{chaveA + "-nfe.xml", chaveB + "-nfe.xml", "Lista NF-e Ref.202612.pdf"}));
    for (const auto& [nome, deflate] : e) EXPECT_TRUE(deflate) << nome.toStdString();
    // The run's folder holds the DANFE of each note, the cancelled one marked so.
    const QString pastaRun = f->PastaExecucao();
    // The DANFE files stay in the run's folder; the archive list above has no entry for them.
    const QString danfeA = QDir(pastaRun).filePath(chaveA + "-nfe.pdf");
    const QString danfeB = QDir(pastaRun).filePath(chaveB + "-nfe.pdf");
    ASSERT_TRUE(QFile::exists(danfeA));
    ASSERT_TRUE(QFile::exists(danfeB));
    EXPECT_FALSE(testpdf::textoCorrido(danfeA).contains("NF-e CANCELADA"));
    EXPECT_TRUE(testpdf::textoCorrido(danfeB).contains("NF-e CANCELADA"));
    const QString relatorio = testpdf::textoCorrido(f->CaminhoPdf());
    // The voided number has no file of its own, but the report still has to account for it.
    for (const char* t : {"101", "102", "103", "TRANSMITIDA", "CANCELADA", "INUTILIZADA"})
        EXPECT_TRUE(relatorio.contains(u(t))) << t;
    EXPECT_FALSE(relatorio.contains(" 99 "));
}

// A month without notes is not an error: the closing succeeds and packs the report by itself.
TEST_F(FechamentoNFe, MesVazioArquivoSoComORelatorio)
{
    auto f = fechamento(dez1, dez31);
    ASSERT_TRUE(f->Abrir());
    ASSERT_TRUE(f->Gerar()) << mensagens().join(" | ").toStdString();
    EXPECT_EQ(nomes(entradas(f->Pagina().Arquivo)), QStringList{"Lista NF-e Ref.202612.pdf"});
}

// A first run succeeds so that an archive exists; then the report writer is replaced by one that
// fails. The second run must stop with a single message naming the file.
TEST_F(FechamentoNFe, ArquivoQueNaoSeGravaParaSemArquivoParaEnviar)
{
    auto f = fechamento(dez1, dez31);
    ASSERT_TRUE(f->Abrir());
    ASSERT_TRUE(f->Gerar());
    const QString zip = f->Pagina().Arquivo;
    ASSERT_TRUE(QFile::exists(zip));
    dialogos->registros.clear();
    f->GravarRelatorio = [](const QVector<TLinhaRelatorioMes>&, const QDate&, const QDate&, const QString&) {
        return false;
    };
    EXPECT_FALSE(f->Gerar());
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens()[0].contains("Lista NF-e Ref.202612.pdf")) << mensagens()[0].toStdString();
    // The earlier run's archive is gone: nothing stale can be mailed.
    EXPECT_FALSE(QFile::exists(zip));
}

TEST_F(FechamentoNFe, EmailChegaAoContadorComOArquivo)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    QString chave;
    // nota takes the key by reference, so it reads the value that nfe has filled in by then,
    // whichever argument is evaluated first.
    nota(101, "2", {2026, 12, 5}, nfe(101, chave), {}, chave);
    TfrmFechamentoNFe frm(*dados);
    frm.Fechamento().ConfigurarMotor = {};
    ASSERT_TRUE(frm.Abrir(dez1, dez31));
    EXPECT_EQ(frm.edtEmail->text(), "contador@escritorio.com");
    EXPECT_TRUE(frm.btnGerarClick()) << mensagens().join(" | ").toStdString();
    EXPECT_EQ(frm.memLista->count(), 2);

    // No accountant: nothing opens.
    dialogos->registros.clear();
    // Blanks alone count as no address.
    frm.edtEmail->setText("  ");
    frm.Button1Click();
    EXPECT_EQ(mensagens(), QStringList{"Informe E-mail do Contador!"});
    EXPECT_TRUE(janelas->exibidas.isEmpty());

    QString assunto, mensagem;
    // Registered for the e-mail window, this runs when the closing opens it: it notes the proposed
    // texts, sends, and returns the window's own result. It writes into local variables, so it
    // must run before the test ends.
    janelas->Ao<TFrmEmail>([&](TFrmEmail& e) {
        e.show();
        assunto = e.EdtAssunto->text();
        mensagem = e.edtMensagem->toPlainText();
        e.btnEnviarClick();
        return e.result();
    });
    // Typed with capitals, and expected in lower case at the server.
    frm.edtEmail->setText("Contador@Escritorio.com");
    frm.Button1Click();
    EXPECT_EQ(assunto, "XML E DANFE NF-e REF.202612");
    // The period is written as day, month and year without separators: 1/12/2026 becomes 01122026.
    EXPECT_EQ(mensagem, "SEGUE EM ANEXO XML REF. 01122026 A 31122026");
    const auto ms = smtp.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"contador@escritorio.com"});
    EXPECT_NE(ms[0].dados.find("filename=\"202612.zip\""), std::string::npos);
    EXPECT_NE(ms[0].dados.find("Lista NF-e Ref.202612.pdf"), std::string::npos);
}

TEST_F(FechamentoNFe, F12DaListaAbreOFechamentoDoPeriodo)
{
    TDMEstoque estoque(dados.get());
    TfrmConsNFe lista(*dados, estoque);
    lista.show();
    // Lets the list finish showing before the key is sent to it.
    QApplication::processEvents();
    QString arquivo;
    // Reads the proposed archive and closes the window as rejected, so no closing is generated.
    janelas->Ao<TfrmFechamentoNFe>([&](TfrmFechamentoNFe& f) {
        f.Fechamento().ConfigurarMotor = {};
        f.show();
        arquivo = f.edtArquivo->text();
        return int(QDialog::Rejected);
    });
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    // sendEvent delivers the key at once and returns after it has been handled, so the scripted
    // window has already come and gone when the checks run.
    QApplication::sendEvent(lista.edtLoc, &f12);
    EXPECT_EQ(janelas->exibidas, QStringList{"TfrmFechamentoNFe"});
    // The list was opened without choosing a period, so the month in the archive's name has to be
    // the current one.
    EXPECT_TRUE(arquivo.endsWith(QDate::currentDate().toString("yyyyMM") + ".zip")) << arquivo.toStdString();
}

} // namespace
