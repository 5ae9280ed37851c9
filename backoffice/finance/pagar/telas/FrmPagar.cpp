/*
 * Shows the payables list and the three dialogs opened from it: the payable's form, the payment of
 * one payable and the payment of a batch. The dialogs copy their fields into a model object, let
 * it calculate or save, and show the refusal or exception that comes back, moving the focus to the
 * field at fault. In the list, Filtrar copies the filter fields to m_consulta, keeps the result in
 * m_lista and Mostrar draws it; grid row i is always m_lista.linhas[i], so the two must change
 * together. After a dialog closes, the list is read again and the row is found by its code.
 */
#include "backoffice/finance/pagar/telas/FrmPagar.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QColor>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {
const QString kData = QStringLiteral("dd/MM/yyyy");

// Exceptions end here as a message box, so a failure in a slot does not escape into Qt's event
// loop.
void erro(const std::exception& e)
{
    TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
}

void mostrarRecusa(const TRecusaPagar& r)
{
    if (r.erro)
        TDialogo::Erro(QStringLiteral("Erro"), r.mensagem);
    else
        TDialogo::Avisar(QStringLiteral("Atenção"), r.mensagem);
}

QString textoData(const QDate& d)
{
    return d.isValid() ? d.toString(kData) : QString();
}

// An incomplete or impossible date becomes an invalid QDate; the model, not the screen, decides
// whether that is refused.
QDate lerData(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), kData);
}

// Blank or unreadable text counts as 0, so clearing a percentage or an amount means "none" and
// raises nothing.
Currency lerValor(const QLineEdit* e)
{
    return LerMoedaBr(e->text()).value_or(Currency());
}

// Replaces the items and selects the one whose code is `atual`. Signals are blocked, so filling a
// box never looks like a choice by the user. A code that is not in the list leaves the box without
// a selection (-1), which codigo() reads back as 0.
void preencher(QComboBox* c, const std::vector<TItemLookup>& itens, int atual)
{
    const QSignalBlocker b(c);
    c->clear();
    for (const TItemLookup& i : itens) c->addItem(i.descricao, i.codigo);
    const int k = c->findData(atual);
    c->setCurrentIndex(k >= 0 ? k : (atual == 0 && c->count() > 0 && c->itemData(0).toInt() == 0 ? 0 : -1));
}

// The item's code is kept as its data, not read from its text. No selection answers 0, the same
// value the models receive for "nothing chosen".
int codigo(const QComboBox* c)
{
    return c->currentIndex() >= 0 ? c->currentData().toInt() : 0;
}

QComboBox* caixaLista(const char* nome, QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(false);
    return c;
}

// For calculated amounts: without focus, Tab and Enter pass over them to the next field the user
// can fill.
QLineEdit* somenteLeitura(QLineEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QLineEdit* valor(const char* nome, QWidget* pai, TTeclasTela* teclas)
{
    QLineEdit* e = CampoTela(nome, pai);
    e->setAlignment(Qt::AlignRight);
    teclas->CampoValor(e, QStringLiteral(",."));
    return e;
}

// A field left (focus out or Enter): `acao` runs once per edit.
void aoSair(QLineEdit* e, QObject* dono, std::function<void()> acao)
{
    // `dono` is the connection's context, so it ends with the dialog and the `this` captured by
    // the action is never used after that.
    QObject::connect(e, &QLineEdit::editingFinished, dono, acao);
}
} // namespace

// ================================================================================================
// Cadastro de Contas à Pagar

TfrmCadPagar::TfrmCadPagar(TDados& dados, const TContaPagar& c, bool inserindo, QWidget* parent)
    : QDialog(parent), FDados(dados), m_cad(dados), m_c(c), m_inserindo(inserindo)
{
    setObjectName(QStringLiteral("frmCadPagar"));
    setWindowTitle(QStringLiteral("Cadastro de Contas à Pagar"));
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // Created before the fields because valor() registers the amount field with it.
    auto* teclas = new TTeclasTela(this);
    edtCodigo = somenteLeitura(CampoTela("edtCodigo", this));
    f->addRow(QStringLiteral("Código"), edtCodigo);
    edtEmissao = CampoDataTela("edtEmissao", this);
    f->addRow(QStringLiteral("Emissão"), edtEmissao);
    edtDocumento = CampoTela("edtDocumento", this, 15);
    f->addRow(QStringLiteral("Documento"), edtDocumento);
    edtEmpresa = CampoTela("edtEmpresa", this);
    edtEmpresa->setReadOnly(true);
    edtEmpresa->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Empresa"), edtEmpresa);
    cbFornecedor = caixaLista("cbFornecedor", this);
    cbFornecedor->setMinimumWidth(380);
    f->addRow(QStringLiteral("Fornecedor"), cbFornecedor);
    edtVencimento = CampoDataTela("edtVencimento", this);
    f->addRow(QStringLiteral("Vencimento"), edtVencimento);
    edtHistorico = CampoTela("edtHistorico", this, 50);
    f->addRow(QStringLiteral("Histórico"), edtHistorico);
    edtValor = valor("edtValor", this, teclas);
    f->addRow(QStringLiteral("Valor"), edtValor);
    edtParcelas = new QSpinBox(this);
    edtParcelas->setObjectName(QStringLiteral("edtParcelas"));
    // The same limits Gravar accepts for the number of instalments.
    edtParcelas->setRange(1, 1000);
    edtParcelas->setValue(1);
    f->addRow(QStringLiteral("Nº Parcelas"), edtParcelas);
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    bl->addStretch();
    bl->addWidget(btnSalvar);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);
    for (QLineEdit* e : {edtDocumento, edtHistorico}) Maiusculas(e);
    teclas->Ao(Qt::Key_F5, [this] { btnSalvarClick(); });
    // Escape goes through the confirmation instead of QDialog's own immediate close.
    teclas->Ao(Qt::Key_Escape, [this] { btnSairClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmCadPagar::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadPagar::btnSairClick);

    std::vector<TItemLookup> fornecedores = m_cad.Fornecedores();
    // A creditor that is no supplier (a refund's customer, a technician) is still shown.
    bool achou = m_c.fornecedor <= 0;
    for (const TItemLookup& i : fornecedores) achou = achou || i.codigo == m_c.fornecedor;
    // Without this item the box would have no selection and saving would send creditor 0 in place
    // of the real one.
    if (!achou) fornecedores.insert(fornecedores.begin(), TItemLookup{m_c.fornecedor, FDados.PegaNomePessoa(m_c.fornecedor)});
    preencher(cbFornecedor, fornecedores, m_c.fornecedor);
    // A new payable opens with no supplier chosen, so the first one in the list is not saved by
    // oversight.
    if (m_c.fornecedor <= 0) cbFornecedor->setCurrentIndex(-1);
    edtCodigo->setText(QString::number(m_c.codigo));
    edtEmissao->setText(textoData(m_c.data));
    edtDocumento->setText(m_c.doc);
    edtEmpresa->setText(FDados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed());
    edtVencimento->setText(textoData(m_c.vencimento));
    edtHistorico->setText(m_c.historico);
    edtValor->setText(MoedaBr(m_c.valor));
    if (!m_inserindo) {
        // Instalments exist only when inserting; in an edit the field stays at 1 and is merely
        // shown.
        edtParcelas->setEnabled(false);
        // The amount and creditor of these rows belong to the purchase or service order that wrote
        // them, so they can be seen here but not changed.
        if (m_c.DeOutraOrigem()) {
            edtValor->setReadOnly(true);
            cbFornecedor->setEnabled(false);
        }
    }
    edtEmissao->setFocus();
}

TfrmCadPagar::~TfrmCadPagar() = default;

// Works on a copy of the payable, passed to Gravar by reference. m_c is replaced only after a
// successful save, so a refusal or a database failure leaves the dialog open with the typed fields
// and the original data intact.
void TfrmCadPagar::btnSalvarClick()
{
    TContaPagar c = m_c;
    c.data = lerData(edtEmissao);
    c.doc = edtDocumento->text();
    c.fornecedor = codigo(cbFornecedor);
    c.vencimento = lerData(edtVencimento);
    c.historico = edtHistorico->text();
    c.valor = lerValor(edtValor);
    TRecusaPagar r;
    try {
        r = m_cad.Gravar(c, m_inserindo, edtParcelas->value());
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    if (r) {
        mostrarRecusa(r);
        // Fields this form does not have, such as the payment account, leave the focus where it
        // is.
        switch (r.campo) {
        case TRecusaPagar::Fornecedor: cbFornecedor->setFocus(); break;
        case TRecusaPagar::Documento: edtDocumento->setFocus(); break;
        case TRecusaPagar::Vencimento: edtVencimento->setFocus(); break;
        case TRecusaPagar::Valor: edtValor->setFocus(); break;
        default: break;
        }
        return;
    }
    // The list reads this copy after the dialog closes, to find the new payable by its code.
    m_c = c;
    accept();
}

void TfrmCadPagar::btnSairClick()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Tem Certeza de que deseja sair do cadastro de contas a pagar?")))
        reject();
}

// ================================================================================================
// Baixar - Contas à Pagar

TfrmBaixaPagar::TfrmBaixaPagar(TDados& dados, TBaixaPagar& baixa, QWidget* parent)
    : QDialog(parent), FDados(dados), m_baixa(baixa)
{
    // `baixa` was opened by the caller and is held by reference: it must outlive the dialog, which
    // writes what is typed straight into baixa.pagamento.
    setObjectName(QStringLiteral("frmBaixaPagar"));
    setWindowTitle(QStringLiteral("Baixar - Contas à Pagar"));
    auto* raiz = new QVBoxLayout(this);
    auto* teclas = new TTeclasTela(this);
    const TContaPagar& c = m_baixa.conta;
    auto* conta = new QGroupBox(QStringLiteral("Dados da Conta"), this);
    conta->setObjectName(QStringLiteral("gbConta"));
    auto* fc = new QFormLayout(conta);
    // The labels can be selected with the mouse, so a document number or an amount can be copied.
    auto rotulo = [conta](const QString& t) {
        auto* l = new QLabel(t, conta);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    fc->addRow(QStringLiteral("Fornecedor"), rotulo(c.razao));
    fc->addRow(QStringLiteral("Documento"), rotulo(c.doc));
    fc->addRow(QStringLiteral("Emissão"), rotulo(textoData(c.data)));
    fc->addRow(QStringLiteral("Vencimento"), rotulo(textoData(c.vencimento)));
    fc->addRow(QStringLiteral("Juros Pago"), rotulo(MoedaBr(c.juros)));
    fc->addRow(QStringLiteral("Valor"), rotulo(MoedaBr(c.valor)));
    fc->addRow(QStringLiteral("Desconto Recebido"), rotulo(MoedaBr(c.desconto)));
    fc->addRow(QStringLiteral("Valor Pago"), rotulo(MoedaBr(c.vlpago)));
    fc->addRow(QStringLiteral("Valor à Pagar"), rotulo(MoedaBr(c.restante)));
    raiz->addWidget(conta);

    auto* f = new QFormLayout;
    cbPlano = caixaLista("cbPlano", this);
    f->addRow(QStringLiteral("Plano de Contas:"), cbPlano);
    cbConta = caixaLista("cbConta", this);
    f->addRow(QStringLiteral("Conta de Destino:"), cbConta);
    edtSaldo = somenteLeitura(CampoTela("edtSaldo", this));
    f->addRow(QStringLiteral("Saldo:"), edtSaldo);
    auto* juros = new QHBoxLayout;
    edtPercJuros = valor("edtPercJuros", this, teclas);
    edtJuros = valor("edtJuros", this, teclas);
    juros->addWidget(new QLabel(QStringLiteral("%"), this));
    juros->addWidget(edtPercJuros);
    juros->addWidget(new QLabel(QStringLiteral("R$"), this));
    juros->addWidget(edtJuros);
    f->addRow(QStringLiteral(" Juros:"), juros);
    edtSaldoJuros = somenteLeitura(CampoTela("edtSaldoJuros", this));
    f->addRow(QStringLiteral("Saldo com Juros:"), edtSaldoJuros);
    auto* desconto = new QHBoxLayout;
    edtPercDesconto = valor("edtPercDesconto", this, teclas);
    edtDesconto = valor("edtDesconto", this, teclas);
    desconto->addWidget(new QLabel(QStringLiteral("%"), this));
    desconto->addWidget(edtPercDesconto);
    desconto->addWidget(new QLabel(QStringLiteral("R$"), this));
    desconto->addWidget(edtDesconto);
    f->addRow(QStringLiteral("Desconto:"), desconto);
    edtValorAPagar = somenteLeitura(CampoTela("edtValorAPagar", this));
    f->addRow(QStringLiteral("Valor à Pagar:"), edtValorAPagar);
    edtValorPago = valor("edtValorPago", this, teclas);
    f->addRow(QStringLiteral("Valor Pago:"), edtValorPago);
    edtPagoEm = CampoDataTela("edtPagoEm", this);
    f->addRow(QStringLiteral("Pago Em:"), edtPagoEm);
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    bl->addStretch();
    bl->addWidget(btnSalvar);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);

    teclas->Ao(Qt::Key_F5, [this] { btnSalvarClick(); });
    teclas->Ao(Qt::Key_Escape, [this] { btnSairClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmBaixaPagar::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmBaixaPagar::btnSairClick);
    // The four handlers share one order: Ler takes what was typed, the model's rule for the field
    // just left runs, and Recalcular shows the result. Without Ler first, the rule would work on
    // the old values and Recalcular would write them over the typed text.
    aoSair(edtPercJuros, this, [this] {
        Ler();
        m_baixa.SairPercJuros();
        Recalcular();
    });
    // Percentage and amount describe the same interest. Which field was left decides the rule
    // called, so the two do not overwrite each other at random.
    aoSair(edtJuros, this, [this] {
        Ler();
        m_baixa.SairJuros();
        Recalcular();
    });
    aoSair(edtPercDesconto, this, [this] {
        Ler();
        m_baixa.SairPercDesconto();
        Recalcular();
    });
    aoSair(edtDesconto, this, [this] {
        Ler();
        m_baixa.SairDesconto();
        Recalcular();
    });

    preencher(cbPlano, m_baixa.Planos(), m_baixa.pagamento.plano);
    // Without a plan in the payment the box starts empty and the user has to choose one.
    if (m_baixa.pagamento.plano <= 0) cbPlano->setCurrentIndex(-1);
    preencher(cbConta, m_baixa.Contas(), m_baixa.pagamento.conta);
    // Date and amount paid are filled once, here, because Recalcular does not touch them: a change
    // of interest or discount leaves what the user typed in both.
    edtPagoEm->setText(textoData(m_baixa.pagamento.data));
    edtValorPago->setText(MoedaBr(m_baixa.pagamento.valorRecebido));
    Recalcular();
    cbPlano->setFocus();
}

TfrmBaixaPagar::~TfrmBaixaPagar() = default;

// Copies all the fields, not just the one left, so the model is complete for a calculation as well
// as for Validar and Gravar. Unreadable amounts arrive as 0 and a bad date as invalid.
void TfrmBaixaPagar::Ler()
{
    TPagamentoPagar& p = m_baixa.pagamento;
    p.plano = codigo(cbPlano);
    p.conta = codigo(cbConta);
    p.percJuros = lerValor(edtPercJuros);
    p.juros = lerValor(edtJuros);
    p.percDesconto = lerValor(edtPercDesconto);
    p.desconto = lerValor(edtDesconto);
    p.valorRecebido = lerValor(edtValorPago);
    p.data = lerData(edtPagoEm);
}

// Writes the model back to the screen, including both halves of the interest and discount pairs.
// setText does not emit editingFinished, so showing the values does not start the rules again.
void TfrmBaixaPagar::Recalcular()
{
    const TPagamentoPagar& p = m_baixa.pagamento;
    edtSaldo->setText(MoedaBr(p.valorParcela));
    edtPercJuros->setText(MoedaBr(p.percJuros));
    edtJuros->setText(MoedaBr(p.juros));
    edtSaldoJuros->setText(MoedaBr(m_baixa.SaldoComJuros()));
    edtPercDesconto->setText(MoedaBr(p.percDesconto));
    edtDesconto->setText(MoedaBr(p.desconto));
    edtValorAPagar->setText(MoedaBr(m_baixa.ValorAPagar()));
}

void TfrmBaixaPagar::btnSalvarClick()
{
    // F5 calls this directly and does not know about the button's state. The disabled button marks
    // a save in progress, so a second F5 meanwhile does not record the payment twice.
    if (!btnSalvar->isEnabled()) return;
    // Needed even though leaving a field reads it: F5 can be pressed while the cursor is still in
    // the field.
    Ler();
    // Validar only checks, so a refusal here comes before the button is disabled and before
    // anything is written.
    if (TRecusaPagar r = m_baixa.Validar()) {
        mostrarRecusa(r);
        switch (r.campo) {
        case TRecusaPagar::Plano: cbPlano->setFocus(); break;
        case TRecusaPagar::Data: edtPagoEm->setFocus(); break;
        case TRecusaPagar::Conta: cbConta->setFocus(); break;
        // Refusals that name none of the fields above take the focus to the amount paid.
        default: edtValorPago->setFocus(); break;
        }
        return;
    }
    btnSalvar->setEnabled(false);
    TRecusaPagar r;
    try {
        r = m_baixa.Gravar();
    } catch (const std::exception& e) {
        // The dialog stays open with the values typed, so the save can be tried again.
        btnSalvar->setEnabled(true);
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Erro ao Baixar parcela!\r") + QString::fromUtf8(e.what()));
        return;
    }
    btnSalvar->setEnabled(true);
    // Gravar can refuse too, after Validar has accepted; the dialog then stays open and reports no
    // success.
    if (r) {
        mostrarRecusa(r);
        return;
    }
    TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Baixa de título efetuada com sucesso!"));
    accept();
}

void TfrmBaixaPagar::btnSairClick()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Tem Certeza de que deseja sair da baixa de contas a pagar?")))
        reject();
}

// ================================================================================================
// Baixar - Contas à Pagar em Lote

TfrmBaixaPagarLote::TfrmBaixaPagarLote(TDados& dados, TBaixaPagarLote& lote, QWidget* parent)
    : QDialog(parent), FDados(dados), m_lote(lote)
{
    // `lote` is already opened by the caller and is held by reference, so it must outlive the
    // dialog. The fields are read into lote.lote and shown from it.
    setObjectName(QStringLiteral("frmBaixaPagarLote"));
    setWindowTitle(QStringLiteral("Baixar - Contas à Pagar em Lote"));
    auto* raiz = new QVBoxLayout(this);
    auto* teclas = new TTeclasTela(this);
    auto* f = new QFormLayout;
    edtLote = somenteLeitura(CampoTela("edtLote", this));
    f->addRow(QStringLiteral("Número do Lote:"), edtLote);
    cbPlano = caixaLista("cbPlano", this);
    f->addRow(QStringLiteral("Plano de Contas:"), cbPlano);
    cbConta = caixaLista("cbConta", this);
    f->addRow(QStringLiteral("Conta de Destino:"), cbConta);
    cbForma = caixaLista("cbForma", this);
    f->addRow(QStringLiteral("Forma de Pagamento:"), cbForma);
    edtSaldo = somenteLeitura(CampoTela("edtSaldo", this));
    f->addRow(QStringLiteral("Saldo:"), edtSaldo);
    auto* juros = new QHBoxLayout;
    edtJurosPerc = valor("edtJurosPerc", this, teclas);
    edtJurosValor = valor("edtJurosValor", this, teclas);
    juros->addWidget(new QLabel(QStringLiteral("%"), this));
    juros->addWidget(edtJurosPerc);
    juros->addWidget(new QLabel(QStringLiteral("R$"), this));
    juros->addWidget(edtJurosValor);
    f->addRow(QStringLiteral(" Juros:"), juros);
    edtTotalJuros = somenteLeitura(CampoTela("edtTotalJuros", this));
    f->addRow(QStringLiteral("Saldo com Juros:"), edtTotalJuros);
    auto* desconto = new QHBoxLayout;
    edtDescontoPerc = valor("edtDescontoPerc", this, teclas);
    edtDescontoValor = valor("edtDescontoValor", this, teclas);
    desconto->addWidget(new QLabel(QStringLiteral("%"), this));
    desconto->addWidget(edtDescontoPerc);
    desconto->addWidget(new QLabel(QStringLiteral("R$"), this));
    desconto->addWidget(edtDescontoValor);
    f->addRow(QStringLiteral("Desconto:"), desconto);
    edtTotalFinal = somenteLeitura(CampoTela("edtTotalFinal", this));
    f->addRow(QStringLiteral("Total  à Pagar:"), edtTotalFinal);
    edtTotalPago = valor("edtTotalPago", this, teclas);
    f->addRow(QStringLiteral("Total Pago:"), edtTotalPago);
    edtData = CampoDataTela("edtData", this);
    f->addRow(QStringLiteral("Recebido Em:"), edtData);
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    bl->addStretch();
    bl->addWidget(btnSalvar);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);

    teclas->Ao(Qt::Key_F5, [this] { btnSalvarClick(); });
    // Escape and the exit button close this dialog at once, without the question the other two
    // dialogs ask.
    teclas->Ao(Qt::Key_Escape, [this] { reject(); });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmBaixaPagarLote::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The same order as in the single payment: read the fields, apply the rule of the field left,
    // show the result.
    aoSair(edtJurosPerc, this, [this] {
        Ler();
        m_lote.SairJurosPerc();
        Mostrar();
    });
    aoSair(edtJurosValor, this, [this] {
        Ler();
        m_lote.SairJurosValor();
        Mostrar();
    });
    aoSair(edtDescontoPerc, this, [this] {
        Ler();
        m_lote.SairDescontoPerc();
        Mostrar();
    });
    aoSair(edtTotalPago, this, [this] {
        Ler();
        m_lote.SairDescontoPerc();
        Mostrar();
    });
    aoSair(edtDescontoValor, this, [this] {
        Ler();
        m_lote.SairDescontoValor();
        Mostrar();
    });

    preencher(cbPlano, m_lote.Planos(), 0);
    // No plan is suggested for a batch: the box starts empty and is read as 0 until one is picked.
    cbPlano->setCurrentIndex(-1);
    // Suggests the company's ID_CAIXA_GERAL as the account. If that code is not among the accounts
    // offered, the box simply starts without a selection.
    preencher(cbConta, m_lote.Contas(), FDados.Empresa(QStringLiteral("ID_CAIXA_GERAL")).toInt());
    preencher(cbForma, m_lote.FormasPagamento(), FDados.buscafpg(QStringLiteral("D")));
    // Mostrar leaves the date and the total paid alone, so they get their first values here and
    // later keep what the user types.
    edtData->setText(textoData(m_lote.lote.data));
    edtTotalPago->setText(MoedaBr(m_lote.lote.totalPago));
    Mostrar();
    cbPlano->setFocus();
}

TfrmBaixaPagarLote::~TfrmBaixaPagarLote() = default;

// Reads only what the user can type or choose. The balance and the two calculated totals are not
// read back, as they belong to the model.
void TfrmBaixaPagarLote::Ler()
{
    TLotePagar& l = m_lote.lote;
    l.plano = codigo(cbPlano);
    l.conta = codigo(cbConta);
    l.formaPagamento = codigo(cbForma);
    l.jurosPerc = lerValor(edtJurosPerc);
    l.jurosValor = lerValor(edtJurosValor);
    l.descontoPerc = lerValor(edtDescontoPerc);
    l.descontoValor = lerValor(edtDescontoValor);
    l.totalPago = lerValor(edtTotalPago);
    l.data = lerData(edtData);
}

void TfrmBaixaPagarLote::Mostrar()
{
    const TLotePagar& l = m_lote.lote;
    // A batch without a code yet shows a blank number rather than 0.
    edtLote->setText(l.codigo > 0 ? QString::number(l.codigo) : QString());
    edtSaldo->setText(MoedaBr(l.saldo));
    edtJurosPerc->setText(MoedaBr(l.jurosPerc));
    edtJurosValor->setText(MoedaBr(l.jurosValor));
    edtTotalJuros->setText(MoedaBr(l.totalComJuros));
    edtDescontoPerc->setText(MoedaBr(l.descontoPerc));
    edtDescontoValor->setText(MoedaBr(l.descontoValor));
    edtTotalFinal->setText(MoedaBr(l.totalFinal));
}

// There is no separate check before the save, unlike the single payment: Gravar answers the
// refusal with its field, or raises on failure. In both cases the dialog stays open with its
// fields.
void TfrmBaixaPagarLote::btnSalvarClick()
{
    Ler();
    TRecusaPagar r;
    try {
        r = m_lote.Gravar();
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    if (r) {
        mostrarRecusa(r);
        switch (r.campo) {
        case TRecusaPagar::Plano: cbPlano->setFocus(); break;
        case TRecusaPagar::Conta: cbConta->setFocus(); break;
        case TRecusaPagar::FormaPagamento: cbForma->setFocus(); break;
        case TRecusaPagar::Data: edtData->setFocus(); break;
        // The remaining refusals take the focus to the total paid.
        default: edtTotalPago->setFocus(); break;
        }
        return;
    }
    accept();
}

// ================================================================================================
// Contas Pagar (the list)

void TfrmConsPagar::Registrar()
{
    // Registers a function that builds the window by name when it is asked for. With no data
    // object available it answers null instead of a window.
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsPagar"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConsPagar(*Dados, parent) : nullptr;
    });
}

// Builds the widgets, gives them their starting values and only then connects the signals, so
// construction itself runs no Filtrar. The first listing waits for showEvent.
TfrmConsPagar::TfrmConsPagar(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_consulta(dados)
{
    setObjectName(QStringLiteral("frmConsPagar"));
    setWindowTitle(QStringLiteral("Contas Pagar"));
    auto* raiz = new QVBoxLayout(this);

    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Selecione Fornecedor:"), this));
    cbFornecedor = caixaLista("cbFornecedor", this);
    cbFornecedor->setMinimumWidth(280);
    filtro->addWidget(cbFornecedor, 1);
    lblPesquisa = new QLabel(this);
    lblPesquisa->setObjectName(QStringLiteral("lblPesquisa"));
    filtro->addWidget(lblPesquisa);
    edtPesquisa = CampoTela("edtPesquisa", this, 50);
    edtPesquisa->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    Maiusculas(edtPesquisa);
    filtro->addWidget(edtPesquisa, 1);
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Período"), this);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    chkPeriodo->setChecked(true);
    filtro->addWidget(chkPeriodo);
    edtDataIni = CampoDataTela("edtDataIni", this);
    edtDataIni->setText(m_consulta.dataInicio);
    filtro->addWidget(edtDataIni);
    filtro->addWidget(new QLabel(QStringLiteral("até"), this));
    edtDataFim = CampoDataTela("edtDataFim", this);
    edtDataFim->setText(m_consulta.dataFim);
    filtro->addWidget(edtDataFim);
    btnFiltrar = BotaoTela("btnFiltrar", QStringLiteral("Filtrar Período"), this);
    filtro->addWidget(btnFiltrar);
    raiz->addLayout(filtro);

    pgcPagar = new QTabWidget(this);
    pgcPagar->setObjectName(QStringLiteral("pgcPagar"));
    auto* titulos = new QWidget(pgcPagar);
    auto* lt = new QVBoxLayout(titulos);
    auto* aviso = new QLabel(QStringLiteral("     Clique na tecla [DELETE] para excluir Conta"), titulos);
    aviso->setObjectName(QStringLiteral("lblExcluir"));
    lt->addWidget(aviso);
    // Thirteen columns, one for each value of TConsultaPagar::Coluna and in the same order; the
    // clicks and widths below rely on the index.
    DBGrid1 = GradeLista("DBGrid1", 13, titulos);
    lt->addWidget(DBGrid1, 1);
    auto* abas = new QHBoxLayout;
    tbStatus = new QTabBar(titulos);
    tbStatus->setObjectName(QStringLiteral("tbStatus"));
    // Filtrar turns the tab's index directly into an Aba, so the tabs must be added in the order
    // of that enum.
    for (const QString& a : TConsultaPagar::Abas()) tbStatus->addTab(a);
    abas->addWidget(tbStatus);
    chkTodos = new QCheckBox(QStringLiteral("Selecionar todos"), titulos);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    abas->addWidget(chkTodos);
    abas->addStretch();
    lblAPagar = new QLabel(titulos);
    lblAPagar->setObjectName(QStringLiteral("lblAPagar"));
    lblPago = new QLabel(titulos);
    lblPago->setObjectName(QStringLiteral("lblPago"));
    abas->addWidget(lblAPagar);
    abas->addSpacing(24);
    abas->addWidget(lblPago);
    lt->addLayout(abas);
    pgcPagar->addTab(titulos, QStringLiteral("Títulos"));
    auto* parcelas = new QWidget(pgcPagar);
    auto* lp = new QVBoxLayout(parcelas);
    lblDetalhe = new QLabel(parcelas);
    lblDetalhe->setObjectName(QStringLiteral("lblDetalhe"));
    lblDetalhe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lp->addWidget(lblDetalhe);
    DBGridPagamentos = GradeLista("DBGridPagamentos", 6, parcelas);
    // The current row: black bold text on silver, in both grids.
    for (QTableWidget* g : {DBGrid1, DBGridPagamentos})
        g->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: rgb(192, 192, 192); color: black; "
                                        "font-weight: bold; }"));
    TitulosGrade(DBGridPagamentos,
                 {QStringLiteral("Data do Pagamento"), QStringLiteral("Valor Parcela"), QStringLiteral("Juros"),
                  QStringLiteral("Desconto"), QStringLiteral("Valor Recebido"), QStringLiteral("Cheque")},
                 -1);
    lp->addWidget(DBGridPagamentos, 1);
    pgcPagar->addTab(parcelas, QStringLiteral("Desdobramentos de Parcelas"));
    raiz->addWidget(pgcPagar, 1);

    auto* rodape = new QHBoxLayout;
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnBaixar = BotaoTela("btnBaixar", QStringLiteral("F7 |\nBaixar"), this);
    btnBaixaLote = BotaoTela("btnBaixaLote", QStringLiteral("F8\nBaixar\nLote"), this);
    btnEstornar = BotaoTela("btnEstornar", QStringLiteral("F8 | Estornar"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnImprimir, btnAtualizar, btnBaixar, btnBaixaLote, btnEstornar})
        rodape->addWidget(b);
    rodape->addStretch();
    rodape->addWidget(btnFechar);
    raiz->addLayout(rodape);

    // The list is read again at each change of the text, without waiting for Enter.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { Filtrar(); });
    // The header section's index is passed on as the sort column.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmConsPagar::TituloClick);
    connect(DBGrid1, &QTableWidget::cellClicked, this, &TfrmConsPagar::GradeClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_consulta.ColunaEscolhida() != TConsultaPagar::Selecao) btnAlterarClick();
    });
    // Moving through the list, by mouse or keyboard, loads the payments of the row reached, so the
    // second tab and the reversal refer to the current payable.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { MostrarPagamentos(); });
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmConsPagar::Filtrar);
    connect(chkPeriodo, &QCheckBox::toggled, this, [this] { Filtrar(); });
    // `activated` fires for the user's choices only, not when the code changes the selection.
    connect(cbFornecedor, &QComboBox::activated, this, &TfrmConsPagar::FornecedorEscolhido);
    connect(tbStatus, &QTabBar::currentChanged, this, &TfrmConsPagar::AbaMudou);
    // `clicked` rather than `toggled`: AbaMudou clears the box by code, and with `toggled` that
    // would also remove the ticks stored for the listed rows.
    connect(chkTodos, &QCheckBox::clicked, this, &TfrmConsPagar::MarcarTodosClick);
    connect(pgcPagar, &QTabWidget::currentChanged, this, [this] { MostrarPagamentos(); });
    connect(btnNovo, &QPushButton::clicked, this, &TfrmConsPagar::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmConsPagar::btnAlterarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmConsPagar::btnImprimirClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmConsPagar::Filtrar);
    connect(btnBaixar, &QPushButton::clicked, this, &TfrmConsPagar::btnBaixarClick);
    connect(btnBaixaLote, &QPushButton::clicked, this, &TfrmConsPagar::btnBaixaLoteClick);
    connect(btnEstornar, &QPushButton::clicked, this, &TfrmConsPagar::btnEstornarClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmConsPagar::btnFecharClick);
    auto* teclas = new TTeclasTela(this);
    teclas->enterAvanca = false;
    teclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    teclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnImprimirClick(); });
    teclas->Ao(Qt::Key_F5, [this] { Filtrar(); });
    teclas->Ao(Qt::Key_F6, [this] { edtPesquisa->setFocus(); });
    // Index 0 is the titles tab and 1 the payments tab, by the order of the addTab calls above.
    // Paying works from the first.
    teclas->Ao(Qt::Key_F7, [this] {
        if (pgcPagar->currentIndex() == 0) btnBaixarClick();
    });
    // A reversal acts on the current payment row, so the key works only where those rows can be
    // seen.
    teclas->Ao(Qt::Key_F8, [this] {
        if (pgcPagar->currentIndex() == 1) btnEstornarClick();
    });
    teclas->Ao(Qt::Key_F9, [this] { Filtrar(); });
    teclas->Ao(Qt::Key_F12, [this] {
        cbFornecedor->setFocus();
        cbFornecedor->showPopup();
    });
    // eventFilter handles the keys of these three widgets: search box, list and payments.
    edtPesquisa->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    DBGridPagamentos->installEventFilter(this);

    m_consulta.AplicarPermissoes();
    // The rights are applied by hiding buttons. The shortcut keys call the handlers directly, so
    // the handlers test isHidden() again; a new shortcut must lead to a handler that does the
    // same.
    btnNovo->setVisible(m_consulta.direitos.incluir);
    for (QPushButton* b : {btnAlterar, btnBaixar, btnEstornar}) b->setVisible(m_consulta.direitos.alterar);
    // If the suppliers cannot be read, the box stays empty and the window still opens.
    try {
        preencher(cbFornecedor, m_consulta.Fornecedores(), 0);
    } catch (const std::exception& e) {
        erro(e);
    }
    // On open: sorted by "Número", ascending.
    TitulosGrade(DBGrid1, m_consulta.Titulos(), m_consulta.ColunaEscolhida());
    lblPesquisa->setText(m_consulta.RotuloPesquisa());
    Botoes();
}

TfrmConsPagar::~TfrmConsPagar() = default;

// The first listing and the column widths wait until the window has its real size. m_mostrado
// keeps this to the first time, so minimising and restoring does not read the list again or take
// the focus away.
void TfrmConsPagar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrado) return;
    m_mostrado = true;
    Filtrar();
    AjustarColunas();
    edtPesquisa->setFocus();
}

void TfrmConsPagar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustarColunas();
}

// Gives the other visible columns a fixed or title-sized width, then shares what is left between
// "Produto" and "Fornecedor". Runs again when the window is resized or the titles change, since
// ">>" makes the sort column's title longer.
void TfrmConsPagar::AjustarColunas()
{
    // Widths by Coluna; the two zeros are the columns that stretch.
    static const int fixas[] = {18, 60, 78, 0, 92, 0, 78, 80, 72, 72, 80, 78, 80};
    int soma = 0;
    const QFontMetrics fm(DBGrid1->horizontalHeader()->font());
    const QStringList titulos = m_consulta.Titulos();
    for (int i = 0; i < 13; ++i) {
        if (i == TConsultaPagar::Produto || i == TConsultaPagar::Fornecedor) continue;
        // A hidden tick column must not take space from the stretching ones.
        if (DBGrid1->isColumnHidden(i)) continue;
        // At least the title's width: a larger font than the layout's must not cut it.
        const int largura = i == TConsultaPagar::Selecao ? fixas[i]
                                                         : std::max(fixas[i], fm.horizontalAdvance(titulos.at(i)) + 14);
        DBGrid1->setColumnWidth(i, largura);
        soma += largura;
    }
    // With a 1200 pixel viewport and 790 already used, 1200 - 790 - 13 - 33 leaves 364. In a
    // narrow window the two columns still share 300, and the grid becomes wider than its viewport.
    const int resto = std::max(300, DBGrid1->viewport()->width() - soma - 13 - 33);
    // Of 364, "Produto" gets 200 (55%, rounded) and "Fornecedor" the other 164. Subtracting
    // instead of rounding twice makes the two add up exactly.
    const int produto = int(std::lround(resto * 0.55));
    DBGrid1->setColumnWidth(TConsultaPagar::Produto, produto);
    DBGrid1->setColumnWidth(TConsultaPagar::Fornecedor, resto - produto);
}

// Sets what depends on the tab, the rights and the current row together, so it runs after the list
// is drawn and again whenever the payments are loaded for another row.
void TfrmConsPagar::Botoes()
{
    const bool selecao = m_consulta.SelecaoVisivel();
    DBGrid1->setColumnHidden(TConsultaPagar::Selecao, !selecao);
    chkTodos->setVisible(selecao);
    btnBaixaLote->setVisible(selecao && m_consulta.direitos.alterar);
    const int r = DBGrid1->currentRow();
    // The bounds are tested because the grid has no current row (-1) when the list is empty; the
    // payment button then stays enabled.
    const bool paga = r >= 0 && r < int(m_lista.linhas.size()) && m_lista.linhas[size_t(r)].Paga();
    btnBaixar->setEnabled(!paga);
}

// Takes the code from m_lista by row index, not from the cell's text. Answers 0 when there is no
// current row, a code LerContaPagar finds nothing for.
int TfrmConsPagar::CodigoAtual() const
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_lista.linhas.size())) return 0;
    return m_lista.linhas[size_t(r)].codigo;
}

// The same mapping between the payments grid and m_pagamentos. With 0, btnEstornarClick reverses
// nothing.
int TfrmConsPagar::PagamentoAtual() const
{
    const int r = DBGridPagamentos->currentRow();
    if (r < 0 || r >= int(m_pagamentos.size())) return 0;
    return m_pagamentos[size_t(r)].codigo;
}

// Central refresh of the list: copies the filter fields, queries and draws. The supplier is not
// copied here, because FornecedorEscolhido hands it to m_consulta when it is chosen.
void TfrmConsPagar::Filtrar()
{
    // Read before the query, while grid and m_lista still match, so that Mostrar can return to the
    // same payable.
    const int manter = CodigoAtual();
    m_consulta.pesquisa = edtPesquisa->text();
    m_consulta.informarPeriodo = chkPeriodo->isChecked();
    m_consulta.dataInicio = edtDataIni->text();
    m_consulta.dataFim = edtDataFim->text();
    m_consulta.aba = TConsultaPagar::Aba(std::max(0, tbStatus->currentIndex()));
    try {
        // m_lista is assigned only when the query succeeds. If it raises, the old list remains and
        // still matches the rows on the grid.
        m_lista = m_consulta.Filtrar();
    } catch (const EConvertError& e) {
        // The list stays as it was.
        TDialogo::Erro(QStringLiteral("Erro"), e.Message());
        return;
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    Mostrar(manter);
}

// Draws m_lista and makes the payable `manter` current. If it is no longer listed the first row is
// taken, and an empty list has no current row.
void TfrmConsPagar::Mostrar(int manter)
{
    QVector<QStringList> linhas;
    linhas.reserve(int(m_lista.linhas.size()));
    int atual = m_lista.linhas.empty() ? -1 : 0;
    for (const TContaPagar& l : m_lista.linhas) {
        if (l.codigo == manter) atual = int(linhas.size());
        linhas << QStringList{l.marcada ? QStringLiteral("☑") : QStringLiteral("☐"),
                              QString::number(l.codigo),
                              textoData(l.data),
                              l.historico,
                              l.doc,
                              l.razao,
                              textoData(l.vencimento),
                              MoedaBr(l.valor),
                              MoedaBr(l.desconto),
                              MoedaBr(l.juros),
                              MoedaBr(l.vlpago),
                              textoData(l.dataPagamento),
                              MoedaBr(l.restante)};
    }
    {
        // Filling the grid changes the current cell, and each change would query payments. The
        // signals are held back and MostrarPagamentos is called once at the end.
        const QSignalBlocker b(DBGrid1);
        // The indexes are the amount columns: "Valor" to "Vl.Pago", and "Saldo".
        PreencherGrade(DBGrid1, linhas, {7, 8, 9, 10, 12}, atual);
    }
    const QDate hoje = TAmbiente::Atual().Agora().date();
    for (int i = 0; i < DBGrid1->rowCount(); ++i) {
        const TContaPagar& l = m_lista.linhas[size_t(i)];
        // Paid is tested first, so a title settled after its due date is green, not red. One due
        // today is still black, and one without a due date is never red.
        const QColor cor = l.Paga() ? QColor(0, 128, 0) : (hoje > l.vencimento && l.vencimento.isValid() ? Qt::red : Qt::black);
        const QColor fundo = i % 2 == 0 ? QColor(231, 236, 241) : QColor(Qt::white);
        // A cell may have no item, so the pointer is tested before it is coloured.
        for (int c = 0; c < DBGrid1->columnCount(); ++c)
            if (QTableWidgetItem* it = DBGrid1->item(i, c)) {
                it->setForeground(cor);
                it->setBackground(fundo);
            }
    }
    lblAPagar->setText(QStringLiteral("TOTAL À PAGAR|") + MoedaBr(m_lista.saldo));
    lblPago->setText(QStringLiteral("TOTAL PAGO |") + MoedaBr(m_lista.pago));
    Botoes();
    MostrarPagamentos();
}

// Shows the current payable's details and payments. It runs when the row changes, when the tab
// changes and after the list is drawn.
void TfrmConsPagar::MostrarPagamentos()
{
    const int r = DBGrid1->currentRow();
    // Cleared before the query: if the query fails the grid ends up empty, and no payment of the
    // previous payable is left for a reversal to pick up.
    m_pagamentos.clear();
    if (r >= 0 && r < int(m_lista.linhas.size())) {
        const TContaPagar& c = m_lista.linhas[size_t(r)];
        lblDetalhe->setText(QStringLiteral("Emissão: %1   Documento: %2   Histórico: %3\nFornecedor: %4   Vencimento: %5\n"
                                           "Valor: %6   Desconto: %7   Juros: %8   Valor Pago: %9   Saldo: %10")
                                .arg(textoData(c.data), c.doc, c.historico, c.razao, textoData(c.vencimento), MoedaBr(c.valor),
                                     MoedaBr(c.desconto), MoedaBr(c.juros), MoedaBr(c.vlpago))
                                .arg(MoedaBr(c.restante)));
        try {
            m_pagamentos = m_consulta.Pagamentos(c.codigo);
        } catch (const std::exception& e) {
            erro(e);
        }
    } else {
        lblDetalhe->clear();
    }
    QVector<QStringList> linhas;
    for (const TLinhaPagamentoPagar& p : m_pagamentos)
        linhas << QStringList{textoData(p.data), MoedaBr(p.valorParcela), MoedaBr(p.juros), MoedaBr(p.desconto),
                              MoedaBr(p.valorRecebido), p.cheque > 0 ? QString::number(p.cheque) : QString()};
    // The first payment becomes current, so there is always one selected for a reversal when the
    // payable has any.
    PreencherGrade(DBGridPagamentos, linhas, {1, 2, 3, 4}, linhas.isEmpty() ? -1 : 0);
    Botoes();
}

// Selects the payable `codigo` if the list has it. One that the filters leave out changes nothing,
// so the row chosen by Mostrar stays current. Column 1 is used because the tick column may be
// hidden.
void TfrmConsPagar::Localizar(int codigo)
{
    for (int i = 0; i < int(m_lista.linhas.size()); ++i)
        if (m_lista.linhas[size_t(i)].codigo == codigo) {
            DBGrid1->setCurrentCell(i, 1);
            return;
        }
}

// The search text belongs to the old column, so it is dropped when another title is clicked: a
// supplier's name would mean nothing under "Número". The titles are redrawn before the widths are
// measured.
void TfrmConsPagar::TituloClick(int coluna)
{
    m_consulta.ClicarTitulo(coluna);
    TitulosGrade(DBGrid1, m_consulta.Titulos(), m_consulta.ColunaEscolhida());
    AjustarColunas();
    lblPesquisa->setText(m_consulta.RotuloPesquisa());
    {
        // Without the blocker, clearing the text would run Filtrar through textChanged, and the
        // list would be read twice for one click.
        const QSignalBlocker b(edtPesquisa);
        edtPesquisa->clear();
    }
    Filtrar();
}

// On the two tabs with ticks, a click on any column of a row toggles its tick.
void TfrmConsPagar::GradeClick(int linha, int)
{
    if (!m_consulta.SelecaoVisivel() || linha < 0 || linha >= int(m_lista.linhas.size())) return;
    try {
        TContaPagar& c = m_lista.linhas[size_t(linha)];
        // A row without a balance has nothing to pay, so it is not sent to the database at all.
        if (c.restante <= Currency()) return;
        // The answer comes from the row as it is stored, not from the tick on the screen, which
        // another user may have changed since. `c` refers into m_lista, so list and cell are
        // updated together without reading everything again.
        c.marcada = m_consulta.Marcar(c.codigo);
        if (QTableWidgetItem* it = DBGrid1->item(linha, 0))
            it->setText(c.marcada ? QStringLiteral("☑") : QStringLiteral("☐"));
    } catch (const std::exception& e) {
        erro(e);
    }
}

// Sends the codes of all the rows listed, settled ones included; MarcarTodos leaves out those
// without a balance when ticking. The list is then read again, also after a failure, so the boxes
// show what was really stored.
void TfrmConsPagar::MarcarTodosClick(bool marcar)
{
    std::vector<int> codigos;
    for (const TContaPagar& c : m_lista.linhas) codigos.push_back(c.codigo);
    try {
        m_consulta.MarcarTodos(codigos, marcar);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

void TfrmConsPagar::FornecedorEscolhido(int indice)
{
    const int codigo = indice >= 0 ? cbFornecedor->itemData(indice).toInt() : 0;
    try {
        // EscolherFornecedor sets the supplier before it clears the old ticks, so even if that
        // update fails the list below is for the supplier chosen.
        m_consulta.EscolherFornecedor(codigo);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

void TfrmConsPagar::AbaMudou(int)
{
    // Only the box is cleared. The ticks stored on the payables stay when the tab changes.
    chkTodos->setChecked(false);
    Filtrar();
}

// Answers whether the action may go on: at once for a supervisor, otherwise by what the
// authorisation dialog says. The result is also left in FDados.vAutorizar.
bool TfrmConsPagar::Autorizado()
{
    FDados.vAutorizar = true;
    if (!FDados.eSupervisor) {
        // Set to false before asking, so an exception in the dialog does not leave an
        // authorisation behind.
        FDados.vAutorizar = false;
        FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
    }
    return FDados.vAutorizar;
}

void TfrmConsPagar::btnNovoClick()
{
    if (btnNovo->isHidden()) return;
    // Stays 0 when the dialog is cancelled or fails; the list is read again either way, but no row
    // is searched for.
    int novo = 0;
    try {
        TCadastroPagar cad(FDados);
        TfrmCadPagar dlg(FDados, cad.Novo(), true, this);
        if (ServicoJanelas::Atual().Exibir(dlg) == QDialog::Accepted) novo = dlg.Conta().codigo;
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
    if (novo > 0) Localizar(novo);
}

void TfrmConsPagar::btnAlterarClick()
{
    if (btnAlterar->isHidden()) return;
    const int codigo = CodigoAtual();
    if (codigo <= 0) return;
    try {
        TCadastroPagar cad(FDados);
        // The rule is checked before the supervisor is called, so nobody is asked to authorise an
        // edit that will be refused anyway.
        if (TRecusaPagar r = cad.PodeAlterar(codigo)) {
            mostrarRecusa(r);
            return;
        }
        if (!Autorizado()) return;
        // Read from the database after the authorisation, not taken from m_lista, which may be
        // older than the stored row.
        const std::optional<TContaPagar> c = LerContaPagar(FDados, codigo);
        if (!c) return;
        TfrmCadPagar dlg(FDados, *c, false, this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
    Localizar(codigo);
}

// Runs in this order: rule, supervisor, confirmation, deletion. Each step that says no ends the
// method before anything is deleted, and the list is read again only once the deletion was tried
// or something failed.
void TfrmConsPagar::Excluir()
{
    const int codigo = CodigoAtual();
    if (codigo <= 0) return;
    try {
        TCadastroPagar cad(FDados);
        if (TRecusaPagar r = cad.PodeExcluir(codigo)) {
            mostrarRecusa(r);
            return;
        }
        if (!Autorizado()) return;
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que deseja excluir Lançamento?")))
            return;
        cad.Excluir(codigo);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

void TfrmConsPagar::btnBaixarClick()
{
    // F7 arrives here without passing through the button, so both the right (hidden) and the
    // settled title (disabled) are tested again.
    if (btnBaixar->isHidden() || !btnBaixar->isEnabled()) return;
    const int codigo = CodigoAtual();
    try {
        // Declared before the dialog because the dialog keeps a reference to it.
        TBaixaPagar baixa(FDados);
        if (TRecusaPagar r = baixa.Abrir(codigo)) {
            mostrarRecusa(r);
            return;
        }
        TfrmBaixaPagar dlg(FDados, baixa, this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
    // Under "À Pagar" a payable that was just settled has left the list; Localizar then finds
    // nothing and the row chosen by Mostrar stays.
    Localizar(codigo);
}

void TfrmConsPagar::btnBaixaLoteClick()
{
    if (btnBaixaLote->isHidden()) return;
    const int atual = CodigoAtual();
    try {
        TBaixaPagarLote lote(FDados);
        // The batch gets the supplier chosen in the box, 0 for all, and the current payable. A
        // refusal naming the supplier takes the focus to that box.
        if (TRecusaPagar r = lote.Abrir(codigo(cbFornecedor), atual)) {
            mostrarRecusa(r);
            if (r.campo == TRecusaPagar::Fornecedor) cbFornecedor->setFocus();
            return;
        }
        TfrmBaixaPagarLote dlg(FDados, lote, this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
    Localizar(atual);
}

void TfrmConsPagar::btnEstornarClick()
{
    if (btnEstornar->isHidden()) return;
    // Both codes are taken before the question is shown, so the answer applies to the payment that
    // was current when the user asked.
    const int titulo = CodigoAtual();
    const int pagamento = PagamentoAtual();
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que deseja ESTORNAR parcela paga?")))
        return;
    // A payable without payments gives 0 here: nothing is reversed and the list is just read
    // again.
    if (pagamento > 0) {
        try {
            // Success is reported only when Estornar answers true.
            if (TBaixaPagar::Estornar(FDados, pagamento))
                TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Estorno de título efetuado com sucesso!"));
        } catch (const std::exception& e) {
            erro(e);
        }
    }
    Filtrar();
    Localizar(titulo);
}

void TfrmConsPagar::btnFecharClick()
{
    // The main window's panel, when there is one, is reloaded before this window closes.
    if (auto* p = painel::TPainelInicio::Do(qobject_cast<QMainWindow*>(window()))) p->carrega_painel();
    close();
}

// Builds the report from m_lista without querying the payables again, so rows and totals are those
// of the last listing. Callers that need current data run Filtrar first.
TRelatorioListagem TfrmConsPagar::Relatorio() const
{
    TRelatorioListagem r;
    r.titulo = QStringLiteral("RELATÓRIO - CONTAS À PAGAR");
    auto empresa = [this](const char* c) { return FDados.Empresa(QString::fromLatin1(c)).toString().trimmed(); };
    QStringList contato;
    // The comma and the number are added only when the company has a number, so an address without
    // one does not end in ", ".
    contato << QStringLiteral("END: ") + empresa("ENDERECO") + (empresa("NUMERO").isEmpty() ? QString() : QStringLiteral(", ") + empresa("NUMERO"));
    contato << QStringLiteral("FONE: ") + empresa("FONE") << QStringLiteral("EMAIL: ") + empresa("EMAIL");
    if (!empresa("FANTASIA").isEmpty()) r.parametros << empresa("FANTASIA");
    r.parametros << contato.join(QStringLiteral("   ")) << m_consulta.Parametro();
    r.cabecalho = {QStringLiteral("EMISSÃO"),    QStringLiteral("HISTÓRICO"), QStringLiteral("DOCUMENTO"),
                   QStringLiteral("FORNECEDOR"), QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR"),
                   QStringLiteral("JUROS"),      QStringLiteral("PAGO EM"),   QStringLiteral("VL.PAGO"),
                   QStringLiteral("SALDO")};
    // One position per heading, and each row's cells follow the same order; a new column needs an
    // entry in all three lists.
    r.colunas = {0, 70, 250, 345, 560, 640, 720, 790, 870, 950};
    // Indexes of the amounts: "VALOR", "JUROS", "VL.PAGO" and "SALDO". A column inserted before
    // them shifts these numbers.
    r.direita = {5, 6, 8, 9};
    for (const TContaPagar& l : m_lista.linhas)
        r.linhas.append({textoData(l.data), l.historico, l.doc, l.razao, textoData(l.vencimento), MoedaBr(l.valor),
                         MoedaBr(l.juros), textoData(l.dataPagamento), MoedaBr(l.vlpago), MoedaBr(l.restante)});
    r.fechamento << QStringLiteral("VALOR COMPRA>>> ") + MoedaBr(m_lista.total)
                 << QStringLiteral("VALOR PAGO>>> ") + MoedaBr(m_lista.pago)
                 << QStringLiteral("JUROS PAGO>>> ") + MoedaBr(m_lista.juros)
                 << QStringLiteral("SALDO RESTANTE>>> ") + MoedaBr(m_lista.saldo);
    return r;
}

// Writes the report to `arquivo` as a landscape A4 PDF and answers whether the file has any
// content.
bool GerarPdfRelPagar(const QString& arquivo, const TRelatorioListagem& r, TDados& dados)
{
    {
        // The inner block destroys the writer, which finishes the file, before its size is read
        // below.
        QPdfWriter pdf(arquivo);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
        // At 96 dots per inch the 277 mm between the margins are about 1047 dots, wider than the
        // last column's start at 950.
        pdf.setResolution(96);
        pdf.setTitle(QStringLiteral("RelPagar"));
        DesenharRelatorio(pdf, r, dados);
    }
    return QFileInfo(arquivo).size() > 0;
}

bool TfrmConsPagar::GerarPdf(const QString& arquivo)
{
    // The file follows the filter fields as they are now, even if they were changed after the last
    // listing. If the filter is refused, the list already shown is used.
    Filtrar();
    return GerarPdfRelPagar(arquivo, Relatorio(), FDados);
}

void TfrmConsPagar::btnImprimirClick()
{
    // The button is disabled while the preview is open, so another F4 does not open a second one.
    if (!btnImprimir->isEnabled()) return;
    Filtrar();
    btnImprimir->setEnabled(false);
    try {
        // The printer is created on the first use and kept, so later previews use the same object
        // and its page layout.
        if (!m_impressora) {
            m_impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_impressora->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        }
        // The preview receives a function that builds the report from m_lista when it is called,
        // not a finished report.
        ServicoJanelas::Atual().Exibir(*CriarVisualizacaoRelatorio(
            this, m_impressora, QStringLiteral("RelPagar"), [this] { return Relatorio(); }, FDados));
    } catch (const std::exception& e) {
        erro(e);
    }
    // Reached after a failure too, since the exception is caught above; otherwise the button would
    // stay disabled.
    btnImprimir->setEnabled(true);
}

// Handles keys before the widget they were meant for. Answering true swallows the key, false lets
// the widget have it.
bool TfrmConsPagar::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == DBGrid1 && k->key() == Qt::Key_Delete) {
        // Ctrl+Delete deletes nothing: the rules below are the only way.
        if (!(k->modifiers() & Qt::ControlModifier)) Excluir();
        // Swallowed with or without Ctrl, so the grid itself never acts on Delete.
        return true;
    }
    // Payments are not deleted by key; undoing one goes through the reversal button.
    if (o == DBGridPagamentos && k->key() == Qt::Key_Delete) return true;
    if (o != edtPesquisa) return QWidget::eventFilter(o, e);
    // The arrows move the list's current row while the cursor stays in the search box, so the user
    // can type and choose without changing focus.
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        const int n = DBGrid1->rowCount();
        if (n > 0) {
            const int atual = std::max(0, DBGrid1->currentRow());
            // Held within the list: Up on the first row and Down on the last stay there. Moving
            // the current cell also loads that row's payments.
            DBGrid1->setCurrentCell(std::clamp(atual + (k->key() == Qt::Key_Up ? -1 : 1), 0, n - 1), 1);
        }
        return true;
    }
    // Only plain printable characters are judged. Backspace and combinations such as Ctrl+V pass
    // through to the box.
    const bool imprimivel = !k->text().isEmpty() && k->text().at(0).isPrint() &&
                            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Sorted by "Valor", "1" and "," reach the box and "a" is swallowed.
    return imprimivel && !m_consulta.AceitaCaractere(k->text().at(0));
}
