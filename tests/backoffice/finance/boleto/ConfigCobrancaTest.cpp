// "Configurações da Cobrança": the logic over the company's CBR_CONFIG row (defaults, cancel,
// the checks of the form of registration, banks not built here, CODBANCO and the hint line, the
// secrets enciphered) and the screen offscreen (F5/F11 like their buttons, the secret never on
// screen, the menu entry opening nothing without the right).
#include "backoffice/finance/boleto/ConfigCobranca.h"
#include "backoffice/finance/boleto/telas/FrmCBRconfig.h"
#include "common/cripto/Crypt.h"
#include "common/dados/ExcecoesDados.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Gives each test a vault in a temporary folder and a company 1 without a CBR_CONFIG row, so the
// first Abrir of a test starts an insertion. The helpers read the stored row through SQL rather
// than through the object under test.
class ConfigCobrancaTest : public testsupport::BancoTeste
{
protected:
    // Deleted with the fixture object, which happens after TearDown has pointed TCofre elsewhere.
    QTemporaryDir cofre;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The vault folder is program-wide, so it is set before a test stores a secret and
        // withdrawn again in TearDown.
        TCofre::DefinirPasta(cofre.path());
        dados->idEmpresa = 1;
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF) VALUES (1, 'Loja', 'LOJA', '12345678000195', 'SP')");
        dados->Commit();
    }
    void TearDown() override
    {
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // Counts the rows of every company; the tests store only company 1's, so 0 or 1 tells whether
    // a save went through.
    int linhas() { return dados->Valor("SELECT COUNT(*) FROM CBR_CONFIG").toInt(); }
    // The text is spliced into the SELECT, so it can be an expression as well as a column name, as
    // the account test does with COALESCE. Pass only literals. A NULL comes back as an empty
    // string, and trimming removes the padding of fixed-width columns.
    QString coluna(const char* c) { return dados->Valor(QString("SELECT %1 FROM CBR_CONFIG WHERE ID_EMPRESA = 1").arg(c)).toString().trimmed(); }
    // Saving with these values; the message of a refusal (empty when saved).
    QString gravar(const QVariantMap& valores)
    {
        // A new object per call, so each save starts from what the database holds: an insertion
        // when there is no row, an edit otherwise.
        TConfigCobranca c(*dados, pasta.path());
        c.Abrir();
        // The values go straight to the editor in key order, not in the order written, and without
        // EscolherBanco, so choosing a bank this way does not go through the step that fills
        // CODBANCO.
        for (auto it = valores.begin(); it != valores.end(); ++it) c.Editor().Define(it.key(), it.value());
        try {
            c.Gravar();
            return {};
        } catch (const EDados& e) {
            // Abandons the open edit, so a refused insertion leaves no row. Only EDados counts as
            // a refusal; another exception type would fail the test.
            c.Cancelar();
            return e.Message();
        }
    }
};

// Follows one row from defaults to cancel, first save and later edit. The defaults must exist in
// the editor before anything is stored, and must reach the table even when the user sets nothing
// but the bank.
TEST_F(ConfigCobrancaTest, NewRowHasTheDefaultsAndCancelLeavesNone)
{
    TConfigCobranca c(*dados, pasta.path());
    c.CriarPastas();
    for (const char* p : {"Boleto", "Boleto/Remessa", "Boleto/Retorno", "Boleto/Backup"}) EXPECT_TRUE(QDir(pasta.filePath(p)).exists()) << p;
    c.Abrir();
    EXPECT_TRUE(c.Editor().Inserindo());
    EXPECT_EQ(c.Editor().Inteiro("ID_EMPRESA"), 1);
    EXPECT_EQ(c.Editor().Texto("DIRENVIA"), QDir::toNativeSeparators(pasta.filePath("Boleto/Remessa")));
    EXPECT_EQ(c.Editor().Texto("DIRRECEBE"), QDir::toNativeSeparators(pasta.filePath("Boleto/Retorno")));
    EXPECT_EQ(c.Editor().Texto("DIRRECEBEBKP"), QDir::toNativeSeparators(pasta.filePath("Boleto/Backup")));
    EXPECT_EQ(c.Editor().Texto("LOCALPAGTO"), "PAGAR EM QUALQUER BANCO OU NAS CASAS LOTERICAS");
    EXPECT_EQ(c.Editor().Texto("CNAB"), "CNAB 240");
    EXPECT_EQ(c.Editor().Texto("FORMA_REGISTRO"), "C");
    EXPECT_EQ(c.Editor().Texto("PIX_INDICADOR"), "N");
    EXPECT_EQ(c.Editor().Inteiro("LAYOUT_IMPRESSAO"), 0);
    c.Cancelar();
    // Opening alone writes nothing; the row exists only after Gravar.
    EXPECT_EQ(linhas(), 0);

    EXPECT_EQ(gravar({{"TIPOCOBRANCA", "cobBancoSicoob"}}), "");
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(coluna("CNAB"), "CNAB 240");
    EXPECT_EQ(coluna("FORMA_REGISTRO"), "C");
    // An existing row is edited in place.
    EXPECT_EQ(gravar({{"CONVENIO", "123"}}), "");
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(coluna("CONVENIO"), "123");
    // A field not named in the second save keeps the value of the first.
    EXPECT_EQ(coluna("TIPOCOBRANCA"), "cobBancoSicoob");
}

TEST_F(ConfigCobrancaTest, ChecksBeforeSaving)
{
    const QString semApi = "O banco selecionado não possui registro online via API no Fisc.\r\n"
                           "Selecione uma instituição marcada com [CNAB+API] ou utilize a forma CNAB.";
    const QString semCredencial = "Informe as credenciais da API (Client ID/Secret e/ou certificado) para utilizar o registro online.";
    // The cases refused with semApi carry a client id, so missing credentials cannot be the cause.
    // The certificate alone and the client id alone both pass, which shows that either is enough.
    // The last case uses CNAB, so only the bank's availability can refuse it.
    struct Caso
    {
        const char* nome;
        QVariantMap valores;
        QString erro; // empty: saved
    } casos[] = {
        {"não definido com A", {{"TIPOCOBRANCA", "cobNenhum"}, {"FORMA_REGISTRO", "A"}, {"WS_CLIENT_ID", "x"}}, semApi},
        {"banco sem API com A e credenciais", {{"TIPOCOBRANCA", "cobBancoDoBrasil"}, {"FORMA_REGISTRO", "A"}, {"WS_CLIENT_ID", "x"}}, semApi},
        {"com API e sem credenciais", {{"TIPOCOBRANCA", "cobBancoSicoob"}, {"FORMA_REGISTRO", "A"}}, semCredencial},
        {"com API e só o certificado", {{"TIPOCOBRANCA", "cobBancoSicoob"}, {"FORMA_REGISTRO", "A"}, {"WS_ARQ_CRT", "/c/api.crt"}}, ""},
        {"com API e client id", {{"TIPOCOBRANCA", "cobBancoSicoob"}, {"FORMA_REGISTRO", "A"}, {"WS_CLIENT_ID", "id"}}, ""},
        {"banco desta instalação em CNAB", {{"TIPOCOBRANCA", "cobBancoDoBrasil"}, {"FORMA_REGISTRO", "C"}}, ""},
        {"forma vazia vira C", {{"TIPOCOBRANCA", "cobBancoDoBrasil"}, {"FORMA_REGISTRO", ""}}, ""},
        {"não definido em CNAB", {{"TIPOCOBRANCA", "cobNenhum"}, {"FORMA_REGISTRO", "C"}}, ""},
        {"banco fora desta instalação", {{"TIPOCOBRANCA", "cobItau"}, {"FORMA_REGISTRO", "C"}}, "não está disponível nesta instalação"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this, a row saved by an earlier case would turn the next one into an edit and
        // spoil the row count.
        dados->Executa("DELETE FROM CBR_CONFIG");
        dados->Commit();
        const QString m = gravar(c.valores);
        if (c.erro.isEmpty()) {
            EXPECT_EQ(m, "");
            EXPECT_EQ(linhas(), 1);
            // An empty form of registration is expected back as "C"; other values come back as
            // given, for example "A" as "A".
            EXPECT_EQ(coluna("FORMA_REGISTRO"), c.valores.value("FORMA_REGISTRO").toString().isEmpty() ? "C" : c.valores.value("FORMA_REGISTRO").toString());
        } else {
            // A refusal has a fixed introduction followed by the specific reason, so the two parts
            // are checked separately.
            EXPECT_TRUE(m.startsWith("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n")) << m.toStdString();
            EXPECT_TRUE(m.contains(c.erro)) << m.toStdString();
            EXPECT_EQ(linhas(), 0);
        }
    }
}

// EscolherBanco does two things: it returns the hint line and, while a row is being edited, sets
// CODBANCO. The three banks give the three kinds of hint: API with automatic scope, API with the
// scope left to the user, and no API.
TEST_F(ConfigCobrancaTest, BankChoiceSetsTheNumberAndTheHint)
{
    TConfigCobranca c(*dados, pasta.path());
    c.Abrir();
    EXPECT_EQ(c.EscolherBanco("cobBancoSicoob"),
              "API versão V3 | Scope automático: cobranca_boletos_incluir cobranca_boletos_consultar  (campos vazios = preenchidos automaticamente)");
    EXPECT_EQ(c.Editor().Inteiro("CODBANCO"), 756);
    // The hint does not depend on the bank being available here: saving this same bank is refused
    // in the test above.
    EXPECT_EQ(c.EscolherBanco("cobItau"), "API versão sugerida V2 (vazio = automático). Informe o Scope conforme o manual do banco.");
    EXPECT_EQ(c.EscolherBanco("cobBancoDoBrasil"), "Banco sem API no Fisc: utilize a forma CNAB (remessa/retorno).");
    EXPECT_EQ(c.Editor().Inteiro("CODBANCO"), 1);
    c.Cancelar();
    // Not being edited: only the hint changes.
    TConfigCobranca d(*dados, pasta.path());
    // Abrir was not called on this object, so there is no row to change and CODBANCO stays null.
    EXPECT_FALSE(d.EscolherBanco("cobBancoSicoob").isEmpty());
    EXPECT_TRUE(d.Editor().Nulo("CODBANCO"));
}

TEST_F(ConfigCobrancaTest, SecretsAreEncipheredAndNeverHandedBack)
{
    {
        TConfigCobranca c(*dados, pasta.path());
        c.Abrir();
        c.Editor().Define("TIPOCOBRANCA", "cobBancoSicoob");
        // Secrets go through DefinirSegredo rather than the editor's Define.
        c.DefinirSegredo("WS_CLIENT_SECRET", "segredo-do-banco");
        c.DefinirSegredo("WS_SENHA_PFX", "senha-pfx");
        c.Gravar();
    }
    // Kept to compare with the column after a later save.
    const QString guardado = coluna("WS_CLIENT_SECRET");
    EXPECT_FALSE(guardado.isEmpty());
    EXPECT_NE(guardado, "segredo-do-banco");
    EXPECT_FALSE(guardado.contains("segredo"));
    // "D" deciphers; getting the original text back shows that the stored value is still usable
    // and not merely altered.
    EXPECT_EQ(TCrypt::Crypt("D", guardado), "segredo-do-banco");
    EXPECT_EQ(TCrypt::Crypt("D", coluna("WS_SENHA_PFX")), "senha-pfx");
    {
        TConfigCobranca c(*dados, pasta.path());
        c.Abrir();
        // The screen is given a fixed placeholder in place of the stored secret.
        EXPECT_EQ(c.SegredoNaTela("WS_CLIENT_SECRET"), TConfigCobranca::Placeholder());
        // Handing the placeholder back means "unchanged"; taken literally, it would replace the
        // real secret on a save that only touched another field.
        c.DefinirSegredo("WS_CLIENT_SECRET", TConfigCobranca::Placeholder()); // left as shown
        c.Editor().Define("CONVENIO", "9");
        c.Gravar();
    }
    // The ciphertext is identical, so the secret was not enciphered a second time.
    EXPECT_EQ(coluna("WS_CLIENT_SECRET"), guardado);
    // A secret an earlier version stored in plain is protected on the next save.
    dados->Executa("UPDATE CBR_CONFIG SET WS_SENHA_PFX = 'antiga' WHERE ID_EMPRESA = 1");
    dados->Commit();
    // The save names only CONVENIO, yet the plain value must come out enciphered, and deciphering
    // it must give the old text.
    EXPECT_EQ(gravar({{"CONVENIO", "10"}}), "");
    EXPECT_NE(coluna("WS_SENHA_PFX"), "antiga");
    EXPECT_EQ(TCrypt::Crypt("D", coluna("WS_SENHA_PFX")), "antiga");
}

// Adds a scripted windows service to the base fixture, so that file and folder choices are
// answered from a list. It is installed after the base SetUp and removed before the base TearDown.
class FrmCBRconfigTest : public ConfigCobrancaTest
{
protected:
    std::optional<TServico<ServicoJanelas>::Troca> troca;
    // A view of the object owned by troca; it dangles once troca is reset.
    testsupport::JanelasRoteiro* janelas = nullptr;
    void SetUp() override
    {
        ConfigCobrancaTest::SetUp();
        auto j = std::make_unique<testsupport::JanelasRoteiro>();
        // The pointer has to be taken before the move, which leaves j empty.
        janelas = j.get();
        troca.emplace(std::move(j));
    }
    void TearDown() override
    {
        troca.reset();
        ConfigCobrancaTest::TearDown();
    }
    // The tests send the key to a field, not to the dialog. Qt passes a key event that a widget
    // ignores on to its parent, so this also shows that F5 and F11 work while the cursor is in an
    // edit box.
    void tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Selects by the stored value, not by the visible text. A value missing from the list gives
    // index -1, which clears the selection.
    void escolher(QComboBox* c, const QString& valor) { c->setCurrentIndex(c->findData(valor)); }
};

// Three openings in sequence: the first is cancelled and must store nothing, the second saves, and
// the third reads that row back and has a change refused. Each dialog lives in its own block, so
// it is destroyed before the next one or the database is looked at.
TEST_F(FrmCBRconfigTest, F5SavesWithTheSecretOffScreenAndF11Cancels)
{
    {
        TfrmCBRconfig f(*dados);
        f.show();
        EXPECT_EQ(f.windowTitle(), "Configurações da Cobrança - Inclusão");
        EXPECT_EQ(f.btnConfirmar->text(), "F5 | Gravar");
        EXPECT_EQ(f.btnCancelar->text(), "F11 | Cancelar");
        EXPECT_EQ(f.cboTIPOCOBRANCA->itemText(0), "(não definido)");
        escolher(f.cboTIPOCOBRANCA, "cobBancoSicoob");
        // Choosing the bank in the combo box is enough to fill its number and the hint.
        EXPECT_EQ(f.Campo("CODBANCO")->text(), "756");
        EXPECT_TRUE(f.lblDica->text().startsWith("API versão V3"));
        f.Campo("CODCEDENTE")->setText("1234567");
        f.Campo("WS_CLIENT_SECRET")->setText("segredo-claro");
        tecla(f.Campo("CODCEDENTE"), Qt::Key_F11);
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_EQ(linhas(), 0);
    {
        TfrmCBRconfig f(*dados);
        f.show();
        escolher(f.cboTIPOCOBRANCA, "cobBancoSicoob");
        f.Campo("CODCEDENTE")->setText("1234567");
        f.Campo("WS_CLIENT_SECRET")->setText("segredo-claro");
        escolher(f.cboFORMA_REGISTRO, "A");
        // The form "A" just chosen is accepted only with credentials, so the client id is needed
        // for the save to pass.
        f.Campo("WS_CLIENT_ID")->setText("cliente");
        tecla(f.Campo("CODCEDENTE"), Qt::Key_F5);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        // A successful save shows no message. The refusal further down relies on this too, since
        // it expects exactly one record.
        EXPECT_TRUE(dialogos->registros.empty());
    }
    EXPECT_EQ(coluna("TIPOCOBRANCA"), "cobBancoSicoob");
    EXPECT_EQ(coluna("CODBANCO"), "756");
    EXPECT_EQ(coluna("CODCEDENTE"), "1234567");
    EXPECT_EQ(coluna("FORMA_REGISTRO"), "A");
    EXPECT_NE(coluna("WS_CLIENT_SECRET"), "segredo-claro");
    EXPECT_EQ(TCrypt::Crypt("D", coluna("WS_CLIENT_SECRET")), "segredo-claro");
    {
        TfrmCBRconfig f(*dados);
        f.show();
        EXPECT_EQ(f.Campo("WS_CLIENT_SECRET")->text(), TConfigCobranca::Placeholder());
        // Looks through every edit box of the dialog, so the secret cannot turn up in a field
        // other than its own.
        for (QLineEdit* e : f.findChildren<QLineEdit*>()) EXPECT_FALSE(e->text().contains("segredo")) << e->objectName().toStdString();
        EXPECT_EQ(f.Campo("WS_CLIENT_SECRET")->echoMode(), QLineEdit::Password);
        // A refused save keeps the dialog open with the message.
        escolher(f.cboTIPOCOBRANCA, "cobBancoDoBrasil");
        // The row still has the form "A" from the previous save, so switching to a bank without
        // API is what gets it refused.
        f.btnConfirmar->click();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(dialogos->registros.size(), 1u);
        EXPECT_TRUE(dialogos->registros[0].texto.contains("não possui registro online via API")) << dialogos->registros[0].texto.toStdString();
        f.btnCancelar->click();
    }
    // The refused change and the cancel left the stored bank and secret as they were.
    EXPECT_EQ(coluna("TIPOCOBRANCA"), "cobBancoSicoob");
    EXPECT_EQ(TCrypt::Crypt("D", coluna("WS_CLIENT_SECRET")), "segredo-claro");
}

// The account the bank credits the paid boletos into: the accounts that are no sub-cash register,
// saved and shown again; "(não definida)" stores none.
TEST_F(FrmCBRconfigTest, BankAccountOfTheReturnIsChosenFromTheAccounts)
{
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (7, 'BANCO SICOOB', 'B')");
    // Type 'S' marks the sub-cash register, so account 8 must not be offered and findData(8) gives
    // -1.
    dados->Executa("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (8, 'CAIXA 01', 'S')");
    dados->Commit();
    // The order counts: the second round opens the row saved with account 7, so it shows that an
    // account already stored can be taken away again.
    for (const QVariant& conta : {QVariant(7), QVariant()}) {
        SCOPED_TRACE(conta.toString().toStdString());
        {
            TfrmCBRconfig f(*dados);
            f.show();
            EXPECT_EQ(f.cboID_CONTA_BANCO->itemText(0), "(não definida)");
            EXPECT_EQ(f.cboID_CONTA_BANCO->findData(8), -1);
            escolher(f.cboTIPOCOBRANCA, "cobBancoSicoob");
            f.Campo("CODCEDENTE")->setText("1234567");
            f.cboID_CONTA_BANCO->setCurrentIndex(conta.isNull() ? 0 : f.cboID_CONTA_BANCO->findData(conta));
            f.btnConfirmar->click();
            EXPECT_EQ(f.result(), QDialog::Accepted);
        }
        // COALESCE turns NULL into '-', because coluna alone would give an empty string for both
        // NULL and empty text.
        EXPECT_EQ(coluna("COALESCE(CAST(ID_CONTA_BANCO AS VARCHAR(10)), '-')"), conta.isNull() ? "-" : "7");
        TfrmCBRconfig f(*dados);
        f.show();
        EXPECT_EQ(f.cboID_CONTA_BANCO->currentIndex(), conta.isNull() ? 0 : f.cboID_CONTA_BANCO->findData(7));
        f.btnCancelar->click();
    }
}

TEST_F(FrmCBRconfigTest, FolderAndFileButtons)
{
    TfrmCBRconfig f(*dados);
    // One answer per dialog, used in order; the empty one stands for a cancelled dialog.
    janelas->arquivos << "/srv/remessa" << "" << "/srv/api.pfx";
    f.btnDirEnviaClick();
    EXPECT_EQ(f.Campo("DIRENVIA")->text(), "/srv/remessa");
    f.btnDirRecebeClick(); // cancelled: unchanged
    // The default folder is still there, built from PastaExe, so cancelling did not blank the
    // field.
    EXPECT_EQ(f.Campo("DIRRECEBE")->text(), QDir::toNativeSeparators(QDir(dados->PastaExe()).filePath("Boleto/Retorno")));
    f.btnArqPfxClick();
    EXPECT_EQ(f.Campo("WS_ARQ_PFX")->text(), "/srv/api.pfx");
    // The titles are recorded for the cancelled dialog as well, hence three entries for two values
    // taken.
    EXPECT_EQ(janelas->escolhas, (QStringList{"Selecione um diretório", "Selecione um diretório", "Certificado PFX da API"}));
}

TEST_F(FrmCBRconfigTest, WithoutTheRightTheMenuEntryOpensNothing)
{
    // This fixture does not set the global itself, so the test keeps the former value and puts it
    // back at the end.
    TDados* anterior = Dados;
    Dados = dados.get();
    TfrmCBRconfig::Registrar();
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, SUPERVISOR) VALUES (5, 'caixa', 'x', 'N')");
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, SUPERVISOR) VALUES (6, 'chefe', 'x', 'S')");
    // Clears what these two users may already have, so the rows inserted next are their only
    // permissions.
    dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO IN (5, 6)");
    // Copies the SUPERVISOR letter into each right: user 5 gets 'N' throughout and user 6 gets
    // 'S'. VISIVEL is 'S' for both, so the outcome depends on the rights alone. The join needs a
    // TELAS row for MnBoletoConfig; without one nothing is inserted.
    dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                   "SELECT U.CODIGO, T.CODIGO, U.SUPERVISOR, U.SUPERVISOR, U.SUPERVISOR, U.SUPERVISOR, 'S' "
                   "FROM USUARIOS U JOIN TELAS T ON T.TELA = 'MnBoletoConfig' WHERE U.CODIGO IN (5, 6)");
    dados->Commit();
    const TItemMenu item{u"MnBoletoConfig", u"Configuração", u"MnBoleto", u"MnBoletoConfig", u"TfrmCBRconfig", TModoItem::Modal, nullptr};
    // The factory is fetched and called again after the user changes, with the right judged for
    // the user of the moment.
    dados->idUsuario = 5;
    QWidget* w = TRegistroTelas::Fabrica("TfrmCBRconfig")(nullptr, item);
    // Without the right the factory returns null instead of a screen, so code that calls it has to
    // expect that.
    EXPECT_EQ(w, nullptr);
    dados->idUsuario = 6;
    w = TRegistroTelas::Fabrica("TfrmCBRconfig")(nullptr, item);
    EXPECT_NE(dynamic_cast<TfrmCBRconfig*>(w), nullptr);
    // Created without a parent, so the test has to delete it; deleting null does no harm if the
    // check above failed.
    delete w;
    EXPECT_TRUE(TelasSoDeSupervisor().contains("MnBoletoConfig"));
    Dados = anterior;
}

} // namespace
