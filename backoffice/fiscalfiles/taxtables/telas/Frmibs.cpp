/*
 * Shows the classifications held by m_cadastro in a table and sends edits back in three stages. A
 * typed cell goes to the register through Alterar, its row is posted by Gravar when the user
 * leaves it or presses F2, and the whole is committed by Confirmar on the confirmed exit or
 * dropped by Desfazer. Grid row and column numbers double as register indexes throughout, so the
 * table must stay in the register's order. m_preenchendo marks changes made by the code itself,
 * and m_linhaEditada remembers the last row with an accepted edit.
 */
#include "backoffice/fiscalfiles/taxtables/telas/Frmibs.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/integracao/Programas.h"
#include "common/ui/RegistroTelas.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using tabelasfiscais::TCadastroClassTrib;
using tabelasfiscais::TTipoColunaClassTrib;

void Tfrmibs::Registrar()
{
    // The factory reads the global Dados when it is called, not when it is registered, and yields
    // nullptr while there is no data object.
    TRegistroTelas::Registrar(QStringLiteral("Tfrmibs"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new Tfrmibs(*Dados, parent) : nullptr;
    });
}

Tfrmibs::Tfrmibs(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_cadastro(dados)
{
    setObjectName(QStringLiteral("frmibs"));
    setWindowTitle(QStringLiteral("Manutenção de Classtrib"));
    resize(1100, 640);
    // The object name is part of the rights lookup, so it has to be set before this line. The
    // result decides the edit triggers, the F2 button and the cell flags.
    m_editar = TDireitosTela::Ler(dados, QString::fromLatin1(TCadastroClassTrib::kDireitos), objectName()).alterar;

    auto* raiz = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Manutenção de Classificação Tributaria "), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblTitulo->setFont(f);
    raiz->addWidget(lblTitulo);

    const auto& colunas = TCadastroClassTrib::Colunas();
    DBGrid1 = new QTableWidget(0, colunas.size(), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QStringList titulos;
    for (int i = 0; i < colunas.size(); ++i) {
        const QString nome = QString::fromLatin1(colunas[i].nome);
        // The group in the header's first line comes from the column's position: 0 to 14 are
        // "Padrão", 15 to 29 "Indices", the rest "Observações". Column 15, for instance, reads
        // "Indices" above its field name. Inserting a column into Colunas() shifts these limits.
        // CREDITO_PARA has a fixed title wherever it stands.
        const QString grupo = i < 15 ? QStringLiteral("Padrão") : i < 30 ? QStringLiteral("Indices") : QStringLiteral("Observações");
        titulos << (nome == QLatin1String("CREDITO_PARA") ? QStringLiteral("Observações\nCredito_para")
                                                           : grupo + QLatin1Char('\n') + nome);
    }
    DBGrid1->setHorizontalHeaderLabels(titulos);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->verticalHeader()->setDefaultSectionSize(40);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setWordWrap(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget { color: blue; background: white; alternate-background-color: white; }"));
    for (int i = 0; i < colunas.size(); ++i) {
        const QString nome = QString::fromLatin1(colunas[i].nome);
        DBGrid1->setColumnWidth(i, nome == QLatin1String("CREDITO_PARA") ? 300 : nome == QLatin1String("LINK") ? 250 : 120);
    }
    DBGrid1->setEditTriggers(m_editar ? QAbstractItemView::SelectedClicked |
                                            QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    raiz->addWidget(DBGrid1, 1);

    auto* barra = new QHBoxLayout;
    btnIncluir = BotaoTela("btnIncluir", QStringLiteral("F1 | Incluir"), this);
    btnIncluir->setEnabled(false);
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F2 | Gravar"), this);
    btnGravar->setEnabled(m_editar);
    btnSair = BotaoTela("btnSair", QStringLiteral("Esc | Sair"), this);
    barra->addWidget(btnIncluir);
    barra->addWidget(btnGravar);
    barra->addStretch(1);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);

    connect(btnIncluir, &QPushButton::clicked, this, [this] { btnIncluirClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int l, int c) { DBGrid1DblClick(l, c); });
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { celulaAlterada(i); });
    // A failed post keeps m_linhaEditada, so the next change of row tries that row again; it is
    // cleared only once gravarLinha succeeds. The previous row is -1 when no cell was current
    // before.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        // Leaving a row posts it (also the row whose cell was typed into without being current).
        if (anterior >= 0 && anterior != linha) gravarLinha(anterior);
        if (m_linhaEditada >= 0 && m_linhaEditada != linha && gravarLinha(m_linhaEditada)) m_linhaEditada = -1;
    });

    QString erro;
    // If opening fails the dialog still exists, with its headers and no rows.
    if (!m_cadastro.Abrir(&erro))
        TDialogo::Erro(windowTitle(), erro);
    else
        preencher();
}

Tfrmibs::~Tfrmibs() = default;

void Tfrmibs::preencher()
{
    // itemChanged is already connected when the grid is filled, and setItem fires it. Without this
    // flag every loaded cell would be passed to Alterar as a user's edit.
    m_preenchendo = true;
    const auto& colunas = TCadastroClassTrib::Colunas();
    DBGrid1->setRowCount(m_cadastro.Linhas());
    for (int l = 0; l < m_cadastro.Linhas(); ++l) {
        for (int c = 0; c < colunas.size(); ++c) {
            auto* item = new QTableWidgetItem(m_cadastro.Texto(l, c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Column 0 stays read-only even for users with the right to change.
            if (m_editar && c != 0) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (colunas[c].tipo == TTipoColunaClassTrib::TextoLongo) item->setToolTip(item->text());
            if (c == TCadastroClassTrib::ColunaLink()) {
                QFont f = item->font();
                f.setUnderline(true);
                item->setFont(f);
            }
            DBGrid1->setItem(l, c, item);
        }
    }
    m_preenchendo = false;
}

void Tfrmibs::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // vForm must point to this window before GetComponentes runs on the same data object.
    m_dados.vForm = this;
    m_dados.GetComponentes();
}

void Tfrmibs::celulaAlterada(QTableWidgetItem* item)
{
    if (m_preenchendo || !item) return;
    const int l = item->row(), c = item->column();
    QString erro;
    // A refused value is replaced by the text the register still holds. The flag keeps that
    // setText from entering this method again, and m_linhaEditada is left as it was.
    if (!m_cadastro.Alterar(l, c, item->text(), &erro)) {
        m_preenchendo = true;
        item->setText(m_cadastro.Texto(l, c));
        m_preenchendo = false;
        TDialogo::Erro(windowTitle(), erro);
        return;
    }
    m_linhaEditada = l;
}

bool Tfrmibs::gravarLinha(int linha)
{
    // A row with nothing pending counts as success, so callers may pass the same row twice or one
    // that was never edited.
    if (!m_cadastro.Pendente(linha)) return true;
    QString erro;
    if (!m_cadastro.Gravar(linha, &erro)) {
        TDialogo::Erro(windowTitle(), erro);
        return false;
    }
    return true;
}

void Tfrmibs::btnIncluirClick()
{
    // New classifications come only with the official table.
}

void Tfrmibs::btnGravarClick()
{
    if (!m_editar) return;
    // A cell still being typed into ends its edit first.
    if (QWidget* editor = DBGrid1->focusWidget(); editor && editor != DBGrid1) DBGrid1->setFocus();
    const int linha = DBGrid1->currentRow() >= 0 ? DBGrid1->currentRow() : m_linhaEditada;
    if (linha >= 0) gravarLinha(linha);
    // The edited row can differ from the current one: with row 4 current and row 2 edited, both
    // are posted.
    if (m_linhaEditada >= 0 && m_linhaEditada != linha) gravarLinha(m_linhaEditada);
}

void Tfrmibs::btnSairClick()
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QString::fromLatin1(TCadastroClassTrib::kSair))) return;
    QString erro;
    // When the commit fails the dialog stays open with the register as it is, so the user can try
    // again.
    if (!m_cadastro.Confirmar(&erro)) {
        TDialogo::Erro(windowTitle(), erro);
        return;
    }
    accept();
}

void Tfrmibs::DBGrid1DblClick(int linha, int coluna)
{
    if (coluna != TCadastroClassTrib::ColunaLink()) return;
    const QString url = m_cadastro.Texto(linha, coluna).trimmed();
    if (url.isEmpty()) return;
    if (!TProgramas::AbrirUrl(url)) TDialogo::Avisar(windowTitle(), QStringLiteral("Endereço não aberto: ") + url);
}

void Tfrmibs::keyPressEvent(QKeyEvent* e)
{
    // QDialog would answer Esc with reject(), which drops the changes, so the key is routed to the
    // exit that asks and commits.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        btnSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tfrmibs::reject()
{
    // The window closed by its button: what was posted is dropped.
    m_cadastro.Desfazer();
    QDialog::reject();
}

void Tfrmibs::closeEvent(QCloseEvent* e)
{
    // accept() sets the result to Accepted, so a close event after a successful commit undoes
    // nothing.
    if (result() != QDialog::Accepted) m_cadastro.Desfazer();
    QDialog::closeEvent(e);
}
