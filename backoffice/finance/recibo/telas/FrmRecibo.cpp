/*
 * Shows the receipts as a searchable, sortable list and edits one receipt in a modal dialog; both
 * work through TCadastroRecibo, which holds the rules and the SQL. Filtrar copies the search
 * fields into it, fetches m_lista and has Mostrar fill the grid, whose rows then match m_lista by
 * index. Editing and printing take the code of the current row and read the receipt again from the
 * database. The dialog works on a copy and accepts only after Gravar has saved it; the list is
 * then queried again.
 */
#include "backoffice/finance/recibo/telas/FrmRecibo.h"

#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/recibo/telas/LayoutRecibo.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"
#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// True for a key that would type a visible character. Backspace and other control keys fail the
// isPrint test, and Ctrl or Alt combinations are left out so that shortcuts keep working.
bool imprimivel(const QKeyEvent* k)
{
    return !k->text().isEmpty() && k->text().at(0).isPrint() &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void erro(const std::exception& e)
{
    TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
}
} // namespace

// ================================================================================================
// Cadastro de Recibo

TfrmCadRecibo::TfrmCadRecibo(TCadastroRecibo& cad, const TRecibo& r, bool inserindo, QWidget* parent)
    : QDialog(parent), m_cad(cad), m_r(r), m_inserindo(inserindo)
{
    // The dialog keeps a reference to `cad`, so the list that owns it must outlive the dialog.
    Montar();
}

// Used when the dialog is opened without the list: it owns its TCadastroRecibo. Each initialiser
// uses the one before it, so the members must be declared in the order m_proprio, m_cad, m_r;
// otherwise Novo would run on a reference not yet bound.
TfrmCadRecibo::TfrmCadRecibo(TDados& dados, QWidget* parent)
    : QDialog(parent), m_proprio(std::make_unique<TCadastroRecibo>(dados)), m_cad(*m_proprio), m_r(m_cad.Novo()),
      m_inserindo(true)
{
    Montar();
}

// Shared by both constructors and run once m_r is set, since the fields are filled from it at the
// end.
void TfrmCadRecibo::Montar()
{
    setObjectName(QStringLiteral("frmCadRecibo"));
    setWindowTitle(QStringLiteral("Cadastro de Recibo"));
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    // Code and amount in words are shown only; without focus they are also skipped by the Tab key.
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Código"), edtCodigo);
    edtEmissao = CampoDataTela("edtEmissao", this);
    f->addRow(QStringLiteral("Emissão"), edtEmissao);
    edtNominal = CampoTela("edtNominal", this, 200);
    f->addRow(QStringLiteral("Recebi de"), edtNominal);
    edtReferente1 = CampoTela("edtReferente1", this, 150);
    edtReferente2 = CampoTela("edtReferente2", this, 150);
    auto* referente = new QVBoxLayout;
    referente->addWidget(edtReferente1);
    referente->addWidget(edtReferente2);
    f->addRow(QStringLiteral("Referente a"), referente);
    edtValor = CampoTela("edtValor", this);
    edtValor->setAlignment(Qt::AlignRight);
    f->addRow(QStringLiteral("Valor"), edtValor);
    edtExtenso = CampoTela("edtExtenso", this);
    edtExtenso->setReadOnly(true);
    edtExtenso->setFocusPolicy(Qt::NoFocus);
    edtExtenso->setMinimumWidth(480);
    f->addRow(QStringLiteral("Extenso"), edtExtenso);
    raiz->addLayout(f);
    auto* bl = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    bl->addStretch();
    bl->addWidget(btnSalvar);
    bl->addWidget(btnSair);
    raiz->addLayout(bl);
    for (QLineEdit* e : {edtNominal, edtReferente1, edtReferente2}) Maiusculas(e);
    auto* teclas = new TTeclasTela(this);
    // The keys call the same handlers as the buttons, so F5 and Esc pass through the same checks
    // and the same question.
    teclas->Ao(Qt::Key_F5, [this] { btnSalvarClick(); });
    teclas->Ao(Qt::Key_Escape, [this] { btnSairClick(); });
    teclas->CampoValor(edtValor, QStringLiteral(",."));
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmCadRecibo::btnSalvarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadRecibo::btnSairClick);
    connect(edtValor, &QLineEdit::textChanged, this, &TfrmCadRecibo::ValorMudou);

    edtCodigo->setText(QString::number(m_r.codigo));
    edtEmissao->setText(m_r.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    edtNominal->setText(m_r.nominal);
    edtReferente1->setText(m_r.referente1);
    edtReferente2->setText(m_r.referente2);
    edtValor->setText(MoedaBr(m_r.valor));
    // textChanged fires only when the text really changes, so the words are also worked out
    // directly once.
    ValorMudou();
    edtEmissao->setFocus();
}

TfrmCadRecibo::~TfrmCadRecibo() = default;

void TfrmCadRecibo::ValorMudou()
{
    // Works on a copy, so typing does not alter m_r. A text that is no amount counts as 0 and
    // shows "ZERO"; 1234,56 shows "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS
    // CENTAVOS".
    TRecibo r = m_r;
    r.valor = LerMoedaBr(edtValor->text()).value_or(Currency());
    edtExtenso->setText(r.Extenso());
}

void TfrmCadRecibo::btnSalvarClick()
{
    // The copy keeps what m_r holds but the form does not show, such as the company, and leaves
    // m_r untouched if the save is refused.
    TRecibo r = m_r;
    r.emissao = QDate::fromString(edtEmissao->text(), QStringLiteral("dd/MM/yyyy"));
    // Must be checked here: Gravar would replace an invalid date with today's instead of refusing
    // it.
    if (!r.emissao.isValid()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informe a data de emissão!"));
        edtEmissao->setFocus();
        return;
    }
    r.nominal = edtNominal->text();
    r.referente1 = edtReferente1->text();
    r.referente2 = edtReferente2->text();
    // An unreadable amount becomes 0, which Gravar then refuses with its message about the amount.
    r.valor = LerMoedaBr(edtValor->text()).value_or(Currency());
    QString recusa;
    try {
        recusa = m_cad.Gravar(r, m_inserindo);
    } catch (const std::exception& e) {
        // After a database error the dialog stays open with the typed values, so the user can try
        // again.
        erro(e);
        return;
    }
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        // The field to correct is found by a word in the refusal, so rewording the messages in
        // TCadastroRecibo::Gravar also changes where the focus goes; what matches neither word
        // goes to the amount.
        if (recusa.contains(QLatin1String("Recebido")))
            edtNominal->setFocus();
        else if (recusa.contains(QLatin1String("Referente")))
            edtReferente1->setFocus();
        else
            edtValor->setFocus();
        return;
    }
    // Takes over what Gravar changed: the upper-case texts, the rounded amount and perhaps another
    // code, by which the list then looks for the new row.
    m_r = r;
    accept();
}

void TfrmCadRecibo::btnSairClick()
{
    // Asked each time, whether or not something was typed; a "no" leaves the dialog as it was.
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                            QStringLiteral("Tem Certeza de que deseja sair do cadastro de recibo?")))
        reject();
}

// ================================================================================================
// Recibo (the list)

void TfrmRecibo::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmRecibo"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without the data module there is nothing to show, and no window is created.
        return Dados ? new TfrmRecibo(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadRecibo"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Opened from here, the dialog starts a new receipt at once, with a TCadastroRecibo of its
        // own.
        return Dados ? new TfrmCadRecibo(*Dados, parent) : nullptr;
    });
}

TfrmRecibo::TfrmRecibo(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_cad(dados)
{
    setObjectName(QStringLiteral("frmRecibo"));
    setWindowTitle(QStringLiteral("Recibo"));
    auto* raiz = new QVBoxLayout(this);

    gbFiltro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    auto* filtro = new QHBoxLayout(gbFiltro);
    lblPesquisa = new QLabel(gbFiltro);
    lblPesquisa->setObjectName(QStringLiteral("lblPesquisa"));
    edtPesquisa = CampoTela("edtPesquisa", gbFiltro, 35);
    edtPesquisa->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    edtPesquisa->setToolTip(QStringLiteral("Digite aqui sua pesquisa"));
    Maiusculas(edtPesquisa);
    filtro->addWidget(lblPesquisa);
    filtro->addWidget(edtPesquisa, 1);
    filtro->addWidget(new QLabel(QStringLiteral("Período de"), gbFiltro));
    edtDataIni = CampoDataTela("edtDataIni", gbFiltro);
    // The period comes from m_cad, which has set it to this month; from now on the fields are the
    // source and Filtrar copies them back.
    edtDataIni->setText(m_cad.dataInicio);
    filtro->addWidget(edtDataIni);
    filtro->addWidget(new QLabel(QStringLiteral("até"), gbFiltro));
    edtDataFim = CampoDataTela("edtDataFim", gbFiltro);
    edtDataFim->setText(m_cad.dataFim);
    filtro->addWidget(edtDataFim);
    btnFiltrar = BotaoTela("btnFiltrar", QStringLiteral("Filtrar Período"), gbFiltro);
    filtro->addWidget(btnFiltrar);
    raiz->addWidget(gbFiltro);

    DBGrid1 = GradeLista("DBGrid1", 4, this);
    // Column 2, the name, takes up the spare width.
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    raiz->addWidget(DBGrid1, 1);

    pnImpressao = new QGroupBox(QStringLiteral("Impressão | Recibo"), this);
    pnImpressao->setObjectName(QStringLiteral("pnImpressao"));
    auto* impressao = new QHBoxLayout(pnImpressao);
    btnVisualizar = BotaoTela("btnVisualizar", QStringLiteral("Visualizar"), pnImpressao);
    btnBobina = BotaoTela("btnBobina", QStringLiteral("Bobina"), pnImpressao);
    btnSairImpressao = BotaoTela("btnSairImpressao", QStringLiteral("Sair"), pnImpressao);
    for (QPushButton* b : {btnVisualizar, btnBobina, btnSairImpressao}) impressao->addWidget(b);
    // Hidden until btnImprimirClick finds a current receipt.
    pnImpressao->hide();
    raiz->addWidget(pnImpressao);

    auto* rodape = new QHBoxLayout;
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 | Novo"), this);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F3 | Alterar"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 | Atualizar"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnImprimir, btnAtualizar}) rodape->addWidget(b);
    rodape->addStretch();
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    rodape->addWidget(lblTotal);
    rodape->addWidget(btnFechar);
    raiz->addLayout(rodape);

    // Connected after the fields are filled, so building the window runs no query; from then on
    // each change of the search text does.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { Filtrar(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmRecibo::TituloClick);
    // A double click skips the button, so the right to edit is checked inside the handler.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmRecibo::btnAlterarClick);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmRecibo::Filtrar);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmRecibo::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmRecibo::btnAlterarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmRecibo::btnImprimirClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmRecibo::Filtrar);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmRecibo::btnVisualizarClick);
    connect(btnBobina, &QPushButton::clicked, this, &TfrmRecibo::ImprimirBobina);
    connect(btnSairImpressao, &QPushButton::clicked, pnImpressao, &QWidget::hide);
    auto* teclas = new TTeclasTela(this);
    teclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    teclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnImprimirClick(); });
    teclas->Ao(Qt::Key_F5, [this] { Filtrar(); });
    teclas->Ao(Qt::Key_F9, [this] { Filtrar(); });
    teclas->Ao(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
    // The search box: Up and Down move the current row; what it takes follows the sort column.
    edtPesquisa->installEventFilter(this);

    m_cad.AplicarPermissoes();
    // Visibility carries the right: btnNovoClick and btnAlterarClick test isHidden, which also
    // stops F2, F3 and the double click for a user without it.
    btnNovo->setVisible(m_cad.direitos.incluir);
    btnAlterar->setVisible(m_cad.direitos.alterar);
    TitulosGrade(DBGrid1, m_cad.Titulos(), m_cad.ColunaEscolhida());
    lblPesquisa->setText(m_cad.RotuloPesquisa());
}

TfrmRecibo::~TfrmRecibo() = default;

void TfrmRecibo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The list loads on the first show only; showing the window again keeps the rows, the search
    // and the current row.
    if (m_mostrado) return;
    m_mostrado = true;
    Filtrar();
    edtPesquisa->setFocus();
}

void TfrmRecibo::TituloClick(int coluna)
{
    // Changes the sort state first; the titles, the label and the query below all read it.
    m_cad.ClicarTitulo(coluna);
    TitulosGrade(DBGrid1, m_cad.Titulos(), m_cad.ColunaEscolhida());
    lblPesquisa->setText(m_cad.RotuloPesquisa());
    {
        // A search typed for another column would not fit this one.
        const QSignalBlocker b(edtPesquisa);
        // Cleared with its signals blocked, or textChanged would run a query of its own before the
        // one below.
        edtPesquisa->clear();
    }
    Filtrar();
    (m_cad.ColunaEscolhida() == TCadastroRecibo::Data ? edtDataIni : edtPesquisa)->setFocus();
}

// Gives 0 when no row is current. The grid row is used as an index into m_lista, so the grid must
// not be sorted or filled apart from it.
int TfrmRecibo::CodigoAtual() const
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_lista.linhas.size())) return 0;
    return m_lista.linhas[size_t(r)].codigo;
}

void TfrmRecibo::Filtrar()
{
    // Remembered before the query, because afterwards the row numbers no longer point to the same
    // receipts.
    const int manter = CodigoAtual();
    m_cad.pesquisa = edtPesquisa->text();
    m_cad.dataInicio = edtDataIni->text();
    m_cad.dataFim = edtDataFim->text();
    try {
        // m_lista is replaced only when the query succeeds; after an error the previous rows stay
        // in both the list and the grid and still match.
        m_lista = m_cad.Filtrar();
    } catch (const EConvertError& e) {
        TDialogo::Erro(QStringLiteral("Erro"), e.Message());
        return;
    } catch (const std::exception& e) {
        erro(e);
        return;
    }
    Mostrar(manter);
}

void TfrmRecibo::Mostrar(int manter)
{
    QVector<QStringList> linhas;
    // Starts at the first row, or -1 for an empty list. With codes 5, 7 and 9 and `manter` 7 the
    // current row becomes 1; if 7 is no longer listed it stays 0.
    int atual = m_lista.linhas.empty() ? -1 : 0;
    for (const TLinhaRecibo& l : m_lista.linhas) {
        if (l.codigo == manter) atual = int(linhas.size());
        linhas << QStringList{QString::number(l.codigo), l.emissao.toString(QStringLiteral("dd/MM/yyyy")), l.nominal,
                              MoedaBr(l.valor)};
    }
    PreencherGrade(DBGrid1, linhas, {3}, atual);
    lblTotal->setText(QStringLiteral("TOTAL  |") + MoedaBr(m_lista.total));
}

void TfrmRecibo::btnNovoClick()
{
    // F2 arrives here without going through the button, so its state is checked again.
    if (btnNovo->isHidden() || !btnNovo->isEnabled()) return;
    try {
        TfrmCadRecibo dlg(m_cad, m_cad.Novo(), true, this);
        if (ServicoJanelas::Atual().Exibir(dlg) == QDialog::Accepted) {
            Filtrar();
            // Selects the receipt just saved by its code. If the current search or period leaves
            // it out, no row matches and the selection from Filtrar stays.
            for (int i = 0; i < int(m_lista.linhas.size()); ++i)
                if (m_lista.linhas[size_t(i)].codigo == dlg.Recibo().codigo) DBGrid1->setCurrentCell(i, 0);
            return;
        }
    } catch (const std::exception& e) {
        erro(e);
    }
    // Also reached after a cancelled dialog or an error, so the list then shows the present state
    // of the table.
    Filtrar();
}

void TfrmRecibo::btnAlterarClick()
{
    if (btnAlterar->isHidden() || !btnAlterar->isEnabled()) return;
    try {
        // Read anew, so the edit starts from the stored receipt and has the reference lines and
        // the status, which the list rows do not carry.
        const std::optional<TRecibo> r = ReciboAtual();
        if (!r) return;
        // Open for a receipt that needs no approval. When one is needed, the flag is lowered
        // before asking, so an approval left from an earlier use cannot count; the edit goes on
        // only if the flag is true after the call.
        FDados.vAutorizar = true;
        if (m_cad.PrecisaSupervisor(*r)) {
            FDados.vAutorizar = false;
            if (!ServicoAcesso::Atual().AutorizarSupervisor(FDados, this)) FDados.vAutorizar = false;
        }
        if (!FDados.vAutorizar) return;
        TfrmCadRecibo dlg(m_cad, *r, false, this);
        // The dialog's result is not needed: the list is queried again whether it was saved or
        // cancelled.
        ServicoJanelas::Atual().Exibir(dlg);
    } catch (const std::exception& e) {
        erro(e);
    }
    Filtrar();
}

std::optional<TRecibo> TfrmRecibo::ReciboAtual()
{
    const int codigo = CodigoAtual();
    // No current row; a receipt deleted since the last refresh also gives nullopt, through Ler.
    if (codigo <= 0) return std::nullopt;
    return m_cad.Ler(codigo);
}

void TfrmRecibo::btnImprimirClick()
{
    // Only opens the panel with the choices; the receipt to print is read when one is chosen, so
    // moving to another row meanwhile prints that other one.
    if (CodigoAtual() <= 0) return;
    pnImpressao->show();
    btnVisualizar->setFocus();
}

bool TfrmRecibo::GerarPdf(const QString& arquivo)
{
    const std::optional<TRecibo> r = ReciboAtual();
    // False when there is no current receipt, and then no file is written. Errors from the reading
    // are not shown here but go to the caller.
    return r && GerarPdfRecibo(arquivo, *r, FDados, m_cad.Logo());
}

void TfrmRecibo::btnVisualizarClick()
{
    try {
        const std::optional<TRecibo> r = ReciboAtual();
        if (!r) return;
        // Created on the first preview and kept as a member: the preview works on this object,
        // which must outlive it, and its settings stay for the next one.
        if (!m_impressora) {
            m_impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_impressora->setPageSize(QPageSize(QPageSize::A4));
        }
        m_impressora->setDocName(QStringLiteral("Recibo ") + QString::number(r->codigo));
        QPrintPreviewDialog preview(m_impressora.get(), this);
        preview.setObjectName(QStringLiteral("frxPreview"));
        preview.setWindowTitle(QStringLiteral("Recibo"));
        // Receipt and logo are read once and copied into the handler, because the preview asks for
        // painting again, for instance when the page setup changes or it prints.
        const TRecibo recibo = *r;
        const QByteArray logo = m_cad.Logo();
        // Connected before the preview is shown, since its pages are drawn only through this
        // signal.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this, recibo, logo](QPrinter* p) { DesenharRecibo(*p, recibo, FDados, logo); });
        ServicoJanelas::Atual().Exibir(preview);
    } catch (const std::exception& e) {
        erro(e);
    }
}

void TfrmRecibo::ImprimirBobina()
{
    try {
        // The stored receipt is printed, not the grid row, which lacks the reference lines.
        const std::optional<TRecibo> r = ReciboAtual();
        if (!r) return;
        m_cad.ImprimirBobina(*r);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"),
                       QStringLiteral("Erro ao imprimir o recibo!\r") + QString::fromUtf8(e.what()));
    }
    // The print panel stays open.
}

bool TfrmRecibo::eventFilter(QObject* o, QEvent* e)
{
    // Only key presses in the search box are handled; everything else takes its normal way.
    if (o != edtPesquisa || e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        const int n = DBGrid1->rowCount();
        if (n > 0) {
            // No current row (-1) counts as row 0. The clamp keeps the move inside the grid: Up on
            // row 0 stays there, and so does Down on the last row.
            const int atual = std::max(0, DBGrid1->currentRow());
            DBGrid1->setCurrentCell(std::clamp(atual + (k->key() == Qt::Key_Up ? -1 : 1), 0, n - 1), 0);
        }
        // The arrows are consumed even with an empty grid, so they never reach the text field.
        return true;
    }
    // True swallows the key. Sorted by "Código", an "A" is dropped while "7" and Backspace reach
    // the field. Pasted text does not pass here; for a code or amount that is no number,
    // TCadastroRecibo::Filtrar then lists nothing.
    return imprimivel(k) && !m_cad.AceitaCaractere(k->text().at(0));
}
