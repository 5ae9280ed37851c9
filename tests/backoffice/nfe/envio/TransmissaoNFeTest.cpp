// F3 "Transmitir" of the NF-e form on the demonstration shop against the local tax authority in
// strict mode (mutual TLS, every request checked against the official schemas and with xmlsec1):
// each kind of answer ends in one status of the NF-e row, contingency signs and stores without
// sending, and returns that do not name their origin items are refused from 1 September 2026.
#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/TransmissaoNFe.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscTimeZone.h"
#include "common/cripto/Crypt.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/FiscRelogio.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/TestPki.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/lojademo/LojaDemoNFeTeste.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

using testsupport::SefazLocal;

namespace {

struct RelogioSemEspera : TFiscRelogio
{
    void Aguardar(int) override {}
};

class TransmissaoNFe : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        Dados = dados.get();
        TTimeZoneConf tz;
        tz.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(tz);
        // A clock that stands still: the same note built twice is the same document.
        QDateTime agora = QDateTime::currentDateTime();
        agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
        ambiente.emplace(std::make_unique<TAmbienteFixo>(agora));
        testsupport::MontarLojaDemonstracao(*dados, pasta.path());
        // The shop's settings as the settings form leaves them, with the test authority's certificate.
        const auto& pki = testsupport::TestPki::get();
        exec("UPDATE VENDAS_PARAMETROS SET CAMINHO_CERTIFICADO = ?, SENHACERTIFICADO = ?, AGUARDAR = 1, "
             "TENTATIVAS = 1, INTERVALO = 1, PATHSALVARNFE = ?, PATHENVIADA_NFE = ?, FORMAEMISSAO = 0 "
             "WHERE EMPRESA = 1",
             {pki.clientePfxFile, TCrypt::Crypt(QStringLiteral("C"), QString::fromUtf8(pki.senha)),
              QDir(pasta.path()).filePath(QStringLiteral("salvar")),
              QDir(pasta.path()).filePath(QStringLiteral("enviadas"))});
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        sefaz.setEstrito(true);
        sefaz.iniciar();
        ini = QDir(pasta.path()).filePath(QStringLiteral("FiscServicos.ini"));
        sefaz.gravarDiretorio(ini);
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        nfe = std::make_unique<TEdicaoNFe>(*dados, *estoque);
        TServicosTransmissaoNFe s;
        s.Aguardar = [this](const QString& texto, const std::function<void()>& trabalho) {
            esperas << texto;
            trabalho();
        };
        s.PrepararMotor = [this](TFiscNFeServicos& m) {
            m.Configuracoes().Arquivos().SetIniServicos(ini);
            m.Configuracoes().WebServices().SetTimeOut(tempoLimiteMs);
            m.SetRelogio(relogioMotor);
        };
        s.Hoje = [this] { return hoje; };
        transmissao = std::make_unique<TTransmissaoNFe>(*nfe, std::move(s));
    }

    void TearDown() override
    {
        transmissao.reset();
        nfe.reset();
        DMEstoque = nullptr;
        estoque.reset();
        sefaz.liberar();
        Dados = nullptr;
        ambiente.reset();
        DefinirTimeZoneGlobal(fusoAntes);
        TCofre::DefinirPasta(QString());
        BancoTeste::TearDown();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QSqlRecord nota(int codigo)
    {
        QSqlQuery q = dados->Executa(QStringLiteral("SELECT * FROM NFE_MASTER WHERE CODIGO = ?"), {codigo});
        return q.next() ? q.record() : QSqlRecord();
    }
    QString situacao(int codigo) { return nota(codigo).value("SITUACAO").toString().trimmed(); }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
    QString juntas() const { return mensagens().join(QStringLiteral(" | ")); }

    // A new NF-e for customer 2 with a grocery item, saved as F2 saves it (transmission enabled).
    int compor(const char* finalidade = "0")
    {
        TAberturaNFe a;
        EXPECT_TRUE(nfe->Abrir(a));
        nfe->DefinirMaster(QStringLiteral("ID_CLIENTE"), 2);
        if (QByteArray(finalidade) != "0") nfe->DefinirMaster(QStringLiteral("FINALIDADE"), QString::fromLatin1(finalidade));
        nfe->GravarMaster();
        if (QByteArray(finalidade) == "3")
            nfe->AdicionarReferencia(QStringLiteral("35260811222333000181550010000000121000000129"));
        nfe->InserirItem();
        nfe->DefinirItem(QStringLiteral("ID_PRODUTO"), 1);
        nfe->DefinirItem(QStringLiteral("QTD"), Currency::parse(QStringLiteral("3")).value().toVariant());
        try {
            nfe->GravarItem();
        } catch (const ENCMNaoEncontrado&) {
            // The item stays saved; the notice is the form's.
        }
        nfe->Gravar();
        return nfe->Codigo();
    }
    // F3 as the form presses it: a refusal of the transmission is shown by the form.
    bool f3()
    {
        try {
            return transmissao->Transmitir();
        } catch (const EEdicaoNFe& e) {
            erros << e.Message();
            return false;
        }
    }
    // Every request the authority received was inside its schema and correctly signed.
    void requisicoesValidas()
    {
        for (const auto& r : sefaz.requisicoes()) {
            EXPECT_TRUE(r.errosSchema.isEmpty()) << r.raiz.toStdString() << ": " << r.errosSchema.join("; ").toStdString();
            EXPECT_TRUE(r.errosAssinatura.isEmpty())
                << r.raiz.toStdString() << ": " << r.errosAssinatura.join("; ").toStdString();
        }
    }
    static void assinaturaValida(const QString& xml)
    {
        const auto x = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
    }
    int envios() { return sefaz.contar(SefazLocal::Servico::Autorizacao); }
    int consultas() { return sefaz.contar(SefazLocal::Servico::ConsultaProtocolo); }

    std::optional<TServico<TAmbiente>::Troca> ambiente;
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    testsupport::RaizesDeTeste raizes;
    SefazLocal sefaz;
    QString ini;
    int tempoLimiteMs = 20000;
    QDate hoje{2026, 8, 1};
    std::shared_ptr<RelogioSemEspera> relogioMotor = std::make_shared<RelogioSemEspera>();
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TEdicaoNFe> nfe;
    std::unique_ptr<TTransmissaoNFe> transmissao;
    QStringList esperas;
    QStringList erros;
};

} // namespace

// Each kind of answer of the authority, and of its consultation when it is asked, ends in one status.
TEST_F(TransmissaoNFe, CadaRespostaDaSefazTemSuaSituacao)
{
    struct Caso
    {
        const char* nome;
        int cStatNota;     // the document's protocol status decided by the authority (0: authorised)
        bool semResposta;  // the answer of the send comes after the client gave up
        int cStatConsulta; // the consultation's answer (0: the authority's own)
        const char* situacao;
        bool autorizada; // CHAVE, PROTOCOLO and the processed document stored
        const char* mensagem;
    } casos[] = {
        {"autorizada", 0, false, 0, "2", true, "Nota Transmitida com sucesso!"},
        {"autorizada fora do prazo", 150, false, 0, "2", true, "cStat 150"},
        {"denegada 110", 110, false, 0, "6", false, nullptr},
        {"denegada 301", 301, false, 0, "6", false, nullptr},
        {"denegada 302", 302, false, 0, "6", false, nullptr},
        {"denegada 303", 303, false, 0, "6", false, nullptr},
        {"cancelada", 101, false, 0, "3", false, nullptr},
        {"inutilizada 563", 563, false, 0, "5", false, nullptr},
        {"inutilizada no envio 206", 206, false, 0, "5", false, nullptr},
        {"duplicidade consultada 613", 204, false, 613, "4", false, nullptr},
        {"duplicidade 613 no envio", 613, false, 217, "4", false, nullptr},
        {"rejeicao 225", 225, false, 0, "1", false, "Falha no Schema XML"},
        {"sem resposta consulta autoriza", 0, true, 0, "2", true, "Nota Fiscal trasmitida com sucesso"},
        {"sem resposta consulta 150", 150, true, 0, "2", true, "Nota Fiscal trasmitida com sucesso"},
        {"sem resposta consulta denegada", 302, true, 0, "6", false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int codigo = compor();
        dialogos->registros.clear();
        esperas.clear();
        erros.clear();
        const int enviosAntes = envios();
        if (c.semResposta) {
            tempoLimiteMs = 1500;
            SefazLocal::Roteiro lento(SefazLocal::Forma::DecidirEAtrasar);
            lento.atrasoMs = 4000;
            lento.cStatProtocolo = c.cStatNota; // what the authority decided and the consultation tells
            sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
        } else if (c.cStatNota != 0) {
            SefazLocal::Roteiro r;
            r.cStatProtocolo = c.cStatNota;
            sefaz.programar(SefazLocal::Servico::Autorizacao, r);
        }
        if (c.cStatConsulta != 0) {
            SefazLocal::Roteiro q;
            q.cStat = c.cStatConsulta;
            q.cStatProtocolo = c.cStatConsulta;
            sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, q);
        }
        f3();
        tempoLimiteMs = 20000;
        EXPECT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
        EXPECT_EQ(situacao(codigo), c.situacao) << juntas().toStdString();
        EXPECT_EQ(envios(), enviosAntes + 1);
        EXPECT_TRUE(mensagens().contains(QString::fromUtf8("Deseja Enviar a NFe ?")));
        EXPECT_EQ(esperas.value(0), "Enviando dados da NFe...");
        const QSqlRecord m = nota(codigo);
        const QString chave = m.value("CHAVE").toString().trimmed();
        // The key is stored as soon as the note is built, whatever the answer.
        ASSERT_EQ(chave.size(), 44);
        if (c.autorizada) {
            EXPECT_TRUE(sefaz.autorizada(chave));
            EXPECT_EQ(m.value("PROTOCOLO").toString().trimmed(), sefaz.protocoloDe(chave).nProt);
            EXPECT_EQ(m.value("FLAG").toString().trimmed(), "N");
            const QString xml = m.value("XML").toString();
            EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(200).toStdString();
            EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"NFe") + chave));
            assinaturaValida(xml);
        } else {
            EXPECT_TRUE(m.value("PROTOCOLO").toString().trimmed().isEmpty() || QString(c.situacao) == "6");
        }
        if (c.semResposta) {
            EXPECT_TRUE(esperas.contains("Consultando NFe...")) << esperas.join(" | ").toStdString();
        }
        if (c.semResposta && c.autorizada) {
            EXPECT_EQ(transmissao->NumNFe(), m.value("NUMERO").toString().trimmed());
        }
        if (c.mensagem) {
            EXPECT_TRUE(juntas().contains(QString::fromUtf8(c.mensagem))) << juntas().toStdString();
        }
    }
    requisicoesValidas();
}

// A duplicate is never taken on its word: the consultation of the note's own key decides.
TEST_F(TransmissaoNFe, Duplicidade204ConsultadaAutorizaComOProtocoloDaPrimeira)
{
    const int codigo = compor();
    // The authority decides and keeps the note, but neither its answer nor the consultation arrive.
    tempoLimiteMs = 1500;
    SefazLocal::Roteiro lento(SefazLocal::Forma::DecidirEAtrasar);
    lento.atrasoMs = 4000;
    sefaz.programar(SefazLocal::Servico::Autorizacao, lento);
    sefaz.programar(SefazLocal::Servico::ConsultaProtocolo, SefazLocal::Roteiro(SefazLocal::Forma::FecharConexao));
    f3();
    sefaz.liberar();
    EXPECT_EQ(situacao(codigo), "1") << juntas().toStdString();
    const QString chave = nota(codigo).value("CHAVE").toString().trimmed();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(sefaz.autorizada(chave));
    EXPECT_EQ(transmissao->NumNFe(), "0");
    // F3 again: the same note (same key) is a duplicate at the authority, consulted as authorised.
    tempoLimiteMs = 20000;
    dialogos->registros.clear();
    f3();
    EXPECT_EQ(situacao(codigo), "2") << juntas().toStdString();
    EXPECT_EQ(envios(), 2);
    const QSqlRecord m = nota(codigo);
    EXPECT_EQ(m.value("CHAVE").toString().trimmed(), chave);
    EXPECT_EQ(m.value("PROTOCOLO").toString().trimmed(), sefaz.protocoloDe(chave).nProt);
    assinaturaValida(m.value("XML").toString());
    requisicoesValidas();
}

// "No" to the question: nothing goes out, the key and XML built stay, F3 can be pressed again.
TEST_F(TransmissaoNFe, NaoEnviarDeixaAChaveEAbre)
{
    const int codigo = compor();
    dialogos->respostas << 0; // "Não"
    f3();
    EXPECT_EQ(envios(), 0);
    EXPECT_EQ(situacao(codigo), "1");
    EXPECT_EQ(nota(codigo).value("CHAVE").toString().trimmed().size(), 44);
    EXPECT_FALSE(nota(codigo).value("XML").toString().isEmpty());
    EXPECT_TRUE(nfe->Controles().transmitir);
}

// Contingency signs and stores "7" without sending; while the form is still contingency the note is
// refused; back to normal it goes out as stored, so the key authorised is the one printed.
TEST_F(TransmissaoNFe, ContingenciaGuardaEDepoisEnviaAMesmaChave)
{
    exec("UPDATE VENDAS_PARAMETROS SET FORMAEMISSAO = 1 WHERE EMPRESA = 1");
    dados->Commit();
    const int codigo = compor();
    exec("UPDATE NFE_MASTER SET MOTIVO_CONTIGENCIA = 'SEFAZ FORA DO AR DESDE CEDO' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    nfe->Master().Recarregar();
    f3();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    EXPECT_EQ(situacao(codigo), "7") << juntas().toStdString();
    EXPECT_EQ(envios(), 0);
    const QString chave = nota(codigo).value("CHAVE").toString().trimmed();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(34, 1), "2"); // tpEmis of the contingency in the key
    const QString xml = nota(codigo).value("XML").toString();
    assinaturaValida(xml);

    dialogos->registros.clear();
    f3();
    EXPECT_TRUE(mensagens().contains(QString::fromUtf8("Nota já foi transmitida em modo de CONTINGÊNCIA!!!")))
        << juntas().toStdString();
    EXPECT_EQ(situacao(codigo), "7");
    EXPECT_EQ(nota(codigo).value("XML").toString(), xml);
    EXPECT_EQ(envios(), 0);

    exec("UPDATE VENDAS_PARAMETROS SET FORMAEMISSAO = 0 WHERE EMPRESA = 1");
    dados->Commit();
    dialogos->registros.clear();
    f3();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    EXPECT_EQ(envios(), 1);
    EXPECT_EQ(situacao(codigo), "2") << juntas().toStdString();
    EXPECT_TRUE(sefaz.autorizada(chave));
    EXPECT_EQ(nota(codigo).value("CHAVE").toString().trimmed(), chave);
    EXPECT_EQ(nota(codigo).value("PROTOCOLO").toString().trimmed(), sefaz.protocoloDe(chave).nProt);
    requisicoesValidas();
}

// A return whose items do not name their origin item: warned and sent before 1 September 2026,
// refused from that day with nothing stored or sent.
TEST_F(TransmissaoNFe, DevolucaoSemItemDeOrigemPelaData)
{
    struct Caso
    {
        QDate hoje;
        bool envia;
        const char* mensagem;
    } casos[] = {
        {QDate(2026, 8, 31), true, "Aviso: a partir de 01/09/2026"},
        {QDate(2026, 9, 1), false, "desde 01/09/2026 a SEFAZ recusa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hoje.toString(Qt::ISODate).toStdString());
        hoje = c.hoje;
        const int codigo = compor("3");
        const int antes = envios();
        dialogos->registros.clear();
        f3();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
        EXPECT_TRUE(juntas().contains(QString::fromUtf8(c.mensagem))) << juntas().toStdString();
        EXPECT_EQ(envios(), antes + (c.envia ? 1 : 0));
        if (c.envia) {
            EXPECT_EQ(situacao(codigo), "2") << juntas().toStdString();
        } else {
            EXPECT_EQ(situacao(codigo), "1");
            EXPECT_TRUE(nota(codigo).value("CHAVE").toString().trimmed().isEmpty());
            EXPECT_TRUE(nota(codigo).value("XML").isNull() || nota(codigo).value("XML").toString().isEmpty());
        }
    }
    requisicoesValidas();
}

// A company without NF-e settings: the message, nothing built.
TEST_F(TransmissaoNFe, SemParametros)
{
    const int codigo = compor();
    exec("DELETE FROM VENDAS_PARAMETROS WHERE EMPRESA = 1");
    dados->Commit();
    f3();
    EXPECT_TRUE(mensagens().contains(QString::fromUtf8("Configure os parametros para emissão da NF-e!")))
        << juntas().toStdString();
    EXPECT_TRUE(nota(codigo).value("CHAVE").toString().trimmed().isEmpty());
    EXPECT_EQ(envios(), 0);
}

// The explanation of a rejection: the translator's text with the context line, each CFOP once.
TEST_F(TransmissaoNFe, RejeicaoExplicadaComCfopUmaVez)
{
    const int codigo = compor();
    nfe->InserirItem();
    nfe->DefinirItem(QStringLiteral("ID_PRODUTO"), 2);
    try {
        nfe->GravarItem();
    } catch (const ENCMNaoEncontrado&) {
    }
    nfe->Gravar();
    SefazLocal::Roteiro r;
    r.cStatProtocolo = 225;
    sefaz.programar(SefazLocal::Servico::Autorizacao, r);
    f3();
    EXPECT_EQ(situacao(codigo), "1");
    const QString texto = mensagens().isEmpty() ? QString() : mensagens().last();
    EXPECT_TRUE(texto.contains("SP para SP (interna) - CFOP 5102 - cliente nao contribuinte - consumidor final: sim"))
        << texto.toStdString();
    EXPECT_EQ(texto.count("5102"), 1) << texto.toStdString();
    EXPECT_TRUE(nfe->Controles().transmitir);
}
