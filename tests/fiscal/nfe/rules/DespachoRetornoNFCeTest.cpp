/*
 * Feeds hand-made send and consultation results to the dispatch functions and checks the outcome
 * they choose: action, letter, closing, status code and protocol. A send is judged first; if it
 * asks for a consultation, a second function decides from both results, and a third one judges a
 * key already recorded before anything is sent again. The texts have the shape of engine errors,
 * so the rules run without a network. The last tests cover the readers of keys and codes inside
 * those texts, and the reader of decimal numbers.
 */
#include "fiscal/nfe/rules/DespachoRetornoNFCe.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"

#include <gtest/gtest.h>

using namespace uDespachoRetornoNFCe;

namespace {

// The two keys differ only in their last four digits, 1234 and 9999, so a comparison that stopped
// earlier would take one for the other.
const QString kChave = QStringLiteral("35260112345678000195650010000001231000001234");
const QString kOutraChave = QStringLiteral("35260112345678000195650010000001231000009999");

// Builds a send that raised. Sucesso, Comprovada and RespostaIlegivel keep their defaults, so a
// 100 or 150 made here carries no proof unless the test sets it afterwards.
TRetornoEnvioNFCe excecao(int cStatEnvio, const QString& motivo, int cStatRetorno, const QString& texto)
{
    TRetornoEnvioNFCe e;
    e.Excecao = true;
    e.cStatEnvio = cStatEnvio;
    e.xMotivoEnvio = motivo;
    e.cStatRetorno = cStatRetorno;
    e.TextoErro = texto;
    return e;
}

// Lays out the labelled lines from which CodigoTransporteNoTexto and CodigoHttpNoTexto take their
// numbers. The description is filled in last, so a percent sign inside it cannot be taken for a
// placeholder of the numbers.
QString transporte(int interno, int http, const QString& descricao)
{
    return QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: https://127.0.0.1:40123/ws/NFeAutorizacao4\r\n%3")
        .arg(interno)
        .arg(http)
        .arg(descricao);
}

} // namespace

// One send's answer to its outcome: letter, closing, the code kept, whether a consultation follows.
TEST(NFCeDespachoRetorno, EnvioPorCodigoTransporteETexto)
{
    // One send and the full outcome expected from it. tls comes last with a default, so only the
    // certificate rows have to give it.
    struct Caso
    {
        const char* nome;
        TRetornoEnvioNFCe envio;
        TAcaoNFCe acao;
        const char* letra;
        bool fecha;
        int cStat;
        bool tls = false;
    };
    // The complete authorisation: success, code 100 and proof. The variants below copy it and
    // change one thing, which ties a different outcome to that single field.
    TRetornoEnvioNFCe autorizado;
    autorizado.Sucesso = true;
    autorizado.cStatEnvio = 100;
    autorizado.xMotivoEnvio = QStringLiteral("Autorizado o uso da NF-e");
    autorizado.Comprovada = true;
    TRetornoEnvioNFCe foraDePrazo = excecao(150, "Autorizado fora de prazo", 0, "x");
    foraDePrazo.Comprovada = true;
    // The same answers without the authority's protocol of this key and digest.
    TRetornoEnvioNFCe semProva = autorizado;
    semProva.Comprovada = false;
    TRetornoEnvioNFCe sucessoSemProva;
    // Success without any code: the outcome is expected to report 100, yet without proof it still
    // stays at "O".
    sucessoSemProva.Sucesso = true;
    TRetornoEnvioNFCe ilegivel = autorizado;
    // The code 100 remains in the send, but the outcome must show 0: a code taken from an
    // unreadable answer is not passed on. The 225 below is dropped in the same way.
    ilegivel.RespostaIlegivel = true;
    TRetornoEnvioNFCe rejeicaoIlegivel = excecao(225, "Falha no Schema XML", 0, "x");
    rejeicaoIlegivel.RespostaIlegivel = true;
    TRetornoEnvioNFCe semNada; // returned false without raising and without an answer

    // A fault envelope placed as the description of an HTTP 500. Its markup must not be mistaken
    // for an answer of the authority.
    const QString fault = QStringLiteral("<soap:Envelope><soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver"
                                         "</soap:Value></soap:Code></soap:Fault></soap:Body></soap:Envelope>");
    // Final letters T, C, X and D close the document; O, R and a pending consultation leave it
    // open. The send's code is looked at before the return's, and the text counts when both are 0.
    // The text can also outweigh a transport code: 10054 with a reset connection gives "O", while
    // 10054 with a TLS alert about an unknown CA gives "R" with the TLS flag.
    const Caso casos[] = {
        {"autorizada", autorizado, TAcaoNFCe::Autorizada, "T", true, 100},
        {"autorizada fora de prazo", foraDePrazo, TAcaoNFCe::Autorizada, "T", true, 150},
        // Authorised only with proof; an unreadable or foreign answer is unknown whatever it says.
        {"100 sem prova", semProva, TAcaoNFCe::FalhaComunicacao, "O", false, 100},
        {"150 sem prova", excecao(150, "Autorizado fora de prazo", 0, "x"), TAcaoNFCe::FalhaComunicacao, "O", false,
         150},
        {"sucesso sem codigo nem prova", sucessoSemProva, TAcaoNFCe::FalhaComunicacao, "O", false, 100},
        {"resposta ilegivel com 100", ilegivel, TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"resposta ilegivel com rejeicao", rejeicaoIlegivel, TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"resposta acima do limite",
         excecao(0, "", 0, transporte(20023, 200, "Resposta acima do limite de 8388608 bytes")),
         TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"cancelada", excecao(101, "Cancelamento de NF-e homologado", 0, "Rejeicao"), TAcaoNFCe::Cancelada, "C", true,
         101},
        {"denegada no envio", excecao(110, "Uso Denegado", 0, "Uso Denegado"), TAcaoNFCe::Denegada, "X", true, 110},
        {"denegada 302", excecao(302, "Uso Denegado: irregularidade do destinatario", 0, "x"), TAcaoNFCe::Denegada, "X",
         true, 302},
        {"duplicidade consulta", excecao(204, "Duplicidade de NF-e", 0, "Rejeicao: Duplicidade"), TAcaoNFCe::Consultar,
         "", false, 204},
        {"chave divergente consulta", excecao(539, "Duplicidade com diferenca na chave", 0, "x"), TAcaoNFCe::Consultar,
         "", false, 539},
        {"inutilizada 206", excecao(206, "NF-e ja esta inutilizada", 0, "x"), TAcaoNFCe::Inutilizada, "D", true, 206},
        {"inutilizada 563", excecao(563, "Ja existe pedido de inutilizacao", 0, "x"), TAcaoNFCe::Inutilizada, "D", true,
         563},
        // The processing return: cancelled, duplicate and inutilised count there, a denial does not.
        {"retorno 101", excecao(0, "", 101, "x"), TAcaoNFCe::Cancelada, "C", true, 101},
        {"retorno 539", excecao(0, "", 539, "x"), TAcaoNFCe::Consultar, "", false, 539},
        {"retorno 110 rejeita", excecao(0, "", 110, "Uso Denegado"), TAcaoNFCe::Rejeitada, "R", false, 110},
        {"rejeicao 778", excecao(778, "Informado NCM inexistente", 0, "Rejeicao: 778"), TAcaoNFCe::Rejeitada, "R",
         false, 778},
        {"duplicidade so no texto", excecao(0, "", 0, "Rejeicao: DuPlIcIdAdE de NF-e"), TAcaoNFCe::Consultar, "", false,
         0},
        {"servico paralisado", excecao(108, "Servico Paralisado Momentaneamente", 0, "x"), TAcaoNFCe::FalhaComunicacao,
         "O", false, 108},
        // No answer from the authority.
        {"time-out", excecao(0, "", 0, "Connection Time Out"), TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"recusada 10061", excecao(0, "", 0, transporte(10061, 0, "Couldn't connect to server")),
         TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"host desconhecido 11001", excecao(0, "", 0, transporte(11001, 0, "Could not resolve host: sefaz")),
         TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"fechada no meio 10054", excecao(0, "", 0, transporte(10054, 200, "Recv failure: Connection reset by peer")),
         TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"resposta parcial", excecao(0, "", 0, transporte(20018, 200, "transfer closed with outstanding read data")),
         TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"http 500", excecao(0, "", 0, transporte(0, 500, "Internal Server Error")), TAcaoNFCe::FalhaComunicacao, "O",
         false, 0},
        {"soap fault", excecao(0, "", 0, transporte(0, 500, fault)), TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        {"codigo wininet no texto", excecao(0, "", 0, "Erro 12029 ao conectar"), TAcaoNFCe::FalhaComunicacao, "O",
         false, 0},
        {"sem resposta nenhuma", semNada, TAcaoNFCe::FalhaComunicacao, "O", false, 0},
        // TLS and certificates: not healed by waiting, a rejection with its text.
        {"certificado do cliente recusado",
         excecao(
             0, "", 0,
             transporte(10054, 0, "OpenSSL SSL_read: error:0A000418:SSL routines::tlsv1 alert unknown ca, errno 0")),
         TAcaoNFCe::RejeitadaLocal, "R", false, 0, true},
        {"handshake 35", excecao(0, "", 0, transporte(20035, 0, "SSL_connect: SSL_ERROR_SYSCALL in connection")),
         TAcaoNFCe::RejeitadaLocal, "R", false, 0, true},
        {"certificado vencido", excecao(0, "", 0, "Data de Validade do Certificado já expirou: 01/01/2020"),
         TAcaoNFCe::RejeitadaLocal, "R", false, 0, true},
        // "SSL" or "HOST" alone are no sign of a lost connection.
        {"ssl e host sozinhos", excecao(0, "", 0, "Falha SSL ao montar o envelope para o HOST"),
         TAcaoNFCe::RejeitadaLocal, "R", false, 0},
        {"xml invalido", excecao(0, "", 0, "Falha na validacao dos dados da nota: Element 'NCM': [facet 'pattern']"),
         TAcaoNFCe::RejeitadaLocal, "R", false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TDesfechoNFCe d = DespacharEnvio(c.envio);
        // Compared by name so that a failure prints the two actions as words; the enum values
        // themselves would be hard to read in the output.
        EXPECT_EQ(NomeDaAcao(d.Acao), NomeDaAcao(c.acao));
        EXPECT_EQ(d.Situacao, QString::fromLatin1(c.letra));
        EXPECT_EQ(d.Fecha, c.fecha);
        EXPECT_EQ(d.cStat, c.cStat);
        EXPECT_EQ(d.TLS, c.tls);
    }
}

TEST(NFCeDespachoRetorno, DuplicidadeConsultaAChaveDoProprioDocumento)
{
    // The reason names kOutraChave, a key other than the document's own, so the test can tell
    // whether ChaveCitada comes from this text.
    const QString motivo539 =
        QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe: %1]").arg(kOutraChave);
    // citada is the key expected from the send's reason. It stays empty for the 204 rows, whose
    // reason names none.
    struct Caso
    {
        const char* nome;
        TRetornoEnvioNFCe envio;
        TRetornoConsultaNFCe consulta;
        TAcaoNFCe acao;
        const char* letra;
        int cStat;
        const char* protocolo;
        QString citada;
    };
    // The consultation's values are, in order, answered, code, reason, protocol and proof; a row
    // that stops early leaves the proof at its default. The code 101 is accepted without proof,
    // 100 and 150 are not. When the consultation decides, its own code and protocol are reported;
    // otherwise the send's 204 or 539 stays and the protocol is empty, as in the row with protocol
    // "1352" flagged as not answered.
    const Caso casos[] = {
        {"204 e consulta 100",
         excecao(204, "Duplicidade de NF-e", 0, "x"),
         {true, 100, "Autorizado o uso da NF-e", "135260000001234", true},
         TAcaoNFCe::Autorizada,
         "T",
         100,
         "135260000001234",
         {}},
        {"204 e consulta 150",
         excecao(204, "Duplicidade de NF-e", 0, "x"),
         {true, 150, "fora de prazo", "1352", true},
         TAcaoNFCe::Autorizada,
         "T",
         150,
         "1352",
         {}},
        {"204 e consulta 101",
         excecao(204, "Duplicidade de NF-e", 0, "x"),
         {true, 101, "Cancelada", "99"},
         TAcaoNFCe::Cancelada,
         "C",
         101,
         "99",
         {}},
        {"539 e consulta 217",
         excecao(539, motivo539, 0, "x"),
         {true, 217, "NF-e nao consta na base", ""},
         TAcaoNFCe::Duplicidade,
         "D",
         539,
         "",
         kOutraChave},
        {"204 e consulta sem resposta",
         excecao(204, "Duplicidade de NF-e", 0, "x"),
         {false, 0, "", ""},
         TAcaoNFCe::Duplicidade,
         "D",
         204,
         "",
         {}},
        // Only an authorisation or a cancellation of the document's own key counts; an answer
        // flagged as not received never authorises.
        {"consulta sem resposta com 100",
         excecao(204, "Duplicidade de NF-e", 0, "x"),
         {false, 100, "", "1352", true},
         TAcaoNFCe::Duplicidade,
         "D",
         204,
         "",
         {}},
        {"consulta 110",
         excecao(204, "Duplicidade de NF-e", 0, "x"),
         {true, 110, "Uso Denegado", ""},
         TAcaoNFCe::Duplicidade,
         "D",
         204,
         "",
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TDesfechoNFCe d = DespacharConsultaDuplicidade(c.envio, c.consulta);
        EXPECT_EQ(NomeDaAcao(d.Acao), NomeDaAcao(c.acao));
        EXPECT_EQ(d.Situacao, QString::fromLatin1(c.letra));
        // Holds for the whole table, since an unresolved duplicate ("D") closes the document just
        // as an authorisation does. The one open outcome is checked apart below.
        EXPECT_TRUE(d.Fecha);
        EXPECT_EQ(d.cStat, c.cStat);
        EXPECT_EQ(d.Protocolo, QString::fromLatin1(c.protocolo));
        EXPECT_EQ(d.ChaveCitada, c.citada);
    }
    // A consultation answering 100 without the protocol of this key and digest leaves the outcome
    // unknown: not authorised, not a duplicate either.
    const TDesfechoNFCe semProva = DespacharConsultaDuplicidade(excecao(204, "Duplicidade de NF-e", 0, "x"),
                                                                {true, 100, "Autorizado o uso da NF-e", "1352", false});
    // The same 204 with a proven 100 gives "T" in the table, so the proof flag alone makes the
    // difference here.
    EXPECT_EQ(semProva.Acao, TAcaoNFCe::FalhaComunicacao);
    EXPECT_EQ(semProva.Situacao, QStringLiteral("O"));
    EXPECT_FALSE(semProva.Fecha);
    // The key a 539 names is reported apart, already on the first decision.
    EXPECT_EQ(DespacharEnvio(excecao(539, motivo539, 0, "x")).ChaveCitada, kOutraChave);
}

TEST(NFCeDespachoRetorno, ChaveGravadaEConsultadaAntesDeReenviar)
{
    // mesmaChave tells whether a new send would go out under the very key that was consulted.
    struct Caso
    {
        const char* nome;
        TRetornoConsultaNFCe consulta;
        bool mesmaChave;
        TAcaoNFCe acao;
        const char* letra;
    };
    // The two 217 rows differ only in mesmaChave. With the same key the document may be sent
    // again, because a late arrival of the first send would meet its own key; with a new key the
    // same document could end up authorised twice, so the outcome stays "O". Note that 110 is a
    // denial ("X") here, while after a duplicate it only leaves "D".
    const Caso casos[] = {
        {"autorizada", {true, 100, "Autorizado", "1352", true}, true, TAcaoNFCe::Autorizada, "T"},
        {"autorizada 150", {true, 150, "Autorizado fora de prazo", "1352", true}, false, TAcaoNFCe::Autorizada, "T"},
        {"100 sem prova", {true, 100, "Autorizado", "1352", false}, false, TAcaoNFCe::FalhaComunicacao, "O"},
        {"cancelada", {true, 101, "Cancelamento homologado", "1352"}, true, TAcaoNFCe::Cancelada, "C"},
        {"denegada", {true, 110, "Uso Denegado", ""}, true, TAcaoNFCe::Denegada, "X"},
        {"nao consta, mesma chave",
         {true, 217, "NF-e nao consta na base de dados da SEFAZ", ""},
         true,
         TAcaoNFCe::Reenviar,
         ""},
        {"nao consta, chave nova",
         {true, 217, "NF-e nao consta na base de dados da SEFAZ", ""},
         false,
         TAcaoNFCe::FalhaComunicacao,
         "O"},
        {"sem resposta", {false, 0, "Connection Time Out", ""}, true, TAcaoNFCe::FalhaComunicacao, "O"},
        {"outro codigo", {true, 656, "Consumo Indevido", ""}, true, TAcaoNFCe::FalhaComunicacao, "O"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TDesfechoNFCe d = DespacharChaveGravada(c.consulta, c.mesmaChave);
        EXPECT_EQ(NomeDaAcao(d.Acao), NomeDaAcao(c.acao));
        EXPECT_EQ(d.Situacao, QString::fromLatin1(c.letra));
        // The consultation's protocol is passed through in each row except the unproven 100, where
        // "1352" must disappear. The other unresolved rows bring an empty protocol and so go
        // through the first comparison.
        if (d.Acao != TAcaoNFCe::FalhaComunicacao || c.consulta.cStat != 100)
            EXPECT_EQ(d.Protocolo, c.consulta.Protocolo);
        else
            EXPECT_TRUE(d.Protocolo.isEmpty()); // an unproven protocol is not carried
    }
}

TEST(NFCeDespachoRetorno, ChaveECodigosNoTexto)
{
    EXPECT_EQ(ChaveNoTexto(QStringLiteral("chNFe:") + kChave + QStringLiteral("]")), kChave);
    // The 43 digits and the "12" after " e " must not be joined into a longer run: a key has to be
    // 44 characters without a break.
    EXPECT_EQ(ChaveNoTexto(kChave.left(43) + QStringLiteral(" e 12")), QString());
    // The leading "x" is skipped and the run of 50 digits is cut to its first 44.
    EXPECT_EQ(ChaveNoTexto(QStringLiteral("x") + kChave + QStringLiteral("123456")), kChave);
    // The same layout serves both readers, so each must find its own label: here the transport
    // code is 10060 with HTTP 0, and in the next check it is the other way round.
    EXPECT_EQ(CodigoTransporteNoTexto(transporte(10060, 0, "t")), 10060);
    EXPECT_EQ(CodigoHttpNoTexto(transporte(0, 503, "t")), 503);
    // A text without the label gives 0, the same value as "no code".
    EXPECT_EQ(CodigoHttpNoTexto(QStringLiteral("sem linhas")), 0);
}

TEST(NFCeNumeroTexto, MesmoNumeroComVirgulaOuPonto)
{
    using uNumeroTextoNFCe::LerDecimal;
    struct Caso
    {
        const char* texto;
        const char* valor;
    };
    // When both separators occur, the last one is the decimal mark: "1.234,56" and "1,234.56" are
    // the same number. A single separator is decimal too, but a repeated one groups thousands, so
    // "1.234.567" has no fraction. Values keep four places, and the final 5 of "0,12345" does not
    // raise the fourth.
    const Caso casos[] = {
        {"0,1", "0.1000"},         {"0.1", "0.1000"},         {" 0.10 ", "0.1000"},          {"13,45", "13.4500"},
        {"1.234,56", "1234.5600"}, {"1,234.56", "1234.5600"}, {"1.234.567", "1234567.0000"}, {"-0,9", "-0.9000"},
        {"0,12345", "0.1234"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto v = LerDecimal(QString::fromLatin1(c.texto));
        // Must be fatal: the next check reads through the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->toString(4), QString::fromLatin1(c.valor));
    }
    // Text that is not wholly a number is refused, not read up to the first bad character: "12%"
    // gives nothing instead of 12, and "1,2,3.4.5" repeats both separators, so no decimal mark can
    // be chosen.
    for (const char* t : {"", "  ", "abc", "1,2,3.4.5", "12%"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(LerDecimal(QString::fromLatin1(t)).has_value());
    }
    // This overload returns the given default instead of an empty optional. Raw currency counts
    // ten-thousandths, so 9000 is 0.90.
    EXPECT_EQ(LerDecimal(QStringLiteral("x"), Currency::fromRaw(9000)).toString(2), QStringLiteral("0.90"));
}
