// "Boletos Emitidos": the register of issued boletos listed offscreen over a throwaway database:
// the opening period and company, newest first, the origin, the search with an apostrophe, the
// status filter, "Abrir PDF" (only an existing PDF under the program's Boleto folder, opened
// through the recording opener) and "Copiar Linha" onto the clipboard.
#include "backoffice/finance/boleto/telas/FrmGERENCIADORconsulta.h"
#include "common/base/Ambiente.h"
#include "common/integracao/Programas.h"
#include "payments/boleto/CodigoBarras.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Derived from a 44-digit bar code by the program's own conversion, so its check digits agree with
// the rest of the line.
const QString kLinha = boleto::LinhaDigitavel("75691100000000100001432701012345670010000000");

class Gerenciador : public testsupport::BancoTeste
{
protected:
    QString exe;
    // A second TDados on the same database, given exe as its folder, so the Boleto folder it works
    // with lies inside the throwaway one.
    std::unique_ptr<TDados> d;
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    // The recording opener writes into this list, so it is declared before abridor and outlives
    // it.
    QList<QUrl> abertos;
    std::optional<TServico<TAbridorUrl>::Troca> abridor;

    void SetUp() override
    {
        BancoTeste::SetUp();
        exe = pasta.filePath("exe") + "/";
        QDir().mkpath(exe + "Boleto/122026");
        d = std::make_unique<TDados>(nullptr, exe);
        ASSERT_TRUE(d->Conectar(dados->Config()));
        d->idEmpresa = 1;
        // The opening period is counted back from this date: 20, 26, 27 and 28 December fall
        // inside the 30 days, 1 November does not.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 28), QTime(10, 0))));
        abridor.emplace(std::make_unique<testsupport::AbridorRegistra>(abertos));
        for (const char* e : {"INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA UM')",
                              "INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'LOJA DOIS')",
                              "INSERT INTO PESSOA (CODIGO, RAZAO, CLI) VALUES (10, 'JOSE D''AVILA', 'S')"})
            d->Executa(QString::fromLatin1(e));
        // One receivable for each company; a boleto belongs to the company of the receivable it
        // points to.
        const auto conta = [&](int codigo, int empresa) {
            d->Executa("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, VALOR, VL_RESTANTE, SITUACAO, "
                       "FKEMPRESA) VALUES (?, '2026-12-01', 10, 'X', '2027-01-10', 10, 10, 'A', ?)",
                       {codigo, empresa});
        };
        conta(1, 1);
        conta(2, 2);
        linha(1, "JOSE D'AVILA", "REGISTRADO", 1, QDate(2026, 12, 27), kLinha, exe + "Boleto/122026/Boleto_1.pdf");
        // Neither status nor receivable: the list still shows it, with the origin "Outros".
        linha(2, "MARIA SOUZA", "", 0, QDate(2026, 12, 20), "", "");
        // Its receivable belongs to company 2, so it must stay out of each listing although its
        // date is in the period.
        linha(3, "OUTRA LOJA", "REGISTRADO", 2, QDate(2026, 12, 26), kLinha, "");
        linha(4, "ANTIGO", "", 0, QDate(2026, 11, 1), "", "");
        // QString() stores a NULL status, where row 2 stores an empty one; the filter for boletos
        // not registered has to return both. Its PDF path names a file that is never created.
        linha(5, "PEDRO DAVILA", QString(), 0, QDate(2026, 12, 28), "", exe + "Boleto/122026/apagado.pdf");
        d->Commit();
    }
    void TearDown() override
    {
        abridor.reset();
        ambiente.reset();
        // Released before the base class tears down, so that this connection is no longer open on
        // the database by then.
        d.reset();
        BancoTeste::TearDown();
    }
    // A null status and a receivable of 0 are written as typed NULLs, so that "no receivable" does
    // not become a reference to code 0. The stored answer carries the code, which lets a test tell
    // whose answer is on screen.
    void linha(int codigo, const QString& nome, const QString& status, int receber, const QDate& dia,
               const QString& linhaDig, const QString& pdf)
    {
        d->Executa("INSERT INTO BOLETO_GERENCIADOR (CODIGO, SACADO_NOME_SACADO, STATUS, FK_CRECEBER, DATA_PROCESSAMENTO, "
                   "LINHA_DIGITAVEL, PATH_PDF_BOLETO, NUMERO_DOCUMENTO, VALOR_DOCUMENTO, RETORNO_WEB_SERVICE) VALUES "
                   "(?, ?, ?, ?, ?, ?, ?, ?, 10, ?)",
                   {codigo, nome, status.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(status),
                    receber > 0 ? QVariant(receber) : QVariant(QMetaType(QMetaType::Int)), dia, linhaDig, pdf,
                    QString::number(100 + codigo), QStringLiteral("{\"resultado\":%1}").arg(codigo)});
    }
    static QStringList codigos(TfrmGERENCIADORconsulta& f)
    {
        QStringList r;
        for (int i = 0; i < f.DBGrid->rowCount(); ++i) r << f.DBGrid->item(i, 0)->text();
        return r;
    }
    // Gives empty text when no dialog was recorded, so a missing message fails the comparison and
    // does not read past the list.
    QString ultima() const { return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto; }
};

TEST_F(Gerenciador, ListaFiltrosEPesquisaComApostrofo)
{
    TfrmGERENCIADORconsulta f(*d);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Boletos Emitidos (Gerenciador)");
    EXPECT_FALSE(f.btnNovo->isVisible());
    EXPECT_FALSE(f.btnAlterar->isVisible());
    EXPECT_FALSE(f.btnDeletar->isVisible());
    // The last 30 days of this company's boletos (and those of no company), newest code first.
    EXPECT_EQ(codigos(f), (QStringList{"5", "2", "1"}));
    EXPECT_EQ(f.DBGrid->horizontalHeaderItem(2)->text(), "Origem");
    // Row 2 is boleto 1, which has a receivable; row 1 is boleto 2, which has none.
    EXPECT_EQ(f.DBGrid->item(2, 2)->text(), "Contas a Receber");
    EXPECT_EQ(f.DBGrid->item(1, 2)->text(), "Outros");
    // Opens on the answer of boleto 5, the first row.
    EXPECT_EQ(f.memRetorno->toPlainText(), "{\"resultado\":5}");

    // The apostrophe counts and the case does not: "D'AVILA" finds boleto 1 and "davila" finds
    // only 5. Status 0 filters nothing, 1 gives the registered ones and 2 the rest. Text that
    // looks like SQL is searched as plain text, so it matches nothing and the five rows remain.
    struct Caso
    {
        const char* texto;
        int status;
        QStringList esperado;
    } casos[] = {
        {"D'AVILA", 0, {"1"}},
        {"davila", 0, {"5"}},
        {"", 1, {"1"}},
        {"", 2, {"5", "2"}},
        {"'; DELETE FROM BOLETO_GERENCIADOR; --", 0, {}},
        {"", 0, {"5", "2", "1"}},
    };
    for (const Caso& c : casos) {
        // Each change has to reload the list by itself: from the third case to the fourth the text
        // stays empty, and setText with the same text signals nothing.
        f.cbStatus->setCurrentIndex(c.status);
        f.edtTextoPesquisa->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(codigos(f), c.esperado) << c.texto << " " << c.status;
    }
    EXPECT_EQ(d->Valor("SELECT COUNT(*) FROM BOLETO_GERENCIADOR").toInt(), 5);
    f.dtpDataIni->setDate(QDate(2026, 10, 1));
    EXPECT_EQ(codigos(f), (QStringList{"5", "4", "2", "1"}));
}

TEST_F(Gerenciador, AbrirPdfSoDaPastaBoletoECopiarLinha)
{
    QFile bom(exe + "Boleto/122026/Boleto_1.pdf");
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    bom.write("%PDF-1.4\n");
    bom.close();
    // Lies in the right folder with the wrong extension; fora.pdf below is the reverse.
    QFile programa(exe + "Boleto/122026/virus.exe");
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    programa.close();
    QFile fora(pasta.filePath("fora.pdf"));
    ASSERT_TRUE(fora.open(QIODevice::WriteOnly));
    fora.write("%PDF-1.4\n");
    fora.close();

    TfrmGERENCIADORconsulta f(*d);
    f.show();
    // Looks the row up by code because its position depends on the filter and the order; an
    // unknown code leaves the selection where it was.
    const auto linhaDe = [&](const char* codigo) {
        for (int i = 0; i < f.DBGrid->rowCount(); ++i)
            if (f.DBGrid->item(i, 0)->text() == QLatin1String(codigo)) f.DBGrid->setCurrentCell(i, 0);
    };
    // The path with ".." begins with the Boleto folder but resolves to fora.pdf, which exists, so
    // the path must be resolved before its folder is compared.
    struct Caso
    {
        const char* nome;
        QString caminho;
        const char* mensagem; // start; empty: opened
    } casos[] = {
        {"no PDF", "", "Este boleto não possui PDF gravado"},
        {"a program", exe + "Boleto/122026/virus.exe", "Somente o PDF de um boleto"},
        {"outside Boleto", pasta.filePath("fora.pdf"), "Somente o PDF de um boleto"},
        {"through ..", exe + "Boleto/../../fora.pdf", "Somente o PDF de um boleto"},
        {"deleted", exe + "Boleto/122026/apagado.pdf", "O arquivo PDF não foi encontrado:\r\n"},
        {"the slip", exe + "Boleto/122026/Boleto_1.pdf", ""},
    };
    for (const Caso& c : casos) {
        d->Executa("UPDATE BOLETO_GERENCIADOR SET PATH_PDF_BOLETO = ? WHERE CODIGO = 2", {c.caminho});
        d->Commit();
        // The path was changed behind the screen's back, so the list is read again before the row
        // is chosen.
        f.btnAtualizarClick();
        linhaDe("2");
        // Emptied for each case, so that one URL, or one message, can be credited to this click.
        abertos.clear();
        dialogos->registros.clear();
        f.btnAbrirPdfClick();
        if (*c.mensagem) {
            EXPECT_TRUE(ultima().startsWith(QString::fromUtf8(c.mensagem))) << c.nome << ": " << ultima().toStdString();
            EXPECT_TRUE(abertos.isEmpty()) << c.nome;
        } else {
            EXPECT_TRUE(dialogos->registros.isEmpty()) << c.nome;
            ASSERT_EQ(abertos.size(), 1) << c.nome;
            // Compared in canonical form because the same file may be reached through differently
            // written paths.
            EXPECT_EQ(QFileInfo(abertos.first().toLocalFile()).canonicalFilePath(), QFileInfo(bom).canonicalFilePath());
        }
    }

    linhaDe("1");
    QGuiApplication::clipboard()->clear();
    f.btnCopiarLinhaClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLinha);
    EXPECT_EQ(ultima(), "Linha digitável copiada para a área de transferência.");
    linhaDe("2");
    f.btnCopiarLinhaClick();
    EXPECT_EQ(ultima(), "Este boleto não possui linha digitável gravada.");
    // A refused copy must leave the clipboard alone, so it still holds the line of boleto 1.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLinha);
}

} // namespace
