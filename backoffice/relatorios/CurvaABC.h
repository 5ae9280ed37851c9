#pragma once
// The ABC curve of the products sold in a period: each product's cumulative share of the value
// (its own total included, ordered by total descending) gives its class: up to 80 % "A", up to
// 95 % "B", above "C"; with nothing sold for value every product is "A" at 0 %. The classes are
// computed here and written to CURVA_ABC in one transaction under a run key of their own, read
// back by that key for the report and removed, so two terminals running at once never see each
// other's rows.
#include "backoffice/relatorios/ConsultaRelatorio.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QVector>

class TDados;

struct TParametrosCurvaABC
{
    TPeriodoRelatorio periodo = PeriodoTodo();
    TEscolha empresa = TEscolha::De(0); // 0 or emptied: every company
};

struct TLinhaCurvaABC
{
    int idProduto = 0;
    Currency qtd, total, percentual;
    QChar curva;
};

class TCurvaABC
{
public:
    explicit TCurvaABC(TDados& dados);

    // The class of a cumulative share (two places).
    static QChar Classe(Currency percentual);
    // The classes of products already ordered by total descending.
    static QVector<TLinhaCurvaABC> Classificar(QVector<TLinhaCurvaABC> linhas);

    // The products sold (sales neither open "A" nor cancelled "C") with their sums, ordered.
    QVector<TLinhaCurvaABC> Vendas(const TParametrosCurvaABC& p);
    // Writes the rows under a new run key in one transaction; answers the key.
    qint64 Gravar(const QVector<TLinhaCurvaABC>& linhas);
    // The rows of a run for the report ("frxDBVendas": ID_PRODUTO, DESCRICAO, QTD, TOTAL,
    // PERCENTUAL, CURVA, FKEMPRESA), by class then total descending.
    TConjuntoConsulta Ler(qint64 execucao);
    void Remover(qint64 execucao);

    // The whole run: sums, classes, written, read back and removed. Raises ErroBanco.
    TConjuntoConsulta Executar(const TParametrosCurvaABC& p);

private:
    TDados& m_dados;
};
