/*
 * Checks the NFS-e settings of one company from both ends: TConfigNFSe on its own, and the
 * TfrmConfigNFSe screen driven offscreen by key events. Each test starts from the company row that
 * SetUp commits, changes a TValoresConfigNFSe or a field on the screen, saves it, and reads the
 * EMPRESA columns back with plain SQL, so a saved value is judged by what reached the table. Dates
 * are predictable because the clock is replaced by a fixed one, and the dialogs take their answers
 * from a list that has to be filled before the action that opens them.
 */
#include "backoffice/nfse/ConfigNFSe.h"
#include "backoffice/nfse/DmNFSe.h"
#include "backoffice/nfse/telas/FrmConfigNFSe.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// The expected dates follow from this day: 90 days back is 29/09/2026, 91 days back is 28/09/2026.
const QDate kHoje(2026, 12, 28);

class ConfigNFSeTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Credentials are enciphered when a test saves them, so the folder is set before any test
        // body runs. It is set on the class, not on an object, which is why TearDown has to clear
        // it.
        TCofre::DefinirPasta(cofre.path());
        dados->idEmpresa = 1;
        // UPDATE OR INSERT works whether or not the row is already there. The company below names
        // its city by this same text and state, and the screen test later breaks that match on
        // purpose.
        dados->Executa("UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF) VALUES (3550308, 'SAO PAULO', 'SP') "
                       "MATCHING (CODIGO)");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, UF, CIDADE, CRT) VALUES (1, 'LOJA DEMONSTRACAO LTDA', "
                       "'11222333000181', 'SP', 'SAO PAULO', '1')");
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CAMINHO_CERTIFICADO, SENHACERTIFICADO, PATH_NFSE) "
                                      "VALUES (1, ?, ?, ?)"),
                       {TestPki::get().clientePfxFile, QString::fromLatin1(TestPki::get().senha), pasta.filePath("NFSe")});
        // Committed, so a rollback in the code under test cannot take the starting rows away.
        dados->Commit();
    }
    void TearDown() override
    {
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // A column name cannot be a bound parameter, so it is placed in the SQL text; the callers pass
    // literals.
    QVariant coluna(const char* c)
    {
        return dados->Valor(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODIGO = 1").arg(QLatin1String(c)));
    }
    // Counts the counter rows of a series, not their numbers: 1 shows both that the row was made
    // and that it was not made twice.
    int contadores(const QString& serie)
    {
        return dados
            ->Valor("SELECT COUNT(*) FROM CONTADOR_FISCAL WHERE FKEMPRESA = 1 AND MODELO = 'RPS' AND SERIE = ?", {serie})
            .toInt();
    }

    QTemporaryDir cofre;
    // Built together with the fixture object, so the fixed time of 10:00 on kHoje is in place
    // before SetUp runs.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(kHoje, QTime(10, 0)))};
};

} // namespace

TEST_F(ConfigNFSeTest, GravaProvedorSerieEContadorNaMesmaTransacao)
{
    TConfigNFSe c(*dados);
    TValoresConfigNFSe v = c.Carregar();
    // SetUp gives the company neither a series nor an indicator, so these two values are defaults.
    EXPECT_EQ(v.Serie, QStringLiteral("1"));
    EXPECT_EQ(v.CIndOp, QStringLiteral("050101"));
    v.Provedor.clear(); // automatic
    v.Serie = QStringLiteral("  ");
    c.Salvar(v);
    // A NULL column also turns into an empty string here, so the check accepts both NULL and
    // empty.
    EXPECT_EQ(coluna("NFSE_PROVEDOR").toString(), QString());
    // The two blanks were not stored as a series: a blank series falls back to 1, and the counter
    // row is made for that 1.
    EXPECT_EQ(coluna("NFSE_SERIE_RPS").toString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(contadores(QStringLiteral("1")), 1);

    // A new series can be numbered at once: its counter row came with the save.
    v.Serie = QStringLiteral("7");
    c.Salvar(v);
    EXPECT_EQ(contadores(QStringLiteral("7")), 1);
    TDmNFSe dm(*dados);
    EXPECT_EQ(dm.SerieRPS(), QStringLiteral("7"));
    EXPECT_EQ(dm.ProximoNumeroRPS(), 1);
    // Saving the same series again must leave its counter alone. The next number is 2, so the row
    // was neither duplicated nor set back to its start.
    c.Salvar(v);
    EXPECT_EQ(contadores(QStringLiteral("7")), 1);
    EXPECT_EQ(dm.ProximoNumeroRPS(), 2);
}

TEST_F(ConfigNFSeTest, CredenciaisNuncaEmClaroNoBanco)
{
    // A value of an older database, never protected: shown as it is, enciphered by the next save.
    dados->Executa("UPDATE EMPRESA SET NFSE_WS_SENHA = 'senha-antiga', NFSE_WS_USER = 'loja'");
    dados->Commit();
    TConfigNFSe c(*dados);
    TValoresConfigNFSe v = c.Carregar();
    EXPECT_EQ(v.Senha, QStringLiteral("senha-antiga"));
    v.Chave = QString(250, QLatin1Char('T')); // a long token fits once enciphered
    v.Frase = QStringLiteral("frase secreta");
    v.ChaveAut = QStringLiteral("chave-aut");
    c.Salvar(v);
    const std::pair<const char*, QString> segredos[] = {{"NFSE_WS_SENHA", QStringLiteral("senha-antiga")},
                                                        {"NFSE_WS_CHAVE", v.Chave},
                                                        {"NFSE_WS_FRASE", v.Frase},
                                                        {"NFSE_WS_CHAVE_AUT", v.ChaveAut}};
    // Two separate checks: the stored text has the enciphered form, and the plain value does not
    // appear inside it.
    for (const auto& [col, claro] : segredos) {
        const QString guardado = coluna(col).toString();
        EXPECT_TRUE(TCrypt::EhFormaNova(guardado)) << col;
        EXPECT_FALSE(guardado.contains(claro)) << col;
    }
    // The user name is not treated as a secret and stays readable in its column.
    EXPECT_EQ(coluna("NFSE_WS_USER").toString(), QStringLiteral("loja"));
    // A fresh load shows that the stored forms can be deciphered again, the 250-character key
    // included, so nothing was cut off by the column.
    const TValoresConfigNFSe lido = c.Carregar();
    EXPECT_EQ(lido.Senha, QStringLiteral("senha-antiga"));
    EXPECT_EQ(lido.Chave, v.Chave);
    EXPECT_EQ(lido.Frase, v.Frase);
    // Emptied, it is NULL, not an enciphered empty text.
    v.Frase.clear();
    c.Salvar(v);
    EXPECT_TRUE(coluna("NFSE_WS_FRASE").isNull());
}

TEST_F(ConfigNFSeTest, AliquotaDoSimplesEDataDaRevisao)
{
    TConfigNFSe c(*dados);
    TValoresConfigNFSe v = c.Carregar();
    // Point, comma, blanks and a percent sign all have to lead to the same 6.50.
    for (const char* digitado : {"6.5", "6,5", " 6,50 % "}) {
        v.AliquotaSimples = TConfigNFSe::LerAliquota(QLatin1String(digitado));
        c.Salvar(v);
        // Currency keeps four decimals in its raw value, so 6.5 is 65000.
        EXPECT_EQ(Currency::fromVariant(coluna("ALIQUOTA_SIMPLES")), Currency::fromRaw(65000)) << digitado;
        EXPECT_EQ(coluna("ALIQUOTA_SIMPLES_DATA").toDate(), kHoje) << digitado;
    }
    EXPECT_EQ(TConfigNFSe::FormatarAliquota(c.Carregar().AliquotaSimples), QStringLiteral("6,50"));
    // Empty, zero, negative and unreadable input all count as no rate. The loop above left 6.50
    // and a date in the row, so the first pass also shows that a save clears both columns
    // together.
    for (const char* digitado : {"", "0", "-1", "abc"}) {
        v.AliquotaSimples = TConfigNFSe::LerAliquota(QLatin1String(digitado));
        c.Salvar(v);
        EXPECT_TRUE(coluna("ALIQUOTA_SIMPLES").isNull()) << digitado;
        EXPECT_TRUE(coluna("ALIQUOTA_SIMPLES_DATA").isNull()) << digitado;
    }
}

TEST_F(ConfigNFSeTest, NotaDaAliquota)
{
    struct Caso
    {
        const char* crt;
        bool informada;
        QDate revisao;
        QString texto;
        bool laranja;
    };
    // The orange flag marks what needs action: a missing rate, or one whose review is more than 90
    // days old. The last two rows sit on either side of that limit, and a company outside Simples
    // Nacional is not warned at all.
    const Caso casos[] = {
        {"1", false, {}, QStringLiteral("Não informada: a nota sai declarando R$ 0,00 de tributos. Peça o percentual ao contador."), true},
        {"3", false, {}, QStringLiteral("Só vale para empresa do Simples Nacional."), false},
        {"1", true, {}, QStringLiteral("Sem data de revisão."), false},
        {"1", true, kHoje.addDays(-90), QStringLiteral("Revisada em 29/09/2026."), false},
        {"1", true, kHoje.addDays(-91), QStringLiteral("Revisada em 28/09/2026 (há 91 dias) - confirme com o contador."), true},
    };
    for (const Caso& c : casos) {
        const TNotaAliquotaSN n = TConfigNFSe::NotaAliquota(QLatin1String(c.crt), c.informada, c.revisao, kHoje);
        EXPECT_EQ(n.Texto, c.texto);
        EXPECT_EQ(n.Laranja, c.laranja) << n.Texto.toStdString();
    }
}

// The screen offscreen: loads the row, masks the credentials, keeps an indicator missing from the
// list, F2 saves, F4 saves and tests, Esc with pending edits asks first.
TEST_F(ConfigNFSeTest, TelaCarregaGravaETesta)
{
    // The indicator is one that the local list does not have, and the review is 120 days old, past
    // the 90-day limit of the note.
    dados->Executa("UPDATE EMPRESA SET NFSE_PROVEDOR = 'PadraoNacional', NFSE_CIND_OP = '999999', NFSE_WS_SENHA = ?, "
                   "ALIQUOTA_SIMPLES = 4, ALIQUOTA_SIMPLES_DATA = ?",
                   {TCrypt::Crypt(QStringLiteral("C"), QStringLiteral("s3gr3d0")), kHoje.addDays(-120)});
    dados->Commit();
    TDmNFSe dm(*dados);
    TfrmConfigNFSe f(*dados, dm);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configuração NFS-e"));
    EXPECT_EQ(f.lblEmpresa->text(), QStringLiteral("Empresa: LOJA DEMONSTRACAO LTDA  -  Municipio: SAO PAULO/SP"));
    EXPECT_EQ(f.cbProvedor->currentText(), QStringLiteral("PadraoNacional"));
    EXPECT_EQ(f.edtSenha->echoMode(), QLineEdit::Password);
    for (QLineEdit* e : {f.edtChave, f.edtFrase, f.edtChaveAut}) EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.edtSenha->text(), QStringLiteral("s3gr3d0"));
    EXPECT_EQ(f.edtCindOp->currentText(), QStringLiteral("999999 - (codigo fora da tabela local)"));
    EXPECT_EQ(f.edtCindOp->count(), 27);
    EXPECT_EQ(f.edtCindOp->itemText(0), QStringLiteral("050101 - Servico fisico em bem movel - na loja/bancada (assistencia)"));
    EXPECT_EQ(f.edtAliqSN->text(), QStringLiteral("4,00"));
    EXPECT_TRUE(f.lblAliqSNInfo->text().contains(QStringLiteral("(há 120 dias)")));
    EXPECT_EQ(f.cbAmbiente->currentText(), QStringLiteral("Homologação"));

    // Automatic, an empty series, a new rate: F2.
    f.cbProvedor->setCurrentIndex(0);
    f.edtSerie->clear();
    f.edtAliqSN->setText(QStringLiteral("6.5"));
    // setText does not move the focus, so the exit handler is called by hand. The typed rate has
    // no review date until the save stamps it, hence the text below.
    f.edtAliqSNExit();
    EXPECT_EQ(f.lblAliqSNInfo->text(), QStringLiteral("Sem data de revisão."));
    // The answer is an index into the dialog's buttons and must be queued first, because the
    // dialog opens inside sendEvent.
    dialogos->respostas = {0};
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&f, &f2);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.back().texto, QStringLiteral("Configuracao NFS-e gravada."));
    EXPECT_TRUE(coluna("NFSE_PROVEDOR").toString().isEmpty());
    EXPECT_EQ(coluna("NFSE_SERIE_RPS").toString().trimmed(), QStringLiteral("1"));
    // The list shows a code followed by a description, but only the code is written back.
    EXPECT_EQ(coluna("NFSE_CIND_OP").toString().trimmed(), QStringLiteral("999999"));
    EXPECT_EQ(Currency::fromVariant(coluna("ALIQUOTA_SIMPLES")), Currency::fromRaw(65000));
    EXPECT_EQ(coluna("ALIQUOTA_SIMPLES_DATA").toDate(), kHoje);
    EXPECT_EQ(f.lblAliqSNInfo->text(), QStringLiteral("Revisada em 28/12/2026."));
    EXPECT_TRUE(TCrypt::EhFormaNova(coluna("NFSE_WS_SENHA").toString()));
    EXPECT_EQ(contadores(QStringLiteral("1")), 1);

    // F4: saves, then checks the configuration (no call to the city hall).
    f.edtUser->setText(QStringLiteral("usuario"));
    dialogos->respostas = {0};
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(&f, &f4);
    ASSERT_EQ(dialogos->registros.size(), 2);
    // The provider was left on automatic, so the name in the message is the one worked out for
    // this company. Only the start of the message is compared.
    EXPECT_TRUE(dialogos->registros.back().texto.startsWith(
        QStringLiteral("Configuracao OK.\r\n\r\nProvedor efetivo: PadraoNacional\r\nSerie RPS: 1\r\n")))
        << dialogos->registros.back().texto.toStdString();
    EXPECT_EQ(coluna("NFSE_WS_USER").toString(), QStringLiteral("usuario"));

    // Changed behind the open screen: the test button has to read the company again to notice it.
    dados->Executa("UPDATE EMPRESA SET CIDADE = 'LUGAR NENHUM'");
    dados->Commit();
    dialogos->respostas = {0};
    f.btnTestarClick();
    EXPECT_EQ(dialogos->registros.back().texto,
              QStringLiteral("Configuracao INCOMPLETA:\r\nMunicipio da empresa (\"LUGAR NENHUM\") nao encontrado na "
                             "tabela IBGE. Confira o cadastro da empresa."));

    // A pending edit: Esc asks; "Cancelar" keeps the screen open, "Não" closes without saving.
    f.edtUser->setText(QStringLiteral("outro"));
    // Qt emits textEdited for typing but not for setText, so the signal is sent by hand to make
    // this count as a user's edit.
    emit f.edtUser->textEdited(QStringLiteral("outro"));
    dialogos->respostas = {2};
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &esc);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(dialogos->registros.back().texto,
              QStringLiteral("Existem alterações não gravadas. Deseja gravá-las antes de sair?"));
    dialogos->respostas = {1};
    QApplication::sendEvent(&f, &esc);
    EXPECT_FALSE(f.isVisible());
    // Still the name that F4 saved, so the pending "outro" was dropped.
    EXPECT_EQ(coluna("NFSE_WS_USER").toString(), QStringLiteral("usuario"));
}
