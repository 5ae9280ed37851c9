// The CT-e OS without windows: numbering shared with road rows, the save and its checks, the
// document built from the row (signed, checked by the official CT-e OS schemas with xmllint and by
// xmlsec1), the transmission at the local tax authority in strict mode over mutual TLS, and the
// list with its search and the buttons by status.
#include "backoffice/transporte/cte/CTeOS.h"
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "fiscal/cte/services/FiscCTe.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"

#include <gtest/gtest.h>

using namespace ctetestes;
using testsupport::SefazLocal;
using transporte::TEdicaoCTeOS;
using transporte::TListaCTeOS;

namespace {


class CTeOSTeste : public BaseCTe
{
protected:
    void SetUp() override
    {
        BaseCTe::SetUp();
        prepararOS();
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    void inserirCTe(int codigo, int numero, int modelo, int serie = 1, int empresa = 7, const char* situacao = "T",
                    QDate data = QDate::currentDate())
    {
        dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, TOTAL) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 10)",
                       {codigo, empresa, numero, serie, modelo, QString::fromLatin1(situacao), data});
    }
    void compor(TEdicaoCTeOS& e) { comporOS(e); }
};

} // namespace

// The number of a new CT-e OS: the company's and series' largest over road and OS rows plus one;
// 1 for the first (the road CT-e's configured first number is not used).
TEST_F(CTeOSTeste, NumeracaoCompartilhadaComRodoviario)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        int esperado;
    } casos[] = {
        {"primeiro da serie", [this] { definir(QStringLiteral("CTE_NUMERO"), QStringLiteral("500")); }, 1},
        {"depois do rodoviario 41", [this] { inserirCTe(1, 41, 57); }, 42},
        {"depois de um OS", [this] { inserirCTe(1, 9, 67); inserirCTe(2, 7, 57); }, 10},
        {"outra serie e outra empresa nao contam", [this] { inserirCTe(1, 90, 57, 2); inserirCTe(2, 80, 67, 1, 8); }, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("DELETE FROM CTE_MASTER");
        c.preparar();
        TEdicaoCTeOS e(*dados);
        compor(e);
        EXPECT_EQ(e.Inteiro("NUMERO"), c.esperado);
        ASSERT_TRUE(e.Gravar()) << mensagens().join('\n').toStdString();
        EXPECT_EQ(dados->Valor("SELECT NUMERO FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toInt(), c.esperado);
        EXPECT_EQ(dados->Valor("SELECT MODELO FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toInt(), 67);
    }
}

// A new row starts open, with the charter of people as its service and no TAF nor state
// registration (nothing is sent that the user did not give).
TEST_F(CTeOSTeste, NovoComPadroes)
{
    TEdicaoCTeOS e(*dados);
    e.Novo();
    EXPECT_EQ(e.Situacao(), "1");
    EXPECT_EQ(e.Inteiro("MODELO"), 67);
    EXPECT_EQ(e.Inteiro("TIPOSERVICO"), 5);
    EXPECT_EQ(e.Inteiro("SERIE"), 1);
    EXPECT_TRUE(e.Texto("TAF").isEmpty());
    EXPECT_TRUE(e.Texto("NROREGESTADUAL").isEmpty());
    EXPECT_EQ(e.Valor("DATA").toDate(), QDate::currentDate());
    e.Define("TAF", "abc1234567890123");
    EXPECT_EQ(e.Texto("TAF"), "ABC123456789");
    e.Define("DESCRICAOSERVICO", QString(40, QLatin1Char('x')));
    EXPECT_EQ(e.Texto("DESCRICAOSERVICO"), QString(30, QLatin1Char('X')));
}

// The save stops at the first missing field, in order, and writes nothing; a number another CT-e of
// the company and series holds (road or OS) is refused.
TEST_F(CTeOSTeste, GravarConfereNaOrdem)
{
    const struct
    {
        const char* coluna;
        const char* mensagem;
    } casos[] = {{"FKTOMADOR", "Informe o Tomador do Serviço"},
                 {"FKTRANSPORTADOR", "Informe o Transportador"},
                 {"CFOP", "Informe o CFOP"},
                 {"CODMUNINI", "Informe o Municipio de Origem"},
                 {"CODMUNFIM", "Informe o Municipio de Destino"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        dialogos->registros.clear();
        TEdicaoCTeOS e(*dados);
        compor(e);
        e.Define(QString::fromLatin1(c.coluna), QVariant());
        EXPECT_FALSE(e.Gravar());
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_MASTER").toInt(), 0);
    }
    inserirCTe(1, 5, 57);
    dialogos->registros.clear();
    TEdicaoCTeOS e(*dados);
    compor(e);
    e.Define("NUMERO", 5);
    EXPECT_FALSE(e.Gravar());
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Já existe CTe com esta numeração!")});
}

// A number taken by another terminal between the choice and the insert: the next one is used.
TEST_F(CTeOSTeste, NumeroTomadoPorOutroTerminal)
{
    TEdicaoCTeOS e(*dados);
    compor(e);
    ASSERT_EQ(e.Inteiro("NUMERO"), 1);
    bool uma = false;
    e.AntesDeInserir = [&] {
        if (uma) return;
        uma = true;
        inserirCTe(900, 1, 67);
    };
    ASSERT_TRUE(e.Gravar());
    EXPECT_EQ(dados->Valor("SELECT NUMERO FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toInt(), 2);
}

// The document of a row with TAF only, signed, passes the CT-e OS schema and its road modal's with
// xmllint and its signature with xmlsec1; AMBIENTE maps to tpAmb as the module's web services do.
TEST_F(CTeOSTeste, GeradoPassaNosSchemasENoXmlsec)
{
    const struct
    {
        int ambiente;
        TFiscTipoAmbiente tpAmb;
    } casos[] = {{1, TFiscTipoAmbiente::taHomologacao}, {0, TFiscTipoAmbiente::taProducao}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ambiente);
        definir(QStringLiteral("AMBIENTE"), c.ambiente);
        TEdicaoCTeOS e(*dados);
        compor(e);
        TdmCTe& m = moduloCTe();
        m.ConfiguraCTe();
        m.FiscCTe.Limpar();
        TConhecimento& doc = m.FiscCTe.Adicionar();
        e.GerarCTeOS(doc.CTe());
        EXPECT_EQ(doc.CTe().ide.tpAmb, c.tpAmb);
        EXPECT_EQ(doc.CTe().ide.tpServ, 6);
        doc.Assinar();
        const QString xml = doc.XMLAssinado();
        ASSERT_TRUE(xml.contains(QStringLiteral("<CTeOS"))) << xml.left(200).toStdString();
        EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("cteOS_v4.00.xsd"), xml), QString());
        const QString rodo = elemento(xml, QStringLiteral("rodoOS"));
        ASSERT_FALSE(rodo.isEmpty());
        EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("cteModalRodoviarioOS_v4.00.xsd"), rodo), QString());
        EXPECT_TRUE(rodo.contains(QStringLiteral("<TAF>123456789012</TAF>")));
        EXPECT_FALSE(rodo.contains(QStringLiteral("NroRegEstadual")));
        EXPECT_TRUE(xml.contains(QStringLiteral("<xNome>ESCOLA EXEMPLO LTDA</xNome>")));
        EXPECT_TRUE(xml.contains(QStringLiteral("<xDescServ>FRETAMENTO EXCURSAO ESCOLAR</xDescServ>")));
        EXPECT_TRUE(xml.contains(QStringLiteral("R$12,50 Fonte: IBPT")));
        const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte"));
        EXPECT_TRUE(v.ok) << v.saida.toStdString();
    }
}

// F4 at the local authority: 100 makes the row "2" with its key, protocol and the processed
// document, whose signature xmlsec1 verifies; the request passed the authority's schema check.
TEST_F(CTeOSTeste, TransmitirAutoriza)
{
    TEdicaoCTeOS e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    TListaCTeOS l(*dados);
    ASSERT_TRUE(l.Transmitir(e.Codigo(), moduloCTe())) << mensagens().join('\n').toStdString();
    EXPECT_EQ(situacao(e.Codigo()), "2");
    const QString chave = dados->Valor("SELECT CHAVE FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    const QString protocolo = dados->Valor("SELECT PROTOCOLO FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    const QString xml = dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), "67");
    EXPECT_FALSE(protocolo.isEmpty());
    EXPECT_TRUE(xml.contains(QStringLiteral("<cteOSProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>") + protocolo));
    const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("http://www.portalfiscal.inf.br/cte:infCte"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    bool os = false;
    for (const auto& r : sefaz.requisicoes()) {
        os = os || r.servico == SefazLocal::Servico::CTeRecepcaoOS;
        EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
        EXPECT_TRUE(r.errosAssinatura.isEmpty()) << r.errosAssinatura.join('\n').toStdString();
    }
    EXPECT_TRUE(os);

    // Sent once: a second F4 stops.
    dialogos->registros.clear();
    EXPECT_FALSE(l.Transmitir(e.Codigo(), moduloCTe()));
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Cte não está Aberto!")});
}

// A rejection leaves the row "1" with the key and signed document stored before the send; after a
// lost answer the stored key is asked first and an authorised one makes the row "4".
TEST_F(CTeOSTeste, RejeicaoGuardaChaveEDepoisDuplicidade)
{
    TEdicaoCTeOS e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    TListaCTeOS l(*dados);
    SefazLocal::Roteiro rejeita;
    rejeita.cStatProtocolo = 539;
    rejeita.xMotivo = QString::fromUtf8("Rejeição: Duplicidade de CT-e com diferença na Chave de Acesso");
    sefaz.programar(SefazLocal::Servico::CTeRecepcaoOS, rejeita);
    EXPECT_THROW(l.Transmitir(e.Codigo(), moduloCTe()), EFiscCTeException);
    EXPECT_EQ(situacao(e.Codigo()), "1");
    const QString chave = dados->Valor("SELECT CHAVE FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString();
    EXPECT_EQ(chave.size(), 44);
    EXPECT_TRUE(dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {e.Codigo()}).toString().contains("Id=\"CTe" + chave));

    ASSERT_TRUE(l.Transmitir(e.Codigo(), moduloCTe()));
    ASSERT_EQ(situacao(e.Codigo()), "2");
    // As after a lost answer: the row open again with its key.
    dados->Executa("UPDATE CTE_MASTER SET SITUACAO = '1' WHERE CODIGO = ?", {e.Codigo()});
    dialogos->registros.clear();
    ASSERT_TRUE(l.Transmitir(e.Codigo(), moduloCTe()));
    EXPECT_EQ(situacao(e.Codigo()), "4");
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("CT-e Já Transmitida!")});
}

// The list: the company's OS rows of the period with statuses "1"-"5" (never "6" nor road rows),
// searched by the chosen column with bound values.
TEST_F(CTeOSTeste, FiltrarListaSoOS)
{
    inserirCTe(1, 10, 67, 1, 7, "1");
    inserirCTe(2, 11, 67, 1, 7, "2");
    inserirCTe(3, 12, 67, 1, 7, "6");
    inserirCTe(4, 13, 57, 1, 7, "T");
    inserirCTe(5, 14, 67, 1, 8, "1");
    inserirCTe(6, 15, 67, 1, 7, "3", QDate::currentDate().addMonths(-3));
    dados->Executa("UPDATE CTE_MASTER SET CHAVE = '35261211444777000161670010000000111000000115', TOTAL = 99.5 WHERE CODIGO = 2");
    TListaCTeOS l(*dados);
    auto numeros = [&](const QString& texto) {
        l.Filtrar(texto);
        QList<int> r;
        for (const auto& x : l.Linhas()) r << x.numero;
        return r;
    };
    EXPECT_EQ(numeros(QString()), (QList<int>{11, 10}));
    l.Pesquisa().Clicar(0);
    EXPECT_EQ(numeros(QString()), (QList<int>{10, 11}));
    l.Pesquisa().Clicar(0);
    EXPECT_EQ(numeros(QStringLiteral("1")), (QList<int>{11, 10}));
    EXPECT_EQ(numeros(QStringLiteral("O'B%")), QList<int>{});
    l.Pesquisa().Clicar(2);
    EXPECT_EQ(numeros(QStringLiteral("3526")), QList<int>{11});
    EXPECT_EQ(numeros(QStringLiteral("O'B%")), QList<int>{});
    l.Pesquisa().Clicar(4);
    EXPECT_EQ(numeros(QStringLiteral("50,00")), QList<int>{11});
    l.de = QDate::currentDate().addMonths(-4);
    l.Pesquisa().Clicar(0);
    ASSERT_EQ(numeros(QString()).size(), 3);
    EXPECT_EQ(l.Linhas().at(size_t(l.Posicao(6))).Colunas().last(), "CANCELADA");
}

// Buttons by status; F3 only on an open row; F5 writes nothing.
TEST_F(CTeOSTeste, BotoesEAlteracaoPelaSituacao)
{
    const struct
    {
        const char* situacao;
        bool aberta, transmitida;
    } casos[] = {{"1", true, false}, {"2", false, true}, {"3", false, false}, {"4", false, false}, {"5", false, false}};
    int codigo = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        const auto b = TListaCTeOS::Botoes(QString::fromLatin1(c.situacao));
        EXPECT_EQ(b.alterar, c.aberta);
        EXPECT_EQ(b.transmitir, c.aberta);
        EXPECT_EQ(b.cancelar, c.transmitida);
        EXPECT_EQ(b.pdf, c.transmitida);
        EXPECT_EQ(b.imprimir, c.transmitida);
        inserirCTe(++codigo, codigo, 67, 1, 7, c.situacao);
        dialogos->registros.clear();
        TListaCTeOS l(*dados);
        EXPECT_EQ(l.PodeAlterar(codigo), c.aberta);
        EXPECT_EQ(mensagens().isEmpty(), c.aberta);
    }
    TListaCTeOS l(*dados);
    l.Inutilizar();
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_MASTER WHERE SITUACAO = '5'").toInt(), 1);
}

// F6: a row not sent stops silently; a short justification is refused before any request; the
// event registered but the query not answering 101 leaves the row "2" with a message; answered
// 101 the row becomes "3". The event passed the authority's schema check.
TEST_F(CTeOSTeste, Cancelar)
{
    TEdicaoCTeOS e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    TListaCTeOS l(*dados);
    dialogos->registros.clear();
    EXPECT_FALSE(l.Cancelar(e.Codigo(), moduloCTe()));
    EXPECT_TRUE(mensagens().isEmpty());
    ASSERT_TRUE(l.Transmitir(e.Codigo(), moduloCTe()));

    const size_t antes = sefaz.requisicoes().size();
    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("  CURTA DEMAIS  ")};
    EXPECT_FALSE(l.Cancelar(e.Codigo(), moduloCTe()));
    EXPECT_EQ(mensagens().last(), QStringLiteral("Justificativa de cancelamento deve ter mais de 15 caracteres!"));
    EXPECT_EQ(sefaz.requisicoes().size(), antes);

    SefazLocal::Roteiro autorizada;
    autorizada.cStat = 100;
    sefaz.programar(SefazLocal::Servico::CTeConsulta, autorizada);
    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("SERVICO NAO REALIZADO")};
    EXPECT_FALSE(l.Cancelar(e.Codigo(), moduloCTe()));
    EXPECT_EQ(situacao(e.Codigo()), "2");
    EXPECT_EQ(mensagens().last(), QString::fromUtf8("Cancelamento não foi realizado!"));
    bool evento = false;
    for (const auto& r : sefaz.requisicoes())
        if (r.servico == SefazLocal::Servico::CTeRecepcaoEvento) {
            evento = true;
            EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
            EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<xJust>SERVICO NAO REALIZADO</xJust>")));
        }
    EXPECT_TRUE(evento);

    TEdicaoCTeOS outro(*dados);
    compor(outro);
    ASSERT_TRUE(outro.Gravar());
    ASSERT_TRUE(l.Transmitir(outro.Codigo(), moduloCTe()));
    dialogos->registros.clear();
    dialogos->respostas = {QStringLiteral("SERVICO NAO REALIZADO")};
    ASSERT_TRUE(l.Cancelar(outro.Codigo(), moduloCTe())) << mensagens().join('\n').toStdString();
    EXPECT_EQ(situacao(outro.Codigo()), "3");
    EXPECT_TRUE(mensagens().last().startsWith(QStringLiteral("Status:\n135-"))) << mensagens().last().toStdString();
}
