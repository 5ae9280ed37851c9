#pragma once
// The search of the list screens, without their windows. A click on a column title makes that
// column the search and order column (a second click on the same title reverses the order), the
// search frame reads "F6 | Localizar <<" + the title + ">>", and the typed text becomes one
// condition of the column's kind: code columns exactly, text columns from the start (or anywhere
// when the company searches by part, EMPRESA.PESQUISA_POR_PARTE "S"), amounts and quantities
// from the typed value up ("10,5": 10.50 and above), dates on one day or over a period.
//
// The statement is the screen's designed text with its placeholder comment ("/*where*/",
// "/*ordem*/") replaced by the conditions and the order. Column expressions come from program
// code; what the user typed only ever reaches the statement as a bound value, taken literally
// (a "%" or "_" typed matches itself).
#include "common/base/FiscException.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

class TDados;

enum class TTipoPesquisa {
    Codigo,      // a whole number, equal
    CodigoTexto, // the code read as text, from the start (first 10 characters typed)
    Inicio,      // text from the start, whatever the company's setting
    Parte,       // text from the start, or anywhere when the company searches by part
    Contem,      // text anywhere
    Valor,       // a decimal (the first comma is the decimal point), at or above
    Data,        // one day (dd/mm/yyyy), equal
    Periodo,     // a period of days (the search box gives way to two dates)
    Nenhuma      // the column orders the list but has no search of its own
};

struct TColunaPesquisa
{
    QString titulo;
    QString campo; // expression of the designed statement (program code only)
    TTipoPesquisa tipo = TTipoPesquisa::Parte;
    QStringList ordem; // order expressions (each gets the direction); empty: `campo`
};

// One condition with its bound values, in order.
struct TCondicaoPesquisa
{
    QString sql;
    QVariantList parametros;
};

struct TConsultaPesquisa
{
    QString sql;
    QVariantList parametros;
};

class TPesquisaLista
{
public:
    explicit TPesquisaLista(QVector<TColunaPesquisa> colunas, int inicial = 0);

    const QVector<TColunaPesquisa>& Colunas() const { return m_colunas; }
    int Coluna() const { return m_coluna; }
    const TColunaPesquisa& Escolhida() const { return m_colunas.at(m_coluna); }
    // " ASC" or " DESC".
    const QString& Direcao() const { return m_direcao; }
    void DefinirDirecao(bool ascendente) { m_direcao = ascendente ? kAsc() : kDesc(); }

    // A title click: the column that already orders the list (by an earlier click) reverses the
    // order, another one starts ascending. A column outside the list changes nothing (false).
    bool Clicar(int coluna);
    // Chooses the column without touching the direction (false when outside the list); another
    // column than the chosen one orders nothing yet.
    bool Escolher(int coluna);

    // "F6 | Localizar <<" + the chosen title + ">>" (another key for screens that use one).
    QString Moldura(const QString& tecla = QStringLiteral("F6")) const;
    // The title as shown: ">>" in front of the chosen one.
    QString TituloMostrado(int coluna) const;

    // Searching by part (EMPRESA.PESQUISA_POR_PARTE "S" of the company in use).
    void DefinirPorParte(bool porParte) { m_porParte = porParte; }
    bool PorParte() const { return m_porParte; }
    static bool PorParteDaEmpresa(const TDados& dados);

    bool EhPeriodo() const { return Escolhida().tipo == TTipoPesquisa::Periodo; }

    // The condition of the chosen column for the typed text (trimmed); none for an empty text or
    // a column without a search. A text that does not convert to the column's kind raises
    // EConvertError with the message to show.
    std::optional<TCondicaoPesquisa> Condicao(const QString& texto) const;
    std::optional<TCondicaoPesquisa> Condicao(int coluna, const QString& texto) const;
    // The period condition of a date column, both days included.
    TCondicaoPesquisa Periodo(const QDate& de, const QDate& ate) const;
    TCondicaoPesquisa Periodo(int coluna, const QDate& de, const QDate& ate) const;

    // "ORDER BY <chosen column's expressions, each with the direction>".
    QString Ordem() const;

    // `base` with `marcador` replaced by the conditions joined by AND (preceded by " AND " when
    // the designed text already has its WHERE, else by " WHERE "), then the order (when asked)
    // and `sufixo`. The values of `parametrosBase` (those of the designed text before the
    // placeholder) come first.
    static TConsultaPesquisa Montar(const QString& base, const QList<TCondicaoPesquisa>& condicoes, bool baseComWhere,
                                    const QString& ordem, const QVariantList& parametrosBase = {},
                                    const QString& sufixo = {}, const QString& marcador = QStringLiteral("/*where*/"));

    // The text of a decimal typed with a comma ("10,5" -> 10.5000); nullopt when unreadable.
    static std::optional<QString> LerValor(const QString& texto);
    static std::optional<QDate> LerData(const QString& texto);

private:
    static const QString& kAsc();
    static const QString& kDesc();

    QVector<TColunaPesquisa> m_colunas;
    int m_coluna = 0;
    QString m_direcao;
    bool m_porParte = false;
    bool m_ordenada = false; // a title click chose the column
};
