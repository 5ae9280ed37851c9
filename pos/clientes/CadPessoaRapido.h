#pragma once
// The quick registration of a delivery customer without its window: one PESSOA row opened on a
// code (edited when it exists, else a new row with the counter's defaults), the address filled by
// the postcode service (TServico<empresa::IConsultaCep>) with the city code taken from the local
// city table, and the save with its checks in order. A new row takes its code from the person
// sequence inside the save's transaction, so two terminals never collide.
#include "common/dados/EditorRegistro.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TDados;

namespace clientes {

class TCadPessoaRapido
{
public:
    explicit TCadPessoaRapido(TDados& dados);
    ~TCadPessoaRapido();

    // The row of `codigo` in edit; no such row (or 0): a new one with the defaults.
    void Abrir(int codigo);
    TEditorRegistro& qryPessoas() { return *m_pessoa; }
    bool Novo() const { return m_pessoa->Inserindo(); }

    // F2 in the postcode box. False when nothing was filled (the reason was said).
    bool BuscarCep();
    // Leaving Apelido blank copies the name; leaving the city list puts the city's name.
    void SairApelido();
    void EscolherCidade(int codigo);
    // F5: false when the save stopped (a check said why, or the duplicate name was declined).
    // Nothing pending: true at once.
    bool Salvar();
    // Esc's "Sair": pending changes dropped.
    void Descartar();

    // The city table ordered by name: code and "NAME - UF".
    std::vector<std::pair<int, QString>> Cidades();
    static const QStringList& UFs();
    // CELULAR1 as stored: the digits of the masked text.
    static QString SemMascara(const QString& celular);

private:
    TDados& m_dados;
    std::unique_ptr<TEditorRegistro> m_pessoa;
};

} // namespace clientes
