#pragma once
// The purchase editor without its window (TfrmCadCompra shows it): the header, totals and lines of
// one purchase, what may be typed where (an imported purchase only takes the sale price of its lines,
// a manual one every column and its totals), the situation text and colour, the margin tool, and the
// writes, each through TCompra (one transaction per line with its stock move). A new manual purchase
// is created at its first write, so opening the editor and leaving leaves no empty purchase behind.
#include "backoffice/compras/Compra.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class TDados;

struct TColunaLinhaCompra
{
    const char* campo;
    const char* titulo;
    bool visivel;
    bool direita;
};

// The margin preview of a line: cost, margin value, sale price (",0.0000").
struct TPreviaMargem
{
    QString Compra = QStringLiteral("0,0000");
    QString Margem = QStringLiteral("0,0000");
    QString Venda = QStringLiteral("0,0000");
};

enum class TAplicarMargem { Nenhum, ItemSelecionado, Todos };

class TModeloLinhasCompra
{
public:
    explicit TModeloLinhasCompra(TDados& dados);

    // Reads purchase `compra` (0: a new manual one, not yet written).
    void Abrir(int compra);
    void Recarregar();
    int Compra() const { return m_compra; }
    // The purchase's key, creating the new manual purchase when it does not exist yet.
    int GarantirCompra();

    const QVariantMap& Cabecalho() const { return m_cab; }
    QString Campo(const char* coluna) const;
    bool Importada() const; // LEUXML "S"
    // "FECHADA" green, "CANCELADA" red, "NOVO" blue, "ALTERANDO" (and any other status) orange (#RRGGBB).
    QString Situacao() const;
    unsigned CorSituacao() const;

    // --- Lines ------------------------------------------------------------------------------
    static const QVector<TColunaLinhaCompra>& Colunas();
    static int ColunaDe(const QString& campo);
    int Quantas() const { return int(m_linhas.size()); }
    const QVariantMap& Linha(int i) const { return m_linhas[i]; }
    QString Texto(int linha, int coluna) const;
    // Imported: only "Pr.Venda"; manual: every column but "Item" (the line's sequence).
    bool Editavel(int coluna) const;
    bool TotaisEditaveis() const { return !Importada(); }
    bool CabecalhoEditavel() const { return !Importada(); }
    // "Gera Estoque" may change only while the purchase has no line.
    bool GeraEstoqueHabilitado() const { return m_linhas.isEmpty(); }

    // A typed cell: the line written with its stock move (a new line when `linha` is Quantas()).
    // Raises the record rules' message; nothing changes then.
    void AlterarCelula(int linha, int coluna, const QString& texto);
    void ExcluirLinha(int linha);

    // --- Header -----------------------------------------------------------------------------
    void AlterarCabecalho(const QVariantMap& colunas);
    void DefinirChave(const QString& chave);
    // SUBTOTAL + FRETE + SEGURO + DESPESAS + TOTAL_IPI - DESCONTO.
    Currency CalculaTotal() const;

    // --- Margin -----------------------------------------------------------------------------
    TPreviaMargem Previa(int linha, const QString& margem) const;
    // Sets PR_VENDA = VL_UNITARIO + VL_UNITARIO x margin / 100 on the chosen lines (2 places); the
    // lines changed. The warnings ("Margem em lote", "Esta compra não tem itens.") go through TDialogo.
    int AplicarMargem(TAplicarMargem como, int linha, const QString& margem);

    TResultadoFinalizacao Finalizar(IParcelamentoCompra* parcelamento);

    // Suppliers for the drop-down: code and "company | trade name", by name.
    QVector<QPair<int, QString>> Fornecedores() const;

private:
    TLinhaCompra Registro(int linha) const;
    TDados& m_dados;
    int m_compra = 0;
    QVariantMap m_cab;
    QVector<QVariantMap> m_linhas;
};

// "1.234,5678": four places with grouping.
QString Valor4(Currency v);
// A typed margin ("30", "12,5"): 0 when empty or unreadable.
Currency LerMargem(const QString& texto);
