#pragma once
// "Importar XML": a supplier's NF-e read into the user's staging (TImportacaoXml) and its items
// reviewed with their costs and prices (TCustoStaging): the staged header, the items grid with its
// two-level titles and editable costing columns, the supplier's view and the note's totals. Opened
// modally from the purchase list (a file chosen here) or by a caller that already holds the XML
// (CarregarXml: the import runs when the screen shows). Registered under "TFrmXml".
#include "backoffice/compras/CustoStaging.h"
#include "backoffice/compras/ImportacaoXml.h"
#include "backoffice/compras/TabelasCompras.h"
#include "backoffice/compras/VinculoItens.h"

#include <QDialog>
#include <QHeaderView>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class TDados;
class TTeclasTela;

// A header whose titles "Group|Title" are drawn on two rows, the group once over its columns.
class TCabecalhoDuasLinhas : public QHeaderView
{
    Q_OBJECT
public:
    explicit TCabecalhoDuasLinhas(QWidget* pai);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* p, const QRect& r, int secao) const override;
};

class TFrmXml : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmXml(TDados& dados, QWidget* parent = nullptr, const QString& terminal = {});
    ~TFrmXml() override;
    static void Registrar();

    // The caller already holds the note (its text, or a file to read): no question and no file
    // dialog; the import starts when the screen is shown.
    void CarregarXml(const TXmlRecebido& xml);
    // Opens the screen modally on a note already held (the received-documents road).
    static int ImportarXml(TDados& dados, const TXmlRecebido& xml, QWidget* parent = nullptr);

    bool JaLeuXml = false;
    bool ImportarAoAbrir = false;

    TCustoStaging& Staging() { return m_staging; }
    TImportacaoXml& Importacao() { return m_importacao; }
    const TResultadoImportacao& UltimaLeitura() const { return m_ultima; }

    // Grid columns: field, caption ("Group|Title"), editable.
    struct TColuna
    {
        const char* campo;
        const char* titulo;
        bool editavel;
    };
    static const QVector<TColuna>& Colunas();
    // The text a cell shows (money ",0.00", quantities up to 4 places).
    static QString TextoCelula(const TCustoStaging& s, int linha, const QString& campo);

    // --- Handlers -------------------------------------------------------------------------------
    void cxImportarClick();   // F2 · Buscar XML
    void cxFinalizarClick();  // F3 · Finalizar
    void btnCopiaCFOPClick(); // "+"
    void btnLocClick();            // Pesquisar
    void btnCadastrarClick();      // Cadastrar
    void btnCadastrarTodosClick(); // Cad. Todos
    void btnDesvincularClick();
    void btnDesvincularTodosClick();
    void btnGrupoClick();
    // Double click on the grid (or the form): the linked product's form in edit mode.
    void DBGrid1DblClick();
    TVinculoItens& Vinculo() { return m_vinculo; }
    // The purchase the last "F3 · Finalizar" wrote (0: none).
    int CompraGerada() const { return m_compra; }
    void AtualizaResumo();
    void Preencher();

    // --- Components -----------------------------------------------------------------------------
    QLineEdit* edtFornecedor = nullptr;
    QLabel* lblFornecedor = nullptr;
    QLineEdit* edtCnpj = nullptr;
    QLineEdit* edtUf = nullptr;
    QLineEdit* edtDataEntrada = nullptr;
    QLineEdit* edtDataEmissao = nullptr;
    QLineEdit* edtNota = nullptr;
    QLineEdit* edtSerie = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLineEdit* edtChave = nullptr;
    QComboBox* cbCFOP = nullptr;
    QPushButton* btnCopiaCFOP = nullptr;
    QLabel* lblItens = nullptr;
    QLabel* lblSemVinculo = nullptr;
    QLabel* lblTotalNota = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblVinculado = nullptr;
    QTabWidget* pgcDetalhes = nullptr;
    QTableWidget* DBGridFornecedor = nullptr;
    QTableWidget* DBGridTotais = nullptr;
    QPushButton* cxImportar = nullptr;
    QPushButton* cxFinalizar = nullptr;
    QPushButton* btnCadastrar = nullptr;
    QPushButton* btnCadastrarTodos = nullptr;
    QPushButton* btnLoc = nullptr;
    QPushButton* btnDesvincular = nullptr;
    QPushButton* btnDesvincularTodos = nullptr;
    QPushButton* btnGrupo = nullptr;
    QLabel* pnlAguarde = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void montar();
    void preencherLinha(int linha);
    void celulaAlterada(QTableWidgetItem* item);
    void linhaAtual();
    void ajustarColunas();
    std::optional<QString> escolherArquivo();

    TDados& FDados;
    TTabelasCompras m_tabelas;
    TCustoStaging m_staging;
    TImportacaoXml m_importacao;
    TVinculoItens m_vinculo;
    int m_compra = 0;
    TXmlRecebido m_xml;
    TResultadoImportacao m_ultima;
    TTeclasTela* FTeclas = nullptr;
    bool m_preenchendo = false;
    bool m_mostrado = false;
};
