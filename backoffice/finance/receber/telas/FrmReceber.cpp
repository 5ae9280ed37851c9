/*
 * Builds three dialogs over the receivables' business classes: one enters or edits a receivable,
 * one settles a single receivable, one settles a customer's batch. The dialogs hold no business
 * rules: they fill their widgets from a record, read it back on saving and hand it to Gravar,
 * which stores it or returns a refusal to show. In both settlement dialogs the record (m_r or m_l)
 * is the shared state: leaving an amount field copies the fields into it with LerCampos, lets a
 * static rule recompute it and writes it back with Mostrar. Saving first moves the focus, so that
 * the field still being typed in goes through that cycle before the record is read. A refusal or
 * an exception leaves the dialog open with what was typed; only a successful save accepts it.
 */
#include "backoffice/finance/receber/telas/FrmReceber.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Used both to write dates into the fields and to parse them back, so the two directions must keep
// the same pattern. Text that does not fit it parses to an invalid QDate, which the save methods
// pass on to Gravar without checking it here.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// The exception text is taken as UTF-8, so accented messages survive only if they were thrown in
// that encoding.
void erro(const std::exception& e)
{
    TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
}

// The first item is blank and carries code 0, so "nothing chosen" reads back as 0. Escolher relies
// on that item being at index 0 when it finds no match.
QComboBox* Lookup(const char* nome, QWidget* pai, const std::vector<TItemLookup>& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItem(QString(), 0);
    for (const TItemLookup& i : itens) c->addItem(i.descricao, i.codigo);
    return c;
}

// findData gives -1 for a code that is not in the list, and the blank item is then chosen. With
// codes 0, 3 and 8 in the list, 8 selects index 2 and 5 selects index 0.
void Escolher(QComboBox* c, int codigo)
{
    const int i = c->findData(codigo);
    c->setCurrentIndex(i < 0 ? 0 : i);
}

// A combo without a current item has an invalid QVariant as its data, and toInt turns that into 0,
// the same code as the blank item.
int Codigo(const QComboBox* c)
{
    return c->currentData().toInt();
}

// Read-only amounts also drop out of the tab order, so the operator moves only through fields that
// can be typed in. They take no key filter, which makes `teclas` irrelevant for them.
QLineEdit* Valor(const char* nome, QWidget* pai, TTeclasTela* teclas, bool somenteLeitura = false)
{
    QLineEdit* e = CampoTela(nome, pai);
    e->setAlignment(Qt::AlignRight);
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    } else if (teclas) {
        teclas->CampoValor(e, QStringLiteral(",."));
    }
    return e;
}

// Text that LerMoedaBr cannot read becomes a default Currency instead of an error, so callers
// cannot tell a blank field from one that was not understood.
Currency Ler(const QLineEdit* e)
{
    return LerMoedaBr(e->text()).value_or(Currency());
}

// Percentages and interest typed or computed with more places than cents.
QString Numero(Currency v, int casas)
{
    // The text is read back by LerMoedaBr on the next LerCampos, so it has to carry the decimal
    // comma: 1.25 with two places is shown as "1,25".
    return v.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

QLabel* Rotulo(const char* nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}
} // namespace

// ================================================================================================
// Lançamento de Contas à Receber

void TfrmCadReceber::Registrar()
{
    // Code 0 makes the screen opened through the registry an insertion; the menu item is not
    // consulted. While the global Dados is not set the factory returns nullptr, so no dialog is
    // built on a missing data module.
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadReceber"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmCadReceber(*Dados, 0, parent) : nullptr;
    });
}

// A code of zero or less means a new receivable, prepared by Novo; any other code must exist, or
// the constructor throws and no dialog comes into being, so a caller passing a code has to expect
// EFiscException. m_inserindo is settled here and later tells Gravar whether to insert.
TfrmCadReceber::TfrmCadReceber(TDados& dados, int codigo, QWidget* parent)
    : QDialog(parent), m_cad(dados), m_inserindo(codigo <= 0)
{
    setObjectName(QStringLiteral("frmCadReceber"));
    setWindowTitle(QStringLiteral("Lançamento de Contas à Receber"));
    if (m_inserindo) {
        m_r = m_cad.Novo();
    } else if (std::optional<TReceber> r = m_cad.Ler(codigo)) {
        m_r = *r;
    } else {
        throw EFiscException(QStringLiteral("Conta não encontrada!"));
    }
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Código"), edtCodigo);
    edtEmissao = CampoDataTela("edtEmissao", this);
    f->addRow(QStringLiteral("Emissão"), edtEmissao);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(TCadastroReceber::Tipos());
    f->addRow(QStringLiteral("Tipo"), cbTipo);
    edtDocumento = CampoTela("edtDocumento", this, 15);
    f->addRow(QStringLiteral("Documento"), edtDocumento);
    edtEmpresa = CampoTela("edtEmpresa", this);
    edtEmpresa->setReadOnly(true);
    edtEmpresa->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Empresa"), edtEmpresa);
    cbCliente = new QComboBox(this);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    cbCliente->setEditable(true);
    // Enter on a typed name must not append it as an item: the list holds just the blank entry and
    // the customers, and btnSalvarClick looks the typed text up in it.
    cbCliente->setInsertPolicy(QComboBox::NoInsert);
    cbCliente->setMinimumWidth(420);
    cbCliente->addItem(QString(), 0);
    for (const TClienteReceber& c : m_cad.Clientes()) cbCliente->addItem(c.texto, c.codigo);
    f->addRow(QStringLiteral("Cliente"), cbCliente);
    edtVencimento = CampoDataTela("edtVencimento", this);
    f->addRow(QStringLiteral("Vencimento"), edtVencimento);
    edtHistorico = CampoTela("edtHistorico", this, 50);
    f->addRow(QStringLiteral("Histórico"), edtHistorico);
    auto* teclas = new TTeclasTela(this);
    edtValor = Valor("edtValor", this, teclas);
    f->addRow(QStringLiteral("Valor"), edtValor);
    edtRepetir = new QSpinBox(this);
    edtRepetir->setObjectName(QStringLiteral("edtRepetir"));
    edtRepetir->setRange(1, TCadastroReceber::kMaxRepetir);
    edtRepetir->setValue(1);
    f->addRow(QStringLiteral("Repetir por"), edtRepetir);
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
    teclas->Ao(Qt::Key_Escape, [this] { SairTecla(); });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmCadReceber::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadReceber::btnSairClick);

    edtCodigo->setText(m_r.codigo > 0 ? QString::number(m_r.codigo) : QString());
    edtEmissao->setText(m_r.data.toString(kFormatoData));
    // A type letter without a match gives a negative index, raised here to 0, the first type.
    // Saving takes the letter from the combo, so the type shown is the one stored.
    cbTipo->setCurrentIndex(std::max(0, TCadastroReceber::IndiceDoTipo(m_r.tipo)));
    edtDocumento->setText(m_r.doc);
    edtEmpresa->setText(m_cad.NomeEmpresa());
    Escolher(cbCliente, m_r.cliente);
    edtVencimento->setText(m_r.vencimento.toString(kFormatoData));
    edtHistorico->setText(m_r.historico);
    edtValor->setText(MoedaBr(m_r.valor));
    if (!m_inserindo) {
        // Repetition is offered only for a new receivable. The disabled box keeps its 1, which
        // btnSalvarClick still passes to Gravar.
        edtRepetir->setEnabled(false);
        // For a receivable where DaVenda() holds, the amount and the customer are locked.
        // btnSalvarClick reads both widgets all the same, so they must be filled even though they
        // cannot be changed.
        if (m_r.DaVenda()) {
            edtValor->setReadOnly(true);
            cbCliente->setEnabled(false);
        }
    }
    edtEmissao->setFocus();
}

// Works on a copy: m_r takes the new values only after Gravar succeeds, so a refused or failed
// attempt leaves it as loaded and the next attempt starts from it again. Starting from m_r also
// carries along what has no field here, such as the code.
void TfrmCadReceber::btnSalvarClick()
{
    // Takes the focus out of the field being edited when saving comes from F5. For the editable
    // customer combo this matters: on leaving it, Qt makes the item matching the typed name
    // current, and Codigo reads the current item, not the text.
    edtDocumento->setFocus();
    TReceber r = m_r;
    r.data = QDate::fromString(edtEmissao->text(), kFormatoData);
    r.tipo = TCadastroReceber::LetraDoTipo(cbTipo->currentIndex());
    r.doc = edtDocumento->text();
    // A customer typed but not chosen from the list counts as none.
    r.cliente = cbCliente->findText(cbCliente->currentText()) >= 0 ? Codigo(cbCliente) : 0;
    r.vencimento = QDate::fromString(edtVencimento->text(), kFormatoData);
    r.historico = edtHistorico->text();
    r.valor = Ler(edtValor);
    TRecusaReceber recusa;
    try {
        recusa = m_cad.Gravar(r, m_inserindo, edtRepetir->value());
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    // A refusal carries its message and the field at fault; the focus goes there after the message
    // is closed, and the dialog stays open. Nenhum leaves the focus alone. A new value in the
    // enumeration needs its case here.
    if (recusa) {
        TDialogo::Avisar(QStringLiteral("Atenção"), recusa.mensagem);
        switch (recusa.campo) {
        case TRecusaReceber::Cliente: cbCliente->setFocus(); break;
        case TRecusaReceber::Documento: edtDocumento->setFocus(); break;
        case TRecusaReceber::Vencimento: edtVencimento->setFocus(); break;
        case TRecusaReceber::Valor: edtValor->setFocus(); break;
        case TRecusaReceber::Nenhum: break;
        }
        return;
    }
    m_r = r;
    accept();
}

void TfrmCadReceber::btnSairClick()
{
    reject();
}

// Reached by Escape, which is easily pressed by accident, so it asks first; the button goes
// straight to btnSairClick and leaves without a question.
void TfrmCadReceber::SairTecla()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Tem Certeza de que deseja sair do cadastro de contas a receber?")))
        btnSairClick();
}

// ================================================================================================
// Baixar - Contas à Receber

TfrmBaixaReceber::TfrmBaixaReceber(TDados& dados, int receber, QWidget* parent)
    : QDialog(parent), FDados(dados), m_baixa(dados)
{
    setObjectName(QStringLiteral("frmBaixaReceber"));
    setWindowTitle(QStringLiteral("Baixar - Contas à Receber"));
    // Has to come before the widgets are filled: Abrir returns the settlement to edit and loads
    // the account and customer name shown below. Its exceptions are not caught here and leave the
    // constructor.
    m_r = m_baixa.Abrir(receber);
    auto* raiz = new QVBoxLayout(this);
    auto* conta = new QGroupBox(QStringLiteral("Dados da Conta"), this);
    auto* g = new QGridLayout(conta);
    // Holds the addresses of the label members, so the loop can create each label and store it in
    // its member. The order must match `nomes`, which is read with the same index; an entry added
    // to one needs its partner in the other.
    const std::pair<const char*, QLabel**> rotulos[] = {
        {"Cliente:", &lblCliente},           {"Documento:", &lblDocumento},
        {"Emissão:", &lblEmissao},           {"Vencimento:", &lblVencimento},
        {"Valor:", &lblValor},               {"Juros Recebido:", &lblJurosRecebido},
        {"Desconto Concedido:", &lblDescontoConcedido}, {"Valor Recebido:", &lblValorRecebidoConta},
        {"Valor à Recebido:", &lblRestante},
    };
    const char* nomes[] = {"lblCliente", "lblDocumento", "lblEmissao", "lblVencimento", "lblValor",
                           "lblJurosRecebido", "lblDescontoConcedido", "lblValorRecebidoConta", "lblRestante"};
    int linha = 0;
    for (const auto& [texto, alvo] : rotulos) {
        // Two caption and value pairs share a grid row. Index 5 goes to row 5 / 2 = 2, with its
        // caption in column (5 % 2) * 2 = 2 and its value in column 3.
        g->addWidget(new QLabel(QString::fromUtf8(texto), conta), linha / 2, (linha % 2) * 2);
        *alvo = Rotulo(nomes[linha], conta);
        g->addWidget(*alvo, linha / 2, (linha % 2) * 2 + 1);
        ++linha;
    }
    raiz->addWidget(conta);

    auto* teclas = new TTeclasTela(this);
    auto* f = new QFormLayout;
    cbPlano = Lookup("cbPlano", this, m_baixa.Planos());
    f->addRow(QStringLiteral("Plano de Contas:"), cbPlano);
    cbForma = Lookup("cbForma", this, m_baixa.Formas());
    f->addRow(QStringLiteral("Forma de Pagamento:"), cbForma);
    cbConta = Lookup("cbConta", this, m_baixa.Contas());
    f->addRow(QStringLiteral("Conta de Destino:"), cbConta);
    edtValorParcela = Valor("edtValorParcela", this, teclas, true);
    f->addRow(QStringLiteral("Valor à Receber:"), edtValorParcela);
    edtPercJuros = Valor("edtPercJuros", this, teclas);
    edtJuros = Valor("edtJuros", this, teclas);
    auto* juros = new QHBoxLayout;
    juros->addWidget(new QLabel(QStringLiteral("%"), this));
    juros->addWidget(edtPercJuros);
    juros->addWidget(edtJuros);
    f->addRow(QStringLiteral(" Juros:"), juros);
    edtPercDesconto = Valor("edtPercDesconto", this, teclas);
    edtDesconto = Valor("edtDesconto", this, teclas);
    auto* desconto = new QHBoxLayout;
    desconto->addWidget(new QLabel(QStringLiteral("%"), this));
    desconto->addWidget(edtPercDesconto);
    desconto->addWidget(edtDesconto);
    f->addRow(QStringLiteral("Desconto:"), desconto);
    edtSaldo = Valor("edtSaldo", this, teclas, true);
    f->addRow(QStringLiteral("Saldo:"), edtSaldo);
    edtValorRecebido = Valor("edtValorRecebido", this, teclas);
    f->addRow(QStringLiteral("Valor Recebido:"), edtValorRecebido);
    edtData = CampoDataTela("edtData", this);
    f->addRow(QStringLiteral("Recebido Em:"), edtData);
    edtCheque = CampoTela("edtCheque", this, 9);
    teclas->CampoValor(edtCheque, QString());
    f->addRow(QStringLiteral("Número Cheque:"), edtCheque);
    edtSaldoComJuros = Valor("edtSaldoComJuros", this, teclas, true);
    f->addRow(QStringLiteral("Saldo com Juros:"), edtSaldoComJuros);
    lblAtraso = Rotulo("lblAtraso", this);
    f->addRow(QString(), lblAtraso);
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    cxGravar = BotaoTela("cxGravar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    bl->addStretch();
    bl->addWidget(cxGravar);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);
    teclas->Ao(Qt::Key_F5, [this] { cxGravarClick(); });
    teclas->Ao(Qt::Key_Escape, [this] { SairTecla(); });
    connect(cxGravar, &QPushButton::clicked, this, &TfrmBaixaReceber::cxGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmBaixaReceber::btnSairClick);
    // editingFinished is used rather than textChanged because Mostrar rewrites these same fields:
    // setText does not emit editingFinished, so the recalculation cannot call itself, and
    // half-typed amounts are not processed.
    connect(edtPercJuros, &QLineEdit::editingFinished, this, &TfrmBaixaReceber::PercJurosExit);
    connect(edtJuros, &QLineEdit::editingFinished, this, &TfrmBaixaReceber::JurosExit);
    connect(edtPercDesconto, &QLineEdit::editingFinished, this, &TfrmBaixaReceber::PercDescontoExit);
    connect(edtDesconto, &QLineEdit::editingFinished, this, &TfrmBaixaReceber::DescontoExit);
    // The amount received has no rule to run; reading and showing again is enough to reformat it
    // and to refresh the two balances, which are computed from m_r at display time.
    connect(edtValorRecebido, &QLineEdit::editingFinished, this, [this] { LerCampos(); Mostrar(); });

    const TReceber& c = m_baixa.conta;
    lblCliente->setText(m_baixa.razao);
    lblDocumento->setText(c.doc);
    lblEmissao->setText(c.data.toString(kFormatoData));
    lblVencimento->setText(c.vencimento.toString(kFormatoData));
    lblValor->setText(MoedaBr(c.valor));
    lblJurosRecebido->setText(MoedaBr(c.juros));
    lblDescontoConcedido->setText(MoedaBr(c.desconto));
    lblValorRecebidoConta->setText(MoedaBr(c.recebido));
    lblRestante->setText(MoedaBr(c.restante));
    lblAtraso->setText(m_baixa.RotuloAtraso());
    // The combos and the date are filled here because Mostrar leaves them out while LerCampos
    // reads them. Without this, the first field left would overwrite the plan, form and account in
    // m_r with 0 and its date with an invalid one.
    Escolher(cbPlano, m_r.plano);
    Escolher(cbForma, m_r.forma);
    Escolher(cbConta, m_r.conta);
    edtData->setText(m_r.data.toString(kFormatoData));
    Mostrar();
    cbPlano->setFocus();
}

// Copies every editable field, not just the one left, so m_r matches the screen before a rule or
// Gravar uses it. The instalment amount is not read back, since its field is only a display of
// m_r.
void TfrmBaixaReceber::LerCampos()
{
    m_r.plano = Codigo(cbPlano);
    m_r.forma = Codigo(cbForma);
    m_r.conta = Codigo(cbConta);
    m_r.percJuros = Ler(edtPercJuros);
    m_r.juros = Ler(edtJuros);
    m_r.percDesconto = Ler(edtPercDesconto);
    m_r.desconto = Ler(edtDesconto);
    m_r.valorRecebido = Ler(edtValorRecebido);
    m_r.data = QDate::fromString(edtData->text(), kFormatoData);
    // toInt gives 0 for an empty or unreadable number, so a settlement without a cheque goes on
    // with 0.
    m_r.cheque = edtCheque->text().toInt();
}

// What is shown is also what the next LerCampos reads, so the places chosen here limit the
// precision kept: a percentage of 3.3333 is shown as 3,33 and is 3.33 in m_r from the next read
// on.
void TfrmBaixaReceber::Mostrar()
{
    edtValorParcela->setText(MoedaBr(m_r.valorParcela));
    edtPercJuros->setText(Numero(m_r.percJuros, 2));
    edtJuros->setText(MoedaBr(m_r.juros));
    edtPercDesconto->setText(Numero(m_r.percDesconto, 2));
    edtDesconto->setText(MoedaBr(m_r.desconto));
    edtSaldo->setText(MoedaBr(m_r.Saldo()));
    edtSaldoComJuros->setText(MoedaBr(m_r.SaldoComJuros()));
    edtValorRecebido->setText(MoedaBr(m_r.valorRecebido));
}

// The three steps depend on their order: reading first gives the rule the value just typed, and
// showing last puts its results on screen. Without the last step the next LerCampos would bring
// the old texts back over the computed values.
void TfrmBaixaReceber::PercJurosExit()
{
    LerCampos();
    TBaixaReceber::PercJurosSaiu(m_r);
    Mostrar();
}

// The counterpart for an interest typed as an amount. It needs its own rule because the field left
// last tells which of the two values the operator entered.
void TfrmBaixaReceber::JurosExit()
{
    LerCampos();
    TBaixaReceber::JurosSaiu(m_r);
    Mostrar();
}

void TfrmBaixaReceber::PercDescontoExit()
{
    LerCampos();
    TBaixaReceber::PercDescontoSaiu(m_r);
    Mostrar();
}

// Handles a discount typed as an amount, where PercDescontoExit handles one typed as a percentage;
// both end in the same record, so whichever is left last has the final word.
void TfrmBaixaReceber::DescontoExit()
{
    LerCampos();
    TBaixaReceber::DescontoSaiu(m_r);
    Mostrar();
}

void TfrmBaixaReceber::cxGravarClick()
{
    // F5 calls this method directly and so is not stopped by a disabled button; the check turns it
    // away while a save is under way.
    if (!cxGravar->isEnabled()) return;
    // setFocus works on this field despite its NoFocus policy. The amount being typed loses the
    // focus, its exit handler recalculates m_r and rewrites the fields, and LerCampos then reads
    // finished values. The balance field suits this because it has no exit handler of its own.
    edtSaldo->setFocus();
    LerCampos();
    // If events are handled while Gravar runs, a second click or F5 finds the button disabled and
    // cannot record the settlement twice. Each way out of the call must enable it again, or the
    // operator could not correct and retry.
    cxGravar->setEnabled(false);
    QString recusa;
    try {
        recusa = m_baixa.Gravar(m_r);
    } catch (const std::exception& e) {
        cxGravar->setEnabled(true);
        erro(e);
        return;
    }
    cxGravar->setEnabled(true);
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        return;
    }
    // Set as soon as the settlement is stored and before the receipt is offered, because GerarPdf
    // refuses to produce anything while it is false.
    m_gravado = true;
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Baixa de título efetuada com sucesso!\r\nDeseja Imprimir Comprovante?"))) {
        // The settlement is already recorded at this point, so a printing failure is only reported
        // and the dialog is still accepted; staying open would invite a second settlement.
        try {
            m_baixa.ImprimirComprovante(m_r);
        } catch (const std::exception& e) {
            erro(e);
        }
    }
    accept();
}

void TfrmBaixaReceber::btnSairClick()
{
    reject();
}

void TfrmBaixaReceber::SairTecla()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Tem Certeza de que deseja sair do contas a receber?")))
        btnSairClick();
}

// Draws the receipt in the upper half of an A4 page. It returns false before a successful save,
// when the page size is refused, when painting cannot start on the file, or when the finished file
// is empty.
bool TfrmBaixaReceber::GerarPdf(const QString& arquivo) const
{
    if (!m_gravado) return false;
    {
        QPdfWriter pdf(arquivo);
        if (!pdf.setPageSize(QPageSize(QPageSize::A4))) return false;
        // Has to precede the painter and the use of width() and height(), which are measured in
        // this resolution. The fixed offsets below are in the same units, so another resolution
        // would change the printed proportions.
        pdf.setResolution(96);
        pdf.setTitle(QStringLiteral("Comprovante de pagamento ") + QString::number(m_r.codigo));
        QPainter p(&pdf);
        if (!p.isActive()) return false;
        // A margin of 40 units on every side of the half page: with a height of 1000 the frame is
        // 1000 / 2 - 80 = 420 high and runs from 40 to 460, clear of the middle at 500.
        const QRect area(40, 40, pdf.width() - 80, pdf.height() / 2 - 80);
        p.drawRect(area);
        QFont titulo = p.font();
        titulo.setPointSize(14);
        titulo.setBold(true);
        p.setFont(titulo);
        // y is the running top of the next text. It starts at 40 + 30 = 70, the second heading is
        // at 106 and the body at 156; nine body rows 28 apart put the last one at 380, ending at
        // 404. A longer list must still fit in the frame.
        int y = area.top() + 30;
        p.drawText(QRect(area.left(), y, area.width(), 30), Qt::AlignHCenter,
                   FDados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed());
        y += 36;
        p.drawText(QRect(area.left(), y, area.width(), 30), Qt::AlignHCenter, QStringLiteral("COMPROVANTE DE PAGAMENTO"));
        // Copied from the painter's current font, which is the bold heading font, so both the size
        // and the weight have to be reset.
        QFont corpo = p.font();
        corpo.setPointSize(10);
        corpo.setBold(false);
        p.setFont(corpo);
        y += 50;
        const TReceber& c = m_baixa.conta;
        const QStringList linhas = {
            QStringLiteral("CLIENTE: ") + m_baixa.razao,
            QStringLiteral("DOCUMENTO: ") + c.doc + QStringLiteral("   VENCIMENTO: ") + c.vencimento.toString(kFormatoData),
            QStringLiteral("VALOR DA PARCELA: R$ ") + MoedaBr(m_r.valorParcela),
            QStringLiteral("JUROS: R$ ") + MoedaBr(m_r.juros) + QStringLiteral("   DESCONTO: R$ ") + MoedaBr(m_r.desconto),
            QStringLiteral("VALOR RECEBIDO: R$ ") + MoedaBr(m_r.valorRecebido),
            QStringLiteral("RECEBIDO EM: ") + m_r.data.toString(kFormatoData),
            QStringLiteral("USUARIO: ") + FDados.vUsuario + QStringLiteral("   CAIXA: CAIXA GERAL"),
            QString(),
            QStringLiteral("** Obrigado pela preferência **"),
        };
        for (const QString& l : linhas) {
            p.drawText(QRect(area.left() + 30, y, area.width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter, l);
            y += 28;
        }
    }
    // Measured after the inner block closes: the painter is destroyed first and then the writer,
    // which completes the file. Measuring inside the block could find it still unfinished.
    return QFileInfo(arquivo).size() > 0;
}

// ================================================================================================
// Baixar - Contas à Receber em Lote

bool TfrmBaixaReceberLote::Executar(TDados& dados, int cliente, int atual, QWidget* parent)
{
    // Opens the batch before any window exists, so a refusal or an error ends in a message and
    // false without showing the dialog. The dialog creates its own TBaixaReceberLote, so what it
    // needs from this opening travels in `l`. True means the batch was saved, as only
    // btnSalvarClick accepts.
    TBaixaReceberLote lote(dados);
    TLote l;
    QString recusa;
    try {
        recusa = lote.Abrir(cliente, atual, l);
    } catch (const std::exception& e) {
        erro(e);
        return false;
    }
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        return false;
    }
    TfrmBaixaReceberLote dlg(dados, l, parent);
    return ServicoJanelas::Atual().Exibir(dlg) == QDialog::Accepted;
}

TfrmBaixaReceberLote::TfrmBaixaReceberLote(TDados& dados, const TLote& lote, QWidget* parent)
    : QDialog(parent), FDados(dados), m_lote(dados), m_l(lote)
{
    setObjectName(QStringLiteral("frmBaixaReceberLote"));
    setWindowTitle(QStringLiteral("Baixar - Contas à Receber em Lote"));
    // Needed only for its lists of plans, accounts and forms, which are the same as in the single
    // settlement. No receivable is opened on it, and Lookup copies the items, so it may end with
    // the constructor.
    TBaixaReceber listas(dados);
    auto* raiz = new QVBoxLayout(this);
    auto* teclas = new TTeclasTela(this);
    auto* f = new QFormLayout;
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Número do Lote:"), edtCodigo);
    cbPlano = Lookup("cbPlano", this, listas.Planos());
    f->addRow(QStringLiteral("Plano de Contas:"), cbPlano);
    cbConta = Lookup("cbConta", this, listas.Contas());
    f->addRow(QStringLiteral("Conta de Destino:"), cbConta);
    cbForma = Lookup("cbForma", this, listas.Formas());
    f->addRow(QStringLiteral("Forma de Pagamento:"), cbForma);
    edtSaldo = Valor("edtSaldo", this, teclas, true);
    f->addRow(QStringLiteral("Saldo:"), edtSaldo);
    edtJurosPerc = Valor("edtJurosPerc", this, teclas);
    edtJurosValor = Valor("edtJurosValor", this, teclas);
    auto* juros = new QHBoxLayout;
    juros->addWidget(new QLabel(QStringLiteral("%"), this));
    juros->addWidget(edtJurosPerc);
    juros->addWidget(edtJurosValor);
    f->addRow(QStringLiteral(" Juros:"), juros);
    edtTotalComJuros = Valor("edtTotalComJuros", this, teclas, true);
    f->addRow(QStringLiteral("Saldo com Juros:"), edtTotalComJuros);
    edtDescontoPerc = Valor("edtDescontoPerc", this, teclas);
    edtDescontoValor = Valor("edtDescontoValor", this, teclas);
    auto* desconto = new QHBoxLayout;
    desconto->addWidget(new QLabel(QStringLiteral("%"), this));
    desconto->addWidget(edtDescontoPerc);
    desconto->addWidget(edtDescontoValor);
    f->addRow(QStringLiteral("Desconto:"), desconto);
    edtTotalFinal = Valor("edtTotalFinal", this, teclas, true);
    f->addRow(QStringLiteral("Total à Receber:"), edtTotalFinal);
    edtTotalRecebido = Valor("edtTotalRecebido", this, teclas);
    f->addRow(QStringLiteral("Total  Recebido:"), edtTotalRecebido);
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
    teclas->Ao(Qt::Key_Escape, [this] { btnSairClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmBaixaReceberLote::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmBaixaReceberLote::btnSairClick);
    connect(edtJurosPerc, &QLineEdit::editingFinished, this, &TfrmBaixaReceberLote::JurosPercExit);
    connect(edtJurosValor, &QLineEdit::editingFinished, this, &TfrmBaixaReceberLote::JurosValorExit);
    connect(edtDescontoPerc, &QLineEdit::editingFinished, this, &TfrmBaixaReceberLote::DescontoPercExit);
    connect(edtDescontoValor, &QLineEdit::editingFinished, this, &TfrmBaixaReceberLote::DescontoValorExit);
    connect(edtTotalRecebido, &QLineEdit::editingFinished, this, &TfrmBaixaReceberLote::TotalRecebidoExit);
    // Read-only rather than disabled or hidden: the interest stays visible, and LerCampos goes on
    // reading both fields whether or not they may be typed in.
    const bool somenteLeitura = m_lote.JurosSomenteLeitura();
    edtJurosPerc->setReadOnly(somenteLeitura);
    edtJurosValor->setReadOnly(somenteLeitura);

    edtCodigo->setText(m_l.codigo > 0 ? QString::number(m_l.codigo) : QString());
    // The destination account is the only combo with a preset; plan and form start on the blank
    // item and reach Gravar as 0 unless the operator chooses.
    Escolher(cbConta, m_l.conta);
    edtData->setText(m_l.data.toString(kFormatoData));
    Mostrar();
    cbPlano->setFocus();
}

// The balance, the total with interest and the final total are left out: their fields are
// read-only and only the rules change those values in m_l.
void TfrmBaixaReceberLote::LerCampos()
{
    m_l.plano = Codigo(cbPlano);
    m_l.conta = Codigo(cbConta);
    m_l.forma = Codigo(cbForma);
    m_l.jurosPerc = Ler(edtJurosPerc);
    m_l.jurosValor = Ler(edtJurosValor);
    m_l.descontoPerc = Ler(edtDescontoPerc);
    m_l.descontoValor = Ler(edtDescontoValor);
    m_l.totalRecebido = Ler(edtTotalRecebido);
    m_l.data = QDate::fromString(edtData->text(), kFormatoData);
}

void TfrmBaixaReceberLote::Mostrar()
{
    edtSaldo->setText(MoedaBr(m_l.saldo));
    // More places than in the single settlement, because these texts are read back into m_l: a
    // discount of 1.2345 % survives as 1,2345, while two places would reduce it to 1.23.
    edtJurosPerc->setText(Numero(m_l.jurosPerc, 3));
    edtJurosValor->setText(Numero(m_l.jurosValor, 3));
    edtTotalComJuros->setText(MoedaBr(m_l.totalComJuros));
    edtDescontoPerc->setText(Numero(m_l.descontoPerc, 4));
    edtDescontoValor->setText(Numero(m_l.descontoValor, 3));
    edtTotalFinal->setText(MoedaBr(m_l.totalFinal));
    edtTotalRecebido->setText(MoedaBr(m_l.totalRecebido));
}

// Same read, recompute and show cycle as in the single settlement, here on m_l. The rule is
// static, so it works on the record alone and not on m_lote.
void TfrmBaixaReceberLote::JurosPercExit()
{
    LerCampos();
    TBaixaReceberLote::JurosPercSaiu(m_l);
    Mostrar();
}

void TfrmBaixaReceberLote::JurosValorExit()
{
    LerCampos();
    TBaixaReceberLote::JurosValorSaiu(m_l);
    Mostrar();
}

void TfrmBaixaReceberLote::DescontoPercExit()
{
    LerCampos();
    TBaixaReceberLote::DescontoPercSaiu(m_l);
    Mostrar();
}

void TfrmBaixaReceberLote::DescontoValorExit()
{
    LerCampos();
    TBaixaReceberLote::DescontoValorSaiu(m_l);
    Mostrar();
}

// The total received has no rule of its own: leaving it repeats the discount percentage step,
// which first reads all the fields, including the total just typed. A change to DescontoPercExit
// therefore applies here as well.
void TfrmBaixaReceberLote::TotalRecebidoExit()
{
    DescontoPercExit();
}

void TfrmBaixaReceberLote::btnSalvarClick()
{
    // The date has no exit handler connected here, so moving there runs only the handler of the
    // amount being left, and LerCampos then sees its results.
    edtData->setFocus();
    LerCampos();
    QString recusa;
    try {
        recusa = m_lote.Gravar(m_l);
    } catch (const std::exception& e) {
        // Nothing of the batch was kept: the operator may correct and save again.
        erro(e);
        return;
    }
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        return;
    }
    // The number is shown before the receipt question, so the operator can already see it while
    // answering.
    edtCodigo->setText(QString::number(m_l.codigo));
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Baixa de título efetuada com sucesso!\r\nDeseja Imprimir Comprovante?"))) {
        // As in the single settlement, the batch is stored by now, so a failed print is reported
        // and the dialog still closes as accepted.
        try {
            m_lote.ImprimirComprovante(m_l);
        } catch (const std::exception& e) {
            erro(e);
        }
    }
    accept();
}

// Both the button and Escape end here without a question, unlike the other two dialogs; Executar
// then returns false.
void TfrmBaixaReceberLote::btnSairClick()
{
    reject();
}
