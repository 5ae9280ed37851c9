/*
 * Builds the back-office window around one tab area, which becomes the central widget and starts
 * with a fixed home tab. The constructor also fills a database menu whose two actions lead to the
 * shared status and compaction functions. The widgets are children of the window, so Qt frees them
 * with it.
 */
#include "Principal.h"

#include "common/ui/FormCompactar.h"
#include "common/ui/JanelaEstadoBanco.h"
#include "common/ui/TDI.h"

#include <QLabel>
#include <QMenuBar>

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Zorovezida"));
    FTDI = new TTDI(this);
    auto* inicio = new QLabel(QStringLiteral("Zorovezida"), FTDI);
    inicio->setAlignment(Qt::AlignCenter);
    FTDI->AbaFixa(QStringLiteral("Inicio"), inicio);
    setCentralWidget(FTDI);

    QMenu* banco = menuBar()->addMenu(QStringLiteral("&Banco de dados"));
    QAction* estado = banco->addAction(QStringLiteral("Estado do banco"));
    estado->setObjectName(QStringLiteral("mnuEstadoBanco"));
    connect(estado, &QAction::triggered, this, &TfrmPrincipal::mnuEstadoBancoClick);
    QAction* compactar = banco->addAction(QStringLiteral("Compactar banco"));
    compactar->setObjectName(QStringLiteral("mnuCompactarBanco"));
    connect(compactar, &QAction::triggered, this, &TfrmPrincipal::mnuCompactarBancoClick);
    resize(1024, 700);
}

void TfrmPrincipal::mnuEstadoBancoClick() { MostrarEstadoBanco(this); }

// Called without arguments, unlike the access form, which passes an explanation of why compaction
// is advised.
void TfrmPrincipal::mnuCompactarBancoClick() { CompactarBanco(); }

// Screens are closed through the tab area (which clears their owners' references) before the
// area itself goes.
TfrmPrincipal::~TfrmPrincipal() { FTDI->Fechar(true); }
