#pragma once
// A shop whose PIX goes through the local PSP (FakePsp) named in its provider row: company 1,
// provider code 7 ("ITAU") in the test environment, the client certificate of the test PKI, the
// secrets stored protected; a fixed clock; the PIX module writing its logs in the test folder.
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "payments/pix/dados/DmPix.h"
#include "simulacao/TestPki.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/FakePsp.h"

#include <QFile>
#include <QSqlQuery>
#include <optional>

inline Currency Reais(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class LojaPix : public testsupport::BancoTeste
{
protected:
    // The machine of these tests: its clock reads `relogio`, which a test may move; the terminal is CAIXA01.
    class Maquina : public TAmbienteFixo
    {
    public:
        explicit Maquina(const QDateTime& relogio)
            : TAmbienteFixo(relogio, QStringLiteral("CAIXA01")), m_relogio(relogio)
        {}
        QDateTime Agora() const override { return m_relogio; }

    private:
        const QDateTime& m_relogio;
    };
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath(QStringLiteral("cofre")));
        relogio = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
        ambiente.emplace(std::make_unique<Maquina>(relogio));
        exec(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, CIDADE, UF, CEP, API_PIX_BANCO, API_PIX_AMBIENTE, CHAVE_PIX) "
            "VALUES (1, 'LOJA TESTE LTDA', 'LOJA TESTE', '11.222.333/0001-81', 'RECIFE', 'PE', '50000000', 7, '1', NULL)");
        psp(7);
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        dm = std::make_unique<TDmPix>(*dados, pasta.path());
        dm->PixCD().TimeOut = 10000;
        dm->AutorizarDevolucao = [this] {
            ++supervisor;
            return autorizar;
        };
    }
    void TearDown() override
    {
        dm.reset();
        std::string v;
        for (const auto& s : fake.violacoes()) v += s + "\n";
        EXPECT_TRUE(v.empty()) << v;
        ambiente.reset();
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }

    // The provider row `codigo` pointed at the fake, secrets protected.
    void psp(int codigo)
    {
        dados->Executa(
            QStringLiteral(
                "UPDATE PIX_PSP_CONFIG SET CLIENT_ID = ?, CLIENT_SECRET = ?, CHAVE_PIX = ?, ARQ_PFX = ?, SENHA_PFX = ?, "
                "URL_SANDBOX = ?, URL_PRODUCAO = ?, URL_TOKEN = ?, EXPIRACAO_SEG = 3600 WHERE CODIGO = ?"),
            {QString::fromStdString(fake.clientId), TDados::Crypt("C", QString::fromStdString(fake.clientSecret)),
             QString::fromStdString(fake.chave), testsupport::TestPki::get().clientePfxFile,
             TDados::Crypt("C", QString::fromLatin1(testsupport::TestPki::get().senha)), fake.baseUrl(), fake.baseUrl(),
             fake.tokenUrl(), codigo});
        dados->Commit();
    }

    void exec(const char* sql, const QVariantList& p = {})
    {
        dados->Executa(QString::fromUtf8(sql), p);
        dados->Commit();
    }
    QVariant valor(const char* sql, const QVariantList& p = {}) { return dados->Valor(QString::fromUtf8(sql), p); }
    QString texto(const char* sql, const QVariantList& p = {}) { return valor(sql, p).toString().trimmed(); }

    // A charge at the fake recorded as the dynamic screen records it; returns the row's code.
    int cobranca(int venda, const char* v, QString* txid = nullptr)
    {
        dm->ConfigurarPSP(7);
        QString t, br, erro;
        EXPECT_TRUE(dm->CriarCobranca({Reais(v), QStringLiteral("Venda"), {}, {}}, t, br, erro)) << erro.toStdString();
        if (txid) *txid = t;
        return dm->InserirCobranca(venda, 0, t, TDmPix::NomePSP(7), Reais(v));
    }
    // The row paid at the fake and recorded "CONCLUIDA"; returns the e2eid.
    std::string paga(int codigo)
    {
        const QString txid = texto("SELECT TXID FROM PIX WHERE CODIGO = ?", {codigo});
        const std::string e2e = fake.pagar(txid.toStdString());
        dm->RegistrarPagamentoPix(codigo, valor("SELECT FK_VENDA FROM PIX WHERE CODIGO = ?", {codigo}).toInt(),
                                  QString::fromStdString(e2e), txid);
        return e2e;
    }

    QStringList linhasLog(const QString& arquivo) const
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The text part of each LogPIX.txt line.
    QStringList textosLogPix() const
    {
        QStringList r;
        for (const QString& l : linhasLog(dm->ArquivoLogPix())) r << l.mid(22);
        return r;
    }

    int pedidos(const std::string& metodo, const std::string& prefixo) const
    {
        int n = 0;
        for (const auto& p : fake.pedidos())
            if (p.method == metodo && p.path.rfind(prefixo, 0) == 0) ++n;
        return n;
    }

    testsupport::RaizesDeTeste raizes;
    testsupport::FakePsp fake;
    QDateTime relogio;
    std::unique_ptr<TDmPix> dm;
    int supervisor = 0;
    bool autorizar = true;
};
