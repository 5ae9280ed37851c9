/*
 * Tests how receivables are entered, repeated monthly, changed and deleted. `Novo` gives a
 * `TReceber` with its defaults, the test fills it in, and `Gravar` inserts or updates depending on
 * its second argument, with an optional number of monthly repeats. It returns a `TRecusaReceber`,
 * which tests false when the save went through and otherwise carries the message and the field at
 * fault. `Excluir` returns plain text, empty when the row was deleted.
 */
#include "LojaReceber.h"

#include <gtest/gtest.h>

using namespace receberteste;

namespace {

class CadastroReceber : public LojaReceber
{
protected:
    // Builds the title in memory only; nothing is stored until `Gravar`. Document and history are
    // in lower case on purpose, since the tests expect them to be stored in upper case.
    TReceber NovoTitulo(const char* valor, const QDate& vencimento, const char* tipo = "T")
    {
        TCadastroReceber cad(*dados);
        TReceber r = cad.Novo();
        r.cliente = 1;
        r.doc = QStringLiteral("nf 10");
        r.historico = QStringLiteral("mensalidade");
        r.vencimento = vencimento;
        r.valor = Dinheiro(valor);
        r.tipo = QString::fromLatin1(tipo);
        return r;
    }
    QVector<QDate> Vencimentos()
    {
        QVector<QDate> v;
        // Instalments get rising codes as they are created, so sorting by code gives the order in
        // which they were generated.
        QSqlQuery q = dados->Executa("SELECT DTVENCIMENTO FROM CRECEBER ORDER BY CODIGO");
        while (q.next()) v << q.value(0).toDate();
        return v;
    }
};

TEST_F(CadastroReceber, ChecagensNaOrdemDoFormulario)
{
    // A document of blanks counts as missing, and a negative amount is refused like zero. `campo`
    // tells the form which field to return to.
    struct Caso
    {
        const char* nome;
        std::function<void(TReceber&)> muda;
        const char* mensagem;
        TRecusaReceber::Campo campo;
    } casos[] = {
        {"sem cliente", [](TReceber& r) { r.cliente = 0; }, "Digite o Cliente!", TRecusaReceber::Cliente},
        {"sem documento", [](TReceber& r) { r.doc = QStringLiteral("  "); }, "Digite o Documento!",
         TRecusaReceber::Documento},
        {"sem vencimento", [](TReceber& r) { r.vencimento = QDate(); }, "Digite a data de vencimento!",
         TRecusaReceber::Vencimento},
        {"valor zero", [](TReceber& r) { r.valor = Currency(); }, "Digite o Valor!", TRecusaReceber::Valor},
        {"valor negativo", [](TReceber& r) { r.valor = -Dinheiro("5"); }, "Digite o Valor!", TRecusaReceber::Valor},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReceber r = NovoTitulo("10", QDate(2026, 4, 1));
        c.muda(r);
        // Saved as a new title with three instalments, so a check that came too late would leave
        // rows behind.
        const TRecusaReceber recusa = TCadastroReceber(*dados).Gravar(r, true, 3);
        EXPECT_EQ(recusa.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(recusa.campo, c.campo);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER"), 0);
    }
}

TEST_F(CadastroReceber, RepeticaoMensalComValorCheioEmCadaParcela)
{
    // The amount is repeated, not divided: 150.50 over four months creates four titles of 150.50.
    // The due dates go back to the first day after a short month, as in 31 January, 28 February,
    // 31 March.
    struct Caso
    {
        const char* nome;
        QDate primeiro;
        int repetir;
        QVector<QDate> esperado;
    } casos[] = {
        {"31 de janeiro x4", QDate(2026, 1, 31), 4,
         {QDate(2026, 1, 31), QDate(2026, 2, 28), QDate(2026, 3, 31), QDate(2026, 4, 30)}},
        {"30 de janeiro", QDate(2026, 1, 30), 3, {QDate(2026, 1, 30), QDate(2026, 2, 28), QDate(2026, 3, 30)}},
        {"29 de fevereiro bissexto", QDate(2028, 2, 29), 2, {QDate(2028, 2, 29), QDate(2028, 3, 29)}},
        {"15 de marco x3", QDate(2026, 3, 15), 3, {QDate(2026, 3, 15), QDate(2026, 4, 15), QDate(2026, 5, 15)}},
        {"uma vez", QDate(2026, 3, 15), 1, {QDate(2026, 3, 15)}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("DELETE FROM CRECEBER");
        dados->Commit();
        TReceber r = NovoTitulo("150.5", c.primeiro);
        ASSERT_FALSE(TCadastroReceber(*dados).Gravar(r, true, c.repetir));
        EXPECT_EQ(Vencimentos(), c.esperado);
        // One count tests all these columns together: a single instalment that differs in any of
        // them makes the number fall short of `repetir`.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE VALOR = 150.50 AND VL_RESTANTE = 150.50 AND "
                         "DOC = 'NF 10' AND HISTORICO = 'MENSALIDADE' AND FKCLIENTE = 1 AND SITUACAO = 'A' AND "
                         "FKEMPRESA = 1 AND DATA = '2026-03-20' AND REMESSA = 'N' AND REMESSA_REENVIAR = 'S'"),
                  c.repetir);
        // After a repeated save, `r` holds the code of the first instalment.
        EXPECT_EQ(dados->Valor("SELECT MIN(CODIGO) FROM CRECEBER").toInt(), r.codigo);
    }
}

TEST_F(CadastroReceber, FalhaNaTerceiraParcelaNaoDeixaNenhuma)
{
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNaVez>("receber.parcela", 2));
    TReceber r = NovoTitulo("100", QDate(2026, 1, 31));
    // A failure partway is thrown, not returned as a refusal. The instalments are kept or dropped
    // together, so those already inserted must be gone.
    EXPECT_THROW(TCadastroReceber(*dados).Gravar(r, true, 4), EFiscException);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER"), 0);
}

TEST_F(CadastroReceber, SoBoletoRecebeNumeroEVaiParaRemessa)
{
    // The highest slip number in the table becomes 41, so the next one is 42. This row counts
    // although it is already settled.
    dados->Executa("INSERT INTO CRECEBER (CODIGO, TIPO, NBOLETO, VALOR, SITUACAO) VALUES (900, 'B', 41, 1, 'T')");
    dados->Commit();
    TCadastroReceber cad(*dados);
    TReceber boleto = NovoTitulo("80", QDate(2026, 4, 10), "B");
    ASSERT_FALSE(cad.Gravar(boleto, true));
    // `Gravar` writes the assigned number back into the object, and the later edit starts from it.
    EXPECT_EQ(boleto.nboleto, 42);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE CODIGO = ? AND TIPO = 'B' AND NBOLETO = 42 AND "
                     "REMESSA = 'N' AND REMESSA_REENVIAR = 'S' AND ID_CBR_REMESSA_UUID IS NULL",
                     {boleto.codigo}),
              1);
    // A second save keeps the number.
    boleto.historico = QStringLiteral("outra");
    ASSERT_FALSE(cad.Gravar(boleto, false));
    EXPECT_EQ(dados->Valor("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = ?", {boleto.codigo}).toInt(), 42);

    TReceber carteira = NovoTitulo("80", QDate(2026, 4, 10), "T");
    ASSERT_FALSE(cad.Gravar(carteira, true));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE CODIGO = ? AND TIPO = 'T' AND NBOLETO IS NULL",
                     {carteira.codigo}),
              1);
    // A store-credit row turned into a bank slip on edit gets the next number then.
    carteira.tipo = QStringLiteral("B");
    ASSERT_FALSE(cad.Gravar(carteira, false));
    EXPECT_EQ(dados->Valor("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = ?", {carteira.codigo}).toInt(), 43);
}

TEST_F(CadastroReceber, AlteracaoERegrasDeExclusao)
{
    TCadastroReceber cad(*dados);
    // The last argument ties the title to sale 555, which limits what may be changed and prevents
    // deletion.
    const int daVenda = Conta(10, 1, "90", QDate(2026, 4, 1), 1, 555);
    const int manual = Conta(11, 1, "40", QDate(2026, 4, 1));
    const int parcial = Conta(12, 1, "40", QDate(2026, 4, 1));
    dados->Executa("UPDATE CRECEBER SET SITUACAO = 'P' WHERE CODIGO = 12");
    dados->Commit();

    // A row of a sale keeps its amount and customer; due date, document and history change.
    TReceber v = *cad.Ler(daVenda);
    // The new amount and customer are dropped without a refusal: `Gravar` succeeds and keeps the
    // stored values.
    v.valor = Dinheiro("1");
    v.cliente = 2;
    v.vencimento = QDate(2026, 5, 5);
    v.doc = QStringLiteral("novo");
    ASSERT_FALSE(cad.Gravar(v, false));
    // Read again from the database, because `v` still holds the typed values.
    const TReceber lido = *cad.Ler(daVenda);
    EXPECT_EQ(lido.valor, Dinheiro("90"));
    EXPECT_EQ(lido.cliente, 1);
    EXPECT_EQ(lido.vencimento, QDate(2026, 5, 5));
    EXPECT_EQ(lido.doc, QStringLiteral("NOVO"));

    const QString naoAltera = QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!");
    EXPECT_EQ(cad.RecusaAlterar(parcial), naoAltera);
    TReceber p = *cad.Ler(parcial);
    // `Gravar` repeats the check made by `RecusaAlterar`, so a caller that skips the first call is
    // still stopped.
    EXPECT_EQ(cad.Gravar(p, false).mensagem, naoAltera);
    EXPECT_TRUE(cad.RecusaAlterar(manual).isEmpty());

    EXPECT_EQ(cad.Excluir(daVenda),
              QStringLiteral("Lançamento do Contas a Receber foi feito pela Venda!\r\nNão pode ser excluido por aqui!"));
    // Adds a receipt without touching the situation of the title, so the refusal to delete comes
    // from the receipt row itself. Once that row is gone, the same title can be deleted.
    dados->Executa("INSERT INTO CRRECEBIMENTO (CODIGO, FKRECEBER, VALOR_RECEBIDO) VALUES (1, 11, 5)");
    dados->Commit();
    EXPECT_EQ(cad.Excluir(manual), QStringLiteral("Não é possivel excluir conta baixada!"));
    dados->Executa("DELETE FROM CRRECEBIMENTO");
    dados->Commit();
    EXPECT_TRUE(cad.Excluir(manual).isEmpty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CRECEBER WHERE CODIGO = 11"), 0);
}

} // namespace
