#include "backoffice/importacao/telas/FrmImportaLote.h"

#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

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
    btnIndividual->setObjectName(f3Individual ? QStringLiteral("btnImportar") : QStringLiteral("btnIndividual"));
    btnTodos->setObjectName(f3Individual ? QStringLiteral("btnTodos") : QStringLiteral("btnImportar"));
    for (QPushButton* p : {btnIndividual, btnTodos, Button1}) {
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
}

void TfrmImportaLote::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    }
}

void TfrmImportaLote::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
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
        delete memLista->takeItem(memLista->currentRow());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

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

void TfrmImportaLote::ImportarIndividual()
{
    memLista->clear();
    const QString arquivo = escolher();
    if (!arquivo.isEmpty()) memLista->addItem(QFileInfo(arquivo).fileName());
}

void TfrmImportaLote::ImportarTodos()
{
    if (escolher().isEmpty()) return;
    memLista->clear();
    memLista->addItems(TImportacaoLote::ArquivosDaPasta(edtNumero->text()));
}

void TfrmImportaLote::Button1Click()
{
    Button1->setEnabled(false);
    QStringList nomes;
    for (int i = 0; i < memLista->count(); ++i) nomes << memLista->item(i)->text();
    ListBoxErro->clear();
    TResumoLote r;
    try {
        r = m_imp->Processar(edtNumero->text(), nomes, [this](int i) {
            memLista->setCurrentRow(i);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const EFiscException& e) {
        r.Erros << e.Message();
    }
    ListBoxErro->addItems(r.Erros);
    if (!r.Erros.isEmpty()) pcListas->setCurrentWidget(ListBoxErro);
    Button1->setEnabled(true);
    m_mensagem = r.Mensagem(m_sucesso);
    if (r.Erros.isEmpty())
        TDialogo::Informar(windowTitle(), m_mensagem);
    else
        TDialogo::Avisar(windowTitle(), m_mensagem);
}

// ---------------------------------------------------------------------------------------------

TfrmImportaXML::TfrmImportaXML(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : TfrmImportaLote(dados, std::make_unique<TImportacaoLoteNFCe>(dados, estoque), QStringLiteral("Importar XML de NFCe"),
                      QStringLiteral("frmImportaXML"), true, QStringLiteral("NFC-e Importado com sucesso!"), parent)
{
    btnImportar = btnIndividual;
}

void TfrmImportaXML::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmImportaXML"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados || !DMEstoque) return nullptr;
        return new TfrmImportaXML(*Dados, *DMEstoque, parent);
    });
}

TfrmImportaCompra::TfrmImportaCompra(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : TfrmImportaLote(dados, std::make_unique<TImportacaoLoteCompra>(dados, estoque),
                      QStringLiteral("Importar Compra em Lote"), QStringLiteral("frmImportaCompra"), false,
                      u("Importação Finalizada!"), parent)
{
    btnImportar = btnTodos;
}

void TfrmImportaCompra::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmImportaCompra"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados || !DMEstoque) return nullptr;
        return new TfrmImportaCompra(*Dados, *DMEstoque, parent);
    });
}
