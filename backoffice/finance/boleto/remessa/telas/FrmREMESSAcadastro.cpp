/*
 * Dialog for choosing the titles of one remittance, either new or already stored. Each button
 * changes the database at once through m_rem, under the header's uuid, and reabrir then reloads
 * the grid and decides which buttons show. Confirming saves the header of a new remittance and
 * sets m_salvo. Leaving any other way releases the titles taken here, through reject or, failing
 * that, the destructor. m_cab.id at or below zero marks a remittance as new throughout the class.
 */
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSAcadastro.h"

#include "backoffice/finance/boleto/DtmCBR.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "common/ui/ServicoJanelas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kConfirmacao = QStringLiteral("Confirmação!");
}

TfrmREMESSAcadastro::TfrmREMESSAcadastro(TDados& dados, TdtmCBR& cbr, qint64 id, QWidget* parent)
    : TfrmDefaultClean(parent), m_dados(dados), m_rem(dados, cbr), m_cbr(cbr)
{
    setObjectName(QStringLiteral("frmREMESSAcadastro"));
    setWindowTitle(QStringLiteral("REMESSA"));
    resize(900, 520);
    if (id > 0) {
        const std::optional<TCabecalhoRemessa> c = m_rem.Ler(id);
        // Thrown from the constructor, so the destructor of this class does not run and no titles
        // are released for a remittance that was never loaded.
        if (!c) throw EDados(QStringLiteral("Remessa não encontrada!"));
        m_cab = *c;
    } else {
        m_cab = m_rem.NovoCabecalho();
    }
    auto* raiz = new QVBoxLayout(this);
    pageDefault = new QTabWidget(this);
    pageDefault->setObjectName(QStringLiteral("pageDefault"));
    tabDados = new QWidget(pageDefault);
    tabDados->setObjectName(QStringLiteral("tabDados"));
    pageDefault->addTab(tabDados, QStringLiteral("Dados da REMESSA"));
    auto* lt = new QVBoxLayout(tabDados);
    grpTitulos = new QGroupBox(QStringLiteral("Lista de Títulos da Remssa"), tabDados);
    grpTitulos->setObjectName(QStringLiteral("grpTitulos"));
    auto* lg = new QVBoxLayout(grpTitulos);
    grdTitulos = new QTableWidget(grpTitulos);
    grdTitulos->setObjectName(QStringLiteral("grdTitulos"));
    grdTitulos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTitulos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTitulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTitulos->setAlternatingRowColors(true);
    lg->addWidget(grdTitulos, 1);
    auto* lb = new QHBoxLayout();
    const auto botao = [this, lb](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, grpTitulos);
        b->setObjectName(QLatin1String(nome));
        // Inside a dialog, Enter presses an auto-default button. Turning this off keeps Enter from
        // adding or removing titles by accident.
        b->setAutoDefault(false);
        lb->addWidget(b);
        return b;
    };
    btnIncluirTitulos = botao("btnIncluirTitulos", QStringLiteral("Incluir Títulos"));
    btnExcluir = botao("btnExcluir", QStringLiteral("Excluir"));
    btnLimpar = botao("btnLimpar", QStringLiteral("Limpar"));
    lb->addStretch(1);
    lg->addLayout(lb);
    lt->addWidget(grpTitulos, 1);
    raiz->addWidget(pageDefault, 1);
    // The command panel comes from the base form and is placed below the tabs.
    raiz->addWidget(pnlComandos);
    connect(btnIncluirTitulos, &QPushButton::clicked, this, &TfrmREMESSAcadastro::btnIncluirTitulosClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmREMESSAcadastro::btnExcluirClick);
    connect(btnLimpar, &QPushButton::clicked, this, &TfrmREMESSAcadastro::btnLimparClick);

    // The menu entry's rights: delete for "Limpar" and "Excluir", insert for "Incluir Títulos".
    if (m_dados.aMenu.isEmpty()) m_dados.aMenu = QStringLiteral("MnBoletoRemessa");
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmREMESSAmanutencao"));
    // m_semDireito collects the buttons that must stay hidden whatever the grid holds. It has to
    // be complete before reabrir runs, as that is where the visibility is applied.
    if (m_dados.PermissaoBotao(QStringLiteral("EXCLUIR")) != QLatin1String("S")) m_semDireito << btnLimpar << btnExcluir;
    if (m_dados.PermissaoBotao(QStringLiteral("INCLUIR")) != QLatin1String("S"))
        m_semDireito << btnIncluirTitulos;
    // A generated remittance takes no further receivables: its file is written already.
    if (m_cab.Gerada() || m_cab.Processada()) m_semDireito << btnIncluirTitulos << btnLimpar << btnExcluir;
    reabrir();
}

// Catches the case where the window is destroyed without a confirm or a reject. A new remittance
// loses all its titles; a stored one loses only those added in this session, so the ones it had
// before remain. An exception must not leave a destructor, hence the log entry.
TfrmREMESSAcadastro::~TfrmREMESSAcadastro()
{
    if (m_salvo) return;
    try {
        if (m_cab.id <= 0) m_rem.Limpar(m_cab.uuid);
        else
            for (int c : m_incluidos) m_rem.ExcluirTitulo(m_cab.uuid, c);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Boleto"), QStringLiteral("títulos da remessa não liberados"), QString::fromUtf8(e.what()));
    }
}

// The result is copied out before the form is destroyed. Unless the user confirmed, it still holds
// its initial values.
TRetornoCadastro TfrmREMESSAcadastro::Abrir(TDados& dados, TdtmCBR& cbr, qint64 id)
{
    TfrmREMESSAcadastro f(dados, cbr, id);
    ServicoJanelas::Atual().Exibir(f);
    return f.FRetornoCadastro;
}

void TfrmREMESSAcadastro::showEvent(QShowEvent* e)
{
    TfrmDefaultClean::showEvent(e);
    // Show events can come more than once for one window, but the notice is meant to appear once.
    // The flag is set before the message opens, so a further show event meanwhile does not repeat
    // it.
    if (m_mostrado) return;
    m_mostrado = true;
    if (m_cbr.RegistroOnlineAtivo())
        TDialogo::Informar(QStringLiteral("Aviso"),
                           QStringLiteral("A configuração de cobrança está na forma de registro online (API).\r\n"
                                          "Os boletos são registrados no momento da emissão; gere remessa CNAB apenas se "
                                          "o banco realmente exigir."));
}

// Loads the titles again and rebuilds the grid and the button visibility. Grid row i always shows
// m_titulos[i], and btnExcluirClick relies on this to find the title, so sorting the grid alone
// would make it remove the wrong one.
void TfrmREMESSAcadastro::reabrir()
{
    // Read before the grid is cleared, so the position can be restored afterwards.
    const int atual = grdTitulos->currentRow();
    m_titulos = m_rem.Titulos(m_cab.uuid);
    const QStringList titulos{QStringLiteral("Cód."),           QStringLiteral("Razão"),      QStringLiteral("Valor R$"),
                              QStringLiteral("Dt. Vencimento"), QStringLiteral("Histórico"), QStringLiteral("Reenvio")};
    grdTitulos->clear();
    grdTitulos->setColumnCount(int(titulos.size()));
    grdTitulos->setHorizontalHeaderLabels(titulos);
    grdTitulos->setRowCount(int(m_titulos.size()));
    for (int i = 0; i < m_titulos.size(); ++i) {
        const TTituloRemessa& t = m_titulos.at(i);
        const QStringList v{QString::number(t.codigo), t.razao, MoedaBr(t.valor),
                            t.vencimento.toString(QStringLiteral("dd/MM/yyyy")), t.historico, t.reenvio};
        for (int k = 0; k < v.size(); ++k) {
            auto* item = new QTableWidgetItem(v.at(k));
            if (k == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdTitulos->setItem(i, k, item);
        }
    }
    grdTitulos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The selection is kept by position. Removing row 2 of 5 selects the title that moved up into
    // row 2; removing the last one, row 4, leaves the index out of range and selects row 0.
    if (!m_titulos.isEmpty()) grdTitulos->selectRow(atual >= 0 && atual < m_titulos.size() ? atual : 0);
    const bool temLinha = !m_titulos.isEmpty();
    // A button shows only if the state of the grid allows it and it is not in m_semDireito.
    const auto mostra = [this](QPushButton* b, bool v) { b->setVisible(v && !m_semDireito.contains(b)); };
    mostra(btnIncluirTitulos, true);
    mostra(btnExcluir, temLinha);
    mostra(btnLimpar, temLinha);
    // Without titles there is nothing to confirm, so an empty remittance cannot be saved from
    // here.
    mostra(btnConfirmar, temLinha);
}

void TfrmREMESSAcadastro::btnIncluirTitulosClick()
{
    // The slots check the button again, so a direct call obeys the same rights as a click.
    // isHidden tells whether the button itself was hidden, whereas isVisible would also be false
    // while the window is not shown.
    if (btnIncluirTitulos->isHidden()) return;
    try {
        // The codes added are remembered without repeats, because undoing a stored remittance must
        // release exactly these.
        for (int c : m_rem.IncluirTitulos(m_cab.uuid))
            if (!m_incluidos.contains(c)) m_incluidos << c;
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    reabrir();
    // Judged by the reloaded list, so the notice appears only when the remittance has no title at
    // all, not when merely nothing new was found.
    if (m_titulos.isEmpty())
        TDialogo::Informar(QStringLiteral("Aviso!"), QStringLiteral("Não foram encontrados Titulos em condição para envio para remessa!"));
}

void TfrmREMESSAcadastro::btnExcluirClick()
{
    const int l = grdTitulos->currentRow();
    // An empty grid gives row -1, and the range check keeps at(l) within the list.
    if (btnExcluir->isHidden() || l < 0 || l >= m_titulos.size()) return;
    if (TDialogo::Confirmar(kConfirmacao, QStringLiteral("Confirma exclusão do registro selecionado ?"))) {
        try {
            m_rem.ExcluirTitulo(m_cab.uuid, m_titulos.at(l).codigo);
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        }
    }
    reabrir();
}

void TfrmREMESSAcadastro::btnLimparClick()
{
    if (btnLimpar->isHidden()) return;
    if (TDialogo::Confirmar(kConfirmacao, QStringLiteral("Confirma limpeza de todos registros ?"))) {
        try {
            // Takes effect immediately and on every title under this uuid, not just those added in
            // this session.
            m_rem.Limpar(m_cab.uuid);
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        }
    }
    reabrir();
}

void TfrmREMESSAcadastro::btnConfirmarClick()
{
    if (btnConfirmar->isHidden()) return;
    try {
        // Only a new remittance needs its header saved; the titles of a stored one were changed as
        // the buttons were used.
        if (m_cab.id <= 0) m_rem.Gravar(m_cab);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QStringLiteral("Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\n") +
                                          QString::fromUtf8(e.what()));
        // The dialog stays open and m_salvo stays false, so a later cancel still releases the
        // titles.
        return;
    }
    // Set before the base class handles the click, since the form may close there and the undo
    // must find the titles already confirmed. The identifier is read after Gravar, so a new
    // remittance reports the id held then.
    m_salvo = true;
    FRetornoCadastro.Alterado = true;
    FRetornoCadastro.Identificador = m_cab.id;
    TfrmDefaultClean::btnConfirmarClick();
}

void TfrmREMESSAcadastro::btnCancelarClick()
{
    // Cancel takes the same path as Esc, so both release the titles.
    reject();
}

// Follows the same rule as the destructor, but the window still exists, so a failure can be shown
// to the user.
void TfrmREMESSAcadastro::desfazer()
{
    if (m_salvo) return;
    try {
        if (m_cab.id <= 0) {
            m_rem.Limpar(m_cab.uuid);
        } else {
            for (int c : m_incluidos) m_rem.ExcluirTitulo(m_cab.uuid, c);
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    m_incluidos.clear();
}

void TfrmREMESSAcadastro::reject()
{
    desfazer();
    // The flag stops the destructor from undoing a second time. It must follow desfazer, which
    // returns at once when the flag is set.
    m_salvo = true; // once
    TfrmDefaultClean::reject();
}
