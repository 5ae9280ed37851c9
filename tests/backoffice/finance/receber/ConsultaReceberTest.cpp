#include "LojaReceber.h"

#include "backoffice/finance/receber/ConsultaReceber.h"

#include <gtest/gtest.h>

using namespace receberteste;

namespace {

class ConsultaReceber : public LojaReceber
{
protected:
    void SetUp() override
    {
        LojaReceber::SetUp();
        if (HasFatalFailure()) return;
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (3, 'CARLA DIAS', '1', 'S')");
        dados->Commit();
        Conta(1, 1, "100", QDate(2026, 3, 10));                 // late
        Conta(2, 1, "1.49", QDate(2026, 3, 25));
        Conta(3, 2, "1.50", QDate(2026, 3, 5));                 // late
        Conta(4, 3, "40", QDate(2026, 4, 2));
        Conta(5, 3, "70", QDate(2026, 3, 12), 2);               // other company
        dados->Executa("UPDATE CRECEBER SET SITUACAO = 'T', VL_RESTANTE = 0, VRECEBIDO = 40, TIPO = 'B', "
                       "HISTORICO = 'MENSALIDADE MARCO' WHERE CODIGO = 4");
        dados->Executa("UPDATE CRECEBER SET TIPO = 'C', HISTORICO = 'CHEQUE PRE' WHERE CODIGO = 2");
        dados->Commit();
    }
    QList<int> Codigos(const TFiltroReceber& f)
    {
        QList<int> r;
        for (const TLinhaReceber& l : TConsultaReceber(*dados).Filtrar(f).linhas) r << l.codigo;
        return r;
    }
};

TEST_F(ConsultaReceber, FiltrosDaTela)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TFiltroReceber&)> muda;
        QList<int> esperado;
    } casos[] = {
        {"todos os clientes desta empresa", [](TFiltroReceber&) {}, {1, 2, 3, 4}},
        {"um cliente", [](TFiltroReceber& f) { f.cliente = 1; }, {1, 2}},
        {"saldo 1,5 ou mais",
         [](TFiltroReceber& f) {
             f.coluna = TConsultaReceber::Saldo;
             f.pesquisa = QStringLiteral("1,5");
         },
         {3, 1}},
        {"numero", [](TFiltroReceber& f) { f.pesquisa = QStringLiteral("3"); }, {3}},
        {"numero que nao e numero", [](TFiltroReceber& f) { f.pesquisa = QStringLiteral("9999999999"); }, {}},
        {"cliente pelo comeco do nome",
         [](TFiltroReceber& f) {
             f.coluna = TConsultaReceber::Cliente;
             f.pesquisa = QStringLiteral("bru");
         },
         {3}},
        {"texto que tenta mudar o comando",
         [](TFiltroReceber& f) {
             f.coluna = TConsultaReceber::Cliente;
             f.pesquisa = QStringLiteral("' OR 1=1 --");
         },
         {}},
        {"curinga digitado e so texto",
         [](TFiltroReceber& f) {
             f.coluna = TConsultaReceber::Historico;
             f.pesquisa = QStringLiteral("%");
         },
         {}},
        {"vencimento no periodo",
         [](TFiltroReceber& f) {
             f.coluna = TConsultaReceber::Vencimento;
             f.inicio = QStringLiteral("01/03/2026");
             f.fim = QStringLiteral("20/03/2026");
         },
         {3, 1}},
        {"sem periodo lista todas as datas",
         [](TFiltroReceber& f) {
             f.coluna = TConsultaReceber::Vencimento;
             f.inicio = QStringLiteral("01/03/2026");
             f.fim = QStringLiteral("20/03/2026");
             f.informarPeriodo = false;
         },
         {3, 1, 2, 4}},
        {"a receber", [](TFiltroReceber& f) { f.status = TFiltroReceber::AReceber; }, {1, 2, 3}},
        {"atrasadas", [](TFiltroReceber& f) { f.status = TFiltroReceber::Atrasadas; }, {1, 3}},
        {"recebidas", [](TFiltroReceber& f) { f.status = TFiltroReceber::Recebidas; }, {4}},
        {"cheques", [](TFiltroReceber& f) { f.tipo = TFiltroReceber::Cheques; }, {2}},
        {"boletos", [](TFiltroReceber& f) { f.tipo = TFiltroReceber::Boleto; }, {4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltroReceber f = TConsultaReceber(*dados).FiltroInicial();
        c.muda(f);
        EXPECT_EQ(Codigos(f), c.esperado);
    }
}

TEST_F(ConsultaReceber, OrdemPeloTituloETotais)
{
    TFiltroReceber f = TConsultaReceber(*dados).FiltroInicial();
    f.pesquisa = QStringLiteral("x");
    TConsultaReceber::ClicarTitulo(f, TConsultaReceber::Valor);
    EXPECT_TRUE(f.pesquisa.isEmpty());
    EXPECT_EQ(Codigos(f), (QList<int>{2, 3, 4, 1}));
    TConsultaReceber::ClicarTitulo(f, TConsultaReceber::Valor);
    EXPECT_EQ(Codigos(f), (QList<int>{1, 4, 3, 2}));
    EXPECT_EQ(TConsultaReceber::Titulos(f).at(TConsultaReceber::Valor), QStringLiteral(">>Valor"));
    EXPECT_EQ(TConsultaReceber::RotuloPesquisa(f), QStringLiteral("Localizar <<Valor>>"));
    TConsultaReceber::ClicarTitulo(f, TConsultaReceber::Cliente);
    EXPECT_TRUE(f.ascendente);
    EXPECT_EQ(Codigos(f).first(), 1);

    const TListaReceber l = TConsultaReceber(*dados).Filtrar(f);
    EXPECT_EQ(l.totalReceber, Dinheiro("102.99"));
    EXPECT_EQ(l.totalRecebido, Dinheiro("40"));
}

TEST_F(ConsultaReceber, MarcasDeCadaUsuario)
{
    TConsultaReceber c(*dados);
    ASSERT_EQ(c.AlternarMarca(1), QString());
    std::unique_ptr<TDados> outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    outro->AbreEmpresa();
    ASSERT_EQ(TConsultaReceber(*outro).AlternarMarca(2), QString());
    EXPECT_EQ(c.AlternarMarca(4), QStringLiteral("Conta já baixada!")); // nothing left to receive

    auto marcadas = [](TDados& d) {
        QList<int> r;
        TConsultaReceber x(d);
        for (const TLinhaReceber& l : x.Filtrar(x.FiltroInicial()).linhas)
            if (l.marcada) r << l.codigo;
        return r;
    };
    EXPECT_EQ(marcadas(*dados), QList<int>{1});
    EXPECT_EQ(marcadas(*outro), QList<int>{2});
    EXPECT_EQ(TBaixaReceberLote(*dados).Selecao(1).size(), 1u);
    // Choosing the customer clears this user's ticks only.
    c.ClienteEscolhido(1);
    EXPECT_EQ(marcadas(*dados), QList<int>{});
    EXPECT_EQ(marcadas(*outro), QList<int>{2});
    // A second click unticks.
    ASSERT_EQ(TConsultaReceber(*outro).AlternarMarca(2), QString());
    EXPECT_EQ(marcadas(*outro), QList<int>{});
}

} // namespace
