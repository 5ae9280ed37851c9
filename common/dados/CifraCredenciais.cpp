/*
 * Passes each operation straight to TCrypt, where "C" enciphers and "D" deciphers; the older user
 * passwords go through a separate reader.
 */
#include "common/dados/CifraCredenciais.h"

#include "common/cripto/Crypt.h"

QString TCifraCredenciais::Cifrar(const QString& clara) const
{
    return TCrypt::Crypt(QStringLiteral("C"), clara);
}

QString TCifraCredenciais::Decifrar(const QString& guardada) const
{
    return TCrypt::Crypt(QStringLiteral("D"), guardada);
}

QString TCifraCredenciais::DecifrarSenhaLegada(const QString& armazenada) const
{
    return TCrypt::DecifrarLegadoOuVazio(armazenada);
}
