#pragma once
// The frame of the report-parameter screens: a modal window whose filter boxes are added by each
// screen (lists with their code-0 "all" row, the three linked product boxes, "Informar Periodo"
// with its dates, option lists), "F4 | Imprimir" (btnImp) and "Esc | Sair" (bbSair), F4 and Esc
// from anywhere. A screen only declares its boxes and builds its report (datasets, variables and
// the layout drawn by TRelatorioPintado) in MontarRelatorio; the frame runs it, says why when it
// cannot be built or has no row, and previews it with print, PDF and (where the screen allows)
// spreadsheet export. Nothing is kept between runs but what the controls show.
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/relatorios/ConsultaRelatorio.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TDados;
class TTeclasTela;

// How a field of a dataset is written in the report.
enum class TFormatoCampo { Texto, Moeda, Quantidade, Percentual };

// One layout: the report's name (its template's), title, main dataset, columns and formats.
struct TLayoutRelatorio
{
    QString nome;
    QString titulo;
    QString conjunto;
    QVector<TColunaRelatorio> colunas;
    QHash<QString, TFormatoCampo> formatos;
    bool paisagem = false;
};

void RegistrarTelaRelatorio(const QString& classe, std::function<QWidget*(TDados&, QWidget*)> fabrica);

class TfrmParRelatorio : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmParRelatorio(TDados& dados, QWidget* parent = nullptr);
    ~TfrmParRelatorio() override;

    QPushButton* btnImp = nullptr;
    QPushButton* bbSair = nullptr;
    QCheckBox* chkPeriodo = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QComboBox* cbProdutoCodigo = nullptr;
    QComboBox* cbProdutoReferencia = nullptr;
    QComboBox* cbProduto = nullptr;

    // "F4 | Imprimir": the report built, then previewed (or why not said).
    virtual void Imprimir();
    // The header variables the screen answers ("PARAMETRO", ...); empty for unknown names.
    virtual QString frxReportGetValue(const QString& variavel) const;
    // The report of the last run (null before one or after a refusal).
    TRelatorioPintado* UltimoRelatorio() const { return m_ultimo.get(); }

    // The chosen code of a box: emptied when its text names no row.
    static TEscolha Escolha(const QComboBox* cb);
    // The text shown in a box.
    static QString Texto(const QComboBox* cb);
    // A column of a layout.
    static TColunaRelatorio Col(const char* campo, const QString& titulo, int x, bool direita = false)
    {
        return TColunaRelatorio{QLatin1String(campo), titulo, x, direita};
    }
    // Registers screen T (made over the program's TDados) under `classe`.
    template <class T>
    static void RegistrarTela(const char* classe);
    // The dataset with each field written as its format says.
    static TConjuntoRelatorio ParaRelatorio(const TConjuntoConsulta& c, const QHash<QString, TFormatoCampo>& formatos);

protected:
    // --- What a screen declares -----------------------------------------------------------------
    // A list box (label, list with its "all" row, code 0 chosen).
    QComboBox* AddLista(const char* nome, const QString& rotulo, TListaRelatorio lista, const QString& todos = {});
    // Code, reference and description of one product, linked.
    void AddProduto(const QString& rotulo = QStringLiteral("Produto"));
    // "Informar Periodo" (or only the dates when `comCaixa` is false) with the first day of the
    // month and today; `fimDoMes`: leaving the start date moves the end to the last of its month.
    void AddPeriodo(bool comCaixa = true, bool fimDoMes = false);
    // A row "pnlData" with a label and one date field "edtData", today.
    QLineEdit* AddData(const QString& rotulo);
    // A fixed list of options, the first chosen.
    QComboBox* AddOpcoes(const char* nome, const QString& rotulo, const QStringList& opcoes);
    // A row of the window for the screen's own controls.
    QFrame* AddLinha(const char* nome);
    QVBoxLayout* Corpo() const { return m_corpo; }

    // The report of the current filters, or null after saying why. Database errors may raise.
    virtual std::unique_ptr<TRelatorioPintado> MontarRelatorio() = 0;
    // Reloads the lists (each activation). Database errors reach the user.
    virtual void CarregarListas();

    // --- Helpers for MontarRelatorio --------------------------------------------------------------
    bool PeriodoInformado() const;
    // "PERÍODO DE <start> ATÉ <end>" as the fields show them while the period is in use, else `senao`.
    QString LegendaPeriodo(const QString& senao = {}) const;
    // The period of the run: the dates when ticked (or no box), else `padrao`; an invalid date
    // with the period in use says so and answers false.
    bool LerPeriodo(TPeriodoRelatorio& periodo, const TPeriodoRelatorio& padrao);
    // The painted report of a layout over the datasets, with "frxDBEmpresa" and the variables.
    std::unique_ptr<TRelatorioPintado> NovoRelatorio(const TLayoutRelatorio& layout, const TConjuntosRelatorio& conjuntos,
                                                     const QStringList& variaveis = {QStringLiteral("PARAMETRO")});

    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

    TDados& m_dados;
    TTeclasTela* m_teclas = nullptr;
    // Shown when the main dataset has no row.
    QString mensagemVazio;
    // Whether the preview offers the spreadsheet export.
    bool exportaPlanilha = true;
    // Whether the activation stores the screen in TDados.vForm (the lists load on the first show).
    bool ativacaoPadrao = true;

private:
    void sincronizarProduto(QComboBox* origem);
    struct TListaTela
    {
        QComboBox* cb;
        TListaRelatorio lista;
        QString todos;
    };
    QVector<TListaTela> m_listas;
    QVBoxLayout* m_corpo = nullptr;
    std::unique_ptr<TRelatorioPintado> m_ultimo;
    bool m_imprimindo = false;
    bool m_carregou = false;
    bool m_sincronizando = false;
};

template <class T>
void TfrmParRelatorio::RegistrarTela(const char* classe)
{
    RegistrarTelaRelatorio(QLatin1String(classe), [](TDados& dados, QWidget* parent) -> QWidget* { return new T(dados, parent); });
}
