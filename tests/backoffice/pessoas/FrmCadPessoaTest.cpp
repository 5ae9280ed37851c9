/*
 * Fills the person form through its widgets, presses save and compares the row left in PESSOA with
 * what was typed. The code of the saved person comes back through the form's "codigo" property,
 * and the tests use it to find the row. Separate forms cover a natural person, a legal person's
 * mask and a person without a document.
 */
#include "backoffice/pessoas/telas/FrmCadPessoa.h"
#include "tests/support/db/PessoasTeste.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class FormPessoa : public testsupport::PessoasTeste
{
};

TEST_F(FormPessoa, SaveWritesTheFieldsAndHandsBackTheCode)
{
    pessoas::TfrmCadPessoa f(*dados);
    f.Abrir(0);
    f.edtCNPJ->setText("39053344705");
    EXPECT_EQ(f.edtCNPJ->text(), "390.533.447-05"); // a natural person's mask
    f.edtRAZAO->setText("ANA DO FORM");
    f.edtENDERECO->setText("RUA A");
    f.edtNUMERO->setText("1");
    f.edtBAIRRO->setText("CENTRO");
    f.edtCEP->setText("01001000");
    f.edtEMAIL1->setText("ana@exemplo.com");
    // Typed with a point for thousands and a comma for decimals; the column must end up holding
    // 1234.50.
    f.edtLIMITE->setText("1.234,50");
    f.edtDT_NASC->setText("10/05/1990");
    // The town is chosen by the code kept as item data, so the test does not depend on the order
    // of the list.
    f.cbCidade->setCurrentIndex(f.cbCidade->findData(3509502));
    f.cxGravarClick();
    const int codigo = f.property("codigo").toInt();
    ASSERT_GT(codigo, 0) << Textos().join(" | ").toStdString();
    QSqlQuery q = dados->Executa("SELECT CNPJ, RAZAO, FANTASIA, LIMITE, DT_NASC, CODMUN FROM PESSOA WHERE CODIGO = ?", {codigo});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "390.533.447-05");
    EXPECT_EQ(q.value(1).toString(), "ANA DO FORM");
    EXPECT_EQ(Currency::fromVariant(q.value(3)).toString(2), "1234.50");
    EXPECT_EQ(q.value(4).toDate(), QDate(1990, 5, 10));
    EXPECT_EQ(q.value(5).toInt(), 3509502);

    // A legal person's mask takes letters (upper-cased) in the first twelve positions; an empty
    // masked field stores no document.
    pessoas::TfrmCadPessoa j(*dados);
    j.Abrir(0);
    j.cbTIPO->setCurrentIndex(j.cbTIPO->findData(QString::fromUtf8("JURÍDICA")));
    // The mask has to be that of a legal person before the text is set, since the field formats
    // and filters the text as it goes in.
    j.AjustaMascaraDocumento();
    j.edtCNPJ->setText("12abc34501de35");
    EXPECT_EQ(j.edtCNPJ->text(), "12.ABC.345/01DE-35");
    pessoas::TfrmCadPessoa vazio(*dados);
    vazio.Abrir(0);
    vazio.edtRAZAO->setText("SEM DOCUMENTO");
    vazio.edtENDERECO->setText("RUA A");
    vazio.edtNUMERO->setText("1");
    vazio.edtBAIRRO->setText("CENTRO");
    vazio.edtCEP->setText("01001000");
    vazio.cxGravarClick();
    ASSERT_GT(vazio.property("codigo").toInt(), 0) << Textos().join(" | ").toStdString();
    // COALESCE and trimmed() make NULL, an empty string and blanks count alike as no document. A
    // leftover mask such as dots and a dash would fail.
    EXPECT_EQ(dados->Valor("SELECT COALESCE(CNPJ, '') FROM PESSOA WHERE CODIGO = ?", {vazio.property("codigo")})
                  .toString()
                  .trimmed(),
              "");
}

} // namespace
