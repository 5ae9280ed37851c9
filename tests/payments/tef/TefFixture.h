/*
 * Runs a TFiscTEFAPI on a scripted driver, so tests can play a provider without hardware. SetUp
 * fixes the clock, registers the driver factory and builds a component whose events are written to
 * shared lists. The factory callback hands the driver to the test, which scripts its answers
 * there, while the ledger file records what the provider saw. Folder, ledger and log outlive a
 * component, so destroying one and building another imitates a restart after a crash.
 */
#pragma once
// A component on the scripted provider, in a folder of its own, with its events recorded.
#include "payments/tef/TefComponente.h"
#include "common/base/Ambiente.h"
#include "simulacao/TefDriverRoteiro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace teftest {

// Passed as a TFiscTEFAPITipo by cast; the factory registered under it supplies the driver.
constexpr int kModeloRoteiro = 90;

class ComponenteTef : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    std::optional<TServico<TAmbiente>::Troca> relogioTef; // the clock of the TEF files
    QString pasta, razao, log;
    std::unique_ptr<TFiscTEFAPI> tef;
    // Not owned. It follows the driver created last and dangles once that component is destroyed.
    TefDriverRoteiro* driver = nullptr;
    QStringList eventos;
    QStringList mensagens;
    // Answer of the pending-transaction event (the test's operator).
    std::function<TFiscTEFStatusTransacao(TFiscTEFAPI*)> decidirPendente = [](TFiscTEFAPI* t) {
        // During Inicializar the payment is undone; afterwards it is confirmed.
        return t->Inicializando() ? tefstsErroEnergia : tefstsSucessoManual;
    };

    void SetUp() override
    {
        pasta = tmp.path() + "/tef/";
        razao = tmp.path() + "/razao.txt";
        log = tmp.path() + "/tef.log";
        // The clock and the factory have to be in place before the component is built.
        relogioTef.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 7), QTime(10, 0, 0))));
        RegistrarTefRoteiro(kModeloRoteiro, razao, [this](TefDriverRoteiro* d) { driver = d; });
        tef = novoComponente();
    }
    void TearDown() override
    {
        // The component goes first, while its driver registration and clock still exist.
        tef.reset();
        TFiscTEFAPI::RemoverRegistroDriver(kModeloRoteiro);
        relogioTef.reset();
    }

    std::unique_ptr<TFiscTEFAPI> novoComponente(TFiscTEFTratamentoTransacaoInicializacao ini = tefopiProcessarPendentes,
                                                TFiscTEFTratamentoTransacaoPendente pen = tefpenConfirmar)
    {
        auto t = std::make_unique<TFiscTEFAPI>();
        // The handler needs the component itself. The plain pointer stays valid when the
        // unique_ptr is moved, and avoids keeping the component alive through its own event.
        TFiscTEFAPI* p = t.get();
        t->SetDiretorioTrabalho(pasta);
        t->ArqLOG = log;
        t->SetTratamentoTransacaoInicializacao(ini);
        t->SetTratamentoTransacaoPendente(pen);
        t->QuandoFinalizarOperacao = [this](TFiscTEFResp* r) {
            eventos << "Operacao " + r->Header() + " " + r->NSU + (r->Sucesso ? " sucesso" : " falha") +
                           (r->CNFEnviado() ? " confirmada" : "");
        };
        t->QuandoFinalizarTransacao = [this](TFiscTEFResp* r, TFiscTEFStatusTransacao s) {
            eventos << "Transacao " + r->NSU + " " + NomeValor(s);
        };
        t->QuandoDetectarTransacaoPendente = [this, p](TFiscTEFResp* r, const QString&) {
            eventos << "Pendente " + r->NSU;
            // The event only announces the payment; this call is what settles it.
            p->ResolverTransacaoPendente(decidirPendente(p));
        };
        t->QuandoExibirMensagem = [this](const QString& m, TFiscTEFAPITela, int) { mensagens << m; };
        t->QuandoPerguntarMenu = [](const QString&, const QStringList&, int& item) { item = 1; };
        t->QuandoPerguntarCampo = [](const TFiscTEFAPIDefinicaoCampo&, QString& r, bool&, bool&) { r = "42"; };
        t->QuandoExibirQRCode = [this](const QString& d) { eventos << "QR " + d; };
        t->SetModelo(TFiscTEFAPITipo(kModeloRoteiro));
        return t;
    }

    QStringList arquivos() const { return QDir(pasta).entryList({"*"}, QDir::Files | QDir::Hidden, QDir::Name); }
    QString conteudo(const QString& nome) const
    {
        QFile f(pasta + nome);
        // A file that cannot be opened reads as empty text, so a check that something is absent
        // should go with one that the file exists.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QString textoDoLog() const
    {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    static RespostaTefRoteiro aprovada(bool confirmar = true)
    {
        RespostaTefRoteiro r;
        // False gives a payment that is complete without a confirmation.
        r.confirmar = confirmar;
        return r;
    }
};

} // namespace teftest
