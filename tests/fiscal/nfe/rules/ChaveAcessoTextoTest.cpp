// Access keys in free texts: shape check and the search through the authority's reasons.
#include "fiscal/nfe/rules/ChaveAcessoTexto.h"

#include <gtest/gtest.h>

using namespace uChaveAcessoTexto;

namespace {
const QString kChave = QStringLiteral("35240512345678000195650010000001231000001234");
const QString kChaveAlfa = QStringLiteral("352405AB345678CD0195650010000001231000001234");
} // namespace

TEST(ChaveAcessoTexto, Forma)
{
    struct Caso
    {
        QString texto;
        bool valida;
    } casos[] = {
        {kChave, true},
        {kChaveAlfa, true}, // alphanumeric issuer
        {kChave.left(20) + "6" + kChave.mid(21), true},
        {kChave.left(20) + "A" + kChave.mid(21), false},             // letter in position 21
        {"A" + kChave.mid(1), false},                                // letter in the state code
        {kChave.left(6) + "ab345678000195" + kChave.mid(20), false}, // lower case
        {kChave.left(43), false},
        {kChave + "1", false},
    };
    for (const auto& c : casos) EXPECT_EQ(ChaveAcessoValida(c.texto), c.valida) << c.texto.toStdString();
}

TEST(ChaveAcessoTexto, ExtracaoDeTextos)
{
    struct Caso
    {
        QString texto;
        QString chave;
    } casos[] = {
        {"Rejeicao: Duplicidade de NF-e [chNFe:" + kChave + "]", kChave},
        {"Duplicidade com diferenca na Chave de Acesso [chNFe: " + kChaveAlfa + "][nRec:123]", kChaveAlfa},
        {"chNFe:" + kChave, kChave},
        {kChave + "999999", kChave}, // a 50-digit run: its first 44
        {"X" + kChave, kChave},      // 45-character run: second window
        {"nada aqui", QString()},
        {"chave curta " + kChave.left(43), QString()}, // 43 digits and nothing longer
        {kChave.toLower().replace("0", "o"), QString()},
        {kChaveAlfa.toLower(), QString()}, // lower-case letters end the run
    };
    for (const auto& c : casos) EXPECT_EQ(ExtrairChaveAcesso(c.texto), c.chave) << c.texto.toStdString();
}
