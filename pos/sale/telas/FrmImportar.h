#pragma once
// F5 at the sale screen: the menu "Escolha o que importar:" (TfrmImportarTarnelo) and the import
// screen "Menu Importação" (TfrmImportar) on the page its caller chose. The rows and the imports
// are TImportacaoVenda's (pos/sale); the lists are read off the screen's thread.
#include "pos/sale/ImportacaoVenda.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmImportar : public QDialog
{
    Q_OBJECT
public:
    TfrmImportar(TImportacaoVenda& importacao, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr; // tabs hidden: one page shown
    QLineEdit* edtNumero = nullptr;
    QDateEdit *maskInicio = nullptr, *maskFim = nullptr;
    QPushButton* btnFiltrar = nullptr; // "F9 |  Pesquisar"
    QPushButton *btnPedido = nullptr, *btnOrcamento = nullptr, *btnOS = nullptr, *btnPedidoWeb = nullptr,
                *btnQuarvel = nullptr;
    std::array<QTableWidget*, kPaginasImportacao> listas{};
    std::array<QLabel*, kPaginasImportacao> avisos{};

    // Shows page `pagina` and reads its list.
    void MostrarPagina(TPaginaImportacao pagina);
    TPaginaImportacao Pagina() const;
    // Reads the shown page's list again (off the screen's thread).
    void btnFiltrarClick();
    // Waits, letting events through, until the list being read has arrived (false after `ms`).
    bool AguardarLista(int ms = 30000);
    bool Carregando() const { return FPedidos > 0; }
    QString ErroLista() const { return FErroLista; }
    // The import of the selected row of `pagina`'s list: nothing when it has no selected row.
    void Importar(TPaginaImportacao pagina);
    // The row of the shown list whose code is `codigo` becomes the selected one; false if none.
    bool SelecionarCodigo(int codigo);
    // The sale screen's current sale changed.
    bool Importou() const { return FImportou; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void preencher(TPaginaImportacao pagina, const QList<TLinhaImportacao>& linhas);
    QTableWidget* lista(TPaginaImportacao p) const { return listas[size_t(p)]; }

    TImportacaoVenda& FImportacao;
    std::array<QList<TLinhaImportacao>, kPaginasImportacao> FLinhas;
    int FGeracao = 0;
    int FPedidos = 0;
    QString FErroLista;
    bool FImportou = false;
    bool FMostrada = false;
};

class TfrmImportarTarnelo : public QDialog
{
    Q_OBJECT
public:
    TfrmImportarTarnelo(TImportacaoVenda& importacao, QWidget* parent = nullptr);
    QPushButton *btnPedido = nullptr, *btnOrcamento = nullptr, *btnPreVenda = nullptr;
    // Opens the import screen on `pagina` (through ServicoJanelas), then closes the menu.
    void Abrir(TPaginaImportacao pagina);
    bool Importou() const { return FImportou; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TImportacaoVenda& FImportacao;
    bool FImportou = false;
};
