#include "backoffice/email/telas/FrmEmail.h"

#include "backoffice/email/EnvioEmail.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Envio de e-mail");
}

TFrmEmail::TFrmEmail(TDados& dados, QWidget* parent) : QDialog(parent), FEnvio(std::make_unique<TEnvioEmail>(dados))
{
    setObjectName(QStringLiteral("FrmEmail"));
    setWindowTitle(QStringLiteral("Enviar Email"));
    resize(560, 420);
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    edtEmail = new QLineEdit(this);
    edtEmail->setObjectName(QStringLiteral("edtEmail"));
    EdtAssunto = new QLineEdit(this);
    EdtAssunto->setObjectName(QStringLiteral("EdtAssunto"));
    edtMensagem = new QPlainTextEdit(this);
    edtMensagem->setObjectName(QStringLiteral("edtMensagem"));
    campos->addRow(QStringLiteral("E-mail:"), edtEmail);
    campos->addRow(QStringLiteral("Assunto:"), EdtAssunto);
    campos->addRow(QStringLiteral("Mensagem:"), edtMensagem);
    raiz->addLayout(campos, 1);
    lblAnexos = new QLabel(QStringLiteral("Anexos"), this);
    lblAnexos->setObjectName(QStringLiteral("lblAnexos"));
    raiz->addWidget(lblAnexos);
    LstAnexo = new QListWidget(this);
    LstAnexo->setObjectName(QStringLiteral("LstAnexo"));
    LstAnexo->setMaximumHeight(90);
    raiz->addWidget(LstAnexo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnEnviar = new QPushButton(QStringLiteral("Enviar"), this);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnEnviar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnEnviar, &QPushButton::clicked, this, [this] { btnEnviarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmEmail::~TFrmEmail() = default;

TFiscNFeServicos& TFrmEmail::FiscNFe1()
{
    return FEnvio->FiscNFe1;
}

void TFrmEmail::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmEmail"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados) return nullptr;
        return new TFrmEmail(*Dados, parent);
    });
}

void TFrmEmail::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFrmEmail::FormShow()
{
    if (!vTituloAnexo.isEmpty()) lblAnexos->setText(vTituloAnexo);
    (edtEmail->text().trimmed().isEmpty() ? static_cast<QWidget*>(edtEmail) : EdtAssunto)->setFocus();
}

bool TFrmEmail::btnEnviarClick()
{
    TEnvioEmail& e = *FEnvio;
    e.vNumero = vNumero;
    e.vNome = vNome;
    e.vTipo = vTipo;
    e.vTituloAnexo = vTituloAnexo;
    e.eNotaFiscal = eNotaFiscal;
    e.AnexaArquivo = AnexaArquivo;
    e.Email = edtEmail->text();
    e.Assunto = EdtAssunto->text();
    e.Mensagem = edtMensagem->toPlainText();
    e.LstAnexo.clear();
    for (int i = 0; i < LstAnexo->count(); ++i) e.LstAnexo << LstAnexo->item(i)->text();
    const QString recusa = e.Validar();
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(kTitulo, recusa);
        (e.Email.trimmed().isEmpty() ? static_cast<QWidget*>(edtEmail)
                                     : (e.Assunto.trimmed().isEmpty() ? static_cast<QWidget*>(EdtAssunto)
                                                                      : static_cast<QWidget*>(edtMensagem)))
            ->setFocus();
        return false;
    }
    btnEnviar->setEnabled(false);
    {
        auto espera = TDialogo::Espera(QStringLiteral("Enviando e-mail..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            e.Enviar();
        } catch (const std::exception& x) {
            QApplication::restoreOverrideCursor();
            espera.reset();
            btnEnviar->setEnabled(true);
            TDialogo::Erro(kTitulo, QString::fromUtf8(x.what()));
            return false;
        }
        QApplication::restoreOverrideCursor();
    }
    btnEnviar->setEnabled(true);
    TDialogo::Informar(kTitulo, QStringLiteral("E-mail Enviado com Sucesso!"));
    accept();
    return true;
}
