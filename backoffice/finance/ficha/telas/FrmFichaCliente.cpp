/*
 * Shows the customer ledger in a filtered grid with totals, and opens one dialog class for both
 * debits and payments. Changes to the filter lead to Filtrar, which copies the fields into
 * m_filtro, reloads m_lista and repaints the grid and the labels. Grid rows and m_lista share
 * their order, so the current row number finds the entry to edit or delete. Editing and deleting
 * first ask the ledger for a refusal, then for supervisor approval, and reload the list at the
 * end. The printed report is built from the list already loaded.
 */
#include "backoffice/finance/ficha/telas/FrmFichaCliente.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Used both to show dates and to parse the one typed in the dialog, so the two directions stay in
// agreement.
const QString kData = QStringLiteral("dd/MM/yyyy");

void erro(const std::exception& e)
{
    TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
}

QComboBox* Lookup(const char* nome, QWidget* pai, const std::vector<TItemLookup>& itens, int escolhido)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    // The blank first item carries code 0, the value the save methods treat as nothing selected.
    c->addItem(QString(), 0);
    for (const TItemLookup& i : itens) c->addItem(i.descricao, i.codigo);
    const int i = c->findData(escolhido);
    // findData gives -1 for a code that is not in the list, for instance a customer no longer
    // offered; the blank item is shown then, and the user must choose again before saving.
    c->setCurrentIndex(i < 0 ? 0 : i);
    return c;
}
} // namespace

// ================================================================================================
// Dialogs

TfrmCadFichaCliente::TfrmCadFichaCliente(TDados& dados, const TLancamentoFicha& l, bool pagamento, QWidget* parent)
    : QDialog(parent), m_ficha(dados), m_l(l), m_pagamento(pagamento)
{
    // The same class serves both modes. The plan, account, method and cheque fields are created
    // only for a payment, so code that touches them must depend on the mode.
    setObjectName(pagamento ? QStringLiteral("frmCadFichaClieR") : QStringLiteral("frmCadFichaCliente"));
    setWindowTitle(pagamento ? QStringLiteral("Receber Ficha de Clientes") : QStringLiteral("Cadastro de Ficha de Clientes"));
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto* teclas = new TTeclasTela(this);
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Código"), edtCodigo);
    edtEmissao = CampoDataTela("edtEmissao", this);
    f->addRow(pagamento ? QStringLiteral("Emissão:") : QStringLiteral("Emissão"), edtEmissao);
    cbCliente = Lookup("cbCliente", this, m_ficha.Clientes(), m_l.cliente);
    cbCliente->setMinimumWidth(360);
    f->addRow(QStringLiteral("Cliente"), cbCliente);
    if (pagamento) {
        // The date of a payment is only displayed, in keeping with GravarPagamento, which does not
        // write it when updating.
        edtEmissao->setReadOnly(true);
        edtEmissao->setFocusPolicy(Qt::NoFocus);
        cbPlano = Lookup("cbPlano", this, m_ficha.Planos(), m_l.plano);
        f->addRow(QStringLiteral("Tipo de Contas:"), cbPlano);
        cbConta = Lookup("cbConta", this, m_ficha.Contas(), m_l.conta);
        f->addRow(QStringLiteral("Conta de Destino:"), cbConta);
        cbForma = Lookup("cbForma", this, m_ficha.Formas(), m_l.forma);
        f->addRow(QStringLiteral("Forma de Pagamento:"), cbForma);
    }
    // The limit of 50 matches the cut made when saving, so no typed text is lost silently. The
    // cheque number's limit of 10 follows the same rule.
    edtHistorico = CampoTela("edtHistorico", this, 50);
    Maiusculas(edtHistorico);
    f->addRow(pagamento ? QStringLiteral("Histórico:") : QStringLiteral("Histórico"), edtHistorico);
    edtValor = CampoTela("edtValor", this);
    edtValor->setAlignment(Qt::AlignRight);
    teclas->CampoValor(edtValor, QStringLiteral(",."));
    f->addRow(pagamento ? QStringLiteral("Valor Recebido:") : QStringLiteral("Saída"), edtValor);
    if (pagamento) {
        edtCheque = CampoTela("edtCheque", this, 10);
        f->addRow(QStringLiteral("Número Cheque:"), edtCheque);
    }
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    cxGravar = BotaoTela("cxGravar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    bl->addStretch();
    bl->addWidget(cxGravar);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);
    teclas->Ao(Qt::Key_F5, [this] { cxGravarClick(); });
    // Escape asks before leaving, while the exit button closes the dialog at once.
    teclas->Ao(Qt::Key_Escape, [this] { SairTecla(); });
    connect(cxGravar, &QPushButton::clicked, this, &TfrmCadFichaCliente::cxGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Blank for a new entry, because the code is only assigned when it is saved.
    edtCodigo->setText(m_l.codigo > 0 ? QString::number(m_l.codigo) : QString());
    edtEmissao->setText(m_l.emissao.toString(kData));
    edtHistorico->setText(m_l.historico);
    // A payment edits the credit side and a debit the debit side, so one field serves both.
    edtValor->setText(MoedaBr(pagamento ? m_l.entrada : m_l.saida));
    if (edtCheque) edtCheque->setText(m_l.documento);
    (pagamento ? static_cast<QWidget*>(cbCliente) : edtEmissao)->setFocus();
}

// Closes the dialog only after a successful save; a refusal or an error leaves it open with the
// typed data intact.
void TfrmCadFichaCliente::cxGravarClick()
{
    // Moves the focus out of the field being edited, so that anything it does on losing focus
    // happens before its text is read. This matters for F5, which does not move the focus as a
    // click may.
    edtHistorico->setFocus();
    // Works on a copy because saving assigns the new code before the INSERT. If that fails, m_l
    // still has code 0 and the next attempt inserts again instead of updating a row that was never
    // stored.
    TLancamentoFicha l = m_l;
    l.cliente = cbCliente->currentData().toInt();
    l.historico = edtHistorico->text();
    // An unreadable amount becomes zero, which the save methods refuse with their message about
    // the value.
    const Currency valor = LerMoedaBr(edtValor->text()).value_or(Currency());
    QString recusa;
    try {
        if (m_pagamento) {
            l.plano = cbPlano->currentData().toInt();
            l.conta = cbConta->currentData().toInt();
            l.forma = cbForma->currentData().toInt();
            l.documento = edtCheque->text().trimmed();
            l.entrada = valor;
            recusa = m_ficha.GravarPagamento(l);
        } else {
            // A date that cannot be parsed becomes an invalid QDate, and GravarDebito replaces it
            // with today.
            l.emissao = QDate::fromString(edtEmissao->text(), kData);
            l.saida = valor;
            recusa = m_ficha.GravarDebito(l);
        }
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        return;
    }
    // Only now does the dialog's own entry take over the saved values, including the new code.
    m_l = l;
    accept();
}

void TfrmCadFichaCliente::SairTecla()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair da ficha de clientes?")))
        reject();
}

// ================================================================================================
// Ficha de Clientes

void TfrmFichaCliente::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmFichaCliente"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Gives no screen while the global Dados is not set, since the constructor needs a
        // reference to it.
        return Dados ? new TfrmFichaCliente(*Dados, parent) : nullptr;
    });
}

// Builds the controls first, connects the signals next and loads the data last, because Filtrar
// uses the grid, the filter fields and the total labels.
TfrmFichaCliente::TfrmFichaCliente(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_ficha(dados)
{
    setObjectName(QStringLiteral("frmFichaCliente"));
    setWindowTitle(QStringLiteral("Ficha de Clientes"));
    const TDireitosTela d = TDireitosTela::Ler(FDados, QStringLiteral("MnFichadeCliente"), QStringLiteral("frmFichaCliente"));
    m_filtro = m_ficha.FiltroInicial();
    auto* raiz = new QVBoxLayout(this);
    auto* gb = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    auto* fl = new QHBoxLayout(gb);
    fl->addWidget(new QLabel(QStringLiteral("Cliente:"), gb));
    // Code 0 stands for no customer condition, as Filtrar adds one only for codes above zero.
    std::vector<TItemLookup> clientes{{0, QStringLiteral(" <todos os clientes>")}};
    for (const TItemLookup& c : m_ficha.Clientes()) clientes.push_back(c);
    cbCliente = new QComboBox(gb);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    // Adding the first item already changes the current index. The signal is connected further
    // down, so filling the box does not start a query before the grid exists.
    for (const TItemLookup& c : clientes) cbCliente->addItem(c.descricao, c.codigo);
    cbCliente->setMinimumWidth(260);
    fl->addWidget(cbCliente);
    fl->addWidget(new QLabel(QStringLiteral("Período de  até"), gb));
    edtDataIni = CampoDataTela("edtDataIni", gb);
    edtDataFim = CampoDataTela("edtDataFim", gb);
    edtDataIni->setMinimumWidth(95);
    edtDataFim->setMinimumWidth(95);
    fl->addWidget(edtDataIni);
    fl->addWidget(edtDataFim);
    lblLocalizar = new QLabel(gb);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    fl->addWidget(lblLocalizar);
    edtPesquisa = CampoTela("edtPesquisa", gb, 35);
    Maiusculas(edtPesquisa);
    fl->addWidget(edtPesquisa, 1);
    btnFiltrarPeriodo = BotaoTela("btnFiltrarPeriodo", QStringLiteral("Filtrar Período"), gb);
    fl->addWidget(btnFiltrarPeriodo);
    raiz->addWidget(gb);
    // The six columns follow the order of TFiltroFicha::Coluna, which lets a clicked header number
    // be used directly as the sort column.
    DBGrid1 = GradeLista("DBGrid1", 6, this);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    raiz->addWidget(DBGrid1, 1);
    auto* rodape = new QHBoxLayout;
    // Each pair holds the address of a label member and its object name, so the loop creates the
    // label and stores it in the member.
    for (const auto& [l, n] : {std::pair{&lblSaldoAnterior, "lblSaldoAnterior"}, std::pair{&lblEntrada, "lblEntrada"},
                         std::pair{&lblSaida, "lblSaida"}, std::pair{&lblSaldo, "lblSaldo"}}) {
        *l = new QLabel(this);
        (*l)->setObjectName(QString::fromLatin1(n));
        rodape->addWidget(*l);
        rodape->addStretch();
    }
    raiz->addLayout(rodape);
    auto* bl = new QHBoxLayout;
    btnExcluir = BotaoTela("btnExcluir", QStringLiteral("Del | Excluir"), this);
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnReceber = BotaoTela("btnReceber", QStringLiteral("F6 | Receber"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnExcluir, btnNovo, btnImprimir, btnAlterar, btnReceber, btnAtualizar, btnFechar})
        bl->addWidget(b);
    bl->addStretch();
    raiz->addLayout(bl);
    // Rights are applied by hiding buttons. The handlers test for that themselves, because the
    // function keys call them without going through the button. Receiving a payment depends on the
    // right to alter.
    btnNovo->setVisible(d.incluir);
    btnAlterar->setVisible(d.alterar);
    btnReceber->setVisible(d.alterar);
    btnExcluir->setVisible(d.excluir);

    auto* teclas = new TTeclasTela(this);
    teclas->enterAvanca = false;
    teclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    teclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnImprimirClick(); });
    teclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    teclas->Ao(Qt::Key_F6, [this] { btnReceberClick(); });
    teclas->Ao(Qt::Key_F7, [this] { edtDataIni->setFocus(); });
    teclas->Ao(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
    // The filter on the grid catches Delete, and the one on the search field rejects characters
    // that do not suit the sort column.
    DBGrid1->installEventFilter(this);
    edtPesquisa->installEventFilter(this);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmFichaCliente::btnExcluirClick);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmFichaCliente::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmFichaCliente::btnAlterarClick);
    connect(btnReceber, &QPushButton::clicked, this, &TfrmFichaCliente::btnReceberClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmFichaCliente::btnAtualizarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmFichaCliente::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(btnFiltrarPeriodo, &QPushButton::clicked, this, &TfrmFichaCliente::Filtrar);
    // textEdited reports changes made by the user but not setText, so each edit runs the query
    // again while changes from code do not.
    connect(edtPesquisa, &QLineEdit::textEdited, this, &TfrmFichaCliente::Filtrar);
    connect(cbCliente, &QComboBox::currentIndexChanged, this, &TfrmFichaCliente::Filtrar);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmFichaCliente::TituloClick);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { btnAlterarClick(); });
    // The dates must be in the fields before the call below, since Filtrar copies the fields back
    // into m_filtro and would otherwise overwrite the initial period with empty text.
    edtDataIni->setText(m_filtro.inicio);
    edtDataFim->setText(m_filtro.fim);
    // Marks the title, sets the search label and runs the first query in one step.
    TituloClick(TFiltroFicha::Codigo);
}

bool TfrmFichaCliente::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only a plain Delete removes an entry; combinations such as Shift+Delete go on to the
        // grid.
        if (o == DBGrid1 && k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
            btnExcluirClick();
            return true;
        }
        const QString t = k->text();
        // Returning true swallows the key. When sorting by code, A is dropped and 7 passes.
        // Backspace is not printable and Ctrl or Alt combinations are excluded, so editing keys
        // and shortcuts keep working.
        if (o == edtPesquisa && !t.isEmpty() && t.at(0).isPrint() &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !TFichaCliente::AceitaCaractere(m_filtro.coluna, t.at(0)))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

// The sort column is also the search column, so the typed text now applies to the new one. If ANA
// is still in the field when Código is clicked, the list comes back empty, as that is not a
// number.
void TfrmFichaCliente::TituloClick(int coluna)
{
    if (coluna < 0 || coluna > TFiltroFicha::Saida) return;
    m_filtro.coluna = coluna;
    TitulosGrade(DBGrid1, TFichaCliente::Titulos(m_filtro), coluna);
    lblLocalizar->setText(TFichaCliente::RotuloPesquisa(m_filtro));
    Filtrar();
}

void TfrmFichaCliente::Filtrar()
{
    // Taken before m_lista is replaced, because the row number only has meaning against the list
    // the grid is showing.
    const int atual = CodigoAtual();
    m_filtro.cliente = cbCliente->currentData().toInt();
    m_filtro.pesquisa = edtPesquisa->text();
    m_filtro.inicio = edtDataIni->text();
    m_filtro.fim = edtDataFim->text();
    try {
        m_lista = m_ficha.Filtrar(m_filtro);
    } catch (const std::exception& e) {
        // Emptied on failure, so that rows and totals of the previous filter do not remain under
        // the new one.
        m_lista = TListaFicha();
        erro(e);
    }
    QVector<QStringList> linhas;
    // Without a match the first row becomes current, and -1 stands for an empty list. If entry 12
    // was selected and is still listed, the loop finds its new position after a change of order.
    int linhaAtual = m_lista.linhas.empty() ? -1 : 0;
    for (int i = 0; i < int(m_lista.linhas.size()); ++i) {
        const TLancamentoFicha& l = m_lista.linhas[size_t(i)];
        if (l.codigo == atual) linhaAtual = i;
        linhas << QStringList{QString::number(l.codigo), l.emissao.toString(kData), l.razao, l.historico,
                              MoedaBr(l.entrada), MoedaBr(l.saida)};
    }
    // Rows must go in exactly as they stand in m_lista, since CodigoAtual uses the grid's row
    // number as an index. Columns 4 and 5 are the two amounts.
    PreencherGrade(DBGrid1, linhas, {4, 5}, linhaAtual);
    lblSaldoAnterior->setText(QStringLiteral("SALDO ANTERIOR | ") + MoedaBr(m_lista.saldoAnterior));
    lblEntrada->setText(QStringLiteral("ENTRADA |") + MoedaBr(m_lista.entrada));
    lblSaida->setText(QStringLiteral("SAÍDA |") + MoedaBr(m_lista.saida));
    lblSaldo->setText(QStringLiteral("SALDO |") + MoedaBr(m_lista.Saldo()));
}

// Returns 0 when no row is current or the row lies outside the list; callers treat 0 as nothing to
// act on.
int TfrmFichaCliente::CodigoAtual() const
{
    const int l = DBGrid1 ? DBGrid1->currentRow() : -1;
    return l >= 0 && l < int(m_lista.linhas.size()) ? m_lista.linhas[size_t(l)].codigo : 0;
}

// Leaves the answer in the shared flag FDados.vAutorizar as well as returning it. A supervisor
// passes without being asked.
bool TfrmFichaCliente::Autorizado()
{
    FDados.vAutorizar = true;
    if (FDados.eSupervisor) return true;
    // Cleared before asking, so that an approval from an earlier operation cannot count for this
    // one. The result is the flag as it stands after the call, and a false return forces it back
    // to false.
    FDados.vAutorizar = false;
    if (!ServicoAcesso::Atual().AutorizarSupervisor(FDados, this)) FDados.vAutorizar = false;
    return FDados.vAutorizar;
}

void TfrmFichaCliente::btnNovoClick()
{
    // isHidden reflects the rights set in the constructor even while the screen itself is not
    // showing, which isVisible would not. The enabled test stops F2 from opening a second dialog
    // while one is running.
    if (btnNovo->isHidden() || !btnNovo->isEnabled()) return;
    btnNovo->setEnabled(false);
    TfrmCadFichaCliente dlg(FDados, m_ficha.Novo(), false, this);
    ServicoJanelas::Atual().Exibir(dlg);
    btnNovo->setEnabled(true);
    // Reloads after a cancelled dialog too, which also brings in changes made elsewhere.
    Filtrar();
}

void TfrmFichaCliente::btnReceberClick()
{
    if (btnReceber->isHidden()) return;
    TLancamentoFicha l = m_ficha.Novo();
    // Starts with the customer chosen in the filter; with all customers selected the code is 0 and
    // the dialog opens on its blank item.
    l.cliente = cbCliente->currentData().toInt();
    TfrmCadFichaCliente dlg(FDados, l, true, this);
    ServicoJanelas::Atual().Exibir(dlg);
    Filtrar();
}

void TfrmFichaCliente::btnAlterarClick()
{
    if (btnAlterar->isHidden()) return;
    const int codigo = CodigoAtual();
    if (codigo <= 0) return;
    try {
        // Asked before the supervisor is called, so nobody has to approve a change that would be
        // refused anyway.
        const QString recusa = m_ficha.RecusaAlterar(codigo);
        if (!recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
            return;
        }
        if (!Autorizado()) return;
        // Read again after the approval instead of taken from m_lista, so the dialog starts from
        // the stored values. Nothing opens if the row has gone in the meantime.
        const std::optional<TLancamentoFicha> l = m_ficha.Ler(codigo);
        if (!l) return;
        // An entry with 0,00 in and 50,00 out opens as a debit. One with 50,00 in opens as a
        // payment, and so does a row with both amounts at zero.
        TfrmCadFichaCliente dlg(FDados, *l, !l->Debito(), this);
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

// Goes from refusal to approval to confirmation, and only then deletes. Excluir repeats the
// refusal test, so its answer has to be shown as well.
void TfrmFichaCliente::btnExcluirClick()
{
    if (btnExcluir->isHidden()) return;
    const int codigo = CodigoAtual();
    if (codigo <= 0) return;
    try {
        QString recusa = m_ficha.RecusaExcluir(codigo);
        if (!recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
            return;
        }
        if (!Autorizado()) return;
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja realmente excluir lançamento")))
            return;
        recusa = m_ficha.Excluir(codigo);
        if (!recusa.isEmpty()) TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

void TfrmFichaCliente::btnAtualizarClick()
{
    Filtrar();
}

// Prints what Filtrar last loaded, without a new query, so paper and screen show the same rows and
// totals. The caller owns the returned report.
std::unique_ptr<TRelatorioPintado> TfrmFichaCliente::Relatorio() const
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelFicha"));
    TConjuntoRelatorio linhas;
    linhas.campos = {QStringLiteral("CODIGO"),    QStringLiteral("DATA_EMISSAO"), QStringLiteral("RAZAO"),
                     QStringLiteral("HISTORICO"), QStringLiteral("ENTRADA"),      QStringLiteral("SAIDA")};
    // The texts must follow the order of linhas.campos, because they carry no field names of their
    // own.
    for (const TLancamentoFicha& l : m_lista.linhas)
        linhas.linhas << QStringList{QString::number(l.codigo), l.emissao.toString(kData), l.razao, l.historico,
                                     MoedaBr(l.entrada), MoedaBr(l.saida)};
    r->DefinirConjunto(QStringLiteral("frxDBCaixa"), linhas);
    TConjuntoRelatorio saldo;
    saldo.campos = {QStringLiteral("SALDO")};
    saldo.linhas << QStringList{MoedaBr(m_lista.saldoAnterior)};
    r->DefinirConjunto(QStringLiteral("frxDBSaldo"), saldo);
    r->DefinirEmpresa();
    r->DefinirVariavel(QStringLiteral("PARAMETRO"), TFichaCliente::Parametro(m_filtro));
    // Takes the label's text, so the variable holds the SALDO caption together with the amount.
    r->DefinirVariavel(QStringLiteral("SALDO"), lblSaldo->text());
    r->DefinirVariavel(QStringLiteral("PERIODO"),
                       QStringLiteral("PERÍODO: %1 A %2").arg(m_filtro.inicio.trimmed(), m_filtro.fim.trimmed()));
    r->titulo = QStringLiteral("FICHA DE CLIENTES");
    // Must repeat the name under which the rows were registered above.
    r->conjuntoPrincipal = QStringLiteral("frxDBCaixa");
    r->variaveisNoCabecalho = {QStringLiteral("PERIODO"), QStringLiteral("PARAMETRO")};
    r->linhasFinais = {lblSaldoAnterior->text(), lblEntrada->text() + QStringLiteral("   ") + lblSaida->text(),
                       lblSaldo->text()};
    // The first text of each column names a field in linhas.campos, so renaming a field means
    // changing both places.
    r->colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 10, true},
                  {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 75},
                  {QStringLiteral("RAZAO"), QStringLiteral("Cliente"), 150},
                  {QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 335},
                  {QStringLiteral("ENTRADA"), QStringLiteral("Entrada"), 525, true},
                  {QStringLiteral("SAIDA"), QStringLiteral("Saída"), 615, true}};
    return r;
}

void TfrmFichaCliente::btnImprimirClick()
{
    // An empty list is refused before any report is built, even if there is a previous balance to
    // show.
    if (m_lista.linhas.empty()) {
        TDialogo::Avisar(windowTitle(), QStringLiteral("Informações não encontradas!"));
        return;
    }
    btnImprimir->setEnabled(false);
    Relatorio()->Visualizar(this);
    btnImprimir->setEnabled(true);
}
