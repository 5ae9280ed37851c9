/*
 * Checks the date presets first as plain calculations in TDatas and then through the TGroupPeriodo
 * widget. The calculation receives today as an argument, while the widget takes it from the
 * ambient clock, which the fixture fixes at 31 January 2025. Leaving a field repairs its date;
 * leaving the group checks the pair and signals OnChange.
 */
#include "backoffice/comum/Periodo.h"
#include "backoffice/comum/telas/GroupPeriodo.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(Periodo, PresetsPorDia)
{
    TDatas d;
    // The 30-day presets move by a calendar month, cut to the month's last day: 31 January 2025
    // gives 28 February, where 30 days would give 2 March. The week starts on Monday, so Sunday 8
    // June goes back to the 2nd.
    const struct
    {
        TIntervalo intervalo;
        QDate hoje, inicio, fim;
    } casos[] = {
        {TIntervalo::tpProximo30dias, {2025, 1, 31}, {2025, 1, 31}, {2025, 2, 28}},
        {TIntervalo::tpProximo30dias, {2024, 1, 31}, {2024, 1, 31}, {2024, 2, 29}},
        {TIntervalo::tpUltimo30dias, {2025, 3, 31}, {2025, 2, 28}, {2025, 3, 31}},
        {TIntervalo::tpInicioSemana, {2025, 6, 2}, {2025, 6, 2}, {2025, 6, 2}}, // a Monday
        {TIntervalo::tpInicioSemana, {2025, 6, 8}, {2025, 6, 2}, {2025, 6, 8}}, // a Sunday
        {TIntervalo::tpInicioMes, {2025, 6, 18}, {2025, 6, 1}, {2025, 6, 18}},
        {TIntervalo::tpInicioAno, {2025, 6, 18}, {2025, 1, 1}, {2025, 6, 18}},
        {TIntervalo::tpTodoPeriodo, {2025, 6, 18}, {2020, 6, 18}, {2030, 6, 18}},
    };
    for (const auto& c : casos) {
        const auto [i, f] = d.Periodo(c.intervalo, c.hoje);
        EXPECT_EQ(i, c.inicio) << int(c.intervalo) << " " << c.hoje.toString().toStdString();
        EXPECT_EQ(f, c.fim) << int(c.intervalo) << " " << c.hoje.toString().toStdString();
    }
    // Only the start is replaced: an invalid QDate leaves that end at its default, five years
    // after today, here 18 June 2030.
    d.RedefinirTodoPeriodo(QDate(2000, 1, 1), QDate());
    EXPECT_EQ(d.Periodo(TIntervalo::tpTodoPeriodo, QDate(2025, 6, 18)),
              std::make_pair(QDate(2000, 1, 1), QDate(2030, 6, 18)));
    d.SetTopoInicio(-5);
    EXPECT_EQ(d.TopoInicio(), 3);
}

class PickerTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto r = std::make_unique<ServicoDialogoRoteiro>();
        // The raw pointer is taken before the move, since ServicoDialogo owns the object
        // afterwards and the tests still read its records.
        dialogos = r.get();
        anterior = ServicoDialogo::Instalar(std::move(r));
    }
    void TearDown() override { ServicoDialogo::Instalar(std::move(anterior)); }
    // Being a member, the fixed clock is in place before the test body builds the widget, so its
    // first dates are predictable.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 1, 31), QTime(10, 0)))};
    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> anterior;
};

TEST_F(PickerTeste, PresetDataInvalidaESaida)
{
    TGroupPeriodo g;
    // Until a preset is set both fields show today and the default preset is selected.
    EXPECT_EQ(g.cbPeriodo->currentText(), "Próximos 30 dias");
    EXPECT_EQ(g.edtFinal->text(), "31/01/2025");
    int mudou = 0;
    QObject::connect(&g, &TGroupPeriodo::OnChange, [&mudou] { ++mudou; });
    g.SetIntervalo(TIntervalo::tpProximo30dias);
    EXPECT_EQ(g.edtFinal->text(), "28/02/2025");
    EXPECT_EQ(g.DataFinal().date(), QDate(2025, 2, 28));
    EXPECT_EQ(mudou, 1);

    // A day that does not exist is replaced by today when the field is left, not by the nearest
    // valid day.
    g.edtInicial->setText("31/02/2025");
    g.SairDoCampo(g.edtInicial);
    EXPECT_EQ(g.edtInicial->text(), "31/01/2025");
    // Leaving one field while the other still holds no date: nothing raised, the other is put right when left.
    g.edtFinal->setText("31/02/2025");
    EXPECT_NO_THROW(g.SairDoCampo(g.edtInicial));
    EXPECT_EQ(g.edtFinal->text(), "31/02/2025");
    g.SairDoCampo(g.edtFinal);
    EXPECT_EQ(g.edtFinal->text(), "31/01/2025");

    // End one day before the start: warned, not signalled.
    g.edtInicial->setText("10/02/2025");
    g.edtFinal->setText("09/02/2025");
    EXPECT_FALSE(g.SairDoGrupo());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, "Atenção");
    EXPECT_EQ(dialogos->registros[0].texto, "Datas invalidas");
    // Still 1, from SetIntervalo alone: leaving single fields raised no signal, and neither did
    // the refused pair.
    EXPECT_EQ(mudou, 1);
    // With the check off the same reversed dates are accepted and signalled.
    g.Datas().ValidarDataFinal = false;
    EXPECT_TRUE(g.SairDoGrupo());
    EXPECT_EQ(mudou, 2);
}

} // namespace
