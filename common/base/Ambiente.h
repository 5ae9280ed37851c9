#pragma once
#include "common/base/Servico.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The machine the program runs on: its clock, its waits and its name. Code that reads the time,
// pauses or names the terminal asks `TAmbiente::Atual()`, so a test sets the hour, records the
// waits instead of sleeping, and names the computer.
class TAmbiente
{
public:
    virtual ~TAmbiente() = default;
    // The local date and time.
    virtual QDateTime Agora() const;
    // Blocks the caller for `ms` milliseconds (nothing for 0 or less).
    virtual void Aguardar(int ms);
    // The name of this computer, as the host reports it.
    virtual QString NomeComputador() const;

    static TAmbiente& Atual() { return TServico<TAmbiente>::Atual(); }
    static std::unique_ptr<TAmbiente> Padrao() { return std::make_unique<TAmbiente>(); }
};

// A machine for tests: a clock that moves only when told (or follows the real one shifted), waits
// that are recorded and advance the clock instead of sleeping, and a given name.
class TAmbienteFixo : public TAmbiente
{
public:
    explicit TAmbienteFixo(QDateTime agora = QDateTime::currentDateTime(), QString nome = QStringLiteral("TERMINAL-TESTE"))
        : m_agora(std::move(agora)), m_nome(std::move(nome))
    {
    }
    QDateTime Agora() const override { return m_agora; }
    void Aguardar(int ms) override
    {
        if (ms > 0) {
            m_esperas += ms;
            m_agora = m_agora.addMSecs(ms);
        }
    }
    QString NomeComputador() const override { return m_nome; }

    void Definir(const QDateTime& agora) { m_agora = agora; }
    void Avancar(qint64 ms) { m_agora = m_agora.addMSecs(ms); }
    void DefinirNome(const QString& nome) { m_nome = nome; }
    // Milliseconds asked through Aguardar since creation.
    qint64 Esperado() const { return m_esperas; }

private:
    QDateTime m_agora;
    QString m_nome;
    qint64 m_esperas = 0;
};
