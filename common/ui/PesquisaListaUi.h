#pragma once
// The widgets of a list screen's search over TPesquisaLista: the grid's title clicks choose the
// column (">>" in front of the chosen title, in bold), the frame's caption reads
// "F6 | Localizar <<" + the title + ">>", the search box is emptied and focused and the search
// runs; a date column shows two dates (first day of the month to today) instead of the box. F6
// focuses the box; Up and Down in the box move the grid's current row.
#include "common/dados/PesquisaLista.h"

#include <QObject>
#include <functional>

class QAbstractItemView;
class QDateEdit;
class QGroupBox;
class QLineEdit;

class TPesquisaListaUi : public QObject
{
    Q_OBJECT
public:
    // `grade`, `moldura` and `caixa` belong to the screen; the dates are made inside the frame.
    TPesquisaListaUi(TPesquisaLista& pesquisa, QAbstractItemView* grade, QGroupBox* moldura, QLineEdit* caixa,
                     QObject* parent = nullptr);

    // Runs the screen's search (a title click, a change of period).
    std::function<void()> AoPesquisar;
    // The search column of a grid section (-1: the title chooses nothing) and back; identity by
    // default.
    std::function<int(int secao)> ColunaDaSecao;
    std::function<int(int coluna)> SecaoDaColuna;
    // The grid's own caption of a section (when the grid's titles differ from the search columns'
    // names); by default the search column's title.
    std::function<QString(int secao)> TituloDaSecao;
    // The key named in the frame's caption.
    QString Tecla = QStringLiteral("F6");
    // Titles of the other columns in italic (else regular).
    bool OutrosItalicos = false;
    // The title click empties the search box.
    bool LimparAoClicar = true;
    // The search box holds upper case only (set before the first text is typed).
    void SoMaiusculas();

    // A title click on a grid section.
    void Clicar(int secao);
    // Shows the chosen column in the titles, the frame and the box (or the period).
    void Marcar();
    void FocarCaixa();
    QDateEdit* De() const { return m_de; }
    QDateEdit* Ate() const { return m_ate; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void titulo(int secao, const QString& texto, bool negrito, bool italico);

    TPesquisaLista& m_pesquisa;
    QAbstractItemView* m_grade;
    QGroupBox* m_moldura;
    QLineEdit* m_caixa;
    QDateEdit* m_de = nullptr;
    QDateEdit* m_ate = nullptr;
};
