/*
 * Puts the receipt of a service order on screen and supplies the windows the receipt logic calls
 * for. The form keeps no money rules: it hands the typed texts to TRecebimentoOS and shows the
 * texts that come back, while that object reaches the choice list, register, PIX and terminal
 * through TJanelasRecebimentoOS. FormShow must succeed before the form is displayed, since it
 * loads the order and builds one grid row per payment form. Row order is the only link between the
 * grid and those forms. After a confirmation, summary and totals are read again from the object.
 */
#include "backoffice/os/telas/FrmReceberOS.h"

#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"
#include "payments/pix/dados/DmPix.h"
#include "payments/pix/telas/FrmAguardarGeracaoPix.h"
#include "payments/pix/telas/FrmPixDinamico.h"
#include "payments/supertef/dados/DMSuperTEF.h"
#include "pos/tef/telas/FormMenuTEF.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Captions with accents or the middle dot pass through here, so that the bytes of the literal are
// decoded as UTF-8.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

} // namespace

// --- The program's windows ---------------------------------------------------------------------

std::optional<int> TJanelasRecebimentoOSQt::Escolher(const QString& titulo, const QStringList& opcoes)
{
    TFormMenuTEF m(m_pai);
    m.SetTitulo(titulo);
    m.SetOpcoes(opcoes);
    m.FUsaTeclasDeAtalho = true;
    m.SetItemSelecionado(0);
    // Item 0 is preselected, so leaving the list must not look like choosing it: any result but
    // Accepted gives nullopt, never an index.
    if (ServicoJanelas::Atual().Exibir(m) != QDialog::Accepted) return std::nullopt;
    return m.ItemSelecionado();
}

bool TJanelasRecebimentoOSQt::AbrirCaixa()
{
    // Written to the shared TDados first, so that it already holds "OS" while the opening screen
    // runs.
    m_dados.tela = QStringLiteral("OS");
    return AbrirTelaRegistrada(QStringLiteral("TfrmAbreCaixa"), QStringLiteral("Abertura do Caixa"),
                               QVariantMap{{QStringLiteral("iTipo"), 1}}, m_pai);
}

// The static charge reports only approved or not; the reference in the result stays empty, whereas
// PixDinamico also returns sRefPagamento. Order 57 goes to the window as iCodVenda "57" and nVenda
// "OS57".
TPixRecebimentoOS TJanelasRecebimentoOSQt::PixEstatico(Currency valor, int os)
{
    TfrmAguardarGeracaoPix f(m_dados, DmPix(), m_pai);
    f.rValorTotalPix = valor;
    f.iCodVenda = QString::number(os);
    f.nVenda = QStringLiteral("OS") + QString::number(os);
    ServicoJanelas::Atual().Exibir(f);
    // The QR code image is needed only while the window is open, so it is deleted whether or not
    // the payment was approved. An empty path means there is no image to delete.
    if (!f.sDirQrCodePNG.isEmpty() && QFile::exists(f.sDirQrCodePNG)) QFile::remove(f.sDirQrCodePNG);
    return {f.bAprovado, {}};
}

bool TJanelasRecebimentoOSQt::PixConfigurado(int banco, QString& oMsg)
{
    return DmPix().ConfiguracaoValida(banco, oMsg);
}

TPixRecebimentoOS TJanelasRecebimentoOSQt::PixDinamico(Currency valor, int os, int banco, const QString& descricao,
                                                       const QString& doc, const QString& nome)
{
    TfrmPixDinamico f(m_dados, DmPix(), m_pai);
    f.rValorTotalPix = valor;
    f.iCodVenda = os;
    // iCodVenda carries an order number here, and bModoOS goes with it to say so.
    f.bModoOS = true;
    f.iBanco = banco;
    f.sDescricao = descricao;
    f.sDoc = doc;
    f.sNome = nome;
    ServicoJanelas::Atual().Exibir(f);
    return {f.bAprovado, f.sRefPagamento};
}

TPagarNaNuvem* TJanelasRecebimentoOSQt::Terminal()
{
    // Passed on as it comes, so it can be null: the two methods below test the same pointer before
    // using it.
    return DMSuperTEF();
}

QString TJanelasRecebimentoOSQt::ResumoTerminal(qint64 id)
{
    TDMSuperTEF* dm = DMSuperTEF();
    return dm ? dm->ResumoPagamentoTEF(id) : QString();
}

// oMsg is written only on the two paths that return false; after a successful cancellation it
// keeps whatever the caller had in it.
bool TJanelasRecebimentoOSQt::CancelarNoTerminal(qint64 id, QString& oMsg)
{
    TDMSuperTEF* dm = DMSuperTEF();
    if (!dm) {
        oMsg = u("a maquininha não está disponível neste programa");
        return false;
    }
    if (dm->CancelarPagamentoSolicitado(id)) return true;
    oMsg = u("o serviço da maquininha recusou o cancelamento");
    return false;
}

// --- The form ----------------------------------------------------------------------------------

TfrmReceberOS::TfrmReceberOS(TDados& dados, int aOS, TJanelasRecebimentoOS* janelas, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReceberOS"));
    setWindowTitle(QStringLiteral("Receber da OS"));
    // A janelas passed in is borrowed and must outlive the form. Without one the form creates and
    // owns its own, with itself as parent of the windows that opens.
    if (!janelas) {
        m_janelasProprias = std::make_unique<TJanelasRecebimentoOSQt>(dados, this);
        janelas = m_janelasProprias.get();
    }
    // The class declares m_rec after m_janelasProprias, so m_rec is destroyed first and the
    // windows object it was given is still there at that moment. Keep that order of declaration.
    m_rec = std::make_unique<TRecebimentoOS>(dados, aOS, *janelas);
    resize(560, 560);
    auto* v = new QVBoxLayout(this);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblPendente = new QLabel(this);
    lblPendente->setObjectName(QStringLiteral("lblPendente"));
    QFont f = lblPendente->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblPendente->setFont(f);
    v->addWidget(lblResumo);
    v->addWidget(lblPendente);
    rbAVista = new QRadioButton(u("Á vista (uma ou mais formas)"), this);
    rbAPrazo = new QRadioButton(QStringLiteral("A prazo (parcelas no receber)"), this);
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(rbAVista);
    grupo->addButton(rbAPrazo);
    auto* modos = new QHBoxLayout;
    modos->addWidget(rbAVista);
    modos->addWidget(rbAPrazo);
    v->addLayout(modos);
    pnlAVista = new QWidget(this);
    auto* av = new QVBoxLayout(pnlAVista);
    av->setContentsMargins(0, 0, 0, 0);
    sgFormas = new QTableWidget(0, 2, this);
    sgFormas->setObjectName(QStringLiteral("sgFormas"));
    sgFormas->setHorizontalHeaderLabels({QStringLiteral(" Forma de pagamento"), QStringLiteral("Valor R$")});
    sgFormas->setColumnWidth(0, 360);
    sgFormas->setColumnWidth(1, 140);
    sgFormas->verticalHeader()->setVisible(false);
    av->addWidget(sgFormas, 1);
    lblInformado = new QLabel(this);
    lblRestante = new QLabel(this);
    lblTroco = new QLabel(this);
    lblTroco->setObjectName(QStringLiteral("lblTroco"));
    av->addWidget(lblInformado);
    av->addWidget(lblRestante);
    av->addWidget(lblTroco);
    v->addWidget(pnlAVista, 1);
    pnlAPrazo = new QWidget(this);
    auto* ap = new QGridLayout(pnlAPrazo);
    edtParcelas = new QLineEdit(QStringLiteral("1"), this);
    edtPrimeiroVenc = new QDateEdit(this);
    edtPrimeiroVenc->setCalendarPopup(true);
    edtPrimeiroVenc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtIntervalo = new QLineEdit(QStringLiteral("30"), this);
    ap->addWidget(new QLabel(u("Nº de parcelas"), this), 0, 0);
    ap->addWidget(edtParcelas, 0, 1);
    ap->addWidget(new QLabel(u("1º vencimento"), this), 1, 0);
    ap->addWidget(edtPrimeiroVenc, 1, 1);
    ap->addWidget(new QLabel(QStringLiteral("Intervalo (dias)"), this), 2, 0);
    ap->addWidget(edtIntervalo, 2, 1);
    ap->addWidget(new QLabel(u("Parcela o SALDO PENDENTE inteiro no contas à receber."), this), 3, 0, 1, 2);
    v->addWidget(pnlAPrazo);
    auto* barra = new QHBoxLayout;
    btnConfirmar = new QPushButton(u("F2 · Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setDefault(true);
    btnCancelar = new QPushButton(u("ESC · Cancelar"), this);
    barra->addStretch();
    barra->addWidget(btnConfirmar);
    barra->addWidget(btnCancelar);
    v->addLayout(barra);
    // One signal covers both directions: the buttons are exclusive, so choosing "A prazo" switches
    // rbAVista off and arrives here as well.
    connect(rbAVista, &QRadioButton::toggled, this, &TfrmReceberOS::rgModoClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmReceberOS::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmReceberOS::btnCancelarClick);
    // cellChanged also fires for cells filled by code, so m_mostrando keeps FormShow from
    // recalculating on a half-built grid.
    connect(sgFormas, &QTableWidget::cellChanged, this, [this](int, int) {
        if (!m_mostrando) recalcular();
    });
    connect(sgFormas, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
        // leaving a cell: every amount shown as money, zeros emptied
        const QSignalBlocker b(sgFormas);
        // Every row is rewritten, not just the one left. The blocker silences the table widget, so
        // these setText calls do not run recalcular row by row; its model is a separate object and
        // still repaints the cells.
        for (int l = 0; l < sgFormas->rowCount(); ++l)
            if (auto* i = sgFormas->item(l, 1)) i->setText(TRecebimentoOS::ValorMostrado(i->text()));
    });
}

TfrmReceberOS::~TfrmReceberOS() = default;

// Returns false, with the grid untouched, when the order cannot be loaded; the form must not be
// shown then. Otherwise it leaves the form in cash mode with empty amounts.
bool TfrmReceberOS::FormShow()
{
    if (!m_rec->Carregar()) return false;
    m_mostrando = true;
    sgFormas->setRowCount(0);
    for (const auto& f : m_rec->Formas()) {
        const int l = sgFormas->rowCount();
        sgFormas->insertRow(l);
        auto* nome = new QTableWidgetItem(QLatin1Char(' ') + f.descricao);
        // Only the amount column may be typed in; the name is shown for reading.
        nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
        sgFormas->setItem(l, 0, nome);
        sgFormas->setItem(l, 1, new QTableWidgetItem(QString()));
    }
    m_mostrando = false;
    setWindowTitle(m_rec->Titulo());
    mostrarResumo();
    // The first due date starts 30 days ahead, matching the "30" the interval field starts with:
    // opened on 10 March, it proposes 9 April.
    edtPrimeiroVenc->setDate(QDate::currentDate().addDays(30));
    rbAVista->setChecked(true);
    // setChecked emits toggled only when the state changes. If rbAVista was already checked
    // nothing would fire, so the panels are set explicitly.
    rgModoClick();
    recalcular();
    return true;
}

void TfrmReceberOS::mostrarResumo()
{
    lblResumo->setText(m_rec->TextoResumo());
    lblPendente->setText(m_rec->TextoPendente());
}

void TfrmReceberOS::rgModoClick()
{
    pnlAVista->setVisible(rbAVista->isChecked());
    pnlAPrazo->setVisible(!rbAVista->isChecked());
}

QStringList TfrmReceberOS::Valores() const
{
    QStringList v;
    // A row without an item still adds an empty text, so position n of the list stays the form in
    // row n. With three forms and 50,00 typed in the second, the result is "", "50,00", "".
    for (int l = 0; l < sgFormas->rowCount(); ++l) v << (sgFormas->item(l, 1) ? sgFormas->item(l, 1)->text() : QString());
    return v;
}

void TfrmReceberOS::recalcular()
{
    // The raw texts go to TRecebimentoOS, which does the sums and the wording; only the colour is
    // chosen here, green when trocoCoberto is set and red otherwise.
    const auto t = m_rec->Totais(Valores());
    lblInformado->setText(t.textoInformado);
    lblRestante->setText(t.textoRestante);
    lblTroco->setText(t.textoTroco);
    lblTroco->setStyleSheet(t.trocoCoberto ? QStringLiteral("color:#226428;font-weight:bold;")
                                           : QStringLiteral("color:#C42222;font-weight:bold;"));
}

void TfrmReceberOS::btnConfirmarClick()
{
    // Recording can open further windows that process events, so the button is disabled meanwhile
    // to keep a click from starting a second confirmation.
    btnConfirmar->setEnabled(false);
    bool fecha = false;
    try {
        if (rbAPrazo->isChecked())
            fecha = m_rec->ConfirmarAPrazo(edtParcelas->text(), edtPrimeiroVenc->date(), edtIntervalo->text());
        else {
            // Two separate answers come back: fecha decides whether the form closes,
            // UltimaCompleta whether the grid is emptied. When the recording was not complete, the
            // typed amounts stay in the grid.
            fecha = m_rec->ConfirmarAVista(Valores());
            if (m_rec->UltimaCompleta()) {
                // everything typed was recorded: the rest is typed anew
                const QSignalBlocker b(sgFormas);
                for (int l = 0; l < sgFormas->rowCount(); ++l)
                    if (auto* i = sgFormas->item(l, 1)) i->setText(QString());
            }
        }
    } catch (const std::exception& e) {
        // On an exception fecha is still false, so the message is shown and the form stays open.
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // Runs after a caught exception too. The labels are then refreshed from the object, and the
    // single recalcular below also makes up for the signals blocked while the grid was emptied.
    btnConfirmar->setEnabled(true);
    mostrarResumo();
    recalcular();
    if (fecha) accept();
}

void TfrmReceberOS::btnCancelarClick()
{
    reject();
}

void TfrmReceberOS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        btnConfirmarClick();
        return;
    }
    // The remaining keys go to QDialog, which rejects on Esc and presses the default button,
    // btnConfirmar, on Enter.
    QDialog::keyPressEvent(e);
}

bool AbrirReceberOS(TDados& dados, int aOS, QWidget* parent)
{
    TfrmReceberOS f(dados, aOS, nullptr, parent);
    if (!f.FormShow()) {
        TDialogo::Avisar(QStringLiteral("Receber"), QStringLiteral("OS nao encontrada."));
        return false;
    }
    ServicoJanelas::Atual().Exibir(f);
    // The answer comes from Fez, not from the dialog's result: an amount recorded before the user
    // leaves with Cancel still has to be reported as true.
    return f.Recebimento().Fez();
}
