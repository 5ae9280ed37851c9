#include "backoffice/config/Etiquetas.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "devices/etiqueta/FiscETQ.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"

namespace {

using config::TElementoEtiqueta;
using config::TEtiquetas;

QVariantMap Layout(const char* modelo, int colunas, const QString& porta)
{
    return {{"MODELO", modelo},   {"DPI", "dpi203"},    {"BACKFEED", "bfNone"}, {"PORTA", porta}, {"LARGURA", 35},
            {"COLUNAS", colunas}, {"BARRA_ALTURA", 10}, {"BARRA_LARGURA", 3},   {"BARRA_FINA", 2}};
}
const std::vector<TElementoEtiqueta> kElementos{
    {1, "CÓDIGO", 2, 1, 2}, {2, "CÓDIGO DE BARRA", 2, 5, 0}, {3, "UNIDADE", 20, 1, 0}, {4, "PREÇO", 20, 3, 3}};

TEST(Etiquetas, AmostraPorColunaEBarraNoLugarDoTexto)
{
    EXPECT_EQ(TEtiquetas::ColunasDaAmostra(0), 1);
    EXPECT_EQ(TEtiquetas::ColunasDaAmostra(QVariant()), 1);
    EXPECT_EQ(TEtiquetas::ColunasDaAmostra(3), 3);
    EXPECT_EQ(TEtiquetas::ColunasDaAmostra(4), 0);
    const auto a = TEtiquetas::Amostra(1, kElementos);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].texto, "001");
    EXPECT_TRUE(a[1].barra); // the second element is the barcode, not "PRODUTO UM"
    EXPECT_EQ(a[1].texto, "9788543105932");
    EXPECT_EQ(a[2].texto, "05 UN");
    EXPECT_EQ(TEtiquetas::Amostra(2, kElementos)[1].texto, "9788543105933");
}

// The test print of each language, byte for byte, as the printer receives it.
TEST(Etiquetas, ImpressaoDeTesteNosBytesDeCadaLinguagem)
{
    const struct
    {
        const char* modelo;
        int colunas, copias;
        const char* golden;
    } casos[] = {{"etqZPLI", 2, 2, "zpl_duas_colunas.bin"},
                 {"etqPpla", 1, 1, "ppla_uma_coluna.bin"},
                 {"etqEpl2", 1, 1, "epl2_uma_coluna.bin"},
                 {"etqPplb", 1, 3, "pplb_uma_coluna.bin"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        testsupport::ImpressoraTcp impressora;
        TFiscETQ etq;
        TEtiquetas::ImprimirTeste(etq, Layout(c.modelo, c.colunas, impressora.endereco()), kElementos, c.copias);
        EXPECT_FALSE(etq.Ativo());
        testsupport::compararGolden(impressora.capturado(),
                                    QStringLiteral(FISC_GOLDENS_ETIQUETA "/") + QString::fromLatin1(c.golden));
    }
    // Four columns: the preview shows none and nothing reaches the printer.
    {
        testsupport::ImpressoraTcp impressora;
        TFiscETQ etq;
        TEtiquetas::ImprimirTeste(etq, Layout("etqZPLI", 4, impressora.endereco()), kElementos, 1);
        EXPECT_EQ(impressora.conexoes(), 0);
    }
    // No language chosen: refused before anything is sent.
    TFiscETQ etq;
    EXPECT_THROW(TEtiquetas::ImprimirTeste(etq, Layout("etqNenhum", 1, "x"), kElementos, 1), EFiscETQException);
}

// A speed is set by each language's own command: PPLA's is a letter inside the label format (its STX "e"
// would pick the edge sensor instead).
TEST(Etiquetas, VelocidadeNoComandoDeCadaLinguagem)
{
    const struct
    {
        TEtqModelo modelo;
        QByteArray esperado;
    } casos[] = {{TEtqModelo::etqPpla, "\x02L\r\nD11\r\nH15\r\nPE\r\n"},
                 {TEtqModelo::etqPplb, "\r\nS3\r\n"},
                 {TEtqModelo::etqZPLI, "\r\n^PR3\r\n"}};
    for (const auto& c : casos) {
        TFiscETQ etq;
        etq.Modelo = c.modelo;
        etq.Temperatura = 15;
        etq.Velocidade = 3;
        EXPECT_TRUE(etq.Comandos().contains(c.esperado)) << etq.Comandos().toStdString();
        EXPECT_FALSE(etq.Comandos().contains("\x02e"));
    }
}

class EtiquetasBanco : public testsupport::BancoTeste
{};

TEST_F(EtiquetasBanco, NovoLayoutComTamanhosZeroEElementos)
{
    dados->Executa("DELETE FROM ETIQUETA_CAMPOS");
    dados->Executa("DELETE FROM ETIQUETAS");
    dados->Executa("INSERT INTO ETIQUETAS (CODIGO, DESCRICAO) VALUES (4, 'GONDOLA')");
    dados->Commit();
    TEtiquetas e(*dados);
    e.Novo();
    EXPECT_EQ(e.Layout().Campo("CODIGO").toInt(), 5);
    e.Layout().Define("DESCRICAO", "NOVA");
    e.Gravar();
    EXPECT_EQ(dados->Valor("SELECT COLUNAS FROM ETIQUETAS WHERE CODIGO = 5").toInt(), 0);
    // Saved as it came, the layout prints (PPLA at 203 dpi) instead of being refused for want of a language.
    EXPECT_EQ(dados->Valor("SELECT MODELO || '/' || DPI || '/' || BACKFEED FROM ETIQUETAS WHERE CODIGO = 5").toString(),
              "etqPpla/dpi203/bfNone");
    EXPECT_EQ(e.Lista().size(), 2u);
    dados->Executa("INSERT INTO ETIQUETA_CAMPOS (CODIGO, FK_ETIQUETAS, DESCRICAO, COLUNA, LINHA, FONTES) "
                   "VALUES (2, 5, 'PREÇO', 1, 2, 3)");
    dados->Executa("INSERT INTO ETIQUETA_CAMPOS (CODIGO, FK_ETIQUETAS, DESCRICAO, COLUNA, LINHA, FONTES) "
                   "VALUES (1, 5, 'CÓDIGO DE BARRA', 1, 2, 3)");
    dados->Commit();
    const auto el = e.Elementos(5);
    ASSERT_EQ(el.size(), 2u);
    EXPECT_TRUE(el[0].EhBarra());

    // The elements as the grid lists them: the first kept with its characters, the second dropped, a new one added.
    std::vector<TElementoEtiqueta> grade{el[0], {0, "DESCRIÇÃO", 4, 6, 2, 20}};
    grade[0].caracteres = 13;
    e.GravarElementos(5, grade);
    const auto gravados = e.Elementos(5);
    ASSERT_EQ(gravados.size(), 2u);
    EXPECT_EQ(gravados[0].codigo, 1);
    EXPECT_EQ(gravados[0].caracteres, 13);
    EXPECT_EQ(gravados[1].descricao, "DESCRIÇÃO");
    EXPECT_EQ(gravados[1].caracteres, 20);
    EXPECT_EQ(gravados[1].codigo, grade[1].codigo);
}

} // namespace
