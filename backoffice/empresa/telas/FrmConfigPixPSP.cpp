/*
 * Lets the user edit, save and check the credentials of one PIX provider. The constructor only
 * builds the fields; the first show runs FormShow(), which reads the row for CodigoPSP and enables
 * what that provider's layout asks for, so CodigoPSP must be set between construction and showing.
 * Saving and testing both collect the screen through Campos() and hand it to FCredenciais.
 * FCompanheiros ties each edit to its label and file button, so that they are enabled and disabled
 * together.
 */
#include "backoffice/empresa/telas/FrmConfigPixPSP.h"

#include "backoffice/comum/telas/PaginaCampos.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"
#include "payments/pix/dados/DmPix.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    return BotaoFormulario(nome, texto, pai);
}
} // namespace

TfrmConfigPixPSP::TfrmConfigPixPSP(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), FCredenciais(dados)
{
    setObjectName(QStringLiteral("frmConfigPixPSP"));
    setWindowTitle(QStringLiteral("Credenciais PIX (Fisc)"));
    resize(600, 560);
    QFont fonte(QStringLiteral("Segoe UI"));
    setFont(fonte);
    auto* raiz = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    lblDica = new QLabel(this);
    lblDica->setObjectName(QStringLiteral("lblDica"));
    lblDica->setWordWrap(true);
    lblDica->setStyleSheet(QStringLiteral("color: gray;"));
    raiz->addWidget(lblTitulo);
    raiz->addWidget(lblDica);

    auto* form = new QFormLayout;
    // Secrets are masked on the screen only; text() still returns what was typed.
    auto edit = [this](const char* nome, bool segredo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (segredo) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    // Registers the label as companion of the edit. A row added without this would keep its label
    // enabled while the edit is disabled.
    auto linha = [this, form](QLabel* rotulo, QLineEdit* e) {
        form->addRow(rotulo, e);
        FCompanheiros.insert(e, {rotulo});
    };
    // Same as linha, with a file button that is registered as a companion too. The click handler
    // copies e and filtro, because it runs long after this lambda has returned.
    auto comArquivo = [this, form](QLabel* rotulo, QLineEdit* e, const QString& filtro, const char* nomeBotao) {
        auto* caixa = new QHBoxLayout;
        caixa->addWidget(e);
        auto* b = botao(nomeBotao, QStringLiteral("..."), this);
        caixa->addWidget(b);
        form->addRow(rotulo, caixa);
        FCompanheiros.insert(e, {rotulo, b});
        connect(b, &QPushButton::clicked, this, [this, e, filtro] { Escolher(e, filtro); });
    };
    edtChavePix = edit("edtChavePix", false);
    linha(new QLabel(QStringLiteral("Chave PIX:"), this), edtChavePix);
    lblClientId = new QLabel(this);
    edtClientId = edit("edtClientId", false);
    linha(lblClientId, edtClientId);
    lblClientSecret = new QLabel(this);
    edtClientSecret = edit("edtClientSecret", true);
    linha(lblClientSecret, edtClientSecret);
    lblAccessToken = new QLabel(this);
    edtAccessToken = edit("edtAccessToken", true);
    linha(lblAccessToken, edtAccessToken);
    edtDeveloperKey = edit("edtDeveloperKey", true);
    linha(new QLabel(QStringLiteral("Developer/Application Key (se exigido):"), this), edtDeveloperKey);
    edtArqPfx = edit("edtArqPfx", false);
    comArquivo(new QLabel(QStringLiteral("Certificado PFX (.p12):"), this), edtArqPfx,
               QStringLiteral("Certificado PFX/P12 (*.pfx *.p12);;Todos os arquivos (*.*)"), "btnArqPfx");
    edtSenhaPfx = edit("edtSenhaPfx", true);
    linha(new QLabel(QStringLiteral("Senha PFX:"), this), edtSenhaPfx);
    edtArqCertificado = edit("edtArqCertificado", false);
    comArquivo(new QLabel(QStringLiteral("Certificado PEM (alternativa):"), this), edtArqCertificado,
               QStringLiteral("Certificado PEM/CRT (*.pem *.crt *.cer);;Todos os arquivos (*.*)"), "btnArqCertificado");
    edtArqChavePrivada = edit("edtArqChavePrivada", false);
    comArquivo(new QLabel(QStringLiteral("Chave privada (PEM):"), this), edtArqChavePrivada,
               QStringLiteral("Chave privada (*.key *.pem);;Todos os arquivos (*.*)"), "btnArqChavePrivada");
    edtExpiracao = edit("edtExpiracao", false);
    // Only digits can be typed, so signs and separators are refused, while an emptied field is
    // still accepted. The edit owns the validator and frees it.
    edtExpiracao->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtExpiracao));
    linha(new QLabel(QStringLiteral("Expiracao do QR (seg):"), this), edtExpiracao);
    raiz->addLayout(form);

    auto* barra = new QHBoxLayout;
    btnTestar = botao("btnTestar", QStringLiteral("Testar configuracao"), this);
    btnSalvar = botao("btnSalvar", QStringLiteral("Salvar"), this);
    btnFechar = botao("btnFechar", QStringLiteral("Fechar (ESC)"), this);
    barra->addWidget(btnTestar);
    barra->addStretch();
    barra->addWidget(btnSalvar);
    barra->addWidget(btnFechar);
    raiz->addLayout(barra);
    connect(btnTestar, &QPushButton::clicked, this, &TfrmConfigPixPSP::btnTestarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmConfigPixPSP::btnSalvarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConfigPixPSP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends this event each time the window is shown again. Without the flag a later show would
    // read the row once more and overwrite what was typed.
    if (FMostrado) return;
    FMostrado = true;
    FormShow();
}

void TfrmConfigPixPSP::FormShow()
{
    // Taken outside the try block: title, hint, labels and enabled fields follow the provider even
    // when the stored row cannot be read.
    const empresa::TLayoutPsp l = empresa::LayoutPsp(CodigoPSP);
    lblTitulo->setText(QStringLiteral("Credenciais PIX - ") + TDmPix::NomePSP(CodigoPSP));
    lblDica->setText(l.dica);
    try {
        // The whole row is read before the first field is filled, so a failure here leaves the
        // fields as they were.
        const empresa::TCredenciaisPsp c = FCredenciais.Ler(CodigoPSP);
        edtChavePix->setText(c.chavePix);
        edtClientId->setText(c.clientId);
        edtClientSecret->setText(c.clientSecret);
        edtAccessToken->setText(c.accessToken);
        edtDeveloperKey->setText(c.developerKey);
        edtArqPfx->setText(c.arqPfx);
        edtSenhaPfx->setText(c.senhaPfx);
        edtArqCertificado->setText(c.arqCertificado);
        edtArqChavePrivada->setText(c.arqChavePrivada);
        edtExpiracao->setText(c.expiracao);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    lblClientId->setText(l.rotuloClientId);
    lblClientSecret->setText(l.rotuloClientSecret);
    lblAccessToken->setText(l.rotuloAccessToken);
    // A field, its label and its "..." button go together.
    auto habilitar = [this](QLineEdit* e, bool on) {
        // An edit with no registered companions gets an empty list, and then only the edit itself
        // changes.
        e->setEnabled(on);
        for (QWidget* w : FCompanheiros.value(e)) w->setEnabled(on);
    };
    habilitar(edtChavePix, l.chavePix);
    habilitar(edtClientId, l.clientId);
    habilitar(edtClientSecret, l.clientSecret);
    habilitar(edtAccessToken, l.accessToken);
    habilitar(edtDeveloperKey, l.developerKey);
    // The PFX file, its password and the two PEM files follow a single flag of the layout.
    for (QLineEdit* e : {edtArqPfx, edtSenhaPfx, edtArqCertificado, edtArqChavePrivada}) habilitar(e, l.certificados);
    habilitar(edtExpiracao, l.expiracao);
    // The focus goes to the first enabled field of the three. A provider with neither key nor
    // client ID starts on the access token.
    if (edtChavePix->isEnabled())
        edtChavePix->setFocus();
    else if (edtClientId->isEnabled())
        edtClientId->setFocus();
    else
        edtAccessToken->setFocus();
}

// Takes the texts untrimmed, and from disabled fields too. A value that was loaded but is not used
// by this provider is therefore handed back to Gravar() unchanged instead of being blanked.
empresa::TCredenciaisPsp TfrmConfigPixPSP::Campos() const
{
    empresa::TCredenciaisPsp c;
    c.chavePix = edtChavePix->text();
    c.clientId = edtClientId->text();
    c.clientSecret = edtClientSecret->text();
    c.accessToken = edtAccessToken->text();
    c.developerKey = edtDeveloperKey->text();
    c.arqPfx = edtArqPfx->text();
    c.senhaPfx = edtSenhaPfx->text();
    c.arqCertificado = edtArqCertificado->text();
    c.arqChavePrivada = edtArqChavePrivada->text();
    c.expiracao = edtExpiracao->text();
    return c;
}

void TfrmConfigPixPSP::btnSalvarClick()
{
    try {
        // The dialog stays open after saving; an exception skips the confirmation and shows its
        // message instead.
        FCredenciais.Gravar(CodigoPSP, Campos());
        TDialogo::Informar(QStringLiteral("PIX"), QStringLiteral("Credenciais salvas."));
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmConfigPixPSP::btnTestarClick()
{
    try {
        QString msg;
        // Sends what is on the screen, saved or not. There are three outcomes: true gives the
        // confirmation, false shows the text left in msg, and an exception goes to the error box.
        if (FCredenciais.Testar(CodigoPSP, Campos(), msg))
            TDialogo::Informar(QStringLiteral("PIX"),
                               QStringLiteral("Configuracao OK: credenciais minimas presentes. A "
                                              "validacao final ocorre na primeira cobranca "
                                              "(autenticacao no PSP)."));
        else
            TDialogo::Avisar(QStringLiteral("Configuracao incompleta"), msg);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmConfigPixPSP::Escolher(QLineEdit* edit, const QString& filtro)
{
    // The chooser starts in the folder of the current file: C:/certs/loja.pfx gives C:/certs. With
    // an empty field no folder is suggested.
    const QString pasta =
        edit->text().trimmed().isEmpty() ? QString() : QFileInfo(edit->text().trimmed()).absolutePath();
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(this, windowTitle(), filtro, pasta);
    // Cancelling gives an empty name and keeps the field, as does a name that does not exist. The
    // path is stored in absolute form, so it does not depend on the working directory.
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) edit->setText(QFileInfo(arquivo).absoluteFilePath());
}

void TfrmConfigPixPSP::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
