#include "backoffice/config/telas/FrmBackup.h"

#include "backoffice/config/telas/FrmConfig.h"
#include "backoffice/config/telas/FrmTerminais.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace config {

void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmTerminais"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmTerminais(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmBackup"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmBackup(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmConfig"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConfig(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmScript"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmScript(*Dados, parent) : nullptr;
    });
}

} // namespace config

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfrmBackup::TfrmBackup(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), FBackup(dados)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtOrigem = new QLineEdit(this);
    edtOrigem->setObjectName(QStringLiteral("edtOrigem"));
    edtOrigem->setReadOnly(true);
    edtPasta = new QLineEdit(this);
    edtPasta->setObjectName(QStringLiteral("edtPasta"));
    edtPasta->setReadOnly(true);
    btnPasta = botao("btnPasta", QStringLiteral("..."), this);
    auto* linhaPasta = new QHBoxLayout;
    linhaPasta->addWidget(edtPasta);
    linhaPasta->addWidget(btnPasta);
    edtArquivo = new QLineEdit(this);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    edtArquivo->setReadOnly(true);
    form->addRow(QStringLiteral("Origem"), edtOrigem);
    form->addRow(QStringLiteral("Destino"), linhaPasta);
    form->addRow(QString(), edtArquivo);
    raiz->addLayout(form);
    mmoLog = new QPlainTextEdit(this);
    mmoLog->setObjectName(QStringLiteral("mmoLog"));
    mmoLog->setReadOnly(true);
    raiz->addWidget(mmoLog);
    auto* bl = new QHBoxLayout;
    btnExecutar = botao("btnExecutar", QStringLiteral("F10 | Executar"), this);
    bl->addStretch();
    bl->addWidget(btnExecutar);
    raiz->addLayout(bl);
    resize(700, 450);
    connect(btnPasta, &QPushButton::clicked, this, &TfrmBackup::btnPastaClick);
    connect(btnExecutar, &QPushButton::clicked, this, &TfrmBackup::btnExecutarClick);

    edtOrigem->setText(FBackup.Origem());
    edtPasta->setText(QDir::toNativeSeparators(FBackup.PastaPadrao()));
    ProporArquivo();
}

void TfrmBackup::ProporArquivo()
{
    edtArquivo->setText(QDir::toNativeSeparators(
        config::TBackupBanco::ArquivoLivre(QDir::fromNativeSeparators(edtPasta->text()), TAmbiente::Atual().Agora())));
}

void TfrmBackup::btnPastaClick()
{
    const QString pasta = ServicoJanelas::Atual().EscolherPasta(this, QStringLiteral("Pasta do backup"),
                                                                QDir::fromNativeSeparators(edtPasta->text()));
    if (pasta.isEmpty()) return;
    edtPasta->setText(QDir::toNativeSeparators(pasta));
    ProporArquivo();
}

void TfrmBackup::btnExecutarClick()
{
    mmoLog->clear();
    btnExecutar->setEnabled(false);
    // A file made meanwhile (another backup in the same second) is never overwritten.
    if (QFileInfo::exists(QDir::fromNativeSeparators(edtArquivo->text()))) ProporArquivo();
    const QString erro = FBackup.Executar(QDir::fromNativeSeparators(edtArquivo->text()), [this](const QString& l) {
        mmoLog->appendPlainText(l);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (erro.isEmpty()) {
        mmoLog->appendPlainText(QStringLiteral("Backup concluído com sucesso!"));
        ProporArquivo();
    } else {
        TDialogo::Mensagem(erro);
    }
    btnExecutar->setEnabled(true);
}

void TfrmBackup::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10) {
        if (btnExecutar->isEnabled()) btnExecutarClick();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------------------------------

TfrmScript::TfrmScript(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmScript"));
    setWindowTitle(QStringLiteral("Execute Script"));
    auto* raiz = new QVBoxLayout(this);
    lblAviso = new QLabel(QStringLiteral("ATENÇÃO!!! ANTES DE EXECUTAR O CAMANDO SQL FAÇA O BACKUP DO SISTEMA."), this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    raiz->addWidget(lblAviso);
    mmoSql = new QPlainTextEdit(this);
    mmoSql->setObjectName(QStringLiteral("mmoSql"));
    raiz->addWidget(mmoSql);
    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    raiz->addWidget(lblMensagem);
    auto* bl = new QHBoxLayout;
    btnExecutar = botao("btnExecutar", QStringLiteral("Executar SQL"), this);
    bl->addStretch();
    bl->addWidget(btnExecutar);
    raiz->addLayout(bl);
    resize(800, 500);
    connect(btnExecutar, &QPushButton::clicked, this, &TfrmScript::btnExecutarClick);
}

void TfrmScript::btnExecutarClick()
{
    lblMensagem->clear();
    const bool aprovado = TFrmSupervisor::AutorizarSeNecessario(FDados, this);
    if (!aprovado) {
        lblMensagem->setText(QStringLiteral("Execução não autorizada."));
        return;
    }
    {
        TfrmBackup backup(FDados, this);
        ServicoJanelas::Atual().Exibir(backup);
    }
    const TResultadoScript r = config::TScriptBanco(FDados).Executar(mmoSql->toPlainText(), aprovado);
    if (r.ok) {
        lblMensagem->setText(QStringLiteral("SQL executado com sucesso!"));
        TDialogo::Mensagem(QStringLiteral("SQL executado com sucesso!"));
    } else {
        lblMensagem->setText(r.erro);
        TDialogo::Erro(windowTitle(), r.erro);
    }
}
