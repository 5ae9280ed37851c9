#include "backoffice/produtos/telas/FrmSatelites.h"

#include "backoffice/produtos/telas/ComponentesTela.h"
#include "backoffice/produtos/telas/DesenhoEtiquetaEmbalagem.h"
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QCheckBox>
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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

using produtos_telas::botao;
using produtos_telas::u;

namespace {

QTableWidgetItem* item(const QString& t, bool editavel = true)
{
    auto* i = new QTableWidgetItem(t);
    if (!editavel) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

QString celula(const QTableWidget* g, int l, int c)
{
    const QTableWidgetItem* i = g->item(l, c);
    return i ? i->text().trimmed() : QString();
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Tfrmgradeauto

Tfrmgradeauto::Tfrmgradeauto(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto, QWidget* parent)
    : QDialog(parent), m_grade(dados, estoque, produto)
{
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
    auto numero = [this](const char* nome, int valor) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nome));
        s->setRange(1, 99);
        s->setValue(valor);
        return s;
    };
    TGradeAutomatica::TParametros p;
    edtTamanhoInicial = numero("edtTamanhoInicial", p.tamanhoInicial);
    edtTamanhoFinal = numero("edtTamanhoFinal", p.tamanhoFinal);
    edtSaldoPadrao = numero("edtSaldoPadrao", p.saldoPadrao);
    cbNumeracaoDupla = new QComboBox(this);
    cbNumeracaoDupla->setObjectName(QStringLiteral("cbNumeracaoDupla"));
    cbNumeracaoDupla->addItems({QStringLiteral("SIM"), QStringLiteral("NAO")});
    cbNumeracaoDupla->setCurrentIndex(1);
    edtCor = new QLineEdit(produto.Texto(QStringLiteral("COR")).toUpper(), this);
    edtCor->setObjectName(QStringLiteral("edtCor"));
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
    if (m_grade.Gerar(Parametros())) accept();
}

// ------------------------------------------------------------------------------------------------
// TfrmEmbalagem

void TfrmEmbalagem::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmEmbalagem"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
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
    if (m_carregado) return;
    if (property("produto").isValid()) FProdutoInicial = property("produto").toInt();
    if (property("empresa").isValid()) FEmpresaInicial = property("empresa").toInt();
    cbProduto->clear();
    cbProduto->addItem(QString(), 0);
    for (const auto& [codigo, nome] : m_cad.Produtos()) cbProduto->addItem(nome, codigo);
    cbEmpresa->clear();
    for (const auto& [codigo, nome] : m_cad.Empresas()) cbEmpresa->addItem(nome, codigo);
    btnNovoClick();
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
    if (f.produto > 0) cbProduto->setCurrentIndex(qMax(0, cbProduto->findData(f.produto)));
    if (f.empresa > 0) cbEmpresa->setCurrentIndex(qMax(0, cbEmpresa->findData(f.empresa)));
    btnSalvar->setText(m_cad.TextoBotaoSalvar());
}

TFormEmbalagem TfrmEmbalagem::ler() const
{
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
    if (l < 0 || !gridEmbalagens->item(l, 0)) return 0;
    return gridEmbalagens->item(l, 0)->data(Qt::UserRole).toInt();
}

void TfrmEmbalagem::btnNovoClick()
{
    const int produto = cbProduto->currentData().toInt();
    TFormEmbalagem f = m_cad.Novo(FDados.idEmpresa);
    mostrar(f);
    cbProduto->setCurrentIndex(qMax(0, cbProduto->findData(produto)));
    edtEmbalagem->setFocus();
}

void TfrmEmbalagem::btnEditarClick()
{
    TFormEmbalagem f;
    if (m_cad.Editar(CodigoSelecionado(), f)) mostrar(f);
}

void TfrmEmbalagem::btnSalvarClick()
{
    TFormEmbalagem f = ler();
    QString campo;
    const bool ok = m_cad.Salvar(f, &campo);
    if (ok) {
        mostrar(f);
        Listar();
    } else if (!f.auxiliar.isEmpty()) {
        edtAuxiliar->setText(f.auxiliar);
    }
    const std::pair<const char*, QWidget*> foco[] = {
        {"codigo", edtCodigo},         {"embalagem", edtEmbalagem}, {"produto", cbProduto},   {"empresa", cbEmpresa},
        {"quantidade", edtQuantidade}, {"preco", edtPreco},         {"auxiliar", edtAuxiliar}};
    for (const auto& [nome, w] : foco)
        if (campo == QLatin1String(nome)) w->setFocus();
}

void TfrmEmbalagem::btnGerarClick()
{
    try {
        edtAuxiliar->setText(m_cad.GerarAuxiliar());
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
}

void TfrmEmbalagem::btnAtivarClick(bool ativo)
{
    if (m_cad.DefinirAtivo(CodigoSelecionado(), ativo)) Listar();
}

void TfrmEmbalagem::btnImprimirClick()
{
    const int codigo = CodigoSelecionado();
    if (codigo <= 0) {
        TDialogo::Mensagem(u("Selecione uma embalagem na lista para imprimir a etiqueta."));
        return;
    }
    const auto etiqueta = m_cad.DadosEtiqueta(codigo);
    if (!etiqueta) {
        TDialogo::Mensagem(u("Nenhum dado encontrado para a embalagem selecionada."));
        return;
    }
    try {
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
    connect(lstLayouts, &QListWidget::currentRowChanged, this, [this] { previa(); });
    Listar();
}

void TfrmLayoutsEtiqueta::Listar()
{
    lstLayouts->clear();
    lstLayouts->addItems(m_layouts.Listar());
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
    QPrinter impressora(QPrinter::HighResolution);
    QPrintDialog dlg(&impressora, this);
    if (dlg.exec() != QDialog::Accepted) return;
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
    TfrmEditorLayout editor(m_layouts.Ler(nome), this);
    if (editor.exec() != QDialog::Accepted) return;
    m_layouts.Gravar(nome, editor.Layout());
    previa();
}

void TfrmLayoutsEtiqueta::btnNovoClick()
{
    const auto nome = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("Novo Layout"), QStringLiteral("Nome do novo layout (sem extensao):"), {}, {}, {});
    if (!nome || nome->trimmed().isEmpty()) return;
    if (!m_layouts.Novo(*nome)) return;
    Listar();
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
    const QString arquivo = QFileInfo(m_layouts.Arquivo(nome)).fileName();
    if (!TDialogo::Confirmar(windowTitle(), u("Confirma excluir o layout \"") + arquivo + u("\"?"))) return;
    if (m_layouts.Excluir(nome)) TDialogo::Mensagem(u("Layout excluido com sucesso."));
    Listar();
}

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
    connect(novo, &QPushButton::clicked, this, [this] { adicionar(TElementoLayout{}); });
    connect(excluir, &QPushButton::clicked, this, [this] {
        if (gridCampos->currentRow() >= 0) gridCampos->removeRow(gridCampos->currentRow());
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEditorLayout::adicionar(const TElementoLayout& e)
{
    const int l = gridCampos->rowCount();
    gridCampos->insertRow(l);
    gridCampos->setItem(
        l, 0, item(e.tipo == TElementoLayout::TTipo::Barras ? QStringLiteral("barras") : QStringLiteral("texto")));
    const double v[] = {e.x, e.y, e.largura, e.altura, e.fonte};
    for (int i = 0; i < 5; ++i) gridCampos->setItem(l, i + 1, item(QString::number(v[i])));
    gridCampos->setItem(l, 6, item(e.negrito ? QStringLiteral("S") : QStringLiteral("N")));
    gridCampos->setItem(l, 7, item(e.texto));
}

TLayoutEtiqueta TfrmEditorLayout::Layout() const
{
    TLayoutEtiqueta r = m_original;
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
        e.tipo = celula(gridCampos, l, 0).toLower() == QLatin1String("barras") ? TElementoLayout::TTipo::Barras
                                                                               : TElementoLayout::TTipo::Texto;
        e.x = numero(celula(gridCampos, l, 1), 0);
        e.y = numero(celula(gridCampos, l, 2), 0);
        e.largura = numero(celula(gridCampos, l, 3), 40);
        e.altura = numero(celula(gridCampos, l, 4), 5);
        e.fonte = numero(celula(gridCampos, l, 5), 8);
        e.negrito = celula(gridCampos, l, 6).toUpper() == QLatin1String("S");
        e.texto = gridCampos->item(l, 7) ? gridCampos->item(l, 7)->text() : QString();
        r.elementos.append(e);
    }
    return r;
}

// ------------------------------------------------------------------------------------------------
// The product form's variant and kit tabs

void TAbasSatelites::Instalar()
{
    TFrmCadProduto::AoMostrarEstoque = [](TFrmCadProduto& form) {
        if (form.findChild<TAbasSatelites*>()) {
            form.findChild<TAbasSatelites*>()->Recarregar();
            return;
        }
        auto* abas = new TAbasSatelites(form, form.Estoque());
        abas->setParent(&form);
        abas->Recarregar();
    };
}

TAbasSatelites::TAbasSatelites(TFrmCadProduto& form, TDMEstoque& estoque) : m_form(form), m_estoque(estoque)
{
    // Variants
    auto* grade = new QWidget(form.pgEstoque);
    grade->setObjectName(QStringLiteral("tsGrade"));
    auto* lg = new QVBoxLayout(grade);
    gridGrade = new QTableWidget(0, 8, grade);
    gridGrade->setObjectName(QStringLiteral("gridGrade"));
    gridGrade->setToolTip(QStringLiteral("Botao Direito Gera Lote, Duplo click alterar"));
    gridGrade->setHorizontalHeaderLabels({QStringLiteral("Excluir"), QStringLiteral("Cod.Barras"), u("Descrição"),
                                          QStringLiteral("Cor / Tipo"), QStringLiteral("Tam/Lote/Tempo"),
                                          QStringLiteral("Quant."), u("Preço"), QStringLiteral("Atacado")});
    gridGrade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lg->addWidget(gridGrade, 1);
    auto* bg = new QHBoxLayout;
    auto* novaGrade = botao(grade, "btnNovaGrade", QStringLiteral("Novo"));
    auto* auto_ = botao(grade, "btnGradeAuto", QStringLiteral("Gerar Automatico"));
    auto_->setToolTip(QStringLiteral("Gera Grade e Produtos Automatico"));
    auto* saldo = botao(grade, "btnSaldoGrade", QStringLiteral("Atualizar Saldo do Produto"));
    lblTotalGrade = new QLabel(QStringLiteral("Total: 0"), grade);
    lblTotalGrade->setObjectName(QStringLiteral("lblTotalGrade"));
    bg->addWidget(novaGrade);
    bg->addWidget(auto_);
    bg->addWidget(saldo);
    bg->addStretch();
    bg->addWidget(lblTotalGrade);
    lg->addLayout(bg);
    form.pgEstoque->addTab(grade, QStringLiteral("Grade"));

    // Kit
    auto* kit = new QWidget(form.pgEstoque);
    kit->setObjectName(QStringLiteral("tsComposicao"));
    auto* lk = new QVBoxLayout(kit);
    gridComposicao = new QTableWidget(0, 6, kit);
    gridComposicao->setObjectName(QStringLiteral("gridComposicao"));
    gridComposicao->setHorizontalHeaderLabels({u("Cód."), u("Descrição"), QStringLiteral("Qtd"),
                                               QStringLiteral("P.Custo"), QStringLiteral("P.Venda"),
                                               QStringLiteral("Total")});
    gridComposicao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lk->addWidget(gridComposicao, 1);
    auto* bk = new QHBoxLayout;
    auto* edtComponente = new QLineEdit(kit);
    edtComponente->setObjectName(QStringLiteral("edtComponente"));
    edtComponente->setPlaceholderText(u("Cód."));
    auto* edtQtdComponente = new QLineEdit(QStringLiteral("1"), kit);
    edtQtdComponente->setObjectName(QStringLiteral("edtQtdComponente"));
    auto* incluir = botao(kit, "btnIncluirComponente", QStringLiteral("Incluir"));
    auto* excluir = botao(kit, "btnExcluirComponente", QStringLiteral("Excluir"));
    lblTotalCusto = new QLabel(QStringLiteral("R$ 0,00"), kit);
    lblTotalCusto->setObjectName(QStringLiteral("lblTotalCusto"));
    bk->addWidget(edtComponente);
    bk->addWidget(edtQtdComponente);
    bk->addWidget(incluir);
    bk->addWidget(excluir);
    bk->addStretch();
    bk->addWidget(new QLabel(QStringLiteral("Total Custo: "), kit));
    bk->addWidget(lblTotalCusto);
    lk->addLayout(bk);
    form.pgEstoque->addTab(kit, u("Composição"));

    connect(gridGrade, &QTableWidget::cellClicked, this, [this](int l, int c) {
        if (c == 0) ExcluirGrade(l);
    });
    connect(gridGrade, &QTableWidget::cellChanged, this, [this](int l, int) {
        if (!m_carregando) GravarGrade(l);
    });
    connect(novaGrade, &QPushButton::clicked, this, [this] {
        m_carregando = true;
        const int l = gridGrade->rowCount();
        gridGrade->insertRow(l);
        gridGrade->setItem(l, 0, item(QStringLiteral("X"), false));
        for (int c = 1; c < 8; ++c) gridGrade->setItem(l, c, item(c >= 5 ? QStringLiteral("0") : QString()));
        m_carregando = false;
        gridGrade->setCurrentCell(l, 2);
        gridGrade->editItem(gridGrade->item(l, 2));
    });
    connect(auto_, &QPushButton::clicked, this, &TAbasSatelites::btnGradeAutoClick);
    connect(saldo, &QPushButton::clicked, this, [this] {
        try {
            TGradeProduto g(m_form.Cadastro().Dados(), m_estoque, m_form.Cadastro().Linha().Inteiro("CODIGO"));
            g.AplicarTotalAoProduto(m_form.Cadastro().Linha().Numero(QStringLiteral("QTD_ATUAL")));
            m_form.Cadastro().Linha().Recarregar();
            m_form.Mostrar();
        } catch (const std::exception& e) {
            TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
        }
    });
    connect(incluir, &QPushButton::clicked, this, [this, edtComponente, edtQtdComponente] {
        const auto q = TCadastroEmbalagem::LerNumero(edtQtdComponente->text());
        GravarComposicao(edtComponente->text().trimmed().toInt(), q.value_or(0));
    });
    connect(excluir, &QPushButton::clicked, this, [this] { ExcluirComposicao(gridComposicao->currentRow()); });
    disconnect(form.btnEtiquetas, nullptr, &form, nullptr);
    connect(form.btnEtiquetas, &QPushButton::clicked, this, &TAbasSatelites::btnEtiquetasClick);
}

void TAbasSatelites::Recarregar()
{
    TCadastroProduto& cad = m_form.Cadastro();
    TEditorRegistro& r = cad.Linha();
    const int produto = r.Inteiro(QStringLiteral("CODIGO"));
    m_carregando = true;
    TGradeProduto g(cad.Dados(), m_estoque, produto);
    const auto linhas = g.Linhas();
    gridGrade->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaGrade& l = linhas.at(i);
        auto* x = item(QStringLiteral("X"), false);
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
    TComposicaoProduto comp(cad.Dados(), r, nullptr);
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
    const int iGrade = m_form.pgEstoque->indexOf(gridGrade->parentWidget());
    const int iKit = m_form.pgEstoque->indexOf(gridComposicao->parentWidget());
    m_form.pgEstoque->setTabVisible(iGrade, r.Marcado(QStringLiteral("GRADE")));
    m_form.pgEstoque->setTabVisible(iKit, r.Marcado(QStringLiteral("COMPOSICAO")));
    m_carregando = false;
}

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
    l.preco = Currency::fromDouble(TCadastroEmbalagem::LerNumero(celula(gridGrade, linha, 6)).value_or(0));
    l.precoAtacado = Currency::fromDouble(TCadastroEmbalagem::LerNumero(celula(gridGrade, linha, 7)).value_or(0));
    try {
        TGradeProduto g(cad.Dados(), m_estoque, cad.Linha().Inteiro(QStringLiteral("CODIGO")));
        g.Gravar(l);
        cad.Dados().Commit();
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    Recarregar();
}

void TAbasSatelites::ExcluirGrade(int linha)
{
    const int codigo = gridGrade->item(linha, 0) ? gridGrade->item(linha, 0)->data(Qt::UserRole).toInt() : 0;
    TCadastroProduto& cad = m_form.Cadastro();
    if (codigo <= 0) {
        gridGrade->removeRow(linha);
        return;
    }
    TGradeProduto g(cad.Dados(), m_estoque, cad.Linha().Inteiro(QStringLiteral("CODIGO")));
    if (g.Excluir(codigo)) {
        cad.Dados().Commit();
        Recarregar();
    }
}

void TAbasSatelites::GravarComposicao(int componente, double quantidade)
{
    TCadastroProduto& cad = m_form.Cadastro();
    TComposicaoProduto comp(cad.Dados(), cad.Linha(), [&cad] { cad.Postar(); });
    try {
        comp.Gravar(comp.Escolher(componente, quantidade));
        cad.Dados().Commit();
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    m_form.Mostrar();
    Recarregar();
}

void TAbasSatelites::ExcluirComposicao(int linha)
{
    if (linha < 0) return;
    TCadastroProduto& cad = m_form.Cadastro();
    TComposicaoProduto comp(cad.Dados(), cad.Linha(), [&cad] { cad.Postar(); });
    try {
        comp.Excluir(celula(gridComposicao, linha, 0).toInt());
        cad.Dados().Commit();
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
    }
    m_form.Mostrar();
    Recarregar();
}

void TAbasSatelites::btnGradeAutoClick()
{
    TCadastroProduto& cad = m_form.Cadastro();
    if (cad.EhNovo()) {
        TDialogo::Mensagem(u("Salve o produto antes de gerar a grade."));
        return;
    }
    Tfrmgradeauto dlg(cad.Dados(), m_estoque, cad.Linha(), &m_form);
    dlg.exec();
    m_form.Mostrar();
    Recarregar();
}

void TAbasSatelites::btnEtiquetasClick()
{
    TCadastroProduto& cad = m_form.Cadastro();
    try {
        IncluirEtiquetas(cad.Dados(), m_estoque, cad.Linha(), TFilaEtiquetas::DoPrograma());
    } catch (const std::exception& e) {
        TDialogo::Erro(m_form.windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    cad.Dados().aMenu = QStringLiteral("MnEtiquetaFast");
    AbrirTelaRegistrada(QStringLiteral("TfrmEtiquetas"), QStringLiteral("Etiquetas"), {}, &m_form, nullptr, nullptr);
}
