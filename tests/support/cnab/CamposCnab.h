/*
 * Describes CNAB 240 and CNAB 400 records as data, so that tests can check a generated bank file
 * byte by byte and read its values by name. A test first splits the file with Linhas, which checks
 * the line ends and widths and strips the CR LF, then gives each line and the table of its record
 * type to ConferirLinha or Campo. Choosing the right table is up to the caller, since nothing here
 * looks at the record type. ConferirTabela checks the tables themselves, because a wrong position
 * there would shift what the other two functions read. The checks report through GoogleTest, so
 * they belong inside a running test.
 */
#pragma once
// The records of the CNAB files field by field, as the layouts list them: position (from 1),
// width, kind and name. Kinds: 'N' numeric (digits, zero-filled), 'A' text (upper-case ASCII,
// blank-filled), 'I' inscription (letters and digits, zero-filled on the left), 'D' date
// (ddmmyyyy or ddmmyy, or zeros), 'B' blanks. A table covers its record from the first to the
// last place with no gap and no overlap.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <vector>

namespace testcnab {

struct Campo
{
    // Positions count from 1 as in the bank manuals, while QByteArray counts from 0, so readers
    // subtract 1: {4, 4} is bytes 3 to 6 of the line.
    int pos, tam;
    char tipo;
    const char* nome;
};
using Registro = std::vector<Campo>;

// --- CNAB 240 (FEBRABAN) ---------------------------------------------------------------------
inline const Registro& Header240()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The last entry closes the record: 212 + 29 = 241, one past place 240.
    static const Registro r{
        {1, 3, 'N', "banco"}, {4, 4, 'N', "lote"}, {8, 1, 'N', "tipo"}, {9, 9, 'B', "febraban1"},
        {18, 1, 'N', "tipoInscricao"}, {19, 14, 'I', "inscricao"}, {33, 20, 'A', "convenio"},
        {53, 5, 'N', "agencia"}, {58, 1, 'A', "dvAgencia"}, {59, 12, 'N', "conta"}, {71, 1, 'A', "dvConta"},
        {72, 1, 'A', "dvAgConta"}, {73, 30, 'A', "nomeEmpresa"}, {103, 30, 'A', "nomeBanco"},
        {133, 10, 'B', "febraban2"}, {143, 1, 'N', "remessaRetorno"}, {144, 8, 'D', "dataGeracao"},
        {152, 6, 'N', "horaGeracao"}, {158, 6, 'N', "nsa"}, {164, 3, 'N', "versao"}, {167, 5, 'N', "densidade"},
        {172, 20, 'A', "reservadoBanco"}, {192, 20, 'A', "reservadoEmpresa"}, {212, 29, 'B', "febraban3"}};
    return r;
}
inline const Registro& HeaderLote240()
{
    // The inscription is 15 wide here and 14 in the file header, so the fields after it start one
    // place later: agencia is at 54, not 53. Entries can't be copied between the two tables
    // without moving their positions.
    static const Registro r{
        {1, 3, 'N', "banco"}, {4, 4, 'N', "lote"}, {8, 1, 'N', "tipo"}, {9, 1, 'A', "operacao"},
        {10, 2, 'N', "servico"}, {12, 2, 'B', "febraban1"}, {14, 3, 'N', "versaoLote"}, {17, 1, 'B', "febraban2"},
        {18, 1, 'N', "tipoInscricao"}, {19, 15, 'I', "inscricao"}, {34, 20, 'A', "convenio"},
        {54, 5, 'N', "agencia"}, {59, 1, 'A', "dvAgencia"}, {60, 12, 'N', "conta"}, {72, 1, 'A', "dvConta"},
        {73, 1, 'A', "dvAgConta"}, {74, 30, 'A', "nomeEmpresa"}, {104, 40, 'A', "mensagem1"},
        {144, 40, 'A', "mensagem2"}, {184, 8, 'N', "numeroRemessa"}, {192, 8, 'D', "dataGravacao"},
        {200, 8, 'D', "dataCredito"}, {208, 33, 'B', "febraban3"}};
    return r;
}
inline const Registro& SegmentoP()
{
    // The kind decides how an unused field must be filled: a 'N' field such as iof needs zeros, a
    // 'A' field such as usoEmpresa may be all blanks, and a 'D' field such as dataDesconto may be
    // all zeros.
    static const Registro r{
        {1, 3, 'N', "banco"}, {4, 4, 'N', "lote"}, {8, 1, 'N', "tipo"}, {9, 5, 'N', "sequencial"},
        {14, 1, 'A', "segmento"}, {15, 1, 'B', "febraban1"}, {16, 2, 'N', "movimento"}, {18, 5, 'N', "agencia"},
        {23, 1, 'A', "dvAgencia"}, {24, 12, 'N', "conta"}, {36, 1, 'A', "dvConta"}, {37, 1, 'A', "dvAgConta"},
        {38, 20, 'A', "nossoNumero"}, {58, 1, 'N', "carteira"}, {59, 1, 'N', "cadastramento"},
        {60, 1, 'N', "tipoDocumento"}, {61, 1, 'N', "emissao"}, {62, 1, 'N', "distribuicao"},
        {63, 15, 'A', "numeroDocumento"}, {78, 8, 'D', "vencimento"}, {86, 15, 'N', "valor"},
        {101, 5, 'N', "agenciaCobradora"}, {106, 1, 'A', "dvCobradora"}, {107, 2, 'N', "especie"},
        {109, 1, 'A', "aceite"}, {110, 8, 'D', "emissaoTitulo"}, {118, 1, 'N', "codigoJuros"},
        {119, 8, 'D', "dataJuros"}, {127, 15, 'N', "juros"}, {142, 1, 'N', "codigoDesconto"},
        {143, 8, 'D', "dataDesconto"}, {151, 15, 'N', "desconto"}, {166, 15, 'N', "iof"},
        {181, 15, 'N', "abatimento"}, {196, 25, 'A', "usoEmpresa"}, {221, 1, 'N', "codigoProtesto"},
        {222, 2, 'N', "prazoProtesto"}, {224, 1, 'N', "codigoBaixa"}, {225, 3, 'N', "prazoBaixa"},
        {228, 2, 'N', "moeda"}, {230, 10, 'N', "contrato"}, {240, 1, 'A', "usoLivre"}};
    return r;
}
inline const Registro& SegmentoQ()
{
    // inscricao is 'I' and accepts letters, but inscricaoAvalista is 'N', so it must hold digits
    // only, zeros included when there is no guarantor.
    static const Registro r{
        {1, 3, 'N', "banco"}, {4, 4, 'N', "lote"}, {8, 1, 'N', "tipo"}, {9, 5, 'N', "sequencial"},
        {14, 1, 'A', "segmento"}, {15, 1, 'B', "febraban1"}, {16, 2, 'N', "movimento"},
        {18, 1, 'N', "tipoInscricao"}, {19, 15, 'I', "inscricao"}, {34, 40, 'A', "nome"}, {74, 40, 'A', "endereco"},
        {114, 15, 'A', "bairro"}, {129, 5, 'N', "cep"}, {134, 3, 'N', "sufixoCep"}, {137, 15, 'A', "cidade"},
        {152, 2, 'A', "uf"}, {154, 1, 'N', "tipoAvalista"}, {155, 15, 'N', "inscricaoAvalista"},
        {170, 40, 'A', "nomeAvalista"}, {210, 3, 'N', "bancoCorrespondente"}, {213, 20, 'A', "nossoNumeroCorrespondente"},
        {233, 8, 'B', "febraban2"}};
    return r;
}
inline const Registro& SegmentoR()
{
    // The first 17 places match segments P and Q, so sequencial, segmento and movimento can be
    // read from a line before its segment is known.
    static const Registro r{
        {1, 3, 'N', "banco"}, {4, 4, 'N', "lote"}, {8, 1, 'N', "tipo"}, {9, 5, 'N', "sequencial"},
        {14, 1, 'A', "segmento"}, {15, 1, 'B', "febraban1"}, {16, 2, 'N', "movimento"},
        {18, 1, 'N', "codigoDesconto2"}, {19, 8, 'D', "dataDesconto2"}, {27, 15, 'N', "desconto2"},
        {42, 1, 'N', "codigoDesconto3"}, {43, 8, 'D', "dataDesconto3"}, {51, 15, 'N', "desconto3"},
        {66, 1, 'N', "codigoMulta"}, {67, 8, 'D', "dataMulta"}, {75, 15, 'N', "multa"}, {90, 10, 'A', "informacao"},
        {100, 40, 'A', "mensagem3"}, {140, 40, 'A', "mensagem4"}, {180, 20, 'B', "febraban2"},
        {200, 8, 'N', "ocorrenciaPagador"}, {208, 3, 'N', "bancoDebito"}, {211, 5, 'N', "agenciaDebito"},
        {216, 1, 'A', "dvAgenciaDebito"}, {217, 12, 'N', "contaDebito"}, {229, 1, 'A', "dvContaDebito"},
        {230, 1, 'A', "dvAgContaDebito"}, {231, 1, 'N', "avisoDebito"}, {232, 9, 'B', "febraban3"}};
    return r;
}
inline const Registro& TrailerLote240()
{
    // Amount totals are 17 wide, against 15 for a single title's valor in segment P, and each
    // follows its own 6-digit count.
    static const Registro r{
        {1, 3, 'N', "banco"}, {4, 4, 'N', "lote"}, {8, 1, 'N', "tipo"}, {9, 9, 'B', "febraban1"},
        {18, 6, 'N', "registros"}, {24, 6, 'N', "qtdSimples"}, {30, 17, 'N', "valorSimples"},
        {47, 6, 'N', "qtdVinculada"}, {53, 17, 'N', "valorVinculada"}, {70, 6, 'N', "qtdCaucionada"},
        {76, 17, 'N', "valorCaucionada"}, {93, 6, 'N', "qtdDescontada"}, {99, 17, 'N', "valorDescontada"},
        {116, 8, 'A', "aviso"}, {124, 117, 'B', "febraban2"}};
    return r;
}
inline const Registro& Trailer240()
{
    static const Registro r{{1, 3, 'N', "banco"},      {4, 4, 'N', "lote"},       {8, 1, 'N', "tipo"},
                            {9, 9, 'B', "febraban1"},  {18, 6, 'N', "lotes"},     {24, 6, 'N', "registros"},
                            {30, 6, 'N', "contas"},    {36, 205, 'B', "febraban2"}};
    return r;
}

// --- CNAB 400 --------------------------------------------------------------------------------
inline const Registro& Header400BB()
{
    // The date is 6 wide in the 400 layout, which makes ConferirLinha parse it as ddMMyy instead
    // of ddMMyyyy.
    static const Registro r{
        {1, 1, 'N', "tipo"}, {2, 1, 'N', "operacao"}, {3, 7, 'A', "literalRemessa"}, {10, 2, 'N', "servico"},
        {12, 8, 'A', "literalServico"}, {20, 7, 'B', "brancos1"}, {27, 4, 'N', "agencia"}, {31, 1, 'A', "dvAgencia"},
        {32, 8, 'N', "conta"}, {40, 1, 'A', "dvConta"}, {41, 6, 'N', "complemento"}, {47, 30, 'A', "nome"},
        {77, 18, 'A', "banco"}, {95, 6, 'D', "data"}, {101, 7, 'N', "sequencialRemessa"}, {108, 22, 'B', "brancos2"},
        {130, 7, 'N', "convenioLider"}, {137, 258, 'B', "brancos3"}, {395, 6, 'N', "sequencial"}};
    return r;
}
inline const Registro& Detalhe400BB()
{
    // Payer name, blanks, address and district take 37 + 3 + 40 + 12 = 92 places from 235, so cep
    // starts at 327. The Sicoob table splits the same 92 places differently.
    static const Registro r{
        {1, 1, 'N', "tipo"}, {2, 2, 'N', "tipoInscricao"}, {4, 14, 'I', "inscricao"}, {18, 4, 'N', "agencia"},
        {22, 1, 'A', "dvAgencia"}, {23, 8, 'N', "conta"}, {31, 1, 'A', "dvConta"}, {32, 7, 'N', "convenio"},
        {39, 25, 'A', "controle"}, {64, 17, 'N', "nossoNumero"}, {81, 2, 'N', "prestacao"}, {83, 2, 'N', "grupoValor"},
        {85, 3, 'B', "brancos1"}, {88, 1, 'A', "indicativoMensagem"}, {89, 3, 'A', "prefixo"},
        {92, 3, 'N', "variacao"}, {95, 1, 'N', "caucao"}, {96, 6, 'N', "bordero"}, {102, 5, 'A', "tipoCobranca"},
        {107, 2, 'N', "carteira"}, {109, 2, 'N', "comando"}, {111, 10, 'A', "seuNumero"}, {121, 6, 'D', "vencimento"},
        {127, 13, 'N', "valor"}, {140, 3, 'N', "banco"}, {143, 4, 'N', "agenciaCobradora"}, {147, 1, 'A', "dvCobradora"},
        {148, 2, 'N', "especie"}, {150, 1, 'A', "aceite"}, {151, 6, 'D', "emissao"}, {157, 2, 'N', "instrucao1"},
        {159, 2, 'N', "instrucao2"}, {161, 13, 'N', "jurosDia"}, {174, 6, 'D', "dataDesconto"},
        {180, 13, 'N', "desconto"}, {193, 13, 'N', "iof"}, {206, 13, 'N', "abatimento"},
        {219, 2, 'N', "tipoInscricaoPagador"}, {221, 14, 'I', "inscricaoPagador"}, {235, 37, 'A', "nomePagador"},
        {272, 3, 'B', "brancos2"}, {275, 40, 'A', "endereco"}, {315, 12, 'A', "bairro"}, {327, 8, 'N', "cep"},
        {335, 15, 'A', "cidade"}, {350, 2, 'A', "uf"}, {352, 40, 'A', "observacoes"}, {392, 2, 'N', "diasProtesto"},
        {394, 1, 'B', "brancos3"}, {395, 6, 'N', "sequencial"}};
    return r;
}
inline const Registro& Header400Sicoob()
{
    // convenio is of kind 'B' here, so any content in places 41 to 46 fails, whereas the Banco do
    // Brasil header has a numeric field in the same places.
    static const Registro r{
        {1, 1, 'N', "tipo"}, {2, 1, 'N', "operacao"}, {3, 7, 'A', "literalRemessa"}, {10, 2, 'N', "servico"},
        {12, 8, 'A', "literalServico"}, {20, 7, 'B', "brancos1"}, {27, 4, 'N', "cooperativa"},
        {31, 1, 'A', "dvCooperativa"}, {32, 8, 'N', "cliente"}, {40, 1, 'A', "dvCliente"}, {41, 6, 'B', "convenio"},
        {47, 30, 'A', "nome"}, {77, 18, 'A', "banco"}, {95, 6, 'D', "data"}, {101, 7, 'N', "sequencialRemessa"},
        {108, 287, 'B', "brancos2"}, {395, 6, 'N', "sequencial"}};
    return r;
}
inline const Registro& Detalhe400Sicoob()
{
    // Similar to the Banco do Brasil detail but not interchangeable with it: nossoNumero is 12
    // places from 63 instead of 17 from 64, aceite is numeric instead of text, and places 161 to
    // 173 hold two 6-digit rates and one digit instead of a 13-digit amount.
    static const Registro r{
        {1, 1, 'N', "tipo"}, {2, 2, 'N', "tipoInscricao"}, {4, 14, 'I', "inscricao"}, {18, 4, 'N', "cooperativa"},
        {22, 1, 'A', "dvCooperativa"}, {23, 8, 'N', "conta"}, {31, 1, 'A', "dvConta"}, {32, 6, 'N', "convenio"},
        {38, 25, 'A', "controle"}, {63, 12, 'N', "nossoNumero"}, {75, 2, 'N', "parcela"}, {77, 2, 'N', "grupoValor"},
        {79, 3, 'B', "brancos1"}, {82, 1, 'A', "indicativoMensagem"}, {83, 3, 'A', "prefixo"},
        {86, 3, 'N', "variacao"}, {89, 1, 'N', "caucao"}, {90, 5, 'N', "contrato"}, {95, 1, 'N', "dvContrato"},
        {96, 6, 'N', "bordero"}, {102, 4, 'B', "brancos2"}, {106, 1, 'N', "tipoEmissao"}, {107, 2, 'N', "modalidade"},
        {109, 2, 'N', "comando"}, {111, 10, 'A', "seuNumero"}, {121, 6, 'D', "vencimento"}, {127, 13, 'N', "valor"},
        {140, 3, 'N', "banco"}, {143, 4, 'N', "cooperativaCobradora"}, {147, 1, 'A', "dvCobradora"},
        {148, 2, 'N', "especie"}, {150, 1, 'N', "aceite"}, {151, 6, 'D', "emissao"}, {157, 2, 'N', "instrucao1"},
        {159, 2, 'N', "instrucao2"}, {161, 6, 'N', "taxaMora"}, {167, 6, 'N', "taxaMulta"}, {173, 1, 'N', "distribuicao"},
        {174, 6, 'D', "dataDesconto"}, {180, 13, 'N', "desconto"}, {193, 1, 'N', "moeda"}, {194, 12, 'N', "iof"},
        {206, 13, 'N', "abatimento"}, {219, 2, 'N', "tipoInscricaoPagador"}, {221, 14, 'I', "inscricaoPagador"},
        {235, 40, 'A', "nomePagador"}, {275, 37, 'A', "endereco"}, {312, 15, 'A', "bairro"}, {327, 8, 'N', "cep"},
        {335, 15, 'A', "cidade"}, {350, 2, 'A', "uf"}, {352, 40, 'A', "observacoes"}, {392, 2, 'N', "diasProtesto"},
        {394, 1, 'B', "brancos3"}, {395, 6, 'N', "sequencial"}};
    return r;
}
inline const Registro& Trailer400()
{
    static const Registro r{{1, 1, 'N', "tipo"}, {2, 393, 'B', "brancos"}, {395, 6, 'N', "sequencial"}};
    return r;
}

// The table covers 1..largura without gap or overlap.
inline void ConferirTabela(const Registro& r, int largura, const char* nome)
{
    // Holds the place where the next field must start. It is recomputed from the field's own
    // position, so one wrong entry is reported once and does not make the rest fail: after {1, 3},
    // a field {5, 4} fails against 4, and the next is then expected at 9.
    int proxima = 1;
    for (const Campo& c : r) {
        EXPECT_EQ(c.pos, proxima) << nome << ": " << c.nome;
        proxima = c.pos + c.tam;
    }
    // Catches a table that ends early or late, which the loop can't see: a 240-place record must
    // leave 241 here.
    EXPECT_EQ(proxima, largura + 1) << nome;
}

// Returns the field's text with its padding, so callers compare against the filled value or trim
// it themselves. From here on this function hides the struct of the same name, which is why the
// loops below use auto; naming the type would take "struct Campo".
inline QString Campo(const QByteArray& linha, const Registro& r, const char* nome)
{
    // Wrapping c.nome in a QByteArray compares the characters; comparing the two const char
    // pointers directly would compare addresses.
    for (const auto& c : r)
        if (QByteArray(c.nome) == nome) return QString::fromLatin1(linha.mid(c.pos - 1, c.tam));
    // A misspelt field name fails the test instead of passing as an empty value. The failure is
    // not fatal, so the caller goes on with a null string.
    ADD_FAILURE() << "campo " << nome << " fora da tabela";
    return {};
}

// Every field of the line is of its kind.
inline void ConferirLinha(const QByteArray& linha, const Registro& r, const QString& onde)
{
    for (const auto& c : r) {
        const QByteArray v = linha.mid(c.pos - 1, c.tam);
        // A line too short for the field ends the check here, since later fields would be cut as
        // well. ASSERT returns from this function only, which must therefore stay void, and the
        // calling test continues. A line longer than the table isn't noticed here; Linhas checks
        // the width.
        ASSERT_EQ(v.size(), c.tam) << onde.toStdString() << " " << c.nome;
        const std::string msg = onde.toStdString() + " campo " + c.nome + " [" + v.toStdString() + "]";
        switch (c.tipo) {
        case 'N':
            // Blanks fail too, so an unused numeric field has to be filled with zeros.
            for (char ch : v) EXPECT_TRUE(ch >= '0' && ch <= '9') << msg;
            break;
        case 'I':
            for (char ch : v) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')) << msg;
            break;
        case 'B': EXPECT_EQ(v, QByteArray(c.tam, ' ')) << msg; break;
        case 'A':
            // Accented letters fail whether char is signed or not, because their bytes are either
            // negative or above 0x7e.
            for (char ch : v) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7e && !(ch >= 'a' && ch <= 'z')) << msg;
            // A wholly blank text field is accepted; otherwise the first place must be filled,
            // which rejects right-aligned text.
            if (!v.trimmed().isEmpty()) EXPECT_NE(v.at(0), ' ') << msg << " (alinhado à esquerda)";
            break;
        case 'D': {
            // Zeros stand for "no date" and have to be let through before parsing, as day 00 is
            // not valid.
            if (v == QByteArray(c.tam, '0')) break;
            // Only validity is tested: 310226 fails because February has no day 31. Qt reads a
            // two-digit year as 19yy by default, so the parsed date must not be used as the real
            // one.
            const QDate d = QDate::fromString(QString::fromLatin1(v), c.tam == 8 ? "ddMMyyyy" : "ddMMyy");
            EXPECT_TRUE(d.isValid()) << msg;
            break;
        }
        // A mistyped kind in a table fails here instead of leaving its field unchecked.
        default: ADD_FAILURE() << msg;
        }
    }
}

// The file's lines: each exactly `largura` characters and then CR LF, the last one too.
inline QList<QByteArray> Linhas(const QByteArray& arquivo, int largura)
{
    QList<QByteArray> r;
    // The checks here are EXPECT because ASSERT can't be used in a function that returns a value.
    // After a failure the list is still returned, possibly with damaged lines.
    EXPECT_TRUE(arquivo.endsWith("\r\n"));
    // Splitting "A\r\nB\r\n" gives "A\r", "B\r" and an empty tail. The tail proves that the last
    // line was terminated and is dropped; if the file lacks that end, its last fragment is dropped
    // too, after the failure. An empty file still splits into one empty part, so last() has an
    // element to return.
    QList<QByteArray> partes = arquivo.split('\n');
    EXPECT_TRUE(partes.last().isEmpty());
    partes.removeLast();
    for (int i = 0; i < partes.size(); ++i) {
        QByteArray l = partes.at(i);
        EXPECT_TRUE(l.endsWith('\r')) << "linha " << i + 1;
        // Removes the CR, so that the size below counts only the record's own places.
        l.chop(1);
        EXPECT_EQ(l.size(), largura) << "linha " << i + 1;
        // With the final CR gone, another one inside the line would mean a stray control byte in a
        // field.
        EXPECT_EQ(l.indexOf('\r'), -1) << "linha " << i + 1;
        r << l;
    }
    return r;
}

} // namespace testcnab
