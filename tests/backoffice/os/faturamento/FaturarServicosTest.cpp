// The NFS-e of an order's services against the national environment's stand-in (strict: every DPS
// checked against its schema and its signature by xmlsec1, mutual TLS): one note per LC 116 code
// with the services discount, a rejected group, the test environment, the reform checks, the
// refusals, and an answer lost after the authority made the note.
#include "tests/support/nfse/NFSeBanco.h"

#include "backoffice/os/faturamento/OSFaturamento.h"
#include "common/base/Currency.h"

#include "common/base/AguardarTrabalho.h"

#include <QRegularExpression>
#include <QTimer>
#include <QSqlQuery>
#include <chrono>
#include <functional>
#include <thread>

using namespace testsupport;
using Forma = SefinLocal::Forma;
using Servico = SefinLocal::Servico;

namespace {

class FaturarServicos : public NFSeBanco
{
protected:
    std::optional<TServico<TAmbiente>::Troca> relogio;

    void SetUp() override
    {
        NFSeBanco::SetUp();
        if (HasFatalFailure()) return;
        relogio.emplace(std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime()));
        dados->idUsuario = 3;
        dados->Executa("UPDATE EMPRESA SET ATIVAR_REFORMA = FALSE WHERE CODIGO = 1");
        dados->Executa("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, TIPO, CLI) VALUES (1, 1, 'CONSUMIDOR', 'FÍSICA', 'S')");
        dados->Executa("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) VALUES (1, 1) MATCHING (EMPRESA)");
        dados->Executa("UPDATE OS_TIPO SET FATURA_NFE = 'S', FATURA_NFSE = 'S', CIND_OP = NULL WHERE CODIGO = 1");
        Servico(30, "TROCA DE TELA", "14.01", "2.5", "120011000");
        Servico(31, "INSTALACAO", "7.02", "3", "114052000");
        dados->Commit();
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        relogio.reset();
        NFSeBanco::TearDown();
    }
    void Servico(int codigo, const char* descricao, const char* lc116, const char* aliq, const char* nbs)
    {
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, TIPO, COD_SERVICO_LC116, ALIQ_ISS, "
                       "CNAE_SERVICO, NCM_NBS) VALUES (?, ?, 'S', 'S', ?, ?, '9511800', ?) MATCHING (CODIGO)",
                       {codigo, QString::fromLatin1(descricao), QString::fromLatin1(lc116), QString::fromLatin1(aliq),
                        nbs ? QVariant(QString::fromLatin1(nbs)) : QVariant(QMetaType(QMetaType::QString))});
    }
    // A concluded order of customer 10 with its services subtotal and total.
    void Ordem(int os, const char* subtotal, const char* total, const char* situacao = "F")
    {
        dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO, SUBTOTAL_SERVICOS, "
                       "TOTAL_SERVICOS) VALUES (?, ?, 10, 1, 1, ?, ?)",
                       {os, QString::fromLatin1(situacao), QString::fromLatin1(subtotal), QString::fromLatin1(total)});
        dados->Commit();
    }
    void Item(int codigo, int os, int produto, const char* qtd, const char* preco, const char* texto)
    {
        const Currency total = (*Currency::parse(QString::fromLatin1(qtd)) * *Currency::parse(QString::fromLatin1(preco)))
                                   .roundCents();
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, QTD, PRECO, TOTAL, DISCRIMINACAO) "
                       "VALUES (?, ?, 'S', ?, ?, ?, ?, ?)",
                       {codigo, os, produto > 0 ? QVariant(produto) : QVariant(QMetaType(QMetaType::Int)),
                        QString::fromLatin1(qtd), QString::fromLatin1(preco), total.toVariant(), QString::fromLatin1(texto)});
        dados->Commit();
    }
    QString Linhas(int os)
    {
        QStringList l;
        QSqlQuery q = dados->Executa("SELECT TRIM(COD_SERVICO_LC116), TRIM(SITUACAO), VALOR_SERVICOS, NUMERO_RPS FROM "
                                     "NFSE_MASTER WHERE FK_OS = ? ORDER BY CODIGO",
                                     {os});
        while (q.next())
            l << QStringLiteral("%1:%2:%3:rps%4")
                     .arg(q.value(0).toString(), q.value(1).toString(), Currency::fromVariant(q.value(2)).toString(2))
                     .arg(q.value(3).toInt());
        return l.join(QLatin1Char(' '));
    }
    static QString Campo(const QString& xml, const char* nome)
    {
        return QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(nome))).match(xml).captured(1);
    }
};

// 14.01, 14.01 and 7.02 with the services total 10 % under their subtotal: two notes, the first
// with both 14.01 services, each worth 90.00 after the discount.
TEST_F(FaturarServicos, UmaNotaPorCodigoComODesconto)
{
    Ordem(1, "200", "180");
    Item(11, 1, 30, "1", "50", "TELA");
    Item(12, 1, 30, "2", "25", "PELICULA");
    Item(13, 1, 31, "1", "100", "INSTALACAO");
    dados->Executa("INSERT INTO IBPT (TIPO, CODIGO, NACIONALFEDERAL, ESTADUAL, MUNICIPAL) VALUES ('2', '1401', '13,45', "
                   "'0', '2,5')");
    dados->Commit();
    const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, 1, dm.get());
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(r.Emitidas, 2);
    EXPECT_EQ(r.ComErro, 0);
    ASSERT_EQ(sefin.notas().size(), 2u);
    const SefinLocal::Nota a = sefin.notas()[0], b = sefin.notas()[1];
    EXPECT_EQ(Campo(a.xmlDps, "cTribNac"), QStringLiteral("140101"));
    EXPECT_EQ(Campo(b.xmlDps, "cTribNac"), QStringLiteral("070201"));
    EXPECT_EQ(Campo(a.xmlDps, "vServ"), QStringLiteral("90.00"));
    EXPECT_EQ(Campo(b.xmlDps, "vServ"), QStringLiteral("90.00"));
    EXPECT_EQ(Campo(a.xmlDps, "cNBS"), QStringLiteral("120011000"));
    // The approximate taxes from the IBPT row of 14.01 (company under the Simples without its own rate).
    EXPECT_EQ(Campo(a.xmlDps, "pTotTribFed"), QStringLiteral("13.45"));
    EXPECT_EQ(Campo(a.xmlDps, "pTotTribMun"), QStringLiteral("2.50"));
    EXPECT_EQ(Campo(b.xmlDps, "pTotTribFed"), QString());
    EXPECT_EQ(Campo(a.xmlDps, "xDescServ"),
              QStringLiteral("TELA - 1 x 45,00 = 45,00; PELICULA - 2 x 22,50 = 45,00;"));
    EXPECT_EQ(r.Mensagem, QStringLiteral("LC116 14.01: NFS-e %1 autorizada.\r\nLC116 7.02: NFS-e %2 autorizada.\r\n")
                              .arg(a.nNFSe, b.nNFSe));
    EXPECT_EQ(Linhas(1), QStringLiteral("14.01:2:90.00:rps1 7.02:2:90.00:rps2"));
    EXPECT_EQ(dados->Valor("SELECT LIST(TRIM(CHAVE_NACIONAL), ',') FROM NFSE_MASTER WHERE FK_OS = 1").toString(),
              a.chave + QLatin1Char(',') + b.chave);
    QStringList detalhes;
    QSqlQuery q = dados->Executa("SELECT FK_OS_DETALHE, QTD, PRECO, TOTAL FROM NFSE_DETALHE ORDER BY CODIGO");
    while (q.next())
        detalhes << QStringLiteral("%1:%2x%3=%4")
                        .arg(q.value(0).toInt())
                        .arg(Currency::fromVariant(q.value(1)).toString(0), Currency::fromVariant(q.value(2)).toString(2),
                             Currency::fromVariant(q.value(3)).toString(2));
    EXPECT_EQ(detalhes.join(QLatin1Char(' ')), QStringLiteral("11:1x45.00=45.00 12:2x22.50=45.00 13:1x90.00=90.00"));
    EXPECT_EQ(dados->Valor("SELECT FIRST 1 VALOR_ISS FROM NFSE_MASTER WHERE FK_OS = 1 ORDER BY CODIGO").toString().toDouble(),
              2.25);
    EXPECT_EQ(dados->Valor("SELECT FIRST 1 FK_USUARIO FROM NFSE_MASTER WHERE FK_OS = 1").toInt(), 3);
    EXPECT_EQ(TOSFaturamento::ServicosPendentesNFSe(*dados, 1), 0);

    // Nothing left: a second billing issues nothing.
    const TResultadoNFSeOS de_novo = TOSFaturamento::FaturarServicosOS(*dados, 1, dm.get());
    EXPECT_FALSE(de_novo.Sucesso);
    EXPECT_EQ(de_novo.Mensagem, QStringLiteral("Nenhum servico pendente de NFS-e nesta OS."));
    EXPECT_EQ(sefin.notas().size(), 2u);
}

TEST_F(FaturarServicos, SegundoGrupoRecusadoNaoParaOPrimeiro)
{
    Ordem(2, "0", "0");
    Item(21, 2, 30, "1", "80", "TELA");
    Item(22, 2, 31, "1", "60", "INSTALACAO");
    sefin.programar(Servico::Emissao, SefinLocal::Roteiro(Forma::Normal));
    SefinLocal::Roteiro recusa(Forma::Erros);
    recusa.erros = {{QStringLiteral("E0312"), QStringLiteral("Codigo de tributacao nacional invalido"), {}}};
    sefin.programar(Servico::Emissao, recusa);
    const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, 2, dm.get());
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Emitidas, 1);
    EXPECT_EQ(r.ComErro, 1);
    EXPECT_EQ(Linhas(2), QStringLiteral("14.01:2:80.00:rps1 7.02:4:60.00:rps2"));
    const QStringList linhas = r.Mensagem.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << r.Mensagem.toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("LC116 7.02: ERRO - E0312 - Codigo de tributacao nacional invalido")))
        << linhas[1].toStdString();
    // The rejected service is billable again; the order's history has both outcomes.
    EXPECT_EQ(TOSFaturamento::ServicosPendentesNFSe(*dados, 2), 1);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM OS_EVENTO WHERE FK_OS = 2 AND TIPO = 'FATURAMENTO'").toInt(), 2);
    const TResultadoNFSeOS segunda = TOSFaturamento::FaturarServicosOS(*dados, 2, dm.get());
    EXPECT_TRUE(segunda.Sucesso) << segunda.Mensagem.toStdString();
    EXPECT_EQ(Linhas(2), QStringLiteral("14.01:2:80.00:rps1 7.02:4:60.00:rps2 7.02:2:60.00:rps3"));
}

TEST_F(FaturarServicos, HomologacaoValidaSemEmitir)
{
    dados->Executa("UPDATE EMPRESA SET NFSE_AMBIENTE = 1 WHERE CODIGO = 1");
    dados->Commit();
    Ordem(3, "0", "0");
    Item(31, 3, 30, "1", "80", "TELA");
    const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, 3, dm.get());
    EXPECT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(r.Emitidas, 1);
    const QString numero = sefin.notas().at(0).nNFSe;
    EXPECT_EQ(r.Mensagem, QStringLiteral("LC116 14.01: TESTE OK - XML validado pela prefeitura (nota NAO emitida; "
                                         "simulacao com numero %1).\r\n")
                              .arg(numero));
    EXPECT_EQ(Linhas(3), QStringLiteral("14.01:4:80.00:rps1"));
    EXPECT_EQ(dados->Valor("SELECT MOTIVO FROM NFSE_MASTER WHERE FK_OS = 3").toString(),
              QStringLiteral("TESTE OK (homologacao): XML validado pela prefeitura - nota NAO emitida; simulacao devolveu "
                             "o numero %1. Mude o Ambiente para Producao para emitir de verdade.")
                  .arg(numero));
    EXPECT_EQ(TOSFaturamento::ServicosPendentesNFSe(*dados, 3), 1);
}

// The reform on: divergent classifications or NBS in one code write nothing; a service without
// NBS is told first, whatever else is wrong. The national DPS needs the NBS with the reform off too.
TEST_F(FaturarServicos, ReformaRecusaAntesDeGravar)
{
    dados->Executa("UPDATE EMPRESA SET ATIVAR_REFORMA = TRUE WHERE CODIGO = 1");
    dados->Executa("UPDATE PRODUTO SET CCLASSTRIB = '000001' WHERE CODIGO = 30");
    Servico(32, "SEM NBS", "14.01", "2.5", nullptr);
    dados->Commit();
    struct Caso
    {
        const char* nome;
        bool reforma;
        std::function<void(int)> itens;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"cClassTrib divergentes", true,
         [&](int os) {
             Item(os * 10 + 1, os, 30, "1", "10", "TELA");
             Item(os * 10 + 2, os, 30, "1", "10", "PELICULA");
             dados->Executa("UPDATE OS_DETALHE SET CCLASSTRIB = '200028' WHERE CODIGO = ?", {os * 10 + 2});
             dados->Commit();
         },
         "Reforma IBS/CBS - pendencias:\r\n- LC116 14.01: cClassTrib divergentes (000001 x 200028) - ajuste o cadastro "
         "dos servicos ou fature em separado\r\n"},
        {"NBS divergentes", true,
         [&](int os) {
             Item(os * 10 + 1, os, 30, "1", "10", "TELA");
             Item(os * 10 + 2, os, 30, "1", "10", "PELICULA");
             dados->Executa("UPDATE OS_DETALHE SET COD_NBS = '114052000' WHERE CODIGO = ?", {os * 10 + 2});
             dados->Commit();
         },
         "Reforma IBS/CBS - pendencias:\r\n- LC116 14.01: NBS divergentes (120011000 x 114052000) - ajuste o cadastro ou "
         "fature em separado\r\n"},
        {"sem NBS vem primeiro", true,
         [&](int os) {
             Item(os * 10 + 1, os, 30, "1", "10", "TELA");
             Item(os * 10 + 2, os, 30, "1", "10", "PELICULA");
             dados->Executa("UPDATE OS_DETALHE SET CCLASSTRIB = '200028' WHERE CODIGO = ?", {os * 10 + 2});
             dados->Commit();
             Item(os * 10 + 3, os, 32, "1", "10", "AJUSTE SEM NBS");
         },
         "Reforma IBS/CBS ativa: servico SEM codigo NBS. Preencha o campo NCM/NBS na aba fiscal do cadastro do "
         "servico:\r\n- AJUSTE SEM NBS\r\n"},
        {"sem NBS com a reforma desligada", false,
         [&](int os) { Item(os * 10 + 1, os, 32, "1", "10", "AJUSTE SEM NBS"); },
         "NFS-e nacional: servico SEM codigo NBS. Preencha o campo NCM/NBS na aba fiscal do cadastro do servico:\r\n- "
         "AJUSTE SEM NBS\r\n"},
        {"CST sem suporte", true,
         [&](int os) {
             Item(os * 10 + 1, os, 30, "1", "10", "TELA");
             dados->Executa("UPDATE OS_DETALHE SET CCLASSTRIB = '999001' WHERE CODIGO = ?", {os * 10 + 1});
             dados->Commit();
         },
         "Reforma IBS/CBS - pendencias:\r\n- CST 999 (cClassTrib 999001) sem suporte no componente fiscal\r\n"},
    };
    int os = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("UPDATE EMPRESA SET ATIVAR_REFORMA = ? WHERE CODIGO = 1", {c.reforma});
        dados->Commit();
        Ordem(++os, "0", "0");
        c.itens(os);
        const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, os, dm.get());
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Mensagem.toStdString(), c.mensagem);
    }
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFSE_MASTER").toInt(), 0);
    EXPECT_EQ(dados->Valor("SELECT COALESCE(MAX(ULTIMO_NUMERO), 0) FROM CONTADOR_FISCAL WHERE MODELO = 'RPS'").toInt(), 0);
    EXPECT_TRUE(sefin.notas().empty());
}

// The reform on and agreed: the note carries the IBS/CBS group with the classification, its CST
// and the operation indicator of the NBS.
TEST_F(FaturarServicos, ReformaLevaClassificacaoEIndicador)
{
    dados->Executa("UPDATE EMPRESA SET ATIVAR_REFORMA = TRUE WHERE CODIGO = 1");
    dados->Executa("UPDATE PRODUTO SET CCLASSTRIB = '000001' WHERE CODIGO = 30");
    dados->Executa("UPDATE OR INSERT INTO NFSE_NBS_INDOP (NBS, INDOP) VALUES ('120011000', '030102') MATCHING (NBS)");
    dados->Commit();
    Ordem(5, "0", "0");
    Item(51, 5, 30, "1", "80", "TELA");
    const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, 5, dm.get());
    ASSERT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    EXPECT_EQ(dados->Valor("SELECT TRIM(CST_IBSCBS) || '/' || TRIM(CCLASSTRIB) || '/' || TRIM(CIND_OP) || '/' || "
                           "TRIM(COD_NBS) FROM NFSE_MASTER WHERE FK_OS = 5")
                  .toString(),
              QStringLiteral("000/000001/030102/120011000"));
    const QString dps = sefin.notas().at(0).xmlDps;
    EXPECT_EQ(Campo(dps, "cClassTrib"), QStringLiteral("000001"));
    EXPECT_EQ(Campo(dps, "cIndOp"), QStringLiteral("030102"));
}

TEST_F(FaturarServicos, Recusas)
{
    dados->Executa("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CNPJ, TIPO, CLI) VALUES (11, 1, 'SEM DOC', '123', 'FÍSICA', 'S')");
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'OUTRA')");
    dados->Commit();
    struct Caso
    {
        const char* nome;
        std::function<int()> prepara;
        const char* mensagem;
    };
    int os = 60;
    auto ordem = [&](const char* ajuste) {
        Ordem(++os, "0", "0");
        Item(os * 10 + 1, os, 30, "1", "10", "TELA");
        if (ajuste) {
            dados->Executa(QStringLiteral("UPDATE OS_MASTER SET %1 WHERE CODIGO = ?").arg(QLatin1String(ajuste)), {os});
            dados->Commit();
        }
        return os;
    };
    const Caso casos[] = {
        {"tipo nao fatura NFS-e",
         [&] {
             const int o = ordem(nullptr);
             dados->Executa("UPDATE OS_TIPO SET FATURA_NFSE = 'N' WHERE CODIGO = 1");
             dados->Commit();
             return o;
         },
         "O Tipo desta OS nao fatura NFS-e (veja o cadastro de Tipos de OS)."},
        {"inexistente", [&] { return 9999; }, "OS nao encontrada."},
        {"orcamento", [&] { return ordem("SITUACAO = 'O'"); }, "Somente OS CONCLUIDA pode ser faturada."},
        {"outra empresa", [&] { return ordem("FK_EMPRESA = 2"); }, "A OS pertence a outra empresa."},
        {"sem cliente", [&] { return ordem("FK_CLIENTE = NULL"); },
         "A NFS-e exige cliente identificado. Vincule um cliente a OS antes de faturar."},
        {"consumidor padrao", [&] { return ordem("FK_CLIENTE = 1"); },
         "A NFS-e exige cliente identificado. Vincule um cliente a OS antes de faturar."},
        {"documento invalido", [&] { return ordem("FK_CLIENTE = 11"); }, "Cliente sem CPF/CNPJ valido no cadastro."},
        {"municipio da empresa desconhecido",
         [&] {
             const int o = ordem(nullptr);
             dados->Executa("UPDATE EMPRESA SET CIDADE = 'ATLANTIDA' WHERE CODIGO = 1");
             dados->Commit();
             return o;
         },
         "Municipio da empresa (\"ATLANTIDA\") nao encontrado na tabela IBGE. Confira o cadastro da empresa."},
        {"so servico de quantidade zero",
         [&] {
             Ordem(++os, "0", "0");
             Item(os * 10 + 1, os, 30, "0", "10", "TELA");
             return os;
         },
         "Nenhum servico pendente de NFS-e nesta OS."},
        {"sem codigo LC116",
         [&] {
             Ordem(++os, "0", "0");
             Item(os * 10 + 1, os, 30, "1", "10", "TELA");
             Item(os * 10 + 2, os, 0, "1", "10", "VISITA TECNICA");
             return os;
         },
         "Servicos SEM codigo LC116 (informe no cadastro do servico/produto e fature novamente):\r\n- VISITA TECNICA\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("UPDATE OS_TIPO SET FATURA_NFSE = 'S' WHERE CODIGO = 1");
        dados->Executa("UPDATE EMPRESA SET CIDADE = 'SAO PAULO' WHERE CODIGO = 1");
        dados->Commit();
        const int alvo = c.prepara();
        const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, alvo, dm.get());
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Mensagem.toStdString(), c.mensagem);
        EXPECT_EQ(r.Emitidas + r.ComErro, 0);
    }
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFSE_MASTER").toInt(), 0);
}

// The authority made the note but its answer, and the engine's own look-up after the time-out,
// came too late: the row stays pending with its DPS. The next billing asks the authority for that
// DPS first and stores the note found: no second note, the row holds the first note's key.
TEST_F(FaturarServicos, RespostaPerdidaNaoGeraSegundaNota)
{
    dm->FiscNFSe().Config().timeOutMs = 800;
    SefinLocal::Roteiro depois(Forma::DecidirEAtrasar);
    depois.atrasoMs = 4000;
    sefin.programar(Servico::Emissao, depois);
    SefinLocal::Roteiro consulta(Forma::Atrasar);
    consulta.atrasoMs = 4000;
    sefin.programar(Servico::ConsultaDPS, consulta);
    Ordem(7, "0", "0");
    Item(71, 7, 30, "1", "80", "TELA");
    const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, 7, dm.get());
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.ComErro, 1);
    EXPECT_TRUE(r.Mensagem.startsWith(QStringLiteral("LC116 14.01: SEM RESPOSTA - RPS 1 enviado sem retorno"))) << r.Mensagem.toStdString();
    EXPECT_EQ(Linhas(7), QStringLiteral("14.01:1:80.00:rps1"));
    EXPECT_EQ(TOSFaturamento::ServicosPendentesNFSe(*dados, 7), 0);
    EXPECT_TRUE(TOSFaturamento::FaturamentoPendente(*dados, 7) == false);

    sefin.liberar();
    for (int i = 0; i < 300 && sefin.notas().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(sefin.notas().size(), 1u);
    const TResultadoNFSeOS de_novo = TOSFaturamento::FaturarServicosOS(*dados, 7, dm.get());
    EXPECT_TRUE(de_novo.Sucesso) << de_novo.Mensagem.toStdString();
    EXPECT_EQ(de_novo.Emitidas, 1);
    EXPECT_EQ(sefin.notas().size(), 1u);
    EXPECT_EQ(sefin.contar(Servico::Emissao), 1);
    EXPECT_EQ(Linhas(7), QStringLiteral("14.01:2:80.00:rps1"));
    EXPECT_EQ(dados->Valor("SELECT TRIM(CHAVE_NACIONAL) FROM NFSE_MASTER WHERE FK_OS = 7").toString(),
              sefin.notas().front().chave);
    EXPECT_EQ(de_novo.Mensagem, QStringLiteral("LC116 14.01: NFS-e %1 autorizada (recuperada no ambiente nacional).\r\n")
                                    .arg(sefin.notas().front().nNFSe));
}

// The authority never had the DPS whose answer was lost (the issue and the engine's look-up both
// failed on the way): the next billing finds no note for it and issues its services again, once.
TEST_F(FaturarServicos, DpsQueNaoChegouEEmitidaDeNovo)
{
    sefin.programar(Servico::Emissao, SefinLocal::Roteiro(Forma::Http500));
    sefin.programar(Servico::ConsultaDPS, SefinLocal::Roteiro(Forma::Http500));
    Ordem(8, "0", "0");
    Item(81, 8, 30, "1", "80", "TELA");
    const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, 8, dm.get());
    EXPECT_EQ(r.ComErro, 1) << r.Mensagem.toStdString();
    EXPECT_EQ(Linhas(8), QStringLiteral("14.01:1:80.00:rps1"));
    EXPECT_TRUE(sefin.notas().empty());

    const TResultadoNFSeOS de_novo = TOSFaturamento::FaturarServicosOS(*dados, 8, dm.get());
    EXPECT_TRUE(de_novo.Sucesso) << de_novo.Mensagem.toStdString();
    EXPECT_EQ(Linhas(8), QStringLiteral("14.01:4:80.00:rps1 14.01:2:80.00:rps2"));
    EXPECT_EQ(sefin.notas().size(), 1u);
}

// The send waits for the environment on a worker behind the wait window: the screen's thread
// keeps serving its events meanwhile.
TEST_F(FaturarServicos, EnvioEsperaForaDaThreadDaTela)
{
    Ordem(9, "0", "0");
    Item(91, 9, 30, "1", "80", "TELA");
    QStringList textos;
    std::thread::id envio;
    int eventos = 0;
    QTimer relogioDaTela;
    QObject::connect(&relogioDaTela, &QTimer::timeout, [&] { ++eventos; });
    relogioDaTela.start(10);
    SefinLocal::Roteiro lento(Forma::Atrasar);
    lento.atrasoMs = 300;
    sefin.programar(Servico::Emissao, lento);
    dm->Aguardar = [&](const QString& texto, const std::function<void()>& trabalho) {
        textos << texto;
        AguardarTrabalho(texto, [&] {
            envio = std::this_thread::get_id();
            trabalho();
        });
    };
    const TResultadoNFSeOS r = TOSFaturamento::FaturarServicosOS(*dados, 9, dm.get());
    EXPECT_TRUE(r.Sucesso) << r.Mensagem.toStdString();
    // The send, then the re-reading of the note and of its events, each off the screen thread.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Enviando a NFS-e (RPS 1)..."),
                                   QStringLiteral("Consultando a NFS-e no ambiente nacional..."),
                                   QStringLiteral("Consultando os eventos da NFS-e...")}));
    EXPECT_NE(envio, std::this_thread::get_id());
    EXPECT_GT(eventos, 5);
}

} // namespace
