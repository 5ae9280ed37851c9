/*
 * Keeps an editable table in step with its own vector of rows: m_linhas holds the field values and
 * the cells show their text. Typed text goes from the delegate to DefinirTexto, which stores it in
 * the vector, marks the row as pending and repaints it. Leaving the pending row reaches
 * CelulaMudou, which calls Salvar and goes back when the save is refused. m_carregando and
 * m_voltando silence that handler while the code itself moves the current cell.
 */
#include "backoffice/os/cadastros/telas/GradeLinhasOS.h"
#include "backoffice/os/cadastros/TraducaoCodigo.h"
#include "common/base/ServicoDialogo.h"

#include <QComboBox>
#include <QDate>
#include <QMetaProperty>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// The one delegate of the coded columns: a pick list of the column's texts, typing allowed.
class TDelegateCodigo : public QStyledItemDelegate
{
public:
    explicit TDelegateCodigo(TGradeLinhasOS* grade) : QStyledItemDelegate(grade), m_grade(grade) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // An index outside the list yields a default column, whose null Traducao leads to the
        // standard editor.
        const TTraducaoCodigo* t = m_grade->Colunas().value(i.column()).Traducao;
        if (!t) return QStyledItemDelegate::createEditor(pai, o, i);
        auto* cb = new QComboBox(pai);
        cb->setEditable(true);
        cb->addItems(t->Textos());
        return cb;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        if (auto* cb = qobject_cast<QComboBox*>(e)) {
            cb->setCurrentText(i.data(Qt::DisplayRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(e, i);
    }
    // The model argument is ignored on purpose: the text goes through DefinirTexto, which checks
    // it and repaints the cell from m_linhas. Writing to the model here would bypass the
    // translation and the pending row. Editors other than the combo are read through their Qt user
    // property.
    void setModelData(QWidget* e, QAbstractItemModel*, const QModelIndex& i) const override
    {
        QString texto;
        if (auto* cb = qobject_cast<QComboBox*>(e))
            texto = cb->currentText();
        else
            texto = e->property(e->metaObject()->userProperty().name()).toString();
        m_grade->DefinirTexto(i.row(), i.column(), texto);
    }

private:
    TGradeLinhasOS* m_grade;
};

QString valorTexto(const QVariant& v)
{
    // Null shows as an empty cell. A QDate for 5 March 2024 shows as 05/03/2024; other types show
    // their trimmed text.
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

} // namespace

TGradeLinhasOS::TGradeLinhasOS(const char* nome, QVector<TColunaGradeOS> colunas, QWidget* pai)
    : QTableWidget(pai), m_colunas(std::move(colunas))
{
    setObjectName(QLatin1String(nome));
    setColumnCount(m_colunas.size());
    QStringList titulos;
    for (int c = 0; c < m_colunas.size(); ++c) {
        titulos << m_colunas[c].Titulo;
    }
    setHorizontalHeaderLabels(titulos);
    // The field name travels with the header item, so a column can be identified without relying
    // on its caption.
    for (int c = 0; c < m_colunas.size(); ++c)
        if (auto* h = horizontalHeaderItem(c)) h->setData(Qt::UserRole, m_colunas[c].Campo);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    setItemDelegate(new TDelegateCodigo(this));
    connect(this, &QTableWidget::currentCellChanged, this, &TGradeLinhasOS::CelulaMudou);
}

// Repaints one row from m_linhas, creating cells that do not exist yet. It clears m_carregando at
// the end, so a caller that goes on to move the current cell must set the flag again.
void TGradeLinhasOS::MostrarLinha(int r)
{
    m_carregando = true;
    const TLinhaOS& l = m_linhas[r];
    for (int c = 0; c < m_colunas.size(); ++c) {
        const TColunaGradeOS& col = m_colunas[c];
        const QString v = valorTexto(l.value(col.Campo));
        auto* it = item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            setItem(r, c, it);
        }
        it->setText(col.Traducao ? col.Traducao->Exibir(v) : v);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (Editavel && !col.SomenteLeitura) f |= Qt::ItemIsEditable;
        it->setFlags(f);
    }
    m_carregando = false;
}

void TGradeLinhasOS::Carregar(const QVector<TLinhaOS>& linhas, int codigoAtual)
{
    m_carregando = true;
    m_linhas = linhas;
    m_pendente = -1;
    m_novo = false;
    // Going through zero rows discards the old cells, so MostrarLinha starts from new ones.
    setRowCount(0);
    setRowCount(m_linhas.size());
    for (int r = 0; r < m_linhas.size(); ++r) MostrarLinha(r);
    // The first row is the fallback. A codigoAtual of 0 searches for nothing, and if a code occurs
    // twice the last match wins.
    int atual = m_linhas.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_linhas.size(); ++r)
        if (codigoAtual > 0 && m_linhas[r].value(QStringLiteral("CODIGO")).toInt() == codigoAtual) atual = r;
    // MostrarLinha has just cleared the flag; without setting it again, selecting the row would
    // call AoMudarLinha during the load.
    m_carregando = true;
    if (atual >= 0) setCurrentCell(atual, 0);
    m_carregando = false;
}

void TGradeLinhasOS::Limpar()
{
    Carregar({});
}

void TGradeLinhasOS::Acrescentar(const TLinhaOS& linha)
{
    m_linhas << linha;
    const int r = m_linhas.size() - 1;
    m_carregando = true;
    setRowCount(m_linhas.size());
    MostrarLinha(r);
    m_carregando = true;
    setCurrentCell(r, 0);
    m_carregando = false;
    // Marked only after the cell has moved, with m_novo telling AoSalvar that this is an insert.
    m_pendente = r;
    m_novo = true;
}

bool TGradeLinhasOS::DefinirTexto(int r, int c, const QString& texto)
{
    if (r < 0 || r >= m_linhas.size() || c < 0 || c >= m_colunas.size() || !Editavel) return false;
    const TColunaGradeOS& col = m_colunas[c];
    if (col.SomenteLeitura) return false;
    QString valor = texto;
    if (col.Traducao) {
        QString msg;
        // The translation turns the typed text into the value to store; on refusal nothing has
        // been changed yet.
        if (!col.Traducao->Interpretar(texto, valor, msg)) {
            TDialogo::Avisar(TituloMensagens, msg);
            return false;
        }
    }
    m_linhas[r][col.Campo] = valor;
    if (m_pendente != r) {
        // Another row was pending: it is saved first, as leaving it would.
        if (m_pendente >= 0 && !Salvar()) return false;
        // This row was loaded earlier, so it is an edit. When the row was already pending this
        // block is skipped, and a new row stays new however many cells are typed.
        m_pendente = r;
        m_novo = false;
    }
    MostrarLinha(r);
    return true;
}

bool TGradeLinhasOS::Salvar()
{
    if (m_pendente < 0) return true;
    if (!AoSalvar) return false;
    QString msg;
    // AoSalvar works on a copy and may alter it. The copy replaces the stored row only on success,
    // so a refusal leaves the row pending with its typed values.
    TLinhaOS l = m_linhas[m_pendente];
    if (!AoSalvar(l, m_novo, msg)) {
        if (!msg.isEmpty()) TDialogo::Avisar(TituloMensagens, msg);
        return false;
    }
    const int r = m_pendente;
    m_linhas[r] = l;
    m_pendente = -1;
    m_novo = false;
    MostrarLinha(r);
    return true;
}

void TGradeLinhasOS::Cancelar()
{
    if (m_pendente < 0) return;
    // The rows as saved: a new row goes, an edited one is read again by the owner's refresh.
    if (m_novo) {
        m_linhas.removeAt(m_pendente);
        // Removing the row can move the current cell, which must not be taken for the user leaving
        // it.
        m_carregando = true;
        removeRow(m_pendente);
        m_carregando = false;
    }
    m_pendente = -1;
    m_novo = false;
}

int TGradeLinhasOS::CodigoAtual() const
{
    const int r = currentRow();
    if (r < 0 || r >= m_linhas.size()) return 0;
    return m_linhas[r].value(QStringLiteral("CODIGO")).toInt();
}

TLinhaOS TGradeLinhasOS::LinhaAtual() const
{
    const int r = currentRow();
    return (r < 0 || r >= m_linhas.size()) ? TLinhaOS() : m_linhas[r];
}

QString TGradeLinhasOS::Texto(int r, int c) const
{
    const auto* it = item(r, c);
    return it ? it->text() : QString();
}

// With row 2 pending and a click on row 5, a refused save moves the cell back to row 2. That move
// fires this handler again, and m_voltando makes it return at once. AoMudarLinha is not called in
// that case.
void TGradeLinhasOS::CelulaMudou(int r, int, int rAnterior, int)
{
    if (m_carregando || m_voltando) return;
    if (r == rAnterior) return;
    if (m_pendente >= 0 && rAnterior == m_pendente) {
        if (!Salvar()) {
            m_voltando = true;
            setCurrentCell(rAnterior, 0);
            m_voltando = false;
            return;
        }
    }
    if (AoMudarLinha) AoMudarLinha();
}
