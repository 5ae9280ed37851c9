#pragma once
// Identifying the customer at the counter, without its window: the search (ten digits or fewer, or
// any text, search names; eleven or more digits search documents with or without punctuation),
// at most 100 active persons by name and never the default customer of the sale settings
// (VENDAS_PARAMETROS.CLIENTE_PADRAO); and the express registration from name, CPF and phone, which
// reuses a person already holding that CPF and otherwise inserts one with its code from
// GEN_PESSOA_ID inside the insert's transaction.
#include <QString>
#include <QStringList>
#include <vector>

class TDados;

namespace clientes {

struct TClienteEncontrado
{
    int codigo = 0;
    QString razao, documento, fone;
};

struct TResultadoExpresso
{
    bool ok = false;
    bool existente = false;
    int codigo = 0;
    QString nome;
    QString mensagem; // the text shown (refusal, reuse or registration)
};

class TIdentificacaoCliente
{
public:
    explicit TIdentificacaoCliente(TDados& dados) : m_dados(dados) {}

    static QString Digitos(const QString& texto);
    int ClientePadrao();
    std::vector<TClienteEncontrado> Buscar(const QString& texto);
    TResultadoExpresso CadastroExpresso(const QString& nome, const QString& cpf, const QString& fone);

private:
    TDados& m_dados;
};

} // namespace clientes
