/*
 * Asks the operator for the machine, brand and authorisation code of one card payment and hands
 * them back as a TVinculoPagamento. Capturar builds the dialog, shows it through ServicoJanelas
 * and reads the result only after acceptance. Inside, the chosen machine decides which brands are
 * listed, and the OK handler checks the three inputs before filling FRes. FMaquinas, built over
 * the caller's database, supplies the machines, their brands and their data.
 */
#include "pos/tef/telas/VinculaPagamento.h"

#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVinculaPagamento::TfrmVinculaPagamento(TDados& dados, QWidget* parent) : QDialog(parent), FMaquinas(dados)
{
    setObjectName(QStringLiteral("frmVinculaPagamento"));
    setWindowTitle(QStringLiteral("Vinculacao do Pagamento"));
    auto* layout = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);
    auto* form = new QFormLayout;
    cbMaquina = new QComboBox(this);
    cbMaquina->setObjectName(QStringLiteral("cbMaquina"));
    cbBandeira = new QComboBox(this);
    cbBandeira->setObjectName(QStringLiteral("cbBandeira"));
    edtAutorizacao = new QLineEdit(this);
    edtAutorizacao->setObjectName(QStringLiteral("edtAutorizacao"));
    edtAutorizacao->setMaxLength(60);
    form->addRow(QStringLiteral("Maquina de cartao"), cbMaquina);
    form->addRow(QStringLiteral("Bandeira"), cbBandeira);
    form->addRow(QStringLiteral("Numero de autorizacao (cAut)"), edtAutorizacao);
    layout->addLayout(form);
    auto* botoes = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancel);
    layout->addLayout(botoes);
    connect(btnOk, &QPushButton::clicked, this, &TfrmVinculaPagamento::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: the active machines by name.
    for (const TMaquinaCartao& m : FMaquinas.Ativas()) cbMaquina->addItem(m.nome, m.codigo);
    // A lone machine is preselected; with none or several the index becomes -1, undoing Qt's
    // automatic choice of the first item added, so the operator has to pick.
    cbMaquina->setCurrentIndex(cbMaquina->count() == 1 ? 0 : -1);
    // Called by hand because the signal is connected only afterwards, which also keeps the handler
    // from running while the list fills.
    cbMaquinaChange();
    connect(cbMaquina, &QComboBox::currentIndexChanged, this, [this] { cbMaquinaChange(); });
}

void TfrmVinculaPagamento::cbMaquinaChange()
{
    cbBandeira->clear();
    if (cbMaquina->currentIndex() < 0) return;
    for (const QString& codigo : FMaquinas.Bandeiras(cbMaquina->currentData().toInt()))
        cbBandeira->addItem(uVinculaPagamento::NomeBandeira(codigo), codigo);
    // Same rule as for machines: one brand gives index 0, three give -1, and OK is then refused
    // until one is picked.
    cbBandeira->setCurrentIndex(cbBandeira->count() == 1 ? 0 : -1);
}

// Each failed check returns without accept(), so the dialog stays open with what was entered.
void TfrmVinculaPagamento::btnOkClick()
{
    if (cbMaquina->currentIndex() < 0) {
        TDialogo::Mensagem(QStringLiteral("Selecione a maquina de cartao."));
        return;
    }
    if (cbBandeira->currentIndex() < 0) {
        TDialogo::Mensagem(QStringLiteral("Selecione a bandeira do cartao."));
        return;
    }
    if (edtAutorizacao->text().trimmed().isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Informe o numero de autorizacao do comprovante."));
        edtAutorizacao->setFocus();
        return;
    }
    // Starts from an empty result, then lays the operator's brand and code over the machine's
    // data; the order keeps that data from replacing them.
    FRes = {};
    FMaquinas.DadosDaMaquina(cbMaquina->currentData().toInt(), FRes);
    FRes.bandeira = cbBandeira->currentText();
    FRes.codigoBandeira = cbBandeira->currentData().toString();
    FRes.autorizacao = edtAutorizacao->text().trimmed();
    accept();
}

void TfrmVinculaPagamento::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, except on a button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(focusWidget())) {
        // Left to QDialog, Enter in a field would press the default button and could submit a
        // half-filled form.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmVinculaPagamento::Capturar(TDados& dados, const QString& descricao, TVinculoPagamento& vinculo,
                                    QWidget* parent)
{
    // Cleared before showing, so a cancelled dialog leaves no earlier binding in the output.
    vinculo = {};
    TfrmVinculaPagamento f(dados, parent);
    f.lblInfo->setText(descricao);
    const int r = ServicoJanelas::Atual().Exibir(f);
    if (r != QDialog::Accepted) return false;
    vinculo = f.Resultado();
    return true;
}

bool TfrmVinculaPagamento::Capturar(TDados& dados, const QString& descricao, QString& cnpj, QString& idTerminal,
                                    QString& bandeira, QString& autorizacao, QWidget* parent)
{
    TVinculoPagamento v;
    const bool ok = Capturar(dados, descricao, v, parent);
    // Copied even on cancel: the four outputs then receive the values of an empty binding, so
    // callers must test the return.
    cnpj = v.cnpjAdquirente;
    idTerminal = v.idTerminal;
    bandeira = v.bandeira;
    autorizacao = v.autorizacao;
    return ok;
}
