#pragma once
// The list of labels of the two label screens ("Impressão Etiquetas PDF" and "Impressão Etiqueta
// Padrão"): the product search by barcode, code or description, labels added from a result, the
// label queue taken over, rows removed, and the report screen's choices kept in "Position.ini".
#include "backoffice/produtos/SatelitesProduto.h"

#include <QList>
#include <QString>

class TDados;

class TListaEtiquetas
{
public:
    enum TipoBusca { tbBarras = 0, tbCodigo = 1, tbDescricao = 2 };

    explicit TListaEtiquetas(TDados& dados);

    // The products matching the text (trimmed; blank: none): barcode or description containing it,
    // or the code equal to it (0 when the text is no number). The text is a bound value.
    QList<TEtiqueta> Pesquisar(int tipo, const QString& texto) const;

    const QList<TEtiqueta>& Linhas() const { return m_linhas; }
    bool Vazia() const { return m_linhas.isEmpty(); }
    // `quantidade` identical labels of a product found (kept within 1 to 9999); the collection text
    // goes on each. Answers the quantity added.
    int Adicionar(const TEtiqueta& produto, int quantidade, const QString& colecao = {});
    void Acrescentar(const TEtiqueta& e) { m_linhas.append(e); }
    // Moves every queued label into the list, first to last, and empties and closes the queue.
    // Answers how many were taken.
    int TomarFila(TFilaEtiquetas& fila);
    void Remover(int linha);
    void Limpar() { m_linhas.clear(); }

    // A typed quantity: a whole number (a blank is none), kept within 1 to 9999. False when the
    // text is no whole number.
    static bool LerQuantidade(const QString& texto, int& quantidade);

private:
    TDados& m_dados;
    QList<TEtiqueta> m_linhas;
};

// The report screen's choices between runs: "Position.ini", section "Etiquetas".
struct TPosicaoEtiquetas
{
    int modelo = 0;
    int impressora = 0;
    int tipoBusca = 0;
    bool visualizar = false;
    int quantidade = 1; // 0 or missing read as 1

    // The file: beside the program when that folder may be written, else in the user's data folder.
    static QString Arquivo(TDados& dados);
    static TPosicaoEtiquetas Ler(const QString& arquivo);
    // False when the file cannot be written.
    bool Gravar(const QString& arquivo) const;
};
