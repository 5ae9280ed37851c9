/*
 * Shows the NF-e listed for the company in a grid and lets the operator act on the current one;
 * searching, sending and importing are left to m_manifesto. Reloads go through Filtrar, which
 * reads dates, search text and tab into m_filtro, asks for the rows and hands them to preencher.
 * Grid row r is m_linhas[r], and Atual returns a pointer into that vector, so handlers copy what
 * they need before a reload. Buttons and function keys end in the same handlers. m_mostrado and
 * m_preenchendo hold back signals raised while the window is built or the grid is filled.
 */
#include "backoffice/compras/telas/FrmManifesto.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/compras/ListaCompras.h"
#include "backoffice/compras/telas/CoresGrade.h"
#include "backoffice/compras/telas/FrmChaveAcesso.h"
#include "backoffice/compras/telas/FrmXml.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QFontMetrics>

#include <algorithm>
#include <exception>

using namespace uFiltroManifesto;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Formats with Brazilian separators and two places, so 1234.5 becomes "1.234,50". The conversion
// to double serves the display; sums are made on Currency before they get here.
QString Moeda(const Currency& v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}

// The supplier NF-e import on the XML already read: the import starts as soon as it shows.
void ImportarNaTela(QWidget* pai, const QString& xml)
{
    // Dados is a global pointer that may still be null; without it there is nothing to import into
    // and the call ends silently.
    if (!Dados) return;
    TFrmXml::ImportarXml(*Dados, TXmlRecebido{xml, {}}, pai);
}

} // namespace

// Returns a reference to one static function shared by the whole process: assigning to it replaces
// the importer for every later F6, in windows already open too, since btnGerarClick looks it up at
// the moment of the call.
TFrmManifesto::TImportador& TFrmManifesto::Importador()
{
    static TImportador importador = &ImportarNaTela;
    return importador;
}

// Registers a factory, not a window: the lambda runs when the screen is asked for, which is why
// Dados is tested inside it.
void TFrmManifesto::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmManifesto"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // One screen per run, kept while its tab lives.
        static QPointer<TFrmManifesto> unica;
        // The QPointer turns null by itself when the closed window is deleted (WA_DeleteOnClose),
        // so the next request builds a new one. While the window lives, the same one is returned
        // and the new parent is ignored.
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new TFrmManifesto(*Dados, parent);
        return unica.data();
    });
}

// The steps depend on each other: montar creates the widgets that the dates, the permissions and
// the environment banner then write to. No rows are read here; the first list waits for showEvent.
TFrmManifesto::TFrmManifesto(TDados& dados, QWidget* parent, TServicosManifesto servicos)
    : QWidget(parent), FDados(dados), m_manifesto(std::make_unique<TManifestoNFe>(dados, std::move(servicos)))
{
    setObjectName(QStringLiteral("FrmManifesto"));
    setWindowTitle(QStringLiteral("Notas recebidas da SEFAZ"));
    setAttribute(Qt::WA_DeleteOnClose);
    FDados.aMenu = QStringLiteral("MnNotasFornecedorLerXML");
    m_direitos = TDireitosTela::Ler(FDados, QStringLiteral("MnNotasFornecedorLerXML"), QStringLiteral("TFrmManifesto"));
    m_filtro = m_manifesto->FiltroInicial();
    montar();
    edtDataIni->setText(m_filtro.inicio.toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(m_filtro.fim.toString(QStringLiteral("dd/MM/yyyy")));
    AplicarPermissoes();
    const bool homologacao = m_manifesto->EmHomologacao();
    lblAmbiente->setVisible(homologacao);
}

// ~QWidget deletes the child widgets after this class's members are already gone, while the
// connections still stand. Cutting the search box first keeps a late textChanged from reaching
// Filtrar on a half-destroyed window.
TFrmManifesto::~TFrmManifesto()
{
    if (edtLocalizar) edtLocalizar->disconnect(this);
}

void TFrmManifesto::montar()
{
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent, which
    // needs DBGrid1, does not run at this point, before the grid exists.
    resize(1100, 640);
    auto* raiz = new QVBoxLayout(this);

    lblAmbiente = new QLabel(u("AMBIENTE DE HOMOLOGAÇÃO (testes): a SEFAZ não tem notas reais aqui."), this);
    lblAmbiente->setObjectName(QStringLiteral("lblAmbiente"));
    lblAmbiente->setStyleSheet(QStringLiteral("background: #FFF4CE; color: #5C3C00; padding: 6px; font-weight: bold;"));
    raiz->addWidget(lblAmbiente);

    auto* topo = new QHBoxLayout;
    auto* periodo = new QVBoxLayout;
    periodo->addWidget(new QLabel(u("Período"), this));
    auto* datas = new QHBoxLayout;
    edtDataIni = CampoDataTela("edtDataIni", this);
    edtDataFim = CampoDataTela("edtDataFim", this);
    datas->addWidget(edtDataIni);
    datas->addWidget(new QLabel(u("até"), this));
    datas->addWidget(edtDataFim);
    periodo->addLayout(datas);
    topo->addLayout(periodo);
    btnFiltrar = BotaoTela("btnFiltrar", u("Filtrar Período"), this);
    topo->addWidget(btnFiltrar);
    auto* busca = new QVBoxLayout;
    lblLocalizar = new QLabel(QStringLiteral("Localizar <<") + Titulo(kEntrada) + QStringLiteral(">>"), this);
    lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    edtLocalizar = CampoTela("edtLocalizar", this, 44);
    Maiusculas(edtLocalizar);
    busca->addWidget(lblLocalizar);
    busca->addWidget(edtLocalizar);
    topo->addLayout(busca, 1);
    auto* contadores = new QVBoxLayout;
    lblNotas = new QLabel(QStringLiteral("NOTAS: 0"), this);
    lblNotas->setObjectName(QStringLiteral("lblNotas"));
    lblTotal = new QLabel(QStringLiteral("TOTAL DE NF-e: 0,00"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    for (QLabel* l : {lblNotas, lblTotal}) {
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        contadores->addWidget(l);
    }
    topo->addLayout(contadores);
    raiz->addLayout(topo);

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    for (const QString& t : Abas()) TabSet1->addTab(t);
    raiz->addWidget(TabSet1);

    DBGrid1 = GradeLista("DBGrid1", kColunas, this);
    // AjustarColunas and preencher fetch these header items by index without testing for null, so
    // each of the kColunas columns needs its item here.
    for (int i = 0; i < kColunas; ++i) DBGrid1->setHorizontalHeaderItem(i, new QTableWidgetItem(Titulo(i)));
    raiz->addWidget(DBGrid1, 1);

    auto* linhaChave = new QHBoxLayout;
    linhaChave->addWidget(new QLabel(QStringLiteral("CHAVE NF-e"), this));
    edtChave = CampoTela("edtChave", this, 44);
    edtChave->setReadOnly(true);
    linhaChave->addWidget(edtChave, 1);
    raiz->addLayout(linhaChave);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    raiz->addWidget(lblStatus);

    auto* botoes = new QHBoxLayout;
    btnChave = BotaoTela("btnChave", u("F2 · Por Chave"), this);
    btnBuscar = BotaoTela("btnBuscar", u("F3 · Buscar"), this);
    btnAceitar = BotaoTela("btnAceitar", u("F4 · Aceitar"), this);
    btnRecusar = BotaoTela("btnRecusar", u("F5 · Recusar"), this);
    btnGerar = BotaoTela("btnGerar", u("F6 · Gerar"), this);
    btnCiencia = BotaoTela("btnCiencia", u("F7 · Ciência"), this);
    btnFechar = BotaoTela("btnFechar", u("ESC · Fechar"), this);
    btnChave->setToolTip(u("Busca UMA nota pela chave de acesso de 44 dígitos que você digitar"));
    btnBuscar->setToolTip(u("Consulta a SEFAZ e traz as notas emitidas contra o seu CNPJ. A SEFAZ só disponibiliza "
                            "notas com até 90 dias de emissão."));
    btnAceitar->setToolTip(u("Confirma a operação: você reconhece a compra desta nota"));
    btnRecusar->setToolTip(u("Desconhecimento da Operação: declara a SEFAZ que esta nota NAO e sua"));
    btnGerar->setToolTip(u("Gera o lançamento de compra a partir da nota selecionada"));
    btnCiencia->setToolTip(u("Ciência da Operação: avisa a SEFAZ que você viu a nota e libera o XML completo para baixar"));
    for (QPushButton* b : {btnChave, btnBuscar, btnAceitar, btnRecusar, btnGerar, btnCiencia}) botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    connect(btnChave, &QPushButton::clicked, this, [this] { btnChaveClick(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnAceitar, &QPushButton::clicked, this, [this] { btnAceitarClick(); });
    connect(btnRecusar, &QPushButton::clicked, this, [this] { btnRecusarClick(); });
    connect(btnGerar, &QPushButton::clicked, this, [this] { btnGerarClick(); });
    connect(btnCiencia, &QPushButton::clicked, this, [this] { btnCienciaClick(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    // Reports the current and the previous row. Both are repainted because the highlight leaves
    // one and enters the other, then the key box and the buttons follow the new note.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int antes, int) {
        // preencher moves the current row while it rebuilds the grid; it sets the key and the
        // buttons itself once the rows are complete.
        if (m_preenchendo) return;
        RepintarLinhasGrade(DBGrid1, r, antes);
        const TNotaManifesto* n = Atual();
        edtChave->setText(n ? n->Chave : QString());
        AjustarBotoes();
    });
    // Connected after the tabs were added, because adding the first tab to an empty QTabBar
    // already emits currentChanged. TabSet1Change also tests m_mostrado.
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int a) { TabSet1Change(a); });
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] {
        // Each change of the text reloads the list, but not before the first show, when the
        // filter's column and order have not been set yet.
        if (m_mostrado) Filtrar();
    });

    FTeclas = new TTeclasTela(this);
    // The action keys go through atalho because calling a handler directly would bypass the hidden
    // or disabled state of its button. F12 and Esc have no permission to respect and act directly.
    FTeclas->Ao(Qt::Key_F2, [this] { atalho(btnChave, &TFrmManifesto::btnChaveClick); });
    FTeclas->Ao(Qt::Key_F3, [this] { atalho(btnBuscar, &TFrmManifesto::btnBuscarClick); });
    FTeclas->Ao(Qt::Key_F4, [this] { atalho(btnAceitar, &TFrmManifesto::btnAceitarClick); });
    FTeclas->Ao(Qt::Key_F5, [this] { atalho(btnRecusar, &TFrmManifesto::btnRecusarClick); });
    FTeclas->Ao(Qt::Key_F6, [this] { atalho(btnGerar, &TFrmManifesto::btnGerarClick); });
    FTeclas->Ao(Qt::Key_F7, [this] { atalho(btnCiencia, &TFrmManifesto::btnCienciaClick); });
    FTeclas->Ao(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
    FTeclas->Ao(Qt::Key_Escape, [this] { close(); });
}

void TFrmManifesto::atalho(QPushButton* b, void (TFrmManifesto::*acao)())
{
    // isVisible is also false while the window itself is hidden, so a key has no effect then,
    // whatever the button's own state.
    if (b->isVisible() && b->isEnabled()) (this->*acao)();
}

void TFrmManifesto::AplicarPermissoes()
{
    // The five actions are the EDITAR right's; without it they are hidden and their keys do nothing.
    for (QPushButton* b : {btnChave, btnBuscar, btnAceitar, btnRecusar, btnGerar, btnCiencia})
        b->setVisible(m_direitos.alterar);
}

// With no current note an empty status is passed, so the rule for "nothing selected" comes from
// TManifestoNFe::Botoes as well. btnChave and btnBuscar are left out because they do not depend on
// a note.
void TFrmManifesto::AjustarBotoes()
{
    const TNotaManifesto* n = Atual();
    const TBotoesManifesto b = TManifestoNFe::Botoes(n ? n->Situacao : QString());
    btnAceitar->setEnabled(b.Aceitar);
    btnRecusar->setEnabled(b.Recusar);
    btnCiencia->setEnabled(b.Ciencia);
    btnGerar->setEnabled(b.Gerar);
}

// Null when no row is current or the row lies outside m_linhas. The pointer refers into the vector
// and dies when Filtrar assigns a new list, so it must not be kept across a reload or a dialog.
const TNotaManifesto* TFrmManifesto::Atual() const
{
    const int r = DBGrid1 ? DBGrid1->currentRow() : -1;
    return r >= 0 && r < m_linhas.size() ? &m_linhas[r] : nullptr;
}

void TFrmManifesto::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Set on each show, not just the first, so vForm points at this window again when it comes
    // back to the front after being hidden.
    FDados.vForm = this;
    if (m_mostrado) return;
    m_mostrado = true;
    // Column and direction are set first and then the same column is "clicked", so the opening
    // order is what OrdemAposClique gives for a click on a column already sorted " ASC". That
    // click also loads the first list.
    m_filtro.idx = kEntrada;
    m_filtro.ordem = QStringLiteral(" ASC");
    AjustarColunas();
    DBGrid1TitleClick(kEntrada);
}

void TFrmManifesto::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustarColunas();
}

void TFrmManifesto::AjustarColunas()
{
    // Before the first layout the viewport may have no width; the window's initial 1100 is then
    // used as the base.
    const int largura = DBGrid1->viewport()->width() > 0 ? width() : 1100;
    // The share of the width, never narrower than the title marked as the sort column.
    for (int i = 0; i < kColunas; ++i) {
        QFont negrito = DBGrid1->horizontalHeader()->font();
        negrito.setBold(true);
        const int titulo = QFontMetrics(negrito).horizontalAdvance(QStringLiteral(">>") + Titulo(i)) + 24;
        // Adding 0.5 before the cast rounds to the nearest pixel: a share of 0.08 on a width of
        // 1110 gives 88.8 and becomes 89. If the bold title needs 120, the column gets 120.
        DBGrid1->setColumnWidth(i, std::max(int(largura * Largura(i) + 0.5), titulo));
    }
}

// Copies the two typed dates into m_filtro, but only when both are valid, so a bad date leaves the
// former period whole. "31/02/2024" fits the mask, yet it is no calendar date and is refused, with
// the text shown in the message.
bool TFrmManifesto::lerPeriodo()
{
    const QDate ini = QDate::fromString(edtDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(edtDataFim->text(), QStringLiteral("dd/MM/yyyy"));
    if (!ini.isValid() || !fim.isValid()) {
        TDialogo::Mensagem(u("'%1' não é uma data válida").arg(!ini.isValid() ? edtDataIni->text() : edtDataFim->text()));
        return false;
    }
    m_filtro.inicio = ini;
    m_filtro.fim = fim;
    return true;
}

// Reads the criteria from the widgets on each call, so a caller just changes a widget and calls
// it. With an invalid date or a failed query it returns early and the former rows stay on screen.
void TFrmManifesto::Filtrar()
{
    if (!lerPeriodo()) return;
    m_filtro.texto = edtLocalizar->text();
    // QTabBar answers -1 when no tab is current; the first tab is used then.
    m_filtro.aba = TabSet1->currentIndex() < 0 ? 0 : TabSet1->currentIndex();
    const TNotaManifesto* a = Atual();
    // Only the Codigo is kept, because the assignment to m_linhas below invalidates the pointer in
    // a. preencher looks for this code to keep the same note current after the reload.
    const int atual = a ? a->Codigo : 0;
    try {
        m_linhas = m_manifesto->Listar(m_filtro);
    } catch (const std::exception& e) {
        TLog::Erro(TManifestoNFe::kModulo, QStringLiteral("lista de notas"), QString::fromUtf8(e.what()));
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return;
    }
    preencher(atual);
}

// Rebuilds titles, rows and counters from m_linhas. atual is the Codigo of the note to make
// current again, or 0 when there was none.
void TFrmManifesto::preencher(int atual)
{
    // Silences the currentCellChanged handler: until the grid is filled, its rows do not match
    // m_linhas.
    m_preenchendo = true;
    for (int i = 0; i < kColunas; ++i) {
        QTableWidgetItem* h = DBGrid1->horizontalHeaderItem(i);
        h->setText(i == m_filtro.idx ? QStringLiteral(">>") + Titulo(i) : Titulo(i));
        QFont f = h->font();
        f.setBold(i == m_filtro.idx);
        h->setFont(f);
    }
    QVector<QStringList> linhas;
    Currency total;
    int pos = -1;
    for (int r = 0; r < m_linhas.size(); ++r) {
        const TNotaManifesto& n = m_linhas[r];
        if (n.Codigo == atual) pos = r;
        total += n.Valor;
        // The texts follow the column order, so a new column has to be added here as well as in
        // the titles and widths that are read by index.
        linhas << QStringList{n.Entrada.toString(QStringLiteral("dd/MM/yyyy")),
                              n.Emissao.toString(QStringLiteral("dd/MM/yyyy")),
                              n.Numero,
                              n.Chave,
                              n.Cnpj,
                              n.Nome,
                              n.Nsu,
                              Moeda(n.Valor)};
    }
    // The former note stays current if it is still listed; otherwise the first row is taken, or -1
    // for an empty list. With the old note gone and 12 rows read, row 0 becomes current.
    PreencherGrade(DBGrid1, linhas, {kNumero, kNsu, kTotal}, pos >= 0 ? pos : (linhas.isEmpty() ? -1 : 0));
    PintarLinhasGrade(DBGrid1);
    lblNotas->setText(QStringLiteral("NOTAS: %1").arg(m_linhas.size()));
    lblTotal->setText(QStringLiteral("TOTAL DE NF-e: ") + Moeda(total));
    const TNotaManifesto* n = Atual();
    // The handler was silent during the fill, so the key box is brought up to date here, and the
    // buttons just below.
    edtChave->setText(n ? n->Chave : QString());
    m_preenchendo = false;
    AjustarBotoes();
}

void TFrmManifesto::DBGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= kColunas) return;
    // The new direction depends on the previously sorted column, so it is worked out before idx is
    // overwritten; swapped, every click would look like a second click on the same column.
    m_filtro.ordem = OrdemAposClique(m_filtro.idx, m_filtro.ordem, coluna);
    m_filtro.idx = coluna;
    lblLocalizar->setText(QStringLiteral("Localizar <<") + Titulo(coluna) + QStringLiteral(">>"));
    Filtrar();
}

void TFrmManifesto::TabSet1Change(int)
{
    if (m_mostrado) Filtrar();
}

void TFrmManifesto::btnFiltrarClick()
{
    if (!TextoDeBuscaValido(edtLocalizar->text())) {
        TDialogo::Mensagem(u("Digite apenas letras e números, sem espaços."));
        edtLocalizar->setFocus();
        return;
    }
    Filtrar();
    edtLocalizar->setFocus();
}

void TFrmManifesto::LocalizarPorChave(const QString& chave)
{
    // Goes to the first tab, where the row is looked for below. If another tab was current, the
    // change itself already reloads the list.
    TabSet1->setCurrentIndex(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool inseriu = false;
    try {
        inseriu = m_manifesto->LocalizarPorChave(chave);
    } catch (const std::exception& e) {
        // The waiting cursor is taken off before the message, so the operator does not see it over
        // the dialog. Each exit restores it once, matching the single set above.
        QApplication::restoreOverrideCursor();
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // When nothing was inserted, the list on screen is kept as it is and only searched.
    if (inseriu) Filtrar();
    // The note just brought (or already listed) becomes the current row.
    QString k;
    // A key typed or pasted with separators is reduced to its digits before the comparison: "3524
    // 0112" becomes "35240112".
    for (const QChar c : chave)
        if (c.isDigit()) k += c;
    // Moving the current cell runs the connected handler, which fills the key box and sets the
    // buttons. If the filter leaves the note out of the list, the current row does not change.
    for (int r = 0; r < m_linhas.size(); ++r)
        if (m_linhas[r].Chave == k) DBGrid1->setCurrentCell(r, 0);
}

void TFrmManifesto::btnChaveClick()
{
    // Disabled while the dialog is open and the search runs; atalho then ignores F2 too, so a
    // second request cannot start on top of this one.
    btnChave->setEnabled(false);
    QString chave;
    if (TfrmChaveAcesso::Pedir(chave, this)) LocalizarPorChave(chave);
    btnChave->setEnabled(true);
}

void TFrmManifesto::btnBuscarClick()
{
    btnChave->setEnabled(false);
    btnBuscar->setEnabled(false);
    TabSet1->setCurrentIndex(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor undoes the cursor and the two disabled buttons on every way out, the return
    // in the catch included. Anything disabled above must be re-enabled here.
    struct Restaurar
    {
        TFrmManifesto* t;
        ~Restaurar()
        {
            QApplication::restoreOverrideCursor();
            t->btnChave->setEnabled(true);
            t->btnBuscar->setEnabled(true);
        }
    } restaurar{this};
    // Starts as the failed outcome, so r has a defined value whatever happens in the call.
    TResultadoBusca r = TResultadoBusca::Falhou;
    try {
        r = m_manifesto->Buscar();
    } catch (const std::exception& e) {
        // The list is reloaded after an error as well, so the grid shows what is stored now and
        // not what was there before the search.
        Filtrar();
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return;
    }
    Filtrar();
    switch (r) {
    case TResultadoBusca::Bloqueada: lblStatus->setText(u("Busca bloqueada: a SEFAZ pede 1 hora entre consultas sem novidade.")); break;
    case TResultadoBusca::SemNovidade: lblStatus->setText(u("Consulta concluída: nenhum documento novo.")); break;
    case TResultadoBusca::Concluida: lblStatus->setText(u("Consulta concluída.")); break;
    case TResultadoBusca::Incompleta: lblStatus->setText(u("Ainda há documentos na SEFAZ: clique em Buscar de novo.")); break;
    case TResultadoBusca::Falhou: lblStatus->setText(u("A consulta não foi concluída.")); break;
    }
}

// Shared path of F4, F5 and F7: log the click, ask, send, reload. botao goes to the log and is
// read as Latin-1, so it must hold plain ASCII letters.
void TFrmManifesto::manifestar(TFiscTipoEvento tipo, const char* botao, const QString& pergunta)
{
    const TNotaManifesto* n = Atual();
    if (!n) return;
    // A copy, because the confirmation dialog runs an event loop in which a reload could replace
    // m_linhas and leave n dangling.
    const TNotaManifesto nota = *n;
    TLog::Passo(TManifestoNFe::kModulo, QString::fromLatin1(botao) + QStringLiteral(" clicado"), TManifestoNFe::DescreverNota(&nota));
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), pergunta)) {
        TLog::Info(TManifestoNFe::kModulo, QString::fromLatin1(botao) + QStringLiteral(" cancelado no dialogo"),
                   TManifestoNFe::DescreverNota(&nota));
        return;
    }
    try {
        m_manifesto->EnviarManifestacao(nota.Codigo, nota.Chave, FDados.Empresa(QStringLiteral("CNPJ")).toString(), tipo);
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
    // Runs after success and failure alike, so rows and buttons follow the status now stored. A
    // cancelled question returned earlier and changes nothing.
    Filtrar();
}

void TFrmManifesto::btnAceitarClick()
{
    manifestar(TFiscTipoEvento::teManifDestConfirmacao, "F4 Confirmar", u("Confirma Conhecimento da Nota ?"));
}

void TFrmManifesto::btnRecusarClick()
{
    manifestar(TFiscTipoEvento::teManifDestDesconhecimento, "F5 Recusar", u("Confirma Desconhecimento da Nota ?"));
}

void TFrmManifesto::btnCienciaClick()
{
    manifestar(TFiscTipoEvento::teManifDestCiencia, "F7 Ciencia", u("Confirma Ciência da Operação desta Nota ?"));
}

void TFrmManifesto::btnGerarClick()
{
    const TNotaManifesto* n = Atual();
    if (!n) {
        TDialogo::Mensagem(u("Não existe XML a ser lido!"));
        return;
    }
    // The keyboard path has tested this already; here it also covers calls made straight to the
    // method and a note whose status does not allow the import.
    if (!btnGerar->isEnabled()) return;
    // The code is copied because the modal import may outlast the vector that n points into.
    const int codigo = n->Codigo;
    // There is no matching enable below: the reload ends in AjustarBotoes, which decides the state
    // from the note's new status.
    btnGerar->setEnabled(false);
    try {
        // Gerar hands the note's XML to this callback, and the importer is opened with this window
        // as parent. The list is read again after it returns.
        m_manifesto->Gerar(codigo, [this](const QString& xml) { Importador()(this, xml); });
    } catch (const std::exception& e) {
        Filtrar();
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return;
    }
    Filtrar();
}
