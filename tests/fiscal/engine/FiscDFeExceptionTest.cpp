/*
 * Checks that the engine's exceptions keep their message unchanged, can be caught through their
 * base types, and give it as UTF-8 from what().
 */
#include "fiscal/engine/FiscDFeException.h"
#include <gtest/gtest.h>

namespace {

// Stand-in for a document engine's own exception class.
class EOutraDFeException : public EFiscDFeException
{
public:
    using EFiscDFeException::EFiscDFeException;
};

// Throws a copy with the static type E, so the derived type is kept; catching by reference avoids
// slicing.
template <typename E>
QString capturedByBase(const E& e)
{
    try {
        throw e;
    } catch (const EFiscDFeException& caught) {
        return caught.Message();
    }
    return {};
}

} // namespace

TEST(FiscDFeException, BaseHandlerCatchesEveryDescendantWithMessageUnchanged)
{
    // The outer spaces make any trimming of the message visible.
    const QString msg = QStringLiteral("  Falha de conexão: tempo esgotado  ");
    EXPECT_EQ(capturedByBase(EFiscDFeException(msg)), msg);
    EXPECT_EQ(capturedByBase(EFiscDFeExceptionNoPrivateKey(msg)), msg);
    EXPECT_EQ(capturedByBase(EFiscDFeExceptionTimeOut(msg, 42)), msg);
    EXPECT_EQ(capturedByBase(EOutraDFeException(msg)), msg);
}

TEST(FiscDFeException, WhatIsUtf8OfMessage)
{
    const EFiscDFeException e(QStringLiteral("Certificado não informado"));
    EXPECT_STREQ(e.what(), "Certificado não informado");
    try {
        throw EFiscDFeExceptionTimeOut(QStringLiteral("x"));
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "x");
    }
}
