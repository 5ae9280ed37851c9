#pragma once
// The side of a TEF provider the stand-ins keep (the tests' scripted provider and the training
// sandbox's card simulator): its ledger of transactions in a file, so that a process started
// again meets the same provider with the same transactions.
#include <QString>
#include <QStringList>

// One line per event, "NSU;state;status", in order. States: "aprovada" (waits for
// confirmation), "concluida" (needs none), "confirmada", "desfeita", "cancelada", "negada".
class ProvedorTefFalso
{
public:
    explicit ProvedorTefFalso(const QString& arquivo) : FArquivo(arquivo) {}
    QString Arquivo() const { return FArquivo; }
    // A new transaction number, six digits, above every one in the ledger.
    QString NovoNSU() const;
    void Registrar(const QString& nsu, const QString& estado, const QString& status = {});
    QStringList Eventos() const;
    // The last state of a transaction ("" when unknown) and its first status text.
    QString Estado(const QString& nsu) const;
    QString Status(const QString& nsu) const;
    int Contar(const QString& estado) const;

private:
    QString FArquivo;
};
