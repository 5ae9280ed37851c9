// The pre-validation of a SPED generation over small staged fixtures: a clean run gives nothing,
// each check's offending rows give its finding with the listed lines, a failing query is
// contained, the validator leaves the caller's transaction and the staged rows as they were.
#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using testsupport::BancoTeste;

namespace {

const int kSped = 5;
const int kEmpresa = 1;

struct Doc
{
    int codigo;
    QVariant num;
    const char* ser = "1";
    const char* oper = "0";
    const char* sit = "00";
    const char* chave = nullptr;
    const char* merc = "1000.00";
    const char* desc = "0";
    const char* mod = "55";
};

struct Item
{
    int codigo;
    int c100;
    int produto = 100;
    const char* cfop = "1102";
    const char* cstIcms = "000";
    const char* cstIpi = "";
    const char* cstPis = "50";
    const char* cstCofins = "50";
    const char* vlItem = "10.00";
    const char* vlOpr = "10.00";
    const char* vlBc = "10.00";
    const char* vlIcms = "1.80";
    const char* descricao = "ITEM DA NOTA";
};

// A key of 44 digits with number `num` (positions 26-34) and series `ser` (23-25).
QString Chave(int ser, int num)
{
    return QStringLiteral("3526120000000000000155") + QStringLiteral("%1").arg(ser, 3, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(num, 9, 10, QLatin1Char('0')) + QStringLiteral("1000000000");
}

QVariant Texto(const char* t)
{
    return t ? QVariant(QString::fromLatin1(t)) : QVariant(QMetaType(QMetaType::QString));
}

class PreValidacao : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        // A clean run: company in the normal regime, complete settings, an accountant with a
        // CPF, a registered unit, a product with a bar code and a participant in São Paulo.
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, ID_CIDADE, CRT) "
                                      "VALUES (?, 'LOJA', 'LOJA', 'SP', 3550308, 3) MATCHING (CODIGO)"),
                       {kEmpresa});
        Contador(7, "MARIA CONTADORA", "12345678909");
        dados->Executa(QStringLiteral("INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA, FK_CONTADOR) VALUES (?, ?, ?, ?, 7)"),
                       {kSped, QDate(2025, 11, 1), QDate(2025, 11, 30), kEmpresa});
        dados->Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_PERFIL, IND_ATIV, COD_REGIME_TRIBUTARIO, COD_INC_TRIB, "
                                      "COD_TIPO_CONT, IND_REG_CUM, COD_REC_DEB_ICMS, IND_CART) VALUES (?, 'A', '1', 'R', '1', '1', '2', "
                                      "'046-2', 'N')"),
                       {kEmpresa});
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE') MATCHING (CODIGO)"));
        Produto(100, "ARROZ 5KG", "UN", "7891234567895");
        Participante(1, "110", "FORNECEDOR", 3550308);
        dados->Commit();
    }

    void Contador(int codigo, const char* nome, const char* cpf)
    {
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CONTADOR (CODIGO, NOME, CPF) VALUES (?, ?, ?) MATCHING (CODIGO)"),
                       {codigo, QString::fromLatin1(nome), Texto(cpf)});
    }
    void Produto(int codigo, const char* descricao, const char* unidade, const char* codbarra, bool staged = true)
    {
        testsupport::GarantirProduto(*dados, codigo, QString::fromLatin1(descricao));
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET DESCRICAO = ?, UNIDADE = ?, CODBARRA = ? WHERE CODIGO = ?"),
                       {QString::fromLatin1(descricao), QString::fromLatin1(unidade), Texto(codbarra), codigo});
        if (staged)
            dados->Executa(QStringLiteral("INSERT INTO SPED_PRODUTOS (CODIGO, FK_SPED, FK_PRODUTO, DESCRICAO) VALUES (?, ?, ?, ?)"),
                           {codigo, kSped, codigo, QString::fromLatin1(descricao)});
    }
    void Participante(int codigo, const char* codPart, const char* nome, const QVariant& codMun)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, COD_MUN) VALUES (?, ?, ?, ?, ?)"),
                       {codigo, kSped, QString::fromLatin1(codPart), QString::fromLatin1(nome), codMun});
    }
    void C100(const Doc& d)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED, NUM_DOC, SER, IND_OPER, COD_SIT, CHV_NFE, VL_MERC, "
                                      "VL_DESC, COD_MOD, DT_DOC, FK_PARTICIPANTES) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 110)"),
                       {d.codigo, kSped, d.num.isValid() ? d.num : QVariant(QMetaType(QMetaType::Int)), QString::fromLatin1(d.ser),
                        QString::fromLatin1(d.oper), QString::fromLatin1(d.sit), Texto(d.chave), QString::fromLatin1(d.merc),
                        QString::fromLatin1(d.desc), QString::fromLatin1(d.mod), QDate(2025, 11, 10)});
    }
    void C170(const Item& i)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_PRODUTO, DESCRICAO, CFOP, CST_ICMS, CST_IPI, CST_PIS, "
                                      "CST_COFINS, VL_ITEM, VL_OPR, VL_BC_ICMS, VL_ICMS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {i.codigo, i.c100, i.produto, QString::fromLatin1(i.descricao), Texto(i.cfop), Texto(i.cstIcms),
                        Texto(i.cstIpi), Texto(i.cstPis), Texto(i.cstCofins), Texto(i.vlItem), Texto(i.vlOpr), Texto(i.vlBc),
                        Texto(i.vlIcms)});
    }
    void LimpaDocumentos()
    {
        dados->Executa(QStringLiteral("DELETE FROM SPED_C170"));
        dados->Executa(QStringLiteral("DELETE FROM SPED_C100"));
        dados->Commit();
    }

    TInconsistencias Validar()
    {
        TSpedPreValidator v(dados->Conexao(), kSped, kEmpresa);
        return v.Validar();
    }
    // The finding of check `nome` (the first when it gave more); nullopt when it gave none.
    static std::optional<TInconsistencia> Achado(const TInconsistencias& l, const QString& nome, int qual = 0)
    {
        for (const TInconsistencia& i : l)
            if (i.Checagem == nome && qual-- == 0) return i;
        return std::nullopt;
    }
    static int DaChecagem(const TInconsistencias& l, const QString& nome)
    {
        return int(std::count_if(l.begin(), l.end(), [&](const TInconsistencia& i) { return i.Checagem == nome; }));
    }
    static QString Nomes(const TInconsistencias& l)
    {
        QStringList n;
        for (const TInconsistencia& i : l) n << i.Checagem + QStringLiteral(": ") + i.Titulo;
        return n.join(QStringLiteral(" | "));
    }
};

} // namespace

// --- The finding record and its texts --------------------------------------------------------

TEST(SpedPreValidatorTextos, SeveridadesEMoeda)
{
    EXPECT_EQ(SeveridadeStr(TInconsistenciaSeveridade::isCritica), QStringLiteral("CRITICO"));
    EXPECT_EQ(SeveridadeStr(TInconsistenciaSeveridade::isAviso), QStringLiteral("AVISO"));
    EXPECT_EQ(TSpedPreValidator::SeveridadeStr(TInconsistenciaSeveridade::isInfo), QStringLiteral("INFO"));
    EXPECT_EQ(SeveridadeStr(static_cast<TInconsistenciaSeveridade>(3)), QStringLiteral("?"));
    EXPECT_EQ(SeveridadeStr(static_cast<TInconsistenciaSeveridade>(-1)), QStringLiteral("?"));

    struct Caso
    {
        const char* valor;
        const char* texto;
    } casos[] = {{"1234.5", "1.234,50"}, {"-3", "-3,00"}, {"0", "0,00"}, {"1234567.891", "1.234.567,89"}, {"0.005", "0,01"}};
    for (const Caso& c : casos)
        EXPECT_EQ(TSpedPreValidator::FormatarMoeda(*Currency::parse(QString::fromLatin1(c.valor))), QString::fromLatin1(c.texto))
            << c.valor;
}

TEST(SpedPreValidatorTextos, AgrupadasETextoDaRevisao)
{
    auto achado = [](TInconsistenciaSeveridade s, const char* titulo, const char* detalhes) {
        TInconsistencia i;
        i.Severidade = s;
        i.Categoria = QStringLiteral("ITEM");
        i.Titulo = QString::fromLatin1(titulo);
        i.Descricao = QStringLiteral("Explicacao.");
        i.Detalhes = QString::fromLatin1(detalhes);
        return i;
    };
    const TInconsistencias l = {
        achado(TInconsistenciaSeveridade::isInfo, "i1", ""),
        achado(TInconsistenciaSeveridade::isAviso, "a1", "  linha 1\r\n  linha 2\r\n"),
        achado(TInconsistenciaSeveridade::isCritica, "c1", "  x\r\n"),
        achado(TInconsistenciaSeveridade::isInfo, "i2", "uma linha"),
        achado(TInconsistenciaSeveridade::isCritica, "c2", ""),
    };
    QStringList ordem;
    for (const TInconsistencia& i : TSpedPreValidator::AgruparPorSeveridade(l)) ordem << i.Titulo;
    EXPECT_EQ(ordem, (QStringList{"c1", "c2", "a1", "i1", "i2"}));
    EXPECT_EQ(l[1].Linhas(), (QStringList{"  linha 1", "  linha 2"}));
    EXPECT_EQ(l[3].Linhas(), QStringList{"uma linha"});

    const QString t = TSpedPreValidator::TextoPendencias({l[1], l[3], l[4]});
    const QString igual(80, QLatin1Char('=')), traco(80, QLatin1Char('-'));
    const QString esperado = igual + "\r\n[AVISO] ITEM - a1\r\n" + traco + "\r\nExplicacao.\r\n\r\nRegistros afetados:\r\n  linha 1\r\n  linha 2\r\n\r\n" +
                             igual + "\r\n[INFO] ITEM - i2\r\n" + traco + "\r\nExplicacao.\r\n\r\nRegistros afetados:\r\numa linha\r\n\r\n" +
                             igual + "\r\n[CRITICO] ITEM - c2\r\n" + traco + "\r\nExplicacao.\r\n\r\n" + igual +
                             "\r\nTotal: 3 pendencia(s).\r\n";
    EXPECT_EQ(t, esperado);
}

// --- The core -----------------------------------------------------------------------------

TEST_F(PreValidacao, GeracaoLimpaNaoTemPendencias)
{
    C100({.codigo = 1, .num = 123, .chave = nullptr});
    C170({.codigo = 1, .c100 = 1});
    C100({.codigo = 2, .num = 124, .oper = "1", .merc = "10.00"});
    C170({.codigo = 2, .c100 = 2, .cfop = "5102", .cstIcms = "060", .cstIpi = "50", .cstPis = "01", .cstCofins = "01"});
    dados->Commit();
    const TInconsistencias l = Validar();
    EXPECT_TRUE(l.isEmpty()) << Nomes(l).toStdString();
}

TEST_F(PreValidacao, MesSemDocumentosAindaChecaCadastros)
{
    dados->Executa(QStringLiteral("DELETE FROM SPED_CONFIG"));
    dados->Commit();
    const TInconsistencias l = Validar();
    ASSERT_EQ(l.size(), 1) << Nomes(l).toStdString();
    EXPECT_EQ(l[0].Checagem, QStringLiteral("SPED_CONFIG completo"));
    EXPECT_EQ(l[0].Titulo, QStringLiteral("Aba SPED do Configuracoes NAO cadastrada para esta empresa"));
    EXPECT_EQ(l[0].Detalhes, QStringLiteral("  Empresa #1 sem registro em SPED_CONFIG"));
    EXPECT_EQ(l[0].Severidade, TInconsistenciaSeveridade::isCritica);
}

TEST_F(PreValidacao, CinquentaLinhasEDepoisOResumo)
{
    struct Caso
    {
        int itens;
        int linhas;
        const char* resumo;
    } casos[] = {{50, 50, nullptr}, {51, 51, "  ... e mais 1 item(ns)"}, {130, 51, "  ... e mais 80 item(ns)"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.itens);
        LimpaDocumentos();
        C100({.codigo = 1, .num = 10, .merc = "99999.00"});
        for (int i = 1; i <= c.itens; ++i) C170({.codigo = i, .c100 = 1, .cfop = ""});
        dados->Commit();
        const TInconsistencias l = Validar();
        ASSERT_EQ(l.size(), 1) << Nomes(l).toStdString();
        EXPECT_EQ(l[0].Titulo, QStringLiteral("%1 item(ns) com CFOP invalido ou vazio").arg(c.itens));
        EXPECT_EQ(l[0].Quantidade, c.itens);
        const QStringList linhas = l[0].Linhas();
        ASSERT_EQ(linhas.size(), c.linhas);
        EXPECT_EQ(linhas[0], QStringLiteral("  NF #10 ser 1 mod 55, item 100 \"ARROZ 5KG\" - CFOP: (vazio)"));
        if (c.resumo) EXPECT_EQ(linhas.last(), QString::fromLatin1(c.resumo));
        else EXPECT_FALSE(linhas.last().contains(QStringLiteral("e mais")));
        EXPECT_TRUE(l[0].Detalhes.endsWith(QStringLiteral("\r\n")));
        EXPECT_EQ(l[0].Detalhes.count(QStringLiteral("\r\n")), c.linhas);
    }
}

// A month with findings of several checks, among them the negative item (the only check that reads
// VL_OPR).
class PreValidacaoMes : public PreValidacao
{
protected:
    void Semeia()
    {
        Contador(7, "MARIA CONTADORA", "123");
        C100({.codigo = 1, .num = 10, .chave = nullptr});
        C170({.codigo = 1, .c100 = 1, .cstIcms = "001", .vlOpr = "-5.00"});
        C170({.codigo = 2, .c100 = 1, .cfop = "5102"});
        C100({.codigo = 2, .num = 11, .oper = "1", .merc = "10.00"});
        C170({.codigo = 3, .c100 = 2, .cfop = "5102", .cstIpi = "49", .cstPis = "01", .cstCofins = "01"});
        Participante(2, "220", "CLIENTE", 355030);
        dados->Executa(QStringLiteral("UPDATE SPED_CONFIG SET IND_PERFIL = NULL"));
        dados->Commit();
    }
};

TEST_F(PreValidacaoMes, ConsultaQueFalhaViraUmaPendenciaEAsOutrasSeguem)
{
    Semeia();
    const TInconsistencias antes = Validar();
    ASSERT_TRUE(Achado(antes, QStringLiteral("Itens com valor negativo"))) << Nomes(antes).toStdString();

    // The same data on a database whose items lack VL_OPR.
    dados->Executa(QStringLiteral("ALTER TABLE SPED_C170 DROP VL_OPR"));
    dados->Commit();
    const TInconsistencias depois = Validar();
    const auto falha = Achado(depois, QStringLiteral("Itens com valor negativo"));
    ASSERT_TRUE(falha);
    EXPECT_EQ(falha->Severidade, TInconsistenciaSeveridade::isInfo);
    EXPECT_EQ(falha->Categoria, QStringLiteral("CHECAGEM"));
    EXPECT_EQ(falha->Titulo, QStringLiteral("Checagem \"Itens com valor negativo\" nao pode rodar nesta base"));
    EXPECT_TRUE(falha->Descricao.startsWith(QStringLiteral("A checagem foi pulada porque a query falhou")));
    EXPECT_TRUE(falha->Detalhes.startsWith(QStringLiteral("Erro tecnico: "))) << falha->Detalhes.toStdString();
    EXPECT_TRUE(falha->Detalhes.contains(QStringLiteral("VL_OPR"))) << falha->Detalhes.toStdString();
    EXPECT_FALSE(falha->Detalhes.contains(QLatin1Char('\n')));

    // Every other finding as before, in the same place.
    ASSERT_EQ(depois.size(), antes.size());
    for (int i = 0; i < antes.size(); ++i) {
        if (antes[i].Checagem == QStringLiteral("Itens com valor negativo")) continue;
        EXPECT_EQ(depois[i].Checagem, antes[i].Checagem);
        EXPECT_EQ(depois[i].Titulo, antes[i].Titulo);
        EXPECT_EQ(depois[i].Detalhes, antes[i].Detalhes);
    }
}

TEST_F(PreValidacaoMes, OrdemFixaDuasVezesOMesmoENadaPendente)
{
    Semeia();
    QSqlDatabase db = dados->Conexao();
    auto retrato = [&] {
        return dados->Valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM SPED_C100) || '/' || (SELECT COUNT(*) FROM SPED_C170) || '/' || "
                                           "(SELECT SUM(VL_OPR) FROM SPED_C170) || '/' || (SELECT LIST(CST_ICMS) FROM SPED_C170) || '/' || "
                                           "(SELECT COUNT(*) FROM SPED_PARTICIPANTES) FROM RDB$DATABASE"))
            .toString();
    };
    const QString antes = retrato();

    // Inside the caller's transaction: the validator sees its pending rows and leaves it open.
    ASSERT_TRUE(db.transaction());
    dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED, NUM_DOC, SER, IND_OPER, COD_SIT) VALUES (99, ?, NULL, '1', '0', '00')"),
                   {kSped});
    TSpedPreValidator v(db, kSped, kEmpresa);
    const TInconsistencias primeira = v.Validar();
    EXPECT_TRUE(Achado(primeira, QStringLiteral("Numero do documento")));
    EXPECT_FALSE(db.transaction()) << "the caller's transaction was ended";
    const TInconsistencias segunda = v.Validar();
    ASSERT_EQ(segunda.size(), primeira.size());
    EXPECT_EQ(v.Resultado().size(), primeira.size());
    for (int i = 0; i < primeira.size(); ++i) {
        EXPECT_EQ(segunda[i].Titulo, primeira[i].Titulo);
        EXPECT_EQ(segunda[i].Detalhes, primeira[i].Detalhes);
    }
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(retrato(), antes);

    // Findings in the checks' order, whatever their severity.
    const QStringList nomes = TSpedPreValidator::NomesChecagens();
    int ultimo = -1;
    for (const TInconsistencia& i : primeira) {
        const int pos = int(nomes.indexOf(i.Checagem));
        ASSERT_GE(pos, 0) << i.Checagem.toStdString();
        EXPECT_GE(pos, ultimo);
        ultimo = pos;
    }
    const QStringList esperadas = {"Contador", "Itens com valor negativo", "CST_IPI em saida", "CST_ICMS invalido",
                                   "COD_MUN participantes", "SPED_CONFIG completo", "CFOP vs IND_OPER", "Numero do documento"};
    QStringList achadas;
    for (const TInconsistencia& i : primeira) achadas << i.Checagem;
    EXPECT_EQ(achadas, esperadas);
    // Grouped for the review: the critical ones first.
    QStringList grupos;
    for (const TInconsistencia& i : v.Agrupadas()) grupos << SeveridadeStr(i.Severidade) + QLatin1Char(' ') + i.Checagem;
    EXPECT_EQ(grupos, (QStringList{"CRITICO Contador", "CRITICO CST_ICMS invalido", "CRITICO COD_MUN participantes",
                                   "CRITICO SPED_CONFIG completo", "CRITICO Numero do documento", "AVISO Itens com valor negativo",
                                   "AVISO CST_IPI em saida", "AVISO CFOP vs IND_OPER"}));
    EXPECT_EQ(v.Quantidade(TInconsistenciaSeveridade::isCritica), 5);
    EXPECT_EQ(v.Quantidade(TInconsistenciaSeveridade::isInfo), 0);
}
