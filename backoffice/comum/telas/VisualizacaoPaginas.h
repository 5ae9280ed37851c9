#pragma once
// The preview of a long printed listing (TRelatorioPintado), one page at a time: the page shown is
// drawn alone from the rows read so far, the first one as soon as its rows are there. The report's
// further parts are read one after the other while the window is idle (it stays responsive between
// parts), or at once when a page further on is asked for. The tool bar: the first, previous, next
// and last page, the page counter, printing, the PDF and (when the report gives one) the spreadsheet.
// PgUp/PgDown and Home/End turn the pages, Esc closes.
#include <QDialog>
#include <QImage>
#include <QTimer>

#include "common/ui/RelatorioListagem.h"

class QAction;
class QKeyEvent;
class QLabel;
class QScrollArea;
class TDados;
class TRelatorioPintado;

class TVisualizacaoPaginas : public QDialog
{
    Q_OBJECT
public:
    TVisualizacaoPaginas(const TRelatorioPintado& relatorio, TDados& dados, QWidget* pai = nullptr);
    ~TVisualizacaoPaginas() override;

    int Pagina() const { return m_pagina; }
    // The pages of what has been read so far (every page once Completo()).
    int Paginas() const { return m_paginas; }
    bool Completo() const;
    // Shows page `n` (1 the first), reading first the parts it needs; past the last, the last.
    void IrPara(int n);
    // The page shown, as drawn.
    const QImage& Imagem() const { return m_imagem; }
    // The listing drawn so far (the rows read, the closing lines once complete).
    const TRelatorioListagem& Listagem() const { return m_listagem; }

    QLabel* lblPagina = nullptr;
    QAction* acPrimeira = nullptr;
    QAction* acAnterior = nullptr;
    QAction* acProxima = nullptr;
    QAction* acUltima = nullptr;
    QAction* acImprimir = nullptr;
    QAction* acExportarPdf = nullptr;
    QAction* acExportarPlanilha = nullptr; // null when the report gives no spreadsheet

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // One more part of the report into the listing; false once everything is read.
    bool lerParte();
    // The rows the report holds beyond those of the listing taken in (and the closing lines).
    void acompanhar();
    void contar();
    void desenhar();
    void rotular();
    void continuarLeitura();
    void imprimir();
    void exportar(const QString& titulo, const QString& filtro, const QString& extensao, bool pdf);
    // Runs `f` with a message box when reading the report fails; false after a failure.
    template <class F> bool protegido(F&& f);

    const TRelatorioPintado& m_relatorio;
    TDados& m_dados;
    TRelatorioListagem m_listagem;
    QImage m_folha; // the page's device (A4 at the preview's resolution)
    QImage m_imagem;
    int m_pagina = 1;
    int m_paginas = 0;
    bool m_falhou = false;
    QLabel* m_pintura = nullptr;
    QScrollArea* m_rolagem = nullptr;
    QTimer m_leitura;
    qint64 m_ultimaContagem = 0;
};
