/*
 * Runs the recurrence-contract dialog: a grid of contracts above a panel that edits the current
 * one. Abrir reads the list into m_lista and the grid, then ContratoMudou picks the current row
 * and Mostrar fills the panel; Salvar goes the other way, through LerPainel to m_contratos. Three
 * flags tie it together: m_tem says the panel holds a contract, m_novo that it is not stored yet,
 * m_editando that it has pending edits. m_carregando must be true whenever code moves the grid row
 * or fills the panel, or the change would count as the user's.
 */
#include "backoffice/os/cadastros/telas/FrmRecorrenciaOS.h"
#include "backoffice/os/cadastros/telas/TelasCadastrosOS.h"
#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Contratos de Recorrência de OS");
const QString kConfirmacao = QStringLiteral("Confirmação");

// An invalid date, such as a contract with no end, leaves its cell empty; 9 March 2025 gives
// 09/03/2025.
QString dataBr(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Zero and negatives become empty text, so an unset number shows as a blank: 0 gives "", 30 gives
// "30". LerPainel reads a blank model back as 0, which keeps the round trip consistent.
QString numero(int n)
{
    return n > 0 ? QString::number(n) : QString();
}


} // namespace

// Builds the widgets and connections but reads no contract data; that waits for FormShow, on the
// first show. Widgets are parented to the dialog, directly or through its layouts, so Qt deletes
// them with it.
TfrmRecorrenciaOS::TfrmRecorrenciaOS(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_contratos(dados)
{
    setObjectName(QStringLiteral("frmRecorrenciaOS"));
    setWindowTitle(kTitulo);
    setModal(true);
    // The dialog is still hidden here, so Qt holds the resize event back until it is shown. By
    // then gridContratos exists, which AjustarColunas relies on.
    resize(1100, 640);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Contratos de Recorrência"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    gridContratos = new QTableWidget(this);
    gridContratos->setObjectName(QStringLiteral("gridContratos"));
    const QStringList titulos{QStringLiteral("Cód."),         QStringLiteral("Contrato"),   QStringLiteral("Cliente (OS modelo)"),
                              QStringLiteral("OS Modelo"),    QStringLiteral("A cada (dias)"), QStringLiteral("Próxima"),
                              QStringLiteral("Última ger."),  QStringLiteral("Últ. OS"),    QStringLiteral("Fim vigência"),
                              QStringLiteral("Ativo")};
    gridContratos->setColumnCount(titulos.size());
    gridContratos->setHorizontalHeaderLabels(titulos);
    gridContratos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridContratos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridContratos->setSelectionMode(QAbstractItemView::SingleSelection);
    gridContratos->verticalHeader()->setVisible(false);
    // Columns 1 and 2 are left out because AjustarColunas shares the remaining width between them.
    for (int c : {0, 3, 4, 7, 9}) gridContratos->setColumnWidth(c, 70);
    for (int c : {5, 6, 8}) gridContratos->setColumnWidth(c, 90);
    raiz->addWidget(gridContratos, 1);

    auto* form = new QFormLayout;
    raiz->addLayout(form);
    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(80);
    Maiusculas(edtDescricao);
    form->addRow(QStringLiteral("Descrição do contrato"), edtDescricao);
    edtModelo = new QLineEdit(this);
    edtModelo->setObjectName(QStringLiteral("edtModelo"));
    // The upper limit fits in an int, so the toInt calls on this text cannot overflow.
    edtModelo->setValidator(new QIntValidator(0, 999999999, edtModelo));
    edtModelo->setMaximumWidth(120);
    edtModelo->setToolTip(QStringLiteral("Número da OS espelho: cliente, itens, técnicos e campos extras dela viram a OS nova "
                                         "a cada geração"));
    lblModeloInfo = new QLabel(this);
    lblModeloInfo->setObjectName(QStringLiteral("lblModeloInfo"));
    auto* lm = new QHBoxLayout;
    lm->addWidget(edtModelo);
    lm->addWidget(lblModeloInfo, 1);
    form->addRow(QStringLiteral("OS modelo"), lm);
    edtPeriodicidade = new QSpinBox(this);
    edtPeriodicidade->setObjectName(QStringLiteral("edtPeriodicidade"));
    // The minimum has to stay 0 because Mostrar sets 0 when there is no current contract.
    edtPeriodicidade->setRange(0, 3650);
    edtPeriodicidade->setToolTip(QStringLiteral("30 = mensal, 90 = trimestral, 180 = semestral, 365 = anual"));
    form->addRow(QStringLiteral("Gerar a cada (dias)"), edtPeriodicidade);
    edtProxima = new QDateEdit(this);
    edtProxima->setObjectName(QStringLiteral("edtProxima"));
    edtProxima->setCalendarPopup(true);
    edtProxima->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtProxima->setToolTip(QStringLiteral("Data em que a próxima OS deste contrato será gerada"));
    form->addRow(QStringLiteral("Próxima geração"), edtProxima);
    // QDateEdit cannot be empty, so this box carries the "no end date" state: unchecked, LerPainel
    // returns a null date whatever edtFim displays.
    chkFim = new QCheckBox(this);
    chkFim->setObjectName(QStringLiteral("chkFim"));
    edtFim = new QDateEdit(this);
    edtFim->setObjectName(QStringLiteral("edtFim"));
    edtFim->setCalendarPopup(true);
    edtFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtFim->setToolTip(QStringLiteral("Depois desta data o contrato desativa sozinho; vazio = sem prazo"));
    chkFim->setToolTip(edtFim->toolTip());
    auto* lf = new QHBoxLayout;
    lf->addWidget(chkFim);
    lf->addWidget(edtFim);
    lf->addStretch();
    form->addRow(QStringLiteral("Fim da vigência (opcional)"), lf);
    chkAtivo = new QCheckBox(QStringLiteral("Contrato ativo"), this);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    form->addRow(chkAtivo);
    edtObservacao = new QLineEdit(this);
    edtObservacao->setObjectName(QStringLiteral("edtObservacao"));
    edtObservacao->setMaxLength(200);
    form->addRow(QStringLiteral("Observação"), edtObservacao);

    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 · Novo"), this);
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F4 · Gravar"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 · Atualizar"), this);
    btnGerar = BotaoTela("btnGerar", QStringLiteral("F6 · Gerar"), this);
    btnGerar->setToolTip(QStringLiteral("Gera agora as O.S dos contratos ativos com a próxima geração já vencida (data de hoje "
                                        "ou anterior)"));
    btnExcluir = BotaoTela("btnExcluir", QStringLiteral("Excluir"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC · Sair"), this);
    for (QPushButton* b : {btnNovo, btnGravar, btnAtualizar, btnGerar, btnExcluir}) barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnSair);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmRecorrenciaOS::btnNovoClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmRecorrenciaOS::btnGravarClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmRecorrenciaOS::btnAtualizarClick);
    connect(btnGerar, &QPushButton::clicked, this, &TfrmRecorrenciaOS::btnGerarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmRecorrenciaOS::btnExcluirClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmRecorrenciaOS::btnSairClick);

    // Fires on any cell change, so moves within the same row are dropped. Pending edits are saved
    // before the panel is replaced; if the save is refused while going from row 2 to row 5, the
    // grid returns to row 2 and the panel keeps the edits.
    connect(gridContratos, &QTableWidget::currentCellChanged, this, [this](int r, int, int anterior, int) {
        if (m_carregando || r == anterior) return;
        if (m_editando && !Salvar()) {
            // Without the flag, moving the row back would enter this handler again and try the
            // refused save a second time.
            m_carregando = true;
            gridContratos->setCurrentCell(anterior, 0);
            m_carregando = false;
            return;
        }
        ContratoMudou();
    });
    // The spin box, date and check box signals also fire when Mostrar sets values, hence the
    // m_carregando test. textEdited, used for the line edits, comes from user typing and not from
    // setText.
    const auto marcar = [this] {
        if (!m_carregando && m_tem) m_editando = true;
    };
    for (QLineEdit* e : {edtDescricao, edtModelo, edtObservacao}) connect(e, &QLineEdit::textEdited, this, marcar);
    // Looks the model up again at each keystroke, so the text beside the field follows the number
    // being typed.
    connect(edtModelo, &QLineEdit::textEdited, this, [this] { AtualizarModeloInfo(); });
    connect(edtPeriodicidade, &QSpinBox::valueChanged, this, marcar);
    connect(edtProxima, &QDateEdit::dateChanged, this, marcar);
    connect(edtFim, &QDateEdit::dateChanged, this, marcar);
    connect(chkFim, &QCheckBox::toggled, this, marcar);
    // This one is not held back by m_carregando, so it also runs while Mostrar fills the panel;
    // Mostrar sets the final state of edtFim afterwards.
    connect(chkFim, &QCheckBox::toggled, edtFim, &QWidget::setEnabled);
    connect(chkAtivo, &QCheckBox::toggled, this, marcar);

    // The keys call the click methods directly, whether or not the button is visible. That is why
    // those methods test the rights again themselves.
    auto* teclas = new TTeclasTela(this);
    teclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnGravarClick(); });
    teclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    teclas->Ao(Qt::Key_F6, [this] { btnGerarClick(); });
}

// A dialog can be shown more than once; m_mostrado limits the rights check and first load to the
// first time.
void TfrmRecorrenciaOS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmRecorrenciaOS::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    AjustarColunas();
}

// Reads the user's rights and applies them to the buttons, then loads the list. A right is granted
// by exactly "S"; any other answer counts as no. Generating depends on the include right, since it
// creates new orders.
void TfrmRecorrenciaOS::FormShow()
{
    m_dados.aMenu = QStringLiteral("MnRecorrenciaOS");
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmRecorrenciaOS"));
    m_podeEditar = m_dados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S");
    m_podeIncluir = m_dados.PermissaoBotao(QStringLiteral("INCLUIR")) == QLatin1String("S");
    m_podeExcluir = m_dados.PermissaoBotao(QStringLiteral("EXCLUIR")) == QLatin1String("S");
    btnNovo->setVisible(m_podeIncluir);
    btnGravar->setVisible(m_podeEditar);
    btnGerar->setVisible(m_podeIncluir);
    btnExcluir->setVisible(m_podeExcluir);
    for (QWidget* w : std::initializer_list<QWidget*>{edtDescricao, edtModelo, edtPeriodicidade, edtProxima, chkFim, edtFim,
                                                      chkAtivo, edtObservacao})
        w->setEnabled(m_podeEditar);
    // No contract is selected after this, so Mostrar leaves the whole panel disabled until a row
    // is chosen or F2 is used.
    Abrir(-1);
    AjustarColunas();
}

// Rereads the contracts and makes the one with code localizar current, or none if it is not found;
// callers pass -1 for none. Whatever the panel held is replaced and the new and editing flags are
// cleared.
void TfrmRecorrenciaOS::Abrir(int localizar)
{
    m_carregando = true;
    m_lista = m_contratos.Listar();
    // Going through 0 rows drops the old items and the old current row before the grid is filled
    // again.
    gridContratos->setRowCount(0);
    gridContratos->setRowCount(m_lista.size());
    int atual = -1;
    for (int r = 0; r < m_lista.size(); ++r) {
        const TContratoOS& c = m_lista[r];
        const QStringList v{QString::number(c.Codigo), c.Descricao,          c.Cliente,        numero(c.Modelo),
                            numero(c.Periodicidade),   dataBr(c.Proxima),      dataBr(c.UltimaGeracao), numero(c.UltimaOS),
                            dataBr(c.Fim),               TContratosOS::ExibirAtivo(c.Ativo)};
        for (int k = 0; k < v.size(); ++k) gridContratos->setItem(r, k, new QTableWidgetItem(v[k]));
        if (c.Codigo == localizar) atual = r;
    }
    // Opening selects no contract; a refresh finds the one that was current.
    if (atual >= 0)
        gridContratos->setCurrentCell(atual, 0);
    else
        gridContratos->setCurrentCell(-1, -1);
    // The row changes above were silenced, so ContratoMudou is called by hand, once, after the
    // flags are reset.
    m_carregando = false;
    m_novo = false;
    m_editando = false;
    ContratoMudou();
}

// Grid row r is taken as index r of m_lista, so the grid must keep the order of the list; sorting
// it on screen would show and save the wrong contract.
void TfrmRecorrenciaOS::ContratoMudou()
{
    const int r = gridContratos->currentRow();
    m_tem = r >= 0 && r < m_lista.size();
    Mostrar(m_tem ? m_lista[r] : TContratoOS());
}

// Fills the panel from c and keeps c in m_atual as the base for LerPainel. Callers must set m_tem
// first: it decides whether the fields show values and accept input.
void TfrmRecorrenciaOS::Mostrar(const TContratoOS& c)
{
    m_carregando = true;
    m_atual = c;
    edtDescricao->setText(m_tem ? c.Descricao : QString());
    edtModelo->setText(m_tem ? numero(c.Modelo) : QString());
    edtPeriodicidade->setValue(m_tem ? c.Periodicidade : 0);
    // A date editor needs some date, so a missing one shows today's, taken from the application's
    // clock.
    edtProxima->setDate(c.Proxima.isValid() ? c.Proxima : TAmbiente::Atual().Agora().date());
    chkFim->setChecked(c.Fim.isValid());
    edtFim->setDate(c.Fim.isValid() ? c.Fim : TAmbiente::Atual().Agora().date());
    chkAtivo->setChecked(c.Ativo.trimmed().toUpper() == QLatin1String("S"));
    edtObservacao->setText(c.Observacao);
    // Without a current contract there is nothing to edit (F2 starts a new one).
    for (QWidget* w : std::initializer_list<QWidget*>{edtDescricao, edtModelo, edtPeriodicidade, edtProxima, chkFim, chkAtivo,
                                                      edtObservacao})
        w->setEnabled(m_tem && m_podeEditar);
    // Kept out of the loop above because the end date also needs its check box ticked.
    edtFim->setEnabled(m_tem && m_podeEditar && c.Fim.isValid());
    m_carregando = false;
    AtualizarModeloInfo();
}

// Starts from a copy of m_atual so that what the panel does not edit, such as the code, the last
// generation and the last order, survives the save.
TContratoOS TfrmRecorrenciaOS::LerPainel() const
{
    TContratoOS c = m_atual;
    c.Descricao = edtDescricao->text();
    c.Modelo = edtModelo->text().trimmed().toInt();
    c.Periodicidade = edtPeriodicidade->value();
    c.Proxima = edtProxima->date();
    c.Fim = chkFim->isChecked() ? edtFim->date() : QDate();
    c.Ativo = chkAtivo->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    c.Observacao = edtObservacao->text();
    return c;
}

// Clears text and colour first, so nothing from the previous contract stays when there is no
// current one. An empty field is looked up as 0.
void TfrmRecorrenciaOS::AtualizarModeloInfo()
{
    lblModeloInfo->clear();
    lblModeloInfo->setStyleSheet(QStringLiteral("color: #767676;"));
    if (!m_tem) return;
    const TInfoModeloOS i = m_contratos.InfoModelo(edtModelo->text().trimmed().toInt());
    lblModeloInfo->setText(i.Texto);
    lblModeloInfo->setStyleSheet(i.Vermelho ? QStringLiteral("color: #DB4444;") : QStringLiteral("color: #767676;"));
}

// Example: a 1000-pixel viewport less 22 leaves 978; the eight fixed columns take 620 plus 1 each,
// leaving 350, so 348 is split into 174 and 174.
void TfrmRecorrenciaOS::AjustarColunas()
{
    // The free width goes to the description and the customer, half each.
    const int cliente = gridContratos->viewport()->width();
    // A viewport of 50 pixels or less is taken as not laid out yet, and the grid's own width is
    // used instead.
    int livre = cliente <= 50 ? gridContratos->width() : cliente;
    livre -= gridContratos->verticalHeader()->isVisible() ? 33 : 22;
    for (int c = 0; c < gridContratos->columnCount(); ++c)
        if (c != 1 && c != 2) livre -= gridContratos->columnWidth(c) + 1;
    // Below 302 free pixels the two columns stop shrinking at 150 each and the grid scrolls
    // sideways.
    const int repartir = livre >= 302 ? livre - 2 : 300;
    gridContratos->setColumnWidth(1, repartir / 2);
    // Subtracting rather than halving again gives the odd pixel to the customer: 349 becomes 174
    // and 175.
    gridContratos->setColumnWidth(2, repartir - repartir / 2);
}

// Returns true when nothing is pending or the save worked, so callers can use it as a gate before
// leaving the contract. On failure the user is told why, and the flags and m_atual stay as they
// were, so the edits can be corrected and saved again.
bool TfrmRecorrenciaOS::Salvar()
{
    if (!m_editando) return true;
    if (!m_podeEditar) return false;
    TContratoOS c = LerPainel();
    QString msg;
    if (!m_contratos.Salvar(c, m_novo, msg)) {
        TDialogo::Avisar(kTitulo, msg);
        return false;
    }
    m_atual = c;
    m_novo = false;
    m_editando = false;
    return true;
}

// Saves pending edits first, then opens a blank contract with no grid row selected.
void TfrmRecorrenciaOS::btnNovoClick()
{
    if (!m_podeIncluir) return;
    if (!Salvar()) return;
    m_carregando = true;
    gridContratos->setCurrentCell(-1, -1);
    m_carregando = false;
    // Must come before Mostrar, which would otherwise blank and disable the fields.
    m_tem = true;
    Mostrar(m_contratos.Novo());
    m_novo = true;
    // Set by hand because marcar ignores changes made by Mostrar; an untouched new contract
    // therefore counts as pending.
    m_editando = true;
    edtDescricao->setFocus();
}

void TfrmRecorrenciaOS::btnGravarClick()
{
    if (!m_podeEditar || !m_editando) return;
    btnGravar->setEnabled(false);
    const bool ok = Salvar();
    btnGravar->setEnabled(true);
    if (!ok) return;
    // Salvar has copied the saved contract into m_atual, so its code finds the row again in the
    // reread list.
    Abrir(m_atual.Codigo);
    TDialogo::Informar(kTitulo, QStringLiteral("Contrato gravado!"));
}

void TfrmRecorrenciaOS::btnAtualizarClick()
{
    const int atual = m_tem ? m_atual.Codigo : -1;
    Abrir(atual);
}

// Pending edits are saved first, so generation works on what the user sees; a refused save cancels
// it.
void TfrmRecorrenciaOS::btnGerarClick()
{
    // F6 arrives here even when the button is disabled, so the isEnabled test is what stops a
    // second run during the first.
    if (!m_podeIncluir || !btnGerar->isEnabled()) return;
    if (!Salvar()) return;
    btnGerar->setEnabled(false);
    TResultadoGeracaoOS r;
    try {
        r = m_contratos.Gerar();
    } catch (const std::exception& e) {
        // The button is enabled again before the error is shown, otherwise a failed run would
        // leave F6 dead.
        btnGerar->setEnabled(true);
        TDialogo::Erro(QStringLiteral("Recorrência"), QString::fromUtf8(e.what()));
        return;
    }
    Abrir(-1);
    btnGerar->setEnabled(true);
    // The result can carry both texts; the information is shown before the error.
    if (!r.Informacao.isEmpty()) TDialogo::Informar(QStringLiteral("Recorrência"), r.Informacao);
    if (!r.Erro.isEmpty()) TDialogo::Erro(QStringLiteral("Recorrência"), r.Erro);
}

void TfrmRecorrenciaOS::btnExcluirClick()
{
    if (!m_podeExcluir || !m_tem) return;
    // A new contract has nothing stored to delete, so it is simply dropped by reading the list
    // again, without a question.
    if (m_novo) {
        Abrir(-1);
        return;
    }
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Excluir o contrato \"%1\"?\r\nAs OS já geradas por ele não são "
                                                          "afetadas.")
                                               .arg(m_atual.Descricao.trimmed())))
        return;
    QString msg;
    if (!m_contratos.Excluir(m_atual.Codigo, msg)) {
        TDialogo::Erro(kTitulo, msg);
        return;
    }
    Abrir(-1);
}

void TfrmRecorrenciaOS::btnSairClick()
{
    close();
}

// Stays open while edits are pending. QDialog::closeEvent also calls reject, so closing by any
// route depends on m_editando being false.
void TfrmRecorrenciaOS::reject()
{
    if (!m_editando) QDialog::reject();
}

// With pending edits the user is asked: answer 0 saves and closes, 1 closes without saving,
// anything else keeps the dialog open, as does a failed save.
void TfrmRecorrenciaOS::closeEvent(QCloseEvent* e)
{
    if (m_fechando || !m_editando) {
        QDialog::closeEvent(e);
        return;
    }
    const int r = PerguntarAlteracoesPendentes();
    if (r == 0) {
        if (!Salvar()) {
            e->ignore();
            return;
        }
    } else if (r != 1) {
        e->ignore();
        return;
    }
    // Needed before QDialog::closeEvent: that calls reject, which would refuse to close after
    // answer 1 while the flag was still set.
    m_editando = false;
    m_fechando = true;
    QDialog::closeEvent(e);
}
