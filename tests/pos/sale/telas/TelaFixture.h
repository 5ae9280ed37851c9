#pragma once
#include "common/base/Ambiente.h"
#include "pos/sale/telas/FrmTarnelo.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QDateTime>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// A shop with one company, the counter customer, an operator (not a supervisor) and a
// supervisor with a password, this computer as a register terminal, register 1 open for the
// operator (batch 7), and the sale screen on top.
class TelaFixture : public testsupport::BancoTeste
{
protected:
    void SetUp() override;
    void TearDown() override;

    struct Produto
    {
        int codigo;
        const char* descricao = "PRODUTO";
        const char* preco = "10.00";
        const char* estoque = "100";
        const char* codbarra = nullptr;
    };
    void produto(const Produto& p);
    void empresa(const char* coluna, const QVariant& valor);
    Currency saldo(int produto);
    Currency valor(const QString& sql, const QVariantList& p = {});
    int contar(const QString& sql, const QVariantList& p = {});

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
    // The windows the screen opens through ServicoJanelas (unanswered: rejected, nothing shown).
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    // Login (none) and the supervisor's answers (approver 2).
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    // The clock (2026-03-10 10:00) and the terminal (CAIXA01).
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    QStringList motivosPedidos; // titles of the reason pickers asked
    std::optional<QString> motivoResposta = QStringLiteral("Erro de digitacao / operador");
};
