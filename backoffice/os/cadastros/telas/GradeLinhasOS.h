#pragma once
// An editable grid of rows (TLinhaOS) as the configuration screens of service orders use it: the
// columns name their field, a caption, whether they are read-only and, for a coded column, the
// code/text list through which its cells are shown and typed (one delegate serves every coded
// column: a pick list of the texts, the typed text translated or refused with the list's message).
// The row being edited or inserted is the grid's pending row: leaving it saves it (a refused save
// shows its message and keeps the row current), Salvar saves it, Cancelar drops its edits.
#include "backoffice/os/cadastros/CadastroTipoOS.h"

#include <QTableWidget>
#include <functional>

class TTraducaoCodigo;

struct TColunaGradeOS
{
    QString Campo;
    QString Titulo;
    bool SomenteLeitura = false;
    const TTraducaoCodigo* Traducao = nullptr;
};

class TGradeLinhasOS : public QTableWidget
{
    Q_OBJECT
public:
    using TSalvar = std::function<bool(TLinhaOS& linha, bool novo, QString& oMsg)>;

    TGradeLinhasOS(const char* nome, QVector<TColunaGradeOS> colunas, QWidget* pai);

    void Carregar(const QVector<TLinhaOS>& linhas, int codigoAtual = 0);
    void Limpar();
    // A new row at the end, current and pending.
    void Acrescentar(const TLinhaOS& linha);
    // The typed text of a cell as the user types it: coded columns translated (a refusal shows
    // its message and leaves the cell as it was); answers whether it was taken.
    bool DefinirTexto(int linha, int coluna, const QString& texto);

    bool Pendente() const { return m_pendente >= 0; }
    // Saves the pending row (true when there is none or it was saved).
    bool Salvar();
    void Cancelar();
    int CodigoAtual() const;
    TLinhaOS LinhaAtual() const;
    int Linhas() const { return rowCount(); }
    QString Texto(int linha, int coluna) const;
    const QVector<TColunaGradeOS>& Colunas() const { return m_colunas; }

    TSalvar AoSalvar;
    std::function<void()> AoMudarLinha; // the current row changed (after a pending row was saved)
    bool Editavel = true;
    QString TituloMensagens;

private:
    void MostrarLinha(int r);
    void CelulaMudou(int r, int c, int rAnterior, int cAnterior);

    QVector<TColunaGradeOS> m_colunas;
    QVector<TLinhaOS> m_linhas;
    int m_pendente = -1;
    bool m_novo = false;
    bool m_carregando = false;
    bool m_voltando = false;
};
