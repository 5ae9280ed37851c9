/*
 * Edits the NFS-e settings in a modal dialog and registers the module's screens by name. The first
 * show loads the stored values through m_config into the fields; saving goes the other way,
 * collecting the fields into a TValoresConfigNFSe that m_config stores. Testing, and closing with
 * a "Sim" to the question about unsaved changes, go through that same save and stop when it fails.
 * The flag m_alterado decides whether closing asks at all, and m_carregando keeps the loading
 * itself from counting as an edit.
 */
#include "backoffice/nfse/telas/FrmConfigNFSe.h"
#include "backoffice/nfse/telas/FrmConsNFSe.h"
#include "backoffice/nfse/DmNFSe.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nfse {

// Has to run before a menu item can open these screens by name. The lambda runs at each opening,
// not here, so Dados is tested at that moment.
void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConfigNFSe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without a database object there is nothing to bind the dialog to, so the factory hands
        // back null instead of dereferencing Dados.
        if (!Dados) return nullptr;
        return new TfrmConfigNFSe(*Dados, DmNFSe(), parent);
    });
    // "NFS-e Emitidas" of "MnNFSeEmitidas" (a tab).
    TfrmConsNFSe::Registrar();
}

} // namespace nfse

namespace {

const QString kTitulo = QStringLiteral("Configuração NFS-e");

QLabel* dica(const QString& t, QWidget* pai)
{
    auto* l = new QLabel(t, pai);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: rgb(96,96,96);"));
    return l;
}

} // namespace

// Builds the widgets and wires them, but reads no setting: the values come with the first show.
// The change signals are connected last, so filling cbAmbiente above them cannot mark the dialog
// as altered.
TfrmConfigNFSe::TfrmConfigNFSe(TDados& dados, TDmNFSe& dm, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_dm(dm), m_config(dados)
{
    setObjectName(QStringLiteral("frmConfigNFSe"));
    setWindowTitle(kTitulo);
    setModal(true);
    auto* raiz = new QVBoxLayout(this);

    lblEmpresa = new QLabel(this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    QFont negrito = lblEmpresa->font();
    negrito.setBold(true);
    lblEmpresa->setFont(negrito);
    raiz->addWidget(lblEmpresa);

    auto* form = new QFormLayout;
    raiz->addLayout(form);
    cbProvedor = new QComboBox(this);
    cbProvedor->setObjectName(QStringLiteral("cbProvedor"));
    form->addRow(QStringLiteral("Provedor / Padrão de emissão"), cbProvedor);
    form->addRow(QString(), dica(QStringLiteral("AUTOMÁTICO detecta pelo município. Escolha manualmente se a sua "
                                                "prefeitura aderiu ao Padrão Nacional."),
                                 this));
    // Makes one line edit owned by the dialog; mascarado hides the typed text on screen and has no
    // effect on the value that text() returns.
    const auto edit = [this](const char* nome, bool mascarado) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (mascarado) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtUser = edit("edtUser", false);
    edtUser->setToolTip(QStringLiteral("No provedor IPM o usuário é o CPF/CNPJ do emissor, só os dígitos; o acesso ao "
                                       "web service precisa antes ser liberado no portal do cidadão da prefeitura."));
    form->addRow(QStringLiteral("Usuário do provedor"), edtUser);
    edtSenha = edit("edtSenha", true);
    edtSenha->setToolTip(QStringLiteral("No provedor IPM é a senha do portal do cidadão."));
    form->addRow(QStringLiteral("Senha"), edtSenha);
    edtChave = edit("edtChave", true);
    form->addRow(QStringLiteral("Chave de acesso / Token"), edtChave);
    edtFrase = edit("edtFrase", true);
    form->addRow(QStringLiteral("Frase secreta"), edtFrase);
    edtChaveAut = edit("edtChaveAut", true);
    form->addRow(QStringLiteral("Chave de autorização"), edtChaveAut);
    edtSerie = edit("edtSerie", false);
    edtSerie->setMaxLength(5);
    form->addRow(QStringLiteral("Série do RPS"), edtSerie);
    cbAmbiente = new QComboBox(this);
    cbAmbiente->setObjectName(QStringLiteral("cbAmbiente"));
    cbAmbiente->addItems({QStringLiteral("Produção"), QStringLiteral("Homologação")});
    cbAmbiente->setToolTip(QStringLiteral("Em homologação o provedor IPM valida a nota como teste, sem emiti-la, e "
                                          "responde \"NFS-e válida para emissão\"."));
    form->addRow(QStringLiteral("Ambiente"), cbAmbiente);
    edtCindOp = new QComboBox(this);
    edtCindOp->setObjectName(QStringLiteral("edtCindOp"));
    edtCindOp->setFixedWidth(430);
    edtCindOp->setToolTip(QStringLiteral(
        "Anexo VII da NFS-e Nacional (reforma tributária). Padrão 050101 = serviço físico sobre bem móvel no "
        "estabelecimento do prestador (OS de bancada). Só é enviado com a Reforma ativada em Config. Fiscais. Pode ser "
        "sobrescrito por Tipo de O.S. (coluna CIND_OP)."));
    form->addRow(QStringLiteral("Cód. operação IBS/CBS (cIndOp)"), edtCindOp);

    auto* trib = new QLabel(QStringLiteral("Tributos aproximados na nota (Lei 12.741)"), this);
    trib->setFont(negrito);
    form->addRow(trib);
    edtAliqSN = edit("edtAliqSN", false);
    edtAliqSN->setToolTip(QStringLiteral("Percentual efetivo do DAS, informado pelo contador. Vai na nota como tributo "
                                         "aproximado (Lei 12.741). Em branco o sistema nao declara percentual nenhum."));
    // QLineEdit has no signal for plain loss of focus that fires whatever the text, so the dialog
    // watches the field's events itself; see eventFilter.
    edtAliqSN->installEventFilter(this);
    form->addRow(QStringLiteral("Alíquota efetiva do Simples Nacional (%)"), edtAliqSN);
    lblAliqSNInfo = new QLabel(this);
    lblAliqSNInfo->setObjectName(QStringLiteral("lblAliqSNInfo"));
    lblAliqSNInfo->setWordWrap(true);
    form->addRow(QString(), lblAliqSNInfo);
    raiz->addWidget(dica(QStringLiteral("Certificado digital: usa o MESMO da NF-e (Configurações > Config. Fiscais)."), this));

    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    btnTestar = new QPushButton(QStringLiteral("F4 · Testar"), this);
    btnTestar->setObjectName(QStringLiteral("btnTestar"));
    btnTestar->setToolTip(QStringLiteral("Testa as credenciais e a comunicação com a prefeitura (F4)"));
    btnSalvar = new QPushButton(QStringLiteral("F2 · Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnFechar = new QPushButton(QStringLiteral("ESC · Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* b : {btnTestar, btnSalvar, btnFechar}) {
        // In a QDialog, push buttons are auto-default, and Enter in a line edit would then click
        // one of them. Turning this off keeps Enter from testing or saving by accident.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    connect(btnTestar, &QPushButton::clicked, this, &TfrmConfigNFSe::btnTestarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmConfigNFSe::btnSalvarClick);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmConfigNFSe::btnFecharClick);

    // Shared by all input fields. Only the combo boxes need the m_carregando test, because their
    // signal also fires when code changes the index.
    const auto marcar = [this] {
        if (!m_carregando) m_alterado = true;
    };
    // textEdited fires for typing but not for setText, so filling the fields from code leaves
    // m_alterado alone. With textChanged, the series that Gravar writes back would mark the dialog
    // as altered again.
    for (QLineEdit* e : {edtUser, edtSenha, edtChave, edtFrase, edtChaveAut, edtSerie, edtAliqSN})
        connect(e, &QLineEdit::textEdited, this, marcar);
    for (QComboBox* c : {cbProvedor, cbAmbiente, edtCindOp})
        connect(c, &QComboBox::currentIndexChanged, this, marcar);
    // Wrapped hints take the height their text needs.
    raiz->setSizeConstraint(QLayout::SetMinimumSize);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    setMinimumWidth(760);
}

// Loads on the first show only. Hiding and showing the dialog again must not overwrite what the
// user has typed since.
void TfrmConfigNFSe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Fills the fields from the stored configuration. If a read fails the error is shown and the
// dialog stays open with whatever had been filled by then; both flags are still reset below, since
// the handled exception does not leave the method.
void TfrmConfigNFSe::FormShow()
{
    m_carregando = true;
    try {
        lblEmpresa->setText(m_config.Cabecalho());
        QStringList provedores;
        TDmNFSe::ListarProvedores(provedores);
        cbProvedor->clear();
        cbProvedor->addItems(provedores);
        const TValoresConfigNFSe v = m_config.Carregar();
        const int pos = cbProvedor->findText(v.Provedor);
        // findText gives -1 for a name that is not in the list, and an empty or unknown provider
        // falls back to entry 0, which Valores stores as an empty name.
        cbProvedor->setCurrentIndex(pos > 0 ? pos : 0);
        edtUser->setText(v.Usuario);
        edtSenha->setText(v.Senha);
        edtChave->setText(v.Chave);
        edtFrase->setText(v.Frase);
        edtChaveAut->setText(v.ChaveAut);
        edtSerie->setText(v.Serie);
        // Any stored value other than 0 selects the second entry, "Homologação", so an unexpected
        // number does not lead to real issuing.
        cbAmbiente->setCurrentIndex(v.Ambiente == 0 ? 0 : 1);
        SelecionarIndicador(v.CIndOp);
        edtAliqSN->setText(TConfigNFSe::FormatarAliquota(v.AliquotaSimples));
        // Must come after the rate is set in edtAliqSN, because the note is worked out from the
        // text of that field and not from v.
        AtualizarNotaAliquota(v.DataAliquota);
    } catch (const EFiscException& e) {
        TDialogo::Erro(kTitulo, e.Message());
    }
    m_carregando = false;
    // Cleared last: what the user sees now is what was loaded, so closing at once asks nothing.
    m_alterado = false;
}

// Selects the entry whose first six characters equal the code. An empty code counts as "050101",
// so a company without a stored indicator starts on that entry.
void TfrmConfigNFSe::SelecionarIndicador(const QString& codigo)
{
    // The list is filled once; a later call finds entries there and goes straight to the search.
    if (edtCindOp->count() == 0)
        for (const QString& l : TConfigNFSe::IndicadoresOperacao()) edtCindOp->addItem(TConfigNFSe::TextoIndicador(l));
    const QString c = codigo.trimmed().isEmpty() ? QStringLiteral("050101") : codigo.trimmed();
    for (int i = 0; i < edtCindOp->count(); ++i)
        if (edtCindOp->itemText(i).left(6) == c) {
            edtCindOp->setCurrentIndex(i);
            return;
        }
    // A code that the local table lacks gets its own entry instead of being replaced. The text
    // starts with the code, so a six-character "999999" becomes "999999 - (codigo fora da tabela
    // local)" and Valores cuts "999999" out of it again when saving.
    edtCindOp->addItem(c + QStringLiteral(" - (codigo fora da tabela local)"));
    edtCindOp->setCurrentIndex(edtCindOp->count() - 1);
}

// Depends on the text in the field, the company's CRT, the revision date and today's date. A null
// revisao means that no revision date is known for the rate on screen.
void TfrmConfigNFSe::AtualizarNotaAliquota(const QDate& revisao)
{
    const bool informada = TConfigNFSe::LerAliquota(edtAliqSN->text()).has_value();
    const TNotaAliquotaSN n =
        TConfigNFSe::NotaAliquota(m_config.CRT(), informada, revisao, TAmbiente::Atual().Agora().date());
    lblAliqSNInfo->setText(n.Texto);
    lblAliqSNInfo->setStyleSheet(n.Laranja ? QStringLiteral("color: rgb(200,120,0);")
                                           : QStringLiteral("color: rgb(128,128,128);"));
}

// The rate may have been retyped, so the stored revision date no longer belongs to it and a null
// date is passed.
void TfrmConfigNFSe::edtAliqSNExit()
{
    AtualizarNotaAliquota(QDate());
}

// Reads the fields without changing them. The credentials are trimmed, so spaces pasted around a
// token are not stored.
TValoresConfigNFSe TfrmConfigNFSe::Valores() const
{
    TValoresConfigNFSe v;
    // Entry 0 is the automatic choice and is stored as an empty name, matching the fallback in
    // FormShow.
    v.Provedor = cbProvedor->currentIndex() > 0 ? cbProvedor->currentText() : QString();
    v.Usuario = edtUser->text().trimmed();
    v.Senha = edtSenha->text().trimmed();
    v.Chave = edtChave->text().trimmed();
    v.Frase = edtFrase->text().trimmed();
    v.ChaveAut = edtChaveAut->text().trimmed();
    // A blank series is stored as "1"; Gravar then shows the same value in the field.
    v.Serie = edtSerie->text().trimmed().isEmpty() ? QStringLiteral("1") : edtSerie->text().trimmed();
    v.Ambiente = cbAmbiente->currentIndex() == 0 ? 0 : 1;
    // The entry text begins with the six-character code: "050101 - ..." yields "050101".
    v.CIndOp = edtCindOp->currentText().left(6);
    v.AliquotaSimples = TConfigNFSe::LerAliquota(edtAliqSN->text());
    return v;
}

// Returns whether the values were stored. The test, the save button and the closing question rely
// on that result, so a failure has to come back as false after its message and not as an
// exception.
bool TfrmConfigNFSe::Gravar()
{
    try {
        const TValoresConfigNFSe v = Valores();
        m_config.Salvar(v);
        // Reached only when Salvar did not throw. After a failure the flag keeps its value, and
        // closing still asks about the changes.
        m_alterado = false;
        if (edtSerie->text().trimmed().isEmpty()) edtSerie->setText(QStringLiteral("1"));
        // A rate saved now was revised today.
        AtualizarNotaAliquota(v.AliquotaSimples ? TAmbiente::Atual().Agora().date() : QDate());
        return true;
    } catch (const std::exception& e) {
        // Catches every std::exception, wider than FormShow does, because closeEvent also calls
        // this and an exception must not escape from a Qt event handler.
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmConfigNFSe::btnSalvarClick()
{
    btnSalvar->setEnabled(false);
    if (Gravar()) TDialogo::Informar(kTitulo, QStringLiteral("Configuracao NFS-e gravada."));
    btnSalvar->setEnabled(true);
}

// Saves before testing, so the test runs with the values on screen already stored; if saving
// fails, Gravar has shown the error and the test is skipped. ConfigurarEmpresa fills msg with the
// reason when it returns false.
void TfrmConfigNFSe::btnTestarClick()
{
    btnTestar->setEnabled(false);
    if (Gravar()) {
        QString msg;
        if (m_dm.ConfigurarEmpresa(msg)) {
            TDialogo::Informar(kTitulo,
                               QStringLiteral("Configuracao OK.\r\n\r\nProvedor efetivo: ") + m_dm.NomeProvedor() +
                                   QStringLiteral("\r\nSerie RPS: ") + m_dm.SerieRPS() +
                                   QStringLiteral("\r\nCertificado: o mesmo da NF-e.\r\n\r\nObs.: cada provedor usa um "
                                                  "subconjunto das credenciais. Se a prefeitura recusar o acesso, "
                                                  "confira usuario/senha/chave no portal do provedor."));
        } else {
            TDialogo::Avisar(kTitulo, QStringLiteral("Configuracao INCOMPLETA:\r\n") + msg);
        }
    }
    btnTestar->setEnabled(true);
}

void TfrmConfigNFSe::btnFecharClick()
{
    close();
}

// Keys that the focused field does not use arrive here. Escape is handled before QDialog sees it,
// and the remaining keys keep the dialog's normal behaviour.
void TfrmConfigNFSe::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        btnSalvarClick();
        return;
    case Qt::Key_F4:
        btnTestarClick();
        return;
    case Qt::Key_Escape:
        btnFecharClick();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// QDialog would hide the window here without a close event. Going through close() makes a
// rejection pass the question in closeEvent too.
void TfrmConfigNFSe::reject()
{
    close();
}

// Asks about unsaved changes and then ends the dialog. Answer 0 saves and closes, 1 closes without
// saving, 2 or a negative result keeps the dialog open, as does 0 when Gravar fails.
void TfrmConfigNFSe::closeEvent(QCloseEvent* e)
{
    if (m_alterado && !m_fechando) {
        const int r = TDialogo::Perguntar(QStringLiteral("Confirmação"),
                                          QStringLiteral("Existem alterações não gravadas. Deseja gravá-las antes de sair?"),
                                          {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Cancelar")}, {},
                                          {}, 0);
        if (r == 2 || r < 0 || (r == 0 && !Gravar())) {
            e->ignore();
            return;
        }
    }
    // Set before done(), so that a close event arriving while the dialog is ending does not ask a
    // second time.
    m_fechando = true;
    e->accept();
    // Ends a running exec() and sets its result. The base closeEvent is not used because it calls
    // reject(), which here would lead back to close().
    QDialog::done(QDialog::Rejected);
}

bool TfrmConfigNFSe::eventFilter(QObject* o, QEvent* e)
{
    // Only observes: the event goes on to the base class, so the field still handles its own loss
    // of focus.
    if (o == edtAliqSN && e->type() == QEvent::FocusOut) edtAliqSNExit();
    return QDialog::eventFilter(o, e);
}
