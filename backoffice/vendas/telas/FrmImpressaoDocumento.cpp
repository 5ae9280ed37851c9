/*
 * Prints, e-mails or sends by WhatsApp one sale document, chosen by type and code, through a
 * TSaidaDocumento. The panel keeps a TSaidaDocumento of its own for as long as it is open, while
 * the list's e-mail and WhatsApp actions build a new one on every call. Each list action asks the
 * callback for the selected code, disables the list's buttons, does its work and enables them
 * again. The panel's address choice is copied back to the list once the panel closes, and the
 * WhatsApp page uses it later. Failures while producing output become error dialogs in one helper,
 * so callers judge success by the values they get back.
 */
#include "backoffice/vendas/telas/FrmImpressaoDocumento.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pointer form of dynamic_cast gives null instead of throwing, so any exception that is not an
// EFiscException falls through to what(), read as UTF-8.
QString textoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// Runs `passo` with `botao` disabled; a failure is shown and the button comes back in every case.
void comBotao(QPushButton* botao, const std::function<void()>& passo)
{
    // A null `botao` is accepted: the list actions pass nullptr because comecar() and terminar()
    // already handle their buttons, and use this only for the error dialog.
    if (botao) botao->setEnabled(false);
    try {
        passo();
    } catch (const std::exception& e) {
        // The exception ends here and the caller carries on with its next line. A caller that
        // needs to know the outcome must start its result at a failed value and test it
        // afterwards, as Email() does with `pdf` and WhatsApp() with `enviado`.
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    if (botao) botao->setEnabled(true);
}

} // namespace

TfrmImpressaoDocumento::TfrmImpressaoDocumento(TDados& dados, TDocumentoSaida tipo, int codigo, bool endereco,
                                               QWidget* parent)
    : QDialog(parent), FDados(dados), m_saida(dados, tipo, codigo)
{
    setObjectName(QStringLiteral("frmImpressaoDocumento"));
    setWindowTitle(m_saida.TituloImpressao());
    auto* raiz = new QVBoxLayout(this);
    chkEndereco = new QCheckBox(QStringLiteral("Imprime Endereço do Cliente"), this);
    chkEndereco->setObjectName(QStringLiteral("chkEndereco"));
    // Where the document does not offer the address, the box is both unticked and hidden. With
    // `endereco` true and OfereceEndereco() false, Endereco() still answers false, so the output
    // methods need no test of their own.
    chkEndereco->setChecked(endereco && m_saida.OfereceEndereco());
    chkEndereco->setVisible(m_saida.OfereceEndereco());
    raiz->addWidget(chkEndereco);
    auto* botoes = new QHBoxLayout;
    btnVisualizar = BotaoTela("btnVisualizar", QStringLiteral("Visualizar"), this);
    btnBobina = BotaoTela("btnBobina", QStringLiteral("Bobina"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("Sair"), this);
    for (QPushButton* b : {btnVisualizar, btnBobina, btnSair}) botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnBobina, &QPushButton::clicked, this, [this] { btnBobinaClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmImpressaoDocumento::Endereco() const
{
    return chkEndereco->isChecked();
}

void TfrmImpressaoDocumento::btnVisualizarClick()
{
    // The method is public and can be called without a click, so it tests the button itself; a
    // second call while a preview is running is dropped.
    if (!btnVisualizar->isEnabled()) return;
    comBotao(btnVisualizar, [this] { m_saida.Visualizar(Endereco()); });
    // A quote's panel is hidden after its preview; an order's stays for the roll.
    if (m_saida.Tipo() == TDocumentoSaida::Orcamento) accept();
}

void TfrmImpressaoDocumento::btnBobinaClick()
{
    if (!btnBobina->isEnabled()) return;
    comBotao(btnBobina, [this] { m_saida.ImprimeBobina(Endereco()); });
}

// ---------------------------------------------------------------------------------------------

TSaidaLista::TSaidaLista(TDados& dados, TDocumentoSaida tipo, QWidget* tela, std::function<int()> atual)
    : FDados(dados), m_tipo(tipo), m_tela(tela), m_atual(std::move(atual))
{
}

void TSaidaLista::Botoes(QPushButton* imprimir, QPushButton* email, QPushButton* whatsApp)
{
    m_imprimir = imprimir;
    m_email = email;
    m_whatsApp = whatsApp;
}

// Takes the lock shared by the three actions. It is refused when the action's own button is
// disabled, which is how a running action keeps the others out; a null button cannot refuse. After
// a true result the caller owes one terminar(), or the list's buttons stay disabled.
bool TSaidaLista::comecar(QPushButton* botao)
{
    if (botao && !botao->isEnabled()) return false;
    for (QPushButton* b : {m_imprimir, m_email, m_whatsApp})
        if (b) b->setEnabled(false);
    return true;
}

// Enables all the known buttons whatever their state was before comecar(), so a button that must
// stay off for another reason cannot rely on setEnabled(false) alone.
void TSaidaLista::terminar()
{
    for (QPushButton* b : {m_imprimir, m_email, m_whatsApp})
        if (b) b->setEnabled(true);
}

void TSaidaLista::Imprimir()
{
    const int codigo = m_atual();
    // The code is tested before comecar(): in the other order, a call with nothing selected would
    // disable the buttons and return without enabling them.
    if (codigo <= 0 || !comecar(m_imprimir)) return;
    TfrmImpressaoDocumento painel(FDados, m_tipo, codigo, endereco, m_tela);
    ServicoJanelas::Atual().Exibir(painel);
    // Read while the panel still exists, after Exibir() returns. The value starts the box of the
    // next panel and is passed to EnviarWhatsApp().
    endereco = painel.Endereco();
    terminar();
}

void TSaidaLista::Email()
{
    const int codigo = m_atual();
    if (codigo <= 0 || !comecar(m_email)) return;
    // Gives the buttons back on every way out, including the early return without a PDF and an
    // exception. It is declared before `saida`, so it already guards that object's construction.
    struct Volta
    {
        TSaidaLista* s;
        ~Volta() { s->terminar(); }
    } volta{this};
    const TSaidaDocumento saida(FDados, m_tipo, codigo);
    QString pdf;
    TEmailSaida e;
    comBotao(nullptr, [&] {
        // The e-mail always carries the plain page.
        pdf = saida.GerarPdf(QStringLiteral("Temp"), false);
        e = saida.Email();
    });
    // `pdf` is empty when GerarPdf() returned nothing or threw. After a throw the user sees the
    // error from comBotao() first and then this notice, and the e-mail window is not opened.
    if (pdf.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Envio de e-mail"), QStringLiteral("Não foi possível gerar o PDF: ") + saida.NomePdf());
        return;
    }
    AbrirTelaRegistrada(QStringLiteral("TFrmEmail"), QStringLiteral("E-mail"),
                        QVariantMap{{QStringLiteral("vNome"), e.vNome},
                                    {QStringLiteral("vTipo"), e.vTipo},
                                    {QStringLiteral("vTituloAnexo"), e.vTituloAnexo},
                                    {QStringLiteral("eNotaFiscal"), false},
                                    {QStringLiteral("AnexaArquivo"), true},
                                    {QStringLiteral("para"), e.para},
                                    {QStringLiteral("assunto"), e.assunto},
                                    {QStringLiteral("mensagem"), e.mensagem},
                                    {QStringLiteral("anexos"), QStringList{pdf}}},
                        m_tela);
}

void TSaidaLista::WhatsApp()
{
    const int codigo = m_atual();
    // Only an order's list explains the missing selection; for another type the call ends
    // silently. Either way the buttons have not been touched yet.
    if (codigo <= 0) {
        if (m_tipo == TDocumentoSaida::Pedido)
            TDialogo::Informar(QStringLiteral("Enviar por WhatsApp"), QStringLiteral("Selecione um pedido na lista."));
        return;
    }
    if (!comecar(m_whatsApp)) return;
    const TSaidaDocumento saida(FDados, m_tipo, codigo);
    bool enviado = false;
    comBotao(nullptr, [&] { enviado = saida.EnviarWhatsApp(endereco); });
    // The buttons come back before the message is shown, so they do not wait for the user to close
    // it. `enviado` is still false after an exception, which leaves only the error dialog.
    terminar();
    if (enviado)
        TDialogo::Informar(QStringLiteral("WhatsApp"), QStringLiteral("Mensagem enviada para a fila do WhatsApp."));
}
