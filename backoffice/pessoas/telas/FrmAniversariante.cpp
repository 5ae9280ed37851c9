/*
 * Lists the people with a birthday in a period and prints that list. Filtering reads the two date
 * boxes, loads m_lista and fills the grid from it; printing uses the rows already in m_lista and
 * asks the database for nothing more in this class. The date boxes are the only place the period
 * is kept, so the default period is also written into them as text and then parsed like a typed
 * one.
 */
#include "backoffice/pessoas/telas/FrmAniversariante.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pessoas {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
// Used both to write and to parse the date boxes. The two must agree, or the default period would
// not be read back.
const QString kData = QStringLiteral("dd/MM/yyyy");
} // namespace

// Builds the window and fills in the default period, but runs no search: the grid stays empty
// until the filter button is clicked.
TFrmAniversariante::TFrmAniversariante(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("FrmAniversariante"));
    setWindowTitle(u("Relação Aniversariantes"));
    resize(980, 520);
    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    chkPeriodo = new QCheckBox(u("Informar Período"), this);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    edtDataIni = CampoDataTela("edtDataIni", this);
    edtDataFim = CampoDataTela("edtDataFim", this);
    cbOrdem = new QComboBox(this);
    cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    // The position of each entry is converted straight to TOrdemAniversario when filtering, so the
    // entries must follow the order of that enumeration.
    cbOrdem->addItems({QStringLiteral("Nome"), u("Código"), QStringLiteral("Dt. Nascimento")});
    btnFiltrar = BotaoTela("btnFiltrar", u("Filtrar Período"), this);
    filtro->addWidget(chkPeriodo);
    filtro->addWidget(edtDataIni);
    filtro->addWidget(new QLabel(QStringLiteral("a"), this));
    filtro->addWidget(edtDataFim);
    filtro->addWidget(new QLabel(QStringLiteral("Ordenar por:"), this));
    filtro->addWidget(cbOrdem);
    filtro->addWidget(btnFiltrar);
    filtro->addStretch(1);
    raiz->addLayout(filtro);
    // The number of columns is taken from the captions, so a new caption in TAniversariantes
    // widens the grid as well.
    DBGrid1 = GradeLista("DBGrid1", TAniversariantes::Titulos().size(), this);
    TitulosGrade(DBGrid1, TAniversariantes::Titulos(), -1);
    raiz->addWidget(DBGrid1, 1);
    auto* barra = new QHBoxLayout;
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    barra->addWidget(btnImprimir);
    barra->addStretch(1);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F5, [this] { btnImprimirClick(); });
    // Today's date comes from TAmbiente, as it does when filtering, so both default periods are
    // worked out from the same clock.
    const auto [de, ate] = TAniversariantes::PeriodoPadrao(TAmbiente::Atual().Agora().date());
    edtDataIni->setText(de.toString(kData));
    edtDataFim->setText(ate.toString(kData));
}

// With the period box unchecked, whatever stands in the date boxes is replaced by the default
// period before it is read; typed dates count only when the box is checked.
void TFrmAniversariante::btnFiltrarClick()
{
    if (!chkPeriodo->isChecked()) {
        const auto [de, ate] = TAniversariantes::PeriodoPadrao(TAmbiente::Atual().Agora().date());
        edtDataIni->setText(de.toString(kData));
        edtDataFim->setText(ate.toString(kData));
    }
    const QDate de = QDate::fromString(edtDataIni->text(), kData);
    const QDate ate = QDate::fromString(edtDataFim->text(), kData);
    // A day that does not exist, such as 31/02, parses to an invalid date just as an empty box
    // does. Either one empties the grid and ends here, before the list is queried.
    if (!de.isValid() || !ate.isValid()) {
        TDialogo::Avisar(windowTitle(), u("Informe as datas do período (dd/mm/aaaa)."));
        PreencherGrade(DBGrid1, {}, {}, -1);
        return;
    }
    int n = 0;
    try {
        n = m_lista.Filtrar(de, ate, TOrdemAniversario(cbOrdem->currentIndex()));
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // The list supplies the rows in the order it loaded them; the last argument is 0 only when
    // something was found.
    PreencherGrade(DBGrid1, m_lista.Linhas(), {0}, n > 0 ? 0 : -1);
    if (n == 0) TDialogo::Avisar(windowTitle(), u("Nenhum aniversariante neste período !"));
}

// Builds a new report each time from the current rows, and the caller owns it. The set's name has
// to be the same in DefinirConjunto() and conjuntoPrincipal, and the columns refer to its fields
// by name.
std::unique_ptr<TRelatorioPintado> TFrmAniversariante::Relatorio()
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelAniversariante"));
    TConjuntoRelatorio c;
    c.campos = TAniversariantes::Campos();
    c.linhas = m_lista.Linhas();
    r->DefinirConjunto(QStringLiteral("frxDbAniversariante"), c);
    r->DefinirEmpresa();
    // The period is the text of the boxes at the moment of printing, joined as "dd/MM/yyyy a
    // dd/MM/yyyy". The heading picks it up through variaveisNoCabecalho by the same name, PERIODO.
    r->DefinirVariavel(QStringLiteral("PERIODO"), edtDataIni->text() + QStringLiteral(" a ") + edtDataFim->text());
    r->conjuntoPrincipal = QStringLiteral("frxDbAniversariante");
    r->titulo = u("RELAÇÃO DE ANIVERSARIANTES");
    r->variaveisNoCabecalho = {QStringLiteral("PERIODO")};
    // These names must be among the fields given by TAniversariantes::Campos(), since the rows
    // carry values only and the names come from there.
    r->colunas = {{QStringLiteral("CODIGO"), u("Código"), 20, true},
                  {QStringLiteral("RAZAO"), QStringLiteral("Nome"), 75},
                  {QStringLiteral("DT_NASC"), QStringLiteral("Nascimento"), 330},
                  {QStringLiteral("CELULAR1"), QStringLiteral("Celular"), 420},
                  {QStringLiteral("MUNICIPIO"), QStringLiteral("Cidade"), 540}};
    return r;
}

void TFrmAniversariante::btnImprimirClick()
{
    // The listing is drawn by the program, so there is no template file to miss; an empty list prints nothing.
    if (m_lista.Linhas().isEmpty()) return;
    // Keeps a further click on the button from starting another preview while Visualizar() is
    // running.
    btnImprimir->setEnabled(false);
    // The report is a temporary, destroyed as soon as this statement ends, so nothing may keep a
    // pointer to it after Visualizar() returns.
    Relatorio()->Visualizar(this);
    btnImprimir->setEnabled(true);
}

} // namespace pessoas
