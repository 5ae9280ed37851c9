/*
 * Two WhatsApp dialogs for service orders: one edits the stored message templates, the other
 * prepares and sends one message for a given order. The template editor works on a copy of the
 * templates in m_modelos, and its grid and memo write into that copy as the user types. At most
 * one row has unsaved edits, since leaving a row saves it first and a failed save puts the
 * selection back. The flag m_mostrando mutes the change handlers while code, not the user, fills
 * the widgets. The send dialog must be filled through its Abrir before it is shown; AbrirWhatsOS
 * does both and reports whether the message went out.
 */
#include "backoffice/os/telas/FrmMsgOS.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/WhatsApp.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// For literals with accents or the middle dot, whose bytes are read as UTF-8; the plain ASCII ones
// use QStringLiteral directly.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

} // namespace

// --- Templates ---------------------------------------------------------------------------------

void TfrmCadMsgOS::Registrar()
{
    // The factory gives back nullptr while the global Dados is null, because the dialog's
    // constructor needs a reference to it.
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadMsgOS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados) return nullptr;
        return new TfrmCadMsgOS(*Dados, parent);
    });
}

TfrmCadMsgOS::TfrmCadMsgOS(TDados& dados, QWidget* parent) : QDialog(parent), m_msgs(dados)
{
    setObjectName(QStringLiteral("frmCadMsgOS"));
    setWindowTitle(u("Mensagens de OS (WhatsApp)"));
    resize(1000, 560);
    auto* v = new QVBoxLayout(this);
    auto* corpo = new QHBoxLayout;
    auto* esq = new QVBoxLayout;
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Momento"), u("Descrição"), QStringLiteral("Ativo")});
    DBGrid1->setColumnWidth(0, 120);
    DBGrid1->setColumnWidth(1, 420);
    DBGrid1->setColumnWidth(2, 60);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    esq->addWidget(DBGrid1, 1);
    esq->addWidget(new QLabel(QStringLiteral("Texto da mensagem selecionada"), this));
    memTexto = new QPlainTextEdit(this);
    memTexto->setObjectName(QStringLiteral("memTexto"));
    memTexto->setToolTip(QStringLiteral("Use *asteriscos* para negrito no WhatsApp e as variáveis do painel ao lado"));
    esq->addWidget(memTexto, 1);
    corpo->addLayout(esq, 3);
    QString vars = u("<b>Variáveis disponíveis</b><br>");
    for (const auto& p : TMensagensOS::Variaveis()) vars += QStringLiteral("%1 - %2<br>").arg(p.first, p.second);
    vars += QStringLiteral("<br>") + TMensagensOS::NotaAtivo();
    lblVariaveis = new QLabel(vars, this);
    lblVariaveis->setWordWrap(true);
    lblVariaveis->setAlignment(Qt::AlignTop);
    corpo->addWidget(lblVariaveis, 1);
    v->addLayout(corpo, 1);
    auto* barra = new QHBoxLayout;
    btnGravar = new QPushButton(u("F4 · Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(u("ESC · Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // In a QDialog, Enter presses an auto-default button. With that turned off, Enter pressed in
    // the grid neither saves nor closes the dialog.
    for (QPushButton* b : {btnGravar, btnSair}) b->setAutoDefault(false);
    barra->addStretch();
    barra->addWidget(btnGravar);
    barra->addWidget(btnSair);
    v->addLayout(barra);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmCadMsgOS::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadMsgOS::btnSairClick);
    // Moving between cells of one row does nothing. On a real row change the pending row is saved
    // first; if that fails, the selection returns to the old row with signals blocked, so this
    // handler isn't entered again. m_linha still names the old row then, because linhaMudou wasn't
    // reached, and its text stays in the memo.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (m_mostrando || linha == anterior) return;
        if (m_alterada && !gravarPendente()) {
            const QSignalBlocker b(DBGrid1);
            DBGrid1->setCurrentCell(anterior, 1);
            return;
        }
        linhaMudou(linha);
    });
    // Only edits to the selected row are taken into m_modelos. Column 0 is read-only, so user
    // edits arrive for 1 (description, stored trimmed) or 2 (active).
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        if (m_mostrando || linha != m_linha || linha < 0) return;
        const QString t = DBGrid1->item(linha, coluna)->text();
        if (coluna == 1) m_modelos[linha].descricao = t.trimmed();
        if (coluna == 2) {
            // AtivoDigitado throws on text it refuses. The cell then goes back to the value held
            // in the model and the early return leaves m_alterada as it was, so a refused entry
            // doesn't count as a change.
            try {
                m_modelos[linha].ativo = TMensagensOS::AtivoDigitado(t);
            } catch (const EMensagensOS& e) {
                TDialogo::Avisar(windowTitle(), e.Message());
                // Without the blocker, setText would raise cellChanged and run this handler again.
                const QSignalBlocker b(DBGrid1);
                DBGrid1->item(linha, 2)->setText(TMensagensOS::AtivoMostrado(m_modelos[linha].ativo));
                return;
            }
        }
        m_alterada = true;
    });
    // setPlainText also raises textChanged, so without the m_mostrando test merely selecting a row
    // would mark it as altered.
    connect(memTexto, &QPlainTextEdit::textChanged, this, [this] {
        if (m_mostrando || m_linha < 0) return;
        m_modelos[m_linha].texto = memTexto->toPlainText();
        m_alterada = true;
    });
}

void TfrmCadMsgOS::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

// Reads the templates again on each call and drops edits that weren't saved. m_alterada is cleared
// before the first row is selected, otherwise the row-change handler would try to save an old
// edit.
void TfrmCadMsgOS::FormShow()
{
    m_modelos = m_msgs.Modelos();
    m_alterada = false;
    mostrar();
    if (!m_modelos.isEmpty()) {
        DBGrid1->setCurrentCell(0, 1);
        linhaMudou(0);
    }
}

// Rebuilds the grid from m_modelos in the same order, so a grid row number is also the index into
// m_modelos; the handlers depend on that. setItem raises cellChanged, hence the flag around the
// whole fill.
void TfrmCadMsgOS::mostrar()
{
    m_mostrando = true;
    DBGrid1->setRowCount(0);
    for (const TModeloMsgOS& m : m_modelos) {
        const int l = DBGrid1->rowCount();
        DBGrid1->insertRow(l);
        auto* ev = new QTableWidgetItem(m.evento);
        ev->setFlags(ev->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(l, 0, ev);
        DBGrid1->setItem(l, 1, new QTableWidgetItem(m.descricao));
        DBGrid1->setItem(l, 2, new QTableWidgetItem(TMensagensOS::AtivoMostrado(m.ativo)));
    }
    m_mostrando = false;
}

// Makes the row the target of later edits and shows its text. A row outside the list, such as -1
// when nothing is selected, shows an empty memo.
void TfrmCadMsgOS::linhaMudou(int linha)
{
    m_linha = linha;
    m_mostrando = true;
    memTexto->setPlainText(linha >= 0 && linha < m_modelos.size() ? m_modelos[linha].texto : QString());
    m_mostrando = false;
}

// Saves the selected template if it has unsaved edits. True means the caller may go on, also when
// there was nothing to save. On an exception the user is told, m_alterada stays set and false
// comes back, so the edit is kept and can be saved again.
bool TfrmCadMsgOS::gravarPendente()
{
    if (!m_alterada || m_linha < 0) return true;
    try {
        m_msgs.Gravar(m_modelos[m_linha]);
    } catch (const EFiscException& e) {
        TDialogo::Avisar(windowTitle(), e.Message());
        return false;
    }
    m_alterada = false;
    return true;
}

void TfrmCadMsgOS::btnGravarClick()
{
    if (!gravarPendente()) return;
    TDialogo::Informar(windowTitle(), QStringLiteral("Mensagens gravadas!"));
}

void TfrmCadMsgOS::btnSairClick()
{
    reject();
}

// Esc, the exit button and the window's close button all end up here, so the question about
// unsaved edits can't be bypassed by any of them. Answers are indexes: 0 saves and stays open if
// saving fails, 1 leaves without saving, 2 or a negative result returns to editing.
void TfrmCadMsgOS::reject()
{
    if (m_alterada) {
        const int r = TDialogo::Perguntar(QStringLiteral("Confirmação"),
                                          u("Existem alterações não gravadas. Deseja gravá-las antes de sair?"),
                                          {QStringLiteral("Sim"), u("Não"), QStringLiteral("Cancelar")}, {}, {}, 0);
        if (r == 2 || r < 0) return;
        if (r == 0 && !gravarPendente()) return;
        m_alterada = false;
    }
    QDialog::reject();
}

void TfrmCadMsgOS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4) {
        btnGravarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

// --- Sending -----------------------------------------------------------------------------------

TfrmWhatsOS::TfrmWhatsOS(TDados& dados, QWidget* parent) : QDialog(parent), m_envio(dados)
{
    setObjectName(QStringLiteral("frmWhatsOS"));
    setWindowTitle(QStringLiteral("WhatsApp ao cliente"));
    resize(620, 480);
    auto* v = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    lblTitulo->setFont(f);
    v->addWidget(lblTitulo);
    v->addWidget(new QLabel(u("WhatsApp do cliente (DDD + número)"), this));
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    // Up to 13 digits fit the country code 55 plus an 11-digit number such as the one in the
    // tooltip. The validator limits typing only; setText, used by Abrir, isn't checked by it.
    edtNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,13}")), edtNumero));
    edtNumero->setToolTip(u("Somente números, com DDD (ex.: 48999998888). O DDI 55 entra sozinho"));
    v->addWidget(edtNumero);
    v->addWidget(new QLabel(QStringLiteral("Modelo da mensagem"), this));
    cbModelo = new QComboBox(this);
    cbModelo->setObjectName(QStringLiteral("cbModelo"));
    cbModelo->setToolTip(u("Textos configuráveis em Configurações > Mensagens de OS (WhatsApp)"));
    v->addWidget(cbModelo);
    v->addWidget(new QLabel(u("Mensagem (revise e ajuste à vontade)"), this));
    memoMsg = new QPlainTextEdit(this);
    memoMsg->setObjectName(QStringLiteral("memoMsg"));
    v->addWidget(memoMsg, 1);
    lblStatus = new QLabel(QStringLiteral("verificando o Talvane..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);
    chkAnexo = new QCheckBox(this);
    chkAnexo->setObjectName(QStringLiteral("chkAnexo"));
    // Starts ticked but hidden; Abrir shows it when the order's message has an attachment, so
    // attaching is the default and the user opts out.
    chkAnexo->setChecked(true);
    chkAnexo->setVisible(false);
    v->addWidget(chkAnexo);
    auto* barra = new QHBoxLayout;
    btnEnviar = new QPushButton(u("F2 · Enviar agora"), this);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnEnviar->setToolTip(u("O Talvane envia sozinho, em segundo plano - com o anexo, quando houver"));
    // Enter in the number field sends; in the message memo it just breaks the line.
    btnEnviar->setDefault(true);
    btnCopiar = new QPushButton(QStringLiteral("Copiar"), this);
    btnCancelar = new QPushButton(u("ESC · Fechar"), this);
    barra->addWidget(btnEnviar);
    barra->addWidget(btnCopiar);
    barra->addStretch();
    barra->addWidget(btnCancelar);
    v->addLayout(barra);
    connect(btnEnviar, &QPushButton::clicked, this, &TfrmWhatsOS::btnEnviarClick);
    connect(btnCopiar, &QPushButton::clicked, this, &TfrmWhatsOS::btnCopiarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmWhatsOS::btnCancelarClick);
    // activated fires on a user's choice only, so the setCurrentIndex in Abrir doesn't replace the
    // text being loaded. Escolher also receives the text now in the memo, with whatever the user
    // has changed.
    connect(cbModelo, &QComboBox::activated, this, [this](int i) { memoMsg->setPlainText(m_envio.Escolher(i, memoMsg->toPlainText())); });
}

// Loads the order into m_envio first and fills the widgets from it; on false no widget has been
// touched and the dialog shouldn't be shown.
bool TfrmWhatsOS::Abrir(int aOS, const QString& aEvento, const QString& aAnexo)
{
    if (!m_envio.Abrir(aOS, aEvento, aAnexo)) return false;
    lblTitulo->setText(m_envio.Titulo());
    edtNumero->setText(m_envio.Telefone());
    cbModelo->clear();
    // Items go in the order of Entradas, so the combo index can be handed to Escolher and Enviar
    // as it is.
    for (const auto& e : m_envio.Entradas()) cbModelo->addItem(e.descricao);
    cbModelo->setCurrentIndex(m_envio.Escolhida());
    memoMsg->setPlainText(m_envio.Mensagem());
    // Checked once, at opening. The result only sets the label's text and colour; the send button
    // stays enabled either way.
    const bool ativo = TWhatsApp::ServidorAtivo();
    lblStatus->setText(TEnvioWhatsOS::TextoStatus(ativo));
    lblStatus->setStyleSheet(ativo ? QStringLiteral("color: rgb(0,128,0);") : QStringLiteral("color: rgb(128,0,0);"));
    chkAnexo->setVisible(m_envio.AnexoVisivel());
    if (m_envio.AnexoVisivel()) chkAnexo->setText(m_envio.LegendaAnexo());
    return true;
}

void TfrmWhatsOS::btnEnviarClick()
{
    // Disabled while Enviar runs, so a second click on it can't start another send.
    btnEnviar->setEnabled(false);
    // The box stays ticked even while hidden, so visibility is tested too; otherwise a message
    // without attachment would be sent asking for one.
    const auto r = m_envio.Enviar(edtNumero->text(), memoMsg->toPlainText(), cbModelo->currentIndex(),
                                  chkAnexo->isVisible() && chkAnexo->isChecked());
    btnEnviar->setEnabled(true);
    // Only a sent message closes the dialog. Any other result leaves it open with the text intact,
    // and an invalid number or an empty message moves the focus to the field to correct.
    if (r == TEnvioWhatsOS::TResultado::Enviada) {
        accept();
        return;
    }
    if (r == TEnvioWhatsOS::TResultado::NumeroInvalido) edtNumero->setFocus();
    if (r == TEnvioWhatsOS::TResultado::SemMensagem) memoMsg->setFocus();
}

void TfrmWhatsOS::btnCopiarClick()
{
    QGuiApplication::clipboard()->setText(memoMsg->toPlainText());
    TDialogo::Informar(windowTitle(), QStringLiteral("Texto copiado!"));
}

void TfrmWhatsOS::btnCancelarClick()
{
    reject();
}

void TfrmWhatsOS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        btnEnviarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

// True only when the dialog ended by accept, which happens after a successful send. An order
// number below 1, an order that couldn't be loaded and a dialog closed by the user all give false,
// so the caller can't tell them apart.
bool AbrirWhatsOS(TDados& dados, int aOS, const QString& aEvento, const QString& aAnexo, QWidget* parent)
{
    if (aOS < 1) return false;
    TfrmWhatsOS f(dados, parent);
    if (!f.Abrir(aOS, aEvento, aAnexo)) return false;
    return ServicoJanelas::Atual().Exibir(f) == QDialog::Accepted;
}
