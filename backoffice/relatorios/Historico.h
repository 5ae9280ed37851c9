#pragma once
// The datasets of the sales and purchase history reports, without windows: plain queries with
// bound values, built per report kind (`vtipo`) and detail level, so that what a report lists can
// be checked row by row without drawing it.
//
//   vtipo "1" sales per customer, "2" per salesperson, "4" the sales history: "frxDBRel" (sales of
//   VENDAS_MASTER not open "A", being typed "X" nor cancelled "C", and issued NF-e "2" that move stock and were not
//   made from a sale, so none is counted twice), with their items ("frxDBItensV", "frxDBItensNFe")
//   and payments ("frxDBFPG", "frxDBFPG_NFE");
//   vtipo "3" the purchases: finished purchases (COMPRA "F") summarised ("frxDBCompra") or with
//   their items ("frxDBCompraD", "frxDBItensCO").
// "frxDBEmpresa" is the working company. Each row of "frxDBRel", "frxDBCompra" and "frxDBCompraD"
// carries its document's own key in CODIGO (a sale's or an NF-e's CODIGO, a purchase's ID), which
// the detail datasets repeat in their first column, so a detail always belongs to its row.
#include "backoffice/relatorios/ConsultaRelatorio.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TDados;

struct TParametrosHistorico
{
    QString vtipo = QStringLiteral("1");
    bool detalhado = false;      // "Tipo": "DETALHADO", else "RESUMIDO"
    int cliente = 0;             // 0: every customer
    int vendedor = 0;            // 0: every salesperson
    int fornecedor = 0;          // 0: every supplier
    bool informarPeriodo = false; // without it every date counts
    QDate inicio, fim;
    // "Ordernado Por": the text of the chosen item (THistorico::Ordens); empty: the first.
    QString ordem;
};

// The datasets are the report screens' own (ConsultaRelatorio.h).
using TConjuntoHistorico = TConjuntoConsulta;

class THistorico
{
public:
    explicit THistorico(TDados& dados);

    // The items of "Ordernado Por" of a report kind.
    static QStringList Ordens(const QString& vtipo);
    // The report's layout name ("RelHist_Vendas", "RelHist_Vendas_D", "RelHist_Compras",
    // "RelHist_ComprasD").
    static QString Layout(const TParametrosHistorico& p);

    // The lookups, each with its "all" entry (code 0) first, in name order.
    QVector<QPair<int, QString>> Clientes();     // CLI or PARC persons
    QVector<QPair<int, QString>> Vendedores();
    QVector<QPair<int, QString>> Fornecedores(); // FORN persons

    // Builds every dataset of the report kind; raises ErroBanco on a database error.
    void Abrir(const TParametrosHistorico& p);

    // A long report read in parts: AbrirLinhas builds the company and the report's rows
    // ("frxDBRel", "frxDBCompra" or "frxDBCompraD") without their details; AbrirDetalhesDe then
    // sets the sales detail datasets ("frxDBItensV", "frxDBItensNFe", "frxDBFPG", "frxDBFPG_NFE")
    // to the details of the rows [de, ate) of "frxDBRel" only, the same rows that Abrir gives those
    // rows; at most 1000 rows at a time. Both raise ErroBanco.
    void AbrirLinhas(const TParametrosHistorico& p);
    void AbrirDetalhesDe(int de, int ate);
    // The sales detail datasets of every row, as Abrir builds them.
    void AbrirDetalhes();

    // The datasets by their report names ("frxDBRel", ...); an empty one when not built.
    const TConjuntoHistorico& Conjunto(const QString& nome) const;
    QStringList Conjuntos() const { return m_conjuntos.Nomes(); }

private:
    void abrirVendas(const TParametrosHistorico& p);
    void abrirDetalhesVendas(const TParametrosHistorico& p);
    void abrirCompras(const TParametrosHistorico& p);
    // "?,?,..." for `n` values.
    static QString marcas(int n);
    TConjuntoHistorico ler(const QString& sql, const QVariantList& valores);
    // The same with the select list's field names given (the driver not asked for them).
    TConjuntoHistorico ler(const QString& sql, const QVariantList& valores, const QStringList& campos);
    // CODIGO -> `coluna` of `tabela` for the codes (those without a row left out), kept for the run.
    QHash<int, QString> nomes(const QString& tabela, const QString& coluna, const QList<int>& codigos);
    // The codes of column `coluna` of the rows replaced by their names (null when not found).
    void trocarPorNomes(TConjuntoHistorico& c, int coluna, const QString& tabela, const QString& campo);
    // Item rows (key, ITEM, ID_PRODUTO, ...) with the product's DESCRICAO after ID_PRODUTO.
    TConjuntoHistorico comDescricao(TConjuntoHistorico c);
    void definir(const QString& nome, TConjuntoHistorico c);

    TDados& m_dados;
    TConjuntosRelatorio m_conjuntos;
    QHash<QString, QHash<int, QString>> m_nomes;
    TParametrosHistorico m_parametros; // of the last opening
};
