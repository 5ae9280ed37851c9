// The checkout's payment methods: registration by name in order, the checkout's services filled by
// each method, the refund offer and the pending settlement going through every method.
#include "common/dados/Dados.h"
#include "pos/checkout/FechamentoVenda.h"
#include "pos/checkout/MeioPagamento.h"
#include "tests/support/TestPaths.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A recording payment method writes its calls into a list owned by the test, and comparing that
// list shows which registered methods were reached and in what order. Registrations are held by
// Troca guards, so a method stays registered while its guard lives and the registry is empty again
// once the scope closes. Setting falhar makes the refund and pending steps throw, which separates
// the call that passes the failure on from the one that absorbs it.
class MeioDeTeste : public TMeioPagamento
{
public:
    MeioDeTeste(QString nome, QStringList* passos) : m_nome(std::move(nome)), m_passos(passos) {}
    QString Nome() const override { return m_nome; }
    void InstalarNoCheckout(TServicosCheckout& s, TDados&, QWidget*) override
    {
        *m_passos << m_nome + ":checkout";
        // PIX is installed after TEF and leaves this service alone, so the test can still call the
        // one TEF put there.
        if (m_nome == QLatin1String("TEF"))
            s.cancelarTEF = [](int, QString& e) {
                e = QStringLiteral("desfeito");
                return true;
            };
    }
    void OferecerDevolucao(TDados&, int venda, QWidget*) override
    {
        *m_passos << m_nome + ":devolucao " + QString::number(venda);
        // The step is noted before the throw, so a failing method still appears in the list.
        if (falhar) throw std::runtime_error(m_nome.toStdString() + " falhou");
    }
    void AcertarPendentesNoInicio(TDados&) override
    {
        *m_passos << m_nome + ":pendentes";
        if (falhar) throw std::runtime_error("sem rede");
    }
    bool falhar = false;

private:
    QString m_nome;
    QStringList* m_passos;
};

// The methods here reach no database: a data module without a connection.
class MeiosPagamento : public ::testing::Test
{
protected:
    TDados dados{nullptr, testsupport::binDir()};
};

TEST_F(MeiosPagamento, RegistroPorNomeNaOrdemEDesfeitoPelaTroca)
{
    QStringList passos;
    auto tef = std::make_shared<MeioDeTeste>("TEF", &passos);
    {
        // The guards are destroyed in reverse order, t3 first, so the replacement is undone before
        // the registration it replaced.
        TRegistroMeiosPagamento::Troca t1(tef);
        TRegistroMeiosPagamento::Troca t2(std::make_shared<MeioDeTeste>("PIX", &passos));
        // The same name again replaces the method in its place.
        TRegistroMeiosPagamento::Troca t3(std::make_shared<MeioDeTeste>("TEF", &passos));
        const auto meios = TRegistroMeiosPagamento::Meios();
        ASSERT_EQ(meios.size(), 2u);
        EXPECT_EQ(meios[0]->Nome(), "TEF");
        // The name alone could not tell the two TEF objects apart; the pointer shows that t3's
        // object took the slot.
        EXPECT_NE(meios[0], tef);
        EXPECT_EQ(meios[1]->Nome(), "PIX");
        // Both registered methods are of this type, so the search by type gives the first in
        // order.
        EXPECT_EQ(TRegistroMeiosPagamento::Buscar<MeioDeTeste>(), meios[0]);
        EXPECT_EQ(TRegistroMeiosPagamento::Buscar("NUVEM"), nullptr);

        TServicosCheckout s;
        TRegistroMeiosPagamento::InstalarNoCheckout(s, dados, nullptr);
        EXPECT_EQ(passos, (QStringList{"TEF:checkout", "PIX:checkout"}));
        QString erro;
        ASSERT_TRUE(s.cancelarTEF);
        EXPECT_TRUE(s.cancelarTEF(1, erro));
        EXPECT_EQ(erro, "desfeito");

        // Removed by name while t1 and t3 still live: their destructors must cope with the missing
        // entry and not bring TEF back, as the empty registry below checks.
        TRegistroMeiosPagamento::Remover("TEF");
        EXPECT_EQ(TRegistroMeiosPagamento::Meios().size(), 1u);
    }
    EXPECT_TRUE(TRegistroMeiosPagamento::Meios().empty());
}

TEST_F(MeiosPagamento, DevolucaoPassaPorTodosEDevolveAPrimeiraFalha)
{
    QStringList passos;
    auto tef = std::make_shared<MeioDeTeste>("TEF", &passos);
    auto pix = std::make_shared<MeioDeTeste>("PIX", &passos);
    auto nuvem = std::make_shared<MeioDeTeste>("NUVEM", &passos);
    // The first and the last method fail with different texts, so the message caught tells which
    // failure was kept.
    tef->falhar = nuvem->falhar = true;
    TRegistroMeiosPagamento::Troca t1(tef), t2(pix), t3(nuvem);
    try {
        TRegistroMeiosPagamento::OferecerDevolucao(dados, 42, nullptr);
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "TEF falhou");
    }
    // TEF had already failed when PIX and NUVEM were called, so the exception is raised after the
    // whole round.
    EXPECT_EQ(passos, (QStringList{"TEF:devolucao 42", "PIX:devolucao 42", "NUVEM:devolucao 42"}));

    // At the start a failure is logged and the others still settle theirs.
    passos.clear();
    // TEF and NUVEM still have falhar set here; an exception leaving this call would fail the
    // test.
    TRegistroMeiosPagamento::AcertarPendentesNoInicio(dados);
    EXPECT_EQ(passos, (QStringList{"TEF:pendentes", "PIX:pendentes", "NUVEM:pendentes"}));
}

} // namespace
