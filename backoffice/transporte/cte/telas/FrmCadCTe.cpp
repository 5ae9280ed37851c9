/*
 * Shows one CT-e for editing and passes what the user types to a TEdicaoCTe object, which holds
 * the row, its documents and its insurers. Data goes both ways: widget signals write single
 * columns with Define, and Mostrar copies the whole row back to the widgets. The flag m_mostrando
 * separates the two directions, so that filling the widgets is not taken for typing. Which buttons
 * and areas are usable is decided by the editing object and applied in AtualizaBotoes, which runs
 * after most actions. A smaller dialog imports invoices into the same editing object, and the main
 * form then reloads its lists and shows the row again.
 */
#include "backoffice/transporte/cte/telas/FrmCadCTe.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/transporte/cadastros/Partes.h"
#include "backoffice/transporte/cadastros/Veiculos.h"
#include "backoffice/transporte/cadastros/telas/FrmPartes.h"
#include "backoffice/transporte/cadastros/telas/FrmVeiculos.h"
#include "backoffice/transporte/dados/DmCTe.h"
#include "backoffice/transporte/telas/FrmTransportadora.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace transporte {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Money as typed: decimal comma, no grouping.
QString dinheiro(const Currency& c, int casas = 2)
{
    return c.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Dots are dropped as thousands separators before parsing, so 1.234,56 is parsed as 1234,56. Text
// that cannot be parsed gives a default Currency instead of an error.
Currency lerDinheiro(const QString& t)
{
    QString s = t.trimmed();
    s.remove(QLatin1Char('.'));
    return Currency::parse(s).value_or(Currency());
}

// Each entry carries its code as item data, which escolher later searches for. The blank first
// entry has code 0, so a row without a choice, read as 0, lands on it.
void preencher(QComboBox* cb, const std::vector<std::pair<int, QString>>& itens, bool vazio = true)
{
    cb->clear();
    if (vazio) cb->addItem(QString(), 0);
    for (const auto& [c, t] : itens) cb->addItem(t, c);
}

// A code that is not in the list falls back to the first entry. In lists with a blank entry this
// shows nothing chosen; in the others it shows their first real option.
void escolher(QComboBox* cb, const QVariant& dado)
{
    const int i = cb->findData(dado);
    cb->setCurrentIndex(i >= 0 ? i : 0);
}

const QStringList kCsts = {"00", "20", "40", "41", "51", "60", "90"};
// The position in this list is what goes into METRAGEM: KG is stored as "1" and LITROS as "4".
// Reordering or inserting in the middle would change the meaning of rows already stored; new units
// belong at the end.
const QStringList kMetragens = {"M3", "KG", "TON", "UNIDADE", "LITROS"};

} // namespace

// Registers a factory under the form's name, so that menus and lists can open the editor without
// knowing its class. The CT-e to open is passed in the parent's dynamic property "codigo".
void RegistrarTelasCTe()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadCTe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without the data module there is nothing to edit, and the caller gets null.
        if (!Dados) return nullptr;
        auto* f = new TfrmCadCTe(*Dados, parent);
        // The form deletes itself when closed, so whoever opened it must not keep the pointer
        // after that.
        f->setAttribute(Qt::WA_DeleteOnClose);
        // An unset property converts to 0, so a parent that names no CT-e gets a new one.
        const int codigo = parent ? parent->property("codigo").toInt() : 0;
        if (codigo > 0)
            f->Abrir(codigo);
        else
            f->Novo();
        return f;
    });
}

// ================================================================================================
// TfrmImportarCTe

TfrmImportarCTe::TfrmImportarCTe(TEdicaoCTe& edicao, QWidget* parent)
    : QDialog(parent), m_edicao(edicao), m_importacao(edicao)
{
    setObjectName(QStringLiteral("frmImportarCTe"));
    setWindowTitle(QStringLiteral(" CTe - Importar"));
    setMinimumWidth(460);
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    lblEmpresa = new QLabel(QStringLiteral("Empresa"), this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    cbEmpresa = new QComboBox(this);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    edtCaminho = new QLineEdit(this);
    edtCaminho->setObjectName(QStringLiteral("edtCaminho"));
    btnCaminho = BotaoTela("btnCaminho", QStringLiteral("..."), this);
    lblNumero = new QLabel(u("Número"), this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    chkLerXml = new QCheckBox(QStringLiteral("Ler XML"), this);
    chkLerXml->setObjectName(QStringLiteral("chkLerXml"));
    grade->addWidget(lblEmpresa, 0, 0);
    grade->addWidget(cbEmpresa, 0, 1);
    // The path box shares the grid cell of the company combo. Only one of them may be visible at a
    // time, which chkLerXmlClick takes care of; the path box and its button are hidden below
    // because the dialog starts in number mode.
    grade->addWidget(edtCaminho, 0, 1);
    grade->addWidget(btnCaminho, 0, 2);
    grade->addWidget(lblNumero, 1, 0);
    grade->addWidget(edtNumero, 1, 1);
    grade->addWidget(chkLerXml, 2, 1);
    raiz->addLayout(grade);
    auto* barra = new QHBoxLayout;
    btnImportar = BotaoTela("btnImportar", QStringLiteral("F2 Importar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("Esc Sair"), this);
    barra->addWidget(btnImportar);
    barra->addStretch(1);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    edtCaminho->hide();
    btnCaminho->hide();

    m_teclas = new TTeclasTela(this);
    m_teclas->CampoValor(edtNumero, QString());
    m_teclas->Ao(Qt::Key_F2, [this] { btnImportarClick(); });
    m_teclas->Ao(Qt::Key_Escape, [this] { reject(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    // The handler listens to toggled, so it also runs when the box is changed from code, and the
    // visible fields keep matching its state.
    connect(chkLerXml, &QCheckBox::toggled, this, [this] { chkLerXmlClick(); });
    connect(btnCaminho, &QPushButton::clicked, this, [this] { btnCaminhoClick(); });
}

// Runs FormShow at each showing, so the company is chosen again and the focus returns to the
// number.
void TfrmImportarCTe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmImportarCTe::FormShow()
{
    // The companies are read just once; if the reading failed, the list is still empty and the
    // next showing tries again.
    if (cbEmpresa->count() == 0) {
        try {
            // No blank entry here: the import by number takes the company from the current item,
            // so one has to be selected whenever the list has any.
            preencher(cbEmpresa, m_importacao.Empresas(), false);
        } catch (const std::exception& ex) {
            TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(ex.what()));
        }
    }
    escolher(cbEmpresa, m_edicao.Dados().idEmpresa);
    edtNumero->setFocus();
}

void TfrmImportarCTe::chkLerXmlClick()
{
    const bool xml = chkLerXml->isChecked();
    cbEmpresa->setVisible(!xml);
    edtNumero->setVisible(!xml);
    lblNumero->setVisible(!xml);
    edtCaminho->setVisible(xml);
    btnCaminho->setVisible(xml);
    lblEmpresa->setText(xml ? QStringLiteral("Caminho") : QStringLiteral("Empresa"));
}

void TfrmImportarCTe::btnCaminhoClick()
{
    try {
        // EscolherArquivo, when set, replaces the system's file dialog, which lets the import run
        // without a window. Either way an empty result means no choice was made, and the path
        // already in the box is kept.
        const QString f = EscolherArquivo ? EscolherArquivo()
                                          : QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo XML"), QString(),
                                                                         QStringLiteral("XML (*.xml);;Todos (*)"));
        if (!f.isEmpty()) edtCaminho->setText(f);
    } catch (const std::exception&) {
        TDialogo::Avisar(u("Atenção"), u("Erro ao carragar arquivo XML!"));
    }
}

// The number is cleared for the next one whether the import returns true or false. If it throws,
// these lines are skipped and the typed number remains.
bool TfrmImportarCTe::ImportarPorNumero()
{
    const bool ok = m_importacao.ImportarPorNumero(cbEmpresa->currentData().toInt(), edtNumero->text());
    edtNumero->clear();
    edtNumero->setFocus();
    return ok;
}

bool TfrmImportarCTe::ImportarXML()
{
    return m_importacao.ImportarXML(edtCaminho->text().trimmed());
}

// Picks the way of importing by the check box. The button is disabled during the work, so a second
// click cannot start another import over the same editing object.
void TfrmImportarCTe::btnImportarClick()
{
    btnImportar->setEnabled(false);
    try {
        if (chkLerXml->isChecked())
            ImportarXML();
        else
            ImportarPorNumero();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("CTe"), QStringLiteral("importar NF-e"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
    btnImportar->setEnabled(true);
    accept();
}

// ================================================================================================
// TfrmCadCTe

TfrmCadCTe::TfrmCadCTe(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_edicao(dados)
{
    setObjectName(QStringLiteral("frmCadCTe"));
    setWindowTitle(QStringLiteral("Emissao de CTe"));
    resize(1100, 700);
    montar();
    // Set after montar(), because AtualizaBotoes touches widgets that must exist by then. While
    // Mostrar fills the form the notice is ignored; Mostrar updates the buttons itself at its end.
    m_edicao.AoMudar = [this] {
        if (!m_mostrando) AtualizaBotoes();
    };
}

// The callback captures this form. It is removed before the members are destroyed, so that a late
// notice from m_edicao cannot reach a form that is half gone.
TfrmCadCTe::~TfrmCadCTe()
{
    m_edicao.AoMudar = nullptr;
}

void TfrmCadCTe::montar()
{
    auto* raiz = new QVBoxLayout(this);

    // --- Header
    pnlCabecalho = new QGroupBox(this);
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    auto* g = new QGridLayout(pnlCabecalho);
    auto rotulo = [&](const QString& t, int l, int c) { g->addWidget(new QLabel(t, pnlCabecalho), l, c); };
    auto combo = [&](const char* nome) {
        auto* cb = new QComboBox(pnlCabecalho);
        cb->setObjectName(QString::fromLatin1(nome));
        return cb;
    };
    edtNumero = new QLineEdit(pnlCabecalho);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    lblEmpresa = new QLabel(pnlCabecalho);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblSituacao = new QLabel(pnlCabecalho);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    cbRemetente = combo("cbRemetente");
    cbDestinatario = combo("cbDestinatario");
    cbTransportadora = combo("cbTransportadora");
    cbTomador = combo("cbTomador");
    // The item data is text, not a number, because Mostrar looks the choice up with the text of
    // TOMADOR. The same holds for the unit and CST lists.
    cbTomador->addItem(QStringLiteral("REMETENTE"), QStringLiteral("0"));
    cbTomador->addItem(u("DESTINATÁRIO"), QStringLiteral("1"));
    edtCFOP = new QLineEdit(pnlCabecalho);
    edtCFOP->setObjectName(QStringLiteral("edtCFOP"));
    lblCFOP = new QLabel(pnlCabecalho);
    lblCFOP->setObjectName(QStringLiteral("lblCFOP"));
    edtEmissao = new QDateEdit(pnlCabecalho);
    edtEmissao->setObjectName(QStringLiteral("edtEmissao"));
    edtEmissao->setReadOnly(true);
    edtEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtEntrega = new QDateEdit(pnlCabecalho);
    edtEntrega->setObjectName(QStringLiteral("edtEntrega"));
    edtEntrega->setCalendarPopup(true);
    edtEntrega->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cbFinalidade = combo("cbFinalidade");
    cbFinalidade->addItem(QStringLiteral("NORMAL"), 0);
    cbFinalidade->addItem(QStringLiteral("COMPLEMENTAR"), 1);
    cbCidadeIni = combo("cbCidadeIni");
    cbUFIni = combo("cbUFIni");
    cbCidadeFim = combo("cbCidadeFim");
    cbUFFim = combo("cbUFFim");
    for (QComboBox* uf : {cbUFIni, cbUFFim}) {
        // The blank entry is needed to show a row without a state: on a combo that is not
        // editable, setCurrentText only selects an existing text and otherwise leaves the old one.
        uf->addItem(QString());
        uf->addItems(TCadastroParte::Estados());
    }
    cbPlaca = combo("cbPlaca");
    // Editable, so a plate that is not among the registered ones can be typed and is shown again
    // by Mostrar.
    cbPlaca->setEditable(true);
    lstReboques = new QListWidget(pnlCabecalho);
    lstReboques->setObjectName(QStringLiteral("lstReboques"));
    lstReboques->setMaximumHeight(60);
    chkDocumentos = new QCheckBox(QStringLiteral("Informar Documentos Avulso"), pnlCabecalho);
    chkDocumentos->setObjectName(QStringLiteral("chkDocumentos"));
    rotulo(u("Número"), 0, 0);
    g->addWidget(edtNumero, 0, 1);
    rotulo(QStringLiteral("Empresa"), 0, 2);
    g->addWidget(lblEmpresa, 0, 3);
    g->addWidget(lblSituacao, 0, 5);
    rotulo(QStringLiteral("Remetente"), 1, 0);
    g->addWidget(cbRemetente, 1, 1);
    rotulo(u("Destinatário"), 1, 2);
    g->addWidget(cbDestinatario, 1, 3);
    rotulo(QStringLiteral("Transportador"), 2, 4);
    g->addWidget(cbTransportadora, 2, 5);
    rotulo(QStringLiteral("Tomador"), 2, 0);
    g->addWidget(cbTomador, 2, 1);
    rotulo(QStringLiteral("CFOP"), 1, 4);
    g->addWidget(edtCFOP, 1, 5);
    g->addWidget(lblCFOP, 2, 2, 1, 2);
    rotulo(u("Emissão"), 3, 0);
    g->addWidget(edtEmissao, 3, 1);
    rotulo(QStringLiteral("Entrega"), 3, 2);
    g->addWidget(edtEntrega, 3, 3);
    rotulo(QStringLiteral("Finalidade"), 3, 4);
    g->addWidget(cbFinalidade, 3, 5);
    rotulo(u("Início"), 4, 0);
    g->addWidget(cbCidadeIni, 4, 1);
    g->addWidget(cbUFIni, 4, 2);
    rotulo(QStringLiteral("Fim"), 4, 3);
    g->addWidget(cbCidadeFim, 4, 4);
    g->addWidget(cbUFFim, 4, 5);
    rotulo(QStringLiteral("Placa"), 5, 0);
    g->addWidget(cbPlaca, 5, 1);
    g->addWidget(lstReboques, 5, 2, 1, 2);
    g->addWidget(chkDocumentos, 5, 4, 1, 2);
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    raiz->addWidget(pnlCabecalho);

    // --- Tabs
    pgcDados = new QTabWidget(this);
    pgcDados->setObjectName(QStringLiteral("pgcDados"));
    auto* itens = new QWidget(pgcDados);
    auto* li = new QVBoxLayout(itens);
    DBGridItens = new QTableWidget(0, 6, itens);
    DBGridItens->setObjectName(QStringLiteral("DBGridItens"));
    DBGridItens->setHorizontalHeaderLabels({QStringLiteral("Documento"), u("Descrição"), QStringLiteral("Chave Documento"),
                                            u("Preço"), QStringLiteral("Qtd."), QStringLiteral("Total")});
    DBGridItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGridItens->setColumnWidth(0, 90);
    DBGridItens->setColumnWidth(2, 340);
    for (int c = 3; c < 6; ++c) DBGridItens->setColumnWidth(c, 90);
    // Lets eventFilter handle Enter, Delete and Insert before the grid does.
    DBGridItens->installEventFilter(this);
    li->addWidget(DBGridItens);
    auto* bi = new QHBoxLayout;
    btnNovoItem = BotaoTela("btnNovoItem", QStringLiteral("Ins | Novo Item"), itens);
    btnExcluirItem = BotaoTela("btnExcluirItem", QStringLiteral("Del | Excluir Item"), itens);
    bi->addWidget(btnNovoItem);
    bi->addWidget(btnExcluirItem);
    bi->addStretch(1);
    li->addLayout(bi);
    pgcDados->addTab(itens, QStringLiteral("Itens"));
    memFisco = new QPlainTextEdit(pgcDados);
    memFisco->setObjectName(QStringLiteral("memFisco"));
    pgcDados->addTab(memFisco, u("Informações do Fisco"));
    memContribuinte = new QPlainTextEdit(pgcDados);
    memContribuinte->setObjectName(QStringLiteral("memContribuinte"));
    pgcDados->addTab(memContribuinte, u("Informações do Contribuinte"));
    auto* seg = new QWidget(pgcDados);
    auto* ls = new QVBoxLayout(seg);
    DBGridSeguradora = new QTableWidget(0, 5, seg);
    DBGridSeguradora->setObjectName(QStringLiteral("DBGridSeguradora"));
    DBGridSeguradora->setHorizontalHeaderLabels(
        {u("Responsável"), QStringLiteral("Nome"), QStringLiteral("Valor"), QStringLiteral("Apolice"), u("Averbação")});
    DBGridSeguradora->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ls->addWidget(DBGridSeguradora);
    auto* bs = new QHBoxLayout;
    btnNovaSeguradora = BotaoTela("btnNovaSeguradora", QStringLiteral("Nova Seguradora"), seg);
    btnExcluirSeguradora = BotaoTela("btnExcluirSeguradora", QStringLiteral("Excluir Seguradora"), seg);
    bs->addWidget(btnNovaSeguradora);
    bs->addWidget(btnExcluirSeguradora);
    bs->addStretch(1);
    ls->addLayout(bs);
    pgcDados->addTab(seg, QStringLiteral("Seguradora"));
    auto* chave = new QWidget(pgcDados);
    auto* lc = new QHBoxLayout(chave);
    edtChaveReferenciada = new QLineEdit(chave);
    edtChaveReferenciada->setObjectName(QStringLiteral("edtChaveReferenciada"));
    edtChaveReferenciada->setMaxLength(44);
    lc->addWidget(new QLabel(QStringLiteral("Chave do CT-e complementado"), chave));
    lc->addWidget(edtChaveReferenciada, 1);
    pgcDados->addTab(chave, QStringLiteral("Chave Referenciada"));
    auto* totais = new QWidget(pgcDados);
    auto* gt = new QGridLayout(totais);
    auto valor = [&](const char* nome, const QString& t, int l, int c) {
        auto* e = new QLineEdit(totais);
        e->setObjectName(QString::fromLatin1(nome));
        gt->addWidget(new QLabel(t, totais), l, c);
        gt->addWidget(e, l, c + 1);
        return e;
    };
    edtQtd = valor("edtQtd", QStringLiteral("Quantidade"), 0, 0);
    cbMetragem = new QComboBox(totais);
    cbMetragem->setObjectName(QStringLiteral("cbMetragem"));
    cbMetragem->addItem(QString(), QVariant());
    for (int i = 0; i < kMetragens.size(); ++i) cbMetragem->addItem(kMetragens[i], QString::number(i));
    gt->addWidget(new QLabel(QStringLiteral("Unidade"), totais), 0, 2);
    gt->addWidget(cbMetragem, 0, 3);
    edtValorCarga = valor("edtValorCarga", QStringLiteral("Valor da Carga"), 0, 4);
    edtBase = valor("edtBase", QStringLiteral("Base Calculo"), 1, 0);
    edtAliquota = valor("edtAliquota", u("Alíquota"), 1, 2);
    edtValorServico = valor("edtValorServico", u("Valor do Serviço"), 1, 4);
    edtRecebido = valor("edtRecebido", QStringLiteral("Valor Recebido"), 2, 0);
    edtValorICMS = valor("edtValorICMS", QStringLiteral("Valor ICMS"), 2, 2);
    edtOutros = valor("edtOutros", QStringLiteral("Outros Tributos"), 2, 4);
    cbCST = new QComboBox(totais);
    cbCST->setObjectName(QStringLiteral("cbCST"));
    cbCST->addItem(QString(), QVariant());
    for (const QString& c : kCsts) cbCST->addItem(c, c);
    gt->addWidget(new QLabel(QStringLiteral("CST"), totais), 3, 0);
    gt->addWidget(cbCST, 3, 1);
    gt->setRowStretch(4, 1);
    pgcDados->addTab(totais, QStringLiteral("Totais / Impostos"));
    raiz->addWidget(pgcDados, 1);

    // --- Buttons
    auto* barra = new QHBoxLayout;
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F2 | Gravar"), this);
    btnTransmitir = BotaoTela("btnTransmitir", QStringLiteral("F3 | Transmitir"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnImportar = BotaoTela("btnImportar", QStringLiteral("F5 | Importar"), this);
    btnDestinatario = BotaoTela("btnDestinatario", QStringLiteral("F6 | Destinat."), this);
    btnTransp = BotaoTela("btnTransp", QStringLiteral("F7 | Transp."), this);
    btnVeiculos = BotaoTela("btnVeiculos", u("F8 | Veículos"), this);
    btnRemetente = BotaoTela("btnRemetente", QStringLiteral("F9 | Remet."), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("F12 | Sair"), this);
    for (QPushButton* b : {btnGravar, btnTransmitir, btnImprimir, btnImportar, btnDestinatario, btnTransp, btnVeiculos, btnRemetente})
        barra->addWidget(b);
    barra->addStretch(1);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    // A user without this right loses the button. Its F6 key is stopped as well, since Tecla
    // checks whether the button is hidden.
    btnDestinatario->setVisible(FDados.vLiberaPessoa);

    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnDestinatario, &QPushButton::clicked, this, [this] { btnDestinatarioClick(); });
    connect(btnTransp, &QPushButton::clicked, this, [this] { btnTranspClick(); });
    connect(btnVeiculos, &QPushButton::clicked, this, [this] { btnVeiculosClick(); });
    connect(btnRemetente, &QPushButton::clicked, this, [this] { btnRemetenteClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(true); });
    connect(btnNovoItem, &QPushButton::clicked, this, [this] { btnNovoItemClick(); });
    connect(btnExcluirItem, &QPushButton::clicked, this, [this] { btnExcluirItemClick(); });
    connect(btnNovaSeguradora, &QPushButton::clicked, this, [this] { btnNovaSeguradoraClick(); });
    connect(btnExcluirSeguradora, &QPushButton::clicked, this, [this] { btnExcluirSeguradoraClick(); });

    // --- Fields into the row
    auto pelaEscolha = [this](QComboBox* cb, const char* coluna) {
        connect(cb, &QComboBox::activated, this, [this, cb, coluna] {
            if (!m_mostrando) m_edicao.Define(QString::fromLatin1(coluna), cb->currentData());
        });
    };
    pelaEscolha(cbRemetente, "FK_REMETENTE");
    pelaEscolha(cbDestinatario, "FK_DESTINATARIO");
    pelaEscolha(cbTransportadora, "FKTRANSPORTADOR");
    pelaEscolha(cbTomador, "TOMADOR");
    pelaEscolha(cbFinalidade, "FINALIDADE");
    pelaEscolha(cbMetragem, "METRAGEM");
    // One city choice fills three columns: the code, the name cut to 40 characters, and the state.
    // The state combo also has its own connection, so it can be corrected afterwards without
    // touching the city.
    auto cidade = [this](QComboBox* cb, QComboBox* uf, const char* cod, const char* nome, const char* colUf) {
        connect(cb, &QComboBox::activated, this, [this, cb, uf, cod, nome, colUf] {
            if (m_mostrando) return;
            const int c = cb->currentData().toInt();
            m_edicao.Define(QString::fromLatin1(cod), c);
            const QString texto = m_edicao.NomeCidade(c);
            m_edicao.Define(QString::fromLatin1(nome), texto.left(40));
            // Takes what follows the last " - " of the shown text: "SANTOS - SP" gives SP. Without
            // that separator the whole text comes back, and the length test below rejects it
            // unless it has two characters.
            const QString sigla = cb->currentText().section(QStringLiteral(" - "), -1);
            // With the blank city the code is 0 and the state is left as it was.
            if (c && sigla.size() == 2) {
                uf->setCurrentText(sigla);
                // Written explicitly because setCurrentText on the line above does not emit
                // activated, so the state's own connection does not run.
                m_edicao.Define(QString::fromLatin1(colUf), sigla);
            }
        });
        connect(uf, &QComboBox::activated, this, [this, uf, colUf] {
            if (!m_mostrando) m_edicao.Define(QString::fromLatin1(colUf), uf->currentText());
        });
    };
    cidade(cbCidadeIni, cbUFIni, "CODMUNINI", "MUNICIPIOINI", "UFINI");
    cidade(cbCidadeFim, cbUFFim, "CODMUNFIM", "MINICIPIOFIM", "UFFIM");
    connect(cbCST, &QComboBox::activated, this, [this] {
        if (m_mostrando) return;
        m_edicao.Define(QStringLiteral("CST_ICMS"), cbCST->currentData());
        // The tax depends on the CST, so it is recalculated at once and the form shown again to
        // bring the new amounts into their boxes.
        m_edicao.CalcularICMS();
        Mostrar();
    });
    // This signal comes for each typed character and also when code changes the text, so the flag
    // is essential here. The plate is normalised and cut to 7 characters before it is stored, and
    // the trailers listed follow the plate.
    connect(cbPlaca, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (m_mostrando) return;
        m_edicao.Define(QStringLiteral("FK_VEICULO"), TCadastroVeiculos::NormalizarPlaca(t).left(7));
        mostrarReboques();
    });
    connect(edtCFOP, &QLineEdit::editingFinished, this, [this] {
        if (m_mostrando) return;
        const QString t = edtCFOP->text().trimmed();
        // An empty box stores null and not 0, because Mostrar leaves the description blank only
        // for a null CFOP.
        m_edicao.Define(QStringLiteral("CFOP"), t.isEmpty() ? QVariant() : QVariant(t.toInt()));
        lblCFOP->setText(m_edicao.DescricaoCfop());
    });
    connect(edtNumero, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando) m_edicao.Define(QStringLiteral("NUMERO"), edtNumero->text().trimmed().toInt());
    });
    // Unlike activated, dateChanged also comes from setDate. The same goes for toggled and
    // textChanged in the next connections, so without the flag a mere display would be written
    // back as an edit.
    connect(edtEntrega, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_mostrando) m_edicao.Define(QStringLiteral("DATA_ENTREGA"), d);
    });
    connect(chkDocumentos, &QCheckBox::toggled, this, [this](bool s) {
        if (!m_mostrando) m_edicao.Define(QStringLiteral("DOCUMENTO"), s ? QStringLiteral("S") : QStringLiteral("N"));
    });
    connect(memFisco, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_mostrando) m_edicao.Define(QStringLiteral("OBS_FISCO"), memFisco->toPlainText());
    });
    connect(memContribuinte, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_mostrando) m_edicao.Define(QStringLiteral("OBS_CONTRIBUINTE"), memContribuinte->toPlainText());
    });
    connect(edtChaveReferenciada, &QLineEdit::editingFinished, this, [this] {
        if (!m_mostrando) m_edicao.Define(QStringLiteral("CHAVE_REFERENCIADA"), edtChaveReferenciada->text().trimmed());
    });
    definirDinheiro(edtQtd, "QTD");
    definirDinheiro(edtValorCarga, "VALOR_CARGA");
    definirDinheiro(edtBase, "BASE_ICMS");
    definirDinheiro(edtAliquota, "ALIQUOTA_ICMS");
    definirDinheiro(edtValorServico, "VALOR_SERVICO");
    definirDinheiro(edtRecebido, "RECEBIDO");
    definirDinheiro(edtValorICMS, "VALOR_ICMS");
    definirDinheiro(edtOutros, "OUTROS_TRIBUTOS");
    connect(DBGridItens, &QTableWidget::cellChanged, this, [this](int l, int c) { itemEditado(l, c); });
    connect(DBGridSeguradora, &QTableWidget::cellChanged, this, [this](int l, int c) { seguradoraEditada(l, c); });

    // The keys: each acts only while its button is enabled; Enter starts a new line in the memos.
    m_teclas = new TTeclasTela(this);
    const std::pair<int, QPushButton*> teclas[] = {{Qt::Key_F2, btnGravar},    {Qt::Key_F3, btnTransmitir},
                                                   {Qt::Key_F4, btnImprimir},  {Qt::Key_F5, btnImportar},
                                                   {Qt::Key_F6, btnDestinatario}, {Qt::Key_F7, btnTransp},
                                                   {Qt::Key_F8, btnVeiculos},  {Qt::Key_F9, btnRemetente}};
    // k is copied by name in the capture, since C++17 does not let a lambda capture a structured
    // binding directly. The button of the pair is not used here; Tecla finds it again from the
    // key.
    for (const auto& [k, b] : teclas) m_teclas->Ao(k, [this, k = k] { Tecla(k); });
    // The key leaves at once, while the exit button asks for confirmation first.
    m_teclas->Ao(Qt::Key_F12, [this] { btnSairClick(false); });
    memFisco->installEventFilter(this);
    memContribuinte->installEventFilter(this);
}

// Connects an amount box to its column. The value is stored when the box is left or Enter is
// pressed, not while typing, so half-typed amounts do not reach the row.
void TfrmCadCTe::definirDinheiro(QLineEdit* campo, const char* coluna)
{
    connect(campo, &QLineEdit::editingFinished, this, [this, campo, coluna] {
        if (m_mostrando) return;
        const QString c = QString::fromLatin1(coluna);
        m_edicao.Define(c, QVariant::fromValue(lerDinheiro(campo->text())));
        // Base and rate are the two boxes the tax is worked out from. The others are stored as
        // typed, without a recalculation.
        if (c == QLatin1String("BASE_ICMS") || c == QLatin1String("ALIQUOTA_ICMS")) {
            m_edicao.CalcularICMS();
            Mostrar();
        }
    });
}

// Returning true ends the handling of the key; whatever is not treated here goes on to the
// dialog's own filter.
bool TfrmCadCTe::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter starts a new line in the memos and moves to the next column in the grid.
        if (enter && (o == memFisco || o == memContribuinte)) {
            static_cast<QPlainTextEdit*>(o)->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (o == DBGridItens && k->modifiers() == Qt::NoModifier) {
            if (enter) {
                const int c = DBGridItens->currentColumn();
                // In the last column Enter stays where it is, but the key is still consumed, so it
                // does not reach the dialog and trigger a default button.
                if (c + 1 < DBGridItens->columnCount()) DBGridItens->setCurrentCell(DBGridItens->currentRow(), c + 1);
                return true;
            }
            // The edit triggers tell whether the items may be changed, as set by AtualizaBotoes.
            // On a locked CT-e the Delete key therefore does not remove an item.
            if (k->key() == Qt::Key_Delete && DBGridItens->editTriggers() != QAbstractItemView::NoEditTriggers) {
                btnExcluirItemClick();
                return true;
            }
            if (k->key() == Qt::Key_Insert && btnNovoItem->isEnabled()) {
                btnNovoItemClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// QDialog closes on Escape. Taking the key here prevents an accidental press from leaving the
// editor without a question.
void TfrmCadCTe::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmCadCTe::Tecla(int tecla)
{
    QPushButton* b = nullptr;
    switch (tecla) {
    case Qt::Key_F2: b = btnGravar; break;
    case Qt::Key_F3: b = btnTransmitir; break;
    case Qt::Key_F4: b = btnImprimir; break;
    case Qt::Key_F5: b = btnImportar; break;
    case Qt::Key_F6: b = btnDestinatario; break;
    case Qt::Key_F7: b = btnTransp; break;
    case Qt::Key_F8: b = btnVeiculos; break;
    case Qt::Key_F9: b = btnRemetente; break;
    default: return;
    }
    // Going through click() makes the key behave exactly like the mouse. isHidden is used because
    // it tells whether this button was hidden on purpose, whatever the state of its window.
    if (b && b->isEnabled() && !b->isHidden()) b->click();
}

void TfrmCadCTe::falha(const std::exception& e)
{
    const QString m = QString::fromUtf8(e.what());
    TLog::Erro(QStringLiteral("CTe"), QStringLiteral("editor de CT-e"), m);
    TDialogo::Erro(QStringLiteral("Erro"), m);
}

// Novo and Abrir are normally called before the window is shown, when the lists are still empty;
// FormShow loads them and shows the row again. Mostrar runs even after a failure, so the form
// reflects what the editing object really holds.
void TfrmCadCTe::Novo()
{
    try {
        m_edicao.Novo();
    } catch (const std::exception& e) {
        falha(e);
    }
    Mostrar();
}

bool TfrmCadCTe::Abrir(int codigo)
{
    bool ok = false;
    try {
        ok = m_edicao.Abrir(codigo);
    } catch (const std::exception& e) {
        falha(e);
    }
    Mostrar();
    return ok;
}

void TfrmCadCTe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event again when a window is restored or shown once more. The flag keeps
    // FormShow, which reloads the lists and disables transmission, to the first time.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Clearing and refilling changes the combo texts, which would otherwise be stored as edits, above
// all the plate. If a query throws, the flag stays set until Mostrar clears it, so each caller
// must run Mostrar afterwards, which also selects the row's values again.
void TfrmCadCTe::carregarListas()
{
    m_mostrando = true;
    preencher(cbRemetente, m_edicao.Remetentes());
    preencher(cbDestinatario, m_edicao.Destinatarios());
    preencher(cbTransportadora, m_edicao.Transportadoras());
    const auto cidades = m_edicao.Cidades();
    preencher(cbCidadeIni, cidades);
    preencher(cbCidadeFim, cidades);
    cbPlaca->clear();
    cbPlaca->addItem(QString());
    cbPlaca->addItems(m_edicao.Placas());
    m_mostrando = false;
}

void TfrmCadCTe::FormShow()
{
    try {
        carregarListas();
    } catch (const std::exception& e) {
        falha(e);
    }
    // The form is registered as the current one before GetComponentes is called, which takes no
    // argument saying which form it is for.
    FDados.vForm = this;
    FDados.GetComponentes();
    Mostrar();
    // Transmission waits for a save that passes its checks.
    btnTransmitir->setEnabled(false);
}

// Copies the whole row to the widgets; it is the one place that does so, and the handlers call it
// after anything that may change several columns. The flag is raised first and lowered only when
// the last field is filled.
void TfrmCadCTe::Mostrar()
{
    m_mostrando = true;
    const QSignalBlocker b1(edtEntrega);
    edtNumero->setText(m_edicao.Texto(QStringLiteral("NUMERO")));
    lblEmpresa->setText(FDados.Empresa(QStringLiteral("FANTASIA")).toString());
    escolher(cbRemetente, m_edicao.Inteiro(QStringLiteral("FK_REMETENTE")));
    escolher(cbDestinatario, m_edicao.Inteiro(QStringLiteral("FK_DESTINATARIO")));
    escolher(cbTransportadora, m_edicao.Inteiro(QStringLiteral("FKTRANSPORTADOR")));
    // A row without a payer is shown as REMETENTE, whose code is "0".
    escolher(cbTomador, m_edicao.Texto(QStringLiteral("TOMADOR")).isEmpty() ? QStringLiteral("0") : m_edicao.Texto(QStringLiteral("TOMADOR")));
    escolher(cbFinalidade, m_edicao.Inteiro(QStringLiteral("FINALIDADE")));
    edtCFOP->setText(m_edicao.Texto(QStringLiteral("CFOP")));
    lblCFOP->setText(m_edicao.Valor(QStringLiteral("CFOP")).isNull() ? QString() : m_edicao.DescricaoCfop());
    edtEmissao->setDate(m_edicao.Valor(QStringLiteral("DATA")).toDate());
    // Today is only a display value for an empty delivery date: with the signals blocked it is not
    // written to the row.
    edtEntrega->setDate(m_edicao.Valor(QStringLiteral("DATA_ENTREGA")).isNull() ? QDate::currentDate()
                                                                              : m_edicao.Valor(QStringLiteral("DATA_ENTREGA")).toDate());
    escolher(cbCidadeIni, m_edicao.Inteiro(QStringLiteral("CODMUNINI")));
    escolher(cbCidadeFim, m_edicao.Inteiro(QStringLiteral("CODMUNFIM")));
    cbUFIni->setCurrentText(m_edicao.Texto(QStringLiteral("UFINI")));
    cbUFFim->setCurrentText(m_edicao.Texto(QStringLiteral("UFFIM")));
    cbPlaca->setCurrentText(m_edicao.Texto(QStringLiteral("FK_VEICULO")));
    chkDocumentos->setChecked(m_edicao.Texto(QStringLiteral("DOCUMENTO")) == QLatin1String("S"));
    // The text is replaced only if it differs, because setPlainText moves the cursor to the start
    // and clears the undo history, which would disturb someone typing in the memo.
    if (memFisco->toPlainText() != m_edicao.Valor(QStringLiteral("OBS_FISCO")).toString())
        memFisco->setPlainText(m_edicao.Valor(QStringLiteral("OBS_FISCO")).toString());
    if (memContribuinte->toPlainText() != m_edicao.Valor(QStringLiteral("OBS_CONTRIBUINTE")).toString())
        memContribuinte->setPlainText(m_edicao.Valor(QStringLiteral("OBS_CONTRIBUINTE")).toString());
    edtChaveReferenciada->setText(m_edicao.Texto(QStringLiteral("CHAVE_REFERENCIADA")));
    // The quantity has three decimals, the amounts two: 1.5 appears as 1,500 here and as 1,50 in
    // the boxes below.
    edtQtd->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("QTD")), 3));
    escolher(cbMetragem, m_edicao.Texto(QStringLiteral("METRAGEM")));
    edtValorCarga->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("VALOR_CARGA"))));
    edtBase->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("BASE_ICMS"))));
    edtAliquota->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("ALIQUOTA_ICMS"))));
    edtValorServico->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("VALOR_SERVICO"))));
    edtRecebido->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("RECEBIDO"))));
    edtValorICMS->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("VALOR_ICMS"))));
    edtOutros->setText(dinheiro(m_edicao.Dinheiro(QStringLiteral("OUTROS_TRIBUTOS"))));
    escolher(cbCST, m_edicao.Texto(QStringLiteral("CST_ICMS")));
    mostrarItens();
    mostrarSeguradoras();
    m_mostrando = false;
    // Done after the flag is lowered: looking up the trailers may throw, and then the flag must
    // not stay raised, or later typing would be ignored.
    try {
        mostrarReboques();
    } catch (const std::exception& e) {
        falha(e);
    }
    AtualizaBotoes();
}

// Grid row i is document i of the editing object; itemEditado and btnExcluirItemClick rely on
// this, so the grid must not be sorted on its own. Signals are blocked because setItem emits
// cellChanged, which would save each cell as if it had been typed.
void TfrmCadCTe::mostrarItens()
{
    const QSignalBlocker b(DBGridItens);
    const auto& docs = m_edicao.Documentos();
    DBGridItens->setRowCount(int(docs.size()));
    for (int i = 0; i < int(docs.size()); ++i) {
        const TDocumentoCTe& d = docs[size_t(i)];
        // A document without a number shows an empty cell instead of 0.
        const QString celulas[] = {d.numero ? QString::number(d.numero) : QString(), d.descricao, d.chave, dinheiro(d.preco),
                                   dinheiro(d.qtd, 3), dinheiro(d.total)};
        for (int c = 0; c < 6; ++c) {
            auto* it = new QTableWidgetItem(celulas[c]);
            // The total cannot be typed; it comes from the editing object when the price or the
            // quantity changes.
            if (c == 5) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            DBGridItens->setItem(i, c, it);
        }
    }
}

// Same scheme as the items: row and index match, and the signals are blocked while filling.
void TfrmCadCTe::mostrarSeguradoras()
{
    const QSignalBlocker b(DBGridSeguradora);
    const auto& s = m_edicao.Seguradoras();
    DBGridSeguradora->setRowCount(int(s.size()));
    for (int i = 0; i < int(s.size()); ++i) {
        const TSeguradoraCTe& x = s[size_t(i)];
        const QString celulas[] = {x.responsavel, x.nome, dinheiro(x.valorSegurado), x.apolice, x.averbacao};
        for (int c = 0; c < 5; ++c) DBGridSeguradora->setItem(i, c, new QTableWidgetItem(celulas[c]));
    }
}

void TfrmCadCTe::mostrarReboques()
{
    lstReboques->clear();
    for (const TReboqueCTe& r : m_edicao.Reboques(m_edicao.Texto(QStringLiteral("FK_VEICULO")))) lstReboques->addItem(r.placa);
}

// Writes the cell into the document, stores it, and then fills the grid again, so the user sees
// the value as it was understood. For example, a description typed in lower case comes back in
// capitals.
void TfrmCadCTe::itemEditado(int linha, int coluna)
{
    if (linha < 0 || linha >= int(m_edicao.Documentos().size())) return;
    TDocumentoCTe& d = m_edicao.Documento(linha);
    const QString t = DBGridItens->item(linha, coluna) ? DBGridItens->item(linha, coluna)->text() : QString();
    switch (coluna) {
    case 0: d.numero = t.trimmed().toInt(); break;
    case 1: d.descricao = t.trimmed().toUpper(); break;
    // Separators are removed before the cut, so a key pasted with spaces or dots still keeps all
    // its 44 digits.
    case 2: d.chave = TDados::SoNumero(t).left(44); break;
    case 3: d.preco = lerDinheiro(t); break;
    case 4: d.qtd = lerDinheiro(t); break;
    default: return;
    }
    try {
        // The second argument is true only for price and quantity, the two columns that affect the
        // total.
        m_edicao.GravarDocumento(linha, coluna == 3 || coluna == 4);
    } catch (const std::exception& e) {
        falha(e);
    }
    mostrarItens();
    AtualizaBotoes();
}

void TfrmCadCTe::seguradoraEditada(int linha, int coluna)
{
    if (linha < 0 || linha >= int(m_edicao.Seguradoras().size())) return;
    TSeguradoraCTe& s = m_edicao.Seguradora(linha);
    const QString t = DBGridSeguradora->item(linha, coluna) ? DBGridSeguradora->item(linha, coluna)->text().trimmed() : QString();
    switch (coluna) {
    // Only the first letter counts: "tom" becomes "Tomador de Serviço", while any other text, even
    // an empty one, becomes "Emitente do CT-e". The column thus holds one of two fixed texts.
    case 0: s.responsavel = t.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ? u("Tomador de Serviço") : u("Emitente do CT-e"); break;
    case 1: s.nome = t.toUpper(); break;
    case 2: s.valorSegurado = lerDinheiro(t); break;
    case 3: s.apolice = t; break;
    case 4: s.averbacao = t; break;
    default: return;
    }
    try {
        m_edicao.GravarSeguradora(linha);
    } catch (const std::exception& e) {
        falha(e);
    }
    mostrarSeguradoras();
}

// Applies the state computed by the editing object and decides nothing itself. Handlers that
// disable their button at the start rely on this call to enable it again when the state allows.
void TfrmCadCTe::AtualizaBotoes()
{
    const TEstadoCTe s = m_edicao.AtualizaBotoes();
    btnGravar->setEnabled(s.gravar);
    btnTransmitir->setEnabled(s.transmitir);
    btnImportar->setEnabled(s.importar);
    btnImprimir->setEnabled(s.imprimir);
    pnlCabecalho->setEnabled(s.cabecalho);
    // The grid stays enabled when locked, so its rows can still be read and scrolled.
    // AllEditTriggers also opens the editor when the current cell changes, so after Enter in
    // eventFilter the next column is ready for typing.
    DBGridItens->setEditTriggers(s.itens ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    btnNovoItem->setEnabled(s.itens);
    btnExcluirItem->setEnabled(s.itens);
    // Starts at 1 because tab 0 holds the items, which have their own rule above. The insurers'
    // grid and its buttons are covered by their whole tab being disabled.
    for (int i = 1; i < pgcDados->count(); ++i) pgcDados->widget(i)->setEnabled(s.abas);
    lblSituacao->setText(s.rotulo);
}

// The button is disabled against a second click during the save. Mostrar then brings back what
// Gravar may have filled in or changed and sets the buttons, also after a failure.
void TfrmCadCTe::btnGravarClick()
{
    btnGravar->setEnabled(false);
    try {
        m_edicao.Gravar();
    } catch (const std::exception& e) {
        falha(e);
    }
    Mostrar();
}

void TfrmCadCTe::btnTransmitirClick()
{
    btnTransmitir->setEnabled(false);
    if (!dmCTe) {
        TDialogo::Erro(QStringLiteral("Erro"), u("O módulo do CT-e não foi iniciado."));
        // This path returns before Mostrar, so the buttons have to be restored here.
        AtualizaBotoes();
        return;
    }
    try {
        m_edicao.Transmitir(*dmCTe);
    } catch (const std::exception& e) {
        falha(e);
    }
    Mostrar();
}

void TfrmCadCTe::btnImprimirClick()
{
    btnImprimir->setEnabled(false);
    // Only a transmitted CT-e, status "T", has its page made; in other states the click just
    // restores the buttons.
    if (m_edicao.Situacao() == QLatin1String("T") && dmCTe) {
        try {
            // The last argument is true only when no AoAbrirModal hook is set, that is, when the
            // form works with real windows.
            const QString pdf = DACTePDF(*dmCTe, m_edicao.Valor(QStringLiteral("XML")).toString(), !AoAbrirModal);
            TDialogo::Informar(QStringLiteral("Imprimir"), QStringLiteral("DACTE gravado em ") + pdf);
        } catch (const std::exception& e) {
            falha(e);
        }
    }
    AtualizaBotoes();
}

// Every dialog of this form opens through here. A hook in AoAbrirModal gets the dialog instead of
// exec(), so it can be driven without waiting for a user.
void TfrmCadCTe::abrirModal(QDialog& d)
{
    if (AoAbrirModal)
        AoAbrirModal(d);
    else
        d.exec();
}

void TfrmCadCTe::btnImportarClick()
{
    if (edtCFOP->text().trimmed().isEmpty()) {
        TDialogo::Avisar(u("Atenção"), u("Informe a Natureza de operação, antes de importar"));
        edtCFOP->setFocus();
        return;
    }
    comCadastro([this] {
        // Stored again from the box because F5 does not move the focus, so editingFinished may not
        // have come yet and the import would work with the old CFOP.
        m_edicao.Define(QStringLiteral("CFOP"), edtCFOP->text().trimmed().toInt());
        // The dialog works on this form's editing object, not on a copy, so imported documents are
        // already in the row when it closes.
        TfrmImportarCTe f(m_edicao, this);
        abrirModal(f);
    });
}

void TfrmCadCTe::btnDestinatarioClick()
{
    comCadastro([this] {
        TfrmDestinatario f(FDados, this);
        f.localiza();
        abrirModal(f);
    });
}

void TfrmCadCTe::btnTranspClick()
{
    comCadastro([this] {
        TfrmCadTransp f(FDados, this);
        // Starts a new carrier with the company's own state and city filled in, since those are
        // the likely ones.
        f.Novo({{QStringLiteral("ATIVO"), QStringLiteral("S")},
                {QStringLiteral("EMPRESA"), FDados.idEmpresa},
                {QStringLiteral("UF"), FDados.Empresa(QStringLiteral("UF"))},
                {QStringLiteral("COD_CIDADE"), FDados.Empresa(QStringLiteral("ID_CIDADE"))},
                {QStringLiteral("CIDADE"), FDados.Empresa(QStringLiteral("CIDADE"))}});
        abrirModal(f);
    });
}

void TfrmCadCTe::btnVeiculosClick()
{
    comCadastro([this] {
        TfrmVeiculos f(FDados, this);
        f.localiza();
        // Opens straight on a new vehicle; localiza comes first, as in the other registration
        // windows.
        f.bbNovoClick();
        abrirModal(f);
    });
}

void TfrmCadCTe::btnRemetenteClick()
{
    comCadastro([this] {
        TfrmRemetente f(FDados, this);
        f.localiza();
        abrirModal(f);
    });
}

// Frame for actions that open another window. The lists are reloaded after it closes, so a person,
// carrier or vehicle just registered can be chosen at once. The reload empties the combos, and
// Mostrar selects the row's values again; it runs after an error too.
void TfrmCadCTe::comCadastro(const std::function<void()>& abrir)
{
    try {
        abrir();
        carregarListas();
    } catch (const std::exception& e) {
        falha(e);
    }
    Mostrar();
}

void TfrmCadCTe::btnSairClick(bool perguntar)
{
    // With perguntar false the question is skipped because the test stops at its first half.
    if (perguntar && !TDialogo::Confirmar(u("Confirmação"), u("Tem Certeza de que deseja sair da tela?"))) return;
    accept();
}

void TfrmCadCTe::btnNovoItemClick()
{
    try {
        // The Insert key leaves the CFOP box no chance to report a pending edit, so its content is
        // stored before the document is created; an empty box gives null.
        m_edicao.Define(QStringLiteral("CFOP"), edtCFOP->text().trimmed().isEmpty() ? QVariant() : QVariant(edtCFOP->text().trimmed().toInt()));
        const int i = m_edicao.NovoDocumento();
        mostrarItens();
        // Selects the number column of the new row. This comes after mostrarItens, because the row
        // does not exist in the grid before.
        DBGridItens->setCurrentCell(i, 0);
        DBGridItens->setFocus();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
    AtualizaBotoes();
}

void TfrmCadCTe::btnExcluirItemClick()
{
    const int l = DBGridItens->currentRow();
    // currentRow is -1 when no cell is current, for example in an empty grid, and then there is
    // nothing to delete or ask.
    if (l < 0 || l >= int(m_edicao.Documentos().size())) return;
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Tem certeza que Excluir Item?"))) return;
    try {
        m_edicao.ExcluirDocumento(l);
    } catch (const std::exception& e) {
        falha(e);
    }
    mostrarItens();
    AtualizaBotoes();
}

void TfrmCadCTe::btnNovaSeguradoraClick()
{
    try {
        const int i = m_edicao.NovaSeguradora();
        // The new insurer is stored at once, before anything is typed; later edits of its cells
        // store it again through seguradoraEditada.
        m_edicao.GravarSeguradora(i);
        mostrarSeguradoras();
        DBGridSeguradora->setCurrentCell(i, 1);
    } catch (const std::exception& e) {
        falha(e);
    }
}

// Removes the insurer of the current row without asking, unlike the deletion of an item. The grid
// is filled again even after an error, so it keeps matching the list by index.
void TfrmCadCTe::btnExcluirSeguradoraClick()
{
    const int l = DBGridSeguradora->currentRow();
    if (l < 0 || l >= int(m_edicao.Seguradoras().size())) return;
    try {
        m_edicao.ExcluirSeguradora(l);
    } catch (const std::exception& e) {
        falha(e);
    }
    mostrarSeguradoras();
}

} // namespace transporte
