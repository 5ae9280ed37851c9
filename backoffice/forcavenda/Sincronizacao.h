#pragma once
// The shop's registers sent to the sales-force app: customers (matched in the app by their
// document, or by the local code when they have none), cities (new ones only), products and
// sellers (by code), each step chosen on its own, with a short pause between steps so
// the app's side keeps up. Each step is one remote transaction.
#include <QString>
#include <functional>

class TDados;
class TDadosWeb;

class TSincronizacao
{
public:
    struct TPassos
    {
        bool clientes = true, cidades = true, produtos = true, vendedores = true;
    };
    // Which step runs ("Clientes", "Cidades", "Produtos", "Vendedores"; empty when none) and the
    // bar's position (0..100).
    using TProgresso = std::function<void(const QString& passo, int posicao)>;
    // Waits `ms` milliseconds (the screen keeps its events flowing; tests do not wait).
    using TPausa = std::function<void(int ms)>;

    static constexpr int kPausaMs = 500;

    TSincronizacao(TDados& dados, TDadosWeb& web);

    void Sincroniza(const TPassos& passos, const TProgresso& progresso = {});
    // Each returns how many rows it wrote to the app.
    int EnviaClientes();
    int EnviaCidades();
    int EnviaProdutos();
    int EnviaVendedores();

    TPausa Pausa;

private:
    template <class F>
    int passo(const QString& nome, F&& f);
    TDados& m_dados;
    TDadosWeb& m_web;
};
