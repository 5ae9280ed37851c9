// The MDF-e list's actions at the local authority (strict, mutual TLS): the cancellation of an
// open row that has a key asks the authority first, the 24-hour question by date, the later
// events numbered after every event of the manifest (each request passing the event schemas), an
// alphanumeric-CNPJ key included intact, and the closing of the manifests found open for the
// company without touching another company's rows.
#include "backoffice/transporte/mdfe/lista/EncerrarMDFe.h"
#include "backoffice/transporte/mdfe/lista/ListaMDFe.h"
#include "fiscal/mdfe/print/FiscMDFeDAMDFe.h"

#include "common/integracao/TalvaneSelo.h"
#include "common/relatorios/WhatsApp.h"
#include "fiscal/engine/FiscRelogio.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/dmmdfe/BaseDmMDFe.h"
#include "tests/support/mdfe/FixturesMDFe.h"
#include "tests/support/mdfe/LinhasMDFe.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace transporte;

namespace {

class RelogioFixo : public TFiscRelogio
{
public:
    QDateTime agora;
    QDateTime Agora() const override { return agora; }
};

class ListaMDFeSefazTeste : public mdfefixtures::BaseDmMDFe
{
protected:
    void SetUp() override
    {
        BaseDmMDFe::SetUp();
        mdfefixtures::semearCadastros(*dados);
        dados->Executa(QStringLiteral("UPDATE EMPRESA SET ID_CIDADE = 3550308 WHERE CODIGO = 7"));
        dados->AbreEmpresa();
        relogio.agora = QDateTime::currentDateTime();
    }
    // A manifest authorised at the local authority with its row (`situacao`, `comProtocolo`).
    QString autorizado(int codigo, int numero, const char* situacao, bool comProtocolo, const QDate& emissao = {})
    {
        mdfe->ConfiguraMDFe();
        mdfe->FiscMDFe.Limpar();
        TManifestoMDFe& m = mdfe->FiscMDFe.Adicionar();
        mdfefixtures::rodoviario(m.MDFe(), numero);
        EXPECT_EQ(mdfe->FiscMDFe.Enviar().cStat, 100);
        const QString chave = m.MDFe().Chave();
        dados->Executa(QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, NUMERO_MDFE, SITUACAO, DATA, DATA_EMISSAO, "
                                      "CHAVE, PROTOCOLO, XML, TIPO, ID_ORIGEM, ID_DESTINO) VALUES (?, 7, ?, ?, ?, ?, ?, ?, ?, "
                                      "'TAC', 901, 902)"),
                       {codigo, numero, QString::fromLatin1(situacao), QDate::currentDate(),
                        emissao.isValid() ? QVariant(emissao) : QVariant(QMetaType(QMetaType::QDate)), chave,
                        comProtocolo ? QVariant(m.MDFe().protMDFe.nProt) : QVariant(QMetaType(QMetaType::QString)),
                        m.XMLProcessado().isEmpty() ? m.XMLAssinado() : m.XMLProcessado()});
        return chave;
    }
    QString situacao(int codigo)
    {
        return dados->Valor(QStringLiteral("SELECT SITUACAO FROM MDFE_MASTER WHERE CODIGO = ?"), {codigo}).toString().trimmed();
    }
    QStringList textos()
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        dialogos->registros.clear();
        return t;
    }
    void requisicoesValidas()
    {
        for (const auto& r : sefaz.requisicoes()) {
            EXPECT_TRUE(r.errosSchema.isEmpty()) << r.raiz.toStdString() << ": " << r.errosSchema.join('\n').toStdString();
            EXPECT_TRUE(r.errosAssinatura.isEmpty());
        }
    }
    int eventos(int tipo)
    {
        return dados->Valor(QStringLiteral("SELECT COUNT(*) FROM MDFE_EVENTOS WHERE TIPO_EVENTO = ?"), {tipo}).toInt();
    }
    void cidades()
    {
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CIDADE (CODIGO, COD_IBGE, DESCRICAO) VALUES (901, '3550308', "
                                      "'SAO PAULO') MATCHING (CODIGO)"));
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CIDADE (CODIGO, COD_IBGE, DESCRICAO) VALUES (902, '3304557', "
                                      "'RIO DE JANEIRO') MATCHING (CODIGO)"));
    }
    RelogioFixo relogio;
};

QString textoDoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// An open row whose key the authority authorised is cancelled by event (135, "C"); an open row
// whose key it does not know is cancelled locally with nothing sent.
TEST_F(ListaMDFeSefazTeste, CancelarAbertoComChaveConsultaAntes)
{
    cidades();
    autorizado(1, 61, "A", false);
    TListaMDFe l(*dados, &relogio);
    dialogos->respostas = {1, QStringLiteral("MANIFESTO EMITIDO COM ERRO")};
    EXPECT_TRUE(l.Cancelar(1, *mdfe));
    EXPECT_EQ(situacao(1), QStringLiteral("C"));
    EXPECT_EQ(eventos(110111), 1);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT CSTAT FROM MDFE_EVENTOS WHERE TIPO_EVENTO = 110111")).toInt(), 135);
    EXPECT_FALSE(dados->Valor(QStringLiteral("SELECT PROTOCOLO FROM MDFE_MASTER WHERE CODIGO = 1")).toString().isEmpty());

    // A key never sent: 217 at the authority, the row cancelled here, no event.
    TMDFe nunca;
    mdfefixtures::rodoviario(nunca, 999);
    MDFeUtil::GerarChave(nunca);
    const QString desconhecida = nunca.Chave();
    dados->Executa(QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, NUMERO_MDFE, SITUACAO, DATA, CHAVE) "
                                  "VALUES (2, 7, 999, 'A', CURRENT_DATE, ?)"),
                   {desconhecida});
    const int antes = int(sefaz.requisicoes().size());
    dialogos->respostas = {1};
    EXPECT_TRUE(l.Cancelar(2, *mdfe));
    EXPECT_EQ(situacao(2), QStringLiteral("C"));
    EXPECT_EQ(eventos(110111), 1);
    EXPECT_EQ(int(sefaz.requisicoes().size()), antes + 1); // the query only
    requisicoesValidas();
}

// The 24-hour question by the stored date: a manifest of yesterday is asked about from today
// 00:00; answering No sends nothing; a short justification is refused.
TEST_F(ListaMDFeSefazTeste, CancelarTransmitidoPerguntaPelaData)
{
    cidades();
    const QDate hoje = QDate::currentDate();
    autorizado(1, 62, "T", true, hoje.addDays(-1));
    relogio.agora = QDateTime(hoje, QTime(0, 0));
    TListaMDFe l(*dados, &relogio);
    const int antes = int(sefaz.requisicoes().size());
    dialogos->respostas = {1, 0};
    EXPECT_FALSE(l.Cancelar(1, *mdfe));
    const QStringList t = textos();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[1], QStringLiteral("Este MDFe foi emitido ha mais de 24 horas.\nA SEFAZ rejeita cancelamento apos esse prazo "
                                   "(cStat 220 ou similar).\n\nTentar mesmo assim?"));
    dialogos->respostas = {1, 1, QStringLiteral("CURTA DEMAIS")};
    EXPECT_FALSE(l.Cancelar(1, *mdfe));
    EXPECT_TRUE(textos().contains(QString::fromUtf8("A Justificativa deve ter no mínimo 15 caracteres!")));
    EXPECT_EQ(int(sefaz.requisicoes().size()), antes);
    EXPECT_EQ(situacao(1), QStringLiteral("T"));

    // Same day: no question, straight to the justification.
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET DATA_EMISSAO = ? WHERE CODIGO = 1"), {hoje});
    dialogos->respostas = {1, QStringLiteral("MANIFESTO EMITIDO COM ERRO")};
    EXPECT_TRUE(l.Cancelar(1, *mdfe));
    EXPECT_EQ(textos().size(), 2);
    EXPECT_EQ(situacao(1), QStringLiteral("C"));
    requisicoesValidas();
}

// Driver (1) and DF-e (2) inclusions, then a DF-e of an alphanumeric-CNPJ key as sequence 3, sent
// intact; every request passes the event schemas.
TEST_F(ListaMDFeSefazTeste, EventosNumeradosEChaveAlfanumerica)
{
    cidades();
    const QString chave = autorizado(1, 63, "T", true, QDate::currentDate());
    TListaMDFe l(*dados, &relogio);
    dialogos->respostas = {QStringLiteral("MARIA SOUZA"), QStringLiteral("123.456")};
    EXPECT_FALSE(l.IncluirCondutor(1, *mdfe));
    EXPECT_TRUE(textos().contains(QString::fromUtf8("CPF inválido!")));
    dialogos->respostas = {QStringLiteral("MARIA SOUZA"), QStringLiteral("390.533.447-05")};
    EXPECT_TRUE(l.IncluirCondutor(1, *mdfe));
    dialogos->respostas = {mdfefixtures::kChaveNFe};
    EXPECT_TRUE(l.IncluirDFe(1, *mdfe));
    EXPECT_EQ(l.ProximoSeqEvento(chave), 3);
    const QString alfa = QStringLiteral("352612AB12CD34EF5601550010000004561000004567");
    dialogos->respostas = {alfa.toLower()};
    EXPECT_TRUE(l.IncluirDFe(1, *mdfe));
    textos();
    QSqlQuery q = dados->Executa(QStringLiteral("SELECT TIPO_EVENTO, N_SEQ_EVENTO, CSTAT FROM MDFE_EVENTOS ORDER BY N_SEQ_EVENTO"));
    QList<QList<int>> r;
    while (q.next()) r << QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    EXPECT_EQ(r, (QList<QList<int>>{{110114, 1, 135}, {110115, 2, 135}, {110115, 3, 135}}));
    bool intacta = false;
    for (const auto& req : sefaz.requisicoes())
        if (req.mensagem.contains(QStringLiteral("<nSeqEvento>3</nSeqEvento>")))
            intacta = req.mensagem.contains(QStringLiteral("<chNFe>") + alfa + QStringLiteral("</chNFe>"));
    EXPECT_TRUE(intacta);
    requisicoesValidas();

    // A closed manifest: the events of a transmitted one refuse, the cancellation of the closing
    // reaches the engine's message.
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = 'E' WHERE CODIGO = 1"));
    EXPECT_FALSE(l.IncluirDFe(1, *mdfe));
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("Apenas MDFe Transmitido aceita inclusão de DFe.")});
    dialogos->respostas = {QStringLiteral("ENCERRADO POR ENGANO NO SISTEMA")};
    EXPECT_FALSE(l.CancelarEncerramento(1, *mdfe));
    EXPECT_EQ(textos().value(1), QString::fromUtf8("Protocolo de encerramento não encontrado em mdfe_eventos."));
    dados->Executa(QStringLiteral("INSERT INTO MDFE_EVENTOS (CODIGO, FK_MDFE_MASTER, TIPO_EVENTO, N_SEQ_EVENTO, DH_EVENTO, N_PROT) "
                                  "VALUES (900, 1, 110112, 1, CURRENT_TIMESTAMP, '935260000000001')"));
    dialogos->respostas = {QStringLiteral("ENCERRADO POR ENGANO NO SISTEMA")};
    EXPECT_THROW(l.CancelarEncerramento(1, *mdfe), EFiscException);
}

// Two companies with open manifests: the authority's answer for A replaces A's rows only;
// closing one makes it "E" and takes it out of the list; an empty answer says so.
TEST_F(ListaMDFeSefazTeste, EncerrarNaoEncerradosDaEmpresa)
{
    cidades();
    autorizado(1, 71, "T", true, QDate::currentDate());
    autorizado(2, 72, "T", true, QDate::currentDate());
    for (const char* sql : {"INSERT INTO MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA) VALUES ('B1', 'P1', 8)",
                            "INSERT INTO MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA) VALUES ('B2', 'P2', 8)",
                            "INSERT INTO MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA) VALUES ('VELHA', 'P0', 7)"})
        dados->Executa(QString::fromLatin1(sql));
    auto contar = [&](int empresa) {
        return dados->Valor(QStringLiteral("SELECT COUNT(*) FROM MDFE_ENCERRAR WHERE FK_EMPRESA = ?"), {empresa}).toInt();
    };
    TEncerrarMDFe e(*dados);
    EXPECT_EQ(e.Pesquisar(*mdfe), 2);
    EXPECT_EQ(contar(7), 2);
    EXPECT_EQ(contar(8), 2);
    ASSERT_EQ(e.Linhas().size(), 2u);
    const QString primeira = e.Linhas()[0].chave;
    EXPECT_TRUE(e.Encerrar(0, *mdfe));
    EXPECT_TRUE(textos().contains(QStringLiteral("MDFe encerrado com sucesso!")));
    ASSERT_EQ(e.Linhas().size(), 1u);
    EXPECT_NE(e.Linhas()[0].chave, primeira);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT SITUACAO FROM MDFE_MASTER WHERE CHAVE = ?"), {primeira}).toString().trimmed(),
              QStringLiteral("E"));
    bool noMunicipio = false;
    for (const auto& req : sefaz.requisicoes())
        if (req.mensagem.contains(QStringLiteral("<evEncMDFe>")))
            noMunicipio = req.mensagem.contains(QStringLiteral("<cUF>35</cUF><cMun>3550308</cMun>"));
    EXPECT_TRUE(noMunicipio);

    EXPECT_TRUE(e.Encerrar(0, *mdfe));
    textos();
    EXPECT_EQ(e.Pesquisar(*mdfe), 0);
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("Não existe MDFe para ser ENCERRADA ")});
    EXPECT_EQ(contar(7), 0);
    EXPECT_EQ(contar(8), 2);
    EXPECT_FALSE(e.Encerrar(0, *mdfe));
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("Não existe MDFe para ser ENCERRADA ")});
    requisicoesValidas();
}

// The DAMDFE of a transmitted manifest shows its key, plates, driver and documents; a cancelled
// and a closed one carry their stamps; F11 writes a sealed MENSAGEM_ZAP row with the PDF; the
// period report lists the manifests transmitted in it and says so when there are none.
TEST_F(ListaMDFeSefazTeste, DAMDFEWhatsAppERelatorio)
{
    cidades();
    const QString chave = autorizado(1, 81, "T", true, QDate::currentDate());
    TListaMDFe l(*dados, &relogio);
    const QString pdf = l.Imprimir(1, *mdfe);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(pdf.endsWith(chave + QStringLiteral("-mdfe.PDF")));
    EXPECT_TRUE(QFile::exists(QFileInfo(pdf).absolutePath() + QLatin1Char('/') + chave + QStringLiteral("-mdfe.xml")));
    const QString texto = textoDoPdf(pdf);
    EXPECT_TRUE(texto.contains(TFiscMDFeDAMDFeRL::ChaveFormatada(chave))) << texto.toStdString();
    for (const char* t : {"ABC1D23", "DEF4G56", "JOSE DA SILVA", "RIO DE JANEIRO", "3526 1211 4447 7700 0161 5700 1000 0001 2310 0000 1234"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(texto.contains(QStringLiteral("CANCELADO")));

    struct Caso
    {
        const char* situacao;
        const char* carimbo;
    } casos[] = {{"C", "MDF-e CANCELADO"}, {"E", "MDF-e ENCERRADO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = ? WHERE CODIGO = 1"), {QString::fromLatin1(c.situacao)});
        EXPECT_TRUE(l.Imprimir(1, *mdfe).isEmpty()); // only a transmitted one prints
        const QString p = l.PDF(1, *mdfe, pasta.filePath(QStringLiteral("carimbo") + QString::fromLatin1(c.situacao)), true);
        EXPECT_TRUE(textoDoPdf(p).contains(QString::fromLatin1(c.carimbo)));
    }

    const QByteArray selo = "chave-do-selo-da-loja-para-testes";
    TTalvaneSelo::DefinirChave(selo);
    TWhatsApp::DefinirTrava(pasta.filePath(QStringLiteral("Talvane.lock")));
    TWhatsApp::DefinirCaminhoServidor(pasta.filePath(QStringLiteral("sem-talvane/Talvane")));
    dialogos->respostas = {QStringLiteral("48999998888")};
    const bool enviado = l.EnviarWhatsApp(1, *mdfe);
    TWhatsApp::DefinirTrava({});
    TWhatsApp::DefinirCaminhoServidor({});
    EXPECT_TRUE(enviado);
    QSqlQuery q = dados->Executa(QStringLiteral("SELECT FONE, MENSAGEM, DATA, HORA, SELO, ORIGEM, ANEXO_ARQUIVO FROM MENSAGEM_ZAP"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(TTalvaneSelo::Verificar(selo, q.value(4).toString(), q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                        q.value(3).toTime().toString(QStringLiteral("HH:mm:ss"))));
    TTalvaneSelo::DefinirChave({});
    EXPECT_EQ(q.value(1).toString(), QString::fromUtf8("Conforme solicitado, segue o MDF-e número 81."));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("MDFE"));
    EXPECT_TRUE(q.value(6).toByteArray().startsWith("%PDF")); // the DAMDFE itself
    textos();

    // The report filters DATA_EMISSAO: a manifest made in the period but transmitted before it
    // is left out.
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET SITUACAO = 'T' WHERE CODIGO = 1"));
    dados->Executa(QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, NUMERO_MDFE, SITUACAO, DATA, DATA_EMISSAO, "
                                  "VALOR_CARGA) VALUES (2, 7, 82, 'E', CURRENT_DATE, ?, 10)"),
                   {l.de.addDays(-1)});
    const QString rel = pasta.filePath(QStringLiteral("lista.pdf"));
    EXPECT_TRUE(l.Relatorio(rel));
    const QString tr = textoDoPdf(rel);
    EXPECT_TRUE(tr.contains(QStringLiteral("TRANSMITIDA")));
    EXPECT_FALSE(tr.contains(QStringLiteral("ENCERRADA")));
    l.de = l.ate = QDate(2001, 1, 1);
    EXPECT_FALSE(l.Relatorio(rel));
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Nenhum MDFe Transmitido/Encerrado/Cancelado/Duplicado no periodo 01/01/2001 a "
                                                   "01/01/2001.")});
}

// A duplicate whose authorisation answer was lost is recovered from the authority: "T" with the
// protocol and the key; a row without document is refused with a message and stays.
TEST_F(ListaMDFeSefazTeste, RecuperarAutorizacaoPerdida)
{
    cidades();
    const QString chave = autorizado(1, 91, "D", false);
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET CHAVE = NULL WHERE CODIGO = 1"));
    TListaMDFe l(*dados, &relogio);
    EXPECT_TRUE(l.Recuperar(1, *mdfe));
    QSqlQuery q = dados->Executa(QStringLiteral("SELECT SITUACAO, CHAVE, PROTOCOLO, DATA_EMISSAO FROM MDFE_MASTER WHERE CODIGO = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("T"));
    EXPECT_EQ(q.value(1).toString().trimmed(), chave);
    EXPECT_FALSE(q.value(2).toString().trimmed().isEmpty());
    EXPECT_EQ(q.value(3).toDate(), relogio.agora.date());

    dados->Executa(QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, NUMERO_MDFE, SITUACAO, DATA) "
                                  "VALUES (2, 7, 92, 'D', CURRENT_DATE)"));
    EXPECT_FALSE(l.Recuperar(2, *mdfe));
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("Este MDFe não tem documento gerado para consultar.")});
    EXPECT_EQ(situacao(2), QStringLiteral("D"));
}
