#pragma once
// The recipient picker of the fiscal screens ("Consulta Cliente/Fornecedor NFe") without its
// window: the active customers and suppliers of every company, searched by code (equal), name,
// trade name or tax number (anywhere; the digits typed match a stored number written with its
// separators). An empty search box lists nothing. Typed values are only ever bound.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

enum class TTipoBuscaCliFor { Codigo = 0, Razao = 1, Fantasia = 2, CNPJ = 3 };

struct TLinhaCliForNFe
{
    int codigo = 0;
    QString razao, fantasia, cnpj;
};

class TConsultaCliForNFe
{
public:
    explicit TConsultaCliForNFe(TDados& dados);

    // "Código", "Razão", "Fantasia", "CNPJ" (the radio group "Tipo Busca").
    static const QStringList& Tipos();
    // "Código" and "CNPJ" take digits only.
    static bool SoDigitos(TTipoBuscaCliFor tipo)
    {
        return tipo == TTipoBuscaCliFor::Codigo || tipo == TTipoBuscaCliFor::CNPJ;
    }

    // The search of a change of the box; a failing search empties the list silently.
    const std::vector<TLinhaCliForNFe>& Pesquisar(TTipoBuscaCliFor tipo, const QString& texto);
    const std::vector<TLinhaCliForNFe>& Linhas() const { return m_linhas; }
    void Fechar() { m_linhas.clear(); }

    // "F5 | Confirmar" on row `linha`: its code; with an empty list "Nenhum Cliente/Fornecedor
    // Selecionado." is shown and nothing is chosen.
    std::optional<int> Confirmar(int linha);

private:
    TDados& m_dados;
    std::vector<TLinhaCliForNFe> m_linhas;
};
