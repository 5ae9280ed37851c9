// The issue at the checkout against the local tax authority (mutual TLS, strict schemas and
// xmlsec1): every answer of the authority ends in one stored status, counters, log rows, a
// finished sale or not, and the prints it calls for; no number ever travels under two keys.
#include "tests/support/emissao/EmissaoFixture.h"

#include "tests/support/checkout/ConclusaoCheckout.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/registro/RegistroNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "simulacao/SefazLocal.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSqlRecord>
#include <functional>
#include <optional>

using testsupport::SefazLocal;

namespace {

class NFCeEmissaoTest : public EmissaoFixture
{
protected:
    void SetUp() override
    {
        EmissaoFixture::SetUp();
        sefaz.setEstrito(true);
        sefaz.iniciar();
        sefaz.gravarDiretorio(pastaMotor.filePath("FiscServicos.ini"));
        motor = novoMotor();
        log = std::make_unique<TLogNFCe>(*dados);
    }
    void TearDown() override
    {
        sefaz.liberar();
        emissao.reset();
        log.reset();
        EmissaoFixture::TearDown();
    }

    // A walk-in sale of `itens` (product, quantity, value), concluded: its payment lines as given.
    void venda(int codigo, const std::vector<Item>& itens, const char* cpf = "")
    {
        Currency sub;
        for (const Item& i : itens) sub += C(i.valor);
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
            "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, CPF_NOTA, DINHEIRO, TROCO, FK_USUARIO) "
            "VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, 0, 0, ?, 0, 0, 'X', ?, 0, 0, 1)",
            {codigo, sub.toVariant(), sub.toVariant(), QString::fromLatin1(cpf)});
        int n = 0;
        for (const Item& i : itens) {
            ++n;
            exec(
                "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?)",
                {codigo * 100 + n, codigo, n, i.produto, C(i.qtd).toVariant(),
                 (C(i.valor) / C(i.qtd)).roundCents().toVariant(), C(i.valor).toVariant(), C(i.valor).toVariant()});
        }
        dados->Commit();
    }

    TServicosEmissaoNFCe servicos()
    {
        TServicosEmissaoNFCe s;
        s.ConfigurarNFCe = [this](int tipo) { chamadas << QStringLiteral("configurar %1").arg(tipo); };
        s.ImprimirDANFCe = [this](int, TImpressaoNFCe t) {
            chamadas << (t == TImpressaoNFCe::Autorizada ? "DANFCe" : "DANFCe contingencia");
        };
        s.AbrirGaveta = [this] { chamadas << "gaveta"; };
        s.EnviarECONF = [this](int) { chamadas << "ECONF"; };
        s.VincularPagamentosCartao = [this](int) { chamadas << "vincular"; };
        return s;
    }
    TResultadoEmissaoNFCe emitir(int v)
    {
        emissao = std::make_unique<TEmissaoNFCe>(*dados, *motor, log.get(), servicos());
        emissao->TempoLimiteMs = 3000;
        try {
            return emissao->cxTransmitirClick(v);
        } catch (const std::exception&) {
            return emissao->Resultado;
        }
    }
    QVariantMap cupomDaVenda(int v)
    {
        QSqlQuery q = dados->Executa("SELECT * FROM NFCE_MASTER WHERE FK_VENDA = ?", {v});
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) m[q.record().fieldName(i)] = q.value(i);
        return m;
    }
    QStringList eventos(int cupom)
    {
        QStringList r;
        QSqlQuery q =
            dados->Executa("SELECT EVENTO, CSTAT FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? ORDER BY CODIGO", {cupom});
        while (q.next())
            r << (q.value(1).isNull()
                      ? q.value(0).toString().trimmed()
                      : QStringLiteral("%1 %2").arg(q.value(0).toString().trimmed()).arg(q.value(1).toInt()));
        return r;
    }
    QString situacaoVenda(int v)
    {
        return dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed();
    }
    // Every key the authority saw, with the number inside it.
    void umaChavePorNumero()
    {
        std::map<QString, QString> chavePorNumero;
        auto anotar = [&](const QString& chave) {
            if (chave.size() != 44) return;
            const QString numero = chave.mid(25, 9);
            auto [it, novo] = chavePorNumero.emplace(numero, chave);
            EXPECT_TRUE(novo || it->second == chave) << "numero " << numero.toStdString() << " com duas chaves";
        };
        static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
        for (const auto& r : sefaz.requisicoes()) {
            auto m = id.match(r.mensagem);
            if (m.hasMatch()) anotar(m.captured(1));
        }
        QSqlQuery q = dados->Executa("SELECT CHAVE FROM NFCE_MASTER WHERE CHAVE IS NOT NULL");
        while (q.next()) anotar(q.value(0).toString().trimmed());
    }

    SefazLocal sefaz;
    std::unique_ptr<TLogNFCe> log;
    std::unique_ptr<TEmissaoNFCe> emissao;
    QStringList chamadas;
};

} // namespace

TEST_F(NFCeEmissaoTest, DesfechosDoEnvio)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        const char* situacao;
        int ultimoCStat;
        QStringList eventos;
        bool vendaFinalizada;
        QStringList impressos;
        bool numeroNovo = false;
        // The abandoned number's state: "P" its key to be consulted before the replacement goes
        // out, "I" to be voided (the authority does not hold its key).
        const char* abandonado = "";
    };
    SefazLocal::Roteiro denegada;
    denegada.cStatProtocolo = 110;
    SefazLocal::Roteiro cancelada;
    cancelada.cStatProtocolo = 101;
    SefazLocal::Roteiro inutilizada;
    inutilizada.cStatProtocolo = 563;
    SefazLocal::Roteiro duplicada;
    duplicada.cStatProtocolo = 539;
    SefazLocal::Roteiro lento(SefazLocal::Forma::Atrasar);
    lento.atrasoMs = 6000;
    const std::vector<Caso> casos{
        {"autorizada (100)", [] {}, "T", 100, {"ENVIO", "RETORNO 100"}, true, {"DANFCe"}},
        {"cancelada (101)",
         [&] { sefaz.programar(SefazLocal::Servico::Autorizacao, cancelada); },
         "C",
         101,
         {"ENVIO", "RETORNO 101"},
         true,
         {}},
        {"denegada (110)",
         [&] { sefaz.programar(SefazLocal::Servico::Autorizacao, denegada); },
         "X",
         110,
         {"ENVIO", "RETORNO 110"},
         true,
         {}},
        {"inutilizada (563)",
         [&] { sefaz.programar(SefazLocal::Servico::Autorizacao, inutilizada); },
         "D",
         563,
         {"ENVIO", "RETORNO 563"},
         true,
         {}},
        {"duplicidade 539, consulta 217",
         [&] { sefaz.programar(SefazLocal::Servico::Autorizacao, duplicada); },
         "D",
         539,
         {"ENVIO", "RETORNO 539"},
         true,
         {}},
        // The consultation that follows fails too: the key waits for the queue's consultation.
        {"tempo esgotado, consulta sem resposta",
         [&] {
             sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
             sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, SefazLocal::Roteiro(SefazLocal::Forma::Http500));
         },
         "O",
         0,
         {"ENVIO", "EXCECAO", "ALERTA", "CONTINGENCIA"},
         true,
         {"DANFCe contingencia"},
         true,
         "P"},
        {"HTTP 500",
         [&] { sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::Http500)); },
         "O",
         0,
         {"ENVIO", "EXCECAO", "ALERTA", "CONTINGENCIA"},
         true,
         {"DANFCe contingencia"},
         true,
         "I"},
        {"conexao fechada",
         [&] {
             sefaz.programar(SefazLocal::Servico::Autorizacao, SefazLocal::Roteiro(SefazLocal::Forma::FecharConexao));
         },
         "O",
         0,
         {"ENVIO", "EXCECAO", "ALERTA", "CONTINGENCIA"},
         true,
         {"DANFCe contingencia"},
         true,
         "I"},
        {"certificado do cliente recusado",
         [&] { motor->Configuracoes().Certificados().SetDadosPFX(testsupport::TestPki::get().clienteOutraCaPfx); },
         "R",
         0,
         {"ENVIO", "RETORNO"},
         true,
         {}},
    };
    int v = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++v;
        chamadas.clear();
        motor = novoMotor();
        venda(v, {{1, "1", "10.00"}, {2, "2", "12.00"}});
        pagamento(v, 1, "22.00");
        c.preparar();
        const TResultadoEmissaoNFCe r = emitir(v);
        const QVariantMap cupom = cupomDaVenda(v);
        ASSERT_FALSE(cupom.isEmpty());
        EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), c.situacao);
        EXPECT_EQ(cupom["ULTIMO_CSTAT"].toInt(), c.ultimoCStat);
        EXPECT_EQ(cupom["TENTATIVAS_TRANSMISSAO"].toInt(), 1);
        EXPECT_EQ(eventos(cupom["CODIGO"].toInt()), c.eventos);
        EXPECT_EQ(situacaoVenda(v) == "F", c.vendaFinalizada);
        EXPECT_EQ(r.emitida, c.vendaFinalizada);
        QStringList impressos;
        for (const QString& s : chamadas)
            if (s.startsWith("DANFCe")) impressos << s;
        EXPECT_EQ(impressos, c.impressos);
        if (c.numeroNovo) {
            // The number that went out unanswered is not used again: the receipt was issued offline
            // under the next one, signed.
            const QString xml = cupom["XML"].toString();
            EXPECT_TRUE(xml.contains("<tpEmis>9</tpEmis>")) << xml.left(400).toStdString();
            EXPECT_TRUE(xml.contains("<Signature"));
            EXPECT_EQ(cupom["FLAG_CONTINGENCIA"].toString().trimmed(), "S");
            const int codigo = cupom["CODIGO"].toInt();
            const QString abandonada =
                dados->Valor("SELECT CHAVE FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? AND EVENTO = 'ENVIO'", {codigo})
                    .toString()
                    .trimmed();
            EXPECT_EQ(abandonada.size(), 44);
            EXPECT_NE(abandonada, cupom["CHAVE"].toString().trimmed());
            EXPECT_NE(abandonada.mid(25, 9).toInt(), cupom["NUMERO"].toInt());
            const QString alerta =
                dados->Valor("SELECT MENSAGEM FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? AND EVENTO = 'ALERTA'", {codigo})
                    .toString();
            EXPECT_TRUE(alerta.contains(abandonada)) << alerta.toStdString();
            QSqlQuery q = dados->Executa(
                "SELECT NUMERO, CHAVE, SITUACAO, XML FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ?", {codigo});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), abandonada.mid(25, 9).toInt());
            EXPECT_EQ(q.value(1).toString().trimmed(), abandonada);
            EXPECT_EQ(q.value(2).toString().trimmed(), c.abandonado);
            EXPECT_TRUE(q.value(3).toString().contains(abandonada)); // its signed document, for the consultation
            EXPECT_FALSE(q.next());
        }
        if (QString(c.situacao) == "T") {
            EXPECT_TRUE(cupom["XML"].toString().contains("<nfeProc"));
            EXPECT_FALSE(cupom["PROTOCOLO"].toString().trimmed().isEmpty());
        }
    }
    umaChavePorNumero();
}

// The authority authorised the document but its answer proves nothing: each ends authorised
// after the consultation of the key, under the number that went out, with the authority's
// protocol as the processed document; nothing is stored as authorised without it, nothing as
// rejected, and no second number is used.
TEST_F(NFCeEmissaoTest, DesfechoDesconhecidoConsultadoAntesDeQualquerSubstituta)
{
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    auto retorno = [](const QString& namespaceResposta, const QString& chave, bool comProtocolo) {
        QString m =
            QStringLiteral(
                "<retEnviNFe versao=\"4.00\" xmlns=\"%1\"><tpAmb>{tpAmb}</tpAmb><verAplic>{verAplic}</verAplic>"
                "<cStat>%2</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>{cUF}</cUF><dhRecbto>{dhRecbto}</dhRecbto>")
                .arg(namespaceResposta)
                .arg(comProtocolo ? 104 : 100);
        if (comProtocolo)
            m +=
                QStringLiteral(
                    "<protNFe versao=\"4.00\"><infProt><tpAmb>{tpAmb}</tpAmb><verAplic>{verAplic}</verAplic><chNFe>%1</chNFe>"
                    "<dhRecbto>{dhRecbto}</dhRecbto><nProt>{nProt}</nProt><digVal>{digVal}</digVal><cStat>100</cStat>"
                    "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
                    .arg(chave);
        return m + QStringLiteral("</retEnviNFe>");
    };
    auto roteiro = [](SefazLocal::Forma forma, const QString& modelo = {}, int atrasoMs = 0) {
        SefazLocal::Roteiro r(forma);
        r.modelo = modelo;
        r.atrasoMs = atrasoMs;
        return r;
    };
    struct Caso
    {
        const char* nome;
        SefazLocal::Roteiro envio;
    };
    const std::vector<Caso> casos{
        {"resposta depois do tempo limite", roteiro(SefazLocal::Forma::DecidirEAtrasar, {}, 6000)},
        {"protocolo de outra chave",
         roteiro(SefazLocal::Forma::Normal, retorno(ns, "35261212345678000195650010000099991000099990", true))},
        {"outro digest", roteiro(SefazLocal::Forma::DigestDiferente)},
        {"100 sem protocolo", roteiro(SefazLocal::Forma::Normal, retorno(ns, {}, false))},
        {"namespace estrangeiro",
         roteiro(SefazLocal::Forma::Normal, retorno("http://www.portalfiscal.inf.br/nfe/falso", "{chNFe}", true))},
        {"resposta cortada em 60%", roteiro(SefazLocal::Forma::Truncada)},
        {"resposta de 25 MB", roteiro(SefazLocal::Forma::Gigante)},
    };
    int v = 80;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++v;
        chamadas.clear();
        motor = novoMotor();
        venda(v, {{1, "1", "10.00"}, {2, "2", "12.00"}});
        pagamento(v, 1, "22.00");
        const size_t antes = sefaz.requisicoes().size();
        const int consultas = sefaz.contar(SefazLocal::Servico::ConsultaProtocolo);
        sefaz.programar(SefazLocal::Servico::Autorizacao, c.envio);
        const TResultadoEmissaoNFCe r = emitir(v);
        const QVariantMap cupom = cupomDaVenda(v);
        ASSERT_FALSE(cupom.isEmpty());
        const QString chave = cupom["CHAVE"].toString().trimmed();
        EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), "T");
        EXPECT_EQ(sefaz.contar(SefazLocal::Servico::ConsultaProtocolo), consultas + 1);
        EXPECT_TRUE(sefaz.autorizada(chave));
        EXPECT_EQ(cupom["PROTOCOLO"].toString().trimmed(), sefaz.protocoloDe(chave).nProt);
        const QString xml = cupom["XML"].toString();
        EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(300).toStdString();
        EXPECT_TRUE(xml.contains("<nProt>" + sefaz.protocoloDe(chave).nProt + "</nProt>"));
        EXPECT_TRUE(xml.contains("<digVal>" + sefaz.protocoloDe(chave).digVal + "</digVal>"));
        EXPECT_TRUE(xml.contains("<tpEmis>1</tpEmis>"));
        EXPECT_EQ(situacaoVenda(v), "F");
        EXPECT_TRUE(r.emitida);
        EXPECT_EQ(chamadas.filter("DANFCe"), QStringList{"DANFCe"});
        // One number, one key sent, authorised once; nothing abandoned.
        QStringList enviadas;
        const auto reqs = sefaz.requisicoes();
        for (size_t i = antes; i < reqs.size(); ++i)
            if (reqs[i].servico == SefazLocal::Servico::Autorizacao) enviadas << reqs[i].mensagem;
        ASSERT_EQ(enviadas.size(), 1);
        EXPECT_TRUE(enviadas[0].contains("Id=\"NFe" + chave + "\""));
        EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ?", {cupom["CODIGO"]}), 0);
    }
    umaChavePorNumero();
}

// The authority authorised the document, its answer came too late and the consultation got no
// answer either: the receipt goes out offline under a new number, and the queue (a service that
// only knows the database) consults the abandoned key first, finds it authorised and makes it the
// receipt again; the replacement is never sent and its number is voided.
TEST_F(NFCeEmissaoTest, ChaveSemRespostaResolvidaPelaFilaAntesDaSubstituta)
{
    venda(95, {{1, "1", "10.00"}});
    pagamento(95, 1, "10.00");
    SefazLocal::Roteiro tarde(SefazLocal::Forma::DecidirEAtrasar);
    tarde.atrasoMs = 6000;
    sefaz.programar(SefazLocal::Servico::Autorizacao, tarde);
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, SefazLocal::Roteiro(SefazLocal::Forma::Http500));
    emitir(95);
    QVariantMap cupom = cupomDaVenda(95);
    const int codigo = cupom["CODIGO"].toInt();
    const QString substituta = cupom["CHAVE"].toString().trimmed();
    ASSERT_EQ(cupom["SITUACAO"].toString().trimmed(), "O");
    const QString abandonada =
        dados->Valor("SELECT CHAVE FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ? AND SITUACAO = 'P'", {codigo})
            .toString()
            .trimmed();
    ASSERT_EQ(abandonada.size(), 44);
    ASSERT_TRUE(sefaz.autorizada(abandonada));
    EXPECT_EQ(situacaoVenda(95), "F");

    // The queue's pass, a minute later.
    exec("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = DATEADD(-2 MINUTE TO CURRENT_TIMESTAMP) WHERE CODIGO = ?",
         {codigo});
    dados->Commit();
    auto motorFila = novoMotor();
    TServiceNFCe fila(dados->Conexao(), motorFila.get(), dados.get());
    const TResultadoTransmissaoNFCe r = fila.RetransmitirContingencia(codigo);
    cupom = cupomDaVenda(95);
    EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), "T") << r.xMotivo.toStdString();
    EXPECT_EQ(cupom["CHAVE"].toString().trimmed(), abandonada);
    EXPECT_EQ(cupom["NUMERO"].toInt(), abandonada.mid(25, 9).toInt());
    EXPECT_EQ(cupom["PROTOCOLO"].toString().trimmed(), sefaz.protocoloDe(abandonada).nProt);
    EXPECT_TRUE(cupom["XML"].toString().contains("<nfeProc"));
    // One authorised receipt for the sale; the replacement never reached the authority.
    for (const auto& q : sefaz.requisicoes())
        if (q.servico == SefazLocal::Servico::Autorizacao) EXPECT_FALSE(q.mensagem.contains(substituta));
    EXPECT_FALSE(sefaz.autorizada(substituta));
    EXPECT_EQ(dados
                  ->Valor("SELECT SITUACAO FROM NFCE_NUMERO_ABANDONADO WHERE FK_NFCE_MASTER = ? AND CHAVE = ?",
                          {codigo, substituta})
                  .toString()
                  .trimmed(),
              "V");
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Inutilizacao), 1);
    umaChavePorNumero();
}

// A receipt whose earlier number still waits for the consultation of its key is not sent at the
// checkout: its document is stored for the queue, which consults that key first; the sale finishes.
TEST_F(NFCeEmissaoTest, ReciboComChaveAnteriorPendenteNaoEEnviadoNoCaixa)
{
    venda(96, {{1, "1", "10.00"}});
    pagamento(96, 1, "10.00");
    TRegistroNFCe registro(*dados);
    const int cupom = registro.CriarNFCeMaster(TRepositorioVenda::Padrao().Ler(*dados, 96)).Codigo;
    exec(
        "INSERT INTO NFCE_NUMERO_ABANDONADO (CODIGO, FK_NFCE_MASTER, NUMERO, SERIE, CHAVE, SITUACAO, DH_REGISTRO) "
        "VALUES (NEXT VALUE FOR GEN_NFCE_NUMERO_ABANDONADO_ID, ?, 999, '1', '35261212345678000195650010000009991000009990', 'P', "
        "CURRENT_TIMESTAMP)",
        {cupom});
    dados->Commit();
    const int envios = sefaz.contar(SefazLocal::Servico::Autorizacao);
    emitir(96);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), envios);
    const QVariantMap c = cupomDaVenda(96);
    EXPECT_NE(c["SITUACAO"].toString().trimmed(), "T");
    EXPECT_EQ(c["CHAVE"].toString().trimmed().size(), 44);
    EXPECT_TRUE(c["XML"].toString().contains("<Signature"));
    EXPECT_EQ(situacaoVenda(96), "F");
    EXPECT_TRUE(eventos(cupom).contains("ALERTA"));
    EXPECT_TRUE(chamadas.filter("DANFCe").isEmpty());
}

TEST_F(NFCeEmissaoTest, DuplicidadeConsultadaAutorizadaFicaTransmitida)
{
    venda(60, {{1, "1", "10.00"}});
    pagamento(60, 1, "10.00");
    // The same receipt reached the authority before (a send whose answer was lost): the row
    // keeps no key, the authority answers 204 and the consultation 100.
    {
        TResultadoEmissaoNFCe r = emitir(60);
        ASSERT_EQ(cupomDaVenda(60)["SITUACAO"].toString().trimmed(), "T");
        const QString chave = r.chave;
        exec(
            "UPDATE NFCE_MASTER SET SITUACAO = 'O', CHAVE = NULL, PROTOCOLO = NULL, FLAG = NULL, ABERTO = NULL, ULTIMA_TENTATIVA = NULL, "
            "TENTATIVAS_TRANSMISSAO = 0 WHERE FK_VENDA = 60");
        exec("UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = 60");
        dados->Commit();
        ASSERT_TRUE(sefaz.autorizada(chave));
    }
    chamadas.clear();
    motor = novoMotor();
    const TResultadoEmissaoNFCe r = emitir(60);
    const QVariantMap cupom = cupomDaVenda(60);
    EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), "T");
    EXPECT_EQ(cupom["PROTOCOLO"].toString().trimmed(), sefaz.protocoloDe(r.chave).nProt);
    EXPECT_EQ(situacaoVenda(60), "F");
    EXPECT_TRUE(chamadas.contains("DANFCe"));
}

TEST_F(NFCeEmissaoTest, LinhaReivindicadaPorOutraConexaoNaoEEnviada)
{
    venda(61, {{1, "1", "10.00"}});
    pagamento(61, 1, "10.00");
    // The retransmission queue of another program took the row a moment ago.
    TRegistroNFCe registro(*dados);
    const int cupom = registro.CriarNFCeMaster(TRepositorioVenda::Padrao().Ler(*dados, 61)).Codigo;
    auto outra = OutraConexao();
    outra->Executa("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = CURRENT_TIMESTAMP WHERE CODIGO = ?", {cupom});
    outra->Commit();
    const int antes = sefaz.contar(SefazLocal::Servico::Autorizacao);
    emitir(61);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), antes);
    EXPECT_TRUE(chamadas.filter("DANFCe").isEmpty());
}

TEST_F(NFCeEmissaoTest, VendaJaFinalizadaNaoEmiteDeNovo)
{
    venda(62, {{1, "1", "10.00"}});
    pagamento(62, 1, "10.00");
    exec("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = 62");
    dados->Commit();
    const TResultadoEmissaoNFCe r = emitir(62);
    EXPECT_TRUE(cupomDaVenda(62).isEmpty());
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), 0);
    EXPECT_FALSE(r.falhou);
}

TEST_F(NFCeEmissaoTest, ErroDeCadaPassoComSeuPrefixo)
{
    venda(63, {{1, "1", "10.00"}});
    pagamento(63, 1, "10.00");
    struct Caso
    {
        const char* nome;
        std::function<void(TServicosEmissaoNFCe&)> falhar;
        const char* prefixo;
    };
    const std::vector<Caso> casos{
        {"registro",
         [](TServicosEmissaoNFCe& s) {
             s.CriarNFCeMaster = [](const TVenda&) -> int { throw std::runtime_error("sem produto"); };
         },
         "Erro ao transmitir venda: [Importar Pedido] sem produto"},
        {"vinculo de cartao",
         [](TServicosEmissaoNFCe& s) { s.VincularPagamentosCartao = [](int) { throw std::runtime_error("dialogo"); }; },
         "Erro ao transmitir venda: [Gerar NFCe] dialogo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TServicosEmissaoNFCe s = servicos();
        c.falhar(s);
        TEmissaoNFCe e(*dados, *motor, log.get(), s);
        QString msg;
        try {
            e.cxTransmitirClick(63);
        } catch (const std::exception& x) {
            msg = QString::fromUtf8(x.what());
        }
        EXPECT_EQ(msg, c.prefixo);
        EXPECT_TRUE(e.Resultado.falhou);
        EXPECT_FALSE(e.vFinalizou);
        EXPECT_EQ(situacaoVenda(63), "X");
    }
}

// The whole road of a counter sale: concluded at the checkout (cash and card), F4 through the
// issuer the programs install, the receipt authorised by the local authority.
TEST_F(NFCeEmissaoTest, VendaDeBalcaoConcluidaEEmitidaPeloF4)
{
    TAmbienteEmissaoNFCe a;
    a.motor = [this](TDados&) { return motor.get(); };
    a.log = [this](TDados&) { return log.get(); };
    a.completar = [this](TServicosEmissaoNFCe& s, TDados&, QWidget*) { s = servicos(); };
    const auto emissor = TServico<TEmissorDocumento>::Troca::De<TEmissorNFCe>(std::move(a));
    venda(70, {{1, "1", "10.00"}, {2, "2", "12.00"}, {3, "1", "7.90"}}, "529.982.247-25");
    const TConclusaoCheckout r = ConcluirEEmitir(*dados, 70, {{1, C("20.00")}, {2, C("9.90")}});
    ASSERT_TRUE(r.concluiu) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou);

    const QVariantMap cupom = cupomDaVenda(70);
    const int codigo = cupom["CODIGO"].toInt();
    EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), "T");
    const QString chave = cupom["CHAVE"].toString().trimmed();
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(cupom["PROTOCOLO"].toString().trimmed(), sefaz.protocoloDe(chave).nProt);
    EXPECT_TRUE(cupom["XML"].toString().contains("<nfeProc"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = ? AND TOTAL > 0", {codigo}), 3);
    EXPECT_EQ(eventos(codigo).filter(QRegularExpression("^(ENVIO|RETORNO)")), (QStringList{"ENVIO", "RETORNO 100"}));
    EXPECT_EQ(situacaoVenda(70), "F");
    EXPECT_EQ(dados->Valor("SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = 70").toString().trimmed(), "S");

    // The request the authority recorded: valid against the schema, its signature checked by
    // xmlsec1 (strict mode), with the QR code.
    const auto reqs = sefaz.requisicoes();
    auto envio = std::find_if(reqs.rbegin(), reqs.rend(),
                              [](const auto& q) { return q.servico == SefazLocal::Servico::Autorizacao; });
    ASSERT_NE(envio, reqs.rend());
    EXPECT_TRUE(envio->errosSchema.isEmpty()) << envio->errosSchema.join('\n').toStdString();
    EXPECT_TRUE(envio->errosAssinatura.isEmpty()) << envio->errosAssinatura.join('\n').toStdString();
    EXPECT_TRUE(envio->mensagem.contains("<qrCode>"));
    EXPECT_TRUE(envio->mensagem.contains("<CPF>52998224725</CPF>"));
    EXPECT_TRUE(envio->mensagem.contains(chave));
    EXPECT_TRUE(chamadas.contains("DANFCe"));
}

TEST_F(NFCeEmissaoTest, DocumentoForaDoSchemaRejeitadoLocalmenteSemEnvio)
{
    // Eight characters pass the rules' length check; the schema wants eight digits.
    exec("UPDATE PRODUTO SET NCM = '1234567A' WHERE CODIGO = 2");
    dados->Commit();
    venda(64, {{1, "1", "10.00"}, {2, "1", "5.00"}});
    pagamento(64, 1, "15.00");
    const int antes = sefaz.contar(SefazLocal::Servico::Autorizacao);
    emitir(64);
    const QVariantMap cupom = cupomDaVenda(64);
    EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), "R");
    EXPECT_EQ(cupom["ULTIMO_CSTAT"].toInt(), 0);
    EXPECT_FALSE(cupom["ULTIMO_XMOTIVO"].toString().trimmed().isEmpty());
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), antes);
    // The sale still finishes (the local rules pass); a rejected receipt is not printed.
    EXPECT_EQ(situacaoVenda(64), "F");
    EXPECT_TRUE(chamadas.filter("DANFCe").isEmpty());
    EXPECT_EQ(eventos(cupom["CODIGO"].toInt()).filter(QRegularExpression("^(ENVIO|RETORNO)")),
              (QStringList{"ENVIO", "RETORNO"}));
}

// A receipt the authority would refuse by its own rules is stopped at the counter: "Erros
// encontrados" with the rule's code, nothing sent (the authority records no request), the row
// neither claimed nor keyed, the sale left open for the fault to be put right (the TEF of a
// sale whose issue failed is undone).
TEST_F(NFCeEmissaoTest, RegraDeNegocioParaOReciboNoCaixa)
{
    struct Caso
    {
        const char* nome;
        std::function<void(int venda)> preparar;
        const char* codigo;
    };
    const std::vector<Caso> casos{
        // NCM "00" makes the item a service, which the authority leaves out of the products'
        // total: the receipt's total no longer agrees with its items.
        {"total que nao bate com os itens",
         [&](int) {
             exec("UPDATE PRODUTO SET NCM = '00' WHERE CODIGO = 2");
             dados->Commit();
         },
         "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
        {"GTIN com digito errado",
         [&](int) {
             exec("UPDATE PRODUTO SET CODBARRA = '7891234567890' WHERE CODIGO = 1");
             dados->Commit();
         },
         "611-Rejeição: GTIN (cEAN) inválido [nItem: 1]"},
    };
    int v = 120;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++v;
        venda(v, {{1, "1", "10.00"}, {2, "1", "5.00"}});
        pagamento(v, 1, "15.00");
        c.preparar(v);
        dialogos->registros.clear();
        const int envios = sefaz.contar(SefazLocal::Servico::Autorizacao);
        const int requisicoes = int(sefaz.requisicoes().size());
        motor = novoMotor();
        const TResultadoEmissaoNFCe r = emitir(v);
        EXPECT_FALSE(r.emitida);
        EXPECT_TRUE(r.falhou);
        ASSERT_FALSE(dialogos->registros.isEmpty());
        const QString texto = dialogos->registros.last().texto;
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Erros encontrados\r"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.codigo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("\r\n\rTempo: 00:00:00:")));
        // The authority was asked its status before the build; nothing of the document reached it.
        EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), envios);
        const auto reqs = sefaz.requisicoes();
        for (size_t i = size_t(requisicoes); i < reqs.size(); ++i)
            EXPECT_EQ(reqs[i].servico, SefazLocal::Servico::StatusServico);
        const QVariantMap cupom = cupomDaVenda(v);
        EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), "O");
        EXPECT_TRUE(cupom["CHAVE"].isNull());
        EXPECT_TRUE(cupom["XML"].isNull());
        EXPECT_EQ(situacaoVenda(v), "X");
        EXPECT_TRUE(chamadas.filter("DANFCe").isEmpty());
        const QStringList ev = eventos(cupom["CODIGO"].toInt());
        EXPECT_TRUE(ev.filter(QRegularExpression("^(ENVIO|RETORNO|CONTINGENCIA)")).isEmpty())
            << ev.join(' ').toStdString();
        EXPECT_TRUE(dados
                        ->Valor("SELECT MENSAGEM FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? ORDER BY CODIGO DESC ROWS 1",
                                {cupom["CODIGO"]})
                        .toString()
                        .contains(QString::fromUtf8(c.codigo).left(4)));
        exec("UPDATE PRODUTO SET CODBARRA = '7891234567895' WHERE CODIGO = 1");
        exec("UPDATE PRODUTO SET NCM = '07133319' WHERE CODIGO = 2");
        dados->Commit();
    }

    // Put right, the same sale goes out on its receipt row and number.
    const int numero = cupomDaVenda(v)["NUMERO"].toInt();
    motor = novoMotor();
    const TResultadoEmissaoNFCe r = emitir(v);
    EXPECT_EQ(r.situacao, "T");
    EXPECT_EQ(cupomDaVenda(v)["NUMERO"].toInt(), numero);
    EXPECT_EQ(situacaoVenda(v), "F");
}

// A CFOP the engine's rule 725 refuses but the state's exception covers (Ceará, 5403 with CST
// 90) is tolerated: the receipt goes out and is authorised.
TEST_F(NFCeEmissaoTest, CFOPDaExcecaoDoEstadoPassaPelaRegra725)
{
    empresa("UF", "CE");
    empresa("ID_UF", 23);
    empresa("ID_CIDADE", 2304400);
    empresa("CIDADE", "FORTALEZA");
    empresa("IE", "060000015");
    produto(4, "ENERGIA SOLAR KIT", "SEM GTIN", "85414032", "5403", "0", "090");
    dados->Commit();
    venda(130, {{4, "1", "30.00"}});
    pagamento(130, 1, "30.00");
    motor = novoMotor();
    motor->Configuracoes().WebServices().SetUF(QStringLiteral("CE"));
    dialogos->registros.clear();
    const TResultadoEmissaoNFCe r = emitir(130);
    EXPECT_EQ(r.situacao, "T") << (dialogos->registros.isEmpty() ? std::string()
                                                                 : dialogos->registros.last().texto.toStdString());
    EXPECT_EQ(situacaoVenda(130), "F");
    const auto reqs = sefaz.requisicoes();
    auto envio = std::find_if(reqs.rbegin(), reqs.rend(),
                              [](const auto& q) { return q.servico == SefazLocal::Servico::Autorizacao; });
    ASSERT_NE(envio, reqs.rend());
    EXPECT_TRUE(envio->mensagem.contains("<CFOP>5403</CFOP>"));
    // The engine's own rules do refuse the code: the tolerance is what let it through.
    QString erros;
    motor->NotasFiscais().Clear();
    montar(130, 999);
    EXPECT_FALSE(motor->NotasFiscais().ValidarRegrasdeNegocios(erros));
    EXPECT_TRUE(erros.contains(QStringLiteral("725-Rejeição: NFC-e com CFOP inválido [nItem: 1]")));
}

TEST_F(NFCeEmissaoTest, ChaveGravadaEConsultadaAntesDeEnviarDeNovo)
{
    venda(65, {{1, "1", "10.00"}});
    pagamento(65, 1, "10.00");
    const TResultadoEmissaoNFCe primeiro = emitir(65);
    ASSERT_EQ(primeiro.situacao, "T");
    const QVariantMap antes = cupomDaVenda(65);
    // The answer was never stored here (the program stopped): the row still holds the key of its
    // attempt, not yet final.
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'O', PROTOCOLO = NULL, FLAG = NULL, ABERTO = NULL WHERE FK_VENDA = 65");
    exec("UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = 65");
    dados->Commit();
    const int envios = sefaz.contar(SefazLocal::Servico::Autorizacao);
    const int consultas = sefaz.contar(SefazLocal::Servico::ConsultaProtocolo);
    motor = novoMotor();
    const TResultadoEmissaoNFCe r = emitir(65);
    const QVariantMap depois = cupomDaVenda(65);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), envios);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::ConsultaProtocolo), consultas + 1);
    EXPECT_EQ(depois["SITUACAO"].toString().trimmed(), "T");
    // The re-issue kept the row, its number, its code and its key.
    for (const char* col : {"CODIGO", "NUMERO", "CNF", "CHAVE"}) EXPECT_EQ(depois[col], antes[col]) << col;
    EXPECT_EQ(depois["PROTOCOLO"].toString().trimmed(), sefaz.protocoloDe(r.chave).nProt);
    EXPECT_EQ(situacaoVenda(65), "F");
}

// Where the issue stops before any receipt row: each leaves the sale concluded but open, with no
// request to the authority.
TEST_F(NFCeEmissaoTest, ParadasAntesDoCupom)
{
    struct Caso
    {
        const char* nome;
        std::function<void(int venda)> preparar;
        const char* mensagem; // text of the last message shown ("" none)
    };
    const std::vector<Caso> casos{
        {"cliente pessoa juridica, operador responde Nao",
         [&](int v) {
             exec("UPDATE VENDAS_MASTER SET CPF_NOTA = '11.222.333/0001-81' WHERE CODIGO = ?", {v});
             dados->Commit();
             dialogos->respostas << 0;
         },
         "Deseja emitir a NFCe mesmo assim?"},
        {"versao do documento anterior a 4.00", [&](int) { parametro("VERSAODF", 2); },
         "- Versão da NFC-e: 4.00: Configurações (menu Config. Fiscais), página \"NFC-e\", campo \"Versão NFC-e\""},
        {"varias configuracoes faltando, uma mensagem",
         [&](int) {
             motor->Configuracoes().Geral().SetCSC(QString());
             motor->Configuracoes().Geral().SetIdCSC(QString());
             empresa("IE", QVariant());
         },
         "A NFC-e não pode ser emitida: faltam configurações.\n"
         "Preencha no Zorovezida e emita de novo (não é preciso reiniciar o caixa):\n\n"
         "- Inscrição Estadual da empresa: Dados da Empresa (menu Empresa), campo \"RG / IE\"\n"
         "- Identificador do CSC: Configurações (menu Config. Fiscais), página \"Certificado\", campo \"IdToken/IdCSC\"\n"
         "- CSC (código de segurança do contribuinte): Configurações (menu Config. Fiscais), página \"Certificado\", "
         "campo \"Token/CSC\""},
        {"produto sem estoque fiscal e dialogo sem mudanca",
         [&](int) {
             empresa("EXIBE_ESTOQUE_FISCAL", "S");
             exec("UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO = 1");
             dados->Commit();
         },
         "Existem produtos sem estoque fiscal!"},
        {"terminal que nao e caixa", [&](int) { dados->TerminalCaixa = false; }, ""},
    };
    int v = 80;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++v;
        venda(v, {{1, "1", "10.00"}});
        pagamento(v, 1, "10.00");
        dialogos->registros.clear();
        c.preparar(v);
        const TResultadoEmissaoNFCe r = emitir(v);
        EXPECT_FALSE(r.emitida);
        EXPECT_TRUE(cupomDaVenda(v).isEmpty());
        EXPECT_EQ(situacaoVenda(v), "X");
        if (QString(c.mensagem).isEmpty()) {
            EXPECT_TRUE(dialogos->registros.isEmpty());
        } else {
            ASSERT_FALSE(dialogos->registros.isEmpty());
            EXPECT_TRUE(dialogos->registros.last().texto.contains(QString::fromUtf8(c.mensagem)))
                << dialogos->registros.last().texto.toStdString();
        }
        // Back to a cash terminal with stock and version for the next case.
        dados->TerminalCaixa = true;
        parametro("VERSAODF", 4);
        empresa("EXIBE_ESTOQUE_FISCAL", "N");
        empresa("IE", "110.042.490.114");
        motor = novoMotor();
    }
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::Autorizacao), 0);
}

namespace {

// A repository that counts how often the sale is read.
class RepositorioContado : public TRepositorioVenda
{
public:
    TVenda Ler(TDados& dados, int codigo) override
    {
        ++vendas;
        return TRepositorioVenda::Ler(dados, codigo);
    }
    std::vector<TPagamentoVenda> LerPagamentos(TDados& dados, int codigo) override
    {
        ++pagamentos;
        return TRepositorioVenda::LerPagamentos(dados, codigo);
    }
    int vendas = 0;
    int pagamentos = 0;
};

} // namespace

// Issuing a receipt reads the sale once, whatever the outcome: the receipt rows, every build of
// the document (again after a send without answer, under a new number) and the sale's finish use
// what was read. Only a step that changes the sale makes it read again: the fiscal stock dialog
// that changed items (the sale) and the card binding of Ceará (its payment lines alone).
TEST_F(NFCeEmissaoTest, UmaEmissaoLeAVendaUmaVez)
{
    SefazLocal::Roteiro lento(SefazLocal::Forma::Atrasar);
    lento.atrasoMs = 6000;
    SefazLocal::Roteiro duplicada;
    duplicada.cStatProtocolo = 539;
    struct Caso
    {
        const char* nome;
        std::function<void(int venda, TServicosEmissaoNFCe&)> preparar;
        int vendas;
        int pagamentos;
        const char* situacao;
        // The send's time-out: short only where the authority's answer is late on purpose; an
        // answer that comes must not be cut off by a slow machine.
        int tempoLimiteMs = 30000;
    };
    const std::vector<Caso> casos{
        {"autorizada", [](int, TServicosEmissaoNFCe&) {}, 1, 0, "T"},
        // The key's consultation is late too: answered in time it could find the late document
        // authorised, a receipt as good, but not the path this case is about.
        {"sem resposta: outro numero, documento refeito offline",
         [&](int, TServicosEmissaoNFCe&) {
             sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
             sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, lento);
         },
         1, 0, "O", 3000},
        {"duplicidade consultada",
         [&](int, TServicosEmissaoNFCe&) { sefaz.programar(SefazLocal::Servico::Autorizacao, duplicada); }, 1, 0, "D"},
        {"estoque fiscal: o operador mudou os itens",
         [&](int v, TServicosEmissaoNFCe& s) {
             empresa("EXIBE_ESTOQUE_FISCAL", "S");
             exec("UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO = 2");
             dados->Commit();
             s.EstoqueFiscal = [this](int venda) {
                 exec("UPDATE VENDAS_DETALHE SET ID_PRODUTO = 3 WHERE FKVENDA = ? AND ID_PRODUTO = 2", {venda});
                 dados->Commit();
                 return true;
             };
             Q_UNUSED(v);
         },
         2, 0, "T"},
        {"vinculacao do cartao no Ceara",
         [&](int v, TServicosEmissaoNFCe& s) {
             // A shop of Fortaleza, issuing at Ceará's authority.
             empresa("UF", "CE");
             empresa("ID_UF", 23);
             empresa("ID_CIDADE", 2304400);
             empresa("CIDADE", "FORTALEZA");
             empresa("IE", "060000015");
             empresa("OBRIG_VINC_PAG", "S");
             motor->Configuracoes().WebServices().SetUF(QStringLiteral("CE"));
             exec("UPDATE VENDAS_FPG SET ID_FORMA = 3, TIPO = 'E' WHERE VENDAS_MASTER = ?", {v});
             dados->Commit();
             s.VincularPagamentosCartao = [this](int venda) {
                 exec(
                     "UPDATE VENDAS_FPG SET CODIGOAUTORIZACAO = 'VINC77', CNPJ_ADQUIRENTE = '01027058000191' WHERE VENDAS_MASTER = ?",
                     {venda});
                 dados->Commit();
             };
         },
         1, 1, nullptr},
    };
    int v = 90;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++v;
        motor = novoMotor();
        venda(v, {{1, "1", "10.00"}, {2, "2", "12.00"}});
        pagamento(v, 1, "22.00");
        TServicosEmissaoNFCe s = servicos();
        c.preparar(v, s);
        RepositorioContado repositorio;
        emissao = std::make_unique<TEmissaoNFCe>(*dados, *motor, log.get(), s, &repositorio);
        emissao->TempoLimiteMs = c.tempoLimiteMs;
        try {
            emissao->cxTransmitirClick(v);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(repositorio.vendas, c.vendas);
        EXPECT_EQ(repositorio.pagamentos, c.pagamentos);
        const QVariantMap cupom = cupomDaVenda(v);
        if (c.situacao) {
            EXPECT_EQ(cupom["SITUACAO"].toString().trimmed(), c.situacao);
        }
        EXPECT_EQ(situacaoVenda(v), "F");
        if (c.vendas == 2) {
            // The receipt has the items as the operator left them.
            EXPECT_EQ(
                contar("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 3", {cupom["CODIGO"]}), 1);
            EXPECT_EQ(
                contar("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 2", {cupom["CODIGO"]}), 0);
        }
        if (c.pagamentos == 1) {
            // The document has the card line as the binding left it.
            ASSERT_EQ(motor->NotasFiscais().Count(), 1);
            EXPECT_EQ(motor->NotasFiscais()[0].NFe().pag[0].cAut, "VINC77");
        }
        empresa("EXIBE_ESTOQUE_FISCAL", "N");
        empresa("UF", "SP");
        empresa("ID_UF", 35);
        empresa("ID_CIDADE", 3550308);
        empresa("CIDADE", "SAO PAULO");
        empresa("IE", "110.042.490.114");
        empresa("OBRIG_VINC_PAG", "N");
    }

    // A stored key consulted before sending again, the document built again for its outcome.
    ++v;
    motor = novoMotor();
    venda(v, {{1, "1", "10.00"}});
    pagamento(v, 1, "10.00");
    ASSERT_EQ(emitir(v).situacao, "T");
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'O', PROTOCOLO = NULL, FLAG = NULL, ABERTO = NULL WHERE FK_VENDA = ?", {v});
    exec("UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = ?", {v});
    dados->Commit();
    motor = novoMotor();
    RepositorioContado repositorio;
    emissao = std::make_unique<TEmissaoNFCe>(*dados, *motor, log.get(), servicos(), &repositorio);
    emissao->TempoLimiteMs = 30000;
    EXPECT_EQ(emissao->cxTransmitirClick(v).situacao, "T");
    EXPECT_EQ(repositorio.vendas, 1);
    EXPECT_EQ(repositorio.pagamentos, 0);
}
