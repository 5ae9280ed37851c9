#pragma once
// The label-printer list of "Impressão de Etiquetas": the print list ETIQUETA_IMPRESSAO of the
// signed-in company (one row a label, kept in the database until cleared), the products marked for
// it through PRODUTO.ETQ, and its printing with a stored layout (ETIQUETAS, ETIQUETA_CAMPOS)
// through the label-printer driver.
#include "backoffice/etiquetas/LinguagemEtiqueta.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

class TDados;

class TImpressaoEtiquetas
{
public:
    // The columns searched and ordered by: the grid's columns in order.
    enum Coluna { colCodigo = 0, colCodBarra = 1, colDescricao = 2, colGrupo = 3 };

    struct TProdutoMarcado
    {
        int codigo = 0;
        bool marcado = false;
        QString codbarra, descricao, grupo;
    };

    explicit TImpressaoEtiquetas(TDados& dados);

    // The company's print list with every column an element may print (`CODIGO`, `FK_PRODUTO`,
    // `FK_EMPRESA`, `DESCRICAO`, `UNIDADE`, `REFERENCIA`, `CODBARRA`, `PR_VENDA` and `PRECO_ATACADO`
    // as Currency, `LOCALIZACAO`, `GRUPO`, `QTD`), restricted by a non-blank filter on the chosen
    // column (the code equal, the others starting with it) and ordered by that column.
    QList<QVariantMap> Lista(int coluna = colCodigo, const QString& filtro = {}, bool descendente = false) const;
    // The company's products with their mark, filtered and ordered the same way (code: the product's).
    QList<TProdutoMarcado> Produtos(int coluna = colCodigo, const QString& filtro = {}) const;
    // Sets one product's mark (committed).
    void Marcar(int produto, bool marcado);
    // Marks or clears the listed products (committed).
    void MarcarTodos(const QList<int>& produtos, bool marcado);

    // "Adicionar": `quantidade` rows (the typed text, 1 when it is no whole number) for each of the
    // company's marked products, then those products' marks cleared (also when the rows could not be
    // written). Answers the rows written; raises the database error after clearing the marks.
    int Adicionar(const QString& quantidade);
    // "Limpar": the company's print list emptied (other companies keep theirs). Answers the rows removed.
    int Limpar();

    // The stored layouts: code and description.
    std::vector<std::pair<int, QString>> Layouts() const;
    TLayoutImpressao Layout(int codigo) const;
    std::vector<TCampoImpressao> Campos(int layout) const;
    // Prints the company's whole print list with the layout (see TLinguagemEtiqueta::ImprimirLayout);
    // the list stays. Answers the print commands sent.
    int Imprimir(int layout, TFiscETQ& etq);

private:
    int empresa() const;
    TDados& m_dados;
};
