#include "common/cripto/Crypt.h"
#include "common/base/FiscException.h"
#include "common/db/TransacaoDados.h"
#include "common/integracao/MailSMTP.h"
#include "common/integracao/Programas.h"
#include "common/integracao/TalvaneSelo.h"

#include <QSqlError>
#include <functional>
#include <gtest/gtest.h>

// The project's own errors share one root: a handler of EFiscException catches each of them
// with its message, and so does a handler of std::runtime_error (as before the common root).
TEST(Excecoes, EveryProjectErrorHasTheCommonRoot)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> lancar;
        const char* texto;
    };
    const Caso casos[] = {
        {"ECrypt", [] { throw ECrypt("chave ausente"); }, "chave ausente"},
        {"EMailSMTP", [] { throw EMailSMTP(std::string("falha no envio: ção")); }, "falha no envio: ção"},
        {"EProcesso", [] { throw EProcesso("programa não encontrado"); }, "programa não encontrado"},
        {"ESeloZap", [] { throw ESeloZap("sem chave do selo"); }, "sem chave do selo"},
        {"ErroBanco", [] { throw ErroBanco(QSqlError("", "lock conflict", QSqlError::StatementError), "contador"); },
         "lock conflict [contador]"},
        {"EFiscDFeException", [] { throw EFiscDFeException(QStringLiteral("Certificado não informado")); },
         "Certificado não informado"},
    };
    for (const Caso& c : casos) {
        try {
            c.lancar();
            ADD_FAILURE() << c.nome << " not raised";
        } catch (const EFiscException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.texto)) << c.nome;
            EXPECT_STREQ(e.what(), c.texto) << c.nome;
        }
        EXPECT_THROW(c.lancar(), std::runtime_error) << c.nome;
    }
}
