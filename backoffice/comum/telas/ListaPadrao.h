#pragma once
// The list screen the back-office registries share: a search frame with its box over a grid, and
// a bar of buttons that show their key. The grid's column titles choose the search and sort column
// (bold, ">>" in front; the same title again reverses the order), through TPesquisaLista, whose
// conditions bind every typed value and whose ORDER BY comes only from the columns given by the
// program. While a code column is chosen the box takes digits only; it keeps upper case and at most
// `TamanhoBusca` characters. Rows alternate two light colours (E7ECF1, F5F8FA), the current one in
// bold. "F2 | Novo" and "F3 | Alterar" follow the user's INCLUIR and EDITAR rights on the screen
// (TDireitosTela); a double click on a row runs F3 while that button shows.
//
// The owner keeps the rows: it searches when AoPesquisar runs (a change of the text, a title click)
// and hands the texts of the rows to Preencher.
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TPesquisaListaUi;
class TTeclasTela;

class TListaPadrao : public QWidget
{
    Q_OBJECT
public:
    // `pesquisa` (owned by the caller) holds one column per grid column, in grid order.
    TListaPadrao(TPesquisaLista& pesquisa, QWidget* parent = nullptr);

    static constexpr int TamanhoBusca = 35;

    // A button of the bar with its key (pressed anywhere inside the list's window part); the key
    // runs the action only while the button shows and is enabled.
    QPushButton* AdicionarBotao(int tecla, const char* nome, const QString& texto, std::function<void()> acao);
    // "F2 | Novo" and "F3 | Alterar" (btnNovo, btnAlterar).
    void AdicionarNovoAlterar(std::function<void()> novo, std::function<void()> alterar);
    // Shows "F2 | Novo" only with the INCLUIR right and "F3 | Alterar" only with EDITAR.
    void AplicarDireitos(const TDireitosTela& direitos);
    // Another key of the screen (no button).
    void AoTecla(int tecla, std::function<void()> acao);

    // The rows' texts, one per grid column; row `atual` becomes current (-1: the first).
    void Preencher(const QVector<QStringList>& linhas, int atual = -1);
    int LinhaAtual() const;
    int Linhas() const;
    QString Texto() const;
    // A title click on grid column `coluna` (the search empties the box and runs).
    void Clicar(int coluna);
    // Colours of the current row (default: black on silver).
    void DefinirSelecao(const QColor& fundo, const QColor& texto);

    // A change of the search text or of the search column.
    std::function<void()> AoPesquisar;

    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QHBoxLayout* Barra() const { return m_barra; }
    TPesquisaListaUi& Ui() { return *m_ui; }
    TPesquisaLista& Pesquisa() { return m_pesquisa; }

private:
    void colunaEscolhida();
    void estilo();

    TPesquisaLista& m_pesquisa;
    TPesquisaListaUi* m_ui = nullptr;
    TTeclasTela* m_teclas = nullptr;
    QHBoxLayout* m_barra = nullptr;
    QColor m_fundoSelecao{0xC0, 0xC0, 0xC0};
    QColor m_textoSelecao{Qt::black};
};
