#include "backoffice/nfe/telas/FrmImportaXMLNFe.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

void TfrmImportaXMLNFe::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmImportaXMLNFe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados || !DMEstoque) return nullptr;
        return new TfrmImportaXMLNFe(*Dados, *DMEstoque, parent);
    });
}

TfrmImportaXMLNFe::TfrmImportaXMLNFe(TDados& dados, TDMEstoque& estoque, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_imp(dados, estoque)
{
    setObjectName(QStringLiteral("frmImportaXMLNFe"));
    setWindowTitle(QStringLiteral("Importar XML de NFe"));
    resize(760, 480);
    auto* v = new QVBoxLayout(this);
    auto* c = new QHBoxLayout;
    c->addWidget(new QLabel(QStringLiteral("Caminho"), this));
    edtCaminho = new QLineEdit(this);
    edtCaminho->setObjectName(QStringLiteral("edtCaminho"));
    edtCaminho->setReadOnly(true);
    c->addWidget(edtCaminho, 1);
    v->addLayout(c);
    auto* listas = new QHBoxLayout;
    auto* gn = new QGroupBox(QStringLiteral("Notas"), this);
    auto* gnl = new QVBoxLayout(gn);
    lstNotas = new QListWidget(gn);
    lstNotas->setObjectName(QStringLiteral("lstNotas"));
    lstNotas->installEventFilter(this);
    gnl->addWidget(lstNotas);
    auto* ge = new QGroupBox(QStringLiteral("Erros"), this);
    auto* gel = new QVBoxLayout(ge);
    lstErros = new QListWidget(ge);
    lstErros->setObjectName(QStringLiteral("lstErros"));
    gel->addWidget(lstErros);
    listas->addWidget(gn, 1);
    listas->addWidget(ge, 1);
    v->addLayout(listas, 1);
    auto* b = new QHBoxLayout;
    btnIndividual = new QPushButton(QStringLiteral("F3 | Importar Individual"), this);
    btnIndividual->setObjectName(QStringLiteral("btnIndividual"));
    btnTodos = new QPushButton(QStringLiteral("Importar Todos"), this);
    btnTodos->setObjectName(QStringLiteral("btnTodos"));
    btnProcessar = new QPushButton(QStringLiteral("Processar"), this);
    btnProcessar->setObjectName(QStringLiteral("btnProcessar"));
    for (QPushButton* p : {btnIndividual, btnTodos, btnProcessar}) {
        p->setAutoDefault(false);
        p->setMinimumHeight(36);
        b->addWidget(p);
    }
    b->addStretch(1);
    b->addWidget(new QLabel(QStringLiteral("[ ESC ] Sair"), this));
    v->addLayout(b);
    connect(btnIndividual, &QPushButton::clicked, this, &TfrmImportaXMLNFe::btnIndividualClick);
    connect(btnTodos, &QPushButton::clicked, this, &TfrmImportaXMLNFe::btnTodosClick);
    connect(btnProcessar, &QPushButton::clicked, this, &TfrmImportaXMLNFe::btnProcessarClick);
}

void TfrmImportaXMLNFe::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    }
}

void TfrmImportaXMLNFe::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        btnIndividualClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmImportaXMLNFe::eventFilter(QObject* o, QEvent* e)
{
    if (o == lstNotas && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        delete lstNotas->takeItem(lstNotas->currentRow());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

QString TfrmImportaXMLNFe::escolher()
{
    lstNotas->clear();
    if (!TDialogo::Confirmar(u("Confirmação"), u("Tem certeza que Deseja Importar XML?"))) return {};
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(this, QStringLiteral("Importar XML de NFe"),
                                                                    QStringLiteral("XML (*.xml *.XML)"));
    if (arquivo.isEmpty()) {
        TDialogo::Avisar(windowTitle(), u("Arquivo inválido!"));
        return {};
    }
    edtCaminho->setText(QFileInfo(arquivo).absolutePath());
    return arquivo;
}

void TfrmImportaXMLNFe::btnIndividualClick()
{
    const QString arquivo = escolher();
    if (!arquivo.isEmpty()) lstNotas->addItem(QFileInfo(arquivo).fileName());
}

void TfrmImportaXMLNFe::btnTodosClick()
{
    if (escolher().isEmpty()) return;
    lstNotas->addItems(TImportacaoXMLNFe::ArquivosDaPasta(edtCaminho->text()));
}

void TfrmImportaXMLNFe::btnProcessarClick()
{
    btnProcessar->setEnabled(false);
    QStringList nomes;
    for (int i = 0; i < lstNotas->count(); ++i) nomes << lstNotas->item(i)->text();
    QStringList erros;
    try {
        erros = m_imp.Processar(edtCaminho->text(), nomes, [this](int i) {
            lstNotas->setCurrentRow(i);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const EFiscException& e) {
        erros << e.Message();
    }
    lstErros->addItems(erros);
    btnProcessar->setEnabled(true);
    if (erros.isEmpty())
        TDialogo::Informar(windowTitle(), QStringLiteral("NF-e Importado com sucesso!"));
    else
        TDialogo::Avisar(windowTitle(), u("%1 de %2 arquivo(s) não importado(s): veja a lista \"Erros\".")
                                            .arg(erros.size())
                                            .arg(nomes.size()));
}
