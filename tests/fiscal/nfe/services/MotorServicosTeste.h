#pragma once
// An engine with its web services pointed at the local tax authority (strict mode: the
// official schemas and the signatures checked), every file under one temporary folder, a
// clock that records the waits, and the engine's log lines kept.
#include "fiscal/engine/FiscRelogio.h"
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "simulacao/TestPki.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace servicosteste {

struct RelogioGravador : TFiscRelogio
{
    std::vector<int> esperas;
    void Aguardar(int ms) override { esperas.push_back(ms); }
};

struct MotorServicos : ::testing::Test
{
    testsupport::RaizesDeTeste raizes;
    TTimeZoneConf fusoAntes = TimeZoneGlobal();
    QTemporaryDir dir;
    testsupport::SefazLocal sefaz;
    std::shared_ptr<RelogioGravador> relogio = std::make_shared<RelogioGravador>();
    QStringList log;
    std::unique_ptr<TFiscNFeServicos> motor;
    // What a test set changes before SetUp: the model of the first engine and whether the
    // requests' signatures are checked along with the schemas.
    TpcnModeloDF modeloInicial = TpcnModeloDF::moNFe;
    bool conferirAssinaturas = false;

    void SetUp() override
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
        sefaz.setEstrito(true);
        sefaz.iniciar();
        sefaz.gravarDiretorio(dir.filePath("FiscServicos.ini"));
        motor = novoMotor(modeloInicial);
    }
    void TearDown() override
    {
        sefaz.liberar();
        DefinirTimeZoneGlobal(fusoAntes);
    }

    std::unique_ptr<TFiscNFeServicos> novoMotor(TpcnModeloDF modelo)
    {
        auto m = std::make_unique<TFiscNFeServicos>();
        TConfiguracoesNFe& c = m->Configuracoes();
        testsupport::OpcoesMotorDeTeste o;
        o.modelo = modelo;
        o.comCSC = false;
        o.pastaEvento = true;
        testsupport::ConfigurarMotorDeTeste(c, dir.path(), o);
        m->SetRelogio(relogio);
        m->OnGerarLog = [this](const QString& linha, bool&) { log << linha; };
        configurar(c);
        return m;
    }

    // A test set's own settings on top of the ones above, for every engine it makes.
    virtual void configurar(TConfiguracoesNFe&) {}

    NotaFiscal& carregar(TFiscNFeServicos& m, void (*fixture)(TNFe&), int numero)
    {
        NotaFiscal& n = m.NotasFiscais().Add();
        fixture(n.NFe());
        n.NFe().Ide.nNF = numero;
        return n;
    }

    // Every request passed the schemas of the authority (and its signature check, where the
    // test set asks for it).
    void requisicoesValidas()
    {
        for (const auto& r : sefaz.requisicoes()) {
            EXPECT_TRUE(r.errosSchema.isEmpty())
                << r.raiz.toStdString() << ": " << r.errosSchema.join('\n').toStdString();
            if (conferirAssinaturas) {
                EXPECT_TRUE(r.errosAssinatura.isEmpty()) << r.errosAssinatura.join('\n').toStdString();
            }
        }
    }

    // Every file under the test's folder, with its text.
    std::vector<std::pair<QString, QString>> arquivos() const
    {
        std::vector<std::pair<QString, QString>> r;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString nome = it.next();
            QFile f(nome);
            if (f.open(QIODevice::ReadOnly)) r.emplace_back(nome, QString::fromUtf8(f.readAll()));
        }
        return r;
    }

    static QString lerArquivo(const QString& nome)
    {
        QFile f(nome);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace servicosteste
