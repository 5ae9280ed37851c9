#pragma once
#include "common/base/FiscException.h"

// Reversible protection of stored credentials (e-mail password, remote database
// credentials kept in CONFIG).
//
// New values are AES-256-GCM with a random nonce, written as "GCM1:" followed by the
// Base64 of nonce | cipher text | tag. The key is 32 random bytes kept in a file outside
// the program (see TCofre); the same file must be present on every terminal that reads
// the values, since they are stored in the shared database.
//
// Values of the older form (a character substitution over two 48-character alphabets)
// are still read when the deployment provides those alphabets (file "crypt_legado.txt"
// in the secrets folder: first line the clear alphabet, second line the stored one);
// without them an older value is returned as stored.
#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// Folder and files of the program's secrets (keys that must not live in the program text).
class TCofre
{
public:
    // FISC_COFRE when set, else "Fisc" under the user's configuration folder.
    static QString Pasta();
    static void DefinirPasta(const QString& pasta); // empty: back to the default

    static QString ArquivoChaveCrypt();       // <pasta>/crypt.key
    static QString ArquivoAlfabetosLegados(); // <pasta>/crypt_legado.txt
    static QString ArquivoChaveSeloZap();     // <pasta>/selo_zap.key

    // Reads a whole small secret file; nullopt when it does not exist or cannot be read.
    static std::optional<QByteArray> Ler(const QString& arquivo);
    // Writes a secret file readable by its owner only (creating the folder).
    static bool Gravar(const QString& arquivo, const QByteArray& conteudo);
};

class ECrypt : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

class TCrypt
{
public:
    static constexpr int TamanhoAlfabetoLegado = 48;

    // Action "C": clear text -> stored form; "D": stored form -> clear text.
    // "D" of a new-form value that cannot be made clear (no key, altered value) answers an
    // empty text; an older value without its alphabets comes back as stored.
    // "C" raises ECrypt when no key can be read or created.
    static QString Crypt(const QString& Action, const QString& Src);

    static bool EhFormaNova(const QString& valor);

    // The key: read from TCofre::ArquivoChaveCrypt(); created (random, owner-only) when
    // the file does not exist yet and criarSeFaltar is true.
    static std::optional<QByteArray> Chave(bool criarSeFaltar);

    // Alphabets of the older form; set by the deployment (or tests). Both must have 48
    // distinct characters; anything else disables reading of older values.
    static void DefinirAlfabetosLegados(const QString& claro, const QString& guardado);
    static void RecarregarAlfabetosLegados(); // forget what was set/loaded

    static QString CifrarLegado(const QString& claro);
    static QString DecifrarLegado(const QString& guardado);
    // For password checks: the clear text of an older value, or empty when the alphabets
    // are not available (a stored value must never pass for the password itself).
    static QString DecifrarLegadoOuVazio(const QString& guardado);

    // Low level, exposed for tests.
    static QByteArray CifrarGcm(const QByteArray& chave, const QByteArray& claro);
    static std::optional<QByteArray> DecifrarGcm(const QByteArray& chave, const QByteArray& pacote);
};
