// The back office as a program: started offscreen with automatic dialog answers on a database
// holding one NFC-e issued offline, it runs the retransmission queue's first pass on its worker
// (brought forward by the test-only setting), with the engine configured from the settings row
// on the worker's own connection, and the local tax authority authorises the receipt.
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "tests/pos/nfce/servico/ServicoTeste.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

TEST_F(ServicoNFCeTeste, ZorovezidaAutorizaReciboPendenteNaPrimeiraVarredura)
{
    const auto& pki = testsupport::TestPki::get();
    const QString cofre = docs.filePath(QStringLiteral("cofre"));
    TCofre::DefinirPasta(cofre);
    dados->Executa(
        "UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3550308, 'Sao Paulo', 'SP', 35) "
        "MATCHING (CODIGO)");
    dados->Executa("DELETE FROM EMPRESA");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, ID_CIDADE, CIDADE, CNPJ) "
                   "VALUES (1, 'Loja Teste', 'Loja', 'SP', 3550308, 'Sao Paulo', '11222333000181')");
    dados->idEmpresa = 1;
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ECAIXA) VALUES (1, 'CAIXA', 'C')");
    dados->Executa("DELETE FROM CONFIG");
    dados->Executa("INSERT INTO CONFIG (CODIGO, AUTO_RETRY_NFCE) VALUES (1, 'S')");
    dados->AbreEmpresa();
    {
        // The settings form's new row, as the user saves it, with the shop's certificate.
        TConjuntoDados config(*dados, QStringLiteral("qryConfig"));
        ASSERT_TRUE(config.Inserir());
        config.Postar();
    }
    dados->Executa(
        "UPDATE VENDAS_PARAMETROS SET CAMINHO_CERTIFICADO = ?, SENHACERTIFICADO = ?, IDTOKEN = '1', TOKEN = ?, "
        "PATHSCHEMAS = ?, PATHSALVAR = ?, PATHNFE = ? WHERE EMPRESA = 1",
        {pki.clientePfxFile, TCrypt::Crypt(QStringLiteral("C"), QString::fromUtf8(pki.senha)),
         TCrypt::Crypt(QStringLiteral("C"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
         QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"), docs.filePath("salvar"), docs.filePath("nfe")});
    const auto d = Pendente(1, 801, QStringLiteral("O"));
    TCofre::DefinirPasta(QString());

    testsupport::ProgramaIsolado p(QStringLiteral("zorovezida"), arquivo);
    sefaz.gravarDiretorio(p.pasta.filePath(QStringLiteral("FiscNFeServicos.ini")));
    p.sairAposMs = 8000;
    p.ambiente << QStringLiteral("FISC_FILA_PRIMEIRA_MS=300") << QStringLiteral("FISC_COFRE=") + cofre
               << QStringLiteral("FISC_ICP_BRASIL_ROOTS=") + pki.caFile << QStringLiteral("FISC_DIALOGOS=auto");
    QString saida;
    EXPECT_EQ(p.Rodar({}, &saida), 0) << saida.toStdString();

    const QString prot = sefaz.protocoloDe(d.chave).nProt;
    ASSERT_FALSE(prot.isEmpty()) << p.Logs().toStdString();
    EXPECT_EQ(Linha(1), (QStringList{"T", "N", "N", prot, d.chave}));
    EXPECT_TRUE(Xml(1).contains("<nfeProc"));
    EXPECT_EQ(EnviosDaChave(d.chave), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LOG_NFCE WHERE ID_TERMINAL = 'FILA' AND EVENTO = 'RETRY_OK'").toInt(), 1);
    EXPECT_EQ(Valor("SELECT TENTATIVAS_TRANSMISSAO FROM NFCE_MASTER WHERE CODIGO = 1").toInt(), 1);
}
