/*
 * Builds the two shift dialogs and connects their fields to the objects that do the work. Each
 * window loads its data on the first show, not in the constructor, so the caller can set
 * properties in between. Buttons and shortcut keys share the same handlers, which copy the fields
 * over, disable the button during the call and use the result to close the window or move the
 * focus. RegistrarTurnoCaixa must run before either window can be opened by name.
 */
#include "backoffice/finance/turno/telas/FrmTurnoCaixa.h"

#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A dialog made by a maker of the registry over the program's data module.
template <class T>
QWidget* fabricar(QWidget* parent)
{
    // Without a data module there is nothing to build on, so the maker answers null and its caller
    // must expect that.
    return Dados ? new T(*Dados, parent) : nullptr;
}
} // namespace

void RegistrarTurnoCaixa()
{
    // The names registered here are the ones callers use to open the windows; renaming one breaks
    // the lookup.
    TRegistroTelas::Registrar(QStringLiteral("TfrmAbreCaixa"),
                              [](QWidget* parent, const TItemMenu&) { return fabricar<TfrmAbreCaixa>(parent); });
    TRegistroTelas::Registrar(QStringLiteral("TFrmSuprimento_Sangria"), [](QWidget* parent, const TItemMenu&) {
        return fabricar<TFrmSuprimento_Sangria>(parent);
    });
}

// ================================================================================================
// Abertura do Caixa

TfrmAbreCaixa::TfrmAbreCaixa(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_abertura(dados)
{
    setObjectName(QStringLiteral("frmAbreCaixa"));
    setWindowTitle(QStringLiteral("Abertura do Caixa"));
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    cbCaixa = new QComboBox(this);
    cbCaixa->setObjectName(QStringLiteral("cbCaixa"));
    cbCaixa->setMinimumWidth(260);
    f->addRow(QStringLiteral("Caixa"), cbCaixa);
    edtValor = CampoTela("edtValor", this);
    edtValor->setText(QStringLiteral("0,00"));
    edtValor->setAlignment(Qt::AlignRight);
    f->addRow(QStringLiteral("Valor"), edtValor);
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    btnAbrir = BotaoTela("btnAbrir", QStringLiteral("F10 | Abrir"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("Esc | Sair"), this);
    bl->addWidget(btnAbrir);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);
    connect(btnAbrir, &QPushButton::clicked, this, &TfrmAbreCaixa::btnAbrirClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmAbreCaixa::btnSairClick);
    auto* teclas = new TTeclasTela(this);
    // The shortcut calls the handler directly, not through the button, so a disabled button alone
    // would not stop it.
    teclas->Ao(Qt::Key_F10, [this] { btnAbrirClick(); });
    teclas->Ao(Qt::Key_Escape, [this] { btnSairClick(); });
    teclas->CampoValor(edtValor);
}

TfrmAbreCaixa::~TfrmAbreCaixa() = default;

void TfrmAbreCaixa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the window reappears; the flag keeps a later one from
    // reloading the list and losing the choice.
    if (m_mostrado) return;
    m_mostrado = true;
    FormShow();
}

void TfrmAbreCaixa::Listar(int escolhido)
{
    // Signals stay blocked while the list is rebuilt, so the passing index changes reach no
    // listener.
    const QSignalBlocker b(cbCaixa);
    cbCaixa->clear();
    for (const TItemLookup& c : m_abertura.Caixas()) cbCaixa->addItem(c.descricao, c.codigo);
    // findData answers -1 when no item has this code, which leaves the box with nothing chosen.
    cbCaixa->setCurrentIndex(cbCaixa->findData(escolhido));
    btnAbrir->setEnabled(!m_abertura.Caixas().empty());
}

void TfrmAbreCaixa::FormShow()
{
    // If loading fails the code stays 0, and the window still opens with whatever list m_abertura
    // holds.
    int escolhido = 0;
    try {
        escolhido = m_abertura.CarregarCaixas();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
    Listar(escolhido);
    if (m_abertura.Caixas().empty())
        TDialogo::Informar(QStringLiteral("Informação"), TAberturaCaixa::MensagemSemCaixa());
    cbCaixa->setFocus();
}

int TfrmAbreCaixa::CaixaEscolhido() const
{
    // With no selection the code is 0, the same value Listar receives to mean no choice.
    return cbCaixa->currentIndex() < 0 ? 0 : cbCaixa->currentData().toInt();
}

void TfrmAbreCaixa::btnAbrirClick()
{
    // This test is what stops F10 while the button is disabled, either because the list is empty
    // or because an opening is already running.
    if (!btnAbrir->isEnabled()) return;
    btnAbrir->setEnabled(false);
    // The amount goes over as typed text; reading and judging it is left to Abrir.
    const TAberturaCaixa::TResultado r = m_abertura.Abrir(CaixaEscolhido(), edtValor->text());
    switch (r) {
    case TAberturaCaixa::TResultado::Aberto:
        accept();
        return;
    case TAberturaCaixa::TResultado::Indisponivel:
        // The list without the register another terminal just opened, nothing chosen.
        Listar(0);
        break;
    case TAberturaCaixa::TResultado::Recusado:
    case TAberturaCaixa::TResultado::Falhou:
        // The list and the typed amount are kept so the operator can correct and retry, provided
        // there is a register to open.
        btnAbrir->setEnabled(!m_abertura.Caixas().empty());
        break;
    }
    cbCaixa->setFocus();
}

void TfrmAbreCaixa::btnSairClick()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Sair da Tela?"))) reject();
}

// ================================================================================================
// Suprimento / Sangria

TFrmSuprimento_Sangria::TFrmSuprimento_Sangria(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("FrmSuprimento_Sangria"));
    auto* raiz = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont fonte = lblTitulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    lblTitulo->setFont(fonte);
    lblTitulo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(lblTitulo);
    auto* f = new QFormLayout;
    edtHistorico = CampoTela("edtHistorico", this);
    // Matches the 50 characters LancarMovimentoCaixa keeps, so the operator sees the limit while
    // typing instead of losing the end of the text.
    edtHistorico->setMaxLength(50);
    f->addRow(QStringLiteral("Histórico"), edtHistorico);
    edtValor = CampoTela("edtValor", this);
    edtValor->setAlignment(Qt::AlignRight);
    f->addRow(QStringLiteral("Valor"), edtValor);
    cbPlano = new QComboBox(this);
    cbPlano->setObjectName(QStringLiteral("cbPlano"));
    cbPlano->setMinimumWidth(260);
    f->addRow(QStringLiteral("Tipo de Contas"), cbPlano);
    cbDestino = new QComboBox(this);
    cbDestino->setObjectName(QStringLiteral("cbDestino"));
    // The items come from the same class that defines TDestino, and btnGravarClick relies on their
    // positions.
    cbDestino->addItems(TSuprimentoSangria::Destinos());
    lblDestino = new QLabel(QStringLiteral("Destino do Lançamento"), this);
    f->addRow(lblDestino, cbDestino);
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F10 | Gravar"), this);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("Esc | Cancelar"), this);
    bl->addWidget(btnGravar);
    bl->addWidget(btnCancelar);
    raiz->addLayout(bl);
    connect(btnGravar, &QPushButton::clicked, this, &TFrmSuprimento_Sangria::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmSuprimento_Sangria::btnCancelarClick);
    Maiusculas(edtHistorico);
    auto* teclas = new TTeclasTela(this);
    teclas->Ao(Qt::Key_F10, [this] { btnGravarClick(); });
    teclas->Ao(Qt::Key_Escape, [this] { btnCancelarClick(); });
    teclas->CampoValor(edtValor);
}

TFrmSuprimento_Sangria::~TFrmSuprimento_Sangria() = default;

void TFrmSuprimento_Sangria::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs the preparation once only, since a second FormShow would replace m_mov and wipe what
    // was typed.
    if (m_mostrado) return;
    m_mostrado = true;
    FormShow();
}

void TFrmSuprimento_Sangria::FormShow()
{
    // The movement is created here because vTipo arrives after construction and TSuprimentoSangria
    // reads it only in its constructor.
    m_mov = std::make_unique<TSuprimentoSangria>(FDados, vTipo);
    // Without this callback Gravar refuses withdrawals by an operator who is not a supervisor.
    // Capturing this is sound because the dialog owns m_mov.
    m_mov->AutorizarSupervisor = [this] { return ServicoAcesso::Atual().AutorizarSupervisor(FDados, this); };
    m_mov->Preparar();
    const bool sangria = m_mov->Sangria();
    setWindowTitle(m_mov->Titulo());
    lblTitulo->setText(m_mov->Titulo());
    edtHistorico->setText(m_mov->historico);
    edtValor->setText(QStringLiteral("0,00"));
    edtValor->setStyleSheet(sangria ? QStringLiteral("color: red; font-weight: bold;")
                                    : QStringLiteral("color: green; font-weight: bold;"));
    // A supply offers no destination: GravarLinhas ignores it there and takes the money out of the
    // general cash.
    lblDestino->setVisible(sangria);
    cbDestino->setVisible(sangria);
    cbDestino->setCurrentIndex(0);
    {
        const QSignalBlocker b(cbPlano);
        cbPlano->clear();
        // A failed query leaves the list empty but the window open; Gravar then refuses for lack
        // of an account type.
        try {
            for (const TItemLookup& p : m_mov->Planos()) cbPlano->addItem(p.descricao, p.codigo);
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        }
        // A combo box selects its first item by itself when filled; clearing that forces a
        // deliberate choice of account type.
        cbPlano->setCurrentIndex(-1);
    }
    edtHistorico->setFocus();
    edtHistorico->selectAll();
}

void TFrmSuprimento_Sangria::btnGravarClick()
{
    // m_mov is null until the first show, and the button test ignores F10 while a save is still
    // running behind its messages.
    if (!m_mov || !btnGravar->isEnabled()) return;
    // Moving the focus first lets the field being edited finish whatever it does on losing focus
    // before its text is read.
    edtHistorico->setFocus();
    m_mov->historico = edtHistorico->text();
    // An amount that cannot be read becomes zero, which Gravar refuses with its own warning.
    m_mov->valor = LerMoedaBr(edtValor->text()).value_or(Currency());
    m_mov->plano = cbPlano->currentIndex() < 0 ? 0 : cbPlano->currentData().toInt();
    // Only position 1 means money taken out; any other position, or none, counts as carried to the
    // general cash.
    m_mov->destino = cbDestino->currentIndex() == 1 ? TSuprimentoSangria::TDestino::Retirada
                                                    : TSuprimentoSangria::TDestino::CaixaGeral;
    btnGravar->setEnabled(false);
    const TSuprimentoSangria::TResultado r = m_mov->Gravar();
    btnGravar->setEnabled(true);
    if (r == TSuprimentoSangria::TResultado::Gravado) {
        accept();
        return;
    }
    // A failed write leaves foco at Nenhum and a refused approval leaves it at Historico, so both
    // return to the history field through the default branch.
    switch (m_mov->foco) {
    case TSuprimentoSangria::TCampo::Plano:
        cbPlano->setFocus();
        break;
    case TSuprimentoSangria::TCampo::Valor:
        edtValor->setFocus();
        edtValor->selectAll();
        break;
    default:
        edtHistorico->setFocus();
        break;
    }
}

void TFrmSuprimento_Sangria::btnCancelarClick()
{
    // Closes without asking, unlike the opening window.
    reject();
}
