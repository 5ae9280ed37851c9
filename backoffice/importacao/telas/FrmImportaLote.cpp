/*
 * Builds the window for picking XML files and running a batch import over them, then derives one
 * window for receipts and one for purchases. The pick methods fill memLista and edtNumero, and
 * Button1Click passes both to the importer. Answers come back on this window's thread,
 * arquivoFeito for one file and terminou for the end of the run. Row numbers tie the two sides
 * together: entry i of the run is row i of memLista, so rows must stay put until the run ends.
 * m_processando guards this and is switched through emAndamento, which also sets the buttons.
 */
#include "backoffice/importacao/telas/FrmImportaLote.h"

#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString, used here for texts with accents.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

// f3Individual decides which pick button gets the object name btnImportar, and keyPressEvent finds
// the F3 button by that name. With true it is btnIndividual and the other is named btnTodos; with
// false it is btnTodos and the other is named btnIndividual. Caption and name must change
// together, or the "F3 |" label would sit on the wrong button.
TfrmImportaLote::TfrmImportaLote(TDados& dados, std::unique_ptr<TImportacaoLote> imp, const QString& titulo,
                                 const QString& nome, bool f3Individual, QString sucesso, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_imp(std::move(imp)), m_sucesso(std::move(sucesso))
{
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(760, 480);
    auto* v = new QVBoxLayout(this);
    auto* c = new QHBoxLayout;
    c->addWidget(new QLabel(QStringLiteral("Caminho"), this));
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    // Set by the file dialog; a typed path is not taken.
    edtNumero->setReadOnly(true);
    c->addWidget(edtNumero, 1);
    v->addLayout(c);
    pcListas = new QTabWidget(this);
    pcListas->setObjectName(QStringLiteral("pcListas"));
    memLista = new QListWidget(pcListas);
    memLista->setObjectName(QStringLiteral("memLista"));
    // The focused list receives key presses before the dialog does, so Delete is caught through
    // eventFilter.
    memLista->installEventFilter(this);
    ListBoxErro = new QListWidget(pcListas);
    ListBoxErro->setObjectName(QStringLiteral("ListBoxErro"));
    pcListas->addTab(memLista, QStringLiteral("Notas"));
    pcListas->addTab(ListBoxErro, QStringLiteral("Erros"));
    v->addWidget(pcListas, 1);
    auto* b = new QHBoxLayout;
    btnIndividual = new QPushButton(f3Individual ? QStringLiteral("F3 | Importar Individual")
                                                 : QStringLiteral("Importar Individual"),
                                    this);
    btnTodos = new QPushButton(f3Individual ? QStringLiteral("Importar Todos") : QStringLiteral("F3 | Importar Todos"),
                               this);
    Button1 = new QPushButton(QStringLiteral("Processar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setVisible(false);
    btnIndividual->setObjectName(f3Individual ? QStringLiteral("btnImportar") : QStringLiteral("btnIndividual"));
    btnTodos->setObjectName(f3Individual ? QStringLiteral("btnTodos") : QStringLiteral("btnImportar"));
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setFormat(QStringLiteral("%v de %m arquivo(s)"));
    pbProgresso->setVisible(false);
    v->addWidget(pbProgresso);
    for (QPushButton* p : {btnIndividual, btnTodos, Button1, btnCancelar}) {
        // Buttons in a QDialog are auto-default, so without this Enter could press one of them and
        // start an import.
        p->setAutoDefault(false);
        p->setMinimumHeight(36);
        b->addWidget(p);
    }
    b->addStretch(1);
    b->addWidget(new QLabel(QStringLiteral("[ ESC ] Sair"), this));
    v->addLayout(b);
    connect(btnIndividual, &QPushButton::clicked, this, &TfrmImportaLote::ImportarIndividual);
    connect(btnTodos, &QPushButton::clicked, this, &TfrmImportaLote::ImportarTodos);
    connect(Button1, &QPushButton::clicked, this, &TfrmImportaLote::Button1Click);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmImportaLote::btnCancelarClick);
}

TfrmImportaLote::~TfrmImportaLote()
{
    // The file being written is finished (or undone) before the window goes.
    m_imp->Cancelar(true);
}

// A waiting cancel delivers nothing afterwards, so terminou will not run for this run. The running
// state is therefore cleared here, and m_mensagem keeps its earlier text.
void TfrmImportaLote::reject()
{
    if (m_processando) {
        m_imp->Cancelar(true);
        emAndamento(false);
    }
    QDialog::reject();
}

void TfrmImportaLote::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // ActivationChange arrives both on gaining and on losing activation; isActiveWindow() lets
    // only the gain through. vForm is set before GetComponentes is called.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    }
}

void TfrmImportaLote::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        // click() does nothing on a disabled button, so F3 has no effect while a run goes.
        if (auto* b = findChild<QPushButton*>(QStringLiteral("btnImportar"))) b->click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmImportaLote::eventFilter(QObject* o, QEvent* e)
{
    if (o == memLista && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // The list is the run's while it goes.
        if (!m_processando) delete memLista->takeItem(memLista->currentRow());
        // Delete is consumed even when nothing was removed.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Answers empty both when the question is declined, without a further message, and when no file is
// chosen, after a warning. The folder in edtNumero changes only on success.
QString TfrmImportaLote::escolher()
{
    if (!TDialogo::Confirmar(u("Confirmação"), u("Tem certeza que Deseja Importar XML?"))) return {};
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(this, windowTitle(), QString());
    if (arquivo.isEmpty()) {
        TDialogo::Avisar(windowTitle(), u("Arquivo inválido!"));
        return {};
    }
    edtNumero->setText(QFileInfo(arquivo).absolutePath());
    return arquivo;
}

// The list is emptied before the question, so backing out leaves it empty. ImportarTodos keeps the
// old list in that case.
void TfrmImportaLote::ImportarIndividual()
{
    memLista->clear();
    const QString arquivo = escolher();
    if (!arquivo.isEmpty()) memLista->addItem(QFileInfo(arquivo).fileName());
}

void TfrmImportaLote::ImportarTodos()
{
    // The chosen file serves only to name the folder, which escolher has put in edtNumero.
    if (escolher().isEmpty()) return;
    memLista->clear();
    memLista->addItems(TImportacaoLote::ArquivosDaPasta(edtNumero->text()));
}

void TfrmImportaLote::emAndamento(bool sim)
{
    m_processando = sim;
    for (QPushButton* b : {btnIndividual, btnTodos, Button1}) b->setEnabled(!sim);
    btnCancelar->setVisible(sim);
    btnCancelar->setEnabled(sim);
}

// Clears the marks of an earlier run and collects the names in row order, which makes each later
// Indice a valid row number.
void TfrmImportaLote::Button1Click()
{
    if (m_processando) return;
    QStringList nomes;
    for (int i = 0; i < memLista->count(); ++i) {
        memLista->item(i)->setData(Qt::UserRole, QVariant());
        memLista->item(i)->setForeground(palette().text());
        nomes << memLista->item(i)->text();
    }
    ListBoxErro->clear();
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty list gets 0 to 1 and
    // stays at 0.
    pbProgresso->setRange(0, std::max<int>(nomes.size(), 1));
    pbProgresso->setValue(0);
    pbProgresso->setVisible(true);
    // Set before the start, so that a start that raises is undone by terminou like any other
    // ending.
    emAndamento(true);
    try {
        m_imp->Iniciar(
            edtNumero->text(), nomes, this, [this](const TArquivoProcessado& a) { arquivoFeito(a); },
            [this](const TResumoLote& r) { terminou(r); });
    } catch (const EFiscException& e) {
        // A start that raises becomes a summary with one error and takes the normal closing path.
        TResumoLote r;
        r.Erros << e.Message();
        terminou(r);
    }
}

// Does not wait, so the closing summary still arrives. m_processando stays true until terminou,
// and the disabled button prevents a second request.
void TfrmImportaLote::btnCancelarClick()
{
    if (!m_processando) return;
    btnCancelar->setEnabled(false);
    // The run ends after the file being written and reports as it ends.
    m_imp->Cancelar(false);
}

void TfrmImportaLote::arquivoFeito(const TArquivoProcessado& a)
{
    // Indice counts from 0 and the bar counts files done: entry 4 shows 5.
    pbProgresso->setValue(a.Indice + 1);
    if (QListWidgetItem* item = memLista->item(a.Indice)) {
        memLista->setCurrentRow(a.Indice);
        using S = TArquivoProcessado::Situacao;
        static const QHash<int, QColor> cores{{int(S::Importado), QColor(0, 110, 0)},
                                              {int(S::JaPresente), QColor(110, 110, 110)},
                                              {int(S::OutroModelo), QColor(150, 150, 150)},
                                              {int(S::Erro), QColor(180, 0, 0)}};
        // The outcome is kept on the row as an int beside its colour; Button1Click clears both.
        item->setData(Qt::UserRole, int(a.Resultado));
        item->setForeground(cores.value(int(a.Resultado)));
    }
    if (a.Resultado == TArquivoProcessado::Situacao::Erro) ListBoxErro->addItem(a.Erro);
}

void TfrmImportaLote::terminou(const TResumoLote& r)
{
    // A failure that stopped the whole run (the connection) is listed too.
    for (int i = ListBoxErro->count(); i < r.Erros.size(); ++i) ListBoxErro->addItem(r.Erros.at(i));
    if (!r.Erros.isEmpty()) pcListas->setCurrentWidget(ListBoxErro);
    // Cleared before the message opens, so closing the window from then on does not go through the
    // cancel in reject.
    emAndamento(false);
    m_mensagem = r.Mensagem(m_sucesso);
    // A cancelled run gets the warning dialog even without errors.
    if (r.Erros.isEmpty() && !r.Cancelado)
        TDialogo::Informar(windowTitle(), m_mensagem);
    else
        TDialogo::Avisar(windowTitle(), m_mensagem);
}

// ---------------------------------------------------------------------------------------------

TfrmImportaXML::TfrmImportaXML(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : TfrmImportaLote(dados, std::make_unique<TImportacaoLoteNFCe>(dados, estoque), QStringLiteral("Importar XML de NFCe"),
                      QStringLiteral("frmImportaXML"), true, QStringLiteral("NFC-e Importado com sucesso!"), parent)
{
    // Must be the button the base constructor named btnImportar, here because f3Individual is
    // true.
    btnImportar = btnIndividual;
}

void TfrmImportaXML::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmImportaXML"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Checked when the window is requested, not at registration; without both modules the
        // factory answers null.
        if (!Dados || !DMEstoque) return nullptr;
        return new TfrmImportaXML(*Dados, *DMEstoque, parent);
    });
}

TfrmImportaCompra::TfrmImportaCompra(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : TfrmImportaLote(dados, std::make_unique<TImportacaoLoteCompra>(dados, estoque),
                      QStringLiteral("Importar Compra em Lote"), QStringLiteral("frmImportaCompra"), false,
                      u("Importação Finalizada!"), parent)
{
    // With f3Individual false the base gave the name btnImportar to btnTodos, so F3 and this
    // pointer reach the same button.
    btnImportar = btnTodos;
}

void TfrmImportaCompra::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmImportaCompra"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados || !DMEstoque) return nullptr;
        return new TfrmImportaCompra(*Dados, *DMEstoque, parent);
    });
}
