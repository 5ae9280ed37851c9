#pragma once
// The payment methods beyond cash that the checkout reaches through an extension point, as the
// TEF component reaches its drivers: each method (TEF cards, PIX, the cloud payment terminal)
// implements TMeioPagamento, and the program registers it in TRegistroMeiosPagamento in its
// composition file. A method's steps that need the operator go through interfaces whose windows
// live in the method's own screen library; nothing here knows a widget.
#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TDados;
struct TServicosCheckout;

class TMeioPagamento
{
public:
    virtual ~TMeioPagamento() = default;
    // The name the method is registered under ("TEF", "PIX", "NUVEM").
    virtual QString Nome() const = 0;
    // Its steps in the checkout opened in `janela`: fills the services it serves (the TEF charge,
    // confirmation and undo; the PIX receipts). Nothing by default.
    virtual void InstalarNoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela);
    // After a sale's cancellation was committed: offers the refund of what the method received
    // for it. Nothing by default.
    virtual void OferecerDevolucao(TDados& dados, int venda, QWidget* janela);
    // At the program's start: settles the payments a stop left pending. Nothing by default.
    virtual void AcertarPendentesNoInicio(TDados& dados);
};

// The methods of this program, in the order they were registered.
class TRegistroMeiosPagamento
{
public:
    // Registers `meio` under its name (a method of the same name is replaced in its place).
    static void Registrar(std::shared_ptr<TMeioPagamento> meio);
    static void Remover(const QString& nome);
    static std::shared_ptr<TMeioPagamento> Buscar(const QString& nome);
    // The first registered method of type T (null when none).
    template <class T>
    static std::shared_ptr<T> Buscar()
    {
        for (const auto& m : Meios())
            if (auto t = std::dynamic_pointer_cast<T>(m)) return t;
        return nullptr;
    }
    static std::vector<std::shared_ptr<TMeioPagamento>> Meios();

    // Each method in turn.
    static void InstalarNoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela);
    // A method's failure is not the others' business: the first failure is raised after every
    // method had its turn.
    static void OferecerDevolucao(TDados& dados, int venda, QWidget* janela);
    // A method's failure is written to the operation log and the start goes on.
    static void AcertarPendentesNoInicio(TDados& dados);

    // Registers a method (none: only keeps the registry) for the life of the object and puts the
    // registry back as it was after.
    class Troca
    {
    public:
        explicit Troca(std::shared_ptr<TMeioPagamento> meio = nullptr);
        ~Troca();
        Troca(const Troca&) = delete;
        Troca& operator=(const Troca&) = delete;

    private:
        std::vector<std::shared_ptr<TMeioPagamento>> m_anteriores;
    };
};
