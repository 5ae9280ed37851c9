#pragma once
// The closing of the manifests the authority still has open for the company, without its
// window: the query of the company's CNPJ (ConsNaoEnc) replaces the company's rows of
// MDFE_ENCERRAR in one transaction (other companies' rows untouched), and the chosen manifest
// is closed (110112) at the company's own municipality. A manifest issued elsewhere (no
// MDFE_MASTER row) is closed all the same.
#include <QString>
#include <vector>

class TDados;
class TdmMDFe;

namespace transporte {

struct TLinhaEncerrar
{
    QString chave;
    QString protocolo;
};

class TEncerrarMDFe
{
public:
    explicit TEncerrarMDFe(TDados& dados);

    // The company's trade name shown above the grid.
    QString Fantasia() const;
    // The company's rows not closed (a NULL status counts as not closed), by key.
    void Carregar();
    const std::vector<TLinhaEncerrar>& Linhas() const { return m_linhas; }

    // F2: asks the authority and stores the answer for the company; the number of manifests
    // found. "Não existe MDFe para ser ENCERRADA " when none. An engine failure leaves the
    // previous list and reaches the caller.
    int Pesquisar(TdmMDFe& dm);
    // F3: closes the row; on the authority's registration the row becomes "E" and
    // "MDFe encerrado com sucesso!" is shown. The grid is reloaded in every case.
    bool Encerrar(int linha, TdmMDFe& dm);

private:
    TDados& m_dados;
    std::vector<TLinhaEncerrar> m_linhas;
};

} // namespace transporte
