#pragma once
#include "pos/sale/telas/FrmTarnelo.h"
#include "tests/pos/sale/VendaFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

// The shop of the sale-core tests with this computer as a register terminal, register 1 open
// for the operator (batch 7), a supervisor with a password, and the sale screen on top.
class TelaFixture : public VendaFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Terminal columns (EH_CAIXA, TARNELO, RESTAURANTE, DELIVERY) and the register's state.
    void terminal(const char* coluna, const char* valor);
    void fecharCaixa();
    // Creates and shows the screen (FormCreate, FormShow) with the settings as they stand.
    TFrmTarnelo& abrirTela();
    // Presses a key at the focused control of the screen (the given one gets the focus first).
    void tecla(QWidget* alvo, int key, Qt::KeyboardModifiers m = Qt::NoModifier);
    void digitar(QLineEdit* campo, const QString& texto);
    // Rings up "texto" on the counter with Enter three times (product, quantity, price).
    void registrar(const QString& texto);
    int vendaAtual() const { return tela->Venda().vendaAtual; }

    std::unique_ptr<TFrmTarnelo> tela;
    int autorizacoes = 0;                 // supervisor dialogs asked
    bool autorizarResposta = true;        // their answer
    int supervisorAprovador = 2;
    QStringList motivosPedidos;           // titles of the reason pickers asked
    std::optional<QString> motivoResposta = QStringLiteral("Erro de digitacao / operador");
};
