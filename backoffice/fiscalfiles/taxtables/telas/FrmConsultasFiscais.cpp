/*
 * Drives the modal code pickers from one base dialog that owns the grid, the optional search box
 * and the keyboard handling, while each derived class supplies its query and, where needed, its
 * own columns. The first show calls AoMostrar, which queries m_consulta and hands the rows to
 * Preencher; a change of the search text can reach Preencher through AoBuscar. Escolher uses the
 * grid's row number as an index into m_linhas, so the two must keep the same order. Parameters
 * such as filtro1 or tipo must be set before the dialog is shown, as the helpers at the end do.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmConsultasFiscais.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/ui/ServicoJanelas.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmConsultaCodigos::TfrmConsultaCodigos(TDados& dados, const QString& nome, const QString& titulo, bool comBusca,
                                         QWidget* parent)
    : QDialog(parent), m_consulta(dados)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(640, 460);
    auto* raiz = new QVBoxLayout(this);
    if (comBusca) {
        edtBusca = CampoTela("edtBusca", this, 60);
        Maiusculas(edtBusca);
        raiz->addWidget(edtBusca);
        connect(edtBusca, &QLineEdit::textChanged, this, [this](const QString& t) { AoBuscar(t); });
        edtBusca->installEventFilter(this);
    }
    DBGrid1 = GradeLista("DBGrid1", 2, this);
    raiz->addWidget(DBGrid1);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Escolher(); });
}

void TfrmConsultaCodigos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again after a hide or a minimise; the flag keeps them from querying again
    // and losing the current row.
    if (m_mostrada) return;
    m_mostrada = true;
    // Runs here and not in the constructor because AoMostrar is pure virtual in the base and may
    // read fields the caller sets after construction.
    AoMostrar();
    if (edtBusca)
        edtBusca->setFocus();
    else
        DBGrid1->setFocus();
}

void TfrmConsultaCodigos::Preencher(tabelas::TLinhasCodigo linhas)
{
    m_linhas = std::move(linhas);
    QVector<QStringList> textos;
    for (const auto& l : m_linhas) textos << Colunas(l);
    const QStringList t = Titulos();
    // The constructor asks for 2 columns but the CFOP lookup returns 4 titles, so the grid is
    // sized from Titulos before the titles and texts go in.
    DBGrid1->setColumnCount(int(t.size()));
    TitulosGrade(DBGrid1, t, -1);
    PreencherGrade(DBGrid1, textos, {}, m_linhas.empty() ? -1 : 0);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void TfrmConsultaCodigos::Escolher()
{
    const int r = DBGrid1->currentRow();
    // The bounds are tested before the index is used, as currentRow is -1 when no row is current.
    // Vazio then refuses a code such as " 0 ", trimmed to "0", but lets "00" through; the
    // PIS/COFINS and IPI lookups override it to accept "0" as well.
    if (r < 0 || r >= int(m_linhas.size()) || Vazio(m_linhas[size_t(r)].codigo)) {
        if (edtBusca) edtBusca->setFocus();
        return;
    }
    m_escolhido = m_linhas[size_t(r)].codigo;
    accept();
}

// Returning true consumes the key. Enter in the search box just moves to the grid, and a second
// Enter there picks the row. Without a search box edtBusca is null, which o never equals.
bool TfrmConsultaCodigos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == edtBusca) {
            if (enter) {
                DBGrid1->setFocus();
                return true;
            }
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && DBGrid1->rowCount() > 0) {
                // The arrows move the grid's row while the focus stays in the box. With 5 rows,
                // Down on row 4 gives 5, held at 4, and Up on row 0 gives -1, held at 0. The
                // rowCount test keeps the upper bound from falling to -1, below the lower one,
                // which std::clamp does not allow.
                const int r = std::clamp(DBGrid1->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), 0,
                                         DBGrid1->rowCount() - 1);
                DBGrid1->setCurrentCell(r, 0);
                return true;
            }
        } else if (o == DBGrid1 && enter) {
            Escolher();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// --- CFOP ------------------------------------------------------------------------------------

TfrmConsultaCFOP::TfrmConsultaCFOP(TDados& dados, QWidget* parent)
    : TfrmConsultaCodigos(dados, QStringLiteral("frmConsultaCFOP"), QStringLiteral("Consulta CFOP"), true, parent)
{
    edtBusca->setMaxLength(4);
    edtBusca->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtBusca));
}

void TfrmConsultaCFOP::AoMostrar()
{
    Preencher(m_consulta.CfopIniciais(filtro1, filtro2));
}

void TfrmConsultaCFOP::AoBuscar(const QString& texto)
{
    // Emptying the box keeps the last list.
    if (texto.trimmed().isEmpty()) return;
    Preencher(m_consulta.CfopPorCodigo(texto, filtro1, filtro2));
}

QStringList TfrmConsultaCFOP::Titulos() const
{
    return {QStringLiteral("CFOP"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("TIPO"), QStringLiteral("OPERAÇÃO")};
}

QStringList TfrmConsultaCFOP::Colunas(const tabelas::TLinhaCodigo& l) const
{
    // "TIPO" shows the scope letter and "OPERAÇÃO" the direction letter, as the shops know them.
    return {l.codigo, l.descricao, l.operacao, l.tipo};
}

// --- CST / CSOSN, PIS/COFINS, IPI ------------------------------------------------------------------

TfrmConsultaCST::TfrmConsultaCST(TDados& dados, QWidget* parent)
    : TfrmConsultaCodigos(dados, QStringLiteral("frmConsultaCST"), QStringLiteral("Consulta CST De ICMS"), false, parent)
{}

void TfrmConsultaCST::AoMostrar()
{
    const bool cst = CSOSNorCST == QLatin1String("CST");
    // The constructor runs before the caller sets CSOSNorCST, so the title is settled here.
    setWindowTitle(cst ? QStringLiteral("Consulta CST De ICMS") : QStringLiteral("Consulta CSOSN"));
    Preencher(m_consulta.Cst(cst));
}

TfrmConsultaPisCofins::TfrmConsultaPisCofins(TDados& dados, QWidget* parent)
    : TfrmConsultaCodigos(dados, QStringLiteral("frmConsultaPisCofins"), QStringLiteral("Consulta Pis e Cofins"), false,
                          parent)
{}

void TfrmConsultaPisCofins::AoMostrar()
{
    Preencher(m_consulta.PisCofins(tipo));
}

TfrmConsultaIPI::TfrmConsultaIPI(TDados& dados, QWidget* parent)
    : TfrmConsultaCodigos(dados, QStringLiteral("frmConsultaIPI"), QStringLiteral("Consulta IPI"), false, parent)
{}

void TfrmConsultaIPI::AoMostrar()
{
    Preencher(m_consulta.Ipi(tipo));
}

// --- States, NCM -------------------------------------------------------------------------------

TfrmConsEstado::TfrmConsEstado(TDados& dados, QWidget* parent)
    : TfrmConsultaCodigos(dados, QStringLiteral("frmConsEstado"), QStringLiteral("Consulta Estado"), true, parent)
{}

void TfrmConsEstado::BuscaEstadoGrid(const QString& texto)
{
    Preencher(m_consulta.Estados(texto));
}

void TfrmConsEstado::AoMostrar()
{
    BuscaEstadoGrid(cons == QLatin1String("N") ? QString() : cons);
    cons = QStringLiteral("N");
}

TfrmBuscaNCM::TfrmBuscaNCM(TDados& dados, QWidget* parent)
    : TfrmConsultaCodigos(dados, QStringLiteral("frmBuscaNCM"), QStringLiteral("Buscar NCM - Descontinuado"), true,
                          parent)
{}

void TfrmBuscaNCM::AoMostrar()
{
    Preencher(m_consulta.Ncm({}));
}

void TfrmBuscaNCM::AoBuscar(const QString& texto)
{
    // An emptied box queries again with the empty text, where the CFOP lookup keeps its last list.
    Preencher(m_consulta.Ncm(texto));
}

// --- Callers' helpers ------------------------------------------------------------------------------

namespace consultas {

namespace {
// T must be a dialog with Escolhido(). The code is copied out before the caller's local dialog is
// destroyed, and a result other than Accepted gives an empty string whatever row was current.
template <class T>
QString abrir(T& d)
{
    return ServicoJanelas::Atual().Exibir(d) == QDialog::Accepted ? d.Escolhido() : QString();
}
} // namespace

QString Ncm(TDados& dados, QWidget* pai)
{
    TfrmBuscaNCM d(dados, pai);
    return abrir(d);
}

QString Estado(TDados& dados, QWidget* pai)
{
    TfrmConsEstado d(dados, pai);
    d.cons = QStringLiteral("N");
    return abrir(d);
}

int Cfop(TDados& dados, QWidget* pai, const QString& filtro1, const QString& filtro2)
{
    TfrmConsultaCFOP d(dados, pai);
    d.filtro1 = filtro1;
    d.filtro2 = filtro2;
    // Text that is not a number converts to 0, so an empty pick gives 0 and "5102" gives 5102.
    return abrir(d).toInt();
}

QString Cst(TDados& dados, QWidget* pai, bool cst)
{
    TfrmConsultaCST d(dados, pai);
    d.CSOSNorCST = cst ? QStringLiteral("CST") : QStringLiteral("CSOSN");
    return abrir(d);
}

QString PisCofins(TDados& dados, QWidget* pai, const QString& tipo)
{
    TfrmConsultaPisCofins d(dados, pai);
    d.tipo = tipo;
    return abrir(d);
}

QString Ipi(TDados& dados, QWidget* pai, const QString& tipo)
{
    TfrmConsultaIPI d(dados, pai);
    d.tipo = tipo;
    return abrir(d);
}

} // namespace consultas
