#pragma once
// The accountants of the company (CONTADOR), named in the SPED files, without their window: the
// list of the current company's accountants with its search ("Código" equal to the typed number,
// "Nome" from the start or anywhere when the company searches by part), the cities offered for
// "Cidade", a new row's code, the checks of a save (name, an 11-digit CPF) and the save itself.
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDados;

namespace sped {

struct TLinhaContador
{
    int codigo = 0;
    QStringList colunas; // "Código", "Nome"
};

// A city offered by "Cidade": its code (CIDADE.CODIGO, the IBGE code) and "DESCRICAO - UF".
struct TCidadeContador
{
    int codigo = 0;
    QString texto;
    QString uf;
};

// One accountant as the form edits it (texts as typed; saved trimmed and upper case).
struct TContador
{
    int codigo = 0;
    bool novo = false;
    QString nome, cpf, crc, endereco, numero, cep, bairro, fone, email, uf;
    int codMun = 0;
};

class TCadastroContador
{
public:
    static constexpr const char* kMenu = "MnContador";

    explicit TCadastroContador(TDados& dados);

    static QStringList Titulos();
    static const QStringList& UFs();
    void CarregarDireitos(const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    void Localizar(const QString& texto);
    const std::vector<TLinhaContador>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;
    // All CIDADE rows ordered by description.
    std::vector<TCidadeContador> Cidades() const;

    // A new accountant: the next code at this moment.
    TContador Novo();
    std::optional<TContador> Ler(int codigo);
    // The refusal of a save, empty when the row may be saved: "Digite o Nome!", "Digite o CPF do
    // contador (11 dígitos)!" or "CPF do contador deve ter 11 dígitos. Digitado: "…" (n dígitos).",
    // the CPF read without ".", "-", "/" and blanks at its ends. `campo` names the field to focus
    // ("NOME" or "CPF").
    static QString Recusa(const TContador& c, QString* campo = nullptr);
    // Writes the row (FK_EMPRESA the current company, FK_USUARIO the current user) and commits;
    // a refusal or a database failure is shown and nothing is stored.
    bool Salvar(TContador& c);

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaContador> m_linhas;
};

} // namespace sped
