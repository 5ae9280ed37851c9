// The road CT-e list without its window: the search by column, tab and period with bound values;
// and, at the local tax authority in strict mode over mutual TLS, the cancellation, the
// correction letters (every correction repeated, the sequence of the newest) and the recovery of a
// CT-e whose answer was lost.
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "backoffice/transporte/cte/ListaCTe.h"
#include "fiscal/cte/services/FiscCTe.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/Xmlsec.h"

#include <gtest/gtest.h>

using namespace ctetestes;
using transporte::TEdicaoCTe;
using transporte::TListaCTe;
using testsupport::SefazLocal;

namespace {


class ListaCTeTeste : public BaseCTe
{
protected:
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    void linha(int codigo, int numero, const char* situacao, const QDate& data, const char* chave, const char* protocolo,
               const char* valor, int empresa = 7, int modelo = 57)
    {
        dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, CHAVE, PROTOCOLO, "
                       "VALOR_SERVICO) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
                       {codigo, empresa, numero, modelo, QString::fromLatin1(situacao), data,
                        chave ? QVariant(QString::fromLatin1(chave)) : QVariant(), protocolo ? QVariant(QString::fromLatin1(protocolo)) : QVariant(),
                        QString::fromLatin1(valor)});
    }
    // A CT-e authorised at the local authority; its code.
    int autorizado()
    {
        TEdicaoCTe e(*dados);
        compor(e);
        EXPECT_TRUE(e.Gravar());
        EXPECT_TRUE(e.Transmitir(moduloCTe()));
        return e.Codigo();
    }
    QList<int> numeros(const TListaCTe& l)
    {
        QList<int> r;
        for (const auto& x : l.Linhas()) r << x.numero;
        return r;
    }
};

} // namespace

// Column x text x search by part, tab and period; typed text only ever bound.
TEST_F(ListaCTeTeste, Filtrar)
{
    const QDate hoje = QDate::currentDate();
    const QDate inicio(hoje.year(), hoje.month(), 1);
    linha(1, 5, "T", inicio, "35261211222333000181570010000000051000000050", "135260000000001", "100.00");
    linha(2, 15, "T", hoje, "35261211222333000181570010000000151000000155", "135260000000002", "250.50");
    linha(3, 150, "T", hoje, "35261211222333000181570010000001501000001505", "135260000000777", "80.00");
    linha(4, 16, "A", hoje, nullptr, nullptr, "10.00");
    linha(5, 17, "T", inicio.addDays(-1), "35261111222333000181570010000000171000000170", "135260000000003", "5.00");
    linha(6, 18, "T", hoje, "35261211222333000181570010000000181000000180", "135260000000004", "5.00", 8);
    linha(7, 19, "1", hoje, "35261211222333000181670010000000191000000190", "135260000000005", "5.00", 7, 67);
    struct Caso
    {
        const char* nome;
        int coluna;
        const char* texto;
        bool porParte;
        int aba;
        QList<int> esperados;
    } casos[] = {
        {"numero do comeco, maior primeiro", 0, "15", false, 0, {150, 15}},
        {"numero vazio: todos do periodo e da aba", 0, "", false, 0, {150, 15, 5}},
        {"chave vazia lista todos", 2, "", false, 0, {5, 15, 150}},
        {"chave do comeco", 2, "35261211222333000181570010000000", false, 0, {5, 15}},
        {"chave do meio sem busca por parte", 2, "0000001501", false, 0, {}},
        {"chave do meio com busca por parte", 2, "0000001501", true, 0, {150}},
        {"protocolo", 3, "135260000000777", false, 0, {150}},
        {"total a partir de, menor primeiro", 4, "90,5", false, 0, {5, 15}},
        {"aba aberto", 0, "", false, 1, {16}},
        {"aba cancelado vazia", 0, "", false, 2, {}},
        {"texto com curinga literal", 2, "O'B%", true, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TListaCTe l(*dados);
        l.Pesquisa().DefinirPorParte(c.porParte);
        if (c.coluna != 0) l.Pesquisa().Clicar(c.coluna);
        l.aba = c.aba;
        l.Filtrar(QString::fromLatin1(c.texto));
        EXPECT_EQ(numeros(l), c.esperados);
    }
    TListaCTe l(*dados);
    l.Filtrar(QString());
    EXPECT_EQ(l.Total(), *Currency::parse(QStringLiteral("430.50")));
    EXPECT_EQ(l.Linhas().front().Colunas(), (QStringList{"150", hoje.toString("dd/MM/yyyy"),
                                                         "35261211222333000181570010000001501000001505", "135260000000777", "80,00"}));
}

// F2 needs the series; F3 only an open row; voiding does not exist in the layout.
TEST_F(ListaCTeTeste, IncluirAlterarInutilizar)
{
    linha(1, 5, "T", QDate::currentDate(), nullptr, nullptr, "1");
    linha(2, 6, "A", QDate::currentDate(), nullptr, nullptr, "1");
    TListaCTe l(*dados);
    EXPECT_TRUE(l.PodeIncluir());
    definir("CTE_SERIE", QVariant());
    EXPECT_FALSE(l.PodeIncluir());
    EXPECT_FALSE(l.PodeAlterar(1));
    EXPECT_TRUE(l.PodeAlterar(2));
    l.Inutilizar();
    EXPECT_EQ(mensagens(), (QStringList{QString::fromUtf8("Cadaste o numero de Série do CTe"), QString::fromUtf8("Não é possivel alterar CTe!"),
                                        QString::fromUtf8("Inutilização de numeração não existe no CT-e 4.00.")}));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_MASTER").toInt(), 2);
}

// Cancellation: refused silently on a row not transmitted, a short justification refused, the
// event (schema-checked by the authority) registered with 135 and the row "C".
TEST_F(ListaCTeTeste, Cancelar)
{
    const int codigo = autorizado();
    linha(90, 90, "A", QDate::currentDate(), nullptr, nullptr, "1");
    TListaCTe l(*dados);
    const size_t antes = sefaz.requisicoes().size();
    dialogos->registros.clear();
    dialogos->respostas = {1};
    EXPECT_FALSE(l.Cancelar(90, moduloCTe()));
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Deseja Cancelar CTe?")});

    dialogos->registros.clear();
    dialogos->respostas = {1, QStringLiteral("  CURTA DEMAIS  ")};
    EXPECT_FALSE(l.Cancelar(codigo, moduloCTe()));
    EXPECT_EQ(mensagens().last(), QString::fromUtf8("A Justificativa deve ter no minímo 15 caracteres!"));
    EXPECT_EQ(sefaz.requisicoes().size(), antes);

    dialogos->registros.clear();
    dialogos->respostas = {1, QStringLiteral("  ERRO NO VALOR!!  ")}; // exactly 15 characters trimmed
    ASSERT_TRUE(l.Cancelar(codigo, moduloCTe()));
    EXPECT_EQ(situacao(codigo), "C");
    EXPECT_EQ(mensagens().last(), QStringLiteral("Cancelamento realizado com sucesso!"));
    const auto r = sefaz.requisicoes().back(); // a copy: requisicoes() returns the list by value
    EXPECT_EQ(r.servico, SefazLocal::Servico::CTeRecepcaoEvento);
    EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
    EXPECT_TRUE(r.errosAssinatura.isEmpty());
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<CNPJ>11222333000181</CNPJ>")));
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<xJust>ERRO NO VALOR!!</xJust>")));
}

// Three letters: the third goes with sequence 3 and the three corrections, valid against the
// event schemas.
TEST_F(ListaCTeTeste, TerceiraCartaDeCorrecao)
{
    const int codigo = autorizado();
    TListaCTe l(*dados);
    const char* const correcoes[][3] = {{"ide", "natOp", "PRESTACAO DE SERVICO"},
                                        {"compl", "xObs", "ENTREGA PELA MANHA"},
                                        {"rem", "xNome", "REMETENTE CORRETO LTDA"}};
    for (const auto& c : correcoes) {
        const transporte::TCartaCTe carta = l.NovaCarta(codigo, QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2]));
        EXPECT_EQ(carta.sequencia, l.Cartas(codigo).size());
        ASSERT_TRUE(l.EnviarCarta(codigo, moduloCTe()));
    }
    const auto r = sefaz.requisicoes().back(); // a copy: requisicoes() returns the list by value
    EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<tpEvento>110110</tpEvento>")));
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<nSeqEvento>3</nSeqEvento>")));
    EXPECT_EQ(r.mensagem.count(QStringLiteral("<infCorrecao>")), 3);
    for (const auto& c : correcoes) EXPECT_TRUE(r.mensagem.contains(QString::fromLatin1(c[2])));
    const QString det = r.mensagem.mid(r.mensagem.indexOf(QStringLiteral("<evCCeCTe")));
    const QString evCCe = det.left(det.indexOf(QStringLiteral("</evCCeCTe>")) + 11)
                              .replace(QStringLiteral("<evCCeCTe>"), QStringLiteral("<evCCeCTe xmlns=\"http://www.portalfiscal.inf.br/cte\">"));
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("evCCeCTe_v4.00.xsd"), evCCe), QString());
    EXPECT_EQ(situacao(codigo), "T");
}

// Recovery: a duplicate the authority holds authorised becomes "T" with the protocol and the
// processed document; a row without key goes back to "A"; a placeholder row is refused.
TEST_F(ListaCTeTeste, Recuperar)
{
    const int codigo = autorizado();
    const QString protocolo = dados->Valor("SELECT PROTOCOLO FROM CTE_MASTER WHERE CODIGO = ?", {codigo}).toString();
    // As after a lost answer: the signed document only, the row a duplicate.
    const QString processado = dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {codigo}).toString();
    const QString assinado = processado.mid(processado.indexOf(QStringLiteral("<CTe ")),
                                            processado.indexOf(QStringLiteral("</CTe>")) + 6 - processado.indexOf(QStringLiteral("<CTe ")));
    dados->Executa("UPDATE CTE_MASTER SET SITUACAO = 'D', PROTOCOLO = NULL, XML = ? WHERE CODIGO = ?", {assinado, codigo});
    linha(91, 91, "D", QDate::currentDate(), "CHAVE NÃO GERADA", nullptr, "1");
    linha(92, 92, "C", QDate::currentDate(), nullptr, nullptr, "1");
    TListaCTe l(*dados);
    ASSERT_TRUE(l.Recuperar(codigo, moduloCTe()));
    EXPECT_EQ(situacao(codigo), "T");
    EXPECT_EQ(dados->Valor("SELECT PROTOCOLO FROM CTE_MASTER WHERE CODIGO = ?", {codigo}).toString(), protocolo);
    const QString xml = dados->Valor("SELECT XML FROM CTE_MASTER WHERE CODIGO = ?", {codigo}).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cteProc"))) << xml.left(120).toStdString();
    EXPECT_EQ(testsupport::xmllintTexto(kSchemas + QStringLiteral("procCTe_v4.00.xsd"), xml), QString());

    EXPECT_FALSE(l.Recuperar(91, moduloCTe()));
    EXPECT_EQ(situacao(91), "D");
    EXPECT_EQ(mensagens().last(), QString::fromUtf8("Este CT-e não tem documento gerado para consultar."));
    EXPECT_TRUE(l.Recuperar(92, moduloCTe()));
    EXPECT_EQ(situacao(92), "A");
}
