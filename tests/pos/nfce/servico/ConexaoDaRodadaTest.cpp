// The queue's pass keeps one connection to the local tax authority for all its receipts (the
// engine is the pass's own, so the connection ends with the pass), and a connection the authority
// ends never loses or doubles an outcome: closed while idle between two receipts, the next receipt
// goes out on a new one; cut in the middle of an answer the authority had decided, that receipt
// stays pending and the next pass settles it through the duplicate rule with the first protocol.
#include "tests/pos/nfce/servico/ServicoTeste.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <set>

using testsupport::SefazLocal;

class ConexaoDaRodadaTeste : public ServicoNFCeTeste
{
protected:
    // The client ports of the requests the authority received from the `desde`-th on.
    std::vector<int> Portas(size_t desde = 0)
    {
        std::vector<int> p;
        const auto reqs = sefaz.servidor().requisicoes();
        for (size_t i = desde; i < reqs.size(); ++i) p.push_back(reqs[i].portaCliente);
        return p;
    }
    // One pass of a queue with the back office's callback; `pausaMs` after each receipt.
    void Rodada(int pausaMs = 0)
    {
        const TCallbackRetransmissao cb = servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path());
        TFilaTransmissaoNFCe fila(dados->Conexao(), [cb, pausaMs](int venda, int nfce) {
            const bool ok = cb(venda, nfce);
            if (pausaMs > 0) QThread::msleep(pausaMs);
            return ok;
        });
        fila.ProcessarAgora();
        ASSERT_TRUE(fila.AguardarRodada(120000));
    }
    // Authorisations (status 100) the authority answered for a key.
    int Autorizacoes(const QString& chave) { return sefaz.autorizacoes(chave); }
    void Autorizado(int codigo, const QString& chave)
    {
        const QString prot = sefaz.protocoloDe(chave).nProt;
        ASSERT_FALSE(prot.isEmpty()) << codigo;
        EXPECT_EQ(Linha(codigo), (QStringList{"T", "N", "N", prot, chave}))
            << codigo << " TRACE: " << Trace(codigo, true).join(" | ").toStdString();
        EXPECT_TRUE(Xml(codigo).contains("<nProt>" + prot + "</nProt>")) << codigo;
        EXPECT_EQ(Autorizacoes(chave), 1) << codigo;
    }
};

TEST_F(ConexaoDaRodadaTeste, UmaConexaoPorRodada)
{
    sefaz.servidor().permitirConexoesPersistentes(100);
    std::vector<QString> chaves;
    for (int i = 1; i <= 3; ++i) chaves.push_back(Pendente(i, 800 + i).chave);
    Rodada();
    for (int i = 1; i <= 3; ++i) Autorizado(i, chaves[size_t(i - 1)]);
    const std::vector<int> primeira = Portas();
    ASSERT_GE(primeira.size(), 3u);
    EXPECT_EQ(std::set<int>(primeira.begin(), primeira.end()).size(), 1u) << "one connection for the pass";

    for (int i = 4; i <= 5; ++i) chaves.push_back(Pendente(i, 800 + i).chave);
    Rodada();
    for (int i = 4; i <= 5; ++i) Autorizado(i, chaves[size_t(i - 1)]);
    const std::vector<int> segunda = Portas(primeira.size());
    ASSERT_GE(segunda.size(), 2u);
    EXPECT_EQ(std::set<int>(segunda.begin(), segunda.end()).size(), 1u);
    EXPECT_NE(segunda.front(), primeira.front()) << "the next pass opens its own";

    // Outside a pass (the program's engine) nothing is kept.
    chaves.push_back(Pendente(6, 806).chave);
    EXPECT_TRUE(servico->RetransmitirContingencia(6).Sucesso);
    EXPECT_FALSE(motor->Configuracoes().WebServices().ManterConexao());
}

TEST_F(ConexaoDaRodadaTeste, AutoridadeFechaAConexaoEntreRecibos)
{
    // The authority closes an idle connection after about 10 ms; the pass waits 400 ms after each
    // receipt.
    sefaz.servidor().permitirConexoesPersistentes(100, 0);
    std::vector<QString> chaves;
    for (int i = 1; i <= 4; ++i) chaves.push_back(Pendente(i, 820 + i).chave);
    Rodada(400);
    for (int i = 1; i <= 4; ++i) {
        Autorizado(i, chaves[size_t(i - 1)]);
        EXPECT_EQ(EnviosDaChave(chaves[size_t(i - 1)]), 1) << i;
    }
    const std::vector<int> portas = Portas();
    EXPECT_EQ(std::set<int>(portas.begin(), portas.end()).size(), portas.size()) << "a new connection each time";
}

TEST_F(ConexaoDaRodadaTeste, AutoridadeFechaNoMeioDaResposta)
{
    sefaz.servidor().permitirConexoesPersistentes(100);
    std::vector<QString> chaves;
    for (int i = 1; i <= 3; ++i) chaves.push_back(Pendente(i, 840 + i).chave);
    // The second receipt is authorised and remembered, but its answer stops after 60 % of the body
    // and the connection is closed.
    sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro());
    sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::DecidirEFechar));
    Rodada();
    Autorizado(1, chaves[0]);
    Autorizado(3, chaves[2]);
    ASSERT_EQ(sefaz.protocoloDe(chaves[1]).cStat, 100);
    EXPECT_EQ(Linha(2).value(0), "O") << Trace(2, true).join(" | ").toStdString();
    EXPECT_TRUE(Linha(2).value(3).isEmpty()) << "no protocol stored without the answer";
    const std::vector<int> portas = Portas();
    ASSERT_GE(portas.size(), 3u);
    EXPECT_EQ(portas[1], portas[0]);
    EXPECT_NE(portas.back(), portas[1]) << "nothing more on the connection that was cut";

    // Once the claim's minute is over the next pass sends it again: the duplicate is consulted and
    // the authority's first protocol stored; the key was authorised once.
    Exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-2 MINUTE TO CURRENT_TIMESTAMP) WHERE CODIGO = 2");
    Rodada();
    Autorizado(2, chaves[1]);
    EXPECT_EQ(EnviosDaChave(chaves[1]), 2);
}

// The archive's file of each receipt a pass authorises waits for the disk off the receipt's way:
// during the receipt the engine writes through the pass's deferred writer, after it the engine is
// as it was; when the pass ends every file is on disk under its name, holding the processed
// document the row holds, and nothing temporary is left in the archive.
TEST_F(ConexaoDaRodadaTeste, ArquivosDaRodadaNoDiscoAoFimDaRodada)
{
    std::vector<QString> chaves;
    for (int i = 1; i <= 3; ++i) chaves.push_back(Pendente(i, 860 + i).chave);
    const TCallbackRetransmissao cb = servicoteste::CallbackRetransmissao(dados.get(), ini, docs.path());
    std::atomic<int> restaurados{0};
    TFilaTransmissaoNFCe fila(dados->Conexao(), [cb, &restaurados](int venda, int nfce) {
        const bool ok = cb(venda, nfce);
        TRodadaFila* r = TFilaTransmissaoNFCe::RodadaAtual();
        auto& c = r->Objeto<servicoteste::ContextoRodada>("contexto", [] { return nullptr; });
        if (!c.motor->GravacaoAdiada()) ++restaurados;
        return ok;
    });
    fila.ProcessarAgora();
    ASSERT_TRUE(fila.AguardarRodada(120000));
    EXPECT_EQ(restaurados.load(), 3);
    for (int i = 1; i <= 3; ++i) {
        Autorizado(i, chaves[size_t(i - 1)]);
        QString arquivo;
        QDirIterator it(docs.path(), {chaves[size_t(i - 1)] + QStringLiteral("-nfe.xml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (it.hasNext()) arquivo = it.next();
        ASSERT_FALSE(arquivo.isEmpty()) << i;
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        const QString prot = sefaz.protocoloDe(chaves[size_t(i - 1)]).nProt;
        EXPECT_TRUE(texto.contains(QStringLiteral("<nfeProc"))) << i;
        EXPECT_TRUE(texto.contains("<nProt>" + prot + "</nProt>")) << i;
        // The archive's file and the row hold the same processed document, byte for byte.
        EXPECT_EQ(texto, Xml(i)) << i;
    }
    QDirIterator todos(docs.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (todos.hasNext()) {
        const QString nome = todos.next();
        EXPECT_FALSE(QFileInfo(nome).fileName().startsWith(QLatin1Char('.'))) << nome.toStdString();
        EXPECT_FALSE(nome.contains(QLatin1String(".tmp"))) << nome.toStdString();
    }
}
