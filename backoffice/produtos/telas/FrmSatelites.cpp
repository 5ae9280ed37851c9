/*
 * Provides the windows and tabs around the product form: automatic size variants, packagings with
 * label layouts, and tabs for variants, batches, kit, price tables and products of the same
 * reference. Widgets are read into plain structures, handed to a business class and redrawn from
 * what it returns. TAbasSatelites hooks itself into TFrmCadProduto and works on that form's
 * current record, so a change of product needs Recarregar. Edits in the variant and batch grids
 * save at once, so m_carregando has to be set while code fills them. TfrmEmbalagem uses
 * m_carregado to hold back its searches until its boxes are filled.
 */
#include "backoffice/produtos/telas/FrmSatelites.h"

#include "backoffice/produtos/telas/ComponentesTela.h"
#include "backoffice/produtos/telas/DesenhoEtiquetaEmbalagem.h"
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QFileInfo>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

using produtos_telas::botao;
using produtos_telas::LerDecimal;
using produtos_telas::u;

namespace {

// The returned cell has no owner until it is given to a table with setItem, which then deletes it.
// Cells are editable unless the caller passes false.
QTableWidgetItem* item(const QString& t, bool editavel = true)
{
    auto* i = new QTableWidgetItem(t);
    if (!editavel) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

// A cell that was never set has no item, so it reads as an empty string instead of a null pointer.
// The text is trimmed; a caller that needs the outer spaces has to read the item itself.
QString celula(const QTableWidget* g, int l, int c)
{
    const QTableWidgetItem* i = g->item(l, c);
    return i ? i->text().trimmed() : QString();
}

// An invalid or null date becomes an empty cell.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Writes up to 12 significant digits with a decimal comma and without trailing zeros: 1234.5 gives
// "1234,5" and 3.0 gives "3".
QString numero(double v)
{
    return QString::number(v, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The read-only lists of the form (price history, same reference): odd record numbers #E7ECF1,
// even white; the selected row on the tooltip background in bold black.
class TPinturaAlternada : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class fills the option from the model, so it has to run first or it would overwrite
    // the colours set here. Rows count from 0, so the even row 0 is record 1 and gets the tinted
    // background.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const bool selecionada = o->state & QStyle::State_Selected;
        o->backgroundBrush = selecionada        ? QApplication::palette().toolTipBase()
                             : i.row() % 2 == 0 ? QBrush(QColor(0xE7, 0xEC, 0xF1))
                                                : QBrush(Qt::white);
        // Styles paint a selected row with the palette's highlight colours and not with
        // backgroundBrush, so the same brush is put in both places.
        if (selecionada) {
            o->font.setBold(true);
            o->palette.setColor(QPalette::HighlightedText, Qt::black);
            o->palette.setBrush(QPalette::Highlight, o->backgroundBrush);
        }
    }
};

void pintarAlternado(QTableWidget* g)
{
    // The view doesn't take ownership of a delegate; giving it the grid as parent makes it go away
    // with the grid.
    g->setItemDelegate(new TPinturaAlternada(g));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The date cells of the batch grid take "!99/99/9999;1;_".
class TDataMascara : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The mask is put on the editor when it opens, so it governs typing only; text set by code
    // doesn't pass through it. An editor that isn't a QLineEdit is returned unchanged.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setInputMask(QStringLiteral("99/99/9999;_"));
        return w;
    }
};

} // namespace

// ------------------------------------------------------------------------------------------------
// Tfrmgradeauto

Tfrmgradeauto::Tfrmgradeauto(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto, QWidget* parent)
    : QDialog(parent), m_grade(dados, estoque, produto)
{
    // The window only collects parameters. m_grade was built from the product's record and does
    // the work when Gerar is pressed.
    setObjectName(QStringLiteral("frmgradeauto"));
    setWindowTitle(QStringLiteral("Gera Grade Automatico"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Grade Produtos Automatico"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    lblProduto = new QLabel(produto.Texto(QStringLiteral("DESCRICAO")), this);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    raiz->addWidget(lblProduto);
    auto* fl = new QFormLayout;
    // The range 1 to 99 limits both the sizes and the default balance, so Parametros reads these
    // three numbers without checking them again.
    auto numero = [this](const char* nome, int valor) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nome));
        s->setRange(1, 99);
        s->setValue(valor);
        return s;
    };
    // A default-constructed TParametros supplies the starting values, so the window and the
    // business class share one set of defaults.
    TGradeAutomatica::TParametros p;
    edtTamanhoInicial = numero("edtTamanhoInicial", p.tamanhoInicial);
    edtTamanhoFinal = numero("edtTamanhoFinal", p.tamanhoFinal);
    edtSaldoPadrao = numero("edtSaldoPadrao", p.saldoPadrao);
    cbNumeracaoDupla = new QComboBox(this);
    cbNumeracaoDupla->setObjectName(QStringLiteral("cbNumeracaoDupla"));
    cbNumeracaoDupla->addItems({QStringLiteral("SIM"), QStringLiteral("NAO")});
    // Index 1 is "NAO". Parametros reads double numbering from the index and not from the text, so
    // the order of the two entries matters.
    cbNumeracaoDupla->setCurrentIndex(1);
    edtCor = new QLineEdit(produto.Texto(QStringLiteral("COR")).toUpper(), this);
    edtCor->setObjectName(QStringLiteral("edtCor"));
    // setText moves the cursor to the end, so its position is saved and put back; otherwise a
    // letter typed in the middle would throw the cursor to the end. textEdited is not fired by
    // setText, so the handler doesn't call itself.
    connect(edtCor, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edtCor->cursorPosition();
        edtCor->setText(t.toUpper());
        edtCor->setCursorPosition(pos);
    });
    cbTipoGrade = new QComboBox(this);
    cbTipoGrade->setObjectName(QStringLiteral("cbTipoGrade"));
    cbTipoGrade->addItems({QStringLiteral("Agrupado"), QStringLiteral("Individual")});
    cbTipoTamanho = new QComboBox(this);
    cbTipoTamanho->setObjectName(QStringLiteral("cbTipoTamanho"));
    cbTipoTamanho->addItems({u("Número (calçado)"), QStringLiteral("Roupa (lista abaixo)")});
    edtTamanhosRoupa = new QLineEdit(p.tamanhosRoupa, this);
    edtTamanhosRoupa->setObjectName(QStringLiteral("edtTamanhosRoupa"));
    fl->addRow(QStringLiteral("Tamanho Inicial  : "), edtTamanhoInicial);
    fl->addRow(QStringLiteral("Tamanho Final   :"), edtTamanhoFinal);
    fl->addRow(u("Saldo Padrão     : "), edtSaldoPadrao);
    fl->addRow(u("Gerar Numeração Dupla ?"), cbNumeracaoDupla);
    fl->addRow(QStringLiteral("Cor   "), edtCor);
    fl->addRow(QStringLiteral("Tipo Grade"), cbTipoGrade);
    fl->addRow(QStringLiteral("Tipo de Tamanho"), cbTipoTamanho);
    fl->addRow(u("Tamanhos de roupa (vírgula):"), edtTamanhosRoupa);
    raiz->addLayout(fl);
    auto* nota = new QLabel(u("Agrupado: um produto, o tamanho é escolhido na venda.\n"
                              "Individual: um produto com código de barras próprio por tamanho."),
                            this);
    nota->setWordWrap(true);
    raiz->addWidget(nota);
    auto* barra = new QHBoxLayout;
    btnGerar = botao(this, "btnGerar", QStringLiteral("Gerar"));
    btnSair = botao(this, "btnSair", QStringLiteral("Sair"));
    barra->addStretch();
    barra->addWidget(btnGerar);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnGerar, &QPushButton::clicked, this, &Tfrmgradeauto::btnGerarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TGradeAutomatica::TParametros Tfrmgradeauto::Parametros() const
{
    // Choices are read by index: double numbering is on at index 0, while Individual and Roupa are
    // index 1 of their boxes. Other indexes fall back to Agrupado and Numero. The clothing sizes
    // are passed on as typed, to be split by the receiver.
    TGradeAutomatica::TParametros p;
    p.tamanhoInicial = edtTamanhoInicial->value();
    p.tamanhoFinal = edtTamanhoFinal->value();
    p.saldoPadrao = edtSaldoPadrao->value();
    p.numeracaoDupla = cbNumeracaoDupla->currentIndex() == 0;
    p.cor = edtCor->text().trimmed().toUpper();
    p.tipoGrade = cbTipoGrade->currentIndex() == 1 ? TGradeAutomatica::TTipoGrade::Individual
                                                   : TGradeAutomatica::TTipoGrade::Agrupado;
    p.tipoTamanho = cbTipoTamanho->currentIndex() == 1 ? TGradeAutomatica::TTipoTamanho::Roupa
                                                       : TGradeAutomatica::TTipoTamanho::Numero;
    p.tamanhosRoupa = edtTamanhosRoupa->text();
    return p;
}

void Tfrmgradeauto::btnGerarClick()
{
    // When Gerar returns false the dialog stays open with the values still in place, so they can
    // be corrected and tried again.
    if (m_grade.Gerar(Parametros())) accept();
}

// ------------------------------------------------------------------------------------------------
// TfrmEmbalagem

void TfrmEmbalagem::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmEmbalagem"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // The data module is looked up when the window is opened, not when it is registered.
        // Without it no window is created.
        if (!Dados) return nullptr;
        return new TfrmEmbalagem(*Dados, parent);
    });
}

TfrmEmbalagem::TfrmEmbalagem(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_cad(dados)
{
    setObjectName(QStringLiteral("frmEmbalagem"));
    setWindowTitle(QStringLiteral("Cadastro de Embalagem"));
    resize(820, 520);
    auto* raiz = new QVBoxLayout(this);
    auto* fl = new QFormLayout;
    // A maximum of 0 means that no limit is set on the box and Qt's own default applies.
    auto campo = [this](const char* nome, int maximo = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0) e->setMaxLength(maximo);
        return e;
    };
    edtCodigo = campo("edtCodigo");
    edtCodigo->setReadOnly(true);
    edtEmbalagem = campo("edtEmbalagem", 3);
    edtUnidade = campo("edtUnidade", 10);
    edtAuxiliar = campo("edtAuxiliar", 16);
    edtQuantidade = campo("edtQuantidade");
    edtPreco = campo("edtPreco");
    cbProduto = new QComboBox(this);
    cbProduto->setObjectName(QStringLiteral("cbProduto"));
    cbEmpresa = new QComboBox(this);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    chkEanTributavel = new QCheckBox(u("EAN Tributável"), this);
    chkEanTributavel->setObjectName(QStringLiteral("chkEanTributavel"));
    btnGerar = botao(this, "btnGerar", QStringLiteral("Gerar"));
    auto* aux = new QHBoxLayout;
    aux->addWidget(edtAuxiliar);
    aux->addWidget(btnGerar);
    aux->addWidget(chkEanTributavel);
    fl->addRow(QStringLiteral("Codigo"), edtCodigo);
    fl->addRow(QStringLiteral("Produto"), cbProduto);
    fl->addRow(QStringLiteral("Empresa"), cbEmpresa);
    fl->addRow(QStringLiteral("Embalagem"), edtEmbalagem);
    fl->addRow(QStringLiteral("Unidade"), edtUnidade);
    fl->addRow(QStringLiteral("Auxiliar"), aux);
    fl->addRow(QStringLiteral("Quantidade"), edtQuantidade);
    fl->addRow(QStringLiteral("Preco"), edtPreco);
    raiz->addLayout(fl);
    raiz->addWidget(new QLabel(QStringLiteral("Embalagens do produto"), this));
    gridEmbalagens = new QTableWidget(0, 7, this);
    gridEmbalagens->setObjectName(QStringLiteral("gridEmbalagens"));
    gridEmbalagens->setHorizontalHeaderLabels({QStringLiteral("Emb"), QStringLiteral("Auxiliar"), QStringLiteral("Qtd"),
                                               QStringLiteral("Preco"), QStringLiteral("EAN Trib"),
                                               QStringLiteral("Ativo"), QStringLiteral("Empresa")});
    gridEmbalagens->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridEmbalagens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridEmbalagens->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(gridEmbalagens, 1);
    auto* barra = new QHBoxLayout;
    btnNovo = botao(this, "btnNovo", QStringLiteral("Novo"));
    btnEditar = botao(this, "btnEditar", QStringLiteral("Editar"));
    btnSalvar = botao(this, "btnSalvar", QStringLiteral("Salvar"));
    btnAtivar = botao(this, "btnAtivar", QStringLiteral("Ativar"));
    btnDesativar = botao(this, "btnDesativar", QStringLiteral("Desativar"));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("Imprimir Etiquetas"));
    for (QPushButton* b : {btnNovo, btnEditar, btnSalvar, btnAtivar, btnDesativar, btnImprimir}) barra->addWidget(b);
    raiz->addLayout(barra);
    connect(btnNovo, &QPushButton::clicked, this, &TfrmEmbalagem::btnNovoClick);
    connect(btnEditar, &QPushButton::clicked, this, &TfrmEmbalagem::btnEditarClick);
    connect(gridEmbalagens, &QTableWidget::cellDoubleClicked, this, [this] { btnEditarClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmEmbalagem::btnSalvarClick);
    connect(btnGerar, &QPushButton::clicked, this, &TfrmEmbalagem::btnGerarClick);
    connect(btnAtivar, &QPushButton::clicked, this, [this] { btnAtivarClick(true); });
    connect(btnDesativar, &QPushButton::clicked, this, [this] { btnAtivarClick(false); });
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmEmbalagem::btnImprimirClick);
    // Filling the boxes in showEvent fires these signals many times. Until m_carregado is set they
    // are ignored, and one call to Listar at the end of showEvent does the work.
    connect(cbProduto, &QComboBox::currentIndexChanged, this, [this] {
        if (m_carregado) Listar();
    });
    connect(cbEmpresa, &QComboBox::currentIndexChanged, this, [this] {
        if (m_carregado) Listar();
    });
}

void TfrmEmbalagem::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The boxes are filled at the first show only; a later show keeps what the user has chosen.
    if (m_carregado) return;
    // The caller may pass a product and a company as dynamic properties. They are read here and
    // not in the constructor, because they can only be set once the object exists.
    if (property("produto").isValid()) FProdutoInicial = property("produto").toInt();
    if (property("empresa").isValid()) FEmpresaInicial = property("empresa").toInt();
    cbProduto->clear();
    // The blank entry with code 0 is the state "no product chosen" and is the target when a search
    // by code fails. The company box has no such entry, so there index 0 is the first company.
    cbProduto->addItem(QString(), 0);
    for (const auto& [codigo, nome] : m_cad.Produtos()) cbProduto->addItem(nome, codigo);
    cbEmpresa->clear();
    for (const auto& [codigo, nome] : m_cad.Empresas()) cbEmpresa->addItem(nome, codigo);
    // The form is reset before the initial company and product are chosen, because mostrar may
    // move both boxes itself.
    btnNovoClick();
    // The company passed in wins over the one of the session. findData gives -1 for an unknown
    // code, which qMax turns into entry 0.
    const int empresa = FEmpresaInicial > 0 ? FEmpresaInicial : FDados.idEmpresa;
    if (empresa > 0) cbEmpresa->setCurrentIndex(qMax(0, cbEmpresa->findData(empresa)));
    if (FProdutoInicial > 0) cbProduto->setCurrentIndex(qMax(0, cbProduto->findData(FProdutoInicial)));
    m_carregado = true;
    Listar();
}

void TfrmEmbalagem::mostrar(const TFormEmbalagem& f)
{
    edtCodigo->setText(f.codigo);
    edtEmbalagem->setText(f.embalagem);
    edtUnidade->setText(f.uniMedida);
    edtAuxiliar->setText(f.auxiliar);
    edtQuantidade->setText(f.quantidade);
    edtPreco->setText(f.preco);
    chkEanTributavel->setChecked(f.eanTributavel);
    // A code of 0 leaves the box as it is, so showing a record without a product doesn't lose the
    // current choice.
    if (f.produto > 0) cbProduto->setCurrentIndex(qMax(0, cbProduto->findData(f.produto)));
    if (f.empresa > 0) cbEmpresa->setCurrentIndex(qMax(0, cbEmpresa->findData(f.empresa)));
    // The text depends on the state of m_cad, for instance after Novo or Editar, so it is
    // refreshed each time a record is shown.
    btnSalvar->setText(m_cad.TextoBotaoSalvar());
}

TFormEmbalagem TfrmEmbalagem::ler() const
{
    // Numbers are passed as the text typed, because Salvar does the checking and names the field
    // at fault. A box without a selection gives code 0.
    TFormEmbalagem f;
    f.codigo = edtCodigo->text();
    f.embalagem = edtEmbalagem->text();
    f.uniMedida = edtUnidade->text();
    f.auxiliar = edtAuxiliar->text();
    f.quantidade = edtQuantidade->text();
    f.preco = edtPreco->text();
    f.produto = cbProduto->currentData().toInt();
    f.empresa = cbEmpresa->currentData().toInt();
    f.eanTributavel = chkEanTributavel->isChecked();
    return f;
}

void TfrmEmbalagem::Listar()
{
    gridEmbalagens->setRowCount(0);
    const auto linhas = m_cad.Listar(cbProduto->currentData().toInt(), cbEmpresa->currentData().toInt());
    gridEmbalagens->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaEmbalagem& l = linhas.at(i);
        auto* primeiro = item(l.embalagem, false);
        // The packaging's code isn't shown in a column. It travels in the user data of the first
        // cell, where CodigoSelecionado reads it, so column 0 has to be filled in each row.
        primeiro->setData(Qt::UserRole, l.codigo);
        gridEmbalagens->setItem(i, 0, primeiro);
        gridEmbalagens->setItem(i, 1, item(l.auxiliar, false));
        gridEmbalagens->setItem(i, 2, item(QString::number(l.quantidade, 'g', 10), false));
        gridEmbalagens->setItem(i, 3, item(MoedaBr(l.preco), false));
        gridEmbalagens->setItem(i, 4, item(l.eanTributavel ? QStringLiteral("S") : QStringLiteral("N"), false));
        gridEmbalagens->setItem(i, 5, item(l.ativo ? QStringLiteral("S") : QStringLiteral("N"), false));
        gridEmbalagens->setItem(i, 6, item(l.nomeEmpresa, false));
    }
}

int TfrmEmbalagem::CodigoSelecionado() const
{
    const int l = gridEmbalagens->currentRow();
    // Returns 0 when no row is current, which the callers treat as "nothing selected".
    if (l < 0 || !gridEmbalagens->item(l, 0)) return 0;
    return gridEmbalagens->item(l, 0)->data(Qt::UserRole).toInt();
}

void TfrmEmbalagem::btnNovoClick()
{
    // The product is remembered and chosen again after the reset, so that several packagings of
    // one product can be entered in a row. The company is the one of the session, as given to
    // Novo.
    const int produto = cbProduto->currentData().toInt();
    TFormEmbalagem f = m_cad.Novo(FDados.idEmpresa);
    mostrar(f);
    cbProduto->setCurrentIndex(qMax(0, cbProduto->findData(produto)));
    edtEmbalagem->setFocus();
}

void TfrmEmbalagem::btnEditarClick()
{
    TFormEmbalagem f;
    // f is shown only when Editar succeeds; otherwise the boxes keep their content.
    if (m_cad.Editar(CodigoSelecionado(), f)) mostrar(f);
}

void TfrmEmbalagem::btnSalvarClick()
{
    TFormEmbalagem f = ler();
    QString campo;
    // f is read again after the call. On success the stored record goes back to the boxes; on
    // failure only the auxiliary code is shown, if there is one, and the rest stays as typed.
    const bool ok = m_cad.Salvar(f, &campo);
    if (ok) {
        mostrar(f);
        Listar();
    } else if (!f.auxiliar.isEmpty()) {
        edtAuxiliar->setText(f.auxiliar);
    }
    // Salvar names the field to correct and this table turns the name into a widget. An empty or
    // unknown name matches no entry and leaves the focus alone.
    const std::pair<const char*, QWidget*> foco[] = {
        {"codigo", edtCodigo},         {"embalagem", edtEmbalagem}, {"produto", cbProduto},   {"empresa", cbEmpresa},
        {"quantidade", edtQuantidade}, {"preco", edtPreco},         {"auxiliar", edtAuxiliar}};
    for (const auto& [nome, w] : foco)
        if (campo == QLatin1String(nome)) w->setFocus();
}

void TfrmEmbalagem::btnGerarClick()
{
    try {
        // Only the box is filled. The new code reaches the database when the record is saved.
        edtAuxiliar->setText(m_cad.GerarAuxiliar());
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
}

void TfrmEmbalagem::btnAtivarClick(bool ativo)
{
    // Both buttons come here, with true to activate and false to deactivate. The list is read
    // again only when something changed, and that also clears the selected row.
    if (m_cad.DefinirAtivo(CodigoSelecionado(), ativo)) Listar();
}

void TfrmEmbalagem::btnImprimirClick()
{
    const int codigo = CodigoSelecionado();
    if (codigo <= 0) {
        TDialogo::Mensagem(u("Selecione uma embalagem na lista para imprimir a etiqueta."));
        return;
    }
    // The label data is read fresh from the database and not from the grid, so a packaging that is
    // gone since the list was read gives the message below.
    const auto etiqueta = m_cad.DadosEtiqueta(codigo);
    if (!etiqueta) {
        TDialogo::Mensagem(u("Nenhum dado encontrado para a embalagem selecionada."));
        return;
    }
    try {
        // The layout dialog lists its folder while being constructed, so a failure there is
        // reported by this catch.
        TfrmLayoutsEtiqueta dlg(TLayoutsEmbalagem::PastaPadrao(FDados), *etiqueta, this);
        dlg.exec();
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

// ------------------------------------------------------------------------------------------------
// Layouts

TfrmLayoutsEtiqueta::TfrmLayoutsEtiqueta(const QString& pasta, const TEtiquetaEmbalagem& etiqueta, QWidget* parent)
    : QDialog(parent), m_layouts(pasta), m_etiqueta(etiqueta)
{
    setObjectName(QStringLiteral("frmLayoutsEtiqueta"));
    setWindowTitle(QStringLiteral("Layouts de Etiqueta"));
    resize(900, 360);
    auto* raiz = new QVBoxLayout(this);
    auto* meio = new QHBoxLayout;
    lstLayouts = new QListWidget(this);
    lstLayouts->setObjectName(QStringLiteral("lstLayouts"));
    imgPrevia = new QLabel(this);
    imgPrevia->setObjectName(QStringLiteral("imgPrevia"));
    imgPrevia->setAlignment(Qt::AlignCenter);
    meio->addWidget(lstLayouts, 1);
    meio->addWidget(imgPrevia, 2);
    raiz->addLayout(meio, 1);
    auto* barra = new QHBoxLayout;
    auto* imprimir = botao(this, "btnImprimir", QStringLiteral("Imprimir"));
    auto* editar = botao(this, "btnEditar", QStringLiteral("Editar"));
    auto* novo = botao(this, "btnNovoLayout", QStringLiteral("Novo Layout"));
    auto* excluir = botao(this, "btnExcluir", QStringLiteral("Excluir"));
    auto* cancelar = botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    for (QPushButton* b : {imprimir, editar, novo, excluir, cancelar}) barra->addWidget(b);
    raiz->addLayout(barra);
    connect(imprimir, &QPushButton::clicked, this, &TfrmLayoutsEtiqueta::btnImprimirClick);
    connect(editar, &QPushButton::clicked, this, &TfrmLayoutsEtiqueta::btnEditarClick);
    connect(novo, &QPushButton::clicked, this, &TfrmLayoutsEtiqueta::btnNovoClick);
    connect(excluir, &QPushButton::clicked, this, &TfrmLayoutsEtiqueta::btnExcluirClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before Listar runs below, because choosing the first row there is what draws the
    // first preview.
    connect(lstLayouts, &QListWidget::currentRowChanged, this, [this] { previa(); });
    Listar();
}

void TfrmLayoutsEtiqueta::Listar()
{
    lstLayouts->clear();
    lstLayouts->addItems(m_layouts.Listar());
    // The first layout is selected after each reading, which fires currentRowChanged and so the
    // preview. With no layouts nothing is selected and Selecionado returns an empty name.
    if (lstLayouts->count() > 0) lstLayouts->setCurrentRow(0);
}

QString TfrmLayoutsEtiqueta::Selecionado() const
{
    return lstLayouts->currentItem() ? lstLayouts->currentItem()->text() : QString();
}

void TfrmLayoutsEtiqueta::previa()
{
    const QString nome = Selecionado();
    if (nome.isEmpty()) {
        imgPrevia->clear();
        return;
    }
    // An unreadable layout shows its error text in place of the picture, so the list stays usable
    // and another layout can be chosen.
    try {
        imgPrevia->setPixmap(QPixmap::fromImage(DesenhoEtiquetaEmbalagem::Previa(m_layouts.Ler(nome), m_etiqueta, 6)));
    } catch (const std::exception& e) {
        imgPrevia->setText(QString::fromUtf8(e.what()));
    }
}

void TfrmLayoutsEtiqueta::btnImprimirClick()
{
    const QString nome = Selecionado();
    if (nome.isEmpty()) {
        TDialogo::Mensagem(u("Selecione um layout para imprimir."));
        return;
    }
    // The printer is created for this one job and configured by the dialog; cancelling the dialog
    // prints nothing.
    QPrinter impressora(QPrinter::HighResolution);
    QPrintDialog dlg(&impressora, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The layout is read again from its file, so changes just saved by the editor are the ones
    // printed.
    if (!DesenhoEtiquetaEmbalagem::Imprimir(impressora, m_layouts.Ler(nome), m_etiqueta))
        TDialogo::Erro(windowTitle(), u("Não foi possível imprimir a etiqueta."));
}

void TfrmLayoutsEtiqueta::btnEditarClick()
{
    const QString nome = Selecionado();
    if (nome.isEmpty()) {
        TDialogo::Mensagem(u("Selecione um layout para editar."));
        return;
    }
    // The editor works on its own copy. Nothing is written until it is accepted, and the preview
    // is redrawn after the file is saved, because previa reads the file again.
    TfrmEditorLayout editor(m_layouts.Ler(nome), this);
    if (editor.exec() != QDialog::Accepted) return;
    m_layouts.Gravar(nome, editor.Layout());
    previa();
}

void TfrmLayoutsEtiqueta::btnNovoClick()
{
    const auto nome = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("Novo Layout"), QStringLiteral("Nome do novo layout (sem extensao):"), {}, {}, {});
    // PedirTexto gives an empty result when cancelled; a name made of spaces only is treated the
    // same way.
    if (!nome || nome->trimmed().isEmpty()) return;
    if (!m_layouts.Novo(*nome)) return;
    Listar();
    // Listar has put the cursor on the first row, so the new layout is looked up by its trimmed
    // name and selected. If it isn't found the first row stays current.
    const auto achados = lstLayouts->findItems(nome->trimmed(), Qt::MatchExactly);
    if (!achados.isEmpty()) lstLayouts->setCurrentItem(achados.first());
}

void TfrmLayoutsEtiqueta::btnExcluirClick()
{
    const QString nome = Selecionado();
    if (nome.isEmpty()) {
        TDialogo::Mensagem(u("Selecione um layout para excluir."));
        return;
    }
    // The question shows the real file name, with its extension, while the list shows the name as
    // given by m_layouts.
    const QString arquivo = QFileInfo(m_layouts.Arquivo(nome)).fileName();
    if (!TDialogo::Confirmar(windowTitle(), u("Confirma excluir o layout \"") + arquivo + u("\"?"))) return;
    if (m_layouts.Excluir(nome)) TDialogo::Mensagem(u("Layout excluido com sucesso."));
    // The list is read again whether or not the deletion worked, so it matches the folder.
    Listar();
}

// m_original is kept so that Layout has a value to fall back on when a page size is unreadable,
// and so that parts of the layout without a box here survive the edit.
TfrmEditorLayout::TfrmEditorLayout(const TLayoutEtiqueta& layout, QWidget* parent) : QDialog(parent), m_original(layout)
{
    setObjectName(QStringLiteral("frmEditorLayout"));
    setWindowTitle(QStringLiteral("Editar Layout"));
    resize(760, 360);
    auto* raiz = new QVBoxLayout(this);
    auto* pagina = new QHBoxLayout;
    edtLargura = new QLineEdit(QString::number(layout.largura), this);
    edtLargura->setObjectName(QStringLiteral("edtLargura"));
    edtAltura = new QLineEdit(QString::number(layout.altura), this);
    edtAltura->setObjectName(QStringLiteral("edtAltura"));
    pagina->addWidget(new QLabel(QStringLiteral("Largura (mm)"), this));
    pagina->addWidget(edtLargura);
    pagina->addWidget(new QLabel(QStringLiteral("Altura (mm)"), this));
    pagina->addWidget(edtAltura);
    raiz->addLayout(pagina);
    gridCampos = new QTableWidget(0, 8, this);
    gridCampos->setObjectName(QStringLiteral("gridCampos"));
    gridCampos->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("X"), QStringLiteral("Y"),
                                           QStringLiteral("Largura"), QStringLiteral("Altura"), QStringLiteral("Fonte"),
                                           QStringLiteral("Negrito"), QStringLiteral("Texto")});
    gridCampos->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(gridCampos, 1);
    for (const TElementoLayout& e : layout.elementos) adicionar(e);
    auto* barra = new QHBoxLayout;
    auto* novo = botao(this, "btnNovoCampo", QStringLiteral("Novo Campo"));
    auto* excluir = botao(this, "btnExcluirCampo", QStringLiteral("Excluir Campo"));
    auto* ok = botao(this, "btnOk", QStringLiteral("Gravar"));
    auto* cancelar = botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    for (QPushButton* b : {novo, excluir, ok, cancelar}) barra->addWidget(b);
    raiz->addLayout(barra);
    // A new field is a default TElementoLayout shown as a row. It becomes part of the layout when
    // Layout reads the grid.
    connect(novo, &QPushButton::clicked, this, [this] { adicionar(TElementoLayout{}); });
    connect(excluir, &QPushButton::clicked, this, [this] {
        if (gridCampos->currentRow() >= 0) gridCampos->removeRow(gridCampos->currentRow());
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes one element as a row of editable text. The column order (type, X, Y, width, height, font,
// bold, text) has to match the order in which Layout reads the cells back.
void TfrmEditorLayout::adicionar(const TElementoLayout& e)
{
    const int l = gridCampos->rowCount();
    gridCampos->insertRow(l);
    gridCampos->setItem(
        l, 0, item(e.tipo == TElementoLayout::TTipo::Barras ? QStringLiteral("barras") : QStringLiteral("texto")));
    // The five numbers fill columns 1 to 5, hence i + 1. A value such as 12.5 is written with a
    // dot; Layout accepts a dot or a comma.
    const double v[] = {e.x, e.y, e.largura, e.altura, e.fonte};
    for (int i = 0; i < 5; ++i) gridCampos->setItem(l, i + 1, item(QString::number(v[i])));
    gridCampos->setItem(l, 6, item(e.negrito ? QStringLiteral("S") : QStringLiteral("N")));
    gridCampos->setItem(l, 7, item(e.texto));
}

TLayoutEtiqueta TfrmEditorLayout::Layout() const
{
    // The copy keeps the members that have no box here; the two page sizes and the elements are
    // then replaced from the widgets.
    TLayoutEtiqueta r = m_original;
    // Reads a number with a comma or a dot. "12,5" gives 12.5, while "", "abc" and "-3" all give
    // the fallback. Zero is accepted.
    auto numero = [](const QString& t, double padrao) {
        bool ok = false;
        const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && v >= 0 ? v : padrao;
    };
    r.largura = numero(edtLargura->text(), m_original.largura);
    r.altura = numero(edtAltura->text(), m_original.altura);
    r.elementos.clear();
    for (int l = 0; l < gridCampos->rowCount(); ++l) {
        TElementoLayout e;
        // Only "barras", in upper or lower case, makes a barcode; other text, or an empty cell,
        // makes a text element.
        e.tipo = celula(gridCampos, l, 0).toLower() == QLatin1String("barras") ? TElementoLayout::TTipo::Barras
                                                                               : TElementoLayout::TTipo::Texto;
        e.x = numero(celula(gridCampos, l, 1), 0);
        e.y = numero(celula(gridCampos, l, 2), 0);
        // Unreadable sizes get a usable default of 40 wide, 5 high and font 8, while an unreadable
        // position becomes 0.
        e.largura = numero(celula(gridCampos, l, 3), 40);
        e.altura = numero(celula(gridCampos, l, 4), 5);
        e.fonte = numero(celula(gridCampos, l, 5), 8);
        e.negrito = celula(gridCampos, l, 6).toUpper() == QLatin1String("S");
        // Read without celula, which would trim it: leading and trailing spaces of a label's text
        // are kept.
        e.texto = gridCampos->item(l, 7) ? gridCampos->item(l, 7)->text() : QString();
        r.elementos.append(e);
    }
    return r;
}

// ------------------------------------------------------------------------------------------------
// The product form's satellite tabs

void TAbasSatelites::Instalar()
{
    // The product form calls this hook when it shows its stock page. The tabs are built on the
    // first call for a form and only refreshed on later ones, with findChild telling the two cases
    // apart.
    TFrmCadProduto::AoMostrarEstoque = [](TFrmCadProduto& form) {
        if (form.findChild<TAbasSatelites*>()) {
            form.findChild<TAbasSatelites*>()->Recarregar();
            return;
        }
        auto* abas = new TAbasSatelites(form, form.Estoque());
        // Making the form the parent ties the lifetime of this object to it and lets findChild see
        // it at the next call. Without it each call would add another set of tabs.
        abas->setParent(&form);
        abas->Recarregar();
    };
}

TAbasSatelites::TAbasSatelites(TFrmCadProduto& form, TDMEstoque& estoque) : m_form(form), m_estoque(estoque)
{
    // Variants
    tsGrade = new QWidget(form.pgEstoque);
    tsGrade->setObjectName(QStringLiteral("tsGrade"));
    auto* lg = new QVBoxLayout(tsGrade);
    gridGrade = new QTableWidget(0, 8, tsGrade);
    gridGrade->setObjectName(QStringLiteral("gridGrade"));
    gridGrade->setToolTip(QStringLiteral("Botao Direito Gera Lote, Duplo click alterar"));
    gridGrade->setHorizontalHeaderLabels({QStringLiteral("Excluir"), QStringLiteral("Cod.Barras"), u("Descrição"),
                                          QStringLiteral("Cor / Tipo"), QStringLiteral("Tam/Lote/Tempo"),
                                          QStringLiteral("Quant."), u("Preço"), QStringLiteral("Atacado")});
    // Variants open a cell by double click or the edit key only, since a finished edit is saved at
    // once. The batch grid also opens on a typed character.
    gridGrade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lg->addWidget(gridGrade, 1);
    auto* bg = new QHBoxLayout;
    auto* novaGrade = botao(tsGrade, "btnNovaGrade", QStringLiteral("Novo"));
    auto* auto_ = botao(tsGrade, "btnGradeAuto", QStringLiteral("Gerar Automatico"));
    auto_->setToolTip(QStringLiteral("Gera Grade e Produtos Automatico"));
    auto* saldo = botao(tsGrade, "btnSaldoGrade", QStringLiteral("Atualizar Saldo do Produto"));
    auto* etiquetasGrade = botao(tsGrade, "btnEtiquetasGrade", QStringLiteral("Etiquetas"));
    lblTotalGrade = new QLabel(QStringLiteral("Total: 0"), tsGrade);
    lblTotalGrade->setObjectName(QStringLiteral("lblTotalGrade"));
    for (QPushButton* b : {novaGrade, auto_, saldo, etiquetasGrade}) bg->addWidget(b);
    bg->addStretch();
    bg->addWidget(lblTotalGrade);
    lg->addLayout(bg);
    form.pgEstoque->addTab(tsGrade, QStringLiteral("Grade"));

    // Batches
    tsLote = new QWidget(form.pgEstoque);
    tsLote->setObjectName(QStringLiteral("tsLote"));
    auto* ll = new QVBoxLayout(tsLote);
    gridLote = new QTableWidget(0, 4, tsLote);
    gridLote->setObjectName(QStringLiteral("gridLote"));
    gridLote->setHorizontalHeaderLabels(
        {QStringLiteral("Lote"), QStringLiteral("Fabricacao"), QStringLiteral("Validade"), QStringLiteral("Qtd")});
    const int larguras[] = {140, 95, 95, 80};
    for (int c = 0; c < 4; ++c) gridLote->setColumnWidth(c, larguras[c]);
    // Columns 1 and 2 hold the dates, so only they get the date mask; batch number and quantity
    // are typed freely.
    gridLote->setItemDelegateForColumn(1, new TDataMascara(gridLote));
    gridLote->setItemDelegateForColumn(2, new TDataMascara(gridLote));
    gridLote->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    ll->addWidget(gridLote, 1);
    auto* bl = new QHBoxLayout;
    auto* novoLote = botao(tsLote, "btnNovoLote", QStringLiteral("Novo"));
    auto* excluirLote = botao(tsLote, "btnExcluirLote", QStringLiteral("Excluir"));
    bl->addWidget(novoLote);
    bl->addWidget(excluirLote);
    bl->addStretch();
    ll->addLayout(bl);
    form.pgEstoque->addTab(tsLote, QStringLiteral("Lote / Validade"));

    // Kit
    tsComposicao = new QWidget(form.pgEstoque);
    tsComposicao->setObjectName(QStringLiteral("tsComposicao"));
    auto* lk = new QVBoxLayout(tsComposicao);
    gridComposicao = new QTableWidget(0, 6, tsComposicao);
    gridComposicao->setObjectName(QStringLiteral("gridComposicao"));
    gridComposicao->setHorizontalHeaderLabels({u("Cód."), u("Descrição"), QStringLiteral("Qtd"),
                                               QStringLiteral("P.Custo"), QStringLiteral("P.Venda"),
                                               QStringLiteral("Total")});
    gridComposicao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lk->addWidget(gridComposicao, 1);
    auto* bk = new QHBoxLayout;
    cbComponente = new QComboBox(tsComposicao);
    cbComponente->setObjectName(QStringLiteral("cbComponente"));
    // Must come before the lines below: a combo box has a line edit and a completer only once it
    // is editable. NoInsert keeps typed text from becoming an entry without a product code.
    cbComponente->setEditable(true);
    cbComponente->setInsertPolicy(QComboBox::NoInsert);
    cbComponente->setMinimumWidth(320);
    cbComponente->lineEdit()->setPlaceholderText(u("Componente (código ou descrição)"));
    cbComponente->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Finds the typed text anywhere in an entry, and each entry holds both description and code,
    // so either can be used for searching.
    cbComponente->completer()->setFilterMode(Qt::MatchContains);
    cbComponente->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    edtQtdComponente = new QLineEdit(QStringLiteral("1"), tsComposicao);
    edtQtdComponente->setObjectName(QStringLiteral("edtQtdComponente"));
    edtQtdComponente->setMaximumWidth(80);
    auto* incluir = botao(tsComposicao, "btnIncluirComponente", QStringLiteral("Incluir"));
    auto* excluir = botao(tsComposicao, "btnExcluirComponente", QStringLiteral("Excluir"));
    lblTotalCusto = new QLabel(QStringLiteral("R$ 0,00"), tsComposicao);
    lblTotalCusto->setObjectName(QStringLiteral("lblTotalCusto"));
    bk->addWidget(cbComponente, 1);
    bk->addWidget(new QLabel(QStringLiteral("Qtd"), tsComposicao));
    bk->addWidget(edtQtdComponente);
    bk->addWidget(incluir);
    bk->addWidget(excluir);
    bk->addStretch();
    bk->addWidget(new QLabel(QStringLiteral("Total Custo: "), tsComposicao));
    bk->addWidget(lblTotalCusto);
    lk->addLayout(bk);
    form.pgEstoque->addTab(tsComposicao, u("Composição"));

    // Price-table values
    auto* lt = new QVBoxLayout(form.tsTabPreco);
    gridTabPreco = new QTableWidget(0, 3, form.tsTabPreco);
    gridTabPreco->setObjectName(QStringLiteral("gridTabPreco"));
    gridTabPreco->setHorizontalHeaderLabels({u("Tabela Preço"), QStringLiteral("Valor"), QStringLiteral("Fator")});
    gridTabPreco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTabPreco->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridTabPreco->setSelectionMode(QAbstractItemView::SingleSelection);
    gridTabPreco->horizontalHeader()->setStretchLastSection(true);
    lt->addWidget(gridTabPreco, 1);
    auto* ft = new QFormLayout;
    cbTabelaPreco = new QComboBox(form.tsTabPreco);
    cbTabelaPreco->setObjectName(QStringLiteral("cbTabelaPreco"));
    edtValorTab = new QLineEdit(form.tsTabPreco);
    edtValorTab->setObjectName(QStringLiteral("edtValorTab"));
    edtFatorTab = new QLineEdit(form.tsTabPreco);
    edtFatorTab->setObjectName(QStringLiteral("edtFatorTab"));
    ft->addRow(u("Tabela de Preço"), cbTabelaPreco);
    ft->addRow(QStringLiteral("Valor"), edtValorTab);
    ft->addRow(QStringLiteral("Fator"), edtFatorTab);
    lt->addLayout(ft);
    auto* bt = new QHBoxLayout;
    btnNovoTab = botao(form.tsTabPreco, "btnNovoTab", QStringLiteral("Novo"));
    btnEditarTab = botao(form.tsTabPreco, "btnEditarTab", QStringLiteral("Editar"));
    btnGravarTab = botao(form.tsTabPreco, "btnGravarTab", QStringLiteral("Gravar"));
    btnDeleteTab = botao(form.tsTabPreco, "btnDeleteTab", QStringLiteral("Delete"));
    btnCancelarTab = botao(form.tsTabPreco, "btnCancelarTab", QStringLiteral("Cancelar"));
    for (QPushButton* b : {btnNovoTab, btnEditarTab, btnGravarTab, btnDeleteTab, btnCancelarTab}) bt->addWidget(b);
    bt->addStretch();
    lt->addLayout(bt);

    // Products of the same reference
    gridReferencia = new QTableWidget(0, 7, form.pgComplementar);
    gridReferencia->setObjectName(QStringLiteral("gridReferencia"));
    gridReferencia->setHorizontalHeaderLabels({QStringLiteral("Codigo"), u("Descrição"), QStringLiteral("Cor"),
                                               QStringLiteral("Tamanho"), QStringLiteral("Custo"),
                                               QStringLiteral("Venda"), QStringLiteral("Saldo")});
    gridReferencia->horizontalHeader()->setStretchLastSection(true);
    pintarAlternado(gridReferencia);
    pintarAlternado(form.gridUltimosPrecos);
    form.pgComplementar->addTab(gridReferencia, u("Referência"));

    // Variant events
    connect(gridGrade, &QTableWidget::cellClicked, this, [this](int l, int c) {
        if (c == 0) ExcluirGrade(l);
    });
    // An edited cell saves its whole row. The test keeps the cells written by recarregarGrade and
    // by the new-row handler from being saved as if the user had typed them.
    connect(gridGrade, &QTableWidget::cellChanged, this, [this](int l, int) {
        if (!m_carregando) GravarGrade(l);
    });
    connect(novaGrade, &QPushButton::clicked, this, [this] {
        // The row is added under m_carregando, or each setItem would try to save a half-filled
        // variant. Its "X" cell carries no code, so GravarGrade and ExcluirGrade read 0 and know
        // it isn't stored yet.
        m_carregando = true;
        const int l = gridGrade->rowCount();
        gridGrade->insertRow(l);
        gridGrade->setItem(l, 0, item(QStringLiteral("X"), false));
        for (int c = 1; c < 8; ++c) gridGrade->setItem(l, c, item(c >= 5 ? QStringLiteral("0") : QString()));
        m_carregando = false;
        // Puts the user in the description. The row is saved when the first edited cell changes,
        // not when the row is added.
        gridGrade->setCurrentCell(l, 2);
        gridGrade->editItem(gridGrade->item(l, 2));
    });
    connect(auto_, &QPushButton::clicked, this, &TAbasSatelites::btnGradeAutoClick);
    connect(etiquetasGrade, &QPushButton::clicked, this, &TAbasSatelites::btnEtiquetasGradeClick);
    connect(saldo, &QPushButton::clicked, this, [this] {
        try {
            TGradeProduto g(m_form.Cadastro().Dados(), m_estoque, produto());
            // The current quantity is passed along with the total to be applied. The record is
            // then read again before Mostrar, so that the form shows what is in the database.
            g.AplicarTotalAoProduto(m_form.Cadastro().Linha().Numero(QStringLiteral("QTD_ATUAL")));
            m_form.Cadastro().Linha().Recarregar();
            m_form.Mostrar();
        } catch (const std::exception& e) {
            TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
        }
    });

    // Batch events
    connect(gridLote, &QTableWidget::cellChanged, this, [this](int l, int) {
        if (!m_carregando) GravarLote(l);
    });
    connect(novoLote, &QPushButton::clicked, this, [this] {
        // A batch is stored against the product's code, which a product not yet saved doesn't
        // have.
        if (m_form.Cadastro().EhNovo()) {
            TDialogo::Mensagem(u("Salve o produto antes de cadastrar lotes."));
            return;
        }
        m_carregando = true;
        const int l = gridLote->rowCount();
        gridLote->insertRow(l);
        // The first cell has no code in its user data, which marks the row as new. GravarLote
        // stores it once the number is filled in.
        gridLote->setItem(l, 0, item(QString()));
        gridLote->setItem(l, 1, item(QString()));
        gridLote->setItem(l, 2, item(QString()));
        gridLote->setItem(l, 3, item(QStringLiteral("0")));
        m_carregando = false;
        gridLote->setCurrentCell(l, 0);
        gridLote->editItem(gridLote->item(l, 0));
    });
    connect(excluirLote, &QPushButton::clicked, this, [this] { ExcluirLote(gridLote->currentRow()); });

    // Kit events
    connect(incluir, &QPushButton::clicked, this, [this] {
        const auto q = TCadastroEmbalagem::LerNumero(edtQtdComponente->text());
        // A quantity that can't be read is passed on as 0. The component comes from the typed text
        // through ComponenteEscolhido, which gives 0 when it finds none.
        GravarComposicao(ComponenteEscolhido(), q.value_or(0));
    });
    connect(excluir, &QPushButton::clicked, this, [this] { ExcluirComposicao(gridComposicao->currentRow()); });

    // Price-table events
    connect(btnNovoTab, &QPushButton::clicked, this, &TAbasSatelites::btnNovoTabClick);
    connect(btnEditarTab, &QPushButton::clicked, this, &TAbasSatelites::btnEditarTabClick);
    connect(btnGravarTab, &QPushButton::clicked, this, &TAbasSatelites::btnGravarTabClick);
    connect(btnDeleteTab, &QPushButton::clicked, this, &TAbasSatelites::btnDeleteTabClick);
    connect(btnCancelarTab, &QPushButton::clicked, this, &TAbasSatelites::btnCancelarTabClick);
    connect(gridTabPreco, &QTableWidget::cellDoubleClicked, this, [this] { botoesTabPreco(); });
    // Enter in the last box saves the price. It works without the button, so btnGravarTabClick
    // tests for itself whether saving is allowed.
    connect(edtFatorTab, &QLineEdit::returnPressed, this, &TAbasSatelites::btnGravarTabClick);

    // The tabs follow the boxes; choosing the variant or batch tab reads its list again.
    connect(&form, &TFrmCadProduto::CampoAlterado, this, [this](const QString& coluna) {
        if (QStringList{QStringLiteral("COMPOSICAO"), QStringLiteral("SERVICO"), QStringLiteral("GRADE"),
                        QStringLiteral("CONTROLA_LOTE")}
                .contains(coluna))
            AjustarAbasEstoque(coluna);
    });
    connect(form.pgEstoque, &QTabWidget::currentChanged, this, [this](int i) {
        // Hiding tabs and changing the current one by code also fires this signal;
        // AjustarAbasEstoque sets the flag so that those steps don't read the database.
        if (m_carregando) return;
        QWidget* w = m_form.pgEstoque->widget(i);
        if (w == tsGrade) recarregarGrade();
        if (w == tsLote) RecarregarLotes();
    });

    // The form's own buttons
    disconnect(form.btnEtiquetas, nullptr, &form, nullptr);
    connect(form.btnEtiquetas, &QPushButton::clicked, this, &TAbasSatelites::btnEtiquetasClick);
    disconnect(form.btnFotoReferencia, nullptr, &form, nullptr);
    connect(form.btnFotoReferencia, &QPushButton::clicked, this, &TAbasSatelites::btnFotoReferenciaClick);
}

int TAbasSatelites::produto() const
{
    // Read from the current record at each call and not stored, so the tabs follow the form when
    // it moves to another product.
    return m_form.Cadastro().Linha().Inteiro(QStringLiteral("CODIGO"));
}

void TAbasSatelites::Recarregar()
{
    recarregarGrade();
    recarregarComposicao();
    // Availability has to be known before RecarregarLotes, which skips the reading when it is
    // false. A failure there may switch it off again, so the tabs are adjusted last.
    m_lotesDisponiveis = TLotesProduto(m_form.Cadastro().Dados(), m_estoque, produto()).Disponivel();
    RecarregarLotes();
    RecarregarTabPreco();
    recarregarReferencia();
    AjustarAbasEstoque();
}

void TAbasSatelites::recarregarGrade()
{
    TCadastroProduto& cad = m_form.Cadastro();
    // Stays set until the grid is filled, also past a caught error, and is then reset. Left set,
    // later edits would not be saved.
    m_carregando = true;
    TGradeProduto g(cad.Dados(), m_estoque, produto());
    try {
        const auto linhas = g.Linhas();
        gridGrade->setRowCount(int(linhas.size()));
        for (int i = 0; i < linhas.size(); ++i) {
            const TLinhaGrade& l = linhas.at(i);
            auto* x = item(QStringLiteral("X"), false);
            // The variant's code is kept in the user data of the "X" cell. GravarGrade,
            // ExcluirGrade and the label button all find the row's record through it.
            x->setData(Qt::UserRole, l.codigo);
            gridGrade->setItem(i, 0, x);
            gridGrade->setItem(i, 1, item(l.codBarras));
            gridGrade->setItem(i, 2, item(l.descricao));
            gridGrade->setItem(i, 3, item(l.cor));
            gridGrade->setItem(i, 4, item(l.tamanho));
            gridGrade->setItem(i, 5, item(QString::number(l.qtd, 'g', 12)));
            gridGrade->setItem(i, 6, item(l.preco.toString(2)));
            gridGrade->setItem(i, 7, item(l.precoAtacado.toString(2)));
        }
        lblTotalGrade->setText(QStringLiteral("Total: ") + QString::number(g.Total(), 'g', 12));
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    m_carregando = false;
}

void TAbasSatelites::recarregarComposicao()
{
    TCadastroProduto& cad = m_form.Cadastro();
    // The last argument is the step that posts the product record before a change. This method
    // only reads, so it passes none; GravarComposicao and ExcluirComposicao pass cad.Postar.
    TComposicaoProduto comp(cad.Dados(), cad.Linha(), nullptr);
    try {
        const auto itens = comp.Linhas();
        gridComposicao->setRowCount(int(itens.size()));
        for (int i = 0; i < itens.size(); ++i) {
            const TLinhaComposicao& l = itens.at(i);
            gridComposicao->setItem(i, 0, item(QString::number(l.componente), false));
            gridComposicao->setItem(i, 1, item(l.descricao, false));
            gridComposicao->setItem(i, 2, item(QString::number(l.quantidade, 'g', 12), false));
            gridComposicao->setItem(i, 3, item(MoedaBr(l.custoAtual), false));
            gridComposicao->setItem(i, 4, item(MoedaBr(l.preco), false));
            gridComposicao->setItem(i, 5, item(MoedaBr(l.total), false));
        }
        lblTotalCusto->setText(comp.TextoTotalCusto());
        // Refilling the box would lose what the user has typed, so the text is put back at the
        // end. The index goes to -1 first, because adding the first entry selects it.
        const QString digitado = cbComponente->currentText();
        cbComponente->clear();
        for (const TComponenteKit& c : comp.Componentes())
            cbComponente->addItem(c.descricao + QStringLiteral("  (") + QString::number(c.codigo) +
                                      QStringLiteral(")  ") + MoedaBr(c.custo),
                                  c.codigo);
        cbComponente->setCurrentIndex(-1);
        cbComponente->setEditText(digitado);
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Turns the text of the box into a product code, or 0 when none or more than one fits. The tests
// go from strict to loose: the whole entry, a plain number, then the start of an entry.
int TAbasSatelites::ComponenteEscolhido() const
{
    const QString t = cbComponente->currentText().trimmed();
    if (t.isEmpty()) return 0;
    // Matches the complete entry without regard to case, which is the case after a pick from the
    // list.
    const int i = cbComponente->findText(t, Qt::MatchFixedString);
    if (i >= 0) return cbComponente->itemData(i).toInt();
    bool ok = false;
    const int codigo = t.toInt(&ok);
    // A number is taken as the code itself, before descriptions are looked at and without a search
    // in the list. Typing "100" gives code 100 even if an entry starts with "100 PARAFUSOS".
    if (ok) return codigo;
    // A description typed whole (or the start of only one) names its product.
    int achado = 0;
    for (int k = 0; k < cbComponente->count(); ++k)
        if (cbComponente->itemText(k).startsWith(t, Qt::CaseInsensitive)) {
            // A second match makes the text ambiguous. With "ARROZ BRANCO" and "ARROZ INTEGRAL" in
            // the list, "arroz" gives 0 and "arroz i" gives the second.
            if (achado) return 0;
            achado = cbComponente->itemData(k).toInt();
        }
    return achado;
}

void TAbasSatelites::RecarregarLotes()
{
    m_carregando = true;
    // Emptied first, so when batches aren't available or the reading fails, no rows of the
    // previous product remain.
    gridLote->setRowCount(0);
    if (m_lotesDisponiveis) {
        try {
            const auto lotes = TLotesProduto(m_form.Cadastro().Dados(), m_estoque, produto()).Linhas();
            gridLote->setRowCount(int(lotes.size()));
            for (int i = 0; i < lotes.size(); ++i) {
                const TLinhaLote& l = lotes.at(i);
                auto* n = item(l.numeroLote);
                n->setData(Qt::UserRole, l.codigo);
                // The quantity as read is kept beside the code and goes back to Gravar with the
                // edited one. If 10 was read and 12 typed, Gravar receives qtdLida 10 and qtd 12.
                n->setData(Qt::UserRole + 1, l.qtdLida);
                gridLote->setItem(i, 0, n);
                gridLote->setItem(i, 1, item(data(l.fabricacao)));
                gridLote->setItem(i, 2, item(data(l.validade)));
                gridLote->setItem(i, 3, item(numero(l.qtd)));
            }
        } catch (const std::exception& e) {
            // A failed reading turns batches off until the next Recarregar asks again. It goes to
            // the log without a dialog, since this also runs when the user only switches tabs.
            m_lotesDisponiveis = false;
            TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("lotes do produto"), QString::fromUtf8(e.what()));
        }
    }
    m_carregando = false;
}

void TAbasSatelites::GravarLote(int linha)
{
    // Saves one row of the batch grid after a cell changed. The code and the quantity read earlier
    // come from the user data of the first cell, the rest from the visible texts.
    if (linha < 0 || !gridLote->item(linha, 0)) return;
    TLinhaLote l;
    l.codigo = gridLote->item(linha, 0)->data(Qt::UserRole).toInt();
    l.qtdLida = gridLote->item(linha, 0)->data(Qt::UserRole + 1).toDouble();
    l.numeroLote = celula(gridLote, linha, 0);
    // A new batch is stored once it has its number.
    if (l.codigo <= 0 && l.numeroLote.isEmpty()) return;
    try {
        const auto fabricacao = TLotesProduto::LerData(celula(gridLote, linha, 1));
        const auto validade = TLotesProduto::LerData(celula(gridLote, linha, 2));
        // Thrown here to be caught a few lines below, so wrong input and database failures share
        // one way of being reported.
        if (!fabricacao || !validade) throw EFiscException(u("Data inválida. Use dd/mm/aaaa."));
        // An empty quantity counts as 0, whereas text that isn't a number is refused.
        const auto qtd = TCadastroEmbalagem::LerNumero(
            celula(gridLote, linha, 3).isEmpty() ? QStringLiteral("0") : celula(gridLote, linha, 3));
        if (!qtd) throw EFiscException(u("Quantidade inválida."));
        l.fabricacao = *fabricacao;
        l.validade = *validade;
        l.qtd = *qtd;
        TLotesProduto(m_form.Cadastro().Dados(), m_estoque, produto()).Gravar(l);
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    // Runs after success and after failure. On success it brings the new code and the new quantity
    // read; on failure it replaces the rejected text with the stored values, and a new row that
    // wasn't stored disappears.
    RecarregarLotes();
}

void TAbasSatelites::ExcluirLote(int linha)
{
    if (linha < 0 || !gridLote->item(linha, 0)) return;
    const int codigo = gridLote->item(linha, 0)->data(Qt::UserRole).toInt();
    // A row without a code exists only in the grid, so it is removed there and the database isn't
    // touched.
    if (codigo <= 0) {
        gridLote->removeRow(linha);
        return;
    }
    try {
        if (TLotesProduto(m_form.Cadastro().Dados(), m_estoque, produto()).Excluir(codigo)) RecarregarLotes();
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Shows the tabs that the product's marks call for and keeps a visible one in front. clicada is
// the column just changed by the user; a plain refresh passes none, and then no tab is brought
// forward on purpose.
void TAbasSatelites::AjustarAbasEstoque(const QString& clicada)
{
    const TEditorRegistro& r = m_form.Cadastro().Linha();
    QTabWidget* pg = m_form.pgEstoque;
    const bool grade = r.Marcado(QStringLiteral("GRADE"));
    const bool kit = r.Marcado(QStringLiteral("COMPOSICAO"));
    // Batches need both the product's mark and a batch table that could be read.
    const bool lote = r.Marcado(QStringLiteral("CONTROLA_LOTE")) && m_lotesDisponiveis;
    m_carregando = true;
    // Read before the visibility changes, because hiding the current tab makes Qt pick another one
    // by itself.
    QWidget* atual = pg->currentWidget();
    pg->setTabVisible(pg->indexOf(tsGrade), grade);
    pg->setTabVisible(pg->indexOf(tsLote), lote);
    pg->setTabVisible(pg->indexOf(tsComposicao), kit);
    const bool atualVisivel =
        (atual == tsGrade && grade) || (atual == tsLote && lote) || (atual == tsComposicao && kit);
    if (!atualVisivel) {
        // When the tab in front is no longer visible the first one wanted is taken, in the order
        // variants, batches, kit. Example: GRADE is unticked while its tab is open and the other
        // two marks are on, so batches comes to the front.
        QWidget* primeiro = grade ? tsGrade : lote ? tsLote : kit ? tsComposicao : nullptr;
        if (primeiro) pg->setCurrentWidget(primeiro);
    }
    m_carregando = false;
    QWidget* escolhida = nullptr;
    if (clicada == QLatin1String("GRADE") && grade) escolhida = tsGrade;
    if (clicada == QLatin1String("CONTROLA_LOTE") && lote) escolhida = tsLote;
    if (clicada == QLatin1String("COMPOSICAO") && kit) escolhida = tsComposicao;
    // Set only when the mark was just switched on, since clearing it makes the tab's condition
    // false. m_carregando is already off here, so a change to the variant or batch tab reads its
    // list again.
    if (escolhida) {
        m_form.BotaoMenuClick(2);
        pg->setCurrentWidget(escolhida);
    }
}

// Saves one row of the variant grid after a cell changed. A code of 0 marks a variant not stored
// yet. Quantity and prices that can't be read go on as zero.
void TAbasSatelites::GravarGrade(int linha)
{
    TCadastroProduto& cad = m_form.Cadastro();
    TLinhaGrade l;
    l.codigo = gridGrade->item(linha, 0) ? gridGrade->item(linha, 0)->data(Qt::UserRole).toInt() : 0;
    l.codBarras = celula(gridGrade, linha, 1);
    l.descricao = celula(gridGrade, linha, 2);
    l.cor = celula(gridGrade, linha, 3);
    l.tamanho = celula(gridGrade, linha, 4);
    l.qtd = TCadastroEmbalagem::LerNumero(celula(gridGrade, linha, 5)).value_or(0);
    l.preco = LerDecimal(celula(gridGrade, linha, 6)).value_or(Currency());
    l.precoAtacado = LerDecimal(celula(gridGrade, linha, 7)).value_or(Currency());
    try {
        TGradeProduto g(cad.Dados(), m_estoque, produto());
        g.Gravar(l);
        // Gravar leaves the transaction open, so the variant is committed here; an exception skips
        // the commit.
        cad.Dados().Commit();
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    // Read again in both cases: a new row gets its code, the total is refreshed, and after an
    // error the stored values return.
    recarregarGrade();
}

void TAbasSatelites::ExcluirGrade(int linha)
{
    const int codigo = gridGrade->item(linha, 0) ? gridGrade->item(linha, 0)->data(Qt::UserRole).toInt() : 0;
    TCadastroProduto& cad = m_form.Cadastro();
    // A row added but never saved has no code and is dropped from the grid only.
    if (codigo <= 0) {
        gridGrade->removeRow(linha);
        return;
    }
    TGradeProduto g(cad.Dados(), m_estoque, produto());
    // Commit and reading follow only when Excluir reports a deletion; otherwise the grid stays as
    // it is.
    if (g.Excluir(codigo)) {
        cad.Dados().Commit();
        recarregarGrade();
    }
}

void TAbasSatelites::GravarComposicao(int componente, double quantidade)
{
    TCadastroProduto& cad = m_form.Cadastro();
    // ComponenteEscolhido gives 0 for an empty, unknown or ambiguous text, so those cases end here
    // with the message.
    if (componente <= 0) {
        TDialogo::Mensagem(u("Escolha o componente na lista."));
        return;
    }
    // The callback lets the kit class post the product record at the moment it needs to. It holds
    // a reference to cad, which belongs to the form and outlives this call.
    TComposicaoProduto comp(cad.Dados(), cad.Linha(), [&cad] { cad.Postar(); });
    try {
        comp.Gravar(comp.Escolher(componente, quantidade));
        cad.Dados().Commit();
        // The boxes are reset only after the commit. When saving fails the typed component
        // survives, because recarregarComposicao puts the text of the box back.
        cbComponente->setEditText(QString());
        edtQtdComponente->setText(QStringLiteral("1"));
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    // The kit works on the product's own record, so the form's boxes are drawn again before the
    // list, after a failure too.
    m_form.Mostrar();
    recarregarComposicao();
}

void TAbasSatelites::ExcluirComposicao(int linha)
{
    if (linha < 0) return;
    TCadastroProduto& cad = m_form.Cadastro();
    TComposicaoProduto comp(cad.Dados(), cad.Linha(), [&cad] { cad.Postar(); });
    try {
        // Column 0 shows the component's code, and that text identifies the line to remove; there
        // is no hidden code in this grid.
        comp.Excluir(celula(gridComposicao, linha, 0).toInt());
        cad.Dados().Commit();
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    m_form.Mostrar();
    recarregarComposicao();
}

void TAbasSatelites::btnGradeAutoClick()
{
    TCadastroProduto& cad = m_form.Cadastro();
    // Variants are generated from a stored product, so a new one has to be saved first.
    if (cad.EhNovo()) {
        TDialogo::Mensagem(u("Salve o produto antes de gerar a grade."));
        return;
    }
    Tfrmgradeauto dlg(cad.Dados(), m_estoque, cad.Linha(), &m_form);
    ServicoJanelas::Atual().Exibir(dlg);
    // Runs whether the dialog was accepted or closed. The generator received the product's record
    // and may have changed it, so form and tabs are both refreshed.
    m_form.Mostrar();
    Recarregar();
}

void TAbasSatelites::btnEtiquetasClick()
{
    TCadastroProduto& cad = m_form.Cadastro();
    int n = 0;
    try {
        n = IncluirEtiquetas(cad.Dados(), m_estoque, cad.Linha(), TFilaEtiquetas::DoPrograma());
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The record is read again because queueing labels may have changed it in the database;
    // Mostrar then puts it on screen.
    cad.Linha().Recarregar();
    m_form.Mostrar();
    // With nothing queued there is nothing to print, so neither the question nor the label window
    // appears.
    if (n <= 0) return;
    const QString classe = TDialogo::Confirmar(u("Confirmação"), u("Usar Etiqueta Padrão Sistema  ?"))
                               ? QStringLiteral("TfrmEtiquetasForts")
                               : QStringLiteral("TfrmEtiquetasFast");
    // Set before the label window is opened, so it is already in place when that window is
    // created.
    cad.Dados().aMenu = QStringLiteral("MnEtiquetaFast");
    AbrirTelaRegistrada(classe, QStringLiteral("Etiquetas"), {}, &m_form, nullptr, nullptr);
}

void TAbasSatelites::btnEtiquetasGradeClick()
{
    TCadastroProduto& cad = m_form.Cadastro();
    cad.Dados().aMenu = QStringLiteral("MnEtiquetaFast");
    int n = 0;
    try {
        const auto linhas = TGradeProduto(cad.Dados(), m_estoque, produto()).Linhas();
        // From the variant under the cursor to the last.
        int desde = 0;
        const int l = gridGrade->currentRow();
        // The variant is found by its code and not by its row number, since the list is read again
        // here. With codes 11, 12, 13 and the cursor on 12, desde is 1 and labels go out for 12
        // and 13. Without a current row, or on an unsaved one, desde stays 0 and the whole list is
        // used.
        const int codigo = l >= 0 && gridGrade->item(l, 0) ? gridGrade->item(l, 0)->data(Qt::UserRole).toInt() : 0;
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas.at(i).codigo == codigo) desde = i;
        n = IncluirEtiquetasGrade(cad.Dados(), cad.Linha(), linhas, desde, TFilaEtiquetas::DoPrograma());
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // Only a negative count stops here; with zero the label window still opens.
    if (n < 0) return;
    AbrirTelaRegistrada(QStringLiteral("TfrmEtiquetasForts"), QStringLiteral("Etiquetas"), {}, &m_form, nullptr,
                        nullptr);
}

void TAbasSatelites::btnFotoReferenciaClick()
{
    TCadastroProduto& cad = m_form.Cadastro();
    // The photo is changed on the product's record, which takes changes only while it is in edit.
    if (!cad.Linha().EmEdicao()) return;
    try {
        TReferenciaProduto(cad.Dados(), cad.Linha()).UsarFoto(cad.Linha().Campo(QStringLiteral("FOTO")).toByteArray());
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    recarregarReferencia();
}

void TAbasSatelites::recarregarReferencia()
{
    // The list is a side view, so a failure goes to the log instead of a dialog and the rest of
    // the form can still be used.
    gridReferencia->setRowCount(0);
    try {
        const auto lista = TReferenciaProduto(m_form.Cadastro().Dados(), m_form.Cadastro().Linha()).Lista();
        gridReferencia->setRowCount(int(lista.size()));
        for (int i = 0; i < lista.size(); ++i) {
            const TLinhaReferencia& l = lista.at(i);
            // The cells are in the order of the grid's headings; a new column has to be added in
            // both places and in the loop's limit.
            const QString celulas[] = {QString::number(l.codigo), l.descricao,      l.cor,          l.medidas,
                                       MoedaBr(l.custo),          MoedaBr(l.venda), numero(l.saldo)};
            for (int c = 0; c < 7; ++c) gridReferencia->setItem(i, c, item(celulas[c], false));
        }
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("produtos da referencia"), QString::fromUtf8(e.what()));
    }
}

// ------------------------------------------------------------------------------------------------
// "Tab. Preço"

void TAbasSatelites::RecarregarTabPreco()
{
    TCadastroProduto& cad = m_form.Cadastro();
    // A product not saved yet counts as code 0, whatever its record holds.
    const int codigo = cad.EhNovo() ? 0 : produto();
    // The object is kept while the product stays the same, so its open or editing state outlives a
    // refresh. Another product gets a new object, and an edit begun on the previous one is
    // dropped.
    if (!m_tabPreco || m_produtoTabPreco != codigo) {
        m_tabPreco = std::make_unique<TTabelaPrecoProduto>(cad.Dados(), codigo);
        m_produtoTabPreco = codigo;
    }
    gridTabPreco->setRowCount(0);
    cbTabelaPreco->clear();
    // Entry 0 is blank with code 0. btnNovoTabClick starts from it, and btnEditarTabClick falls
    // back to it when a table isn't in the list.
    cbTabelaPreco->addItem(QString(), 0);
    // A product not saved yet has no list: its values are entered once it exists.
    if (codigo <= 0) {
        m_tabPreco->Fechar();
        botoesTabPreco();
        return;
    }
    try {
        for (const auto& [tabela, descricao] : m_tabPreco->Tabelas()) cbTabelaPreco->addItem(descricao, tabela);
        const auto linhas = m_tabPreco->Linhas();
        gridTabPreco->setRowCount(int(linhas.size()));
        for (int i = 0; i < linhas.size(); ++i) {
            const TLinhaTabelaPreco& l = linhas.at(i);
            auto* d = item(l.descricao, false);
            d->setData(Qt::UserRole, l.codigo);
            gridTabPreco->setItem(i, 0, d);
            gridTabPreco->setItem(i, 1, item(MoedaBr(l.valor), false));
            gridTabPreco->setItem(i, 2, item(MoedaBr(l.fator), false));
        }
        // Abrir is called only from the closed state, so a refresh doesn't throw away a state
        // already reached.
        if (m_tabPreco->Estado() == TTabelaPrecoProduto::TEstado::Fechada) m_tabPreco->Abrir();
    } catch (const std::exception& e) {
        // After a failed reading the object is closed. The buttons set below then follow the
        // closed state.
        m_tabPreco->Fechar();
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("tabela de preco do produto"),
                   QString::fromUtf8(e.what()));
    }
    botoesTabPreco();
}

// Brings buttons and boxes in line with the state of m_tabPreco. It has to be called after each
// step that changes the state, and before values are put in the boxes.
void TAbasSatelites::botoesTabPreco()
{
    const auto b = m_tabPreco ? m_tabPreco->Botoes() : TTabelaPrecoProduto::TBotoes{};
    btnNovoTab->setEnabled(b.novo);
    btnEditarTab->setEnabled(b.editar);
    btnGravarTab->setEnabled(b.gravar);
    btnDeleteTab->setEnabled(b.excluir);
    btnCancelarTab->setEnabled(b.cancelar);
    // Saving is possible only while a value is being entered, so the same flag opens the three
    // boxes. Outside that state they are emptied as well.
    const bool editando = b.gravar;
    cbTabelaPreco->setEnabled(editando);
    edtValorTab->setEnabled(editando);
    edtFatorTab->setEnabled(editando);
    if (!editando) {
        cbTabelaPreco->setCurrentIndex(0);
        edtValorTab->clear();
        edtFatorTab->clear();
    }
}

void TAbasSatelites::btnNovoTabClick()
{
    if (!m_tabPreco) return;
    // Novo changes the state first and botoesTabPreco then enables the boxes. In the reverse order
    // the boxes would still be disabled, and a disabled box can't take the focus.
    const TLinhaTabelaPreco l = m_tabPreco->Novo();
    botoesTabPreco();
    cbTabelaPreco->setCurrentIndex(0);
    edtValorTab->setText(MoedaBr(l.valor));
    edtFatorTab->setText(MoedaBr(l.fator));
    edtValorTab->setFocus();
    edtValorTab->selectAll();
}

void TAbasSatelites::btnEditarTabClick()
{
    if (!m_tabPreco) return;
    const int linha = gridTabPreco->currentRow();
    const int codigo =
        linha >= 0 && gridTabPreco->item(linha, 0) ? gridTabPreco->item(linha, 0)->data(Qt::UserRole).toInt() : 0;
    TLinhaTabelaPreco l;
    // Without a selected row, or when the row can't be opened, any edit under way is cancelled so
    // that state and buttons agree.
    if (codigo <= 0 || !m_tabPreco->Editar(codigo, l)) {
        m_tabPreco->Cancelar();
        botoesTabPreco();
        return;
    }
    botoesTabPreco();
    // The boxes are filled after botoesTabPreco, since it may clear them. A table missing from the
    // list shows as the blank entry.
    cbTabelaPreco->setCurrentIndex(qMax(0, cbTabelaPreco->findData(l.tabela)));
    edtValorTab->setText(MoedaBr(l.valor));
    edtFatorTab->setText(MoedaBr(l.fator));
    edtValorTab->setFocus();
    edtValorTab->selectAll();
}

void TAbasSatelites::btnGravarTabClick()
{
    if (!m_tabPreco || !btnGravarTab->isEnabled()) return;
    const auto valor = LerDecimal(edtValorTab->text());
    const auto fator = LerDecimal(edtFatorTab->text());
    // The focus goes to the first box in error: to the value if that one is unreadable, otherwise
    // to the factor.
    if (!valor || !fator) {
        TDialogo::Mensagem(u("Valor inválido."));
        (valor ? edtFatorTab : edtValorTab)->setFocus();
        return;
    }
    TLinhaTabelaPreco l;
    l.tabela = cbTabelaPreco->currentData().toInt();
    l.valor = *valor;
    l.fator = *fator;
    try {
        // False means the row wasn't accepted. The state remains in edit, the typed values stay
        // and the focus goes to the table box.
        if (!m_tabPreco->Gravar(l)) {
            cbTabelaPreco->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The list is read only after a successful save. It refreshes the buttons too, which also
    // empties the boxes once editing has ended.
    RecarregarTabPreco();
}

void TAbasSatelites::btnDeleteTabClick()
{
    if (!m_tabPreco) return;
    const int linha = gridTabPreco->currentRow();
    const int codigo =
        linha >= 0 && gridTabPreco->item(linha, 0) ? gridTabPreco->item(linha, 0)->data(Qt::UserRole).toInt() : 0;
    try {
        // Without a selected row the code is 0 and Excluir decides what to do with it. The list is
        // read again only when something was deleted.
        if (m_tabPreco->Excluir(codigo)) RecarregarTabPreco();
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TAbasSatelites::btnCancelarTabClick()
{
    if (!m_tabPreco) return;
    // The state changes first, and botoesTabPreco then clears and disables the boxes to match it.
    m_tabPreco->Cancelar();
    botoesTabPreco();
}
