/*
 * Builds the search box, grid and button bar in code and joins them to the search object handed
 * in, which decides the columns and their kinds. A text change or a title click ends in the
 * AoPesquisar callback; the owner then supplies rows through Preencher, since nothing here reads
 * data. Buttons, their shortcut keys and the row double click share one path, the button's click,
 * so hiding or disabling a button stops them all.
 */
#include "backoffice/comum/telas/ListaPadrao.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/ui/PesquisaListaUi.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

TListaPadrao::TListaPadrao(TPesquisaLista& pesquisa, QWidget* parent) : QWidget(parent), m_pesquisa(pesquisa)
{
    setObjectName(QStringLiteral("ListaPadrao"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    grpLocalizar = new QGroupBox(m_pesquisa.Moldura(), this);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* g = new QHBoxLayout(grpLocalizar);
    edtLocalizar = CampoTela("edtLocalizar", grpLocalizar, TamanhoBusca);
    g->addWidget(edtLocalizar, 1);
    v->addWidget(grpLocalizar);

    const auto& colunas = m_pesquisa.Colunas();
    DBGrid1 = GradeLista("DBGrid1", int(colunas.size()), this);
    QStringList titulos;
    for (const TColunaPesquisa& c : colunas) titulos << c.titulo;
    DBGrid1->setHorizontalHeaderLabels(titulos);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    v->addWidget(DBGrid1, 1);
    m_barra = new QHBoxLayout;
    v->addLayout(m_barra);
    estilo();

    m_ui = new TPesquisaListaUi(m_pesquisa, DBGrid1, grpLocalizar, edtLocalizar, this);
    m_ui->SoMaiusculas();
    // The validator is brought up to date before the owner searches. AoPesquisar is looked up at
    // each call, so the owner may set it after construction.
    m_ui->AoPesquisar = [this] {
        colunaEscolhida();
        if (AoPesquisar) AoPesquisar();
    };
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] {
        if (AoPesquisar) AoPesquisar();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (btnAlterar && btnAlterar->isVisible() && btnAlterar->isEnabled()) btnAlterar->click();
    });
    // Made after the box and the grid because its constructor watches only the widgets that exist
    // then.
    m_teclas = new TTeclasTela(this);
    m_ui->Marcar();
    colunaEscolhida();
}

void TListaPadrao::estilo()
{
    // %1 and %2 take the colours as #RRGGBB; the sheet is one string, so a new selection colour
    // means setting all of it again.
    DBGrid1->setStyleSheet(
        QStringLiteral("QTableWidget { background: #E7ECF1; alternate-background-color: #F5F8FA; color: black; }"
                       "QTableWidget::item:selected { background: %1; color: %2; font-weight: bold; }")
            .arg(m_fundoSelecao.name(), m_textoSelecao.name()));
}

void TListaPadrao::DefinirSelecao(const QColor& fundo, const QColor& texto)
{
    m_fundoSelecao = fundo;
    m_textoSelecao = texto;
    estilo();
}

void TListaPadrao::colunaEscolhida()
{
    // A code column takes digits only (Backspace, Tab, Enter and Esc still work).
    const bool codigo = m_pesquisa.Escolhida().tipo == TTipoPesquisa::Codigo;
    if (codigo && !edtLocalizar->validator())
        edtLocalizar->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtLocalizar));
    else if (!codigo && edtLocalizar->validator()) {
        // The box does not own its validator, so the old one is detached and then deleted;
        // otherwise each switch away from a code column would leave one more child behind.
        const QValidator* v = edtLocalizar->validator();
        edtLocalizar->setValidator(nullptr);
        delete v;
    }
}

// With `tecla` 0 the button gets no key. It is made after m_teclas, hence the Vigiar call, which
// lets the shortcuts work while the button has the focus.
QPushButton* TListaPadrao::AdicionarBotao(int tecla, const char* nome, const QString& texto,
                                          std::function<void()> acao)
{
    QPushButton* b = BotaoTela(nome, texto, this);
    m_barra->addWidget(b);
    connect(b, &QPushButton::clicked, this, [acao] { acao(); });
    if (tecla) AoTecla(tecla, [b] {
            if (b->isVisible() && b->isEnabled()) b->click();
        });
    m_teclas->Vigiar(b);
    return b;
}

void TListaPadrao::AdicionarNovoAlterar(std::function<void()> novo, std::function<void()> alterar)
{
    btnNovo = AdicionarBotao(Qt::Key_F2, "btnNovo", QStringLiteral("F2 | Novo"), std::move(novo));
    btnAlterar = AdicionarBotao(Qt::Key_F3, "btnAlterar", QStringLiteral("F3 | Alterar"), std::move(alterar));
}

void TListaPadrao::AplicarDireitos(const TDireitosTela& direitos)
{
    if (btnNovo) btnNovo->setVisible(direitos.incluir);
    if (btnAlterar) btnAlterar->setVisible(direitos.alterar);
}

void TListaPadrao::AoTecla(int tecla, std::function<void()> acao)
{
    m_teclas->Ao(tecla, std::move(acao));
}

void TListaPadrao::Preencher(const QVector<QStringList>& linhas, int atual)
{
    QVector<int> direita;
    for (int c = 0; c < m_pesquisa.Colunas().size(); ++c)
        if (m_pesquisa.Colunas()[c].tipo == TTipoPesquisa::Codigo || m_pesquisa.Colunas()[c].tipo == TTipoPesquisa::Valor)
            direita << c;
    // No rows gives -1, no current row; with rows, a negative `atual` becomes 0 and other values
    // pass unchanged.
    PreencherGrade(DBGrid1, linhas, direita, linhas.isEmpty() ? -1 : (atual < 0 ? 0 : atual));
}

int TListaPadrao::LinhaAtual() const
{
    return DBGrid1->currentRow();
}

int TListaPadrao::Linhas() const
{
    return DBGrid1->rowCount();
}

QString TListaPadrao::Texto() const
{
    return edtLocalizar->text().trimmed();
}

void TListaPadrao::Clicar(int coluna)
{
    m_ui->Clicar(coluna);
}
