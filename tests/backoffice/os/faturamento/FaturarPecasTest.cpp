// The NF-e of an order's goods: the refusals, the discounts carried and shared out, the CFOP and
// CST/CSOSN of each item, a failure that consumes the number, the order's link and its release.
#include "tests/backoffice/os/faturamento/FaturamentoTeste.h"

#include "tests/support/FalhaInjetada.h"
#include "tests/support/TextoDosLogs.h"

#include <QSqlQuery>

using namespace osteste;

namespace {

class FaturarPecas : public LojaFaturamento
{
protected:
    // A concluded order of JOAO with three registered parts of 10.00.
    void OrdemTresPecas(int os, const char* descPecas = "0")
    {
        Ordem(os, "F", "30");
        dados->Executa("UPDATE OS_MASTER SET VL_DESC_PECAS = ? WHERE CODIGO = ?", {QString::fromLatin1(descPecas), os});
        dados->Commit();
        for (int i = 1; i <= 3; ++i) Item(os * 10 + i, os, "P", 20, "1", "10", "PECA");
    }
    QString Itens(int nfe)
    {
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT ITEM, ID_PRODUTO, TRIM(CFOP), COALESCE(TRIM(CST), '-'), "
                                     "COALESCE(TRIM(CSOSN), '-'), QTD, TOTAL, DESCONTO FROM NFE_DETALHE WHERE FKNFE = ? "
                                     "ORDER BY ITEM",
                                     {nfe});
        while (q.next())
            r << QStringLiteral("%1:%2 %3 %4/%5 %6x=%7-%8")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                          Currency::fromVariant(q.value(5)).toString(2), Currency::fromVariant(q.value(6)).toString(2),
                          Currency::fromVariant(q.value(7)).toString(2));
        return r.join(QLatin1String(" | "));
    }
    QString Totais(int nfe)
    {
        QSqlQuery q = dados->Executa("SELECT CFOP, SUBTOTAL, DESCONTO, TOTAL FROM NFE_MASTER WHERE CODIGO = ?", {nfe});
        if (!q.next()) return QStringLiteral("(sem NF-e)");
        return QStringLiteral("%1 %2-%3=%4")
            .arg(q.value(0).toInt())
            .arg(Currency::fromVariant(q.value(1)).toString(2), Currency::fromVariant(q.value(2)).toString(2),
                 Currency::fromVariant(q.value(3)).toString(2));
    }
};

TEST_F(FaturarPecas, Recusas)
{
    Pessoa(6, "SEM DOCUMENTO", "SEMDOC", nullptr);
    dados->Executa("UPDATE PESSOA SET CNPJ = '123.456' WHERE CODIGO = 6");
    dados->Executa("UPDATE PESSOA SET CNPJ = '11.444.777/0001-61' WHERE CODIGO = 1");
    dados->Commit();
    struct Caso
    {
        const char* nome;
        std::function<int()> prepara; // the order to bill
        const char* mensagem;
    };
    int os = 500;
    const Caso casos[] = {
        {"tipo nao fatura NF-e",
         [&] {
             OrdemTresPecas(++os);
             dados->Executa("UPDATE OS_TIPO SET FATURA_NFE = 'N' WHERE CODIGO = 1");
             dados->Commit();
             return os;
         },
         "O Tipo desta OS nao fatura NF-e (veja o cadastro de Tipos de OS)."},
        {"inexistente", [&] { return 9999; }, "OS nao encontrada."},
        {"aberta",
         [&] {
             OrdemTresPecas(++os);
             dados->Executa("UPDATE OS_MASTER SET SITUACAO = 'A' WHERE CODIGO = ?", {os});
             dados->Commit();
             return os;
         },
         "Somente OS CONCLUIDA pode ser faturada."},
        {"ja tem NF-e",
         [&] {
             OrdemTresPecas(++os);
             dados->Executa("UPDATE OS_MASTER SET FK_NFE = 77 WHERE CODIGO = ?", {os});
             dados->Commit();
             return os;
         },
         "Esta OS ja possui NF-e gerada (codigo 77). Consulte a tela de NF-e."},
        {"outra empresa",
         [&] {
             OrdemTresPecas(++os);
             dados->Executa("UPDATE OS_MASTER SET FK_EMPRESA = 2 WHERE CODIGO = ?", {os});
             dados->Commit();
             return os;
         },
         "A OS pertence a outra empresa. Selecione a empresa da OS antes de faturar."},
        {"sem cliente",
         [&] {
             OrdemTresPecas(++os);
             dados->Executa("UPDATE OS_MASTER SET FK_CLIENTE = NULL WHERE CODIGO = ?", {os});
             dados->Commit();
             return os;
         },
         "A NF-e exige cliente identificado. Vincule um cliente (diferente do consumidor padrao) a OS antes de faturar."},
        {"consumidor padrao",
         [&] {
             OrdemTresPecas(++os);
             dados->Executa("UPDATE OS_MASTER SET FK_CLIENTE = 1 WHERE CODIGO = ?", {os});
             dados->Commit();
             return os;
         },
         "A NF-e exige cliente identificado. Vincule um cliente (diferente do consumidor padrao) a OS antes de faturar."},
        {"documento invalido",
         [&] {
             OrdemTresPecas(++os);
             dados->Executa("UPDATE OS_MASTER SET FK_CLIENTE = 6 WHERE CODIGO = ?", {os});
             dados->Commit();
             return os;
         },
         "Cliente sem CPF/CNPJ valido no cadastro. Complete o cadastro antes de faturar."},
        {"so texto livre e quantidade zero",
         [&] {
             Ordem(++os, "F", "10");
             Item(os * 10 + 1, os, "P", 0, "1", "10", "AVULSA");
             Item(os * 10 + 2, os, "M", 21, "0", "10", "ZERADA");
             Item(os * 10 + 3, os, "S", 30, "1", "10", "SERVICO");
             return os;
         },
         "Nenhuma peca/material com produto vinculado para faturar. Itens de texto livre nao entram na NF-e."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("UPDATE OS_TIPO SET FATURA_NFE = 'S' WHERE CODIGO = 1");
        dados->Commit();
        const int alvo = c.prepara();
        const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, alvo);
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Mensagem.toStdString(), c.mensagem);
        EXPECT_EQ(r.CodigoNFe, 0);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_MASTER"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONTADOR_FISCAL WHERE MODELO = '55'"), 0);
}

TEST_F(FaturarPecas, DescontoRateadoOUltimoLevaOResto)
{
    OrdemTresPecas(600, "10");
    const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, 600);
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(Itens(r.CodigoNFe), QStringLiteral("1:20 5102 000/102 1.00x=10.00-3.33 | 2:20 5102 000/102 1.00x=10.00-3.33 | "
                                                 "3:20 5102 000/102 1.00x=10.00-3.34"));
    EXPECT_EQ(Totais(r.CodigoNFe), QStringLiteral("5102 30.00-10.00=20.00"));
    EXPECT_EQ(r.ItensFaturados, 3);
    EXPECT_EQ(r.SerieNFe, QStringLiteral("1"));
    EXPECT_EQ(r.NumeroNFe, 1);
    EXPECT_EQ(r.Mensagem, QStringLiteral("NF-e n. 1 serie 1 gerada com 3 item(ns)."));
    EXPECT_FALSE(r.TemServicos);
    EXPECT_EQ(r.AvisoNaoFaturaveis, QString());
    EXPECT_EQ(Conta("SELECT FK_NFE FROM OS_MASTER WHERE CODIGO = 600"), r.CodigoNFe);
    // The order stays concluded; its history tells the NF-e.
    EXPECT_EQ(Texto("SELECT SITUACAO FROM OS_MASTER WHERE CODIGO = 600"), QStringLiteral("F"));
    EXPECT_EQ(Texto("SELECT LIST(TRIM(TIPO) || ': ' || DESCRICAO) FROM OS_EVENTO WHERE FK_OS = 600"),
              QStringLiteral("FATURAMENTO: NF-e n. 1 serie 1 gerada (aguardando transmissao)"));
    // The row as the NF-e screen opens it.
    QSqlQuery m = dados->Executa("SELECT NUMERO, SERIE, MODELO, CNF, ID_EMITENTE, FKEMPRESA, ID_CLIENTE, FK_USUARIO, "
                                 "FK_VENDEDOR, FINALIDADE, MOVIMENTO, CONSUMIDOR_FINAL, TIPO_FRETE, SITUACAO, GERA_ES, "
                                 "FLAG, TIPO_EMISSAO, OBSCONTRIBUINTE, DATA_EMISSAO FROM NFE_MASTER WHERE CODIGO = ?",
                                 {r.CodigoNFe});
    ASSERT_TRUE(m.next());
    QStringList v;
    for (int i = 0; i < 18; ++i)
        if (i != 3) v << m.value(i).toString().trimmed();
    EXPECT_EQ(v.join(QLatin1Char('|')),
              QStringLiteral("1|1|55|1|1|5|7|1|0|S|S|5|1|N|S|0|FATURAMENTO DA ORDEM DE SERVICO N. 600"));
    EXPECT_EQ(QString::number(m.value(3).toInt()).size() <= 8 && m.value(3).toInt() > 0, true);
    EXPECT_EQ(m.value(18).toDate(), QDate(2026, 3, 10));
}

// Free text stays off the NF-e with its share of the discount; materials carry their own discount.
TEST_F(FaturarPecas, TextoLivreFicaForaComSuaParteDoDesconto)
{
    Ordem(610, "F", "0");
    dados->Executa("UPDATE OS_MASTER SET VL_DESC_PECAS = 10, VL_DESC_MATERIAIS = 1, FK_ATENDENDE = 9 WHERE CODIGO = 610");
    dados->Commit();
    Item(6101, 610, "P", 20, "2", "40", "PECA DUPLA");
    Item(6102, 610, "P", 0, "1", "20", "PECA AVULSA");
    Item(6103, 610, "P", 20, "0", "10", "PECA ZERADA");
    Item(6104, 610, "M", 21, "3", "1", "FITA", "3.00");
    Item(6105, 610, "S", 30, "1", "50", "MAO DE OBRA");
    dados->Executa("UPDATE OS_DETALHE SET TOTAL = NULL WHERE CODIGO = 6103");
    dados->Commit();
    const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, 610);
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    // Billable goods of 80.00 out of 100.00 (the item of zero quantity adds nothing): 8.00 of the 10.00.
    EXPECT_EQ(Itens(r.CodigoNFe), QStringLiteral("1:20 5102 000/102 2.00x=80.00-8.00 | 2:21 5102 000/102 3.00x=3.00-1.00"));
    EXPECT_EQ(Totais(r.CodigoNFe), QStringLiteral("5102 83.00-9.00=74.00"));
    EXPECT_EQ(r.AvisoNaoFaturaveis, QStringLiteral("- PECA AVULSA\r\n- PECA ZERADA\r\n"));
    EXPECT_TRUE(r.TemServicos);
    EXPECT_EQ(Conta("SELECT FK_VENDEDOR FROM NFE_MASTER WHERE CODIGO = ?", {r.CodigoNFe}), 9);
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM NFE_DETALHE WHERE FKNFE = ? AND ITEM = 1", {r.CodigoNFe}),
              QStringLiteral("PECA DUPLA"));
}

TEST_F(FaturarPecas, CfopECstPorItem)
{
    dados->Executa("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, MOV_ES) VALUES (5405, 'ST', 'S') MATCHING (CODIGO)");
    Produto(22, "SEM CFOP", "", "", "040", "", "N");
    Produto(23, "SO INTERNO", "5405", "", "060", "500", "N");
    dados->Commit();
    struct Caso
    {
        const char* nome;
        const char* crt;
        const char* ufCliente;
        int produto;
        const char* cfopSnapshot; // null: empty
        const char* cstSnapshot;
        const char* esperado; // CFOP CST/CSOSN
    };
    const Caso casos[] = {
        {"snapshot vale", "1", "RJ", 20, "5405", nullptr, "5405 000/102"},
        {"interestadual sem snapshot", "1", "RJ", 20, nullptr, nullptr, "6102 000/102"},
        {"interno sem snapshot", "1", "SP", 20, nullptr, nullptr, "5102 000/102"},
        {"estado do cliente vazio", "1", "", 20, nullptr, nullptr, "5102 000/102"},
        {"interestadual sem CFOP externo", "1", "RJ", 23, nullptr, nullptr, "5405 060/500"},
        {"nenhum CFOP", "1", "RJ", 22, nullptr, nullptr, "5102 040/-"},
        {"simples: snapshot troca o CSOSN", "1", "SP", 20, nullptr, "101", "5102 000/101"},
        {"normal: snapshot troca o CST", "3", "SP", 20, nullptr, "020", "5102 020/102"},
    };
    int os = 700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("UPDATE EMPRESA SET CRT = ? WHERE CODIGO = 1", {QString::fromLatin1(c.crt)});
        dados->Executa("UPDATE PESSOA SET UF = ? WHERE CODIGO = 5", {QString::fromLatin1(c.ufCliente)});
        dados->Commit();
        dados->AbreEmpresa();
        Ordem(++os, "F", "10");
        Item(os * 10, os, "P", c.produto, "1", "10");
        auto v = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(QMetaType(QMetaType::QString)); };
        dados->Executa("UPDATE OS_DETALHE SET CFOP = ?, CST_CSOSN = ? WHERE CODIGO = ?",
                       {v(c.cfopSnapshot), v(c.cstSnapshot), os * 10});
        dados->Commit();
        const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, os);
        ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
        const QString item = Itens(r.CodigoNFe);
        EXPECT_EQ(item.mid(5, item.indexOf(QLatin1Char(' '), 10) - 5).toStdString(), c.esperado) << item.toStdString();
        EXPECT_EQ(Totais(r.CodigoNFe).left(4), QString::fromLatin1(c.esperado).left(4));
    }
}

// Item 1's CFOP missing from the table: nothing of the NF-e stays, the order is free, and the
// number taken is not given back (the next billing takes the one after it); the user and the log
// are told which number the series lost.
TEST_F(FaturarPecas, CfopNaoCadastradoNaoDeixaNotaEConsomeONumero)
{
    dados->Executa("DELETE FROM CFOP WHERE CODIGO = 5102");
    dados->Commit();
    OrdemTresPecas(800);
    const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, 800);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Mensagem, QStringLiteral("Falha ao gerar a NF-e da OS: CFOP 5102 nao cadastrado na tabela de CFOP (menu "
                                         "Cadastros > CFOP). Cadastre-o e fature novamente.\r\nO numero 1 da serie 1 foi "
                                         "consumido e nao sera reutilizado: inutilize-o na SEFAZ."));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_MASTER"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_DETALHE"), 0);
    EXPECT_EQ(Conta("SELECT COALESCE(FK_NFE, 0) FROM OS_MASTER WHERE CODIGO = 800"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE FK_OS = 800"), 0);
    const QString log = testsupport::TextoDosLogs(pasta.filePath(QStringLiteral("logs")));
    EXPECT_TRUE(log.contains(QStringLiteral("ALERTA: numero de NF-e 1 serie 1 consumido sem nota (OS 800)")))
        << log.toStdString();

    dados->Executa("INSERT INTO CFOP (CODIGO, DESCRICAO, MOV_ES) VALUES (5102, 'VENDA', 'S')");
    dados->Commit();
    const TResultadoFaturamentoOS d = TOSFaturamento::FaturarPecasOS(*dados, 800);
    ASSERT_TRUE(d.Sucesso) << d.Mensagem.toStdString();
    EXPECT_EQ(d.NumeroNFe, 2);
}

TEST_F(FaturarPecas, SegundoFaturamentoSoDepoisDeLiberar)
{
    OrdemTresPecas(900);
    int nfe = -1, numero = -1;
    EXPECT_EQ(TOSFaturamento::SituacaoNFeDaOS(*dados, 900, nfe, numero), QStringLiteral("X"));
    EXPECT_EQ(nfe, 0);
    EXPECT_EQ(TOSFaturamento::SituacaoNFeDaOS(*dados, 9999, nfe, numero), QStringLiteral("X"));

    const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, 900);
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(TOSFaturamento::SituacaoNFeDaOS(*dados, 900, nfe, numero), QStringLiteral("1"));
    EXPECT_EQ(nfe, r.CodigoNFe);
    EXPECT_EQ(numero, r.NumeroNFe);
    const TResultadoFaturamentoOS de_novo = TOSFaturamento::FaturarPecasOS(*dados, 900);
    EXPECT_FALSE(de_novo.Sucesso);
    EXPECT_EQ(de_novo.Mensagem,
              QStringLiteral("Esta OS ja possui NF-e gerada (codigo %1). Consulte a tela de NF-e.").arg(r.CodigoNFe));

    // The NF-e cancelled at the authority: the screen releases the order, which bills again.
    dados->Executa("UPDATE NFE_MASTER SET SITUACAO = '3' WHERE CODIGO = ?", {r.CodigoNFe});
    dados->Commit();
    EXPECT_EQ(TOSFaturamento::SituacaoNFeDaOS(*dados, 900, nfe, numero), QStringLiteral("3"));
    TOSFaturamento::LiberarNFeDaOS(*dados, 900, QStringLiteral("CANCELADA"));
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_EVENTO WHERE FK_OS = 900 ORDER BY CODIGO DESC ROWS 1"),
              QStringLiteral("NF-e 1 (CANCELADA) desvinculada - OS liberada para refaturamento"));
    EXPECT_EQ(TOSFaturamento::SituacaoNFeDaOS(*dados, 900, nfe, numero), QStringLiteral("X"));
    const TResultadoFaturamentoOS outra = TOSFaturamento::FaturarPecasOS(*dados, 900);
    ASSERT_TRUE(outra.Sucesso) << outra.Mensagem.toStdString();
    EXPECT_EQ(outra.NumeroNFe, 2);

    // A link to a row that no longer exists.
    dados->Executa("DELETE FROM NFE_DETALHE WHERE FKNFE = ?", {outra.CodigoNFe});
    dados->Executa("DELETE FROM NFE_MASTER WHERE CODIGO = ?", {outra.CodigoNFe});
    dados->Commit();
    EXPECT_EQ(TOSFaturamento::SituacaoNFeDaOS(*dados, 900, nfe, numero), QStringLiteral("0"));
    EXPECT_EQ(nfe, outra.CodigoNFe);
    EXPECT_EQ(numero, 0);
}

// Two terminals billing one order at once: the second finds the first one's NF-e under the
// order's lock and takes no fiscal number.
TEST_F(FaturarPecas, DoisTerminaisFaturandoAMesmaOrdem)
{
    OrdemTresPecas(950);
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    outro->AbreEmpresa();
    TResultadoFaturamentoOS doOutro;
    bool foi = false;
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.faturamento.nfe.antes_da_trava", [&] {
        if (foi) return;
        foi = true;
        doOutro = TOSFaturamento::FaturarPecasOS(*outro, 950);
    }));
    const TResultadoFaturamentoOS r = TOSFaturamento::FaturarPecasOS(*dados, 950);
    ASSERT_TRUE(doOutro.Sucesso) << doOutro.Mensagem.toStdString();
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Mensagem,
              QStringLiteral("Esta OS ja possui NF-e gerada (codigo %1). Consulte a tela de NF-e.").arg(doOutro.CodigoNFe));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_MASTER"), 1);
    EXPECT_EQ(Conta("SELECT MAX(ULTIMO_NUMERO) FROM CONTADOR_FISCAL WHERE MODELO = '55'"), 1);
}

} // namespace
