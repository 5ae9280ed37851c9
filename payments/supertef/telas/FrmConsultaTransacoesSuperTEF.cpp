/*
 * A dialog that lists the SuperTEF payments of a period, filtered by card brand and status, with
 * the selected payment's details below the grid. The constructor only builds and wires the
 * widgets; the first show creates the query object, fills the filters and runs a load that also
 * synchronises with the service. Both buttons go through Carregar, which replaces m_linhas and
 * redraws the grid from it. Grid row r is always m_linhas[r], and AtualizarDetalhes relies on this
 * to find the payment behind the current row.
 */
#include "payments/supertef/telas/FrmConsultaTransacoesSuperTEF.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroModulos.h"
#include "common/ui/RegistroTelas.h"
#include "payments/supertef/dados/DMSuperTEF.h"
#include "payments/supertef/telas/FrmSuperTEF.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

// Builds the layout without touching the database or the service, so an instance can be made at
// program start and stay hidden at no cost. Object names repeat the member names.
TfrmConsultaTransacoesSuperTEF::TfrmConsultaTransacoesSuperTEF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaTransacoesSuperTEF"));
    setWindowTitle(QStringLiteral("Consulta de Transacoes SuperTEF"));
    resize(980, 620);

    auto* v = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Periodo"), this));
    const auto data = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        // The mask admits digits only but does not check that they form a date: 99/99/9999 fits
        // it. An unfilled field reads as "//", not as empty text, and that is what Carregar passes
        // on.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setFixedWidth(100);
        return e;
    };
    edtDataInicial = data(QStringLiteral("edtDataInicial"));
    edtDataFinal = data(QStringLiteral("edtDataFinal"));
    filtros->addWidget(edtDataInicial);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this));
    filtros->addWidget(edtDataFinal);
    filtros->addWidget(new QLabel(QStringLiteral("Bandeira"), this));
    cbBandeira = new QComboBox(this);
    cbBandeira->setObjectName(QStringLiteral("cbBandeira"));
    cbBandeira->setMinimumWidth(140);
    filtros->addWidget(cbBandeira);
    filtros->addWidget(new QLabel(QStringLiteral("Status"), this));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->setMinimumWidth(140);
    filtros->addWidget(cbStatus);
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnAtualizar = new QPushButton(QStringLiteral("Sincronizar SuperTEF"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    filtros->addWidget(btnFiltrar);
    filtros->addWidget(btnAtualizar);
    filtros->addStretch(1);
    v->addLayout(filtros);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    // The eight columns are filled by number in Carregar, so a change in their order or count must
    // be made in both places.
    grdTransacoes = new QTableWidget(0, 8, divisor);
    grdTransacoes->setObjectName(QStringLiteral("grdTransacoes"));
    grdTransacoes->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("NSU"), QStringLiteral("Valor"),
         QStringLiteral("Bandeira"), QStringLiteral("Tipo"), QStringLiteral("Status"), QStringLiteral("ID SuperTEF")});
    grdTransacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTransacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTransacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTransacoes->verticalHeader()->setVisible(false);
    grdTransacoes->horizontalHeader()->setStretchLastSection(true);
    auto* detalhes = new QGroupBox(QStringLiteral("Detalhes da transacao"), divisor);
    auto* vd = new QVBoxLayout(detalhes);
    memDetalhes = new QPlainTextEdit(detalhes);
    memDetalhes->setObjectName(QStringLiteral("memDetalhes"));
    memDetalhes->setReadOnly(true);
    vd->addWidget(memDetalhes);
    divisor->addWidget(grdTransacoes);
    divisor->addWidget(detalhes);
    // Index 0 is the grid and 1 the details box, in the order they were added; spare height is
    // shared 3 to 2.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    v->addWidget(divisor, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    rodape->addWidget(btnFechar);
    v->addLayout(rodape);

    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmConsultaTransacoesSuperTEF::btnFiltrarClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmConsultaTransacoesSuperTEF::btnAtualizarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Moving through the grid by mouse or keyboard refreshes the details; the signal's row and
    // column arguments are dropped because the slot reads the current row itself.
    connect(grdTransacoes, &QTableWidget::currentCellChanged, this, [this] { AtualizarDetalhes(); });
}

TfrmConsultaTransacoesSuperTEF::~TfrmConsultaTransacoesSuperTEF() = default;

void TfrmConsultaTransacoesSuperTEF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt delivers a show event every time the window appears, so the flag keeps a later show from
    // resetting the filters and synchronising again.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TfrmConsultaTransacoesSuperTEF::FormShow()
{
    m_dm = DMSuperTEF();
    // Without the module or the database m_consulta stays null, and Carregar then returns at once,
    // leaving the buttons without effect.
    if (!m_dm || !Dados) return;
    m_consulta = std::make_unique<TConsultaTransacoesSuperTEF>(*Dados, *m_dm);
    if (cbStatus->count() == 0) cbStatus->addItems(TConsultaTransacoesSuperTEF::ListaStatus());
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The period starts as the current month up to today: on 17/03/2025 it reads 01/03/2025 to
    // 17/03/2025.
    edtDataInicial->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFinal->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    cbStatus->setCurrentIndex(0);
    cbBandeira->clear();
    // Failing to read the brands does not stop the window: the error is shown and the list falls
    // back to the single entry "Todas".
    try {
        cbBandeira->addItems(m_consulta->ListaBandeiras());
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        cbBandeira->addItem(QStringLiteral("Todas"));
    }
    cbBandeira->setCurrentIndex(0);
    // Must come last, since Carregar reads the dates and both combos set above.
    Carregar(true);
}

void TfrmConsultaTransacoesSuperTEF::btnFiltrarClick()
{
    Carregar(false);
}

void TfrmConsultaTransacoesSuperTEF::btnAtualizarClick()
{
    Carregar(true);
}

// Reloads the rows for the filters on screen; sincronizar is true for the first show and the
// synchronise button, false for a plain filter.
void TfrmConsultaTransacoesSuperTEF::Carregar(bool sincronizar)
{
    if (!m_consulta) return;
    QString aviso;
    try {
        // m_linhas is assigned only when the query returns, so after an exception the previous
        // rows and the grid still match. It also has to be replaced before the grid is touched,
        // because grid signals look rows up in it.
        m_linhas = m_consulta->Carregar(edtDataInicial->text(), edtDataFinal->text(), cbBandeira->currentText(),
                                        cbStatus->currentText(), sincronizar, aviso);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // A notice does not end the load; the rows that came back are still shown.
    if (!aviso.isEmpty()) TDialogo::Avisar(windowTitle(), aviso);
    // Going through zero rows discards the old items and the old current cell before the new rows
    // are made.
    grdTransacoes->setRowCount(0);
    grdTransacoes->setRowCount(int(m_linhas.size()));
    const auto celula = [](const QString& t) {
        auto* i = new QTableWidgetItem(t);
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
        return i;
    };
    for (int r = 0; r < int(m_linhas.size()); ++r) {
        const TLinhaTransacaoSuperTEF& l = m_linhas[size_t(r)];
        grdTransacoes->setItem(r, 0, celula(l.DATA_TRANSACAO.toString(QStringLiteral("dd/MM/yyyy"))));
        grdTransacoes->setItem(r, 1, celula(l.HORA_TRANSACAO.toString(QStringLiteral("HH:mm:ss"))));
        grdTransacoes->setItem(r, 2, celula(l.NSU));
        // Drops the first three characters of the formatted amount, so the column depends on
        // ReaisSuperTEF writing a prefix of exactly that length.
        grdTransacoes->setItem(r, 3, celula(ReaisSuperTEF(l.VALORPAGAMENTO).mid(3)));
        grdTransacoes->setItem(r, 4, celula(l.BANDEIRA));
        grdTransacoes->setItem(r, 5, celula(l.TIPO_PAGAMENTO));
        grdTransacoes->setItem(r, 6, celula(l.TEF_STATUS));
        grdTransacoes->setItem(r, 7, celula(QString::number(l.CODIGOPAGAMENTO)));
    }
    if (!m_linhas.empty()) grdTransacoes->setCurrentCell(0, 0);
    // With an empty result no cell becomes current, and this call makes the details pane reflect
    // that there is no row.
    AtualizarDetalhes();
}

void TfrmConsultaTransacoesSuperTEF::AtualizarDetalhes()
{
    // Cleared first so that a row without a payment id, or a failed call, cannot show the previous
    // payment's answer.
    FDetalheAtual.reset();
    const int r = grdTransacoes->currentRow();
    // The current row is -1 when nothing is selected; that or an index beyond the list gives a
    // null row, which Detalhes receives as such.
    const TLinhaTransacaoSuperTEF* l = r >= 0 && r < int(m_linhas.size()) ? &m_linhas[size_t(r)] : nullptr;
    if (l && l->CODIGOPAGAMENTO > 0 && m_dm) {
        try {
            FDetalheAtual = m_dm->GetPaymentDetail(l->CODIGOPAGAMENTO);
        } catch (const std::exception&) {
            // Only the service's part of the details is left out.
            IgnorarFalha(QStringLiteral("SuperTEF"), QStringLiteral("detalhe do pagamento"));
        }
    }
    // The answer may be null here, in which case the text is built from the local row alone.
    memDetalhes->setPlainText(TConsultaTransacoesSuperTEF::Detalhes(l, FDetalheAtual.get()).join(QLatin1Char('\n')));
}

void TfrmConsultaTransacoesSuperTEF::Registrar()
{
    // The menu's factory: each call makes a new dialog owned by the given parent widget.
    TRegistroTelas::Registrar(
        QStringLiteral("TfrmConsultaTransacoesSuperTEF"),
        [](QWidget* parent, const TItemMenu&) -> QWidget* { return new TfrmConsultaTransacoesSuperTEF(parent); });
    // The instance the programs make at start (never shown by them), freed with its owner.
    TRegistroModulos::Registrar(QStringLiteral("TfrmConsultaTransacoesSuperTEF"), [](QObject* dono) -> QObject* {
        // The owner is a plain QObject, which cannot be a widget's parent, so its destroyed signal
        // deletes the dialog instead. With f as the connection's context, the link disappears if
        // the dialog is destroyed first, which prevents a second delete.
        auto* f = new TfrmConsultaTransacoesSuperTEF(nullptr);
        QObject::connect(dono, &QObject::destroyed, f, [f] { delete f; });
        return f;
    });
}
