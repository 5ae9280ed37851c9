#pragma once
#include "common/base/FiscException.h"

// Seal of a MENSAGEM_ZAP row, so that the messaging program (Talvane) tells the rows written by
// the system from any other row: the lower-case hex HMAC-SHA256 of the UTF-8 text
//   build identity LF phone LF message LF date ("yyyy-mm-dd") LF time ("hh:nn:ss")
// (LF is the single character 10, none at the end; phone, message, date and time trimmed; the
// text starts with the build identity and one LF also when the identity is empty). The HMAC key
// is the bytes of the key text itself (64 lower-case hex characters are used as 64 bytes, not
// decoded). A row changed after it was written no longer matches its seal.
//
// The key is an installation setting: the file TCofre::ArquivoChaveSeloZap() (its trimmed
// contents, at least 16 bytes), or the one given to DefinirChave. There is no built-in key:
// without one, sealing raises ESeloZap and no row is queued. The key is never logged.
//
// The build identity is the text the programs are built with (FISC_TALVANE_BUILD, the same in
// the three programs and in the messaging program of the installation).
#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

class ESeloZap : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

class TTalvaneSelo
{
public:
    static constexpr int TamanhoMinimoChave = 16;

    static void DefinirChave(const QByteArray& chave); // empty: read the file again
    static std::optional<QByteArray> Chave();

    // The build identity of this program (at most 4096 bytes; empty when the build has none).
    static QString EstadoDoModulo();
    // Phone, message, date and time, each trimmed, joined by LF.
    static QString MontarBase(const QString& aFone, const QString& aMensagem, const QString& aData,
                              const QString& aHora);
    // The seal of the fields under a given build identity.
    static QString Selo(const QByteArray& chave, const QString& identidade, const QString& aFone,
                        const QString& aMensagem, const QString& aData, const QString& aHora);
    // The seal under this program's build identity.
    static QString Calcular(const QByteArray& chave, const QString& aFone, const QString& aMensagem,
                            const QString& aData, const QString& aHora);
    [[nodiscard]] static bool Verificar(const QByteArray& chave, const QString& selo, const QString& aFone,
                                        const QString& aMensagem, const QString& aData, const QString& aHora);
};

// Seal with the configured key; raises ESeloZap when no key is configured.
QString SelarMensagemZap(const QString& aFone, const QString& aMensagem, const QString& aData, const QString& aHora);
