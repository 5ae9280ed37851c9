// The settings form's default row against the local tax authority over mutual TLS, and the
// contingency decision that every NFC-e builder asks.
#include "tests/support/dmnfe/BaseSefaz.h"

#include "pos/nfce/dados/ContingenciaNFCe.h"
#include "pos/nfce/log/LogNFCe.h"

using testenfce::BaseSefaz;
using testsupport::SefazLocal;

namespace {
struct LinhaLog
{
    QString tipo;
    int nfce = 0;
    QString mensagem;
};
} // namespace

class StatusServico : public BaseSefaz
{
protected:
    std::vector<LinhaLog> linhas;
    TGravarLogNFCe gravar()
    {
        return [this](const QString& tipo, int nfce, int, const QString& msg) { linhas.push_back({tipo, nfce, msg}); };
    }
};

TEST_F(StatusServico, LinhaPadraoDoFormularioRecebe107)
{
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe");
    TNFeStatusServico& s = m.FiscNFe.WebServices().StatusServico();
    ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
    EXPECT_EQ(s.cStat(), 107);
    ASSERT_EQ(sefaz.contar(SefazLocal::Servico::StatusServico), 1);
    const auto req = sefaz.requisicoes().front();
    EXPECT_FALSE(req.clienteSubject.isEmpty()); // the client certificate of the settings row
    EXPECT_TRUE(req.errosSchema.isEmpty()) << req.errosSchema.join('\n').toStdString();
    // The wait window showed the engine's status and closed when it went idle.
    EXPECT_TRUE(dialogos->esperas.contains("Verificando Status do servico..."))
        << dialogos->esperas.join('|').toStdString();
    EXPECT_TRUE(dialogos->esperaAberta.isEmpty());
}

TEST_F(StatusServico, ContingenciaAvaliada)
{
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe");
    TContingenciaNFCe cont(dados->Conexao(), &m.FiscNFe, gravar());
    auto formaEmissao = [&] { return m.FiscNFe.Configuracoes().Geral().FormaEmissao(); };
    qint64 relogio = 0;
    m.FiscNFe.WebServices().StatusServico().RelogioMs = [&relogio] { return relogio; };

    // Online: the authority answers 107; no log row.
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seOnline);
    EXPECT_EQ(formaEmissao(), TFiscTipoEmissao::teNormal);
    EXPECT_TRUE(linhas.empty());
    // Within the minute the 107 is the answer; the manual switch is still read each time.
    relogio += TNFeStatusServico::kLembrar107Ms - 1;
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seOnline);
    definirTerminal("CONTINGENCIA", "S");
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seContingenciaManual);
    EXPECT_EQ(formaEmissao(), TFiscTipoEmissao::teOffLine);
    definirTerminal("CONTINGENCIA", "N");
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seOnline);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::StatusServico), 1);
    linhas.clear();

    // Out of service (asked again a minute after the 107): offline contingency, with the status in
    // the log.
    relogio += 1;
    SefazLocal::Roteiro r;
    r.cStat = 108;
    sefaz.programar(SefazLocal::Servico::StatusServico, r);
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seOffline);
    EXPECT_EQ(formaEmissao(), TFiscTipoEmissao::teOffLine);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].tipo, "CONTINGENCIA");
    EXPECT_EQ(linhas[0].mensagem, "Modo: Offline (SEFAZ indisponivel) | StatusServico.cStat=108");

    // The terminal's manual switch, with blanks and in lower case: the authority is not asked and
    // the log shows the status the service last held.
    definirTerminal("CONTINGENCIA", " s ");
    const int pedidos = sefaz.contar(SefazLocal::Servico::StatusServico);
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seContingenciaManual);
    EXPECT_EQ(sefaz.contar(SefazLocal::Servico::StatusServico), pedidos);
    EXPECT_EQ(formaEmissao(), TFiscTipoEmissao::teOffLine);
    EXPECT_EQ(linhas.back().mensagem, "Modo: Contingencia manual | StatusServico.cStat=108");

    // Switched off from the program, back online.
    cont.DefinirContingenciaManual(false);
    EXPECT_EQ(
        dados->Valor("SELECT CONTINGENCIA FROM VENDAS_TERMINAIS WHERE NOME = ?", {testenfce::kTerminal}).toString(),
        "N");
    EXPECT_EQ(linhas.back().mensagem, "Contingencia manual DESATIVADA no terminal CAIXA01");
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seOnline);
    EXPECT_EQ(formaEmissao(), TFiscTipoEmissao::teNormal);

    // A computer without a terminal row is not in manual contingency.
    cont.DefinirContingenciaManual(true);
    EXPECT_TRUE(cont.TerminalEmContingencia());
    dados->Executa("DELETE FROM VENDAS_TERMINAIS");
    EXPECT_FALSE(cont.TerminalEmContingencia());
}

TEST_F(StatusServico, SemRespostaEOffline)
{
    TdmNFe& m = moduloSefaz();
    m.ConfiguraNFe("NFCe");
    sefaz.programar(SefazLocal::Servico::StatusServico, SefazLocal::Roteiro(SefazLocal::Forma::Http500));
    TContingenciaNFCe cont(dados->Conexao(), &m.FiscNFe, gravar());
    EXPECT_EQ(cont.Avaliar(), TStatusEmissao::seOffline);
    EXPECT_EQ(m.FiscNFe.Configuracoes().Geral().FormaEmissao(), TFiscTipoEmissao::teOffLine);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(linhas[0].mensagem.startsWith("Modo: Offline (SEFAZ indisponivel) | StatusServico.cStat="));
}

TEST_F(StatusServico, MarcarContingencia)
{
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, SITUACAO) VALUES (41, 'G')");
    TContingenciaNFCe cont(dados->Conexao(), nullptr, gravar());
    cont.MarcarContingencia(0, "sem efeito", "sem efeito");
    EXPECT_TRUE(linhas.empty());
    const QString motivo = QString(300, QLatin1Char('m'));
    cont.MarcarContingencia(41, motivo, "SEFAZ fora do ar no momento da venda");
    QSqlQuery q = dados->Executa(
        "SELECT FLAG_CONTINGENCIA, DH_CONTINGENCIA, MOTIVO_CONTINGENCIA, X_JUST FROM NFCE_MASTER WHERE CODIGO = 41");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "S");
    EXPECT_FALSE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toString(), motivo.left(256));
    EXPECT_EQ(q.value(3).toString(), "SEFAZ fora do ar no momento da venda");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].nfce, 41);
    EXPECT_EQ(linhas[0].mensagem, "NFCe marcada em contingencia. Motivo: " + motivo);
    EXPECT_EQ(TContingenciaNFCe::StatusParaTipoEmissao(TStatusEmissao::seContingenciaManual), "OF");
    EXPECT_EQ(TContingenciaNFCe::StatusParaTipoEmissao(TStatusEmissao::seOnline), "ON");
}

TEST_F(StatusServico, ContingenciaNoLogDaNFCe)
{
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, SITUACAO) VALUES (42, 'G')");
    TLogNFCe log(*dados);
    TContingenciaNFCe cont(dados->Conexao(), nullptr, GravarNoLogNFCe(log));
    cont.MarcarContingencia(42, "SEFAZ fora do ar", "Emitida em contingencia offline");
    QSqlQuery q = dados->Executa("SELECT EVENTO, MENSAGEM FROM LOG_NFCE WHERE FK_NFCE_MASTER = 42");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "CONTINGENCIA");
    EXPECT_EQ(q.value(1).toString(), "NFCe marcada em contingencia. Motivo: SEFAZ fora do ar");
}
