/*
 * Wires a PIX component to a bank client and to a local fake PSP, so a derived test can issue
 * charges through actual requests. SetUp copies the fake's address, credentials and key into the
 * client before binding it to the component. The test then acts through the client's endpoints and
 * reads the result from the fake or from the collected log lines. At the end TearDown turns the
 * violations recorded by the fake into a test failure.
 */
#pragma once
#include "payments/pix/FiscPixCD.h"
#include "payments/pix/FiscPixEndPoints.h"
#include "simulacao/FakePsp.h"
#include "tests/payments/pix/PixTestUtil.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/TestPki.h"

#include <gtest/gtest.h>

// A PIX component with the standard client bound, talking to a local PSP over mutual TLS.
class PixFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cd.Recebedor.SetNome(QStringLiteral("LOJA TESTE"));
        cd.Recebedor.SetCidade(QStringLiteral("RECIFE"));
        cd.TimeOut = 10000;
        cd.QuandoGravarLog = [this](const QString& l, bool&) { linhas << l; };
        psp.Nome = QStringLiteral("pspTeste");
        psp.URLPadraoSandbox = fake.baseUrl();
        psp.SetClientID(QString::fromStdString(fake.clientId));
        psp.SetClientSecret(QString::fromStdString(fake.clientSecret));
        psp.SetPFX(testsupport::TestPki::get().clientePfx);
        psp.SetSenhaPFX(testsupport::TestPki::get().senha);
        psp.SetChavePIX(QString::fromStdString(fake.chave));
        // The clock reads the field at each call, so a test moves the client's time by assigning
        // agora.
        psp.Relogio = [this] { return agora; };
        cd.SetPSP(&psp);
    }

    void TearDown() override
    {
        std::string v;
        for (const auto& s : fake.violacoes()) v += s + "\n";
        EXPECT_TRUE(v.empty()) << v;
    }

    void preencherCob(TFiscPIXCobSolicitada& c)
    {
        c.chave = QString::fromStdString(fake.chave);
        c.calendario.expiracao = 3600;
        c.valor.original = Currency::fromDouble(10.5);
        c.solicitacaoPagador = QStringLiteral("Venda 123");
    }

    // A charge created without txid; its txid.
    QString criarCob()
    {
        // The request object belongs to the endpoint and is filled in place, so this must come
        // before the creation call.
        preencherCob(psp.epCob().CobSolicitada);
        EXPECT_TRUE(psp.epCob().CriarCobrancaImediata()) << psp.epCob().Problema.detail.valor().toStdString();
        return psp.epCob().CobGerada.txid.valor();
    }

    QString logTodo() const { return linhas.join(QLatin1Char('\n')); }

    // Fields die in reverse order: linhas and agora, used by the callbacks, outlive cd and psp.
    testsupport::RaizesDeTeste raizes;
    testsupport::FakePsp fake;
    QDateTime agora = QDateTime::currentDateTime();
    QStringList linhas;
    TFiscPixCD cd;
    TFiscPSPPadrao psp;
};
