/*
 * Lets the cashier complete a customer's registration in memory and hands the result back as a
 * copy; nothing is stored here. The constructor loads the boxes from the given record, leaving a
 * box can adjust the taxpayer type or look up the town code, and saving tries that lookup once
 * more before accepting. The caller then reads Cadastro(), which lays the boxes over the original
 * record.
 */
#include "pos/checkout/telas/CompletarCliente.h"

#include "common/dados/Dados.h"
#include "pos/checkout/ConsultasCheckout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The object name lets the box be found by name, and the parent owns it. The maximum length
// applies to the initial text too, so a longer stored value is cut on loading.
QLineEdit* caixa(const char* nome, const QString& texto, int tamanho, QWidget* pai)
{
    auto* e = new QLineEdit(texto, pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    return e;
}

} // namespace

TFrmCompletarCliente::TFrmCompletarCliente(TDados& dados, const TFechamentoVenda::TCadastroClienteNFe& cadastro,
                                           QWidget* parent)
    : QDialog(parent), FDados(dados), m_cadastro(cadastro)
{
    setObjectName(QStringLiteral("frmCompletarCliente"));
    setWindowTitle(QStringLiteral("Completar Cadastro do Cliente"));
    auto* raiz = new QVBoxLayout(this);
    auto* nome = new QLabel(cadastro.razao + QStringLiteral("  ") + cadastro.cnpj, this);
    nome->setObjectName(QStringLiteral("lblCliente"));
    raiz->addWidget(nome);
    auto* f = new QFormLayout;
    cbIsento = new QComboBox(this);
    cbIsento->setObjectName(QStringLiteral("cbIsento"));
    cbIsento->addItem(QStringLiteral("CONTRIBUINTE"), QStringLiteral("0"));
    cbIsento->addItem(QStringLiteral("ISENTO"), QStringLiteral("1"));
    cbIsento->addItem(QStringLiteral("NÃO CONTRIBUINTE"), QStringLiteral("2"));
    cbIsento->setCurrentIndex(std::max(0, cbIsento->findData(cadastro.isento)));
    // A code outside the three known ones leaves the list with no selection. Cadastro() then
    // returns the stored code unchanged, where showing the first entry would silently turn the
    // customer into a CONTRIBUINTE.
    if (cbIsento->findData(cadastro.isento) < 0) cbIsento->setCurrentIndex(-1);
    f->addRow(QStringLiteral("Tipo de Cont.:"), cbIsento);
    edtIE = caixa("edtIE", cadastro.ie, 20, this);
    f->addRow(QStringLiteral("Inscrição Estadual:"), edtIE);
    edtEndereco = caixa("edtEndereco", cadastro.endereco, 50, this);
    f->addRow(QStringLiteral("Endereço:"), edtEndereco);
    edtNumero = caixa("edtNumero", cadastro.numero, 10, this);
    f->addRow(QStringLiteral("Número:"), edtNumero);
    edtBairro = caixa("edtBairro", cadastro.bairro, 35, this);
    f->addRow(QStringLiteral("Bairro:"), edtBairro);
    edtCEP = caixa("edtCEP", cadastro.cep, 9, this);
    // The hyphen is optional and the last three digits may be incomplete: 12345-678, 12345678 and
    // 12345 all pass. The length of 9 leaves room for the hyphenated form.
    edtCEP->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{5}-?[0-9]{0,3}")), edtCEP));
    f->addRow(QStringLiteral("CEP:"), edtCEP);
    edtMunicipio = caixa("edtMunicipio", cadastro.municipio, 35, this);
    f->addRow(QStringLiteral("Município:"), edtMunicipio);
    edtUF = caixa("edtUF", cadastro.uf, 2, this);
    f->addRow(QStringLiteral("UF:"), edtUF);
    // A code of zero or less is shown as an empty box, because BuscarCodigoMunicipio fills the box
    // only when it is empty; a visible 0 would block the lookup.
    edtCodMun = caixa("edtCodMun", cadastro.codmun > 0 ? QString::number(cadastro.codmun) : QString(), 7, this);
    edtCodMun->setValidator(new QIntValidator(0, 9999999, edtCodMun));
    f->addRow(QStringLiteral("Código IBGE:"), edtCodMun);
    edtEmail = caixa("edtEmail", cadastro.email, 60, this);
    f->addRow(QStringLiteral("E-mail:"), edtEmail);
    raiz->addLayout(f);
    auto* b = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("F5 | Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new QPushButton(QStringLiteral("ESC | Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Without this, Enter in a text box could press one of the buttons and close the form half
    // filled.
    for (auto* p : {btnGravar, btnCancelar}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    raiz->addLayout(b);
    for (auto* e : {edtMunicipio, edtUF})
        connect(e, &QLineEdit::editingFinished, this, &TFrmCompletarCliente::BuscarCodigoMunicipio);
    // Upper-cases while typing. textEdited is not emitted by setText, so the correction does not
    // call this handler again.
    for (auto* e : {edtMunicipio, edtUF})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) e->setText(t.toUpper());
        });
    connect(edtIE, &QLineEdit::editingFinished, this, &TFrmCompletarCliente::edtIEExit);
    connect(btnGravar, &QPushButton::clicked, this, &TFrmCompletarCliente::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCompletarCliente::BuscarCodigoMunicipio()
{
    // A code already in the box wins, so one typed by hand is never overwritten by the lookup.
    if (!edtCodMun->text().trimmed().isEmpty()) return;
    const QString municipio = edtMunicipio->text().trimmed().toUpper();
    const QString uf = edtUF->text().trimmed().toUpper();
    // The query needs a town name and a two-letter state; with either missing the box stays empty
    // and no message appears.
    if (municipio.isEmpty() || uf.size() != 2) return;
    const int codigo = TConsultasCheckout(FDados).CodigoMunicipio(municipio, uf);
    // A result of zero or less counts as not found and leaves the box empty.
    if (codigo > 0) edtCodMun->setText(QString::number(codigo));
}

TFechamentoVenda::TCadastroClienteNFe TFrmCompletarCliente::Cadastro() const
{
    // Starting from the original record keeps the columns that have no box here, such as the name
    // and the CNPJ shown in the label.
    TFechamentoVenda::TCadastroClienteNFe c = m_cadastro;
    c.isento = cbIsento->currentIndex() >= 0 ? cbIsento->currentData().toString() : m_cadastro.isento;
    c.ie = edtIE->text().trimmed();
    c.endereco = edtEndereco->text().trimmed();
    c.numero = edtNumero->text().trimmed();
    c.bairro = edtBairro->text().trimmed();
    c.cep = edtCEP->text().trimmed();
    c.municipio = edtMunicipio->text().trimmed();
    c.uf = edtUF->text().trimmed().toUpper();
    // An empty box converts to 0, the same value the constructor shows as empty.
    c.codmun = edtCodMun->text().trimmed().toInt();
    c.email = edtEmail->text().trimmed();
    return c;
}

void TFrmCompletarCliente::edtIEExit()
{
    // As on the person form: a registration typed makes a contributor; one cleared from a
    // contributor makes a non-contributor; an exempt person stays exempt without one.
    const QString tipo = cbIsento->currentData().toString();
    if (!edtIE->text().trimmed().isEmpty())
        cbIsento->setCurrentIndex(cbIsento->findData(QStringLiteral("0")));
    else if (tipo == QLatin1String("0"))
        cbIsento->setCurrentIndex(cbIsento->findData(QStringLiteral("2")));
}

void TFrmCompletarCliente::btnGravarClick()
{
    // F5 does not move the focus, so a town or state just typed may not have raised
    // editingFinished yet; the lookup is repeated here to cover that case.
    BuscarCodigoMunicipio();
    accept();
}

void TFrmCompletarCliente::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        btnGravarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
