/*
 * Checks the listing of issued NFC-e and NF-e over a period, both through the query class and
 * through the form that shows it. Rows are inserted straight into the two master tables under a
 * fixed clock, then filtered, and the numbers, totals and grid contents are compared. The clock
 * and company set in SetUp decide the default period and the rows that count, so they must be in
 * place before a form is built.
 */
#include "backoffice/nfe/DocumentosEmitidos.h"
#include "backoffice/nfe/telas/FrmDfe.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// The issued documents of a company on a fixed day (the 15th of March).
class DocumentosEmitidos : public testsupport::BancoTeste
{
protected:
    // Empty until SetUp fills it, and held as a member so that the fixed clock lasts for the whole
    // test body.
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 15), QTime(10, 0))));
        dados->idEmpresa = 1;
    }

    // NUMERO is 100 plus the code and CHAVE is "K" plus the code, so code 2 gives number 102 and
    // key K2.
    void nfce(int codigo, const char* situacao, const QDate& data, const char* total, const char* modelo = "65",
              int empresa = 1)
    {
        dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, DATA_EMISSAO, "
                       "TOTAL, CHAVE) VALUES (?, ?, ?, '1', ?, ?, ?, ?, ?)",
                       {codigo, empresa, QString::fromLatin1(modelo), 100 + codigo, QString::fromLatin1(situacao), data,
                        QString::fromLatin1(total), QStringLiteral("K%1").arg(codigo)});
    }
    // Numbers start from 200 here, so a row that lands in the wrong list shows up by its number.
    void nfe(int codigo, const char* situacao, const QDate& data, const char* total, int empresa = 1)
    {
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, DATA_EMISSAO, "
                       "TOTAL, CHAVE) VALUES (?, ?, '55', '1', ?, ?, ?, ?, ?)",
                       {codigo, empresa, 200 + codigo, QString::fromLatin1(situacao), data, QString::fromLatin1(total),
                        QStringLiteral("N%1").arg(codigo)});
    }
    // Keeps the order of the list, so comparing the result also checks the sorting.
    static QStringList numeros(const QVector<TDocumentoEmitido>& l)
    {
        QStringList r;
        for (const auto& d : l) r << QString::number(d.Numero);
        return r;
    }
};

TEST_F(DocumentosEmitidos, PeriodoPadraoDoPrimeiroDoMesAHoje)
{
    EXPECT_EQ(TDocumentosEmitidos::InicioPadrao(), QDate(2026, 3, 1));
    EXPECT_EQ(TDocumentosEmitidos::FimPadrao(), QDate(2026, 3, 15));
    TFrmdfe f(*dados);
    EXPECT_EQ(f.MaskInicio->text(), "01/03/2026");
    EXPECT_EQ(f.MaskFim->text(), "15/03/2026");
}

// Which rows are issued documents: NFC-e not "D"/"G"/"O" of model 65; NF-e not "1"/"4" ("7", issued
// in contingency, is valid and counted); other companies and days outside the period are left out.
TEST_F(DocumentosEmitidos, ListaENumeraOsEmitidosDoPeriodo)
{
    const QDate d(2026, 3, 10);
    nfce(1, "T", d, "10.50");
    nfce(2, "C", d, "1.25");
    nfce(3, "G", d, "99.00");
    nfce(4, "O", d, "99.00");
    nfce(5, "D", d, "99.00");
    nfce(6, "T", d, "99.00", "59");
    nfce(7, "T", QDate(2026, 2, 28), "99.00");
    nfce(8, "T", d, "99.00", "65", 2);
    nfe(1, "2", d, "100.00");
    nfe(2, "3", d, "20.00");
    // Dated on the last day of the period, which is included; code 6 falls one day later and is
    // not.
    nfe(3, "7", QDate(2026, 3, 15), "5.00");
    nfe(4, "1", d, "99.00");
    nfe(5, "4", d, "99.00");
    nfe(6, "2", QDate(2026, 3, 16), "99.00");

    const TDocumentosDoPeriodo r = TDocumentosEmitidos(*dados).Filtrar(QDate(2026, 3, 1), QDate(2026, 3, 15));
    // Codes 3 to 5 drop out by status, 6 by model, 7 by date and 8 by company, which leaves 10.50
    // + 1.25 = 11.75.
    EXPECT_EQ(numeros(r.NFCe), (QStringList{"101", "102"}));
    EXPECT_EQ(numeros(r.NFe), (QStringList{"201", "202", "203"}));
    EXPECT_EQ(r.TotalNFCe.toString(2), "11.75");
    EXPECT_EQ(r.TotalNFe.toString(2), "125.00");
    EXPECT_EQ(TDocumentosEmitidos::Formatar(r.TotalGeral()), "136,75");

    TFrmdfe f(*dados);
    f.FormShow();
    EXPECT_EQ(f.gridNFCe->rowCount(), 2);
    EXPECT_EQ(f.gridNFe->rowCount(), 3);
    // Indexes start at zero: row 2 is the third NF-e, number 203, and column 3 holds its total.
    EXPECT_EQ(f.gridNFe->item(2, 3)->text(), "5,00");
    EXPECT_EQ(f.lblTotalNFCe->text(), "11,75");
    EXPECT_EQ(f.lblTotalNFe->text(), "125,00");
    EXPECT_EQ(f.lblTotalGeral->text(), "136,75");
}

TEST_F(DocumentosEmitidos, PeriodoVazioMostraZeroTresVezes)
{
    TFrmdfe f(*dados);
    f.FormShow();
    EXPECT_EQ(f.gridNFCe->rowCount(), 0);
    EXPECT_EQ(f.lblTotalNFCe->text(), "0,00");
    EXPECT_EQ(f.lblTotalNFe->text(), "0,00");
    EXPECT_EQ(f.lblTotalGeral->text(), "0,00");
}

TEST_F(DocumentosEmitidos, DataInvalidaDeixaAsGradesComoEstavam)
{
    nfce(1, "T", QDate(2026, 3, 10), "10.00");
    TFrmdfe f(*dados);
    f.FormShow();
    ASSERT_EQ(f.gridNFCe->rowCount(), 1);
    // February has no 31st, so the text fits the mask but is not a date.
    f.MaskInicio->setText("31/02/2026");
    f.btnFiltrarClick();
    EXPECT_EQ(f.gridNFCe->rowCount(), 1);
    EXPECT_EQ(f.lblTotalNFCe->text(), "10,00");
    // Must stop the test when it fails, because last() needs a list that is not empty.
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Data inválida!");
}

} // namespace
