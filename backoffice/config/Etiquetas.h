#pragma once
// The label layouts of the thermal label printers (ETIQUETAS and their elements ETIQUETA_CAMPOS)
// as the settings form's "Etiquetas" page keeps them, the sample labels its preview shows and the
// test print of those samples through TFiscETQ.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

class TConjuntoDados;
class TDados;
class TFiscETQ;

namespace config {

struct TElementoEtiqueta
{
    int codigo = 0;
    QString descricao;
    int coluna = 0, linha = 0, fontes = 0;
    int caracteres = 0; // how many characters of the field's value the label takes (0: all)
    bool EhBarra() const;
};

// What the preview shows of one sample column: each element (the first five) is the barcode or
// the n-th sample text of the column.
struct TItemAmostra
{
    bool barra = false;
    QString texto; // the sample text, or the barcode's digits
    const TElementoEtiqueta* elemento = nullptr;
};

class TEtiquetas
{
public:
    explicit TEtiquetas(TDados& dados);
    ~TEtiquetas();

    // Every layout: code and description.
    std::vector<std::pair<int, QString>> Lista() const;
    TConjuntoDados& Layout() { return *m_layout; }
    // A new layout: next CODIGO, sizes 0, PPLA at 203 dpi without backfeed.
    void Novo();
    bool Alterar(int codigo);
    // Posts the layout being edited (committed).
    void Gravar();
    std::vector<TElementoEtiqueta> Elementos(int layout) const;
    // Writes the elements of a layout as listed: rows with a code are updated, rows without one
    // inserted with the next code, rows of the layout no longer listed deleted; committed.
    void GravarElementos(int layout, std::vector<TElementoEtiqueta>& elementos);
    // The element names offered.
    static const QStringList& NomesDosCampos();

    // The columns of samples a layout shows: COLUNAS 0 or 1 one, 2 two, 3 three, anything else none.
    static int ColunasDaAmostra(const QVariant& colunas);
    static QStringList TextosAmostra(int coluna);
    static QString CodigoAmostra(int coluna);
    static std::vector<TItemAmostra> Amostra(int coluna, const std::vector<TElementoEtiqueta>& elementos);

    // The test print: the driver set from the layout (language, DPI, port, backfeed; memory
    // cleared, temperature 15, the printer's speed), each sample column placed at its offset, the
    // copies printed, the driver left inactive; a layout without sample columns sends nothing.
    // Driver errors are raised.
    static void ImprimirTeste(TFiscETQ& etq, const QVariantMap& layout, const std::vector<TElementoEtiqueta>& elementos,
                              int copias);

private:
    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_layout;
};

} // namespace config
