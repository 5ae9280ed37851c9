/*
 * Dialog that lists manifests still to be closed and closes the selected one. m_enc holds the rows
 * and does the work through the MDF-e module, while the dialog shows its Linhas in the same order
 * and passes back a row index. Both actions follow one path: disable the button, call m_enc,
 * report an exception, enable the button and refill the grid.
 */
#include "backoffice/transporte/mdfe/lista/telas/FrmEncerrar.h"

#include "backoffice/transporte/dados/DmMDFe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The widgets are built before Carregar and Recarregar, which fills the grid created here. The
// references to dados and modulo are kept, so both must outlive the dialog.
TfrmEncerrar::TfrmEncerrar(TDados& dados, TdmMDFe& modulo, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_modulo(modulo), m_enc(dados)
{
    setObjectName(QStringLiteral("frmEncerrar"));
    setWindowTitle(QString::fromUtf8("MDF-e  não encerrados"));
    resize(760, 420);
    auto* raiz = new QVBoxLayout(this);
    edtEmpresa = new QLineEdit(this);
    edtEmpresa->setObjectName(QStringLiteral("edtEmpresa"));
    edtEmpresa->setReadOnly(true);
    edtEmpresa->setText(m_enc.Fantasia());
    raiz->addWidget(edtEmpresa);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(2);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Chave"), QStringLiteral("Protocolo")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Leaves room for the long access key; the protocol column stretches over the rest.
    DBGrid1->setColumnWidth(0, 420);
    raiz->addWidget(DBGrid1, 1);
    auto* barra = new QHBoxLayout;
    btnPesquisar = new QPushButton(QStringLiteral("F2 | Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnEncerrar = new QPushButton(QStringLiteral("F3 | Encerrar"), this);
    btnEncerrar->setObjectName(QStringLiteral("btnEncerrar"));
    btnSair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnPesquisar, btnEncerrar, btnSair}) {
        // Buttons in a QDialog are auto-default, so Enter could press one of them. Turning that
        // off keeps Enter from starting a search or a closing by accident.
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    raiz->addLayout(barra);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(btnEncerrar, &QPushButton::clicked, this, [this] { btnEncerrarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    m_enc.Carregar();
    Recarregar();
}

// Rebuilds the grid from m_enc without asking the authority again. Row r must stay Linhas()[r],
// because btnEncerrarClick sends the row number as the index.
void TfrmEncerrar::Recarregar()
{
    const auto& l = m_enc.Linhas();
    DBGrid1->setRowCount(int(l.size()));
    for (int r = 0; r < int(l.size()); ++r) {
        const QColor fundo((r % 2) == 0 ? QColor(0xE7, 0xEC, 0xF1) : QColor(0xF5, 0xF8, 0xFA));
        const QString c[] = {l[size_t(r)].chave, l[size_t(r)].protocolo};
        for (int i = 0; i < 2; ++i) {
            auto* it = new QTableWidgetItem(c[i]);
            it->setBackground(fundo);
            DBGrid1->setItem(r, i, it);
        }
    }
    // The earlier selection is not kept: after each refill the first manifest is selected, so
    // another one has to be chosen again before the next closing.
    if (!l.empty()) DBGrid1->selectRow(0);
}

void TfrmEncerrar::btnPesquisarClick()
{
    // While the button is disabled, F2 is ignored too, since keyPressEvent tests isEnabled.
    btnPesquisar->setEnabled(false);
    try {
        (void)m_enc.Pesquisar(m_modulo);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("MDFe"), QStringLiteral("consulta nao encerrados"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("MDFe"), QString::fromUtf8(e.what()));
    }
    // Reached after a failure as well, because the catch block does not leave the method; the grid
    // then shows whatever rows m_enc holds.
    btnPesquisar->setEnabled(true);
    Recarregar();
}

// Sends the current row's index, or 0 when there is none. An empty grid also sends 0, so Encerrar
// can receive an index with no row behind it.
void TfrmEncerrar::btnEncerrarClick()
{
    btnEncerrar->setEnabled(false);
    try {
        (void)m_enc.Encerrar(DBGrid1->currentRow() < 0 ? 0 : DBGrid1->currentRow(), m_modulo);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("MDFe"), QStringLiteral("encerramento"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("MDFe"), QString::fromUtf8(e.what()));
    }
    btnEncerrar->setEnabled(true);
    Recarregar();
}

void TfrmEncerrar::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2: if (btnPesquisar->isEnabled()) btnPesquisarClick(); return;
    case Qt::Key_F3: if (btnEncerrar->isEnabled()) btnEncerrarClick(); return;
    // Esc is not handled here: QDialog turns it into reject, the same slot btnSair is connected
    // to.
    default: QDialog::keyPressEvent(e);
    }
}
