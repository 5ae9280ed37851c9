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
    explicit TAmbienteFixo(QDateTime agora = QDateTime::currentDateTime(),
                           QString nome = QStringLiteral("TERMINAL-TESTE"))
        : m_agora(std::move(agora)), m_nome(std::move(nome))
    {}
    // A machine whose clock follows the real one (shifted by Avancar and by the waits), with the given name.
    static std::unique_ptr<TAmbienteFixo> RelogioReal(QString nome = QStringLiteral("TERMINAL-TESTE"))
    {
        auto a = std::make_unique<TAmbienteFixo>(QDateTime(), std::move(nome));
        a->m_real = true;
        return a;
    }
    QDateTime Agora() const override { return m_real ? QDateTime::currentDateTime().addMSecs(m_desvio) : m_agora; }
    void Aguardar(int ms) override
    {
        ++m_chamadas;
        if (ms > 0) {
            m_esperas += ms;
            Avancar(ms);
        }
    }
    QString NomeComputador() const override { return m_nome; }

    // Stops the clock at `agora`.
    void Definir(const QDateTime& agora)
    {
        m_real = false;
        m_agora = agora;
    }
    void Avancar(qint64 ms)
    {
        if (m_real)
            m_desvio += ms;
        else
            m_agora = m_agora.addMSecs(ms);
    }
    void DefinirNome(const QString& nome) { m_nome = nome; }
    // Milliseconds asked through Aguardar since creation.
    qint64 Esperado() const { return m_esperas; }
    // Calls of Aguardar since creation, those of 0 ms included.
    int Esperas() const { return m_chamadas; }

private:
    QDateTime m_agora;
    QString m_nome;
    bool m_real = false;
    qint64 m_desvio = 0;
    qint64 m_esperas = 0;
    int m_chamadas = 0;
};
