/*
 * Lets the user set up and start the SPED Fiscal generation and keep the card-sales rows of record
 * 1601 by hand. The fields are read into the Opcoes of `m_geracao` by NomeCaminho, which runs at
 * each change of period or accountant and once more just before a run, so the generation works
 * from what the screen shows. The generation reports back through the base class and may open the
 * pre-validation dialog defined here. The 1601 grid goes through `m_1601`: rows are loaded into
 * the table, and each edit writes its whole row back. `m_carregando` tells the program's own cell
 * changes from the user's.
 */
#include "backoffice/fiscalfiles/sped/icms/telas/FrmSpedSf.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Sped Fiscal");

QString Dinheiro(const Currency& v)
{
    // Two decimals with a comma: 12.5 is shown as 12,50. GravarLinha later reads the same cell
    // text back through LerValor.
    return v.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The first column of the card-sales grid: an editable list of the payment administrators.
class TDelegadoAdministrador : public QStyledItemDelegate
{
public:
    TDelegadoAdministrador(const QStringList& lista, QObject* pai) : QStyledItemDelegate(pai), m_lista(lista) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The list is copied into a new combo each time a cell is opened for editing. It is
        // editable so that an administrator outside the list can still be typed.
        auto* c = new QComboBox(pai);
        c->setEditable(true);
        c->addItems(m_lista);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        // The cast relies on createEditor making nothing but a QComboBox. Setting the text, not an
        // index, also shows a stored value that is not among the items.
        static_cast<QComboBox*>(editor)->setCurrentText(i.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        // Puts the full text of the choice in the cell. That fires itemChanged, and GravarLinha
        // then reduces the text to the participant code.
        m->setData(i, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    // A reference to the window's `m_administradores`, not a copy: when DBGrid1Enter loads the
    // list again, the next editor shows it without a new delegate. The list must outlive the use
    // of this delegate.
    const QStringList& m_lista;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The pre-validation dialog

TFrmPreValidacaoSped::TFrmPreValidacaoSped(int quantidade, const QString& texto, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreValidacaoSped"));
    setWindowTitle(QStringLiteral("Pre-validacao SPED - %1 pendencia(s)").arg(quantidade));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(900, 600);
    auto* raiz = new QVBoxLayout(this);
    lblAviso = new QLabel(QStringLiteral("Foram detectadas inconsistencias nos dados que podem causar erros no PVA.\r\nO sistema "
                                         "corrige o que e seguro, mas o ideal e ajustar o cadastro usando os SQLs abaixo. Voce "
                                         "pode gerar o SPED mesmo assim."),
                          this);
    lblAviso->setWordWrap(true);
    raiz->addWidget(lblAviso);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    // Without wrapping and in a fixed-width font, long SQL lines stay in one piece and their
    // columns stay aligned.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(texto);
    raiz->addWidget(memo, 1);
    auto* botoes = new QHBoxLayout;
    btnCopiar = new QPushButton(QStringLiteral("Copiar pendencias"), this);
    btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar - vou corrigir"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnGerar = new QPushButton(QStringLiteral("Gerar mesmo assim"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    // Enter therefore means going on with the generation, while Escape or closing the dialog
    // cancels it.
    btnGerar->setDefault(true);
    botoes->addWidget(btnCopiar);
    botoes->addStretch(1);
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnGerar);
    raiz->addLayout(botoes);
    connect(btnCopiar, &QPushButton::clicked, this, [this] { CopiarPendencias(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGerar, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmPreValidacaoSped::CopiarPendencias()
{
    // Takes the whole memo, whatever part of it is selected.
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(memo->toPlainText());
    TDialogo::Informar(QStringLiteral("Pre-validacao SPED"), QStringLiteral("Pendencias copiadas para a area de transferencia."));
}

// ---------------------------------------------------------------------------------------------
// The screen

void TFrmSpedSf::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmSpedSf"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // `Dados` is tested when the window is asked for, not at registration, so registering may
        // come before the data module exists. Without the module no window is made.
        return Dados ? new TFrmSpedSf(*Dados, parent) : nullptr;
    });
}

TFrmSpedSf::TFrmSpedSf(TDados& dados, QWidget* parent) : TFrmSpedBase(dados, kTitulo, parent), m_1601(dados)
{
    setObjectName(QStringLiteral("FrmSpedSf"));
    setWindowTitle(QStringLiteral("SPED Fiscal (EFD ICMS/IPI) – Escrituração Fiscal Digital"));
    resize(720, 520);
    // Made before the fields because its Opcoes supply their first values. `m_sped` is already set
    // by the base constructor, and `this` is the screen that the run reports to.
    m_geracao = std::make_unique<TGeracaoSpedFiscal>(m_dados, *m_sped, this);

    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    // --- "Dados SPED"
    tsDados = new QWidget(PageControl1);
    tsDados->setObjectName(QStringLiteral("tsDados"));
    auto* dadosLayout = new QVBoxLayout(tsDados);
    // The base leaves `pilha` null; AddMemoErroEPagina and AddProgresso both need it.
    pilha = new QStackedWidget(tsDados);
    dadosLayout->addWidget(pilha);
    auto* pagina = new QWidget(pilha);
    auto* form = new QFormLayout(pagina);
    AddEmpresaContadorPeriodo(pagina, form);
    AddArquivo(pagina, form);
    AddTipo(pagina, form);
    AddSemMovimento(pagina, form);
    ckInventario = new QCheckBox(QStringLiteral("Gerar Sped com inventário"), pagina);
    ckInventario->setObjectName(QStringLiteral("ckInventario"));
    form->addRow(QString(), ckInventario);
    dtInventario = CampoData("dtInventario", pagina);
    form->addRow(QStringLiteral("Data Inventário:"), dtInventario);
    cbMotivo = new QComboBox(pagina);
    cbMotivo->setObjectName(QStringLiteral("cbMotivo"));
    // The order matters: the item's index, not its text, is what LerOpcoes stores as the reason.
    cbMotivo->addItems({QStringLiteral("01 - No final no período"),
                        QStringLiteral("02 - Na mudança de forma de tributação da mercadoria (ICMS)"),
                        QStringLiteral("03 - Na solicitação da baixa cadastral, paralisação temporária e outras situações"),
                        QStringLiteral("04 - Na alteração de regime de pagamento – condição do contribuinte"),
                        QStringLiteral("05 - Por determinação dos fiscos")});
    form->addRow(QStringLiteral("Motivo Inventário:"), cbMotivo);
    AddMemoErroEPagina(pagina, form);
    AddProgresso(QStringLiteral("Gerando SPED Fiscal..."));
    PageControl1->addTab(tsDados, QStringLiteral("Dados SPED"));

    // --- "Dados 1601"
    ts1601 = new QWidget(PageControl1);
    ts1601->setObjectName(QStringLiteral("ts1601"));
    auto* l1601 = new QVBoxLayout(ts1601);
    DBGrid1 = new QTableWidget(0, 5, ts1601);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Adm. Pagamentos"), QStringLiteral("Intermediador"),
                                        QStringLiteral("Total Vendas"), QStringLiteral("Total Serviço"),
                                        QStringLiteral("Total Outros")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The list is still empty here and is filled when the tab is first opened.
    DBGrid1->setItemDelegateForColumn(0, new TDelegadoAdministrador(m_administradores, DBGrid1));
    l1601->addWidget(DBGrid1, 1);
    cxApagarDados = BotaoTela("cxApagarDados", QStringLiteral("Limpar Dados"), ts1601);
    auto* b1601 = new QHBoxLayout;
    b1601->addStretch(1);
    b1601->addWidget(cxApagarDados);
    l1601->addLayout(b1601);
    PageControl1->addTab(ts1601, QStringLiteral("Dados 1601"));

    AddBotoes(raiz);
    connect(ckInventario, &QCheckBox::toggled, this, [this] { ckInventarioClick(); });
    connect(cxApagarDados, &QPushButton::clicked, this, [this] { cxApagarDadosClick(); });
    // The administrators are read again on each switch to the 1601 tab, so the editor offers the
    // current ones.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl1->widget(i) == ts1601) DBGrid1Enter();
    });
    // Filling the table also fires itemChanged. Without the flag, loading would write each row
    // back while it was still half built.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_carregando && item) GravarLinha(item->row());
    });

    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F10, [this] { cxGerarClick(); });
    m_teclas->Ao(Qt::Key_Escape, [this] { cxSairClick(); });
    // Qt asks the event filter installed last first, hence the place after `m_teclas`.
    DBGrid1->installEventFilter(this); // after the window's keys: Enter moves along the row here

    // FormCreate: the current month, the company and accountant 1.
    dtInventario->setDate(m_geracao->Opcoes.DtInventario);
    PreencherCampos(m_geracao->Opcoes);
    // Connected only after the combo is filled, so that adding items does not make the file name
    // again.
    connect(cbContador, &QComboBox::currentIndexChanged, this, [this] { NomeCaminho(); });
}

TFrmSpedSf::~TFrmSpedSf() = default;

void TFrmSpedSf::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Done at each showing, not in the constructor. ckInventarioClick is called directly because
    // the box starts unchecked and no toggled signal has yet set the state of the two inventory
    // fields.
    Proteger(QString(), [this] {
        m_dados.CriaPastas();
        Configurar1601();
        ckInventarioClick();
    });
}

void TFrmSpedSf::LerOpcoes()
{
    TOpcoesSpedFiscal& o = m_geracao->Opcoes;
    LerOpcoesComuns(o);
    o.Inventario = ckInventario->isChecked();
    o.DtInventario = dtInventario->date();
    // The combo gives -1 when nothing is selected, which becomes 0, the "01" reason. Choosing "03"
    // gives index 2.
    o.Motivo = std::max(0, cbMotivo->currentIndex());
}

void TFrmSpedSf::NomeCaminho()
{
    Proteger(QString(), [this] {
        // The name is made from Opcoes, so they are read first. The method thus has a second
        // effect that cxGerarClick depends on: it brings the options up to date.
        LerOpcoes();
        edArq->setText(m_geracao->NomeCaminho());
    });
}

void TFrmSpedSf::PeriodoAlterado()
{
    // Replaces an inventory date the user typed, so the period has to be settled first. Both dates
    // are passed, and the base handlers have already moved the second one when this is called.
    dtInventario->setDate(TGeracaoSpedFiscal::DataInventarioPadrao(dtIni->date(), dtFim->date()));
}

void TFrmSpedSf::ckInventarioClick()
{
    dtInventario->setEnabled(ckInventario->isChecked());
    cbMotivo->setEnabled(ckInventario->isChecked());
}

void TFrmSpedSf::cxGerarClick()
{
    // The key reaches this method without going through the button, so the button's disabled state
    // has to be tested here too.
    if (m_geracao->Rodando() || !cxGerar->isEnabled()) return;
    NomeCaminho(); // the options as they are on the screen now
    m_geracao->cxGerarClick(); // catches everything and shows its messages
    // The call above returns only when the run is over, so its messages are complete by now.
    MostrarErros();
}

void TFrmSpedSf::ProgressoAlterado(bool emCurso)
{
    // The rows cannot be edited during a run. Afterwards Configurar1601 decides again whether the
    // tab is open to the user and, if so, reloads the grid.
    if (emCurso)
        ts1601->setEnabled(false);
    else
        Configurar1601();
}

// --- "Dados 1601" ------------------------------------------------------------------------------

void TFrmSpedSf::Configurar1601()
{
    // Starts as false so that a failed query leaves the tab closed and the grid unloaded.
    bool manual = false;
    try {
        manual = m_1601.MantidoManualmente(cbEmpresa->currentData().toInt());
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Erro ao carregar dados: ") + QString::fromUtf8(e.what()));
    }
    ts1601->setEnabled(manual);
    PageControl1->setTabEnabled(PageControl1->indexOf(ts1601), manual);
    DBGrid1->setEnabled(manual);
    cxApagarDados->setEnabled(manual);
    if (manual) CarregarGrade();
}

void TFrmSpedSf::CarregarGrade()
{
    Proteger(QStringLiteral("Erro ao carregar dados: "), [this] {
        // Read before the table is cleared: if the query fails, the rows already on the screen
        // remain.
        const std::vector<TLinha1601> linhas = m_1601.Linhas();
        m_carregando = true;
        DBGrid1->setRowCount(0);
        for (const TLinha1601& l : linhas) {
            const int r = DBGrid1->rowCount();
            DBGrid1->insertRow(r);
            auto* i0 = new QTableWidgetItem(l.codPartIp);
            // The row's code is not shown; it travels with the first cell, where GravarLinha and
            // qry1601NewRecord look it up.
            i0->setData(Qt::UserRole, l.codigo);
            DBGrid1->setItem(r, 0, i0);
            DBGrid1->setItem(r, 1, new QTableWidgetItem(l.codPartIt));
            DBGrid1->setItem(r, 2, new QTableWidgetItem(Dinheiro(l.totVs)));
            DBGrid1->setItem(r, 3, new QTableWidgetItem(Dinheiro(l.totIss)));
            DBGrid1->setItem(r, 4, new QTableWidgetItem(Dinheiro(l.totOutros)));
        }
        m_carregando = false;
    });
    // Repeated outside Proteger because an exception skips the reset inside. With the flag left
    // on, later edits would be ignored without a word.
    m_carregando = false;
}

void TFrmSpedSf::DBGrid1Enter()
{
    try {
        // If the query raises, the assignment does not happen and the editors keep offering the
        // earlier list.
        m_administradores = m_1601.Administradores();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Erro ao carregar dados: ") + QString::fromUtf8(e.what()));
    }
}

void TFrmSpedSf::qry1601NewRecord()
{
    Proteger(QStringLiteral("Erro ao carregar dados: "), [this] {
        const TLinha1601 l = m_1601.Novo();
        m_carregando = true;
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        auto* i0 = new QTableWidgetItem(QString());
        // A new row takes the code after the highest one shown.
        int codigo = l.codigo;
        // Rows on the screen that GravarLinha has not written yet count as well. With Novo giving
        // 5 and codes 4 and 7 shown, the result goes 5, 5, 8, so the new row cannot share a code
        // with one in the grid.
        for (int i = 0; i < r; ++i) codigo = std::max(codigo, DBGrid1->item(i, 0)->data(Qt::UserRole).toInt() + 1);
        i0->setData(Qt::UserRole, codigo);
        DBGrid1->setItem(r, 0, i0);
        DBGrid1->setItem(r, 1, new QTableWidgetItem(QString()));
        // Amounts start as zero and not blank, so each cell holds a number for LerValor when the
        // row is first written.
        for (int c = 2; c < 5; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(Dinheiro(Currency())));
        m_carregando = false;
        // The row exists only in the grid so far. The cursor goes to the administrator, the value
        // it needs before GravarLinha will keep it.
        DBGrid1->setCurrentCell(r, 0);
    });
    m_carregando = false;
}

void TFrmSpedSf::GravarLinha(int linha)
{
    if (linha < 0 || linha >= DBGrid1->rowCount()) return;
    // A cell without an item reads as empty text, which a row still being built can have.
    auto texto = [&](int c) { return DBGrid1->item(linha, c) ? DBGrid1->item(linha, c)->text() : QString(); };
    TLinha1601 l;
    l.codigo = DBGrid1->item(linha, 0) ? DBGrid1->item(linha, 0)->data(Qt::UserRole).toInt() : 0;
    // The cell may hold the full text of a list choice; only the participant code taken from it is
    // stored.
    l.codPartIp = TDados1601::CodigoParticipante(texto(0));
    l.codPartIt = texto(1).trimmed();
    if (l.codigo <= 0 || l.codPartIp.isEmpty()) return; // kept once it names its administrator
    // Same order as columns 2 to 4, so column 3 fills `valores[1]`, the service total.
    Currency* valores[] = {&l.totVs, &l.totIss, &l.totOutros};
    for (int c = 2; c < 5; ++c) {
        const auto v = TDados1601::LerValor(texto(c));
        if (!v) {
            TDialogo::Avisar(kTitulo, QStringLiteral("Valor inválido: ") + texto(c));
            // One unreadable amount stops the whole row: nothing is written and the typed text
            // stays in its cell to be corrected.
            return;
        }
        *valores[c - 2] = *v;
    }
    Proteger(QStringLiteral("Erro ao gravar os dados: "), [&] {
        m_1601.Gravar(l);
        // The setText below fires itemChanged again; the flag stops the method from calling itself
        // and writing the row twice.
        m_carregando = true;
        // Replaces the chosen text with the bare code, after Gravar, so a failed write leaves what
        // the user entered.
        DBGrid1->item(linha, 0)->setText(l.codPartIp);
        m_carregando = false;
    });
    m_carregando = false;
}

void TFrmSpedSf::cxApagarDadosClick()
{
    if (!TDialogo::Confirmar(kTitulo, QStringLiteral("Tem certeza de que deseja apagar todos os dados?"))) return;
    // Proteger is not used here because it would hide the failure, and the grid must not be
    // reloaded when the deletion did not go through.
    try {
        m_1601.ApagarTodos();
    } catch (const EFiscException& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Erro ao apagar os dados: ") + e.Message());
        return;
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Erro ao apagar os dados: ") + QString::fromUtf8(e.what()));
        return;
    }
    CarregarGrade();
}

bool TFrmSpedSf::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int linha = DBGrid1->currentRow();
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // DBGrid1KeyPress: Enter goes to the next column.
            const int coluna = DBGrid1->currentColumn();
            // From column 1 Enter goes to column 2; from the last column it goes to the first cell
            // of the next row, and in the last row it stays where it is.
            if (coluna + 1 < DBGrid1->columnCount())
                DBGrid1->setCurrentCell(linha, coluna + 1);
            else if (linha + 1 < DBGrid1->rowCount())
                DBGrid1->setCurrentCell(linha + 1, 0);
            // Returning true keeps the key from the table's own handling.
            return true;
        }
        // Down adds a row only from the last one. In an empty grid the current row is -1 and so is
        // rowCount() - 1, so Down also creates the first row.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && linha == DBGrid1->rowCount() - 1)) {
            qry1601NewRecord();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
