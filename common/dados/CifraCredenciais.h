#pragma once
#include "common/base/Servico.h"

#include <QString>
#include <memory>

// Reversible protection of the credentials the data module stores (the e-mail password, the
// remote-database settings) and the reading of user passwords kept in the older reversible form.
// The default is the program's credential scrambler (TCrypt); tests install their own with
// `TServico<TCifraCredenciais>::Troca`.
class TCifraCredenciais
{
public:
    virtual ~TCifraCredenciais() = default;
    // Stored form of a clear text. Raises when it cannot protect it: a changed password is then
    // refused, never stored in clear.
    virtual QString Cifrar(const QString& clara) const;
    // Clear text of a stored value; empty when it cannot be read back.
    virtual QString Decifrar(const QString& guardada) const;
    // Clear text of a user password in the older reversible form; empty when it cannot (a stored
    // value must never pass for the password itself).
    virtual QString DecifrarSenhaLegada(const QString& armazenada) const;

    static const TCifraCredenciais& Atual() { return TServico<TCifraCredenciais>::Atual(); }
    static std::unique_ptr<TCifraCredenciais> Padrao() { return std::make_unique<TCifraCredenciais>(); }
};
