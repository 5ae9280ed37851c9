#include "common/base/FiscTexto.h"
#include <gtest/gtest.h>

using namespace FiscTexto;

TEST(FiscTexto, CP1252TabelaDosBytesAltos)
{
    struct Caso
    {
        char16_t unicode;
        unsigned char byte;
    };
    const Caso casos[] = {
        {u'€', 0x80},   {u'‚', 0x82},   {u'ƒ', 0x83},   {u'„', 0x84},   {u'…', 0x85},   {u'†', 0x86}, {u'‡', 0x87},
        {u'ˆ', 0x88},   {u'‰', 0x89},   {u'Š', 0x8A},   {u'‹', 0x8B},   {u'Œ', 0x8C},   {u'Ž', 0x8E}, {u'‘', 0x91},
        {u'’', 0x92},   {u'“', 0x93},   {u'”', 0x94},   {u'•', 0x95},   {u'–', 0x96},   {u'—', 0x97}, {u'˜', 0x98},
        {u'™', 0x99},   {u'š', 0x9A},   {u'›', 0x9B},   {u'œ', 0x9C},   {u'ž', 0x9E},   {u'Ÿ', 0x9F}, {0x0081, 0x81},
        {0x008D, 0x8D}, {0x008F, 0x8F}, {0x0090, 0x90}, {0x009D, 0x9D}, {0x00A0, 0xA0}, {u'º', 0xBA}, {u'Ç', 0xC7},
        {u'ã', 0xE3},   {u'ÿ', 0xFF},   {u'A', 0x41},
    };
    for (const Caso& c : casos) {
        const QString s(QChar(c.unicode));
        const QByteArray b = ParaCP1252(s);
        ASSERT_EQ(b.size(), 1) << int(c.unicode);
        EXPECT_EQ(static_cast<unsigned char>(b.at(0)), c.byte) << int(c.unicode);
        EXPECT_EQ(DeCP1252(b), s) << int(c.byte);
    }
}

TEST(FiscTexto, CP1252RoundTripOfEveryByte)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos.append(char(b));
    EXPECT_EQ(ParaCP1252(DeCP1252(todos)), todos);
}

TEST(FiscTexto, ForaDaPaginaViraInterrogacao)
{
    // Greek, CJK, a C1 control Windows-1252 redefines, and an emoji (one "?" per code point).
    EXPECT_EQ(ParaCP1252(QStringLiteral("aΩb中\u0080c😀d")), QByteArray("a?b??c?d"));
    EXPECT_EQ(ParaCP1252(QStringLiteral("x😀"), '_'), QByteArray("x_"));
    EXPECT_EQ(PassarPorCP1252(QStringLiteral("Preço € ✓")), QStringLiteral("Preço € ?"));
}

TEST(FiscTexto, RetirarAcentos)
{
    const struct
    {
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"Ação", "Acao"},
        {"ÀÁÂÃÄÅ àáâãäå", "AAAAAA aaaaaa"},
        {"ÇçÑñ", "CcNn"},
        {"ÈÉÊË èéêë ÌÍÎÏ ìíîï", "EEEE eeee IIII iiii"},
        {"ÒÓÔÕÖØ òóôõöø ÙÚÛÜ ùúûü", "OOOOOO oooooo UUUU uuuu"},
        {"Ýýÿ Ÿ Šš Žž", "Yyy Y Ss Zz"},
        {"ő ǎ ẽ", "o a e"},                           // beyond the table: base letter of the decomposition
        {"a\xcc\x81gua", "agua"},                     // decomposed "á"
        {"q\xcc\x81", "q"},                           // a combining mark with no precomposed letter
        {"Nº 1ª ß Æ œ € & <>", "Nº 1ª ß Æ œ € & <>"}, // not accented letters: kept
        {"", ""},
        {"sem acento 123", "sem acento 123"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RetirarAcentos(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida)) << c.entrada;
}
