#pragma once
// "Compras": the back office's list of the purchases of the working company (one tab for the run,
// registered under "TfrmCompra"). It asks how new goods arrived, opens the purchase editor to type,
// alter or view a purchase, cancels and reopens through TCompraController, and shows a strip with
// the received NF-e still waiting for the manifestation. The rows, titles, colours and total come
// from TModeloListaCompras; the window only shows them.
#include "backoffice/compras/ListaCompras.h"
#include "backoffice/compras/manifesto/RemessaContador.h"
#include "common/dados/DireitosTela.h"

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class TDados;
class TTeclasTela;

// How the list opens the purchase editor.
enum class TModoEditorCompra { Nova, Alterar, Visualizar };

class TfrmCompra : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCompra(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCompra() override;
    static void Registrar();

    // Shows the purchase editor modally on purchase `id` (0: a new one). The program installs the
    // editor; tests may put their own.
    using TEditor = std::function<void(QWidget* pai, TDados& dados, int id, TModoEditorCompra modo)>;
    static TEditor& Editor();

    TModeloListaCompras& Modelo() { return m_modelo; }
    const TDireitosTela& Direitos() const { return m_direitos; }
    int Atual() const; // the selected purchase's ID, 0 when none

    // --- Handlers -------------------------------------------------------------------------------
    void Filtrar();
    void AjustaColunas();
    void AtualizarPendencias();
    void AbrirNotasDaSefaz(const QString& aChave);
    void LerXmlDeArquivo();
    void NovaCompraManual();
    void cxNovoClick();       // F2
    void cxAlterarClick();    // F3, double click
    void cxCancelarClick();   // F4
    void cxAtualizarClick();  // F5
    void cxVisualizarClick(); // F7
    void btnFiltrarClick();   // F8
    void DBGrid1TitleClick(int coluna);
    void TabSet1Change(int aba);
    void Posicionar(int id);
    // "Fechar Mês": the panel of the month's purchase XML package for the accountant.
    void cxPDFClick();
    void BitBtn1Click(); // "Gerar arquivo"
    void Button1Click(); // "Enviar ao contador"
    void BitBtn2Click(); // "Fechar"
    TRemessaContador& Remessa() { return m_remessa; }

    // --- Components -----------------------------------------------------------------------------
    QLabel* lblPendencias = nullptr;
    QLabel* lblPeriodo = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTabBar* TabSet1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cxNovo = nullptr;
    QPushButton* cxAlterar = nullptr;
    QPushButton* cxCancelar = nullptr;
    QPushButton* cxAtualizar = nullptr;
    QPushButton* cxVisualizar = nullptr;
    QPushButton* cxFechar = nullptr;
    QPushButton* cxPDF = nullptr;
    QFrame* pnlFecharMes = nullptr;
    QLineEdit* edtEmailContador = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QProgressBar* pbRemessa = nullptr;
    QLabel* lblStatusRemessa = nullptr;
    QListWidget* memLista = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void preencher(int atual);
    bool LerPeriodo();
    void AbrirEditor(int id, TModoEditorCompra modo);
    void montarFecharMes();

    TDados& FDados;
    TModeloListaCompras m_modelo;
    TDireitosTela m_direitos;
    TRemessaContador m_remessa;
    TTeclasTela* FTeclas = nullptr;
    bool m_mostrado = false;
    bool m_preenchendo = false;
};
