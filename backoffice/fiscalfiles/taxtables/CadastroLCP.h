#pragma once
// The service list of LC 116 (NFSE_LCP) without its window: the list searched by the sort column
// ("Código" the whole code, "Descrição" from the start, any letter case), an item read, and an item
// saved. Items keep LC 116's dotted code ("01.01"); the code of a new item is typed (digits and
// dots, at most 10 characters, not already in the list) and never changes afterwards.
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

namespace tabelasfiscais {

struct TLinhaLCP
{
    QString codigo;
    QStringList colunas; // "Código", "Descrição"
    bool ativo = true;
};

struct TItemLCP
{
    QString codigo;
    QString descricao;
    bool ativo = true;
    bool novo = false;
};

class TCadastroLCP
{
public:
    static constexpr const char* kMenu = "MnLCP";
    static constexpr const char* kTitulo = "Lista de Serviços";
    static constexpr const char* kSemDescricao = "Digite o Descrição!";
    static constexpr const char* kSemCodigo = "Digite o Código!";
    static constexpr const char* kCodigoInvalido = "Código inválido: use os números do item da lista, como 01.01!";
    static constexpr const char* kCodigoExiste = "Código já cadastrado!";
    static constexpr const char* kSair = "Tem Certeza de que deseja sair de Lista de Serviços?";
    static constexpr const char* kVazio = "Informações não encontradas!";

    explicit TCadastroLCP(TDados& dados);

    static QStringList Titulos();
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    void Localizar(const QString& texto);
    const std::vector<TLinhaLCP>& Linhas() const { return m_linhas; }
    int Posicao(const QString& codigo) const;

    TItemLCP Novo() const;
    std::optional<TItemLCP> Ler(const QString& codigo);
    // Writes the item and commits. A blank description shows "Digite o Descrição!"; a new item
    // without a valid free code shows why; nothing is written then. A database failure is shown.
    bool Salvar(TItemLCP& item);

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaLCP> m_linhas;
};

} // namespace tabelasfiscais
