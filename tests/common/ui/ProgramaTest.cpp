/*
 * Checks that a second holder of the same name is refused; the random name avoids clashes with
 * other test runs.
 */
#include "common/ui/InstanciaUnica.h"

#include <QUuid>
#include <gtest/gtest.h>

TEST(InstanciaUnica, SecondCopyIsRefused)
{
    const QString nome = "teste-" + QUuid::createUuid().toString(QUuid::Id128);
    InstanciaUnica primeira(nome);
    ASSERT_TRUE(primeira.Adquirir());
    InstanciaUnica segunda(nome);
    EXPECT_FALSE(segunda.Adquirir());
    EXPECT_TRUE(segunda.Caminho().contains("Mutex_" + nome));
}
