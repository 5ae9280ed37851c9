#pragma once
#include "common/base/FiscException.h"

// Seal of a MENSAGEM_ZAP row: HMAC-SHA256, in lower-case hex, of
//   FONE "|" MENSAGEM "|" date ("yyyy-mm-dd") "|" time ("hh:nn:ss")
// (texts in UTF-8). Only the message is free text and it sits between fixed-format
// fields, so the joined text is unambiguous. The messaging program recomputes it with
// the same key to tell the rows written by the system.
//
// The key is a setting: the file TCofre::ArquivoChaveSeloZap() (its trimmed contents,
// at least 16 bytes), or the one given to DefinirChave. There is no built-in key: without
// one, sealing raises ESeloZap and no row is queued.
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

    static QString Calcular(const QByteArray& chave, const QString& aFone, const QString& aMensagem,
                            const QString& aData, const QString& aHora);
    [[nodiscard]] static bool Verificar(const QByteArray& chave, const QString& selo, const QString& aFone,
                                        const QString& aMensagem, const QString& aData, const QString& aHora);
};

// Seal with the configured key; raises ESeloZap when no key is configured.
QString SelarMensagemZap(const QString& aFone, const QString& aMensagem, const QString& aData, const QString& aHora);
