#pragma once
// A report screen opened from the main window's menu, as the report tests drive it: once shown it
// prints to its preview, which tells its pages and export actions and exports to the scripted
// files (the PDF, then the spreadsheet when a second file is given); then the screen closes.
#include "backoffice/relatorios/telas/FrmParRelatorio.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

struct TAberturaRelatorio
{
    bool menu = false; // the entry is in the menu
    bool viu = false;  // its screen was shown
    QString titulo;
    int paginas = -1;   // of the preview
    QStringList acoes;  // the preview's export actions
};

// `aposImprimir` runs on the screen after it printed, while its report still lives.
inline TAberturaRelatorio AbrirRelatorioPeloMenu(JanelasRoteiro& janelas, const QString& item,
                                                 const QStringList& arquivos,
                                                 const std::function<void(TfrmParRelatorio&)>& aposImprimir = {})
{
    auto r = std::make_shared<TAberturaRelatorio>();
    JanelasRoteiro* j = &janelas;
    janelas.Ao<QPrintPreviewDialog>([r, j, arquivos](QPrintPreviewDialog& d) {
        if (auto* w = d.findChild<QPrintPreviewWidget*>()) {
            w->updatePreview();
            r->paginas = w->pageCount();
        }
        for (QAction* a : d.findChildren<QAction*>())
            if (a->objectName().startsWith(QLatin1String("acExportar"))) r->acoes << a->objectName();
        j->arquivos = arquivos;
        if (QAction* a = d.findChild<QAction*>(QStringLiteral("acExportarPdf"))) a->trigger();
        if (arquivos.size() > 1)
            if (QAction* a = d.findChild<QAction*>(QStringLiteral("acExportarPlanilha"))) a->trigger();
        return int(QDialog::Rejected);
    });
    TfrmPrincipal janela;
    QAction* acao = AcaoDoMenu(janela.menuBar(), item);
    if (!acao) return *r;
    r->menu = true;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TfrmParRelatorio*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) return;
        vigia.stop();
        r->viu = true;
        r->titulo = f->windowTitle();
        f->Imprimir();
        if (aposImprimir) aposImprimir(*f);
        f->reject();
    });
    vigia.start();
    acao->trigger();
    return *r;
}

} // namespace testsupport
