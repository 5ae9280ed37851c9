/*
 * Edits two records held by one TRespTecnico, each through its own TVinculoCampos and its own
 * block of fields. The constructor only builds the widgets; the first showEvent runs FormShow,
 * which opens the data and fills both blocks. Saving goes the other way: both bindings copy the
 * fields back, then FResp.Gravar decides whether the data is accepted. FFechando tells reject()
 * that the outcome is already settled, so that no confirmation is asked.
 */
#include "backoffice/empresa/telas/FrmRespTecnico.h"

#include "backoffice/comum/telas/PaginaCampos.h"
#include "common/base/ServicoDialogo.h"

#include <QGroupBox>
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

// CNPJ edits keep digits and letters, in upper case.
void filtroCnpj(QLineEdit* e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), e));
}
} // namespace

// The bindings are built in the initializer list from FResp.Config() and FResp.Responsavel(), so
// FResp has to be constructed before them. No data is read here.
TfrmRespTecnico::TfrmRespTecnico(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FResp(dados), FVinculoConfig(std::make_unique<TVinculoCampos>(FResp.Config())),
      FVinculoResp(std::make_unique<TVinculoCampos>(FResp.Responsavel()))
{
    setObjectName(QStringLiteral("frmRespTecnico"));
    setWindowTitle(QString::fromUtf8("Configuração da DovuVurod"));
    auto* raiz = new QVBoxLayout(this);
    auto* cfg = new QWidget(this);
    raiz->addWidget(cfg);
    // The page adds its fields to cfg and ties each one to a column of the config record. The page
    // object is local, while the binding it fills lives as long as the dialog.
    TPaginaCampos c(cfg, *FVinculoConfig);
    edtLinkTreinamento = c.Texto(QStringLiteral("Link treinamento"), QStringLiteral("LINK_TREINAMENTO"), 200);
    c.Texto(QString::fromUtf8("Título do Sistema"), QStringLiteral("TITULO_SISTEMA"), 50);
    c.Texto(QStringLiteral("SubTitulo Sistema"), QStringLiteral("SUB_TITULO_SISTEMA"), 100);
    c.Texto(QString::fromUtf8("Razão Social"), QStringLiteral("EMPRESA"), 50);
    edtCNPJ = c.Texto(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 20, true);
    filtroCnpj(edtCNPJ);
    c.Texto(QStringLiteral("Site"), QStringLiteral("SITE"), 100);
    c.Texto(QStringLiteral("Email Contato"), QStringLiteral("EMAIL_SUPORTE"), 100);
    c.Texto(QStringLiteral("Fone1"), QStringLiteral("FONE1"), 14);
    c.Texto(QStringLiteral("Fone2"), QStringLiteral("FONE2"), 14);
    c.Texto(QStringLiteral("Contato"), QStringLiteral("CONTATO"), 14);
    c.ListaTextos(QStringLiteral("Estilo"), QStringLiteral("ESTILO"), empresa::EstilosVisuais());
    c.Marca(QString::fromUtf8("Bloquear Personalização"), QStringLiteral("BLOQUEAR_PERSONALIZACAO"));

    auto* grupo = new QGroupBox(QString::fromUtf8("  Responsável Técnico (Sefaz)  "), this);
    raiz->addWidget(grupo);
    TPaginaCampos r(grupo, *FVinculoResp);
    edtCnpjResponsavel = r.Texto(QStringLiteral("CNPJ DovuVurod"), QStringLiteral("CNPJ"), 20, true);
    // Both records have a CNPJ column, so this edit gets a name of its own. Names starting with
    // "edt" also matter to btnGravarClick, which looks a field up by that prefix plus the column
    // in the result.
    edtCnpjResponsavel->setObjectName(QStringLiteral("edtCnpjResponsavel"));
    filtroCnpj(edtCnpjResponsavel);
    r.Texto(QStringLiteral("Contato (xContato Sefaz)"), QStringLiteral("NOME"), 50)
        ->setObjectName(QStringLiteral("edtNomeResponsavel"));
    r.Texto(QStringLiteral("Email do Contato"), QStringLiteral("EMAIL"), 100)
        ->setObjectName(QStringLiteral("edtEmailResponsavel"));
    r.Texto(QStringLiteral("Telefone do Contato"), QStringLiteral("TELEFONE"), 14)
        ->setObjectName(QStringLiteral("edtTelefoneResponsavel"));
    r.Texto(QStringLiteral("ID CSRT (1-99)"), QStringLiteral("IDCSRT"), 20);
    // Password echo only masks the display; text() still returns what was typed.
    r.Segredo(QStringLiteral("CSRT (chave da Sefaz, 16-36 chars)"), QStringLiteral("CSRT"))
        ->setEchoMode(QLineEdit::Password);
    auto* nota = new QLabel(QString::fromUtf8("O hash CSRT é calculado automaticamente pelo Fisc na emissão. Preencha "
                                              "apenas IDCSRT e CSRT conforme cadastro da DovuVurod na Sefaz."),
                            grupo);
    nota->setWordWrap(true);
    r.Form()->addRow(nota);

    btnGravar = botao("btnGravar", QStringLiteral("F5 | Gravar"), this);
    btnCancelar = botao("btnCancelar", QStringLiteral("Esc | Cancelar"), this);
    raiz->addLayout(BarraDeBotoes({btnGravar, btnCancelar}));
    connect(btnGravar, &QPushButton::clicked, this, &TfrmRespTecnico::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmRespTecnico::btnCancelarClick);
}

TfrmRespTecnico::~TfrmRespTecnico() = default;

void TfrmRespTecnico::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the window appears, also when it is restored after being
    // minimized. Loading again then would overwrite what the user has typed.
    if (FMostrado) return;
    FMostrado = true;
    FormShow();
}

void TfrmRespTecnico::FormShow()
{
    // Abrir comes first because the bindings read from the records it opens. On an exception the
    // message is shown and the dialog stays open.
    try {
        FResp.Abrir();
        FVinculoConfig->Carregar();
        FVinculoResp->Carregar();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmRespTecnico::btnGravarClick()
{
    // Moving the focus makes an edit in use elsewhere lose it, so its editingFinished is emitted
    // before the values are copied.
    edtLinkTreinamento->setFocus();
    try {
        FVinculoConfig->Gravar();
        FVinculoResp->Gravar();
        const empresa::TRespTecnico::TResultado r = FResp.Gravar();
        // A refusal keeps the dialog open with the typed values in place. If no child has the
        // composed name, findChild returns null and the focus stays where it is.
        if (!r.gravado) {
            TDialogo::Avisar(windowTitle(), r.mensagem);
            if (auto* w = findChild<QWidget*>(QStringLiteral("edt") + r.coluna)) w->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    FFechando = true;
    accept();
}

void TfrmRespTecnico::btnCancelarClick()
{
    FResp.Cancelar();
    FFechando = true;
    // The qualified call goes straight to the base class and skips the question in the override
    // below.
    QDialog::reject();
}

// Both Esc and the window's close button arrive here through QDialog. Answering no leaves the
// dialog visible, which makes QDialog ignore the close request.
void TfrmRespTecnico::reject()
{
    if (FFechando) {
        QDialog::reject();
        return;
    }
    if (TDialogo::Confirmar(QString::fromUtf8("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair?")))
        btnCancelarClick();
}

void TfrmRespTecnico::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        btnGravarClick();
        return;
    // Enter, on the main keys or the keypad, moves to the next field. Passed on to QDialog it
    // would press the default button instead.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e); // Esc: reject(), which asks
    }
}
