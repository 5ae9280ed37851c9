#pragma once
// What the sales list and the quote list share on screen: the filter bar ("F12 Filtro   Período
// de  até", the two dates, "Filtrar Período", "Localizar <<...>>" and the search box), the period
// read from it, the arrows of the search box moving in the grid, the painting of a row (alternate
// colours, the current one bold on silver) and the registration of a list opened once per run.
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QString>

class QBoxLayout;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTableWidget;
class QWidget;

struct TBarraFiltro
{
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr; // upper case, 35 characters, "Digite aqui sua pesquisa"
};

// The bar added to `raiz`; the search box's keys are watched by `filtro` (the screen).
TBarraFiltro MontarBarraFiltro(QWidget* tela, QBoxLayout* raiz, const QString& textoBusca, QObject* filtro);
// The two dates as typed; an invalid one is told ("'...' não é uma data válida") and false.
bool LerPeriodo(const TBarraFiltro& barra, QDate& inicio, QDate& fim);
// Up and down in the search box move the grid's current row; true when the key was taken.
bool SetaNaGrade(QTableWidget* grade, QEvent* e);

// The colours of a list's rows: even and odd rows, the current one (bold) on `atual`.
struct TCoresLista
{
    QColor par, impar, atual = QColor(192, 192, 192);
};
// Paints row `linha` (`ehAtual`: as the current row; otherwise plain type).
void PintarLinha(QTableWidget* grade, int linha, bool ehAtual, const TCoresLista& cores);

// Registers `classe` as a list of which one instance lives per run (a shared tab).
template <class T>
void RegistrarListaUnica(const QString& classe)
{
    TRegistroTelas::Registrar(classe, [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // One list per run, kept while its tab lives.
        static QPointer<T> unica;
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new T(*Dados, parent);
        return unica.data();
    });
}
