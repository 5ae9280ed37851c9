/*
 * Collects the recipient, subject, message and attachments of an e-mail and sends it through a
 * TEnvioEmail the window owns. Showing the window runs FormShow, which reads the caller's dynamic
 * properties once, prepares the loaded document and picks the first box to focus. Sending copies
 * the public fields and boxes into FEnvio, has it check them, and then runs the send inside the
 * click handler. While that runs, FEnvio calls back into progresso, which moves the bar and the
 * caption. The document must be loaded before the window is shown, since the DANFE is prepared at
 * that point.
 */
#include "backoffice/email/telas/FrmEmail.h"

#include "backoffice/email/EnvioEmail.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Envio de e-mail");

// The literals passed here hold accented letters, so they are decoded as UTF-8.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TFrmEmail::TFrmEmail(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FEnvio(std::make_unique<TEnvioEmail>(dados))
{
    setObjectName(QStringLiteral("FrmEmail"));
    setWindowTitle(QStringLiteral("Enviar Email"));
    resize(600, 460);
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    edtEmail = new QLineEdit(this);
    edtEmail->setObjectName(QStringLiteral("edtEmail"));
    EdtAssunto = new QLineEdit(this);
    EdtAssunto->setObjectName(QStringLiteral("EdtAssunto"));
    edtMensagem = new QPlainTextEdit(this);
    edtMensagem->setObjectName(QStringLiteral("edtMensagem"));
    // Tab moves on to the next control instead of putting a tab character in the message.
    edtMensagem->setTabChangesFocus(true);
    edtMensagem->setMaximumHeight(90);
    campos->addRow(QStringLiteral("Email:"), edtEmail);
    campos->addRow(QStringLiteral("Assunto:"), EdtAssunto);
    campos->addRow(QStringLiteral("Mensagem:"), edtMensagem);
    raiz->addLayout(campos);
    lblAnexos = new QLabel(QStringLiteral("Anexo:"), this);
    lblAnexos->setObjectName(QStringLiteral("lblAnexos"));
    raiz->addWidget(lblAnexos);
    LstAnexo = new QListWidget(this);
    LstAnexo->setObjectName(QStringLiteral("LstAnexo"));
    raiz->addWidget(LstAnexo, 1);
    auto* anexos = new QHBoxLayout;
    btnAdicionarAnexo = new QPushButton(QStringLiteral("Adicionar Anexo"), this);
    btnAdicionarAnexo->setObjectName(QStringLiteral("btnAdicionarAnexo"));
    btnExcluirAnexo = new QPushButton(QStringLiteral("Excluir Anexo"), this);
    btnExcluirAnexo->setObjectName(QStringLiteral("btnExcluirAnexo"));
    anexos->addWidget(btnAdicionarAnexo);
    anexos->addWidget(btnExcluirAnexo);
    anexos->addStretch(1);
    raiz->addLayout(anexos);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar's scale is the phase number itself, so progresso can pass its fase straight to
    // setValue.
    ProgressBar1->setRange(0, int(TFaseEmail::Concluido));
    ProgressBar1->setValue(0);
    raiz->addWidget(ProgressBar1);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    raiz->addWidget(lblStatus);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnEnviar = new QPushButton(QStringLiteral("F5| Enviar"), this);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    // In a QDialog, Enter in a line edit clicks an auto-default button. With this off here and on
    // the other three buttons, Enter in the address or subject box neither sends nor closes.
    btnEnviar->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("Esc | Fechar"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);
    for (QPushButton* b : {btnAdicionarAnexo, btnExcluirAnexo}) b->setAutoDefault(false);
    botoes->addWidget(btnEnviar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnEnviar, &QPushButton::clicked, this, [this] { btnEnviarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdicionarAnexo, &QPushButton::clicked, this, &TFrmEmail::btnAdicionarAnexoClick);
    connect(btnExcluirAnexo, &QPushButton::clicked, this, &TFrmEmail::btnExcluirAnexoClick);
    // The callback captures this; FEnvio belongs to the window, so the engine that holds the
    // callback goes away with it.
    FEnvio->AoProgredir = [this](int fase, const QString& texto) { progresso(fase, texto); };
}

// Defined here and not in the header, where TEnvioEmail is only forward declared and unique_ptr
// could not delete it.
TFrmEmail::~TFrmEmail() = default;

// The reference points into FEnvio, so it is valid only while the window lives. A document loaded
// through it before the window is shown is the one FormShow prepares.
TFiscNFeServicos& TFrmEmail::FiscNFe1()
{
    return FEnvio->FiscNFe1;
}

void TFrmEmail::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmEmail"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        // Without the global data object there is no window to build; the registry's caller gets
        // null.
        if (!Dados) return nullptr;
        auto* f = new TFrmEmail(*Dados, parent);
        // The menu's "Enviar Sped": the fiscal files the user attaches.
        if (item.Nome() == QLatin1String("MnEnviarSped")) {
            // This flag is what lets the send pass the "at least one kind" test in btnEnviarClick,
            // as neither eNotaFiscal nor eCTe is set for this menu item.
            f->AnexaArquivo = true;
            f->vTipo = QStringLiteral("SPED");
            f->vTituloAnexo = QStringLiteral("SPED");
            // Failing to read the company's name is only logged: the window still opens, with
            // vNome empty.
            try {
                f->vNome = Dados->Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
            } catch (const std::exception& e) {
                TLog::Aviso(QStringLiteral("Email"), QStringLiteral("fantasia da empresa"), QString::fromUtf8(e.what()));
            }
        }
        return f;
    });
}

// Copies the properties set by an opener that knows the window only by name. A property that was
// never set reads as an invalid QVariant and leaves the field or box as it was, so callers that
// fill the public fields directly are not overwritten.
void TFrmEmail::aplicarPropriedades()
{
    // A window hidden and shown again gets another show event. A second pass would undo what the
    // user typed and list the attachments twice.
    if (m_propriedadesLidas) return;
    m_propriedadesLidas = true;
    const auto texto = [this](const char* nome, QString& destino) {
        const QVariant v = property(nome);
        if (v.isValid()) destino = v.toString();
    };
    const auto marca = [this](const char* nome, bool& destino) {
        const QVariant v = property(nome);
        if (v.isValid()) destino = v.toBool();
    };
    if (const QVariant v = property("vNumero"); v.isValid()) vNumero = v.toInt();
    texto("vNome", vNome);
    texto("vTipo", vTipo);
    texto("vTituloAnexo", vTituloAnexo);
    marca("eNotaFiscal", eNotaFiscal);
    marca("eCTe", eCTe);
    marca("AnexaArquivo", AnexaArquivo);
    if (const QVariant v = property("para"); v.isValid()) edtEmail->setText(v.toString());
    if (const QVariant v = property("assunto"); v.isValid()) EdtAssunto->setText(v.toString());
    if (const QVariant v = property("mensagem"); v.isValid()) edtMensagem->setPlainText(v.toString());
    // Only the files that exist are listed (the NF-e's list starts with its key).
    for (const QString& a : property("anexos").toStringList())
        if (QFileInfo(a).isFile()) LstAnexo->addItem(a);
    if (const QVariant v = property("xml"); v.isValid() && !v.toString().trimmed().isEmpty()) {
        // The type is handed over before the document is loaded; FormShow sets it again for
        // windows opened without an xml property.
        FEnvio->vTipo = vTipo;
        // The CT-e's text goes to its own DACTE; any other to the NF-e engine.
        const bool lido = eCTe ? FEnvio->CarregarCTe(v.toString()) : FEnvio->CarregarDocumento(v.toString());
        if (!lido) TLog::Aviso(QStringLiteral("Email"), QStringLiteral("documento sem XML legivel"), QString::number(vNumero));
    }
}

void TFrmEmail::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFrmEmail::FormShow()
{
    // Runs first because the steps below use vTipo, vTituloAnexo, the address box and the document
    // that the properties may have just filled.
    aplicarPropriedades();
    FEnvio->vTipo = vTipo;
    if (FEnvio->FiscNFe1.NotasFiscais().Count() > 0) FEnvio->PrepararDanfe();
    if (!vTituloAnexo.isEmpty()) lblAnexos->setText(QStringLiteral("Anexo: ") + vTituloAnexo);
    (edtEmail->text().trimmed().isEmpty() ? static_cast<QWidget*>(edtEmail) : EdtAssunto)->setFocus();
}

void TFrmEmail::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is allowed too, so keys that carry it still work; with Ctrl, Alt or Shift
    // held the key goes to QDialog.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_F5) {
            // The button is disabled during a send, so this test keeps F5 from starting a second
            // one.
            if (btnEnviar->isEnabled()) btnEnviarClick();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            reject();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void TFrmEmail::btnAdicionarAnexoClick()
{
    QString arquivo;
    try {
        arquivo = ServicoJanelas::Atual().EscolherArquivo(this, QStringLiteral("Adicionar Anexo"),
                                                          QStringLiteral("Todos os arquivos (*)"),
                                                          QCoreApplication::applicationDirPath());
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Email"), QStringLiteral("escolha de anexo"), QString::fromUtf8(e.what()));
        TDialogo::Avisar(kTitulo, u("Não foi possível selecionar arquivo!"));
        return;
    }
    // An empty path means no file was chosen, so the list stays as it is and no warning appears.
    if (arquivo.isEmpty()) return;
    if (!QFileInfo(arquivo).isFile()) {
        TDialogo::Avisar(kTitulo, u("Não foi possível selecionar arquivo!"));
        return;
    }
    LstAnexo->addItem(arquivo);
}

void TFrmEmail::btnExcluirAnexoClick()
{
    QListWidgetItem* item = LstAnexo->currentItem();
    if (!item) return;
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Deseja Excluir Anexo?"))) return;
    // takeItem removes the row but leaves the item to the caller, so it has to be deleted here.
    delete LstAnexo->takeItem(LstAnexo->row(item));
}

void TFrmEmail::progresso(int fase, const QString& texto)
{
    m_fases << texto;
    ProgressBar1->setValue(fase);
    setWindowTitle(texto);
    // The last phase fills the bar and shows the subject under it. With several flags set there
    // are several sends, so this can happen more than once per click.
    if (fase >= int(TFaseEmail::Concluido)) {
        ProgressBar1->setValue(ProgressBar1->maximum());
        lblStatus->setText(QStringLiteral("   ") + EdtAssunto->text().trimmed());
    }
    // The send occupies the event loop's thread, so the bar and caption repaint only if events are
    // processed here. User input is held back, so no click or key reaches the window in mid-send.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Everything is copied at the moment of the click, so what goes out is what the boxes show. The
// window closes only on success; after a refusal or an error it stays open with its contents for
// another try.
bool TFrmEmail::btnEnviarClick()
{
    TEnvioEmail& e = *FEnvio;
    e.vNumero = vNumero;
    e.vNome = vNome;
    e.vTipo = vTipo;
    e.vTituloAnexo = vTituloAnexo;
    e.eNotaFiscal = eNotaFiscal;
    e.eCTe = eCTe;
    e.AnexaArquivo = AnexaArquivo;
    e.Email = edtEmail->text();
    e.Assunto = EdtAssunto->text();
    e.Mensagem = edtMensagem->toPlainText();
    // Cleared first, since a second attempt would otherwise add the same files again.
    e.LstAnexo.clear();
    for (int i = 0; i < LstAnexo->count(); ++i) e.LstAnexo << LstAnexo->item(i)->text();
    // Validar returns the reason for refusal, or an empty text to go on. The focus then goes to
    // the first empty box: address, then subject, and the message when both are filled.
    const QString recusa = e.Validar();
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(kTitulo, recusa);
        (e.Email.trimmed().isEmpty() ? static_cast<QWidget*>(edtEmail)
                                     : (e.Assunto.trimmed().isEmpty() ? static_cast<QWidget*>(EdtAssunto)
                                                                      : static_cast<QWidget*>(edtMensagem)))
            ->setFocus();
        return false;
    }
    if (!AnexaArquivo && !eNotaFiscal && !eCTe) {
        TDialogo::Avisar(kTitulo, TEnvioEmail::kNadaEnviado());
        return false;
    }
    btnEnviar->setEnabled(false);
    m_fases.clear();
    ProgressBar1->setValue(0);
    bool ok = false;
    {
        // Lives in this block so that the wait notice is taken down before the success message.
        std::unique_ptr<TEspera> espera;
        if (eNotaFiscal || eCTe) espera = TDialogo::Espera(QStringLiteral("Enviando Email ..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString erro;
        try {
            e.Enviar();
            ok = true;
        } catch (const std::exception& x) {
            erro = QString::fromUtf8(x.what());
        }
        // Restored on both paths, because override cursors stack up and an unmatched one would
        // leave the wait cursor on. The notice goes next, so that it is gone when the error box
        // opens.
        QApplication::restoreOverrideCursor();
        espera.reset();
        if (!ok) {
            // progresso has replaced the caption with a phase text, so the normal one is put back
            // for the retry.
            setWindowTitle(QStringLiteral("Enviar Email"));
            btnEnviar->setEnabled(true);
            TDialogo::Erro(kTitulo, TEnvioEmail::TextoDoErro(erro));
            return false;
        }
    }
    btnEnviar->setEnabled(true);
    TDialogo::Informar(kTitulo, QStringLiteral("E-mail Enviado com Sucesso!"));
    accept();
    return true;
}
