#pragma once
// The settings of the fiscal engines and company-wide technical settings ("Configurações"): the
// company's VENDAS_PARAMETROS row, its SPED_CONFIG row and the CONFIG row, opened in edit with
// their defaults; the CSC and e-mail rules; the SPED regime; the sales-force app credentials kept
// protected; the scale-label layout; the save in its order; the e-mail test, the certificate's
// expiry and the tax authority's service status.
#include "common/dados/EmailSMTP.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

class TConjuntoDados;
class TDados;
class TFiscNFeServicos;

namespace config {

enum class TCsc { Aceito, IdNaoNumerico, IdLongo, TokenCurto };
enum class TSegurancaEmail { Nenhuma = 0, SslTls = 1, StartTls = 2 };

struct TConexaoApp
{
    QString servidor, usuario, senha, database, atualizacao;
};

struct TStatusSefaz
{
    int cStat = 0;
    QString xMotivo, verAplic, cUF, xObs, ambiente;
    QDateTime dhRecbto;
};

class TConfiguracoesFiscais
{
public:
    explicit TConfiguracoesFiscais(TDados& dados);
    ~TConfiguracoesFiscais();

    TConjuntoDados& Config() { return *m_config; }
    TConjuntoDados& Sped() { return *m_sped; }
    TConjuntoDados& Parametro() { return *m_parametro; }

    // Opens the three rows in edit (a missing one inserted with its defaults), the CT-e defaults
    // where empty, the e-mail flags' defaults, the SAT layout version written with a point, and the
    // working folders.
    void Abrir();
    // The active company's state, trimmed, upper case.
    QString UF() const;

    // The CSC check on the trimmed IdToken and CSC; TokenCurto asks the user (MensagemCSC).
    static TCsc ValidarCSC(const QString& idToken, const QString& token);
    static QString MensagemCSC(TCsc r, int tamanhoToken = 0);

    // The e-mail security of the two flags (trimmed, any case; both "S": by the port).
    static TSegurancaEmail SegurancaDe(const QString& ssl, const QString& tls, const QString& porta);
    // The flags each choice writes (EMAILSSL, EMAILTLS).
    static std::pair<QString, QString> FlagsDe(TSegurancaEmail s);
    static const QStringList& ItensSeguranca();
    // The hint under the list; `alerta` when it warns (shown in red).
    static QString DicaEmail(TSegurancaEmail s, const QString& porta, bool* alerta = nullptr);
    // The SMTP settings of the values being edited; `senhaClara` already read back.
    static TConfigSMTP ConfigSmtp(const QString& host, const QString& porta, const QString& usuario,
                                  const QString& senhaClara, TSegurancaEmail s);

    // Leaving the regime list: the SPED columns that follow "LUCRO REAL" / "LUCRO PRESUMIDO".
    void AplicarRegime(const QString& regime);

    // The sales-force app connection (CONFIG): the credentials read back; empty when they cannot.
    TConexaoApp CarregarConexao();

    // "Testar Conexao": opens the app database with Qt's MySQL driver and the values typed (nothing
    // is saved). Nothing is tried when database, user and password are all empty.
    static bool TestarConexaoApp(const TConexaoApp& app, QString* erro = nullptr);

    // The scale-label layout (position and length of the value in the 13 digits).
    std::pair<int, int> LerLayoutBalanca();
    static int NumeroOu(const QString& texto, int padrao);
    static bool LayoutBalancaValido(int posicao, int tamanho);
    static QString MensagemLayoutInvalido(int posicao, int tamanho);
    // MODELO_BALANCA on save: 3 for a price; a weight keeps 1, 2 or 4, anything else becomes 1.
    static int ModeloBalanca(bool preco, int atual);

    // The save, in order: scale model, e-mail flags, the app credentials protected (a failure
    // raises before anything is written: nothing is saved), the three rows posted, the app
    // connection, the scale layout (a rejected one only reported in `avisoBalanca`), commit.
    void Gravar(bool precoTotal, TSegurancaEmail seguranca, const TConexaoApp& app, const QString& posicaoBalanca,
                const QString& tamanhoBalanca, QString* avisoBalanca);

    // The engine of the certificate and status buttons: the settings row is posted and committed,
    // the engine configured from it (`preparar` may adjust it: tests point it at a local authority).
    using TPreparo = std::function<void(TFiscNFeServicos&)>;
    // The certificate's expiry written into VERSAO_BROWSER ("dd/MM/yyyy"), posted and committed.
    QDate ValidadeCertificado(const TPreparo& preparar = {});
    TStatusSefaz StatusServico(const TPreparo& preparar = {});

private:
    void PostarEReabrir();

    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_config, m_sped, m_parametro;
};

} // namespace config
