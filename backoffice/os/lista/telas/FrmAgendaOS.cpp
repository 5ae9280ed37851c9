/*
 * Shows the service orders scheduled in a period in a modal dialog, with colours for late, today's
 * and concluded ones. The filter widgets lead to FiltroChange, which loads m_linhas through
 * m_agenda and then rebuilds the grid, the summary label and the column widths. Grid row r stands
 * for m_linhas[r], and opening an order relies on that. FCarregando is held true while code sets
 * several filter widgets, so that one load follows instead of one per widget. RegistrarTelas
 * publishes this screen and the order list by name.
 */
#include "backoffice/os/lista/telas/FrmAgendaOS.h"
#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/os/lista/telas/FrmConsOS.h"
#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Agenda de Técnicos");


// Shows the wait cursor for the life of a local variable. Qt stacks override cursors, so each set
// needs its restore; the destructor gives it on a return or an exception too.
struct TCursorOcupado
{
    TCursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorOcupado() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Only builds and connects the widgets; the technicians and the first load wait for FormShow. The
// resize above the grid's creation is harmless to AjustarColunas, because Qt delivers the resize
// event of a hidden widget when it is shown.
TfrmAgendaOS::TfrmAgendaOS(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_agenda(dados)
{
    setObjectName(QStringLiteral("frmAgendaOS"));
    setWindowTitle(kTitulo);
    setModal(true);
    resize(1100, 600);
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    raiz->addLayout(cab);
    auto* titulo = new QLabel(kTitulo, this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    cab->addWidget(titulo);
    cab->addStretch();
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    cab->addWidget(lblResumo);

    auto* filtro = new QHBoxLayout;
    raiz->addLayout(filtro);
    filtro->addWidget(new QLabel(QStringLiteral("Técnico"), this));
    cbTecnico = new QComboBox(this);
    cbTecnico->setObjectName(QStringLiteral("cbTecnico"));
    cbTecnico->setMinimumWidth(200);
    filtro->addWidget(cbTecnico);
    filtro->addWidget(new QLabel(QStringLiteral("De"), this));
    dtIni = new QDateEdit(this);
    dtIni->setObjectName(QStringLiteral("dtIni"));
    filtro->addWidget(dtIni);
    filtro->addWidget(new QLabel(QStringLiteral("até"), this));
    dtFim = new QDateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    filtro->addWidget(dtFim);
    for (QDateEdit* d : {dtIni, dtFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto* hoje = BotaoTela("btnHoje", QStringLiteral("Hoje"), this);
    auto* semana = BotaoTela("btnSemana", QStringLiteral("Semana"), this);
    auto* mes = BotaoTela("btnMes", QStringLiteral("Mês"), this);
    for (QPushButton* b : {hoje, semana, mes}) filtro->addWidget(b);
    chkPendentes = new QCheckBox(QStringLiteral("Somente não concluídas"), this);
    chkPendentes->setObjectName(QStringLiteral("chkPendentes"));
    filtro->addWidget(chkPendentes);
    filtro->addStretch();
    raiz->addWidget(new QLabel(QStringLiteral("Vermelho = ATRASADA   |   Azul = HOJE   |   Cinza = concluída/faturada   |   "
                                              "duplo clique abre a O.S"),
                               this));

    // The column numbers are repeated elsewhere: FiltroChange fills and aligns the cells by them,
    // and AjustarColunas stretches columns 3 to 5. A new or moved column must be changed in all
    // three places.
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(9);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("O.S"),
                                        QStringLiteral("Técnico"), QStringLiteral("Cliente"), QStringLiteral("Objeto / Serviço"),
                                        QStringLiteral("Status"), QStringLiteral("Situação"), QStringLiteral("Total")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    raiz->addWidget(DBGrid1, 1);

    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    btnAbrir = BotaoTela("btnAbrir", QStringLiteral("F2 · Abrir O.S"), this);
    btnVer = BotaoTela("btnVer", QStringLiteral("F4 · Imprimir"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 · Atualizar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC · Sair"), this);
    for (QPushButton* b : {btnAbrir, btnVer, btnAtualizar}) barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnSair);

    connect(btnAbrir, &QPushButton::clicked, this, &TfrmAgendaOS::btnAbrirClick);
    connect(btnVer, &QPushButton::clicked, this, &TfrmAgendaOS::btnVerClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmAgendaOS::btnAtualizarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmAgendaOS::btnSairClick);
    connect(hoje, &QPushButton::clicked, this, &TfrmAgendaOS::PeriodoHoje);
    connect(semana, &QPushButton::clicked, this, &TfrmAgendaOS::PeriodoSemana);
    connect(mes, &QPushButton::clicked, this, &TfrmAgendaOS::PeriodoMes);
    // These four signals also fire when code sets the widgets, which is why FiltroChange tests
    // FCarregando first.
    connect(cbTecnico, &QComboBox::currentIndexChanged, this, &TfrmAgendaOS::FiltroChange);
    connect(dtIni, &QDateEdit::dateChanged, this, &TfrmAgendaOS::FiltroChange);
    connect(dtFim, &QDateEdit::dateChanged, this, &TfrmAgendaOS::FiltroChange);
    connect(chkPendentes, &QCheckBox::toggled, this, &TfrmAgendaOS::FiltroChange);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmAgendaOS::btnAbrirClick);

    // Esc needs no entry here, since QDialog closes itself on that key.
    auto* teclas = new TTeclasTela(this);
    teclas->Ao(Qt::Key_F2, [this] { btnAbrirClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnVerClick(); });
    teclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
}

// Loads on the first show only; a later show keeps the filter and the rows as they were.
void TfrmAgendaOS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmAgendaOS::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    AjustarColunas();
}

void TfrmAgendaOS::FormShow()
{
    // Clearing and filling the combo box and setting the dates would each emit a change signal and
    // start a load with a half-set filter.
    FCarregando = true;
    QStringList nomes;
    // The two lists run in parallel: the name at combo index i belongs to FTecnicos[i], which is
    // how Filtro finds the technician.
    m_agenda.Tecnicos(nomes, FTecnicos);
    cbTecnico->clear();
    cbTecnico->addItems(nomes);
    cbTecnico->setCurrentIndex(0);
    const QDate hoje = TAmbiente::Atual().Agora().date();
    dtIni->setDate(hoje);
    // With today on the 10th the period goes from the 10th to the 16th, the same one the week
    // button sets.
    dtFim->setDate(hoje.addDays(6));
    FCarregando = false;
    FiltroChange();
}

// Sets both dates as one step. Without the flag, the first setDate would load with the new start
// and the old end. The explicit FiltroChange also reloads when the dates were already the wanted
// ones and no signal came.
void TfrmAgendaOS::Periodo(const QDate& ini, const QDate& fim)
{
    FCarregando = true;
    dtIni->setDate(ini);
    dtFim->setDate(fim);
    FCarregando = false;
    FiltroChange();
}

void TfrmAgendaOS::PeriodoHoje()
{
    const QDate h = TAmbiente::Atual().Agora().date();
    Periodo(h, h);
}

void TfrmAgendaOS::PeriodoSemana()
{
    const QDate h = TAmbiente::Atual().Agora().date();
    Periodo(h, h.addDays(6));
}

void TfrmAgendaOS::PeriodoMes()
{
    const QDate h = TAmbiente::Atual().Agora().date();
    // The last day comes from the month itself: in February of a leap year the period is 1 to 29.
    Periodo(QDate(h.year(), h.month(), 1), QDate(h.year(), h.month(), h.daysInMonth()));
}

// Takes the filter from the widgets at the moment of the call; the grid and the printed report
// both start from it.
TFiltroAgendaOS TfrmAgendaOS::Filtro() const
{
    TFiltroAgendaOS f;
    f.Inicio = dtIni->date();
    f.Fim = dtFim->date();
    const int i = cbTecnico->currentIndex();
    // Index 0, no selection (-1) and an index beyond the list all give 0 instead of a technician's
    // number.
    f.Tecnico = (i > 0 && i < FTecnicos.size()) ? FTecnicos[i] : 0;
    f.NomeTecnico = cbTecnico->currentText();
    f.SomenteNaoConcluidas = chkPendentes->isChecked();
    return f;
}

void TfrmAgendaOS::FiltroChange()
{
    if (FCarregando) return;
    TFiltroAgendaOS f = Filtro();
    if (f.Inicio > f.Fim) {
        // The end follows the start: the day's agenda is shown.
        FCarregando = true;
        dtFim->setDate(f.Inicio);
        FCarregando = false;
    }
    TCursorOcupado ocupado;
    // When the load throws, m_linhas was not assigned and the grid is not touched, so the old rows
    // stay on screen and still match each other.
    try {
        m_linhas = m_agenda.Carregar(f);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        return;
    }
    // Passing through zero rows deletes the old items, with their colours and bold font, and drops
    // the current row.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(m_linhas.size());
    for (int r = 0; r < m_linhas.size(); ++r) {
        const TLinhaAgendaOS& l = m_linhas[r];
        const QStringList v{l.Data.toString(QStringLiteral("dd/MM/yyyy")), l.Hora,      QString::number(l.OS), l.Tecnico,
                            l.Cliente,                                      l.Objeto,    l.Status,              l.Situacao,
                            MoedaBr(l.Total)};
        // Default-constructed colours are invalid. A normal row leaves them so, and the isValid
        // test below then keeps the table's own colours.
        QColor fundo, texto;
        bool negrito = false;
        switch (l.Destaque) {
        case TDestaqueAgenda::Concluida: fundo = QColor(0xF4F4F4); texto = QColor(0x909090); break;
        case TDestaqueAgenda::Atrasada: fundo = QColor(0xFFE6E6); texto = QColor(0xDB4444); negrito = true; break;
        case TDestaqueAgenda::Hoje: fundo = QColor(0xE6F3FC); texto = QColor(0x003399); negrito = true; break;
        case TDestaqueAgenda::Normal: break;
        }
        for (int c = 0; c < v.size(); ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            // Date, time, order number and situation (0, 1, 2 and 7) are centred, the total (8)
            // goes to the right and the texts stay on the left.
            it->setTextAlignment((c <= 2 || c == 7) ? Qt::AlignCenter : c == 8 ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                                 : (Qt::AlignLeft | Qt::AlignVCenter));
            if (fundo.isValid()) {
                it->setBackground(fundo);
                it->setForeground(texto);
            }
            if (negrito) {
                QFont fn = it->font();
                fn.setBold(true);
                it->setFont(fn);
            }
            DBGrid1->setItem(r, c, it);
        }
    }
    const TResumoAgendaOS s = TAgendaOS::Resumir(m_linhas);
    lblResumo->setText(s.Texto);
    // The empty style sheet takes away a red left by an earlier load.
    lblResumo->setStyleSheet(s.Vermelho ? QStringLiteral("color:#DB4444;") : QString());
    AjustarColunas();
    // A reload puts the selection on the first row, so F2 has an order to open at once.
    if (!m_linhas.isEmpty()) DBGrid1->setCurrentCell(0, 0);
}

// Columns 3, 4 and 5 (technician, customer, object) share what the other columns leave, in the
// proportion 2:3:3.
void TfrmAgendaOS::AjustarColunas()
{
    // A viewport of 50 pixels or less is not taken as a real width; the width of the whole table
    // is used then.
    const int cliente = DBGrid1->viewport()->width();
    int livre = cliente <= 50 ? DBGrid1->width() : cliente;
    livre -= DBGrid1->verticalHeader()->isVisible() ? 33 : 22;
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        if (c < 3 || c > 5) livre -= DBGrid1->columnWidth(c) + 1;
    // From 363 free pixels up, three are held back; below that the share stays at 360 and the
    // table may scroll sideways. 803 free pixels give f = 800, split into 200, 300 and 300.
    const int f = livre >= 363 ? livre - 3 : 360;
    DBGrid1->setColumnWidth(3, f * 2 / 8);
    DBGrid1->setColumnWidth(4, f * 3 / 8);
    // The last column takes the remainder, so that integer division loses no pixel: f = 805 gives
    // 201, 301 and 303.
    DBGrid1->setColumnWidth(5, f - f * 2 / 8 - f * 3 / 8);
}

// Opens the current row's order and waits for the editor to close. F2 and the double click call it
// directly, so the row is checked here and an empty grid does nothing.
void TfrmAgendaOS::btnAbrirClick()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= m_linhas.size()) return;
    btnAbrir->setEnabled(false);
    try {
        // The editor is made through the registry by its name, so this screen does not depend on
        // its class. An empty factory leads to the notice below.
        if (const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmCadOS"))) {
            // The unique_ptr deletes the editor at the end of this block, although it also has
            // this dialog as parent; a deleted QObject takes itself off its parent's list.
            std::unique_ptr<QWidget> w(fabrica(this, TItemMenu{u"MnAgendaOS", u"Agenda de Técnicos", nullptr, nullptr,
                                                               u"TfrmCadOS", TModoItem::Modal, nullptr}));
            if (auto* d = qobject_cast<QDialog*>(w.get())) {
                // Read-only: the editor's state refuses every change, attachments included.
                d->setProperty("codigo", m_linhas[r].OS);
                d->setProperty("somenteLeitura", true);
                ServicoJanelas::Atual().Exibir(*d);
            }
        } else {
            TDialogo::Avisar(kTitulo, QStringLiteral("O lançamento de OS não está disponível nesta instalação."));
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
    // Reached after an error as well, so the grid is loaded afresh whichever way the attempt
    // ended.
    FiltroChange();
    btnAbrir->setEnabled(true);
}

void TfrmAgendaOS::btnVerClick()
{
    QString msg;
    std::unique_ptr<TRelatorioHtml> r;
    {
        // The inner block ends the wait cursor before a message or the report comes up.
        TCursorOcupado ocupado;
        r = m_agenda.Relatorio(Filtro(), msg);
    }
    // No report means nothing to open, and msg carries the text for the user.
    if (!r) {
        TDialogo::Informar(kTitulo, msg);
        return;
    }
    m_ultimo = r->Abrir();
}

namespace oslista {

// Has to run before anyone asks the registry for these names. The factories test the global Dados
// when they are called, not now, and answer null while there is no data module.
void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsOS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConsOS(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmAgendaOS"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmAgendaOS(*Dados, parent) : nullptr;
    });
}

} // namespace oslista
