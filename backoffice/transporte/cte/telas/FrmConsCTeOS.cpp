/*
 * Shows the CT-e OS list and the dialog that edits one of its rows. The dialog moves values
 * between its widgets and m_edicao by column name: mostrar reads them, btnSalvarClick writes them
 * back and saves. The list loads its rows through Filtrar, which ends in AtualizaBotoes, so the
 * enabled buttons follow the status of the current row. Several row actions share naLinha, which
 * does the checks, the error report and the refresh around them. The rights decide which buttons
 * are visible, the status which are enabled.
 */
#include "backoffice/transporte/cte/telas/FrmConsCTeOS.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/transporte/cte/telas/ComumCTe.h"
#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transporte {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Two decimals with a decimal comma, the form that dinheiroDe reads back.
QString dinheiroTexto(const Currency& c)
{
    return c.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Points are dropped as thousands separators before the comma becomes the decimal point:
// "1.234,56" turns into "1234,56" and then "1234.56". The other order would remove the decimal
// point too. A typed point therefore never marks decimals: "12.50" is read as 1250. An empty box
// counts as 0.
QVariant dinheiroDe(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) t = QStringLiteral("0");
    return QVariant::fromValue(Currency::fromVariant(QVariant(t)));
}

// Entry 0 is blank and carries a null value, so "nothing chosen" can be shown and saved; escolher
// relies on it being there.
void preencher(QComboBox* c, const std::vector<std::pair<int, QString>>& itens)
{
    c->clear();
    c->addItem(QString(), QVariant());
    for (const auto& [codigo, nome] : itens) c->addItem(nome, codigo);
}

// Selects by the code stored in the entry, not by its text. A null value, or a code the list does
// not contain (findData gives -1), selects the blank entry 0, so the list must be filled
// beforehand.
void escolher(QComboBox* c, const QVariant& v)
{
    const int i = v.isNull() ? 0 : c->findData(v.toInt());
    c->setCurrentIndex(i < 0 ? 0 : i);
}

// A length of 0 leaves the line edit's default limit. With maiusculas, typed text is turned into
// capitals at once; text set by the program is left as it is, since textEdited reports only the
// user's edits.
QLineEdit* caixa(const char* nome, QWidget* pai, int tamanho = 0, bool maiusculas = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho) e->setMaxLength(tamanho);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText moves the cursor to the end, so its position is kept and restored: typing b
            // between A and C gives "ABC" with the cursor still after the B. As setText does not
            // emit textEdited, the handler does not call itself.
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        });
    return e;
}

QComboBox* combo(const char* nome, QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

} // namespace

// Works with a single live window, which is returned again while it is open. Closing deletes it
// and thereby clears the QPointer, so the next request creates another; there is none without the
// global Dados. MnCTEOS is the menu name used when the item has none.
void RegistrarListaCTeOS()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsCTe"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        if (!Dados) return nullptr;
        static QPointer<TfrmConsCTe> unica;
        if (unica) return unica.data();
        unica = new TfrmConsCTe(*Dados, item.AMenu().isEmpty() ? QStringLiteral("MnCTEOS") : item.AMenu(), parent);
        return unica.data();
    });
}

// --- Editor ------------------------------------------------------------------------------------

TfrmCadCTeOS::TfrmCadCTeOS(TDados& dados, QWidget* parent) : QDialog(parent), m_edicao(dados)
{
    // Only the widgets are built here. The choice lists and the values arrive with Novo or Abrir,
    // one of which must run before the dialog is shown.
    setObjectName(QStringLiteral("frmCadCTeOS"));
    setWindowTitle(QStringLiteral("Cadastro de CTe OS"));
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QFormLayout;
    cbTomador = combo("cbTomador", this);
    cbTransportadora = combo("cbTransportadora", this);
    cbCfop = combo("cbCfop", this);
    cbOrigem = combo("cbOrigem", this);
    cbDestino = combo("cbDestino", this);
    edtNumero = new QSpinBox(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    // The spin box clamps what it is given: a row whose number is 0 appears as 1, and 1 is what
    // saving then writes.
    edtNumero->setRange(1, 999999999);
    cab->addRow(u("Tomador do Serviço"), cbTomador);
    cab->addRow(QStringLiteral("Transportadora"), cbTransportadora);
    cab->addRow(QStringLiteral("CFOP"), cbCfop);
    cab->addRow(u("Municípo de Origem "), cbOrigem);
    cab->addRow(u("Municípo de Destino"), cbDestino);
    cab->addRow(u("Número CTe"), edtNumero);
    raiz->addLayout(cab);

    auto* abas = new QTabWidget(this);
    auto* servico = new QWidget(abas);
    auto* ls = new QFormLayout(servico);
    edtDescricao = caixa("edtDescricao", servico, 30, true);
    edtQtd = caixa("edtQtd", servico);
    cbTipoServico = combo("cbTipoServico", servico);
    // A fixed list filled once, without the blank entry that preencher adds, so some type is
    // selected whenever the list has entries.
    for (const auto& [codigo, nome] : TEdicaoCTeOS::TiposServico()) cbTipoServico->addItem(nome, codigo);
    ls->addRow(u("Descrição do Serviço"), edtDescricao);
    ls->addRow(QStringLiteral("Quantidade"), edtQtd);
    ls->addRow(u("Tipo de Serviço"), cbTipoServico);
    abas->addTab(servico, u("Descrição do Serviço"));

    auto* totais = new QWidget(abas);
    auto* lt = new QFormLayout(totais);
    edtTotal = caixa("edtTotal", totais);
    edtRecebido = caixa("edtRecebido", totais);
    edtPis = caixa("edtPis", totais);
    edtCofins = caixa("edtCofins", totais);
    edtInss = caixa("edtInss", totais);
    edtIr = caixa("edtIr", totais);
    edtClss = caixa("edtClss", totais);
    edtTributos = caixa("edtTributos", totais);
    lt->addRow(u("Total Serviço:"), edtTotal);
    lt->addRow(u("Valor à Receber:"), edtRecebido);
    lt->addRow(QStringLiteral("Valor Pis:"), edtPis);
    lt->addRow(QStringLiteral("Valor Cofins:"), edtCofins);
    lt->addRow(QStringLiteral("Valor INSS:"), edtInss);
    lt->addRow(QStringLiteral("Valor IR:"), edtIr);
    lt->addRow(QStringLiteral("Valor CLSS"), edtClss);
    lt->addRow(QStringLiteral("Totais de Tributo:"), edtTributos);
    abas->addTab(totais, QStringLiteral("Totais"));

    auto* adic = new QWidget(abas);
    auto* la = new QFormLayout(adic);
    cbRespSeg = combo("cbRespSeg", adic);
    // Each entry's stored value equals its index, 0 to 5. mostrar selects by index while
    // btnSalvarClick saves the stored value, so the order of these names is part of the saved
    // data, and a new name also needs a higher bound in mostrar.
    int i = 0;
    for (const char* r : {"Remetente", "Expedidor", "Recebedor", "Destinatario", "EmitenteCTe", "TomadorServico"})
        cbRespSeg->addItem(QString::fromLatin1(r), i++);
    edtApolice = caixa("edtApolice", adic, 20, true);
    edtSeguradora = caixa("edtSeguradora", adic, 50, true);
    edtTAF = caixa("edtTAF", adic, 12, true);
    edtRegEstadual = caixa("edtRegEstadual", adic, 20, true);
    la->addRow(QStringLiteral("Responsavel Seguro"), cbRespSeg);
    la->addRow(u("Nº Apólice"), edtApolice);
    la->addRow(QStringLiteral("Seguradora"), edtSeguradora);
    la->addRow(QStringLiteral("TAF"), edtTAF);
    la->addRow(u("Nº Registro Estadual"), edtRegEstadual);
    abas->addTab(adic, QStringLiteral("Adicionais"));
    raiz->addWidget(abas, 1);

    auto* barra = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    barra->addStretch(1);
    barra->addWidget(btnSalvar);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    // Esc needs no code of its own: QDialog answers it with reject as well. Closing this way
    // leaves the row unsaved.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCadCTeOS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        btnSalvarClick();
        return;
    }
    // Enter moves to the next field.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // Returning here keeps the key from QDialog, whose own handling would press the default
        // button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Runs before mostrar in both Novo and Abrir, because refilling a box discards its selection. The
// cities are fetched once and serve both boxes.
void TfrmCadCTeOS::carregarListas()
{
    preencher(cbTomador, m_edicao.Tomadores());
    preencher(cbTransportadora, m_edicao.Transportadoras());
    preencher(cbCfop, m_edicao.Cfops());
    const auto cidades = m_edicao.Cidades();
    preencher(cbOrigem, cidades);
    preencher(cbDestino, cidades);
}

void TfrmCadCTeOS::mostrar()
{
    TEdicaoCTeOS& e = m_edicao;
    escolher(cbTomador, e.Valor("FKTOMADOR"));
    escolher(cbTransportadora, e.Valor("FKTRANSPORTADOR"));
    escolher(cbCfop, e.Valor("CFOP"));
    escolher(cbOrigem, e.Valor("CODMUNINI"));
    escolher(cbDestino, e.Valor("CODMUNFIM"));
    edtNumero->setValue(e.Inteiro("NUMERO"));
    edtDescricao->setText(e.Texto("DESCRICAOSERVICO"));
    // A null quantity is shown as an empty box, unlike the amounts below, which appear as numbers;
    // dinheiroDe turns the empty box into 0 on saving.
    edtQtd->setText(e.Valor("QTD").isNull() ? QString() : dinheiroTexto(e.Dinheiro("QTD")));
    // A type that is not in the list falls back to the first entry.
    const int t = cbTipoServico->findData(e.Inteiro("TIPOSERVICO"));
    cbTipoServico->setCurrentIndex(t < 0 ? 0 : t);
    // Pairs each box with its column. btnSalvarClick holds the same table for the way back, so a
    // column added or renamed here must be changed there too. In the loop, caixa is the box of the
    // pair and hides the helper function of that name.
    const std::pair<QLineEdit*, const char*> valores[] = {{edtTotal, "TOTAL"}, {edtRecebido, "RECEBIDO"}, {edtPis, "VPIS"},
                                                          {edtCofins, "VCOFINS"}, {edtInss, "VINSS"},      {edtIr, "VIR"},
                                                          {edtClss, "VCLSS"},   {edtTributos, "VTOTTIRB"}};
    for (const auto& [caixa, coluna] : valores) caixa->setText(dinheiroTexto(e.Dinheiro(QString::fromLatin1(coluna))));
    // Keeps the index within the six entries: a stored 9 selects entry 5, and -1 selects entry 0.
    cbRespSeg->setCurrentIndex(qBound(0, e.Inteiro("RESPSEG"), 5));
    edtApolice->setText(e.Texto("NAPOLICE"));
    edtSeguradora->setText(e.Texto("XSEG"));
    edtTAF->setText(e.Texto("TAF"));
    edtRegEstadual->setText(e.Texto("NROREGESTADUAL"));
}

void TfrmCadCTeOS::Novo()
{
    carregarListas();
    m_edicao.Novo();
    mostrar();
}

// On false the fields have not been filled from the row, and the caller must not show the dialog.
bool TfrmCadCTeOS::Abrir(int codigo)
{
    carregarListas();
    if (!m_edicao.Abrir(codigo)) return false;
    mostrar();
    return true;
}

// Returns true only after the row was saved and the dialog accepted. When Gravar refuses or
// something throws, the dialog stays open with what was typed; another attempt writes the columns
// again from the widgets.
bool TfrmCadCTeOS::btnSalvarClick()
{
    TEdicaoCTeOS& e = m_edicao;
    try {
        e.Define("FKTOMADOR", cbTomador->currentData());
        e.Define("FKTRANSPORTADOR", cbTransportadora->currentData());
        e.Define("CFOP", cbCfop->currentData());
        // The municipalities go through their own setters, which take a number: the blank entry
        // arrives as 0, whereas Define above receives its null value.
        e.DefineOrigem(cbOrigem->currentData().toInt());
        e.DefineDestino(cbDestino->currentData().toInt());
        e.Define("NUMERO", edtNumero->value());
        e.Define("DESCRICAOSERVICO", edtDescricao->text());
        e.Define("QTD", dinheiroDe(edtQtd));
        e.Define("TIPOSERVICO", cbTipoServico->currentData());
        const std::pair<QLineEdit*, const char*> valores[] = {{edtTotal, "TOTAL"}, {edtRecebido, "RECEBIDO"}, {edtPis, "VPIS"},
                                                              {edtCofins, "VCOFINS"}, {edtInss, "VINSS"},      {edtIr, "VIR"},
                                                              {edtClss, "VCLSS"},   {edtTributos, "VTOTTIRB"}};
        for (const auto& [caixa, coluna] : valores) e.Define(QString::fromLatin1(coluna), dinheiroDe(caixa));
        e.Define("RESPSEG", cbRespSeg->currentData());
        e.Define("NAPOLICE", edtApolice->text());
        e.Define("XSEG", edtSeguradora->text());
        e.Define("TAF", edtTAF->text());
        e.Define("NROREGESTADUAL", edtRegEstadual->text());
        if (!e.Gravar()) return false;
    } catch (const std::exception& x) {
        TLog::Erro(QStringLiteral("CTe"), QStringLiteral("cadastro de CT-e OS"), QString::fromUtf8(x.what()));
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(x.what()));
        return false;
    }
    accept();
    return true;
}

// --- List --------------------------------------------------------------------------------------

TfrmConsCTe::TfrmConsCTe(TDados& dados, const QString& menu, QWidget* parent)
    : QWidget(parent), FDados(dados), m_lista(dados)
{
    // The name must be set before CarregarDireitos, which receives objectName() together with the
    // menu.
    setObjectName(QStringLiteral("frmConsCTe"));
    setWindowTitle(QStringLiteral("CTe OS"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 620);
    m_lista.CarregarDireitos(menu, objectName());
    auto* raiz = new QVBoxLayout(this);

    const TFiltroPeriodoCTe filtro = CriarFiltroPeriodoCTe(this, m_lista.de, m_lista.ate);
    edtDataIni = filtro.edtDataIni;
    edtDataFim = filtro.edtDataFim;
    btnFiltrarPeriodo = filtro.btnFiltrarPeriodo;
    raiz->addWidget(filtro.grupo);

    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    raiz->addWidget(m_tela, 1);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    btnTransmitir = m_tela->AdicionarBotao(Qt::Key_F4, "btnTransmitir", QStringLiteral("F4 | Transmitir"), [this] { btnTransmitirClick(); });
    btnInutilizar = m_tela->AdicionarBotao(Qt::Key_F5, "btnInutilizar", QStringLiteral("F5 | Inutilizar"), [this] { btnInutilizarClick(); });
    btnCancelar = m_tela->AdicionarBotao(Qt::Key_F6, "btnCancelar", QStringLiteral("F6 | Cancelar"), [this] { btnCancelarClick(); });
    btnRecuperar = m_tela->AdicionarBotao(Qt::Key_F7, "btnRecuperar", QStringLiteral("F7 | Recuperar"), [this] { btnRecuperarClick(); });
    btnCCe = m_tela->AdicionarBotao(Qt::Key_F8, "btnCCe", QStringLiteral("F8 | CCe"), [this] { btnCCeClick(); });
    btnGerarPDF = m_tela->AdicionarBotao(Qt::Key_F9, "btnGerarPDF", QStringLiteral("F9 | Gerar PDF"), [this] { btnGerarPDFClick(); });
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F10, "btnImprimir", QStringLiteral("F10 | Imprimir"), [this] { btnImprimirClick(); });
    btnWhats = m_tela->AdicionarBotao(Qt::Key_F11, "btnWhats", QStringLiteral("F11 | Whats"), [this] { btnWhatsClick(); });
    // Key 0 gives a button without a shortcut; it works by click alone.
    btnEmail = m_tela->AdicionarBotao(0, "btnEmail", QStringLiteral("Email"), [this] { btnEmailClick(); });
    btnRelatorio = m_tela->AdicionarBotao(0, "btnRelatorio", u("Relatório"), [this] { btnRelatorioClick(); });
    m_tela->Barra()->addStretch(1);
    btnFechar = m_tela->AdicionarBotao(0, "btnFechar", QStringLiteral("Fechar"), [this] { close(); });
    m_tela->AoTecla(Qt::Key_F12, [this] { edtDataIni->setFocus(); });

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("CHAVE CT-e:"), this));
    edtChave = new QLineEdit(this);
    edtChave->setObjectName(QStringLiteral("edtChave"));
    edtChave->setReadOnly(true);
    rodape->addWidget(edtChave, 1);
    raiz->addLayout(rodape);
    pnlCarta = new TPainelCartaCTe(FDados, m_lista.Cartas(), this);
    raiz->addWidget(pnlCarta);

    connect(btnFiltrarPeriodo, &QPushButton::clicked, this, [this] { Filtrar(); });
    // Moving to another row re-evaluates the buttons, since what is enabled depends on that row's
    // status.
    connect(m_tela->DBGrid1, &QTableWidget::currentCellChanged, this, [this] { AtualizaBotoes(); });
    m_tela->AoPesquisar = [this] { Filtrar(); };
    AplicaPermissoes();
}

TfrmConsCTe::~TfrmConsCTe() = default;

// Each showing makes this the active form in FDados, as the road list does for itself; the part
// after the m_mostrado test belongs to the first showing only.
void TfrmConsCTe::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FDados.vForm = this;
    FDados.GetComponentes();
    if (m_mostrado) return;
    m_mostrado = true;
    const int largura = qMax(width(), 600);
    const double pct[] = {7, 7, 40, 9, 9, 8};
    // At a width of 1100 the first column gets 77 and the third 440. Below 600 the widths are
    // worked out as for 600, where 7 per cent would be 42 and becomes 60.
    for (int c = 0; c < 6; ++c) m_tela->DBGrid1->setColumnWidth(c, qMax(int(largura * pct[c] / 100), 60));
    try {
        m_lista.ConferirTerminal();
    } catch (const std::exception& ex) {
        falha(ex);
    }
    // The first load, done even when the terminal check has failed and been reported.
    Filtrar();
    m_tela->edtLocalizar->setFocus();
}

void TfrmConsCTe::falha(const std::exception& e)
{
    FalhaCTe(e, QStringLiteral("lista de CT-e OS"));
}

// Relies on the grid showing m_lista.Linhas() in the same order; 0 stands for no usable row and is
// what the handlers test for.
int TfrmConsCTe::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

void TfrmConsCTe::Filtrar()
{
    // Taken while the old rows are still loaded, so that the same CT-e OS can be selected again
    // after the reload even if its position has changed.
    const int manter = Atual();
    m_lista.de = edtDataIni->date();
    m_lista.ate = edtDataFim->date();
    try {
        m_lista.Filtrar(m_tela->Texto());
    } catch (const std::exception& e) {
        falha(e);
        return;
    }
    QVector<QStringList> linhas;
    for (const TLinhaCTeOS& l : m_lista.Linhas()) linhas << l.Colunas();
    m_tela->Preencher(linhas, m_lista.Posicao(manter));
    // Called directly because the grid may keep the same current cell, and so emit nothing, while
    // the row's status has changed.
    AtualizaBotoes();
}

// Touches visibility only. Enabling is left to AtualizaBotoes, so a button can be visible by right
// and still disabled by status.
void TfrmConsCTe::AplicaPermissoes()
{
    m_tela->AplicarDireitos(m_lista.Direitos());
    const bool alterar = m_lista.Direitos().alterar;
    for (QPushButton* b : {btnTransmitir, btnInutilizar, btnCancelar, btnRecuperar, btnCCe}) b->setVisible(alterar);
}

// Without a usable row the key is cleared and an empty status is passed to Botoes, which then
// decides as for any other status. The e-mail button shares the PDF's flag. Inutilizar, Recuperar,
// CCe and Whats are not set here.
void TfrmConsCTe::AtualizaBotoes()
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    const bool ha = r >= 0 && r < int(l.size());
    edtChave->setText(ha ? l[size_t(r)].chave : QString());
    const TBotoesCTeOS b = TListaCTeOS::Botoes(ha ? l[size_t(r)].situacao : QString());
    m_tela->btnAlterar->setEnabled(b.alterar);
    btnTransmitir->setEnabled(b.transmitir);
    btnCancelar->setEnabled(b.cancelar);
    btnGerarPDF->setEnabled(b.pdf);
    btnImprimir->setEnabled(b.imprimir);
    btnEmail->setEnabled(b.pdf);
}

// The modal exec() holds the caller until the dialog closes, which lets btnNovoClick and
// btnAlterarClick own it as a local and reload afterwards.
void TfrmConsCTe::abrirEditor(TfrmCadCTeOS& f)
{
    if (AoAbrirEditor)
        AoAbrirEditor(f);
    else
        f.exec();
}

void TfrmConsCTe::btnNovoClick()
{
    m_tela->btnNovo->setEnabled(false);
    try {
        TfrmCadCTeOS f(FDados, this);
        f.Novo();
        abrirEditor(f);
    } catch (const std::exception& e) {
        falha(e);
    }
    m_tela->btnNovo->setEnabled(true);
    Filtrar();
}

void TfrmConsCTe::btnAlterarClick()
{
    const int codigo = Atual();
    // The button's state is tested as well as the row, so a call that does not come from the
    // button still obeys the status.
    if (!codigo || !m_tela->btnAlterar->isEnabled()) return;
    try {
        if (m_lista.PodeAlterar(codigo)) {
            TfrmCadCTeOS f(FDados, this);
            if (f.Abrir(codigo)) abrirEditor(f);
        }
    } catch (const std::exception& e) {
        falha(e);
    }
    Filtrar();
}

// Sends the current row and reloads the list. The code is read at the start because Filtrar may
// change the current row, and the result is looked up by that code.
void TfrmConsCTe::btnTransmitirClick()
{
    const int codigo = Atual();
    if (!codigo || !btnTransmitir->isEnabled()) return;
    // dmCTe is dereferenced below only after this call has returned a module.
    if (!ModuloCTe()) return;
    btnTransmitir->setEnabled(false);
    bool enviado = false;
    try {
        enviado = m_lista.Transmitir(codigo, *dmCTe);
    } catch (const std::exception& e) {
        falha(e);
    }
    // The button is not simply enabled again: the reload lets AtualizaBotoes decide from the row's
    // new status.
    Filtrar();
    const int p = m_lista.Posicao(codigo);
    // The message needs both a successful return and the transmitted status in the reloaded row. A
    // row that the period or the search no longer lists has no position, and no message appears.
    if (enviado && p >= 0 && m_lista.Linhas()[size_t(p)].situacao == SituacaoCTeOS::Transmitida)
        TDialogo::Informar(QStringLiteral("CTe OS"), QStringLiteral("CT-e OS autorizado."));
}

// Follows the same pattern as transmitting: after the attempt, the reloaded status decides whether
// the button is enabled again.
void TfrmConsCTe::btnCancelarClick()
{
    const int codigo = Atual();
    if (!codigo || !btnCancelar->isEnabled()) return;
    if (!ModuloCTe()) return;
    btnCancelar->setEnabled(false);
    try {
        m_lista.Cancelar(codigo, *dmCTe);
    } catch (const std::exception& e) {
        falha(e);
    }
    Filtrar();
}

void TfrmConsCTe::btnInutilizarClick()
{
    m_lista.Inutilizar();
}

// Runs one action on the current row with the checks and the error report around it. With no row,
// a disabled button or no CT-e module, the action is not called. Pass atualizar as true when the
// action may change the row, so the list is read again; otherwise refreshing the buttons is
// enough.
void TfrmConsCTe::naLinha(QPushButton* botao, const std::function<void(int, TdmCTe&)>& acao, bool atualizar)
{
    const int codigo = Atual();
    if (!codigo || !botao->isEnabled()) return;
    TdmCTe* dm = ModuloCTe();
    if (!dm) return;
    // Keeps the same action from starting a second time while it runs, as the isEnabled() test
    // above turns such a call away.
    botao->setEnabled(false);
    try {
        acao(codigo, *dm);
    } catch (const std::exception& e) {
        falha(e);
    }
    // Enabled without condition first; AtualizaBotoes, reached by either branch, then corrects the
    // buttons that depend on the status. Those it does not set, such as btnRecuperar and btnWhats,
    // need this line to work again.
    botao->setEnabled(true);
    if (atualizar) Filtrar();
    else AtualizaBotoes();
}

void TfrmConsCTe::btnRecuperarClick()
{
    naLinha(btnRecuperar, [this](int codigo, TdmCTe& dm) { m_lista.Recuperar(codigo, dm); }, true);
}

void TfrmConsCTe::btnCCeClick()
{
    const int codigo = Atual();
    if (!codigo) return;
    try {
        // The module is configured before the panel opens, and a failure there keeps the panel
        // closed. Having no module is not a failure here: the panel opens all the same.
        if (TdmCTe* dm = ModuloCTe()) dm->ConfiguraCTe();
    } catch (const std::exception& e) {
        falha(e);
        return;
    }
    pnlCarta->Abrir(codigo, edtChave->text());
}

void TfrmConsCTe::btnGerarPDFClick()
{
    // UltimoPDF changes only when GerarPDF returns; if it throws, the previous path remains.
    naLinha(btnGerarPDF, [this](int codigo, TdmCTe& dm) { UltimoPDF = m_lista.GerarPDF(codigo, dm); }, false);
}

void TfrmConsCTe::btnImprimirClick()
{
    naLinha(btnImprimir, [this](int codigo, TdmCTe& dm) { m_lista.Imprimir(codigo, dm); }, false);
}

void TfrmConsCTe::btnWhatsClick()
{
    naLinha(btnWhats, [this](int codigo, TdmCTe& dm) { m_lista.WhatsApp(codigo, dm); }, false);
}

void TfrmConsCTe::btnEmailClick()
{
    // The action ignores the module, but going through naLinha means the e-mail window still opens
    // only when there is one.
    naLinha(btnEmail, [this](int codigo, TdmCTe&) { AbrirEmailCTe(FDados, codigo, this); }, false);
}

// Uses the loaded rows and the period of the last Filtrar, so the report matches the grid even if
// the date boxes were edited since. The status code is replaced by its label.
std::unique_ptr<TRelatorioPintado> TfrmConsCTe::Relatorio()
{
    QVector<TLinhaRelatorioCTe> linhas;
    for (const TLinhaCTeOS& l : m_lista.Linhas())
        linhas.push_back({l.numero, l.data, l.chave, l.protocolo, TListaCTeOS::RotuloSituacao(l.situacao), l.total});
    return RelatorioListaCTe(FDados, QStringLiteral("ListadeCTEOS"), m_lista.de, m_lista.ate, linhas);
}

void TfrmConsCTe::btnRelatorioClick()
{
    if (m_lista.Linhas().empty()) return;
    // Hands over functions instead of a finished report, so the viewer can build it through
    // Relatorio and report a failure through falha.
    VisualizarRelatorioCTe(btnRelatorio, [this] { return Relatorio(); }, [this](const std::exception& e) { falha(e); }, this);
}

} // namespace transporte
