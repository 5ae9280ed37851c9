/*
 * Provides the pieces shared by list screens: building the filter bar, reading its period, moving
 * the grid's row from the search box and painting a row. The functions keep no state of their own;
 * the screen holds the returned TBarraFiltro and hands it back to LerPeriodo.
 */
#include "backoffice/vendas/telas/ListaTela.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/ServicoDialogo.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// The returned struct only points to the widgets; they belong to `tela` and die with it, so a copy
// of the struct must not outlive the screen.
TBarraFiltro MontarBarraFiltro(QWidget* tela, QBoxLayout* raiz, const QString& textoBusca, QObject* filtro)
{
    TBarraFiltro b;
    auto* barra = new QHBoxLayout;
    auto* periodo = new QVBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("F12 Filtro   Período de  até"), tela));
    auto* datas = new QHBoxLayout;
    b.edtDataIni = CampoDataTela("edtDataIni", tela);
    b.edtDataFim = CampoDataTela("edtDataFim", tela);
    datas->addWidget(b.edtDataIni);
    datas->addWidget(b.edtDataFim);
    periodo->addLayout(datas);
    barra->addLayout(periodo);
    b.btnFiltrar = BotaoTela("btnFiltrar", QStringLiteral("Filtrar Período"), tela);
    barra->addWidget(b.btnFiltrar);
    auto* busca = new QVBoxLayout;
    b.lblLocalizar = new QLabel(textoBusca, tela);
    b.lblLocalizar->setObjectName(QStringLiteral("lblLocalizar"));
    b.edtLocalizar = CampoTela("edtLocalizar", tela, 35);
    b.edtLocalizar->setToolTip(QStringLiteral("Digite aqui sua pesquisa"));
    b.edtLocalizar->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    Maiusculas(b.edtLocalizar);
    b.edtLocalizar->installEventFilter(filtro);
    busca->addWidget(b.lblLocalizar);
    busca->addWidget(b.edtLocalizar);
    barra->addLayout(busca, 1);
    raiz->addLayout(barra);
    return b;
}

// Both dates are parsed before either output is written, so on false the caller's period is
// unchanged. A day that does not exist, such as 31/02/2024, counts as invalid.
bool LerPeriodo(const TBarraFiltro& barra, QDate& inicio, QDate& fim)
{
    const QDate ini = QDate::fromString(barra.edtDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate f = QDate::fromString(barra.edtDataFim->text(), QStringLiteral("dd/MM/yyyy"));
    if (!ini.isValid() || !f.isValid()) {
        TDialogo::Mensagem(QStringLiteral("'%1' não é uma data válida")
                               .arg(!ini.isValid() ? barra.edtDataIni->text() : barra.edtDataFim->text()));
        return false;
    }
    inicio = ini;
    fim = f;
    return true;
}

bool SetaNaGrade(QTableWidget* grade, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Down && k->key() != Qt::Key_Up) return false;
    const int n = grade->rowCount();
    // The target row is kept within the grid: in ten rows, Down on row 9 stays on 9, and with no
    // current row (-1) both keys go to row 0. An empty grid still consumes the key.
    if (n > 0) grade->setCurrentCell(qBound(0, grade->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), n - 1), 0);
    return true;
}

void PintarLinha(QTableWidget* grade, int linha, bool ehAtual, const TCoresLista& cores)
{
    // Lets callers pass the -1 that Qt reports for no row.
    if (linha < 0 || linha >= grade->rowCount()) return;
    for (int c = 0; c < grade->columnCount(); ++c)
        if (auto* it = grade->item(linha, c)) {
            // Rows count from 0, so row 3 takes `impar` and row 4 `par`, unless it is the current
            // one.
            it->setBackground(ehAtual ? cores.atual : (linha % 2 ? cores.impar : cores.par));
            // The item's font is copied and only its weight changed, which keeps family and size.
            QFont f = it->font();
            f.setBold(ehAtual);
            it->setFont(f);
        }
}
